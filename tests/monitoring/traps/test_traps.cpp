// Insect traps: the lists of the traps tab, hand entry and import of
// catches with their checks, catch corrections and trap pictures.
#include "ReportsFixture.h"
#include "EngineWords.h"
#include "TenantCheck.h"

#include "monitoring/traps/TrapsLogic.h"
#include "monitoring/traps/TrapsTab.h"
#include "base/Installation.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/GridLook.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QFile>
#include <QLabel>
#include <QTableView>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

namespace {

// Runs hand entry, import, pictures, the traps tab and the catches chart against two traps of
// place A, then reads the tables of account 100 back to see what was written. A test scripts the
// prompter's texts and answers before it calls a function, since the prompts are answered from
// those lists while the call runs. The insect comes from a chooser installed in the set-up, which
// returns the fixture's current insect. A refusal is judged three ways: the false result, the last
// message told, and the stored count staying as it was.
class TrapsTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        trapA = app.trap(Field::kUser, Field::kPlaceA, QStringLiteral("T-A"), Field::at(2));
        trapB = app.trap(Field::kUser, Field::kPlaceA, QStringLiteral("T-B"), Field::at(3));
        // The chooser reads chosenInsect when it is called, not when it is installed, so a test
        // can change the insect between two entries. It ignores its arguments, so the insect
        // returned is not checked against the list offered.
        setInsectChooser([this](QWidget*, const QString&, const QString&, const QList<Insect>&, const QString&) {
            return chosenInsect;
        });
    }
    void TearDown() override {
        // The chooser holds a pointer to this fixture, so it is taken out while the fixture still
        // exists; left in place, a later call would read a destroyed object.
        setInsectChooser({});
        ReportsTest::TearDown();
    }
    // Sums insects, not rows: rows of 3 and 4 give 7. SUM over no rows is NULL, which COALESCE
    // turns into 0. The condition is pasted as it stands after AND, so the default has to be a
    // complete condition that is true for any row.
    static int catches(const QString& where = QStringLiteral("1 = 1")) {
        return scalar(QStringLiteral("SELECT COALESCE(SUM(N_INSETTI), 0) FROM CATTURE WHERE ACCOUNT = 100 AND ") + where)
            .toInt();
    }
    // Fills the record in memory without reading the trap back. Any id other than trapA gets the
    // tag T-B, so a third trap needs its own record rather than this helper.
    Trap trap(qint64 id) const {
        Trap t;
        t.eventId = id;
        t.luogo = Field::kPlaceA;
        t.filare = 4;
        t.tag = id == trapA ? QStringLiteral("T-A") : QStringLiteral("T-B");
        return t;
    }
    // Event ids of the two traps, zero until SetUp has created them.
    qint64 trapA = 0, trapB = 0;
    qint64 chosenInsect = 1001;
};

} // namespace

