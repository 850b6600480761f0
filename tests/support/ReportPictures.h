#pragma once
// A rendered report's page as a picture, for the tests that keep pictures of
// the printouts; a picture's PNG bytes.
#include "reports/ReportEngine.h"

#include <QImage>

namespace orv::test {

QImage reportPage(const reports::RenderedReport& r, double dpi = 100, int page = 0);

// A picture as the bytes of its PNG file (pictures kept in rows, served by
// the test peers).
QByteArray pngBytes(const QImage& image);

} // namespace orv::test
