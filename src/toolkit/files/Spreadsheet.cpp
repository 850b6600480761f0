/*
 * Turns the first worksheet of an .xlsx or .xls file into a rectangle of Italian cell texts, then
 * into lines or a CSV file. readFirstWorksheet tells the format from the file's leading bytes and
 * hands it to readXlsx or readXls; both give back a sparse Collected list of cells or an error
 * text. The .xlsx path needs an order of its own: package relationships, workbook, shared strings
 * and styles, and the sheet last, because its cells refer to the others by index. The limits on
 * bytes, cells and characters are tested while reading, before the dense table is built.
 * loadSLfromEXCEL and XLS_To_CSV only format that table.
 */
#include "toolkit/files/Spreadsheet.h"

#include "base/CodePage.h"
#include "base/Decimal.h"
#include "toolkit/files/Files.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTime>
#include <QXmlStreamReader>

#include <freexl.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cmath>
#include <optional>
#include <vector>

namespace orv {

namespace {

// Bounds of what a spreadsheet may ask of the machine, far above the files
// our users import: beyond them the file is refused rather than filling
// memory or keeping the program busy.
// Largest used range read.
constexpr qint64 kMaxCells = 2'000'000;
// Most cells with a value, counted while the sheet is read.
constexpr qint64 kMaxFilledCells = 1'000'000;
// Largest part of an .xlsx package that is unpacked, and all parts together.
constexpr qint64 kMaxPartBytes = 64LL * 1024 * 1024;
constexpr qint64 kMaxTotalBytes = 160LL * 1024 * 1024;
// Most a part may grow when unpacked (real sheets stay well below 30 times);
// parts under a megabyte are not held to it.
constexpr qint64 kMaxRatio = 100;
constexpr qint64 kRatioFloor = 1024 * 1024;
// Largest .xls file read (FreeXL loads it whole).
constexpr qint64 kMaxXlsBytes = 64LL * 1024 * 1024;
// The sheet's edges in .xlsx: parseCellRef and readWorksheet treat a position beyond them as
// damage. Column 16,384 is "XFD": (24 * 26 + 6) * 26 + 4.
constexpr quint32 kMaxRow = 1'048'576;
constexpr quint32 kMaxCol = 16'384;
// Longest text of one cell: the spreadsheet programs' own limit.
constexpr qsizetype kMaxCellChars = 32'767;
// All the cells' text together, each cell counted, also where many cells
// refer to one shared string: what the rows and lines built from them take.
constexpr qint64 kMaxTextChars = 8'000'000;

// The text read so far against the limits above.
class TextBudget {
public:
    // The message when text takes the sheet past a limit, else empty.
    QString take(const QString& text) {
        // An overlong cell is reported as damage rather than size, because no spreadsheet program
        // could have written it. A text of exactly 32,767 characters still passes.
        if (text.size() > kMaxCellChars)
            return sheet::kDamaged;
        // The total keeps the text that went over the limit, so a caller has to stop at the first
        // message it gets.
        m_chars += text.size();
        return m_chars > kMaxTextChars ? sheet::kTooBig : QString();
    }

private:
    qint64 m_chars = 0;
};

// Both readers store a cell only when its text is not empty, so a position absent from the list is
// an empty cell.
struct Cell {
    quint32 row;   // from 1
    quint32 col;   // from 1
    QString text;
};

// An empty error together with no cells is a valid result: it means a sheet without values, which
// readFirstWorksheet turns into kEmpty. When error is set, the readers leave cells empty.
struct Collected {
    std::vector<Cell> cells;
    QString error;
};

// ---- cell texts --------------------------------------------------------------

QString numberText(double v) {
    // Infinity and NaN have no digits to take, so they become "0" here.
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // What a spreadsheet shows: 15 significant digits, then the shortest form.
    const double shown = QString::number(v, 'g', 15).toDouble();
    // 0.1 + 0.2 arrives as 0.30000000000000004; cut to 15 digits and read back it is 0.3, so the
    // binary tail is gone before the digits are taken.
    const detail::DigitText d = detail::DigitText::fromDouble(shown);
    return d.format(int(d.frac.size()), QLatin1Char(','));
}

QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Hours are not wrapped at 24, which durations need: 90,000 seconds give "25:00:00".
QString timeText(qint64 seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

enum class NumFmt { Number, Date, Time };

// A serial date of the workbook (days since 30/12/1899, or since 1/1/1904).
QString serialText(double serial, bool date1904, NumFmt kind) {
    // A value that cannot be shown as a date falls back to its plain number. The test also has to
    // come before llround, whose result is unspecified for NaN or infinity.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0)
        return numberText(serial);
    // Rounding to whole seconds comes before the split into days and time, so that a carry reaches
    // the date: 0.999999 days are 86,399.91 seconds, rounded to 86,400, which is day 1 at 00:00:00
    // and not day 0 at 23:59:60.
    qint64 totalSeconds = std::llround(serial * 86400.0);
    // Whole days stay in the hours of a time: 1.5 gives 129,600 seconds and "36:00:00".
    if (kind == NumFmt::Time)
        return timeText(totalSeconds);
    const qint64 days = totalSeconds / 86400;
    const qint64 seconds = totalSeconds % 86400;
    // With the base at 30/12/1899 serial 61 falls on 1/3/1900, as in the spreadsheet programs,
    // which count a 29/2/1900 that never was. Serial 45292.75 becomes 01/01/2024 with 64,800
    // seconds left, shown as "01/01/2024 18:00:00".
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const QString date = dateText(base.addDays(days));
    return seconds == 0 ? date : date + u' ' + timeText(seconds);
}

// ---- .xls through FreeXL -----------------------------------------------------

QString isoToItalian(const char* text) {
    // Takes the ISO text that FreeXL gives for date cells. The pattern with a time is tried first,
    // then the bare date, since each must match the whole text: "2024-03-05 14:30:00" becomes
    // "05/03/2024 14:30:00". Text that fits neither is returned unchanged.
    const QString s = QString::fromUtf8(text);
    const QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dateText(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return dateText(d);
    return s;
}

Collected readXls(const QString& path) {
    Collected out;
    const void* handle = nullptr;
    // The size is tested before freexl_open, because opening is the step that loads the file into
    // memory.
    if (QFileInfo(path).size() > kMaxXlsBytes) {
        out.error = sheet::kTooBig;
        return out;
    }
    const QByteArray name = QFile::encodeName(path);
    if (freexl_open(name.constData(), &handle) != FREEXL_OK) {
        // A failed open may still have handed out a handle, and the Closer that would release it
        // does not exist yet.
        if (handle)
            freexl_close(handle);
        out.error = sheet::kDamaged;
        return out;
    }
    // Closes the workbook on every return from here on. The cell texts are copied into QStrings,
    // so nothing in the result points into FreeXL's memory afterwards.
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    unsigned int info = 0;
    // Asked before any sheet is touched, so that a protected workbook gets the password message
    // and not the one for damage.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        out.error = sheet::kPassword;
        return out;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
        out.error = sheet::kDamaged;
        return out;
    }
    // No sheets is not an error here: the empty result becomes kEmpty in the caller.
    if (sheets == 0)
        return out;
    unsigned int rows = 0;
    unsigned short cols = 0;
    // The sheet must be selected first: the dimensions and the cell values below are those of
    // FreeXL's active worksheet.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) {
        out.error = sheet::kDamaged;
        return out;
    }
    // The declared range sets how often the loops below run, so it is bounded before they start.
    // Of 65,536 rows, 30 columns (1,966,080 cells) pass and 31 (2,031,616) do not. The casts keep
    // the product in 64 bits.
    if (qint64(rows) * qint64(cols) > kMaxCells) {
        out.error = sheet::kTooBig;
        return out;
    }
    TextBudget budget;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                out.error = sheet::kDamaged;
                out.cells.clear();
                return out;
            }
            // Stays empty for cell types without a case below, and such a cell is then not stored.
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                text = isoToItalian(v.value.text_value);
                break;
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(v.value.text_value);
                break;
            default:
                break;
            }
            if (!text.isEmpty()) {
                // The text limits are tested before the cell count, and either one drops the cells
                // read so far: a sheet is given whole or not at all.
                QString over = budget.take(text);
                if (over.isEmpty() && qint64(out.cells.size()) >= kMaxFilledCells)
                    over = sheet::kTooBig;
                if (!over.isEmpty()) {
                    out.cells.clear();
                    out.error = over;
                    return out;
                }
                // FreeXL counts rows and columns from 0, Cell from 1.
                out.cells.push_back(Cell{r + 1, quint32(c) + 1, text});
            }
        }
    }
    return out;
}

