// The PDF file's pictures: each image drawn, written once.
#include "PdfEngine.h"

namespace orv::reports {

void PdfEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) {
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

void PdfEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) {
    if (image.isNull() || sr.width() <= 0 || sr.height() <= 0)
        return;
    cairo_surface_t* picture = pictureOf(image);
    // Text drawn earlier has to reach the page first, or it would end up above the picture.
    flushText();
    prepare();
    cairo_save(m_cr);
    cairo_translate(m_cr, r.x(), r.y());
    // Scales so that the part `sr` of the image fills `r`: 200 pixels shown 100 wide give a factor
    // of 0.5. The source is shifted by -sr so that this part starts at the origin.
    cairo_scale(m_cr, r.width() / sr.width(), r.height() / sr.height());
    cairo_set_source_surface(m_cr, picture, -sr.x(), -sr.y());
    cairo_pattern_set_filter(cairo_get_source(m_cr), m_smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_FAST);
    cairo_rectangle(m_cr, 0, 0, sr.width(), sr.height());
    cairo_fill(m_cr);
    // Back to the matrix, colour and face this engine last set.
    cairo_restore(m_cr);
}

cairo_surface_t* PdfEngine::pictureOf(const QImage& image) {
    // Copies of an image that share their pixels have the same cache key, so they find the same
    // surface.
    const auto known = m_pictureIndex.constFind(image.cacheKey());
    if (known != m_pictureIndex.constEnd())
        return m_pictures[*known].surface;
    Picture pic;
    const bool alpha = image.hasAlphaChannel();
    pic.image = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The surface uses the pixels in place, so pic.image must live as long as it does. bits()
    // first gives the image a buffer of its own if it was shared, and moving `pic` below does not
    // move that buffer.
    pic.surface = cairo_image_surface_create_for_data(pic.image.bits(), alpha ? CAIRO_FORMAT_ARGB32
                                                                              : CAIRO_FORMAT_RGB24,
                                                      pic.image.width(), pic.image.height(),
                                                      int(pic.image.bytesPerLine()));
    m_pictures.push_back(std::move(pic));
    m_pictureIndex.insert(image.cacheKey(), int(m_pictures.size()) - 1);
    return m_pictures.back().surface;
}

} // namespace orv::reports
