/*
 * Fetches the figures behind the dashboard panels and turns part of them into chart bars, coloured
 * text lines and hints. A DashContext carries the connection, account, chosen year, today's date
 * and the planned or delivered switch; the loaders take it and return plain rows, which the text
 * functions format without touching the database. Monthly costs, cost per kilogram and balance
 * draw on one set of yearly sums from yearReads, read once when the context points to a cache.
 * Amounts stay Decimal until they are shown or rounded for the balance. Columns are read by
 * position, so a changed SELECT list needs its reading loop changed too.
 */
#include "DashboardData.h"
#include "base/Decimal.h"

#include "data/Db.h"
#include "data/ListColumns.h"
#include "data/ListKey.h"
#include "data/LockedWrite.h"
#include "data/ExactValues.h"
#include "data/StoredFigure.h"
#include "events/Events.h"
#include "queries/QueryKit.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/Conversions.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariantMap>

namespace orv {

namespace {

// Reads the literal as Latin-1, so it suits the plain ASCII SQL here. Texts with the euro sign go
// through QStringLiteral instead, because their bytes would come out as other characters.
QString S(const char* s) { return QString::fromLatin1(s); }

// The field events' derived conditions over the row E.
namespace ev = events::sql;
const QString kE = QStringLiteral("E");

// The statements here filter on :ACCOUNT, and building their parameters through this function
// keeps the account from being forgotten. An ACCOUNT already in the given map is overwritten by
// the context's.
QVariantMap binds(const DashContext& c, QVariantMap more = {}) {
    more.insert(QStringLiteral("ACCOUNT"), c.account);
    return more;
}

// A figure a panel computes with: one past what the program computes with
// leaves the panel empty with the reason, naming the figure, never counted
// as 0.
Decimal dec(const QVariant& v) { return db::figureFor(v, QStringLiteral("Cifra del cruscotto")); }

QString shownDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QDate yearStart(int y) { return QDate(y, 1, 1); }
QDate yearEnd(int y) { return QDate(y, 12, 31); }

// Plots of a vine crop (the common crop code 1169) of the account, alias A.
const char* const kVineCrop =
    "(SELECT TC.ID FROM TIPO_COLTURA TC WHERE TC.ACCOUNT = :ACCOUNT AND TC.ID_TIPO_COLTURA_COMUNE = 1169)";

// True when the comma-separated id list holds one of the ids as a whole
// element ("12" never matches "112").
bool listHoldsAny(const QString& list, const QSet<QString>& ids) {
    // Spaces around an element don't matter: "3, 12" holds 12. An empty list splits into one empty
    // element, which matches no real id.
    for (const QString& e : list.split(QLatin1Char(',')))
        if (ids.contains(e.trimmed()))
            return true;
    return false;
}

// Indexed by month number minus one: month 3 reads element 2, MAR.
const char* const kMonthNames[12] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                     "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};

} // namespace

// For the current year the date is today; for another year it is that year's 31 December, so a
// past year is seen as it stood at its end.
QDate DashContext::referenceDate() const { return year == today.year() ? today : yearEnd(year); }

// Lines without a valid colour get a default chosen by the ground: cream on a dark one (lightness
// below 128), near black on a light one. Either colour then passes through readableOn with the
// same ground.
QString dashTextToHtml(const DashText& lines, const QColor& ground) {
    const QColor plain = ground.lightness() < 128 ? dashcolor::kCream : QColor(0x1F, 0x25, 0x2B);
    QString html;
    for (const DashTextLine& l : lines) {
        // Escaping comes before the bold tags and the blank are added; done afterwards it would
        // turn this function's own markup into visible text.
        QString t = l.text.toHtmlEscaped();
        // An empty div would collapse to no height, and the blank lines that separate the blocks
        // of a panel would vanish.
        if (t.isEmpty())
            t = QStringLiteral("&nbsp;");
        if (l.bold)
            t = QStringLiteral("<b>") + t + QStringLiteral("</b>");
        // The pre-wrap style keeps runs of spaces, such as the three between date and pest in
        // coverageText. Both markers are filled by a single two-argument call, so a "%1" inside
        // the text itself is left as it is.
        html += QStringLiteral("<div style=\"color:%1; white-space:pre-wrap\">%2</div>")
                    .arg(readableOn(l.color.isValid() ? l.color : plain, ground).name(), t);
    }
    return html;
}

// ---- Land surfaces ----------------------------------------------------------

QString DashSurfaces::totalText() const { return QStringLiteral("mq. ") + ftosNdec(total, 0); }

QString DashSurfaces::noticeText() const {
    return toAssign > 0 ? QStringLiteral("N. %1 APZ DA ASSEGNARE").arg(toAssign) : QStringLiteral("...");
}

// Places are grouped by their short name, so two places that share one appear as a single entry.
// The total is added up from the same rows, which keeps it equal to the sum of the places shown.
DashSurfaces loadSurfaces(const DashContext& c) {
    DashSurfaces r;
    // The plots the land registry counts on the date: a plot without an
    // activation date adds nothing, as in the land browser.
    QSqlQuery q = db::exec(
        c.db,
        S("SELECT L.NOME_BREVE, SUM(A.SUPERFICIE_VITATA) AS N_EVENTI FROM APPEZZAMENTO A "
          "JOIN LUOGO L ON L.ID = A.LUOGO AND L.ACCOUNT = A.ACCOUNT "
          "WHERE A.ACCOUNT = :ACCOUNT AND A.SUPERFICIE_VITATA > 1 AND ") +
            queries::plotCountsOn(QStringLiteral("A"), QStringLiteral(":DATARIF")) +
            S(" GROUP BY L.NOME_BREVE ORDER BY L.NOME_BREVE"),
        binds(c, {{QStringLiteral("DATARIF"), c.referenceDate()}}));
    while (q.next()) {
        const Decimal v = dec(db::value(q, 1));
        r.places.append({q.value(0).toString(), v});
        r.total += v;
    }
    // This count feeds noticeText. Unlike the sum above it looks at neither the reference date nor
    // the planted area, so it can include plots that add nothing to the total.
    r.toAssign = db::scalar(c.db, S("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND AZIENDA = 999"),
                            binds(c))
                     .toInt();
    return r;
}

// ---- Treatments whose coverage ends -----------------------------------------

QString coverageDeltaText(const QDate& end, const QDate& today) {
    // Positive days lie ahead, negative ones are past. With today 08/03, an end on 10/03 gives 2
    // and "In Scad. fra gg 2"; an end on 05/03 gives -3 and "Scaduto da gg 3". Beyond 15 days the
    // text is empty.
    const qint64 days = today.daysTo(end);
    if (days == 0)
        return QStringLiteral("Scade Oggi ");
    if (days < 0)
        return QStringLiteral("Scaduto da gg %1").arg(-days);
    if (days <= 15)
        return QStringLiteral("In Scad. fra gg %1").arg(days);
    return {};
}

QList<DashCoverageRow> loadCoverage(const DashContext& c) {
    // The end of coverage is the treatment's date plus the product's days of cover, and the latest
    // one wins within a place list and pest. The text is put into the statement three times, so
    // the shown date and both HAVING limits can't drift apart.
    const char* const endExpr = "MAX(DATEADD(FC.TEMPO_DI_COPERTURA DAY TO T.DATA))";
    const QString sql =
        QStringLiteral("SELECT T.NOME_LUOGHI, T.AVVERSITA, %1 AS DATA_FINE_COP FROM TRATTAMENTI T "
                       "JOIN FITOFARMACI F ON F.ID = T.FITOFARMACO AND F.ACCOUNT = T.ACCOUNT "
                       "JOIN FITO_COLTURA FC ON FC.FITO_NREG = F.NUMERO_REGISTRAZIONE "
                       "AND FC.TIPO_COLTURA = T.TIPO_COLTURA AND FC.ACCOUNT = T.ACCOUNT "
                       "WHERE T.ACCOUNT = :ACCOUNT AND T.DATA BETWEEN :DAL AND :AL "
                       "AND FC.TEMPO_DI_COPERTURA IS NOT NULL "
                       "GROUP BY T.NOME_LUOGHI, T.AVVERSITA "
                       "HAVING %1 > CAST(:DOPO AS DATE) AND %1 < CAST(:PRIMA AS DATE) "
                       "ORDER BY 3 DESC, 2, 1")
            .arg(QLatin1String(endExpr));
    // The panel follows today's year, not the year chosen on the dashboard, since it tells what is
    // expiring now.
    const int y = c.today.year();
    // Both limits are exclusive. With today 31/05 they are 01/05 and 05/06, so ends from 02/05 to
    // 04/06 are listed.
    QSqlQuery q = db::exec(c.db, sql,
                           binds(c, {{QStringLiteral("DAL"), yearStart(y)},
                                     {QStringLiteral("AL"), yearEnd(y)},
                                     {QStringLiteral("DOPO"), c.today.addDays(-30)},
                                     {QStringLiteral("PRIMA"), c.today.addDays(5)}}));
    QList<DashCoverageRow> rows;
    while (q.next()) {
        DashCoverageRow r;
        r.places = q.value(0).toString();
        r.pest = q.value(1).toString();
        r.end = q.value(2).toDate();
        r.delta = coverageDeltaText(r.end, c.today);
        rows << r;
    }
    return rows;
}

// A heading is written when the end date or the pest differs from the row before, so the rows must
// arrive with equal pairs next to each other, as the ORDER BY of loadCoverage leaves them. In
// another order the same heading would repeat.
DashText coverageText(const QList<DashCoverageRow>& rows) {
    DashText t;
    if (rows.isEmpty()) {
        t << DashTextLine{QStringLiteral("NO TRATTAMENTO IN SCAD.  A 5 GG"), dashcolor::kEmpty};
        return t;
    }
    // Points into the caller's list, which doesn't change during the loop; null marks the first
    // row, which always opens a heading.
    const DashCoverageRow* prev = nullptr;
    for (const DashCoverageRow& r : rows) {
        if (!prev || prev->end != r.end || prev->pest != r.pest) {
            t << DashTextLine{QString(), dashcolor::kCream};
            t << DashTextLine{shownDate(r.end) + QStringLiteral("   ") + r.pest, dashcolor::kDateHeader};
            // One delta line is enough for the block: it depends on the end date and today alone,
            // and the rows under a heading share the end date.
            t << DashTextLine{r.delta, dashcolor::kDateHeader};
            t << DashTextLine{QString(), dashcolor::kCream};
        }
        t << DashTextLine{r.places, dashcolor::kCream};
        prev = &r;
    }
    return t;
}

// ---- Harvest ----------------------------------------------------------------

QList<DashBar> loadHarvest(const DashContext& c) {
    // Planned bars come from the production rules and their allowed quintals, delivered bars from
    // the harvest rows. Both number the bars from 1 and label them with the first five letters of
    // the variety.
    QList<DashBar> bars;
    const QVariantMap b = binds(c, {{QStringLiteral("ANNO"), c.year}});
    if (c.planned) {
        // Grouping is by the full variety name, so two varieties of one rule that begin with the
        // same five letters stay two bars with equal labels.
        QSqlQuery q = db::exec(
            c.db,
            S("SELECT R.NOME, SUBSTRING(VC.NOME_VARIETA FROM 1 FOR 5) AS NOME_VARIETA, SUM(R.QLI_TOT) AS RESATOT "
              "FROM DISCIPLINARE R JOIN VARIETA_COLTURA VC ON VC.ID = R.VARIETA_COLTURA "
              "WHERE R.ACCOUNT = :ACCOUNT AND R.ANNO_DISCIPLINARE = :ANNO AND R.APPEZZAMENTO IS NOT NULL "
              "GROUP BY R.NOME, VC.NOME_VARIETA ORDER BY R.NOME, VC.NOME_VARIETA"),
            b);
        while (q.next()) {
            DashBar bar;
            bar.prog = bars.size() + 1;
            bar.label = q.value(1).toString();
            bar.value = dec(db::value(q, 2));
            bar.detail = QStringLiteral(" QLI  ") + ftos(bar.value) + QStringLiteral(" DI ") + q.value(0).toString();
            bars << bar;
        }
    } else {
        // Here the grouping is by the five letters themselves, so such varieties merge into one
        // bar. A regulation group can hold several rules; MAX picks one name, because the subquery
        // may return a single value only.
        QSqlQuery q = db::exec(
            c.db,
            S("SELECT R.DISCIPLINARE, SUBSTRING(VC.NOME_VARIETA FROM 1 FOR 5) AS NOME_VARIETA, "
              "(SELECT MAX(D.NOME) FROM DISCIPLINARE D WHERE D.ACCOUNT = :ACCOUNT "
              "AND D.ID_RAGGRUPPAMENTO = R.DISCIPLINARE) AS NOME, SUM(R.QLI_CONSEGNATI) AS RESATOT "
              "FROM RACCOLTA R JOIN VARIETA_COLTURA VC ON VC.ID = R.VARIETA_COLTURA "
              "WHERE R.ACCOUNT = :ACCOUNT AND R.ANNO_DISCIPLINARE = :ANNO AND R.APPEZZAMENTO IS NOT NULL "
              "GROUP BY R.DISCIPLINARE, SUBSTRING(VC.NOME_VARIETA FROM 1 FOR 5) ORDER BY 1, 2"),
            b);
        while (q.next()) {
            DashBar bar;
            // Taken before the bar is appended, so the first bar gets 1.
            bar.prog = bars.size() + 1;
            bar.label = q.value(1).toString();
            bar.value = dec(db::value(q, 3));
            bar.detail = QStringLiteral(" QLI ") + ftos(bar.value) + QStringLiteral("  DI  ") + q.value(2).toString();
            bars << bar;
        }
    }
    return bars;
}

// ---- Deadlines --------------------------------------------------------------

QList<DashBar> loadDeadlines(const DashContext& c) {
    // There is no lower limit on the due date, so overdue alerts are counted along with those due
    // within 15 days. An alert whose ATTIVO is null counts as active; a bare comparison with
    // 'FALSE' would drop it, as null compares to unknown.
    QSqlQuery q = db::exec(
        c.db,
        S("SELECT FROM_TABLE, TIPO_ALERT, COUNT(*) AS NR, LIST(DISTINCT DESCRIZIONE, '@') AS DESCRIZIONI "
          "FROM ALERT WHERE ACCOUNT = :ACCOUNT AND (ATTIVO IS NULL OR ATTIVO <> 'FALSE') "
          "AND DATA_SCADENZA <= :LIMITE GROUP BY FROM_TABLE, TIPO_ALERT ORDER BY FROM_TABLE, TIPO_ALERT"),
        binds(c, {{QStringLiteral("LIMITE"), c.today.addDays(15)}}));
    QList<DashBar> bars;
    while (q.next()) {
        DashBar bar;
        bar.prog = bars.size() + 1;
        const QString type = q.value(1).toString();
        bar.label = type.left(5);
        bar.value = Decimal(q.value(2).toLongLong());
        // The detail is a list split by '@', which deadlineHint takes apart. The double '@' leaves
        // an empty second field that becomes the blank line under the title:
        // "REVISIONE@@Trattore@Rimorchio" gives the title, a blank and two entries. The cuts to
        // 500 and 600 characters can end the last entry midway.
        bar.detail = (type + QStringLiteral("@@") + dashText(q.value(3)).left(500)).left(600);
        bars << bar;
    }
    return bars;
}

// Reads at most 20 fields and cuts each to 25 characters. The first is the red bold title; the
// others become dashed entries.
DashText deadlineHint(const QString& detail) {
    DashText t;
    bool lastEmpty = false;
    for (int i = 1; i <= 20; ++i) {
        const QString f = CsvCol(detail, QLatin1Char('@'), i).left(25);
        if (i == 1) {
            t << DashTextLine{f, QColor(Qt::red), true};
            continue;
        }
        // A single empty field is a blank line, two in a row end the list. The first of the two
        // has already left its blank line by then.
        if (f.isEmpty()) {
            if (lastEmpty)
                break;
            lastEmpty = true;
            t << DashTextLine{QString(), dashcolor::kCream};
        } else {
            lastEmpty = false;
            t << DashTextLine{QStringLiteral(" - ") + f, dashcolor::kCream};
        }
    }
    return t;
}

// Unlike deadlineHint, the detail goes in as one line, neither split nor cut.
DashText barHint(const QString& title, const QString& detail) {
    return {DashTextLine{title, QColor(Qt::green)}, DashTextLine{QString(), QColor(Qt::white)},
            DashTextLine{detail, QColor(Qt::white)}};
}

// ---- Works ------------------------------------------------------------------

QList<DashWorkRow> loadWorks(const DashContext& c) {
    // DISTINCT folds several events of the same day, work and place into one row. The ids are part
    // of the comparison, so two work types that share a name still give two rows. The limit is
    // exclusive and set at midnight: an event stamped exactly 00:00 ten days ago is out, one a
    // minute later is in.
    QSqlQuery q = db::exec(
        c.db,
        S("SELECT DISTINCT ") + ev::eventDay(kE) +
            S(" AS DATA, E.TIPO_LAVORAZIONE, COALESCE(TL.NOME, TE.NOME) AS LAVORAZIONE, "
              "E.LUOGO, L.NOME_BREVE AS NOME_LUOGO FROM ") + S(events::kTable) +
            S(" E LEFT JOIN TIPOLAVO TL ON TL.ID = E.TIPO_LAVORAZIONE "
              "LEFT JOIN TIPO_EVENTO TE ON TE.ID = E.TIPO_EVENTO AND TE.ACCOUNT = :ACCOUNT "
              "LEFT JOIN LUOGO L ON L.ID = E.LUOGO "
              "WHERE E.ACCOUNT = :ACCOUNT AND ") + ev::liveRow(kE) + S(" AND E.DATA_EVENTO > :DAL AND ") +
            ev::notCommunication(kE) + S(" ORDER BY 1 DESC, 5, 3"),
        binds(c, {{QStringLiteral("DAL"), QDateTime(c.today.addDays(-10), QTime(0, 0))}}));
    QList<DashWorkRow> rows;
    // The values are placed in the row's order of date, place, work, not in the order of the
    // columns.
    while (q.next())
        rows << DashWorkRow{q.value(0).toDate(), q.value(4).toString(), q.value(2).toString()};
    return rows;
}

DashText worksText(const QList<DashWorkRow>& rows) {
    DashText t;
    if (rows.isEmpty()) {
        t << DashTextLine{QStringLiteral("NESSUNA LAVORAZIONE EFFETTUATA"), dashcolor::kEmpty};
        return t;
    }
    // The rows come newest first and are walked backwards, so the text runs from the oldest day
    // down to the latest. The null starting date differs from any real one and makes the first
    // dated row open its heading.
    QDate last;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (it->date != last) {
            t << DashTextLine{QString(), dashcolor::kCream};
            t << DashTextLine{shownDate(it->date), dashcolor::kDateHeader, true};
            t << DashTextLine{QString(), dashcolor::kCream};
            last = it->date;
        }
        // An event without a work type or an event type of its own still
        // says so: never an arrow pointing at nothing.
        const QString work = it->work.trimmed();
        t << DashTextLine{it->place + (work.isEmpty() ? QStringLiteral(" (lavorazione non indicata)")
                                                      : QStringLiteral(" -> ") + work),
                          dashcolor::kCream};
    }
    return t;
}

