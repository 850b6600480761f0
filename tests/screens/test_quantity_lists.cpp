// Every window the areas register, on every tab, on the demo estate whose
// quantities and doses were given three decimals: every list column that
// shows a quantity or a dose shows each figure as the prints write it, with
// every decimal its column keeps and no money padding (1,235, never "1,24";
// 1250, never "1.250,00"). On the demo estate whose money and measures were
// made round and large, no grid and no panel shows a figure in the machine's
// form ("1234567.89", "2000000.00", an ungrouped "2000000" of money).
#include "ScreensFixture.h"
#include "EngineWords.h"
#include "PastRangeEstate.h"

#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/StoredFigure.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/QuantityItem.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <gtest/gtest.h>
#include <iostream>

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

// The round and the large figure the money and measures are given.
constexpr const char* kRound = "2000000";
constexpr const char* kLarge = "1234567.89";

// A figure written in the machine's form: a point before its decimals
// ("640.5", "1234567.89", "0.0001"), where the program's thousands points
// come in groups of three before a comma.
bool machineDecimals(const QString& text) {
    static const QRegularExpression point(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    static const QRegularExpression grouped(QStringLiteral("^-?[0-9]{1,3}(\\.[0-9]{3})+$"));
    const QString t = text.trimmed();
    return point.match(t).hasMatch() && !grouped.match(t).hasMatch();
}

// The round or large figure given, ungrouped ("2000000", "1234567,89"):
// money's and measures' form groups its thousands (a quantity's does not).
bool ungroupedGiven(const QString& text) {
    const QString t = text.trimmed();
    return t == QLatin1String(kRound) || t == QStringLiteral("1234567,89") || t == QStringLiteral("2000000,00");
}

// Whether a control or a column names a quantity, which shows ungrouped.
bool quantityName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("(qta|quantit|litri|_lt$|kg|qli|giacenz|dose|carico|contenitori)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch() || isQuantityField(name.section(QLatin1Char('_'), 1, -1)) || isQuantityField(name);
}

// The grids' cells and the panels' figures of the window in the machine's
// form, by window, tab, control and column.
QStringList machineFigures(QWidget* w, const QString& where) {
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
            const QModelIndex first = gridCell(m->index(0, col));
            const QString field =
                first.isValid() ? qobject_cast<const DBGridModel*>(first.model())->column(first.column()).field : QString();
            for (int row = 0; row < std::min(50, m->rowCount()); ++row) {
                const QString shown = m->index(row, col).data(Qt::DisplayRole).toString();
                if (machineDecimals(shown) ||
                    (ungroupedGiven(shown) && !quantityTitle(title) && !quantityName(field))) {
                    out << where + QStringLiteral(": %1 colonna \"%2\" mostra \"%3\"").arg(v->objectName(), title, shown);
                    break;
                }
            }
        }
    }
    const auto panelText = [](QWidget* c) {
        if (auto* l = qobject_cast<QLabel*>(c))
            return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(c))
            return e->text();
        return QString();
    };
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // A panel's label or read-only field (a field typed into shows
        // what the user types).
        auto* e = qobject_cast<QLineEdit*>(c);
        if (!c->isVisible() || !(qobject_cast<QLabel*>(c) || (e && e->isReadOnly())))
            continue;
        const QString shown = panelText(c);
        if (machineDecimals(shown) || (ungroupedGiven(shown) && !quantityName(c->objectName())))
            out << where + QStringLiteral(": %1 mostra \"%2\"").arg(c->objectName(), shown);
    }
    return out;
}

// The demo estate whose money and measures (every column of two or four
// decimals but the quantities, doses, percentages and coordinates) hold a
// round and a large figure.
class RoundAndLargeFigures : public DemoEstateFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        DemoEstateFixture::SetUp();
        QSqlQuery c = MDBData().read(
            DbRole::Main,
            QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_SCALE "
                           "FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                           "WHERE F.RDB$FIELD_SCALE IN (-2, -4) AND F.RDB$FIELD_TYPE IN (8, 16) "
                           "AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                           "AND RF.RDB$UPDATE_FLAG = 1 AND F.RDB$COMPUTED_BLR IS NULL"));
        static const QRegularExpression skip(
            QStringLiteral("(PERC|SCONTO|ALIQUOTA|IVA|^LAT|^LNG|LATITUD|LONGITUD|ZOOM|TASSO|RAME|CU_)"));
        int n = 0;
        while (c.next()) {
            const QString table = c.value(0).toString(), column = c.value(1).toString();
            if (isQuantityField(column) || skip.match(column).hasMatch())
                continue;
            // Round where the column keeps four decimals and large where two,
            // or the other way round.
            const char* figure = (c.value(2).toInt() == -4) == GetParam() ? kRound : kLarge;
            MDBData().write(DbRole::Main, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NOT NULL AND %2 > 0")
                                              .arg(table, column, QLatin1String(figure)));
            ++n;
        }
        ASSERT_GT(n, 0);
    }
};

