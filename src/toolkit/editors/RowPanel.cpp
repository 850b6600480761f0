/*
 * Puts an event filter between the user and the controls that would take a half-edited row away.
 * loaded() takes a snapshot of the fields, typed() compares them with it, and post() calls the
 * window's callback only when they differ. eventFilter() sorts the events: a field being shown
 * brings in its window and tab bars, while a close, a page change, a move to another row or a
 * press on a guarded control goes on only if post() returns true. The snapshot must be retaken
 * after each load, or the new row's own values count as typing.
 */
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
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace orv {

namespace {

// Entries of destroyed widgets have turned null and are passed over.
bool holds(const QList<QPointer<QWidget>>& list, const QObject* o) {
    for (const QPointer<QWidget>& p : list)
        if (p && p.data() == o)
            return true;
    return false;
}

} // namespace

RowPanel::RowPanel(QObject* owner, QList<QWidget*> fields, Post post) : QObject(owner), m_post(std::move(post)) {
    for (QWidget* f : fields) {
        m_fields << f;
        // Shown, the panel knows its window and the tabs that show it.
        f->installEventFilter(this);
    }
    // The first snapshot is taken at once, so a panel built over filled fields starts with nothing
    // typed.
    loaded();
}

// Run at each Show of a field, when its parents and window are known; in the constructor the
// fields may not be placed yet. Widgets already in m_leaving are skipped, so repeated shows add
// nothing. The first field stands for all of them.
void RowPanel::guardWindow() {
    QWidget* field = m_fields.value(0);
    if (!field)
        return;
    auto guard = [this](QWidget* w) {
        if (w && !holds(m_leaving, w)) {
            m_leaving << w;
            w->installEventFilter(this);
        }
    };
    // Presses on a tab land on the QTabBar, not on the QTabWidget, so the bar gets the filter.
    // Nested tab widgets are each met on the way up.
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            guard(tabs->tabBar());
    guard(field->window());
}

QString RowPanel::valueOf(const QWidget* field) {
    if (!field)
        return QString();
    if (const auto* e = qobject_cast<const QLineEdit*>(field))
        return e->text();
    // Index and text together: two entries with the same text still differ ("1|Roma", "2|Roma"),
    // and so does text typed into an editable list whose index stays put.
    if (const auto* c = qobject_cast<const QComboBox*>(field))
        return QString::number(c->currentIndex()) + QLatin1Char('|') + c->currentText();
    // Date and time editors are spin boxes too and are read here as shown.
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(field))
        return s->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(field))
        return QString::number(b->isChecked());
    if (const auto* t = qobject_cast<const QTextEdit*>(field))
        return t->toPlainText();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(field))
        return t->toPlainText();
    // A control of no kind listed above reads as empty every time, so it never counts as typed.
    return QString();
}

void RowPanel::loaded() {
    // Rebuilt in the order of m_fields, because typed() pairs the two lists by index.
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
    // The callback may cause events that lead back here, for example by opening a dialog. The
    // nested call answers false, which holds that event and keeps the callback from being entered
    // twice.
    if (m_posting)
        return false;
    if (!typed())
        return true;
    QStringList now;
    for (const QPointer<QWidget>& f : m_fields)
        now << valueOf(f);
    // One press can ask twice (the field left as the focus moves, then the
    // press itself): a refusal is told once.
    if (m_refusedNow && now == m_refused)
        return false;
    m_posting = true;
    // A panel given an empty callback counts as refused.
    const bool stored = m_post && m_post();
    m_posting = false;
    if (stored) {
        // The fields are read again rather than reusing `now`, since the callback may have
        // rewritten them.
        loaded();
        return true;
    }
    m_refused = now;
    m_refusedNow = true;
    // The zero timer fires once control is back in the event loop, so the silence covers only the
    // current event. A later press with the same text asks the callback again.
    QTimer::singleShot(0, this, [this] { m_refusedNow = false; });
    return false;
}

void RowPanel::guardRows(QAbstractItemView* view) {
    // Mouse presses arrive at the viewport and keys at the view, so both carry the filter.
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

void RowPanel::discards(const QList<QWidget*>& actions) {
    for (QWidget* a : actions)
        m_discards << a;
}

namespace {

template <class T>
QList<T*> present(const QList<QPointer<T>>& list) {
    QList<T*> out;
    for (const QPointer<T>& p : list)
        if (p)
            out << p.data();
    return out;
}

} // namespace

QList<QWidget*> RowPanel::fields() const { return present(m_fields); }
QList<QWidget*> RowPanel::actions() const { return present(m_actions) + present(m_ownPost); }
QList<QAbstractItemView*> RowPanel::views() const {
    QList<QAbstractItemView*> out;
    for (const Watched& w : m_views)
        if (auto* v = qobject_cast<QAbstractItemView*>(w.view.get()))
            out << v;
    return out;
}
QList<QWidget*> RowPanel::discarding() const { return present(m_discards); }

namespace {

bool choosesRow(QAbstractItemView* v, QObject* o, QEvent* e) {
    if (o == v->viewport() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        // indexAt() expects viewport coordinates. With row 3 current, a click on another cell of
        // row 3 or below the last row passes, while one on row 4 counts.
        const QModelIndex at = v->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        return at.isValid() && at.row() != v->currentIndex().row();
    }
    if (o == v && e->type() == QEvent::KeyPress) {
        // These keys count even when the current row cannot move, such as Up on the first row.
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
    // A modifier arrives as a key press of its own, so Shift on the way to Shift+Tab must not
    // post.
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

// A key that takes a window's tab widget to another page.
bool turnsPage(const QKeyEvent* k) {
    if (!(k->modifiers() & Qt::ControlModifier))
        return false;
    return k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_PageUp ||
           k->key() == Qt::Key_PageDown;
}

} // namespace

// The window closed (its button, Escape) or another page of a tab widget
// above the panel chosen: what is typed is posted first; true when the
// post is refused and the event is taken.
bool RowPanel::leaves(QObject* o, QEvent* e) {
    if (!holds(m_leaving, o))
        return false;
    if (auto* bar = qobject_cast<QTabBar*>(o)) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            const int at = bar->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            // post() stands last so that it runs only when the page would change: with page 0
            // shown, a press on tab 2 posts, one on tab 0 or on the empty strip (-1) does not.
            return at >= 0 && at != bar->currentIndex() && !post();
        }
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            return (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End) &&
                   !post();
        }
        return false;
    }
    if (e->type() == QEvent::Close) {
        if (post())
            return false;
        // A close event starts out accepted and close() reads that flag afterwards, so taking the
        // event without ignoring it would still close the window.
        e->ignore();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // A key pressed in a child gets to the window only if the child left it unhandled, so an
        // Escape the child uses itself does not post.
        const bool escape = k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier;
        return (escape || turnsPage(k)) && !post();
    }
    return false;
}

bool RowPanel::eventFilter(QObject* o, QEvent* e) {
    // Only the user's presses and keys, a field shown and a window closed
    // concern the panel: they come to live widgets, never to one being
    // destroyed.
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease &&
        t != QEvent::KeyPress && t != QEvent::Show && t != QEvent::Close)
        return QObject::eventFilter(o, e);
    if (t == QEvent::Show && holds(m_fields, o))
        guardWindow();
    if (leaves(o, e))
        return true;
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
            // Set for mouse presses alone: a refused key leaves no button release to swallow.
            m_heldRelease = held && t != QEvent::KeyPress;
            return held;
        }
    }
    for (const QPointer<QWidget>& a : m_actions)
        if (a == o && presses(e))
            return !post();
    return QObject::eventFilter(o, e);
}

} // namespace orv
