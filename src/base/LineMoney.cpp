/*
 * Computes the money of document lines, sums them per tax rate, and writes them as e-invoice lines
 * whose figures agree with each other. The LineMoney factories derive price and amount separately
 * from the unrounded inputs, so that one's rounding does not enter the other, and columns() adds
 * the tax and yields the values by column name. DocumentMoney groups added lines by exemption and
 * rate; its totals are sums of group figures already rounded to the cent. InvoiceLine::of tries
 * candidate unit prices against exchangeLineMatches, which works on the written texts in 128-bit
 * integers.
 */
#include "LineMoney.h"

#include "Texts.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace orv {

namespace {

using i128 = __int128;

const Decimal kHundred(100);

using detail::divRound;

// Fits 128 bits up to n = 38.
i128 power10(int n) {
    i128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Units of 10^-decimals written with at least two and at most `decimals`
// decimals: trailing zeros beyond the second dropped.
QString unitsText(i128 units, int decimals) {
    const bool negative = units < 0;
    i128 mag = negative ? -units : units;
    std::string digits;
    // Runs at least once, so that zero still yields the digit "0".
    do {
        digits.insert(digits.begin(), char('0' + int(mag % 10)));
        mag /= 10;
    } while (mag > 0);
    // Pads until one whole digit stands before the decimals: 5 units at four decimals become
    // "00005", written "0.0005".
    if (int(digits.size()) <= decimals)
        digits.insert(digits.begin(), size_t(decimals + 1 - int(digits.size())), '0');
    std::string whole = digits.substr(0, digits.size() - size_t(decimals));
    std::string frac = digits.substr(digits.size() - size_t(decimals));
    // 125000 units at four decimals split into "12" and "5000", which ends as "12.50".
    while (frac.size() > 2 && frac.back() == '0')
        frac.pop_back();
    while (frac.size() < 2)
        frac.push_back('0');
    const bool zero = whole.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
    return QString::fromLatin1((negative && !zero ? "-" : "") + whole + "." + frac);
}

// n / d to `decimals` decimals, as unitsText writes it.
QString ratioText(i128 n, i128 d, int decimals) { return unitsText(divRound(n * power10(decimals), d), decimals); }

QString decimalText(const Decimal& v) { return unitsText(v.raw(), Decimal::kScale); }

// A written number in units of 10^-decimals; nullopt when it has more
// decimals than that or is no number.
std::optional<i128> unitsOf(const QString& text, int decimals) {
    // The limit of 20 whole digits keeps the result within 128 bits: with eight decimals it has at
    // most 28 digits.
    const auto d = detail::DigitText::parse(text);
    if (!d || int(d->frac.size()) > decimals || d->whole.size() > 20)
        return std::nullopt;
    i128 v = 0;
    // The decimals are filled with zeros up to the scale, so "12.5" at eight decimals becomes
    // 1250000000.
    for (char ch : d->whole + d->frac + std::string(size_t(decimals) - d->frac.size(), '0'))
        v = v * 10 + (ch - '0');
    return d->negative ? -v : v;
}

// A code made only of blanks counts as no exemption. Both columns() and addLine() pass through
// here, so that a plain isEmpty test and a plain comparison are enough afterwards.
QString trimmedExemption(const QString& e) {
    const QString t = withoutTrailingBlanks(e);
    return t.trimmed().isEmpty() ? QString() : t;
}

} // namespace

// ---- a line ---------------------------------------------------------------

LineMoney LineMoney::priced(const Decimal& price, const Decimal& quantity, const Decimal& discountPercent) {
    LineMoney m;
    // The amount below uses this rounded quantity, so that it agrees with the quantity the line
    // keeps.
    m.m_quantity = quantity.rounded(kQuantityDecimals);
    m.m_discount = discountPercent;
    m.m_full = price;
    if (discountPercent.isZero()) {
        m.m_price = price;
        m.m_amount = Decimal::mulDiv(price, m.m_quantity, Decimal(1), Decimal(1), 2);
    } else {
        // The amount starts from the full price, not from the rounded net price: 9.99 x 3 less 15
        // % is 25.4745, rounded once to 25.47.
        const Decimal rest = kHundred - discountPercent;
        m.m_price = Decimal::mulDiv(price, rest, Decimal(1), kHundred, kPriceDecimals);
        m.m_amount = Decimal::mulDiv(price, m.m_quantity, rest, kHundred, 2);
    }
    return m;
}

LineMoney LineMoney::counted(const Decimal& price, const Decimal& quantity, const Decimal& amount,
                             const Decimal& discountPercent) {
    LineMoney m;
    m.m_quantity = quantity.rounded(kQuantityDecimals);
    m.m_discount = discountPercent;
    m.m_full = price;
    if (discountPercent.isZero()) {
        m.m_price = price;
        m.m_amount = amount.rounded(2);
    } else {
        const Decimal rest = kHundred - discountPercent;
        // Without a quantity the amount counts as that of one unit; a zero divisor would make
        // mulDiv return a price of 0.
        const Decimal units = m.m_quantity.isZero() ? Decimal(1) : m.m_quantity;
        m.m_price = Decimal::mulDiv(amount, rest, Decimal(1), units * kHundred, kPriceDecimals);
        m.m_amount = Decimal::mulDiv(amount, rest, Decimal(1), kHundred, 2);
    }
    return m;
}

LineMoney LineMoney::packs(const Decimal& packPrice, const Decimal& unitsPerPack, const Decimal& packs,
                           const Decimal& discountPercent) {
    LineMoney m;
    // The amount is taken from whole packs because a unit price may not be exact: a pack of 3 at
    // 10.00 has none, yet 2 packs come to exactly 20.00. With unitsPerPack 0 both unit prices
    // become 0 while the amount still stands.
    m.m_quantity = (unitsPerPack * packs).rounded(kQuantityDecimals);
    m.m_discount = discountPercent;
    const Decimal rest = kHundred - discountPercent;
    m.m_full = Decimal::mulDiv(packPrice, Decimal(1), Decimal(1), unitsPerPack, kPriceDecimals);
    m.m_price = Decimal::mulDiv(packPrice, rest, Decimal(1), unitsPerPack * kHundred, kPriceDecimals);
    m.m_amount = Decimal::mulDiv(packPrice, packs, rest, kHundred, 2);
    return m;
}

LineMoney LineMoney::kept(const Decimal& fullPrice, const Decimal& quantity, const Decimal& amount,
                          const Decimal& discountPercent) {
    // The amount is stored just as given, neither recomputed nor rounded; only the net price is
    // derived here.
    LineMoney m;
    m.m_quantity = quantity.rounded(kQuantityDecimals);
    m.m_discount = discountPercent;
    m.m_full = fullPrice;
    m.m_price = discountPercent.isZero()
                    ? fullPrice
                    : Decimal::mulDiv(fullPrice, kHundred - discountPercent, Decimal(1), kHundred, kPriceDecimals);
    m.m_amount = amount;
    return m;
}

QString LineMoney::quantityText() const {
    // A quantity text already held wins over one made from the number. The orv:: prefix is needed
    // because this method's name hides the free functions.
    return m_quantityText.isEmpty() ? orv::quantityText(m_quantity) : m_quantityText;
}

QVariantMap LineMoney::columns(const Decimal& rate, const QString& exemption,
                               const std::optional<Decimal>& givenTax) const {
    const QString e = trimmedExemption(exemption);
    Decimal aliquota = rate, imposta, totale = m_amount;
    // An exemption comes first: rate and tax become 0 and a given tax is ignored. Otherwise a
    // given tax is kept as it is, even when it differs from what the rate would yield.
    if (!e.isEmpty()) {
        aliquota = Decimal();
    } else if (givenTax) {
        imposta = *givenTax;
        totale = m_amount + imposta;
    } else {
        const Tax t = tax(rate);
        imposta = t.imposta;
        totale = t.totale;
    }
    // A missing discount or exemption is a null value of string type, distinct from "0" or an
    // empty text.
    return {{QStringLiteral("QUANTITA_ART"), m_quantity.toVariant()},
            {QStringLiteral("QTA_STR"), quantityText()},
            {QStringLiteral("PREZZO_ART"), m_price.toVariant()},
            {QStringLiteral("PREZZO_PIENO"), m_full.toVariant()},
            {QStringLiteral("PERC_SCONTO"), m_discount.isZero() ? QVariant(QMetaType(QMetaType::QString)) : m_discount.toVariant()},
            {QStringLiteral("IMPORTO_ART"), m_amount.toVariant()},
            {QStringLiteral("ALIQUOTA_IVA_ART"), aliquota.toVariant()},
            {QStringLiteral("IMPOSTA_ART"), imposta.toVariant()},
            {QStringLiteral("IMPORTO_E_IMPOSTA_ART"), totale.toVariant()},
            {QStringLiteral("TIPO_ESENZIONE_IVA"), e.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(e)}};
}

namespace {

// Digits of a quantity written as QTA_STR keeps it: the whole part, and the
// decimals unless they are all zeros, at least two of them.
QString quantityDigits(bool negative, std::string whole, std::string frac) {
    // Zeros are stripped first and then refilled to two places: "3.000" gives "3", "3.5" gives
    // "3,50" and "3.125" gives "3,125".
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (!frac.empty())
        while (frac.size() < 2)
            frac.push_back('0');
    const bool zero = whole.find_first_not_of('0') == std::string::npos && frac.empty();
    QString out = QString::fromLatin1((negative && !zero ? "-" : "") + whole);
    if (!frac.empty())
        out += QLatin1Char(',') + QString::fromLatin1(frac);
    return out;
}

} // namespace

QString quantityText(const Decimal& quantity) {
    const std::string t = quantity.toString(Decimal::kScale).toStdString();
    const bool negative = !t.empty() && t.front() == '-';
    const std::string body = negative ? t.substr(1) : t;
    const size_t dot = body.find('.');
    return quantityDigits(negative, body.substr(0, dot), dot == std::string::npos ? std::string() : body.substr(dot + 1));
}

// Works on the digits as text, so decimals past the four of a Decimal survive. A text that is no
// number gives nullopt; leading zeros go, so "0012.5" becomes "12,50".
std::optional<QString> quantityText(const QString& pointNumber) {
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d+)(?:\\.(\\d+))?\\s*$"));
    const QRegularExpressionMatch m = re.match(pointNumber);
    if (!m.hasMatch()) {
        // A double's exponent form as a driver may hand a round figure
        // ("1e+05"): the same figure written out.
        if (!pointNumber.contains(QLatin1Char('e')) && !pointNumber.contains(QLatin1Char('E')))
            return std::nullopt;
        const std::optional<detail::DigitText> d = detail::DigitText::parse(pointNumber);
        if (!d)
            return std::nullopt;
        return quantityDigits(d->negative, d->whole, d->frac);
    }
    std::string whole = m.captured(2).toStdString();
    const size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? "0" : whole.substr(first);
    return quantityDigits(m.captured(1) == QLatin1String("-"), whole, m.captured(3).toStdString());
}

