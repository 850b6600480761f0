/*
 * Computes the dashboard's figures a second way and turns both sides into comparable lines of
 * text. Floor::run fills a Figures from grouped reads on the context's db, finishes the sums in
 * C++, rewrites the balance rows through writeDb and keeps the balance for later. figureLines
 * prints a Figures in full; floorShown prints only what the window would display, and
 * dashboardShown reads that from a live Dashboard. The two shown lists match only while names,
 * order and number format stay in step. run needs a fresh Figures, because it adds to what it
 * finds, and must precede balance().
 */
#pragma once
// The dashboard's floor, shared by the suites that show the dashboard (its
// refresh, the start-up to the main window): every panel's figures from the
// fewest grouped statements through the raw engine (one pass per table where
// panels share one: plots, hours, treatments, documents, production rules;
// one statement for each list that only one panel reads; the balance's rows
// written by one insert), and what the dashboard shows, read from the window
// and written from the floor's figures the same way.
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "core/Dashboard.h"
#include "core/DashboardData.h"
#include "core/DashboardLayout.h"
#include "events/Events.h"
#include "queries/QueryKit.h"
#include "toolkit/Conversions.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocument>
#include <QTextEdit>
#include <QXYSeries>
#include <functional>
#include <map>

namespace orv::benchestate {

// Every panel's figures, as the refresh computes them.
struct Figures {
    DashSurfaces surfaces;
    QList<DashCoverageRow> coverage;
    QList<DashBar> harvest, deadlines, monitoring;
    QList<DashWorkRow> works;
    QList<DashMessageRow> messages;
    DashCosts costs;
    DashKgUva kg;
    // run leaves this list as it finds it, so the bilancio lines of figureLines depend on whatever
    // else fills it.
    QStringList balanceRows;   // the balance's rows as written
};

// The figures as text, one line each, in one order.
inline QStringList figureLines(const Figures& f) {
    QStringList out;
    // Decimals are printed through their own toString, not through double, so a difference in the
    // last digit still shows as a different line.
    auto d = [](const Decimal& v) { return v.toString(); };
    for (const auto& [place, mq] : f.surfaces.places)
        out << QStringLiteral("superficie ") + place + QLatin1Char('=') + d(mq);
    // The total and the count of plots to assign share one line: 2000 and 3 end in "=2000/3".
    out << QStringLiteral("superfici=") + d(f.surfaces.total) + QLatin1Char('/') + QString::number(f.surfaces.toAssign);
    for (const DashCoverageRow& r : f.coverage)
        out << QStringLiteral("copertura ") + r.places + QLatin1Char('|') + r.pest + QLatin1Char('|') +
                   r.end.toString(Qt::ISODate) + QLatin1Char('|') + r.delta;
    // The three bar lists share one form, the word, then number, label, value and detail, as in
    // "raccolto 1|label|120|detail". The number is part of the text, so a changed order shows up
    // even between bars that are otherwise alike.
    auto bars = [&](const char* what, const QList<DashBar>& list) {
        for (const DashBar& b : list)
            out << QString::fromLatin1(what) + QLatin1Char(' ') + QString::number(b.prog) + QLatin1Char('|') + b.label +
                       QLatin1Char('|') + d(b.value) + QLatin1Char('|') + b.detail;
    };
    bars("raccolto", f.harvest);
    bars("scadenze", f.deadlines);
    bars("monitoraggi", f.monitoring);
    for (const DashWorkRow& w : f.works)
        out << QStringLiteral("lavorazione ") + w.date.toString(Qt::ISODate) + QLatin1Char('|') + w.place +
                   QLatin1Char('|') + w.work;
    for (const DashMessageRow& m : f.messages)
        out << QStringLiteral("messaggio ") + m.date.toString(Qt::ISODate) + QLatin1Char(' ') + m.time +
                   QLatin1Char('|') + QString::number(m.type) + QLatin1Char('|') + m.user + QLatin1Char('|') +
                   m.color + QLatin1Char('|') + m.place + QLatin1Char('|') + m.comunica + QLatin1Char('|') +
                   m.equipment + QLatin1Char('|') + m.note;
    for (const DashMonthCosts& m : f.costs.months)
        out << QStringLiteral("costi ") + m.name + QLatin1Char('=') + d(m.operators) + QLatin1Char('/') + d(m.fito) +
                   QLatin1Char('/') + d(m.ferti);
    out << QStringLiteral("costi=") + d(f.costs.total);
    for (const auto& [name, v] : f.kg.sources)
        out << QStringLiteral("kg ") + name + QLatin1Char('=') + d(v);
    out << QStringLiteral("kg=") + d(f.kg.cost) + QLatin1Char('/') + d(f.kg.quintals) + QLatin1Char('/') + d(f.kg.perKg);
    for (const QString& r : f.balanceRows)
        out << QStringLiteral("bilancio ") + r;
    return out;
}

// The floor, through the raw engine; gives its statements.
class Floor {
public:
    // The context is copied, so account, year, today and both connections stay those given here
    // for every later run.
    explicit Floor(const DashContext& c) : m_c(c) {}

