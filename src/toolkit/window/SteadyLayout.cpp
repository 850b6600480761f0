#include "toolkit/window/SteadyLayout.h"

#include <QSizePolicy>
#include <QWidget>

namespace orv {

void keepPlaceWhenHidden(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        if (!w)
            continue;
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }
}

} // namespace orv
