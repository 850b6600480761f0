#pragma once
// The operations window of the "Lavorazioni" tile: work types, planned
// works, the planning chart, the works register and the cost statistics in
// five tabs; it opens on "Lavorazioni Effettuate".
#include <QDialog>

class QLabel;
class QTabWidget;

namespace orv::workforce::ops {

class WorkTypesTab;
class WorksTab;
class StatsTab;
class PlanningTab;
class PlannedListTab;

class TfrmOperativita : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOperativita(QWidget* owner = nullptr);

    QLabel* pnl = nullptr;
    QTabWidget* pgOperativita = nullptr;
    WorkTypesTab* tsTipoLavo = nullptr;
    PlannedListTab* tsLavoProg = nullptr;
    PlanningTab* tsAnalisiProgrammazioneNuova = nullptr;
    WorksTab* tsLavorazioni = nullptr;
    StatsTab* taStatistiche = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void onTab(int index);
    bool m_prepared = false;
};

} // namespace orv::workforce::ops
