// Field devices: what a model brings, the code and picture name, the missing
// data, the position, the SIM and battery alerts written on "Conferma", the
// device tab of the master-data browser and the editor's contract.
#include "EditorContract.h"
#include "TenantCheck.h"
#include "WeatherFixture.h"

#include "monitoring/board/CameraPictures.h"
#include "monitoring/devices/Hardware2.h"
#include "monitoring/weather/SensorReadings.h"
#include "monitoring/weather/StationLists.h"
#include "monitoring/weather/WeatherCharts.h"
#include "registries/equipment/Devices.h"
#include "registries/equipment/HardwareTab.h"
#include "registries/RegistriesArea.h"
#include "schema/SchemaUpgrade.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/OpenerIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QApplication>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

namespace {

// Tests the device rules at three levels: HardwareLogic on its own, the TfrmHardware2 dialog on
// top of it, and the HardwareTab that lists, filters, deletes and opens devices. SetUp() stores
// three devices that differ in model, place and active state, and the tests build on exactly those
// differences. Expected results are read back through a second HardwareLogic, the tab's grid or
// plain SQL counts, so that what was stored is checked and not only what an object holds in
// memory. Answers to questions are queued in the prompter before the call that asks them.
class DeviceTest : public WeatherTest {
protected:
    void SetUp() override {
        WeatherTest::SetUp();
        registries::registerRegistriesArea(*areas);
        // Only TEMP and PLUVI are stored although a PRO 2 brings five sensors, and remote restart
        // is off although the model switches it on. A test can thus tell the stored values from
        // the model's defaults.
        device(12, LandEstate::kColle, "Meteo Colle",
               {{"MODELLO", "PRO 2"}, {"CONNESSIONE", "METEO BRIDGE"}, {"WEBCAM", "TRUE"}, {"RIAVVIO_REMOTO", "FALSE"},
                {"ACCE_ONBOARD", "TEMP|PLUVI"}, {"DDNS", "colle.ddns.example"}, {"CODICE", "x"}});
        device(112, LandEstate::kValle, "Sensore Valle", {{"MODELLO", "LEAF"}, {"ATTIVO", "FALSE"}, {"CODICE", "y"}});
        // ATTIVO is null here, neither TRUE nor FALSE, so this device shows under "Tutti" but
        // under neither of the two state filters.
        device(113, LandEstate::kColle, "Senza Stato", {{"MODELLO", "SOIL"}, {"ATTIVO", QVariant()}, {"CODICE", "z"}});
    }
    // A null and an empty value both compare equal to QString() here; a test that needs a true
    // null asks value().isNull() itself.
    static QString v(const HardwareLogic& l, const char* field) { return l.value(QLatin1String(field)).toString(); }
    static qint64 count(const QString& sql, const QVariantMap& binds = {}) {
        return MDBData().scalar(DbRole::MainAux, sql, binds).toLongLong();
    }
    // Type 0 stands for alerts of every type: the condition :Y = 0 then holds for each row and the
    // type is not compared.
    static qint64 alerts(const QString& table, qint64 id, int type = 0) {
        return count(QStringLiteral("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = 100 AND FROM_TABLE = :T AND "
                                    "FROM_ID = :I AND (:Y = 0 OR ID_TIPO_ALERT = :Y)"),
                     {{"T", table}, {"I", id}, {"Y", type}});
    }
};

} // namespace

