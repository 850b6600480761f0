#pragma once
// The cost statistics of the accounting window's "Statistiche" tab: what the
// farming of the checked companies cost over a period, per cost item (the
// synthetic view) or per place and year (the per-place view), in euros or in
// hours. The tab (StatisticheTab) is a thin widget over CostStatsLogic.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class QWidget;

namespace orv::land {
class SqlText;
}

namespace orv::contractors {

// ---- Cost types --------------------------------------------------------------------

// The items of the cost-type list, in their order; the code is the text
// before "-".
QStringList costTypeItems();
inline constexpr int kCostOperatori = 100;
inline constexpr int kCostTerzisti = 101;
inline constexpr int kCostFitofarmaci = 102;
inline constexpr int kCostFertilizzanti = 103;
inline constexpr int kCostBenzine = 104;
inline constexpr int kCostMateriale = 105;
inline constexpr int kCostManutenzioni = 106;
inline constexpr int kCostAffitti = 107;
// The supplier-invoice items of a general-cost type (104 to 106).
QList<int> costItemsOf(int costType);

// The items of the cost-type list after a change of mode: in hours mode only
// 100 and 101 can be checked (and are); otherwise every item is enabled and
// checked.
struct ItemState {
    bool enabled = true;
    bool checked = true;
};
QList<ItemState> costTypesForMode(bool hoursMode);
// The work types are offered exactly when 100 or 101 is checked.
inline bool workTypesOffered(const QSet<int>& checkedCostTypes) {
    return checkedCostTypes.contains(kCostOperatori) || checkedCostTypes.contains(kCostTerzisti);
}

// ---- Period and years --------------------------------------------------------------

struct Period {
    QDate from, to;
};
// A month (1..12) of the year; no month (0): the farm year from 1 November
// of year-1 to 31 October of year, or the calendar year.
Period statsPeriod(int year, int month, bool farmYear);
// The (farm) year a day counts in: November and December count in the next
// year when farmYear.
int statsYear(const QDate& day, bool farmYear);
// Yearly rent prorated over the period: rent / 365 times the days from the
// start date to the end date.
Decimal proratedRent(const Decimal& yearly, const Period& p);

// ---- Selection ---------------------------------------------------------------------

// One refresh's selection, as the tab's lists and toggles give it.
struct CostSelection {
    QList<qint64> companies, crops, farms, workTypes;
    QSet<int> costTypes;
    Period period;
    int year = 0;                  // the year spin (production figures)
    bool farmYear = false;         // " Agricolo"
    bool hoursMode = false;        // "Ora"
    bool valueByWorkType = false;  // "Tipo Lavo"
    bool onlyDisadvantaged = false;
    bool has(int costType) const { return costTypes.contains(costType); }
    bool anyGeneralDocs() const { return has(kCostBenzine) || has(kCostMateriale) || has(kCostManutenzioni); }
};

// The lines of the missing-selection message ("- Quali Aziende" ...), empty
// when the selection can be shown. workTypesShown: the work-type group is
// visible.
QStringList missingLines(const CostSelection& s, bool workTypesShown);
QString missingMessage(const QStringList& lines);

// ---- Results -----------------------------------------------------------------------

struct CostRow {
    qint64 tipoLavo = 0;
    QString nomeLavo, titolo, titoloUm;
    Decimal costo;
    QString fonte;
};

struct PlaceRow {
    int prog = 0;
    qint64 luogo = 0;
    QString nomeLuogo, annoRif, titolo, titoloUm;
    Decimal superficie, operatori, terzisti, trattamenti, diversi;
    Decimal totale() const { return operatori + terzisti + trattamenti + diversi; }
    // A value per hectare of the place's surface (0 without surface).
    Decimal perHa(const Decimal& v) const;
};

// The working values of one refresh.
struct Working {
    Decimal area;            // A, m² of the checked farms and crops
    Decimal companySurface;  // C, m² of the checked companies
    QList<qint64> places;    // places of the checked farms
    QString titolo, titoloUm;
    // S = A / C, exact; 0 when C is 0.
    Decimal scaled(const Decimal& v) const;
};

struct Production {
    Decimal delivered, allowed;   // quintals
};

// Title and unit of a refresh.
QString statsTitle(const Period& p, bool hoursMode);
// The subtitle of the chart (synthetic: perPlace false).
QString statsSubtitle(const Decimal& area, const Decimal& total, bool hoursMode, const Production& q,
                      bool perPlace);

// ---- Statements (CostStatsQueries.cpp) ---------------------------------------------

namespace stats_sql {
void companies(land::SqlText& s);
void crops(land::SqlText& s, const QList<qint64>& companies, const QDate& to);
void farms(land::SqlText& s, const QList<qint64>& companies, const QList<qint64>& crops, const QDate& to,
           bool onlyDisadvantaged);
void area(land::SqlText& s, const QList<qint64>& farms, const QList<qint64>& crops, const QDate& to);
void companySurface(land::SqlText& s, const QList<qint64>& companies, const QDate& to);
void places(land::SqlText& s, const QList<qint64>& farms);
void workTypes(land::SqlText& s, const QList<qint64>& companies, const QList<qint64>& places, const Period& p);
// The work rows of the synthetic view, one per work type, year and place
// list as the rows hold it (TIPOLAVO, NOME: the work type's name, RATE: its
// hourly cost, ANNO, the list as its two columns LISTA and LISTA$L (joined
// by db::listText), MINUTI, COSTO, FONTE): read in the grouped scans alone,
// the places matched and the bars summed in memory.
void syntheticByPlace(land::SqlText& s, const CostSelection& sel);
// The treatment rows of the synthetic view in one scan, one per year and
// place list (ANNO, the list's two columns): the count and cost of the rows
// with a product, then of those with a fertiliser.
void syntheticTreatments(land::SqlText& s, const CostSelection& sel);
// The general-cost rows of the synthetic view, with their unscaled sums
// (FONTE "DOCUMENTI": the invoices, "APPEZZAMENTI": the yearly rents).
void syntheticGeneral(land::SqlText& s, const CostSelection& sel, const Working& w);
// The invoice total of the checked general-cost items (unscaled).
void documentsTotal(land::SqlText& s, const CostSelection& sel);
// The yearly rents of the rented plots of the selection.
void rentsTotal(land::SqlText& s, const CostSelection& sel, const QList<qint64>& places);
// The per-place parts, one row per place list as the rows hold it and year
// (the list's two columns LISTA and LISTA$L, ANNO_RIF, the four parts): the
// places are matched in memory.
void perPlaceByPlace(land::SqlText& s, const CostSelection& sel);
// The places of the selection that have surface: id, short name, surface.
void placesOfSelection(land::SqlText& s, const CostSelection& sel, const QList<qint64>& places);
// The yearly rents of the selection's rented plots, per place.
void rentsByPlace(land::SqlText& s, const CostSelection& sel, const QList<qint64>& places);
void production(land::SqlText& s, const CostSelection& sel);
// The supplier invoice lines behind a general-cost bar.
void detail(land::SqlText& s, const QList<int>& items, const CostSelection& sel);
} // namespace stats_sql

// ---- The logic of the tab ------------------------------------------------------------

struct DetailLine {
    enum class Kind { Heading, Item, Document, Supplier, Total, Blank, Notice };
    Kind kind;
    QString text;
};

class CostStatsLogic {
public:
    // Reads the working values of the selection (area, company surface,
    // places, title).
    Working working(const CostSelection& sel) const;

