// A refused key takes only itself: it is told in a note at the field, which
// keeps its focus and what was typed up to the slip, the keys after it
// continue the figure, and nothing that runs when a field is left or a cell
// committed sees what was half typed. A field of whole numbers reads the
// program's grouped form.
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
#include <QSpinBox>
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
    // What the field told, kept until the window is gone: closing it takes
    // the focus from the field, which tells it once more.
    QStringList left, changed;
    QWidget w;
    QLineEdit* field = new QLineEdit(&w);
    QLineEdit* other = new QLineEdit(&w);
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

// A slip takes only itself: the refused key is not typed and nothing else
// changes (the text typed up to it stays, the caret where it was, nothing
// put back or selected), the keys typed next continue the figure, the note
// naming the field stays while the user types on, and nothing that follows
// the field's leaving ran before it is left. Typed fast, as a hurried user
// types, over the figure the field shows (selected, as a user coming in
// finds it).
TEST_F(RefusedKey, ASlipTakesOnlyItselfAndTheKeysAfterItContinueTheFigure) {
    const struct {
        int decimals;
        FigureKind kind;
        const char* shown;   // the figure the field held
        const char* keys;    // typed fast, the slip among them
        const char* held;    // what the field holds after them
        const char* value;   // once left
    } cases[] = {
        {2, FigureKind::Plain, "1.400,00", "1.450,,00", "1.450,00", "1450"},   // a doubled comma
        {4, FigureKind::Plain, "", "1.250,,00", "1.250,00", "1250"},
        {3, FigureKind::Plain, "150,000", "12,5,75", "12,575", "12.575"},
        {3, FigureKind::Plain, "250", "300,,5", "300,5", "300.5"},
        {2, FigureKind::Signed, "", "35,,5", "35,5", "35.5"},
        {2, FigureKind::Plain, "", "15,,80", "15,80", "15.8"},
        {0, FigureKind::Plain, "5.200", "5.2x00", "5.200", "5200"},          // a letter in the grouped form
        {0, FigureKind::Plain, "4", "-3", "3", "3"},                        // a sign over the figure selected
        {2, FigureKind::Percent, "10", "150", "15", "15"},                   // past what the field takes
        {2, FigureKind::Plain, "10", "12x5", "125", "125"},                  // a letter
        {0, FigureKind::Plain, "40", "1,5", "1,", "1"},                      // decimals in a whole number, never 15
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Window win(c.decimals, QString::fromLatin1(c.shown), c.kind);
        prompter->messages.clear();
        prompter->notes.clear();
        QTest::keyClicks(win.field, QString::fromLatin1(c.keys));
        EXPECT_EQ(win.field->text(), QString::fromLatin1(c.held));
        EXPECT_FALSE(win.field->hasSelectedText());
        EXPECT_EQ(win.field->cursorPosition(), win.field->text().size());
        EXPECT_EQ(QApplication::focusWidget(), win.field);
        EXPECT_TRUE(win.left.isEmpty()) << win.left.join(QLatin1Char('|')).toStdString();
        // Told once, as a note, naming the field: no message box; the note
        // still there after the keys typed on.
        ASSERT_EQ(prompter->notes.size(), 1) << prompter->messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(prompter->messages, prompter->notes);
        EXPECT_TRUE(prompter->notes[0].contains(QStringLiteral("«Catastale»"))) << prompter->notes[0].toStdString();
        EXPECT_EQ(fieldNoteShown(), prompter->notes[0]);
        EXPECT_EQ(fieldNoteField(), win.field);
        ASSERT_NE(fieldNoteWindow(), nullptr);
        EXPECT_FALSE(fieldNoteWindow()->isActiveWindow());
        EXPECT_TRUE(win.w.isActiveWindow());
        // Left now, the window sees the figure typed less the slip, and the
        // note goes with the field.
        win.other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(win.left.size(), 1);
        const TakenFigure t = figureOf(win.field);
        ASSERT_TRUE(t.ok()) << t.refusal.toStdString();
        EXPECT_EQ(t.value, Decimal::fromString(QString::fromLatin1(c.value)));
        EXPECT_EQ(win.left[0], win.field->text());
        EXPECT_TRUE(fieldNoteShown().isEmpty());
    }
}

// The note stays while the user types on in the field, and goes some
// seconds after the last key.
TEST_F(RefusedKey, TheNoteStaysWhileTheUserTypesOn) {
    Window win(2, QString());
    QTest::keyClicks(win.field, QStringLiteral("12,,"));
    ASSERT_FALSE(fieldNoteShown().isEmpty());
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(1500);
        QTest::keyClicks(win.field, QStringLiteral("5"));
        EXPECT_FALSE(fieldNoteShown().isEmpty()) << "gone after " << (i + 1) * 1500 << " ms";
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return fieldNoteShown().isEmpty(); }, 20000));
    EXPECT_EQ(win.field->text(), QStringLiteral("12,5555"));
}

