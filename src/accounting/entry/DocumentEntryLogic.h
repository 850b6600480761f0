#pragma once
// What the document entry form (TfrmCaricaDocumentiContabili) reads, checks,
// computes and writes, without a screen: the header and its propagation to
// the lines and due dates, the line panel (pre-fill, amounts, packs, the
// missing list, storing, copying, deleting), the document view (lines,
// totals, VAT summary, due-date preview) and the confirmation. Everything
// it writes goes into the unit of work it is given; only confirm() commits.
#include "base/Decimal.h"
#include "base/LineMoney.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QWidget;

namespace orv {
enum class FigureKind;
class UnitOfWork;
}

namespace orv::accounting {

inline const QString kInserimento = QStringLiteral("INSERIMENTO");
inline const QString kModifica = QStringLiteral("MODIFICA");
inline const QString kFatturaTerzisti = QStringLiteral("Fattura da TERZISTI");
inline const QString kFatturaXml = QStringLiteral("Fattura da XML");

// The header of the document as the form holds it.
struct DocumentHeader {
    QString tipoDoc;
    qint64 azienda = 0;
    QDate dataDoc;
    QString nDoc;              // eNDoc
    QString sessionale;        // cbSessionale's text
    bool sessionalePrima = false;   // "SP"
    QString nDocFinale;        // eNDocFinale
    qint64 causale = 0;
    qint64 cliFor = 0;
    qint64 pagamento = 0;
    QString note;
    QString ddtRif;            // eNumeroDDT
    QDate dataDdtRif;
};

enum class LineKind { Fito, Ferti, Articolo, Lavoro };

// The figures of the line panel a user types.
enum class Figure { Quantita, Prezzo, Sconto };

// The line being typed in the panel.
struct LineInput {
    LineKind kind = LineKind::Fito;
    qint64 fito = 0, ferti = 0, articolo = 0, tipoLavo = 0;
    qint64 attrezzatura = 0;
    qint64 operatore = 0;
    QString descrArticolo;     // "Descrizione Personalizzata Articolo"
    QString descrLavoro;       // the work type's custom description
    QString um, iva;
    QString qta, prezzo, sconto, prezzoScontato, importo;
    bool magazzino = true;
    QString prezzoConf, confDa, nConf;
    QString note;              // reInsModNote
};

// One stored line of the document view.
struct DocumentLine {
    qint64 id = 0;
    QString descrizione, um, qtaStr, tipoArt, azione, esenzione, note, ddtRif, nomeAtr;
    Decimal quantita, prezzo, importo, sconto, aliquota, imposta, totale;
    // The price the line was agreed at, before its discount (PREZZO_PIENO);
    // none on lines stored before it was kept.
    std::optional<Decimal> prezzoPieno;
    qint64 articolo = 0, fito = 0, ferti = 0, tipoLavo = 0, attrezzatura = 0, operatore = 0;
};

// Which groups of the form are shown (visualizzaCOMP).
struct Visibility {
    bool noteDipendenti = false;
    bool cliFor = false;
    bool info = false, pagamento = false, totali = false, note = false;
    bool righe = false;
    bool ddtRif = false;
    bool chiudi = true, annulla = false, conferma = false;
    bool sconto = false;
};

// A choice of a list: id and text.
struct Choice {
    qint64 id = 0;
    QString text;
};

class DocumentEntryLogic {
public:
    DocumentEntryLogic();
    ~DocumentEntryLogic();

    // ---- Opening and the unit of work ----
    // The unit the form writes in (not owned). Without one, begin() starts
    // one of the logic's own.
    void setUnit(UnitOfWork* unit);
    // How a further document gets its fresh unit once the last one has
    // committed; without it the logic starts one of its own.
    std::function<UnitOfWork*()> renewUnit;
    void begin();
    UnitOfWork* unit() const { return m_unit; }

    // The showing of the form: mode "INSERIMENTO" (a fresh internal number,
    // today's dates, the only own company chosen) or "MODIFICA" (the header
    // read from the first line of nDocInterno). False when a document to
    // change has no line of the account.
    bool open(const QString& mode, const QString& nDocInterno = {}, const QString& label = {},
              bool magazzino = true);

    QString frmSTATO;
    QString nDocInterno;       // eNDocInterno
    QString lbInsMod;
    QString lbOkkioMag = QStringLiteral("...");
    bool fgUpdateDoc = true;
    bool fgGiaInserito = false;
    bool tipoEnabled = true;
    QString umIN;
    QString confermaCaption() const;
    QString annullaCaption() const;

