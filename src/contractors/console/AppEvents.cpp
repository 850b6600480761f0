/*
 * Turns the current account's clock-in and clock-out events into a filtered list, presence bars
 * and place boards. The statements are read through readFirstRows with the account bound as
 * :ACCOUNT, and they share a date window of whole days. Bars and boards also share the condition
 * that leaves cancelled events out, which the list makes a choice of its filter. The bars match a
 * count per subject with a separately read list of subjects. The boards rely on events arriving
 * oldest first, because a later event replaces an earlier one under the same key.
 */
#include "AppEvents.h"

#include "data/Session.h"
#include "events/Events.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/hours/HoursRows.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <algorithm>

namespace orv::contractors {

using workforce::readFirstRows;

namespace {

QVariantMap accountBinds() { return {{QStringLiteral("ACCOUNT"), accountUtente()}}; }

// Both dates are included: the window runs from midnight of the first day up to, but not
// including, midnight after the last. From 1 March to 3 March it accepts an event of 3 March at
// 23:59:59 and refuses one of 4 March at 00:00. The column is compared bare, without a cast to a
// date.
Where dayWindow(const QString& column, const QDate& from, const QDate& to) {
    Where w;
    w.ge(column, QDateTime(from, QTime(0, 0))).lt(column, QDateTime(to.addDays(1), QTime(0, 0)));
    return w;
}

// The alias must be the one the statement gives to EVENTO, since both conditions are prefixed with
// it. An event counts as live while DATA_ELIMINAZIONE is null.
Where liveClock(const QString& alias) {
    Where w;
    w.in(alias + QStringLiteral(".TIPO_EVENTO"), {events::code::kClockIn, events::code::kClockOut})
        .isNull(alias + QStringLiteral(".DATA_ELIMINAZIONE"));
    return w;
}

} // namespace

// Fills binds as well as returning the text, so the two must be used together. The fixed part
// already ends inside a WHERE, and the optional conditions are appended to it. The inner joins
// drop an event without a matching place, work type or company; the left joins merely leave its
// extra names empty.
QString eventsStatement(const EventsFilter& f, QVariantMap& binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    Where w;
    w.in(QStringLiteral("a.TIPO_EVENTO"), {events::code::kClockIn, events::code::kClockOut});
    // EventValidity::All matches neither branch and so adds no condition: live and cancelled
    // events are then listed together.
    if (f.validity == EventValidity::Valid)
        w.isNull(QStringLiteral("a.DATA_ELIMINAZIONE"));
    else if (f.validity == EventValidity::Cancelled)
        w.notNull(QStringLiteral("a.DATA_ELIMINAZIONE"));
    // The company filter compares the id of the company linked to the event's user, not the user
    // id held by the event. Zero means no filter, here and for the place.
    if (f.company > 0)
        w.eq(QStringLiteral("az.ID"), f.company);
    if (f.luogo > 0)
        w.eq(QStringLiteral("a.LUOGO"), f.luogo);
    w.also(dayWindow(QStringLiteral("a.DATA_EVENTO"), f.from, f.to));
    // The farm companies are gathered into one row per place before the join; joined directly, a
    // place with three farms would show the same event three times. A name found in TIPO_EVENTO
    // wins over the fixed ENTRATA or USCITA text. FONTE is derived from the latitude alone: null
    // gives MAN, a value gives AUT.
    return QStringLiteral(
               "SELECT a.ID, a.ACCOUNT, a.TIPO_EVENTO, a.TIPO_LAVORAZIONE, a.DATA_LAVORAZIONE, "
               "CAST(a.DATA_EVENTO AS DATE) AS DATA_EVENTO, CAST(a.DATA_EVENTO AS TIME) AS ORA_EVENTO, "
               "tl.NOME AS NOME_LAVORO, a.UTENTE, ut.NOME AS UTENTE_NOME, a.LUOGO, lu.NOME AS NOME_LUOGO, a.NOTE, "
               "a.LAVORAZIONE, a.MOLTIPLICATORE, tl.COLORE, "
               "COALESCE(te.NOME, CASE a.TIPO_EVENTO WHEN 900 THEN 'ENTRATA' ELSE 'USCITA' END) AS ENTRATA_USCITA, "
               "dv.NOMI AS NOME_AZ_DOVE, az.NOME_BREVE AS NOME_AZ_CHE, az.COLORE AS COLORE_AZ_CHE, "
               "CASE WHEN a.LAT IS NULL THEN 'MAN' ELSE 'AUT' END AS FONTE "
               "FROM EVENTO a JOIN UTENTE ut ON ut.ID = a.UTENTE "
               "JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = a.ACCOUNT "
               "JOIN AZIENDA az ON az.ID_UTENTE_ACC_APP = ut.ID AND az.ACCOUNT = a.ACCOUNT "
               "JOIN TIPOLAVO tl ON tl.ID = a.TIPO_LAVORAZIONE AND tl.ACCOUNT = a.ACCOUNT "
               "LEFT JOIN TIPO_EVENTO te ON te.ID = a.TIPO_EVENTO AND te.ACCOUNT = a.ACCOUNT "
               // The companies with a farm on each place, their names read
               // once for the list: "Az. Dove" of the row's place.
               "LEFT JOIN (SELECT p.LUOGO, LIST(DISTINCT azd.NOME_BREVE) AS NOMI FROM PODERE p "
               "JOIN AZIENDA azd ON azd.ACCOUNT = p.ACCOUNT AND azd.ID = p.AZIENDA WHERE p.ACCOUNT = :ACCOUNT "
               "GROUP BY p.LUOGO) dv ON dv.LUOGO = a.LUOGO "
               "WHERE a.ACCOUNT = :ACCOUNT AND ut.TIPO_UTENTE = 'AZIENDA' AND a.TIPO_LAVORAZIONE IS NOT NULL") +
           w.sql(binds) + QStringLiteral(" ORDER BY a.UTENTE, a.DATA_EVENTO DESC, a.ID DESC");
}

QList<QVariantMap> eventsRows(const EventsFilter& f, int maxRows) {
    QVariantMap binds;
    // The statement has to be built before the read, because building it is what fills binds.
    const QString sql = eventsStatement(f, binds);
    return readFirstRows(sql, binds, maxRows);
}

// These texts are also the keys eventCellColour compares with, so a title changed here must be
// changed there too, or its column loses its colour rule.
const QStringList& eventsTitles() {
    static const QStringList t{QStringLiteral("Imp"),        QStringLiteral("Az. Che"),    QStringLiteral("Az. Dove"),
                               QStringLiteral("Località"),   QStringLiteral("Lavorazione"), QStringLiteral("Data"),
                               QStringLiteral("Ora"),        QStringLiteral("Entrata - Uscita"),
                               QStringLiteral("Fonte"),      QStringLiteral("N.Persone"),  QStringLiteral("Note")};
    return t;
}

bool eventImported(const QVariantMap& row) {
    const QVariant v = row.value(QStringLiteral("DATA_LAVORAZIONE"));
    return v.isValid() && !v.isNull();
}

// Decides by the column's title first and looks at the row afterwards, reading just the field that
// column depends on. A title without a rule gives no value, which differs from returning white.
std::optional<QColor> eventCellColour(const QString& title, const QVariantMap& row) {
    static const QColor lime(0x00, 0xff, 0x00), red(Qt::red), orange(0xff, 0xa5, 0x00), darkGreen(0x00, 0x80, 0x00);
    if (title == QLatin1String("Entrata - Uscita")) {
        const int t = row.value(QStringLiteral("TIPO_EVENTO")).toInt();
        return t == events::code::kClockIn ? lime : t == events::code::kClockOut ? red : orange;
    }
    if (title == QLatin1String("Fonte"))
        return row.value(QStringLiteral("FONTE")).toString() == QLatin1String("AUT") ? darkGreen : red;
    // An empty MOLTIPLICATORE converts to 0 and so is coloured like a single person; red starts at
    // 2.
    if (title == QLatin1String("N.Persone"))
        return row.value(QStringLiteral("MOLTIPLICATORE")).toInt() < 2 ? darkGreen : red;
    if (title == QLatin1String("Az. Che")) {
        const QVariant c = row.value(QStringLiteral("COLORE_AZ_CHE"));
        if (c.isNull() || !c.isValid() || c.toString() == QLatin1String("clWindowText"))
            return QColor(Qt::white);
        bool ok = false;
        // The number keeps red in its lowest byte, the reverse of QColor's argument order. For
        // example 255 gives (255, 0, 0), which is red, and 16711680 gives (0, 0, 255), which is
        // blue.
        const qint64 bgr = c.toString().toLongLong(&ok);
        if (ok)   // stored as 0x00BBGGRR
            return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
        // Text that is not a number is tried as a colour name; one QColor does not know falls back
        // to white.
        const QColor named(c.toString());
        return named.isValid() ? named : QColor(Qt::white);
    }
    return std::nullopt;
}

// Counts the events per user or per place in one grouped read, then walks the subjects in name
// order and looks each count up. A subject without events still gets its bar, so the chart's rows
// do not change with the period.
QList<workforce::PresenceBar> contractorPresenceBars(workforce::PresenceBy by, const QDate& from, const QDate& to) {
    // For this chart PresenceBy::Operators stands for the companies, whose events are found
    // through their app user; any other value groups by place.
    const bool companies = by == workforce::PresenceBy::Operators;
    QVariantMap binds = accountBinds();
    Where w = liveClock(QStringLiteral("e"));
    w.also(dayWindow(QStringLiteral("e.DATA_EVENTO"), from, to));
    const QString column = companies ? QStringLiteral("e.UTENTE") : QStringLiteral("e.LUOGO");
    QHash<qint64, int> counts;
    for (const QVariantMap& r : readFirstRows(QStringLiteral("SELECT ") + column + QStringLiteral(" AS CHI, COUNT(*) AS N "
                                                             "FROM EVENTO e WHERE e.ACCOUNT = :ACCOUNT") +
                                                  w.sql(binds) + QStringLiteral(" GROUP BY ") + column,
                                              binds, -1))
        counts.insert(r.value(QStringLiteral("CHI")).toLongLong(), r.value(QStringLiteral("N")).toInt());
    QList<QVariantMap> subjects;
    if (companies) {
        QVariantMap b = accountBinds();
        Where cw;
        // An empty ATTIVA counts as active, so companies on which the flag was never set keep
        // their bar.
        cw.nullOrTrue(QStringLiteral("ATTIVA"))
            .in(QStringLiteral("TIPO_AZIENDA"), {QStringLiteral("TERZISTA"), QStringLiteral("SQUADRA")});
        subjects = readFirstRows(QStringLiteral("SELECT ID_UTENTE_ACC_APP AS CHI, NOME_BREVE AS NOME FROM AZIENDA "
                                                "WHERE ACCOUNT = :ACCOUNT") +
                                     cw.sql(b) + QStringLiteral(" ORDER BY NOME_BREVE, ID"),
                                 b, -1);
    } else {
        subjects = readFirstRows(QStringLiteral("SELECT ID AS CHI, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME, ID"),
                                 accountBinds(), -1);
    }
    const bool oneDay = from == to;
    QList<workforce::PresenceBar> out;
    int prog = 0;
    for (const QVariantMap& s : subjects) {
        workforce::PresenceBar bar;
        bar.prog = ++prog;
        bar.label = s.value(QStringLiteral("NOME")).toString();
        const qint64 who = s.value(QStringLiteral("CHI")).toLongLong();
        // A company without an app user has a null CHI, read as 0, and must not pick up a count
        // stored under that key.
        const int n = who > 0 ? counts.value(who) : 0;
        // On a single day the bar's length is the number of events; over several days it merely
        // marks presence. Three events give 3 when from equals to, but 10 over a week. Without
        // events the value keeps its default.
        if (n > 0)
            bar.value = oneDay ? n : 10;
        out << bar;
    }
    return out;
}

namespace {

// One clock event as the boards need it. A user of 0 marks an event that may open a box for its
// place but must not be listed by name.
struct Clocked {
    qint64 id = 0, user = 0, place = 0;
    QString name;
    int type = 0;
    QDateTime at;
};

// The day's live clock events (teamsOnly: of contractor and team users),
// oldest first; of two with one time the later id comes last.
QList<Clocked> clockedOn(const QDate& day, bool teamsOnly) {
    QVariantMap binds = accountBinds();
    Where w = liveClock(QStringLiteral("a"));
    w.also(dayWindow(QStringLiteral("a.DATA_EVENTO"), day, day));
    if (teamsOnly)
        w.eq(QStringLiteral("ut.TIPO_UTENTE"), QStringLiteral("AZIENDA"));
    // The ascending order by time and then id is what contractorBoard builds on: it keeps the last
    // event it meets, so another order would show the wrong one.
    const QString sql = QStringLiteral("SELECT a.ID, a.UTENTE, ut.NOME, ut.TIPO_UTENTE, a.LUOGO, a.TIPO_EVENTO, a.DATA_EVENTO "
                                       "FROM EVENTO a JOIN UTENTE ut ON ut.ID = a.UTENTE WHERE a.ACCOUNT = :ACCOUNT") +
                        w.sql(binds) + QStringLiteral(" ORDER BY a.DATA_EVENTO, a.ID");
    QList<Clocked> out;
    for (const QVariantMap& r : readFirstRows(sql, binds, -1)) {
        Clocked c{r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("UTENTE")).toLongLong(),
                  r.value(QStringLiteral("LUOGO")).toLongLong(), r.value(QStringLiteral("NOME")).toString(),
                  r.value(QStringLiteral("TIPO_EVENTO")).toInt(), r.value(QStringLiteral("DATA_EVENTO")).toDateTime()};
        if (r.value(QStringLiteral("TIPO_UTENTE")).toString() != QLatin1String("AZIENDA"))
            c.user = 0;   // another kind of user: its place counts, its name does not
        out << c;
    }
    return out;
}

QHash<qint64, QString> placeNames(const QList<qint64>& ids) {
    QHash<qint64, QString> out;
    // Without ids there is nothing to look up, and the statement is not run with an empty id list.
    if (ids.isEmpty())
        return out;
    QVariantMap binds = accountBinds();
    Where w;
    w.inIds(QStringLiteral("ID"), ids);
    for (const QVariantMap& r :
         readFirstRows(QStringLiteral("SELECT ID, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT") + w.sql(binds), binds, -1))
        out.insert(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("NOME")).toString());
    return out;
}

