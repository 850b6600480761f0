#pragma once
#include "registries/RegistryTab.h"

#include <QPoint>
#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

// The tabs of the master-data browser built here: companies, crop types
// with their varieties, phases and pests, and work types.
namespace orv::registries {

// Grid names (their colour rules, their widths).
inline constexpr const char* kGridAziende = "DBGAziende";
inline constexpr const char* kGridTipoColtura = "DBGTipoColtura";
inline constexpr const char* kGridVarieta = "dbgVarietaColtura";
inline constexpr const char* kGridFasi = "dbgFasiF";
inline constexpr const char* kGridAvversita = "dbgAvversita";
inline constexpr const char* kGridTipoLavo = "dbgTipoLavo";

ListDef companiesList();
ListDef cropTypesList();
ListDef varietiesList();
ListDef phasesList();
ListDef pestsList();
ListDef workTypesList();

// "Aziende": the grid with its filters, the current company's picture and
// figures, the summaries of every company and the land export.
class CompaniesTab : public QWidget {
    Q_OBJECT
public:
    explicit CompaniesTab(QWidget* parent = nullptr);

    RegistryTab* reg;        // DBGAziende
    QComboBox* cbTipoAz;     // "Tipo Azienda"
    QComboBox* cbComune;     // "Comune"
    QLabel* imgAzienda;
    QLineEdit *eNome, *eNomeBreve, *eTipoAzienda;
    QLineEdit *eLuoghi, *ePoderi, *eAppezza, *eMqColtivati, *eCeppi, *eFilari;
    QPushButton* Image2;     // "Aggiorna le IMMAGINI"
    QLabel* lbNDI;
    QLabel* lbAziendeTutte;
    QTextEdit* reAziendaTutte;
    QLabel* eRiepilogo;
    QPushButton *imgCalcolaSuperficie, *imgCalcolaSuperficieComunale;
    QToolButton* imgEXCAzi;  // its menu: "- Anagrafica Terreni Azienda"

    void loadLocalities();
    // The current company's picture and figures.
    void updateImgAzienda();
    void riepilogoTotale();
    void riepilogoComunale();
};

// "Coltura": crop types, and the varieties, phases and pests of the current one.
class CropTab : public QWidget {
    Q_OBJECT
public:
    explicit CropTab(QWidget* parent = nullptr);

    RegistryTab *regTipoColtura, *regVarieta, *regFasi, *regAvversita;
    QLineEdit *eTipoColturaAna, *eVarietaColtura, *DBEdit6, *eAvversita;
    QLabel *ImgTipoColtura, *imgFasiF;

    // The crop type's picture and its three lists.
    void UpdateImgColture();
    // The current phase's picture.
    void updateImgFF();
    qint64 currentCropType() const;

    // The phase editor: a double click opens it on the phase's crop type
    // placed over the grids; the navigator's insert and edit open it where
    // it opens by itself. The other editors open at the screen positions of
    // the request arguments "left" and "top".
    void openPhases(OpenMode mode, bool placed);

private:
    QPoint besideGrid(QWidget* grid) const;
};

// "Tipo Lavorazioni".
class TipoLavoTab : public QWidget {
    Q_OBJECT
public:
    explicit TipoLavoTab(QWidget* parent = nullptr);
    RegistryTab* reg;        // dbgTipoLavo
    QComboBox* cbTipoLav;
    QLineEdit* eDescTipoLavo;
    // First showing: the kinds of the account in the filter.
    void prepare();
};

} // namespace orv::registries
