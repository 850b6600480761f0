/*
 * Prints and exports the works carried out by contractors. workRows reads them under the user's
 * filter and adds the place names and derived columns; the print calls then sort those rows or
 * regroup them into totals and send them to one shared report, with a layout chosen per print. The
 * export turns the same kind of rows into CSV lines and writes a file in the temporary folder. The
 * print and export calls run inside told, which shows the "nothing found" text and database
 * errors, so the functions below it return a message instead of showing it.
 */
#include "ContractorPrints.h"
#include "reports/RowsPrint.h"

#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/ShownFigure.h"
#include "toolkit/grids/ListDef.h"
#include "data/FigureNamed.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "workforce/records/WorkRules.h"

#include <QLabel>
#include <QTime>
#include <algorithm>
#include <map>

namespace orv::contractors {

namespace {

// told recognises an empty result by comparing with this text, so an outcome meaning "no rows"
// must carry this constant and not a wording of its own.
const QString kNothingFound = QStringLiteral("Nessun record Rilevato");
const char* const kMonthShort[] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                   "lug", "ago", "set", "ott", "nov", "dic"};

QString col(const char* c) { return QString::fromLatin1(c); }
QString text(const QVariantMap& r, const char* c) { return r.value(col(c)).toString(); }
// The cost a total adds: one past what the program sums refuses the print,
// naming its row, never leaves it out.
Decimal costOf(const QVariantMap& r) {
    // The naming text is passed as a function, so it can be built from the row when it is needed.
    return db::figureFor(r.value(col("COSTO_TOTALE")), [&] {
        return QStringLiteral("«Costo totale» del lavoro del ") +
               r.value(col("DATA_LAVORAZIONE")).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" di ") +
               r.value(col("NOME_AZ_CHE")).toString().trimmed();
    });
}
int minutesOfTime(const QVariant& v) { return v.isNull() ? 0 : workforce::minutesOf(v.toTime()); }
// Text that cannot be read as hours counts as 0 minutes and does not stop the total.
int minutesOfText(const QVariant& v) { return workforce::parseHours(v.toString()).value_or(0); }
// The hours do not wrap at 24, which matters for sums: 75 minutes give "01:15" and 1500 give
// "25:00".
QString hhmm(int minutes) {
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
// The leading zero makes month numbers sort correctly as text in the group keys: "02" comes before
// "10", where "2" would come after it.
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Groups in the order of their keys; each keeps its first row and sums.
struct Group {
    // An empty map means the group has no row yet. The first row supplies what is the same for the
    // whole group, such as the month's name, so it must be set once and not overwritten.
    QVariantMap first;
    Decimal cost;
    int minutes = 0, minutesAll = 0, persons = 0, rows = 0;
};

} // namespace

// The match is on capital letters anywhere in the text, with "HA" tested first: "ESTESO HA" gives
// PerUnit, "SINTETICO ORA" gives Hourly, and a text with neither gives All.
WorkKind workKindOfMode(const QString& mode) {
    if (mode.contains(QLatin1String("HA")))
        return WorkKind::PerUnit;
    if (mode.contains(QLatin1String("ORA")))
        return WorkKind::Hourly;
    return WorkKind::All;
}

// Returns conditions that each start with " AND ", so the caller's statement must already have a
// WHERE. A value is bound when its condition is written, which keeps text and binds in step. An id
// of 0 or an invalid date means no filter, and both dates are included in the period.
QString filterConditions(const TerziFilter& f, WorkKind kind, const QString& alias, QVariantMap& binds) {
    const QString a = alias + QLatin1Char('.');
    QString sql;
    if (f.aziendaDove > 0) {
        sql += QStringLiteral(" AND ") + a + QStringLiteral("AZIENDA = :F_DOVE");
        binds.insert(QStringLiteral("F_DOVE"), f.aziendaDove);
    }
    if (f.aziendaChe > 0) {
        sql += QStringLiteral(" AND ") + a + QStringLiteral("AZIENDA_CHE_ESEGUE = :F_CHE");
        binds.insert(QStringLiteral("F_CHE"), f.aziendaChe);
    }
    if (f.tipoLavo > 0) {
        sql += QStringLiteral(" AND ") + a + QStringLiteral("TIPOLAVO = :F_TIPO");
        binds.insert(QStringLiteral("F_TIPO"), f.tipoLavo);
    }
    if (f.from.isValid()) {
        sql += QStringLiteral(" AND ") + a + QStringLiteral("DATA_LAVORAZIONE >= :F_DA");
        binds.insert(QStringLiteral("F_DA"), f.from);
    }
    if (f.to.isValid()) {
        sql += QStringLiteral(" AND ") + a + QStringLiteral("DATA_LAVORAZIONE <= :F_A");
        binds.insert(QStringLiteral("F_A"), f.to);
    }
    // Whether a work is paid by the hour is read from ORE_GIORNO_TOT: null means by unit.
    // addDerivedColumns uses the same test for TIPO_COSTO, so the two must change together.
    if (kind == WorkKind::PerUnit)
        sql += QStringLiteral(" AND ") + a + QStringLiteral("ORE_GIORNO_TOT IS NULL");
    else if (kind == WorkKind::Hourly)
        sql += QStringLiteral(" AND ") + a + QStringLiteral("ORE_GIORNO_TOT IS NOT NULL");
    return sql;
}

