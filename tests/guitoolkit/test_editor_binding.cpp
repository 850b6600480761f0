// Declared editors: the headless logic, the binding table and the window
// that copies both ways and writes only on "Conferma".
#include "SampleEditor.h"
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/StoredFigure.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/editors/FormOpen.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using orv::test::SampleEditor;
using orv::test::SampleLogic;

namespace {

class EditorBindingTest : public ::testing::Test {
protected:
    // The account is connected before the sample tables are created, since the tables need an open
    // database. The prompter comes first, so messages raised during the setup already have a place
    // to go.
    void SetUp() override {
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        inst->connectAccount();
        test::createSampleTables();
    }
    // Runs before the fixture's members are destroyed, so the database layer is shut down while
    // the installation object still exists.
    void TearDown() override { DBData::shutdown(); }
    // As another connection sees it: only what was committed.
    QVariant committed(const QString& sql) { return MDBData().scalar(DbRole::MainAux, sql); }
    // Counts the rows of all accounts, so a test that inserts a row for another account has to
    // allow for it.
    int committedRows() { return committed(QStringLiteral("SELECT COUNT(*) FROM GT_VIGNE")).toInt(); }

    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
};

} // namespace

TEST_F(EditorBindingTest, LogicListsMissingItemsAndSavesInsideTheUnit) {
    // Loaded without an id, the logic stands for a new record, and its required fields are all
    // reported as missing, by caption and not by column name.
    SampleLogic l;
    ASSERT_TRUE(l.load());
    EXPECT_TRUE(l.isNew());
    EXPECT_EQ(l.missingItems(), (QStringList{QStringLiteral("Nome Vigna"), QStringLiteral("Superficie"),
                                             QStringLiteral("Azienda")}));
    l.setValue(QStringLiteral("NOME"), QStringLiteral("  Vigna Alta "));
    l.setValue(QStringLiteral("SUPERFICIE"), QStringLiteral("1.234,5"));
    // A value of -1 counts as empty for the company, so it stays in the list of missing items
    // while the name and the surface drop out of it.
    l.setValue(QStringLiteral("ID_AZIENDA"), -1);   // nothing chosen
    EXPECT_EQ(l.missingItems(), QStringList{QStringLiteral("Azienda")});
    // The logic now gets the figure with a decimal point, the form the database works with.
    // Reading the Italian form "1.234,5" from a field is the work of EditorBinding::parseText.
    l.setValue(QStringLiteral("SUPERFICIE"), QStringLiteral("1234.5"));
    l.setValue(QStringLiteral("ID_AZIENDA"), 7);
    EXPECT_TRUE(l.missingItems().isEmpty());

    QVariant id;
    {
        // The order matters: save() writes inside the unit, commit() makes the row visible to
        // other connections, and saved() then tells the logic that the record exists. Were the
        // logic changed earlier, a unit that failed to commit would leave it believing in a row
        // that is not there.
        UnitOfWork unit;
        id = l.save();
        EXPECT_TRUE(l.isNew()) << "the logic changes only once the unit has committed";
        // The count is read through the other connection, so 0 shows that the insert is still
        // pending in the unit.
        EXPECT_EQ(committedRows(), 0);
        unit.commit();
        l.saved(id);
    }
    EXPECT_GE(id.toLongLong(), 1000);
    // The name has lost its outer blanks and the surface has four decimals. The account and the
    // BIO value were never set by this test, so the save supplies them.
    EXPECT_EQ(committed(QStringLiteral("SELECT NOME || '|' || SUPERFICIE || '|' || ACCOUNT || '|' || BIO FROM GT_VIGNE"))
                  .toString(),
              QStringLiteral("Vigna Alta|1234.5000|100|FALSE"));

    SampleLogic again;
    ASSERT_TRUE(again.load(id));
    EXPECT_EQ(again.value(QStringLiteral("NOME")).toString(), QStringLiteral("Vigna Alta"));
    EXPECT_EQ(again.value(QStringLiteral("ID_AZIENDA")).toLongLong(), 7);
    // Loading fills the values without marking them as changed; the first setValue that differs
    // from what was read does that.
    EXPECT_FALSE(again.isModified());
    again.setValue(QStringLiteral("NOTE"), QStringLiteral("potata"));
    EXPECT_TRUE(again.isModified());
}

