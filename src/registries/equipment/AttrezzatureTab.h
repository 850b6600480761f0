#pragma once
#include "registries/RegistryTab.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace orv {
class MapView;
}

// The equipment tabs of the master-data browser: the machines with their
// filters, pictures, documents and maintenance, the summary print, and the
// maker's portal for the machines that have its credentials.
namespace orv::registries {

inline constexpr const char* kGridAttrezzatura = "DBGAttrezzatura";

// The documents of a machine in a grid: "Tipo Doc.", "Data Scad.", "Importo"
// and "Note", the rows whose due date has passed in red.
void showMachineDocuments(QTableView* view, NamedQuery* documents);
// The machine's maintenance documents (SQLManu) read, and shown in the grid
// the first time: "Fornitore", "Data Doc.", "N.Doc" and "Importo". Throws
// DbError.
NamedQuery& showMaintenance(QTableView* view, qint64 machine);
// A double click on a maintenance row prints its document.
void maintenancePrintsOnDoubleClick(QTableView* view, QWidget* owner);

ListDef equipmentList();
// The grid's colours: the companies' colours in their columns, the whole
// row red for a machine sold or no longer active.
GridRule equipmentGridRule();

// Why a machine may not be deleted (idBusy's message), or its deletion with
// its documents and pictures after asking; true when it went.
bool deleteEquipment(const QSqlRecord& row);

// The summary print's filter, as the tab's controls give it.
struct EquipmentPrintFilter {
    qint64 azienda = 0;          // 0: every company
    QString tipo;                // empty: every kind
    QString possesso;            // empty: every ownership
    enum class Stato { Tutte, Attive, NonAttive } stato = Stato::Tutte;
};
// The statement of SQLATR with the filter (values bound): every machine
// under its owner and the lent ones again under the borrower.
QString equipmentSummaryStatement(const EquipmentPrintFilter& f, QVariantMap& binds);
// "RiepilogoATR.rtm" over those rows; "Nessun Record Trovato" without rows.
bool printEquipmentSummary(const EquipmentPrintFilter& f, QWidget* parent = nullptr);
inline const QString kRiepilogoATR = QStringLiteral("RiepilogoATR.rtm");

class AttrezzatureTab : public QWidget {
    Q_OBJECT
public:
    explicit AttrezzatureTab(QWidget* parent = nullptr);

    RegistryTab* reg;                    // DBGAttrezzatura
    QComboBox *cbFilterByAziendaATR, *cbTipoATR, *cbTipoPossesso;
    QComboBox* cbAttivoATR;              // the state the radio buttons choose
    QRadioButton *rbTutteATR, *rbAttiveATR, *rbNonAttiveATR;
    QPushButton *imgStampaATR, *Image10;
    QLabel *lbNDI_Atr, *imgATR1, *imgATR2;
    QLabel *lbCaricaConsulta, *lbTotManu;
    QPushButton* imgVediDocManu;
    QCheckBox *cbLiveATR, *tsDocMan;
    QTableView *dbgSelDoc, *dbgManu;
    QPushButton *btNuovoDoc, *btModificaDoc, *btEliminaDoc;

    // First showing: the lists of the filters.
    void prepare();
    void fillTypes();
    void updatePictures();
    // The documents or the maintenance of the selected machine.
    void refreshDocManu();
    EquipmentPrintFilter printFilter() const;

signals:
    // A machine was inserted or changed through the editor.
    void equipmentEdited();

private:
    qint64 currentId() const;
};

// "Connetti con Attrezzatura 4.0": the machines with a portal user and
// their pictures; choosing one shows the portal in the tab's browser.
class Atr40Tab : public QWidget {
    Q_OBJECT
public:
    explicit Atr40Tab(QWidget* parent = nullptr);
    QComboBox* cbAtr40;
    QLabel *imgAtr40_1, *imgAtr40_2;
    QPushButton* btApri;
    MapView* wbAtr40_Edge;

    void refresh();
    void choose();
    // The portal's root address: the setting "Web/Atr40Host" and "/?orvantia".
    static QUrl portalUrl();
    // What the empty picture frames say before a machine is chosen.
    static QString chooseMachineText();
};

} // namespace orv::registries