TEST_F(DeviceTest, WhatEachModelBrings) {
    struct Case {
        const char* model;
        const char* sensors;
        const char* connection;
        bool bridge;
    };
    // The sensor list is compared as one string, so its order matters as well as its content. The
    // flag is expected of both the camera and the remote restart, and it is true just for the
    // models that connect by METEO BRIDGE.
    const Case cases[] = {
        {"PRO 2", "TEMP|VENTO|UMIDITA|PLUVI|BATTERIA", "METEO BRIDGE", true},
        {"PRO 2 SIM", "TEMP|VENTO|UMIDITA|PLUVI|BATTERIA", "SIM", false},
        {"PRO 2 LORA", "TEMP|VENTO|UMIDITA|PLUVI|BATTERIA", "LORAWAN HELIUM", false},
        {"VUE", "TEMP|VENTO|UMIDITA|PLUVI|BATTERIA", "METEO BRIDGE", true},
        {"LEAF", "TEMP|UMIDITA|BATTERIA|BAGNAFOGLIA", "LORAWAN HELIUM", false},
        {"ESSENTIAL", "TEMP|UMIDITA|BATTERIA", "LORAWAN HELIUM", false},
        {"SOIL", "BATTERIA|UMIDITERR|TEMTERR", "LORAWAN HELIUM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // A fresh object for each model, so that nothing the previous model brought can carry over
        // into the next case.
        HardwareLogic l;
        l.load();
        l.prepareNew();
        l.chooseModel(QString::fromLatin1(c.model));
        EXPECT_EQ(v(l, "ACCE_ONBOARD"), QString::fromLatin1(c.sensors));
        EXPECT_EQ(v(l, "CONNESSIONE"), QString::fromLatin1(c.connection));
        EXPECT_EQ(l.hasCamera(), c.bridge);
        EXPECT_EQ(l.hasRemoteRestart(), c.bridge);
        EXPECT_EQ(v(l, "CODICE"), QString());   // no id yet
    }
    // From "PRO 2" to "SOIL": the battery stays first, the camera goes off.
    HardwareLogic l;
    // This time one object takes two models in turn, to show what a change of model keeps and what
    // it drops: TEMP, VENTO, UMIDITA and PLUVI go, BATTERIA is common to both.
    l.load();
    l.chooseModel(QStringLiteral("PRO 2"));
    l.chooseModel(QStringLiteral("SOIL"));
    EXPECT_EQ(v(l, "ACCE_ONBOARD"), QStringLiteral("BATTERIA|UMIDITERR|TEMTERR"));
    EXPECT_FALSE(l.hasCamera());
    // Variants of a model share a picture: "PRO 2 LORA" gives the same file that the tab shows for
    // a plain "PRO 2".
    EXPECT_EQ(registries::devices::modelPicture(QStringLiteral("PRO 2 LORA")), QStringLiteral("PRO2.png"));
    EXPECT_EQ(registries::devices::connectionPicture(QStringLiteral("LORAWAN TTN")), QStringLiteral("loraTTN.png"));
}

TEST_F(DeviceTest, MissingDataSensorsAndDdns) {
    HardwareLogic l;
    l.load();
    l.prepareNew();
    // The lists are compared in order, so the missing items must come in this sequence and not
    // merely be complete.
    EXPECT_EQ(l.missingItems(), (QStringList{"Descrizione", "Azienda", "Luogo", "Modello", "Connessione", "Sensori"}));
    l.setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("NUOVA"));
    l.setValue(QStringLiteral("AZIENDA"), LandEstate::kRossi);
    l.choosePlace(LandEstate::kColle);
    l.chooseModel(QStringLiteral("PRO 2"));
    EXPECT_EQ(l.missingItems(), QStringList{"DDNS"});   // the camera is on
    // DDNS is required only while the camera is on, so switching the camera off completes the
    // device without an address being entered.
    l.setCamera(false);
    EXPECT_TRUE(l.missingItems().isEmpty());
    l.chooseModel(QStringLiteral("ESSENTIAL"));
    // ESSENTIAL brings TEMP|UMIDITA|BATTERIA; taking all three away must leave an empty string
    // with no separator behind, which then counts as missing sensors.
    for (const char* code : {"TEMP", "UMIDITA"})
        l.setSensor(QString::fromLatin1(code), false);
    l.setSensor(QStringLiteral("BATTERIA"), false);
    EXPECT_EQ(v(l, "ACCE_ONBOARD"), QString());
    EXPECT_EQ(l.missingItems(), QStringList{"Sensori"});
}

