// The calibration's figures are one figure: what a field shows when left,
// what the litres and tanks are computed with and what is stored are the
// typed figure at its column's decimals.
#include "CalibrationFixture.h"

#include "notebook/calibrations/TaraturaATR.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

using namespace orv::test::calibration;

class CalibrationFigures : public CalibrationEstate {
protected:
    TaraturaLogic fresh() {
        TaraturaLogic l;
        l.frmSTATO = QStringLiteral("INSERIMENTO");
        l.idAtr = kSprayer;
        l.idTratta = kPlanned;
        l.open();
        return l;
    }
    QString stored(const char* column) {
        return MDBData()
            .scalar(DbRole::Main, QStringLiteral("SELECT CAST(%1 AS VARCHAR(30)) FROM TARATURA_ATR WHERE ACCOUNT = 100")
                                      .arg(QLatin1String(column)))
            .toString();
    }
};

} // namespace

// 16 nozzles x 1,92 x 600 / (2,95 x 6,13) = 1019,3; at 6,125 it would be 1020,1.
TEST_F(CalibrationFigures, TheLitresAreComputedWithTheSpeedItsColumnKeeps) {
    TaraturaLogic l = fresh();
    l.kmOra = QStringLiteral("6,125");
    l.getErogazioneHA();
    EXPECT_EQ(l.ltHa, QStringLiteral("1.019"));
    l.kmOra = QStringLiteral("6.125");   // a point typed is the decimal comma
    l.getErogazioneHA();
    EXPECT_EQ(l.ltHa, QStringLiteral("1.019"));
}

TEST_F(CalibrationFigures, WhatIsShownComputedAndStoredIsOneFigure) {
    TaraturaLogic l = fresh();
    l.kmOra = QStringLiteral("6,125");
    l.percCorrezione = QStringLiteral("10,125");
    l.mqPrev = QStringLiteral("15000,555");
    l.getErogazioneHA();
    ASSERT_TRUE(l.save()) << prompter->lastMessage().toStdString();
    // Shown as stored.
    EXPECT_EQ(l.kmOra, QStringLiteral("6,13"));
    EXPECT_EQ(l.percCorrezione, QStringLiteral("10,13"));
    EXPECT_EQ(l.mqPrev, QStringLiteral("15000,56"));
    EXPECT_EQ(stored("VELOCITA"), QStringLiteral("6.13"));
    EXPECT_EQ(stored("PERC_CORREZIONE_FITO"), QStringLiteral("10.13"));
    EXPECT_EQ(stored("SUPERFICIE_PREVISTA"), QStringLiteral("15000.56"));
    EXPECT_EQ(stored("EROGAZIONE_LT_HA"), QStringLiteral("1019.00"));
    // 15000,56 m² / 10000 / (1000 / 1019) tanks, from the stored surface.
    EXPECT_EQ(l.bottiXSuperficie, QStringLiteral("1,53"));
}

TEST_F(CalibrationFigures, AFigureThatIsNoneIsRefusedNamingItsField) {
    TaraturaLogic l = fresh();
    l.mqPrev = QStringLiteral("15000");
    l.kmOra = QStringLiteral("6 km");
    EXPECT_FALSE(l.save());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Velocità Km/h»"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR")), 0);
}

// The correction cuts the product's dose: past 100 it has no meaning and is
// refused naming «% Correzione Fito», nothing stored; 100 is taken.
TEST_F(CalibrationFigures, ACorrectionPastAHundredIsRefusedNamingItsField) {
    for (const char* typed : {"150", "1250", "100,01"}) {
        SCOPED_TRACE(typed);
        TaraturaLogic l = fresh();
        l.kmOra = QStringLiteral("6");
        l.mqPrev = QStringLiteral("15000");
        l.percCorrezione = QString::fromLatin1(typed);
        EXPECT_FALSE(l.save());
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«% Correzione Fito»")))
            << prompter->lastMessage().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR")), 0);
    }
    TaraturaLogic l = fresh();
    l.kmOra = QStringLiteral("6");
    l.mqPrev = QStringLiteral("15000");
    l.percCorrezione = QStringLiteral("100");
    ASSERT_TRUE(l.save()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(stored("PERC_CORREZIONE_FITO"), QStringLiteral("100.00"));
}

// The open nozzles of a sprayer of many columns are counted without wrapping:
// the litres they make past their column are refused naming the typed count,
// nothing stored; a plain count still computes.
TEST_F(CalibrationFigures, NozzlesByColumnsNeverWrap) {
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE ATTREZZATURE SET N_COLONNE = 2147483647 WHERE ID = %1").arg(kSprayer));
    TaraturaLogic l = fresh();
    l.ugelliAperti = QStringLiteral("2147483647");
    l.mqPrev = QStringLiteral("15000");
    l.getErogazioneHA();
    EXPECT_TRUE(l.ltHa.isEmpty()) << l.ltHa.toStdString();
    const QString no = l.litresRefusal(QStringLiteral("Ugelli Aperti x Colonna"));
    EXPECT_TRUE(no.contains(QStringLiteral("«Ugelli Aperti x Colonna»"))) << no.toStdString();
    EXPECT_FALSE(l.save());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Ugelli Aperti x Colonna»")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TARATURA_ATR")), 0);
    // 2.147.483.647 x 2.147.483.647 nozzles in 64 bits, never a negative count.
    EXPECT_EQ(TaraturaLogic::litresPerHectare(std::int64_t(INT32_MAX) * INT32_MAX, Decimal(1), Decimal(1), Decimal(1)),
              Decimal::max());
    EXPECT_EQ(TaraturaLogic::litresPerHectare(16, Decimal::fromString(QStringLiteral("1,92")), Decimal(3), Decimal(6)),
              Decimal(1024));
}

} } // namespace ORV_FILE_NS
