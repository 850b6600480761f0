#pragma once
// The clock-event list of the workforce console ("Timbrature"): filters,
// the grid of the operators' app entries and exits with their icons and
// colours, the detail panel and the utility menu pmUtilityTimbra (change,
// insert, cancel, re-enable a single event), which the communications tab
// reuses on its own grid.
#include "ClockEventsLogic.h"
#include "toolkit/grids/ColumnSort.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

namespace orv {
class RowsModel;
}

namespace orv::workforce {

// The console's period pickers of the tab and of its presence panel.
struct ClockPickers {
    QComboBox *cbMeseDET, *cbAnnoDET;
    QDateEdit *dtpDaDataDET, *dtpADataDET, *dtpDaDataPR, *dtpADataPR;
};

// The month list of the tab: "01- GEN" to "12- DIC".
QStringList clockEventMonths();

class ClockEventsTab : public QWidget {
    Q_OBJECT
public:
    ClockEventsTab(QWidget* parent, ClockPickers pickers);
    // The grid is emptied first: its cells read this window's rows.
    ~ClockEventsTab() override;

    ClockEventFilter filter() const;
    void filtraEventi();
    QVariantMap currentRow() const;
    // The event editor on the current event ("MODIFICA") or a new one
    // ("INSERIMENTO"), after the warnings; back on the same event.
    void openFormEventi(const QString& mode);
    void ModificaSingoloEventoAPP(const QString& mode);
    void prepare();
    // The operators, only the active ones with "ATTIVI"; the choice is cleared.
    void fillOperators();
    // "RESET FILTRO": this month on both period pickers, filters cleared.
    void resetFilter();
    // A click on a column title.
    void OrderColumn(int column);
    // The rows the list holds, in its order.
    const QList<ClockEventRow>& rows() const { return m_rows; }
    // The rows in the order a heading's click chose.
    void sortRows(const ColumnSort& order);

    // The utility menu, built once for a grid's owner.
    // Fills an operator choice (an empty first item, then "COGNOME NOME" by
    // name), only the operators still employed today when activeOnly; the
    // communications tab uses it too. Throws DbError.
    static void fillOperatorChoice(QComboBox* box, bool activeOnly);
    static QMenu* utilityMenu(QWidget* owner, const std::function<void(const QString&)>& editor,
                              const std::function<void(const QString&)>& modify);

    QComboBox *cbAziendaDET = nullptr, *cbOperatoreDET = nullptr, *cbLuogoDET = nullptr;
    QRadioButton *rbTutti = nullptr, *rbValidi = nullptr, *rbAnnullati = nullptr;
    QToolButton *imgRefreshTRAPP = nullptr, *imgUtilityTimbra = nullptr, *imgResetTIM = nullptr;
    QCheckBox* tsFiltraOpAttiviDET = nullptr;   // checked: "ATTIVI"
    QMenu* pmUtilityTimbra = nullptr;
    // The print menu: the two prints and the CSV of the list; lbStatus tells how it went.
    QToolButton* imgStampaTimbri = nullptr;
    QMenu* pmStampaTimbri = nullptr;
    StatusLine* lbStatus = nullptr;
    QTableView* dbgEventi = nullptr;
    RowsModel* model = nullptr;
    QLabel* lbDettaglio = nullptr;

private:
    void paint();
    void fillPlaces();
    void showDetail();
    void goTo(qint64 id);
    void load();   // the events of the filter, sorted
    void sortHeld();
    ClockPickers m_p;
    QDateEdit *m_from, *m_to;
    QList<ClockEventRow> m_rows;
    int m_limit = 300;
    ColumnSort m_sort;
};

} // namespace orv::workforce
