#pragma once
// The treatment editor's logic, without a screen: the treatment being edited
// (mode, id, date, model, crop, land, who executes it), the product panel,
// the product lines and their rows in TRATTAMENTI / TRATTAMENTI_PROG, and
// the checks of each product. The window (TfrmTrattamentiProgrammatiNEW)
// only wires its controls to it; tests drive it directly, inside a unit of
// work of their own.
#include "notebook/checks/CheckReports.h"
#include "notebook/editor/TreatmentEditorData.h"

#include "events/TreatmentEvents.h"
#include "products/stock/Stock.h"

#include "base/Decimal.h"

#include <QColor>
#include <QVariant>

class QWidget;
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <QHash>
#include <optional>

namespace orv::notebook {

// A check list of the window: items and the ticked ids.
struct CheckList {
    QList<editordata::Item> items;
    QSet<qint64> checked;

    // The ticked ids in list order.
    QList<qint64> checkedIds() const;
    QStringList checkedTexts() const;
    bool isChecked(qint64 id) const { return checked.contains(id); }
    void checkAll();
    void clear() { items.clear(); checked.clear(); }
    int count() const { return int(items.size()); }
};

// The colours of the window.
namespace editorcolour {
inline const QColor kNearWhite{255, 251, 240};
inline const QColor kOrange{255, 165, 0};
inline const QColor kYellow{255, 255, 0};
inline const QColor kLime{0, 255, 0};
inline const QColor kRed{255, 0, 0};
inline const QColor kGreen{0, 128, 0};
inline const QColor kDarkOrange{255, 140, 0};
inline const QColor kAqua{0, 255, 255};
inline const QColor kLightGrey{211, 211, 211};
inline const QColor kWhite{255, 255, 255};
} // namespace editorcolour

class TreatmentEditorLogic {
public:
    TreatmentEditorLogic();

    // ---- What the opener sets ----
    QString frmSTATO = QStringLiteral("INSERIMENTO");   // "INSERIMENTO" / "MODIFICA"
    QString daCHI = QStringLiteral("EFFETTUATO");       // "EFFETTUATO" / "PROGRAMMATO" / "APP"
    qint64 IDTratta = -1;
    QDate dataOrigTP;
    QString ID_utenteScarico;
    bool fgCalcola = false;

    bool effettuato() const { return daCHI == QLatin1String("EFFETTUATO"); }
    bool programmato() const { return daCHI == QLatin1String("PROGRAMMATO"); }
    bool app() const { return daCHI == QLatin1String("APP"); }
    bool inserting() const { return frmSTATO == QLatin1String("INSERIMENTO"); }
    // The table of the product lines: planned rows for "PROGRAMMATO" and "APP".
    bool linesPlanned() const { return !effettuato(); }

    // ---- The treatment ----
    QDate data;
    bool dataUnica = false;   // "Usa Questa Data come data  Trattamento"
    std::optional<qint64> modello, coltura;
    QString nome;
    QString raggruppa = QStringLiteral("....");
    // The grouping as the window shows it: its date, model and crop by name
    // ("15/12/2026 - DIFESA VITE - VITE"), never the stored code.
    QString raggruppaShown() const;
    QString surfaceKind = QStringLiteral("TUTTE");   // "BUFFER", "NO BUFFER", "TUTTE"
    CheckList aziende, poderi, appezza, operatori, attrezzature;
    std::optional<qint64> aziendaCheEsegue, aziendaCheScarica;
    QString condizioni;
    QString note, noteQdc;
    bool attivoApp = true;          // planned: "TRATTAMENTO ATTIVO APP"
    bool controlliExt = true;       // "Controlli EXT"
    QString lbInfo, lbVerificaProdSCA = QStringLiteral("...");
    QString operatorsInfo;          // "NO OPERATORI CON PAT.FITO" when none
    QString equipmentInfo;          // "NESSUNA ATTREZZATURA" when none
    bool modelSqnpi = false, modelBio = false;
    QString productCounts;          // "12  FITO   3  FERTI"
    bool fitoCountRed = false, fertiCountRed = false;

