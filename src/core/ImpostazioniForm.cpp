#include "ImpostazioniForm.h"

#include "DesktopStartup.h"
#include "WindowPlacement.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"
#include "CoreOptions.h"
#include "Styles.h"

#include <QKeyEvent>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// The window's state carries over to its next opening in this run.
Qt::WindowStates& lastWindowState() {
    static Qt::WindowStates s = Qt::WindowNoState;
    return s;
}

// A coordinate as the database gives it at high precision ("45.8545160")
// written with a decimal comma and without trailing zeros.
QString coordinateText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    QString t = v.toString().trimmed();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString programImage(const QString& name) {
    if (!Installation::hasCurrent())
        return {};
    return QDir(Installation::current().folder()).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + name);
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    return l;
}

} // namespace

// ---- ToggleSwitch -----------------------------------------------------------------------

ToggleSwitch::ToggleSwitch(const QString& onText, const QString& offText, QWidget* parent)
    : QAbstractButton(parent), m_on(onText), m_off(offText) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::toggled, this, [this] {
        setAccessibleName(isChecked() ? m_on : m_off);
        update();
    });
}

QSize ToggleSwitch::sizeHint() const {
    const QFontMetrics fm(font());
    const int w = std::max(fm.horizontalAdvance(m_on), fm.horizontalAdvance(m_off));
    return {40 + 8 + w + 4, std::max(22, fm.height() + 6)};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QRectF track(1, (height() - 20) / 2.0, 38, 20);
    const QColor on = pal.color(QPalette::Highlight);
    const QColor off = pal.color(QPalette::Mid);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? (isChecked() ? on : off) : off.lighter(120));
    p.drawRoundedRect(track, 10, 10);
    const double x = isChecked() ? track.right() - 18 : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, 16, 16));
    if (hasFocus()) {
        p.setPen(QPen(on, 1.2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), 11, 11);
    }
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRectF(48, 0, width() - 48, height()), Qt::AlignVCenter | Qt::AlignLeft, isChecked() ? m_on : m_off);
}

// ---- ImpostazioniForm -------------------------------------------------------------------------

ImpostazioniForm::ImpostazioniForm(QWidget* owner) : EditorForm(owner) {
    setObjectName(QStringLiteral("frmImpostazioni"));
    setWindowTitle(QStringLiteral("Impostazioni"));
    buildUi();
    // Every field is an option's value: it takes what an option holds.
    binding().setStore(FieldStore{[this](const QString& f) { return m_closeValues.value(f); },
                                  [this](const QString& f, const QVariant& v) { m_closeValues.insert(f, v); },
                                  [](const QString&) { return optionColumn(); }});
    binding()
        .add({QStringLiteral("KgRame7Anni"), eMaxRame, FieldType::Text})
        .add({QStringLiteral("Animazione"), tsAnimazione, FieldType::Boolean})
        .add({QStringLiteral("PEC_Host"), ePECHost})
        .add({QStringLiteral("PEC_Port"), cbPECPort, FieldType::Text, {}, -1, QString::fromLatin1(kIntegerKeys)})
        .add({QStringLiteral("PEC_Username"), ePECUsername})
        .add({QStringLiteral("PEC_MailMitt"), ePECEmailMittente})
        .add({QStringLiteral("PEC_MailDest"), ePECEmailDestinatario})
        .add({QStringLiteral("WebNavigator"), tsWebNavigator, FieldType::Boolean});
    // The fields written as options at once, and the password kept encrypted.
    for (QLineEdit* e : {eMailAccount, ePECAccount, ePWDRisorseUmane})
        bindTextToOption(e);
    limitText(ePECPassword, Options::kSecretTextLength);
    // Every field is named in a refusal by its caption on screen, never by
    // the store's column.
    const std::pair<QWidget*, const char*> captions[] = {
        {eMailAccount, "Mail"},           {ePECAccount, "PEC"},
        {eServer_Password, "Password"},   {ePECHost, "Host"},
        {cbPECPort, "Porta"},             {ePECUsername, "Username"},
        {ePECPassword, "Password"},       {ePECEmailMittente, "Mail Mittente"},
        {ePECEmailDestinatario, "Mail Destinatario"},
        {ePWDRisorseUmane, "Password"},   {eMaxRame, "Kg Rame"},
        {eMinEntrata, "Tolleranza ENTRATA (min)"},
        {eMinUscita, "Tolleranza USCITA (min)"}};
    for (const auto& [control, text] : captions)
        setTextCaption(control, QString::fromUtf8(text));
    // The tolerances are whole minutes and the hidden programmed works'
    // figures whole numbers, each written to its option: held by the
    // toolkit (after their own validators).
    for (QLineEdit* e : {eMinEntrata, eMinUscita})
        holdFigure(e, 0, textCaption(e));
    const std::pair<QSpinBox*, const char*> spins[] = {
        {seOregg, "Ore al giorno"}, {seGGPrimaLavProg, "Giorni prima"}, {seGGDopoLavProg, "Giorni dopo"}};
    for (const auto& [spin, text] : spins)
        bindSpinToColumn(spin, optionColumn(), QString::fromUtf8(text));
    loadValues();
    // All the groups at once where the screen has room for them.
    const QSize whole = m_scroll->widget()->sizeHint() + QSize(24 + m_scroll->verticalScrollBar()->sizeHint().width(),
                                                               24 + 10 + btConferma->sizeHint().height() + 4);
    placeOnScreen(this, whole, owner);
    setWindowState(lastWindowState());
}

ImpostazioniForm::~ImpostazioniForm() = default;

