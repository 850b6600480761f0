// The treatment editor's check-all pass on the large estate (100,000
// treatment rows over ten years): a treatment with five products on twenty
// farms is rewritten for the current date and land and every product is
// checked again (dose, stock and the rules per company). Beside the time,
// the rows of TRATTAMENTI the pass reads, sequentially and through indexes,
// from the engine's own statistics: no rule walks the whole register. In
// turns with the pass, its floor (see checkAllFloor) writes the same rows
// with the flags it computes; the treatment's rows after each are compared
// value by value.
#include "BenchEstate.h"
#include "BenchMain.h"

#include "RuleFloor.h"
#include "events/Events.h"
#include "notebook/editor/TreatmentEditorLogic.h"
#include "notebook/editor/TreatmentRows.h"
#include "toolkit/editors/FormOpen.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::notebook;

// Rows of TRATTAMENTI read so far by the other attachments (the editor's).
QPair<qint64, qint64> registerReads() {
    QSqlQuery q = MDBData().read(
        DbRole::MainAux,
        QStringLiteral("SELECT COALESCE(SUM(r.MON$RECORD_SEQ_READS), 0), COALESCE(SUM(r.MON$RECORD_IDX_READS), 0) "
                       "FROM MON$ATTACHMENTS a JOIN MON$TABLE_STATS t ON t.MON$STAT_ID = a.MON$STAT_ID "
                       "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = t.MON$RECORD_STAT_ID "
                       "WHERE TRIM(t.MON$TABLE_NAME) = 'TRATTAMENTI' AND a.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    return q.next() ? qMakePair(q.value(0).toLongLong(), q.value(1).toLongLong()) : qMakePair(0LL, 0LL);
}

// The treatment's rows, each its columns but the id as text, sorted; with
// records, the rows themselves.
QStringList treatmentRows(qint64 treatment, QList<QSqlRecord>* records = nullptr) {
    QSqlQuery q(MDBData().main());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("SELECT * FROM TRATTAMENTI WHERE ACCOUNT = :A AND ID_TRATTAMENTO = :T"));
    q.bindValue(QStringLiteral(":A"), kAccount);
    q.bindValue(QStringLiteral(":T"), treatment);
    q.exec();
    const QSqlRecord shape = q.record();
    const int id = shape.indexOf(QStringLiteral("ID"));
    QStringList out;
    while (q.next()) {
        QSqlRecord r = shape;
        QStringList cells;
        for (int i = 0; i < shape.count(); ++i) {
            r.setValue(i, q.value(i));
            if (i != id)
                cells << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        }
        out << cells.join(QLatin1Char('|'));
        if (records)
            *records << r;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The floor of the check-all pass: the least work that writes the same rows.
// Four reads through the raw engine: the lines' products with their
// authorisations on the crop, their stock at the day (initial stock,
// documents and the other treatments up to the day, each product's sums
// through its own index entries, in one statement),
// every checked company with its flags, its plots of the crop, the crop's
// phases and the copper limit, and the companies' copper by year; then the
// flags computed here (dose, stock, the rules per company), the treatment's
// rows deleted and written again by one prepared insert with those flags.
// The split of the quantities over the farms is computation in memory: the
// rows' other values are the pass's. Gives the statements; uncovered names a
// rule the data would need counted.
int checkAllFloor(const TreatmentEditorLogic& g, const QList<QSqlRecord>& rows, QString& uncovered) {
    namespace bf = benchfloor;
    namespace c = rows::col;
    QSqlDatabase db = MDBData().main();
    int statements = 0;
    auto read = [&](const QString& sql, const QVariantMap& binds) {
        ++statements;
        return rawQuery(db, sql, binds);
    };
    auto inList = [](const char* prefix, const QList<qint64>& ids, QVariantMap& binds) {
        QStringList marks;
        for (int i = 0; i < ids.size(); ++i) {
            marks << QStringLiteral(":%1%2").arg(QLatin1String(prefix)).arg(i);
            binds[QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i)] = ids[i];
        }
        return QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    };
    const qint64 crop = g.coltura.value_or(0);
    QList<qint64> products;
    for (const auto& l : g.lines) {
        if (l.kind != QLatin1String("FITO"))
            uncovered = QStringLiteral("fertilizzanti");
        products << l.productId;
    }
    const QList<qint64> companies = g.aziende.checkedIds();
    QHash<QPair<qint64, qint64>, bf::ProductRules> rules;   // (product, authorisation)
    {
        QVariantMap b{{QStringLiteral("A"), kAccount}, {QStringLiteral("K"), crop}};
        const QString in = inList("P", products, b);
        QSqlQuery q = read(QStringLiteral("SELECT F.ID, ") + QLatin1String(bf::kProductRuleColumns) +
                               QStringLiteral(" FROM FITOFARMACI F LEFT JOIN FITO_COLTURA FC ON FC.ACCOUNT = :A AND "
                                              "FC.FITO_NREG = F.NUMERO_REGISTRAZIONE AND FC.TIPO_COLTURA = :K "
                                              "WHERE F.ACCOUNT = :A AND F.ID IN ") + in,
                           b);
        while (q.next()) {
            const bf::ProductRules r = bf::productRulesAt(q, 1);
            rules.insert({q.value(0).toLongLong(), r.authorisation}, r);
            rules.insert({q.value(0).toLongLong(), -1}, r);   // the product's columns alone
        }
    }
    QHash<qint64, Decimal> stock;
    {
        QVariantMap b{{QStringLiteral("A"), kAccount}, {QStringLiteral("D"), g.data},
                      {QStringLiteral("DS"), QDateTime(g.data, QTime(0, 0))}, {QStringLiteral("IDT"), g.IDTratta}};
        const QString in = inList("P", products, b);
        // Each product's sums through its own index entries; the app's
        // unloads not yet imported, before the day, count as the check
        // counts them (the stock the product panel shows).
        QSqlQuery q = read(QStringLiteral("SELECT X.ID, COALESCE(X.GIACENZA_INIZIALE, 0) + COALESCE((SELECT "
                                          "SUM(CASE WHEN D.AZIONE = '+ CARICO' THEN D.QUANTITA_ART ELSE -D.QUANTITA_ART "
                                          "END) FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :A AND D.FITO = X.ID AND D.AZIONE "
                                          "IN ('+ CARICO', '- SCARICO') AND D.DATA_DOC <= :D), 0) - COALESCE((SELECT "
                                          "SUM(T.QTA_TOT) FROM TRATTAMENTI T WHERE T.ACCOUNT = :A AND T.FITOFARMACO = "
                                          "X.ID AND T.DATA <= :D AND (T.ID_TRATTAMENTO IS NULL OR T.ID_TRATTAMENTO <> "
                                          ":IDT)), 0) - COALESCE((SELECT SUM(E.QUANTITA) FROM EVENTO E WHERE E.ACCOUNT = "
                                          ":A AND E.FITOFARMACO = X.ID AND E.DATA_EVENTO < :DS AND ") +
                               events::sql::pendingUnload(QStringLiteral("E")) +
                               QStringLiteral("), 0) FROM FITOFARMACI X WHERE X.ACCOUNT = :A AND X.ID IN ") + in,
                           b);
        while (q.next())
            stock.insert(q.value(0).toLongLong(), Decimal::fromVariant(q.value(1)));
    }
    QHash<qint64, bf::CompanyFacts> facts;
    if (!companies.isEmpty()) {
        QVariantMap b{{QStringLiteral("A"), kAccount}, {QStringLiteral("K"), crop},
                      {QStringLiteral("O"), QStringLiteral("KgRame7Anni")}};
        const QString in = inList("C", companies, b);
        QSqlQuery q = read(QStringLiteral("SELECT AZ.ID, AZ.BIO, AZ.SQNPI, TC.SUPERFICIE_CAT_VIT_NO, (SELECT COUNT(*) "
                                          "FROM FASI_FENOLOGICHE P WHERE P.ACCOUNT = :A AND P.TIPO_COLTURA = :K), (SELECT "
                                          "FIRST 1 O.PARAM_VALUE FROM OPZIONI O WHERE O.ACCOUNT = :A AND O.PARAM_NAME = "
                                          ":O), AP.DATA_ATTIVAZIONE, AP.DATA_VENDITA, AP.SUPERFICIE_VITATA, "
                                          "AP.SUPERFICIE_CAT FROM AZIENDA AZ LEFT JOIN TIPO_COLTURA TC ON TC.ACCOUNT = "
                                          ":A AND TC.ID = :K LEFT JOIN APPEZZAMENTO AP ON AP.ACCOUNT = :A AND "
                                          "AP.AZIENDA = AZ.ID AND AP.TIPO_COLTURA = :K WHERE AZ.ACCOUNT = :A AND AZ.ID IN ") +
                               in,
                           b);
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            if (!facts.contains(id)) {
                bf::CompanyFacts& f = facts[id];
                f.bio = bf::isTrue(q.value(1));
                f.sqnpi = bf::isTrue(q.value(2));
                f.cadastral = q.value(3).toString() == QLatin1String("CATASTALE");
                f.cropHasPhases = q.value(4).toInt() > 0;
                f.copperLimit = bf::copperLimit(q.value(5));
            }
            if (!q.value(6).isNull() || !q.value(7).isNull() || !q.value(8).isNull() || !q.value(9).isNull())
                facts[id].plots.append({q.value(6).toDate(), q.value(7).toDate(), q.value(facts[id].cadastral ? 9 : 8)});
        }
        QVariantMap y{{QStringLiteral("A"), kAccount}};
        QSqlQuery cu = read(QStringLiteral("SELECT T.AZIENDA_ID, EXTRACT(YEAR FROM T.DATA), SUM(T.GR_RAME) FROM "
                                           "TRATTAMENTI T WHERE T.ACCOUNT = :A AND T.AZIENDA_ID IN ") +
                                inList("C", companies, y) + QStringLiteral(" GROUP BY 1, 2"),
                            y);
        while (cu.next())
            if (!cu.value(2).isNull())
                facts[cu.value(0).toLongLong()].copperByYear[cu.value(1).isNull() ? -1 : cu.value(1).toInt()] +=
                    Decimal::fromVariant(cu.value(2));
    }
    // The flags of each product: dose, stock, rules.
    QStringList farmIds, plotIds;
    for (qint64 id : g.poderi.checkedIds())
        farmIds << QString::number(id);
    for (qint64 id : g.appezza.checkedIds())
        plotIds << QString::number(id);
    const QString farms = farmIds.join(QLatin1Char(',')), plots = plotIds.join(QLatin1Char(','));
    QHash<qint64, QStringList> flags;
    for (const auto& l : g.lines) {
        const bf::ProductRules auth = rules.value({l.productId, l.idFitoColtura.toLongLong()});
        const bf::ProductRules product = rules.value({l.productId, -1});
        const QString dose = bf::doseResult(auth, l.qtaHa);
        const QString doseFlag = dose.contains(QLatin1String("KO QTA")) ? QStringLiteral("KO") : QStringLiteral("OK");
        const QString stockFlag = l.qtaTot > stock.value(l.productId) ? QStringLiteral("KO") : QStringLiteral("OK");
        QString rulesFlag;
        if (g.controlliExt && !farms.isEmpty() && !plots.isEmpty()) {
            rulesFlag = QStringLiteral("OK");
            for (qint64 company : companies) {
                const bf::CompanyFacts& f = facts[company];
                bf::ProductRules both = product;   // the authorisation's limits with the product's columns
                both.upTo = auth.upTo;
                both.after = auth.after;
                both.banned = auth.banned;
                both.maxYear = auth.maxYear;
                both.maxRun = auth.maxRun;
                if (const QString u = bf::uncovered(both, f, farms, plots); !u.isEmpty() && uncovered.isEmpty())
                    uncovered = u;
                for (const QString& r : {bf::bioResult(product, f.bio), bf::copperResult(f, g.data),
                                         bf::expiryResult(product, g.data)})
                    if (r.contains(QLatin1String("False")) || r.contains(QLatin1String("NON OK")))
                        rulesFlag = QStringLiteral("KO");
            }
        }
        flags.insert(l.productId, {doseFlag, stockFlag, rulesFlag});
    }
    // The rows written again with their flags.
    {
        QSqlQuery del(db);
        del.prepare(QStringLiteral("DELETE FROM TRATTAMENTI WHERE ACCOUNT = :A AND ID_TRATTAMENTO = :T"));
        del.bindValue(QStringLiteral(":A"), kAccount);
        del.bindValue(QStringLiteral(":T"), g.IDTratta);
        del.exec();
        ++statements;
    }
    if (rows.isEmpty())
        return statements;
    QStringList names, marks;
    for (int i = 0; i < rows.first().count(); ++i) {
        names << rows.first().fieldName(i);
        marks << QStringLiteral("?");
    }
    const int product = rows.first().indexOf(QString::fromLatin1(c::FITOFARMACO));
    const int flagColumns[] = {rows.first().indexOf(QString::fromLatin1(c::QTA_CHK)),
                               rows.first().indexOf(QString::fromLatin1(c::MAGAZZINO_CHK)),
                               rows.first().indexOf(QString::fromLatin1(c::CONTROLLI_CHK))};
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO TRATTAMENTI (%1) VALUES (%2)")
                    .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const QSqlRecord& r : rows) {
        const QStringList f = flags.value(r.value(product).toLongLong());
        for (int i = 0; i < r.count(); ++i)
            ins.bindValue(i, r.value(i));
        for (int k = 0; k < 3; ++k)
            ins.bindValue(flagColumns[k], f.value(k));
        if (!ins.exec())
            std::fprintf(stderr, "pavimento: %s\n", qPrintable(ins.lastError().text()));
        ++statements;
    }
    return statements;
}

