// One rule for every figure field: a typed point is the decimal comma, a
// text that is no figure is refused at once naming the field (typed, pasted,
// dropped), a percent lies between 0 and 100; the guard holds its length
// whatever validator the window adds, and counts characters as the column
// counts them (an emoji is one).
#include "EditWays.h"
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "data/NamedQuery.h"
#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FieldNote.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FigurePrompt.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/window/DialogPrompter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class FigureRule : public ::testing::Test {
protected:
    void SetUp() override { prompter = scriptedPrompter(); }
    // Messages are told once the field has taken a change back.
    QString told() {
        QApplication::processEvents();
        return prompter->messages.join(QLatin1Char('|'));
    }
    std::shared_ptr<ScriptedPrompter> prompter;
};

void leave(QLineEdit* e) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

const QString kGrapes = QString::fromUcs4(U"\U0001F347");

} // namespace

// The figure a text typed into a field of two decimals is, and what the
// field shows once left.
TEST_F(FigureRule, APointIsTheDecimalCommaAndAFigureTakesItsFieldsDecimals) {
    const struct {
        const char* typed;
        const char* value;   // machine form; empty: refused
        const char* shown;
    } cases[] = {
        {"1.250", "1.25", "1,25"},       {"12.5", "12.5", "12,5"},          {"2.675", "2.68", "2,68"},
        {"12,345", "12.35", "12,35"},    {"1.234,5", "1234.5", "1.234,5"},  {"1.250.000", "1250000", "1.250.000"},
        {"abc", "", "abc"},              {"12 q", "", "12 q"},              {"1.2.3", "", "1.2.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const TakenFigure t = takeFigure(QStringLiteral("Prezzo"), QString::fromUtf8(c.typed), 2);
        if (!*c.value) {
            EXPECT_EQ(t.refusal, db::notAFigureMessage(QStringLiteral("Prezzo"), QString::fromUtf8(c.typed)));
            continue;
        }
        EXPECT_TRUE(t.ok()) << t.refusal.toStdString();
        EXPECT_EQ(t.value, Decimal::fromString(QString::fromLatin1(c.value)));
        EXPECT_EQ(t.text, QString::fromUtf8(c.shown));
    }
}

// Clamps are refusals: a percent discount outside 0..100 names its field.
TEST_F(FigureRule, APercentOutsideZeroToHundredIsRefusedNamingTheField) {
    for (const char* typed : {"150", "-5", "100,01"}) {
        SCOPED_TRACE(typed);
        const TakenFigure t = takeFigure(QStringLiteral("Sconto %"), QString::fromLatin1(typed), 2, FigureKind::Percent);
        EXPECT_TRUE(t.refusal.startsWith(QStringLiteral("Sconto non valido in «Sconto %»"))) << t.refusal.toStdString();
    }
    for (const char* typed : {"0", "100", "12.5"})
        EXPECT_TRUE(takeFigure(QStringLiteral("Sconto %"), QString::fromLatin1(typed), 2, FigureKind::Percent).ok())
            << typed;
}

// A held figure field, every way of editing: a figure goes in and is read
// with its point as the comma; a text that is no figure is refused at once,
// naming the field, and the field keeps its figure.
TEST_F(FigureRule, EveryWayOfEditingAFigureFieldGetsTheSameAnswer) {
    for (EditWay way : kEditWays) {
        SCOPED_TRACE(editWayName(way));
        QLineEdit e;
        e.show();
        holdFigure(&e, 2, QStringLiteral("Costo"));
        EXPECT_TRUE(isFigureHeld(&e));
        setControlText(&e, QStringLiteral("5"));
        prompter->messages.clear();
        ASSERT_TRUE(editBy(way, &e, QStringLiteral("2.75")));
        EXPECT_TRUE(told().isEmpty()) << told().toStdString();
        if (way == EditWay::Keys) {
            EXPECT_EQ(e.text(), QStringLiteral("52,75"));   // the point key types the comma
        }
        EXPECT_EQ(figureOf(&e).value, Decimal::fromString(QStringLiteral("52.75")));
        leave(&e);
        EXPECT_EQ(e.text(), QStringLiteral("52,75"));

        setControlText(&e, QStringLiteral("5"));
        prompter->messages.clear();
        ASSERT_TRUE(editBy(way, &e, QStringLiteral("12 q")));
        // Keys: the figure's keys go in, and a key refused takes only
        // itself; a paste or a drop refused takes nothing.
        EXPECT_EQ(e.text(), way == EditWay::Keys ? QStringLiteral("512") : QStringLiteral("5"));
        const QString said = told();
        EXPECT_TRUE(said.contains(QStringLiteral("Numero non valido in «Costo»"))) << said.toStdString();
        EXPECT_TRUE(figureOf(&e).ok());
    }
}

// A field whose window adds a validator of its own (before or after the
// guard) and shows a text that validator refuses still refuses a paste past
// its limit; the window's own rule keeps its say on what the user types.
TEST_F(FigureRule, TheGuardHoldsWhateverValidatorTheWindowAdds) {
    const QRegularExpression noQuote(QStringLiteral("[^']*"));
    for (bool validatorFirst : {true, false}) {
        SCOPED_TRACE(validatorFirst ? "validator before the guard" : "validator after the guard");
        QLineEdit e;
        e.show();
        if (validatorFirst)
            e.setValidator(new QRegularExpressionValidator(noQuote, &e));
        limitText(&e, 40);
        setTextCaption(&e, QStringLiteral("Modello"));
        if (!validatorFirst)
            e.setValidator(new QRegularExpressionValidator(noQuote, &e));
        e.setText(QStringLiteral("l'aratro"));   // stored before the rule: shown whole
        e.setCursorPosition(int(e.text().size()));
        prompter->messages.clear();
        ASSERT_TRUE(editBy(EditWay::CtrlV, &e, QString(200, QLatin1Char('a'))));
        EXPECT_EQ(e.text(), QStringLiteral("l'aratro"));
        EXPECT_EQ(told(), db::textTooLongMessage(QStringLiteral("Modello"), 40, 208) +
                              QStringLiteral(" Il testo non è stato incollato."));
        // A stored text the window's rule refuses can still be mended.
        QTest::keyClick(&e, Qt::Key_Backspace);
        EXPECT_EQ(e.text(), QStringLiteral("l'aratr"));
        // On a text it takes, the window's rule refuses a quote, untold.
        e.setText(QStringLiteral("aratro"));
        e.setCursorPosition(6);
        prompter->messages.clear();
        QTest::keyClicks(&e, QStringLiteral("'x"));
        EXPECT_EQ(e.text(), QStringLiteral("aratrox"));
        EXPECT_TRUE(told().isEmpty());
    }
}

// Characters are counted as the column counts them: an emoji is one.
TEST_F(FigureRule, TheGuardCountsCharactersNotUtf16Units) {
    const QString full = kGrapes.repeated(128);
    EXPECT_EQ(db::characterCount(full), 128);
    EXPECT_TRUE(overlongText(QStringLiteral("Nome"), full, 128).isEmpty());
    EXPECT_EQ(overlongText(QStringLiteral("Nome"), full + kGrapes, 128),
              db::textTooLongMessage(QStringLiteral("Nome"), 128, 129));
    // A composed text is shortened by characters, never inside one.
    EXPECT_EQ(fitComposed(kGrapes.repeated(5), QStringLiteral(" - "), QStringLiteral("AB"), 7),
              kGrapes.repeated(2) + QStringLiteral(" - AB"));
    EXPECT_EQ(db::firstCharacters(kGrapes + QStringLiteral("x"), 1), kGrapes);

    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<QWidget> c = kind == 0 ? std::unique_ptr<QWidget>(std::make_unique<QLineEdit>())
                                               : std::unique_ptr<QWidget>(std::make_unique<QPlainTextEdit>());
        SCOPED_TRACE(c->metaObject()->className());
        c->show();
        limitText(c.get(), 128);
        setTextCaption(c.get(), QStringLiteral("Nome"));
        setControlText(c.get(), QString());
        prompter->messages.clear();
        ASSERT_TRUE(editBy(EditWay::CtrlV, c.get(), full));
        EXPECT_EQ(controlText(c.get()), full);
        EXPECT_TRUE(told().isEmpty()) << told().toStdString();
        ASSERT_TRUE(editBy(EditWay::CtrlV, c.get(), kGrapes.repeated(2)));
        EXPECT_EQ(controlText(c.get()), full);
        EXPECT_EQ(told(), db::textTooLongMessage(QStringLiteral("Nome"), 128, 130) +
                              QStringLiteral(" Il testo non è stato incollato."));
    }
}

