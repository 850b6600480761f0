// The delete guard: whole-element matching, the first table in use, the
// message and the silent mode.
#include "LandFixture.h"

#include "base/Prompter.h"
#include "land/browser/IdBusy.h"

#include <QComboBox>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {
// Checks the guard that looks for records still using an id before that id is deleted. The first
// argument of the guard is a string of digits, each standing for one table, and the report stops
// at the first table with a match. idBusyReport gives that table's line or an empty text, idBusy
// turns it into a yes or no with an optional message, and lockWhenBusy disables the pickers it is
// given. The tests insert rows naming an id and ask for it, or for a near miss.
void treatment(const char* table, int id, const QVariantMap& cols, int account = 100) {
    QVariantMap v = cols;
    v["ACCOUNT"] = account;
    v["ID"] = id;
    insertLandRow(QString::fromLatin1(table), v);
}
} // namespace

TEST_F(LandTest, IdBusyMatchesWholeElementsAndReportsTheFirstTableInUse) {
    // Near misses: 112 contains 12 and 11201 contains 1201, but neither is the id asked for, so a
    // plain substring search would wrongly report them.
    treatment("TRATTAMENTI", 1701, {{"OPERATORI_IDS", "5,112"}, {"LUOGHI_IDS", "11201"}});
    treatment("TRATTAMENTI", 1702, {{"OPERATORI_IDS", "77"}}, 200);   // another account
    EXPECT_EQ(idBusyReport("12345", "OPERATORE", "12"), QString());
    EXPECT_EQ(idBusyReport("12345", "OPERATORE", "77"), QString());
    EXPECT_EQ(idBusyReport("123456", "LUOGHI_IDS", "1201"), QString());

    treatment("TRATTAMENTI_PROG", 1703, {{"OPERATORI_IDS", "12"}});
    EXPECT_EQ(idBusyReport("12345", "OPERATORE", "12"), "  - Trattamenti Programmati n. 1 movimenti\r\n");
    // The blank after the comma must not hide the 12. This table comes before the programmed
    // treatments, so its line now replaces theirs, and the row inserted earlier shows again only
    // when table 2 is asked alone.
    treatment("TRATTAMENTI", 1704, {{"OPERATORI_IDS", "5, 12"}});
    EXPECT_EQ(idBusyReport("12345", "OPERATORE", "12"), "  - Trattamenti n. 1 movimenti\r\n");
    EXPECT_EQ(idBusyReport("2", "OPERATORE", "12"), "  - Trattamenti Programmati n. 1 movimenti\r\n");

    // Places in app events are a single id: equality.
    insertLandRow("UTENTE", {{"ID", 5000}, {"EMAIL", "app@example.org"}, {"NOME", "APP"}});
    insertLandRow("EVENTO", {{"ACCOUNT", 100}, {"ID", 1705}, {"UTENTE", 5000}, {"MITTENTE", 5000}, {"MOLTIPLICATORE", 1},
                             {"LUOGO", LandEstate::kColle}});
    EXPECT_EQ(idBusyReport("123456", "LUOGHI_IDS", "1201"), "  - Timbrature n. 1 movimenti\r\n");
    // The event table is digit 6, so leaving that digit out leaves the event unseen.
    EXPECT_EQ(idBusyReport("12345", "LUOGHI_IDS", "1201"), QString());
    EXPECT_EQ(idBusyReport("123456", "LUOGHI_IDS", "120"), QString());

    treatment("TRATTAMENTI", 1706, {{"AZIENDA_ID", LandEstate::kRossi}});
    EXPECT_EQ(idBusyReport("123456", "AZIENDA_ID", "1101"), "  - Trattamenti n. 1 movimenti\r\n");
}

// An id list is tested on its copy in the row, and on the list itself where
// the copy does not hold it: in each of the five tables, a list at its
// copy's length and one past it, plain and accented, is found in use.
TEST_F(LandTest, IdBusyFindsAnIdInAListItsCopyDoesNotHold) {
    const QString e = QStringLiteral("\u00E8");
    // The suffix \",1401\" has five characters, so copy - 5 fill characters make a list of exactly
    // the copy's length and copy - 4 make it one longer: 235 + 5 = 240 and 236 + 5 = 241. The
    // accented fill has the same number of characters but takes more bytes in UTF-8.
    const auto lists = [&](int copy) {
        return QStringList{QString(copy - 5, QLatin1Char('9')) + QStringLiteral(",1401"),
                           QString(copy - 4, QLatin1Char('9')) + QStringLiteral(",1401"),
                           QString(copy - 5, e.at(0)) + QStringLiteral(",1401"),
                           QString(copy - 4, e.at(0)) + QStringLiteral(",1401"),
                           QStringLiteral("1,14010, 11401")};   // another id only
    };
    const struct {
        const char* field;
        int copy;
    } columns[] = {{"LUOGHI_IDS", 240}, {"PODERI_IDS", 240}, {"APPEZZAMENTI_IDS", 480}};
    const struct {
        char digit;
        const char* table;
        const char* line;
    } tables[] = {{'1', "TRATTAMENTI", "Trattamenti"},
                  {'2', "TRATTAMENTI_PROG", "Trattamenti Programmati"},
                  {'3', "LAVORAZIONI", "Lavorazioni"},
                  {'4', "LAVORAZIONI_PROG", "Lavorazioni Programmate"},
                  {'5', "ORE_OPERATORI", "Ore Operatori"}};
    int id = 1900;
    for (const auto& c : columns)
        for (const auto& t : tables) {
            SCOPED_TRACE(std::string(t.table) + "." + c.field);
            for (const QString& list : lists(c.copy))
                insertRequiredRow(QLatin1String(t.table),
                                  {{"ACCOUNT", 100}, {"ID", ++id}, {QLatin1String(c.field), list}});
            const QString digit(QLatin1Char(t.digit));
            // Five lists were inserted and four must be counted; 14010 and 11401 in the fifth are
            // different ids.
            EXPECT_EQ(idBusyReport(digit, QLatin1String(c.field), "1401"),
                      QStringLiteral("  - %1 n. 4 movimenti\r\n").arg(QLatin1String(t.line)));
            EXPECT_EQ(idBusyReport(digit, QLatin1String(c.field), "140"), QString());
            // Empties the table so that the next field starts without these rows.
            MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM %1 WHERE ACCOUNT = 100").arg(QLatin1String(t.table)));
        }
}

