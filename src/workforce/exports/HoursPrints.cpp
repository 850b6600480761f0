/*
 * Reads the hours rows of a selection and turns them into printed reports or CSV files.
 * hoursPrintRows feeds the prints and the day totals: it runs one joined query, then adds names,
 * titles and totals to the rows. companyRows, daySummaryRows and dayTotalRows group those rows
 * through the shared Group and add, and printOnOre hands the result to a report layout.
 * exportHoursDetail goes its own way, with a narrower query on the same joins, conditions and
 * order, written out line by line without holding the rows. The entry functions at the end pick
 * the path from a mode text and run inside told, which reports statement errors.
 */
#include "HoursPrints.h"
#include "reports/RowsPrint.h"

#include "workforce/hours/HoursRegister.h"
#include "workforce/records/WorkRules.h"
#include "base/Clock.h"
#include "base/SafePath.h"
#include "data/FigureNamed.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/window/Progress.h"
#include "PlacePrints.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/ListMatch.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <tuple>

namespace orv::workforce {

namespace {

// Returned as the outcome's message, which is what makes runHoursOutput tell it to the user.
const QString kNothingFound = QStringLiteral("Nessun record Rilevato");
// Rows between two looks at the progress window.
constexpr int kRowsPerStep = 1000;
// Indexed by month minus one, for the name of the detail file.
const char* const kMonthShort[] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                   "lug", "ago", "set", "ott", "nov", "dic"};

// For columns that hold a time of day; null counts as no minutes.
int minutesOfValue(const QVariant& v) { return v.isNull() ? 0 : minutesOf(v.toTime()); }
// For columns that hold hours as text, where a sum can pass the 24 hours a time value is limited
// to. Text that doesn't parse counts as 0.
int minutesOfText(const QVariant& v) { return parseHours(v.toString()).value_or(0); }
QString col(const char* c) { return QString::fromLatin1(c); }
QString dayText(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// An id other than the three named ones reads as "LAVORO", so a further kind of absence would
// print as work until it gets its own case.
QString hoursKindName(int tipoLavo) {
    switch (tipoLavo) {
    case kWorkTypeWageFund: return QStringLiteral("CASSA INT");
    case kWorkTypeSickness: return QStringLiteral("MALATTIA");
    case kWorkTypeHolidays: return QStringLiteral("FERIE");
    default: return QStringLiteral("LAVORO");
    }
}

namespace {

// The selection's conditions on the hours rows `a` (after the account),
// with their values bound; *range gets those of the period alone.
QString selectionConditions(const HoursSelection& s, HoursConditions c, QVariantMap& binds, QString* range) {
    // The pieces are glued to the WHERE clause that ends kHoursJoins, so each one added here opens
    // with AND. kindCondition puts its own values into the same binds.
    QString sql = s.kindCondition(binds);
    if (s.luogo > 0) {
        // The column holds a list of ids as text, so the chosen place is bound and compared as
        // text too.
        sql += QStringLiteral(" AND ") +
               db::listEquals(db::TableList{QStringLiteral("ORE_OPERATORI"), QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")},
                              QStringLiteral("CAST(:LUOGO AS VARCHAR(20))"));
        binds.insert(QStringLiteral("LUOGO"), QString::number(s.luogo));
    }
    if (s.operatore > 0) {
        sql += QStringLiteral(" AND a.OPERATORE = :OPE");
        binds.insert(QStringLiteral("OPE"), s.operatore);
    }
    if (c.companies && s.aziendaChe > 0) {
        sql += QStringLiteral(" AND a.AZIENDA_CHE_ESEGUE = :AZCHE");
        binds.insert(QStringLiteral("AZCHE"), s.aziendaChe);
    }
    // The company where the hours were worked needs both flags: with companies off, whereWorked
    // has no effect.
    if (c.companies && c.whereWorked && s.aziendaDove > 0) {
        sql += QStringLiteral(" AND a.AZIENDA = :AZDOVE");
        binds.insert(QStringLiteral("AZDOVE"), s.aziendaDove);
    }
    // Cleared first, so the caller gets just this period. Both ends are inclusive, and an invalid
    // date leaves its side open.
    range->clear();
    if (s.from.isValid()) {
        *range += QStringLiteral(" AND a.DATA >= :DA");
        binds.insert(QStringLiteral("DA"), s.from);
    }
    if (s.to.isValid()) {
        *range += QStringLiteral(" AND a.DATA <= :A");
        binds.insert(QStringLiteral("A"), s.to);
    }
    // The period is also handed out by itself because hoursPrintRows reuses its text in a second
    // statement, which must bind the same names, DA and A.
    return sql + *range;
}

// The joins of the hours prints: the operator and the company the hours are
// for must be the account's; the company where worked and the work type
// may be missing.
const char* const kHoursJoins =
    "FROM ORE_OPERATORI a JOIN OPERATORI b ON a.OPERATORE = b.ID AND b.ACCOUNT = :ACCOUNT "
    "JOIN AZIENDA azChe ON a.AZIENDA_CHE_ESEGUE = azChe.ID AND azChe.ACCOUNT = :ACCOUNT "
    "LEFT JOIN AZIENDA azDove ON a.AZIENDA = azDove.ID AND azDove.ACCOUNT = :ACCOUNT "
    "LEFT JOIN TIPOLAVO tl ON a.TIPOLAVO = tl.ID AND tl.ACCOUNT = :ACCOUNT "
    "WHERE a.ACCOUNT = :ACCOUNT";

// The id settles ties between rows with the same entry time, so the order is repeatable. It also
// decides which row of a group comes first and lends the group its columns.
const char* const kHoursOrder = " ORDER BY a.OPERATORE, a.DATA, a.ORA_IN, a.ID";

// The short names of the account's places by id (as text).
QHash<QString, QString> placeNamesById() {
    // Keyed by text because LUOGHI_IDS is text: a row naming one place finds its name, a row
    // naming several matches no key.
    QHash<QString, QString> placeNames;
    QSqlQuery q = DBData::instance().read(DbRole::Main,
                                          QStringLiteral("SELECT lu.ID, lu.NOME_BREVE FROM LUOGO lu WHERE lu.ACCOUNT = :ACCOUNT"),
                                          {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        placeNames.insert(q.value(0).toString(), q.value(1).toString());
    return placeNames;
}

} // namespace

// Works in two reads: the rows that meet all conditions, then the operators' hours of the period
// for TOT_ORE_OP. Derived columns are added to the rows in memory, and the grouping functions
// below rely on them (TIPO_ORE, TITOLO).
QList<QVariantMap> hoursPrintRows(const HoursSelection& s, HoursConditions c, bool withEquipment) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    QString range;
    // Every column of the row, its lists read from their copies in the row
    // where they hold them (data/ListColumns.h), the blob of a long one only.
    static const QStringList lists{QStringLiteral("LUOGHI_IDS"), QStringLiteral("PODERI_IDS"),
                                   QStringLiteral("APPEZZAMENTI_IDS"), QStringLiteral("NOME_LUOGHI")};
    // COSTO_ORA_OPE and RETRIBUZIONE_ORA_OPE are the rates in the operator's record, kept apart
    // from COSTO_ORA and RETRIBUZIONE_ORA, the rates of the hours row. LUN to DOM are the
    // operator's planned hours by weekday, read by daySummaryRows.
    QString sql = QStringLiteral("SELECT ") +
                  db::columnsWithLists(DBData::instance().main(), QStringLiteral("ORE_OPERATORI"), QStringLiteral("a"), lists) +
                  QStringLiteral(
                      ", b.NOME AS NOME_OPE, b.COGNOME, b.COSTO_ORA AS COSTO_ORA_OPE, "
                      "b.RETRIBUZIONE_ORA AS RETRIBUZIONE_ORA_OPE, b.LUN, b.MAR, b.MER, b.GIO, b.VEN, b.SAB, b.DOM, "
                      "tl.NOME AS LAVORAZIONE, UPPER(azDove.NOME_BREVE) AS NOME_AZ, UPPER(azChe.NOME_BREVE) AS NOME_AZ_CHE, "
                      "azChe.NOME_BREVE AS NOME_AZIENDA_CHE ") +
                  QLatin1String(kHoursJoins) + selectionConditions(s, c, binds, &range) + QLatin1String(kHoursOrder);

    // A year of an estate's hours is a hundred thousand rows and more: they
    // are read row by row, and the progress window counts them as they come.
    progressStep(QStringLiteral("Lettura delle ore"));
    QList<QVariantMap> rows;
    {
        // The inner block ends the query before the reads that follow.
        QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
        const QSqlRecord layout = q.record();
        // The column names are taken once from the layout instead of being asked for at every row.
        QStringList names;
        for (int i = 0; i < layout.count(); ++i)
            names << layout.fieldName(i);
        while (q.next()) {
            QVariantMap m;
            for (int i = 0; i < names.size(); ++i)
                m.insert(names.at(i), q.value(i));
            // Runs once the map holds every column of the row; the code further down reads
            // LUOGHI_IDS as a single column.
            db::joinListColumns(m);
            rows << m;
            if (rows.size() % kRowsPerStep == 0)
                progressStep(QStringLiteral("Lettura delle ore: %1 righe").arg(rows.size()));
        }
    }
    if (rows.isEmpty())
        return rows;

    // Each operator's hours of the whole range, whatever the other conditions.
    QVariantMap totBinds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // The binds are built anew because the first map also holds values, such as LUOGO or AZCHE,
    // whose names don't occur in this statement.
    if (s.from.isValid())
        totBinds.insert(QStringLiteral("DA"), s.from);
    if (s.to.isValid())
        totBinds.insert(QStringLiteral("A"), s.to);
    QString totSql = QStringLiteral("SELECT a.OPERATORE, a.ORE_GIORNO_ALL_TOT_S FROM ORE_OPERATORI a WHERE a.ACCOUNT = :ACCOUNT");
    if (s.operatore > 0) {
        totSql += QStringLiteral(" AND a.OPERATORE = :OPE");
        totBinds.insert(QStringLiteral("OPE"), s.operatore);
    }
    QHash<qint64, int> total;
    // Summed in minutes by operator: days of 7 h 30 and 8 h 15 add 450 and 495, which makes 945,
    // or 15 h 45.
    for (const QVariantMap& r : DBData::instance().readRows(DbRole::Main, totSql + range, totBinds))
        total[r.value(col("OPERATORE")).toLongLong()] += minutesOfText(r.value(col("ORE_GIORNO_ALL_TOT_S")));

    // The place of a row that names one place, from one read of the places
    // (a join on the id list's text would compare every place with every row).
    const QHash<QString, QString> placeNames = placeNamesById();

    // Works on the whole list at once, so it comes before the loop over single rows.
    if (withEquipment)
        addPlotAndEquipmentNames(rows);
    const QString title = s.subtitle().toUpper();
    int done = 0;
    for (QVariantMap& r : rows) {
        // With 2500 rows the window is told at rows 1000 and 2000.
        if (++done % kRowsPerStep == 0)
            progressStep(QStringLiteral("Preparazione delle righe"), done, int(rows.size()));
        const QDate d = r.value(col("DATA")).toDate();
        // A place that isn't found gives a null QString, which becomes a null column rather than
        // an empty text.
        const QString place = placeNames.value(r.value(col("LUOGHI_IDS")).toString().trimmed());
        r.insert(col("NOME_LUOGO"), place.isNull() ? QVariant() : QVariant(place));
        r.insert(col("MESE"), getMeseNome(d.month()));
        r.insert(col("Anno"), QString::number(d.year()));   // text: the layouts write it as it is
        r.insert(col("Mese_Numero"), d.month());
        // Year and month without padding: March 2024 gives "2024;3".
        r.insert(col("ANNO_MESE"), QStringLiteral("%1;%2").arg(d.year()).arg(d.month()));
        r.insert(col("TIPO_ORE"), hoursKindName(r.value(col("TIPOLAVO")).toInt()));
        r.insert(col("TITOLO"), title);
        r.insert(col("TITOLO_TIPO"), s.tipoLavoCaption);
        // Keeps the column in the row, as null, when equipment wasn't asked for.
        if (!withEquipment)
            r.insert(col("NOME_ATR"), QVariant());
        // The operator's whole period, even when the rows printed are narrowed by place, kind or
        // company.
        r.insert(col("TOT_ORE_OP"), hoursText(total.value(r.value(col("OPERATORE")).toLongLong())));
        // MINUTI_GG holds the time of one person, MINUTI_ALL_TOT the stored total of all the
        // persons of the row.
        r.insert(col("MINUTI_GG"), minutesOfValue(r.value(col("ORE_GIORNO_TOT"))));
        r.insert(col("MINUTI_ALL_TOT"), minutesOfText(r.value(col("ORE_GIORNO_ALL_TOT_S"))));
    }
    return rows;
}

// The longest text is tested first, since "CON DETT E POD" also contains "CON DETT". A text with
// none of the marks, such as "CHE ESEGUONO", gives Che.
CompanyMode companyModeFromText(const QString& mode) {
    if (mode.contains(QLatin1String("CON DETT E POD")))
        return CompanyMode::DoveDettPod;
    if (mode.contains(QLatin1String("CON DETT")))
        return CompanyMode::DoveDett;
    return mode.contains(QLatin1String("DOVE")) ? CompanyMode::Dove : CompanyMode::Che;
}

namespace {

// Rows grouped by a key in the order their keys first sort; each group
// keeps its first row's columns and the sums.
struct Group {
    QVariantMap first;
    int minutes = 0;
    Decimal costo, retribuzione;
};

// A row counts all the persons it stands for, as the register's totals and
// the hours chart count them: its hours of all persons and its cost and pay
// of all persons (a row without them: one person's times the persons).
int persons(const QVariantMap& r) { return std::max(1, r.value(col("OPERATORI")).toInt()); }
// The stored total of all persons wins. Without it the time is multiplied: 7 h 30 for 3 persons is
// 450 * 3 = 1350 minutes. A missing or zero number of persons counts as one.
int allMinutes(const QVariantMap& r) {
    const QVariant all = r.value(col("ORE_GIORNO_ALL_TOT_S"));
    return all.isNull() || all.toString().trimmed().isEmpty() ? minutesOfValue(r.value(col("ORE_GIORNO_TOT"))) * persons(r)
                                                              : minutesOfText(all);
}
// A figure past what the program sums stops the print, naming the row.
Decimal allAmount(const QVariantMap& r, const char* day, const char* all, const char* caption) {
    // Handed over as a function, so this code doesn't put the text together for every row.
    const auto what = [&] {
        return QString::fromUtf8(caption) + QStringLiteral(" delle ore del ") + dayText(r.value(col("DATA"))) +
               QStringLiteral(" di ") + r.value(col("NOME_OPE")).toString().trimmed();
    };
    const QVariant v = r.value(col(all));
    // Only the one-person figure is multiplied: a null total with a day cost of 60 and 3 persons
    // gives 180, while a stored total is taken as it is, persons included.
    return v.isNull() ? db::figureFor(r.value(col(day)), what) * Decimal(persons(r)) : db::figureFor(v, what);
}

// The one place where rows are summed, so the three groupings count persons, costs and pay alike.
void add(Group& g, const QVariantMap& r) {
    // An empty map marks a group just created by the map's operator[]. Columns that aren't part of
    // the key later come from this first row.
    if (g.first.isEmpty())
        g.first = r;
    g.minutes += allMinutes(r);
    g.costo += allAmount(r, "COSTO_GG", "COSTO_GG_ALL_TOT", "«Costo gg»");
    g.retribuzione += allAmount(r, "RETRIBUZIONE_GG", "RETRIBUZIONE_GG_ALL_TOT", "«Retr. gg»");
}

// A rate as the groups key and show it, whole.
QString rate(const QVariant& v) {
    // Rows whose rates give the same text share a group. A value that can't be read as a figure is
    // keyed by its machine text, so its row stays in the print.
    const db::StoredFigure f = db::figure(v);
    return f.isRead() ? f.value().toString(2) : f.machine();
}

} // namespace

// Gives one row for each company, month, operator, pair of rates and kind of hours, split further
// by the mode. Since the rates are in the key, a raise in the middle of a month yields two rows
// for that month.
QList<QVariantMap> companyRows(const QList<QVariantMap>& rows, CompanyMode mode,
                               const QHash<qint64, QStringList>& farmsOfPlace) {
    // dove splits the groups by the company where worked, dett by the kind of work; the farm is
    // added by DoveDettPod alone.
    const bool dove = mode != CompanyMode::Che;
    const bool dett = mode == CompanyMode::DoveDett || mode == CompanyMode::DoveDettPod;
    std::map<QStringList, Group> groups;
    for (const QVariantMap& r : rows) {
        const QDate d = r.value(col("DATA")).toDate();
        // The map sorts by this list, so the order of the parts is the order of the print, and the
        // loop below reads them back by position. The month is padded because it sorts as text:
        // "02" comes before "10", a bare "2" would come after it. A part the mode doesn't use
        // stays empty and splits nothing.
        QStringList key{r.value(col("NOME_AZ_CHE")).toString(), dove ? r.value(col("NOME_AZ")).toString() : QString(),
                        QString::number(d.year()), QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')),
                        r.value(col("NOME_OPE")).toString(), r.value(col("COGNOME")).toString(),
                        rate(r.value(col("COSTO_ORA"))), rate(r.value(col("RETRIBUZIONE_ORA"))),
                        r.value(col("TIPO_ORE")).toString()};
        QStringList farms{QString()};
        if (mode == CompanyMode::DoveDettPod) {
            farms = farmsOfPlace.value(r.value(col("LUOGHI_IDS")).toString().toLongLong());
            // A place without farms still needs one pass of the loop below, or its hours would
            // drop out of the print.
            if (farms.isEmpty())
                farms << QString();
        }
        // The row counts in full under each farm of its place: 8 hours on a place with two farms
        // give 480 minutes to both, so the farms' rows don't add up to the hours worked.
        for (const QString& farm : farms) {
            QStringList k = key;
            // Takes positions 9 and 10 of the key, which the output reads as key[9] and key[10].
            k << farm << (dett ? r.value(col("LAVORAZIONE")).toString() : QString());
            Group& g = groups[k];
            add(g, r);
            if (mode == CompanyMode::DoveDettPod)
                g.first.insert(col("NOME_LUOGHI"), farm);
        }
    }
    QList<QVariantMap> out;
    for (const auto& [key, g] : groups) {
        // The rates come from the first row in their stored form, as the key holds them only as
        // text. The minutes go out in several shapes: 945 gives ORE 15, MINUTI 45 and MINUTI_TOT
        // 945.
        QVariantMap v{{col("NOME_AZ_CHE"), key[0]},
                      {col("Anno"), key[2]},
                      {col("MESE"), getMeseNome(key[3].toInt())},
                      {col("NOME_OPE"), key[4]},
                      {col("COGNOME"), key[5]},
                      {col("COSTO_ORA"), g.first.value(col("COSTO_ORA"))},
                      {col("RETRIBUZIONE_ORA"), g.first.value(col("RETRIBUZIONE_ORA"))},
                      {col("TIPO_ORE"), key[8]},
                      {col("TITOLO"), g.first.value(col("TITOLO"))},
                      {col("TITOLO_TIPO"), g.first.value(col("TITOLO_TIPO"))},
                      {col("ORE"), g.minutes / 60},
                      {col("MINUTI"), g.minutes % 60},
                      {col("ORE_TOT"), hoursText(g.minutes)},
                      {col("MINUTI_TOT"), g.minutes},
                      {col("COSTO_MESE"), g.costo.toVariant()},
                      {col("RETRIBUZIONE_MESE"), g.retribuzione.toVariant()}};
        // These columns exist only in the modes that group by them.
        if (dove)
            v.insert(col("NOME_AZ"), key[1]);
        if (mode == CompanyMode::DoveDettPod)
            v.insert(col("NOME_LUOGHI"), key[9]);
        if (dett)
            v.insert(col("LAVORAZIONE"), key[10]);
        out << v;
    }
    return out;
}

// Gives one row for each company, operator, day, pair of rates and kind of hours: 6 hours of work
// and 2 of holidays on the same day make two rows.
QList<QVariantMap> daySummaryRows(const QList<QVariantMap>& rows) {
    // Monday first, to match QDate::dayOfWeek(), which runs from 1 for Monday to 7 for Sunday. The
    // index below is that number minus one, so DATA must hold a valid date.
    static const char* const kWeekday[] = {"LUN", "MAR", "MER", "GIO", "VEN", "SAB", "DOM"};
    // The ids stand before the names, so companies and operators sort by id; the names ride along
    // to be read back from the key.
    std::map<std::tuple<qint64, QString, qint64, QString, QDate, QString, QString, QString>, Group> groups;
    for (const QVariantMap& r : rows) {
        // Surname and name in one text, which goes out as NOME_OPE: in these rows that column
        // holds the full name.
        const QString name = r.value(col("COGNOME")).toString() + QLatin1Char(' ') + r.value(col("NOME_OPE")).toString();
        add(groups[{r.value(col("AZIENDA_CHE_ESEGUE")).toLongLong(), r.value(col("NOME_AZ_CHE")).toString(),
                    r.value(col("OPERATORE")).toLongLong(), name, r.value(col("DATA")).toDate(),
                    rate(r.value(col("COSTO_ORA"))), rate(r.value(col("RETRIBUZIONE_ORA"))),
                    r.value(col("TIPO_ORE")).toString()}],
            r);
    }
    QList<QVariantMap> out;
    for (const auto& [key, g] : groups) {
        const QDate d = std::get<4>(key);
        // The planned hours of the weekday are columns of the operator, the same in all the rows
        // of a group, so the first row can supply them.
        const QVariantMap& f = g.first;
        out << QVariantMap{{col("ACCOUNT"), f.value(col("ACCOUNT"))},
                           {col("AZIENDA_CHE_ESEGUE"), std::get<0>(key)},
                           {col("NOME_AZ_CHE"), std::get<1>(key)},
                           {col("OPERATORE"), std::get<2>(key)},
                           {col("NOME_OPE"), std::get<3>(key)},
                           {col("DATA"), d},
                           {col("COSTO_ORA"), f.value(col("COSTO_ORA"))},
                           {col("RETRIBUZIONE_ORA"), f.value(col("RETRIBUZIONE_ORA"))},
                           {col("COSTO_GG"), g.costo.toVariant()},
                           {col("RETRIBUZIONE_GG"), g.retribuzione.toVariant()},
                           {col("ORE_GIORNO_TOT"), hoursText(g.minutes)},
                           {col("MINUTI_GG"), g.minutes},
                           {col("ORE_PREVISTE_GIORNO"), hoursText(minutesOfValue(f.value(QLatin1String(kWeekday[d.dayOfWeek() - 1]))))},
                           {col("MESE"), getMeseNome(d.month())},
                           {col("Anno"), QString::number(d.year())},
                           {col("TIPO_ORE"), std::get<7>(key)},
                           {col("TITOLO"), f.value(col("TITOLO"))}};
    }
    return out;
}

// Gives one row for each company, operator and day, with kinds of hours and rates merged.
// ORE_TOTALI_PERIODO repeats the operator's sum on each of these rows.
QList<QVariantMap> dayTotalRows(const QList<QVariantMap>& rows) {
    std::map<std::tuple<QString, qint64, QDate>, Group> groups;
    QHash<qint64, int> period;
    for (const QVariantMap& r : rows) {
        const qint64 ope = r.value(col("OPERATORE")).toLongLong();
        add(groups[{r.value(col("NOME_AZIENDA_CHE")).toString(), ope, r.value(col("DATA")).toDate()}], r);
        // Summed by operator across companies, and only over the rows passed in, so unlike
        // TOT_ORE_OP it follows the filters of the selection. It must be complete before the
        // output loop starts.
        period[ope] += allMinutes(r);
    }
    QList<QVariantMap> out;
    for (const auto& [key, g] : groups) {
        // A day can merge rows with different rates, so the rate shown is the one in the
        // operator's record, while the day's cost and pay are sums of the rows' own figures.
        const QVariantMap& f = g.first;
        out << QVariantMap{{col("NOME_AZIENDA_CHE"), std::get<0>(key)},
                           {col("OPERATORE"), std::get<1>(key)},
                           {col("DATA"), std::get<2>(key)},
                           {col("NOME_OPE"), f.value(col("NOME_OPE"))},
                           {col("COGNOME"), f.value(col("COGNOME"))},
                           {col("COSTO_ORA"), f.value(col("COSTO_ORA_OPE"))},
                           {col("RETRIBUZIONE_ORA"), f.value(col("RETRIBUZIONE_ORA_OPE"))},
                           {col("COSTO_GG"), g.costo.toVariant()},
                           {col("RETRIBUZIONE_GG"), g.retribuzione.toVariant()},
                           {col("ORE_GIORNO_TOT"), hoursText(g.minutes)},
                           {col("ORE_TOTALI_PERIODO"), hoursText(period.value(std::get<1>(key)))},
                           {col("MINUTI_GG"), g.minutes},
                           {col("TITOLO"), f.value(col("TITOLO"))}};
    }
    return out;
}

// Needs a valid date, as the month indexes the table; exportHoursDetail checks it beforehand. A
// start in March 2024 gives "2024 mar Ore Dettaglio.csv", whatever the end of the period.
QString detailCsvName(const QDate& from, bool withEquipment) {
    return QStringLiteral("%1 %2").arg(from.year()).arg(QLatin1String(kMonthShort[from.month() - 1])) +
           (withEquipment ? QStringLiteral(" Ore Dettaglio con ATR.csv") : QStringLiteral(" Ore Dettaglio.csv"));
}

// Year first, so the files sort by day: 5 March 2024 gives "2024 03 05 - Ore Totali Giorno.csv".
QString dayTotalsCsvName(const QDate& today) {
    return today.toString(QStringLiteral("yyyy MM dd")) + QStringLiteral(" - Ore Totali Giorno.csv");
}

QStringList dayTotalsCsvLines(const QList<QVariantMap>& dayTotals, const HoursSelection& s) {
    QStringList out;
    // A title, an empty line and the column heading. The values given to CsvLine below follow the
    // order of this heading, so a new column has to go into both.
    out << QStringLiteral("ORE TOTALI GIORNO dal ") + dtos(s.from) + QStringLiteral(" al ") + dtos(s.to) << QString()
        << QStringLiteral("Azienda;Cognome OP; Nome OP;Costo ORA €;Retribuzione ORA €;Data;Ore Giorno TOTALI;"
                          "Costo GIORNO €;Retribuzione GIORNO;");
    for (const QVariantMap& r : dayTotals)
        out << CsvLine({r.value(col("NOME_AZIENDA_CHE")).toString(), r.value(col("COGNOME")).toString(),
                        r.value(col("NOME_OPE")).toString(), ftos(r.value(col("COSTO_ORA"))),
                        ftos(r.value(col("RETRIBUZIONE_ORA"))), dayText(r.value(col("DATA"))),
                        r.value(col("ORE_GIORNO_TOT")).toString(), ftos(r.value(col("COSTO_GG"))),
                        ftos(r.value(col("RETRIBUZIONE_GG")))});
    return out;
}

namespace {

HoursPrintOutcome writeInTmp(const QString& name, const QStringList& lines) {
    HoursPrintOutcome out;
    const QString path = safeJoin(tmpFolder(), safeFileName(name, QStringLiteral("ore.csv")));
    QString error;
    // An empty path skips the write and leaves the error text empty, which is why the message
    // falls back on "percorso non valido".
    if (path.isEmpty() || !WriteFileWhole(path, lines, nullptr, &error)) {
        out.message = QStringLiteral("Il file delle ore non è stato scritto: ") +
                      (error.isEmpty() ? QStringLiteral("percorso non valido") : error);
        return out;
    }
    // Set only after the write succeeded, since a path in the outcome makes the caller offer to
    // open the file.
    out.path = path;
    return out;
}

} // namespace

HoursPrintOutcome exportHoursDetail(const HoursSelection& s, bool withEquipment, bool hoursOrigin) {
    // The start date gives the file its name and its title, so without one there is nothing to
    // write.
    if (!s.from.isValid())
        return {QString(), kNothingFound};
    // Only what the file writes, read in the order of the prints and
    // written line by line as it comes.
    enum {
        // Positions of the SELECT list below, to be kept in step with it. The place list takes
        // two, its copy and the long form. cFonte and cApp exist only when hoursOrigin is set,
        // which is why they come last.
        cAzChe, cAzDove, cLuoghi, cLuoghiLungo, cCognome, cNome, cTipo, cData, cIn, cOut, cOre, cOperatori, cOreTot,
        cLavoro, cNote, cAtr, cFonte, cApp
    };
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // Required by selectionConditions but not used further: the conditions it returns already
    // include the period.
    QString range;
    // The place list read from its copy in the row (data/ListColumns.h).
    const QString sql = QStringLiteral("SELECT UPPER(azChe.NOME_BREVE), UPPER(azDove.NOME_BREVE), ") +
                        db::listColumns(db::TableList{QStringLiteral("ORE_OPERATORI"), QStringLiteral("a"),
                                                      QStringLiteral("LUOGHI_IDS")},
                                        QStringLiteral("LUOGHI_IDS")) +
                        QStringLiteral(", b.COGNOME, b.NOME, a.TIPOLAVO, a.DATA, a.ORA_IN, a.ORA_OUT, a.ORE_GIORNO_TOT, a.OPERATORI,"
                                       " a.ORE_GIORNO_ALL_TOT_S, tl.NOME, a.NOTE") +
                        (withEquipment ? QStringLiteral(", a.ATR_IDS") : QStringLiteral(", CAST(NULL AS VARCHAR(1))")) +
                        (hoursOrigin ? QStringLiteral(", a.TIPO_EU, a.DA_APP ") : QStringLiteral(" ")) +
                        QLatin1String(kHoursJoins) + selectionConditions(s, {}, binds, &range) + QLatin1String(kHoursOrder);
    progressStep(QStringLiteral("Lettura delle ore"));
    // Places and machines are read into maps before the main query, so each line needs only a
    // lookup.
    const QHash<QString, QString> placeNames = placeNamesById();
    QHash<qint64, QString> machines;
    if (withEquipment) {
        QSqlQuery m = DBData::instance().read(DbRole::Main,
                                              QStringLiteral("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT"),
                                              {{QStringLiteral("ACCOUNT"), accountUtente()}});
        while (m.next())
            machines.insert(m.value(0).toLongLong(), m.value(1).toString());
    }
    const QString path = safeJoin(tmpFolder(), safeFileName(detailCsvName(s.from, withEquipment), QStringLiteral("ore.csv")));
    WholeFileWriter file(path);
    // With an empty path the file isn't opened and there may be no error text, hence the fallback.
    const auto notWritten = [](const QString& error) {
        return HoursPrintOutcome{QString(), QStringLiteral("Il file delle ore non è stato scritto: ") +
                                                (error.isEmpty() ? QStringLiteral("percorso non valido") : error)};
    };
    // A missing time leaves the cell empty, while midnight is written as "00:00".
    const auto time = [](const QVariant& v) { return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("HH:mm")); };
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    int lines = 0;
    while (q.next()) {
        // Opening waits for the first row, so a selection without hours ends below without having
        // opened a file.
        if (lines == 0) {
            if (path.isEmpty() || !file.open())
                return notWritten(file.errorString());
            file.writeLine(QStringLiteral("ORE OPERATORE - LUOGO - LAVORO dal ") + s.subtitle().toUpper() +
                           QStringLiteral("   - ") + getMeseNome(s.from.month()) + QStringLiteral("  ") +
                           QString::number(s.from.year()));
            file.writeLine(QString());
            file.writeLine(QStringLiteral("Azienda CHE;Azienda Dove;Luogo;Cognome OP; Nome OP;Tipo Ore;") +
                           (hoursOrigin ? QStringLiteral("Fonte;Uff/App;") : QString()) +
                           QStringLiteral("Data;Anno;Mese;Da Ora;A Ora; Ore;N.Ope;Ore Tot.;Lavoro;Note;Attrezzatura"));
        }
        if (++lines % kRowsPerStep == 0)
            progressStep(QStringLiteral("Scrittura del file: %1 righe").arg(lines));
        const QDate d = q.value(cData).toDate();
        // The fields follow the heading above, and both test hoursOrigin at the same spot, after
        // "Tipo Ore"; a column added to one side alone would shift the cells.
        QStringList f{q.value(cAzChe).toString(), q.value(cAzDove).toString(),
                      placeNames.value(db::listText(q.value(cLuoghi), q.value(cLuoghiLungo)).toString().trimmed()),
                      q.value(cCognome).toString(),
                      q.value(cNome).toString(), hoursKindName(q.value(cTipo).toInt())};
        // Only the exact text "TRUE" counts as entered from the app; a null or another text gives
        // "UFF".
        if (hoursOrigin)
            f << q.value(cFonte).toString()
              << (q.value(cApp).toString() == QLatin1String("TRUE") ? QStringLiteral("APP") : QStringLiteral("UFF"));
        // Ore is the time of one person, Ore Tot. the stored text for all of them. The equipment
        // names come on separate lines and are joined with " - " to keep one row on one line.
        // Without equipment the column stays, filled with "NON RICHIESTO".
        f << dayText(q.value(cData)) << QString::number(d.year()) << getMeseNome(d.month()) << time(q.value(cIn))
          << time(q.value(cOut)) << hoursText(minutesOfValue(q.value(cOre))) << q.value(cOperatori).toString()
          << q.value(cOreTot).toString() << q.value(cLavoro).toString() << q.value(cNote).toString()
          << (withEquipment ? equipmentNamesOf(q.value(cAtr), machines).replace(QLatin1Char('\n'), QStringLiteral(" - "))
                            : QStringLiteral("NON RICHIESTO"));
        file.writeLine(CsvLine(f));
    }
    if (lines == 0)
        return {QString(), kNothingFound};
    // The path is handed out only once finish has succeeded; a failure here gives the message in
    // place of the file.
    if (!file.finish())
        return notWritten(file.errorString());
    HoursPrintOutcome out;
    out.path = path;
    return out;
}

// Grouping no rows gives no rows, so one test covers both steps. The file is named after today and
// not after the period, so a second export on the same day gets the same name.
HoursPrintOutcome exportDayTotals(const HoursSelection& s) {
    const QList<QVariantMap> rows = dayTotalRows(hoursPrintRows(s));
    if (rows.isEmpty())
        return {QString(), kNothingFound};
    return writeInTmp(dayTotalsCsvName(Clock::today()), dayTotalsCsvLines(rows, s));
}

// Prints rows already prepared, through the dataset and pipeline names given to the report module.
// When printRowsOn returns false the message stays empty, and runHoursOutput shows nothing more.
HoursPrintOutcome printOnOre(const QList<QVariantMap>& rows, const QString& layout, QWidget* parent) {
    if (rows.isEmpty())
        return {QString(), kNothingFound};
    HoursPrintOutcome out;
    out.printed = reports::printRowsOn(rows, QStringLiteral("SQLOre"), QStringLiteral("ppOre"), layout, parent);
    return out;
}

// Sorted in the query, so each place's farms are listed by name. A place without farms has no
// entry, which companyRows allows for.
QHash<qint64, QStringList> farmsOfPlaces() {
    QHash<qint64, QStringList> out;
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main,
             QStringLiteral("SELECT po.LUOGO, po.NOME FROM PODERE po WHERE po.ACCOUNT = :ACCOUNT ORDER BY po.LUOGO, po.NOME"),
             {{QStringLiteral("ACCOUNT"), accountUtente()}}))
        out[r.value(col("LUOGO")).toLongLong()] << r.value(col("NOME")).toString();
    return out;
}

namespace {

// A statement error is told to the user; the outcome then holds nothing.
template <typename F>
HoursPrintOutcome told(F f) {
    // Only DbError is caught, and other exceptions pass on. As the error is told here, the outcome
    // goes back without a message and the caller doesn't show a second one.
    try {
        return f();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        HoursPrintOutcome out;
        out.message = QString();
        return out;
    }
}

// The clock times as a timesheet writes them ("07:30"), empty when none.
void clockTexts(QList<QVariantMap>& rows) {
    // Replaces the values in place, so it has to follow any step that needs them as times. All
    // four columns are set, with empty text where a row has no such value.
    for (QVariantMap& r : rows)
        for (const char* c : {"ORA_IN", "ORA_OUT", "ORA_IN2", "ORA_OUT2"}) {
            const QVariant v = r.value(col(c));
            r.insert(col(c), v.isNull() || !v.toTime().isValid() ? QString()
                                                                 : v.toTime().toString(QStringLiteral("HH:mm")));
        }
}

} // namespace

// A mode containing "EXCEL" writes the file, with equipment if it also contains "ATR"; "ESTESO"
// picks the extended layout and any other text the detail one. hoursOrigin matters only to the
// file, parent only to the print.
HoursPrintOutcome StampaOre(const HoursSelection& s, const QString& modo, bool hoursOrigin, QWidget* parent) {
    return told([&] {
        if (modo.contains(QLatin1String("EXCEL")))
            return exportHoursDetail(s, modo.contains(QLatin1String("ATR")), hoursOrigin);
        QList<QVariantMap> rows = hoursPrintRows(s);
        clockTexts(rows);
        return printOnOre(rows, modo == QLatin1String("ESTESO") ? QStringLiteral("OreEsteso.rtm")
                                                                 : QStringLiteral("OreDettaglio.rtm"),
                          parent);
    });
}

HoursPrintOutcome StampaOreAziende(const HoursSelection& s, const QString& modo, QWidget* parent) {
    return told([&] {
        const CompanyMode mode = companyModeFromText(modo);
        HoursConditions c;
        // In Che mode a company chosen as the place of work doesn't filter the rows, as that print
        // doesn't show it.
        c.whereWorked = mode != CompanyMode::Che;
        const QList<QVariantMap> rows = hoursPrintRows(s, c);
        // Tested before the farms are read, so an empty selection costs no further query.
        if (rows.isEmpty())
            return HoursPrintOutcome{QString(), kNothingFound};
        // Only DoveDettPod looks at the farms, so the other modes pass an empty map. The three
        // modes by company where worked share one layout.
        return printOnOre(companyRows(rows, mode, mode == CompanyMode::DoveDettPod ? farmsOfPlaces()
                                                                                   : QHash<qint64, QStringList>{}),
                          mode == CompanyMode::Che ? QStringLiteral("OreSinteticoAzChe.rtm")
                                                   : QStringLiteral("OreSinteticoAzDove.rtm"),
                          parent);
    });
}

HoursPrintOutcome OreTotaliGiorno(const HoursSelection& s, QWidget* parent) {
    return told([&] {
        HoursConditions c;
        // Switches off both company conditions, so the summary covers an operator's hours for
        // every company.
        c.companies = false;
        return printOnOre(daySummaryRows(hoursPrintRows(s, c)), QStringLiteral("TotOreGiornoSint.rtm"), parent);
    });
}

HoursPrintOutcome StampaOreGiorno(const HoursSelection& s, const QString& modo, QWidget* parent) {
    return told([&] {
        // Here the mode must equal "EXCEL", unlike StampaOre, which looks for the word inside the
        // text; any other mode prints.
        if (modo == QLatin1String("EXCEL"))
            return exportDayTotals(s);
        return printOnOre(dayTotalRows(hoursPrintRows(s)), QStringLiteral("OreTotaliGiornoDipendente.rtm"), parent);
    });
}

} // namespace orv::workforce
