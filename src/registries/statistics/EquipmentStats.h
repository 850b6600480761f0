#pragma once
#include "base/Decimal.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

// The equipment statistics of the master-data browser, without a screen:
// the working hours and the maintenance costs of the checked machines over
// a period, written as bars into the account's rows of CHART_APPO (one
// transaction per build), the detail panes of a bar, the summary prints and
// the detail exports.
namespace orv {
class CsvExport;
}

namespace orv::registries {

// "INTERVALLO".
enum class StatPeriod { Totale, DaDataAData, Anno, Mese };
// What a build is for: the chart, or the chart's rows for the summary print.
enum class StatOutput { Chart, Stampa };

struct StatMachine {
    qint64 id = 0;
    QString description;
};

struct StatFilter {
    QList<StatMachine> machines;   // the checked ones, in list order
    StatPeriod period = StatPeriod::Totale;
    QDate from, to;                // the date pickers (kept also in "Totale")
    bool ranged() const { return period != StatPeriod::Totale; }
};

// The kind of a bar, from its label.
enum class BarKind { OreTot, Periodo, EuroTot, Interne, Esterne, OreLav, CostoOra, Manu };
BarKind barKind(const QString& nomech);
// True for the bars that open the maintenance pane.
bool isMaintenanceBar(BarKind k);
// True for the bars whose height is hours (shown h:mm).
bool isHoursBar(BarKind k);

// A row of CHART_APPO as the chart, the panes and the prints read it.
struct ChartRow {
    int id = 0;
    QString nomech;
    Decimal valore;
    qint64 idAtr = 0;
    std::optional<int> anno, mese;
    QDate dataInizio, dataFine;
    QString operatori;
};

// The period a bar stands for: each part present restricts the rows.
struct BarPeriod {
    std::optional<int> anno, mese;
    QDate from, to;
};
BarPeriod barPeriod(const ChartRow& r);

// A line of a detail pane.
struct PaneLine {
    QString text;
    QColor colour;
    bool bold = false;
};

// Hours as "h:mm" from minutes; decimal hours of a bar back to minutes.
QString hoursText(qint64 minutes);
qint64 minutesOf(const Decimal& hours);
Decimal hoursOf(qint64 minutes);

// Colours of the chart's labels and panes.
namespace statcolours {
inline const QColor red(255, 0, 0), lime(0, 255, 0), chartreuse(127, 255, 0), aquamarine(127, 255, 212),
    lightCyan(224, 255, 255), yellow(255, 255, 0), cream(255, 251, 240), aqua(0, 255, 255), pane(52, 55, 62);
}

class EquipmentStatsLogic {
public:
    static constexpr int kBarsPerPage = 12;
    static QString noMachine() { return QStringLiteral("Nessuna Attrezzatura Selezionata."); }
    static QString noHours() {
        return QStringLiteral("Le Attrezzature Selezionate non hanno\r\nFatto nessuna Lavorazione nel Periodo.");
    }
    static QString noMaintenance() {
        return QStringLiteral("Le Attrezzature Selezionate non hanno avuto\r\nNessuna Manutenzione nel Periodo.");
    }
    static QString noDocumentLine() {
        return QStringLiteral("Per visualizzare un Documento \r\nDevi Cliccare sulla Linea del \r\nNUMERO FATTURA.");
    }

    // The progress label's text while a build or an export runs.
    std::function<void(const QString&)> progress;

    // The two statistics. False when nothing was built: no machine, a
    // database error (the previous rows stay whole) or no rows (the old ones
    // are gone); the user has been told. With rows, the chart's rows,
    // title and subtitle are ready; in StatOutput::Stampa the summary print
    // has been made.
    bool statisticheOREATR(const StatFilter& f, StatOutput out);
    bool statisticheManutenzioniATR(const StatFilter& f, StatOutput out);

    // The rows of the last build (read back from CHART_APPO).
    const QList<ChartRow>& rows() const { return m_rows; }
    void reload();
    bool maintenance() const { return m_maintenance; }
    QString chartTitle() const { return m_title; }
    QString chartSubtitle() const { return m_subtitle; }
    // The value printed above a bar: h:mm for hours, euros otherwise.
    QString valueText(int row) const;
    // A bottom label's colour: the finer rule of the maintenance chart on
    // its first page, red or lime otherwise.
    QColor labelColour(int row, bool firstPage) const;

    // Pages of 12 bars.
    int pageCount() const;
    int page() const { return m_page; }
    void setPage(int page);
    int firstRowOfPage() const { return m_page * kBarsPerPage; }
    int rowsOnPage() const;
    QString pageText() const;   // "Pagina 2 di 3"

    // The bar of the last click (its row stays the current one), -1 none.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row) { m_current = row; }

    // The panes of a bar: which one a click opens and its lines.
    bool opensMaintenancePane(int row, bool maintenanceToggle) const;
    QList<PaneLine> hoursPane(int row) const;
    // The maintenance pane of a machine (the current bar's one when machine
    // is 0) over a period; with out, its CSV lines are appended.
    QList<PaneLine> maintenancePane(qint64 machine, const BarPeriod& period, bool showPeriodText,
                                    const QString& periodText, CsvExport* out = nullptr) const;
    QList<PaneLine> maintenancePaneOfCurrent(bool totale) const;
    // The internal document number of a pane line holding "Rif.", or empty.
    static QString documentOfLine(const QString& line);

