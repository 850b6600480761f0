/*
 * Turns a filter on clock-in and clock-out events into SQL, loads the matching rows and adds what
 * the list needs to show, sort and change them. A load builds its statement through
 * clockEventStatement, then adds work names and the companies of the places from separate reads
 * held in memory. Rows come in two forms: maps with the event's whole record, or lists of values
 * whose positions follow one column table. The colour, icon and sort templates serve both forms
 * because they ask for values by column name, so both select lists must use the same names.
 * Cancelling and re-enabling start from a loaded row, ask the user first and report a database
 * error as a message.
 */
#include "ClockEventsLogic.h"

#include "base/Clock.h"

#include <QHash>
#include <QStringList>
#include <iterator>
#include <string_view>
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "events/Events.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/hours/HoursRows.h"

namespace orv::workforce {

namespace {

// The aliases must match the names in kScreenColumns, since the display helpers look up either
// kind of row by them. a.* also brings APPEZZAMENTI_IDS and ATTREZZATURE_IDS, which addNames
// needs. ORA is the first five characters of the time as text, so 08:07:40 gives 08:07.
const char* const kEventsColumns =
    "SELECT te.NOME AS NOME_EVENTO, CAST(CASE WHEN a.DATA_LAVORAZIONE IS NULL THEN 'F' ELSE 'T' END AS VARCHAR(1)) "
    "AS IMPORTATO, op.COGNOME || '  ' || op.NOME AS NOME_UTENTE, op.COGNOME, op.NOME, lu.NOME_BREVE AS NOME_LUOGO, "
    "az.NOME_BREVE AS NOME_AZ, az.COLORE AS COLORE_AZ, a.*, CAST(a.DATA_EVENTO AS DATE) AS DATA, "
    "SUBSTRING(CAST(CAST(a.DATA_EVENTO AS TIME) AS VARCHAR(13)) FROM 1 FOR 5) AS ORA, "
    "CAST(CASE WHEN a.LAT IS NULL THEN 'MAN' ELSE 'AUT' END AS VARCHAR(3)) AS FONTE, "
    "CAST(CASE WHEN a.TIPO_EVENTO = 900 THEN 'ENTRA' ELSE 'FINE' END AS VARCHAR(5)) AS IN_OUT ";

// The joins that choose the rows (by the event's type and user, and the
// operator of that user), then those that only name them.
const char* const kEventsRows =
    "FROM EVENTO a JOIN TIPO_EVENTO te ON te.ID = a.TIPO_EVENTO AND te.ACCOUNT = :ACCOUNT "
    "JOIN UTENTE ut ON a.UTENTE = ut.ID "
    "JOIN OPERATORI op ON op.ID_UTENTE_ACC_APP = a.UTENTE AND op.ACCOUNT = :ACCOUNT ";
// Left joins, so an event without a place, or whose operator has no company in this account, stays
// in the list with empty names. They are apart from kEventsRows so that the keys query can do
// without them.
const char* const kEventsNames =
    "LEFT JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = :ACCOUNT "
    "LEFT JOIN AZIENDA az ON az.ID = op.AZIENDA AND az.ACCOUNT = :ACCOUNT ";
// Further conditions are appended straight after this text, so it has to stay a complete WHERE
// clause with no ORDER BY.
const char* const kEventsWhere =
    "WHERE a.ACCOUNT = :ACCOUNT AND ut.TIPO_UTENTE = 'OPERATORE' AND a.TIPO_EVENTO IN (900, 901)";

// The first rows by day, newest first: the keys of the order and the ids
// sorted alone (the rows' every column would be carried through the sort,
// the plot list at its whole length), then the first rows joined whole and
// put in that order again.
const char* const kFirstKeys =
    "SELECT FIRST %1 a.ID AS K_ID, op.ID AS K_OP, CAST(a.DATA_EVENTO AS DATE) AS K_DAY, ut.AZIENDA AS K_AZ, "
    "a.UTENTE AS K_UT, CAST(a.DATA_EVENTO AS TIME) AS K_TIME, a.LUOGO AS K_LU, a.TIPO_LAVORAZIONE AS K_LAV ";
// The operator is joined by the key K_OP and not again by user. If two operators share one app
// user, the keys hold two rows for an event, and joining by user here would turn them into four.
const char* const kFirstRows =
    "FROM (%1) k JOIN EVENTO a ON a.ID = k.K_ID JOIN TIPO_EVENTO te ON te.ID = a.TIPO_EVENTO AND te.ACCOUNT = :ACCOUNT "
    "JOIN UTENTE ut ON a.UTENTE = ut.ID JOIN OPERATORI op ON op.ID = k.K_OP ";

// The columns of the list's screen, by the names the whole row gives them;
// the work's name and the company "where" follow them, made in memory.
struct ScreenColumn {
    // The alias in the SQL and also the key that ClockEventRow::value looks up, so it must be
    // unique within the table.
    const char* name;
    // SQL over the aliases a, op, lu and az, which the joins of the statement must provide.
    const char* expr;
};
// The order here is the order of the values in a ClockEventRow. loadClockEventScreen reads LUOGO
// and TIPO_LAVORAZIONE by position, so a column put in before them stops the build at its
// static_assert until the positions there are changed; one added at the end does not.
constexpr ScreenColumn kScreenColumns[] = {
    {"ID", "a.ID"},
    {"TIPO_EVENTO", "a.TIPO_EVENTO"},
    {"DATA", "CAST(a.DATA_EVENTO AS DATE)"},
    {"ORA", "SUBSTRING(CAST(CAST(a.DATA_EVENTO AS TIME) AS VARCHAR(13)) FROM 1 FOR 5)"},
    {"IN_OUT", "CAST(CASE WHEN a.TIPO_EVENTO = 900 THEN 'ENTRA' ELSE 'FINE' END AS VARCHAR(5))"},
    {"FONTE", "CAST(CASE WHEN a.LAT IS NULL THEN 'MAN' ELSE 'AUT' END AS VARCHAR(3))"},
    {"IMPORTATO", "CAST(CASE WHEN a.DATA_LAVORAZIONE IS NULL THEN 'F' ELSE 'T' END AS VARCHAR(1))"},
    {"NOME_UTENTE", "op.COGNOME || '  ' || op.NOME"},
    {"NOME_LUOGO", "lu.NOME_BREVE"},
    {"NOME_AZ", "az.NOME_BREVE"},
    {"COLORE_AZ", "az.COLORE"},
    {"NOTE", "a.NOTE"},
    {"MOLTIPLICATORE", "a.MOLTIPLICATORE"},
    {"DATA_ELIMINAZIONE", "a.DATA_ELIMINAZIONE"},
    {"DATA_LAVORAZIONE", "a.DATA_LAVORAZIONE"},
    {"LUOGO", "a.LUOGO"},
    {"TIPO_LAVORAZIONE", "a.TIPO_LAVORAZIONE"},
};
// These take the positions right after the columns read, in the order in which
// loadClockEventScreen appends their values. Changing one order without the other would put values
// under the wrong names.
const char* const kScreenMade[] = {"NOME_LAVORO", "ID_AZ_DOVE", "NOME_AZ_DOVE"};
constexpr int kScreenRead = int(std::size(kScreenColumns));

// Writes each column as "expression AS name". The trailing space matters, because the FROM text is
// joined on directly.
QString screenColumns() {
    QStringList out;
    for (const ScreenColumn& c : kScreenColumns)
        out << QLatin1String(c.expr) + QStringLiteral(" AS ") + QLatin1String(c.name);
    return QStringLiteral("SELECT ") + out.join(QStringLiteral(", ")) + QLatin1Char(' ');
}

} // namespace

// Builds the text from the fragments above and fills binds with the values it names. A negative
// firstRows means no limit. The by-user form returns before firstRows is looked at, so its text
// carries no limit either way.
QString clockEventStatement(const ClockEventFilter& f, QVariantMap& binds, int firstRows, EventColumns shown) {
    const QString columns = shown == EventColumns::Screen ? screenColumns() : QString::fromLatin1(kEventsColumns);
    // One bind serves each :ACCOUNT in the joins, the WHERE clause and the subquery on farms.
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    Where w;
    // Any validity other than Valid or Cancelled adds no condition, so live and cancelled events
    // come together.
    if (f.validity == EventValidity::Valid)
        w.isNull(QStringLiteral("a.DATA_ELIMINAZIONE"));
    else if (f.validity == EventValidity::Cancelled)
        w.notNull(QStringLiteral("a.DATA_ELIMINAZIONE"));
    // An id of 0 or less means no choice was made, here and for the place and company below.
    if (f.operatore > 0)
        w.eq(QStringLiteral("op.ID"), f.operatore);
    if (f.luogo > 0)
        w.eq(QStringLiteral("a.LUOGO"), f.luogo);
    // The range is half open: from midnight of the first day up to, but not including, midnight
    // after the last. With 1 to 3 March, an event on 3 March at 23:59:30 is in and one on 4 March
    // at 00:00 is out.
    w.ge(QStringLiteral("a.DATA_EVENTO"), QDateTime(f.from, QTime(0, 0)))
        .lt(QStringLiteral("a.DATA_EVENTO"), QDateTime(f.to.addDays(1), QTime(0, 0)));
    QString where = QLatin1String(kEventsWhere) + w.sql(binds);
    // A place matches if the company has any farm there, while the row shows the company of the
    // place's first farm. A place shared by two companies is thus found under both but shows the
    // same company each time.
    if (f.aziendaDove > 0) {
        binds.insert(QStringLiteral("AZ_DOVE"), f.aziendaDove);
        where += QStringLiteral(" AND a.LUOGO IN (SELECT DISTINCT pz.LUOGO FROM PODERE pz WHERE pz.ACCOUNT = :ACCOUNT "
                                "AND pz.AZIENDA = :AZ_DOVE)");
    }
    if (f.byUser)
        return columns + QLatin1String(kEventsRows) + QLatin1String(kEventsNames) + where +
               QStringLiteral(" ORDER BY ut.AZIENDA, a.UTENTE, CAST(a.DATA_EVENTO AS DATE) DESC, "
                              "CAST(a.DATA_EVENTO AS TIME) DESC, a.LUOGO, a.TIPO_LAVORAZIONE, a.ID");
    // The id comes last to settle the order of events equal in the other keys, so that a limited
    // read does not cut between them at random.
    const QString byDay = QStringLiteral(" ORDER BY CAST(a.DATA_EVENTO AS DATE) DESC, ut.AZIENDA, a.UTENTE, "
                                         "CAST(a.DATA_EVENTO AS TIME) DESC, a.LUOGO, a.TIPO_LAVORAZIONE, a.ID");
    if (firstRows < 0)
        return columns + QLatin1String(kEventsRows) + QLatin1String(kEventsNames) + where + byDay;
    // The limit must act on sorted keys, so the ORDER BY belongs inside this query. The name joins
    // can be left out because the conditions and the order use just a, ut and op.
    const QString keys = QString::fromLatin1(kFirstKeys).arg(firstRows) + QLatin1String(kEventsRows) + where + byDay;
    // A join does not promise to keep the order of its subquery, so the rows are sorted again.
    // These keys must follow byDay term by term, with the same directions.
    return columns + QString::fromLatin1(kFirstRows).arg(keys) + QLatin1String(kEventsNames) +
           QStringLiteral(" ORDER BY k.K_DAY DESC, k.K_AZ, k.K_UT, k.K_TIME DESC, k.K_LU, k.K_LAV, k.K_ID");
}

namespace {

// Reads a comma-separated list such as "7,12" into numbers. Text that isValidIdList rejects gives
// an empty list, so no part of it reaches a query. Repeated ids are kept.
QList<qint64> listIds(const QVariant& v) {
    QList<qint64> out;
    if (!events::isValidIdList(v.toString()))
        return out;
    for (const QString& s : v.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << s.toLongLong();
    return out;
}

// The plot names ("TUTTI APZ" without a list) and the equipment ("NO
// ATTREZZATURA" without a list) of the rows read, one per line, in two
// grouped reads for the whole screen.
void addNames(QList<QVariantMap>& rows) {
    // Ids are gathered from the whole set of rows first, so the number of reads stays at two at
    // most however many rows there are.
    QList<qint64> plots, machines;
    for (const QVariantMap& r : rows) {
        plots += listIds(r.value(QStringLiteral("APPEZZAMENTI_IDS")));
        machines += listIds(r.value(QStringLiteral("ATTREZZATURE_IDS")));
    }
    // Without ids the query is skipped. An id returned more than once simply overwrites its own
    // entry in the hash.
    auto names = [](const char* sql, const QList<qint64>& ids, const char* text) {
        QHash<qint64, QString> out;
        if (ids.isEmpty())
            return out;
        for (const QVariantMap& r : readByIdList(QLatin1String(sql), ids))
            out.insert(r.value(QStringLiteral("ID")).toLongLong(), r.value(QLatin1String(text)).toString());
        return out;
    };
    const QHash<qint64, QString> plotName =
        names("SELECT p.ID, p.NOME FROM GetIntegerList(:IDS) g JOIN APPEZZAMENTO p ON p.ID = g.ID AND p.ACCOUNT = :ACCOUNT",
              plots, "NOME");
    const QHash<qint64, QString> machineName =
        names("SELECT r.ID, r.DESCRIZIONE FROM GetIntegerList(:IDS) g JOIN ATTREZZATURE r ON r.ID = g.ID "
              "AND r.ACCOUNT = :ACCOUNT",
              machines, "DESCRIZIONE");
    // Ids without a name are dropped and equal names appear once, sorted by name and not in list
    // order. Ids 3, 1, 3 named Vigna and Campo give Campo, then Vigna.
    auto joined = [](const QList<qint64>& ids, const QHash<qint64, QString>& names) {
        QStringList out;
        for (qint64 id : ids)
            if (names.contains(id) && !out.contains(names.value(id)))
                out << names.value(id);
        out.sort();
        return out.join(QLatin1Char('\n'));
    };
    for (QVariantMap& r : rows) {
        const QString apz = r.value(QStringLiteral("APPEZZAMENTI_IDS")).toString().trimmed();
        const QString atr = r.value(QStringLiteral("ATTREZZATURE_IDS")).toString().trimmed();
        // The fixed text stands for an empty list only. A list that is filled but finds no names
        // gives empty text, so it cannot be mistaken for "all plots".
        r.insert(QStringLiteral("NOME_APZ"), apz.isEmpty() ? QStringLiteral("TUTTI APZ")
                                                           : joined(listIds(apz), plotName));
        r.insert(QStringLiteral("NOME_ATR"), atr.isEmpty() ? QStringLiteral("NO ATTREZZATURA")
                                                           : joined(listIds(atr), machineName));
    }
}

} // namespace

// Fills both lookups from one pass over the farms in order of their id. The ORDER BY is what makes
// "first farm" mean the lowest id, since the loop keeps the first value it meets for a place.
PlaceCompanies PlaceCompanies::read() {
    PlaceCompanies c;
    // The farms with their company's name where the account has it, in one read.
    for (const QVariantList& r : readFirstValues(
             QStringLiteral("SELECT p.LUOGO, p.AZIENDA, az.ID, az.NOME_BREVE FROM PODERE p LEFT JOIN AZIENDA az "
                            "ON az.ID = p.AZIENDA AND az.ACCOUNT = :ACCOUNT WHERE p.ACCOUNT = :ACCOUNT "
                            "AND p.LUOGO IS NOT NULL ORDER BY p.ID"),
             {{QStringLiteral("ACCOUNT"), accountUtente()}}, -1)) {
        const qint64 place = r[0].toLongLong();
        // The company is kept as read, even when null: a first farm without a company still
        // settles the place, and later farms do not replace it.
        if (!c.m_first.contains(place))
            c.m_first.insert(place, r[1]);
        // The name comes from the first farm whose company exists in this account. That can be a
        // later farm than the one that gave the company id.
        if (!r[2].isNull() && !c.m_firstName.contains(place))
            c.m_firstName.insert(place, r[3].toString());
    }
    return c;
}

// A null place, or one without farms, gives a null value and not 0, so it cannot pass for a
// company id.
QVariant PlaceCompanies::companyOf(const QVariant& place) const {
    return place.isNull() ? QVariant() : m_first.value(place.toLongLong());
}

// cend() stands for "no name" both when the place is null and when it is not found, so one test
// covers the two cases.
QVariant PlaceCompanies::nameOf(const QVariant& place) const {
    const auto name = place.isNull() ? m_firstName.cend() : m_firstName.constFind(place.toLongLong());
    return name == m_firstName.cend() ? QVariant() : QVariant(*name);
}

void PlaceCompanies::fill(QVariantMap& row) const {
    const QVariant place = row.value(QStringLiteral("LUOGO"));
    row.insert(QStringLiteral("ID_AZ_DOVE"), companyOf(place));
    row.insert(QStringLiteral("NOME_AZ_DOVE"), nameOf(place));
}

namespace {

// The list's rows, read as `read` keeps them: newest day first, the first
// screen comes from the period's last days; by user (no day first in the
// order), from the whole period.
template <class Row>
QList<Row> readEvents(const ClockEventFilter& f, int maxRows, EventColumns columns, const RowsReader<Row>& read) {
    // Changes the start day alone; the end day and the other filters stay as asked. It can be
    // called again with another start, as the statement and its binds are built afresh from the
    // filter.
    const auto statementFrom = [&f, maxRows, columns](const QDate& from, QVariantMap& binds) {
        ClockEventFilter cut = f;
        cut.from = from;
        return clockEventStatement(cut, binds, maxRows, columns);
    };
    return readNewestDaysFirst<Row>(statementFrom, f.from, f.byUser ? QDate() : f.to, maxRows, read);
}

// The work types' names, from one read of the table.
QHash<qint64, QString> workNames() {
    QHash<qint64, QString> works;
    for (const QVariantMap& r : readFirstRows(QStringLiteral("SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT"),
                                              {{QStringLiteral("ACCOUNT"), accountUtente()}}, -1))
        works.insert(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("NOME")).toString());
    return works;
}

// A null work type or an unknown id gives a null value, so a missing name can be told from an
// empty one.
QVariant workName(const QHash<qint64, QString>& works, const QVariant& work) {
    const auto name = work.isNull() ? works.cend() : works.constFind(work.toLongLong());
    return name == works.cend() ? QVariant() : QVariant(*name);
}

} // namespace

// Needs the whole columns, because addNames works from the two id lists that the screen columns
// leave out. The names are added to the rows in place, so their order stays as read.
QList<QVariantMap> loadClockEvents(const ClockEventFilter& f, int maxRows) {
    QList<QVariantMap> rows = readEvents<QVariantMap>(f, maxRows, EventColumns::Whole, &readFirstRows);
    addNames(rows);
    // The work type's name and the company of the place's first farm, from
    // one read of each table.
    const QHash<qint64, QString> works = workNames();
    const PlaceCompanies companies = PlaceCompanies::read();
    for (QVariantMap& r : rows) {
        r.insert(QStringLiteral("NOME_LAVORO"), workName(works, r.value(QStringLiteral("TIPO_LAVORAZIONE"))));
        companies.fill(r);
    }
    return rows;
}

// Built once, with the columns read first and those made in memory after them. The index of a name
// here is the index of its value in m_values, and value and toMap both rely on that.
const QStringList& ClockEventRow::names() {
    static const QStringList out = [] {
        QStringList n;
        for (const ScreenColumn& c : kScreenColumns)
            n << QLatin1String(c.name);
        for (const char* m : kScreenMade)
            n << QLatin1String(m);
        return n;
    }();
    return out;
}

// An unknown name gives a null value. So does any name on a row without values, because
// QList::value returns a default when the index is out of range.
QVariant ClockEventRow::value(const QString& name) const {
    static const QHash<QString, int> at = [] {
        QHash<QString, int> h;
        for (int i = 0; i < names().size(); ++i)
            h.insert(names()[i], i);
        return h;
    }();
    const auto i = at.constFind(name);
    return i == at.cend() ? QVariant() : m_values.value(*i);
}

QVariantMap ClockEventRow::toMap() const {
    QVariantMap out;
    for (int i = 0; i < m_values.size(); ++i)
        out.insert(names()[i], m_values[i]);
    return out;
}

// The light form of loadClockEvents: it reads just the screen columns as plain lists and leaves
// out the plot and equipment names, which clockEventDetail fetches for a single row.
QList<ClockEventRow> loadClockEventScreen(const ClockEventFilter& f, int maxRows) {
    QList<QVariantList> read = readEvents<QVariantList>(f, maxRows, EventColumns::Screen, &readFirstValues);
    const QHash<qint64, QString> works = workNames();
    const PlaceCompanies companies = PlaceCompanies::read();
    // Positions in kScreenColumns, counted from 0. The static_assert checks them at compile time,
    // so a reordered table cannot silently swap work types and places.
    constexpr int kWork = 16, kPlace = 15;
    static_assert(std::string_view(kScreenColumns[kWork].name) == "TIPO_LAVORAZIONE" &&
                  std::string_view(kScreenColumns[kPlace].name) == "LUOGO");
    QList<ClockEventRow> rows;
    rows.reserve(read.size());
    for (QVariantList& v : read) {
        ClockEventRow r;
        r.m_values = std::move(v);
        // Makes room for the three values appended below, so that the list need not grow again for
        // each row.
        r.m_values.reserve(kScreenRead + int(std::size(kScreenMade)));
        const QVariant place = r.m_values.value(kPlace);
        // The order must be that of kScreenMade: work name, company id, company name.
        r.m_values << workName(works, r.m_values.value(kWork)) << companies.companyOf(place) << companies.nameOf(place);
        rows << std::move(r);
    }
    return rows;
}

// Completes a screen row with its plot and equipment names, reading the two id lists by the
// event's id. If the event is no longer found, the row's own values come back without those two
// names.
QVariantMap clockEventDetail(const ClockEventRow& row) {
    if (row.isEmpty())
        return {};
    QList<QVariantMap> lists = readFirstRows(
        QStringLiteral("SELECT APPEZZAMENTI_IDS, ATTREZZATURE_IDS FROM EVENTO WHERE ID = :ID AND ACCOUNT = :ACCOUNT"),
        {{QStringLiteral("ID"), row.value(QStringLiteral("ID"))}, {QStringLiteral("ACCOUNT"), accountUtente()}}, 1);
    QVariantMap out = row.toMap();
    if (lists.isEmpty())
        return out;
    addNames(lists);
    // Just the finished names are copied; the raw id lists stay out of the result.
    for (const char* name : {"NOME_APZ", "NOME_ATR"})
        out.insert(QLatin1String(name), lists.first().value(QLatin1String(name)));
    return out;
}

namespace {

// Works on both row forms, since each offers value(name). The test for a cancelled event comes
// first and overrides the rest, so such a row is red in any column. A column without a rule gives
// empty text, meaning no colour of its own.
template <class Row>
QString cellColour(const Row& row, const QString& column) {
    if (!row.value(QStringLiteral("DATA_ELIMINAZIONE")).isNull())
        return QStringLiteral("red");
    if (column == QLatin1String("Evento")) {
        const int t = row.value(QStringLiteral("TIPO_EVENTO")).toInt();
        return t == events::code::kClockIn ? QStringLiteral("lime")
             : t == events::code::kClockOut ? QStringLiteral("red") : QStringLiteral("#ff8c00");
    }
    if (column == QLatin1String("Fonte"))
        return row.value(QStringLiteral("FONTE")).toString() == QLatin1String("AUT") ? QStringLiteral("lime")
                                                                                     : QStringLiteral("red");
    if (column == QLatin1String("Azienda")) {
        const QString c = row.value(QStringLiteral("COLORE_AZ")).toString();
        // An empty colour and the stored text clWindowText become white; other text is handed on
        // as it stands.
        return c.isEmpty() || c == QLatin1String("clWindowText") ? QStringLiteral("white") : c;
    }
    if (column == QLatin1String("Lavorazione")) {
        // The name is compared exactly, capitals included. A work type that was renamed, or has no
        // name, falls to lime.
        const QString w = row.value(QStringLiteral("NOME_LAVORO")).toString();
        if (w == QLatin1String("CASSA INTEGRAZIONE"))
            return QStringLiteral("aqua");
        if (w == QLatin1String("MALATTIA"))
            return QStringLiteral("red");
        if (w == QLatin1String("FERIE"))
            return QStringLiteral("yellow");
        return QStringLiteral("lime");
    }
    // A missing figure reads as 0 and is lime like 1; from 2 upwards the cell is red.
    if (column == QLatin1String("N.Per"))
        return row.value(QStringLiteral("MOLTIPLICATORE")).toInt() < 2 ? QStringLiteral("lime") : QStringLiteral("red");
    return {};
}

template <class Row>
int iconOf(const Row& row) {
    // This company takes its icon before the import state is looked at, so its imported and open
    // events look alike. A null company reads as 0 and goes on to the import test.
    if (row.value(QStringLiteral("ID_AZ_DOVE")).toLongLong() == 999)
        return 12;
    return row.value(QStringLiteral("IMPORTATO")).toString() == QLatin1String("T") ? 1 : 0;
}

// Gives the value to sort by, not the text shown: a real date for DATA, so that days sort by time
// and not by their written form. ORA can sort as text because its hours have two digits, so 07:05
// comes before 10:00.
template <class Row>
QVariant sortKey(const Row& row, int column) {
    // The index is the column's position on the screen. The null entries are the columns with a
    // case of their own below; a column moved here must move there too.
    static const char* const text[] = {nullptr, "IMPORTATO", "NOTE", "NOME_AZ", "NOME_UTENTE", nullptr,
                                       "ORA", "IN_OUT", "NOME_LUOGO", "NOME_LAVORO", "FONTE", nullptr};
    switch (column) {
    case 0: return iconOf(row);
    case 5: return row.value(QStringLiteral("DATA")).toDate();
    case 11: // the stored figure, ordered by its value whether read or not
        return db::figure(row.value(QStringLiteral("MOLTIPLICATORE"))).stored();
    default:
        // The bounds keep the null entries at both ends, and any index outside the table, from
        // being used as a name.
        if (column > 0 && column < 11)
            return row.value(QLatin1String(text[column])).toString().trimmed();
        return {};
    }
}

} // namespace

// These pairs only forward to the templates, so a rule changed there holds for both row forms.
QString eventCellColour(const QVariantMap& row, const QString& column) { return cellColour(row, column); }
QString eventCellColour(const ClockEventRow& row, const QString& column) { return cellColour(row, column); }
int importIcon(const QVariantMap& row) { return iconOf(row); }
int importIcon(const ClockEventRow& row) { return iconOf(row); }
QVariant clockEventSortKey(const QVariantMap& row, int column) { return sortKey(row, column); }
QVariant clockEventSortKey(const ClockEventRow& row, int column) { return sortKey(row, column); }

QString modifyQuestion(const QVariantMap& row, const QString& mode, bool communications) {
    // A column missing from the row gives empty text, so the question can still be asked with that
    // line blank.
    auto v = [&](const char* c) { return row.value(QLatin1String(c)).toString(); };
    QString q = QStringLiteral("SEI SICURO DI VOLER MODIFICARE                 \r\nCOME ") + mode +
                QStringLiteral(" L'EVENTO             \r\n\r\n");
    q += QStringLiteral("\tUtente\t") + v("NOME_UTENTE") + QStringLiteral("\r\n");
    q += QStringLiteral("\tLuogo \t") + v("NOME_LUOGO") + QStringLiteral("\r\n");
    if (communications)
        q += QStringLiteral("\tComunica\t") + v("COMUNICAZIONE") + QStringLiteral("\r\n");
    else
        q += QStringLiteral("\tLavoro\t") + v("NOME_LAVORO") + QStringLiteral("\r\n");
    q += QStringLiteral("\tData  \t") + row.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
         QStringLiteral("\r\n\tOra   \t") + v("ORA");
    return q;
}

// Returns true only when the change went through. No row, an imported event, a refusal or a
// database error each return false, so the caller can reload on true alone.
bool modifySingleEvent(const QVariantMap* row, const QString& mode, bool communications) {
    Prompter& p = Prompter::instance();
    if (!row || row->isEmpty()) {
        p.message(QStringLiteral("Nessun Record Presente."));
        return false;
    }
    // DATA_LAVORAZIONE marks an event as imported into work hours. The test uses the row as loaded
    // and comes before the question, so the user is not asked about a change that will be refused.
    if (!row->value(QStringLiteral("DATA_LAVORAZIONE")).isNull()) {
        p.message(QStringLiteral("Evento già IMPORTATO Annullamento Impossibile."));
        return false;
    }
    if (!p.question(modifyQuestion(*row, mode, communications)))
        return false;
    const qint64 id = row->value(QStringLiteral("ID")).toLongLong();
    try {
        // Only the exact text ANNULLATO cancels; any other mode re-enables the event.
        if (mode == QLatin1String("ANNULLATO"))
            events::cancelClockEvent(id, Clock::now());
        else
            events::reenableClockEvent(id);
    } catch (const DbError& e) {
        p.message(e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// Decides whether the editor may open on this row. An empty row has nothing to check and passes.
// An imported event needs a yes to the warning, and a cancelled one must also be re-enabled; an
// event that is both gets the two questions in that order.
bool beforeEventEditor(const QVariantMap& row) {
    Prompter& p = Prompter::instance();
    if (row.isEmpty())
        return true;
    if (!row.value(QStringLiteral("DATA_LAVORAZIONE")).isNull() && !p.question(QString::fromUtf8(kImportedWarning)))
        return false;
    if (!row.value(QStringLiteral("DATA_ELIMINAZIONE")).isNull()) {
        if (!p.question(QString::fromUtf8(kReenableQuestion)))
            return false;
        // The event is re-enabled here, before the function returns, so that change is already
        // made when the editor opens. If it fails, the editor stays closed.
        try {
            events::reenableClockEvent(row.value(QStringLiteral("ID")).toLongLong());
        } catch (const DbError& e) {
            p.message(e.text(), Prompter::Kind::Error);
            return false;
        }
    }
    return true;
}

} // namespace orv::workforce
