/*
 * Builds the login window and drives it, leaving every decision on versions and credentials to its
 * LoginLogic member. The constructor lays out the widgets with OK hidden and the notice blinking.
 * The owner then calls prepare(), which neither the constructor nor showEvent runs: it clears the
 * session's account, asks for the public IP on a worker thread and settles the update state. That
 * state decides whether OK or the update download is offered. Pressing OK runs accept(), which
 * closes the dialog as accepted only once controllaAccesso() agrees.
 */
#include "LoginDialog.h"

#include "EnterAsTab.h"
#include "WindowPlacement.h"

#include "toolkit/files/Files.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/net/Net.h"
#include "toolkit/window/SteadyLayout.h"
#include "toolkit/window/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
// Loads an icon from the installation folder. When the file is missing or unreadable QPixmap comes
// back null, so the label just shows no picture and no error is raised.
QPixmap programImage(const QString& name) {
    const QString path = QDir(Installation::current().folder()).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + name);
    return QPixmap(path);
}
} // namespace

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login UTENTE"));
    setModal(true);

    Label3 = new QLabel(QStringLiteral("Inserire Username e  Password per Accedere"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont f = Label3->font();
    f.setBold(true);
    Label3->setFont(f);
    lbAgg = new QLabel(QStringLiteral("DISP. NUOVI AGGIORNAMENTI 21.01.08."), this);
    lbAgg->setObjectName(QStringLiteral("lbAgg"));
    // Shown until checkVersion() replaces it with the installed version that the check reports.
    lbVersion = new QLabel(LoginLogic::firstThreeParts(FileVersion()), this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    imgOK = new QLabel(this);
    imgOK->setObjectName(QStringLiteral("imgOK"));
    imgOK->setFixedSize(24, 24);
    imgOK->setScaledContents(true);
    lbIP = new QLabel(QStringLiteral("0.0.0.0"), this);
    lbIP->setObjectName(QStringLiteral("lbIP"));
    // The text shown here comes from a web service; as plain text, any markup in the answer is
    // displayed literally instead of being rendered.
    lbIP->setTextFormat(Qt::PlainText);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);
    lbProg = new QLabel(QStringLiteral("0 %"), this);
    lbProg->setObjectName(QStringLiteral("lbProg"));
    lbProg->setVisible(false);
    btScaricaAgg = new QPushButton(QStringLiteral("SCARICA AGGIORNAMENTO"), this);
    btScaricaAgg->setObjectName(QStringLiteral("btScaricaAgg"));
    btScaricaAgg->setVisible(false);
    eNomeUtente = new QLineEdit(this);
    eNomeUtente->setObjectName(QStringLiteral("eNomeUtente"));
    ePassword = new QLineEdit(this);
    ePassword->setObjectName(QStringLiteral("ePassword"));
    ePassword->setEchoMode(QLineEdit::Password);
    // Enter in the password logs in (through the default button "OK").
    ePassword->setProperty(kEnterConfirms, true);
    Image1 = new QToolButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("Vedi"));
    Image1->setToolTip(QStringLiteral("Mostra la password"));
    // Without focus of its own, a click here leaves the cursor in the field being typed in, and
    // Tab passes it by.
    Image1->setFocusPolicy(Qt::NoFocus);
    btMail = new QPushButton(QStringLiteral("Dati Accesso Dimenticati"), this);
    btMail->setObjectName(QStringLiteral("btMail"));
    btnCancel = new QPushButton(QStringLiteral("&Annulla"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // OK appears later by one of two ways: setAggiornamentiStuff(On), or a user name that
    // onUserNameExit() finds accepted by revealsOk().
    btnOK->setVisible(false);
    // What blinks or shows later keeps its room from the start: the user
    // name, the password and the buttons never move under the pointer.
    keepPlaceWhenHidden({lbAgg, imgOK, btnOK});
    tmrAlertBt = new QTimer(this);
    tmrAlertBt->setObjectName(QStringLiteral("tmrAlertBt"));
    tmrAlertBt->setInterval(1000);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Nome Utente"), this), 0, 0);
    grid->addWidget(eNomeUtente, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Password"), this), 1, 0);
    grid->addWidget(ePassword, 1, 1);
    grid->addWidget(Image1, 1, 2);

    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(imgOK);
    versionRow->addWidget(lbAgg, 1);
    versionRow->addWidget(lbVersion);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(ProgressBar1, 1);
    progressRow->addWidget(lbProg);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btMail);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOK);

    auto* ipRow = new QHBoxLayout;
    ipRow->addWidget(new QLabel(QStringLiteral("IP pubblico:"), this));
    ipRow->addWidget(lbIP, 1);

    auto* main = new QVBoxLayout(this);
    main->addWidget(Label3);
    main->addLayout(versionRow);
    main->addWidget(btScaricaAgg);
    main->addLayout(progressRow);
    main->addLayout(grid);
    main->addLayout(ipRow);
    main->addLayout(buttons);
    setMinimumWidth(420);

    // Tab (and Enter in the user name) runs user name, password, OK; the
    // other buttons come after, so Enter never lands on them by accident.
    setTabOrder(eNomeUtente, ePassword);
    // Qt skips hidden widgets when tabbing, so while OK is hidden Tab goes from the password
    // straight to "Annulla".
    setTabOrder(ePassword, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btMail);
    setTabOrder(btMail, btScaricaAgg);
    eNomeUtente->setFocus();

    connect(tmrAlertBt, &QTimer::timeout, this, &LoginDialog::blink);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // This reaches the override below, so the credentials are checked before the dialog can close.
    connect(btnOK, &QPushButton::clicked, this, &LoginDialog::accept);
    connect(btMail, &QPushButton::clicked, this, [this] { m_logic.forgottenCredentials(eNomeUtente->text()); });
    connect(btScaricaAgg, &QPushButton::clicked, this, &LoginDialog::download);
    // editingFinished comes both on Enter and when the field loses focus, so tabbing on to the
    // password is enough to trigger it.
    connect(eNomeUtente, &QLineEdit::editingFinished, this, &LoginDialog::onUserNameExit);
    connect(Image1, &QToolButton::clicked, this, [this] { ePassword->setEchoMode(QLineEdit::Normal); });
    // The click above shows the password in clear; the filter sees the pointer leave the button
    // and masks it again. Both halves are needed, or the password would stay readable.
    Image1->installEventFilter(this);
    tmrAlertBt->start();

    // Centred on the screen, whatever the window manager would choose.
    adjustSize();
    // size() is right only after adjustSize() has applied the layout; centring earlier would use a
    // provisional size.
    const QRect r = centredInArea(size(), availableAreaFor(parent));
    move(r.topLeft());
}

void LoginDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The login's buttons take Enter when they have the focus ("Annulla"
    // cancels, the mail button sends): here no button changes a figure, and
    // Enter in a field still confirms through "OK".
    for (QPushButton* b : {btnCancel, btMail, btScaricaAgg})
        b->setAutoDefault(true);
    eNomeUtente->setFocus(Qt::ActiveWindowFocusReason);
}