// The column agrees: a column of 10 characters keeps 10 emoji, and the
// check against it counts them so.
TEST_F(FigureRule, AColumnHoldsAsManyEmojiAsItsLength) {
    TestInstallation inst;
    inst.connectAccount();
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_NOMI (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10))"));
    const ColumnRef nome{DbRole::Main, QStringLiteral("GT_NOMI"), QStringLiteral("NOME")};
    EXPECT_TRUE(overlongForColumn(QStringLiteral("Nome"), kGrapes.repeated(10), nome).isEmpty());
    EXPECT_EQ(overlongForColumn(QStringLiteral("Nome"), kGrapes.repeated(11), nome),
              db::textTooLongMessage(QStringLiteral("Nome"), 10, 11));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_NOMI (ID, NOME) VALUES (1, :NOME)"),
            {{QStringLiteral("NOME"), kGrapes.repeated(10)}});
    EXPECT_EQ(d.scalar(DbRole::Main, QStringLiteral("SELECT NOME FROM GT_NOMI WHERE ID = 1")).toString(),
              kGrapes.repeated(10));
    DBData::shutdown();
}

// A grid's cell of a figure column answers as a figure field.
TEST_F(FigureRule, AFigureCellOfAGridTakesTheSameRule) {
    TestInstallation inst;
    inst.connectAccount();
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_CELLE (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                                         "COSTO NUMERIC(15,2), NOTE VARCHAR(10), FILARE INTEGER)"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_CELLE (ID, ACCOUNT, COSTO, NOTE, FILARE) VALUES (1, 100, 5, 'a', 12)"));
    NamedQueryDef def;
    def.name = QStringLiteral("SQLGtCelle");
    def.sql = QStringLiteral("SELECT ID, ACCOUNT, COSTO, NOTE, FILARE FROM GT_CELLE WHERE ACCOUNT = :ACCOUNT");
    def.table = QStringLiteral("GT_CELLE");
    d.registerQuery(def);
    {
        std::unique_ptr<NamedQuery> q = d.create(def.name);
        q->open();
        DBGridModel g;
        g.setSourceModel(q.get());
        g.setColumns({{QStringLiteral("COSTO"), QStringLiteral("Costo")},
                      {QStringLiteral("NOTE"), QStringLiteral("Note")},
                      {QStringLiteral("FILARE"), QStringLiteral("Filare")}});
        g.setEditableFields({QStringLiteral("COSTO"), QStringLiteral("NOTE"), QStringLiteral("FILARE")});
        QTableView view;
        view.setModel(&g);
        ColorGridDelegate* cells = ColorGrid(&view, QString(), QString(), QString());
        view.show();
        QStyleOptionViewItem opt;
        std::unique_ptr<QWidget> costo(cells->createEditor(view.viewport(), opt, g.index(0, 0)));
        std::unique_ptr<QWidget> note(cells->createEditor(view.viewport(), opt, g.index(0, 1)));
        auto* e = qobject_cast<QLineEdit*>(costo.get());
        ASSERT_TRUE(e) << costo->metaObject()->className();
        EXPECT_TRUE(isFigureHeld(e));
        EXPECT_FALSE(isFigureHeld(note.get()));
        e->show();
        setControlText(e, QStringLiteral("5"));
        prompter->messages.clear();
        ASSERT_TRUE(editBy(EditWay::CtrlV, e, QStringLiteral("12 q")));
        EXPECT_EQ(e->text(), QStringLiteral("5"));
        EXPECT_TRUE(told().contains(QStringLiteral("«Costo»"))) << told().toStdString();
        // A whole number's cell is a figure field too (no spin box that drops
        // a letter without a word and keeps the old figure under its arrows).
        std::unique_ptr<QWidget> row(cells->createEditor(view.viewport(), opt, g.index(0, 2)));
        auto* r = qobject_cast<QLineEdit*>(row.get());
        ASSERT_TRUE(r) << row->metaObject()->className();
        cells->setEditorData(r, g.index(0, 2));
        EXPECT_EQ(r->text(), QStringLiteral("12"));
        r->show();
        r->end(false);
        prompter->messages.clear();
        ASSERT_TRUE(editBy(EditWay::Keys, r, QStringLiteral("a")));
        EXPECT_EQ(r->text(), QStringLiteral("12"));
        EXPECT_TRUE(told().contains(QStringLiteral("Numero non valido in «Filare»"))) << told().toStdString();
        // The refused key took only itself: the next key continues the figure.
        QTest::keyClicks(r, QStringLiteral("4"));
        cells->setModelData(r, &g, g.index(0, 2));
        EXPECT_EQ(g.index(0, 2).data().toString(), QStringLiteral("124"));
    }
    DBData::shutdown();
}

// A figure asked through the desktop's prompt is held by the same rule.
TEST_F(FigureRule, APromptForAFigureTakesTheSameRule) {
    Prompter::install(std::make_shared<DialogPrompter>());
    bool held = false;
    QString kept;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (auto* e = d->findChild<QLineEdit*>()) {
            held = isFigureHeld(e);
            e->setText(QStringLiteral("5"));
            e->end(false);
            e->insert(QStringLiteral(" q"));   // as a paste brings it
            kept = e->text();
        }
        d->reject();
    });
    askFigureForColumn(QStringLiteral("Costo"), QStringLiteral("Costo:"), QStringLiteral("Costo"), ColumnRef{}, {}, 2);
    QApplication::processEvents();
    EXPECT_TRUE(held);
    EXPECT_EQ(kept, QStringLiteral("5"));
    // The allotment's prompt: 250 proposed, "300,,5" typed fast over it and
    // OK: the doubled comma takes only itself, told at the prompt's field.
    QString note;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (auto* e = d->findChild<QLineEdit*>()) {
            e->selectAll();
            QTest::keyClicks(e, QStringLiteral("300,,5"));
            note = fieldNoteShown();
        }
        d->accept();
    });
    const std::optional<TakenFigure> t =
        askFigureForColumn(QStringLiteral("Modifica Qta Assegnata"), QString(), QStringLiteral("Qta Assegnata"), ColumnRef{},
                           QStringLiteral("250"), 3);
    Prompter::install(prompter);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->value, Decimal::fromString(QStringLiteral("300.5")));
    EXPECT_TRUE(note.contains(QStringLiteral("«Qta Assegnata»"))) << note.toStdString();
}

