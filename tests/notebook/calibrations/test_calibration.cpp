// Sprayer calibration: litres per hectare from the nozzle table, the tanks,
// the per-place text, saving once per sprayer and treatment, the history and
// the window's units of work.
#include "CalibrationFixture.h"

#include "base/PlaceLitres.h"
#include "notebook/calibrations/TaraturaATR.h"
#include "toolkit/editors/FormOpen.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QDialog>
#include <QTimer>
#include <utility>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

using namespace orv::test::calibration;

// Checks the sprayer calibration at two levels, on TaraturaLogic alone and through the window that
// holds one. Inputs and results are texts in public fields: a test sets the mode, the sprayer and
// the treatment, opens the logic, types figures and calls getErogazioneHA() or calcola() to
// refresh what depends on them before it saves. The outcome is read from those texts, from what
// the prompter recorded and from the rows of TARATURA_ATR. The mode and the ids have to be in
// place before open() or show(), which fill the fields from them.
class CalibrationTest : public CalibrationEstate {
protected:
    // By default the places make 2 ha, and both land on a half litre at 1041 litres per hectare:
    // 1.5 x 1041 = 1561.5 and 0.5 x 1041 = 520.5, which the tests expect as 1.562 and 521.
    static QList<PlaceHectares> colleValle(const char* colle = "1.5") {
        return {{QStringLiteral("Colle"), Decimal::fromString(QString::fromLatin1(colle))},
                {QStringLiteral("Valle"), Decimal::fromString(QStringLiteral("0.5"))}};
    }
    // Returns a logic already opened on a new calibration. The places are assigned before open()
    // because opening computes the litres and the per-place text at once. The planned surface is
    // still missing afterwards, so a test that wants save() to succeed has to give mqPrev.
    static TaraturaLogic fresh(const QList<PlaceHectares>& places = colleValle()) {
        TaraturaLogic l;
        l.frmSTATO = QStringLiteral("INSERIMENTO");
        l.idAtr = kSprayer;
        l.idTratta = kPlanned;
        l.superficiATR = places;
        l.open();
        return l;
    }
};

} // namespace

// The litres are nozzles x flow x 600 / (row width x speed). Eight open nozzles on two columns
// make 16, so 16 x 1.92 x 600 = 18432; divided by 2.95 x 6 it gives 1041.4, shown as 1.041, and by
// 2.95 x 8 it gives 781. A missing flow or a zero divisor ends in 0.
TEST_F(CalibrationTest, LitresPerHectareFromTheNozzleTable) {
    struct Case {
        const char* name;
        const char* update;   // the sprayer before opening
        const char* nozzle;
        const char* speed;
        const char* width;
        const char* expected;
    };
    const Case cases[] = {
        {"the worked example: 16 x 1.92 x 600 / 17.7", nullptr, "ROSSO (AL)", "6", "2,95", "1.041"},
        {"a quarter faster, a quarter less", nullptr, "ROSSO (AL)", "8", "2,95", "781"},
        {"no column count counts two", "UPDATE ATTREZZATURE SET N_COLONNE = NULL WHERE ID = 3", "ROSSO (AL)", "6",
         "2,95", "1.041"},
        {"a colour without a flow row", nullptr, "IKEUCHI", "6", "2,95", "0"},
        {"zero speed", nullptr, "ROSSO (AL)", "0", "2,95", "0"},
        {"zero row width", nullptr, "ROSSO (AL)", "6", "0", "0"},
        {"an empty speed", nullptr, "ROSSO (AL)", "", "2,95", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.update)
            MDBData().write(DbRole::Main, QString::fromLatin1(c.update));
        TaraturaLogic l = fresh();
        l.tipoUgelli = QString::fromLatin1(c.nozzle);
        l.kmOra = QString::fromLatin1(c.speed);
        l.larghezzaFilari = QString::fromLatin1(c.width);
        // Opening has already computed ltHa from the sprayer's defaults, so without this call the
        // three texts typed above would not reach the result and the old figure would be compared.
        l.getErogazioneHA();
        EXPECT_EQ(l.ltHa, QString::fromLatin1(c.expected));
        // At zero litres the places keep their hectares and lose the LT part; a text left over
        // from opening would still carry it.
        if (QString::fromLatin1(c.expected) == QLatin1String("0")) {
            EXPECT_EQ(l.poderiErogazione, QStringLiteral("Colle (HA 1,50)  - Valle (HA 0,50)  - "));
        }
        // The cases share one sprayer, so its two columns are put back before the next case opens
        // on it.
        if (c.update)
            MDBData().write(DbRole::Main, QStringLiteral("UPDATE ATTREZZATURE SET N_COLONNE = 2 WHERE ID = 3"));
    }
}