TEST_F(EditorBindingTest, AnotherAccountsRecordIsNeitherReadNorWritten) {
    // The connected account is 100, as the saved row in the test above shows, so a row of account
    // 200 belongs to somebody else.
    MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO GT_VIGNE (ID, ACCOUNT, NOME) VALUES (5, 200, 'Altrui')"));
    SampleLogic l;
    EXPECT_FALSE(l.load(5));
    // A refused load leaves the logic as a new, empty record, with nothing of the other account's
    // row in it.
    EXPECT_TRUE(l.isNew());
    EXPECT_TRUE(l.value(QStringLiteral("NOME")).isNull());

    // An update of a row that is not (or no longer) the account's fails: it
    // never reports success having saved nothing.
    struct Forced : SampleLogic {
        // Calls writeRecord with the id of the foreign row, a path that the normal load and save
        // would not take, because load(5) already fails.
        QVariant write(const QVariantMap& v) { return writeRecord(v, 5); }
    } forced;
    forced.load();
    EXPECT_THROW(forced.write({{QStringLiteral("NOME"), QStringLiteral("Mia")}}), std::runtime_error);
    // The row is read again after the exception, to show that the update changed nothing.
    EXPECT_EQ(committed(QStringLiteral("SELECT NOME FROM GT_VIGNE WHERE ID = 5")).toString(), QStringLiteral("Altrui"));
}

