// The settings window under the editor contract: its unit of work is the
// account's login password.
#include "EditorContract.h"
#include "TestInstallation.h"

#include "base/Crypto.h"
#include "core/ImpostazioniForm.h"
#include "data/DBData.h"
#include "estate/EstateWriter.h"
#include "estate/LandEstate.h"

#include <QLineEdit>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Describes the settings window to the editor contract as callbacks that prepare rows, open the
// window, type a change and read the result back from the database. The change is a new password
// for account 100. The rows of a second account are read as one text, so that a change to the
// values read shows as a different string. The callbacks capture nothing and fetch MDBData() when
// they need it.
ORV_EDITOR_CONTRACT(settings) {
    EditorCase c;
    c.name = QStringLiteral("ImpostazioniForm");
    c.prepare = [] {
        DBData& d = MDBData();
        const QVariantMap mark{{QStringLiteral("N"), kOtherAccountMark}};
        // The 200 here and in otherRows must agree with kOtherAccount, under which the writer
        // below stores its rows.
        d.write(DbRole::Account, QStringLiteral("INSERT INTO ACCOUNT (COD_ACCOUNT, NOME_BREVE, USERNAME, PASSWD) "
                                                "VALUES (200, :N, 'altro', 'non-toccare')"),
                mark);
        // The other account's place, company and crop, through the estate builders.
        estate::Writer w(kOtherAccount);
        estate::land::place(w, QStringLiteral("LU9001"), kOtherAccountMark, kOtherAccountMark);
        estate::land::company(w, QStringLiteral("AZ9001"), kOtherAccountMark, kOtherAccountMark);
        estate::land::cropType(w, kOtherAccountMark);
    };
    c.open = [](QWidget* owner) -> EditorForm* { return new ImpostazioniForm(owner); };
    c.fill = [](EditorForm* f) {
        auto* s = static_cast<ImpostazioniForm*>(f);
        // Typed as key events, so the field emits textEdited as it does for a user; setText()
        // would not.
        s->eServer_Password->setFocus();
        QTest::keyClicks(s->eServer_Password, QStringLiteral("Contratto-2024"));
    };
    c.committed = [] {
        const QString hash = MDBData()
                                 .scalar(DbRole::Account, QStringLiteral("SELECT PASSWD FROM ACCOUNT WHERE COD_ACCOUNT = 100"))
                                 .toString();
        // The column holds a hash, so the typed password is verified against it instead of
        // compared as text.
        return crypto::verifyPassword(QStringLiteral("Contratto-2024"), hash) ? 1 : 0;
    };
    c.otherRows = [] {
        DBData& d = MDBData();
        // A NULL in either column makes the whole || expression NULL, which toString() turns into
        // an empty text.
        return d.scalar(DbRole::Account, QStringLiteral("SELECT NOME_BREVE || PASSWD FROM ACCOUNT WHERE COD_ACCOUNT = 200"))
                   .toString() +
               d.scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(NOME) FROM LUOGO WHERE ACCOUNT = 200")).toString() +
               d.scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(NOME_BREVE) FROM AZIENDA WHERE ACCOUNT = 200"))
                   .toString();
    };
    // Table and role go together: this file reaches ACCOUNT through DbRole::Account, but LUOGO and
    // AZIENDA through DbRole::MainAux.
    c.failTable = QStringLiteral("ACCOUNT");
    c.failRole = DbRole::Account;
    return c;
}

} } // namespace ORV_FILE_NS