// A figure the program showed with its thousands points keeps them while
// the user edits it: what is left of "1.250,00" is a thousand and more,
// whichever way it is edited; a point typed by its key is the comma.
TEST_F(FigureRule, AShownThousandsPointStaysOneWhenTheFigureIsEdited) {
    const struct {
        const char* shown;   // set by the program
        int from, length;    // what is selected and typed over (length 0: the cursor at `from`)
        int backspaces;
        const char* keys;
        const char* text;    // the field's text then
        const char* value;   // what it holds
    } cases[] = {
        {"1.250,00", 8, 0, 3, "", "1.250", "1250"},             // End and three backspaces
        {"1.250,00", 2, 6, 0, "300", "1.300", "1300"},           // the thousands' tail typed over
        {"12.345.678,50", 13, 0, 3, "", "12.345.678", "12345678"},
        {"-1.250,00", 9, 0, 3, "", "-1.250", "-1250"},
        {"", 0, 0, 0, "1.250", "1,250", "1.25"},                  // typed by keys into an empty field
        {"1.250,00", 0, 8, 0, "1.250", "1,250", "1.25"},          // the whole figure typed over
        {"1.250,00", 8, 0, 0, "5", "1.250,005", "1250.01"},       // rounded to the field's two decimals
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " / " + c.keys);
        QLineEdit e;
        e.show();
        // (A balance, which may be negative.)
        holdFigure(&e, 2, QStringLiteral("Superficie"), *c.shown == '-' ? FigureKind::Signed : FigureKind::Plain);
        e.setText(QString::fromLatin1(c.shown));
        if (c.length > 0)
            e.setSelection(c.from, c.length);
        else
            e.setCursorPosition(c.from);
        for (int i = 0; i < c.backspaces; ++i)
            QTest::keyClick(&e, Qt::Key_Backspace);
        QTest::keyClicks(&e, QString::fromLatin1(c.keys));
        EXPECT_EQ(e.text(), QString::fromLatin1(c.text));
        const TakenFigure t = figureOf(&e);
        ASSERT_TRUE(t.ok()) << t.refusal.toStdString();
        EXPECT_EQ(t.value, Decimal::fromString(QString::fromLatin1(c.value)));
        EXPECT_EQ(leaveFigure(&e).value, t.value);   // left, it holds the same figure
        EXPECT_EQ(figureOf(&e).value, t.value);
    }
}