// The demo estate with one row per table whose figure columns are set past
// what the program computes with (the shared past-range estate).
class PastRangeFigures : public DemoEstateFixture {
protected:
    void SetUp() override {
        DemoEstateFixture::SetUp();
        stored = setPastRangeFigures();
        ASSERT_FALSE(stored.isEmpty());
    }
    QList<PastRangeFigure> stored;
};

// The grid cells met that hold a stored figure past what the program computes with.
int s_pastRangeCells = 0;

// Every row of a view's list read, not only its first screen: the list
// under the view's proxies fetches all it has.
void fetchEveryRow(const QAbstractItemModel* m) {
    while (m && !qobject_cast<const DBGridModel*>(m)) {
        auto* proxy = qobject_cast<const QAbstractProxyModel*>(m);
        m = proxy ? proxy->sourceModel() : nullptr;
    }
    if (auto* grid = qobject_cast<const DBGridModel*>(m))
        if (NamedQuery* q = grid->query(); q && q->isOpen())
            q->fetchAll();
    QApplication::processEvents();
}

// The engine's own words reaching the user (a sum or a product past its
// integer): the program says such a thing in Italian, naming the figure.
bool engineWords(const QString& text) {
    static const QRegularExpression re(QStringLiteral("(overflow|arithmetic exception|out of range|numeric value)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

// The messages said since the last look that speak with the engine's
// words, by the window (and tab) looked at when they were met: what opening
// a window, or closing the one before it, told the user.
// The statement sent last stands beside each, as the one that most likely
// made it.
int s_messagesSeen = 0;
QString s_lastStatement;
QStringList engineMessagesSince(const QString& where) {
    QStringList out;
    auto* said = dynamic_cast<ScriptedPrompter*>(&Prompter::instance());
    if (!said)
        return out;
    for (const QString& m : engineSpoken(said->messages.mid(s_messagesSeen)))
        out << where + QStringLiteral(": un messaggio con le parole del motore \"%1\" (ultima istruzione: %2)")
                           .arg(m, s_lastStatement);
    s_messagesSeen = int(said->messages.size());
    return out;
}

// A grid cell of a stored figure the program cannot compute with that shows
// it as 0, or nothing, by window, tab, grid and column title, on every row
// of every list; a field that keeps such a figure read-only showing 0 or
// nothing; a label or a field telling the engine's own words, or a message.
QStringList zerosForPastRange(QWidget* w, const QString& where) {
    QApplication::processEvents();
    static const QRegularExpression zero(QStringLiteral("^-?0([,.]0*)?$"));
    QStringList out = engineMessagesSince(where);
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>()) {
        if (!v->isVisible() || qobject_cast<QHeaderView*>(v) || !v->model())
            continue;
        fetchEveryRow(v->model());
        const QAbstractItemModel* m = v->model();
        for (int col = 0; col < m->columnCount(); ++col)
            for (int row = 0; row < m->rowCount(); ++row) {
                // The figure behind the cell: the grid model's value, a
                // quantity item's figure, or what the cell holds.
                const QModelIndex at = m->index(row, col), cell = gridCell(at);
                const QVariant figure = at.data(QuantityItem::kFigureRole);
                const db::StoredFigure f = db::figure(cell.isValid() ? cell.data(Qt::EditRole)
                                                      : figure.isValid() ? figure
                                                                         : at.data(Qt::EditRole));
                if (f.isRead() || !f.isFigure())
                    continue;
                ++s_pastRangeCells;
                const QString shown = m->index(row, col).data(Qt::DisplayRole).toString().trimmed();
                if (shown.isEmpty() || zero.match(shown).hasMatch())
                    out << where + QStringLiteral(": %1 colonna \"%2\" mostra \"%3\" per %4")
                                       .arg(v->objectName(), m->headerData(col, Qt::Horizontal).toString(), shown,
                                            f.shown(-1));
            }
    }
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible())
            continue;
        QString shown;
        if (auto* l = qobject_cast<QLabel*>(c))
            shown = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(c))
            shown = e->text();
        else if (auto* sb = qobject_cast<QAbstractSpinBox*>(c))
            shown = sb->text();
        else
            continue;
        shown = shown.trimmed();
        if (c->property("orvUnreadFigure").toBool() && (shown.isEmpty() || zero.match(shown).hasMatch()))
            out << where + QStringLiteral(": %1 tiene una cifra non calcolabile e mostra \"%2\"").arg(c->objectName(), shown);
        if (engineWords(shown))
            out << where + QStringLiteral(": %1 mostra le parole del motore \"%2\"").arg(c->objectName(), shown);
        // A field showing a figure set past the range (its top's digits, a
        // double's 1e16) holds it read-only: typed over, it would be refused
        // only when stored.
        static const QRegularExpression past(QStringLiteral("922337203685477|10000000000000000"));
        bool editable = false;
        if (auto* e = qobject_cast<QLineEdit*>(c))
            editable = e->isEnabled() && !e->isReadOnly();
        else if (auto* sb = qobject_cast<QAbstractSpinBox*>(c))
            editable = sb->isEnabled() && !sb->isReadOnly();
        if (editable && past.match(QString(shown).remove(QLatin1Char('.'))).hasMatch())
            out << where + QStringLiteral(": %1 mostra \"%2\" e si lascia modificare").arg(c->objectName(), shown);
    }
    return out;
}

