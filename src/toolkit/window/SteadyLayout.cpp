/*
 * Toggles widgets together, first marking their size policies so layouts still reserve room for
 * hidden ones.
 */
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

void blinkInPlace(std::initializer_list<QWidget*> widgets) {
    keepPlaceWhenHidden(widgets);
    // A null first widget stops the blink; later nulls are skipped.
    if (widgets.size() == 0 || !*widgets.begin())
        return;
    // isHidden() ignores hidden parents, so the steps still alternate.
    const bool show = (*widgets.begin())->isHidden();
    for (QWidget* w : widgets)
        if (w)
            w->setVisible(show);
}

} // namespace orv
