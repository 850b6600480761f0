/*
 * Turns a click on a chart bar into an HTML box listing the planned works of one resource on one
 * day. serieOpeTPClick passes the bar's mark to plannedWorksOf, which cuts the date and the
 * resource id out of it and queries LAVORAZIONI_PROG, then plannedWorksHint formats the rows. An
 * unreadable mark and a day without works both give an empty list, and the formatter answers that
 * with a "not found" text built from the mark. Nothing is kept between clicks; each one reads the
 * database again.
 */
#include "PlannedWorkHint.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/OperatorName.h"

#include <QSqlQuery>
#include <QTextCursor>
#include <QTextEdit>

namespace orv::workforce::ops {

using namespace gridvalues;

QList<PlannedWork> plannedWorksOf(const QString& mark, const QString& chi) {
    QList<PlannedWork> out;
    // The mark is read by position: a ten-character date and one blank fill places 0 to 10, so the
    // id starts at place 11. "05/03/2024 12-Rossi" leaves "12-Rossi", whose part before the dash
    // is "12".
    const QString resource = CsvCol(mark.mid(11, 50), QLatin1Char('-'), 1).trimmed();
    const QDate day = toDate(CsvCol(mark.trimmed(), QLatin1Char(' '), 1));
    bool ok = false;
    const qlonglong id = resource.toLongLong(&ok);
    QString column;
    if (chi == QLatin1String("OPERATORI"))
        column = QStringLiteral("OPERATORE_IDS");
    else if (chi == QLatin1String("TRATTRICI"))
        column = QStringLiteral("TRATTRICE_IDS");
    else if (chi == QLatin1String("ATTREZZATURE"))
        column = QStringLiteral("ATTREZZATURA_IDS");
    // An unknown chi leaves column empty and ends here, so just the three fixed column names can
    // be spliced into the SQL text below; the account, day and id are bound.
    if (!ok || !day.isValid() || column.isEmpty())
        return out;
    // Builds a subquery that joins the names of all ids in a comma list. List and id are both
    // wrapped in commas so that whole ids match: ",3,12," contains ",12," but not ",1,". Without a
    // match LIST gives NULL, which the COALESCE around tractors and implements turns into a fixed
    // text.
    auto names = [](const QString& listColumn, const QString& table, const QString& expr) {
        return QStringLiteral("(SELECT LIST(%3, ', ') FROM %2 x WHERE x.ACCOUNT = r.ACCOUNT "
                              "AND (',' || REPLACE(r.%1, ' ', '') || ',') LIKE ('%,' || x.ID || ',%'))")
            .arg(listColumn, table, expr);
    };
    // The column order matters, because the loop below reads the values by position. The left
    // joins keep a work whose company, work type or crop has no matching record.
    const QString sql =
        QStringLiteral("SELECT az.NOME AS AZIENDA, tl.NOME AS LAVORAZIONE, r.DATA_ESEC_PREVISTA, tc.NOME AS COLTURA, "
                       "r.SUPERFICIE, ") +
        names(QStringLiteral("OPERATORE_IDS"), QStringLiteral("OPERATORI"), operatorNameSql(QStringLiteral("x"))) +
        QStringLiteral(" AS NOME_OPERATORE, COALESCE(") +
        names(QStringLiteral("TRATTRICE_IDS"), QStringLiteral("ATTREZZATURE"), QStringLiteral("x.DESCRIZIONE")) +
        QStringLiteral(", 'NO TRATTRICE') AS TRATTRICE, COALESCE(") +
        names(QStringLiteral("ATTREZZATURA_IDS"), QStringLiteral("ATTREZZATURE"), QStringLiteral("x.DESCRIZIONE")) +
        QStringLiteral(", 'NO ATR') AS ATTREZZATURA, r.NOME_PODERI, r.NOTE "
                       "FROM LAVORAZIONI_PROG r "
                       "LEFT JOIN AZIENDA az ON az.ID = r.AZIENDA AND az.ACCOUNT = r.ACCOUNT "
                       "LEFT JOIN TIPOLAVO tl ON tl.ID = r.TIPOLAVO AND tl.ACCOUNT = r.ACCOUNT "
                       "LEFT JOIN TIPO_COLTURA tc ON tc.ID = r.TIPO_COLTURA AND tc.ACCOUNT = r.ACCOUNT "
                       "WHERE r.ACCOUNT = :ACC AND r.DATA_ESEC_PREVISTA = :GIORNO "
                       "AND (',' || REPLACE(r.") +
        column + QStringLiteral(", ' ', '') || ',') LIKE ('%,' || CAST(:RID AS VARCHAR(20)) || ',%') ORDER BY r.ID");
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, sql,
        {{QStringLiteral("ACC"), accountUtente()}, {QStringLiteral("GIORNO"), day}, {QStringLiteral("RID"), QString::number(id)}});
    while (q.next()) {
        PlannedWork w;
        w.azienda = text(q.value(0));
        w.lavorazione = text(q.value(1));
        w.data = q.value(2).toDate();
        w.coltura = text(q.value(3));
        w.superficie = text(q.value(4));
        w.operatore = text(q.value(5));
        w.trattrice = text(q.value(6));
        w.attrezzatura = text(q.value(7));
        w.poderi = text(q.value(8));
        // A NULL note stays a null QString, which plannedWorksHint tests to leave out the note
        // section.
        w.note = q.value(9).isNull() ? QString() : q.value(9).toString();
        out << w;
    }
    return out;
}