void ImpostazioniForm::buildUi() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(10);
    // The groups scroll on a screen too small for them; the buttons stay
    // below, always in reach.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollImpostazioni"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(m_scroll);
    page->setObjectName(QStringLiteral("pnlImpostazioni"));
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(12);
    m_scroll->setWidget(page);
    root->addWidget(m_scroll, 1);
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    for (QVBoxLayout* c : {left, middle, right}) {
        c->setSpacing(10);
        columns->addLayout(c, 1);
    }

    // STILI
    auto* gbStili = new QGroupBox(QStringLiteral("STILI"), this);
    auto* stili = new QGridLayout(gbStili);
    cbStili = new QComboBox(gbStili);
    cbStili->setObjectName(QStringLiteral("cbStili"));
    cbStili->addItems(ImpostazioniLogic::styleItems());
    cbStileIcone = new QComboBox(gbStili);
    cbStileIcone->setObjectName(QStringLiteral("cbStileIcone"));
    cbStileIcone->addItems(ImpostazioniLogic::iconStyles());
    cbStileIconeSEL = new QComboBox(gbStili);
    cbStileIconeSEL->setObjectName(QStringLiteral("cbStileIconeSEL"));
    cbStileIconeSEL->addItems(ImpostazioniLogic::iconSelStyles());
    stili->addWidget(caption(QStringLiteral("Stile"), gbStili), 0, 0);
    stili->addWidget(cbStili, 0, 1);
    stili->addWidget(caption(QStringLiteral("Icone"), gbStili), 1, 0);
    stili->addWidget(cbStileIcone, 1, 1);
    stili->addWidget(caption(QStringLiteral("Icone selezionate"), gbStili), 2, 0);
    stili->addWidget(cbStileIconeSEL, 2, 1);
    stili->setColumnStretch(1, 1);
    left->addWidget(gbStili);

    // ACCOUNT UTENTE
    auto* gbAccount = new QGroupBox(QStringLiteral("ACCOUNT UTENTE"), this);
    auto* account = new QGridLayout(gbAccount);
    eMailAccount = new QLineEdit(gbAccount);
    eMailAccount->setObjectName(QStringLiteral("eMailAccount"));
    ePECAccount = new QLineEdit(gbAccount);
    ePECAccount->setObjectName(QStringLiteral("ePECAccount"));
    account->addWidget(caption(QStringLiteral("Mail"), gbAccount), 0, 0);
    account->addWidget(eMailAccount, 0, 1);
    account->addWidget(caption(QStringLiteral("PEC"), gbAccount), 1, 0);
    account->addWidget(ePECAccount, 1, 1);
    auto* gbCred = new QGroupBox(QStringLiteral("CREDENZIALI DI ACCESSO"), gbAccount);
    auto* cred = new QGridLayout(gbCred);
    eServer_UserName = new QLineEdit(gbCred);
    eServer_UserName->setObjectName(QStringLiteral("eServer_UserName"));
    eServer_UserName->setReadOnly(true);
    eServer_Password = new QLineEdit(gbCred);
    eServer_Password->setObjectName(QStringLiteral("eServer_Password"));
    eServer_Password->setEchoMode(QLineEdit::Password);
    eServer_Password->setPlaceholderText(QStringLiteral("invariata"));
    cred->addWidget(caption(QStringLiteral("Username"), gbCred), 0, 0);
    cred->addWidget(eServer_UserName, 0, 1);
    cred->addWidget(caption(QStringLiteral("Password"), gbCred), 1, 0);
    cred->addWidget(eServer_Password, 1, 1);
    account->addWidget(gbCred, 2, 0, 1, 2);
    account->setColumnStretch(1, 1);
    left->addWidget(gbAccount);

    // Mail / PEC
    auto* gbPEC = new QGroupBox(QStringLiteral("Configurazione MAIL/PEC Fatturazione Elettronica"), this);
    auto* pec = new QGridLayout(gbPEC);
    cbPECPreset = new QComboBox(gbPEC);
    cbPECPreset->setObjectName(QStringLiteral("cbPECPreset"));
    for (const PecPreset& p : ImpostazioniLogic::pecPresets())
        cbPECPreset->addItem(p.label);
    ePECHost = new QLineEdit(gbPEC);
    ePECHost->setObjectName(QStringLiteral("ePECHost"));
    cbPECPort = new QComboBox(gbPEC);
    cbPECPort->setObjectName(QStringLiteral("cbPECPort"));
    cbPECPort->setEditable(true);
    cbPECPort->addItems(ImpostazioniLogic::portItems());
    // The port takes a figure's keys under the toolkit's rule; a port
    // outside 1..65535 is refused when the field is left.
    holdFigure(cbPECPort->lineEdit(), 0, QStringLiteral("Porta"));
    connect(cbPECPort->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString typed = cbPECPort->currentText();
        if (const QString no = ImpostazioniLogic::portRefusal(typed); !no.isEmpty()) {
            Prompter::instance().message(no, Prompter::Kind::Warning);
            cbPECPort->setCurrentText(m_pecPort);
        } else {
            m_pecPort = typed.trimmed();
        }
    });
    ePECUsername = new QLineEdit(gbPEC);
    ePECUsername->setObjectName(QStringLiteral("ePECUsername"));
    ePECPassword = new QLineEdit(gbPEC);
    ePECPassword->setObjectName(QStringLiteral("ePECPassword"));
    ePECPassword->setEchoMode(QLineEdit::Password);
    ePECEmailMittente = new QLineEdit(gbPEC);
    ePECEmailMittente->setObjectName(QStringLiteral("ePECEmailMittente"));
    ePECEmailDestinatario = new QLineEdit(gbPEC);
    ePECEmailDestinatario->setObjectName(QStringLiteral("ePECEmailDestinatario"));
    int r = 0;
    pec->addWidget(caption(QStringLiteral("Gestore"), gbPEC), r, 0);
    pec->addWidget(cbPECPreset, r++, 1);
    pec->addWidget(caption(QStringLiteral("Host"), gbPEC), r, 0);
    pec->addWidget(ePECHost, r++, 1);
    pec->addWidget(caption(QStringLiteral("Porta"), gbPEC), r, 0);
    pec->addWidget(cbPECPort, r++, 1);
    pec->addWidget(caption(QStringLiteral("Username"), gbPEC), r, 0);
    pec->addWidget(ePECUsername, r++, 1);
    pec->addWidget(caption(QStringLiteral("Password"), gbPEC), r, 0);
    pec->addWidget(ePECPassword, r++, 1);
    pec->addWidget(caption(QStringLiteral("Mail Mittente"), gbPEC), r, 0);
    pec->addWidget(ePECEmailMittente, r++, 1);
    pec->addWidget(caption(QStringLiteral("Mail Destinatario"), gbPEC), r, 0);
    pec->addWidget(ePECEmailDestinatario, r++, 1);
    pec->setColumnStretch(1, 1);
    left->addWidget(gbPEC);
    left->addStretch(1);

    // PERSONALIZZA HOME
    auto* gbHome = new QGroupBox(QStringLiteral("PERSONALIZZA HOME"), this);
    auto* home = new QGridLayout(gbHome);
    home->setHorizontalSpacing(6);
    for (int i = 1; i <= ImpostazioniLogic::kSlots; ++i) {
        auto* img = new QLabel(gbHome);
        img->setObjectName(QStringLiteral("imgH%1").arg(i));
        img->setFixedSize(32, 32);
        img->setScaledContents(true);
        auto* cb = new QComboBox(gbHome);
        cb->setObjectName(QStringLiteral("cbH%1").arg(i));
        cb->setProperty("Tag", i);
        cb->addItems(ImpostazioniLogic::slotItems());
        cb->setMinimumContentsLength(14);
        connect(cb, &QComboBox::activated, this, [this, i, cb] { selectSlot(i, cb->currentText()); });
        const int row = (i - 1) % 4, col = (i - 1) / 4 * 3;
        auto* num = caption(QString::number(i), gbHome);
        num->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        home->addWidget(num, row, col);
        home->addWidget(img, row, col + 1);
        home->addWidget(cb, row, col + 2);
        cbH << cb;
        imgH << img;
    }
    home->setColumnStretch(2, 1);
    home->setColumnStretch(5, 1);
    tsAnimazione = new ToggleSwitch(QStringLiteral("SI  ANIMAZIONE"), QStringLiteral("NO ANIMAZIONE"), gbHome);
    tsAnimazione->setObjectName(QStringLiteral("tsAnimazione"));
    btRipristinaDefault = new QPushButton(QStringLiteral("Ripristina DEFAULT"), gbHome);
    btRipristinaDefault->setAutoDefault(false);
    btRipartiVuoti = new QPushButton(QStringLiteral("Riparti con VUOTI"), gbHome);
    btRipartiVuoti->setAutoDefault(false);
    connect(btRipristinaDefault, &QPushButton::clicked, this,
            [this] { CaricaPersonalizzaHOME(ImpostazioniLogic::SlotMode::Default); });
    connect(btRipartiVuoti, &QPushButton::clicked, this,
            [this] { CaricaPersonalizzaHOME(ImpostazioniLogic::SlotMode::Vuoti); });
    auto* homeBar = new QHBoxLayout;
    homeBar->addWidget(tsAnimazione);
    homeBar->addStretch(1);
    homeBar->addWidget(btRipristinaDefault);
    homeBar->addWidget(btRipartiVuoti);
    home->addLayout(homeBar, 4, 0, 1, 6);
    middle->addWidget(gbHome);

    // RISORSE UMANE
    auto* gbRU = new QGroupBox(QStringLiteral("RISORSE UMANE"), this);
    auto* ru = new QGridLayout(gbRU);
    tsRUVisibili = new ToggleSwitch(QStringLiteral("SI"), QStringLiteral("NO"), gbRU);
    tsRUVisibili->setObjectName(QStringLiteral("tsRUVisibili"));
    connect(tsRUVisibili, &QAbstractButton::clicked, this, [this](bool on) { setRUVisibili(on); });
    lbPwdRU = caption(QStringLiteral("Password"), gbRU);
    lbPwdRU->setObjectName(QStringLiteral("lbPwdRU"));
    ePWDRisorseUmane = new QLineEdit(gbRU);
    ePWDRisorseUmane->setObjectName(QStringLiteral("ePWDRisorseUmane"));
    ePWDRisorseUmane->setEchoMode(QLineEdit::Password);
    imgRU = new QToolButton(gbRU);
    imgRU->setObjectName(QStringLiteral("imgRU"));
    imgRU->setAutoRaise(true);
    imgRU->setIconSize(QSize(20, 20));
    imgRU->setIcon(QIcon(programImage(QStringLiteral("106_") + Session::current().stileIcone + QStringLiteral(".png"))));
    imgRU->setToolTip(QStringLiteral("Mostra la password digitata"));
    imgRU->installEventFilter(this);
    connect(imgRU, &QToolButton::clicked, this, [this] { ePWDRisorseUmane->setEchoMode(QLineEdit::Normal); });
    connect(ePWDRisorseUmane, &QLineEdit::editingFinished, this, [this] {
        if (!ePWDRisorseUmane->isModified() || ePWDRisorseUmane->text().isEmpty())
            return;
        ImpostazioniLogic::setHrPassword(ePWDRisorseUmane->text());
        ePWDRisorseUmane->setModified(false);
        m_hrPasswordStored = true;
    });
    auto* ruTop = new QHBoxLayout;
    ruTop->addWidget(caption(QStringLiteral("Visibile"), gbRU));
    ruTop->addWidget(tsRUVisibili);
    ruTop->addSpacing(10);
    ruTop->addWidget(lbPwdRU);
    ruTop->addWidget(ePWDRisorseUmane, 1);
    ruTop->addWidget(imgRU);
    ru->addLayout(ruTop, 0, 0, 1, 4);

    auto spin = [gbRU](QLineEdit*& edit, QToolButton*& up, QToolButton*& down, const QString& name,
                       const QString& upName, const QString& downName) {
        edit = new QLineEdit(gbRU);
        edit->setObjectName(name);
        // Typed minutes, or the arrow keys and buttons in steps of 5.
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(60);
        up = new QToolButton(gbRU);
        up->setObjectName(upName);
        up->setArrowType(Qt::UpArrow);
        down = new QToolButton(gbRU);
        down->setObjectName(downName);
        down->setArrowType(Qt::DownArrow);
        auto* box = new QHBoxLayout;
        box->setSpacing(2);
        box->addWidget(edit);
        box->addWidget(up);
        box->addWidget(down);
        box->addStretch(1);
        return box;
    };
    ru->addWidget(caption(QStringLiteral("Tolleranza ENTRATA (min)"), gbRU), 1, 0);
    ru->addLayout(spin(eMinEntrata, SpinButton1Up, SpinButton1Down, QStringLiteral("eMinEntrata"),
                       QStringLiteral("SpinButton1Up"), QStringLiteral("SpinButton1Down")),
                  1, 1);
    ru->addWidget(caption(QStringLiteral("Tolleranza USCITA (min)"), gbRU), 2, 0);
    ru->addLayout(spin(eMinUscita, SpinButton2Up, SpinButton2Down, QStringLiteral("eMinUscita"),
                       QStringLiteral("SpinButton2Up"), QStringLiteral("SpinButton2Down")),
                  2, 1);
    auto tolerance = [this](QLineEdit* e, const OptionDecl& option, bool upward) {
        e->setText(upward ? ImpostazioniLogic::toleranceUp(e->text()) : ImpostazioniLogic::toleranceDown(e->text()));
        Option(option).set(QString::number(e->text().toInt()));
        setInfoRU();
    };
    const std::pair<QLineEdit*, const OptionDecl*> tolerances[] = {{eMinEntrata, &opt::MinTolleranzaENT},
                                                                   {eMinUscita, &opt::MinTolleranzaUSC}};
    for (const auto& t : tolerances) {
        QLineEdit* edit = t.first;
        const OptionDecl* option = t.second;
        holdFigure(edit, 0, edit == eMinEntrata ? QStringLiteral("Tolleranza ENTRATA (min)")
                                                : QStringLiteral("Tolleranza USCITA (min)"));
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, option] {
            if (!edit->isModified())
                return;
            edit->setModified(false);
            // Whole minutes from 0 to 600: another figure is refused, and the
            // field shows the stored tolerance again.
            const TakenFigure m = figureOf(edit);
            const QString no = !m.ok() ? m.refusal
                               : !m.empty && (m.value.sign() < 0 ||
                                              m.value > Decimal(ImpostazioniLogic::kMaxToleranceMinutes))
                                   ? QStringLiteral("Valore non valido in «%1»: i minuti vanno da 0 a %2 (non %3). "
                                                    "Nulla è stato registrato.")
                                         .arg(textCaption(edit))
                                         .arg(ImpostazioniLogic::kMaxToleranceMinutes)
                                         .arg(m.text)
                                   : QString();
            if (!no.isEmpty()) {
                Prompter::instance().message(no, Prompter::Kind::Warning);
                edit->setText(QString::number(Option(*option).text().toInt()));
                return;
            }
            edit->setText(QString::number(m.value.toInteger()));
            Option(*option).set(QString::number(m.value.toInteger()));
            setInfoRU();
        });
    }
    connect(SpinButton1Up, &QToolButton::clicked, this,
            [this, tolerance] { tolerance(eMinEntrata, opt::MinTolleranzaENT, true); });
    connect(SpinButton1Down, &QToolButton::clicked, this,
            [this, tolerance] { tolerance(eMinEntrata, opt::MinTolleranzaENT, false); });
    connect(SpinButton2Up, &QToolButton::clicked, this,
            [this, tolerance] { tolerance(eMinUscita, opt::MinTolleranzaUSC, true); });
    connect(SpinButton2Down, &QToolButton::clicked, this,
            [this, tolerance] { tolerance(eMinUscita, opt::MinTolleranzaUSC, false); });
    tsArrotonda = new ToggleSwitch(QStringLiteral("SI"), QStringLiteral("NO"), gbRU);
    tsArrotonda->setObjectName(QStringLiteral("tsArrotonda"));
    connect(tsArrotonda, &QAbstractButton::clicked, this, [this](bool on) {
        Option(opt::ArrotondaAlPiuVicinoIN_OUT).setOn(on);
        setInfoRU();
    });
    ru->addWidget(caption(QStringLiteral("Arrotondo MATEMATICO"), gbRU), 3, 0);
    ru->addWidget(tsArrotonda, 3, 1);
    reInfoRU = new QTextEdit(gbRU);
    reInfoRU->setObjectName(QStringLiteral("reInfoRU"));
    reInfoRU->setReadOnly(true);
    reInfoRU->setFrameShape(QFrame::NoFrame);
    reInfoRU->setFixedHeight(112);
    reInfoRU->setStyleSheet(QStringLiteral("QTextEdit { background: #34373e; border-radius: 4px; }"));
    ru->addWidget(reInfoRU, 4, 0, 1, 4);
    middle->addWidget(gbRU);

    // FITOFARMACI
    auto* gbFito = new QGroupBox(QStringLiteral("FITOFARMACI"), this);
    auto* fito = new QHBoxLayout(gbFito);
    eMaxRame = new QLineEdit(gbFito);
    eMaxRame->setObjectName(QStringLiteral("eMaxRame"));
    eMaxRame->setText(Option(opt::KgRame7Anni).defaultText());
    eMaxRame->setMaximumWidth(70);
    eMaxRame->setAlignment(Qt::AlignRight);
    holdFigure(eMaxRame, 2, QStringLiteral("Kg Rame"));
    fito->addWidget(caption(QStringLiteral("Kg Rame"), gbFito));
    fito->addWidget(eMaxRame);
    fito->addWidget(caption(QStringLiteral("NOTA: CEE max 28 kg Cu metallo/ha in 7anni"), gbFito), 1);
    middle->addWidget(gbFito);
    middle->addStretch(1);

    // METEO DEFAULT
    auto* gbMeteo = new QGroupBox(QStringLiteral("METEO DEFAULT"), this);
    auto* meteo = new QGridLayout(gbMeteo);
    cbFilterByLuogo = new QComboBox(gbMeteo);
    cbFilterByLuogo->setObjectName(QStringLiteral("cbFilterByLuogo"));
    connect(cbFilterByLuogo, &QComboBox::activated, this, [this] { meteoPlaceChosen(); });
    dbLAT = new QLineEdit(gbMeteo);
    dbLAT->setObjectName(QStringLiteral("dbLAT"));
    dbLAT->setReadOnly(true);
    dbLNG = new QLineEdit(gbMeteo);
    dbLNG->setObjectName(QStringLiteral("dbLNG"));
    dbLNG->setReadOnly(true);
    imgLuogo = new QLabel(gbMeteo);
    imgLuogo->setObjectName(QStringLiteral("imgLuogo"));
    imgLuogo->setFixedSize(96, 64);
    imgLuogo->setAlignment(Qt::AlignCenter);
    imgLuogo->setFrameShape(QFrame::StyledPanel);
    cbGGMeteo = new QComboBox(gbMeteo);
    cbGGMeteo->setObjectName(QStringLiteral("cbGGMeteo"));
    cbGGMeteo->addItems({QString(), QStringLiteral("OGGI"), QStringLiteral("DOMANI")});
    connect(cbGGMeteo, &QComboBox::activated, this,
            [this] { ImpostazioniLogic::setGGMeteo(cbGGMeteo->currentText()); });
    tsVisSTDemo = new ToggleSwitch(QStringLiteral("Stazione DEMO"), QStringLiteral("Stazione DEMO"), gbMeteo);
    tsVisSTDemo->setObjectName(QStringLiteral("tsVisSTDemo"));
    connect(tsVisSTDemo, &QAbstractButton::clicked, this, [](bool on) {
        Option(opt::StazioneDemo).setOn(on);
    });
    meteo->addWidget(caption(QStringLiteral("Luogo"), gbMeteo), 0, 0);
    meteo->addWidget(cbFilterByLuogo, 0, 1, 1, 2);
    meteo->addWidget(caption(QStringLiteral("Lat / Lng"), gbMeteo), 1, 0);
    meteo->addWidget(dbLAT, 1, 1);
    meteo->addWidget(dbLNG, 1, 2);
    meteo->addWidget(caption(QStringLiteral("Giorno"), gbMeteo), 2, 0);
    meteo->addWidget(cbGGMeteo, 2, 1);
    meteo->addWidget(tsVisSTDemo, 2, 2);
    meteo->addWidget(imgLuogo, 0, 3, 3, 1);
    meteo->setColumnStretch(1, 1);
    meteo->setColumnStretch(2, 1);
    right->addWidget(gbMeteo);

    // ALLINEA IMMAGINI DB
    auto* gbImg = new QGroupBox(QStringLiteral("ALLINEA IMMAGINI DB"), this);
    auto* img = new QGridLayout(gbImg);
    clbAllineaImg = new QListWidget(gbImg);
    clbAllineaImg->setObjectName(QStringLiteral("clbAllineaImg"));
    // Real check boxes, one a table (the list's own marks looked like "[ ]").
    for (const QString& t : ImpostazioniLogic::imageTables()) {
        auto* it = new QListWidgetItem(clbAllineaImg);
        auto* box = new QCheckBox(t, clbAllineaImg);
        box->setObjectName(QStringLiteral("ckAllinea%1").arg(clbAllineaImg->count()));
        it->setSizeHint(box->sizeHint());
        clbAllineaImg->setItemWidget(it, box);
    }
    clbAllineaImg->setSpacing(2);
    // All six tables in sight, without a scroll bar.
    clbAllineaImg->setFixedHeight((clbAllineaImg->sizeHintForRow(0) + 4) * 6 + 2 * clbAllineaImg->frameWidth() + 12);
    rbTutti = new QRadioButton(QStringLiteral("T"), gbImg);
    rbTutti->setObjectName(QStringLiteral("rbT"));
    rbNessuno = new QRadioButton(QStringLiteral("N"), gbImg);
    rbNessuno->setObjectName(QStringLiteral("rbN"));
    auto tickAll = [this](bool on) {
        for (int i = 0; i < clbAllineaImg->count(); ++i)
            if (auto* box = qobject_cast<QCheckBox*>(clbAllineaImg->itemWidget(clbAllineaImg->item(i))))
                box->setChecked(on);
    };
    connect(rbTutti, &QRadioButton::clicked, this, [tickAll] { tickAll(true); });
    connect(rbNessuno, &QRadioButton::clicked, this, [tickAll] { tickAll(false); });
    btAllinea = new QPushButton(QStringLiteral("ALLINEA IMG DB"), gbImg);
    btAllinea->setObjectName(QStringLiteral("btAllinea"));
    btAllinea->setAutoDefault(false);
    connect(btAllinea, &QPushButton::clicked, this, &ImpostazioniForm::allineaImmagini);
    lbTB = caption(QStringLiteral("...."), gbImg);
    lbTB->setObjectName(QStringLiteral("lbTB"));
    lbNDI = caption(QStringLiteral("...."), gbImg);
    lbNDI->setObjectName(QStringLiteral("lbNDI"));
    auto* imgSide = new QVBoxLayout;
    auto* radios = new QHBoxLayout;
    radios->addWidget(rbTutti);
    radios->addWidget(rbNessuno);
    radios->addStretch(1);
    imgSide->addLayout(radios);
    imgSide->addWidget(btAllinea);
    imgSide->addWidget(lbTB);
    imgSide->addWidget(lbNDI);
    imgSide->addStretch(1);
    img->addWidget(clbAllineaImg, 0, 0);
    img->addLayout(imgSide, 0, 1);
    img->setColumnStretch(0, 1);
    right->addWidget(gbImg);

    // Browser
    auto* gbWeb = new QGroupBox(this);
    auto* web = new QHBoxLayout(gbWeb);
    tsWebNavigator = new ToggleSwitch(QStringLiteral("EXPLORER"), QStringLiteral("EDGE"), gbWeb);
    tsWebNavigator->setObjectName(QStringLiteral("tsWebNavigator"));
    web->addWidget(caption(QStringLiteral("Navigatore web"), gbWeb));
    web->addWidget(tsWebNavigator);
    web->addStretch(1);
    right->addWidget(gbWeb);

    // LAVORAZIONI PROGRAMMATE: kept hidden.
    gbLavProg = new QGroupBox(QStringLiteral("LAVORAZIONI PROGRAMMATE"), this);
    auto* lav = new QGridLayout(gbLavProg);
    seOregg = new QSpinBox(gbLavProg);
    seOregg->setObjectName(QStringLiteral("seOregg"));
    seOregg->setRange(1, 12);
    seOregg->setValue(Option(opt::OreGGLavorazione).defaultText().toInt());
    seGGPrimaLavProg = new QSpinBox(gbLavProg);
    seGGPrimaLavProg->setObjectName(QStringLiteral("seGGPrimaLavProg"));
    seGGPrimaLavProg->setRange(0, 10);
    seGGPrimaLavProg->setValue(Option(opt::GGPrimaLavProg).defaultText().toInt());
    seGGDopoLavProg = new QSpinBox(gbLavProg);
    seGGDopoLavProg->setObjectName(QStringLiteral("seGGDopoLavProg"));
    seGGDopoLavProg->setRange(1, 30);
    seGGDopoLavProg->setValue(Option(opt::GGDopoLavProg).defaultText().toInt());
    cbAzLavoProg = new QComboBox(gbLavProg);
    cbColturaLavo = new QComboBox(gbLavProg);
    lav->addWidget(seOregg, 0, 0);
    lav->addWidget(seGGPrimaLavProg, 0, 1);
    lav->addWidget(seGGDopoLavProg, 0, 2);
    lav->addWidget(cbAzLavoProg, 1, 0);
    lav->addWidget(cbColturaLavo, 1, 1);
    gbLavProg->setVisible(false);
    right->addWidget(gbLavProg);
    right->addStretch(1);
    auto spinWrite = [this](QSpinBox* s, const OptionDecl& option) {
        connect(s, &QSpinBox::valueChanged, this, [this, &option](int v) {
            if (!m_loading)
                Option(option).set(QString::number(v));
        });
    };
    spinWrite(seOregg, opt::OreGGLavorazione);
    spinWrite(seGGPrimaLavProg, opt::GGPrimaLavProg);
    spinWrite(seGGDopoLavProg, opt::GGDopoLavProg);
    connect(cbAzLavoProg, &QComboBox::activated, this, [this] {
        const QVariant id = cbAzLavoProg->currentData();
        Option(opt::AzLavoProg).set(id.isValid() ? id.toString() : QString());
    });

    // Buttons
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btAnnulla->setObjectName(QStringLiteral("btAnnulla"));
    btAnnulla->setAutoDefault(false);
    btConferma = new QPushButton(QStringLiteral("Conferma"), this);
    btConferma->setObjectName(QStringLiteral("btConferma"));
    btConferma->setDefault(true);
    btAnnulla->setMinimumWidth(110);
    btConferma->setMinimumWidth(110);
    buttons->addWidget(btAnnulla);
    buttons->addWidget(btConferma);
    root->addLayout(buttons);
    connect(btAnnulla, &QPushButton::clicked, this, &ImpostazioniForm::reject);
    connect(btConferma, &QPushButton::clicked, this, &ImpostazioniForm::accept);

    // Immediate writes.
    connect(cbStili, &QComboBox::activated, this, [this] {
        // The blank item goes back to the program's own style.
        const QString style = cbStili->currentText().isEmpty() ? styles::defaultName() : cbStili->currentText();
        applyVisualStyle(style);
        ImpostazioniLogic::setStyleOption(opt::StileForm, style);
    });
    connect(cbStileIcone, &QComboBox::activated, this,
            [this] { ImpostazioniLogic::setStyleOption(opt::StileIcone, cbStileIcone->currentText()); });
    connect(cbStileIconeSEL, &QComboBox::activated, this, [this] {
        ImpostazioniLogic::setStyleOption(opt::StileIconeSEL, cbStileIconeSEL->currentText());
    });
    connect(eMailAccount, &QLineEdit::editingFinished, this, [this] {
        if (eMailAccount->isModified())
            ImpostazioniLogic::saveAddress(opt::MailAccount, eMailAccount->text().trimmed(),
                                           QStringLiteral("Mail Errata."));
        eMailAccount->setModified(false);
    });
    connect(ePECAccount, &QLineEdit::editingFinished, this, [this] {
        if (ePECAccount->isModified())
            ImpostazioniLogic::saveAddress(opt::PECAccount, ePECAccount->text().trimmed(),
                                           QStringLiteral("PEC Errata."));
        ePECAccount->setModified(false);
    });
    connect(eServer_Password, &QLineEdit::editingFinished, this, [this] {
        if (!eServer_Password->isModified())
            return;
        eServer_Password->setModified(false);
        if (eServer_Password->text().isEmpty()) {
            m_newAccountPassword.clear();
            Prompter::instance().message(QStringLiteral("Inmpossibile inserire una Password VUOTA"));
            return;
        }
        m_newAccountPassword = eServer_Password->text();
    });
    connect(cbPECPreset, &QComboBox::activated, this, [this](int index) { applyPreset(index); });
    connect(ePECPassword, &QLineEdit::textEdited, this, [this] { m_pecPasswordCleared = false; });
}