// The same through the desktop's prompt: the answer is the figure shown,
// edited, with its thousands.
TEST_F(FigureRule, APromptKeepsTheThousandsOfTheFigureItShowed) {
    Prompter::install(std::make_shared<DialogPrompter>());
    auto answer = [](int backspaces) {
        QTimer::singleShot(0, [backspaces] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            if (auto* e = d->findChild<QLineEdit*>()) {
                e->end(false);
                for (int i = 0; i < backspaces; ++i)
                    QTest::keyClick(e, Qt::Key_Backspace);
            }
            d->accept();
        });
    };
    answer(3);
    const std::optional<TakenFigure> t = askFigureForColumn(QStringLiteral("Costo"), QStringLiteral("Costo:"),
                                                            QStringLiteral("Costo"), ColumnRef{},
                                                            QStringLiteral("1.250,00"), 2);
    answer(0);
    const std::optional<QString> asked = askFigureText(QStringLiteral("Totale"), QStringLiteral("Totale:"),
                                                       QStringLiteral("Totale"), QStringLiteral("1.250,5"), 3);
    QApplication::processEvents();
    Prompter::install(prompter);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->value, Decimal(1250));
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(*asked, QStringLiteral("1250,5"));
}

// A grid's figure cell shows its stored figure as the user types it, so a
// stored 1,125 (in machine form "1.125") stays 1,125 when the cell is left
// as it was, and an edit is read as a figure field reads it.
TEST_F(FigureRule, AFigureCellShowsAndStoresItsFigureInItalianForm) {
    TestInstallation inst;
    inst.connectAccount();
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_DOSI (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                                         "DOSE NUMERIC(15,3))"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_DOSI (ID, ACCOUNT, DOSE) VALUES (1, 100, 1.125)"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_DOSI (ID, ACCOUNT, DOSE) VALUES (2, 100, 1250.5)"));
    NamedQueryDef def;
    def.name = QStringLiteral("SQLGtDosi");
    def.sql = QStringLiteral("SELECT ID, ACCOUNT, DOSE FROM GT_DOSI WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    def.table = QStringLiteral("GT_DOSI");
    d.registerQuery(def);
    {
        std::unique_ptr<NamedQuery> q = d.create(def.name);
        q->open();
        DBGridModel g;
        g.setSourceModel(q.get());
        g.setColumns({{QStringLiteral("DOSE"), QStringLiteral("Dose")}});
        g.setEditableFields({QStringLiteral("DOSE")});
        QTableView view;
        view.setModel(&g);
        ColorGridDelegate* cells = ColorGrid(&view, QString(), QString(), QString());
        view.show();
        const struct {
            int row;
            const char* shown;
            int backspaces;
            const char* keys;
            const char* stored;
        } cases[] = {{0, "1,125", 0, "", "1.125"}, {0, "1,125", 1, "", "1.12"}, {1, "1250,5", 2, "", "1250"},
                     {1, "1250,5", 0, "25", "1250.525"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.shown) + " " + c.keys);
            QStyleOptionViewItem opt;
            std::unique_ptr<QWidget> editor(cells->createEditor(view.viewport(), opt, g.index(c.row, 0)));
            auto* e = qobject_cast<QLineEdit*>(editor.get());
            ASSERT_TRUE(e);
            e->show();
            cells->setEditorData(e, g.index(c.row, 0));
            EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
            e->end(false);
            for (int i = 0; i < c.backspaces; ++i)
                QTest::keyClick(e, Qt::Key_Backspace);
            QTest::keyClicks(e, QString::fromLatin1(c.keys));
            cells->setModelData(e, &g, g.index(c.row, 0));
            EXPECT_EQ(Decimal::fromVariant(q->editValue(QStringLiteral("DOSE"))),
                      Decimal::fromString(QString::fromLatin1(c.stored)));
            q->cancel();
        }
    }
    DBData::shutdown();
}

