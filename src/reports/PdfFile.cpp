#include "PdfFile.h"

#include "PdfFonts.h"

#include <QDateTime>
#include <QFile>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextLayout>
#include <cmath>
#include <deque>
#include <future>
#include <map>
#include <optional>
#include <unordered_map>

namespace orv::reports {

// The pieces of the file's pages (only this file uses them).
namespace pdf {

// A number for the page's operators: at most `places` decimals, no
// trailing zeros, then a space.
void num(QByteArray& out, double v, int places = 3) {
    static const qint64 kScale[] = {1, 10, 100, 1000, 10000};
    qint64 i = std::llround(v * double(kScale[places]));
    char buf[32];
    int n = 0;
    if (i < 0) {
        buf[n++] = '-';
        i = -i;
    }
    const qint64 whole = i / kScale[places];
    qint64 frac = i % kScale[places];
    char digits[24];
    int d = 0;
    qint64 w = whole;
    do {
        digits[d++] = char('0' + w % 10);
        w /= 10;
    } while (w > 0);
    while (d > 0)
        buf[n++] = digits[--d];
    if (frac > 0) {
        int p = places;
        while (frac % 10 == 0) {
            frac /= 10;
            --p;
        }
        buf[n++] = '.';
        for (int k = p - 1; k >= 0; --k) {
            qint64 div = 1;
            for (int j = 0; j < k; ++j)
                div *= 10;
            buf[n++] = char('0' + (frac / div) % 10);
        }
    }
    if (n == 1 && buf[0] == '-')
        n = 0, buf[n++] = '0';
    buf[n++] = ' ';
    out.append(buf, n);
}

void hex4(QByteArray& out, quint32 g) {
    static const char kHex[] = "0123456789ABCDEF";
    const char b[4] = {kHex[(g >> 12) & 15], kHex[(g >> 8) & 15], kHex[(g >> 4) & 15], kHex[g & 15]};
    out.append(b, 4);
}

// A text string of the document's information: UTF-16 in hex.
QByteArray textString(const QString& s) {
    QByteArray out = "<FEFF";
    for (QChar c : s)
        hex4(out, c.unicode());
    return out + ">";
}

QByteArray deflate(const QByteArray& data) { return qCompress(data, 6).mid(4); }

// A face of the file, embedded at the end with the glyphs the pages used.
struct Face {
    QRawFont raw;
    QByteArray name;
    pdf::FaceFacts facts;
    std::vector<bool> used;
    bool synthItalic = false, synthBold = false;
};

// One run of glyphs of one face, its operators made once: the glyphs and
// their placing after a text matrix set at the run's first glyph.
struct ShapedRun {
    int face = -1;                // -1: drawn as outlines (path)
    double size = 0;
    QPointF origin;               // the first glyph, from the text's origin
    QByteArray show;              // "[<...>-3<...>] TJ" and any moves
    QPainterPath path;            // outlines, relative to the text's origin
};
using Shaped = std::vector<ShapedRun>;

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
    size_t operator()(const BoxKey& k) const {
        return qHashMulti(0, k.slot, k.flags, k.w, k.h, k.text);
    }
};
struct Placed {
    const Shaped* shaped;
    QPointF at;                   // from the box's top left corner
};
struct Box {
    bool replay = true;           // false: the painter clipped it, so it always draws it
    std::vector<Placed> items;
};

} // namespace pdf

using namespace pdf;

class PdfEngine : public QPaintEngine {
public:
    PdfEngine(const QString& fileName, const QPageLayout& page, int dpi)
        : QPaintEngine(QPaintEngine::AllFeatures), m_file(fileName), m_page(page), m_dpi(dpi) {}

    QString title, creator;
    QPaintDevice* device = nullptr;

