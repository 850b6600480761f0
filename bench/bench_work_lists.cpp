// The work lists of the billing tab (TERZISTI) on the large generated estate
// extended with work to bill (BillingWorkEstate.h): each of the four lists
// of the print menu (with and without date and operators, the customer's
// list and its summary) for a month and for a year, from the menu's call to
// the finished PDF, beside its floor: the period's records read raw, the
// companies, work types, operators, price list, places and plots once each,
// the rows made and ordered here in memory and written to PDF through the
// same layout. The rows of the two are compared value by value. Once, for
// the month, the program's rows are also compared, value by value and type
// by type, with those of the statement the lists were read with before
// (every column worked out by the engine per record). The PDF step of each
// list of a year is also timed alone beside Qt's PDF writer, its rows as
// read and with "—" and "€" in their texts, with the growth of the
// process's peak memory while each writes.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"
#include "BillingWorkEstate.h"
#include "WorkListPages.h"

#include "../tests/contractors/billing/WorkListsBefore.h"

#include "base/LineMoney.h"
#include "contractors/billing/BillingTab.h"
#include "contractors/billing/WorkLists.h"
#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::benchbilling;
using namespace orv::contractors::billing;

const QString kModi[] = {kConDataNoDipendente, kConDataEDipendente, kConDataEDipendenteLista,
                         kConDataEDipendenteListaSint};

// ---- The floor -----------------------------------------------------------------

QString senzaBlank(QString t) {
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}
Decimal dec(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v); }