// Needs DATA_LAVORAZIONE, ORE_GIORNO_TOT and the clock times in the row. The grouping functions
// take MESE from here, so a row that did not pass through this function would give totals without
// a month name.
void addDerivedColumns(QVariantMap& r) {
    const QDate d = r.value(col("DATA_LAVORAZIONE")).toDate();
    r.insert(col("MESE"), d.isValid() ? getMeseNome(d.month()).toUpper() : QString());
    r.insert(col("Anno"), d.isValid() ? QString::number(d.year()) : QString());
    r.insert(col("TIPO_COSTO"), r.value(col("ORE_GIORNO_TOT")).isNull() ? QStringLiteral("HA") : QStringLiteral("ORE"));
    // What the layouts write: the day's time in minutes, the clock times as "hh:mm".
    r.insert(col("MINUTI_GG"), r.value(col("ORE_GIORNO_TOT")).isNull() ? QVariant() : QVariant(minutesOfTime(r.value(col("ORE_GIORNO_TOT")))));
    // The text goes under a new name, ORA_IN_T or ORA_OUT_T, so the original time stays available
    // to sortForDetail.
    for (const char* c : {"ORA_IN", "ORA_OUT"}) {
        const QVariant t = r.value(col(c));
        r.insert(col(c) + QStringLiteral("_T"), t.isNull() ? QString() : t.toTime().toString(QStringLiteral("hh:mm")));
    }
}

// Does the whole read for the prints and the export: the works with their company and work type
// names, then the places in a second read. With no works the second read is skipped.
QList<QVariantMap> workRows(const TerziFilter& f, WorkKind kind, bool onlyCharged) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    QString sql = QStringLiteral(
        "SELECT a.*, tl.NOME AS LAVORAZIONE, UPPER(az.NOME) AS NOME_AZ_DOVE, UPPER(az.NOME_BREVE) AS NOME_AZ_DOVE_BREVE, "
        "az.NOME AS NOME_AZ, UPPER(azche.NOME_BREVE) AS NOME_AZ_CHE, UPPER(azDaAdd.NOME_BREVE) AS NOME_AZ_DA_ADD "
        "FROM LAVORAZIONI a "
        "LEFT JOIN AZIENDA az ON a.AZIENDA = az.ID AND az.ACCOUNT = :ACCOUNT "
        "LEFT JOIN AZIENDA azche ON a.AZIENDA_CHE_ESEGUE = azche.ID AND azche.ACCOUNT = :ACCOUNT "
        "LEFT JOIN TIPOLAVO tl ON a.TIPOLAVO = tl.ID AND tl.ACCOUNT = :ACCOUNT ");
    // The inner join drops works without a company to charge, which onlyCharged asks for; the left
    // join keeps them with an empty NOME_AZ_DA_ADD.
    sql += onlyCharged ? QStringLiteral("JOIN AZIENDA azDaAdd ON a.AZIENDA_DA_ADDEBITARE = azDaAdd.ID AND azDaAdd.ACCOUNT = :ACCOUNT ")
                       : QStringLiteral("LEFT JOIN AZIENDA azDaAdd ON a.AZIENDA_DA_ADDEBITARE = azDaAdd.ID AND azDaAdd.ACCOUNT = :ACCOUNT ");
    sql += QStringLiteral("WHERE a.ACCOUNT = :ACCOUNT") + filterConditions(f, kind, QStringLiteral("a"), binds);
    // The export depends on this order to keep the works of one contractor together; the final id
    // makes the order the same on each run.
    sql += QStringLiteral(" ORDER BY a.AZIENDA_DA_ADDEBITARE, a.AZIENDA_CHE_ESEGUE, a.AZIENDA, a.DATA_LAVORAZIONE, a.ORA_IN, a.ID");
    QList<QVariantMap> rows = DBData::instance().readRows(DbRole::Main, sql, binds);
    if (rows.isEmpty())
        return rows;
    // The place of a row from one read of the places: the id list is text.
    QHash<QString, QPair<QString, QString>> places;
    for (const QVariantMap& p : DBData::instance().readRows(
             DbRole::Main, QStringLiteral("SELECT lu.ID, lu.NOME, lu.NOME_BREVE FROM LUOGO lu WHERE lu.ACCOUNT = :ACCOUNT"),
             {{QStringLiteral("ACCOUNT"), accountUtente()}}))
        places.insert(text(p, "ID"), {text(p, "NOME_BREVE"), text(p, "NOME")});
    for (QVariantMap& r : rows) {
        // The whole trimmed text is the key, so "12" finds place 12, while a text holding more
        // than one id finds nothing and leaves both place names empty.
        const auto place = places.value(text(r, "LUOGHI_IDS").trimmed());
        r.insert(col("NOME_LUOGO"), place.first);
        r.insert(col("NOME_LUOGO_FULL"), place.second);
        addDerivedColumns(r);
    }
    return rows;
}

