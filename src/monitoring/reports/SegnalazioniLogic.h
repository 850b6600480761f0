#pragma once
// The field-report browser (tile "Segnalazioni da APP"): what the window
// reads, counts, decides and writes, without a screen. TfrmSegnalazioniAPP
// wires its controls to this.
#include "monitoring/reports/ReportQueries.h"

#include "base/Decimal.h"
#include "data/StoredFigure.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QList>
#include <QRect>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;
class QWidget;

namespace orv {
class NamedQuery;
}
namespace orv::reports {
class MemoryRows;
}

namespace orv::monitoring {

inline constexpr int kReportsTile = 107;

// The tabs in their order.
enum class ReportsTab {
    TipoEvento,
    LocalizzaSA,
    Sintetico,
    ElencoSA,
    Analizza,
    Trappole,
    CattureChart,
    ConsultaInsetti,
    Monitoraggi,
};
inline constexpr int kReportsTabs = 9;

// Grid names (their colour rules are the area's).
inline constexpr const char* kListGrid = "dbgSegnala";
inline constexpr const char* kTotalsGrid = "dbgRiepilogoTotES";
inline constexpr const char* kSintGrid = "dbgSint";
inline constexpr const char* kSintTotGrid = "dbgRiepilogoTotSINT";
inline constexpr const char* kSintYearGrid = "dbgRiepilogoTotAnnoSINT";
inline constexpr const char* kMapGrid = "dbgLS";
inline constexpr const char* kTypesGrid = "dbgTipoEvento";

// One item of a pick list.
struct PickItem {
    qint64 id = 0;
    QString text;
};

// The rows of one of the browser's statements, read by the data layer; the
// pick items of a statement whose columns are an id and its name.
QSqlQuery readStatement(const Statement& st);
QList<PickItem> choicesOf(const Statement& st);

struct PlaceChoice {
    qint64 id = 0;
    QString nome, nomeBreve;
    QVariant mappaPath;
};

// The marker colours offered for a type, in the order of their images.
QStringList markerColors();

// The day a user typed ("dd/mm/yyyy"); nullopt when it is not a date.
std::optional<QDate> parseDay(const QString& text);

// The address of the map page of a place's reports, after the host:
// "/account/1234/maps/luoghi/57?events=true&event_type=1005&event_status=open".
QString mapPath(int account, qint64 place, const std::optional<qint64>& type, ReportState state);
// The whole address on the web-service host of the session; invalid when
// there is no host.
QUrl mapUrl(qint64 place, const std::optional<qint64>& type, ReportState state);
// MAP_LINK of the prints: the update service's host, open reports.
QString printMapLink(int account, qint64 place);

// The template of a print mode and its menu caption.
QString printTemplate(PrintMode mode);
QString printCaption(PrintMode mode);
QList<PrintMode> printModes();

// The zoom picture (traps tab) after one wheel step: pointer is in the
// picture's coordinates (outside the window's client area: its centre).
// Forward enlarges by 1.1 while the pointer is over the picture, back shrinks
// by 0.9 while both sides are above 20 pixels; the point under the pointer
// stays where it is. Unchanged bounds when the step does nothing.
QRect zoomedBounds(const QRect& bounds, QPoint pointer, bool forward, const QSize& client);
// Its bounds after a resize of the window (and what a double click restores).
inline QRect zoomHome(const QSize& window) { return QRect(0, 0, window.width() - 215, window.height() - 33); }

// The retype chooser: the explanation and the types offered (the item of
// preselect first chosen); answers "id;name", empty when nothing was chosen.
using RetypeChooser = std::function<QString(QWidget* owner, const QString& explanation, const QList<PickItem>& types,
                                            const QString& preselect)>;
void setRetypeChooser(RetypeChooser chooser);

// A chart bar: its position (numbered by the program), label and count.
struct ChartBar {
    int prog = 0;
    QString name;
    int year = 0;
    Decimal count;
};
inline constexpr int kBarsPerPage = 15;

class SegnalazioniLogic {
public:
    SegnalazioniLogic();
    ~SegnalazioniLogic();
    SegnalazioniLogic(const SegnalazioniLogic&) = delete;
    SegnalazioniLogic& operator=(const SegnalazioniLogic&) = delete;

    static QStringList tabCaptions();
    static QStringList tabNames();
    static ReportsTab openingTab() { return ReportsTab::LocalizzaSA; }
    // The year items of the year combos: the current year and six back.
    static QStringList yearItems(const QDate& today);

    // The name of the type chosen in the last retype (cleared at each show).
    static QString& oldCambioEvento();

    // The lists of the window.
    NamedQuery& list() { return *m_list; }              // SQLSegnalazioni
    NamedQuery& totals() { return *m_totals; }          // SQLRiepilogoTotES
    NamedQuery& sint() { return *m_sint; }              // SQLSegnalaSint
    NamedQuery& sintTot() { return *m_sintTot; }        // SQLRiepilogoTotSINT
    NamedQuery& sintYear() { return *m_sintYear; }      // SQLRiepilogoTotAnnoSINT
    NamedQuery& mapCounts() { return *m_mapCounts; }    // SQLSegnalaSintP
    NamedQuery& types() { return *m_types; }            // SQLTipoEvento
    QList<PlaceChoice> places;          // places with events (all when none has)
    QList<PickItem> users, companies, plots, typesWithCaptures, followUps;
    // The places that have events (id, short name), by short name: the
    // traps tab's choices.
    QList<QPair<qint64, QString>> trapPlaces;

