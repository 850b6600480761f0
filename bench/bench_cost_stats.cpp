// The cost statistics of the accounting window on the large generated
// estate: every company, crop and farm, every cost type, ten years, in euros
// with the employees' own costs, from the refresh button to the chart on
// screen, in the synthetic and in the per-place view, beside their floor:
// the least statements that give the same bars. The floor reads the
// selection's working values (surfaces and places) as the program does, then
// one grouped scan each of the hours, the contractors' work, the treatments,
// the general-cost invoices and the plots, and the places' names; it matches
// the places, sums, scales and orders the bars in memory. Program and floor
// run in turns and are compared bar by bar and value by value.
#include "BenchCompare.h"
#include "BenchMain.h"
#include "BenchWindow.h"
#include "BenchEstate.h"

#include "contractors/ContractorsArea.h"
#include "contractors/stats/StatisticheTab.h"
#include "data/Db.h"
#include "land/LandArea.h"
#include "toolkit/AreaRegistry.h"

#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;
using namespace orv::contractors;

void prepare() {
    prepareEstate([](AreaRegistry& a) {
        land::registerLandArea(a);
        contractors::registerContractorsArea(a);
    });
}

QString S(const char* s) { return QString::fromUtf8(s); }

Decimal dec(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::fromVariant(v); }

// The bars of a view as text, one line each, in their order.
QStringList barsOf(const QList<CostRow>& rows) {
    QStringList out;
    for (const CostRow& r : rows)
        out << r.nomeLavo + QLatin1Char('=') + r.costo.toString(2) + QLatin1Char(' ') + r.fonte;
    return out;
}

QStringList barsOf(const QList<PlaceRow>& rows) {
    QStringList out;
    for (const PlaceRow& r : rows)
        out << QStringLiteral("%1 %2 %3 sup=%4 ope=%5 ter=%6 tra=%7 div=%8")
                   .arg(r.prog)
                   .arg(r.luogo)
                   .arg(r.nomeLuogo, r.superficie.toString(2), r.operatori.toString(2), r.terzisti.toString(2),
                        r.trattamenti.toString(2), r.diversi.toString(2));
    return out;
}

// The floor of a selection in euros valued by the employees' own costs, on
// calendar years.
class Floor {
public:
    explicit Floor(const CostSelection& sel) : m_sel(sel) {}
    // The statements the floor sent raw (the working values go through the
    // data layer and are counted there).
    int rawStatements() const { return m_raw; }

    QList<CostRow> synthetic() {
        read();
        std::map<QString, std::pair<qint64, Decimal>> bars;   // name -> work type, cost
        auto add = [&](const QString& name, qint64 type, const Decimal& v) {
            auto& b = bars[name];
            b.first = type;
            b.second += v;
        };
        for (const Work& r : m_work) {
            if (!inSelection(r) || absence(r.type))
                continue;
            add(m_typeNames.value(r.type) + QStringLiteral("  ") + QString::number(r.year) +
                    (r.hours ? QStringLiteral(" OP") : QString()),
                r.type, r.cost);
        }
        for (const Treatment& t : m_treatments) {
            if (!inSelection(t))
                continue;
            if (m_sel.has(kCostFitofarmaci) && t.fito)
                add(S(" FITOFARMACI  ") + QString::number(t.year), 101, t.cost);
            if (m_sel.has(kCostFertilizzanti) && t.ferti)
                add(S(" FERTILIZZANTI  ") + QString::number(t.year), 101, t.cost);
        }
        QList<CostRow> rows;
        auto row = [&](qint64 type, const QString& name, const Decimal& v, const char* fonte) {
            CostRow r;
            r.tipoLavo = type;
            r.nomeLavo = name;
            r.titolo = m_w.titolo;
            r.titoloUm = m_w.titoloUm;
            r.costo = v.rounded(2);
            r.fonte = S(fonte);
            rows << r;
        };
        for (const auto& [name, b] : bars)
            row(b.first, name, b.second, b.first == 101 && name.startsWith(QLatin1Char(' ')) ? "TRATTAMENTI"
                                         : name.endsWith(QStringLiteral(" OP")) ? "OPERATORI" : "TERZISTI");
        const struct {
            int code;
            const char* label;
        } general[] = {{kCostBenzine, " BENZINE AGRICOLE"}, {kCostMateriale, " MATERIALI USO"},
                       {kCostManutenzioni, "MANUTENZIONE MEZZI"}};
        for (const auto& g : general) {
            if (!m_sel.has(g.code))
                continue;
            std::map<int, Decimal> years;
            for (const Invoice& i : m_invoices)
                if (costItemsOf(g.code).contains(i.item) && m_sel.companies.contains(i.company))
                    years[i.year] += i.amount;
            for (const auto& [year, amount] : years)
                row(100, S(g.label) + QStringLiteral("  ") + QString::number(year), m_w.scaled(amount), "DOCUMENTI");
        }
        if (m_sel.has(kCostAffitti)) {
            Decimal rents;
            for (const Plot& p : m_plots)
                if (m_places.contains(QString::number(p.place)) && m_sel.companies.contains(p.company) &&
                    m_sel.crops.contains(p.crop))
                    rents += p.rent;
            row(100, S(" AFFITTI TOTALI PERIODO"), proratedRent(rents, m_sel.period), "APPEZZAMENTI");
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [](const CostRow& a, const CostRow& b) { return a.nomeLavo < b.nomeLavo; });
        return rows;
    }

