// The print of the customers' work price lists: its three layouts read back
// from the PDF, the hectares of "HA" prices, the questions of the letterhead
// print and the refusals.
#include "ContractorsFixture.h"

#include "contractors/ContractorsArea.h"
#include "reports/RowSource.h"

#include <QFileInfo>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors;
using namespace orv::test;

namespace {

// Gives the field as text, so the checks below compare formatted strings such as "2.50" and not
// numbers. The row index goes through unchecked, which is why each test asserts the row count
// before reading rows.
QString value(const reports::MemoryRows& rows, int r, const char* f) {
    return rows.value(r, QString::fromLatin1(f)).toString();
}

} // namespace

TEST_F(ContractorsTest, HectarePricesTakeTheCustomersActivePlots) {
    build();
    ListinoRequest r;
    r.codice = QStringLiteral("C2");
    r.emittente = own;
    const auto rows = listinoRows(r);
    // A fatal assertion, because row 2 is read below and would not exist in a shorter result.
    ASSERT_EQ(rows->rowCount(), 3);
    // Ordered by work name: POTATURA, TRASPORTO UVA, VENDEMMIA MECCANICA.
    EXPECT_EQ(value(*rows, 0, "NOME_LAVORO"), "POTATURA");
    EXPECT_EQ(value(*rows, 0, "SUPERFICIE"), "0.00");
    EXPECT_EQ(value(*rows, 0, "TOTALE"), "0.00");
    EXPECT_EQ(value(*rows, 2, "NOME_LAVORO"), "VENDEMMIA MECCANICA");
    EXPECT_EQ(value(*rows, 2, "SUPERFICIE"), "2.50");
    EXPECT_EQ(value(*rows, 2, "TOTALE"), "250.00");
    EXPECT_EQ(value(*rows, 2, "NOME_PAG"), "BB 30 60 FM");
    EXPECT_EQ(value(*rows, 2, "LUOGO_DATA"), "Asciano  15/05/2024");
    EXPECT_EQ(value(*rows, 2, "AZ_INDIRIZZO"), "Strada delle Crete 8 - 53041 - Asciano - (SI)");
    EXPECT_EQ(value(*rows, 2, "AZ_PI_CF"), "P.IVA 01234560521 - C.F. 01234560521");
    EXPECT_EQ(value(*rows, 2, "CF_PEC_SDI"), "PEC  poggio@pec.example") << "empty parts are left out";
    EXPECT_EQ(value(*rows, 2, "CF_INDIRIZZO"), "Murlo");
    EXPECT_FALSE(rows->value(2, QStringLiteral("AZ_LOGO")).toByteArray().isEmpty()) << "the program's logo";
}

// With no customer code the request covers the customers together, sorted by customer name first.
// C2 alone has three rows, so the four rows here are one for Agricola Aurora followed by three for
// Fattoria Poggio Basso.
TEST_F(ContractorsTest, EveryCustomerInNameOrderAndOnlyTheChosenWorkTypes) {
    build();
    ListinoRequest all;
    all.emittente = own;
    const auto rows = listinoRows(all);
    ASSERT_EQ(rows->rowCount(), 4) << "the price of a company without customer record is left out";
    EXPECT_EQ(value(*rows, 0, "CF_NOME_FISCALE"), "Agricola Aurora");
    EXPECT_EQ(value(*rows, 3, "CF_NOME_FISCALE"), "Fattoria Poggio Basso");

    // The copy keeps the issuer and the empty customer code, so the work type is the only
    // difference. One POTATURA row remains for each of the two customers.
    ListinoRequest some = all;
    some.tipiLavoro = {potatura};
    const auto pruned = listinoRows(some);
    ASSERT_EQ(pruned->rowCount(), 2);
    EXPECT_EQ(value(*pruned, 0, "NOME_LAVORO"), "POTATURA");
    EXPECT_EQ(value(*pruned, 1, "NOME_LAVORO"), "POTATURA");
}

