/*
 * Reads, corrects and deletes single rows of the two hours tables, and supplies the query readers
 * and time conversions that the register builds on. A correction parses the typed time, reads the
 * stored row, recomputes the day's totals and money, has the result checked by the table's row
 * rules and only then updates it, all but the parsing in one unit of work. Correction and deletion
 * both refuse a row that carries a billing document. The readers share one convention: a negative
 * maxRows means no limit.
 */
#include "HoursRows.h"
#include "HoursEntry.h"
#include "HoursTimes.h"

#include "base/Clock.h"
#include "workforce/records/WorkRows.h"
#include "data/DBData.h"
#include "data/ListColumns.h"
#include "data/StoredFigure.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace orv::workforce {

QString tableName(HoursTable t) {
    return t == HoursTable::Operator ? QStringLiteral("ORE_OPERATORI") : QStringLiteral("LAVORAZIONI");
}

// Tells the caller whether a grid column holds a time that can be corrected. The titles have to
// match those of registerTitles exactly, the space in "IN 2" included; any other title gives
// nullopt.
std::optional<TimeColumn> timeColumnOfTitle(const QString& title) {
    if (title == QLatin1String("IN"))
        return TimeColumn::In;
    if (title == QLatin1String("OUT"))
        return TimeColumn::Out;
    if (title == QLatin1String("IN 2"))
        return TimeColumn::In2;
    if (title == QLatin1String("OUT 2"))
        return TimeColumn::Out2;
    return std::nullopt;
}

namespace {

// The two tables name their date and cost columns differently, so each has its own list. A column
// that correctTime or correctedRowError looks up has to be selected here: a missing one would
// silently read as null. An id that the account does not have gives an empty map.
QVariantMap readRow(HoursTable table, qint64 id) {
    const QString sql = table == HoursTable::Operator
        ? QStringLiteral("SELECT ID, ORA_IN, ORA_OUT, ORA_IN2, ORA_OUT2, TIPO_EU, OPERATORI, COSTO_ORA, "
                         "RETRIBUZIONE_ORA, NDOC_INT_TER, AZIENDA_CHE_ESEGUE, AZIENDA, OPERATORE, DATA, TIPOLAVO, "
                         "LAVO_RAGGRUPPAMENTO, NOTE, SUPERFICIE, QUANTITA "
                         "FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT AND ID = :ID")
        : QStringLiteral("SELECT ID, ORA_IN, ORA_OUT, ORA_IN2, ORA_OUT2, TIPO_EU, OPERATORI, COSTO, "
                         "DATA_LAVORAZIONE, NDOC_INT_TER, AZIENDA_CHE_ESEGUE, AZIENDA, TIPOLAVO, LUOGHI_IDS, NOTE "
                         "FROM LAVORAZIONI WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    const QList<QVariantMap> rows =
        DBData::instance().readRows(DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}});
    return rows.value(0);
}

// A null time becomes an empty text, so that a time never entered stays distinct from midnight,
// "00:00". timeOf reverses this.
QString timeText(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QString();
    return v.toTime().toString(QStringLiteral("hh:mm"));
}

// The stored rate a day's money is computed from; one past what the program
// computes with refuses the correction, naming its field.
std::optional<Decimal> rateOf(const QVariant& v, const QString& caption) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return db::figureFor(v, caption + QStringLiteral(" della riga"));
}

