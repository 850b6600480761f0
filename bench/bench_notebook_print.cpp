// The field notebook of one company and crop for a year on the large estate
// (100,000 register rows over ten years): its print to PDF and its file,
// and the limitation check of that year over the register tab's rows, beside
// its floor: the seven grouped reads the thirteen rules of the year need
// (the rows, their authorisations and products, the company's rows of the
// counting rules, its copper by year, its plots of the crop and their
// municipalities), written here.
#include "BenchEstate.h"
#include "BenchMain.h"

#include "data/Db.h"
#include "data/NamedQuery.h"
#include "notebook/NotebookArea.h"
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

using namespace orv;
using namespace orv::benchestate;
using namespace orv::notebook;

namespace {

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

void BM_ControlloLimitazioniAnno(benchmark::State& state) {
    const QdcFilter f = yearOfBusiestCompany();
    const auto summary = MDBData().create(QString::fromLatin1(kSummaryQuery));
    const auto detail = MDBData().create(QString::fromLatin1(kDetailQuery));
    RegisterTabLogic logic(*summary, *detail);
    logic.filter.from = f.from;
    logic.filter.to = f.to;
    logic.filter.company = f.company;
    logic.filter.crop = f.crop;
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
    // The floor: the reads that give what the check needs, once each.
    auto runFloor = [&] {
        QElapsedTimer t;
        t.start();
        const QVariantMap b{{QStringLiteral("A"), kAccount}, {QStringLiteral("C"), *f.company},
                            {QStringLiteral("K"), *f.crop}, {QStringLiteral("F"), f.from}, {QStringLiteral("T"), f.to},
                            {QStringLiteral("F7"), QDate(f.from.year() - 6, 1, 1)}};
        const char* reads[] = {
            "SELECT T.* FROM TRATTAMENTI T WHERE T.ACCOUNT = :A AND T.AZIENDA_ID = :C AND T.TIPO_COLTURA = :K "
            "AND T.DATA >= :F AND T.DATA <= :T ORDER BY T.DATA DESC",
            "SELECT FC.* FROM FITO_COLTURA FC JOIN FITOFARMACI F ON F.ACCOUNT = FC.ACCOUNT AND F.NUMERO_REGISTRAZIONE = "
            "FC.FITO_NREG WHERE FC.ACCOUNT = :A AND FC.TIPO_COLTURA = :K AND F.ID IN (SELECT T.FITOFARMACO FROM "
            "TRATTAMENTI T WHERE T.ACCOUNT = :A AND T.AZIENDA_ID = :C AND T.TIPO_COLTURA = :K AND T.DATA >= :F AND T.DATA <= :T)",
            "SELECT F.* FROM FITOFARMACI F WHERE F.ACCOUNT = :A AND F.ID IN (SELECT T.FITOFARMACO FROM TRATTAMENTI T "
            "WHERE T.ACCOUNT = :A AND T.AZIENDA_ID = :C AND T.TIPO_COLTURA = :K AND T.DATA >= :F AND T.DATA <= :T)",
            "SELECT T.DATA, T.FITOFARMACO, T.PODERI_IDS, T.PRINCIPIO_ATTIVO FROM TRATTAMENTI T WHERE T.ACCOUNT = :A "
            "AND T.AZIENDA_ID = :C AND T.TIPO_COLTURA = :K AND T.DATA >= :F7 AND T.DATA <= :T ORDER BY T.DATA",
            "SELECT EXTRACT(YEAR FROM T.DATA), SUM(T.GR_RAME) FROM TRATTAMENTI T WHERE T.ACCOUNT = :A "
            "AND T.AZIENDA_ID = :C GROUP BY 1",
            "SELECT P.DATA_ATTIVAZIONE, P.DATA_VENDITA, P.SUPERFICIE_VITATA, P.ID, P.PODERE, P.COD_NAZIONALE_COMUNE "
            "FROM APPEZZAMENTO P WHERE P.ACCOUNT = :A AND P.AZIENDA = :C AND P.TIPO_COLTURA = :K",
            "SELECT Q.ID, Q.M_DA_CORPI_IDRICI FROM PODERE Q WHERE Q.ACCOUNT = :A "
            "AND Q.ID IN (SELECT P.PODERE FROM APPEZZAMENTO P WHERE P.ACCOUNT = :A AND P.AZIENDA = :C)"};
        for (const char* sql : reads) {
            QSqlQuery q(MDBData().main());
            q.setForwardOnly(true);
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!q.prepare(QString::fromLatin1(sql))) {
                std::fprintf(stderr, "pavimento: %s\n", qPrintable(q.lastError().text()));
                continue;
            }
            for (auto it = b.cbegin(); it != b.cend(); ++it)
                if (QString::fromLatin1(sql).contains(QLatin1Char(':') + it.key() + QLatin1Char(' ')) ||
                    QString::fromLatin1(sql).endsWith(QLatin1Char(':') + it.key()) ||
                    QString::fromLatin1(sql).contains(QLatin1Char(':') + it.key() + QLatin1Char(')')))
                    q.bindValue(QLatin1Char(':') + it.key(), it.value());
            q.exec();
            const int columns = q.record().count();   // once: record() asks the database
            while (q.next())
                for (int c = 0; c < columns; ++c)
                    (void)q.value(c);
        }
        return t.nsecsElapsed();
    };
    QString message;
    std::vector<qint64> namedNs, floorNs;
    int statements = 0;
    for (auto _ : state) {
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
        floorNs.push_back(runFloor());   // in turns with the program
    }
    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? qint64(0) : v[v.size() / 2];
    };
    const qint64 named = median(namedNs), floor = median(floorNs);
    state.counters["istruzioni"] = statements;
    state.counters["programma_ms"] = named / 1e6;
    state.counters["pavimento_ms"] = floor / 1e6;
    state.counters["pavimento_istruzioni"] = 7;
    state.counters["rapporto_pavimento"] = floor ? double(named) / double(floor) : 0;
    if (trace) {
        account();
        db::setStatementTrace({});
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
    state.counters["righe"] = logic.visibleCount(RegisterMode::Detailed);
    state.counters["anomalie"] = logic.checks.keys.size();
}

BENCHMARK(BM_QuadernoPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QuadernoCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ControlloLimitazioniAnno)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return orv::bench::runBenchmarks(argc, argv, [] { delete g_dir; }); }
