// Every window the areas register, on every tab, on the demo estate whose
// quantities and doses were given three decimals: every list column that
// shows a quantity or a dose shows each figure as the prints write it, with
// every decimal its column keeps and no money padding (1,235, never "1,24";
// 1250, never "1.250,00").
#include "ScreensFixture.h"

#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/QuantityItem.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// A column of a table filled by hand shows a quantity when its title says
// so: "Q.ta", "Qta", "Quantità", "Giacenza", a dose ("Min Ha", "Max H"),
// loads and unloads, kilograms, quintals, litres.
bool quantityTitle(const QString& title) {
    static const QRegularExpression re(
        QStringLiteral("(^|[^A-Za-z])(q\\.? ?t[aà]|quantit|giacenz|dose|min h|max h|carico|scarico|kg|q\\.? ?li|lt|litri)"
                       "([^A-Za-z]|$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(title.trimmed()).hasMatch();
}

// A text that reads as a figure in Italian form.
bool figureText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^-?[0-9.]+(,[0-9]+)?$"));
    return re.match(text.trimmed()).hasMatch();
}

// The grid model's cell under a view's cell, through the proxies over it;
// invalid when the view shows no grid model.
QModelIndex gridCell(const QModelIndex& at) {
    QModelIndex i = at;
    while (i.isValid() && !qobject_cast<const DBGridModel*>(i.model())) {
        auto* proxy = qobject_cast<const QAbstractProxyModel*>(i.model());
        if (!proxy)
            return {};
        i = proxy->mapToSource(i);
    }
    return i;
}

// What is wrong with a quantity cell that shows `shown`; empty when nothing.
QString wrongCell(const QModelIndex& at, const QString& title) {
    const QString shown = at.data(Qt::DisplayRole).toString();
    const QModelIndex cell = gridCell(at);
    if (cell.isValid()) {
        const auto* grid = qobject_cast<const DBGridModel*>(cell.model());
        const QString field = grid->column(cell.column()).field;
        if (field.isEmpty() || !(isQuantityField(field) || quantityTitle(title)))
            return {};
        const QVariant value = cell.data(Qt::EditRole);
        bool ok = false;
        Decimal::fromVariant(value, &ok);
        if (!ok || value.isNull() || shown.isEmpty() || shown == quantityShown(value))
            return {};
        return QStringLiteral("mostra \"%1\" per %2 (%3)").arg(shown, value.toString(), field);
    }
    if (!quantityTitle(title) || !figureText(shown))
        return {};
    const QVariant figure = at.data(QuantityItem::kFigureRole);
    if (!figure.isValid())
        return QStringLiteral("mostra \"%1\" senza la sua cifra").arg(shown);
    if (shown != quantityShown(figure))
        return QStringLiteral("mostra \"%1\" per %2").arg(shown, figure.toString());
    return {};
}

// The cells of the window's shown lists whose quantity or dose is not in
// its own form, by window, tab, grid and column title.
QStringList wrongQuantities(QWidget* w, const QString& where) {
    QApplication::processEvents();
    QStringList out;
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>()) {
        if (!v->isVisible() || qobject_cast<QHeaderView*>(v) || !v->model())
            continue;
        const QAbstractItemModel* m = v->model();
        auto* table = qobject_cast<QTableView*>(v);
        for (int col = 0; col < m->columnCount(); ++col) {
            if (table && table->isColumnHidden(col))
                continue;
            const QString title = m->headerData(col, Qt::Horizontal).toString();
            for (int row = 0; row < std::min(50, m->rowCount()); ++row) {
                const QString wrong = wrongCell(m->index(row, col), title);
                if (!wrong.isEmpty()) {
                    out << where + QStringLiteral(": %1 colonna \"%2\" ").arg(v->objectName(), title) + wrong;
                    break;
                }
            }
        }
    }
    return out;
}

class QuantityLists : public DemoEstateFixture {
protected:
    void SetUp() override {
        DemoEstateFixture::SetUp();
        // The estate's quantities and doses kept with three decimals take
        // 0,125 more: a list that rounds them to two, or pads them, shows it.
        QSqlQuery c = MDBData().read(
            DbRole::Main,
            QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                           "WHERE F.RDB$FIELD_SCALE = -3 AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                           "AND R.RDB$VIEW_BLR IS NULL AND RF.RDB$UPDATE_FLAG = 1 AND F.RDB$COMPUTED_BLR IS NULL"));
        QList<QPair<QString, QString>> columns;
        while (c.next())
            if (isQuantityField(c.value(1).toString()))
                columns << qMakePair(c.value(0).toString(), c.value(1).toString());
        ASSERT_FALSE(columns.isEmpty());
        for (const auto& [table, column] : columns)
            MDBData().write(DbRole::Main, QStringLiteral("UPDATE %1 SET %2 = %2 + 0.125 WHERE %2 IS NOT NULL AND %2 > 0")
                                              .arg(table, column));
    }
};

} // namespace

TEST_F(QuantityLists, EveryListShowsItsQuantitiesWholeOnTheDemoEstate) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    QStringList faults;
    for (int tile : areas->tiles()) {
        std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
        d->show();
        faults << onEveryTab(d.get(), QStringLiteral("tile %1 %2").arg(tile).arg(d->windowTitle()), wrongQuantities);
        d->done(QDialog::Rejected);
    }
    for (const QString& id : areas->formIds()) {
        std::unique_ptr<QDialog> d(areas->form(id)(&owner));
        d->show();
        faults << onEveryTab(d.get(), id, wrongQuantities);
        d->done(QDialog::Rejected);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} } // namespace ORV_FILE_NS