    // ---- Header ----
    const DocumentHeader& header() const { return m_h; }
    void setTipoDoc(const QString& tipo);
    void setAzienda(qint64 azienda);
    // False when the date order check refused it (the lines stay as they were).
    bool setDataDoc(const QDate& d);
    bool setSessionale(const QString& s);
    void setSessionalePrima(bool sp);
    void setNDoc(const QString& n);
    void setCausale(qint64 causale);
    void setCliFor(qint64 cliFor);
    void setPagamento(qint64 pagamento);
    // A note, series or reference number longer than its column is refused
    // naming its field (the former one stays): false.
    bool setNote(const QString& note);
    // Leaving the reference delivery-note number: the supplier check (true
    // when that delivery note is already recorded).
    bool setDdtRif(const QString& n);
    void setDataDdtRif(const QDate& d);

    // The stock label, its colour name and the price label of the type.
    QString stockLabel() const { return m_stockLabel; }
    QString stockColour() const { return m_stockColour; }
    QString priceLabel() const { return m_priceLabel; }
    Visibility visibility() const;
    // The chosen party's address panel ("+  INFO"): address, province, town,
    // contact, SDI code, telephone, one per line; empty without a party.
    QString partyInfo() const;

    // ---- Lists ----
    QList<Choice> companies() const;              // own companies
    QList<Choice> parties() const;                // customers and suppliers
    QList<Choice> reasons() const;
    QList<Choice> paymentTerms() const;
    QStringList seriesList() const;               // "" and the account's series
    QList<Choice> equipment() const;              // of the chosen company
    QStringList operators() const;                // "" and "0012-NOME COGNOME"
    QList<Choice> products(LineKind kind) const;
    static QStringList documentTypeList(bool modifica);
    static QStringList umChoices();
    // The units the line may take: umChoices() and the unit recorded with
    // the chosen item, product or price list when it is not among them.
    QStringList umList() const;
    static QStringList ivaChoices();

    // ---- Line panel ----
    LineInput line;
    bool fgBlankProd = true;
    qint64 currentLine = 0;                      // the grid's current line
    bool attrezzaturaVisible = false;            // the item takes equipment (ABILITA_ATR)
    QString lbTrovatoTL;
    QString licenceNumber, licenceDate;          // eNumPat, eDataPat
    void chooseKind(LineKind kind);               // posizionaPannelli
    void resetLine();                              // resetCampiInserimentoMod
    void chooseProduct(LineKind kind, qint64 id);  // choice and completaArtFitoFerti
    void chooseOperator(qint64 id);
    // False when the unit differs from the recorded one (umIN comes back).
    bool setUm(const QString& um);
    void recomputeAmount();                        // on leaving price, quantity or discount
    // Leaving a figure's field: the figure as its column keeps it (more
    // decimals are rounded and the field shows what will be stored), then
    // the amount. A figure that is no number, is too large for an
    // e-invoice, a discount outside 0..100, or one that makes the amount too
    // large is refused naming its field and the former one stays: false.
    bool setFigure(Figure f, const QString& typed);
    QString figureText(Figure f) const;
    QString figureCaption(Figure f) const;
    // The decimals the figure's column keeps.
    static int figureDecimals(Figure f);
    // What the figure may be: a quantity and a price may be negative (goods
    // taken back, a price allowed off), a discount lies between 0 and 100.
    static FigureKind figureKind(Figure f);
    void recomputePacks();                         // ricalcolaDaConfezioni
    // The refusal of what the packs as they now stand work out (the line's
    // quantity, unit price and amount) past what the line and its e-invoice
    // keep, naming the pack field `caption` typed; empty when it fits.
    QString packsRefusal(const QString& caption) const;
    QStringList missingLineItems() const;          // VerificaInfo
    // Stores the line ("INSERIMENTO" appends, "MODIFICA" rewrites the line
    // currentId); false when nothing was stored.
    bool storeLine(const QString& modo, qint64 currentId = 0);
    void deleteLine(qint64 id);
    void copyLine(qint64 id);                      // double click on the grid

    // ---- Document view ----
    QList<DocumentLine> lines() const { return m_lines; }
    Decimal totalImponibile() const { return m_sumImp; }
    Decimal totalImposta() const { return m_sumIva; }
    Decimal totalDocumento() const { return m_sumTot; }
    QString lineCountText() const;                 // lbNart
    QString vatSummary() const { return m_vatSummary; }   // mmIva
    QString duePreview() const { return m_preview; }      // reScadenze
    void reload();                                 // filtraSQLDoc