// Hand entry adds to the stored count after Yes, keeps it after No; bad
// dates and counts stop before any write.
TEST_F(TrapsTest, HandEntryAddsToTheStoredCount) {
    // The texts are taken in the order day, note, count; the empty one is the note.
    prompter->texts = {QStringLiteral("10/05/2024"), QString(), QStringLiteral("3")};
    ASSERT_TRUE(inserisciCatture(trap(trapA)));
    EXPECT_EQ(catches(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TAG FROM CATTURE WHERE ACCOUNT = 100")).toString(), QStringLiteral("T-A"));

    // Same trap, day and insect as before, so the entry meets the stored row and asks. After Yes
    // the new count is added: 3 + 2 = 5.
    prompter->texts = {QStringLiteral("10/05/2024"), QString(), QStringLiteral("2")};
    prompter->answers = {true};
    ASSERT_TRUE(inserisciCatture(trap(trapA)));
    EXPECT_EQ(catches(), 5);
    // One row shows that the addition changed the stored row; a second row of 2 would also have
    // given a sum of 5.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CATTURE WHERE ACCOUNT = 100")).toInt(), 1);

    // After No the call returns false and the total stays 5; adding would have made it 9.
    prompter->texts = {QStringLiteral("10/05/2024"), QString(), QStringLiteral("4")};
    prompter->answers = {false};
    EXPECT_FALSE(inserisciCatture(trap(trapA)));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessuna inserimento/modifica Effettuati."));
    EXPECT_EQ(catches(), 5);

    // A QString() in these lists makes an optional that holds an empty text, which is not the same
    // as an empty optional.
    struct Case {
        const char* name;
        QList<std::optional<QString>> texts;
        QString message;
    };
    // The bad date has the right form but names a day that does not exist. It scripts one text, as
    // the refusal is expected at the first prompt; the other cases need a valid day and a note to
    // reach the count.
    const Case cases[] = {
        {"bad date", {QStringLiteral("31/02/2024")}, QStringLiteral("Data NON VALIDA 31/02/2024")},
        {"bad count", {QStringLiteral("11/05/2024"), QString(), QStringLiteral("tre")},
         QStringLiteral("Numero non valido in «Catture»: \"tre\". Nulla è stato registrato.")},
        {"count below zero", {QStringLiteral("11/05/2024"), QString(), QStringLiteral("-2")},
         QStringLiteral("Numero non valido in «Catture»: \"-2\" è negativo, e il campo non prende numeri negativi. "
                        "Il campo tiene il suo valore.")},
        {"no count", {QStringLiteral("11/05/2024"), QString(), QString()}, QStringLiteral("Numero Catture non Valido.")},
    };
    // Trap B has no catches yet, so no question about adding comes between the prompts and the
    // refusal. The total of 5 belongs to trap A.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->texts = c.texts;
        EXPECT_FALSE(inserisciCatture(trap(trapB)));
        EXPECT_EQ(prompter->lastMessage(), c.message);
        EXPECT_EQ(catches(), 5);
    }

    // A note longer than its column is refused naming it before anything
    // is written; one at the column's length is stored whole.
    const int holds = scalar(QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf join rdb$fields f "
                                            "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = 'CATTURE' "
                                            "and trim(rf.rdb$field_name) = 'NOTE'"))
                          .toInt();
    // The length comes from Firebird's system tables, so the test follows the column if it is
    // resized. A lookup that finds nothing reads as 0 and stops here, before the lengths below are
    // derived from it.
    ASSERT_GT(holds, 0);
    // One character more than the column holds, the smallest note that must be refused.
    prompter->texts = {QStringLiteral("11/05/2024"), QString(holds + 1, QLatin1Char('n')), QStringLiteral("2")};
    EXPECT_FALSE(inserisciCatture(trap(trapB)));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»")) &&
                prompter->lastMessage().contains(QString::number(holds)))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(catches(), 5);
    // The ending takes 4 characters, so the note is exactly as long as the column. Its distinct
    // last word makes a cut at the end visible in the comparison.
    const QString whole = QString(holds - 4, QLatin1Char('n')) + QStringLiteral(" end");
    prompter->texts = {QStringLiteral("11/05/2024"), whole, QStringLiteral("2")};
    ASSERT_TRUE(inserisciCatture(trap(trapB))) << prompter->lastMessage().toStdString();
    // The tag is part of the condition because trap A already has a row in the same account.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE FROM CATTURE WHERE ACCOUNT = 100 AND TAG = 'T-B'")).toString(), whole);
}

// The import replaces the count of the same tag, insect and day, closes the
// event, and a second import of the same event is refused.
TEST_F(TrapsTest, ImportReplacesAndIsRefusedTwice) {
    // Two captures of the same tag on day 10, at different times, so the second import meets the
    // row left by the first.
    const qint64 c1 = app.capture(Field::kUser, QStringLiteral("T-A"), 7, Field::at(10));
    const qint64 c2 = app.capture(Field::kUser, QStringLiteral("T-A"), 4, Field::at(10, 15));
    ASSERT_TRUE(importaCatture(c1)) << prompter->lastMessage().toStdString();
    EXPECT_EQ(catches(), 7);
    // The date of processing is what marks a capture event as imported.
    EXPECT_FALSE(column(c1, "DATA_LAVORAZIONE").isNull());
    // The stored catch points to the event of the trap, not to the capture event it was imported
    // from.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ID_EVENTO FROM CATTURE WHERE ACCOUNT = 100")).toLongLong(), trapA);
    // The import replaces where hand entry adds: the total becomes 4, not 7 + 4 = 11.
    ASSERT_TRUE(importaCatture(c2));
    EXPECT_EQ(catches(), 4);

    // The first event is already closed, so it cannot bring its 7 back over the later 4.
    EXPECT_FALSE(importaCatture(c1));
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Importazione Impossibile")));
    EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8("- Evento già Importato")));
    EXPECT_EQ(catches(), 4);
}

