// The codes and descriptions the program composes, on the largest estate at
// full length and just past what the columns held before: each action
// completes with its texts whole (read back), or is refused before anything
// is written naming the record and the field.
#include "AppPeer.h"
#include "SweepFixture.h"

#include "accounting/loans/Loans.h"
#include "accounting/parties/CompanyFromCustomer.h"
#include "accounting/parties/CustomerFromCompany.h"
#include "events/Events.h"
#include "monitoring/devices/HardwareLogic.h"
#include "monitoring/traps/TrapsLogic.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "workforce/console/ClockEventsLogic.h"

#include <utility>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Reads the name back from the database, so a caller that has just updated the place gets the new
// one.
QString placeShortName(qint64 place) {
    return MDBData()
        .scalar(DbRole::MainAux, QStringLiteral("SELECT NOME_BREVE FROM LUOGO WHERE ID = :ID"), {{QStringLiteral("ID"), place}})
        .toString();
}

// A device at the estate's first place: its code is the account, the
// device, the place's short name and the model, whole.
TEST_F(SweepTest, ADeviceKeepsItsWholeCode) {
    struct Case {
        const char* name;
        QString shortName;   // the place's, empty: as the estate has it (16)
        QString model;
    };
    // The order matters: the first case relies on the short name the estate gave the place, and
    // the second overwrites it for good. In the second case place and model bring 10 characters
    // each, so 20 of the code's more than 32; the account, the device and what joins the parts
    // make up the rest.
    const Case cases[] = {
        {"at full length: a model of 128 characters", {}, full::text(QStringLiteral("Stazione"), 128)},
        {"just past 32: a ten-letter place and PRO 2 LORA", QStringLiteral("Collinetta"), QStringLiteral("PRO 2 LORA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty short name means no update, so the place keeps the name it has at that point.
        if (!c.shortName.isEmpty())
            write(QStringLiteral("UPDATE LUOGO SET NOME_BREVE = :N WHERE ID = :ID"),
                  {{QStringLiteral("N"), c.shortName}, {QStringLiteral("ID"), full::kFirstPlace}});
        monitoring::HardwareLogic l;
        l.load();
        l.prepareNew();
        l.setValue(QStringLiteral("DESCRIZIONE"), full::text(QStringLiteral("Stazione meteo"), 128));
        l.setValue(QStringLiteral("AZIENDA"), full::kCompany);
        l.choosePlace(full::kFirstPlace);
        l.chooseModel(c.model);
        l.chooseConnection(QStringLiteral("SIM"));
        l.setSensor(QStringLiteral("TEMP"), true);
        QVariant id;
        // The id comes out through the captured variable, as the lambda itself returns nothing. A
        // save that throws ends the test here, before an unset id is used to look the device up.
        ASSERT_NO_THROW(runInUnit([&] { id = l.save(); }));
        const QString code =
            scalar(QStringLiteral("SELECT CODICE FROM HARDWARE WHERE ID = :ID"), {{QStringLiteral("ID"), id}}).toString();
        // The expected code can be composed only now, since the device's own id is part of it. It
        // is compared with the stored column, so a text cut on its way to the database would show.
        EXPECT_EQ(code, monitoring::HardwareLogic::codeFor(id.toLongLong(), placeShortName(full::kFirstPlace), c.model));
        // Guards the case itself: if the composed code became 32 characters or shorter, the
        // comparison above would still pass but no longer prove anything about long codes.
        EXPECT_GT(code.size(), 32);
    }
}

// The rent import: one plan a farm, each described "AFFITTO - " landlord
// " - " farm, whole.
TEST_F(SweepTest, TheRentImportKeepsEveryDescriptionWhole) {
    struct Case {
        const char* name;
        int farmName;   // characters of every farm's name
    };
    // The fixed parts take 53 characters: 10 for "AFFITTO - ", 40 for the landlord's short name
    // and 3 for " - ". A farm name of 128 therefore gives 181, and one of 68 gives 121, a single
    // character past 120.
    const Case cases[] = {{"at full length (181)", 128}, {"just past 120", 68}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Plans of the earlier case must go, or they would be counted and compared together with
        // those of this one.
        write(QStringLiteral("DELETE FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100"));
        // This cuts the stored names in place and cannot lengthen them again, so the cases have to
        // run from the longest farm name to the shortest.
        write(QStringLiteral("UPDATE PODERE SET NOME = SUBSTRING(NOME FROM 1 FOR %1) WHERE ACCOUNT = 100").arg(c.farmName));
        prompter->answers = {true};
        const accounting::loans::Outcome o = accounting::loans::importaAffitti({}, false, {});
        ASSERT_TRUE(o.written) << prompter->lastMessage().toStdString();
        // DISTINCT folds rows that share number, description and expected text, so the count below
        // is of plans and not of their rows. ATTESA is composed by the query from the joined
        // landlord and farm, independently of the import's own code; a plan without a matching
        // farm or landlord drops out and makes the count fall short.
        const QList<QVariantMap> plans =
            rows(QStringLiteral("SELECT DISTINCT p.NUMERO_DOC_INTERNO, p.DESCRIZIONE, 'AFFITTO - ' || cf.NOME_BREVE || ' - ' "
                                "|| po.NOME AS ATTESA FROM PIANO_FINANZIARIO p JOIN PODERE po ON po.ID = p.PODERE "
                                "JOIN ANACLIFOR cf ON cf.ID = p.CLI_FOR WHERE p.ACCOUNT = 100"));
        ASSERT_EQ(plans.size(), full::kFarms);
        for (const QVariantMap& p : plans) {
            EXPECT_EQ(p.value(QStringLiteral("DESCRIZIONE")).toString(), p.value(QStringLiteral("ATTESA")).toString());
            // The length is checked apart from the text: it proves that the landlord's and farm's
            // names really had the sizes the case claims.
            EXPECT_EQ(p.value(QStringLiteral("DESCRIZIONE")).toString().size(), 10 + 40 + 3 + c.farmName);
        }
    }
}

// A company made from a customer copies every field whole, or is refused
// naming the customer and the company's field before anything is written.
TEST_F(SweepTest, ACompanyFromACustomerIsWholeOrRefusedByName) {
    struct Case {
        const char* name;
        int shortName;   // characters of the customer's short name
        bool made;
    };
    // The case that succeeds comes last because it adds a company, while the refused ones are
    // checked against the number of companies counted once before the loop.
    const Case cases[] = {
        {"at full length: a short name of 40", 40, false},
        {"just past the company's 16", 17, false},
        {"at the company's 16", 16, true},
    };
    const int companies = rowCount("AZIENDA");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("UPDATE ANACLIFOR SET NOME_BREVE = :N WHERE ID = :ID"),
              {{QStringLiteral("N"), full::text(QStringLiteral("CL1NOM"), c.shortName)},
               {QStringLiteral("ID"), full::kCustomer}});
        prompter->answers = {true};
        // Cleared for each case, so that the refusal examined below cannot be a message left by
        // the case before.
        prompter->messages.clear();
        EXPECT_EQ(accounting::creaAziendaDaCliente(full::kCustomer), c.made);
        // Taken after the update, so the comparison uses the values as stored. An empty result
        // would give an empty map here, not a failure; the checks on the single fields catch that.
        const QVariantMap customer =
            rows(QStringLiteral("SELECT * FROM ANACLIFOR WHERE ID = :ID"), {{QStringLiteral("ID"), full::kCustomer}})
                .value(0);
        if (!c.made) {
            // Refused before anything is written: the number of companies is still the one from
            // before the loop, and the message carries the customer's full name and the caption of
            // the field that is too short.
            EXPECT_EQ(rowCount("AZIENDA"), companies);
            expectNamedRefusal(prompter->lastMessage(), customer.value(QStringLiteral("DENOMINAZIONE")).toString(),
                               QStringLiteral("Nome Breve"));
            continue;
        }
        // The company is found through the code it takes over from the customer, within the same
        // account.
        const QVariantMap company = rows(QStringLiteral("SELECT * FROM AZIENDA WHERE ACCOUNT = 100 AND CODICE = :C"),
                                         {{QStringLiteral("C"), customer.value(QStringLiteral("CODICE"))}})
                                        .value(0);
        // Every column the copy takes, read back whole.
        const std::pair<const char*, const char*> copied[] = {
            {"CODICE", "CODICE"},         {"DENOMINAZIONE", "NOME"},         {"NOME_BREVE", "NOME_BREVE"},
            {"INDIRIZZO", "INDIRIZZO"},   {"CAP", "CAP"},                    {"LOCALITA", "LOCALITA"},
            {"PROVINCIA", "PROVINCIA"},   {"PARTITA_IVA", "PARTITA_IVA"},    {"CODICE_FISCALE", "CODICE_FISCALE"},
            {"TELEFONO", "TELEFONO"},     {"EMAIL", "EMAIL"},                {"PEC", "PEC"},
            {"CODICE_SDI", "CODICE_SDI"}, {"BANCA", "BANCA"},                {"FILIALE", "FILIALE"},
            {"IBAN", "IBAN"}};
        // Without a row each field below would read as an empty string, so the test stops here
        // with one clear failure instead of many.
        ASSERT_FALSE(company.isEmpty());
        for (const auto& [from, to] : copied) {
            // The source must hold something: two empty values would compare equal and hide a
            // column that is never copied.
            EXPECT_FALSE(customer.value(QLatin1String(from)).toString().isEmpty()) << from;
            EXPECT_EQ(company.value(QLatin1String(to)).toString(), customer.value(QLatin1String(from)).toString()) << to;
        }
    }
}

