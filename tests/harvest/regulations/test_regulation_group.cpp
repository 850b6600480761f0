// The regulation group: the plots' ages, the editor's figures, the rows it
// stores, the missing-data check and the save as one unit of work.
#include "HarvestFixture.h"
#include "TenantCheck.h"

#include "harvest/regulations/DisciplinareLogic.h"
#include "harvest/regulations/RegulationQueries.h"

#include <QListWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::harvest;
using namespace orv::test;

namespace {

class RegulationGroupTest : public HarvestTest {
protected:
    // Declared before the logic, which takes their addresses: members are built in this order and
    // destroyed in the reverse one, so the widgets outlive the logic that points to them.
    QListWidget farms, plots;
    DisciplinareLogic logic{&farms, &plots};

    // A complete Sangiovese regulation of 2024 on every plot of the variety.
    void prepareComplete() {
        // Has to come first: it brings a new group id and the year 2024, which nothing below sets.
        // Without a new id a refused case in a loop would still find the rows saved by an earlier
        // one.
        logic.startInsert();
        logic.descrizione = QStringLiteral("Chianti 2024");
        logic.consorzio = HarvestEstate::consortium("PROSECCO DOC");
        logic.denominazione = QStringLiteral("DOC");
        // Crop type before variety: changing the type can drop the variety and its plots, as the
        // missing-data test shows with type 0. The two choices also list and check the plots and
        // work out their surfaces.
        logic.chooseCropType(HarvestEstate::kVite);
        logic.chooseVariety(HarvestEstate::kSangiovese);
        // In order: full yield, first-year yield, reduced yield (0 for none), all in quintals per
        // hectare, then the price per quintal.
        logic.base = {QStringLiteral("100"), QStringLiteral("60"), QStringLiteral("0"), QStringLiteral("50")};
        // The overrun and the note are emptied one by one, because a loop reuses the same logic
        // and the case before may have filled them.
        logic.supero = {};
        logic.consorzioSupero = 0;
        logic.denominazioneSupero.clear();
        logic.note.clear();
    }
    // An item's string object starts with the plot id, ended by a semicolon. A plot that is not
    // listed gives an invalid QColor, which equals none of the expected colours, so a missing item
    // fails the check.
    QColor colourOf(int plot) const {
        for (int i = 0; i < plots.count(); ++i)
            if (stringObject(plots.item(i)).section(QLatin1Char(';'), 0, 0).toInt() == plot)
                return logic.plotColor(plots.item(i));
        return {};
    }
};

// The age is the regulation's year less the planting year: 2024 - 2022 = 2 is already full
// production, 1 is the first year, 0 or less is not productive. A plot without a planting year has
// a value of its own.
TEST(RegulationRules, AgeOfAPlotInTheRegulationsYear) {
    EXPECT_EQ(regulationPlotAge(2024, 2015), PlotAge::Full);
    EXPECT_EQ(regulationPlotAge(2024, 2022), PlotAge::Full);
    EXPECT_EQ(regulationPlotAge(2024, 2023), PlotAge::FirstYear);
    EXPECT_EQ(regulationPlotAge(2024, 2024), PlotAge::NotProductive);
    EXPECT_EQ(regulationPlotAge(2024, 2025), PlotAge::NotProductive);
    EXPECT_EQ(regulationPlotAge(2024, std::nullopt), PlotAge::Unknown);
    // Both full yields 0: the average price is 0, not a division error.
    EXPECT_EQ(regulationAveragePrice({}, {}), Decimal());
}

TEST_F(RegulationGroupTest, SurfacesAndColoursFollowThePlotsAges) {
    prepareComplete();
    // Fatal, because on an empty list the loop below would pass without checking anything.
    ASSERT_EQ(plots.count(), 5) << "the Sangiovese plots of both farms, all listed";
    for (int i = 0; i < plots.count(); ++i)
        EXPECT_TRUE(isChecked(plots.item(i)));
    // Planted after the year and without planting year: in no surface.
    EXPECT_EQ(logic.mqT, Decimal(18000));
    // The three add up to mqT: 10000 in full production, 5000 in the first year and 3000 planted
    // in 2024 make 18000. The last count as surface though they yield nothing that year.
    EXPECT_EQ(logic.mq2, Decimal(10000));
    EXPECT_EQ(logic.mq1, Decimal(5000));
    EXPECT_EQ(logic.mq0, Decimal(3000));
    // Green is full production and yellow the first year. Red covers not productive, planted later
    // and no planting year alike, so red alone does not tell whether a plot counts in mq0.
    EXPECT_EQ(colourOf(HarvestEstate::kVecchia), QColor(0, 255, 0));
    EXPECT_EQ(colourOf(HarvestEstate::kGiovane), QColor(255, 255, 0));
    EXPECT_EQ(colourOf(HarvestEstate::kNuova), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(HarvestEstate::kFutura), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(HarvestEstate::kSenzaAnno), QColor(255, 0, 0));
    EXPECT_EQ(logic.surfaceCaption(), "SUPERFICI MQ - Piantumate fino all'Anno di Riferimento (2024)");
    // A year later the young plot is in full production and the new one in
    // its first year; the lists stay as they are.
    logic.setYear(QStringLiteral("2025"));
    // The 5000 of the young plot join the 10000, the 3000 move up to the first year, and the plot
    // planted in 2025, left out until now, enters mq0 with its 2000.
    EXPECT_EQ(logic.mq2, Decimal(15000));
    EXPECT_EQ(logic.mq1, Decimal(3000));
    EXPECT_EQ(logic.mq0, Decimal(2000));
    EXPECT_EQ(plots.count(), 5);
}

// Figures and stored rows: one table of yields.
struct FigureCase {
    const char* name;
    RegulationBoxTexts base, supero;
    // Sets the overrun's consortium and designation together; when false both must be stored as
    // null.
    bool overrunConsortium;
    // eQProducibiliTot, eQRidottoTot, eQDeltaTot, eEProducibiliTot, eEDeltaTot, eEEttatoTot
    QStringList totals;
    // "plot qli euro" of the stored rows
    QStringList rows;
    QString averagePrice;
};

// The old plot is 1 ha and the young one 0,5 ha. At 100 and 60 quintals per hectare they give 100
// + 30 = 130, worth 6.500 euros at 50. A reduced yield of 80 gives 80 x 1,5 = 120, so the
// difference is -10 quintals and -500 euros, while the stored rows keep the full 100 and 30.
TEST_F(RegulationGroupTest, FiguresAndStoredRows) {
    // The total of quintals is shown whole: 100,5 + 30 = 130,5 becomes 131, while the stored row
    // keeps 100.50. With the overrun the old plot has 100 + 20 quintals and 100 x 50 + 20 x 30 =
    // 5600 euros, the young one 30 + 5 quintals and 1500 + 150 = 1650 euros: 155 and 7.250 in all.
    const FigureCase cases[] = {
        {"full and first year, no reduction",
         {"100", "60", "0", "50"}, {}, false,
         {"130", "0", "0", "6.500", "0", "5.000"},
         {"1401 100.00 5000.00", "1402 30.00 1500.00"}, "50.00"},
        {"a half rounds away from zero",
         {"100,5", "60", "0", "50"}, {}, false,
         {"131", "0", "0", "6.525", "0", "5.025"},
         {"1401 100.50 5025.00", "1402 30.00 1500.00"}, "50.00"},
        {"a reduced yield",
         {"100", "60", "80", "50"}, {}, false,
         {"130", "120", "-10", "6.500", "-500", "5.000"},
         {"1401 100.00 5000.00", "1402 30.00 1500.00"}, "50.00"},
        {"an overrun with its consortium",
         {"100", "60", "0", "50"}, {"20", "10", "0", "30"}, true,
         {"155", "0", "0", "7.250", "0", "5.600"},
         {"1401 120.00 5600.00", "1402 35.00 1650.00"}, "46.67"},
        {"an overrun price without consortium: null consortium, values kept",
         {"100", "60", "0", "50"}, {"0", "0", "0", "30"}, false,
         {"130", "0", "0", "6.500", "0", "5.000"},
         {"1401 100.00 5000.00", "1402 30.00 1500.00"}, "50.00"},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        prepareComplete();
        logic.base = c.base;
        logic.supero = c.supero;
        logic.consorzioSupero = c.overrunConsortium ? HarvestEstate::consortium("ASOLO DOCG") : 0;
        logic.denominazioneSupero = c.overrunConsortium ? QStringLiteral("DOCG") : QString();
        const RegulationFigureTexts f = logic.figures();
        EXPECT_EQ((QStringList{f.qProducibiliTot, f.qRidottoTot, f.qDeltaTot, f.eProducibiliTot, f.eDeltaTot,
                               f.eEttatoTot}),
                  c.totals);
        // An overrun price alone requires nothing else: the last case has 30 as its price, no
        // yields and no consortium, and still nothing is missing.
        EXPECT_TRUE(logic.missingItems().isEmpty()) << logic.missingItems().join(' ').toStdString();
        ASSERT_TRUE(logic.save()) << prompter->lastMessage().toStdString();
        // Two rows for five checked plots: those not productive in 2024 or without a planting year
        // get none.
        EXPECT_EQ(storedGroup(logic.groupId), c.rows);
        const auto header = regulationGroupHeader(logic.groupId);
        ASSERT_TRUE(header);
        // Weighted over the full yields: (100 x 50 + 20 x 30) / 120 = 46,67 with the overrun, 5000
        // / 100 = 50 without it.
        EXPECT_EQ(Decimal::fromVariant(header->value("EURO_AVG_QLE_HA")).toString(2), c.averagePrice);
        // The logic holds 0 for no consortium; the table must get null.
        EXPECT_EQ(header->value("ID_CONSORZIO_SUPERO").isNull(), !c.overrunConsortium);
        EXPECT_EQ(header->value("DENOMINAZIONE_SUPERO").isNull(), !c.overrunConsortium);
        EXPECT_EQ(Decimal::fromVariant(header->value("EURO_QLE_SUPERO")), stoDecimal(c.supero.price));
        // This column takes the base yield of the first year alone, while the total below adds
        // base and overrun of full production, 100 + 20 = 120.
        EXPECT_EQ(Decimal::fromVariant(header->value("RESA_QLI_HA_ANNO2")), stoDecimal(c.base.first));
        EXPECT_EQ(Decimal::fromVariant(header->value("RESA_QLI_HA_TOTALE")),
                  stoDecimal(c.base.full) + stoDecimal(c.supero.full));
    }
}

// A figure the group works out from the typed ones (a row's euros and
// quintals, kept in 32 bits: EURO_TOT and QLI_TOT hold up to 21.474.836,47)
// is stored exactly at its column's limit; one cent past it the save is
// refused naming the typed field it comes from, and nothing is written.
TEST_F(RegulationGroupTest, AFigureWorkedOutPastItsColumnIsRefusedNamingTheTypedField) {
    // The limit holds for a single row, not for the group: the first case is saved although its
    // two rows add up to 27.917.286,80 euros.
    const struct {
        const char* name;
        RegulationBoxTexts base, supero;
        QStringList rows;      // stored, "plot qli euro"
        const char* refusal;   // the field named, empty when stored
    } cases[] = {
        {"the base price at the limit", {"100", "60", "0", "214748,36"}, {},
         {"1401 100.00 21474836.00", "1402 30.00 6442450.80"}, ""},
        {"the base price a cent past it", {"100", "60", "0", "214748,37"}, {}, {}, "€ al Q.le - BASE"},
        {"the overrun's price makes it", {"100", "60", "0", "200000"}, {"20", "10", "0", "100000"}, {},
         "€ al Q.le - SUPERO"},
        {"the yield past the quintals' column", {"21474837", "60", "0", "1"}, {}, {}, "Anno Q.li - BASE"},
    };
    // On the old plot 214748,36 x 100 = 21.474.836,00 still fits, and 214748,37 gives
    // 21.474.837,00, past the limit. In the overrun case 200000 x 100 = 20.000.000 fits by itself;
    // the 20 x 100000 on top make 22.000.000, so the overrun's price is the field named.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepareComplete();
        logic.base = c.base;
        logic.supero = c.supero;
        const bool overrun = c.supero.price == QLatin1String("100000");
        logic.consorzioSupero = overrun ? HarvestEstate::consortium("ASOLO DOCG") : 0;
        logic.denominazioneSupero = overrun ? QStringLiteral("DOCG") : QString();
        // Asked before the save, since it needs just the typed figures; the save must then show
        // the very same text.
        const QString refusal = logic.computedBeyond();
        const bool saved = logic.save();
        if (*c.refusal == 0) {
            EXPECT_TRUE(saved) << prompter->lastMessage().toStdString();
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        } else {
            EXPECT_FALSE(saved);
            // The yield case passes both limits, because at 1 euro the quintals and the euros are
            // the same number; the yield is the one to be named.
            EXPECT_TRUE(refusal.contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.refusal)))) << refusal.toStdString();
            EXPECT_EQ(prompter->lastMessage(), refusal);
        }
        EXPECT_EQ(storedGroup(logic.groupId), c.rows);
    }
}