// Sorting happens here and not in the statement because the place name is added after the read.
// Hourly works go by contractor, day and entry time; the others by contractor, day, place and work
// type. The sort is stable, so works with equal keys keep the order workRows gave them.
void sortForDetail(QList<QVariantMap>& rows, bool hourly) {
    std::stable_sort(rows.begin(), rows.end(), [hourly](const QVariantMap& x, const QVariantMap& y) {
        auto key = [hourly](const QVariantMap& r) {
            // The branches must produce the same tuple type, which is why the hourly case fills
            // the last position with a constant 0LL.
            return std::make_tuple(r.value(col("AZIENDA_CHE_ESEGUE")).toLongLong(),
                                   r.value(col("DATA_LAVORAZIONE")).toDate(),
                                   hourly ? r.value(col("ORA_IN")).toString() : text(r, "NOME_LUOGO"),
                                   hourly ? 0LL : r.value(col("TIPOLAVO")).toLongLong());
        };
        return key(x) < key(y);
    });
}

// Gives one row per worked-for company, contractor, year and month, in the order of those texts.
// Companies are grouped by short name, so two with the same name share a row. A non-empty
// tipoLavoText is added as TITOLO.
QList<QVariantMap> summaryRows(const QList<QVariantMap>& rows, const QString& tipoLavoText) {
    std::map<QStringList, Group> groups;
    for (const QVariantMap& r : rows) {
        const QDate d = r.value(col("DATA_LAVORAZIONE")).toDate();
        Group& g = groups[{text(r, "NOME_AZ_DOVE_BREVE"), text(r, "NOME_AZ_CHE"), QString::number(d.year()),
                           twoDigits(d.month())}];
        if (g.first.isEmpty())
            g.first = r;
        g.cost += costOf(r);
        g.minutes += minutesOfTime(r.value(col("ORE_GIORNO_TOT")));
        g.minutesAll += minutesOfText(r.value(col("ORE_GIORNO_ALL_TOT_S")));
        g.persons += r.value(col("OPERATORI")).toInt();
        ++g.rows;
    }
    QList<QVariantMap> out;
    for (const auto& [key, g] : groups) {
        // Minutes are summed first and split afterwards, so the remainders carry over: 90 and 45
        // make 135, shown as 2 hours and 15 minutes. The average counts works, not days: 3, 4 and
        // 2 persons give 9 / 3 = 3.00. A group exists because a row was added to it, so the
        // divisor is at least 1.
        QVariantMap m{{col("NOME_AZ_DOVE"), key.at(0)},
                      {col("NOME_AZ_CHE"), key.at(1)},
                      {col("titolo"), QStringLiteral("LAVORAZIONE C/TERZI SINTETICO")},
                      {col("Anno"), key.at(2)},
                      {col("MESE"), g.first.value(col("MESE"))},
                      {col("ORE"), g.minutes / 60},
                      {col("MINUTI"), g.minutes % 60},
                      {col("ORE_ALL"), g.minutesAll / 60},
                      {col("MINUTI_ALL"), g.minutesAll % 60},
                      {col("PREZZO_TOTALE_MESE"), g.cost.toString(2)},
                      {col("AVG_NPersone"), (Decimal(g.persons) / Decimal(g.rows)).toString(2)}};
        if (!tipoLavoText.isEmpty())
            m.insert(col("TITOLO"), tipoLavoText);
        out << m;
    }
    return out;
}