// ---- Messages ---------------------------------------------------------------

QList<DashMessageRow> loadMessages(const DashContext& c) {
    // The equipment field is text that may hold a list of ids. The pattern lets through a lone
    // number of at most nine digits, which fits an INTEGER, so the CAST can't fail; a text like
    // "4,7" gives NULL and no equipment name. The column order is what dashMessageRow expects.
    QSqlQuery q = db::exec(
        c.db,
        S("SELECT E.DATA_EVENTO, E.TIPO_EVENTO, U.NOME, TE.COLOR, L.NOME_BREVE AS NOME_LUOGO, "
          "TL.NOME AS NOME_LAVO, E.QUANTITA, AR.DESCRIZIONE AS NOME_ARTICOLO, "
          "(SELECT EQ.DESCRIZIONE FROM ATTREZZATURE EQ WHERE EQ.ACCOUNT = E.ACCOUNT "
          "AND EQ.ID = IIF(TRIM(E.ATTREZZATURE_IDS) SIMILAR TO '0|[1-9][0-9]{0,8}', "
          "CAST(TRIM(E.ATTREZZATURE_IDS) AS INTEGER), NULL)) AS NOME_ATR, E.NOTE "
          "FROM ") + S(events::kTable) +
            S(" E LEFT JOIN UTENTE U ON U.ID = E.UTENTE "
              "LEFT JOIN TIPO_EVENTO TE ON TE.ID = E.TIPO_EVENTO "
              "LEFT JOIN LUOGO L ON L.ID = E.LUOGO "
              "LEFT JOIN TIPOLAVO TL ON TL.ID = E.TIPO_LAVORAZIONE "
              "LEFT JOIN ARTICOLI AR ON AR.ID = E.ARTICOLO "
              "WHERE E.ACCOUNT = :ACCOUNT AND ") + ev::communication(kE) +
            S(" AND E.DATA_EVENTO > :DAL ORDER BY E.DATA_EVENTO DESC, TE.COLOR"),
        binds(c, {{QStringLiteral("DAL"), QDateTime(c.today.addDays(-20), QTime(0, 0))}}));
    QList<DashMessageRow> rows;
    while (q.next())
        rows << dashMessageRow(q);
    return rows;
}

