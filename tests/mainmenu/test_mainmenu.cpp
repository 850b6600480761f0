// Main menu: tile rights per operator, the hidden human-resources tile and
// its password, pictures and the help tools.
#include "TestInstallation.h"

#include "base/Crypto.h"
#include "base/Installation.h"
#include "install/Installer.h"
#include "core/MainMenu.h"
#include "core/Styles.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/options/Options.h"

#include <QApplication>
#include <QDialog>
#include <stdexcept>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// Each test gets a new prompter and installation with the account connected. Answers are queued in
// prompter->texts before the call that asks for them, and what was asked or said is read
// afterwards from questions and messages.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        inst->connectAccount();
    }
    // The operator goes to the connected account, 100, unless another is named; passing 200 makes
    // one that the menu must not recognise.
    void addOperator(int id, int account = 100) {
        MDBData().write(DbRole::Main,
                        QStringLiteral("INSERT INTO OPERATORI (ACCOUNT, ID, AZIENDA, COGNOME, NOME, TIPO_OPERATORE) "
                                       "VALUES (:A, :I, 1, 'Rossi', 'Anna', 'DIPENDENTE')"),
                        {{QStringLiteral("A"), account}, {QStringLiteral("I"), id}});
    }
    // The tiles 101..111 an answer leaves hidden.
    static QList<int> hidden(const QMap<int, bool>& rights) {
        // QMap iterates in ascending key order, so the result is sorted and can be compared
        // directly with a written list such as {103, 110}.
        QList<int> h;
        for (auto it = rights.begin(); it != rights.end(); ++it)
            if (!it.value())
                h << it.key();
        return h;
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
};

using Hidden = QList<int>;
// Tiles 100 and 112 are left out because they stay available even when an operator is refused:
// they open the registries and the settings.
const Hidden kAllRightTiles = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};

} // namespace

TEST_F(MenuFixture, NoGrantedRightAsksNothingAndChangesNothing) {
    // A name that only looks like a right (no "Utente_" prefix) grants nothing.
    SetOptionToDatabase(QStringLiteral("UtenteX5_104"), QStringLiteral("SI"));
    // A right stored as NO is not a granted one, so by itself it does not turn the control on.
    SetOptionToDatabase(QStringLiteral("Utente_5_104"), QStringLiteral("NO"));
    MainMenuLogic logic;
    // In an SQL LIKE pattern an underscore matches any single character, so a search for names
    // beginning with Utente_ has to treat it literally or it would count UtenteX5_104 too.
    EXPECT_EQ(MainMenuLogic::countGrantedRights(), 0);
    // No value means that rights are not in use, which differs from an empty set of rights and
    // tells the menu to leave its tiles alone.
    EXPECT_FALSE(logic.verificaAbilitaUtente().has_value());
    EXPECT_TRUE(prompter->questions.isEmpty());
}

