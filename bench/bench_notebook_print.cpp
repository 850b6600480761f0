// The field notebook of one company and crop for a year on the large estate
// (100,000 register rows over ten years): its print to PDF and its file,
// and the limitation check of that year over the register tab's rows (from
// its summary and from its detailed view), beside its floor (three grouped
// reads and the verdicts computed here, see limitationFloor), in turns,
// compared key by key and line by line.
#include "BenchCompare.h"
#include "BenchEstate.h"
#include "BenchMain.h"

#include "data/Db.h"
#include "data/NamedQuery.h"
#include "RuleFloor.h"
#include "notebook/NotebookArea.h"
#include "notebook/checks/RegisterChecks.h"
#include "notebook/prints/NotebookPrint.h"
#include "notebook/register/RegisterTab.h"
#include "reports/ReportModule.h"
#include "toolkit/AreaRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <vector>
#include <optional>
#include <QSqlError>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::notebook;

// The company and crop with the most rows of last year.
QdcFilter yearOfBusiestCompany() {
    static QdcFilter f = [] {
        static const bool registered = [] {
            AreaRegistry areas;
            registerNotebookArea(areas);
            return true;
        }();
        (void)registered;
        makeEstate();
        reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
        QdcFilter out;
        out.from = QDate(kToday.year() - 1, 1, 1);
        out.to = QDate(kToday.year() - 1, 12, 31);
        QSqlQuery q = MDBData().read(
            DbRole::Main,
            QStringLiteral("SELECT AZIENDA_ID, TIPO_COLTURA, COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = :A "
                           "AND DATA_QDC BETWEEN :F AND :T AND FITOFARMACO IS NOT NULL GROUP BY 1, 2 ORDER BY 3 DESC"),
            {{QStringLiteral("A"), kAccount}, {QStringLiteral("F"), out.from}, {QStringLiteral("T"), out.to}});
        if (q.next()) {
            out.company = q.value(0).toLongLong();
            out.crop = q.value(1).toLongLong();
            std::fprintf(stderr, "Azienda %lld, coltura %lld: %d righe nell'anno\n", *out.company, *out.crop,
                         q.value(2).toInt());
        }
        out.companyText = QStringLiteral("AZIENDA");
        out.cropText = QStringLiteral("COLTURA");
        return out;
    }();
    return f;
}

void BM_QuadernoPdf(benchmark::State& state) {
    const QdcFilter f = yearOfBusiestCompany();
    QTemporaryDir dir;
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppQDC"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = dir.filePath(QStringLiteral("qdc.pdf"));
    int rows = 0;
    for (auto _ : state) {
        if (stampaQDC(QStringLiteral("FITO;PDF"), f) != QdcOutcome::Printed)
            state.SkipWithError("stampa non riuscita");
        rows = reports::MDBReport().query(QStringLiteral("SQLQDC")).rows()->rowCount();
    }
    state.counters["righe"] = rows;
    state.counters["pagine"] = rep.render().pageCount();
}

void BM_QuadernoCsv(benchmark::State& state) {
    const QdcFilter f = yearOfBusiestCompany();
    for (auto _ : state)
        if (stampaQDC(QStringLiteral("FITO;EXCEL"), f) != QdcOutcome::Written)
            state.SkipWithError("file non scritto");
    state.counters["byte"] = double(QFileInfo(qdcFilePath(QdcVariant::Fito, f)).size());
}

