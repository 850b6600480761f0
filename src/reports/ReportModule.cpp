/*
 * Finds print layouts in a folder, keeps one shared set of named reports and queries, and turns a
 * layout plus query rows into a PDF, a printed job or a preview. A print follows a fixed order:
 * give the query its SQL and parameters, open it, fill the report's parameters, choose a layout
 * with loadFromFile, then call print, which renders and sends the result to the report's device.
 * Reports hold no rows themselves: render takes them from the open queries of the ReportModule
 * singleton. Reports and queries live as long as that singleton, so their settings pass from one
 * print to the next.
 */
#include "ReportModule.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QSqlQuery>

namespace orv::reports {

// ---- Folder ------------------------------------------------------------------------

namespace {
QString& folderOverride() {
    static QString f;
    return f;
}
// The slot is not null at any point: it starts with a NoWebStorageFetcher, and
// installTemplateFetcher puts one back when it is given null. templateFetcher() relies on this to
// dereference without a test.
std::shared_ptr<TemplateFetcher>& fetcherSlot() {
    static std::shared_ptr<TemplateFetcher> f = std::make_shared<NoWebStorageFetcher>();
    return f;
}
// Empty until ReportModule::instance() fills it, and empty again after ReportModule::reset().
std::unique_ptr<ReportModule>& moduleSlot() {
    static std::unique_ptr<ReportModule> m;
    return m;
}
} // namespace

// Takes the override as it is, and otherwise appends "Reports" to the installation's folder or,
// with no current installation, to the working directory. The result is not cached and the folder
// is neither created nor checked here.
QString reportsFolder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("Reports"));
}

// An empty string removes the override. The next call of reportsFolder() or templatePath() already
// sees the change.
void setReportsFolder(const QString& folder) { folderOverride() = folder; }

QString templatePath(const QString& fileName) { return safeJoin(reportsFolder(), fileName); }

// ---- Custom document layouts ---------------------------------------------------------

TemplateFetcher& templateFetcher() { return *fetcherSlot(); }

// A reference taken earlier from templateFetcher() stays valid only while something still owns the
// old fetcher, so do not keep one across this call.
void installTemplateFetcher(std::shared_ptr<TemplateFetcher> f) {
    fetcherSlot() = f ? std::move(f) : std::make_shared<NoWebStorageFetcher>();
}

// Base name, account and company make the file name: "DDT.rtm", 3 and 42 give "DDT_3_42.rtm". The
// extension is cut first, in any letter case, so "DDT" and "DDT.RTM" give the same name and ".rtm"
// does not end up in the middle.
QString customTemplateName(const QString& baseName, int account, qint64 companyId) {
    QString base = baseName;
    if (base.endsWith(QStringLiteral(".rtm"), Qt::CaseInsensitive))
        base.chop(4);
    return QStringLiteral("%1_%2_%3.rtm").arg(base).arg(account).arg(companyId);
}

// Both values go in with one arg() call, which replaces the markers in a single pass: a percent
// sign followed by a digit inside the name is left as it is.
QString refusedDownloadText(const QString& name, bool earlierCopy) {
    return QStringLiteral("Il modello di stampa \"%1\" scaricato dal servizio web non è un modello di stampa valido "
                          "e non è stato tenuto.\r\n%2\r\nPer usare il modello personalizzato, caricarlo di nuovo "
                          "dalla scheda dell'azienda.")
        .arg(name, earlierCopy ? QStringLiteral("La stampa usa la copia già presente su questo computer.")
                               : QStringLiteral("La stampa usa il modello di serie del programma."));
}

// The arguments follow the markers and not the parameters: name is %1, detail is %2 and base is
// %3. A single arg() call keeps markers inside the error detail from being replaced.
QString unreadableCustomText(const QString& name, const QString& base, const QString& detail) {
    return QStringLiteral("Il modello di stampa personalizzato \"%1\" su questo computer non è valido (%2).\r\n"
                          "La stampa usa il modello di serie \"%3\". Per usare il modello personalizzato, caricarlo di "
                          "nuovo dalla scheda dell'azienda.")
        .arg(name, detail, base);
}

