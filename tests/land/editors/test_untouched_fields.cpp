// A plot confirmed as it was shown keeps what its controls could not show
// as typed (a distance with decimals, a training form outside the list),
// and a municipality completed from the list is stored as the list spells it.
#include "EditWays.h"
#include "LandFixture.h"
#include "UnlistedTypo.h"

#include "base/Prompter.h"
#include "land/editors/AppezzamentoEditor.h"
#include "land/editors/AziendaEditor.h"
#include "land/editors/LuogoEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {

// Reads through DbRole::MainAux while the tests write their rows through DbRole::Main, so an
// expectation built on it checks what reached the database, not what a form still holds in memory.
QString value(const QString& sql) { return MDBData().scalar(DbRole::MainAux, sql).toString(); }

// The two municipalities share the letters MONT and part at the fifth, so a test has to type at
// least that far before only one of them matches. Both rows are written before a test builds its
// editor.
class UntouchedLandTest : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        prompter = scriptedPrompter();
        MDBData().write(DbRole::Reference,
                        QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP) "
                                       "VALUES (1, 'F402', 'MONTALCINO', 'SI', '53024')"));
        MDBData().write(DbRole::Reference,
                        QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP) "
                                       "VALUES (2, 'F592', 'MONTEPULCIANO', 'SI', '53045')"));
    }
    std::shared_ptr<ScriptedPrompter> prompter;
};

} // namespace

TEST_F(UntouchedLandTest, APlotConfirmedAsShownKeepsItsDistancesAndTrainingForm) {
    MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET DISTANZA_VITI = 0.9, DISTANZA_FILARI = 2.5, "
                                  "FORMA_ALLEVAMENTO = 'Guyot bilaterale' WHERE ID = 1401");
    // Four columns are joined into one string so that a single comparison covers them. N_CEPPI is
    // included although the test never sets it: a confirmation that changed the count would fail
    // too. None of the four may be NULL, because in SQL a NULL operand makes the whole || result
    // NULL.
    const char* sql = "SELECT DISTANZA_VITI || '|' || DISTANZA_FILARI || '|' || FORMA_ALLEVAMENTO || '|' || "
                      "N_CEPPI FROM APPEZZAMENTO WHERE ID = 1401";
    // Taken after the UPDATE and before the editor exists, so both sides of the final comparison
    // carry the database's own rendering of 0.9 and 2.5.
    const QString before = value(QString::fromLatin1(sql));
    auto* f = new TfrmAppezzamento(nullptr);
    // The state and the id are set before show(), and the controls are read only after it; the
    // other tests keep this order.
    f->frmSTATO = QStringLiteral("MODIFICA");
    f->appezzamentoID = LandEstate::kAlta;
    f->show();
    EXPECT_EQ(f->eDistPiante->text(), QStringLiteral("0,9"));
    EXPECT_EQ(f->cbFormaAllevamento->currentText(), QStringLiteral("Guyot bilaterale"));
    f->btConferma->click();
    EXPECT_EQ(f->result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
    // The form has no parent, so the test deletes it, and only after result() has been read.
    delete f;
    EXPECT_EQ(value(QString::fromLatin1(sql)), before);
}

