#include "ReportEngine.h"

#include "PdfFile.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "base/Decimal.h"
#include "toolkit/files/Files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QScrollBar>
#include <QGraphicsView>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QTextLayout>
#include <cmath>
#include <unordered_map>

namespace orv::reports {

namespace {

constexpr double kPadding = 0.6;   // mm between a text and its frame
constexpr double kTabStop = 10;    // mm between the tab stops of a wrapped text
// The share of a box's width a text is measured in, and broken into lines
// in: room for the devices whose letters come out a shade wider.
constexpr double kMeasureRoom = 0.97;

// A tabbed text laid out line by line from the height y, each tab moving on
// to the next stop (every `tab` device units): draw(x, y, part) is called for
// every part of every line; the widest line's width is returned.
template <class Draw>
double layTabbed(const QString& text, const QFontMetricsF& fm, double tab, double y, Draw&& draw) {
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        double x = 0;
        const QStringList parts = line.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0)
                x = (std::floor(x / tab + 1e-9) + 1) * tab;
            draw(x, y, parts[i]);
            x += fm.horizontalAdvance(parts[i]);
        }
        widest = std::max(widest, x);
        y += fm.lineSpacing();
    }
    return widest;
}

// Where a band was put by the first pass.
struct Placement {
    const Band* band = nullptr;
    int groupIndex = -1;           // group bands: their group
    enum class Role { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter } role = Role::Detail;
    int page = 0;
    double y = 0;                  // mm
    int row = -1;                  // current row of the main data (-1: none)
    int stripe = 0;                // detail rows: index within the innermost group
    int list = -1;                 // bands of a list: its index
    int listRow = -1;              // and the row of its pipeline
    int listFirst = -1;            // a list's group footer: the group's first row
    double height = 0;             // mm: the band's, or more where a growing field needs it
    double sliceTop = -1;          // a band taller than a page: the part of it from here (mm), height long
};

// The font of a text element over the layout's.
QFont elementFont(const ReportLayout& L, const Element& e) {
    QFont f(L.fontFamily);
    f.setPointSizeF(L.fontSize);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (!e.font.family.isEmpty())
        f.setFamily(e.font.family);
    if (e.font.size > 0)
        f.setPointSizeF(e.font.size);
    if (e.font.bold)
        f.setBold(*e.font.bold);
    if (e.font.italic)
        f.setItalic(*e.font.italic);
    return f;
}

// How a text goes into its element's box, measured at the resolution of
// the PDF files with a little room for the devices whose fonts come out a
// shade wider. A text that fits on one line stays there, in smaller letters
// if need be (down to kLeastLetters); one that does not, or holds line breaks,
// or sits in a wrapping element, is broken into lines at its spaces, the
// letters made smaller only as far as its longest word needs (down to
// kLeastWord: a word is never broken). A long list
// repeats its texts: each text of an element is measured once per print.
struct TextFit {
    double size = 0;               // points
    bool wrapped = false;          // broken into lines (drawn with word wrap)
    bool tabbed = false;           // lines with tab stops
    double width = 0;              // mm: the widest line
    double height = 0;             // mm: all its lines
    double lineHeight = 0;         // mm
    bool tooWide = false;          // a word wider than the box even in the least letters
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
    QStringList lines(const Element& e, const QString& text, const TextFit& fit) {
        if (!fit.wrapped)
            return text.split(QLatin1Char('\n'));
        Measure& m = m_measures[&e];
        QFont font = m.font;
        font.setPointSizeF(fit.size);
        const double room = std::max(1.0, (e.w - 2 * kPadding) * kPx) * kMeasureRoom;
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        QStringList out;
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, font, &device());
            layout.setTextOption(option);
            layout.beginLayout();
            int before = out.size();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(room);
                QString part = paragraph.mid(line.textStart(), line.textLength());
                while (!part.isEmpty() && part.back().isSpace())
                    part.chop(1);
                out << part;
            }
            layout.endLayout();
            if (out.size() == before)
                out << QString();
        }
        return out;
    }

    // The widest of some of those lines (mm).
    double widthOf(const Element& e, const QStringList& lines, const TextFit& fit) {
        Measure& m = m_measures[&e];
        QFont font = m.font;
        font.setPointSizeF(fit.size);
        const QFontMetricsF fm(font, &device());
        double widest = 0;
        for (const QString& l : lines)
            widest = std::max(widest, fm.horizontalAdvance(l));
        return widest / kPx;
    }

private:
    static constexpr double kDpi = 300;
    static constexpr double kPx = kDpi / 25.4;   // device units per mm
    // Sizes in steps of a twentieth: a line shrinks down to kLeastLetters
    // (six steps) before it is broken into lines; a word wider than its box
    // down to kLeastWord (ten steps) before it is counted as cut.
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

    TextFit measure(Measure& m, const Element& e, const QString& text) const {
        TextFit fit;
        const double box = std::max(1.0, (e.w - 2 * kPadding) * kPx);
        const double room = box * kMeasureRoom;
        fit.size = m.sizes[0];
        if (text.contains(QLatin1Char('\t'))) {
            // Drawn line by line, each tab moving on to the next stop.
            const QFontMetricsF& fm = m.at(0);
            const double widest = layTabbed(text, fm, kTabStop * kPx, 0, [](double, double, const QString&) {});
            fit.tabbed = true;
            fit.width = widest / kPx;
            fit.lineHeight = fm.lineSpacing() / kPx;
            fit.height = (text.count(QLatin1Char('\n')) + 1) * fit.lineHeight;
            fit.tooWide = widest > box;
            return fit;
        }
        const bool breaks = text.contains(QLatin1Char('\n'));
        if (!breaks) {
            // A wrapping box keeps a name a little too wide on its line, in
            // letters only a little smaller.
            const int steps = e.wrap ? kWrapSteps : kSteps;
            for (int k = 0; k <= steps; ++k) {
                const double w = m.at(k).horizontalAdvance(text);
                if (w <= room) {
                    fit.size = m.sizes[k];
                    fit.width = w / kPx;
                    fit.lineHeight = m.at(k).lineSpacing() / kPx;
                    fit.height = fit.lineHeight;
                    return fit;
                }
            }
        }
        // Into lines: the letters as large as the longest word allows.
        QString longest;
        double longestWidth = -1;
        const QFontMetricsF& full = m.at(0);
        int start = -1;
        for (int i = 0; i <= text.size(); ++i) {
            const bool space = i == text.size() || text.at(i).isSpace();
            if (!space && start < 0)
                start = i;
            if (space && start >= 0) {
                const QString word = text.mid(start, i - start);
                const double w = full.horizontalAdvance(word);
                if (w > longestWidth) {
                    longestWidth = w;
                    longest = word;
                }
                start = -1;
            }
        }
        int k = 0;
        while (k < kWordSteps && m.at(k).horizontalAdvance(longest) > room)
            ++k;
        const QFontMetricsF& fm = m.at(k);
        fit.size = m.sizes[k];
        fit.wrapped = true;
        fit.tooWide = fm.horizontalAdvance(longest) > box;
        const QRectF r = fm.boundingRect(QRectF(0, 0, room, 1e7), int(Qt::AlignLeft | Qt::AlignTop) | Qt::TextWordWrap, text);
        fit.width = r.width() / kPx;
        fit.lineHeight = fm.lineSpacing() / kPx;
        fit.height = r.height() / kPx;
        return fit;
    }

    const ReportLayout& m_layout;
    std::unordered_map<const Element*, Measure> m_measures;
};

