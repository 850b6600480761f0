// The planned-works list of the operations window: its filters, the delete
// of a whole planned work, the land it includes or leaves out, the editor
// opened from it and the three prints.
#include "WorkforceFixture.h"
#include "GridDump.h"

#include "data/Db.h"
#include "reports/ReportModule.h"
#include "workforce/operations/PlannedListLogic.h"
#include "workforce/operations/PlannedListTab.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce::ops;

namespace {

// Seeds planned works for two companies and checks that each way of reading them agrees: the
// grouped list, the land texts, the print rows, the PDF files and the tab. The planned-work table
// holds one row per day and operator, the list folds these into one line per work and operator,
// and the prints unfold them again to one line a day. The fixtures build on each other: the print
// fixture adds report settings and the tab fixture adds a widget to the same rows. Expected keys,
// counts and texts are tied to this seed, so a change to it reaches nearly all the tests.
constexpr int kPotatura = 2201, kCimatura = 2202;
constexpr int kTrattore = 2501, kErpice = 2502;

class PlannedListTest : public WorkforceTest {
protected:
    void SetUp() override {
        WorkforceTest::SetUp();
        // The works below refer to these ids, so the work types go in first; the list takes the
        // name it shows, such as POTATURA, from here.
        for (auto [id, name] : {std::pair{kPotatura, "POTATURA"}, std::pair{kCimatura, "CIMATURA"}})
            insertRow("TIPOLAVO", {{"ID", id}, {"ACCOUNT", 100}, {"CODICE", QStringLiteral("TL%1").arg(id)},
                                   {"NOME", name}, {"TIPO_LAVORAZIONE", "MANUALE"}, {"SOGG_A_TRATTRICE", "FALSE"}});
        // The tractor has a plate and the implement has none, so the expected list names differ in
        // form: plate plus description for the one, description alone for the other.
        insertRow("ATTREZZATURE", {{"ID", kTrattore}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"CODICE", "T1"},
                                   {"DESCRIZIONE", "Trattore Verde"}, {"TARGA", "AB123"}, {"TIPO_ATTREZZATURA", "TRATTORE"}});
        insertRow("ATTREZZATURE", {{"ID", kErpice}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"CODICE", "E1"},
                                   {"DESCRIZIONE", "Erpice"}, {"TIPO_ATTREZZATURA", "ERPICE"}});
        // L00A: three days (10-12 May) and two operators, on farms 12 and Poggio.
        int id = 3001;
        // Ids run on across both loops: 3001 to 3003 are the three days of kMario, 3004 to 3006
        // those of kAnna. All six rows carry the whole period, 10 to 12 May, beside their own day.
        for (int op : {kMario, kAnna})
            for (int d = 10; d <= 12; ++d)
                planned(id++, "L00A", QDate(2024, 5, d), QDate(2024, 5, 10), QDate(2024, 5, 12), op,
                        {{"AZIENDA_CHE_ESEGUE", LandEstate::kRossi}, {"AZIENDA", LandEstate::kRossi},
                         {"TIPOLAVO", kPotatura}, {"TRATTRICE", 1}, {"TRATTRICE_IDS", QString::number(kTrattore)},
                         {"ATTREZZATURA", 1}, {"ATTREZZATURA_IDS", QString::number(kErpice)},
                         {"LUOGHI_IDS", "1201"}, {"PODERI_IDS", "12,1301"}, {"APPEZZAMENTI_IDS", "1401"},
                         {"TUTTI_APZ", "PARZIALE-1-2"}, {"NOTE", "Portare le forbici"}});
        // L00B: one day for Bianchi on farm 112.
        planned(3101, "L00B", QDate(2024, 5, 14), QDate(2024, 5, 14), QDate(2024, 5, 14), kMario,
                {{"AZIENDA_CHE_ESEGUE", LandEstate::kBianchi}, {"AZIENDA", LandEstate::kBianchi},
                 {"TIPOLAVO", kCimatura}, {"PODERI_IDS", "112"}, {"TUTTI_APZ", "TUTTI-1-1"}});
        // L00C in June, out of the month.
        planned(3201, "L00C", QDate(2024, 6, 20), QDate(2024, 6, 20), QDate(2024, 6, 20), kMario,
                {{"AZIENDA_CHE_ESEGUE", LandEstate::kRossi}, {"AZIENDA", LandEstate::kRossi}, {"TIPOLAVO", kPotatura}});
        // Another account's row under the same code.
        insertRow("LAVORAZIONI_PROG", {{"ID", 9001}, {"ACCOUNT", 200}, {"RAGGRUPPAMENTO", "L00A"}, {"OPERATORI", 1},
                                       {"OPERATORE_IDS", "1"}, {"DATA_ESEC_PREVISTA", QDate(2024, 5, 10)},
                                       {"AZIENDA", LandEstate::kRossi}, {"AZIENDA_CHE_ESEGUE", LandEstate::kRossi},
                                       {"TIPOLAVO", kPotatura}, {"PODERI_IDS", "12"}});
    }
    // Stores one day row of a work. The argument day is the row's own date, while from and to are
    // the period of the whole work and must be the same on each of its rows.
    static void planned(int id, const char* code, const QDate& day, const QDate& from, const QDate& to, int op,
                        QVariantMap more) {
        // Both ends of the period count, hence the plus one: 10 to 12 May gives 2 + 1 = 3 planned
        // days, and a work that starts and ends on 14 May gives 0 + 1 = 1.
        QVariantMap v{{"ID", id},          {"ACCOUNT", 100},      {"RAGGRUPPAMENTO", code},
                      {"DATA_INS", from},  {"DATA_FINE", to},     {"DATA_ESEC_PREVISTA", day},
                      {"GG_PREV", int(from.daysTo(to)) + 1},      {"OPERATORI", 1},
                      {"OPERATORE_IDS", QString::number(op)},     {"NOME_SQUADRA", "SQUADRA 1"},
                      {"TIPO_COLTURA", LandEstate::kVite},        {"SUPERFICIE", "15000"}};
        // Values from the caller go in last and replace a default under the same key, so a test
        // can override a column as well as add one.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v.insert(it.key(), it.value());
        insertRow("LAVORAZIONI_PROG", v);
    }
    // A fresh filter for May 2024 with nothing else chosen. It takes in L00A and L00B and leaves
    // out L00C of 20 June.
    static PlannedListFilter may() {
        PlannedListFilter f;
        f.from = QDate(2024, 5, 1);
        f.to = QDate(2024, 5, 31);
        return f;
    }
    // Reduces each line to work/operator, such as L00A/2103, and keeps the order of the lines, so
    // one comparison checks both the content and the sorting. The operator id is trimmed so that
    // blanks around the stored text do not matter.
    static QStringList keys(const QList<QVariantMap>& lines) {
        QStringList out;
        for (const QVariantMap& l : lines)
            out << l.value("RAGGRUPPAMENTO").toString() + "/" + l.value("OPERATORE_IDS").toString().trimmed();
        return out;
    }
    // Counts the stored day rows directly, not through the list: L00A is two lines there but six
    // rows here. The account can be given to look at the row of account 200 that shares the code.
    qint64 rowsOf(const char* code, int account = 100) const {
        return count(QStringLiteral("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = :A AND RAGGRUPPAMENTO = :R"),
                     {{"A", account}, {"R", code}});
    }
};

