// Every grid of the program whose cells the user types into, on every tile
// console and tab: a double click opens the cell with its value selected,
// what is typed replaces it, and once the cursor moves to another row the
// grid and the stored row hold what was typed. A refused key of each kind
// typed into a figure cell leaves its editor open on the cell's figure,
// with the focus and no box, and the row stored then holds that figure.
#include "ScreensFixture.h"
#include "FigureWalk.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/window/DialogPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

QStringList proved;
Told* told = nullptr;
GridsMet* grids = nullptr;

void settleGrid() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The columns of the first row the user may type a name or a figure into
// (a date's cell has an editor of its own).
QList<int> typedColumns(const QAbstractItemModel* m) {
    QList<int> out;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QModelIndex i = m->index(0, c);
        const int type = i.data(Qt::EditRole).metaType().id();
        if ((m->flags(i) & Qt::ItemIsEditable) && type != QMetaType::QDate && type != QMetaType::QDateTime)
            out << c;
    }
    return out;
}

// Double click, type, Return, another row: what the cell and the stored row
// then hold.
QStringList overtypeCell(QTableView* v, DBGridModel* model, int c, const QString& grid) {
    QStringList out;
    const QString field = model->column(c).field;
    const QVariant id = model->value(0, S("ID"));
    const QModelIndex cell = model->index(0, c);
    v->scrollTo(cell);
    v->setCurrentIndex(cell);
    // The grid settled (its columns given their room) before the pointer aims.
    settleGrid();
    v->scrollTo(cell);
    const QPoint at = v->visualRect(cell).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    settleGrid();
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : v->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    if (!editor)
        return {grid + S(": il doppio clic non apre la cella ") + field};
    if (editor->selectedText() != editor->text())
        out << grid + S(": la cella %1 si apre con \"%2\" non selezionato (cursore a %3)")
                          .arg(field, editor->text())
                          .arg(editor->cursorPosition());
    // A figure where the column holds one, else a name.
    const bool figure = heldFigureDecimals(editor) >= 0;
    QString typed = figure ? S("12") : S("Z9");
    if (editor->text() == typed)
        typed = figure ? S("13") : S("Z8");
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    settleGrid();
    // (A figure as its column shows it: "12,000".)
    const auto same = [figure](const QString& a, const QString& b) { return figure ? stof(a) == stof(b) : a == b; };
    const QString shown = model->data(cell).toString();
    if (!same(shown, typed))
        out << grid + S(": la cella %1 mostra \"%2\" dopo \"%3\"").arg(field, shown, typed);
    v->setCurrentIndex(model->index(1, c));   // moving to another row stores the row
    settleGrid();
    const QString table = model->query()->def().table;
    const QVariant value =
        MDBData().scalar(DbRole::Main, S("SELECT %1 FROM %2 WHERE ID = :ID").arg(field, table), {{S("ID"), id}});
    const QString stored = figure ? formatListValue(value, ColumnFormat::Decimal, 3) : value.toString();
    if (!same(stored, typed))
        out << grid + S(": %1.%2 registrato \"%3\" dopo \"%4\"").arg(table, field, stored, typed);
    return out;
}

QStringList overtype(QWidget* w, const QString& where) {
    // The refused keys in every figure cell first, as the figure walk types
    // them into the grids of every editor.
    QStringList out = refuseInGrids(w, where, *told, *grids);
    for (QTableView* v : w->findChildren<QTableView*>()) {
        if (!v->isVisible() || !v->model() || v->model()->rowCount() < 2 ||
            v->editTriggers() == QAbstractItemView::NoEditTriggers)
            continue;
        const QList<int> columns = typedColumns(v->model());
        if (columns.isEmpty())
            continue;
        const QString grid = where + S(" / ") + v->objectName();
        auto* model = qobject_cast<DBGridModel*>(v->model());
        if (!model || !model->query()) {
            out << grid + S(": si scrive nelle celle ma nulla e' registrato");
            continue;
        }
        for (int c : columns)
            out << overtypeCell(v, model, c, grid);
        proved << v->objectName();
    }
    return out;
}

// Run on a screen of its own under a window manager, with the program's
// own message boxes (RefusedKeys.UnderAWindowManager starts it there).
class GridOvertyping : public DemoEstateFixture {
protected:
    void SetUp() override {
        if (!onAScreen())
            GTEST_SKIP() << "sotto un gestore di finestre: RefusedKeys.UnderAWindowManager";
        DemoEstateFixture::SetUp();
        Prompter::install(std::make_shared<DialogPrompter>());
    }
    void TearDown() override {
        if (!onAScreen())
            return;
        Prompter::install(prompter);
        DemoEstateFixture::TearDown();
    }
};

} // namespace

TEST_F(GridOvertyping, EveryEditableGridTakesWhatIsTypedOverItsCells) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    proved.clear();
    // (A message box is answered No: a row still typed is dropped on closing.)
    Told watching;
    told = &watching;
    GridsMet met;
    grids = &met;
    QStringList faults;
    for (int tile : areas->tiles()) {
        std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
        d->show();
        settleGrid();
        faults << onEveryTab(d.get(), S("tile %1").arg(tile), overtype);
        d->done(QDialog::Rejected);
        met.seen.clear();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // The grids typed into on the demo estate: the scions, the ripening
    // samples and the consortia.
    for (const char* grid : {"dbgBarbatelle", "dbgMaturazione", "dbgConsorzi"})
        EXPECT_TRUE(proved.contains(S(grid))) << grid << " in " << proved.join(S(", ")).toStdString();
    // Those with figure cells had the refused keys typed into them.
    for (const char* grid : {"dbgBarbatelle", "dbgMaturazione"})
        EXPECT_TRUE(std::any_of(met.reached.cbegin(), met.reached.cend(),
                                [&](const QString& g) { return g.endsWith(S(" / ") + S(grid)); }))
            << grid << " in " << met.reached.join(S(", ")).toStdString();
}

}} // namespace
