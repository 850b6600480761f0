// Work types: defaults, kind and flags, VAT, speed and hours with the row
// length, spins, missing data, the locked system rows, the tab's delete and
// the editor contract.
#include "EditorContract.h"
#include "RegistriesFixture.h"

#include "data/NamedQuery.h"
#include "data/StoredFigure.h"
#include "registries/browser/AnagraficheLogic.h"
#include "registries/browser/AnagraficheTabs.h"
#include "registries/worktypes/TipoLavo.h"
#include "toolkit/grids/GridModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

namespace {

// A null field and an empty one both read as "", so a check against "" shows a cleared field
// without telling the two apart.
QString v(const TipoLavoLogic& l, const char* field) { return l.value(QLatin1String(field)).toString(); }

// Reads the row through the named list query, the shape deleteWorkType gets in these tests. All
// rows are fetched before locate, so the search does not depend on how many were read so far. The
// check is an EXPECT because an ASSERT cannot be used in a function that returns a value; an id
// that is not found fails the test but execution goes on to the return.
QSqlRecord workTypeRow(qint64 id) {
    std::unique_ptr<NamedQuery> q = MDBData().create(QStringLiteral("SQLTipoLavo"));
    q->open();
    q->fetchAll();
    EXPECT_TRUE(q->locate(QStringLiteral("ID"), id));
    return q->record(q->currentRow());
}

} // namespace

// Both conversions treat the row length in metres as the distance covered in the given time: km/h
// = length / 1000 / hours. 3000 m in 1:30 is 3 / 1.5 = 2,00, and 3100 m in twenty minutes is 3.1 x
// 3 = 9,30.
TEST(WorkTypeTimes, SpeedFromHoursAndBackWithTheRowLength) {
    struct Case {
        const char* name;
        const char* hours;
        int length;
        const char* speed;
    };
    // No time or a zero time gives the plain text "0" instead of a division by zero, while an
    // unreadable hour part counts as 1, so "x:00" equals "1:00".
    const Case fromHours[] = {
        {"one hour at 3100 m", "1:00", 3100, "3,10"},
        {"one hour written without minutes", "1", 3100, "3,10"},
        {"an hour and a half", "1:30", 3000, "2,00"},
        {"h.mm is hours and minutes", "1.30", 3000, "2,00"},
        {"twenty minutes", "0:20", 3100, "9,30"},
        {"empty", "", 3100, "0"},
        {"zero", "0", 3100, "0"},
        {"zero written as a time", "0:00", 3100, "0"},
        {"a part that is not a number counts as 1", "x:00", 3100, "3,10"},
    };
    for (const Case& c : fromHours) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TipoLavoLogic::speedFromHours(QString::fromLatin1(c.hours), c.length), c.speed);
    }
    struct Back {
        const char* name;
        const char* speed;
        int length;
        const char* hours;
    };
    // The way back divides by the speed: 3 km at 2 km/h is 1.5 hours, "01:30". Comma and point are
    // both read as the decimal sign. 10 km at 0,01 km/h would take 1000 hours, which no time of
    // day can hold, so the result is empty and not "0".
    const Back fromSpeed[] = {
        {"3,1 km/h at 3100 m", "3,1", 3100, "01:00"},
        {"machine form", "3.1", 3100, "01:00"},
        {"two", "2", 3000, "01:30"},
        {"empty", "", 3100, "0"},
        {"zero", "0", 3100, "0"},
        {"zero with decimals", "0,00", 3100, "0"},
        {"not a number counts as 1", "abc", 3000, "03:00"},
        {"too slow for a day gives no time of day", "0,01", 10000, ""},
    };
    for (const Back& c : fromSpeed) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TipoLavoLogic::hoursFromSpeed(QString::fromLatin1(c.speed), c.length), c.hours);
    }
    // The length is recovered as hours x speed x 1000: 1.5 x 2 x 1000 = 3000. When either figure
    // is null there is nothing to multiply and the fallback is 3070, not the 3100 that a new work
    // type starts with.
    EXPECT_EQ(TipoLavoLogic::rowLengthFrom(QStringLiteral("01:00"), QStringLiteral("3.10")), 3100);
    EXPECT_EQ(TipoLavoLogic::rowLengthFrom(QStringLiteral("01:30"), QStringLiteral("2")), 3000);
    EXPECT_EQ(TipoLavoLogic::rowLengthFrom(QVariant(), QStringLiteral("2")), 3070);
    EXPECT_EQ(TipoLavoLogic::rowLengthFrom(QStringLiteral("01:30"), QVariant()), 3070);
}