// Keeps order and repeats, and a part that is not a number becomes 0, as toLongLong returns on
// failure.
QList<qint64> idsOf(const QVariant& v) {
    QList<qint64> ids;
    for (const QString& id : v.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.trimmed().toLongLong();
    return ids;
}

QTime timeOf(const QString& text) {
    return text.isEmpty() ? QTime() : QTime::fromString(text, QStringLiteral("hh:mm"));
}

// The stored row with its corrected times, checked by the row rules every
// writer of its table goes through (the day's money within its columns
// among them): empty when it may be written, else the refusal.
QString correctedRowError(HoursTable table, const QVariantMap& row, const QString (&t)[4], const QString& origin) {
    auto id = [&](const char* c) { return row.value(QLatin1String(c)).toLongLong(); };
    if (table == HoursTable::Operator) {
        HoursRow r;
        r.aziendaCheEsegue = id("AZIENDA_CHE_ESEGUE");
        r.azienda = id("AZIENDA");
        r.operatore = id("OPERATORE");
        r.data = row.value(QStringLiteral("DATA")).toDate();
        r.oraIn = timeOf(t[0]);
        r.oraOut = timeOf(t[1]);
        r.oraIn2 = timeOf(t[2]);
        r.oraOut2 = timeOf(t[3]);
        r.tipoLavo = int(id("TIPOLAVO"));
        r.raggruppamento = row.value(QStringLiteral("LAVO_RAGGRUPPAMENTO")).toString();
        r.note = row.value(QStringLiteral("NOTE")).toString();
        // A null or zero number of persons counts as one, here and in correctTime, so that the
        // checked row and the stored totals rest on the same figure.
        r.operatori = std::max(1, row.value(QStringLiteral("OPERATORI")).toInt());
        r.costoOra = rateOf(row.value(QStringLiteral("COSTO_ORA")), QStringLiteral("«Costo h»"));
        r.retribuzioneOra = rateOf(row.value(QStringLiteral("RETRIBUZIONE_ORA")), QStringLiteral("«Retri h»"));
        r.tipoEu = origin;
        r.secondary = {row.value(QStringLiteral("SUPERFICIE")), row.value(QStringLiteral("QUANTITA"))};
        const QString money = dayMoneyRefusal(r);
        return money.isEmpty() ? hoursRowError(r) : money;
    }
    ContractorWorkRow r;
    r.hourly = true;
    r.aziendaCheEsegue = id("AZIENDA_CHE_ESEGUE");
    r.azienda = id("AZIENDA");
    r.tipoLavo = int(id("TIPOLAVO"));
    r.data = row.value(QStringLiteral("DATA_LAVORAZIONE")).toDate();
    r.operatori = std::max(1, row.value(QStringLiteral("OPERATORI")).toInt());
    r.luoghi = idsOf(row.value(QStringLiteral("LUOGHI_IDS")));
    r.oraIn = timeOf(t[0]);
    r.oraOut = timeOf(t[1]);
    r.oraIn2 = timeOf(t[2]);
    r.oraOut2 = timeOf(t[3]);
    r.costo = rateOf(row.value(QStringLiteral("COSTO")), QStringLiteral("«€/Ora»")).value_or(Decimal());
    r.note = row.value(QStringLiteral("NOTE")).toString();
    r.tipoEu = origin;
    const QString money = dayMoneyRefusal(r);
    return money.isEmpty() ? contractorWorkError(r) : money;
}

} // namespace

// A non-null NDOC_INT_TER marks the row as billed. A row that does not exist reads as not billed,
// so this answer does not prove that the row is there.
bool isBilled(HoursTable table, qint64 id) {
    const QVariantMap row = readRow(table, id);
    return !row.value(QStringLiteral("NDOC_INT_TER")).isNull() && row.value(QStringLiteral("NDOC_INT_TER")).isValid();
}

