// The due-dates tab ("Scadenziario") on the large generated estate extended
// to 100,000 instalments (two for each of its 50,000 sales invoices): the tab's first screen for the current month and for the
// whole year, beside its floor: the screen's instalments read once with
// their names, the period's totals in one grouped read, the first row's
// document (its instalments' paid and unpaid sums, its first line's total)
// read by its number for the row's panel; the month's name and the row's
// paid and unpaid parts made here. Answers compared: every field of the
// screen's rows, the three totals and the current row's document figures.
#include "BenchMain.h"
#include "BenchWindow.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "accounting/duedates/ScadenziarioTab.h"
#include "toolkit/grids/RegisterView.h"
#include "base/Decimal.h"
#include "data/NamedQuery.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

constexpr int kPerInvoice = 2;

// The instalments, written from the first line of every sales invoice in
// one statement per instalment number. The estate's invoices run up to last
// year; their instalments fall due a year and 30 or 60 days later, so that
// the ten years of due dates reach the current year (some 800 a month).
// Half the line each; the first one paid on every third invoice when due.
void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    makeEstate();
    QElapsedTimer t;
    t.start();
    QSqlDatabase db = MDBData().main();
    db::inTransaction(db, [&] {
        for (int k = 1; k <= kPerInvoice; ++k) {
            db::exec(db,
                     QStringLiteral(
                         "INSERT INTO SCADENZIARIO (ACCOUNT, AZIENDA, ANNO, TIPO_DOC, TIPO_SCADENZA, NUMERO_DOC, "
                         "NR_DOC_FINALE, NUMERO_DOC_INTERNO, DATA_DOC, CLI_FOR, DES_RATA, DATA_SCADENZA, "
                         "DATA_PAGAMENTO, IMPORTO_RATA, NUMERO_RATA) "
                         "SELECT D.ACCOUNT, D.AZIENDA, D.ANNO, D.TIPO_DOC, 'CREDITO', D.NUMERO_DOC, D.NR_DOC_FINALE, "
                         "D.NUMERO_DOC_INTERNO, D.DATA_DOC, D.CLI_FOR, CAST(:DES AS VARCHAR(60)), "
                         "DATEADD(CAST(:GG AS INTEGER) DAY TO D.DATA_DOC), "
                         "CASE WHEN CAST(:K AS INTEGER) = 1 AND MOD(D.ID / 3, 3) = 0 "
                         "AND DATEADD(CAST(:GG AS INTEGER) DAY TO D.DATA_DOC) < CAST(:OGGI AS DATE) "
                         "THEN DATEADD(CAST(:GG AS INTEGER) DAY TO D.DATA_DOC) END, "
                         "CAST(D.IMPORTO_E_IMPOSTA_ART * 3 / CAST(:N AS INTEGER) AS DECIMAL(18,4)), "
                         "CAST(:RATA AS VARCHAR(20)) FROM DOCUMENTI_GEST D "
                         "WHERE D.ACCOUNT = :A AND D.TIPO_DOC = 'FATTURA' AND MOD(D.ID, 3) = 1"),
                     {{QStringLiteral("A"), kAccount},
                      {QStringLiteral("K"), k},
                      {QStringLiteral("N"), kPerInvoice},
                      {QStringLiteral("GG"), 365 + 30 * k},
                      {QStringLiteral("OGGI"), kToday},
                      {QStringLiteral("DES"), QStringLiteral("a %1 giorni").arg(365 + 30 * k)},
                      {QStringLiteral("RATA"), QStringLiteral("Rata %1/%2").arg(k).arg(kPerInvoice)}});
        }
    });
    std::fprintf(stderr, "Scadenze scritte in %.1f s: %lld rate\n", t.elapsed() / 1000.0,
                 scalar(QStringLiteral("SELECT COUNT(*) FROM SCADENZIARIO WHERE ACCOUNT = :A")).toLongLong());
}

// The fields of a screen's row, in the program's order.
const char* const kCampi[] = {"ID", "AZIENDA", "ANNO", "TIPO_DOC", "TIPO_SCADENZA", "NUMERO_DOC", "NR_DOC_FINALE",
                              "NUMERO_DOC_INTERNO", "DATA_DOC", "CLI_FOR", "PAGAMENTO", "DES_RATA", "DATA_SCADENZA",
                              "DATA_PAGAMENTO", "IMPORTO_RATA", "NUMERO_RATA", "NOTE", "NOME_AZ", "COLORE",
                              "NOME_CLIFOR", "NOME_PAG", "MESE", "PAGATO", "NON_PAGATO"};
// The amounts among them, compared as figures.
const QSet<QString> kCifre{"IMPORTO_RATA", "PAGATO", "NON_PAGATO"};

