// The pest editor: what it shows of an existing pest, what it asks for, and
// the editor contract.
#include "EditorContract.h"
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "products/registry/Avversita.h"
#include "products/ProductsArea.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using products::TfrmAvversita;

namespace {

// Runs the pest editor form against a test installation and a scripted prompter. The small helpers
// insert crops and pests and count pests straight from the table, so a test can compare what the
// form shows with what is stored. A form gets its state and ids before show, takes typed text, and
// ends in accept or reject; the answer to a confirmation has to be queued in the prompter before
// reject is called. The last block hands the same form to the shared editor contract as a set of
// callbacks.
void crop(int id, int account, const QString& name) {
    insertRow(QStringLiteral("TIPO_COLTURA"), {{"ID", id}, {"ACCOUNT", account}, {"NOME", name}});
}
void pest(int id, int account, int cropId, const QString& name) {
    insertRow(QStringLiteral("AVVERSITA"), {{"ID", id}, {"ACCOUNT", account}, {"TIPO_COLTURA", cropId}, {"NOME", name}});
}

int pests(int account) {
    return MDBData()
        .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM AVVERSITA WHERE ACCOUNT = :A"), {{"A", account}})
        .toInt();
}

// Starts each test with three pests of account 100, two under VITE and one under OLIVO; the counts
// of 3 and 4 expected later build on this.
class PestEditor : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        inst = std::make_unique<TestInstallation>();
        inst->connectAccount(100);
        crop(1001, 100, QStringLiteral("VITE"));
        crop(1002, 100, QStringLiteral("OLIVO"));
        pest(5001, 100, 1001, QStringLiteral("PERONOSPORA"));
        pest(5002, 100, 1001, QStringLiteral("OIDIO"));
        pest(5003, 100, 1002, QStringLiteral("MOSCA"));
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<TestInstallation> inst;
};

// Keeps the order of the form's own dataset, so the expected lists check the sorting as well:
// OIDIO comes before PERONOSPORA although it was inserted after it.
QStringList listed(TfrmAvversita& f) {
    QStringList out;
    for (int r = 0; r < f.giaInserite().count(); ++r)
        out << f.giaInserite().value(r, QStringLiteral("NOME")).toString();
    return out;
}

} // namespace

TEST_F(PestEditor, AnExistingPestShowsItsCropAndThePestsAlreadyEnteredForIt) {
    TfrmAvversita f(nullptr);
    f.frmSTATO = QStringLiteral("MODIFICA");
    f.avversitaID = 5002;
    f.show();
    EXPECT_EQ(f.eNome->text(), "OIDIO");
    // The combo shows a crop as its ID, a hyphen and its name, and the findText below relies on
    // that form.
    EXPECT_EQ(f.cbTipoColtura->currentText(), "1001-VITE");
    EXPECT_EQ(f.eAccount->text(), "100");
    EXPECT_EQ(listed(f), (QStringList{"OIDIO", "PERONOSPORA"}));
    // Another crop: the list follows it.
    const int olivo = f.cbTipoColtura->findText(QStringLiteral("1002-OLIVO"));
    f.cbTipoColtura->setCurrentIndex(olivo);
    f.cropChosen(olivo);
    EXPECT_EQ(listed(f), QStringList{"MOSCA"});
    f.cbTipoColtura->setCurrentIndex(0);
    f.cropChosen(0);
    // Back on the first entry the dataset is closed, instead of being left open on the MOSCA row.
    EXPECT_FALSE(f.giaInserite().isOpen());
    f.reject();
}

TEST_F(PestEditor, MissingDataIsListedAndNothingIsWritten) {
    struct Case {
        const char* name;
        qint64 crop;
        const char* nome;
        const char* missing;
    };
    // A crop of 0 means none chosen. With both missing, the message has one line for each, the
    // crop first.
    const Case cases[] = {
        {"no name", 1001, "", "- Avversità Coltura\r\n"},
        {"no crop", 0, "TIGNOLA", "- Tipo Coltura\r\n"},
        {"neither", 0, "", "- Tipo Coltura\r\n- Avversità Coltura\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->messages.clear();
        TfrmAvversita f(nullptr);
        f.frmSTATO = QStringLiteral("INSERIMENTO");
        f.tipoColturaID = c.crop;
        f.show();
        QTest::keyClicks(f.eNome, QString::fromUtf8(c.nome));
        f.accept();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(prompter->lastMessage(),
                  QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n") + QString::fromUtf8(c.missing));
        // The refused accept left the form open, so it is closed through reject, which asks first;
        // true is the answer that lets it go.
        prompter->answers = {true};
        f.reject();
        EXPECT_EQ(pests(100), 3);
    }
}

TEST_F(PestEditor, CancellingANewPestAsksItsQuestionAndLeavesNoRow) {
    TfrmAvversita f(nullptr);
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.tipoColturaID = 1001;
    f.show();
    QTest::keyClicks(f.eNome, QStringLiteral("TIGNOLETTA"));
    f.accept();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(pests(100), 4);   // confirmed

    TfrmAvversita g(nullptr);
    g.frmSTATO = QStringLiteral("INSERIMENTO");
    g.tipoColturaID = 1002;
    g.show();
    QTest::keyClicks(g.eNome, QStringLiteral("ROGNA"));
    // Answering no keeps the form open; the second reject is answered yes and closes it. The count
    // stays at 4 because TIGNOLETTA was saved and ROGNA was not.
    prompter->answers = {false};
    g.reject();
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(prompter->questions.last(), "Vuoi DAVVERO ANNULLARE  le modifiche?");
    prompter->answers = {true};
    g.reject();
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(pests(100), 4);
}

TEST_F(PestEditor, TheProductsAreaOpensItByItsId) {
    AreaRegistry areas;
    products::registerProductsArea(areas);
    ASSERT_TRUE(areas.hasOpener(QString::fromLatin1(openers::kAvversita)));
}

ORV_EDITOR_CONTRACT(pest) {
    EditorCase c;
    c.name = QStringLiteral("TfrmAvversita");
    c.prepare = [] {
        crop(1001, 100, QStringLiteral("VITE"));
        crop(2001, 200, kOtherAccountMark);
        // This pest of account 200 hangs on crop 1001, the crop the form opens with, so a list
        // filtered by crop but not by account would show the mark.
        pest(6001, 200, 1001, kOtherAccountMark + QStringLiteral(" peronospora"));
        pest(6002, 200, 2001, kOtherAccountMark + QStringLiteral(" oidio"));
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new TfrmAvversita(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        f->tipoColturaID = 1001;
        return f;
    };
    // The cast holds because open above makes no other kind of form.
    c.fill = [](EditorForm* e) { QTest::keyClicks(static_cast<TfrmAvversita*>(e)->eNome, QStringLiteral("PERONOSPORA")); };
    c.committed = [] { return pests(100); };
    c.otherRows = [] {
        // IDs and names are joined into one string, so an added, removed or renamed row of account
        // 200 changes the result.
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || NOME) FROM AVVERSITA WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("AVVERSITA");
    return c;
}

} } // namespace ORV_FILE_NS
