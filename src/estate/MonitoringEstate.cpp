/*
 * Writes what happens on the estate over time: app events such as clock-ins, messages, traps and
 * field reports, the oenologist's visits, and the deadlines of machines and people. Everything is
 * dated relative to the Estate's today, so the data looks current whenever it is built. Nearly
 * every record points at users, places, machines, operators or companies that other builders put
 * into the Estate, so those must have run first. The demo is a short hand-written season that
 * falls back or skips a section when some of these are missing, while the large builder computes
 * its rows by formula and needs places and companies to exist.
 */
#include "MonitoringEstate.h"

#include "StationsEstate.h"
#include "WorkforceEstate.h"

#include <QTime>

namespace orv::estate::monitoring {

namespace {

// The work of the season in the vineyard, by month.
void buildDemoMonitoringEstate(Estate& e) {
    // Besides its own records, this reads the users, places, work types, machines, operators and
    // plotInfo already in the Estate and changes none of these lists.
    Writer& w = e.w;
    const QDate t = e.today;
    // With fewer than three users, the missing ones fall back to the first, so the events still
    // have an author. With none at all, the ids are 0. The places on the next line work the same
    // way.
    const qint64 marco = e.appUsers.value(0), giulia = e.appUsers.value(1, marco), luca = e.appUsers.value(2, marco);
    const qint64 colle = e.places.value(0), fonti = e.places.value(1, colle), piano = e.places.value(2, colle);

    // Works clocked in from the app in the last days.
    const struct {
        int daysAgo;
        qint64 user;
        qint64 place;
        bool mowing;
    } works[] = {{8, marco, colle, false}, {5, luca, fonti, false}, {2, marco, piano, true}, {1, luca, colle, false}};
    // The month is that of the day worked, not of today, so a clock-in from the end of last month
    // gets last month's work.
    for (const auto& k : works) {
        const QDate day = t.addDays(-k.daysAgo);
        // Mowing is written only from April to September. For the visit to piano two days ago, a
        // June day gives SFA, while a December day falls back to the vineyard work of that month.
        const QString code = k.mowing && day.month() >= 4 && day.month() <= 9 ? QStringLiteral("SFA")
                                                                              : vineyardWorkOfMonth(day.month());
        event(w, QDateTime(day, QTime(7, 30)), kClockIn, k.user,
              {{"LUOGO", k.place}, {"TIPO_LAVORAZIONE", e.workTypes.value(code)}, {"LAT", "43.0583"},
               {"LNG", "11.4892"}});
    }
    // Messages with the app.
    const qint64 tractor = e.machines.value(0);
    // The machine ids are stored as text, and without machines the id is 0 and the column becomes
    // null instead of naming a machine 0.
    event(w, QDateTime(t.addDays(-3), QTime(18, 5)), kMessageFromApp, marco,
          {{"LUOGO", colle}, {"TIPO_LAVORAZIONE", 122}, {"ARTICOLO", 910}, {"QUANTITA", "45.000"},
           {"ATTREZZATURE_IDS", tractor ? QVariant(QString::number(tractor)) : QVariant()},
           {"NOTE", "Rifornimento fatto in cantina"}});
    event(w, QDateTime(t.addDays(-6), QTime(16, 40)), kMessageFromApp, luca,
          {{"LUOGO", fonti}, {"TIPO_LAVORAZIONE", 120}, {"NOTE", "Rotto un palo sul filare 14, da sostituire"}});
    // A notice goes from one person to another: giulia is the user and marco the sender. event()
    // puts the user in MITTENTE by default, so the real sender has to be given in more.
    event(w, QDateTime(t.addDays(-2), QTime(12, 15)), kNotice, giulia,
          {{"LUOGO", piano}, {"TIPO_LAVORAZIONE", 120}, {"MITTENTE", marco},
           {"NOTE", "Domani passare dal Piano del Rio con l'atomizzatore"}});

    // Field reports of the last weeks, still open, each where it was seen
    // (the maps show only reports with a position), dated from today so
    // that the report windows' first selection (this year, this month)
    // holds them.
    const qint64 downy = eventType(w, QStringLiteral("PERONOSPORA FOGLIE"), {{"COLOR", "yellow"}, {"NOME_BREVE", "Peronospora"}});
    // The returned id is what the reports below carry as their event type, so the types have to be
    // written before them.
    const qint64 hail = eventType(w, QStringLiteral("GRANDINE DANNI"), {{"COLOR", "red"}, {"NOME_BREVE", "Grandine"}});
    const qint64 mildew = eventType(w, QStringLiteral("OIDIO GRAPPOLI"), {{"COLOR", "orange"}, {"NOME_BREVE", "Oidio"}});
    // Two pheromone traps for the grape moth, laid two months ago on a row of
    // their place and known to the app by their tag.
    const struct {
        qint64 place;
        int row;
        const char* tag;
    } traps[] = {{colle, 3, "TRAP-01"}, {fonti, 14, "TRAP-02"}};
    // Laid 60 days ago, which is before both catches below (9 and 2 days ago); a catch should not
    // be older than its trap.
    for (const auto& trap : traps)
        event(w, QDateTime(t.addDays(-60), QTime(8, 30)), kTrap, marco,
              {{"LUOGO", trap.place}, {"FILARE", trap.row}, {"TAG", trap.tag},
               {"NOTE", "Trappola a feromoni per tignoletta"}});
    const struct {
        // Holds either an id returned by eventType() or the constant kTrapCatch, hence the wide
        // type.
        qint64 type;
        int daysAgo;
        qint64 place;
        const char* qty;
        const char* note;
        // Counts from 1 so that 0 can mean a report without a trap. The place of a catch is
        // written out by hand and has to be the place of its trap.
        int trap;   // the trap of a catch: 1 or 2
        const char *lat, *lng;
    } reports[] = {
        {downy, 26, colle, "5", "Macchie d'olio sulle foglie basse", 0, "43.05842", "11.48897"},
        {downy, 19, fonti, "3", nullptr, 0, "43.06115", "11.49342"},
        {mildew, 11, piano, "8", "Grappoli con muffa bianca", 0, "43.05527", "11.48411"},
        {hail, 4, colle, "15", "Grandinata, danni sul 15% dei grappoli", 0, "43.05871", "11.48968"},
        {kTrapCatch, 9, colle, "12", "Tignoletta: 12 catture nella trappola 1", 1, "43.05809", "11.48932"},
        {kTrapCatch, 2, fonti, "4", "Tignoletta: 4 catture nella trappola 2", 2, "43.06148", "11.49301"},
    };
    for (const auto& r : reports) {
        // A report without a note stores null. The position is kept as text, so all five decimals
        // arrive as written.
        Row more{{"LUOGO", r.place}, {"QUANTITA", r.qty},
                 {"NOTE", r.note ? QVariant(QString::fromUtf8(r.note)) : QVariant()},
                 {"LAT", QString::fromLatin1(r.lat)}, {"LNG", QString::fromLatin1(r.lng)}};
        // Tag and row are copied from the traps array, so a catch always matches its trap: trap 2
        // reads traps[1] and gives TRAP-02 on row 14. The subtraction is only valid behind this
        // check, as 0 would read before the array.
        if (r.trap) {
            more.insert(QStringLiteral("TAG"), QString::fromLatin1(traps[r.trap - 1].tag));
            more.insert(QStringLiteral("FILARE"), traps[r.trap - 1].row);
        }
        // event() takes the type as an int, so the id is narrowed here.
        event(w, QDateTime(t.addDays(-r.daysAgo), QTime(9, 0)), int(r.type), marco, more);
    }

    // The oenologist's visits of the last two weeks, the first with its report.
    if (e.operators.size() > 1 && !e.companies.isEmpty()) {
        // The oenologist is the second operator, which is why the condition above asks for more
        // than one.
        const struct {
            int daysAgo;
            qint64 place;
        } visits[] = {{12, colle}, {4, fonti}};
        bool first = true;
        for (const auto& v : visits) {
            // The first visit walks every plot of its place, the second only one.
            QStringList plotIds;
            // On the first visit every plot of the place is taken; on the second, the list stops
            // being empty after one match and the rest are passed over. With the demo land, the
            // visit to colle gets its three vineyards and the one to fonti only the first of its
            // two.
            for (const PlotInfo& p : e.plotInfo)
                if (p.place == v.place && (first || plotIds.isEmpty()))
                    plotIds << QString::number(p.id);
            // The duration is written several times over and has to agree: 9:00 to 11:00, two
            // hours as a time and "2:00" as text. The number of plots and the list of their ids
            // come from the same list, so those two cannot differ.
            const qint64 visit = workforce::hours(
                w, e.companies[0], e.operators[1], t.addDays(-v.daysAgo), 100,
                {{"ORA_IN", QTime(9, 0)}, {"ORA_OUT", QTime(11, 0)}, {"ORE_GIORNO_TOT", QTime(2, 0)},
                 {"ORE_GIORNO_ALL_TOT_S", "2:00"}, {"LUOGHI", 1}, {"LUOGHI_IDS", QString::number(v.place)},
                 {"NOME_LUOGHI", e.placeNames.value(v.place)}, {"OPERATORI", 1},
                 {"APPEZZAMENTI", int(plotIds.size())}, {"APPEZZAMENTI_IDS", plotIds.join(QLatin1Char(','))},
                 {"NOTE", "Visita tecnica in vigneto"}});
            // The report points at the visit through ID_MONITORAGGIO, so it needs the id just
            // returned.
            if (first)
                w.insert(QStringLiteral("RAPPORTI"),
                         {{"ID_MONITORAGGIO", visit},
                          {"OPERAZIONI_AGRONOMICHE", "Sfogliatura lato est da completare"},
                          {"NUTRIZIONE", "Nessuna carenza visibile"},
                          {"DIFESA", "Peronospora sotto controllo, proseguire con rame"},
                          {"GESTIONE_INFESTANTI", "Sfalcio dell'interfila entro la settimana"},
                          {"PROGRAMMAZIONE_FUTURA", "Nuova visita tra dieci giorni"}});
            // Cleared only here, because both the choice of plots and the report above still
            // depend on it.
            first = false;
        }
    }

    // Deadlines of the machines and of the operators.
    const qint64 main = e.companies.value(0);
    // Machine 4 is the highest index used below, so five machines are needed; with fewer, the
    // alerts and the papers are both left out.
    if (e.machines.size() >= 5) {
        alert(w, main, QStringLiteral("ATTREZZATURE"), e.machines[0], QStringLiteral("REVISIONE"),
              QStringLiteral("Trattore Landini Rex 90"), t.addDays(6), {{"ID_TIPO_ALERT", 1032}});
        alert(w, main, QStringLiteral("ATTREZZATURE"), e.machines[4], QStringLiteral("ASSICURAZIONE"),
              QStringLiteral("Furgone Fiat Doblò"), t.addDays(12), {{"ID_TIPO_ALERT", 1058}, {"IMPORTO", "640.00"}});
        alert(w, main, QStringLiteral("ATTREZZATURE"), e.machines[1], QStringLiteral("BOLLO"),
              QStringLiteral("Trattore Fiat 80-66"), t.addDays(45), {{"ID_TIPO_ALERT", 1057}, {"IMPORTO", "95.00"}});
        // The tractor's papers in its documents grid: the revision due and
        // last year's insurance, already past.
        const struct {
            // The REVISIONE row repeats the due date and type number of the tractor's first alert
            // above, so the paper and its alert must be changed together. The overdue insurance
            // has no alert here.
            const char* type;
            QDate due;
            int alertType;
            const char* amount;
        } papers[] = {{"REVISIONE", t.addDays(6), 1032, nullptr}, {"ASSICURAZIONE", t.addDays(-30), 1058, "610.00"}};
        // ANNO is the year of the due date, not of today: in mid-January, the insurance that ended
        // 30 days ago belongs to the year before. A null amount is stored as null.
        for (const auto& p : papers)
            w.insert(QStringLiteral("DOCUMENTI"),
                     {{"AZIENDA", main}, {"TIPO_DOCUMENTO", p.type}, {"FROM_TABLE", "ATTREZZATURE"},
                      {"FROM_ID", e.machines[0]}, {"ANNO", p.due.year()}, {"DATA_INSERIMENTO", QDateTime(t, QTime(9, 0))},
                      {"DESCRIZIONE", "Trattore Landini Rex 90"}, {"DATA_SCADENZA", p.due},
                      {"ID_TIPO_ALERT", p.alertType}, {"IMPORTO", p.amount ? QVariant(p.amount) : QVariant()}});
    }
    // Only the first operator gets a deadline, and his name is written out, so it has to stay the
    // name of operators[0].
    if (!e.operators.isEmpty())
        alert(w, main, QStringLiteral("OPERATORI"), e.operators[0], QStringLiteral("SCADENZA PATENTINO FITOSANITARI"),
              QStringLiteral("ROSSI MARCO"), t.addDays(70), {{"ID_TIPO_ALERT", 1016}});
}

// App events over ten years (clock-ins and stock unloads), traps and
// catches (the last two months still open), 200000 field reports (with the
// products' app unloads, 500000 events in all) and 20000 deadlines.
void buildLargeMonitoringEstate(Estate& e) {
    Writer& w = e.w;
    const QDate t = e.today;
    // Used as a divisor in the bulk inserts below, so an estate without places would divide by
    // zero.
    const int places = int(e.places.size());
    w.insertMany(QStringLiteral("EVENTO"),
                 {"ID", "DATA_EVENTO", "TIPO_EVENTO", "UTENTE", "MITTENTE", "MOLTIPLICATORE", "LUOGO", "NOTE", "QUANTITA"},
                 250000, [&](int i) {
                     // Going round 3650 days spreads the rows evenly over ten years. Row 4000 is
                     // 350 days old at 7:40, by user 9000, and a message from the app since 4000
                     // is not a multiple of 7.
                     return QVariantList{200000 + i, QDateTime(t.addDays(-(i % 3650)), QTime(7 + i % 10, i % 60)),
                                         i % 7 == 0 ? 701 : kMessageFromApp, 9000 + i % 10, 9000 + i % 10, 1,
                                         e.places[i % places], QStringLiteral("nota evento %1").arg(i),
                                         QStringLiteral("3.000")};
                 });
    // Shares the table with the other bulk inserts, so each one starts its ids in a block of its
    // own: 200000, 1200000, 1400000 and 1700000. The row counts must not let one block run into
    // the next.
    w.insertMany(QStringLiteral("EVENTO"),
                 {"ID", "DATA_EVENTO", "TIPO_EVENTO", "UTENTE", "MITTENTE", "MOLTIPLICATORE", "LUOGO", "QUANTITA",
                  "DATA_LAVORAZIONE"},
                 20000, [&](int i) {
                     // A row stays open, without DATA_LAVORAZIONE, when it is less than 60 days
                     // old; older ones are closed with today's date. Row 3700 is 50 days old and
                     // so still open.
                     return QVariantList{1200000 + i, QDateTime(t.addDays(-(i % 3650)), QTime(9, 0)),
                                         i % 2 ? 991 : kTrapCatch, 9000, 9000, 1, e.places[i % places], 2,
                                         i % 3650 < 60 ? noDate() : QVariant(t)};
                 });
    // Field reports of four types over ten years, with their position,
    // one plot for half of them, quantities for a third; the last three
    // months still open.
    const char* const names[] = {"PERONOSPORA FOGLIE", "OIDIO GRAPPOLI", "GRANDINE DANNI", "MAL DELL'ESCA"};
    const char* const colours[] = {"yellow", "orange", "red", "brown"};
    // The ids are given instead of drawn, because the reports below compute their type as 1100 + i
    // % 4. Names and colours go together by position, and the short name is the first ten letters,
    // so the first one is PERONOSPOR.
    for (int k = 0; k < 4; ++k)
        eventType(w, QString::fromLatin1(names[k]),
                  {{"ID", 1100 + k}, {"COLOR", colours[k]}, {"NOME_BREVE", QString::fromLatin1(names[k]).left(10)}});
    w.insertMany(QStringLiteral("EVENTO"),
                 {"ID", "DATA_EVENTO", "TIPO_EVENTO", "UTENTE", "MITTENTE", "MOLTIPLICATORE", "LUOGO", "FILARE", "LAT",
                  "LNG", "ACCURACY", "QUANTITA", "APPEZZAMENTI_IDS", "NOTE", "DATA_LAVORAZIONE"},
                 200000, [&](int i) {
                     // The age decides both the event date and whether the report is still open,
                     // so it is worked out once.
                     const int age = i % 3650;
                     // The last four decimals of the position are the row number padded with
                     // zeros: row 57 gives 43.70057, where without padding it would be 43.757.
                     // Every third row has a quantity and every second a plot id, from the land's
                     // block at 10000. From 90 days on, a report is closed seven days after its
                     // date, which is always in the past.
                     return QVariantList{1400000 + i, QDateTime(t.addDays(-age), QTime(6 + i % 12, i % 60)),
                                         1100 + i % 4, 9000 + i % 10, 9000 + i % 10, 1, e.places[i % places],
                                         1 + i % 40, QStringLiteral("43.7%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                                         QStringLiteral("11.2%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                                         QStringLiteral("4.50"), i % 3 ? QVariant() : QVariant(QStringLiteral("%1.000").arg(1 + i % 9)),
                                         i % 2 ? QVariant() : QVariant(QString::number(10000 + i % 2000)),
                                         i % 5 ? QVariant() : QVariant(QStringLiteral("segnalazione %1").arg(i)),
                                         age < 90 ? noDate() : QVariant(t.addDays(-age + 7))};
                 });
    // Diesel taken by ten tractors, about one refuelling a day.
    if (e.machines.size() >= 60)
        w.insertMany(QStringLiteral("EVENTO"),
                     {"ID", "DATA_EVENTO", "TIPO_EVENTO", "UTENTE", "MITTENTE", "MOLTIPLICATORE", "TIPO_LAVORAZIONE",
                      "ATTREZZATURE_IDS", "QUANTITA"},
                     4000, [&](int i) {
                         // Ten machines are used, every sixth of the list, so the highest index is
                         // 54 and the check for 60 covers it. User and machine both follow i % 10,
                         // so user 9003 always refuels machines[18].
                         return QVariantList{1700000 + i, QDateTime(t.addDays(-(i % 3650)), QTime(7, 30)), 122,
                                             9000 + i % 10, 9000 + i % 10, 1, 122,
                                             QString::number(e.machines[(i % 10) * 6]), QStringLiteral("60.000")};
                     });
    w.insertMany(QStringLiteral("ALERT"),
                 {"ID", "AZIENDA", "FROM_TABLE", "FROM_ID", "TIPO_ALERT", "DESCRIZIONE", "DATA_SCADENZA", "ATTIVO"},
                 20000, [&](int i) {
                     // Due dates run from 3600 days ago to 49 days ahead, so nearly all are past
                     // and a few are still to come: row 3610 is due in 10 days. All belong to the
                     // first company, which has to exist.
                     return QVariantList{900000 + i, e.companies[0],
                                         i % 2 ? QStringLiteral("ATTREZZATURE") : QStringLiteral("DOCUMENTI_GEST"), i,
                                         QStringLiteral("TIPO %1").arg(i % 8), QStringLiteral("Scadenza %1").arg(i % 300),
                                         t.addDays(i % 3650 - 3600), QStringLiteral("TRUE")};
                 });
}

} // namespace

// The user is also entered as the sender, which suits events a person records himself; notices
// from others give MITTENTE in more.
qint64 event(Writer& w, const QDateTime& when, int type, qint64 user, Row more) {
    return w.insert(QStringLiteral("EVENTO"), with({{"DATA_EVENTO", when}, {"TIPO_EVENTO", type}, {"UTENTE", user},
                                                    {"MITTENTE", user}, {"MOLTIPLICATORE", 1}},
                                                   more));
}

// The id returned is the value that event() expects as type. Callers that need a known id pass ID
// in more.
qint64 eventType(Writer& w, const QString& name, Row more) {
    return w.insert(QStringLiteral("TIPO_EVENTO"), with({{"NOME", name}}, more));
}

// The table name and id together say which record the deadline belongs to, so they must be given
// as a pair. The type here is the text; its number goes in more as ID_TIPO_ALERT. New alerts start
// active.
qint64 alert(Writer& w, qint64 company, const QString& fromTable, qint64 fromId, const QString& type,
             const QString& description, const QDate& due, Row more) {
    return w.insert(QStringLiteral("ALERT"),
                    with({{"AZIENDA", company}, {"FROM_TABLE", fromTable}, {"FROM_ID", fromId}, {"TIPO_ALERT", type},
                          {"DESCRIZIONE", description}, {"DATA_SCADENZA", due}, {"ATTIVO", "TRUE"}},
                         more));
}

// The stations are added for the demo only, after its monitoring records; the large estate gets
// none from here.
void build(Estate& e) {
    buildBySize(e, buildDemoMonitoringEstate, buildLargeMonitoringEstate);
    if (e.size == EstateSize::Demo)
        stations(e);
}

} // namespace orv::estate::monitoring
