#pragma once
// The money of an accounting document, made in one place: a line's amount
// (rounded once to the cent) and its stored unit price, the tax of a stored
// amount, the VAT summary and totals of a document from its lines, and a
// line as an e-invoice writes it. Every writer of document lines (the
// document form, contractor billing, supplier orders, the price fill of
// delivery notes, the demo estate) stores what this gives, and the document
// view, the prints and the e-invoice writer read it.
#include "Decimal.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace orv {

class LineMoney {
public:
    // As a document line keeps them (QUANTITA_ART, PREZZO_ART).
    static constexpr int kQuantityDecimals = 3;
    static constexpr int kPriceDecimals = 4;

    // A quantity at a unit price less a percent discount: the amount is
    // price x quantity x (100 - discount) / 100, computed exactly and
    // rounded once, half away from zero, to the cent; the stored unit price
    // is the price less the discount to four decimals (the price itself
    // without a discount). The quantity counts as the line stores it.
    static LineMoney priced(const Decimal& price, const Decimal& quantity, const Decimal& discountPercent = Decimal());
    // A line whose amount before the discount is already made (contractor
    // work valued by its counts): the discount is taken on that amount and
    // rounded once; the stored unit price is the discounted amount's exact
    // share per unit (a quantity of 0 counting as 1), four decimals. Without
    // a discount the line keeps its price and amount.
    static LineMoney counted(const Decimal& price, const Decimal& quantity, const Decimal& amount,
                             const Decimal& discountPercent = Decimal());
    // Packs bought at a price per pack: the quantity is the units (units per
    // pack x packs), the amount the packs at their price less the discount,
    // rounded once (100 packs of 12 at 10,00 make 1.000,00, not 1.200 x
    // 0,8333); the unit prices are the pack's share per unit to four decimals.
    static LineMoney packs(const Decimal& packPrice, const Decimal& unitsPerPack, const Decimal& packs,
                           const Decimal& discountPercent = Decimal());
    // A line whose money was made elsewhere and is kept as it is (a
    // supplier's file: its unit price, discount and line total; a billed
    // single line that sums the counts): the agreed price is the full price,
    // the stored unit price the full price less the discount to four
    // decimals, the amount the one given.
    static LineMoney kept(const Decimal& fullPrice, const Decimal& quantity, const Decimal& amount,
                          const Decimal& discountPercent = Decimal());

    Decimal quantity() const { return m_quantity; }
    Decimal price() const { return m_price; }          // after the discount
    // The unit price before the discount as the line was agreed (typed in
    // the form, the counts' price of billed work): kept with the line
    // (PREZZO_PIENO) so that a copy and the e-invoice start from it.
    Decimal fullPrice() const { return m_full; }
    Decimal discount() const { return m_discount; }    // percent, 0 for none
    Decimal amount() const { return m_amount; }

    // The VAT of a line from its stored amount: amount x rate / 100 to four
    // decimals (exact for rates of up to two decimals), and amount + tax.
    // An exempt line has rate 0 and no tax.
    struct Tax {
        Decimal imposta;
        Decimal totale;
    };
    static Tax tax(const Decimal& amount, const Decimal& rate);
    Tax tax(const Decimal& rate) const { return tax(m_amount, rate); }

    // The quantity as the line's QTA_STR shows it on screen and paper:
    // quantityText() of the quantity, unless a text of its own was given
    // (hours "h:mm" of billed work, a supplier's quantity with more decimals
    // than QUANTITA_ART keeps).
    QString quantityText() const;
    void setQuantityText(const QString& text) { m_quantityText = text; }

    // The columns of DOCUMENTI_GEST this line's money is stored in, as
    // every writer of document lines stores them: QUANTITA_ART, QTA_STR,
    // PREZZO_ART, PREZZO_PIENO (the agreed price), PERC_SCONTO (none without
    // a discount), IMPORTO_ART,
    // ALIQUOTA_IVA_ART, IMPOSTA_ART, IMPORTO_E_IMPOSTA_ART and
    // TIPO_ESENZIONE_IVA. An exempt line (an exemption named) has no tax;
    // a tax given (a supplier's VAT carried by its lines) replaces the one
    // computed from the amount.
    QVariantMap columns(const Decimal& rate, const QString& exemption = {},
                        const std::optional<Decimal>& givenTax = std::nullopt) const;

private:
    Decimal m_quantity, m_price, m_full, m_discount, m_amount;
    QString m_quantityText;
};

