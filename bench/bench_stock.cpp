// Items and stock on the large generated estate extended to some 200,000
// document lines that name an item and 50,000 app unloads: the items list's
// first screen with its stock and the movements of a year, each against the
// raw engine running the same statement.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "accounting/items/Items.h"
#include "accounting/stock/Movements.h"
#include "data/NamedQuery.h"
#include "estate/EstateWriter.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

constexpr int kItems = 40;
constexpr int kUnloads = 50000;

// Items kept in stock on every document line, and the app unloads: one
// statement for the lines, one prepared insert run for the unloads, each in
// one transaction.
void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    makeEstate();
    QElapsedTimer t;
    t.start();
    estate::Writer w(kAccount);
    w.insertMany(QStringLiteral("ARTICOLI"),
                 {"ID", "CODICE", "DESCRIZIONE", "UM", "COSTO", "PREZZO", "ALIQUOTA_IVA", "ABILITA_MAGAZZINO",
                  "GIACENZA_INIZIALE"},
                 kItems, [](int i) {
                     return QVariantList{5000 + i, QStringLiteral("ART%1").arg(i), QStringLiteral("ARTICOLO %1").arg(i, 3, 10, QLatin1Char('0')),
                                         QStringLiteral("KG"), QStringLiteral("1.5"), QStringLiteral("2"), 22,
                                         QStringLiteral("TRUE"), QStringLiteral("100")};
                 });
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE DOCUMENTI_GEST SET ARTICOLO = 5000 + MOD(ID, %1) WHERE ACCOUNT = :A "
                                   "AND ARTICOLO IS NULL").arg(kItems),
                    {{QStringLiteral("A"), kAccount}});
    const qint64 user = scalar(QStringLiteral("SELECT MIN(UTENTE) FROM EVENTO WHERE ACCOUNT = :A")).toLongLong();
    w.insertMany(QStringLiteral("EVENTO"),
                 {"ID", "DATA_EVENTO", "TIPO_EVENTO", "UTENTE", "MITTENTE", "MOLTIPLICATORE", "TIPO_LAVORAZIONE", "ARTICOLO",
                  "QUANTITA"},
                 kUnloads, [user](int i) {
                     return QVariantList{9000000 + i, QDateTime(kToday.addDays(-(i % 3650)), QTime(9, 0)), 701, user, user, 1,
                                         122, 5000 + i % kItems, QStringLiteral("1.000")};
                 });
    std::fprintf(stderr, "Articoli su %lld righe documento e %d scarichi da app in %.1f s\n",
                 scalar(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = :A AND ARTICOLO >= 5000"))
                     .toLongLong(),
                 kUnloads, t.elapsed() / 1000.0);
}



// The items list's first screen, as the tab opens it.
void BM_ListaArticoli(benchmark::State& state) {
    prepare();
    QVariantMap binds;
    const QString sql = accounting::items::itemsListSql({}, binds);
    NamedQueryDef def;
    def.name = QStringLiteral("SQLArticoliBench");
    def.sql = sql;
    NamedQuery q(def);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    int rows = 0;
    compare(
        state,
        [&] {
            q.close();
            q.open();
            rows = q.count();
        },
        [&] { rawFirst(sql, binds, rows); });
    state.counters["righe"] = rows;
}

// The movements of this year, read whole as the tab shows them.
void BM_MovimentiAnno(benchmark::State& state) {
    prepare();
    accounting::stock::MovementFilter f;
    f.from = QDate(kToday.year(), 1, 1);
    f.to = QDate(kToday.year(), 12, 31);
    QVariantMap binds;
    const QString sql = accounting::stock::movementsSql(f, binds);
    int rows = 0;
    compare(state, [&] { rows = int(accounting::stock::movements(f).size()); }, [&] { rawFirst(sql, binds, 0); });
    state.counters["righe"] = rows;
}

BENCHMARK(BM_ListaArticoli)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_MovimentiAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace ORV_FILE_NS
} // namespace
