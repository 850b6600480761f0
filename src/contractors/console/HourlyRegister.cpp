/*
 * Lists, totals, colours, marks as paid and deletes the hourly works, the rows of LAVORAZIONI
 * whose ORE_GIORNO_TOT is filled. The list and the totals take their conditions from
 * worksFilterWhere, so a filter means the same in both. calcolaTotMese can leave its two figures
 * in CHART_APPO, where chartRows picks them up later. The changes run inside runInUnit, and both
 * deletions first look for rows with a NDOC_INT_TER in the same unit and refuse if they find one.
 */
#include "HourlyRegister.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "contractors/IdList.h"
#include "data/FigureNamed.h"
#include "data/DBData.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "events/Events.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/hours/HoursRegister.h"
#include "workforce/hours/HoursRows.h"
#include "workforce/records/WorkRules.h"

#include <QHash>
#include <QSet>

namespace orv::contractors {

using workforce::readFirstRows;

namespace {

// Plot names of the rows, read in two grouped statements for the whole list.
void addPlotNames(QList<QVariantMap>& rows) {
    // Rows of one list tend to name the same plots and places, so the ids are gathered in sets
    // first and each goes into its query once.
    QSet<qint64> plots, places;
    for (const QVariantMap& r : rows) {
        for (qint64 id : positiveIdsOfList(r.value(QStringLiteral("APPEZZAMENTI_IDS"))))
            plots.insert(id);
        for (qint64 id : positiveIdsOfList(r.value(QStringLiteral("LUOGHI_IDS"))))
            places.insert(id);
    }
    QHash<qint64, QString> name;
    QHash<qint64, int> perPlace;
    // Without plot ids there is nothing to ask for: name stays empty and the rows below get no
    // plot names.
    if (!plots.isEmpty()) {
        QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
        Where w;
        w.inIds(QStringLiteral("ID"), QList<qint64>(plots.cbegin(), plots.cend()));
        for (const QVariantMap& r : readFirstRows(
                 QStringLiteral("SELECT ID, NOME FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT") + w.sql(b), b, -1))
            name.insert(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("NOME")).toString());
    }
    // How many plots each place has, needed below to tell a work on whole places from one on some
    // of their plots.
    if (!places.isEmpty()) {
        QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
        Where w;
        w.inIds(QStringLiteral("LUOGO"), QList<qint64>(places.cbegin(), places.cend()));
        for (const QVariantMap& r : readFirstRows(QStringLiteral("SELECT LUOGO, COUNT(DISTINCT ID) AS N FROM APPEZZAMENTO "
                                                                 "WHERE ACCOUNT = :ACCOUNT") +
                                                      w.sql(b) + QStringLiteral(" GROUP BY LUOGO"),
                                                  b, -1))
            perPlace.insert(r.value(QStringLiteral("LUOGO")).toLongLong(), r.value(QStringLiteral("N")).toInt());
    }
    // A row whose known plots are as many as its places have together shows " TUTTI APZ" instead
    // of the names. With places of 3 and 2 plots, 5 known plots give that text and 4 give four
    // names parted by carriage returns. Ids that the query did not return count neither as known
    // nor as names.
    for (QVariantMap& r : rows) {
        const QList<qint64> own = positiveIdsOfList(r.value(QStringLiteral("APPEZZAMENTI_IDS")));
        int known = 0;
        QStringList names;
        for (qint64 id : own)
            if (name.contains(id)) {
                ++known;
                names << name.value(id);
            }
        int ofPlaces = 0;
        for (qint64 p : positiveIdsOfList(r.value(QStringLiteral("LUOGHI_IDS"))))
            ofPlaces += perPlace.value(p);
        // known > 0 matters for a row without plots and places: 0 equals 0 there, and it would
        // otherwise read as all plots. The text is cut at 512 characters.
        r.insert(QStringLiteral("NOME_APZ"),
                 (known > 0 && known == ofPlaces ? QStringLiteral(" TUTTI APZ") : names.join(QLatin1Char('\r'))).left(512));
    }
}

} // namespace

