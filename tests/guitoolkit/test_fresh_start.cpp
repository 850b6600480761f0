// Each test of a program starts as a run of the program starts, whatever the
// test before it in the same process left: the window states the windows
// keep, the hint timings, a fixed clock.
#include "FreshStart.h"

#include "base/Clock.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/window/HintTimings.h"
#include "toolkit/window/KeptStates.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

TEST(FreshStart, WhatARunKeepsIsBackToHowARunStarts) {
    {
        // An area window maximised: the next opens maximised, in this run.
        QDialog maximised;
        followFormSize(&maximised);
        maximised.showMaximized();
        QApplication::processEvents();
        QDialog next;
        followFormSize(&next);
        ASSERT_TRUE(next.windowState() & Qt::WindowMaximized);
    }
    keptWindowState("Impostazioni") = Qt::WindowMaximized;
    keptChoice("CVisivoValutazione.vista") = 3;
    Clock::set(QDateTime(QDate(2031, 2, 1), QTime(9, 0)));
    setHintTimings(100, 3000);

    test::startAfresh();

    QDialog fresh;
    followFormSize(&fresh);
    EXPECT_EQ(fresh.windowState(), Qt::WindowNoState);
    EXPECT_EQ(formSize(), Qt::WindowNoState);
    EXPECT_EQ(keptWindowState("Impostazioni"), Qt::WindowNoState);
    EXPECT_EQ(keptChoice("CVisivoValutazione.vista"), 0);
    EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(hintTimings(), HintTimings{});
}

} } // namespace ORV_FILE_NS
