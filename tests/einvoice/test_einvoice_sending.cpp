/*
 * Sends invoices to a local mail server and checks both ends: what the server recorded, and what
 * the register, the files and the user's messages show afterwards. The fixture fills in the mail
 * options and catches opened documents; each sending test then creates a document, starts a
 * server, queues the answer yes and passes the document's register row to the sending function.
 * That row is a snapshot, so it is read again after anything that changes the document. Stopping
 * the server hands over its records, which comes before they are checked. The remaining tests
 * cover the rendered page, the XML column of the register and the upload that is put off.
 */
#include "EInvoiceFixture.h"
#include "../net/LocalServers.h"
#include "TenantCheck.h"
#include "WebServicePeer.h"

#include "accounting/einvoice/EInvoiceSending.h"
#include "accounting/AccountingArea.h"
#include "accounting/register/DocumentRegister.h"
#include "accounting/register/DocumentiTab.h"
#include "accounting/window/MainContabilita.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"
#include "base/Clock.h"
#include "toolkit/files/Files.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::test::net;
namespace fe = orv::accounting::einvoice;

namespace {

const QString kPecUser = QStringLiteral("lecrete@pec.example");
// Holds an accented letter, so client and server must agree on the encoding of the login, not just
// on ASCII.
const QString kPecPassword = QStringLiteral("segreta-è-PEC");
const QString kSdi = QStringLiteral("sdi01@pec.fatturapa.example");

class SendingTest : public EInvoiceTest {
protected:
    void SetUp() override {
        EInvoiceTest::SetUp();
        ASSERT_TRUE(TestCerts::instance().ok) << "openssl could not make the test certificates";
        // The server's certificates come from a test authority that the system does not know;
        // naming its file here is what lets the TLS connections succeed. One failure case empties
        // this setting.
        Installation::current().setValue(QStringLiteral("Web/CAFile"), TestCerts::instance().ca());
        Option(opt::PEC_Host).set(QStringLiteral("127.0.0.1"));
        Option(opt::PEC_MailDest).set(kSdi);
        Option(opt::PEC_MailMitt).set(kPecUser);
        Option(opt::PEC_Username).set(kPecUser);
        ASSERT_TRUE(Option(opt::PEC_passwd).setSecret(kPecPassword));
        opened.clear();
        // The opener is a global hook and the lambda holds this fixture, so TearDown must remove
        // it before the object goes away. Returning true means that the document was opened.
        setDocumentOpener([this](const QString& p) {
            opened << p;
            return true;
        });
    }
    void TearDown() override {
        setDocumentOpener({});
        // The port is a setting of the whole process. Left at a server's port it would reach the
        // tests that follow, PecRelay included.
        fe::setImplicitTlsPort(465);
        EInvoiceTest::TearDown();
    }

    // Starts a server that accepts the fixture's user and password, and points the options at it.
    // The server's port is not a fixed one, so for implicit TLS it is declared to be the implicit
    // port; with 465 left in place the same port would be taken for a plain connection to be
    // upgraded. Callers check running() and keep the pointer for as long as the server is needed.
    std::unique_ptr<LocalServer> startSink(const QString& tls, const QString& certName = QStringLiteral("good")) {
        TestCerts& certs = TestCerts::instance();
        auto s = std::make_unique<LocalServer>(QStringList{
            QStringLiteral("smtp"), QStringLiteral("--tls"), tls, QStringLiteral("--cert"), certs.cert(certName),
            QStringLiteral("--key"), certs.key(certName), QStringLiteral("--user"), kPecUser,
            QStringLiteral("--password"), kPecPassword});
        Option(opt::PEC_Port).set(QString::number(s->port()));
        fe::setImplicitTlsPort(tls == QLatin1String("implicit") ? s->port() : 465);
        return s;
    }

    // The register's row of a document, as the "Documenti" tab reads it.
    QVariantMap row(const QString& internal) {
        // The filter is as wide as possible, so the search depends on the internal number alone.
        // The stored number is trimmed before comparing, and an empty map means that no row was
        // found.
        accounting::DocumentFilter f;
        f.tuttiDocumenti = true;
        f.da = QDate(2000, 1, 1);
        f.a = QDate(2100, 1, 1);
        for (const QVariantMap& r : accounting::readDocuments(f))
            if (r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed() == internal)
                return r;
        return {};
    }

