// What the rule that fits every grid's columns to whole headings and names
// (installed by the application object on every grid) costs a large grid: a
// grid of 25,550 rows and 17 columns (a works register of a year by day) in a
// window of 1366x768, shown and settled, refreshed (its model read again) and
// resized, each beside the same grid without the rule, in turns in one
// process. No estate: the rows are made here.
//
// The answers compared after the turns: both grids show the same rows (the
// texts of the first screen of the grid with the rule, whose rows may be two
// lines high), and the grid with the rule has the widths the rule
// gives the same grid holding only the rows it measures (those in view and
// the few around them), so that no row of those it shows is fitted otherwise
// for the rows it does not show.
#include "BenchMain.h"
#include "BenchCompare.h"

#include "toolkit/grids/CellLines.h"
#include "toolkit/grids/WholeHeadings.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace { namespace ORV_FILE_NS {

using namespace orv;

constexpr int kRows = 25550;

const char* const kTitles[] = {"Data",        "Operatore",    "Az. Che",       "Az. Dove",    "Lavorazione",
                               "Raggruppamento", "Luogo",     "Podere",        "Appezzamento", "Attrezzatura",
                               "Fonte",       "Ore in 60",    "Ore in 100",    "Costo Orario", "Costo",
                               "Note",        "Utente"};
constexpr int kColumns = int(std::size(kTitles));

