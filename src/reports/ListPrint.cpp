/*
 * Turns a register's print job into a rendered report and shows it in the preview. A job that
 * names a layout file is rendered with that file over its raw values; otherwise a layout is built
 * as JSON from the job's columns and filled with its display texts. The two halves of that plain
 * list, layout and rows, meet only through the field names C0, C1 and so on, which both must form
 * alike. Errors of layout or database end as a message to the user once the function given to the
 * registers catches them.
 */
#include "ListPrint.h"

#include "ReportModule.h"

#include "base/Prompter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orv::reports {

namespace {

// The number is the column's index in job.columns, not its place among the printed ones;
// renderList names its row fields by the same rule, so the two must change together.
QString columnField(int c) { return QStringLiteral("C%1").arg(c); }

QJsonObject textElement(double x, double y, double w, double h, const QString& text, double size, bool bold,
                        const QString& align = QStringLiteral("left")) {
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                       {QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("w"), w},
                       {QStringLiteral("h"), h}, {QStringLiteral("text"), text},
                       {QStringLiteral("font"), QJsonObject{{QStringLiteral("size"), size}, {QStringLiteral("bold"), bold}}},
                       {QStringLiteral("align"), align}, {QStringLiteral("wrap"), true}};
}

QJsonObject exprElement(double x, double y, double w, double h, const QString& expr, double size,
                        const QString& align = QStringLiteral("left")) {
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("expression")},
                       {QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("w"), w},
                       {QStringLiteral("h"), h}, {QStringLiteral("expr"), expr},
                       {QStringLiteral("font"), QJsonObject{{QStringLiteral("size"), size}}},
                       {QStringLiteral("align"), align}};
}

QJsonObject band(double height, const QJsonArray& elements) {
    return QJsonObject{{QStringLiteral("height"), height}, {QStringLiteral("elements"), elements}};
}

bool isNumber(ColumnFormat f) { return isFigureFormat(f); }

} // namespace

QByteArray listLayoutJson(const ListPrintJob& job) {
    // The printed columns: every column with text, widths in proportion.
    QList<int> cols;
    // A width of zero or less counts as 1, here and in the share below, so that the column still
    // gets a place and the shares add up to the full width.
    int total = 0;
    for (int c = 0; c < job.columns.size(); ++c)
        if (job.columns[c].format != ColumnFormat::Icon && !job.columns[c].field.isEmpty()) {
            cols << c;
            total += std::max(1, job.columns[c].width);
        }
    // The sheet turns only above 700: a total of exactly 700 stays portrait.
    const bool landscape = total > 700;
    // Millimetres of A4 left between the 10 mm margins: 297 - 20 = 277 across, 210 - 20 = 190
    // upright.
    const double width = landscape ? 277.0 : 190.0;
    QJsonArray header, detail;
    double x = 0;
    for (int c : cols) {
        const ListColumn& col = job.columns[c];
        // Column widths 100, 200 and 100 give a total of 400 and, upright, shares of 47.5, 95 and
        // 47.5 mm. The elements are drawn 1 mm narrower, which keeps neighbouring columns apart,
        // while x moves on by the whole share.
        const double w = width * std::max(1, col.width) / std::max(1, total);
        const QString align = isNumber(col.format) ? QStringLiteral("right") : QStringLiteral("left");
        header.append(textElement(x, 0, w - 1, 6, col.title, 7.5, true, align));
        QJsonObject f{{QStringLiteral("type"), QStringLiteral("field")},
                      {QStringLiteral("x"), x}, {QStringLiteral("y"), 0}, {QStringLiteral("w"), w - 1},
                      {QStringLiteral("h"), 4.6}, {QStringLiteral("field"), columnField(c)},
                      {QStringLiteral("align"), align}};
        detail.append(f);
        x += w;
    }
    header.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("line")}, {QStringLiteral("x"), 0},
                              {QStringLiteral("y"), 6.5}, {QStringLiteral("w"), width}, {QStringLiteral("h"), 0},
                              {QStringLiteral("pen"), 0.3}});
    // Heights here must fit the 18 given to the title band below: the filter line, the lowest,
    // ends at 12 + 4.5 = 16.5. $FILTRO is the parameter renderList sets.
    QJsonArray title{exprElement(0, 0, width * 0.6, 6, QStringLiteral("$INTESTAZIONE"), 11),
                     textElement(width * 0.6, 0, width * 0.4, 7, job.title, 13, true, QStringLiteral("right")),
                     exprElement(width * 0.6, 7, width * 0.4, 4.5, QStringLiteral("\"Stampato il \" & date($TODAY)"), 8,
                                 QStringLiteral("right")),
                     exprElement(0, 12, width, 4.5, QStringLiteral("$FILTRO"), 8)};
    QJsonArray summary{exprElement(0, 2, width, 5, QStringLiteral("\"Record stampati: \" & count()"), 8)};
    const QJsonObject layout{
        {QStringLiteral("format"), QStringLiteral("orvantia-report")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("name"), job.title},
        {QStringLiteral("page"), QJsonObject{{QStringLiteral("size"), QStringLiteral("A4")},
                                              {QStringLiteral("orientation"),
                                               landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")},
                                              {QStringLiteral("margins"), QJsonArray{10, 10, 10, 10}}}},
        {QStringLiteral("font"), QJsonObject{{QStringLiteral("family"), QStringLiteral("DejaVu Sans")},
                                              {QStringLiteral("size"), 7.5}}},
        {QStringLiteral("bands"), QJsonObject{{QStringLiteral("title"), band(18, title)},
                                               {QStringLiteral("pageHeader"), band(7.5, header)},
                                               {QStringLiteral("detail"), band(4.6, detail)},
                                               {QStringLiteral("summary"), band(8, summary)}}}};
    return QJsonDocument(layout).toJson(QJsonDocument::Compact);
}