TEST_F(EditorBindingTest, TextsShownAndReadInItalianForm) {
    struct Case {
        const char* name;
        FieldType type;
        // With -1 the figure is shown with the decimals it needs, so "0.2500" becomes "0,25"; with
        // 2 it is shown with exactly two, so "1234.5000" becomes "1.234,50".
        int decimals;
        QVariant value;
        QString shown;
    };
    const Case cases[] = {
        {"decimal with two decimals", FieldType::Decimal, 2, QStringLiteral("1234.5000"), QStringLiteral("1.234,50")},
        {"decimal as it is", FieldType::Decimal, -1, QStringLiteral("0.2500"), QStringLiteral("0,25")},
        {"date", FieldType::Date, -1, QDate(2024, 2, 29), QStringLiteral("29/02/2024")},
        {"integer", FieldType::Integer, -1, 42, QStringLiteral("42")},
        {"null decimal", FieldType::Decimal, 2, QVariant(), QString()},
        {"trimmed text", FieldType::Text, -1, QStringLiteral("  Vigna "), QStringLiteral("Vigna")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check goes both ways. "1234.5000" is shown as "1.234,50", and reading that text must
        // give the same value as normalizing the original. Otherwise opening and confirming a
        // record untouched could change it.
        EXPECT_EQ(EditorBinding::displayText(c.value, c.type, c.decimals), c.shown);
        // What is shown reads back as the same value.
        EXPECT_EQ(EditorBinding::parseText(c.shown, c.type, QStringLiteral("X")).toString(),
                  normalizedValue(c.value, c.type).toString());
    }
    struct Bad {
        const char* name;
        FieldType type;
        QString text;
        QString message;
    };
    // The message names the caption passed to parseText. "1,5" is a sound decimal but is refused
    // for a whole number instead of being rounded or cut.
    const Bad bad[] = {
        {"impossible date", FieldType::Date, QStringLiteral("31/02/2024"), QStringLiteral("Data non valida: Impianto")},
        {"letters in a number", FieldType::Decimal, QStringLiteral("12a"), QStringLiteral("Numero non valido: Impianto")},
        {"decimal in a whole number", FieldType::Integer, QStringLiteral("1,5"),
         QStringLiteral("Numero non valido: Impianto")},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        try {
            EditorBinding::parseText(b.text, b.type, QStringLiteral("Impianto"));
            // Reached only when parseText did not throw; without it, an accepted bad text would
            // pass the test silently.
            ADD_FAILURE() << "accepted";
        } catch (const BindingError& e) {
            EXPECT_EQ(e.text(), b.message);
        }
    }
}

TEST_F(EditorBindingTest, WindowCopiesBothWaysAndWritesOnlyOnConfirm) {
    MDBData().write(DbRole::Main,
                    QStringLiteral("INSERT INTO GT_VIGNE (ID, ACCOUNT, NOME, SUPERFICIE, DATA_IMPIANTO, BIO, ID_AZIENDA) "
                                   "VALUES (1001, 100, 'Vigna Bassa', 2500.5, '2019-03-15', 'TRUE', 8)"));
    SampleEditor e;
    // The state and the id are set before show(), because showing the window is what loads the
    // record and fills the fields.
    e.frmSTATO = QStringLiteral("MODIFICA");
    e.idVigna = 1001;
    e.show();
    EXPECT_EQ(e.eNome->text(), QStringLiteral("Vigna Bassa"));
    // The stored 2500.5 appears with a thousands point and two decimals; the field has its own
    // text form, apart from the value in the record.
    EXPECT_EQ(e.eSuperficie->text(), QStringLiteral("2.500,50"));
    EXPECT_EQ(e.dtpDataImpianto->date(), QDate(2019, 3, 15));
    EXPECT_TRUE(e.tsBio->isChecked());
    // The record holds only the company id 8; the combo finds the entry with that id and shows its
    // name.
    EXPECT_EQ(e.cbAzienda->currentText(), QStringLiteral("Poggio Alto"));
    // Filling the widgets must not count as a change by the user.
    EXPECT_FALSE(e.logic.isModified());

    // Typing touches neither the record nor the database.
    e.eNome->clear();
    // Real key events are sent instead of setText, so the field's own key filtering takes part.
    QTest::keyClicks(e.eNome, QStringLiteral("Vigna Nuova"));
    e.eSuperficie->clear();
    // The letter is refused and takes only itself: the keys after it
    // continue the figure (the point is the comma).
    QTest::keyClicks(e.eSuperficie, QStringLiteral("3a"));
    EXPECT_EQ(e.eSuperficie->text(), QStringLiteral("3"));
    QTest::keyClicks(e.eSuperficie, QStringLiteral("000.25"));
    // The figure is built from three steps: "3", the refused letter, then "000.25". The typed
    // point arrives as the decimal comma, and no thousands point is inserted while typing.
    EXPECT_EQ(e.eSuperficie->text(), QStringLiteral("3000,25"));
    e.cbAzienda->setCurrentIndex(e.cbAzienda->findText(QStringLiteral("Cantina Sole")));
    // The edits still live in the widgets only; the record receives them when the user confirms.
    EXPECT_EQ(e.logic.value(QStringLiteral("NOME")).toString(), QStringLiteral("Vigna Bassa"));

    e.btConferma->click();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    // The new name, surface and company are stored, the company as id 7. BIO was not touched and
    // keeps its TRUE.
    EXPECT_EQ(committed(QStringLiteral("SELECT NOME || '|' || SUPERFICIE || '|' || ID_AZIENDA || '|' || BIO "
                                       "FROM GT_VIGNE WHERE ID = 1001"))
                  .toString(),
              QStringLiteral("Vigna Nuova|3000.2500|7|TRUE"));
    // Still one row: the confirm updated the record instead of inserting a second one.
    EXPECT_EQ(committedRows(), 1);
}

TEST_F(EditorBindingTest, BadTextAndMissingItemsKeepTheWindowOpen) {
    SampleEditor e;
    e.frmSTATO = QStringLiteral("INSERIMENTO");
    e.show();
    // The first entry of the combo stands for no choice, which is why the company is among the
    // missing items below.
    EXPECT_EQ(e.cbAzienda->currentIndex(), 0);
    e.btConferma->click();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(prompter->lastMessage(),
              EditorForm::missingText({QStringLiteral("Nome Vigna"), QStringLiteral("Superficie"),
                                       QStringLiteral("Azienda")}));
    QTest::keyClicks(e.eNome, QStringLiteral("Vigna del Lago"));
    // setText bypasses the filter on typed keys, so the bad text reaches the confirm and has to be
    // caught when it is parsed.
    e.eSuperficie->setText(QStringLiteral("1,5 ettari"));   // pasted, not typed
    e.cbAzienda->setCurrentIndex(1);
    e.btConferma->click();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Numero non valido: Superficie"));
    // Neither refusal has left a row behind, not even a partial one.
    EXPECT_EQ(committedRows(), 0);

    e.eSuperficie->clear();
    QTest::keyClicks(e.eSuperficie, QStringLiteral("0,75"));
    // The same window can be confirmed after two refusals once the text is corrected: "0,75" is
    // stored as 0.7500.
    e.btConferma->click();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(committed(QStringLiteral("SELECT NOME || '|' || SUPERFICIE FROM GT_VIGNE")).toString(),
              QStringLiteral("Vigna del Lago|0.7500"));
    // After the save, the logic stands for an existing record, so a further save would be an
    // update.
    EXPECT_FALSE(e.logic.isNew());
}

TEST_F(EditorBindingTest, AnotherAccountsRecordIsNotShownAndTheWindowCloses) {
    MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO GT_VIGNE (ID, ACCOUNT, NOME) VALUES (5, 200, 'Altrui')"));
    SampleEditor e;
    e.frmSTATO = QStringLiteral("MODIFICA");
    e.idVigna = 5;
    e.show();
    EXPECT_EQ(prompter->lastMessage(), EditorForm::notFoundText());
    EXPECT_TRUE(e.eNome->text().isEmpty());
    // The window is not expected to be gone as soon as show() returns; pending events are run
    // first, and then it must be closed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(committed(QStringLiteral("SELECT NOME FROM GT_VIGNE WHERE ID = 5")).toString(), QStringLiteral("Altrui"));
}

TEST_F(EditorBindingTest, AnOptionalFieldIsNamedInWordsWhenItsTextIsWrong) {
    SampleEditor e;
    e.frmSTATO = QStringLiteral("INSERIMENTO");
    e.show();
    // A date typed into a text edit bound as a date.
    QLineEdit when;
    // A second binding over the same record as the window's own, so that a field can be bound
    // without a caption and tested apart from the form.
    EditorBinding b(FieldStore::of(e.logic));
    // No caption is given, so the message makes one from the column name: DATA_IMPIANTO becomes
    // "Data impianto".
    b.add({QStringLiteral("DATA_IMPIANTO"), &when, FieldType::Date});
    when.setText(QStringLiteral("30/02/2023"));
    try {
        b.toStore();
        ADD_FAILURE() << "accepted";
    } catch (const BindingError& err) {
        EXPECT_EQ(err.text(), QStringLiteral("Data non valida: Data impianto"));
    }
    EXPECT_TRUE(e.logic.value(QStringLiteral("DATA_IMPIANTO")).isNull()) << "nothing is copied on a bad text";
}

TEST_F(EditorBindingTest, AFieldEmptiedAndTypedBackAsShownIsStoredAgain) {
    // The surface and the company are filled in, so the emptied name is the only item that can be
    // missing.
    MDBData().write(DbRole::Main,
                    QStringLiteral("INSERT INTO GT_VIGNE (ID, ACCOUNT, NOME, SUPERFICIE, ID_AZIENDA) "
                                   "VALUES (1002, 100, 'Vigna Alta', 1000, 8)"));
    SampleEditor e;
    e.frmSTATO = QStringLiteral("MODIFICA");
    e.idVigna = 1002;
    e.show();
    e.eNome->clear();
    e.btConferma->click();
    EXPECT_EQ(prompter->lastMessage(), EditorForm::missingText({QStringLiteral("Nome Vigna")}));
    // The name typed back as it first showed is the name again, not the
    // empty value the refused confirm copied into the record.
    QTest::keyClicks(e.eNome, QStringLiteral("Vigna Alta"));
    // The text now equals the one first shown, while the record holds the empty name. A binding
    // that skipped fields by comparing with the first text would leave the name empty.
    e.btConferma->click();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(committed(QStringLiteral("SELECT NOME FROM GT_VIGNE WHERE ID = 1002")).toString(),
              QStringLiteral("Vigna Alta"));
}

// A store over a record that notes the fields written.
FieldStore recordStore(QVariantMap& record, QStringList& written) {
    // The two functions keep references to the caller's map and list, so both must outlive the
    // store and any binding made from it.
    FieldStore store;
    store.get = [&record](const QString& f) { return record.value(f); };
    store.set = [&record, &written](const QString& f, const QVariant& v) {
        // Notes the field even if the value stays the same, so an empty list proves that set was
        // not called at all, which comparing values could not show.
        written << f;
        record.insert(f, v);
    };
    return store;
}

// A stored figure past what the program computes with is shown whole in its
// field, read-only with a hint, and left so it is never written back (not 0,
// not a cap); the next record's readable figure makes the field editable again.
TEST_F(EditorBindingTest, AFigurePastTheRangeIsShownWholeReadOnlyAndNeverWrittenBack) {
    // The figure is given as text, so it reaches the binding with all its digits and not already
    // rounded as a floating point number.
    QVariantMap record{{QStringLiteral("SUPERFICIE"), QStringLiteral("9000000000000000")}};
    QStringList written;
    const FieldStore store = recordStore(record, written);
    QLineEdit field;
    EditorBinding b(store);
    b.add({QStringLiteral("SUPERFICIE"), &field, FieldType::Decimal, QStringLiteral("Superficie"), 2});
    b.toWidgets();
    EXPECT_EQ(field.text(), QStringLiteral("9.000.000.000.000.000,00"));
    EXPECT_TRUE(field.isReadOnly());
    EXPECT_FALSE(field.toolTip().isEmpty());
    // Copies back as a confirm would. The field is bound and has text, yet it must be skipped,
    // because the program cannot compute with what it shows.
    b.toStore();
    EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(record.value(QStringLiteral("SUPERFICIE")).toString(), QStringLiteral("9000000000000000"));

    // The same binding and widget are used for the next record, so the read-only state must be
    // undone by the second fill.
    record.insert(QStringLiteral("SUPERFICIE"), QStringLiteral("12.5"));
    b.toWidgets();
    EXPECT_EQ(field.text(), QStringLiteral("12,50"));
    EXPECT_FALSE(field.isReadOnly());
}

// A spin box cannot hold a figure past what the program computes with, nor
// one past its own range: it shows the stored figure whole as its text,
// read-only with the hint, never 0 or its maximum, and it is not written
// back; a figure within its range makes it a spin box again.
TEST_F(EditorBindingTest, ASpinBoxShowsAFigurePastItsRangeWholeAndNeverWritesItBack) {
    const struct {
        const char* stored;
        bool integer;
        const char* shown;
    } cases[] = {
        {"9000000000000000", false, "9.000.000.000.000.000,00"},
        {"1e16", false, "10.000.000.000.000.000,00"},
        {"250000", false, "250.000,00"},   // past the spin's maximum, a figure the program reads
        {"9000000000000000", true, "9.000.000.000.000.000"},
        {"3000000", true, "3.000.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QVariantMap record{{QStringLiteral("QTA"), QString::fromLatin1(c.stored)}};
        QStringList written;
        const FieldStore store = recordStore(record, written);
        QDoubleSpinBox decimals;
        decimals.setRange(0, 99999);
        decimals.setDecimals(2);
        QSpinBox whole;
        whole.setRange(0, 99999);
        // The cast gives both branches the common base type, so one pointer serves the whole and
        // the decimal spin box alike.
        QAbstractSpinBox* spin = c.integer ? static_cast<QAbstractSpinBox*>(&whole) : &decimals;
        EditorBinding b(store);
        b.add({QStringLiteral("QTA"), spin, c.integer ? FieldType::Integer : FieldType::Decimal, QStringLiteral("Quantità"),
               c.integer ? 0 : 2});
        b.toWidgets();
        EXPECT_EQ(spin->text(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(spin->isReadOnly());
        EXPECT_TRUE(spin->toolTip().contains(db::notReadHint())) << spin->toolTip().toStdString();
        // If the spin box's own value were copied here, a number within its range would replace
        // the stored figure.
        b.toStore();
        EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(record.value(QStringLiteral("QTA")).toString(), QString::fromLatin1(c.stored));

        // 12 lies within both ranges, so the same widget must go back to holding a value that can
        // be edited.
        record.insert(QStringLiteral("QTA"), QStringLiteral("12"));
        b.toWidgets();
        EXPECT_FALSE(spin->isReadOnly());
        if (c.integer)
            EXPECT_EQ(whole.value(), 12);
        else
            EXPECT_EQ(decimals.value(), 12.0);
        // Qt shows the special value text in place of the number when a spin box stands at its
        // minimum. A leftover text would make a later 0 appear as the old figure.
        EXPECT_TRUE(spin->specialValueText().isEmpty());
    }
}

} } // namespace ORV_FILE_NS