// The import's checks as a table.
TEST_F(TrapsTest, ImportChecks) {
    // With the T-B trap of the set-up, this gives two live traps on different places sharing one
    // tag, so a capture naming it cannot be assigned.
    app.trap(Field::kUser, Field::kPlaceB, QStringLiteral("T-B"), Field::at(4));
    // The variable hides the fixture's method of the same name from its own declaration on, so the
    // call has to go through this.
    const qint64 report = this->report(Field::kPeronospora, Field::kPlaceA, 1, Field::at(5));
    struct Case {
        const char* name;
        qint64 event;
        QString line;
    };
    // The capture events are created while the table is being filled, so all of them exist before
    // the first case runs.
    const Case cases[] = {
        {"not a capture", report, QStringLiteral("\t- Tipo Evento Non Valido\r\n")},
        {"no trap with the tag", app.capture(Field::kUser, QStringLiteral("T-X"), 2, Field::at(6)),
         QStringLiteral("\t- Non trovo la Trappola con il TAG T-X\r\n")},
        {"tag of two live traps", app.capture(Field::kUser, QStringLiteral("T-B"), 2, Field::at(6)),
         QString::fromUtf8("\t- Il TAG T-B è usato da 2 Trappole attive\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = importChecks(c.event);
        ASSERT_FALSE(lines.isEmpty());
        // Trimming drops the leading tab and the line end, so the wording is compared and not the
        // layout. Looking for the line within the joined text lets other checks report beside it.
        EXPECT_TRUE(lines.join(QString()).contains(c.line.trimmed())) << lines.join(QString()).toStdString();
        // The import has to refuse what its checks report; otherwise a caller that skips the
        // checks could still write.
        EXPECT_FALSE(importaCatture(c.event));
    }
    EXPECT_EQ(catches(), 0);
}

// A count the catches cannot hold (past INTEGER) is refused among the
// import's checks naming it: nothing written, the event left open. The
// largest count they hold is imported whole.
TEST_F(TrapsTest, ImportRefusesACountPastWhatTheCatchesHold) {
    const struct {
        const char* quantity;
        const char* line;   // empty: imported
    } cases[] = {
        {"2147483647", ""},
        {"2147483648", "\t- Quantità 2.147.483.648 oltre le catture che si possono registrare (al massimo 2.147.483.647)"},
        {"3000000000", "\t- Quantità 3.000.000.000 oltre le catture che si possono registrare (al massimo 2.147.483.647)"},
        // A count below zero is no capture: named with where it stands.
        {"-5", "\t- Quantità -5 negativa (TAG T-A, Filare 4): le catture non sono mai meno di zero"},
    };
    // Moves each capture to its own hour of the same day: 10, 11, 12 and 13.
    int hour = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        // The event is created with a quantity of 1 and then overwritten with the text of the
        // case, which can carry values such as 3000000000 that a 32-bit int cannot.
        const qint64 event = app.capture(Field::kUser, QStringLiteral("T-A"), 1, Field::at(10, hour++));
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE EVENTO SET QUANTITA = :Q WHERE ID = :ID"),
                        {{QStringLiteral("Q"), QString::fromLatin1(c.quantity)}, {QStringLiteral("ID"), event}});
        // An empty line marks the case to be imported. 2147483647 is the largest INTEGER, and the
        // next case is one above it.
        if (!*c.line) {
            EXPECT_TRUE(importChecks(event).isEmpty()) << importChecks(event).join(QString()).toStdString();
            ASSERT_TRUE(importaCatture(event)) << prompter->lastMessage().toStdString();
            EXPECT_EQ(scalar(QStringLiteral("SELECT N_INSETTI FROM CATTURE WHERE ACCOUNT = 100")).toLongLong(), 2147483647LL);
            // The stored row is removed so that the refused cases start from an empty table; their
            // check for zero rows would otherwise find this one.
            MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM CATTURE WHERE ACCOUNT = 100"));
            continue;
        }
        EXPECT_TRUE(importChecks(event).join(QString()).contains(QString::fromUtf8(c.line)))
            << importChecks(event).join(QString()).toStdString();
        EXPECT_FALSE(importaCatture(event));
        EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(c.line))) << prompter->lastMessage().toStdString();
        // Rows are counted rather than insects summed, because a row stored with a count of zero
        // would not show in a sum.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CATTURE WHERE ACCOUNT = 100")).toInt(), 0);
        EXPECT_TRUE(column(event, "DATA_LAVORAZIONE").isNull());
    }
}

