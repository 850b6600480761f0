// The field-report browser's window: its tabs, the opening on the map tab,
// the lists it fills when it shows and the main menu's tile.
#include "ReportsFixture.h"

#include "monitoring/reports/SegnalazioniAPP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::monitoring;

TEST(ReportsWindowTabs, NineInOrder) {
    const QStringList c = SegnalazioniLogic::tabCaptions();
    ASSERT_EQ(c.size(), kReportsTabs);
    EXPECT_EQ(c[int(ReportsTab::TipoEvento)], QStringLiteral("Tipo Evento"));
    EXPECT_EQ(c[int(ReportsTab::LocalizzaSA)], QStringLiteral("Localizza Segnalazioni"));
    EXPECT_EQ(c[int(ReportsTab::ElencoSA)], QStringLiteral("Segnalazioni ANALITICO"));
    EXPECT_EQ(c.last(), QStringLiteral("MONITORAGGI"));
    EXPECT_EQ(SegnalazioniLogic::tabNames().size(), kReportsTabs);
    EXPECT_EQ(SegnalazioniLogic::yearItems(QDate(2027, 2, 1)).first(), QStringLiteral("2027"));
    EXPECT_EQ(SegnalazioniLogic::yearItems(QDate(2027, 2, 1)).last(), QStringLiteral("2021"));
    // Around the clock's year, never from a fixed one.
    EXPECT_EQ(SegnalazioniLogic::yearItems(QDate(2045, 2, 1)).last(), QStringLiteral("2039"));
}

class ReportsWindowTest : public ReportsTest {};

TEST_F(ReportsWindowTest, OpensFromItsTileOnTheMapTab) {
    const qint64 id = report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(10));
    ASSERT_TRUE(areas->hasTile(kReportsTile));
    std::unique_ptr<QDialog> d(areas->tileConsole(kReportsTile)(nullptr));
    auto* w = qobject_cast<TfrmSegnalazioniAPP*>(d.get());
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->currentTab(), ReportsTab::LocalizzaSA);
    EXPECT_EQ(w->PageControl1->count(), kReportsTabs);
    EXPECT_EQ(w->Panel1->text(), QStringLiteral("SEGNALAZIONI DA APP"));
    // The analytic tab starts with the open reports of every date.
    EXPECT_FALSE(w->cbFiltraPerDataES->isChecked());
    EXPECT_EQ(w->dtpDaDataES->date(), QDate(2024, 1, 1));
    EXPECT_EQ(w->dtpADataES->date(), Field::today());
    ASSERT_EQ(w->logic().list().count(), 1);
    EXPECT_EQ(w->logic().list().value(0, QStringLiteral("ID")).toLongLong(), id);
    // Only the place with events is offered.
    EXPECT_EQ(w->cbLuogoES->count(), 2);
    // Shift+Esc clears a lookup.
    w->cbLuogoES->setCurrentIndex(1);
    QTest::keyClick(w->cbLuogoES, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(w->cbLuogoES->currentIndex(), 0);
    w->setCurrentTab(ReportsTab::ElencoSA);
    EXPECT_EQ(w->dbgSegnala->model()->rowCount(), 1);
    // The map tab's hidden period: the year spin starts on this year and
    // moving it keeps the dates on this year's bounds.
    EXPECT_EQ(w->seAnnoLS->value(), Field::today().year());
    EXPECT_FALSE(w->seAnnoLS->isVisible());
    EXPECT_FALSE(w->dtpDaDataLS->isEnabled());
    w->seAnnoLS->setValue(Field::today().year() - 1);
    EXPECT_EQ(w->dtpDaDataLS->date(), QDate(Field::today().year(), 1, 1));
    EXPECT_EQ(w->dtpADataLS->date(), QDate(Field::today().year(), 12, 31));
    w->close();
}

} // namespace

namespace {

TEST(ReportsZoomPicture, WheelStepsKeepThePointUnderThePointer) {
    const QSize client(1094, 561);
    struct Case {
        const char* name;
        QRect bounds;
        QPoint pointer;
        bool forward;
        QRect expected;
    } cases[] = {
        {"avanti sul quadro", QRect(0, 0, 100, 50), QPoint(50, 20), true, QRect(-5, -2, 110, 55)},
        {"avanti fuori dal quadro", QRect(0, 0, 100, 50), QPoint(150, 20), true, QRect(0, 0, 100, 50)},
        {"indietro", QRect(10, 10, 100, 50), QPoint(0, 0), false, QRect(10, 10, 90, 45)},
        {"indietro troppo piccolo", QRect(0, 0, 20, 50), QPoint(5, 5), false, QRect(0, 0, 20, 50)},
        {"puntatore fuori dalla finestra: il centro", QRect(0, 0, 100, 50), QPoint(-5, 2000), true,
         QRect(-5, -3, 110, 55)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(monitoring::zoomedBounds(c.bounds, c.pointer, c.forward, client), c.expected);
    }
    EXPECT_EQ(monitoring::zoomHome(QSize(1094, 561)), QRect(0, 0, 879, 528));
}

} // namespace

} } // namespace ORV_FILE_NS
