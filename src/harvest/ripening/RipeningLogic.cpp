/*
 * Reads ripening samples from MATURAZIONE for a list, turns them into daily average curves for a
 * chart, and stores new ones. One RipeningEntry serves both as the filter of the reads and as the
 * record to write. listSql and curveSql build their conditions with the same two helpers, so list
 * and curves agree on year, place, crop and variety. curve depends on the date order that curveSql
 * sets. store checks everything first and then writes one statement, showing a refusal or a
 * database error to the user and returning false.
 */
#include "harvest/ripening/RipeningLogic.h"

#include "toolkit/editors/TextLimits.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/ExactValues.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/charts/ChartValues.h"
#include "toolkit/editors/FormOpen.h"

#include <QDateTime>
#include <QSqlQuery>

namespace orv::harvest {

namespace {

// The year of the sampling day as a half-open range of days, so that the
// index on the day serves.
void yearRange(const RipeningEntry& e, QString& sql, QVariantMap& binds) {
    // Without a valid date the current year applies; chartTitle uses the same fallback, so the
    // heading names the year that was read.
    const int year = (e.date.isValid() ? e.date : QDate::currentDate()).year();
    // Both helpers append conditions beginning with AND, so the statement must already have its
    // WHERE and call the table a. For 2024 the range runs from 1 January 2024 up to, but not
    // including, 1 January 2025.
    sql += QStringLiteral(" AND a.DATA_PRELIEVO >= :DA_DATA AND a.DATA_PRELIEVO < :A_DATA");
    binds.insert(QStringLiteral("DA_DATA"), QDate(year, 1, 1));
    binds.insert(QStringLiteral("A_DATA"), QDate(year + 1, 1, 1));
}

// Place, crop type and variety, when chosen.
void landChoices(const RipeningEntry& e, QString& sql, QVariantMap& binds) {
    // An id of 0 adds no condition, so the samples of all places, or of all crops, are read
    // together.
    if (e.place > 0) {
        sql += QStringLiteral(" AND a.LUOGO = :LUOGO");
        binds.insert(QStringLiteral("LUOGO"), e.place);
    }
    if (e.crop > 0) {
        sql += QStringLiteral(" AND a.TIPO_COLTURA = :TIPO_COLTURA");
        binds.insert(QStringLiteral("TIPO_COLTURA"), e.crop);
    }
    if (!e.varietyText.trimmed().isEmpty()) {
        // A text that names no variety matches nothing rather than every row.
        sql += QStringLiteral(" AND a.VARIETA_COLTURA = :VARIETA_COLTURA");
        binds.insert(QStringLiteral("VARIETA_COLTURA"), RipeningLogic::varietyIdOf(e.varietyText));
    }
}

} // namespace

QString RipeningLogic::unitOf(const QString& factor) {
    // Needs the exact text "ZUCCHERI"; any other factor gets meq/l. factorColour is looser and
    // searches within the text.
    return factor == QLatin1String("ZUCCHERI") ? QStringLiteral("g/l") : QStringLiteral("meq/l");
}

// Reads back what varietyItem writes: "0012-Merlot X" gives 12. Text without a number before the
// first hyphen, and an id that is not positive, give 0, which callers take as no variety.
qint64 RipeningLogic::varietyIdOf(const QString& varietyText) {
    const QString head = varietyText.section(QLatin1Char('-'), 0, 0).trimmed();
    bool ok = false;
    const qint64 id = head.toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

QString RipeningLogic::varietyItem(qint64 id, const QString& name, const QString& clone) {
    // Pads to four digits, so 12 becomes "0012", while 12345 keeps its five. The hyphen is what
    // varietyIdOf splits at. Name and clone are appended outside arg, so a percent sign in them
    // stays as typed.
    return QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0')) + QLatin1Char('-') + name + QLatin1Char(' ') + clone;
}

// Unlike curveSql, this does not put ACCOUNT into binds; the caller has to add it before running
// the statement.
QString RipeningLogic::listSql(const RipeningEntry& e, QVariantMap& binds) {
    QString sql = QStringLiteral(
        "SELECT a.ID, a.ACCOUNT, a.DATA_PRELIEVO, a.FATTORE, a.UM, a.VALORE, a.LUOGO, a.TIPO_COLTURA, "
        "a.VARIETA_COLTURA, a.NOME_FILE_DOC, a.NOTE, lu.NOME_BREVE AS NOME_LUOGO, tc.NOME AS NOME_TIPO_COLTURA, "
        "vc.NOME_VARIETA AS NOME_VARIETA_COLTURA "
        "FROM MATURAZIONE a "
        "JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = a.ACCOUNT "
        "JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT "
        "JOIN VARIETA_COLTURA vc ON vc.ID = a.VARIETA_COLTURA AND vc.ACCOUNT = a.ACCOUNT "
        "WHERE a.ACCOUNT = :ACCOUNT");
    yearRange(e, sql, binds);
    landChoices(e, sql, binds);
    if (!e.factor.isEmpty()) {
        sql += QStringLiteral(" AND a.FATTORE = :FATTORE");
        binds.insert(QStringLiteral("FATTORE"), e.factor);
    }
    sql += QStringLiteral(" ORDER BY a.FATTORE, a.DATA_PRELIEVO");
    return sql;
}

QString RipeningLogic::curveSql(const RipeningEntry& e, const QString& factor, QVariantMap& binds) {
    // The samples themselves: the engine's own average stops at a value
    // near its column's top, the program's does not.
    QString sql = QStringLiteral("SELECT a.DATA_PRELIEVO, a.VALORE FROM MATURAZIONE a WHERE a.ACCOUNT = :ACCOUNT");
    yearRange(e, sql, binds);
    landChoices(e, sql, binds);
    // The date order is required, as curve recognises a new day by the change of date. Null values
    // are left out because curve counts every row it reads as a sample.
    sql += QStringLiteral(" AND a.FATTORE = :FATTORE AND a.VALORE IS NOT NULL ORDER BY a.DATA_PRELIEVO");
    binds.insert(QStringLiteral("FATTORE"), factor);
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return sql;
}

QList<QPointF> RipeningLogic::curve(const RipeningEntry& e, const QString& factor, QStringList* leftOut) {
    QVariantMap binds;
    const QString sql = curveSql(e, factor, binds);
    QList<QPointF> out;
    // Starts as an invalid date with no samples, so the first row always differs from it and the
    // first close() adds no point.
    QDate day;
    db::FigureTotal sum;
    int samples = 0;
    // A chart's point is a double: a day's average past what the program
    // computes with is placed where it is, from its own digits, never at 0;
    // a day whose samples cannot be added up is left out, and said.
    const auto close = [&] {
        if (samples == 0)
            return;
        // The total is added up exactly and becomes a double only here, then is divided: 180 and
        // 190 on one day give a point at 185.
        const std::optional<double> total = chartValue(sum.figure().stored());
        // The horizontal position is the day's local midnight in milliseconds since the epoch.
        // When the caller passes no leftOut list, a day that cannot be placed is dropped silently.
        if (total)
            out << QPointF(double(QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch()), *total / samples);
        else if (leftOut)
            *leftOut << day.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" (") + sum.shown(3) + QLatin1Char(')');
    };
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    while (q.next()) {
        const QDate d = q.value(0).toDate();
        // The finished day has to be closed before day, sum and samples are reset, since close()
        // reads all three.
        if (d != day) {
            close();
            day = d;
            sum = db::FigureTotal();
            samples = 0;
        }
        sum.add(db::figure(db::value(q, 1)));
        ++samples;
    }
    // The last day has no following row to close it; without this call the curve would end one day
    // early.
    close();
    return out;
}

QString RipeningLogic::leftOutText(const QString& factor, const QStringList& days) {
    return QStringLiteral("%1: i valori di questi giorni non si possono sommare e mancano dalla curva:\r\n")
               .arg(factor) +
           days.join(QStringLiteral("\r\n"));
}

QString RipeningLogic::chartTitle(const RipeningEntry& e) {
    const int year = (e.date.isValid() ? e.date : QDate::currentDate()).year();
    QString t = QStringLiteral("CURVE MATURAZIONE      ANNO ") + QString::number(year) + QStringLiteral("   ");
    // Without a place, landChoices sets no place condition and each point averages over the
    // places, which the title says.
    t += e.place > 0 ? QStringLiteral("LUOGO ") + e.placeName + QStringLiteral("  ") : QStringLiteral(" MEDIA LUOGHI  ");
    return t;
}

// An empty result means complete. Only the presence of a variety text is tested here; whether it
// holds an id is left to store.
QString RipeningLogic::missingItems(const RipeningEntry& e) {
    QString s;
    if (e.place <= 0)
        s += QStringLiteral("- Luogo\r\n");
    if (e.crop <= 0)
        s += QStringLiteral("- Tipo Coltura\r\n");
    if (e.varietyText.trimmed().isEmpty())
        s += QStringLiteral("- Varietà Coltura\r\n");
    if (e.factor.isEmpty())
        s += QStringLiteral("- Tipo Valore\r\n");
    if (e.value.trimmed().isEmpty())
        s += QStringLiteral("- Valore\r\n");
    return s;
}

bool RipeningLogic::store(const RipeningEntry& e) {
    Prompter& p = Prompter::instance();
    const QString missing = missingItems(e);
    if (!missing.isEmpty()) {
        p.message(missingText(missing), Prompter::Kind::Error);
        return false;
    }
    bool ok = false;
    // The flag, not the value, tells whether the text was a number, so a typed 0 is accepted.
    const Decimal value = stoDecimal(e.value, &ok);
    if (!ok) {
        p.message(notNumberText(e.value.trimmed()), Prompter::Kind::Error);
        return false;
    }
    // A note its column cannot hold is refused naming the field: nothing is written.
    if (const QString no = overlongForColumn(QStringLiteral("Note"), e.note,
                                             ColumnRef{DbRole::Main, QStringLiteral("MATURAZIONE"), QStringLiteral("NOTE")});
        !no.isEmpty()) {
        p.message(no + QStringLiteral(" Nulla è stato registrato."), Prompter::Kind::Warning);
        return false;
    }
    // A text such as "Merlot" passes missingItems but has no id in front. It is refused here, as
    // otherwise the row would be written with variety 0.
    const qint64 variety = varietyIdOf(e.varietyText);
    if (variety <= 0) {
        p.message(missingText(QStringLiteral("- Varietà Coltura\r\n")), Prompter::Kind::Error);
        return false;
    }
    // One statement inserts the key's row or replaces its value, so that two
    // computers never make two rows of one key (the unique key of the table
    // refuses the second where both insert at once). The note is written
    // only when one was typed.
    const bool withNote = !e.note.trimmed().isEmpty();
    QString cols = QStringLiteral("ACCOUNT, DATA_PRELIEVO, FATTORE, UM, VALORE, LUOGO, TIPO_COLTURA, VARIETA_COLTURA");
    QString vals = QStringLiteral(":ACCOUNT, :DATA_PRELIEVO, :FATTORE, :UM, :VALORE, :LUOGO, :TIPO_COLTURA, :VARIETA_COLTURA");
    // Columns and values must grow together and in the same order. Leaving NOTE out of both means
    // that replacing a value keeps the note already stored.
    if (withNote) {
        cols += QStringLiteral(", NOTE");
        vals += QStringLiteral(", :NOTE");
    }
    // UM, VALORE and NOTE are not part of the key: a second sample of the same place, crop,
    // variety, factor and day overwrites the first instead of adding to that day's average.
    const QString sql = QStringLiteral("UPDATE OR INSERT INTO MATURAZIONE (") + cols + QStringLiteral(") VALUES (") + vals +
                        QStringLiteral(") MATCHING (ACCOUNT, LUOGO, TIPO_COLTURA, VARIETA_COLTURA, FATTORE, DATA_PRELIEVO)");
    // The unit is derived from the factor, not taken from the entry, so the two cannot disagree.
    // The value is bound as text with three decimals, which avoids a detour through a double.
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()},
                      {QStringLiteral("DATA_PRELIEVO"), e.date},
                      {QStringLiteral("FATTORE"), e.factor},
                      {QStringLiteral("UM"), unitOf(e.factor)},
                      {QStringLiteral("VALORE"), value.toString(3)},
                      {QStringLiteral("LUOGO"), e.place},
                      {QStringLiteral("TIPO_COLTURA"), e.crop},
                      {QStringLiteral("VARIETA_COLTURA"), variety}};
    // Depends on the same flag as the column list, so the bind exists exactly when its placeholder
    // does.
    if (withNote)
        binds.insert(QStringLiteral("NOTE"), e.note);
    try {
        runInUnit([&] { DBData::instance().write(DbRole::Main, sql, binds); });
    } catch (const DbError& err) {
        p.message(storeErrorText(err.text()), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// Searches within the text, so a longer caption containing the factor gets its colour too. The
// first match wins, and a text without a known factor is white.
QColor RipeningLogic::factorColour(const QString& text) {
    if (text.contains(QLatin1String("ZUCCHERI")))
        return QColor(255, 255, 0);
    if (text.contains(QLatin1String("ACIDITA")))
        return QColor(255, 140, 0);
    if (text.contains(QLatin1String("MALICO")))
        return QColor(34, 139, 34);
    if (text.contains(QLatin1String("TARTARICO")))
        return QColor(0, 191, 255);
    return QColor(255, 255, 255);
}

} // namespace orv::harvest