    QList<PlaceRow> perPlace() {
        read();
        struct Sums {
            Decimal parts[4];
        };
        std::map<std::pair<qint64, QString>, Sums> sums;   // place, year
        for (const Work& r : m_work) {
            if (!inSelection(r) || (r.hours && absence(r.type)) || !m_surface.contains(r.place))
                continue;
            sums[{r.place, QString::number(r.year)}].parts[r.hours ? 0 : 1] += r.cost;
        }
        const bool bothKinds = m_sel.has(kCostFitofarmaci) && m_sel.has(kCostFertilizzanti);
        for (const Treatment& t : m_treatments) {
            if (!inSelection(t) || !m_surface.contains(t.place))
                continue;
            if (bothKinds || (m_sel.has(kCostFitofarmaci) && t.fito) || (m_sel.has(kCostFertilizzanti) && t.ferti))
                sums[{t.place, QString::number(t.year)}].parts[2] += t.cost;
        }
        Decimal documents;
        for (const Invoice& i : m_invoices)
            for (int c : {kCostBenzine, kCostMateriale, kCostManutenzioni})
                if (m_sel.has(c) && costItemsOf(c).contains(i.item) && m_sel.companies.contains(i.company))
                    documents += i.amount;
        QHash<qint64, Decimal> rents;
        Decimal allRents;
        for (const Plot& p : m_plots)
            if (m_sel.has(kCostAffitti) && m_places.contains(QString::number(p.place)) &&
                m_sel.companies.contains(p.company) && m_sel.crops.contains(p.crop)) {
                rents[p.place] += p.rent;
                allRents += p.rent;
            }
        if (m_w.scaled(documents) + proratedRent(allRents, m_sel.period) > Decimal())
            for (qint64 place : m_w.places)
                if (m_surface.contains(place))
                    sums[{place, S("9999")}].parts[3] += rents.value(place);
        struct Line {
            QString name;
            QString year;
            qint64 place;
            const Sums* sums;
        };
        QList<Line> lines;
        for (const auto& [key, s] : sums)
            lines << Line{m_placeNames.value(key.first) + QStringLiteral("  ") +
                              (key.second == QLatin1String("9999") ? S("Costi Diversi Totali") : key.second),
                          key.second, key.first, &s};
        std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return std::tie(a.name, a.year, a.place) < std::tie(b.name, b.year, b.place);
        });
        QList<PlaceRow> rows;
        for (const Line& l : lines) {
            PlaceRow r;
            r.prog = int(rows.size()) + 1;
            r.luogo = l.place;
            r.nomeLuogo = l.name;
            r.annoRif = l.year;
            r.titolo = m_w.titolo;
            r.titoloUm = m_w.titoloUm;
            r.superficie = m_surface.value(l.place);
            r.operatori = l.sums->parts[0].rounded(2);
            r.terzisti = l.sums->parts[1].rounded(2);
            r.trattamenti = l.sums->parts[2].rounded(2);
            r.diversi = l.sums->parts[3];
            if (l.year == QLatin1String("9999"))
                r.diversi = (proratedRent(r.diversi, m_sel.period) + (documents * r.superficie) / m_w.companySurface)
                                .rounded(2);
            rows << r;
        }
        return rows;
    }