// A line's tax keeps four decimals and is not brought to the cent: 25.47 at 22 % gives 5.6034 and
// a total of 31.0734.
LineMoney::Tax LineMoney::tax(const Decimal& amount, const Decimal& rate) {
    Tax t;
    t.imposta = Decimal::mulDiv(amount, rate, Decimal(1), kHundred, Decimal::kScale);
    t.totale = amount + t.imposta;
    return t;
}

// ---- a document -------------------------------------------------------------

Decimal DocumentMoney::rateTax(const Decimal& taxable, const Decimal& rate) {
    // Rounded to the cent, unlike a single line's tax; rates() calls it once on a group's sum.
    return Decimal::mulDiv(taxable, rate, Decimal(1), kHundred, 2);
}

void DocumentMoney::add(const Decimal& amount, const Decimal& rate, const QString& exemption) {
    addLine(amount, rate, exemption, std::nullopt);
}

// A lineTax of 0 still counts as a given tax, which the overload without one does not provide.
void DocumentMoney::add(const Decimal& amount, const Decimal& rate, const QString& exemption, const Decimal& lineTax) {
    addLine(amount, rate, exemption, lineTax);
}

void DocumentMoney::addLine(const Decimal& amount, const Decimal& rate, const QString& exemption,
                            const std::optional<Decimal>& tax) {
    // A line's amount is kept to the cent (one stored with more decimals
    // counts as its e-invoice line writes it), unless the lines are summed
    // as stored.
    const Decimal cents = m_lines == Lines::AsStored ? amount : amount.rounded(2);
    const QString e = trimmedExemption(exemption);
    for (Group& g : m_rates)
        if (g.rate.exemption == e && g.rate.rate == rate) {
            // taxesGiven holds only while each line of the group brought its tax; one line without
            // it makes rates() compute the tax from the group's taxable sum.
            g.rate.taxable += cents;
            g.lineTaxes += tax.value_or(Decimal());
            g.taxesGiven = g.taxesGiven && tax.has_value();
            return;
        }
    m_rates << Group{Rate{e, rate, cents, Decimal()}, tax.value_or(Decimal()), tax.has_value()};
}

