// The master-data browser on the large generated estate: the first screen
// of its companies, work-type, variety, pest, operator, customer and
// equipment registers, each shown and settled beside its floor (the columns
// it shows and the fields of its looks read raw as far as the same rows,
// the customers' turnover and balance of the screen's parties in one
// grouped read each; every row compared cell by cell), and the land export
// beside the raw engine running its own statement.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchWindow.h"
#include "BenchEstate.h"
#include "RegisterScreen.h"

#include "data/NamedQuery.h"
#include "land/LandArea.h"
#include "registries/browser/AnagraficheLogic.h"
#include "registries/browser/AnagraficheTabs.h"
#include "registries/equipment/AttrezzatureTab.h"
#include "registries/operators/OperatoriTab.h"
#include "registries/customers/ClientiTab.h"
#include "registries/RegistriesArea.h"
#include "toolkit/AreaRegistry.h"

#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

qint64 g_crop = 0;

void prepare() {
    if (!prepareEstate([](AreaRegistry& a) {
            land::registerLandArea(a);
            registries::registerRegistriesArea(a);
        }))
        return;
    g_crop = MDBData()
                 .scalar(DbRole::Main, QStringLiteral("SELECT FIRST 1 TIPO_COLTURA FROM VARIETA_COLTURA WHERE ACCOUNT = :A "
                                                      "GROUP BY TIPO_COLTURA ORDER BY COUNT(*) DESC"),
                         {{"A", kAccount}})
                 .toLongLong();
}

ListDef listOf(int which) {
    switch (which) {
    case 0: return registries::companiesList();
    case 1: return registries::workTypesList();
    case 2: return registries::varietiesList();
    case 4: return registries::operatorsList();
    case 5: return registries::cliForList();
    case 6: return registries::equipmentList();
    default: return registries::pestsList();
    }
}

void open(registries::RegistryTab& reg) {
    if (reg.query().hasParam(QStringLiteral("TIPOCOLTURAID")))
        reg.query().setParam(QStringLiteral("TIPOCOLTURAID"), g_crop);
    if (reg.query().hasParam(QStringLiteral("ANNO")))
        reg.query().setParam(QStringLiteral("ANNO"), kToday.year());
    reg.refresh();
}

// The fields each register's looks are drawn from (colours, icons, marks).
QStringList looksOf(int which) {
    switch (which) {
    case 0: return {"ATTIVA", "COLORE", "HA_CLIENTE"};
    case 4: return {"DATA_FINE_RAPPORTO", "COLORE"};
    case 5: return {"HA_AZIENDA"};
    case 6: return {"DATA_VENDITA", "ATTIVO", "COLORE", "COLORE_AZ_CONCESSO_USO"};
    default: return {};
    }
}

// The customers and suppliers' first screen in one statement: the parties
// by name, each with its documents read once (their invoices and credit
// notes of every year and of the year, summed in one pass and handed back
// together as one text) and its open instalments. A party's turnover is 0
// when it has no invoice (credit notes alone give 0).
QList<FloorRow> cliForFloor(int rows, int year, int* statements) {
    auto sum = [](const char* what) {
        return QStringLiteral("COALESCE(CAST(SUM(CASE WHEN %1 THEN D.IMPORTO_E_IMPOSTA_ART END) AS VARCHAR(40)), '')")
            .arg(QLatin1String(what));
    };
    const QString sums = sum("D.TIPO_DOC IN ('FATTURA', 'FATTURA FOR')") + QStringLiteral(" || '|' || ") +
                         sum("D.TIPO_DOC IN ('NOTA CREDITO', 'NOTA CREDITO FOR')") + QStringLiteral(" || '|' || ") +
                         sum("D.TIPO_DOC IN ('FATTURA', 'FATTURA FOR') AND EXTRACT(YEAR FROM D.DATA_DOC) = :ANNO") +
                         QStringLiteral(" || '|' || ") +
                         sum("D.TIPO_DOC IN ('NOTA CREDITO', 'NOTA CREDITO FOR') AND EXTRACT(YEAR FROM D.DATA_DOC) = :ANNO");
    QList<FloorRow> out = floorRows(
        QStringLiteral("SELECT FIRST %1 C.ID, C.DENOMINAZIONE, C.NOME_BREVE, C.TIPO, C.LOCALITA, C.PROVINCIA, "
                       "C.REFERENTE, C.TELEFONO, CASE WHEN EXISTS (SELECT 1 FROM AZIENDA A WHERE A.ACCOUNT = C.ACCOUNT "
                       "AND A.CODICE = C.CODICE) THEN 'AZI' ELSE 'NO AZI' END AS HA_AZIENDA, "
                       "(SELECT %2 FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = C.ACCOUNT AND D.CLI_FOR = C.ID) AS SOMME, "
                       "(SELECT SUM(SC.IMPORTO_RATA) FROM SCADENZIARIO SC WHERE SC.ACCOUNT = C.ACCOUNT "
                       "AND SC.CLI_FOR = C.ID AND SC.DATA_PAGAMENTO IS NULL) AS APERTO "
                       "FROM ANACLIFOR C WHERE C.ACCOUNT = :A ORDER BY C.NOME_BREVE")
            .arg(rows)
            .arg(sums),
        {{"A", kAccount}, {"ANNO", year}}, rows);
    *statements = 1;
    auto turnover = [](const QString& invoices, const QString& notes) {
        if (invoices.isEmpty())
            return QVariant(QStringLiteral("0"));
        const Decimal n = notes.isEmpty() ? Decimal() : Decimal::fromString(notes);
        return QVariant((Decimal::fromString(invoices) - n).toString());
    };
    for (FloorRow& r : out) {
        const QStringList s = testoDi(r.value(QStringLiteral("SOMME"))).split(QLatin1Char('|'));
        r.insert(QStringLiteral("FATTURATO_TOT"), turnover(s.value(0), s.value(1)));
        r.insert(QStringLiteral("FATTURATO_ANNO"), turnover(s.value(2), s.value(3)));
        const QVariant o = r.value(QStringLiteral("APERTO"));
        r.insert(QStringLiteral("SALDO"), o.isNull() ? QStringLiteral("0") : Decimal::fromVariant(o).toString());
    }
    return out;
}

