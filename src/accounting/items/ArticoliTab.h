#pragma once
// The "Articoli" tab of the accounting window: on the left the panel of the
// item (ItemLogic), in the centre the items list with its stock from the
// stock rule and its filters, on the right the stock card of the selected
// item.
#include "Items.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace orv {
class AccountingWindowState;
class RegisterView;
} // namespace orv

namespace orv::accounting::items {

class ArticoliTab : public QWidget {
    Q_OBJECT
public:
    explicit ArticoliTab(QWidget* parent, AccountingWindowState* state = nullptr);

    // Panel.
    QLineEdit *eCodiceArt = nullptr, *eDescArt = nullptr, *eCostoArt = nullptr, *ePrezzoArt = nullptr;
    QComboBox *cbIva = nullptr, *cbUM = nullptr, *cbCategoriaART = nullptr;
    QCheckBox *cbAbilitaMag = nullptr, *cbAbilitaAtr = nullptr, *cbVediSuAppArt = nullptr;
    QGroupBox* gbMagazzino = nullptr;
    QLineEdit *eGiacenzaIniziale = nullptr, *eGiacenzaAttuale = nullptr, *eNoteART = nullptr;
    QPushButton *Button3 = nullptr, *btInserisciArticolo = nullptr, *btNuovoArt = nullptr;
    // List and filters.
    RegisterView* dbgArticoli = nullptr;
    QCheckBox *cbConMagAbilitato = nullptr, *cbAtrArt = nullptr, *cbVisibileSuAppArt = nullptr;
    QLineEdit *eDescARTF = nullptr, *eCategoriaARTF = nullptr;
    QComboBox* cbCategoriaARTFiltro = nullptr;
    QPushButton* imgResetART = nullptr;
    // Stock card.
    QCheckBox* tsVediMagArticoli = nullptr;
    QSpinBox* seAnnoMagArt = nullptr;
    QDateEdit* dtpaDataMagArticoli = nullptr;
    QComboBox* cbAziendaMagArticoli = nullptr;
    QPushButton* imgResetMagArticoli = nullptr;
    QTableWidget* dbgMagArticoli = nullptr;

    void prepare();
    const ItemLogic& logic() const { return m_logic; }
    void filtraArt();
    void imgResetARTClick();
    void copiaArticolo();
    void btInserisciArticoloClick();
    void btNuovoArtClick();
    void showStock(const QVariant& id);
    void modificaCaricoScarico();
    void mostraMagArticolo();

private:
    void fillCategories();
    ItemPanel panelFromControls() const;
    void showPanel(const ItemPanel& p);
    ItemLogic m_logic;
};

// Own companies of the account (id, short name) into a combo, first entry empty.
void fillOwnCompanies(QComboBox* cb);

} // namespace orv::accounting::items
