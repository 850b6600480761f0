// Combo and check-list helpers: item objects, id lists, fillers.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/sql/ListHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {
// A check list of ids with descriptions, as a picker fills it.
void fillIds(QListWidget& clb, const QList<int>& ids) {
    // For id 5 the item shows "Voce 5" and carries the object "5;Voce 5". No check state is
    // passed, and the tests rely on such items starting unchecked.
    for (int id : ids)
        addCheckItem(&clb, QStringLiteral("Voce %1").arg(id), QStringLiteral("%1;Voce %1").arg(id));
}
// Reads the ids from the objects rather than from the shown texts. They come out in the order of
// the list's rows, so expected values follow that order and not the order in which the items were
// checked.
QList<int> checkedIds(const QListWidget& clb) {
    QList<int> out;
    for (int i = 0; i < clb.count(); ++i)
        if (isChecked(clb.item(i)))
            out << TStringObject{stringObject(clb.item(i))}.id().toInt();
    return out;
}
} // namespace

// One list serves all the cases, so each call has to clear what the case before it checked: after
// "12,15" the string "112" must leave 112 alone checked.
TEST(ListHelpers, IdListsRoundTripThroughACheckList) {
    QListWidget clb;
    fillIds(clb, {1, 2, 5, 12, 15, 112});
    struct Case {
        QString ids;
        QList<int> checked;
        QString readBack;
    };
    // Ids match as whole numbers once spaces, quotes, leading zeros and empty elements are
    // dropped. So " 0012 , "5",," checks 5 and 12 and reads back as "5,12", in list order, while
    // "11,1122,3" checks nothing although 11 is the start of 112 and 112 the start of 1122.
    const QList<Case> cases = {
        {QStringLiteral("12,15"), {12, 15}, QStringLiteral("12,15")},
        {QStringLiteral("112"), {112}, QStringLiteral("112")},
        {QStringLiteral(" 0012 , \"5\",,"), {5, 12}, QStringLiteral("5,12")},
        {QStringLiteral("11,1122,3"), {}, QString()},
        {QString(), {}, QString()},
    };
    for (const Case& c : cases) {
        Check_CLB_fromSTR_OBJ(&clb, c.ids);
        EXPECT_EQ(checkedIds(clb), c.checked) << c.ids.toStdString();
        // Both outputs start from values no case expects, so a reader that left them untouched
        // when nothing is checked would fail here.
        int n = -1;
        QString ids = QStringLiteral("x");
        get_N_IDS_OBJ(&clb, n, ids);
        EXPECT_EQ(n, c.checked.size());
        EXPECT_EQ(ids, c.readBack) << c.ids.toStdString();
        // What is read back checks the same items again.
        Check_CLB_fromSTR_OBJ(&clb, ids);
        EXPECT_EQ(checkedIds(clb), c.checked);
    }
}

// In "112,121" the digits 12 occur twice but form no element, so there is no match. Leading zeros
// don't count in a comparison, an empty id matches nothing, and padding fills to four digits
// without cutting a longer id.
TEST(ListHelpers, WholeElementMatching) {
    EXPECT_TRUE(idListContains(QStringLiteral("3,12,7"), QStringLiteral("12")));
    EXPECT_FALSE(idListContains(QStringLiteral("112,121"), QStringLiteral("12")));
    EXPECT_TRUE(idListContains(QStringLiteral("0012"), QStringLiteral("12")));
    EXPECT_FALSE(idListContains(QStringLiteral("12"), QString()));
    EXPECT_EQ(joinIdList({QStringLiteral("1"), QStringLiteral("\"2\"")}), QStringLiteral("1,2"));
    EXPECT_EQ(padId(12), QStringLiteral("0012"));
    EXPECT_EQ(padId(12345), QStringLiteral("12345"));
}