void ImpostazioniForm::loadValues() {
    m_loading = true;
    const ImpostazioniLogic::State s = ImpostazioniLogic::load();

    auto select = [](QComboBox* cb, const QString& text) {
        const int i = cb->findText(text);
        if (i >= 0)
            cb->setCurrentIndex(i);
    };
    select(cbStili, s.stileForm);
    if (!s.stileIcone.isEmpty())
        select(cbStileIcone, s.stileIcone);
    if (!s.stileIconeSEL.isEmpty())
        select(cbStileIconeSEL, s.stileIconeSEL);

    // Places of the account.
    cbFilterByLuogo->addItem(QString());
    try {
        const auto places = ListSource(QStringLiteral("LUOGO"))
                                .distinct(false)
                                .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                .extra({QStringLiteral("LAT"), QStringLiteral("LNG")})
                                .rows();
        for (const QVariantList& r : places) {
            cbFilterByLuogo->addItem(r.value(1).toString(), r.value(0));
            const int i = cbFilterByLuogo->count() - 1;
            cbFilterByLuogo->setItemData(i, coordinateText(r.value(2)), Qt::UserRole + 1);
            cbFilterByLuogo->setItemData(i, coordinateText(r.value(3)), Qt::UserRole + 2);
        }
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    if (s.luogoMeteo.isValid()) {
        const int i = cbFilterByLuogo->findData(s.luogoMeteo.toLongLong());
        if (i > 0) {
            cbFilterByLuogo->setCurrentIndex(i);
            dbLAT->setText(cbFilterByLuogo->itemData(i, Qt::UserRole + 1).toString());
            dbLNG->setText(cbFilterByLuogo->itemData(i, Qt::UserRole + 2).toString());
        }
    }
    if (!s.ggMeteo.isEmpty())
        select(cbGGMeteo, s.ggMeteo);
    if (!s.oreGGLavorazione.isEmpty())
        seOregg->setValue(s.oreGGLavorazione.toInt());
    if (!s.ggPrimaLavProg.isEmpty())
        seGGPrimaLavProg->setValue(s.ggPrimaLavProg.toInt());
    if (!s.ggDopoLavProg.isEmpty())
        seGGDopoLavProg->setValue(s.ggDopoLavProg.toInt());
    eMailAccount->setText(s.mailAccount);
    ePECAccount->setText(s.pecAccount);
    eMinEntrata->setText(s.minTolleranzaEnt);
    eMinUscita->setText(s.minTolleranzaUsc);
    tsVisSTDemo->setChecked(s.stazioneDemo);
    tsArrotonda->setChecked(s.arrotonda);
    setInfoRU();

    // Companies and crops of the planned works.
    cbAzLavoProg->addItem(QString());
    try {
        const auto companies = ListSource(QStringLiteral("AZIENDA"))
                                   .distinct(false)
                                   .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                   .rows();
        for (const QVariantList& r : companies)
            cbAzLavoProg->addItem(r.value(1).toString(), r.value(0));
        const auto crops = ListSource(QStringLiteral("TIPO_COLTURA"))
                               .distinct(false)
                               .columns(QStringLiteral("NOME"))
                               .orderBy(QStringLiteral("NOME"))
                               .rows();
        cbColturaLavo->addItems({QString(), QStringLiteral("VITE"), QStringLiteral("OLIVO")});
        for (const QVariantList& r : crops) {
            const QString n = r.value(0).toString().trimmed();
            if (cbColturaLavo->findText(n) < 0)
                cbColturaLavo->addItem(n);
        }
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    const int az = cbAzLavoProg->findData(s.azLavoProg.toLongLong());
    cbAzLavoProg->setCurrentIndex(az > 0 ? az : 0);
    select(cbColturaLavo, s.colturaLavProg);
    showPlacePicture();

    ePWDRisorseUmane->clear();
    m_hrPasswordStored = s.hrPasswordStored;
    tsRUVisibili->setChecked(s.ruVisibili);
    for (QWidget* w : QList<QWidget*>{ePWDRisorseUmane, lbPwdRU, imgRU})
        w->setVisible(!s.ruVisibili);
    ePWDRisorseUmane->setPlaceholderText(m_hrPasswordStored ? QStringLiteral("memorizzata (digitare per cambiarla)")
                                                            : QString());

    m_slots = s.homeSlots;
    for (int i = 1; i <= ImpostazioniLogic::kSlots; ++i)
        showSlot(i, m_slots.value(i - 1));
    ePECPassword->clear();
    ePECPassword->setPlaceholderText(s.pecPasswordStored ? QStringLiteral("memorizzata (digitare per cambiarla)")
                                                         : QString());
    // The values written when the window closes, through its binding table.
    m_closeValues = {{QStringLiteral("KgRame7Anni"), s.kgRame},
                     {QStringLiteral("Animazione"), s.animazione},
                     {QStringLiteral("PEC_Host"), s.pecHost},
                     {QStringLiteral("PEC_Port"), s.pecPort},
                     {QStringLiteral("PEC_Username"), s.pecUsername},
                     {QStringLiteral("PEC_MailMitt"), s.pecMailMitt},
                     {QStringLiteral("PEC_MailDest"), s.pecMailDest},
                     {QStringLiteral("WebNavigator"), s.explorer}};
    loadRecord();
    m_pecPort = s.pecPort.trimmed();

    eServer_UserName->setText(s.accountUserName);
    eServer_Password->clear();
    m_loading = false;
}

void ImpostazioniForm::showSlot(int slot, const QString& text) {
    QComboBox* cb = cbH.value(slot - 1);
    QLabel* img = imgH.value(slot - 1);
    if (!cb)
        return;
    {
        const QSignalBlocker block(cb);
        const int i = cb->findText(text);
        cb->setCurrentIndex(i >= 0 ? i : 0);
    }
    const QString path = ImpostazioniLogic::slotPicturePath(text);
    img->setPixmap(path.isEmpty() || !QFile::exists(path) ? QPixmap() : QPixmap(path));
}

void ImpostazioniForm::selectSlot(int slot, const QString& text) {
    if (ImpostazioniLogic::selectSlot(m_slots, slot, text))
        showSlot(slot, text);
    else
        showSlot(slot, m_slots.value(slot - 1));
}

void ImpostazioniForm::CaricaPersonalizzaHOME(ImpostazioniLogic::SlotMode mode) {
    m_slots = ImpostazioniLogic::loadSlots(mode);
    for (int i = 1; i <= ImpostazioniLogic::kSlots; ++i)
        showSlot(i, m_slots.value(i - 1));
}

void ImpostazioniForm::applyPreset(int index) {
    const QVector<PecPreset>& presets = ImpostazioniLogic::pecPresets();
    if (index < 0 || index >= presets.size())
        return;
    const PecPreset& p = presets[index];
    switch (p.kind) {
    case PecPreset::Kind::Keep:
        return;
    case PecPreset::Kind::Clear:
        ePECHost->clear();
        cbPECPort->setCurrentText(QString());
        m_pecPort.clear();
        ePECEmailDestinatario->clear();
        ePECEmailMittente->clear();
        ePECUsername->clear();
        ePECPassword->clear();
        ePECPassword->setPlaceholderText(QString());
        m_pecPasswordCleared = true;
        return;
    case PecPreset::Kind::Fill:
        ePECHost->setText(p.host);
        cbPECPort->setCurrentText(p.port);
        m_pecPort = p.port;
        ePECEmailDestinatario->setText(p.recipient);
        return;
    }
}

void ImpostazioniForm::setRUVisibili(bool on) {
    ePWDRisorseUmane->clear();
    for (QWidget* w : QList<QWidget*>{ePWDRisorseUmane, lbPwdRU, imgRU})
        w->setVisible(!on);
    ImpostazioniLogic::setHrVisible(on);
    if (on)
        m_hrPasswordStored = false;
    ePWDRisorseUmane->setPlaceholderText(m_hrPasswordStored ? QStringLiteral("memorizzata (digitare per cambiarla)")
                                                            : QString());
}

void ImpostazioniForm::setInfoRU() {
    const bool mat = tsArrotonda->isChecked();
    const QString color = mat ? QStringLiteral("#ff9800") : QStringLiteral("#ffeb3b");
    QString html = QStringLiteral("<div style='color:%1; font-family:monospace; white-space:pre'>").arg(color);
    for (const QString& line : ImpostazioniLogic::infoRuLines(mat, eMinEntrata->text().toInt(), eMinUscita->text().toInt()))
        html += line.toHtmlEscaped() + QStringLiteral("<br>");
    html += QStringLiteral("</div>");
    reInfoRU->setHtml(html);
}

void ImpostazioniForm::showPlacePicture() {
    const QVariant id = cbFilterByLuogo->currentData();
    imgLuogo->clear();
    if (!id.isValid() || id.toLongLong() <= 0)
        return;
    const QString path = ImpostazioniLogic::imageDbPath(accountUtente(), QStringLiteral("LUOGO"), 0, id.toLongLong(),
                                                        QStringLiteral("IMG1"), QStringLiteral("png"));
    QPixmap pm;
    if (!path.isEmpty() && pm.load(path))
        imgLuogo->setPixmap(pm.scaled(imgLuogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ImpostazioniForm::meteoPlaceChosen() {
    const int i = cbFilterByLuogo->currentIndex();
    const QVariant id = cbFilterByLuogo->currentText().isEmpty() ? QVariant() : cbFilterByLuogo->currentData();
    dbLAT->setText(i > 0 ? cbFilterByLuogo->itemData(i, Qt::UserRole + 1).toString() : QString());
    dbLNG->setText(i > 0 ? cbFilterByLuogo->itemData(i, Qt::UserRole + 2).toString() : QString());
    ImpostazioniLogic::setMeteoPlace(id, dbLAT->text(), dbLNG->text());
    showPlacePicture();
}

void ImpostazioniForm::allineaImmagini() {
    QStringList ticked;
    for (int i = 0; i < clbAllineaImg->count(); ++i)
        if (auto* box = qobject_cast<QCheckBox*>(clbAllineaImg->itemWidget(clbAllineaImg->item(i))); box && box->isChecked())
            ticked << box->text();
    if (ticked.isEmpty()) {
        Prompter::instance().message(
            QStringLiteral("Nessuna tabella selezionata: spuntare le tabelle di cui allineare le immagini."));
        return;
    }
    if (!ImpostazioniLogic::hasStorageFetch()) {
        Prompter::instance().message(
            QStringLiteral("Archivio web delle immagini non disponibile: allineamento non eseguito."),
            Prompter::Kind::Warning);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImpostazioniLogic::allineaImmagini(ticked, [this](const QString& table, const QString& row) {
        lbTB->setText(table);
        lbNDI->setText(row);
        repaint();
    });
    QApplication::restoreOverrideCursor();
    lbTB->setText(QStringLiteral("...."));
    lbNDI->setText(QStringLiteral("...."));
    Prompter::instance().message(QStringLiteral("Allineamento Immagini Concluso."));
}

void ImpostazioniForm::saveChanges() {
    // The login password joins the confirmation: a failure keeps the window open.
    if (eServer_Password->isModified() && !eServer_Password->text().isEmpty())
        m_newAccountPassword = eServer_Password->text();
    if (!m_newAccountPassword.isEmpty()) {
        ImpostazioniLogic::changeAccountPassword(m_newAccountPassword);
        m_newAccountPassword.clear();
        eServer_Password->clear();
    }
}

bool ImpostazioniForm::hasPendingChanges() const {
    return !m_newAccountPassword.isEmpty() || !eServer_Password->text().isEmpty();
}

void ImpostazioniForm::done(int r) {
    if (!m_closed) {
        m_closed = true;
        if (ePWDRisorseUmane->isModified() && !ePWDRisorseUmane->text().isEmpty() && !tsRUVisibili->isChecked())
            ImpostazioniLogic::setHrPassword(ePWDRisorseUmane->text());
        binding().toStore();
        auto text = [this](const char* key) { return m_closeValues.value(QLatin1String(key)).toString(); };
        // A switch the user did not touch keeps the value it was shown with,
        // a boolean; one he moved holds the stored text "TRUE"/"FALSE".
        auto on = [this](const char* key) {
            const QVariant v = m_closeValues.value(QLatin1String(key));
            return v.typeId() == QMetaType::Bool ? v.toBool()
                                                 : v.toString().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
        };
        ImpostazioniLogic::CloseValues v;
        v.kgRame = text("KgRame7Anni");
        v.homeSlots = m_slots;
        v.animazione = on("Animazione");
        v.pecHost = text("PEC_Host");
        v.pecPort = text("PEC_Port");
        // A port still refused keeps the one the field last took.
        if (const QString no = ImpostazioniLogic::portRefusal(v.pecPort); !no.isEmpty()) {
            Prompter::instance().message(no, Prompter::Kind::Warning);
            v.pecPort = m_pecPort;
        }
        v.pecUsername = text("PEC_Username");
        v.pecPasswordTyped = ePECPassword->text();
        v.pecPasswordCleared = m_pecPasswordCleared;
        v.pecMailMitt = text("PEC_MailMitt");
        v.pecMailDest = text("PEC_MailDest");
        v.explorer = on("WebNavigator");
        ImpostazioniLogic::writeOnClose(v);
    }
    EditorForm::done(r);
}

void ImpostazioniForm::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange)
        lastWindowState() = windowState() & (Qt::WindowMaximized | Qt::WindowNoState);
    EditorForm::changeEvent(e);
}

bool ImpostazioniForm::eventFilter(QObject* o, QEvent* e) {
    if ((o == eMinEntrata || o == eMinUscita) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            QToolButton* b = o == eMinEntrata ? (key == Qt::Key_Up ? SpinButton1Up : SpinButton1Down)
                                              : (key == Qt::Key_Up ? SpinButton2Up : SpinButton2Down);
            b->click();
            return true;
        }
    }
    if (o == imgRU && e->type() == QEvent::Leave)
        ePWDRisorseUmane->setEchoMode(QLineEdit::Password);
    return EditorForm::eventFilter(o, e);
}

} // namespace orv