TEST_F(RegistriesTest, ANewWorkTypeTakesItsDefaultsAndTheKindSetsCodeAndFlags) {
    TipoLavoLogic l;
    l.load();
    l.applyDefaults();
    // Stored amounts carry four decimals and a point; the editor shows the same figure as "10,00".
    EXPECT_EQ(v(l, "COSTO_HA_STIMATO"), "10.0000");
    EXPECT_EQ(v(l, "PREZZO_ORA"), "10.0000");
    EXPECT_EQ(v(l, "PREZZO_HA"), "10.0000");
    EXPECT_EQ(l.vatChoice(), "10");
    EXPECT_EQ(v(l, "SOGG_A_TRATTRICE"), "TRUE");
    EXPECT_EQ(v(l, "RICH_ATTREZZA"), "TRUE");
    EXPECT_EQ(v(l, "RICH_PRODOTTO"), "FALSE");
    EXPECT_EQ(v(l, "REGISTRO_LAVO"), "TRUE");
    EXPECT_EQ(v(l, "RICH_INS_QTA"), "FALSE");
    EXPECT_EQ(l.rowLength(), 3100);

    // An equipment kind is set before choosing MANUALE so that the choice has something to clear;
    // otherwise the empty check below would pass without proving anything.
    l.setValue(QStringLiteral("TIPO_ATTREZZATURA"), QStringLiteral("TRINCIA"));
    l.chooseKind(QStringLiteral("MANUALE"));
    EXPECT_TRUE(v(l, "CODICE").startsWith(QStringLiteral("MAN")));
    // The code has to be more than its three-letter prefix.
    EXPECT_GT(v(l, "CODICE").size(), 3);
    EXPECT_EQ(v(l, "SOGG_A_TRATTRICE"), "FALSE");
    EXPECT_FALSE(l.needsEquipment());
    EXPECT_FALSE(l.equipmentKindShown());
    EXPECT_EQ(v(l, "TIPO_ATTREZZATURA"), "");
    // Choosing again replaces the code and the flags of the first choice, so the MAN prefix must
    // not survive and the tractor flag returns to TRUE.
    l.chooseKind(QStringLiteral("MECCANICA"));
    EXPECT_TRUE(v(l, "CODICE").startsWith(QStringLiteral("MEC")));
    EXPECT_EQ(v(l, "TIPO_LAVORAZIONE"), "MECCANICA");
    EXPECT_EQ(v(l, "SOGG_A_TRATTRICE"), "TRUE");
    EXPECT_TRUE(l.equipmentKindShown());
    l.chooseKind(QStringLiteral("GENERICA"));
    EXPECT_FALSE(l.equipmentKindShown());

    // VAT: an exemption is rate 0 and its text; a rate empties the text.
    l.chooseVat(QStringLiteral("ESENTE ART 15"));
    // The exemption and the rate share one choice: vatChoice gives back the text when there is
    // one, even though the stored rate is 0.0000.
    EXPECT_EQ(v(l, "ALIVA"), "0.0000");
    EXPECT_EQ(v(l, "TIPO_ESENZIONE_IVA"), "ESENTE ART 15");
    EXPECT_EQ(l.vatChoice(), "ESENTE ART 15");
    l.chooseVat(QStringLiteral("22"));
    EXPECT_EQ(v(l, "ALIVA"), "22.0000");
    EXPECT_EQ(v(l, "TIPO_ESENZIONE_IVA"), "");
    // The leading zero must survive the round trip, since the choice is compared as text and "4"
    // would not match "04".
    l.chooseVat(QStringLiteral("04"));
    EXPECT_EQ(l.vatChoice(), "04");

    // Products off clears their kind.
    l.setNeedsProducts(true);
    l.setValue(QStringLiteral("TIPO_PRODOTTO"), QStringLiteral("FITOFARMACO"));
    l.setNeedsProducts(false);
    EXPECT_EQ(v(l, "TIPO_PRODOTTO"), "");
}