// Adds up the works of a contractor on one day. The number of persons and the ORE_GIORNO_ALL_TOT_S
// text belong to the key: works of 02:00 and 01:30 with 3 persons and the same text become one row
// of 03:30, while one with 2 persons gets its own row.
QList<QVariantMap> dayTotalRows(const QList<QVariantMap>& rows, const QString& tipoLavoText) {
    std::map<std::tuple<QString, qint64, int, QString, QDate>, Group> groups;
    for (const QVariantMap& r : rows) {
        // The company id follows the name in the key, so rows sort by name and two contractors
        // with the same short name stay apart.
        Group& g = groups[{text(r, "NOME_AZ_CHE"), r.value(col("AZIENDA_CHE_ESEGUE")).toLongLong(),
                           r.value(col("OPERATORI")).toInt(), text(r, "ORE_GIORNO_ALL_TOT_S"),
                           r.value(col("DATA_LAVORAZIONE")).toDate()}];
        if (g.first.isEmpty())
            g.first = r;
        g.cost += costOf(r);
        g.minutes += minutesOfTime(r.value(col("ORE_GIORNO_TOT")));
    }
    QList<QVariantMap> out;
    for (const auto& [key, g] : groups) {
        // PREZZO_ORA_MESE receives the summed cost of the group, not a price per hour. Company,
        // persons, date and the text come from the key; the rest comes from the first row.
        QVariantMap m{{col("ACCOUNT"), g.first.value(col("ACCOUNT"))},
                      {col("AZIENDA_CHE_ESEGUE"), std::get<1>(key)},
                      {col("NOME_AZ_CHE"), std::get<0>(key)},
                      {col("OPERATORI"), std::get<2>(key)},
                      {col("DATA_LAVORAZIONE"), std::get<4>(key)},
                      {col("PREZZO_ORA_MESE"), g.cost.toString(2)},
                      {col("ORE_GIORNO_TOT"), hhmm(g.minutes)},
                      {col("ORE_GIORNO_ALL_TOT_S"), std::get<3>(key)},
                      {col("MESE"), g.first.value(col("MESE"))},
                      {col("Anno"), g.first.value(col("Anno"))}};
        if (!tipoLavoText.isEmpty())
            m.insert(col("TITOLO"), tipoLavoText);
        out << m;
    }
    return out;
}

// Sums the cost per contractor, place, work type and month. Works whose place was not found have
// an empty place name and are summed together under it, so their cost stays in the print.
QList<QVariantMap> distributionRows(const QList<QVariantMap>& rows, const QString& titolo) {
    std::map<QStringList, Group> groups;
    for (const QVariantMap& r : rows) {
        const QDate d = r.value(col("DATA_LAVORAZIONE")).toDate();
        Group& g = groups[{text(r, "NOME_AZ_CHE"), text(r, "NOME_LUOGO"), text(r, "LAVORAZIONE"),
                           QString::number(d.year()), twoDigits(d.month())}];
        if (g.first.isEmpty())
            g.first = r;
        g.cost += costOf(r);
    }
    QList<QVariantMap> out;
    // NOME_AZ_DOVE carries the contractor's name here, because the key starts with NOME_AZ_CHE.
    for (const auto& [key, g] : groups)
        out << QVariantMap{{col("NOME_AZ_DOVE"), key.at(0)},
                           {col("NOME_LUOGHI"), key.at(1)},
                           {col("LAVORAZIONE"), key.at(2)},
                           {col("Anno"), key.at(3)},
                           {col("MESE"), g.first.value(col("MESE"))},
                           {col("PREZZO_TOTALE_MESE"), g.cost.toString(2)},
                           {col("titolo"), titolo}};
    return out;
}

