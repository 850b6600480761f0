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
#include <optional>
#include <QString>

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

private:
    Decimal m_quantity, m_price, m_full, m_discount, m_amount;
};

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
    Lines m_lines;
    QList<Rate> m_rates;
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