    // Planned and treated land of an app treatment.
    QSet<qint64> apzPrevisti, apzTrattati, podPrevisti, podTrattati;

    // ---- The lists the window offers ----
    QList<editordata::Model> models;
    QList<editordata::Item> crops;
    QList<editordata::FitoOffer> allFito;     // every authorisation
    QList<editordata::FitoOffer> fitoOffers;  // of the chosen crop
    QList<editordata::FertiOffer> fertiOffers;
    QList<editordata::Company> companyList;
    QList<editordata::Item> sprayers;
    QList<editordata::Calibration> calibrations;

    // ---- Opening and land ----
    // The window's show: the unit of work is already open. Reads the lists,
    // takes a new id or loads the treatment.
    void open();
    void fillTerreni();
    void aziendeChanged();   // clbAziendeClickCheck
    void poderiChanged();    // clbPoderiClickCheck and the surface buttons
    void setSurfaceKind(const QString& kind);
    void updatePlantationArea();
    // "T" / "N" buttons.
    void allCompanies(bool on);
    void allFarms(bool on);
    void allPlots(bool on);
    // "ticked/total" and whether something is ticked.
    QString counter(const CheckList& l) const;
    // The colour of a farm or plot item by planned and treated land.
    QColor landColour(bool farm, qint64 id) const;
    static QColor operatorColour(const QString& text);

    void chooseModel(std::optional<qint64> id);
    void chooseCrop(std::optional<qint64> id);
    void setDate(const QDate& d);
    void creaCodRaggruppamento();
    void creaNomeAPP();
    bool landVisible() const { return modello.has_value() && coltura.has_value(); }
    // What the editor waits for before it fills the land and product lists,
    // said where they will appear; empty once they are filled.
    QString landHint() const;
    // The same, short, in the farm and plot lists: the model first, then
    // the crop (a model without crop, as "GENERICO", leaves it to choose).
    QString landListHint() const;
    // What the products list says while it holds no product: the model to
    // choose (its products fill it), then the crop; with both chosen, that
    // the model brought none.
    QString productsListHint() const;
    void chooseExecutingCompany(std::optional<qint64> id);
    void completaInfoImportaAPP();
    const editordata::Model* model() const;
    const editordata::Company* company(qint64 id) const;

    // Surface of the ticked plots: square metres, hectares (2 decimals) and
    // estimated row metres (3,100 a hectare).
    Decimal squareMetres, hectares, rowMetres;
    QString lbSuperficieMQ() const;
    QString lbSuperficieHA() const;
    QString lbFilariML() const;

    // ---- Product panel ----
    struct Panel {
        enum class Kind { None, Fito, Ferti } kind = Kind::None;
        int fitoIndex = -1, fertiIndex = -1;   // into fitoOffers / fertiOffers
        int slider = 100;
        QString lbPercProd = QStringLiteral("100 %");
        QString um, maxHa = QStringLiteral("0"), minHa = QStringLiteral("0"), lbMinQtaProd = QStringLiteral("...");
        QString lbAvversita = QStringLiteral("...");
        QString qtaHa = QStringLiteral("0"), qtaTot = QStringLiteral("0"), costUm = QStringLiteral("0"),
                costTot = QStringLiteral("0"), qtaMag = QStringLiteral("0"), deltaMag = QStringLiteral("0");
        QColor minColour = editorcolour::kLime;
        bool deltaRed = false;
        bool maxLoadableVisible = false;
        bool bioIcon = false, sqnpiIcon = false;
        bool visible = false;
        Decimal available;   // KgDisponibiliQuestoProd
        QString checkPicture = QStringLiteral("108_N.png");
        QString checkHint = QStringLiteral("CONTROLLA il Prodotto");
    } panel;