TEST_F(ContractorsTest, CheckListsPrintOnTheirLayouts) {
    build();
    // An empty customer code prints the list for the customers together, and the third argument
    // selects the layout.
    ASSERT_TRUE(PrintListino(QString(), QStringLiteral("15.05.2024"), QStringLiteral("VERIFICA"), nullptr));
    EXPECT_EQ(reports::MDBReport().templateFilename, "ListinoCliVerifica.rtm");
    QString t = pdfTextFlat();
    EXPECT_TRUE(t.contains("VERIFICA LISTINI CLIENTI")) << t.toStdString();
    EXPECT_TRUE(t.contains("Agricola Aurora (C3)"));
    EXPECT_TRUE(t.contains("Fattoria Poggio Basso (C2)"));
    // The PDF writes decimals with a comma, whereas the rows behind it carry a point: "100,00"
    // here, "250.00" in the row tests.
    EXPECT_TRUE(t.contains("VENDEMMIA MECCANICA HA 100,00"));
    EXPECT_FALSE(t.contains("250,00")) << "the plain check list has no totals";

    // The same check list for C2 alone, now with area and total after the price: 100,00 then 2,50
    // then 250,00. Aurora must then be absent, which proves the customer filter reaches the print.
    ASSERT_TRUE(PrintListino(QStringLiteral("C2"), QString(), QStringLiteral("SUPERFICIE"), nullptr));
    EXPECT_EQ(reports::MDBReport().templateFilename, "ListinoCliVerificaConSuperficie.rtm");
    t = pdfTextFlat();
    EXPECT_TRUE(t.contains("VENDEMMIA MECCANICA HA 100,00 2,50 250,00")) << t.toStdString();
    EXPECT_TRUE(t.contains("Totale lavorazioni a ettaro 250,00"));
    EXPECT_FALSE(t.contains("Aurora"));
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
}

TEST_F(ContractorsTest, LetterheadOfferWithValidityThroughTheOpener) {
    build();
    AreaRegistry areas;
    registerContractorsArea(areas);
    // The answer to the validity question has to be queued before the opener runs, since the print
    // asks for it on the way.
    prompter->texts << std::optional<QString>(QStringLiteral("30/06/2025"));
    OpenRequest req;
    // The opener takes its arguments by name, and their values are the same customer code and
    // layout word that the direct calls of PrintListino pass.
    req.args = {{QStringLiteral("codice"), QStringLiteral("C2")}, {QStringLiteral("tipo"), QStringLiteral("INTESTAZIONE")}};
    ASSERT_EQ(areas.open(QString::fromLatin1(kPrintListinoOpener), req), QDialog::Accepted);
    EXPECT_EQ(reports::MDBReport().templateFilename, "ListinoCli.rtm");
    const QString t = pdfTextFlat();
    EXPECT_TRUE(t.contains("Tenuta Le Crete Società Agricola")) << t.toStdString();
    EXPECT_TRUE(t.contains("Fattoria Poggio Basso"));
    EXPECT_TRUE(t.contains("LISTINO PREZZI LAVORAZIONI"));
    EXPECT_TRUE(t.contains("LISTINO VALIDO FINO AL 30/06/2025"));
    EXPECT_TRUE(t.contains("Pagamento: BB 30 60 FM"));
    EXPECT_TRUE(t.contains("IBAN: IT60X0542811101000000123456")) << "the issuer's bank";
}