// ---- .xlsx through QuaZip and the XML reader -----------------------------------

class XlsxPackage {
public:
    explicit XlsxPackage(const QString& path) : m_zip(path) {}

    bool open() { return m_zip.open(QuaZip::mdUnzip); }

    // The part's bytes; nullopt when missing, damaged or too large (then tooBig is set).
    std::optional<QByteArray> part(const QString& name) {
        // A missing part returns nullopt with neither flag set, so the caller decides what it
        // means: readXlsx goes on without the root relationships or the styles, and fails for the
        // others.
        if (!m_zip.setCurrentFile(name, QuaZip::csInsensitive))
            return std::nullopt;
        QuaZipFileInfo64 info;
        if (!m_zip.getCurrentFileInfo(&info)) {
            damaged = true;
            return std::nullopt;
        }
        // The base of the growth limit: 20,000 packed bytes may unpack to 2,000,000. 5,000 packed
        // bytes would allow only 500,000, but below kRatioFloor the ratio is not applied, so that
        // part may reach 1,048,576.
        const qint64 packed = qMax<qint64>(1, qint64(info.compressedSize));
        // The sizes the package declares, then the bytes that really come out.
        auto overLimits = [&](qint64 size) {
            if (size > kRatioFloor && size > kMaxRatio * packed) {
                damaged = true;   // a "zip bomb", not a spreadsheet
                return true;
            }
            // m_total holds only the parts already finished, so the size of the current one is
            // added for the test.
            if (size > kMaxPartBytes || m_total + size > kMaxTotalBytes) {
                tooBig = true;
                return true;
            }
            return false;
        };
        // Refuses on the declared size before anything is unpacked. That size is only a claim,
        // which is why the loop below repeats the test on the bytes received.
        if (overLimits(qint64(info.uncompressedSize)))
            return std::nullopt;
        QuaZipFile f(&m_zip);
        if (!f.open(QIODevice::ReadOnly)) {
            damaged = true;
            return std::nullopt;
        }
        QByteArray data;
        char buf[65536];
        for (;;) {
            const qint64 n = f.read(buf, sizeof buf);
            if (n < 0) {
                damaged = true;
                return std::nullopt;
            }
            if (n == 0)
                break;
            // The test follows each block, so data never holds more than one 64 KB block beyond a
            // limit.
            data.append(buf, n);
            if (overLimits(data.size()))
                return std::nullopt;
        }
        // The checksum is compared on closing, so close() has to come before getZipError() is
        // asked.
        f.close();
        if (f.getZipError() != UNZ_OK) {   // a CRC error shows up here
            damaged = true;
            return std::nullopt;
        }
        m_total += data.size();
        return data;
    }

