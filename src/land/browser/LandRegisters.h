#pragma once
#include "land/browser/LandFilters.h"

#include "toolkit/grids/ListDef.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/grids/RegisterView.h"

#include <QDate>

class QLabel;
class QToolButton;

// The four register tabs of the land browser declared as lists: companies,
// places, farms and plots, their columns, grid rules, editors and guarded
// deletes; and the register view they share, which takes the filter panel's
// predicate, the reference date and the multi-row selection.
namespace orv::land {

// Opener ids of the land editors and windows; until they are installed the
// registry says they are not yet available.
inline constexpr const char* kOpenCompany = "land.company";
inline constexpr const char* kOpenPlace = "land.place";
inline constexpr const char* kOpenFarm = openers::kPodere;
inline constexpr const char* kOpenPlot = openers::kAppezzamento;
inline constexpr const char* kOpenPlotMap = "land.plotMap";
inline constexpr const char* kOpenPlotClone = "land.plotClone";
inline constexpr const char* kOpenPlotCompany = "land.plotCompany";

ListDef companiesList();
ListDef placesList();
ListDef farmsList();
ListDef plotsList();

class LandRegister : public RegisterView {
    Q_OBJECT
public:
    LandRegister(ListDef def, LandTab tab, QWidget* parent = nullptr);

    LandTab tab() const { return m_tab; }
    // Reads the rows at the reference date (places, farms and plots); a
    // failing statement is told in the tab, the other tabs go on.
    void setReferenceDate(const QDate& d);
    void refresh() override;
    // The client filter (null: every row).
    void setPredicate(RowPredicate pred);

    // Multi-row selection: the switch, the hint and the total.
    void setMultiSelection(bool on);
    bool multiSelection() const { return m_multi; }
    QList<QSqlRecord> selectedRecords() const;
    // The selection total after a mouse release (unchanged without rows).
    void updateSelectionTotal();
    // The total goes into the browser's summary line from now on.
    void showTotalIn(QLabel* summary);

    QLabel* lbError = nullptr;
    QLabel* lbMulti = nullptr;       // "+ Selezione Multipla"
    QToolButton* imgMulti = nullptr; // its picture, "Selezione Multipla Record"
    QLabel* lbMultiHint = nullptr;
    QLabel* eRiepilogo = nullptr;    // the selection total (its own, or the summary line)

signals:
    void currentRecordChanged();
    void rowsChanged();
    void multiSelectionSwitched(bool on);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void applyPredicate();
    LandTab m_tab;
    RowPredicate m_pred;
    bool m_multi = false;
};

} // namespace orv::land
