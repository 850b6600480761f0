// The consoles' steps that waited past 2 s in the walk of every console
// (bench_list_screening, BM_GiroDelleConsole), on the large generated
// estate, each shown and settled beside its floor (the least statements that
// give the same answer, written here), in turns in one process, the answers
// compared at every turn:
// - the customers and suppliers' list («Clienti/Fornitori», the same tab in
//   the base registers and in the accounting window) read as its tab is
//   chosen (`BM_SchedaClientiFornitori`): the parties once, the companies'
//   codes once, the document lines in one grouped pass and the open
//   instalments in another, the marks and figures made in memory; every
//   row compared field by field;
// - a click on its heading «Descrizione» (`BM_IntestazioneClientiFornitori`):
//   the rows the list held, sorted by the column's value; both ways in
//   turns, the rows compared by their ids in order;
// - the contractors console's opening (`BM_AperturaTerzisti`): the
//   companies once (the list of contractors and teams and the filters'
//   companies), the places and the work types once each; the list's rows
//   and the print filters' items compared;
// - the accounting window's opening on its billing tab
//   (`BM_AperturaContabilita`): the companies once; the tab's two company
//   lists and the one chosen compared.
#include "BenchMain.h"
#include "BenchCompare.h"
#include "BenchEstate.h"
#include "BenchWindow.h"
#include "ListWindows.h"

#include "accounting/window/MainContabilita.h"
#include "base/Decimal.h"
#include "contractors/billing/TerzistiTab.h"
#include "contractors/console/TfrmTerzisti.h"
#include "registries/customers/ClientiTab.h"
#include "data/NamedQuery.h"
#include "toolkit/grids/ColumnSort.h"
#include "toolkit/grids/GridModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::benchestate;

void prepare() { prepareListWindows(); }

// A figure as a figure: its exact value with four decimals.
QString cifra(const QVariant& v) { return v.isNull() ? QStringLiteral("0.0000") : Decimal::fromVariant(v).toString(4); }

// ---- The customers and suppliers' list --------------------------------------------

// Each row as one text, the rows in the list's order of names (parties of
// one name by their id: the order among them is the engine's).
QStringList partiesText(QList<QStringList> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
        return a[2] != b[2] ? a[2] < b[2] : a[0].toLongLong() < b[0].toLongLong();
    });
    QStringList out;
    for (const QStringList& r : rows)
        out << r.join(QLatin1Char('|'));
    return out;
}

QStringList partiesShown(registries::ClientiTab& tab) {
    QList<QStringList> rows;
    NamedQuery& q = tab.reg->query();
    for (int r = 0; r < q.count(); ++r) {
        const auto f = [&](const char* name) { return q.value(r, QLatin1String(name)); };
        rows << QStringList{f("ID").toString(),           senzaCoda(f("DENOMINAZIONE").toString()),
                            senzaCoda(f("NOME_BREVE").toString()), senzaCoda(f("TIPO").toString()),
                            senzaCoda(f("HA_AZIENDA").toString()), cifra(f("FATTURATO_TOT")),
                            cifra(f("FATTURATO_ANNO")),       cifra(f("SALDO"))};
    }
    return partiesText(rows);
}

