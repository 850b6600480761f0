/*
 * Turns the big-endian tables of a QRawFont into the pieces a PDF needs to embed the face: its
 * measures, a smaller font file, a width list and a character map. The functions keep no state
 * between calls. The advances read by faceFacts() feed widthsArray(), and one glyph list is meant
 * to serve the subset, the widths and the map alike. They agree because the subset leaves every
 * glyph at its old number, only emptying the outlines it drops.
 */
#include "PdfFonts.h"

#include <QVector>
#include <algorithm>
#include <map>

namespace orv::reports::pdf {

namespace {

// Reads past either end give 0, so a missing or short table yields zeros instead of an overrun;
// sizes are tested separately where a zero would mislead.
quint16 u16(const QByteArray& t, int at) {
    if (at < 0 || at + 2 > t.size())
        return 0;
    return quint16((quint8(t[at]) << 8) | quint8(t[at + 1]));
}
qint16 s16(const QByteArray& t, int at) { return qint16(u16(t, at)); }
quint32 u32(const QByteArray& t, int at) { return (quint32(u16(t, at)) << 16) | u16(t, at + 2); }

// Overwrites in place without a range test: the caller must know that both bytes exist.
void put16(QByteArray& t, int at, quint16 v) {
    t[at] = char(v >> 8);
    t[at + 1] = char(v & 0xff);
}
void put32(QByteArray& t, int at, quint32 v) {
    put16(t, at, quint16(v >> 16));
    put16(t, at + 2, quint16(v & 0xffff));
}
void append16(QByteArray& t, quint16 v) {
    t.append(char(v >> 8));
    t.append(char(v & 0xff));
}
void append32(QByteArray& t, quint32 v) {
    append16(t, quint16(v >> 16));
    append16(t, quint16(v & 0xffff));
}

// Adds the table up as big-endian 32-bit words, wrapping on overflow, with missing tail bytes
// taken as zero. The bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001, the same sum as with
// the padding written after the table.
quint32 checksum(const QByteArray& t) {
    quint32 sum = 0;
    for (int i = 0; i < t.size(); i += 4) {
        quint32 w = 0;
        for (int j = 0; j < 4; ++j)
            w = (w << 8) | (i + j < t.size() ? quint8(t[i + j]) : 0);
        sum += w;
    }
    return sum;
}

// Font units to thousandths of the em: 1229 at 2048 units per em gives 600.
int scaled(int v, int upem) { return upem > 0 ? int(std::lround(v * 1000.0 / upem)) : v; }

// Where each glyph's outline starts and ends in the glyf table.
struct Locations {
    std::vector<quint32> at;   // numGlyphs + 1 offsets
    // Equal offsets are valid and mean a glyph without outline, such as a space. The order test
    // keeps the length at[g + 1] - at[g] from wrapping around.
    bool valid(quint32 g, int glyfSize) const {
        return g + 1 < at.size() && at[g] <= at[g + 1] && at[g + 1] <= quint32(glyfSize);
    }
};
// Leaves `at` empty when loca is too short for the glyph count, which the caller takes as failure.
// The extra entry marks the end of the last glyph.
Locations locations(const QByteArray& head, const QByteArray& loca, int numGlyphs) {
    Locations l;
    const bool longOffsets = s16(head, 50) == 1;
    const int entries = numGlyphs + 1;
    if (loca.size() < entries * (longOffsets ? 4 : 2))
        return l;
    l.at.resize(entries);
    // Short offsets are stored halved: an entry of 100 means byte 200.
    for (int i = 0; i < entries; ++i)
        l.at[i] = longOffsets ? u32(loca, i * 4) : quint32(u16(loca, i * 2)) * 2;
    return l;
}

// The glyphs a composite glyph is made of.
void components(const QByteArray& glyph, std::vector<quint32>& out) {
    // The glyph header takes 10 bytes and opens with the contour count, which is negative for a
    // composite.
    if (glyph.size() < 10 || s16(glyph, 0) >= 0)
        return;
    int at = 10;
    for (;;) {
        if (at + 4 > glyph.size())
            return;
        const quint16 flags = u16(glyph, at);
        out.push_back(u16(glyph, at + 2));
        // Flags and glyph number take 4 bytes, then come two arguments, as words or as bytes by
        // the lowest flag. One, two or four scale values of 2 bytes each may follow. With flags
        // 0x0021, a record at 10 puts the next one at 18.
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008)
            at += 2;
        else if (flags & 0x0040)
            at += 4;
        else if (flags & 0x0080)
            at += 8;
        if (!(flags & 0x0020))
            return;
    }
}

int glyphCount(const QRawFont& font) { return u16(font.fontTable("maxp"), 4); }

} // namespace

