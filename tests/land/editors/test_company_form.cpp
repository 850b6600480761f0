// The company editor as its openers show it: price list, attachments,
// customer record, app login, uploads, all in its unit of work.
#include "LandFixture.h"

#include "land/editors/AziendaEditor.h"
#include "land/editors/AziendaPriceList.h"
#include "reports/ReportModule.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/grids/ColorNames.h"

#include "EditWays.h"
#include "EditorContract.h"
#include "toolkit/editors/TextLimits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::land;

namespace {

class CompanyForm : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        // The prompter replaces the message boxes: a test puts the replies into answers beforehand
        // and reads questions and messages afterwards.
        prompter = scriptedPrompter();
        areas = std::make_unique<AreaRegistry>();
        land::registerLandArea(*areas);
        // Records the company id and reports success, so a test can tell which company was handed
        // on without a customer editor opening.
        areas->addOpener(QString::fromLatin1(openers::kCreateCustomerFromCompany), [this](const OpenRequest& r) {
            customerFor << r.record;
            return int(QDialog::Accepted);
        });
        areas->addOpener(QString::fromLatin1(openers::kPrintListino), [this](const OpenRequest& r) {
            printed << r.args;
            return int(QDialog::Accepted);
        });
        // Gives 1601 "Potatura" and 1602 "Vendemmia". The tests find the types by name in the
        // combo box and by these ids in the price rows, so names and ids must stay in step.
        for (int i = 0; i < 2; ++i)
            insertLandRow("TIPOLAVO", {{"ID", 1601 + i}, {"ACCOUNT", 100}, {"CODICE", QStringLiteral("TL%1").arg(i)},
                                       {"NOME", i == 0 ? "Potatura" : "Vendemmia"}, {"TIPO_LAVORAZIONE", "MANUALE"},
                                       {"SOGG_A_TRATTRICE", "FALSE"}});
        // Complete data for the closing checks.
        MDBData().write(DbRole::Main,
                        "UPDATE AZIENDA SET PEC = 'pec@pec.example', EMAIL = 'info@example.it', PARTITA_IVA = "
                        "'12345678903', CODICE_FISCALE = '12345678903', COD_NAZIONALE_COMUNE = 'F402', "
                        "RECUPERO_IVA_ACQ = 'FALSE', CODICE_SDI = '0000000', COLORE = 'clWhite', FORMATO_FILE = "
                        "'.jpeg', ATTIVA = 'TRUE', SCARICA_FITO = 'TRUE', DATA_INSERIMENTO = '2024-01-01' "
                        "WHERE ACCOUNT = 100");
    }
    // Takes things down in reverse: the form goes before the registry whose openers it calls, and
    // both go before the base class cleans up.
    void TearDown() override {
        form.reset();
        areas.reset();
        LandTest::TearDown();
    }
    // An id above zero opens a stored company, 0 a new one. Mode, opener and id are set before
    // show(), and the returned pointer is owned by the fixture: it dangles after form.reset() or
    // the next open(). When two forms follow each other, reset the first, since the assignment
    // builds the new form before it destroys the old one.
    TfrmAzienda* open(qint64 id, const QString& daChi = "PROPRIA") {
        form = std::make_unique<TfrmAzienda>();
        form->daCHI = daChi;
        form->frmSTATO = id > 0 ? QStringLiteral("MODIFICA") : QStringLiteral("INSERIMENTO");
        form->idAzienda = id;
        form->show();
        QCoreApplication::processEvents();
        return form.get();
    }
    // Reads over the second connection, which does not see the editor's uncommitted rows. A NULL,
    // a missing row or a text that is no number comes back as 0.
    static int committed(const QString& sql) { return MDBData().scalar(DbRole::MainAux, sql).toInt(); }
    // Enters one price as the panel's user would and saves the row into the editor's transaction;
    // nothing is committed yet. A failed ASSERT leaves this helper but not the calling test, which
    // goes on with the failure recorded.
    void addPrice(const QString& tipo, const QString& prezzo) {
        AziendaPriceList* p = form->pnlListinoLavo;
        p->newRow();
        p->cbTipoLavo->setCurrentIndex(p->cbTipoLavo->findText(tipo));
        // Setting the index from code does not raise the combo box's activated signal, so the
        // handler for a chosen type is called by hand.
        p->workTypeChosen();
        p->eEuroLavo->setText(prezzo);
        ASSERT_TRUE(p->saveRow());
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<AreaRegistry> areas;
    std::unique_ptr<TfrmAzienda> form;
    QList<qint64> customerFor;
    QList<QVariantMap> printed;
};

} // namespace

