// The hours register of the workforce console and the list of the hours
// dialog on the large generated estate (a million rows of operator hours
// over ten years, and contractor works): the register's first screen for a
// month and for a year with and without the plot and equipment names, and
// the dialog's list for a month, each beside the raw engine reading the same
// statement with the same values as far as the same screen; the works
// register of a year beside its floor.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "workforce/hours/HoursEntry.h"
#include "workforce/hours/HoursRegister.h"
#include "workforce/operations/WorksRegister.h"
#include "base/Clock.h"
#include "base/Decimal.h"
#include "queries/QueryKit.h"

#include <QHash>
#include <QSet>
#include <map>

#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::workforce;

RegisterFilter period(bool year, bool names) {
    RegisterFilter f;
    f.from = year ? QDate(kToday.year(), 1, 1) : QDate(kToday.year(), kToday.month(), 1);
    f.to = year ? QDate(kToday.year(), 12, 31) : f.from.addMonths(1).addDays(-1);
    f.apzAtr = names;
    return f;
}

// range(0): 1 a year, 0 a month; range(1): 1 with plot and equipment names.
void BM_RegistroOrePrimaSchermata(benchmark::State& state) {
    makeEstate();
    const RegisterFilter f = period(state.range(0) == 1, state.range(1) == 1);
    QVariantMap binds;
    const QString sql = registerStatement(f, binds);
    int shown = 0;
    compare(state, [&] { shown = int(loadRegister(f, kFirstScreenRows).size()); },
            [&] { rawFirst(sql, binds, kFirstScreenRows); });
    state.counters["righe"] = shown;
}
BENCHMARK(BM_RegistroOrePrimaSchermata)
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The totals and chart of the register for a month (a read of every row of
// the month plus the three chart rows).
void BM_RegistroOreTotaliMese(benchmark::State& state) {
    makeEstate();
    const RegisterFilter f = period(false, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(registerTotals(f).minutes);
}
BENCHMARK(BM_RegistroOreTotaliMese)->Unit(benchmark::kMillisecond)->Iterations(5);

// range(0): 0 operator hours, 1 contractor works.
void BM_ListaDialogoOreMese(benchmark::State& state) {
    makeEstate();
    const HoursMode m = state.range(0) ? HoursMode::Contractors : HoursMode::Operators;
    ListFilter f;
    f.from = QDate(kToday.year(), kToday.month(), 1);
    f.to = f.from.addMonths(1).addDays(-1);
    QVariantMap binds;
    const QString sql = listStatement(m, f, binds);
    int shown = 0;
    compare(state, [&] { shown = int(loadList(m, f, kFirstScreenRows).size()); },
            [&] { rawFirst(sql, binds, kFirstScreenRows); });
    state.counters["righe"] = shown;
}
BENCHMARK(BM_ListaDialogoOreMese)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- The floor of the works register ---------------------------------------
//
// The same rows with the least work: each source grouped once by the engine
// on its ids (companies, work type), the day and its stored place list
// instead of the place (no place, company or work type joined), the places,
// companies and work types read once; a group counts when its list is
// exactly one place's id and its companies and work type exist, the names
// are added here, and the groups of one row of the register are added up
// here (cost exactly, hours in minutes). The list is taken from its copy in
// the row and only where it is short enough to be one place's id, blanks and
// all (32 characters, as the register takes it): a longer list, or one whose
// copy is NULL (longer than the copy), names no place, so its rows are left
// out before grouping and no blob is opened.

using orv::workforce::ops::WorksFilter;
using orv::workforce::ops::WorksView;

struct RigaLavori {
    QStringList chiave;   // the register's columns 1 to 14, as text
    Decimal costo;
    qint64 minuti = 0;
};

QString testo(const QVariant& v) {
    return v.isNull() ? QStringLiteral("-") : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
}

QStringList pavimentoLavori(const WorksFilter& f, int* statements) {
    QSqlDatabase db = MDBData().main();
    const QVariantMap b{{"A", kAccount}, {"DA", f.from}, {"AL", f.to}};
    *statements = 0;
    QSet<QString> luoghi;
    {
        QSqlQuery q = rawQuery(db, QStringLiteral("SELECT ID FROM LUOGO WHERE ACCOUNT = :A"), b);
        ++*statements;
        while (q.next())
            luoghi.insert(q.value(0).toString());
    }
    // Name and colour of each company; name, kind and grouping of each work
    // type but those the register leaves out.
    QHash<QString, QStringList> aziende, tipi;
    {
        QSqlQuery q = rawQuery(db, QStringLiteral("SELECT ID, NOME_BREVE, COLORE FROM AZIENDA WHERE ACCOUNT = :A"), b);
        ++*statements;
        while (q.next())
            aziende.insert(q.value(0).toString(), {testo(q.value(1)), testo(q.value(2))});
    }
    {
        QSqlQuery q = rawQuery(db,
                               QStringLiteral("SELECT ID, NOME, TIPO_LAVORAZIONE, COALESCE(RAGGRUPPAMENTO, 'NESSUNO') "
                                              "FROM TIPOLAVO WHERE ACCOUNT = :A AND ID NOT IN (950, 951, 952)"),
                               b);
        ++*statements;
        while (q.next())
            tipi.insert(q.value(0).toString(), {testo(q.value(1)), testo(q.value(2)), testo(q.value(3))});
    }
    const bool perGiorno = f.view == WorksView::Data;
    const QString minuti = queries::minutesOfHoursText(QStringLiteral("a.ORE_GIORNO_ALL_TOT_S"));
    const auto giorno = [perGiorno](const char* column) {
        return perGiorno ? QStringLiteral("a.") + QLatin1String(column) : QStringLiteral("CURRENT_DATE");
    };
    const QString testa = QStringLiteral(
        "SELECT a.AZIENDA, a.AZIENDA_CHE_ESEGUE, a.TIPOLAVO, %1, %2, CAST(a.LUOGHI_IDS_BREVE AS VARCHAR(32)), "
        "SUM(a.%3), SUM(") + minuti +
                          QStringLiteral(
                              ") FROM %4 a %5"
                              "WHERE a.ACCOUNT = :A AND a.%6 >= :DA AND a.%6 <= :AL AND a.TIPOLAVO NOT IN (950, 951, 952)%7 "
                              "AND CHAR_LENGTH(a.LUOGHI_IDS_BREVE) <= 32 "
                              "GROUP BY 1, 2, 3, 4, 5, 6");
    // In a view without days the engine's date only groups the rows: the
    // register shows its clock's today there, and so does the floor.
    const auto giornoMostrato = [perGiorno](const QVariant& v) {
        return perGiorno ? testo(v) : testo(QVariant(Clock::today()));
    };
    std::map<QStringList, RigaLavori> righe;
    const auto leggi = [&](const QString& sql) {
        QSqlQuery q = rawQuery(db, sql, b);
        ++*statements;
        while (q.next()) {
            if (!luoghi.contains(q.value(5).toString().trimmed()))
                continue;
            const auto dove = aziende.constFind(q.value(0).toString());
            const auto che = aziende.constFind(q.value(1).toString());
            const auto tipo = tipi.constFind(q.value(2).toString());
            if (dove == aziende.cend() || che == aziende.cend() || tipo == tipi.cend())
                continue;
            const QStringList k{QString::number(kAccount), testo(q.value(0)), dove->at(0), dove->at(1),
                                testo(q.value(1)),          che->at(0),       che->at(1),  testo(q.value(2)),
                                tipo->at(0),                giornoMostrato(q.value(3)), QStringLiteral("TUTTI I LUOGHI"),
                                testo(q.value(4)),          tipo->at(1),      tipo->at(2)};
            RigaLavori& r = righe[k];
            r.chiave = k;
            r.costo += q.value(6).isNull() ? Decimal() : Decimal::fromVariant(q.value(6));
            r.minuti += q.value(7).toLongLong();
        }
    };
    const QString ope = QStringLiteral("CAST('OPERATORI' AS VARCHAR(16))");
    leggi(testa.arg(giorno("DATA"), ope, QStringLiteral("COSTO_GG_ALL_TOT"),
                    QStringLiteral("ORE_OPERATORI"),
                    QStringLiteral("JOIN OPERATORI o ON o.ID = a.OPERATORE AND o.ACCOUNT = a.ACCOUNT "),
                    QStringLiteral("DATA"),
                    QStringLiteral(" AND (o.TIPO_OPERATORE IS NULL OR o.TIPO_OPERATORE <> 'TERZISTA')")));
    leggi(testa.arg(giorno("DATA_LAVORAZIONE"),
                    QStringLiteral("IIF(a.ORE_GIORNO_TOT IS NOT NULL, CAST('TERZISTI' AS VARCHAR(16)), "
                                   "CAST('TERZISTI ORA' AS VARCHAR(16)))"),
                    QStringLiteral("COSTO_TOTALE"), QStringLiteral("LAVORAZIONI"), QString(),
                    QStringLiteral("DATA_LAVORAZIONE"), QString()));
    QStringList out;
    for (const auto& [k, r] : righe) {
        // Hours as the register writes them: "h:mm", and hours to four
        // decimals cut, then to the cent.
        const Decimal centesimi = Decimal::fromRaw(r.minuti * Decimal::kFactor / 60).rounded(2);
        out << (QStringList(k) << r.costo.toString(2)
                               << QStringLiteral("%1:%2").arg(r.minuti / 60).arg(r.minuti % 60, 2, 10, QLatin1Char('0'))
                               << centesimi.toString(2))
                   .join(QLatin1Char('|'));
    }
    if (f.appEvents) {
        QSqlQuery q = rawQuery(
            db,
            QStringLiteral("SELECT d.ID, d.NOME_BREVE, d.COLORE, c.ID, c.NOME_BREVE, c.COLORE, a.TIPO_LAVORAZIONE, t.NOME, %1, "
                           "t.TIPO_LAVORAZIONE, COALESCE(t.RAGGRUPPAMENTO, 'NESSUNO') FROM EVENTO a "
                           "JOIN TIPOLAVO t ON t.ID = a.TIPO_LAVORAZIONE AND t.ACCOUNT = a.ACCOUNT "
                           "JOIN LUOGO l ON l.ID = a.LUOGO AND l.ACCOUNT = a.ACCOUNT "
                           "JOIN PODERE p ON p.LUOGO = l.ID AND p.ACCOUNT = a.ACCOUNT "
                           "JOIN AZIENDA d ON d.ID = p.AZIENDA AND d.ACCOUNT = a.ACCOUNT "
                           "JOIN UTENTE u ON u.ID = a.UTENTE JOIN AZIENDA c ON c.ID = u.AZIENDA AND c.ACCOUNT = a.ACCOUNT "
                           "WHERE a.ACCOUNT = :A AND a.DATA_LAVORAZIONE IS NULL AND a.TIPO_EVENTO IN (900, 901) "
                           "AND a.DATA_ELIMINAZIONE IS NULL AND CAST(a.DATA_EVENTO AS DATE) >= :DA "
                           "AND CAST(a.DATA_EVENTO AS DATE) <= :AL AND t.ID NOT IN (950, 951, 952) "
                           "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11")
                .arg(perGiorno ? QStringLiteral("CAST(a.DATA_EVENTO AS DATE)") : QStringLiteral("CURRENT_DATE")),
            b);
        ++*statements;
        while (q.next()) {
            QStringList k{QString::number(kAccount)};
            for (int c = 0; c < 9; ++c)
                k << (c == 8 ? giornoMostrato(q.value(c)) : testo(q.value(c)));
            k << QStringLiteral("TUTTI I LUOGHI") << QStringLiteral("EVENTI DA IMP.") << testo(q.value(9))
              << testo(q.value(10)) << QStringLiteral("0.00") << QStringLiteral("0:00") << QStringLiteral("0.00");
            out << k.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

// The register's rows as the floor writes them (amounts with two decimals),
// sorted.
QStringList righeRegistro(const QList<QVariantMap>& rows) {
    QStringList out;
    for (const QVariantMap& r : rows) {
        QStringList c;
        for (const char* k : {"ACCOUNT", "AZIENDA", "NOME_AZ_DOVE", "COLORE_AZ_DOVE", "AZIENDA_CHE_ESEGUE", "NOME_AZ_CHE",
                              "COLORE_AZ_CHE", "TIPOLAVO", "NOME_LAVO", "DATA", "NOME_LUOGHI", "FONTE", "TIPO_LAVORAZIONE",
                              "RAGGRUPPAMENTO"})
            c << testo(r.value(QLatin1String(k)));
        c << Decimal::fromVariant(r.value(QStringLiteral("COSTO"))).toString(2) << r.value(QStringLiteral("ORE_60")).toString()
          << Decimal::fromVariant(r.value(QStringLiteral("ORE_100"))).toString(2);
        out << c.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// The works register of the operations window for a year (operator hours,
// contractor works and the app's clock events not yet imported), read whole
// as the grid reads it, beside its floor; rows compared value by value.
// range(0): 1 by day, 0 without places.
void BM_RegistroLavorazioniAnno(benchmark::State& state) {
    makeEstate();
    WorksFilter f;
    f.from = QDate(kToday.year() - 1, 1, 1);
    f.to = QDate(kToday.year() - 1, 12, 31);
    f.view = state.range(0) ? WorksView::Data : WorksView::NoTerreni;
    f.appEvents = true;
    QList<QVariantMap> rows;
    QStringList floor;
    int statements = 0, floorStatements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements c;
            rows = orv::workforce::ops::loadWorks(f);
            statements = c.count;
        },
        [&] { floor = pavimentoLavori(f, &floorStatements); });
    state.counters["righe"] = int(rows.size());
    floorFigures(state, programMs, floorMs, statements, floorStatements, differentLines(righeRegistro(rows), floor));
}
BENCHMARK(BM_RegistroLavorazioniAnno)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace ORV_FILE_NS
} // namespace
