#pragma once
#include "toolkit/AreaRegistry.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QVector>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace orv {

struct TileInfo {
    int number;        // 100 .. 112
    QString hint;
    // What follows the close of the tile's console, whatever area fills it.
    AfterCloseFlags after = AfterClose::Nothing;
};

// The thirteen tiles of the main menu, in their order.
const QVector<TileInfo>& mainMenuTiles();

// What the main menu decides, without a screen: tile rights per operator,
// the hidden human-resources tile and its password, picture and file names.
class MainMenuLogic {
public:
    static constexpr int kFirstRightTile = 101;
    static constexpr int kLastRightTile = 111;

    // "Utente_" + operator id + "_" + tile number.
    static QString rightOptionName(const QString& operatorId, int tile);
    // Options of the account that grant a tile to an operator ("SI").
    static int countGrantedRights();
    // True when the account has an operator with this id.
    static bool operatorExists(qint64 id);
    // The operator id that needs no look-up (installation setting
    // "Accesso/IdUtenteTutti", 999 unless set).
    static QString allTilesOperatorId();

    // Per-operator tile rights. Nullopt when the account grants no right
    // (the tiles stay as they are); otherwise whether each tile 101..111 may
    // show. The operator id is asked once per run ("Accesso Utente").
    std::optional<QMap<int, bool>> verificaAbilitaUtente();
    QString idUtenteAccesso;   // the operator given for this run

    // "VisibleRisorseUmane" missing or "ON".
    static bool humanResourcesTileVisible();

    enum class HrAccess { Nothing, ShowTile, Open, Refused };
    // A click on the empty part of the tile column. With the tile hidden,
    // Ctrl+Alt+left asks the password of the human-resources console.
    static HrAccess humanResourcesAccess(bool leftWithCtrlAlt);
    // The typed password against "PWDRisorseUmane" (a salted hash; a value
    // stored in clear is accepted once and replaced by its hash). False
    // when no password is set.
    static bool checkHumanResourcesPassword(const QString& typed);

    // "ProgramImages/IconeProgramma/<n>_<letter>.png" in the installation.
    static QString tilePicturePath(int number, const QString& letter);
    // The custom logo: "imgLogoMail" + the picture's extension, kept in Tmp/.
    static QString logoFileName(const QString& pickedFile);
    // The stored logo's path, empty when there is none.
    static QString storedLogoPath();

    // A remote-assistance program: the installation setting
    // "Assistenza/<caption>", else the program in the working folder's
    // "Assistenza", else the usual program name on PATH. Empty when none.
    static QString locateAssistanceTool(const QString& caption, const QStringList& programNames);
    // The program manual in the working folder's "Assistenza".
    static QString manualPath();
};

// The main menu's own tile: the settings form (112).
void registerCoreArea(AreaRegistry& areas);

// The main window: the column of tiles, the logo, the info box, the
// dashboard and the server label.
class MainMenu : public QMainWindow {
    Q_OBJECT
public:
    explicit MainMenu(QWidget* parent = nullptr);
    ~MainMenu() override;

    // Enables the tiles and gives each its number and picture.
    void AbilitaModuli();
    QToolButton* tile(int number) const;
    void setServerLabel(const QString& text);

    // Puts the window where it stood when it was last closed on this
    // computer (maximised when it was), inside the screen's available area;
    // the first time, at its preferred size centred on the screen. Call it
    // before showing the window.
    void restorePlacement();
    // Stores the window's place for this computer (done when it closes).
    void savePlacement();
    // The preferred size when nothing is stored.
    static QSize preferredSize() { return {1280, 800}; }

    // Per-operator tile rights (see MainMenuLogic).
    void verificaAbilitaUtente();
    // Opens the area of a tile and runs the refreshes that follow it.
    void openTile(int number);
    // The hover picture of a tile ("ON" under the mouse, "OFF" after).
    void ShowSEL(QToolButton* img, const QString& state);
    // Ctrl+Alt+left click on the empty part of the tile column.
    void gridPanelMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods);

    QLabel* lbServer = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* imgMir = nullptr;
    QToolButton* imgMod200 = nullptr;
    QToolButton* imgPersonalizzaStampe = nullptr;
    QPushButton* btMandaPECAssistenza = nullptr;
    QCheckBox* cbtestAss = nullptr;
    QMenu* pmHelp = nullptr;
    QAction* miIP = nullptr;
    QMenu* pmCOSE_DA_PARTE = nullptr;
    class Dashboard* dashboard = nullptr;

    int imgTagSel = 0;   // tile under the mouse
    MainMenuLogic& logic() { return m_logic; }

signals:
    void firstShown();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void loadTilePicture(QToolButton* b, int number, bool hover);
    void applyTileVisibility();
    void pmHelpPopup();
    void startAssistance(const QString& caption, const QStringList& programNames);
    void openManual();
    // The maker's look-ups of an e-invoice file picked under
    // "FattureElettroniche" (the current year's folder for the payments):
    // its header, lines and summary, or its payments, in a text window.
    void showEInvoiceText(bool payments);
    void imgMirDblClick();
    void loadLogo();
    // The menu's own part of the refreshes after a console closes.
    void afterTileClosed(AfterCloseFlags after);
    bool eventFilter(QObject* o, QEvent* e) override;

    QWidget* m_column = nullptr;
    QFrame* m_info = nullptr;
    QVector<QToolButton*> m_tiles;
    QMap<int, bool> m_rights;   // tiles 101..111 the operator may see
    MainMenuLogic m_logic;
    bool m_shown = false;
    int m_ipRequest = 0;
    QRect m_normalRect;   // the inner rectangle while not maximised
};

} // namespace orv