    bool damaged = false;
    // Tells readXlsx's fail() which message to give: kTooBig when set, otherwise kDamaged.
    bool tooBig = false;

private:
    QuaZip m_zip;
    qint64 m_total = 0;   // bytes unpacked so far
};

// The type is a long URI of which the callers compare only the ending, so files that use another
// prefix for the same kind of relationship match too.
struct Relationship {
    QString type;
    QString target;
};

// Relationships of a .rels part by id; targets made package paths.
QHash<QString, Relationship> readRels(const QByteArray& xml, const QString& baseDir) {
    // Malformed XML is not reported: the entries read up to that point are returned, and the
    // caller notices when an id it needs is absent. Of two entries with the same id the later one
    // stays.
    QHash<QString, Relationship> rels;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != u"Relationship")
            continue;
        const auto a = r.attributes();
        // An external target lies outside the package, so there is no part to look up for it.
        if (a.value(QLatin1String("TargetMode")) == u"External")
            continue;
        QString target = a.value(QLatin1String("Target")).toString();
        // With baseDir "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
        // "/xl/styles.xml" counts from the package root and only loses its slash. cleanPath then
        // resolves "..", since part names are looked up literally.
        if (target.startsWith(u'/'))
            target = target.mid(1);
        else
            target = baseDir + target;
        rels.insert(a.value(QLatin1String("Id")).toString(), Relationship{a.value(QLatin1String("Type")).toString(), QDir::cleanPath(target)});
    }
    return rels;
}