// Where a text falls in its box as measured, and whether the box shows it
// all: a word wider than the box, or lines below its bottom, are cut.
void placeText(DrawItem& it, const TextFit& fit) {
    const Element& e = *it.el;
    it.size = fit.size;
    it.wrapped = fit.wrapped;
    const QRectF box = it.mm;
    const QRectF inner = box.adjusted(kPadding, 0, -kPadding, 0);
    const double w = fit.width, h = fit.height;
    double x = inner.left();
    double y = box.top();              // a tabbed text goes from the top
    if (!fit.tabbed) {
        if (e.align & Qt::AlignRight)
            x = inner.right() - w;
        else if (e.align & Qt::AlignHCenter)
            x = inner.center().x() - w / 2;
        if (e.align & Qt::AlignBottom)
            y = box.bottom() - h;
        else if (!(e.align & Qt::AlignTop))
            y = box.center().y() - h / 2;
    }
    it.ink = QRectF(x, y, w, h);
    constexpr double tol = 0.05;
    it.cut = fit.tooWide || w > inner.width() + tol || ((fit.wrapped || fit.tabbed) && h > box.height() + tol);
}

bool drawsText(const Element& e) {
    return e.type == Element::Type::Text || e.type == Element::Type::Field || e.type == Element::Type::Expression ||
           e.type == Element::Type::Total;
}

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

template <class Values>
BandGeometry layBand(const Band& b, TextMeasure& measure, Values values, double maxHeight) {
    BandGeometry g;
    g.height = b.height;
    g.items.reserve(b.elements.size());
    QVector<double> grow;
    grow.reserve(b.elements.size());
    bool anyGrows = false;
    for (const Element& e : b.elements) {
        Placed pl;
        pl.el = &e;
        bool shown = true;
        pl.text = values(e, shown);
        if (!shown)
            continue;
        pl.box = QRectF(e.x, e.y, e.w, e.h);
        double extra = 0;
        if (drawsText(e) && !pl.text.isEmpty()) {
            pl.fit = &measure.of(e, pl.text);
            if ((pl.fit->wrapped || pl.fit->tabbed) && e.type != Element::Type::Total) {
                const double need = pl.fit->height + (pl.fit->wrapped ? 0.3 * pl.fit->lineHeight : 0);
                if (need > e.h + 0.05)
                    extra = need - e.h;
            }
        }
        anyGrows = anyGrows || extra > 0;
        g.items.push_back(pl);
        grow.push_back(extra);
    }
    if (!anyGrows)
        return g;

    // Edges move down, across the whole band: an element's top by the most
    // that an element ending above it (or reaching a little into it) moved its bottom; its
    // bottom by its own growth, or by the most that an element inside it (or
    // beside it, ending level with it) moved. A rule of no height only moves.
    const int n = g.items.size();
    auto top = [&](int i) { return std::min(g.items[i].box.top(), g.items[i].box.bottom()); };
    auto bottom = [&](int i) { return std::max(g.items[i].box.top(), g.items[i].box.bottom()); };
    constexpr double eps = 1e-3;
    constexpr double kTouch = 1.0;   // mm an element above may reach into the next
    QVector<double> shiftTop(n, 0), shiftBottom(n, 0);
    for (int i = 0; i < n; ++i)
        shiftBottom[i] = grow[i];
    bool moved = true;
    for (int round = 0; moved && round < 2 * n + 2; ++round) {
        moved = false;
        for (int i = 0; i < n; ++i) {
            const bool rule = bottom(i) - top(i) < eps;
            double t = 0, b = 0;
            for (int j = 0; j < n; ++j) {
                if (j == i || shiftBottom[j] <= 0)
                    continue;
                const bool startsAbove = top(j) < top(i) - eps;
                if (rule) {
                    if (bottom(j) <= top(i) + eps && (startsAbove || bottom(j) - top(j) >= eps))
                        t = std::max(t, shiftBottom[j]);
                } else if (bottom(j) <= bottom(i) + eps && !startsAbove) {
                    b = std::max(b, shiftBottom[j]);                      // inside
                } else if (startsAbove && bottom(j) <= top(i) + kTouch && bottom(j) < bottom(i) - eps) {
                    t = std::max(t, shiftBottom[j]);                      // above (or just touching)
                } else if (startsAbove && bottom(j) <= bottom(i) + eps) {
                    b = std::max(b, shiftBottom[j]);                      // beside
                }
            }
            const double nb = rule ? t : std::max(t + grow[i], b);
            if (t > shiftTop[i] + 1e-9 || nb > shiftBottom[i] + 1e-9) {
                shiftTop[i] = std::max(shiftTop[i], t);
                shiftBottom[i] = std::max(shiftBottom[i], nb);
                moved = true;
            }
        }
    }
    double most = 0;
    for (int i = 0; i < n; ++i)
        most = std::max(most, shiftBottom[i]);
    for (int i = 0; i < n; ++i) {
        QRectF& r = g.items[i].box;
        const double h = r.height();
        r.translate(0, shiftTop[i]);
        if (h >= 0)
            r.setHeight(h + shiftBottom[i] - shiftTop[i]);
    }
    g.height = std::min(b.height + most, std::max(b.height, maxHeight));
    g.clamped = b.height + most > g.height + eps;
    return g;
}

// A text of a band laid out unbounded, as lines: where its first line
// starts (band's mm), how far apart they are, and the lines themselves.
struct TextLines {
    double top = 0;
    double step = 0;
    QStringList lines;
};

