#include "ReportPictures.h"

#include <QBuffer>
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

QByteArray pngBytes(const QImage& image) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return out;
}

} // namespace orv::test