// The text runs of a string item (<si> or <is>), leaving out phonetic runs.
QString readStringItem(QXmlStreamReader& r) {
    // The reader must stand on the item's start tag and is left on its end tag. The name is copied
    // because the view from name() does not outlive the next readNext(). Formatted runs are
    // joined: "Via " and "Roma" in two <t> elements give "Via Roma".
    const QString closingName = r.name().toString();
    QString text;
    int phonetic = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"rPh")
                ++phonetic;
            else if (r.name() == u"t" && phonetic == 0)
                text += r.readElementText();
        } else if (r.isEndElement()) {
            if (r.name() == u"rPh")
                --phonetic;
            else if (r.name() == closingName)
                break;
        }
    }
    return text;
}

// Cells refer to these strings by position, so an item without text still takes its place in the
// list; leaving it out would shift the ones after it.
QStringList readSharedStrings(const QByteArray& xml, bool* ok) {
    QStringList strings;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si")
            strings << readStringItem(r);
    }
    *ok = !r.hasError();
    return strings;
}

// Decides from the letters left in a format code whether a number is a date or a time:
// "dd/mm/yyyy" is Date, "[h]:mm:ss" and "mm:ss" are Time, "#,##0.00" is Number. Quoted words have
// to go first, or the "s" in 0 "pezzi s" would read as seconds.
NumFmt classifyFormatCode(const QString& code) {
    // Leave out quoted text, escaped characters and [colour]/[condition] sections.
    QString plain;
    bool quoted = false;
    bool elapsed = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // These three characters take the next one as their operand, so it is skipped too and
            // cannot pass for a date letter.
            ++i;
        } else if (c == u'[') {
            // Of the bracketed sections only elapsed units such as [h] or [mm] count; [Red] is
            // dropped although it holds a "d". Without a closing bracket the rest of the code is
            // taken as the section and the scan ends.
            const qsizetype end = code.indexOf(u']', i);
            const QString inner = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (inner == u"h" || inner == u"hh" || inner == u"m" || inner == u"mm" || inner == u"s" ||
                inner == u"ss")
                elapsed = true;
            if (end < 0)
                break;
            i = end;
        } else if (c == u';') {
            break;   // the first section decides
        } else {
            plain += c.toLower();
        }
    }
    const bool hasTime = elapsed || plain.contains(u'h') || plain.contains(u's');
    // "m" means month or minute: it counts as a month only when no hour or second appears, so
    // "mmm" is Date and "h:mm" is Time. A code with both parts, such as "dd/mm/yyyy hh:mm", is
    // Date, and serialText adds the time when there is one.
    const bool hasDate = plain.contains(u'd') || plain.contains(u'y') || (plain.contains(u'm') && !hasTime);
    if (hasDate)
        return NumFmt::Date;
    return hasTime ? NumFmt::Time : NumFmt::Number;
}

// Predefined formats are known by id alone and need no entry in the styles part. Id 22 carries a
// date and a time and is classed as Date, so that serialText shows both.
NumFmt builtinFormat(int id) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return NumFmt::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return NumFmt::Time;
    return NumFmt::Number;
}