// Reads the query's current row by position, so it works with a statement that returns the columns
// of loadMessages in the same order.
DashMessageRow dashMessageRow(const QSqlQuery& q) {
    DashMessageRow r;
    const QDateTime when = q.value(0).toDateTime();
    r.date = when.date();
    // Formatted to the second and cut to five characters, so 08:15:40 becomes "08:15", without
    // rounding.
    r.time = when.time().toString(QStringLiteral("HH:mm:ss")).left(5);
    r.type = q.value(1).toInt();
    r.user = q.value(2).toString();
    r.color = q.value(3).toString();
    r.place = q.value(4).toString();
    r.comunica = q.value(5).toString();
    // The carriage return separates the work from the article and its quantity, and messagesText
    // splits on it. A work "Potatura" with 12.5 of an article "Filo" becomes "Potatura", then
    // "Filo qta 12,5". A null quantity adds nothing, and the article is then not named either.
    if (!q.value(6).isNull())
        r.comunica += QLatin1Char('\r') + q.value(7).toString() + QStringLiteral(" qta ") +
                      dashPlainNumber(dec(db::value(q, 6)));
    r.equipment = q.value(8).toString();
    r.note = dashText(q.value(9));
    return r;
}

// Brings the stored text to a form colorFromName can look up, step by step: "Red" becomes "clRed",
// while text that starts with "$" or "cl" is left alone. What the lookup doesn't know, like an
// empty text, is shown in cream.
QColor messageColor(const QString& colorText) {
    QString t = colorText.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("clCream");
    // Must come before the prefix step, which would turn the word into "clorange" and this
    // comparison would miss it.
    if (t.compare(QLatin1String("orange"), Qt::CaseInsensitive) == 0)
        t = QStringLiteral("$008CFF");
    if (!t.startsWith(QLatin1Char('$')) && !t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        t = QStringLiteral("cl") + t;
    // Comes after the prefix step, so "blue" and "clBlue" both end up as aqua.
    if (t.compare(QLatin1String("clblue"), Qt::CaseInsensitive) == 0)
        t = QStringLiteral("clAqua");
    bool ok = false;
    const QColor col = colorFromName(t, &ok);
    return ok ? col : dashcolor::kCream;
}

// Like worksText it walks the rows backwards, oldest first, with a heading for each new day.
DashText messagesText(const QList<DashMessageRow>& rows) {
    DashText t;
    QDate last;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const DashMessageRow& r = *it;
        if (r.date != last) {
            // The blank line parts a day from the one before, so the first heading goes without
            // it.
            if (last.isValid())
                t << DashTextLine{QString(), dashcolor::kCream};
            t << DashTextLine{shownDate(r.date), dashcolor::kDateHeader, true};
            last = r.date;
        }
        t << DashTextLine{QString(), dashcolor::kCream};
        const QColor col = messageColor(r.color);
        // The event type decides the direction: a kCommunication event is written as "--> 08:15
        // DA  " and the user, any other as "<-- 08:15  PER  " and the user.
        const bool out = r.type == events::code::kCommunication;
        t << DashTextLine{(out ? QStringLiteral("--> ") : QStringLiteral("<-- ")) + r.time.left(5) +
                              (out ? QStringLiteral("  DA  ") : QStringLiteral("  PER  ")) + r.user,
                          col};
        t << DashTextLine{r.place, col};
        // Splitting gives the article and quantity a line of their own. An empty text still yields
        // one element, hence one blank line.
        for (const QString& part : r.comunica.toLower().split(QLatin1Char('\r')))
            t << DashTextLine{part, dashcolor::kOrange};
        if (!r.equipment.isEmpty())
            t << DashTextLine{r.equipment, dashcolor::kEquipment};
        if (!r.note.trimmed().isEmpty())
            t << DashTextLine{r.note, dashcolor::kCream};
    }
    return t;
}

