// The checks that count what was done on the same land: treatments per year
// and in a row, active-ingredient groups, ingredients and producers of one day.
#include "CheckFixture.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

using E = CheckEstate;

// Runs the counting checks against the rows of the shared test estate and compares their complete
// result strings, blanks and line breaks included. Each test wraps one check in a lambda that
// fixes the arguments its cases have in common, then hands named results and expected strings to
// expectAll. A result carries the text for the user before the semicolon and the verdicts after
// it. The last argument decides what is counted: the verification sees stored rows alone, while
// the editor adds the treatment being entered. The group test also reads a result back through
// CheckResult, which has to take text and verdicts apart again.
const QString kTr = QStringLiteral("TRATTAMENTI");
const QString kQdc = QStringLiteral("QDC");
// Passing this instead of kQdc raises the count by the treatment in hand: farm 1 has 2 in the year
// for the verification and 3 from the editor.
const QString kEditor = QStringLiteral("TR_PROG");
// This name is what identifies the company when the id is 0, as in the "company by name" case.
const QString kAz = QString::fromLatin1(E::kAz);

class CountingChecks : public CheckTest {};

// A count equal to the maximum passes and one above it fails. With a maximum of 2, farm 1's two
// stored treatments pass for the verification, and the editor's extra one makes 3 and fails. Farm
// 11 reaches 2 from the editor and still passes.
TEST_F(CountingChecks, TreatmentsPerYear) {
    // The table is a parameter because recorded and planned treatments are counted apart: from the
    // editor farm 1 gets 3 with TRATTAMENTI and 1 with TRATTAMENTI_PROG. The crop fixed here also
    // carries the FIORITURA dates that the land tests expect, so a change to its fixture data
    // reaches both.
    auto check = [](int auth, int company, const char* farms, const QString& table, const QDate& day,
                    const QString& who) {
        return FitoAziN_MAX_INTERVENTI(auth, company, E::kCropCount, QString::fromLatin1(farms), table, kAz, day, who);
    };
    // The day selects the year to count: 2024 finds two stored treatments on farm 1, while 2023 in
    // the "last year" case finds one.
    const QDate day(2024, 6, 1);
    // Id 1 is also the beginning of 11, so a loose text match on the farm list would raise farm
    // 1's count and break the first case. Verdicts follow the order of the farm blocks, each after
    // a bar. Without a limit there is a bare True and no farm block, and an empty farm list leaves
    // just the semicolon.
    expectAll({
        {"stored rows from the verification, farm 1 not counting farm 11's",
         check(E::kAuthCounted, E::kCompany, "1", kTr, day, kQdc),
         "       >  OK Podere Uno\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 2\r\n;|True"},
        {"from the editor the treatment counts", check(E::kAuthCounted, E::kCompany, "1", kTr, day, kEditor),
         "       > NON OK Podere Uno\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 3\r\n;|False"},
        {"two farms", check(E::kAuthCounted, E::kCompany, "1,11", kTr, day, kEditor),
         "       > NON OK Podere Uno\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 3\r\n"
         "       >  OK Podere Undici\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 2\r\n"
         ";|False|True"},
        {"company by name", check(E::kAuthCounted, 0, "1", kTr, day, kQdc),
         "       >  OK Podere Uno\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 2\r\n;|True"},
        {"last year", check(E::kAuthCounted, E::kCompany, "1", kTr, QDate(2023, 6, 1), kQdc),
         "       >  OK Podere Uno\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 1\r\n;|True"},
        {"planned treatments", check(E::kAuthCounted, E::kCompany, "1", QStringLiteral("TRATTAMENTI_PROG"), day, kEditor),
         "       >  OK Podere Uno\r\n         Fito Max n. 2 Effettuati/Previsti (Incluso Questo) n. 1\r\n;|True"},
        {"no limit", check(E::kAuthNone, E::kCompany, "1", kTr, day, kEditor), "       > OK;True"},
        {"unknown authorisation row", check(999999, E::kCompany, "1", kTr, day, kEditor), "       > OK;True"},
        {"no farms", check(E::kAuthCounted, E::kCompany, "", kTr, day, kEditor), ";"},
    });
}

