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
#include <cmath>
#include <unordered_map>

namespace orv::reports {

namespace {

constexpr double kPadding = 0.6;   // mm between a text and its frame
constexpr double kTabStop = 10;    // mm between the tab stops of a wrapped text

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

// The height in mm that a wrapped text takes in an element, measured at the
// resolution of the PDF files, with a little room for the devices whose
// fonts come out a shade wider. A long list repeats its texts: each text of
// an element is measured once per layout pass.
class WrappedHeights {
public:
    explicit WrappedHeights(const ReportLayout& L) : m_layout(L) {}

    double of(const Element& e, const QString& text) {
        Measure& m = m_measures[&e];
        if (!m.metrics)
            m.metrics = std::make_unique<QFontMetricsF>(elementFont(m_layout, e), &device());
        const auto it = m.heights.constFind(text);
        if (it != m.heights.constEnd())
            return *it;
        constexpr double k = kDpi / 25.4;
        const double width = std::max(1.0, (e.w - 2 * kPadding) * k * 0.97);
        const QRectF r = m.metrics->boundingRect(QRectF(0, 0, width, 1e7), int(e.align) | Qt::TextWordWrap, text);
        const double h = (r.height() + m.metrics->lineSpacing() * 0.3) / k;
        m.heights.insert(text, h);
        return h;
    }

private:
    static constexpr double kDpi = 300;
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
        std::unique_ptr<QFontMetricsF> metrics;
        QHash<QString, double> heights;
    };
    const ReportLayout& m_layout;
    std::unordered_map<const Element*, Measure> m_measures;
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
    const double bodyBottom = area.bottom() - (L.pageFooter.present ? L.pageFooter.height : 0);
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
    QVector<double> headerY;           // where the page header goes on each page
    int page = -1;
    double y = 0;
    bool bodyEmpty = true;             // nothing but title and page header on the current page

