// Enter pressed once as every window of the program opens, where the focus
// is, changes nothing: no field, no choice, no tick, and the window stays
// open (nothing stored or closed). No push button of a window is auto-default
// (Qt would make the first one, a "−" or a "T" as often as a "Conferma", the
// button Enter presses), and a window that has a field opens on a field, not
// on a button.
#include "ScreensFixture.h"
#include "FieldValues.h"

#include "toolkit/window/SafeEnter.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// Captions of the buttons that change a figure, a choice or the day.
bool stepsAFigure(const QString& caption) {
    static const QStringList steps{S("−"), S("-"), S("+"), S("T"), S("<"), S(">"), S("<<"), S(">>"), S("◄"), S("►")};
    return steps.contains(caption.trimmed());
}

class EnterAtOpening : public DemoEstateFixture {};

} // namespace

TEST_F(EnterAtOpening, EveryWindowKeepsItsFieldsAndStaysOpen) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    QStringList faults;
    int walked = 0;
    const QStringList unwalked = forEveryWindow(*areas, &owner, [&](QDialog* d, const QString& name) {
        // As the user finds it: the window done with its own opening.
        settleWindows(3);
        ++walked;
        for (const QPushButton* b : d->findChildren<QPushButton*>())
            if (b->window() == d && (b->autoDefault() || (b->isDefault() && stepsAFigure(b->text()))))
                faults << name + S(": il pulsante \"%1\" (%2) è predefinito").arg(b->text(), b->objectName());
        if (QWidget* field = firstField(d); field && qobject_cast<QAbstractButton*>(d->focusWidget()))
            faults << name + S(": si apre su \"%1\", non sul campo %2")
                                 .arg(static_cast<QAbstractButton*>(d->focusWidget())->text(), field->objectName());
        const QStringList before = fieldValues(d);
        prompter->messages.clear();
        // A window Enter opens (a row's editor, from a list that has the
        // focus) is a use of the key: it is closed unchanged.
        WhenShown guard([d] {
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()); other && other != d)
                other->done(QDialog::Rejected);
        });
        guard.start();
        QPointer<QDialog> alive(d);
        pressEnterWhereTheFocusIs(d);
        QApplication::processEvents();
        guard.stop();
        if (!alive || !d->isVisible() || d->result() == QDialog::Accepted) {
            faults << name + S(": Invio all'apertura chiude la finestra");
            return;
        }
        const QStringList changed = changedValues(before, fieldValues(d));
        if (!changed.isEmpty())
            faults << name + S(": Invio all'apertura cambia ") + changed.join(S("; "));
        for (const QString& m : prompter->messages)
            faults << name + S(": Invio all'apertura dice \"%1\"").arg(m.left(120));
    });
    EXPECT_TRUE(unwalked.isEmpty()) << unwalked.join(S(", ")).toStdString();
    EXPECT_GT(walked, 30);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

}} // namespace