    AnalyticFilter es;
    SummaryFilter sintFilter;
    MapFilter ls;
    ChartFilter chart;
    QString lbChiudiApri = QStringLiteral("...");
    QString ed;                         // the last map address
    QString lbStatus = QStringLiteral("...");

    // The data part of the window's showing: lists, dates, totals, the list.
    void show(const QDate& today);
    void loadLists();

    // Analytic tab.
    void FiltraSegnalazioni();
    void FiltraRiepilogoTotES();
    void refreshAnalytic();               // list and totals
    void resetAnalytic(const QDate& today);
    // SUM_N_EVENTI of the totals.
    Decimal sumNEventi() const;
    // The same as the question shows it, whole.
    QString sumNEventiText() const;
    QSqlRecord currentReport() const;     // empty when the list has none
    void selectReport(qint64 id);
    // The navigator: the edited row's vine row, tag and note; delete.
    // Writes the current report's row (as typed in "Filare"), tag and note;
    // a row that is no whole number, or a tag or note longer than its
    // column, is refused naming its field and nothing is written: false.
    bool postReport(const QString& filare, const QVariant& tag, const QVariant& note);
    bool deleteReport();

    // Summary tab (per place, then total, then per year).
    void FiltraSegnalazioniSINT();
    void FiltraRiepilogoTotSINT();
    void FiltraRiepilogoTotAnnoSINT();
    void refreshSummary();
    void resetSummary(const QDate& today);

    // Actions of the utility menu.
    void ChiudiApriSelezionato(const QString& mode);
    void ChiudiApriFiltrati(const QString& mode);
    QString buildRichiestaFiltroModificaEventiES() const;
    void cambiaEvento(const QString& mode, QWidget* owner = nullptr);
    void openFormEventi(const QString& mode, QWidget* owner = nullptr);

    // Map tab.
    void refreshMapCounts();
    // The place picture: table name, record and extension (nullopt: none).
    struct Picture {
        QString table;
        qint64 record = 0;
        QString extension;
    };
    std::optional<Picture> placePicture() const;
    // The map page's address into `ed`; false when there is nothing to show
    // (no place, or no report with a position: told). The window opens it.
    bool VisualizzaMappa();
    void resetMap();

    // Prints: the rows of a mode; Stampa prints them or says there are none.
    PrintFilter printFilter(bool fromSummaryTab) const;
    std::shared_ptr<reports::MemoryRows> printRows(PrintMode mode, const PrintFilter& f) const;
    // Prepares the shared report (rows, layout, letterhead); false when
    // there is nothing to print (told).
    bool preparePrint(PrintMode mode, bool fromSummaryTab);
    bool Stampa(PrintMode mode, bool fromSummaryTab, QWidget* owner = nullptr);

    // Chart tab.
    QList<ChartBar> chartBars;
    QString chartSubtitle;
    bool chartVisible = false;
    static QString chartTitle() { return QStringLiteral("DISTRIBUZIONE EVENTI"); }
    void setChartMonth(int month, int year);
    bool attivaChart(const QDate& today);
    void resetChart(const QDate& today);

    // Types tab (on the current row of types()).
    bool checkModificabile() const;
    void insertType();
    // Leaving the name: checks and posts; false when refused (told).
    bool leaveName(const QString& name, const QString& shortName);
    // The refusal of a name or short name longer than its column, naming
    // "Descrizione Evento" or "Nome Breve"; empty when both fit. leaveName
    // refuses them without touching the type, so the text can be mended.
    static QString typeNamesRefusal(const QString& name, const QString& shortName);
    void assegnaColore(const QString& colorName);
    void setFollowUp(const std::optional<qint64>& type);
    void clearFollowUp();
    void spinDelay(bool up);
    bool deleteType();
    void reloadTypes();

    // What the lists add to their rows (plot names, the place's company,
    // surfaces and stocks), read again before each list is.
    struct Lookups {
        QHash<qint64, QString> plotNames;
        QHash<qint64, QPair<qint64, QString>> placeCompany;
        // Surface (as stored, whole: one past what the program computes
        // with is only shown) and stocks.
        QHash<qint64, QPair<QVariant, qint64>> placeStocks;
        db::FigureTotal allSurface;
        qint64 allStocks = 0;
    };
    void loadLookups();

    // The list's totals, the summary's totals by type and by type and year,
    // and the map tab's counts, from one grouped read of the reports by type
    // and year, when the three tabs' filters let one read give them all (no
    // dates, places, types, users, tags or companies chosen, one state);
    // false, and nothing opened, when they do not. summaryOnly: the
    // summary's totals by type and by type and year alone, when the summary
    // tab's filter lets them come from that read (its tab chosen or
    // refreshed).
    bool openSummariesTogether(bool summaryOnly = false);
    static bool summariesTogether(const AnalyticFilter& es, const SummaryFilter& sint, const MapFilter& ls);

private:
    void afterAction();
    QList<qint64> listedIds(bool retypeable) const;
    std::shared_ptr<Lookups> m_lookups;
    // Name and colour of the account's report types (captures included).
    QHash<qint64, QPair<QVariant, QVariant>> m_typeLooks;
    std::unique_ptr<NamedQuery> m_list, m_totals, m_sint, m_sintTot, m_sintYear, m_mapCounts, m_types;
};

} // namespace orv::monitoring
