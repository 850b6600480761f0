// The station detail of the monitoring board: the open reports at the
// station's place by type and their map page.
#include "ReportsFixture.h"

#include "monitoring/board/ControlloVisivo.h"
#include "monitoring/board/ControlloVisivoLogic.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/net/MapView.h"

#include <QComboBox>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

namespace {

// Stations 31 and 32 stand at different places: the test adds its reports at kPlaceA and none at
// kPlaceQuiet, so opening 32 on the same board gives the empty case.
class BoardDetailTest : public ReportsMapTest {
protected:
    void SetUp() override {
        ReportsMapTest::SetUp();
        for (auto [id, place] : {std::pair{31, Field::kPlaceA}, std::pair{32, Field::kPlaceQuiet}})
            insertRow(QStringLiteral("HARDWARE"),
                      {{"ID", id}, {"ACCOUNT", 100}, {"AZIENDA", Field::kCompanyA}, {"LUOGO", place},
                       {"DESCRIZIONE", QStringLiteral("STAZIONE %1").arg(id)}, {"TIPO_HDW", "STAZIONE METEO"},
                       {"ATTIVO", "TRUE"}, {"CODICE", ""}});
    }
};

} // namespace

TEST_F(BoardDetailTest, OpenReportsAndTheirMap) {
    report(Field::kPeronospora, Field::kPlaceA, 1, Field::at(10), {{"LAT", 43.1}, {"LNG", 11.2}});
    report(Field::kPeronospora, Field::kPlaceA, 1, Field::at(11), {{"LAT", 43.1}, {"LNG", 11.2}});
    report(Field::kOidio, Field::kPlaceA, 1, Field::at(12), {{"LAT", 43.1}, {"LNG", 11.2}});
    // Not counted, and neither is the next one, which has a DATA_LAVORAZIONE and no LNG: of three
    // OIDIO reports one remains, against two for the other type.
    report(Field::kOidio, Field::kPlaceA, 1, Field::at(12), {{"LAT", 0}, {"LNG", 0}});   // no position
    report(Field::kOidio, Field::kPlaceA, 1, Field::at(12), {{"LAT", 43.1}, {"DATA_LAVORAZIONE", Field::at(13)}});

    TfrmControlloVisivo b;
    b.resize(1094, 700);
    b.creaPnlBox(board::kStationMode);
    b.btPiuClick(31);
    ASSERT_EQ(b.summary().size(), 2);
    // The rows do not run by falling count: OIDIO with 1 stands before the type with 2.
    EXPECT_EQ(b.summary().at(0).descrizione, QStringLiteral("OIDIO"));
    EXPECT_EQ(b.summary().at(0).count, 1);
    EXPECT_EQ(b.summary().at(1).count, 2);
    EXPECT_EQ(b.dbgLS->item(1, 1)->text(), QStringLiteral("2"));
    b.VisualizzaMappa();
    // With no type chosen the address has no event_type parameter at all, rather than an empty
    // one.
    EXPECT_EQ(b.wbSensori_Edge->requestedUrl().toString(),
              QStringLiteral("https://app.orvantia.example/account/100/maps/luoghi/%1?events=true&event_status=open")
                  .arg(Field::kPlaceA));

    // A chosen type narrows the summary and the map.
    b.cbSegnalazioniLS->clear();
    // Row 0 carries an invalid QVariant and stands for no chosen type; the quiet place is read
    // with it further down.
    b.cbSegnalazioniLS->addItem(QString(), QVariant());
    for (const ReportTypeItem& t : reportTypes())
        b.cbSegnalazioniLS->addItem(t.nome, t.id);
    // findText gives -1 for a text it does not find, and the box would then have no current row.
    b.cbSegnalazioniLS->setCurrentIndex(b.cbSegnalazioniLS->findText(QStringLiteral("PERONOSPORA")));
    b.filtraEventi();
    ASSERT_EQ(b.summary().size(), 1);
    b.VisualizzaMappa();
    // The type goes between the two fixed parameters as its id, which the combo holds as item
    // data, not as the shown name.
    EXPECT_TRUE(b.wbSensori_Edge->requestedUrl().toString().endsWith(
        QStringLiteral("?events=true&event_type=%1&event_status=open").arg(Field::kPeronospora)));

    // No open report at the quiet place: a message and no page.
    b.btPiuClick(32);
    // Back to the blank row, so that the empty result comes from the place and not from the type
    // chosen above.
    b.cbSegnalazioniLS->setCurrentIndex(0);
    b.filtraEventi();
    b.VisualizzaMappa();
    EXPECT_TRUE(prompter->lastMessage().startsWith(board::kNoReport + QStringLiteral("\r\nIl Luogo ")));
    EXPECT_TRUE(prompter->lastMessage().endsWith(QStringLiteral(" non ha segnalazioni.")))
        << prompter->lastMessage().toStdString();
    // The open reports' list says the same where the rows would be.
    EXPECT_TRUE(emptyNote(b.findChild<QTableWidget*>(QStringLiteral("dbgLS"))).endsWith(QStringLiteral(" non ha segnalazioni.")));
    // With no report left VisualizzaMappa requests nothing, so the address is still the one of
    // station 31 with its type.
    EXPECT_TRUE(b.wbSensori_Edge->requestedUrl().toString().endsWith(   // no new page
        QStringLiteral("?events=true&event_type=%1&event_status=open").arg(Field::kPeronospora)));
}

} } // namespace ORV_FILE_NS
