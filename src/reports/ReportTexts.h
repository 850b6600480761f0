#pragma once
// How the report engine measures, breaks and places the texts of its boxes (every print, preview and PDF).
#include "ReportEngine.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextOption>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace orv::reports::detail {

inline constexpr double kPadding = 0.6;   // mm between a text and its frame
inline constexpr double kTabStop = 10;    // mm between the tab stops of a wrapped text
// The share of a box's width a text is measured in, and broken into lines
// in: room for the devices whose letters come out a shade wider.
inline constexpr double kMeasureRoom = 0.97;

// A tabbed text laid out line by line from the height y, each tab moving on
// to the next stop (every `tab` device units) at least a space's width away,
// so that the words it parts never touch: draw(x, y, part) is called for
// every part of every line; the widest line's width is returned.
template <class Draw>
double layTabbed(const QString& text, const QFontMetricsF& fm, double tab, double y, Draw&& draw) {
    double widest = 0;
    const double space = fm.horizontalAdvance(QLatin1Char(' '));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        double x = 0;
        const QStringList parts = line.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0)
                x = std::ceil((x + space) / tab - 1e-9) * tab;
            draw(x, y, parts[i]);
            x += fm.horizontalAdvance(parts[i]);
        }
        widest = std::max(widest, x);
        y += fm.lineSpacing();
    }
    return widest;
}

// A tabbed text broken into lines `room` device units wide, as layTabbed
// places them: a line breaks at a space or a tab like any other text (the
// space or tab it breaks at is dropped), a word wider than the room where it
// must be; its own line breaks kept, each line's tabs too.
QStringList tabbedLines(const QString& text, const QFontMetricsF& fm, double tab, double room);

// The font of a text element over the layout's.
QFont elementFont(const ReportLayout& L, const Element& e);

// How a text goes into its element's box, measured at the resolution of
// the PDF files with a little room for the devices whose fonts come out a
// shade wider. A text that fits on one line stays there, in smaller letters
// if need be (down to kLeastLetters); one that does not, or holds line breaks,
// or sits in a wrapping element, is broken into lines at its spaces, the
// letters made smaller only as far as its longest word needs (down to
// kLeastWord). A word wider than the box even then is broken where it must
// be, the text in its own letters, its lines kept as they were broken. A
// long list repeats its texts: each text of an element is measured once per
// print.
struct TextFit {
    double size = 0;               // points
    bool wrapped = false;          // broken into lines (drawn with word wrap)
    bool tabbed = false;           // lines with tab stops
    double width = 0;              // mm: the widest line
    double height = 0;             // mm: all its lines
    double lineHeight = 0;         // mm
    bool tooWide = false;          // a tabbed line wider than the box
    // A word broken inside, or a tabbed text broken into lines: the text with
    // a line break wherever it was broken.
    QString broken;
};

class TextMeasure {
public:
    explicit TextMeasure(const ReportLayout& L) : m_layout(L) {}

    const TextFit& of(const Element& e, const QString& text) {
        Measure& m = m_measures[&e];
        if (m.sizes.isEmpty()) {
            m.font = elementFont(m_layout, e);
            const double size = m.font.pointSizeF() > 0 ? m.font.pointSizeF() : 10.0;
            for (int k = 0; k <= kWordSteps; ++k)
                m.sizes << size * (1.0 - 0.05 * k);
            m.metrics.resize(m.sizes.size());
        }
        const auto it = m.fits.constFind(text);
        if (it != m.fits.constEnd())
            return *it;
        return *m.fits.insert(text, measure(m, e, text));
    }

    // The lines a text measured as `fit` is drawn in, as the painter breaks
    // them: its own line breaks, and a wrapped text broken at its spaces in
    // the width it was measured in.
    QStringList lines(const Element& e, const QString& text, const TextFit& fit);

    // The widest of some of those lines (mm).
    double widthOf(const Element& e, const QStringList& lines, const TextFit& fit);

private:
    static constexpr double kDpi = 300;
    static constexpr double kPx = kDpi / 25.4;   // device units per mm
    // Sizes in steps of a twentieth: a line shrinks down to kLeastLetters
    // (six steps) before it is broken into lines; a word wider than its box
    // down to kLeastWord (ten steps) before it is broken inside.
    static constexpr int kSteps = 6;
    static constexpr int kWrapSteps = 3;
    static constexpr int kWordSteps = 10;
    static QImage& device() {
        static QImage d = [] {
            QImage i(1, 1, QImage::Format_RGB32);
            i.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
            i.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
            return i;
        }();
        return d;
    }
    struct Measure {
        QFont font;
        QVector<double> sizes;
        QVector<std::shared_ptr<QFontMetricsF>> metrics;
        QHash<QString, TextFit> fits;
        const QFontMetricsF& at(int k) {
            if (!metrics[k]) {
                QFont f = font;
                f.setPointSizeF(sizes[k]);
                metrics[k] = std::make_shared<QFontMetricsF>(f, &device());
            }
            return *metrics[k];
        }
    };

    TextFit measure(Measure& m, const Element& e, const QString& text) const;
    // A text broken into lines `room` device units wide (its own line
    // breaks kept), each line without the spaces it ends with.
    static QStringList wrapLines(const QFont& font, const QString& text, double room, QTextOption::WrapMode mode);

    const ReportLayout& m_layout;
    std::unordered_map<const Element*, Measure> m_measures;
};

// Where a text falls in its box as measured, and whether the box shows it
// all: a word wider than the box, or lines below its bottom, are cut.
void placeText(DrawItem& it, const TextFit& fit);

bool drawsText(const Element& e);

} // namespace orv::reports::detail
