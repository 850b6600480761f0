// The PDF file's pages: their drawing into recordings, the painter's state, lines, fills and clips.
#include "PdfEngine.h"

namespace orv::reports {

namespace pdf {

// Accepts one subpath of straight sides, each exactly horizontal or vertical. The index wraps so
// that the side back to the start is tested too; with 5 elements the last usually repeats the
// first point, and that side has no length.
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

} // namespace pdf

PdfEngine::~PdfEngine() { release(); }

// The stream is made before the surface, which writes through it, and the page writer after the
// surface it draws to. When cairo refuses the surface, release() undoes what was built so far.
bool PdfEngine::begin(QPaintDevice* pdev) {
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
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, pdf::cairoText(title).constData());
    if (!creator.isEmpty())
        cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, pdf::cairoText(creator).constData());
    m_writer = std::make_unique<PageWriter>(m_surface);
    return startPage();
}

// Returns false without an open page, so also when called a second time. Each closing step stands
// to the left of `&& ok`, so that it runs even after an earlier failure.
bool PdfEngine::end() {
    if (!m_cr)
        return false;
    bool ok = finishPage() && !m_pagesFailed;
    ok = m_writer->close() && ok;
    m_writer.reset();
    // Finishing the surface makes cairo write the rest of the file into m_stream, so it has to
    // come before m_stream->finish(), which passes on the bytes still held back.
    cairo_surface_finish(m_surface);
    ok = ok && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
    ok = m_stream->finish() && ok;
    release();
    return ok;
}

// A page that failed does not stop the print: the failure is remembered and makes end() return
// false.
void PdfEngine::newPage() {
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

// Only notes the painter's state; cairo gets it when something is drawn. Pen, brush and matrix are
// copied just when their flag is set.
void PdfEngine::updateState(const QPaintEngineState& s) {
    const DirtyFlags f = s.state();
    if (f & DirtyPen)
        m_pen = s.pen();
    if (f & DirtyBrush)
        m_brush = s.brush();
    if (f & DirtyTransform)
        m_matrix = s.transform();
    if (f & DirtyHints)
        m_smooth = s.renderHints() & QPainter::SmoothPixmapTransform;
    // Kept for the comparison below, so that a clip sent again unchanged does not count as a
    // change.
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
        // The clip is stored already mapped by the matrix in force when it was set, so later
        // changes of the matrix do not move it.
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
            // Without an active clip, m_clip may hold an old path, so the new path is taken alone.
            m_clip = m_clipOn ? m_clip.intersected(path) : path;
            m_clipOn = true;
            break;
        }
    }
    if (m_clipOn != wasOn || (m_clipOn && !(m_clip == was))) {
        // The clip when it is a rectangle, or none; else nothing.
        m_clipRect = QRectF();
        if (!m_clipOn) {
            // Stands for no clip: a square from -1e9 to 1e9 around the origin. The null rectangle
            // set above remains for a clip of any other shape.
            m_clipRect = QRectF(-1e9, -1e9, 2e9, 2e9);
        } else {
            if (pdf::isRectangle(m_clip))
                m_clipRect = m_clip.boundingRect();
        }
        m_clipDirty = true;
        if (m_recording)
            m_recordingSawClip = true;
    }
}

