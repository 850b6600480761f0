// The grids of the lists that grow with the estate, on the large generated
// estate: the works register of the operations window for 2023 by day with
// the tab's own defaults, the hours register of the workforce console for
// 2023 and its clock events of 2023, each refreshed twice in its window and
// the window closed, beside the same rows read alone (the same routines of
// the lists' logic, without a grid), in turns in one process. The window is
// built and shown before the clock starts; it stops when the window is
// closed and destroyed. The rows the grid holds are compared with those
// read alone, value by value (`differenze`), and the close is told apart
// (`chiusura_ms`). The estate has no app clock events of its own: the suite
// gives 200 of its operators an app login and writes their clock events of
// 2023 (an entry and an exit each working day: some 104,000 events).
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"
#include "BenchWindow.h"
#include "ClockEvents.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "data/Db.h"
#include "estate/EstateWriter.h"
#include "land/LandArea.h"
#include "registries/RegistriesArea.h"
#include "workforce/WorkforceArea.h"
#include "workforce/console/ClockEventsLogic.h"
#include "workforce/console/ClockEventsTab.h"
#include "workforce/console/HoursRegisterTab.h"
#include "workforce/console/MainRisorseUmane.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/ColumnSort.h"
#include "workforce/hours/HoursRegister.h"
#include "workforce/operations/TfrmOperativita.h"
#include "workforce/operations/WorksRegister.h"
#include "workforce/operations/WorksTab.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <memory>
#include <type_traits>
#include <utility>

#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::workforce;

constexpr int kYear = 2023;
// The clock events' column "Utente".
constexpr int kColumn = 4;

constexpr int kClockUsers = 200;

// A year of app clock events: kClockUsers operators with an app login, an
// entry at 7:0x and an exit at 16:5x on each working day of kYear, at a
// place of the estate.
void extendClock() {
    DBData& d = MDBData();
    auto ids = [&](const char* sql) {
        QList<qint64> out;
        QSqlQuery q = rawQuery(d.main(), QString::fromLatin1(sql), {{"A", kAccount}});
        while (q.next())
            out << q.value(0).toLongLong();
        return out;
    };
    const QList<qint64> operators = ids("SELECT FIRST 200 ID FROM OPERATORI WHERE ACCOUNT = :A ORDER BY ID");
    const QList<qint64> places = ids("SELECT FIRST 40 ID FROM LUOGO WHERE ACCOUNT = :A ORDER BY ID");
    const QList<qint64> own = ids("SELECT FIRST 1 ID FROM AZIENDA WHERE ACCOUNT = :A AND TIPO_AZIENDA = 'PROPRIA' ORDER BY ID");
    if (operators.size() < kClockUsers || places.isEmpty() || own.isEmpty()) {
        std::fprintf(stderr, "la tenuta non ha operatori, luoghi o aziende per le timbrature\n");
        return;
    }
    d.startTransaction();
    estate::Writer w(kAccount);
    QList<qint64> users;
    for (int i = 0; i < kClockUsers; ++i) {
        const qint64 user = 8600000 + i;
        w.insertShared(QStringLiteral("UTENTE"), {{"ID", user}, {"EMAIL", QStringLiteral("t%1@example.org").arg(user)},
                                                  {"NOME", QStringLiteral("Utente %1").arg(user)}, {"AZIENDA", own[0]},
                                                  {"TIPO_UTENTE", "OPERATORE"}});
        w.update(QStringLiteral("OPERATORI"), {{"ID_UTENTE_ACC_APP", user}}, QStringLiteral("ID"), operators[i]);
        users << user;
    }
    QList<AppClockEvent> evs;
    for (QDate day(kYear, 1, 1); day.year() == kYear; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        for (int i = 0; i < users.size(); ++i) {
            const qint64 place = places[(i + day.day()) % places.size()];
            evs.append({users[i], QDateTime(day, QTime(7, i % 10)), 900, place});
            evs.append({users[i], QDateTime(day, QTime(16, 50 + i % 10)), 901, place});
        }
    }
    writeClockEvents(w, evs, 9000000);
    d.commit();
}