// Corrects one of the four times and rewrites everything derived from them. A text that is not a
// valid time is refused before the database is read; the other refusals return from inside the
// unit before anything is written, with their reason in the message.
CorrectionResult correctTime(HoursTable table, qint64 id, TimeColumn column, const QString& answer) {
    QString shown;
    const std::optional<QString> typed = correctionTime(answer, &shown);
    if (!typed)
        return {false, QString::fromUtf8(kInvalidValue) + shown};
    CorrectionResult result;
    try {
        runInUnit([&] {
            // The row is read again inside the unit, so the checks and the new totals rest on what
            // is stored now and not on what a grid may still show.
            const QVariantMap row = readRow(table, id);
            if (row.isEmpty()) {
                result.message = QString::fromUtf8(kNoRecord);
                return;
            }
            if (!row.value(QStringLiteral("NDOC_INT_TER")).isNull()) {
                result.message = QString::fromUtf8(kBilledRow);
                return;
            }
            QString t[4] = {timeText(row.value(QStringLiteral("ORA_IN"))), timeText(row.value(QStringLiteral("ORA_OUT"))),
                            timeText(row.value(QStringLiteral("ORA_IN2"))), timeText(row.value(QStringLiteral("ORA_OUT2")))};
            // The enumerator's number indexes both t and names, so TimeColumn has to keep the
            // order In, Out, In2, Out2.
            const int c = int(column);
            t[c] = *typed;
            // For the arithmetic a missing time counts as 00:00. Entering an IN of 08:00 on a row
            // without OUT therefore compares 480 with 0 and is refused as OUT before IN.
            auto m = [&](int i) { return timeTextMinutes(t[i].isEmpty() ? QStringLiteral("00:00") : t[i]).value_or(0); };
            // Only the pair being corrected is compared here. Equal times pass and give a pair of
            // zero minutes.
            const bool firstPair = column == TimeColumn::In || column == TimeColumn::Out;
            if ((firstPair && m(0) > m(1)) || (!firstPair && m(2) > m(3))) {
                result.message = QString::fromUtf8(kOutBeforeIn);
                return;
            }
            // The second pair counts only when both its times are there. With 08:00-12:30 and
            // 13:00-17:30 the day has 270 + 270 = 540 minutes; with 2 persons the row's total is
            // 1080.
            const int minutes = (m(1) - m(0)) + (t[2].isEmpty() || t[3].isEmpty() ? 0 : m(3) - m(2));
            const int persons = std::max(1, row.value(QStringLiteral("OPERATORI")).toInt());
            const int all = minutes * persons;
            static const char* const names[4] = {"ORA_IN", "ORA_OUT", "ORA_IN2", "ORA_OUT2"};
            const QString origin = editedOriginCode(row.value(QStringLiteral("TIPO_EU")).toString());
            // The corrected row is held to the rules of every writer of its
            // table: a day's money past what its columns keep is refused.
            if (const QString no = correctedRowError(table, row, t, origin); !no.isEmpty()) {
                result.message = no;
                return;
            }
            // Of the four times only the corrected one is written. The total for all persons is
            // stored in two text forms that have to change together: the register sorts by
            // ORE_GIORNO_ALL_TOT_S, while registerTotals sums ORE_GIORNO_ALL_TOT_DT.
            Assignments set{
                {QLatin1String(names[c]), QTime::fromString(*typed, QStringLiteral("hh:mm"))},
                {QStringLiteral("TIPO_EU"), textOrNull(origin)},
                {QStringLiteral("ORE_GIORNO_TOT"), timeOfMinutes(minutes)},
                {QStringLiteral("ORE_GIORNO_ALL_TOT_S"), hoursText(all)},
                {QStringLiteral("ORE_GIORNO_ALL_TOT_DT"), timeSpanText(all)},
            };
            if (table == HoursTable::Operator) {
                // Cost and pay follow the same steps, each with its own rate column, amount per
                // person, amount for all persons and caption for a refusal.
                for (const auto& [rateCol, dayCol, allCol, caption] :
                     {std::tuple{"COSTO_ORA", "COSTO_GG", "COSTO_GG_ALL_TOT", "«Costo h»"},
                      std::tuple{"RETRIBUZIONE_ORA", "RETRIBUZIONE_GG", "RETRIBUZIONE_GG_ALL_TOT", "«Retri h»"}}) {
                    const std::optional<Decimal> rate = rateOf(row.value(QLatin1String(rateCol)), QString::fromUtf8(caption));
                    if (rate) {
                        const DayMoney money = dayMoney(minutes, *rate, persons);
                        set.append({QLatin1String(dayCol), money.perPerson.toString(2)});
                        set.append({QLatin1String(allCol), money.allPersons.toString(2)});
                    } else {
                        // Without a rate the amount per person is unknown and stored as NULL,
                        // while the amount for all persons is stored as 0.
                        set.append({QLatin1String(dayCol), QVariant(QMetaType(QMetaType::QString))});
                        set.append({QLatin1String(allCol), QStringLiteral("0")});
                    }
                }
            } else {
                // A contractor's row keeps a quantity and a total instead of amounts per person,
                // so both are computed from the minutes of all persons. A missing price counts as
                // 0. The row covers a single day, hence one working day with equal start and end
                // dates.
                const Decimal price = rateOf(row.value(QStringLiteral("COSTO")), QStringLiteral("«€/Ora»")).value_or(Decimal());
                const QDate day = row.value(QStringLiteral("DATA_LAVORAZIONE")).toDate();
                set.append({QStringLiteral("GG_DI_LAVO"), 1});
                set.append({QStringLiteral("DATA_INIZIO"), day});
                set.append({QStringLiteral("DATA_FINE"), day});
                set.append({QStringLiteral("QUANTITA"), decimalHours(all).toString(2)});
                set.append({QStringLiteral("COSTO_TOTALE"), registries::rateDayValue(all, price).toString(2)});
            }
            updateKeyed(tableName(table), set, id);
            // Set only once the update has gone through.
            result.stored = true;
        });
    } catch (const db::FigureNotRead& e) {
        // Nothing written: the unit rolled back.
        return {false, e.text()};
    }
    return result;
}

// The row is read and deleted in one unit, so the billed check applies to the row as it stands at
// deletion. False means that nothing was deleted; the reason goes to message, which may be null
// when the caller does not need it.
bool deleteHoursRow(HoursTable table, qint64 id, QString* message) {
    bool done = false;
    runInUnit([&] {
        const QVariantMap row = readRow(table, id);
        if (row.isEmpty()) {
            if (message)
                *message = QString::fromUtf8(kNoRecord);
            return;
        }
        if (!row.value(QStringLiteral("NDOC_INT_TER")).isNull()) {
            if (message)
                *message = QString::fromUtf8(kBilledRow);
            return;
        }
        deleteKeyed(tableName(table), id);
        done = true;
    });
    return done;
}

