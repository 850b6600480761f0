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

// A text of a band laid out unbounded, as lines: where its first line
// starts (band's mm), how far apart they are, and the lines themselves.
struct TextLines {
    double top = 0;
    double step = 0;
    QStringList lines;
};

TextLines linesOf(const Placed& pl, TextMeasure& measure);

// How a band taller than a page goes on over the pages: the band is cut at
// the bottom of each page, and each of its texts goes on from its own first
// line that the page did not hold whole, at the top of the next page (so
// its later lines come a little lower than in the band laid out whole).
class BandFlow {
public:
    BandFlow(const BandGeometry& g, TextMeasure& measure) : m_g(g), m_delay(g.items.size(), 0), m_next(g.items.size(), 0) {
        for (int i = 0; i < g.items.size(); ++i)
            if (g.items[i].fit && !g.items[i].text.isEmpty())
                m_lines.insert(i, linesOf(g.items[i], measure));
    }
    // The lines of a text that a window of the band shows: [first, last),
    // the first one's top in the band.
    struct Shown {
        int first = 0, last = 0;
        double top = 0;
    };
    // Shows the band down to hi (band's mm) from where the last window
    // ended, and goes on past it.
    QHash<int, Shown> window(double hi);
    // Where the band ends: as laid out whole, and lower by as far as its
    // texts went on.
    double end() const;
    const TextLines& lines(int i) const { return m_lines.find(i).value(); }
    bool isText(int i) const { return m_lines.contains(i); }

private:
    const BandGeometry& m_g;
    QHash<int, TextLines> m_lines;
    QVector<double> m_delay;
    QVector<int> m_next;
};

} // namespace orv::reports::detail
