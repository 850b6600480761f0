#pragma once
// The rules the toolkit keeps for every window of the program (a label's
// room, a field's start, a window's size, the headings, a minimise) are
// event filters on the application, each installed once for the process.
#include <QCoreApplication>
#include <QWidget>

namespace orv {

// Installs one filter of type F on the application, the first time only
// (none before the application exists). F is made with the application as
// its parent, which deletes it at the end.
template <class F>
void installAppFilterOnce() {
    static F* filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new F(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

// The widget an event reaches, or null: what the application's filters and
// its delivery of every event ask first. Asked of the object's meta-object
// inside Qt, never through a member of the object here: the objects of a
// library built without type information (the web engine's focus item) would
// fail the undefined-behaviour sanitizer's check of a member call.
inline QWidget* eventWidget(QObject* o) {
    return static_cast<QWidget*>(QWidget::staticMetaObject.cast(o));
}

} // namespace orv
