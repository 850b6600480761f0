/*
 * Builds small .xlsx packages in a temporary directory, reads them back through loadSLfromEXCEL
 * and XLS_To_CSV, and compares the lines, the CSV bytes and the returned messages. The XML
 * constants form one complete workbook, workbookParts() joins them with a replaceable first sheet,
 * and writeZip() packs the result. An empty returned string means success; a failure is expected
 * to give one of the sheet:: messages, an empty list and no CSV file. The later tests use inputs
 * that are small on disk but huge once unpacked, and also bound the time and the growth of the
 * process's peak memory.
 */
#include "toolkit/Conversions.h"
#include "toolkit/files/Spreadsheet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <sys/resource.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// The build has to define ORV_SOURCE_DIR as a string literal, because it is joined to the rest of
// the path at compile time.
const QString kFixtures = QStringLiteral(ORV_SOURCE_DIR "/tests/conversions/fixtures");

using Parts = QList<QPair<QString, QByteArray>>;

// Packs the parts in list order, one entry per pair. The error code is read only after close(),
// since closing is what writes the archive's central directory and a failure there would otherwise
// go unnoticed.
bool writeZip(const QString& path, const Parts& parts) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& [name, data] : parts) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        f.write(data);
        // An archive takes one open entry at a time, so this one must be closed before the next
        // pass opens another.
        f.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

const QByteArray kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
const QByteArray kRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
// The first sheet listed, "Clienti", points to rId2 and the second to rId1. Sheet order and
// relationship order therefore disagree, and the right part is found only by following the id.
const QByteArray kWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Clienti\" sheetId=\"1\" r:id=\"rId2\"/><sheet name=\"Altro\" sheetId=\"2\" r:id=\"rId1\"/>"
    "</sheets></workbook>";
// Resolves the crossed ids: rId2 leads to sheet1.xml and rId1 to sheet2.xml, so taking the first
// relationship would read the wrong sheet. The targets also mix two forms: most are relative to
// xl/, while the one for the styles starts at the package root.
const QByteArray kWorkbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "styles\" Target=\"/xl/styles.xml\"/></Relationships>";
// Cells refer to these entries by position, from 0. Entry 1 is split into two formatted runs that
// must join as "Rossi", and its phonetic hint "ro" must stay out of the text. Entry 2 contains the
// separator itself, which forces quoting in the output line.
const QByteArray kShared =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"3\" uniqueCount=\"3\">"
    "<si><t>Nome</t></si>"
    "<si><r><t>Ros</t></r><r><rPr><b/></rPr><t>si</t></r><rPh sb=\"0\" eb=\"1\"><t>ro</t></rPh></si>"
    "<si><t>a;b</t></si></sst>";
// A cell's s attribute counts within cellXfs only. The entry under cellStyleXfs is there to catch
// a reader that counts both lists: s="1" would then land on format 0 and D3 would come out as the
// plain number 45356 instead of a date. Format 164 is defined by the workbook itself, so its date
// and time pattern has to be read from formatCode.
const QByteArray kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/></numFmts>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"20\"/><xf numFmtId=\"164\"/>"
    "</cellXfs></styleSheet>";
// Data from B2 to D6: the used range does not start at A1.
const QByteArray kSheet1 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
    "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>Importo</t></is></c>"
    "<c r=\"D2\" t=\"inlineStr\"><is><t>Data</t></is></c></row>"
    "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>1</v></c><c r=\"C3\"><v>1234.5</v></c>"
    "<c r=\"D3\" s=\"1\"><v>45356</v></c></row>"
    "<row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>dice \"ciao\"</t></is></c>"
    "<c r=\"C4\"><v>0.30000000000000004</v></c><c r=\"D4\" t=\"b\"><v>1</v></c></row>"
    "<row r=\"5\"><c r=\"B5\" t=\"s\"><v>2</v></c><c r=\"C5\" t=\"str\"><f>LOWER(\"X\")</f><v>x</v></c>"
    "<c r=\"D5\" s=\"2\"><v>0.5</v></c></row>"
    "<row r=\"6\"><c r=\"B6\" s=\"1\"/><c r=\"C6\"><v>12345678901</v></c><c r=\"D6\" s=\"3\"><v>45356.75</v></c></row>"
    "</sheetData></worksheet>";