// Kind of number format for every cell style (index of <cellXfs>).
QList<NumFmt> readStyles(const QByteArray& xml) {
    QHash<int, NumFmt> custom;
    QList<NumFmt> styles;
    QXmlStreamReader r(xml);
    // Other lists in the part hold <xf> elements too, such as <cellStyleXfs>. Only those inside
    // <cellXfs> may be counted, or the style numbers of the cells would point to the wrong entry.
    bool inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"numFmt") {
                custom.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                              classifyFormatCode(r.attributes().value(QLatin1String("formatCode")).toString()));
            } else if (r.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && r.name() == u"xf") {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                // A format defined in the file wins over the predefined meaning of the same id.
                // The lookup relies on the <numFmt> elements coming before <cellXfs>.
                styles << custom.value(id, builtinFormat(id));
            }
        } else if (r.isEndElement() && r.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return styles;
}

// "B3" into column 2, row 3; false when malformed or out of the sheet.
bool parseCellRef(QStringView ref, quint32& row, quint32& col) {
    // Column letters are digits in base 26 without a zero: "AA" is 1 * 26 + 1 = 27. row and col
    // are written only on success, so a caller's position survives a malformed reference.
    qsizetype i = 0;
    quint32 c = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        // isLetter() also accepts letters such as "É", which have no place in a column name, hence
        // the range test.
        const char16_t ch = QChar(ref[i]).toUpper().unicode();
        if (ch < u'A' || ch > u'Z')
            return false;
        c = c * 26 + quint32(ch - u'A' + 1);
        // Tested after each letter, so c is at most 16,384 before the next multiplication and a
        // long run of letters cannot overflow it.
        if (c > kMaxCol)
            return false;
        ++i;
    }
    // Refuses a reference without letters ("3") or without a row number ("B").
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const uint r = ref.mid(i).toUInt(&ok);
    if (!ok || r == 0 || r > kMaxRow)
        return false;
    row = r;
    col = c;
    return true;
}

