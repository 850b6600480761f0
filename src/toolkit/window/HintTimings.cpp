#include "toolkit/window/HintTimings.h"
#include "toolkit/window/LabelRoom.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace orv {

namespace {

HintTimings& current() {
    static HintTimings t;
    return t;
}

// Shows every hint of the program for the stay in force.
class HintStay : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::ToolTip || !o->isWidgetType() || current().hideMs < 0)
            return false;
        auto* w = static_cast<QWidget*>(o);
        // A label that shows only part of its value gives the whole as its hint.
        const auto* label = qobject_cast<const QLabel*>(w);
        const QString hint = label ? labelHint(label) : w->toolTip();
        if (hint.isEmpty())
            return false;
        auto* he = static_cast<QHelpEvent*>(e);
        QToolTip::showText(he->globalPos(), hint, w, {}, current().hideMs);
        return true;
    }
};

} // namespace

void setHintTimings(int showMs, int hideMs) {
    current() = {showMs, hideMs};
    static QPointer<HintStay> filter;
    if (qApp && !filter) {
        filter = new HintStay;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

HintTimings hintTimings() { return current(); }

} // namespace orv