// Tab goes through the company's data as it is read, row by row and left to
// right (Enter, a Tab in the program, follows it): from «Telefono» on to
// «Legale Rappr.» and «Mail(*)», never back up to «Comune(*)».
TEST_F(CompanyForm, TabFollowsTheReadingOrder) {
    TfrmAzienda* f = open(LandEstate::kRossi);
    f->activateWindow();
    // Tab moves the focus in an active window; without this wait focusWidget() could still be null
    // when the first key arrives.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    // Gives the object name of the focused widget for the failure text, or "-" when nothing has
    // the focus.
    const auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string("-");
    };
    f->eTelefono->setFocus();
    QTest::keyClick(f->eTelefono, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->DBEdit1) << focused();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->eMail) << focused();
}

// Three kinds of change share the editor's transaction: a price row saved by the panel, and an
// attachment and an alert inserted directly. Cancelling has to take back the three together, and
// only after the user has said Yes.
TEST_F(CompanyForm, AnnullaRollsBackPriceRowsAttachmentsAndAlertsTogether) {
    TfrmAzienda* f = open(LandEstate::kBianchi);
    ASSERT_TRUE(f->pnlListinoLavo->isVisibleTo(f));
    addPrice("Potatura", "12,50");
    EXPECT_EQ(f->pnlListinoLavo->rowCount(), 1);
    // What the attachment dialog writes inside the editor's unit.
    insertLandRow("DOCUMENTI", {{"ID", 9501}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kBianchi},
                                {"TIPO_DOCUMENTO", "CONTRATTO"}, {"FROM_TABLE", "AZIENDA"},
                                {"FROM_ID", LandEstate::kBianchi}, {"ANNO", 2024},
                                {"DATA_INSERIMENTO", QDateTime(LandEstate::today(), QTime(9, 0))}});
    insertLandRow("ALERT", {{"ID", 9502}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kBianchi},
                            {"TIPO_ALERT", "CONTRATTO"}, {"FROM_TABLE", "AZIENDA"}, {"FROM_ID", LandEstate::kBianchi}});
    // The grid already shows the row, yet the second connection finds none: saving a price row
    // does not commit it.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM LISTINI_LAVO_CLI"), 0);

    // No returns to the form with its changes.
    prompter->answers = {false};
    f->btAnnulla->click();
    EXPECT_EQ(prompter->questions, QStringList({EditorForm::askCancelText()}));
    EXPECT_TRUE(f->isVisible());
    // After No the row is still pending in the editor's own transaction, so the refused cancel has
    // not rolled anything back behind the open form.
    EXPECT_EQ(MDBData().scalar(DbRole::Main, "SELECT COUNT(*) FROM LISTINI_LAVO_CLI").toInt(), 1);

    prompter->answers = {true};
    f->btAnnulla->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(committed("SELECT COUNT(*) FROM LISTINI_LAVO_CLI"), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM DOCUMENTI WHERE ID = 9501"), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ID = 9502"), 0);
    // Zero rows alone could also mean a transaction still left open, so its end is checked
    // separately.
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

// Prices one type, tries it again in a new row, chooses it again in its own stored row, then adds
// a second type and commits. The duplicate check therefore has to compare with the other rows and
// leave out the one being edited.
TEST_F(CompanyForm, ConfermaKeepsThePriceListAndAWorkTypeIsPricedOnce) {
    TfrmAzienda* f = open(LandEstate::kBianchi);
    addPrice("Potatura", "12,50");
    AziendaPriceList* p = f->pnlListinoLavo;
    p->newRow();
    p->cbTipoLavo->setCurrentIndex(p->cbTipoLavo->findText("Potatura"));
    p->workTypeChosen();
    EXPECT_EQ(prompter->lastMessage(), "Tipo di Lavoro già Valorizzato");
    // The refused choice falls back to the first entry, so the new row does not keep the type that
    // is already priced.
    EXPECT_EQ(p->cbTipoLavo->currentIndex(), 0);
    // Choosing again, in the stored row, the type it already has: the row
    // itself is no duplicate of itself.
    prompter->messages.clear();
    p->dbgListinoLavo->setCurrentIndex(p->dbgListinoLavo->model()->index(0, 0));
    // Selecting an index from code does not raise clicked, so the signal is emitted here to load
    // the stored row into the fields.
    emit p->dbgListinoLavo->clicked(p->dbgListinoLavo->currentIndex());
    p->workTypeChosen();
    EXPECT_TRUE(prompter->messages.isEmpty());
    addPrice("Vendemmia", "30");
    f->btConferma->click();
    EXPECT_FALSE(f->isVisible()) << prompter->lastMessage().toStdString();
    // AZ1102 is the code of the company kBianchi; price rows are tied to it by code and account,
    // not by id. The refused duplicate must not appear, hence exactly two.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE COD_AZI_CLI = 'AZ1102' AND ACCOUNT = 100"), 2);
    // "12,50" is typed with a decimal comma and comes back from the database as the number 12.5.
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, "SELECT PREZZO FROM LISTINI_LAVO_CLI WHERE TIPO_LAVO = 1601").toString(),
              "12.5");
}