// ---- Monitoring -------------------------------------------------------------

QList<DashBar> loadMonitoring(const DashContext& c) {
    // Grouping is by the name of the event type, so types with the same name are counted together,
    // and two names with the same first five letters stay two bars. The full name is kept for the
    // detail.
    QSqlQuery q = db::exec(
        c.db,
        S("SELECT SUBSTRING(TE.NOME FROM 1 FOR 5) AS EVENTO_DESC, TE.NOME, ") + ev::reportCount(kE) +
            S(" AS N_EVENTI FROM ") + S(events::kTable) +
            S(" E JOIN TIPO_EVENTO TE ON TE.ID = E.TIPO_EVENTO "
              "WHERE E.ACCOUNT = :ACCOUNT AND E.LUOGO IS NOT NULL AND ") + ev::fieldReport(kE) +
            S(" AND ") + ev::openRow(kE) + S(" AND ") + ev::liveRow(kE) +
            // The current year shows every report still open; another year
            // chosen on the dashboard only its own reports still open, so a
            // year without reports shows none, not the years before it.
            S(" AND ") + ev::eventDay(kE) + S(" BETWEEN :DAL AND :AL GROUP BY TE.NOME ORDER BY 1, 2"),
        binds(c, {{QStringLiteral("DAL"), c.year == c.today.year() ? QDate(1900, 1, 1) : yearStart(c.year)},
                  {QStringLiteral("AL"), yearEnd(c.year)}}));
    QList<DashBar> bars;
    while (q.next()) {
        DashBar bar;
        bar.prog = bars.size() + 1;
        bar.label = q.value(0).toString();
        bar.value = dec(db::value(q, 2));
        bar.detail = dashPlainNumber(bar.value) + QStringLiteral(" - ") + q.value(1).toString();
        bars << bar;
    }
    return bars;
}

