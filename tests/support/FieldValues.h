#pragma once
// What a window's fields show, for the tests that press a key where it has no
// use and check that no field changed.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

namespace orv::test {

// Every field of the window as "name=value": the texts, the choices, the
// ticks of its boxes and of its lists' items.
inline QStringList fieldValues(const QWidget* window) {
    QStringList out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (auto* e = qobject_cast<const QLineEdit*>(w))
            out << name + QLatin1Char('=') + e->text();
        else if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
            out << name + QLatin1Char('=') + s->text();
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            out << name + QLatin1Char('=') + c->currentText();
        else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
            out << name + QLatin1Char('=') + (b->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
        else if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
            out << name + QLatin1Char('=') + p->toPlainText();
        else if (auto* t = qobject_cast<const QTextEdit*>(w); t && !t->isReadOnly())
            out << name + QLatin1Char('=') + t->toPlainText();
        else if (auto* l = qobject_cast<const QListWidget*>(w)) {
            QString ticks;
            for (int i = 0; i < l->count(); ++i)
                ticks += QString::number(int(l->item(i)->checkState()));
            out << name + QLatin1Char('=') + ticks;
        }
    }
    return out;
}

// The lines of `after` that differ from `before`, as "before -> after".
inline QStringList changedValues(const QStringList& before, const QStringList& after) {
    QStringList out;
    for (int i = 0; i < std::max(before.size(), after.size()); ++i)
        if (before.value(i) != after.value(i))
            out << before.value(i) + QStringLiteral(" -> ") + after.value(i);
    return out;
}

// Enter, pressed once where the window's focus is (the window itself when
// it has none), as a user presses it when the window opens.
inline void pressEnterWhereTheFocusIs(QWidget* window) {
    QWidget* target = window->focusWidget();
    if (!target || target->window() != window)
        target = window;
    QTest::keyClick(target, Qt::Key_Return);
    QApplication::processEvents();
}

// The window's push buttons that Enter would press from where it has no use:
// its default buttons, by caption.
inline QStringList defaultButtons(const QWidget* window) {
    QStringList out;
    for (const QPushButton* b : window->findChildren<QPushButton*>())
        if (b->window() == window && (b->isDefault() || b->autoDefault()))
            out << (b->text().isEmpty() ? b->objectName() : b->text());
    return out;
}

} // namespace orv::test
