// The windows that set the program's hint timings set those of their kind
// when they show; every other window leaves them as it found them.
#include "ScreensFixture.h"

#include "monitoring/board/CVisivoValutazione.h"
#include "toolkit/window/HintTimings.h"

#include <QApplication>
#include <QDialog>
#include <QMap>
#include <QStyle>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

const HintTimings kQuickShort{100, 1000};
const HintTimings kQuickLong{100, 3000};
// What a window that sets nothing leaves: the values put before it opened.
const HintTimings kBefore{700, 10000};

const QMap<QString, HintTimings> kByWindow{
    {QStringLiteral("TfrmAnagrafiche"), kQuickShort},        // master-data browser
    {QStringLiteral("TfrmFitoColtura"), kQuickLong},         // product editor
    {QStringLiteral("TfrmFertilizzanti"), kQuickLong},       // fertiliser editor
    {QStringLiteral("TfrmMainQDC"), kQuickShort},            // field notebook
    {QStringLiteral("TfrmCVisivoValutazione"), kQuickLong},  // camera review
    {QStringLiteral("TfrmMeteo"), kQuickShort},              // weather window
    {QStringLiteral("TfrmHardware2"), kQuickShort},          // device editor
};

QString text(const HintTimings& t) { return QStringLiteral("%1/%2 ms").arg(t.showMs).arg(t.hideMs); }

class HintTimingWalk : public ScreensFixture {
protected:
    QMap<QString, HintTimings> seen;
    QStringList faults;

    void look(const QString& where, QDialog* d) {
        const QString cls = QString::fromLatin1(d->metaObject()->className()).section(QStringLiteral("::"), -1);
        const HintTimings now = hintTimings();
        const HintTimings want = kByWindow.value(cls, kBefore);
        if (!(now == want))
            faults << where + QStringLiteral(" (") + cls + QStringLiteral("): ") + text(now) +
                          QStringLiteral(", attesi ") + text(want);
        seen.insert(cls, now);
    }
};

} // namespace

TEST_F(HintTimingWalk, EveryWindowSetsTheHintTimingsOfItsKind) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    // The camera review opens from the board's pictures, not from the registry.
    areas->addOpener(QStringLiteral("test.cameraReview"), [](const OpenRequest& r) {
        monitoring::openCameraReview(r.owner, 0);
        return 0;
    });
    for (int tile : areas->tiles()) {
        setHintTimings(kBefore.showMs, kBefore.hideMs);
        std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
        d->show();
        look(QStringLiteral("tile %1").arg(tile), d.get());
        d->done(QDialog::Rejected);
    }
    for (const QString& id : areas->formIds()) {
        setHintTimings(kBefore.showMs, kBefore.hideMs);
        std::unique_ptr<QDialog> d(areas->form(id)(&owner));
        d->show();
        look(id, d.get());
        d->done(QDialog::Rejected);
    }
    for (const QString& id : windowOpeners(*areas)) {
        setHintTimings(kBefore.showMs, kBefore.hideMs);
        openAndLook(*areas, id, requestFor(id, &owner), [&](QDialog* d) { look(id, d); });
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    for (auto it = kByWindow.cbegin(); it != kByWindow.cend(); ++it)
        EXPECT_TRUE(seen.contains(it.key())) << "not reached: " << it.key().toStdString();
}

TEST_F(HintTimingWalk, TheProgramStyleShowsHintsAfterThePause) {
    setHintTimings(250, 2000);
    EXPECT_EQ(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 250);
    setHintTimings(100, 1000);
    EXPECT_EQ(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
}

} } // namespace ORV_FILE_NS