// Divides the cost of each work type at a place by that place's surface. placeSurface is keyed by
// place id, and a place missing from it counts as having no surface.
QList<QVariantMap> incidenceRows(const QList<QVariantMap>& rows, const QHash<qint64, Decimal>& placeSurface,
                                 const QString& titolo) {
    std::map<std::tuple<QString, QString, qint64>, Group> groups;
    for (const QVariantMap& r : rows) {
        bool ok = false;
        const qint64 place = text(r, "LUOGHI_IDS").trimmed().toLongLong(&ok);
        // A work is left out, cost included, when its place text is not one single number or the
        // surface is not above zero. This also keeps the division below from meeting a zero, so
        // the totals here can be lower than those of the other prints.
        if (!ok || placeSurface.value(place) <= Decimal())
            continue;
        Group& g = groups[{text(r, "NOME_AZ"), text(r, "LAVORAZIONE"), place}];
        if (g.first.isEmpty())
            g.first = r;
        g.cost += costOf(r);
    }
    QList<QVariantMap> out;
    for (const auto& [key, g] : groups) {
        const Decimal s = placeSurface.value(std::get<2>(key));
        // The surface is printed as stored, but divided by 10000 for the cost per hectare: a cost
        // of 500 on 25000 gives 500 / 2.5 = 200.00.
        out << QVariantMap{{col("NOME_AZ"), std::get<0>(key)},
                           {col("NOME_LUOGHI"), text(g.first, "NOME_LUOGO_FULL")},
                           {col("LAVORAZIONE"), std::get<1>(key)},
                           {col("SUPERFICIE"), s.toString(2)},
                           {col("COSTO_MEDIO_HA"), (g.cost / (s / Decimal(10000))).toString(2)},
                           {col("titolo"), titolo}};
    }
    return out;
}

// Plots with a sale date do not count, so the result is the surface held now, whatever the period
// of the print. A place with no unsold plot has no entry.
QHash<qint64, Decimal> unsoldSurfaceOfPlaces() {
    QHash<qint64, Decimal> out;
    for (const QVariantMap& r : DBData::instance().readRows(
             DbRole::Main,
             QStringLiteral("SELECT p.LUOGO, SUM(p.SUPERFICIE_VITATA) AS S FROM APPEZZAMENTO p "
                            "WHERE p.ACCOUNT = :ACCOUNT AND p.DATA_VENDITA IS NULL GROUP BY p.LUOGO"),
             {{QStringLiteral("ACCOUNT"), accountUtente()}}))
        out.insert(r.value(col("LUOGO")).toLongLong(),
                   db::figureFor(r.value(col("S")), QStringLiteral("La superficie vitata del luogo")));
    return out;
}

// Each part brings its own leading space, so the result starts with one and can be appended
// directly. The text of a choice is used just when its id is set, which keeps a text without a
// choice out of the name.
QString exportSuffix(const TerziFilter& f) {
    QString s;
    if (f.aziendaDove > 0)
        s += QLatin1Char(' ') + f.aziendaDoveText;
    if (f.aziendaChe > 0)
        s += QLatin1Char(' ') + f.aziendaCheText;
    if (f.tipoLavo > 0)
        s += QLatin1Char(' ') + f.tipoLavoText;
    return s + QLatin1Char(' ') + dtos(f.from) + QLatin1Char(' ') + dtos(f.to);
}

QString exportName(const QDate& from, const QString& suffix) {
    // The validity test also protects the table lookup: an invalid date has month 0, which would
    // read before the first entry. A date in March 2024 gives "2024 mar".
    const QString month = from.isValid() ? QStringLiteral("%1 %2").arg(from.year()).arg(QLatin1String(kMonthShort[from.month() - 1]))
                                         : QString();
    return QStringLiteral("Prospetto_Lavorazioni_") + month + suffix + QStringLiteral(".csv");
}

