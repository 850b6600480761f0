#pragma once
#include "monitoring/traps/VisitsLogic.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QTableView;
class QTextEdit;

// The monitoring visits tab of the field-report browser: the visits of a
// period with their filters, the report of the selected visit and its
// print.
namespace orv::monitoring {

class VisitsTab : public QWidget {
    Q_OBJECT
public:
    explicit VisitsTab(QWidget* parent);
    ~VisitsTab() override;

    void filtraMonitoraggi();
    void reset();
    void VediRapporto();
    // The report's texts stored for the selected visit; true when stored.
    bool salvaRapporto();
    qint64 currentVisit() const;
    QList<qint64> listedVisits() const;
    NamedQuery& visits() { return *m_visits; }

    QComboBox *cbAziendaMON = nullptr, *cbMeseMON = nullptr, *cbAnnoMON = nullptr, *cbOperatoreMON = nullptr,
              *cbLuogoMON = nullptr, *cbTipoLavoMON = nullptr;
    QDateEdit *dtpDaDataMON = nullptr, *dtpADataMON = nullptr;
    QTableView* dbgMON = nullptr;
    QPlainTextEdit *mApz = nullptr, *mNote = nullptr;
    std::array<QTextEdit*, 5> texts{};
    QLabel* lbNRapporti = nullptr;

private:
    void fillPlaces();
    void monthChosen();
    std::unique_ptr<NamedQuery> m_visits;
    qint64 m_reportId = 0;
};

} // namespace orv::monitoring