    // The refill queries of the lists: id and text.
    QList<QPair<qint64, QString>> companies() const;
    QList<QPair<qint64, QString>> cropsOf(const QList<qint64>& companies, const QDate& to) const;
    QList<QPair<qint64, QString>> farmsOf(const QList<qint64>& companies, const QList<qint64>& crops,
                                          const QDate& to, bool onlyDisadvantaged) const;
    Decimal areaOf(const QList<qint64>& farms, const QList<qint64>& crops, const QDate& to) const;
    QList<QPair<qint64, QString>> workTypesOf(const QList<qint64>& companies, const QList<qint64>& farms,
                                              const Period& p) const;

    // The synthetic view: rows sorted by name, general costs scaled.
    QList<CostRow> synthetic(const CostSelection& sel, Working* w = nullptr) const;
    // The same over working values already read.
    QList<CostRow> synthetic(const CostSelection& sel, const Working& w) const;
    // The per-place view, numbered 1, 2, 3 ... in the order of place and year.
    QList<PlaceRow> perPlace(const CostSelection& sel, Working* w = nullptr) const;
    Production production(const CostSelection& sel) const;

    // The lines of the detail box for the bar whose label is mark; empty when
    // the bar is no general-cost bar (the caller shows its notice).
    static bool isGeneralCostBar(const QString& mark);
    QList<DetailLine> detail(const QString& mark, const CostSelection& sel) const;

    // The CSV lines of a result (title, period, header, rows).
    static QStringList syntheticCsv(const QList<CostRow>& rows, const Period& p, bool hoursMode);
    static QStringList perPlaceCsv(const QList<PlaceRow>& rows, const Period& p, bool hoursMode);
    static QString syntheticCsvName(const Period& p);
    static QString perPlaceCsvName(const Period& p);
    // Writes the CSV file in the Tmp folder and asks whether to open it;
    // without rows "Nessun record Presente.". False when nothing was written.
    static bool exportSynthetic(const QList<CostRow>& rows, const Period& p, bool hoursMode);
    static bool exportPerPlace(const QList<PlaceRow>& rows, const Period& p, bool hoursMode);

    // Prints a result through its layout ("StatisticheContabilita.rtm",
    // "StatisticheContabilitaLuoghi.rtm"); without rows "Nessun record
    // Presente.".
    static bool printSynthetic(const QList<CostRow>& rows, QWidget* owner = nullptr);
    static bool printPerPlace(const QList<PlaceRow>& rows, QWidget* owner = nullptr);
};

} // namespace orv::contractors