// One object is carried through the whole test, so each step starts from the figures the last one
// left. Setting hours recomputes the speed, while setting the speed or the row length recomputes
// the hours; moving a block changes the expected numbers after it.
TEST_F(RegistriesTest, SpinsAndTheRowLengthMoveHoursAndSpeedWithinTheirBounds) {
    TipoLavoLogic l;
    l.load();
    l.applyDefaults();
    l.setHours(QStringLiteral("1:00"));
    EXPECT_EQ(l.speedText(), "3,10");
    EXPECT_EQ(l.hoursText(), "01:00");
    // One step is a tenth of an hour, six minutes. At 3100 m the speed becomes 3.1 / 1.1 = 2.818,
    // shown as 2,82.
    l.stepHours(true);
    EXPECT_EQ(l.hoursText(), "01:06");
    EXPECT_EQ(l.speedText(), "2,82");
    l.setSpeed(QStringLiteral("3,1"));
    EXPECT_EQ(l.hoursText(), "01:00");
    // The row length's spin, and its field when left, bring the hours along.
    l.stepRowLength(true);
    // The speed stays at 3,1 while the length grows by 100 m, so the time is 3.2 / 3.1 hours, 61.9
    // minutes, rounded to 01:02. With 6200 m it is exactly two hours.
    EXPECT_EQ(l.rowLength(), 3200);
    EXPECT_EQ(l.hoursText(), "01:02");
    l.setRowLength(QStringLiteral("6200"));
    EXPECT_EQ(l.hoursText(), "02:00");
    // Text that is not a number leaves the last good length in place.
    l.setRowLength(QStringLiteral("abc"));
    EXPECT_EQ(l.rowLength(), 6200);
    // Bounds.
    l.setHours(QStringLiteral("9:58"));
    // 9:58 plus six minutes would be 10:04; the spin stops at 10:00 and a further step stays
    // there.
    l.stepHours(true);
    EXPECT_EQ(l.hoursText(), "10:00");
    l.stepHours(true);
    EXPECT_EQ(l.hoursText(), "10:00");
    l.setHours(QStringLiteral("0:03"));
    // Three minutes less six is held at zero, and a zero time gives a zero speed, not a division
    // error.
    l.stepHours(false);
    EXPECT_EQ(l.hoursText(), "00:00");
    EXPECT_EQ(l.speedText(), "0,00");
    l.setSpeed(QStringLiteral("29,8"));
    l.stepSpeed(true);
    EXPECT_EQ(l.speedText(), "30,00");
    l.stepSpeed(true);
    EXPECT_EQ(l.speedText(), "30,00");
    l.setSpeed(QStringLiteral("0,5"));
    // The speed stops at zero too, and the hours follow to 00:00 instead of being computed from
    // 3.1 / 0.
    l.stepSpeed(false);
    EXPECT_EQ(l.speedText(), "0,00");
    EXPECT_EQ(l.hoursText(), "00:00");
    // Up never lowers what was typed past a spin's range.
    l.setSpeed(QStringLiteral("45"));
    // 45 is above the 30 where the spin stops. Clamping the result blindly would pull it down to
    // 30 on an upward step; the value must stay as typed. The same holds for 12:00 against the
    // 10:00 bound.
    l.stepSpeed(true);
    EXPECT_EQ(l.speedText(), "45,00");
    l.setHours(QStringLiteral("12:00"));
    l.stepHours(true);
    EXPECT_EQ(l.hoursText(), "12:00");
    // The two fields are set directly and browse then derives the length from them: 5 x 4 x 1000 =
    // 20000, the upper bound of its spin.
    l.setValue(QStringLiteral("ORE_HA"), QStringLiteral("05:00"));
    l.setValue(QStringLiteral("VELO_HA_STIMATA"), 4);
    l.browse();
    ASSERT_EQ(l.rowLength(), 20000);
    // An empty return means that the step had nothing to report; at the bound it also leaves the
    // length, and so the hours, as they were.
    EXPECT_TRUE(l.stepRowLength(true).isEmpty());
    EXPECT_EQ(l.rowLength(), 20000);
    EXPECT_EQ(l.hoursText(), "05:00");
    EXPECT_TRUE(l.stepRowLength(false).isEmpty());
    // 19.9 km at 4 km/h is 4.975 hours, 4:58:30, which rounds to 04:59.
    EXPECT_EQ(l.rowLength(), 19900);
    EXPECT_EQ(l.hoursText(), "04:59");
    // Amounts move by 0.5. From 99999.8 a full step would give 100000.3, so the result is cut to
    // 100000.
    l.stepAmount(QStringLiteral("PREZZO_HA"), true);
    EXPECT_EQ(v(l, "PREZZO_HA"), "10.5000");
    l.setValue(QStringLiteral("PREZZO_HA"), 99999.8);
    l.stepAmount(QStringLiteral("PREZZO_HA"), true);
    EXPECT_EQ(v(l, "PREZZO_HA"), "100000.0000");
}