TEST_F(DeviceTest, CodeAndPictureNameAfterTheFirstSave) {
    // Account and id are padded to five digits, 100 to 00100 and 37 to 00037. The place is lowered
    // and loses its dot, space and hyphen, "S. Pietro-Est" becoming "spietroest", while the model
    // is lowered but keeps its space.
    EXPECT_EQ(HardwareLogic::codeFor(37, QStringLiteral("S. Pietro-Est"), QStringLiteral("PRO 2")),
              QStringLiteral("00100-00037-spietroest-pro 2"));
    HardwareLogic l;
    l.load();
    l.prepareNew();
    l.setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("NUOVA"));
    l.setValue(QStringLiteral("AZIENDA"), LandEstate::kRossi);
    l.choosePlace(LandEstate::kColle);
    l.chooseModel(QStringLiteral("PRO 2"));
    l.setValue(QStringLiteral("DDNS"), QStringLiteral("nuova.example"));
    QVariant id;
    // The code and the picture name contain the id, which a new device has only once save() has
    // returned it; saved() is then given that id. The order of the two calls cannot be swapped.
    runInUnit([&] { id = l.save(); });
    l.saved(id);
    const QString five = QStringLiteral("%1").arg(id.toLongLong(), 5, 10, QLatin1Char('0'));
    // A second object loads the row, so the checks below see what reached the database and not
    // what l still holds.
    HardwareLogic stored;
    ASSERT_TRUE(stored.load(id));
    EXPECT_EQ(v(stored, "CODICE"), QStringLiteral("00100-") + five + QStringLiteral("-colle-pro 2"));
    EXPECT_EQ(v(stored, "FILE_IMG"), QStringLiteral("00100.") + five + QStringLiteral(".0000.00.00.00.0.00.001.0000.jpeg"));
    EXPECT_EQ(v(stored, "MODELLO"), QStringLiteral("PRO 2"));
    EXPECT_EQ(v(stored, "ATTIVO"), QStringLiteral("TRUE"));
    EXPECT_EQ(v(stored, "TIPO_HDW"), QStringLiteral("STAZIONE METEO"));
    // The camera switched off clears the picture name of a bridge device.
    stored.setCamera(false);
    EXPECT_EQ(v(stored, "FILE_IMG"), QString());
}

TEST_F(DeviceTest, PastedPosition) {
    HardwareLogic l;
    ASSERT_TRUE(l.load(12));
    EXPECT_TRUE(l.extractPosition(QStringLiteral("45.1234, 9.5")));
    EXPECT_EQ(v(l, "LAT"), QStringLiteral("45.1234"));
    EXPECT_EQ(v(l, "LNG"), QStringLiteral("9.5"));
    // Text that gives no point is refused with a message and leaves the earlier coordinates
    // untouched, as the LAT check below shows.
    EXPECT_FALSE(l.extractPosition(QStringLiteral("45 11")));
    EXPECT_EQ(prompter->lastMessage(), HardwareLogic::noPointText());
    EXPECT_EQ(v(l, "LAT"), QStringLiteral("45.1234"));
    // Pasting the hint text itself is accepted as "no position" and sets both coordinates to null.
    EXPECT_TRUE(l.extractPosition(HardwareLogic::pasteHint()));
    EXPECT_TRUE(l.value(QStringLiteral("LAT")).isNull());
    EXPECT_TRUE(l.value(QStringLiteral("LNG")).isNull());
    // Stored and read back at the column's precision.
    l.extractPosition(QStringLiteral("43.0564123, 11.4890001"));
    runInUnit([&] { l.save(); });
    HardwareLogic back;
    ASSERT_TRUE(back.load(12));
    EXPECT_EQ(v(back, "LAT"), QStringLiteral("43.0564123"));
}

