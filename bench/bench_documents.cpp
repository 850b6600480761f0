// The documents register of the accounting window on the large generated
// estate (some 200,000 document lines): the register of a month, of one year
// and of every year, read whole with its computed e-invoice column and its totals
// as the tab does (the totals summed over the query's rows), beside its floor: the least work that gives the same
// rows, one statement grouped by document (the header joined from the
// document's first line, the paid amount read once per paying document) and
// one of the own companies, the residual, the equipment flag, the
// e-invoice's state (each e-invoice folder listed once) and the totals
// computed while the rows are read. Some of the unsent sales invoices have
// their file written (of those whose internal number is a number). The two
// run in turns and are compared row by row and value by value.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchEstate.h"
#include "BenchWindow.h"

#include "accounting/einvoice/EInvoiceFiles.h"
#include "accounting/einvoice/EInvoiceSending.h"
#include "accounting/register/DocumentRegister.h"
#include "accounting/register/DocumentiTab.h"
#include "base/Decimal.h"
#include "core/Styles.h"
#include "data/NamedQuery.h"

#include <QDateEdit>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <map>
#include <vector>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

// The register's columns, in its order.
const char* const kColumns[] = {"ACCOUNT",       "AZIENDA",   "ANNO",          "TIPO_DOC",
                                "NUMERO_DOC",    "SESSIONALE", "NR_DOC_FINALE", "NUMERO_DOC_INTERNO",
                                "DATA_DOC",      "CAUSALE",   "PAGAMENTO",     "TOTALE_IMPONIBILE_DOC",
                                "TOTALE_IMPOSTA_DOC", "TOTALE_DOCUMENTO", "INVIATO_PDF", "INVIATO_XML",
                                "NOTE",          "CLI_FOR",   "NOME_AZ",       "COLORE",
                                "PARTITA_IVA",   "NOME_CLIFOR", "TOT_PAGATO",  "TOT_RESIDUO",
                                "ATR",           "XML_FE"};

// A register as text: each row its values in the register's columns, and
// the totals the tab shows.
struct Registro {
    std::vector<QStringList> righe;
    QString totali;
};

QString cella(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("-");
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return v.toString();
    return Decimal::fromVariant(v).toString();
}

// Two cells are the same when their texts are, or both are the same number.
bool stessa(const QString& a, const QString& b) {
    if (a == b)
        return true;
    bool okA = false, okB = false;
    const Decimal x = Decimal::fromString(a, &okA), y = Decimal::fromString(b, &okB);
    return okA && okB && x == y;
}

QString totaliTesto(const accounting::DocumentTotals& t) {
    const auto testo = [](const db::FigureTotal& f) { return f.figure().machine(); };
    return QStringList{QString::number(t.documenti), testo(t.imponibile), testo(t.imposta), testo(t.totale),
                       testo(t.pagato), testo(t.residuo)}
        .join(QLatin1Char('|'));
}

