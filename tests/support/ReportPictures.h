#pragma once
// A rendered report's page as a picture, for the tests that keep pictures of
// the printouts.
#include "reports/ReportEngine.h"

#include <QImage>

namespace orv::test {

QImage reportPage(const reports::RenderedReport& r, double dpi = 100, int page = 0);

} // namespace orv::test
