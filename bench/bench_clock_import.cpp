// The imports of app clock events on a month of events: 200 operators and
// 30 contractor teams clocking in and out at 40 places for the working days
// of a month, with a change of place at midday. Each run is timed on a fresh
// copy of the events (their marks undone); the statements of a run are
// counted through the data layer's trace on an untimed run before them: the
// counters give the statements per event.
// Beside each run, in turns, its floor: the least work that writes the same
// rows and marks the same events through the raw engine in one transaction:
// one read of the period's open clock events, the rows the run wrote inserted
// again by one prepared insert, and the events marked by one update under the
// read's own condition. The floor's rows and marks are compared with the
// run's value by value (the pairing itself is computation in memory, left
// out of the floor).
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchEstate.h"
#include "ClockEvents.h"

#include "data/Db.h"
#include "estate/EstateWriter.h"
#include "estate/LandEstate.h"
#include "workforce/clock/ClockImport.h"

#include <QElapsedTimer>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <map>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

constexpr int kOperators = 200, kTeams = 30, kClockPlaces = 40;
const QDate kFirst(2024, 4, 1), kLast(2024, 4, 30);
int g_operatorEvents = 0, g_teamEvents = 0;

void buildClockEstate() {
    static bool done = false;
    if (done)
        return;
    done = true;
    g_dir = new QTemporaryDir;
    const QString folder = g_dir->path();
    Installer::createInstallation(folder, QString());
    Installer::AccountSpec acct;
    acct.number = kAccount;
    acct.shortName = QStringLiteral("Tenuta Orari");
    acct.username = QStringLiteral("demo");
    acct.password = QStringLiteral("demo1234");
    Installer::addAccount(folder, acct);
    connectEstate(folder);
    namespace el = estate::land;
    DBData& d = MDBData();
    d.startTransaction();
    estate::Writer w(kAccount);
    const qint64 vite = el::cropType(w, QStringLiteral("VITE"), {});
    const qint64 own = el::company(w, QStringLiteral("AZ1"), QStringLiteral("Tenuta"), QStringLiteral("Tenuta"), {});
    QList<qint64> places;
    for (int p = 0; p < kClockPlaces; ++p) {
        const qint64 place = el::place(w, QStringLiteral("LU%1").arg(p), QStringLiteral("Luogo %1").arg(p),
                                       QStringLiteral("Luogo %1").arg(p), {});
        const qint64 farm = el::farm(w, own, place, QStringLiteral("PO%1").arg(p), QStringLiteral("Podere %1").arg(p), {});
        for (int k = 0; k < 5; ++k)
            el::plot(w, own, place, farm, QStringLiteral("AP%1-%2").arg(p).arg(k), QStringLiteral("Vigna %1-%2").arg(p).arg(k),
                     {{"TIPO_COLTURA", vite}, {"SUPERFICIE_VITATA", "5000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
        places << place;
    }
    QList<qint64> users;
    for (int i = 0; i < kOperators + kTeams; ++i) {
        const bool team = i >= kOperators;
        const qint64 user = 80000 + i;
        qint64 company = own;
        if (team)
            company = el::company(w, QStringLiteral("TZ%1").arg(i), QStringLiteral("Squadra %1").arg(i),
                                  QStringLiteral("Squadra %1").arg(i),
                                  {{"TIPO_AZIENDA", "TERZISTA"}, {"ID_UTENTE_ACC_APP", user}});
        w.insertShared(QStringLiteral("UTENTE"), {{"ID", user}, {"EMAIL", QStringLiteral("u%1@example.org").arg(user)},
                                                  {"NOME", QStringLiteral("Utente %1").arg(user)}, {"AZIENDA", company},
                                                  {"TIPO_UTENTE", team ? "AZIENDA" : "OPERATORE"}});
        if (!team)
            w.insert(QStringLiteral("OPERATORI"),
                     {{"AZIENDA", own}, {"COGNOME", QStringLiteral("Operatore%1").arg(i)}, {"NOME", "Nome"},
                      {"TIPO_OPERATORE", "DIP INDETERMINATO"}, {"COSTO_ORA", "12.50"}, {"RETRIBUZIONE_ORA", "10.00"},
                      {"ID_UTENTE_ACC_APP", user}});
        users << user;
    }
    // Each working day: entry at a place at 7:0x, entry at the next place at
    // 12:3x, exit at 16:5x; teams clock one pair.
    QList<AppClockEvent> evs;
    for (QDate day = kFirst; day <= kLast; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        for (int i = 0; i < users.size(); ++i) {
            const qint64 a = places[(i + day.day()) % kClockPlaces], b = places[(i + day.day() + 1) % kClockPlaces];
            const int m = i % 10;
            evs.append({users[i], QDateTime(day, QTime(7, m)), 900, a});
            if (i < kOperators) {
                evs.append({users[i], QDateTime(day, QTime(12, 30 + m)), 900, b});
                evs.append({users[i], QDateTime(day, QTime(16, 50 + m)), 901, b});
                g_operatorEvents += 3;
            } else {
                evs.append({users[i], QDateTime(day, QTime(16, 50 + m)), 901, a});
                g_teamEvents += 2;
            }
        }
    }
    writeClockEvents(w, evs, 7000000);
    d.commit();
}

// Undoes a run: its rows go and the events are open again. The versions the
// undo leaves behind are swept here, by reading the tables through, so that
// neither the run nor the floor timed next pays for them (the run reads the
// period's hours for its duplicates, the floor does not).
void undoRun() {
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("DELETE FROM ORE_OPERATORI WHERE ACCOUNT = :A"), {{"A", kAccount}});
    d.write(DbRole::Main, QStringLiteral("DELETE FROM LAVORAZIONI WHERE ACCOUNT = :A"), {{"A", kAccount}});
    d.write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET DATA_LAVORAZIONE = NULL WHERE ACCOUNT = :A"),
            {{"A", kAccount}});
    for (const char* table : {"ORE_OPERATORI", "LAVORAZIONI", "EVENTO"})
        benchmark::DoNotOptimize(
            d.scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt());
}

// A table's rows of the account as text, each row its columns but the id,
// sorted: what the run and the floor are compared by.
QStringList tableRows(const QString& table, QList<QSqlRecord>* records = nullptr) {
    QSqlQuery q(MDBData().main());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("SELECT * FROM %1 WHERE ACCOUNT = :A").arg(table));
    q.bindValue(QStringLiteral(":A"), kAccount);
    q.exec();
    QStringList out;
    // The columns once (the record asks the engine about every numeric column).
    QSqlRecord shape = q.record();
    const int id = shape.indexOf(QStringLiteral("ID"));
    shape.remove(id);
    while (q.next()) {
        QSqlRecord r = shape;
        QStringList cells;
        for (int i = 0, k = 0; i <= r.count(); ++i) {
            if (i == id)
                continue;
            const QVariant v = q.value(i);
            r.setValue(k++, v);
            cells << (v.isNull() ? QStringLiteral("-") : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
        if (records)
            *records << r;
    }
    std::sort(out.begin(), out.end());
    return out;
}

QStringList markedEvents() {
    QSqlQuery q(MDBData().main());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID, DATA_LAVORAZIONE FROM EVENTO WHERE ACCOUNT = :A AND DATA_LAVORAZIONE IS NOT NULL"));
    q.bindValue(QStringLiteral(":A"), kAccount);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('@') + q.value(1).toString();
    std::sort(out.begin(), out.end());
    return out;
}

// The floor: gives its statements.
int floorRun(const QString& table, const QString& userKind, const QList<QSqlRecord>& rows) {
    QSqlDatabase db = MDBData().main();
    int statements = 0;
    MDBData().startTransaction(DbRole::Main);
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT A.ID, A.DATA_EVENTO, A.TIPO_EVENTO, A.UTENTE, U.AZIENDA, A.LUOGO, "
                                 "A.APPEZZAMENTO, A.APPEZZAMENTI_IDS, A.ATTREZZATURE_IDS, A.MOLTIPLICATORE, "
                                 "A.TIPO_LAVORAZIONE, A.NOTE, A.QUANTITA, A.LAT FROM EVENTO A JOIN UTENTE U ON U.ID = A.UTENTE "
                                 "WHERE A.ACCOUNT = :ACC AND A.DATA_LAVORAZIONE IS NULL AND A.TIPO_EVENTO IN (900, 901) "
                                 "AND A.DATA_ELIMINAZIONE IS NULL AND U.TIPO_UTENTE = :KIND AND A.DATA_EVENTO >= :DAL "
                                 "AND A.DATA_EVENTO < :AL ORDER BY U.AZIENDA, A.UTENTE, A.DATA_EVENTO"));
        q.bindValue(QStringLiteral(":ACC"), kAccount);
        q.bindValue(QStringLiteral(":KIND"), userKind);
        q.bindValue(QStringLiteral(":DAL"), QDateTime(kFirst, QTime(0, 0)));
        q.bindValue(QStringLiteral(":AL"), QDateTime(kLast.addDays(1), QTime(0, 0)));
        q.exec();
        ++statements;
        qint64 sum = 0;
        while (q.next())
            sum += q.value(0).toLongLong();
        benchmark::DoNotOptimize(sum);
    }
    if (!rows.isEmpty()) {
        QStringList names, params;
        for (int i = 0; i < rows.first().count(); ++i) {
            names << rows.first().fieldName(i);
            params << QStringLiteral("?");
        }
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
        for (const QSqlRecord& r : rows) {
            for (int i = 0; i < r.count(); ++i)
                ins.bindValue(i, r.value(i));
            ins.exec();
            ++statements;
        }
    }
    {
        QSqlQuery up(db);
        up.prepare(QStringLiteral("UPDATE EVENTO A SET A.DATA_LAVORAZIONE = :OGGI WHERE A.ACCOUNT = :ACC "
                                  "AND A.DATA_LAVORAZIONE IS NULL AND A.TIPO_EVENTO IN (900, 901) "
                                  "AND A.DATA_ELIMINAZIONE IS NULL AND A.DATA_EVENTO >= :DAL AND A.DATA_EVENTO < :AL "
                                  "AND EXISTS (SELECT 1 FROM UTENTE U WHERE U.ID = A.UTENTE AND U.TIPO_UTENTE = :KIND)"));
        up.bindValue(QStringLiteral(":OGGI"), kToday);
        up.bindValue(QStringLiteral(":ACC"), kAccount);
        up.bindValue(QStringLiteral(":KIND"), userKind);
        up.bindValue(QStringLiteral(":DAL"), QDateTime(kFirst, QTime(0, 0)));
        up.bindValue(QStringLiteral(":AL"), QDateTime(kLast.addDays(1), QTime(0, 0)));
        up.exec();
        ++statements;
    }
    MDBData().commit(DbRole::Main);
    return statements;
}