TEST_F(RegistriesTest, MissingDataIsListedInItsOrder) {
    TipoLavoLogic l;
    l.load();
    // The comparison covers order and exact text, including the blank that ends the last entry.
    // The equipment and product kinds are absent here because nothing has yet said that they are
    // needed.
    EXPECT_EQ(l.missingItems(),
              (QStringList{"Descrizione", "Aliquota Iva", "Tipo Lavorazione", "Necessita Trattrice", "Tempo Stimato",
                           "Velocità Stimata", "Costo Ora", "Prezzo Ora", "Prezzo HA", "Unità di Misura Secondaria",
                           "Raggruppamento di Stampa "}));
    // The defaults supply VAT, cost, prices and the tractor flag, which leave the list. MECCANICA
    // with equipment required and products switched on bring in the two kinds that the empty
    // record did not ask for.
    l.applyDefaults();
    l.setValue(QStringLiteral("NOME"), QStringLiteral("POTATURA"));
    l.chooseKind(QStringLiteral("MECCANICA"));
    l.setNeedsProducts(true);
    EXPECT_EQ(l.missingItems(), (QStringList{"Tipo Attrezzatura", "Tipo Prodotto", "Tempo Stimato", "Velocità Stimata",
                                             "Unità di Misura Secondaria", "Raggruppamento di Stampa "}));
    l.setValue(QStringLiteral("TIPO_ATTREZZATURA"), QStringLiteral("TRINCIA"));
    l.setValue(QStringLiteral("TIPO_PRODOTTO"), QStringLiteral("FERTILIZZANTE"));
    // A zero time counts as given, and setHours fills the speed with it, so this one call removes
    // both Tempo Stimato and Velocità Stimata from the list.
    l.setHours(QStringLiteral("0:00"));
    l.setValue(QStringLiteral("UM_SECONDARIA"), QStringLiteral("HA"));
    l.setValue(QStringLiteral("RAGGRUPPAMENTO_STAMPA"), QStringLiteral("GIORNO"));
    EXPECT_EQ(l.missingItems(), QStringList());
}