// What the validity question's answers do.
TEST_F(ContractorsTest, ValidityAnswers) {
    build();
    struct Case {
        const char* name;
        // Two kinds of empty matter here: an optional holding an empty string is a field the user
        // cleared, while nullopt is a cancelled question.
        std::optional<QString> answer;
        bool printed;
        QString line;   // expected in the PDF ("" : no validity line)
        QString message;
    };
    const Case cases[] = {
        {"emptied", QString(), true, QString(), QString()},
        {"cancelled keeps the proposal", std::nullopt, true, QStringLiteral("LISTINO VALIDO FINO AL 31/12/2024"), {}},
        {"impossible date", QStringLiteral("31/02/2024"), false, {}, QStringLiteral("Data NON VALIDA 31/02/2024")},
        {"not a date", QStringLiteral("domani"), false, {}, QStringLiteral("Data NON VALIDA domani")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one PDF path, and the first two print. Without this removal the refused
        // cases would find the earlier file and fail their check that none exists.
        QFile::remove(pdf());
        prompter->messages.clear();
        // Assigning replaces the whole queue, so an answer left unused by one case can't slip into
        // the next.
        prompter->texts = {c.answer};
        EXPECT_EQ(PrintListino(QStringLiteral("C2"), {}, QStringLiteral("INTESTAZIONE"), nullptr), c.printed);
        if (c.printed) {
            const QString t = pdfTextFlat();
            // An empty expected line needs its own branch: contains() is true for an empty string,
            // so the other check would pass whatever was printed.
            if (c.line.isEmpty())
                EXPECT_FALSE(t.contains("LISTINO VALIDO")) << t.toStdString();
            else
                EXPECT_TRUE(t.contains(c.line)) << t.toStdString();
        } else {
            EXPECT_FALSE(QFileInfo::exists(pdf()));
            EXPECT_EQ(prompter->lastMessage(), c.message);
        }
    }
}

TEST_F(ContractorsTest, SeveralOwnCompaniesAreOffered) {
    build();
    estate::Writer w(100);
    // The PROPRIA type makes this a second own company beside the one from build(), so the issuer
    // is no longer unambiguous and the chooser is called.
    const qint64 second = estate::land::company(w, QStringLiteral("AZ8"), QStringLiteral("Cantina Seconda"),
                                                QStringLiteral("SECONDA"), {{"TIPO_AZIENDA", "PROPRIA"}});
    QList<CompanyChoice> offered;
    std::optional<qint64> pick = second;
    // Both locals are captured by reference: offered brings the list out to the test, and changing
    // pick later alters the answer without installing another chooser.
    setIssuerChooser([&](const QList<CompanyChoice>& c, QWidget*) {
        offered = c;
        return pick;
    });
    prompter->texts = {QString()};
    ASSERT_TRUE(PrintListino(QStringLiteral("C2"), {}, QStringLiteral("INTESTAZIONE"), nullptr));
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].nomeBreve, "LE CRETE");
    EXPECT_TRUE(pdfTextFlat().contains("Cantina Seconda"));

    // An empty pick stands for a chooser closed without a selection; the print must stop with its
    // message and not fall back on the first company.
    pick.reset();
    prompter->texts = {QString()};
    EXPECT_FALSE(PrintListino(QStringLiteral("C2"), {}, QStringLiteral("INTESTAZIONE"), nullptr));
    EXPECT_EQ(prompter->lastMessage(), kNessunaSelezione);
}

TEST_F(ContractorsTest, WithoutOwnCompanyOrPriceRows) {
    // With false the fixture has no own company, which the refusal below depends on.
    build(false);
    // The letterhead needs an own company.
    prompter->texts = {QString()};
    EXPECT_FALSE(PrintListino(QStringLiteral("C2"), {}, QStringLiteral("INTESTAZIONE"), nullptr));
    EXPECT_EQ(prompter->lastMessage(), kNessunaPropria);
    EXPECT_FALSE(QFileInfo::exists(pdf()));
    // The check list prints without an issuer, on the program's logo.
    ASSERT_TRUE(PrintListino(QStringLiteral("C2"), {}, QStringLiteral("VERIFICA"), nullptr));
    EXPECT_TRUE(pdfTextFlat().contains("Fattoria Poggio Basso (C2)"));
    // The check list has just written a PDF, which would defeat the checks in the loop that a
    // refusal leaves no file.
    QFile::remove(pdf());
    // A customer without price rows, and one that is not a customer.
    for (const char* code : {"C4", "C9"}) {
        SCOPED_TRACE(code);
        // Both codes expect the same message, so the one from C4 must be cleared or it would
        // satisfy the check for C9.
        prompter->messages.clear();
        EXPECT_FALSE(PrintListino(QString::fromLatin1(code), {}, QStringLiteral("VERIFICA"), nullptr));
        EXPECT_EQ(prompter->lastMessage(), kNessunListino);
        EXPECT_FALSE(QFileInfo::exists(pdf()));
    }
}

TEST_F(ContractorsTest, AWorkTypeListThatIsNoListIsRefused) {
    build();
    // The last argument is the work type list as text. Placed as it stands in a bracketed
    // condition, this one would close the bracket and add a term that is true for every row, so it
    // must be refused before anything prints.
    EXPECT_FALSE(PrintListino(QStringLiteral("C2"), {}, QStringLiteral("VERIFICA"), nullptr,
                              QStringLiteral("1) OR (1=1")));
    // Only the start of the message is compared, and the full text is shown if that fails.
    EXPECT_TRUE(prompter->lastMessage().startsWith("Impossibile leggere il listino")) << prompter->lastMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf()));
}

} } // namespace ORV_FILE_NS
