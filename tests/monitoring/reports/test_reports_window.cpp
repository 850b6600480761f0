// The field-report browser's window: its tabs, the opening on the map tab,
// the lists it fills when it shows and the main menu's tile.
#include "ReportsFixture.h"

#include "monitoring/reports/SegnalazioniAPP.h"
#include "monitoring/traps/TrapsLogic.h"
#include "monitoring/traps/TrapsTab.h"

#include "data/Db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QSqlRecord>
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

// Every row of a query, field by field, in its order.
QStringList rowsOf(const NamedQuery& q) {
    QStringList out;
    for (int i = 0; i < q.count(); ++i) {
        const QSqlRecord r = q.record(i);
        QStringList cells;
        for (int c = 0; c < r.count(); ++c)
            cells << r.fieldName(c) + QLatin1Char('=') + r.value(c).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The traps, catches chart and insects tabs read nothing when the window
// opens; each reads its lists when it is first shown, the same rows as the
// tab built on its own, and shows at once, the window keeping its size.
TEST_F(ReportsWindowTest, TheOtherTabsReadTheirListsWhenFirstShown) {
    const qint64 trapA = app.trap(Field::kUser, Field::kPlaceA, QStringLiteral("T-A"), Field::at(2));
    app.trap(Field::kUser, Field::kPlaceA, QStringLiteral("T-B"), Field::at(3));
    report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(10));
    QStringList sent;
    db::setStatementTrace([&sent](const QString&, const QString& sql, const QVariantMap&) { sent << sql; });
    TfrmSegnalazioniAPP w(nullptr);
    w.show();
    QCoreApplication::processEvents();
    db::setStatementTrace({});
    const QSize size = w.size();
    EXPECT_EQ(w.trapsTab, nullptr);
    for (const NamedQueryDef& d : {luogoTrapDef(), analiticoTrapDef(), luogoCattureTotDef(), insectsDef()})
        EXPECT_FALSE(sent.contains(d.sql)) << d.sql.toStdString();

    w.setCurrentTab(ReportsTab::Trappole);
    ASSERT_NE(w.trapsTab, nullptr);
    EXPECT_TRUE(w.trapsTab->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), size);
    QLabel zoom;
    TrapsTab alone(nullptr, &zoom);
    ASSERT_EQ(alone.traps().count(), 2);
    EXPECT_EQ(rowsOf(w.trapsTab->places()), rowsOf(alone.places()));
    EXPECT_EQ(rowsOf(w.trapsTab->traps()), rowsOf(alone.traps()));
    EXPECT_EQ(rowsOf(w.trapsTab->totals()), rowsOf(alone.totals()));
    EXPECT_EQ(w.trapsTab->currentTrap().eventId, trapA);
    // The places with events, after the empty choice.
    EXPECT_EQ(w.trapsTab->cbLuogoTRAP->count(), w.logic().trapPlaces.size() + 1);
    EXPECT_EQ(w.trapsTab->dbgAnaliticoTRAP->model()->rowCount(), 2);
    // Shown again, the tab keeps what it read.
    TrapsTab* traps = w.trapsTab;
    w.setCurrentTab(ReportsTab::ElencoSA);
    w.setCurrentTab(ReportsTab::Trappole);
    EXPECT_EQ(w.trapsTab, traps);

    w.setCurrentTab(ReportsTab::ConsultaInsetti);
    auto* insects = w.findChild<InsettiTab*>();
    ASSERT_NE(insects, nullptr);
    EXPECT_TRUE(insects->dbgConsultaInsetti->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), size);
    InsettiTab insectsAlone(nullptr);
    EXPECT_GT(insectsAlone.list().count(), 0);
    EXPECT_EQ(rowsOf(insects->list()), rowsOf(insectsAlone.list()));

    w.setCurrentTab(ReportsTab::CattureChart);
    auto* chart = w.findChild<CattureChartTab*>();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), size);
    w.close();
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