    // ---- End ----
    // The confirmation of "CONFERMA DOC": true when committed. The further
    // document question is asked; furtherStarted() says the form stays open
    // on a new document.
    bool confirm();
    bool furtherStarted() const { return m_further; }
    // The internal number of the last document this form confirmed (empty
    // while none): the register selects it when the form closes.
    QString lastConfirmed() const { return m_lastConfirmed; }
    QString cancelQuestion() const;
    // Whether closing now loses what was typed: lines, or a new document's
    // header filled in (type, party, reason, number or note).
    bool closingLosesWork() const;
    // Rolls the document back (cancel, close, "CHIUDI").
    void discard();
    // The print of the document (a check print while the number has a "-").
    void print(QWidget* owner) const;

    // Message texts.
    static QString missingText(const QStringList& items);
    // The refusal of a unit other than the recorded one, naming the recorded one.
    static QString unitGuardText(const QString& recorded);
    static QString duplicateLineQuestion(LineKind kind, const QString& name);

private:
    void applyTypeLook(bool fromOpen);
    void provisionalNumber();
    void completeFinalNumber();
    void checkDuplicateNumber();
    void updateDoc();
    void prefill();
    void startFurther();
    qint64 mainId() const;
    QString productName(LineKind kind, qint64 id) const;
    QVariantMap partyRow(qint64 id) const;
    void writeTotals();
    // The first refusal of the line's and header's texts and figures before
    // a line is stored (a composed or imported text, a figure set without
    // its field); empty when all fit.
    QString lineRefusal() const;
    // The money of the line in the panel (price, quantity, discount; the
    // pack price while the price and quantity are the packs' own).
    LineMoney lineMoney() const;
    void updateMasterPrice(const Decimal& prezzoScontato, const Decimal& aliquota, bool exempt);
    // The number the sequence gave at confirmation, for a number left as proposed.
    void takeNumber(int number);
    // Another computer committed into the sequence after this unit began:
    // the unit is rolled back and a fresh one gets the document again from
    // memory (its lines, the works and events billed into it, the master
    // prices it changed). False, with the reason, when it cannot.
    bool restartUnit(QString* error);
    void freshUnit();
    bool rewriteHeld(QString* error);
    // A digest of the document's stored rows (header and lines, every
    // column) as this unit sees them, leaving out the rows the unit itself
    // wrote: taken when the form reads the document, compared by a restart
    // with what is stored then.
    QByteArray storedDigest() const;

    DocumentHeader m_h;
    QString m_stockLabel = QStringLiteral("..."), m_stockColour = QStringLiteral("white"),
            m_priceLabel = QStringLiteral("Costo UM");
    bool m_scontoVisible = false;
    QList<DocumentLine> m_lines;
    Decimal m_sumImp, m_sumIva, m_sumTot;
    QString m_vatSummary, m_preview;
    UnitOfWork* m_unit = nullptr;
    std::unique_ptr<UnitOfWork> m_own;
    QString m_lastConfirmed;
    bool m_further = false;
    QString m_proposed;   // the number the header proposed, while the user keeps it
    // Side writes of the unit that a restart writes again.
    struct PriceWrite {
        QString table;
        QList<QPair<QString, QVariant>> set;
        qint64 id = 0;
        QString column;    // the price column and the value it held before
        Decimal before;
    };
    QList<PriceWrite> m_priceWrites;
    // The line last copied into the panel, with the money it was stored with.
    struct CopiedMoney {
        qint64 id = 0;
        QString prezzo, qta, sconto;   // the panel's texts as the copy set them
        Decimal prezzoStored, importoStored;
        std::optional<Decimal> pienoStored;
        QString iva;                   // the rate's text as the copy set it
        // The VAT a supplier's line carries (its share of the file's VAT).
        std::optional<Decimal> impostaStored;
    };
    CopiedMoney m_copied;
    // A restart's copy of the document, until it is in the fresh unit.
    QList<QVariantMap> m_heldLines;
    QList<QPair<QString, QList<qint64>>> m_heldMarks;   // "TABLE.COLUMN", ids
    bool m_rewritePending = false;
    // The stored rows as the form read them; a restart whose rows differ
    // leaves the form stale: it no longer confirms, it is to be reopened.
    QByteArray m_storedDigest;
    bool m_stale = false;
};

// The month and year of a document as PERIODO_RIF keeps them ("GEN 2025").
QString periodoRif(const QDate& d);

} // namespace orv::accounting
