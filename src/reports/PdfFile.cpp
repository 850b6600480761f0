#include "PdfFile.h"

#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace orv::reports {

namespace pdf {

// ---- faces -----------------------------------------------------------------------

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
// it; empty when the face has no tables or no outlines (Qt's stand-in for
// a script no font covers).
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

// What each glyph's advance has beyond the width the PDF file gives it, in
// ems. cairo (1.16) writes the widths of an embedded face in whole
// thousandths of the em, cut short, while it places the glyphs of a line by
// their whole advance: each glyph of a line would fall a little further to
// the left than Qt placed it (up to a tenth of a point at the end of a short
// line). Placing each glyph that much further on, the file puts it where Qt
// did.
std::vector<double> widthExcess(const QRawFont& raw, std::vector<double>* advances) {
    const QByteArray head = raw.fontTable("head"), hhea = raw.fontTable("hhea"), hmtx = raw.fontTable("hmtx");
    if (head.size() < 54 || hhea.size() < 36)
        return {};
    const int upm = qFromBigEndian<quint16>(head.constData() + 18);
    const int metrics = qFromBigEndian<quint16>(hhea.constData() + 34);
    if (upm <= 0)
        return {};
    std::vector<double> out;
    for (int i = 0; i < metrics && 4 * i + 2 <= hmtx.size(); ++i) {
        const double thousandths = qFromBigEndian<quint16>(hmtx.constData() + 4 * i) * 1000.0 / upm;
        out.push_back((thousandths - std::floor(thousandths)) / 1000.0);
        advances->push_back(thousandths / 1000.0);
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
        FT_Done_Face(m->face);
    }
    delete m;
}

// cairo's face for a font file; `synthesize` as cairo_ft_synthesize_t.
// Null when FreeType cannot read the file.
cairo_font_face_t* cairoFace(const QByteArray& file, unsigned synthesize) {
    auto* m = new MemoryFace{file, nullptr};
    {
        std::lock_guard<std::mutex> lock(freeTypeLock());
        if (!freeType() || FT_New_Memory_Face(freeType(), reinterpret_cast<const FT_Byte*>(m->file.constData()),
                                              FT_Long(m->file.size()), 0, &m->face) != 0) {
            delete m;
            return nullptr;
        }
    }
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

// ---- texts -----------------------------------------------------------------------

// One run of glyphs of one face, with the text each cluster of them stands
// for; a face with no outlines to embed is drawn as its glyphs' outlines.
struct ShapedRun {
    QRawFont raw;
    cairo_scaled_font_t* font = nullptr;       // null: drawn as `path`
    const std::vector<double>* excess = nullptr;   // of the face's widths, see widthExcess()
    const std::vector<double>* advance = nullptr;  // the face's advances, in ems
    bool plain = false;                        // neither made bold nor slanted by cairo
    double size = 0;                           // pixels to the em
    double drift = 0;                          // while shaping: the excess of the glyphs so far
    std::vector<cairo_glyph_t> glyphs;         // from the text's origin
    std::vector<cairo_text_cluster_t> clusters;
    QByteArray utf8;
    QPainterPath path;                         // from the text's origin
};
using Shaped = std::vector<ShapedRun>;

// A text whose glyphs Qt puts one to a character, in the characters' order,
// whenever there are as many glyphs as characters: Latin, Greek, Cyrillic
// without combining marks or control characters.
bool oneGlyphPerCharacter(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || (u >= 0x0300 && u < 0x0370) || u >= 0x0590)
            return false;
    }
    return true;
}

// A closed path of four sides, each along an axis.
bool isRectangle(const QPainterPath& path) {
    const int n = path.elementCount();
    if (n < 4 || n > 5)
        return false;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.type != (i == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement))
            return false;
        const QPainterPath::Element& next = path.elementAt((i + 1) % n);
        if (e.x != next.x && e.y != next.y)
            return false;
    }
    return true;
}

struct BoxKey {
    int slot;
    int flags;
    qint64 w, h;
    QString text;
    bool operator==(const BoxKey& o) const {
        return slot == o.slot && flags == o.flags && w == o.w && h == o.h && text == o.text;
    }
};
struct BoxKeyHash {
    size_t operator()(const BoxKey& k) const { return qHashMulti(0, k.slot, k.flags, k.w, k.h, k.text); }
};
struct Placed {
    const Shaped* shaped;
    QPointF at;                   // from the box's top left corner
};
struct Box {
    bool replay = true;           // false: the painter clipped it, so it always draws it
    std::vector<Placed> items;
};

