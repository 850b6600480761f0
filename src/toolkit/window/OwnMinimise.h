#pragma once
// Minimising a window acts on that window only: every top-level window of the
// program with a minimise button (the plot map, the document form ...) stands
// on its own before the window manager, which would otherwise minimise its
// owners with it. A window that blocks its owners while it is open (a modal
// one) asks the window manager for no minimise button: minimised, it would
// leave them in view but deaf to every click, with nothing on screen saying
// where it went. Where the window manager gives it one all the same, and
// minimises its owners with it, they come back at once. The program minimises
// whole: the main window minimised under a console takes the console with it,
// and the chain stays down until any of its windows is restored, when it comes
// back whole, the modal window on top. Installed by the application object
// for every window.
#include <QList>

class QWidget;

namespace orv {

// True when the window has a minimise button of its own, an owner it must
// not take down with it, and does not block that owner.
bool minimisesAlone(const QWidget* window);

// True when the window, shown as it is, would block its owners.
bool blocksOwners(const QWidget* window);

// Lets the window be minimised alone: the window manager no longer sees it
// as a dependant of its owner. It keeps its owner, which still frees it and
// which it still opens over. A window that blocks its owners loses its
// minimise button instead. Done as the window shows; nothing for a window
// that has no minimise button.
void standAlone(QWidget* window);

// A message box or a prompt has no minimise, whatever the window manager's ways: it is
// shown to the window manager as a kind of window that is never minimised
// (under X; elsewhere its dialog hints hold). Done as the box shows, before
// the window manager sees it.
void noMinimiseAtAll(QWidget* box);

// True when the window is a modal window on screen or one of its owners.
bool holdsModal(const QWidget* window);

// Brings back a window minimised while it holds a modal window (the modal
// window itself or one of its owners): nothing for any other window. Some
// window managers give every window a minimise button, whatever the window
// asks, and minimise a window's owners with it.
void comeBack(QWidget* window);

// The windows the modal window on screen holds: itself, then its owners'
// windows in turn; empty with no modal window.
QList<QWidget*> modalChain();
// Minimises every window of the modal chain; restores every one of them, the
// owners first and the modal window last, raised and active.
void minimiseChain();
void restoreChain();

// Installs on the application the filter that does standAlone for every
// window as it shows, comeBack for a modal window minimised (and the owners
// the window manager takes down with it), and takes a chain down and back
// whole when one of its owners is minimised; later calls do nothing.
void installOwnMinimise();

} // namespace orv