// The least statements: the parties, the companies' codes, the document
// lines of the four kinds summed by party in one pass (all years and the
// year), the open instalments summed by party.
QStringList partiesFloor(int year, int* statements) {
    const QSqlDatabase db = MDBData().main();
    const QVariantMap a{{QStringLiteral("A"), kAccount}};
    QSet<QString> codes;
    {
        QSqlQuery q = rawQuery(db, QStringLiteral("SELECT CODICE FROM AZIENDA WHERE ACCOUNT = :A"), a);
        while (q.next())
            if (!q.value(0).isNull())
                codes.insert(senzaCoda(q.value(0).toString()));
    }
    struct Sums {
        QVariant inv, nc, invY, ncY, open;
    };
    QHash<qint64, Sums> sums;
    {
        const auto sum = [](const char* what, bool inYear) {
            return QStringLiteral("SUM(CASE WHEN D.TIPO_DOC IN %1%2 THEN D.IMPORTO_E_IMPOSTA_ART END)")
                .arg(QLatin1String(what), inYear ? QStringLiteral(" AND D.DATA_DOC >= :DAL AND D.DATA_DOC < :AL")
                                                 : QString());
        };
        QSqlQuery q = rawQuery(
            db,
            QStringLiteral("SELECT D.CLI_FOR, %1, %2, %3, %4 FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :A "
                           "AND D.TIPO_DOC IN ('FATTURA', 'FATTURA FOR', 'NOTA CREDITO', 'NOTA CREDITO FOR') "
                           "GROUP BY D.CLI_FOR PLAN SORT (D NATURAL)")
                .arg(sum("('FATTURA', 'FATTURA FOR')", false), sum("('NOTA CREDITO', 'NOTA CREDITO FOR')", false),
                     sum("('FATTURA', 'FATTURA FOR')", true), sum("('NOTA CREDITO', 'NOTA CREDITO FOR')", true)),
            {{QStringLiteral("A"), kAccount},
             {QStringLiteral("DAL"), QDate(year, 1, 1)},
             {QStringLiteral("AL"), QDate(year + 1, 1, 1)}});
        while (q.next()) {
            Sums& s = sums[q.value(0).toLongLong()];
            s.inv = q.value(1);
            s.nc = q.value(2);
            s.invY = q.value(3);
            s.ncY = q.value(4);
        }
    }
    {
        QSqlQuery q = rawQuery(db,
                               QStringLiteral("SELECT SC.CLI_FOR, SUM(SC.IMPORTO_RATA) FROM SCADENZIARIO SC "
                                              "WHERE SC.ACCOUNT = :A AND SC.DATA_PAGAMENTO IS NULL GROUP BY SC.CLI_FOR"),
                               a);
        while (q.next())
            sums[q.value(0).toLongLong()].open = q.value(1);
    }
    // Invoices less credit notes; 0 without an invoice.
    const auto turnover = [](const QVariant& inv, const QVariant& nc) {
        if (inv.isNull())
            return cifra(QVariant());
        return (Decimal::fromVariant(inv) - (nc.isNull() ? Decimal() : Decimal::fromVariant(nc))).toString(4);
    };
    QList<QStringList> rows;
    QSqlQuery q = rawQuery(db,
                           QStringLiteral("SELECT ID, DENOMINAZIONE, NOME_BREVE, TIPO, CODICE FROM ANACLIFOR "
                                          "WHERE ACCOUNT = :A"),
                           a);
    while (q.next()) {
        const Sums s = sums.value(q.value(0).toLongLong());
        rows << QStringList{q.value(0).toString(),
                            senzaCoda(q.value(1).toString()),
                            senzaCoda(q.value(2).toString()),
                            senzaCoda(q.value(3).toString()),
                            !q.value(4).isNull() && codes.contains(senzaCoda(q.value(4).toString())) ? QStringLiteral("AZI")
                                                                                                        : QStringLiteral("NO AZI"),
                            turnover(s.inv, s.nc),
                            turnover(s.invY, s.ncY),
                            cifra(s.open)};
    }
    *statements = 4;
    return partiesText(rows);
}

// The list's statement before its figures were read once for the list:
// three sub-selects a party, read a hundred parties at a time.
QString formerPartiesStatement() {
    const QString turnover = QStringLiteral(
        "COALESCE((SELECT CASE WHEN SUM(CASE WHEN D.TIPO_DOC IN ('FATTURA', 'FATTURA FOR') "
        "THEN D.IMPORTO_E_IMPOSTA_ART END) IS NULL THEN 0 ELSE SUM(CASE WHEN D.TIPO_DOC IN "
        "('FATTURA', 'FATTURA FOR') THEN D.IMPORTO_E_IMPOSTA_ART ELSE 0 END) - SUM(CASE WHEN "
        "D.TIPO_DOC IN ('NOTA CREDITO', 'NOTA CREDITO FOR') THEN D.IMPORTO_E_IMPOSTA_ART ELSE 0 END) END "
        "FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = C.ACCOUNT AND D.CLI_FOR = C.ID%1), 0)");
    return QStringLiteral("SELECT C.*, CASE WHEN EXISTS (SELECT 1 FROM AZIENDA A WHERE A.ACCOUNT = C.ACCOUNT "
                          "AND A.CODICE = C.CODICE) THEN CAST('AZI' AS VARCHAR(6)) ELSE 'NO AZI' END AS HA_AZIENDA, ") +
           turnover.arg(QString()) + QStringLiteral(" AS FATTURATO_TOT, ") +
           turnover.arg(QStringLiteral(
               " AND D.DATA_DOC >= DATEADD(CAST(:ANNO AS INTEGER) - 2000 YEAR TO DATE '2000-01-01') "
               "AND D.DATA_DOC < DATEADD(CAST(:ANNO AS INTEGER) - 1999 YEAR TO DATE '2000-01-01') "
               "PLAN (D INDEX (IDX_DOCUMENTI_GEST_CLIFOR, IDX_DOCUMENTI_GEST_ACC_DATA))")) +
           QStringLiteral(" AS FATTURATO_ANNO, COALESCE((SELECT SUM(SC.IMPORTO_RATA) FROM SCADENZIARIO SC "
                          "WHERE SC.ACCOUNT = C.ACCOUNT AND SC.CLI_FOR = C.ID AND SC.DATA_PAGAMENTO IS NULL), 0) "
                          "AS SALDO FROM ANACLIFOR C WHERE C.ACCOUNT = :ACCOUNT ORDER BY C.NOME_BREVE");
}

