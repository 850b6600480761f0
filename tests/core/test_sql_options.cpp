// Account-scoped SQL helpers and the options store.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "base/Crypto.h"
#include "data/LockedWrite.h"
#include "schema/BaseSchema.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/options/Options.h"
#include "data/ListColumns.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {
// Checks that the SQL helpers stay inside the current account and that the options store keeps one
// row for each key. The fixture connects account 100 and fills RIGHE with rows of accounts 100 and
// 200, so a helper that reaches too far changes a count or a result. The helpers run on the shared
// connection and join a transaction open there, whereas option writes are committed apart from it.
// The later tests use that difference to show how the store behaves while an editor's work is
// pending or another program writes the same key.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        inst->connectAccount();
        DBData& d = MDBData();
        d.write(DbRole::Main, QStringLiteral("CREATE TABLE RIGHE (ID INTEGER, ACCOUNT INTEGER, NOME VARCHAR(40), "
                                             "IMPORTO DECIMAL(15,2), LUOGHI_IDS VARCHAR(200))"));
        // The values are chosen for the tests: 10.25 and 0.10 add up exactly to 10.35, "O'Brien"
        // carries a quote, and "112" contains 12 as text but not as an element. Row 3 belongs to
        // account 200 and also lists 12, so it would appear if the account filter were lost.
        const QList<QVariantList> rows = {
            {1, 100, QStringLiteral("Vigna Alta"), QStringLiteral("10.25"), QStringLiteral("12,7")},
            {2, 100, QStringLiteral("O'Brien"), QStringLiteral("0.10"), QStringLiteral("112")},
            {3, 200, QStringLiteral("Altro account"), QStringLiteral("99.00"), QStringLiteral("12")},
        };
        for (const auto& r : rows)
            d.write(DbRole::Main, QStringLiteral("INSERT INTO RIGHE VALUES (:I, :A, :N, :M, :L)"),
                    {{QStringLiteral("I"), r[0]}, {QStringLiteral("A"), r[1]}, {QStringLiteral("N"), r[2]},
                     {QStringLiteral("M"), r[3]}, {QStringLiteral("L"), r[4]}});
    }
    // Uses plain SQL instead of the helpers under test, so it can also count the rows of an
    // account that is not the current one.
    int count(int account) {
        return MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM RIGHE WHERE ACCOUNT = :A"),
                                {{QStringLiteral("A"), account}}).toInt();
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
};
} // namespace

TEST_F(Fixture, DeleteWhereStaysInTheAccount) {
    // A condition left empty by mistake must not clear the account, so deleting everything has to
    // be asked for with Where::all().
    deleteWhere(QStringLiteral("RIGHE"), Where());
    EXPECT_EQ(count(100), 2);  // empty condition: nothing sent
    deleteWhere(QStringLiteral("RIGHE"), Where::all());
    EXPECT_EQ(count(100), 0);
    EXPECT_EQ(count(200), 1);
}

TEST_F(Fixture, ValuesAreBoundNotPasted) {
    // Pasted into the statement, this value would make the condition true for every row. Bound, it
    // is just a name that no row has.
    deleteWhere(QStringLiteral("RIGHE"), Where().eq(QStringLiteral("NOME"), QStringLiteral("x' OR '1'='1")));
    EXPECT_EQ(count(100), 2);
    deleteWhere(QStringLiteral("RIGHE"), Where().eq(QStringLiteral("NOME"), QStringLiteral("O'Brien")));
    EXPECT_EQ(count(100), 1);
    EXPECT_THROW(deleteWhere(QStringLiteral("RIGHE; DROP TABLE RIGHE"), Where::all()), DbError);
    // A column name cannot be bound, so eq() checks it and throws while the condition is still
    // being built, before any statement exists.
    EXPECT_THROW(Where().eq(QStringLiteral("NOME = 'a' OR 1"), 1), DbError);
}