TEST_F(DeviceTest, AlertsOnConfermaOnly) {
    const QDate sim(2025, 3, 31), bat(2024, 11, 30);
    {
        // A cancelled edit writes no alert.
        TfrmHardware2 w(nullptr);
        // Mode and id are set before show(), since the controls are expected to hold the device's
        // values as soon as the window is shown.
        w.frmSTATO = QStringLiteral("MODIFICA");
        w.hardwareID = 12;
        w.show();
        w.dates.value(QStringLiteral("SIM_SCADENZA"))->setDate(sim);
        // The answer has to be queued before reject(), which asks about the changed date.
        prompter->answers << true;
        w.reject();
        EXPECT_EQ(alerts(QStringLiteral("HARDWARE"), 12), 0);
    }
    {
        // A new device gets its alerts with its id.
        TfrmHardware2 w(nullptr);
        w.frmSTATO = QStringLiteral("INSERIMENTO");
        w.show();
        w.eDescrizione->setText(QStringLiteral("NUOVA STAZIONE"));
        w.logic.setValue(QStringLiteral("AZIENDA"), LandEstate::kRossi);
        w.logic.choosePlace(LandEstate::kColle);
        w.logic.chooseModel(QStringLiteral("LEAF"));
        // The three calls above changed the logic without going through the widgets, so the
        // controls are brought into line before the dates are entered and the dialog is accepted.
        w.syncControls();
        w.dates.value(QStringLiteral("SIM_SCADENZA"))->setDate(sim);
        w.dates.value(QStringLiteral("DATA_ULT_CAMBIO_BAT"))->setDate(bat);
        w.accept();
        ASSERT_EQ(w.result(), QDialog::Accepted) << qPrintable(prompter->messages.join(QLatin1Char('|')));
        // The highest id is taken for the new device, which holds as long as new ids lie above the
        // fixture's 113.
        const qint64 id = count(QStringLiteral("SELECT MAX(ID) FROM HARDWARE WHERE ACCOUNT = 100"));
        EXPECT_EQ(alerts(QStringLiteral("HARDWARE"), id, 1059), 1);
        EXPECT_EQ(alerts(QStringLiteral("HARDWARE"), id, 1060), 1);
        // The SIM alert must also carry the date entered and the device's description, so a row of
        // the right type with other contents does not pass.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ALERT WHERE FROM_ID = :I AND ID_TIPO_ALERT = 1059 "
                                       "AND DATA_SCADENZA = :D AND DESCRIZIONE = 'NUOVA STAZIONE'"),
                        {{"I", id}, {"D", sim}}),
                  1);
    }
}

TEST_F(DeviceTest, TheEditorShowsTheModelAndMasksTheCodes) {
    {
        // The position is stored first, so that the editor shows values that have been through the
        // database. A number such as 43.0583 has no exact binary form and could otherwise come
        // back with extra digits.
        HardwareLogic l;
        ASSERT_TRUE(l.load(12));
        l.extractPosition(QStringLiteral("43.0583, 11.4890001"));
        runInUnit([&] { l.save(); });
    }
    TfrmHardware2 w(nullptr);
    w.frmSTATO = QStringLiteral("MODIFICA");
    w.hardwareID = 12;
    w.show();
    EXPECT_EQ(w.cbModello->currentText(), QStringLiteral("PRO 2"));
    EXPECT_EQ(w.cbConnessione->currentText(), QStringLiteral("METEO BRIDGE"));
    // The position in Italian form, no binary tail.
    EXPECT_EQ(w.eLat->text(), QStringLiteral("43,0583"));
    EXPECT_EQ(w.eLng->text(), QStringLiteral("11,4890001"));
    // Camera and restart follow the stored flags, TRUE and FALSE, not the PRO 2 defaults, which
    // would switch both on.
    EXPECT_TRUE(w.tsTlc->isChecked());
    EXPECT_FALSE(w.tsRemoto->isChecked());
    // isVisibleTo() asks whether the box would show if the window did, so the result does not
    // depend on the window really being on screen.
    EXPECT_TRUE(w.gbVisteTLC->isVisibleTo(&w));
    EXPECT_TRUE(w.sensorBoxes.value(QStringLiteral("TEMP"))->isChecked());
    EXPECT_FALSE(w.sensorBoxes.value(QStringLiteral("VENTO"))->isChecked());
    // The "picture" property holds the file name, which lets the test check the image without
    // comparing pixels; a sensor that is off has the _OFF file.
    EXPECT_EQ(w.sensorPictures.value(QStringLiteral("VENTO"))->property("picture").toString(), QStringLiteral("102_OFF.png"));
    for (QLineEdit* e : {w.eSimPin, w.eSimPuk, w.eAppKey})
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    // Switching the camera off hides the view names.
    w.tsTlc->setChecked(false);
    EXPECT_FALSE(w.gbVisteTLC->isVisibleTo(&w));
    prompter->answers << true;
    w.reject();
}

