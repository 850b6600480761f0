// The toolkit's guard of a stored field: a text longer than its column is
// refused whole, naming the field, whichever way it comes (keys, Ctrl+V, the
// context menu, a drop); a figure is the figure its column keeps, shown as
// it is stored and bound exactly; a text that is no figure, or one its column
// cannot hold, is refused naming the field and nothing is written.
#include "EditWays.h"
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/window/DialogPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class FieldGuard : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        inst = std::make_unique<TestInstallation>();
        inst->connectAccount();
        DBData& d = MDBData();
        d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_PREZZI (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                                             "COSTO NUMERIC(15,2), RATA NUMERIC(15,2), N_DOC INTEGER, "
                                             "NOTE VARCHAR(10), ELENCO BLOB SUB_TYPE TEXT)"));
        d.write(DbRole::Main, QStringLiteral("CREATE SEQUENCE GEN_GT_PREZZI_ID"));
    }
    void TearDown() override { DBData::shutdown(); }
    QString stored(const QString& column) {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT CAST(%1 AS VARCHAR(30)) FROM GT_PREZZI").arg(column))
            .toString();
    }
    int rows() { return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM GT_PREZZI")).toInt(); }

    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<TestInstallation> inst;
};

QString refusal(const QString& caption, int limit, int length, bool typed) {
    return QStringLiteral("Testo troppo lungo in «%1»: al massimo %2 caratteri (ne ha %3).%4")
        .arg(caption)
        .arg(limit)
        .arg(length)
        .arg(typed ? QString() : QStringLiteral(" Il testo non è stato incollato."));
}

std::unique_ptr<QWidget> textControl(int kind) {
    switch (kind) {
    case 0: return std::make_unique<QLineEdit>();
    case 1: return std::make_unique<QPlainTextEdit>();
    case 2: return std::make_unique<QTextEdit>();
    default: {
        auto cb = std::make_unique<QComboBox>();
        cb->setEditable(true);
        cb->addItems({QStringLiteral("ROSSO"), QStringLiteral("BIANCO")});
        return cb;
    }
    }
}

} // namespace

// One table: every kind of text control under every way of editing. A text
// that would pass the limit is refused whole, naming the field, and the
// field keeps what it had; what fits goes in.
TEST_F(FieldGuard, EveryWayOfEditingIsRefusedWholeNamingTheField) {
    for (int kind = 0; kind < 4; ++kind)
        for (EditWay way : kEditWays) {
            std::unique_ptr<QWidget> c = textControl(kind);
            SCOPED_TRACE(std::string(c->metaObject()->className()) + " " + editWayName(way));
            c->show();
            bindTextToColumn(c.get(), QStringLiteral("GT_PREZZI"), QStringLiteral("NOTE"), QStringLiteral("Note"));
            EXPECT_TRUE(isTextHeld(c.get()));
            EXPECT_EQ(textLimit(c.get()), 10);
            setControlText(c.get(), QStringLiteral("abc"));
            prompter->messages.clear();
            ASSERT_TRUE(editBy(way, c.get(), QStringLiteral("0123456789")));
            EXPECT_EQ(controlText(c.get()), way == EditWay::Keys ? QStringLiteral("abc0123456") : QStringLiteral("abc"));
            EXPECT_EQ(prompter->lastMessage(), way == EditWay::Keys ? refusal(QStringLiteral("Note"), 10, 11, true)
                                                                    : refusal(QStringLiteral("Note"), 10, 13, false))
                << prompter->messages.join(QLatin1Char('|')).toStdString();
            // What fits goes in, by the same way.
            setControlText(c.get(), QStringLiteral("abc"));
            prompter->messages.clear();
            ASSERT_TRUE(editBy(way, c.get(), QStringLiteral("1234567")));
            EXPECT_EQ(controlText(c.get()), QStringLiteral("abc1234567"));
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
        }
}