TEST(ListHelpers, ReadersOfTextsAndObjects) {
    QListWidget clb;
    addCheckItem(&clb, QStringLiteral("0012-Vigna Alta"), QStringLiteral("12;Vigna Alta"), true);
    addCheckItem(&clb, QStringLiteral("0007-Bosco"), QStringLiteral("7;Bosco"), false);
    addCheckItem(&clb, QStringLiteral("0003-Prato \"grande\""), QStringLiteral("3;Prato"), true);
    // A checked item with an empty text, which the readers below treat differently: get_N_IDS
    // counts it, get_ItemsName_From_CLB_OBJ leaves it out.
    addCheckItem(&clb, QString(), QStringLiteral("9;"), true);
    int n = 0;
    QString ids;
    // The ids are the part of each text before the dash. Three items are checked but the nameless
    // one gives no id, hence a count of 3 beside two ids. The list form ends with a comma, which a
    // caller has to allow for; the combo form below does not.
    get_N_IDS(true, &clb, nullptr, n, ids);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ids, QStringLiteral("0012,0003,"));
    QComboBox cb;
    // The first item added to an empty, non-editable combo becomes the current one, so no explicit
    // selection is needed before reading it.
    cb.addItem(QStringLiteral("0044-Rossi"));
    get_N_IDS(false, nullptr, &cb, n, ids);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ids, QStringLiteral("0044"));

    // The first flag takes the object instead of the text, the second takes the whole of it
    // instead of the id alone. The same two items thus give "12,3", then their full texts, then
    // their full objects. The quotes around "grande" are gone from the joined texts.
    get_ItemsName_From_CLB_OBJ(&clb, n, ids, true, false);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ids, QStringLiteral("12,3"));
    get_ItemsName_From_CLB_OBJ(&clb, n, ids, false, true);
    EXPECT_EQ(ids, QStringLiteral("0012-Vigna Alta,0003-Prato grande"));
    get_ItemsName_From_CLB_OBJ(&clb, n, ids, true, true);
    EXPECT_EQ(ids, QStringLiteral("12;Vigna Alta,3;Prato"));

    // n still holds the result of the earlier calls, so the zero has to be written by this one.
    QListWidget none;
    fillIds(none, {1, 2});
    get_N_IDS_OBJ(&none, n, ids);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ids, QString());
}

// The text may stand anywhere in an item and the first match wins: "0012-" takes row 1 and not row
// 3, and "Bosco" is found after its id. A null or empty value clears the selection to -1; it does
// not pick row 0, although that row's text is empty.
TEST(ListHelpers, SelectItemsFromCombo) {
    QComboBox cb;
    cb.addItems({QString(), QStringLiteral("0012-Vigna"), QStringLiteral("0120-Bosco"), QStringLiteral("0012-Altra")});
    SelectItemsFromCB(&cb, QStringLiteral("0012-"));
    EXPECT_EQ(cb.currentIndex(), 1);
    SelectItemsFromCB(&cb, QVariant());
    EXPECT_EQ(cb.currentIndex(), -1);
    SelectItemsFromCB(&cb, QStringLiteral("Bosco"));
    EXPECT_EQ(cb.currentIndex(), 2);
    SelectItemsFromCB(&cb, QString());
    EXPECT_EQ(cb.currentIndex(), -1);
    SelectItemsFromCB(&cb, QStringLiteral("nessuno"));
    EXPECT_EQ(cb.currentIndex(), -1);
}

TEST(ListHelpers, CheckAllNoneAndSingleChoice) {
    QListWidget clb;
    fillIds(clb, {1, 2, 3, 4});
    // Id 2 is disabled and id 3 partially checked before the spy is attached, because both calls
    // emit itemChanged and would otherwise be counted.
    clb.item(1)->setFlags(clb.item(1)->flags() & ~Qt::ItemIsEnabled);
    clb.item(2)->setCheckState(Qt::PartiallyChecked);
    QSignalSpy spy(&clb, &QListWidget::itemChanged);
    // The last argument decides whether itemChanged is heard. Checking all takes in the disabled
    // id 2 and leaves the partial state of id 3 as it was.
    clbCheckAllNone(&clb, true, false);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(checkedIds(clb), (QList<int>{1, 2, 4}));
    EXPECT_EQ(clb.item(2)->checkState(), Qt::PartiallyChecked);
    // Ids 1 and 4 both lose their check, yet one signal is expected for the whole call, so a
    // listener must read the list again and not count on a signal for each item.
    clbCheckAllNone(&clb, false, true);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(checkedIds(clb), QList<int>{2}) << "a disabled item keeps its state";

    clbCheckAllNone(&clb, true, false);
    // The argument is a row, not an id: row 3 holds id 4. All the other checks go, that of the
    // disabled id 2 included.
    clbMonoCheckItemClick(&clb, 3);
    EXPECT_EQ(checkedIds(clb), QList<int>{4});
}

