/*
 * Spreads a farm's possession data and amounts over its plots, and empties them again. The split
 * reads the plots in id order, converts the farm's amounts, computes the whole table of shares and
 * then writes one update per plot. The clear needs no figures per plot, so it empties them with a
 * single update. Both open a savepoint in the caller's unit of work, undo it when a statement
 * fails, report through a message and the failed flag, and return the list of plot names as text.
 */
#include "land/browser/PodereSplit.h"

#include "land/LandSql.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

#include <exception>

namespace orv::land {

namespace {

// The possession data copied as they are.
const QStringList& copiedColumns() {
    static const QStringList c{QStringLiteral("TIPO_POSSESSO"), QStringLiteral("FORNITORE"),
                               QStringLiteral("DATA_PRIMO_PAG"), QStringLiteral("PERIODICITA_PAGAMENTO"),
                               QStringLiteral("DATA_SCAD_CONTR_MUTUO")};
    return c;
}

// What the split needs of a plot: the id for its update, the name for the result text, the vine
// area as its weight.
struct FarmPlot {
    qint64 id = 0;
    QString nome;
    Decimal area;
};

// The order by id matters beyond display: the last plot of this list is the one that takes the
// remainder of the rent.
QList<FarmPlot> plotsOfFarmPodereSplit(qint64 podere) {
    SqlText s;
    const QString acc = s.bind(accountUtente());
    const QString farm = s.bind(podere);
    s << QStringLiteral("SELECT a.ID, a.NOME, a.SUPERFICIE_VITATA FROM APPEZZAMENTO a WHERE a.ACCOUNT = ") << acc
      << QStringLiteral(" AND a.PODERE = ") << farm << QStringLiteral(" ORDER BY a.ID");
    QSqlQuery q = s.run();
    QList<FarmPlot> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), db::figureFor(q, 2)});
    return out;
}

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

Decimal roundHalfEven(const Decimal& v) {
    const std::int64_t f = Decimal::kFactor;
    const std::int64_t raw = v.raw();
    std::int64_t q = raw / f;
    const std::int64_t rem = raw % f;   // same sign as raw
    const std::int64_t twice = 2 * (rem < 0 ? -rem : rem);
    if (twice > f || (twice == f && (q % 2 != 0)))
        q += raw < 0 ? -1 : 1;
    return Decimal(q);
}

namespace {

// amount x area / total as a whole number, halves to the even number, worked
// out exactly: the product is never held in a Decimal, which would cut it at
// its ends (1.000.000.000 over 100 ha is 10^15 m2 x euro). The share lies
// between 0 and the amount, so it is a Decimal again.
Decimal wholeShare(const Decimal& amount, const Decimal& area, const Decimal& total) {
    // Both raw values carry the factor, so the product carries it twice; total brings it once and
    // kFactor once more, which leaves whole units in the quotient. The caller must rule out a
    // total of 0, which would divide by zero here.
    const __int128 num = __int128(amount.raw()) * area.raw();
    const __int128 den = __int128(total.raw()) * Decimal::kFactor;
    const bool negative = (num < 0) != (den < 0);
    const __int128 n = num < 0 ? -num : num, d = den < 0 ? -den : den;
    __int128 q = n / d;
    const __int128 twice = 2 * (n % d);
    if (twice > d || (twice == d && q % 2 != 0))
        ++q;
    return Decimal(std::int64_t(negative ? -q : q));
}

} // namespace

QList<QList<Decimal>> splitShares(const QList<Decimal>& areas, const QList<Decimal>& amounts) {
    Decimal total;
    for (const Decimal& a : areas)
        total += a;
    QList<QList<Decimal>> out;
    Decimal rentGiven;
    for (int i = 0; i < areas.size(); ++i) {
        QList<Decimal> row;
        for (int k = 0; k < amounts.size(); ++k) {
            const Decimal share = total.isZero() ? Decimal() : wholeShare(amounts[k], areas[i], total);
            // Column 0 is the rent, so the order of splitAmountColumns decides which amount is
            // balanced.
            if (k == 0) {
                if (i == areas.size() - 1) {
                    row << amounts[0] - rentGiven;
                    continue;
                }
                rentGiven += share;
            }
            row << share;
        }
        out << row;
    }
    return out;
}

