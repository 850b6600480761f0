/*
 * Checks, derives and stores a planned work, which the database holds as one LAVORAZIONI_PROG row
 * per day, tied together by the code in RAGGRUPPAMENTO. The small functions work out the period,
 * the farm summary texts, the surface and the row length that go into a PlannedWorkEntry.
 * savePlannedWork validates the entry, looks up the places and plots of its farms, and then
 * replaces all rows of the code. loadPlannedWork fills an entry back from the earliest of those
 * rows. Refusals are thrown as std::invalid_argument before the first write, with the text to
 * show.
 */
#include "PlannedWorkLogic.h"

#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/editors/TextLimits.h"
#include "land/LandSql.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <stdexcept>

namespace orv::workforce::ops {

namespace {

using land::SqlText;

// Metres of row assumed for each hectare, used by plannedRowLength when no measured rows exist.
const Decimal kPlanRowMetresPerHa(3070);
const Decimal kPlanM2PerHa(10000);

QString plannedIdText(const QList<qint64>& ids) {
    QStringList t;
    for (qint64 id : ids)
        t << QString::number(id);
    return t.join(QLatin1Char(','));
}

// An id of zero or less means "none chosen" and is stored as NULL; loadPlannedWork reads it back
// as 0.
QVariant plannedIdOrNull(qint64 id) { return id > 0 ? QVariant(QString::number(id)) : QVariant(); }

} // namespace

// Returns one line for each missing mandatory item, or an empty string when the entry is complete.
// Tractor and implement are optional and so not tested. listedFarms counts the farms on offer, not
// the ticked ones; savePlannedWork tests the ticked ones separately.
QString plannedMissingItems(const PlannedWorkEntry& e) {
    QString m;
    auto need = [&](bool ok, const char* item) {
        if (!ok)
            m += QString::fromUtf8(item) + QStringLiteral("\r\n");
    };
    need(e.executing > 0, "- Azienda che Esegue i Lavori");
    need(e.companyWhere > 0, "- Azienda per cui eseguire i Lavori");
    need(e.crop > 0, "- Coltura soggetta a Lavorazione");
    need(e.workType > 0, "- Tipo Lavorazione");
    need(e.operatore > 0, "- Operatore");
    need(!e.team.trimmed().isEmpty(), "- Nome Squadra");
    need(e.listedFarms > 0, "- Poderi dove Lavorare");
    return m;
}

// Repairs a reversed period according to which date was edited. With 10 May to 5 May, a changed
// start pulls the end along and gives 10 May to 10 May; otherwise both dates fall back to today
// and the last field of the result is true.
PlannedPeriod plannedPeriod(const QDate& from, const QDate& to, bool startChanged, const QDate& today) {
    PlannedPeriod p{from, to, 1, false};
    if (startChanged && p.from > p.to)
        p.to = p.from;
    if (p.from > p.to)
        return {today, today, 1, true};
    // Both ends count, so 1 May to 3 May is 3 days.
    p.days = int(p.from.daysTo(p.to)) + 1;
    return p;
}

// Summarises the ticked farms against those listed: 3 of 5 gives "PARZIALE-3-5", 5 of 5 gives
// "TUTTI-5-5".
QString plannedAllFarms(int checked, int listed) {
    return QStringLiteral("%1-%2-%3")
        .arg(checked >= listed ? QStringLiteral("TUTTI") : QStringLiteral("PARZIALE"))
        .arg(checked)
        .arg(listed);
}

// When every listed farm is named, one fixed phrase replaces the names, which also keeps the
// stored text short.
QString plannedFarmNames(const QStringList& names, int listed) {
    return names.size() >= listed ? QStringLiteral("TUTTI I PODERI") : joinIdList(names);
}

// Adds up the planted surface of the plots that lie on the farms and carry the given crop. Without
// a crop or farms the result is zero and no query runs.
Decimal plannedSurface(qint64 crop, const QList<qint64>& farms) {
    if (crop <= 0 || farms.isEmpty())
        return Decimal();
    SqlText s;
    s << QStringLiteral("SELECT SUM(a.SUPERFICIE_VITATA) FROM APPEZZAMENTO a WHERE a.ACCOUNT = ")
      << s.bind(accountUtente()) << QStringLiteral(" AND a.TIPO_COLTURA = ") << s.bind(crop)
      << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.PODERE"), farms);
    QSqlQuery q = s.run();
    return q.next() ? db::figureFor(q, 0) : Decimal();
}

// Sums the measured rows of the farms; unlike plannedSurface it does not filter by crop. The
// surface matters just for the estimate below, so it should be worked out first.
Decimal plannedRowLength(const QList<qint64>& farms, const Decimal& surface) {
    if (farms.isEmpty())
        return Decimal();
    SqlText s;
    s << QStringLiteral("SELECT SUM(a.LUNGHEZZA) FROM SUBFILARE a WHERE a.ACCOUNT = ") << s.bind(accountUtente())
      << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.PODERE"), farms);
    QSqlQuery q = s.run();
    Decimal len = q.next() ? db::figureFor(q, 0) : Decimal();
    // With no measured length, the surface in square metres is converted to hectares and
    // multiplied: 25000 / 10000 * 3070 gives 7675 metres.
    if (len.isZero() && surface > Decimal())
        len = surface / kPlanM2PerHa * kPlanRowMetresPerHa;
    return len;
}

// Returns an empty string when all four lists fit their columns, otherwise a message with the
// work's code and the list that does not. The texts must be the ones to be stored, as
// savePlannedWork passes them.
QString plannedListsOverlong(const QString& code, const QString& places, const QString& farms, const QString& farmNames,
                             const QString& plots) {
    const auto column = [](const char* c) {
        return ColumnRef{DbRole::Main, QStringLiteral("LAVORAZIONI_PROG"), QString::fromLatin1(c)};
    };
    const QString where = QString::fromUtf8(kPlannedFarmsCaption);
    const QString no = firstOverlong({{where + QStringLiteral(" (appezzamenti)"), plots, column("APPEZZAMENTI_IDS")},
                                      {where + QStringLiteral(" (poderi)"), farms, column("PODERI_IDS")},
                                      {where + QStringLiteral(" (nomi dei poderi)"), farmNames, column("NOME_PODERI")},
                                      {where + QStringLiteral(" (luoghi)"), places, column("LUOGHI_IDS")}});
    return no.isEmpty() ? no : QStringLiteral("Lavorazione programmata %1: %2").arg(code, no);
}

QString newPlannedCode() {
    return GetCodice(QStringLiteral("LAVORAZIONI_PROG"), QStringLiteral("L00"), QStringLiteral("RAGGRUPPAMENTO"));
}

// Serves new and changed works alike: the entry must already carry its code, and whatever is
// stored under that code is replaced. The checks come first and the lookups next, so a refusal
// leaves the stored work as it was.
void savePlannedWork(const PlannedWorkEntry& e) {
    const QString missing = plannedMissingItems(e);
    if (!missing.isEmpty())
        throw std::invalid_argument((QString::fromUtf8(kPlannedMissingHead) + missing).toStdString());
    // plannedMissingItems accepts farms that are listed but not ticked, so an empty choice is
    // caught here, before the farm ids are used in the queries below.
    if (e.farms.isEmpty())
        throw std::invalid_argument(kPlannedNoFarms);
    // The order of the dates is essential: with the start after the end, the day loop would insert
    // nothing after the delete, and the work would vanish.
    if (e.code.isEmpty() || !e.from.isValid() || !e.to.isValid() || e.from > e.to)
        throw std::invalid_argument(kPlannedBadPeriod);
    // A text its column cannot hold is refused naming the field: nothing is written.
    const auto column = [](const char* c) {
        return ColumnRef{DbRole::Main, QStringLiteral("LAVORAZIONI_PROG"), QString::fromLatin1(c)};
    };
    // The team name is measured trimmed and in capitals, exactly as it is stored, because capitals
    // can lengthen a text ("ß" becomes "SS").
    if (const QString no = firstOverlong({{QStringLiteral("Nome Squadra"), e.team.trimmed().toUpper(), column("NOME_SQUADRA")},
                                          {QStringLiteral("NOTE"), e.note, column("NOTE")}});
        !no.isEmpty())
        throw std::invalid_argument((no + QStringLiteral(" Nulla è stato registrato.")).toStdString());

    DBData& d = DBData::instance();
    const int acc = accountUtente();
    // Places of the farms, once each.
    QStringList places;
    {
        SqlText s;
        // Farms without a place are skipped, since a NULL would add an empty item to the stored
        // list and to its count.
        s << QStringLiteral("SELECT DISTINCT po.LUOGO FROM PODERE po WHERE po.ACCOUNT = ") << s.bind(acc)
          << QStringLiteral(" AND ") << s.inIds(QStringLiteral("po.ID"), e.farms)
          << QStringLiteral(" AND po.LUOGO IS NOT NULL ORDER BY 1");
        QSqlQuery q = s.run();
        while (q.next())
            places << q.value(0).toString();
    }
    // Plots of any crop on the farms, not sold before the start and active by the end.
    QStringList plots;
    {
        SqlText s;
        // For a work from 10 to 12 May, a plot sold on 10 May is left out, one sold on 11 May is
        // kept, and one activated on 12 May is kept. A plot without an activation date fails the
        // comparison and is left out.
        s << QStringLiteral("SELECT a.ID FROM APPEZZAMENTO a WHERE a.ACCOUNT = ") << s.bind(acc)
          << QStringLiteral(" AND ") << s.inIds(QStringLiteral("a.PODERE"), e.farms)
          << QStringLiteral(" AND (a.DATA_VENDITA IS NULL OR a.DATA_VENDITA > ") << s.bind(e.from)
          << QStringLiteral(") AND a.DATA_ATTIVAZIONE <= ") << s.bind(e.to) << QStringLiteral(" ORDER BY a.ID");
        QSqlQuery q = s.run();
        while (q.next())
            plots << q.value(0).toString();
    }

    const int days = int(e.from.daysTo(e.to)) + 1;
    const int n = int(e.farms.size());
    // The lists the work is stored with are kept whole: one its column cannot
    // hold refuses the save, naming the work and the list; nothing is written.
    if (const QString no = plannedListsOverlong(e.code, places.join(QLatin1Char(',')), plannedIdText(e.farms),
                                                plannedFarmNames(e.farmNames, e.listedFarms), plots.join(QLatin1Char(',')));
        !no.isEmpty())
        throw std::invalid_argument((no + QStringLiteral(" Nulla è stato registrato.")).toStdString());
    // These values are the same on every day of the work. Each list column goes with a count
    // column, so the two must change together. TUTTI_APZ counts e.farms while NOME_PODERI counts
    // e.farmNames, so the caller must supply one name per farm for them to agree.
    QVariantMap row{
        {QStringLiteral("ACCOUNT"), acc},
        {QStringLiteral("RAGGRUPPAMENTO"), e.code},
        {QStringLiteral("AZIENDA_CHE_ESEGUE"), e.executing},
        {QStringLiteral("AZIENDA"), e.companyWhere},
        {QStringLiteral("DATA_INS"), e.from},
        {QStringLiteral("DATA_FINE"), e.to},
        {QStringLiteral("GG_PREV"), days},
        {QStringLiteral("TIPO_COLTURA"), e.crop},
        {QStringLiteral("TIPOLAVO"), e.workType},
        {QStringLiteral("OPERATORI"), 1},
        {QStringLiteral("OPERATORE_IDS"), QString::number(e.operatore)},
        {QStringLiteral("TRATTRICE"), e.tractor > 0 ? QVariant(1) : QVariant()},
        {QStringLiteral("TRATTRICE_IDS"), plannedIdOrNull(e.tractor)},
        {QStringLiteral("ATTREZZATURA"), e.implement > 0 ? QVariant(1) : QVariant()},
        {QStringLiteral("ATTREZZATURA_IDS"), plannedIdOrNull(e.implement)},
        {QStringLiteral("LUOGHI"), int(places.size())},
        {QStringLiteral("LUOGHI_IDS"), places.join(QLatin1Char(','))},
        {QStringLiteral("PODERI"), n},
        {QStringLiteral("PODERI_IDS"), plannedIdText(e.farms)},
        {QStringLiteral("NOME_PODERI"), plannedFarmNames(e.farmNames, e.listedFarms)},
        {QStringLiteral("APPEZZAMENTI"), int(plots.size())},
        {QStringLiteral("APPEZZAMENTI_IDS"), plots.join(QLatin1Char(','))},
        {QStringLiteral("TUTTI_APZ"), plannedAllFarms(n, e.listedFarms)},
        {QStringLiteral("SUPERFICIE"), e.surface.toVariant()},
        {QStringLiteral("LUNGHEZZA_FILARI"), e.rowLength.toVariant()},
        {QStringLiteral("NOME_SQUADRA"), e.team.trimmed().toUpper()},
        {QStringLiteral("NOTE"), e.note.trimmed().isEmpty() ? QVariant() : QVariant(e.note)},
    };
    // Columns and placeholders come from the same list, so they stay in step when a field is added
    // to the map. ID and DATA_ESEC_PREVISTA are added by hand because they differ from day to day
    // and enter the map only inside the loop.
    QStringList cols = row.keys();
    cols << QStringLiteral("ID") << QStringLiteral("DATA_ESEC_PREVISTA");
    QStringList marks;
    for (const QString& c : cols)
        marks << QLatin1Char(':') + c;
    const QString insert = QStringLiteral("INSERT INTO LAVORAZIONI_PROG (%1) VALUES (%2)")
                               .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));

    // The old rows go and the new ones come in one unit of work.
    runInUnit([&] {
        // For a new code this matches nothing. For a changed work it clears every day, so a
        // shortened period leaves no leftover rows.
        d.write(DbRole::Main,
                QStringLiteral("DELETE FROM LAVORAZIONI_PROG WHERE ACCOUNT = :A AND RAGGRUPPAMENTO = :R"),
                {{QStringLiteral("A"), acc}, {QStringLiteral("R"), e.code}});
        // One row per day: 1 to 3 May writes three rows dated 1, 2 and 3 May, all with the same
        // DATA_INS and DATA_FINE. The map is reused, with its id and date overwritten on each
        // turn. Ids are drawn afresh at each save, so a row's ID does not survive an edit; the
        // code is the lasting key.
        for (int i = 0; i < days; ++i) {
            row[QStringLiteral("ID")] = db::nextId(d.main(), QStringLiteral("GEN_LAVORAZIONI_PROG_ID"));
            row[QStringLiteral("DATA_ESEC_PREVISTA")] = e.from.addDays(i);
            d.write(DbRole::Main, insert, row);
        }
    });
}