// prima:0 the tab as it reads its list when chosen; prima:1 the former
// statement in the same tab, read to its end as a click on a heading read it
// (its first hundred parties at the choice, the rest at the click).
void BM_SchedaClientiFornitori(benchmark::State& state) {
    prepare();
    const bool former = state.range(0) == 1;
    auto tab = std::make_unique<registries::ClientiTab>();
    tab->resize(1366, 728);
    showAndSettle(*tab);
    if (former) {
        NamedQueryDef d = tab->reg->query().def();
        d.sql = formerPartiesStatement();
        d.rowset = 100;
        d.computedFields.clear();
        d.prepareComputeOf = nullptr;
        ListDef list = registries::cliForList();
        list.query = d;
        delete tab->reg;
        tab->reg = new registries::RegistryTab(list, tab.get());
        tab->layout()->addWidget(tab->reg);
        settle();
    }
    floorTurns(
        state,
        [&](int* statements) {
            CountStatements n;
            tab->prepare();   // what the tab does as it is chosen
            if (former)
                tab->reg->query().fetchAll();
            settle();
            *statements = n.count;
            return partiesShown(*tab);
        },
        [&](int* statements) { return partiesFloor(kToday.year(), statements); });
}
BENCHMARK(BM_SchedaClientiFornitori)->ArgName("prima")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_IntestazioneClientiFornitori(benchmark::State& state) {
    prepare();
    auto tab = std::make_unique<registries::ClientiTab>();
    tab->resize(1366, 728);
    showAndSettle(*tab);
    tab->prepare();
    settle();
    QTableView* grid = tab->reg->findChild<QTableView*>(QLatin1String(registries::kGridCliFor));
    int column = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Descrizione"))
            column = c;
    DBGridModel& model = tab->reg->model();
    const auto held = [&] {
        QList<QVariantMap> rows;
        for (int r = 0; r < model.rowCount(); ++r)
            rows << QVariantMap{{QStringLiteral("ID"), model.value(r, QStringLiteral("ID"))},
                                {QStringLiteral("DENOMINAZIONE"), model.value(r, QStringLiteral("DENOMINAZIONE"))}};
        return rows;
    };
    const auto ids = [](const QList<QVariantMap>& rows) {
        QStringList out;
        for (const QVariantMap& r : rows)
            out << r.value(QStringLiteral("ID")).toString();
        return out;
    };
    QList<QVariantMap> before;
    bool descending = true;   // the first click sorts ascending
    QStringList shown, floor;
    int differences = 0, statements = 0;
    const auto [pm, fm] = alternate(
        state,
        [&] {
            before = held();
            descending = !descending;
            CountStatements n;
            emit grid->horizontalHeader()->sectionClicked(column);
            settle();
            statements = n.count;
            shown = ids(held());
        },
        [&] {
            ColumnSort sort;
            sort.column = column;
            sort.descending = descending;
            QList<QVariantMap> rows = before;
            sort.apply(rows, [](const QVariantMap& r) { return r.value(QStringLiteral("DENOMINAZIONE")); });
            floor = ids(rows);
            differences = std::max(differences, differentLines(shown, floor));
        });
    state.counters["righe"] = shown.size();
    floorFigures(state, pm, fm, statements, 0, differences);
}
BENCHMARK(BM_IntestazioneClientiFornitori)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

// ---- The consoles' openings -------------------------------------------------------

QStringList comboText(const char* name, const QComboBox* cb) {
    QStringList out;
    for (int i = 0; i < cb->count(); ++i)
        out << QStringLiteral("%1 %2|%3").arg(QLatin1String(name), senzaCoda(cb->itemText(i)), cb->itemData(i).toString());
    out << QStringLiteral("%1 scelta %2").arg(QLatin1String(name)).arg(cb->currentIndex());
    return out;
}

struct Company {
    QString id, name, place, province, phone, mail, owner, kind;
};

QList<Company> companiesRead() {
    QList<Company> out;
    QSqlQuery q = rawQuery(MDBData().main(),
                           QStringLiteral("SELECT ID, NOME_BREVE, LOCALITA, PROVINCIA, TELEFONO, EMAIL, "
                                          "LEGALE_RAPPRESENTANTE, TIPO_AZIENDA FROM AZIENDA WHERE ACCOUNT = :A "
                                          "ORDER BY NOME_BREVE, ID"),
                           {{QStringLiteral("A"), kAccount}});
    while (q.next()) {
        Company c;
        QString* f[] = {&c.id, &c.name, &c.place, &c.province, &c.phone, &c.mail, &c.owner, &c.kind};
        for (int i = 0; i < 8; ++i)
            *f[i] = senzaCoda(q.value(i).toString());
        out << c;
    }
    return out;
}