// Builds the file in memory as a title, two blank lines, the headings and one line per work. The
// rows must come grouped by contractor, and the title takes the company to charge from the first
// of them. No rows give no lines, not even the headings.
QStringList exportLines(const QList<QVariantMap>& rows, const QString& suffix,
                        const std::function<void(int row, int rows)>& progress) {
    QStringList out;
    if (rows.isEmpty())
        return out;
    out << CsvLine({QStringLiteral("PROSPETTO LAVORAZIONI ") + suffix + QStringLiteral("    -    ") +
                    text(rows.first(), "NOME_AZ_DA_ADD")})
        << QString() << QString()
        << QStringLiteral("Data;Terzista;Azienda Dove;Luogo;Lavorazione; Note;UM;Q.TA;Prezzo;Importo");
    QVariant previous;
    bool firstRow = true;
    int n = 0;
    for (const QVariantMap& r : rows) {
        if (progress)
            progress(++n, int(rows.size()));
        const QVariant che = r.value(col("AZIENDA_CHE_ESEGUE"));
        // Two blank lines part one contractor from the next. The flag is needed because the first
        // row always differs from the empty previous value and would otherwise get a gap under the
        // headings.
        if (!firstRow && che != previous)
            out << QString() << QString();
        firstRow = false;
        previous = che;
        // A missing cost or total becomes an empty field, so it cannot be mistaken for a real 0 in
        // the file.
        const QVariant q = r.value(col("QUANTITA")), c = r.value(col("COSTO")), t = r.value(col("COSTO_TOTALE"));
        out << CsvLine({dtos(r.value(col("DATA_LAVORAZIONE")).toDate()), text(r, "NOME_AZ_CHE"), text(r, "NOME_AZ_DOVE"),
                        text(r, "NOME_LUOGO"), text(r, "LAVORAZIONE"), text(r, "NOTE"), text(r, "UM"),
                        quantityShown(q), c.isNull() ? QString() : ftos(c),
                        t.isNull() ? QString() : ftos(t)});
    }
    return out;
}

// All prints of works end here and differ just in rows and layout; the query and report names are
// fixed. With no rows nothing is printed and the message is returned for told to show.
TerziOutcome printOnOreTerzi(const QList<QVariantMap>& rows, const QString& layout, QWidget* parent) {
    if (rows.isEmpty())
        return {QString(), kNothingFound};
    // A work's quantity on paper in Italian form ("4", "1,50").
    QList<QVariantMap> paper = rows;
    // Works on a copy because the caller's rows are constant. A missing quantity stays null, and
    // rows without the field, such as the totals, pass unchanged.
    for (QVariantMap& r : paper)
        if (const auto q = r.find(col("QUANTITA")); q != r.end() && !q->isNull())
            *q = quantityShown(*q);
    TerziOutcome out;
    out.printed = reports::printRowsOn(paper, QStringLiteral("SQLOreTerzi"), QStringLiteral("ppOreTerzi"), layout, parent);
    return out;
}

namespace {

// A statement error is told to the user; the outcome then holds nothing.
template <typename F>
TerziOutcome told(F f) {
    // The read, the grouping and the print must all happen inside f for their database errors to
    // be caught here. Errors of other types are not caught.
    try {
        TerziOutcome out = f();
        // Other messages are not shown here: the export shows its own write error before
        // returning, and showing it again would repeat it.
        if (out.message == kNothingFound)
            Prompter::instance().message(kNothingFound, Prompter::Kind::Information);
        return out;
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return {QString(), e.text()};
    }
}

// Uses the same reading of mode as the statement's filter, so the title agrees with the works that
// were summed.
QString byKind(const QString& head, const QString& mode) {
    switch (workKindOfMode(mode)) {
    case WorkKind::PerUnit: return head + QStringLiteral(" HA");
    case WorkKind::Hourly: return head + QStringLiteral(" ORA");
    default: return head + QStringLiteral(" TOTALE");
    }
}

} // namespace

// The mode decides two things on its own: its kind selects and sorts the works, and its exact text
// picks the layout. A mode that matches none of the three texts keeps the general layout but is
// still filtered by kind.
TerziOutcome StampaOre(const TerziFilter& f, const QString& mode, QWidget* parent) {
    return told([&] {
        const bool hourly = workKindOfMode(mode) == WorkKind::Hourly;
        QList<QVariantMap> rows = workRows(f, workKindOfMode(mode));
        sortForDetail(rows, hourly);
        QString layout = QStringLiteral("EstesoTerziTOT.rtm");
        if (mode == QLatin1String("SINTETICO ORA"))
            layout = QStringLiteral("OreSinteticoTerzi.rtm");
        else if (mode == QLatin1String("ESTESO ORA"))
            layout = QStringLiteral("OreEstesoTerzi.rtm");
        else if (mode == QLatin1String("ESTESO HA"))
            layout = QStringLiteral("EstesoTerziHA.rtm");
        return printOnOreTerzi(rows, layout, parent);
    });
}

