// Every window the areas register, on every tab, on the demo estate: no grid
// cell shows a raw yes/no value of the database ("TRUE", "F", ...) where a
// check mark or a word belongs.
#include "ScreensFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

bool rawBoolean(const QString& text) {
    static const QStringList words{QStringLiteral("TRUE"), QStringLiteral("FALSE"), QStringLiteral("T"),
                                   QStringLiteral("F")};
    return words.contains(text.trimmed(), Qt::CaseInsensitive);
}

// The cells of the window's shown grids that hold a raw yes/no value, by
// window, tab, grid and column title.
QStringList rawCells(QWidget* w, const QString& where) {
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
            for (int row = 0; row < std::min(50, m->rowCount()); ++row) {
                const QString text = m->data(m->index(row, col)).toString();
                if (rawBoolean(text)) {
                    out << where + QStringLiteral(": %1 colonna \"%2\" mostra \"%3\"")
                                       .arg(v->objectName(), m->headerData(col, Qt::Horizontal).toString(), text);
                    break;
                }
            }
        }
    }
    return out;
}

class RawBooleans : public DemoEstateFixture {};

} // namespace

TEST_F(RawBooleans, NoGridShowsARawYesOrNoOnTheDemoEstate) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    QStringList faults;
    for (int tile : areas->tiles()) {
        std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
        d->show();
        faults << onEveryTab(d.get(), QStringLiteral("tile %1 %2").arg(tile).arg(d->windowTitle()), rawCells);
        d->done(QDialog::Rejected);
    }
    for (const QString& id : areas->formIds()) {
        std::unique_ptr<QDialog> d(areas->form(id)(&owner));
        d->show();
        faults << onEveryTab(d.get(), id, rawCells);
        d->done(QDialog::Rejected);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} } // namespace ORV_FILE_NS