// Conditions for a statement that calls LAVORAZIONI "a". An id of 0 or less sets no condition, and
// an invalid date leaves that end of the period open; valid dates are both included. hourly picks
// the side: ORE_GIORNO_TOT filled for hourly works, null for the others.
Where worksFilterWhere(const HourlyFilter& f, bool hourly) {
    Where w;
    if (hourly)
        w.notNull(QStringLiteral("a.ORE_GIORNO_TOT"));
    else
        w.isNull(QStringLiteral("a.ORE_GIORNO_TOT"));
    if (f.contractor > 0)
        w.eq(QStringLiteral("a.AZIENDA_CHE_ESEGUE"), f.contractor);
    if (f.dove > 0)
        w.eq(QStringLiteral("a.AZIENDA"), f.dove);
    if (f.addebitare > 0)
        w.eq(QStringLiteral("a.AZIENDA_DA_ADDEBITARE"), f.addebitare);
    // LUOGHI_IDS holds a list of ids, so the place goes through listEquals as text and not through
    // eq like the single ids.
    if (f.luogo > 0)
        w.listEquals(db::TableList{QStringLiteral("LAVORAZIONI"), QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")},
                     QString::number(f.luogo));
    if (f.tipoLavo > 0)
        w.eq(QStringLiteral("a.TIPOLAVO"), f.tipoLavo);
    if (f.from.isValid())
        w.ge(QStringLiteral("a.DATA_LAVORAZIONE"), f.from);
    if (f.to.isValid())
        w.le(QStringLiteral("a.DATA_LAVORAZIONE"), f.to);
    return w;
}

// The text and binds belong together: the account is bound here, the filter's values by
// sql(binds). The company to charge comes from a subselect, so a work without one stays in the
// list with a null name. The inner joins on contractor, company where and work type drop a work
// that lacks any of them. The closing a.ID settles ties, so equal days, contractors and starts
// keep a fixed order.
QString hourlyStatement(const HourlyFilter& f, QVariantMap& binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return QStringLiteral(
               "SELECT a.ID, a.AZIENDA, azDove.NOME_BREVE AS NOME_AZ_DOVE, a.AZIENDA_CHE_ESEGUE, az.NOME_BREVE AS NOME_AZ_CHE, "
               "(SELECT azDaAdd.NOME_BREVE FROM AZIENDA azDaAdd WHERE azDaAdd.ID = a.AZIENDA_DA_ADDEBITARE "
               "AND azDaAdd.ACCOUNT = a.ACCOUNT) AS NOME_AZIENDA_DA_ADD, "
               "a.OPERATORI, a.DATA_LAVORAZIONE, a.ORA_IN, a.ORA_OUT, a.ORE_GIORNO_TOT, a.ORA_IN2, a.ORA_OUT2, a.COSTO, "
               "a.COSTO_TOTALE, a.ORE_GIORNO_ALL_TOT_S, a.ORE_GIORNO_ALL_TOT_DT, a.NOME_LUOGHI, ") +
           // The lists read from their copies in the row (data/ListColumns.h).
           db::listColumns(db::TableList{QStringLiteral("LAVORAZIONI"), QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")},
                           QStringLiteral("LUOGHI_IDS")) +
           QStringLiteral(", ") +
           db::listColumns(db::TableList{QStringLiteral("LAVORAZIONI"), QStringLiteral("a"), QStringLiteral("APPEZZAMENTI_IDS")},
                           QStringLiteral("APPEZZAMENTI_IDS")) +
           QStringLiteral(", a.NOTE, a.ID_SQUADRA, tl.NOME AS NOME_LAVO, a.DATA_PAGAMENTO, a.DA_APP, a.NDOC_INT_TER, ") +
           workforce::flagPagatoColumn(QStringLiteral("a")) +
           QStringLiteral(" FROM LAVORAZIONI a JOIN AZIENDA az ON az.ID = a.AZIENDA_CHE_ESEGUE AND az.ACCOUNT = a.ACCOUNT "
                          "JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA AND azDove.ACCOUNT = a.ACCOUNT "
                          "JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT "
                          "WHERE a.ACCOUNT = :ACCOUNT") +
           worksFilterWhere(f, true).sql(binds) +
           QStringLiteral(" ORDER BY a.DATA_LAVORAZIONE DESC, a.AZIENDA_CHE_ESEGUE, a.ORA_IN DESC, a.ID DESC");
}

// The statement sorts the newest days first, so a cut at maxRows keeps the latest works. Plot
// names are added after the cut and are looked up just for the rows that stay.
QList<QVariantMap> hourlyRows(const HourlyFilter& f, int maxRows) {
    QVariantMap binds;
    const QString sql = hourlyStatement(f, binds);
    QList<QVariantMap> rows = readFirstRows(sql, binds, maxRows);
    addPlotNames(rows);
    return rows;
}

QString HourlyTotals::hoursText() const { return workforce::hoursText(minutes); }
QString HourlyTotals::costText() const { return ftos(cost); }

// Adds up the works of the filter without the row limit that hourlyRows takes, so the totals can
// cover more works than the list shows. Times are summed as whole minutes, 90 and 45 making 135,
// and become hours text or chart hours afterwards. writeChart also replaces the bars in
// CHART_APPO.
HourlyTotals calcolaTotMese(const HourlyFilter& f, bool writeChart) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    const QString sql = QStringLiteral("SELECT a.ID, a.ORE_GIORNO_ALL_TOT_DT, a.COSTO_TOTALE, a.DATA_LAVORAZIONE "
                                       "FROM LAVORAZIONI a "
                                       "WHERE a.ACCOUNT = :ACCOUNT") +
                        worksFilterWhere(f, true).sql(binds);
    HourlyTotals t;
    for (const QVariantMap& r : readFirstRows(sql, binds, -1)) {
        t.minutes += workforce::spanMinutes(r.value(QStringLiteral("ORE_GIORNO_ALL_TOT_DT")).toString());
        // The text names the work by its date, so that a cost that cannot be used can be traced to
        // its row.
        t.cost += db::figureFor(r.value(QStringLiteral("COSTO_TOTALE")), [&] {
            return QStringLiteral("«Costo totale» del lavoro del ") +
                   r.value(QStringLiteral("DATA_LAVORAZIONE")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        });
    }
    if (writeChart) {
        runInUnit([&] {
            // The former bars go first, in the same unit as the new ones; chartRows would
            // otherwise return old and new side by side.
            deleteWhere(QStringLiteral("CHART_APPO"), Where::all());
            const QList<std::pair<const char*, Decimal>> bars{{"COSTO ORA", t.cost},
                                                              {"ORE", Decimal(workforce::chartHours(t.minutes))}};
            // Becomes LEVELCH: 1 for "COSTO ORA", 2 for "ORE".
            int n = 0;
            for (const auto& [label, value] : bars)
                DBData::instance().write(DbRole::Main,
                                         QStringLiteral("INSERT INTO CHART_APPO (ACCOUNT, DATA_INIZIO, LEVELCH, NOMECH, VALORE) "
                                                        "VALUES (:ACCOUNT, :OGGI, :LIV, :NOME, :VALORE)"),
                                         {{QStringLiteral("ACCOUNT"), accountUtente()},
                                          {QStringLiteral("OGGI"), Clock::today()},
                                          {QStringLiteral("LIV"), ++n},
                                          {QStringLiteral("NOME"), QLatin1String(label)},
                                          {QStringLiteral("VALORE"), value.toString(4)}});
        });
    }
    return t;
}

// Gives the bars of the last calcolaTotMese that ran with writeChart; a run without it leaves them
// as they were. Sorting by name puts "COSTO ORA" before "ORE", the order in which they were
// written.
QList<std::pair<QString, Decimal>> chartRows() {
    QList<std::pair<QString, Decimal>> out;
    for (const QVariantMap& r : readFirstRows(QStringLiteral("SELECT NOMECH, VALORE FROM CHART_APPO WHERE ACCOUNT = :ACCOUNT "
                                                             "ORDER BY NOMECH"),
                                              {{QStringLiteral("ACCOUNT"), accountUtente()}}, -1))
        out.append({r.value(QStringLiteral("NOMECH")).toString(),
                    db::figureFor(r.value(QStringLiteral("VALORE")),
                                  QStringLiteral("Il valore «") + r.value(QStringLiteral("NOMECH")).toString().trimmed() +
                                      QStringLiteral("» del grafico"))});
    return out;
}

// hourlyCellColour recognises its columns by these very texts. Changing "Pag", "ORE GG", "Ope" or
// "Ore Tot" here alone would leave that column without colours.
const QStringList& hourlyTitles() {
    static const QStringList t{QStringLiteral("Terzista - Squadra"), QStringLiteral("Pag"),   QStringLiteral("Data"),
                               QStringLiteral("IN"),                 QStringLiteral("OUT"),   QStringLiteral("IN 2"),
                               QStringLiteral("OUT 2"),              QStringLiteral("ORE GG"), QStringLiteral("Ope"),
                               QStringLiteral("Ore Tot"),            QStringLiteral("Sq.")};
    return t;
}

// An empty result means the cell keeps its normal colour, as it does for every title not tested
// here.
std::optional<QColor> hourlyCellColour(const QString& title, const QVariantMap& row, const HourlyColours& c) {
    static const QColor yellow(Qt::yellow), red(Qt::red), lime(0x00, 0xff, 0x00);
    if (title == QLatin1String("ORE GG")) {
        const QVariant v = row.value(QStringLiteral("ORE_GIORNO_TOT"));
        // A work without daily hours gets no colour, which sets it apart from one with zero hours,
        // shown in red.
        if (v.isNull() || !v.isValid())
            return std::nullopt;
        const int m = workforce::minutesOf(v.toTime());
        // Zero is tested before the limits, since with a minimum above 0 it would otherwise come
        // out yellow.
        if (m == 0)
            return red;
        // The limits are in hours, the value in minutes, and both limits are still accepted. With
        // 4 and 10, the values 240 to 600 stay plain while 239 and 601 turn yellow.
        if (m < c.oreMin * 60 || m > c.oreMax * 60)
            return yellow;
        return std::nullopt;
    }
    if (title == QLatin1String("Ope") || title == QLatin1String("Ore Tot"))
        return row.value(QStringLiteral("OPERATORI")).toInt() > 1 ? std::optional<QColor>(yellow) : std::nullopt;
    // Just "F" gives red; any other value, a missing one included, gives lime.
    if (title == QLatin1String("Pag"))
        return row.value(QStringLiteral("FLAG_PAGATO")).toString() == QLatin1String("F") ? red : lime;
    return std::nullopt;
}

// Sets the payment date of one hourly work, or clears it when day is empty. Without a selected row
// (id 0 or less) it warns and returns false before touching the table.
bool modificaPagamento(qint64 id, const std::optional<QDate>& day) {
    if (id <= 0) {
        Prompter::instance().message(noRowText(), Prompter::Kind::Warning);
        return false;
    }
    runInUnit([&] {
        // An empty day is written as a null that still has the date type. The condition on
        // ORE_GIORNO_TOT keeps an id of a per-unit work from being changed here.
        updateWhere(QStringLiteral("LAVORAZIONI"),
                    {{QStringLiteral("DATA_PAGAMENTO"), day ? QVariant(*day) : QVariant(QMetaType(QMetaType::QDate))}},
                    Where().eq(QStringLiteral("ID"), id).notNull(QStringLiteral("ORE_GIORNO_TOT")), Rows::One);
    });
    return true;
}

// Returns true once the delete has run. No selected row, a "no" to the question and a billed work
// each return false; the first and the last also show a warning.
bool deleteHourlyRow(qint64 id) {
    if (id <= 0) {
        Prompter::instance().message(noRowText(), Prompter::Kind::Warning);
        return false;
    }
    if (!askYesNo(QStringLiteral("Vuoi ELIMINARE il record selezionato")))
        return false;
    // The return inside the lambda leaves the lambda alone, so this flag carries the refusal out.
    // The warning then appears after the unit has ended, not while it is open.
    bool billed = false;
    runInUnit([&] {
        const Where row = Where().eq(QStringLiteral("ID"), id).notNull(QStringLiteral("ORE_GIORNO_TOT"));
        // The same row with one more condition: a count above 0 means that it carries a
        // NDOC_INT_TER and has to stay.
        Where b = row;
        b.notNull(QStringLiteral("NDOC_INT_TER"));
        if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("LAVORAZIONI"), b) > Decimal()) {
            billed = true;
            return;
        }
        deleteWhere(QStringLiteral("LAVORAZIONI"), row, Rows::One);
    });
    if (billed) {
        Prompter::instance().message(QString::fromUtf8(workforce::kBilledRow), Prompter::Kind::Warning);
        return false;
    }
    return true;
}