// The mode is ignored: this summary is about hours, so works by unit are left out whatever was
// chosen. The work type's text is passed on just when that filter is set.
TerziOutcome StampaOreAziende(const TerziFilter& f, const QString&, QWidget* parent) {
    return told([&] {
        return printOnOreTerzi(summaryRows(workRows(f, WorkKind::Hourly), f.tipoLavo > 0 ? f.tipoLavoText : QString()),
                               QStringLiteral("OreSinteticoAzCheTerzi.rtm"), parent);
    });
}

// Also limited to hourly works, since the rows add up the day's time, which works by unit do not
// have.
TerziOutcome OreTotaliORA(const TerziFilter& f, QWidget* parent) {
    return told([&] {
        return printOnOreTerzi(dayTotalRows(workRows(f, WorkKind::Hourly), f.tipoLavo > 0 ? f.tipoLavoText : QString()),
                               QStringLiteral("TotOreGiornoSintTerzi.rtm"), parent);
    });
}

// Here the mode matters twice, for the works read and for the ending of the title: HA, ORA or
// TOTALE.
TerziOutcome StampaDistibuzionesuPodere(const TerziFilter& f, const QString& mode, QWidget* parent) {
    return told([&] {
        return printOnOreTerzi(distributionRows(workRows(f, workKindOfMode(mode)),
                                                byKind(QStringLiteral("DISTRIBUZIONE COSTI TERZISTI PER LOCALITA"), mode)),
                               QStringLiteral("OrePodereTerzi.rtm"), parent);
    });
}

// The surfaces are read on each print, so a plot sold in the meantime no longer counts.
TerziOutcome StampaIncidenza(const TerziFilter& f, const QString& mode, QWidget* parent) {
    return told([&] {
        return printOnOreTerzi(incidenceRows(workRows(f, workKindOfMode(mode)), unsoldSurfaceOfPlaces(),
                                             byKind(QStringLiteral("INCIDENZA COSTI TERZISTI PER LAVORAZIONE"), mode)),
                               QStringLiteral("IncidenzaLavoHATerzi.rtm"), parent);
    });
}

// Takes hourly works and works by unit together; the mode is ignored. The outcome carries the path
// once the file is written, or a message when there is nothing to export or the writing failed.
// The label may be null.
TerziOutcome EsportaLavoTER(const TerziFilter& f, const QString&, QLabel* lbInfoExc) {
    return told([&] {
        const QList<QVariantMap> rows = workRows(f, WorkKind::All, true);
        if (rows.isEmpty())
            return TerziOutcome{QString(), kNothingFound};
        const QString suffix = exportSuffix(f);
        TerziOutcome out;
        // The name carries company names: it is made a plain file name and
        // kept inside Tmp whatever they hold.
        const QString path = safeJoin(tmpFolder(), safeFileName(exportName(f.from, suffix), QStringLiteral("Prospetto_Lavorazioni.csv")));
        QString error;
        const auto progress = [lbInfoExc](int row, int count) {
            // Every hundredth row and the last: a label repaint per row
            // would cost more than the line itself.
            if (lbInfoExc && (row % 100 == 1 || row == count)) {
                // With 250 rows this runs at 1, 101, 201 and 250. repaint draws at once, which is
                // needed because the loop does not return to the event loop while it works.
                lbInfoExc->setText(QString::number(row) + QStringLiteral(" di ") + QString::number(count));
                lbInfoExc->repaint();
            }
        };
        const QStringList lines = exportLines(rows, suffix, progress);
        if (lbInfoExc)
            lbInfoExc->setText(QStringLiteral("...."));
        // An empty path stops before any write is tried; the error text is then still empty, and
        // the message falls back to the invalid path wording.
        if (path.isEmpty() || !WriteFileWhole(path, lines, nullptr, &error)) {
            out.message = QStringLiteral("Il file non è stato scritto: ") +
                          (error.isEmpty() ? QStringLiteral("percorso non valido") : error);
            Prompter::instance().message(out.message, Prompter::Kind::Error);
            return out;
        }
        // Set before the question, so the caller gets the path even when the user chooses not to
        // open the file.
        out.path = path;
        if (askYesNo(QStringLiteral("Il file creato si trova \r\n") + tmpFolder() +
                                          QStringLiteral("\r\nVuoi Aprirlo?")))
            openDocument(path);
        return out;
    });
}

} // namespace orv::contractors