// A text left that holds no figure at all (a sign or a separator alone) goes
// back to the figure the field held, told at it, before the window hears it
// was left; a figure typed in part stays as typed, refused when read.
TEST_F(RefusedKey, ATextLeftWithNoFigureAtAllGoesBackToItsFigure) {
    const struct {
        int decimals;
        FigureKind kind;
        const char* keys;
        const char* held;   // once left
        bool back;
    } cases[] = {
        {0, FigureKind::Plain, ",", "40", true},
        {2, FigureKind::Signed, "-", "40", true},
        {2, FigureKind::Signed, "-,", "40", true},
        {0, FigureKind::Plain, "1.25", "1.25", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Window win(c.decimals, QStringLiteral("40"), c.kind);
        prompter->notes.clear();
        QTest::keyClicks(win.field, QString::fromLatin1(c.keys));
        EXPECT_EQ(win.field->text(), QString::fromLatin1(c.keys));
        win.other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(win.field->text(), QString::fromLatin1(c.held));
        EXPECT_EQ(win.left, QStringList{QString::fromLatin1(c.held)});
        if (c.back) {
            ASSERT_EQ(prompter->notes.size(), 1);
            EXPECT_TRUE(prompter->notes[0].contains(QStringLiteral("«Catastale»"))) << prompter->notes[0].toStdString();
        } else {
            EXPECT_FALSE(figureOf(win.field).ok());
        }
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
        {"1,5", "1", true},
        {"1,2,3", "1", true},
        {"1250,", "1250", false},
        {"1250", "1250", false},   // control row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Window win(0, QStringLiteral("40"));
        prompter->notes.clear();
        QTest::keyClicks(win.field, QString::fromLatin1(c.keys));
        win.other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const TakenFigure t = figureOf(win.field);
        ASSERT_TRUE(t.ok()) << t.refusal.toStdString();
        EXPECT_EQ(t.value, Decimal::fromString(QString::fromLatin1(c.value)));
        EXPECT_EQ(!prompter->notes.isEmpty(), c.refused) << prompter->notes.join(QLatin1Char('|')).toStdString();
        if (c.refused) {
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
        // The slip typed fast with the keys after it over the cell's figure
        // (selected as the editor opens): the cell holds what was typed
        // less the slip, the note still shown, and Return stores it.
        const struct {
            int column;
            const char* keys;
            const char* caption;
            const char* held;
        } cases[] = {{0, "12,5,75", "Valore", "12,575"}, {0, "-", "Valore", "12,575"}, {1, "-3", "Filare", "3"},
                     {1, "1,5", "Filare", "1,"}};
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
            EXPECT_EQ(fieldNoteShown(), prompter->notes[0]);
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(Decimal::fromVariant(cell.data(Qt::EditRole)),
                      takeFigure(QString(), QString::fromLatin1(c.held), 4).value);
        }
    }
    DBData::shutdown();
}

// A spin box keeps the rule: a key it refuses is told in a note naming it,
// never dropped without a word, and the figure it holds is the one shown.
TEST_F(RefusedKey, ASpinBoxTellsTheKeyItRefuses) {
    const struct {
        const char* keys;
        int value;       // shown and held
        bool refused;
    } cases[] = {{"1,5", 15, true}, {"25", 2, true}, {"1.5", 15, true}, {"-3", 3, true}, {"12", 12, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* spin = new QSpinBox(&w);
        spin->setRange(1, 20);
        setTextCaption(spin, QStringLiteral("N.Persone"));
        lay->addWidget(spin);
        auto* other = new QLineEdit(&w);
        lay->addWidget(other);
        w.show();
        w.activateWindow();
        (void)QTest::qWaitForWindowActive(&w);
        spin->setFocus(Qt::TabFocusReason);
        spin->selectAll();
        prompter->notes.clear();
        QTest::keyClicks(spin, QString::fromLatin1(c.keys));
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(spin->value(), c.value);
        EXPECT_EQ(spin->text(), QString::number(c.value));
        EXPECT_EQ(!prompter->notes.isEmpty(), c.refused) << prompter->notes.join(QLatin1Char('|')).toStdString();
        if (c.refused) {
            EXPECT_TRUE(prompter->notes[0].contains(QStringLiteral("«N.Persone»"))) << prompter->notes[0].toStdString();
        }
    }
}

} } // namespace ORV_FILE_NS
