#include "toolkit/editors/RowPanel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace orv {

RowPanel::RowPanel(QObject* owner, QList<QWidget*> fields, Post post) : QObject(owner), m_post(std::move(post)) {
    for (QWidget* f : fields)
        m_fields << f;
    loaded();
}

QString RowPanel::valueOf(const QWidget* field) {
    if (!field)
        return QString();
    if (const auto* e = qobject_cast<const QLineEdit*>(field))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(field))
        return QString::number(c->currentIndex()) + QLatin1Char('|') + c->currentText();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(field))
        return s->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(field))
        return QString::number(b->isChecked());
    if (const auto* t = qobject_cast<const QTextEdit*>(field))
        return t->toPlainText();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(field))
        return t->toPlainText();
    return QString();
}

void RowPanel::loaded() {
    m_loaded.clear();
    for (const QPointer<QWidget>& f : m_fields)
        m_loaded << valueOf(f);
}

bool RowPanel::typed() const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (valueOf(m_fields.at(i)) != m_loaded.value(i))
            return true;
    return false;
}

bool RowPanel::post() {
    if (m_posting)
        return false;
    if (!typed())
        return true;
    m_posting = true;
    const bool stored = m_post && m_post();
    m_posting = false;
    if (stored)
        loaded();
    return stored;
}

void RowPanel::guardRows(QAbstractItemView* view) {
    m_views << Watched{view, view->viewport()};
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

void RowPanel::guardActions(const QList<QWidget*>& actions) {
    for (QWidget* a : actions) {
        m_actions << a;
        a->installEventFilter(this);
    }
}

void RowPanel::postsItself(const QList<QWidget*>& actions) {
    for (QWidget* a : actions)
        m_ownPost << a;
}

namespace {

template <class T, class Held>
QList<T*> present(const QList<QPointer<Held>>& list) {
    QList<T*> out;
    for (const QPointer<Held>& p : list)
        if (auto* t = qobject_cast<T*>(p.get()))
            out << t;
    return out;
}

} // namespace

QList<QWidget*> RowPanel::fields() const { return present<QWidget>(m_fields); }
QList<QWidget*> RowPanel::actions() const { return present<QWidget>(m_actions) + present<QWidget>(m_ownPost); }
QList<QAbstractItemView*> RowPanel::views() const {
    QList<QAbstractItemView*> out;
    for (const Watched& w : m_views)
        if (auto* v = qobject_cast<QAbstractItemView*>(w.view.get()))
            out << v;
    return out;
}

namespace {

bool choosesRow(QAbstractItemView* v, QObject* o, QEvent* e) {
    if (o == v->viewport() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        const QModelIndex at = v->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        return at.isValid() && at.row() != v->currentIndex().row();
    }
    if (o == v && e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
        }
    }
    return false;
}

// A press that acts: a mouse button on the control, or a key on it that
// presses, chooses or changes (not one that only moves the focus on).
bool presses(QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
        return true;
    if (e->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent*>(e)->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Escape:
        return false;
    default:
        return true;
    }
}

} // namespace

bool RowPanel::eventFilter(QObject* o, QEvent* e) {
    // Only the user's presses and keys concern the panel: they come to live
    // widgets, never to one being destroyed.
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease &&
        t != QEvent::KeyPress)
        return QObject::eventFilter(o, e);
    for (const Watched& w : m_views) {
        if (!w.view || (o != w.view.get() && o != w.viewport.get()))
            continue;
        // The release of a press refused is no click on the row either.
        if (m_heldRelease && o == w.viewport.get() && t == QEvent::MouseButtonRelease) {
            m_heldRelease = false;
            return true;
        }
        auto* v = qobject_cast<QAbstractItemView*>(w.view.get());
        if (v && choosesRow(v, o, e)) {
            const bool held = !post();
            m_heldRelease = held && t != QEvent::KeyPress;
            return held;
        }
    }
    for (const QPointer<QObject>& a : m_actions)
        if (a.get() == o && presses(e))
            return !post();
    return QObject::eventFilter(o, e);
}

} // namespace orv
