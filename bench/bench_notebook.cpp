// The treatment register of the notebook window on the large estate (100,000
// rows over ten years): its summary (one row per treatment and company) and
// its detailed list, for the current year and for all ten, opened as the tab
// opens them (first screen, with the totals' labels), beside the raw engine
// running the same statement with the same values and fetching the same
// rows, and, for the summary, beside a floor written here (the period's
// groups by their narrow key with the totals' sums, the first screen's
// groups with their sums and lists, their first rows), compared with the
// program's first screen and totals value by value. The list's own
// statement does less than that floor, so the summary gives no ratio.
#include "BenchEstate.h"
#include "BenchMain.h"

#include "data/NamedQuery.h"
#include "notebook/NotebookArea.h"
#include "notebook/register/RegisterTab.h"
#include "notebook/register/TreatmentRegister.h"
#include "base/Decimal.h"
#include "toolkit/AreaRegistry.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QHash>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::notebook;

void openView(benchmark::State& state, RegisterMode mode, bool allYears) {
    static const bool registered = [] {
        AreaRegistry areas;
        registerNotebookArea(areas);
        return true;
    }();
    (void)registered;
    makeEstate();
    const auto summary = MDBData().create(QString::fromLatin1(kSummaryQuery));
    const auto detail = MDBData().create(QString::fromLatin1(kDetailQuery));
    RegisterTabLogic logic(*summary, *detail);
    logic.filter = RegisterFilter::wholeYear(kToday);
    if (allYears)
        logic.filter.from = kToday.addYears(-10);
    NamedQuery& q = mode == RegisterMode::Summary ? *summary : *detail;
    int rows = 0, statements = 0;
    auto openNamed = [&] {
        const CountStatements counted;
        QElapsedTimer t;
        t.start();
        if (mode == RegisterMode::Summary)
            logic.FiltraTrattaSINT();
        else
            logic.FiltraTrattamenti();
        rows = logic.visibleCount(mode);
        benchmark::DoNotOptimize(logic.costLabel());
        benchmark::DoNotOptimize(logic.surfaceLabel());
        const qint64 e = t.nsecsElapsed();
        statements = counted.count;
        return e;
    };
    auto openRaw = [&] {
        QElapsedTimer t;
        t.start();
        QSqlQuery raw(MDBData().main());
        raw.setForwardOnly(true);
        raw.setNumericalPrecisionPolicy(QSql::HighPrecision);
        raw.prepare(q.def().sql);
        const QVariantMap binds = q.boundValues();
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            raw.bindValue(QLatin1Char(':') + it.key(), it.value());
        raw.exec();
        const int columns = raw.record().count();
        int got = 0;
        while (got < rows && raw.next()) {
            for (int c = 0; c < columns; ++c)
                (void)raw.value(c);
            ++got;
        }
        return t.nsecsElapsed();
    };
    // The summary's floor: every group of the period by its narrow key in
    // the list's order with its two sums (the totals, and the first screen's
    // keys); then the screen's groups through the treatments' index, each
    // with its sums, its lists of distinct values and its first row's header,
    // in one grouped read joined once to that row, its company and its crop.
    // The names kept as text blobs are told apart by their text (a blob's
    // DISTINCT would tell them apart by the blob).
    // Rows without a company or crop of the account make no group, as in the
    // list.
    struct FloorRow {
        QStringList values;   // by kCompared
    };
    static const QStringList kCompared{
        "NOME_TRATTAMENTO", "DATA_QDC", "MESE", "TIPO_SUPERFICIE", "TIPO_COLTURA", "NOME_AZIENDA", "COLORE",
        "NOME_COLTURA", "TIPO_TRATTAMENTO", "TP_T_RAGGRUPPAMENTO", "NOTE", "ACQUA_HA_EROGATA", "SUPERFICIE",
        "LUNGHEZZA_FILARI", "COSTO_TOTALE", "OPERATORI_IDS", "NOME_OPERATORE", "LUOGHI_IDS", "NOME_LUOGHI", "NOME_APZ",
        "AVVERSITA", "PRODOTTI", "ATTREZZATURA_IDS", "RIGA"};
    // Lists of ids as the grid's boxes take them; the names come whole.
    static const QHash<QString, int> kCut{{"OPERATORI_IDS", 260}, {"LUOGHI_IDS", 260}, {"ATTREZZATURA_IDS", 2000}};
    // The rows' operators and plots, each once, in order, one a line.
    auto distinctLines = [](const QVariant& listed) {
        if (listed.isNull())
            return listed;
        QStringList lines = QString::fromUtf8(listed.toByteArray()).split(QChar(1), Qt::SkipEmptyParts);
        lines.removeDuplicates();
        lines.sort();
        return QVariant(lines.join(QLatin1Char('\n')));
    };
    auto text = [](const QVariant& v) {
        if (v.isNull())
            return QStringLiteral("-");
        // Each value is compared as what it is: a text as a text (a text
        // blob comes as its bytes in UTF-8), a number as a number.
        if (v.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return v.toString();
        return Decimal::fromVariant(v).toString();
    };
    QHash<QString, FloorRow> floorRows;
    Decimal floorCost, floorSurface;
    const QString groups = QStringLiteral(
        "FROM TRATTAMENTI A JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA_ID AND AZ.ACCOUNT = :A "
        "JOIN TIPO_COLTURA TC ON TC.ID = A.TIPO_COLTURA AND TC.ACCOUNT = :A "
        "WHERE A.ACCOUNT = :A AND A.DATA >= :D1 AND A.DATA <= :D2 GROUP BY A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID");
    auto openFloor = [&] {
        QElapsedTimer t;
        t.start();
        const QVariantMap period{{QStringLiteral("A"), kAccount}, {QStringLiteral("D1"), logic.filter.from},
                                 {QStringLiteral("D2"), logic.filter.to}};
        auto run = [&](const QString& sql, const QVariantMap& binds) {
            QSqlQuery raw(MDBData().main());
            raw.setForwardOnly(true);
            raw.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!raw.prepare(sql))
                std::fprintf(stderr, "pavimento: %s\n", qPrintable(raw.lastError().text()));
            for (auto it = binds.cbegin(); it != binds.cend(); ++it)
                raw.bindValue(QLatin1Char(':') + it.key(), it.value());
            raw.exec();
            return raw;
        };
        // Every group of the period in its order with its two sums: the totals,
        // and the first screen's keys.
        QVariant lastDay;
        QList<qint64> treatments;
        floorCost = floorSurface = Decimal();
        {
            QSqlQuery q = run(QStringLiteral("SELECT A.DATA, A.ID_TRATTAMENTO, SUM(A.COSTO_TOTALE), "
                                             "SUM(DISTINCT A.SUPERFICIE) ") +
                                  groups + QStringLiteral(" ORDER BY A.DATA DESC, A.ID_TRATTAMENTO DESC, A.AZIENDA_ID"),
                              period);
            for (int got = 0; q.next(); ++got) {
                if (got < rows) {
                    lastDay = q.value(0);
                    if (const qint64 id = q.value(1).toLongLong(); !treatments.contains(id))
                        treatments << id;
                }
                floorCost += Decimal::fromVariant(q.value(2));
                floorSurface += Decimal::fromVariant(q.value(3));
            }
        }
        if (treatments.isEmpty())
            return t.nsecsElapsed();
        // The screen's groups whole, through the treatments' index.
        QVariantMap screen = period;
        screen[QStringLiteral("D1")] = lastDay;
        QStringList marks;
        for (int i = 0; i < treatments.size(); ++i) {
            marks << QStringLiteral(":T%1").arg(i);
            screen[QStringLiteral("T%1").arg(i)] = treatments[i];
        }
        QString screenGroups = groups;
        screenGroups.replace(QStringLiteral("WHERE A.ACCOUNT = :A "),
                             QStringLiteral("WHERE A.ACCOUNT = :A AND A.ID_TRATTAMENTO IN (") +
                                 marks.join(QStringLiteral(", ")) + QStringLiteral(") "));
        // Key, first row, its crop, then the sums and lists as kCompared has them.
        QHash<QString, QVariantList> groupsOnScreen;
        QHash<qint64, QString> keyOfRow;
        {
            QSqlQuery q = run(QStringLiteral(
                "SELECT A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID, MIN(A.ID), MIN(A.TIPO_COLTURA), "
                "SUM(DISTINCT A.SUPERFICIE), SUM(DISTINCT A.LUNGHEZZA_FILARI), SUM(A.COSTO_TOTALE), "
                "LIST(DISTINCT A.OPERATORI_IDS, ','), LIST(A.NOME_OPERATORE, ASCII_CHAR(1)), "
                "LIST(DISTINCT A.LUOGHI_IDS_BREVE, ','), LIST(DISTINCT A.NOME_LUOGHI, '\n'), "
                "LIST(A.NOME_APPEZZAMENTI, ASCII_CHAR(1)), LIST(DISTINCT A.AVVERSITA, ' \n'), "
                "LIST(DISTINCT SUBSTRING(A.NOME_PRODOTTO FROM 1 FOR 30), '\n'), "
                "LIST(DISTINCT A.ATTREZZATURA_IDS, ','), "
                "LIST(CASE WHEN A.LUOGHI_IDS_BREVE IS NULL THEN A.LUOGHI_IDS END, ',') ") + screenGroups, screen);
            while (q.next()) {
                const QString key = text(q.value(0)) + QLatin1Char('|') + text(q.value(1)) + QLatin1Char('|') +
                                    text(q.value(2));
                QVariantList v;
                for (int c = 3; c < 16; ++c)
                    v << q.value(c);
                v[6] = distinctLines(v[6]);
                v[9] = distinctLines(v[9]);
                // The places gathered as the program gathers them: the
                // short lists from their copies, each once, then the long
                // ones from their blobs.
                if (const QVariant longs = q.value(16); !longs.isNull())
                    v[7] = v[7].isNull() ? QVariant(testoDi(longs))
                                         : QVariant(testoDi(v[7]) + QLatin1Char(',') + testoDi(longs));
                keyOfRow.insert(q.value(3).toLongLong(), key);
                groupsOnScreen.insert(key, v);
            }
        }
        // The groups' first rows with their company and crop.
        QStringList rowMarks;
        QVariantMap firstRows{{QStringLiteral("A"), kAccount}};
        int k = 0;
        for (auto it = keyOfRow.cbegin(); it != keyOfRow.cend(); ++it, ++k) {
            rowMarks << QStringLiteral(":R%1").arg(k);
            firstRows[QStringLiteral("R%1").arg(k)] = it.key();
        }
        floorRows.clear();
        if (rowMarks.isEmpty())
            return t.nsecsElapsed();
        {
            QSqlQuery q = run(QStringLiteral(
                "SELECT H.ID, H.NOME, H.DATA_QDC, H.MESE, H.TIPO_SUPERFICIE, AZ.NOME_BREVE, AZ.COLORE, H.TIPO_TRATTAMENTO, "
                "H.TP_T_RAGGRUPPAMENTO, H.NOTE, H.ACQUA_HA_EROGATA, TC.ID, TC.NOME FROM TRATTAMENTI H "
                "LEFT JOIN AZIENDA AZ ON AZ.ID = H.AZIENDA_ID AND AZ.ACCOUNT = :A "
                "LEFT JOIN TIPO_COLTURA TC ON TC.ID = H.TIPO_COLTURA AND TC.ACCOUNT = :A "
                "WHERE H.ACCOUNT = :A AND H.ID IN (") + rowMarks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                              firstRows);
            while (q.next()) {
                const QString key = keyOfRow.value(q.value(0).toLongLong());
                const QVariantList g = groupsOnScreen.value(key);
                // In kCompared's order. The group's crop is its first row's
                // in the generated register; where not, the name shows as
                // a difference.
                const QVariant cropName = q.value(11) == g.value(1) ? q.value(12) : QVariant(QStringLiteral("?"));
                const QVariantList all{q.value(1), q.value(2), q.value(3), q.value(4), g.value(1), q.value(5),
                                       q.value(6), cropName, q.value(7), q.value(8), q.value(9), q.value(10),
                                       g.value(2), g.value(3), g.value(4), g.value(5), g.value(6), g.value(7),
                                       g.value(8), g.value(9), g.value(10), g.value(11), g.value(12), g.value(0)};
                FloorRow r;
                for (int c = 0; c < kCompared.size(); ++c) {
                    QVariant v = all[c];
                    if (const int cut = kCut.value(kCompared[c]); cut && !v.isNull())
                        v = v.toString().left(cut);
                    r.values << text(v);
                }
                floorRows.insert(key, r);
            }
        }
        return t.nsecsElapsed();
    };
    // The program's first screen and totals against the floor's, value by value.
    auto floorDifferences = [&] {
        int n = 0;
        auto tell = [&](const QString& what, const QString& a, const QString& b) {
            if (++n <= 5)
                std::fprintf(stderr, "differenza %s: programma %s, pavimento %s\n", qPrintable(what), qPrintable(a),
                             qPrintable(b));
        };
        for (int i = 0; i < logic.visibleCount(mode); ++i) {
            const QSqlRecord r = logic.visibleRecord(mode, i);
            const QString key = text(r.value(QStringLiteral("DATA"))) + QLatin1Char('|') +
                                text(r.value(QStringLiteral("ID_TRATTAMENTO"))) + QLatin1Char('|') +
                                text(r.value(QStringLiteral("AZIENDA_ID")));
            const auto it = floorRows.constFind(key);
            if (it == floorRows.cend()) {
                tell(key, QStringLiteral("(riga)"), QStringLiteral("(manca)"));
                continue;
            }
            for (int c = 0; c < kCompared.size(); ++c)
                if (const QString a = text(r.value(kCompared[c])); a != it->values[c])
                    tell(key + QLatin1Char(' ') + kCompared[c], a, it->values[c]);
        }
        if (logic.costLabel() != costTotalText(floorCost))
            tell(QStringLiteral("costo"), logic.costLabel(), costTotalText(floorCost));
        if (logic.surfaceLabel() != surfaceTotalText(floorSurface))
            tell(QStringLiteral("superficie"), logic.surfaceLabel(), surfaceTotalText(floorSurface));
        return n;
    };
    openNamed();   // warms the engine's caches for both
    std::vector<qint64> namedNs, rawNs, floorNs;
    bool rawFirst = false;
    for (auto _ : state) {
        qint64 named, rawT;
        if (rawFirst) {
            rawT = openRaw();
            named = openNamed();
        } else {
            named = openNamed();
            rawT = openRaw();
        }
        rawFirst = !rawFirst;
        if (mode == RegisterMode::Summary)
            floorNs.push_back(openFloor());
        state.SetIterationTime(named / 1e9);
        namedNs.push_back(named);
        rawNs.push_back(rawT);
    }
    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : double(v[v.size() / 2]);
    };
    const double n = median(namedNs), r = median(rawNs);
    state.counters["righe"] = rows;
    state.counters["istruzioni"] = statements;
    state.counters["nominata_ms"] = n / 1e6;
    state.counters["grezzo_ms"] = r / 1e6;
    state.counters["rapporto"] = r > 0 ? n / r : 0;
    if (!floorNs.empty()) {
        const double f = median(floorNs);
        state.counters["programma_ms"] = n / 1e6;
        state.counters["pavimento_ms"] = f / 1e6;
        state.counters["pavimento_istruzioni"] = 3;
        // The list's own statement reads the wide columns of the rows it
        // hands out only, through the treatments' index: no grouped read
        // written here does less, so the floor's values are compared and its
        // time gives no ratio.
        state.SetLabel("confronto: le istruzioni del programma, nessun rapporto");
        state.counters.erase("rapporto");
        const int differences = floorDifferences();
        state.counters["differenze"] = differences;
        if (differences)
            state.SkipWithError("il pavimento non dà gli stessi valori");
    }
    summary->close();
    detail->close();
}

void BM_RegistroSintesiAnno(benchmark::State& s) { openView(s, RegisterMode::Summary, false); }
void BM_RegistroSintesiDieciAnni(benchmark::State& s) { openView(s, RegisterMode::Summary, true); }
void BM_RegistroDettaglioAnno(benchmark::State& s) { openView(s, RegisterMode::Detailed, false); }
void BM_RegistroDettaglioDieciAnni(benchmark::State& s) { openView(s, RegisterMode::Detailed, true); }

BENCHMARK(BM_RegistroSintesiAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_RegistroSintesiDieciAnni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_RegistroDettaglioAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_RegistroDettaglioDieciAnni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace ORV_FILE_NS
} // namespace