// Returns a file name, not a path, ready for Report::loadFromFile. With base "DDT", account 3 and
// company 42 it tries the custom name built from "DDT_3_42.rtm" and falls back to "DDT.rtm". The
// fallback itself is not checked here: if it is missing, that comes out when the report is
// rendered.
QString chooseDocumentTemplate(const QString& baseName, int account, qint64 companyId, TemplateFetcher& fetcher) {
    const QString custom = safeFileName(customTemplateName(baseName, account, companyId));
    QString base = baseName;
    if (!base.endsWith(QStringLiteral(".rtm"), Qt::CaseInsensitive))
        base += QStringLiteral(".rtm");
    // Must come before the file test. What decides is whether the custom file is on disk
    // afterwards, so a copy from an earlier download is used even when this fetch brings nothing.
    fetcher.fetch(custom, reportsFolder());
    if (!QFileInfo(templatePath(custom)).isFile())
        return base;
    // A custom layout that does not read (a copy kept before downloads were
    // checked) gives way to the shipped one, said, so the print still goes.
    try {
        (void)ReportLayout::loadFile(templatePath(custom));
    } catch (const LayoutError& e) {
        // Drops the first line of the error, since the warning already names the layout:
        // "A\r\nB\r\nC" becomes "B\r\nC". An error of one line leaves nothing, and then its whole
        // text is shown.
        QString detail = e.text().section(QStringLiteral("\r\n"), 1).trimmed();
        Prompter::instance().message(unreadableCustomText(custom, base, detail.isEmpty() ? e.text() : detail),
                                     Prompter::Kind::Warning);
        return base;
    }
    return custom;
}

// ---- Queries -------------------------------------------------------------------------

void ReportQuery::open() {
    // A blank statement raises the same DbError as a failed read, so callers need one handler for
    // both.
    if (m_sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("La query %1 non ha un'istruzione da eseguire.").arg(m_name));
    // If the read throws, the assignment below is not reached and m_rows keeps what it held
    // before.
    QSqlQuery q = DBData::instance().read(m_role, m_sql, m_params);
    m_rows = MemoryRows::fromQuery(q);
}

// ---- Reports ---------------------------------------------------------------------------

void Report::loadFromFile(const QString& templateName) {
    // Nothing is read from disk yet: the name is stored and the file is loaded by render(), so a
    // missing or broken layout shows up at print time. The module's templateFilename is shared by
    // the reports and holds the last name chosen for any of them.
    m_template = templateName;
    ReportModule::instance().templateFilename = templateName;
}

// Loads the layout afresh on each call, so an edited file counts from the next print. It opens no
// query: the caller must have done so before. Problems with the layout or its main data are thrown
// as LayoutError, which print() turns into a message.
RenderedReport Report::render() const {
    if (m_template.isEmpty())
        throw LayoutError(QStringLiteral("Nessun modello di stampa scelto per %1.").arg(name));
    auto layout = std::make_shared<ReportLayout>(ReportLayout::loadFile(templateFile()));
    ReportModule& m = ReportModule::instance();
    ReportData data;
    data.parameters = parameters;
    // Offers the rows of every open query in the module, not just those listed in this report's
    // pipelines, so a layout can name any pipeline that has been opened. Nothing here closes or
    // refreshes a query: one opened for an earlier print is offered with its old rows until it is
    // opened again.
    for (const QString& p : m.pipelineNames()) {
        ReportQuery* q = m.queryOfPipeline(p);
        if (q && q->isOpen())
            data.add(p, q->rows());
    }
    // The pipeline named in the layout wins over the report's own. A layout for ppQDC that names
    // "dbpRame" prints the rows of SQLRame instead of SQLQDC.
    const QString mainPipe = layout->pipeline.isEmpty() ? pipeline : layout->pipeline;
    // A main query that is not open is an error only when the pipeline came from the report. If
    // the layout named it, or neither names one, data.main stays unset and rendering goes on.
    if (ReportQuery* q = m.queryOfPipeline(mainPipe); q && q->isOpen())
        data.main = q->rows();
    else if (layout->pipeline.isEmpty() && !mainPipe.isEmpty())
        throw LayoutError(QStringLiteral("La stampa \"%1\" legge i dati di \"%2\", che non sono disponibili.")
                              .arg(m_template, mainPipe));
    return ReportEngine::render(layout, data);
}