// The seven May rows must fold into three lines: L00B with its single day, and L00A once for each
// operator. The expected order puts the later work, of 14 May, ahead of the one of 10 May, and
// inside a work goes by operator name, so 2103 precedes 2101.
TEST_F(PlannedListTest, OneLinePerWorkAndOperatorUnderEveryFilter) {
    using F = std::function<void(PlannedListFilter&)>;
    // Each setter changes only what its case is about, on top of the May filter. The land cases
    // guard the match inside comma-separated ids: 12 must not find 112, and 1 must find neither
    // 12, 112 nor 1201. A land unit given without its kind must filter nothing.
    struct Case {
        const char* what;
        F set;
        QStringList expected;
    } cases[] = {
        {"the month", [](PlannedListFilter&) {}, {"L00B/2101", "L00A/2103", "L00A/2101"}},
        {"from the 13th", [](PlannedListFilter& f) { f.from = QDate(2024, 5, 13); }, {"L00B/2101"}},
        {"to the 11th", [](PlannedListFilter& f) { f.to = QDate(2024, 5, 11); }, {"L00A/2103", "L00A/2101"}},
        {"executing company", [](PlannedListFilter& f) { f.executing = LandEstate::kRossi; }, {"L00A/2103", "L00A/2101"}},
        {"company where", [](PlannedListFilter& f) { f.where = LandEstate::kBianchi; }, {"L00B/2101"}},
        {"work type", [](PlannedListFilter& f) { f.workType = kCimatura; }, {"L00B/2101"}},
        {"operator", [](PlannedListFilter& f) { f.operatore = kAnna; }, {"L00A/2103"}},
        {"tractor", [](PlannedListFilter& f) { f.tractor = kTrattore; }, {"L00A/2103", "L00A/2101"}},
        {"equipment", [](PlannedListFilter& f) { f.equipment = kErpice; }, {"L00A/2103", "L00A/2101"}},
        {"farm 12 ignores 112", [](PlannedListFilter& f) { f.landKind = "Podere"; f.landUnit = 12; },
         {"L00A/2103", "L00A/2101"}},
        {"farm 112", [](PlannedListFilter& f) { f.landKind = "Podere"; f.landUnit = 112; }, {"L00B/2101"}},
        {"farm 1 matches no part of an id", [](PlannedListFilter& f) { f.landKind = "Podere"; f.landUnit = 1; }, {}},
        {"place", [](PlannedListFilter& f) { f.landKind = "Luogo"; f.landUnit = LandEstate::kColle; },
         {"L00A/2103", "L00A/2101"}},
        {"plot", [](PlannedListFilter& f) { f.landKind = "Appezzamento"; f.landUnit = LandEstate::kAlta; },
         {"L00A/2103", "L00A/2101"}},
        {"a unit without its kind", [](PlannedListFilter& f) { f.landUnit = 112; }, {"L00B/2101", "L00A/2103", "L00A/2101"}},
    };
    for (const Case& c : cases) {
        // The filter is built anew for each case, so a choice made by one setter cannot leak into
        // the next.
        PlannedListFilter f = may();
        c.set(f);
        QList<QVariantMap> lines;
        underTenantCheck([&] { lines = plannedList(f); });
        // The case's name goes into the failure message, since all the cases share this one line.
        EXPECT_EQ(keys(lines), c.expected) << c.what;
    }
    const QVariantMap anna = plannedList(may()).at(1);   // by the operator's name
    EXPECT_EQ(anna.value("NOME_OPERATORE").toString(), "ANNA NER");
    EXPECT_EQ(anna.value("NOME_LAVO").toString(), "POTATURA");
    // The line carries the first and last day of the whole work, although each stored row is a
    // single day of it.
    EXPECT_EQ(anna.value("DATA_INIZIO").toDate(), QDate(2024, 5, 10));
    EXPECT_EQ(anna.value("DATA_FINE").toDate(), QDate(2024, 5, 12));
    EXPECT_EQ(anna.value("GG_PREV").toInt(), 3);
    EXPECT_EQ(anna.value("NOME_AZ_CHE").toString().trimmed(), "Rossi");
    // Plate and description are joined for the tractor; the implement on the next line has no
    // plate and shows its description only.
    EXPECT_EQ(anna.value("NOME_TRATTRICE").toString(), "AB123 Trattore Verde");
    EXPECT_EQ(anna.value("NOME_ATR").toString(), "Erpice");
}