bool LoginDialog::eventFilter(QObject* o, QEvent* e) {
    if (o == Image1 && e->type() == QEvent::Leave)
        ePassword->setEchoMode(QLineEdit::Password);
    // Enter in the password logs in (through the default button "OK").
    ePassword->setProperty(kEnterConfirms, true);
    return QDialog::eventFilter(o, e);
}

// Throws DbError when the account database is not connected. By then the IP request may already be
// running, which does no harm: it holds no pointer to the dialog, only a guarded one to the label.
void LoginDialog::prepare() {
    Session::current().accountUtente = 0;
    const QString ipService = Installation::current().text(QStringLiteral("Web/IpEcho"));
    lbIP->clear();
    if (!ipService.isEmpty()) {
        // The public address comes from a web service that can take seconds
        // to answer: asked off the GUI thread, shown when it answers, so the
        // login shows at once.
        QPointer<QLabel> label(lbIP);
        // The thread has no parent, so closing the dialog early does not destroy it while it runs,
        // which Qt treats as fatal. It deletes itself through the finished connection below.
        QThread* t = QThread::create([label] {
            QString ip;
            try {
                ip = net::GetIP().trimmed();
            } catch (...) {
                // An exception leaving the thread function would end the whole program; a failed
                // request just leaves the address blank.
                ip.clear();
            }
            // Widgets may be touched only on the GUI thread, so the result is queued to qApp,
            // which outlives the dialog. The label is tested there, in the same thread that would
            // delete it, so it cannot vanish between test and use.
            QMetaObject::invokeMethod(
                qApp,
                [label, ip] {
                    if (label)
                        label->setText(ip);
                },
                Qt::QueuedConnection);
        });
        QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
        t->start();
    }
    if (!DBData::instance().isConnected(DbRole::Account))
        throw DbError(QStringLiteral("Database degli account non connesso"));
    // With this marker file present no version check is made and OK is offered at once.
    if (Installation::current().marker(QStringLiteral("nover.txt"))) {
        setAggiornamentiStuff(LoginLogic::UpdateState::On);
        lbAgg->setText(QStringLiteral("VERSIONE NON VERIFICATA - NOVER.TXT"));
        // Must follow setAggiornamentiStuff(On), which paints the notice green; here it turns red,
        // and steady because the blink timer has been stopped.
        setNoticeColour(QStringLiteral("#c0392b"));
        lbAgg->setVisible(true);
    } else {
        checkVersion();
    }
}