qint64 minuti(const QString& hm) {
    const QString t = hm.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    bool okH = false, okM = false;
    const qint64 h = t.left(colon).toLongLong(&okH), m = t.mid(colon + 1).toLongLong(&okM);
    return colon > 0 && okH && okM && t.size() - colon <= 3 ? h * 60 + m : 0;
}
QString ore(qint64 m) { return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0')); }

// The engine's cast of an exact product to cents: rounded once, half away
// from zero.
Decimal centesimi(const Decimal& a, const Decimal& b) {
    const __int128 p = __int128(a.raw()) * b.raw();   // units of 1e-8
    const __int128 q = (p < 0 ? p - 500000 : p + 500000) / 1000000;
    return Decimal::fromRaw(std::int64_t(q * 100));
}

// The columns of a mode's order.
QStringList chiaviOrdine(const QString& modo) {
    if (modo == kConDataEDipendenteLista || modo == kConDataEDipendenteListaSint)
        return {"ID_AZ_DA_ADDEBITARE", "ID_AZ_DOVE", "DATA", "UM"};
    QStringList c{"ID_AZ_DA_ADDEBITARE", "ID_AZ_CHE", "NOME_AZ_CHE", "COLORE_AZ_CHE", "ID_AZ_DOVE", "NOME_AZ_DOVE",
                  "COLORE_AZ_DOVE", "CODICE", "NOME_LUOGO", "NOME_LUOGO_COMPLETO", "LUOGHI_IDS", "DATA"};
    return c + (modo == kConDataNoDipendente ? QStringList{"QTA_STR", "ANNO_MESE", "TITOLO", "NOTE"}
                                              : QStringList{"UM", "NOMI_APZ", "NOMEGNOME_OPE", "ORE_GIORNO_ALL_TOT_S",
                                                            "IMPORTO", "LAVORAZIONE", "ANNO_MESE"});
}

// An amount of cents as the driver reads a DECIMAL(18,2) column (a double's
// shortest text, "31.5").
QVariant letto(const Decimal& d) {
    QVariant v(double(d.raw() / 100) * std::pow(10.0, -2));
    v.convert(QMetaType(QMetaType::QString));
    return v;
}

struct Pavimento {
    std::shared_ptr<reports::MemoryRows> righe;
    int istruzioni = 0;
};

// The rows of a list of the own company's open work, every customer.
Pavimento pavimento(const QString& modo, const QDate& da, const QDate& al) {
    const bool ope = modo.contains(kConDataEDipendente), breve = modo == kConDataEDipendenteLista;
    QSqlDatabase db = MDBData().main();
    Pavimento out;
    const QVariantMap b{{"A", kAccount}, {"DA", da}, {"AL", al}, {"CHE", g_own}};
    const auto leggi = [&](const QString& sql) {
        ++out.istruzioni;
        return rawQuery(db, sql, b);
    };
    struct Az {
        QVariant id;
        QString breve;
        QVariant maiuscolo, colore, codice;
    };
    QHash<qint64, Az> az;
    for (QSqlQuery q = leggi("SELECT ID, NOME_BREVE, COLORE, CODICE FROM AZIENDA WHERE ACCOUNT = :A"); q.next();)
        az.insert(q.value(0).toLongLong(),
                  {q.value(0), q.value(1).toString(),
                   q.value(1).isNull() ? q.value(1) : QVariant(q.value(1).toString().toUpper()), q.value(2), q.value(3)});
    QHash<qint64, QString> tipi;
    for (QSqlQuery q = leggi("SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :A"); q.next();)
        tipi.insert(q.value(0).toLongLong(), q.value(1).toString());
    QHash<qint64, QString> operatori;
    if (ope)
        for (QSqlQuery q = leggi("SELECT ID, NOME, COGNOME FROM OPERATORI WHERE ACCOUNT = :A"); q.next();)
            operatori.insert(q.value(0).toLongLong(),
                             breve ? q.value(2).toString().left(3) + QLatin1Char(' ') + q.value(1).toString().left(1)
                                   : q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString());
    QHash<QString, std::pair<QString, Decimal>> listino;
    for (QSqlQuery q = leggi("SELECT COD_AZI_CLI, TIPO_LAVO, UM, PREZZO FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :A"); q.next();)
        listino.insert(senzaBlank(q.value(0).toString()) + QLatin1Char('|') + q.value(1).toString(),
                       {q.value(2).toString(), dec(q.value(3))});
    QHash<qint64, std::pair<QString, QString>> luoghi;
    for (QSqlQuery q = leggi("SELECT ID, NOME_BREVE, NOME FROM LUOGO WHERE ACCOUNT = :A"); q.next();)
        luoghi.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toString()});
    QHash<qint64, std::pair<QString, Decimal>> apz;
    QHash<qint64, int> apzDelLuogo;
    for (QSqlQuery q = leggi("SELECT ID, NOME, LUOGO, SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ACCOUNT = :A"); q.next();) {
        apz.insert(q.value(0).toLongLong(), {q.value(1).toString(), dec(q.value(3))});
        ++apzDelLuogo[q.value(2).toLongLong()];
    }

    QStringList cols{"ID_AZ_CHE", "NOME_AZ_CHE", "COLORE_AZ_CHE", "ID_AZ_DA_ADDEBITARE", "NOME_AZ_DA_ADDEBITARE",
                     "ID_AZ_DOVE", "NOME_AZ_DOVE", "COLORE_AZ_DOVE", "CODICE", "LUOGHI_IDS", "NOME_LUOGO",
                     "NOME_LUOGO_COMPLETO", "DATA", "N_APZ", "NOMI_APZ"};
    if (ope)
        cols << "NOMEGNOME_OPE" << "ORE_GIORNO_ALL_TOT_S";
    cols << "OPERATORI" << "TIPOLAVO" << "UM" << "PREZZO" << "QTA_STR" << "IMPORTO" << "LAVORAZIONE" << "ANNO_MESE"
         << "TITOLO" << "NOTE" << "MINUTI";
    static const char* const mesi[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    const QString titolo = QStringLiteral("Azienda CHE: PROPRIA    Azienda DOVE: Tutte    da Data %1    a Data %2")
                               .arg(da.toString(QStringLiteral("dd/MM/yyyy")), al.toString(QStringLiteral("dd/MM/yyyy")));
    struct Riga {
        QVariantList v;
        int parte;
        qint64 id;
    };
    std::vector<Riga> righe;
    constexpr int kQta = 9, kLuoghi = 11, kApz = 13;
    const QString liste = listaBreve("a", "LUOGHI_IDS") + QStringLiteral(", ") + listaBreve("a", "APPEZZAMENTI_IDS");
    const auto riga = [&](QSqlQuery& q, int parte, int scala) {
        // ID, CHE, DOVE, ADDEBITO or OPERATORE, TIPOLAVO, DATA, ORE, OPERATORI, NOTE, QTA, SUP or UM,
        // then the place and plot lists, two columns each (listaBreve)
        const bool ter = parte == 1;
        const qint64 cheId = q.value(1).toLongLong(), doveId = q.value(2).toLongLong(), tipo = q.value(4).toLongLong();
        const qint64 addId = ter ? q.value(3).toLongLong() : cheId;
        if ((!ter && !az.contains(cheId)) || !az.contains(doveId) || !az.contains(addId) || !tipi.contains(tipo) ||
            (ope && !ter && !operatori.contains(q.value(3).toLongLong())))
            return;
        const bool conChe = az.contains(cheId);
        const Az che = az.value(cheId), dove = az.value(doveId), add = az.value(addId);
        const QVariant luoghiLista = listaDi(q, kLuoghi);
        const QString luoghiIds = luoghiLista.toString();
        const QList<qint64> lista = idsDi(luoghiIds);
        QStringList brevi, nomi;
        for (qint64 id : lista)
            if (luoghi.contains(id)) {
                brevi << luoghi.value(id).first;
                nomi << luoghi.value(id).second;
            }
        QSet<qint64> luoghiDistinti(lista.begin(), lista.end());
        int tutti = 0;
        for (qint64 id : luoghiDistinti)
            tutti += apzDelLuogo.value(id);
        QList<qint64> apzIds = idsDi(listaDi(q, kApz).toString());
        std::sort(apzIds.begin(), apzIds.end());
        apzIds.erase(std::unique(apzIds.begin(), apzIds.end()), apzIds.end());
        QStringList nomiApz;
        Decimal vitata;
        for (qint64 id : apzIds)
            if (apz.contains(id)) {
                nomiApz << apz.value(id).first;
                vitata += apz.value(id).second;
            }
        const auto pl = listino.constFind(senzaBlank(dove.codice.toString()) + QLatin1Char('|') + QString::number(tipo));
        const QString um = pl == listino.constEnd() ? QString() : senzaBlank(pl->first);
        const Decimal prezzo = pl == listino.constEnd() ? Decimal() : pl->second;
        const qint64 m = minuti(q.value(6).toString());
        const Decimal qta = dec(q.value(kQta));
        QString qtaStr = QStringLiteral("0");
        Decimal importo;
        if (!ter) {
            Decimal quanto;
            if (um == QLatin1String("ORA")) {
                quanto = Decimal::fromRaw(m * 1000 / 60 * 10);
                qtaStr = ore(m);
            } else if (um == QLatin1String("HA")) {
                const Decimal sup = dec(q.value(10));
                const Decimal mq = sup > Decimal() ? sup : vitata;
                quanto = Decimal::fromRaw(mq.raw() / 100000 * 10).rounded(2);
                qtaStr = quantityText(quanto);
            } else if (um == QLatin1String("NR") || um == QLatin1String("QLI") || um == QLatin1String("KM")) {
                quanto = qta;
                qtaStr = quantityText(qta.rounded(scala));
            }
            importo = centesimi(prezzo, quanto);
        } else if (!um.isEmpty() && um == senzaBlank(q.value(10).toString())) {
            qtaStr = um == QLatin1String("ORA") ? ore(m) : quantityText(qta.rounded(scala));
            importo = centesimi(prezzo, qta);
        }
        const QDate giorno = q.value(5).toDate();
        const QString nomeLuogo = brevi.join(QStringLiteral(", ")).left(240);
        QVariantList v{conChe ? che.id : QVariant(),
                       conChe ? che.maiuscolo : QVariant(),
                       conChe ? che.colore : QVariant(),
                       add.id, add.maiuscolo, dove.id, dove.maiuscolo, dove.colore, dove.codice, luoghiLista,
                       nomeLuogo, nomi.join(QStringLiteral(", ")).left(240), giorno,
                       QStringLiteral("%1 di %2").arg(apzIds.size()).arg(tutti),
                       int(apzIds.size()) != tutti ? nomiApz.join(QLatin1Char('\r')) : QStringLiteral("TUTTI APZ ") + nomeLuogo};
        if (ope) {
            v << (ter ? (breve ? che.breve.left(3) : che.breve) + QStringLiteral(" TER*") : operatori.value(q.value(3).toLongLong()));
            v << q.value(6);
        }
        v << q.value(7).toInt() << tipo << (um.isEmpty() ? QStringLiteral("NON VAL") : pl->first) << letto(prezzo)
          << qtaStr << letto(importo) << tipi.value(tipo)
          << QStringLiteral("%1 %2").arg(giorno.year()).arg(QLatin1String(mesi[giorno.month() - 1])) << titolo
          << q.value(8) << m;
        righe.push_back({v, parte, q.value(0).toLongLong()});
    };
    {
        QSqlQuery q = leggi(
            QStringLiteral("SELECT a.ID, a.AZIENDA_CHE_ESEGUE, a.AZIENDA, a.OPERATORE, a.TIPOLAVO, a.DATA,"
                           " a.ORE_GIORNO_ALL_TOT_S, a.OPERATORI, a.NOTE, a.QUANTITA, a.SUPERFICIE, ") +
            liste + QStringLiteral(" FROM ORE_OPERATORI a"
                                   " WHERE a.ACCOUNT = :A AND a.DATA >= :DA AND a.DATA <= :AL AND a.AZIENDA_CHE_ESEGUE = :CHE"
                                   " AND a.NDOC_INT_TER IS NULL AND a.TIPOLAVO NOT IN (950, 951, 952)"));
        const int scala = q.record().field(kQta).precision();
        while (q.next())
            riga(q, 0, scala);
    }
    {
        QSqlQuery q = leggi(
            QStringLiteral("SELECT a.ID, a.AZIENDA_CHE_ESEGUE, a.AZIENDA, a.AZIENDA_DA_ADDEBITARE, a.TIPOLAVO,"
                           " a.DATA_LAVORAZIONE, a.ORE_GIORNO_ALL_TOT_S, a.OPERATORI, a.NOTE, a.QUANTITA, a.UM, ") +
            liste + QStringLiteral(" FROM LAVORAZIONI a WHERE a.ACCOUNT = :A AND a.DATA_LAVORAZIONE >= :DA"
                                   " AND a.DATA_LAVORAZIONE <= :AL AND a.AZIENDA_DA_ADDEBITARE = :CHE"
                                   " AND a.NDOC_INT_TER IS NULL AND a.TIPOLAVO NOT IN (950, 951, 952)"));
        const int scala = q.record().field(kQta).precision();
        while (q.next())
            riga(q, 1, scala);
    }
    // The mode's order: numbers, days and amounts by value, texts without
    // their trailing blanks; ties by part and record.
    const QStringList chiavi = chiaviOrdine(modo);
    QList<int> at;
    for (const QString& c : chiavi)
        at << int(cols.indexOf(c));
    const auto confronta = [](const QVariant& a, const QVariant& b, const QString& c) {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
        if (c.startsWith(QLatin1String("ID_")) || c == QLatin1String("DATA") || c == QLatin1String("IMPORTO")) {
            const qint64 x = c == QLatin1String("DATA") ? a.toDate().toJulianDay()
                             : c == QLatin1String("IMPORTO") ? dec(a).raw() : a.toLongLong();
            const qint64 y = c == QLatin1String("DATA") ? b.toDate().toJulianDay()
                             : c == QLatin1String("IMPORTO") ? dec(b).raw() : b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return senzaBlank(a.toString()).compare(senzaBlank(b.toString()));
    };
    std::sort(righe.begin(), righe.end(), [&](const Riga& x, const Riga& y) {
        for (int k = 0; k < at.size(); ++k)
            if (const int d = confronta(x.v.at(at[k]), y.v.at(at[k]), chiavi[k]); d != 0)
                return d < 0;
        return std::pair(x.parte, x.id) < std::pair(y.parte, y.id);
    });
    out.righe = std::make_shared<reports::MemoryRows>(cols);
    for (const Riga& r : righe)
        out.righe->addRow(r.v);
    return out;
}

// The floor's rows written to PDF through the list's layout.
void pdfPavimento(const QString& modo, const std::shared_ptr<reports::MemoryRows>& righe, const QString& pdf) {
    const WorkListInput in = workListInput(modo, righe);
    reports::ReportEngine::toPdf(reports::ReportEngine::render(in.layout, in.data), pdf);
}

// ---- Comparing rows --------------------------------------------------------------

// The value of the statement the lists were read with before, its quantity
// text ("0.42", "200.00") in the form the lists print it ("0,42", "200";
// hours as they are).
QVariant valorePrima(const reports::RowSource& r, int i, const QString& f) {
    const QVariant v = r.value(i, f);
    if (v.isNull() || f != QLatin1String("QTA_STR"))
        return v;
    const QString t = v.toString();
    return QVariant(quantityText(t).value_or(t));
}

// A value as text (days in ISO form, NULL as "-"), with its type's name
// when asked; a list kept as a text blob reads as bytes: it is the same text.
QString cella(const QVariant& v, bool conTipo) {
    QString t = v.isNull() ? QStringLiteral("-")
                : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
    const QString tipo = v.typeId() == QMetaType::QByteArray ? QStringLiteral("QString")
                                                              : QString::fromLatin1(v.metaType().name());
    return conTipo ? tipo + QLatin1Char(':') + t : t;
}

// The rows as texts; with "prima" those of the statement read before.
QStringList testi(const reports::RowSource& r, bool conTipo, bool prima = false) {
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList c;
        for (const QString& f : r.fieldNames())
            c << cella(prima ? valorePrima(r, i, f) : r.value(i, f), conTipo);
        out << c.join(QLatin1Char('|'));
    }
    return out;
}