// Every tile's console and every form of the areas opened over an owner
// window at the laptop's size, each looked at on every tab, then closed.
QStringList onEveryWindow(AreaRegistry& areas, const WindowLook& look) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    QStringList faults;
    for (int tile : areas.tiles()) {
        std::unique_ptr<QDialog> d(areas.tileConsole(tile)(&owner));
        d->show();
        faults << onEveryTab(d.get(), QStringLiteral("tile %1 %2").arg(tile).arg(d->windowTitle()), look);
        d->done(QDialog::Rejected);
    }
    for (const QString& id : areas.formIds()) {
        std::unique_ptr<QDialog> d(areas.form(id)(&owner));
        d->show();
        faults << onEveryTab(d.get(), id, look);
        d->done(QDialog::Rejected);
    }
    return faults;
}

} // namespace

TEST_P(RoundAndLargeFigures, NoGridOrPanelShowsAFigureInTheMachinesForm) {
    const QStringList faults = onEveryWindow(*areas, machineFigures);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EitherWay, RoundAndLargeFigures, ::testing::Bool());

// Every window of the areas on the estate whose figures are past what the
// program computes with: no grid, on any of its rows, shows such a figure
// as 0 or nothing, no field keeping one read-only shows 0, no label or
// field tells the engine's own words, no message opened on the way does, and
// opening and closing every window writes none of them.
TEST_F(PastRangeFigures, EveryWindowShowsThemWholeAndWritesNone) {
    s_messagesSeen = int(prompter->messages.size());
    db::setStatementTrace([](const QString&, const QString& sql, const QVariantMap&) { s_lastStatement = sql; });
    QStringList faults = onEveryWindow(*areas, zerosForPastRange);
    db::setStatementTrace({});
    faults << engineMessagesSince(QStringLiteral("chiudendo l'ultima finestra"));
    std::cout << "[ past range ] " << stored.size() << " figures set, " << s_pastRangeCells << " cells met\n";
    EXPECT_GT(s_pastRangeCells, 0) << "no window showed a figure past the range";
    for (const PastRangeFigure& st : std::as_const(stored))
        if (const QString now = pastRangeReadBack(st.table, st.column, st.id); now != st.value)
            faults << QStringLiteral("%1.%2 (ID %3): %4 diventato %5").arg(st.table, st.column).arg(st.id).arg(st.value, now);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(QuantityLists, EveryListShowsItsQuantitiesWholeOnTheDemoEstate) {
    const QStringList faults = onEveryWindow(*areas, wrongQuantities);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} } // namespace ORV_FILE_NS