TextLines linesOf(const Placed& pl, TextMeasure& measure) {
    DrawItem probe;
    probe.el = pl.el;
    probe.mm = pl.box;
    placeText(probe, *pl.fit);
    TextLines t;
    t.top = probe.ink.top();
    t.lines = (pl.fit->wrapped || pl.fit->tabbed) ? measure.lines(*pl.el, pl.text, *pl.fit) : QStringList{pl.text};
    t.step = pl.fit->height / std::max<qsizetype>(1, t.lines.size());
    return t;
}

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
    QHash<int, Shown> window(double hi) {
        constexpr double eps = 1e-3;
        QHash<int, Shown> out;
        bool any = false;
        for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
            const int i = it.key();
            const TextLines& t = it.value();
            Shown sh;
            sh.first = sh.last = m_next[i];
            sh.top = t.top + sh.first * t.step + m_delay[i];
            while (sh.last < t.lines.size() && t.top + (sh.last + 1) * t.step + m_delay[i] <= hi + eps)
                ++sh.last;
            if (sh.last > sh.first) {
                out.insert(i, sh);
                any = true;
            }
        }
        if (!any) {
            // A line taller than a page: shown cut rather than never.
            for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
                const int i = it.key();
                const double top = it->top + m_next[i] * it->step + m_delay[i];
                if (m_next[i] < it->lines.size() && top < hi - eps)
                    out.insert(i, Shown{m_next[i], m_next[i] + 1, top});
            }
        }
        for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
            const int i = it.key();
            if (out.contains(i))
                m_next[i] = out[i].last;
            if (m_next[i] < it->lines.size()) {
                const double top = it->top + m_next[i] * it->step + m_delay[i];
                if (top < hi - eps)
                    m_delay[i] += hi - top;
            }
        }
        return out;
    }
    // Where the band ends: as laid out whole, and lower by as far as its
    // texts went on.
    double end() const {
        double most = 0;
        for (double d : m_delay)
            most = std::max(most, d);
        return m_g.height + most;
    }
    const TextLines& lines(int i) const { return m_lines.find(i).value(); }
    bool isText(int i) const { return m_lines.contains(i); }

private:
    const BandGeometry& m_g;
    QHash<int, TextLines> m_lines;
    QVector<double> m_delay;
    QVector<int> m_next;
};

struct Range {
    int first = 0;
    int last = -1;                 // inclusive; last < first: empty
};

// Sum, count, average, minimum or maximum of values over rows; nulls are
// left out (count() with no argument counts every row).
QVariant aggregateOver(const QString& func, const Range& r, int& row, const std::function<QVariant()>& perRow) {
    const int saved = row;
    Decimal sum, best;
    bool have = false;
    int count = 0;
    const bool isMin = func == QLatin1String("min");
    for (int i = r.first; i <= r.last; ++i) {
        row = i;
        const QVariant v = perRow();
        if (v.isNull() || !v.isValid())
            continue;
        ++count;
        if (func == QLatin1String("count"))
            continue;
        const Decimal d = numberOf(v);
        sum += d;
        if (!have || (isMin ? d < best : d > best))
            best = d;
        have = true;
    }
    row = saved;
    if (func == QLatin1String("count"))
        return count;
    if (func == QLatin1String("avg"))
        return QVariant::fromValue(count ? sum / Decimal(count) : Decimal());
    if (func == QLatin1String("min") || func == QLatin1String("max"))
        return have ? QVariant::fromValue(best) : QVariant();
    return QVariant::fromValue(sum);
}

class Context : public EvalContext {
public:
    Context(const ReportData& d, const RowSource* main, const QMap<QString, std::shared_ptr<RowSource>>& pipes,
            const QString& mainName)
        : m_data(d), m_main(main), m_pipes(pipes), m_mainName(mainName) {
        m_today = Clock::today();
        m_now = Clock::now();
    }
    mutable int row = -1;
    int page = 1;
    int pages = 1;
    Range range;                   // rows of the current band's scope
    const RowSource* list = nullptr;   // a list's band: its rows
    QString listName;
    mutable int listRow = -1;
    Range listRange;                   // the rows a list band's totals go over

    QVariant aggregate(const QString& func, const std::function<QVariant()>& perRow) const override {
        if (list)
            return aggregateOver(func, listRange, listRow, perRow);
        return aggregateOver(func, range, row, perRow);
    }

