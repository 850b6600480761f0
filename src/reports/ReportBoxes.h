#pragma once
// How the report engine lays out a band for a row: boxes that grow with their texts, and a band that goes on over pages.
#include "ReportTexts.h"

#include <functional>

namespace orv::reports::detail {

// One element of a band as it is laid out for a row: its text, how the text
// goes in, and its box after the texts above it have grown.
struct Placed {
    const Element* el = nullptr;
    QString text;
    const TextFit* fit = nullptr;  // texts only
    QRectF box;                    // mm from the band's top left corner
};

// A band laid out for a row. A text that needs more lines than its box holds
// makes the box taller; what lies below a grown box (and overlaps it across
// the page) moves down by as much, and a box or rule that encloses the bottom
// of a grown box grows with it; the band ends as far below as its elements
// moved. `values` gives an element's text for the row (a null string: not
// shown). Totals keep their box: their values are known only at the end.
struct BandGeometry {
    QVector<Placed> items;
    double height = 0;
    bool clamped = false;          // taller than a page gives: what falls below is cut
};

// An element's text for the row being laid out (shown false: not shown).
using ElementText = std::function<QString(const Element&, bool&)>;

BandGeometry layBand(const Band& b, TextMeasure& measure, const ElementText& values, double maxHeight);

// How tall a text's box is for the text alone: its own height, or what its
// lines need.
double ownHeight(const Element& e, const TextFit& fit);

// A text of a band laid out unbounded, as lines: where its first line
// starts (band's mm: in a box of the text's own height at the top of its
// box), how far apart they are, and the lines themselves.
struct TextLines {
    double top = 0;
    double step = 0;
    QStringList lines;
};

TextLines linesOf(const Placed& pl, TextMeasure& measure);

// How a band taller than a page goes on over the pages: the band is cut
// across at the bottom of each page, above the first line of its texts that
// the page does not hold whole; all of the band from that line on goes on at
// the top of the next page, kCarryGap below it (clear of a frame cut there),
// and a box that crosses the cut grows by as much. Positions in the band
// laid out whole map to positions in the band as it flows (band's mm).
class BandFlow {
public:
    static constexpr double kCarryGap = 3.0;   // mm

    BandFlow(const BandGeometry& g, TextMeasure& measure);
    // The lines of a text that a window of the band shows: [first, last),
    // the first one's top in the flowing band.
    struct Shown {
        int first = 0, last = 0;
        double top = 0;
    };
    // Shows the band down to hi (flowing band's mm) from where the last
    // window ended, and goes on past it.
    QHash<int, Shown> window(double hi);
    // Where a position of the band laid out whole falls as the band flows,
    // with the cuts made so far.
    double at(double y) const;
    // Where the band ends as it flows.
    double end() const { return at(m_g.height); }
    // Whether anything but the rest of its boxes and rules lies below hi:
    // a line of a text not shown yet, a picture, a box that starts there.
    bool holdsMoreThanFrames(double hi) const;
    const TextLines& lines(int i) const { return m_lines.find(i).value(); }
    bool isText(int i) const { return m_lines.contains(i); }

private:
    const BandGeometry& m_g;
    QHash<int, TextLines> m_lines;
    QVector<int> m_next;
    std::vector<std::pair<double, double>> m_cuts;   // where (band laid out whole), and how far down
    double m_lo = 0;                                 // where the window to come starts
};

} // namespace orv::reports::detail
