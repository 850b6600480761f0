#pragma once
#include "LoginLogic.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace orv {
class WaitUntilShown;

// "Login UTENTE": user name and password against the account database,
// after the version check.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);
    ~LoginDialog() override;

    // The show-time work: public IP, version check. Throws DbError when the
    // account database is not reachable.
    void prepare();
    void setAggiornamentiStuff(LoginLogic::UpdateState state);

    LoginLogic& logic() { return m_logic; }

    QLabel* Label3 = nullptr;
    QLabel* lbAgg = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* imgOK = nullptr;
    QLabel* lbIP = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lbProg = nullptr;
    QPushButton* btScaricaAgg = nullptr;
    QLineEdit* eNomeUtente = nullptr;
    QLineEdit* ePassword = nullptr;
    QToolButton* Image1 = nullptr;
    QPushButton* btMail = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnOK = nullptr;
    QTimer* tmrAlertBt = nullptr;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void checkVersion();
    void blink();
    void onUserNameExit();
    void download();
    void setNoticeColour(const QString& colour);

    LoginLogic m_logic;
    // The wait cursor from OK's click: the check of the password takes a
    // moment, and once the login is good the start-up goes on behind it.
    // It lasts until a window shows (a refusal's message) or the dialog ends.
    std::unique_ptr<WaitUntilShown> m_wait;
};

} // namespace orv