    // Two bottles at 10 make 20, with 22% VAT 24.40, which is also the single instalment due after
    // thirty days. It has one line, so stamped() returns one entry for it.
    QString invoice(int number = 51) {
        return document(QStringLiteral("FATTURA"), number, customer, {{QStringLiteral("Vino"), "2", "10", "22"}}, kBB,
                        {{kDay.addDays(30), "24.40"}});
    }

    // Returns one entry per stored line of the document, not one per document. A missing date
    // turns into an empty string, so an unsent invoice with one line gives a list holding one
    // empty string, not an empty list.
    QStringList stamped(const QString& internal) {
        QStringList out;
        for (const QVariantMap& r : MDBData().readRows(
                 DbRole::Main,
                 QStringLiteral("SELECT INVIATO_XML FROM DOCUMENTI_GEST WHERE ACCOUNT = :A AND NUMERO_DOC_INTERNO = :N"),
                 {{QStringLiteral("A"), 100}, {QStringLiteral("N"), internal}}))
            out << r.value(QStringLiteral("INVIATO_XML")).toDate().toString(Qt::ISODate);
        return out;
    }

    QStringList opened;
};

} // namespace

TEST(PecRelay, ImplicitTlsOnlyOnItsPort) {
    // The host's name begins with smtps in all three cases, yet the scheme follows the port: 465
    // gives smtps, 587 and 25 give smtp.
    EXPECT_EQ(fe::pecRelayUrl(QStringLiteral("smtps.pec.example"), 465), QStringLiteral("smtps://smtps.pec.example:465"));
    EXPECT_EQ(fe::pecRelayUrl(QStringLiteral("smtps.pec.example"), 587), QStringLiteral("smtp://smtps.pec.example:587"));
    EXPECT_EQ(fe::pecRelayUrl(QStringLiteral("smtps.pec.example"), 25), QStringLiteral("smtp://smtps.pec.example:25"));
}

TEST(SdiButtons, OnlyForInvoicesAndCreditNotesOfARegisterWithRows) {
    for (const char* t : {"FATTURA", "NOTA CREDITO"})
        EXPECT_TRUE(fe::sdiButtonsVisible({{QStringLiteral("TIPO_DOC"), QString::fromLatin1(t)}}, true)) << t;
    // The supplier variants contain the names of the accepted types, so matching on the start of
    // the text would let them through.
    for (const char* t : {"FATTURA FOR", "NOTA CREDITO FOR", "DDT", "PROFORMA", "CHIUSURA LAVORI"})
        EXPECT_FALSE(fe::sdiButtonsVisible({{QStringLiteral("TIPO_DOC"), QString::fromLatin1(t)}}, true)) << t;
    // The second argument tells whether the register has rows; without them even an invoice shows
    // no buttons.
    EXPECT_FALSE(fe::sdiButtonsVisible({{QStringLiteral("TIPO_DOC"), QStringLiteral("FATTURA")}}, false));
}

