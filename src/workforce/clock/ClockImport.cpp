/*
 * Imports the entry and exit events clocked in the app as rows of operator hours or of contractor
 * work. Both imports take the same path: read the pending events, put the guard and the question
 * to the user, narrow the events to the users concerned, pair them, and write a row for each pair
 * not yet stored. The pairs point back to events by index, so the event list must not change once
 * it is paired. Rows and import marks share one unit of work, while a pair that fails is left for
 * a later run.
 */
#include "ClockImport.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/ExactValues.h"
#include "data/DBData.h"
#include "data/ListColumns.h"
#include "data/RowConflict.h"
#include "data/Session.h"
#include "events/Events.h"
#include "notebook/NotebookHelpers.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"
#include "toolkit/window/Progress.h"
#include "workforce/records/WorkWriter.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <set>
#include <optional>
#include <tuple>

namespace orv::workforce::clock {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString dayText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// ---- What a run reads once -----------------------------------------------------

struct Place {
    QString nomeBreve;
    QString sede;
};
struct Farm {
    qint64 azienda = 0, luogo = 0;
};
struct Plot {
    qint64 azienda = 0, luogo = 0, podere = 0, tipoColtura = 0;
    QString nome;
    Decimal superficie;
    // Invalid when the column is null. For largestOwner a plot is active from its attivazione up
    // to the day before its vendita, and without an attivazione it is not active at all.
    QDate vendita, attivazione;
};
struct Operator {
    qint64 id = 0, azienda = 0, user = 0;
    // Empty when the rate is null, which is kept apart from a rate of 0 and handed on as it is to
    // the row.
    std::optional<Decimal> costo, paga;
    int standard[7] = {0, 0, 0, 0, 0, 0, 0};   // Monday to Sunday, minutes
};
struct Company {
    QString codice, nome;
    qint64 user = 0;
};
struct WorkType {
    // Trimmed and in capitals; empty means the work type takes no secondary quantity.
    QString umSecondaria;
    std::optional<Decimal> prezzoOra;
};

// The account's places, farms, plots, operators, companies, work types and
// hourly prices, each read in one statement for the whole run.
struct Lookups {
    QHash<qint64, Place> places;
    QHash<qint64, Farm> farms;
    // The order matters: the first farm, the one with the lowest id, can decide the company where
    // the work was done.
    QMap<qint64, QList<qint64>> farmsOfPlace;   // ids ascending
    QHash<qint64, Plot> plots;
    QMap<qint64, QList<qint64>> plotsOfPlace;
    QList<Operator> operators;
    // An index and not a pointer, because operators still grows while this map is filled.
    QHash<qint64, int> operatorOfUser;          // index in operators
    QHash<qint64, Company> companies;
    QHash<qint64, WorkType> workTypes;
    QHash<QPair<QString, int>, Decimal> hourlyPrices;   // (customer code, work type) in "ORA"

