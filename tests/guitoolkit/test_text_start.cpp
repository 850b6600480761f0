// A text the program puts into a field shows from its beginning, before the
// field shows and while it is on screen; what the user typed, and a text
// selected to be typed over, stay as they are.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

const QString kLong = QStringLiteral("Consegna di 40 quintali di uve alla cantina sociale, con il ritiro delle "
                                     "cassette vuote e la pesata ripetuta alla presenza del tecnico");

struct Window {
    QWidget w;
    QLineEdit* note = new QLineEdit(&w);
    QLineEdit* other = new QLineEdit(&w);
    Window() {
        auto* l = new QVBoxLayout(&w);
        l->addWidget(note);
        l->addWidget(other);
        note->setReadOnly(true);
        w.resize(200, 80);
    }
};

TEST(TextStart, AFieldFilledBeforeOrWhileItShowsOpensOnItsBeginning) {
    Window before;
    before.note->setText(kLong);
    before.w.show();
    settle();
    EXPECT_EQ(before.note->cursorPosition(), 0);

    Window shown;
    shown.w.show();
    shown.note->setFocus();   // a read-only field takes no typing, with the focus too
    settle();
    // A row chosen in a list fills the fields beside it, twice.
    for (int i = 0; i < 2; ++i) {
        shown.note->setText(kLong + QString::number(i));
        shown.other->setText(kLong + QString::number(i));
        settle();
        EXPECT_EQ(shown.note->cursorPosition(), 0) << i;
        EXPECT_EQ(shown.other->cursorPosition(), 0) << i;
    }
}

TEST(TextStart, WhatTheUserTypedOrMayTypeOverIsLeftAlone) {
    Window w;
    w.w.show();
    settle();
    // A text selected to be typed over stays selected.
    w.other->setText(kLong);
    w.other->selectAll();
    w.w.hide();
    w.w.show();
    settle();
    EXPECT_EQ(w.other->selectedText(), kLong);
    // A text the user typed keeps its cursor where the typing left it, also
    // once the user is elsewhere and the field shows again.
    w.other->deselect();
    w.other->setFocus();
    w.other->end(false);
    QTest::keyClicks(w.other, QStringLiteral(" fine"));
    w.note->setFocus();
    w.w.hide();
    w.w.show();
    settle();
    EXPECT_EQ(w.other->cursorPosition(), int(w.other->text().size()));
}

}} // namespace