// The last day a period deletion may reach is yesterday. With today on 10 May, an end of 31 May
// becomes 9 May, while 8 May stays as it is.
QDate periodDeletionEnd(const QDate& to, const QDate& today) { return to < today ? to : today.addDays(-1); }

// An empty contractorName reads as all companies, which is why eliminaOre passes the name just
// when the contractor really narrows the deletion.
QString periodDeletionQuestion(const QDate& from, const QDate& to, const QString& contractorName) {
    QString q = QStringLiteral("Sei SICURO di voler *** CANCELLARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n");
    q += contractorName.isEmpty() ? QStringLiteral(" DI TUTTE LE AZIENDE  ")
                                  : QStringLiteral(" - Dell'Azienda  ") + contractorName.toUpper();
    q += QStringLiteral("\r\n\r\n");
    q += QStringLiteral(" - Da data ") + from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n") +
         QStringLiteral(" - A  data ") + to.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ?");
    return q;
}

// Deletes the hourly works of a period. No value comes back when the user declines; otherwise the
// result holds either a refusal or the number of works deleted and, in mode "APP", what was
// released. Of the filter, the dates and the contractor count, the same things the question names.
std::optional<PeriodDeletion> eliminaOre(const QString& mode, const HourlyFilter& f, const QString& contractorName,
                                         const QDate& today) {
    if (!askYesNo(periodDeletionQuestion(f.from, f.to, f.contractor > 0 ? contractorName : QString())))
        return std::nullopt;
    PeriodDeletion out;
    // When from is today or later, this day lies before it and the conditions match no work.
    const QDate last = periodDeletionEnd(f.to, today);
    const bool app = mode == QLatin1String("APP");
    Where rows;
    rows.ge(QStringLiteral("DATA_LAVORAZIONE"), f.from).le(QStringLiteral("DATA_LAVORAZIONE"), last);
    if (f.contractor > 0)
        rows.eq(QStringLiteral("AZIENDA_CHE_ESEGUE"), f.contractor);
    // Mode "APP" narrows the deletion to works with DA_APP set; other modes take these and the
    // rest alike.
    if (app)
        rows.eq(QStringLiteral("DA_APP"), QStringLiteral("TRUE"));
    rows.notNull(QStringLiteral("ORE_GIORNO_TOT"));
    runInUnit([&] {
        // A single billed work in the period refuses the whole deletion, so either all the
        // matching works go or none does.
        Where billed = rows;
        billed.notNull(QStringLiteral("NDOC_INT_TER"));
        if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("LAVORAZIONI"), billed) >
            Decimal()) {
            out.refusal = QString::fromUtf8(workforce::kBilledRow);
            return;
        }
        // Counted before the delete, because the same conditions find nothing afterwards.
        out.rows = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("LAVORAZIONI"), rows)
                       .toInteger();
        deleteWhere(QStringLiteral("LAVORAZIONI"), rows);
        // Clock events are released for mode "APP" alone; the other modes end here.
        if (!app)
            return;
        // The contractors' and teams' clock events the import marked in the window.
        QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
        Where ev;
        // DATA_EVENTO carries a time, so the window runs up to, but not including, midnight after
        // the last day. From 1 May to a last day of 9 May it ends before 10 May 00:00, and an
        // event at 23:59 on the 9th still counts. A filled DATA_LAVORAZIONE is the import's mark,
        // and events with an elimination date are left out.
        ev.notNull(QStringLiteral("a.DATA_LAVORAZIONE"))
            .in(QStringLiteral("a.TIPO_EVENTO"), {events::code::kClockIn, events::code::kClockOut})
            .isNull(QStringLiteral("a.DATA_ELIMINAZIONE"))
            .eq(QStringLiteral("ut.TIPO_UTENTE"), QStringLiteral("AZIENDA"))
            .ge(QStringLiteral("a.DATA_EVENTO"), QDateTime(f.from, QTime(0, 0)))
            .lt(QStringLiteral("a.DATA_EVENTO"), QDateTime(last.addDays(1), QTime(0, 0)));
        if (f.contractor > 0)
            ev.eq(QStringLiteral("az.ID"), f.contractor);
        // An event knows its user, not the company; ID_UTENTE_ACC_APP links the two, so the
        // contractor's condition above can use az.ID.
        const QString sql = QStringLiteral("SELECT a.ID FROM EVENTO a, UTENTE ut, AZIENDA az "
                                           "WHERE a.ACCOUNT = :ACCOUNT AND az.ACCOUNT = :ACCOUNT AND a.UTENTE = ut.ID "
                                           "AND a.UTENTE = az.ID_UTENTE_ACC_APP") +
                            ev.sql(b);
        QList<qint64> ids;
        for (const QVariantMap& r : readFirstRows(sql, b, -1))
            ids << r.value(QStringLiteral("ID")).toLongLong();
        // Runs in the same unit as the delete, so the works and the marks on their events change
        // together.
        out.released = events::clearClockImported(ids);
    });
    // Shown after the unit has ended. The refusal is also returned, so a caller can tell it from a
    // period that held no works.
    if (!out.refusal.isEmpty())
        Prompter::instance().message(out.refusal, Prompter::Kind::Warning);
    return out;
}

} // namespace orv::contractors
