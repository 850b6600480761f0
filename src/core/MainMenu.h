#pragma once
#include <QMainWindow>
#include <QVector>

class QLabel;
class QToolButton;

namespace orv {

struct TileInfo {
    int number;        // 100 .. 112
    QString hint;
};

// The thirteen tiles of the main menu, in their order.
const QVector<TileInfo>& mainMenuTiles();

// The main window: the column of tiles, the logo, the server label.
class MainMenu : public QMainWindow {
    Q_OBJECT
public:
    explicit MainMenu(QWidget* parent = nullptr);

    // Enables the tiles and gives each its number and picture.
    void AbilitaModuli();
    QToolButton* tile(int number) const;
    void setServerLabel(const QString& text);

    QLabel* lbServer = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* imgMir = nullptr;
    class Dashboard* dashboard = nullptr;

signals:
    void firstShown();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void openTile(int number);
    void loadTilePicture(QToolButton* b, int number, bool hover);
    static QIcon drawnTile(int number, bool hover);
    bool eventFilter(QObject* o, QEvent* e) override;

    QVector<QToolButton*> m_tiles;
    bool m_shown = false;
};

} // namespace orv