// Qt's own limit, which cuts a paste silently, is not what holds a field;
// a stored text longer than the field's limit is shown whole.
// A field of a text blob is held by the guard with no limit: every way of
// editing brings a long list in whole, untold, and the editor stores it whole.
TEST_F(FieldGuard, AFieldOfATextBlobTakesAnyLengthWhole) {
    const ColumnRef list{DbRole::Main, QStringLiteral("GT_PREZZI"), QStringLiteral("ELENCO")};
    EXPECT_EQ(columnTextLength(list), DBData::kAnyLength);
    EXPECT_TRUE(overlongForColumn(QStringLiteral("Elenco"), QString(5000, QLatin1Char('1')), list).isEmpty());
    QStringList parcels;
    for (int i = 0; i < 600; ++i)
        parcels << QString::number(20000 + i);
    const QString whole = parcels.join(QLatin1Char(','));   // 3,599 characters
    for (int kind = 0; kind < 4; ++kind)
        for (EditWay way : kEditWays) {
            std::unique_ptr<QWidget> c = textControl(kind);
            SCOPED_TRACE(std::string(c->metaObject()->className()) + " " + editWayName(way));
            c->show();
            bindTextToColumn(c.get(), list, QStringLiteral("Elenco"));
            EXPECT_TRUE(isTextHeld(c.get()));
            EXPECT_EQ(textLimit(c.get()), 0);
            setControlText(c.get(), QString());
            prompter->messages.clear();
            ASSERT_TRUE(editBy(way, c.get(), way == EditWay::Keys ? QStringLiteral("123") : whole));
            EXPECT_EQ(controlText(c.get()), way == EditWay::Keys ? QStringLiteral("123") : whole);
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
        }
    // Through an editor's binding, stored whole.
    TableEditorLogic logic(QStringLiteral("GT_PREZZI"), QStringLiteral("GEN_GT_PREZZI_ID"));
    logic.addField(QStringLiteral("ELENCO"), FieldType::Text, QStringLiteral("Elenco"));
    ASSERT_TRUE(logic.load());
    QLineEdit eElenco;
    EditorBinding b(FieldStore::of(logic));
    b.add({QStringLiteral("ELENCO"), &eElenco, FieldType::Text, QStringLiteral("Elenco")});
    b.toWidgets();
    EXPECT_TRUE(isTextHeld(&eElenco));
    eElenco.setText(whole);
    eElenco.setModified(true);
    b.toStore();
    {
        UnitOfWork unit;
        logic.save();
        unit.commit();
    }
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT ELENCO FROM GT_PREZZI")).toString(), whole);
}

TEST_F(FieldGuard, AFieldIsNotHeldByQtsLengthAndShowsALongerStoredTextWhole) {
    QLineEdit e;
    e.setMaxLength(5);
    limitText(&e, 10);
    EXPECT_EQ(e.maxLength(), 32767);
    e.setText(QString(14, QLatin1Char('s')));
    EXPECT_EQ(e.text().size(), 14);
    QPlainTextEdit p;
    limitText(&p, 10);
    p.setPlainText(QString(14, QLatin1Char('s')));
    EXPECT_EQ(p.toPlainText().size(), 14);
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->messages.join(QLatin1Char('|')).toStdString();
    // A validator of the field's own still has its say.
    QLineEdit digits;
    digits.setValidator(new QIntValidator(0, 999999, &digits));
    limitText(&digits, 4);
    QTest::keyClicks(&digits, QStringLiteral("12a3"));
    EXPECT_EQ(digits.text(), QStringLiteral("123"));
}

// The prompter's text question for a stored field is held like any field.
TEST_F(FieldGuard, APromptForAColumnIsHeld) {
    Prompter::install(std::make_shared<DialogPrompter>());
    bool held = false;
    int limit = 0;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (auto* e = d->findChild<QLineEdit*>()) {
            held = isTextHeld(e);
            limit = textLimit(e);
            caption = textCaption(e);
        }
        d->reject();
    });
    askTextForColumn(QStringLiteral("Nota"), QStringLiteral("Nota:"), QStringLiteral("Nota del prezzo"),
                     ColumnRef{DbRole::Main, QStringLiteral("GT_PREZZI"), QStringLiteral("NOTE")});
    Prompter::install(prompter);
    EXPECT_TRUE(held);
    EXPECT_EQ(limit, 10);
    EXPECT_EQ(caption, QStringLiteral("Nota del prezzo"));
}

