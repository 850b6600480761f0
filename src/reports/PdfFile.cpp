// The PDF file of a print: the paint device and its paint engine, which hands cairo what Qt paints.
#include "PdfFile.h"

#include "PdfFaces.h"
#include "PdfStream.h"
#include "PdfText.h"

#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <unordered_map>

#include <cairo-pdf.h>
#include <cairo.h>

namespace orv::reports {

namespace pdf {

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

// Where the texts waiting to be drawn can reach on the page, listed by the
// strips of the page they cross, so that a rule or a box asks only about
// the texts beside it and not about every text of the page.
class Reach {
public:
    bool empty() const { return m_rects.empty(); }
    void add(const QRectF& r) {
        const int index = int(m_rects.size());
        m_rects.push_back(r);
        const auto [from, to] = strips(r);
        for (int s = from; s <= to; ++s) {
            if (m_strips[s].empty())
                m_used.push_back(s);
            m_strips[s].push_back(index);
        }
    }
    bool touches(const QRectF& r) const {
        if (m_rects.empty())
            return false;
        const auto [from, to] = strips(r);
        for (int s = from; s <= to; ++s)
            for (int i : m_strips[s])
                if (m_rects[i].intersects(r))
                    return true;
        return false;
    }
    void clear() {
        for (int s : m_used)
            m_strips[s].clear();
        m_used.clear();
        m_rects.clear();
    }

private:
    static constexpr double kStrip = 64;   // device units
    static constexpr int kStrips = 512;    // the last one takes all below
    static int strip(double y) {
        if (!(y > 0))
            return 0;
        return y >= kStrip * (kStrips - 1) ? kStrips - 1 : int(y / kStrip);
    }
    static std::pair<int, int> strips(const QRectF& r) { return {strip(r.top()), strip(r.bottom())}; }
    std::vector<QRectF> m_rects;
    std::array<std::vector<int>, kStrips> m_strips;
    std::vector<int> m_used;
};

// Writes the pages drawn, each a recording of cairo's, into the file's PDF
// surface, in a thread of its own: cairo's writing of a page (its
// operators, their numbers, their compression) goes on while the next page
// is drawn. At most two pages wait.
class PageWriter {
public:
    explicit PageWriter(cairo_surface_t* file) : m_cr(cairo_create(file)), m_thread([this] { run(); }) {}
    ~PageWriter() { close(); }
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    // A page drawn, handed over (the writer releases it).
    void add(cairo_surface_t* page) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [this] { return m_pages.size() < kWaiting; });
        m_pages.push_back(page);
        m_ready.notify_one();
    }
    // Every page handed over written; false when cairo failed on one.
    bool close() {
        if (m_thread.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_closing = true;
            }
            m_ready.notify_one();
            m_thread.join();
        }
        if (m_cr) {
            m_ok = m_ok && cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
            cairo_destroy(m_cr);
            m_cr = nullptr;
        }
        return m_ok;
    }

