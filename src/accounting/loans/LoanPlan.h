#pragma once
// The instalment plans of loans, leasing contracts, single deadlines and
// rents (PIANO_FINANZIARIO), worked out without a database: the date rule,
// the missing-data list, the rows of each kind, the preview lines and the
// recomputation of the entry fields of the loans tab. Header-only, so that
// the demo estate writes its plans through the same engine.
//
// Amounts are worked out in a fixed point with twelve decimals (the annuity
// factor's power by repeated multiplication); every instalment, share and
// residual is rounded half away from zero to cents, so that what is stored
// is what the preview shows, and the last instalment of a loan takes the
// cents that rounding leaves, so that the residual ends at zero.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace orv::accounting::loans {

// ---- A fixed point with twelve decimals -------------------------------------

class Fine {
public:
    using Raw = __int128;
    static constexpr std::int64_t kFactor = 1'000'000'000'000;   // 10^12

    constexpr Fine() = default;
    static constexpr Fine fromRaw(Raw r) {
        Fine f;
        f.m_raw = r;
        return f;
    }
    static Fine fromInt(std::int64_t v) { return fromRaw(Raw(v) * kFactor); }
    static Fine fromDecimal(const Decimal& d) { return fromRaw(Raw(d.raw()) * (kFactor / Decimal::kFactor)); }
    Raw raw() const { return m_raw; }
    bool isZero() const { return m_raw == 0; }

    Fine operator+(const Fine& o) const { return fromRaw(m_raw + o.m_raw); }
    Fine operator-(const Fine& o) const { return fromRaw(m_raw - o.m_raw); }
    Fine operator-() const { return fromRaw(-m_raw); }
    Fine& operator+=(const Fine& o) { return *this = *this + o; }
    Fine& operator-=(const Fine& o) { return *this = *this - o; }
    // Rounded half away from zero to twelve decimals.
    Fine operator*(const Fine& o) const { return fromRaw(divRound(m_raw * o.m_raw, kFactor)); }
    // x / 0 gives 0.
    Fine operator/(const Fine& o) const { return o.m_raw == 0 ? Fine() : fromRaw(divRound(m_raw * kFactor, o.m_raw)); }
    friend bool operator==(const Fine&, const Fine&) = default;
    friend auto operator<=>(const Fine& a, const Fine& b) { return a.m_raw <=> b.m_raw; }

    // Rounded half away from zero to n decimals (0..4).
    Decimal toDecimal(int decimals = Decimal::kScale) const {
        Raw step = kFactor / Decimal::kFactor;
        for (int i = decimals; i < Decimal::kScale; ++i)
            step *= 10;
        const Raw r = divRound(m_raw, step) * (step / (kFactor / Decimal::kFactor));
        return Decimal::fromRaw(static_cast<std::int64_t>(r));
    }
    // The exact digits ("-860.664297...", no trailing zeros after the point).
    QString toString() const {
        const bool neg = m_raw < 0;
        Raw a = neg ? -m_raw : m_raw;
        const Raw whole = a / kFactor;
        Raw frac = a % kFactor;
        QString w;
        Raw x = whole;
        do {
            w.prepend(QChar(u'0' + int(x % 10)));
            x /= 10;
        } while (x > 0);
        QString f = QStringLiteral("%1").arg(qint64(frac), 12, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        return (neg ? QStringLiteral("-") : QString()) + w + (f.isEmpty() ? QString() : QLatin1Char('.') + f);
    }
    // The nearest double, for the DOUBLE PRECISION columns.
    double toDouble() const { return toString().toDouble(); }

private:
    static Raw divRound(Raw num, Raw den) {
        if (den < 0) {
            num = -num;
            den = -den;
        }
        const Raw half = den / 2;
        return num >= 0 ? (num + half) / den : -((-num + half) / den);
    }
    Raw m_raw = 0;
};

// A rate or an annuity factor (values near 1) with eighteen decimals, so
// that the power of the annuity keeps twelve exact decimals in the amounts.
class Factor {
public:
    using Raw = __int128;
    static constexpr Raw kFactor = Raw(1'000'000'000'000'000'000);   // 10^18