TEST_F(CalibrationTest, DefaultsFromTheSprayerAndLitresPerPlace) {
    TaraturaLogic l = fresh();
    EXPECT_EQ(l.ugelliAperti, QStringLiteral("8"));
    EXPECT_EQ(l.disposizione, QStringLiteral("X X X X X X X X "));
    EXPECT_EQ(l.tipoUgelli, QStringLiteral("ROSSO (AL)"));
    EXPECT_EQ(l.pressione, QStringLiteral("10"));
    EXPECT_EQ(l.kmOra, QStringLiteral("6,00"));
    EXPECT_EQ(l.ltHa, QStringLiteral("1.041"));
    EXPECT_EQ(l.poderiErogazione, QStringLiteral("Colle (HA 1,50  LT 1.562)  - Valle (HA 0,50  LT 521)  - "));
}

// A place's hectares with decimals and a name holding the separators reach
// the form whole through the opener's argument.
TEST_F(CalibrationTest, LitresPerPlaceKeepDecimalHectaresAndNames) {
    const QList<PlaceHectares> places{{QStringLiteral("Colle Alto"), Decimal::fromString(QStringLiteral("2.80"))},
                                      {QStringLiteral("Valle; Pozzo, Sud"), Decimal::fromString(QStringLiteral("0.5"))}};
    TaraturaLogic l = fresh(placesFromArg(placesArg(places)));
    EXPECT_EQ(l.poderiErogazione,
              QStringLiteral("Colle Alto (HA 2,80  LT 2.915)  - Valle; Pozzo, Sud (HA 0,50  LT 521)  - "));
}

