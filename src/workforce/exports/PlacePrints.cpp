/*
 * Turns the hours of a selection into the rows of two printed reports and hands them to the report
 * printer. Both prints follow the same path: a database read into plain PlaceHours values, a
 * grouping step that touches no database, then printRows with the report's layout name. The
 * incidence print also needs the vine surfaces, which must be loaded before its rows are built
 * because the place totals come back through a reference argument. Money is summed as Decimal and
 * becomes a double only when it is put in an output row. A DbError raised on the way is shown to
 * the user and makes the print return false.
 */
#include "PlacePrints.h"

#include "HoursPrints.h"

#include "base/Prompter.h"
#include "data/FigureNamed.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"

#include <QMap>
#include <QTime>
#include <algorithm>
#include <tuple>

namespace orv::workforce {

namespace {

// Both month tables are indexed with month - 1, so they must stay in calendar order: month 3 reads
// entry 2, MARZO or MAR.
const char* const kPlaceMonths[] = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
                               "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};
const char* const kPlaceShortMonths[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                    "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};

QVariant placeAmount(const Decimal& d) { return d.toDouble(); }

} // namespace

QString hoursText(int minutes) {
    // The hours do not wrap at 24, since these are totals and not times of day: 1505 minutes give
    // 25 and 5, shown as "25:05".
    return QString::number(minutes / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Makes one pass that fills the running totals and the groups together, then a second over the
// groups that looks up the totals belonging to each. Input order does not matter, because the
// map's key decides the order of the rows.
QList<QVariantMap> distributionRows(const QList<PlaceHours>& rows, const QString& subtitle) {
    using Key = std::tuple<qint64, QString, QString, qint64, int, int, QString>;
    struct Sum {
        int minutes = 0;
        Decimal cost, pay;
    };
    // The map sorts the printed rows: by company id, then place name, place id, year, month and
    // work type. Year and month are kept as numbers so that months come out in calendar order,
    // which their Italian names would not give. The place id keeps two places of the same name
    // apart.
    QMap<Key, Sum> groups;
    QHash<QString, int> azPlaceMonth, azPlace;
    QHash<qint64, int> az;
    int total = 0;
    // The slash keeps pairs distinct: company 1 with place 23 gives "1/23", company 12 with place
    // 3 gives "12/3", while joined digits would be the same text.
    auto k2 = [](qint64 c, qint64 p) { return QString::number(c) + QLatin1Char('/') + QString::number(p); };
    for (const PlaceHours& r : rows) {
        // The totals are added before the absence test below, so they also count rows that never
        // form a group. With 480 minutes worked at a place and 480 of absence in the same company,
        // the row reads 8:00 in ORE_MINUTI and 16:00 in ORE_TOT_AZIENDA.
        total += r.minutes;
        az[r.company] += r.minutes;
        azPlace[k2(r.company, r.place)] += r.minutes;
        azPlaceMonth[k2(r.company, r.place) + QLatin1Char('/') + r.day.toString(QStringLiteral("yyyyMM"))] += r.minutes;
        if (r.absence || r.place == 0)
            continue;
        Sum& s = groups[Key{r.company, r.companyShort.toUpper(), r.placeName, r.place, r.day.year(), r.day.month(), r.work}];
        s.minutes += r.minutes;
        s.cost += r.cost;
        s.pay += r.pay;
    }
    QList<QVariantMap> out;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const auto& [company, name, placeName, place, year, month, work] = it.key();
        const QString cp = k2(company, place);
        // Must give the same text as the "yyyyMM" used when the totals were added, for example
        // "202403" for March 2024. A different form would find no entry, and the month's total
        // would print as 0:00.
        const QString ym = QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
        // The totals are repeated on each row of their company, place or month, so they must not
        // be added up again across rows.
        out << QVariantMap{{QStringLiteral("NOME_AZ"), name},
                           {QStringLiteral("ID"), place},
                           {QStringLiteral("NOME_LUOGHI"), placeName},
                           {QStringLiteral("LAVORAZIONE"), work},
                           {QStringLiteral("MESE"), QString::fromLatin1(kPlaceMonths[month - 1])},
                           {QStringLiteral("ANNO"), year},
                           {QStringLiteral("ANNO_MESE"), QString::fromLatin1(kPlaceShortMonths[month - 1]) + QLatin1Char(' ') +
                                                             QString::number(year)},
                           {QStringLiteral("COSTO_MESE"), placeAmount(it->cost)},
                           {QStringLiteral("RETRIBUZIONE_MESE"), placeAmount(it->pay)},
                           {QStringLiteral("ORE_MINUTI"), hoursText(it->minutes)},
                           {QStringLiteral("ORE_TOT_AZ_LUOGO_MESE"), hoursText(azPlaceMonth.value(cp + QLatin1Char('/') + ym))},
                           {QStringLiteral("ORE_TOT_AZ_LUOGO"), hoursText(azPlace.value(cp))},
                           {QStringLiteral("ORE_TOT_AZIENDA"), hoursText(az.value(company))},
                           {QStringLiteral("ORE_TOTALI"), hoursText(total)},
                           {QStringLiteral("TITOLO"), subtitle.toUpper()}};
    }
    return out;
}

// Sums the money by company, work type and place first, then spreads each sum over the farms of
// that place. With a cost of 1000 on a place of 50000 square metres, a farm of 20000 gets
// COSTO_MESE 400, and COSTO_ORA is 200 for each farm there.
QList<QVariantMap> incidenceRows(const QList<PlaceHours>& rows, const QList<FarmSurface>& farms,
                                 const QHash<qint64, Decimal>& placeSurface, const QString& subtitle) {
    // Cost and pay per company, work type and place.
    using Key = std::tuple<QString, QString, qint64>;
    // Keyed by the company's full name and not by its id, so the hours of companies sharing a name
    // are added together.
    QMap<Key, std::pair<Decimal, Decimal>> sums;
    for (const PlaceHours& r : rows) {
        if (r.absence || r.place == 0)
            continue;
        auto& s = sums[Key{r.companyName, r.work, r.place}];
        s.first += r.cost;
        s.second += r.pay;
    }
    using Out = std::tuple<QString, QString, QString, qint64, qint64>;
    // Sorted by company, work type and farm name for the print. The place and farm ids close the
    // key so that farms of the same name do not overwrite each other.
    QMap<Out, QVariantMap> out;
    // Surfaces are in square metres, and this factor turns money per square metre into money per
    // hectare.
    const Decimal hectare(10000);
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const auto& [company, work, place] = it.key();
        const Decimal whole = placeSurface.value(place);
        // A place missing from the map or without vine surface is left out here, which also keeps
        // the divisions below from having a zero divisor. Its cost then appears on no row.
        if (whole.sign() <= 0)
            continue;
        for (const FarmSurface& f : farms) {
            if (f.place != place || f.surface.sign() <= 0)
                continue;
            // COSTO_ORA and RETRIBUZIONE_ORA carry money per hectare of the place, not per hour.
            // COSTO_MESE and RETRIBUZIONE_MESE carry the farm's share of the whole selection,
            // whatever span of dates it covers.
            out.insert(Out{company, work, f.name, f.place, f.id},
                       {{QStringLiteral("NOME_AZ"), company},
                        {QStringLiteral("LAVORAZIONE"), work},
                        {QStringLiteral("NOME_LUOGHI"), f.name},
                        {QStringLiteral("SUPERFICIE"), placeAmount(f.surface)},
                        {QStringLiteral("COSTO_MESE"), placeAmount(it->first * f.surface / whole)},
                        {QStringLiteral("RETRIBUZIONE_MESE"), placeAmount(it->second * f.surface / whole)},
                        {QStringLiteral("COSTO_ORA"), placeAmount(it->first * hectare / whole)},
                        {QStringLiteral("RETRIBUZIONE_ORA"), placeAmount(it->second * hectare / whole)},
                        {QStringLiteral("TITOLO"), subtitle.toUpper()}});
        }
    }
    return out.values();
}

QList<PlaceHours> loadPlaceHours(const HoursSelection& s, bool operatorsCompany) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // The place of a row that names one place, its list compared on its
    // copy in the row (data/ListMatch.h).
    const QString onePlace =
        db::listIsId(db::TableList{QStringLiteral("ORE_OPERATORI"), QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")},
                     QStringLiteral("lu.ID"), true);
    // The company is joined strictly, so a row whose company is not found in the account is
    // dropped. Work type and place are left joins: a row without them stays, with an empty name
    // and, for the place, id 0.
    QString sql = QStringLiteral(
                      "SELECT a.DATA, a.TIPOLAVO, a.ORE_GIORNO_TOT, a.COSTO_GG, a.RETRIBUZIONE_GG, "
                      "az.ID AS AZ_ID, az.NOME_BREVE AS AZ_BREVE, az.NOME AS AZ_NOME, tl.NOME AS LAVORAZIONE, "
                      "lu.ID AS LU_ID, lu.NOME_BREVE AS LU_NOME "
                      "FROM ORE_OPERATORI a JOIN AZIENDA az ON az.ID = ") +
                  (operatorsCompany ? QStringLiteral("a.AZIENDA_CHE_ESEGUE") : QStringLiteral("a.AZIENDA")) +
                  QStringLiteral(" AND az.ACCOUNT = :ACCOUNT "
                                 "LEFT JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = :ACCOUNT "
                                 "LEFT JOIN LUOGO lu ON lu.ACCOUNT = :ACCOUNT AND ") +
                  onePlace + QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT");
    sql += s.kindCondition(binds);
    // Adds one equality and its bound value together, so that text and binds stay in step. An id
    // of 0 or less means no filter. Column and bind names are literals from the calls below, and
    // the value itself travels as a bind.
    auto eq = [&](const char* column, const char* name, qint64 v) {
        if (v <= 0)
            return;
        sql += QStringLiteral(" AND ") + QLatin1String(column) + QStringLiteral(" = :") + QLatin1String(name);
        binds.insert(QLatin1String(name), v);
    };
    eq("a.AZIENDA_CHE_ESEGUE", "AZ_CHE", s.aziendaChe);
    eq("a.AZIENDA", "AZ_DOVE", s.aziendaDove);
    eq("a.OPERATORE", "OPE", s.operatore);
    // This condition is on the left-joined place, so setting it also removes the rows that have no
    // place. The distribution's totals then cover that place alone.
    eq("lu.ID", "LUOGO", s.luogo);
    // Both ends of the period are included, and an invalid date leaves its end open.
    if (s.from.isValid()) {
        sql += QStringLiteral(" AND a.DATA >= :DA");
        binds.insert(QStringLiteral("DA"), s.from);
    }
    if (s.to.isValid()) {
        sql += QStringLiteral(" AND a.DATA <= :A");
        binds.insert(QStringLiteral("A"), s.to);
    }
    QList<PlaceHours> out;
    for (const QVariantMap& r : DBData::instance().readRows(DbRole::Main, sql, binds)) {
        PlaceHours h;
        h.company = r.value(QStringLiteral("AZ_ID")).toLongLong();
        h.companyShort = r.value(QStringLiteral("AZ_BREVE")).toString();
        h.companyName = r.value(QStringLiteral("AZ_NOME")).toString();
        h.place = r.value(QStringLiteral("LU_ID")).toLongLong();
        h.placeName = r.value(QStringLiteral("LU_NOME")).toString();
        h.work = r.value(QStringLiteral("LAVORAZIONE")).toString();
        h.day = r.value(QStringLiteral("DATA")).toDate();
        const QTime t = r.value(QStringLiteral("ORE_GIORNO_TOT")).toTime();
        // A null or unreadable time counts as 0 minutes, and the row is still kept for its money.
        // Seconds are dropped.
        h.minutes = t.isValid() ? t.hour() * 60 + t.minute() : 0;
        // Builds a callable that puts the figure's name together when it is called. It reads the
        // day and work type from h by reference, so both must be set before the two figureFor
        // calls below.
        const auto of = [&](const char* caption) {
            return [&h, caption] {
                return QString::fromUtf8(caption) + QStringLiteral(" delle ore del ") +
                       h.day.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" (") + h.work.trimmed() + QLatin1Char(')');
            };
        };
        h.cost = db::figureFor(r.value(QStringLiteral("COSTO_GG")), of("«Costo gg»"));
        h.pay = db::figureFor(r.value(QStringLiteral("RETRIBUZIONE_GG")), of("«Retr. gg»"));
        const int tipo = r.value(QStringLiteral("TIPOLAVO")).toInt();
        // These are the same three codes that the hours list labels CAS, MAL and FER.
        h.absence = tipo == 950 || tipo == 951 || tipo == 952;
        out << h;
    }
    return out;
}

// Fills placeSurface and returns the farms from one read of the plots and one of the farms. A plot
// without a farm counts for its place only, so the farms' shares can add up to less than the
// place's cost: with 10000 of 50000 square metres on no farm, a fifth of the cost is on no row.
QList<FarmSurface> loadFarmSurfaces(QHash<qint64, Decimal>& placeSurface) {
    const QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // The plots read once: each place's and each farm's vine surface summed
    // whole here, one past what the program computes with refused naming it.
    QHash<qint64, db::FigureTotal> byPlace, byFarm;
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main,
             QStringLiteral("SELECT p.LUOGO, p.PODERE, p.SUPERFICIE_VITATA FROM APPEZZAMENTO p WHERE p.ACCOUNT = :ACCOUNT"),
             binds)) {
        const db::StoredFigure s = db::figure(r.value(QStringLiteral("SUPERFICIE_VITATA")));
        // A plot with no place falls under key 0, which incidenceRows never asks for because it
        // skips hours with place 0.
        byPlace[r.value(QStringLiteral("LUOGO")).toLongLong()].add(s);
        if (!r.value(QStringLiteral("PODERE")).isNull())
            byFarm[r.value(QStringLiteral("PODERE")).toLongLong()].add(s);
    }
    // Throws instead of returning a partial sum. Each place and farm of the account passes through
    // here, so one total that cannot be computed stops the load even if the selection does not
    // touch it.
    const auto computed = [](const db::FigureTotal& t, const QString& what) {
        if (!t.isRead())
            throw db::FigureNotRead(what, t.figure());
        return t.value();
    };
    for (auto it = byPlace.cbegin(); it != byPlace.cend(); ++it)
        placeSurface.insert(it.key(), computed(it.value(), QStringLiteral("La superficie vitata del luogo")));
    QList<FarmSurface> out;
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main,
             QStringLiteral("SELECT po.ID, po.NOME, po.LUOGO FROM PODERE po WHERE po.ACCOUNT = :ACCOUNT ORDER BY po.ID"),
             binds)) {
        const qint64 id = r.value(QStringLiteral("ID")).toLongLong();
        const QString name = r.value(QStringLiteral("NOME")).toString();
        out << FarmSurface{id, r.value(QStringLiteral("LUOGO")).toLongLong(), name,
                           computed(byFarm.value(id),
                                    QStringLiteral("La superficie vitata del podere ") + name.trimmed())};
    }
    return out;
}

