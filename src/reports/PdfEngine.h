#pragma once
// The paint engine of a print's PDF file (PdfFile): what Qt paints, handed to cairo page by page.

#include "PdfFaces.h"
#include "PdfStream.h"
#include "PdfText.h"

#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPageLayout>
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
bool isRectangle(const QPainterPath& path);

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

class PdfEngine : public QPaintEngine {
    using Box = pdf::Box;
    using BoxKey = pdf::BoxKey;
    using BoxKeyHash = pdf::BoxKeyHash;
    using PageWriter = pdf::PageWriter;
    using Placed = pdf::Placed;
    using Reach = pdf::Reach;
    using Faces = pdf::Faces;
    using ResourceStream = pdf::ResourceStream;
    using Shaped = pdf::Shaped;
    using ShapedRun = pdf::ShapedRun;
    using Texts = pdf::Texts;

public:
    PdfEngine(QIODevice* out, const QPageLayout& page, int dpi)
        : QPaintEngine(QPaintEngine::AllFeatures), m_out(out), m_page(page), m_k(72.0 / dpi) {}
    ~PdfEngine() override;

    QString title, creator;
    QPaintDevice* device = nullptr;

    bool begin(QPaintDevice* pdev) override;

    bool end() override;

    void newPage();

    void updateState(const QPaintEngineState& s) override;

    void drawRects(const QRectF* rects, int n) override;

    void drawLines(const QLineF* lines, int n) override;

    void drawPath(const QPainterPath& path) override;

    void drawPolygon(const QPointF* pts, int n, PolygonDrawMode mode) override;

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override;

    void drawTextItem(const QPointF& p, const QTextItem& ti) override;

    Type type() const override { return QPaintEngine::User; }

    // See PdfFile::lineAdvance.
    std::optional<double> lineAdvance(const void* fontKey, const QFont& f, const QString& text);

    // See PdfFile::drawText.
    void drawBox(QPainter& p, const void* fontKey, const QFont& f, const QRectF& rect, int flags, const QString& text);

private:
    // The cache of texts of a font, found once for a caller's key.
    int fontSlot(const void* fontKey, const QFont& f);
    // A text the painter draws on one line from the left, in one run of
    // one glyph a character, with no space at either end, in a box of
    // no other rule than its alignment.
    static bool simpleLine(const QPainter& p, int flags, const QString& text);
    // Where the painter puts the line's start on its baseline, from the
    // box's top left corner: aligned as its flags say. None when the text
    // does not fit its box (the painter clips it) or is not a simple line.
    static std::optional<QPointF> placeLine(const Shaped& s, const QRectF& rect, int flags);
    // Whether the painter drew the text as placeLine() placed it: the same
    // glyphs, within a thirty-second of a unit.
    static bool samePlacement(const std::vector<Placed>& items, const Shaped& s, const QPointF& at);

    // A page is drawn into a recording of its own, which the page writer
    // then writes into the file while the next page is drawn: what cairo
    // holds is new, so nothing of it is taken as set.
    bool startPage();
    // The page drawn handed to the page writer; false when cairo could not
    // draw it.
    bool finishPage();

    void release();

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
    void applyClip();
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
    void stroke(double unit = 1.0);
    void paintPath(Qt::FillRule rule);
    void addPath(const QPainterPath& path);

    // ---- pictures -------------------------------------------------------------------

    // Each picture once in the file: the same image drawn again is the same
    // surface, which cairo writes once.
    cairo_surface_t* pictureOf(const QImage& image);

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

    void emitText(const QPointF& p, const Shaped& s);

    // Glyphs that have no outlines: a box for each, as wide as the room
    // to the next glyph, as on the screen.
    void drawBoxes(const ShapedRun& run, const QPointF& p);

    // Texts of one face, size and colour go to cairo together, until
    // anything else is drawn. cairo writes the glyphs of one line of them as
    // one string, each glyph placed from the one before by its advance, and
    // starts a new stretch (exactly where its first glyph is) only when the
    // height changes or the gap grows past ten ems. The file's widths are
    // cut short (see widthExcess()), so each glyph is given further on by
    // the excess of the glyphs before it in its stretch: this follows
    // cairo's stretches to know those glyphs. False when the text's first
    // glyph is too near where a stretch starts to tell.
    bool follow(Batch& batch, const ShapedRun& run, const QPointF& p);
    // The colour and face of the texts waiting set in cairo: each show of
    // text starts where its first glyph is, as its face is a hair larger
    // (the same in the file) when the last text shown had its size.
    void useFont(cairo_scaled_font_t* base, QRgb colour, double size);
    // The texts waiting drawn, before anything else is.
    // Texts of one face and colour drawn.
    void showBatch(Batch& b);
    // The texts waiting drawn, before anything else is: those of each face
    // and colour together (texts do not cover each other).
    void flushText();

    QIODevice* m_out;
    QPageLayout m_page;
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

} // namespace orv::reports
