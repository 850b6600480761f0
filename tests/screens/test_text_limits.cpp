// Every editor and grid of every console, on every tab: no text field bound
// to a column takes more characters than the column holds (an option's value
// for the settings), so the database never refuses a text in its own words.
// The fields the walk must meet on its way are a table of their own.
#include "ScreensFixture.h"

#include "data/DBData.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/GridModel.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// What the catalogue says a text column holds, read here on its own.
int catalogueLength(DbRole role, const QString& table, const QString& column) {
    const QVariant v = MDBData().scalar(
        role,
        QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf join rdb$fields f "
                       "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = :T "
                       "and trim(rf.rdb$field_name) = :C and f.rdb$field_type in (14, 37)"),
        {{QStringLiteral("T"), table.toUpper()}, {QStringLiteral("C"), column.toUpper()}});
    return v.isValid() ? v.toInt() : 0;
}

bool readOnly(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->isReadOnly();
    return false;
}

DBGridModel* gridModelOf(const QAbstractItemView* v) {
    QAbstractItemModel* m = v->model();
    while (m) {
        if (auto* g = qobject_cast<DBGridModel*>(m))
            return g;
        auto* proxy = qobject_cast<QAbstractProxyModel*>(m);
        m = proxy ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

class TextLimits : public ScreensFixture {
protected:
    // "window|control|TABLE.COLUMN" of each bound field met.
    QSet<QString> met;

    QStringList overlong(QWidget* window, const QString& where) {
        QApplication::processEvents();
        QStringList out;
        const QString win = window->objectName();
        for (QWidget* c : window->findChildren<QWidget*>()) {
            const ColumnRef ref = boundColumn(c);
            if (ref.isValid()) {
                const int holds = catalogueLength(ref.role, ref.table, ref.column);
                const int takes = textLimit(c);
                met << win + QLatin1Char('|') + c->objectName() + QLatin1Char('|') + ref.table + QLatin1Char('.') +
                           ref.column;
                if (holds <= 0)
                    out << where + QStringLiteral(": %1 legato a %2.%3, che non è una colonna di testo")
                                       .arg(c->objectName(), ref.table, ref.column);
                else if (takes <= 0 || takes > holds)
                    out << where + QStringLiteral(": %1 accetta %2 caratteri, %3.%4 ne tiene %5")
                                       .arg(c->objectName(), takes <= 0 ? QStringLiteral("infiniti") : QString::number(takes),
                                            ref.table, ref.column)
                                       .arg(holds);
            } else if (c->property("orvBoundText").toBool() && !readOnly(c)) {
                out << where + QStringLiteral(": %1 (campo %2) non sa in quale colonna scrive")
                                   .arg(c->objectName(), c->property("dataField").toString());
            }
        }
        for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
            if (qobject_cast<QHeaderView*>(v))
                continue;
            DBGridModel* g = gridModelOf(v);
            const NamedQuery* q = g ? g->query() : nullptr;
            if (!q || q->def().table.isEmpty())
                continue;
            for (int col = 0; col < g->columnCount(); ++col) {
                const QString field = g->column(col).field;
                if (field.isEmpty() || !g->isEditable(field))
                    continue;
                const int holds = catalogueLength(q->def().role, q->def().table, field);
                if (holds <= 0)
                    continue;   // not a text
                met << win + QLatin1Char('|') + v->objectName() + QLatin1Char('.') + field.toUpper() + QLatin1Char('|') +
                           q->def().table.toUpper() + QLatin1Char('.') + field.toUpper();
                int takes = g->textLimit(field);
                // The cell's editor, as the grid makes it.
                if (g->rowCount() > 0) {
                    const QModelIndex i = v->model()->index(0, col);
                    QStyleOptionViewItem opt;
                    std::unique_ptr<QWidget> editor(v->itemDelegateForIndex(i)->createEditor(v->viewport(), opt, i));
                    takes = editor ? textLimit(editor.get()) : 0;
                }
                if (takes <= 0 || takes > holds)
                    out << where + QStringLiteral(": griglia %1, colonna %2 accetta %3 caratteri, %4.%2 ne tiene %5")
                                       .arg(v->objectName(), field,
                                            takes <= 0 ? QStringLiteral("infiniti") : QString::number(takes),
                                            q->def().table)
                                       .arg(holds);
            }
        }
        return out;
    }
};

// The fields the walk must meet (window, control or grid.field, column).
const struct {
    const char* window;
    const char* control;
    const char* column;
} kMustMeet[] = {
    {"frmImpostazioni", "ePECHost", "OPZIONI.PARAM_VALUE"},
    {"frmImpostazioni", "ePECUsername", "OPZIONI.PARAM_VALUE"},
    {"frmImpostazioni", "eMailAccount", "OPZIONI.PARAM_VALUE"},
    {"frmDocumentiSel", "eDescrizione", "DOCUMENTI.DESCRIZIONE"},
    {"frmDocumentiSel", "eNote", "DOCUMENTI.NOTE"},
    {"frmMainRaccolta", "dbgConsorzi.DESCRIZIONE", "CONSORZIO.DESCRIZIONE"},
    {"frmMainRaccolta", "dbgConsorzi.NOTE", "CONSORZIO.NOTE"},
};

} // namespace

TEST_F(TextLimits, EveryBoundTextFieldTakesAtMostItsColumn) {
    writeDemoEstate(100, QDate::currentDate());
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    auto look = [this](QWidget* w, const QString& where) { return overlong(w, where); };
    QStringList faults;
    for (int tile : areas->tiles()) {
        std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
        d->show();
        faults << onEveryTab(d.get(), QStringLiteral("tile %1 %2").arg(tile).arg(d->windowTitle()), look);
        d->done(QDialog::Rejected);
    }
    for (const QString& id : areas->formIds()) {
        std::unique_ptr<QDialog> d(areas->form(id)(&owner));
        d->show();
        faults << onEveryTab(d.get(), id, look);
        d->done(QDialog::Rejected);
    }
    for (const QString& id : windowOpeners(*areas))
        openAndLook(*areas, id, requestFor(id, &owner), [&](QDialog* d) { faults << onEveryTab(d, id, look); });
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    for (const auto& m : kMustMeet) {
        SCOPED_TRACE(std::string(m.window) + " " + m.control);
        EXPECT_TRUE(met.contains(QString::fromLatin1(m.window) + QLatin1Char('|') + QLatin1String(m.control) +
                                 QLatin1Char('|') + QLatin1String(m.column)));
    }
}

} } // namespace ORV_FILE_NS