// Catches added by hand to a day's count past what the column holds are
// refused at the count, in Italian and naming it, before the question to
// add them; a count past the column is refused at its prompt.
TEST_F(TrapsTest, CatchesAddedPastTheColumnAreRefusedAtTheCount) {
    // This start lies 647 below the INTEGER limit of 2147483647. No question is expected here, as
    // the day has no catches yet.
    prompter->texts = {QStringLiteral("10/05/2024"), QString(), QStringLiteral("2147483000")};
    ASSERT_TRUE(inserisciCatture(trap(trapA)));
    // The first count fits by itself, but the day's total would be 2147483000 + 1000 = 2147484000,
    // past the limit. The second is too large before anything is added.
    const struct {
        const char* name;
        const char* count;
        const char* told;   // the start of what is told
    } cases[] = {
        {"a day's total past INTEGER", "1000",
         "Numero troppo grande in «Catture»: il totale delle catture del giorno che ne risulta"},
        {"a count past INTEGER", "3000000000", "Numero troppo grande in «Catture»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages and questions are emptied for each case, so that what an earlier entry said
        // cannot satisfy or fail the checks below.
        prompter->messages.clear();
        prompter->questions.clear();
        prompter->texts = {QStringLiteral("10/05/2024"), QString(), QString::fromLatin1(c.count)};
        // Yes is scripted so that a question asked too early would be accepted; the loop over the
        // questions then catches it.
        prompter->answers = {true};
        EXPECT_FALSE(inserisciCatture(trap(trapA)));
        EXPECT_TRUE(prompter->lastMessage().startsWith(QString::fromUtf8(c.told))) << prompter->lastMessage().toStdString();
        for (const QString& q : prompter->questions)
            EXPECT_FALSE(q.startsWith(QStringLiteral("Hai già inserito"))) << "asked before the refusal: " << q.toStdString();
        EXPECT_TRUE(engineSpoken(prompter->messages).isEmpty()) << prompter->messages.join(" | ").toStdString();
        EXPECT_EQ(catches(), 2147483000);
    }
}

// Pictures: only the allowed kinds are taken; the row and its file go
// together; a PDF shows the PDF icon whatever its case.
TEST_F(TrapsTest, Pictures) {
    struct Case {
        const char* file;
        bool allowed;
    };
    // The refused names come close to allowed ones: an extension that only begins like an allowed
    // one, and a name that is the bare word without a dot. The capital JPG shows that case does
    // not matter.
    for (const Case& c : {Case{"a.pdf", true}, Case{"a.JPG", true}, Case{"a.jpeg", true}, Case{"a.png", true},
                          Case{"a.bmp", true}, Case{"a.exe", false}, Case{"a.jpegs", false}, Case{"pdf", false}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(isAllowedPicture(QString::fromLatin1(c.file)), c.allowed);
    }
    // The icon is looked up by the extension with its dot. A null value, as from a row without an
    // extension, gives -1.
    EXPECT_EQ(pictureIcon(QStringLiteral(".PDF")), 4);
    EXPECT_EQ(pictureIcon(QStringLiteral(".jpg")), 9);
    EXPECT_EQ(pictureIcon(QVariant()), -1);

    // The source is a real file, so the refusal can only be due to its kind and not to a missing
    // file.
    const QString src = QDir(tmpFolder()).filePath(QStringLiteral("trap-source.exe"));
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    EXPECT_FALSE(caricaImmagine(trap(trapA), src));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = 100")).toInt(), 0);

    // A missing source file stores no row.
    prompter->texts = {QStringLiteral("12/05/2024"), QStringLiteral("nota")};
    // A png passes the check of the kind, so the call gets as far as the file, which was never
    // created.
    EXPECT_FALSE(caricaImmagine(trap(trapA), QDir(tmpFolder()).filePath(QStringLiteral("manca.png"))));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Inserimento immagine NON Effettuato."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = 100")).toInt(), 0);
    QFile::remove(src);
}