// The reset range runs from 1 January of the given year to 15 days after the given date: 15 May
// 2024 gives 30 May.
TEST_F(PlannedListTest, ResetAndComboEntries) {
    const PlannedListFilter f = plannedListReset(QDate(2024, 5, 15));
    EXPECT_EQ(f.from, QDate(2024, 1, 1));
    EXPECT_EQ(f.to, QDate(2024, 5, 30));
    // Combo entries have the form id-name. The number before the first dash counts, so leading
    // zeros drop out and further dashes in the name do no harm; text that does not start with a
    // number gives 0.
    EXPECT_EQ(entryId("0012-Poggio"), 12);
    EXPECT_EQ(entryId("2201-POTATURA-BIS"), 2201);
    EXPECT_EQ(entryId(""), 0);
    EXPECT_EQ(entryId("Nome-senza id"), 0);
}

// A work is deleted by its code, whichever of its lines is current. L00A has 2 operators times 3
// days, so 6 rows must go, while L00B keeps its one row.
TEST_F(PlannedListTest, DeletingAWorkRemovesEveryDayAndOperatorOfThisAccountOnly) {
    ASSERT_EQ(rowsOf("L00A"), 6);
    int removed = 0;
    underTenantCheck([&] { removed = deletePlannedGroup("L00A"); });
    EXPECT_EQ(removed, 6);
    EXPECT_EQ(rowsOf("L00A"), 0);
    EXPECT_EQ(rowsOf("L00B"), 1);
    // The same code exists under account 200, so a delete that looked at the code alone would take
    // this row too.
    EXPECT_EQ(rowsOf("L00A", 200), 1);
}