namespace {

class PriceLogic : public TableEditorLogic {
public:
    PriceLogic() : TableEditorLogic(QStringLiteral("GT_PREZZI"), QStringLiteral("GEN_GT_PREZZI_ID")) {
        addField(QStringLiteral("COSTO"), FieldType::Decimal, QStringLiteral("Costo acquisto"));
        addField(QStringLiteral("N_DOC"), FieldType::Integer, QStringLiteral("N. Doc."));
    }
};

void leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

// One table of figures through a bound editor: typed, shown when the field
// is left, stored. A text that is no figure, or one the column cannot hold,
// is refused naming the field and nothing is written.
TEST_F(FieldGuard, ABoundFigureIsShownAndStoredAsItsColumnKeepsIt) {
    const struct {
        const char* typed;
        const char* shown;   // empty: refused
        const char* stored;
        const char* refused;
    } cases[] = {
        {"1,005", "1,01", "1.01", ""},
        {"1200,505", "1200,51", "1200.51", ""},
        {"10000,555", "10000,56", "10000.56", ""},
        {"12,345", "12,35", "12.35", ""},
        {"-2,675", "-2,675", "", "Numero non valido in «Costo acquisto»: \"-2,675\" è negativo, e il campo non prende "
                                 "numeri negativi. Il campo tiene il suo valore."},
        {"1.234,5", "1.234,5", "1234.50", ""},
        {"0.125", "0,13", "0.13", ""},     // no thousands: shown and stored alike
        {"1.250", "1.250", "1250.00", ""},  // the thousands of a figure shown grouped
        {"12 q", "12 q", "", "Numero non valido: Costo acquisto"},
        {"dodici", "dodici", "", "Numero non valido: Costo acquisto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM GT_PREZZI"));
        PriceLogic logic;
        ASSERT_TRUE(logic.load());
        QLineEdit eCosto;
        EditorBinding b(FieldStore::of(logic));
        b.add({QStringLiteral("COSTO"), &eCosto, FieldType::Decimal, QStringLiteral("Costo acquisto"), 2});
        b.toWidgets();
        eCosto.setText(QString::fromUtf8(c.typed));   // a text the field holds as the user left it
        eCosto.setModified(true);
        leave(&eCosto);
        EXPECT_EQ(eCosto.text(), QString::fromUtf8(c.shown));
        if (*c.refused) {
            try {
                b.toStore();
                ADD_FAILURE() << "taken";
            } catch (const BindingError& e) {
                EXPECT_EQ(e.text(), QString::fromUtf8(c.refused));
            }
            EXPECT_EQ(rows(), 0);
            continue;
        }
        b.toStore();
        {
            UnitOfWork unit;
            logic.save();
            unit.commit();
        }
        EXPECT_EQ(stored(QStringLiteral("COSTO")), QString::fromUtf8(c.stored));
    }
}

TEST_F(FieldGuard, AWholeNumberTheColumnCannotHoldIsRefusedNamingTheField) {
    PriceLogic logic;
    ASSERT_TRUE(logic.load());
    QLineEdit eDoc;
    EditorBinding b(FieldStore::of(logic));
    b.add({QStringLiteral("N_DOC"), &eDoc, FieldType::Integer, QStringLiteral("N. Doc.")});
    for (const char* typed : {"123456789012", "3O"}) {
        SCOPED_TRACE(typed);
        eDoc.setText(QString::fromLatin1(typed));
        try {
            b.toStore();
            ADD_FAILURE() << "taken";
        } catch (const BindingError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("N. Doc."))) << e.text().toStdString();
        }
    }
    // The keys of a whole number only.
    eDoc.clear();
    // (The letter takes only itself: the keys after it continue the figure.)
    QTest::keyClicks(&eDoc, QStringLiteral("3O4"));
    EXPECT_EQ(eDoc.text(), QStringLiteral("34"));
}

