// A refused key takes nothing: it is told in a note at the field, which
// keeps its focus and the figure it held, the keys after it are taken as
// typed (never dropped, never joined to what was typed before), and nothing
// that runs when a field is left or a cell committed sees what was half
// typed. A field of whole numbers reads the program's grouped form.
#include "EditWays.h"
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "toolkit/editors/FieldNote.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

class RefusedKey : public ::testing::Test {
protected:
    void SetUp() override { prompter = scriptedPrompter(); }
    std::shared_ptr<ScriptedPrompter> prompter;
};

// Two fields in a window, the first a figure field whose leaving and
// changes the window follows, as a window that works figures out does.
struct Window {
    QWidget w;
    QLineEdit* field = new QLineEdit(&w);
    QLineEdit* other = new QLineEdit(&w);
    QStringList left, changed;
    Window(int decimals, const QString& shown, FigureKind kind = FigureKind::Plain) {
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(field);
        lay->addWidget(other);
        holdFigure(field, decimals, QStringLiteral("Catastale"), kind);
        field->setText(shown);
        QObject::connect(field, &QLineEdit::editingFinished, field, [this] { left << field->text(); });
        QObject::connect(field, &QLineEdit::textChanged, field, [this](const QString& t) { changed << t; });
        // The user comes to the field once the window has opened (its
        // opening rule done), and selects its figure to type over it.
        w.show();
        w.activateWindow();
        (void)QTest::qWaitForWindowActive(&w);
        QApplication::processEvents();
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QApplication::processEvents();
    }
};

// The refused key of each kind, typed over a figure the field shows: the
// field holds it again, keeps the focus, says why in a note at it naming
// it, and nothing that follows the field's leaving ran; the key after it
// is taken as typed.
TEST_F(RefusedKey, TheFieldKeepsItsFigureAndItsFocusAndTheNextKeyIsTaken) {
    const struct {
        int decimals;
        FigureKind kind;
        const char* keys;   // the last one refused
    } cases[] = {
        {2, FigureKind::Plain, "12,5,"},   // a second separator
        {2, FigureKind::Plain, "-"},       // a sign where no negative is taken
        {2, FigureKind::Plain, "12x"},     // a letter
        {2, FigureKind::Percent, "150"},   // past what the field takes
        {0, FigureKind::Plain, "12,5"},    // decimals in a whole number
        {0, FigureKind::Plain, "1.2,"},    // a group of thousands left open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const QString shown = c.decimals ? QStringLiteral("10") : QStringLiteral("10.000");
        Window win(c.decimals, shown, c.kind);
        prompter->messages.clear();
        prompter->notes.clear();
        QTest::keyClicks(win.field, QString::fromLatin1(c.keys));
        EXPECT_EQ(win.field->text(), shown);
        EXPECT_EQ(win.field->selectedText(), shown);   // the next key replaces it
        EXPECT_EQ(QApplication::focusWidget(), win.field);
        EXPECT_TRUE(win.left.isEmpty()) << win.left.join(QLatin1Char('|')).toStdString();
        // Told once, as a note, naming the field: no message box.
        ASSERT_EQ(prompter->notes.size(), 1) << prompter->messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(prompter->messages, prompter->notes);
        EXPECT_TRUE(prompter->notes[0].contains(QStringLiteral("«Catastale»"))) << prompter->notes[0].toStdString();
        EXPECT_EQ(fieldNoteShown(), prompter->notes[0]);
        EXPECT_EQ(fieldNoteField(), win.field);
        ASSERT_NE(fieldNoteWindow(), nullptr);
        EXPECT_FALSE(fieldNoteWindow()->isActiveWindow());
        EXPECT_TRUE(win.w.isActiveWindow());
        // The text the refused key would have made never showed.
        EXPECT_FALSE(win.changed.contains(QString::fromLatin1(c.keys)));
        // The key after it is taken (the note goes with it) and begins afresh.
        QTest::keyClicks(win.field, QStringLiteral("7"));
        EXPECT_EQ(win.field->text(), QStringLiteral("7"));
        EXPECT_TRUE(fieldNoteShown().isEmpty());
        // Left now, the window sees the figure typed after the refusal only.
        win.other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(win.left, QStringList{QStringLiteral("7")});
    }
}

// A whole number left half typed (a group of thousands still open, a
// separator alone) is no figure: the field goes back to the one it held,
// told at it, before the window hears it was left.
TEST_F(RefusedKey, AWholeNumberLeftHalfTypedGoesBackToItsFigure) {
    for (const char* keys : {"1.25", ","}) {
        SCOPED_TRACE(keys);
        Window win(0, QStringLiteral("40"));
        prompter->notes.clear();
        QTest::keyClicks(win.field, QString::fromLatin1(keys));
        EXPECT_EQ(win.field->text(), QString::fromLatin1(keys));
        win.other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(win.field->text(), QStringLiteral("40"));
        EXPECT_EQ(win.left, QStringList{QStringLiteral("40")});
        ASSERT_EQ(prompter->notes.size(), 1);
        EXPECT_TRUE(prompter->notes[0].contains(QStringLiteral("«Catastale»"))) << prompter->notes[0].toStdString();
    }
}