// The traps tab: traps per place, traps of a place, the catches and totals;
// every statement stays inside the account.
TEST_F(TrapsTest, TabLists) {
    // The catch is stored before the tab is built, because the lists are read below without any
    // refresh.
    prompter->texts = {QStringLiteral("10/05/2024"), QString(), QStringLiteral("3")};
    ASSERT_TRUE(inserisciCatture(trap(trapA)));
    // Created after the hand entry and before the tab, so that the tab's own loading falls under
    // the check.
    TenantCheck check;
    // Declared before the tab, which keeps a pointer to it, and so destroyed after it.
    QLabel zoom;
    TrapsTab tab(nullptr, &zoom);
    ASSERT_EQ(tab.places().count(), 1);
    EXPECT_EQ(tab.places().value(0, QStringLiteral("N_TRAPPOLE")).toInt(), 2);
    EXPECT_EQ(tab.places().value(0, QStringLiteral("STATO")).toString(), QStringLiteral("APERTE"));
    EXPECT_EQ(tab.places().value(0, QStringLiteral("N_INSETTI")).toInt(), 3);
    EXPECT_EQ(tab.places().value(0, QStringLiteral("SUPERFICIE")).toInt(), 5000);
    // «Sup. Colt. mq» in its layout's form, "###,##0".
    {
        auto* places = tab.findChild<QTableView*>(QStringLiteral("dbgLuogoTRAP"));
        ASSERT_TRUE(places);
        // The column is found by its heading, so moving columns does not break the test. If no
        // heading matches, -1 stops it before an index is taken.
        int col = -1;
        for (int c = 0; c < places->model()->columnCount(); ++c)
            if (places->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Sup. Colt. mq"))
                col = c;
        ASSERT_GE(col, 0);
        // The stored 5000 is shown with the Italian dot between thousands.
        EXPECT_EQ(places->model()->index(0, col).data().toString(), QStringLiteral("5.000"));
    }
    ASSERT_EQ(tab.traps().count(), 2);
    // The first trap is current without any selection, and the catches and totals below are those
    // of that trap.
    EXPECT_EQ(tab.currentTrap().eventId, trapA);
    EXPECT_EQ(tab.catches().count(), 1);
    EXPECT_EQ(tab.totals().value(0, QStringLiteral("N_INSETTI")).toInt(), 3);
    // Selecting the other trap has to reload the catches too: trap B has none, so the earlier row
    // must go.
    tab.selectTrap(1);
    EXPECT_EQ(tab.currentTrap().eventId, trapB);
    EXPECT_EQ(tab.catches().count(), 0);
    // No catches is null here, not 0. The check asks for null itself, because a null value also
    // converts to 0.
    EXPECT_TRUE(tab.traps().value(1, QStringLiteral("N_INSETTI")).isNull());
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

// The places list counts each place's traps and sums its catches of the
// period and its unsold plots' surface once, a place without catches
// included: catches on both traps of one place, none on the other place's.
TEST_F(TrapsTest, ThePlacesListSumsEachPlacesCatchesAndSurfaceOnce) {
    // The only trap of place B in this test, left without catches.
    app.trap(Field::kUser2, Field::kPlaceB, QStringLiteral("T-C"), Field::at(4));
    prompter->texts = {QStringLiteral("10/05/2024"), QString(), QStringLiteral("3")};
    ASSERT_TRUE(inserisciCatture(trap(trapA)));
    prompter->texts = {QStringLiteral("11/05/2024"), QString(), QStringLiteral("4")};
    ASSERT_TRUE(inserisciCatture(trap(trapB)));
    QLabel zoom;
    TrapsTab tab(nullptr, &zoom);
    ASSERT_EQ(tab.places().count(), 2);
    // Place A has catches on both traps, 3 + 4 = 7. Its surface must stay 5000; adding it once per
    // trap would give 10000. Place B keeps its row with null insects.
    const struct {
        qint64 place;
        int traps;
        QVariant insects;
        int surface;
    } expected[] = {{Field::kPlaceA, 2, 7, 5000}, {Field::kPlaceB, 1, QVariant(), 2000}};
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(tab.places().value(r, QStringLiteral("ID_LUOGO")).toLongLong(), expected[r].place);
        EXPECT_EQ(tab.places().value(r, QStringLiteral("N_TRAPPOLE")).toInt(), expected[r].traps);
        // Null is compared apart from the number, since both null and 0 would pass the comparison
        // of the integers.
        EXPECT_EQ(tab.places().value(r, QStringLiteral("N_INSETTI")).isNull(), expected[r].insects.isNull());
        EXPECT_EQ(tab.places().value(r, QStringLiteral("N_INSETTI")).toInt(), expected[r].insects.toInt());
        EXPECT_EQ(tab.places().value(r, QStringLiteral("SUPERFICIE")).toInt(), expected[r].surface);
    }
}

// The catches chart: a bar per place, day and insect; the leafhopper
// treatments alone still fill it.
TEST_F(TrapsTest, CatchesChart) {
    prompter->texts = {QStringLiteral("10/05/2024"), QString(), QStringLiteral("3")};
    ASSERT_TRUE(inserisciCatture(trap(trapA)));
    QVector<CatchBar> bars = catchesChart(QDate(2024, 1, 1), Field::today(), 0, 0, false);
    ASSERT_EQ(bars.size(), 1);
    // The label joins the day without leading zeros, the short name of the place and the insect.
    EXPECT_EQ(bars[0].descrizione, QStringLiteral("10.5.24 VALTA SCAFOIDE"));
    EXPECT_EQ(bars[0].nCatture.toInt(), 3);
    EXPECT_EQ(bars[0].prog, 1);

    // A leafhopper treatment on place A, two days after the catch.
    insertRow(QStringLiteral("TRATTAMENTI"), {{"ID", 90001}, {"ID_TRATTAMENTO", 90001}, {"ACCOUNT", 100},
                                              {"DATA", QDate(2024, 5, 12)}, {"LUOGHI_IDS", QString::number(Field::kPlaceA)},
                                              {"AVVERSITA", "CICALINA"}});
    // The period starts on 11 May, after the catch of 10 May, so the treatment is the one thing
    // left to draw. Its bar has a null count instead of 0.
    bars = catchesChart(QDate(2024, 5, 11), Field::today(), 0, 0, true);
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars[0].descrizione, QStringLiteral("12.5.24 VALTA * TRATT * "));
    EXPECT_TRUE(bars[0].nCatture.isNull());
    // Over the whole period the catch and the treatment stay separate bars, which makes 2.
    EXPECT_EQ(catchesChart(QDate(2024, 1, 1), Field::today(), 0, 0, true).size(), 2);
}