namespace {

// The message is shown whenever there is one, and the result depends on the printed flag alone.
bool printRows(const QList<QVariantMap>& rows, const QString& layout, QWidget* parent) {
    const HoursPrintOutcome out = printOnOre(rows, layout, parent);
    if (!out.message.isEmpty())
        showMessage(out.message);
    return out.printed;
}

// Runs a print and turns a DbError into a message and false. Exceptions of other types pass
// through to the caller.
template <typename F>
bool guarded(F f) {
    try {
        return f();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

} // namespace

// Any mode other than "AZIENDA DOVE" reads the rows by the company that does the work, so an
// unknown mode falls on that side.
bool StampaDistibuzionesuPodere(const HoursSelection& s, const QString& modo, QWidget* parent) {
    return guarded([&] {
        const QList<PlaceHours> rows = loadPlaceHours(s, modo != QLatin1String("AZIENDA DOVE"));
        return printRows(distributionRows(rows, s.subtitle()), QStringLiteral("OrePodere.rtm"), parent);
    });
}

// Here the default is the other way round from the distribution: only "AZIENDA TERZISTA" reads by
// the company that does the work, and other modes read by the company where it was done.
bool StampaIncidenza(const HoursSelection& s, const QString& modo, QWidget* parent) {
    return guarded([&] {
        // The selection is copied so that only the load is narrowed to worked hours. The title
        // still comes from the caller's own selection, and a kind other than All is kept as
        // chosen.
        HoursSelection worked = s;
        if (worked.kind == HoursKind::All)
            worked.kind = HoursKind::Worked;
        const QList<PlaceHours> rows = loadPlaceHours(worked, modo == QLatin1String("AZIENDA TERZISTA"));
        QHash<qint64, Decimal> placeSurface;
        const QList<FarmSurface> farms = loadFarmSurfaces(placeSurface);
        return printRows(incidenceRows(rows, farms, placeSurface, s.subtitle()), QStringLiteral("IncidenzaLavoHA.rtm"),
                         parent);
    });
}

} // namespace orv::workforce