// The whole road over implicit TLS: one message as the exchange expects it,
// every line stamped, the register then refuses change and delete.
TEST_F(SendingTest, SendsOverImplicitTlsAndStampsEveryLine) {
    // Two lines with different rates: 20 plus 22% is 24.40, 8 plus 10% is 8.80, together 33.20.
    // Two lines are needed to see that the stamp reaches more than the first.
    const QString internal = document(QStringLiteral("FATTURA"), 52, customer,
                                      {{QStringLiteral("Vino"), "2", "10", "22"}, {QStringLiteral("Olio"), "1", "8", "10"}},
                                      kBB, {{kDay.addDays(30), "33.20"}});
    auto sink = startSink(QStringLiteral("implicit"));
    ASSERT_TRUE(sink->running());
    prompter->answers = {true};
    const QVariantMap r = row(internal);
    ASSERT_FALSE(r.isEmpty());
    {
        // The tenant check is confined to the sending itself, so its findings do not include the
        // queries the test makes around it.
        TenantCheck tenants;
        EXPECT_TRUE(fe::inviaASDI(r));
        EXPECT_TRUE(tenants.findings().isEmpty()) << qPrintable(tenants.report());
    }

    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_TRUE(prompter->questions.first().startsWith(
        QStringLiteral("VUOI INVIARE LA FATTURA ALL'AGENZIA DELLE ENTRATE?") + QString(48, QLatin1Char(' ')) +
        QStringLiteral("\n\n\tAzienda CHE EMETTE     \tLE CRETE\n\tAzienda CHE RICEVE     \tIL CALICE\n"
                       "\tTipo       \t\t\tFATTURA\n\tNumero     \t\t52\n\tData       \t\t\t05/03/2025")))
        << qPrintable(prompter->questions.first());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Il file della Fattura 52 è stato inviato con successo"));

    const QList<QJsonObject> recs = sink->stop();
    // One record means one session with the server: a second would be a repeated message to the
    // exchange.
    ASSERT_EQ(recs.size(), 1);
    EXPECT_TRUE(recs[0].value(QStringLiteral("tls")).toBool());
    EXPECT_TRUE(recs[0].value(QStringLiteral("auth_ok")).toBool());
    // Sender and recipient are checked twice: here on the envelope, in angle brackets as SMTP
    // commands carry them, and further down in the message's own headers.
    EXPECT_EQ(recs[0].value(QStringLiteral("mail_from")).toString(), QStringLiteral("<") + kPecUser + QStringLiteral(">"));
    EXPECT_EQ(recs[0].value(QStringLiteral("rcpt")).toArray(), QJsonArray({QStringLiteral("<") + kSdi + QStringLiteral(">")}));
    const QJsonObject m = recs[0].value(QStringLiteral("message")).toObject();
    // The name is derived from the company's VAT number and the internal number. It links the mail
    // text, the attachment and the file in the customers' folder.
    const QString fileName = fe::getNomeFileSDI(QStringLiteral("01234560521"), internal.toLongLong());
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Invio fattura elettronica"));
    EXPECT_EQ(m.value(QStringLiteral("to")).toString(), kSdi);
    EXPECT_TRUE(m.value(QStringLiteral("from")).toString().endsWith(QStringLiteral("<") + kPecUser + QStringLiteral(">")));
    EXPECT_EQ(m.value(QStringLiteral("body")).toString().trimmed(), QStringLiteral("Si allega la fattura elettronica ") + fileName);
    const QJsonArray atts = m.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(atts.size(), 1);
    const QJsonObject att = atts[0].toObject();
    EXPECT_EQ(att.value(QStringLiteral("name")).toString(), fileName);
    EXPECT_EQ(att.value(QStringLiteral("type")).toString(), QStringLiteral("application/xml"));
    QFile f(clientiFolder() + fileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The attachment must be byte for byte the file kept on disk, so that what is archived is what
    // was sent.
    EXPECT_EQ(QByteArray::fromBase64(att.value(QStringLiteral("data")).toString().toLatin1()), f.readAll());

    // Both lines carry the date of the program's clock, which is read here through the same class.
    const QString today = Clock::today().toString(Qt::ISODate);
    EXPECT_EQ(stamped(internal), (QStringList{today, today}));
    // without a storage host the upload waits for the next opening
    EXPECT_TRUE(QFile::exists(clientiFolder() + fileName + QStringLiteral(".da-caricare")));

    // a sent document is neither sent again nor deleted
    const QVariantMap sent = row(internal);
    prompter->messages.clear();
    prompter->answers = {true};
    EXPECT_FALSE(fe::inviaASDI(sent));
    EXPECT_FALSE(accounting::eliminaDocumento(sent));
    EXPECT_TRUE(fe::creaFE(sent).isEmpty());
    // One message from each of the three calls, in the same wording: sending, deleting and
    // creating the file are refused by the sending date in the row. The row read before sending
    // has no date and would not show this.
    EXPECT_EQ(prompter->messages, QStringList(3, QStringLiteral("Documento già inviato \nall'AGENZIA delle ENTRATE.")));
    EXPECT_EQ(stamped(internal).size(), 2);
}

TEST_F(SendingTest, StartTlsOnAnotherPort) {
    const QString internal = invoice();
    // Here the implicit port stays at 465 and the server's port is another, so the connection
    // begins in clear and is upgraded. The record must show TLS as well as a successful login.
    auto sink = startSink(QStringLiteral("starttls"));
    ASSERT_TRUE(sink->running());
    prompter->answers = {true};
    EXPECT_TRUE(fe::inviaASDI(row(internal)));
    const QList<QJsonObject> recs = sink->stop();
    ASSERT_EQ(recs.size(), 1);
    EXPECT_TRUE(recs[0].value(QStringLiteral("tls")).toBool());
    EXPECT_TRUE(recs[0].value(QStringLiteral("auth_ok")).toBool());
    EXPECT_FALSE(recs[0].value(QStringLiteral("message")).isNull());
}

// Failures of the exchange: the Part's message with the error, nothing stamped,
// and no password on a clear channel.
TEST_F(SendingTest, FailedSendsLeaveTheDocumentUnsent) {
    struct Case {
        const char* name;
        QString tls;
        QString cert;
        // Runs after the server has started and may be empty. It changes a setting that the next
        // case needs intact, so the loop restores it.
        std::function<void()> tweak;
        // Tells whether the server is to see a login attempt. It is false wherever the channel
        // could not be secured, since the password must not leave before that.
        bool authSeen;
    };
    // Three cases break the channel: no upgrade on offer, a certificate made for another host, an
    // authority that is not known. In the fourth the channel is good and the password wrong, so
    // the server sees a login and refuses it.
    const QList<Case> cases = {
        {"server without STARTTLS", QStringLiteral("none"), QStringLiteral("good"), nullptr, false},
        {"certificate for another host", QStringLiteral("implicit"), QStringLiteral("other"), nullptr, false},
        {"certificate not trusted", QStringLiteral("implicit"), QStringLiteral("good"),
         [] { Installation::current().setValue(QStringLiteral("Web/CAFile"), QString()); }, false},
        {"refused login", QStringLiteral("starttls"), QStringLiteral("good"),
         [] { Option(opt::PEC_passwd).setSecret(QStringLiteral("sbagliata")); }, true},
    };
    // One invoice serves the four cases, which works because a failed sending leaves it unstamped
    // and free to be tried again.
    const QString internal = invoice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sink = startSink(c.tls, c.cert);
        ASSERT_TRUE(sink->running());
        if (c.tweak)
            c.tweak();
        prompter->messages.clear();
        prompter->answers = {true};
        EXPECT_FALSE(fe::inviaASDI(row(internal)));
        ASSERT_EQ(prompter->messages.size(), 1);
        const QString head = QStringLiteral("Il file della Fattura 51 NON è stato inviato.\nErrore Riscontrato nell'invio:\n");
        EXPECT_TRUE(prompter->messages.first().startsWith(head)) << qPrintable(prompter->messages.first());
        // The heading ends with a line break, and some text has to follow it: the user must be
        // given the error itself.
        EXPECT_GT(prompter->messages.first().size(), head.size());
        const QList<QJsonObject> recs = sink->stop();
        // A record exists even where the TLS handshake fails, so the checks on login and message
        // rest on a connection that was really made.
        ASSERT_EQ(recs.size(), 1);
        EXPECT_EQ(recs[0].value(QStringLiteral("auth")).toBool(), c.authSeen);
        EXPECT_FALSE(recs[0].value(QStringLiteral("auth_ok")).toBool());
        EXPECT_TRUE(recs[0].value(QStringLiteral("message")).isNull());
        EXPECT_EQ(stamped(internal), (QStringList{QString()}));
        // Restores what the tweaks changed. startSink sets the port and not these two, so without
        // this a later case could fail for an earlier one's reason.
        Installation::current().setValue(QStringLiteral("Web/CAFile"), TestCerts::instance().ca());
        Option(opt::PEC_passwd).setSecret(kPecPassword);
    }
}