// A figure the column's type cannot hold is refused at once, however it
// comes, naming the field by the label beside it as it reads then (a label
// the window rewrites as the record changes).
TEST_F(FigureRule, AFigureTheColumnCannotHoldIsRefusedAtOnceByTheLabelSeen) {
    TestInstallation inst;
    inst.connectAccount();
    MDBData().write(DbRole::Main, QStringLiteral("CREATE TABLE GT_NUMERI (ID INTEGER NOT NULL PRIMARY KEY, NUMERO INTEGER)"));
    {
        QWidget w;
        auto* lay = new QHBoxLayout(&w);
        auto* label = new QLabel(&w);
        auto* e = new QLineEdit(&w);
        lay->addWidget(label);
        lay->addWidget(e);
        e->setProperty(kCaptionFromScreen, true);
        bindFigureToColumn(e, ColumnRef{DbRole::Main, QStringLiteral("GT_NUMERI"), QStringLiteral("NUMERO")},
                           QStringLiteral("Numero a pagare"));
        w.show();
        for (const char* caption : {"Affitto €", "Rata €"}) {
            label->setText(QString::fromUtf8(caption));
            for (EditWay way : kEditWays) {
                SCOPED_TRACE(std::string(caption) + " " + editWayName(way));
                setControlText(e, QStringLiteral("99999999"));
                prompter->messages.clear();
                ASSERT_TRUE(editBy(way, e, way == EditWay::Keys ? QStringLiteral("99") : QStringLiteral("999")));
                // Typed, the second 9 is refused and takes only itself; a
                // paste or a drop refused takes nothing.
                EXPECT_EQ(e->text(), way == EditWay::Keys ? QStringLiteral("999999999") : QStringLiteral("99999999"));
                EXPECT_TRUE(told().contains(QStringLiteral("«%1»").arg(QString::fromUtf8(caption)))) << told().toStdString();
            }
            setControlText(e, QStringLiteral("2147483647"));
            EXPECT_TRUE(figureOf(e).ok());
        }
    }
    DBData::shutdown();
}