    // The texts beside the minimum dose: none set for the product, the dose
    // below it, no product chosen.
    static const QString kMinDoseNone, kMinDoseBelow, kMinDoseIdle;
    // The check button's caption for the panel's check picture: "CONTROLLA",
    // "CONTROLLA (OK)" or "CONTROLLA (KO)"; every one of them in order.
    static QString checkCaption(const QString& picture);
    static QStringList checkCaptions();

    void chooseFito(std::optional<qint64> idFito);
    void chooseFerti(std::optional<qint64> idFerti);
    void copiaProdottoinVariazioni();
    void getQtaProdDisponibile();
    void calcola();
    void setVegetazione();
    void posizionaScrolleVerificaQTA_FORM();
    // The two quantity dialogs (through the prompter); false when nothing changed.
    bool modificaQTA_ETTARO();
    // The refusal of a line's total quantity (and its cost at the panel's
    // price) past what TRATTAMENTI keeps, naming `caption`; empty when both fit.
    QString lineTotalsRefusal(const Decimal& total, const QString& caption) const;
    bool modificaQTA_TOTALE();
    void maxCaricabile();
    // The key filter of the quantity edits: the key to put, or 0 to drop it.
    static QChar quantityKey(QChar key, const QString& um);
    const editordata::FitoOffer* chosenFito() const;
    const editordata::FertiOffer* chosenFerti() const;
    static QString autoDec(const Decimal& value);

    // ---- Product lines ----
    QList<editordata::LineRow> lines;
    int currentLine = -1;
    void FiltraGiaInseriti();
    // Model and crop lock.
    bool modelLocked() const { return !lines.isEmpty(); }
    QString modelLabel() const;
    QString cropLabel() const;
    static QString modelCaption(bool locked);
    static QString cropCaption(bool locked);
    QColor lockColour() const { return modelLocked() ? editorcolour::kRed : editorcolour::kLime; }
    // Deletes the current line after the question; true when deleted.
    bool deleteCurrentLine();
    // Copies the current line into the panel.
    void copiaProdottoSottoperModifica();
    // A line's icon for a flag: 1 "OK", 10 "KO", 18 empty (fertilisers'
    // "Chk" always 18).
    static int flagPicture(const QString& flag);
    static int chkPicture(const editordata::LineRow& line);

    // ---- Writing the rows ----
    // Writes a product line in the mode "FORM", "APP INSERIMENTO", "SQL" or
    // "APP VERIFICA" with the flags controlliRes ("OK;OK;KO"). The whole
    // line is written or nothing: a failure is told and leaves the line as
    // it was. False when nothing was written.
    bool inserisciModifica(const QString& modo, const QString& controlliRes);
    QDate getDataTrattamento(qint64 idLuogo) const;
    // Whether the date, the ticked plots or the surface kind differ from
    // what the reopened treatment had. While they do not, rewriting a
    // recorded treatment's line keeps each farm's stored DATA and DATA_QDC.
    bool dateOrLandChanged() const;
    // Told each farm of a line ("2 di 5" in lbInfo or lbVerificaProdSCA).
    std::function<void()> onProgress;
    // amount x part / whole rounded half away from zero to 3 decimals; 0
    // when whole is 0.
    static Decimal shareOf(const Decimal& amount, const Decimal& part, const Decimal& whole);
    static QString getBuildnameDosaggiPDF(const QDate& data, qint64 idTipoTratta);