FaceFacts faceFacts(const QRawFont& font) {
    FaceFacts f;
    const QByteArray head = font.fontTable("head"), hhea = font.fontTable("hhea");
    // 54 and 36 bytes are the full lengths of head and hhea, so the fixed offsets read below exist
    // in any face marked trueType.
    f.trueType = !font.fontTable("glyf").isEmpty() && !font.fontTable("loca").isEmpty() && head.size() >= 54 &&
                 hhea.size() >= 36 && glyphCount(font) > 0;
    f.unitsPerEm = head.size() >= 54 && u16(head, 18) > 0 ? u16(head, 18) : int(font.unitsPerEm());
    const int upem = f.unitsPerEm;
    for (int i = 0; i < 4; ++i)
        f.bbox[i] = scaled(s16(head, 36 + 2 * i), upem);
    f.ascent = scaled(s16(hhea, 4), upem);
    f.descent = scaled(s16(hhea, 6), upem);
    const QByteArray os2 = font.fontTable("OS/2");
    // The cap height came with version 2 of the OS/2 table; for older or shorter tables the ascent
    // stands in.
    f.capHeight = u16(os2, 0) >= 2 && os2.size() >= 90 ? scaled(s16(os2, 88), upem) : f.ascent;
    const QByteArray post = font.fontTable("post");
    if (post.size() >= 16) {
        // A signed 16.16 fixed-point number: 0xFFF40000 is -12 degrees.
        f.italicAngle = qint32(u32(post, 4)) / 65536.0;
        f.fixedPitch = u32(post, 12) != 0;
    }
    // Glyphs past the last horizontal metric share its advance.
    const QByteArray hmtx = font.fontTable("hmtx");
    const int metrics = u16(hhea, 34);
    f.advances.assign(std::max(metrics, glyphCount(font)), 0);
    // With 3 metrics and 10 glyphs, glyphs 2 to 9 all read entry 2, at byte 8. Without metrics the
    // advances stay 0, and the index never becomes -1.
    for (size_t g = 0; metrics > 0 && g < f.advances.size(); ++g)
        f.advances[g] = scaled(u16(hmtx, 4 * std::min(int(g), metrics - 1)), upem);
    return f;
}

QByteArray trueTypeSubset(const QRawFont& font, const std::vector<quint32>& glyphs) {
    const QByteArray head = font.fontTable("head"), hhea = font.fontTable("hhea"), maxp = font.fontTable("maxp"),
                     hmtx = font.fontTable("hmtx"), loca = font.fontTable("loca"), glyf = font.fontTable("glyf");
    const int numGlyphs = u16(maxp, 4);
    if (glyf.isEmpty() || head.size() < 54 || hhea.size() < 36 || numGlyphs == 0)
        return {};
    const Locations loc = locations(head, loca, numGlyphs);
    if (loc.at.empty())
        return {};

    // The glyphs to keep: those drawn, the empty glyph and every component.
    std::vector<bool> keep(numGlyphs, false);
    std::vector<quint32> todo(glyphs);
    todo.push_back(0);
    // Composites may be built of composites, so components go back on the list. The keep test ends
    // repeats and also glyphs that refer to each other in a circle.
    while (!todo.empty()) {
        const quint32 g = todo.back();
        todo.pop_back();
        if (g >= quint32(numGlyphs) || keep[g] || !loc.valid(g, glyf.size()))
            continue;
        keep[g] = true;
        components(glyf.mid(int(loc.at[g]), int(loc.at[g + 1] - loc.at[g])), todo);
    }
    // Only the tail can be cut without renumbering: if 7 is the highest glyph kept, count becomes
    // 8. One glyph remains in any case.
    int count = numGlyphs;
    while (count > 1 && !keep[count - 1])
        --count;

    QByteArray newGlyf, newLoca;
    // A dropped glyph adds an offset but no bytes, so its start equals the next one's and it reads
    // as empty.
    for (int g = 0; g < count; ++g) {
        append32(newLoca, quint32(newGlyf.size()));
        if (keep[g]) {
            newGlyf.append(glyf.constData() + loc.at[g], int(loc.at[g + 1] - loc.at[g]));
            while (newGlyf.size() % 4)
                newGlyf.append('\0');
        }
    }
    append32(newLoca, quint32(newGlyf.size()));

    const int metrics = u16(hhea, 34);
    const int newMetrics = std::min(metrics, count);
    QByteArray newHmtx;
    for (int g = 0; g < count; ++g) {
        // Full metrics are pairs of advance and bearing; glyphs beyond them have a bare bearing
        // after the pairs. With 3 metrics, the bearing of glyph 5 lies at 12 + 4 = 16.
        const int lsb = g < metrics ? 4 * g + 2 : 4 * metrics + 2 * (g - metrics);
        if (g < newMetrics)
            append16(newHmtx, u16(hmtx, 4 * g));
        append16(newHmtx, u16(hmtx, lsb));
    }
    QByteArray newHead = head, newHhea = hhea, newMaxp = maxp;
    // The checksum of head is defined with this field at zero, so it is cleared before the sums
    // are taken.
    put32(newHead, 8, 0);          // checkSumAdjustment
    // Must agree with newLoca, which is written with 32-bit offsets whatever the source used.
    put16(newHead, 50, 1);         // long loca offsets
    put16(newHhea, 34, quint16(newMetrics));
    put16(newMaxp, 4, quint16(count));

    // The map's order is the tag order that the table directory requires.
    std::map<QByteArray, QByteArray> tables{{"head", newHead}, {"hhea", newHhea}, {"maxp", newMaxp},
                                            {"hmtx", newHmtx}, {"loca", newLoca}, {"glyf", newGlyf}};
    // Glyph instructions are copied with the outlines and may call on these tables, so they go
    // along whole.
    for (const char* tag : {"cvt ", "fpgm", "prep"}) {
        const QByteArray t = font.fontTable(tag);
        if (!t.isEmpty())
            tables[tag] = t;
    }

    const int n = int(tables.size());
    int power = 1, log2 = 0;
    // The largest power of two not above n, for the directory's search fields: 9 tables give 8 and
    // 3, written as 128, 3 and 16.
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    append32(out, 0x00010000);
    append16(out, quint16(n));
    append16(out, quint16(power * 16));
    append16(out, quint16(log2));
    append16(out, quint16(n * 16 - power * 16));
    quint32 offset = quint32(12 + 16 * n);
    for (const auto& [tag, data] : tables) {
        out.append(tag.left(4));
        append32(out, checksum(data));
        append32(out, offset);
        append32(out, quint32(data.size()));
        // The directory holds the true length while the offset steps by the padded one: 10 bytes
        // advance it by 12. The loop below must write in the same order with the same padding.
        offset += quint32((data.size() + 3) & ~3);
    }
    for (const auto& [tag, data] : tables) {
        out.append(data);
        while (out.size() % 4)
            out.append('\0');
    }
    return out;
}