// The floor's statement: the documents of the period grouped by their
// internal number alone, the header joined from the first line, the paid
// amount only for the paying types.
QString floorSql(const accounting::DocumentFilter& f, QVariantMap& binds) {
    binds.insert(QStringLiteral("A"), kAccount);
    binds.insert(QStringLiteral("DA"), f.da);
    binds.insert(QStringLiteral("AL"), f.a);
    QStringList tutti, paganti;
    const QStringList tipi = accounting::registerTypes(), pagano = accounting::accountingTypes();
    for (int i = 0; i < tipi.size(); ++i) {
        binds.insert(QStringLiteral("T%1").arg(i), tipi[i]);
        tutti << QStringLiteral(":T%1").arg(i);
        if (pagano.contains(tipi[i]))
            paganti << QStringLiteral(":T%1").arg(i);
    }
    QStringList testa;
    for (int i = 0; i < 18; ++i)
        testa << QStringLiteral("h.") + QString::fromLatin1(kColumns[i]);
    return QStringLiteral("SELECT ") + testa.join(QStringLiteral(", ")) +
           QStringLiteral(", az.NOME_BREVE, az.COLORE, az.PARTITA_IVA, cf.NOME_BREVE, "
                          "CASE WHEN h.TIPO_DOC IN (") + paganti.join(QStringLiteral(", ")) +
           QStringLiteral(") THEN (SELECT SUM(s.IMPORTO_RATA) FROM SCADENZIARIO s WHERE s.ACCOUNT = h.ACCOUNT "
                          "AND s.NUMERO_DOC_INTERNO = h.NUMERO_DOC_INTERNO AND s.DATA_PAGAMENTO IS NOT NULL) END, "
                          "g.CON_ATR, CASE WHEN h.TIPO_DOC IN (") + paganti.join(QStringLiteral(", ")) +
           QStringLiteral(") THEN 1 ELSE 0 END "
                          "FROM (SELECT MIN(ID) AS ID_TESTA, MAX(IIF(ATTREZZATURA IS NULL, 0, 1)) AS CON_ATR "
                          "FROM DOCUMENTI_GEST WHERE ACCOUNT = :A AND TIPO_DOC IN (") + tutti.join(QStringLiteral(", ")) +
           QStringLiteral(") AND DATA_DOC >= :DA AND DATA_DOC <= :AL GROUP BY NUMERO_DOC_INTERNO) g "
                          "JOIN DOCUMENTI_GEST h ON h.ID = g.ID_TESTA "
                          "JOIN ANACLIFOR cf ON cf.ID = h.CLI_FOR AND cf.ACCOUNT = h.ACCOUNT "
                          "JOIN AZIENDA az ON az.ID = h.AZIENDA AND az.ACCOUNT = h.ACCOUNT "
                          "ORDER BY h.DATA_DOC DESC, h.AZIENDA, h.TIPO_DOC, h.NR_DOC_FINALE, h.NUMERO_DOC_INTERNO");
}

// The floor: the statement read to its end, the residual, the flag, the
// e-invoice's state and the totals computed on the way.
Registro floorRun(const QString& sql, const QVariantMap& binds) {
    accounting::einvoice::EInvoiceStates states;
    QSqlQuery q = rawQuery(MDBData().main(), sql, binds);
    static const QHash<QString, int> at{{QStringLiteral("AZIENDA"), 1},   {QStringLiteral("TIPO_DOC"), 3},
                                        {QStringLiteral("NUMERO_DOC_INTERNO"), 7}, {QStringLiteral("DATA_DOC"), 8},
                                        {QStringLiteral("INVIATO_XML"), 15}, {QStringLiteral("PARTITA_IVA"), 20}};
    const auto field = [&q](const QString& f) { return q.value(at.value(f)); };
    Registro out;
    accounting::DocumentTotals t;
    const auto somma = [](const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v); };
    while (q.next()) {
        QStringList r;
        r.reserve(25);
        for (int i = 0; i < 22; ++i)
            r << cella(q.value(i));
        const bool paga = q.value(24).toInt() == 1;
        const QVariant pagato = q.value(22);
        const Decimal totale = somma(q.value(13));
        const Decimal residuo = totale - somma(pagato);
        const bool conResiduo = paga && !q.value(13).isNull();
        r << cella(pagato) << (conResiduo ? residuo.toString() : QStringLiteral("-"))
          << (q.value(23).toInt() == 1 ? QStringLiteral("SI") : QStringLiteral("NO")) << states.stateOf(field);
        ++t.documenti;
        t.imponibile.add(somma(q.value(11)));
        t.imposta.add(somma(q.value(12)));
        t.totale.add(totale);
        t.pagato.add(somma(pagato));
        if (conResiduo)
            t.residuo.add(residuo);
        out.righe.push_back(r);
    }
    out.totali = totaliTesto(t);
    return out;
}

// The rows on which the program and the floor differ, the first few told
// on stderr.
int differenze(const Registro& programma, const Registro& pavimento) {
    int n = 0;
    auto tell = [&](const QString& what, const QString& a, const QString& b) {
        if (++n <= 5)
            std::fprintf(stderr, "differenza %s: programma %s, pavimento %s\n", qPrintable(what), qPrintable(a),
                         qPrintable(b));
    };
    if (programma.righe.size() != pavimento.righe.size())
        tell(QStringLiteral("righe"), QString::number(programma.righe.size()), QString::number(pavimento.righe.size()));
    for (size_t i = 0; i < std::min(programma.righe.size(), pavimento.righe.size()); ++i) {
        const QStringList &a = programma.righe[i], &b = pavimento.righe[i];
        for (int c = 0; c < int(std::size(kColumns)); ++c)
            if (!stessa(a.value(c), b.value(c)))
                tell(QStringLiteral("riga %1 %2").arg(i).arg(QString::fromLatin1(kColumns[c])), a.value(c), b.value(c));
    }
    if (programma.totali != pavimento.totali)
        tell(QStringLiteral("totali"), programma.totali, pavimento.totali);
    return n;
}