    // The exports of the print menu.
    bool dettaglioMezzi(const StatFilter& f, bool excel, QString* csvPath = nullptr);
    bool dettaglioManutenzioniExcel(const StatFilter& f, QString* csvPath = nullptr);
    bool verificaSuperficiExcel(const StatFilter& f, QString* csvPath = nullptr);
    // File names of the three CSV exports.
    static QString mezziCsvName(const QDate& from, const QDate& to);
    static QString manutenzioniCsvName(const QDate& from, const QDate& to);
    static QString superficiCsvName(const QDate& from, const QDate& to);

    // The surface worked by a machine in hectares (rows without a surface
    // of their own by their plots, work type 900 left out; declared
    // surfaces of every work type), in the period when ranged.
    static Decimal getSuperficieATR(qint64 machine, qint64 workType, const QDate& to, const QDate& from, bool ranged);

    // Where the prints go (tests write PDFs).
    QString pdfFile;
    // The statistics read their figures with a few grouped statements for
    // all the machines; set, they read them with statements per machine and
    // per bar instead, the slow first way the tests compare them with.
    bool statementPerMachine = false;

private:
    void say(const QString& text) const;
    // A file of the Tmp folder: its title, the filter's period, then what
    // body writes; a database error stops it with its message and no file.
    bool writeCsv(const QString& fileName, const QString& title, const StatFilter& flt, QString* csvPath,
                  const std::function<void(CsvExport&)>& body);
    bool print(const QString& layout, const QString& query, const QString& report, const QVariantMap& parameters);
    QList<ChartRow> m_rows;
    QString m_title, m_subtitle;
    bool m_maintenance = false;
    int m_page = 0;
    int m_current = -1;
};

// ---- Statements (EquipmentStatsQueries.cpp) -----------------------------------------------

namespace statsql {
// A machine and a period: each statement adds its conditions and binds.
struct Scope {
    qint64 machine = 0;
    std::optional<int> anno, mese;
    QDate from, to;   // invalid: no bound
    // " AND ..." on the date column (year, month, bounds).
    QString period(const QString& dateColumn, QVariantMap& b) const;
    // " AND ..." the machine as a whole element of the id list column.
    QString machineIn(const QString& listColumn, QVariantMap& b) const;
};
QString hoursTotal(const Scope& s, QVariantMap& b);                 // MINUTI of ORE_GIORNO_TOT, RICH_ATTREZZA
QString hoursByPeriod(const Scope& s, bool month, QVariantMap& b);  // ANNO, MESE, MINUTI
QString machineSurface(const Scope& s, qint64 workType, QVariantMap& b);   // MQ_APZ, MQ_DICH
QString maintenanceFigures(const Scope& s, QVariantMap& b);         // H_MINUTI, ESTERNE, INTERNE, M_MINUTI
QString maintenanceByPeriod(const Scope& s, bool month, QVariantMap& b);   // ANNO, MESE, COSTO_PERIODO
// What the same figures for every machine of the account at once are made
// of, in one pass over the hours rows of the range that name a machine:
// each row's list of machines (ATR_IDS), its period (ANNO, MESE: 0 where not
// split), LAVORO (1: work that needs a machine), MINUTI, MINUTI_TXT, INTERNA
// (1: internal maintenance), CON_APZ (1: its surface is its plots'), MQ_DICH,
// COSTO and its plots' list (APZ, read as db::listColumns reads it). The
// lists are taken apart by the caller, each row counted once for each
// machine its list names.
QString hoursRowsWithMachines(const Scope& range, bool year, bool month, QVariantMap& b);
QString plotSurfaces(QVariantMap& b);   // ID, SUPERFICIE_VITATA
QString externalByMachine(const Scope& range, bool year, bool month, QVariantMap& b);  // FATTURE, NOTE_CREDITO
QString deleteChartRows(QVariantMap& b);
// A column of CHART_APPO and its type, as a statement casts a value to it.
struct ChartColumn {
    QString name, type;
};
// Inserts n rows: the values of `shared` once for them all, then each row's
// values of `own` in turn (the statement's values come by position).
QString insertChartRows(const QList<ChartColumn>& shared, const QList<ChartColumn>& own, int n);
QString chartRows(QVariantMap& b);
QString machineDescription(qint64 machine, QVariantMap& b);
QString hoursPane(const Scope& s, QVariantMap& b);                   // TIPO_LAVORO, MINUTI
QString documentsPane(const Scope& s, QVariantMap& b);
QString internalPane(const Scope& s, QVariantMap& b);                // OPERATORE, NOMEGNOME, MINUTI, COSTO
QString printChart(QVariantMap& b);                                 // SQLStampaChartATR
QString printMezzi(QVariantMap& b);                                 // SQLMezzi
QString workTypesOfMachine(const Scope& s, StatPeriod p, QVariantMap& b);   // ID_TIPOLAVO, NOME_TIPOLAVO, ANNO, MESE, MINUTI, QTA
QString machineTotals(const Scope& s, QVariantMap& b);              // MINUTI, QTA
QString machineCosts(const Scope& s, QVariantMap& b);               // ESTERNE, INTERNE, M_MINUTI, GASOLIO
QString worksOfMachine(const Scope& s, QVariantMap& b);             // the rows of the works export
inline const QString kFattura = QStringLiteral("FATTURA FOR");
inline const QString kNotaCredito = QStringLiteral("NOTA CREDITO FOR");
} // namespace statsql

} // namespace orv::registries