QList<DocumentMoney::Rate> DocumentMoney::rates() const {
    // Rounding the sum matters for lines added as stored: two of 0.005 make 0.01 here, but 0.02
    // when each is rounded on entry.
    QList<Rate> out;
    for (const Group& g : m_rates) {
        Rate r = g.rate;
        r.taxable = r.taxable.rounded(2);
        // An exempt group has no tax, whatever its lines say.
        r.tax = g.taxesGiven && r.exemption.isEmpty() ? g.lineTaxes.rounded(2) : rateTax(r.taxable, r.rate);
        out << r;
    }
    // Taxed groups come first by rate, then exempt ones by code and rate, so the result does not
    // depend on the order in which lines were added.
    std::sort(out.begin(), out.end(), [](const Rate& a, const Rate& b) {
        if (a.exemption.isEmpty() != b.exemption.isEmpty())
            return a.exemption.isEmpty();
        if (a.exemption != b.exemption)
            return a.exemption < b.exemption;
        return a.rate < b.rate;
    });
    return out;
}

// Rounds each group as rates() does; the two must stay alike for this total to equal the sum of
// the listed groups.
Decimal DocumentMoney::taxable() const {
    Decimal s;
    for (const Group& g : m_rates)
        s += g.rate.taxable.rounded(2);
    return s;
}