// Returns each row as a map from column name to value, so of two columns with the same name the
// later one wins.
QList<QVariantMap> readFirstRows(const QString& sql, const QVariantMap& binds, int maxRows) {
    QList<QVariantMap> out;
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    // The column names are read once: asking the driver for the record of
    // every row costs more than the rows themselves.
    // A list read as its two columns comes back as one (data/ListColumns.h).
    QStringList names;
    const QSqlRecord rec = q.record();
    const db::ListPairs lists(rec);
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    // The limit is tested before q.next(), so no row beyond it is fetched, and a limit of 0
    // fetches none.
    while ((maxRows < 0 || out.size() < maxRows) && q.next()) {
        QVariantMap m;
        // When a list was selected as two columns, the long part is skipped and lists.value
        // returns the joined text under the name of the other column.
        for (int i = 0; i < names.size(); ++i)
            if (lists.empty())
                m.insert(names[i], q.value(i));
            else if (!lists.isLongPart(i))
                m.insert(names[i], lists.value(q, i, &rec));
        out << m;
    }
    return out;
}

// Proposes first days for short trial periods, so that a limited list may be filled from recent
// days without reading the whole period. With a period of 1 January to 31 December and today 20
// May, the starts are 14 May (7 days) and 16 April (35 days).
QList<QDate> newestDaysWindows(const QDate& from, const QDate& to, int maxRows) {
    // The windows end at the period's end and begin before the clock's
    // today at the latest: a period that runs into the coming days (the
    // current year) holds its rows up to today.
    QList<QDate> out;
    const QDate last = to.isValid() ? std::min(to, Clock::today()) : QDate();
    if (maxRows >= 0 && last.isValid())
        for (const int days : {7, 35}) {
            const QDate start = last.addDays(1 - days);
            // A window that reaches the period's start would save nothing, and the longer one
            // would reach it too, so the loop ends. From 1 May in the example above, only 14 May
            // is proposed. Without a valid start, a valid end or a limit the list is empty.
            if (!from.isValid() || start <= from)
                break;
            out << start;
        }
    return out;
}

// Hands readFirstRows to the template of the same name, which does the work for any row type; here
// the rows are maps.
QList<QVariantMap> readNewestDaysFirst(const StatementFrom& statementFrom, const QDate& from, const QDate& to,
                                       int maxRows) {
    return readNewestDaysFirst<QVariantMap>(statementFrom, from, to, maxRows, &readFirstRows);
}

// Gives the values by column position, without names. Unlike readFirstRows it does not join lists
// that were selected as two columns: both parts come back as they are.
QList<QVariantList> readFirstValues(const QString& sql, const QVariantMap& binds, int maxRows) {
    QList<QVariantList> out;
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    const int n = q.record().count();
    while ((maxRows < 0 || out.size() < maxRows) && q.next()) {
        QVariantList v;
        v.reserve(n);
        for (int i = 0; i < n; ++i)
            v << q.value(i);
        out << std::move(v);
    }
    return out;
}

// Runs the statement once for each piece of the id list, binding the piece as :IDS and the account
// as :ACCOUNT. An ORDER BY or a grouping in sql holds only within a piece, so callers should not
// rely on it across the whole result. An empty list runs nothing.
QList<QVariantMap> readByIdList(const QString& sql, const QList<qint64>& ids) {
    QList<QVariantMap> out;
    QString piece;
    auto flush = [&] {
        if (piece.isEmpty())
            return;
        out += readFirstRows(sql, {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("IDS"), piece}}, -1);
        piece.clear();
    };
    for (qint64 id : ids) {
        const QString t = QString::number(id);
        // Keeps each piece within 3000 characters without splitting an id; the 1 is for the comma.
        // Ids of five digits take six characters each with their comma, so a piece holds 500 of
        // them in 2999 characters.
        if (piece.size() + t.size() + 1 > 3000)
            flush();
        piece += (piece.isEmpty() ? QString() : QStringLiteral(",")) + t;
    }
    // The last piece has not reached the limit and would be lost without this call.
    flush();
    return out;
}

int spanMinutes(const QString& span) {
    QString s = span.trimmed();
    if (s.isEmpty())
        return 0;
    int days = 0;
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    // A dot before the first colon separates days from hours, while a dot after it can only belong
    // to the seconds and is left alone. "1.02:30:00" gives 1 day and "02:30:00".
    if (dot >= 0 && (colon < 0 || dot < colon)) {
        days = s.left(dot).toInt();
        s = s.mid(dot + 1);
    }
    const QStringList p = s.split(QLatin1Char(':'));
    // Seconds are ignored and a missing part counts as 0. The example above is 1440 + 2 * 60 + 30
    // = 1590 minutes.
    return days * 1440 + p.value(0).toInt() * 60 + p.value(1).toInt();
}

// Hours are not wrapped at 24: 1590 minutes give "26:30" and 7530 give "125:30". Two digits are
// the minimum for each part, so 5 minutes give "00:05".
QString totalHoursText(int minutes) {
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace orv::workforce