// A list of ids and names read once, in its order, as a filter's items.
QStringList namesFloor(const char* name, const QString& sql) {
    QStringList out{QStringLiteral("%1 |").arg(QLatin1String(name))};
    QSqlQuery q = rawQuery(MDBData().main(), sql, {{QStringLiteral("A"), kAccount}});
    while (q.next())
        out << QStringLiteral("%1 %2|%3").arg(QLatin1String(name), senzaCoda(q.value(1).toString()), q.value(0).toString());
    return out;
}

QStringList terzistiShown(contractors::TfrmTerzisti& w) {
    QStringList out;
    const QAbstractItemModel* m = w.DBGAziende->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << senzaCoda(m->index(r, c).data().toString());
        out << cells.join(QLatin1Char('|'));
    }
    out << comboText("dove", w.cbAziendaDoveTOT) << comboText("terzista", w.cbAziendaTerziTOT)
        << comboText("luogo", w.cbLuogoTOT) << comboText("lavoro", w.cbTipoLavoTOT);
    return out;
}

QStringList terzistiFloor(int* statements) {
    const QList<Company> companies = companiesRead();
    QStringList out, dove{QStringLiteral("dove |")}, terzista{QStringLiteral("terzista |")};
    for (const Company& c : companies) {
        const bool contractor = c.kind == QLatin1String("TERZISTA") || c.kind == QLatin1String("SQUADRA");
        if (contractor) {
            out << QStringList{c.name, c.place, c.province, c.phone, c.mail, c.owner, c.kind}.join(QLatin1Char('|'));
            terzista << QStringLiteral("terzista %1|%2").arg(c.name, c.id);
        }
        dove << QStringLiteral("dove %1|%2").arg(c.name, c.id);
    }
    out << dove << QStringLiteral("dove scelta 0") << terzista << QStringLiteral("terzista scelta 0");
    out << namesFloor("luogo", QStringLiteral("SELECT ID, NOME FROM LUOGO WHERE ACCOUNT = :A ORDER BY NOME, ID"))
        << QStringLiteral("luogo scelta 0");
    out << namesFloor("lavoro", QStringLiteral("SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :A ORDER BY NOME, ID"))
        << QStringLiteral("lavoro scelta 0");
    *statements = 3;
    return out;
}

// A console opened as the main menu opens it, shown and settled, what it
// shows read from it, and closed; beside its floor in turns.
template <class Console>
void openingTurns(benchmark::State& state, QStringList (*shownBy)(Console&), QStringList (*floor)(int*)) {
    prepare();
    floorTurns(
        state,
        [&](int* statements) {
            CountStatements n;
            QWidget owner;
            auto w = std::make_unique<Console>(&owner);
            w->resize(1366, 728);
            showAndSettle(*w);
            *statements = n.count;
            QStringList shown = shownBy(*w);
            w->close();
            return shown;
        },
        floor);
}

void BM_AperturaTerzisti(benchmark::State& state) { openingTurns(state, &terzistiShown, &terzistiFloor); }
BENCHMARK(BM_AperturaTerzisti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

QStringList contabilitaShown(accounting::TfrmMainContabilita& w) {
    auto* tab = w.findChild<contractors::billing::TerzistiTab*>();
    return comboText("che", tab->cbAziendaCHETer) + comboText("dove", tab->cbAziendaDOVETer);
}

QStringList contabilitaFloor(int* statements) {
    const QList<Company> companies = companiesRead();
    QStringList che{QStringLiteral("che |")}, dove;
    int own = 0, ownAt = 0;
    for (const Company& c : companies) {
        if (c.kind == QLatin1String("PROPRIA")) {
            che << QStringLiteral("che %1|%2").arg(c.name, c.id);
            ++own;
            ownAt = int(che.size()) - 1;
        }
        if (c.kind == QLatin1String("PROPRIA") || c.kind == QLatin1String("CLIENTE"))
            dove << QStringLiteral("dove %1|%2").arg(c.name, c.id);
    }
    // The one own company is chosen; with several, none.
    che << QStringLiteral("che scelta %1").arg(own == 1 ? ownAt : 0);
    dove << QStringLiteral("dove scelta -1");
    *statements = 1;
    return che + dove;
}

void BM_AperturaContabilita(benchmark::State& state) { openingTurns(state, &contabilitaShown, &contabilitaFloor); }
BENCHMARK(BM_AperturaContabilita)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace ORV_FILE_NS
} // namespace
