// The imports of app clock events on a month of events: 200 operators and
// 30 contractor teams clocking in and out at 40 places for the working days
// of a month, with a change of place at midday. Each run is timed on a fresh
// copy of the events (their marks undone) and its statements are counted
// through the data layer's trace: the counters give the statements per event.
#include "BenchMain.h"
#include "BenchEstate.h"

#include "data/Db.h"
#include "estate/EstateWriter.h"
#include "estate/LandEstate.h"
#include "workforce/clock/ClockImport.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::benchestate;

namespace {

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
    struct E {
        qint64 user;
        QDateTime when;
        int type;
        qint64 place;
    };
    QList<E> evs;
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
    w.insertMany(QStringLiteral("EVENTO"),
                 {QStringLiteral("ID"), QStringLiteral("DATA_EVENTO"), QStringLiteral("TIPO_EVENTO"),
                  QStringLiteral("UTENTE"), QStringLiteral("MITTENTE"), QStringLiteral("MOLTIPLICATORE"),
                  QStringLiteral("LUOGO"), QStringLiteral("TIPO_LAVORAZIONE"), QStringLiteral("LAT"),
                  QStringLiteral("LNG")},
                 int(evs.size()), [&](int i) {
                     const E& e = evs[i];
                     return QVariantList{7000000 + i, e.when, e.type, e.user, e.user, 1, e.place, 100,
                                         QStringLiteral("43.77"), QStringLiteral("11.25")};
                 });
    d.commit();
}

// Undoes a run: its rows go and the events are open again.
void undoRun() {
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("DELETE FROM ORE_OPERATORI WHERE ACCOUNT = :A"), {{"A", kAccount}});
    d.write(DbRole::Main, QStringLiteral("DELETE FROM LAVORAZIONI WHERE ACCOUNT = :A"), {{"A", kAccount}});
    d.write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET DATA_LAVORAZIONE = NULL WHERE ACCOUNT = :A"),
            {{"A", kAccount}});
}

// range(0): 1 operators, 0 contractors.
void BM_ImportaOreDaApp(benchmark::State& state) {
    buildClockEstate();
    auto* prompter = static_cast<ScriptedPrompter*>(&Prompter::instance());
    const bool operators = state.range(0) == 1;
    qint64 statements = 0, runs = 0;
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        undoRun();
        prompter->answers = {true};
        qint64 count = 0;
        db::setStatementTrace([&](const QString&, const QString&, const QVariantMap&) { ++count; });
        state.ResumeTiming();
        const workforce::clock::ImportOutcome o =
            operators ? workforce::clock::importOperatorHours({kFirst, kLast, 0, {}, false, 0, {}})
                      : workforce::clock::importContractorHours({kFirst, kLast, 0, {}});
        state.PauseTiming();
        db::setStatementTrace({});
        written = o.written;
        statements += count;
        ++runs;
        state.ResumeTiming();
    }
    const int events = operators ? g_operatorEvents : g_teamEvents;
    state.counters["eventi"] = events;
    state.counters["righe"] = written;
    state.counters["istruzioni"] = runs ? double(statements) / runs : 0;
    state.counters["istruzioni_per_evento"] = runs && events ? double(statements) / runs / events : 0;
}

BENCHMARK(BM_ImportaOreDaApp)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
