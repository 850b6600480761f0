// Register maintenance: prices from the current product prices (missing
// ones or all), maximum dose, percentage and copper realigned, and a
// treatment moved to another date with its name, month and grouping code;
// every prompt refuses a wrong date and changes nothing.
#include "NotebookFixture.h"

#include "notebook/register/MaintenanceQueries.h"
#include "notebook/register/RegisterMaintenance.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using notebook::TreatmentTable;

// Runs the register's maintenance functions against rows written for each test and then reads
// single columns back by row id. SetUp adds products whose cost, dose and copper content give
// results that can be worked out by hand, row() writes a treatment row with one of them, and
// value() and num() read it again. The functions ask for their dates and confirmation through the
// fixture's prompter, so its replies must be in place before each call. Refused runs are checked
// twice, by the message and by columns that kept their old content.
class MaintenanceTest : public NotebookTest {
protected:
    // Row ids that treatments refer to: two plant-protection products and a fertiliser. Crop uses
    // are tied to the registration number instead (22222, 33333), so a dose is reached through the
    // product's row.
    static constexpr int kCopper = 3002, kBare = 3003, kFertiCu = 3102;
    void SetUp() override {
        // The base fixture goes first, because the products below are added to what it prepares.
        NotebookTest::SetUp();
        estate::Writer w(100);
        namespace ep = estate::products;
        // Cost 12.5 with a 10 percent markup; of the two copper contents only the one per 100 g is
        // above zero.
        ep::phytoProduct(w, "CU", 22222, "POLTIGLIA", "RAME",
                         {{"ID", kCopper}, {"COSTO", "12.5"}, {"PERC_RICARICO", "10"},
                          {"GRAMMI_RAME_PER_100ML_PRODOTTO", "0"}, {"GRAMMI_RAME_PER_100G_PRODOTTO", "20"}});
        // The only crop use written here: a maximum dose of 1 for the fixture's crop. The next
        // product gets none, which makes it the case without an authorised dose.
        ep::cropUse(w, 22222, Register::kCrop, 7, "PERONOSPORA", {{"DOSE_HA_MAX", "1"}});
        ep::phytoProduct(w, "NU", 33333, "SENZA USO", "ZOLFO", {{"ID", kBare}, {"COSTO", "2"}});
        // Holds copper but has a maximum dose of 0, the case where a percentage of the dose would
        // divide by zero.
        ep::fertiliser(w, "RAMEICO", "0 - 0 - 0",
                       {{"ID", kFertiCu}, {"COSTO", "3"}, {"DOSE_HA_MAX", "0"},
                        {"GRAMMI_RAME_PER_100ML_PRODOTTO", "0"}, {"GRAMMI_RAME_PER_100G_PRODOTTO", "9"}});
    }
    // Returns the id of the new row, which value() and num() take. Entries in more replace the
    // defaults or add to them. The default quantities agree with each other: 1 per hectare over
    // 5000 square metres is 0.5 in total.
    static qint64 row(int treatment, const QDate& day, estate::Row more) {
        estate::Writer w(100);
        estate::Row r{{"ID_TRATTAMENTO", treatment}, {"AZIENDA_ID", Register::kCompanyA}, {"TIPO_COLTURA", Register::kCrop},
                      {"SUPERFICIE", "5000"}, {"QTA_HA", "1"}, {"QTA_TOT", "0.5"}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            r[it.key()] = it.value();
        return estate::notebook::treatmentRow(w, day, r);
    }
    // A null comes back as the text NULL, so a column never written is told apart from one holding
    // 0 or an empty text.
    static QString value(const char* column, qint64 id, const char* table = "TRATTAMENTI") {
        const QVariant v = MDBData().scalar(DbRole::Main,
                                            QStringLiteral("SELECT %1 FROM %2 WHERE ID = :ID").arg(QLatin1String(column), QLatin1String(table)),
                                            {{QStringLiteral("ID"), id}});
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }
    // A number of the row with two decimals.
    static QString num(const char* column, qint64 id) {
        // Going through Decimal with two decimals makes the comparison independent of how many
        // decimals the column stores.
        const QVariant v = MDBData().scalar(DbRole::Main,
                                            QStringLiteral("SELECT %1 FROM TRATTAMENTI WHERE ID = :ID").arg(QLatin1String(column)),
                                            {{QStringLiteral("ID"), id}});
        return v.isNull() ? QStringLiteral("NULL") : Decimal::fromVariant(v).toString(2);
    }
    // Assigns the replies and does not append, so nothing left from an earlier call is taken for a
    // date. The order matters: start date, end date, then one yes to the question.
    void period(const char* from = "01/01/2024", const char* to = "31/12/2024") {
        prompter->texts = {QString::fromLatin1(from), QString::fromLatin1(to)};
        prompter->answers = {true};
    }
};

// Only the digits of the date change. The separator stays (03/05 becomes 08/10, 03.05.2024 becomes
// 08.10.2024), and so do double spaces and any text after the date; a name without a date, or an
// empty one, comes back as it was.
TEST(TreatmentRename, TheDateInTheNameFollows) {
    const QDate day(2024, 10, 8);
    struct Case {
        const char* name;
        const char* renamed;
    } cases[] = {{"03/05 RAME SU VIGNA", "08/10 RAME SU VIGNA"},
                 {"03/05  doppio spazio", "08/10  doppio spazio"},
                 {"PERONOSPORA del 03.05.2024", "PERONOSPORA del 08.10.2024"},
                 {"PERONOSPORA del 03.05.2024 bis", "PERONOSPORA del 08.10.2024 bis"},
                 {"Senza data", "Senza data"},
                 {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notebook::renameForDate(QString::fromUtf8(c.name), day), QString::fromUtf8(c.renamed));
    }
    // The new month takes the form of the old value: three letters, two digits or the full name.
    EXPECT_EQ(notebook::monthFor(QStringLiteral("MAG"), day), QStringLiteral("OTT"));
    EXPECT_EQ(notebook::monthFor(QStringLiteral("05"), day), QStringLiteral("10"));
    EXPECT_EQ(notebook::monthFor(QStringLiteral("MAGGIO"), day), QStringLiteral("OTTOBRE"));
}

TEST_F(MaintenanceTest, RealignedCopperDoseAndPercentage) {
    const QDate day(2024, 6, 1);
    const qint64 cu = row(8001, day, {{"FITOFARMACO", kCopper}});
    // Starts with copper 7, so that the 0.00 expected later can only come from the realignment.
    const qint64 bare = row(8002, day, {{"FITOFARMACO", kBare}, {"GR_RAME", "7"}});
    const qint64 ferti = row(8003, day, {{"FERTILIZZANTE", kFertiCu}});
    // Dated a year before the period, with copper 5 that has to survive the run.
    const qint64 outside = row(8004, QDate(2023, 6, 1), {{"FITOFARMACO", kCopper}, {"GR_RAME", "5"}});
    period();
    ASSERT_TRUE(notebook::riallineaDosaggiERameTR_TP(TreatmentTable::Register, Register::today()));
    EXPECT_EQ(prompter->questions.first(),
              QStringLiteral("Vuoi Riallineare i TRATTAMENTI (QDC)\r\nCon le NUOVE Quantità MAX o Quantità RAME dei Prodotti ?"));
    // 1 per hectare over 5000 square metres is 0.5 kg, or 500 g; at 20 g per 100 g that makes 100
    // g of copper. The applied 1 against a maximum of 1 gives the 100 percent below.
    EXPECT_EQ(num("GR_RAME", cu), QStringLiteral("100.00"));
    EXPECT_EQ(num("PERC_FITO_EROGATA", cu), QStringLiteral("100.00"));
    EXPECT_EQ(num("DOSE_HA_MAX", cu), QStringLiteral("1.00"));
    // No authorisation for the crop: no dose, no percentage, no copper.
    EXPECT_EQ(num("DOSE_HA_MAX", bare), QStringLiteral("NULL"));
    EXPECT_EQ(num("PERC_FITO_EROGATA", bare), QStringLiteral("NULL"));
    EXPECT_EQ(num("GR_RAME", bare), QStringLiteral("0.00"));
    // A maximum dose of 0 gives 0, never an error.
    EXPECT_EQ(num("PERC_FITO_EROGATA", ferti), QStringLiteral("0.00"));
    // Zero although the fertiliser holds 9 g per 100 g: copperGrams likewise gives 0 when its
    // third argument is 0.
    EXPECT_EQ(num("GR_RAME", ferti), QStringLiteral("0.00"));
    EXPECT_EQ(num("GR_RAME", outside), QStringLiteral("5.00"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Riallineamento TRATTAMENTI (QDC) Completato"));
}

// A maximum dose past what the program computes with refuses the whole
// realignment naming it and its row: no row of the period rewritten from a 0.
TEST_F(MaintenanceTest, ADosePastTheRangeStopsTheRealignmentNamingIt) {
    const QDate day(2024, 6, 1);
    // This row could be realigned without trouble. It is here to show that one bad dose in the
    // period holds back the good rows too.
    const qint64 cu = row(8001, day, {{"FITOFARMACO", kCopper}});
    const qint64 ferti = row(8003, day, {{"FERTILIZZANTE", kFertiCu}, {"GR_RAME", "4"}});
    // Replaces the dose of 0 from SetUp in the product's own row, where the realignment reads it.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE FERTILIZZANTI SET DOSE_HA_MAX = 9223372036854775.807 WHERE ID = :ID"),
                    {{QStringLiteral("ID"), kFertiCu}});
    period();
    EXPECT_FALSE(notebook::riallineaDosaggiERameTR_TP(TreatmentTable::Register, Register::today()));
    const QString told = prompter->lastMessage();
    // The message has to lead the user to the row: it names the field, the product and the
    // treatment's date, and then the value in Italian notation.
    EXPECT_TRUE(told.contains(QStringLiteral("«Dose/Ha max» di «RAMEICO» del 01/06/2024"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("9.223.372.036.854.775,807"))) << told.toStdString();
    // row() sets neither copper nor dose, so NULL means that this row was left as it was inserted.
    // The fertiliser's row keeps its 4 for the same reason.
    EXPECT_EQ(num("GR_RAME", cu), QStringLiteral("NULL"));
    EXPECT_EQ(num("DOSE_HA_MAX", cu), QStringLiteral("NULL"));
    EXPECT_EQ(num("GR_RAME", ferti), QStringLiteral("4.00"));
    EXPECT_EQ(num("DOSE_HA_MAX", ferti), QStringLiteral("NULL"));
}

// The maximum dose comes from the product's dose rows read once: the first
// row (the lowest id) of the treatment's crop type, as the sub-select each
// row ran before; a later row of the crop, another crop or none give theirs.
TEST_F(MaintenanceTest, TheMaximumDoseIsThatOfTheSubSelectOfEachRow) {
    estate::Writer w(100);
    // A second use of the same product and crop, written after the one in SetUp. Its dose of 3
    // must lose to the earlier 1.
    estate::products::cropUse(w, 22222, Register::kCrop, 8, "OIDIO", {{"DOSE_HA_MAX", "3"}});
    // Gives the product that had no crop use a dose of 4, so the third and fourth rows have one to
    // find.
    estate::products::cropUse(w, 33333, Register::kCrop, 9, "OIDIO", {{"DOSE_HA_MAX", "4"}});
    const QDate day(2024, 6, 1);
    // The second row has no crop. A comparison with null matches no dose row, so its maximum stays
    // null even though the product has doses.
    const QList<qint64> ids{row(8101, day, {{"FITOFARMACO", kCopper}}),
                            row(8102, day, {{"FITOFARMACO", kCopper}, {"TIPO_COLTURA", QVariant()}}),
                            row(8103, day, {{"FITOFARMACO", kBare}}), row(8104, day, {{"FITOFARMACO", kBare}, {"QTA_HA", "2"}})};
    QStringList expected, shown;
    for (qint64 id : ids) {
        // Works out the expected dose in the database, one treatment at a time, before the
        // realignment writes anything.
        const QVariant v = MDBData().scalar(
            DbRole::Main,
            QStringLiteral("SELECT (SELECT FIRST 1 FC.DOSE_HA_MAX FROM FITO_COLTURA FC WHERE FC.ACCOUNT = 100 "
                           "AND FC.FITO_NREG = P.NUMERO_REGISTRAZIONE AND FC.TIPO_COLTURA = T.TIPO_COLTURA ORDER BY FC.ID) "
                           "FROM TRATTAMENTI T LEFT JOIN FITOFARMACI P ON P.ID = T.FITOFARMACO AND P.ACCOUNT = 100 "
                           "WHERE T.ID = :ID"),
            {{QStringLiteral("ID"), id}});
        expected << (v.isNull() ? QStringLiteral("NULL") : Decimal::fromVariant(v).toString(2));
    }
    // Pins the reference query to known figures, so the comparison at the end cannot pass just
    // because both sides are empty or wrong alike.
    EXPECT_EQ(expected, QStringList({"1.00", "NULL", "4.00", "4.00"}));
    period();
    ASSERT_TRUE(notebook::riallineaDosaggiERameTR_TP(TreatmentTable::Register, Register::today()));
    for (qint64 id : ids)
        shown << num("DOSE_HA_MAX", id);
    EXPECT_EQ(shown, expected);
}

TEST_F(MaintenanceTest, CopperContentOfProductsAndFertilisers) {
    // 1 per hectare on 5000 square metres at 20 g per 100 g gives 100 g. A zero third argument or
    // a missing quantity gives 0, not an error. In the last case half the quantity gives 50, and
    // the third argument of 2 does not scale the result.
    const std::optional<Decimal> one = Decimal(1), surface = Decimal(5000);
    EXPECT_EQ(notebook::maint::copperGrams(one, surface, one, Decimal(20)), Decimal(100));
    EXPECT_EQ(notebook::maint::copperGrams(one, surface, Decimal(0), Decimal(20)), Decimal());
    EXPECT_EQ(notebook::maint::copperGrams(std::nullopt, surface, one, Decimal(20)), Decimal());
    EXPECT_EQ(notebook::maint::copperGrams(Decimal::fromString(QStringLiteral("0.50")), Decimal(5000), Decimal(2),
                                           Decimal(20)),
              Decimal(50));
}

TEST_F(MaintenanceTest, MissingPricesLeavePricedRowsAloneAllRewritesThem) {
    const QDate day(2024, 6, 1);
    // Already has a cost, deliberately unlike the 6.25 its product would give, so any rewriting
    // shows.
    const qint64 priced = row(8001, day, {{"FITOFARMACO", kCopper}, {"COSTO_TOTALE", "99"}, {"COSTO_FITO_UM", "198"}});
    // A cost of 0 counts as missing, just like the null cost of the fertiliser row below.
    const qint64 unpriced = row(8001, day, {{"FITOFARMACO", kCopper}, {"COSTO_TOTALE", "0"}});
    const qint64 ferti = row(8001, day, {{"FERTILIZZANTE", kFertiCu}, {"QTA_TOT", "4"}});
    // Same product, date and company but another treatment id: the first run is limited to 8001
    // and must pass it by, the second reaches it.
    const qint64 other = row(8005, day, {{"FITOFARMACO", kCopper}});
    period();
    ASSERT_TRUE(notebook::AggiornaPrezziTP_TR(QStringLiteral("MANCANTI"), TreatmentTable::Register, 8001, Register::today()));
    EXPECT_EQ(num("COSTO_TOTALE", priced), QStringLiteral("99.00"));
    // 12.5 * 0.5 = 6.25. With the 10 percent markup the price is 6.875, read back as 6.88.
    EXPECT_EQ(num("COSTO_TOTALE", unpriced), QStringLiteral("6.25"));
    EXPECT_EQ(num("COSTO_FITO_UM", unpriced), QStringLiteral("12.50"));
    EXPECT_EQ(num("PREZZO_TOTALE", unpriced), QStringLiteral("6.88"));
    // The fertiliser's own cost applies: 3 * 4 = 12.
    EXPECT_EQ(num("COSTO_TOTALE", ferti), QStringLiteral("12.00"));
    EXPECT_EQ(num("COSTO_TOTALE", other), QStringLiteral("NULL")) << "another treatment is not touched";
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Allineamento prezzi Completato"));

    period();
    // Without clearing, first() would still return the question of the first run.
    prompter->questions.clear();
    // Treatment 0 sets no limit to one treatment, so all rows of the period are priced again,
    // including the one that already had a cost.
    ASSERT_TRUE(notebook::AggiornaPrezziTP_TR(QStringLiteral("TUTTI"), TreatmentTable::Register, 0, Register::today()));
    EXPECT_EQ(prompter->questions.first(),
              QStringLiteral("Vuoi Aggiornare i Prezzi  \r\ndi TUTTI i Prodotti in \r\nTRATTAMENTI per  I TRATTAMENTI FILTRATI?"));
    EXPECT_EQ(num("COSTO_TOTALE", priced), QStringLiteral("6.25"));
    EXPECT_EQ(num("COSTO_TOTALE", other), QStringLiteral("6.25"));
}

// A cost times a quantity past what the program computes with is refused
// before anything is written, naming the figure and its row: no cost or price
// capped at the end of the range, no row of the update written.
TEST_F(MaintenanceTest, APricePastTheRangeIsRefusedNamingItAndNothingIsWritten) {
    const QDate day(2024, 6, 1);
    // Could be priced at 2 * 0.5 = 1.00, so the 99 found afterwards shows that the refusal of the
    // other row held this one back as well.
    const qint64 plain = row(8001, day, {{"FITOFARMACO", kBare}, {"COSTO_TOTALE", "99"}});
    const qint64 large = row(8001, day, {{"FITOFARMACO", kCopper}, {"QTA_TOT", "2147483.647"}, {"COSTO_TOTALE", "0"}});
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE FITOFARMACI SET COSTO = 999999999 WHERE ID = %1").arg(kCopper));
    period();
    EXPECT_FALSE(notebook::AggiornaPrezziTP_TR(QStringLiteral("TUTTI"), TreatmentTable::Register, 8001, Register::today()));
    const QString told = prompter->lastMessage();
    EXPECT_TRUE(told.contains(QStringLiteral("«Costo Totale» di «POLTIGLIA» del 01/06/2024"))) << told.toStdString();
    // The two factors are shown and not their product, which is the figure that cannot be held.
    EXPECT_TRUE(told.contains(QStringLiteral("999.999.999,0000 × 2.147.483,647"))) << told.toStdString();
    EXPECT_EQ(num("COSTO_TOTALE", plain), QStringLiteral("99.00"));
    EXPECT_EQ(num("COSTO_TOTALE", large), QStringLiteral("0.00"));
    EXPECT_EQ(value("PREZZO_TOTALE", large), QStringLiteral("NULL"));
}

TEST_F(MaintenanceTest, AWrongDateStopsAndChangesNothing) {
    const qint64 r = row(8001, QDate(2024, 6, 1), {{"FITOFARMACO", kCopper}, {"COSTO_TOTALE", "0"}});
    prompter->answers = {true};
    // The first date is valid and the second is not, so the check has to cover the end of the
    // period too.
    prompter->texts = {QStringLiteral("01/01/2024"), QStringLiteral("32/13/2024")};
    EXPECT_FALSE(notebook::AggiornaPrezziTP_TR(QStringLiteral("TUTTI"), TreatmentTable::Register, 0, Register::today()));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Data NON VALIDA 32/13/2024"));
    EXPECT_EQ(num("COSTO_TOTALE", r), QStringLiteral("0.00"));
    prompter->answers = {true};
    // A prompt that returns no text at all ends the run with false, the same as a wrong date.
    prompter->texts = {std::nullopt};
    EXPECT_FALSE(notebook::riallineaDosaggiERameTR_TP(TreatmentTable::Register, Register::today()));
}

TEST_F(MaintenanceTest, DateChangeMovesTheCompanysRowsOfTheGroup) {
    const QDate day(2024, 5, 3);
    // The grouping code has the treatment's date as its second part, so moving the treatment means
    // rewriting the code as well; otherwise it would still carry the old day.
    const QString group = QStringLiteral("TP;2024-05-03;903;%1").arg(Register::kCrop);
    estate::Row common{{"TP_T_RAGGRUPPAMENTO", group}, {"TIPO_TRATTAMENTO", 903}, {"MESE", "MAG"}};
    // Adds the shared columns to a row. They are copied last, so they win over an entry of the
    // same name in r.
    auto with = [&](estate::Row r) {
        for (auto it = common.cbegin(); it != common.cend(); ++it)
            r[it.key()] = it.value();
        return r;
    };
    const qint64 a = row(8001, day, with({{"NOME", "03/05 RAME"}, {"FITOFARMACO", kCopper}}));
    const qint64 b = row(8001, day, with({{"NOME", "03/05 RAME"}, {"FERTILIZZANTE", kFertiCu}}));
    // Same group, name and day but another company. Only the company in the request keeps this row
    // from moving with the others.
    const qint64 otherCompany = row(8001, day, with({{"NOME", "03/05 RAME"}, {"AZIENDA_ID", Register::kCompanyB}}));
    notebook::DateChangeRow dc;
    dc.grouping = group;
    dc.company = Register::kCompanyA;
    dc.crop = Register::kCrop;
    dc.date = day;
    dc.name = QStringLiteral("03/05 RAME");
    prompter->texts = {QStringLiteral("08/10/2024")};
    ASSERT_TRUE(notebook::CambioDataTrattamento(dc));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Modifica Effettuata"));
    // Both rows of the group move together, the product's and the fertiliser's, with name, both
    // dates, month and grouping code all following the new day.
    for (qint64 id : {a, b}) {
        EXPECT_EQ(value("NOME", id), QStringLiteral("08/10 RAME"));
        EXPECT_EQ(value("DATA", id), QStringLiteral("2024-10-08"));
        EXPECT_EQ(value("DATA_QDC", id), QStringLiteral("2024-10-08"));
        EXPECT_EQ(value("MESE", id), QStringLiteral("OTT"));
        EXPECT_EQ(value("TP_T_RAGGRUPPAMENTO", id), QStringLiteral("TP;2024-10-08;903;%1").arg(Register::kCrop));
    }
    EXPECT_EQ(value("DATA", otherCompany), QStringLiteral("2024-05-03"));

    // A text that is no date is refused and quoted back in the message, as in the price update.
    prompter->texts = {QStringLiteral("ieri")};
    EXPECT_FALSE(notebook::CambioDataTrattamento(dc));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Data NON VALIDA ieri"));
}

TEST_F(MaintenanceTest, SurfaceRealignmentSaysItChangesNothing) {
    notebook::riallineaQDCSuperfici();
    // Completato is the word that closes the price and dose runs, so its absence is what shows
    // that no success is claimed.
    EXPECT_FALSE(prompter->lastMessage().contains(QStringLiteral("Completato")));
}

} // namespace

} } // namespace ORV_FILE_NS