TEST_F(SendingTest, MissingOptionsAreListedAndNothingConnects) {
    const QString internal = invoice();
    auto sink = startSink(QStringLiteral("implicit"));
    ASSERT_TRUE(sink->running());
    // Two options are emptied together to see that one message lists both, in place of stopping at
    // the first.
    Option(opt::PEC_Host).set(QString());
    Option(opt::PEC_passwd).setSecret(QString());
    prompter->answers = {true};
    EXPECT_FALSE(fe::inviaASDI(row(internal)));
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Attenzione, ci sono delle informazioni mancanti \n- Host\n- Password"));
    Option(opt::PEC_Host).set(QStringLiteral("127.0.0.1"));
    Option(opt::PEC_passwd).setSecret(kPecPassword);
    // A port that is not a number counts as missing. Host and password are put back first, so the
    // message names the port alone.
    Option(opt::PEC_Port).set(QStringLiteral("porta"));
    prompter->answers = {true};
    EXPECT_FALSE(fe::inviaASDI(row(internal)));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Attenzione, ci sono delle informazioni mancanti \n- Porta"));
    // The server was running and reachable, so an empty list of records shows that the check comes
    // before the connection.
    EXPECT_TRUE(sink->stop().isEmpty());
    EXPECT_EQ(stamped(internal), (QStringList{QString()}));
}

