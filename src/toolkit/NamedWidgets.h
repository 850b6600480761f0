#pragma once
// Controls made with their object name, by which the forms' code and the
// tests find them, and the image buttons of the tabs.
class QLineEdit;
class QPushButton;
class QString;
class QTableView;
class QToolButton;
class QWidget;

namespace orv {

// A text field; maxLength 0 leaves the length free.
QLineEdit* namedEdit(QWidget* parent, const char* name, int maxLength = 0);
// A button that Enter does not press unless it has the focus.
QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption);
// A read-only grid: whole rows chosen one at a time, no row numbers.
QTableView* readOnlyGrid(QWidget* parent, const char* name);
// A tool button with its caption and its hint.
QToolButton* imageButton(QWidget* parent, const QString& text, const QString& hint);

} // namespace orv