// Whatever the condition, the alias or the number of tables, no helper
// statement reaches another account's rows.
TEST_F(Fixture, NothingEscapesTheAccount) {
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE ALTRE (ID INTEGER, ACCOUNT INTEGER, RIGA INTEGER)"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO ALTRE VALUES (7, 200, 1)"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO ALTRE VALUES (8, 100, 2)"));
    // An OR inside the condition stays inside it.
    deleteWhere(QStringLiteral("RIGHE"), Where().anyOf({Where().eq(QStringLiteral("ID"), 1),
                                                        Where().eq(QStringLiteral("ID"), 3)}));
    // The condition asks for rows 1 and 3, and only row 1 may go. Without brackets around the OR,
    // the account test would apply to one side alone and row 3 of account 200 would be deleted
    // too.
    EXPECT_EQ(count(100), 1);
    EXPECT_EQ(count(200), 1);
    // A join names two per-account tables: both are restricted, whatever their aliases.
    EXPECT_EQ(getFieldsWhere(QStringLiteral("r.NOME"), QStringLiteral("RIGHE r, ALTRE x"),
                             Where().eqColumn(QStringLiteral("x.RIGA"), QStringLiteral("r.ID"))),
              QStringLiteral("O'Brien"));
    // Only row 8 of ALTRE counts: its RIGA 2 meets row 2 of RIGHE. Row 7 belongs to account 200
    // and points to row 1, which was deleted above.
    EXPECT_EQ(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("x.ID"), QStringLiteral("ALTRE x, RIGHE y"),
                                  Where().eqColumn(QStringLiteral("x.RIGA"), QStringLiteral("y.ID"))),
              Decimal(1));
    // Table lists are names and aliases only; columns are plain names.
    for (const char* bad : {"RIGHE WHERE 1=1", "RIGHE r JOIN ALTRE x ON 1=1", "RIGHE; DROP TABLE RIGHE", "(SELECT 1)"}) {
        // Names the table list in the failure message, since all four share one check.
        SCOPED_TRACE(bad);
        EXPECT_THROW(getFieldsWhere(QStringLiteral("ID"), QString::fromLatin1(bad)), DbError);
    }
    // A subquery in the column list would read RIGHE without the account restriction, which is
    // added only for the tables named in the second argument.
    EXPECT_THROW(getFieldsWhere(QStringLiteral("(SELECT MAX(NOME) FROM RIGHE)"), QStringLiteral("ALTRE")), DbError);
    EXPECT_THROW(Where().eq(QStringLiteral("ID) OR (1"), 1), DbError);
    EXPECT_THROW(Where().eqColumn(QStringLiteral("ID"), QStringLiteral("1 OR 1")), DbError);
    // A table that belongs to no account is not written through the helpers.
    EXPECT_THROW(deleteWhere(QStringLiteral("VERSIONE_DB"), Where::all()), DbError);
}

TEST_F(Fixture, KeyedWritesTouchExactlyOneRow) {
    // The other account's row 3 is not there for this account.
    EXPECT_THROW(deleteKeyed(QStringLiteral("RIGHE"), 3), RowCountError);
    EXPECT_THROW(updateKeyed(QStringLiteral("RIGHE"), {{QStringLiteral("NOME"), QStringLiteral("x")}}, 3), RowCountError);
    // Rows::One turns a wrong row count into an exception. Here no row has ID 99, so zero rows
    // fail just as two would.
    EXPECT_THROW(updateWhere(QStringLiteral("RIGHE"), {{QStringLiteral("NOME"), QStringLiteral("x")}},
                             Where().eq(QStringLiteral("ID"), 99), Rows::One),
                 RowCountError);
    EXPECT_EQ(count(200), 1);
    // More rows than one: undone, also inside the shared transaction.
    DBData& d = MDBData();
    // The wide update hits rows 1 and 2 and is refused, yet the transaction stays open and usable:
    // the keyed update after it is committed normally.
    d.startTransaction();
    EXPECT_THROW(updateWhere(QStringLiteral("RIGHE"), {{QStringLiteral("NOME"), QStringLiteral("Tutte")}}, Where::all(),
                             Rows::One),
                 RowCountError);
    updateKeyed(QStringLiteral("RIGHE"), {{QStringLiteral("NOME"), QStringLiteral("Una")}}, 1);
    d.commit();
    // "Tutte" is nowhere to be found, so only the refused statement was undone and not the work
    // around it. The values come back joined by commas, in the order asked for.
    EXPECT_EQ(getFieldsWhere(QStringLiteral("NOME"), QStringLiteral("RIGHE"), Where().orderBy(QStringLiteral("NOME"))),
              QStringLiteral("O'Brien,Una"));
    deleteKeyed(QStringLiteral("RIGHE"), 2);
    EXPECT_EQ(count(100), 1);
}