TEST_F(LandTest, IdBusyTellsTheUserOrLocksThePickers) {
    treatment("TRATTAMENTI", 1701, {{"APPEZZAMENTI_IDS", "1401,1402"}});
    treatment("TRATTAMENTI", 1702, {{"APPEZZAMENTI_IDS", "1401"}});
    auto prompter = scriptedPrompter();
    EXPECT_TRUE(idBusy("12345", "APPEZZAMENTI_IDS", "1401", true));
    EXPECT_EQ(prompter->lastMessage(),
              "ID movimentato in \r\n\r\n  - Trattamenti n. 2 movimenti\r\n\r\n\r\nEliminazione Impossibile.");
    // Cleared so that the last check proves both silences: a busy id asked without telling, and a
    // free id asked with telling.
    prompter->messages.clear();
    EXPECT_TRUE(idBusy("12345", "APPEZZAMENTI_IDS", "1402", false));
    EXPECT_FALSE(idBusy("12345", "APPEZZAMENTI_IDS", "1403", true));
    EXPECT_TRUE(prompter->messages.isEmpty());

    QComboBox company, place;
    EXPECT_TRUE(lockWhenBusy("12345", "APPEZZAMENTI_IDS", "1401", {&company, &place}));
    EXPECT_FALSE(company.isEnabled());
    EXPECT_FALSE(place.isEnabled());
    // A picker of its own, still enabled, shows that a free id leaves the widgets untouched.
    QComboBox free;
    EXPECT_FALSE(lockWhenBusy("12345", "APPEZZAMENTI_IDS", "1403", {&free}));
    EXPECT_TRUE(free.isEnabled());
}

TEST_F(LandTest, IdBusyRefusesMalformedInput) {
    // Malformed ids throw even in silent mode instead of giving a false result, which a caller
    // would read as free to delete.
    for (const char* bad : {"12 OR 1=1", "", "12,13", "-5", "1e3"})
        EXPECT_THROW(idBusy("12345", "OPERATORE", QString::fromLatin1(bad), false), DbError) << bad;
    EXPECT_THROW(idBusy("12345", "NOME; DROP", "12", false), DbError);
}

// Every kind of record the guard protects is looked for in every table by a
// column that table has: an id nothing uses is free everywhere.
TEST_F(LandTest, IdBusyAsksEachTableByItsOwnColumns) {
    struct Case {
        const char* kind;
        const char* tables;
        const char* field;
    };
    const Case cases[] = {
        {"company", "123456", "AZIENDA_ID"},      {"place", "123456", "LUOGHI_IDS"},
        {"farm", "123456", "PODERI_IDS"},         {"plot", "123456", "APPEZZAMENTI_IDS"},
        {"operator", "123456", "OPERATORE"},      {"machine", "123456", "ATTREZZATURA_IDS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The outer check catches a statement that names a column its table lacks; the inner one
        // checks that the unused id is reported free.
        EXPECT_NO_THROW(EXPECT_EQ(idBusyReport(c.tables, c.field, "987654"), QString()));
    }
    insertLandRow("UTENTE", {{"ID", 5000}, {"EMAIL", "app@example.org"}, {"NOME", "APP"}});
    // The event keeps its farm and plot as single ids and its machines as a list, under column
    // names that differ from the fields the guard is asked with.
    insertLandRow("EVENTO", {{"ACCOUNT", 100}, {"ID", 1801}, {"UTENTE", 5000}, {"MITTENTE", 5000}, {"MOLTIPLICATORE", 1},
                             {"PODERE", 1301}, {"APPEZZAMENTO", 1401}, {"ATTREZZATURE_IDS", "7,1501"}});
    EXPECT_EQ(idBusyReport("6", "PODERI_IDS", "1301"), "  - Timbrature n. 1 movimenti\r\n");
    EXPECT_EQ(idBusyReport("6", "APPEZZAMENTI_IDS", "1401"), "  - Timbrature n. 1 movimenti\r\n");
    EXPECT_EQ(idBusyReport("6", "ATTREZZATURA_IDS", "1501"), "  - Timbrature n. 1 movimenti\r\n");
    EXPECT_EQ(idBusyReport("6", "ATTREZZATURA_IDS", "150"), QString());
}

} } // namespace ORV_FILE_NS
