/*
 * Turns the register's filter into SQL and gives back the rows of hours, their totals, the chart
 * rows and the deletion of a whole period. A RegisterFilter goes through filterWhere, which serves
 * both registerStatement and registerTotals, so that the list and its totals apply the same
 * conditions. loadRegister runs the statement and, when asked, lets addPlotAndEquipmentNames
 * overwrite two placeholder columns with names read in bulk; sortRegister then works on the loaded
 * rows alone. Deletion by filter builds its own, narrower conditions: deleteByFilterPlan words the
 * question, and deleteByFilter, given the same filter and today, does the work in one unit.
 */
#include "HoursRegister.h"

#include "workforce/records/WorkRules.h"
#include "events/Events.h"
#include "data/DBData.h"
#include "data/ListColumns.h"
#include "data/StoredFigure.h"
#include "data/Session.h"
#include "base/Clock.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QHash>
#include <cmath>

namespace orv::workforce {

// The match is exact and case-sensitive. A text that is none of the four codes, the empty one
// included, means no restriction on the kind of hours.
HoursKind hoursKindOf(const QString& text) {
    if (text == QLatin1String("LAV"))
        return HoursKind::Worked;
    if (text == QLatin1String("CAS"))
        return HoursKind::WageFund;
    if (text == QLatin1String("MAL"))
        return HoursKind::Sickness;
    if (text == QLatin1String("FER"))
        return HoursKind::Holidays;
    return HoursKind::All;
}

ListSource registerCompanies(bool employing) {
    ListSource src(QStringLiteral("AZIENDA"));
    src.columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE")).orderBy(QStringLiteral("NOME_BREVE"));
    if (employing)
        src.where(Where().in(QStringLiteral("TIPO_AZIENDA"), {QStringLiteral("PROPRIA"), QStringLiteral("CLIENTE")}));
    else
        src.where(Where().ne(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("GENERICA")));
    return src;
}

// A chosen company narrows the list only when it is the employer. When the company is the place
// where the work was done, operators of other employers may have worked there, so the choice is
// ignored here.
ListSource registerOperators(qint64 company, bool employing, bool activeOnly, const QDate& today) {
    Where w;
    if (company > 0 && employing)
        w.eq(QStringLiteral("AZIENDA"), company);
    // Active while the employment has not ended before today.
    if (activeOnly)
        w.nullOrAfter(QStringLiteral("DATA_FINE_RAPPORTO"), today.addDays(-1));
    ListSource src(QStringLiteral("OPERATORI"));
    src.columns(QStringLiteral("ID"), QStringLiteral("COGNOME"), QStringLiteral("NOME"))
        .where(w)
        .orderBy(QStringLiteral("COGNOME, NOME"));
    return src;
}

// A title's position is the column number that registerSortKey switches on, so a title moved or
// inserted here needs the same change there. The texts "IN", "OUT", "IN 2" and "OUT 2" are also
// matched literally by timeColumnOfTitle.
const QStringList& registerTitles() {
    static const QStringList titles{QStringLiteral("Nte"),    QStringLiteral("Operatore"), QStringLiteral("Data"),
                                    QStringLiteral("Tipo"),   QStringLiteral("IN"),        QStringLiteral("OUT"),
                                    QStringLiteral("Check"),  QStringLiteral("IN 2"),      QStringLiteral("OUT 2"),
                                    QStringLiteral("ORE GG"), QStringLiteral("Costo gg"),  QStringLiteral("Retr. gg"),
                                    QStringLiteral("Dove"),   QStringLiteral("Ope"),       QStringLiteral("Ore TOT")};
    return titles;
}

// Gives the value a column is ordered by, typed as a date, time, number or amount so that the
// comparison does not run on displayed text. An unknown column gives an invalid QVariant, the same
// key for every row.
QVariant registerSortKey(const QVariantMap& row, int column) {
    auto v = [&](const char* c) { return row.value(QLatin1String(c)); };
    // A missing amount gives an invalid key rather than zero, which keeps it distinct from a real
    // 0. A stored figure that was not read as a Decimal falls back to its machine value, so that
    // the row still has a key to sort by.
    auto money = [&](const char* c) -> QVariant {
        const db::StoredFigure x = db::figure(v(c));
        if (x.isNull())
            return {};
        return x.isRead() ? QVariant::fromValue(x.value()) : QVariant(x.machine());
    };
    switch (column) {
    case 0: return v("NOTE").toString().trimmed();
    case 1: return v("NOME_OPE").toString();
    case 2: return v("DATA").toDate();
    case 3: return v("TIPO_ORE").toString();
    case 4: return v("ORA_IN").toTime();
    case 5: return v("ORA_OUT").toTime();
    case 6: return v("TIPO_EU").toString();
    case 7: return v("ORA_IN2").toTime();
    case 8: return v("ORA_OUT2").toTime();
    case 9: return v("ORE_GIORNO_TOT").toTime();
    case 10: return money("COSTO_GG");
    case 11: return money("RETRIBUZIONE_GG");
    case 12: return v("NOME_LUOGHI").toString();
    case 13: return v("OPERATORI").toInt();
    // Compared as text, "100:00" would come before "20:00", hence the conversion to minutes:
    // "125:30" gives 125 * 60 + 30 = 7530. A text without a colon, such as an empty one, counts as
    // 0.
    case 14: {
        // "hhh:mm": more than a day's hours for several persons.
        const QString t = v("ORE_GIORNO_ALL_TOT_S").toString();
        const int colon = t.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return QVariant(qint64(0));
        return QVariant(t.left(colon).toLongLong() * 60 + t.mid(colon + 1).toLongLong());
    }
    default: return {};
    }
}

// A negative column means that no title was chosen, and the rows keep the order the statement gave
// them.
void sortRegister(QList<QVariantMap>& rows, const ColumnSort& sort) {
    if (sort.column < 0)
        return;
    const int c = sort.column;
    sort.apply(rows, [c](const QVariantMap& r) { return registerSortKey(r, c); });
}

QString totalsLabel(HoursKind k) {
    switch (k) {
    case HoursKind::Worked: return QStringLiteral("TOT ORE LAV");
    case HoursKind::WageFund: return QStringLiteral("TOT ORE CAS");
    case HoursKind::Sickness: return QStringLiteral("TOT ORE MAL");
    case HoursKind::Holidays: return QStringLiteral("TOT ORE FER");
    // All leaves the switch for the plain label below, which also answers for a value outside the
    // enumeration.
    case HoursKind::All: break;
    }
    return QStringLiteral("TOT ORE");
}

namespace {

// The conditions of the filter on the rows of alias a (the company, place,
// work type and kind of hours as the register applies them).
Where filterWhere(const RegisterFilter& f, const QString& a) {
    Where w;
    w.ge(a + QStringLiteral("DATA"), f.from).le(a + QStringLiteral("DATA"), f.to);
    if (f.operatore > 0)
        w.eq(a + QStringLiteral("OPERATORE"), f.operatore);
    // The table description wants the alias without its dot, so the last character is dropped.
    // With an empty alias the length passed is -1, for which QString::left returns the whole,
    // still empty, string.
    if (f.luogo > 0)
        w.listEquals(db::TableList{QStringLiteral("ORE_OPERATORI"), a.left(a.size() - 1), QStringLiteral("LUOGHI_IDS")},
                     QString::number(f.luogo));
    if (f.tipoLavo > 0)
        w.eq(a + QStringLiteral("TIPOLAVO"), f.tipoLavo);
    // The same company id is looked for in one of two columns: the company that carries out the
    // work, or the one where the work was done.
    if (f.azienda > 0)
        w.eq(a + (f.aziendaDipendente ? QStringLiteral("AZIENDA_CHE_ESEGUE") : QStringLiteral("AZIENDA")), f.azienda);
    const QString tl = a + QStringLiteral("TIPOLAVO");
    switch (f.kind) {
    // Worked hours are defined by exclusion: every work type other than the three absences counts,
    // so a new absence type has to be added to this list as well as given a case of its own.
    case HoursKind::Worked:
        w.notIn(tl, {kWorkTypeWageFund, kWorkTypeSickness, kWorkTypeHolidays});
        break;
    case HoursKind::WageFund: w.eq(tl, kWorkTypeWageFund); break;
    case HoursKind::Sickness: w.eq(tl, kWorkTypeSickness); break;
    case HoursKind::Holidays: w.eq(tl, kWorkTypeHolidays); break;
    case HoursKind::All: break;
    }
    return w;
}

// The lists of a row of hours, kept as text blobs.
const QStringList& rowLists() {
    static const QStringList lists{QStringLiteral("LUOGHI_IDS"), QStringLiteral("PODERI_IDS"),
                                   QStringLiteral("APPEZZAMENTI_IDS"), QStringLiteral("NOME_LUOGHI")};
    return lists;
}

// Follows the column list of the row, hence the leading comma, and ends in a comma because
// kNamesNotAsked comes next. The literals 950, 951 and 952 have to agree with the work type
// constants in filterWhere, and the codes they yield with hoursKindOf; otherwise a row could show
// one kind and be filtered as another. NOME_OPE is the surname and the first five letters of the
// name, and is NULL when either is NULL.
const char* const kRegisterHead =
    ", b.COGNOME || ' ' || SUBSTRING(b.NOME FROM 1 FOR 5) AS NOME_OPE, b.COGNOME AS COGNOME_OPE, "
    "b.MANSIONE, azChe.NOME_BREVE AS NOME_AZIENDA, azDove.NOME_BREVE AS NOME_AZIENDA_DOVE, "
    "b.RETRIBUZIONE_ORA AS RETRIBUZIONE_ORA_OPE, b.COSTO_ORA AS COSTO_ORA_OPE, b.PREZZO_ORA, "
    "b.DATA_SCAD_ASS_CONTRATTO, b.ID_UTENTE_ACC_APP AS ID_UTENTE, EXTRACT(MONTH FROM a.DATA) AS MESE, "
    "EXTRACT(YEAR FROM a.DATA) AS ANNO, tl.NOME AS NOME_LAVO, tl.UM_SECONDARIA, "
    "CAST(CASE a.TIPOLAVO WHEN 950 THEN 'CAS' WHEN 951 THEN 'MAL' WHEN 952 THEN 'FER' ELSE 'LAV' END "
    "AS VARCHAR(3)) AS TIPO_ORE, ";

// Placeholders that give each row both columns even when the names were not asked for.
// addPlotAndEquipmentNames overwrites them under the same aliases and cuts its texts to the same
// 256 characters.
const char* const kNamesNotAsked =
    "CAST('Non Richiesto' AS VARCHAR(256)) AS NOME_APZ, CAST('Non Richiesto' AS VARCHAR(256)) AS NOME_ATR ";

// These are inner joins, each tied to the account: a row of hours is listed only when its
// operator, both its companies and its work type are found in that same account.
const char* const kRegisterFrom =
    "FROM ORE_OPERATORI a JOIN OPERATORI b ON a.OPERATORE = b.ID AND b.ACCOUNT = :ACCOUNT "
    "JOIN AZIENDA azChe ON a.AZIENDA_CHE_ESEGUE = azChe.ID AND azChe.ACCOUNT = :ACCOUNT "
    "JOIN AZIENDA azDove ON a.AZIENDA = azDove.ID AND azDove.ACCOUNT = :ACCOUNT "
    "JOIN TIPOLAVO tl ON a.TIPOLAVO = tl.ID AND tl.ACCOUNT = :ACCOUNT "
    "WHERE a.ACCOUNT = :ACCOUNT";

} // namespace

// Fills binds while it builds the text, so the two belong together and the map must go to the
// query with this statement. The order puts the newest days first, which suits the reading by
// windows of recent days in loadRegister. The closing a.ID settles ties, so that rows equal in
// day, operator and entry time keep one order from read to read.
QString registerStatement(const RegisterFilter& f, QVariantMap& binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    // Every column of the row, its lists read in the row when they are short
    // (data/ListColumns.h): a blob fetched for every row of a year would
    // cost the first screen several times the rows themselves.
    return QStringLiteral("SELECT ") +
           db::columnsWithLists(DBData::instance().main(), QStringLiteral("ORE_OPERATORI"), QStringLiteral("a"),
                                rowLists()) +
           QLatin1String(kRegisterHead) + QLatin1String(kNamesNotAsked) +
           QLatin1String(kRegisterFrom) + filterWhere(f, QStringLiteral("a.")).sql(binds) +
           QStringLiteral(" ORDER BY a.DATA DESC, a.OPERATORE, a.ORA_IN DESC, a.ID");
}

namespace {

// Reads a comma-separated list into distinct ids in their first order, dropping parts that are not
// numbers: "12, 7,x,12" gives 12 and 7. The distinctness matters to the plot count in
// addPlotAndEquipmentNames, where a repeated id would count twice.
QList<qint64> idsOf(const QVariant& v) {
    QList<qint64> out;
    for (const QString& s : v.toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = s.trimmed().toLongLong(&ok);
        if (ok && !out.contains(id))
            out << id;
    }
    return out;
}

} // namespace

// Works in three passes: collect the distinct ids of all the rows, read their names and counts in
// bulk, then fill NOME_APZ and NOME_ATR row by row from the hashes. The number of statements thus
// depends on the length of the id lists and not directly on the number of rows.
void addPlotAndEquipmentNames(QList<QVariantMap>& rows) {
    QList<qint64> plots, places, machines;
    for (const QVariantMap& r : rows) {
        for (qint64 id : idsOf(r.value(QStringLiteral("APPEZZAMENTI_IDS"))))
            if (!plots.contains(id))
                plots << id;
        for (qint64 id : idsOf(r.value(QStringLiteral("LUOGHI_IDS"))))
            if (!places.contains(id))
                places << id;
        for (qint64 id : idsOf(r.value(QStringLiteral("ATR_IDS"))))
            if (!machines.contains(id))
                machines << id;
    }
    // Three grouped reads for the whole screen: the plots' names, the plots
    // of each place, the equipment's descriptions.
    QHash<qint64, QString> plotName, machineName;
    QHash<qint64, int> plotsOfPlace;
    if (!plots.isEmpty())
        for (const QVariantMap& r : readByIdList(QStringLiteral("SELECT p.ID, p.NOME FROM GetIntegerList(:IDS) g "
                                                                "JOIN APPEZZAMENTO p ON p.ID = g.ID AND p.ACCOUNT = :ACCOUNT"),
                                                 plots))
            plotName.insert(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("NOME")).toString());
    // Counts the plots that each place has in the account. Each place id is in the list once, so
    // its count comes whole from a single piece of readByIdList even when the list is split.
    if (!places.isEmpty())
        for (const QVariantMap& r : readByIdList(QStringLiteral("SELECT p.LUOGO, COUNT(*) AS N FROM GetIntegerList(:IDS) g "
                                                                "JOIN APPEZZAMENTO p ON p.LUOGO = g.ID AND p.ACCOUNT = :ACCOUNT "
                                                                "GROUP BY p.LUOGO"),
                                                 places))
            plotsOfPlace.insert(r.value(QStringLiteral("LUOGO")).toLongLong(), r.value(QStringLiteral("N")).toInt());
    if (!machines.isEmpty())
        for (const QVariantMap& r : readByIdList(QStringLiteral("SELECT r.ID, r.DESCRIZIONE FROM GetIntegerList(:IDS) g "
                                                                "JOIN ATTREZZATURE r ON r.ID = g.ID AND r.ACCOUNT = :ACCOUNT"),
                                                 machines))
            machineName.insert(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("DESCRIZIONE")).toString());
    for (QVariantMap& r : rows) {
        QStringList names;
        int known = 0;
        // Plots that the account does not have are left out of the count. Two plots of the same
        // name raise known twice but are listed once, which is why the comparison below uses the
        // count and not the number of names.
        for (qint64 id : idsOf(r.value(QStringLiteral("APPEZZAMENTI_IDS"))))
            if (plotName.contains(id)) {
                ++known;
                if (!names.contains(plotName.value(id)))
                    names << plotName.value(id);
            }
        int ofPlaces = 0;
        for (qint64 id : idsOf(r.value(QStringLiteral("LUOGHI_IDS"))))
            ofPlaces += plotsOfPlace.value(id);
        names.sort();
        // With places of 3 and 2 plots, a row holding 5 known plots reads "TUTTI APZ", and one
        // holding 4 lists their names. A row with neither plots nor places compares 0 with 0 and
        // also reads "TUTTI APZ". The cut at 256 may fall inside a name.
        r.insert(QStringLiteral("NOME_APZ"), (known == ofPlaces ? QStringLiteral("TUTTI APZ") : names.join(QLatin1Char('\n'))).left(256));
        r.insert(QStringLiteral("NOME_ATR"), equipmentNamesOf(r.value(QStringLiteral("ATR_IDS")), machineName));
    }
}