TEST_F(SendingTest, RefusalsBeforeAnyFile) {
    const QString internal = invoice();
    auto sink = startSink(QStringLiteral("implicit"));
    ASSERT_TRUE(sink->running());
    // the answer No ends the road
    EXPECT_FALSE(fe::inviaASDI(row(internal)));
    // a company without tax regime
    estate::Writer w(100);
    // Clears the tax regime of the issuing company, which the sending checks after the user's yes.
    w.update(QStringLiteral("AZIENDA"), {{"REGIME_FISCALE", QVariant()}}, QStringLiteral("ID"), kCompany);
    prompter->answers = {true};
    EXPECT_FALSE(fe::inviaASDI(row(internal)));
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("REGIME FISCALE non Presente nell'Anagrafica\ndell'Azienda che EMETTE la FATTURA.\n"
                             "Per proseguire andare in ANAGRAFICA AZIENDA\ned inserire il dato mancante ."));
    EXPECT_TRUE(sink->stop().isEmpty());
    // The refusal comes before the XML is written, so no half-made file is left where a later
    // opening would find it.
    EXPECT_FALSE(QFile::exists(fe::ownFilePath(row(internal))));
}

// "Modulo Agenzia": the unsent document is written and shown through the stylesheet.
TEST_F(SendingTest, ModuloAgenziaRendersHtmlThroughTheStylesheet) {
    const QString internal = invoice();
    ASSERT_TRUE(fe::stampaModuloSDI(row(internal)));
    ASSERT_EQ(opened.size(), 1);
    // The page goes to the temporary folder and not beside the XML. The internal number is padded
    // to five digits: 7 would give 00007.
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("/Tmp/IT01234560521_%1.html").arg(internal, 5, QLatin1Char('0'))))
        << qPrintable(opened.first());
    QFile html(opened.first());
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    // The customer's name shows that the stylesheet was applied to this invoice's data, and not
    // just that some page was produced.
    EXPECT_TRUE(page.contains(QStringLiteral("Enoteca Il Calice S.r.l."))) << qPrintable(page.left(300));
    EXPECT_TRUE(page.contains(QStringLiteral("<html"), Qt::CaseInsensitive));
    EXPECT_TRUE(QFile::exists(fe::ownFilePath(row(internal))));

    // a stylesheet that cannot be used: the XML itself opens
    QFile sheet(clientiFolder() + fe::kStylesheetName);
    // Replaces the stylesheet in the customers' folder with text that is not XML, so the
    // transformation cannot succeed. The call must still return true and open the invoice file
    // instead of a page.
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly | QIODevice::Truncate));
    sheet.write("non è un foglio di stile");
    sheet.close();
    opened.clear();
    ASSERT_TRUE(fe::stampaModuloSDI(row(internal)));
    EXPECT_EQ(opened, QStringList{fe::ownFilePath(row(internal))});
}

// No program opens the page: the user is told where it is.
TEST_F(SendingTest, ModuloAgenziaSaysWhereThePageIsWhenNothingOpensIt) {
    const QString internal = invoice();
    // Replaces the fixture's opener with one that records the path and reports failure. The page
    // has been written by then, so the message can point to it.
    setDocumentOpener([this](const QString& p) {
        opened << p;
        return false;
    });
    EXPECT_FALSE(fe::stampaModuloSDI(row(internal)));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(prompter->lastMessage(), fe::moduloAgenziaWhereText(opened.first()));
    EXPECT_TRUE(prompter->lastMessage().contains(QDir::toNativeSeparators(opened.first())));
}