RenderedReport renderList(const ListPrintJob& job) {
    ReportData data;
    data.parameters = letterhead();
    // Set after letterhead(), whose assignment replaces the whole set of parameters.
    data.parameters.insert(QStringLiteral("FILTRO"),
                           job.filterText.isEmpty() ? QString() : QStringLiteral("Filtro: ") + job.filterText);
    std::shared_ptr<const ReportLayout> layout;
    if (!job.layout.isEmpty()) {
        // The register's own layout reads the rows' fields.
        layout = std::make_shared<ReportLayout>(ReportLayout::loadFile(templatePath(job.layout)));
        // Each row's values must stand in the order of job.fields, since a row carries no names of
        // its own.
        auto rows = std::make_shared<MemoryRows>(job.fields);
        for (const QVariantList& v : job.values)
            rows->addRow(v);
        data.main = rows;
    } else {
        layout = std::make_shared<ReportLayout>(ReportLayout::fromJson(listLayoutJson(job)));
        QStringList fields;
        // Columns left out of the layout get a name too, so that each text keeps its column's
        // position: with an icon column first, the layout starts at C1 and C0 is simply not asked
        // for.
        for (int c = 0; c < job.columns.size(); ++c)
            fields << QStringLiteral("C%1").arg(c);
        auto rows = std::make_shared<MemoryRows>(fields);
        for (const QStringList& t : job.texts) {
            QVariantList v;
            for (const QString& s : t)
                v << s;
            rows->addRow(v);
        }
        data.main = rows;
    }
    return ReportEngine::render(layout, data);
}

// True means the preview was opened, not that anything was printed. Only rendering is inside the
// try: what the preview throws, or an error of another type, goes on to the caller.
bool printList(const ListPrintJob& job, QWidget* parent) {
    RenderedReport r;
    try {
        r = renderList(job);
    } catch (const LayoutError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
    ReportEngine::preview(r, parent);
    return true;
}

void installListPrinter() { setListPrinter(&printList); }

} // namespace orv::reports
