#pragma once
// The PDF file of a print (ReportEngine::toPdf): a paint device whose pages
// cairo's PDF surface writes. Qt lays the text out, as on the preview and the
// printer; cairo gets the glyphs where Qt placed them with the text they stand
// for, the lines, fills, clips and pictures, and embeds each face once as a
// subset (with its text, so the file can be searched and copied) and each
// picture once. The painter's end() is false when the file could not be
// written.
#include <QPageLayout>
#include <QPaintDevice>
#include <QString>
#include <memory>
#include <optional>

class QFont;
class QIODevice;
class QPainter;
class QRectF;

namespace orv::reports {

class PdfEngine;

class PdfFile : public QPaintDevice {
public:
    // Pages of `page`'s full paper, `dpi` device units to the inch, written
    // into `out` (already open for writing) as they are painted.
    PdfFile(QIODevice* out, const QPageLayout& page, int dpi);
    ~PdfFile() override;

    void setTitle(const QString& title);
    void setCreator(const QString& creator);
    // Ends the page being painted and starts the next.
    void newPage();

    // A text in a box in `font`, as QPainter::drawText(rect, flags, text)
    // draws it. The first time a text is drawn in a box of that size, with
    // that font and those flags, the painter lays it out; then its glyphs are
    // drawn again where they fell, without laying it out anew. `fontKey`
    // names the font for as long as the painting lasts (null: none).
    void drawText(QPainter& p, const void* fontKey, const QFont& font, const QRectF& rect, int flags,
                  const QString& text);

    // The advance of `text` on one line in `font`, as QFontMetricsF gives it
    // on this device, read from the layout the file keeps of it for
    // drawText(); none when the text is not a plain run of one glyph a
    // character with no space at either end (then ask the metrics).
    std::optional<double> lineAdvance(const void* fontKey, const QFont& font, const QString& text);

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    std::unique_ptr<PdfEngine> m_engine;
    QPageLayout m_page;
    int m_dpi;
};

} // namespace orv::reports
