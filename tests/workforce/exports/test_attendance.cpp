// The monthly attendance file: the day rules of each completion mode, the
// days of the month written whatever rows there are, totals and day counts,
// the block shapes of both layouts, one operator's files byte for byte, and
// the print selection the console hands to it.
#include "WorkforceFixture.h"

#include "base/CodePage.h"
#include "toolkit/files/Files.h"
#include "workforce/console/MainRisorseUmane.h"
#include "workforce/exports/Attendance.h"
#include "workforce/records/WorkWriter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QLabel>
#include <QToolButton>
#include <QFile>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

namespace {

// Checks the monthly attendance export first on inputs built by hand, then through the database
// and the console window. The first tests fill an AttendanceInput with operators, worked minutes
// and absence days, turn it into text lines for a mode, and pick out single fields by position.
// The later ones insert hours rows and follow them through loading, the written file and the
// export menu. The last test needs no database: it checks how the filters of two tabs become a
// selection with its SQL condition and subtitle. The positions used throughout rest on the two
// layouts, so a new column or heading line shifts many of them.
constexpr int H = 60;
// Minutes for each weekday, Monday first: 480 from Monday to Friday, 0 on Saturday and Sunday.
const std::array<int, 7> kWeekdays8{8 * H, 8 * H, 8 * H, 8 * H, 8 * H, 0, 0};

// Builds an operator with fixed personal data, so that only the name and the contract vary.
// Passing {} as the contract gives seven zeros, an operator without contract hours.
AttendanceOperator worker(const char* name, std::array<int, 7> contract = kWeekdays8) {
    AttendanceOperator op;
    op.company = QStringLiteral("ROSSI");
    op.name = QString::fromLatin1(name);
    op.type = QStringLiteral("Dip Indeterminato");
    op.level = QStringLiteral("3");
    op.hired = QStringLiteral("01/02/2020");
    op.contract = contract;
    return op;
}

// The vertical line of a day split at ";": date, LAVOR, ORDIN, STRAO, PERME, FERIE, CASSA, MALAT, NOTE.
QStringList dayFields(const QStringList& lines, const QDate& day) {
    // Takes the first line that begins with the date, so with several operators it would read the
    // first one's block. With no such line it returns an empty list, which the caller's size check
    // catches.
    for (const QString& l : lines)
        if (l.startsWith(day.toString(QStringLiteral("dd.MM.yyyy"))))
            return l.split(QLatin1Char(';'));
    return {};
}

// The horizontal row of a code of the first operator, split at ";".
QStringList hRow(const QStringList& lines, const QString& code, int nth = 0) {
    // The code is the third field. The counter goes down only on a row whose code matches, as the
    // tests before it stop the evaluation: with nth 1 the first match compares 1 with 0 and leaves
    // 0, and the second match is returned.
    for (const QString& l : lines) {
        const QStringList f = l.split(QLatin1Char(';'));
        // The size check comes first because headings and empty lines have too few fields to be
        // read at index 2.
        if (f.size() > 3 && f[2] == code && nth-- == 0)
            return f;
    }
    return {};
}

// Reads raw bytes without text translation, so line ends and code page stay as written. A file
// that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// March 2024: the 1st is a Friday, the 4th a Monday, the 5th a Tuesday, the
// 9th a Saturday, the 10th a Sunday.
TEST(AttendanceDays, EachCompletionModeSplitsTheDayAsItSays) {
    // One operator and one day of March 2024 for each case. Worked time is in minutes, and an
    // empty expected text means an empty field, not "00:00".
    struct Case {
        const char* what;
        const char* mode;
        bool contract;
        int day, worked;
        int absence;   // 0, or the reserved work type of an absence row that day
        // LAVOR, ORDIN, STRAO, PERME, FERIE, CASSA, MALAT
        std::array<const char*, 7> expected;
    };
    // Against a contract of 8:00, 6:30 worked gives 6:30 ordinary and 1:30 of permits, while 9:15
    // gives 8:00 ordinary and 1:15 extra. A day without hours becomes holidays only when
    // everything is completed. An absence row counts the contract's hours, or 8:00 where the day
    // has none, as on the Saturday.
    const Case cases[] = {
        {"fewer hours than the contract", "COMPLETA EXT PERM VERTICALE", true, 4, 6 * H + 30, 0,
         {"06:30", "06:30", "", "01:30", "", "", ""}},
        {"more hours than the contract", "COMPLETA EXT PERM VERTICALE", true, 4, 9 * H + 15, 0,
         {"09:15", "08:00", "01:15", "", "", "", ""}},
        {"the contract's hours", "COMPLETA TUTTO VERTICALE", true, 4, 8 * H, 0, {"08:00", "08:00", "", "", "", "", ""}},
        {"a Sunday without contract", "COMPLETA EXT PERM VERTICALE", true, 10, 4 * H, 0,
         {"04:00", "", "04:00", "", "", "", ""}},
        {"a missing day, everything completed", "COMPLETA TUTTO VERTICALE", true, 5, 0, 0,
         {"", "", "", "", "08:00", "", ""}},
        {"a missing day, extra and permits only", "COMPLETA EXT PERM VERTICALE", true, 5, 0, 0,
         {"", "", "", "", "", "", ""}},
        {"a missing day, clocked hours only", "SOLO ORE TIMBRATE VERTICALE", true, 5, 0, 0,
         {"", "", "", "", "", "", ""}},
        {"clocked hours only, nothing completed", "SOLO ORE TIMBRATE VERTICALE", true, 4, 6 * H, 0,
         {"06:00", "", "", "", "", "", ""}},
        {"sickness on a Saturday without contract", "COMPLETA TUTTO VERTICALE", true, 9, 0, kWorkTypeSickness,
         {"", "", "", "", "", "", "08:00"}},
        {"wage fund on a weekday takes the contract", "COMPLETA TUTTO VERTICALE", true, 5, 0, kWorkTypeWageFund,
         {"", "", "", "", "", "08:00", ""}},
        {"holidays beside worked hours: no completion", "COMPLETA TUTTO VERTICALE", true, 4, 2 * H, kWorkTypeHolidays,
         {"02:00", "", "", "", "08:00", "", ""}},
        {"no contract hours: nothing completed", "COMPLETA TUTTO VERTICALE", false, 4, 6 * H, 0,
         {"06:00", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AttendanceInput in;
        in.month = QDate(2024, 3, 1);
        // Without a contract the operator gets seven zeros, which switches the completion off: the
        // worked hours appear and the columns beside them stay empty.
        in.operators.insert(1, worker("ROSSI Mario", c.contract ? kWeekdays8 : std::array<int, 7>{}));
        const QDate day(2024, 3, c.day);
        // Another day holds the row when the case's day has none, so the operator is exported.
        if (c.worked > 0)
            in.days.append({1, day, c.worked, {}});
        else
            in.days.append({1, QDate(2024, 3, 20), 8 * H, {}});
        // Absences travel apart from the worked days, as sets of dates for each operator. At most
        // one of the three sets is filled in a case.
        if (c.absence == kWorkTypeSickness)
            in.sickness[1].insert(day);
        if (c.absence == kWorkTypeWageFund)
            in.wageFund[1].insert(day);
        if (c.absence == kWorkTypeHolidays)
            in.holidays[1].insert(day);
        // Only the line of the case's day is read, so the filler row on the 20th never reaches the
        // comparison.
        const QStringList f = dayFields(attendanceLines(in, AttendanceMode::fromText(QString::fromLatin1(c.mode))), day);
        // Date, seven hour columns and the note make nine fields; the separator after the note
        // adds an empty tenth. The check also stops the test before an empty list is indexed.
        ASSERT_EQ(f.size(), 10);
        // Field 0 is the date, so column k is field k + 1. The note in field 8 is not compared.
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(f[k + 1], QString::fromLatin1(c.expected[k])) << "column " << k;
    }
}

// Fills the 1st to the 21st, weekends included, and leaves the rest of the month to the absences
// and to the completion, so that each total has a different source.
TEST(AttendanceDays, DayCountsAndTotalsCloseTheHorizontalRows) {
    AttendanceInput in;
    in.month = QDate(2024, 3, 1);
    in.operators.insert(1, worker("ROSSI Mario"));
    // 20 days of 8:30 and one of 0:05: 170:05 over 21 worked days.
    for (int d = 1; d <= 21; ++d)
        in.days.append({1, QDate(2024, 3, d), d == 21 ? 5 : 8 * H + 30, {}});
    // The contract has no hours on this day, so the 8:00 in the MALAT total comes from the
    // fallback for absences.
    in.sickness[1].insert(QDate(2024, 3, 23));   // a Saturday
    // A Monday without hours, which the completion would also turn into holidays; the count of 6
    // below shows that it is taken once.
    in.holidays[1].insert(QDate(2024, 3, 25));
    const QStringList lines = attendanceLines(in, AttendanceMode::fromText(QStringLiteral("COMPLETA TUTTO ORIZZONTALE")));
    const QStringList contr = hRow(lines, QStringLiteral("CONTR"));
    const QStringList lavor = hRow(lines, QStringLiteral("LAVOR"));
    // Name columns, the code, 31 days, an empty column, the code, the total, the count.
    ASSERT_EQ(contr.size(), 3 + 31 + 4);
    // Two name columns, the code and 31 days fill fields 0 to 33, so the closing four start at 34.
    // Totals carry no leading zero ("8:00"), unlike the day cells ("08:00").
    EXPECT_EQ(contr.mid(34), (QStringList{"", "CONTR", "168:00", "21"}));   // 21 weekdays in March 2024
    EXPECT_EQ(lavor.mid(34), (QStringList{"", "LAVOR", "170:05", "21"}));
    // The weekdays after the 21st without hours (22, 26-29) become holidays, plus the row on the 25th.
    EXPECT_EQ(hRow(lines, QStringLiteral("FERIE")).mid(34), (QStringList{"", "FERIE", "48:00", "6"}));
    EXPECT_EQ(hRow(lines, QStringLiteral("MALAT")).mid(34), (QStringList{"", "MALAT", "8:00", "1"}));
    // Day d sits in field 2 + d, hence 3 for the 1st and 4 for the 2nd.
    EXPECT_EQ(contr[3], QStringLiteral("08:00"));   // Friday the 1st
    EXPECT_EQ(contr[4], QString());                 // Saturday the 2nd
}

// Even the mode that completes everything must not turn the other thirty days into holidays when
// the contract is zero: both rows close with no hours and no days.
TEST(AttendanceDays, NoContractHoursCountsNoContractDays) {
    AttendanceInput in;
    in.month = QDate(2024, 3, 1);
    in.operators.insert(1, worker("ROSSI Mario", {}));
    in.days.append({1, QDate(2024, 3, 4), 6 * H, {}});
    const QStringList lines = attendanceLines(in, AttendanceMode::fromText(QStringLiteral("COMPLETA TUTTO ORIZZONTALE")));
    EXPECT_EQ(hRow(lines, QStringLiteral("CONTR")).mid(34), (QStringList{"", "CONTR", "0:00", "0"}));
    EXPECT_EQ(hRow(lines, QStringLiteral("FERIE")).mid(34), (QStringList{"", "FERIE", "0:00", "0"}));
}

TEST(AttendanceDays, EveryDayOfTheMonthOnceForTwoOperatorsWithGaps) {
    AttendanceInput in;
    in.month = QDate(2024, 3, 1);
    in.operators.insert(1, worker("ROSSI Mario"));
    in.operators.insert(2, worker("VERDI Luca"));
    // The two operators have no day in common, so a line that took the other's hours would show in
    // the checks on the 10th and the 15th.
    in.days = {{1, QDate(2024, 3, 10), 4 * H, {}}, {1, QDate(2024, 3, 20), 5 * H, {}},
               {2, QDate(2024, 3, 15), 6 * H, {}}, {2, QDate(2024, 3, 31), 7 * H, {}}};
    const AttendanceMode vertical = AttendanceMode::fromText(QStringLiteral("COMPLETA EXT PERM VERTICALE"));
    const QStringList v = attendanceLines(in, vertical);
    // The first block pads to 50 lines; the last ends with three empty lines.
    ASSERT_EQ(v.size(), 50 + 12 + 31 + 5);
    // Each block begins with its title line. Twelve heading lines come before the days, so day d
    // is at block + 11 + d: the 1st at 12, the 31st at 42.
    for (int block : {0, 50}) {
        EXPECT_TRUE(v[block].endsWith(QStringLiteral("   - MARZO  2024"))) << v[block].toStdString();
        for (int d = 1; d <= 31; ++d)
            EXPECT_TRUE(v[block + 11 + d].startsWith(QDate(2024, 3, d).toString(QStringLiteral("dd.MM.yyyy")))) << d;
    }
    EXPECT_EQ(v[12 + 9].split(QLatin1Char(';'))[1], QStringLiteral("04:00"));
    EXPECT_EQ(v[50 + 12 + 14].split(QLatin1Char(';'))[1], QStringLiteral("06:00"));
    EXPECT_EQ(v[43], QString());
    EXPECT_EQ(v[44].left(11), QStringLiteral("ORE TOTALI;"));
    EXPECT_EQ(v.mid(45, 5), QStringList(5, QString()));
    EXPECT_EQ(v.mid(v.size() - 3), QStringList(3, QString()));

    const QStringList h = attendanceLines(in, AttendanceMode::fromText(QStringLiteral("COMPLETA EXT PERM ORIZZONTALE")));
    // The horizontal layout repeats the same codes for each operator, so nth chooses whose row is
    // read.
    for (int nth : {0, 1}) {
        const QStringList lavor = hRow(h, QStringLiteral("LAVOR"), nth);
        ASSERT_EQ(lavor.size(), 3 + 31 + 4);
        // The closing field is the count of worked days: two for either operator.
        EXPECT_EQ(lavor.last(), QStringLiteral("2"));
    }
    // The 10th is the tenth day cell, nine places after the first one in field 3.
    EXPECT_EQ(hRow(h, QStringLiteral("LAVOR"), 0)[3 + 9], QStringLiteral("04:00"));
    EXPECT_EQ(hRow(h, QStringLiteral("LAVOR"), 1)[3 + 14], QStringLiteral("06:00"));
    // Head, first operator's nine lines, two empty lines, the second's nine.
    EXPECT_EQ(h.size(), 14 + 9 + 2 + 9);
}

// The names are compared to the last space, since the month touches the company in the horizontal
// form but not in the vertical one. Without an operator the name says "Tutti Dip"; with one it
// takes only the first word, BIANCHINI.
TEST(AttendanceDays, FileNamesAndModes) {
    const QDate march(2024, 3, 1);
    EXPECT_EQ(attendanceFileName(march, QStringLiteral("ROSSI"), {}, AttendanceMode::fromText(QStringLiteral("COMPLETA TUTTO ORIZZONTALE"))),
              QStringLiteral("2024 marROSSI Tutti Dip  Completa TUTTO  Oriz.csv"));
    EXPECT_EQ(attendanceFileName(march, QStringLiteral("ROSSI"), QStringLiteral("BIANCHINI Giovanni"),
                                 AttendanceMode::fromText(QStringLiteral("SOLO ORE TIMBRATE VERTICALE"))),
              QStringLiteral("2024 mar ROSSI BIANCHINI   Ore Timbrate  Vert.csv"));
    // The completion is read out of the mode's text, the same text that also decides the layout.
    EXPECT_EQ(AttendanceMode::fromText(QStringLiteral("COMPLETA EXT PERM VERTICALE")).completion, Completion::ExtraAndPermits);
}

// ---- With the database ----------------------------------------------------------

class AttendanceTest : public WorkforceTest {
protected:
    void hours(qint64 ope, const QDate& day, QTime in, QTime out, int workType = 10, const char* note = "",
               int rate = 10) {
        HoursRow r;
        // The company that does the work and the one it is done for are the same here, so a row
        // belongs to kRossi from either side.
        r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
        r.operatore = ope;
        r.data = day;
        r.oraIn = in;
        r.oraOut = out;
        r.tipoLavo = workType;
        r.raggruppamento = QStringLiteral("L000001");
        r.luoghi = {LandEstate::kColle};
        // The rate goes into the cost alone; the pay stays at 9, so rows of different rates differ
        // in one amount.
        r.costoOra = Decimal(rate);
        r.retribuzioneOra = Decimal(9);
        // The literal is decoded as UTF-8, so an accented note is stored as proper text and its
        // conversion is left to the export.
        r.note = QString::fromUtf8(note);
        insertHours(r);
    }
    // Gives kMario 8:00 from Monday to Thursday and 6:30 on Friday, with no hours written for the
    // weekend. The degree sign in the level is there to reach the file's code page.
    void contract() {
        MDBData().write(DbRole::MainAux,
                        "UPDATE OPERATORI SET LUN = '08:00', MAR = '08:00', MER = '08:00', GIO = '08:00', "
                        "VEN = '06:30', LIVELLO = '3° livello', DATA_ASS_CONTRATTO = '2020-02-01' WHERE ID = :ID",
                        {{"ID", kMario}});
        MDBData().commit(DbRole::MainAux);
    }
    // A valid selection of one full month and one operator; tests that need another range or more
    // operators change a copy.
    HoursSelection february() const {
        HoursSelection s;
        s.from = QDate(2023, 2, 1);
        s.to = QDate(2023, 2, 28);
        s.operatore = kMario;
        return s;
    }
};

TEST_F(AttendanceTest, OneOperatorsFilesMatchTheExpectedBytes) {
    contract();
    // A Monday from 7:00 to 16:15, which is 9:15 against a contract of 8:00.
    hours(kMario, QDate(2023, 2, 6), QTime(7, 0), QTime(16, 15), 10, "potatura è finita");
    hours(kMario, QDate(2023, 2, 7), QTime(8, 0), QTime(12, 0), 10, "", 10);
    // With the row above, this day has 4 and 2 hours in two records, of which only the second has
    // a note, while the file has one place for each day.
    hours(kMario, QDate(2023, 2, 7), QTime(13, 0), QTime(15, 0), 10, "legatura", 12);   // another rate, same day
    hours(kMario, QDate(2023, 2, 14), QTime(8, 0), QTime(16, 0), kWorkTypeSickness);
    hours(kMario, QDate(2023, 2, 18), QTime(8, 0), QTime(10, 0));   // a Saturday
    // The same rows are exported in both layouts, each with its own completion mode, so the two
    // expected files differ in more than their shape.
    for (const char* mode : {"COMPLETA TUTTO ORIZZONTALE", "COMPLETA EXT PERM VERTICALE"}) {
        SCOPED_TRACE(mode);
        AttendanceOutcome out;
        underTenantCheck([&] { out = exportAttendance(february(), AttendanceMode::fromText(QString::fromLatin1(mode))); });
        // A message means that nothing was exported, so the test stops before it looks for a file.
        ASSERT_TRUE(out.message.isEmpty()) << out.message.toStdString();
        EXPECT_TRUE(out.path.startsWith(QDir(tmpFolder()).absolutePath()));
        const QString expected = QStringLiteral(ORV_SOURCE_DIR "/tests/workforce/fixtures/") +
                                 (QString::fromLatin1(mode).contains(QLatin1String("VERT")) ? "presenze-vert.csv"
                                                                                             : "presenze-oriz.csv");
        const QByteArray got = readAll(out.path);
        // Compares whole files, with line ends and encoding; on a difference the text that was
        // produced is printed.
        EXPECT_EQ(got, readAll(expected)) << got.toStdString();
        // Windows-1252 and CR LF, whatever the expected file holds.
        EXPECT_TRUE(got.contains(QString::fromLatin1(mode).contains(QLatin1String("VERT")) ? "potatura \xe8 finita;\r\n"
                                                                                            : ";Livello:    3\xb0 livello;ORDIN;"));
    }
}

TEST_F(AttendanceTest, NothingToExportAndRangesThatCannotBeExported) {
    // The folder is listed beforehand, so the comparison below notices a file left behind by an
    // export that had nothing to write.
    const QStringList before = QDir(tmpFolder()).entryList(QDir::Files);
    AttendanceOutcome out = exportAttendance(february(), AttendanceMode::fromText(QStringLiteral("COMPLETA TUTTO ORIZZONTALE")));
    EXPECT_EQ(out.message, QStringLiteral("Nessun record Rilevato"));
    EXPECT_TRUE(out.path.isEmpty());
    EXPECT_EQ(QDir(tmpFolder()).entryList(QDir::Files), before);

    HoursSelection twoMonths = february();
    // From 1 February to 5 March crosses a month's end, and the file holds one month, so the range
    // is refused. So is a selection with nothing set; the full February passes.
    twoMonths.to = QDate(2023, 3, 5);
    EXPECT_FALSE(attendanceRangeError(twoMonths).isEmpty());
    EXPECT_FALSE(attendanceRangeError(HoursSelection{}).isEmpty());
    EXPECT_TRUE(attendanceRangeError(february()).isEmpty());
}

// Of four rows, two count as worked days. The holiday row goes to the holidays set, and the one of
// 1 March falls outside the range.
TEST_F(AttendanceTest, OnlyWorkedRowsOfTheSelectionAreRead) {
    hours(kMario, QDate(2023, 2, 6), QTime(8, 0), QTime(12, 0));
    hours(kMario, QDate(2023, 2, 8), QTime(8, 0), QTime(12, 0), kWorkTypeHolidays);
    hours(kLuca, QDate(2023, 2, 6), QTime(8, 0), QTime(10, 0));
    hours(kLuca, QDate(2023, 3, 1), QTime(8, 0), QTime(10, 0));
    HoursSelection all = february();
    // Zero stands for no choice of operator, so the rows of both are read.
    all.operatore = 0;
    AttendanceInput in;
    underTenantCheck([&] { in = loadAttendance(all); });
    ASSERT_EQ(in.days.size(), 2);
    // The days come with kMario before kLuca, an order these two checks rely on.
    EXPECT_EQ(in.days[0].operatore, kMario);
    EXPECT_EQ(in.days[1].operatore, kLuca);
    EXPECT_TRUE(in.holidays.value(kMario).contains(QDate(2023, 2, 8)));
    EXPECT_EQ(in.operators.value(kLuca).company, QStringLiteral("ROSSI"));
}

// Starts from the menu entry and never sets a period: the month in the file's name comes from the
// filter the window opens with.
TEST_F(AttendanceTest, TheRegistersExportMenuWritesTheMonthOfItsFilter) {
    hours(kMario, QDate(2024, 5, 2), QTime(8, 0), QTime(17, 0));
    TfrmMainRisorseUmane w(nullptr);
    w.show();
    QApplication::processEvents();
    auto* button = w.findChild<QToolButton*>("imgEXCInOut");
    ASSERT_TRUE(button && button->menu());
    QAction* entry = nullptr;
    // The same text occurs in more than one group of the menu; the check on entry keeps the first
    // match, and taking a later one would write another layout under another file name.
    for (QAction* a : button->menu()->actions())
        if (a->text() == QStringLiteral("- Completa solo STRAORDINARIE e PERMESSI in Automatico") && !entry)
            entry = a;   // the horizontal group's
    ASSERT_TRUE(entry);
    // Set before the entry is triggered, because the question whether to open the file comes up
    // during the export; the answer is no.
    prompter->answers = {false};
    entry->trigger();
    ASSERT_FALSE(prompter->questions.isEmpty());
    EXPECT_TRUE(prompter->questions.last().endsWith(QStringLiteral("Vuoi Aprirlo?")));
    const QString file = QDir(tmpFolder()).filePath(QStringLiteral("2024 magROSSI Tutti Dip  Completa Ext e Perm  Oriz.csv"));
    // Decoded from Windows-1252 first; only the opening lines are compared, as the contents are
    // covered by the byte for byte test.
    EXPECT_TRUE(fromWindows1252(readAll(file)).startsWith(QStringLiteral("MAGGIO;2024\r\nLEGENDA\r\n")));
    w.close();
}

// A month without hours writes no file and says so in the status label.
TEST_F(AttendanceTest, AnEmptyExportSetsTheStatusLabel) {
    TfrmMainRisorseUmane w(nullptr);
    w.show();
    QApplication::processEvents();
    auto* button = w.findChild<QToolButton*>("imgEXCInOut");
    ASSERT_TRUE(button && button->menu());
    QAction* entry = nullptr;
    // Here a later action with the same text replaces an earlier one. Either would do, since no
    // hours were inserted and neither has anything to write.
    for (QAction* a : button->menu()->actions())
        if (a->text() == QStringLiteral("- Solo le ORE TIMBRATE (Lavoro, Malattia e Cassa)"))
            entry = a;
    ASSERT_TRUE(entry);
    entry->trigger();
    // The prompt and the label word the outcome differently ("Rilevato" and "Trovato."), so each
    // is checked with its own text.
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Rilevato"));
    EXPECT_EQ(w.lbStatus->text(), QStringLiteral("Nessun record Trovato."));
    w.close();
}

TEST(PrintSelection, TheTabsGiveTypedValuesAndTheSubtitle) {
    RegisterFilter f{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    f.azienda = 7;
    // Decides which side the company filter applies to: when false, company 7 is where the work
    // was done and the company doing it stays 0, meaning no filter.
    f.aziendaDipendente = false;
    f.kind = HoursKind::Worked;
    f.tipoLavo = 12;
    HoursSelection s = selectionFromRegister(f);
    EXPECT_EQ(s.aziendaChe, 0);
    EXPECT_EQ(s.aziendaDove, 7);
    // The caption follows the kind of hours, even though a single work type is chosen as well.
    EXPECT_EQ(s.tipoLavoCaption, QStringLiteral("ORE LAVORATE"));
    QVariantMap binds;
    // For worked hours the three absence types are excluded by number, and the chosen type is
    // added as a bound value; the call puts 12 into the map it is given.
    EXPECT_EQ(s.kindCondition(binds),
              QStringLiteral(" AND NOT (a.TIPOLAVO = 950 OR a.TIPOLAVO = 951 OR a.TIPOLAVO = 952) AND a.TIPOLAVO = :SEL_TIPOLAVO"));
    EXPECT_EQ(binds.value(QStringLiteral("SEL_TIPOLAVO")).toLongLong(), 12);
    // The selection carries only the company's id, so the name the subtitle prints is filled in by
    // hand.
    s.aziendaDoveName = QStringLiteral("BIANCHI");
    EXPECT_EQ(s.subtitle(), QStringLiteral("  AZ.DOVE  BIANCHI    01.05.2024 -->  31.05.2024    ORE LAVORATE    "));

    f.kind = HoursKind::Sickness;
    binds.clear();
    // The filter still holds work type 12, yet for sickness the condition is the fixed type alone
    // and nothing is bound.
    EXPECT_EQ(selectionFromRegister(f).kindCondition(binds), QStringLiteral(" AND a.TIPOLAVO = 951"));
    EXPECT_TRUE(binds.isEmpty());

    // This tab has no kind of hours, so the condition is just the chosen type, without the
    // exclusion of absences, and the caption is the text passed in.
    const HoursSelection ops = selectionFromOperatorsTab(QDate(2024, 5, 1), QDate(2024, 5, 31), 3, 0, 0, 0, 12,
                                                         QStringLiteral("POTATURA"));
    binds.clear();
    EXPECT_EQ(ops.kindCondition(binds), QStringLiteral(" AND a.TIPOLAVO = :SEL_TIPOLAVO"));
    EXPECT_EQ(ops.tipoLavoCaption, QStringLiteral("POTATURA"));
}

} } // namespace ORV_FILE_NS