// An empty list gives the fixed text, while a list whose ids are all unknown to names gives an
// empty string; the two cases stay distinguishable. Machines sharing one description appear once.
QString equipmentNamesOf(const QVariant& atrIds, const QHash<qint64, QString>& names) {
    if (atrIds.toString().trimmed().isEmpty())
        return QStringLiteral("NO ATTREZZATURA");
    QStringList atr;
    for (qint64 id : idsOf(atrIds))
        if (names.contains(id) && !atr.contains(names.value(id)))
            atr << names.value(id);
    atr.sort();
    return atr.join(QLatin1Char('\n')).left(256);
}

QList<QVariantMap> loadRegister(const RegisterFilter& f, int maxRows) {
    // Rebuilds the whole statement for a given first day, with fresh binds, so that
    // readNewestDaysFirst can try shorter periods. The filter is copied because only the start may
    // change: the end and the other conditions stay those of the caller.
    const auto statementFrom = [&f](const QDate& from, QVariantMap& binds) {
        RegisterFilter cut = f;
        cut.from = from;
        return registerStatement(cut, binds);
    };
    QList<QVariantMap> rows = readNewestDaysFirst(statementFrom, f.from, f.to, maxRows);
    // Done after the rows are cut to maxRows, so that names are read only for rows that are
    // returned. Without apzAtr both columns keep "Non Richiesto".
    if (f.apzAtr)
        addPlotAndEquipmentNames(rows);
    return rows;
}