TEST_F(DeviceTest, TheTabFiltersShowsPicturesAndDeletesWithAlerts) {
    registries::HardwareTab tab;
    tab.prepare();
    tab.reg->refresh();
    // Reads the rows the grid currently offers and sorts them, so the checks depend on the filter
    // and not on the grid's own order.
    auto shown = [&tab] {
        QStringList out;
        for (int r = 0; r < tab.reg->rowCount(); ++r)
            out << tab.reg->model().value(r, QStringLiteral("DESCRIZIONE")).toString();
        out.sort();
        return out;
    };
    EXPECT_EQ(shown(), (QStringList{"Meteo Colle", "Sensore Valle", "Senza Stato"}));   // "Tutti": every one
    tab.rbAttiviHDW->click();
    EXPECT_EQ(shown(), QStringList{"Meteo Colle"});
    tab.rbNONAttiviHDW->click();
    EXPECT_EQ(shown(), QStringList{"Sensore Valle"});
    tab.rbTuttiHDW->click();
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
    // user, so the test emits it by hand to make the place filter run.
    tab.cbLuogoHdw->setCurrentIndex(tab.cbLuogoHdw->findData(LandEstate::kColle));
    emit tab.cbLuogoHdw->activated(tab.cbLuogoHdw->currentIndex());
    EXPECT_EQ(shown(), (QStringList{"Meteo Colle", "Senza Stato"}));
    // The two filters combine: Colle has devices 12 and 113, and only 12 of them is active.
    tab.rbAttiviHDW->click();
    EXPECT_EQ(shown(), QStringList{"Meteo Colle"});
    // Index 0 lifts the place filter; together with "Tutti" all three devices are back.
    tab.cbLuogoHdw->setCurrentIndex(0);
    emit tab.cbLuogoHdw->activated(0);
    tab.rbTuttiHDW->click();
    EXPECT_EQ(shown().size(), 3);

    // The pictures of the current device.
    ASSERT_TRUE(tab.reg->locateId(12));
    tab.setSensori();
    EXPECT_EQ(tab.imgTLC->property("picture").toString(), QStringLiteral("telecamera.png"));
    EXPECT_EQ(tab.imgRiavvio->property("picture").toString(), QString());
    EXPECT_EQ(tab.imgModello->property("picture").toString(), QStringLiteral("PRO2.png"));
    EXPECT_EQ(tab.sensorPictures.value(QStringLiteral("PLUVI"))->property("picture").toString(),
              QStringLiteral("104.png"));
    ASSERT_TRUE(tab.reg->locateId(112));
    tab.setSensori();
    EXPECT_EQ(tab.imgTLC->property("picture").toString(), QString());

    // Deleting device 12 takes its alerts only; No keeps everything; a
    // refused deletion keeps both.
    for (const auto& [table, id] : {std::pair{"HARDWARE", 12}, {"HARDWARE", 112}, {"ATTREZZATURE", 12}})
        InserisciAggiornaAlert(QStringLiteral("x"), QString::fromLatin1(table), {}, QDate(2025, 1, 1), id, 0,
                               alert::SimHardware, LandEstate::kRossi, Decimal(), {}, {});
    ASSERT_EQ(alerts(QStringLiteral("HARDWARE"), 12), 1);
    QSqlRecord row12;
    ASSERT_TRUE(tab.reg->locateId(12));
    // The grid's current row is translated to the query's row before the record is read, as
    // filtering or sorting can make the two differ. The record is a copy, so it serves for both
    // calls below.
    row12 = tab.reg->query().record(tab.reg->model().sourceRow(tab.reg->currentRow()));
    prompter->answers << false;
    EXPECT_FALSE(registries::deleteHardware(row12));
    EXPECT_EQ(prompter->questions.last(), registries::deleteHardwareQuestion(QStringLiteral("Meteo Colle")));
    EXPECT_EQ(alerts(QStringLiteral("HARDWARE"), 12), 1);
    prompter->answers << true;
    EXPECT_TRUE(registries::deleteHardware(row12));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HARDWARE WHERE ID = 12")), 0);
    EXPECT_EQ(alerts(QStringLiteral("HARDWARE"), 12), 0);
    EXPECT_EQ(alerts(QStringLiteral("HARDWARE"), 112), 1);
    EXPECT_EQ(alerts(QStringLiteral("ATTREZZATURE"), 12), 1);

    // A measurement series now refers to device 112, so the database refuses to delete it. The
    // answer is Yes, so the false result comes from the failed deletion, and the alert must still
    // be there afterwards.
    series(5101, 112, LandEstate::kValle, QStringLiteral("wetness"), QStringLiteral("%"));
    tab.reg->refresh();
    ASSERT_TRUE(tab.reg->locateId(112));
    prompter->answers << true;
    EXPECT_FALSE(registries::deleteHardware(tab.reg->query().record(tab.reg->model().sourceRow(tab.reg->currentRow()))));
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore ")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HARDWARE WHERE ID = 112")), 1);
    EXPECT_EQ(alerts(QStringLiteral("HARDWARE"), 112), 1);
}

