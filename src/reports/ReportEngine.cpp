#include "ReportEngine.h"

#include "ReportBoxes.h"
#include "RenderWatch.h"

#include "base/Clock.h"
#include "base/Decimal.h"

#include <QFileInfo>
#include <QHash>

namespace orv::reports {

using namespace detail;

namespace {

RenderWatch& renderWatch() {
    static RenderWatch watch;
    return watch;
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

struct Range {
    int first = 0;
    int last = -1;                 // inclusive; last < first: empty
};

// Sum, count, average, minimum or maximum of values over rows; nulls are
// left out (count() with no argument counts every row).
QVariant aggregateOver(const QString& func, const Range& r, int& row, const std::function<QVariant()>& perRow) {
    const int saved = row;
    __int128 sum = 0;   // in ten-thousandths: a total past what a Decimal holds is told, never cut
    Decimal best;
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
        const Decimal d = computedNumber(v);
        sum += d.raw();
        if (!have || (isMin ? d < best : d > best))
            best = d;
        have = true;
    }
    row = saved;
    if (func == QLatin1String("count"))
        return count;
    if (func == QLatin1String("avg"))
        return QVariant::fromValue(count ? computedResult(orv::detail::divRound(sum, count)) : Decimal());
    if (func == QLatin1String("min") || func == QLatin1String("max"))
        return have ? QVariant::fromValue(best) : QVariant();
    return QVariant::fromValue(computedResult(sum));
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
    // A value the layout cannot compute with stops the print, told as a fault
    // of the print (nothing is drawn).
    try {
        RenderedReport out = renderAll(std::move(layoutPtr), data);
        if (renderWatch())
            renderWatch()(out, data);
        return out;
    } catch (const ExpressionError& e) {
        throw LayoutError(e.text());
    }
}

void setRenderWatch(RenderWatch watch) { renderWatch() = std::move(watch); }

RenderedReport ReportEngine::renderAll(std::shared_ptr<const ReportLayout> layoutPtr, const ReportData& data) {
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
            // No page holds only the ends of its boxes: they close on the
            // page that holds the last of the rest.
            for (double from = 0;;) {
                const double room = bodyBottom - y;
                flow.window(from + room);
                const double end = flow.end();
                const bool last = from + room >= end - 1e-6 || !flow.holdsMoreThanFrames(from + room);
                put(std::min(room, end - from), from);
                if (last)
                    break;
                from += room;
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
        bool lastSlice = false;
        if (sliced) {
            shown = flow->window(hi);
            lastSlice = hi >= flow->end() - 1e-3 || !flow->holdsMoreThanFrames(hi);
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
                    // Below a cut it goes down with the texts; across one it grows.
                    const double top = flow->at(n.top());
                    n = QRectF(n.left(), top, n.width(), flow->at(n.bottom()) - top);
                    if (n.height() < eps || e.type == Element::Type::Picture) {
                        // The last page of the band closes its rules.
                        if (lastSlice && n.height() < eps && n.top() > hi)
                            n.moveTop(hi);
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
                // A word broken inside is drawn in the lines it was broken into.
                it.text = fit && !sliced && !fit->broken.isEmpty() ? fit->broken : text;
                it.broken = fit && !fit->broken.isEmpty();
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

} // namespace orv::reports
