// Dose per hectare, copper over seven years, authorisation and revocation.
#include "CheckFixture.h"

#include "data/Db.h"
#include "notebook/checks/TreatmentCheckData.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

using E = CheckEstate;

// Tests the checks that compare amounts and dates with limits, and how often the copper check
// reads the database. Amounts are given as Decimal, so a value exactly on a limit can be compared
// without rounding noise. The copper tests share state that matters for their order: the
// seven-year limit is a stored option changed step by step, a statement trace counts the sums
// read, and a ReadReuse object marks the pass within which sums may be kept. The last test sets
// each product's dates against one fixed day.
Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

class QuantityChecks : public CheckTest {};

// Both limits are inclusive: 2 and 5 pass, 1.5 and 5.01 do not. The second verdict belongs to the
// minimum and the third to the maximum, so 1.5 gives True, False, True. A row id that is not a
// number is treated like a row without limits.
TEST_F(QuantityChecks, DosePerHectare) {
    const QString auth = QString::number(E::kAuthDose);
    const QString ferti = QString::number(E::kFerti);
    const QString fito = QStringLiteral("FITO");
    const QString fe = QStringLiteral("FERTI");
    // The kind chooses both the source of the limits and the unit: KG for FITO, QL for FERTI.
    // Amounts are shown with two decimals, a decimal comma and a point for thousands, so 1234.5
    // becomes 1.234,50.
    expectAll({
        {"product at the minimum", qtaFitoHA(auth, fito, D("2")),
         "       > OK QTA MIN\r\n         Previsti Min KG 2,00 Usati KG 2,00\r\n"
         "       > OK QTA MAX\r\n         Previsti Max KG 5,00 Usati KG 2,00\r\n;True|True|True"},
        {"product at the maximum", qtaFitoHA(auth, fito, D("5")),
         "       > OK QTA MIN\r\n         Previsti Min KG 2,00 Usati KG 5,00\r\n"
         "       > OK QTA MAX\r\n         Previsti Max KG 5,00 Usati KG 5,00\r\n;True|True|True"},
        {"product under the minimum", qtaFitoHA(auth, fito, D("1.5")),
         "       > KO QTA MIN\r\n         Previsti Min KG 2,00 Usati KG 1,50\r\n"
         "       > OK QTA MAX\r\n         Previsti Max KG 5,00 Usati KG 1,50\r\n;True|False|True"},
        {"product over the maximum", qtaFitoHA(auth, fito, D("5.01")),
         "       > OK QTA MIN\r\n         Previsti Min KG 2,00 Usati KG 5,01\r\n"
         "       > KO QTA MAX\r\n         Previsti Max KG 5,00 Usati KG 5,01\r\n;True|True|False"},
        {"product without limits", qtaFitoHA(QString::number(E::kAuthNone), fito, D("7")),
         "       > OK QTA MIN\r\n         No Limitazioni Qta Minima\r\n"
         "       > OK QTA MAX\r\n         No Limitazioni Qta Massima\r\n;True|True|True"},
        {"unknown row", qtaFitoHA(QStringLiteral("x"), fito, D("7")),
         "       > OK QTA MIN\r\n         No Limitazioni Qta Minima\r\n"
         "       > OK QTA MAX\r\n         No Limitazioni Qta Massima\r\n;True|True|True"},
        {"fertiliser at the minimum", qtaFitoHA(ferti, fe, D("100")),
         "       > OK QTA MIN\r\n         Previsti Min QL 100,00 Usati QL 100,00\r\n"
         "       > OK QTA MAX\r\n         Previsti Max QL 300,00 Usati QL 100,00\r\n;True|True|True"},
        {"fertiliser over the maximum", qtaFitoHA(ferti, fe, D("1234.5")),
         "       > OK QTA MIN\r\n         Previsti Min QL 100,00 Usati QL 1.234,50\r\n"
         "       > KO QTA MAX\r\n         Previsti Max QL 300,00 Usati QL 1.234,50\r\n;True|True|False"},
    });
    const CheckResult ko = CheckResult::read(CheckKind::DoseHa, qtaFitoHA(auth, fito, D("1.5")));
    // The reader must report a dose below the minimum as out of limits too, not just one above the
    // maximum.
    EXPECT_TRUE(ko.doseOutOfLimits);
    EXPECT_TRUE(ko.failed);
    EXPECT_FALSE(CheckResult::read(CheckKind::DoseHa, qtaFitoHA(auth, fito, D("2"))).doseOutOfLimits);
}

