/*
 * Keeps coloured report lines in memory by report name and turns a report into HTML. A check calls
 * create() to empty its report, then append() line by line under the name from reportName().
 */
#include "notebook/checks/CheckReports.h"

namespace orv::notebook {

CheckReports& CheckReports::instance() {
    static CheckReports reports;
    return reports;
}

QString CheckReports::reportName(const QString& fitoFerti, qint64 productId) {
    QString n = QStringLiteral("reCHK_") + fitoFerti + QLatin1Char('_') + QString::number(productId);
    // Blanks go from the whole name, so the kind "Dose Ha" with id 12 gives "reCHK_DoseHa_12".
    n.remove(QLatin1Char(' '));
    return n;
}

void CheckReports::create(const QString& fitoFerti, qint64 productId) {
    m_reports[reportName(fitoFerti, productId)].clear();
}

void CheckReports::append(const QString& name, const ReportLine& line) { m_reports[name].append(line); }

QString CheckReports::html(const QString& name) const {
    QString out = QStringLiteral("<html><body style=\"background-color:#000000; font-family:monospace; font-size:9pt\">");
    for (const ReportLine& l : m_reports.value(name)) {
        // Escaping comes first, otherwise the tags and "&nbsp;" put in below would be escaped too.
        QString t = l.text.toHtmlEscaped();
        t.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        t.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        t.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        QString style = QStringLiteral("color:%1;").arg(l.colour.name());
        if (l.bold)
            style += QStringLiteral(" font-weight:bold;");
        if (l.pointSize > 0)
            style += QStringLiteral(" font-size:%1pt;").arg(l.pointSize);
        // An empty line gets a hard blank so that its div keeps its height.
        out += QStringLiteral("<div style=\"%1\">%2</div>").arg(style, t.isEmpty() ? QStringLiteral("&nbsp;") : t);
    }
    return out + QStringLiteral("</body></html>");
}

} // namespace orv::notebook