// Rules of their own kind, held the same way: a text that keeps quotes and
// angle brackets out, a text of digits (a document number) and a coordinate.
TEST_F(FigureRule, AMarkupFreeTextDigitsAndACoordinateRefuseAtOnceNamingTheField) {
    const struct {
        const char* kind;
        const char* before;
        const char* wrong;
        const char* right;
        const char* told;
    } cases[] = {
        {"markup", "Rossi", "'", " Bianchi", "Carattere non ammesso in «Nome»"},
        {"digits", "0012", "a", "345", "Testo non valido in «Nome»"},
        {"lat", "43", "a", ",1234567", "Coordinata non valida in «LAT»"},
        {"lat", "9", "5", ",5", "Coordinata non valida in «LAT»"},
        {"lng", "18", "1", "0", "Coordinata non valida in «LNG»"},
    };
    for (const auto& c : cases) {
        for (EditWay way : kEditWays) {
            SCOPED_TRACE(std::string(c.kind) + " " + c.wrong + " " + editWayName(way));
            QLineEdit e;
            e.show();
            const QString kind = QString::fromLatin1(c.kind);
            if (kind == QLatin1String("markup") || kind == QLatin1String("digits")) {
                setTextCaption(&e, QStringLiteral("Nome"));
                if (kind == QLatin1String("markup"))
                    refuseMarkup(&e);
                else
                    holdDigits(&e);
            } else {
                holdCoordinate(&e, kind.toUpper(), kind == QLatin1String("lat") ? 90 : 180);
            }
            setControlText(&e, QString::fromUtf8(c.before));
            prompter->messages.clear();
            ASSERT_TRUE(editBy(way, &e, QString::fromUtf8(c.wrong)));
            EXPECT_EQ(e.text(), QString::fromUtf8(c.before));
            EXPECT_TRUE(told().startsWith(QString::fromUtf8(c.told))) << told().toStdString();
            prompter->messages.clear();
            ASSERT_TRUE(editBy(way, &e, QString::fromUtf8(c.right)));
            EXPECT_EQ(e.text(), QString::fromUtf8(c.before) + QString::fromUtf8(c.right));
            EXPECT_TRUE(told().isEmpty()) << told().toStdString();
        }
    }
    // A text box: a paste with a quote is refused whole.
    QPlainTextEdit box;
    box.show();
    setTextCaption(&box, QStringLiteral("Note"));
    refuseMarkup(&box);
    setControlText(&box, QStringLiteral("uva"));
    for (EditWay way : kEditWays) {
        SCOPED_TRACE(editWayName(way));
        prompter->messages.clear();
        ASSERT_TRUE(editBy(way, &box, way == EditWay::Keys ? QStringLiteral("'") : QStringLiteral(" \"nera\"")));
        EXPECT_EQ(box.toPlainText(), QStringLiteral("uva"));
        EXPECT_TRUE(told().startsWith(QStringLiteral("Carattere non ammesso in «Note»"))) << told().toStdString();
    }
}

