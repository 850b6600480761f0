#include "ScreensFixture.h"

#include "toolkit/grids/ColorNames.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstring>
#include <vector>

namespace orv::test {

// The colours of a patch and how often each shows, in an open-addressed
// table of `size` slots (a power of two, over twice the patch's pixels),
// kept from one patch to the next. The test code is built without
// optimisation, where a hash container, or a table allocated and filled for
// each patch, made this a third of the contrast walk: this file alone is
// compiled optimised (tests/CMakeLists.txt).
double patchContrast(const QImage& img, const QRect& patch, bool* oneColour) {
    const QRect r = patch.intersected(img.rect());
    unsigned size = 16;
    while (size < 2u * unsigned(std::max(1, r.width() * r.height())))
        size *= 2;
    static std::vector<QRgb> keyTable;
    static std::vector<int> countTable;
    if (keyTable.size() < size) {
        keyTable.resize(size);
        countTable.resize(size);
    }
    QRgb* keys = keyTable.data();
    int* counts = countTable.data();
    std::memset(counts, 0, size * sizeof(int));
    const unsigned mask = size - 1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = img.pixel(x, y) | 0xFF000000u;
            unsigned h = (c * 2654435761u) & mask;
            while (counts[h] != 0 && keys[h] != c)
                h = (h + 1) & mask;
            keys[h] = c;
            ++counts[h];
        }
    QRgb ground = 0;
    int most = -1, distinct = 0;
    for (unsigned i = 0; i < size; ++i)
        if (counts[i] != 0) {
            ++distinct;
            if (counts[i] > most) {
                most = counts[i];
                ground = keys[i];
            }
        }
    double best = 1;
    const QColor groundColour(ground);
    for (unsigned i = 0; i < size; ++i)
        if (counts[i] != 0 && keys[i] != ground)
            best = std::max(best, contrastRatio(QColor(keys[i]), groundColour));
    if (oneColour)
        *oneColour = distinct == 1;
    return best;
}

}  // namespace orv::test
