/*
 * Keeps the state of one payment term and derives from it the description, the number of shares
 * and the end-of-month flag. Changes to a share run through calcolaPercRata(), which counts the
 * shares, spreads equal parts over the ticked ones and then calls compose(); means, dating, day
 * and month reach compose() without that recount. m_mayCompose holds compose() back while several
 * fields change together, which is how a copied term keeps its stored description. The checks and
 * the values for storing read the same share texts and change nothing.
 */
#include "PaymentTermComposer.h"

#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"

#include <algorithm>

namespace orv::accounting {

namespace {

// Indexed by Means. copyFrom() looks for the same codes in stored descriptions, so a code changed
// here must be changed there too.
const char* const kMeansCodes[] = {"BB", "AB", "RB", "Contanti"};
const char* const kDeferred[] = {" 30", " 60", " 90", " 120"};
// In the order of Slot; copyFrom() reads the shares by these names and slotColumn() hands them
// out.
const char* const kColumns[] = {"PERC_ACCONTO", "PERC_CONSEGNA", "PERC_30GG", "PERC_60GG", "PERC_90GG", "PERC_120GG"};

// A percentage field read as an Italian number ("33,33", "1.000,00 €").
Decimal fieldValue(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x20AC));
    bool ok = false;
    const Decimal d = stoDecimal(t, &ok);
    // Unreadable text counts as 0 here without a message; figureProblem() is the check that names
    // the field.
    return ok ? d : Decimal();
}

} // namespace

PaymentTermComposer::PaymentTermComposer() = default;

QString PaymentTermComposer::monthName(int month) { return getMeseNome(month); }

QString PaymentTermComposer::equalShareText(int n) {
    if (n <= 0)
        return {};
    // Whole shares show without decimals, others with two: 4 parts give "25", 3 parts give
    // "33,33".
    const Decimal share = Decimal(100) / Decimal(n);
    if (share.rounded(0) == share)
        return share.toString(0);
    return share.toItalian(2, false);
}

// February has 28 days because the term carries no year. The default covers months 4, 6, 9 and 11,
// as m_month is kept within 1 to 12.
int PaymentTermComposer::maxDay() const {
    switch (m_month) {
    case 2:
        return 28;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    default:
        return 30;
    }
}

void PaymentTermComposer::setMeans(Means m) {
    m_means = m;
    compose();
}

void PaymentTermComposer::setDating(Dating d) {
    m_dating = d;
    if (d == Dating::DataFissa)
        fixedDateSetup();
    else
        compose();
}

void PaymentTermComposer::setSlotTicked(int slot, bool ticked) {
    if (slot < 0 || slot >= kSlots)
        return;
    m_ticked[slot] = ticked;
    // The text has to go before the count, since slotInUse() also counts an unticked slot that
    // still has text. Unticking one of three boxes at 33,33 leaves two at 50.
    if (!ticked)
        m_text[slot].clear();
    calcolaPercRata();
}

// A typed share counts through its text alone, its box staying as it was; an emptied field drops
// out of the count.
void PaymentTermComposer::typeSlot(int slot, const QString& text) {
    if (slot < 0 || slot >= kSlots)
        return;
    m_text[slot] = text.trimmed();
    calcolaPercRata();
}

// The description is not composed again here and stays until the next change. The empty count
// makes missingItems() report the shares as missing.
void PaymentTermComposer::setManual(bool manual) {
    m_manual = manual;
    m_ticked.fill(false);
    m_nRate.clear();
    for (QString& t : m_text)
        t.clear();
}

void PaymentTermComposer::setDay(int day) {
    m_day = std::clamp(day, 1, maxDay());
    compose();
}

void PaymentTermComposer::setMonth(int month) {
    m_month = std::clamp(month, 1, 12);
    // The day is only ever lowered: 31 becomes 30 on going to month 4, and stays 30 on going to
    // month 5.
    if (m_day > maxDay())
        m_day = maxDay();
    compose();
}

// Ends with an empty description, not a composed one. Calling compose() here would also turn the
// end-of-month dating into the document date, as no share is deferred yet. Day and month are kept.
void PaymentTermComposer::reset() {
    m_mayCompose = false;
    m_description.clear();
    m_means = Means::Bonifico;
    m_nRate.clear();
    m_manual = false;
    m_fineMese = QStringLiteral("S");
    m_ticked.fill(false);
    for (QString& t : m_text)
        t.clear();
    m_dating = Dating::FineMese;
    m_mayCompose = true;
    m_description.clear();
}

