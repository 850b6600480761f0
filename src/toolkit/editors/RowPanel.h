#pragma once
// A panel that edits the current row of a list (beside or below its grid):
// what the user typed there is never dropped. Every action of the window
// that writes or reads again the row (another row chosen in the grid, a
// payment, a date, a filter, a refresh, a print, the panel's own buttons)
// first posts what is typed, or, when the post is refused (the post tells
// it naming the field), does nothing and leaves the typing where it is.
//
// The window gives the panel's fields and how to post them, calls loaded()
// each time it fills the fields from a row, and hands the grid and the
// action controls to guardRows and guardActions. An action run by the
// window's code itself (its own save) calls post() first. The window's
// close (its title bar's button, Escape) and a tab chosen away from the
// panel's page post first by themselves, once the panel shows: a refused
// post keeps the window open and the tab where it is.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QWidget;

namespace orv {

class RowPanel : public QObject {
    Q_OBJECT
public:
    // Writes the fields to the row they edit: false when refused (told).
    using Post = std::function<bool()>;
    RowPanel(QObject* owner, QList<QWidget*> fields, Post post);

    // The fields now hold the row as stored: nothing typed.
    void loaded();
    // Whether a field holds other than what loaded() found.
    bool typed() const;
    // Posts what is typed: true when nothing was typed or it is stored.
    bool post();

    // A click or a key that chooses another row of the grid first posts; a
    // refused post keeps the row.
    void guardRows(QAbstractItemView* view);
    // A press of each control (a button, a menu button, a filter's choice
    // or date) first posts; a refused post takes the press.
    void guardActions(const QList<QWidget*>& actions);

    // Actions that post what is typed themselves before they act (a
    // payment): not filtered, named for the walks with the others.
    void postsItself(const QList<QWidget*>& actions);
    // Actions whose purpose is to drop what is typed (an "Annulla"): not
    // filtered, named for the walks apart.
    void discards(const QList<QWidget*>& actions);

    // What the walks press and type into.
    QList<QWidget*> fields() const;
    QList<QWidget*> actions() const;
    QList<QAbstractItemView*> views() const;
    QList<QWidget*> discarding() const;

    // What a field holds as the panel compares it.
    static QString valueOf(const QWidget* field);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void guardWindow();
    bool leaves(QObject* o, QEvent* e);

    QList<QPointer<QWidget>> m_fields;
    QStringList m_loaded, m_refused;
    Post m_post;
    // The grids watched, held as plain objects: the filter still sees their
    // last events while they are being destroyed, when they are no longer
    // grids, and only compares them then.
    struct Watched {
        QPointer<QObject> view;
        QPointer<QObject> viewport;
    };
    QList<Watched> m_views;
    QList<QPointer<QWidget>> m_actions, m_ownPost, m_discards;
    // The panel's window and the tab bars above it, guarded once shown.
    QList<QPointer<QWidget>> m_leaving;
    bool m_posting = false;
    bool m_heldRelease = false;
    bool m_refusedNow = false;   // within the event that was refused
};

} // namespace orv