// Gives for example "- ALFA  (07:30)", with a flag that is true for an entry and false for an
// exit.
workforce::BoardLine line(const Clocked& c) {
    return {QStringLiteral("- ") + c.name.toUpper() + QStringLiteral("  (") + c.at.time().toString(QStringLiteral("hh:mm")) +
                QLatin1Char(')'),
            c.type == events::code::kClockIn};
}

} // namespace

// Presences keep one event per user for the whole day, passages one per user and type at each
// place. A team that clocks at place 3 at 08:00 and at place 7 at 18:00 is listed under 7 alone
// for presences, and under both for passages.
QList<workforce::BoardBox> contractorBoard(workforce::BoardKind kind, const QDate& day) {
    const bool presences = kind == workforce::BoardKind::Presences;
    const QList<Clocked> events = clockedOn(day, presences);
    QMap<qint64, workforce::BoardBox> boxes;   // numeric order of the place ids
    // Opens the box on first use and returns it by reference, so lines can be appended in place.
    // The id is written each time because a newly made box does not carry it yet.
    auto box = [&](qint64 place) -> workforce::BoardBox& {
        boxes[place].place = place;
        return boxes[place];
    };
    if (presences) {
        QMap<qint64, Clocked> last;   // by user
        for (const Clocked& c : events)
            last[c.user] = c;
        // The place is tested after the last event is chosen: a team whose last event has no place
        // is not shown at an earlier one. Exits are listed as well, told apart by the line's flag.
        for (const Clocked& c : last)
            if (c.place > 0)
                box(c.place).lines << line(c);
    } else {
        QMap<qint64, QMap<std::tuple<qint64, QString, int>, Clocked>> byPlace;
        for (const Clocked& c : events) {
            if (c.place <= 0)
                continue;
            // The box is opened before the user is tested, so a place where just other kinds of
            // user clocked still appears, with no lines.
            box(c.place);
            if (c.user > 0)
                byPlace[c.place][{c.user, c.name, c.type}] = c;
        }
        for (auto p = byPlace.cbegin(); p != byPlace.cend(); ++p)
            for (const Clocked& c : p.value())
                box(p.key()).lines << line(c);
    }
    const QHash<qint64, QString> names = placeNames(boxes.keys());
    QList<workforce::BoardBox> out;
    // Works on a copy of the box, leaving the map unchanged. The name is cut to 20 characters
    // after the change to capitals, and stays empty when the place was not found.
    for (workforce::BoardBox b : boxes) {
        b.name = names.value(b.place).toUpper().left(20);
        out << b;
    }
    return out;
}

workforce::BoardGeometry contractorBoardGeometry() {
    workforce::BoardGeometry g;
    // Each cell is larger than the box it holds, by 5 in width and 25 in height, so a change to
    // one size needs the matching change to the other.
    g.boxWidth = 345;
    g.boxHeight = 198;
    g.cellWidth = 350;
    g.cellHeight = 223;
    g.margin = 5;
    return g;
}

} // namespace orv::contractors