private:
    static constexpr size_t kWaiting = 2;
    void run() {
        for (;;) {
            cairo_surface_t* page = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_pages.empty() || m_closing; });
                if (m_pages.empty())
                    return;
                page = m_pages.front();
                m_pages.pop_front();
            }
            m_room.notify_one();
            cairo_set_source_surface(m_cr, page, 0, 0);
            cairo_paint(m_cr);
            cairo_show_page(m_cr);
            // The page's drawing is in the file: the recording goes.
            cairo_set_source_rgb(m_cr, 0, 0, 0);
            m_ok = m_ok && cairo_surface_status(page) == CAIRO_STATUS_SUCCESS;
            cairo_surface_finish(page);
            cairo_surface_destroy(page);
        }
    }

    cairo_t* m_cr;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_room;
    std::deque<cairo_surface_t*> m_pages;
    bool m_closing = false;
    bool m_ok = true;
    std::thread m_thread;
};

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
        m_pageSize = box.size();
        m_stream = std::make_unique<ResourceStream>(m_out);
        m_faces = std::make_unique<Faces>(m_k);
        m_texts = std::make_unique<Texts>(*m_faces, device);
        m_surface = cairo_pdf_surface_create_for_stream(&ResourceStream::write, m_stream.get(), box.width(),
                                                        box.height());
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            release();
            return false;
        }
        if (!title.isEmpty())
            cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, cairoText(title).constData());
        if (!creator.isEmpty())
            cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, cairoText(creator).constData());
        m_writer = std::make_unique<PageWriter>(m_surface);
        return startPage();
    }

    bool end() override {
        if (!m_cr)
            return false;
        bool ok = finishPage() && !m_pagesFailed;
        ok = m_writer->close() && ok;
        m_writer.reset();
        cairo_surface_finish(m_surface);
        ok = ok && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
        ok = m_stream->finish() && ok;
        release();
        return ok;
    }

    void newPage() {
        if (!m_cr)
            return;
        if (!finishPage())
            m_pagesFailed = true;
        startPage();
        // A long print of distinct rows keeps no more texts than some pages
        // hold: past that, what the pages to come draw again is laid out
        // again (their headings, a few per page).
        if (m_texts->size() > kKeptTexts || m_boxes.size() > kKeptTexts) {
            m_boxes.clear();
            m_keySlots.clear();
            m_placements.clear();
            m_texts->forget();
        }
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
        const Shaped& s = m_texts->shaped(m_texts->slot(ti.font()), ti.font(), text);
        if (m_recording)
            m_recording->push_back({&s, p - m_recordOrigin});
        emitText(p, s);
    }

    Type type() const override { return QPaintEngine::User; }

    // See PdfFile::lineAdvance.
    std::optional<double> lineAdvance(const void* fontKey, const QFont& f, const QString& text) {
        if (!m_texts || text.isEmpty() || text.front().isSpace() || text.back().isSpace())
            return std::nullopt;
        const Shaped& s = m_texts->shaped(fontSlot(fontKey, f), f, text);
        if (!s.simple)
            return std::nullopt;
        return s.advance;
    }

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
        const int slot = fontSlot(fontKey, f);
        auto [it, fresh] = m_boxes.try_emplace(
            BoxKey{slot, flags, std::llround(rect.width() * 1e4), std::llround(rect.height() * 1e4), text});
        Box& box = it->second;
        if (!fresh && box.replay) {
            if (!paintsText())
                return;
            for (const Placed& pl : box.items)
                emitText(rect.topLeft() + pl.at, *pl.shaped);
            return;
        }
        if (!fresh) {
            painterDraws();
            return;
        }
        // A text of one line goes in its box where the painter would put
        // it, from the text laid out once; the first boxes of each font,
        // alignment and height are drawn by the painter as well and must
        // agree, or that kind of box is always left to the painter.
        const auto kind = std::make_tuple(slot, flags, std::llround(rect.height() * 1e4));
        int* checked = nullptr;
        const Shaped* alone = nullptr;
        std::optional<QPointF> at;
        if (const auto known = m_placements.find(kind); known == m_placements.end() || known->second >= 0) {
            if (simpleLine(p, flags, text)) {
                alone = &m_texts->shaped(slot, f, text);
                at = placeLine(*alone, rect, flags);
            }
            if (at) {
                checked = &m_placements[kind];
                if (*checked >= kPlacementChecks) {
                    box.items.push_back({alone, *at});
                    emitText(rect.topLeft() + *at, *alone);
                    return;
                }
            }
        }
        m_recording = &box.items;
        m_recordOrigin = rect.topLeft();
        m_recordingSawClip = false;
        painterDraws();
        m_recording = nullptr;
        box.replay = !m_recordingSawClip;
        if (checked)
            *checked = box.replay && samePlacement(box.items, *alone, *at) ? *checked + 1 : -1;
    }