private:
    struct Work {
        bool hours;
        qint64 company, type, place;
        int year;
        Decimal cost;
    };
    struct Treatment {
        qint64 company, crop, place;
        int year;
        bool fito, ferti;
        Decimal cost;
    };
    struct Invoice {
        qint64 company;
        int item, year;
        Decimal amount;
    };
    struct Plot {
        qint64 company, crop, place;
        Decimal rent;
    };

    static bool absence(qint64 type) { return type == 950 || type == 951 || type == 952; }
    bool inSelection(const Work& r) const {
        return m_sel.companies.contains(r.company) && (m_sel.workTypes.isEmpty() || m_sel.workTypes.contains(r.type)) &&
               r.place > 0 && m_typeNames.contains(r.type) &&
               ((r.hours && m_sel.has(kCostOperatori)) || (!r.hours && m_sel.has(kCostTerzisti)));
    }
    bool inSelection(const Treatment& t) const {
        return m_sel.companies.contains(t.company) && m_sel.crops.contains(t.crop) && t.place > 0;
    }
    // The place of a row's place list when it names one place of the selection.
    qint64 placeOf(const QVariant& list) const { return m_places.value(list.toString().trimmed(), 0); }

    QSqlQuery run(const QString& sql) {
        ++m_raw;
        QVariantMap binds{{S("A"), kAccount}, {S("DA"), m_sel.period.from}, {S("AL"), m_sel.period.to}};
        return rawQuery(MDBData().main(), sql, binds);
    }
    QSqlQuery run(const char* sql) { return run(S(sql)); }

    void read() {
        m_w = CostStatsLogic().working(m_sel);   // surfaces and places, as the program reads them
        m_places.clear();
        for (qint64 id : m_w.places)
            m_places.insert(QString::number(id), id);
        m_typeNames.clear();
        m_work.clear();
        m_treatments.clear();
        m_invoices.clear();
        m_plots.clear();
        m_surface.clear();
        m_placeNames.clear();
        {
            QSqlQuery q = run("SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :A");
            while (q.next())
                m_typeNames.insert(q.value(0).toLongLong(), q.value(1).toString());
        }
        for (bool hours : {true, false}) {
            QSqlQuery q = run(hours ? S("SELECT R.AZIENDA, R.TIPOLAVO, EXTRACT(YEAR FROM R.DATA), SUM(R.COSTO_GG_ALL_TOT), ") +
                                          listaBreve("R", "LUOGHI_IDS") +
                                          S(" FROM ORE_OPERATORI R WHERE R.ACCOUNT = :A AND R.DATA >= :DA AND R.DATA <= :AL "
                                            "GROUP BY 1, 2, 3, 5, 6")
                                    : S("SELECT R.AZIENDA, R.TIPOLAVO, EXTRACT(YEAR FROM R.DATA_LAVORAZIONE), "
                                        "SUM(R.COSTO_TOTALE), ") +
                                          listaBreve("R", "LUOGHI_IDS") +
                                          S(" FROM LAVORAZIONI R WHERE R.ACCOUNT = :A AND R.DATA_LAVORAZIONE >= :DA "
                                            "AND R.DATA_LAVORAZIONE <= :AL GROUP BY 1, 2, 3, 5, 6"));
            while (q.next())
                m_work << Work{hours, q.value(0).toLongLong(), q.value(1).toLongLong(), placeOf(listaDi(q, 4)),
                               q.value(2).toInt(), dec(q.value(3))};
        }
        {
            QSqlQuery q = run(S("SELECT T.AZIENDA_ID, T.TIPO_COLTURA, EXTRACT(YEAR FROM T.DATA_QDC), "
                                "IIF(T.FITOFARMACO IS NULL, 0, 1), IIF(T.FERTILIZZANTE IS NULL, 0, 1), SUM(T.COSTO_TOTALE), ") +
                              listaBreve("T", "LUOGHI_IDS") +
                              S(" FROM TRATTAMENTI T WHERE T.ACCOUNT = :A AND T.DATA_QDC >= :DA AND T.DATA_QDC <= :AL "
                                "GROUP BY 1, 2, 3, 4, 5, 7, 8"));
            while (q.next())
                m_treatments << Treatment{q.value(0).toLongLong(), q.value(1).toLongLong(), placeOf(listaDi(q, 6)),
                                          q.value(2).toInt(), q.value(3).toInt() == 1, q.value(4).toInt() == 1,
                                          dec(q.value(5))};
        }
        {
            QSqlQuery q = run("SELECT AZIENDA, ARTICOLO, EXTRACT(YEAR FROM DATA_DOC), SUM(IMPORTO_E_IMPOSTA_ART) "
                              "FROM DOCUMENTI_GEST WHERE ACCOUNT = :A AND TIPO_DOC = 'FATTURA FOR' "
                              "AND ARTICOLO IN (902, 904, 905, 910, 911, 912, 913) AND DATA_DOC >= :DA AND DATA_DOC <= :AL "
                              "GROUP BY 1, 2, 3");
            while (q.next())
                m_invoices << Invoice{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toInt(), dec(q.value(3))};
        }
        {
            // The plots active at the end date: each place's surface of the
            // selection (kept when its plots above 10 m² hold some) and the
            // rents.
            QSqlQuery q = run("SELECT LUOGO, AZIENDA, TIPO_COLTURA, SUM(SUPERFICIE_VITATA), "
                              "SUM(IIF(SUPERFICIE_VITATA > 10, SUPERFICIE_VITATA, 0)), "
                              "SUM(IIF(TIPO_POSSESSO = 'AFFITTO', IMPORTO_A_PAGARE, 0)) FROM APPEZZAMENTO "
                              "WHERE ACCOUNT = :A AND (DATA_VENDITA IS NULL OR DATA_VENDITA > :AL) "
                              "AND (DATA_ATTIVAZIONE IS NULL OR DATA_ATTIVAZIONE <= :AL) GROUP BY 1, 2, 3");
            QHash<qint64, Decimal> large;
            while (q.next()) {
                const Plot p{q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(0).toLongLong(), dec(q.value(5))};
                m_plots << p;
                if (m_sel.companies.contains(p.company) && m_sel.crops.contains(p.crop) &&
                    m_places.contains(QString::number(p.place))) {
                    m_surface[p.place] += dec(q.value(3));
                    large[p.place] += dec(q.value(4));
                }
            }
            for (auto it = large.cbegin(); it != large.cend(); ++it)
                if (!(it.value() > Decimal()))
                    m_surface.remove(it.key());
        }
        {
            QSqlQuery q = run("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :A");
            while (q.next())
                m_placeNames.insert(q.value(0).toLongLong(), q.value(1).toString());
            for (auto it = m_surface.begin(); it != m_surface.end();)
                it = m_placeNames.contains(it.key()) ? std::next(it) : m_surface.erase(it);
        }
    }

    int m_raw = 0;   // the statements sent raw
    CostSelection m_sel;
    Working m_w;
    QHash<QString, qint64> m_places;   // the places of the selection by their id as text
    QHash<qint64, QString> m_typeNames, m_placeNames;
    QHash<qint64, Decimal> m_surface;   // the places that have surface
    QList<Work> m_work;
    QList<Treatment> m_treatments;
    QList<Invoice> m_invoices;
    QList<Plot> m_plots;
};