// "CREA FE" on the register: the file written is told and the XML column shows it.
TEST_F(SendingTest, CreaFeTellsTheFileAndTheRegisterShowsIt) {
    const QString internal = invoice();
    AreaRegistry areas;
    accounting::registerAccountingArea(areas);
    accounting::TfrmMainContabilita win(nullptr);
    win.show();
    QApplication::processEvents();
    auto* tab = win.findChild<accounting::DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    // The register starts with its own date limits; widening them has no effect on the list until
    // filtraSQLDoc reads it again.
    tab->dtpDaDataDOC->setDate(QDate(2000, 1, 1));
    tab->dtpADataDOC->setDate(QDate(2100, 1, 1));
    tab->filtraSQLDoc();
    int at = -1;
    for (int r = 0; r < tab->list->rowCount(); ++r)
        if (tab->list->model().value(r, QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed() == internal)
            at = r;
    ASSERT_GE(at, 0);
    tab->list->selectRow(at);
    // Blank before the file exists. Together with the check for CREATO at the end, it shows that
    // the column changed because of this call.
    EXPECT_EQ(tab->list->model().value(at, QStringLiteral("XML_FE")).toString(), QString());
    ASSERT_TRUE(tab->creaFECorrente()) << prompter->lastMessage().toStdString();
    const QString path = fe::ownFilePath(row(internal));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(prompter->lastMessage(), fe::creaFEDoneText(path));
    // The register is read again after the file is created, and the selection must still be on the
    // same document, or the user's next action would fall on another one.
    EXPECT_EQ(tab->currentDocument().value(QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed(), internal);
    EXPECT_EQ(tab->currentDocument().value(QStringLiteral("XML_FE")).toString(), QStringLiteral("CREATO"));
}

// A supplier document only opens a file that is already in its FORNITORI folder.
TEST_F(SendingTest, ModuloAgenziaOfASupplierDocument) {
    const QString internal = document(QStringLiteral("FATTURA FOR"), 345, supplier, {{QStringLiteral("Concime"), "1", "50", "4"}});
    const QVariantMap r = row(internal);
    // The row has no file yet. Unlike for a customer's invoice, none is written: the call fails
    // with a message and opens nothing.
    EXPECT_FALSE(fe::stampaModuloSDI(r));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Non trovo il file di Riferimento."));
    EXPECT_TRUE(opened.isEmpty());
    // The file is looked for in a folder that depends on the company, the supplier branch and the
    // document's date, under the name built from the internal number. A file saved elsewhere or
    // under the supplier's own name would not be found.
    const QString folder = fe::getCreateFolderFE(QString::number(kCompany), fe::kFornitori, kDay);
    const QString name = fe::getNomeFileSDI(QStringLiteral("01234560521"), internal.toLongLong());
    EXPECT_FALSE(QFile::exists(folder + name));
    // The content is a shipped sample that has nothing to do with this document: the file is found
    // by its name, so this is enough to have it rendered.
    ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("fatturapa/samples/IT01234567890_FPR01.xml")), folder + name));
    ASSERT_TRUE(fe::stampaModuloSDI(r));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral(".html")));
}

// The mail went out but the upload failed: the document is sent all the same,
// and the upload is made when its file is next opened.
TEST_F(SendingTest, FailedUploadIsRetriedAtTheNextOpening) {
    const QString internal = invoice();
    auto sink = startSink(QStringLiteral("starttls"));
    ASSERT_TRUE(sink->running());
    prompter->answers = {true};
    EXPECT_TRUE(fe::inviaASDI(row(internal)));
    EXPECT_EQ(sink->stop().size(), 1);
    const QString path = fe::ownFilePath(row(internal));
    // The marker is an empty-handed reminder beside the invoice: the same path with a suffix. Its
    // presence means that the upload is still to be made.
    const QString mark = path + QStringLiteral(".da-caricare");
    EXPECT_TRUE(QFile::exists(mark));
    EXPECT_EQ(stamped(internal).size(), 1);
    // The date is set although the upload is outstanding, so that the document cannot be mailed a
    // second time.
    EXPECT_FALSE(stamped(internal).first().isEmpty());

    WebServicePeer web;
    ASSERT_TRUE(web.running());
    // From here the storage settings point to the local peer. During the sending no such service
    // was set, which is why the marker was left.
    web.use();
    opened.clear();
    ASSERT_TRUE(fe::stampaModuloSDI(row(internal)));
    // The marker goes once the upload has succeeded, so a further opening does not repeat it.
    EXPECT_FALSE(QFile::exists(mark));
    QFile local(path);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    // The peer keeps files by account and lower-case name, hence the conversion. The comparison is
    // with the whole local file, which must arrive unchanged.
    EXPECT_EQ(WebServicePeer::read(web.stored(100, QFileInfo(path).fileName().toLower())), local.readAll());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral(".html")));
}

} } // namespace ORV_FILE_NS