// A figure pasted into «Costo Acquisto €» is read one way: the field shows,
// once left, the figure CONFERMA stores ("0.125" is no thousands grouping:
// 0,125, kept to the cent). The first row stores the figure untouched.
TEST_F(UntouchedLandTest, APastedCostIsShownAndStoredAsOneFigure) {
    // In the last row the field shows 2,5 without padding, while the stored figure is compared
    // with two decimals, as 2.50. In the second, 0.125 is rounded up to 0,13 on screen and 0.13 in
    // the table.
    const struct {
        const char* name;
        const char* pasted;   // empty: left as shown
        const char *shown, *stored;
    } cases[] = {
        {"untouched", "", "1.250,00", "1250.00"},
        {"a point and three decimals", "0.125", "0,13", "0.13"},
        {"a point and one decimal", "2.5", "2,5", "2.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from 1250, since the one before may have stored another figure,
        // such as 0.13.
        MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET COSTO_ACQUISTO = 1250 WHERE ID = 1401");
        auto* f = new TfrmAppezzamento(nullptr);
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->appezzamentoID = LandEstate::kAlta;
        f->show();
        EXPECT_EQ(f->eCostoAcq->text(), QStringLiteral("1.250,00"));
        // An empty string has the terminator as its first character, so the untouched case skips
        // both the paste and the loss of focus.
        if (*c.pasted) {
            // Emptied first, so that the pasted text stands alone instead of joining the 1.250,00
            // already shown.
            setControlText(f->eCostoAcq, QString());
            EXPECT_TRUE(editBy(EditWay::CtrlV, f->eCostoAcq, QString::fromLatin1(c.pasted)));
            // The event is sent straight to the field, so leaving it does not depend on the window
            // really holding the keyboard focus.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(f->eCostoAcq, &out);
        }
        EXPECT_EQ(f->eCostoAcq->text(), QString::fromLatin1(c.shown));
        f->btConferma->click();
        EXPECT_EQ(f->result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
        delete f;
        // Going through Decimal with two places makes the comparison independent of how the
        // database renders the number: 1250 and 1250.00 both give "1250.00".
        EXPECT_EQ(Decimal::fromVariant(MDBData().scalar(
                                           DbRole::MainAux, QStringLiteral("SELECT COSTO_ACQUISTO FROM APPEZZAMENTO WHERE ID = 1401")))
                      .toString(2),
                  QString::fromLatin1(c.stored));
    }
}

TEST_F(UntouchedLandTest, ACompletedMunicipalityIsStoredAsTheListSpellsIt) {
    auto* f = new TfrmLuogo(nullptr);
    f->frmSTATO = QStringLiteral("MODIFICA");
    f->luogoID = LandEstate::kColle;
    f->show();
    // A widget gets keyboard focus only in the active window, so this comes before setFocus().
    QApplication::setActiveWindow(f);
    f->cbComune->setFocus();
    f->cbComune->lineEdit()->clear();
    // Mixed case is deliberate: "Montalc" fits only MONTALCINO, and the capitals expected below
    // can come only from the list's spelling.
    QTest::keyClicks(f->cbComune, QStringLiteral("Montalc"));
    QTest::keyClick(f->cbComune, Qt::Key_Tab);
    EXPECT_EQ(f->cbComune->currentText(), QStringLiteral("MONTALCINO"));
    f->findChild<QPushButton*>(QStringLiteral("btConferma"))->click();
    EXPECT_EQ(f->result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
    delete f;
    EXPECT_EQ(value(QStringLiteral("SELECT LOCALITA FROM LUOGO WHERE ID = 1201")), QStringLiteral("MONTALCINO"));
}

// A municipality is one of the list's: a typo left with Tab, or confirmed
// at once, is refused naming the field; the stored name and its postcode,
// province and code stay as they were. A row per editor with the field (a
// farm takes its place's).
TEST_F(UntouchedLandTest, AMunicipalityNotInTheListIsRefusedAndTheStoredOneKept) {
    // The three tables get the same four values, so one expected string serves every row of the
    // loop.
    MDBData().write(DbRole::Main, "UPDATE LUOGO SET LOCALITA = 'MONTALCINO', CAP = '53024', PROVINCIA = 'SI', "
                                  "COD_NAZIONALE_COMUNE = 'F402' WHERE ID = 1201");
    MDBData().write(DbRole::Main, "UPDATE APPEZZAMENTO SET LOCALITA = 'MONTALCINO', CAP = '53024', "
                                  "PROVINCIA = 'SI', COD_NAZIONALE_COMUNE = 'F402' WHERE ID = 1401");
    MDBData().write(DbRole::Main, "UPDATE AZIENDA SET LOCALITA = 'MONTALCINO', CAP = '53024', PROVINCIA = 'SI', "
                                  "COD_NAZIONALE_COMUNE = 'F402' WHERE ID = 1101");
    // open builds a form with its state and id set but does not show it; each call gives a new
    // one, so the two passes over a row share no control contents.
    struct Row {
        const char* table;
        int id;
        const char* caption;
        std::function<EditorForm*()> open;
    };
    // The caption is the field name the refusal must quote, and it differs by editor: the place
    // says "Località", the other two "Comune". It is decoded as UTF-8 below because of the accent.
    const Row rows[] = {
        {"APPEZZAMENTO", LandEstate::kAlta, "Comune",
         [] {
             auto* f = new TfrmAppezzamento(nullptr);
             f->frmSTATO = QStringLiteral("MODIFICA");
             f->appezzamentoID = LandEstate::kAlta;
             return f;
         }},
        {"LUOGO", LandEstate::kColle, "Località",
         [] {
             auto* f = new TfrmLuogo(nullptr);
             f->frmSTATO = QStringLiteral("MODIFICA");
             f->luogoID = LandEstate::kColle;
             return f;
         }},
        {"AZIENDA", LandEstate::kRossi, "Comune",
         [] {
             auto* f = new TfrmAzienda(nullptr);
             f->daCHI = QStringLiteral("PROPRIA");
             f->frmSTATO = QStringLiteral("MODIFICA");
             f->idAzienda = LandEstate::kRossi;
             return f;
         }},
    };
    for (const Row& r : rows) {
        // Three editors by two ways of leaving the field make six runs. The rows are not reset
        // between them, because each run is expected to leave its row unchanged.
        for (const bool leftWithTab : {true, false}) {
            SCOPED_TRACE(std::string(r.table) + (leftWithTab ? " left with Tab" : " confirmed at once"));
            const QString stored = QStringLiteral("SELECT LOCALITA || ':' || CAP || ':' || PROVINCIA || ':' || "
                                                  "COD_NAZIONALE_COMUNE FROM %1 WHERE ID = %2")
                                       .arg(QString::fromLatin1(r.table))
                                       .arg(r.id);
            const UnlistedTypo t = typeUnlistedMunicipality(r.open(), *prompter, leftWithTab);
            // Shows that the form had loaded the stored name before the typo; without this, an
            // unchanged row would prove little.
            EXPECT_EQ(t.shownBefore, QStringLiteral("MONTALCINO"));
            // Only this pass leaves the field before confirming, so only here must the old name be
            // back in the control.
            if (leftWithTab) {
                EXPECT_EQ(t.shownAfterTab, QStringLiteral("MONTALCINO"));
            }
            EXPECT_TRUE(t.told.contains(QStringLiteral("«%1»").arg(QString::fromUtf8(r.caption)))) << t.told.toStdString();
            // All four columns are compared at once, so a refusal that kept the name but altered
            // the postcode, province or code would still fail.
            EXPECT_EQ(value(stored), QStringLiteral("MONTALCINO:53024:SI:F402"));
        }
    }
}

} } // namespace ORV_FILE_NS