    // To be called once on a fresh object: the lists are appended to, so a second call would
    // double them. Places, farms, plots, companies and work types serve both imports; after these,
    // contractors adds the price list and returns before the operators are read.
    void load(bool contractors) {
        const QVariantMap acc{{QStringLiteral("ACCOUNT"), accountUtente()}};
        DBData& d = DBData::instance();
        auto date = [](const QVariant& v) { return v.isNull() ? QDate() : v.toDate(); };
        // A rate the import computes a day's money with: one past what the
        // program computes with stops the import, naming it.
        auto money = [](const QVariant& v, const QString& what) {
            return v.isNull() ? std::optional<Decimal>() : std::optional<Decimal>(db::figureFor(v, what));
        };
        QSqlQuery q = d.read(DbRole::Main, QStringLiteral("SELECT ID, NOME_BREVE, SEDE FROM LUOGO WHERE ACCOUNT = :ACCOUNT"),
                             acc);
        while (q.next())
            places.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString()});
        q = d.read(DbRole::Main, QStringLiteral("SELECT ID, AZIENDA, LUOGO FROM PODERE WHERE ACCOUNT = :ACCOUNT "
                                                "ORDER BY ID"),
                   acc);
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            farms.insert(id, {q.value(1).toLongLong(), q.value(2).toLongLong()});
            farmsOfPlace[q.value(2).toLongLong()] << id;
        }
        // Plots of the waiting company are left out, and so are those with a null AZIENDA, since
        // in SQL null <> x is not true. To the rest of the run such a plot does not exist.
        q = d.read(DbRole::Main,
                   QStringLiteral("SELECT ID, AZIENDA, LUOGO, PODERE, TIPO_COLTURA, NOME, SUPERFICIE_VITATA, "
                                  "DATA_VENDITA, DATA_ATTIVAZIONE FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT "
                                  "AND AZIENDA <> :WAITING ORDER BY ID"),
                   {{QStringLiteral("ACCOUNT"), accountUtente()},
                    {QStringLiteral("WAITING"), notebook::kAziendaDaAssegnare}});
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            Plot p;
            p.azienda = q.value(1).toLongLong();
            p.luogo = q.value(2).toLongLong();
            p.podere = q.value(3).toLongLong();
            p.tipoColtura = q.value(4).toLongLong();
            p.nome = q.value(5).toString();
            p.superficie = db::figureFor(q, 6);
            p.vendita = date(q.value(7));
            p.attivazione = date(q.value(8));
            plots.insert(id, p);
            plotsOfPlace[p.luogo] << id;
        }
        q = d.read(DbRole::Main,
                   QStringLiteral("SELECT ID, CODICE, NOME_BREVE, ID_UTENTE_ACC_APP FROM AZIENDA WHERE ACCOUNT = :ACCOUNT"),
                   acc);
        while (q.next())
            companies.insert(q.value(0).toLongLong(),
                             {q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()});
        q = d.read(DbRole::Main,
                   QStringLiteral("SELECT ID, UM_SECONDARIA, PREZZO_ORA, NOME FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT"), acc);
        // A null price stays empty here, so the contractors' import can tell it from a price of 0
        // and fall back on its default.
        while (q.next())
            workTypes.insert(q.value(0).toLongLong(), {q.value(1).toString().trimmed().toUpper(),
                                                         money(db::value(q, 2), QStringLiteral("«€ Ora» del tipo lavoro ") +
                                                                               q.value(3).toString().trimmed())});
        if (contractors) {
            q = d.read(DbRole::Main,
                       QStringLiteral("SELECT COD_AZI_CLI, TIPO_LAVO, PREZZO FROM LISTINI_LAVO_CLI "
                                      "WHERE ACCOUNT = :ACCOUNT AND UM = 'ORA'"),
                       acc);
            while (q.next())
                hourlyPrices.insert({q.value(0).toString(), q.value(1).toInt()}, db::figureFor(q, 2));
            return;
        }
        q = d.read(DbRole::Main,
                   QStringLiteral("SELECT ID, AZIENDA, ID_UTENTE_ACC_APP, COSTO_ORA, RETRIBUZIONE_ORA, "
                                  "LUN, MAR, MER, GIO, VEN, SAB, DOM, COGNOME, NOME FROM OPERATORI "
                                  "WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                   acc);
        while (q.next()) {
            Operator o;
            o.id = q.value(0).toLongLong();
            o.azienda = q.value(1).toLongLong();
            o.user = q.value(2).toLongLong();
            const QString who = QStringLiteral(" dell'operatore ") + q.value(12).toString().trimmed() + QLatin1Char(' ') +
                                q.value(13).toString().trimmed();
            o.costo = money(db::value(q, 3), QStringLiteral("«Costo Ora»") + who);
            o.paga = money(db::value(q, 4), QStringLiteral("«Retribuzione Ora»") + who);
            // Columns 5 to 11 are LUN to DOM, so the index is Qt's dayOfWeek() less 1; a null day
            // counts as 0 minutes.
            for (int i = 0; i < 7; ++i)
                o.standard[i] = q.value(5 + i).isNull() ? 0 : minutesOf(q.value(5 + i).toTime());
            operators << o;
            // Where operators share an app user, the one with the lowest id gets its hours, as the
            // rows come by id.
            if (o.user > 0 && !operatorOfUser.contains(o.user))
                operatorOfUser.insert(o.user, int(operators.size()) - 1);
        }
    }

    // The company owning the largest vineyard surface among the place's
    // plots active on the day; 0 when none is.
    qint64 largestOwner(qint64 place, const QDate& day) const {
        // An ordered map, so that equal sums go to the lowest company id: company 4 with 1500 +
        // 500 and company 7 with 2000 tie, and 4 wins because 7 is not strictly larger.
        std::map<qint64, Decimal> sums;
        for (qint64 id : plotsOfPlace.value(place)) {
            const Plot& p = plots[id];
            if ((p.vendita.isValid() && p.vendita <= day) || !p.attivazione.isValid() || p.attivazione > day)
                continue;
            sums[p.azienda] += p.superficie;
        }
        qint64 best = 0;
        Decimal bestSum;
        // The test for 0 lets the first company in even with a sum of 0, so an owner whose plots
        // have no surface is still found.
        for (const auto& [company, sum] : sums)
            if (best == 0 || sum > bestSum) {
                best = company;
                bestSum = sum;
            }
        return best;
    }
    // The seat rule: the place's SEDE present and not "FALSE".
    bool isSeat(qint64 place) const {
        // An unknown place has an empty SEDE and is no seat; " false " is none either, as blanks
        // and case are ignored.
        const QString s = places.value(place).sede.trimmed();
        return !s.isEmpty() && s.toUpper() != QLatin1String("FALSE");
    }
    QList<qint64> placeFarms(qint64 place) const { return farmsOfPlace.value(place); }
    QList<qint64> placePlots(qint64 place) const { return plotsOfPlace.value(place); }
};