TEST_F(MenuFixture, OperatorAnswers) {
    // One granted right is enough to make the menu ask who is there. The NO on the next line then
    // hides a tile for operator 5.
    SetOptionToDatabase(QStringLiteral("Utente_5_104"), QStringLiteral("SI"));
    SetOptionToDatabase(QStringLiteral("Utente_5_109"), QStringLiteral("NO"));
    addOperator(5);
    addOperator(6, 200);   // another account's operator
    struct Case {
        std::optional<QString> answer;
        Hidden hidden;
        QString message;
        bool remembered;
    };
    // Operator 5 loses only tile 109: a tile with no option of its own stays visible. 999 sees
    // everything without being in OPERATORI. Cancelling and an empty answer hide all the tiles
    // silently, whereas a wrong answer also explains itself. Number 6 exists, but under account
    // 200.
    const QList<Case> cases = {
        {QStringLiteral("5"), {109}, {}, true},
        {QStringLiteral("999"), {}, {}, true},
        {std::nullopt, kAllRightTiles, {}, false},
        {QStringLiteral(""), kAllRightTiles, {}, false},
        {QStringLiteral("abc"), kAllRightTiles, QStringLiteral("Valore non numerico"), false},
        {QStringLiteral("77"), kAllRightTiles, QStringLiteral("Operatore Inesistente"), false},
        {QStringLiteral("6"), kAllRightTiles, QStringLiteral("Operatore Inesistente"), false},
    };
    for (const Case& c : cases) {
        const QString label = c.answer.value_or(QStringLiteral("<annullato>"));
        prompter->messages.clear();
        prompter->questions.clear();
        prompter->texts = {c.answer};
        // A new object for each case is needed, since an accepted operator is remembered and would
        // not be asked for again.
        MainMenuLogic logic;
        const auto rights = logic.verificaAbilitaUtente();
        ASSERT_TRUE(rights.has_value()) << label.toStdString();
        EXPECT_EQ(prompter->questions, QStringList{QStringLiteral("Inserire ID Utente")}) << label.toStdString();
        EXPECT_EQ(hidden(*rights), c.hidden) << label.toStdString();
        EXPECT_EQ(prompter->lastMessage(), c.message) << label.toStdString();
        EXPECT_EQ(!logic.idUtenteAccesso.isEmpty(), c.remembered) << label.toStdString();
    }
}

// The same logic object is used throughout, as it is what remembers the operator. Number 12 is
// unknown and is not remembered, so the next call asks again; 5 is accepted and ends the
// questions.
TEST_F(MenuFixture, OperatorIsAskedOncePerRunAndAgainAfterAWrongAnswer) {
    SetOptionToDatabase(QStringLiteral("Utente_5_104"), QStringLiteral("SI"));
    SetOptionToDatabase(QStringLiteral("Utente_5_103"), QStringLiteral("NO"));
    addOperator(5);
    MainMenuLogic logic;
    prompter->texts = {QStringLiteral("12")};
    logic.verificaAbilitaUtente();
    prompter->texts = {QStringLiteral("5")};
    EXPECT_EQ(hidden(*logic.verificaAbilitaUtente()), Hidden{103});
    EXPECT_EQ(prompter->questions.size(), 2);
    // Once known, the operator is not asked again.
    SetOptionToDatabase(QStringLiteral("Utente_5_110"), QStringLiteral("NO"));
    // Only the identity is remembered. The rights are read again at each call, so the option added
    // a moment ago hides tile 110 without a new question.
    EXPECT_EQ(hidden(*logic.verificaAbilitaUtente()), (Hidden{103, 110}));
    EXPECT_EQ(prompter->questions.size(), 2);
}

TEST_F(MenuFixture, TheIdThatSeesEverythingIsAnInstallationSetting) {
    SetOptionToDatabase(QStringLiteral("Utente_5_104"), QStringLiteral("SI"));
    Installation::current().setValue(QStringLiteral("Accesso/IdUtenteTutti"), QStringLiteral("4242"));
    MainMenuLogic logic;
    prompter->texts = {QStringLiteral("999")};
    // Once the setting names 4242, the usual 999 loses its meaning and is refused like any unknown
    // number.
    EXPECT_EQ(hidden(*logic.verificaAbilitaUtente()), kAllRightTiles);
    MainMenuLogic other;
    prompter->texts = {QStringLiteral("4242")};
    EXPECT_TRUE(hidden(*other.verificaAbilitaUtente()).isEmpty());
}