void BM_ControllaTuttiCinqueProdottiVentiPoderi(benchmark::State& state) {
    makeEstate();
    const qint64 crop = 8000;
    UnitOfWork unit;
    TreatmentEditorLogic g;
    g.daCHI = QStringLiteral("EFFETTUATO");
    g.fgCalcola = true;
    g.open();
    g.coltura = crop;
    g.modello = scalar(QStringLiteral("SELECT MIN(ID) FROM TIPO_TRATTAMENTO WHERE ACCOUNT = :A")).toLongLong();
    g.nome = QStringLiteral("Prova");
    g.chooseCrop(crop);
    // Twenty farms with plots of the crop, all their plots ticked.
    QSqlQuery farms = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT FIRST 20 PODERE FROM APPEZZAMENTO WHERE ACCOUNT = :A AND "
                                                    "TIPO_COLTURA = :C GROUP BY PODERE ORDER BY PODERE"),
                                     {{QStringLiteral("A"), kAccount}, {QStringLiteral("C"), crop}});
    QList<qint64> farmIds;
    while (farms.next())
        farmIds << farms.value(0).toLongLong();
    g.aziende.items.clear();
    for (const auto& c : g.companyList)
        g.aziende.items << editordata::Item{c.id, c.shortName};
    g.aziende.checkAll();
    g.poderi.items.clear();
    for (qint64 f : farmIds)
        g.poderi.items << editordata::Item{f, QString::number(f)};
    g.poderi.checkAll();
    g.poderiChanged();
    // Five products on the crop.
    for (int i = 0; i < 5 && i < g.fitoOffers.size(); ++i) {
        g.chooseFito(g.fitoOffers.at(i).idFito);
        g.panel.qtaHa = QStringLiteral("1");
        g.panel.qtaTot = g.hectares.toItalian(2);
        g.inserisciModifica(QStringLiteral("FORM"), QString());
    }
    const int rows = scalar(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = :A")).toInt();
    std::fprintf(stderr, "Trattamento %lld: %d prodotti su %d poderi (%s ha), registro di %d righe\n",
                 g.IDTratta, int(g.lines.size()), int(farmIds.size()), qPrintable(g.lbSuperficieHA()), rows);
    // Once before the clock: the pass's rows, which the floor writes again.
    g.imgRefreshTRClick();
    QList<QSqlRecord> records;
    treatmentRows(g.IDTratta, &records);
    std::vector<qint64> ns, floorNs;
    qint64 seq = 0, idx = 0;
    int statements = 0, floorStatements = 0, differences = 0;
    QString uncovered;
    auto runFloor = [&] {
        QElapsedTimer t;
        t.start();
        floorStatements = checkAllFloor(g, records, uncovered);
        floorNs.push_back(t.nsecsElapsed());
    };
    bool floorFirst = false;
    for (auto _ : state) {
        if (floorFirst)
            runFloor();
        const QStringList floorRows = floorFirst ? treatmentRows(g.IDTratta) : QStringList();
        const auto before = registerReads();
        qint64 e = 0;
        {
            const CountStatements counted;
            QElapsedTimer t;
            t.start();
            g.imgRefreshTRClick();
            e = t.nsecsElapsed();
            statements = counted.count;
        }
        const auto after = registerReads();
        seq = after.first - before.first;
        idx = after.second - before.second;
        state.SetIterationTime(e / 1e9);
        ns.push_back(e);
        records.clear();
        const QStringList programRows = treatmentRows(g.IDTratta, &records);
        if (floorFirst) {
            differences = benchfloor::listDifferences("riga", programRows, floorRows);
        } else {
            runFloor();
            differences = benchfloor::listDifferences("riga", programRows, treatmentRows(g.IDTratta));
        }
        floorFirst = !floorFirst;
        if (differences)
            break;
    }
    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2] / 1e6;
    };
    const double program = median(ns), floor = median(floorNs);
    state.counters["prodotti"] = double(g.lines.size());
    state.counters["poderi"] = double(farmIds.size());
    state.counters["programma_ms"] = program;
    state.counters["pavimento_ms"] = floor;
    state.counters["rapporto_pavimento"] = floor > 0 ? program / floor : 0;
    state.counters["istruzioni"] = statements;
    state.counters["pavimento_istruzioni"] = floorStatements;
    state.counters["righe_trattamento"] = double(records.size());
    state.counters["differenze"] = differences;
    state.counters["letture_seq_TRATTAMENTI"] = double(seq);
    state.counters["letture_idx_TRATTAMENTI"] = double(idx);
    state.counters["righe_registro"] = rows;
    if (!uncovered.isEmpty()) {
        std::fprintf(stderr, "il pavimento non conta la regola: %s\n", qPrintable(uncovered));
        state.SkipWithError("i dati chiedono una regola che il pavimento non conta");
    } else if (differences) {
        state.SkipWithError("il pavimento non dà gli stessi valori");
    }
    unit.rollback();
}

BENCHMARK(BM_ControllaTuttiCinqueProdottiVentiPoderi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace ORV_FILE_NS
} // namespace