bool DocumentMoney::agreesWith(const Decimal& taxable, const Decimal& tax, const Decimal& total) const {
    const Decimal cent = Decimal::fromRaw(Decimal::kFactor / 100);
    return !m_rates.isEmpty() && taxable == this->taxable() && total == taxable + tax &&
           (tax - this->tax()).abs() <= cent * Decimal(int(m_rates.size()));
}

Decimal DocumentMoney::tax() const {
    Decimal s;
    for (const Rate& r : rates())
        s += r.tax;
    return s;
}

// ---- a line of an e-invoice ---------------------------------------------------

InvoiceLine InvoiceLine::of(const Decimal& quantity, const Decimal& storedPrice, const Decimal& discountPercent,
                            const Decimal& amount, const std::optional<Decimal>& fullPrice) {
    InvoiceLine l;
    l.prezzoTotale = amount.toString(2);
    const Decimal a = amount.rounded(2);
    // The quantity text stays empty, which exchangeLineMatches counts as 1, so that price and
    // total agree.
    if (quantity.isZero()) {
        // No quantity: the amount is the line's price.
        l.prezzoUnitario = l.prezzoTotale;
        return l;
    }
    // A negative quantity is written positive with the price's sign turned: -2 at 5.00 becomes 2
    // at -5.00, and the amount stays -10.00.
    const bool back = quantity.sign() < 0;
    const Decimal q = quantity.abs();
    const Decimal price = back ? -storedPrice : storedPrice;
    l.quantita = decimalText(q);
    // The stored price is the line's unit price to its four decimals: it
    // gives the amount within half a unit of its last decimal per unit.
    const i128 diff = i128(price.raw()) * i128(q.raw()) - i128(a.raw()) * Decimal::kFactor;
    // Both terms are in units of 1e-8: half a price step per unit, plus one cent. For 900 at
    // 3.3333 against 3000.00 the gap is 0.03 and the slack 0.055.
    const i128 slack = i128(q.raw()) / 2 + i128(100) * Decimal::kFactor;
    l.consistent = (diff < 0 ? -diff : diff) <= slack;

    // A line given away (a discount of 100 %) is written at its agreed
    // price with the whole discount; without that price it cannot be.
    const bool whole = discountPercent == kHundred;
    // The discount is written with two decimals, so one such as 33.333 is not shown and the line
    // falls through to its net price.
    const bool percent = discountPercent.sign() > 0 && discountPercent <= kHundred &&
                         discountPercent == discountPercent.rounded(2) && (!whole || fullPrice);
    if (percent)
        l.sconto = discountPercent.toString(2);
    // The price the line was agreed at, when it gives the amount.
    if (fullPrice && (percent || discountPercent.isZero())) {
        // The agreed price is kept only if the written figures pass the check; otherwise a price
        // is worked out from the amount below.
        l.prezzoUnitario = decimalText(back ? -*fullPrice : *fullPrice);
        if (l.exchangeAccepts())
            return l;
    }
    // Must be tested before the percent branch, where a discount of 100 would make the divisor 0.
    if (whole) {
        // A line given away whose amount is not 0 was changed by hand.
        l.sconto.clear();
        l.consistent = l.consistent && a.isZero();
    } else if (percent) {
        // The undiscounted unit price that gives the amount:
        // amount x 100 / ((100 - discount) x quantity).
        const i128 n = i128(a.raw()) * 100 * Decimal::kFactor;
        // Numerator and denominator carry the same scale of 1e8, so the ratio is the plain price:
        // 25.47 at 15 % for 3 units gives 2547 / 255, about 9.988.
        const i128 d = i128((kHundred - discountPercent).raw()) * i128(q.raw());
        l.prezzoUnitario = ratioText(n, d, LineMoney::kPriceDecimals);
        // On large quantities the rounding of a short price adds up to more than a cent, so eight
        // decimals are used then.
        if (!l.exchangeAccepts())
            l.prezzoUnitario = ratioText(n, d, 8);
        return l;
    }
    l.prezzoUnitario = decimalText(price);
    // For 3000.00 over 900 units, 3.3333 misses by 0.03, while 3.33333333 comes within a cent. The
    // quantity cannot be 0 here, as that case returned earlier.
    if (!l.exchangeAccepts())
        l.prezzoUnitario = ratioText(i128(a.raw()), i128(q.raw()), 8);
    return l;
}

