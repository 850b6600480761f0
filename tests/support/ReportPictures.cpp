#include "ReportPictures.h"

#include <QPainter>

namespace orv::test {

QImage reportPage(const reports::RenderedReport& r, double dpi, int page) {
    const QSizeF mm = reports::ReportEngine::pageLayout(*r.layout).fullRect(QPageLayout::Millimeter).size();
    QImage img(int(mm.width() / 25.4 * dpi), int(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    reports::ReportEngine::paint(r, painter, dpi, page, page);
    return img;
}

} // namespace orv::test