// range(0): 1 operators, 0 contractors.
void BM_ImportaOreDaApp(benchmark::State& state) {
    buildClockEstate();
    auto* prompter = static_cast<ScriptedPrompter*>(&Prompter::instance());
    const bool operators = state.range(0) == 1;
    const QString table = operators ? QStringLiteral("ORE_OPERATORI") : QStringLiteral("LAVORAZIONI");
    const QString userKind = operators ? QStringLiteral("OPERATORE") : QStringLiteral("AZIENDA");
    qint64 statements = 0, runs = 0;
    int written = 0, floorStatements = 0, mismatches = 0;
    std::vector<double> programMs, floorMs;
    // The statements are counted on a run of their own, before the timed
    // ones: the data layer's trace copies every statement's values, work
    // the program does not do when nobody counts (the floor counts its own
    // statements for nothing).
    const auto runImport = [&] {
        return operators ? workforce::clock::importOperatorHours({kFirst, kLast, 0, {}, false, 0, {}})
                         : workforce::clock::importContractorHours({kFirst, kLast, 0, {}});
    };
    {
        undoRun();
        prompter->answers = {true};
        db::setStatementTrace([&](const QString&, const QString&, const QVariantMap&) { ++statements; });
        runImport();
        db::setStatementTrace({});
        runs = 1;
    }
    for (auto _ : state) {
        undoRun();
        prompter->answers = {true};
        // ORV_BENCH_TRACE: the time from each statement to the next, by the
        // statement's first words, told on stderr (the trace's own cost in
        // the time).
        const bool trace = qEnvironmentVariableIsSet("ORV_BENCH_TRACE");
        std::map<QString, std::pair<int, qint64>> spent;
        QString last = QStringLiteral("(inizio)");
        QElapsedTimer t, step;
        step.start();
        if (trace)
            db::setStatementTrace([&](const QString&, const QString& sql, const QVariantMap&) {
                auto& s = spent[last];
                ++s.first;
                s.second += step.nsecsElapsed();
                step.restart();
                last = sql.left(40);
            });
        t.start();
        const workforce::clock::ImportOutcome o = runImport();
        const qint64 ns = t.nsecsElapsed();
        db::setStatementTrace({});
        if (trace) {
            spent[last].second += step.nsecsElapsed();
            for (const auto& [what, s] : spent)
                std::fprintf(stderr, "%8.1f ms %6d x %s\n", s.second / 1e6, s.first, qPrintable(what));
        }
        programMs.push_back(ns / 1e6);
        state.SetIterationTime(ns / 1e9);
        written = o.written;
        QList<QSqlRecord> records;
        const QStringList programRows = tableRows(table, &records);
        const QStringList programMarks = markedEvents();
        undoRun();
        t.restart();
        floorStatements = floorRun(table, userKind, records);
        floorMs.push_back(t.nsecsElapsed() / 1e6);
        const QStringList floorRows = tableRows(table);
        const QStringList floorMarks = markedEvents();
        mismatches = int(programRows != floorRows) + int(programMarks != floorMarks);
    }
    const int events = operators ? g_operatorEvents : g_teamEvents;
    const double program = median(programMs), floor = median(floorMs);
    // Each run beside the floor that followed it: the least and the greatest.
    std::vector<double> ratios;
    for (size_t i = 0; i < programMs.size() && i < floorMs.size(); ++i)
        if (floorMs[i] > 0)
            ratios.push_back(programMs[i] / floorMs[i]);
    if (!ratios.empty()) {
        state.counters["rapporto_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["rapporto_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
    state.counters["eventi"] = events;
    state.counters["righe"] = written;
    state.counters["istruzioni_per_evento"] = runs && events ? double(statements) / runs / events : 0;
    floorFigures(state, program, floor, runs ? double(statements) / runs : 0, floorStatements, mismatches,
                 "il pavimento non dà le stesse righe");
}

BENCHMARK(BM_ImportaOreDaApp)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace ORV_FILE_NS
} // namespace