// ---- Monthly costs ----------------------------------------------------------

QString DashCosts::totalText() const { return QStringLiteral("€. ") + ftosNdec(total, 0); }

// Builds the list of months first and then fills it from the yearly sums, so a month without costs
// is present with zeros. The last day must be worked out as in yearReads, whose month sums stop
// there.
DashCosts loadCosts(const DashContext& c) {
    DashCosts r;
    r.from = yearStart(c.year);
    r.to = c.year == c.today.year() ? c.today : yearEnd(c.year);
    // Steps over the first day of each month. With today 15/03 of the chosen year the list is GEN,
    // FEB, MAR; for another year it holds all twelve.
    for (QDate m(r.from.year(), r.from.month(), 1); m <= r.to; m = m.addMonths(1))
        r.months << DashMonthCosts{m.month(), QString::fromLatin1(kMonthNames[m.month() - 1]), {}, {}, {}};

    // The reference below may point to this object, when the context has no cache, so it has to
    // live as long as the reference is used.
    DashYearReads own;
    const DashYearReads& y = yearReads(c, own);
    for (DashMonthCosts& m : r.months) {
        // The sums are const, so a missing month can't be looked up with the index operator, and
        // at() would throw on it; count() is asked first and zero stands in.
        m.fito += y.fitoByMonth.count(m.month) ? y.fitoByMonth.at(m.month) : Decimal();
        m.ferti += y.fertiByMonth.count(m.month) ? y.fertiByMonth.at(m.month) : Decimal();
        m.operators += y.operatorsByMonth.count(m.month) ? y.operatorsByMonth.at(m.month) : Decimal();
    }
    // Added from the months themselves, so the total agrees with the columns shown and leaves out
    // the days after the last one.
    for (const DashMonthCosts& m : r.months)
        r.total += m.total();
    return r;
}