TEST(ListHelpers, PopulatedAndCheckedTests) {
    QListWidget clb;
    fillIds(clb, {1, 2, 3});
    clb.item(0)->setCheckState(Qt::Checked);
    clb.item(2)->setCheckState(Qt::Checked);
    QComboBox cb;
    // Editable, so that the text can be set below without adding an item.
    cb.setEditable(true);
    QCheckBox ts;
    // Without a check box the checked items of the list are counted. With one, its state picks the
    // source: unchecked reads the combo, giving 0 or 1 by whether it has a text, and checked reads
    // the list again.
    EXPECT_EQ(isPopulatedClClb(&cb, &clb), 2);
    ts.setChecked(false);
    EXPECT_EQ(isPopulatedClClb(&cb, &clb, &ts), 0);
    cb.setEditText(QStringLiteral("0001-x"));
    EXPECT_EQ(isPopulatedClClb(&cb, &clb, &ts), 1);
    ts.setChecked(true);
    EXPECT_EQ(isPopulatedClClb(&cb, &clb, &ts), 2);
    EXPECT_TRUE(isItemCheckedCLB(&clb, QStringLiteral("Voce 3")));
    EXPECT_FALSE(isItemCheckedCLB(&clb, QStringLiteral("Voce 2")));
}

// The comma is the decimal sign and surrounding spaces are ignored. A dot for thousands is
// refused, so "1.234,5" is not a number here. A message reaches the user when the value is refused
// and a message text was given; the prompter records it in place of a dialog.
TEST(ListHelpers, IsNumericInItalianForm) {
    auto p = test::scriptedPrompter();
    struct Case {
        QString value;
        bool numeric;
    };
    for (const Case& c : QList<Case>{{QStringLiteral("12"), true},
                                     {QStringLiteral("12,5"), true},
                                     {QStringLiteral(" -3,25 "), true},
                                     {QStringLiteral("1.234,5"), false},
                                     {QStringLiteral("abc"), false},
                                     {QStringLiteral("12,5,1"), false}})
        EXPECT_EQ(IsNumeric(c.value), c.numeric) << c.value.toStdString();
    EXPECT_TRUE(p->messages.isEmpty());
    EXPECT_FALSE(IsNumeric(QString(), QString()));
    EXPECT_TRUE(p->messages.isEmpty());
    EXPECT_FALSE(IsNumeric(QStringLiteral("x"), QStringLiteral("Valore non numerico")));
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("Valore non numerico")});
}

// ---- Fillers on a database ---------------------------------------------------------------

namespace {
// Gives each test a connected account and a small GT_OPER table, with the clock held at 15 June
// 2024 so that the end dates fall on known sides of today.
class FillerTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        inst->connectAccount();
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        DBData& d = MDBData();
        d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_OPER (ID INTEGER, ACCOUNT INTEGER, COGNOME VARCHAR(30), "
                                             "NOME VARCHAR(30), DATA_FINE_RAPPORTO DATE, ATTIVO VARCHAR(5))"));
        // Three rows belong to account 100 and one to account 200. The foreign row has a null date
        // and a null flag, which the nullOrAfter and nullOrTrue filters let through, so the
        // restriction by account is what has to keep it out.
        const QList<QVariantList> rows = {
            {3, 100, QStringLiteral("Rossi"), QStringLiteral("Anna"), QVariant(), QStringLiteral("TRUE")},
            {12, 100, QStringLiteral("Bianchi"), QStringLiteral("Luca"), QDate(2024, 12, 31), QStringLiteral("1")},
            {15, 100, QStringLiteral("Verdi"), QStringLiteral("Ugo"), QDate(2024, 1, 31), QStringLiteral("FALSE")},
            {112, 200, QStringLiteral("Altro"), QStringLiteral("Conto"), QVariant(), QVariant()},
        };
        for (const auto& r : rows)
            d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_OPER VALUES (:I, :A, :C, :N, :D, :T)"),
                    {{QStringLiteral("I"), r[0]}, {QStringLiteral("A"), r[1]}, {QStringLiteral("C"), r[2]},
                     {QStringLiteral("N"), r[3]}, {QStringLiteral("D"), r[4]}, {QStringLiteral("T"), r[5]}});
    }
    // The clock is shared by the whole process, so it must be released for later tests. The
    // database is shut down here while the installation still exists, as the fixture's members are
    // destroyed after this.
    void TearDown() override {
        Clock::reset();
        DBData::shutdown();
    }
    static QStringList items(const QComboBox& cb) {
        QStringList out;
        for (int i = 0; i < cb.count(); ++i)
            out << cb.itemText(i);
        return out;
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
};
} // namespace