// A register's first screen from the least statements: the columns it shows
// and the fields of its looks, its names joined, as far as the same rows.
QList<FloorRow> registryFloor(int which, int rows, const QVariantMap& values, int* statements) {
    *statements = 1;
    QVariantMap b{{"A", kAccount}};
    QString sql;
    switch (which) {
    case 0:
        sql = QStringLiteral(
            "SELECT FIRST %1 A.NOME, A.NOME_BREVE, A.BIO, A.SQNPI, A.SCARICA_FITO, A.TIPO_AZIENDA, A.ATTIVA, A.COLORE, "
            "(SELECT COUNT(*) FROM LISTINI_LAVO_CLI LI WHERE LI.ACCOUNT = A.ACCOUNT AND LI.COD_AZI_CLI = A.CODICE) "
            "AS LISTINO, CASE WHEN EXISTS (SELECT 1 FROM ANACLIFOR C WHERE C.ACCOUNT = A.ACCOUNT AND C.CODICE = A.CODICE) "
            "THEN 'CLI' ELSE 'NO CLI' END AS HA_CLIENTE FROM AZIENDA A WHERE A.ACCOUNT = :A "
            "AND A.TIPO_AZIENDA IN ('PROPRIA', 'CLIENTE') ORDER BY A.NOME_BREVE");
        break;
    case 1:
        sql = QStringLiteral("SELECT FIRST %1 NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE, TIPO_ATTREZZATURA, TIPO_PRODOTTO, "
                             "ORE_HA_STIMATE, COSTO_HA_STIMATO, PREZZO_HA, ALIVA, UM_SECONDARIA FROM TIPOLAVO "
                             "WHERE ACCOUNT = :A ORDER BY NOME");
        break;
    case 2:
        sql = QStringLiteral("SELECT FIRST %1 V.NOME_VARIETA, TC.NOME AS NOME_TIPO_COLTURA, V.NOME_CLONE "
                             "FROM VARIETA_COLTURA V LEFT JOIN TIPO_COLTURA TC ON TC.ID = V.TIPO_COLTURA "
                             "AND TC.ACCOUNT = V.ACCOUNT WHERE V.ACCOUNT = :A AND V.TIPO_COLTURA = :T "
                             "ORDER BY V.NOME_VARIETA");
        b.insert(QStringLiteral("T"), g_crop);
        break;
    case 4:
        sql = QStringLiteral("SELECT FIRST %1 O.COGNOME, O.NOME, AZ.NOME_BREVE AS NOME_AZ, ST.NOME_BREVE AS "
                             "NOME_STABILIMENTO, O.TIPO_OPERATORE, O.TELEFONO, O.DATA_NASCITA, O.DATA_SCAD_ASS_CONTRATTO, "
                             "O.DATA_SCAD_PAT_FITO, O.PATENTI, O.DATA_FINE_RAPPORTO, AZ.COLORE FROM OPERATORI O "
                             "LEFT JOIN AZIENDA AZ ON AZ.ID = O.AZIENDA AND AZ.ACCOUNT = O.ACCOUNT "
                             "LEFT JOIN LUOGO ST ON ST.ID = O.STABILIMENTO AND ST.ACCOUNT = O.ACCOUNT "
                             "WHERE O.ACCOUNT = :A ORDER BY O.COGNOME");
        break;
    case 5:
        // The list's turnover of the year is the clock's year until one is chosen.
        return cliForFloor(rows, kToday.year(), statements);
    case 6:
        sql = QStringLiteral("SELECT FIRST %1 T.TIPO_ATTREZZATURA, T.DESCRIZIONE, T.MARCA, AZ.NOME_BREVE AS NOME_AZ, "
                             "CU.NOME_BREVE AS NOME_AZ_CONCESSO_USO, T.MODELLO, T.TARGA, T.DATA_VENDITA, T.ATTIVO, "
                             "AZ.COLORE, CU.COLORE AS COLORE_AZ_CONCESSO_USO FROM ATTREZZATURE T "
                             "LEFT JOIN AZIENDA AZ ON AZ.ID = T.AZIENDA AND AZ.ACCOUNT = T.ACCOUNT "
                             "LEFT JOIN AZIENDA CU ON CU.ID = T.CONCESSO_IN_USO_A AND CU.ACCOUNT = T.ACCOUNT "
                             "WHERE T.ACCOUNT = :A ORDER BY T.TIPO_ATTREZZATURA, T.AZIENDA, T.ID");
        break;
    default:
        sql = QStringLiteral("SELECT FIRST %1 AV.NOME, TC.NOME AS NOME_COLTURA FROM AVVERSITA AV "
                             "LEFT JOIN TIPO_COLTURA TC ON TC.ID = AV.TIPO_COLTURA AND TC.ACCOUNT = AV.ACCOUNT "
                             "WHERE AV.ACCOUNT = :A AND AV.TIPO_COLTURA = :T ORDER BY AV.NOME");
        b.insert(QStringLiteral("T"), g_crop);
        break;
    }
    return floorRows(sql.arg(rows), b, rows);
}