qint64 chartHours(int minutes) {
    // minutes / 60 to the nearest whole number, a half to the even one
    const qint64 whole = minutes / 60, rest = minutes % 60;
    // Doubling the rest compares it with half an hour in whole numbers. 90 minutes are 1 hour and
    // a half, and 1 is odd, so the result is 2; 150 minutes are 2 and a half, and 2 is even, so it
    // stays 2; 151 minutes pass the half and give 3.
    if (rest * 2 > 60 || (rest * 2 == 60 && whole % 2 == 1))
        return whole + 1;
    return whole;
}

// The filter is applied without an alias, since the statement reads one table. The totals are
// complete before the chart is touched, so a sum that figureFor refuses, under the caption given
// here, leaves the old chart rows in place.
RegisterTotals registerTotals(const RegisterFilter& f, bool writeChart) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // Summed by the engine, grouped on the hours' text (a few hundred texts
    // for a year), each text's minutes counted here as often as it comes.
    const QString sql = QStringLiteral("SELECT ORE_GIORNO_ALL_TOT_DT, COUNT(*) AS N, SUM(COSTO_GG_ALL_TOT) AS COSTO, "
                                       "SUM(RETRIBUZIONE_GG_ALL_TOT) AS RETRIBUZIONE "
                                       "FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT") +
                        filterWhere(f, QString()).sql(binds) + QStringLiteral(" GROUP BY ORE_GIORNO_ALL_TOT_DT");
    RegisterTotals t;
    for (const QVariantMap& r : readFirstRows(sql, binds, -1)) {
        // A group's text is converted once and multiplied by its rows: "1.02:30:00" found in 3
        // rows is 1590 * 3 = 4770 minutes. The text already covers all the persons of a row, as do
        // the two summed amounts.
        t.minutes += spanMinutes(r.value(QStringLiteral("ORE_GIORNO_ALL_TOT_DT")).toString()) *
                     r.value(QStringLiteral("N")).toInt();
        t.cost += db::figureFor(r.value(QStringLiteral("COSTO")), QStringLiteral("Il totale «Costo gg» delle ore elencate"));
        t.pay += db::figureFor(r.value(QStringLiteral("RETRIBUZIONE")), QStringLiteral("Il totale «Retr. gg» delle ore elencate"));
    }
    if (writeChart) {
        // The old chart rows go and the three new ones come in one unit, so a failure halfway does
        // not leave a chart with some of its bars missing.
        runInUnit([&] {
            deleteWhere(QStringLiteral("CHART_APPO"), Where::all());
            const QList<std::pair<const char*, Decimal>> bars{
                {"COSTO", t.cost}, {"RETRIBUZIONE", t.pay}, {"ORE", Decimal(chartHours(t.minutes))}};
            int n = 0;
            // The position in the list becomes LEVELCH, so reordering the bars renumbers them.
            for (const auto& [name, value] : bars) {
                ++n;
                DBData::instance().write(
                    DbRole::Main,
                    QStringLiteral("INSERT INTO CHART_APPO (ACCOUNT, DATA_INIZIO, LEVELCH, NOMECH, VALORE) "
                                   "VALUES (:ACCOUNT, :OGGI, :LIV, :NOME, :VALORE)"),
                    {{QStringLiteral("ACCOUNT"), accountUtente()},
                     {QStringLiteral("OGGI"), Clock::today()},
                     {QStringLiteral("LIV"), n},
                     {QStringLiteral("NOME"), QLatin1String(name)},
                     {QStringLiteral("VALORE"), value.toString(4)}});
            }
        });
    }
    return t;
}

