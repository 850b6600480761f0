/*
 * Builds and runs the main window: a column of tiles that open the program's areas, a dashboard,
 * the logo and an info box with the help menu. MainMenuLogic answers the questions that need
 * options, the database or a prompt, and MainMenu turns the answers into visible, hidden or opened
 * tiles. A click goes through openTile, which opens the console and then announces its closing
 * through AreaRegistry; afterTileClosed and the dashboard refresh what the flags name. Tiles are
 * created disabled and without pictures, and AbilitaModuli must run before they can be used.
 * Visibility is settled in applyTileVisibility from m_rights and the human-resources option.
 */
#include "MainMenu.h"

#include "Dashboard.h"
#include "ImpostazioniForm.h"
#include "WindowPlacement.h"

#include "base/Clock.h"
#include "base/Crypto.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "reports/ImportaQuindal.h"
#include "reports/ReportDesigner.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/editors/TextWindow.h"
#include "toolkit/files/Files.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/net/Net.h"
#include "toolkit/options/Options.h"
#include "toolkit/options/ProgramOptions.h"
#include "toolkit/window/HintTimings.h"
#include "CoreOptions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <map>

namespace orv {

namespace {

// Options are read where they are written: on the second link to the main
// database when it is there.
DbRole optionsRole() {
    return DBData::instance().isConnected(DbRole::MainAux) ? DbRole::MainAux : DbRole::Main;
}

// An empty result means that no tile has this number; openTile relies on it to ignore unknown
// numbers.
QString hintOf(int number) {
    for (const TileInfo& t : mainMenuTiles())
        if (t.number == number)
            return t.hint;
    return {};
}

} // namespace

// The numbers run from 100 to 112 without a gap, and the constructor uses number - 100 as the grid
// row, so a new entry should continue the series. The flags name what is to be refreshed after the
// area closes. The table is built once and shared by reference.
const QVector<TileInfo>& mainMenuTiles() {
    static const QVector<TileInfo> tiles = {
        {100, QStringLiteral("Anagrafiche"), AfterClose::Deadlines | AfterClose::Rights},
        {101, QStringLiteral("Archivio Terreni"), AfterClose::Deadlines | AfterClose::Surfaces},
        {102, QStringLiteral("Risorse Umane"), AfterClose::Deadlines},
        {103, QStringLiteral("Lavorazioni")},
        {104, QStringLiteral("Quaderno di Campagna"), AfterClose::Treatments},
        {105, QStringLiteral("Meteo")},
        {106, QStringLiteral("Controllo Visivo")},
        {107, QStringLiteral("Segnalazioni da APP")},
        {108, QStringLiteral("Alert"), AfterClose::Deadlines},
        {109, QStringLiteral("Raccolta - Disciplinari")},
        {110, QStringLiteral("Terzisti - Squadre di Lavoro")},
        {111, QStringLiteral("Contabilità Aziendale")},
        {112, QStringLiteral("Impostazioni"), AfterClose::Options},
    };
    return tiles;
}

// ---- MainMenuLogic ----------------------------------------------------------------

QString MainMenuLogic::rightOptionName(const QString& operatorId, int tile) {
    // Operator "7" and tile 103 give "Utente_7_103". countGrantedRights searches for the same
    // "Utente_" prefix, so the two must change together.
    return QStringLiteral("Utente_%1_%2").arg(operatorId).arg(tile);
}

// Counts the rights switched on for all operators of the account, not for one of them. No
// connection and a database error also give 0, which verificaAbilitaUtente reads as "no rights in
// use".
int MainMenuLogic::countGrantedRights() {
    DBData& d = DBData::instance();
    if (!d.isConnected(optionsRole()))
        return 0;
    try {
        // STARTING WITH takes the prefix literally: "_" is no wildcard here.
        return d.scalar(optionsRole(),
                        QStringLiteral("SELECT COUNT(ID) FROM OPZIONI WHERE ACCOUNT = :A "
                                       "AND PARAM_NAME STARTING WITH :P AND PARAM_VALUE = :V"),
                        {{QStringLiteral("A"), accountUtente()},
                         {QStringLiteral("P"), QStringLiteral("Utente_")},
                         {QStringLiteral("V"), QStringLiteral("SI")}})
            .toInt();
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return 0;
    }
}

// The account is part of the condition, so an operator of another account does not count. After a
// database error the message is shown and the id is treated as unknown.
bool MainMenuLogic::operatorExists(qint64 id) {
    try {
        const QVariant v = DBData::instance().scalar(
            DbRole::Main, QStringLiteral("SELECT FIRST 1 ID FROM OPERATORI WHERE ID = :ID AND ACCOUNT = :A"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("A"), accountUtente()}});
        return v.isValid() && !v.isNull();
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
}

// An operator id that needs no row in OPERATORI. It skips only that lookup: its tiles are still
// read from the options, like those of any other id. Trimmed because it is compared with a trimmed
// entry.
QString MainMenuLogic::allTilesOperatorId() {
    return Installation::current().text(QStringLiteral("Accesso/IdUtenteTutti"), QStringLiteral("999")).trimmed();
}

// nullopt means that no rights are in use, and the caller then changes nothing. A map holds an
// answer for each tile from kFirstRightTile to kLastRightTile; when the prompt is cancelled or the
// id is not accepted, these answers are all false.
std::optional<QMap<int, bool>> MainMenuLogic::verificaAbilitaUtente() {
    if (countGrantedRights() == 0)
        return std::nullopt;

    bool valid = false;
    // An id already held is taken as valid without a prompt or a lookup, so later calls, such as
    // the one after the tile with AfterClose::Rights closes, do not ask again.
    QString id = idUtenteAccesso.trimmed();
    if (!id.isEmpty()) {
        valid = true;
    } else {
        const std::optional<QString> typed =
            Prompter::instance().askText(QStringLiteral("Accesso Utente"), QStringLiteral("Inserire ID Utente"));
        id = typed ? typed->trimmed() : QString();
        // Cancelling and confirming an empty field come to the same: no message, and no valid id.
        if (id.isEmpty()) {
            valid = false;
        } else if (!IsNumeric(id)) {
            Prompter::instance().message(QStringLiteral("Valore non numerico"));
        } else if (id == allTilesOperatorId()) {
            valid = true;
        } else {
            // toLongLong clears the flag for text such as "1.5" or a number beyond 64 bits, and
            // the && then skips the query.
            bool whole = false;
            const qint64 n = id.toLongLong(&whole);
            valid = whole && operatorExists(n);
            if (!valid)
                Prompter::instance().message(QStringLiteral("Operatore Inesistente"));
        }
        // Only an accepted id is remembered; after a refused one the next call asks again.
        if (valid)
            idUtenteAccesso = id;
    }

    QMap<int, bool> visible;
    // For id "7" and tile 103 the option read carries the suffix "7_103". Without a valid id the
    // && stops before any option is read.
    for (int n = kFirstRightTile; n <= kLastRightTile; ++n) {
        visible[n] = valid && Option(opt::UtenteTile, QStringLiteral("%1_%2").arg(id).arg(n)).isOn();
    }
    return visible;
}

bool MainMenuLogic::humanResourcesTileVisible() { return Option(opt::VisibleRisorseUmane).isOn(); }

// Decides what a click on the tile column means for the human-resources area. An option never
// stored gives Nothing, even with the keys held; the "on" value gives ShowTile without a password.
// With any other value, only a left click with Ctrl and Alt leads to the password prompt.
MainMenuLogic::HrAccess MainMenuLogic::humanResourcesAccess(bool leftWithCtrlAlt) {
    const QVariant v = Option(opt::VisibleRisorseUmane).stored();
    if (v.isNull())
        return HrAccess::Nothing;
    if (v.toString() == QLatin1String(opt::VisibleRisorseUmane.onValue))
        return HrAccess::ShowTile;
    if (!leftWithCtrlAlt)
        return HrAccess::Nothing;
    const std::optional<QString> typed = Prompter::instance().askText(
        QStringLiteral("Password di Accesso"), QStringLiteral("Digitare la Password di Accesso "), true);
    if (!typed)
        return HrAccess::Nothing;
    // Tested apart from the check below, which returns false for an empty password too: without
    // this step, an installation that has no password set would answer "Password Errata" instead
    // of staying silent.
    const QVariant stored = Option(opt::PWDRisorseUmane).stored();
    if (stored.isNull() || stored.toString().isEmpty())
        return HrAccess::Nothing;
    if (checkHumanResourcesPassword(*typed))
        return HrAccess::Open;
    Prompter::instance().message(QStringLiteral("Password Errata"));
    return HrAccess::Refused;
}

// Takes the same two stored forms as the login does, a hash or clear text, and leaves a current
// hash in the option after a good entry. The clear form is compared through the SHA-256 of both
// sides, so both values are 32 bytes long whatever was typed. An empty stored password matches
// nothing.
bool MainMenuLogic::checkHumanResourcesPassword(const QString& typed) {
    const Option option(opt::PWDRisorseUmane);
    const QString stored = option.text();
    if (stored.isEmpty())
        return false;
    if (crypto::isPasswordHash(stored)) {
        const bool ok = crypto::verifyPassword(typed, stored);
        // A hash of fewer rounds than new ones get is made again at a good entry.
        if (ok && crypto::needsRehash(stored))
            option.set(crypto::hashPassword(typed));
        return ok;
    }
    // A password kept in clear by an older version: compared in constant
    // time, accepted once and replaced by its hash.
    const bool ok = crypto::constantTimeEquals(crypto::sha256(typed.toUtf8()), crypto::sha256(stored.toUtf8()));
    // Written only after a match; a wrong entry must not replace the stored password.
    if (ok)
        option.set(crypto::hashPassword(typed));
    return ok;
}

// Number 103 with letter "B" gives "ProgramImages/IconeProgramma/103_B.png" in the installation's
// folder. Without an installation the path is relative to the current directory. Whether the file
// exists is left to the caller.
QString MainMenuLogic::tilePicturePath(int number, const QString& letter) {
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QString();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/%1_%2.png").arg(number).arg(letter));
}

// The name is fixed and only the suffix follows the picked file: "Foto.PNG" becomes
// "imgLogoMail.png". A later logo with the same suffix therefore takes the place of the earlier
// one.
QString MainMenuLogic::logoFileName(const QString& pickedFile) {
    const QString suffix = QFileInfo(pickedFile).suffix().toLower();
    return QStringLiteral("imgLogoMail") + (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
}

// The option holds a bare file name and the folder is added here, so the setting stays good when
// the work folder moves. Empty when no name is stored or the file is gone; loadLogo then draws the
// text logo.
QString MainMenuLogic::storedLogoPath() {
    const QString name = Option(opt::imgLogoMail).text();
    if (name.trimmed().isEmpty())
        return {};
    const QString path =
        safeJoin(QDir(Installation::current().workFolder()).filePath(QStringLiteral("Tmp")), name.trimmed());
    return QFile::exists(path) ? path : QString();
}

// A configured program settles the matter: if it cannot be found, the result is empty and the
// usual places are not tried. With nothing configured, the "Assistenza" folder comes first and the
// search path second. An empty result means not installed.
QString MainMenuLogic::locateAssistanceTool(const QString& caption, const QStringList& programNames) {
    const QString configured = Installation::current().text(QStringLiteral("Assistenza/") + caption).trimmed();
    if (!configured.isEmpty()) {
        const QFileInfo fi(Installation::current().resolve(configured));
        // A value with a slash, such as "tools/help", is taken as a path and must be an executable
        // file; a bare "help" is looked up on the search path.
        if (configured.contains(QLatin1Char('/')))
            return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
        return QStandardPaths::findExecutable(configured);
    }
    const QDir local(QDir(Installation::current().workFolder()).filePath(QStringLiteral("Assistenza")));
    for (const QString& n : programNames) {
        const QFileInfo fi(local.filePath(n));
        if (fi.isFile() && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    // A second loop rather than a second test in the first one: a local copy under any of the
    // names goes before a program on the search path.
    for (const QString& n : programNames) {
        const QString found = QStandardPaths::findExecutable(n);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Gives the path without looking for the file; openManual does that before opening it.
QString MainMenuLogic::manualPath() {
    return QDir(Installation::current().workFolder()).filePath(QStringLiteral("Assistenza/MANUALE ORVANTIA.pdf"));
}

// ---- MainMenu -----------------------------------------------------------------------

MainMenu::MainMenu(QWidget* parent) : QMainWindow(parent) {
    // Only the widgets and their connections are made here. Pictures, rights and the
    // marker-dependent buttons follow in AbilitaModuli and in the first showEvent.
    setObjectName(QStringLiteral("frmMainMenuOV"));
    setWindowTitle(QStringLiteral("Calverra"));
    setWindowState(Qt::WindowNoState);
    resize(1180, 760);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The column of tiles: one row each, the rows of equal height; a hidden
    // tile keeps its row.
    m_column = new QWidget(central);
    m_column->setObjectName(QStringLiteral("GridPanel1"));
    m_column->setAttribute(Qt::WA_StyledBackground, true);
    m_column->setFixedWidth(42);
    // The filter brings the column's resizing, which sets the icon size, and the clicks that fall
    // beside the visible tiles.
    m_column->installEventFilter(this);
    auto* grid = new QGridLayout(m_column);
    grid->setContentsMargins(0, 2, 0, 2);
    grid->setSpacing(0);
    for (const TileInfo& t : mainMenuTiles()) {
        auto* b = new QToolButton(m_column);
        // ShowSEL reads the number from the seventh character on, so the prefix must keep its six
        // letters.
        b->setObjectName(QStringLiteral("imgMod%1").arg(t.number));
        b->setToolTip(t.hint);
        b->setIconSize(QSize(30, 30));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Expanding);
        sp.setRetainSizeWhenHidden(true);
        b->setSizePolicy(sp);
        // On a short screen the tiles shrink with their pictures.
        b->setMinimumSize(24, 24);
        // AbilitaModuli enables the tile; until then ShowSEL ignores the mouse passing over it.
        b->setEnabled(false);
        // The key by which tile(), AbilitaModuli and applyTileVisibility recognise the button.
        b->setProperty("tileNumber", t.number);
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, n = t.number] { openTile(n); });
        grid->addWidget(b, t.number - 100, 0);
        grid->setRowStretch(t.number - 100, 1);
        m_tiles << b;
    }
    row->addWidget(m_column);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 10, 14, 8);
    body->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    imgMir = new QLabel(this);
    imgMir->setObjectName(QStringLiteral("imgMir"));
    imgMir->setAlignment(Qt::AlignCenter);
    imgMir->setToolTip(QStringLiteral("Doppio Click sull'Immagine per caricare un Immagine PERSONALIZZATA"));
    // QLabel has no double-click signal, so the event filter has to catch it.
    imgMir->installEventFilter(this);
    top->addStretch(1);

    // The info box: version, report designer, help, maker-internal tools.
    m_info = new QFrame(this);
    m_info->setObjectName(QStringLiteral("gbInfo"));
    auto* info = new QGridLayout(m_info);
    info->setContentsMargins(10, 6, 10, 6);
    info->setHorizontalSpacing(8);
    info->setVerticalSpacing(4);
    lbVersion = new QLabel(m_info);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    info->addWidget(lbVersion, 0, 0);

    imgPersonalizzaStampe = new QToolButton(m_info);
    imgPersonalizzaStampe->setObjectName(QStringLiteral("imgPersonalizzaStampe"));
    imgPersonalizzaStampe->setToolTip(QStringLiteral("PERSONALIZZA STAMPE"));
    imgPersonalizzaStampe->setIconSize(QSize(25, 25));
    imgPersonalizzaStampe->setAutoRaise(true);
    imgPersonalizzaStampe->setCursor(Qt::PointingHandCursor);
    imgPersonalizzaStampe->setVisible(false);
    connect(imgPersonalizzaStampe, &QToolButton::clicked, this,
            [this] { reports::ReportDesigner::customizeTemplate(this); });
    info->addWidget(imgPersonalizzaStampe, 0, 1);

    // Stands outside mainMenuTiles and m_tiles, so the operator's rights never hide it. It has no
    // clicked connection: the event filter opens the help menu when the left button is released
    // over it.
    imgMod200 = new QToolButton(m_info);
    imgMod200->setObjectName(QStringLiteral("imgMod200"));
    imgMod200->setProperty("Tag", 200);
    imgMod200->setProperty("tileNumber", 200);
    imgMod200->setIconSize(QSize(25, 25));
    imgMod200->setFixedSize(31, 31);
    imgMod200->setAutoRaise(true);
    imgMod200->setCursor(Qt::PointingHandCursor);
    imgMod200->installEventFilter(this);
    info->addWidget(imgMod200, 0, 2);

    btMandaPECAssistenza = new QPushButton(QStringLiteral("Manda PEC Assistenza"), m_info);
    btMandaPECAssistenza->setObjectName(QStringLiteral("btMandaPECAssistenza"));
    btMandaPECAssistenza->setVisible(false);
    btMandaPECAssistenza->installEventFilter(this);
    cbtestAss = new QCheckBox(QStringLiteral("Test"), m_info);
    cbtestAss->setObjectName(QStringLiteral("cbtestAss"));
    cbtestAss->setChecked(true);
    cbtestAss->setVisible(false);
    info->addWidget(btMandaPECAssistenza, 1, 0);
    info->addWidget(cbtestAss, 1, 1, 1, 2);
    top->addWidget(m_info, 0, Qt::AlignRight | Qt::AlignTop);
    body->addLayout(top);

    dashboard = new Dashboard(this);
    // The logo stands in the middle of the dashboard's room while it is off.
    dashboard->setLogo(imgMir);
    body->addWidget(dashboard, 1);
    // The logo shows while the dashboard is off; the dashboard's shortcuts
    // open the areas as their tiles do.
    connect(dashboard, &Dashboard::statisticsToggled, this, [this](bool on) { imgMir->setVisible(!on); });
    connect(dashboard, &Dashboard::alertConsoleRequested, this, [this] { openTile(108); });
    connect(dashboard, &Dashboard::landBrowserRequested, this, [this] { openTile(101); });
    connect(dashboard, &Dashboard::templateDesignerRequested, this,
            [this] { reports::ReportDesigner::customizeTemplate(this); });
    // After a console closes the menu restyles itself first, then the
    // dashboard refreshes what the tile names.
    connect(&AreaRegistry::current(), &AreaRegistry::tileClosed, this,
            [this](int, AfterCloseFlags after) { afterTileClosed(after); });
    // Qt calls the slots of a signal in the order in which they were connected, so this connection
    // must stay below the one to afterTileClosed.
    connect(&AreaRegistry::current(), &AreaRegistry::tileClosed, dashboard, &Dashboard::refreshAfterClose);
    row->addLayout(body, 1);
    setCentralWidget(central);

    lbServer = new QLabel(this);
    lbServer->setObjectName(QStringLiteral("lbServer"));
    statusBar()->addPermanentWidget(lbServer);

    // Help menu.
    pmHelp = new QMenu(this);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    // The program's version first, so that the address below is not taken for it.
    QAction* miVersione = pmHelp->addAction(QStringLiteral("Versione ") + FileVersion());
    miVersione->setObjectName(QStringLiteral("miVersione"));
    miVersione->setEnabled(false);
    miIP = pmHelp->addAction(QStringLiteral("0.0.0.0"));
    miIP->setObjectName(QStringLiteral("miIP"));
    pmHelp->addSeparator();
    // The first text is both the menu entry and the settings key under "Assistenza/", so changing
    // a caption also changes which setting is read. The names after it are tried in the order
    // given.
    const QList<QPair<QString, QStringList>> tools = {
        {QStringLiteral("AnyDesk"), {QStringLiteral("anydesk"), QStringLiteral("AnyDesk")}},
        {QStringLiteral("Supremo"), {QStringLiteral("supremo"), QStringLiteral("Supremo")}},
        {QStringLiteral("TeamViewerQS9"), {QStringLiteral("TeamViewerQS9"), QStringLiteral("teamviewer")}},
        {QStringLiteral("TeamViewerQS15"), {QStringLiteral("TeamViewerQS15"), QStringLiteral("teamviewer")}},
    };
    const QStringList actionNames = {QStringLiteral("miAnyDesk"), QStringLiteral("miSupremo"),
                                     QStringLiteral("miTVQ09"), QStringLiteral("miTVQ15")};
    // actionNames is read by the same index, so it needs one entry for each tool, in the same
    // order.
    for (int i = 0; i < tools.size(); ++i) {
        QAction* a = pmHelp->addAction(tools[i].first);
        a->setObjectName(actionNames[i]);
        connect(a, &QAction::triggered, this, [this, t = tools[i]] { startAssistance(t.first, t.second); });
    }
    pmHelp->addSeparator();
    QAction* manual = pmHelp->addAction(QStringLiteral("Manuale del Programma"));
    manual->setObjectName(QStringLiteral("MANUALEORVANTIA1"));
    connect(manual, &QAction::triggered, this, &MainMenu::openManual);
    connect(pmHelp, &QMenu::aboutToShow, this, &MainMenu::pmHelpPopup);

    // Maker-internal tools.
    pmCOSE_DA_PARTE = new QMenu(this);
    pmCOSE_DA_PARTE->setObjectName(QStringLiteral("pmCOSE_DA_PARTE"));
    QAction* cerca = pmCOSE_DA_PARTE->addAction(QStringLiteral("Cerca Articolo"));
    cerca->setObjectName(QStringLiteral("CercaArticolo1"));
    connect(cerca, &QAction::triggered, this, [this] { showEInvoiceText(false); });
    QAction* pagamenti = pmCOSE_DA_PARTE->addAction(QStringLiteral("Pagamenti"));
    pagamenti->setObjectName(QStringLiteral("Pagamenti1"));
    connect(pagamenti, &QAction::triggered, this, [this] { showEInvoiceText(true); });
    QAction* quindal = pmCOSE_DA_PARTE->addAction(QStringLiteral("Importa Quindal"));
    quindal->setObjectName(QStringLiteral("ImportaQuindal1"));
    connect(quindal, &QAction::triggered, this, [this] { quindal::ImportaQuindal1Click(this); });
    QAction* pec = pmCOSE_DA_PARTE->addAction(QStringLiteral("Manda PEC Assistenza"));
    pec->setObjectName(QStringLiteral("MandaPECAssistenza1"));
    pec->setEnabled(false);   // the maker's own mailing is not part of the program

    // Without a connected database this shows the text logo; showEvent loads the logo once more.
    loadLogo();
}

MainMenu::~MainMenu() = default;

// Returns nullptr for a number without a button, so the caller has to test the result.
QToolButton* MainMenu::tile(int number) const {
    if (number == 200)
        return imgMod200;
    for (QToolButton* b : m_tiles)
        if (b->property("tileNumber").toInt() == number)
            return b;
    return nullptr;
}

void MainMenu::setServerLabel(const QString& text) { lbServer->setText(text); }

namespace {

// The condition for touching the stored window placement: a current installation and at least one
// of the two links to the main database.
bool optionsReachable() {
    return Installation::hasCurrent() &&
           (DBData::instance().isConnected(DbRole::Main) || DBData::instance().isConnected(DbRole::MainAux));
}

} // namespace

// Places the window from the stored option, or chooses a size when nothing usable is stored. In
// both cases the area is lowered by the height of the title bar; before the window has a frame the
// measured height is 0, and the 30 pixels stand in for it.
void MainMenu::restorePlacement() {
    const QSize minimum = minimumSizeHint().expandedTo(minimumSize());
    const std::optional<WindowPlacement> stored =
        optionsReachable() ? WindowPlacement::fromText(Option(opt::FinestraPrincipale).text()) : std::nullopt;
    // The window's inner rectangle is placed; room is left above it for the
    // title bar, which must stay on the screen to move the window.
    const int title = std::max(30, geometry().top() - frameGeometry().top());
    QRect r;
    if (!stored) {
        // The first start takes most of the screen, centred: on a laptop
        // nearly all of it, on a large screen not a small window in a corner.
        const QRect area = availableAreaFor(nullptr).adjusted(0, title, 0, 0);
        // On an area of 1920 x 1050 the window gets at least 1632 x 945; a larger preferred size
        // wins in either direction.
        const QSize wanted = preferredSize().expandedTo(QSize(area.width() * 85 / 100, area.height() * 9 / 10));
        r = centredInArea(wanted, area, minimum);
    } else {
        // The screen it was on may be gone, smaller or arranged otherwise.
        r = fitToArea(stored->normal, availableAreaAt(stored->normal.center()).adjusted(0, title, 0, 0), minimum);
    }
    // The normal rectangle is set before the window is maximised, so that leaving the maximised
    // state returns to it. m_normalRect is set by hand because moveEvent and resizeEvent skip a
    // window that is not yet visible.
    setGeometry(r);
    m_normalRect = r;
    const bool max = stored && stored->maximized;
    // Only the maximised bit changes; the other state bits stay as they are.
    setWindowState(max ? (windowState() | Qt::WindowMaximized) : (windowState() & ~Qt::WindowMaximized));
}

// While the window is maximised, geometry() is the filled screen, so the rectangle kept by
// moveEvent and resizeEvent is stored instead. Nothing is saved when the options are out of reach
// or the rectangle is empty.
void MainMenu::savePlacement() {
    if (!optionsReachable())
        return;
    WindowPlacement p;
    p.maximized = isMaximized();
    // The inner rectangle of the window when it was last not maximised.
    p.normal = p.maximized && m_normalRect.isValid() ? m_normalRect : geometry();
    if (p.normal.isEmpty())
        return;
    Option(opt::FinestraPrincipale).set(p.toText());
}

// Keeps the last rectangle of the window in its normal state for savePlacement. Maximised,
// full-screen and minimised positions are passed over, and so are changes made before the window
// is visible.
void MainMenu::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    if (isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        m_normalRect = geometry();
}

// The same rule as in moveEvent; both are needed, because dragging the right or lower edge resizes
// the window without moving it.
void MainMenu::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        m_normalRect = geometry();
}

void MainMenu::closeEvent(QCloseEvent* e) {
    savePlacement();
    QMainWindow::closeEvent(e);
}

// The session's style letter picks the file, with a letter of its own for the hover state. If only
// the hover picture is missing, the tile shows its number while the mouse is on it and its picture
// again afterwards.
void MainMenu::loadTilePicture(QToolButton* b, int number, bool hover) {
    const Session& s = Session::current();
    const QString path = MainMenuLogic::tilePicturePath(number, hover ? s.stileIconeSEL : s.stileIcone);
    if (QFile::exists(path)) {
        b->setText(QString());
        b->setIcon(QIcon(path));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        // An installation without its pictures still shows usable tiles.
        b->setIcon(QIcon());
        b->setText(QString::number(number));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

// Gives the tiles their pictures in the session's current style and enables them. It can be
// repeated, and must be after a change of style. Every tile is enabled here; rights act through
// visibility, which is why applyTileVisibility comes last.
void MainMenu::AbilitaModuli() {
    loadTilePicture(imgMod200, 200, false);
    if (Installation::hasCurrent())
        imgPersonalizzaStampe->setIcon(QIcon(QDir(Installation::current().folder())
                                                 .filePath(QStringLiteral("ProgramImages/IconeProgramma/Stampa_") +
                                                           Session::current().stileIcone + QStringLiteral(".png"))));
    for (QToolButton* b : m_tiles) {
        const int n = b->property("tileNumber").toInt();
        b->setProperty("Tag", n);
        loadTilePicture(b, n, false);
        b->setEnabled(true);
    }
    applyTileVisibility();
}

void MainMenu::applyTileVisibility() {
    // Without a link to the main database the option cannot be read, and the tile is then treated
    // as not hidden by the settings.
    const bool hrVisible = DBData::instance().isConnected(DbRole::Main) || DBData::instance().isConnected(DbRole::MainAux)
                               ? MainMenuLogic::humanResourcesTileVisible()
                               : true;
    for (QToolButton* b : m_tiles) {
        const int n = b->property("tileNumber").toInt();
        // A tile with no entry in m_rights is shown, so before any rights have been read the map
        // is empty and hides nothing.
        bool visible = m_rights.value(n, true);
        // The rights never bring back a human-resources tile that the
        // settings hide.
        if (n == 102 && !hrVisible)
            visible = false;
        b->setVisible(visible);
    }
}

// When no rights are in use, the method returns before touching m_rights, and the tiles stay as
// they were.
void MainMenu::verificaAbilitaUtente() {
    const std::optional<QMap<int, bool>> rights = m_logic.verificaAbilitaUtente();
    if (!rights)
        return;
    m_rights = *rights;
    applyTileVisibility();
}

// Any state other than "ON" restores the resting picture. Before AbilitaModuli has set "Tag", the
// number comes from "tileNumber".
void MainMenu::ShowSEL(QToolButton* img, const QString& state) {
    if (!img || !img->isEnabled())
        return;
    const int tag = img->property("Tag").isValid() ? img->property("Tag").toInt()
                                                   : img->property("tileNumber").toInt();
    const bool on = state == QLatin1String("ON");
    // "imgMod104" gives 104. The number stays in imgTagSel after the mouse has left the tile.
    if (on)
        imgTagSel = img->objectName().mid(6).toInt();
    loadTilePicture(img, tag, on);
}

// A hidden tile keeps its row, so a click on its empty place lands on the column and comes here.
// ShowTile brings the tile back if the rights allow it; Open goes straight into the area and
// leaves the tile hidden.
void MainMenu::gridPanelMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    const bool ctrlAlt = button == Qt::LeftButton && (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    switch (MainMenuLogic::humanResourcesAccess(ctrlAlt)) {
    case MainMenuLogic::HrAccess::ShowTile:
        applyTileVisibility();
        break;
    case MainMenuLogic::HrAccess::Open:
        openTile(102);
        break;
    case MainMenuLogic::HrAccess::Nothing:
    case MainMenuLogic::HrAccess::Refused:
        break;
    }
}

// Binds the settings form to tile 112, so that openTile finds it through hasTile.
void registerCoreArea(AreaRegistry& areas) { areas.addTile(112, formClass<ImpostazioniForm>()); }

// The common way into an area, for the tiles as for the dashboard's shortcuts. The closing notice
// goes out as soon as OpenForm returns, and also after the message for an area that is not
// available.
void MainMenu::openTile(int number) {
    const AreaRegistry& areas = AreaRegistry::current();
    const QString hint = hintOf(number);
    if (hint.isEmpty())
        return;
    if (areas.hasTile(number))
        OpenForm(areas.tileConsole(number), nullptr, this);
    else
        Prompter::instance().message(
            QStringLiteral("L'area \"%1\" non è ancora disponibile in questa versione del programma.").arg(hint));
    // The registry's flags and those of the tile table are joined: tile 101 adds Deadlines and
    // Surfaces to whatever the registry holds for it.
    AfterCloseFlags after = areas.tileAfterClose(number);
    for (const TileInfo& t : mainMenuTiles())
        if (t.number == number)
            after |= t.after;
    AreaRegistry::current().notifyTileClosed(number, after);
}

void MainMenu::afterTileClosed(AfterCloseFlags after) {
    if (after & AfterClose::Rights)
        verificaAbilitaUtente();
    if (after & AfterClose::Options) {
        Session& s = Session::current();
        // The style letters must be loaded first, because AbilitaModuli builds the picture paths
        // from them.
        loadIconStyles();
        AbilitaModuli();
        loadLogo();   // its colour follows the style
        lbVersion->setText(FileVersion() + QStringLiteral(" - ") + s.webNavigator);
    }
}

void MainMenu::pmHelpPopup() {
    miIP->setText(QStringLiteral("0.0.0.0"));
    // The public address comes from a web service: asked off the GUI thread,
    // shown when it answers.
    const int request = ++m_ipRequest;
    // QPointer becomes null when the window is destroyed, so a late answer finds no window to
    // write to. The number sorts out old answers: if the menu is opened twice, the answer to
    // request 1 finds m_ipRequest at 2 and is dropped.
    QPointer<MainMenu> self(this);
    QThread* t = QThread::create([self, request] {
        QString ip;
        // An exception that left the thread's function would end the whole program, so every kind
        // is caught and becomes an empty address.
        try {
            ip = net::GetIP().trimmed();
        } catch (...) {
            ip.clear();
        }
        // An empty answer, or one of more than 64 characters, is shown as the same placeholder as
        // before the request.
        if (ip.isEmpty() || ip.size() > 64)
            ip = QStringLiteral("0.0.0.0");
        // Widgets may be touched only in the GUI thread. The call is queued on qApp rather than on
        // the window, which may be gone by then.
        QMetaObject::invokeMethod(
            qApp,
            [self, request, ip] {
                if (self && self->m_ipRequest == request)
                    self->miIP->setText(ip);
            },
            Qt::QueuedConnection);
    });
    // The thread has no parent, so closing the window does not destroy it while it runs; it
    // deletes itself once it has finished.
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

void MainMenu::startAssistance(const QString& caption, const QStringList& programNames) {
    const QString program = MainMenuLogic::locateAssistanceTool(caption, programNames);
    if (program.isEmpty()) {
        Prompter::instance().message(caption + QStringLiteral(" non installato"));
        return;
    }
    // Detached, so the tool stays open when this program is closed.
    if (!QProcess::startDetached(program, {}, Installation::current().workFolder()))
        Prompter::instance().message(QStringLiteral("Impossibile avviare ") + caption, Prompter::Kind::Error);
}

// Reads a chosen invoice through a service looked up by name in AreaRegistry; this window only
// passes the file and the wanted part and shows the returned text. Availability is tested first,
// so that the user does not pick a file for nothing.
void MainMenu::showEInvoiceText(bool payments) {
    const QString service = QString::fromLatin1(openers::kEInvoiceListing);
    if (!AreaRegistry::current().hasService(service)) {
        Prompter::instance().message(QStringLiteral("Funzione non disponibile in questa versione del programma."));
        return;
    }
    QString folder = QDir(Installation::current().workFolder()).filePath(QStringLiteral("FattureElettroniche"));
    // Payments start in the subfolder of the current year, articles in the folder above it.
    if (payments)
        folder += QLatin1Char('/') + QString::number(Clock::today().year());
    const QString file = QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("FatturaPA (*.xml)"));
    if (file.isEmpty())
        return;
    const QString text =
        AreaRegistry::current()
            .call(service, {{QStringLiteral("file"), file},
                            {QStringLiteral("parte"), payments ? QStringLiteral("pagamenti") : QStringLiteral("articoli")}})
            .toString();
    InfoDialog re1(this);
    re1.setObjectName(QStringLiteral("re1"));
    re1.setWindowTitle(payments ? QStringLiteral("Pagamenti") : QStringLiteral("Cerca Articolo"));
    re1.reInfo->setPlainText(text);
    re1.exec();
}

void MainMenu::openManual() {
    const QString path = MainMenuLogic::manualPath();
    if (!QFile::exists(path)) {
        Prompter::instance().message(QStringLiteral("File del Manuale NON presente"));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Falls back to the program's name as text when the options are out of reach, no logo is stored or
// the picture does not load.
void MainMenu::loadLogo() {
    const QString path = Installation::hasCurrent() && (DBData::instance().isConnected(DbRole::Main) ||
                                                       DBData::instance().isConnected(DbRole::MainAux))
                             ? MainMenuLogic::storedLogoPath()
                             : QString();
    QPixmap pm;
    if (!path.isEmpty() && pm.load(path)) {
        // boundedTo makes this shrink only: a picture of 840 x 120 becomes 420 x 60, and one of
        // 100 x 50 keeps its size.
        imgMir->setPixmap(pm.scaled(pm.size().boundedTo(QSize(420, 120)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    // The colour is written into the text, so the logo has to be loaded again when the palette
    // changes.
    const QColor accent = palette().color(QPalette::Highlight);
    imgMir->setText(QStringLiteral("<span style='font-size:30pt; font-weight:600; color:%1'>Calverra</span>")
                        .arg(accent.name()));
}

void MainMenu::imgMirDblClick() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString picked = QFileDialog::getOpenFileName(this, QString(), desktop,
                                                        QStringLiteral("Immagini (*.bmp *.jpeg *.jpg *.png)"));
    if (picked.isEmpty())
        return;
    QPixmap pm;
    // The picture is loaded as a test before anything is removed, so an unreadable file leaves the
    // present logo alone.
    if (!pm.load(picked)) {
        Prompter::instance().message(QStringLiteral("Immagine non leggibile: ") + QFileInfo(picked).fileName(),
                                     Prompter::Kind::Error);
        return;
    }
    const QString name = MainMenuLogic::logoFileName(picked);
    const QDir tmp(QDir(Installation::current().workFolder()).filePath(QStringLiteral("Tmp")));
    tmp.mkpath(QStringLiteral("."));
    const QString dest = tmp.filePath(name);
    // QFile::copy does not overwrite an existing file, so the old one has to go first.
    QFile::remove(dest);
    if (!QFile::copy(picked, dest)) {
        Prompter::instance().message(QStringLiteral("Impossibile salvare il logo in ") + dest, Prompter::Kind::Error);
        return;
    }
    // Stored only after the copy has succeeded, so that the option does not name a file that was
    // never written.
    Option(opt::imgLogoMail).set(name);
    loadLogo();
}

// Catches what the widgets offer no signal for. Returning true ends an event here; hover events on
// the tiles run on to the base class, so the buttons still get them.
bool MainMenu::eventFilter(QObject* o, QEvent* e) {
    if (auto* b = qobject_cast<QToolButton*>(o)) {
        if (e->type() == QEvent::Enter)
            ShowSEL(b, QStringLiteral("ON"));
        else if (e->type() == QEvent::Leave)
            ShowSEL(b, QStringLiteral("OFF"));
        else if (b == imgMod200 && e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton) {
                pmHelp->popup(QCursor::pos() - QPoint(200, 50));
                return true;
            }
        }
    } else if (o == btMandaPECAssistenza && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            pmCOSE_DA_PARTE->popup(QCursor::pos() - QPoint(50, 50));
            return true;
        }
    } else if (o == m_column && e->type() == QEvent::Resize) {
        // Pictures of 30 pixels where the rows have room for them.
        const int row = m_column->height() / std::max<int>(1, int(m_tiles.size()));
        // With 13 tiles, a column 520 high gives rows of 40 and icons of 30, the upper limit; one
        // 325 high gives rows of 25 and icons of 19. The lower limit is 16. The std::max above
        // avoids a division by zero if a resize arrives before any tile exists.
        const int icon = std::clamp(row - 6, 16, 30);
        for (QToolButton* b : m_tiles)
            b->setIconSize(QSize(icon, icon));
    } else if (o == m_column && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        gridPanelMouseUp(me->button(), me->modifiers());
        return true;
    } else if (o == imgMir && e->type() == QEvent::MouseButtonDblClick) {
        imgMirDblClick();
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

// The base class runs at every show, the rest only at the first. It needs a current installation,
// from which the marker files are read.
void MainMenu::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (m_shown)
        return;
    // Set before the rights are checked: that step may open a prompt, and another show event
    // arriving meanwhile must not start this part again.
    m_shown = true;
    // Quick hints in every window from now on.
    setHintTimings(100, 1000);
    // Every account's tile rights hold from the start.
    verificaAbilitaUtente();
    // Sent after the rights are settled, so whoever listens finds the tiles already shown or
    // hidden.
    emit firstShown();
    loadLogo();
    dashboard->applyOptions();
    lbVersion->setText(FileVersion() + QStringLiteral(" - ") + Session::current().webNavigator);
    const Installation& inst = Installation::current();
    // These buttons were created hidden; a marker file in the installation brings each of them
    // out.
    imgPersonalizzaStampe->setVisible(inst.marker(QStringLiteral("personalizzareport.txt")));
    const bool tools = inst.marker(QStringLiteral("MandaPECAssistenza.txt"));
    btMandaPECAssistenza->setVisible(tools);
    cbtestAss->setVisible(tools);
    if (!Session::current().mainMenuCaption.isEmpty())
        setWindowTitle(Session::current().mainMenuCaption);
}

} // namespace orv