cairo_status_t writeOut(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<QIODevice*>(closure);
    return out->write(reinterpret_cast<const char*>(data), qint64(length)) == qint64(length)
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace pdf

using namespace pdf;

class PdfEngine : public QPaintEngine {
public:
    PdfEngine(QIODevice* out, const QPageLayout& page, int dpi)
        : QPaintEngine(QPaintEngine::AllFeatures), m_out(out), m_page(page), m_dpi(dpi), m_k(72.0 / dpi) {}
    ~PdfEngine() override { release(); }

    QString title, creator;
    QPaintDevice* device = nullptr;

    bool begin(QPaintDevice* pdev) override {
        device = pdev;
        const QRect box = m_page.fullRectPoints();
        m_surface = cairo_pdf_surface_create_for_stream(&writeOut, m_out, box.width(), box.height());
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            release();
            return false;
        }
        if (!title.isEmpty())
            cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, title.toUtf8().constData());
        if (!creator.isEmpty())
            cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, creator.toUtf8().constData());
        m_cr = cairo_create(m_surface);
        m_options = cairo_font_options_create();
        cairo_font_options_set_hint_style(m_options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(m_options, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(m_cr, m_options);
        m_ctmValid = false;
        setCtm(QTransform());
        return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
    }

    bool end() override {
        if (!m_cr)
            return false;
        flushText();
        bool ok = cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(m_cr);
        m_cr = nullptr;
        cairo_surface_finish(m_surface);
        ok = ok && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
        release();
        return ok;
    }

    void newPage() {
        if (!m_cr)
            return;
        flushText();
        cairo_show_page(m_cr);
    }

    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & DirtyPen)
            m_pen = s.pen();
        if (f & DirtyBrush)
            m_brush = s.brush();
        if (f & DirtyTransform)
            m_matrix = s.transform();
        if (f & DirtyHints)
            m_smooth = s.renderHints() & QPainter::SmoothPixmapTransform;
        const bool wasOn = m_clipOn;
        const QPainterPath was = m_clip;
        if (f & DirtyClipEnabled)
            m_clipOn = s.isClipEnabled();
        if (f & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath path;
            if (f & DirtyClipPath)
                path = s.clipPath();
            else
                path.addRegion(s.clipRegion());
            path = s.transform().map(path);
            switch (s.clipOperation()) {
            case Qt::NoClip:
                m_clipOn = false;
                break;
            case Qt::ReplaceClip:
                m_clip = path;
                m_clipOn = true;
                break;
            case Qt::IntersectClip:
                m_clip = m_clipOn ? m_clip.intersected(path) : path;
                m_clipOn = true;
                break;
            }
        }
        if (m_clipOn != wasOn || (m_clipOn && !(m_clip == was))) {
            // The clip when it is a rectangle, or none; else nothing.
            m_clipRect = QRectF();
            if (!m_clipOn) {
                m_clipRect = QRectF(-1e9, -1e9, 2e9, 2e9);
            } else {
                if (isRectangle(m_clip))
                    m_clipRect = m_clip.boundingRect();
            }
            m_clipDirty = true;
            if (m_recording)
                m_recordingSawClip = true;
        }
    }

    void drawRects(const QRectF* rects, int n) override {
        if (!paintsAnything())
            return;
        prepare();
        QRectF reach;
        for (int i = 0; i < n; ++i)
            reach |= rects[i].normalized();
        flushTextUnder(reach);
        for (int i = 0; i < n; ++i)
            cairo_rectangle(m_cr, rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height());
        paintPath(Qt::WindingFill);
    }

    void drawLines(const QLineF* lines, int n) override {
        if (m_pen.style() == Qt::NoPen)
            return;
        if (m_matrix.type() > QTransform::TxTranslate) {
            flushText();
            prepare();
            for (int i = 0; i < n; ++i) {
                cairo_move_to(m_cr, lines[i].x1(), lines[i].y1());
                cairo_line_to(m_cr, lines[i].x2(), lines[i].y2());
            }
            stroke();
            cairo_new_path(m_cr);
            return;
        }
        // Lines given in points, as cairo then writes them without a
        // matrix of their own.
        applyClip();
        QRectF reach;
        for (int i = 0; i < n; ++i)
            reach |= QRectF(lines[i].p1(), lines[i].p2()).normalized();
        flushTextUnder(reach);
        cairo_identity_matrix(m_cr);
        m_ctmValid = false;
        const double dx = m_matrix.dx(), dy = m_matrix.dy();
        for (int i = 0; i < n; ++i) {
            cairo_move_to(m_cr, (lines[i].x1() + dx) * m_k, (lines[i].y1() + dy) * m_k);
            cairo_line_to(m_cr, (lines[i].x2() + dx) * m_k, (lines[i].y2() + dy) * m_k);
        }
        stroke(m_k);
        cairo_new_path(m_cr);
    }

    void drawPath(const QPainterPath& path) override {
        if (!paintsAnything() || path.isEmpty())
            return;
        prepare();
        flushTextUnder(path.boundingRect());
        addPath(path);
        paintPath(path.fillRule());
    }

    void drawPolygon(const QPointF* pts, int n, PolygonDrawMode mode) override {
        if (n < 2)
            return;
        QPainterPath path;
        path.moveTo(pts[0]);
        for (int i = 1; i < n; ++i)
            path.lineTo(pts[i]);
        if (mode == PolylineMode) {
            const QBrush keep = m_brush;
            m_brush = Qt::NoBrush;
            drawPath(path);
            m_brush = keep;
            return;
        }
        path.closeSubpath();
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        drawPath(path);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override {
        if (image.isNull() || sr.width() <= 0 || sr.height() <= 0)
            return;
        cairo_surface_t* picture = pictureOf(image);
        flushText();
        prepare();
        cairo_save(m_cr);
        cairo_translate(m_cr, r.x(), r.y());
        cairo_scale(m_cr, r.width() / sr.width(), r.height() / sr.height());
        cairo_set_source_surface(m_cr, picture, -sr.x(), -sr.y());
        cairo_pattern_set_filter(cairo_get_source(m_cr), m_smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_FAST);
        cairo_rectangle(m_cr, 0, 0, sr.width(), sr.height());
        cairo_fill(m_cr);
        // Back to the matrix, colour and face this engine last set.
        cairo_restore(m_cr);
    }

    void drawTextItem(const QPointF& p, const QTextItem& ti) override {
        const QString text = ti.text();
        if (text.isEmpty())
            return;
        const Shaped& s = shaped(slot(ti.font()), ti.font(), text);
        if (m_recording)
            m_recording->push_back({&s, p - m_recordOrigin});
        emitText(p, s);
    }

    Type type() const override { return QPaintEngine::User; }

    // See PdfFile::drawText.
    void drawBox(QPainter& p, const void* fontKey, const QFont& f, const QRectF& rect, int flags, const QString& text) {
        syncState();
        const auto painterDraws = [&] {
            if (!(p.font() == f))
                p.setFont(f);
            p.drawText(rect, flags, text);
        };
        if (!m_matrix.isIdentity() || f.underline() || f.strikeOut() || f.overline() ||
            (p.background().style() != Qt::NoBrush && p.backgroundMode() == Qt::OpaqueMode)) {
            painterDraws();
            return;
        }
        int fontSlot = fontKey ? m_keySlots.value(fontKey, -1) : -1;
        if (fontSlot < 0) {
            fontSlot = slot(f);
            if (fontKey)
                m_keySlots.insert(fontKey, fontSlot);
        }
        BoxKey key{fontSlot, flags, std::llround(rect.width() * 1e4), std::llround(rect.height() * 1e4), text};
        auto it = m_boxes.find(key);
        if (it != m_boxes.end() && it->second.replay) {
            if (!paintsText())
                return;
            for (const Placed& pl : it->second.items)
                emitText(rect.topLeft() + pl.at, *pl.shaped);
            return;
        }
        if (it != m_boxes.end()) {
            painterDraws();
            return;
        }
        Box box;
        m_recording = &box.items;
        m_recordOrigin = rect.topLeft();
        m_recordingSawClip = false;
        painterDraws();
        m_recording = nullptr;
        box.replay = !m_recordingSawClip;
        m_boxes.emplace(std::move(key), std::move(box));
    }

private:
    void release() {
        if (m_cr)
            cairo_destroy(m_cr);
        m_cr = nullptr;
        if (m_surface)
            cairo_surface_destroy(m_surface);
        m_surface = nullptr;
        m_slots.clear();
        m_boxes.clear();
        for (auto& [font, twin] : m_twins)
            if (twin != font)
                cairo_scaled_font_destroy(twin);
        m_twins.clear();
        for (auto& [key, font] : m_scaled)
            cairo_scaled_font_destroy(font);
        m_scaled.clear();
        for (Face& f : m_faces)
            for (cairo_font_face_t* c : f.cairo)
                if (c)
                    cairo_font_face_destroy(c);
        m_faces.clear();
        for (Picture& pic : m_pictures)
            cairo_surface_destroy(pic.surface);
        m_pictures.clear();
        m_pictureIndex.clear();
        if (m_options)
            cairo_font_options_destroy(m_options);
        m_options = nullptr;
    }

    // ---- graphics state -----------------------------------------------------------

    // The page's matrix: the painter's, from device units to points.
    void setCtm(const QTransform& t) {
        if (m_ctmValid && t == m_ctm)
            return;
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.m11() * m_k, t.m12() * m_k, t.m21() * m_k, t.m22() * m_k, t.dx() * m_k,
                          t.dy() * m_k);
        cairo_set_matrix(m_cr, &m);
        m_ctm = t;
        m_ctmValid = true;
    }
    // Before drawing: the clip the painter holds now, and its matrix.
    void prepare() {
        applyClip();
        useMatrix();
    }
    // Before drawing a text whose letters lie within `bounds` (on the page):
    // a clip is left out while cairo holds none and the painter's is a
    // rectangle holding the text whole.
    void prepareText(const QRectF& bounds) {
        if (!(m_clipDirty && !m_cairoClipOn && m_clipRect.contains(bounds)))
            applyClip();
        useMatrix();
    }
    // The texts waiting are in page units: the matrix changes nothing of them.
    void useMatrix() { setCtm(m_matrix); }
    // Before painting over `rect` (in the painter's units): the texts waiting
    // that it could touch drawn first; the others wait on, as it changes
    // nothing of them.
    void flushTextUnder(const QRectF& rect) {
        if (m_batches.empty())
            return;
        const double pen = m_pen.style() == Qt::NoPen ? 0 : std::max(1.0, m_pen.widthF()) * 2;
        const QRectF r = m_matrix.mapRect(rect).adjusted(-pen, -pen, pen, pen);
        for (const QRectF& t : m_waitingBounds)
            if (t.intersects(r)) {
                flushText();
                useMatrix();
                return;
            }
    }
    void applyClip() {
        if (!m_clipDirty)
            return;
        m_clipDirty = false;
        if (m_clipOn == m_cairoClipOn && (!m_clipOn || m_clip == m_cairoClip))
            return;
        flushText();
        cairo_reset_clip(m_cr);
        if (m_clipOn) {
            setCtm(QTransform());
            cairo_new_path(m_cr);
            addPath(m_clip);
            cairo_set_fill_rule(m_cr, m_clip.fillRule() == Qt::OddEvenFill ? CAIRO_FILL_RULE_EVEN_ODD
                                                                          : CAIRO_FILL_RULE_WINDING);
            cairo_clip(m_cr);
        }
        m_cairoClipOn = m_clipOn;
        m_cairoClip = m_clip;
    }
    bool paintsAnything() const { return m_pen.style() != Qt::NoPen || m_brush.style() != Qt::NoBrush; }
    bool paintsText() const { return m_pen.style() != Qt::NoPen && m_pen.brush().style() != Qt::NoBrush; }

    void setColour(const QColor& c) {
        const QRgb rgba = c.rgba();
        if (m_sourceValid && m_source == rgba)
            return;
        if (c.alpha() == 255)
            cairo_set_source_rgb(m_cr, c.redF(), c.greenF(), c.blueF());
        else
            cairo_set_source_rgba(m_cr, c.redF(), c.greenF(), c.blueF(), c.alphaF());
        m_source = rgba;
        m_sourceValid = true;
    }
    // `unit`: the length of a device unit in cairo's units now.
    void stroke(double unit = 1.0) {
        setColour(m_pen.color());
        const double w = (m_pen.widthF() > 0 ? m_pen.widthF() : 1.0) * unit;
        cairo_set_line_width(m_cr, w);
        cairo_set_line_cap(m_cr, m_pen.capStyle() == Qt::RoundCap    ? CAIRO_LINE_CAP_ROUND
                                 : m_pen.capStyle() == Qt::SquareCap ? CAIRO_LINE_CAP_SQUARE
                                                                     : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(m_cr, m_pen.joinStyle() == Qt::RoundJoin   ? CAIRO_LINE_JOIN_ROUND
                                  : m_pen.joinStyle() == Qt::BevelJoin ? CAIRO_LINE_JOIN_BEVEL
                                                                       : CAIRO_LINE_JOIN_MITER);
        if (m_pen.joinStyle() == Qt::MiterJoin || m_pen.joinStyle() == Qt::SvgMiterJoin)
            cairo_set_miter_limit(m_cr, m_pen.miterLimit());
        if (m_pen.style() != Qt::SolidLine) {
            std::vector<double> dashes;
            for (double d : m_pen.dashPattern())
                dashes.push_back(d * w);
            cairo_set_dash(m_cr, dashes.data(), int(dashes.size()), m_pen.dashOffset() * w);
            m_dashed = true;
        } else if (m_dashed) {
            cairo_set_dash(m_cr, nullptr, 0, 0);
            m_dashed = false;
        }
        cairo_stroke_preserve(m_cr);
    }
    void paintPath(Qt::FillRule rule) {
        if (m_brush.style() != Qt::NoBrush) {
            setColour(m_brush.color());
            cairo_set_fill_rule(m_cr, rule == Qt::OddEvenFill ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill_preserve(m_cr);
        }
        if (m_pen.style() != Qt::NoPen)
            stroke();
        cairo_new_path(m_cr);
    }
    void addPath(const QPainterPath& path) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element& e = path.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                cairo_move_to(m_cr, e.x, e.y);
                break;
            case QPainterPath::LineToElement:
                cairo_line_to(m_cr, e.x, e.y);
                break;
            case QPainterPath::CurveToElement: {
                const QPainterPath::Element& c2 = path.elementAt(i + 1);
                const QPainterPath::Element& to = path.elementAt(i + 2);
                cairo_curve_to(m_cr, e.x, e.y, c2.x, c2.y, to.x, to.y);
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
    }

    // ---- pictures -------------------------------------------------------------------

    // Each picture once in the file: the same image drawn again is the same
    // surface, which cairo writes once.
    cairo_surface_t* pictureOf(const QImage& image) {
        const auto known = m_pictureIndex.constFind(image.cacheKey());
        if (known != m_pictureIndex.constEnd())
            return m_pictures[*known].surface;
        Picture pic;
        const bool alpha = image.hasAlphaChannel();
        pic.image = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        pic.surface = cairo_image_surface_create_for_data(pic.image.bits(), alpha ? CAIRO_FORMAT_ARGB32
                                                                                  : CAIRO_FORMAT_RGB24,
                                                          pic.image.width(), pic.image.height(),
                                                          int(pic.image.bytesPerLine()));
        m_pictures.push_back(std::move(pic));
        m_pictureIndex.insert(image.cacheKey(), int(m_pictures.size()) - 1);
        return m_pictures.back().surface;
    }

    // ---- text ---------------------------------------------------------------------

    // The cache of texts of a font (the painter's font as given).
    int slot(const QFont& f) {
        if (m_lastSlot >= 0 && m_slots[m_lastSlot].font == f)
            return m_lastSlot;
        for (size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].font == f)
                return m_lastSlot = int(i);
        m_slots.push_back({f, {}});
        return m_lastSlot = int(m_slots.size()) - 1;
    }

    // The face of a glyph run, built once for the print: -1 when it has no
    // tables or outlines to embed. A face is never asked its name: Qt's
    // stand-in for a script no font covers has none.
    int faceOf(const QRawFont& raw) {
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
                Face f;
                f.file = sfntOf(raw);
                f.excess = widthExcess(raw, &f.advance);
                if (!f.file.isEmpty())
                    f.cairo[0] = cairoFace(f.file, 0);
                if (f.cairo[0]) {
                    m_faces.push_back(std::move(f));
                    index = int(m_faces.size()) - 1;
                }
                m_contentFaces.insert(key, index);
            }
        }
        m_rawFaces.insert(raw, index);
        return index;
    }

    // The face at the run's size, made bold or slanted by cairo when the
    // font asks for what the face has not.
    cairo_scaled_font_t* scaledFont(const QRawFont& raw, const QFont& wanted) {
        const int face = faceOf(raw);
        if (face < 0)
            return nullptr;
        unsigned synth = 0;
        if (wanted.italic() && raw.style() == QFont::StyleNormal)
            synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
        if (wanted.bold() && raw.weight() < QFont::DemiBold)
            synth |= CAIRO_FT_SYNTHESIZE_BOLD;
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

    // The face of a scaled face a hair larger: 2^-30 of its size, nothing in
    // the file.
    cairo_scaled_font_t* twinOf(cairo_scaled_font_t* font) {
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

    ShapedRun startRun(const QRawFont& raw, const QFont& font) {
        ShapedRun run;
        run.raw = raw;
        run.font = scaledFont(raw, font);
        run.size = raw.pixelSize();
        if (run.font) {
            const int face = faceOf(raw);
            if (!m_faces[face].excess.empty()) {
                run.excess = &m_faces[face].excess;
                run.advance = &m_faces[face].advance;
            }
            run.plain = !(font.italic() && raw.style() == QFont::StyleNormal) &&
                        !(font.bold() && raw.weight() < QFont::DemiBold);
        }
        return run;
    }
    static void addGlyph(ShapedRun& run, quint32 id, const QPointF& at) {
        if (run.font) {
            run.glyphs.push_back(cairo_glyph_t{id, at.x() + run.drift, at.y()});
            if (run.excess)
                run.drift += (*run.excess)[std::min<size_t>(id, run.excess->size() - 1)] * run.size;
        } else
            run.path.addPath(run.raw.pathForGlyph(id).translated(at));
    }

    // A text laid out by Qt once: its glyph runs, each glyph with the text
    // it stands for.
    const Shaped& shaped(int slotIndex, const QFont& font, const QString& text) {
        auto& texts = m_slots[slotIndex].texts;
        const auto known = texts.find(text);
        if (known != texts.end())
            return known->second;
        Shaped out;
        QTextLayout layout(text, font, device);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        layout.endLayout();
        const QPointF baseline(0, line.ascent());
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() == 1 && runs[0].glyphIndexes().size() == text.size() && oneGlyphPerCharacter(text)) {
            const QGlyphRun& g = runs[0];
            const QList<quint32> ids = g.glyphIndexes();
            const QList<QPointF> pos = g.positions();
            ShapedRun run = startRun(g.rawFont(), font);
            for (int i = 0; i < ids.size(); ++i)
                addGlyph(run, ids[i], pos[i] - baseline);
            // A glyph of a printable ASCII character is that character to
            // cairo, which reads each glyph's text from the face's character
            // map (the lowest character drawn with it); any other text is
            // given with its clusters.
            const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x7F; });
            if (run.font && !ascii) {
                run.utf8 = text.toUtf8();
                run.clusters.reserve(text.size());
                for (QChar c : text)
                    run.clusters.push_back(cairo_text_cluster_t{c.unicode() < 0x80 ? 1 : 2, 1});
            }
            out.push_back(std::move(run));
        } else {
            shapeByCharacters(layout, baseline, font, text, out);
        }
        return texts.emplace(text, std::move(out)).first->second;
    }

    // Any other text: the glyphs of each character (as the user sees one)
    // asked of the layout in turn, so each cluster of glyphs keeps its text;
    // a glyph two characters share is drawn once, with both.
    void shapeByCharacters(const QTextLayout& layout, const QPointF& baseline, const QFont& font, const QString& text,
                           Shaped& out) {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        std::set<std::tuple<size_t, quint32, qint64, qint64>> drawn;
        QByteArray carried;   // text whose glyphs came with an earlier character, or none yet
        int from = 0;
        while (from < text.size()) {
            int to = characters.toNextBoundary();
            if (to <= from)
                to = int(text.size());
            QByteArray bytes = carried + text.mid(from, to - from).toUtf8();
            carried.clear();
            for (const QGlyphRun& g : layout.glyphRuns(from, to - from)) {
                const QRawFont raw = g.rawFont();
                const QList<quint32> ids = g.glyphIndexes();
                const QList<QPointF> pos = g.positions();
                if (out.empty() || !(out.back().raw == raw))
                    out.push_back(startRun(raw, font));
                ShapedRun& run = out.back();
                int added = 0;
                for (int i = 0; i < ids.size(); ++i) {
                    if (!drawn.emplace(qHash(raw), ids[i], std::llround(pos[i].x() * 100),
                                       std::llround(pos[i].y() * 100))
                             .second)
                        continue;
                    addGlyph(run, ids[i], pos[i] - baseline);
                    ++added;
                }
                if (run.font && added > 0) {
                    run.clusters.push_back(cairo_text_cluster_t{int(bytes.size()), added});
                    run.utf8 += bytes;
                    bytes.clear();
                }
            }
            if (!bytes.isEmpty()) {
                if (!out.empty() && out.back().font && !out.back().clusters.empty()) {
                    out.back().clusters.back().num_bytes += int(bytes.size());
                    out.back().utf8 += bytes;
                } else {
                    carried = bytes;
                }
            }
            from = to;
        }
    }

    // The glyphs cairo holds before writing them out.
    static constexpr size_t kCairoGlyphBuffer = 200;
    // The stretch of glyphs cairo is writing, in ems from its first glyph.
    struct Stretch {
        double x = 0, y = 0;           // its first glyph, in pixels
        double pen = 0;                // cairo's advance so far
        double written = 0;            // where the glyphs written out end
        double excess = 0;             // of the widths so far
        std::vector<std::pair<double, double>> waiting;   // glyphs not written: where, advance
        // As cairo writes the waiting glyphs: as one string when each is
        // where the last one's advance puts it, else with the moves
        // between them in whole thousandths (none under three).
        void write() {
            double at = written;
            bool natural = true;
            for (const auto& [x, advance] : waiting) {
                if (std::abs(x - at) > 0.001) {
                    natural = false;
                    break;
                }
                at += advance;
            }
            for (const auto& [x, advance] : waiting) {
                if (!natural && x != written) {
                    long moved = std::lround(-1000.0 * (x - written));
                    if (std::abs(moved) < 3)
                        moved = 0;
                    written += double(moved) / -1000.0;
                }
                written += advance;
            }
            waiting.clear();
            pen = written;
        }
    };
    // Texts waiting to be drawn together: their glyphs by face and colour.
    struct Batch {
        cairo_scaled_font_t* font;
        QRgb colour;
        std::vector<cairo_glyph_t> glyphs;
        Stretch stretch;
    };
    static constexpr size_t kBatches = 4;
    std::vector<Batch> m_batches;
    std::vector<QRectF> m_waitingBounds;   // where their texts' letters can reach, on the page

    void emitText(const QPointF& p, const Shaped& s) {
        if (!paintsText())
            return;
        const QRgb colour = m_pen.color().rgba();
        for (const ShapedRun& run : s) {
            if (!run.font) {
                if (run.path.isEmpty())
                    continue;
                flushText();
                prepare();
                setColour(m_pen.color());
                addPath(run.path.translated(p));
                cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
                cairo_fill(m_cr);
                continue;
            }
            if (run.glyphs.empty())
                continue;
            const QRectF bounds = m_matrix.mapRect(textBounds(run, p));
            prepareText(bounds);
            const bool joins = run.clusters.empty() && run.plain && run.excess && run.advance && m_matrix.isIdentity();
            if (joins) {
                Batch* b = nullptr;
                for (Batch& x : m_batches)
                    if (x.font == run.font && x.colour == colour)
                        b = &x;
                if (!b) {
                    if (m_batches.size() == kBatches)
                        flushText();
                    m_batches.push_back(Batch{run.font, colour, {}, {}});
                    b = &m_batches.back();
                }
                m_waitingBounds.push_back(bounds.adjusted(0, -0.1 * run.size, 0, 0.1 * run.size));
                if (!follow(*b, run, p)) {
                    // Too near where cairo would start a new stretch to
                    // tell: this text starts its own.
                    showBatch(*b);
                    follow(*b, run, p);
                }
                continue;
            }
            flushText();
            useMatrix();
            std::vector<cairo_glyph_t>& glyphs = m_glyphs;
            glyphs.resize(run.glyphs.size());
            for (size_t i = 0; i < run.glyphs.size(); ++i)
                glyphs[i] = cairo_glyph_t{run.glyphs[i].index, run.glyphs[i].x + p.x(), run.glyphs[i].y + p.y()};
            useFont(run.font, colour, run.size);
            if (run.clusters.empty())
                cairo_show_glyphs(m_cr, glyphs.data(), int(glyphs.size()));
            else
                cairo_show_text_glyphs(m_cr, run.utf8.constData(), int(run.utf8.size()), glyphs.data(),
                                       int(glyphs.size()), run.clusters.data(), int(run.clusters.size()),
                                       cairo_text_cluster_flags_t(0));
        }
    }

    // Texts of one face, size and colour go to cairo together, until
    // anything else is drawn. cairo writes the glyphs of one line of them as
    // one string, each glyph placed from the one before by its advance, and
    // starts a new stretch (exactly where its first glyph is) only when the
    // height changes or the gap grows past ten ems. The file's widths are
    // cut short (see widthExcess()), so each glyph is given further on by
    // the excess of the glyphs before it in its stretch: this follows
    // cairo's stretches to know those glyphs. False when the text's first
    // glyph is too near where a stretch starts to tell.
    bool follow(Batch& batch, const ShapedRun& run, const QPointF& p) {
        Stretch& st = batch.stretch;
        std::vector<cairo_glyph_t>& m_batch = batch.glyphs;
        const double size = run.size;
        const auto starts = [&](double x, double y) {
            return std::abs((x - st.x) / size - st.pen) > 10 || std::abs((y - st.y) / size) > 0.001;
        };
        const double x0 = p.x() + run.glyphs[0].x, y0 = p.y() + run.glyphs[0].y;
        double carried = 0;   // the excess of the stretch so far, in pixels
        if (!m_batch.empty()) {
            carried = st.excess * size;
            const bool a = starts(x0 + carried, y0), b = starts(x0, y0);
            if (a != b)
                return false;
            if (a)
                carried = 0;
        }
        const size_t from = m_batch.size();
        m_batch.resize(from + run.glyphs.size());
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            const cairo_glyph_t& g = run.glyphs[i];
            const double x = g.x + p.x() + carried, y = g.y + p.y();
            m_batch[from + i] = cairo_glyph_t{g.index, x, y};
            if (from + i == 0 || starts(x, y)) {
                st.x = x;
                st.y = y;
                st.pen = st.written = st.excess = 0;
                st.waiting.clear();
            }
            const size_t k = std::min<size_t>(g.index, run.advance->size() - 1);
            st.waiting.push_back({(x - st.x) / size, (*run.advance)[k]});
            st.pen += (*run.advance)[k];
            st.excess += (*run.excess)[k];
            if (st.waiting.size() == kCairoGlyphBuffer)
                st.write();
        }
        return true;
    }
    // Where a text's letters can reach: the face's height, and its glyphs'
    // advances with a tenth of the em either side.
    static QRectF textBounds(const ShapedRun& run, const QPointF& p) {
        double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
        for (const cairo_glyph_t& g : run.glyphs) {
            const double advance = run.advance ? (*run.advance)[std::min<size_t>(g.index, run.advance->size() - 1)]
                                               : 1.0;
            left = std::min(left, g.x);
            right = std::max(right, g.x + advance * run.size);
            top = std::min(top, g.y);
            bottom = std::max(bottom, g.y);
        }
        const double margin = 0.1 * run.size;
        return QRectF(QPointF(p.x() + left - margin, p.y() + top - run.raw.ascent()),
                      QPointF(p.x() + right + margin, p.y() + bottom + run.raw.descent()));
    }
    // The colour and face of the texts waiting set in cairo: each show of
    // text starts where its first glyph is, as its face is a hair larger
    // (the same in the file) when the last text shown had its size.
    void useFont(cairo_scaled_font_t* base, QRgb colour, double size) {
        setColour(QColor::fromRgba(colour));
        const bool twin = !m_lastTwin && m_lastTextSize == size;
        cairo_scaled_font_t* font = twin ? twinOf(base) : base;
        m_lastTwin = twin;
        m_lastTextSize = size;
        if (m_font != font) {
            cairo_set_scaled_font(m_cr, font);
            m_font = font;
        }
    }
    // The texts waiting drawn, before anything else is.
    // Texts of one face and colour drawn.
    void showBatch(Batch& b) {
        if (b.glyphs.empty())
            return;
        setCtm(QTransform());
        cairo_matrix_t fm;
        cairo_scaled_font_get_font_matrix(b.font, &fm);
        useFont(b.font, b.colour, fm.xx);
        cairo_show_glyphs(m_cr, b.glyphs.data(), int(b.glyphs.size()));
        b.glyphs.clear();
    }
    // The texts waiting drawn, before anything else is: those of each face
    // and colour together (texts do not cover each other).
    void flushText() {
        if (m_batches.empty())
            return;
        for (Batch& b : m_batches)
            showBatch(b);
        m_batches.clear();
        m_waitingBounds.clear();
    }

    QIODevice* m_out;
    QPageLayout m_page;
    int m_dpi;
    double m_k;                            // points to a device unit
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    cairo_font_options_t* m_options = nullptr;

    QPen m_pen;
    QBrush m_brush;
    QTransform m_matrix;
    bool m_smooth = false;
    bool m_clipOn = false, m_clipDirty = false;
    QPainterPath m_clip;
    QRectF m_clipRect;                     // the painter's clip as a rectangle, see updateState()
    bool m_cairoClipOn = false;            // the clip cairo holds
    QPainterPath m_cairoClip;

    // What cairo holds now.
    QTransform m_ctm;
    bool m_ctmValid = false;
    QRgb m_source = 0;
    bool m_sourceValid = false;
    bool m_dashed = false;
    cairo_scaled_font_t* m_font = nullptr;
    std::vector<cairo_glyph_t> m_glyphs;
    double m_lastTextSize = 0;             // the size of the last text shown
    bool m_lastTwin = false;               // and whether in its face's twin
    std::unordered_map<cairo_scaled_font_t*, cairo_scaled_font_t*> m_twins;

    struct Picture {
        QImage image;
        cairo_surface_t* surface = nullptr;
    };
    std::vector<Picture> m_pictures;
    QHash<qint64, int> m_pictureIndex;

    struct Face {
        QByteArray file;
        std::vector<double> excess;
        std::vector<double> advance;   // each glyph's, in ems
        cairo_font_face_t* cairo[4] = {nullptr, nullptr, nullptr, nullptr};   // by synthesis
    };
    std::deque<Face> m_faces;        // a deque: runs point at their faces' excess
    QHash<QRawFont, int> m_rawFaces;
    QHash<QByteArray, int> m_contentFaces;
    std::map<std::tuple<int, unsigned, qint64>, cairo_scaled_font_t*> m_scaled;

    struct Slot {
        QFont font;
        std::unordered_map<QString, Shaped> texts;
    };
    std::deque<Slot> m_slots;        // a deque: the shaped texts never move
    int m_lastSlot = -1;
    QHash<const void*, int> m_keySlots;    // fonts named by their caller

    std::unordered_map<BoxKey, Box, BoxKeyHash> m_boxes;
    std::vector<Placed>* m_recording = nullptr;
    QPointF m_recordOrigin;
    bool m_recordingSawClip = false;
};