// Expects a row as registerStatement returns it, since the names come from its joined columns. The
// company shown is the one where the work was done, not the employer.
QString deleteOneQuestion(const QVariantMap& row) {
    auto v = [&](const char* c) { return row.value(QLatin1String(c)); };
    auto time = [](const QVariant& t) { return t.toTime().toString(QStringLiteral("hh:mm")); };
    QString q = QStringLiteral("Sei SICURO di voler *** CANCELLARE *** \r\n\r\n L'ORARIO SELEZIONATO\r\n\r\n");
    q += QStringLiteral(" - Dell'Azienda\t") + v("NOME_AZIENDA_DOVE").toString().toUpper() + QStringLiteral("\r\n");
    q += QStringLiteral(" - Dell'Operatore  ") + v("NOME_OPE").toString().toUpper() + QStringLiteral("\r\n");
    q += QStringLiteral(" - Luogo    \t") + v("NOME_LUOGHI").toString() + QStringLiteral("\r\n");
    q += QStringLiteral(" - Lavoro   \t") + v("NOME_LAVO").toString() + QStringLiteral("\r\n");
    q += QStringLiteral(" - Data     \t") + v("DATA").toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n");
    q += QStringLiteral(" - Ora IN   \t") + time(v("ORA_IN")) + QStringLiteral("\r\n");
    q += QStringLiteral(" - Ora OUT  \t") + time(v("ORA_OUT")) + QStringLiteral("\r\n");
    // The second pair is mentioned only when its entry time is set; a row without the column
    // counts as not set.
    if (!v("ORA_IN2").isNull()) {
        q += QStringLiteral(" - Ora IN2  \t") + time(v("ORA_IN2")) + QStringLiteral("\r\n");
        q += QStringLiteral(" - Ora OUT2 \t") + time(v("ORA_OUT2")) + QStringLiteral("\r\n");
    }
    return q;
}

