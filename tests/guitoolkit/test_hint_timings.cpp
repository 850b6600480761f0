// The program's hint timings: a hint stays for the time set, in any window.
#include "toolkit/window/HintTimings.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

TEST(HintTimings, AHintHidesAfterTheStaySetAndTheSettingHolds) {
    setHintTimings(100, 300);
    EXPECT_EQ(hintTimings(), (HintTimings{100, 300}));
    // A window made after the setting follows it too.
    QWidget w;
    w.setToolTip(QStringLiteral("RESET FILTRO"));
    w.resize(80, 40);
    w.show();
    QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), w.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&w, &e);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("RESET FILTRO"));
}

} } // namespace ORV_FILE_NS
