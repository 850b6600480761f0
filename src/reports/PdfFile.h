#pragma once
// The PDF file of a print (ReportEngine::toPdf): a paint device that writes
// each page as it is painted, its text as runs of glyphs of embedded font
// subsets, so that a print of thousands of pages is written in seconds.
// The painter's end() is false when the file could not be written.
#include <QPageLayout>
#include <QPaintDevice>
#include <QString>
#include <memory>

class QFont;
class QPainter;
class QRectF;

namespace orv::reports {

class PdfEngine;

class PdfFile : public QPaintDevice {
public:
    // Pages of `page`'s full paper, `dpi` device units to the inch.
    PdfFile(const QString& fileName, const QPageLayout& page, int dpi);
    ~PdfFile() override;

    void setTitle(const QString& title);
    void setCreator(const QString& creator);
    // Ends the page being painted and starts the next.
    void newPage();

    // A text in a box in `font`, as QPainter::drawText(rect, flags, text)
    // draws it. The first time a text is drawn in a box of that size, with
    // that font and those flags, the painter lays it out; then its glyphs are
    // written again where they fell, without laying it out anew. `fontKey`
    // names the font for as long as the painting lasts (null: none).
    void drawText(QPainter& p, const void* fontKey, const QFont& font, const QRectF& rect, int flags,
                  const QString& text);

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    std::unique_ptr<PdfEngine> m_engine;
    QPageLayout m_page;
    int m_dpi;
};

} // namespace orv::reports