namespace {

// Today is never part of the window, nor are later days. With today on 10 March, an end of 31
// March or of 10 March becomes 9 March, while an end of 5 March stays. The question's plan and the
// deletion both take their last day from here, so they agree when given the same today.
QDate windowEnd(const QDate& to, const QDate& today) { return to < today ? to : today.addDays(-1); }

} // namespace

DeleteByFilter deleteByFilterPlan(const RegisterFilter& f, const QString& companyName, const QString& operatorName,
                                  const QDate& today) {
    DeleteByFilter p;
    p.lastDay = windowEnd(f.to, today);
    QString q = QStringLiteral("Sei SICURO di voler *** CANCELLARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n");
    // The company is named under the same condition on which deleteByFilter applies it. A company
    // chosen as the place of work does not limit the deletion, and the question then speaks of all
    // the companies.
    q += f.azienda > 0 && f.aziendaDipendente ? QStringLiteral(" - Dell'Azienda  ") + companyName.toUpper()
                                              : QStringLiteral(" DI TUTTE LE AZIENDE  ");
    q += QStringLiteral("\r\n\r\n");
    q += f.operatore > 0 ? QStringLiteral(" - Dell'Operatore  ") + operatorName.toUpper()
                         : QStringLiteral(" DI TUTTI GLI OPERATORI  ");
    q += QStringLiteral("\r\n\r\n");
    q += QStringLiteral(" - Da data ") + f.from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n") +
         QStringLiteral(" - A  data ") + f.to.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ?");
    p.question = q;
    return p;
}