// Returns the context's cache when there is one, otherwise the caller's own object, filled on the
// spot. The read flag is the sole check: a cache must therefore serve one account, year and today,
// as a context with others would get the earlier sums back.
const DashYearReads& yearReads(const DashContext& c, DashYearReads& own) {
    DashYearReads& out = c.yearReads ? *c.yearReads : own;
    if (out.read)
        return out;
    DashYearReads y;   // kept only when every read has succeeded
    // One pass per table over the year. The rows are grouped by place list,
    // month and whether they fall up to the monthly costs' last day; the
    // months' and the year's sums are taken by the engine over those groups.
    // A group's list is read once, from one of its rows, in the row when it
    // is short (data/ListColumns.h).
    const QDate costsTo = c.year == c.today.year() ? c.today : yearEnd(c.year);
    // FINO splits the year in two: the monthly costs stop there, while the sums for the balance
    // and the cost per kilogram run to 31 December.
    const QVariantMap b = binds(c, {{QStringLiteral("DAL"), yearStart(c.year)},
                                    {QStringLiteral("AL"), yearEnd(c.year)},
                                    {QStringLiteral("FINO"), costsTo}});
    {
        // Product costs by the treatment's date, total costs by its register
        // date: a row counts for each within the year.
        const QString fito = S("CASE WHEN T.FITOFARMACO IS NOT NULL AND T.DATA BETWEEN :DAL AND :AL "
                               "THEN T.COSTO_FITO_UM * T.QTA_TOT END");
        // A treatment with both a product and a fertilizer counts in both sums. Without an ELSE
        // the CASE gives NULL, which SUM skips. That matters for a row registered within the year
        // but dated in another: it joins the group of its month yet adds nothing to that month's
        // products.
        const QString ferti = S("CASE WHEN T.FERTILIZZANTE IS NOT NULL AND T.DATA BETWEEN :DAL AND :AL "
                                "THEN T.COSTO_FITO_UM * T.QTA_TOT END");
        // The inner query makes one group per place list, month and side of FINO. The outer one
        // joins each group back to its row with the lowest id to fetch the list's text, and adds
        // the month and year sums as windows. If March has two lists with 10 and 15, both rows
        // carry 25 as the month's sum.
        QSqlQuery q = db::exec(
            c.db,
            S("SELECT ") + db::shortListPart(db::tableList(S("TRATTAMENTI"), S("R.LUOGHI_IDS")), S("L")) +
                S(", G.M, G.F, SUM(G.FI) OVER (PARTITION BY G.M, G.F), SUM(G.FE) OVER (PARTITION BY G.M, G.F), "
                  "SUM(G.FI) OVER (), SUM(G.FE) OVER (), G.Q, ") +
                db::longListPart(db::tableList(S("TRATTAMENTI"), S("R.LUOGHI_IDS")), S("L")) + S(" FROM (SELECT MIN(T.ID) AS R, "
              "EXTRACT(MONTH FROM T.DATA) AS M, IIF(T.DATA <= :FINO, 1, 0) AS F, SUM(") +
                fito + S(") AS FI, SUM(") + ferti +
                S(") AS FE, SUM(IIF(T.DATA_QDC BETWEEN :DAL AND :AL, T.COSTO_TOTALE, NULL)) AS Q "
                  "FROM TRATTAMENTI T WHERE T.ACCOUNT = :ACCOUNT AND (T.DATA_QDC BETWEEN :DAL AND :AL "
                  "OR T.DATA BETWEEN :DAL AND :AL) GROUP BY ") + db::listGroupKey(db::tableList(S("TRATTAMENTI"), S("T.LUOGHI_IDS"))) +
                S(", 2, 3) G JOIN TRATTAMENTI R ON R.ID = G.R AND R.ACCOUNT = :ACCOUNT"),
            b);
        while (q.next()) {
            // The current month can have two sets of groups, up to FINO and after it. Only the
            // first set enters the month maps; the second would overwrite it with the later days'
            // sum.
            if (q.value(2).toInt() == 1) {
                y.fitoByMonth[q.value(1).toInt()] = dec(db::value(q, 3));
                y.fertiByMonth[q.value(1).toInt()] = dec(db::value(q, 4));
            }
            // Month and year sums are repeated on the rows and so are assigned; adding them would
            // multiply them by the number of groups.
            y.fitoYear = dec(db::value(q, 5));
            y.fertiYear = dec(db::value(q, 6));
            // This amount belongs to the single group and is added up, since the same place list
            // returns for other months. It is null when no row of the group has both a register
            // date in the year and a cost. Columns 0 and 8 are the short and the long reading of
            // the same list.
            if (!q.value(7).isNull())
                y.treatmentsByPlaces[db::listText(q.value(0), q.value(8)).toString()] += dec(db::value(q, 7));
        }
    }
    {
        // Same shape as the treatments query, but with two different cost columns: COSTO_GG feeds
        // the month and year sums, COSTO_GG_ALL_TOT the sums per place list, without three work
        // types. The two results need not agree. The IS NULL test keeps rows with no work type,
        // which NOT IN alone would drop.
        QSqlQuery q = db::exec(
            c.db,
            S("SELECT ") + db::shortListPart(db::tableList(S("ORE_OPERATORI"), S("R.LUOGHI_IDS")), S("L")) +
                S(", G.M, G.F, SUM(G.S) OVER (PARTITION BY G.M, G.F), SUM(G.S) OVER (), G.K, ") +
                db::longListPart(db::tableList(S("ORE_OPERATORI"), S("R.LUOGHI_IDS")), S("L")) +
                S(" FROM (SELECT MIN(O.ID) AS R, EXTRACT(MONTH FROM O.DATA) AS M, IIF(O.DATA <= :FINO, 1, 0) AS F, "
              "SUM(O.COSTO_GG) AS S, SUM(IIF(O.TIPOLAVO IS NULL OR O.TIPOLAVO NOT IN (950, 951, 952), "
              "O.COSTO_GG_ALL_TOT, NULL)) AS K FROM ORE_OPERATORI O WHERE O.ACCOUNT = :ACCOUNT "
              "AND O.DATA BETWEEN :DAL AND :AL GROUP BY ") + db::listGroupKey(db::tableList(S("ORE_OPERATORI"), S("O.LUOGHI_IDS"))) +
                S(", 2, 3) G JOIN ORE_OPERATORI R ON R.ID = G.R AND R.ACCOUNT = :ACCOUNT"),
            b);
        // As above, repeated sums are assigned and the amounts per list are added.
        while (q.next()) {
            if (q.value(2).toInt() == 1)
                y.operatorsByMonth[q.value(1).toInt()] = dec(db::value(q, 3));
            y.operatorsYear = dec(db::value(q, 4));
            if (!q.value(5).isNull())
                y.operatorsByPlaces[db::listText(q.value(0), q.value(6)).toString()] += dec(db::value(q, 5));
        }
    }
    {
        // One pass gives four sums, and a row can enter more than one: article 902 is a consumable
        // and, on a supplier invoice tied to a machine, machine maintenance too. The IN list of
        // the WHERE is the union of the articles in the CASEs, so an article added to one of them
        // must be added there as well.
        QSqlQuery q = db::exec(
            c.db,
            S("SELECT SUM(CASE WHEN D.ARTICOLO IN (910, 911, 912) THEN D.IMPORTO_E_IMPOSTA_ART END), "
              "SUM(CASE WHEN D.ARTICOLO = 902 THEN D.IMPORTO_E_IMPOSTA_ART END), "
              "SUM(CASE WHEN D.ARTICOLO IN (904, 905, 913) THEN D.IMPORTO_E_IMPOSTA_ART END), "
              "SUM(CASE WHEN D.ATTREZZATURA IS NOT NULL AND D.TIPO_DOC = 'FATTURA FOR' "
              "AND D.ARTICOLO IN (902, 904, 908, 913) THEN D.IMPORTO_E_IMPOSTA_ART END) "
              "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :ACCOUNT "
              "AND D.ARTICOLO IN (902, 904, 905, 908, 910, 911, 912, 913) AND D.DATA_DOC BETWEEN :DAL AND :AL"),
            b);
        // Without a GROUP BY the sums come back as a single row, even when no document matches.
        if (q.next()) {
            y.fuels = dec(db::value(q, 0));
            y.consumables = dec(db::value(q, 1));
            y.maintenanceItems = dec(db::value(q, 2));
            y.machineMaintenance = dec(db::value(q, 3));
        }
    }
    // The flag is set on the local copy and published together with the sums. If a read above ends
    // in an exception, the cache stays unread and the next caller starts again.
    y.read = true;
    out = y;
    return out;
}

// ---- Cost per kilogram --------------------------------------------------------

QString DashKgUva::costText() const {
    // Without quintals there is no divisor and loadKgUva leaves perKg untouched, so the label
    // appears without a figure.
    if (quintals.sign() <= 0)
        return QStringLiteral("€ al Kg");
    return QStringLiteral("€ ") + ftosNdec(perKg, 4) + QStringLiteral(" al Kg");
}

QString DashKgUva::qtyText() const {
    // Uses the same test as costText, so the missing price and the reason for it appear together.
    if (quintals.sign() <= 0)
        return planned ? QStringLiteral("sul Producibile (No Disciplinare)") : QStringLiteral("sul Prodotto (No Raccolto)");
    return (planned ? QStringLiteral("sul Producibile (Qli ") : QStringLiteral("sul Prodotto (Qli ")) +
           ftosNdec(quintals, 0) + QStringLiteral(")");
}