// A quantity as a document line shows it (QTA_STR), in Italian form and
// without thousands points: a whole number without decimals ("4", "200"),
// any other with at least two decimals and no trailing zeros beyond them
// ("2,50", "0,125"). The form, billing, the supplier import, orders and the
// nursery documents all store this; the print reads old rows through it.
QString quantityText(const Decimal& quantity);
// The same for a number written with a point ("1234567.12345678", as a
// supplier's file or an old row gives it), keeping every decimal it has;
// nothing when the text is no such number.
std::optional<QString> quantityText(const QString& pointNumber);

// The VAT summary and the totals of a document from its stored lines: the
// lines are grouped by exemption and rate, each group's tax is its taxable
// sum x rate / 100 rounded once to the cent (as an e-invoice's DatiRiepilogo
// holds it), the document's tax is the sum of the groups' and its total is
// taxable plus tax. Due dates and payment amounts come from that total.
class DocumentMoney {
public:
    // How the lines' amounts are summed: each to the cent (a line as its
    // e-invoice line writes it), or as stored, each rate's sum rounded once
    // (a supplier's file gives a line's total with up to eight decimals and
    // its summary the rounded sum: two lines of 10,005 make 20,01).
    enum class Lines { ToTheCent, AsStored };
    explicit DocumentMoney(Lines lines = Lines::ToTheCent) : m_lines(lines) {}

    struct Rate {
        QString exemption;   // TIPO_ESENZIONE_IVA, empty for taxed lines
        Decimal rate;
        Decimal taxable;
        Decimal tax;
        Decimal total() const { return taxable + tax; }
    };

    // The tax of one group: taxable x rate / 100 rounded once to the cent.
    static Decimal rateTax(const Decimal& taxable, const Decimal& rate);

    void add(const Decimal& amount, const Decimal& rate, const QString& exemption = {});
    // A line that carries its own tax (a supplier's lines carry the VAT its
    // file declared for their rate, the difference on the last line): when
    // every line of a rate gives its tax, the rate's tax is their sum
    // rounded to the cent instead of the taxable's.
    void add(const Decimal& amount, const Decimal& rate, const QString& exemption, const Decimal& lineTax);
    // In the order the database sorts them: taxed lines first, then the
    // exemptions by name, each by ascending rate.
    QList<Rate> rates() const;
    Decimal taxable() const;
    Decimal tax() const;
    Decimal total() const { return taxable() + tax(); }
    bool isEmpty() const { return m_rates.isEmpty(); }

    // Whether figures stored with the document by a supplier's file
    // (taxable, VAT, total) are still those of these lines: the same
    // taxable, a VAT within a cent per rate of the one summed here (the
    // supplier rounds its own way) and the total their sum.
    bool agreesWith(const Decimal& taxable, const Decimal& tax, const Decimal& total) const;

private:
    struct Group {
        Rate rate;
        Decimal lineTaxes;
        bool taxesGiven = true;
    };
    void addLine(const Decimal& amount, const Decimal& rate, const QString& exemption, const std::optional<Decimal>& tax);
    Lines m_lines;
    QList<Group> m_rates;
};

// A stored line as an e-invoice writes it: PrezzoTotale is the stored
// amount, and quantity, unit price and discount are chosen so that the
// exchange's own arithmetic (PrezzoUnitario x Quantita after the discount,
// within one cent) gives it. A discounted line carries its undiscounted
// unit price with the percent (ScontoMaggiorazione "SC"). The unit price is
// the one the line was agreed at (its full price, when the line keeps it)
// whenever that meets the exchange's rule; only where it cannot (a billed
// line whose amount was rounded before its discount, a unit price of a pack
// that four decimals cannot give) it is rebuilt from the amount, to four
// decimals or, when those do not give it, up to eight. A negative quantity
// (goods taken back) is written as a positive quantity at a negative price,
// as the schema wants.
struct InvoiceLine {
    QString quantita;        // empty: none written (the exchange counts 1)
    QString prezzoUnitario;
    QString sconto;          // the SC percentage; empty: no discount written
    QString prezzoTotale;
    // False when the stored unit price does not give the stored amount (a
    // line changed by hand or cut): such a line is refused, not rewritten.
    bool consistent = true;

    static InvoiceLine of(const Decimal& quantity, const Decimal& storedPrice, const Decimal& discountPercent,
                          const Decimal& amount, const std::optional<Decimal>& fullPrice = std::nullopt);

    // The exchange's check of the figures as written.
    bool exchangeAccepts() const;
};

// The exchange's check of a written line: PrezzoTotale equals PrezzoUnitario
// x Quantita (1 when empty) less the percent discount (none when empty),
// within one cent, computed exactly on the texts (up to eight decimals).
bool exchangeLineMatches(const QString& quantita, const QString& prezzoUnitario, const QString& scontoPercentuale,
                         const QString& prezzoTotale);

} // namespace orv