// Makes the e-invoice folders of the unsent sales invoices and writes the
// file of one in seven of those whose internal number is a number, once.
void writeSomeEInvoices() {
    static bool written = false;
    if (written)
        return;
    written = true;
    namespace fe = accounting::einvoice;
    QSqlQuery q = rawQuery(MDBData().main(),
                           QStringLiteral("SELECT d.AZIENDA, d.NUMERO_DOC_INTERNO, MIN(d.DATA_DOC), MIN(az.PARTITA_IVA) "
                                          "FROM DOCUMENTI_GEST d JOIN AZIENDA az ON az.ID = d.AZIENDA AND az.ACCOUNT = d.ACCOUNT "
                                          "WHERE d.ACCOUNT = :A AND d.TIPO_DOC = 'FATTURA' AND d.INVIATO_XML IS NULL "
                                          "AND az.TIPO_AZIENDA = 'PROPRIA' GROUP BY 1, 2 ORDER BY 2"),
                           {{QStringLiteral("A"), kAccount}});
    QHash<QString, QString> folders;
    int n = 0;
    while (q.next()) {
        // Every company's folder of the year is made; the generated sales
        // invoices carry internal numbers that are no numbers ("S123"), whose
        // files would all share one name, so they get none.
        const QDate day = q.value(2).toDate();
        const QString key = q.value(0).toString() + QLatin1Char('/') + QString::number(day.year());
        if (!folders.contains(key))
            folders.insert(key, fe::getCreateFolderFE(q.value(0).toString(), fe::kClienti, day));
        bool numeric = false;
        q.value(1).toString().trimmed().toLongLong(&numeric);
        if (!numeric || n++ % 7 || folders.value(key).isEmpty())
            continue;
        QFile file(folders.value(key) + fe::getNomeFileSDI(q.value(3).toString(), q.value(1).toLongLong()));
        if (file.open(QIODevice::WriteOnly))
            file.write("<xml/>");
    }
}