// Adds up the year's costs source by source and divides them by the kilograms. Each amount added
// to the cost is also listed in sources, so the list always explains the total; a new source has
// to do both.
DashKgUva loadKgUva(const DashContext& c) {
    DashKgUva r;
    r.planned = c.planned;
    // One map serves the statements below, though not each of them uses all its names.
    const QVariantMap b = binds(c, {{QStringLiteral("DAL"), yearStart(c.year)},
                                    {QStringLiteral("AL"), yearEnd(c.year)},
                                    {QStringLiteral("ANNO"), c.year}});
    // For a cost that a single query can sum; the shared sums go through perPlaceList or the
    // documents loop.
    auto source = [&](const QString& name, const QString& sql) {
        const Decimal v = dec(db::scalar(c.db, sql, b));
        r.sources.append({name, v});
        r.cost += v;
    };
    // Operators, contractors and treatments count when their place list
    // names a place of the vine plots: summed per list, matched here.
    QSet<QString> vinePlaces;
    {
        // Kept as text because the ids are compared with the pieces of a comma-separated list.
        QSqlQuery q = db::exec(c.db,
                               QStringLiteral("SELECT DISTINCT A.LUOGO FROM APPEZZAMENTO A WHERE A.ACCOUNT = :ACCOUNT "
                                              "AND A.LUOGO IS NOT NULL AND A.TIPO_COLTURA IN %1")
                                   .arg(QLatin1String(kVineCrop)),
                               b);
        while (q.next())
            vinePlaces.insert(q.value(0).toString());
    }
    DashYearReads own;
    const DashYearReads& y = yearReads(c, own);
    // A list that names at least one vine place counts with its whole amount, once; nothing is
    // split among places. With vine place 12, a list "3,12,40" costing 200 adds 200.
    auto perPlaceList = [&](const QString& name, const std::map<QString, Decimal>& byPlaces) {
        Decimal v;
        for (const auto& [list, amount] : byPlaces)
            if (listHoldsAny(list, vinePlaces))
                v += amount;
        r.sources.append({name, v});
        r.cost += v;
    };
    perPlaceList(QStringLiteral("OPERATORI"), y.operatorsByPlaces);
    perPlaceList(QStringLiteral("TERZISTI"),
                 [&] {
                     // Contractor works aren't among the sums yearReads shares, so they are read
                     // here. The rows are grouped by a key of the list; the += keeps amounts
                     // together if two groups come back with the same text.
                     std::map<QString, Decimal> works;
                     QSqlQuery q = db::exec(
                         c.db,
                         S("SELECT ") + db::listColumns(db::tableList(S("LAVORAZIONI"), S("R.LUOGHI_IDS")), S("L")) +
                             S(", G.C FROM (SELECT MIN(W.ID) AS R, SUM(W.COSTO_TOTALE) AS C FROM LAVORAZIONI W "
                               "WHERE W.ACCOUNT = :ACCOUNT "
                               "AND (W.TIPOLAVO IS NULL OR W.TIPOLAVO NOT IN (950, 951, 952)) "
                               "AND W.DATA_LAVORAZIONE BETWEEN :DAL AND :AL GROUP BY ") +
                             db::listGroupKey(db::tableList(S("LAVORAZIONI"), S("W.LUOGHI_IDS"))) + S(") G JOIN LAVORAZIONI R ON R.ID = G.R AND R.ACCOUNT = :ACCOUNT"),
                         b);
                     while (q.next())
                         works[db::listText(q.value(0), q.value(1)).toString()] += dec(db::value(q, 2));
                     return works;
                 }());
    perPlaceList(QStringLiteral("TRATTAMENTI"), y.treatmentsByPlaces);
    // The document rows of fuels, consumables and maintenance.
    const std::pair<QString, Decimal> documents[] = {{QStringLiteral("DOCUMENTI"), y.fuels},
                                                     {QStringLiteral("DOCUMENTI MATERIALE USO"), y.consumables},
                                                     {QStringLiteral("DOCUMENTI MANUTENZIONI"), y.maintenanceItems}};
    // These amounts are taken whole for the account, without matching them to vine places.
    for (const auto& [name, v] : documents) {
        r.sources.append({name, v});
        r.cost += v;
    }
    // Rent counts for vine plots not sold, or sold after the chosen year: for 2023, a plot sold in
    // 2024 is in and one sold during 2023 is out.
    source(QStringLiteral("APPEZZAMENTI AFFITTI"),
           QStringLiteral("SELECT COALESCE(SUM(A.IMPORTO_A_PAGARE), 0) FROM APPEZZAMENTO A WHERE A.ACCOUNT = :ACCOUNT "
                          "AND A.TIPO_COLTURA IN %1 AND A.TIPO_POSSESSO = 'AFFITTO' "
                          "AND (A.DATA_VENDITA IS NULL OR EXTRACT(YEAR FROM A.DATA_VENDITA) > :ANNO)")
               .arg(QLatin1String(kVineCrop)));

    // The production rules of the year's vine plots.
    const QString rules = QStringLiteral("D.ACCOUNT = :ACCOUNT AND D.TIPO_COLTURA IN %1 "
                                         "AND D.ANNO_DISCIPLINARE = :ANNO AND D.APPEZZAMENTO IS NOT NULL")
                              .arg(QLatin1String(kVineCrop));
    // The rules condition names the alias D, so it fits just those queries that call DISCIPLINARE
    // by it.
    if (c.planned) {
        r.quintals = dec(db::scalar(c.db, QStringLiteral("SELECT SUM(D.QLI_TOT) FROM DISCIPLINARE D WHERE ") + rules, b));
    } else {
        // COUNT of a column skips nulls, so this is true when at least one of the year's rules
        // names a farm.
        const bool anyFarm =
            db::scalar(c.db, QStringLiteral("SELECT COUNT(D.PODERE) FROM DISCIPLINARE D WHERE ") + rules, b).toInt() > 0;
        QString sql = QStringLiteral("SELECT SUM(R.QLI_CONSEGNATI) FROM RACCOLTA R WHERE R.ACCOUNT = :ACCOUNT "
                                     "AND R.TIPO_COLTURA IN %1 AND R.ANNO_DISCIPLINARE = :ANNO "
                                     "AND R.APPEZZAMENTO IS NOT NULL")
                          .arg(QLatin1String(kVineCrop));
        // Deliveries are limited to the farms of the rules only if there are such farms. Otherwise
        // the IN would compare with nulls or nothing, match no delivery and bring the quintals to
        // zero.
        if (anyFarm)
            sql += QStringLiteral(" AND R.PODERE IN (SELECT D.PODERE FROM DISCIPLINARE D WHERE ") + rules +
                   QStringLiteral(")");
        r.quintals = dec(db::scalar(c.db, sql, b));
    }
    // A quintal is 100 kg: a cost of 6000 over 120 quintals is 6000 / 12000 = 0.5 per kg. The test
    // also keeps the division away from zero.
    if (r.quintals.sign() > 0)
        r.perKg = r.cost / (r.quintals * Decimal(100));
    return r;
}

// ---- Balance ----------------------------------------------------------------

qint64 roundHalfEven(const Decimal& d) {
    // Works on the scaled integer, without floating point. Division truncates towards zero, so a
    // negative remainder is moved up by one unit and q down, which makes q the floor. A half then
    // goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, which is odd,
    // so it gives -2.
    const std::int64_t raw = d.raw();
    std::int64_t q = raw / Decimal::kFactor;
    std::int64_t rem = raw % Decimal::kFactor;
    if (rem < 0) {
        rem += Decimal::kFactor;
        --q;
    }
    if (2 * rem > Decimal::kFactor || (2 * rem == Decimal::kFactor && q % 2 != 0))
        ++q;
    return q;
}