    // Issues thirteen statements, eleven reads and two writes, and returns that count. The plots
    // read must stay first, because the vine places it collects decide which hours, treatments and
    // works count towards the cost per kg. Totals and lists in f are added to, never cleared, so
    // passing the same Figures twice would double them.
    int run(Figures& f) {
        m_statements = 0;
        const int y = m_c.year;
        // Costs run to today in the current year and to 31 December in another one. With today at
        // 10 June 2024, year 2024 ends its costs on 10 June 2024 and year 2023 on 31 December
        // 2023.
        const QDate from(y, 1, 1), to(y, 12, 31), costsTo = y == m_c.today.year() ? m_c.today : to;
        const QVariantMap year{{"DAL", from}, {"AL", to}, {"ANNO", y}};
        // Join condition with the alias left open: arg replaces both %1 at once, with A for plots
        // and R for production rules. Used in a LEFT JOIN it keeps the other crops' rows, so a
        // non-null V.ID is the vine test in both statements.
        const QString vine = QStringLiteral("V.ID = %1.TIPO_COLTURA AND V.ACCOUNT = %1.ACCOUNT "
                                            "AND V.ID_TIPO_COLTURA_COMUNE = 1169");

        // Plots: surfaces by place, plots to assign, the vine places, the rents.
        QSet<QString> vinePlaces;
        Decimal vineRents, rents;
        std::map<QString, Decimal> byPlace;
        // One row for each pair of short name and place id. The IIFs give NULL for plots that
        // don't qualify, so a sum is NULL when none does. The three sums use different dates:
        // surfaces take plots that count on the reference date, vine rents take leased plots
        // unsold or sold after the year, and the last sum takes leased plots that count today.
        read(QStringLiteral("SELECT L.NOME_BREVE, A.LUOGO, SUM(IIF(A.SUPERFICIE_VITATA > 1 AND ") +
                 queries::plotCountsOn(QStringLiteral("A"), QStringLiteral(":RIF")) +
                 QStringLiteral(", A.SUPERFICIE_VITATA, NULL)), "
                            "COUNT(IIF(A.AZIENDA = 999, 1, NULL)), MAX(IIF(V.ID IS NULL, 0, 1)), "
                            "SUM(IIF(V.ID IS NOT NULL AND A.TIPO_POSSESSO = 'AFFITTO' AND (A.DATA_VENDITA IS NULL "
                            "OR EXTRACT(YEAR FROM A.DATA_VENDITA) > :ANNO), A.IMPORTO_A_PAGARE, NULL)), "
                            "SUM(IIF(A.TIPO_POSSESSO = 'AFFITTO' AND ") +
                 queries::plotCountsOn(QStringLiteral("A"), QStringLiteral(":OGGI")) +
                 QStringLiteral(", A.IMPORTO_A_PAGARE, NULL)) "
                            "FROM APPEZZAMENTO A LEFT JOIN LUOGO L ON L.ID = A.LUOGO AND L.ACCOUNT = A.ACCOUNT "
                            "LEFT JOIN TIPO_COLTURA V ON ") + vine.arg(QLatin1String("A")) +
                 QStringLiteral(" WHERE A.ACCOUNT = :ACCOUNT GROUP BY 1, 2"),
             {{"RIF", m_c.referenceDate()}, {"ANNO", y}, {"OGGI", m_c.today}}, [&](const QSqlQuery& q) {
                 // A place without a counted plot, or plots without a place name, get no surface
                 // entry. Two places with the same short name are added together: 1200 and 800
                 // under one name become a single 2000.
                 if (!q.value(2).isNull() && !q.value(0).isNull())
                     byPlace[q.value(0).toString()] += dec(q.value(2));
                 f.surfaces.toAssign += q.value(3).toInt();
                 // One vine plot is enough to make the whole place a vine place. The id is kept as
                 // text because holdsAny compares it with pieces of a comma-separated list.
                 if (q.value(4).toInt() == 1 && !q.value(1).isNull())
                     vinePlaces.insert(q.value(1).toString());
                 vineRents += dec(q.value(5));
                 rents += dec(q.value(6));
             });
        // The map hands the places over in name order. The total adds just the places listed, so
        // nameless plots stay out of it, though toAssign may have counted them.
        for (const auto& [place, mq] : byPlace) {
            f.surfaces.places.append({place, mq});
            f.surfaces.total += mq;
        }

        // Hours of the year: the months' day costs, the year's, and the
        // vine places' costs by place list.
        std::map<int, Decimal> operatorsByMonth;
        Decimal operatorsYear, operatorsVine;
        // The inner query groups by month, by whether the day is within the cost limit, and by
        // place list; the outer one repeats the month's and the year's sums on each of those rows.
        // One pass thus serves three panels. A work type of NULL is admitted by name, since NOT IN
        // gives unknown for NULL and would drop its cost.
        read(QStringLiteral("SELECT G.M, G.F, SUM(G.S) OVER (PARTITION BY G.M, G.F), SUM(G.S) OVER (), G.K, G.L, G.LL "
                            "FROM (SELECT EXTRACT(MONTH FROM O.DATA) AS M, IIF(O.DATA <= :FINO, 1, 0) AS F, ") +
                 placeList("O") + QStringLiteral(", SUM(O.COSTO_GG) AS S, "
                            "SUM(IIF(O.TIPOLAVO IS NULL OR O.TIPOLAVO NOT IN (950, 951, 952), "
                            "O.COSTO_GG_ALL_TOT, NULL)) AS K FROM ORE_OPERATORI O WHERE O.ACCOUNT = :ACCOUNT "
                            "AND O.DATA BETWEEN :DAL AND :AL GROUP BY 1, 2, 3, 4) G"),
             {{"DAL", from}, {"AL", to}, {"FINO", costsTo}}, [&](const QSqlQuery& q) {
                 // Assigned, not added, because every place-list row of the month carries the same
                 // window sum. With today at 10 June, June comes in two parts: days 1 to 10 with
                 // flag 1, which are kept, and later days with flag 0, which are left out here.
                 if (q.value(1).toInt() == 1)
                     operatorsByMonth[q.value(0).toInt()] = dec(q.value(2));
                 // This sum covers the whole year, days after the cost limit included; it goes to
                 // the balance, while the monthly costs stop at the limit.
                 operatorsYear = dec(q.value(3));
                 // The group's whole cost is added once if at least one of its places is a vine
                 // place: a list with two vine places isn't counted twice, and one that mixes vine
                 // and other places isn't split.
                 if (holdsAny(listaDi(q, 5).toString(), vinePlaces))
                     operatorsVine += dec(q.value(4));
             });

        // Treatments: the months' product costs, the year's, the vine
        // places' costs by place list (by their own date).
        std::map<int, Decimal> fitoByMonth, fertiByMonth;
        Decimal fitoYear, fertiYear, treatmentsVine;
        // The date test is repeated inside the CASE because the WHERE also lets in rows whose
        // DATA_QDC alone falls in the year. A treatment with DATA on 30 December 2023 and DATA_QDC
        // on 2 January 2024 counts in 2024 for the vine places, but adds nothing to December's
        // product costs.
        const QString fito = QStringLiteral("CASE WHEN T.FITOFARMACO IS NOT NULL AND T.DATA BETWEEN :DAL AND :AL "
                                            "THEN T.COSTO_FITO_UM * T.QTA_TOT END");
        const QString ferti = QStringLiteral("CASE WHEN T.FERTILIZZANTE IS NOT NULL AND T.DATA BETWEEN :DAL AND :AL "
                                             "THEN T.COSTO_FITO_UM * T.QTA_TOT END");
        // Same shape as the hours read, with two product sums per month and year. The vine cost Q
        // goes by DATA_QDC and the product sums by DATA, hence the OR in the WHERE: with one date
        // alone, the other figure would lose rows.
        read(QStringLiteral("SELECT G.M, G.F, SUM(G.FI) OVER (PARTITION BY G.M, G.F), "
                            "SUM(G.FE) OVER (PARTITION BY G.M, G.F), SUM(G.FI) OVER (), SUM(G.FE) OVER (), G.Q, G.L, G.LL "
                            "FROM (SELECT EXTRACT(MONTH FROM T.DATA) AS M, IIF(T.DATA <= :FINO, 1, 0) AS F, ") +
                 placeList("T") + QStringLiteral(", SUM(") + fito + QStringLiteral(") AS FI, SUM(") + ferti +
                 QStringLiteral(") AS FE, SUM(IIF(T.DATA_QDC BETWEEN :DAL AND :AL, T.COSTO_TOTALE, NULL)) AS Q "
                                "FROM TRATTAMENTI T WHERE T.ACCOUNT = :ACCOUNT AND (T.DATA_QDC BETWEEN :DAL AND :AL "
                                "OR T.DATA BETWEEN :DAL AND :AL) GROUP BY 1, 2, 3, 4) G"),
             {{"DAL", from}, {"AL", to}, {"FINO", costsTo}}, [&](const QSqlQuery& q) {
                 // Window sums again repeat on each place-list row, so the months and years below
                 // are assigned, while the vine cost differs per row and is added.
                 if (q.value(1).toInt() == 1) {
                     fitoByMonth[q.value(0).toInt()] = dec(q.value(2));
                     fertiByMonth[q.value(0).toInt()] = dec(q.value(3));
                 }
                 fitoYear = dec(q.value(4));
                 fertiYear = dec(q.value(5));
                 if (holdsAny(listaDi(q, 7).toString(), vinePlaces))
                     treatmentsVine += dec(q.value(6));
             });

        Decimal worksVine;
        // The place list takes columns 0 and 1, which is why the grouping is by 1, 2 and the cost
        // is read from column 2. As with the hours, types 950 to 952 are left out and a missing
        // type is kept.
        read(QStringLiteral("SELECT ") + listaBreve("W", "LUOGHI_IDS") +
                 QStringLiteral(", SUM(W.COSTO_TOTALE) FROM LAVORAZIONI W WHERE W.ACCOUNT = :ACCOUNT "
                                "AND (W.TIPOLAVO IS NULL OR W.TIPOLAVO NOT IN (950, 951, 952)) "
                                "AND W.DATA_LAVORAZIONE BETWEEN :DAL AND :AL GROUP BY 1, 2"),
             year, [&](const QSqlQuery& q) {
                 if (holdsAny(listaDi(q, 0).toString(), vinePlaces))
                     worksVine += dec(q.value(2));
             });

        // Documents: fuels, consumables, maintenance, the machines' repairs.
        Decimal docs[4];
        // The four sums overlap on purpose of the conditions: a 'FATTURA FOR' on article 904 with
        // a machine counts in both the third and the fourth, which feed different panels. The IN
        // list of the WHERE is the union of the articles named in the CASEs, so an article added
        // to a CASE must be added there too.
        read(QStringLiteral("SELECT SUM(CASE WHEN D.ARTICOLO IN (910, 911, 912) THEN D.IMPORTO_E_IMPOSTA_ART END), "
                            "SUM(CASE WHEN D.ARTICOLO = 902 THEN D.IMPORTO_E_IMPOSTA_ART END), "
                            "SUM(CASE WHEN D.ARTICOLO IN (904, 905, 913) THEN D.IMPORTO_E_IMPOSTA_ART END), "
                            "SUM(CASE WHEN D.ATTREZZATURA IS NOT NULL AND D.TIPO_DOC = 'FATTURA FOR' "
                            "AND D.ARTICOLO IN (902, 904, 908, 913) THEN D.IMPORTO_E_IMPOSTA_ART END) "
                            "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :ACCOUNT "
                            "AND D.ARTICOLO IN (902, 904, 905, 908, 910, 911, 912, 913) AND D.DATA_DOC BETWEEN :DAL AND :AL"),
             year, [&](const QSqlQuery& q) {
                 for (int i = 0; i < 4; ++i)
                     docs[i] = dec(q.value(i));
             });

        // Production rules of the year: the planned harvest's bars, the vine
        // quintals, the planned revenue.
        Decimal quintals, revenue;
        // Grouped by the full variety name though just its first five characters are shown, so two
        // varieties with the same beginning stay two bars with the same label. The counts of VC.ID
        // and APPEZZAMENTO tell whether the group has a variety and a plot at all.
        read(QStringLiteral("SELECT R.NOME, SUBSTRING(VC.NOME_VARIETA FROM 1 FOR 5), COUNT(VC.ID), "
                            "COUNT(R.APPEZZAMENTO), SUM(IIF(R.APPEZZAMENTO IS NOT NULL, R.QLI_TOT, NULL)), "
                            "SUM(IIF(R.APPEZZAMENTO IS NOT NULL AND V.ID IS NOT NULL, R.QLI_TOT, NULL)), SUM(R.EURO_TOT) "
                            "FROM DISCIPLINARE R LEFT JOIN VARIETA_COLTURA VC ON VC.ID = R.VARIETA_COLTURA "
                            "LEFT JOIN TIPO_COLTURA V ON ") + vine.arg(QLatin1String("R")) +
                 QStringLiteral(" WHERE R.ACCOUNT = :ACCOUNT AND R.ANNO_DISCIPLINARE = :ANNO "
                                "GROUP BY R.NOME, VC.NOME_VARIETA ORDER BY R.NOME, VC.NOME_VARIETA"),
             {{"ANNO", y}}, [&](const QSqlQuery& q) {
                 // Groups without a variety or without a plot get no bar, and use up no number,
                 // but their quintals and revenue are still added below the condition.
                 if (q.value(2).toInt() > 0 && q.value(3).toInt() > 0) {
                     DashBar b;
                     // Numbers start at 1 and follow the order of the rows, being taken from the
                     // list's size before the bar is appended.
                     b.prog = int(f.harvest.size()) + 1;
                     b.label = q.value(1).toString();
                     b.value = dec(q.value(4));
                     b.detail = QStringLiteral(" QLI  ") + ftos(b.value) + QStringLiteral(" DI ") + q.value(0).toString();
                     f.harvest << b;
                 }
                 quintals += dec(q.value(5));
                 revenue += dec(q.value(6));
             });

        // The lists that one panel alone reads.
        read(QStringLiteral("SELECT FROM_TABLE, TIPO_ALERT, COUNT(*), LIST(DISTINCT DESCRIZIONE, '@') FROM ALERT "
                            "WHERE ACCOUNT = :ACCOUNT AND (ATTIVO IS NULL OR ATTIVO <> 'FALSE') AND DATA_SCADENZA <= :LIMITE "
                            "GROUP BY FROM_TABLE, TIPO_ALERT ORDER BY FROM_TABLE, TIPO_ALERT"),
             {{"LIMITE", m_c.today.addDays(15)}}, [&](const QSqlQuery& q) {
                 // One bar for each source table and alert type, taking alerts due up to fifteen
                 // days from today, with no lower limit: overdue ones count as well. An ATTIVO of
                 // NULL counts as active.
                 DashBar b;
                 b.prog = int(f.deadlines.size()) + 1;
                 const QString type = q.value(1).toString();
                 b.label = type.left(5);
                 // The value counts every alert, while the detail lists each different description
                 // once: three alerts with the same text give 3 and one description.
                 b.value = Decimal(q.value(2).toLongLong());
                 // The descriptions are cut to 500 characters first and the whole to 600
                 // afterwards, so a long list can't push out the type in front of it.
                 b.detail = (type + QStringLiteral("@@") + dashText(q.value(3)).left(500)).left(600);
                 f.deadlines << b;
             });
        namespace ev = events::sql;
        const QString e = QStringLiteral("E");
        // ATTREZZATURE_IDS is text, so it is cast only when it is a single number of at most nine
        // digits, which fits an INTEGER (999999999 is below 2147483647). A list such as "12,13"
        // gives NULL and the message has no equipment, where a bare cast would make the statement
        // fail.
        read(QStringLiteral("SELECT E.DATA_EVENTO, E.TIPO_EVENTO, U.NOME, TE.COLOR, L.NOME_BREVE, TL.NOME, E.QUANTITA, "
                            "AR.DESCRIZIONE, (SELECT EQ.DESCRIZIONE FROM ATTREZZATURE EQ WHERE EQ.ACCOUNT = E.ACCOUNT "
                            "AND EQ.ID = IIF(TRIM(E.ATTREZZATURE_IDS) SIMILAR TO '0|[1-9][0-9]{0,8}', "
                            "CAST(TRIM(E.ATTREZZATURE_IDS) AS INTEGER), NULL)), E.NOTE FROM ") +
                 QLatin1String(events::kTable) +
                 QStringLiteral(" E LEFT JOIN UTENTE U ON U.ID = E.UTENTE LEFT JOIN TIPO_EVENTO TE ON TE.ID = E.TIPO_EVENTO "
                                "LEFT JOIN LUOGO L ON L.ID = E.LUOGO LEFT JOIN TIPOLAVO TL ON TL.ID = E.TIPO_LAVORAZIONE "
                                "LEFT JOIN ARTICOLI AR ON AR.ID = E.ARTICOLO WHERE E.ACCOUNT = :ACCOUNT AND ") +
                 ev::communication(e) + QStringLiteral(" AND E.DATA_EVENTO > :DAL ORDER BY E.DATA_EVENTO DESC, TE.COLOR"),
             {{"DAL", QDateTime(m_c.today.addDays(-20), QTime(0, 0))}},
             [&](const QSqlQuery& q) { f.messages << dashMessageRow(q); });
        // A work without a work type is named by its event type.
        read(QStringLiteral("SELECT DISTINCT ") + ev::eventDay(e) +
                 QStringLiteral(", E.TIPO_LAVORAZIONE, COALESCE(TL.NOME, TE.NOME), E.LUOGO, L.NOME_BREVE FROM ") +
                 QLatin1String(events::kTable) +
                 QStringLiteral(" E LEFT JOIN TIPOLAVO TL ON TL.ID = E.TIPO_LAVORAZIONE "
                                "LEFT JOIN TIPO_EVENTO TE ON TE.ID = E.TIPO_EVENTO AND TE.ACCOUNT = :ACCOUNT "
                                "LEFT JOIN LUOGO L ON L.ID = E.LUOGO WHERE E.ACCOUNT = :ACCOUNT AND ") +
                 ev::liveRow(e) + QStringLiteral(" AND E.DATA_EVENTO > :DAL AND ") + ev::notCommunication(e) +
                 QStringLiteral(" ORDER BY 1 DESC, 5, 3"),
             {{"DAL", QDateTime(m_c.today.addDays(-10), QTime(0, 0))}}, [&](const QSqlQuery& q) {
                 // DISTINCT has already folded events with the same day, work and place into one
                 // row. The ids are selected too, so two places that merely share a short name
                 // still give two rows.
                 f.works << DashWorkRow{q.value(0).toDate(), q.value(4).toString(), q.value(2).toString()};
             });
        // Counts reports per event type up to the last day of the chosen year, without a lower
        // limit, so those still open from earlier years are included.
        read(QStringLiteral("SELECT SUBSTRING(TE.NOME FROM 1 FOR 5), TE.NOME, ") + ev::reportCount(e) +
                 QStringLiteral(" FROM ") + QLatin1String(events::kTable) +
                 QStringLiteral(" E JOIN TIPO_EVENTO TE ON TE.ID = E.TIPO_EVENTO WHERE E.ACCOUNT = :ACCOUNT "
                                "AND E.LUOGO IS NOT NULL AND ") +
                 ev::fieldReport(e) + QStringLiteral(" AND ") + ev::openRow(e) + QStringLiteral(" AND ") + ev::liveRow(e) +
                 QStringLiteral(" AND ") + ev::eventDay(e) + QStringLiteral(" <= :AL GROUP BY TE.NOME ORDER BY 1, 2"),
             {{"AL", to}}, [&](const QSqlQuery& q) {
                 DashBar b;
                 b.prog = int(f.monitoring.size()) + 1;
                 b.label = q.value(0).toString();
                 b.value = dec(q.value(2));
                 b.detail = dashPlainNumber(b.value) + QStringLiteral(" - ") + q.value(1).toString();
                 f.monitoring << b;
             });
        // The end of cover is the latest of treatment date plus days of cover, worked out row by
        // row before MAX: 1 June with 10 days ends on 11 June and beats 5 June with 3 days, which
        // ends on 8 June.
        const char* const endExpr = "MAX(DATEADD(FC.TEMPO_DI_COPERTURA DAY TO T.DATA))";
        // Coverage follows today's year, not the year chosen for the other panels.
        const int ty = m_c.today.year();
        // The single arg call puts the end expression in all three places marked %1. Both limits
        // are strict: with today at 10 June, covers ending from 12 May to 14 June are listed, the
        // latest first.
        read(QStringLiteral("SELECT T.NOME_LUOGHI, T.AVVERSITA, %1 FROM TRATTAMENTI T "
                            "JOIN FITOFARMACI F ON F.ID = T.FITOFARMACO AND F.ACCOUNT = T.ACCOUNT "
                            "JOIN FITO_COLTURA FC ON FC.FITO_NREG = F.NUMERO_REGISTRAZIONE "
                            "AND FC.TIPO_COLTURA = T.TIPO_COLTURA AND FC.ACCOUNT = T.ACCOUNT "
                            "WHERE T.ACCOUNT = :ACCOUNT AND T.DATA BETWEEN :DAL AND :AL "
                            "AND FC.TEMPO_DI_COPERTURA IS NOT NULL GROUP BY T.NOME_LUOGHI, T.AVVERSITA "
                            "HAVING %1 > CAST(:DOPO AS DATE) AND %1 < CAST(:PRIMA AS DATE) ORDER BY 3 DESC, 2, 1")
                 .arg(QLatin1String(endExpr)),
             {{"DAL", QDate(ty, 1, 1)}, {"AL", QDate(ty, 12, 31)}, {"DOPO", m_c.today.addDays(-30)},
              {"PRIMA", m_c.today.addDays(5)}},
             [&](const QSqlQuery& q) {
                 DashCoverageRow r;
                 r.places = q.value(0).toString();
                 r.pest = q.value(1).toString();
                 r.end = q.value(2).toDate();
                 r.delta = coverageDeltaText(r.end, m_c.today);
                 f.coverage << r;
             });

        // The panels' figures from the sums.
        f.costs.from = from;
        f.costs.to = costsTo;
        static const char* const names[12] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                              "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
        // Every month up to the limit gets an entry, also one without costs, since operator[] on
        // the maps creates a default Decimal for a missing month. Stopping at 10 June gives six
        // entries, a past year twelve.
        for (int m = 1; m <= costsTo.month(); ++m) {
            DashMonthCosts mc{m, QString::fromLatin1(names[m - 1]), operatorsByMonth[m], fitoByMonth[m], fertiByMonth[m]};
            f.costs.total += mc.total();
            f.costs.months << mc;
        }
        // The vine costs by source, in the order in which figureLines prints them. docs[3] isn't
        // among them: it goes only to the balance, as its maintenance.
        const std::pair<const char*, Decimal> sources[] = {
            {"OPERATORI", operatorsVine}, {"TERZISTI", worksVine}, {"TRATTAMENTI", treatmentsVine},
            {"DOCUMENTI", docs[0]}, {"DOCUMENTI MATERIALE USO", docs[1]}, {"DOCUMENTI MANUTENZIONI", docs[2]},
            {"APPEZZAMENTI AFFITTI", vineRents}};
        for (const auto& [name, v] : sources) {
            f.kg.sources.append({QString::fromLatin1(name), v});
            f.kg.cost += v;
        }
        f.kg.quintals = quintals;
        // A quintal is 100 kg, so a cost of 50000 over 1000 quintals gives 50000 / 100000 = 0.5
        // per kg. Without quintals the division is skipped and perKg keeps the value it had.
        if (quintals.sign() > 0)
            f.kg.perKg = f.kg.cost / (quintals * Decimal(100));

        // The balance's seven rows, written in one statement.
        DashBalance b;
        // The balance uses account-wide sums, not the vine ones: all planned revenue, all leased
        // plots that count today, and the whole year's hours and products.
        b.revenue = revenue;
        b.rents = rents;
        b.operators = operatorsYear;
        b.fito = fitoYear;
        b.ferti = fertiYear;
        b.maintenance = docs[3];
        // Copies of a QSqlDatabase share one connection, so the transaction opened on w covers
        // both queries built from it. Other connections don't see the state between the delete and
        // the insert.
        QSqlDatabase w = m_c.writeDb;
        w.transaction();
        QSqlQuery del(w);
        del.prepare(QStringLiteral("DELETE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = :A AND MAPPALI = ''"));
        del.bindValue(QStringLiteral(":A"), m_c.account);
        exec(del);
        QStringList rows;
        QSqlQuery ins(w);
        // The same slices(true) call is made by floorShown, so the rows written here and the
        // balance lines shown there come from the same list.
        const QList<std::pair<QString, qint64>> slices = b.slices(true);
        for (int i = 0; i < slices.size(); ++i)
            rows << QStringLiteral("SELECT CAST(:D%1 AS VARCHAR(24)) AS D, CAST(:I%1 AS BIGINT) AS I FROM RDB$DATABASE").arg(i);
        // Each slice becomes a one-row SELECT with its own pair of parameters, :D0 and :I0, :D1
        // and :I1 and so on, joined by UNION ALL. The casts give the parameters a type, which
        // Firebird can't infer in a bare select list; they also limit a label to 24 characters.
        // GEN_ID runs for each row and so gives each its own id.
        ins.prepare(QStringLiteral("INSERT INTO DISCIPLINARE_RESE_APPO (ID, MAPPALI, ACCOUNT, DISCIPLINARE, EUR_AVG_QLE) "
                                   "SELECT GEN_ID(GEN_DISCIP_RESE_APPO_ID, 1), '', :A, X.D, X.I FROM (") +
                    rows.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") X"));
        ins.bindValue(QStringLiteral(":A"), m_c.account);
        // The numbering must follow the loop that built the SELECTs, or a label would meet another
        // slice's amount.
        for (int i = 0; i < slices.size(); ++i) {
            ins.bindValue(QStringLiteral(":D%1").arg(i), slices[i].first);
            ins.bindValue(QStringLiteral(":I%1").arg(i), slices[i].second);
        }
        exec(ins);
        w.commit();
        m_balance = b;
        return m_statements;
    }
    // Holds the balance of the last run; before the first one it is just a default DashBalance.
    const DashBalance& balance() const { return m_balance; }

private:
    static Decimal dec(const QVariant& v) { return Decimal::fromVariant(v); }
    // A place list read from its copy (the blob only where the copy is
    // NULL), as the columns L and LL of a grouped read.
    static QString placeList(const char* alias) {
        // LL stays NULL wherever the short copy exists, so the blob is fetched only for rows that
        // lack it. Grouped reads must group by both columns: with L alone, all rows without a copy
        // would fall together whatever their places.
        return QStringLiteral("%1.LUOGHI_IDS_BREVE AS L, CASE WHEN %1.LUOGHI_IDS_BREVE IS NULL THEN %1.LUOGHI_IDS END AS LL")
            .arg(QLatin1String(alias));
    }
    // Compares whole pieces after trimming, so "12, 7" matches place 7 but not place 1, as a plain
    // text search would.
    static bool holdsAny(const QString& list, const QSet<QString>& ids) {
        for (const QString& e : list.split(QLatin1Char(',')))
            if (ids.contains(e.trimmed()))
                return true;
        return false;
    }
    // A failed statement is reported and still counted, so the number run returns depends on the
    // path, not on success. After a failure read gets no rows and its figures keep their earlier
    // values.
    void exec(QSqlQuery& q) {
        if (!q.exec())
            std::fprintf(stderr, "pavimento: %s\n", qPrintable(q.lastError().text()));
        ++m_statements;
    }
    // Runs one SELECT and hands each row to the callback. Keys in values are written without the
    // colon, which is added here; :ACCOUNT is bound for every statement, so callers don't pass it.
    void read(const QString& sql, const QVariantMap& values, const std::function<void(const QSqlQuery&)>& row) {
        QSqlQuery q(m_c.db);
        // Both settings must come before exec. Forward-only spares the result cache, which suits
        // callbacks that read each row once; high precision asks the driver for numbers as text,
        // so amounts needn't pass through double on their way to Decimal.
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.prepare(sql))
            std::fprintf(stderr, "pavimento: %s\n", qPrintable(q.lastError().text()));
        q.bindValue(QStringLiteral(":ACCOUNT"), m_c.account);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        // The traced time covers execution, fetching and the callbacks, but not the prepare above.
        QElapsedTimer t;
        t.start();
        exec(q);
        while (q.next())
            row(q);
        if (qEnvironmentVariableIsSet("ORV_BENCH_TRACE"))
            std::fprintf(stderr, "pavimento %8.1f ms %s\n", t.nsecsElapsed() / 1e6, qPrintable(sql.left(60)));
    }

    DashContext m_c;
    DashBalance m_balance;
    int m_statements = 0;
};

