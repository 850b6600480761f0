// The settings window: defaults of the first opening, home slots, mail
// presets, secrets, the login password and the picture realignment.
#include "TestInstallation.h"

#include <QCheckBox>

#include "base/Crypto.h"
#include "base/Installation.h"
#include "core/Dashboard.h"
#include "core/DashboardLayout.h"
#include "core/CoreOptions.h"
#include "core/ImpostazioniForm.h"
#include "core/ImpostazioniLogic.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"
#include "toolkit/editors/TextLimits.h"

#include <QApplication>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QSqlQuery>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own scripted
// prompter and its own installation, and options stored by one test are not carried over in these
// members. The SQL in this file uses ACCOUNT 100 for the connected account and 200 for a foreign
// one.
class SettingsFixture : public ::testing::Test {
protected:
    // The scripted prompter is set up before the installation, and the account is connected before
    // any option is touched, because options are rows kept per account.
    void SetUp() override {
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        inst->connectAccount();
        pc = GetComputerNetName();
    }
    // An empty scope reads the value kept for the whole account, while passing pc reads the one
    // kept for this computer. An invalid QVariant is how the tests recognise an option that was
    // never stored. The helper shares its name with the namespace opt without clashing: before a
    // "::" C++ looks up only namespaces, types and templates, so opt::MailAccount still reaches
    // the declaration.
    static QVariant opt(const QString& name, const QString& scope = {}) { return GetOptionFromDatabase(name, scope); }
    std::shared_ptr<ScriptedPrompter> prompter;
    // Members are destroyed in reverse order, so the installation goes first, while the fixture
    // still holds its prompter.
    std::unique_ptr<test::TestInstallation> inst;
    QString pc;
};

} // namespace

// The test reads the options at two moments. Those checked inside the block are already stored
// while the window is open, so opening alone writes them. Those checked after the block must be
// there once the window has been cancelled.
TEST_F(SettingsFixture, FirstOpeningWritesTheMissingSwitches) {
    {
        ImpostazioniForm f;
        EXPECT_EQ(f.eMaxRame->text(), QStringLiteral("28"));
        EXPECT_TRUE(f.tsVisSTDemo->isChecked());
        EXPECT_FALSE(f.tsArrotonda->isChecked());
        EXPECT_TRUE(f.tsAnimazione->isChecked());
        // A checked switch stands for the stored text EXPLORER, as the read further down shows.
        EXPECT_TRUE(f.tsWebNavigator->isChecked());
        EXPECT_TRUE(f.tsRUVisibili->isChecked());
        // The password field for human resources is needed only when their tile is hidden, so it
        // stays out of sight while tsRUVisibili is on.
        EXPECT_TRUE(f.ePWDRisorseUmane->isHidden());
        EXPECT_EQ(f.slotTexts(), ImpostazioniLogic::loadSlots(ImpostazioniLogic::SlotMode::Default));
        EXPECT_EQ(f.eServer_UserName->text(), QStringLiteral("demo"));
        EXPECT_TRUE(f.eServer_Password->text().isEmpty());
        EXPECT_TRUE(f.reInfoRU->toPlainText().startsWith(QStringLiteral("CON TOLLERANZA")));
        EXPECT_EQ(opt(QStringLiteral("StazioneDemo")).toString(), QStringLiteral("ON"));
        EXPECT_EQ(opt(QStringLiteral("ArrotondaAlPiuVicinoIN_OUT")).toString(), QStringLiteral("NO"));
        // Animazione and WebNavigator are read with the computer's name, unlike the two options
        // before them: they belong to the workstation, not to the account.
        EXPECT_EQ(opt(QStringLiteral("Animazione"), pc).toString(), QStringLiteral("SI"));
        EXPECT_EQ(opt(QStringLiteral("WebNavigator"), pc).toString(), QStringLiteral("EXPLORER"));
        f.reject();
    }
    EXPECT_EQ(opt(QStringLiteral("KgRame7Anni")).toString(), QStringLiteral("28"));
    // Even a cancelled first opening leaves the default slots stored for this computer. Slot 8 is
    // the sample, with BILANCIO.
    EXPECT_EQ(opt(QStringLiteral("cbH8"), pc).toString(), QStringLiteral("BILANCIO"));
    EXPECT_TRUE(prompter->messages.isEmpty());
}

// The switch can only be on or off, and on means EXPLORER. With EDGE stored it shows off, so
// closing with accept() must keep the stored text and not derive a new one from the switch.
TEST_F(SettingsFixture, StoredBrowserChoiceSurvivesOpenAndClose) {
    // The option has to be written before the form is built, since the form shows what it finds
    // stored at that moment.
    SetOptionToDatabase(QStringLiteral("WebNavigator"), QStringLiteral("EDGE"), pc);
    ImpostazioniForm f;
    EXPECT_FALSE(f.tsWebNavigator->isChecked());
    f.accept();
    EXPECT_EQ(opt(QStringLiteral("WebNavigator"), pc).toString(), QStringLiteral("EDGE"));
    // The running session holds its own copy of the choice, which must agree with the database
    // after the window closes.
    EXPECT_EQ(Session::current().webNavigator, QStringLiteral("EDGE"));
}

