#pragma once
#include "registries/RegistryTab.h"

#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;

// "Clienti - Fornitori": the account's customers and suppliers with their
// turnover and open balance, the editor, the guarded delete, the prints of
// the registry and the work price lists, the company of a customer and the
// import of customers and suppliers with its undo.
namespace orv::registries {

inline constexpr const char* kGridCliFor = "DBGCliFor";

ListDef cliForList();
// The tab's colour rule: white text, the "Azi" icon, "Tipo" and "SALDO".
GridRule cliForRule();
void registerCliForLooks(AreaRegistry& areas);

// The delete of a party: refused for rows the account may not change and
// for parties used by documents; otherwise, after the question, the party
// and its price lines go together. True when deleted.
bool deleteCliFor(const QSqlRecord& row);

// The years of "Fatturato Anno": the current one and the five before.
QStringList fatturatoYears();

// The registry's print ("ClientiFornitori.rtm"); false when nothing printed.
bool stampaAnagraficaCliFor(QWidget* owner);

class ClientiTab : public QWidget {
    Q_OBJECT
public:
    explicit ClientiTab(QWidget* parent = nullptr);

    RegistryTab* reg;                 // DBGCliFor
    QComboBox* cbTipoCliFor;          // "Tipo"
    QComboBox* cbFattAnnoCliFor;      // "Fatturato Anno"
    QToolButton *imgStampaCliFor, *imgImportaCliFor, *Image11;
    QMenu *pmStampaCliFor, *pmImportaCliFor;
    StatusLine* lbInfo;

    // First showing: the year list and the rows.
    void prepare();
    // The year of "Fatturato Anno" (reads the list again).
    void setYear(int year);
    void creaAzienda();
};

// The companies tab's price-list menu ("DUPLICA LISTINO"), print menu and
// "CREA CLIENTE DA AZIENDA", added to its toolbar.
class CompaniesTab;
void addCompanyPriceListMenus(CompaniesTab* tab);

} // namespace orv::registries