// Drives the real form the way a user would. The state, and the id where a row is opened, are set
// before show, and the first checks read the widgets already filled from them.
TEST_F(RegistriesTest, TheEditorWritesANewWorkTypeAndKeepsASystemDescription) {
    TfrmTipoLavo f(nullptr);
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.show();
    EXPECT_EQ(f.eCostoOra->text(), "10,00");
    EXPECT_EQ(f.cbIva->currentText(), "10");
    EXPECT_TRUE(f.tsTrattrice->isChecked());
    EXPECT_TRUE(f.tsAttrezza->isChecked());
    EXPECT_FALSE(f.tsProdotti->isChecked());
    EXPECT_FALSE(f.cbTipoProd->isVisible());
    EXPECT_EQ(f.eLungFilare->text(), "3100");
    QTest::keyClicks(f.eNome, QStringLiteral("Cimatura"));
    const int man = f.cbTipoLavo->findText(QStringLiteral("MANUALE"));
    f.cbTipoLavo->setCurrentIndex(man);
    // Qt emits activated for a user's choice, not for setCurrentIndex, so the test emits it by
    // hand; without it the kind's effect on the flags would not run.
    emit f.cbTipoLavo->activated(man);
    EXPECT_FALSE(f.tsTrattrice->isChecked());
    EXPECT_FALSE(f.cbTipoAttrezza->isVisible());
    f.cbTipoLavo->setCurrentIndex(f.cbTipoLavo->findText(QStringLiteral("MECCANICA")));
    emit f.cbTipoLavo->activated(f.cbTipoLavo->currentIndex());
    EXPECT_TRUE(f.tsTrattrice->isChecked());
    EXPECT_TRUE(f.cbTipoAttrezza->isVisible());
    f.cbTipoAttrezza->setCurrentIndex(f.cbTipoAttrezza->findText(QStringLiteral("CIMATRICE")));
    emit f.cbTipoAttrezza->activated(f.cbTipoAttrezza->currentIndex());
    f.eOreHa->setText(QStringLiteral("1:00"));
    // setText does not emit editingFinished either. Leaving the field is what hands the text to
    // the logic and refreshes the speed.
    emit f.eOreHa->editingFinished();
    EXPECT_EQ(f.eVelo->text(), "3,10");
    f.eLungFilare->setText(QStringLiteral("6200"));
    emit f.eLungFilare->editingFinished();
    // 6.2 km at the 3,1 km/h just computed is two hours; this is the time expected in the stored
    // row below.
    EXPECT_EQ(f.eOreHa->text(), "02:00");
    f.sbPrezzoHaUp->click();
    EXPECT_EQ(f.ePrezzoHa->text(), "10,50");
    f.cbUMSecondaria->setCurrentIndex(f.cbUMSecondaria->findText(QStringLiteral("HA")));
    emit f.cbUMSecondaria->activated(f.cbUMSecondaria->currentIndex());
    f.cbRaggStampa->setCurrentIndex(f.cbRaggStampa->findText(QStringLiteral("MESE")));
    emit f.cbRaggStampa->activated(f.cbRaggStampa->currentIndex());
    // The free group text is turned to capitals while it is edited, whereas the description keeps
    // its case and is searched for as 'Cimatura'.
    f.cbRaggruppamento->setEditText(QStringLiteral("verde"));
    EXPECT_EQ(f.cbRaggruppamento->currentText(), "VERDE");
    f.btConferma->click();
    // The form hides when the confirm succeeds; if it stays open, the last prompt is printed
    // because it tells which check refused.
    EXPECT_FALSE(f.isVisible()) << prompter->lastMessage().toStdString();
    QSqlQuery q = MDBData().read(DbRole::MainAux,
                                 QStringLiteral("SELECT NOME, TIPO_LAVORAZIONE, TIPO_ATTREZZATURA, ORE_HA, VELO_HA_STIMATA, "
                                                "PREZZO_HA, RAGGRUPPAMENTO, CODICE FROM TIPOLAVO WHERE ACCOUNT = 100 AND "
                                                "NOME = 'Cimatura'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), "MECCANICA");
    EXPECT_EQ(q.value(2).toString(), "CIMATRICE");
    EXPECT_EQ(q.value(3).toTime(), QTime(2, 0));
    EXPECT_EQ(q.value(5).toString(), "10.5");
    EXPECT_EQ(q.value(6).toString(), "VERDE");
    // MANUALE was chosen first, so the MEC prefix shows that the code saved is that of the second
    // choice.
    EXPECT_TRUE(q.value(7).toString().startsWith(QStringLiteral("MEC")));

    // A system work type: its description cannot be changed, the rest can.
    TfrmTipoLavo s(nullptr);
    s.frmSTATO = QStringLiteral("MODIFICA");
    s.tipoLavoID = 950;
    s.show();
    EXPECT_EQ(s.eNome->text(), "CASSA INTEGRAZIONE");
    EXPECT_TRUE(s.eNome->isReadOnly());
    EXPECT_FALSE(s.ePrezzoHa->isReadOnly());
    s.reject();
}

TEST_F(RegistriesTest, ABrowsedWorkTypeTakesItsRowLengthAndClosesUnchangedWithoutChecks) {
    // 1:30 at speed 2 gives a row length of 1.5 x 2 x 1000 = 3000. The secondary unit is emptied
    // because missingItems would list it, so a confirm that ran the checks would have something to
    // complain about.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPOLAVO SET ORE_HA = '01:30:00', VELO_HA_STIMATA = 2, "
                                                 "UM_SECONDARIA = NULL WHERE ID = 100"));
    TfrmTipoLavo f(nullptr);
    f.frmSTATO = QStringLiteral("BROWSE");
    f.tipoLavoID = 100;
    f.show();
    EXPECT_EQ(f.eLungFilare->text(), "3000");
    // Cleared just before the confirm, so the empty list below speaks for the confirm alone.
    prompter->messages.clear();
    f.btConferma->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(prompter->messages.isEmpty());
}

