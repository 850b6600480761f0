// The hours files of the workforce console on the large generated estate
// (300 operators clocking in every day for ten years): the month's
// attendance file for the payroll office, in both layouts, and the detail
// file of a whole year, with and without the equipment names (beside its
// floor, the two files compared byte by byte). Each reports its rows, the
// statements it sent and the size of the file.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"

#include "workforce/WorkforceArea.h"
#include "workforce/exports/Attendance.h"
#include "workforce/exports/HoursPrints.h"
#include "base/CodePage.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"

#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::workforce;

void prepare() {
    prepareEstate([](AreaRegistry& areas) { registerWorkforceArea(areas); });
}

// range(0): 0 horizontal, 1 vertical; every operator of the estate, the
// month before today's (a whole month of days).
void BM_PresenzeMese(benchmark::State& state) {
    prepare();
    HoursSelection s;
    s.from = QDate(kToday.year(), kToday.month(), 1).addMonths(-1);
    s.to = s.from.addMonths(1).addDays(-1);
    const AttendanceMode mode =
        AttendanceMode::fromText(state.range(0) ? QStringLiteral("COMPLETA TUTTO VERTICALE")
                                                : QStringLiteral("COMPLETA TUTTO ORIZZONTALE"));
    AttendanceOutcome out;
    int statements = 0;
    for (auto _ : state) {
        CountStatements c;
        out = exportAttendance(s, mode);
        statements = c.count;
    }
    if (out.path.isEmpty())
        state.SkipWithError(qPrintable(out.message));
    const AttendanceInput in = loadAttendance(s);
    state.counters["operatori"] = in.operators.size();
    state.counters["giorni_lavorati"] = in.days.size();
    state.counters["istruzioni"] = statements;
    state.counters["kB"] = QFileInfo(out.path).size() / 1024.0;
    QFile::remove(out.path);
}
BENCHMARK(BM_PresenzeMese)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- The floor of the detail file ------------------------------------------
//
// Exactly what the file needs: one statement giving the columns it writes in
// its order, read forward, each row written as its line at once (the places'
// and machines' names read once before; the place list from its copy in the
// row, its blob only where the copy is NULL).