// The delta is taken from the exact amounts and rounded afterwards, so it may differ slightly from
// one worked out on the rounded slices. The labels are more than captions: balanceHasYearData
// tells slices apart by them and refreshBalanceRows stores them.
QList<std::pair<QString, qint64>> DashBalance::slices(bool planned) const {
    return {{planned ? QStringLiteral("€ PREVISTI") : QStringLiteral("€ CONSEGNATI"), roundHalfEven(revenue)},
            {QStringLiteral("DELTA"), roundHalfEven(delta())},
            {QStringLiteral("AFFITTI"), roundHalfEven(rents)},
            {QStringLiteral("OPERATORI"), roundHalfEven(operators)},
            {QStringLiteral("FITO"), roundHalfEven(fito)},
            {QStringLiteral("FERTI"), roundHalfEven(ferti)},
            {QStringLiteral("MANUTENZIONI"), roundHalfEven(maintenance)}};
}

DashBalance computeBalance(const DashContext& c) {
    DashBalance r;
    const QVariantMap b = binds(c, {{QStringLiteral("ANNO"), c.year},
                                    {QStringLiteral("DAL"), yearStart(c.year)},
                                    {QStringLiteral("AL"), yearEnd(c.year)}});
    // Planned revenue is the amount written in the year's rules; delivered revenue has to be
    // worked out from the harvest below.
    if (c.planned) {
        r.revenue = dec(db::scalar(
            c.db, S("SELECT SUM(EURO_TOT) FROM DISCIPLINARE WHERE ACCOUNT = :ACCOUNT AND ANNO_DISCIPLINARE = :ANNO"), b));
    } else {
        // Per regulation group: the delivered quintals times the average
        // price of the group's rules of the year.
        QSqlQuery q = db::exec(
            c.db,
            S("SELECT R.DISCIPLINARE, SUM(COALESCE(R.QLI_CONSEGNATI, 0)), "
              "(SELECT SUM(D.EURO_AVG_QLE_HA) FROM DISCIPLINARE D WHERE D.ACCOUNT = :ACCOUNT "
              "AND D.ID_RAGGRUPPAMENTO = R.DISCIPLINARE AND D.ANNO_DISCIPLINARE = :ANNO), "
              "(SELECT COUNT(D.EURO_AVG_QLE_HA) FROM DISCIPLINARE D WHERE D.ACCOUNT = :ACCOUNT "
              "AND D.ID_RAGGRUPPAMENTO = R.DISCIPLINARE AND D.ANNO_DISCIPLINARE = :ANNO) "
              "FROM RACCOLTA R WHERE R.ACCOUNT = :ACCOUNT AND R.ANNO_DISCIPLINARE = :ANNO GROUP BY R.DISCIPLINARE"),
            b);
        while (q.next()) {
            // Counts the rules that have a price, as nulls are skipped by both the sum and the
            // count. Prices 80 and 100 give 180 / 2 = 90, and 50 delivered quintals then bring
            // 4500. Dividing here keeps the average in Decimal.
            const int n = q.value(3).toInt();
            if (n <= 0)
                continue;   // no price: no revenue for this group
            r.revenue += dec(db::value(q, 1)) * (dec(db::value(q, 2)) / Decimal(n));
        }
    }
    // Rents are those of the plots that count today, whichever year is chosen, so they can be
    // there even for a year with no other data.
    const QDate today = c.today;
    r.rents = dec(db::scalar(c.db,
                             S("SELECT SUM(A.IMPORTO_A_PAGARE) FROM APPEZZAMENTO A WHERE A.ACCOUNT = :ACCOUNT "
                               "AND A.TIPO_POSSESSO = 'AFFITTO' AND ") +
                                 queries::plotCountsOn(QStringLiteral("A"), QStringLiteral(":OGGI")),
                             binds(c, {{QStringLiteral("OGGI"), today}})));
    {
        // The amounts are copied into the result inside this block, so the local sums may go at
        // its end. They cover the full year, while loadCosts stops at today for the current one.
        DashYearReads own;
        const DashYearReads& y = yearReads(c, own);
        r.operators = y.operatorsYear;
        r.fito = y.fitoYear;
        r.ferti = y.fertiYear;
        r.maintenance = y.machineMaintenance;
    }
    return r;
}

// DELTA follows from the other amounts and AFFITTI reflects today's rents, so neither shows that
// the chosen year has data. An amount that rounds to 0 counts as none.
bool balanceHasYearData(const QList<std::pair<QString, qint64>>& slices) {
    for (const auto& [label, amount] : slices)
        if (amount != 0 && label != QLatin1String("DELTA") && label != QLatin1String("AFFITTI"))
            return true;
    return false;
}

// Computes the balance and replaces the account's stored balance rows with it, one per slice. The
// reading is finished before the first row is deleted, so a failed figure leaves the stored rows
// as they were.
QList<std::pair<QString, qint64>> refreshBalanceRows(const DashContext& c) {
    const QList<std::pair<QString, qint64>> slices = computeBalance(c).slices(c.planned);
    const QString del = S("DELETE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = :ACCOUNT AND MAPPALI = ''");
    const QString ins = S("INSERT INTO DISCIPLINARE_RESE_APPO (ID, MAPPALI, ACCOUNT, DISCIPLINARE, EUR_AVG_QLE) "
                          "VALUES (GEN_ID(GEN_DISCIP_RESE_APPO_ID, 1), '', :ACCOUNT, :DISCIPLINARE, :IMPORTO)");
    // The amount is already a whole number and is bound as text, leaving the conversion to the
    // column's type to the database.
    auto rowBinds = [&](const QString& label, qint64 amount) {
        return binds(c, {{QStringLiteral("DISCIPLINARE"), label}, {QStringLiteral("IMPORTO"), QString::number(amount)}});
    };
    // A write link with the same connection name is the same connection, so the separate path is
    // taken just for a valid and truly different one.
    if (c.writeDb.isValid() && c.writeDb.connectionName() != c.db.connectionName()) {
        // The second link: rows an editor holds make it fail in a few seconds, never hang.
        LockedWrite w(c.writeDb);
        // Deletion and inserts go through the one LockedWrite and are committed together after the
        // last slice, so a half-written balance is not left for readers.
        w.exec(del, binds(c));
        for (const auto& [label, amount] : slices)
            w.exec(ins, rowBinds(label, amount));
        w.commit();
        return slices;
    }
    // Without a second link the same statements run on the reading connection, again as one
    // transaction.
    db::inTransaction(c.db, [&] {
        db::exec(c.db, del, binds(c));
        for (const auto& [label, amount] : slices)
            db::exec(c.db, ins, rowBinds(label, amount));
    });
    return slices;
}

// Long text columns can arrive as bytes rather than as a string; those are decoded as UTF-8 here,
// other values use their normal text form.
QString dashText(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// Written with all the decimals the type keeps, then stripped of the zeros at the end: 12,50 is
// shown as 12,5.
QString dashPlainNumber(const Decimal& d) {
    return Decimal::withoutTrailingZeros(d.toItalian(Decimal::kScale, true), QLatin1Char(','));
}

} // namespace orv