FiltriLavori filtri(BillingTabLogic& logic, bool anno) {
    ConteggiFiltri& f = logic.filtri();
    f.daData = anno ? QDate(kToday.year() - 1, kToday.month(), kToday.day()).addDays(1)
                    : QDate(kToday.year(), kToday.month(), 1);
    f.aData = anno ? kToday : f.daData.addMonths(1).addDays(-1);
    f.aziendaChe = g_own;
    logic.nomeAziendaChe = QStringLiteral("PROPRIA");
    return filtriLavori(logic, false);
}

// A list of a month or a year (range(0): the mode, range(1): 1 a year) from
// the menu's call to the finished PDF, beside its floor, in turns.
void BM_ListaLavori(benchmark::State& state) {
    prepare();
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    const QString modo = kModi[state.range(0)];
    const bool anno = state.range(1) == 1;
    BillingTabLogic logic;
    const FiltriLavori f = filtri(logic, anno);
    const QString pdf = g_dir->filePath(QStringLiteral("lista.pdf")), pdfFloor = g_dir->filePath(QStringLiteral("pav.pdf"));
    Pavimento floor;
    int statements = 0;
    const auto [programMs, floorMs] = alternate(
        state,
        [&] {
            CountStatements counted;
            QFile::remove(pdf);
            if (!stampaLavorazioniTER(logic, false, modo, pdf, QStringLiteral("FALSE")))
                state.SkipWithError("stampa non riuscita");
            statements = counted.count;
        },
        [&] {
            floor = pavimento(modo, f.filtri.daData, f.filtri.aData);
            pdfPavimento(modo, floor.righe, pdfFloor);
        });
    // The rows alone, and their values compared, outside the timing.
    QElapsedTimer t;
    t.start();
    const std::shared_ptr<reports::MemoryRows> mine = righeLavori(modo, f);
    state.counters["righe_ms"] = t.elapsed();
    t.restart();
    pavimento(modo, f.filtri.daData, f.filtri.aData);
    state.counters["righe_pavimento_ms"] = t.elapsed();
    // The report engine's two steps on those rows: the pages laid out, then
    // written to PDF.
    {
        const WorkListInput in = workListInput(modo, mine);
        t.restart();
        const reports::RenderedReport r = reports::ReportEngine::render(in.layout, in.data);
        state.counters["impaginazione_ms"] = t.elapsed();
        // The PDF step beside Qt's PDF writer on the same pages, in turns.
        const QString pdfQt = g_dir->filePath(QStringLiteral("qt.pdf"));
        std::vector<double> ours, qts;
        for (int turn = 0; turn < 2; ++turn) {
            t.restart();
            reports::ReportEngine::toPdf(r, pdfFloor);
            ours.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            {
                QPdfWriter w(pdfQt);
                w.setResolution(300);
                w.setPageLayout(reports::ReportEngine::pageLayout(*in.layout));
                reports::ReportEngine::paint(r, &w);
            }
            qts.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const double oursMs = *std::min_element(ours.begin(), ours.end());
        const double qtMs = *std::min_element(qts.begin(), qts.end());
        state.counters["scrittura_pdf_ms"] = oursMs;
        state.counters["scrittura_pdf_qt_ms"] = qtMs;
        state.counters["rapporto_pdf_qt"] = qtMs > 0 ? oursMs / qtMs : 0;
        state.counters["pdf_qt_kb"] = QFileInfo(pdfQt).size() / 1024.0;
        state.counters["pagine"] = int(r.pages.size());
    }
    state.counters["righe"] = mine->rowCount();
    state.counters["pdf_kb"] = QFileInfo(pdf).size() / 1024.0;
    floorFigures(state, programMs, floorMs, statements, floor.istruzioni,
                 differentLines(testi(*mine, false), testi(*floor.righe, false)));
}
BENCHMARK(BM_ListaLavori)
    ->ArgsProduct({{0, 1, 2, 3}, {0}})->ArgNames({"modo", "anno"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListaLavori)
    ->ArgsProduct({{0, 1, 2, 3}, {1}})->ArgNames({"modo", "anno"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// A memory figure of the process's status, in MB: its resident memory now
// ("VmRSS") or its peak since azzeraPicco() ("VmHWM", the kernel's high-water mark).
double memoriaMb(const char* voce) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray chiave = QByteArray(voce) + ':';
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(chiave))
            return l.mid(chiave.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
double picco() { return memoriaMb("VmHWM"); }
double residente() { return memoriaMb("VmRSS"); }
// The processor time of the process so far, in milliseconds: the PDF file
// writes its pages in a thread of its own beside the one that draws them.
double processore() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
void azzeraPicco() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The rows with "—" and "€" in their texts (the work, the place and the
// note), as typed notes and names hold them.
std::shared_ptr<reports::MemoryRows> conSegni(const reports::MemoryRows& r) {
    auto out = std::make_shared<reports::MemoryRows>(r.fieldNames());
    const QStringList conSegno{"LAVORAZIONE", "NOME_AZ_DOVE", "NOTE", "NOME_LUOGO"};
    for (int i = 0; i < r.rowCount(); ++i) {
        QVariantList v;
        for (const QString& f : r.fieldNames()) {
            QVariant x = r.value(i, f);
            if (conSegno.contains(f) && !x.isNull())
                x = x.toString() + QStringLiteral(" — %1 €").arg(i % 97);
            v << x;
        }
        out->addRow(v);
    }
    return out;
}

// The PDF step alone of a list of a year (range(0): the mode; range(1): 1
// with "—" and "€" in the rows' texts), beside Qt's PDF writer on the same
// pages, the better of two turns each, in time and in the process's
// processor time (`cpu_pdf_ms`, `cpu_pdf_qt_ms`, `rapporto_cpu_pdf_qt`); and
// the growth of the process's peak memory while each writes
// (`memoria_pdf_mb`, `memoria_pdf_qt_mb`).
void BM_ScritturaPdfLavori(benchmark::State& state) {
    prepare();
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    const QString modo = kModi[state.range(0)];
    BillingTabLogic logic;
    const FiltriLavori f = filtri(logic, true);
    std::shared_ptr<reports::MemoryRows> righe = righeLavori(modo, f);
    if (state.range(1) == 1)
        righe = conSegni(*righe);
    const WorkListInput in = workListInput(modo, righe);
    const reports::RenderedReport r = reports::ReportEngine::render(in.layout, in.data);
    const QString pdf = g_dir->filePath(QStringLiteral("nostro.pdf")), pdfQt = g_dir->filePath(QStringLiteral("qt.pdf"));
    std::vector<double> ours, qts, oursCpu, qtsCpu;
    double memOurs = 0, memQt = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        double base = residente();
        azzeraPicco();
        double cpu = processore();
        t.start();
        if (!reports::ReportEngine::toPdf(r, pdf))
            state.SkipWithError("PDF non scritto");
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        oursCpu.push_back(processore() - cpu);
        memOurs = std::max(memOurs, picco() - base);
        base = residente();
        azzeraPicco();
        cpu = processore();
        t.restart();
        {
            QPdfWriter w(pdfQt);
            w.setResolution(300);
            w.setPageLayout(reports::ReportEngine::pageLayout(*in.layout));
            reports::ReportEngine::paint(r, &w);
        }
        qts.push_back(double(t.nsecsElapsed()) / 1e6);
        qtsCpu.push_back(processore() - cpu);
        memQt = std::max(memQt, picco() - base);
        state.SetIterationTime(ours.back() / 1000.0);
    }
    const double oursCpuMs = *std::min_element(oursCpu.begin(), oursCpu.end());
    const double qtCpuMs = *std::min_element(qtsCpu.begin(), qtsCpu.end());
    state.counters["cpu_pdf_ms"] = oursCpuMs;
    state.counters["cpu_pdf_qt_ms"] = qtCpuMs;
    state.counters["rapporto_cpu_pdf_qt"] = qtCpuMs > 0 ? oursCpuMs / qtCpuMs : 0;
    const double oursMs = *std::min_element(ours.begin(), ours.end());
    const double qtMs = *std::min_element(qts.begin(), qts.end());
    state.counters["scrittura_pdf_ms"] = oursMs;
    state.counters["scrittura_pdf_qt_ms"] = qtMs;
    state.counters["rapporto_pdf_qt"] = qtMs > 0 ? oursMs / qtMs : 0;
    state.counters["memoria_pdf_mb"] = memOurs;
    state.counters["memoria_pdf_qt_mb"] = memQt;
    state.counters["pdf_kb"] = QFileInfo(pdf).size() / 1024.0;
    state.counters["pdf_qt_kb"] = QFileInfo(pdfQt).size() / 1024.0;
    state.counters["pagine"] = int(r.pages.size());
}
BENCHMARK(BM_ScritturaPdfLavori)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->ArgNames({"modo", "segni"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The month's rows of every list beside the rows of the statement the
// lists were read with before, as multisets of rows (value and type of
// every column) and as the sequence of their order's columns (rows that tie
// in the order came in no fixed order then). The time of each.
void BM_ListeLavoriComePrima(benchmark::State& state) {
    prepare();
    BillingTabLogic logic;
    const FiltriLavori f = filtri(logic, false);
    int differenze = 0;
    double before = 0, now = 0;
    for (auto _ : state) {
        for (const QString& modo : kModi) {
            QElapsedTimer t;
            t.start();
            const CountsStatement s = test::primalavori::statementLavori(modo, f);
            QSqlQuery q = rawQuery(MDBData().main(), s.sql, s.binds);
            const auto prima = reports::MemoryRows::fromQuery(q);
            before += t.elapsed();
            t.restart();
            const auto ora = righeLavori(modo, f);
            now += t.elapsed();
            QStringList a = testi(*ora, true), b = testi(*prima, true, true);
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            differenze += differentLines(a, b);
            if (ora->fieldNames() != prima->fieldNames())
                ++differenze;
            // The order's columns, row by row.
            const QStringList keys = chiaviOrdine(modo);
            const auto ordine = [&](const reports::MemoryRows& r, bool before) {
                QStringList out;
                for (int i = 0; i < r.rowCount(); ++i) {
                    QStringList c;
                    for (const QString& k : keys)
                        c << cella(before ? valorePrima(r, i, k) : r.value(i, k), false);
                    out << c.join(QLatin1Char('|'));
                }
                return out;
            };
            differenze += differentLines(ordine(*ora, false), ordine(*prima, true));
            state.counters[("righe_" + std::to_string(&modo - kModi)).c_str()] = ora->rowCount();
        }
    }
    state.counters["prima_ms"] = before;
    state.counters["ora_ms"] = now;
    state.counters["differenze"] = differenze;
    if (differenze)
        state.SkipWithError("le righe non sono quelle di prima");
}
BENCHMARK(BM_ListeLavoriComePrima)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace ORV_FILE_NS
} // namespace