QString valore(const QString& campo, const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("-");
    if (kCifre.contains(campo))
        return Decimal::fromVariant(v).toString(4);
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(Qt::ISODate);
    return testoDi(v).trimmed();
}

QString riga(const QHash<QString, QVariant>& r) {
    QStringList out;
    for (const char* c : kCampi)
        out << QString::fromLatin1(c) + QLatin1Char('=') + valore(QString::fromLatin1(c), r.value(QString::fromLatin1(c)));
    return out.join(QLatin1Char('|'));
}

QStringList schermataProgramma(accounting::ScadenziarioTab& tab, int screen) {
    QStringList out;
    NamedQuery& q = tab.list->query();
    for (int i = 0; i < std::min(tab.list->rowCount(), screen); ++i) {
        QHash<QString, QVariant> r;
        for (const char* c : kCampi)
            r.insert(QLatin1String(c), q.value(i, QLatin1String(c)));
        out << riga(r);
    }
    out << QStringLiteral("totali|") + tab.ePagatoScad->text() + QLatin1Char('|') + tab.eNONPagatoScad->text() +
               QLatin1Char('|') + tab.eResiduoScad->text();
    out << QStringLiteral("documento|") + tab.eTotale->text() + QLatin1Char('|') + tab.ePagatoDoc->text() +
               QLatin1Char('|') + tab.eNonPagatoDoc->text();
    return out;
}

// A figure as the row's panel shows it: none as 0,00.
QString soldi(const QVariant& v) { return v.isNull() ? QStringLiteral("0,00") : Decimal::fromVariant(v).toItalian(2); }

const char* const kMesi[] = {"GENNAIO", "FEBBRAIO", "MARZO", "APRILE", "MAGGIO", "GIUGNO",
                             "LUGLIO", "AGOSTO", "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};

QStringList schermataPavimento(const QDate& da, const QDate& al, int screen, int* statements) {
    QSqlDatabase db = MDBData().main();
    const QVariantMap b{{"A", kAccount}, {"DA", da}, {"AL", al}};
    *statements = 0;
    QList<QHash<QString, QVariant>> righe;
    {
        QSqlQuery q = rawQuery(
            db,
            QStringLiteral("SELECT FIRST %1 a.ID, a.AZIENDA, a.ANNO, a.TIPO_DOC, a.TIPO_SCADENZA, a.NUMERO_DOC, "
                           "a.NR_DOC_FINALE, a.NUMERO_DOC_INTERNO, a.DATA_DOC, a.CLI_FOR, a.PAGAMENTO, a.DES_RATA, "
                           "a.DATA_SCADENZA, a.DATA_PAGAMENTO, a.IMPORTO_RATA, a.NUMERO_RATA, a.NOTE, "
                           "az.NOME_BREVE AS NOME_AZ, az.COLORE, cf.NOME_BREVE AS NOME_CLIFOR, pg.DESCRIZIONE AS NOME_PAG "
                           "FROM SCADENZIARIO a LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = :A "
                           "LEFT JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = :A "
                           "LEFT JOIN PAGAMENTI pg ON pg.ID = a.PAGAMENTO AND pg.ACCOUNT = :A "
                           "WHERE a.ACCOUNT = :A AND a.DATA_SCADENZA >= :DA AND a.DATA_SCADENZA <= :AL "
                           "ORDER BY a.AZIENDA, a.TIPO_DOC, a.DATA_SCADENZA, a.CLI_FOR, a.NUMERO_DOC_INTERNO, a.ID")
                .arg(screen),
            b);
        ++*statements;
        const QSqlRecord layout = q.record();
        while (q.next()) {
            QHash<QString, QVariant> r;
            for (int i = 0; i < layout.count(); ++i)
                r.insert(layout.fieldName(i), q.value(i));
            const bool pagata = !r.value(QStringLiteral("DATA_PAGAMENTO")).isNull();
            const QVariant importo = r.value(QStringLiteral("IMPORTO_RATA"));
            r.insert(QStringLiteral("PAGATO"), pagata ? importo : QVariant(0));
            r.insert(QStringLiteral("NON_PAGATO"), pagata ? QVariant(0) : importo);
            const QDate scadenza = r.value(QStringLiteral("DATA_SCADENZA")).toDate();
            r.insert(QStringLiteral("MESE"), scadenza.isValid() ? QString::fromLatin1(kMesi[scadenza.month() - 1]) : QVariant());
            righe << r;
        }
    }
    QStringList out;
    for (const QHash<QString, QVariant>& r : righe)
        out << riga(r);
    {
        QSqlQuery q = rawQuery(db,
                               QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN DATA_PAGAMENTO IS NOT NULL THEN IMPORTO_RATA "
                                              "ELSE 0 END), SUM(CASE WHEN DATA_PAGAMENTO IS NULL THEN IMPORTO_RATA ELSE 0 "
                                              "END) FROM SCADENZIARIO WHERE ACCOUNT = :A AND DATA_SCADENZA >= :DA AND "
                                              "DATA_SCADENZA <= :AL"),
                               b);
        ++*statements;
        QString t = QStringLiteral("totali|0|0|0");
        if (q.next() && q.value(0).toLongLong() > 0) {
            const Decimal pagato = q.value(1).isNull() ? Decimal() : Decimal::fromVariant(q.value(1));
            const Decimal nonPagato = q.value(2).isNull() ? Decimal() : Decimal::fromVariant(q.value(2));
            t = QStringLiteral("totali|") + pagato.toItalian(2) + QLatin1Char('|') + nonPagato.toItalian(2) +
                QLatin1Char('|') + (nonPagato - pagato).toItalian(2);
        }
        out << t;
    }
    // The first row's document, which its panel shows: its instalments'
    // sums, and the total of its first line (the least id, kept here: an
    // order by id walks the whole table by its key).
    QVariant pagato, nonPagato, totale;
    if (!righe.isEmpty() && !righe.first().value(QStringLiteral("NUMERO_DOC_INTERNO")).isNull()) {
        const QVariantMap bd{{"A", kAccount}, {"D", righe.first().value(QStringLiteral("NUMERO_DOC_INTERNO"))}};
        QSqlQuery q = rawQuery(db,
                               QStringLiteral("SELECT SUM(CASE WHEN DATA_PAGAMENTO IS NOT NULL THEN IMPORTO_RATA END), "
                                              "SUM(CASE WHEN DATA_PAGAMENTO IS NULL THEN IMPORTO_RATA END) "
                                              "FROM SCADENZIARIO WHERE ACCOUNT = :A AND NUMERO_DOC_INTERNO = :D"),
                               bd);
        ++*statements;
        if (q.next()) {
            pagato = q.value(0);
            nonPagato = q.value(1);
        }
        QSqlQuery l = rawQuery(db,
                               QStringLiteral("SELECT ID, TOTALE_DOCUMENTO FROM DOCUMENTI_GEST "
                                              "WHERE ACCOUNT = :A AND NUMERO_DOC_INTERNO = :D"),
                               bd);
        ++*statements;
        qint64 primo = 0;
        while (l.next())
            if (primo == 0 || l.value(0).toLongLong() < primo) {
                primo = l.value(0).toLongLong();
                totale = l.value(1);
            }
    }
    out << QStringLiteral("documento|") + (righe.isEmpty() ? QString() : soldi(totale)) + QLatin1Char('|') +
               (righe.isEmpty() ? QString() : soldi(pagato)) + QLatin1Char('|') +
               (righe.isEmpty() ? QString() : soldi(nonPagato));
    return out;
}