// One row is enough, since the rows of a work differ just in ID and planned day. An unknown code
// returns false and leaves the entry untouched.
bool loadPlannedWork(const QString& code, PlannedWorkEntry& e) {
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 * FROM LAVORAZIONI_PROG WHERE ACCOUNT = :A AND RAGGRUPPAMENTO = :R "
                       "ORDER BY DATA_ESEC_PREVISTA"),
        {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("R"), code}});
    if (rows.isEmpty())
        return false;
    const QVariantMap& r = rows.first();
    // Reads number and text columns alike by going through text. NULL gives 0, the entry's value
    // for "none".
    auto id = [&](const char* c) { return r.value(QString::fromLatin1(c)).toString().trimmed().toLongLong(); };
    e.code = code;
    e.executing = id("AZIENDA_CHE_ESEGUE");
    e.companyWhere = id("AZIENDA");
    e.crop = id("TIPO_COLTURA");
    e.workType = id("TIPOLAVO");
    e.operatore = id("OPERATORE_IDS");
    e.implement = id("ATTREZZATURA_IDS");
    e.tractor = id("TRATTRICE_IDS");
    e.team = r.value(QStringLiteral("NOME_SQUADRA")).toString().trimmed();
    e.note = r.value(QStringLiteral("NOTE")).toString();
    // The period comes from DATA_INS and DATA_FINE, which span the whole work, and not from
    // DATA_ESEC_PREVISTA, which is the day of this row alone.
    e.from = r.value(QStringLiteral("DATA_INS")).toDate();
    e.to = r.value(QStringLiteral("DATA_FINE")).toDate();
    // The ids are appended, so farms left from an earlier load must go first. farmNames and
    // listedFarms are not filled here; the caller has to set them before saving, as
    // savePlannedWork refuses an entry with no listed farms.
    e.farms.clear();
    for (const QString& f : splitIdList(r.value(QStringLiteral("PODERI_IDS")).toString()))
        e.farms << f.toLongLong();
    // The surface and the rows' length are not taken from the stored row:
    // the editor computes them again from the plots it writes.
    return true;
}

} // namespace orv::workforce::ops