// Two ways of counting meet here. selectSlot() and the option names count from 1, while cbH, imgH
// and slotTexts() count from 0. Slot 3 is therefore cbH[2] and option cbH3, and the BILANCIO found
// at index 7 is reported to the user as position 08.
TEST_F(SettingsFixture, DuplicateSlotIsRefused) {
    ImpostazioniForm f;
    // The rest of the test relies on BILANCIO already sitting in slot 8, so a different default
    // stops it here and does not give misleading failures below.
    ASSERT_EQ(f.slotTexts().value(7), QStringLiteral("BILANCIO"));
    f.selectSlot(3, QStringLiteral("BILANCIO"));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Componente già Utilizzato in posizione   08"));
    // A refused choice puts the previous text back both in the combo and in the list that
    // slotTexts() gives.
    EXPECT_EQ(f.cbH[2]->currentText(), QStringLiteral("RACCOLTO"));
    EXPECT_EQ(f.slotTexts().value(2), QStringLiteral("RACCOLTO"));
    // An invalid value means that no account row exists for the slot, so the refused choice was
    // not written even for a moment.
    EXPECT_FALSE(opt(QStringLiteral("cbH3")).isValid());
    // A free statistic is taken at once, per account.
    prompter->messages.clear();
    f.selectSlot(3, QStringLiteral("COMUNICAZIONI"));
    EXPECT_TRUE(prompter->messages.isEmpty());
    // The value is read while the window is still open, which shows that an accepted choice does
    // not wait for accept().
    EXPECT_EQ(opt(QStringLiteral("cbH3")).toString(), QStringLiteral("COMUNICAZIONI"));
    EXPECT_FALSE(f.imgH[2]->pixmap().isNull());
    // Empty slots are never duplicates of each other.
    f.CaricaPersonalizzaHOME(ImpostazioniLogic::SlotMode::Vuoti);
    // The other seven slots are empty too at this point, so a plain search for equal texts would
    // report a duplicate here.
    f.selectSlot(1, QString());
    EXPECT_TRUE(prompter->messages.isEmpty());
    EXPECT_TRUE(f.imgH[0]->pixmap().isNull());
    f.reject();
    // Slots left empty stay empty at the next opening.
    ImpostazioniForm again;
    // Cancelling does not bring the defaults back. The list has eight empty strings, one for each
    // slot, and QString compares null and empty as equal.
    EXPECT_EQ(again.slotTexts(), QStringList(8, QString()));
    again.reject();
}

// A picture's name is built from the slot's text: IMGH_ in front, underscores for the spaces and
// .png behind. TRATTAMENTI IN SCADENZA is the exception and borrows the picture of ALERT
// TRATTAMENTI, and an empty slot has no name at all.
TEST_F(SettingsFixture, SlotPictures) {
    EXPECT_EQ(ImpostazioniLogic::slotPictureName(QStringLiteral("ALERT TRATTAMENTI")),
              QStringLiteral("IMGH_ALERT_TRATTAMENTI.png"));
    EXPECT_EQ(ImpostazioniLogic::slotPictureName(QStringLiteral("TRATTAMENTI IN SCADENZA")),
              QStringLiteral("IMGH_ALERT_TRATTAMENTI.png"));
    EXPECT_EQ(ImpostazioniLogic::slotPictureName(QStringLiteral("COSTI")), QStringLiteral("IMGH_COSTI.png"));
    EXPECT_TRUE(ImpostazioniLogic::slotPictureName(QString()).isEmpty());
    // An empty text that is stored differs from an option that is missing. Slot 2 is stored empty
    // and must stay empty, whereas slot 1 has no row and falls back to its default, SUPERFICI.
    SetOptionToDatabase(QStringLiteral("cbH2"), QStringLiteral(""), pc);
    SetOptionToDatabase(QStringLiteral("cbH5"), QStringLiteral("COMUNICAZIONI"), pc);
    const QStringList s = ImpostazioniLogic::loadSlots(ImpostazioniLogic::SlotMode::Personalizzati);
    EXPECT_EQ(s.value(0), QStringLiteral("SUPERFICI"));
    EXPECT_EQ(s.value(1), QString());
    EXPECT_EQ(s.value(4), QStringLiteral("COMUNICAZIONI"));
}

// applyPreset() takes the index of an entry in pecPresets(). Entry 0 is the blank one and entry 5
// a separator, so neither stands for a provider, and code that walks the list has to allow for
// both.
TEST_F(SettingsFixture, PresetsFillHostAndPort) {
    ImpostazioniForm f;
    const QVector<PecPreset>& presets = ImpostazioniLogic::pecPresets();
    // The size is asserted first because the lines below index the list directly, up to entry 15.
    ASSERT_EQ(presets.size(), 16);
    f.applyPreset(1);
    EXPECT_EQ(f.ePECHost->text(), presets[1].host);
    EXPECT_FALSE(f.ePECHost->text().isEmpty());
    EXPECT_EQ(f.cbPECPort->currentText(), QStringLiteral("465"));
    EXPECT_EQ(f.ePECEmailDestinatario->text(), QStringLiteral("sdi01@pec.fatturapa.it"));
    f.applyPreset(5);   // the separator changes nothing
    EXPECT_EQ(f.ePECHost->text(), presets[1].host);
    f.applyPreset(11);
    EXPECT_EQ(f.cbPECPort->currentText(), QStringLiteral("587"));
    // Entry 11 carries no recipient, so the address that entry 1 filled in has to disappear and
    // not stay beside another provider's host.
    EXPECT_TRUE(f.ePECEmailDestinatario->text().isEmpty());
    // Entry 11 is left out of this list because its port is 587, and entry 5 because it is the
    // separator.
    for (int i : {6, 7, 8, 9, 10, 12, 13, 14, 15})
        EXPECT_EQ(presets[i].port, QStringLiteral("465")) << i;
    EXPECT_EQ(presets[15].host, presets[3].host);
    // The user name is entered by hand and comes from no preset, yet the blank entry must clear it
    // together with host and port.
    f.ePECUsername->setText(QStringLiteral("utente"));
    f.applyPreset(0);
    EXPECT_TRUE(f.ePECHost->text().isEmpty());
    EXPECT_TRUE(f.cbPECPort->currentText().isEmpty());
    EXPECT_TRUE(f.ePECUsername->text().isEmpty());
    f.reject();
}

