#pragma once
// The least work behind the treatment rules, for the floors of the
// benchmarks that check treatments: the rule data of the products read
// together with the rows that use them, the company's facts, plots and
// copper in one or two grouped reads, and the verdicts of the rules computed
// here from what was read. The rules whose answer needs the register counted
// again for the case (the yearly and consecutive counts, the
// integrated-production counts, the phases, the municipalities, the water
// bodies) are computed only where their data says they pass; where the data
// would make one count, uncovered() names it and the benchmark says so
// instead of printing a ratio.
#include "base/Decimal.h"
#include "land/LandSql.h"
#include "notebook/checks/CheckResult.h"
#include "toolkit/Conversions.h"

#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace orv::benchfloor {

// A product's columns the rules read, and those of its authorisation on the
// crop (the lowest FITO_COLTURA id of its registration number and the crop).
struct ProductRules {
    QVariant bio, sqnpi, hazards, waterMetres, expiry, revoked, disposal;
    qint64 authorisation = 0;
    QVariant upTo, after, banned, maxYear, maxRun, doseMin, doseMax, doseUnit;
};

// The columns of ProductRules in their order, for a read that joins
// FITOFARMACI F and FITO_COLTURA FC.
inline constexpr const char* kProductRuleColumns =
    "F.BIO_CONSENTITO, F.SQNPI_CONSENTITO, F.INDICAZIONI_DI_PERICOLO_H, F.M_DA_CORPI_IDRICI, "
    "F.SCADENZA_AUTORIZZAZIONE, F.DATA_REVOCA, F.DATA_SMALTIMENTO_SCORTE, FC.ID, FC.FINO_A_FASE, FC.DOPO_FASE, "
    "FC.FASE_DIVIETO, FC.N_MAX_INTERVENTI_ANNO, FC.MAX_CONSECUTIVI, FC.DOSE_HA_MIN, FC.DOSE_HA_MAX, FC.UM_FITO";

inline ProductRules productRulesAt(const QSqlQuery& q, int first) {
    ProductRules r;
    int i = first;
    for (QVariant* v : {&r.bio, &r.sqnpi, &r.hazards, &r.waterMetres, &r.expiry, &r.revoked, &r.disposal})
        *v = q.value(i++);
    r.authorisation = q.value(i++).toLongLong();
    for (QVariant* v : {&r.upTo, &r.after, &r.banned, &r.maxYear, &r.maxRun, &r.doseMin, &r.doseMax, &r.doseUnit})
        *v = q.value(i++);
    return r;
}

// What the rules need of the company and the crop.
struct CompanyFacts {
    bool bio = false, sqnpi = false, cropHasPhases = false;
    bool cadastral = false;    // the crop's area is the cadastral one
    Decimal copperLimit;
    QMap<int, Decimal> copperByYear;   // grams by year (-1: no date)
    struct Plot {
        QDate from, to;
        QVariant m2;
    };
    QList<Plot> plots;
};

inline bool isTrue(const QVariant& v) { return v.toString().trimmed() == QLatin1String("TRUE"); }

// The copper limit as the option's text gives it; unreadable or missing: 28.
inline Decimal copperLimit(const QVariant& text) {
    bool ok = false;
    const Decimal d = stoDecimal(text.isNull() ? QStringLiteral("28") : text.toString(), &ok);
    return ok ? d : Decimal(28);
}

// The rule that would need the register counted (or more reads) for this
// product on these farms and plots; empty when none.
inline QString uncovered(const ProductRules& p, const CompanyFacts& c, const QString& farms, const QString& plots) {
    auto whole = [](const QVariant& v) { return Decimal::fromVariant(v).toInteger(); };
    if (c.sqnpi)
        return QStringLiteral("SQNPI");
    if (whole(p.maxYear) != 0)
        return QStringLiteral("interventi per anno");
    if (whole(p.maxRun) != 0 && !land::parseIds(farms).isEmpty())
        return QStringLiteral("interventi consecutivi");
    if (c.cropHasPhases && !(p.upTo.toString().trimmed().isEmpty() && p.after.toString().trimmed().isEmpty() &&
                             p.banned.toString().trimmed().isEmpty()))
        return QStringLiteral("fasi fenologiche");
    if (!p.hazards.toString().trimmed().isEmpty() && !land::parseIds(plots).isEmpty())
        return QStringLiteral("comuni");
    if (whole(p.waterMetres) != 0 && !land::parseIds(farms).isEmpty())
        return QStringLiteral("corpi idrici");
    return {};
}

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kOkLine = QStringLiteral("       > OK");
inline const QString kNonOkLine = QStringLiteral("       > NON OK");

inline QString bioResult(const ProductRules& p, bool companyBio) {
    if (!companyBio)
        return QStringLiteral("       --> Azienda NON BIO;True");
    return isTrue(p.bio) ? QStringLiteral("        BIO OK\r\n;True") : QStringLiteral("       BIO NON OK\r\n;False");
}

inline QString sqnpiResult(const ProductRules& p, bool companySqnpi) {
    if (!companySqnpi)
        return QStringLiteral("        --> Azienda NON SQNPI;True");
    return isTrue(p.sqnpi) ? QStringLiteral("        SQNPI OK\r\n;True")
                           : QStringLiteral("        SQNPI NON OK\r\n;False");
}

