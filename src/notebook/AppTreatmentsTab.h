/*
 * Declares a widget that holds its logic by value, so filters, lists and current rows live as long
 * as the tab, and the widgets only mirror them.
 */
#pragma once
// The "Trattamenti da APP" tab of the notebook window over AppTreatmentsLogic.
#include "AppTreatments.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QTableWidget;

namespace orv::notebook {

class AppTreatmentsTab : public QWidget {
    Q_OBJECT
public:
    explicit AppTreatmentsTab(QWidget* parent = nullptr);
    AppTreatmentsLogic logic;
    // The show callback set in registerNotebookArea ends here and loads nothing.
    void onShow() {}
    void refresh();
    void fill();

private:
    void readFilters();
    void importa();
    // Defined in the .cpp file, so only code there can instantiate it.
    template <class F>
    void act(F&& f);
    QDateEdit *dtpDaDataDET = nullptr, *dtpADataDET = nullptr;
    QComboBox* cbMeseDET = nullptr;
    QRadioButton *rbTuttiT = nullptr, *rbSoloImportatiT = nullptr, *rbSoloNONImportatiT = nullptr;
    QRadioButton *rbTrattamentiAPP = nullptr, *rbScaricoAPP = nullptr;
    QCheckBox* cbIncludiAnnullati = nullptr;
    QTableWidget *dbgEventi = nullptr, *dbgScarico = nullptr;
};

QWidget* makeAppTreatmentsTab(QWidget* parent);

} // namespace orv::notebook