QString giorno(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }
QString ora(const QVariant& v) { return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("HH:mm")); }
QString oreMinuti(int m) { return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0')); }

int pavimentoDettaglio(const HoursSelection& s, bool equipment, const QString& path) {
    QSqlDatabase db = MDBData().main();
    const QVariantMap b{{"A", kAccount}, {"DA", s.from}, {"AL", s.to}};
    int statements = 0;
    QHash<QString, QString> places;
    QHash<qint64, QString> machines;
    {
        QSqlQuery q = rawQuery(db, QStringLiteral("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :A"), b);
        ++statements;
        while (q.next())
            places.insert(q.value(0).toString(), q.value(1).toString());
    }
    if (equipment) {
        QSqlQuery q = rawQuery(db, QStringLiteral("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :A"), b);
        ++statements;
        while (q.next())
            machines.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    QSqlQuery q = rawQuery(
        db,
        QStringLiteral("SELECT UPPER(c.NOME_BREVE), UPPER(d.NOME_BREVE), o.COGNOME, o.NOME, a.TIPOLAVO, a.TIPO_EU,"
                       " a.DA_APP, a.DATA, a.ORA_IN, a.ORA_OUT, a.ORE_GIORNO_TOT, a.OPERATORI, a.ORE_GIORNO_ALL_TOT_S, t.NOME,"
                       " a.NOTE, a.ATR_IDS, ") +
            listaBreve("a", "LUOGHI_IDS") +
            QStringLiteral(" FROM ORE_OPERATORI a JOIN OPERATORI o ON o.ID = a.OPERATORE AND o.ACCOUNT = :A"
                           " JOIN AZIENDA c ON c.ID = a.AZIENDA_CHE_ESEGUE AND c.ACCOUNT = :A"
                           " LEFT JOIN AZIENDA d ON d.ID = a.AZIENDA AND d.ACCOUNT = :A"
                           " LEFT JOIN TIPOLAVO t ON t.ID = a.TIPOLAVO AND t.ACCOUNT = :A"
                           " WHERE a.ACCOUNT = :A AND a.DATA >= :DA AND a.DATA <= :AL"
                           " ORDER BY a.OPERATORE, a.DATA, a.ORA_IN, a.ID"),
        b);
    ++statements;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return statements;
    const auto riga = [&f](const QString& l) {
        QByteArray bytes = toWindows1252(l);
        bytes.append("\r\n", 2);
        f.write(bytes);
    };
    static const char* const kinds[] = {"CASSA INT", "MALATTIA", "FERIE"};
    riga(QStringLiteral("ORE OPERATORE - LUOGO - LAVORO dal ") + s.subtitle().toUpper() + QStringLiteral("   - ") +
         getMeseNome(s.from.month()) + QStringLiteral("  ") + QString::number(s.from.year()));
    riga(QString());
    riga(QStringLiteral("Azienda CHE;Azienda Dove;Luogo;Cognome OP; Nome OP;Tipo Ore;Fonte;Uff/App;Data;Anno;Mese;Da Ora;"
                        "A Ora; Ore;N.Ope;Ore Tot.;Lavoro;Note;Attrezzatura"));
    while (q.next()) {
        const int tipo = q.value(4).toInt();
        const QDate d = q.value(7).toDate();
        const QTime t = q.value(10).toTime();
        QString atr = QStringLiteral("NON RICHIESTO");
        if (equipment) {
            QStringList names;
            for (const QString& id : q.value(15).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (const QString n = machines.value(id.trimmed().toLongLong()); !n.isNull() && !names.contains(n))
                    names << n;
            names.sort();
            atr = q.value(15).toString().trimmed().isEmpty() ? QStringLiteral("NO ATTREZZATURA")
                                                             : names.join(QStringLiteral(" - "));
        }
        riga(CsvLine({q.value(0).toString(), q.value(1).toString(), places.value(listaDi(q, 16).toString().trimmed()),
                      q.value(2).toString(), q.value(3).toString(),
                      tipo >= 950 && tipo <= 952 ? QString::fromLatin1(kinds[tipo - 950]) : QStringLiteral("LAVORO"),
                      q.value(5).toString(),
                      q.value(6).toString() == QLatin1String("TRUE") ? QStringLiteral("APP") : QStringLiteral("UFF"),
                      giorno(q.value(7)), QString::number(d.year()), getMeseNome(d.month()), ora(q.value(8)),
                      ora(q.value(9)), oreMinuti(t.isValid() ? t.hour() * 60 + t.minute() : 0), q.value(11).toString(),
                      q.value(12).toString(), q.value(13).toString(), q.value(14).toString(), atr}));
    }
    return statements;
}

// range(0): 1 with the equipment names; the last whole year, with the
// origin columns, from the menu's call to the finished file, beside its
// floor; the two files compared byte by byte.
void BM_OreDettaglioCsvAnno(benchmark::State& state) {
    prepare();
    HoursSelection s;
    s.from = QDate(kToday.year() - 1, 1, 1);
    s.to = QDate(kToday.year() - 1, 12, 31);
    const bool equipment = state.range(0) == 1;
    const QString floorPath = g_dir->filePath(QStringLiteral("pavimento.csv"));
    HoursPrintOutcome out;
    int statements = 0, floorStatements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements c;
            out = exportHoursDetail(s, equipment, true);
            statements = c.count;
        },
        [&] { floorStatements = pavimentoDettaglio(s, equipment, floorPath); });
    if (out.path.isEmpty())
        state.SkipWithError(qPrintable(out.message));
    QFile f(out.path), g(floorPath);
    QByteArray mine, theirs;
    if (f.open(QIODevice::ReadOnly))
        mine = f.readAll();
    if (g.open(QIODevice::ReadOnly))
        theirs = g.readAll();
    state.counters["righe_file"] = int(mine.count('\n'));
    state.counters["MB"] = mine.size() / 1048576.0;
    floorFigures(state, programMs, floorMs, statements, floorStatements, mine == theirs ? 0 : 1,
                 "il file non è quello del pavimento, byte per byte");
    QFile::remove(out.path);
}
BENCHMARK(BM_OreDettaglioCsvAnno)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace ORV_FILE_NS
} // namespace