void PaymentTermComposer::copyFrom(const QVariantMap& row) {
    m_mayCompose = false;
    m_description = row.value(QStringLiteral("DESCRIZIONE")).toString();
    const QVariant gg = row.value(QStringLiteral("GG_MESE"));
    // GG_MESE tells the two kinds of term apart: empty means shares, filled means a fixed date.
    if (gg.isNull() || gg.toString().trimmed().isEmpty()) {
        const QString d = m_description;
        const std::pair<const char*, Means> byCode[] = {{"BB", Means::Bonifico},
                                                        {"AB", Means::Assegno},
                                                        {"RB", Means::Ricevuta},
                                                        {"Contanti", Means::Contanti}};
        // Means and dating are recognised only by the codes inside the description; when no means
        // code is found, the means chosen before stays.
        for (const auto& [code, means] : byCode)
            if (d.contains(QLatin1String(code)))
                m_means = means;   // the last match wins
        if (d.contains(QLatin1String("FM")))
            m_dating = Dating::FineMese;
        else if (d.contains(QLatin1String("DF")))
            m_dating = Dating::DataFattura;
        else
            m_dating = Dating::Consegna;
        m_manual = false;
        int n = 0;
        for (int i = 0; i < kSlots; ++i) {
            const QVariant v = row.value(QString::fromLatin1(kColumns[i]));
            // Only NULL or an absent column leaves the slot unticked; a stored 0 is still a share
            // and is counted.
            m_ticked[i] = !v.isNull() && v.isValid();
            // A share past what the program computes with shows whole (and
            // is refused as a share when the term is stored).
            m_text[i] = m_ticked[i] ? db::figure(v).shown(2, false) : QString();
            n += m_ticked[i] ? 1 : 0;
        }
        m_nRate = QString::number(n);
        // Set by hand because compose(), which normally derives the flag, is held back here.
        m_fineMese = m_dating == Dating::FineMese ? QStringLiteral("S") : QStringLiteral("N");
    } else {
        const QStringList parts = gg.toString().trimmed().split(QLatin1Char('/'));
        m_dating = Dating::DataFissa;
        // The month comes first, since maxDay() depends on it: reading "31/01" with month 2 still
        // set would cut the day to 28. A part that is no number reads as 0 and is raised to 1.
        m_month = std::clamp(parts.value(1).toInt(), 1, 12);
        m_day = std::clamp(parts.value(0).toInt(), 1, maxDay());
        fixedDateSetup();
    }
    m_mayCompose = true;
}

// A fixed date is one payment without percentages, so the count is 1 and the shares are emptied.
// When copyFrom() calls it, compose() returns at once and the stored description survives.
void PaymentTermComposer::fixedDateSetup() {
    m_ticked.fill(false);
    m_manual = false;
    for (QString& t : m_text)
        t.clear();
    m_nRate = QStringLiteral("1");
    compose();
}

// It switches composing back on at its end whatever the state before, so it must not be called
// from code that is holding compose() back.
void PaymentTermComposer::calcolaPercRata() {
    m_mayCompose = false;
    int n = 0;
    for (int i = 0; i < kSlots; ++i)
        n += slotInUse(i) ? 1 : 0;
    if (n > 0) {
        const QString share = equalShareText(n);
        // The equal part is 100 divided by all slots in use, but it is written only to ticked
        // ones; text typed into an unticked slot is left alone.
        for (int i = 0; i < kSlots; ++i)
            if (m_ticked[i])
                m_text[i] = share;
    }
    m_nRate = QString::number(n);
    m_mayCompose = true;
    compose();
}

