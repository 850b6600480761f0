// The payroll consultant's hours file: the cell rules, the morning and
// afternoon rows, the whole file checked before anything is written, the
// same file twice, February, and a .csv and an .xlsx giving the same rows.
#include "WorkforceFixture.h"

#include "base/CodePage.h"
#include "base/Installation.h"
#include "workforce/exports/PayrollImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

namespace {

// A consultant's line: code and name in fields 4 and 5, the month in 10, the kind in 11, days from 12.
QString line(const QString& code, const QString& name, const QString& date, const QString& kind,
             const QStringList& days) {
    // Those positions count from one; after a split, day d stands at index 10 + d. The four values
    // are put in with a single call, so a percent sign in one of them is not taken for a
    // placeholder.
    return QStringLiteral("2;AZ;X;%1;%2;;;;;%3;%4;").arg(code, name, date, kind) + days.join(QLatin1Char(';'));
}

// Makes 31 cells. A day not given becomes an empty cell, which keeps the later days in their
// columns.
QStringList marchDays(QHash<int, QString> cells) {
    QStringList out;
    for (int d = 1; d <= 31; ++d)
        out << cells.value(d);
    return out;
}

// The external codes the planning tests know, each with its operator's id. Any other code counts
// as missing.
const QHash<QString, qint64> kCodes{{QStringLiteral("E01"), 1}, {QStringLiteral("E02"), 2}};

// Writes Windows-1252 with a line break between the lines and none after the last. An empty text
// also returns false, since no byte is written.
bool writeText(const QString& path, const QStringList& lines) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(toWindows1252(lines.join(QStringLiteral("\r\n")))) > 0;
}

// Gives a row as its day and span, such as 2024-03-03 08:00-12:00, so that a failed comparison of
// lists can be read.
QString times(const HoursRow& r) {
    return r.data.toString(Qt::ISODate) + QLatin1Char(' ') + r.oraIn.toString(QStringLiteral("HH:mm")) +
           QLatin1Char('-') + r.oraOut.toString(QStringLiteral("HH:mm"));
}

} // namespace