// All rectangles form one path and are painted together. The winding rule keeps overlaps of
// rectangles running the same way round filled, where even-odd would leave holes.
void PdfEngine::drawRects(const QRectF* rects, int n) {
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

void PdfEngine::drawLines(const QLineF* lines, int n) {
    if (m_pen.style() == Qt::NoPen)
        return;
    // A matrix that does more than shift can also change the pen's width and dashes, so cairo has
    // to apply it. Shifted lines are computed below instead.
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
    // This changes cairo's matrix without setCtm(), so the remembered one is marked invalid and
    // the next setCtm() cannot rely on it.
    cairo_identity_matrix(m_cr);
    m_ctmValid = false;
    const double dx = m_matrix.dx(), dy = m_matrix.dy();
    for (int i = 0; i < n; ++i) {
        // With a shift of 30 and m_k at 0.75, an x of 10 becomes (10 + 30) * 0.75 = 30. The pen
        // must be scaled by the same m_k, as the matrix no longer does it.
        cairo_move_to(m_cr, (lines[i].x1() + dx) * m_k, (lines[i].y1() + dy) * m_k);
        cairo_line_to(m_cr, (lines[i].x2() + dx) * m_k, (lines[i].y2() + dy) * m_k);
    }
    stroke(m_k);
    cairo_new_path(m_cr);
}

void PdfEngine::drawPath(const QPainterPath& path) {
    if (!paintsAnything() || path.isEmpty())
        return;
    prepare();
    flushTextUnder(path.boundingRect());
    addPath(path);
    paintPath(path.fillRule());
}

void PdfEngine::drawPolygon(const QPointF* pts, int n, PolygonDrawMode mode) {
    if (n < 2)
        return;
    QPainterPath path;
    path.moveTo(pts[0]);
    for (int i = 1; i < n; ++i)
        path.lineTo(pts[i]);
    // An open line has no inside, but drawPath() would fill it with the current brush. The brush
    // is put aside for the call and then restored.
    if (mode == PolylineMode) {
        const QBrush keep = m_brush;
        m_brush = Qt::NoBrush;
        drawPath(path);
        m_brush = keep;
        return;
    }
    path.closeSubpath();
    // Every closed mode other than odd-even, the convex one included, is filled by the winding
    // rule.
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    drawPath(path);
}

// Each page is drawn into a recording of its own, which finishPage() hands to the page writer.
bool PdfEngine::startPage() {
    const cairo_rectangle_t extents{0, 0, double(m_pageSize.width()), double(m_pageSize.height())};
    m_pageDrawn = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    m_cr = cairo_create(m_pageDrawn);
    cairo_set_font_options(m_cr, m_faces->options());
    // A new cairo context knows nothing of the last page's matrix, colour, dashes or clip, so
    // everything remembered about them is dropped. The painter's own clip lives on, and the dirty
    // mark has it applied again at the next draw.
    m_ctmValid = m_sourceValid = m_dashed = m_cairoClipOn = false;
    m_cairoClip = QPainterPath();
    m_clipDirty = true;
    m_font = nullptr;
    setCtm(QTransform());
    return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
}

// Waiting text must be drawn while the context still exists, and the status be read before the
// context is destroyed.
bool PdfEngine::finishPage() {
    flushText();
    const bool ok = cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(m_cr);
    m_cr = nullptr;
    m_writer->add(m_pageDrawn);
    // The recording now belongs to the writer; clearing the pointer keeps release() from
    // destroying it as well.
    m_pageDrawn = nullptr;
    return ok;
}

// Serves the destructor, end() and a failed begin(). Pointers are tested and then cleared, so it
// copes with a half-built engine and with being called again.
void PdfEngine::release() {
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
    // The surfaces read the pixels of the images beside them, so they are given up before clear()
    // frees those images.
    for (Picture& pic : m_pictures)
        cairo_surface_destroy(pic.surface);
    m_pictures.clear();
    m_pictureIndex.clear();
}

void PdfEngine::applyClip() {
    if (!m_clipDirty)
        return;
    m_clipDirty = false;
    // Compares with the clip cairo really has: one that was changed and changed back between two
    // draws costs nothing.
    if (m_clipOn == m_cairoClipOn && (!m_clipOn || m_clip == m_cairoClip))
        return;
    // Text still waiting was placed under the old clip and must be drawn before that goes. The
    // reset is needed because cairo_clip() can only narrow the current clip.
    flushText();
    cairo_reset_clip(m_cr);
    if (m_clipOn) {
        // m_clip is already mapped, so it must not pass through the painter's matrix again.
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

// `unit` scales the width for callers that draw without the painter's matrix: a pen of 2 with unit
// 0.75 is drawn 1.5 wide. A pen of width 0 counts as 1. The path is preserved, so the caller has
// to clear it.
void PdfEngine::stroke(double unit) {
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
        // Qt counts dashes in pen widths, cairo in units of length: the pattern 4, 2 at a width of
        // 1.5 becomes 6, 3.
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

void PdfEngine::paintPath(Qt::FillRule rule) {
    // The fill comes first so that the outline lies over its edge, and it preserves the path
    // because the stroke needs it again.
    if (m_brush.style() != Qt::NoBrush) {
        setColour(m_brush.color());
        cairo_set_fill_rule(m_cr, rule == Qt::OddEvenFill ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill_preserve(m_cr);
    }
    if (m_pen.style() != Qt::NoPen)
        stroke();
    cairo_new_path(m_cr);
}

void PdfEngine::addPath(const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            cairo_move_to(m_cr, e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            cairo_line_to(m_cr, e.x, e.y);
            break;
        // A curve takes three elements: its first control point here, then the second and the end
        // point. One at index 3 reads 4 and 5, and the loop goes on at 6.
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

} // namespace orv::reports