TEST_F(DeviceTest, TheTabOpensTheEditorThroughTheOpener) {
    EXPECT_TRUE(areas->hasOpener(QString::fromLatin1(openers::kHardware)));
    registries::HardwareTab tab;
    tab.prepare();
    tab.reg->refresh();
    ASSERT_TRUE(tab.reg->locateId(12));
    // openEditorIn() does not return while the modal dialog is open. The timer is therefore set
    // beforehand and fires inside the dialog's own event loop, where it edits and accepts the
    // form.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<TfrmHardware2*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->eDescrizione->text(), QStringLiteral("Meteo Colle"));
        w->eDescrizione->setText(QStringLiteral("METEO COLLE NORD"));
        w->accept();
    });
    tab.reg->openEditorIn(OpenMode::Edit);
    // No refresh() is called here: the tab itself must show the new description and still stand on
    // the edited device.
    EXPECT_EQ(tab.reg->currentValue(QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("METEO COLLE NORD"));
}

// Describes the device editor to the shared editor contract: how to prepare the data, open and
// fill the form, and count what was saved. The hooks capture nothing, so each one works from the
// database or from the form it is handed.
ORV_EDITOR_CONTRACT(deviceEditor) {
    EditorCase c;
    c.name = QStringLiteral("TfrmHardware2");
    c.prepare = [] {
        // The schema comes first because the rows below need its tables, and the clock is set
        // before the estate is built, so that the data and the editor share one fixed day.
        schema::UpdateDatabaseSchema(100);
        Clock::set(QDateTime(LandEstate::today(), QTime(10, 0)));
        LandEstate::build(100);
        LandEstate::buildOther(200);
        // A device of account 200 with a recognisable description, there to show whether work done
        // in account 100 touches another account's rows.
        insertRow(QStringLiteral("HARDWARE"), {{"ID", 77}, {"ACCOUNT", 200}, {"AZIENDA", 2101}, {"LUOGO", 2201},
                                               {"DESCRIZIONE", kOtherAccountMark}, {"TIPO_HDW", "STAZIONE METEO"},
                                               {"CODICE", "altro"}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* e = new TfrmHardware2(owner);
        e->frmSTATO = QStringLiteral("INSERIMENTO");
        return e;
    };
    c.fill = [](EditorForm* f) {
        auto* e = static_cast<TfrmHardware2*>(f);
        e->eDescrizione->setText(QStringLiteral("STAZIONE CONTRATTO"));
        e->logic.setValue(QStringLiteral("AZIENDA"), LandEstate::kRossi);
        e->logic.choosePlace(LandEstate::kColle);
        e->logic.chooseModel(QStringLiteral("ESSENTIAL"));
        // ESSENTIAL and the fields above are enough to save; the SIM date is added so that saving
        // also writes an alert, the side table named below.
        e->logic.setValue(QStringLiteral("SIM_SCADENZA"), QDate(2026, 3, 31));
        e->syncControls();
    };
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM HARDWARE WHERE ACCOUNT = 100"))
            .toInt();
    };
    c.otherRows = [] {
        // LIST joins id and description of every row of the other account into one string, so a
        // row added, removed or renamed there changes the result.
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT LIST(ID || ':' || DESCRIZIONE) FROM HARDWARE WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("HARDWARE");
    c.sideTables = {QStringLiteral("ALERT")};   // the SIM's deadline
    return c;
}

// Every statement of the station readings, the charts, the device editor and
// the device tab stays inside the account.
TEST_F(DeviceTest, StatementsStayInTheAccount) {
    series(5001, 12, LandEstate::kColle, QStringLiteral("temperature"), QStringLiteral("°C"));
    reading(5001, at(15, 9, 30), 20.0);
    // The check is created after the series and the reading are inserted, so it is concerned with
    // the statements under test and not with those that set up the data.
    TenantCheck check;
    const QString ids = stationSeriesIds(12);
    getMeteoSensValue(ids, sensor::kTemperature, QStringLiteral("L"), {});
    getMeteoSensValue(ids, sensor::kTemperature, QStringLiteral("D"), QStringLiteral("15.05.2024"));
    MeteoChartRequest r;
    r.station = stationNumber(12);
    r.from = QDate(2024, 5, 1);
    r.to = QDate(2024, 5, 15);
    r.rain = r.wetness = true;
    loadMeteoChart(r);
    QStringList l;
    getTLCofLocation(QStringLiteral("STAZIONE METEO"), LandEstate::kColle, l);
    HardwareLogic h;
    ASSERT_TRUE(h.load(12));
    // The date makes this save touch the alerts too, while the LEAF device below covers the path
    // of a new row.
    h.setDate(QStringLiteral("SIM_SCADENZA"), QDate(2025, 1, 31));
    runInUnit([&] { h.save(); });
    HardwareLogic n;
    n.load();
    n.prepareNew();
    n.setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("NUOVA"));
    n.setValue(QStringLiteral("AZIENDA"), LandEstate::kRossi);
    n.choosePlace(LandEstate::kColle);
    n.chooseModel(QStringLiteral("LEAF"));
    runInUnit([&] { n.save(); });
    registries::HardwareTab tab;
    tab.prepare();
    tab.reg->refresh();
    // Without this, an empty list of findings would also pass if no statement had been observed at
    // all.
    EXPECT_GT(check.statements(), 0);
    EXPECT_TRUE(check.findings().isEmpty()) << qPrintable(check.report());
}

} } // namespace ORV_FILE_NS