// The litres per place that the calibration window and the demo estate
// both write: hectares with two decimals, litres rounded to units with the
// thousands marked, no litres without litres per hectare.
TEST(LitresPerPlace, ComposedFromThePlacesAndTheLitresPerHectare) {
    const auto d = [](const char* v) { return Decimal::fromString(QString::fromLatin1(v)); };
    const QList<PlaceHectares> colleValle{{QStringLiteral("Colle"), d("2.8")}, {QStringLiteral("Valle"), d("0.33")}};
    struct Case {
        const char* name;
        QList<PlaceHectares> places;
        // An absent figure differs from a zero result: without a value the LT part is left out,
        // while a place of 0 ha at 350 litres still shows LT 0.
        std::optional<Decimal> litresPerHa;
        const char* expected;
    };
    // The roundings by hand: 2.8 x 1041 = 2914.8 gives 2.915, 0.33 x 1041 = 343.53 gives 344 and
    // 0.33 x 350 = 115.5 gives 116. The last place is followed by the separator too.
    const Case cases[] = {
        {"litres per place, thousands marked", colleValle, d("1041"), "Colle (HA 2,80  LT 2.915)  - Valle (HA 0,33  LT 344)  - "},
        {"a half litre rounds up", {{QStringLiteral("Poggio"), d("0.33")}}, d("350"), "Poggio (HA 0,33  LT 116)  - "},
        {"no litres per hectare: hectares alone", colleValle, std::nullopt, "Colle (HA 2,80)  - Valle (HA 0,33)  - "},
        {"a place of no hectares", {{QStringLiteral("Orto"), Decimal()}}, d("350"), "Orto (HA 0,00  LT 0)  - "},
        {"no places", {}, d("350"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(litresPerPlaceText(c.places, c.litresPerHa).toStdString(), std::string(c.expected));
    }
}

// The expected figures stand for a tank of 1000 litres: 1000 / 500 = 2 ha a tank, and 30000 m² are
// 3 ha, which take 3 / 2 = 1.5 tanks. calcola() works from the texts as they are now, so it is
// called again after each change.
TEST_F(CalibrationTest, HectaresPerTankAndTanks) {
    TaraturaLogic l = fresh();
    l.ltHa = QStringLiteral("500");
    l.mqPrev = QStringLiteral("30000");
    l.calcola();
    EXPECT_EQ(l.haXBotte, QStringLiteral("2,00"));
    EXPECT_EQ(l.bottiXSuperficie, QStringLiteral("1,50"));
    l.mqPrev.clear();
    l.calcola();
    EXPECT_EQ(l.bottiXSuperficie, QStringLiteral("0"));
    // Litres per hectare divide the tank's capacity, so a zero here has to give 0 instead of a
    // division by zero.
    l.ltHa = QStringLiteral("0");
    l.calcola();
    EXPECT_EQ(l.haXBotte, QStringLiteral("0"));
}

// The hectares a tank covers and the tanks the surface takes are held to
// what their columns store as the typed litres or surface are left: past it
// the typed field is refused by its own caption and goes back to its figure;
// the save refuses the same by the typed field's name. Control rows stand.
TEST_F(CalibrationTest, ATankFigurePastItsColumnIsRefusedAtTheTypedField) {
    // The capacity is chosen to push a derived figure over its limit with an ordinary looking
    // entry: 1000000 litres / 500 = 2000 ha a tank passes, while 1000000 / 0.01 = 100000000 ha
    // does not fit. The tank of 1 litre serves the number of tanks.
    const struct {
        const char* name;
        int capacity;        // litres of the sprayer
        const char* field;   // the field typed
        const char* typed;
        const char* refused;   // the caption named; nullptr: it stands
    } cases[] = {
        {"control: 2.000 ha a tank", 1000000, "eLtHa", "500", nullptr},
        {"100.000.000 ha a tank", 1000000, "eLtHa", "0,01", "Erogazione LT/HA"},
        {"control: 10.400 tanks", 1, "eMqPrev", "100000000", nullptr},
        {"30.000.000 tanks", 1, "eMqPrev", "300000000", "Superficie Prevista mq"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE ATTREZZATURE SET CAPACITA_LT = %1 WHERE ID = %2")
                                          .arg(c.capacity)
                                          .arg(kSprayer));
        TfrmTaraturaATR form(nullptr);
        form.logic.frmSTATO = QStringLiteral("INSERIMENTO");
        form.frmSTATO = form.logic.frmSTATO;
        form.logic.idAtr = kSprayer;
        form.logic.idTratta = kPlanned;
        form.logic.mqPrev = QStringLiteral("10000");
        form.show();
        QApplication::processEvents();
        auto* e = form.findChild<QLineEdit*>(QLatin1String(c.field));
        ASSERT_TRUE(e);
        // The field is entered as if by Tab before its text is read, since that text is the figure
        // a refusal has to bring back.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(e, &in);
        const QString before = e->text();
        prompter->messages.clear();
        // insert() replaces the selection, so the typed text stands alone instead of being joined
        // to the old figure. No key or focus change ends the edit here, so editingFinished is
        // emitted by hand to make the window check it.
        e->selectAll();
        e->insert(QString::fromLatin1(c.typed));
        Q_EMIT e->editingFinished();
        if (!c.refused) {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
            EXPECT_EQ(e->text(), QString::fromLatin1(c.typed));
            continue;
        }
        EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Numero troppo grande in «%1»: il campo non lo può contenere. "
                                                          "Nulla è stato registrato.")
                                               .arg(QString::fromUtf8(c.refused)));
        EXPECT_EQ(e->text(), before);
        EXPECT_NE(form.lbHaXBotte->text(), QStringLiteral("100.000.000,00"));
        // Given by the logic, the save names the typed field too.
        TaraturaLogic l = fresh();
        l.mqPrev = QStringLiteral("10000");
        (QLatin1String(c.field) == QLatin1String("eLtHa") ? l.ltHa : l.mqPrev) = QString::fromLatin1(c.typed);
        // The text was assigned straight to the logic, with no field to react to it, so the
        // derived figures are refreshed before save() judges them.
        l.calcola();
        EXPECT_FALSE(l.save());
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.refused))))
            << prompter->lastMessage().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR")), 0);
    }
}

// Two items are cleared here and the message names three, because fresh() gives no planned
// surface. The gaps come together in one message, not one at a time.
TEST_F(CalibrationTest, MissingItemsSaveNothing) {
    TaraturaLogic l = fresh();
    l.kmOra.clear();
    l.ltHa.clear();
    EXPECT_FALSE(l.save());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n"
                                                      "- Erogazione LT HA\r\n"
                                                      "- Superficie Prevista per il  Trattamento\r\n"
                                                      "- Velocità di Lavoro\r\n"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR")), 0);
}