// Walks the sheet once, keeping row and col as the current position, because the references on
// rows and cells are optional. The shared strings and styles must be complete before the call. Any
// failure returns its message without cells.
Collected readWorksheet(const QByteArray& xml, const QStringList& shared, const QList<NumFmt>& styles,
                        bool date1904) {
    Collected out;
    QXmlStreamReader r(xml);
    quint32 row = 0;
    quint32 col = 0;
    quint32 lastRow = 0;
    quint32 lastCol = 0;
    // Counts cells with and without a value, up to 2,000,000: styled empty cells store nothing,
    // yet reading them still takes time.
    qint64 seen = 0;
    auto damaged = [&] {
        out.cells.clear();
        out.error = sheet::kDamaged;
        return out;
    };
    auto tooBig = [&] {
        out.cells.clear();
        out.error = sheet::kTooBig;
        return out;
    };
    TextBudget budget;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == u"row") {
            const auto rAttr = r.attributes().value(QLatin1String("r"));
            // A row without a number follows the one before it; the first becomes row 1.
            if (rAttr.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const uint n = rAttr.toUInt(&ok);
                if (!ok || n == 0 || n > kMaxRow)
                    return damaged();
                row = n;
            }
            // Unnumbered cells start again from column 1, since col is raised before it is used.
            col = 0;
        } else if (r.name() == u"c") {
            const auto a = r.attributes();
            const QString ref = a.value(QLatin1String("r")).toString();
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            // A cell without a reference sits just right of the previous one. Row 1 is assumed
            // when no <row> has set a row yet. Otherwise parseCellRef replaces both coordinates,
            // so the cell's own reference prevails over its row's number.
            if (ref.isEmpty()) {
                if (row == 0)
                    row = 1;
                ++col;
                if (col > kMaxCol)
                    return damaged();
            } else if (!parseCellRef(ref, row, col)) {
                return damaged();
            }
            // Cells come in order, each once: a repeated or backward
            // reference is not a sheet a spreadsheet program wrote.
            if (row < lastRow || (row == lastRow && col <= lastCol))
                return damaged();
            // Updated before the value is read, so an empty cell also takes its position and a
            // second cell there is refused.
            lastRow = row;
            lastCol = col;
            if (++seen > 2 * kMaxFilledCells)
                return tooBig();
            QString value;
            QString inlineText;
            bool hasValue = false;
            // Reads up to </c>. The helpers each stop on the end tag of their own element, and
            // whatever else a cell holds, such as its formula, is skipped whole, so only the
            // stored result is used.
            while (!r.atEnd()) {
                r.readNext();
                if (r.isStartElement()) {
                    if (r.name() == u"v") {
                        value = r.readElementText();
                        hasValue = true;
                    } else if (r.name() == u"is") {
                        inlineText = readStringItem(r);
                        hasValue = true;
                    } else {
                        r.skipCurrentElement();
                    }
                } else if (r.isEndElement() && r.name() == u"c") {
                    break;
                }
            }
            // A cell present only for its formatting has no value and is not stored.
            if (!hasValue)
                continue;
            QString text;
            if (type == u"s") {
                bool ok = false;
                // The value is an index into the shared strings, from 0. One outside the list
                // means that the parts do not belong together, so the sheet is refused instead of
                // showing a wrong text.
                const int idx = value.trimmed().toInt(&ok);
                if (!ok || idx < 0 || idx >= shared.size())
                    return damaged();
                text = shared[idx];
            } else if (type == u"inlineStr") {
                text = inlineText;
            } else if (type == u"str" || type == u"e") {
                text = value;
            } else if (type == u"b") {
                text = value.trimmed() == u"1" ? QStringLiteral("VERO") : QStringLiteral("FALSO");
            } else if (type == u"d") {
                const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
                // Text that is not an ISO date is kept as it stands, and midnight is taken as a
                // date without a time.
                text = !dt.isValid()         ? value
                       : dt.time() == QTime(0, 0) ? dateText(dt.date())
                                                  : dateText(dt.date()) + u' ' + dt.time().toString(u"HH:mm:ss");
            } else {
                bool ok = false;
                const double v = value.trimmed().toDouble(&ok);
                if (!ok) {
                    // A blank <v> counts as an empty cell; other text that is not a number is
                    // damage.
                    if (value.trimmed().isEmpty())
                        continue;
                    return damaged();
                }
                // A style beyond the list, as when the styles part is absent, means a plain
                // number: a date then shows as its serial, such as "45292".
                const NumFmt kind = style >= 0 && style < styles.size() ? styles[style] : NumFmt::Number;
                text = kind == NumFmt::Number ? numberText(v) : serialText(v, date1904, kind);
            }
            if (!text.isEmpty()) {
                if (const QString over = budget.take(text); !over.isEmpty())
                    return over == sheet::kDamaged ? damaged() : tooBig();
                if (qint64(out.cells.size()) >= kMaxFilledCells)
                    return tooBig();
                out.cells.push_back(Cell{row, col, text});
            }
        }
    }
    // A reader error also ends the loops above, so it is looked for here: a sheet cut off halfway
    // is refused, not returned in part.
    if (r.hasError())
        return damaged();
    return out;
}

