/*
 * Paints rendered report pages to pictures and reads text back from what the painting really
 * draws. For reading, a single item is painted alone on a recording device that keeps text runs
 * and ignores shapes and pixmaps; the runs are converted from device units to millimetres, then
 * grouped into lines and joined into words by their positions. Pictures and recordings both go
 * through ReportEngine::paint, so they follow the same drawing path.
 */
#include "ReportPictures.h"

#include "reports/ReportTexts.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>

namespace orv::test {

QImage reportPage(const reports::RenderedReport& r, double dpi, int page) {
    const QSizeF mm = reports::ReportEngine::pageLayout(*r.layout).fullRect(QPageLayout::Millimeter).size();
    QImage img(int(mm.width() / 25.4 * dpi), int(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the paper must be filled before painting.
    img.fill(Qt::white);
    QPainter painter(&img);
    reports::ReportEngine::paint(r, painter, dpi, page, page);
    return img;
}

QByteArray pngBytes(const QImage& image) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return out;
}

namespace {

// A painter's device that keeps the runs of text drawn on it, each with the
// rectangle it covers: what would be on paper.
class DrawnTexts : public QPaintDevice {
public:
    static constexpr double kDpi = 300;
    // DrawnRun calls its rectangle mm, but here it still holds units of 1/300 inch; drawnRuns
    // converts them.
    QVector<DrawnRun> runs;   // device units

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        // A square sheet of 420 mm: 420 / 25.4 * 300 gives 4960 units a side, in agreement with
        // the millimetre metrics below.
        case PdmWidth: return int(420 / 25.4 * kDpi);
        case PdmHeight: return int(420 / 25.4 * kDpi);
        case PdmWidthMM:
        case PdmHeightMM: return 420;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return int(kDpi);
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming all features keeps QPainter from emulating any of them, so text arrives as text
        // items and the transform is left to this engine to apply.
        explicit Engine(DrawnTexts& d) : QPaintEngine(QPaintEngine::AllFeatures), m_d(d) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& s) override {
            if (s.state() & DirtyTransform)
                m_transform = s.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& t) override {
            // The point given is the left end of the baseline, so the top lies one ascent above
            // it. The painter's transform then maps the rectangle to device units.
            const QRectF r(p.x(), p.y() - t.ascent(), t.width(), t.ascent() + t.descent());
            m_d.runs.push_back({t.text(), m_transform.mapRect(r)});
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        DrawnTexts& m_d;
        QTransform m_transform;
    };
    // Mutable because paintEngine() is const yet must hand out a pointer through which the painter
    // can change the engine.
    mutable Engine m_engine{*this};
};

} // namespace

QVector<DrawnRun> drawnRuns(const reports::RenderedReport& r, int page, const reports::DrawItem& item) {
    reports::RenderedReport alone = r;
    // Only the copy loses its other items, so every recorded run belongs to this item and the
    // caller's report stays intact.
    alone.pages[page].items = {item};
    DrawnTexts device;
    QPainter painter(&device);
    reports::ReportEngine::paint(alone, painter, DrawnTexts::kDpi, page, page);
    painter.end();
    const double mm = 25.4 / DrawnTexts::kDpi;
    QVector<DrawnRun> out;
    for (const DrawnRun& run : device.runs)
        out.push_back({run.text, QRectF(run.mm.x() * mm, run.mm.y() * mm, run.mm.width() * mm, run.mm.height() * mm)});
    return out;
}

QString readOffThePage(const reports::RenderedReport& r, int page, const reports::DrawItem& item) {
    QVector<DrawnRun> runs = drawnRuns(r, page, item);
    QFont font = reports::detail::elementFont(*r.layout, *item.el);
    if (item.size > 0)
        font.setPointSizeF(item.size);
    // This one-pixel image is never drawn on; it gives the font metrics the recording device's 300
    // dpi, so the width of a space is measured at the same scale as the runs.
    QImage paper(1, 1, QImage::Format_RGB32);
    paper.setDotsPerMeterX(int(DrawnTexts::kDpi / 0.0254 + 0.5));
    paper.setDotsPerMeterY(int(DrawnTexts::kDpi / 0.0254 + 0.5));
    const double space = QFontMetricsF(font, &paper).horizontalAdvance(QLatin1Char(' ')) * 25.4 / DrawnTexts::kDpi;
    // Into lines from the top, each from the left.
    std::stable_sort(runs.begin(), runs.end(), [](const DrawnRun& a, const DrawnRun& b) { return a.mm.top() < b.mm.top(); });
    QVector<QVector<DrawnRun>> lines;
    for (const DrawnRun& run : runs) {
        // Each run is compared with the first run of the current line. If that one is 4 mm high
        // and centred at 10 mm, a run centred at 11.5 joins the line and one at 12.5 starts a new
        // one.
        if (lines.isEmpty() || std::abs(run.mm.center().y() - lines.last().first().mm.center().y()) >
                                   lines.last().first().mm.height() / 2)
            lines.push_back({});
        lines.last().push_back(run);
    }
    QStringList out;
    for (QVector<DrawnRun>& line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const DrawnRun& a, const DrawnRun& b) { return a.mm.left() < b.mm.left(); });
        QString text;
        for (int i = 0; i < line.size(); ++i) {
            // A gap of at least 0.7 of a space counts as one space, however wide it is. With a
            // space of 1 mm, runs 0.5 mm apart are joined as one word, and runs 0.8 mm apart are
            // separated.
            if (i > 0 && line[i].mm.left() - line[i - 1].mm.right() >= 0.7 * space)
                text += QLatin1Char(' ');
            text += line[i].text;
        }
        out << text;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace orv::test