// A note longer than its column is refused naming the field, nothing
// written; one that fits is stored whole.
TEST_F(CalibrationTest, ANoteLongerThanItsColumnIsRefusedNotCut) {
    // The limit is read from Firebird's own catalogue, where rdb$relation_fields leads from the
    // column to its definition and rdb$fields holds the length in characters, so the test follows
    // the schema instead of repeating a number.
    const int holds = MDBData()
                          .scalar(DbRole::Main, QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf "
                                                               "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                                               "where rf.rdb$relation_name = 'TARATURA_ATR' "
                                                               "and trim(rf.rdb$field_name) = 'NOTE'"))
                          .toInt();
    ASSERT_GT(holds, 0);
    TaraturaLogic l = fresh();
    l.mqPrev = QStringLiteral("25000");
    l.note = QString(holds + 60, QLatin1Char('n'));
    EXPECT_FALSE(l.save());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»")) &&
                prompter->lastMessage().contains(QString::number(holds)))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR")), 0);
    // Exactly as long as the column allows and with a different ending, so that losing even the
    // last character would show. The same logic can still save after its refusal.
    l.note = QString(holds - 3, QLatin1Char('n')) + QStringLiteral("end");
    ASSERT_TRUE(l.save()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::Main, QStringLiteral("SELECT NOTE FROM TARATURA_ATR WHERE ACCOUNT = 100"))
                  .toString(),
              l.note);
}

TEST_F(CalibrationTest, SavingTwiceUpdatesOneRowAndLargeValuesComeBackExactly) {
    TaraturaLogic l = fresh();
    l.mqPrev = QStringLiteral("25000");
    l.note = QStringLiteral("Prima prova");
    ASSERT_TRUE(l.save());
    EXPECT_EQ(l.info, QStringLiteral("INSERITO Atomizzatore tr"));
    const qint64 first = l.idTaratura;
    l.kmOra = QStringLiteral("5");
    l.getErogazioneHA();
    ASSERT_TRUE(l.save());
    EXPECT_TRUE(l.info.startsWith(QStringLiteral("MODIFICATO ")));
    EXPECT_EQ(l.idTaratura, first);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR WHERE ACCOUNT = 100")), 1);
    // 16 x 1.92 x 600 / (2.95 x 5) = 1249.6: over 999 litres, and 25,000 m².
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR WHERE EROGAZIONE_LT_HA = 1250 "
                                   "AND SUPERFICIE_PREVISTA = 25000 AND VELOCITA = 5")),
              1);

    TaraturaLogic again;
    again.frmSTATO = QStringLiteral("MODIFICA");
    again.idAtr = kSprayer;
    again.idTratta = kPlanned;
    again.idTaratura = first;
    again.open();
    EXPECT_EQ(again.ltHa, QStringLiteral("1.250"));
    EXPECT_EQ(again.mqPrev, QStringLiteral("25000,00"));
    EXPECT_EQ(again.note, QStringLiteral("Prima prova"));

    const auto rows = again.history(QDate(2024, 1, 1), QDate(2024, 12, 31));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values.value(QStringLiteral("NOME_TRATTAMENTO")).toString(), QStringLiteral("Antiperonosporico"));
    EXPECT_TRUE(again.history(QDate(2024, 5, 21), QDate(2024, 12, 31)).isEmpty());
    TaraturaLogic copy = fresh();
    // Copying replaces the defaults fresh() had put in: the speed goes from 6,00 to 5,00, and the
    // hectares a tank covers match the copied litres, 1000 / 1250 = 0.8.
    copy.copyFrom(rows[0]);
    EXPECT_EQ(copy.kmOra, QStringLiteral("5,00"));
    EXPECT_EQ(copy.haXBotte, QStringLiteral("0,80"));
}