// The writers below the binding: the edited query's post and the table
// editor's save bind a figure at its column's scale, whatever they are
// handed (a text with more decimals, a double), and refuse a text that is
// no figure naming the field.
TEST_F(FieldGuard, PostAndSaveBindAFigureExactlyAtItsColumnsScale) {
    NamedQueryDef def;
    def.name = QStringLiteral("SQLGtPrezzi");
    def.sql = QStringLiteral("SELECT ID, ACCOUNT, COSTO, RATA, N_DOC, NOTE FROM GT_PREZZI WHERE ACCOUNT = :ACCOUNT");
    def.table = QStringLiteral("GT_PREZZI");
    def.generator = QStringLiteral("GEN_GT_PREZZI_ID");
    MDBData().registerQuery(def);
    std::unique_ptr<NamedQuery> q = MDBData().create(def.name);
    q->open();
    {
        UnitOfWork unit;
        q->append();
        q->setField(QStringLiteral("COSTO"), QStringLiteral("1.0050"));
        q->setField(QStringLiteral("RATA"), 1200.505);
        q->post();
        unit.commit();
    }
    EXPECT_EQ(stored(QStringLiteral("COSTO")), QStringLiteral("1.01"));
    EXPECT_EQ(stored(QStringLiteral("RATA")), QStringLiteral("1200.51"));
    {
        UnitOfWork unit;
        q->edit();
        q->setField(QStringLiteral("RATA"), QStringLiteral("12 q"));
        try {
            q->post();
            ADD_FAILURE() << "posted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Numero non valido in «Rata»: \"12 q\". Nulla è stato registrato."));
        }
    }
    EXPECT_EQ(stored(QStringLiteral("RATA")), QStringLiteral("1200.51"));

    PriceLogic logic;
    ASSERT_TRUE(logic.load());
    logic.setValue(QStringLiteral("COSTO"), QStringLiteral("12.345"));
    logic.setValue(QStringLiteral("N_DOC"), 12);
    {
        UnitOfWork unit;
        logic.save();
        unit.commit();
    }
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::MainAux, QStringLiteral("SELECT CAST(COSTO AS VARCHAR(30)) FROM GT_PREZZI WHERE N_DOC = 12"))
                  .toString(),
              QStringLiteral("12.35"));
}

// A window's own figure field (not bound through an editor's table) gets the
// same rule from the toolkit.
TEST_F(FieldGuard, AWindowsFigureFieldIsHeldByTheToolkit) {
    QLineEdit e;
    bindFigureToColumn(&e, ColumnRef{DbRole::Main, QStringLiteral("GT_PREZZI"), QStringLiteral("RATA")},
                       QStringLiteral("Rata"));
    EXPECT_TRUE(isFigureHeld(&e));
    EXPECT_EQ(heldFigureDecimals(&e), 2);
    QTest::keyClicks(&e, QStringLiteral("12q"));
    EXPECT_EQ(e.text(), QStringLiteral("12"));
    QTest::keyClicks(&e, QStringLiteral(",345"));
    EXPECT_EQ(e.text(), QStringLiteral("12,345"));
    leave(&e);
    EXPECT_EQ(e.text(), QStringLiteral("12,35"));
    EXPECT_EQ(figureOf(&e).value, Decimal::fromString(QStringLiteral("12.35")));
    e.setText(QStringLiteral("dodici"));
    EXPECT_EQ(figureOf(&e).refusal, QStringLiteral("Numero non valido in «Rata»: \"dodici\". Nulla è stato registrato."));
    EXPECT_EQ(e.text(), QStringLiteral("dodici"));
    // Left by the window's own "done" (Enter, a button), the same rule.
    e.setText(QStringLiteral("7,125"));
    EXPECT_TRUE(leaveFigure(&e).ok());
    EXPECT_EQ(e.text(), QStringLiteral("7,13"));
    e.setText(QStringLiteral("sette"));
    EXPECT_FALSE(leaveFigure(&e).ok());
    EXPECT_EQ(e.text(), QStringLiteral("sette"));
}

