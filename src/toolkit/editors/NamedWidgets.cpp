/*
 * Builds and sets up the widgets that forms share, so that windows get the same behaviour from one
 * place. Each function creates its widget under the given parent, which owns it by Qt's rules, and
 * returns it ready to be placed in a layout. Most also set the object name by which it can be
 * found later; imageButton leaves that to the caller.
 */
#include "toolkit/editors/TextLimits.h"
#include "toolkit/editors/NamedWidgets.h"

#include <QLineEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace orv {

QLineEdit* namedEdit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // The toolkit's guard, never Qt's limit (which cuts a paste silently).
    limitText(e, maxLength);
    return e;
}

QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter typed in a field
    // could then press one.
    b->setAutoDefault(false);
    return b;
}

QTableView* readOnlyGrid(QWidget* parent, const char* name) {
    auto* v = new QTableView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->verticalHeader()->setVisible(false);
    return v;
}

QToolButton* imageButton(QWidget* parent, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    // An image button shows a picture: the screens' walk finds one without.
    b->setProperty("orvImageButton", true);
    return b;
}

QLabel* consoleTitle(QWidget* parent, const QString& text) {
    auto* l = named(new QLabel(text, parent), "pnlTitolo");
    l->setAlignment(Qt::AlignCenter);
    // font() gives a copy, so the changes show only once setFont puts it back.
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    l->setFont(f);
    return l;
}

} // namespace orv