QString plannedWorksHint(const QList<PlannedWork>& rows, const QString& mark) {
    // The text is escaped, so a name holding "<" or "&" shows as written instead of being taken as
    // markup.
    auto line = [](const QString& t, const QColor& c) {
        return QStringLiteral("<div style=\"color:%1\">%2</div>").arg(c.name(), t.toHtmlEscaped());
    };
    const QColor green(31, 193, 150), cream(255, 251, 240);
    const QString empty = QStringLiteral("<div>&nbsp;</div>");
    QString html;
    if (rows.isEmpty()) {
        html += line(QStringLiteral("Non trovo Record"), cream);
        html += line(CsvCol(mark.trimmed(), QLatin1Char(' '), 2), cream);
        html += line(CsvCol(mark.trimmed(), QLatin1Char(' '), 1), cream);
        return html;
    }
    // The rows share one date, since the query asks for a single day, so the first row can supply
    // it; the names beside it are the first work's operators.
    html += line(rows.first().data.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + rows.first().operatore,
                 green);
    // The count and the "Lavorazione n." headings appear from two works upwards; a single work
    // follows the title directly.
    const bool many = rows.size() > 1;
    if (many)
        html += line(QString::number(rows.size()) + QStringLiteral(" Lavorazioni Previste"), kYellow);
    for (int i = 0; i < rows.size(); ++i) {
        const PlannedWork& w = rows[i];
        if (many) {
            html += empty;
            html += line(QStringLiteral("Lavorazione n.") + QString::number(i + 1), kYellow);
        }
        html += line(QStringLiteral("Lavorazione"), green) + line(w.lavorazione, cream);
        html += line(QStringLiteral("Trattrice"), green) + line(w.trattrice, cream);
        html += line(QStringLiteral("Attrezzatura"), green) + line(w.attrezzatura, cream);
        html += empty;
        html += line(QStringLiteral("Terreni"), green);
        // Empty parts are dropped, then at most 20 farms are shown, each cut to 25 characters,
        // which bounds the height and width of this section.
        const QStringList farms = w.poderi.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int f = 0; f < farms.size() && f < 20; ++f)
            html += line(farms[f].trimmed().left(25), cream);
        if (!w.note.isNull()) {
            html += empty;
            html += line(QStringLiteral("Note"), kRed) + line(w.note, cream);
        }
    }
    return html;
}

void serieOpeTPClick(QTextEdit* reHint, const QString& mark, const QString& chi, const QPoint& pos,
                     Qt::MouseButton Button) {
    if (!reHint || Button != Qt::LeftButton)
        return;
    reHint->clear();
    reHint->setHtml(plannedWorksHint(plannedWorksOf(mark, chi), mark));
    // textCursor() returns a copy, so it must be set back to take effect. With the cursor at the
    // start, a long text is shown from its top.
    QTextCursor c = reHint->textCursor();
    c.movePosition(QTextCursor::Start);
    reHint->setTextCursor(c);
    // The box sits 10 pixels right of the given point, which must be in the coordinates of the
    // box's parent widget. It is shown last, already filled and placed.
    reHint->move(pos.x() + 10, pos.y());
    reHint->show();
}

} // namespace orv::workforce::ops
