// Pictures of the company editor: an own company and a contractor with its
// app login, written when ORV_LAND_SCREENSHOTS names a folder.
#include "LandFixture.h"

#include "land/editors/AppLogin.h"
#include "land/editors/AziendaEditor.h"
#include "land/editors/AziendaPriceList.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

// Saves two pictures of the company editor, one for an own company and one for a contractor with
// an app login. It runs only when the environment variable names a folder, and skips before it
// touches any data. The rows are filled first, then each form gets its mode and company id, is
// shown, grabbed and rejected. Each form lives in its own block, so the first is destroyed before
// the contractor's row is made.
TEST_F(LandTest, CompanyEditorScreenshots) {
    const QString out = qEnvironmentVariable("ORV_LAND_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_LAND_SCREENSHOTS not set";
    // Creates the parent folders too, and succeeds when the folder is already there.
    QDir().mkpath(out);
    // Held for the whole test though it is not read: a message from the forms goes to the script
    // instead of a dialog waiting for a click.
    auto prompter = scriptedPrompter();
    // Fills the address, tax and bank fields so that the picture shows them with content. The id
    // 1101 written here has to be the company that LandEstate::kRossi names below.
    MDBData().write(DbRole::Main,
                    "UPDATE AZIENDA SET INDIRIZZO = 'Strada di Colle Alto 12', CAP = '53024', LOCALITA = 'Montalcino', "
                    "PROVINCIA = 'SI', COD_NAZIONALE_COMUNE = 'F402', TELEFONO = '0577 000101', "
                    "EMAIL = 'info@rossi.example', PEC = 'rossi@pec.example', PARTITA_IVA = '12345678903', "
                    "CODICE_FISCALE = '12345678903', CODICE_SDI = '0000000', REGIME_FISCALE = 'RF04', "
                    "RECUPERO_IVA_ACQ = 'TRUE', SCARICA_FITO = 'TRUE', BIO = 'TRUE', COLORE = 'clMaroon', "
                    "LEGALE_RAPPRESENTANTE = 'Mario Rossi', BANCA = 'Banca di Montalcino' WHERE ID = 1101");
    {
        TfrmAzienda f;
        // Who the company is, the mode and the id are set before show(), so the form has them when
        // it appears.
        f.daCHI = QStringLiteral("PROPRIA");
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.idAzienda = LandEstate::kRossi;
        f.show();
        // Lets the pending layout and paint events run, so that the picture is taken of a finished
        // window.
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/company-editor-own.png")));
        f.reject();
    }
    insertLandRow("AZIENDA", {{"ID", 1150}, {"ACCOUNT", 100}, {"CODICE", "AZ1150"}, {"NOME", "Potature Val d'Orcia Srl"},
                              {"NOME_BREVE", "POTATURE"}, {"TIPO_AZIENDA", "TERZISTA"},
                              {"EMAIL", "potature@example.it"}, {"PEC", "potature@pec.example"},
                              {"PARTITA_IVA", "12345678903"}, {"CODICE_FISCALE", "12345678903"},
                              {"COD_NAZIONALE_COMUNE", "F402"}, {"LOCALITA", "Montalcino"}, {"PROVINCIA", "SI"},
                              {"RECUPERO_IVA_ACQ", "FALSE"}, {"CODICE_SDI", "0000000"}, {"ATTIVA", "TRUE"},
                              {"COLORE", "clNavy"}});
    AppLoginData d;
    d.userName = QStringLiteral("potature@example.it");
    d.password = QStringLiteral("Segreta#2024");
    d.nomeBreve = QStringLiteral("POTATURE APP");
    d.delega = QStringLiteral("TIMBRA PER");
    d.attivazione = QDate(2024, 3, 1);
    AppLoginOwner o;
    o.azienda = 1150;
    o.nome = QStringLiteral("POTATURE");
    // The company row comes first, because the login names it as owner. The id returned here is
    // then written back to that row, which links the two before the editor opens.
    const qint64 id = aggiornaUtenteAPP(d, o);
    MDBData().write(DbRole::Main, "UPDATE AZIENDA SET ID_UTENTE_ACC_APP = :U WHERE ID = 1150", {{"U", id}});
    {
        TfrmAzienda f;
        f.daCHI = QStringLiteral("TERZISTA");
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.idAzienda = 1150;
        f.show();
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/company-editor-contractor.png")));
        f.reject();
    }
}

} } // namespace ORV_FILE_NS
