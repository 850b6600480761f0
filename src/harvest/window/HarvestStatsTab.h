#pragma once
// The tab "Statistiche" of the harvest window: the bar chart of producible
// against produced quintals (or euro) by place and regulation, read by the
// yield check in its chart mode, ten bars a page, with its filters, reset,
// activation and the hint that names the regulation of the bar under the
// mouse. HarvestStatsLogic holds what the chart shows, without a screen.
#include "harvest/regulations/YieldCheck.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class QBarCategoryAxis;
class QChart;
class QChartView;
class QValueAxis;

namespace orv::harvest {

class HarvestStatsLogic {
public:
    static constexpr int kBarsPerPage = 10;
    // The series of a unit, with their value columns, in the order shown.
    static QStringList seriesTitles(bool quintals);
    static QStringList seriesColumns(bool quintals);

    // Runs the yield check in "CHART" mode and keeps its lines; the unit
    // is the one chosen now and holds until the next activation. Without
    // lines, or when the statement fails, the chart is hidden and the
    // message told. True with lines.
    bool activate(const YieldCheckFilter& f, bool quintals);
    // The same without telling: the message to show, empty with lines.
    QString load(const YieldCheckFilter& f, bool quintals);

    const QList<QVariantMap>& lines() const { return m_lines; }
    bool hasLines() const { return !m_lines.isEmpty(); }
    bool quintals() const { return m_quintals; }
    QString subtitle() const { return m_subtitle; }

    int pageCount() const;
    int page() const { return m_page; }
    void setPage(int page);   // clamped
    QList<QVariantMap> pageLines() const;
    QString pageText() const;   // "Pagina 1 di 2"
    // The regulation of a bar of the current page (empty off the page).
    QString hintText(int indexInPage) const;

private:
    QList<QVariantMap> m_lines;
    bool m_quintals = true;
    QString m_subtitle;
    int m_page = 0;
};

class HarvestStatsTab : public QWidget {
    Q_OBJECT
public:
    explicit HarvestStatsTab(QWidget* parent = nullptr);

    QComboBox *cbAnnoCHART = nullptr, *cbAAnnoCHART = nullptr, *cbAziendaCHART = nullptr, *cbLuogoChart = nullptr,
              *cbTipoColturaCHART = nullptr, *cbVarietaCHART = nullptr, *cbDisciplinareCHART = nullptr;
    QCheckBox* tsQliEur = nullptr;            // on: "Quintali", off: "Euro"
    QCheckBox* rbAppezzamentiCHART = nullptr;  // "MOSTRA APPEZZAMENTI"
    QCheckBox* cbOrdinaPerLuogo = nullptr;     // "ORDINA PER LUOGO"
    QToolButton* imgResetCHART = nullptr;
    QToolButton* imgAttiva = nullptr;
    QChartView* dbcRaccolto = nullptr;
    QLabel* Panel_Hint = nullptr;
    QLabel* lbPage = nullptr;
    QToolButton *btPrev = nullptr, *btNext = nullptr;

    // Fills crop types, varieties and regulations (the companies and places
    // come from the window).
    void fillLookups();
    YieldCheckFilter filter() const;
    // "ATTIVA CHART": the yield check in chart mode with the filters.
    void attiva();
    // "RESET FILTRO": the current year, every place, the other filters and
    // "MOSTRA APPEZZAMENTI" cleared, then the chart; the to-year, the order
    // and the unit keep their values.
    void resetChart();
    void showPage(int page);

    HarvestStatsLogic& logic() { return m_logic; }
    QChart* chart() const { return m_chart; }
    // Asked at reset: every place in the shared place lists.
    std::function<void()> onReset;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildSeries();
    void showHint(int index, bool on);
    HarvestStatsLogic m_logic;
    QChart* m_chart = nullptr;
    // The chart keeps its two axes; each page refills them.
    QBarCategoryAxis* m_x = nullptr;
    QValueAxis* m_y = nullptr;
};

} // namespace orv::harvest
