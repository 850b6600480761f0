// The company record: defaults, closing checks and the question about a tax
// code or VAT number that another company already has.
#include "LandFixture.h"

#include "land/editors/AziendaLogic.h"
#include "toolkit/editors/Checks.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using orv::land::AziendaLogic;

using CompanyLogic = LandTest;

namespace {

// Tests the company record without its form: values are set by column name, and the answers come
// from the defaults, the closing checks and the question about duplicates. A record has to be
// loaded first, with an id for a stored company or without one for a new company, before defaults
// or checks are asked for. fillComplete() gives a record that passes, so a test can spoil one
// column and know where a complaint comes from. The two codes below are shared by the tests and
// must stay valid, or unrelated checks would fail.
const char* const kPiva = "12345678903";
const char* const kCf = "RSSMRA80A01H501U";

// A company with every closing check satisfied.
void fillComplete(AziendaLogic& l) {
    l.setValue("CODICE", "AZ77");
    l.setValue("NOME", "Cantina Nuova");
    l.setValue("NOME_BREVE", "NUOVA");
    l.setValue("TIPO_AZIENDA", "PROPRIA");
    l.setValue("RECUPERO_IVA_ACQ", "FALSE");
    l.setValue("COD_NAZIONALE_COMUNE", "F402");
    l.setValue("LOCALITA", "Montalcino");
    l.setValue("PEC", "nuova@pec.example");
    l.setValue("EMAIL", "info@nuova.example");
    l.setValue("PARTITA_IVA", kPiva);
    l.setValue("CODICE_FISCALE", kCf);
    l.setValue("CODICE_SDI", "0000000");
}

} // namespace

TEST_F(CompanyLogic, TheTestNumbersAreValid) {
    // The last digit of the VAT number is a check digit. The digits in odd places give 1+3+5+7+9 =
    // 25; those in even places, doubled and less 9 when above 9, give 4+8+3+7+0 = 22. The sum is
    // 47, so 3 is needed to reach 50.
    EXPECT_TRUE(CheckPIVA(kPiva));
    EXPECT_TRUE(CheckCF(kCf));
}

TEST_F(CompanyLogic, ANewCompanyTakesTheDefaultsOfItsOpener) {
    for (const char* daChi : {"PROPRIA", "TERZISTA"}) {
        SCOPED_TRACE(daChi);
        AziendaLogic l;
        l.daCHI = QString::fromLatin1(daChi);
        // Loading without an id starts a new company, and the defaults are applied on top of that.
        ASSERT_TRUE(l.load());
        l.applyDefaults();
        EXPECT_EQ(l.value("TIPO_AZIENDA").toString(), QString::fromLatin1(daChi));
        EXPECT_TRUE(l.value("CODICE").toString().startsWith("AZ")) << l.value("CODICE").toString().toStdString();
        EXPECT_EQ(l.value("CODICE_SDI").toString(), "0000000");
        EXPECT_EQ(l.value("ATTIVA").toString(), "TRUE");
        EXPECT_EQ(l.value("SCARICA_FITO").toString(), "TRUE");
        EXPECT_EQ(l.value("RECUPERO_IVA_ACQ").toString(), "FALSE");
        EXPECT_EQ(l.value("FORMATO_FILE").toString(), ".jpeg");
        EXPECT_EQ(l.value("COLORE").toString(), AziendaLogic::defaultColour());
        EXPECT_EQ(l.value("DATA_INSERIMENTO").toDate(), LandEstate::today());
    }
}

// The counterpart for a stored company: applyDefaults() may be called on it but must change
// nothing. The NULL SDI code is the sharpest case, since a new company would get zeros there, and
// the record must not count as modified just for having been opened.
TEST_F(CompanyLogic, AStoredCompanyKeepsItsEmptyColumns) {
    MDBData().write(DbRole::Main, "UPDATE AZIENDA SET COLORE = 'clRed', SCARICA_FITO = 'FALSE', CODICE_SDI = NULL "
                                  "WHERE ID = :ID", {{"ID", LandEstate::kRossi}});
    AziendaLogic l;
    ASSERT_TRUE(l.load(LandEstate::kRossi));
    l.applyDefaults();
    EXPECT_EQ(l.value("CODICE").toString(), "AZ1101");
    EXPECT_EQ(l.value("COLORE").toString(), "clRed");
    EXPECT_EQ(l.value("SCARICA_FITO").toString(), "FALSE");
    EXPECT_TRUE(l.value("CODICE_SDI").isNull());
    EXPECT_FALSE(l.isModified());
}