// Reads the written texts, so quantity, discount and total must be set before a price is tried.
bool InvoiceLine::exchangeAccepts() const { return exchangeLineMatches(quantita, prezzoUnitario, sconto, prezzoTotale); }

bool exchangeLineMatches(const QString& quantita, const QString& prezzoUnitario, const QString& scontoPercentuale,
                         const QString& prezzoTotale) {
    // A missing quantity counts as 1 and a missing discount as 0. Figures with more than eight
    // decimals, or a discount with more than two, are refused.
    const auto q = quantita.isEmpty() ? std::optional<i128>(power10(8)) : unitsOf(quantita, 8);
    const auto p = unitsOf(prezzoUnitario, 8);
    const auto t = unitsOf(prezzoTotale, 8);
    const auto s = scontoPercentuale.isEmpty() ? std::optional<i128>(0) : unitsOf(scontoPercentuale, 2);
    if (!q || !p || !t || !s)
        return false;
    // In units of 1e-20: PrezzoUnitario x Quantita x (10000 - discount in
    // hundredths) against PrezzoTotale scaled up to it.
    i128 product = 0;
    // A product too large for 128 bits is refused rather than wrapped. For 2 at 5.00 less 10 %,
    // 2e8 x 5e8 x 9000 is 9e20, equal to a total of 9.00 scaled up.
    if (__builtin_mul_overflow(*q, *p, &product) || __builtin_mul_overflow(product, power10(4) - *s, &product))
        return false;
    i128 total = 0;
    if (__builtin_mul_overflow(*t, power10(12), &total))
        return false;
    const i128 diff = total - product;
    // One cent in units of 1e-20; a difference of exactly one cent still passes, in either
    // direction.
    const i128 cent = power10(18);
    return diff <= cent && diff >= -cent;
}

} // namespace orv
