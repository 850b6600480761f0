// The PDF file of a print: the paint device, and the texts its engine hands cairo.
#include "PdfFile.h"
#include "PdfEngine.h"

namespace orv::reports {

// Painter text lands here, including what drawBox() has the painter draw. While m_recording is
// set, the item is also noted relative to the box's corner, by pointer, so the shaped text must
// outlive the box that replays it.
void PdfEngine::drawTextItem(const QPointF& p, const QTextItem& ti) {
    const QString text = ti.text();
    if (text.isEmpty())
        return;
    const Shaped& s = m_texts->shaped(m_texts->slot(ti.font()), ti.font(), text);
    if (m_recording)
        m_recording->push_back({&s, p - m_recordOrigin});
    emitText(p, s);
}

// Text with a space at either end is refused, as in simpleLine(). The advance comes from the same
// shaped text that drawBox() places, so measured and drawn widths agree.
std::optional<double> PdfEngine::lineAdvance(const void* fontKey, const QFont& f, const QString& text) {
    if (!m_texts || text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    const Shaped& s = m_texts->shaped(fontSlot(fontKey, f), f, text);
    if (!s.simple)
        return std::nullopt;
    return s.advance;
}

void PdfEngine::drawBox(QPainter& p, const void* fontKey, const QFont& f, const QRectF& rect, int flags, const QString& text) {
    syncState();
    const auto painterDraws = [&] {
        if (!(p.font() == f))
            p.setFont(f);
        p.drawText(rect, flags, text);
    };
    // A recording keeps glyph runs and offsets only. Decoration lines, an opaque background or a
    // transformed position would be lost in a replay, so these texts always go through the
    // painter.
    if (!m_matrix.isIdentity() || f.underline() || f.strikeOut() || f.overline() ||
        (p.background().style() != Qt::NoBrush && p.backgroundMode() == Qt::OpaqueMode)) {
        painterDraws();
        return;
    }
    const int slot = fontSlot(fontKey, f);
    // The key holds the size in ten-thousandths of a unit (a width of 12.34567 becomes 123457) but
    // not the position, so equal boxes anywhere share one entry whose items are offsets from the
    // top left corner.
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
    // A box recorded while a clip was seen has replay false. Its items know nothing of that clip,
    // so the painter has to draw it each time.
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
    // A count of 0 or more is the number of boxes of this kind that agreed so far; -1 rules the
    // kind out for good. Neither width nor text is part of the kind.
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
    // drawTextItem() appends to this box for as long as m_recording is set. It must be null again
    // right after the painter returns, or later texts would join this box's items.
    m_recording = &box.items;
    m_recordOrigin = rect.topLeft();
    m_recordingSawClip = false;
    painterDraws();
    m_recording = nullptr;
    box.replay = !m_recordingSawClip;
    // One disagreement, or a clip seen during the check, turns the count to -1. `checked` is set
    // only where `alone` and `at` are, so both can be read here.
    if (checked)
        *checked = box.replay && samePlacement(box.items, *alone, *at) ? *checked + 1 : -1;
}

// The first font seen under a key settles its slot, and later calls with that key do not look at
// `f`. A key must therefore keep naming the same font; a null key looks the font up each time.
int PdfEngine::fontSlot(const void* fontKey, const QFont& f) {
    int slot = fontKey ? m_keySlots.value(fontKey, -1) : -1;
    if (slot < 0) {
        slot = m_texts->slot(f);
        if (fontKey)
            m_keySlots.insert(fontKey, slot);
    }
    return slot;
}

bool PdfEngine::simpleLine(const QPainter& p, int flags, const QString& text) {
    constexpr int kAllowed = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom |
                             Qt::AlignVCenter | Qt::AlignAbsolute | Qt::TextSingleLine;
    // One flag outside kAllowed, such as AlignJustify or TextWordWrap, is enough to leave the text
    // to the painter. No alignment flag at all counts as left and top.
    return (flags & Qt::TextSingleLine) && !(flags & ~kAllowed) && p.layoutDirection() != Qt::RightToLeft &&
           !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace();
}

// Gives the start of the baseline relative to the box's corner. The width decides whether the line
// fits, the advance where it starts: right-aligned in a box 200 wide, an advance of 60 starts at
// 140.
std::optional<QPointF> PdfEngine::placeLine(const Shaped& s, const QRectF& rect, int flags) {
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
    // A line that sticks out of its box is left to the painter, which clips it unless told
    // otherwise.
    if (!rect.contains(QRectF(rect.x() + boxX, rect.y() + y, s.width, s.height)))
        return std::nullopt;
    double x = 0;
    if (flags & Qt::AlignRight)
        x = w - s.advance;
    else if (flags & Qt::AlignHCenter)
        x = (w - s.advance) / 2;
    // The painter takes the line's start in 64ths of a unit.
    const auto sixtyFourths = [](double v) { return double(int(v * 64)) / 64; };
    // The cut to 64ths is made on the page position, not on the offset: a box at 10.3 with x = 5
    // gives 15.3, cut to 15.296875, so the offset is 4.996875. The ascent is added after the cut.
    return QPointF(sixtyFourths(rect.x() + x), sixtyFourths(rect.y() + y) + s.ascent) - rect.topLeft();
}

// The painter must have drawn exactly one item, with the same fonts, glyphs and text, each
// position within two 64ths of a unit. An empty recording fails too.
bool PdfEngine::samePlacement(const std::vector<Placed>& items, const Shaped& s, const QPointF& at) {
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

void PdfEngine::emitText(const QPointF& p, const Shaped& s) {
    if (!paintsText())
        return;
    const QRgb colour = m_pen.color().rgba();
    for (const ShapedRun& run : s) {
        if (!run.font) {
            if (run.glyphs.empty())
                continue;
            // Waiting batches go out first, so that this outline is painted after the texts that
            // came before it.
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
        // Only such runs can wait in a batch: showBatch() passes no clusters and draws under the
        // identity matrix, and follow() reads both the advance and excess tables.
        const bool joins = run.clusters.empty() && run.plain && run.excess && run.advance && m_matrix.isIdentity();
        if (joins) {
            Batch* b = nullptr;
            // A batch is added only when none has this font and colour, so at most one can match.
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
            // A refusal leaves the batch untouched. Once showBatch() has emptied it, the second
            // call has no stretch to compare with and succeeds.
            if (!follow(*b, run, p)) {
                // Too near where cairo would start a new stretch to
                // tell: this text starts its own.
                showBatch(*b);
                follow(*b, run, p);
            }
            continue;
        }
        // The flush has to come before useMatrix(), because showBatch() sets the identity matrix.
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

void PdfEngine::drawBoxes(const ShapedRun& run, const QPointF& p) {
    const double em = run.size > 0 ? run.size : 10;
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        const cairo_glyph_t& g = run.glyphs[i];
        // The box is as wide as the step to the next glyph; the last glyph, or a step out of
        // range, gets 0.6 em. At 10 units an em, a step of 6 gives a box 4.8 wide and 7 high,
        // standing on the baseline.
        double width = i + 1 < run.glyphs.size() ? run.glyphs[i + 1].x - g.x : 0;
        if (width <= 0.1 * em || width > 2 * em)
            width = 0.6 * em;
        cairo_rectangle(m_cr, p.x() + g.x + 0.1 * width, p.y() + g.y - 0.7 * em, 0.8 * width, 0.7 * em);
    }
    cairo_set_line_width(m_cr, 0.06 * em);
    // The boxes are stroked solid. Clearing m_dashed keeps the flag in step with cairo's own dash
    // state.
    if (m_dashed) {
        cairo_set_dash(m_cr, nullptr, 0, 0);
        m_dashed = false;
    }
    cairo_stroke(m_cr);
}

// Appends a run to the batch, shifted by the excess its stretch has gathered: 0.002 em at size 10
// moves it by 0.02. Returns false, changing nothing, when the shift itself would decide whether a
// new stretch starts.
bool PdfEngine::follow(Batch& batch, const ShapedRun& run, const QPointF& p) {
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
        // With the stretch at x = 100, a pen of 3 em, size 10 and 0.02 carried, a run at 229.99 is
        // 9.999 em off without the shift and 10.001 with it. The limit is 10, so the answers
        // differ.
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
        // The first glyph of a batch is tested before starts(), so values left from a batch
        // already shown are never compared.
        if (from + i == 0 || starts(x, y)) {
            st.x = x;
            st.y = y;
            st.pen = st.written = st.excess = 0;
            st.waiting.clear();
        }
        // A glyph index past the table takes its last entry. The table must not be empty, and
        // excess is read at the same index.
        const size_t k = std::min<size_t>(g.index, run.advance->size() - 1);
        st.waiting.push_back({(x - st.x) / size, (*run.advance)[k]});
        st.pen += (*run.advance)[k];
        st.excess += (*run.excess)[k];
        if (st.waiting.size() == kCairoGlyphBuffer)
            st.write();
    }
    return true;
}

void PdfEngine::useFont(cairo_scaled_font_t* base, QRgb colour, double size) {
    setColour(QColor::fromRgba(colour));
    // Texts of one size in a row alternate between the base font and its twin: base, twin, base. A
    // change of size begins again with the base.
    const bool twin = !m_lastTwin && m_lastTextSize == size;
    cairo_scaled_font_t* font = twin ? m_faces->twinOf(base) : base;
    m_lastTwin = twin;
    m_lastTextSize = size;
    if (m_font != font) {
        cairo_set_scaled_font(m_cr, font);
        m_font = font;
    }
}

void PdfEngine::showBatch(Batch& b) {
    if (b.glyphs.empty())
        return;
    setCtm(QTransform());
    cairo_matrix_t fm;
    // The batch stores no size, so it is read back from the font's matrix for the comparison in
    // useFont().
    cairo_scaled_font_get_font_matrix(b.font, &fm);
    useFont(b.font, b.colour, fm.xx);
    cairo_show_glyphs(m_cr, b.glyphs.data(), int(b.glyphs.size()));
    b.glyphs.clear();
}

void PdfEngine::flushText() {
    if (m_batches.empty())
        return;
    // Batches go out in the order they were begun, not in the order of their texts: A and C in one
    // font with B in another between them come out as A, C, B.
    for (Batch& b : m_batches)
        showBatch(b);
    m_batches.clear();
    m_waitingBounds.clear();
}

PdfFile::PdfFile(QIODevice* out, const QPageLayout& page, int dpi)
    : m_engine(std::make_unique<PdfEngine>(out, page, dpi)), m_page(page), m_dpi(dpi) {
    m_engine->device = this;
}

// Defined here because the header only declares PdfEngine, and unique_ptr needs the complete type
// to delete it.
PdfFile::~PdfFile() = default;

void PdfFile::setTitle(const QString& title) { m_engine->title = title; }
void PdfFile::setCreator(const QString& creator) { m_engine->creator = creator; }
void PdfFile::newPage() { m_engine->newPage(); }
QPaintEngine* PdfFile::paintEngine() const { return m_engine.get(); }

void PdfFile::drawText(QPainter& p, const void* fontKey, const QFont& font, const QRectF& rect, int flags,
                       const QString& text) {
    // A painter on another device gets an ordinary drawText(). The painter's font is left changed
    // there, but here only if the painter itself has to draw, so callers should not rely on it
    // afterwards.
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
    // Both sizes are of the full paper, margins included, so the painter's origin is the corner of
    // the sheet.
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
        // The number of colours at 32 bits does not fit an int, so the largest int stands for it.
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