// Its text, "non letto", appears in no expected result, so a reader that picks this sheet fails
// the comparison.
const QByteArray kSheet2 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>non letto</t></is></c></row></sheetData></worksheet>";

// Only the first sheet can be replaced. The other parts stay valid, so a refusal in a test that
// passes its own sheet comes from that sheet's XML.
Parts workbookParts(const QByteArray& sheet1 = kSheet1) {
    return {{QStringLiteral("[Content_Types].xml"), kContentTypes},
            {QStringLiteral("_rels/.rels"), kRootRels},
            {QStringLiteral("xl/workbook.xml"), kWorkbook},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
            {QStringLiteral("xl/sharedStrings.xml"), kShared},
            {QStringLiteral("xl/styles.xml"), kStyles},
            {QStringLiteral("xl/worksheets/sheet1.xml"), sheet1},
            {QStringLiteral("xl/worksheets/sheet2.xml"), kSheet2}};
}

// Gives an empty array both for an empty file and for one that cannot be opened, so a comparison
// with non-empty content also proves that the file exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as failure, so a test never goes on with a partly written input.
bool writeBytes(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Each test gets a fresh temporary directory, deleted with its contents when the fixture is
// destroyed. path() only composes a name there and creates nothing.
class SpreadsheetTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(SpreadsheetTest, XlsxFirstSheetUsedRangeAsLines) {
    const QString file = path(QStringLiteral("clienti.xlsx"));
    ASSERT_TRUE(writeZip(file, workbookParts()));
    // The list starts with an old line to show that loading replaces the content and does not
    // append to it.
    QStringList sl{QStringLiteral("vecchia riga")};
    EXPECT_EQ(loadSLfromEXCEL(file, sl), QString());
    // Each line covers columns B to D and ends with a separator. Numbers get a decimal comma, and
    // 0.30000000000000004 is shortened to 0,3. Double quotes inside a text are dropped, and the
    // boolean 1 becomes VERO. Date cells hold days, with the time as a fraction: 45356 is
    // 05/03/2024, and the .75 in 45356.75 is 18 of 24 hours. B6 has a style but no value, so the
    // last line begins with an empty field.
    const QStringList expected{
        QStringLiteral("Nome;Importo;Data;"),
        QStringLiteral("Rossi;1234,5;05/03/2024;"),
        QStringLiteral("dice ciao;0,3;VERO;"),
        QStringLiteral("\"a;b\";x;12:00:00;"),
        QStringLiteral(";12345678901;05/03/2024 18:00:00;"),
    };
    EXPECT_EQ(sl, expected);
    // The quoted cell comes back whole, and the columns after it keep their place.
    EXPECT_EQ(CsvCol(sl[3], QChar(u';'), 1), QStringLiteral("a;b"));
    // Columns count from 1. Splitting blindly at each semicolon would cut "a;b" in two, and column
    // 3 would then be x instead of the time.
    EXPECT_EQ(CsvCol(sl[3], QChar(u';'), 3), QStringLiteral("12:00:00"));
}

// Reads the same .xls through both functions, because their formats differ. The list drops inner
// double quotes and ends each line with a separator; the CSV doubles the quotes, has no separator
// after the last column and ends rows with CR LF.
TEST_F(SpreadsheetTest, XlsFixtureAsLinesAndAsCsv) {
    const QString xls = kFixtures + QStringLiteral("/clienti.xls");
    QStringList sl;
    EXPECT_EQ(loadSLfromEXCEL(xls, sl), QString());
    const QStringList expected{
        QStringLiteral("Nome;Importo;Data;Note;"),
        QStringLiteral("Rossi;1234,5;05/03/2024;dice ciao;"),
        QStringLiteral("\"Bianchi; Verdi\";12345678901;;\"riga1\nriga2\";"),
        QString::fromUtf8("Città;7;;;"),
    };
    EXPECT_EQ(sl, expected);

    const QString csv = path(QStringLiteral("clienti.csv"));
    EXPECT_EQ(XLS_To_CSV(xls, csv), QString());
    // The comparison is on bytes, so it also fixes the encoding: the accented letter is the single
    // byte E0, not the two bytes of UTF-8. The line break inside the last field of the third row
    // stays a bare LF, unlike the CR LF between rows.
    EXPECT_EQ(readAll(csv), QByteArray("Nome;Importo;Data;Note\r\n"
                                       "Rossi;1234,5;05/03/2024;\"dice \"\"ciao\"\"\"\r\n"
                                       "\"Bianchi; Verdi\";12345678901;;\"riga1\nriga2\"\r\n"
                                       "Citt\xE0;7;;\r\n"));
}

// Row 2 is absent from the XML but lies between rows 1 and 3, so it must still give a line with
// two empty fields, ";;". Without it the later lines would move up and no longer match their rows.
TEST_F(SpreadsheetTest, UsedRangeOfThreeRowsAndTwoColumns) {
    const QByteArray sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"B1\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>c</t></is></c><c r=\"B3\"><v>-2.25</v></c></row>"
        "</sheetData></worksheet>";
    const QString file = path(QStringLiteral("piccolo.xlsx"));
    ASSERT_TRUE(writeZip(file, workbookParts(sheet)));
    QStringList sl;
    EXPECT_EQ(loadSLfromEXCEL(file, sl), QString());
    EXPECT_EQ(sl, (QStringList{QStringLiteral("a;1;"), QStringLiteral(";;"), QStringLiteral("c;-2,25;")}));
}

TEST_F(SpreadsheetTest, MissingEmptyDamagedAndProtectedFilesGiveAMessageAndNoLines) {
    const QString emptySheet = path(QStringLiteral("vuoto.xlsx"));
    ASSERT_TRUE(writeZip(emptySheet, workbookParts("<worksheet><sheetData/></worksheet>")));

    // Holds the bytes of a valid package, so that the truncated file differs from a readable one
    // only by its missing half.
    QByteArray whole;
    {
        const QString ok = path(QStringLiteral("ok.xlsx"));
        ASSERT_TRUE(writeZip(ok, workbookParts()));
        whole = readAll(ok);
    }
    const QString truncated = path(QStringLiteral("troncato.xlsx"));
    // A zip keeps its directory at the end, so cutting the file in half removes the list of
    // entries as well as some of the data.
    ASSERT_TRUE(writeBytes(truncated, whole.left(whole.size() / 2)));

    const QString badIndex = path(QStringLiteral("indice.xlsx"));
    // The shared strings have positions 0 to 2, so 99 refers to nothing. The valid cell before it
    // shows that one bad reference refuses the whole file, with no partial line returned.
    ASSERT_TRUE(writeZip(badIndex, workbookParts("<worksheet><sheetData><row r=\"1\">"
                                                 "<c r=\"A1\" t=\"inlineStr\"><is><t>ok</t></is></c>"
                                                 "<c r=\"B1\" t=\"s\"><v>99</v></c></row></sheetData></worksheet>")));
    const QString badXml = path(QStringLiteral("xml.xlsx"));
    // The XML stops inside an open row, after a complete value, so the error shows only when the
    // parser reaches the end.
    ASSERT_TRUE(writeZip(badXml, workbookParts("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v>")));

    const QString garbage = path(QStringLiteral("finto.xls"));
    ASSERT_TRUE(writeBytes(garbage, QByteArray("questo non e' un foglio di calcolo")));
    const QString brokenOle = path(QStringLiteral("rotto.xls"));
    // Starts with the compound file signature, so it passes a check of the first bytes and has to
    // be refused by what follows.
    ASSERT_TRUE(writeBytes(brokenOle, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\x01')));

    // An .xlsx saved with a password is a compound file with an "EncryptedPackage" stream.
    QByteArray encrypted = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(1016, '\0');
    // Stream names in a compound file are UTF-16 little-endian, so a zero byte follows each
    // letter. With 8 signature bytes and 1016 zeros before it, the name starts at offset 1024.
    for (char c : QByteArrayLiteral("EncryptedPackage")) {
        encrypted.append(c);
        encrypted.append('\0');
    }
    encrypted.append(QByteArray(512, '\0'));
    const QString locked = path(QStringLiteral("protetto.xlsx"));
    ASSERT_TRUE(writeBytes(locked, encrypted));

    const struct {
        QString file;
        QString message;
    } cases[] = {
        {path(QStringLiteral("manca.xlsx")), sheet::kMissing},
        {QString(), sheet::kMissing},
        {emptySheet, sheet::kEmpty},
        {truncated, sheet::kDamaged},
        {badIndex, sheet::kDamaged},
        {badXml, sheet::kDamaged},
        {garbage, sheet::kDamaged},
        {brokenOle, sheet::kDamaged},
        {locked, sheet::kPassword},
    };
    for (const auto& c : cases) {
        // The old line is put back for each case, so the empty list checked below proves that a
        // failed load clears what the caller passed in.
        QStringList sl{QStringLiteral("vecchia riga")};
        EXPECT_EQ(loadSLfromEXCEL(c.file, sl), c.message) << c.file.toStdString();
        EXPECT_TRUE(sl.isEmpty()) << c.file.toStdString();
    }

    // A failed conversion leaves no CSV behind.
    const QString csv = path(QStringLiteral("out.csv"));
    EXPECT_EQ(XLS_To_CSV(truncated, csv), sheet::kDamaged);
    EXPECT_FALSE(QFile::exists(csv));
}

// The peak memory of this process so far, in kilobytes.
long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // The value is a high-water mark that does not fall when memory is freed. The difference of
    // two readings is therefore how far the peak rose between them, not how much memory is in use.
    return u.ru_maxrss;
}

// An .xlsx whose first sheet holds rows x cols cells of "1", written a row
// at a time so that making it costs no memory.
bool writeBomb(const QString& path, int rows, int cols) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& [name, data] : workbookParts()) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        // The other parts are copied unchanged, so the package is a valid workbook apart from its
        // size.
        if (name != QLatin1String("xl/worksheets/sheet1.xml")) {
            f.write(data);
        } else {
            f.write("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
            // One row is built once and written again for each repetition. With 200 columns it is
            // 200 * 15 + 11 = 3,011 bytes. The cells carry no r attribute, so their place follows
            // from their order.
            QByteArray row = "<row>";
            for (int c = 0; c < cols; ++c)
                row += "<c><v>1</v></c>";
            row += "</row>";
            for (int r = 0; r < rows; ++r)
                f.write(row);
            f.write("</sheetData></worksheet>");
        }
        f.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

TEST_F(SpreadsheetTest, ABombIsRefusedQuicklyAndWithinBoundedMemory) {
    // About 1 MB on disk, 100 MB and six million cells unpacked.
    const QString bomb = path(QStringLiteral("bomba.xlsx"));
    ASSERT_TRUE(writeBomb(bomb, 30000, 200));
    // Confirms that the repeated rows really compress to a small file, so that the size on disk
    // gives no hint of the content.
    EXPECT_LT(QFileInfo(bomb).size(), 2 * 1024 * 1024);
    const long before = peakKb();
    QElapsedTimer t;
    t.start();
    QStringList sl;
    EXPECT_EQ(loadSLfromEXCEL(bomb, sl), sheet::kDamaged);
    EXPECT_LT(t.elapsed(), 2000);
    // The limit is 64 MB, less than the unpacked sheet, so the reader cannot pass by loading it
    // whole before refusing it.
    EXPECT_LT(peakKb() - before, 64 * 1024);
    EXPECT_TRUE(sl.isEmpty());
    const QString csv = path(QStringLiteral("bomba.csv"));
    EXPECT_EQ(XLS_To_CSV(bomb, csv), sheet::kDamaged);
    EXPECT_FALSE(QFile::exists(csv));

    // A cell given twice, or going backwards, is no sheet a program wrote.
    for (const QByteArray& cells : {QByteArray("<c r=\"A1\"><v>1</v></c><c r=\"A1\"><v>2</v></c>"),
                                   QByteArray("<c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>2</v></c>")}) {
        const QString file = path(QStringLiteral("doppia.xlsx"));
        ASSERT_TRUE(writeZip(file, workbookParts("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                                                 "2006/main\"><sheetData><row r=\"1\">" + cells +
                                                 "</row></sheetData></worksheet>")));
        EXPECT_EQ(loadSLfromEXCEL(file, sl), sheet::kDamaged) << cells.constData();
    }
}


// A workbook whose shared string number 0 is text, referenced by every one
// of rows x cols cells of the first sheet.
Parts sharedStringParts(const QByteArray& text, int rows, int cols) {
    Parts parts = workbookParts();
    // The pairs are bound by reference, so the assignments change the local copy of the parts.
    // Without the reference the workbook would keep its normal strings and sheet.
    for (auto& [name, data] : parts) {
        if (name == QLatin1String("xl/sharedStrings.xml")) {
            data = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" + text +
                   "</t></si></sst>";
        } else if (name == QLatin1String("xl/worksheets/sheet1.xml")) {
            data = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
            QByteArray row = "<row>";
            for (int c = 0; c < cols; ++c)
                row += "<c t=\"s\"><v>0</v></c>";
            row += "</row>";
            for (int r = 0; r < rows; ++r)
                data += row;
            data += "</sheetData></worksheet>";
        }
    }
    return parts;
}

TEST_F(SpreadsheetTest, OneLongSharedStringInThousandsOfCellsIsRefusedQuickly) {
    struct Case {
        const char* name;
        int length, rows, cols;
        QString message;
    };
    const Case cases[] = {
        // Each reference counts: 5,000 cells of 30,000 characters would be
        // 150 million characters once the lines are built.
        {"cells within the limit, text far over the total", 30000, 100, 50, sheet::kTooBig},
        // Longer than any spreadsheet program lets a cell be.
        {"one cell longer than 32,767 characters", 32768, 1, 1, sheet::kDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("condivisa.xlsx"));
        QFile::remove(file);
        ASSERT_TRUE(writeZip(file, sharedStringParts(QByteArray(c.length, 'A'), c.rows, c.cols)));
        // A run of one repeated letter compresses to almost nothing, so the refusal has to come
        // from the expanded text and not from the file's size.
        EXPECT_LT(QFileInfo(file).size(), 20 * 1024);
        const long before = peakKb();
        QElapsedTimer t;
        t.start();
        QStringList sl;
        EXPECT_EQ(loadSLfromEXCEL(file, sl), c.message);
        EXPECT_LT(t.elapsed(), 1000);
        // 150 million characters take about 300 MB as UTF-16, so staying under 100 MB shows that
        // the total is refused before the lines are built.
        EXPECT_LT(peakKb() - before, 100 * 1024);
        EXPECT_TRUE(sl.isEmpty());
        const QString csv = path(QStringLiteral("condivisa.csv"));
        EXPECT_EQ(XLS_To_CSV(file, csv), c.message);
        EXPECT_FALSE(QFile::exists(csv));
    }
    // A cell of exactly the limit is read.
    const QString file = path(QStringLiteral("limite.xlsx"));
    ASSERT_TRUE(writeZip(file, sharedStringParts(QByteArray(32767, 'B'), 2, 2)));
    QStringList sl;
    EXPECT_EQ(loadSLfromEXCEL(file, sl), QString());
    ASSERT_EQ(sl.size(), 2);
    // Two fields of 32,767 characters, each followed by its separator, make 2 * 32,768 = 65,536.
    EXPECT_EQ(sl[0].size(), 2 * 32768);
}

} // namespace

} } // namespace ORV_FILE_NS
