// Lists that matched rows by a text the engine cannot index, or ran a
// sub-select for every row, on the large generated estate, each refreshed in
// its window shown and settled, beside its floor (the least statements that
// give the same answer, written here), in turns in one process:
// - the field-report browser's visits tab «MONITORAGGI», its default month
//   and a year (`BM_MonitoraggiVisite`): the period's hours rows read once
//   with their joins by id, the places, the plots and the reports' visit ids
//   once each, the place of each row, its plots' names and its report mark
//   made in memory; every row the grid holds compared;
// - the notebook's «Analisi Copertura», today -5 to +10 days and a year
//   (`BM_AnalisiCopertura`): the period's covering treatments read once
//   with their place list's copy, the places once, matched and grouped in
//   memory; every bar compared;
// - the workforce console's communications of a year
//   (`BM_ComunicazioniAnno`): the year's communications read once with
//   their joins by id, the implements, articles, farms and companies once
//   each; every row compared.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"
#include "BenchWindow.h"
#include "ListWindows.h"

#include "monitoring/traps/VisitsTab.h"
#include "notebook/checks/Copertura.h"
#include "toolkit/grids/GridModel.h"
#include "workforce/console/CommunicationsTab.h"
#include "workforce/console/MainRisorseUmane.h"

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <map>
#include <memory>
#include <tuple>

#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

void prepare() { prepareListWindows(); }