TEST_F(Fixture, UpdateWhere) {
    // As with deleteWhere, an empty condition changes nothing; here the caller learns it from the
    // false result.
    EXPECT_FALSE(updateWhere(QStringLiteral("RIGHE"), {{QStringLiteral("NOME"), QStringLiteral("x")}}, Where()));
    EXPECT_TRUE(updateWhere(QStringLiteral("RIGHE"), {{QStringLiteral("NOME"), QStringLiteral("Nuovo")}},
                            Where().eq(QStringLiteral("ID"), 1)));
    EXPECT_EQ(getFieldsWhere(QStringLiteral("NOME"), QStringLiteral("RIGHE"), Where().eq(QStringLiteral("ID"), 1)),
              QStringLiteral("Nuovo"));
    // A failing statement answers false without a message.
    EXPECT_FALSE(updateWhere(QStringLiteral("RIGHE"), {{QStringLiteral("NON_ESISTE"), 1}}, Where::all()));
    // The scripted prompter would have kept any message, so an empty list proves that the failure
    // was silent. Callers have to look at the result.
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(Fixture, Readers) {
    // Without a condition a reader takes all rows of the account, unlike the writing helpers. The
    // 99.00 of account 200 is not in the sum.
    EXPECT_EQ(getValueFieldsWhereText(QStringLiteral("SUM"), QStringLiteral("IMPORTO"), QStringLiteral("RIGHE")),
              QStringLiteral("10.35"));
    // SUM over no rows is NULL in SQL; the helper turns it into zero, so callers can calculate
    // with the result directly.
    EXPECT_EQ(getValueFieldsWhere(QStringLiteral("SUM"), QStringLiteral("IMPORTO"), QStringLiteral("RIGHE"),
                                  Where().eq(QStringLiteral("ID"), 999)),
              Decimal(0));
    EXPECT_EQ(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("a.ID"), QStringLiteral("RIGHE a"),
                                  Where().gt(QStringLiteral("a.ID"), 0)),
              Decimal(2));
    // Money comes back exact: 10.25 + 0.10 is 10.35, not 10.349999...
    EXPECT_EQ(getValueFieldsWhere(QStringLiteral("SUM"), QStringLiteral("IMPORTO"), QStringLiteral("RIGHE")),
              Decimal::fromString(QStringLiteral("10.35")));
    EXPECT_EQ(getFieldsWhere(QStringLiteral("ID"), QStringLiteral("RIGHE"), Where().eq(QStringLiteral("ID"), 999)),
              QString());
    QStringList sl;
    // Each row becomes one string with its columns separated by semicolons.
    getFieldsWhereToSL(QStringLiteral("ID, NOME"), QStringLiteral("RIGHE"), Where::all(), sl);
    EXPECT_EQ(sl, (QStringList{QStringLiteral("1;Vigna Alta"), QStringLiteral("2;O'Brien")}));
    // The list still holds the first result here. The call has to replace it, since with rows
    // merely appended the first entry would still be row 1.
    getFieldsWhereToSL(QStringLiteral("ID, NOME"), QStringLiteral("RIGHE"), Where::all().orderBy(QStringLiteral("ID DESC")), sl);
    EXPECT_EQ(sl.first(), QStringLiteral("2;O'Brien"));
}