// Mail settings are kept on closing whichever way the window is closed, unlike the login password,
// which a cancel discards. The later blocks reopen the window to tell apart two cases that look
// the same on screen: a password field left alone and one emptied on purpose.
TEST_F(SettingsFixture, CancelStillStoresThePecSettingsAndThePasswordIsEncrypted) {
    {
        ImpostazioniForm f;
        f.applyPreset(2);
        f.ePECUsername->setText(QStringLiteral("fatture@azienda.it"));
        // Key clicks are used because typing sets the line edit's modified flag, which setText()
        // would clear.
        QTest::keyClicks(f.ePECPassword, QStringLiteral("Pec!Segreta"));
        f.reject();   // "Annulla"
    }
    EXPECT_EQ(opt(QStringLiteral("PEC_Host")).toString(), ImpostazioniLogic::pecPresets()[2].host);
    EXPECT_EQ(opt(QStringLiteral("PEC_Port")).toString(), QStringLiteral("465"));
    // This reads the raw column text, which must be the encrypted form. GetSecretOption() below is
    // the way to get the typed password back.
    const QString stored = opt(QStringLiteral("PEC_passwd")).toString();
    EXPECT_TRUE(crypto::isEncrypted(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Segreta")));
    EXPECT_EQ(Options::GetSecretOption(QStringLiteral("PEC_passwd")), QStringLiteral("Pec!Segreta"));
    {
        // Not shown again; closing without typing keeps it.
        ImpostazioniForm f;
        EXPECT_TRUE(f.ePECPassword->text().isEmpty());
        // Since the field opens empty, the placeholder is the only hint in it that a password is
        // already stored.
        EXPECT_FALSE(f.ePECPassword->placeholderText().isEmpty());
        f.accept();
    }
    EXPECT_EQ(Options::GetSecretOption(QStringLiteral("PEC_passwd")), QStringLiteral("Pec!Segreta"));
    {
        // The blank preset empties it.
        ImpostazioniForm f;
        // The password field is as empty as in the block before, but here the blank preset was
        // chosen, so accept() must erase the secret and not keep it.
        f.applyPreset(0);
        f.accept();
    }
    EXPECT_TRUE(opt(QStringLiteral("PEC_passwd")).toString().isEmpty());
}

// The certified-mail port is a whole number from 1 to 65535: another is
// refused naming the field, which keeps the port it took, and closing never
// stores it.
TEST_F(SettingsFixture, APecPortOutsideItsRangeIsRefusedNamingTheField) {
    // One value for each way to fail: 70000 lies above the range, 0 below it, and 12a is not a
    // number. portRefusal() answers with the text to show, and an empty answer means the port is
    // accepted.
    for (const char* typed : {"70000", "0", "12a"}) {
        SCOPED_TRACE(typed);
        EXPECT_TRUE(ImpostazioniLogic::portRefusal(QString::fromLatin1(typed)).contains(QStringLiteral("«Porta»")));
    }
    // An empty port is allowed, as the blank preset leaves the field that way. 65535 is the last
    // number accepted.
    for (const char* typed : {"", "465", "65535"})
        EXPECT_TRUE(ImpostazioniLogic::portRefusal(QString::fromLatin1(typed)).isEmpty()) << typed;
    {
        ImpostazioniForm f;
        // The preset gives the field a valid port, 465, which is the one it must return to after
        // each refusal.
        f.applyPreset(2);
        QLineEdit* port = f.cbPECPort->lineEdit();
        prompter->messages.clear();
        port->selectAll();
        QTest::keyClicks(port, QStringLiteral("70000"));
        // QLineEdit emits editingFinished on Return or when it loses the focus, not while
        // characters are typed, so the test emits it itself.
        emit port->editingFinished();
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Porta»"))) << prompter->lastMessage().toStdString();
        EXPECT_EQ(f.cbPECPort->currentText(), QStringLiteral("465"));
        // Closed while still in the field: told, and the port it took is stored.
        prompter->messages.clear();
        port->selectAll();
        QTest::keyClicks(port, QStringLiteral("0"));
        // No editingFinished was emitted for the 0, so accept() has to check the port on its own
        // before storing it.
        f.accept();
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Porta»"))) << prompter->lastMessage().toStdString();
    }
    EXPECT_EQ(opt(QStringLiteral("PEC_Port")).toString(), QStringLiteral("465"));
}

// The free-text fields take what an option holds (1,024 characters): a
// pasted host of 1,511 is refused whole naming the field, which keeps its
// text; an option value still longer is refused in Italian naming it, and
// nothing is written (never the engine's "string right truncation").
TEST_F(SettingsFixture, FreeTextFieldsTakeWhatAnOptionHolds) {
    // 1,511 characters is well past the 1,024 an option holds, so the text is too long even for an
    // empty field.
    const QString pasted(1511, QLatin1Char('h'));
    {
        ImpostazioniForm f;
        for (QLineEdit* e : {f.ePECHost, f.ePECUsername, f.ePECEmailMittente, f.ePECEmailDestinatario,
                             f.eMailAccount, f.ePECAccount})
            EXPECT_EQ(textLimit(e), kOptionTextLength) << qPrintable(e->objectName());
        // Secrets have a limit of their own, lower than that of plain options: a secret of 201
        // characters is refused at the end of this test.
        EXPECT_EQ(textLimit(f.ePECPassword), Options::kSecretTextLength);
        f.ePECHost->setText(QStringLiteral("pec.example.it"));
        prompter->messages.clear();
        // insert() adds to the text already there, as a paste does: 14 characters plus 1,511 would
        // make 1,525. The refusal must drop the whole addition and not cut it at the limit.
        f.ePECHost->insert(pasted);
        QApplication::processEvents();   // the refusal is told once the field took it back
        EXPECT_EQ(f.ePECHost->text(), QStringLiteral("pec.example.it"));
        EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Testo troppo lungo in «")));
        f.accept();
    }
    EXPECT_EQ(opt(QStringLiteral("PEC_Host")).toString(), QStringLiteral("pec.example.it"));
    prompter->messages.clear();
    // This call goes straight to the store without a field in between. The store has to guard
    // itself, so it returns false, names the option and gives both the limit and the actual
    // length.
    EXPECT_FALSE(Options::SetOptionToDatabase(QStringLiteral("PEC_Host"), pasted));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Testo troppo lungo in «PEC_Host»: al massimo 1024 caratteri (ne ha 1511)."));
    EXPECT_EQ(opt(QStringLiteral("PEC_Host")).toString(), QStringLiteral("pec.example.it"));
    EXPECT_FALSE(Options::SetSecretOption(QStringLiteral("PEC_passwd"), QString(201, QLatin1Char('s'))));
    EXPECT_TRUE(opt(QStringLiteral("PEC_passwd")).toString().isEmpty());
}

// A paste longer than a field takes is refused naming the field as the
// window shows it, never the store's column ("Param value").
TEST_F(SettingsFixture, RefusalsNameTheFieldAsShown) {
    ImpostazioniForm f;
    // Two different fields share the caption Password, because the expected text is what the user
    // sees beside the field and not a unique key.
    const std::pair<QWidget*, const char*> fields[] = {
        {f.eMailAccount, "Mail"},          {f.ePECAccount, "PEC"},
        {f.ePECHost, "Host"},              {f.ePECUsername, "Username"},
        {f.ePECPassword, "Password"},      {f.ePECEmailMittente, "Mail Mittente"},
        {f.ePECEmailDestinatario, "Mail Destinatario"},
        {f.ePWDRisorseUmane, "Password"}};
    for (const auto& [field, caption] : fields) {
        SCOPED_TRACE(caption);
        const int limit = textLimit(field);
        // Without a positive limit the text built below would not be too long for anything, and
        // the check would say nothing about the field.
        ASSERT_GT(limit, 0);
        // One character over the limit is the smallest paste to be refused. pasteFits() both
        // returns the verdict and tells the user.
        EXPECT_FALSE(pasteFits(field, QString(limit + 1, QLatin1Char('x'))));
        // The closing quote and colon belong to the comparison, so Mail is not satisfied by a
        // message about Mail Mittente.
        EXPECT_TRUE(prompter->lastMessage().startsWith(
            QStringLiteral("Testo troppo lungo in «%1»:").arg(QString::fromUtf8(caption))))
            << prompter->lastMessage().toStdString();
    }
    f.reject();
}

// saveAddress() checks for the at sign before it writes. On a refusal it shows the text its caller
// passed in, returns false and leaves the option without a row.
TEST_F(SettingsFixture, AddressesNeedTheAtSign) {
    EXPECT_FALSE(ImpostazioniLogic::saveAddress(opt::MailAccount, QStringLiteral("posta.it"),
                                                QStringLiteral("Mail Errata.")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Mail Errata."));
    EXPECT_FALSE(opt(QStringLiteral("MailAccount")).isValid());
    EXPECT_TRUE(ImpostazioniLogic::saveAddress(opt::PECAccount, QStringLiteral("a@pec.it"),
                                               QStringLiteral("PEC Errata.")));
    EXPECT_EQ(opt(QStringLiteral("PECAccount")).toString(), QStringLiteral("a@pec.it"));
}

// The login password lives in the ACCOUNT table and not among the options. It is the one edit here
// that cancel asks about and throws away, and only accept() writes it.
TEST_F(SettingsFixture, LoginPasswordIsTheUnitOfWork) {
    // The lambda queries the database at each call, so the values before and after are both read
    // fresh and owe nothing to the form.
    auto stored = [] {
        return MDBData()
            .scalar(DbRole::Account, QStringLiteral("SELECT PASSWD FROM ACCOUNT WHERE COD_ACCOUNT = 100"))
            .toString();
    };
    const QString before = stored();
    {
        ImpostazioniForm f;
        QTest::keyClicks(f.eServer_Password, QStringLiteral("nuova-pw"));
        // The answer must be scripted before reject(), because the question is asked inside that
        // call.
        prompter->answers = {true};   // "Vuoi DAVVERO ANNULLARE ...?" Yes
        f.reject();
        EXPECT_EQ(prompter->questions.last(), QStringLiteral("Vuoi DAVVERO ANNULLARE le modifiche effettuate?"));
    }
    EXPECT_EQ(stored(), before);
    {
        ImpostazioniForm f;
        f.eServer_Password->setFocus();
        QTest::keyClicks(f.eServer_Password, QStringLiteral("x"));
        f.eServer_Password->clear();
        // The modified flag is set by hand so that the emptied field counts as edited, which
        // separates it from a field the user never touched.
        f.eServer_Password->setModified(true);
        emit f.eServer_Password->editingFinished();
        EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Inmpossibile inserire una Password VUOTA"));
        // After the refusal of an empty password the same window still takes a valid one, and
        // accept() stores it.
        QTest::keyClicks(f.eServer_Password, QStringLiteral("nuova-pw"));
        f.accept();
    }
    const QString after = stored();
    // The column holds a hash, so the typed password cannot be read back. It is verified against
    // the stored value.
    EXPECT_TRUE(crypto::isPasswordHash(after));
    EXPECT_TRUE(crypto::verifyPassword(QStringLiteral("nuova-pw"), after));
}

// setRUVisibili() writes its option at once and also governs the password. Hiding the tile brings
// up the field, and showing the tile again erases the stored password, so hiding it once more
// starts without one.
TEST_F(SettingsFixture, HumanResourcesSwitchAndPassword) {
    ImpostazioniForm f;
    f.setRUVisibili(false);
    EXPECT_EQ(opt(QStringLiteral("VisibleRisorseUmane")).toString(), QStringLiteral("OFF"));
    EXPECT_FALSE(f.ePWDRisorseUmane->isHidden());
    QTest::keyClicks(f.ePWDRisorseUmane, QStringLiteral("risorse"));
    emit f.ePWDRisorseUmane->editingFinished();
    // This password is kept as a hash, unlike PEC_passwd, whose clear text GetSecretOption() can
    // give back.
    const QString hash = opt(QStringLiteral("PWDRisorseUmane")).toString();
    EXPECT_TRUE(crypto::verifyPassword(QStringLiteral("risorse"), hash));
    f.setRUVisibili(true);
    EXPECT_EQ(opt(QStringLiteral("VisibleRisorseUmane")).toString(), QStringLiteral("ON"));
    EXPECT_TRUE(opt(QStringLiteral("PWDRisorseUmane")).toString().isEmpty());
    EXPECT_TRUE(f.ePWDRisorseUmane->isHidden());
    f.reject();
}

// The tolerances' spins stay inside the minutes a typed tolerance takes.
TEST(SettingsTolerances, SpinsStayInsideZeroToSixHundred) {
    // The step is five minutes and the result stops at 600. 595 goes to 600, 598 would reach 603
    // and is held at 600, and 600 stays where it is.
    const struct {
        const char* text;
        const char* up;
    } cases[] = {{"0", "5"}, {"595", "600"}, {"598", "600"}, {"600", "600"}};
    for (const auto& c : cases)
        EXPECT_EQ(ImpostazioniLogic::toleranceUp(QString::fromLatin1(c.text)), QString::fromLatin1(c.up)) << c.text;
}

TEST_F(SettingsFixture, TolerancesAndWeatherPlace) {
    ImpostazioniForm f;
    // The field starts empty and counts as zero, so two clicks give 5 and then 10. The value is
    // stored by the click itself.
    f.SpinButton1Up->click();
    f.SpinButton1Up->click();
    EXPECT_EQ(f.eMinEntrata->text(), QStringLiteral("10"));
    EXPECT_EQ(opt(QStringLiteral("MinTolleranzaENT")).toString(), QStringLiteral("10"));
    // Stepping down from an empty field leaves it empty: the result is neither a negative number
    // nor a written zero.
    f.SpinButton2Down->click();
    EXPECT_EQ(f.eMinUscita->text(), QString());
    // Typed minutes and the arrow keys work as the buttons; the example follows.
    f.eMinUscita->setText(QString());
    // The letter is dropped as it is typed and the digits are kept, so x15 becomes 15.
    QTest::keyClicks(f.eMinUscita, QStringLiteral("x15"));
    emit f.eMinUscita->editingFinished();
    EXPECT_EQ(f.eMinUscita->text(), QStringLiteral("15"));
    EXPECT_EQ(opt(QStringLiteral("MinTolleranzaUSC")).toString(), QStringLiteral("15"));
    // An arrow key stores its result at once, with no editingFinished: 15 plus 5 gives 20.
    QTest::keyClick(f.eMinUscita, Qt::Key_Up);
    EXPECT_EQ(opt(QStringLiteral("MinTolleranzaUSC")).toString(), QStringLiteral("20"));
    // The entry field still holds 10 from the two clicks, so one step down gives 5.
    QTest::keyClick(f.eMinEntrata, Qt::Key_Down);
    EXPECT_EQ(f.eMinEntrata->text(), QStringLiteral("5"));
    EXPECT_TRUE(f.reInfoRU->toPlainText().contains(QStringLiteral("ENTRATA  5 min   USCITA  20 min")))
        << f.reInfoRU->toPlainText().toStdString();
    // The sample times are checked as well as the two figures: with 5 minutes on entry and 20 on
    // exit, 07:46 counts as 07:50 and 12:09 as 12:00.
    EXPECT_TRUE(f.reInfoRU->toPlainText().contains(QStringLiteral("07:46  ->  07:50   12:09  ->  12:00")))
        << f.reInfoRU->toPlainText().toStdString();
    // Latitude and longitude fall back separately. The missing latitude takes the default
    // 45,854516, while the given longitude 12,5 is kept. Both are stored as text with a decimal
    // comma.
    ImpostazioniLogic::setMeteoPlace(7, QString(), QStringLiteral("12,5"));
    EXPECT_EQ(opt(QStringLiteral("LuogoMeteoDefLuogo")).toString(), QStringLiteral("7"));
    EXPECT_EQ(opt(QStringLiteral("LuogoMeteoDefLAT")).toString(), QStringLiteral("45,854516"));
    EXPECT_EQ(opt(QStringLiteral("LuogoMeteoDefLNG")).toString(), QStringLiteral("12,5"));
    // A null place is stored as -1, so readers find a number there and not an empty text.
    ImpostazioniLogic::setMeteoPlace(QVariant(), QString(), QString());
    EXPECT_EQ(opt(QStringLiteral("LuogoMeteoDefLuogo")).toString(), QStringLiteral("-1"));
    ImpostazioniLogic::setGGMeteo(QString());
    EXPECT_EQ(opt(QStringLiteral("GGMeteo")).toString(), QStringLiteral("OGGI"));
    f.reject();
}

// Choosing a place copies its coordinates into the options. The first row has a latitude with
// trailing zeros and no longitude, to cover both the formatting and the fallback; the second
// belongs to another account and must not be offered.
TEST_F(SettingsFixture, WeatherPlaceComboWritesThePlaceAndItsCoordinates) {
    MDBData().write(DbRole::Main,
                    QStringLiteral("INSERT INTO LUOGO (ACCOUNT, ID, NOME, LAT, LNG) VALUES (100, 31, 'Colle', 45.1234500, NULL)"));
    MDBData().write(DbRole::Main,
                    QStringLiteral("INSERT INTO LUOGO (ACCOUNT, ID, NOME, LAT, LNG) VALUES (200, 32, 'Altrui', 1, 1)"));
    // The rows are inserted before the form is built, since its combo is checked right after
    // construction.
    ImpostazioniForm f;
    ASSERT_EQ(f.cbFilterByLuogo->count(), 2);   // blank and the account's own place
    f.cbFilterByLuogo->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated, which Qt reserves for a choice made by the user,
    // so the signal is sent by hand.
    emit f.cbFilterByLuogo->activated(1);
    // 45.1234500 loses its trailing zeros and takes a decimal comma.
    EXPECT_EQ(f.dbLAT->text(), QStringLiteral("45,12345"));
    EXPECT_EQ(opt(QStringLiteral("LuogoMeteoDefLuogo")).toString(), QStringLiteral("31"));
    EXPECT_EQ(opt(QStringLiteral("LuogoMeteoDefLAT")).toString(), QStringLiteral("45,12345"));
    // The place's longitude is NULL, so the default longitude is stored in its stead.
    EXPECT_EQ(opt(QStringLiteral("LuogoMeteoDefLNG")).toString(), QStringLiteral("11,894282"));
    f.reject();
}

// The rows cover each case of the walk: a place with no format given, a machine with two files, a
// machine with none, and a place of another account. Only the connected account's rows may lead to
// requests.
TEST_F(SettingsFixture, PictureRealignment) {
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("INSERT INTO LUOGO (ACCOUNT, ID, NOME) VALUES (100, 5, 'Sede')"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO LUOGO (ACCOUNT, ID, NOME) VALUES (200, 6, 'Altrui')"));
    d.write(DbRole::Main,
            QStringLiteral("INSERT INTO ATTREZZATURE (ACCOUNT, ID, AZIENDA, CODICE, DESCRIZIONE, TIPO_ATTREZZATURA, "
                           "FORMATO_FILE, FORMATO_FILE2) VALUES (100, 9, 3, 'T1', 'Trattore', 'TRATTORE', 'jpg', 'pdf')"));
    d.write(DbRole::Main,
            QStringLiteral("INSERT INTO ATTREZZATURE (ACCOUNT, ID, AZIENDA, CODICE, DESCRIZIONE, TIPO_ATTREZZATURA) "
                           "VALUES (100, 10, 3, 'T2', 'Senza foto', 'ATTREZZO')"));
    QStringList asked;
    ImpostazioniLogic::setStorageFetch([&asked](const QString& remote, const QString& local) {
        asked << remote + QLatin1Char('>') + QDir(Installation::current().workFolder()).relativeFilePath(local);
        return true;
    });
    QStringList rowsShown;
    // The tables are passed with 170 before 110, yet the requests below come with 110 first: the
    // order of work does not follow the caller's list.
    const int n = ImpostazioniLogic::allineaImmagini(
        {QStringLiteral("170 - LUOGO"), QStringLiteral("110 - ATTREZZATURE")},
        [&rowsShown](const QString&, const QString& row) { rowsShown << row; });
    // The stored function refers to the local list asked, so it has to be removed before that list
    // goes out of scope.
    ImpostazioniLogic::setStorageFetch({});
    // Two files for machine 9, one for place 5 and none for machine 10, which has no format
    // stored.
    EXPECT_EQ(n, 3);
    // A name is made of account, table, company, row id, picture number and extension, with the
    // numbers padded by zeros. The table is in small letters remotely and in capitals locally. The
    // second format takes number 02, and the place, which has no company, takes 000000.
    EXPECT_EQ(asked, (QStringList{
                         QStringLiteral("000100.attrezzature.000003.000009.00.jpg>Images_DB/ATTREZZATURE/"
                                        "000100.ATTREZZATURE.000003.000009.00.jpg"),
                         QStringLiteral("000100.attrezzature.000003.000009.02.pdf>Images_DB/ATTREZZATURE/"
                                        "000100.ATTREZZATURE.000003.000009.02.pdf"),
                         QStringLiteral("000100.luogo.000000.000005.00.png>Images_DB/LUOGO/"
                                        "000100.LUOGO.000000.000005.00.png"),
                     }));
    // The counter shown starts from 0, so a table with a single picture first reads 0 of 1.
    EXPECT_TRUE(rowsShown.contains(QStringLiteral("0 di 1  (.png)")));
    EXPECT_EQ(rowsShown.last(), QStringLiteral("...."));
}

TEST_F(SettingsFixture, RealignmentWithoutStorageIsNotReportedAsDone) {
    ImpostazioniForm f;
    f.rbTutti->click();
    // The tables are real check boxes, all ticked by "T".
    const QList<QCheckBox*> boxes = f.clbAllineaImg->findChildren<QCheckBox*>();
    // Comparing the counts ensures that each table has its box. With no boxes found, the loop
    // below would pass without checking anything.
    EXPECT_EQ(boxes.size(), ImpostazioniLogic::imageTables().size());
    for (QCheckBox* b : boxes)
        EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
    // No fetch function is set in this test, so no picture can be brought over and the closing
    // message must not claim success.
    f.allineaImmagini();
    EXPECT_FALSE(prompter->lastMessage().contains(QStringLiteral("Concluso")));
    f.reject();
}

TEST_F(SettingsFixture, RealignmentWithNothingTickedSaysSo) {
    ImpostazioniForm f;
    f.rbNessuno->click();
    f.allineaImmagini();
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Nessuna tabella selezionata: spuntare le tabelle di cui allineare le immagini."));
    f.reject();
}

namespace {

// The account's options as stored: name, computer and value.
QStringList storedOptions() {
    QStringList rows;
    // COALESCE keeps a NULL value apart from an empty one by showing it as <null>. The fixed order
    // lets two snapshots be compared as plain lists.
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT PARAM_NAME, COALESCE(PC_NAME, ''), COALESCE(PARAM_VALUE, '<null>') "
                                                "FROM OPZIONI WHERE ACCOUNT = 100 ORDER BY 1, 2"));
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
    return rows;
}

// What every option of the settings window means to its readers.
QStringList effectiveOptions() {
    // These options are read through their declarations, so one without a row yields the value its
    // readers would get. The password and the dashboard slots are missing here because each needs
    // its own way of reading, below.
    const OptionDecl* decls[] = {&opt::StileForm,        &opt::StileIcone,       &opt::StileIconeSEL,
                                 &opt::Animazione,       &opt::WebNavigator,     &opt::AttivaStatistiche,
                                 &opt::KgRame7Anni,      &opt::MinTolleranzaENT, &opt::MinTolleranzaUSC,
                                 &opt::ArrotondaAlPiuVicinoIN_OUT, &opt::PEC_Host, &opt::PEC_Port,
                                 &opt::PEC_MailDest,     &opt::PEC_MailMitt,     &opt::PEC_Username,
                                 &opt::MailAccount,      &opt::PECAccount,       &opt::VisibleRisorseUmane,
                                 &opt::PWDRisorseUmane,  &opt::LuogoMeteoDefLuogo, &opt::LuogoMeteoDefLAT,
                                 &opt::LuogoMeteoDefLNG, &opt::GGMeteo,          &opt::StazioneDemo,
                                 &opt::OreGGLavorazione, &opt::GGPrimaLavProg,   &opt::GGDopoLavProg,
                                 &opt::AzLavoProg,       &opt::ColturaLavProg};
    QStringList out;
    for (const OptionDecl* d : decls)
        out << QString::fromLatin1(d->name) + QLatin1Char('=') + Option(*d).text();
    // The secret is compared in clear, and a question mark stands for one that cannot be given.
    out << QStringLiteral("PEC_passwd=") + Option(opt::PEC_passwd).secret().value_or(QStringLiteral("?"));
    // Slots are compared after planning, as the dashboard would fill them, and not as raw cbH
    // texts.
    const DashSlotPlan plan = planDashSlots(readDashSlotOptions());
    for (int i = 0; i < kDashSlotCount; ++i)
        out << QStringLiteral("slot%1=%2").arg(i + 1).arg(plan.inSlot[i] ? dashPanelInfo(*plan.inSlot[i]).optionName : "");
    return out;
}

} // namespace

TEST_F(SettingsFixture, OpeningAndCancellingChangesNoOption) {
    // Nothing stored yet: the first opening may store the defaults, but
    // every reader finds what it found before.
    Session::current().webNavigator = Option(opt::WebNavigator).text();
    // Only the meaning is captured in this first half, because the opening is allowed to add rows
    // holding the defaults.
    const QStringList fresh = effectiveOptions();
    {
        ImpostazioniForm f;
        f.reject();
    }
    EXPECT_EQ(effectiveOptions(), fresh);
    EXPECT_EQ(Session::current().webNavigator, QStringLiteral("EXPLORER"));

    // Every option stored with a value of its own: not one row changes.
    const QList<QPair<const char*, const char*>> onComputer = {
        {"StileForm", "Carbon"}, {"StileIcone", "BIANCO"}, {"StileIconeSEL", "VERDE"}, {"Animazione", "NO"},
        {"WebNavigator", "EDGE"}, {"AttivaStatistiche", "FALSE"}, {"cbH1", "BILANCIO"}, {"cbH2", "COSTI"},
        {"cbH3", ""}, {"cbH4", "LAVORAZIONI"}, {"cbH5", "SCADENZE"}, {"cbH6", "RACCOLTO"},
        {"cbH7", "ALERT TRATTAMENTI"}, {"cbH8", "COMUNICAZIONI"}};
    for (const auto& [name, value] : onComputer)
        SetOptionToDatabase(QString::fromLatin1(name), QString::fromUtf8(value), pc);
    // AzLavoProg is stored empty on purpose, like cbH3 above: an empty value must survive as it is
    // and not be replaced by a default.
    const QList<QPair<const char*, const char*>> onAccount = {
        {"KgRame7Anni", "20"}, {"MinTolleranzaENT", "10"}, {"MinTolleranzaUSC", "5"},
        {"ArrotondaAlPiuVicinoIN_OUT", "SI"}, {"PEC_Host", "smtp.esempio.it"}, {"PEC_Port", "587"},
        {"PEC_Username", "fatture"}, {"PEC_MailMitt", "fatture@esempio.it"}, {"PEC_MailDest", "sdi@pec.it"},
        {"MailAccount", "posta@esempio.it"}, {"PECAccount", "pec@esempio.it"}, {"VisibleRisorseUmane", "OFF"},
        {"LuogoMeteoDefLuogo", "-1"}, {"LuogoMeteoDefLAT", "44,1"}, {"LuogoMeteoDefLNG", "10,2"},
        {"GGMeteo", "DOMANI"}, {"StazioneDemo", "OFF"}, {"OreGGLavorazione", "7"}, {"GGPrimaLavProg", "2"},
        {"GGDopoLavProg", "12"}, {"AzLavoProg", ""}, {"ColturaLavProg", "VITE"}};
    for (const auto& [name, value] : onAccount)
        SetOptionToDatabase(QString::fromLatin1(name), QString::fromUtf8(value));
    // The two passwords go through their own setters, since one is stored hashed and the other
    // encrypted.
    ImpostazioniLogic::setHrPassword(QStringLiteral("risorse"));
    Options::SetSecretOption(QStringLiteral("PEC_passwd"), QStringLiteral("segreta"));
    Session::current().webNavigator = Option(opt::WebNavigator).text();
    // Both snapshots are taken before the window opens. The raw rows are the stricter of the two:
    // they also reveal a row added, moved to another scope or rewritten with an equivalent text.
    const QStringList rows = storedOptions();
    const QStringList meaning = effectiveOptions();
    {
        ImpostazioniForm f;
        EXPECT_EQ(f.slotTexts().value(2), QString());
        f.reject();
    }
    EXPECT_EQ(storedOptions(), rows);
    EXPECT_EQ(effectiveOptions(), meaning);
    EXPECT_EQ(Session::current().webNavigator, QStringLiteral("EDGE"));
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->messages.join('|').toStdString();
}

// The same choice is followed through three readers: the dashboard, the stored slots and a newly
// opened window. All must see slot 2 filled and the other seven empty, with no default creeping
// back.
TEST_F(SettingsFixture, EmptiedSlotsStayEmptyOnTheDashboardToo) {
    {
        ImpostazioniForm f;
        f.CaricaPersonalizzaHOME(ImpostazioniLogic::SlotMode::Vuoti);
        f.selectSlot(2, QStringLiteral("COSTI"));
        f.accept();
    }
    const QStringList expected = {QString(), QStringLiteral("COSTI"), QString(), QString(),
                                  QString(), QString(),               QString(), QString()};
    // As the main menu lays the dashboard out after the settings close, and
    // as a new start finds it.
    Dashboard w;
    w.applyOptions();
    // The dashboard is never shown, so isVisible() would be false for every panel. isVisibleTo()
    // tells whether a panel would appear with its parent. COSTI corresponds to CostiRicavi, the
    // one panel expected.
    for (const DashPanelInfo& i : dashPanels())
        EXPECT_EQ(w.panel(i.panel)->isVisibleTo(&w), i.panel == DashPanel::CostiRicavi) << i.objectName;
    EXPECT_EQ(ImpostazioniLogic::loadSlots(ImpostazioniLogic::SlotMode::Personalizzati), expected);
    ImpostazioniForm again;
    EXPECT_EQ(again.slotTexts(), expected);
    again.reject();
}

TEST_F(SettingsFixture, DefaultSlotsAreTheDashboards) {
    // slotDefault() counts slots from 1 and dashDefaultPanel() from 0, hence the i + 1. The check
    // ties the two lists of defaults together, so changing one alone fails here.
    for (int i = 0; i < kDashSlotCount; ++i)
        EXPECT_EQ(ImpostazioniLogic::slotDefault(i + 1), QString::fromLatin1(dashPanelInfo(dashDefaultPanel(i)).optionName));
    ImpostazioniForm f;
    f.CaricaPersonalizzaHOME(ImpostazioniLogic::SlotMode::Default);
    f.accept();
    Dashboard w;
    w.applyOptions();
    const DashSlotPlan plan = planDashSlots(readDashSlotOptions());
    // A default-built DashSlotOptions means nothing stored. Storing the defaults explicitly must
    // give the same plan as storing nothing.
    EXPECT_EQ(plan.inSlot, planDashSlots(DashSlotOptions{}).inSlot);
}

} } // namespace ORV_FILE_NS
