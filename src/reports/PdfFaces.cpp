// The faces of a PDF file: rebuilt from the tables Qt reads of them, or read from their Type 1 file.
#include "PdfFaces.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <mutex>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

namespace orv::reports::pdf {

namespace {

// One FreeType library for every print; faces are made and dropped under
// its lock (cairo may drop a face after the print that made it).
std::mutex& freeTypeLock() {
    static std::mutex m;
    return m;
}
FT_Library freeType() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

// The tables a face is drawn and embedded with: metrics, character map,
// names, and outlines of any kind. Qt has already shaped the text, so the
// layout tables are left out.
constexpr const char* kTables[] = {"head", "hhea", "hmtx", "maxp", "cmap", "name", "OS/2", "post", "glyf",
                                   "loca", "cvt ", "fpgm", "prep", "gasp", "CFF ", "CFF2", "VORG", "vhea",
                                   "vmtx", "CBDT", "CBLC", "sbix", "COLR", "CPAL", "EBDT", "EBLC"};

quint32 tagOf(const char* t) {
    return (quint32(quint8(t[0])) << 24) | (quint32(quint8(t[1])) << 16) | (quint32(quint8(t[2])) << 8) |
           quint32(quint8(t[3]));
}

// The font file of a face, put together again from the tables Qt reads of
// it; empty when the face has no tables (a Type 1 face, or Qt's stand-in
// for a script no font covers) or no outlines.
QByteArray sfntOf(const QRawFont& raw) {
    struct Table {
        quint32 tag;
        QByteArray data;
    };
    std::vector<Table> tables;
    for (const char* t : kTables) {
        QByteArray d = raw.fontTable(t);
        if (!d.isEmpty())
            tables.push_back({tagOf(t), std::move(d)});
    }
    const auto has = [&](const char* t) {
        return std::any_of(tables.begin(), tables.end(), [&](const Table& x) { return x.tag == tagOf(t); });
    };
    const bool cff = has("CFF ") || has("CFF2");
    if (!has("head") || !has("maxp") || !has("hhea") || !has("hmtx") ||
        !((has("glyf") && has("loca")) || cff || has("CBDT") || has("sbix")))
        return {};
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
    const quint16 n = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    while (power * 2 <= n)
        power *= 2, ++log2;
    QByteArray out(12 + 16 * n, '\0');
    char* h = out.data();
    qToBigEndian<quint32>(cff ? 0x4F54544Fu : 0x00010000u, h);
    qToBigEndian<quint16>(n, h + 4);
    qToBigEndian<quint16>(quint16(power * 16), h + 6);
    qToBigEndian<quint16>(log2, h + 8);
    qToBigEndian<quint16>(quint16(n * 16 - power * 16), h + 10);
    quint32 offset = quint32(out.size());
    for (quint16 i = 0; i < n; ++i) {
        const QByteArray& d = tables[i].data;
        QByteArray padded = d;
        padded.append((4 - d.size() % 4) % 4, '\0');
        quint32 sum = 0;
        for (qsizetype k = 0; k < padded.size(); k += 4)
            sum += qFromBigEndian<quint32>(padded.constData() + k);
        char* r = out.data() + 12 + 16 * i;
        qToBigEndian<quint32>(tables[i].tag, r);
        qToBigEndian<quint32>(sum, r + 4);
        qToBigEndian<quint32>(offset, r + 8);
        qToBigEndian<quint32>(quint32(d.size()), r + 12);
        offset += quint32(padded.size());
    }
    for (const Table& t : tables) {
        out += t.data;
        out.append((4 - t.data.size() % 4) % 4, '\0');
    }
    return out;
}

// A FreeType face over a font file in memory, dropped with the cairo face
// that draws with it.
struct MemoryFace {
    QByteArray file;
    FT_Face face = nullptr;
};
const cairo_user_data_key_t kMemoryFaceKey{};
void dropMemoryFace(void* p) {
    auto* m = static_cast<MemoryFace*>(p);
    {
        std::lock_guard<std::mutex> lock(freeTypeLock());
        if (m->face)
            FT_Done_Face(m->face);
    }
    delete m;
}
MemoryFace* openFace(const QByteArray& file) {
    auto* m = new MemoryFace{file, nullptr};
    std::lock_guard<std::mutex> lock(freeTypeLock());
    if (!freeType() || FT_New_Memory_Face(freeType(), reinterpret_cast<const FT_Byte*>(m->file.constData()),
                                          FT_Long(m->file.size()), 0, &m->face) != 0) {
        delete m;
        return nullptr;
    }
    return m;
}

// cairo's face for a font file; `synthesize` as cairo_ft_synthesize_t.
// Null when FreeType cannot read the file.
cairo_font_face_t* cairoFace(const QByteArray& file, unsigned synthesize) {
    MemoryFace* m = openFace(file);
    if (!m)
        return nullptr;
    cairo_font_face_t* f = cairo_ft_font_face_create_for_ft_face(m->face, FT_LOAD_NO_HINTING);
    if (cairo_font_face_set_user_data(f, &kMemoryFaceKey, m, dropMemoryFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(f);
        dropMemoryFace(m);
        return nullptr;
    }
    if (synthesize)
        cairo_ft_font_face_set_synthesize(f, synthesize);
    return f;
}

// Each glyph's advance in ems, what it has beyond the width the file gives
// it, and the one character it is drawn for. cairo (1.16) writes the widths
// of an embedded face in whole thousandths of the em, cut short, while it
// places the glyphs of a line by their whole advance: each glyph of a line
// would fall a little further to the left than Qt placed it (up to a tenth
// of a point at the end of a short line). Placing each glyph that much
// further on, the file puts it where Qt did. A glyph that no character or
// several are drawn with has no character of its own: cairo, which reads a
// glyph's text from the character map when it is given none, could give
// back another.
void readMetrics(const QByteArray& file, std::vector<double>* advance, std::vector<double>* excess,
                 std::vector<char32_t>* text) {
    MemoryFace* m = openFace(file);
    if (!m)
        return;
    {
        std::lock_guard<std::mutex> lock(freeTypeLock());
        const FT_Face face = m->face;
        const long upm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
        std::vector<FT_Fixed> units(size_t(std::max<FT_Long>(face->num_glyphs, 1)), 0);
        if (FT_Get_Advances(face, 0, FT_UInt(face->num_glyphs), FT_LOAD_NO_SCALE, units.data()) == 0) {
            for (FT_Fixed u : units) {
                const double thousandths = double(u) * 1000.0 / double(upm);
                advance->push_back(thousandths / 1000.0);
                excess->push_back((thousandths - std::floor(thousandths)) / 1000.0);
            }
        }
        text->assign(units.size(), 0);
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
            constexpr char32_t kSeveral = 0xFFFFFFFFu;
            FT_UInt glyph = 0;
            for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
                if (glyph < text->size())
                    (*text)[glyph] = (*text)[glyph] == 0 ? char32_t(c) : kSeveral;
            for (char32_t& c : *text)
                if (c == kSeveral)
                    c = 0;
        }
    }
    dropMemoryFace(m);
}

// The Type 1 file of a face Qt reads from one (it gives no tables of it):
// among the files fontconfig offers for the family asked, the Type 1 one
// that draws a few letters with the glyphs and advances Qt lays them out
// with. Empty when none does. The face is not asked its name: Qt's stand-in
// for a script no font covers has none.
QByteArray type1FileOf(const QRawFont& raw, const QFont& wanted) {
    if (wanted.family().isEmpty() || !FcInit())
        return {};
    // A few letters, their glyphs and advances in ems, as Qt has them.
    const QString sample = QStringLiteral("AaBbHhMmOoWwil1.0 ");
    const QList<quint32> glyphs = raw.glyphIndexesForString(sample);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    const double size = raw.pixelSize();
    if (glyphs.size() != sample.size() || advances.size() != glyphs.size() || size <= 0)
        return {};

    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = wanted.family().toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(pattern, FC_SLANT, raw.style() == QFont::StyleNormal ? FC_SLANT_ROMAN : FC_SLANT_ITALIC);
    FcPatternAddInteger(pattern, FC_WEIGHT, raw.weight() >= QFont::DemiBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    QByteArray found;
    int tried = 0;
    for (int i = 0; set && i < set->nfont && found.isEmpty() && tried < 8; ++i) {
        FcChar8* path = nullptr;
        FcChar8* format = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
            qstrcmp(reinterpret_cast<const char*>(format), "Type 1") != 0 ||
            FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) != FcResultMatch)
            continue;
        ++tried;
        QFile f(QString::fromUtf8(reinterpret_cast<const char*>(path)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray file = f.readAll();
        MemoryFace* m = openFace(file);
        if (!m)
            continue;
        bool same = true;
        {
            std::lock_guard<std::mutex> lock(freeTypeLock());
            const FT_Face face = m->face;
            const double upm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
            for (int k = 0; k < sample.size() && same; ++k) {
                FT_Fixed units = 0;
                same = FT_Get_Char_Index(face, sample[k].unicode()) == glyphs[k] &&
                       FT_Get_Advance(face, glyphs[k], FT_LOAD_NO_SCALE, &units) == 0 &&
                       std::abs(double(units) / upm * size - advances[k].x()) <= 1e-3 * size;
            }
        }
        dropMemoryFace(m);
        if (same)
            found = file;
    }
    if (set)
        FcFontSetDestroy(set);
    return found;
}

} // namespace

Faces::Faces(double k) : m_k(k) {
    m_options = cairo_font_options_create();
    cairo_font_options_set_hint_style(m_options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(m_options, CAIRO_HINT_METRICS_OFF);
}

Faces::~Faces() {
    for (auto& [font, twin] : m_twins)
        if (twin != font)
            cairo_scaled_font_destroy(twin);
    for (auto& [key, font] : m_scaled)
        cairo_scaled_font_destroy(font);
    for (Face& f : m_faces)
        for (cairo_font_face_t* c : f.cairo)
            if (c)
                cairo_font_face_destroy(c);
    cairo_font_options_destroy(m_options);
}

int Faces::addFace(Face f) {
    f.cairo[0] = cairoFace(f.file, 0);
    if (!f.cairo[0])
        return -1;
    m_faces.push_back(std::move(f));
    return int(m_faces.size()) - 1;
}

Faces::Face Faces::rebuilt(const QRawFont& raw, const QByteArray& key) {
    static std::mutex lock;
    static QHash<QByteArray, Face> made;
    {
        std::lock_guard<std::mutex> hold(lock);
        const auto known = made.constFind(key);
        if (known != made.constEnd())
            return *known;
    }
    Face f;
    f.file = sfntOf(raw);
    // As FreeType reads a face's style: the OS/2 table's selection flags and
    // the head table's style bits, with the OS/2 weight class Qt asks too;
    // fixed pitch from post.
    const auto u16 = [](const QByteArray& t, int at) {
        return t.size() >= at + 2 ? (uchar(t[at]) << 8 | uchar(t[at + 1])) : 0;
    };
    const QByteArray head = raw.fontTable("head"), os2 = raw.fontTable("OS/2"), post = raw.fontTable("post");
    const int selection = u16(os2, 62), style = u16(head, 44);
    f.bold = (selection & 0x20) || (style & 1) || u16(os2, 4) >= 700;
    f.italic = (selection & 0x201) || (style & 2);
    f.fixedPitch = post.size() >= 16 && (u16(post, 12) || u16(post, 14));
    if (!f.file.isEmpty())
        readMetrics(f.file, &f.advance, &f.excess, &f.text);
    std::lock_guard<std::mutex> hold(lock);
    // A process that prints with ever new faces keeps only the latest few.
    if (made.size() >= 64)
        made.clear();
    made.insert(key, f);
    return f;
}

int Faces::faceOf(const QRawFont& raw, const QFont& wanted) {
    const auto known = m_rawFaces.constFind(raw);
    if (known != m_rawFaces.constEnd())
        return *known;
    int index = -1;
    const QByteArray head = raw.fontTable("head");
    if (!head.isEmpty()) {
        const QByteArray key = head + raw.fontTable("hhea") + raw.fontTable("maxp");
        const auto same = m_contentFaces.constFind(key);
        if (same != m_contentFaces.constEnd()) {
            index = *same;
        } else {
            Face f = rebuilt(raw, key);
            if (!f.file.isEmpty())
                index = addFace(std::move(f));
            m_contentFaces.insert(key, index);
        }
    } else if (raw.isValid()) {
        Face f;
        f.file = type1FileOf(raw, wanted);
        if (!f.file.isEmpty()) {
            const QByteArray key = "type1:" + QByteArray::number(qHash(f.file));
            const auto same = m_contentFaces.constFind(key);
            if (same != m_contentFaces.constEnd()) {
                index = *same;
            } else {
                readMetrics(f.file, &f.advance, &f.excess, &f.text);
                m_contentFaces.insert(key, index = addFace(std::move(f)));
            }
        }
    }
    m_rawFaces.insert(raw, index);
    return index;
}

cairo_scaled_font_t* Faces::scaledFont(const QRawFont& raw, const QFont& wanted) {
    const int face = faceOf(raw, wanted);
    if (face < 0)
        return nullptr;
    const unsigned synth = synthesis(face, raw, wanted);
    const double size = raw.pixelSize();
    const auto key = std::make_tuple(face, synth, std::llround(size * 1e4));
    const auto known = m_scaled.find(key);
    if (known != m_scaled.end())
        return known->second;
    Face& f = m_faces[face];
    if (!f.cairo[synth])
        f.cairo[synth] = cairoFace(f.file, synth);
    cairo_scaled_font_t* out = nullptr;
    if (f.cairo[synth]) {
        cairo_matrix_t fm, ctm;
        cairo_matrix_init_scale(&fm, size, size);
        cairo_matrix_init_scale(&ctm, m_k, m_k);
        out = cairo_scaled_font_create(f.cairo[synth], &fm, &ctm, m_options);
        if (cairo_scaled_font_status(out) != CAIRO_STATUS_SUCCESS) {
            cairo_scaled_font_destroy(out);
            out = nullptr;
        }
    }
    m_scaled.emplace(key, out);
    return out;
}

unsigned Faces::synthesis(int face, const QRawFont& raw, const QFont& wanted) const {
    const Face* f = face >= 0 ? &m_faces[face] : nullptr;
    unsigned synth = 0;
    if (f && f->italic >= 0) {
        if (wanted.italic() && !f->italic)
            synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
        if (wanted.weight() >= QFont::Bold && !f->bold && !f->fixedPitch)
            synth |= CAIRO_FT_SYNTHESIZE_BOLD;
        return synth;
    }
    if (wanted.italic() && raw.style() == QFont::StyleNormal)
        synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    if (wanted.bold() && raw.weight() < QFont::DemiBold)
        synth |= CAIRO_FT_SYNTHESIZE_BOLD;
    return synth;
}

cairo_scaled_font_t* Faces::twinOf(cairo_scaled_font_t* font) {
    auto known = m_twins.find(font);
    if (known != m_twins.end())
        return known->second;
    cairo_matrix_t fm, ctm;
    cairo_scaled_font_get_font_matrix(font, &fm);
    cairo_scaled_font_get_ctm(font, &ctm);
    cairo_matrix_scale(&fm, 1.0 + 1.0 / 1073741824.0, 1.0 + 1.0 / 1073741824.0);
    cairo_scaled_font_t* twin = cairo_scaled_font_create(cairo_scaled_font_get_font_face(font), &fm, &ctm, m_options);
    if (cairo_scaled_font_status(twin) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(twin);
        twin = font;
    }
    m_twins.emplace(font, twin);
    return twin;
}

bool Faces::readsAs(int face, quint32 glyph, char32_t c) const {
    const std::vector<char32_t>& text = m_faces[face].text;
    return glyph < text.size() && text[glyph] == c && c != 0;
}

} // namespace orv::reports::pdf