// Two separate rules can hide a tile: the setting for human resources and the rights of the
// operator. The test follows them through first display and reopening, and a tile is visible only
// if neither hides it.
TEST_F(MenuFixture, MenuAppliesRightsAtFirstShowForEveryAccountAndAfterTheRegistries) {
    SetOptionToDatabase(QStringLiteral("Utente_5_104"), QStringLiteral("SI"));
    SetOptionToDatabase(QStringLiteral("Utente_5_109"), QStringLiteral("NO"));
    SetOptionToDatabase(QStringLiteral("VisibleRisorseUmane"), QStringLiteral("OFF"));
    addOperator(5);
    MainMenu menu;
    menu.AbilitaModuli();
    EXPECT_TRUE(menu.tile(102)->isHidden());
    // AbilitaModuli() has applied the human-resources setting but not the rights, so tile 109 is
    // still there until the menu is shown.
    EXPECT_FALSE(menu.tile(109)->isHidden());
    // Cancelled: every tile but the registries and the settings goes.
    menu.show();
    for (int n = 101; n <= 111; ++n)
        EXPECT_TRUE(menu.tile(n)->isHidden()) << n;
    EXPECT_FALSE(menu.tile(100)->isHidden());
    EXPECT_FALSE(menu.tile(112)->isHidden());
    // After the registries close the question comes again.
    prompter->texts = {QStringLiteral("5")};
    menu.openTile(100);
    // The first question came with show(), where no answer was queued, and the second after tile
    // 100 closed.
    EXPECT_EQ(prompter->questions.count(QStringLiteral("Inserire ID Utente")), 2);
    EXPECT_TRUE(menu.tile(109)->isHidden());
    EXPECT_FALSE(menu.tile(104)->isHidden());
    // The rights never reveal the human-resources tile the settings hide.
    EXPECT_TRUE(menu.tile(102)->isHidden());
    menu.hide();
}

TEST_F(MenuFixture, TilePicturesFollowTheStyleLetters) {
    MainMenu menu;
    // The style letters are set before AbilitaModuli(), so the pictures compared below are drawn
    // with them.
    Session::current().stileIcone = QStringLiteral("B");
    Session::current().stileIconeSEL = QStringLiteral("V");
    EXPECT_FALSE(menu.tile(105)->isEnabled());
    menu.AbilitaModuli();
    QToolButton* t = menu.tile(111);
    EXPECT_TRUE(t->isEnabled());
    EXPECT_EQ(t->property("Tag").toInt(), 111);
    // QIcon has no comparison of its own, so the test compares the rendered pixels at a fixed
    // size.
    const QImage rest = t->icon().pixmap(30, 30).toImage();
    menu.ShowSEL(t, QStringLiteral("ON"));
    EXPECT_EQ(menu.imgTagSel, 111);
    const QImage hover = t->icon().pixmap(30, 30).toImage();
    EXPECT_NE(rest, hover);
    menu.ShowSEL(t, QStringLiteral("OFF"));
    // Leaving the tile must restore the resting picture exactly, not merely one that differs from
    // the highlighted one.
    EXPECT_EQ(t->icon().pixmap(30, 30).toImage(), rest);
    EXPECT_TRUE(QFile::exists(MainMenuLogic::tilePicturePath(111, QStringLiteral("B"))));
}

// humanResourcesAccess() gets a flag telling whether the special click was made. Without it
// nothing is asked. With it, a wrong password is Refused with a message, while a cancelled
// question gives Nothing.
TEST_F(MenuFixture, HumanResourcesPassword) {
    SetOptionToDatabase(QStringLiteral("VisibleRisorseUmane"), QStringLiteral("OFF"));
    SetOptionToDatabase(QStringLiteral("PWDRisorseUmane"), crypto::hashPassword(QStringLiteral("segreta")));
    using A = MainMenuLogic::HrAccess;
    // A plain click asks nothing.
    EXPECT_EQ(MainMenuLogic::humanResourcesAccess(false), A::Nothing);
    EXPECT_TRUE(prompter->questions.isEmpty());
    prompter->texts = {QStringLiteral("sbagliata")};
    EXPECT_EQ(MainMenuLogic::humanResourcesAccess(true), A::Refused);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Password Errata"));
    prompter->texts = {std::nullopt};
    EXPECT_EQ(MainMenuLogic::humanResourcesAccess(true), A::Nothing);
    // The earlier Password Errata is cleared first, so the empty list below proves that the right
    // password brings no message.
    prompter->messages.clear();
    prompter->texts = {QStringLiteral("segreta")};
    EXPECT_EQ(MainMenuLogic::humanResourcesAccess(true), A::Open);
    EXPECT_TRUE(prompter->messages.isEmpty());
    // With the tile shown a click brings it back; with no option nothing happens.
    SetOptionToDatabase(QStringLiteral("VisibleRisorseUmane"), QStringLiteral("ON"));
    EXPECT_EQ(MainMenuLogic::humanResourcesAccess(true), A::ShowTile);
}