// A pair that cannot become a row.
struct RowFailure {
    QString text;
};

// The ids of an app list, or a failure naming the column.
QList<qint64> validList(const QString& text, const char* column) {
    // Throws RowFailure, so it belongs inside writeRow's try, where the one pair is given up and
    // the run goes on.
    const auto ids = events::idList(text);
    if (!ids)
        throw RowFailure{QStringLiteral("Elenco %1 non valido: \"%2\".").arg(QLatin1String(column), text.left(40))};
    return *ids;
}

// The plot context of an event as the pairing compares it.
QString plotContext(const events::ClockEventRow& e, bool byList) {
    if (!byList)
        return e.plot > 0 ? QString::number(e.plot) : QString();
    // Written back from the parsed ids, so two lists that parse to the same ids compare equal
    // however they were typed.
    const auto ids = events::idList(e.plotIds);
    return ids ? idListText(*ids) : e.plotIds;   // a malformed list keeps its text and fails its row
}

// One ClockEvent per row and in the same order: this is what lets the pairing's indices be used on
// the rows.
QList<ClockEvent> pairingEvents(const QList<events::ClockEventRow>& rows, bool byList) {
    QList<ClockEvent> out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        out << ClockEvent{r.when, r.entry, r.withPosition, r.userCompany, r.user, r.place, plotContext(r, byList),
                          r.workType};
    return out;
}

int persons(const events::ClockEventRow& e) { return e.persons > 0 ? e.persons : 1; }

// The run shared by both imports: the events read, paired, written row by
// row by writeRow (false: the pair failed), marked for the rows kept, all in
// one unit of work. Each row is checked by its contract and then written by
// one insert, which the engine undoes by itself when it fails: no savepoint
// per row.
struct Run {
    // Indexed by the events, context, noteFrom and quantityFrom of a PairedRow, so it has to be
    // filtered before pairing and left alone afterwards.
    QList<events::ClockEventRow> rows;
    PairingResult pairs;
    ImportOutcome out;

    // writeRow answers true when the row was written or is already stored
    // (duplicate, counted by the caller), false when it failed.
    void write(const std::function<bool(const PairedRow&)>& writeRow, const ImportProgress& progress,
               const QString& what) {
        const QDate today = Clock::today();
        const int total = int(rows.size());
        // Rows and marks stand or fall together: apart, a failure between them would leave hours
        // stored whose events are still pending. A DbError that ends the unit goes on to the
        // caller, which hands it to failedRun.
        runInUnit([&] {
            QList<qint64> marks;
            int done = 0;
            for (const PairedRow& p : pairs.rows) {
                // Duplicates count as kept too, so their events are marked and do not come back;
                // the events of a failed pair are not added to the marks.
                const bool kept = writeRow(p);
                if (kept)
                    for (int i : p.events)
                        marks << rows[i].id;
                else
                    ++out.failed;
                done += int(p.events.size());
                if (progress)
                    progress(std::min(done, total), total);
                progressStep(what, std::min(done, total), total);
            }
            events::markClockImported(marks, today);
        });
        out.committed = true;
    }
};

// The key of a stored row against which duplicates are checked.
using HoursKey = std::tuple<qint64, qint64, QDate, int, int>;
using WorkKey = std::tuple<qint64, qint64, QString, QDate, int, int>;

} // namespace