// Figures stored past what the program computes with (an older database,
// the app): each shown whole and read-only with its hint, its spin leaving it
// or refused naming it, and a confirm that changes another field writes none
// of them back.
TEST_F(RegistriesTest, AWorkTypesFiguresPastTheRangeShowWholeAndAreNeverWrittenBack) {
    // The figure has 19 significant digits, more than a double can carry, so any trip through
    // floating point would show up as changed digits.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TIPOLAVO SET PREZZO_HA = 92233720368547758.07, "
                                                 "COSTO_HA_STIMATO = 92233720368547758.07, "
                                                 "VELO_HA_STIMATA = 92233720368547758.07 WHERE ID = 100"));
    TfrmTipoLavo f(nullptr);
    f.frmSTATO = QStringLiteral("MODIFICA");
    f.tipoLavoID = 100;
    f.show();
    for (QLineEdit* e : {f.ePrezzoHa, f.eCostoOra, f.eVelo}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_EQ(e->text(), QStringLiteral("92233720368547758,07"));
        EXPECT_TRUE(e->isReadOnly());
        EXPECT_EQ(e->toolTip(), db::notReadHint());
    }
    // The price spin leaves the text alone, while the speed spin below also has to tell the user
    // which field stopped it.
    f.sbPrezzoHaUp->click();
    EXPECT_EQ(f.ePrezzoHa->text(), QStringLiteral("92233720368547758,07"));
    f.sbVeloUp->click();
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Velocità Km/h»"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(f.eVelo->text(), QStringLiteral("92233720368547758,07"));
    // A change in an unrelated field makes the confirm write the row; without it, untouched
    // figures would prove nothing.
    f.cbRaggStampa->setCurrentIndex(f.cbRaggStampa->findText(QStringLiteral("MESE")));
    emit f.cbRaggStampa->activated(f.cbRaggStampa->currentIndex());
    f.btConferma->click();
    EXPECT_FALSE(f.isVisible()) << prompter->lastMessage().toStdString();
    // The casts make the database render the figures as text, so the comparison is digit by digit
    // and no driver conversion can round them.
    QSqlQuery q = MDBData().read(DbRole::MainAux,
                                 QStringLiteral("SELECT RAGGRUPPAMENTO_STAMPA, CAST(PREZZO_HA AS VARCHAR(32)), "
                                                "CAST(COSTO_HA_STIMATO AS VARCHAR(32)), CAST(VELO_HA_STIMATA AS VARCHAR(32)) "
                                                "FROM TIPOLAVO WHERE ACCOUNT = 100 AND ID = 100"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("MESE")) << "the confirm wrote the row";
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(q.value(c).toString(), QStringLiteral("92233720368547758.07")) << c;
}