// A password stored in clear is still accepted, and the first correct entry replaces it with its
// hash. A wrong entry leaves the stored text untouched, and the last check shows that the same
// password passes against the hash.
TEST_F(MenuFixture, HumanResourcesPasswordKeptInClearIsReplacedByItsHash) {
    SetOptionToDatabase(QStringLiteral("VisibleRisorseUmane"), QStringLiteral("OFF"));
    SetOptionToDatabase(QStringLiteral("PWDRisorseUmane"), QStringLiteral("vecchia"));
    EXPECT_FALSE(MainMenuLogic::checkHumanResourcesPassword(QStringLiteral("altra")));
    EXPECT_EQ(GetOptionFromDatabase(QStringLiteral("PWDRisorseUmane")).toString(), QStringLiteral("vecchia"));
    EXPECT_TRUE(MainMenuLogic::checkHumanResourcesPassword(QStringLiteral("vecchia")));
    const QString stored = GetOptionFromDatabase(QStringLiteral("PWDRisorseUmane")).toString();
    EXPECT_TRUE(crypto::isPasswordHash(stored));
    EXPECT_TRUE(MainMenuLogic::checkHumanResourcesPassword(QStringLiteral("vecchia")));
}

TEST_F(MenuFixture, CtrlAltClickOnTheColumnOpensTheHiddenConsole) {
    SetOptionToDatabase(QStringLiteral("VisibleRisorseUmane"), QStringLiteral("OFF"));
    SetOptionToDatabase(QStringLiteral("PWDRisorseUmane"), crypto::hashPassword(QStringLiteral("segreta")));
    int opened = 0;
    AreaRegistry areas;
    // The factory counts its calls and hands back a dialog that closes itself. The reject is
    // queued so that it runs once events are processed, after the dialog has been returned to the
    // menu.
    areas.addTile(102, [&opened](QWidget* owner) -> QDialog* {
        ++opened;
        auto* d = new QDialog(owner);
        QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
        return d;
    });
    MainMenu menu;
    menu.AbilitaModuli();
    menu.gridPanelMouseUp(Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(opened, 0);
    prompter->texts = {QStringLiteral("segreta")};
    menu.gridPanelMouseUp(Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(opened, 1);
    // Opening the console this way does not bring the tile back, so the column looks the same
    // afterwards.
    EXPECT_TRUE(menu.tile(102)->isHidden());
}

// A test area: its console opens from its tile, the dashboard and the menu
// hear what its close asks, and another area cannot take the same tile.
namespace {
// The console records how it was displayed and then closes by itself, so a modal opening ends
// without a user. The queued call runs when events are processed, by which time the menu has had
// the chance to show the dialog.
class TestConsole : public QDialog {
public:
    static inline int shown = 0;
    explicit TestConsole(QWidget* owner) : QDialog(owner) {
        QMetaObject::invokeMethod(this, [this] {
            // The sum grows by 1 only if the window is both visible and modal, so a count of 1
            // proves more than that the class was built.
            shown += isVisible() && isModal();
            reject();
        }, Qt::QueuedConnection);
    }
};
void registerTestArea(AreaRegistry& r) { r.addTile(105, formClass<TestConsole>(), AfterClose::Treatments); }
} // namespace

TEST_F(MenuFixture, ATileRegisteredByAnAreaOpensFromTheMenu) {
    AreaRegistry areas;
    registerTestArea(areas);
    // A tile can have one owner. Registering it again throws, whether with the same console or, on
    // the next line, with a different class, and the first registration remains in force.
    EXPECT_THROW(registerTestArea(areas), std::logic_error);
    EXPECT_THROW(areas.addTile(105, formClass<QDialog>()), std::logic_error);
    MainMenu menu;
    menu.AbilitaModuli();
    QList<AfterCloseFlags> heard;
    // The lambda keeps only the signals of tile 105. The flags it collects are those given at
    // registration, which is how an area says what must be refreshed after it closes.
    QObject::connect(&areas, &AreaRegistry::tileClosed, [&](int tile, AfterCloseFlags f) {
        if (tile == 105)
            heard << f;
    });
    menu.openTile(105);
    EXPECT_EQ(TestConsole::shown, 1);
    EXPECT_TRUE(prompter->messages.isEmpty());
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.first(), AfterCloseFlags(AfterClose::Treatments));
    // Another tile of the same menu still says that its area is missing.
    menu.openTile(106);
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Controllo Visivo")));
}

TEST_F(MenuFixture, AreasNotBuiltSaySo) {
    MainMenu menu;
    menu.AbilitaModuli();
    // This test registers no area, so the tile has nothing to open. The menu answers with a
    // message naming the area and does not ignore the click.
    menu.openTile(105);
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("L'area \"Meteo\" non è ancora disponibile in questa versione del programma."));
}