// A field of whole numbers reads the program's grouped form; a separator
// that would begin decimals other than zeros is refused, and the digits
// around it are never joined (1,5 is never 15, 1,2,3 never 123).
TEST_F(RefusedKey, AWholeNumberReadsTheGroupedFormAndNeverJoinsDigits) {
    const struct {
        const char* keys;
        const char* value;   // what the field holds once left
        bool refused;
    } cases[] = {
        {"1.250", "1250", false},
        {"1.250,00", "1250", false},
        {"1.250.000", "1250000", false},
        {"1,5", "40", true},
        {"1,2,3", "40", true},
        {"1250,", "1250", false},
        {"1250", "1250", false},   // control row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Window win(0, QStringLiteral("40"));
        prompter->notes.clear();
        // (The keys one by one, stopping at the first refused: the keys after
        // it would begin a figure of their own.)
        for (QChar k : QString::fromLatin1(c.keys)) {
            QTest::keyClicks(win.field, QString(k));
            if (!prompter->notes.isEmpty())
                break;
        }
        win.other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const TakenFigure t = figureOf(win.field);
        ASSERT_TRUE(t.ok()) << t.refusal.toStdString();
        EXPECT_EQ(t.value, Decimal::fromString(QString::fromLatin1(c.value)));
        EXPECT_EQ(!prompter->notes.isEmpty(), c.refused) << prompter->notes.join(QLatin1Char('|')).toStdString();
        if (c.refused) {
            EXPECT_EQ(win.field->text(), QStringLiteral("40"));
            EXPECT_TRUE(prompter->notes[0].contains(QStringLiteral("numero intero"))) << prompter->notes[0].toStdString();
        }
    }
}

// A refused key in a grid's figure cell leaves the cell's editor open on
// the cell's figure; committed, the cell holds that figure.
TEST_F(RefusedKey, AGridCellKeepsItsEditorAndItsFigure) {
    TestInstallation inst;
    inst.connectAccount();
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_RIFIUTI (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                                         "VALORE NUMERIC(15,3), FILARE INTEGER)"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_RIFIUTI (ID, ACCOUNT, VALORE, FILARE) VALUES (1, 100, 182.5, 12)"));
    NamedQueryDef def;
    def.name = QStringLiteral("SQLGtRifiuti");
    def.sql = QStringLiteral("SELECT ID, ACCOUNT, VALORE, FILARE FROM GT_RIFIUTI WHERE ACCOUNT = :ACCOUNT");
    def.table = QStringLiteral("GT_RIFIUTI");
    d.registerQuery(def);
    {
        std::unique_ptr<NamedQuery> q = d.create(def.name);
        q->open();
        DBGridModel g;
        g.setSourceModel(q.get());
        g.setColumns({{QStringLiteral("VALORE"), QStringLiteral("Valore")}, {QStringLiteral("FILARE"), QStringLiteral("Filare")}});
        g.setEditableFields({QStringLiteral("VALORE"), QStringLiteral("FILARE")});
        QTableView view;
        view.setModel(&g);
        ColorGrid(&view, QString(), QString(), QString());
        view.show();
        view.activateWindow();
        const struct {
            int column;
            const char* keys;
            const char* caption;
            const char* held;
        } cases[] = {{0, "12,5,", "Valore", "182,5"}, {0, "-", "Valore", "182,5"}, {1, "-", "Filare", "12"},
                     {1, "1,5", "Filare", "12"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.keys);
            const QModelIndex cell = g.index(0, c.column);
            view.setCurrentIndex(cell);
            view.edit(cell);
            QApplication::processEvents();
            QPointer<QLineEdit> editor;
            for (QLineEdit* e : view.viewport()->findChildren<QLineEdit*>())
                if (e->isVisible())
                    editor = e;
            ASSERT_TRUE(editor);
            editor->setFocus();
            prompter->notes.clear();
            QTest::keyClicks(editor, QString::fromLatin1(c.keys));
            QApplication::processEvents();
            ASSERT_TRUE(editor) << "the cell's editor went";
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->text(), QString::fromLatin1(c.held));
            ASSERT_EQ(prompter->notes.size(), 1);
            EXPECT_TRUE(prompter->notes[0].contains(QStringLiteral("«%1»").arg(QString::fromLatin1(c.caption))))
                << prompter->notes[0].toStdString();
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(Decimal::fromVariant(cell.data(Qt::EditRole)), Decimal::fromString(QString::fromLatin1(c.held).replace(QLatin1Char(','), QLatin1Char('.'))));
        }
    }
    DBData::shutdown();
}

} } // namespace ORV_FILE_NS