// A customer made from a company keeps the company's mail whole, at its
// full 100 characters as just past the customer's former 80.
TEST_F(SweepTest, ACustomerFromACompanyKeepsEveryFieldWhole) {
    for (const int mail : {100, 81}) {
        SCOPED_TRACE(mail);
        // Leaves just the landlord and the one fixed customer. This also removes the customer made
        // in the previous pass, so that each pass creates its own and the lookup by code below
        // finds that one.
        write(QStringLiteral("DELETE FROM ANACLIFOR WHERE ACCOUNT = 100 AND ID <> :A AND ID <> :B"),
              {{QStringLiteral("A"), full::kLandlord}, {QStringLiteral("B"), full::kCustomer}});
        // The length is set afresh in each pass, so unlike a cut in place the two values could run
        // in either order.
        write(QStringLiteral("UPDATE AZIENDA SET EMAIL = :M WHERE ID = :ID"),
              {{QStringLiteral("M"), full::text(QStringLiteral("AZ2 EMA"), mail)}, {QStringLiteral("ID"), full::kClientCompany}});
        prompter->answers = {true};
        ASSERT_TRUE(accounting::creaClienteDaAzienda(full::kClientCompany)) << prompter->lastMessage().toStdString();
        const QVariantMap company =
            rows(QStringLiteral("SELECT * FROM AZIENDA WHERE ID = :ID"), {{QStringLiteral("ID"), full::kClientCompany}})
                .value(0);
        const QVariantMap customer = rows(QStringLiteral("SELECT * FROM ANACLIFOR WHERE ACCOUNT = 100 AND CODICE = :C"),
                                          {{QStringLiteral("C"), company.value(QStringLiteral("CODICE"))}})
                                         .value(0);
        // Every column the copy takes, read back whole.
        const std::pair<const char*, const char*> copied[] = {
            {"CODICE", "CODICE"},         {"NOME", "DENOMINAZIONE"},       {"NOME_BREVE", "NOME_BREVE"},
            {"INDIRIZZO", "INDIRIZZO"},   {"CAP", "CAP"},                  {"LOCALITA", "LOCALITA"},
            {"PROVINCIA", "PROVINCIA"},   {"PARTITA_IVA", "PARTITA_IVA"},  {"CODICE_FISCALE", "CODICE_FISCALE"},
            {"LEGALE_RAPPRESENTANTE", "REFERENTE"}, {"TELEFONO", "TELEFONO"}, {"EMAIL", "EMAIL"},
            {"PEC", "PEC"},               {"CODICE_SDI", "CODICE_SDI"},    {"BANCA", "BANCA"},
            {"FILIALE", "FILIALE"},       {"IBAN", "IBAN"}};
        ASSERT_FALSE(customer.isEmpty());
        // Some pairs cross different column names: the company's NOME becomes the customer's
        // DENOMINAZIONE, and its LEGALE_RAPPRESENTANTE becomes REFERENTE. A column added to the
        // copy needs its pair in the list above to be checked.
        for (const auto& [from, to] : copied) {
            EXPECT_FALSE(company.value(QLatin1String(from)).toString().isEmpty()) << from;
            EXPECT_EQ(customer.value(QLatin1String(to)).toString(), company.value(QLatin1String(from)).toString()) << to;
        }
    }
}

