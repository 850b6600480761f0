// A window with a minimise button is minimised alone: the window manager does
// not see it as its owner's dependant, while its owner still frees it.
#include "toolkit/editors/FormOpen.h"
#include "toolkit/window/OwnMinimise.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace { namespace ORV_FILE_NS {

using namespace orv;

TEST(OwnMinimise, OnlyOwnedWindowsWithAMinimiseButtonStandAlone) {
    struct Case {
        const char* what;
        Qt::WindowFlags flags;
        bool owned;
        Qt::WindowModality modality;
        bool alone;
    };
    const Case cases[] = {
        {"dialog with minimise button", Qt::Dialog | Qt::WindowMinMaxButtonsHint, true, Qt::NonModal, true},
        {"modal dialog with minimise button", Qt::Dialog | Qt::WindowMinMaxButtonsHint, true, Qt::ApplicationModal,
         false},
        {"plain window", Qt::Window, true, Qt::NonModal, true},
        {"plain dialog", Qt::Dialog, true, Qt::ApplicationModal, false},
        {"dialog with only the close button", Qt::Dialog | Qt::WindowCloseButtonHint, true, Qt::NonModal, false},
        {"window without owner", Qt::Dialog | Qt::WindowMinMaxButtonsHint, false, Qt::NonModal, false},
        {"window-modal window", Qt::Dialog | Qt::WindowMinMaxButtonsHint, true, Qt::WindowModal, false},
    };
    QWidget owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog w(c.owned ? &owner : nullptr);
        w.setWindowFlags(c.flags);
        w.setWindowModality(c.modality);
        EXPECT_EQ(minimisesAlone(&w), c.alone);
    }
    EXPECT_FALSE(minimisesAlone(nullptr));
    QWidget child(&owner);   // not a window
    EXPECT_FALSE(minimisesAlone(&child));
}

// A form opened through the toolkit blocks its owner while it is open: it
// shows without a minimise button (its maximise button kept), so it cannot
// be minimised away from the owners it holds.
TEST(OwnMinimise, AWindowThatBlocksItsOwnersHasNoMinimiseButton) {
    QWidget owner;
    owner.show();
    for (const Qt::WindowModality modality : {Qt::ApplicationModal, Qt::WindowModal}) {
        SCOPED_TRACE(int(modality));
        bool looked = false;
        const FormFactory form = [&](QWidget* o) -> QDialog* {
            auto* f = new QDialog(o);
            f->setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
            f->setWindowModality(modality);
            QTimer::singleShot(0, f, [&, f] {
                looked = true;
                ASSERT_TRUE(f->windowHandle());
                EXPECT_TRUE(f->isModal());
                EXPECT_FALSE(f->windowHandle()->flags() & Qt::WindowMinimizeButtonHint);
                EXPECT_FALSE(f->windowFlags() & Qt::WindowMinimizeButtonHint);
                EXPECT_TRUE(f->windowHandle()->flags() & Qt::WindowMaximizeButtonHint);
                f->reject();
            });
            return f;
        };
        OpenForm(form, nullptr, &owner);
        EXPECT_TRUE(looked);
    }
}

// As they show, a window with a minimise button that leaves its owner free
// stands alone and a plain dialog stays its owner's dependant; both are
// freed with their owner.
TEST(OwnMinimise, AShownWindowStandsAloneAndDiesWithItsOwner) {
    auto owner = std::make_unique<QWidget>();
    owner->show();
    ASSERT_TRUE(owner->windowHandle());
    QWindow* seen = owner->windowHandle();
    {
        QDialog free(owner.get());
        free.setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        free.show();
        QApplication::processEvents();
        ASSERT_TRUE(free.windowHandle());
        seen = free.windowHandle()->transientParent();
        EXPECT_TRUE(free.windowHandle()->flags() & Qt::WindowMinimizeButtonHint);
    }
    EXPECT_EQ(seen, nullptr);

    // Shown again, after Qt made its window anew, it still stands alone.
    QPointer<QDialog> map = new QDialog(owner.get());
    map->setWindowFlags(map->windowFlags() | Qt::WindowMinMaxButtonsHint);
    map->show();
    QApplication::processEvents();
    EXPECT_EQ(map->windowHandle()->transientParent(), nullptr);
    map->hide();
    map->setWindowFlags(map->windowFlags() | Qt::WindowStaysOnTopHint);   // makes its window anew
    map->show();
    QApplication::processEvents();
    EXPECT_EQ(map->windowHandle()->transientParent(), nullptr);

    QPointer<QDialog> plain = new QDialog(owner.get());
    plain->show();
    QApplication::processEvents();
    EXPECT_EQ(plain->windowHandle()->transientParent(), owner->windowHandle());

    owner.reset();
    EXPECT_TRUE(map.isNull());
    EXPECT_TRUE(plain.isNull());
}

// A window manager may give a modal window a minimise button all the same,
// and minimise its owners after it: they come back at once. A window that
// holds no modal window stays minimised.
TEST(OwnMinimise, AModalWindowMinimisedComesBackWithItsOwners) {
    QWidget owner;
    owner.show();
    QDialog modal(&owner);
    bool looked = false;
    QTimer::singleShot(0, &modal, [&] {
        looked = true;
        modal.showMinimized();
        owner.showMinimized();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_FALSE(modal.windowState() & Qt::WindowMinimized);
        EXPECT_FALSE(owner.windowState() & Qt::WindowMinimized);
        EXPECT_TRUE(modal.isVisible());
        EXPECT_TRUE(owner.isVisible());
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(looked);

    QDialog free(&owner);
    free.setWindowFlags(free.windowFlags() | Qt::WindowMinMaxButtonsHint);
    free.show();
    free.showMinimized();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(free.windowState() & Qt::WindowMinimized);
}

// The owners come back with the modal window that went down last, however
// late the program gets to the end of an earlier one's while: a loaded
// machine ran that end just after a second modal window went down, and the
// owners the window manager then took down stayed down with it.
TEST(OwnMinimise, AnEarlierModalWindowsWhileDoesNotEndALaterOnes) {
    QWidget owner;
    owner.show();
    {
        QDialog first(&owner);
        QTimer::singleShot(0, &first, [&] {
            first.showMinimized();
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            first.reject();
        });
        first.exec();
    }
    QDialog second(&owner);
    bool looked = false;
    QTimer::singleShot(0, &second, [&] {
        looked = true;
        QTest::qWait(1200);
        QThread::msleep(150);
        // The second window goes down just before the first one's while is
        // over; the program, busy, runs that end only after it.
        second.showMinimized();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QThread::msleep(250);
        QApplication::processEvents();
        owner.showMinimized();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_FALSE(second.windowState() & Qt::WindowMinimized);
        EXPECT_FALSE(owner.windowState() & Qt::WindowMinimized);
        EXPECT_TRUE(owner.isVisible());
        second.reject();
    });
    second.exec();
    EXPECT_TRUE(looked);
}

}} // namespace
