#include "toolkit/editors/FieldCaptions.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace orv {

QString cleanCaption(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char('&'));
    t.remove(QLatin1String("(*)"));
    t = t.simplified();
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

namespace {

// The controls a user fills in, that a caption never belongs to.
bool isInputControl(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

QString labelText(const QLayoutItem* item) {
    auto* l = item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
    return l ? cleanCaption(l->text()) : QString();
}

// The layouts (from the parent's own down) that hold the control, each with
// the index of the item that leads to it.
bool layoutPath(QLayout* layout, const QWidget* w, QList<QPair<QLayout*, int>>* path) {
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* it = layout->itemAt(i);
        path->append({layout, i});
        if (it->widget() == w || layoutPath(it->layout(), w, path))
            return true;
        path->removeLast();
    }
    return false;
}

// The caption of the item at index of a layout: the label of its form row
// (or a label alone on the row above it), the label in the grid cell on its
// left (or above it), the label just before it in a row or column.
QString captionAt(QLayout* layout, int index) {
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role{};
        form->getItemPosition(index, &row, &role);
        if (role == QFormLayout::FieldRole)
            return labelText(form->itemAt(row, QFormLayout::LabelRole));
        if (role == QFormLayout::SpanningRole && row > 0)
            return labelText(form->itemAt(row - 1, QFormLayout::SpanningRole));
        return {};
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, col = 0, rs = 0, cs = 0;
        grid->getItemPosition(index, &row, &col, &rs, &cs);
        if (col > 0)
            if (const QString t = labelText(grid->itemAtPosition(row, col - 1)); !t.isEmpty())
                return t;
        return row > 0 ? labelText(grid->itemAtPosition(row - 1, col)) : QString();
    }
    return index > 0 ? labelText(layout->itemAt(index - 1)) : QString();
}

// The caption laid out with the control in its parent's layout; a row of
// its own that starts with it (the field and its unit) goes by the place of
// that row.
QString captionInLayout(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    QList<QPair<QLayout*, int>> path;
    if (!parent || !layoutPath(parent->layout(), w, &path))
        return {};
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (const QString t = captionAt(path[i].first, path[i].second); !t.isEmpty())
            return t;
        if (path[i].second > 0)
            break;
    }
    return {};
}

} // namespace

QString captionBeside(const QWidget* control) {
    if (!control)
        return {};
    if (const QWidget* win = control->window())
        for (const QLabel* l : win->findChildren<QLabel*>())
            if (l->buddy() == control && !cleanCaption(l->text()).isEmpty())
                return cleanCaption(l->text());
    const QWidget* w = control;
    for (int depth = 0; depth < 3 && w && !w->isWindow(); ++depth) {
        if (const QString t = captionInLayout(w); !t.isEmpty())
            return t;
        const QWidget* parent = w->parentWidget();
        if (!parent || parent->isWindow())
            break;
        int inputs = 0;
        for (const QWidget* c : parent->findChildren<QWidget*>()) {
            const QWidget* owner = c->parentWidget();
            const bool inner = qobject_cast<const QLineEdit*>(c) &&
                               (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner));
            inputs += isInputControl(c) && !inner ? 1 : 0;
        }
        if (inputs > 1)
            break;
        if (auto* box = qobject_cast<const QGroupBox*>(parent); box && !cleanCaption(box->title()).isEmpty())
            return cleanCaption(box->title());
        w = parent;
    }
    return {};
}

QString groupTitle(const QWidget* control) {
    for (const QWidget* p = control ? control->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget())
        if (auto* box = qobject_cast<const QGroupBox*>(p); box && !cleanCaption(box->title()).isEmpty())
            return cleanCaption(box->title());
    return {};
}

} // namespace orv
