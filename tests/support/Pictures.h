#pragma once
// Two pictures compared pixel by pixel.
#include <QImage>

namespace orv::test {

// The pixels where two pictures differ; -1 when they differ in size.
inline int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

} // namespace orv::test