// A register shown with its first screen, beside its floor in turns; every
// row it holds compared cell by cell with the fields of its looks.
void BM_AnagrafichePrimaSchermata(benchmark::State& state) {
    prepare();
    const int which = int(state.range(0));
    const ListDef def = listOf(which);
    const QStringList looks = looksOf(which);
    int rows = 0;
    QVariantMap values;
    {
        registries::RegistryTab warm(listOf(which));
        open(warm);
        rows = warm.rowCount();
        values = warm.query().boundValues();
    }
    std::vector<double> view;
    QStringList programma, pavimento;
    int statements = 0, floorStatements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements c;
            QElapsedTimer t;
            t.start();
            registries::RegistryTab reg(listOf(which));
            view.push_back(t.nsecsElapsed() / 1e6);   // the grid, its model and navigator, before any statement
            open(reg);
            reg.resize(1300, 700);
            showAndSettle(reg);   // the register shown with its first screen
            statements = c.count;
            programma = registerScreen(reg, looks, rows);
            rows = reg.rowCount();
        },
        [&] { pavimento = floorScreen(registryFloor(which, rows, values, &floorStatements), def, looks); });
    state.counters["righe"] = rows;
    state.counters["vista_ms"] = median(view);
    floorFigures(state, programMs, floorMs, statements, floorStatements, differentLines(programma, pavimento));
}

// The land export's rows (every plot), beside the raw engine reading them whole.
void BM_EsportazioneTerreni(benchmark::State& state) {
    prepare();
    const QString sql = MDBData().definition(QStringLiteral("SQLAnagraficaTerreni")).sql;
    qint64 rawNs = 0, rounds = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        rows = int(registries::landExport(kToday).rows.size());
        const qint64 named = t.nsecsElapsed();
        t.restart();
        rawFirst(sql, {{"ACCOUNT", kAccount}}, 0);
        const qint64 r = t.nsecsElapsed();
        state.SetIterationTime(named / 1e9);
        rawNs += r;
        ++rounds;
    }
    state.counters["righe"] = rows;
    orv::benchestate::ownStatementsRaw(state, rounds ? rawNs / 1e6 / rounds : 0);
}

BENCHMARK(BM_AnagrafichePrimaSchermata)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)
    ->ArgName("aziende_tipolavo_varieta_avversita_operatori_clifor_attrezzature")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_EsportazioneTerreni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace ORV_FILE_NS
} // namespace