// The rows of a year by day, 70 a day, with names of one to four words.
const QVector<QStringList>& yearRows() {
    static const QVector<QStringList> rows = [] {
        const QStringList operators = {"ROSSI MARIO", "BIANCHI GIOVANNI BATTISTA", "VERDI ANNA", "DE LUCA PIETRO PAOLO",
                                       "ESPOSITO LUIGI", "FERRARI FRANCESCA", "COLOMBO ALESSANDRO", "RICCI SARA"};
        const QStringList companies = {"AZ. AGR. COLLE VERDE", "CANTINA SAN MARTINO", "TENUTA LE VIGNE ALTE",
                                       "PODERI DEL SOLE S.S.", "VIGNETI RIUNITI"};
        const QStringList works = {"POTATURA SECCA", "LEGATURA", "TRATTAMENTO FITOSANITARIO CON ATOMIZZATORE",
                                   "SFALCIO INTERFILARE", "VENDEMMIA MANUALE", "CIMATURA", "SPOLLONATURA",
                                   "CONCIMAZIONE ORGANICA"};
        const QStringList groups = {"POTATURA", "DIFESA", "GESTIONE SUOLO", "RACCOLTA", "CHIOMA"};
        const QStringList places = {"CA' DEL BOSCO", "SAN PIETRO DI FELETTO", "COL SAN MARTINO", "REFRONTOLO",
                                    "FARRA DI SOLIGO BASSA", "PIEVE"};
        const QStringList tools = {"", "ATOMIZZATORE 1000 L", "TRATTORE CINGOLATO", "TRINCIA", "CARRO"};
        const QStringList sources = {"APP", "MANUALE", "TIMBRATURA"};
        const QStringList notes = {"", "", "filari 1-12", "ripreso dopo la pioggia del mattino", "urgente"};
        QVector<QStringList> out;
        out.reserve(kRows);
        const QDate first(2024, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            const int minutes = 30 + (i * 37) % 480;
            out.push_back({first.addDays(i / 70).toString(QStringLiteral("dd/MM/yyyy")), operators[i % 8],
                           companies[i % 5], companies[(i / 5) % 5], works[(i / 3) % 8], groups[(i / 3) % 5],
                           places[(i / 7) % 6], QStringLiteral("PODERE %1").arg(i % 40 + 1),
                           QStringLiteral("APZ %1 %2").arg(places[(i / 7) % 6]).arg(i % 90 + 1), tools[i % 5],
                           sources[i % 3], QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')),
                           QStringLiteral("%1").arg(minutes / 60.0, 0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')),
                           QStringLiteral("%1,00").arg(18 + i % 9),
                           QStringLiteral("%1,%2").arg((18 + i % 9) * minutes / 60).arg((i * 7) % 100, 2, 10, QLatin1Char('0')),
                           notes[i % 5], QStringLiteral("utente%1").arg(i % 4)});
        }
        return out;
    }();
    return rows;
}

// A register's model over rows read: a refresh hands it the rows again.
class RowsModel : public QAbstractTableModel {
public:
    explicit RowsModel(QVector<QStringList> rows) : m_rows(std::move(rows)) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole)
            return m_rows[index.row()][index.column()];
        if (role == Qt::TextAlignmentRole && index.column() >= 11 && index.column() <= 14)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return QString::fromLatin1(kTitles[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }
    void readAgain(QVector<QStringList> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

private:
    QVector<QStringList> m_rows;
};

// A window of the laptop's screen holding the grid, as a register's window does.
struct GridWindow {
    std::unique_ptr<QWidget> window;
    QTableView* grid = nullptr;
    RowsModel* model = nullptr;

    GridWindow(const QVector<QStringList>& rows, bool rule) : window(std::make_unique<QWidget>()) {
        window->resize(1366, 738);
        auto* lay = new QVBoxLayout(window.get());
        grid = new QTableView(window.get());
        grid->setObjectName(QStringLiteral("dbgRegistro"));
        model = new RowsModel(rows);
        model->setParent(grid);
        grid->setModel(model);
        for (int c = 0; c < kColumns; ++c)
            grid->setColumnWidth(c, 72);
        lay->addWidget(grid);
        // What the application object does to every grid as its header shows.
        if (rule)
            keepHeadingsWhole(grid->horizontalHeader());
    }
};

// Until the window's posted events and timers have run.
void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QStringList firstScreen(const QTableView* grid) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (grid->rowViewportPosition(r) > grid->viewport()->height())
            break;
        QStringList cells;
        for (int c = 0; c < kColumns; ++c)
            cells << grid->model()->index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList widths(const QTableView* grid) {
    QStringList out;
    for (int c = 0; c < kColumns; ++c)
        out << QStringLiteral("%1 %2").arg(QString::fromLatin1(kTitles[c])).arg(grid->columnWidth(c));
    out << QStringLiteral("righe alte %1").arg(grid->rowHeight(0));
    return out;
}

// The answers: the same first screen in both grids, and the rule's widths
// those of the grid holding only the rows the rule measures.
int differences(const QTableView* ruled, const QTableView* plain) {
    // Rows on two lines show fewer rows: those it shows are the same.
    const QStringList shown = firstScreen(ruled);
    int n = benchestate::differentLines(shown, firstScreen(plain).mid(0, shown.size()));
    int measured = 0;
    forMeasuredRows(ruled, [&measured](int row) { measured = std::max(measured, row + 1); });
    GridWindow few(yearRows().mid(0, measured), true);
    few.window->show();
    settle();
    n += benchestate::differentLines(widths(ruled), widths(few.grid));
    return n;
}

// Program and floor in turns, each timed from `before` (untimed) through
// `timed` to the settled window.
void inTurns(benchmark::State& state, const std::function<void(bool)>& before, const std::function<void(bool)>& timed,
             const std::function<int()>& answers) {
    std::vector<double> program, floor, ratios;
    bool floorFirst = false;
    for (auto _ : state) {
        double ms[2] = {0, 0};
        for (const bool rule : {!floorFirst, floorFirst}) {
            before(rule);
            QElapsedTimer t;
            t.start();
            timed(rule);
            settle();
            ms[rule ? 0 : 1] = t.nsecsElapsed() / 1e6;
        }
        floorFirst = !floorFirst;
        state.SetIterationTime(ms[0] / 1e3);
        program.push_back(ms[0]);
        floor.push_back(ms[1]);
        ratios.push_back(ms[1] > 0 ? ms[0] / ms[1] : 0);
    }
    state.counters["rapporto_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["rapporto_max"] = *std::max_element(ratios.begin(), ratios.end());
    benchestate::floorFigures(state, benchestate::median(program), benchestate::median(floor), 0, 0, answers(),
                        "la griglia con la regola non dà le stesse larghezze o righe");
}

// The grid opened: made, filled and shown until settled.
void BM_GrigliaIntestazioniApertura(benchmark::State& state) {
    const QVector<QStringList>& rows = yearRows();
    std::unique_ptr<GridWindow> shown[2];
    inTurns(
        state, [&](bool rule) { shown[rule].reset(); },
        [&](bool rule) {
            shown[rule] = std::make_unique<GridWindow>(rows, rule);
            shown[rule]->window->show();
        },
        [&] { return differences(shown[1]->grid, shown[0]->grid); });
}
BENCHMARK(BM_GrigliaIntestazioniApertura)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The grid refreshed: its rows read again into its model.
void BM_GrigliaIntestazioniAggiorna(benchmark::State& state) {
    const QVector<QStringList>& rows = yearRows();
    GridWindow plain(rows, false), ruled(rows, true);
    plain.window->show();
    ruled.window->show();
    settle();
    inTurns(
        state, [](bool) {}, [&](bool rule) { (rule ? ruled : plain).model->readAgain(rows); },
        [&] { return differences(ruled.grid, plain.grid); });
}
BENCHMARK(BM_GrigliaIntestazioniAggiorna)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The window resized, narrower and back to the screen's size in turns.
void BM_GrigliaIntestazioniRidimensiona(benchmark::State& state) {
    const QVector<QStringList>& rows = yearRows();
    GridWindow plain(rows, false), ruled(rows, true);
    plain.window->show();
    ruled.window->show();
    settle();
    bool narrow[2] = {false, false};
    inTurns(
        state, [](bool) {},
        [&](bool rule) {
            GridWindow& w = rule ? ruled : plain;
            narrow[rule] = !narrow[rule];
            w.window->resize(narrow[rule] ? QSize(1100, 640) : QSize(1366, 738));
        },
        [&] {
            // Compared at the screen's size.
            for (GridWindow* w : {&plain, &ruled})
                w->window->resize(1366, 738);
            settle();
            return differences(ruled.grid, plain.grid);
        });
}
BENCHMARK(BM_GrigliaIntestazioniRidimensiona)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}} // namespace