// What is typed in the price list's row and not yet saved there is stored
// with the company by "Conferma"; a row it cannot store stops "Conferma"
// naming the field, the typing kept.
TEST_F(CompanyForm, ConfermaStoresWhatIsTypedInThePriceListsRow) {
    TfrmAzienda* f = open(LandEstate::kBianchi);
    addPrice("Potatura", "12,50");
    AziendaPriceList* p = f->pnlListinoLavo;
    p->newRow();
    // A price without a work type is a row that cannot be stored. Confirming has to save this row
    // first, so it fails there and the company is not committed either.
    QTest::keyClicks(p->eEuroLavo, QStringLiteral("9"));
    f->btConferma->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Tipo Lavoro"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(p->eEuroLavo->text(), QStringLiteral("9"));
    p->dbgListinoLavo->setCurrentIndex(p->dbgListinoLavo->model()->index(0, 0));
    // Empties the price of the refused row before the click moves on to the stored one, so no
    // half-typed row is left to stop the next confirm.
    p->eEuroLavo->clear();
    emit p->dbgListinoLavo->clicked(p->dbgListinoLavo->currentIndex());
    // Selects the old note so that the typing replaces it. saveRow() is deliberately not called
    // afterwards: the confirm button has to pick up the change.
    p->DBEdit4->selectAll();
    QTest::keyClicks(p->DBEdit4, QStringLiteral("Da rivedere"));
    f->btConferma->click();
    EXPECT_FALSE(f->isVisible()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, "SELECT NOTE FROM LISTINI_LAVO_CLI WHERE TIPO_LAVO = 1601").toString(),
              "Da rivedere");
}