void LoginDialog::setNoticeColour(const QString& colour) {
    lbAgg->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour));
    lbVersion->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

// On means login is offered and Ok.png shown; the other state offers the download instead, hides
// OK and blinks the notice. Both labels are made visible first, since the timer may have stopped
// in the hidden half of a blink.
void LoginDialog::setAggiornamentiStuff(LoginLogic::UpdateState state) {
    lbAgg->setVisible(true);
    imgOK->setVisible(true);
    if (state == LoginLogic::UpdateState::On) {
        imgOK->setPixmap(programImage(QStringLiteral("Ok.png")));
        tmrAlertBt->stop();
        setNoticeColour(QStringLiteral("#1e8449"));
        btScaricaAgg->setVisible(false);
        btnOK->setVisible(true);
    } else {
        imgOK->setPixmap(programImage(QStringLiteral("Ko.png")));
        tmrAlertBt->start();
        setNoticeColour(QStringLiteral("#c0392b"));
        btScaricaAgg->setVisible(true);
        btnOK->setVisible(false);
    }
}

void LoginDialog::checkVersion() {
    const LoginLogic::VersionCheck v = m_logic.checkVersion();
    lbVersion->setText(v.installed);
    // When the version source is not reached the state is left untouched: no download is offered,
    // and the blinking started by the constructor goes on.
    if (!v.reached) {
        Prompter::instance().message(QStringLiteral("Controllo Versione: impossibile connettersi\r\n") + v.error,
                                     Prompter::Kind::Warning);
        return;
    }
    setAggiornamentiStuff(v.state);
    lbAgg->setText(v.notice);
}

void LoginDialog::blink() { blinkInPlace({lbAgg, imgOK}); }

void LoginDialog::onUserNameExit() {
    // Passwords are kept as hashes: nothing is filled in for the user.
    if (LoginLogic::revealsOk(eNomeUtente->text()))
        btnOK->setVisible(true);
}

void LoginDialog::download() {
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    lbProg->setVisible(true);
    // The callback runs during the transfer. An unknown or zero total is skipped, which also
    // avoids dividing by zero.
    const bool done = m_logic.downloadVersion(QStringLiteral("OrvantiaSetup.exe"), QString(), [this](qint64 now, qint64 total) {
        if (total > 0) {
            // Multiplied before dividing, as integer division would otherwise give 0 until the
            // end. For example 350 of 1000 gives 35: the bar moves to 35, while the text,
            // refreshed on even values only, waits for 36.
            const int pos = int(now * 100 / total);
            ProgressBar1->setValue(pos);
            if (pos % 2 == 0)
                lbProg->setText(QStringLiteral("%1/100 %").arg(pos));
        }
        // Lets the window repaint while downloadVersion() has not yet returned.
        QApplication::processEvents();
        return true;
    });
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);
    lbProg->setVisible(false);
    // After a successful download the program ends with code 0 instead of going on to a login;
    // otherwise the dialog stays open for another try.
    if (done) {
        reject();
        QApplication::exit(0);
    }
}

// Defined here because unique_ptr needs the full WaitUntilShown type to delete it, and the header
// only declares that class.
LoginDialog::~LoginDialog() = default;

void LoginDialog::accept() {
    m_wait = std::make_unique<WaitUntilShown>();
    // User input is held back, so a second click on OK cannot enter accept() again before the
    // check.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);   // the sign shows before the check
    if (!m_logic.controllaAccesso(eNomeUtente->text(), ePassword->text())) {
        // Ends the wait sign before the user types again. On success it is kept, and goes at the
        // latest with the dialog.
        m_wait.reset();
        // The user name stays: only the password is typed again.
        ePassword->clear();
        if (eNomeUtente->text().isEmpty())
            eNomeUtente->setFocus();
        else
            ePassword->setFocus();
        return;
    }
    // The base version closes the dialog with the Accepted result.
    QDialog::accept();
}

} // namespace orv