// Pictures of the traps tab with its lists and with a trap's picture, kept
// in docs/screenshots. Run with ORV_SCREENSHOTS set, under Xvfb.
TEST_F(TrapsTest, Screenshots) {
    if (!qEnvironmentVariableIsSet("ORV_SCREENSHOTS"))
        GTEST_SKIP() << "ORV_SCREENSHOTS not set";
    const QString out = QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/");
    // The three entries fall on different days, so each makes its own row and no answer to the
    // question about adding is needed.
    for (const auto& [insect, day, n] : {std::tuple{1001, "06/05/2024", "12"}, std::tuple{1000, "10/05/2024", "5"},
                                         std::tuple{1001, "13/05/2024", "7"}}) {
        chosenInsect = insect;
        prompter->texts = {QString::fromLatin1(day), QString(), QString::fromLatin1(n)};
        ASSERT_TRUE(inserisciCatture(trap(trapA)));
    }
    // A trap picture drawn here, as a worker would photograph the sticky card.
    QImage card(640, 480, QImage::Format_RGB32);
    card.fill(QColor(250, 222, 60));
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&card);
        p.setPen(QPen(QColor(120, 100, 20), 2));
        for (int x = 0; x < 640; x += 40)
            p.drawLine(x, 0, x, 480);
        for (int y = 0; y < 480; y += 40)
            p.drawLine(0, y, 640, y);
        p.setBrush(QColor(40, 40, 40));
        // Multiplying and taking the remainder scatters the spots the same way on each run. They
        // stay within the card: x runs from 37 to at most 616, y from 41 to at most 440. For i =
        // 6, x is 37 + 582 % 580 = 39.
        for (int i = 0; i < 24; ++i)
            p.drawEllipse(QPoint(37 + (i * 97) % 580, 41 + (i * 61) % 400), 6, 3);
    }
    const QString src = QDir(tmpFolder()).filePath(QStringLiteral("trappola-foto.png"));
    ASSERT_TRUE(card.save(src));
    prompter->texts = {QStringLiteral("13/05/2024"), QStringLiteral("Cartellino giallo, settimana 19")};
    Trap t = trap(trapA);
    caricaImmagine(t, src);
    QWidget host;
    host.resize(1300, 700);
    // The label and the tab are children of the host, which deletes them when the test ends. The
    // label starts hidden so that the first picture shows the lists.
    auto* zoom = new QLabel(&host);
    zoom->setScaledContents(true);
    zoom->hide();
    auto* tab = new TrapsTab(&host, zoom);
    tab->resize(1300, 700);
    host.show();
    // Pending layout and paint events are handled before the window is grabbed.
    QApplication::processEvents();
    ASSERT_TRUE(host.grab().save(out + QStringLiteral("traps-tab.png")));
    // The picture's row is selected first, since openPicture takes no argument to say which one to
    // show.
    tab->dbgImgEventoTRAP->selectRow(0);
    tab->openPicture();
    QApplication::processEvents();
    ASSERT_TRUE(host.grab().save(out + QStringLiteral("traps-picture.png")));
    QFile::remove(src);
}

} } // namespace ORV_FILE_NS