TEST_F(FillerTest, CheckListOfTheAccountWithObjects) {
    QListWidget clb;
    // The items are sorted by text and not by id, so Bianchi (12) comes before Rossi (3). The
    // object keeps the id without padding.
    Fill_CLB_OBJ(&clb, ListSource(QStringLiteral("GT_OPER")).columns(QStringLiteral("ID"),
                                                                     QStringLiteral("COGNOME || ' ' || NOME")),
                 true);
    ASSERT_EQ(clb.count(), 3);
    EXPECT_EQ(clb.item(0)->text(), QStringLiteral("Bianchi Luca"));
    EXPECT_EQ(stringObject(clb.item(0)), QStringLiteral("12;Bianchi Luca"));
    EXPECT_TRUE(isChecked(clb.item(2)));
    // The second fill replaces the first: ids 12 and 15 remain, unchecked because the last
    // argument is left out.
    Fill_CLB_OBJ(&clb, ListSource(QStringLiteral("GT_OPER"))
                           .columns(QStringLiteral("ID"), QStringLiteral("COGNOME"))
                           .where(Where().gt(QStringLiteral("ID"), 3)));
    EXPECT_EQ(clb.count(), 2);
    EXPECT_FALSE(isChecked(clb.item(0)));
    // Names are code constants: anything else is refused before a statement runs.
    EXPECT_THROW(ListSource(QStringLiteral("GT_OPER; DROP TABLE GT_OPER")), DbError);
    // A column may be an expression such as the concatenation above, but not a subquery. The
    // exception comes while the source is being built.
    EXPECT_THROW(ListSource(QStringLiteral("GT_OPER")).columns(QStringLiteral("ID"),
                                                               QStringLiteral("(SELECT MAX(NOME) FROM GT_OPER)")),
                 DbError);
}

TEST_F(FillerTest, ComboOfActiveRowsByDateAndFlag) {
    QComboBox cb;
    // Rossi has no end date and Bianchi's is 31 December, so both stay; Verdi ended on 31 January.
    // Each text is the id padded to four digits, a dash and the remaining columns joined by a
    // space, after an empty first item.
    FillCB3Fields(&cb, ListSource(QStringLiteral("GT_OPER"))
                           .columns(QStringLiteral("ID"), QStringLiteral("COGNOME"), QStringLiteral("NOME"))
                           .where(Where().nullOrAfter(QStringLiteral("DATA_FINE_RAPPORTO"), Clock::today())));
    EXPECT_EQ(items(cb), (QStringList{QString(), QStringLiteral("0012-Bianchi Luca"), QStringLiteral("0003-Rossi Anna")}));
    // Both "TRUE" and "1" count as true, and "FALSE" drops Verdi.
    FillCB3Fields(&cb, ListSource(QStringLiteral("GT_OPER"))
                           .columns(QStringLiteral("ID"), QStringLiteral("COGNOME"))
                           .where(Where().nullOrTrue(QStringLiteral("ATTIVO"))));
    EXPECT_EQ(items(cb), (QStringList{QString(), QStringLiteral("0012-Bianchi"), QStringLiteral("0003-Rossi")}));
}