// The limit is on an unbroken run, so treatments before a day without the product must not be
// added. Farm 1's run is 3 in the stored rows and 4 with the editor's treatment, both over the
// maximum of 2.
TEST_F(CountingChecks, ConsecutiveTreatments) {
    auto check = [](int auth, const char* farms, const QString& who) {
        return FitoAziN_MAX_INTERVENTI_CONSECUTIVI(auth, E::kCompany, E::kCropRun, QString::fromLatin1(farms), kTr, kAz,
                                                   QDate(2024, 6, 1), who);
    };
    expectAll({
        {"a day without the product resets the run", check(E::kAuthCounted, "1", kQdc),
         "       > NON OK Podere Uno\r\n         Max Consentiti n. 2 Effettuati/Previsti (Incluso Questo) n. 3\r\n"
         ";|False"},
        {"from the editor", check(E::kAuthCounted, "1", kEditor),
         "       > NON OK Podere Uno\r\n         Max Consentiti n. 2 Effettuati/Previsti (Incluso Questo) n. 4\r\n"
         ";|False"},
        {"farm 11's own days", check(E::kAuthCounted, "11", kQdc),
         "       > OK Podere Undici\r\n         Max Consentiti n. 2 Effettuati/Previsti (Incluso Questo) n. 1\r\n"
         ";|True"},
        {"no limit", check(E::kAuthNone, "1", kEditor),
         "       > OK\r\n         No Limitazioni USO Previste sul PRODOTTO\r\n;True"},
        {"no farms", check(E::kAuthCounted, "", kEditor), ";"},
    });
}

// Different active ingredients are counted, not treatments. The stored rows of farm 1 give
// CYMOXANIL and FOLPET, which meets the maximum of 2; the product from the editor brings
// DIMETHOMORPH and makes 3. Copper was used too but must neither count nor be listed.
TEST_F(CountingChecks, IngredientsOfTheDay) {
    auto check = [](int product, const char* farms, bool sqnpi, const QString& who) {
        return FitoAziSQNPINumeroPA(product, E::kCompany, E::kCropDay, QString::fromLatin1(farms), kTr, kAz,
                                    QDate(2024, 6, 1), sqnpi, who);
    };
    // A name containing a blank is put in double quotes in the comma-separated list, so "ZINC
    // OXIDE" stays one entry. A company outside SQNPI or an organic product ends the check early
    // with a bare True, whatever was used that day.
    expectAll({
        {"copper left out, three remain", check(E::kDimetho, "1", true, kEditor),
         "       > NON OK Podere Uno\r\n         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (3)\r\n"
         "        CYMOXANIL,DIMETHOMORPH,FOLPET\r\n;|False"},
        {"stored rows only, farm 11's left out", check(E::kDimetho, "1", true, kQdc),
         "       > OK Podere Uno\r\n         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (2)\r\n"
         "        CYMOXANIL,FOLPET\r\n;|True"},
        {"an ingredient with a blank", check(E::kZinc, "2", true, kEditor),
         "       > OK Podere Due\r\n         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (1)\r\n"
         "        \"ZINC OXIDE\"\r\n;|True"},
        {"nothing that day", check(E::kZinc, "2", true, kQdc),
         "       > OK Podere Due\r\n         N. PRINCIPI ATTIVI Max (2)  previsti nel Giorno (0)\r\n;|True"},
        {"company not SQNPI", check(E::kDimetho, "1", false, kEditor), "       > AZIENDA NON SQNPI;True"},
        {"organic product", check(E::kBioCymo, "1", true, kEditor), "       > PRODOTTO BIO;True"},
        {"no farms", check(E::kDimetho, "", true, kEditor), ";"},
    });
}

// Fails when one ingredient comes from more than one producer on the same day. CYMOXANIL is
// already stored from Alfa, so adding Gamma's product from the editor gives two producers, and the
// text lists each product with its producer. The verification sees Alfa alone and passes.
TEST_F(CountingChecks, ProducersOfTheDay) {
    auto check = [](int product, const char* farms, bool sqnpi, const QString& who) {
        return FitoAziSQNPIProduttoriPA(product, E::kCompany, E::kCropDay, QString::fromLatin1(farms), kTr, kAz,
                                        QDate(2024, 6, 1), sqnpi, who);
    };
    expectAll({
        {"one ingredient from two producers", check(E::kCymoGamma, "1", true, kEditor),
         "       > NON OK Podere Uno\r\n         STESSO PRINCIPIO ATTIVO Forniti da più PRODUTTORI\r\n"
         "        "
         "         -  PA : CYMOXANIL\r\n"
         "        "
         "               NOME: RAMEX\r\n"
         "        "
         "               PROD: Alfa\r\n"
         "        "
         "               NOME: CYMO\r\n"
         "        "
         "               PROD: Gamma\r\n"
         ";|False"},
        {"stored rows only, farm 11's producer left out", check(E::kCymoGamma, "1", true, kQdc),
         "       > OK Podere Uno\r\n         STESSO PRINCIPIO ATTIVO Forniti dallo stesso PRODUTTORE\r\n;|True"},
        {"company not SQNPI", check(E::kCymoGamma, "1", false, kEditor), "       > AZIENDA NON SQNPI;True"},
        {"no farms", check(E::kCymoGamma, "", true, kEditor), ";"},
    });
}

