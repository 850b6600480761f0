// The settings window's controls: laid out in their groups and wired to the
// window's actions (ImpostazioniForm.cpp).
#include "ImpostazioniForm.h"
#include "base/Decimal.h"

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
#include "toolkit/window/OwnGround.h"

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

// Full path of a picture in the current installation's folder. Without an installation the path is
// empty, which gives a blank icon and no error; the file's existence is not checked here.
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

// Creates and connects every control, before any stored value is read. The signals are chosen so
// that loadValues() can fill the controls without writing options: activated and clicked come from
// the user, editingFinished handlers look at the modified mark, and the spin boxes check
// m_loading. A new control that writes an option has to follow one of these ways.
void ImpostazioniForm::buildUi() {
    auto* root = new QVBoxLayout(this);
    // These margins and the spacing below are counted again as 24 and 10 in the constructor's size
    // calculation; change them there too.
    root->setContentsMargins(12, 12, 12, 12);
    root->setSpacing(10);
    // The groups scroll on a screen too small for them; the buttons stay
    // below, always in reach.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollImpostazioni"));
    // Lets the page grow with the window. Without it the page would keep its own size and the
    // columns would not use the extra room.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(m_scroll);
    page->setObjectName(QStringLiteral("pnlImpostazioni"));
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(12);
    m_scroll->setWidget(page);
    // The stretch gives the scroll area all the spare height, so the button row added later keeps
    // its natural one.
    root->addWidget(m_scroll, 1);
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    for (QVBoxLayout* c : {left, middle, right}) {
        c->setSpacing(10);
        // Equal stretch shares the width among the three columns. They join the page's layout now,
        // before they are filled, so the groups added later find their parent widget.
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
    // The group was created as a child of the window; adding it to this column moves it under the
    // scrolled page. The same holds for the groups that follow.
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
    // The user name is shown for information; of the two credentials just the password can be
    // changed here.
    eServer_UserName->setReadOnly(true);
    eServer_Password = new QLineEdit(gbCred);
    eServer_Password->setObjectName(QStringLiteral("eServer_Password"));
    eServer_Password->setEchoMode(QLineEdit::Password);
    // The field starts empty and an empty field means no change, which is what the hint says.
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
    // The labels go in in the list's own order, because applyPreset() uses the box's index to find
    // the preset.
    for (const PecPreset& p : ImpostazioniLogic::pecPresets())
        cbPECPreset->addItem(p.label);
    ePECHost = new QLineEdit(gbPEC);
    ePECHost->setObjectName(QStringLiteral("ePECHost"));
    cbPECPort = new QComboBox(gbPEC);
    cbPECPort->setObjectName(QStringLiteral("cbPECPort"));
    // The list offers ready ports, but another one can be typed, hence the checks on the edit line
    // below.
    cbPECPort->setEditable(true);
    cbPECPort->addItems(ImpostazioniLogic::portItems());
    // The port takes a figure's keys under the toolkit's rule; a port
    // outside 1..65535 is refused when the field is left.
    holdFigure(cbPECPort->lineEdit(), 0, QStringLiteral("Porta"));
    // Runs when the field is left or Enter is pressed. After 465 was accepted, typing 70000 brings
    // a warning and puts 465 back; typing 587 makes that the new value to return to. done() makes
    // the same check for a port whose field was not left.
    connect(cbPECPort->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString typed = figureFieldText(cbPECPort->lineEdit());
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
    // The caption uses r as it is and the field's call raises it afterwards, so both land on the
    // same row and the next pair one row below. A row can be added in the middle without
    // renumbering.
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
    // Takes up the column's spare height, so the groups stay together at the top.
    left->addStretch(1);

    // PERSONALIZZA HOME
    auto* gbHome = new QGroupBox(QStringLiteral("PERSONALIZZA HOME"), this);
    auto* home = new QGridLayout(gbHome);
    home->setHorizontalSpacing(6);
    // Slots count from 1 in the object names, in the Tag property and in the calls to
    // selectSlot(), while cbH and imgH count from 0; showSlot() makes the step between the two.
    for (int i = 1; i <= ImpostazioniLogic::kSlots; ++i) {
        auto* img = new QLabel(gbHome);
        img->setObjectName(QStringLiteral("imgH%1").arg(i));
        img->setFixedSize(32, 32);
        // The picture is stretched to the fixed 32 by 32, whatever the size of its file.
        img->setScaledContents(true);
        auto* cb = new QComboBox(gbHome);
        cb->setObjectName(QStringLiteral("cbH%1").arg(i));
        cb->setProperty("Tag", i);
        cb->addItems(ImpostazioniLogic::slotItems());
        cb->setMinimumContentsLength(14);
        // activated comes just from the user's choice, so showSlot(), which sets the box from
        // code, does not lead back here. i and cb are captured by value because they change with
        // each turn of the loop.
        connect(cb, &QComboBox::activated, this, [this, i, cb] { selectSlot(i, cb->currentText()); });
        // Four slots go in each block, and a block is three cells wide: number, picture, box. Slot
        // 4 lands on row 3, column 0; slot 5 on row 0, column 3; slot 8 on row 3, column 3.
        const int row = (i - 1) % 4, col = (i - 1) / 4 * 3;
        auto* num = caption(QString::number(i), gbHome);
        num->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        home->addWidget(num, row, col);
        home->addWidget(img, row, col + 1);
        home->addWidget(cb, row, col + 2);
        // The two lists must grow together, one entry a slot, since showSlot() uses the same index
        // for both.
        cbH << cb;
        imgH << img;
    }
    // Columns 2 and 5 hold the boxes of the two blocks; they take the spare width, the numbers and
    // pictures none.
    home->setColumnStretch(2, 1);
    home->setColumnStretch(5, 1);
    tsAnimazione = new ToggleSwitch(QStringLiteral("SI  ANIMAZIONE"), QStringLiteral("NO ANIMAZIONE"), gbHome);
    tsAnimazione->setObjectName(QStringLiteral("tsAnimazione"));
    btRipristinaDefault = new QPushButton(QStringLiteral("Ripristina DEFAULT"), gbHome);
    // A push button in a dialog can become the one that Enter presses. It is switched off for the
    // other push buttons of this window, so that Enter goes to btConferma.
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
    // The slots fill rows 0 to 3, so the bar goes in row 4 across all six columns.
    home->addLayout(homeBar, 4, 0, 1, 6);
    middle->addWidget(gbHome);

    // RISORSE UMANE
    auto* gbRU = new QGroupBox(QStringLiteral("RISORSE UMANE"), this);
    auto* ru = new QGridLayout(gbRU);
    tsRUVisibili = new ToggleSwitch(QStringLiteral("SI"), QStringLiteral("NO"), gbRU);
    tsRUVisibili->setObjectName(QStringLiteral("tsRUVisibili"));
    // clicked and not toggled: loadValues() also sets this switch, and with toggled that would
    // clear the password field and write the option while the window is still opening.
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
    // The file name is built from the icon style of the session at this moment; choosing another
    // style in this window does not redraw the button.
    imgRU->setIcon(QIcon(programImage(QStringLiteral("106_") + Session::current().stileIcone + QStringLiteral(".png"))));
    imgRU->setToolTip(QStringLiteral("Mostra la password digitata"));
    // Needed for the Leave event, with which eventFilter() hides the password again after the
    // click below has shown it.
    imgRU->installEventFilter(this);
    connect(imgRU, &QToolButton::clicked, this, [this] { ePWDRisorseUmane->setEchoMode(QLineEdit::Normal); });
    connect(ePWDRisorseUmane, &QLineEdit::editingFinished, this, [this] {
        // Passing through the field, or emptying it, leaves the stored password as it is.
        if (!ePWDRisorseUmane->isModified() || ePWDRisorseUmane->text().isEmpty())
            return;
        ImpostazioniLogic::setHrPassword(ePWDRisorseUmane->text());
        // Tells done() that this text is already stored; without it, closing the window would
        // write the password a second time.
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

    // Builds one tolerance row: a field with its two arrow buttons. The pointers are taken by
    // reference so that the window's own members are filled, and the row's layout is returned for
    // the caller to place.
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
    // One step by an arrow button or key: the new figure is shown, stored and worked into the
    // explanation. setText() resets the field's modified mark, so leaving the field afterwards
    // does not write the same value again.
    auto tolerance = [this](QLineEdit* e, const OptionDecl& option, bool upward) {
        e->setText(upward ? ImpostazioniLogic::toleranceUp(e->text()) : ImpostazioniLogic::toleranceDown(e->text()));
        Option(option).set(QString::number(figureOf(e).value.toInteger()));
        setInfoRU();
    };
    // Pairs each field with its option so that one loop serves both. The fields are created by the
    // two spin() calls above, so the table cannot move up.
    const std::pair<QLineEdit*, const OptionDecl*> tolerances[] = {{eMinEntrata, &opt::MinTolleranzaENT},
                                                                   {eMinUscita, &opt::MinTolleranzaUSC}};
    for (const auto& t : tolerances) {
        QLineEdit* edit = t.first;
        const OptionDecl* option = t.second;
        holdFigure(edit, 0, edit == eMinEntrata ? QStringLiteral("Tolleranza ENTRATA (min)")
                                                : QStringLiteral("Tolleranza USCITA (min)"));
        // Brings the field's Up and Down keys to eventFilter(), which turns them into clicks on
        // the arrow buttons.
        edit->installEventFilter(this);
        // The loop's table is gone once buildUi() returns, so the handler keeps copies of the two
        // pointers, not a reference to the pair.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, option] {
            if (!edit->isModified())
                return;
            // Reset before a warning can appear, so that a further end of editing with the same
            // text does nothing.
            edit->setModified(false);
            // Whole minutes from 0 to 600: another figure is refused, and the
            // field shows the stored tolerance again.
            const TakenFigure m = figureOf(edit);
            // The figure's own refusal comes first, then the range: 0 and 600 pass, -5 and 601 are
            // refused. An empty field skips the range check and goes on to be stored as its
            // figure's value.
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
                // The field goes back to what the option holds, not to what it showed before; a
                // stored text that is not a number shows as 0.
                edit->setText(QString::number(Option(*option).text().toInt()));
                return;
            }
            // Shows the very number that is stored on the next line, whatever form it was typed
            // in.
            edit->setText(QString::number(m.value.toInteger()));
            Option(*option).set(QString::number(m.value.toInteger()));
            setInfoRU();
        });
    }
    // The helper is a local of buildUi(), so each of the four connections takes its own copy. The
    // last argument gives the direction: true raises the tolerance, false lowers it.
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
    // The option is written at the click, and the explanation, whose lines depend on the way of
    // rounding, is built anew. loadValues() sets the switch without coming through here and
    // refreshes the text itself.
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
    // The lines are written in yellow or orange by setInfoRU(), so they need a dark ground of
    // their own whatever visual style is chosen.
    setOwnGround(reInfoRU, QColor(0x34, 0x37, 0x3e), QStringLiteral("border-radius: 4px;"));
    ru->addWidget(reInfoRU, 4, 0, 1, 4);
    middle->addWidget(gbRU);

    // FITOFARMACI
    auto* gbFito = new QGroupBox(QStringLiteral("FITOFARMACI"), this);
    auto* fito = new QHBoxLayout(gbFito);
    eMaxRame = new QLineEdit(gbFito);
    eMaxRame->setObjectName(QStringLiteral("eMaxRame"));
    // A starting figure from the option's declaration. The field is bound as KgRame7Anni, so its
    // text is written when the window closes and not when the field is left.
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
    // A place set by loadValues() does not come through here, so opening the window does not store
    // the place again.
    connect(cbFilterByLuogo, &QComboBox::activated, this, [this] { meteoPlaceChosen(); });
    dbLAT = new QLineEdit(gbMeteo);
    dbLAT->setObjectName(QStringLiteral("dbLAT"));
    // The coordinates come from the chosen place and are passed on from these fields to
    // setMeteoPlace(), so they are not open to typing.
    dbLAT->setReadOnly(true);
    dbLNG = new QLineEdit(gbMeteo);
    dbLNG->setObjectName(QStringLiteral("dbLNG"));
    dbLNG->setReadOnly(true);
    imgLuogo = new QLabel(gbMeteo);
    imgLuogo->setObjectName(QStringLiteral("imgLuogo"));
    // The size has to be fixed already now: showPlacePicture() scales to the label's size and
    // first runs before the window is shown and laid out.
    imgLuogo->setFixedSize(96, 64);
    imgLuogo->setAlignment(Qt::AlignCenter);
    imgLuogo->setFrameShape(QFrame::StyledPanel);
    cbGGMeteo = new QComboBox(gbMeteo);
    cbGGMeteo->setObjectName(QStringLiteral("cbGGMeteo"));
    // The blank item lets the user go back to no fixed day; its empty text is passed on like the
    // others.
    cbGGMeteo->addItems({QString(), QStringLiteral("OGGI"), QStringLiteral("DOMANI")});
    connect(cbGGMeteo, &QComboBox::activated, this,
            [this] { ImpostazioniLogic::setGGMeteo(cbGGMeteo->currentText()); });
    // Both states have the same caption, so here just the knob's side and the track's colour tell
    // on from off.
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
    // Column 3 across rows 0 to 2, beside the three rows of fields.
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
        // Creating the item with the list as its parent already adds it, so count() below includes
        // it and the object names start at ckAllinea1.
        auto* it = new QListWidgetItem(clbAllineaImg);
        // The box's text is the table's name, and allineaImmagini() hands that text on as the
        // table to work on; a friendlier caption would need another place for the name.
        auto* box = new QCheckBox(t, clbAllineaImg);
        box->setObjectName(QStringLiteral("ckAllinea%1").arg(clbAllineaImg->count()));
        // The item has no text of its own to measure, so it takes its height from the check box
        // laid over it.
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
    // The boxes are widgets laid over the items, so they are fetched through itemWidget(); the
    // items' own check states are not used.
    auto tickAll = [this](bool on) {
        for (int i = 0; i < clbAllineaImg->count(); ++i)
            if (auto* box = qobject_cast<QCheckBox*>(clbAllineaImg->itemWidget(clbAllineaImg->item(i))))
                box->setChecked(on);
    };
    // The two radio buttons act as commands: clicked comes also when the button is already chosen,
    // so T ticks everything again after single boxes were changed by hand.
    connect(rbTutti, &QRadioButton::clicked, this, [tickAll] { tickAll(true); });
    connect(rbNessuno, &QRadioButton::clicked, this, [tickAll] { tickAll(false); });
    btAllinea = new QPushButton(QStringLiteral("ALLINEA IMG DB"), gbImg);
    btAllinea->setObjectName(QStringLiteral("btAllinea"));
    btAllinea->setAutoDefault(false);
    connect(btAllinea, &QPushButton::clicked, this, &ImpostazioniForm::allineaImmagini);
    // The dots are the resting text; allineaImmagini() shows the current table and row in these
    // two labels and puts the dots back at the end.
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
    // On stands for EXPLORER, off for EDGE. The switch has no handler here: it is bound as
    // WebNavigator and written when the window closes.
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
    // The range comes before the value, because a spin box forces a value into the range it has at
    // that moment.
    seOregg->setRange(1, 12);
    seOregg->setValue(Option(opt::OreGGLavorazione).defaultText().toInt());
    seGGPrimaLavProg = new QSpinBox(gbLavProg);
    seGGPrimaLavProg->setObjectName(QStringLiteral("seGGPrimaLavProg"));
    // Zero is allowed for the days before, while the hours and the days after start at 1.
    seGGPrimaLavProg->setRange(0, 10);
    seGGPrimaLavProg->setValue(Option(opt::GGPrimaLavProg).defaultText().toInt());
    seGGDopoLavProg = new QSpinBox(gbLavProg);
    seGGDopoLavProg->setObjectName(QStringLiteral("seGGDopoLavProg"));
    seGGDopoLavProg->setRange(1, 30);
    seGGDopoLavProg->setValue(Option(opt::GGDopoLavProg).defaultText().toInt());
    // Both boxes stay empty here; loadValues() fills them from the database.
    cbAzLavoProg = new QComboBox(gbLavProg);
    cbColturaLavo = new QComboBox(gbLavProg);
    lav->addWidget(seOregg, 0, 0);
    lav->addWidget(seGGPrimaLavProg, 0, 1);
    lav->addWidget(seGGDopoLavProg, 0, 2);
    lav->addWidget(cbAzLavoProg, 1, 0);
    lav->addWidget(cbColturaLavo, 1, 1);
    // Hidden but fully built, because the constructor and loadValues() use these controls without
    // asking whether they exist.
    gbLavProg->setVisible(false);
    right->addWidget(gbLavProg);
    right->addStretch(1);
    // Connected after the defaults were set above, so those do not reach the options. Later
    // changes from code are held back by m_loading, as valueChanged does not tell them from the
    // user's.
    auto spinWrite = [this](QSpinBox* s, const OptionDecl& option) {
        // option is captured by reference: it refers to the declaration in opt, not to a local of
        // this function, so it is still there when the signal comes.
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
        // The blank item has no ID, so choosing it stores an empty text, which loadValues() shows
        // as the blank item again.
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
    btAnnulla->setMinimumWidth(110);
    btConferma->setMinimumWidth(110);
    buttons->addWidget(btAnnulla);
    buttons->addWidget(btConferma);
    // The buttons go into the window's own layout and not into the page, which is what keeps them
    // out of the scrolling.
    root->addLayout(buttons);
    // Both ways end in done(), so the options written at closing are stored after "Annulla" as
    // well; what it drops is the new login password.
    connect(btAnnulla, &QPushButton::clicked, this, &ImpostazioniForm::reject);
    connect(btConferma, &QPushButton::clicked, this, &ImpostazioniForm::accept);

    // Immediate writes.
    connect(cbStili, &QComboBox::activated, this, [this] {
        // The blank item goes back to the program's own style.
        const QString style = cbStili->currentText().isEmpty() ? styles::defaultName() : cbStili->currentText();
        // The style is seen and stored at the moment of the choice; "Annulla" does not bring the
        // former one back.
        applyVisualStyle(style);
        ImpostazioniLogic::setStyleOption(opt::StileForm, style);
    });
    // Unlike the visual style, the icon styles are just stored here; this window's own pictures
    // are not reloaded.
    connect(cbStileIcone, &QComboBox::activated, this,
            [this] { ImpostazioniLogic::setStyleOption(opt::StileIcone, cbStileIcone->currentText()); });
    connect(cbStileIconeSEL, &QComboBox::activated, this, [this] {
        ImpostazioniLogic::setStyleOption(opt::StileIconeSEL, cbStileIconeSEL->currentText());
    });
    // An address is checked and stored when its field is left, and just if the user changed it.
    // The mark is reset whatever saveAddress() made of the text, so leaving the field again
    // without typing does not repeat the message.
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
    // Leaving this field stores nothing yet: the password waits in m_newAccountPassword for
    // "Conferma". This makes it a pending change for hasPendingChanges().
    connect(eServer_Password, &QLineEdit::editingFinished, this, [this] {
        if (!eServer_Password->isModified())
            return;
        eServer_Password->setModified(false);
        if (eServer_Password->text().isEmpty()) {
            // Emptying the field also drops a password taken earlier in this window, so "Conferma"
            // does not write one that is no longer on screen.
            m_newAccountPassword.clear();
            Prompter::instance().message(QStringLiteral("Inmpossibile inserire una Password VUOTA"));
            return;
        }
        m_newAccountPassword = eServer_Password->text();
    });
    connect(cbPECPreset, &QComboBox::activated, this, [this](int index) { applyPreset(index); });
    // textEdited comes from typing and not from clear(), so the emptying done by applyPreset()
    // leaves the flag alone, while a newly typed password cancels the request to clear the stored
    // one.
    connect(ePECPassword, &QLineEdit::textEdited, this, [this] { m_pecPasswordCleared = false; });
}

} // namespace orv