void registerOf(benchmark::State& state, const QDate& from, const QDate& to) {
    makeEstate();
    writeSomeEInvoices();
    accounting::DocumentFilter f;
    f.da = from;
    f.a = to;
    QVariantMap binds;
    const QString sql = accounting::documentsSql(f, binds);
    // The tab's own query, its computed column included.
    NamedQuery q(accounting::documentsQuery());
    q.setSql(sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    QVariantMap floorBinds;
    const QString floor = floorSql(f, floorBinds);
    int statements = 0;
    // The program: the register read whole into the tab's rows and its
    // totals, as the tab fills them.
    auto program = [&](Registro* out) {
        CountStatements counted;
        q.close();
        q.open();
        q.fetchAll();
        const accounting::DocumentTotals t = accounting::documentTotals(q);
        statements = counted.count;
        if (!out)
            return;
        out->righe.clear();
        for (int r = 0; r < q.count(); ++r) {
            QStringList row;
            for (const char* c : kColumns)
                row << cella(q.value(r, QString::fromLatin1(c)));
            out->righe.push_back(row);
        }
        out->totali = totaliTesto(t);
    };
    program(nullptr);
    floorRun(floor, floorBinds);   // both start from the same warm cache
    std::vector<double> programMs, floorMs;
    int mismatches = 0;
    size_t rows = 0, created = 0;
    bool floorFirst = false;
    for (auto _ : state) {
        QElapsedTimer t;
        qint64 p = 0, r = 0;
        Registro mine;
        if (floorFirst) {
            t.start();
            mine = floorRun(floor, floorBinds);
            r = t.nsecsElapsed();
        }
        t.start();
        program(nullptr);
        p = t.nsecsElapsed();
        if (!floorFirst) {
            t.start();
            mine = floorRun(floor, floorBinds);
            r = t.nsecsElapsed();
        }
        floorFirst = !floorFirst;
        state.SetIterationTime(p / 1e9);
        programMs.push_back(p / 1e6);
        floorMs.push_back(r / 1e6);
        Registro theirs;
        program(&theirs);   // its values, outside the timing
        mismatches = differenze(theirs, mine);
        rows = mine.righe.size();
        created = std::count_if(mine.righe.begin(), mine.righe.end(),
                                [](const QStringList& r) { return r.last() == QLatin1String("CREATO"); });
        if (mismatches)
            break;
    }
    const double pm = median(programMs), fm = median(floorMs);
    std::vector<double> ratios;
    for (size_t i = 0; i < programMs.size(); ++i)
        ratios.push_back(floorMs[i] > 0 ? programMs[i] / floorMs[i] : 0);
    if (!ratios.empty()) {
        state.counters["rapporto_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["rapporto_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
    state.counters["righe"] = double(rows);
    state.counters["creati"] = double(created);
    floorFigures(state, pm, fm, statements, 2, mismatches);
}

// The month the tab opens on: today's.
void BM_RegistroDocumentiMese(benchmark::State& state) {
    const QDate first(kToday.year(), kToday.month(), 1);
    registerOf(state, first, first.addMonths(1).addDays(-1));
}

void BM_RegistroDocumentiAnno(benchmark::State& state) {
    registerOf(state, QDate(kToday.year() - 1, 1, 1), QDate(kToday.year() - 1, 12, 31));
}

void BM_RegistroDocumentiTuttiGliAnni(benchmark::State& state) {
    registerOf(state, QDate(2000, 1, 1), QDate(kToday.year(), 12, 31));
}

// The tab as the user waits for it: the register of a month (range(0) 0) or
// a year (1) loaded by its refresh into the shown tab, its grid filled and
// settled, and its totals written, beside the same floor, in turns; the
// tab's rows and totals compared with the floor's.
void BM_RegistroDocumentiScheda(benchmark::State& state) {
    makeEstate();
    writeSomeEInvoices();
    const bool anno = state.range(0) == 1;
    const QDate first(kToday.year(), kToday.month(), 1);
    // Drawn as the program draws it: its own style under its style sheet.
    styles::apply(styles::defaultName());
    accounting::DocumentiTab tab(nullptr, nullptr);
    tab.resize(1360, 700);
    showAndSettle(tab);
    {
        const QSignalBlocker a(tab.dtpDaDataDOC), b(tab.dtpADataDOC);
        tab.dtpDaDataDOC->setDate(anno ? QDate(kToday.year() - 1, 1, 1) : first);
        tab.dtpADataDOC->setDate(anno ? QDate(kToday.year() - 1, 12, 31) : first.addMonths(1).addDays(-1));
    }
    const accounting::DocumentFilter f = tab.currentFilter();
    QVariantMap floorBinds;
    const QString floor = floorSql(f, floorBinds);
    int statements = 0;
    Registro pavimento;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements counted;
            tab.filtraSQLDoc();
            settle();   // the grid filled and painted
            statements = counted.count;
        },
        [&] { pavimento = floorRun(floor, floorBinds); });
    Registro programma;
    const QList<QVariantMap> rows = tab.rows();
    for (const QVariantMap& r : rows) {
        QStringList row;
        for (const char* c : kColumns)
            row << cella(r.value(QString::fromLatin1(c)));
        programma.righe.push_back(row);
    }
    programma.totali = totaliTesto(accounting::documentTotals(rows));
    state.counters["righe"] = double(rows.size());
    state.counters["documenti_mostrati"] = tab.eNDoc->text().toDouble();
    floorFigures(state, programMs, floorMs, statements, 2, differenze(programma, pavimento));
}

BENCHMARK(BM_RegistroDocumentiMese)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_RegistroDocumentiAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegistroDocumentiTuttiGliAnni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// A month's turns are of 10 to 40 ms on a shared machine: enough of them for
// a steady median.
BENCHMARK(BM_RegistroDocumentiScheda)->Arg(0)->ArgNames({"anno"})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(61);
BENCHMARK(BM_RegistroDocumentiScheda)->Arg(1)->ArgNames({"anno"})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace ORV_FILE_NS
} // namespace