// Any mode other than "APP" deletes the rows of the window whatever their source. The place, work
// type and kind of hours of the filter are not looked at, so the rows deleted can be more than the
// register lists under the same filter.
DeleteOutcome deleteByFilter(const QString& mode, const RegisterFilter& f, const QDate& today) {
    DeleteOutcome out;
    const QDate last = windowEnd(f.to, today);
    const bool app = mode == QLatin1String("APP");
    Where rows;
    rows.ge(QStringLiteral("DATA"), f.from).le(QStringLiteral("DATA"), last);
    if (f.azienda > 0 && f.aziendaDipendente)
        rows.eq(QStringLiteral("AZIENDA_CHE_ESEGUE"), f.azienda);
    if (f.operatore > 0)
        rows.eq(QStringLiteral("OPERATORE"), f.operatore);
    if (app)
        rows.eq(QStringLiteral("DA_APP"), QStringLiteral("TRUE"));
    runInUnit([&] {
        // The billed rows are looked for with the same conditions as the deletion, so in "APP"
        // mode a billed row that did not come from the app does not block it. One match is enough
        // to leave the whole window untouched.
        Where billed = rows;
        billed.notNull(QStringLiteral("NDOC_INT_TER"));
        if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("ORE_OPERATORI"), billed) >
            Decimal()) {
            out.message = QString::fromUtf8(kBilledRow);
            return;
        }
        // Counted before the deletion, while the rows are still there, and with the very
        // conditions the deletion uses.
        out.rows = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("ORE_OPERATORI"),
                                       rows).toInteger();
        deleteWhere(QStringLiteral("ORE_OPERATORI"), rows);
        if (!app)
            return;
        // The clock events of the operators the import marked in the window.
        QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
        // Takes only clock-ins and clock-outs that carry a processing date, are not marked as
        // eliminated and belong to a user of the operator type. DATA_EVENTO is compared as a
        // moment, so the window runs from midnight of the first day up to, but not including,
        // midnight after the last: with 9 March as last day, an event at 23:59 is in and one at
        // 00:00 on 10 March is out.
        Where ev;
        ev.notNull(QStringLiteral("a.DATA_LAVORAZIONE"))
            .in(QStringLiteral("a.TIPO_EVENTO"), {events::code::kClockIn, events::code::kClockOut})
            .isNull(QStringLiteral("a.DATA_ELIMINAZIONE"))
            .eq(QStringLiteral("ut.TIPO_UTENTE"), QStringLiteral("OPERATORE"))
            .ge(QStringLiteral("a.DATA_EVENTO"), QDateTime(f.from, QTime(0, 0)))
            .lt(QStringLiteral("a.DATA_EVENTO"), QDateTime(last.addDays(1), QTime(0, 0)));
        // Events are matched by the company and id in the operator's own record, reached through
        // the app user, whereas the hours above are matched by columns of the row itself.
        if (f.azienda > 0 && f.aziendaDipendente)
            ev.eq(QStringLiteral("op.AZIENDA"), f.azienda);
        if (f.operatore > 0)
            ev.eq(QStringLiteral("op.ID"), f.operatore);
        const QString sql = QStringLiteral("SELECT a.ID FROM EVENTO a, UTENTE ut, OPERATORI op "
                                           "WHERE a.ACCOUNT = :ACCOUNT AND op.ACCOUNT = :ACCOUNT AND a.UTENTE = ut.ID "
                                           "AND a.UTENTE = op.ID_UTENTE_ACC_APP") +
                            ev.sql(b);
        QList<qint64> ids;
        for (const QVariantMap& r : readFirstRows(sql, b, -1))
            ids << r.value(QStringLiteral("ID")).toLongLong();
        // Runs inside the unit, so that the deleted rows and the released marks are kept or undone
        // together.
        out.released = events::clearClockImported(ids);
    });
    return out;
}

} // namespace orv::workforce