// The texts are built from the id lists carried by a list line, so the line read here can be
// altered below without touching the database.
TEST_F(PlannedListTest, IncludedAndExcludedLand) {
    QVariantMap line = plannedList(may()).at(1);   // L00A: place Colle, farms 12 and Poggio, plot Vigna Alta
    // The view picks both the id list and the heading, Apz being headed APPEZZAMENTI. The expected
    // texts are exact, with two blanks between heading and mode, and the names in the longest case
    // are in alphabetical order.
    struct Case {
        const char* view;
        const char* mode;
        QString expected;
    } cases[] = {
        {"Poderi", "INCLUSI", "PODERI  INCLUSI\n\n  - Poggio"},
        // Only the farms of the line's company that the work leaves out.
        {"Poderi", "ESCLUSI", "PODERI  ESCLUSI\n\n  - Piano"},
        // Every place not in the list, of this account only.
        {"Luoghi", "ESCLUSI", "LUOGHI  ESCLUSI\n\n  - Valle"},
        {"Luoghi", "INCLUSI", "LUOGHI  INCLUSI\n\n  - Colle"},
        {"Apz", "INCLUSI", "APPEZZAMENTI  INCLUSI\n\n  - Vigna Alta"},
        {"Apz", "ESCLUSI", "APPEZZAMENTI  ESCLUSI\n\n  - Senza Data\n  - Vecchia\n  - Vigna Bassa"},
    };
    for (const Case& c : cases) {
        QString text;
        underTenantCheck([&] { text = plannedLandText(line, c.view, c.mode); });
        EXPECT_EQ(text, c.expected) << c.view << " " << c.mode;
    }
    // A work without places answers at once.
    line["LUOGHI_IDS"] = QVariant();
    // With no list at all the answer is the short text, even for ESCLUSI, where one might expect
    // the names of all the places.
    EXPECT_EQ(plannedLandText(line, "Luoghi", "ESCLUSI"), "NESSUN LUOGHI  ESCLUSI");
    line["PODERI_IDS"] = "1303";   // the included farms whatever their company
    EXPECT_EQ(plannedLandText(line, "Poderi", "INCLUSI"), "PODERI  INCLUSI\n\n  - Fonte");
    // The id list is stored as text, so it can hold something other than numbers. Such a list must
    // end in a DbError and not in a text.
    line["PODERI_IDS"] = "1; DROP TABLE PODERE";
    EXPECT_THROW(plannedLandText(line, "Poderi", "INCLUSI"), DbError);
}