    static Factor fromRaw(Raw r) {
        Factor f;
        f.m_raw = r;
        return f;
    }
    static Factor one() { return fromRaw(kFactor); }
    // A percent of a year split into perYear steps: percent / perYear / 100.
    static Factor periodicRate(const Fine& percent, int perYear) {
        const Raw den = Raw(std::max(1, perYear)) * 100;
        return fromRaw(divRound(percent.raw() * (kFactor / Fine::kFactor), den));
    }
    Raw raw() const { return m_raw; }
    bool isZero() const { return m_raw == 0; }
    Factor operator+(const Factor& o) const { return fromRaw(m_raw + o.m_raw); }
    Factor operator-(const Factor& o) const { return fromRaw(m_raw - o.m_raw); }
    Factor operator*(const Factor& o) const { return fromRaw(divRound(m_raw * o.m_raw, kFactor)); }
    Factor operator/(const Factor& o) const { return o.m_raw == 0 ? Factor() : fromRaw(divRound(m_raw * kFactor, o.m_raw)); }
    // An amount times the factor, to twelve decimals (split so that nothing
    // overflows for any amount of the program).
    Fine of(const Fine& amount) const {
        const Raw half = kFactor / Raw(1'000'000'000);
        const Raw hi = m_raw / half, lo = m_raw % half;   // factor = hi x 10^9 + lo
        const Raw a = amount.raw();
        // a x factor / 10^18 = (a x hi + a x lo / 10^9) / 10^9
        return Fine::fromRaw(divRound(a * hi + divRound(a * lo, half), half));
    }

private:
    static Raw divRound(Raw num, Raw den) {
        if (den < 0) {
            num = -num;
            den = -den;
        }
        const Raw h = den / 2;
        return num >= 0 ? (num + h) / den : -((-num + h) / den);
    }
    Raw m_raw = 0;
};

// ---- Kinds and texts ---------------------------------------------------------

inline const QString kMutuo = QStringLiteral("MUTUO");
inline const QString kLeasing = QStringLiteral("LEASING");
inline const QString kImportoRate = QStringLiteral("IMPORTO + RATE");
inline const QString kImporto1Rata = QStringLiteral("IMPORTO 1 RATA");
inline const QString kPreAmm = QStringLiteral("PRE AMM.TO");
inline const QString kAffitti = QStringLiteral("AFFITTI PASSIVI");

// The kind combo's items after its empty first item.
inline QStringList kindItems() { return {kMutuo, kLeasing, kImportoRate, kImporto1Rata, kPreAmm, kAffitti}; }
inline QStringList directionItems() {
    return {QStringLiteral("CREDITO"), QStringLiteral("DEBITO"), QStringLiteral("CREDITO PREVENTIVO"),
            QStringLiteral("DEBITO PREVENTIVO")};
}
inline QStringList periodicityItems() {
    return {QStringLiteral("Mensile"), QStringLiteral("Bimestrale"), QStringLiteral("Trimestrale"),
            QStringLiteral("Semestrale"), QStringLiteral("Annua")};
}
// Instalments a year of a periodicity; 0 for anything else.
inline int perYearOf(const QString& periodicity) {
    static const int counts[] = {12, 6, 4, 2, 1};
    const int i = int(periodicityItems().indexOf(periodicity));
    return i < 0 ? 0 : counts[i];
}

// ---- The date rule -------------------------------------------------------------

// The date of the instalment `steps` steps after the start (0: the start
// itself). A step is 12 / perYear months; the day is the start's day cut to
// the month's length, or the month's last day with endOfMonth.
inline QDate instalmentDate(const QDate& start, int steps, int perYear, bool endOfMonth) {
    if (!start.isValid())
        return {};
    const int months = (perYear > 0 && perYear <= 12 ? 12 / perYear : 12) * steps;
    const QDate first(start.year(), start.month(), 1);
    const QDate month = first.addMonths(months);
    const int day = endOfMonth ? month.daysInMonth() : std::min(start.day(), month.daysInMonth());
    return QDate(month.year(), month.month(), day);
}

// "003/120".
inline QString instalmentLabel(int j, int n) {
    return QStringLiteral("%1/%2").arg(j, 3, 10, QLatin1Char('0')).arg(n, 3, 10, QLatin1Char('0'));
}

// An amount as the preview shows it: two decimals with thousands points,
// filled on the left with dots to `width` characters.
inline QString dotted(const Fine& v, int width = 12) {
    const QString t = v.toDecimal(2).toItalian(2, true);
    return t.size() >= width ? t : QString(width - t.size(), QLatin1Char('.')) + t;
}
inline QString shortDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// ---- The entry values of a plan ----------------------------------------------

// The values of the entry panel, as typed (empty means not given).
struct PlanEntry {
    QString kind;
    QString direction;        // the credit/debit combo
    QDate start;
    QString total, instalment, rate, riscatto;
    bool endOfMonth = false;  // " Fine Mese"
    bool plusOne = false;     // "+ 1 Rata"
    QString perYear, years, totalInstalments;
    QDate singleDate;
    QString singleAmount;
};

// An amount typed in the entry panel (Italian or machine form).
inline Fine amountOf(const QString& text) {
    bool ok = false;
    const Decimal d = Decimal::fromString(text.trimmed(), &ok);
    return ok ? Fine::fromDecimal(d) : Fine();
}
inline int integerOf(const QString& text) { return text.trimmed().toInt(); }

// The bounds of a plan: amounts below a thousand million, rates up to 100 %
// a year, at most 500 instalments (the entry's spin box), due dates within
// the year 9999. Inside them no product of the fixed point overflows.
inline Fine maxPlanAmount() { return Fine::fromInt(1'000'000'000); }
inline constexpr int kMaxRatePercent = 100;
inline constexpr int kMaxInstalments = 500;

// The missing items, each line ending with a line break; empty when the
// plan can be generated. A value that is there but cannot make a plan (a
// total of zero or less, too large an amount, no instalments, a rate out of
// bounds, due dates past the year 9999) is listed the same way. Rents are
// checked by their own import.
inline QString missingItems(const PlanEntry& e) {
    QString out;
    auto need = [&out](bool missing, const char* line) {
        if (missing)
            out += QString::fromUtf8(line) + QLatin1Char('\n');
    };
    auto amountBad = [](const QString& text, const char* zeroLine, const char* bigLine, QString& into) {
        if (text.trimmed().isEmpty())
            return;
        const Fine v = amountOf(text);
        if (v <= Fine())
            into += QString::fromUtf8(zeroLine) + QLatin1Char('\n');
        else if (v >= maxPlanAmount())
            into += QString::fromUtf8(bigLine) + QLatin1Char('\n');
    };
    if (e.kind == kAffitti)
        return {};
    if (e.kind == kImporto1Rata) {
        need(e.singleAmount.trimmed().isEmpty(), "- Importo");
        amountBad(e.singleAmount, "- Importo maggiore di zero", "- Importo inferiore a 1.000.000.000", out);
        need(e.direction.trimmed().isEmpty(), "- Se è un CREDITO o un DEBITO");
        return out;
    }
    need(e.total.trimmed().isEmpty(), "- Importo Totale");
    amountBad(e.total, "- Importo Totale maggiore di zero", "- Importo Totale inferiore a 1.000.000.000", out);
    if (e.kind != kMutuo)
        amountBad(e.instalment.trimmed().isEmpty() ? QStringLiteral("0") : e.instalment,
                  "- Importo Rata maggiore di zero", "- Importo Rata inferiore a 1.000.000.000", out);
    need(e.kind == kMutuo && e.rate.trimmed().isEmpty(), "- Percentuale Interesse Annuo");
    if (!e.rate.trimmed().isEmpty()) {
        const Fine r = amountOf(e.rate);
        need(r < Fine() || r > Fine::fromInt(kMaxRatePercent), "- Percentuale Interesse Annuo da 0 a 100");
    }
    need(e.years.trimmed().isEmpty(), "- Durata in Anni");
    const int n = integerOf(e.totalInstalments) + (e.kind == kMutuo && e.plusOne ? 1 : 0);
    need(e.totalInstalments.trimmed().isEmpty() || integerOf(e.totalInstalments) <= 0, "- Numero rate TOTALI");
    need(n > kMaxInstalments, "- Numero rate TOTALI al massimo 500");
    need(e.perYear.trimmed().isEmpty() || integerOf(e.perYear) <= 0, "- Numero rate ANNO (Periodicità)");
    need(e.kind == kImportoRate && e.direction.trimmed().isEmpty(), "- Se è un CREDITO o un DEBITO");
    if (out.isEmpty() && e.start.isValid()) {
        // DATA_FINE, one step after the last instalment, must fit the database's dates too.
        const QDate end = instalmentDate(e.start, n, std::max(1, integerOf(e.perYear)), e.endOfMonth);
        need(!end.isValid() || end.year() > 9999, "- Data Inizio: le scadenze superano l'anno 9999");
    }
    return out;
}
inline QString missingMessage(const QString& items) { return QStringLiteral("Informazioni Mancanti \n") + items; }

// ---- Generation ------------------------------------------------------------------

struct PlanRow {
    int number = 0;
    QString label;
    QDate due;
    Fine amount, capital, interest, residual;
};

struct Plan {
    QString kind;
    QString direction;   // TIPO_SCADENZA
    QDate start, end;    // DATA_INIZIO_PAGAMENTO, DATA_FINE
    Fine total;          // IMPORTO_INIZIALE
    Fine nominal;        // RATA_MAX_IMP
    std::optional<Fine> rataFinale;   // RATA_FINALE (leasing redemption, pre-amortisation first instalment)
    int perYear = 1;
    int n = 0;
    QList<PlanRow> rows;
    QStringList preview;
};

// An amount rounded half away from zero to cents, as shown and stored.
inline Fine cents(const Fine& v) { return Fine::fromDecimal(v.toDecimal(2)); }

// The annuity instalment of capital c over n instalments at the periodic
// rate i: c x i / (1 - 1 / (1 + i)^n), the power by repeated
// multiplication; without interest the equal share c / n.
inline Fine annuity(const Fine& c, const Factor& i, int n) {
    if (n <= 0)
        return {};
    if (i.isZero())
        return c / Fine::fromInt(n);
    const Factor v = Factor::one() / (Factor::one() + i);
    Factor vn = Factor::one();
    for (int k = 0; k < n; ++k)
        vn = vn * v;
    return (i / (Factor::one() - vn)).of(c);
}

// The plan of the entry values (the caller has checked missingItems).
inline Plan generate(const PlanEntry& e) {
    Plan p;
    p.kind = e.kind;
    const int perYear = std::max(1, integerOf(e.perYear));
    p.perYear = e.perYear.trimmed().isEmpty() ? 1 : perYear;
    if (e.kind == kImporto1Rata) {
        p.direction = e.direction;
        p.start = p.end = e.singleDate;
        p.total = p.nominal = cents(amountOf(e.singleAmount));
        p.n = 1;
        p.rows << PlanRow{1, instalmentLabel(1, 1), e.singleDate, p.total, p.total, Fine(), Fine()};
        p.preview << QStringLiteral("Data Scad\tImporto") << QString();
        p.preview << shortDate(e.singleDate) + QLatin1Char('\t') + e.singleAmount + QLatin1Char('\t') + e.direction;
        return p;
    }
    p.start = e.start;
    p.total = cents(amountOf(e.total));
    auto date = [&](int j) { return instalmentDate(e.start, j - 1, p.perYear, e.endOfMonth); };
    if (e.kind == kMutuo) {
        p.direction = QStringLiteral("DEBITO");
        p.n = integerOf(e.totalInstalments) + (e.plusOne ? 1 : 0);
        const Factor i = Factor::periodicRate(amountOf(e.rate), p.perYear);
        p.nominal = cents(annuity(p.total, i, p.n));
        p.preview << p.direction << QStringLiteral("N.Rata\t\tData Scad\t\tCap Residuo\t\tRata\t\t\tQuota Cap\t\tQuota Int")
                  << QString();
        Fine residual = p.total;
        for (int j = 1; j <= p.n; ++j) {
            const Fine interest = cents(i.of(residual));
            // The last instalment pays off what rounding left.
            const Fine capital = j == p.n ? residual : p.nominal - interest;
            residual -= capital;
            PlanRow r{j, instalmentLabel(j, p.n), date(j), capital + interest, capital, interest, residual};
            p.rows << r;
            p.preview << r.label + QStringLiteral("\t\t") + shortDate(r.due) + QStringLiteral("\t\t") + dotted(residual) +
                             QStringLiteral("\t\t") + dotted(r.amount) + QStringLiteral("\t\t") + dotted(capital) +
                             QStringLiteral("\t\t") + dotted(interest);
        }
    } else {
        p.direction = e.kind == kImportoRate ? e.direction : QStringLiteral("DEBITO");
        p.n = integerOf(e.totalInstalments);
        p.nominal = cents(amountOf(e.instalment));
        const bool firstDiffers = e.kind == kPreAmm && !e.riscatto.trimmed().isEmpty();
        if (e.kind == kLeasing && !e.riscatto.trimmed().isEmpty())
            p.rataFinale = cents(amountOf(e.riscatto));
        if (firstDiffers)
            p.rataFinale = cents(amountOf(e.riscatto));
        p.preview << p.direction << QStringLiteral("N.Rata\t\tData Scad\t\tRata\t\t\tResiduo") << QString();
        Fine residual = p.total;
        for (int j = 1; j <= p.n; ++j) {
            const Fine amount = j == 1 && firstDiffers ? *p.rataFinale : p.nominal;
            residual -= amount;
            const bool interestOnly = e.kind == kPreAmm;
            PlanRow r{j, instalmentLabel(j, p.n), date(j), amount, interestOnly ? Fine() : amount,
                      interestOnly ? amount : Fine(), residual};
            p.rows << r;
            p.preview << r.label + QStringLiteral("\t\t") + shortDate(r.due) + QStringLiteral("\t\t") + dotted(amount) +
                             QStringLiteral("\t\t") + dotted(residual);
        }
        if (e.kind == kLeasing && p.rataFinale && !p.rows.isEmpty())
            p.preview << QStringLiteral("RISCATTO\t") + shortDate(p.rows.last().due) + QStringLiteral("\t\t") +
                             dotted(*p.rataFinale);
    }
    p.end = instalmentDate(e.start, p.n, p.perYear, e.endOfMonth);
    return p;
}

// ---- Recomputation of the entry fields --------------------------------------------

// What the entry panel shows after a field is left: the instalment of a
// loan, or the total of the other kinds; nothing for a single deadline.
struct Recomputed {
    std::optional<QString> total, instalment;
};
inline Recomputed recompute(const PlanEntry& e) {
    Recomputed out;
    if (e.kind == kImporto1Rata || e.kind.isEmpty() || e.kind == kAffitti)
        return out;
    const int n = integerOf(e.totalInstalments) + (e.kind == kMutuo && e.plusOne ? 1 : 0);
    if (e.kind == kMutuo) {
        if (e.total.trimmed().isEmpty() || e.perYear.trimmed().isEmpty() || e.totalInstalments.trimmed().isEmpty() ||
            e.totalInstalments.trimmed() == QLatin1String("0") || e.years.trimmed().isEmpty())
            return out;
        const Fine c = amountOf(e.total);
        const Factor i = Factor::periodicRate(amountOf(e.rate), integerOf(e.perYear));
        out.instalment = (e.rate.trimmed().isEmpty() ? c / Fine::fromInt(n) : annuity(c, i, n)).toDecimal(2).toItalian(2);
        return out;
    }
    // The total of the instalments as they are stored: each to the cent.
    const Fine rate = cents(amountOf(e.instalment));
    if (e.kind == kPreAmm && !e.riscatto.trimmed().isEmpty())
        out.total = (cents(amountOf(e.riscatto)) + rate * Fine::fromInt(std::max(0, n - 1))).toDecimal(2).toItalian(2);
    else
        out.total = (rate * Fine::fromInt(n)).toDecimal(2).toItalian(2);
    return out;
}
// Total instalments from instalments a year and years (0 when either is empty).
inline QString totalInstalmentsOf(const QString& perYear, const QString& years) {
    if (perYear.trimmed().isEmpty() || years.trimmed().isEmpty())
        return QStringLiteral("0");
    return QString::number(integerOf(perYear) * integerOf(years));
}

// ---- Rents --------------------------------------------------------------------------

// Instalments a year of a plot's payment periodicity: "ANNUALE" 1,
// "SEMESTRALE" 2, anything else monthly.
inline int rentPerYear(const QString& periodicity) {
    const QString p = periodicity.trimmed().toUpper();
    return p == QLatin1String("ANNUALE") ? 1 : p == QLatin1String("SEMESTRALE") ? 2 : 12;
}
inline QString rentPeriodicity(int perYear) {
    return perYear == 1 ? QStringLiteral("Annua") : perYear == 2 ? QStringLiteral("Semestrale") : QStringLiteral("Mensile");
}
// The instalments of a rent from the first payment to the contract's end:
// whole steps between them (a year is 365.25 days, a month 30.4375) plus one.
inline int rentInstalments(const QDate& first, const QDate& end, int perYear) {
    if (!first.isValid() || !end.isValid() || end < first)
        return 1;
    const qint64 days = first.daysTo(end);
    // days / (365.25 / perYear), in whole numbers
    const qint64 steps = days * 10000 * perYear / 3652500;
    return int(steps) + 1;
}
// Whole years between two days (the years field of a rent).
inline int wholeYears(const QDate& first, const QDate& end) {
    return first.isValid() && end.isValid() && end >= first ? int(first.daysTo(end) * 100 / 36525) : 0;
}

} // namespace orv::accounting::loans