// Each case takes the complete record, replaces one column and expects the exact list of
// complaints, so an additional line fails as well. An empty value is reported by the field's bare
// name, a wrong one with an added "Errata", "ERRATO" or "Non Valido".
TEST_F(CompanyLogic, ClosingChecksInTheirOrder) {
    struct Case {
        const char* name;
        const char* column;
        QVariant value;
        QStringList lines;
    };
    // A null column leaves the record complete. Zeros are accepted for both SDI code and VAT
    // number, and a company's VAT number may stand in for its tax code.
    const QList<Case> cases = {
        {"complete", nullptr, {}, {}},
        {"SDI of zeros", "CODICE_SDI", "0000000", {}},
        {"SDI of six", "CODICE_SDI", "123456", {"Codice SDI Non Valido"}},
        {"SDI missing", "CODICE_SDI", QVariant(), {"Codice SDI"}},
        {"PEC with @", "PEC", "a@b", {}},
        {"PEC without @", "PEC", "pec.example", {"PEC Errata"}},
        {"PEC missing", "PEC", QVariant(), {"PEC"}},
        {"mail without @", "EMAIL", "info", {"Mail Errata"}},
        {"mail missing", "EMAIL", QVariant(), {"Mail"}},
        {"VAT of zeros", "PARTITA_IVA", "00000000000", {}},
        {"VAT wrong", "PARTITA_IVA", "12345678901", {"Partita IVA ERRATA"}},
        {"VAT missing", "PARTITA_IVA", QVariant(), {"Partita IVA"}},
        {"tax code as VAT", "CODICE_FISCALE", kPiva, {}},
        {"tax code wrong", "CODICE_FISCALE", "RSSMRA80A01H501X", {"Codice Fiscale - CUAA ERRATO"}},
        {"tax code missing", "CODICE_FISCALE", QVariant(), {"Codice Fiscale - CUAA"}},
        {"no municipality", "COD_NAZIONALE_COMUNE", QVariant(), {"Comune"}},
        {"no VAT recovery", "RECUPERO_IVA_ACQ", QVariant(), {"Recupero IVA su Acquisti"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AziendaLogic l;
        l.load();
        fillComplete(l);
        if (c.column)
            l.setValue(c.column, c.value);
        EXPECT_EQ(l.closingChecks(), c.lines);
    }
    AziendaLogic empty;
    empty.load();
    // With neither values nor defaults set, the eleven required items are reported in the order
    // the user will read them.
    EXPECT_EQ(empty.missingItems(),
              QStringList({"Codice", "Descrizione", "Nome Breve", "Tipo Azienda", "Recupero IVA su Acquisti",
                           "Comune", "PEC", "Mail", "Partita IVA", "Codice Fiscale - CUAA", "Codice SDI"}));
}

// A code that another company of the same account holds leads to a question. No returns false and
// empties the field, which the closing checks then report as missing; Yes returns true.
TEST_F(CompanyLogic, AnotherCompanysTaxCodeAsksWithItsShortNameAndNoEmptiesTheField) {
    MDBData().write(DbRole::Main, "UPDATE AZIENDA SET CODICE_FISCALE = :CF, PARTITA_IVA = :PI WHERE ID = :ID",
                    {{"CF", kCf}, {"PI", kPiva}, {"ID", LandEstate::kBianchi}});
    // The other account's company with the same code is nobody's business here.
    MDBData().write(DbRole::Main, "UPDATE AZIENDA SET CODICE_FISCALE = :CF WHERE ID = 2101", {{"CF", kCf}});
    auto prompter = scriptedPrompter();
    AziendaLogic l;
    ASSERT_TRUE(l.load(LandEstate::kRossi));
    l.setValue("CODICE_FISCALE", kCf);
    prompter->answers = {false};
    EXPECT_FALSE(l.confirmUnique("CODICE_FISCALE", kCf));
    ASSERT_EQ(prompter->questions.size(), 1);
    // The question names the other company by its short name, and a single question shows that the
    // match in the other account was not counted.
    EXPECT_EQ(prompter->questions.first(),
              QStringLiteral("Codice Fiscale - CUAA %1 già inserita per azienda: \r\nBianchi\r\nVuoi inserirla comunque?")
                  .arg(kCf));
    EXPECT_TRUE(l.value("CODICE_FISCALE").isNull());
    EXPECT_TRUE(l.closingChecks().contains("Codice Fiscale - CUAA"));

    prompter->answers = {true};
    EXPECT_TRUE(l.confirmUnique("PARTITA_IVA", kPiva));
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("Partita Iva %1 già inserita").arg(kPiva)));

    // Its own stored code, zeros and an empty field ask nothing.
    const int asked = prompter->questions.size();
    AziendaLogic own;
    ASSERT_TRUE(own.load(LandEstate::kBianchi));
    // The company holding this code is the one being edited, so it has to be left out of the
    // search for duplicates.
    EXPECT_TRUE(own.confirmUnique("CODICE_FISCALE", kCf));
    EXPECT_TRUE(own.confirmUnique("PARTITA_IVA", "00000000000"));
    EXPECT_TRUE(own.confirmUnique("PARTITA_IVA", ""));
    EXPECT_EQ(prompter->questions.size(), asked);
}

// The list shows a code with its description, while the record keeps the four-character code.
// Counting starts at 0, so entry 18 is the last of the nineteen, RF19. In the other direction an
// unknown code such as "XX" gives an empty text rather than some other entry.
TEST_F(CompanyLogic, TheRegimeKeepsFourCharacters) {
    ASSERT_EQ(AziendaLogic::regimiFiscali().size(), 19);
    EXPECT_EQ(AziendaLogic::regimeCode(AziendaLogic::regimiFiscali().at(18)), "RF19");
    EXPECT_TRUE(AziendaLogic::regimeItem("RF04").startsWith("RF04  Agricoltura"));
    EXPECT_TRUE(AziendaLogic::regimeItem("XX").isEmpty());
    EXPECT_EQ(AziendaLogic::tipiAzienda("TERZISTA"), QStringList({"TERZISTA", "SQUADRA"}));
    EXPECT_EQ(AziendaLogic::tipiAzienda("PROPRIA"), QStringList({"PROPRIA", "CLIENTE"}));
}

} } // namespace ORV_FILE_NS