// A catch keeps the insect's name and scientific name as the reference
// list holds them.
TEST_F(SweepTest, ACatchKeepsTheInsectsNamesWhole) {
    AppPeer app;
    const qint64 user = app.user(7601, full::kCompany);
    // Set two days before the fixed clock, on 13 May 2024, so that the catch entered below for 14
    // May falls after the trap and before today.
    const qint64 trap = app.trap(user, full::kFirstPlace, QStringLiteral("T-1"), kNow.addDays(-2));
    // Stands in for the choice of an insect, whatever list is offered, so no window waits for a
    // user. The hook lives outside the fixture, which is why the test empties it at its end.
    monitoring::setInsectChooser(
        [](QWidget*, const QString&, const QString&, const QList<monitoring::Insect>&, const QString&) {
            return full::kInsect;
        });
    struct Case {
        const char* name;
        int name_, scientific;
    };
    const Case cases[] = {{"at full length (64 and 128)", 64, 128}, {"just past 32", 33, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One catch at a time, since the row read back below is simply the first of the account.
        write(QStringLiteral("DELETE FROM CATTURE WHERE ACCOUNT = 100"));
        const QString name = full::text(QStringLiteral("I1 NOM"), c.name_);
        const QString scientific = full::text(QStringLiteral("I1 NOS"), c.scientific);
        // The insect's names live in the reference database, not in the account's main one; the
        // catch takes them over into its own row there, and that copy is what the test measures.
        MDBData().write(DbRole::Reference, QStringLiteral("UPDATE INSETTI SET NOME = :N, NOME_SCENTIFICO = :S WHERE ID = :ID"),
                        {{QStringLiteral("N"), name}, {QStringLiteral("S"), scientific}, {QStringLiteral("ID"), full::kInsect}});
        monitoring::Trap t;
        t.eventId = trap;
        t.luogo = full::kFirstPlace;
        t.filare = 4;
        t.tag = QStringLiteral("T-1");
        // The texts are queued in the order in which they are asked for, so a question added to or
        // moved within the catch's entry needs this list changed with it.
        prompter->texts = {QStringLiteral("14/05/2024"), QString(), QStringLiteral("3")};
        ASSERT_TRUE(monitoring::inserisciCatture(t)) << prompter->lastMessage().toStdString();
        const QVariantMap row = rows(QStringLiteral("SELECT NOME_INSETTO, MALATTIA FROM CATTURE WHERE ACCOUNT = 100")).value(0);
        EXPECT_EQ(row.value(QStringLiteral("NOME_INSETTO")).toString(), name);
        // The scientific name is kept in the column MALATTIA, under a name unlike that of its
        // source, NOME_SCENTIFICO.
        EXPECT_EQ(row.value(QStringLiteral("MALATTIA")).toString(), scientific);
    }
    monitoring::setInsectChooser({});
}

// A clock event's cancel and re-enable: the two marks are held alike, so an
// event that can be cancelled can be re-enabled; one whose note cannot hold
// the longer mark is refused naming the event and the field, unchanged.
TEST_F(SweepTest, AClockEventIsCancelledAndReenabledOrRefusedByName) {
    AppPeer app;
    const qint64 user = app.user(7602, full::kCompany);
    // Taken from the column instead of written as a number, so the cases below follow the schema
    // when the note's width changes.
    const int limit = columnTextLength({DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("NOTE")});
    // With an empty note what remains is the mark alone, here that of the re-enable (false), the
    // longer of the two.
    const int longerMark = int(events::clockEventNote(QString(), false).size());
    struct Case {
        const char* name;
        int note;
        bool changed;
    };
    // The boundary is exact. With a limit of 100 and a mark of 20, for example, a note of 81 would
    // need 101 characters and is refused, while one of 80 fills the column to its last character.
    const Case cases[] = {
        {"at full length", limit, false},
        {"just past: the cancel's mark fits, the re-enable's not", limit - longerMark + 1, false},
        {"where both marks fit", limit - longerMark, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString note = full::text(QStringLiteral("Nota"), c.note);
        const qint64 id = app.clock(900, user, 0, full::kFirstPlace, kNow.addSecs(-3600));
        // Written straight into the table, so the note has its exact length before the action
        // under test sees it.
        write(QStringLiteral("UPDATE EVENTO SET NOTE = :N WHERE ID = :ID"), {{QStringLiteral("N"), note}, {QStringLiteral("ID"), id}});
        // Reads the event anew at each call, so the checks see what the database holds and not the
        // map handed to the action.
        auto row = [&] {
            return rows(QStringLiteral("SELECT ID, NOTE, DATA_ELIMINAZIONE, DATA_LAVORAZIONE FROM EVENTO WHERE ID = :ID"),
                        {{QStringLiteral("ID"), id}})
                .value(0);
        };
        QVariantMap r = row();
        prompter->answers = {true};
        EXPECT_EQ(workforce::modifySingleEvent(&r, QStringLiteral("ANNULLATO")), c.changed);
        if (!c.changed) {
            expectNamedRefusal(prompter->lastMessage(), QString::number(id), QStringLiteral("Note"));
            // A refusal leaves no trace: neither the note nor the elimination date may have
            // changed, even where the cancel's own mark would have fitted.
            EXPECT_EQ(row().value(QStringLiteral("NOTE")).toString(), note);
            EXPECT_TRUE(row().value(QStringLiteral("DATA_ELIMINAZIONE")).isNull());
            continue;
        }
        EXPECT_EQ(row().value(QStringLiteral("NOTE")).toString(), events::clockEventNote(note, true));
        // The event has to be read again, because the cancel changed its note and elimination date
        // and the re-enable starts from the row it is given.
        r = row();
        prompter->answers = {true};
        EXPECT_TRUE(workforce::modifySingleEvent(&r, QStringLiteral("RIABILITATO"))) << prompter->lastMessage().toStdString();
        // The expected text is built from the bare note, so the re-enable's mark must replace the
        // cancel's and not be added after it.
        EXPECT_EQ(row().value(QStringLiteral("NOTE")).toString(), events::clockEventNote(note, false));
        EXPECT_TRUE(row().value(QStringLiteral("DATA_ELIMINAZIONE")).isNull());
    }
    // An event cancelled when the cancel's mark alone was checked, on a note
    // of 303 characters, is re-enabled whole.
    const QString note = full::text(QStringLiteral("Nota"), 303);
    const qint64 id = app.clock(900, user, 0, full::kFirstPlace, kNow.addSecs(-1800));
    // The cancelled state is composed by hand, mark and elimination date together, because the
    // cancel action checks room for both marks and so might not produce it.
    write(QStringLiteral("UPDATE EVENTO SET NOTE = :N, DATA_ELIMINAZIONE = :Q WHERE ID = :ID"),
          {{QStringLiteral("N"), events::clockEventNote(note, true)}, {QStringLiteral("Q"), kNow},
           {QStringLiteral("ID"), id}});
    // Calls the event's function directly, without the console's action and its question, so no
    // answer is queued.
    ASSERT_NO_THROW(events::reenableClockEvent(id));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE FROM EVENTO WHERE ID = :ID"), {{QStringLiteral("ID"), id}}).toString(),
              events::clockEventNote(note, false));
}

} } // namespace ORV_FILE_NS
