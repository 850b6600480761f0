#include "toolkit/window/WindowTeardown.h"
#include "toolkit/window/AppFilter.h"

#include <QEvent>
#include <QHash>
#include <QWidget>

#include <cstdlib>
#include <typeinfo>
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace orv {

namespace {

// A widget's class as it read when noted: its C++ class (a form without a
// meta-object of its own reads as its base there) and its meta-object.
struct Noted {
    const std::type_info* type;
    const QMetaObject* meta;
};

// The classes of the widgets holding a field that took the focus, noted
// then, until each one's destruction ends. Widgets live in the GUI thread
// only, so only that thread reads or writes this.
QHash<const QObject*, Noted>& noted() {
    static QHash<const QObject*, Noted> table;
    return table;
}

Noted classOf(const QWidget* w) { return {&typeid(*w), w->metaObject()}; }

// The C++ class's name as its meta-object spells it ("orv::Foo").
QByteArray nameOf(const std::type_info& type) {
#if defined(__GNUG__)
    int status = 0;
    char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QByteArray name = status == 0 && plain ? QByteArray(plain) : QByteArray(type.name());
    std::free(plain);
    return name.replace("(anonymous namespace)::", "");
#else
    return QByteArray(type.name()).replace("class ", "");
#endif
}

// Whether a widget noted as `was` and reading now as another class is being
// destroyed: its own destructor and those of the classes between have run.
// The other way, noted while being made (a base that shows it and gives the
// focus), it reads now as a class below the one noted: it is whole.
bool tornFrom(const Noted& was, const Noted& now) {
    if (was.meta != now.meta)
        return was.meta->inherits(now.meta);
    // No meta-object between the two classes: being destroyed, it has come
    // down to the class its meta-object describes.
    return nameOf(*now.type) == now.meta->className();
}

// The innermost of the widget, its window and the widgets between that is
// being destroyed, or null.
QWidget* tornHolder(QWidget* w) {
    auto& table = noted();
    if (table.isEmpty())
        return nullptr;
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const auto it = table.find(w);
        if (it == table.end())
            continue;
        const Noted now = classOf(w);
        if (*now.type == *it->type)
            continue;
        if (tornFrom(*it, now))
            return w;
        *it = now;   // noted while being made: whole now
    }
    return nullptr;
}

// Blocks the signals of o and of everything it holds, the windows it owns
// excepted (a child being deleted already is a null entry). Qt still sends
// each one's destroyed().
void silence(QObject* o) {
    o->blockSignals(true);
    for (QObject* c : o->children())
        if (c && !(c->isWidgetType() && static_cast<QWidget*>(c)->isWindow()))
            silence(c);
}

} // namespace

void guardTeardown(QObject* receiver, QEvent* event) {
    QWidget* w = eventWidget(receiver);
    if (!w)
        return;
    if (event->type() == QEvent::Destroy) {
        noted().remove(w);
        return;
    }
    if (QWidget* torn = tornHolder(w)) {
        silence(torn);
        // Silenced as it reads now: not again for each event of this step.
        noted().insert(torn, classOf(torn));
        return;
    }
    if (event->type() == QEvent::FocusIn)
        for (QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
            noted().insert(p, classOf(p));
}

} // namespace orv