// Compares whole items as text after trimming: in "7, 12" account 12 is found and account 1 is
// not. The built-in list answers when no installation is set.
bool immediateExitAccount(int account) {
    const QString fallback = QString::fromLatin1(kImmediateExitDefault);
    const QString list = Installation::hasCurrent()
                             ? Installation::current().text(QString::fromLatin1(kImmediateExitSetting), fallback)
                             : fallback;
    for (const QString& a : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (a.trimmed() == QString::number(account))
            return true;
    return false;
}

// The current day and later ones are cut off: with today the 10th, a chosen 10 or 15 becomes 9,
// while 8 stays 8.
QDate importEnd(const QDate& chosenEnd, const QDate& today) {
    return chosenEnd < today ? chosenEnd : today.addDays(-1);
}

// The company is named only when employerCompany is set too, the same test that later restricts
// the users. The two must stay alike, or the question would promise another selection than the one
// imported.
QString operatorConfirmText(const OperatorImportRequest& r) {
    QString t = QStringLiteral("Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n");
    t += r.company > 0 && r.employerCompany ? QStringLiteral(" - Dell'Azienda  ") + r.companyName.toUpper()
                                            : QStringLiteral(" DI TUTTE LE AZIENDE  ");
    t += kCrLf + kCrLf;
    t += r.operatorId > 0 ? QStringLiteral(" - Dell'Operatore  ") + r.operatorName.toUpper()
                          : QStringLiteral(" DI TUTTI GLI OPERATORI  ");
    t += kCrLf + kCrLf;
    return t + QStringLiteral(" - Da data ") + dayText(r.from) + kCrLf + QStringLiteral(" - A  data ") + dayText(r.to) +
           QStringLiteral(" ?");
}

QString contractorConfirmText(const ContractorImportRequest& r) {
    QString t = QStringLiteral("Sei SICURO di voler *** IMPORTARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n");
    t += r.contractor > 0 ? QStringLiteral(" - DEL TERZISTA  ") + r.contractorName.toUpper()
                          : QStringLiteral(" DI TUTTI I TERZISTI  ");
    t += kCrLf + kCrLf;
    return t + QStringLiteral(" - Da data ") + dayText(r.from) + kCrLf + QStringLiteral(" - A  data ") + dayText(r.to) +
           QStringLiteral(" ?");
}

QString contractorRowError(const QString& company, const QDate& day, const QString& error) {
    return QStringLiteral("Errore inserimento ore AZIENDA:\r\nAzienda : ") + company + kCrLf + QStringLiteral("Data: ") +
           dayText(day) + kCrLf + error;
}

namespace {

// The plots named by the clock events still to import of the period read,
// by their plot or their list of plots.
QSet<qint64> namedPlots(const QList<events::ClockEventRow>& rows) {
    // A list that cannot be parsed adds nothing here. In the operators' import the pair that
    // carries it fails later, in validList.
    QSet<qint64> out;
    for (const events::ClockEventRow& r : rows) {
        if (r.plot > 0)
            out.insert(r.plot);
        if (const auto ids = events::idList(r.plotIds))
            for (qint64 id : *ids)
                out.insert(id);
    }
    return out;
}

// The guard and the question; false when the run stops there. A plot made
// in the app that still waits for its company belongs to no one yet: the
// places' works leave it out, and only events that name it stop the run.
bool mayStart(const QSet<qint64>& plots, const QString& question) {
    if (const QString waiting = notebook::eventiconLuoghiDaAssegnare(plots); !waiting.isEmpty()) {
        Prompter::instance().message(waiting);
        return false;
    }
    return Prompter::instance().question(question);
}

// The number is that of the events read, not of the rows: one entry and one exit make 2 for a
// single row.
QString finalText(const char* what, int handled) {
    return QStringLiteral("Importazione ORE %1 completata\r\nGestite ").arg(QLatin1String(what)) +
           QString::number(handled) + QStringLiteral(" Entrate/Uscite.");
}

// Turns a DbError that ended the whole run into its outcome. The counters keep the values reached
// before the failure, so a caller has to look at committed before reading written.
ImportOutcome failedRun(ImportOutcome out, const DbError& e) {
    out.committed = false;
    // An event another program holds (or changed meanwhile): nothing of the
    // run was written, and the user may simply try again.
    out.message = dynamic_cast<const RowConflict*>(&e) ? RowConflict::busyText() : QStringLiteral("Errore ") + e.text();
    Prompter::instance().message(out.message, Prompter::Kind::Error);
    return out;
}

} // namespace

// Returns with started false when the guard or the user stops it, with committed false when a
// database error ends the run, and otherwise with the counts reached. Pairs are checked one by one
// in writeRow; a failure caught there is counted and does not end the run.
ImportOutcome importOperatorHours(const OperatorImportRequest& req, const ImportProgress& progress) {
    ImportOutcome none;
    const ClockFlavour flavour = ClockFlavour::operators();
    // The period's pending events are read once: the guard looks at the
    // plots they name, and the run pairs those of the users chosen.
    QList<events::ClockEventRow> pending = events::pendingClockEvents(
        flavour.userKind, req.from, importEnd(req.to, Clock::today()), std::nullopt, true);
    // The guard sees the events before the company and operator restrict them, so a waiting plot
    // named by another operator in the period stops this run as well.
    if (!mayStart(namedPlots(pending), operatorConfirmText(req)))
        return none;
    Run run;
    run.out.started = true;
    try {
        const RoundingOptions rounding{Option(opt::MinTolleranzaENT).number(),
                                       Option(opt::MinTolleranzaUSC).number(),
                                       Option(opt::ArrotondaAlPiuVicinoIN_OUT).text() == QLatin1String("SI")};
        Lookups look;
        look.load(false);
        // The company and operator chosen restrict the app users read.
        std::optional<QList<qint64>> users;
        // Left unset, users means no restriction; an empty list inside it means that the selection
        // has no app user, and then no event remains. The two cases must not be merged.
        if ((req.company > 0 && req.employerCompany) || req.operatorId > 0) {
            QList<qint64> u;
            for (const Operator& o : look.operators)
                if (o.user > 0 && (!(req.company > 0 && req.employerCompany) || o.azienda == req.company) &&
                    (req.operatorId <= 0 || o.id == req.operatorId))
                    u << o.user;
            users = u;
        }
        WorkProgress wait(nullptr, QStringLiteral("Importazione ORE OPERATORI"));
        if (users) {
            const QSet<qint64> chosen(users->cbegin(), users->cend());
            pending.removeIf([&](const events::ClockEventRow& r) { return !chosen.contains(r.user); });
        }
        run.rows = std::move(pending);
        run.out.handled = int(run.rows.size());
        if (!run.rows.isEmpty()) {
            run.pairs = pairClockEvents(pairingEvents(run.rows, true),
                                        pairingPolicy(flavour, immediateExitAccount(accountUtente())));
            // The stored rows of the period's days, against which duplicates are checked.
            std::set<HoursKey> stored;
            {
                QDate first = run.rows.first().when.date(), last = first;
                for (const auto& e : run.rows) {
                    first = std::min(first, e.when.date());
                    last = std::max(last, e.when.date());
                }
                QSqlQuery q = DBData::instance().read(
                    DbRole::Main,
                    QStringLiteral("SELECT AZIENDA_CHE_ESEGUE, OPERATORE, DATA, ORA_IN, ORA_OUT FROM ORE_OPERATORI "
                                   "WHERE ACCOUNT = :ACCOUNT AND DATA BETWEEN :DAL AND :AL"),
                    {{QStringLiteral("ACCOUNT"), accountUtente()},
                     {QStringLiteral("DAL"), first},
                     {QStringLiteral("AL"), last}});
                // Compared to the second, since the clocked times carry seconds: an entry at
                // 08:00:00 and one at 08:00:30 give different keys.
                while (q.next())
                    stored.insert(HoursKey{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toDate(),
                                   secondsOf(q.value(3).toTime()), secondsOf(q.value(4).toTime())});
            }
            // One insert prepared for the run, not one per row.
            RowInserter inserter;
            auto writeRow = [&](const PairedRow& p) -> bool {
                // ctx is the raw event that supplies plot, equipment and persons; v holds the
                // values the pairing settled on for the pair.
                const events::ClockEventRow& ctx = run.rows[p.context];
                const ClockEvent& v = p.values;
                try {
                    // Without an operator there are no rates and no standard hours: the pair
                    // fails, and its events wait for a run in which the user is linked to one.
                    const auto opIt = look.operatorOfUser.constFind(v.user);
                    if (opIt == look.operatorOfUser.cend())
                        throw RowFailure{QStringLiteral("Nessun operatore per l'utente APP %1.").arg(v.user)};
                    const Operator& op = look.operators[*opIt];
                    HoursRow h;
                    h.aziendaCheEsegue = v.company;
                    h.operatore = op.id;
                    h.data = v.day();
                    // A clock of 01.01.0001 is a broken device, not a day of work.
                    if (!plausibleWorkDay(h.data, Clock::today()))
                        throw RowFailure{QStringLiteral("Data non plausibile: %1.")
                                             .arg(h.data.toString(QStringLiteral("dd.MM.yyyy")))};
                    h.tipoLavo = v.workType;
                    // v.plots is the text made by plotContext, so a malformed list arrives here
                    // unchanged and fails the pair with the column's name.
                    const QList<qint64> plotIds = validList(v.plots, "APPEZZAMENTI_IDS");
                    h.attrezzature = validList(ctx.equipmentIds, "ATTREZZATURE_IDS");
                    // Where: the event's plot, else the place's first farm; then the seat and the surface.
                    qint64 dove = 0;
                    // A plot that look does not know gives company 0, as does a place without
                    // farms, and the search goes on with the next step.
                    if (ctx.plot > 0)
                        dove = look.plots.value(ctx.plot).azienda;
                    else if (const QList<qint64> f = look.placeFarms(v.place); !f.isEmpty())
                        dove = look.farms.value(f.first()).azienda;
                    // On a seat the work belongs to the operator's own company, which need not be
                    // the one in v.company.
                    if (dove <= 0 && look.isSeat(v.place))
                        dove = op.azienda;
                    if (dove <= 0)
                        dove = look.largestOwner(v.place, h.data);
                    h.azienda = dove > 0 ? dove : v.company;
                    // Times.
                    QString origin = p.origin;
                    if (isAbsence(v.workType)) {
                        // The times of an absence come from the weekday's standard minutes and not
                        // from the clock: a Wednesday has dayOfWeek() 3 and reads standard[2],
                        // which is MER.
                        const RoundedPair a = absencePair(op.standard[h.data.dayOfWeek() - 1]);
                        h.oraIn = timeOfMinutes(a.entry);
                        h.oraOut = timeOfMinutes(a.exit);
                        origin.replace(QStringLiteral("XXX"), QStringLiteral("UMA"));
                    } else if (p.entryClock != p.exitClock) {
                        // Rounded and counted from the clocked times with their seconds.
                        h.oraIn3 = p.entryClock;
                        h.oraOut3 = p.exitClock;
                        const RoundedTimes r = roundClockedPair(p.entryClock, p.exitClock, rounding);
                        h.oraIn = r.entry;
                        h.oraOut = r.exit;
                    } else {
                        // Entry and exit at the same instant: there is nothing to round, and
                        // oraIn3 and oraOut3 are not set here.
                        h.oraIn = h.oraOut = p.entryClock;
                    }
                    h.tipoEu = origin;
                    h.raggruppamento = appGroupingKey(v.company, v.place, h.data);
                    const Place place = look.places.value(v.place);
                    if (v.place > 0)
                        h.luoghi = {v.place};
                    h.nomeLuoghi = place.nomeBreve;
                    // No plot named means the whole place: its farms and plots go into the row.
                    // Otherwise the row holds the named plots and just the farms they lie in, each
                    // farm once.
                    if (plotIds.isEmpty()) {
                        h.poderi = look.placeFarms(v.place);
                        h.appezzamenti = look.placePlots(v.place);
                    } else {
                        QStringList names;
                        for (qint64 id : plotIds) {
                            const auto it = look.plots.constFind(id);
                            // An id that look does not hold gives neither name nor farm, yet it
                            // stays in appezzamenti below, which takes the list as clocked.
                            if (it == look.plots.cend())
                                continue;
                            names << it->nome;
                            if (it->podere > 0 && !h.poderi.contains(it->podere))
                                h.poderi << it->podere;
                        }
                        // The cut falls on the joined names, not on each one: "Vigna Alta,Vigna
                        // Bassa" becomes "Vigna Alta,Vigna Bas".
                        h.nomeLuoghi += QStringLiteral(" (") + names.join(QLatin1Char(',')).left(20) +
                                        QLatin1Char(')');
                        h.appezzamenti = plotIds;
                    }
                    h.operatori = persons(ctx);
                    h.costoOra = op.costo;
                    h.retribuzioneOra = op.paga;
                    h.daApp = QStringLiteral("TRUE");
                    // noteFrom and quantityFrom are indices into run.rows, negative when no event
                    // of the pair brings a note or a quantity.
                    h.note = flavour.carryNotes && p.noteFrom >= 0 ? run.rows[p.noteFrom].note : QString();
                    if (p.quantityFrom >= 0) {
                        const QVariant qta = run.rows[p.quantityFrom].quantity;
                        const QString um = look.workTypes.value(v.workType).umSecondaria;
                        // A quantity is dropped when the work type has no secondary unit, as there
                        // would be nothing to measure it in.
                        if (!qta.isNull() && !um.isEmpty())
                            h.secondary = secondaryQuantity(
                                um, db::figureFor(qta, QStringLiteral("La quantità della timbratura")));
                    }
                    // Already there: a stored row with the clocked entry and
                    // exit; and, so that the same hours are never paid twice,
                    // one with the times this row would be stored with.
                    const HoursKey clocked{h.aziendaCheEsegue, h.operatore, h.data, secondsOf(p.entryClock),
                                           secondsOf(p.exitClock)};
                    const HoursKey key{h.aziendaCheEsegue, h.operatore, h.data, secondsOf(h.oraIn),
                                       secondsOf(h.oraOut)};
                    // Clocked at 07:58:12 and stored as, say, 08:00:00, the entry is looked for
                    // under both times. A duplicate answers true, so its events are marked as
                    // imported.
                    if (stored.contains(clocked) || stored.contains(key)) {
                        ++run.out.duplicates;
                        return true;
                    }
                    // The insert comes before the key: a row that fails leaves no key behind, so a
                    // later pair with the same times is still tried. Once stored, the key stops a
                    // second pair of this run that rounds to the same times.
                    inserter.hours(h);
                    stored.insert(key);
                    ++run.out.written;
                    return true;
                } catch (const RowFailure&) {
                    return false;
                } catch (const WorkRowRefused&) {
                    return false;
                } catch (const DbError&) {
                    return false;   // the failed insert left nothing; its events stay for the next run
                }
            };
            run.write(writeRow, progress, QStringLiteral("Importazione ORE OPERATORI"));
        }
    } catch (const DbError& e) {
        return failedRun(run.out, e);
    }
    run.out.committed = true;
    run.out.message = finalText("OPERATORI", run.out.handled);
    if (run.out.failed > 0)
        run.out.message += kCrLf + QStringLiteral("Coppie Entrata/Uscita non importate: ") +
                           QString::number(run.out.failed) + QStringLiteral(" (restano da importare).");
    Prompter::instance().message(run.out.message);
    return run.out;
}

// Follows the operators' import with other rules: the users come from the companies, the context
// is one plot, times are compared in minutes, and each failed pair keeps its message for the end.
// The row also carries surface, vine rows, crop and hourly price, worked out here from the
// lookups.
ImportOutcome importContractorHours(const ContractorImportRequest& req, const ImportProgress& progress) {
    ImportOutcome none;
    const ClockFlavour flavour = ClockFlavour::contractors();
    // The period's pending events are read once: the guard looks at the
    // plots they name, and the run pairs those of the companies' users.
    QList<events::ClockEventRow> pending = events::pendingClockEvents(
        flavour.userKind, req.from, importEnd(req.to, Clock::today()), std::nullopt, false);
    if (!mayStart(namedPlots(pending), contractorConfirmText(req)))
        return none;
    Run run;
    run.out.started = true;
    QStringList rowErrors;
    try {
        Lookups look;
        look.load(true);
        // The app users of the contractor and team companies, or of the one chosen.
        QList<qint64> users;
        // A company without an app user has no events to claim. Unlike the operators' import this
        // gives a list in any case, so events of users tied to no company fall away and are not
        // counted as handled.
        for (auto it = look.companies.cbegin(); it != look.companies.cend(); ++it)
            if (it->user > 0 && (req.contractor <= 0 || it.key() == req.contractor) && !users.contains(it->user))
                users << it->user;
        WorkProgress wait(nullptr, QStringLiteral("Importazione ORE TERZISTI"));
        const QSet<qint64> chosen(users.cbegin(), users.cend());
        pending.removeIf([&](const events::ClockEventRow& r) { return !chosen.contains(r.user); });
        run.rows = std::move(pending);
        run.out.handled = int(run.rows.size());
        if (!run.rows.isEmpty()) {
            // The first false makes the pairing compare single plots instead of lists; the second
            // leaves the account list for immediate exit out of play.
            run.pairs = pairClockEvents(pairingEvents(run.rows, false), pairingPolicy(flavour, false));
            std::set<WorkKey> stored;
            {
                QDate first = run.rows.first().when.date(), last = first;
                for (const auto& e : run.rows) {
                    first = std::min(first, e.when.date());
                    last = std::max(last, e.when.date());
                }
                // The place list read from its copy in the row (data/ListColumns.h).
                const db::TableList places{QStringLiteral("LAVORAZIONI"), QString(), QStringLiteral("LUOGHI_IDS")};
                // The column positions are used below: the place list comes in two parts, at 2 and
                // 6, joined by listText. Rows without ORA_IN have no entry time to compare and are
                // left out.
                QSqlQuery q = DBData::instance().read(
                    DbRole::Main,
                    QStringLiteral("SELECT AZIENDA, AZIENDA_CHE_ESEGUE, ") + db::shortListPart(places, QStringLiteral("L")) +
                        QStringLiteral(", DATA_LAVORAZIONE, ORA_IN, ORA_OUT, ") + db::longListPart(places, QStringLiteral("L")) +
                        QStringLiteral(" FROM LAVORAZIONI WHERE ACCOUNT = :ACCOUNT AND DATA_LAVORAZIONE BETWEEN :DAL AND :AL "
                                   "AND ORA_IN IS NOT NULL"),
                    {{QStringLiteral("ACCOUNT"), accountUtente()},
                     {QStringLiteral("DAL"), first},
                     {QStringLiteral("AL"), last}});
                while (q.next())
                    stored.insert(WorkKey{q.value(0).toLongLong(), q.value(1).toLongLong(),
                                          db::listText(q.value(2), q.value(6)).toString().trimmed(),
                                   q.value(3).toDate(), minutesOf(q.value(4).toTime()),
                                   minutesOf(q.value(5).toTime())});
            }
            RowInserter inserter;
            auto writeRow = [&](const PairedRow& p) -> bool {
                const events::ClockEventRow& ctx = run.rows[p.context];
                const ClockEvent& v = p.values;
                // Outside the try, so that the catch blocks can name the company. An unknown id
                // gives an empty code and name.
                const Company performer = look.companies.value(v.company);
                try {
                    ContractorWorkRow w;
                    w.hourly = true;
                    w.daApp = true;
                    w.aziendaCheEsegue = v.company;
                    w.tipoLavo = v.workType;
                    w.data = v.day();
                    w.oraIn = timeOfMinutes(p.entry);
                    w.oraOut = timeOfMinutes(p.exit);
                    w.tipoEu = p.origin;
                    w.operatori = persons(ctx);
                    const qint64 plotId = v.plots.isEmpty() ? 0 : v.plots.toLongLong();
                    // The iterator may be dereferenced only where plotId > 0, the case in which
                    // the test below has proved that the plot was found.
                    const auto plot = look.plots.constFind(plotId);
                    if (plotId > 0 && plot == look.plots.cend())
                        throw RowFailure{QStringLiteral("Appezzamento %1 non trovato.").arg(plotId)};
                    // Where: the plot's company, else the seat, else the largest vineyard surface.
                    qint64 dove = 0;
                    // The first case that applies decides, with no second try: a seat gives the
                    // performing company at once, without a look at the surfaces.
                    if (plotId > 0)
                        dove = plot->azienda;
                    else if (look.isSeat(v.place))
                        dove = v.company;
                    else
                        dove = look.largestOwner(v.place, w.data);
                    w.azienda = w.aziendaDaAddebitare = dove > 0 ? dove : v.company;
                    // The place's surface (10000 without plots), vine rows and dominant crop.
                    Decimal surface;
                    std::map<qint64, Decimal> crops;
                    // The sums run over the whole place, even when the event names one plot, and
                    // take no account of activation or sale.
                    for (qint64 id : look.placePlots(v.place)) {
                        const Plot& pl = look.plots[id];
                        surface += pl.superficie;
                        if (pl.tipoColtura > 0)
                            crops[pl.tipoColtura] += pl.superficie;
                    }
                    // A place without plots, or with no vine surface, counts as 10000 and so gets
                    // 3 vine rows below instead of 0.
                    if (surface.isZero())
                        surface = Decimal(10000);
                    {
                        // One row per 3000 of surface, worked in hundredths and rounded half to
                        // even. 4500 is 450000: 1 with 150000 left, an exact half on an odd count,
                        // so 2. 7500 is 750000: 2 with the same half on an even count, so it stays
                        // 2.
                        const qint64 cents = (surface * Decimal(100)).toInteger();
                        qint64 rows = cents / 300000;
                        const qint64 rest = cents % 300000;
                        if (2 * rest > 300000 || (2 * rest == 300000 && rows % 2 == 1))
                            ++rows;
                        w.lunghezzaFilari = Decimal(rows);
                    }
                    w.superficie = surface;
                    Decimal bestCrop;
                    // Ids come in ascending order and only a larger sum replaces the crop held, so
                    // a tie goes to the lower id. When no plot has a crop, tipoColtura is left as
                    // it was.
                    for (const auto& [crop, sum] : crops)
                        if (w.tipoColtura == 0 || sum > bestCrop) {
                            w.tipoColtura = crop;
                            bestCrop = sum;
                        }
                    w.numeroDocInterno = appGroupingKey(w.azienda, v.place, w.data);
                    if (v.place > 0)
                        w.luoghi = {v.place};
                    w.nomeLuoghi = look.places.value(v.place).nomeBreve;
                    if (plotId > 0) {
                        w.nomeLuoghi += QStringLiteral(" (") + plot->nome.left(20) + QLatin1Char(')');
                        if (plot->podere > 0)
                            w.poderi = {plot->podere};
                        w.appezzamenti = {plotId};
                    } else {
                        w.poderi = look.placeFarms(v.place);
                        w.appezzamenti = look.placePlots(v.place);
                    }
                    // The hour's price: 10.00, the work type's, the customer's list in "ORA".
                    Decimal price = Decimal(10);
                    // Each step overrides the one before: with 18 on the work type and 22 in the
                    // price list the price is 22, without the list row 18, with neither 10. A
                    // performer with an empty code gets no list price.
                    if (const auto wt = look.workTypes.constFind(v.workType); wt != look.workTypes.cend() && wt->prezzoOra)
                        price = *wt->prezzoOra;
                    if (const auto lp = look.hourlyPrices.constFind({performer.codice, v.workType});
                        !performer.codice.isEmpty() && lp != look.hourlyPrices.cend())
                        price = *lp;
                    w.costo = price;
                    // The place is compared as the text of the stored list, so "12" matches a row
                    // stored for place 12 alone and not one for "12,15". Times are compared to the
                    // minute.
                    const WorkKey key{w.azienda, w.aziendaCheEsegue, QString::number(v.place), w.data,
                                      minutesOf(w.oraIn), minutesOf(w.oraOut)};
                    if (stored.contains(key)) {
                        ++run.out.duplicates;
                        return true;
                    }
                    inserter.contractorWork(w);
                    stored.insert(key);
                    ++run.out.written;
                    return true;
                } catch (const RowFailure& f) {
                    // The message is kept and not shown yet: a dialog here would wait for the user
                    // with the unit of work open.
                    rowErrors << contractorRowError(QStringLiteral("%1 %2").arg(v.company).arg(performer.nome),
                                                    v.day(), f.text);
                } catch (const DbError& e) {
                    rowErrors << contractorRowError(QStringLiteral("%1 %2").arg(v.company).arg(performer.nome),
                                                    v.day(), e.text());
                }
                return false;
            };
            run.write(writeRow, progress, QStringLiteral("Importazione ORE TERZISTI"));
        }
    } catch (const DbError& e) {
        return failedRun(run.out, e);
    }
    run.out.committed = true;
    // The unit of work has ended by now, so the dialogs hold nothing up. When a DbError ends the
    // run this point is not reached, and the collected messages are not shown.
    for (const QString& e : rowErrors)
        Prompter::instance().message(e, Prompter::Kind::Error);
    run.out.message = finalText("TERZISTI", run.out.handled);
    Prompter::instance().message(run.out.message);
    return run.out;
}

} // namespace orv::workforce::clock