// Expiry, revocation and the end of the stock's disposal on the day.
inline QString expiryResult(const ProductRules& p, const QDate& day) {
    const QDate never(2100, 12, 31);
    const QDate expiry = p.expiry.toDate().isValid() ? p.expiry.toDate() : never;
    const QDate revoked = p.revoked.toDate().isValid() ? p.revoked.toDate() : never;
    const QDate disposal = p.disposal.toDate();
    QString report, verdict = QStringLiteral("True");
    auto add = [&](bool ok, const QString& line) {
        report += (ok ? kOkLine : kNonOkLine) + kCrLf + QStringLiteral("         ") + line + kCrLf;
        verdict += ok ? QStringLiteral("|True") : QStringLiteral("|False");
    };
    const QString dd = QStringLiteral("dd/MM/yyyy");
    if (expiry < day)
        add(false, QStringLiteral("Autorizzazione SCADUTA il ") + expiry.toString(dd));
    else
        add(true, QStringLiteral("Scadenza Autorizzazione ") + expiry.toString(dd));
    if (revoked > day) {
        add(true, QStringLiteral("Non Revocato"));
    } else if (disposal.isValid() && day <= disposal) {
        add(true, QStringLiteral("Non Revocato - Ritirato"));
        add(true, QStringLiteral("Smaltimento Scorte"));
    } else {
        add(false, QStringLiteral("Revocato il ") + revoked.toString(dd));
        if (disposal.isValid())
            add(false, QStringLiteral("Smaltimento Scorte fino al ") + disposal.toString(dd));
    }
    return report + QLatin1Char(';') + verdict;
}

// The dose per hectare against the authorisation's minimum and maximum.
inline QString doseResult(const ProductRules& p, const Decimal& q) {
    const Decimal min = Decimal::fromVariant(p.doseMin), max = Decimal::fromVariant(p.doseMax);
    const QString u = p.doseUnit.toString();
    QString report, verdict = QStringLiteral("True");
    auto side = [&](const Decimal& limit, bool ok, const char* okText, const char* koText, const char* none,
                    const char* which) {
        if (limit.isZero()) {
            report += QString::fromLatin1(none);
            verdict += QStringLiteral("|True");
            return;
        }
        report += QString::fromLatin1(ok ? okText : koText) + kCrLf + QStringLiteral("         Previsti ") +
                  QString::fromLatin1(which) + QLatin1Char(' ') + u + QLatin1Char(' ') + ftos(limit) +
                  QStringLiteral(" Usati ") + u + QLatin1Char(' ') + ftos(q) + kCrLf;
        verdict += ok ? QStringLiteral("|True") : QStringLiteral("|False");
    };
    side(min, q >= min, "       > OK QTA MIN", "       > KO QTA MIN",
         "       > OK QTA MIN\r\n         No Limitazioni Qta Minima\r\n", "Min");
    side(max, q <= max, "       > OK QTA MAX", "       > KO QTA MAX",
         "       > OK QTA MAX\r\n         No Limitazioni Qta Massima\r\n", "Max");
    return report + QLatin1Char(';') + verdict;
}

// Copper per hectare of the company's crop area on the day: the year, the
// seven years up to it and in total, over the limit only when above it.
inline QString copperResult(const CompanyFacts& c, const QDate& day) {
    const int y = day.year();
    Decimal all, seven, year;
    for (auto it = c.copperByYear.cbegin(); it != c.copperByYear.cend(); ++it) {
        all += it.value();
        if (it.key() != -1 && it.key() >= y - 6 && it.key() <= y)
            seven += it.value();
        if (it.key() == y)
            year += it.value();
    }
    Decimal area;
    for (const CompanyFacts::Plot& p : c.plots)
        if (p.from.isValid() && p.from <= day && (!p.to.isValid() || p.to > day) && !p.m2.isNull())
            area += Decimal::fromVariant(p.m2);
    if (area.toInteger() <= 0)
        area = Decimal();
    auto perHa = [&](const Decimal& g) { return area.sign() > 0 ? (g * Decimal(10) / area).rounded(4) : Decimal(); };
    const Decimal kgYear = perHa(year), kgSeven = perHa(seven), kgAll = perHa(all);
    QString text;
    if (kgSeven > c.copperLimit)
        text = QStringLiteral("       > NON OK\r\n         Rame Max in 7 Anni Kg ") + ftos(c.copperLimit) +
               QStringLiteral(" Accumulato HA ") + ftos(kgSeven) + kCrLf + QStringLiteral(";False");
    else
        text = QStringLiteral("       > OK\r\n         Rame HA Anno ") + ftos(kgYear) + QStringLiteral(" - 7 Anni ") +
               ftos(kgSeven) + QStringLiteral(" Totale ") + ftos(kgAll) + kCrLf + QStringLiteral(";True");
    return text + QLatin1Char('@') + notebook::plainNumber(kgYear) + QLatin1Char('|') + notebook::plainNumber(kgSeven) +
           QLatin1Char('|') + notebook::plainNumber(kgAll);
}

// The differences between two lists, at most a few told on stderr; their count.
inline int listDifferences(const char* what, QStringList program, QStringList floor) {
    std::sort(program.begin(), program.end());
    std::sort(floor.begin(), floor.end());
    int n = 0;
    for (int i = 0; i < std::max(program.size(), floor.size()); ++i) {
        const QString a = program.value(i, QStringLiteral("(manca)")), b = floor.value(i, QStringLiteral("(manca)"));
        if (a != b && ++n <= 5)
            std::fprintf(stderr, "differenza %s: programma %s, pavimento %s\n", what, qPrintable(a), qPrintable(b));
    }
    return n;
}

} // namespace orv::benchfloor
