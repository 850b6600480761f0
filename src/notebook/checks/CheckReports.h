#pragma once
// The check reports of the products: one coloured report per product
// ("reCHK_" + kind + "_" + id), kept for the whole run of the program so that
// a report stays readable after the editor that wrote it has closed, until
// the same product is checked again.
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

namespace orv::notebook {

struct ReportLine {
    QString text;
    QColor colour;
    bool bold = false;
    int pointSize = 0;   // 0: the report's size
};

class CheckReports {
public:
    static CheckReports& instance();

    // "reCHK_" + kind + "_" + id, every blank removed.
    static QString reportName(const QString& fitoFerti, qint64 productId);

    // Finds the report and clears it, or creates it empty (creaREVerificheSingolo).
    void create(const QString& fitoFerti, qint64 productId);
    bool exists(const QString& name) const { return m_reports.contains(name); }
    void append(const QString& name, const ReportLine& line);
    QList<ReportLine> lines(const QString& name) const { return m_reports.value(name); }
    // The report as rich text (HTML), for the information window.
    QString html(const QString& name) const;
    void clearAll() { m_reports.clear(); }

private:
    QMap<QString, QList<ReportLine>> m_reports;
};

} // namespace orv::notebook