// A quantity, a price, a count is never negative: its sign is refused at
// once, however it comes, naming the field, as a letter is; a figure let be
// negative (a balance) keeps it. A read or a prompt refuses it alike.
TEST_F(FigureRule, ANegativeIsRefusedNamingTheFieldUnlessTheFieldTakesOne) {
    const QString refused = QStringLiteral("Numero non valido in «Quantità»: \"-5\" è negativo, e il campo non "
                                           "prende numeri negativi. Il campo tiene il suo valore.");
    for (EditWay way : kEditWays) {
        SCOPED_TRACE(editWayName(way));
        for (bool negative : {false, true}) {
            QLineEdit e;
            e.show();
            holdFigure(&e, 3, QStringLiteral("Quantità"));
            if (negative)
                letFigureBeNegative(&e);
            EXPECT_EQ(heldFigureKind(&e), negative ? FigureKind::Signed : FigureKind::Plain);
            setControlText(&e, QString());
            prompter->messages.clear();
            ASSERT_TRUE(editBy(way, &e, QStringLiteral("-5")));
            if (negative) {
                EXPECT_EQ(e.text(), QStringLiteral("-5"));
                EXPECT_TRUE(told().isEmpty()) << told().toStdString();
                EXPECT_EQ(figureOf(&e).value, Decimal(-5));
                continue;
            }
            // (Typed, the sign is refused and the field keeps what it held;
            // the key after it is taken as typed, never dropped.)
            EXPECT_EQ(e.text(), way == EditWay::Keys ? QStringLiteral("5") : QString());
            EXPECT_TRUE(told().startsWith(QStringLiteral("Numero non valido in «Quantità»: \"-")))
                << told().toStdString();
        }
    }
    // Read from a text given as it is, or asked: the same refusal.
    EXPECT_EQ(takeFigure(QStringLiteral("Quantità"), QStringLiteral("-5"), 3).refusal, refused);
    EXPECT_TRUE(takeFigure(QStringLiteral("Saldo"), QStringLiteral("-5"), 2, FigureKind::Signed).ok());
    EXPECT_EQ(negativeRefused(QStringLiteral("Quantità"), Decimal(-5)), refused);
    EXPECT_TRUE(negativeRefused(QStringLiteral("Saldo"), Decimal(-5), FigureKind::Signed).isEmpty());
    prompter->texts = {QStringLiteral("-5")};
    bool wasRefused = false;
    EXPECT_FALSE(askFigureForColumn(QStringLiteral("QUANTITA'"), QString(), QStringLiteral("Quantità"), ColumnRef{}, {},
                                    3, FigureKind::Plain, &wasRefused));
    EXPECT_TRUE(wasRefused);
    EXPECT_EQ(prompter->lastMessage(), refused);
}