// The kilograms are divided by the hectares of the crop, and only the seven-year figure is held
// against the limit. The figures after the @ are the year, the seven years and the total, with
// more decimals than the text shows: 0,3333 there against 0,33.
TEST_F(QuantityChecks, CopperOverSevenYears) {
    const QString tr = QStringLiteral("TRATTAMENTI");
    // The company name matters when the id is 0. The figures are then taken for one hectare, so
    // company A's 30 kg in seven years stay 30 and exceed the default limit of 28.
    auto check = [&](int company, const char* name) {
        return qtaAccumuloRAME(company, QStringLiteral("1"), tr, QString::fromLatin1(name),
                               QString::number(E::kCropCopper), QDate(2024, 6, 1));
    };
    // Company A: 2 ha of the crop; 10 kg this year (on another crop), 20 kg
    // six years back, 26 kg seven years back (outside the seven years).
    const char* underDefault = "       > OK\r\n         Rame HA Anno 5,00 - 7 Anni 15,00 Totale 28,00\r\n;True@5|15|28";
    // A company without any area for the crop gets zeros and passes, so the division must not be
    // attempted with 0 hectares.
    expectAll({
        {"default limit, the row seven years back left out", check(E::kCompany, "AZA"), underDefault},
        {"a third of a kilogram", check(E::kOtherCompany, "AZB"),
         "       > OK\r\n         Rame HA Anno 0,33 - 7 Anni 0,33 Totale 0,33\r\n;True@0,3333|0,3333|0,3333"},
        {"no crop area", check(E::kNoLandCompany, "AZC"),
         "       > OK\r\n         Rame HA Anno 0,00 - 7 Anni 0,00 Totale 0,00\r\n;True@0|0|0"},
        {"by name, one hectare", check(0, "AZA"),
         "       > NON OK\r\n         Rame Max in 7 Anni Kg 28,00 Accumulato HA 30,00\r\n;False@10|30|56"},
    });
    // Asserted, because if the option were not stored the next comparison would run against the
    // previous limit.
    ASSERT_TRUE(Option(opt::KgRame7Anni).set(QStringLiteral("molto")));
    EXPECT_EQ(check(0, "AZA"),
              QStringLiteral("       > NON OK\r\n         Rame Max in 7 Anni Kg 28,00 Accumulato HA 30,00\r\n;False@10|30|56"))
        << "an unreadable limit is the default one";
    ASSERT_TRUE(Option(opt::KgRame7Anni).set(QStringLiteral("15")));
    EXPECT_EQ(check(E::kCompany, "AZA"),
              QStringLiteral("       > OK\r\n         Rame HA Anno 5,00 - 7 Anni 15,00 Totale 28,00\r\n;True@5|15|28"))
        << "a total equal to the limit passes";
    // The option is written with a decimal comma. At 14,99 the unchanged figure of 15 goes over,
    // and the text switches from listing the figures to naming the limit.
    ASSERT_TRUE(Option(opt::KgRame7Anni).set(QStringLiteral("14,99")));
    EXPECT_EQ(check(E::kCompany, "AZA"),
              QStringLiteral("       > NON OK\r\n         Rame Max in 7 Anni Kg 14,99 Accumulato HA 15,00\r\n;False@5|15|28"));
    // Relies on the limit of 14,99 still being set; with the earlier 15 this result would pass.
    const CheckResult r = CheckResult::read(CheckKind::Rame, check(E::kCompany, "AZA"));
    EXPECT_EQ(r.figures, QStringList({QStringLiteral("5"), QStringLiteral("15"), QStringLiteral("28")}));
    // The second figure, converted to a number so that callers can compare it.
    EXPECT_EQ(r.sevenYearsFigure, D("15"));
    EXPECT_TRUE(r.failed);
}