// The places by the text of their id: a list that is one place's id names it.
QHash<QString, std::pair<qint64, QString>> luoghiPerTesto(int* istruzioni) {
    // Keyed by the id as text, so callers can look up a treated list directly. "12" finds place
    // 12, while "12,15" is no id's text and finds nothing. The value keeps the id as a number
    // beside the short name.
    QHash<QString, std::pair<qint64, QString>> out;
    QSqlQuery q = rawQuery(MDBData().main(), QStringLiteral("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :A"),
                           {{"A", kAccount}});
    // Each floor counts its own statements, one step per statement sent. The program's side takes
    // its number from CountStatements instead.
    ++*istruzioni;
    while (q.next())
        out.insert(q.value(0).toString(), {q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

// ---- The visits tab ---------------------------------------------------------

QStringList visiteMostrate(monitoring::VisitsTab& tab) {
    // The cast is unchecked: the grid's model must be a DBGridModel itself, not a proxy placed
    // over one.
    const auto* m = static_cast<const DBGridModel*>(tab.dbgMON->model());
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList v;
        // The two sides are compared as joined text, so these eleven fields must keep the order in
        // which visitePavimento writes its columns. A field added or moved here has to be added or
        // moved there.
        for (const char* f : {"ID", "DATA", "NOME_AZIENDA_DOVE", "ID_LUOGO", "NOME_LUOGO", "NOME_OPE", "ORA_IN", "ORA_OUT",
                              "ORE_GIORNO_ALL_TOT_S", "NOME_APZ", "COMPILATO_RAPPORTO"})
            v << m->value(r, QLatin1String(f)).toString();
        out << v.join(QLatin1Char('|'));
    }
    // Both sides are sorted, so the order of the rows is not compared. Repeated rows stay in the
    // list, so a visit given twice would still show as a difference.
    out.sort();
    return out;
}

// Places, plots and report marks are loaded into memory first. One pass over the period's hours
// rows then resolves each row against them, so the number of statements does not grow with the
// number of visits.
QStringList visitePavimento(const QDate& da, const QDate& al, int* istruzioni) {
    const QSqlDatabase db = MDBData().main();
    const QHash<QString, std::pair<qint64, QString>> luoghi = luoghiPerTesto(istruzioni);
    QHash<qint64, QList<qint64>> apzDelLuogo;
    QList<std::pair<qint64, QString>> apz;   // by id
    {
        QSqlQuery q = rawQuery(db, QStringLiteral("SELECT ID, LUOGO, TRIM(NOME) FROM APPEZZAMENTO WHERE ACCOUNT = :A ORDER BY ID"),
                               {{"A", kAccount}});
        ++*istruzioni;
        while (q.next()) {
            // A NULL place would read as 0 and gather such plots under a place 0. They are left
            // out of the per-place lists but stay in apz, so a visit that lists one can still name
            // it.
            if (!q.value(1).isNull())
                apzDelLuogo[q.value(1).toLongLong()] << q.value(0).toLongLong();
            apz.append({q.value(0).toLongLong(), q.value(2).toString()});
        }
    }
    QSet<qint64> conRapporto;
    {
        QSqlQuery q = rawQuery(db, QStringLiteral("SELECT DISTINCT ID_MONITORAGGIO FROM RAPPORTI WHERE ACCOUNT = :A"),
                               {{"A", kAccount}});
        ++*istruzioni;
        while (q.next())
            conRapporto.insert(q.value(0).toLongLong());
    }
    // Each listaBreve takes two result columns, which is why the place list is read at 7 and the
    // plot list at 9. The joins to azChe and tl give no column, but they drop rows whose executing
    // farm or work type is not found, so they are part of the answer. The order matters only for
    // picking the first visit below, since the rows are sorted again at the end.
    QSqlQuery q = rawQuery(
        db,
        QStringLiteral("SELECT a.ID, a.DATA, azDove.NOME_BREVE, b.COGNOME || ' ' || SUBSTRING(b.NOME FROM 1 FOR 5), "
                       "SUBSTRING(CAST(a.ORA_IN AS VARCHAR(13)) FROM 1 FOR 5), "
                       "SUBSTRING(CAST(a.ORA_OUT AS VARCHAR(13)) FROM 1 FOR 5), a.ORE_GIORNO_ALL_TOT_S, ") +
            listaBreve("a", "LUOGHI_IDS") + QStringLiteral(", ") + listaBreve("a", "APPEZZAMENTI_IDS") +
            QStringLiteral(" FROM ORE_OPERATORI a "
                           "JOIN OPERATORI b ON b.ID = a.OPERATORE AND b.ACCOUNT = a.ACCOUNT "
                           "JOIN AZIENDA azChe ON azChe.ID = a.AZIENDA_CHE_ESEGUE AND azChe.ACCOUNT = a.ACCOUNT "
                           "JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA AND azDove.ACCOUNT = a.ACCOUNT "
                           "JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT "
                           "WHERE a.ACCOUNT = :A AND a.DATA BETWEEN :DA AND :AL "
                           "ORDER BY a.DATA DESC, a.OPERATORE, a.ORA_IN DESC"),
        {{"A", kAccount}, {"DA", da}, {"AL", al}});
    ++*istruzioni;
    QStringList out;
    qint64 prima = 0;   // the first visit, whose report the tab shows
    while (q.next()) {
        // The whole list must be one place's id. An empty list, or one of several places, finds no
        // entry and the row is left out.
        const auto l = luoghi.constFind(senzaCoda(listaDi(q, 7).toString()));
        if (l == luoghi.cend())
            continue;
        // This stands after the place test so that the first visit is the first row kept, not the
        // first row read. With the statement's order that is one of the latest date. 0 means none
        // has been found yet.
        if (prima == 0)
            prima = q.value(0).toLongLong();
        const QSet<qint64> ids = [&] {
            QSet<qint64> s;
            for (qint64 id : idsDi(listaDi(q, 9).toString()))
                s.insert(id);
            return s;
        }();
        QString nomeApz;
        // Starting from true means that a place with no plots also reads "TUTTI APZ". If the place
        // has plots 4 and 5, the list 4,5,9 gives "TUTTI APZ", while the list 4 gives only the
        // name of plot 4.
        bool tutti = true;
        for (qint64 id : apzDelLuogo.value(l->first))
            tutti = tutti && ids.contains(id);
        if (tutti) {
            nomeApz = QStringLiteral("TUTTI APZ");
        } else {
            QStringList n;
            // Walking the plots rather than the list puts the names in plot id order, however the
            // list was written. Listed ids that match no plot add nothing, and plots of other
            // places are named too.
            for (const auto& [id, nome] : apz)
                if (ids.contains(id))
                    n << nome;
            nomeApz = n.join(QLatin1Char('\n'));
        }
        out << QStringList{q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate), q.value(2).toString(),
                           QString::number(l->first), l->second, q.value(3).toString(), q.value(4).toString(),
                           q.value(5).toString(), q.value(6).toString(), nomeApz,
                           conRapporto.contains(q.value(0).toLongLong()) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")}
                   .join(QLatin1Char('|'));
    }
    // With no visit kept there is no report to read, so this statement is neither sent nor
    // counted. Its rows are not compared; it is here for its cost.
    if (prima > 0) {
        readRaw(db, QStringLiteral("SELECT ID, OPERAZIONI_AGRONOMICHE, NUTRIZIONE, DIFESA, GESTIONE_INFESTANTI, "
                                   "PROGRAMMAZIONE_FUTURA FROM RAPPORTI WHERE ACCOUNT = :A AND ID_MONITORAGGIO = :V"),
                {{"A", kAccount}, {"V", prima}});
        ++*istruzioni;
    }
    out.sort();
    return out;
}

// The tab refreshed on its default month (/0: May 2024) or a year (/1: 2023).
void BM_MonitoraggiVisite(benchmark::State& state) {
    prepare();
    const bool anno = state.range(0) == 1;
    const QDate da = anno ? QDate(2023, 1, 1) : QDate(kToday.year(), kToday.month(), 1);
    // One month on and one day back gives the last day whatever the month's length: 1 May becomes
    // 1 June, then 31 May.
    const QDate al = anno ? QDate(2023, 12, 31) : da.addMonths(1).addDays(-1);
    auto tab = std::make_unique<monitoring::VisitsTab>(nullptr);
    tab->resize(1366, 728);
    // The tab is shown and settled before the turns begin, so the work of its first showing stays
    // out of them.
    showAndSettle(*tab);
    tab->dtpDaDataMON->setDate(da);
    tab->dtpADataMON->setDate(al);
    floorTurns(
        state,
        [&](int* istruzioni) {
            // Counting starts before the refresh and is read after settle(), so statements sent
            // while the window settles are included. The grid is read only after the count has
            // been taken.
            CountStatements n;
            tab->filtraMonitoraggi();
            settle();
            *istruzioni = n.count;
            return visiteMostrate(*tab);
        },
        [&](int* istruzioni) { return visitePavimento(da, al, istruzioni); });
}
// With UseManualTime the library reports the times handed to it for each iteration, not its own
// clock around the loop.
BENCHMARK(BM_MonitoraggiVisite)->ArgName("anno")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- The coverage analysis ---------------------------------------------------

QStringList barreTesto(const QList<notebook::CoverageBar>& bars) {
    // The bars are not sorted here, so both sides must give them in the same order as well as with
    // the same contents.
    QStringList out;
    for (const notebook::CoverageBar& b : bars)
        out << QStringList{QString::number(b.prog), b.start.toString(Qt::ISODate), b.end.toString(Qt::ISODate), b.label,
                           b.products}
                   .join(QLatin1Char('|'));
    return out;
}

// The floor goes only as far as the groups: date, place and adversity, with the products and the
// longest cover. The notebook's own barsOfGroups then turns them into bars.
QStringList coperturaPavimento(const QDate& da, const QDate& al, int* istruzioni) {
    const QHash<QString, std::pair<qint64, QString>> luoghi = luoghiPerTesto(istruzioni);
    // Only covers under 150 days are read, so starting 150 days before the period misses no
    // treatment that still reaches into it. For a period from 1 January 2023 the reading starts at
    // 4 August 2022. A NULL cover time fails the comparison and is dropped. A treatment gives one
    // row for each matching crop entry of its product.
    QSqlQuery q = rawQuery(
        MDBData().main(),
        QStringLiteral("SELECT A.DATA, FIC.AVVERSITA, FIC.TEMPO_DI_COPERTURA, FI.DESCRIZIONE, ") +
            listaBreve("A", "LUOGHI_IDS") +
            QStringLiteral(" FROM TRATTAMENTI A "
                           "JOIN FITOFARMACI FI ON FI.ID = A.FITOFARMACO AND FI.ACCOUNT = A.ACCOUNT "
                           "JOIN FITO_COLTURA FIC ON FIC.FITO_NREG = FI.NUMERO_REGISTRAZIONE "
                           "AND FIC.TIPO_COLTURA = A.TIPO_COLTURA AND FIC.ACCOUNT = A.ACCOUNT "
                           "WHERE A.ACCOUNT = :A AND FIC.TEMPO_DI_COPERTURA < 150 AND A.DATA >= :DA AND A.DATA <= :AL"),
        {{"A", kAccount}, {"DA", da.addDays(-150)}, {"AL", al}});
    ++*istruzioni;
    // The map's order is the order in which the groups reach barsOfGroups: date, place name, then
    // adversity. The bool keeps a NULL adversity apart from an empty one, as both read as empty
    // text, and puts the NULL first. The key holds the place's name and not its id, so places that
    // share a short name share a group.
    std::map<std::tuple<QDate, QString, bool, QString>, std::pair<int, QSet<QString>>> gruppi;
    while (q.next()) {
        const auto l = luoghi.constFind(senzaCoda(listaDi(q, 4).toString()));
        if (l == luoghi.cend())
            continue;
        auto& g = gruppi[{q.value(0).toDate(), l->second, !q.value(1).isNull(), q.value(1).toString()}];
        // A new group starts at 0 and keeps the longest cover among its rows: 7 and then 10 days
        // give 10.
        g.first = std::max(g.first, q.value(2).toInt());
        // A product without a description still counts towards the group's cover, but must not add
        // a blank piece to the joined names.
        if (!q.value(3).isNull())
            g.second.insert(q.value(3).toString());
    }
    QList<notebook::coverreads::Group> groups;
    for (const auto& [k, g] : gruppi) {
        // A QSet has no fixed order, so the names are sorted before joining. Otherwise the same
        // products could give different text from one run to the next.
        QStringList p(g.second.begin(), g.second.end());
        p.sort();
        groups << notebook::coverreads::Group{std::get<0>(k), std::get<1>(k), std::get<3>(k), p.join(QStringLiteral(" - ")),
                                              g.first};
    }
    return barreTesto(notebook::barsOfGroups(groups, da, al));
}

// Refreshed on today -5 to +10 days (/0) or on a year (/1: 2023).
void BM_AnalisiCopertura(benchmark::State& state) {
    prepare();
    const bool anno = state.range(0) == 1;
    const QDate da = anno ? QDate(2023, 1, 1) : kToday.addDays(-5);
    const QDate al = anno ? QDate(2023, 12, 31) : kToday.addDays(10);
    auto tab = std::make_unique<notebook::CoperturaTab>(nullptr);
    tab->resize(1366, 728);
    showAndSettle(*tab);
    tab->setDates(da, al);
    floorTurns(
        state,
        [&](int* istruzioni) {
            CountStatements n;
            tab->refreshGantt();   // the coverage chart; the station panel is the weather's own
            settle();
            *istruzioni = n.count;
            return barreTesto(tab->bars());
        },
        [&](int* istruzioni) { return coperturaPavimento(da, al, istruzioni); });
}
BENCHMARK(BM_AnalisiCopertura)->ArgName("anno")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- The communications ---------------------------------------------------------

const char* const kCampiComunicazioni[] = {"ID",       "DATA",      "ORA",      "NOME_UTENTE", "NOME_LUOGO",
                                           "NOTE",     "COMUNICAZIONE", "QUANTITA", "NOME_ATR", "ARTICOLO",
                                           "ID_AZ_DOVE", "NOME_AZ_DOVE"};

// The rows keep the order the tab gave them, so the comparison covers the sorting too.
QStringList comunicazioniMostrate(const QList<QVariantMap>& rows) {
    QStringList out;
    for (const QVariantMap& r : rows) {
        QStringList v;
        for (const char* f : kCampiComunicazioni) {
            const QVariant x = r.value(QLatin1String(f));
            // Dates are put in ISO form and the quantity goes through a double, as in
            // comunicazioniPavimento, so that 2 and 2.00 do not count as different.
            v << (x.typeId() == QMetaType::QDate         ? x.toDate().toString(Qt::ISODate)
                  : QLatin1String(f) == QLatin1String("QUANTITA") ? QString::number(x.toDouble())
                                                                  : testoDi(x));
        }
        out << v.join(QLatin1Char('|'));
    }
    return out;
}

QStringList comunicazioniPavimento(const QDate& da, const QDate& al, int* istruzioni) {
    const QSqlDatabase db = MDBData().main();
    // Loads one table as id to name with a single counted statement. The ids are kept as text
    // because the implements column, a list, is looked up by its text as well.
    auto nomi = [&](const char* sql) {
        QHash<QString, QString> out;
        QSqlQuery q = rawQuery(db, QLatin1String(sql), {{"A", kAccount}});
        ++*istruzioni;
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toString());
        return out;
    };
    const QHash<QString, QString> attrezzi = nomi("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :A");
    const QHash<QString, QString> articoli = nomi("SELECT ID, DESCRIZIONE FROM ARTICOLI WHERE ACCOUNT = :A");
    const QHash<QString, QString> aziende = nomi("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :A");
    // These can come from different farms. If a place's first PODERE row points to farm 3, which
    // is not in aziende, and the next to farm 5, which is, then primaAzienda holds 3 and primoNome
    // the name of 5.
    QHash<QString, QString> primaAzienda, primoNome;
    {
        QSqlQuery q = rawQuery(db, QStringLiteral("SELECT LUOGO, AZIENDA FROM PODERE WHERE ACCOUNT = :A ORDER BY ID"),
                               {{"A", kAccount}});
        ++*istruzioni;
        while (q.next()) {
            const QString l = q.value(0).toString();
            // The first row by PODERE id must win. Inserting without this test would overwrite it
            // and leave the last.
            if (!primaAzienda.contains(l))
                primaAzienda.insert(l, q.value(1).toString());
            if (!primoNome.contains(l) && aziende.contains(q.value(1).toString()))
                primoNome.insert(l, aziende.value(q.value(1).toString()));
        }
    }
    // The upper bound is midnight of the day after al, exclusive, so an event at 23:59 on the last
    // day is still included. The left joins keep communications without a place or work type, with
    // those names empty. The event type is joined for its colour in the ordering, and a.ID settles
    // ties, which matters because the rows are compared in order.
    QSqlQuery q = rawQuery(
        db,
        QStringLiteral("SELECT a.ID, CAST(a.DATA_EVENTO AS DATE), "
                       "SUBSTRING(CAST(CAST(a.DATA_EVENTO AS TIME) AS VARCHAR(13)) FROM 1 FOR 5), ut.NOME_BREVE, "
                       "lu.NOME_BREVE, a.NOTE, tl.NOME, COALESCE(a.QUANTITA, 0), TRIM(a.ATTREZZATURE_IDS), a.ARTICOLO, "
                       "a.LUOGO FROM EVENTO a JOIN UTENTE ut ON ut.ID = a.UTENTE "
                       "JOIN TIPO_EVENTO te ON te.ID = a.TIPO_EVENTO AND te.ACCOUNT = a.ACCOUNT "
                       "LEFT JOIN LUOGO lu ON lu.ID = a.LUOGO AND lu.ACCOUNT = a.ACCOUNT "
                       "LEFT JOIN TIPOLAVO tl ON tl.ID = a.TIPO_LAVORAZIONE AND tl.ACCOUNT = a.ACCOUNT "
                       "WHERE a.ACCOUNT = :A AND a.TIPO_EVENTO IN (905, 906, 907, 908) AND a.DATA_ELIMINAZIONE IS NULL "
                       "AND a.DATA_EVENTO >= :DA AND a.DATA_EVENTO < :AL "
                       "ORDER BY a.DATA_EVENTO DESC, te.COLOR, a.ID DESC"),
        {{"A", kAccount}, {"DA", QDateTime(da, QTime(0, 0))}, {"AL", QDateTime(al.addDays(1), QTime(0, 0))}});
    ++*istruzioni;
    QStringList out;
    while (q.next()) {
        const QString luogo = q.value(10).toString();
        // The columns follow kCampiComunicazioni one for one. The implements text is looked up
        // whole, so a list of several, such as "4,9", finds no name and leaves the field empty, as
        // does any id not found.
        out << QStringList{q.value(0).toString(),      q.value(1).toDate().toString(Qt::ISODate),
                           q.value(2).toString(),      q.value(3).toString(),
                           q.value(4).toString(),      testoDi(q.value(5)),
                           q.value(6).toString(),      QString::number(q.value(7).toDouble()),
                           attrezzi.value(q.value(8).toString()), articoli.value(q.value(9).toString()),
                           primaAzienda.value(luogo),  primoNome.value(luogo)}
                   .join(QLatin1Char('|'));
    }
    return out;
}

// The communications of 2023, valid ones (the tab's default), refreshed.
void BM_ComunicazioniAnno(benchmark::State& state) {
    prepare();
    const QDate da(2023, 1, 1), al(2023, 12, 31);
    auto w = std::make_unique<workforce::TfrmMainRisorseUmane>(nullptr);
    w->resize(1366, 728);
    showAndSettle(*w);
    w->dtpDaDataSE->setDate(da);
    w->dtpaDataSE->setDate(al);
    // Only the communications are refreshed in each turn. The rest of the console is built and
    // settled once, before the turns.
    floorTurns(
        state,
        [&](int* istruzioni) {
            CountStatements n;
            w->comunicazioni->filtraComunicazioni();
            settle();
            *istruzioni = n.count;
            return comunicazioniMostrate(w->comunicazioni->rows());
        },
        [&](int* istruzioni) { return comunicazioniPavimento(da, al, istruzioni); });
}
BENCHMARK(BM_ComunicazioniAnno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace ORV_FILE_NS
} // namespace