TEST_F(MenuFixture, HelpToolsAndManual) {
    const QString work = Installation::current().workFolder();
    // Nothing configured and nothing on PATH under these names.
    EXPECT_TRUE(MainMenuLogic::locateAssistanceTool(QStringLiteral("Supremo"), {QStringLiteral("orv-no-such-tool")})
                    .isEmpty());
    // A program in the working folder's "Assistenza".
    QDir(work).mkpath(QStringLiteral("Assistenza"));
    const QString local = QDir(work).filePath(QStringLiteral("Assistenza/orv-assist"));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // On Unix a file needs its execute permission to count as a program, so writing the script
    // alone would not be enough.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(MainMenuLogic::locateAssistanceTool(QStringLiteral("AnyDesk"), {QStringLiteral("orv-assist")}), local);
    // The setting wins; a configured program that is not there is not looked for elsewhere.
    Installation::current().setValue(QStringLiteral("Assistenza/AnyDesk"), QStringLiteral("/nonexistent/anydesk"));
    EXPECT_TRUE(MainMenuLogic::locateAssistanceTool(QStringLiteral("AnyDesk"), {QStringLiteral("orv-assist")}).isEmpty());
    // A bare name is resolved to a full path, unlike the absolute path tried before it. The list
    // of candidates is empty on the next line, so only the setting can lead to the result.
    Installation::current().setValue(QStringLiteral("Assistenza/AnyDesk"), QStringLiteral("sh"));
    EXPECT_TRUE(MainMenuLogic::locateAssistanceTool(QStringLiteral("AnyDesk"), {}).endsWith(QStringLiteral("/sh")));
    // No manual was created here: the function gives the place where it is expected, whether or
    // not the file exists.
    EXPECT_EQ(MainMenuLogic::manualPath(), QDir(work).filePath(QStringLiteral("Assistenza/MANUALE ORVANTIA.pdf")));
}

