#pragma once
#include "ReportEngine.h"

#include "data/DBData.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>

class QPrinter;
class QWidget;

namespace orv::reports {

// ---- Where the layouts live ------------------------------------------------------

// The layouts' folder: the installation folder's "Reports" subfolder (filled
// at setup from the repository's reports/ folder). Tests may point it
// elsewhere; an empty folder restores the rule.
QString reportsFolder();
void setReportsFolder(const QString& folder);
// The full path of a layout file of that folder; a name that tries to leave
// the folder is reduced to a plain file name.
QString templatePath(const QString& fileName);

// ---- Custom document layouts -------------------------------------------------------

// Fetches a layout file from the account's web storage into a folder; true
// when the file was fetched.
class TemplateFetcher {
public:
    virtual ~TemplateFetcher() = default;
    virtual bool fetch(const QString& fileName, const QString& folder) = 0;
};

// No web storage yet: nothing is ever fetched.
class NoWebStorageFetcher : public TemplateFetcher {
public:
    bool fetch(const QString&, const QString&) override { return false; }
};

// The fetcher in use (NoWebStorageFetcher unless one is installed).
TemplateFetcher& templateFetcher();
void installTemplateFetcher(std::shared_ptr<TemplateFetcher> f);

// "DocumentoContabile" + account 100 + company 7 -> "DocumentoContabile_100_7.rtm"
// (the base may be given with or without ".rtm").
QString customTemplateName(const QString& baseName, int account, qint64 companyId);
// The layout to load for a document of a company: the custom one of the
// account and company after trying to fetch it, when its file is then present
// in the layouts' folder; otherwise the base layout ("name.rtm").
QString chooseDocumentTemplate(const QString& baseName, int account, qint64 companyId,
                               TemplateFetcher& fetcher = templateFetcher());
// The warning of a download that did not read as a layout and was not kept:
// the print then uses the earlier local copy, or the shipped layout.
QString refusedDownloadText(const QString& name, bool earlierCopy);

// ---- Queries, pipelines and reports ------------------------------------------------

// A query of the report module: its statement and parameters are set by the
// printing routine; opening it reads every row.
class ReportQuery {
public:
    ReportQuery(QString name = {}, DbRole role = DbRole::Main) : m_name(std::move(name)), m_role(role) {}
    QString name() const { return m_name; }
    DbRole role() const { return m_role; }

    void setSql(const QString& sql) { m_sql = sql; }
    QString sql() const { return m_sql; }
    void setParam(const QString& name, const QVariant& v) { m_params.insert(name, v); }
    void clearParams() { m_params.clear(); }
    QVariantMap params() const { return m_params; }

    // Runs the statement (throws DbError) and keeps its rows.
    void open();
    void close() { m_rows.reset(); }
    bool isOpen() const { return m_rows != nullptr; }
    std::shared_ptr<MemoryRows> rows() const { return m_rows; }
    // Rows given by the caller instead of the statement (scratch tables, tests).
    void setRows(std::shared_ptr<MemoryRows> rows) { m_rows = std::move(rows); }

private:
    QString m_name;
    DbRole m_role;
    QString m_sql;
    QVariantMap m_params;
    std::shared_ptr<MemoryRows> m_rows;
};

// One report of the module: its pipelines (name -> query), the layout file
// last loaded and where the output goes.
class Report {
public:
    enum class Device { Screen, Printer, Pdf };

    QString name;                         // "ppSuperfici"
    QString pipeline;                     // design-time pipeline, "dbpSuperfici"
    QMap<QString, QString> pipelines;     // pipeline -> query name
    bool defaultSizePreview = false;      // preview at its default size (not maximised)

    Device device = Device::Screen;
    QString pdfFileName;                  // Device::Pdf
    QPrinter* printer = nullptr;          // Device::Printer (null: the default printer)
    QVariantMap parameters;               // $NAME values of the layouts

    // Sets the layout file (a name of the layouts' folder). The file itself is
    // read by print(), every time.
    void loadFromFile(const QString& templateName);
    QString templateName() const { return m_template; }
    QString templateFile() const { return templatePath(m_template); }

    // Reads the layout afresh and renders it on the open queries of the
    // module. Throws LayoutError.
    RenderedReport render() const;
    // render() and the output to the device; a missing or broken layout, or
    // a PDF that cannot be written, is told to the user and gives false.
    bool print(QWidget* parent = nullptr);

private:
    QString m_template;
};

// What the module knows of each report.
struct ReportInfo {
    const char* report;
    const char* pipeline;
    const char* query;
    QStringList templates;
    QString printedBy;
};
const QVector<ReportInfo>& reportCatalogue();

// The report module: the shared reports and their queries, made once and
// kept for the whole run.
class ReportModule {
public:
    static ReportModule& instance();
    static void reset();                  // tests

    bool hasReport(const QString& name) const { return m_reports.count(name) > 0; }
    Report& report(const QString& name);  // throws std::out_of_range for an unknown name
    bool hasQuery(const QString& name) const { return m_queries.count(name) > 0; }
    ReportQuery& query(const QString& name);
    // Pipeline name -> its query ("dbpSuperfici" -> SQLSuperfici).
    ReportQuery* queryOfPipeline(const QString& pipeline);
    QStringList pipelineNames() const;

    // The file name of the last layout loaded by a printing routine.
    QString templateFilename;

private:
    ReportModule();
    std::map<QString, Report> m_reports;
    std::map<QString, ReportQuery> m_queries;
    std::map<QString, QString> m_pipelineQuery;
};

inline ReportModule& MDBReport() { return ReportModule::instance(); }

// Shown when a print has no rows.
inline const QString kNessunRecord = QStringLiteral("Nessun Record");

// The letterhead of the account's prints ($INTESTAZIONE, $INTESTAZIONE_INDIRIZZO,
// $INTESTAZIONE_PIVA): the account's own company, read from the main database.
QVariantMap letterhead();
// The letterhead of one company of the account, made the same way; the
// account's own when the company is not found.
QVariantMap companyLetterhead(qint64 company);

// ---- Surface reports of the land registry ---------------------------------------

struct SuperficiFilter {
    enum class Stato { Tutti, Attivi, NonAttivi };
    QVariant luogo, azienda, podere, appezzamento, tipoColtura, varieta;   // ids; null: any
    QString comune;                                                        // national code; empty: any
    Stato stato = Stato::Tutti;
    QDate dataRif;                                                         // reference date (Attivi / NON Attivi)
    QString descrizione;                                                   // filter as text, printed under the title
};

// The statement of SQLSuperfici for the short or the detailed report, with
// its parameters (all values bound).
QString superficiStatement(const SuperficiFilter& f, bool detailed, QVariantMap& binds);
// The two surface prints: "SuperficiSintetico.rtm" and "Superfici.rtm".
inline const QString kSuperficiSintetico = QStringLiteral("SuperficiSintetico.rtm");
inline const QString kSuperfici = QStringLiteral("Superfici.rtm");
// Selects the plots, says "Nessun Record" when none, else prints through
// ppSuperfici (preview unless the report's device says otherwise).
bool stampaSuperfici(const SuperficiFilter& f, bool detailed, QWidget* parent = nullptr);

} // namespace orv::reports
