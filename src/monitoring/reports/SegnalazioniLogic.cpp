/*
 * Holds the data side of the field-report window: its filters, its queries, and the actions on
 * reports, maps, prints and the chart. Each tab has a filter struct that the window fills; a
 * refresh turns it into a statement and opens the matching query with it. The report list and the
 * summaries add computed columns from one shared set of lookups, which has to be loaded before
 * they are opened. Actions remember the current report, change the database, then refresh the tabs
 * and select the report again. Database errors in the guarded actions are shown to the user and
 * end the action before its refresh.
 */
#include "monitoring/reports/SegnalazioniLogic.h"
#include "monitoring/reports/SegnalazioniLogicShared.h"

#include "monitoring/WholeNumbers.h"
#include "monitoring/reports/MapReason.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/ExactValues.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/grids/ListFigures.h"
#include "events/Events.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/Chooser.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/net/WebStorage.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QSqlQuery>

namespace orv::monitoring {

using reports::MemoryRows;
using namespace reportlogic;

namespace {

// Creates a query with a harmless statement on RDB$DATABASE, Firebird's one-row system table. The
// Filtra methods later give their query its real statement through openWith(). The computed fields
// named here must be the ones the compute callback sets.
std::unique_ptr<NamedQuery> makeQuery(const char* name, int rowset, const QString& table = {},
                                      const QString& generator = {}, QList<QueryAggregate> aggregates = {},
                                      QStringList computed = {}, std::function<void(QSqlRecord&)> compute = {}) {
    NamedQueryDef d;
    d.computedFields = std::move(computed);
    d.compute = std::move(compute);
    d.name = QString::fromLatin1(name);
    d.role = DbRole::Main;
    d.sql = QStringLiteral("SELECT 1 AS ID FROM RDB$DATABASE");
    d.table = table;
    d.generator = generator;
    d.rowset = rowset;
    d.aggregates = std::move(aggregates);
    return std::make_unique<NamedQuery>(d);
}

// Closes the query, gives it the statement and its values and opens it.
QString day(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// A count as the lists show it: whole numbers without decimals.
QString countText(const QVariant& v) {
    // One past what the program computes with shows whole.
    const db::StoredFigure f = db::figure(v);
    // A figure outside the computing range cannot become a Decimal, so it is formatted from its
    // stored form before value() is called.
    if (!f.isRead())
        return f.shownAtLeast(0);
    // A value equal to its own rounding has no fraction: 12.00 shows as 12, while 12.5 is written
    // with two decimals.
    const Decimal d = f.value();
    if (d.rounded(0) == d)
        return d.toItalian(0);
    return d.toItalian(2);
}

// The closing date asked to the user; nullopt (told) when it is not a date.
std::optional<QDate> askClosingDay(const QString& label) {
    // Today's date is offered as the default. A missing answer is turned into empty text, which
    // parseDay() refuses, so it ends in the same message and nullopt as an unreadable date.
    const std::optional<QString> answer =
        Prompter::instance().askText(QStringLiteral("DATA CHIUSURA SEGNALAZIONE"), label, false,
                                     Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    const QString text = answer ? *answer : QString();
    const std::optional<QDate> d = parseDay(text);
    if (!d)
        tell(QStringLiteral("Data NON VALIDA ") + text);
    return d;
}

// One chooser for the whole process, created empty on first use. While it is empty, cambiaEvento()
// uses the built-in dialog.
RetypeChooser& chooserSlot() {
    static RetypeChooser c;
    return c;
}

// Shows the types in a list and returns the dialog's result, which the caller splits into id and
// name at the first semicolon. Empty text means that the dialog was not accepted.
QString chooseWithDialog(QWidget* owner, const QString& explanation, const QList<PickItem>& types,
                         const QString& preselect) {
    CustomDialog d(owner);
    d.setWindowTitle(QStringLiteral("Tipo Eventi Disponibili"));
    d.lbSel->setText(QStringLiteral("Tipo Eventi Disponibili"));
    d.reSel->setPlainText(explanation);
    // The blank first entry means no type is selected until the user, or the remembered name,
    // picks one.
    d.cbSel->addItem(QString());
    for (const PickItem& c : types) {
        d.cbSel->addItem(c.text);
        // The id is attached to the entry just added, at index count - 1. The blank entry shifts
        // positions by one, so the index in types would be wrong here.
        setStringObject(d.cbSel, d.cbSel->count() - 1, QString::number(c.id));
    }
    if (!preselect.isEmpty())
        SelectItemsFromCB(d.cbSel, preselect);
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.Risultato;
}

// The filter line for the confirmation text. ReportState::All adds no line, as there is no
// restriction to report.
QString stateLine(ReportState s) {
    switch (s) {
    case ReportState::Closed: return QStringLiteral("\tTipo Ev: \tEVENTI CHIUSI\r\n");
    case ReportState::Open: return QStringLiteral("\tTipo Ev: \tEVENTI APERTI\r\n");
    case ReportState::All: break;
    }
    return {};
}

using Lookups = SegnalazioniLogic::Lookups;

// The report list's plots and company of the place.
void completeReport(const Lookups& lk, QSqlRecord& r) {
    // Ids without a known plot are skipped and repeated names are kept once. The names are sorted,
    // joined with carriage returns and capped at 256 characters; without any name the field is
    // null, not empty text.
    QStringList names;
    if (const std::optional<QList<qint64>> ids = events::idList(r.value(QStringLiteral("APPEZZAMENTI_IDS"))))
        for (qint64 id : *ids)
            if (lk.plotNames.contains(id) && !names.contains(lk.plotNames.value(id)))
                names << lk.plotNames.value(id);
    names.sort();
    r.setValue(QStringLiteral("NOME_APZ"), names.isEmpty() ? QVariant() : QVariant(names.join(QLatin1Char('\r')).left(256)));
    // The company is found through the report's place. When the lookup has no company for that
    // place, both company columns are set to null.
    const auto company = lk.placeCompany.constFind(r.value(QStringLiteral("LUOGO")).toLongLong());
    r.setValue(QStringLiteral("ID_AZ_DOVE"), company == lk.placeCompany.cend() ? QVariant() : QVariant(QString::number(company->first)));
    r.setValue(QStringLiteral("NOME_AZ_DOVE"), company == lk.placeCompany.cend() ? QVariant() : QVariant(company->second));
}

// Report rows x 100 over the stocks, two decimals; empty without stocks.
QVariant incidence(const QSqlRecord& r, qint64 stocks) {
    // Returning an empty value here also keeps the division below from ever having zero as
    // divisor.
    if (stocks <= 0)
        return {};
    const db::StoredFigure counted = db::figure(r.value(QStringLiteral("N_RIGHE")));
    if (!counted.isRead())
        return figureTooLargeText();
    const Decimal rows = counted.value();
    // For example, 7 rows over 350 stocks give 7 x 100 / 350 = 2.00.
    return (rows * Decimal(100) / Decimal(stocks)).rounded(2).toString(2);
}

// Square metres in machine form as hectares, every digit kept: the point
// moved four places ("12345.5" is "1.23455"), so that a surface past what
// the program computes with is shown whole too.
QString hectares(const QString& squareMetres) {
    QString t = squareMetres;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    QString whole = t.section(QLatin1Char('.'), 0, 0), frac = t.section(QLatin1Char('.'), 1);
    // Padding to five digits leaves at least one digit before the point once four are moved: "50"
    // becomes "00050" and then "0.0050".
    whole = QString(std::max<qsizetype>(0, 5 - whole.size()), QLatin1Char('0')) + whole;
    // The last four digits must be copied to the fraction before chop() removes them from the
    // whole part.
    frac = whole.right(4) + frac;
    whole.chop(4);
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + frac;
}

// Zero stocks become null, so the column stays blank instead of showing 0, in step with
// incidence(), which is empty in the same case.
QVariant stocksValue(qint64 stocks) { return stocks > 0 ? QVariant(QString::number(stocks)) : QVariant(); }

// Fills the computed columns of one row by place. A place missing from the lookup counts as zero
// stocks, which leaves surface, stocks and percentage all null.
void completeByPlace(const Lookups& lk, QSqlRecord& r) {
    const auto p = lk.placeStocks.constFind(r.value(QStringLiteral("LUOGO")).toLongLong());
    const qint64 stocks = p == lk.placeStocks.cend() ? 0 : p->second;
    r.setValue(QStringLiteral("SUPERFICIE_COL_MQ"), p == lk.placeStocks.cend() ? QVariant() : p->first);
    r.setValue(QStringLiteral("N_CEPPI"), stocksValue(stocks));
    r.setValue(QStringLiteral("INCIDENZA"), incidence(r, stocks));
}

// Fills a totals row from the sums over all rows of placeStocks. The percentage is therefore
// measured against the stocks of all those places, even when the summary filter names a single
// one.
void completeTotals(const Lookups& lk, QSqlRecord& r, bool byYear) {
    // The two totals queries declare different surface columns: AREA_MQ in square metres by year,
    // AREA_HA in hectares by type. Setting a field that the record lacks would have no effect, so
    // the flag must match the query.
    if (byYear)
        r.setValue(QStringLiteral("AREA_MQ"), lk.allSurface.figure().machine());
    else
        r.setValue(QStringLiteral("AREA_HA"), hectares(lk.allSurface.figure().machine()));
    r.setValue(QStringLiteral("N_CEPPI"), stocksValue(lk.allStocks));
    r.setValue(QStringLiteral("INCIDENZA"), incidence(r, lk.allStocks));
}

} // namespace

// The common way to run a read-only statement on the main database with its bound values.
QSqlQuery readStatement(const Statement& st) { return MDBData().read(DbRole::Main, st.sql, st.binds); }

// The statement must return the id in column 0 and the text in column 1, since the columns are
// read by position.
QList<PickItem> choicesOf(const Statement& st) {
    QList<PickItem> out;
    QSqlQuery q = readStatement(st);
    while (q.next())
        out << PickItem{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

// --- helpers ----------------------------------------------------------------

QRect zoomedBounds(const QRect& bounds, QPoint pointer, bool forward, const QSize& client) {
    // A pointer outside the client area is replaced by the centre of the picture, so zooming then
    // works evenly from the middle.
    if (!QRect(QPoint(0, 0), client).contains(pointer))
        pointer = QPoint(bounds.width() / 2, bounds.height() / 2);
    const bool over = QRect(QPoint(0, 0), bounds.size()).contains(pointer);
    // Enlarging needs the pointer over the picture. Shrinking stops once either side is 20 or
    // less, so the picture cannot vanish. In both cases the old bounds come back unchanged.
    if (forward ? !over : (bounds.width() <= 20 || bounds.height() <= 20))
        return bounds;
    const double f = forward ? 1.1 : 0.9;
    // The corner moves so that the point under the pointer stays put. With left 0, width 100 and
    // pointer x 50, zooming in gives left 0 + 50 - 55 = -5 and width 110; the same point, now at
    // 55, still falls on 50.
    return QRect(bounds.left() + pointer.x() - qRound(pointer.x() * f), bounds.top() + pointer.y() - qRound(pointer.y() * f),
                 qRound(bounds.width() * f), qRound(bounds.height() * f));
}

// The order is part of the contract: buildTypes() derives button names and grid cells from the
// position, and passes the colour name itself to assegnaColore().
QStringList markerColors() {
    return {QStringLiteral("black"), QStringLiteral("brown"), QStringLiteral("green"),  QStringLiteral("blue"),
            QStringLiteral("purple"), QStringLiteral("red"),  QStringLiteral("orange"), QStringLiteral("yellow"),
            QStringLiteral("white"), QStringLiteral("gray")};
}

// Accepts day, month and four-digit year with slashes, with or without leading zeros: "1/8/2021"
// is 1 August 2021. Blanks around the text are ignored. A day that does not exist, such as
// 31/02/2021, gives nullopt.
std::optional<QDate> parseDay(const QString& text) {
    const QString t = text.trimmed();
    for (const char* fmt : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(fmt));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// Builds path and query without a host, for both the on-screen map and the printed link. Account
// 7, place 12, type 3 and open reports give
// "/account/7/maps/luoghi/12?events=true&event_type=3&event_status=open". Without a type that
// parameter is left out, but the status is always written.
QString mapPath(int account, qint64 place, const std::optional<qint64>& type, ReportState state) {
    QString p = QStringLiteral("/account/%1/maps/luoghi/%2?events=true").arg(account).arg(place);
    if (type)
        p += QStringLiteral("&event_type=%1").arg(*type);
    switch (state) {
    case ReportState::Closed: return p + QStringLiteral("&event_status=closed");
    case ReportState::Open: return p + QStringLiteral("&event_status=open");
    case ReportState::All: break;
    }
    return p + QStringLiteral("&event_status=all");
}

QUrl mapUrl(qint64 place, const std::optional<qint64>& type, ReportState state) {
    const QString host = storage::serviceHost();
    // Without a host there is no address to build, so an empty QUrl is returned instead of one
    // with only a path.
    if (host.isEmpty())
        return {};
    return QUrl(QStringLiteral("https://") + host + mapPath(accountUtente(), place, type, state));
}

// The link put on printed rows: all types, open reports only, whatever the print filter says. The
// host comes from the installation settings, unlike mapUrl(), and an empty string is returned when
// there is none.
QString printMapLink(int account, qint64 place) {
    QString host;
    if (Installation::hasCurrent()) {
        const QUrl u(Installation::current().text(QStringLiteral("Web/UpdateServer")));
        host = u.host();
        // QUrl::port() gives -1 when the address names no port, so only an explicit port is
        // appended to the host.
        if (u.port() > 0)
            host += QLatin1Char(':') + QString::number(u.port());
    }
    if (host.isEmpty())
        return {};
    return QStringLiteral("https://") + host + mapPath(account, place, std::nullopt, ReportState::Open);
}

QList<PrintMode> printModes() {
    return {PrintMode::Luogo, PrintMode::Filare, PrintMode::Segnalazione, PrintMode::Sintetico,
            PrintMode::RapportoAzienda, PrintMode::Varieta};
}

// Varieta leaves the switch and takes the final return, so every path returns a file name. A mode
// added without its own case would silently get the Varieta template too.
QString printTemplate(PrintMode mode) {
    switch (mode) {
    case PrintMode::Luogo: return QStringLiteral("SegnalazioniAPP_Luogo.rtm");
    case PrintMode::Filare: return QStringLiteral("SegnalazioniAPP_Filare.rtm");
    case PrintMode::Segnalazione: return QStringLiteral("SegnalazioniAPP_Evento.rtm");
    case PrintMode::Sintetico: return QStringLiteral("SegnalazioniAPP_EventoSINT.rtm");
    case PrintMode::RapportoAzienda: return QStringLiteral("SegnalazioniAPP_RapportoAZI.rtm");
    case PrintMode::Varieta: break;
    }
    return QStringLiteral("SegnalazioniAPP_Varieta.rtm");
}

// The menu text of each mode, with the same fallback to Varieta as printTemplate(). The two
// functions should be extended together.
QString printCaption(PrintMode mode) {
    switch (mode) {
    case PrintMode::Luogo: return SSegnalazioniLogic("- Località - Segnalazione");
    case PrintMode::Filare: return SSegnalazioniLogic("- Località - Filare (con Note)");
    case PrintMode::Segnalazione: return SSegnalazioniLogic("- Segnalazione - Località");
    case PrintMode::Sintetico: return SSegnalazioniLogic("- Sintetica");
    case PrintMode::RapportoAzienda: return SSegnalazioniLogic("- Rapporto Azienda (con Note)");
    case PrintMode::Varieta: break;
    }
    return SSegnalazioniLogic("- Per Varietà");
}

// Replaces the dialog that cambiaEvento() uses, for the whole process. The chooser must return
// "id;name" with an id from the offered list; setting an empty one brings the built-in dialog
// back.
void setRetypeChooser(RetypeChooser chooser) { chooserSlot() = std::move(chooser); }

// --- the window's data --------------------------------------------------------

SegnalazioniLogic::SegnalazioniLogic()
    : m_lookups(std::make_shared<Lookups>()),
      m_list(makeQuery("SQLSegnalazioni", 100, QStringLiteral("EVENTO"), {}, {},
                       {QStringLiteral("NOME_APZ"), QStringLiteral("ID_AZ_DOVE"), QStringLiteral("NOME_AZ_DOVE")},
                       [lk = m_lookups](QSqlRecord& r) { completeReport(*lk, r); })),
      m_totals(makeQuery("SQLRiepilogoTotES", 0, {}, {},
                         {QueryAggregate::sum(QStringLiteral("SUM_N_EVENTI"), QStringLiteral("N_EVENTI"))})),
      m_sint(makeQuery("SQLSegnalaSint", 0, {}, {}, {},
                       {QStringLiteral("SUPERFICIE_COL_MQ"), QStringLiteral("N_CEPPI"), QStringLiteral("INCIDENZA")},
                       [lk = m_lookups](QSqlRecord& r) { completeByPlace(*lk, r); })),
      m_sintTot(makeQuery("SQLRiepilogoTotSINT", 0, {}, {}, {},
                          {QStringLiteral("AREA_HA"), QStringLiteral("N_CEPPI"), QStringLiteral("INCIDENZA")},
                          [lk = m_lookups](QSqlRecord& r) { completeTotals(*lk, r, false); })),
      m_sintYear(makeQuery("SQLRiepilogoTotAnnoSINT", 0, {}, {}, {},
                           {QStringLiteral("AREA_MQ"), QStringLiteral("N_CEPPI"), QStringLiteral("INCIDENZA")},
                           [lk = m_lookups](QSqlRecord& r) { completeTotals(*lk, r, true); })),
      m_mapCounts(makeQuery("SQLSegnalaSintP", 0)),
      m_types(makeQuery("SQLTipoEvento", 0, QStringLiteral("TIPO_EVENTO"), QStringLiteral("GEN_TIPO_EVENTO_ID"))) {}

SegnalazioniLogic::~SegnalazioniLogic() = default;

// Captions and tabNames() run in parallel: the same position in both lists describes the same tab,
// so any insertion or reordering must be made in both.
QStringList SegnalazioniLogic::tabCaptions() {
    return {SSegnalazioniLogic("Tipo Evento"),          SSegnalazioniLogic("Localizza Segnalazioni"), SSegnalazioniLogic("Segnalazioni SINTETICO"),
            SSegnalazioniLogic("Segnalazioni ANALITICO"), SSegnalazioniLogic("Statistiche"),          SSegnalazioniLogic("Trappole per Insetti"),
            SSegnalazioniLogic("Statistiche Catture"),  SSegnalazioniLogic("Consulta Insetti"),       SSegnalazioniLogic("MONITORAGGI")};
}

QStringList SegnalazioniLogic::tabNames() {
    return {SSegnalazioniLogic("tsTipoEvento"), SSegnalazioniLogic("tsLocalizzaSA"), SSegnalazioniLogic("tsSintetico"),       SSegnalazioniLogic("tsElencoSA"),    SSegnalazioniLogic("tsAnalizza"),
            SSegnalazioniLogic("tsTrappole"),   SSegnalazioniLogic("tsCattureChart"), SSegnalazioniLogic("tsConsultaInsetti"), SSegnalazioniLogic("tsMonitoraggi")};
}

QStringList SegnalazioniLogic::yearItems(const QDate& today) {
    // The list is asked for six years back and none ahead, counted from the date passed in, not
    // from the system clock.
    constexpr int kChartYearsBack = 6, kChartYearsAhead = 0;
    return yearList(today, kChartYearsBack, kChartYearsAhead);
}

// The name of the type chosen last, offered as the preselection next time. It is static, so all
// windows share it until the program ends, and it is returned by reference so that cambiaEvento()
// can store into it.
QString& SegnalazioniLogic::oldCambioEvento() {
    static QString s;
    return s;
}

// loadLists() and show() are in SegnalazioniOpening.cpp.

// --- analytic tab -------------------------------------------------------------

void SegnalazioniLogic::loadLookups() {
    // The new data is gathered in a local object and moved into the existing one at the end. The
    // compute callbacks hold the same shared pointer, so the object must be refilled in place;
    // pointing m_lookups at a new one would leave them with the old data. A read that throws
    // leaves the previous lookups untouched.
    Lookups lk;
    {
        QSqlQuery q = readStatement(sql::plotNames());
        while (q.next())
            lk.plotNames.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    {
        QSqlQuery q = readStatement(sql::placeCompanies());
        while (q.next()) {
            const qint64 place = q.value(0).toLongLong();
            // The first row for a place wins and later ones are ignored, so the order of the
            // statement decides which company is shown.
            if (!lk.placeCompany.contains(place))
                lk.placeCompany.insert(place, {q.value(1).toLongLong(), q.value(2).toString()});
        }
    }
    {
        QSqlQuery q = readStatement(sql::placeStocks());
        while (q.next()) {
            // A surface within range is kept as text with two decimals, and one beyond it in its
            // stored form. Both are added to the overall sum used by completeTotals().
            const db::StoredFigure surface = db::figure(db::value(q, 1));
            const qint64 stocks = q.value(2).toLongLong();
            lk.placeStocks.insert(q.value(0).toLongLong(),
                                  {surface.isRead() ? QVariant(surface.value().toString(2)) : QVariant(surface.machine()), stocks});
            lk.allSurface.add(surface);
            lk.allStocks += stocks;
        }
    }
    *m_lookups = std::move(lk);
}

void SegnalazioniLogic::FiltraSegnalazioni() {
    // The lookups come first because completeReport() takes the plot names and the company from
    // them for the rows opened next.
    loadLookups();
    openWith(*m_list, sql::reportList(es));
}

void SegnalazioniLogic::FiltraRiepilogoTotES() { openWith(*m_totals, sql::reportTotals(es)); }

// List and totals are opened on the same filter. The confirmation texts quote the totals, so a
// change to es needs this refresh before they are shown.
void SegnalazioniLogic::refreshAnalytic() {
    FiltraSegnalazioni();
    FiltraRiepilogoTotES();
}

// The filter is replaced as a whole, so place, user, type, plot, company and state go back to
// their defaults. The period becomes 1 January to today: for 15 March 2024 it is 01/01/2024 to
// 15/03/2024.
void SegnalazioniLogic::resetAnalytic(const QDate& today) {
    const QDate from(today.year(), 1, 1);
    es = AnalyticFilter{};
    es.from = from;
    es.to = today;
    refreshAnalytic();
}

// The total as a number to compute with. sumNEventiText() is the form for display and is what the
// confirmation question uses.
Decimal SegnalazioniLogic::sumNEventi() const {
    return db::figureFor(m_totals->aggregate(QStringLiteral("SUM_N_EVENTI")), QStringLiteral("«N. eventi» totale"));
}

QString SegnalazioniLogic::sumNEventiText() const {
    return db::figure(m_totals->aggregate(QStringLiteral("SUM_N_EVENTI"))).shown(0);
}

QSqlRecord SegnalazioniLogic::currentReport() const {
    const int row = m_list->currentRow();
    // Callers get an empty record when there is no valid current row and test it with isEmpty(),
    // so they need no range checks of their own.
    if (row < 0 || row >= m_list->count())
        return {};
    return m_list->record(row);
}

void SegnalazioniLogic::selectReport(qint64 id) {
    // If the report is no longer listed, the first row is selected instead. That happens, for
    // instance, when a report is closed while the filter shows only open ones.
    if (!m_list->locate(QStringLiteral("ID"), id) && m_list->count() > 0)
        m_list->setCurrentRow(0);
}

// Saves the row number, tag and note of the current report. All checks come before the write, so a
// refusal is told, returns false and leaves the database untouched. On success the list is
// reloaded and the same report selected again.
bool SegnalazioniLogic::postReport(const QString& filare, const QVariant& tag, const QVariant& note) {
    const QSqlRecord r = currentReport();
    if (r.isEmpty())
        return false;
    const TakenWhole row = takeWholeNumber(QStringLiteral("Filare"), filare);
    if (!row.ok()) {
        tell(row.refusal);
        return false;
    }
    const QString refused = firstOverlong(
        {{QStringLiteral("TAG"), tag.toString(), ColumnRef{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("TAG")}},
         {QStringLiteral("NOTE"), note.toString(),
          ColumnRef{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("NOTE")}}});
    if (!refused.isEmpty()) {
        tell(refused);
        return false;
    }
    const qint64 id = r.value(QStringLiteral("ID")).toLongLong();
    // An empty row number is stored as null, not as 0, which keeps "no row given" apart from a
    // typed zero.
    events::updateReportDetails(id, row.empty ? QVariant() : QVariant(row.value), tag, note);
    FiltraSegnalazioni();
    selectReport(id);
    return true;
}

// Returns true only after a confirmed and successful deletion. Both tabs are then reloaded because
// the deleted report counted in each. If the database refuses, the message is shown and the lists
// stay as they were.
bool SegnalazioniLogic::deleteReport() {
    const QSqlRecord r = currentReport();
    if (r.isEmpty())
        return false;
    if (!askYesNo(QStringLiteral("Sei SICURO di voler eliminare la Segnalazione selezionata?")))
        return false;
    try {
        events::deleteReport(r.value(QStringLiteral("ID")).toLongLong());
    } catch (const DbError& e) {
        tell(QStringLiteral("Errore ") + e.text());
        return false;
    }
    refreshAnalytic();
    refreshSummary();
    return true;
}

// --- summary tab --------------------------------------------------------------

void SegnalazioniLogic::FiltraSegnalazioniSINT() {
    // completeByPlace() takes surface and stocks from the lookups, so they are refreshed before
    // the rows are opened.
    loadLookups();
    openWith(*m_sint, sql::summaryByPlace(sintFilter));
}

void SegnalazioniLogic::FiltraRiepilogoTotSINT() {
    // One load serves both totals: the query by year opened below uses the same overall surface
    // and stocks.
    loadLookups();
    openWith(*m_sintTot, sql::summaryTotals(sintFilter));
    FiltraRiepilogoTotAnnoSINT();
}

// Does not load the lookups itself. The caller must have done so, or the rows are completed with
// older figures, or none at all.
void SegnalazioniLogic::FiltraRiepilogoTotAnnoSINT() { openWith(*m_sintYear, sql::summaryByYear(sintFilter)); }

void SegnalazioniLogic::refreshSummary() {
    // This comes first and also loads the lookups that the totals callbacks read. When the joint
    // read is not possible, the fallback opens the two totals one after the other.
    FiltraSegnalazioniSINT();
    // The totals by type and by year from one grouped read where the
    // filter allows it.
    if (!openSummariesTogether(true))
        FiltraRiepilogoTotSINT();
}

void SegnalazioniLogic::resetSummary(const QDate& today) {
    // The filter starts again from its defaults, with 1 January to today as the period, and the
    // queries run at once. The window only has to copy the filter to its controls afterwards.
    sintFilter = SummaryFilter{};
    sintFilter.from = QDate(today.year(), 1, 1);
    sintFilter.to = today;
    refreshSummary();
}

// --- actions ------------------------------------------------------------------

void SegnalazioniLogic::afterAction() {
    // The id is taken before the refresh, which reopens the list and can move the current row.
    // With no current report 0 is used, and selectReport() falls back to the first row if it finds
    // no such id.
    const QSqlRecord r = currentReport();
    const qint64 id = r.isEmpty() ? 0 : r.value(QStringLiteral("ID")).toLongLong();
    refreshAnalytic();
    selectReport(id);
    refreshSummary();
}

// The ids are read from the database with the list's filter, not collected from the rows of
// m_list. Bulk actions thus work on what matches at that moment. The flag asks for the ids meant
// for a change of type.
QList<qint64> SegnalazioniLogic::listedIds(bool retypeable) const {
    QList<qint64> ids;
    QSqlQuery q = readStatement(sql::reportIds(es, retypeable));
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// Closes the current report when mode is exactly "CHIUDI"; any other word reopens it.
// ChiudiApriFiltrati() tests for "CHIUDERE" instead, because there the word also goes into the
// question. After an error the refresh is skipped and the label keeps its old text.
void SegnalazioniLogic::ChiudiApriSelezionato(const QString& mode) {
    const QSqlRecord r = currentReport();
    if (r.isEmpty())
        return;
    const qint64 id = r.value(QStringLiteral("ID")).toLongLong();
    try {
        if (mode == QLatin1String("CHIUDI")) {
            const std::optional<QDate> d =
                askClosingDay(QStringLiteral("Digitare la DATA di CHIUSURA della Segnalazione\r\nEs. 01/08/2021\r\n"));
            // Without a valid date the method ends before anything is written; the user has
            // already been told by askClosingDay().
            if (!d)
                return;
            events::closeReport(id, *d);
            lbChiudiApri = QStringLiteral("1 Chiusa.");
        } else {
            events::reopenReport(id);
            lbChiudiApri = QStringLiteral("1 Aperta.");
        }
    } catch (const DbError& e) {
        tell(QStringLiteral("Errore ") + e.text());
        return;
    }
    afterAction();
}

void SegnalazioniLogic::ChiudiApriFiltrati(const QString& mode) {
    // The bulk form of ChiudiApriSelezionato(). The user sees the filter and the counts by type,
    // then gives one closing date for all the reports. An empty list is refused before any
    // question.
    if (m_list->isEmpty()) {
        tell(QStringLiteral("Nessuna Segnalazione Selezionata"));
        return;
    }
    const bool closing = mode == QLatin1String("CHIUDERE");
    if (!askYesNo(QStringLiteral("Sei SICURO di voler ") + mode + QStringLiteral(" TUTTE le lavorazioni Selezionate?\r\n\r\n") +
                  buildRichiestaFiltroModificaEventiES())) {
        lbChiudiApri = QStringLiteral("...");
        return;
    }
    std::optional<QDate> d;
    // Only closing needs a date. The lambda below dereferences d in the closing branch alone, so
    // it may stay empty when reopening.
    if (closing) {
        d = askClosingDay(QStringLiteral("Digitare la DATA di CHIUSURA delle Segnalazioni\r\nEs. 01/08/2021\r\n"));
        if (!d)
            return;
    }
    int n = 0;
    try {
        // The ids are read inside the same unit as the change, so the selection and the update
        // belong together. Reading them earlier would let the set differ from what matches the
        // filter when the change runs.
        runInUnit([&] {
            const QList<qint64> ids = listedIds(false);
            n = closing ? events::closeReports(ids, *d) : events::reopenReports(ids);
        });
    } catch (const DbError& e) {
        lbChiudiApri = QStringLiteral("...");
        tell(QStringLiteral("Errore ") + e.text());
        return;
    }
    // The label shows the number returned by the events function, not the number of rows in the
    // list.
    lbChiudiApri = QString::number(n) + (closing ? QStringLiteral(" Chiuse.") : QStringLiteral(" Aperte."));
    afterAction();
}

// Describes the filter and the reports affected, for confirmation texts. The filter lines come
// from es, but the counts come from m_totals as last opened. After a change to es,
// refreshAnalytic() must run first or the two parts disagree.
QString SegnalazioniLogic::buildRichiestaFiltroModificaEventiES() const {
    auto line = [](const QString& label, const QString& value) {
        return QStringLiteral("\t") + label + QStringLiteral("\t") + value + QStringLiteral("\r\n");
    };
    QString s;
    if (es.byDate)
        s += line(QStringLiteral("Da Data: "), day(es.from)) + line(QStringLiteral("a  Data: "), day(es.to));
    else
        s += line(QStringLiteral("Data:    "), QStringLiteral("TUTTE LE DATE"));
    s += line(QStringLiteral("Luogo: "), es.place ? es.placeText : QStringLiteral("TUTTI I LUOGHI"));
    s += line(QStringLiteral("Utente: "), es.user ? es.userText : QStringLiteral("TUTTI GLI UTENTI"));
    s += line(QStringLiteral("Evento: "), es.type ? es.typeText : QStringLiteral("TUTTI GLI EVENTI"));
    s += stateLine(es.state);
    s += QStringLiteral("\r\nRiepilogo Eventi conivolti:\r\n\r\n");
    // Type names are cut to 15 characters to keep the lines short, each with its count in
    // brackets.
    for (int i = 0; i < m_totals->count(); ++i)
        s += QStringLiteral("\t") + m_totals->value(i, QStringLiteral("EVENTO_DESC")).toString().left(15) +
             QStringLiteral("  (") + countText(m_totals->value(i, QStringLiteral("N_EVENTI"))) + QStringLiteral(")\r\n");
    return s + QStringLiteral("\r\n");
}

// Gives a new type to the current report or, with mode "FILTRO", to all the reports the filter
// matches. The steps are: settle the current row and the filter, explain, let the user choose,
// confirm, write, refresh. Nothing is written to the reports before the final confirmation.
void SegnalazioniLogic::cambiaEvento(const QString& mode, QWidget* owner) {
    if (m_list->isEmpty()) {
        tell(QStringLiteral("Nessun Record Presente."));
        return;
    }
    const bool filtered = mode == QLatin1String("FILTRO");
    QSqlRecord cur = currentReport();
    // The list has rows but none is current, so the first is taken. The code below needs a record
    // for the old type and the explanation.
    if (cur.isEmpty()) {
        m_list->setCurrentRow(0);
        cur = currentReport();
    }
    const qint64 remembered = cur.value(QStringLiteral("ID")).toLongLong();
    // A bulk change works on one old type. If the filter has none, the type of the current report
    // is adopted and the data refreshed, so that the counts shown and the ids changed cover that
    // type alone. It also guarantees that *es.type below holds a value.
    if (filtered && !es.type) {
        es.type = cur.value(QStringLiteral("TIPO_EVENTO")).toLongLong();
        es.typeText = cur.value(QStringLiteral("EVENTO_DESC")).toString();
        refreshAnalytic();
        selectReport(remembered);
        cur = currentReport();
    }
    const qint64 currentType = cur.value(QStringLiteral("TIPO_EVENTO")).toLongLong();
    const QString oldName = cur.value(QStringLiteral("EVENTO_DESC")).toString();

    QString explanation;
    if (!filtered) {
        auto line = [](const QString& label, const QString& value) {
            return QStringLiteral("\t") + label + QStringLiteral("\t") + value + QStringLiteral("\r\n");
        };
        explanation = QStringLiteral("Per Assegnare un nuovo Tipo di Evento al\r\n\tEVENTO SELEZIONATO\r\n\r\n") +
                      line(QStringLiteral("Utente"), cur.value(QStringLiteral("UTENTE_NOME")).toString()) +
                      line(QStringLiteral("Luogo "), cur.value(QStringLiteral("NOME_LUOGO")).toString()) +
                      line(QStringLiteral("Tipo  "), oldName) +
                      line(QStringLiteral("Data  "),
                           cur.value(QStringLiteral("DATA_EVENTO")).toDate().toString(QStringLiteral("dd/MM/yyyy"))) +
                      QStringLiteral("\tOra   \t") + cur.value(QStringLiteral("ORA_EVENTO")).toString() +
                      QStringLiteral("\r\n\r\n");
    } else {
        explanation = QStringLiteral("Per Assegnare un nuovo Tipo di Evento agli\r\n\tEVENTI FILTRATI\r\n\r\n") +
                      buildRichiestaFiltroModificaEventiES();
    }
    explanation += QStringLiteral("Seleziona un Tipo Evento Disponibile.");

    // If there is no other type to offer, the method stops here, before opening a dialog with
    // nothing to choose.
    const QList<PickItem> offered = choicesOf(sql::retypeChoices(currentType));
    if (offered.isEmpty()) {
        tell(QStringLiteral("Nessuna Lavorazione Caricata"));
        return;
    }
    const RetypeChooser& chooser = chooserSlot();
    const QString result = chooser ? chooser(owner, explanation, offered, oldCambioEvento())
                                   : chooseWithDialog(owner, explanation, offered, oldCambioEvento());
    // The text is split at the first semicolon only: "12;Foglie;secche" gives id 12 and the name
    // "Foglie;secche".
    const qint64 newId = result.section(QLatin1Char(';'), 0, 0).toLongLong();
    const QString newName = result.section(QLatin1Char(';'), 1);
    // The id must be one of those offered. This also refuses text without a number, which
    // toLongLong() reads as 0, unless 0 was itself on offer.
    const bool known = std::any_of(offered.cbegin(), offered.cend(), [&](const PickItem& c) { return c.id == newId; });
    if (result.isEmpty() || !known) {
        tell(SSegnalazioniLogic("Non è stata effettuata nessuna selezione."));
        return;
    }
    // The choice is remembered before the final question, so it is preselected next time even if
    // the user answers no.
    oldCambioEvento() = newName;
    const qint64 previous = filtered ? *es.type : currentType;
    const QString number = sumNEventiText();
    const QString question =
        QStringLiteral("Sei sicuro di voler Applicare LE MODIFICHE                  \r\n\r\n\tVecchia Segnalazione : ") +
        oldName + QStringLiteral("\r\n\tNuova   Segnalazione : ") + newName + QStringLiteral("\r\n\r\n") +
        (filtered ? QStringLiteral("alle SEGNALAZIONI CHE HAI FILTRATO (") + number + QStringLiteral(" modifiche) ?")
                  : QStringLiteral("alla Segnalazione Selezionata (1 modifica) ?"));
    if (!askYesNo(question))
        return;
    // The marker records old and new type: changing type 3 to 8 gives "MEV;3;8".
    const QString marker = QStringLiteral("MEV;%1;%2").arg(previous).arg(newId);
    try {
        if (!filtered) {
            events::retypeReport(remembered, int(newId), marker);
            lbChiudiApri = QStringLiteral("1 Modificata.");
        } else {
            int n = 0;
            // listedIds() must run while es.type still holds the old type. Setting the new one
            // first would select the reports that already have it.
            runInUnit([&] { n = events::retypeReports(listedIds(true), int(newId), marker); });
            lbChiudiApri = QString::number(n) + QStringLiteral(" Modificate.");
            Prompter::instance().message(lbChiudiApri);
            // The filter follows the reports to their new type. If it stayed on the old one, the
            // refresh below would drop the reports just changed from the list.
            es.type = newId;
            es.typeText = newName;
        }
    } catch (const DbError& e) {
        tell(QStringLiteral("Errore ") + e.text());
        return;
    }
    refreshAnalytic();
    selectReport(remembered);
    refreshSummary();
}

// Opens the event form for the current report when mode is "MODIFICA", otherwise for a new one.
// Editing needs a current report. The list is reloaded afterwards, as the form may have changed
// it.
void SegnalazioniLogic::openFormEventi(const QString& mode, QWidget* owner) {
    const bool edit = mode == QLatin1String("MODIFICA");
    QSqlRecord cur = currentReport();
    if (edit && cur.isEmpty())
        return;
    // A value in DATA_LAVORAZIONE marks the report as closed. It is reopened after a yes; after a
    // no the form is not opened.
    if (!cur.isEmpty() && hasValueSegnalazioniLogic(cur.value(QStringLiteral("DATA_LAVORAZIONE")))) {
        if (!askYesNo(QStringLiteral("Evento ANNULLATO. Vuoi Riattivarlo?")))
            return;
        ChiudiApriSelezionato(QStringLiteral("APRI"));
    }
    // The id comes from the copy made before the reopening, which refreshes the list. With a
    // filter on closed reports the reopened one is no longer listed, and the current row would be
    // another report.
    const qint64 id = cur.isEmpty() ? 0 : cur.value(QStringLiteral("ID")).toLongLong();
    OpenRequest req;
    req.owner = owner;
    req.record = edit ? id : 0;
    req.mode = edit ? OpenMode::Edit : OpenMode::Insert;
    req.args = {{QStringLiteral("modalita"), QStringLiteral("SEGNALAZIONI")},
                {QStringLiteral("fromFORM"), QStringLiteral("SEGNALAZIONI")},
                {QStringLiteral("title"), mode + QStringLiteral(" Singolo Evento da ANAGRAFICHE")}};
    AreaRegistry::current().open(QString::fromLatin1(openers::kEventi), req);
    FiltraSegnalazioni();
    selectReport(id);
}

// --- map ----------------------------------------------------------------------

void SegnalazioniLogic::refreshMapCounts() { openWith(*m_mapCounts, sql::mapCounts(ls)); }

// Tells which picture belongs to the chosen place. Without a map path it is the place's own png;
// with one it is the FILARI picture, with the extension taken from the path, so "plan.jpg" gives
// "jpg". A place that is not chosen or not in the list gives nullopt.
std::optional<SegnalazioniLogic::Picture> SegnalazioniLogic::placePicture() const {
    if (!ls.place)
        return std::nullopt;
    for (const PlaceChoice& p : places)
        if (p.id == *ls.place) {
            const QString path = p.mappaPath.toString().trimmed();
            if (path.isEmpty())
                return Picture{QStringLiteral("LUOGO"), p.id, QStringLiteral("png")};
            return Picture{QStringLiteral("FILARI"), p.id, QFileInfo(path).suffix()};
        }
    return std::nullopt;
}

// Prepares the map address in ed and returns true. It relies on the counts opened by
// refreshMapCounts(), which must have run after the last change to ls; with no counts the user is
// told why and ed keeps its old value.
bool SegnalazioniLogic::VisualizzaMappa() {
    if (!ls.place)
        return false;
    if (m_mapCounts->isEmpty()) {
        // The fixed message, and which filter left the reports out.
        tell(emptyMapMessage(*ls.place, ls.type, ls.state));
        return false;
    }
    const QUrl url = mapUrl(*ls.place, ls.type, ls.state);
    ed = url.toString();
    return true;
}

// The type is cleared and the state goes back to open, but the place stays chosen, so the same map
// is counted again.
void SegnalazioniLogic::resetMap() {
    ls.type.reset();
    ls.state = ReportState::Open;
    refreshMapCounts();
}

// --- prints -------------------------------------------------------------------

PrintFilter SegnalazioniLogic::printFilter(bool fromSummaryTab) const {
    // Brings the filter of either tab into the one form the print statements take. The type
    // travels as text, and is passed only when a type is chosen, because the stored text alone
    // does not prove a choice.
    PrintFilter f;
    if (fromSummaryTab) {
        f.byDate = sintFilter.byDate;
        f.from = sintFilter.from;
        f.to = sintFilter.to;
        f.place = sintFilter.place;
        f.typeName = sintFilter.type ? sintFilter.typeText : QString();
        f.state = sintFilter.state;
    } else {
        f.byDate = es.byDate;
        f.from = es.from;
        f.to = es.to;
        f.place = es.place;
        f.plot = es.plot;
        f.typeName = es.type ? es.typeText : QString();
        f.state = es.state;
    }
    // The company is taken from the analytic filter for both tabs, while the plot is carried over
    // from the analytic tab alone.
    f.company = es.company;
    return f;
}

// Reads the rows to print into memory. The summary and variety prints use them as read; the other
// modes get a MAP_LINK column built from the LUOGO field, which their statements must therefore
// return.
std::shared_ptr<MemoryRows> SegnalazioniLogic::printRows(PrintMode mode, const PrintFilter& f) const {
    QSqlQuery q = readStatement(sql::printRows(mode, f));
    std::shared_ptr<MemoryRows> rows = MemoryRows::fromQuery(q);
    if (mode == PrintMode::Sintetico || mode == PrintMode::Varieta)
        return rows;
    auto out = std::make_shared<MemoryRows>(rows->fieldNames() + QStringList{QStringLiteral("MAP_LINK")});
    for (int i = 0; i < rows->rowCount(); ++i) {
        QVariantList values;
        // Values are added in the order of fieldNames() with the link last, matching the column
        // list given to out. A different order would put values under the wrong names.
        for (const QString& field : rows->fieldNames())
            values << rows->value(i, field);
        values << printMapLink(accountUtente(), rows->value(i, QStringLiteral("LUOGO")).toLongLong());
        out->addRow(values);
    }
    return out;
}

// Reads the rows and loads them, the parameters and the template into the shared report, without
// printing. It returns false, with a message, on a database error or when there are no rows; the
// report is then left as it was.
bool SegnalazioniLogic::preparePrint(PrintMode mode, bool fromSummaryTab) {
    std::shared_ptr<MemoryRows> rows;
    try {
        rows = printRows(mode, printFilter(fromSummaryTab));
    } catch (const DbError& e) {
        tell(QStringLiteral("Errore ") + e.text());
        return false;
    }
    if (rows->rowCount() == 0) {
        tell(QStringLiteral("Nessun Evento nel Periodo"));
        return false;
    }
    reports::ReportModule& m = reports::MDBReport();
    m.query(QStringLiteral("SQLStampaES")).setRows(rows);
    reports::Report& rep = m.report(QStringLiteral("ppStampaES"));
    // The letterhead replaces the whole parameter set, so it has to be assigned before PERIODO is
    // added or the period would be lost.
    rep.parameters = reports::letterhead();
    const PrintFilter f = printFilter(fromSummaryTab);
    rep.parameters.insert(QStringLiteral("PERIODO"),
                          f.byDate ? QStringLiteral("Dal ") + f.from.toString(QStringLiteral("dd/MM/yyyy")) +
                                         QStringLiteral(" al ") + f.to.toString(QStringLiteral("dd/MM/yyyy"))
                                   : QStringLiteral("Tutte le date"));
    rep.loadFromFile(printTemplate(mode));
    return true;
}

// Prepares and prints in one call. The report is looked up again by the same name that
// preparePrint() filled, so the two names must stay equal.
bool SegnalazioniLogic::Stampa(PrintMode mode, bool fromSummaryTab, QWidget* owner) {
    if (!preparePrint(mode, fromSummaryTab))
        return false;
    return reports::MDBReport().report(QStringLiteral("ppStampaES")).print(owner);
}

// --- chart --------------------------------------------------------------------

void SegnalazioniLogic::setChartMonth(int month, int year) {
    // A month outside 1 to 12 makes an invalid date, and the chart period then stays as it was.
    const QDate from(year, month, 1);
    if (!from.isValid())
        return;
    chart.from = from;
    // The last day is the first of the next month less one day, which handles months of any
    // length: 1 February 2024 gives 1 March and then 29 February.
    chart.to = from.addMonths(1).addDays(-1);
}

// Rebuilds bars, subtitle and status from the chart filter. The return value and chartVisible both
// tell whether there is any bar to draw. The bars are cleared first, so a period without data
// leaves none from the previous one.
bool SegnalazioniLogic::attivaChart(const QDate& today) {
    chartBars.clear();
    QSqlQuery q = readStatement(sql::chartRows(chart));
    int prog = 0;
    while (q.next()) {
        const int year = q.value(1).toInt();
        // Bars are numbered from 1 in the order of the rows. The label joins the first column with
        // a two-digit year, padded so that 2005 becomes "05" and not "5".
        chartBars << ChartBar{++prog,
                              q.value(0).toString().trimmed() + QLatin1Char(' ') +
                                  QString::number(year % 100).rightJustified(2, QLatin1Char('0')),
                              year, db::figureFor(q, 2)};
    }
    QString sub = chart.from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" <---> ") +
                  chart.to.toString(QStringLiteral("dd/MM/yyyy"));
    sub += chart.type ? QStringLiteral("     -        ") + chart.typeText.toUpper()
                      : QStringLiteral("     -    TUTTI GLI EVENTI");
    if (chart.place)
        sub += QStringLiteral("     ") + chart.placeText.toUpper();
    switch (chart.state) {
    case ReportState::Closed: sub += QStringLiteral("     -    EVENTI RISOLTI"); break;
    case ReportState::Open: sub += QStringLiteral("     -    EVENTI NON RISOLTI"); break;
    case ReportState::All: sub += QStringLiteral("     -    RISOLTI E NON RISOLTI"); break;
    }
    // The surface depends on the date passed in and on the chosen place, not on the chart's period
    // or type.
    const Statement surf = sql::cultivatedSurface(today, chart.place);
    // A surface past what the program computes with shows whole.
    const db::StoredFigure area = db::figure(MDBData().scalar(DbRole::Main, surf.sql, surf.binds));
    // A surface of less than one whole square metre is not mentioned. One too large to compute
    // with is judged by its sign alone. The text is cut at the decimal comma, so only the whole
    // part appears.
    if (area.isRead() ? area.value().toInteger() > 0 : area.sign() > 0)
        sub += QStringLiteral("     - MQ. ") + area.shown(2).section(QLatin1Char(','), 0, 0);
    chartSubtitle = sub;
    chartVisible = !chartBars.isEmpty();
    if (!chartVisible) {
        tell(QStringLiteral("Nessun record Trovato."));
        lbStatus = QStringLiteral("Nessun record Trovato.");
        return false;
    }
    lbStatus = QStringLiteral("...");
    return true;
}

// Clears place and type together with their texts, sets open reports from 1 January to today and
// draws the chart at once. As attivaChart() does the drawing, an empty result is told to the user
// here too.
void SegnalazioniLogic::resetChart(const QDate& today) {
    chart.place.reset();
    chart.type.reset();
    chart.placeText.clear();
    chart.typeText.clear();
    chart.state = ReportState::Open;
    chart.from = QDate(today.year(), 1, 1);
    chart.to = today;
    attivaChart(today);
}

// --- types --------------------------------------------------------------------

} // namespace orv::monitoring