TEST_F(MenuFixture, CustomLogoStaysInTmp) {
    // Only the extension of the chosen picture survives, in small letters. The base name is fixed,
    // whatever the user's file was called.
    EXPECT_EQ(MainMenuLogic::logoFileName(QStringLiteral("/home/x/Desktop/Logo Azienda.PNG")),
              QStringLiteral("imgLogoMail.png"));
    EXPECT_TRUE(MainMenuLogic::storedLogoPath().isEmpty());
    const QDir tmp(QDir(Installation::current().workFolder()).filePath(QStringLiteral("Tmp")));
    tmp.mkpath(QStringLiteral("."));
    QImage(4, 4, QImage::Format_RGB32).save(tmp.filePath(QStringLiteral("imgLogoMail.png")));
    // The logo's name is stored for this computer, and storedLogoPath() joins it to the Tmp
    // folder.
    SetOptionToDatabase(QStringLiteral("imgLogoMail"), QStringLiteral("imgLogoMail.png"), GetComputerNetName());
    EXPECT_EQ(MainMenuLogic::storedLogoPath(), tmp.filePath(QStringLiteral("imgLogoMail.png")));
    // A stored name never leads out of Tmp.
    SetOptionToDatabase(QStringLiteral("imgLogoMail"), QStringLiteral("../orvantia.ini"), GetComputerNetName());
    EXPECT_TRUE(MainMenuLogic::storedLogoPath().isEmpty());
}

TEST(ProgramImages, SetupCopiesEveryPicture) {
    QTemporaryDir dir;
    // The destination is a new temporary folder, so every file found there afterwards came from
    // this call and the count it returns can be checked against the disk.
    const int copied = Installer::installProgramImages(dir.path());
    const QDir icons(QDir(dir.path()).filePath(QStringLiteral("ProgramImages/IconeProgramma")));
    int files = 0;
    // The iterator advances in the loop's last clause, so each pass counts the file that is about
    // to be stepped over.
    for (QDirIterator it(QDir(dir.path()).filePath(QStringLiteral("ProgramImages")), QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++files;
    EXPECT_EQ(copied, files);
    EXPECT_GT(copied, int(icons.entryList({QStringLiteral("*.png")}, QDir::Files).size()));   // the sub-folders too
    QStringList missing;
    // Thirteen tiles in five letters make 65 pictures. Each is loaded and not just looked for,
    // since a damaged file gives an image of width 0. Missing ones are gathered so that a single
    // run names them all.
    for (int n = 100; n <= 112; ++n)
        for (const char* l : {"N", "B", "O", "G", "V"})
            if (!QImage(icons.filePath(QStringLiteral("%1_%2.png").arg(n).arg(QLatin1String(l)))).width())
                missing << QStringLiteral("%1_%2").arg(n).arg(QLatin1String(l));
    for (const char* n : {"200_N.png", "200_O.png", "Ok.png", "Ko.png", "IMGH_SUPERFICI.png", "IMGH_ALERT_TRATTAMENTI.png"})
        if (!QFile::exists(icons.filePath(QLatin1String(n))))
            missing << QLatin1String(n);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
}

TEST(VisualStyles, EveryNamedStyleHasItsOwnLook) {
    QStringList sheets;
    for (const QString& n : styles::names()) {
        const styles::Scheme s = styles::scheme(n);
        EXPECT_EQ(s.name, n);
        // Readable: text and ground far apart.
        EXPECT_GT(std::abs(qGray(s.text.rgb()) - qGray(s.window.rgb())), 120) << n.toStdString();
        sheets << styles::styleSheet(s);
    }
    EXPECT_EQ(styles::names().size(), 12);
    // Twelve sheets go in, and if two styles looked the same fewer than twelve would remain after
    // this line.
    sheets.removeDuplicates();
    EXPECT_EQ(sheets.size(), 12);
    // An empty name and an unknown one both give Onyx Blue, so an option with an unexpected text
    // still yields a usable look.
    EXPECT_EQ(styles::scheme(QString()).name, QStringLiteral("Onyx Blue"));
    EXPECT_EQ(styles::scheme(QStringLiteral("sconosciuto")).name, QStringLiteral("Onyx Blue"));
}

} } // namespace ORV_FILE_NS
