// The login dialog driven by the keyboard, as a user types into it.
#include "TestInstallation.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "core/DesktopStartup.h"
#include "core/EnterAsTab.h"
#include "core/LoginDialog.h"
#include "data/DBData.h"
#include "data/Session.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// Gives each test its own installation, a connected account database and a prompter that records
// messages instead of showing them. Tests open the dialog with open() and then send keys to
// whichever widget has the focus, so a wrong focus move sends the text to the wrong field and the
// test fails.
class LoginDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnterAsTab::install();
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        MDBData().connect(DbRole::Account, Installer::accountDbParams());
    }
    // A dialog whose version check is switched off (OK shown), on screen and active.
    std::unique_ptr<LoginDialog> open(bool versionChecked = false) {
        // The marker is the inverse of the argument: open() sets it to true and open(true) to
        // false. It is set before the dialog is built and prepared, so that the check finds the
        // value meant for this test.
        Installation::current().setValue(QStringLiteral("Markers/nover.txt"), !versionChecked);
        auto dlg = std::make_unique<LoginDialog>();
        dlg->prepare();
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        // EXPECT is used because ASSERT needs a function returning void. Activation matters:
        // without an active window there may be no focus widget for type() and key() to send to.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        return dlg;
    }
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
};

} // namespace

// Enter has two meanings here: in the user name it moves to the password, and in the password it
// submits the login.
TEST_F(LoginDialogTest, EnterInThePasswordLogsIn) {
    auto dlg = open();
    EXPECT_EQ(QApplication::focusWidget(), dlg->eNomeUtente);
    type(QStringLiteral("demo"));
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dlg->ePassword);
    type(QStringLiteral("demo1234"));
    key(Qt::Key_Return);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(Session::current().accountUtente, 100);
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(LoginDialogTest, FailedLoginKeepsTheUserName) {
    auto dlg = open();
    type(QStringLiteral("demo"));
    key(Qt::Key_Return);
    type(QStringLiteral("sbagliata"));
    // Key_Enter is the numeric keypad's key and Key_Return the main one; using both shows that
    // each submits the password.
    key(Qt::Key_Enter);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Accesso NON Possibile")));
    EXPECT_EQ(dlg->eNomeUtente->text(), QStringLiteral("demo"));
    EXPECT_TRUE(dlg->ePassword->text().isEmpty());
    // The emptied password field has the focus again, so typing the right password and Enter is
    // enough for a second attempt.
    EXPECT_EQ(QApplication::focusWidget(), dlg->ePassword);
    type(QStringLiteral("demo1234"));
    key(Qt::Key_Return);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

// The wait shows from OK's click: while the password is checked (the
// refusal's message is given under it), and after a good login until the
// start-up behind it ends the dialog; nothing is left after a refusal.
TEST_F(LoginDialogTest, OkShowsTheWaitCursorAtTheClick) {
    // Samples the cursor inside the message call, because the refusal removes it before the click
    // returns and a later check could not see it. The call is then passed on, so the text is still
    // recorded.
    struct CursorAtMessage : ScriptedPrompter {
        QList<bool> waiting;
        void message(const QString& text, Kind kind) override {
            waiting << (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            ScriptedPrompter::message(text, kind);
        }
    };
    auto seen = std::make_shared<CursorAtMessage>();
    Prompter::install(seen);
    auto dlg = open();
    type(QStringLiteral("demo"));
    key(Qt::Key_Return);
    type(QStringLiteral("sbagliata"));
    QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
    // A list with the single value true checks two things: exactly one message was given, and the
    // wait cursor was showing at that moment.
    ASSERT_EQ(seen->waiting, QList<bool>{true});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    dlg->ePassword->setText(QStringLiteral("demo1234"));
    QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // ASSERT stops the test here if there is no override cursor, since the next line dereferences
    // the pointer.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // After a good login the cursor lasts as long as the dialog object, so destroying the dialog
    // is what must restore it.
    dlg.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LoginDialogTest, TabOrderAndEnterOnAFocusedButton) {
    auto dlg = open();
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg->ePassword);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg->btnOK);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg->btnCancel);
    // Enter presses the focused button itself: here "Annulla", not the mail.
    key(Qt::Key_Return);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(LoginDialogTest, NoVersionAnswerKeepsOkHidden) {
    // Nothing listens on port 9 of this machine.
    Installation::current().setValue(QStringLiteral("Web/UpdateServer"), QStringLiteral("http://127.0.0.1:9"));
    auto dlg = open(true);
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Controllo Versione: impossibile connettersi\r\n")));
    EXPECT_FALSE(dlg->btnOK->isVisible());
    type(QStringLiteral("demo"));
    key(Qt::Key_Return);
    type(QStringLiteral("demo1234"));
    key(Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());
    // Correct credentials and Enter must not get past the hidden OK button: the dialog stays open
    // and the session keeps account 0.
    EXPECT_EQ(Session::current().accountUtente, 0);
}

TEST(ItalianTexts, QtOwnButtonsAreItalian) {
    ASSERT_TRUE(installItalianTranslations());
    // Created after the translations are installed, because the standard buttons take their text
    // when they are made. The tests strip the & that marks a keyboard shortcut, as its presence
    // and place are not what is being checked.
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sì"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annulla"));
}

} } // namespace ORV_FILE_NS