// Unlike the list, the print rows are not folded: 6 for L00A and 1 for L00B make 7. The print by
// employee finishes one operator before the next, while the other two go day by day with both
// operators under each.
TEST_F(PlannedListTest, PrintRowsAreOneADayInTheOrderOfEachPrint) {
    struct Case {
        const char* mode;
        const char* layout;
        QStringList firstKeys;   // day/operator of the first rows
    } cases[] = {
        {"PER AZIENDA", "LavorazioniProg.rtm", {"10/2103", "10/2101", "11/2103", "11/2101"}},
        {"PER DIPENDENTE", "LavorazioniProgDIP.rtm", {"10/2103", "11/2103", "12/2103", "10/2101"}},
        {"PER DATA", "LavorazioniProgData.rtm", {"10/2103", "10/2101", "11/2103", "11/2101"}},
    };
    for (const Case& c : cases) {
        QList<QVariantMap> rows;
        underTenantCheck([&] { rows = plannedPrintRows(may(), c.mode); });
        // Stops here on a wrong count, because the lines below read rows by position and take the
        // last one.
        ASSERT_EQ(rows.size(), 7) << c.mode;
        QStringList first;
        // Four rows are enough to tell the orders apart: the fourth is still 11 May when sorted by
        // day, but already the second operator's 10 May when sorted by operator.
        for (int i = 0; i < 4; ++i)
            first << QString::number(rows[i].value("DATA_ESEC_PREVISTA").toDate().day()) + "/" +
                         rows[i].value("OPERATORE_IDS").toString().trimmed();
        EXPECT_EQ(first, c.firstKeys) << c.mode;
        // The Bianchi work of 14 May closes all three orders, so the last row is the same whatever
        // the print.
        EXPECT_EQ(rows.last().value("NOME_AZ_ESEGUE").toString().trimmed(), "Bianchi") << c.mode;
        // The prints by company and by date begin with the same rows, so it is the layout name
        // that tells these two cases apart here.
        EXPECT_EQ(plannedPrintLayout(c.mode), c.layout);
    }
}