// The check's items in its order; each case changes a complete record.
TEST_F(RegulationGroupTest, MissingDataIsListedInTheChecksOrder) {
    struct Case {
        const char* name;
        std::function<void(DisciplinareLogic&)> change;
        QStringList missing;
    };
    // Without the full yield the yearly maximum is still there, since the young plot gives 60 x
    // 0,5 = 30; with no plot checked it is listed as missing beside the plots. Overrun yields list
    // the same text twice, once for the consortium and once for the designation.
    const QList<Case> cases = {
        {"complete", [](DisciplinareLogic&) {}, {}},
        {"no year", [](DisciplinareLogic& l) { l.anno.clear(); }, {"- Anno Disciplinare"}},
        {"nothing but the year",
         [](DisciplinareLogic& l) {
             l.descrizione.clear();
             l.consorzio = 0;
             l.denominazione.clear();
             l.base = {};
             l.chooseCropType(0);
         },
         {"- Descrizione", "- Consorzio Base", "- Tipo Coltura ", "- Varietà Coltura", "- Denominazione",
          "- Resa Consorzio Base HA", "- Resa  Primo Anno HA", "- Resa Massima Anno", "- Euro Q.le ",
          "- Appezzamenti"}},
        {"an empty yield counts as missing", [](DisciplinareLogic& l) { l.base.full.clear(); },
         {"- Resa Consorzio Base HA"}},
        {"no plot checked", [](DisciplinareLogic& l) { l.checkAllPlots(false); },
         {"- Resa Massima Anno", "- Appezzamenti"}},
        {"overrun yields without consortium, designation or price",
         [](DisciplinareLogic& l) { l.supero = {QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("0"),
                                                QStringLiteral("0")}; },
         {"- Consorzio Supero", "- Consorzio Supero", "- Euro Q.le Consorzio Supero"}},
        {"overrun consortium without yields or price",
         [](DisciplinareLogic& l) { l.consorzioSupero = HarvestEstate::consortium("ASOLO DOCG"); },
         {"- Q.li Producibili Supero", "- Euro Q.le Consorzio Supero"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepareComplete();
        c.change(logic);
        EXPECT_EQ(logic.missingItems(), c.missing);
    }
    // The message, and nothing written.
    prepareComplete();
    logic.descrizione.clear();
    EXPECT_FALSE(logic.save());
    EXPECT_EQ(prompter->lastMessage(),
              "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n");
    EXPECT_TRUE(storedGroup(logic.groupId).isEmpty());
    // No group id.
    prepareComplete();
    // The record is otherwise complete, so this refusal is about the id alone.
    logic.groupId = 0;
    EXPECT_FALSE(logic.save());
    EXPECT_EQ(prompter->lastMessage(), "Raggruppamento non Valorizzato");
}

TEST_F(RegulationGroupTest, SavingTwiceLeavesOneGroupAndAFailedSaveLeavesThePreviousOne) {
    TenantCheck tenants;
    prepareComplete();
    ASSERT_TRUE(logic.save());
    EXPECT_EQ(prompter->lastMessage(), "INSERITO Chianti 2024\r\nINSERIMENTO CONCLUSO");
    EXPECT_EQ(logic.ultimoInsMod, "ULTIMO INS: Chianti 2024");
    const QStringList first = storedGroup(logic.groupId);
    ASSERT_EQ(first.size(), 2);
    // Again, with a new price: the same group, rewritten.
    logic.base.price = QStringLiteral("60");
    // No startInsert in between, so the id is the same and the rows have to be replaced: still
    // two, with 100 x 60 and 30 x 60 euros.
    ASSERT_TRUE(logic.save());
    EXPECT_EQ(prompter->lastMessage(), "INSERITO Chianti 2024\r\nINSERIMENTO CONCLUSO") << "the insert wording stays";
    const QStringList second = storedGroup(logic.groupId);
    EXPECT_EQ(second, (QStringList{"1401 100.00 6000.00", "1402 30.00 1800.00"}));
    // The second row fails: the group stays as the last save left it.
    EXPECT_TRUE(tenants.findings().isEmpty()) << tenants.report().toStdString();
    // The old plot's row is written before this one fails; without one transaction around both,
    // the group would be left half rewritten.
    armRegulationFailure(HarvestEstate::kGiovane);
    logic.base.price = QStringLiteral("70");
    // Otherwise the message of the save before could be taken for this one's.
    prompter->messages.clear();
    EXPECT_FALSE(logic.save());
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore ")) << prompter->lastMessage().toStdString();
    EXPECT_EQ(storedGroup(logic.groupId), second);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    disarmRegulationFailure();
    // Drops what was collected around the forced failure, so the last check speaks of the final
    // save alone.
    tenants.clear();
    ASSERT_TRUE(logic.save());
    EXPECT_EQ(storedGroup(logic.groupId), (QStringList{"1401 100.00 7000.00", "1402 30.00 2100.00"}));
    EXPECT_TRUE(tenants.findings().isEmpty()) << tenants.report().toStdString();
}

TEST_F(RegulationGroupTest, AStoredGroupReopensAsItWasSaved) {
    prepareComplete();
    logic.note = QStringLiteral("Verbale del 3 maggio");
    logic.consorzioSupero = HarvestEstate::consortium("ASOLO DOCG");
    logic.denominazioneSupero = QStringLiteral("DOCG");
    logic.supero = {QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("5,5"), QStringLiteral("30")};
    // Only the old plot of the first farm.
    for (int i = 0; i < plots.count(); ++i)
        if (stringObject(plots.item(i)).section(QLatin1Char(';'), 0, 0).toInt() != HarvestEstate::kVecchia)
            plots.item(i)->setCheckState(Qt::Unchecked);
    // The boxes were unticked on the items directly, so the surfaces are worked out again before
    // the save.
    logic.updateSurfaces();
    ASSERT_TRUE(logic.save());
    const qint64 group = logic.groupId;

    // A second pair of lists and a second logic, so that what they show comes from the stored rows
    // and not from the object that saved them.
    QListWidget farms2, plots2;
    DisciplinareLogic again(&farms2, &plots2);
    ASSERT_TRUE(again.loadGroup(group));
    EXPECT_EQ(again.descrizione, "Chianti 2024");
    EXPECT_EQ(again.anno, "2024");
    EXPECT_EQ(again.denominazione, "DOC");
    // DOCG begins with DOC, so the index must come from the whole text; a match on the beginning
    // would confuse the two.
    EXPECT_EQ(DisciplinareLogic::designationIndex(again.denominazione), 2) << "DOC, not DOCG";
    EXPECT_EQ(DisciplinareLogic::designationIndex(QStringLiteral("DOCG")), 1);
    EXPECT_EQ(again.base.full, "100");
    EXPECT_EQ(again.supero.reduced, "5,5");
    EXPECT_EQ(again.denominazioneSupero, "DOCG");
    EXPECT_EQ(again.note, "Verbale del 3 maggio");
    // Reopening must tick the one stored plot alone. The semicolon in the prefix keeps a longer id
    // that begins with 1401 from passing.
    int checkedPlots = 0;
    for (int i = 0; i < plots2.count(); ++i)
        if (isChecked(plots2.item(i))) {
            ++checkedPlots;
            EXPECT_TRUE(stringObject(plots2.item(i)).startsWith(QStringLiteral("1401;")));
        }
    EXPECT_EQ(checkedPlots, 1);
    EXPECT_EQ(again.mqT, Decimal(10000));
    EXPECT_FALSE(again.loadGroup(HarvestEstate::kOtherGroup)) << "another account's group opens";
}

// The demo's regulations: one group per vine variety of the current year,
// stored as the editor stores them (saving a group again through the
// editor's logic leaves its rows as they are).
class DemoRegulations : public HarvestDemoTest {};

TEST_F(DemoRegulations, OneGroupPerVarietyStoredAsTheEditorStoresIt) {
    const QList<QVariantMap> groups = MDBData().readRows(
        DbRole::Main,
        QStringLiteral("SELECT ID_RAGGRUPPAMENTO, COUNT(DISTINCT VARIETA_COLTURA) AS VARIETA, COUNT(*) AS RIGHE "
                       "FROM DISCIPLINARE WHERE ACCOUNT = 100 AND ANNO_DISCIPLINARE = 2025 GROUP BY ID_RAGGRUPPAMENTO"));
    // Counted from the plots, not from the regulations, so that a variety without its group is
    // noticed.
    const int varieties = MDBData()
                              .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(DISTINCT VARIETA_COLTURA) FROM "
                                                                   "APPEZZAMENTO WHERE ACCOUNT = 100 AND TIPO_COLTURA = "
                                                                   "(SELECT MIN(ID) FROM TIPO_COLTURA WHERE ACCOUNT = 100 "
                                                                   "AND NOME = 'VITE')"))
                              .toInt();
    // Keeps the comparison below from passing on a demo with no variety or just one.
    ASSERT_GT(varieties, 1);
    EXPECT_EQ(groups.size(), varieties);
    for (const QVariantMap& g : groups) {
        EXPECT_EQ(g.value("VARIETA").toInt(), 1);
        const qint64 group = g.value("ID_RAGGRUPPAMENTO").toLongLong();
        // The group is loaded and saved with no figure touched, so a demo row worked out
        // differently from the editor's would show as a change.
        const QStringList before = storedGroup(group);
        QListWidget farms, plots;
        DisciplinareLogic l(&farms, &plots);
        ASSERT_TRUE(l.loadGroup(group));
        ASSERT_TRUE(l.save()) << prompter->lastMessage().toStdString();
        EXPECT_EQ(storedGroup(group), before) << l.descrizione.toStdString();
    }
}

} // namespace

} } // namespace ORV_FILE_NS