    QVariant field(const QString& pipeline, const QString& name) const override {
        if (list && (pipeline.isEmpty() || pipeline.compare(listName, Qt::CaseInsensitive) == 0))
            return list->value(listRow, name);
        if (pipeline.isEmpty() || pipeline.compare(m_mainName, Qt::CaseInsensitive) == 0)
            return m_main ? m_main->value(row, name) : QVariant();
        for (auto it = m_pipes.cbegin(); it != m_pipes.cend(); ++it)
            if (it.key().compare(pipeline, Qt::CaseInsensitive) == 0)
                return it.value() ? it.value()->value(0, name) : QVariant();
        return {};
    }
    QVariant variable(const QString& name) const override {
        if (name == QLatin1String("PAGE"))
            return page;
        if (name == QLatin1String("PAGES"))
            return pages;
        if (name == QLatin1String("ROW"))
            return row + 1;
        if (name == QLatin1String("TODAY"))
            return m_today;
        if (name == QLatin1String("NOW"))
            return m_now;
        if (name == QLatin1String("ROWS"))
            return m_main ? m_main->rowCount() : 0;
        for (auto it = m_data.parameters.cbegin(); it != m_data.parameters.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return {};
    }

private:
    const ReportData& m_data;
    const RowSource* m_main;
    const QMap<QString, std::shared_ptr<RowSource>>& m_pipes;
    QString m_mainName;
    QDate m_today;
    QDateTime m_now;
};

// A field's text as it is laid out: a carriage return (lists of names
// stored one per line) breaks the line as a line feed does.
QString textLines(QString t) {
    if (t.contains(QLatin1Char('\r')))
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

bool visibleFor(const Expression& e, Context& ctx) {
    if (e.isEmpty())
        return true;
    const QVariant v = e.evaluate(ctx);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = formatValue(v).trimmed();
    return !(t.isEmpty() || t == QLatin1String("0") || t.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0);
}

QVariant aggregate(const Element& e, const Range& r, Context& ctx) {
    static const char* names[] = {"sum", "count", "avg", "min", "max"};
    const QString func = QLatin1String(names[static_cast<int>(e.func)]);
    return aggregateOver(func, r, ctx.row, [&]() -> QVariant { return e.expr.isEmpty() ? QVariant(1) : e.expr.evaluate(ctx); });
}

} // namespace

FittedLine fitLine(const QFont& font, const QString& text, double width, QPaintDevice* device) {
    FittedLine line{font, text};
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    const double least = size * kLeastLetters;
    for (double s = size; s >= least - 1e-9; s -= size / 20) {
        line.font.setPointSizeF(s);
        if (QFontMetricsF(line.font, device).horizontalAdvance(text) <= width)
            return line;
    }
    line.font.setPointSizeF(least);
    line.text = QFontMetricsF(line.font, device).elidedText(text, Qt::ElideRight, width);
    return line;
}

QString RenderedReport::allText() const {
    QStringList out;
    for (const RenderedPage& p : pages)
        for (const DrawItem& it : p.items)
            if (it.kind == DrawItem::Kind::Text && !it.text.isEmpty())
                out << it.text;
    return out.join(QLatin1Char('\n'));
}

QVector<RenderedReport::Cut> RenderedReport::cuts() const {
    QVector<Cut> out;
    for (int i = 0; i < pages.size(); ++i)
        for (const DrawItem& it : pages[i].items)
            if (it.kind == DrawItem::Kind::Text && it.cut)
                out.push_back(Cut{i, it.text, it.mm, it.ink});
    return out;
}

RenderedReport ReportEngine::render(std::shared_ptr<const ReportLayout> layoutPtr, const ReportData& data) {
    const ReportLayout& L = *layoutPtr;
    RenderedReport out;
    out.layout = layoutPtr;
    QHash<QByteArray, QImage> pictures;   // a field's pictures by their bytes

    // The main rows: given, or the pipeline the layout names.
    std::shared_ptr<RowSource> main = data.main;
    if (!main && !L.pipeline.isEmpty()) {
        for (auto it = data.pipelines.cbegin(); it != data.pipelines.cend(); ++it)
            if (it.key().compare(L.pipeline, Qt::CaseInsensitive) == 0)
                main = it.value();
        if (!main)
            throw LayoutError(QStringLiteral("La stampa \"%1\" legge i dati di \"%2\", che non sono disponibili.")
                                  .arg(QFileInfo(L.fileName).fileName(), L.pipeline));
    }
    const int rows = main ? main->rowCount() : 0;
    Context ctx(data, main.get(), data.pipelines, L.pipeline);

    // ---- First pass: where every band goes ----------------------------------
    const QRectF area = L.printableMM();
    const int G = L.groups.size();

    // Group keys and the range of rows of each group.
    QVector<QVector<QString>> keys(G, QVector<QString>(rows));
    for (int r = 0; r < rows; ++r) {
        ctx.row = r;
        for (int g = 0; g < G; ++g)
            keys[g][r] = formatValue(L.groups[g].key.evaluate(ctx));
    }
    // breakLevel[r]: the outermost group that starts at row r (G: none).
    QVector<int> breakLevel(rows, G);
    for (int r = 0; r < rows; ++r) {
        if (r == 0) {
            breakLevel[r] = 0;
            continue;
        }
        for (int g = 0; g < G; ++g)
            if (keys[g][r] != keys[g][r - 1]) {
                breakLevel[r] = g;
                break;
            }
    }
    auto groupRange = [&](int g, int row) {
        Range rg{row, row};
        if (row < 0 || row >= rows)
            return Range{0, -1};
        while (rg.first > 0 && breakLevel[rg.first] > g)
            --rg.first;
        while (rg.last + 1 < rows && breakLevel[rg.last + 1] > g)
            ++rg.last;
        return rg;
    };

    QVector<Placement> placed;
    QVector<Range> pageRows;           // detail rows of each page
    QVector<double> headerY;           // where the page header goes on each page (-1: none)
    QVector<double> headerH, footerH;  // how tall each page's header and footer are
    QVector<int> headerRow;            // the row each page's header and footer were laid out for
    int page = -1;
    double y = 0;
    double bodyBottom = area.bottom();
    bool bodyEmpty = true;             // nothing but title and page header on the current page

    // What an element shows for the current row while the bands are placed;
    // totals are counted later and keep their box.
    TextMeasure measure(L);
    auto firstValues = [&](const Element& e, bool& shown) -> QString {
        shown = visibleFor(e.visible, ctx);
        if (!shown)
            return {};
        switch (e.type) {
        case Element::Type::Text:
            return e.text;
        case Element::Type::Field:
        case Element::Type::Expression:
            return textLines(formatValue(e.expr.evaluate(ctx), e.format));
        default:
            return {};
        }
    };
    auto bandFor = [&](const Band& b, double most) {
        return layBand(b, measure, firstValues, most).height;
    };
    // The page's header and footer, laid out for the row that opens it.
    auto startPage = [&](int row, bool withHeader) {
        ++page;
        pageRows.push_back(Range{0, -1});
        y = area.top();
        ctx.row = row;
        ctx.page = page + 1;
        const double fh = L.pageFooter.present ? bandFor(L.pageFooter, area.height() / 2) : 0;
        footerH.push_back(fh);
        bodyBottom = area.bottom() - fh;
        headerRow.push_back(row);
        headerH.push_back(withHeader && L.pageHeader.present ? bandFor(L.pageHeader, area.height() / 2) : 0);
    };
    auto newPage = [&](int row) {
        startPage(row, true);
        if (page == 0 && L.title.present) {
            ctx.row = rows > 0 ? 0 : -1;
            if (visibleFor(L.title.visible, ctx)) {
                Placement p;
                p.band = &L.title;
                p.role = Placement::Role::Title;
                p.page = 0;
                p.y = y;
                p.row = ctx.row;
                p.height = bandFor(L.title, bodyBottom - area.top() - headerH[page]);
                placed.push_back(p);
                y += p.height;
            }
        }
        headerY.push_back(y);
        y += headerH[page];
        bodyEmpty = true;
    };
    // The band's height for the current row: its own, or what its texts
    // need; never more than a page.
    auto bandHeight = [&](const Band& b) {
        return bandFor(b, bodyBottom - area.top() - headerH[page]);
    };
    auto place = [&](const Band& b, Placement::Role role, int row, int group, double keepWith = 0, int stripe = 0) {
        if (!b.present)
            return;
        ctx.row = row;
        if (!visibleFor(b.visible, ctx))
            return;
        auto put = [&](double height, double sliceTop) {
            Placement p;
            p.band = &b;
            p.role = role;
            p.page = page;
            p.y = y;
            p.row = row;
            p.groupIndex = group;
            p.stripe = stripe;
            p.height = height;
            p.sliceTop = sliceTop;
            placed.push_back(p);
            y += height;
            bodyEmpty = false;
            if (role == Placement::Role::Detail) {
                Range& pr = pageRows[page];
                if (pr.last < pr.first)
                    pr.first = row;
                pr.last = row;
            }
        };
        // A band whose texts need more than a whole page goes on over as
        // many pages as it needs, broken between lines of its texts, each
        // page with its header.
        const BandGeometry here = layBand(b, measure, firstValues, bodyBottom - area.top() - headerH[page]);
        if (here.clamped) {
            const BandGeometry whole = layBand(b, measure, firstValues, 1e9);
            BandFlow flow(whole, measure);
            if (bodyBottom - y < b.height && !bodyEmpty)
                newPage(row);
            for (double from = 0;;) {
                const double room = bodyBottom - y;
                flow.window(from + room);
                const double end = flow.end();
                put(std::min(room, end - from), from);
                from += room;
                if (from >= end - 1e-6)
                    break;
                newPage(row);
            }
            ctx.row = row;
            return;
        }
        double height = here.height;
        if (y + height + keepWith > bodyBottom + 1e-6 && !bodyEmpty) {
            newPage(row);
            ctx.row = row;
            height = bandHeight(b);
        }
        put(height, -1);
    };

    newPage(rows > 0 ? 0 : -1);
    // The lists: every row of their pipelines after the title; the first
    // page header goes where they end.
    if (!L.lists.isEmpty()) {
        y = headerY[0];
        auto pipeOf = [&](const QString& name) -> std::shared_ptr<RowSource> {
            for (auto it = data.pipelines.cbegin(); it != data.pipelines.cend(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    return it.value();
            return {};
        };
        static const MemoryRows kNoRows;
        auto placeListBand = [&](const Band& b, int list, int listRow, int listFirst = -1) {
            if (!b.present)
                return;
            ctx.row = rows > 0 ? 0 : -1;
            ctx.listRow = listRow;
            ctx.listRange = listFirst >= 0 ? Range{listFirst, listRow} : Range{0, ctx.list->rowCount() - 1};
            double height = bandFor(b, bodyBottom - area.top());
            if (y + height > bodyBottom + 1e-6 && !bodyEmpty) {
                // The page left holds lists only: no page header; its
                // header goes where the lists end.
                headerY[page] = -1;
                startPage(rows > 0 ? 0 : -1, false);
                headerY.push_back(-1);
                ctx.row = rows > 0 ? 0 : -1;
                height = bandFor(b, bodyBottom - area.top());
            }
            Placement p;
            p.band = &b;
            p.role = Placement::Role::Title;
            p.page = page;
            p.y = y;
            p.row = rows > 0 ? 0 : -1;
            p.list = list;
            p.listRow = listRow;
            p.listFirst = listFirst;
            p.height = height;
            placed.push_back(p);
            y += height;
            bodyEmpty = false;
        };
        for (int li = 0; li < L.lists.size(); ++li) {
            const ListSection& ls = L.lists[li];
            const auto src = pipeOf(ls.pipeline);
            const int n = src ? src->rowCount() : 0;
            ctx.list = src ? src.get() : &kNoRows;
            ctx.listName = ls.pipeline;
            // The group keys of the list's rows.
            QVector<QString> keys(n);
            if (!ls.groupKey.isEmpty() && src) {
                for (int r = 0; r < n; ++r) {
                    ctx.listRow = r;
                    keys[r] = formatValue(ls.groupKey.evaluate(ctx));
                }
            }
            placeListBand(ls.header, li, -1);
            int groupStart = 0;
            for (int r = 0; r < n; ++r) {
                if (r > 0 && keys[r] != keys[r - 1])
                    groupStart = r;
                placeListBand(ls.detail, li, r);
                if (!ls.groupKey.isEmpty() && (r == n - 1 || keys[r + 1] != keys[r]))
                    placeListBand(ls.groupFooter, li, r, groupStart);
            }
            placeListBand(ls.footer, li, -1);
            ctx.list = nullptr;
        }
        headerY[page] = y;
        if (L.pageHeader.present) {
            if (headerH[page] == 0) {
                ctx.row = rows > 0 ? 0 : -1;
                headerH[page] = bandFor(L.pageHeader, area.height() / 2);
            }
            // The header goes where the lists end when the first row (with
            // the headings of its groups) fits below it, else on a new page.
            double first = 0;
            if (rows > 0) {
                ctx.row = 0;
                for (const Group& g : L.groups)
                    if (g.header.present)
                        first += g.header.height;
                if (L.detail.present)
                    first += std::min(bandFor(L.detail, bodyBottom - area.top() - headerH[page]),
                                      bodyBottom - area.top() - headerH[page] - first);
            }
            if (y + headerH[page] + first > bodyBottom + 1e-6) {
                headerY[page] = -1;
                startPage(rows > 0 ? 0 : -1, true);
                headerY.push_back(area.top());
            }
            y += headerH[page];
        }
        // What follows the lists on their last page goes to the next page
        // when it does not fit.
        bodyEmpty = true;
        for (const Placement& q : placed)
            if (q.list >= 0 && q.page == page)
                bodyEmpty = false;
    }
    int stripe = 0;
    for (int r = 0; r < rows; ++r) {
        const int level = breakLevel[r];
        if (r > 0)
            for (int g = G - 1; g >= level; --g)
                place(L.groups[g].footer, Placement::Role::GroupFooter, r - 1, g);
        for (int g = level; g < G; ++g) {
            if (L.groups[g].newPage && r > 0 && !bodyEmpty)
                newPage(r);
            const double keep = L.detail.present ? L.detail.height : 0;
            place(L.groups[g].header, Placement::Role::GroupHeader, r, g, keep);
        }
        if (level < G)
            stripe = 0;
        // The last row keeps the bands that close the report with it: no
        // page holds only the heading row and the totals.
        double tail = 0;
        if (r == rows - 1) {
            for (int g = 0; g < G; ++g)
                if (L.groups[g].footer.present)
                    tail += L.groups[g].footer.height;
            if (L.summary.present)
                tail += L.summary.height;
        }
        place(L.detail, Placement::Role::Detail, r, -1, tail, stripe++);
    }
    if (rows > 0)
        for (int g = G - 1; g >= 0; --g)
            place(L.groups[g].footer, Placement::Role::GroupFooter, rows - 1, g);
    place(L.summary, Placement::Role::Summary, rows > 0 ? rows - 1 : -1, -1);

    const int pageCount = page + 1;
    for (int pg = 0; pg < pageCount; ++pg) {
        const Range pr = pageRows[pg];
        if (L.pageHeader.present && headerY[pg] >= 0) {
            Placement p;
            p.band = &L.pageHeader;
            p.role = Placement::Role::PageHeader;
            p.page = pg;
            p.y = headerY[pg];
            p.row = headerRow[pg];
            p.height = headerH[pg];
            placed.push_back(p);
        }
        if (L.pageFooter.present) {
            Placement p;
            p.band = &L.pageFooter;
            p.role = Placement::Role::PageFooter;
            p.page = pg;
            p.y = area.bottom() - footerH[pg];
            p.row = pr.last >= pr.first ? pr.last : (rows > 0 ? rows - 1 : -1);
            p.height = footerH[pg];
            placed.push_back(p);
        }
    }
    // ---- Second pass: values, totals and page numbers -------------------------
    out.pages.resize(pageCount);
    ctx.pages = pageCount;
    const Range all{0, rows - 1};
    auto groupByName = [&](const QString& name) {
        for (int g = 0; g < G; ++g)
            if (L.groups[g].name == name)
                return g;
        return -1;
    };

    // The band over several pages being shown, and how its texts flow.
    std::unique_ptr<BandGeometry> flowGeo;
    std::unique_ptr<BandFlow> flow;
    for (const Placement& p : placed) {
        RenderedPage& pg = out.pages[p.page];
        ctx.page = p.page + 1;
        ctx.row = p.row;
        const bool groupBand = p.role == Placement::Role::GroupHeader || p.role == Placement::Role::GroupFooter;
        const bool pageBand = p.role == Placement::Role::PageHeader || p.role == Placement::Role::PageFooter;
        ctx.range = groupBand ? groupRange(p.groupIndex, p.row) : pageBand ? pageRows[p.page] : all;
        std::shared_ptr<RowSource> listRows;
        ctx.list = nullptr;
        if (p.list >= 0) {
            ctx.listName = L.lists[p.list].pipeline;
            for (auto it = data.pipelines.cbegin(); it != data.pipelines.cend(); ++it)
                if (it.key().compare(ctx.listName, Qt::CaseInsensitive) == 0)
                    listRows = it.value();
            static const MemoryRows kNoRows;
            ctx.list = listRows ? listRows.get() : &kNoRows;
            ctx.listRow = p.listRow;
            ctx.listRange = p.listFirst >= 0 ? Range{p.listFirst, p.listRow} : Range{0, ctx.list->rowCount() - 1};
        }
        const double x0 = area.left();
        if (p.role == Placement::Role::Detail && p.band->alternateColor.isValid() && (p.stripe % 2) == 1) {
            DrawItem f;
            f.kind = DrawItem::Kind::Fill;
            f.mm = QRectF(x0, p.y, area.width(), std::max(p.height, p.band->height));
            f.fill = p.band->alternateColor;
            pg.items.push_back(f);
        }
        // The band's elements for this row: their texts (totals counted over
        // their rows) and their boxes after the texts above them grew.
        auto values = [&](const Element& e, bool& shown) -> QString {
            ctx.row = p.row;
            shown = visibleFor(e.visible, ctx);
            if (!shown)
                return {};
            switch (e.type) {
            case Element::Type::Text:
                return e.text;
            case Element::Type::Field:
            case Element::Type::Expression:
                return textLines(formatValue(e.expr.evaluate(ctx), e.format));
            case Element::Type::Total: {
                Range r = ctx.range;
                if (e.scope == Element::Scope::Report)
                    r = all;
                else if (e.scope == Element::Scope::Page)
                    r = pageRows[p.page];
                else if (e.scope == Element::Scope::Group || !e.group.isEmpty()) {
                    const int g = e.group.isEmpty() ? p.groupIndex : groupByName(e.group);
                    r = (g >= 0) ? groupRange(g, p.row) : all;
                }
                if (ctx.list) {
                    // A list band's totals go over its group or its whole list.
                    static const char* names[] = {"sum", "count", "avg", "min", "max"};
                    return formatValue(
                        aggregateOver(QLatin1String(names[static_cast<int>(e.func)]), ctx.listRange, ctx.listRow,
                                      [&]() -> QVariant { return e.expr.isEmpty() ? QVariant(1) : e.expr.evaluate(ctx); }),
                        e.format);
                }
                return formatValue(aggregate(e, r, ctx), e.format);
            }
            default:
                return {};
            }
        };
        // A band over several pages is laid out whole; this page shows its
        // part from sliceTop: the lines of its texts that flow there, the
        // part of its boxes and rules.
        const bool sliced = p.sliceTop >= 0;
        if (sliced && p.sliceTop <= 1e-9) {
            flowGeo = std::make_unique<BandGeometry>(layBand(*p.band, measure, values, 1e9));
            flow = std::make_unique<BandFlow>(*flowGeo, measure);
        }
        const BandGeometry geo = sliced ? *flowGeo : layBand(*p.band, measure, values, std::max(p.height, p.band->height));
        const double lo = sliced ? p.sliceTop : 0;
        const double hi = lo + p.height;
        QHash<int, BandFlow::Shown> shown;
        double grownBy = 0;
        bool lastSlice = false;
        if (sliced) {
            shown = flow->window(hi);
            grownBy = flow->end() - geo.height;
            lastSlice = hi >= flow->end() - 1e-3;
        }
        for (int idx = 0; idx < geo.items.size(); ++idx) {
            const Placed& pl = geo.items[idx];
            const Element& e = *pl.el;
            ctx.row = p.row;
            DrawItem it;
            it.el = &e;
            QRectF box = pl.box;
            QString text = pl.text;
            const TextFit* fit = pl.fit;
            TextFit partFit;
            if (sliced) {
                constexpr double eps = 1e-3;
                QRectF n = box.normalized();
                if (flow->isText(idx)) {
                    const auto sh = shown.constFind(idx);
                    if (sh == shown.constEnd())
                        continue;
                    const TextLines& t = flow->lines(idx);
                    const QStringList part = t.lines.mid(sh->first, sh->last - sh->first);
                    text = part.join(QLatin1Char('\n'));
                    partFit = *fit;
                    partFit.height = part.size() * t.step;
                    if (!fit->tabbed && part.size() < t.lines.size())
                        partFit.width = std::min(fit->width, measure.widthOf(e, part, *fit));
                    fit = &partFit;
                    n = QRectF(n.left(), sh->top, n.width(), partFit.height);
                } else {
                    // What reaches the band's bottom goes down with its texts.
                    if (n.bottom() >= geo.height - 1.0) {
                        if (n.height() < eps)
                            n.translate(0, grownBy);
                        else
                            n.setBottom(n.bottom() + grownBy);
                    }
                    if (n.height() < eps || e.type == Element::Type::Picture) {
                        const bool here = n.top() >= lo - eps && (n.top() < hi - eps || (lastSlice && n.top() <= hi + eps));
                        if (!here)
                            continue;
                    } else {
                        if (n.bottom() <= lo + eps || n.top() >= hi - eps)
                            continue;
                        n = QRectF(n.left(), std::max(n.top(), lo), n.width(), std::min(n.bottom(), hi) - std::max(n.top(), lo));
                    }
                }
                box = n.translated(0, -lo);
            }
            it.mm = box.translated(x0, p.y);
            switch (e.type) {
            case Element::Type::Text:
            case Element::Type::Field:
            case Element::Type::Expression:
            case Element::Type::Total:
                it.kind = DrawItem::Kind::Text;
                it.text = text;
                if (fit) {
                    placeText(it, *fit);
                    if (geo.clamped && pl.box.bottom() > geo.height + 0.05)
                        it.cut = true;
                }
                break;
            case Element::Type::Line:
                it.kind = DrawItem::Kind::Line;
                break;
            case Element::Type::Rect:
                it.kind = DrawItem::Kind::Rect;
                break;
            case Element::Type::Picture:
                it.kind = DrawItem::Kind::Picture;
                if (!e.field.isEmpty()) {
                    // The same picture in many rows is one image, painted and
                    // written once.
                    const QByteArray bytes = ctx.field(QString(), e.field.toUpper()).toByteArray();
                    auto known = pictures.constFind(bytes);
                    if (known == pictures.constEnd())
                        known = pictures.insert(bytes, QImage::fromData(bytes));
                    it.image = *known;
                } else {
                    it.image = e.image;
                }
                if (it.image.isNull())
                    continue;
                break;
            }
            pg.items.push_back(it);
        }
    }
    return out;
}

QPageLayout ReportEngine::pageLayout(const ReportLayout& l) {
    return QPageLayout(QPageSize(l.pageSize), l.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void ReportEngine::paint(const RenderedReport& r, QPainter& p, double dpi, int firstPage, int lastPage,
                         const std::function<void()>& newPage) {
    if (!r.layout)
        return;
    const ReportLayout& L = *r.layout;
    const double k = dpi / 25.4;
    auto px = [k](const QRectF& mm) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); };
    if (lastPage < 0 || lastPage >= r.pages.size())
        lastPage = r.pages.size() - 1;

    // Fonts and their metrics, made once per style; the width of each
    // single-line text of an element measured once.
    QHash<const Element*, QFont> fonts;
    QHash<const Element*, std::shared_ptr<QFontMetricsF>> metrics;
    std::unordered_map<const Element*, QHash<QString, double>> widths;
    // A text too long for its box fitted once per element and box width.
    std::unordered_map<const Element*, QHash<QString, std::pair<double, FittedLine>>> fitted;
    const Element* lastFont = nullptr;   // whose font the painter holds
    QPaintDevice* metricDevice = p.device();
    // A PDF file writes a text it has laid out once in a box of that size
    // again without laying it out; elements name their font by themselves.
    PdfFile* pdf = dynamic_cast<PdfFile*>(p.device());
    auto boxText = [&](const Element* e, const QFont& font, const QRectF& box, int flags, const QString& text) {
        if (pdf) {
            pdf->drawText(p, e, font, box, flags, text);
            lastFont = nullptr;   // the file sets the painter's font when it needs to
            return;
        }
        if (lastFont != e || !e) {
            p.setFont(font);
            lastFont = e;
        }
        p.drawText(box, flags, text);
    };

    for (int i = firstPage; i <= lastPage; ++i) {
        if (i > firstPage && newPage)
            newPage();
        lastFont = nullptr;
        for (const DrawItem& it : r.pages[i].items) {
            const QRectF rect = px(it.mm);
            switch (it.kind) {
            case DrawItem::Kind::Fill:
                p.fillRect(rect, it.fill);
                break;
            case DrawItem::Kind::Line: {
                QPen pen(it.el->color);
                pen.setWidthF(qMax(0.05, it.el->pen) * k);
                pen.setCapStyle(Qt::FlatCap);
                p.setPen(pen);
                p.drawLine(rect.topLeft(), rect.topLeft() + QPointF(rect.width(), rect.height()));
                break;
            }
            case DrawItem::Kind::Rect: {
                if (it.el->fill.isValid())
                    p.fillRect(rect, it.el->fill);
                if (it.el->pen > 0) {
                    QPen pen(it.el->color);
                    pen.setWidthF(it.el->pen * k);
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(rect);
                }
                break;
            }
            case DrawItem::Kind::Picture: {
                QRectF target = rect;
                if (it.el->keepAspect && !it.image.isNull()) {
                    QSizeF s = QSizeF(it.image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                    target = QRectF(rect.topLeft(), s);
                }
                p.drawImage(target, it.image);
                break;
            }
            case DrawItem::Kind::Text: {
                const Element& e = *it.el;
                if (e.background.isValid())
                    p.fillRect(rect, e.background);
                if (e.border > 0) {
                    QPen pen(e.color);
                    pen.setWidthF(e.border * k);
                    p.setPen(pen);
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(rect);
                }
                if (it.text.isEmpty())
                    break;
                auto fit = fonts.find(&e);
                if (fit == fonts.end()) {
                    const QFont f = elementFont(L, e);
                    fit = fonts.insert(&e, f);
                    metrics.insert(&e, std::make_shared<QFontMetricsF>(f, metricDevice));
                }
                // Smaller letters where the layout chose them: a font of
                // this text's own, not the element's.
                const bool ownSize = it.size > 0 && std::abs(it.size - fit->pointSizeF()) > 1e-6;
                QFont font = *fit;
                if (ownSize)
                    font.setPointSizeF(it.size);
                const Element* key = ownSize ? nullptr : &e;
                p.setPen(e.color);
                const QRectF inner = rect.adjusted(kPadding * k, 0, -kPadding * k, 0);
                // A text the layout kept on one line stays on one line on
                // every device (a wider one takes smaller letters): broken
                // into lines there it would fall outside what was measured.
                const bool tabbed = it.text.contains(QLatin1Char('\t'));
                if (it.wrapped || (e.wrap && tabbed)) {
                    p.save();
                    p.setClipRect(rect);
                    if (tabbed) {
                        // A tabbed text goes line by line, each tab moving on
                        // to the next stop (every kTabStop mm), on any device.
                        // The painter keeps the font of the last text until another is set.
                        if (lastFont != &e) {
                            p.setFont(*fit);
                            lastFont = &e;
                        }
                        const QFontMetricsF& fm = *metrics.value(&e);
                        layTabbed(it.text, fm, kTabStop * k, inner.top(), [&](double x, double y, const QString& part) {
                            p.drawText(QPointF(inner.left() + x, y + fm.ascent()), part);
                        });
                    } else {
                        // Broken into lines where the layout broke it: at the
                        // width it was measured in.
                        QRectF lines = inner;
                        const double spare = inner.width() * (1 - kMeasureRoom);
                        if (e.align & Qt::AlignRight)
                            lines.setLeft(inner.left() + spare);
                        else if (e.align & Qt::AlignHCenter)
                            lines.adjust(spare / 2, 0, -spare / 2, 0);
                        else
                            lines.setRight(inner.right() - spare);
                        boxText(key, font, lines, int(e.align) | Qt::TextWordWrap, it.text);
                    }
                    p.restore();
                    lastFont = nullptr;   // the painter is back to the font before save()
                } else if (tabbed) {
                    // A tabbed text in a single-line box: its lines from the top.
                    p.save();
                    p.setFont(*fit);
                    const QFontMetricsF& fm = *metrics.value(&e);
                    layTabbed(it.text, fm, kTabStop * k, inner.top(), [&](double x, double y, const QString& part) {
                        p.drawText(QPointF(inner.left() + x, y + fm.ascent()), part);
                    });
                    p.restore();
                    lastFont = nullptr;
                } else {
                    const QString& t = it.text;
                    if (ownSize) {
                        // Made smaller by the layout; smaller still only on a
                        // device whose letters come out wider.
                        const std::optional<double> laid = pdf ? pdf->lineAdvance(nullptr, font, t) : std::nullopt;
                        if ((laid ? *laid : QFontMetricsF(font, metricDevice).horizontalAdvance(t)) > inner.width()) {
                            const FittedLine line = fitLine(font, t, inner.width(), metricDevice);
                            boxText(nullptr, line.font, inner, int(e.align) | Qt::TextSingleLine, line.text);
                        } else {
                            boxText(nullptr, font, inner, int(e.align) | Qt::TextSingleLine, t);
                        }
                        break;
                    }
                    // The file measures the text from the layout it draws it with.
                    std::optional<double> width = pdf ? pdf->lineAdvance(&e, *fit, t) : std::nullopt;
                    if (!width) {
                        QHash<QString, double>& known = widths[&e];
                        auto w = known.constFind(t);
                        if (w == known.constEnd())
                            w = known.insert(t, metrics.value(&e)->horizontalAdvance(t));
                        width = *w;
                    }
                    if (*width > inner.width()) {
                        // A device whose letters come out wider than the layout's:
                        // smaller letters first.
                        auto& done = fitted[&e];
                        auto f = done.constFind(t);
                        if (f == done.constEnd() || f->first != inner.width())
                            f = done.insert(t, {inner.width(), fitLine(*fit, t, inner.width(), metricDevice)});
                        const FittedLine& line = f->second;
                        boxText(nullptr, line.font, inner, int(e.align) | Qt::TextSingleLine, line.text);
                    } else {
                        boxText(&e, *fit, inner, int(e.align) | Qt::TextSingleLine, t);
                    }
                }
                break;
            }
            }
        }
    }
}

namespace {

// Every page on a device, smoothed; false when the device cannot be painted
// or its painting does not end well.
bool paintPages(const RenderedReport& r, QPaintDevice* device, const std::function<void()>& newPage) {
    QPainter p;
    if (!p.begin(device))
        return false;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    ReportEngine::paint(r, p, device->logicalDpiX(), 0, -1, newPage);
    return p.end();
}

} // namespace

bool ReportEngine::paint(const RenderedReport& r, QPagedPaintDevice* device) {
    return paintPages(r, device, [device] { device->newPage(); });
}

bool ReportEngine::toPdf(const RenderedReport& r, const QString& fileName, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file \"%1\": %2.")
                         .arg(QDir::toNativeSeparators(fileName), reason);
        return false;
    };
    if (!r.layout) {
        if (error)
            *error = QStringLiteral("Nessuna stampa da scrivere.");
        return false;
    }
    // Written beside the target and put in its place only when whole: a
    // failure leaves the earlier file as it was.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return fail(fileErrorReason(out));
    bool painted = false;
    {
        PdfFile w(&out, pageLayout(*r.layout), 300);
        w.setTitle(r.layout->name);
        w.setCreator(QStringLiteral("Orvantia"));
        // The painter's end() is the file's: false when it could not be written.
        painted = paintPages(r, &w, [&w] { w.newPage(); });
    }
    if (!painted) {
        const QString reason = out.error() != QFileDevice::NoError
                                   ? fileErrorReason(out)
                                   : QStringLiteral("la stampa non si è potuta comporre");
        out.cancelWriting();
        return fail(reason);
    }
    if (!out.commit())
        return fail(fileErrorReason(out));
    return true;
}

bool ReportEngine::toPrinter(const RenderedReport& r, QPrinter* printer, QString* error) {
    if (!r.layout || !printer)
        return false;
    // Not while a preview draws its pages through the printer.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty() &&
        printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Pdf)
        return toPdf(r, printer->outputFileName(), error);
    printer->setFullPage(true);
    printer->setPageLayout(pageLayout(*r.layout));
    return paint(r, printer);
}

namespace {

// Keeps a preview's view on the top of its first page while the view is laid
// out; the first wheel, key or click on it hands the view to the user.
class TopOfFirstPage : public QObject {
public:
    TopOfFirstPage(QGraphicsView* view, QPrintPreviewWidget* preview) : QObject(view), m_view(view) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        QObject::connect(preview, &QPrintPreviewWidget::previewChanged, this, [this] { later(); });
        later();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            m_userMoved = true;
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            later();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void later() {
        if (m_userMoved)
            return;
        QTimer::singleShot(0, this, [this] {
            if (m_userMoved)
                return;
            m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->minimum());
            m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->minimum());
        });
    }
    QGraphicsView* m_view;
    bool m_userMoved = false;
};

} // namespace

void ReportEngine::preview(const RenderedReport& r, QWidget* parent, bool defaultSize) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    if (r.layout) {
        printer.setPageLayout(pageLayout(*r.layout));
        printer.setDocName(r.layout->name);
    }
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setWindowTitle(r.layout && !r.layout->name.isEmpty() ? r.layout->name : QStringLiteral("Anteprima di stampa"));
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&r](QPrinter* pr) {
        QString err;
        if (!toPrinter(r, pr, &err) && !err.isEmpty())
            Prompter::instance().message(err, Prompter::Kind::Error);
    });
    if (!defaultSize) {
        dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
        if (auto* w = dlg.findChild<QPrintPreviewWidget*>())
            w->fitToWidth();
    }
    // The preview opens on the top of page 1, whatever the zoom, the
    // window's growing to the screen and the pages' laying out did, until
    // the user moves the view.
    if (auto* w = dlg.findChild<QPrintPreviewWidget*>())
        if (auto* view = w->findChild<QGraphicsView*>())
            new TopOfFirstPage(view, w);
    dlg.exec();
}

} // namespace orv::reports