// Sends the prints to a PDF file in the test's own folder and reads the text back. The folder and
// the report settings belong to the shared report module, not to the test, so TearDown has to undo
// them before the next test runs.
class PlannedPrintsTest : public PlannedListTest {
protected:
    void SetUp() override {
        PlannedListTest::SetUp();
        layouts = inst->path(QStringLiteral("Reports"));
        QDir().mkpath(layouts);
        for (const char* f : {"LavorazioniProg.rtm", "LavorazioniProgDIP.rtm", "LavorazioniProgData.rtm"}) {
            // QFile::copy does not overwrite, so an older layout under this name would stay in use
            // if it were not removed first.
            QFile::remove(QDir(layouts).filePath(f));
            QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/") + f, QDir(layouts).filePath(f));
        }
        reports::setReportsFolder(layouts);
        // Held by reference so that the device and file name are set on the module's own report
        // and not on a copy, which the print would know nothing about.
        reports::Report& r = reports::MDBReport().report("ppLavorazioni");
        r.device = reports::Report::Device::Pdf;
        r.pdfFileName = pdf();
    }
    // The report settings are undone first, while the base fixture whose folder they point to is
    // still up.
    void TearDown() override {
        reports::setReportsFolder({});
        reports::ReportModule::reset();
        PlannedListTest::TearDown();
    }
    QString pdf() const { return QDir(layouts).filePath("programmate.pdf"); }
    // Converts the PDF with the pdftotext program, which has to be on the path; the last dash
    // sends the text to standard output. The layout option keeps the columns of a printed line on
    // one text line, which the patterns below rely on. If the program does not start, the result
    // is empty and the checks on the text fail.
    QString pdfText() const {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf(), QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString layouts;
};

// Checks the finished pages and not just the rows: the headings of each grouping, some whole
// lines, and the number of detail lines.
TEST_F(PlannedPrintsTest, EachPrintShowsItsHeadingsAndOneLineADay) {
    struct Case {
        const char* mode;
        QStringList expected;
        const char* dayLine;   // a detail line: one per planned day
    } cases[] = {
        {"PER AZIENDA", {"LAVORAZIONI PROGRAMMATE PER AZIENDA", "Eseguite da Rossi", "Dove: Rossi",
                         "10/05/2024\\s+MARIO ROSSI\\s+POTATURA", "12/05/2024\\s+ANNA NERI", "Totale giorni programmati: 7"},
         "^\\s*\\d\\d/05/2024\\s+(MARIO|ANNA) "},
        {"PER DIPENDENTE", {"PER DIPENDENTE", "Operatore: ANNA NERI", "10/05/2024\\s+Rossi\\s+POTATURA",
                            "Giorni programmati: 3"},
         "^\\s*\\d\\d/05/2024\\s+(Rossi|Bianchi)\\s"},
        {"PER DATA", {"PER DATA", "Giorno 10/05/2024", "ANNA NERI\\s+Rossi\\s+POTATURA", "Eseguite da Bianchi",
                      "Giorno 14/05/2024"},
         "^\\s*(MARIO ROSSI|ANNA NERI)\\s+(Rossi|Bianchi)\\s"},
    };
    for (const Case& c : cases) {
        // The three prints share one file name, so the previous PDF is removed; otherwise a print
        // that wrote nothing could pass on the old text.
        QFile::remove(pdf());
        bool printed = false;
        underTenantCheck([&] { printed = printPlannedWorks(may(), c.mode); });
        ASSERT_TRUE(printed) << c.mode << " " << prompter->lastMessage().toStdString();
        const QString text = pdfText();
        // The expected texts are used as patterns, so that whitespace of varying width between two
        // columns still matches.
        for (const QString& e : c.expected)
            EXPECT_TRUE(text.contains(QRegularExpression(e))) << c.mode << ": " << e.toStdString() << "\n"
                                                               << text.toStdString();
        // The multiline option lets the caret match at each line start and not just at the start
        // of the text. The count must be 7 in all three prints: 3 days for each of two operators,
        // plus 1 for L00B.
        EXPECT_EQ(text.count(QRegularExpression(c.dayLine, QRegularExpression::MultilineOption)), 7)
            << c.mode << "\n" << text.toStdString();
        const QString shots = qEnvironmentVariable("ORV_WORKFORCE_SCREENSHOTS");
        if (!shots.isEmpty() && QString(c.mode) == "PER AZIENDA")   // a page of the print by company
            QProcess::execute("pdftoppm", {"-png", "-r", "80", "-singlefile", pdf(),
                                           QDir(shots).filePath("planned-works-print")});
    }
    PlannedListFilter none = may();
    // Both ends are set to 1 May, a day without planned works, so the print must return false and
    // tell the user instead of printing an empty page.
    none.from = none.to = QDate(2024, 5, 1);
    EXPECT_FALSE(printPlannedWorks(none, "PER DATA"));
    EXPECT_EQ(prompter->lastMessage(), "Nessun Record Trovato");
}

// ---- The tab ---------------------------------------------------------------------------

class PlannedTabTest : public PlannedListTest {
protected:
    // The rows are stored before the tab is built and prepared, so its list and combos find them.
    // The editor callback only notes mode and code, which lets a test see what would be opened
    // without a dialog.
    void SetUp() override {
        PlannedListTest::SetUp();
        tab = std::make_unique<PlannedListTab>();
        tab->openEditor = [this](const QString& mode, const QString& code) { opened << mode + " " + code; };
        tab->prepare();
    }
    void TearDown() override {
        // The tab goes before the base fixture is taken down, so it never outlives the data it was
        // built on.
        tab.reset();
        PlannedListTest::TearDown();
    }
    // The current line in the same work/operator form that keys() gives, so both can be compared
    // with the same texts.
    QString current() const { return tab->currentLine().value("RAGGRUPPAMENTO").toString() + "/" +
                                     tab->currentLine().value("OPERATORE_IDS").toString().trimmed(); }
    std::unique_ptr<PlannedListTab> tab;
    QStringList opened;
};

// The start order is L00B, then L00A for 2103, then L00A for 2101. Editing and inserting must
// leave the current line on L00A, while a double click opens the same editor but ends on the first
// row.
TEST_F(PlannedTabTest, TheEditorReturnsToTheWorkItChangedAndADoubleClickToTheTop) {
    ASSERT_EQ(tab->lines().size(), 3);
    EXPECT_EQ(current(), "L00B/2101");
    tab->setCurrentRow(2);
    ASSERT_EQ(current(), "L00A/2101");
    tab->editWork();
    EXPECT_EQ(opened.last(), "MODIFICA L00A");
    // Only the code is compared here, because L00A has two lines and returning to the work does
    // not settle which of them is current.
    EXPECT_EQ(tab->currentLine().value("RAGGRUPPAMENTO").toString(), "L00A");
    tab->insertWork();
    // The blank at the end comes from the callback, which joins mode and code: a new work has no
    // code yet.
    EXPECT_EQ(opened.last(), "INSERIMENTO ");
    EXPECT_EQ(tab->currentLine().value("RAGGRUPPAMENTO").toString(), "L00A");
    tab->doubleClicked();
    EXPECT_EQ(opened.last(), "MODIFICA L00A");
    EXPECT_EQ(current(), "L00B/2101");
    EXPECT_EQ(plannedEditorCaption("MODIFICA"), "MODIFICA LAVORAZIONE PROGRAMMATA");
    EXPECT_EQ(plannedEditorCaption("INSERIMENTO"), "INSERIMENTO LAVORAZIONE PROGRAMMATA");
}

// The list shows what it showed when each cell was an item of its own: its
// rows, orders (a title clicked, then the other way), colours, pictures and
// hints, the current row following its row.
TEST_F(PlannedTabTest, TheListShowsWhatItShowed) {
    // Condenses the whole grid into one short value, so a change in any dumped cell shows as a
    // different digest. The current line is added by hand, because a model does not know which row
    // is current.
    auto digest = [&](const char* name) {
        QString dump = gridDump(tab->dbgLavoProg->model());
        dump += QStringLiteral("current ") + current() + QLatin1Char('\n');
        return dumpDigest(QLatin1String(name), dump);
    };
    // The default range ends before 20 June; with the later end date L00C comes in as a fourth
    // line once the list is refreshed.
    tab->dtpADataLavoProg->setDate(QDate(2024, 6, 30));
    tab->refresh();
    EXPECT_EQ(digest("planned"), "7d79f9e4cde7fcaa");
    // A row other than the first is made current before sorting, so the digests also show whether
    // it is still current after its position changes.
    tab->setCurrentRow(1);
    tab->dbgLavoProg->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(digest("planned-by-operator"), "ddbc6b58bd487f78");
    tab->dbgLavoProg->sortByColumn(3, Qt::DescendingOrder);
    EXPECT_EQ(digest("planned-by-start"), "40c5dd728cbed5a3");
    tab->refresh();
    // The same digest as at the start: a refresh must drop the clicked order and put the first
    // line back as current.
    EXPECT_EQ(digest("planned-again"), "7d79f9e4cde7fcaa");
}

// A No must leave both the table and the list as they were; a Yes removes all six rows, although
// the current line stands for only three of them.
TEST_F(PlannedTabTest, DeleteAsksFirstAndThenRemovesTheWholeWork) {
    tab->setCurrentRow(1);
    ASSERT_EQ(current(), "L00A/2103");
    // The answer has to be in place before the call, because the question is put and answered
    // inside deleteWork().
    prompter->answers = {false};
    EXPECT_FALSE(tab->deleteWork());
    EXPECT_EQ(rowsOf("L00A"), 6);
    EXPECT_EQ(tab->lines().size(), 3);
    // The question must name the work type and both companies of the current line, so the user can
    // see which work is about to go.
    EXPECT_EQ(prompter->questions.last(),
              "SEI SICURO DI VOLER CANCELLARE\r\nLE LAVORAZIONI PROGRAMMATE\r\n\r\n\t- Lavorazione \tPOTATURA\r\n"
              "\t- Azienda CHE \tRossi\r\n\t- Azienda DOVE\tRossi ?");
    prompter->answers = {true};
    EXPECT_TRUE(tab->deleteWork());
    EXPECT_EQ(rowsOf("L00A"), 0);
    // The filters are reset: 1 January to today + 15 days.
    EXPECT_EQ(tab->dtpDaDataLavoProg->date(), QDate(2024, 1, 1));
    EXPECT_EQ(keys(tab->lines()), QStringList{"L00B/2101"});
}

// Choosing in a combo must not query by itself: the list keeps its three lines until refresh() and
// only then shrinks to the one work of that type.
TEST_F(PlannedTabTest, FiltersTakeEffectAtRefreshAndTheLandAnswer) {
    EXPECT_GE(tab->cbTipoLavProg->findText("2202-CIMATURA"), 0);
    tab->cbTipoLavProg->setCurrentIndex(tab->cbTipoLavProg->findText("2202-CIMATURA"));
    EXPECT_EQ(tab->lines().size(), 3);
    tab->refresh();
    EXPECT_EQ(keys(tab->lines()), QStringList{"L00B/2101"});
    // Without a company where, the kind does not fill the names.
    tab->cbVisLavoProg->setCurrentIndex(2);
    tab->fillLandNames();
    EXPECT_FALSE(tab->cbVisNomeTerrLavoProg->isEnabled());
    // With Rossi as the company where, the farm picked by name filters on its whole id.
    tab->cbAziendaDOVE_LavoProg->setCurrentIndex(tab->cbAziendaDOVE_LavoProg->findData(LandEstate::kRossi));
    tab->fillLandNames();
    ASSERT_TRUE(tab->cbVisNomeTerrLavoProg->isEnabled());
    // The entries begin with the id, so the farm is found by its number whatever its name.
    const int poggio = tab->cbVisNomeTerrLavoProg->findText("1301", Qt::MatchStartsWith);
    ASSERT_GE(poggio, 0);
    tab->cbVisNomeTerrLavoProg->setCurrentIndex(poggio);
    // The other two choices go back to their first entry, so that the farm alone decides the
    // result.
    tab->cbTipoLavProg->setCurrentIndex(0);
    tab->cbAziendaDOVE_LavoProg->setCurrentIndex(0);
    tab->refresh();
    EXPECT_EQ(keys(tab->lines()), (QStringList{"L00A/2103", "L00A/2101"}));
    tab->reset();
    EXPECT_FALSE(tab->cbVisNomeTerrLavoProg->isEnabled());
    // L00A for 2103 is made current, because the two buttons describe the land of the current
    // line.
    tab->setCurrentRow(1);
    tab->btEsclusiLavProg->click();
    EXPECT_EQ(tab->reLavoProg->toPlainText(), "PODERI  ESCLUSI\n\n  - Piano");
    // The kind of land is read when a button is clicked: farms were shown before this choice,
    // places after it.
    tab->rbLuoghiPR->setChecked(true);
    tab->btInclusiLavProg->click();
    EXPECT_EQ(tab->reLavoProg->toPlainText(), "LUOGHI  INCLUSI\n\n  - Colle");
}

// Runs only when the environment variable names a folder, and is skipped otherwise, so an ordinary
// run writes no picture.
TEST_F(PlannedTabTest, ScreenshotOfTheTab) {
    const QString out = qEnvironmentVariable("ORV_WORKFORCE_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_WORKFORCE_SCREENSHOTS not set";
    tab->resize(1366, 700);
    tab->show();
    tab->setCurrentRow(1);
    tab->btEsclusiLavProg->click();
    // Lets pending layout and paint events run, so the picture shows the text the click has just
    // filled in.
    QApplication::processEvents();
    ASSERT_TRUE(tab->grab().save(out + QStringLiteral("/planned-works-list.png")));
}

} // namespace

} } // namespace ORV_FILE_NS