Collected readXlsx(const QString& path) {
    Collected out;
    XlsxPackage pkg(path);
    if (!pkg.open()) {
        out.error = sheet::kDamaged;
        return out;
    }
    // Serves for a missing part as well as an unreadable one: unless a size limit was met, both
    // count as damage.
    auto fail = [&] {
        out.cells.clear();
        out.error = pkg.tooBig ? sheet::kTooBig : sheet::kDamaged;
        return out;
    };

    // The usual place, kept when the root relationships are absent or name no workbook.
    QString workbookPath = QStringLiteral("xl/workbook.xml");
    if (const auto rootRels = pkg.part(QStringLiteral("_rels/.rels"))) {
        for (const Relationship& rel : readRels(*rootRels, QString()))
            if (rel.type.endsWith(u"/officeDocument"))
                workbookPath = rel.target;
    }
    const auto workbook = pkg.part(workbookPath);
    if (!workbook)
        return fail();

    bool date1904 = false;
    QString firstSheetId;
    {
        QXmlStreamReader r(*workbook);
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            if (r.name() == u"workbookPr") {
                const auto v = r.attributes().value(QLatin1String("date1904"));
                date1904 = v == u"1" || v == u"true";
            } else if (r.name() == u"sheet" && firstSheetId.isEmpty()) {
                // The relationship id is recognised by having a namespace, whatever prefix the
                // file gives it.
                for (const auto& a : r.attributes())
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        firstSheetId = a.value().toString();
            }
        }
        if (r.hasError())
            return fail();
    }
    if (firstSheetId.isEmpty())
        return out;   // a workbook without sheets: nothing to read

    const QFileInfo wbInfo(workbookPath);
    // "xl/workbook.xml" gives "xl/", and its relationships are then sought in
    // "xl/_rels/workbook.xml.rels". For a workbook at the package root path() is ".", which has to
    // become an empty prefix.
    const QString wbDir = wbInfo.path() == u"." ? QString() : wbInfo.path() + u'/';
    const auto wbRels = pkg.part(wbDir + QStringLiteral("_rels/") + wbInfo.fileName() + QStringLiteral(".rels"));
    if (!wbRels)
        return fail();
    const QHash<QString, Relationship> rels = readRels(*wbRels, wbDir);
    if (!rels.contains(firstSheetId))
        return fail();

    QStringList shared;
    QList<NumFmt> styles;
    // The hash has no fixed order, which does no harm: strings and styles do not depend on each
    // other, and the sheet is read after the loop. Unreadable strings are fatal because cells
    // would lose their text; without styles only the display of dates and times changes.
    for (const Relationship& rel : rels) {
        if (rel.type.endsWith(u"/sharedStrings")) {
            const auto xml = pkg.part(rel.target);
            if (!xml)
                return fail();
            bool ok = false;
            shared = readSharedStrings(*xml, &ok);
            if (!ok)
                return fail();
        } else if (rel.type.endsWith(u"/styles")) {
            if (const auto xml = pkg.part(rel.target))
                styles = readStyles(*xml);
        }
    }
    const auto sheetXml = pkg.part(rels.value(firstSheetId).target);
    if (!sheetXml)
        return fail();
    out = readWorksheet(*sheetXml, shared, styles, date1904);
    return out;
}

// ---- kind of file --------------------------------------------------------------

enum class FileKind { Zip, Compound, Other };

FileKind sniff(const QString& path, QByteArray* head) {
    QFile f(path);
    // A file that cannot be opened is classed as Other, which gives the message for damage when
    // its size is not zero.
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Other;
    *head = f.read(8);
    if (head->startsWith("PK\x03\x04"))
        return FileKind::Zip;
    if (*head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return FileKind::Compound;
    return FileKind::Other;
}

// An .xlsx saved with a password is an OLE compound file holding an
// "EncryptedPackage" stream instead of a workbook.
bool isEncryptedPackage(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Names in a compound file are stored as UTF-16 with the low byte first, so a zero byte
    // follows each letter: 32 bytes in all, built once.
    static const QByteArray marker = [] {
        QByteArray m;
        for (char c : QByteArrayLiteral("EncryptedPackage")) {
            m.append(c);
            m.append('\0');
        }
        return m;
    }();
    QByteArray carry;
    while (!f.atEnd()) {
        const QByteArray chunk = carry + f.read(1 << 20);
        if (chunk.contains(marker))
            return true;
        // The last 32 bytes are searched again with the next block, so a name that straddles two
        // blocks is still found.
        carry = chunk.right(marker.size());
    }
    return false;
}

} // namespace