// For a transfer with 50 down, 50 at 30 days and end of month, the steps give "BB 50% Acconto  -
// Rimanente :  30 FM", doubled blanks included, because the pieces bring their own.
void PaymentTermComposer::compose() {
    if (!m_mayCompose)
        return;
    if (m_dating == Dating::DataFissa) {
        m_description = QStringLiteral("Data Fissa ") + QString::number(m_day) + QLatin1Char(' ') + monthName(m_month);
        return;
    }
    QString d = QString::fromLatin1(kMeansCodes[int(m_means)]);
    if (!m_text[Acconto].isEmpty())
        d += QLatin1Char(' ') + m_text[Acconto] + QStringLiteral("% Acconto ");
    if (!m_text[Consegna].isEmpty())
        d += QLatin1Char(' ') + m_text[Consegna] + QStringLiteral("% alla Consegna ");
    const Decimal upFront = fieldValue(m_text[Acconto]) + fieldValue(m_text[Consegna]);
    // The remainder is announced only when the two up-front shares leave one: 33,33 + 33,33 does,
    // 50 + 50 does not.
    if (upFront > Decimal() && upFront < Decimal(99))
        d += QStringLiteral(" - Rimanente : ");
    bool deferred = false;
    for (int i = Gg30; i <= Gg120; ++i)
        if (!m_text[i].isEmpty()) {
            d += QString::fromLatin1(kDeferred[i - Gg30]);
            deferred = true;
        }
    // This replaces the user's choice itself: with no share from 30 days on, choosing end of month
    // ends as document date, and a 30-day share ticked afterwards gets DF until end of month is
    // chosen again.
    if (!deferred)
        m_dating = Dating::DataFattura;   // nothing is deferred: the document date
    else if (m_dating == Dating::FineMese)
        d += QStringLiteral(" FM");
    else if (m_dating == Dating::DataFattura)
        d += QStringLiteral(" DF");
    m_fineMese = m_dating == Dating::FineMese ? QStringLiteral("S") : QStringLiteral("N");
    m_description = d;
}

Decimal PaymentTermComposer::percentSum() const {
    Decimal sum;
    for (const QString& t : m_text)
        if (!t.isEmpty())
            sum += fieldValue(t);
    return sum;
}

QString PaymentTermComposer::sumMessage(const Decimal& sum) {
    return QStringLiteral("La somma della % Rate ( ") + sum.toItalian(2, false) +
           QStringLiteral(" ) Non e 100.\nVERIFICA");
}

QString PaymentTermComposer::percentageProblem() const {
    if (m_dating == Dating::DataFissa)
        return {};
    const Decimal sum = percentSum();
    // The lower limit lets three equal parts pass, 3 x 33,33 being 99,99; nothing above 100 is
    // accepted.
    if (sum > Decimal(100) || sum < Decimal::fromString(QStringLiteral("99.99")))
        return sumMessage(sum);
    return {};
}

QString PaymentTermComposer::missingItems() const {
    QString items;
    if (m_description.isEmpty())
        items += QStringLiteral("- Descrizione\n");
    // Both forms of no shares occur: empty after a reset or a change of manual mode, "0" after a
    // count that found none.
    if (m_nRate.isEmpty() || m_nRate == QLatin1String("0"))
        items += QStringLiteral("- Rate\n");
    return items;
}

QString PaymentTermComposer::ggMese() const {
    if (m_dating != Dating::DataFissa)
        return {};
    // Day first, both padded to two digits; copyFrom() splits the text at the slash in this same
    // order.
    return QStringLiteral("%1/%2").arg(m_day, 2, 10, QLatin1Char('0')).arg(m_month, 2, 10, QLatin1Char('0'));
}

QString PaymentTermComposer::slotCaption(int slot) {
    const char* const captions[] = {"Acconto", "Consegna", "30 gg", "60 gg", "90 gg", "120 gg"};
    return slot >= 0 && slot < kSlots ? QString::fromLatin1(captions[slot]) : QString();
}

QString PaymentTermComposer::slotColumn(int slot) {
    return slot >= 0 && slot < kSlots ? QString::fromLatin1(kColumns[slot]) : QString();
}

QString PaymentTermComposer::figureProblem() const {
    if (m_dating == Dating::DataFissa)
        return {};
    for (int i = 0; i < kSlots; ++i) {
        if (m_text[i].isEmpty())
            continue;
        const ColumnRef column{DbRole::Main, QStringLiteral("PAGAMENTI"), slotColumn(i)};
        const int decimals = columnDecimals(column);
        // When columnDecimals() gives a negative number, the check falls back to the full scale of
        // Decimal.
        const TakenFigure t = takeFigure(slotCaption(i), m_text[i], decimals >= 0 ? decimals : Decimal::kScale);
        if (!t.ok())
            return t.refusal;
    }
    return {};
}

QVariant PaymentTermComposer::storedPercent(int slot) const {
    // NULL and 0 are different on reading back: copyFrom() takes NULL as no share and 0 as a
    // share.
    if (slot < 0 || slot >= kSlots || m_text[slot].isEmpty())
        return {};
    return fieldValue(m_text[slot]).toString(4);
}

} // namespace orv::accounting