private:
    // The cache of texts of a font, found once for a caller's key.
    int fontSlot(const void* fontKey, const QFont& f) {
        int slot = fontKey ? m_keySlots.value(fontKey, -1) : -1;
        if (slot < 0) {
            slot = m_texts->slot(f);
            if (fontKey)
                m_keySlots.insert(fontKey, slot);
        }
        return slot;
    }
    // A text the painter draws on one line from the left, in one run of
    // one glyph a character, with no space at either end, in a box of
    // no other rule than its alignment.
    static bool simpleLine(const QPainter& p, int flags, const QString& text) {
        constexpr int kAllowed = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom |
                                 Qt::AlignVCenter | Qt::AlignAbsolute | Qt::TextSingleLine;
        return (flags & Qt::TextSingleLine) && !(flags & ~kAllowed) && p.layoutDirection() != Qt::RightToLeft &&
               !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace();
    }
    // Where the painter puts the line's start on its baseline, from the
    // box's top left corner: aligned as its flags say. None when the text
    // does not fit its box (the painter clips it) or is not a simple line.
    static std::optional<QPointF> placeLine(const Shaped& s, const QRectF& rect, int flags) {
        if (!s.simple || s.size() != 1)
            return std::nullopt;
        const double w = rect.width(), h = rect.height();
        double y = 0;
        if (flags & Qt::AlignBottom)
            y = h - s.height;
        else if (flags & Qt::AlignVCenter)
            y = (h - s.height) / 2;
        double boxX = 0;
        if (flags & Qt::AlignRight)
            boxX = w - s.width;
        else if (flags & Qt::AlignHCenter)
            boxX = (w - s.width) / 2;
        if (!rect.contains(QRectF(rect.x() + boxX, rect.y() + y, s.width, s.height)))
            return std::nullopt;
        double x = 0;
        if (flags & Qt::AlignRight)
            x = w - s.advance;
        else if (flags & Qt::AlignHCenter)
            x = (w - s.advance) / 2;
        // The painter takes the line's start in 64ths of a unit.
        const auto sixtyFourths = [](double v) { return double(int(v * 64)) / 64; };
        return QPointF(sixtyFourths(rect.x() + x), sixtyFourths(rect.y() + y) + s.ascent) - rect.topLeft();
    }
    // Whether the painter drew the text as placeLine() placed it: the same
    // glyphs, within a thirty-second of a unit.
    static bool samePlacement(const std::vector<Placed>& items, const Shaped& s, const QPointF& at) {
        constexpr double kNear = 1.0 / 32;
        if (items.size() != 1 || std::abs(items[0].at.x() - at.x()) > kNear ||
            std::abs(items[0].at.y() - at.y()) > kNear)
            return false;
        const Shaped& drawn = *items[0].shaped;
        if (drawn.size() != s.size())
            return false;
        for (size_t r = 0; r < s.size(); ++r) {
            const ShapedRun &a = drawn[r], &b = s[r];
            if (a.font != b.font || a.glyphs.size() != b.glyphs.size() || a.utf8 != b.utf8)
                return false;
            for (size_t i = 0; i < a.glyphs.size(); ++i)
                if (a.glyphs[i].index != b.glyphs[i].index || std::abs(a.glyphs[i].x - b.glyphs[i].x) > kNear ||
                    std::abs(a.glyphs[i].y - b.glyphs[i].y) > kNear)
                    return false;
        }
        return true;
    }

    // A page is drawn into a recording of its own, which the page writer
    // then writes into the file while the next page is drawn: what cairo
    // holds is new, so nothing of it is taken as set.
    bool startPage() {
        const cairo_rectangle_t extents{0, 0, double(m_pageSize.width()), double(m_pageSize.height())};
        m_pageDrawn = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        m_cr = cairo_create(m_pageDrawn);
        cairo_set_font_options(m_cr, m_faces->options());
        m_ctmValid = m_sourceValid = m_dashed = m_cairoClipOn = false;
        m_cairoClip = QPainterPath();
        m_clipDirty = true;
        m_font = nullptr;
        setCtm(QTransform());
        return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
    }
    // The page drawn handed to the page writer; false when cairo could not
    // draw it.
    bool finishPage() {
        flushText();
        const bool ok = cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(m_cr);
        m_cr = nullptr;
        m_writer->add(m_pageDrawn);
        m_pageDrawn = nullptr;
        return ok;
    }

    void release() {
        // The page writer done before anything it may still use goes.
        if (m_writer)
            m_writer->close();
        m_writer.reset();
        if (m_cr)
            cairo_destroy(m_cr);
        m_cr = nullptr;
        if (m_pageDrawn)
            cairo_surface_destroy(m_pageDrawn);
        m_pageDrawn = nullptr;
        m_pagesFailed = false;
        if (m_surface)
            cairo_surface_destroy(m_surface);
        m_surface = nullptr;
        m_boxes.clear();
        m_keySlots.clear();
        m_placements.clear();
        m_texts.reset();
        m_faces.reset();
        for (Picture& pic : m_pictures)
            cairo_surface_destroy(pic.surface);
        m_pictures.clear();
        m_pictureIndex.clear();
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
        if (m_waitingBounds.touches(r)) {
            flushText();
            useMatrix();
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
    Reach m_waitingBounds;                 // where their texts' letters can reach, on the page

    void emitText(const QPointF& p, const Shaped& s) {
        if (!paintsText())
            return;
        const QRgb colour = m_pen.color().rgba();
        for (const ShapedRun& run : s) {
            if (!run.font) {
                if (run.glyphs.empty())
                    continue;
                flushText();
                prepare();
                setColour(m_pen.color());
                if (!run.path.isEmpty()) {
                    addPath(run.path.translated(p));
                    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
                    cairo_fill(m_cr);
                } else {
                    drawBoxes(run, p);
                }
                continue;
            }
            if (run.glyphs.empty())
                continue;
            const QRectF bounds = m_matrix.mapRect(run.reach.translated(p));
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
                m_waitingBounds.add(bounds.adjusted(0, -0.1 * run.size, 0, 0.1 * run.size));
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

    // Glyphs that have no outlines: a box for each, as wide as the room
    // to the next glyph, as on the screen.
    void drawBoxes(const ShapedRun& run, const QPointF& p) {
        const double em = run.size > 0 ? run.size : 10;
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            const cairo_glyph_t& g = run.glyphs[i];
            double width = i + 1 < run.glyphs.size() ? run.glyphs[i + 1].x - g.x : 0;
            if (width <= 0.1 * em || width > 2 * em)
                width = 0.6 * em;
            cairo_rectangle(m_cr, p.x() + g.x + 0.1 * width, p.y() + g.y - 0.7 * em, 0.8 * width, 0.7 * em);
        }
        cairo_set_line_width(m_cr, 0.06 * em);
        if (m_dashed) {
            cairo_set_dash(m_cr, nullptr, 0, 0);
            m_dashed = false;
        }
        cairo_stroke(m_cr);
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
    // The colour and face of the texts waiting set in cairo: each show of
    // text starts where its first glyph is, as its face is a hair larger
    // (the same in the file) when the last text shown had its size.
    void useFont(cairo_scaled_font_t* base, QRgb colour, double size) {
        setColour(QColor::fromRgba(colour));
        const bool twin = !m_lastTwin && m_lastTextSize == size;
        cairo_scaled_font_t* font = twin ? m_faces->twinOf(base) : base;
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
    cairo_surface_t* m_surface = nullptr;     // the file's
    QSize m_pageSize;                          // in points
    std::unique_ptr<PageWriter> m_writer;
    cairo_surface_t* m_pageDrawn = nullptr;   // the recording of the page being drawn
    bool m_pagesFailed = false;                // cairo could not draw a page
    cairo_t* m_cr = nullptr;
    std::unique_ptr<ResourceStream> m_stream;
    std::unique_ptr<Faces> m_faces;
    std::unique_ptr<Texts> m_texts;
    static constexpr size_t kKeptTexts = 4000;   // texts and boxes kept from page to page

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

    struct Picture {
        QImage image;
        cairo_surface_t* surface = nullptr;
    };
    std::vector<Picture> m_pictures;
    QHash<qint64, int> m_pictureIndex;

    QHash<const void*, int> m_keySlots;    // fonts named by their caller

    std::unordered_map<BoxKey, Box, BoxKeyHash> m_boxes;
    // Boxes of one font, flags and height whose lines are placed without
    // the painter: how many agreed with it, -1 once one did not.
    static constexpr int kPlacementChecks = 3;
    std::map<std::tuple<int, int, qint64>, int> m_placements;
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

std::optional<double> PdfFile::lineAdvance(const void* fontKey, const QFont& font, const QString& text) {
    return m_engine->lineAdvance(fontKey, font, text);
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