// Cancelling after a save has to undo the calibration and nothing else. The treatment's new name
// is written in the outer unit before the window opens, so finding it afterwards, with
// TARATURA_ATR empty, shows that only the window's own work was rolled back.
TEST_F(CalibrationTest, AnnullaAfterASaveInsideAnOuterUnitKeepsTheOuterWork) {
    UnitOfWork outer;
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TRATTAMENTI_PROG SET NOME = 'Cambiato' WHERE ID = 9901"));
    {
        TfrmTaraturaATR form(nullptr);
        form.logic.frmSTATO = QStringLiteral("INSERIMENTO");
        form.frmSTATO = form.logic.frmSTATO;
        form.logic.idAtr = kSprayer;
        form.logic.idTratta = kPlanned;
        form.logic.mqPrev = QStringLiteral("10000");
        form.show();
        EXPECT_EQ(form.eLtHa->text(), QStringLiteral("1.041"));
        form.imgInserisci->click();
        EXPECT_EQ(form.lbInfo->text().left(9), QStringLiteral("INSERITO "));
        EXPECT_EQ(form.dbgTaraturaStoricoATR->rowCount(), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR")), 1);
        prompter->answers << true;
        form.btAnnullaTrattamento->click();
        EXPECT_EQ(prompter->questions.last(), QStringLiteral("VUOI ANNULLARE  LA TARATURA ?"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI_PROG WHERE NOME = 'Cambiato'")), 1);
    outer.rollback();
}

// Both passes open the same window and press the same button. The queued yes is used only where
// the speed is typed; in the other pass the window has to close without a question.
TEST_F(CalibrationTest, AnnullaAsksOnlyWhenSomethingChanged) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a field typed" : "nothing changed");
        prompter->questions.clear();
        prompter->answers = {true};
        TfrmTaraturaATR form(nullptr);
        form.logic.frmSTATO = QStringLiteral("INSERIMENTO");
        form.frmSTATO = form.logic.frmSTATO;
        form.logic.idAtr = kSprayer;
        form.logic.idTratta = kPlanned;
        form.logic.mqPrev = QStringLiteral("10000");
        form.show();
        QApplication::processEvents();
        if (typed)
            form.eKmOra->setText(QStringLiteral("7,5"));
        form.btAnnullaTrattamento->click();
        EXPECT_EQ(prompter->questions.size(), typed ? 1 : 0) << prompter->questions.join("|").toStdString();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR")), 0);
}

// An id of -1 stands for a calibration still to be made and gives the insert caption; 4242 gives
// the edit caption.
TEST_F(CalibrationTest, TheOpenerCaptionsTheWindowByItsMode) {
    for (const auto& [idTaratura, caption] : {std::pair<qint64, const char*>{-1, "INSERIMENTO ATTREZZATURA"},
                                              std::pair<qint64, const char*>{4242, "MODIFICA ATTREZZATURA"}}) {
        SCOPED_TRACE(caption);
        OpenRequest r;
        r.record = kSprayer;
        r.args.insert(QStringLiteral("idTrattamento"), kPlanned);
        r.args.insert(QStringLiteral("idTaratura"), idTaratura);
        QString seen;
        // The opener blocks in the dialog's own event loop, so the timer is queued beforehand and
        // fires inside it. Closing the dialog there is what lets openTaraturaATR() return. If no
        // dialog is active, seen stays empty and the comparison fails.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen = d->windowTitle();
                d->done(QDialog::Rejected);
            }
        });
        openTaraturaATR(r);
        EXPECT_EQ(seen, QString::fromUtf8(caption));
    }
}

// No outer unit is open here, so confirming has to commit by itself. The row is looked for under
// MainAux, not under Main where this file writes, as the sign that it was committed.
TEST_F(CalibrationTest, ConfermaAloneCommitsItsOwnTransaction) {
    TfrmTaraturaATR form(nullptr);
    form.logic.frmSTATO = QStringLiteral("INSERIMENTO");
    form.frmSTATO = form.logic.frmSTATO;
    form.logic.idAtr = kSprayer;
    form.logic.idTratta = kPlanned;
    form.logic.mqPrev = QStringLiteral("10000");
    form.show();
    form.imgInserisci->click();
    form.btConfermaTrattamento->click();
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR")).toInt(), 1);
}

TEST_F(CalibrationTest, Screenshot) {
    if (!qEnvironmentVariableIsSet("ORV_SCREENSHOTS"))
        GTEST_SKIP() << "ORV_SCREENSHOTS not set";
    TaraturaLogic earlier = fresh();
    earlier.mqPrev = QStringLiteral("18000");
    earlier.note = QStringLiteral("Ugelli controllati");
    earlier.save();
    // The earlier calibration moves to treatment 8800, added just below with its own name and
    // date, so that the history can show a row of another treatment. It is the only row saved so
    // far, hence no WHERE.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TARATURA_ATR SET ID_TRATTAMENTO = 8800"));
    insertRow(QStringLiteral("TRATTAMENTI_PROG"), {{"ID", 9900}, {"ACCOUNT", 100}, {"ID_TRATTAMENTO", 8800},
                                                   {"NOME", "Antioidico"}, {"DATA", QDate(2024, 5, 3)}});
    TfrmTaraturaATR form(nullptr);
    form.logic.frmSTATO = QStringLiteral("INSERIMENTO");
    form.frmSTATO = form.logic.frmSTATO;
    form.logic.idAtr = kSprayer;
    form.logic.idTratta = kPlanned;
    form.logic.superficiATR = colleValle();
    form.logic.mqPrev = QStringLiteral("23000");
    form.lbNomeTr->setText(QStringLiteral("Antiperonosporico"));
    form.lbDataTratta->setText(QStringLiteral("20/05/2024"));
    form.resize(1100, 720);
    form.show();
    QApplication::processEvents();
    form.grab().save(QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/taratura-atr.png"));
    form.reject();
}

} } // namespace ORV_FILE_NS