// A figure asked through the prompter for a column is read as its field
// would read it: rounded to the column's decimals, or refused naming the
// field when it is no figure or the column cannot hold it.
TEST_F(FieldGuard, AFigureAskedForAColumnIsHeld) {
    const struct {
        const char* column;
        const char* answer;   // nullptr: cancelled
        const char* value;    // empty: nothing taken
        const char* told;
    } cases[] = {
        {"RATA", "1,005", "1.01", ""},
        {"RATA", "12.345,675", "12345.68", ""},
        {"RATA", "", "", ""},
        {"RATA", nullptr, "", ""},
        {"RATA", "12 q", "", "Numero non valido in «Prezzo»: \"12 q\". Nulla è stato registrato."},
        {"N_DOC", "2,4", "2", ""},
        {"N_DOC", "3000000000", "", "«Prezzo»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + (c.answer ? c.answer : "(annullato)"));
        prompter->messages.clear();
        prompter->texts = {c.answer ? std::optional<QString>(QString::fromUtf8(c.answer)) : std::nullopt};
        bool refused = true;
        const std::optional<TakenFigure> t =
            askFigureForColumn(QStringLiteral("Prezzo"), QStringLiteral("Prezzo:"), QStringLiteral("Prezzo"),
                               ColumnRef{DbRole::Main, QStringLiteral("GT_PREZZI"), QLatin1String(c.column)}, {}, -1,
                               FigureKind::Plain, &refused);
        const QString told = QString::fromUtf8(c.told);
        EXPECT_EQ(refused, !told.isEmpty());
        if (told.isEmpty()) {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
            EXPECT_EQ(t.has_value(), c.answer != nullptr);
            if (t && *c.value) {
                EXPECT_EQ(t->value, Decimal::fromString(QString::fromLatin1(c.value)));
            }
            if (t) {
                EXPECT_EQ(t->empty, !*c.value);
            }
        } else {
            EXPECT_FALSE(t.has_value());
            EXPECT_TRUE(prompter->lastMessage().contains(told)) << prompter->lastMessage().toStdString();
        }
    }
}

// A clock-time field: what is typed is read as a time of day "hh:mm",
// completed as the time fields complete it (three or four digits without the
// colon are hours and minutes, one reading everywhere), or refused naming the
// field and saying how to type it; a paste longer than "hh:mm", or a letter,
// is refused whole at once, however it comes.
TEST_F(FieldGuard, AClockTimeIsATimeOfDayOrIsRefusedNamingTheField) {
    const struct {
        const char* typed;
        const char* taken;   // nullptr: refused
    } cases[] = {
        {"8", "08:00"},     {"14", "14:00"},  {"14:", "14:00"},  {"14:3", "14:30"}, {"7.45", "07:45"},
        {" 23:59 ", "23:59"}, {"24:00", nullptr}, {"12:60", nullptr}, {"ab", nullptr},  {"8:5x", nullptr},
        {"0830", "08:30"},  {"730", "07:30"}, {"1555", "15:55"}, {"2575", nullptr}, {"12345", nullptr},
        {"-1:00", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const TakenTime t = takeClockTime(QStringLiteral("IN"), QString::fromUtf8(c.typed));
        EXPECT_FALSE(t.empty);
        if (c.taken) {
            EXPECT_TRUE(t.ok()) << t.refusal.toStdString();
            EXPECT_EQ(t.text, QString::fromUtf8(c.taken));
        } else {
            EXPECT_EQ(t.refusal, QStringLiteral("Ora non valida in «IN»: \"%1\" non è un orario (da 00:00 a 23:59). "
                                                "Scrivere ore e minuti come 15:55 (o 1555). Nulla è stato registrato.")
                                     .arg(QString::fromUtf8(c.typed).trimmed()));
        }
    }
    EXPECT_TRUE(takeClockTime(QStringLiteral("IN"), QStringLiteral("  ")).empty);
    EXPECT_TRUE(takeClockTime(QStringLiteral("IN"), QStringLiteral("  ")).ok());

    QLineEdit e;
    e.setMaxLength(5);   // Qt's limit, which cuts a paste, gives way to the guard
    e.show();
    holdClockTime(&e, QStringLiteral("OUT 2"));
    EXPECT_TRUE(isTextHeld(&e));
    for (EditWay way : {EditWay::CtrlV, EditWay::ContextMenu, EditWay::Drop}) {
        SCOPED_TRACE(editWayName(way));
        e.setText(QStringLiteral("12"));
        prompter->messages.clear();
        ASSERT_TRUE(editBy(way, &e, QStringLiteral(":30:00")));
        EXPECT_EQ(e.text(), QStringLiteral("12"));
        EXPECT_EQ(prompter->lastMessage(), refusal(QStringLiteral("OUT 2"), 5, 8, false));
    }
    for (EditWay way : kEditWays) {
        SCOPED_TRACE(editWayName(way));
        setControlText(&e, QStringLiteral("12"));
        prompter->messages.clear();
        ASSERT_TRUE(editBy(way, &e, QStringLiteral("a")));
        EXPECT_EQ(e.text(), QStringLiteral("12"));
        EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Ora non valida in «OUT 2»: \"12a\"")))
            << prompter->lastMessage().toStdString();
    }
    e.setText(QStringLiteral("7:3"));
    EXPECT_EQ(clockTimeOf(&e).text, QStringLiteral("07:30"));
    e.setText(QStringLiteral("7:3x"));
    EXPECT_TRUE(clockTimeOf(&e).refusal.contains(QStringLiteral("«OUT 2»")));
}

} } // namespace ORV_FILE_NS