// The answer has three forms: minutes, no value for a cell that holds no hours, and -1 for one
// that cannot be read. The digits after the comma are minutes, so 3,30 is 3 x 60 + 30 = 210, and
// 8,75 is refused because there is no minute 75.
TEST(PayrollCells, TheCellRules) {
    struct Case {
        const char* cell;
        std::optional<int> minutes;
    };
    // The limit lies between 14,59 and 15. By the split checked below, four hours go into the
    // morning and the rest start at 13:00, so 14:59 ends at 23:59, while 15 hours would end at
    // 24:00, which a QTime cannot hold.
    const Case cases[] = {
        {"8", 480},       {"8,00", 480},   {"4", 240},     {"3,30", 210},  {" 7,30 ", 450}, {"7:30:00", 450},
        {"14,59", 899},   {"", std::nullopt}, {"*", std::nullopt}, {"FE", std::nullopt}, {"8F", std::nullopt},
        {"abc", -1},      {"7.30", -1},    {"8,75", -1},   {"15", -1},     {"25", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(payrollCellMinutes(QString::fromLatin1(c.cell)), c.minutes) << c.cell;
    // The first 240 minutes start at 08:00 and the rest at 13:00, which leaves an hour free at
    // midday.
    const auto split = payrollDayTimes(480);
    ASSERT_EQ(split.size(), 2);
    EXPECT_EQ(split[0], qMakePair(QTime(8, 0), QTime(12, 0)));
    EXPECT_EQ(split[1], qMakePair(QTime(13, 0), QTime(17, 0)));
    // Exactly four hours give one span, with no empty afternoon beside it.
    EXPECT_EQ(payrollDayTimes(240), (QList<QPair<QTime, QTime>>{{QTime(8, 0), QTime(12, 0)}}));
    EXPECT_EQ(payrollDayTimes(210), (QList<QPair<QTime, QTime>>{{QTime(8, 0), QTime(11, 30)}}));
}

TEST(PayrollPlanning, OnlyTheFirstOrdinaryLineOfACodeCounts) {
    // The first two lines are headings and must be passed over. For E01 only the first ordinary
    // line counts, so days 6 and 7 give nothing. The other kind of line for E02 comes first and
    // must not use up the code, so its ordinary line is still read.
    const QStringList lines{
        QStringLiteral("1;DENOMINAZIONE;;CODICE;NOME"),
        QStringLiteral("1;intestazione"),
        line("E01", "ROSSI MARIO", "01/03/2024", "HH Ord.", marchDays({{3, "8"}, {4, "FE"}, {5, "3,30"}})),
        line("E01", "ROSSI MARIO", "01/03/2024", "HH Ord.", marchDays({{6, "8"}})),   // second line of the code
        line("E01", "ROSSI MARIO", "01/03/2024", "HH Str.", marchDays({{7, "2"}})),
        line("E02", "VERDI LUCA", "01/03/2024", "HH Str.", marchDays({{7, "2"}})),      // another kind
        line("E02", "VERDI LUCA", "01/03/2024", "HH Ord.", marchDays({{31, "4"}})),
    };
    const PayrollPlan plan = planPayroll(lines, kCodes, PayrollDefaults{});
    ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
    QStringList got;
    for (const HoursRow& r : plan.rows)
        got << QString::number(r.operatore) + QLatin1Char(' ') + times(r);
    // Eight hours on the 3rd make two rows, FE on the 4th none and 3,30 on the 5th one. The 4 on
    // the 31st adds the single row of E02 and shows that the last cell is read.
    EXPECT_EQ(got, (QStringList{"1 2024-03-03 08:00-12:00", "1 2024-03-03 13:00-17:00", "1 2024-03-05 08:00-11:30",
                                "2 2024-03-31 08:00-12:00"}));
    // The rest are values a file line does not carry: they come from a PayrollDefaults as
    // constructed, and changing one there means changing it here.
    const HoursRow& r = plan.rows.first();
    EXPECT_EQ(r.tipoEu, QStringLiteral("EMA|UMA"));
    EXPECT_EQ(r.daApp, QStringLiteral("FALSE"));
    EXPECT_EQ(r.nomeLuoghi, QStringLiteral("GENERICO"));
    EXPECT_EQ(r.aziendaCheEsegue, 1003);
    EXPECT_EQ(r.luoghi, (QList<qint64>{1035}));
    EXPECT_EQ(r.poderi, (QList<qint64>{1034}));
    EXPECT_EQ(r.appezzamenti, (QList<qint64>{1050}));
    EXPECT_EQ(r.raggruppamento, QStringLiteral("100"));
    // The first row is the morning alone, 240 minutes, and not the 480 of the whole cell.
    EXPECT_EQ(r.minutes(), 240);
}

TEST(PayrollPlanning, FebruaryReadsItsOwnDaysOnly) {
    // A common year and a leap year, so the length of the month has to come from the date of the
    // line.
    for (const auto& [date, days] : {std::pair{"01/02/2023", 28}, std::pair{"01/02/2024", 29}}) {
        // One hour fits into the morning and gives one row, so the number of rows equals the
        // number of days read.
        QStringList cells(31, QStringLiteral("1"));
        // Index 28 is day 29, the first that February 2023 lacks. The text is not a valid cell, so
        // reading it would stop the plan with an error.
        cells[days] = QStringLiteral("non letto");   // the first cell after the month
        const PayrollPlan plan =
            planPayroll({line("E01", "ROSSI", QString::fromLatin1(date), "HH Ord.", cells)}, kCodes, PayrollDefaults{});
        ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
        EXPECT_EQ(plan.rows.size(), days);
        EXPECT_EQ(plan.rows.last().data.month(), 2);
    }
}

TEST(PayrollPlanning, AnUnknownCodeOrAnUnreadableLineStopsEverything) {
    // A good line put before each bad one in the first two cases: it must not leave rows in the
    // plan.
    const QString ok = line("E01", "ROSSI", "01/03/2024", "HH Ord.", marchDays({{3, "8"}}));
    // Both unknown codes are collected, not just the first. The line of A01 is not an ordinary one
    // and neither line has hours, yet they are still reported. The list comes out sorted by code,
    // the reverse of the order in the file.
    PayrollPlan plan = planPayroll({ok, line("Z09", "BIANCHI ANNA", "01/03/2024", "HH Ord.", marchDays({})),
                                    line("A01", "NERI", "01/03/2024", "HH Str.", marchDays({}))},
                                   kCodes, PayrollDefaults{});
    EXPECT_TRUE(plan.rows.isEmpty());
    EXPECT_EQ(plan.missingCodes, (QStringList{"A01\tNERI", "Z09\tBIANCHI ANNA"}));
    EXPECT_EQ(plan.error, QStringLiteral("Ci sono dei codici ESTERNI MANCANTI.\r\n\r\nA01\tNERI\r\nZ09\tBIANCHI ANNA\r\n"
                                         "Bisogna inserirli negli operatori prima effettuare l'importazione."));

    // The code is known, so the check gets as far as the cells. The error names the line counted
    // from one, the person and the day.
    plan = planPayroll({ok, line("E02", "VERDI", "01/03/2024", "HH Ord.", marchDays({{12, "8,x"}}))}, kCodes,
                       PayrollDefaults{});
    EXPECT_TRUE(plan.rows.isEmpty());
    EXPECT_TRUE(plan.error.contains(QStringLiteral("Riga 2 (VERDI), giorno 12"))) << plan.error.toStdString();

    // A month written in words cannot be read as a date; the error names the line without going on
    // to its cells.
    plan = planPayroll({line("E01", "ROSSI", "marzo 2024", "HH Ord.", marchDays({{3, "8"}}))}, kCodes, PayrollDefaults{});
    EXPECT_TRUE(plan.rows.isEmpty());
    EXPECT_TRUE(plan.error.startsWith(QStringLiteral("Riga 1 (ROSSI)"))) << plan.error.toStdString();
}

TEST(PayrollPlanning, ACsvAndAnXlsxGiveTheSameRows) {
    QTemporaryDir dir;
    const QStringList lines{line("E01", "ROSSI", "01/03/2024", "HH Ord.", marchDays({{3, "8"}, {5, "3,30"}, {9, "*"}}))};
    const QString csv = dir.filePath(QStringLiteral("ore.csv"));
    ASSERT_TRUE(writeText(csv, lines));

    // The same cells in a workbook: text cells, the hours of the 3rd as a number.
    QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">";
    // The workbook is made from the very fields of the CSV line, so the two files cannot drift
    // apart when the line is changed.
    const QStringList fields = lines.first().split(QLatin1Char(';'));
    for (int i = 0; i < fields.size(); ++i) {
        // Empty cells are left out of the sheet, as a workbook may do. The reader therefore has to
        // place each cell by its reference; counting the cells would shift the days to the left.
        if (fields[i].isEmpty())
            continue;
        // Column letters from a zero-based index: 0 is A, 25 is Z, 26 is AA and the last field,
        // 41, is AP. Two letters are enough for the 42 fields.
        const QByteArray ref = (i < 26 ? QByteArray(1, char('A' + i)) : QByteArray(1, char('A' + i / 26 - 1)) + char('A' + i % 26)) + "1";
        // Written without a type, the cell is a number; the others carry their text inline, so no
        // table of shared strings is needed.
        if (fields[i] == QLatin1String("8"))
            sheet += "<c r=\"" + ref + "\"><v>8</v></c>";
        else
            sheet += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + fields[i].toUtf8() + "</t></is></c>";
    }
    sheet += "</row></sheetData></worksheet>";
    const QString xlsx = dir.filePath(QStringLiteral("ore.xlsx"));
    {
        // The scope ends the life of the archive object before the file is read back.
        QuaZip zip(xlsx);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        // The smallest set of parts that links up: the package points to the workbook, and the
        // workbook points to the sheet through the id rId1. The names and targets must match one
        // another, or the sheet cannot be found.
        const QList<QPair<QString, QByteArray>> parts{
            {"[Content_Types].xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
             "content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
            {"_rels/.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
             "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
             "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/"
             "spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Ore\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
             "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
             "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
            {"xl/worksheets/sheet1.xml", sheet}};
        for (const auto& [name, data] : parts) {
            QuaZipFile f(&zip);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
            f.write(data);
            // An entry has to be closed before the next one is opened in the same archive.
            f.close();
        }
        // Closing writes the directory of the archive; without it the entries could not be found
        // when reading.
        zip.close();
    }
    QString error;
    const QStringList fromCsv = readPayrollFile(csv, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QStringList fromXlsx = readPayrollFile(xlsx, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList a, b;
    for (const HoursRow& r : planPayroll(fromCsv, kCodes, PayrollDefaults{}).rows)
        a << times(r);
    for (const HoursRow& r : planPayroll(fromXlsx, kCodes, PayrollDefaults{}).rows)
        b << times(r);
    // The first list is compared with written-out rows, so two files that both gave nothing would
    // not pass as equal.
    EXPECT_EQ(a, (QStringList{"2024-03-03 08:00-12:00", "2024-03-03 13:00-17:00", "2024-03-05 08:00-11:30"}));
    EXPECT_EQ(b, a);
}

// A file as large as a consultant's never is, a file in UTF-16 and the same
// lines many times over: refused unread, read by its mark, each row planned once.
TEST(PayrollPlanning, LargeAndStrangeFiles) {
    // The files are made here at run time, and the directory is deleted with them when the test
    // ends.
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("grande.csv"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte past the limit, the smallest size to be refused. Resizing sets the length
        // without the test having to build the content.
        ASSERT_TRUE(f.resize(kMaxPayrollFileBytes + 1));
    }
    QString error;
    EXPECT_TRUE(readPayrollFile(big, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("troppo grande"))) << error.toStdString();

    const QStringList lines{line("E01", "ROSSI", "01/03/2024", "HH Ord.", marchDays({{3, "8"}, {5, "3,30"}})),
                            line("E02", "VERDI", "01/03/2024", "HH Ord.", marchDays({{4, "4"}}))};
    const QString utf16 = dir.filePath(QStringLiteral("utf16.csv"));
    {
        QFile f(utf16);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QString text = lines.join(QStringLiteral("\r\n"));
        // The byte order mark of little-endian UTF-16, by which the reader has to recognise the
        // encoding.
        f.write("\xFF\xFE");
        // The code units are written as they lie in memory, two bytes each, which on a
        // little-endian machine is the order the mark announces.
        f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    // The text still holds the refusal of the large file and has to be emptied before the next
    // check on it.
    error.clear();
    const QStringList read = readPayrollFile(utf16, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(read, lines);
    const PayrollPlan once = planPayroll(read, kCodes, PayrollDefaults{});
    ASSERT_TRUE(once.error.isEmpty()) << once.error.toStdString();
    // Eight hours give two rows, 3,30 and 4 one each: four in all.
    EXPECT_EQ(once.rows.size(), 4);

    // The same two lines 5,000 times over: every row is planned once.
    QStringList many;
    // Ten thousand lines with just two codes, so all but the first two lines are repeats.
    for (int i = 0; i < 5000; ++i)
        many << lines;
    const PayrollPlan plan = planPayroll(many, kCodes, PayrollDefaults{});
    ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
    QStringList a, b;
    for (const HoursRow& r : plan.rows)
        a << QString::number(r.operatore) + QLatin1Char(' ') + times(r);
    for (const HoursRow& r : once.rows)
        b << QString::number(r.operatore) + QLatin1Char(' ') + times(r);
    // The lists are compared in order, so the repeats may neither add rows nor move them.
    EXPECT_EQ(a, b);
}

// A month no payroll can have is refused with its line, nothing planned.
TEST(PayrollPlanning, ImplausibleMonthsAreRefused) {
    // All three are real calendar dates, so they can be read; the refusal has to come from a check
    // that the month is plausible. Its text, il mese, tells that check apart from others.
    for (const char* date : {"01/01/0001", "01/12/9999", "01/03/1850"}) {
        SCOPED_TRACE(date);
        const PayrollPlan plan =
            planPayroll({line("E01", "ROSSI", QString::fromLatin1(date), "HH Ord.", marchDays({{3, "8"}}))}, kCodes,
                        PayrollDefaults{});
        EXPECT_TRUE(plan.rows.isEmpty());
        EXPECT_TRUE(plan.error.startsWith(QStringLiteral("Riga 1 (ROSSI): il mese"))) << plan.error.toStdString();
    }
}

// ---- With the database ----------------------------------------------------------

class PayrollImportTest : public WorkforceTest {
protected:
    // Gives the two operators of the estate the codes used in the files and points the fixed
    // values at rows of the same account, so an import passes unless a test changes something.
    void SetUp() override {
        WorkforceTest::SetUp();
        for (const auto& [id, code] : {std::pair{kMario, "E01"}, std::pair{kLuca, "E02"}})
            MDBData().write(DbRole::MainAux, "UPDATE OPERATORI SET CODICE_ESTERNO = :C WHERE ID = :ID",
                            {{"C", code}, {"ID", id}});
        // Ends the transaction, so the codes are stored before an import looks them up.
        MDBData().commit(DbRole::MainAux);
        // The fixed values: the estate's own company, place, farm, plot and work type.
        Installation& inst = Installation::current();
        inst.setValue(QStringLiteral("RisorseUmane/ImportaOreAzienda"), LandEstate::kRossi);
        inst.setValue(QStringLiteral("RisorseUmane/ImportaOreLuogo"), LandEstate::kColle);
        inst.setValue(QStringLiteral("RisorseUmane/ImportaOrePodere"), LandEstate::kPoggio);
        inst.setValue(QStringLiteral("RisorseUmane/ImportaOreAppezzamento"), LandEstate::kAlta);
        inst.setValue(QStringLiteral("RisorseUmane/ImportaOreTipoLavo"), 100);
    }
    // Writes to the same path at each call, replacing the file before. A check that stops the test
    // cannot be used in a function returning a value, so a failed write is only recorded.
    QString file(const QStringList& lines) {
        const QString path = dir.filePath(QStringLiteral("consulente.csv"));
        EXPECT_TRUE(writeText(path, lines));
        return path;
    }
    // Counts the stored rows of the estate's account, to compare with what an import says it has
    // written.
    qint64 rows() const { return count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"); }
    // A new directory for each test, removed with its file afterwards.
    QTemporaryDir dir;
};

// The cells 8 and 7,30 give two rows each and the 4 gives one: five in all.
TEST_F(PayrollImportTest, TheSameFileTwiceAddsNothing) {
    const QString path = file({line("E01", "ROSSI", "01/03/2024", "HH Ord.", marchDays({{3, "8"}, {4, "4"}})),
                               line("E02", "VERDI", "01/03/2024", "HH Ord.", marchDays({{3, "7,30"}}))});
    PayrollOutcome out;
    underTenantCheck([&] { out = importPayrollFile(path); });
    EXPECT_EQ(out.message, QStringLiteral("Importazione conclusa."));
    EXPECT_EQ(out.written, 5);
    EXPECT_EQ(rows(), 5);
    // 7,30 is 450 minutes: 240 go into the morning and 210 remain, so the afternoon runs from
    // 13:00 to 16:30. The origin and the app mark come from the fixed values, not from the file.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND OPERATORE = :O AND DATA = :D "
                    "AND ORA_IN = '13:00' AND ORA_OUT = '16:30' AND TIPO_EU = 'EMA|UMA' AND DA_APP = 'FALSE'",
                    {{"O", kLuca}, {"D", QDate(2024, 3, 3)}}),
              1);
    // A second run succeeds but counts all five rows as skipped, and the table stays at five.
    out = importPayrollFile(path);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.written, 0);
    EXPECT_EQ(out.skipped, 5);
    EXPECT_EQ(rows(), 5);
}

// A fixed value that is not the account's own row is refused, naming its
// setting: no hours ever point at another account's company or place.
TEST_F(PayrollImportTest, AnotherAccountsDefaultsAreRefused) {
    const QString path = file({line("E01", "ROSSI", "01/03/2024", "HH Ord.", marchDays({{3, "8"}}))});
    // One setting at a time is pointed at an id of another account, so the message must name that
    // very key.
    for (const auto& [key, foreign] : {std::pair{"RisorseUmane/ImportaOreAzienda", 2101},
                                       std::pair{"RisorseUmane/ImportaOreLuogo", 2201},
                                       std::pair{"RisorseUmane/ImportaOreAppezzamento", 2401}}) {
        SCOPED_TRACE(key);
        Installation& inst = Installation::current();
        // The account's own value is put back right after the import, before the checks, so the
        // next round starts with a single wrong setting again.
        const QVariant own = inst.text(QString::fromLatin1(key));
        inst.setValue(QString::fromLatin1(key), foreign);
        const PayrollOutcome out = importPayrollFile(path);
        inst.setValue(QString::fromLatin1(key), own);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.message.contains(QString::fromLatin1(key))) << out.message.toStdString();
        EXPECT_EQ(rows(), 0);
    }
    // With the settings restored the same file goes in, two rows for the 8 hours, which shows that
    // the refusals came from the settings and not from the file.
    EXPECT_TRUE(importPayrollFile(path).ok);
    EXPECT_EQ(rows(), 2);
}

TEST_F(PayrollImportTest, ABadCellOnTheLastLineOrAnUnknownCodeWritesNothing) {
    const QString good = line("E01", "ROSSI", "01/03/2024", "HH Ord.", marchDays({{3, "8"}}));
    // In the first case 13,00 is a valid cell, 780 minutes, and the 16 on the last day is too
    // long. In the second the cells are fine and the code is unknown. Both stand after a good
    // line.
    for (const QString& last : {line("E02", "VERDI", "01/03/2024", "HH Ord.", marchDays({{30, "13,00"}, {31, "16"}})),
                                line("X99", "SCONOSCIUTO", "01/03/2024", "HH Ord.", marchDays({{3, "8"}}))}) {
        const PayrollOutcome out = importPayrollFile(file({good, last}));
        EXPECT_FALSE(out.ok);
        EXPECT_NE(out.message, QStringLiteral("Importazione conclusa."));
        // The good line must leave nothing behind either: the file is stored whole or not at all.
        EXPECT_EQ(rows(), 0);
    }
}

} } // namespace ORV_FILE_NS