// Here the result has an extra separator: passing blocks stand before the @ and failing ones,
// headed by the farm name, after it. One product can fall under several rules, so a single farm
// may add several verdicts.
TEST_F(CountingChecks, IngredientGroupLimits) {
    auto check = [](int product, const char* farms, const QDate& day, const QString& who) {
        return FitoAziSQNPIQuanteVOLTE(product, E::kCompany, E::kCropGroups, QString::fromLatin1(farms), kTr, kAz, day,
                                       true, who);
    };
    // Used when no rule has anything to report: nothing follows the @ and the verdict has no bar.
    // An empty farm list gives this too, unlike the other checks in these tests, which return just
    // a semicolon.
    const char* plainOk = "       > OK\r\n@;True";
    // Counts include the editor's treatment: three stored uses of the dimethomorph group pass for
    // the verification, and a fourth exceeds the maximum of 3. The mancozeb date rule still allows
    // 30 June and fails from 1 July. On 25 June propineb passes that rule but fails its own, with
    // 3 treatments after flowering against 2.
    expectAll({
        {"dimethomorph a fourth time", check(E::kDimetho, "1", QDate(2024, 6, 1), kEditor),
         "@Podere Uno  "
         "       > NON OK\r\n          Raggiunto N. Tratt. Max (3) nell'Anno  (inc.Questo) N. 4\r\n"
         "          per DIMETHOMORPH - IPROVALICARB - MANDIPROPAMID \r\n         VALIFENALATE - BENTHIAVALICARB\r\n"
         ";|False"},
        {"dimethomorph three times on farm 1, once on farm 11", check(E::kDimetho, "1", QDate(2024, 6, 1), kQdc), plainOk},
        {"mancozeb after 30 June still counts its group", check(E::kMancozeb, "1", QDate(2024, 7, 1), kEditor),
         "       > OK\r\n          N. Tratt. Max (3) nell'Anno (inc.Questo) N. 2\r\n"
         "          per DITHIANON - FOLPET - MANCOZEB\r\n"
         "@Podere Uno  "
         "       > NON OK\r\n          Prodotti NON UTILIZZABILI dopo il 30 di Giugno\r\n"
         "          per MANCOZEB - METIRAM - PROPINEB\r\n"
         ";|True|False"},
        {"mancozeb on 30 June", check(E::kMancozeb, "1", QDate(2024, 6, 30), kEditor), plainOk},
        {"propineb after flowering", check(E::kPropineb, "1", QDate(2024, 6, 25), kEditor),
         "       > OK\r\n          Prodotti UTILIZZABILI fino al 30 di Giugno\r\n"
         "          per MANCOZEB - METIRAM - PROPINEB\r\n"
         "@Podere Uno  "
         "       > NON OK\r\n          Raggiunto N. Tratt. Max (2) nell'Anno dopo FIORITURA  (inc.Questo) N. 3\r\n"
         "          per PROPINEB\r\n"
         ";|True|False"},
        {"copper has no yearly limit", check(E::kCopperOnly, "1", QDate(2024, 6, 1), kEditor), plainOk},
        {"no listed ingredient", check(E::kZolfo, "1", QDate(2024, 6, 1), kEditor), plainOk},
        {"unknown product", check(999999, "1", QDate(2024, 6, 1), kEditor), plainOk},
        {"no farms", check(E::kDimetho, "", QDate(2024, 6, 1), kEditor), plainOk},
    });
    // This case has one passing and one failing rule, so it shows that a single False is enough to
    // fail the whole result.
    const CheckResult r =
        CheckResult::read(CheckKind::SqnpiQuanteVolte, check(E::kMancozeb, "1", QDate(2024, 7, 1), kEditor));
    EXPECT_TRUE(r.failed);
    // The bar in front of the first verdict must not produce an empty piece.
    EXPECT_EQ(r.verdictPieces, QStringList({QStringLiteral("True"), QStringLiteral("False")}));
    // The failure text has to begin right after the @, with the farm name and no trace of the
    // passing block.
    EXPECT_TRUE(r.failureText().startsWith(QStringLiteral("Podere Uno  ")));
    EXPECT_FALSE(r.okPart.contains(QStringLiteral("NON OK")));
}

} // namespace

} } // namespace ORV_FILE_NS