TEST_F(Fixture, IdListsMatchWholeElements) {
    const db::TableList list{QStringLiteral("RIGHE"), QString(), QStringLiteral("LUOGHI_IDS")};
    // Row 1 holds "12,7" and matches. Row 2 holds "112", which a plain text search for 12 would
    // also have found.
    EXPECT_EQ(getFieldsWhere(QStringLiteral("ID"), QStringLiteral("RIGHE"), Where().listContains(list, 12)),
              QStringLiteral("1"));
    EXPECT_EQ(getFieldsWhere(QStringLiteral("ID"), QStringLiteral("RIGHE"), Where().listContains(list, 112)),
              QStringLiteral("2"));
    EXPECT_EQ(getFieldsWhere(QStringLiteral("ID"), QStringLiteral("RIGHE"), Where().listContains(list, 7)),
              QStringLiteral("1"));
    // A list that tables keep with a copy is named with its table, never
    // compared or tested by its column alone.
    EXPECT_THROW(Where().listContains(QStringLiteral("LUOGHI_IDS"), 12), DbError);
    EXPECT_THROW(Where().eq(QStringLiteral("a.APPEZZAMENTI_IDS"), QStringLiteral("12")), DbError);
    // Asking whether such a list is NULL remains possible by the column alone, since no element is
    // compared.
    EXPECT_NO_THROW(Where().isNull(QStringLiteral("a.PODERI_IDS")));
}

TEST_F(Fixture, UniqueIds) {
    const int a = getUniqueID();
    const int b = getUniqueID();
    // Only the order is promised: a later ID is greater, but it need not be the next number.
    EXPECT_GT(b, a);
    EXPECT_TRUE(GetCodice(QStringLiteral("X"), QStringLiteral("AZ"), QStringLiteral("CODICE")).startsWith(QStringLiteral("AZ")));
}

TEST_F(Fixture, SharedTransactionCommitsAndRollsBack) {
    DBData& d = MDBData();
    // The helpers do not commit on their own while this transaction is open; they join it. That is
    // why the rollback below brings both rows back.
    d.startTransaction();
    deleteWhere(QStringLiteral("RIGHE"), Where::all());
    CustomRollBackTransaction();
    EXPECT_EQ(count(100), 2);
    d.startTransaction();
    deleteWhere(QStringLiteral("RIGHE"), Where::all());
    CustomCommitTransaction();
    EXPECT_EQ(count(100), 0);
}

TEST_F(Fixture, OptionsReadWriteAndScope) {
    EXPECT_TRUE(Options::GetOptionFromDatabase(QStringLiteral("KgRame7Anni")).isNull());
    ASSERT_TRUE(Options::SetOptionToDatabase(QStringLiteral("KgRame7Anni"), 28));
    // The second write must update the row of the first. The value is then 30 and the count stays
    // at one.
    ASSERT_TRUE(Options::SetOptionToDatabase(QStringLiteral("KgRame7Anni"), 30));
    EXPECT_EQ(Options::GetOptionFromDatabase(QStringLiteral("KgRame7Anni")).toString(), QStringLiteral("30"));
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM OPZIONI WHERE PARAM_NAME = 'KgRame7Anni'")).toInt(), 1);

    // Per computer: this computer's row only.
    ASSERT_TRUE(Options::SetOptionToDatabase(QStringLiteral("StileForm"), QStringLiteral("Glow"), QStringLiteral("pc")));
    // Gives another computer a row with the same name, so the read below has two candidates and
    // must pick by computer.
    MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO OPZIONI (ACCOUNT, PARAM_NAME, PARAM_VALUE, PC_NAME) "
                                                 "VALUES (100, 'StileForm', 'Carbon', 'ALTRO-PC')"));
    EXPECT_EQ(Options::GetOptionFromDatabase(QStringLiteral("StileForm"), QStringLiteral("pc")).toString(), QStringLiteral("Glow"));

    // Another account never sees them.
    Session::current().accountUtente = 200;
    EXPECT_TRUE(Options::GetOptionFromDatabase(QStringLiteral("KgRame7Anni")).isNull());
    // The session is reached through current() and is not a member of the fixture, so the account
    // is put back by hand.
    Session::current().accountUtente = 100;
}