// Within a pass the copper sums may be reused, but once it ends they must be read again, or a
// treatment saved in between would be missed. The test counts the sums read and then changes a row
// to show both.
TEST_F(QuantityChecks, CopperSumsReusedWithinOnePassOnly) {
    const QString tr = QStringLiteral("TRATTAMENTI");
    auto check = [&](const QDate& day) {
        return qtaAccumuloRAME(E::kCompany, QStringLiteral("1"), tr, QStringLiteral("AZA"),
                               QString::number(E::kCropCopper), day);
    };
    int sums = 0;
    // Adds 1 for each statement that contains this exact text. If the query were worded
    // differently the count would stay at 0 and the expectations below would fail.
    db::setStatementTrace([&sums](const QString&, const QString& sql, const QVariantMap&) {
        sums += sql.contains(QLatin1String("SUM(T.GR_RAME)"));
    });
    const QString before = check(QDate(2024, 6, 1));
    EXPECT_EQ(sums, 1) << "every year of the company in one grouped read";
    QString inPass;
    {
        // Has to be a named object: an unnamed one would be destroyed at the end of its own
        // statement, and the checks below would run outside the pass.
        const checkdata::ReadReuse reuse;
        inPass = check(QDate(2024, 6, 1));
        EXPECT_EQ(check(QDate(2024, 6, 2)), inPass) << "another day of the same year";
        EXPECT_EQ(sums, 2) << "the second day reads no sum again";
        // The result is not compared, as only the number of reads matters here.
        check(QDate(2023, 6, 1));
        EXPECT_EQ(sums, 2) << "another year is in the same read";
    }
    // The trace holds a reference to the local counter, so it must be removed before the test
    // returns.
    db::setStatementTrace({});
    // Reused sums must give the same answer as a check made outside a pass.
    EXPECT_EQ(inPass, before);

    // A pass that has ended keeps nothing: the next one sees a new row.
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE TRATTAMENTI SET GR_RAME = GR_RAME + 1000 WHERE ACCOUNT = :A AND "
                                   "AZIENDA_ID = :C AND DATA >= :F AND GR_RAME > 0"),
                    {{QStringLiteral("A"), 100}, {QStringLiteral("C"), E::kCompany},
                     {QStringLiteral("F"), QDate(2024, 1, 1)}});
    // The update adds 1000 g to the company's copper rows from 2024 on. Had the sums been kept
    // from the pass, this result would equal the one before.
    const QString after = check(QDate(2024, 6, 1));
    EXPECT_NE(after, before);
    // A new pass must start empty as well, and not bring back the sums of the first one.
    const checkdata::ReadReuse reuse;
    EXPECT_EQ(check(QDate(2024, 6, 1)), after);
}

// Announcing several companies lets one grouped statement serve them all, provided the filter asks
// for a whole company in the announced table. Anything narrower, or from another table, must go to
// the database by itself.
TEST_F(QuantityChecks, CopperOfEveryCompanyInOneGroupedRead) {
    using checkdata::TreatmentFilter;
    const QList<qint64> companies{E::kCompany, E::kOtherCompany, E::kNoLandCompany};
    // Sets nothing but the company, which is the form of filter the grouped read can answer.
    auto whole = [](qint64 company) {
        TreatmentFilter f;
        f.companyId = company;
        return f;
    };
    // The reference values are read one company at a time, before the trace is set and outside a
    // pass, so they do not depend on the grouped read they are compared with.
    QList<QMap<int, Decimal>> alone;
    for (qint64 c : companies)
        alone << checkdata::copperGramsByYear(whole(c));
    // Two empty maps would be equal, so without this the comparisons could pass with no copper at
    // all.
    ASSERT_FALSE(alone.first().isEmpty());
    TreatmentFilter ofCrop = whole(E::kCompany);
    ofCrop.crop = E::kCropCopper;
    const QMap<int, Decimal> cropAlone = checkdata::copperGramsByYear(ofCrop);
    // If the crop's sums equalled the company's, a wrong reuse of the grouped figures for the
    // narrower filter would go unnoticed.
    ASSERT_NE(cropAlone, alone.first()) << "the fixture has copper on another crop";

    int sums = 0;
    db::setStatementTrace([&sums](const QString&, const QString& sql, const QVariantMap&) {
        sums += sql.contains(QLatin1String("SUM(T.GR_RAME)"));
    });
    {
        const checkdata::ReadReuse reuse;
        checkdata::readCopperOnce(checkdata::Table::Recorded, companies);
        EXPECT_EQ(sums, 0) << "nothing is read until a company is asked for";
        // Asks in the reverse of the announced order, so the single read has to hold every company
        // and not just the first one named.
        for (int i = companies.size() - 1; i >= 0; --i)
            EXPECT_EQ(checkdata::copperGramsByYear(whole(companies.at(i))), alone.at(i)) << companies.at(i);
        EXPECT_EQ(sums, 1) << "every company in one grouped read";
        EXPECT_EQ(checkdata::copperGramsByYear(ofCrop), cropAlone) << "a narrower filter reads on its own";
        EXPECT_EQ(sums, 2);
        // Same company, other table: the recorded sums already held must not be given out for
        // planned treatments, so the count rises to 3.
        TreatmentFilter planned = whole(E::kCompany);
        planned.table = checkdata::Table::Planned;
        checkdata::copperGramsByYear(planned);
        EXPECT_EQ(sums, 3) << "the grouped read is of its own table only";
    }
    db::setStatementTrace({});
}