// The price list's "Note": typing stops at its column, a note still too
// long (set by code, as a paste would bring it) is refused naming the field
// and nothing is written; the logic refuses it as well.
TEST_F(CompanyForm, APriceNoteLongerThanItsColumnIsRefusedNotCut) {
    TfrmAzienda* f = open(LandEstate::kBianchi);
    AziendaPriceList* p = f->pnlListinoLavo;
    // Takes the limit from Firebird's own catalogue, so the test follows the column if it is
    // widened. The length is in characters, not bytes, and the field name is trimmed because
    // catalogue names are padded with blanks.
    const int holds = MDBData()
                          .scalar(DbRole::Main, "select f.rdb$character_length from rdb$relation_fields rf join rdb$fields f "
                                                "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = "
                                                "'LISTINI_LAVO_CLI' and trim(rf.rdb$field_name) = 'NOTE'")
                          .toInt();
    // If the query found no column it would give 0, and the lengths derived from it below would
    // mean nothing.
    ASSERT_GT(holds, 0);
    EXPECT_EQ(textLimit(p->DBEdit4), holds);
    p->newRow();
    p->cbTipoLavo->setCurrentIndex(p->cbTipoLavo->findText("Potatura"));
    p->workTypeChosen();
    p->eEuroLavo->setText("12,50");
    // Calls the saving function directly, past the field and its typing limit, to show that the
    // logic itself refuses holds + 1 characters with a DbError instead of cutting them.
    PriceRow r;
    r.tipoLavo = p->cbTipoLavo->currentData().toLongLong();
    r.note = QString(holds + 1, QLatin1Char('n'));
    EXPECT_THROW(savePriceRow(QStringLiteral("AZ1102"), r), DbError);
    EXPECT_EQ(MDBData().scalar(DbRole::Main, "SELECT COUNT(*) FROM LISTINI_LAVO_CLI").toInt(), 0);
    // Exactly as long as the column: with a limit of 100 this is 96 letters plus the 4 characters
    // of " end". The different ending would reveal a note that lost its tail.
    const QString whole = QString(holds - 4, QLatin1Char('n')) + QStringLiteral(" end");
    p->DBEdit4->setText(whole);
    ASSERT_TRUE(p->saveRow()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(MDBData().scalar(DbRole::Main, "SELECT NOTE FROM LISTINI_LAVO_CLI").toString(), whole);
}

// The price "€" takes the one rule of every figure field: a typed point is
// the decimal comma, a text that is no figure is refused at once naming it.
TEST_F(CompanyForm, ThePriceIsReadAsEveryFigureFieldReadsItsFigure) {
    TfrmAzienda* f = open(LandEstate::kBianchi);
    AziendaPriceList* p = f->pnlListinoLavo;
    // Keys typed, text shown, value stored. "1.250" is the telling case: the point becomes a
    // comma, so it means 1.25 and not one thousand two hundred and fifty.
    const struct {
        const char* keys;
        const char* shown;
        const char* stored;
    } cases[] = {{"1.250", "1,250", "1.25"}, {"12.5", "12,5", "12.5"}, {"1250", "1250", "1250"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each round prices the same work type, and a type can be priced once, so the row of the
        // previous round has to go first.
        MDBData().write(DbRole::Main, "DELETE FROM LISTINI_LAVO_CLI WHERE ACCOUNT = 100");
        p->newRow();
        p->cbTipoLavo->setCurrentIndex(p->cbTipoLavo->findText("Potatura"));
        p->workTypeChosen();
        p->eEuroLavo->clear();
        QTest::keyClicks(p->eEuroLavo, QString::fromLatin1(c.keys));
        EXPECT_EQ(p->eEuroLavo->text(), QString::fromLatin1(c.shown));
        ASSERT_TRUE(p->saveRow()) << prompter->lastMessage().toStdString();
        // Compared as Decimal values rather than as texts, so the number of decimals the column
        // returns does not decide the result.
        EXPECT_EQ(Decimal::fromVariant(MDBData().scalar(
                      DbRole::Main, "SELECT PREZZO FROM LISTINI_LAVO_CLI WHERE ACCOUNT = 100 AND TIPO_LAVO = 1601")),
                  Decimal::fromString(QString::fromLatin1(c.stored)));
    }
    p->eEuroLavo->setText("5");
    prompter->messages.clear();
    // Pastes a text that is no figure. The field has to keep its earlier 5 and the message has to
    // name it by its label «€».
    ASSERT_TRUE(editBy(EditWay::CtrlV, p->eEuroLavo, QStringLiteral("12 q")));
    EXPECT_EQ(p->eEuroLavo->text(), "5");
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«€»"))) << prompter->lastMessage().toStdString();
}

// Both forms are opened with the same daCHI, "PROPRIA", so what differs between them comes from
// the company type stored in the database: an own company shows the upload box, this customer its
// price list.
TEST_F(CompanyForm, ThePriceListFollowsTheStoredTypeAndPrintsTheSelectedWorkTypes) {
    TfrmAzienda* own = open(LandEstate::kRossi);
    EXPECT_FALSE(own->pnlListinoLavo->isVisibleTo(own));
    EXPECT_TRUE(own->gbCaricaConsulta->isVisibleTo(own));
    form.reset();

    TfrmAzienda* f = open(LandEstate::kBianchi);
    AziendaPriceList* p = f->pnlListinoLavo;
    EXPECT_TRUE(p->isVisibleTo(f));
    EXPECT_TRUE(p->actIntestazione->isVisible());
    addPrice("Potatura", "10");
    addPrice("Vendemmia", "20");
    p->print("VERIFICA");
    // An ASSERT, because last() on an empty list is not allowed and the next lines rely on it.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.last().value("codice").toString(), "AZ1102");
    // With no rows selected the list of types is passed on empty; the company code still says
    // whose price list to print.
    EXPECT_EQ(printed.last().value("tipiLavoro").toString(), "");
    p->toggleMultiSelection();
    EXPECT_EQ(p->lbSelMultiplaListino->text(), "- Selezione Multipla");
    // With multiple selection on, both rows can be marked, and their type ids travel as one text
    // joined by commas.
    p->dbgListinoLavo->selectAll();
    p->print("INTESTAZIONE");
    EXPECT_EQ(printed.last().value("tipo").toString(), "INTESTAZIONE");
    QStringList types = printed.last().value("tipiLavoro").toString().split(',');
    // The order follows the selection and is not promised, so the ids are sorted before they are
    // compared.
    types.sort();
    EXPECT_EQ(types, QStringList({"1601", "1602"}));
    // Switching multiple selection off again puts the summary field back to its dots.
    p->toggleMultiSelection();
    EXPECT_EQ(p->eRiepilogo->text(), "....");
}

// Opens a new company once for each opener and checks what the form shows before anything is
// typed. Both openers share the defaults for code, SDI, colour and switches; the type, the choices
// in the combo box and the visible panels depend on daCHI.
TEST_F(CompanyForm, ANewCompanyShowsTheDefaultsOfItsOpener) {
    for (const char* daChi : {"PROPRIA", "TERZISTA"}) {
        SCOPED_TRACE(daChi);
        TfrmAzienda* f = open(0, QString::fromLatin1(daChi));
        EXPECT_EQ(f->eTipoAz->text(), QString::fromLatin1(daChi));
        QStringList items;
        for (int i = 0; i < f->cbTipoAz->count(); ++i)
            items << f->cbTipoAz->itemText(i);
        EXPECT_EQ(items, AziendaLogic::tipiAzienda(QString::fromLatin1(daChi)));
        // The type is shown in eTipoAz while the combo box has no entry chosen; it serves to
        // change the type, so a default there must not be read as a choice.
        EXPECT_EQ(f->cbTipoAz->currentIndex(), -1);
        EXPECT_TRUE(f->eCodice->text().startsWith("AZ"));
        EXPECT_EQ(f->eSDI->text(), "0000000");
        EXPECT_EQ(f->eFormatoFile->text(), ".jpeg");
        EXPECT_EQ(f->eColore->text(), AziendaLogic::defaultColour());
        EXPECT_TRUE(f->tsAttiva->isChecked());
        EXPECT_TRUE(f->tsScaricaFITO->isChecked());
        EXPECT_FALSE(f->tsRecIvaAcq->isChecked());
        // A picture belongs to a stored company's id, which a new one does not have yet.
        EXPECT_FALSE(f->btCaricaImg->isVisibleTo(f));
        const bool contractor = QString::fromLatin1(daChi) == "TERZISTA";
        EXPECT_FALSE(f->btAbilitaAPP->isVisibleTo(f));   // not before the company is stored
        EXPECT_FALSE(f->gbAPP->isVisibleTo(f));
        EXPECT_EQ(f->gbCaricaConsulta->isVisibleTo(f), !contractor);
        EXPECT_EQ(f->pnlInfo->isVisibleTo(f), !contractor);
        // Closes this form before the next round builds its own, so two editors never hold their
        // transactions side by side.
        form.reset();
    }
}

// Confirming a new company of type CLIENTE calls the opener for its customer record with the new
// id. A stored own company changed to CLIENTE is saved in the same way but must not call it.
TEST_F(CompanyForm, ANewCustomerLeadsToItsCustomerRecordAnExistingOneDoesNot) {
    TfrmAzienda* f = open(0);
    EXPECT_EQ(f->eTipoAz->text(), "PROPRIA");
    EXPECT_TRUE(f->eCodice->text().startsWith("AZ"));
    f->cbTipoAz->setCurrentIndex(1);
    // Index 1 is "CLIENTE" in the list offered for PROPRIA. The signal is raised by hand because a
    // change from code does not send activated, and the type field follows that signal.
    emit f->cbTipoAz->activated(1);
    EXPECT_EQ(f->eTipoAz->text(), "CLIENTE");
    f->eDescrizione->setText("Cliente Nuovo");
    f->eNomeBreve->setText("CLINUOVO");
    f->eCodNazComune->setText("F402");
    f->ePEC->setText("cli@pec.example");
    f->eMail->setText("cli@example.it");
    // Eleven zeros pass as a VAT number, so a customer without one can be stored; the tax code
    // still has to be valid.
    f->ePiva->setText("00000000000");
    f->eCF->setText("RSSMRA80A01H501U");
    f->btConferma->click();
    ASSERT_FALSE(f->isVisible()) << prompter->lastMessage().toStdString();
    const qint64 id = committed("SELECT ID FROM AZIENDA WHERE NOME_BREVE = 'CLINUOVO' AND TIPO_AZIENDA = 'CLIENTE'");
    EXPECT_GT(id, 0);
    // Compares the whole list: the opener ran once, with the id the committed row really has.
    EXPECT_EQ(customerFor, QList<qint64>({id}));
    form.reset();

    TfrmAzienda* g = open(LandEstate::kRossi);
    g->cbTipoAz->setCurrentIndex(1);
    emit g->cbTipoAz->activated(1);
    g->btConferma->click();
    ASSERT_FALSE(g->isVisible()) << prompter->lastMessage().toStdString();
    // Still the one call from the first half, so confirming the stored company added none.
    EXPECT_EQ(customerFor.size(), 1);
}

// A company opened for editing shows its long addresses from their first
// letter, in «Mail(*)» and «PEC(*)» as in every field it fills.
TEST_F(CompanyForm, TheAddressesShowTheirFirstLetter) {
    MDBData().write(DbRole::Main,
                    "UPDATE AZIENDA SET EMAIL = 'amministrazione@cantinacollisenesi-montalcino.example', "
                    "PEC = 'amministrazione.cantinacollisenesi@pec.montalcino.example' WHERE ID = 1101");
    TfrmAzienda* f = open(LandEstate::kRossi);
    QCoreApplication::processEvents();
    for (QLineEdit* e : {f->eMail, f->ePEC}) {
        SCOPED_TRACE(e->objectName().toStdString());
        ASSERT_TRUE(e->text().startsWith("amministrazione"));
        // Guards the test itself: an address that fits into its field would show its first letter
        // wherever the cursor stands.
        ASSERT_GT(e->fontMetrics().horizontalAdvance(e->text()), e->width());   // longer than the field
        // The field with the focus is left out, since gaining the focus may move its cursor.
        if (e != f->focusWidget()) {
            EXPECT_EQ(e->cursorPosition(), 0);
        }
    }
}

// Two faults are entered at once and a single box has to name both. PEC comes before SDI although
// SDI was set first: the lines follow the order of the checks, not of the typing.
TEST_F(CompanyForm, MissingDataShowsTheBoxAndKeepsTheFormOpen) {
    TfrmAzienda* f = open(LandEstate::kRossi);
    f->eSDI->setText("123456");
    f->ePEC->setText("pec.example");
    f->btConferma->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(prompter->lastMessage(),
              EditorForm::missingText({"PEC Errata", "Codice SDI Non Valido"}));
    // Had the six digits been written, toInt() would give 123456; the earlier code of zeros, like
    // an empty column, gives 0.
    EXPECT_EQ(committed("SELECT CODICE_SDI FROM AZIENDA WHERE ID = 1101"), 0);
}

// Follows a contractor's login from nothing to prepared, refused, stored and suspended. A trigger
// makes the insert into PERMESSO fail while GT_FAIL holds a row, so the failure comes late, in the
// middle of saving, and can be switched off again without closing the form.
TEST_F(CompanyForm, AContractorsLoginFailureKeepsBothDatabasesAndTheFormOpen) {
    insertLandRow("AZIENDA", {{"ID", 1150}, {"ACCOUNT", 100}, {"CODICE", "AZ1150"}, {"NOME", "Potature Srl"},
                              {"NOME_BREVE", "POTATURE"}, {"TIPO_AZIENDA", "TERZISTA"}, {"EMAIL", "potature@example.it"},
                              {"PEC", "potature@pec.example"}, {"PARTITA_IVA", "12345678903"},
                              {"CODICE_FISCALE", "12345678903"}, {"COD_NAZIONALE_COMUNE", "F402"},
                              {"RECUPERO_IVA_ACQ", "FALSE"}, {"CODICE_SDI", "0000000"}});
    MDBData().write(DbRole::Main, "CREATE EXCEPTION GT_NO_PERM 'permesso rifiutato'");
    MDBData().write(DbRole::Main, "CREATE TABLE GT_FAIL (N INTEGER)");
    // The exception and the table have to exist before the trigger that names them. The condition
    // is a row and not the trigger's own state, so a plain DELETE is enough to let the insert
    // through later.
    MDBData().write(DbRole::Main, "CREATE TRIGGER GT_NO_PERM_TRG FOR PERMESSO ACTIVE BEFORE INSERT POSITION 0 AS "
                                  "BEGIN IF (EXISTS(SELECT 1 FROM GT_FAIL)) THEN EXCEPTION GT_NO_PERM; END");
    MDBData().write(DbRole::Main, "INSERT INTO GT_FAIL VALUES (1)");
    TfrmAzienda* f = open(1150, "TERZISTA");
    EXPECT_TRUE(f->btAbilitaAPP->isVisibleTo(f));
    EXPECT_FALSE(f->gbAPP->isVisibleTo(f));
    EXPECT_FALSE(f->gbCaricaConsulta->isVisibleTo(f));
    EXPECT_EQ(f->appLoginState(), AppLoginState::None);
    f->btAbilitaAPP->click();
    EXPECT_TRUE(f->gbAPP->isVisibleTo(f));
    // The proposed login comes from the stored company: the mail becomes the user name, and the
    // short name gets " APP" added, here "POTATURE APP". Nothing is written while the state is
    // merely Prepared.
    EXPECT_EQ(f->eUtenteAPP->text(), "potature@example.it");
    EXPECT_EQ(f->eNomeBreveAPP->text(), "POTATURE APP");
    EXPECT_EQ(f->dtpDataAttivaAPP->date(), LandEstate::today());
    EXPECT_EQ(f->appLoginState(), AppLoginState::Prepared);

    // Without a password: the box, nothing written.
    f->btConferma->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(prompter->lastMessage().startsWith("Non è stato possibile ABILITARE \r\nL'APP per l'Operatore Potature Srl"));
    // With a password the form's own check passes, so this confirm gets as far as the trigger.
    f->ePwdAPP->setText("Segreta#2024");
    f->btConferma->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore ACCESSO APP \r\n")) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->lastMessage().contains("permesso rifiutato"));
    // The refused permission must not leave a user behind: users, permissions and the link in the
    // company row are each checked, since any one of them left alone would be half a login.
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT COUNT(*) FROM UTENTE").toInt(), 0);
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT COUNT(*) FROM PERMESSO").toInt(), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM UTENTE"), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM AZIENDA WHERE ID = 1150 AND ID_UTENTE_ACC_APP IS NOT NULL"), 0);

    MDBData().write(DbRole::Main, "DELETE FROM GT_FAIL");   // inside the editor's transaction
    // The same form is confirmed again without retyping, which shows that the failed attempt kept
    // both the entries and a usable transaction.
    f->btConferma->click();
    ASSERT_FALSE(f->isVisible()) << prompter->lastMessage().toStdString();
    const qint64 id = committed("SELECT ID_UTENTE_ACC_APP FROM AZIENDA WHERE ID = 1150");
    EXPECT_GT(id, 0);
    // The company points to the user by id, so the main database must hold a user with that very
    // id.
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM UTENTE WHERE ID = %1").arg(id)), 1);
    form.reset();

    // Opened again: active, the password masked and empty; suspended at today.
    TfrmAzienda* g = open(1150, "TERZISTA");
    EXPECT_TRUE(g->gbAPP->isVisibleTo(g));
    EXPECT_FALSE(g->btAbilitaAPP->isVisibleTo(g));
    EXPECT_EQ(g->appLoginState(), AppLoginState::Active);
    EXPECT_TRUE(g->ePwdAPP->text().isEmpty());
    EXPECT_EQ(g->ePwdAPP->echoMode(), QLineEdit::Password);
    // Searches the visible texts of the form, so the stored password may not appear in some other
    // field either.
    for (const QString& t : visibleTexts(g))
        EXPECT_FALSE(t.contains("Segreta")) << t.toStdString();
    // The suspension date counts from the day itself: tomorrow leaves the login active, today
    // suspends it. Setting the date from code is followed by an explicit call of the check.
    g->dtpDataSospAPP->setDate(LandEstate::today().addDays(1));
    g->checkDataSospensione();
    EXPECT_EQ(g->appLoginState(), AppLoginState::Active);
    g->dtpDataSospAPP->setDate(LandEstate::today());
    g->checkDataSospensione();
    EXPECT_EQ(g->appLoginState(), AppLoginState::Suspended);
    g->btConferma->click();
    ASSERT_FALSE(g->isVisible()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(MDBData().scalar(DbRole::Account, QStringLiteral("SELECT ATTIVO FROM PERMESSO WHERE UTENTE = %1").arg(id)).toInt(), 0);
    // The password field was empty when the form was reopened and confirmed. Empty means unchanged
    // here, so the stored password must survive.
    EXPECT_EQ(MDBData().scalar(DbRole::Account, QStringLiteral("SELECT PASSWD FROM UTENTE WHERE ID = %1").arg(id)).toString(),
              "Segreta#2024");
}

// Goes through the refusals in order (no module chosen, no file, a file that is no layout) and
// then a good file, which is noted at once but copied only when the company is confirmed.
TEST_F(CompanyForm, ALayoutIsUploadedOnlyWhenValidAndAfterTheCommit) {
    QTemporaryDir layouts;
    // Points the reports folder at a temporary directory, so that the copies do not land among the
    // program's own layouts.
    reports::setReportsFolder(layouts.path());
    TfrmAzienda* f = open(LandEstate::kRossi);
    f->caricaModuloPersonalizzato(QString());
    EXPECT_EQ(prompter->lastMessage(), TfrmAzienda::noModuleText());
    f->cbModuloPers->setCurrentText("DDT");
    f->caricaModuloPersonalizzato(QString());
    EXPECT_EQ(prompter->lastMessage(), "Nessun File Caricato.");
    const QString bad = layouts.filePath("non_un_modulo.rtm");
    {
        // The inner block closes the file, and so flushes it, before the form reads it.
        QFile b(bad);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("object Report: TppReport\n end\n");
    }
    f->caricaModuloPersonalizzato(bad);
    EXPECT_TRUE(prompter->lastMessage().startsWith("Il file scelto non è un modulo di stampa valido")) << prompter->lastMessage().toStdString();
    const QString good = QStringLiteral(ORV_SOURCE_DIR "/reports/DDT.rtm");
    f->caricaModuloPersonalizzato(good);
    // The name is built from module, account and company id: DDT, 100 and 1101. That keeps the
    // layout of one company apart from that of another.
    const QString target = layouts.filePath("DDT_100_1101.rtm");
    EXPECT_FALSE(QFile::exists(target)) << "copied before the commit";
    f->btConferma->click();
    ASSERT_FALSE(f->isVisible()) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(QFile::exists(good)) << "the user's file was moved";
    form.reset();

    // Replacing asks; No keeps the stored one.
    TfrmAzienda* g = open(LandEstate::kRossi);
    g->cbModuloPers->setCurrentText("DDT");
    prompter->answers = {false};
    g->caricaModuloPersonalizzato(good);
    EXPECT_EQ(prompter->questions.last(), TfrmAzienda::replaceLayoutText("DDT_100_1101.rtm"));
    // The folder is a setting shared by the whole program; it is put back before the temporary
    // directory disappears.
    reports::setReportsFolder({});
}

// Tries a picture three times: refused on a new company, dropped on cancel, stored on confirm. The
// file system has no rollback, so the copy has to wait until the company is committed.
TEST_F(CompanyForm, APictureIsStoredWithTheCompanyAndNotWhenCancelled) {
    QTemporaryDir dir;
    const QString png = dir.filePath("logo.png");
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(png));
    const QString target = getFileNameEPathImgDB(100, "AZIENDA", LandEstate::kRossi, LandEstate::kRossi, ".png", "IMG1");
    // Removes what an earlier run may have left, otherwise the check after the cancel would find
    // that file.
    QFile::remove(target);

    TfrmAzienda* f = open(0);
    f->caricaImmagine(png);
    EXPECT_EQ(prompter->lastMessage(), TfrmAzienda::noCompanyText());
    form.reset();

    TfrmAzienda* g = open(LandEstate::kRossi);
    g->caricaImmagine(png);
    prompter->answers = {true};
    g->btAnnulla->click();
    EXPECT_FALSE(QFile::exists(target));
    form.reset();

    TfrmAzienda* h = open(LandEstate::kRossi);
    h->caricaImmagine(png);
    h->btConferma->click();
    ASSERT_FALSE(h->isVisible()) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(QFile::exists(target));
    // The company remembers the extension of its picture: the ".jpeg" written by SetUp() has to
    // become ".png", or the stored file would be looked for under the wrong name.
    EXPECT_EQ(MDBData().scalar(DbRole::Main, "SELECT FORMATO_FILE FROM AZIENDA WHERE ID = 1101").toString(), ".png");
}

// A navy company on a dark field: its code and short name, drawn in the
// company's colour, keep a contrast of 4.5 with the field.
TEST_F(CompanyForm, TheShortNameInTheCompanysColourStaysReadableOnItsField) {
    // Navy (#000080) on the ground chosen below has a contrast of about 1.04, as good as
    // invisible, so the form passes only if it adjusts the colour before drawing.
    MDBData().write(DbRole::Main, "UPDATE AZIENDA SET COLORE = 'clNavy' WHERE ACCOUNT = 100");
    // Built by hand instead of through open(), because the dark palette has to be in place before
    // the form is shown and picks its text colours.
    form = std::make_unique<TfrmAzienda>();
    QPalette dark = form->palette();
    dark.setColor(QPalette::Base, QColor(0x1F, 0x25, 0x2B));
    form->setPalette(dark);
    form->frmSTATO = QStringLiteral("MODIFICA");
    form->idAzienda = LandEstate::kBianchi;
    form->show();
    QCoreApplication::processEvents();
    for (QLineEdit* e : {form->eCodice, form->eNomeBreve}) {
        SCOPED_TRACE(e->objectName().toStdString());
        ASSERT_FALSE(e->text().isEmpty());
        const QImage img = e->grab().toImage();
        // The ground is the colour most of the field shows; the text the pixel farthest from it.
        QHash<QRgb, int> counts;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ++counts[img.pixel(x, y)];
        QRgb ground = 0;
        int most = 0;
        // Most pixels of a text field are background, so the most frequent colour is taken as the
        // ground the text is read against.
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it.value() > most) {
                most = it.value();
                ground = it.key();
            }
        // 1 is the contrast of a colour with itself, the lowest the ratio can be.
        double best = 1;
        // Leaves out a margin of two pixels, where a frame could pass for text, and searches the
        // left half, where the text begins. The best pixel counts, because smoothed letter edges
        // are blends with the ground and weaker than the stroke itself.
        for (int y = 2; y < img.height() - 2; ++y)
            for (int x = 2; x < img.width() / 2; ++x)
                best = std::max(best, contrastRatio(img.pixelColor(x, y), QColor(ground)));
        EXPECT_GE(best, 4.5) << QColor(ground).name().toStdString();
    }
}

} } // namespace ORV_FILE_NS