TEST_F(Fixture, OptionsReadOnceAnswerAsTheStoreRowForRow) {
    // Account-wide and per-computer rows, another computer's, a NULL value,
    // another account's.
    const char* rows[] = {
        "INSERT INTO OPZIONI (ACCOUNT, PARAM_NAME, PARAM_VALUE, PC_NAME) VALUES (100, 'Uno', 'A', NULL)",
        "INSERT INTO OPZIONI (ACCOUNT, PARAM_NAME, PARAM_VALUE, PC_NAME) VALUES (100, 'Due', 'altro', 'ALTRO-PC')",
        "INSERT INTO OPZIONI (ACCOUNT, PARAM_NAME, PARAM_VALUE, PC_NAME) VALUES (100, 'Tre', NULL, NULL)",
        "INSERT INTO OPZIONI (ACCOUNT, PARAM_NAME, PARAM_VALUE, PC_NAME) VALUES (200, 'Quattro', 'X', NULL)"};
    for (const char* sql : rows)
        MDBData().write(DbRole::Main, QString::fromLatin1(sql));
    // "Due" now has two rows, one for ALTRO-PC and one for this computer. "Cinque" has only a row
    // for this computer, and "Sei" has none.
    ASSERT_TRUE(Options::SetOptionToDatabase(QStringLiteral("Due"), QStringLiteral("mio"), QStringLiteral("pc")));
    ASSERT_TRUE(Options::SetOptionToDatabase(QStringLiteral("Cinque"), QStringLiteral("5"), QStringLiteral("pc")));
    const QStringList names{"Uno", "Due", "Tre", "Quattro", "Cinque", "Sei"};
    // Reads six names in two scopes, giving twelve entries. A null value is written as "<null>",
    // so a missing option cannot be mistaken for an empty one.
    auto readAll = [&] {
        QStringList out;
        for (const QString& n : names)
            for (const QString& pc : {QString(), QStringLiteral("pc")}) {
                const QVariant v = Options::GetOptionFromDatabase(n, pc);
                out << n + (pc.isEmpty() ? QStringLiteral("=") : QStringLiteral("@pc=")) +
                           (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
        return out;
    };
    // Taken before ReadOnce exists, so these are the store's own answers for the comparison.
    const QStringList direct = readAll();
    int reads = 0;
    db::setStatementTrace([&reads](const QString&, const QString& sql, const QVariantMap&) {
        // Adds one for each statement that reads the options table, as the bool converts to 0 or
        // 1. Other statements do not disturb the count.
        reads += sql.contains(QLatin1String("from opzioni"), Qt::CaseInsensitive);
    });
    {
        // The single read serves lookups for as long as this object lives, which is until the end
        // of the block.
        const Options::ReadOnce once;
        EXPECT_EQ(readAll(), direct);
        // All twelve lookups were answered by one statement, including those for names that have
        // no row.
        EXPECT_EQ(reads, 1);
        // A write drops what was read: the next read sees it.
        ASSERT_TRUE(Options::SetOptionToDatabase(QStringLiteral("Uno"), QStringLiteral("B")));
        EXPECT_EQ(Options::GetOptionFromDatabase(QStringLiteral("Uno")).toString(), QStringLiteral("B"));
    }
    // The trace function holds a reference to the local variable reads, so it must be removed
    // before the test returns.
    db::setStatementTrace({});
}

TEST_F(Fixture, OptionWithNullValueIsUpdatedNotDoubled) {
    MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO OPZIONI (ACCOUNT, PARAM_NAME) VALUES (100, 'GGMeteo')"));
    // A row with a NULL value reads just like a missing one. The write therefore must not decide
    // between insert and update from the value it read, or it would add a second row.
    EXPECT_TRUE(Options::GetOptionFromDatabase(QStringLiteral("GGMeteo")).isNull());
    ASSERT_TRUE(Options::SetOptionToDatabase(QStringLiteral("GGMeteo"), QStringLiteral("OGGI")));
    EXPECT_EQ(Options::GetOptionFromDatabase(QStringLiteral("GGMeteo")).toString(), QStringLiteral("OGGI"));
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM OPZIONI WHERE PARAM_NAME = 'GGMeteo'")).toInt(), 1);
}

TEST_F(Fixture, OptionWriteLeavesAnEditorsWorkPending) {
    DBData& d = MDBData();
    d.startTransaction();
    deleteWhere(QStringLiteral("RIGHE"), Where::all());
    // Written while the editor's deletion is still pending. The write must neither commit that
    // deletion nor depend on its outcome.
    ASSERT_TRUE(Options::SetOptionToDatabase(QStringLiteral("Animazione"), QStringLiteral("NO"), QStringLiteral("pc")));
    d.rollback();
    // Both rows are back although the option stays stored, so the option was committed outside the
    // editor's transaction.
    EXPECT_EQ(count(100), 2);
    EXPECT_EQ(Options::GetOptionFromDatabase(QStringLiteral("Animazione"), QStringLiteral("pc")).toString(), QStringLiteral("NO"));
}

TEST_F(Fixture, SecretsAreStoredEncrypted) {
    ASSERT_TRUE(Options::SetSecretOption(QStringLiteral("PEC_passwd"), QStringLiteral("s3greta!")));
    // Reads the column directly, since the option functions would show the decrypted text.
    const QString raw = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT PARAM_VALUE FROM OPZIONI WHERE PARAM_NAME = 'PEC_passwd'")).toString();
    EXPECT_FALSE(raw.contains(QStringLiteral("s3greta")));
    EXPECT_EQ(Options::GetSecretOption(QStringLiteral("PEC_passwd")), QStringLiteral("s3greta!"));
}

namespace {
constexpr OptionDecl kSwitch{"ProvaSwitch", OptionScope::Account, OptionKind::Switch, "SI", "SI", "NO", true};
constexpr OptionDecl kNumber{"ProvaNumero", OptionScope::Computer, OptionKind::Integer, "8"};
// The nullptr default means that an unset member reads as empty text. With the last flag set, the
// option is a numbered family: index 3 is stored as "ProvaSlot3".
constexpr OptionDecl kSlot{"ProvaSlot", OptionScope::AccountAndComputer, OptionKind::Text, nullptr, nullptr, nullptr,
                           false, true};
} // namespace

TEST_F(Fixture, DeclaredOptionsGiveTheirOneDefault) {
    const Option sw(kSwitch);
    EXPECT_TRUE(sw.isMissing());
    // Missing and on at once: the declared default "SI" answers without being stored.
    EXPECT_TRUE(sw.isOn());
    EXPECT_TRUE(sw.isMissing());   // a plain read writes nothing
    // This variant stores the default as well, so the direct read that follows finds "SI".
    EXPECT_TRUE(sw.isOnWritingDefault());
    EXPECT_EQ(Options::GetOptionFromDatabase(QStringLiteral("ProvaSwitch")).toString(), QStringLiteral("SI"));
    ASSERT_TRUE(sw.setOn(false));
    EXPECT_FALSE(sw.isOn());

    const Option n(kNumber);
    // The default is declared as the text "8" and is converted on reading.
    EXPECT_EQ(n.number(), 8);
    ASSERT_TRUE(n.set(12));
    EXPECT_EQ(n.number(), 12);
    // Written for this computer; an account-wide read names no computer and finds it too.
    EXPECT_TRUE(Options::GetOptionFromDatabase(QStringLiteral("ProvaNumero"), QStringLiteral("pc")).isValid());
    EXPECT_EQ(Options::GetOptionFromDatabase(QStringLiteral("ProvaNumero"), {}).toString(), QStringLiteral("12"));

    // A family member in both scopes: a per-account write reaches this
    // computer's row as well.
    ASSERT_TRUE(Option(kSlot, 3).onComputer().set(QStringLiteral("COSTI")));
    ASSERT_TRUE(Option(kSlot, 3).onAccount().set(QStringLiteral("BILANCIO")));
    // The computer's row was written as COSTI. It now reads BILANCIO because the account write
    // replaced it; otherwise the older computer value would hide the new one.
    EXPECT_EQ(Option(kSlot, 3).onComputer().text(), QStringLiteral("BILANCIO"));
    EXPECT_EQ(Option(kSlot, 3).name(), QStringLiteral("ProvaSlot3"));
    EXPECT_TRUE(Option(kSlot, 4).onAccount().text().isEmpty());
}

TEST_F(Fixture, AWriteOfTheSecondLinkAgainstARowAnEditorHoldsFailsWithinSeconds) {
    ASSERT_TRUE(Options::SetOptionToDatabase(QStringLiteral("GGMeteo"), QStringLiteral("OGGI")));
    // Opens the editor's transaction. The update that follows stays uncommitted and keeps the row
    // locked for other connections.
    UnitOfWork editor;
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE OPZIONI SET PARAM_VALUE = 'DOMANI' WHERE PARAM_NAME = 'GGMeteo'"));
    QElapsedTimer t;
    t.start();
    // The option is written over a connection of its own and meets the locked row. It must give up
    // with false, because the editor's lock is held by this same thread and an endless wait would
    // never finish.
    EXPECT_FALSE(Options::SetOptionToDatabase(QStringLiteral("GGMeteo"), QStringLiteral("OGGI")));
    // An upper limit for the whole attempt, including its wait for the lock.
    EXPECT_LT(t.elapsed(), 8000);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Record in uso da un'altra operazione: riprovare."));
    // Frees the row, so the same write succeeds at once and shows that the failed attempt left the
    // connection usable.
    editor.rollback();
    EXPECT_TRUE(Options::SetOptionToDatabase(QStringLiteral("GGMeteo"), QStringLiteral("DOMANI")));
}

TEST_F(Fixture, TwoProgramsWritingOneNewOptionMakeOneRow) {
    // A database made before the store's key gets it at start.
    MDBData().write(DbRole::Main, QStringLiteral("DROP INDEX UQ_OPZIONI_KEY"));
    // Two rows with the same key are possible only because the index was dropped just before.
    for (const char* v : {"SI", "NO"})
        MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO OPZIONI (ACCOUNT, PARAM_NAME, PARAM_VALUE) "
                                                     "VALUES (100, 'StazioneDemo', :V)"),
                        {{QStringLiteral("V"), QString::fromLatin1(v)}});
    // The unique key cannot be built over duplicates, so they are reduced to one row first. Of
    // "SI" and "NO" the row inserted first is kept.
    ASSERT_TRUE(schema::ensureOptionsUniqueKey(MDBData().main()));
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT LIST(PARAM_VALUE) FROM OPZIONI "
                                                            "WHERE PARAM_NAME = 'StazioneDemo'")).toString(),
              QStringLiteral("SI"));

    // The other program has written the same new option and not yet committed.
    const QString other = QStringLiteral("orv_other_program");
    {
        // A second connection under its own name plays the other program within this process.
        QSqlDatabase db = db::open(other, MDBData().params(DbRole::MainAux));
        LockedWrite theirs(db, 20);
        ASSERT_EQ(theirs.exec(QStringLiteral("INSERT INTO OPZIONI (ACCOUNT, PARAM_NAME, PARAM_VALUE) "
                                             "VALUES (100, 'GGMeteo', 'DOMANI')")),
                  1);
        // Commits after 700 milliseconds from another thread, because the main thread is by then
        // waiting inside its own write of the same key.
        std::thread commitSoon([&theirs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            theirs.commit();
        });
        // The uncommitted row cannot be seen yet, but its key already blocks an insert. Once the
        // other side commits, the write has to end as an update of that row instead of failing on
        // the duplicate.
        const bool ok = Options::SetOptionToDatabase(QStringLiteral("GGMeteo"), QStringLiteral("OGGI"));
        // The thread uses theirs by reference, so it must have ended before the block destroys
        // that object.
        commitSoon.join();
        EXPECT_TRUE(ok) << prompter->lastMessage().toStdString();
    }
    // Comes after the block, when the objects that use the connection are gone.
    db::close(other);
    // LIST joins the values of all matching rows, so a second row would show up as "DOMANI" beside
    // "OGGI".
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT LIST(PARAM_VALUE) FROM OPZIONI "
                                                            "WHERE PARAM_NAME = 'GGMeteo'")).toString(),
              QStringLiteral("OGGI"));
}

} } // namespace ORV_FILE_NS