// Returns false when the report could not be rendered or written. Errors from rendering and from
// the PDF are shown to the user here; the result of toPrinter is passed on without a message.
bool Report::print(QWidget* parent) {
    RenderedReport r;
    try {
        r = render();
    } catch (const LayoutError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
    switch (device) {
    case Device::Pdf: {
        QString err;
        if (!ReportEngine::toPdf(r, pdfFileName, &err)) {
            Prompter::instance().message(err, Prompter::Kind::Error);
            return false;
        }
        return true;
    }
    case Device::Printer: {
        // A printer set by the caller is used with the settings it already has. Otherwise a
        // temporary one, which stands for the system's default printer, lives just for this call.
        if (printer)
            return ReportEngine::toPrinter(r, printer);
        QPrinter def(QPrinter::HighResolution);
        return ReportEngine::toPrinter(r, &def);
    }
    case Device::Screen:
        // Counts as success once the preview call returns, whatever the user did in it.
        ReportEngine::preview(r, parent, defaultSizePreview);
        return true;
    }
    return false;
}

// ---- Catalogue -----------------------------------------------------------------------

const QVector<ReportInfo>& reportCatalogue() {
    auto L = [](std::initializer_list<const char*> names) {
        QStringList out;
        for (const char* n : names)
            out << QString::fromUtf8(n);
        return out;
    };
    // A row gives the report, its pipeline, the query behind it, the layouts it can print and the
    // areas of the program that use it. The ReportModule constructor builds its objects from the
    // first three, so a new row here is enough to register a report with its query. Those three
    // are read as Latin-1 and the layout names as UTF-8. A layout may stand under more than one
    // report, as OreSinteticoAzDove.rtm does.
    static const QVector<ReportInfo> cat = {
        {"ppOre", "dbpOre", "SQLOre",
         L({"OreTotaliGiornoDipendente.rtm", "OrePodere.rtm", "IncidenzaLavoHA.rtm", "TotOreGiornoSint.rtm",
            "OreSinteticoAzDove.rtm", "OreSinteticoAzChe.rtm", "OreDettaglio.rtm", "OreEsteso.rtm",
            "CredenzialiUtenteAPP.rtm"}),
         QStringLiteral("personale; scheda credenziali anche anagrafiche e contoterzisti")},
        {"ppOreTerzi", "dbpOreTerzi", "SQLOreTerzi",
         L({"OrePodereTerzi.rtm", "TotOreGiornoSintTerzi.rtm", "IncidenzaLavoHATerzi.rtm", "OreSinteticoAzDove.rtm",
            "OreSinteticoAzCheTerzi.rtm", "OreSinteticoTerzi.rtm", "OreEstesoTerzi.rtm", "EstesoTerziHA.rtm",
            "EstesoTerziTOT.rtm"}),
         QStringLiteral("contoterzisti")},
        {"ppOreTerziCont", "dbpOreTerziCont", "SQLOreTerziCont",
         L({"VerificaOreDipTER.rtm", "ListaLavoriPerCliente.rtm", "ListaLavoriPerClienteSINT.rtm",
            "VerificaLavoroConDataNoDipTER.rtm"}),
         QStringLiteral("contoterzisti")},
        {"ppTotOreLavo", "dbpTotOreLavo", "SQLTotOreLavo", L({"TotaliPerLavorazione.rtm"}), QStringLiteral("contoterzisti")},
        {"ppListLavo", "dbpListLavo", "SQLListLavo",
         L({"ListinoCli.rtm", "ListinoCliVerifica.rtm", "ListinoCliVerificaConSuperficie.rtm"}),
         QStringLiteral("contoterzisti")},
        {"ppLavorazioni", "dbpLavorazioni", "SQLLavorazioni",
         L({"LavorazioniProg.rtm", "LavorazioniProgDIP.rtm", "LavorazioniProgData.rtm"}), QStringLiteral("personale")},
        {"ppAnaOpe", "dbpAnaOPE", "SQLAnaOpe", L({"RiepilogoOperatori.rtm"}), QStringLiteral("anagrafiche, personale")},
        {"ppCliFor", "dbpCliFor", "SQLCliFor", L({"ClientiFornitori.rtm"}), QStringLiteral("anagrafiche, contabilità")},
        {"ppATR", "dbpATR", "SQLATR", L({"RiepilogoATR.rtm"}), QStringLiteral("anagrafiche")},
        {"ppStampaChartATR", "dbpStampaChartATR", "SQLStampaChartATR",
         L({"RiepilogoOreTotATR.rtm", "RiepilogoOreATR.rtm", "RiepilogoManutenzioniTotATR.rtm",
            "RiepilogoManutenzioniATR.rtm"}),
         QStringLiteral("anagrafiche")},
        {"ppMezzi", "dbpMezzi", "SQLMezzi", L({"RiepilogoMezzi.rtm"}), QStringLiteral("anagrafiche")},
        {"ppQDC", "dbpQDC", "SQLQDC", L({"Qdc.rtm", "QdcFertilizzanti.rtm", "QdcRame.rtm"}),
         QStringLiteral("quaderno di campagna")},
        {"ppFitoAppo", "dbpFitoAppo", "SQLFitoAppo",
         L({"QtaPerATR.rtm", "HaPerATR.rtm", "CartelloFito.rtm", "VerificaDisponibilitai.rtm", "VerificaOrdine.rtm",
            "VerificaOrdineTerzista.rtm"}),
         QStringLiteral("quaderno di campagna, prodotti e ordini")},
        {"ppOrdini", "dbpOrdini", "SQLOrdini", L({"OrdineFitofarmaciRiepilogo.rtm"}),
         QStringLiteral("quaderno di campagna, ordini")},
        {"ppProdLuogo", "dbpProdLuogo", "SQLProdLuogo", L({"ProdottoLuogo.rtm"}), QStringLiteral("quaderno di campagna")},
        {"ppCostiTR", "dbpCostiTR", "SQLCostiTR", L({"CostoTrattamentoPerProdotto.rtm"}),
         QStringLiteral("quaderno di campagna")},
        {"ppLavoUnion", "dbpLavoUnion", "SQLLavoUnionST",
         L({"LavorazioniRiepilogo.rtm", "RiepilogoLavorazioniOrdinatePerLavorazione.rtm", "LavorazioniRiepilogoSint.rtm",
            "LavorazioniRiepilogoSint2.rtm", "LavorazioniRiepilogoConRaggruppamento.rtm"}),
         QStringLiteral("lavorazioni")},
        {"ppRegistro", "dbpRegistro", "SQLRegistro", L({"Lavorazioni.rtm"}), QStringLiteral("lavorazioni")},
        {"ppStampaEventi", "dbpStampaEventi", "SQLEventi", L({"EventiTrattamenti.rtm", "EventiIN_OUT.rtm", "IN_OUTCon_Note.rtm", "EventiIN_OUT_Terzi.rtm"}),
         QStringLiteral("quaderno di campagna, trattamenti da app")},
        {"ppScarico", "dbpScarico", "SQLScarico", L({"EventiScarico.rtm"}),
         QStringLiteral("quaderno di campagna, scarichi da app")},
        {"ppStampaProd", "dbpStampaProd", "SQLStampaProd", L({"MovimentazioneProdotti.rtm"}),
         QStringLiteral("prodotti, contabilità")},
        {"ppGiacProd", "dbpGiacProd", "SQLGiacProd", L({"GiacenzaProdotticonDETT.rtm", "GiacenzaProdotti.rtm"}),
         QStringLiteral("prodotti, contabilità")},
        {"ppVerificaCarichi", "dbpVerificaCarichi", "SQLVerificaCarichi", L({"VerificaCarichiFitoFerti.rtm"}),
         QStringLiteral("prodotti")},
        {"ppStampaES", "dbpStampaES", "SQLStampaES",
         L({"SegnalazioniAPP_Luogo.rtm", "SegnalazioniAPP_Evento.rtm", "SegnalazioniAPP_Filare.rtm",
            "SegnalazioniAPP_EventoSINT.rtm", "SegnalazioniAPP_RapportoAZI.rtm", "SegnalazioniAPP_Varieta.rtm"}),
         QStringLiteral("monitoraggio")},
        {"ppStampaRapporto", "dbpStampaRapporto", "SQLStampaRapporto", L({"RapportoMonitoraggio.rtm"}),
         QStringLiteral("monitoraggio")},
        {"ppStampaAlert", "dbpStampaAlert", "SQLStampaAlert", L({"Scadenze per Data Scadenza.rtm"}),
         QStringLiteral("alert")},
        {"ppScadenze", "dbpScadenze", "SQLScadenziarioStampa", L({"Scadenziario.rtm"}), QStringLiteral("contabilità")},
        {"ppMutuiSint", "dbpMutuiSint", "SQLMutuiSint", L({"RiepilogoMutui.rtm"}), QStringLiteral("contabilità")},
        {"ppMutuoDett", "dbpMutuoDett", "SQLMutuoDett", L({"MutuoDettaglio.rtm"}), QStringLiteral("contabilità")},
        {"ppPF", "dbpPF", "SQLPF", L({"PianoFinanziarioMese.rtm"}), QStringLiteral("contabilità")},
        {"ppPFT", "dbpPFT", "SQLPFTabella", L({"PianoFinanziarioDettaglio.rtm"}), QStringLiteral("contabilità")},
        {"ppDisciplinare", "dbpDisciplinare", "SQLDisciplinareAppo",
         L({"ReseDaDisciplinare.rtm", "ReseDaDisciplinareApz.rtm", "ReseDisciplinarePodere.rtm"}),
         QStringLiteral("raccolta")},
        {"ppDocRaccolto", "dbpDocRaccolto", "SQLDocRaccolto",
         L({"DocumentiRaccolta.rtm", "DocumentiRaccoltaConDisciplinare.rtm", "DocRaccoltaConDisciplinareeNote.rtm"}),
         QStringLiteral("raccolta")},
        {"ppRese", "dbpRese", "SQLRese", L({"ReseVerifica.rtm", "ReseVerificaApz.rtm"}), QStringLiteral("raccolta")},
        {"ppSuperfici", "dbpSuperfici", "SQLSuperfici", L({"SuperficiSintetico.rtm", "Superfici.rtm"}),
         QStringLiteral("catasto terreni")},
        {"ppDocGest", "dbpDocGest", "SQLDocGest",
         L({"DocumentoContabileFor.rtm", "DocumentoContabile.rtm", "DocumentoContabileTER.rtm", "DDT.rtm"}),
         QStringLiteral("contabilità")},
        {"ppDocBarba", "dbpDocBarba", "SQLDocBarba", L({"DDTBarba.rtm"}), QStringLiteral("contabilità")},
        {"ppRiepilogoDoc", "dbpRiepilogoDoc", "SQLRiepilogoDocumenti", L({"RiepilogoDocumenti.rtm"}),
         QStringLiteral("contabilità")},
        {"ppCostiCH", "dbpCostiCH", "SQLCostiCh", L({"StatisticheContabilita.rtm"}), QStringLiteral("contabilità")},
        {"ppStatisticheLuoghi", "dbpStatisticheLuoghi", "SQLStatisticheLuoghi",
         L({"StatisticheContabilitaLuoghi.rtm"}), QStringLiteral("contabilità")},
    };
    return cat;
}

// Built on the first call, and again on the first call after reset(), when reports and queries
// start out with their initial settings.
ReportModule& ReportModule::instance() {
    auto& m = moduleSlot();
    if (!m)
        m.reset(new ReportModule());
    return *m;
}

// Destroys the reports and queries with their rows: references from report() and query(), and
// pointers from queryOfPipeline(), are dangling after this.
void ReportModule::reset() { moduleSlot().reset(); }

// Fills three maps: reports by name, queries by name, and pipeline to query name. The last one
// links a layout to its data. The queries get just their name here; SQL and parameters must be set
// before they are opened.
ReportModule::ReportModule() {
    // Pipelines beside the design-time one of a report.
    static const std::pair<const char*, const char*> extra[] = {
        {"dbpPoderiQDC", "SQLPoderIQDC"}, {"dbpOpeQDC", "SQLOpeQDC"},   {"dbpRame", "SQLRame"},
        {"dbpDocGestTotQta", "SQLDocGestTotQta"}, {"dbpRiepilogo", "SQLRiepilogo"},
        {"dbpAziUnion", "SQLAziUnion"},   {"dbpLuoghiUnion", "SQLLuoghiUnion"}};
    for (const ReportInfo& info : reportCatalogue()) {
        Report r;
        r.name = QString::fromLatin1(info.report);
        r.pipeline = QString::fromLatin1(info.pipeline);
        r.pipelines.insert(r.pipeline, QString::fromLatin1(info.query));
        // Used for the screen preview alone; PDF and printer output do not look at it.
        r.defaultSizePreview = (r.name == QLatin1String("ppQDC") || r.name == QLatin1String("ppSuperfici"));
        // The map takes a copy, so r must be complete by now. emplace keeps the first entry when a
        // key comes twice, so a repeated name in the catalogue would be ignored without an error.
        m_reports.emplace(r.name, r);
        m_queries.emplace(QString::fromLatin1(info.query), ReportQuery(QString::fromLatin1(info.query)));
        m_pipelineQuery.emplace(r.pipeline, QString::fromLatin1(info.query));
    }
    // These queries have no catalogue row of their own. Registering them lets queryOfPipeline find
    // them, and so lets render() offer their rows to a layout's lists.
    for (const auto& [pipe, query] : extra) {
        m_queries.emplace(QString::fromLatin1(query), ReportQuery(QString::fromLatin1(query)));
        m_pipelineQuery.emplace(QString::fromLatin1(pipe), QString::fromLatin1(query));
    }
    // at() throws std::out_of_range if the catalogue has no such report, so renaming one of the
    // four reports used from here on in the catalogue alone stops the module from being built.
    m_reports.at(QStringLiteral("ppQDC")).pipelines.insert(QStringLiteral("dbpPoderiQDC"), QStringLiteral("SQLPoderIQDC"));
    m_reports.at(QStringLiteral("ppQDC")).pipelines.insert(QStringLiteral("dbpOpeQDC"), QStringLiteral("SQLOpeQDC"));
    m_reports.at(QStringLiteral("ppQDC")).pipelines.insert(QStringLiteral("dbpRame"), QStringLiteral("SQLRame"));
    m_reports.at(QStringLiteral("ppDocGest")).pipelines.insert(QStringLiteral("dbpDocGestTotQta"),
                                                               QStringLiteral("SQLDocGestTotQta"));
    m_reports.at(QStringLiteral("ppRegistro")).pipelines.insert(QStringLiteral("dbpAziUnion"), QStringLiteral("SQLAziUnion"));
    m_reports.at(QStringLiteral("ppRegistro")).pipelines.insert(QStringLiteral("dbpLuoghiUnion"),
                                                              QStringLiteral("SQLLuoghiUnion"));
    m_reports.at(QStringLiteral("ppDocBarba")).pipelines.insert(QStringLiteral("dbpRiepilogo"), QStringLiteral("SQLRiepilogo"));
}

// The name must match exactly, including case; an unknown one throws std::out_of_range. The
// reference is to the shared report, so parameters, device and layout set on it stay for the next
// user.
Report& ReportModule::report(const QString& name) { return m_reports.at(name); }

// Exact name, or std::out_of_range, as with report(). The query is shared too: clear its
// parameters before setting new ones.
ReportQuery& ReportModule::query(const QString& name) { return m_queries.at(name); }

// Walks the map instead of looking the key up, because case is ignored: "dbpsuperfici" in a layout
// finds "dbpSuperfici". An unknown pipeline gives null and not an exception, so test the result.
ReportQuery* ReportModule::queryOfPipeline(const QString& pipeline) {
    for (const auto& [pipe, query] : m_pipelineQuery)
        if (pipe.compare(pipeline, Qt::CaseInsensitive) == 0)
            return &m_queries.at(query);
    return nullptr;
}

// Gives the names as registered, including pipelines whose query is not open; render() filters
// those out.
QStringList ReportModule::pipelineNames() const {
    QStringList out;
    for (const auto& [pipe, query] : m_pipelineQuery)
        out << pipe;
    return out;
}

// ---- Letterhead ----------------------------------------------------------------------------

namespace {

// putCompany reads these columns by position, 0 for NOME up to 5 for PARTITA_IVA. Change the order
// or number here and there together.
const QString kLetterheadColumns = QStringLiteral("NOME, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PARTITA_IVA");

// A company's name, address and VAT number, from a row of kLetterheadColumns.
void putCompany(QVariantMap& p, const QSqlQuery& q) {
    // A NULL column reads as an empty string, so the tests below treat NULL, empty and blank
    // alike.
    const auto text = [&q](int i) { return q.value(i).toString().trimmed(); };
    p.insert(QStringLiteral("INTESTAZIONE"), text(0));
    // Joins just the parts that are filled: "Via X", "12345", "Y" and "ZZ" give "Via X - 12345 Y
    // (ZZ)"; without the street it is "12345 Y (ZZ)".
    QStringList addr;
    if (!text(1).isEmpty())
        addr << text(1);
    QString town = (text(2) + QLatin1Char(' ') + text(3)).trimmed();
    if (!text(4).isEmpty())
        town += QStringLiteral(" (%1)").arg(text(4));
    if (!town.isEmpty())
        addr << town;
    p.insert(QStringLiteral("INTESTAZIONE_INDIRIZZO"), addr.join(QStringLiteral(" - ")));
    // The map may already hold another company's data, as companyLetterhead() starts from
    // letterhead(). Without the removal, a company that has no VAT number would be printed with
    // the other one's.
    if (text(5).isEmpty())
        p.remove(QStringLiteral("INTESTAZIONE_PIVA"));
    else
        p.insert(QStringLiteral("INTESTAZIONE_PIVA"), QStringLiteral("P.IVA ") + text(5));
}

} // namespace

// Starts with the main menu's caption as the heading and replaces it when the database gives a
// company. With no connection, no matching row or a failed read, the caption stays and there are
// no address or VAT entries.
QVariantMap letterhead() {
    QVariantMap p;
    p.insert(QStringLiteral("INTESTAZIONE"), Session::current().mainMenuCaption);
    if (!DBData::instance().isConnected(DbRole::Main))
        return p;
    try {
        // ORDER BY with FIRST 1 makes the choice stable: among several own companies of the
        // account, the one with the lowest ID heads the print.
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT FIRST 1 ") + kLetterheadColumns +
                QStringLiteral(" FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'PROPRIA' ORDER BY ID"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}});
        if (q.next())
            putCompany(p, q);
    } catch (const DbError&) {
        // The letterhead is a courtesy: a print goes on without it.
    }
    return p;
}