SheetData readFirstWorksheet(const QString& fileName) {
    SheetData result;
    const QFileInfo fi(fileName);
    if (fileName.isEmpty() || !fi.isFile()) {
        result.error = sheet::kMissing;
        return result;
    }
    QByteArray head;
    Collected cells;
    switch (sniff(fileName, &head)) {
    case FileKind::Zip:
        cells = readXlsx(fileName);
        break;
    case FileKind::Compound:
        // Both a protected .xlsx and an ordinary .xls are compound files, so this test must come
        // before FreeXL is given the file.
        if (isEncryptedPackage(fileName))
            cells.error = sheet::kPassword;
        else
            cells = readXls(fileName);
        break;
    case FileKind::Other:
        cells.error = fi.size() == 0 ? sheet::kEmpty : sheet::kDamaged;
        break;
    }
    if (!cells.error.isEmpty()) {
        result.error = cells.error;
        return result;
    }
    if (cells.cells.empty()) {
        result.error = sheet::kEmpty;
        return result;
    }
    // The used range comes from the cells that hold text, not from a size the file declares.
    quint32 minRow = UINT32_MAX, maxRow = 0, minCol = UINT32_MAX, maxCol = 0;
    for (const Cell& c : cells.cells) {
        minRow = qMin(minRow, c.row);
        maxRow = qMax(maxRow, c.row);
        minCol = qMin(minCol, c.col);
        maxCol = qMax(maxCol, c.col);
    }
    // Cells from B3 to D10 give 10 - 3 + 1 = 8 rows and 4 - 2 + 1 = 3 columns, and B3 lands in
    // rows[0][0].
    const qint64 nRows = qint64(maxRow - minRow) + 1;
    const qint64 nCols = qint64(maxCol - minCol) + 1;
    // Needed although the cells were counted: two values in opposite corners of a sheet would ask
    // for over 17 thousand million strings.
    if (nRows * nCols > kMaxCells) {
        result.error = sheet::kTooBig;
        return result;
    }
    result.rows.resize(nRows);
    // Every row gets the full width, so positions without a value are empty strings and callers
    // may index any column.
    for (QStringList& row : result.rows)
        row.resize(nCols);
    for (Cell& c : cells.cells)
        result.rows[c.row - minRow][c.col - minCol] = std::move(c.text);
    return result;
}

QString loadSLfromEXCEL(const QString& nf, QStringList& sl) {
    // Cleared before reading, so that an error leaves the list empty and not with lines from an
    // earlier call.
    sl.clear();
    const SheetData data = readFirstWorksheet(nf);
    if (!data.ok())
        return data.error;
    sl.reserve(data.rows.size());
    for (const QStringList& row : data.rows) {
        QString line;
        for (QString cell : row) {
            // The cell's own quotes go first, so the pair added below is the only one: a "b";c
            // becomes "a b;c" with one quote at each end.
            cell.remove(u'"');
            if (cell.contains(u';') || cell.contains(u'\n') || cell.contains(u'\r'))
                cell = u'"' + cell + u'"';
            line += cell;
            // The separator follows each cell, also the last and the empty ones: x, nothing, y
            // give "x;;y;".
            line += u';';
        }
        sl << line;
    }
    return QString();
}

QString XLS_To_CSV(const QString& FileName, const QString& CsvName) {
    const SheetData data = readFirstWorksheet(FileName);
    if (!data.ok())
        return data.error;
    // The bytes go to a temporary file that takes CsvName's place only in commit(), so a failure
    // leaves an earlier CSV as it was.
    QSaveFile out(CsvName);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("Impossibile scrivere il file %1: %2")
            .arg(QDir::toNativeSeparators(CsvName), fileErrorReason(out));
    for (const QStringList& row : data.rows) {
        // The spreadsheet's own CSV: Windows-1252, CR LF.
        QByteArray bytes = toWindows1252(CsvLine(row));
        bytes.append("\r\n", 2);
        // After a failed write the loop just ends: QSaveFile remembers the error, and commit()
        // below returns false and leads to the message.
        if (out.write(bytes) != bytes.size())
            break;
    }
    if (!out.commit())
        return QStringLiteral("Impossibile scrivere il file %1: %2")
            .arg(QDir::toNativeSeparators(CsvName), fileErrorReason(out));
    return QString();
}

} // namespace orv