    // ---- Checks ----
    QString controllaMAG_e_QTA(qint64 idProdotto, const QVariant& idFitoTipoColura, const Decimal& qtaTOT,
                               const Decimal& qtaHA, const QString& um, const QString& nomeProdotto,
                               const QString& FitoFerti);
    QString controllaFITO(qint64 idProdotto, const QVariant& idFitoTipoColura, const Decimal& qtaTOT,
                          const Decimal& qtaHA, const QString& um, const QString& nomeProdotto,
                          const QString& FitoFerti);
    bool VerificaInfoFORM(bool Showmsg, QString& controlliRes);
    // The checks of the last product checked that failed, one line each
    // ("- A MAGAZZINO -4,60 LT"): the question of the insert names them.
    QStringList failedChecks;
    // The question asked when a check of the product failed: the fixed text
    // with the failed checks between its lines.
    QString failedChecksQuestion() const;
    bool VerificaInfoSQL(bool Showmsg, QString& controlliRes);
    // The panel's insert: verification, then the line in mode "FORM".
    bool imgInserisciClick();
    void controllaSINGOLOProdottoPROGoQDC();
    void controllaSINGOLOProdottoSQL(const QString& modo);
    // The check-all pass: every line rewritten for the current date and
    // land, then checked again.
    void imgRefreshTRClick();
    QString verifyPicture;   // imgVerificaProdSCA
    bool confirmVisible = true;

    // ---- Confirming ----
    // The required data that is missing, one "- ..." text per item.
    QStringList datiMancanti() const;
    // "CONFERMA" up to the commit: the missing data told, the header values
    // written on every row of the treatment, in the app mode the import
    // question and the import. True when the caller's unit may commit;
    // false leaves everything written so far pending in the unit. A
    // database failure throws.
    bool confermaTrattamento();
    void aggiornaTestata();
    // The captions of the texts the editor writes itself ("NOME", "NOTE",
    // "NOTE QDC") and the refusal of the first that does not fit its column
    // of the rows written; empty when all fit.
    static const QString kCaptionNome, kCaptionNote, kCaptionNoteQdc;
    QString textRefusal() const;
    // Imports the app execution: every product line written as the app
    // unloaded it, the planned treatment's events stamped.
    bool InserisciTRdaAPP();
    // The app's unloads that the plan does not foresee: products it does not
    // hold (as lines read from the registry, imported as lines of their
    // own), its products unloaded on a place it does not name ("product
    // (place)"), and the refusal of an unload naming a product the account
    // does not have (empty when none).
    struct UnforeseenUnloads {
        QList<editordata::LineRow> products;
        QStringList offPlace;
        QString refusal;
    };
    UnforeseenUnloads unforeseenUnloads() const;
    // The question of "ANNULLA ".
    QString annullaQuestion() const;
    // After a change of date, land or surface: with product lines present
    // "CONFERMA" hides until the check-all pass has run.
    void controllaModifiche();
    bool alertVisible = false;   // lbAlertFiltraTR and the blinking indicator
    void dtpDataChange(const QDate& d);

    // The app unload summary of the current line.
    struct UnloadSummary {
        QString title, total, areaUsed, qtaHa, cost, perc, verdict, available, delta, deltaText;
        // The line's dose limits per hectare, its unit and the unloaded sum.
        QString maxHa, minHa, um, totUsed;
        bool fito = false;   // imgvediPDFSCA shows for plant-protection lines
        QColor verdictColour, availableColour, deltaColour, areaColour;
        QString verdictIcon;
        QList<events::UnloadRow> rows;
    };
    UnloadSummary aggiornaScarichi();
    // Every verdict of the unloads and every text beside their stock's delta.
    static const QString kUnloadNone, kUnloadOver, kUnloadShort, kUnloadWithin;
    // The verdict of unloads one of which is past what the program computes with.
    static const QString kUnloadNotRead;
    static const QString kStockMissing, kStockAvailable;

