#pragma once
// Where the controls of a window stand, to show that filling it in moves
// nothing: a control shown both times keeps its place and size, and a grid
// keeps the width of its columns. A control that shows up or hides is not a
// fault by itself; what it pushes aside is.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRect>
#include <QScrollArea>
#include <QStringList>
#include <QTabBar>
#include <QTableView>
#include <QWidget>
#include <functional>

namespace orv::test {

// The place of each shown control, in the window's own coordinates, under a
// name that tells it apart ("QComboBox cbAzienda", "QLabel \"Data\"", a grid's
// columns as "dbgDoc colonna 2").
using ControlPlaces = QMap<QString, QRect>;

inline bool isLaidOutControl(const QWidget* c) {
    if (qobject_cast<const QHeaderView*>(c) || qobject_cast<const QScrollArea*>(c))
        return false;
    // The edit inside a combo box or a spin box moves with it.
    if (qobject_cast<const QLineEdit*>(c) &&
        (qobject_cast<const QComboBox*>(c->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(c->parentWidget())))
        return false;
    return qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QLineEdit*>(c) ||
           qobject_cast<const QComboBox*>(c) || qobject_cast<const QAbstractSpinBox*>(c) ||
           qobject_cast<const QLabel*>(c) || qobject_cast<const QGroupBox*>(c) || qobject_cast<const QTabBar*>(c) ||
           qobject_cast<const QAbstractScrollArea*>(c);
}

inline ControlPlaces placesOf(QWidget* window) {
    QApplication::processEvents();
    ControlPlaces out;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisibleTo(window) || !isLaidOutControl(c))
            continue;
        QString name = QString::fromLatin1(c->metaObject()->className()) + QLatin1Char(' ') + c->objectName();
        if (c->objectName().isEmpty()) {
            // Unnamed: by its caption, and by where it sits among its parent's
            // children so that two alike stay apart.
            if (auto* l = qobject_cast<const QLabel*>(c))
                name += QLatin1Char('"') + l->text().left(24) + QLatin1Char('"');
            else if (auto* b = qobject_cast<const QAbstractButton*>(c))
                name += QLatin1Char('"') + b->text().left(24) + QLatin1Char('"');
            else if (auto* g = qobject_cast<const QGroupBox*>(c))
                name += QLatin1Char('"') + g->title().left(24) + QLatin1Char('"');
            name += QStringLiteral(" #%1").arg(c->parentWidget()->children().indexOf(c));
        }
        if (out.contains(name))
            name += QStringLiteral(" @%1").arg(quintptr(c), 0, 16);
        out.insert(name, QRect(c->mapTo(window, QPoint(0, 0)), c->size()));
        if (auto* t = qobject_cast<const QTableView*>(c)) {
            const QHeaderView* h = t->horizontalHeader();
            for (int i = 0; i < h->count(); ++i)
                if (!h->isSectionHidden(i))
                    out.insert(name + QStringLiteral(" colonna %1").arg(i),
                               QRect(h->sectionViewportPosition(i) + h->offset(), 0, h->sectionSize(i), 0));
        }
    }
    return out;
}

// The controls shown in both looks that moved or changed size.
inline QStringList movedControls(const ControlPlaces& before, const ControlPlaces& after) {
    QStringList out;
    auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.contains(it.key()) && after.value(it.key()) != it.value())
            out << it.key() + QStringLiteral(": ") + text(it.value()) + QStringLiteral(" -> ") +
                       text(after.value(it.key()));
    return out;
}

// A user's step in filling a window in.
struct FillStep {
    const char* name;
    std::function<void()> act;
};

// Takes the steps in turn; after each, every control keeps the place it had
// when it first showed. What moved is told with the step that moved it.
inline QStringList jumpsWhileFilling(QWidget* window, const QList<FillStep>& steps) {
    ControlPlaces first = placesOf(window);
    QStringList out;
    for (const FillStep& s : steps) {
        s.act();
        const ControlPlaces now = placesOf(window);
        for (const QString& m : movedControls(first, now))
            out << QString::fromUtf8(s.name) + QStringLiteral(": ") + m;
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (!first.contains(it.key()))
                first.insert(it.key(), it.value());
    }
    return out;
}

} // namespace orv::test