QString modifiedPlotsText(const QStringList& names) {
    if (names.isEmpty())
        return {};
    QString t = QStringLiteral("Appezzamenti Modificati:\r\n\r\n");
    for (int i = 0; i < names.size(); ++i)
        t += QString::number(i + 1) + QLatin1Char(' ') + names[i] + QStringLiteral("\r\n");
    return t;
}

// An empty result has two meanings, no plots or a failure, and the failed flag tells them apart.
// Reading and converting come before the savepoint, so an error there has nothing to undo.
QString SplitPodereOmogeneo(UnitOfWork& unit, qint64 podere, const QVariantMap& farm, bool* failed) {
    if (failed)
        *failed = false;
    QList<FarmPlot> plots;
    try {
        plots = plotsOfFarmPodereSplit(podere);
    } catch (const std::exception& e) {
        if (failed)
            *failed = true;
        showMessage(errorText(e));
        return {};
    }
    if (plots.isEmpty())
        return {};
    QList<Decimal> areas, amounts;
    for (const FarmPlot& p : plots)
        areas << p.area;
    // An amount the program cannot compute with is refused naming it: no
    // plot gets a share of it.
    try {
        for (const QString& c : splitAmountColumns())
            amounts << db::figureFor(farm.value(c), QStringLiteral("«%1» del podere").arg(db::columnWords(c)));
    } catch (const DbError& e) {
        if (failed)
            *failed = true;
        showMessage(e.text());
        return {};
    }
    const QList<QList<Decimal>> shares = splitShares(areas, amounts);

    QStringList names;
    UnitOfWork::Savepoint sp(unit);
    try {
        for (int i = 0; i < plots.size(); ++i) {
            Assignments set{{QStringLiteral("PODERE_OMOGENEO"), QStringLiteral("TRUE")}};
            for (const QString& c : copiedColumns())
                set.append({c, farm.value(c)});
            const QVariant sold = farm.value(QStringLiteral("DATA_VENDITA"));
            if (!sold.isNull() && sold.isValid())
                set.append({QStringLiteral("DATA_VENDITA"), sold});
            // shares has one row per plot and one column per amount, in the same orders as plots
            // and splitAmountColumns, so the indexes i and k fit both. Two decimals keep the cents
            // of the last rent.
            for (int k = 0; k < splitAmountColumns().size(); ++k)
                set.append({splitAmountColumns()[k], shares[i][k].toString(2)});
            updateKeyed(QStringLiteral("APPEZZAMENTO"), set, plots[i].id);
            names << plots[i].nome;
        }
    } catch (const std::exception& e) {
        // Takes back the plots already updated in this loop, while earlier work of the caller's
        // unit stays.
        sp.undo();
        if (failed)
            *failed = true;
        showMessage(QStringLiteral("Errore Update Appezzamento: ") + errorText(e));
        return {};
    }
    return modifiedPlotsText(names);
}

// The names are read before the update just for the returned text; the update itself goes by the
// farm's id.
QString ClearPodereOmogeneo(UnitOfWork& unit, qint64 podere, bool* failed) {
    if (failed)
        *failed = false;
    UnitOfWork::Savepoint sp(unit);
    try {
        const QList<FarmPlot> plots = plotsOfFarmPodereSplit(podere);
        if (plots.isEmpty())
            return {};
        QStringList names;
        for (const FarmPlot& p : plots)
            names << p.nome;
        Assignments set{{QStringLiteral("PODERE_OMOGENEO"), QStringLiteral("FALSE")}};
        // An empty QVariant writes NULL, so a cleared column reads as missing and not as 0.
        for (const QString& c : copiedColumns())
            set.append({c, QVariant()});
        for (const QString& c : splitAmountColumns())
            set.append({c, QVariant()});
        updateWhere(QStringLiteral("APPEZZAMENTO"), set, Where().eq(QStringLiteral("PODERE"), podere));
        return modifiedPlotsText(names);
    } catch (const std::exception& e) {
        sp.undo();
        if (failed)
            *failed = true;
        showMessage(QStringLiteral("Errore Clear Podere: ") + errorText(e));
        return {};
    }
}

} // namespace orv::land
