#pragma once
// Controls made with their object name, by which the forms' code and the
// tests find them, and the image buttons of the tabs.
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

namespace orv {

// Any widget given its object name, for building forms in one expression.
template <class W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
template <class W>
W* named(W* w, const char* name) {
    return named(w, QString::fromLatin1(name));
}

// A text field; maxLength 0 leaves the length free.
QLineEdit* namedEdit(QWidget* parent, const char* name, int maxLength = 0);
// A button that Enter does not press unless it has the focus.
QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption);
// A read-only grid: whole rows chosen one at a time, no row numbers.
QTableView* readOnlyGrid(QWidget* parent, const char* name);
// A tool button with its caption and its hint: an image button, which
// hoverPicture then gives its picture.
QToolButton* imageButton(QWidget* parent, const QString& text, const QString& hint);
// The title band of a console window ("pnlTitolo"): centred, bold, larger.
QLabel* consoleTitle(QWidget* parent, const QString& text);

} // namespace orv