    bool begin(QPaintDevice* pdev) override {
        device = pdev;
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_ok = false;
            return false;
        }
        write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
        m_catalog = newObject();
        m_pages = newObject();
        m_resources = newObject();
        m_info = newObject();
        startPage();
        return true;
    }

    bool end() override {
        endPage();
        while (!m_pending.empty())
            writePending();
        writeFonts();
        writeTail();
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            m_ok = false;
        return m_ok;
    }

    void newPage() {
        endPage();
        startPage();
    }

    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & DirtyPen)
            m_pen = s.pen();
        if (f & DirtyBrush)
            m_brush = s.brush();
        if (f & DirtyTransform)
            m_matrix = s.transform();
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
        // The same clip sent again changes nothing on the page.
        if (m_clipOn != wasOn || (m_clipOn && !(m_clip == was))) {
            m_clipDirty = true;
            if (m_recording)
                m_recordingSawClip = true;
        }
    }

    void drawRects(const QRectF* rects, int n) override {
        if (!paintsAnything())
            return;
        prepare();
        withMatrix([&] {
            for (int i = 0; i < n; ++i) {
                num(m_c, rects[i].x()), num(m_c, rects[i].y()), num(m_c, rects[i].width()), num(m_c, rects[i].height());
                m_c += "re\n";
            }
            paintPath(Qt::WindingFill);
        });
    }

    void drawLines(const QLineF* lines, int n) override {
        if (m_pen.style() == Qt::NoPen)
            return;
        prepare();
        withMatrix([&] {
            for (int i = 0; i < n; ++i) {
                num(m_c, lines[i].x1()), num(m_c, lines[i].y1());
                m_c += "m ";
                num(m_c, lines[i].x2()), num(m_c, lines[i].y2());
                m_c += "l\n";
            }
            setStroke();
            m_c += "S\n";
        });
    }

    void drawPath(const QPainterPath& path) override {
        if (!paintsAnything() || path.isEmpty())
            return;
        prepare();
        withMatrix([&] {
            addPath(path);
            paintPath(path.fillRule());
        });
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
        if (image.isNull())
            return;
        QImage img = image;
        if (sr.isValid() && sr.toAlignedRect() != image.rect())
            img = image.copy(sr.toAlignedRect());
        const int obj = imageObject(img);
        prepare();
        withMatrix([&] {
            m_c += "q ";
            num(m_c, r.width()), m_c += "0 0 ", num(m_c, -r.height()), num(m_c, r.x()), num(m_c, r.y() + r.height());
            m_c += "cm /Im" + QByteArray::number(obj) + " Do Q\n";
        });
    }

    void drawTextItem(const QPointF& p, const QTextItem& ti) override {
        const QString text = ti.text();
        if (text.isEmpty())
            return;
        const Shaped& s = shaped(slot(ti.font()), ti.font(), text);
        if (m_recording)
            m_recording->push_back({&s, p - m_recordOrigin});
        prepare();
        withMatrix([&] { emitText(p, s); });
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
            prepare();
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
    // ---- objects and pages --------------------------------------------------

    int newObject() {
        m_offsets.push_back(-1);
        return int(m_offsets.size()) - 1;
    }
    void write(const QByteArray& b) {
        if (m_file.write(b) != b.size())
            m_ok = false;
        m_pos += b.size();
    }
    void beginObject(int n) {
        m_offsets[n] = m_pos;
        write(QByteArray::number(n) + " 0 obj\n");
    }
    void writeObject(int n, const QByteArray& body) {
        beginObject(n);
        write(body);
        write("\nendobj\n");
    }
    // A stream object of data already packed with deflate().
    void writePacked(int n, const QByteArray& dict, const QByteArray& data) {
        beginObject(n);
        write("<< " + dict + " /Filter /FlateDecode /Length " + QByteArray::number(data.size()) + " >>\nstream\n");
        write(data);
        write("\nendstream\nendobj\n");
    }
    void writeStream(int n, const QByteArray& dict, const QByteArray& raw) { writePacked(n, dict, deflate(raw)); }

    void startPage() {
        m_c.clear();
        m_c.reserve(1 << 16);
        const double scale = 72.0 / m_dpi;
        num(m_c, scale, 4), m_c += "0 0 ", num(m_c, -scale, 4), m_c += "0 ";
        num(m_c, m_page.fullRectPoints().height());
        m_c += "cm\nq\n";
        forgetGraphicsState();
        m_clipDirty = m_clipOn;
        m_pageOpen = true;
    }
    void endPage() {
        if (!m_pageOpen)
            return;
        m_pageOpen = false;
        m_c += "Q\n";
        // The page is packed beside the painting of the next ones and
        // written in its turn.
        Pending page{newObject(), newObject(), std::async(std::launch::async, deflate, std::move(m_c))};
        m_pending.push_back(std::move(page));
        m_c = QByteArray();
        while (m_pending.size() > 4)
            writePending();
    }
    void writePending() {
        Pending page = std::move(m_pending.front());
        m_pending.pop_front();
        writePacked(page.content, QByteArray(), page.packed.get());
        const QRect box = m_page.fullRectPoints();
        writeObject(page.page, "<< /Type /Page /Parent " + QByteArray::number(m_pages) + " 0 R /MediaBox [0 0 " +
                                   QByteArray::number(box.width()) + " " + QByteArray::number(box.height()) +
                                   "] /Resources " + QByteArray::number(m_resources) + " 0 R /Contents " +
                                   QByteArray::number(page.content) + " 0 R >>");
        m_pageObjects.push_back(page.page);
    }

    void writeTail() {
        QByteArray kids;
        for (int p : m_pageObjects)
            kids += QByteArray::number(p) + " 0 R ";
        writeObject(m_pages, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                 QByteArray::number(qsizetype(m_pageObjects.size())) + " >>");
        writeObject(m_catalog, "<< /Type /Catalog /Pages " + QByteArray::number(m_pages) + " 0 R >>");
        QByteArray res = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
        for (size_t i = 0; i < m_fontObjects.size(); ++i)
            res += " /F" + QByteArray::number(qsizetype(i)) + " " + QByteArray::number(m_fontObjects[i]) + " 0 R";
        res += " >> /XObject <<";
        for (int im : m_imageObjects)
            res += " /Im" + QByteArray::number(im) + " " + QByteArray::number(im) + " 0 R";
        res += " >> /ExtGState <<";
        for (auto [alphas, n] : m_alphaStates)
            res += " /GS" + QByteArray::number(n) + " << /ca " + QByteArray::number(alphas.first / 255.0) +
                   " /CA " + QByteArray::number(alphas.second / 255.0) + " >>";
        res += " >> >>";
        writeObject(m_resources, res);
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        writeObject(m_info, "<< /Title " + textString(title) + " /Creator " + textString(creator) +
                                " /Producer " + textString(creator) + " /CreationDate (D:" + now.toLatin1() + ") >>");
        const qint64 xref = m_pos;
        QByteArray x = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size())) + "\n0000000000 65535 f \n";
        for (size_t i = 1; i < m_offsets.size(); ++i)
            x += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
        x += "trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size())) + " /Root " +
             QByteArray::number(m_catalog) + " 0 R /Info " + QByteArray::number(m_info) + " 0 R >>\nstartxref\n" +
             QByteArray::number(xref) + "\n%%EOF\n";
        write(x);
    }

    // ---- graphics state -------------------------------------------------------

    void forgetGraphicsState() {
        m_fill.reset();
        m_stroke.reset();
        m_lineWidth.reset();
        m_lineStyle.clear();
        m_font = -1;
        m_fontSize = -1;
        m_alpha = -1;
    }
    // Before drawing: the clip the painter holds now.
    void prepare() {
        if (!m_clipDirty)
            return;
        m_clipDirty = false;
        m_c += "Q q\n";
        forgetGraphicsState();
        if (m_clipOn) {
            addPath(m_clip);
            m_c += m_clip.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n";
        }
    }
    template <class F>
    void withMatrix(F&& draw) {
        if (m_matrix.isIdentity()) {
            draw();
            return;
        }
        m_c += "q ";
        num(m_c, m_matrix.m11(), 4), num(m_c, m_matrix.m12(), 4), num(m_c, m_matrix.m21(), 4);
        num(m_c, m_matrix.m22(), 4), num(m_c, m_matrix.dx()), num(m_c, m_matrix.dy());
        m_c += "cm\n";
        const auto fill = m_fill, stroke = m_stroke;
        const auto width = m_lineWidth;
        const QByteArray style = m_lineStyle;
        const int font = m_font, alpha = m_alpha;
        const double size = m_fontSize;
        draw();
        m_c += "Q\n";
        m_fill = fill, m_stroke = stroke, m_lineWidth = width, m_lineStyle = style;
        m_font = font, m_fontSize = size, m_alpha = alpha;
    }
    bool paintsAnything() const { return m_pen.style() != Qt::NoPen || m_brush.style() != Qt::NoBrush; }
    bool paintsText() const { return m_pen.style() != Qt::NoPen && m_pen.brush().style() != Qt::NoBrush; }

    void setAlpha(int fillAlpha, int strokeAlpha) {
        const QPair<int, int> key(fillAlpha, strokeAlpha);
        auto it = m_alphaStates.find(key);
        if (it == m_alphaStates.end())
            it = m_alphaStates.emplace(key, int(m_alphaStates.size())).first;
        if (m_alpha != it->second) {
            m_alpha = it->second;
            m_c += "/GS" + QByteArray::number(m_alpha) + " gs\n";
        }
    }
    void colour(const QColor& c, const char* op) {
        num(m_c, c.redF()), num(m_c, c.greenF()), num(m_c, c.blueF());
        m_c += op;
    }
    void setFill(const QColor& c) {
        if (m_fill != c.rgba()) {
            m_fill = c.rgba();
            colour(c, "rg\n");
        }
    }
    void setStroke() {
        setStrokeColour(m_pen.color());
        const double w = m_pen.widthF() > 0 ? m_pen.widthF() : 1.0;
        if (m_lineWidth != w) {
            m_lineWidth = w;
            num(m_c, w);
            m_c += "w\n";
        }
        QByteArray style;
        style += m_pen.capStyle() == Qt::RoundCap ? "1 J " : m_pen.capStyle() == Qt::SquareCap ? "2 J " : "0 J ";
        style += m_pen.joinStyle() == Qt::RoundJoin ? "1 j " : m_pen.joinStyle() == Qt::BevelJoin ? "2 j " : "0 j ";
        style += "[";
        if (m_pen.style() != Qt::SolidLine)
            for (double d : m_pen.dashPattern())
                num(style, d * w);
        style += "] 0 d\n";
        if (m_lineStyle != style) {
            m_lineStyle = style;
            m_c += style;
        }
    }
    void paintPath(Qt::FillRule rule) {
        const bool fill = m_brush.style() != Qt::NoBrush, stroke = m_pen.style() != Qt::NoPen;
        const int fa = fill ? m_brush.color().alpha() : 255, sa = stroke ? m_pen.color().alpha() : 255;
        if (fa < 255 || sa < 255 || m_alpha >= 0)
            setAlpha(fa, sa);
        if (fill)
            setFill(m_brush.color());
        if (stroke)
            setStroke();
        const bool odd = rule == Qt::OddEvenFill;
        m_c += fill && stroke ? (odd ? "B*\n" : "B\n") : fill ? (odd ? "f*\n" : "f\n") : stroke ? "S\n" : "n\n";
    }
    void addPath(const QPainterPath& path) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element& e = path.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                num(m_c, e.x), num(m_c, e.y), m_c += "m\n";
                break;
            case QPainterPath::LineToElement:
                num(m_c, e.x), num(m_c, e.y), m_c += "l\n";
                break;
            case QPainterPath::CurveToElement: {
                const QPainterPath::Element& c2 = path.elementAt(i + 1);
                const QPainterPath::Element& to = path.elementAt(i + 2);
                num(m_c, e.x), num(m_c, e.y), num(m_c, c2.x), num(m_c, c2.y), num(m_c, to.x), num(m_c, to.y);
                m_c += "c\n";
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
    }

    // ---- images ------------------------------------------------------------------

    int imageObject(const QImage& image) {
        const auto known = m_images.constFind(image.cacheKey());
        if (known != m_images.constEnd())
            return *known;
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        QByteArray rgb, alpha;
        rgb.reserve(argb.width() * argb.height() * 3);
        bool opaque = true;
        for (int y = 0; y < argb.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb px = line[x];
                const int a = qAlpha(px);
                opaque = opaque && a == 255;
                rgb += char(qRed(px)), rgb += char(qGreen(px)), rgb += char(qBlue(px));
                alpha += char(a);
            }
        }
        const QByteArray size = "/Width " + QByteArray::number(argb.width()) + " /Height " +
                                QByteArray::number(argb.height()) + " /BitsPerComponent 8";
        int mask = 0;
        if (!opaque) {
            mask = newObject();
            writeStream(mask, "/Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceGray", alpha);
        }
        const int obj = newObject();
        writeStream(obj, "/Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceRGB" +
                             (mask ? " /SMask " + QByteArray::number(mask) + " 0 R" : QByteArray()),
                    rgb);
        m_images.insert(image.cacheKey(), obj);
        m_imageObjects.push_back(obj);
        return obj;
    }

    // ---- text ----------------------------------------------------------------------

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

    int face(const QRawFont& raw, const QFont& wanted) {
        const QString key = raw.familyName() + QLatin1Char('|') + raw.styleName() + QLatin1Char('|') +
                            QString::number(raw.weight()) + QLatin1Char('|') + QString::number(int(raw.style())) +
                            QLatin1Char('|') + QString::number(wanted.italic()) + QString::number(wanted.bold());
        const auto known = m_faceIndex.constFind(key);
        if (known != m_faceIndex.constEnd())
            return *known;
        Face f;
        f.raw = raw;
        f.facts = pdf::faceFacts(raw);
        QString name = raw.familyName() + QLatin1Char('-') + raw.styleName();
        name.remove(QLatin1Char(' '));
        for (QChar c : name)
            if (c.unicode() > 32 && c.unicode() < 127 && !QStringLiteral("()<>[]{}/%#").contains(c))
                f.name += char(c.unicode());
        const size_t glyphs = f.facts.advances.size();
        f.used.assign(glyphs, false);
        f.synthItalic = wanted.italic() && raw.style() == QFont::StyleNormal;
        f.synthBold = wanted.bold() && raw.weight() < QFont::DemiBold;
        if (!f.facts.trueType || glyphs == 0) {
            m_faceIndex.insert(key, -1);
            return -1;
        }
        m_faces.push_back(std::move(f));
        m_fontObjects.push_back(newObject());
        m_faceIndex.insert(key, int(m_faces.size()) - 1);
        return int(m_faces.size()) - 1;
    }

    const Shaped& shaped(int slotIndex, const QFont& font, const QString& text) {
        auto& texts = m_slots[slotIndex].texts;
        const auto known = texts.find(text);
        if (known != texts.end())
            return known->second;
        Shaped out;
        QTextLayout layout(text, font, device);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        layout.endLayout();
        const double baseline = line.ascent();
        for (const QGlyphRun& g : layout.glyphRuns()) {
            const QList<quint32> ids = g.glyphIndexes();
            const QList<QPointF> pos = g.positions();
            if (ids.isEmpty())
                continue;
            ShapedRun run;
            const QRawFont raw = g.rawFont();
            run.face = face(raw, font);
            run.size = raw.pixelSize();
            run.origin = QPointF(pos[0].x(), pos[0].y() - baseline);
            if (run.face < 0) {
                for (int i = 0; i < ids.size(); ++i)
                    run.path.addPath(raw.pathForGlyph(ids[i]).translated(pos[i].x(), pos[i].y() - baseline));
                out.push_back(std::move(run));
                continue;
            }
            Face& f = m_faces[run.face];
            // The glyphs in one show while on one baseline; the text
            // position moved only where the face's own advance does not
            // bring the next glyph where the layout put it.
            QByteArray& s = run.show;
            QPointF lineStart = pos[0];
            double pen = 0;        // from lineStart, device units
            s += "[<";
            for (int i = 0; i < ids.size(); ++i) {
                const quint32 id = ids[i];
                if (id < f.used.size())
                    f.used[id] = true;
                if (std::abs(pos[i].y() - lineStart.y()) > 1e-6) {
                    s += ">] TJ\n";
                    num(s, pos[i].x() - lineStart.x()), num(s, -(pos[i].y() - lineStart.y()));
                    s += "Td [<";
                    lineStart = pos[i];
                    pen = 0;
                } else if (i > 0) {
                    const int adjust = int(std::lround((pen - (pos[i].x() - lineStart.x())) * 1000.0 / run.size));
                    if (adjust != 0) {
                        s += ">";
                        s += QByteArray::number(adjust);
                        s += "<";
                        pen -= adjust * run.size / 1000.0;
                    }
                }
                hex4(s, id);
                pen += (id < f.facts.advances.size() ? f.facts.advances[id] : 0) * run.size / 1000.0;
            }
            s += ">] TJ\n";
            out.push_back(std::move(run));
        }
        return texts.emplace(text, std::move(out)).first->second;
    }

    void emitText(const QPointF& p, const Shaped& s) {
        if (!paintsText())
            return;
        const QColor c = m_pen.color();
        if (c.alpha() < 255 || m_alpha >= 0)
            setAlpha(c.alpha(), c.alpha());
        setFill(c);
        for (const ShapedRun& run : s) {
            if (run.face < 0) {
                m_c += "q\n";
                addPath(run.path.translated(p));
                m_c += "f\nQ\n";
                continue;
            }
            const Face& f = m_faces[run.face];
            m_c += "BT\n";
            if (m_font != run.face || m_fontSize != run.size) {
                m_font = run.face;
                m_fontSize = run.size;
                m_c += "/F" + QByteArray::number(run.face) + " ";
                num(m_c, run.size);
                m_c += "Tf\n";
            }
            if (f.synthBold) {
                setStrokeColour(c);
                num(m_c, run.size / 30.0);
                m_c += "w 2 Tr\n";
                m_lineWidth.reset();
            }
            m_c += f.synthItalic ? "1 0 0.2 -1 " : "1 0 0 -1 ";
            num(m_c, p.x() + run.origin.x()), num(m_c, p.y() + run.origin.y());
            m_c += "Tm\n";
            m_c += run.show;
            if (f.synthBold)
                m_c += "0 Tr\n";
            m_c += "ET\n";
        }
    }
    void setStrokeColour(const QColor& c) {
        if (m_stroke != c.rgba()) {
            m_stroke = c.rgba();
            colour(c, "RG\n");
        }
    }

    void writeFonts() {
        for (size_t i = 0; i < m_faces.size(); ++i) {
            const Face& f = m_faces[i];
            std::vector<quint32> glyphs;
            for (size_t g = 0; g < f.used.size(); ++g)
                if (f.used[g])
                    glyphs.push_back(quint32(g));
            QByteArray tag;
            for (int k = 0, v = int(i); k < 6; ++k, v /= 26)
                tag += char('A' + v % 26);
            const QByteArray base = "/" + tag + "+" + f.name;
            const int cid = newObject(), descriptor = newObject(), file = newObject(), unicode = newObject();
            writeObject(m_fontObjects[i], "<< /Type /Font /Subtype /Type0 /BaseFont " + base +
                                              " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cid) +
                                              " 0 R] /ToUnicode " + QByteArray::number(unicode) + " 0 R >>");
            writeObject(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + base +
                                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                 " /FontDescriptor " + QByteArray::number(descriptor) +
                                 " 0 R /CIDToGIDMap /Identity /W " + pdf::widthsArray(f.facts.advances, glyphs) + " >>");
            const pdf::FaceFacts& x = f.facts;
            const int flags = (x.fixedPitch ? 1 : 0) | 4 | (x.italicAngle != 0 ? 64 : 0);
            writeObject(descriptor,
                        "<< /Type /FontDescriptor /FontName " + base + " /Flags " + QByteArray::number(flags) +
                            " /FontBBox [" + QByteArray::number(x.bbox[0]) + " " + QByteArray::number(x.bbox[1]) + " " +
                            QByteArray::number(x.bbox[2]) + " " + QByteArray::number(x.bbox[3]) + "] /ItalicAngle " +
                            QByteArray::number(x.italicAngle) + " /Ascent " + QByteArray::number(x.ascent) +
                            " /Descent " + QByteArray::number(x.descent) + " /CapHeight " +
                            QByteArray::number(x.capHeight) + " /StemV 80 /FontFile2 " + QByteArray::number(file) +
                            " 0 R >>");
            const QByteArray subset = pdf::trueTypeSubset(f.raw, glyphs);
            writeStream(file, "/Length1 " + QByteArray::number(subset.size()), subset);
            writeStream(unicode, QByteArray(), pdf::toUnicodeMap(f.raw, glyphs));
        }
    }

    QFile m_file;
    QPageLayout m_page;
    int m_dpi;
    bool m_ok = true;
    qint64 m_pos = 0;
    std::vector<qint64> m_offsets{0};
    int m_catalog = 0, m_pages = 0, m_resources = 0, m_info = 0;
    std::vector<int> m_pageObjects;
    bool m_pageOpen = false;
    QByteArray m_c;                        // the page being painted
    struct Pending {
        int content, page;
        std::future<QByteArray> packed;
    };
    std::deque<Pending> m_pending;         // pages ended, being packed

    QPen m_pen;
    QBrush m_brush;
    QTransform m_matrix;
    bool m_clipOn = false, m_clipDirty = false;
    QPainterPath m_clip;

    std::optional<QRgb> m_fill, m_stroke;
    std::optional<double> m_lineWidth;
    QByteArray m_lineStyle;
    int m_font = -1;
    double m_fontSize = -1;
    int m_alpha = -1;
    std::map<QPair<int, int>, int> m_alphaStates;

    QHash<qint64, int> m_images;
    std::vector<int> m_imageObjects;

    struct Slot {
        QFont font;
        std::unordered_map<QString, Shaped> texts;
    };
    std::deque<Slot> m_slots;        // a deque: the shaped texts never move
    int m_lastSlot = -1;
    QHash<const void*, int> m_keySlots;    // fonts named by their caller
    QHash<QString, int> m_faceIndex;
    std::vector<Face> m_faces;
    std::vector<int> m_fontObjects;

    std::unordered_map<BoxKey, Box, BoxKeyHash> m_boxes;
    std::vector<Placed>* m_recording = nullptr;
    QPointF m_recordOrigin;
    bool m_recordingSawClip = false;
};

PdfFile::PdfFile(const QString& fileName, const QPageLayout& page, int dpi)
    : m_engine(std::make_unique<PdfEngine>(fileName, page, dpi)), m_page(page), m_dpi(dpi) {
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