// A text the field reads one way is shown and handed on that way: a pasted
// "0.125" is no thousands' grouping, so the field of two decimals shows 0,13
// once left and hands on 0,13; a figure a logic gives back leaves the field
// as it is when it holds that figure already (its thousands stay shown).
TEST_F(FigureRule, WhatTheFieldShowsOnceLeftIsWhatItHandsOn) {
    const struct {
        const char* given;   // put in by a paste
        const char* shown;   // once left
        const char* handed;  // figureFieldText
        const char* value;
    } cases[] = {
        {"0.125", "0,13", "0,13", "0.13"},
        {"1.250", "1.250", "1250", "1250"},
        {"1.5", "1,5", "1,5", "1.5"},
        {"12.345.678", "12.345.678", "12345678", "12345678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        QLineEdit e;
        e.show();
        holdFigure(&e, 2, QStringLiteral("Costo Acquisto €"));
        setControlText(&e, QString());
        ASSERT_TRUE(editBy(EditWay::CtrlV, &e, QString::fromLatin1(c.given)));
        const TakenFigure left = leaveFigure(&e);
        ASSERT_TRUE(left.ok()) << left.refusal.toStdString();
        EXPECT_EQ(e.text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(figureFieldText(&e), QString::fromLatin1(c.handed));
        EXPECT_EQ(left.value, Decimal::fromString(QString::fromLatin1(c.value)));
        // The text handed on reads as the same figure.
        EXPECT_EQ(takeFigure(QStringLiteral("Costo Acquisto €"), figureFieldText(&e), 2).value, left.value);
    }
    QLineEdit e;
    holdFigure(&e, 2, QStringLiteral("Quantità"));
    e.setText(QStringLiteral("2.000,00"));
    setFigureText(&e, QStringLiteral("2000"));
    EXPECT_EQ(e.text(), QStringLiteral("2.000,00"));
    setFigureText(&e, QStringLiteral("2.500,00"));
    EXPECT_EQ(e.text(), QStringLiteral("2.500,00"));
}

// A window that works its figures out again on every key hands the field's
// figure back to it while the user types: the text typed stays as typed, so
// "1.250" with its last digit deleted and typed again is 1250 once left, not
// the 1,25 the half-typed "1.25" reads as.
TEST_F(FigureRule, AFieldWorkedOutOnEveryKeyKeepsWhatIsTyped) {
    QWidget w;
    auto* e = new QLineEdit(&w);
    new QLineEdit(&w);
    holdFigure(e, 0, QStringLiteral("Erogazione LT/HA"));
    QObject::connect(e, &QLineEdit::textEdited, e, [e] { setFigureText(e, figureFieldText(e)); });
    w.show();
    e->setText(QStringLiteral("1.250"));
    e->setModified(false);
    deleteDecimalsAndLeave(e);
    EXPECT_EQ(e->text(), QStringLiteral("1.250"));
    EXPECT_EQ(figureOf(e).value, Decimal(1250));
}

} } // namespace ORV_FILE_NS
