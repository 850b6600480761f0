#pragma once
// The "Analisi Copertura" tab: for a date range and optionally one place,
// one bar per treatment date, place and pest, from the treatment date to the
// end of its coverage (the longest TEMPO_DI_COPERTURA below 150 days that
// the product's authorisations for the crop give the pest). Under it the
// weather station panel of the monitoring area, when the program has one.
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orv {
class StationChartPanel;
}

namespace orv::notebook {

struct CoverageBar {
    int prog = 0;            // the bar's position, 1 .. n in label order
    QDate start, end;        // DATA, DATA_FINE_COP
    QString label;           // LUOGO_AVV: place (8) + " - " + pest (5) + "."
    QString products;        // PRODOTTO: products + " - " + place (10) + " - " + pest (11)
};

// What the coverage reads (statement text in CoperturaQueries.cpp).
namespace coverreads {
struct Group {
    QDate day;
    QString place, pest, products;
    int days = 0;
};
// The groups of treatments that start on or before `to` and not before
// `startFrom` (one row per date, place and pest), of one place or all.
QList<Group> groups(const QDate& startFrom, const QDate& to, std::optional<qint64> place);
// The account's latest treatment date (null: none).
QDate latestTreatment();
struct Place {
    qint64 id = 0;
    QString name;
};
QList<Place> places();
} // namespace coverreads

// The bars of a range: a group is kept when its bar overlaps the range
// (both ends included). Throws DbError.
QList<CoverageBar> coverageBars(const QDate& from, const QDate& to, std::optional<qint64> place);
// The bars of groups, numbered in label order.
QList<CoverageBar> barsOfGroups(const QList<coverreads::Group>& groups, const QDate& from, const QDate& to);
// setDateUltimoTrattamento: latest treatment - 5 .. + 10, or today's.
std::pair<QDate, QDate> rangeFromLatest(const QDate& latest, const QDate& today);

class GanttChart;

class CoperturaTab : public QWidget {
    Q_OBJECT
public:
    explicit CoperturaTab(QWidget* parent = nullptr);
    void onShow();
    // imgRefreshCopClick / imgResetACClick.
    void refresh();
    void reset();
    // The coverage chart alone.
    void refreshGantt();
    const QList<CoverageBar>& bars() const { return m_bars; }

    QComboBox* cbLuoghiChart = nullptr;
    QDateEdit* dtpDaDataChart = nullptr;
    QDateEdit* dtpADataChart = nullptr;
    QPushButton* imgResetAC = nullptr;
    QPushButton* imgRefreshCop = nullptr;
    GanttChart* dbcAvversita = nullptr;
    QLabel* Panel_Hint = nullptr;
    // The monitoring area's panel, when the program has one: its place,
    // dates, reset and refresh take the place of the tab's own.
    StationChartPanel* stationPanel = nullptr;
    QWidget* pnlChartAvv = nullptr;

    std::optional<qint64> place() const;
    QDate fromDate() const;
    QDate toDate() const;
    void setDates(const QDate& from, const QDate& to);

private:
    QList<CoverageBar> m_bars;
    bool m_datesSet = false;
};

} // namespace orv::notebook