int differences(const QStringList& program, const QStringList& floor) {
    int n = 0;
    for (int i = 0; i < std::max(program.size(), floor.size()); ++i)
        if (program.value(i) != floor.value(i) && ++n <= 5)
            std::fprintf(stderr, "differenza barra %d: programma %s, pavimento %s\n", i, qPrintable(program.value(i)),
                         qPrintable(floor.value(i)));
    if (program.size() != floor.size())
        std::fprintf(stderr, "barre: programma %d, pavimento %d\n", int(program.size()), int(floor.size()));
    return n + (program.size() != floor.size() ? 1 : 0);
}

// The floor of the list of work types: the types of the period's hours
// (absences left out) and contractors' work of the selection's companies
// whose place list names one place of the checked farms. One read of the
// farms' places, one grouped scan of each table by work type, company and
// place list (the list from its copy), one read of the types' names; the
// rest in memory, in the engine's order of the names.
struct WorkTypesFloor {
    QList<QPair<qint64, QString>> items;
    int statements = 0;
};

WorkTypesFloor workTypesFloor(const QList<qint64>& companies, const QList<qint64>& farms, const Period& p) {
    WorkTypesFloor out;
    const QVariantMap binds{{S("A"), kAccount}, {S("DA"), p.from}, {S("AL"), p.to}};
    const auto run = [&](const QString& sql) {
        ++out.statements;
        return rawQuery(MDBData().main(), sql, binds);
    };
    const QSet<qint64> checkedFarms(farms.begin(), farms.end()), checkedCompanies(companies.begin(), companies.end());
    QSet<QString> places;   // their ids as a list of one place names them
    for (QSqlQuery q = run(S("SELECT ID, LUOGO FROM PODERE WHERE ACCOUNT = :A AND LUOGO IS NOT NULL")); q.next();)
        if (checkedFarms.contains(q.value(0).toLongLong()))
            places << q.value(1).toString();
    QSet<qint64> types;
    const auto scan = [&](const QString& sql) {
        for (QSqlQuery q = run(sql); q.next();) {
            QString list = listaDi(q, 2).toString();
            while (list.startsWith(QLatin1Char(' ')))
                list.remove(0, 1);
            while (list.endsWith(QLatin1Char(' ')))
                list.chop(1);
            if (checkedCompanies.contains(q.value(1).toLongLong()) && places.contains(list))
                types << q.value(0).toLongLong();
        }
    };
    scan(S("SELECT R.TIPOLAVO, R.AZIENDA, ") + listaBreve("R", "LUOGHI_IDS") +
         S(" FROM ORE_OPERATORI R WHERE R.ACCOUNT = :A AND R.DATA >= :DA AND R.DATA <= :AL "
           "AND R.TIPOLAVO NOT IN (950, 951, 952) GROUP BY 1, 2, 3, 4"));
    scan(S("SELECT R.TIPOLAVO, R.AZIENDA, ") + listaBreve("R", "LUOGHI_IDS") +
         S(" FROM LAVORAZIONI R WHERE R.ACCOUNT = :A AND R.DATA_LAVORAZIONE >= :DA AND R.DATA_LAVORAZIONE <= :AL "
           "GROUP BY 1, 2, 3, 4"));
    for (QSqlQuery q = run(S("SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :A")); q.next();)
        if (types.contains(q.value(0).toLongLong()))
            out.items << qMakePair(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

// A list of work types as text; ordered (ordered: false) by name as the
// engine orders it (the shorter name padded with blanks), or as it came;
// types of one name, which come in no fixed order, by their id.
QStringList workTypeLines(QList<QPair<qint64, QString>> items, bool ordered) {
    const auto blankless = [](QString t) {
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    if (!ordered)
        std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
            return blankless(a.second) < blankless(b.second);
        });
    for (qsizetype i = 0, j = 0; i < items.size(); i = j) {
        for (j = i + 1; j < items.size() && blankless(items[j].second) == blankless(items[i].second);)
            ++j;
        std::sort(items.begin() + i, items.begin() + j);
    }
    QStringList out;
    for (const auto& [id, name] : items)
        out << QString::number(id) + QLatin1Char(' ') + name;
    return out;
}

// The list of work types of every company and farm over ten years, as the
// tab fills it (the checked farms' places, the types read, the list filled),
// beside its floor, in turns; the two lists compared type by type.
void BM_StatisticheCostiTipiLavoro(benchmark::State& state) {
    prepare();
    contractors::StatisticheTab tab;
    tab.resize(1360, 700);
    tab.prepare();
    tab.dtpDaDataST->setDate(kToday.addYears(-10).addDays(1));
    tab.dtpADataST->setDate(kToday);
    tab.AggiornaPicettiST();
    showAndSettle(tab);
    const CostSelection sel = tab.selection();
    int statements = 0;
    QStringList program;
    WorkTypesFloor floor;
    const auto [pm, fm] = alternate(
        state,
        [&] {
            CountStatements counted;
            tab.fillCLBLavoST();
            settle();   // the list shown
            statements = counted.count;
        },
        [&] { floor = workTypesFloor(sel.companies, sel.farms, sel.period); });
    QList<QPair<qint64, QString>> shown;
    for (int i = 0; i < tab.clbLavorazioniST->count(); ++i)
        shown << qMakePair(tab.clbLavorazioniST->item(i)->data(Qt::UserRole).toLongLong(),
                           tab.clbLavorazioniST->item(i)->text());
    state.counters["aziende"] = double(sel.companies.size());
    state.counters["poderi"] = double(sel.farms.size());
    state.counters["tipi"] = double(shown.size());
    floorFigures(state, pm, fm, statements, floor.statements,
                 differentLines(workTypeLines(shown, true), workTypeLines(floor.items, false)));
}

BENCHMARK(BM_StatisticheCostiTipiLavoro)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StatisticheCosti(benchmark::State& state) {
    prepare();
    const bool perPlace = state.range(0) == 1;
    contractors::StatisticheTab tab;
    tab.resize(1360, 700);
    tab.show();
    tab.prepare();
    tab.dtpDaDataST->setDate(kToday.addYears(-10).addDays(1));
    tab.dtpADataST->setDate(kToday);
    tab.AggiornaPicettiST();
    tab.fillCLBLavoST();
    tab.tsSinteOLuoghiST->setChecked(perPlace);
    const CostSelection sel = tab.selection();
    int statements = 0, floorStatements = 0, rows = 0, mismatches = 0;
    QStringList programBars, floorBars;
    const auto program = [&] {
        CountStatements counted;
        tab.imgRefreshSTClick();
        settle();   // the chart laid out and drawn
        statements = counted.count;
        programBars = perPlace ? barsOf(tab.placeRows()) : barsOf(tab.costRows());
    };
    const auto floor = [&] {
        CountStatements counted;
        Floor f(sel);
        floorBars = perPlace ? barsOf(f.perPlace()) : barsOf(f.synthetic());
        floorStatements = counted.count + f.rawStatements();
    };
    const auto [pm, fm] = alternate(state, program, floor);
    mismatches = differences(programBars, floorBars);
    rows = int(programBars.size());
    if (auto* p = dynamic_cast<ScriptedPrompter*>(&Prompter::instance()); p && !p->messages.isEmpty())
        std::fprintf(stderr, "Ultimo messaggio: %s\n", qPrintable(p->lastMessage()));
    state.counters["aziende"] = tab.clbAziendeST->count();
    state.counters["poderi"] = tab.clbPoderiST->count();
    state.counters["barre"] = rows;
    floorFigures(state, pm, fm, statements, floorStatements, mismatches,
                 "il pavimento non dà le stesse barre");
}

BENCHMARK(BM_StatisticheCosti)->Arg(0)->Arg(1)->ArgNames({"perLuogo"})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace ORV_FILE_NS
} // namespace