// Starts from the general letterhead, which remains if the company is not found or the read fails.
// The query also matches the account, so the ID of a company under another account finds no row.
QVariantMap companyLetterhead(qint64 company) {
    QVariantMap p = letterhead();
    if (!DBData::instance().isConnected(DbRole::Main))
        return p;
    try {
        QSqlQuery q = DBData::instance().read(
            DbRole::Main,
            QStringLiteral("SELECT ") + kLetterheadColumns +
                QStringLiteral(" FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), company}});
        if (q.next())
            putCompany(p, q);
    } catch (const DbError&) {
    }
    return p;
}

// ---- Surface reports -------------------------------------------------------------------------

QString superficiStatement(const SuperficiFilter& f, bool detailed, QVariantMap& binds) {
    // Builds the statement in pieces and fills binds alongside, so that a parameter named in the
    // text has its value in the map. Filter values go in as binds, not as text. The summary and
    // the detailed form share this column list; they differ in the upper-case place name, the
    // extra columns and the sort.
    QString sql = QStringLiteral(
        "SELECT az.NOME_BREVE AS NOME_AZIENDA, %1 AS NOME_LUOGO, po.NOME AS NOME_PODERE, a.NOME AS NOME_APZ,"
        " tc.NOME AS NOME_COLTURA, a.VARIETA_COLTURA, vc.NOME_VARIETA, vs.NOME_VARIETA AS NOME_VARIETA_SPEC,"
        " a.N_CEPPI, a.ANNO_IMPIANTO, a.FORMA_ALLEVAMENTO, a.DISTANZA_VITI, a.DISTANZA_FILARI, a.DISTANZA_PALI,"
        " a.SUPERFICIE_CAT, a.SUPERFICIE_VITATA, a.IRRIGAZIONE, a.METRI_CUBI_ORA, a.NOTE,"
        " a.INDIRIZZO, a.CAP, a.LOCALITA, a.PROVINCIA")
                      .arg(detailed ? QStringLiteral("lu.NOME") : QStringLiteral("UPPER(lu.NOME)"));
    // Continues the column list above, hence the leading comma. NOME_FORNITORE needs the fo join,
    // which is added further down under the same condition.
    if (detailed)
        sql += QStringLiteral(
            ", a.LAT, a.LNG, a.ZOOM, a.DATA_FINE_IMPIANTO, a.DATA_ATTIVAZIONE, a.DATA_VENDITA,"
            " a.DA_FILARE, a.A_FILARE, a.N_FILARI, a.FOGLI, a.MAPPALI, a.SUPERFICIE_CAT_VITATA, a.SUPERFICIE_BUFFER,"
            " a.TIPO_POSSESSO, a.IMPORTO_A_PAGARE, a.FORNITORE, fo.DENOMINAZIONE AS NOME_FORNITORE");
    // The inner joins drop a plot that lacks its company, place, farm, crop or variety. The
    // specific variety and the supplier are left joins, so a plot without them still prints, with
    // those names null. VARIETA_COLTURA is joined twice, as vc and vs, for two different columns.
    sql += QStringLiteral(
        " FROM APPEZZAMENTO a"
        " JOIN AZIENDA az ON az.ID = a.AZIENDA"
        " JOIN LUOGO lu ON lu.ID = a.LUOGO"
        " JOIN PODERE po ON po.ID = a.PODERE"
        " JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA"
        " JOIN VARIETA_COLTURA vc ON vc.ID = a.VARIETA_COLTURA"
        " LEFT JOIN VARIETA_COLTURA vs ON vs.ID = a.VARIETA_SPECIFICA");
    if (detailed)
        sql += QStringLiteral(" LEFT JOIN ANACLIFOR fo ON fo.ID = a.FORNITORE");
    // A plot with a SUPERFICIE_VITATA of 10 or less, or null, is left out whatever the filter.
    // This WHERE is present in both forms, so the conditions that follow can all start with AND.
    sql += QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT AND a.SUPERFICIE_VITATA > 10");
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    // An unset or empty filter adds neither condition nor bind. A podere of 7 adds " AND a.PODERE
    // = :F_PODERE" and binds F_PODERE to 7. Zero counts as a value: its text is "0", not empty, so
    // it does filter.
    auto cond = [&](const QVariant& v, const char* column, const char* param) {
        if (v.isNull() || !v.isValid() || v.toString().isEmpty())
            return;
        sql += QStringLiteral(" AND a.%1 = :%2").arg(QLatin1String(column), QLatin1String(param));
        binds.insert(QLatin1String(param), v);
    };
    cond(f.luogo, "LUOGO", "F_LUOGO");
    cond(f.azienda, "AZIENDA", "F_AZIENDA");
    cond(f.podere, "PODERE", "F_PODERE");
    cond(f.appezzamento, "ID", "F_APZ");
    cond(f.comune, "COD_NAZIONALE_COMUNE", "F_COMUNE");
    cond(f.tipoColtura, "TIPO_COLTURA", "F_TIPO_COLTURA");
    cond(f.varieta, "VARIETA_COLTURA", "F_VARIETA");
    // With Tutti the reference date is neither used nor bound. Otherwise an invalid date means
    // today. With 10 March as reference, a plot sold on 10 March is no longer active, one sold on
    // 11 March still is, and one activated on 10 March already is. A plot with no activation date
    // does not pass the Attivi test, since a comparison with NULL is not true.
    if (f.stato != SuperficiFilter::Stato::Tutti) {
        binds.insert(QStringLiteral("DATARIF"), f.dataRif.isValid() ? f.dataRif : Clock::today());
        if (f.stato == SuperficiFilter::Stato::Attivi)
            sql += QStringLiteral(" AND (a.DATA_VENDITA IS NULL OR a.DATA_VENDITA > :DATARIF)"
                                  " AND a.DATA_ATTIVAZIONE <= :DATARIF");
        else
            sql += QStringLiteral(" AND (a.DATA_VENDITA <= :DATARIF OR a.DATA_ATTIVAZIONE > :DATARIF)");
    }
    // Rows of one TIPO_COLTURA come out together in both forms. The sort goes by the stored key
    // values and not by the names, so the print is not alphabetical.
    sql += detailed ? QStringLiteral(" ORDER BY a.TIPO_COLTURA, a.AZIENDA, a.LUOGO, a.PODERE, a.VARIETA_COLTURA, a.ID")
                    : QStringLiteral(" ORDER BY a.TIPO_COLTURA, a.LUOGO, a.VARIETA_COLTURA");
    return sql;
}

// Runs the whole path of a surface print: statement, query, report, output. False means that the
// query failed, that no row matched or that the print itself failed.
bool stampaSuperfici(const SuperficiFilter& f, bool detailed, QWidget* parent) {
    ReportModule& m = MDBReport();
    ReportQuery& q = m.query(QStringLiteral("SQLSuperfici"));
    QVariantMap binds;
    q.setSql(superficiStatement(f, detailed, binds));
    // The query is shared and keeps the parameters of its last run. Without this, an F_PODERE from
    // an earlier filter would still be set while the new statement has no such marker.
    q.clearParams();
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.setParam(it.key(), it.value());
    try {
        // Has to happen before r.print(), which takes the rows from this open query and does not
        // run it.
        q.open();
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
    // With no rows the user gets a message instead of an empty print, and the report's settings
    // are left as they were.
    if (q.rows()->rowCount() == 0) {
        Prompter::instance().message(kNessunRecord);
        return false;
    }
    Report& r = m.report(QStringLiteral("ppSuperfici"));
    // Replaces the whole map, which clears what an earlier print left in it. FILTRO is therefore
    // added after this line; set before, it would be lost.
    r.parameters = letterhead();
    r.parameters.insert(QStringLiteral("FILTRO"), f.descrizione);
    r.loadFromFile(detailed ? kSuperfici : kSuperficiSintetico);
    // Goes to the device last set on this shared report, as none is chosen here.
    return r.print(parent);
}

} // namespace orv::reports