// The floor of the limitation check: three grouped reads through the raw
// engine, then the verdicts computed here. The year's product rows of the
// company's crop come with their products' and authorisations' rule data
// (the lowest authorisation of each registration number on the crop, grouped
// once); the company's flags, the crop's phases and surface kind, the copper
// limit and the company's plots of the crop in one read; the company's copper
// by year in one grouped read. Gives the statements; uncovered names a rule
// the data would need counted.
int limitationFloor(const QdcFilter& f, CheckLists& lists, QString& uncovered, int* productRows) {
    namespace bf = benchfloor;
    lists.clear();
    uncovered.clear();
    QSqlDatabase db = MDBData().main();
    int statements = 0;
    auto read = [&](const QString& sql, const QVariantMap& binds) {
        ++statements;
        return rawQuery(db, sql, binds);
    };
    const QVariantMap company{{QStringLiteral("A"), kAccount}, {QStringLiteral("C"), *f.company}};
    QVariantMap crop = company;
    crop.insert(QStringLiteral("K"), *f.crop);
    struct Row {
        QDate day;
        qint64 product;
        QString name, um, farms, plots;
        Decimal qtaHa;
        bf::ProductRules rules;
    };
    QList<Row> rows;
    {
        QVariantMap b = crop;
        b.insert(QStringLiteral("F"), f.from);
        b.insert(QStringLiteral("T"), f.to);
        // The farm and plot lists from their copies in the row.
        QSqlQuery q = read(QStringLiteral("SELECT T.DATA_QDC, T.FITOFARMACO, T.NOME_PRODOTTO, T.UM, T.QTA_HA, ") +
                               QLatin1String(bf::kProductRuleColumns) + QStringLiteral(", ") +
                               listaBreve("T", "PODERI_IDS") + QStringLiteral(", ") +
                               listaBreve("T", "APPEZZAMENTI_IDS") +
                               QStringLiteral(" FROM TRATTAMENTI T JOIN FITOFARMACI F ON F.ACCOUNT = T.ACCOUNT AND "
                                              "F.ID = T.FITOFARMACO LEFT JOIN (SELECT X.FITO_NREG, MIN(X.ID) AS AID FROM "
                                              "FITO_COLTURA X WHERE X.ACCOUNT = :A AND X.TIPO_COLTURA = :K GROUP BY "
                                              "X.FITO_NREG) M ON M.FITO_NREG = F.NUMERO_REGISTRAZIONE LEFT JOIN "
                                              "FITO_COLTURA FC ON FC.ACCOUNT = :A AND FC.ID = M.AID WHERE T.ACCOUNT = :A "
                                              "AND T.AZIENDA_ID = :C AND T.TIPO_COLTURA = :K AND T.DATA BETWEEN :F AND :T"),
                           b);
        while (q.next())
            rows.append({q.value(0).toDate(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString(),
                         listaDi(q, 21).toString(), listaDi(q, 23).toString(), Decimal::fromVariant(q.value(4)),
                         bf::productRulesAt(q, 5)});
    }
    bf::CompanyFacts facts;
    {
        QVariantMap b = crop;
        b.insert(QStringLiteral("O"), QStringLiteral("KgRame7Anni"));
        QSqlQuery q = read(QStringLiteral("SELECT AZ.BIO, AZ.SQNPI, TC.SUPERFICIE_CAT_VIT_NO, (SELECT COUNT(*) FROM "
                                          "FASI_FENOLOGICHE P WHERE P.ACCOUNT = :A AND P.TIPO_COLTURA = :K), (SELECT "
                                          "FIRST 1 O.PARAM_VALUE FROM OPZIONI O WHERE O.ACCOUNT = :A AND O.PARAM_NAME = "
                                          ":O), AP.DATA_ATTIVAZIONE, AP.DATA_VENDITA, AP.SUPERFICIE_VITATA, "
                                          "AP.SUPERFICIE_CAT FROM AZIENDA AZ LEFT JOIN TIPO_COLTURA TC ON TC.ACCOUNT = "
                                          ":A AND TC.ID = :K LEFT JOIN APPEZZAMENTO AP ON AP.ACCOUNT = :A AND "
                                          "AP.AZIENDA = AZ.ID AND AP.TIPO_COLTURA = :K WHERE AZ.ACCOUNT = :A AND AZ.ID = :C"),
                           b);
        bool first = true;
        while (q.next()) {
            if (first) {
                facts.bio = bf::isTrue(q.value(0));
                facts.sqnpi = bf::isTrue(q.value(1));
                facts.cadastral = q.value(2).toString() == QLatin1String("CATASTALE");
                facts.cropHasPhases = q.value(3).toInt() > 0;
                facts.copperLimit = bf::copperLimit(q.value(4));
                first = false;
            }
            if (!q.value(5).isNull() || !q.value(6).isNull() || !q.value(7).isNull() || !q.value(8).isNull())
                facts.plots.append({q.value(5).toDate(), q.value(6).toDate(), q.value(facts.cadastral ? 8 : 7)});
        }
    }
    {
        QSqlQuery q = read(QStringLiteral("SELECT EXTRACT(YEAR FROM T.DATA), SUM(T.GR_RAME) FROM TRATTAMENTI T WHERE "
                                          "T.ACCOUNT = :A AND T.AZIENDA_ID = :C GROUP BY 1"),
                           company);
        while (q.next())
            if (!q.value(1).isNull())
                facts.copperByYear[q.value(0).isNull() ? -1 : q.value(0).toInt()] += Decimal::fromVariant(q.value(1));
    }
    *productRows = int(rows.size());
    QHash<QDate, QString> copper;   // the same for every row of a day
    for (const Row& r : rows) {
        if (const QString u = bf::uncovered(r.rules, facts, r.farms, r.plots); !u.isEmpty() && uncovered.isEmpty())
            uncovered = u;
        auto rec = [&](const char* label, const QString& result) {
            writeRes(lists, r.day, r.name, r.um, r.product, QString::fromUtf8(label), result);
        };
        rec("101 - Prodotto BIO", bf::bioResult(r.rules, facts.bio));
        rec("102 - Prodotto SQNPI", bf::sqnpiResult(r.rules, facts.sqnpi));
        auto it = copper.constFind(r.day);
        if (it == copper.constEnd())
            it = copper.insert(r.day, bf::copperResult(facts, r.day));
        rec("109 - Accumulo di RAME PER HA", *it);
        rec("112 - SCADENZA Aut. / RITIRO Prodotto", bf::expiryResult(r.rules, r.day));
        rec("113 - QUANTITA HA", bf::doseResult(r.rules, r.qtaHa));
    }
    return statements;
}

void BM_ControlloLimitazioniAnno(benchmark::State& state) {
    const QdcFilter f = yearOfBusiestCompany();
    const auto summary = MDBData().create(QString::fromLatin1(kSummaryQuery));
    const auto detail = MDBData().create(QString::fromLatin1(kDetailQuery));
    RegisterTabLogic logic(*summary, *detail);
    // range(0): 1 from the detailed view (the list in view checked), 0 from
    // the summary (the rows read for the check alone).
    logic.mode = state.range(0) == 1 ? RegisterMode::Detailed : RegisterMode::Summary;
    logic.filter.from = f.from;
    logic.filter.to = f.to;
    logic.filter.company = f.company;
    logic.filter.crop = f.crop;
    // In the detailed view the list is in view, read for the filter, when
    // its button is pressed.
    if (logic.mode == RegisterMode::Detailed)
        logic.FiltraTrattamenti();
    // ORV_BENCH_TRACE: time spent per statement text, on stderr.
    // ORV_BENCH_CHECKS=<file>: the pass's message, keys and details, to compare runs.
    const bool trace = qEnvironmentVariableIsSet("ORV_BENCH_TRACE");
    QHash<QString, QPair<int, qint64>> spent;
    QElapsedTimer clock;
    QString last;
    auto account = [&] {
        if (!last.isEmpty()) {
            auto& e = spent[last];
            ++e.first;
            e.second += clock.nsecsElapsed();
        }
    };
    int traced = 0;
    auto startTrace = [&] {
        db::setStatementTrace([&](const QString&, const QString& sql, const QVariantMap&) {
            account();
            ++traced;
            last = sql;
            clock.restart();
        });
    };
    CheckLists floorLists;
    QString floorUncovered;
    int floorStatements = 0, productRows = 0;
    auto runFloor = [&] {
        QElapsedTimer t;
        t.start();
        floorStatements = limitationFloor(f, floorLists, floorUncovered, &productRows);
        return t.nsecsElapsed();
    };
    QString message;
    std::vector<qint64> namedNs, floorNs;
    int statements = 0;
    bool floorFirst = false;
    for (auto _ : state) {
        if (floorFirst)
            floorNs.push_back(runFloor());
        // The trace counts on its own: a count would take the trace's place.
        std::optional<CountStatements> counted;
        if (trace) {
            traced = 0;
            startTrace();
        } else {
            counted.emplace();
        }
        QElapsedTimer t;
        t.start();
        message = logic.limitationCheck();
        namedNs.push_back(t.nsecsElapsed());
        statements = counted ? counted->count : traced;
        counted.reset();
        if (trace) {
            account();
            last.clear();
            db::setStatementTrace({});
        }
        state.SetIterationTime(namedNs.back() / 1e9);
        if (!floorFirst)
            floorNs.push_back(runFloor());
        floorFirst = !floorFirst;
    }
    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? qint64(0) : v[v.size() / 2];
    };
    const qint64 named = median(namedNs), floor = median(floorNs);
    state.counters["istruzioni"] = statements;
    state.counters["programma_ms"] = named / 1e6;
    state.counters["pavimento_ms"] = floor / 1e6;
    state.counters["pavimento_istruzioni"] = floorStatements;
    state.counters["rapporto_pavimento"] = floor ? double(named) / double(floor) : 0;
    // The floor's answer against the program's, key by key and line by line.
    const QString floorMessage =
        floorLists.keys.isEmpty() ? QStringLiteral("Tutti i controlli sono andati a buon Fine")
                                  : QStringLiteral("Riscontrate n. %1 ANOMALIE nel controllo delle Limitazioni")
                                        .arg(floorLists.keys.size());
    const int differences = benchfloor::listDifferences("chiave", logic.checks.keys, floorLists.keys) +
                            benchfloor::listDifferences("anomalia", logic.checks.info, floorLists.info) +
                            benchfloor::listDifferences("messaggio", {message}, {floorMessage});
    state.counters["differenze"] = differences;
    if (!floorUncovered.isEmpty()) {
        std::fprintf(stderr, "il pavimento non conta la regola: %s\n", qPrintable(floorUncovered));
        state.SkipWithError("i dati chiedono una regola che il pavimento non conta");
    } else if (differences) {
        state.SkipWithError("il pavimento non dà gli stessi valori");
    }
    if (trace) {
        QList<QPair<qint64, QString>> order;
        for (auto it = spent.cbegin(); it != spent.cend(); ++it)
            order << qMakePair(it->second, QStringLiteral("%1x %2").arg(it->first).arg(it.key()));
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [ns, text] : order)
            std::fprintf(stderr, "%10.1f ms %s\n", ns / 1e6, qPrintable(text.left(400)));
    }
    if (const QString out = qEnvironmentVariable("ORV_BENCH_CHECKS"); !out.isEmpty()) {
        QFile file(out);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(message.toUtf8() + "\n");
            for (const QString& k : logic.checks.keys)
                file.write("K " + k.toUtf8() + "\n");
            for (const QString& i : logic.checks.info)
                file.write("I " + i.toUtf8() + "\n");
        }
    }
    state.counters["righe_prodotto"] = productRows;
    state.counters["anomalie"] = logic.checks.keys.size();
}

BENCHMARK(BM_QuadernoPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QuadernoCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ControlloLimitazioniAnno)->Arg(0)->Arg(1)->ArgNames({"dettaglio"})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace ORV_FILE_NS
} // namespace