PdfFile::PdfFile(QIODevice* out, const QPageLayout& page, int dpi)
    : m_engine(std::make_unique<PdfEngine>(out, page, dpi)), m_page(page), m_dpi(dpi) {
    m_engine->device = this;
}

PdfFile::~PdfFile() = default;

void PdfFile::setTitle(const QString& title) { m_engine->title = title; }
void PdfFile::setCreator(const QString& creator) { m_engine->creator = creator; }
void PdfFile::newPage() { m_engine->newPage(); }
QPaintEngine* PdfFile::paintEngine() const { return m_engine.get(); }

void PdfFile::drawText(QPainter& p, const void* fontKey, const QFont& font, const QRectF& rect, int flags,
                       const QString& text) {
    if (p.paintEngine() == m_engine.get()) {
        m_engine->drawBox(p, fontKey, font, rect, flags, text);
        return;
    }
    p.setFont(font);
    p.drawText(rect, flags, text);
}

int PdfFile::metric(PaintDeviceMetric m) const {
    const QRect px = m_page.fullRectPixels(m_dpi);
    const QRectF mm = m_page.fullRect(QPageLayout::Millimeter);
    switch (m) {
    case PdmWidth:
        return px.width();
    case PdmHeight:
        return px.height();
    case PdmWidthMM:
        return qRound(mm.width());
    case PdmHeightMM:
        return qRound(mm.height());
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}

} // namespace orv::reports