// range(0): 1 the current month, 0 the whole current year.
void BM_ScadenziarioPrimaSchermata(benchmark::State& state) {
    prepare();
    static accounting::ScadenziarioTab* tab = new accounting::ScadenziarioTab(nullptr, nullptr);
    const bool month = state.range(0) != 0;
    const QDate da = month ? QDate(kToday.year(), kToday.month(), 1) : QDate(kToday.year(), 1, 1);
    const QDate al = month ? QDate(kToday.year(), kToday.month(), kToday.daysInMonth()) : QDate(kToday.year(), 12, 31);
    tab->dtpDaDataScad->setDate(da);
    tab->dtpADataScad->setDate(al);
    const int screen = tab->list->query().def().rowset;
    tab->resize(1300, 700);
    showAndSettle(*tab);
    QStringList programma, pavimento;
    int statements = 0, floorStatements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements c;
            tab->filtraSQLScadenze();
            settle();   // the list shown
            statements = c.count;
            programma = schermataProgramma(*tab, screen);
        },
        [&] { pavimento = schermataPavimento(da, al, screen, &floorStatements); });
    state.counters["righe_schermata"] = tab->list->rowCount();
    state.counters["rate_periodo"] =
        MDBData()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT COUNT(*) FROM SCADENZIARIO WHERE ACCOUNT = :A AND DATA_SCADENZA BETWEEN :DA AND :AL"),
                    {{QStringLiteral("A"), kAccount}, {QStringLiteral("DA"), da}, {QStringLiteral("AL"), al}})
            .toDouble();
    floorFigures(state, programMs, floorMs, statements, floorStatements, differentLines(programma, pavimento));
}

BENCHMARK(BM_ScadenziarioPrimaSchermata)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);

} // namespace ORV_FILE_NS
} // namespace