// A chart's series as lines: a bar set's label and bars, a pie's slices, a
// line's points.
inline QStringList seriesLines(const QString& name, QChart* chart) {
    // Gives one line per bar set or line and one per slice, with two fixed decimals: a set with
    // values 4 and 7 reads "name|label|4.00|7.00". A series of another kind adds nothing.
    QStringList out;
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    for (QAbstractSeries* s : chart->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
            for (QBarSet* set : bars->barSets()) {
                QStringList v{name, set->label()};
                for (int i = 0; i < set->count(); ++i)
                    v << n(set->at(i));
                out << v.join(QLatin1Char('|'));
            }
        } else if (auto* pie = qobject_cast<QPieSeries*>(s)) {
            for (QPieSlice* slice : pie->slices())
                out << name + QLatin1Char('|') + slice->label() + QLatin1Char('|') + n(slice->value());
        } else if (auto* line = qobject_cast<QXYSeries*>(s)) {
            // Only the y values are printed, in point order; a shift along the x axis alone would
            // not show.
            QStringList v{name, line->name()};
            for (const QPointF& p : line->points())
                v << n(p.y());
            out << v.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Object names looked up in the window. Their order is the order of the output, and floorShown
// writes the same names in the same order by hand, so a change here must be made there too.
inline const char* const kCharts[] = {"dbcSuperfici", "dbcRaccolto", "dbcAlertScadenze", "dbcMonitoraggi", "dbcCostiRicavi",
                               "dbcBilancio"};
inline const char* const kTexts[] = {"reMsg", "reLavorazioni", "reAlertTratta"};
inline const char* const kLabels[] = {"lbCostoKg", "lbKgQta", "lbSuperficieTot", "lbCostiTot", "lbNuoviLuoghi"};

// What the refreshed dashboard shows: its figures' labels, its text boxes'
// texts and every chart's bars, slices and lines.
inline QStringList dashboardShown(Dashboard& w) {
    // A widget that isn't found is passed over without a line, so it shows up as an entry missing
    // from the list.
    QStringList out;
    for (const char* l : kLabels)
        if (auto* label = w.findChild<QLabel*>(QLatin1String(l)))
            out << QLatin1String(l) + QLatin1Char('=') + label->text();
    for (const char* t : kTexts)
        if (auto* box = w.findChild<QTextEdit*>(QLatin1String(t)))
            out << QLatin1String(t) + QLatin1Char('=') + box->toPlainText();
    for (const char* c : kCharts)
        if (auto* view = w.findChild<QChartView*>(QLatin1String(c)))
            out << seriesLines(QLatin1String(c), view->chart());
    return out;
}

// The same from the floor's figures: the bars one set each (its own bar
// standing, the others naught), the pies' slices by their size (none when
// every value is naught), the costs' three lines month by month, the texts
// written as the boxes write them.
inline QStringList floorShown(const Figures& f, const DashBalance& balance) {
    QStringList out;
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    // QTextEdit also keeps its text in a QTextDocument, so sending the HTML through one here gives
    // the same treatment of breaks and spaces as toPlainText on the window's boxes.
    auto plain = [](const DashText& t) {
        QTextDocument doc;
        doc.setHtml(dashTextToHtml(t));
        return doc.toPlainText();
    };
    out << QStringLiteral("lbCostoKg=") + f.kg.costText() << QStringLiteral("lbKgQta=") + f.kg.qtyText()
        << QStringLiteral("lbSuperficieTot=") + f.surfaces.totalText()
        << QStringLiteral("lbCostiTot=") + f.costs.totalText()
        << QStringLiteral("lbNuoviLuoghi=") + f.surfaces.noticeText();
    out << QStringLiteral("reMsg=") + plain(messagesText(f.messages))
        << QStringLiteral("reLavorazioni=") + plain(worksText(f.works))
        << QStringLiteral("reAlertTratta=") + plain(coverageText(f.coverage));
    // Sizes are absolute, so a loss of 12.5 appears as 12.50. A zero slice is still written when
    // another value isn't zero: 0 and -12.5 give 0.00 and 12.50, while 0 and 0 give no lines at
    // all.
    auto pie = [&](const char* name, const QList<std::pair<QString, Decimal>>& values) {
        bool any = false;
        for (const auto& v : values)
            any = any || v.second.sign() != 0;
        if (any)
            for (const auto& [label, value] : values)
                out << QLatin1String(name) + QLatin1Char('|') + label + QLatin1Char('|') + n(value.abs().toDouble());
    };
    // Each bar is a set as long as the whole list, with its value at its own position. For values
    // 4, 7 and 2 the second line ends in "0.00|7.00|0.00".
    auto bars = [&](const char* name, const QList<DashBar>& list) {
        for (int i = 0; i < list.size(); ++i) {
            QStringList v{QLatin1String(name), list[i].label};
            for (int j = 0; j < list.size(); ++j)
                v << n(i == j ? list[i].value.toDouble() : 0.0);
            out << v.join(QLatin1Char('|'));
        }
    };
    pie("dbcSuperfici", f.surfaces.places);
    bars("dbcRaccolto", f.harvest);
    bars("dbcAlertScadenze", f.deadlines);
    bars("dbcMonitoraggi", f.monitoring);
    // Member pointers let one loop print the three lines. The sequence Series2, Series3, Series1
    // is part of the output, so sorting it would change the lines.
    const std::pair<const char*, Decimal DashMonthCosts::*> lines[] = {
        {"Series2", &DashMonthCosts::operators}, {"Series3", &DashMonthCosts::fito}, {"Series1", &DashMonthCosts::ferti}};
    for (const auto& [name, field] : lines) {
        QStringList v{QStringLiteral("dbcCostiRicavi"), QLatin1String(name)};
        for (const DashMonthCosts& m : f.costs.months)
            v << n((m.*field).toDouble());
        out << v.join(QLatin1Char('|'));
    }
    const QList<std::pair<QString, qint64>> slices = balance.slices(true);
    // Amounts go back to Decimal because pie takes Decimals. The balance has two gates:
    // balanceHasYearData here and pie's own test for a value other than zero.
    QList<std::pair<QString, Decimal>> values;
    for (const auto& [label, amount] : slices)
        values.append({label, Decimal(amount)});
    if (balanceHasYearData(slices))
        pie("dbcBilancio", values);
    return out;
}

} // namespace orv::benchestate