// Whatever alias the caller gives, however many tables it joins, the rows of
// another account never show; a source that cannot be scoped throws.
TEST_F(FillerTest, SourcesAreScopedWhateverTheAlias) {
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_AZ (ID INTEGER, ACCOUNT INTEGER, NOME VARCHAR(30), "
                                         "OPERATORE INTEGER)"));
    // The two rows cross the accounts: row 5 of account 100 points to operator 112 of account 200,
    // row 6 of account 200 to operator 3 of account 100. Restricting just one of the joined tables
    // would let one of them through, so no rows means both were restricted.
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_AZ VALUES (5, 100, 'Cantina', 112)"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_AZ VALUES (6, 200, 'Altrui', 3)"));
    QComboBox cb;
    struct Case {
        const char* name;
        ListSource src;
        int rows;
    };
    // In the last case an OR left without brackets beside the account condition would admit id
    // 112; kept inside, it yields id 3 alone.
    const QList<Case> cases = {
        {"alias x", ListSource(QStringLiteral("GT_OPER"), QStringLiteral("x")).columns(QStringLiteral("x.ID"),
                                                                                        QStringLiteral("x.COGNOME")),
         3},
        {"join, both restricted",
         ListSource(QStringLiteral("GT_AZ"), QStringLiteral("z"))
             .columns(QStringLiteral("z.ID"), QStringLiteral("o.COGNOME"))
             .join(QStringLiteral("GT_OPER"), QStringLiteral("o"),
                   Where().eqColumn(QStringLiteral("o.ID"), QStringLiteral("z.OPERATORE"))),
         0},
        {"OR stays inside", ListSource(QStringLiteral("GT_OPER")).columns(QStringLiteral("ID"), QStringLiteral("COGNOME"))
                                .where(Where().anyOf({Where().eq(QStringLiteral("ID"), 3),
                                                      Where().eq(QStringLiteral("ID"), 112)})),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillCB3Fields(&cb, c.src);
        // The empty first item is added when there are rows. Without rows the combo ends with no
        // items, those of the case before included.
        EXPECT_EQ(cb.count(), c.rows ? c.rows + 1 : 0);
        for (int i = 0; i < cb.count(); ++i) {
            EXPECT_FALSE(cb.itemText(i).startsWith(QStringLiteral("0112")));
            EXPECT_FALSE(cb.itemText(i).contains(QStringLiteral("Altr")));
        }
    }
    // A per-account table is not reference data.
    EXPECT_THROW(Fill_CB_CLB_3Fields(nullptr, &cb, ListSource::reference(QStringLiteral("GT_OPER"))
                                                        .columns(QStringLiteral("ID"), QStringLiteral("COGNOME"))),
                 DbError);
}

TEST_F(FillerTest, SingleColumnCombosKeepItemsWithoutRows) {
    QComboBox cb;
    cb.addItems({QStringLiteral("vecchio")});
    FillCBTipo(&cb, QStringLiteral("GT_OPER"), QStringLiteral("DATA_FINE_RAPPORTO"));
    EXPECT_EQ(cb.count(), 3);
    // The row of account 200 stays in the table, so the next fill finds nothing for this account
    // and must leave the three items in place, unlike FillCB3Fields, which empties the combo.
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM GT_OPER WHERE ACCOUNT = 100"));
    FillCBTipo(&cb, QStringLiteral("GT_OPER"), QStringLiteral("COGNOME"));
    EXPECT_EQ(cb.count(), 3);
}

TEST_F(FillerTest, SingleRowIsSelectedAndFired) {
    MDBData().write(DbRole::Main, QStringLiteral("CREATE TABLE GT_AZ (ID INTEGER, ACCOUNT INTEGER, NOME VARCHAR(30))"));
    MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO GT_AZ VALUES (5, 100, 'Cantina')"));
    QComboBox cb;
    QSignalSpy spy(&cb, &QComboBox::activated);
    // The join condition fixes the operator instead of linking the tables, so the one GT_AZ row
    // meets one operator and the source gives exactly one row.
    auto source = [](int operatore) {
        return ListSource(QStringLiteral("GT_AZ"), QStringLiteral("a"))
            .columns(QStringLiteral("a.ID"), QStringLiteral("b.COGNOME"))
            .join(QStringLiteral("GT_OPER"), QStringLiteral("b"), Where().eq(QStringLiteral("b.ID"), operatore));
    };
    // By default a single row is selected and activated is emitted. Qt does not emit that signal
    // when the index is set from code, so listeners depend on the filler for it.
    FillCB2TableRes2Field(&cb, source(12));
    EXPECT_EQ(items(cb), (QStringList{QString(), QStringLiteral("0005-Bianchi")}));
    EXPECT_EQ(cb.currentIndex(), 1);
    EXPECT_EQ(spy.count(), 1);
    FillCB2TableRes2Field(&cb, source(3), AutoSelect::NoSelect);
    EXPECT_EQ(cb.currentIndex(), 0) << "the empty first item";
    EXPECT_EQ(spy.count(), 1);
    // Append keeps the items of the previous fill and adds no second empty one. Bianchi is missing
    // because the NoSelect fill replaced it.
    FillCB2TableRes2Field(&cb, source(15), AutoSelect::Append);
    EXPECT_EQ(items(cb), (QStringList{QString(), QStringLiteral("0005-Rossi"), QStringLiteral("0005-Verdi")}));
}

} } // namespace ORV_FILE_NS