TEST_F(RegistriesTest, TheWorkTypesTabFiltersByKindAndGuardsTheSystemRows) {
    TipoLavoTab tab;
    tab.prepare();
    tab.reg->refresh();
    const int all = tab.reg->rowCount();
    ASSERT_GT(all, 5);
    const int gen = tab.cbTipoLav->findText(QStringLiteral("GENERICA"));
    // findText gives -1 for an entry that is not there, and index 0 would be the list's first
    // entry; both are ruled out before the filter is used.
    ASSERT_GT(gen, 0);
    tab.cbTipoLav->setCurrentIndex(gen);
    emit tab.cbTipoLav->activated(gen);
    // Without a row the loop below would pass without checking anything.
    ASSERT_GT(tab.reg->rowCount(), 0);
    for (int r = 0; r < tab.reg->rowCount(); ++r)
        EXPECT_EQ(tab.reg->model().value(r, QStringLiteral("TIPO_LAVORAZIONE")).toString(), "GENERICA");
    tab.reg->btReset->click();
    EXPECT_EQ(tab.reg->rowCount(), all);

    // A user work type goes after the question; one in a price list stays.
    insertLandRow("TIPOLAVO", {{"ID", 5001}, {"ACCOUNT", 100}, {"CODICE", "MAN5001"}, {"NOME", "LEGATURA"},
                               {"TIPO_LAVORAZIONE", "MANUALE"}, {"SOGG_A_TRATTRICE", "FALSE"}});
    insertLandRow("TIPOLAVO", {{"ID", 5002}, {"ACCOUNT", 100}, {"CODICE", "MAN5002"}, {"NOME", "SFOGLIATURA"},
                               {"TIPO_LAVORAZIONE", "MANUALE"}, {"SOGG_A_TRATTRICE", "FALSE"}});
    // This price list row points at 5002 through TIPO_LAVO and is the one difference that matters
    // between the two otherwise alike work types.
    insertLandRow("LISTINI_LAVO_CLI", {{"ID", 9201}, {"ACCOUNT", 100}, {"DATA", QDate(2024, 1, 1)},
                                       {"COD_AZI_CLI", "AZ1102"}, {"TIPO_LAVO", 5002}});
    prompter->answers = {true};
    EXPECT_TRUE(deleteWorkType(workTypeRow(5001)));
    EXPECT_EQ(prompter->questions.last(), "Confermi l'eliminazione del record selezionato?");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TIPOLAVO WHERE ID = 5001")), 0);
    // The question is answered yes again, so the refusal comes from the price list reference and
    // not from the user.
    prompter->answers = {true};
    EXPECT_FALSE(deleteWorkType(workTypeRow(5002)));
    EXPECT_TRUE(prompter->lastMessage().endsWith(QStringLiteral("\r\nEliminazione Impossibile.")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TIPOLAVO WHERE ID = 5002")), 1);

    // The master account may delete a seed row; any other account may not.
    const QSqlRecord seed = workTypeRow(950);
    // The session is shared by the whole process, so the account is put back to 100 below. The
    // checks in between are EXPECTs, which let the test go on to that line even when they fail.
    Session::current().accountUtente = 120;
    prompter->questions.clear();
    EXPECT_FALSE(deleteWorkType(seed));
    EXPECT_EQ(prompter->lastMessage(), "RECORD NON MODIFICABILE");
    // A system row is refused before the user is asked anything.
    EXPECT_TRUE(prompter->questions.isEmpty());
    Session::current().accountUtente = 100;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TIPOLAVO WHERE ID = 950")), 1);
}

// Supplies the shared editor contract with what is particular to this form: how to prepare the
// table, open and fill the editor, and measure what was written. The lambdas capture nothing from
// this function, so they can run after it has returned.
ORV_EDITOR_CONTRACT(workType) {
    EditorCase c;
    c.name = QStringLiteral("TfrmTipoLavo");
    c.prepare = [] {
        // The contract's installation is not upgraded: these columns come
        // with upgrade steps.
        for (const char* column : {"RAGGRUPPAMENTO VARCHAR(36)", "UM_SECONDARIA VARCHAR(8)",
                                   "RAGGRUPPAMENTO_STAMPA VARCHAR(16)", "TIPO_ESENZIONE_IVA VARCHAR(16)"})
            MDBData().write(DbRole::Main, QStringLiteral("ALTER TABLE TIPOLAVO ADD ") + QLatin1String(column));
        // A row of account 200 carrying the mark, so that values of another account can be
        // recognised if they turn up; otherRows watches the same account.
        insertRow(QStringLiteral("TIPOLAVO"),
                  {{"ID", 6001}, {"ACCOUNT", 200}, {"CODICE", "GEN6001"}, {"NOME", kOtherAccountMark},
                   {"TIPO_LAVORAZIONE", "GENERICA"}, {"SOGG_A_TRATTRICE", "FALSE"}, {"RAGGRUPPAMENTO", kOtherAccountMark}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new TfrmTipoLavo(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    // The cast relies on open having created a TfrmTipoLavo. What is filled here is just what the
    // defaults leave missing: description, kind, time (the speed follows), secondary unit and
    // print group. MANUALE needs no equipment kind.
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<TfrmTipoLavo*>(e);
        QTest::keyClicks(f->eNome, QStringLiteral("VENDEMMIA"));
        auto pick = [](QComboBox* cb, const char* text) {
            cb->setCurrentIndex(cb->findText(QString::fromLatin1(text)));
            emit cb->activated(cb->currentIndex());
        };
        pick(f->cbTipoLavo, "MANUALE");
        f->eOreHa->setText(QStringLiteral("2:00"));
        emit f->eOreHa->editingFinished();
        pick(f->cbUMSecondaria, "QLI");
        pick(f->cbRaggStampa, "GIORNO");
    };
    // Counts the rows of the working account, so one saved work type raises the figure by one.
    c.committed = [] {
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM TIPOLAVO WHERE ACCOUNT = 100")).toInt();
    };
    // Joins id and description of each row of account 200 into one text; an added, removed or
    // renamed row there changes it.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || NOME) FROM TIPOLAVO WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("TIPOLAVO");
    return c;
}

} } // namespace ORV_FILE_NS