    // ---- Calibrations and the stock ledger ----
    // The planned treatment's calibrations read again.
    void filtraTarature();
    // The text colour of a "Tipo Ugelli" value: the first nozzle colour named.
    static QColor nozzleColour(const QVariant& value);
    // Whether a calibration's note gets the note icon (more than blanks).
    static bool hasNote(const QVariant& note);
    // Deletes a calibration of the treatment after the question; reloads.
    bool eliminaTaratura(qint64 id, const QString& nomeAtr);
    // The ledger of the panel's product up to 240 hours after the treatment
    // date; its title in lbProdotti. False (told) with no product chosen.
    bool mostraMovimenti(QString& title, QList<products::LedgerRow>& rows) const;
    // A ledger row's document opened in print preview; told when it has none.
    static void apriDocumento(const QString& numeroDocInterno, QWidget* owner);
    // imgMostraMovMag: shows the panel product's ledger over the product
    // lines, or hides it. False when nothing changed (no product, told).
    bool imgMostraMovMagClick();
    bool movMagVisible = false;
    QList<products::LedgerRow> moviMag;
    QString movMagTitle;
    QString lbProdotti() const;
    QString lbMostraMovMag() const { return movMagVisible ? QStringLiteral("NASCONDI") : QStringLiteral("VEDI MAG"); }
    // The text colour of a ledger cell (invalid: the grid's own).
    static QColor ledgerColour(const products::LedgerRow& row, bool movimentazione);

    // ---- The product's record and label ----
    // The product record of the panel's product, or with fromLine of the
    // current product line (the app verification panel), opened through the
    // products area; "Nessun Prodotto Selezionato." with none. The product
    // lists are read again afterwards.
    bool apriProdotto(bool fromLine, QWidget* owner);
    // The ministerial label of the panel's plant-protection product, or of
    // the current line's.
    bool vediEtichetta(bool fromLine, QWidget* owner);

    // ---- App unloads of the current line, written in the editor's unit ----
    // The chooser of the unloading user over the app users: the chosen item
    // (id 0: the empty first item), nullopt when nothing was chosen. The
    // window sets the dialog; tests script it.
    std::function<std::optional<editordata::Item>(const QList<editordata::Item>&)> chooseUnloadUser;
    QString lbUtenteScaricoCorrente = QStringLiteral("UTENTE SCARICO NON ASSEGNATO");
    static QList<editordata::Item> unloadUsers();
    QString getUtenteScarico();
    // The navigator: delete (annul), insert, edit of an unload of the line.
    bool annullaScarico(qint64 unloadId);
    bool inserisciScarico();
    bool modificaScarico(qint64 unloadId);
    // insmod "INSERISCI" / "MODIFICA", insmod2 "INSERIRE" / "MODIFICARE".
    bool inserisciModificaScarico(const QString& utente, const QString& insmod, const QString& insmod2,
                                  qint64 unloadId = 0);

private:
    // While the check-all pass runs: the app's days of the planned treatment
    // by place, read once at the first row that needs them.
    struct PassDays {
        bool read = false;
        QHash<qint64, QDate> days;
    };
    mutable std::optional<PassDays> m_passDays;
    // The reopened treatment's date and land, as open() left them.
    struct Opened {
        bool valid = false;
        QDate data;
        QSet<qint64> plots;
        QString surfaceKind;
    } m_opened;
    // The products the import adds to the plan's lines, as the last
    // verification found them.
    QList<editordata::LineRow> m_extraLines;
    QString reportNameOf(const QString& kind, qint64 id) const { return CheckReports::reportName(kind, id); }
    void reportHeading(const QString& name, const QString& text);
    void reportLine(const QString& name, const QString& text, const QColor& colour, bool bold = false, int size = 0);
    void reportResult(const QString& name, const QString& text);
    void storeFlags(const QString& kind, qint64 productId, const QString& flags);
    void filterFito();
    void markPlanned(const QList<qint64>& farms, const QList<qint64>& plots);
    Decimal stockForCheck(const QString& kind, qint64 id) const;
    // The stock of a product as the panel's "A MAGAZZINO" shows it.
    Decimal panelStock(const QString& kind, qint64 id) const;
    QString tableName() const;
};

} // namespace orv::notebook