    auto newPage = [&] {
        ++page;
        pageRows.push_back(Range{0, -1});
        y = area.top();
        if (page == 0 && L.title.present) {
            ctx.row = rows > 0 ? 0 : -1;
            if (visibleFor(L.title.visible, ctx)) {
                Placement p;
                p.band = &L.title;
                p.role = Placement::Role::Title;
                p.page = 0;
                p.y = y;
                p.row = ctx.row;
                placed.push_back(p);
                y += L.title.height;
            }
        }
        headerY.push_back(y);
        if (L.pageHeader.present)
            y += L.pageHeader.height;
        bodyEmpty = true;
    };
    // The band's height for the current row: its own, or what its growing
    // fields need.
    WrappedHeights wrapped(L);
    auto bandHeight = [&](const Band& b) {
        double h = b.height;
        for (const Element& e : b.elements) {
            if (!e.grow || (e.type != Element::Type::Field && e.type != Element::Type::Expression) ||
                !visibleFor(e.visible, ctx))
                continue;
            const QString text = textLines(formatValue(e.expr.evaluate(ctx), e.format));
            if (text.isEmpty())
                continue;
            h = std::max(h, b.height + wrapped.of(e, text) - e.h);
        }
        // A band never grows past a page.
        const double page = bodyBottom - area.top() - (L.pageHeader.present ? L.pageHeader.height : 0);
        return std::min(h, std::max(b.height, page));
    };
    auto place = [&](const Band& b, Placement::Role role, int row, int group, double keepWith = 0, int stripe = 0) {
        if (!b.present)
            return;
        ctx.row = row;
        if (!visibleFor(b.visible, ctx))
            return;
        const double height = bandHeight(b);
        if (y + height + keepWith > bodyBottom + 1e-6 && !bodyEmpty)
            newPage();
        Placement p;
        p.band = &b;
        p.role = role;
        p.page = page;
        p.y = y;
        p.row = row;
        p.groupIndex = group;
        p.stripe = stripe;
        p.height = height;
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

    newPage();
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
        auto placeListBand = [&](const Band& b, int list, int listRow, int listFirst = -1) {
            if (!b.present)
                return;
            if (y + b.height > bodyBottom + 1e-6 && !bodyEmpty) {
                ++page;
                pageRows.push_back(Range{0, -1});
                headerY.push_back(-1);   // a page of lists only: no page header
                y = area.top();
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
            placed.push_back(p);
            y += b.height;
            bodyEmpty = false;
        };
        for (int li = 0; li < L.lists.size(); ++li) {
            const ListSection& ls = L.lists[li];
            const auto src = pipeOf(ls.pipeline);
            const int n = src ? src->rowCount() : 0;
            // The group keys of the list's rows.
            QVector<QString> keys(n);
            if (!ls.groupKey.isEmpty() && src) {
                ctx.list = src.get();
                ctx.listName = ls.pipeline;
                for (int r = 0; r < n; ++r) {
                    ctx.listRow = r;
                    keys[r] = formatValue(ls.groupKey.evaluate(ctx));
                }
                ctx.list = nullptr;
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
        }
        headerY[page] = y;
        if (L.pageHeader.present) {
            if (y + L.pageHeader.height + (L.detail.present ? L.detail.height : 0) > bodyBottom + 1e-6) {
                ++page;
                pageRows.push_back(Range{0, -1});
                headerY.push_back(area.top());
                y = area.top();
            }
            y += L.pageHeader.height;
        }
        bodyEmpty = true;
    }
    int stripe = 0;
    for (int r = 0; r < rows; ++r) {
        const int level = breakLevel[r];
        if (r > 0)
            for (int g = G - 1; g >= level; --g)
                place(L.groups[g].footer, Placement::Role::GroupFooter, r - 1, g);
        for (int g = level; g < G; ++g) {
            if (L.groups[g].newPage && r > 0 && !bodyEmpty)
                newPage();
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
            p.row = pr.last >= pr.first ? pr.first : (rows > 0 ? qMin(rows - 1, pg == 0 ? 0 : rows - 1) : -1);
            placed.push_back(p);
        }
        if (L.pageFooter.present) {
            Placement p;
            p.band = &L.pageFooter;
            p.role = Placement::Role::PageFooter;
            p.page = pg;
            p.y = area.bottom() - L.pageFooter.height;
            p.row = pr.last >= pr.first ? pr.last : (rows > 0 ? rows - 1 : -1);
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
        // A grown band: the elements beside its growing fields grow with
        // them, those below them move down.
        const double extra = std::max(0.0, p.height - p.band->height);
        double growBottom = 1e9;
        if (extra > 0)
            for (const Element& e : p.band->elements)
                if (e.grow)
                    growBottom = std::min(growBottom, e.y + e.h);
        for (const Element& e : p.band->elements) {
            ctx.row = p.row;
            if (!visibleFor(e.visible, ctx))
                continue;
            DrawItem it;
            it.el = &e;
            it.mm = QRectF(x0 + e.x, p.y + e.y, e.w, e.h);
            if (extra > 0) {
                if (e.y >= growBottom - 1e-6)
                    it.mm.translate(0, extra);
                else if (e.y + e.h >= growBottom - 1e-6)
                    it.mm.setHeight(e.h + extra);
            }
            switch (e.type) {
            case Element::Type::Text:
                it.kind = DrawItem::Kind::Text;
                it.text = e.text;
                break;
            case Element::Type::Field:
            case Element::Type::Expression:
                it.kind = DrawItem::Kind::Text;
                it.text = textLines(formatValue(e.expr.evaluate(ctx), e.format));
                break;
            case Element::Type::Total: {
                it.kind = DrawItem::Kind::Text;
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
                    it.text = formatValue(
                        aggregateOver(QLatin1String(names[static_cast<int>(e.func)]), ctx.listRange, ctx.listRow,
                                      [&]() -> QVariant { return e.expr.isEmpty() ? QVariant(1) : e.expr.evaluate(ctx); }),
                        e.format);
                    break;
                }
                it.text = formatValue(aggregate(e, r, ctx), e.format);
                break;
            }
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
                p.setPen(e.color);
                const QRectF inner = rect.adjusted(kPadding * k, 0, -kPadding * k, 0);
                if (e.wrap) {
                    p.save();
                    p.setClipRect(rect);
                    if (it.text.contains(QLatin1Char('\t'))) {
                        // A tabbed text goes line by line, each tab moving on
                        // to the next stop (every kTabStop mm), on any device.
                        // The painter keeps the font of the last text until another is set.
                        if (lastFont != &e) {
                            p.setFont(*fit);
                            lastFont = &e;
                        }
                        const QFontMetricsF& fm = *metrics.value(&e);
                        const double tab = kTabStop * k;
                        double y = inner.top();
                        for (const QString& line : it.text.split(QLatin1Char('\n'))) {
                            double x = 0;
                            const QStringList parts = line.split(QLatin1Char('\t'));
                            for (int i = 0; i < parts.size(); ++i) {
                                if (i > 0)
                                    x = (std::floor(x / tab + 1e-9) + 1) * tab;
                                p.drawText(QPointF(inner.left() + x, y + fm.ascent()), parts[i]);
                                x += fm.horizontalAdvance(parts[i]);
                            }
                            y += fm.lineSpacing();
                        }
                    } else {
                        boxText(&e, *fit, inner, int(e.align) | Qt::TextWordWrap, it.text);
                    }
                    p.restore();
                    lastFont = nullptr;   // the painter is back to the font before save()
                } else {
                    QString t = it.text;
                    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
                    QHash<QString, double>& known = widths[&e];
                    auto w = known.constFind(t);
                    if (w == known.constEnd())
                        w = known.insert(t, metrics.value(&e)->horizontalAdvance(t));
                    if (*w > inner.width()) {
                        // A name or heading longer than its box: smaller letters first.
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