// Consecutive glyphs share one group: glyphs 3, 4 and 7 with advances 500, 500 and 600 give "[3
// [500 500] 7 [600] ]".
QByteArray widthsArray(const std::vector<int>& advances, const std::vector<quint32>& glyphs) {
    const auto advance = [&](quint32 g) { return g < advances.size() ? advances[g] : 0; };
    QByteArray w = "[";
    for (size_t i = 0; i < glyphs.size();) {
        size_t j = i + 1;
        while (j < glyphs.size() && glyphs[j] == glyphs[j - 1] + 1)
            ++j;
        w += QByteArray::number(glyphs[i]) + " [";
        for (size_t k = i; k < j; ++k)
            w += (k > i ? " " : "") + QByteArray::number(advance(glyphs[k]));
        w += "] ";
        i = j;
    }
    w += "]";
    return w;
}

QByteArray toUnicodeMap(const QRawFont& font, const std::vector<quint32>& glyphs) {
    // The face's character map read backwards over the basic plane.
    QVector<QChar> chars;
    chars.reserve(0xFFFF);
    // Surrogates are left out because they are no characters alone; each remaining entry gives one
    // glyph id at the same index.
    for (int c = 0x20; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            chars.append(QChar(char16_t(c)));
    QVector<quint32> ids(chars.size());
    int n = ids.size();
    // On failure no character is known, and the map is still written, without entries.
    if (!font.glyphIndexesForChars(chars.constData(), chars.size(), ids.data(), &n))
        n = 0;
    QHash<quint32, char16_t> lowest;
    // Characters come in ascending order, so the first one seen for a glyph is the lowest: if
    // U+0020 and U+00A0 share a glyph, it maps to 0020. Glyph 0 stands for a missing character and
    // is skipped.
    for (int i = 0; i < n; ++i)
        if (ids[i] != 0 && !lowest.contains(ids[i]))
            lowest.insert(ids[i], chars[i].unicode());

    auto hex4 = [](quint32 v) { return QByteArray::number(v, 16).rightJustified(4, '0').toUpper(); };
    QList<QByteArray> pairs;
    for (quint32 g : glyphs) {
        const auto it = lowest.constFind(g);
        if (it != lowest.constEnd())
            pairs << "<" + hex4(g) + "> <" + hex4(*it) + ">\n";
    }
    QByteArray m = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                   "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A bfchar block may hold at most 100 entries, so 250 pairs go out as 100, 100 and 50.
    for (int i = 0; i < pairs.size(); i += 100) {
        const int k = std::min<int>(100, pairs.size() - i);
        m += QByteArray::number(k) + " beginbfchar\n";
        for (int j = i; j < i + k; ++j)
            m += pairs[j];
        m += "endbfchar\n";
    }
    m += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return m;
}

} // namespace orv::reports::pdf
