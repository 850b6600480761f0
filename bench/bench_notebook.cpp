// The treatment register of the notebook window on the large estate (100,000
// rows over ten years): its summary (one row per treatment and company) and
// its detailed list, for the current year and for all ten, opened as the tab
// opens them (first screen, with the totals' labels), beside the raw engine
// running the same statement with the same values and fetching the same
// rows, and, for the summary, beside its floor (the period's groups read
// once for the totals and the first screen's keys and sums, the screen's
// groups' lists in one grouped read of their rows, their first rows by
// their key), compared with the program's first screen and totals value by
// value.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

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
    // the list's order with its sums and its first row, read once (the
    // totals, and the first screen's groups with their own sums); the
    // screen's groups' lists of distinct values gathered in one grouped read
    // of their rows, found by the index on company and date; their first
    // rows with company and crop read by their key. The place lists are
    // gathered on their copies in the row, each text once, the long ones
    // from their blobs, as the list gathers them.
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
    auto openFloor = [&] {
        QElapsedTimer t;
        t.start();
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
        // Every group of the period in its order: the totals, and the first
        // screen's groups (key; first row, crop, the three sums).
        struct Group {
            QString key;
            QVariant day, treatment, company, firstRow, crop, surface, rowsLength, cost;
        };
        QList<Group> screen;
        floorCost = floorSurface = Decimal();
        {
            QSqlQuery q = run(QStringLiteral(
                "SELECT A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID, MIN(A.ID), MIN(A.TIPO_COLTURA), "
                "SUM(DISTINCT A.SUPERFICIE), SUM(DISTINCT A.LUNGHEZZA_FILARI), SUM(A.COSTO_TOTALE) "
                "FROM TRATTAMENTI A JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA_ID AND AZ.ACCOUNT = :A "
                "JOIN TIPO_COLTURA TC ON TC.ID = A.TIPO_COLTURA AND TC.ACCOUNT = :A "
                "WHERE A.ACCOUNT = :A AND A.DATA >= :D1 AND A.DATA <= :D2 "
                "GROUP BY A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID "
                "ORDER BY A.DATA DESC, A.ID_TRATTAMENTO DESC, A.AZIENDA_ID"),
                              {{QStringLiteral("A"), kAccount}, {QStringLiteral("D1"), logic.filter.from},
                               {QStringLiteral("D2"), logic.filter.to}});
            while (q.next()) {
                if (screen.size() < rows)
                    screen << Group{text(q.value(0)) + QLatin1Char('|') + text(q.value(1)) + QLatin1Char('|') +
                                        text(q.value(2)),
                                    q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6),
                                    q.value(7)};
                floorCost += Decimal::fromVariant(q.value(7));
                floorSurface += Decimal::fromVariant(q.value(5));
            }
        }
        floorRows.clear();
        if (screen.isEmpty())
            return t.nsecsElapsed();
        // The screen's groups' rows, each group by its company, day and
        // treatment: their lists, in kCompared's order from OPERATORI_IDS.
        // The account stands in each group's condition, so that each is
        // found by the index on account, company and day (with it outside
        // them the engine reads the whole table).
        QStringList keys, firstRows;
        QVariantMap binds{{QStringLiteral("A"), kAccount}}, rowBinds{{QStringLiteral("A"), kAccount}};
        for (int i = 0; i < screen.size(); ++i) {
            keys << QStringLiteral("(A.ACCOUNT = :A AND A.AZIENDA_ID = :Z%1 AND A.DATA = :D%1 AND A.ID_TRATTAMENTO = :T%1)")
                        .arg(i);
            binds[QStringLiteral("Z%1").arg(i)] = screen[i].company;
            binds[QStringLiteral("D%1").arg(i)] = screen[i].day;
            binds[QStringLiteral("T%1").arg(i)] = screen[i].treatment;
            firstRows << QStringLiteral(":R%1").arg(i);
            rowBinds[QStringLiteral("R%1").arg(i)] = screen[i].firstRow;
        }
        QHash<QString, QVariantList> lists;
        {
            QSqlQuery q = run(QStringLiteral(
                "SELECT A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID, "
                "LIST(DISTINCT A.OPERATORI_IDS, ','), LIST(A.NOME_OPERATORE, ASCII_CHAR(1)), "
                "LIST(DISTINCT A.LUOGHI_IDS_BREVE, ','), LIST(DISTINCT A.NOME_LUOGHI, '\n'), "
                "LIST(A.NOME_APPEZZAMENTI, ASCII_CHAR(1)), LIST(DISTINCT A.AVVERSITA, ' \n'), "
                "LIST(DISTINCT SUBSTRING(A.NOME_PRODOTTO FROM 1 FOR 30), '\n'), "
                "LIST(DISTINCT A.ATTREZZATURA_IDS, ','), "
                "LIST(CASE WHEN A.LUOGHI_IDS_BREVE IS NULL THEN A.LUOGHI_IDS END, ',') "
                "FROM TRATTAMENTI A WHERE ") + keys.join(QStringLiteral(" OR ")) +
                                  QStringLiteral(" GROUP BY A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID"),
                              binds);
            while (q.next()) {
                QVariantList v;
                for (int c = 3; c < 11; ++c)
                    v << q.value(c);
                v[1] = distinctLines(v[1]);
                v[4] = distinctLines(v[4]);
                // The short lists from their copies, each once, then the
                // long ones from their blobs.
                if (const QVariant longs = q.value(11); !longs.isNull())
                    v[2] = v[2].isNull() ? QVariant(testoDi(longs))
                                         : QVariant(testoDi(v[2]) + QLatin1Char(',') + testoDi(longs));
                lists.insert(text(q.value(0)) + QLatin1Char('|') + text(q.value(1)) + QLatin1Char('|') +
                                 text(q.value(2)),
                             v);
            }
        }
        // The groups' first rows with their company and crop.
        QHash<qint64, QVariantList> heads;
        {
            QSqlQuery q = run(QStringLiteral(
                "SELECT H.ID, H.NOME, H.DATA_QDC, H.MESE, H.TIPO_SUPERFICIE, AZ.NOME_BREVE, AZ.COLORE, H.TIPO_TRATTAMENTO, "
                "H.TP_T_RAGGRUPPAMENTO, H.NOTE, H.ACQUA_HA_EROGATA, TC.ID, TC.NOME FROM TRATTAMENTI H "
                "LEFT JOIN AZIENDA AZ ON AZ.ID = H.AZIENDA_ID AND AZ.ACCOUNT = :A "
                "LEFT JOIN TIPO_COLTURA TC ON TC.ID = H.TIPO_COLTURA AND TC.ACCOUNT = :A "
                "WHERE H.ACCOUNT = :A AND H.ID IN (") + firstRows.join(QStringLiteral(", ")) + QLatin1Char(')'),
                              rowBinds);
            while (q.next()) {
                QVariantList v;
                for (int c = 1; c < 13; ++c)
                    v << q.value(c);
                heads.insert(q.value(0).toLongLong(), v);
            }
        }
        for (const Group& g : screen) {
            const QVariantList h = heads.value(g.firstRow.toLongLong());
            const QVariantList l = lists.value(g.key);
            // In kCompared's order. The group's crop is its first row's in
            // the generated register; where not, the name shows as a
            // difference.
            const QVariant cropName = h.value(10) == g.crop ? h.value(11) : QVariant(QStringLiteral("?"));
            const QVariantList all{h.value(0), h.value(1), h.value(2), h.value(3), g.crop, h.value(4),
                                   h.value(5), cropName, h.value(6), h.value(7), h.value(8), h.value(9),
                                   g.surface, g.rowsLength, g.cost, l.value(0), l.value(1), l.value(2),
                                   l.value(3), l.value(4), l.value(5), l.value(6), l.value(7), g.firstRow};
            FloorRow r;
            for (int c = 0; c < kCompared.size(); ++c) {
                QVariant v = all[c];
                if (const int cut = kCut.value(kCompared[c]); cut && !v.isNull())
                    v = v.toString().left(cut);
                r.values << text(v);
            }
            floorRows.insert(g.key, r);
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
        const auto total = [](const Decimal& d) {
            db::FigureTotal t;
            t.add(d);
            return t;
        };
        if (logic.costLabel() != costTotalText(total(floorCost)))
            tell(QStringLiteral("costo"), logic.costLabel(), costTotalText(total(floorCost)));
        if (logic.surfaceLabel() != surfaceTotalText(total(floorSurface)))
            tell(QStringLiteral("superficie"), logic.surfaceLabel(), surfaceTotalText(total(floorSurface)));
        return n;
    };
    openNamed();   // warms the engine's caches for both
    if (mode == RegisterMode::Summary)
        openFloor();
    std::vector<qint64> namedNs, rawNs, floorNs;
    std::vector<double> floorRatios;
    bool rawFirst = false;
    for (auto _ : state) {
        qint64 named, rawT, floorT = 0;
        const bool summaryMode = mode == RegisterMode::Summary;
        // The raw statement and the floor each run before the program in
        // every other turn.
        if (rawFirst) {
            rawT = openRaw();
            if (summaryMode)
                floorT = openFloor();
            named = openNamed();
        } else {
            named = openNamed();
            rawT = openRaw();
            if (summaryMode)
                floorT = openFloor();
        }
        rawFirst = !rawFirst;
        if (summaryMode) {
            floorNs.push_back(floorT);
            if (floorT > 0)
                floorRatios.push_back(double(named) / double(floorT));
        }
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
    state.counters["nominata_ms"] = n / 1e6;
    state.counters["grezzo_ms"] = r / 1e6;
    state.counters["rapporto"] = r > 0 ? n / r : 0;
    if (!floorNs.empty()) {
        if (!floorRatios.empty()) {
            state.counters["rapporto_min"] = *std::min_element(floorRatios.begin(), floorRatios.end());
            state.counters["rapporto_max"] = *std::max_element(floorRatios.begin(), floorRatios.end());
        }
        floorFigures(state, n / 1e6, median(floorNs) / 1e6, statements, 3, floorDifferences());
    } else {
        state.counters["istruzioni"] = statements;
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
