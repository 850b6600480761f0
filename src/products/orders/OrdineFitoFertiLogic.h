#pragma once
// A supplier order: the lines of type "ORDINE A FOR" in DOCUMENTI_GEST
// sharing one internal number, the header repeated on every line. The
// editor stores per action: each line save, header change and deletion is
// one unit of work, committed at once (another program sees it while the
// dialog is open); closing writes the final number of a new order.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace orv::products {

inline const QString kTipoOrdine = QStringLiteral("ORDINE A FOR");
inline constexpr int kCausaleOrdine = 902;

// The header as the dialog holds it.
struct OrderHeader {
    std::optional<qint64> azienda, fornitore, pagamento, operatore;
    QString tipoDoc = kTipoOrdine;
    QDate data;
    QString numPatentino;       // eNumPat
    QString dataPatentino;      // eDataPat
    QString note;
};

// The line being typed.
struct OrderLineInput {
    std::optional<qint64> fito, ferti;
    QString qta;                // as typed (Italian form)
    QString prezzo;
    QString um;
};

// A saved line.
struct OrderLine {
    qint64 idProdotto = 0;
    bool fito = true;
    QString nome, um;
    Decimal qta, prezzo, importo, imposta, totale;
    Decimal aliquota;
    QString esenzione;
};

struct OrderTotals {
    int count = 0;
    Decimal importo, imposta, totale;
};

// A purchase proposal of MOVI_PROD_APPO.
struct Proposal {
    std::optional<qint64> prodotto, fertilizzante;
    QString nome, um, note;
    Decimal magazzino, necessaria, differenza, costoUm;
    // The quantity a proposal suggests: the shortage, 0 when stock is enough.
    Decimal quantitaProposta() const { return differenza.sign() >= 0 ? Decimal() : differenza.abs(); }
};

class OrdineFitoFertiLogic {
public:
    OrdineFitoFertiLogic();
    ~OrdineFitoFertiLogic();

    // Opens the order: "INSERIMENTO" and "INSERIMENTO DA ORDINI" take a new
    // internal number and the provisional number "-" + it; "MODIFICA" reads
    // the order of nDocInterno (false when the account has none).
    bool open(const QString& frmSTATO, const QString& nDocInterno = {});

    QString frmSTATO;
    QString nDocInterno;        // eNDocInterno
    QString nDoc;               // eNDoc
    QString lbInsMod = QStringLiteral(".....");
    OrderHeader header;         // as read on opening (MODIFICA) or defaults

    // What is missing to save a line, in the dialog's order; empty when
    // nothing is.
    QStringList missingItems(const OrderHeader& h, const OrderLineInput& l) const;
    static QString missingText(const QStringList& items);
    // Saves the line (a second save of the same product edits its line),
    // then writes the order's totals on every line. Problems are told and
    // false comes back with nothing written.
    bool saveLine(const OrderHeader& h, const OrderLineInput& l);
    // The amount the line will store from its quantity and unit price as
    // their fields hold them (figureFieldText).
    static QString lineAmountText(const QString& qta, const QString& prezzo);
    // The refusal of the amount the line works out from its quantity and
    // unit price when no document can keep it (past an e-invoice's digits,
    // or cut at the ends of an exact figure), naming the typed field the
    // amount comes from (the quantity's when `quantityTyped`, else the
    // price's); empty when it fits or either field is empty.
    static QString amountRefusal(const QString& qta, const QString& prezzo, bool quantityTyped);
    // Writes the header on every saved line when nothing is missing; does
    // nothing otherwise.
    bool updateHeader(const OrderHeader& h);
    void deleteLine(bool fito, qint64 idProdotto);
    // Asks, then deletes every line of the order.
    bool deleteDocument(const OrderHeader& h, const QString& fornitore, const QString& azienda);
    // Prints the order (a check print while the number is provisional).
    bool print(QWidget* owner = nullptr) const;
    // Closing: an order whose lines still carry the provisional number (a
    // new one, or one left so by a program that stopped) gets its number
    // from the locked numbering (highest of type, company and year + 1),
    // committed at once; what the actions stored stays. A sequence another
    // program holds is tried again a few times; then, or when the number
    // cannot be written, DbError (RowConflict) comes out and the order keeps
    // its provisional number until it is closed again.
    void close();
    bool closed() const { return m_closed; }

    QList<OrderLine> lines() const;
    OrderTotals totals() const;
    bool hasFitoLine() const;

    // The operators of a company with a plant-protection licence expiring
    // after the day: "0012-NOME COGNOME" after an empty first item.
    static QStringList operatori(qint64 azienda, const QDate& day);
    struct Licence {
        QString numero;
        QDate data;
    };
    static Licence licence(qint64 operatore);
    // The unit and cost of a product or fertiliser.
    struct ItemInfo {
        QString um;
        Decimal costo;
        std::optional<Decimal> aliva;
    };
    static std::optional<ItemInfo> itemInfo(bool fito, qint64 id);
    // The supplier's usual payment term.
    static std::optional<qint64> pagamentoFornitore(qint64 fornitore);
    // The account's purchase proposals.
    static QList<Proposal> proposte();

private:
    bool writable() const;
    void writeTotals();
    bool m_open = false;
    bool m_closed = false;
};

} // namespace orv::products
