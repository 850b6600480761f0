#pragma once
// The " Programmazione Risorse" tab of the operations window: the planned
// works of a period (PlannedListLogic), the planned-work editor opened to add
// or change one, the delete of a whole planned work, the land it includes or
// leaves out, the three prints and the team board.
#include "PlannedListLogic.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QTextEdit;
class QToolButton;

namespace orv {
class RowsModel;
}

namespace orv::workforce::ops {

class PlannedListTab : public QWidget {
    Q_OBJECT
public:
    explicit PlannedListTab(QWidget* parent = nullptr);
    // The grid is emptied first: its cells read this window's rows.
    ~PlannedListTab() override;

    // The window's show: the lists of the filters, the current month, the list.
    void prepare();
    PlannedListFilter filter() const;
    // FiltraLavorazioniProg, ResetLavoProg, FiltraTerreniLP.
    void refresh();
    void reset();
    void fillLandNames();

    const QList<QVariantMap>& lines() const { return m_lines; }
    int currentRow() const;
    void setCurrentRow(int row);
    QVariantMap currentLine() const;

    // The navigator's actions on the current line.
    void insertWork();
    void editWork();
    bool deleteWork();
    void doubleClicked();
    // visualizzaInclusiEsclusi: "INCLUSI" or "ESCLUSI".
    void showLand(const QString& mode);
    // StampaLavorazione: "PER AZIENDA", "PER DIPENDENTE", "PER DATA".
    bool print(const QString& mode);
    // "PROGRAMMA SQUADRE".
    void openTeamBoard();

    // Opens the planned-work editor modally in a mode on a code (empty for
    // a new one); tests replace it.
    std::function<void(const QString& mode, const QString& code)> openEditor;
    std::function<void()> openBoard;

    QTableView* dbgLavoProg = nullptr;
    QLineEdit* eNote = nullptr;
    QDateEdit *dtpDaDataLavoProg = nullptr, *dtpADataLavoProg = nullptr;
    QComboBox *cbAziendaCHE_LavoProg = nullptr, *cbAziendaDOVE_LavoProg = nullptr, *cbTipoLavProg = nullptr,
              *cbOpeLavoProg = nullptr, *cbTrattLavoProg = nullptr, *cbAtrLavoProg = nullptr,
              *cbVisLavoProg = nullptr, *cbVisNomeTerrLavoProg = nullptr;
    QRadioButton *rbLuoghiPR = nullptr, *rbPoderiPR = nullptr, *rbAppezzaPR = nullptr;
    QPushButton *btEsclusiLavProg = nullptr, *btInclusiLavProg = nullptr, *Button1 = nullptr;
    QTextEdit* reLavoProg = nullptr;
    QToolButton *imgRefresh = nullptr, *imgResetFiltro = nullptr, *imgStampaPR = nullptr;
    QMenu* pmLavoPRG = nullptr;

private:
    void fillModel();
    void runEditor(const QString& mode, const QString& code);
    RowsModel* m_model = nullptr;
    QList<QVariantMap> m_lines;
};

} // namespace orv::workforce::ops
