// The company editor under the editor contract: an own company inserted
// from the land browser, and a contractor given its app login.
#include "EditorContract.h"
#include "LandFixture.h"

#include "land/editors/AziendaEditor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// Registers two cases with the editor contract: a company inserted from scratch, and a stored
// contractor that is given an app login. Each case fills an EditorCase with callbacks that seed
// rows, open the form, type into it and count what reached the database. Both cases share the
// company seeded here for account 200 and the text otherCompanies() makes of that account's rows,
// so an edit in account 100 that touches account 200 shows up as a changed text. The seeded row
// must exist before the form opens, because its tax code is the one used in account 100 too.
void prepareOtherAccount() {
    insertLandRow("AZIENDA", {{"ID", 9101}, {"ACCOUNT", 200}, {"CODICE", "AZX9"}, {"NOME", kOtherAccountMark + " spa"},
                              {"NOME_BREVE", "ALTRO"}, {"TIPO_AZIENDA", "PROPRIA"}, {"CODICE_FISCALE", "12345678903"}});
}

// Folds the companies of account 200 into one string, so a single comparison shows a changed,
// added or lost row. The COALESCE calls matter: in SQL, joining NULL to a text gives NULL and LIST
// skips it, so a company without a tax code or login would drop out unnoticed.
QString otherCompanies() {
    return MDBData()
        .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || NOME || ':' || COALESCE(CODICE_FISCALE, '') "
                                                "|| ':' || COALESCE(ID_UTENTE_ACC_APP, 0)) FROM AZIENDA WHERE ACCOUNT = 200"))
        .toString();
}

// Types as a user would: key clicks raise textEdited, which setText() does not. The field is
// emptied first because the keys are inserted at the cursor, beside any text already there.
void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->clear();
    QTest::keyClicks(e, text);
}

} // namespace

ORV_EDITOR_CONTRACT(company) {
    EditorCase c;
    c.name = QStringLiteral("TfrmAzienda");
    c.prepare = &prepareOtherAccount;
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new land::TfrmAzienda(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        f->daCHI = QStringLiteral("PROPRIA");
        return f;
    };
    // The values are chosen to pass the closing checks: PEC and mail contain an "@", and the VAT
    // number, valid by its check digit, also serves as tax code.
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<land::TfrmAzienda*>(e);
        type(f->eDescrizione, QStringLiteral("Cantina Nuova"));
        type(f->eNomeBreve, QStringLiteral("NUOVA"));
        f->cbComune->setEditText(QStringLiteral("Montalcino"));
        // The closing check for "Comune" looks at the national code, so the code is set as well as
        // the visible name.
        f->eCodNazComune->setText(QStringLiteral("F402"));
        type(f->ePEC, QStringLiteral("nuova@pec.example"));
        type(f->eMail, QStringLiteral("info@nuova.example"));
        type(f->ePiva, QStringLiteral("12345678903"));
        type(f->eCF, QStringLiteral("12345678903"));
        // Moves the focus out of the tax code, so that QLineEdit ends the edit there and whatever
        // hangs on editingFinished has run.
        f->eDescrizione->setFocus();
    };
    c.committed = [] {
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM AZIENDA WHERE ACCOUNT = 100")).toInt();
    };
    c.otherRows = &otherCompanies;
    c.failTable = QStringLiteral("AZIENDA");
    return c;
}

ORV_EDITOR_CONTRACT(contractorLogin) {
    EditorCase c;
    c.name = QStringLiteral("TfrmAzienda_TERZISTA");
    c.prepare = [] {
        prepareOtherAccount();
        // The contract's installation is not upgraded: the delegation column
        // of the main database's users comes with an upgrade step.
        MDBData().write(DbRole::Main, QStringLiteral("ALTER TABLE UTENTE ADD DELEGA VARCHAR(16)"));
        // The contractor is already complete for the closing checks, which leaves the login as the
        // one thing the case has to fill in.
        insertLandRow("AZIENDA", {{"ID", 1150}, {"ACCOUNT", 100}, {"CODICE", "AZ1150"}, {"NOME", "Potature Srl"},
                                  {"NOME_BREVE", "POTATURE"}, {"TIPO_AZIENDA", "TERZISTA"},
                                  {"EMAIL", "potature@example.it"}, {"PEC", "potature@pec.example"},
                                  {"PARTITA_IVA", "12345678903"}, {"CODICE_FISCALE", "12345678903"},
                                  {"COD_NAZIONALE_COMUNE", "F402"}, {"LOCALITA", "Montalcino"},
                                  {"RECUPERO_IVA_ACQ", "FALSE"}, {"CODICE_SDI", "0000000"}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new land::TfrmAzienda(owner);
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->daCHI = QStringLiteral("TERZISTA");
        f->idAzienda = 1150;
        return f;
    };
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<land::TfrmAzienda*>(e);
        // The click prepares the login from the company's own mail and short name; the password is
        // the part left to type.
        f->btAbilitaAPP->click();
        type(f->ePwdAPP, QStringLiteral("Segreta#2024"));
        f->eDescrizione->setFocus();
    };
    // Editing leaves the number of companies unchanged, so this case counts the permission rows
    // that the new login adds.
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::Account, QStringLiteral("SELECT COUNT(*) FROM PERMESSO WHERE ACCOUNT = 100"))
            .toInt();
    };
    c.otherRows = &otherCompanies;
    c.failTable = QStringLiteral("AZIENDA");
    return c;
}

} } // namespace ORV_FILE_NS