// Expiry and revocation treat the day itself differently. On 15/05/2024 an authorisation ending
// that day is still valid, while a revocation dated that day already applies.
TEST_F(QuantityChecks, AuthorisationRevocationAndDisposal) {
    // Takes a numeric id; the "unknown product" case calls the check directly because "abc" cannot
    // pass through here.
    auto check = [](int product) { return ScadenzaRitiroFito(QString::number(product), E::today()); };
    // Shown when the product has no expiry date: 31/12/2100 then stands in its place. A product
    // that is not found gets the same text.
    const char* authOk = "       > OK\r\n         Scadenza Autorizzazione 31/12/2100\r\n";
    auto with = [](const char* first, const char* rest) { return QString::fromUtf8(first) + QString::fromUtf8(rest); };
    // The second verdict is the authorisation, the third the revocation, and a fourth appears only
    // for a revoked product with a disposal date. While disposal is still open, its last day
    // included, the revocation passes too; once it ended on 14/05, both the third and the fourth
    // are False.
    const struct {
        const char* name;
        QString result, expected;
    } cases[] = {
        {"no dates", check(E::kPlain), with(authOk, "       > OK\r\n         Non Revocato\r\n;True|True|True")},
        {"unknown product", ScadenzaRitiroFito(QStringLiteral("abc"), E::today()),
         with(authOk, "       > OK\r\n         Non Revocato\r\n;True|True|True")},
        {"authorisation expired the day before", check(E::kExpired),
         QStringLiteral("       > NON OK\r\n         Autorizzazione SCADUTA il 14/05/2024\r\n"
                        "       > OK\r\n         Non Revocato\r\n;True|False|True")},
        {"authorisation ends on the day", check(E::kExpiresToday),
         QStringLiteral("       > OK\r\n         Scadenza Autorizzazione 15/05/2024\r\n"
                        "       > OK\r\n         Non Revocato\r\n;True|True|True")},
        {"revoked on the day, no disposal", check(E::kRevoked),
         with(authOk, "       > NON OK\r\n         Revocato il 15/05/2024\r\n;True|True|False")},
        {"revoked the day after", check(E::kRevokedTomorrow),
         with(authOk, "       > OK\r\n         Non Revocato\r\n;True|True|True")},
        {"revoked, disposal until the day", check(E::kWithinDisposal),
         with(authOk, "       > OK\r\n         Non Revocato - Ritirato\r\n"
                      "       > OK\r\n         Smaltimento Scorte\r\n;True|True|True|True")},
        {"revoked, disposal ended the day before", check(E::kPastDisposal),
         with(authOk, "       > NON OK\r\n         Revocato il 01/01/2024\r\n"
                      "       > NON OK\r\n         Smaltimento Scorte fino al 14/05/2024\r\n;True|True|False|False")},
    };
    // The results are already computed at this point, and a mismatch in one row does not stop the
    // rows after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}

} // namespace

} } // namespace ORV_FILE_NS