void prepare() {
    if (prepareEstate([](AreaRegistry& a) {
            land::registerLandArea(a);
            registries::registerRegistriesArea(a);
            workforce::registerWorkforceArea(a);
        }))
        extendClock();
}

// The window's events run, as a user waits for them.
void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A row as text, every value in its column's order.
QString rowText(const QVariantMap& r) {
    QStringList out;
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        out << it.key() + QLatin1Char('=') + it.value().toString();
    return out.join(QLatin1Char('|'));
}

QStringList rowsText(const QList<QVariantMap>& rows) {
    QStringList out;
    out.reserve(rows.size());
    for (const QVariantMap& r : rows)
        out << rowText(r);
    return out;
}

// Runs the window's part (built by make, untimed; act timed, then the
// rows it shows read back untimed by shown, then its close timed) and the
// rows read alone in turns; reports both medians, their ratio and the
// close's median.
template <class Window>
void turns(benchmark::State& state, const std::function<std::unique_ptr<Window>()>& make,
           const std::function<void(Window&)>& act, const std::function<QStringList(Window&)>& shownBy,
           const std::function<QStringList()>& alone) {
    std::vector<qint64> program, aloneNs, closeNs;
    QStringList shown, read;
    int differences = 0;
    bool aloneFirst = false;
    auto runProgram = [&] {
        std::unique_ptr<Window> w = make();
        settle();
        QElapsedTimer clock;
        clock.start();
        act(*w);
        const qint64 acted = clock.nsecsElapsed();
        shown = shownBy(*w);
        clock.restart();
        w->close();
        w.reset();
        settle();
        const qint64 closed = clock.nsecsElapsed();
        program.push_back(acted + closed);
        closeNs.push_back(closed);
        return acted + closed;
    };
    auto runAlone = [&] {
        QElapsedTimer clock;
        clock.start();
        read = alone();
        aloneNs.push_back(clock.nsecsElapsed());
    };
    for (auto _ : state) {
        qint64 p = 0;
        if (aloneFirst) {
            runAlone();
            p = runProgram();
        } else {
            p = runProgram();
            runAlone();
        }
        aloneFirst = !aloneFirst;
        state.SetIterationTime(p / 1e9);
        differences = differentLines(shown, read);
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size(); ++i)
        if (aloneNs[i] > 0)
            ratios.push_back(double(program[i]) / double(aloneNs[i]));
    const double pm = median(program) / 1e6, am = median(aloneNs) / 1e6;
    state.counters["programma_ms"] = pm;
    state.counters["righe_sole_ms"] = am;
    state.counters["chiusura_ms"] = median(closeNs) / 1e6;
    state.counters["rapporto_righe"] = am > 0 ? pm / am : 0;
    if (!ratios.empty()) {
        state.counters["rapporto_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["rapporto_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
    state.counters["righe"] = read.size() - 1;   // the count first
    state.counters["differenze"] = differences;
    if (differences)
        state.SkipWithError("la griglia non mostra le righe lette");
}

// Columns of a grid as it shows them, row by row in its order, each row's
// texts joined; the grid's row count first.
QStringList gridColumns(const QAbstractItemModel* m, std::initializer_list<int> columns) {
    QStringList out{QString::number(m->rowCount())};
    out.reserve(m->rowCount() + 1);
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << m->index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The same columns from rows read alone, as the grids show them.
template <class Row>
QStringList rowColumns(const QList<Row>& rows, std::initializer_list<const char*> fields) {
    QStringList out{QString::number(rows.size())};
    out.reserve(rows.size() + 1);
    for (const Row& r : rows) {
        QStringList cells;
        for (const char* f : fields) {
            const QVariant v = r.value(QLatin1String(f));
            cells << (v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// ---- The works register -------------------------------------------------------

// 2023 by day with the tab's other defaults: refreshed twice, the window
// closed. The rows compared: the grid's count and the rows it holds.
void BM_GrigliaRegistroLavorazioni(benchmark::State& state) {
    prepare();
    ops::WorksFilter filter;
    turns<ops::TfrmOperativita>(
        state,
        [&] {
            auto w = std::make_unique<ops::TfrmOperativita>();
            w->resize(1366, 728);
            w->show();
            settle();
            ops::WorksTab* t = w->tsLavorazioni;
            t->seAnnoST->setValue(kYear);
            t->rbDataST->click();
            filter = t->filter();
            return w;
        },
        [&](ops::TfrmOperativita& w) {
            for (int i = 0; i < 2; ++i) {
                w.tsLavorazioni->refresh();
                settle();
            }
        },
        [&](ops::TfrmOperativita& w) {
            return QStringList{QString::number(w.tsLavorazioni->dbgLavo->model()->rowCount())} +
                   rowsText(w.tsLavorazioni->rows());
        },
        [&] {
            QList<QVariantMap> rows;
            for (int i = 0; i < 2; ++i)
                rows = ops::loadWorks(filter, ops::kGridOrder);
            return QStringList{QString::number(rows.size())} + rowsText(rows);
        });
}
BENCHMARK(BM_GrigliaRegistroLavorazioni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- The hours register and the clock events -----------------------------------------

std::unique_ptr<TfrmMainRisorseUmane> console() {
    auto w = std::make_unique<TfrmMainRisorseUmane>(nullptr);
    w->resize(1366, 728);
    w->show();
    settle();
    return w;
}

// The year's hours: the refresh (its first screen and the totals), a click
// on "Data" (the rows held sorted), the refresh again (the first screen,
// sorted, and the totals); the window closed.
void BM_GrigliaRegistroOre(benchmark::State& state) {
    prepare();
    RegisterFilter filter;
    ColumnSort sort;
    const int data = int(registerTitles().indexOf(QStringLiteral("Data")));
    sort.click(data);
    turns<TfrmMainRisorseUmane>(
        state,
        [&] {
            auto w = console();
            w->dtpDaData->setDate(QDate(kYear, 1, 1));
            w->dtpAData->setDate(QDate(kYear, 12, 31));
            filter = w->registro->filter();
            return w;
        },
        [&](TfrmMainRisorseUmane& w) {
            w.registro->filtraOre();
            settle();
            w.registro->OrderColumn(data);
            settle();
            w.registro->filtraOre();
            settle();
        },
        [&](TfrmMainRisorseUmane& w) { return gridColumns(w.registro->dbg1->model(), {1, 2}); },
        [&] {
            QList<QVariantMap> rows = loadRegister(filter, kFirstScreenRows);
            benchmark::DoNotOptimize(registerTotals(filter).minutes);
            sortRegister(rows, sort);
            rows = loadRegister(filter, kFirstScreenRows);
            sortRegister(rows, sort);
            benchmark::DoNotOptimize(registerTotals(filter).minutes);
            return rowColumns(rows, {"NOME_OPE", "DATA"});
        });
}
BENCHMARK(BM_GrigliaRegistroOre)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The year's clock events, every kind: the refresh (its first screen), a
// click on "Utente" (the rows held sorted), the refresh again (the first
// screen, sorted); the window closed.
void BM_GrigliaTimbrature(benchmark::State& state) {
    prepare();
    ClockEventFilter filter;
    turns<TfrmMainRisorseUmane>(
        state,
        [&] {
            auto w = console();
            w->dtpDaDataDET->setDate(QDate(kYear, 1, 1));
            w->dtpADataDET->setDate(QDate(kYear, 12, 31));
            w->timbrature->rbTutti->setChecked(true);
            filter = w->timbrature->filter();
            return w;
        },
        [&](TfrmMainRisorseUmane& w) {
            w.timbrature->filtraEventi();
            settle();
            w.timbrature->OrderColumn(kColumn);
            settle();
            w.timbrature->filtraEventi();
            settle();
        },
        [&](TfrmMainRisorseUmane& w) { return gridColumns(w.timbrature->dbgEventi->model(), {4, 5, 6}); },
        [&] {
            ColumnSort sort;
            sort.click(kColumn);
            QList<ClockEventRow> rows = loadClockEventScreen(filter, kFirstScreenRows);
            for (int i = 0; i < 2; ++i) {
                sort.apply(rows, [](const ClockEventRow& r) { return clockEventSortKey(r, kColumn); });
                if (i == 0)
                    rows = loadClockEventScreen(filter, kFirstScreenRows);
            }
            return rowColumns(rows, {"NOME_UTENTE", "DATA", "ORA"});
        });
}
BENCHMARK(BM_GrigliaTimbrature)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);


// ---- A click on a heading beside its floor ------------------------------------------

// A click on a heading of a list refreshed on the year, beside its floor:
// the rows the list held just before the click, sorted by the column's
// value (each row's key made once), both ways in turns. The rows compared
// by their ids in order.
template <class Tab, class Key>
void clickTurns(benchmark::State& state, Tab& tab, int column, const Key& key) {
    using Row = std::decay_t<decltype(tab.rows().front())>;
    QList<Row> held;
    bool descending = true;   // the next click sorts ascending first
    QStringList shown, floor;
    int differences = 0, statements = 0;
    auto ids = [](const QList<Row>& rows) {
        QStringList out;
        for (const Row& r : rows)
            out << r.value(QStringLiteral("ID")).toString();
        return out;
    };
    const auto [pm, fm] = alternate(
        state,
        [&] {
            held = tab.rows();   // shared, not copied
            descending = !descending;
            CountStatements n;
            tab.OrderColumn(column);
            settle();
            statements = n.count;
            shown = ids(tab.rows());
        },
        [&] {
            ColumnSort sort;
            sort.column = column;
            sort.descending = descending;
            QList<Row> rows = held;
            sort.apply(rows, key);
            floor = ids(rows);
            differences = std::max(differences, differentLines(shown, floor));
        });
    state.counters["righe"] = shown.size();
    floorFigures(state, pm, fm, statements, 0, differences);
}

void BM_IntestazioneTimbrature(benchmark::State& state) {
    prepare();
    auto w = console();
    w->dtpDaDataDET->setDate(QDate(kYear, 1, 1));
    w->dtpADataDET->setDate(QDate(kYear, 12, 31));
    w->timbrature->rbTutti->setChecked(true);
    w->timbrature->filtraEventi();
    settle();
    clickTurns(state, *w->timbrature, kColumn, [](const ClockEventRow& r) { return clockEventSortKey(r, kColumn); });
}
BENCHMARK(BM_IntestazioneTimbrature)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_IntestazioneRegistroOre(benchmark::State& state) {
    prepare();
    auto w = console();
    w->dtpDaData->setDate(QDate(kYear, 1, 1));
    w->dtpAData->setDate(QDate(kYear, 12, 31));
    w->registro->filtraOre();
    settle();
    const int data = int(registerTitles().indexOf(QStringLiteral("Data")));
    clickTurns(state, *w->registro, data, [data](const QVariantMap& r) { return registerSortKey(r, data); });
}
BENCHMARK(BM_IntestazioneRegistroOre)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// ---- A refresh beside its floor -------------------------------------------------
//
// The clock events' and the hours register's first screen of 2023 refreshed
// in the console shown (their tab's defaults otherwise), settled, beside the
// least statements that give the same screen: the names each row needs read
// once, and the screen from the period's last days, newest first, a week
// then five weeks then the whole period, the first window that holds a
// screen giving it (its days whole, so they are the period's first rows).
// The rows compared by their ids and shown names at every turn.

// The first window of the period's last days that holds a screen, as the
// floor reads it: the rows of its statement, at most a screen.
template <class Row>
QList<Row> newestDays(const QDate& from, const QDate& to, int* statements,
                      const std::function<QList<Row>(const QDate& start)>& read) {
    for (const int days : {7, 35}) {
        const QDate start = to.addDays(1 - days);
        if (start <= from)
            break;
        ++*statements;
        QList<Row> rows = read(start);
        if (rows.size() >= kFirstScreenRows)
            return rows;
    }
    ++*statements;
    return read(from);
}

QString isoDay(const QVariant& v) { return v.toDate().toString(Qt::ISODate); }

// Each row as the screen shows it: its id, the texts of its columns,
// whether it is cancelled and its company's colour (the mark of a note
// aside: see the floor).
QStringList timbratureMostrate(const QList<ClockEventRow>& rows) {
    QStringList out;
    for (const ClockEventRow& r : rows) {
        QStringList v;
        for (const char* f : {"ID", "NOME_UTENTE", "DATA", "ORA", "IN_OUT", "NOME_LUOGO", "NOME_AZ", "NOME_LAVORO",
                              "ID_AZ_DOVE", "NOME_AZ_DOVE", "IMPORTATO", "FONTE", "MOLTIPLICATORE", "COLORE_AZ"}) {
            const QVariant x = r.value(QLatin1String(f));
            v << (QLatin1String(f) == QLatin1String("DATA") ? isoDay(x) : x.toString().trimmed());
        }
        v << (r.value(QStringLiteral("DATA_ELIMINAZIONE")).isNull() ? QString() : QStringLiteral("A"));
        out << v.join(QLatin1Char('|'));
    }
    return out;
}

// The screen in one statement a window, its columns narrow. The mark of a
// note is left out of the answer: the engine carries every column a
// statement names through its sort whole, and the note (322 characters),
// even named only for its mark, takes the floor past the whole program
// (37 ms to 49 ms beside 25 ms to 33 ms); the program reads it for the
// screen's rows alone.
QStringList timbraturePavimento(const ClockEventFilter& f, int* statements) {
    const QSqlDatabase db = MDBData().main();
    const QVariantMap a{{"A", kAccount}};
    QHash<QString, QString> lavori;
    {
        QSqlQuery q = rawQuery(db, QStringLiteral("SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :A"), a);
        ++*statements;
        while (q.next())
            lavori.insert(q.value(0).toString(), q.value(1).toString());
    }
    // The company of each place's first farm, and the name of its first farm
    // whose company the account has.
    QHash<QString, QString> primaAzienda, primoNome;
    {
        QSqlQuery q = rawQuery(db,
                               QStringLiteral("SELECT p.LUOGO, p.AZIENDA, az.NOME_BREVE FROM PODERE p "
                                              "LEFT JOIN AZIENDA az ON az.ID = p.AZIENDA AND az.ACCOUNT = p.ACCOUNT "
                                              "WHERE p.ACCOUNT = :A AND p.LUOGO IS NOT NULL ORDER BY p.ID"),
                               a);
        ++*statements;
        while (q.next()) {
            const QString l = q.value(0).toString();
            if (!primaAzienda.contains(l))
                primaAzienda.insert(l, q.value(1).toString());
            if (!primoNome.contains(l) && !q.value(2).isNull())
                primoNome.insert(l, q.value(2).toString());
        }
    }
    const QString validi = f.validity == EventValidity::Valid       ? QStringLiteral(" AND a.DATA_ELIMINAZIONE IS NULL")
                           : f.validity == EventValidity::Cancelled ? QStringLiteral(" AND a.DATA_ELIMINAZIONE IS NOT NULL")
                                                                    : QString();
    const QString sql =
        QStringLiteral("SELECT FIRST %1 a.ID, op.COGNOME || '  ' || op.NOME, CAST(a.DATA_EVENTO AS DATE), "
                       "SUBSTRING(CAST(CAST(a.DATA_EVENTO AS TIME) AS VARCHAR(13)) FROM 1 FOR 5), a.TIPO_EVENTO, "
                       "lu.NOME_BREVE, az.NOME_BREVE, a.TIPO_LAVORAZIONE, a.LUOGO, a.DATA_LAVORAZIONE, a.LAT, "
                       "a.MOLTIPLICATORE, az.COLORE, a.DATA_ELIMINAZIONE FROM EVENTO a "
                       "JOIN UTENTE ut ON ut.ID = a.UTENTE "
                       "JOIN OPERATORI op ON op.ID_UTENTE_ACC_APP = a.UTENTE AND op.ACCOUNT = :A "
                       "LEFT JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = :A "
                       "LEFT JOIN AZIENDA az ON az.ID = op.AZIENDA AND az.ACCOUNT = :A "
                       "WHERE a.ACCOUNT = :A AND ut.TIPO_UTENTE = 'OPERATORE' AND a.TIPO_EVENTO IN (900, 901) "
                       "AND a.DATA_EVENTO >= :DA AND a.DATA_EVENTO < :AL%2 "
                       "ORDER BY CAST(a.DATA_EVENTO AS DATE) DESC, ut.AZIENDA, a.UTENTE, "
                       "CAST(a.DATA_EVENTO AS TIME) DESC, a.LUOGO, a.TIPO_LAVORAZIONE, a.ID")
            .arg(kFirstScreenRows)
            .arg(validi);
    return newestDays<QString>(f.from, f.to, statements, [&](const QDate& start) {
        QSqlQuery q = rawQuery(db, sql,
                               {{"A", kAccount}, {"DA", QDateTime(start, QTime(0, 0))},
                                {"AL", QDateTime(f.to.addDays(1), QTime(0, 0))}});
        QStringList out;
        while (q.next()) {
            const QString luogo = q.value(8).toString();
            out << QStringList{q.value(0).toString(),
                               q.value(1).toString().trimmed(),
                               isoDay(q.value(2)),
                               q.value(3).toString(),
                               q.value(4).toInt() == 900 ? QStringLiteral("ENTRA") : QStringLiteral("FINE"),
                               q.value(5).toString().trimmed(),
                               q.value(6).toString().trimmed(),
                               lavori.value(q.value(7).toString()).trimmed(),
                               primaAzienda.value(luogo),
                               primoNome.value(luogo).trimmed(),
                               q.value(9).isNull() ? QStringLiteral("F") : QStringLiteral("T"),
                               q.value(10).isNull() ? QStringLiteral("MAN") : QStringLiteral("AUT"),
                               q.value(11).toString(),
                               q.value(12).toString().trimmed(),
                               q.value(13).isNull() ? QString() : QStringLiteral("A")}
                       .join(QLatin1Char('|'));
        }
        return out;
    });
}

// The clock events of 2023, valid ones (the tab's default), refreshed.
void BM_TimbratureAggiorna(benchmark::State& state) {
    prepare();
    auto w = console();
    w->dtpDaDataDET->setDate(QDate(kYear, 1, 1));
    w->dtpADataDET->setDate(QDate(kYear, 12, 31));
    orv::benchestate::settle();
    const ClockEventFilter f = w->timbrature->filter();
    floorTurns(
        state,
        [&](int* statements) {
            CountStatements n;
            w->timbrature->filtraEventi();
            orv::benchestate::settle();
            *statements = n.count;
            return timbratureMostrate(w->timbrature->rows());
        },
        [&](int* statements) { return timbraturePavimento(f, statements); });
}
BENCHMARK(BM_TimbratureAggiorna)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

QString tipoOre(int tipoLavo) {
    return tipoLavo == 950 ? QStringLiteral("CAS") : tipoLavo == 951 ? QStringLiteral("MAL")
         : tipoLavo == 952 ? QStringLiteral("FER") : QStringLiteral("LAV");
}

QStringList registroMostrato(const HoursRegisterTab& t) {
    QStringList out{t.lbTotOre->text()};
    for (const QVariantMap& r : t.rows()) {
        QStringList v;
        for (const char* f : {"ID", "NOME_OPE", "DATA", "NOME_AZIENDA", "NOME_AZIENDA_DOVE", "NOME_LAVO", "TIPO_ORE",
                              "ORE_GIORNO_ALL_TOT_S"}) {
            const QVariant x = r.value(QLatin1String(f));
            v << (QLatin1String(f) == QLatin1String("DATA") ? isoDay(x) : x.toString());
        }
        out << v.join(QLatin1Char('|'));
    }
    return out;
}

// The totals (one grouped read of the period, as few rows as the texts of
// its hours, and the chart's three rows written) and the first screen.
QStringList registroPavimento(const RegisterFilter& f, int* statements) {
    QSqlDatabase db = MDBData().main();
    const QVariantMap b{{"A", kAccount}, {"DA", f.from}, {"AL", f.to}};
    int minuti = 0;
    Decimal costo, paga;
    {
        QSqlQuery q = rawQuery(db,
                               QStringLiteral("SELECT ORE_GIORNO_ALL_TOT_DT, COUNT(*), SUM(COSTO_GG_ALL_TOT), "
                                              "SUM(RETRIBUZIONE_GG_ALL_TOT) FROM ORE_OPERATORI "
                                              "WHERE ACCOUNT = :A AND DATA >= :DA AND DATA <= :AL GROUP BY 1"),
                               b);
        ++*statements;
        while (q.next()) {
            minuti += spanMinutes(q.value(0).toString()) * q.value(1).toInt();
            costo += Decimal::fromVariant(q.value(2));
            paga += Decimal::fromVariant(q.value(3));
        }
    }
    db.transaction();
    rawQuery(db, QStringLiteral("DELETE FROM CHART_APPO WHERE ACCOUNT = :A"), {{"A", kAccount}});
    int livello = 0;
    for (const auto& [nome, valore] : QList<std::pair<QString, Decimal>>{
             {QStringLiteral("COSTO"), costo}, {QStringLiteral("RETRIBUZIONE"), paga},
             {QStringLiteral("ORE"), Decimal(chartHours(minuti))}})
        rawQuery(db,
                 QStringLiteral("INSERT INTO CHART_APPO (ACCOUNT, DATA_INIZIO, LEVELCH, NOMECH, VALORE) "
                                "VALUES (:A, :OGGI, :LIV, :NOME, :VALORE)"),
                 {{"A", kAccount}, {"OGGI", Clock::today()}, {"LIV", ++livello}, {"NOME", nome},
                  {"VALORE", valore.toString(4)}});
    db.commit();
    *statements += 4;
    const QString sql =
        QStringLiteral("SELECT FIRST %1 a.ID, b.COGNOME || ' ' || SUBSTRING(b.NOME FROM 1 FOR 5), a.DATA, "
                       "azChe.NOME_BREVE, azDove.NOME_BREVE, tl.NOME, a.TIPOLAVO, a.ORE_GIORNO_ALL_TOT_S "
                       "FROM ORE_OPERATORI a JOIN OPERATORI b ON b.ID = a.OPERATORE AND b.ACCOUNT = a.ACCOUNT "
                       "JOIN AZIENDA azChe ON azChe.ID = a.AZIENDA_CHE_ESEGUE AND azChe.ACCOUNT = a.ACCOUNT "
                       "JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA AND azDove.ACCOUNT = a.ACCOUNT "
                       "JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT "
                       "WHERE a.ACCOUNT = :A AND a.DATA >= :DA AND a.DATA <= :AL "
                       "ORDER BY a.DATA DESC, a.OPERATORE, a.ORA_IN DESC, a.ID")
            .arg(kFirstScreenRows);
    const QString ore = totalHoursText(minuti);
    QStringList out{totalsLabel(f.kind) + QStringLiteral("  ") + ore + QStringLiteral("   COSTO ") + ftos(costo) +
                    QStringLiteral("   RETRIB. ") + ftos(paga)};
    out += newestDays<QString>(f.from, f.to, statements, [&](const QDate& start) {
        QSqlQuery q = rawQuery(db, sql, {{"A", kAccount}, {"DA", start}, {"AL", f.to}});
        QStringList rows;
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), isoDay(q.value(2)), q.value(3).toString(),
                                q.value(4).toString(), q.value(5).toString(), tipoOre(q.value(6).toInt()),
                                q.value(7).toString()}
                        .join(QLatin1Char('|'));
        return rows;
    });
    return out;
}

// The hours register of 2023 (the tab's other defaults) refreshed: its
// first screen, its totals and its chart.
void BM_RegistroOreAggiorna(benchmark::State& state) {
    prepare();
    auto w = console();
    w->dtpDaData->setDate(QDate(kYear, 1, 1));
    w->dtpAData->setDate(QDate(kYear, 12, 31));
    orv::benchestate::settle();
    const RegisterFilter f = w->registro->filter();
    if (f.operatore || f.luogo || f.tipoLavo || f.azienda || f.kind != HoursKind::All || f.apzAtr)
        state.SkipWithError("i filtri del registro non sono quelli del pavimento");
    floorTurns(
        state,
        [&](int* statements) {
            CountStatements n;
            w->registro->filtraOre();
            orv::benchestate::settle();
            *statements = n.count;
            return registroMostrato(*w->registro);
        },
        [&](int* statements) { return registroPavimento(f, statements); });
}
BENCHMARK(BM_RegistroOreAggiorna)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace ORV_FILE_NS
} // namespace
