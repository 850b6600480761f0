#pragma once
// A rendered report's page as a picture, for the tests that keep pictures of
// the printouts; a picture's PNG bytes; the texts a print draws on paper, as
// runs of letters where they fall and as a reader reads them off the page.
#include "reports/ReportEngine.h"

#include <QImage>
#include <QVector>

namespace orv::test {

QImage reportPage(const reports::RenderedReport& r, double dpi = 100, int page = 0);

// A picture as the bytes of its PNG file (pictures kept in rows, served by
// the test peers).
QByteArray pngBytes(const QImage& image);

// A run of letters a print draws on paper, with the rectangle it covers (mm
// from the page's top left corner).
struct DrawnRun {
    QString text;
    QRectF mm;
};

// The runs one text of a print draws, painted alone as on paper (300 dpi).
QVector<DrawnRun> drawnRuns(const reports::RenderedReport& r, int page, const reports::DrawItem& item);

// That text as a reader reads it off the page: its runs line by line from
// the top, a space between two runs of a line that stand at least most of a
// space's width apart and none between runs that (nearly) touch, a line
// break between lines.
QString readOffThePage(const reports::RenderedReport& r, int page, const reports::DrawItem& item);

} // namespace orv::test
