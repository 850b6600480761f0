#include "MainMenu.h"

#include "Dashboard.h"

#include "toolkit/Files.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/Session.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

const QVector<TileInfo>& mainMenuTiles() {
    static const QVector<TileInfo> tiles = {
        {100, QStringLiteral("Anagrafiche")},
        {101, QStringLiteral("Archivio Terreni")},
        {102, QStringLiteral("Risorse Umane")},
        {103, QStringLiteral("Lavorazioni")},
        {104, QStringLiteral("Quaderno di Campagna")},
        {105, QStringLiteral("Meteo")},
        {106, QStringLiteral("Controllo Visivo")},
        {107, QStringLiteral("Segnalazioni da APP")},
        {108, QStringLiteral("Alert")},
        {109, QStringLiteral("Raccolta - Disciplinari")},
        {110, QStringLiteral("Terzisti - Squadre di Lavoro")},
        {111, QStringLiteral("Contabilità Aziendale")},
        {112, QStringLiteral("Impostazioni")},
    };
    return tiles;
}

MainMenu::MainMenu(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMainMenuOV"));
    setWindowTitle(QStringLiteral("Calverra"));
    resize(1100, 720);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* column = new QWidget(central);
    column->setObjectName(QStringLiteral("GridPanel1"));
    column->setFixedWidth(42);
    column->setStyleSheet(QStringLiteral("QWidget#GridPanel1 { background: #1f2d3d; }"
                                         "QToolButton { border: none; color: #e8eef5; font-size: 9px; }"
                                         "QToolButton:hover { background: #2e4a66; }"));
    auto* grid = new QVBoxLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (const TileInfo& t : mainMenuTiles()) {
        auto* b = new QToolButton(column);
        b->setObjectName(QStringLiteral("imgMod%1").arg(t.number));
        b->setToolTip(t.hint);
        b->setIconSize(QSize(30, 30));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setEnabled(false);
        b->setProperty("tileNumber", t.number);
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, n = t.number] { openTile(n); });
        grid->addWidget(b, 1);
        m_tiles << b;
    }
    row->addWidget(column);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    lbVersion = new QLabel(this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setAlignment(Qt::AlignRight);
    body->addWidget(lbVersion);
    imgMir = new QLabel(this);
    imgMir->setObjectName(QStringLiteral("imgMir"));
    imgMir->setAlignment(Qt::AlignCenter);
    imgMir->setToolTip(QStringLiteral("Doppio Click sull'Immagine per caricare un Immagine PERSONALIZZATA"));
    imgMir->setText(QStringLiteral("<span style='font-size:32pt; color:#2e4a66; font-weight:600'>Calverra</span>"));
    body->addWidget(imgMir);
    dashboard = new Dashboard(this);
    body->addWidget(dashboard, 1);
    row->addLayout(body, 1);
    setCentralWidget(central);

    lbServer = new QLabel(this);
    lbServer->setObjectName(QStringLiteral("lbServer"));
    statusBar()->addPermanentWidget(lbServer);
}

QToolButton* MainMenu::tile(int number) const {
    for (QToolButton* b : m_tiles)
        if (b->property("tileNumber").toInt() == number)
            return b;
    return nullptr;
}

void MainMenu::setServerLabel(const QString& text) { lbServer->setText(text); }

void MainMenu::loadTilePicture(QToolButton* b, int number, bool hover) {
    const Session& s = Session::current();
    const QString letter = hover ? s.stileIconeSEL : s.stileIcone;
    const QString path = QDir(Installation::current().folder())
                             .filePath(QStringLiteral("ProgramImages/IconeProgramma/%1_%2.png").arg(number).arg(letter));
    b->setText(QString());
    b->setIcon(QFile::exists(path) ? QIcon(path) : drawnTile(number, hover));
}

// Until the installation brings its pictures, a tile shows the initials of
// its area on a rounded square.
QIcon MainMenu::drawnTile(int number, bool hover) {
    QString hint;
    for (const TileInfo& t : mainMenuTiles())
        if (t.number == number)
            hint = t.hint;
    QString initials;
    for (const QString& w : hint.split(QRegularExpression(QStringLiteral("[\\s-]+")), Qt::SkipEmptyParts))
        if (w.size() > 2 && initials.size() < 2)
            initials += w.at(0).toUpper();
    QPixmap pm(60, 60);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(hover ? QColor(0x1a, 0x9e, 0x8f) : QColor(0x3b, 0x6e, 0x9c));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 56, 56), 12, 12);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(24);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 60, 60), Qt::AlignCenter, initials);
    return QIcon(pm);
}

void MainMenu::AbilitaModuli() {
    for (QToolButton* b : m_tiles) {
        const int n = b->property("tileNumber").toInt();
        b->setProperty("Tag", n);
        loadTilePicture(b, n, false);
        b->setEnabled(true);
    }
}

bool MainMenu::eventFilter(QObject* o, QEvent* e) {
    if (auto* b = qobject_cast<QToolButton*>(o)) {
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave)
            if (b->isEnabled())
                loadTilePicture(b, b->property("tileNumber").toInt(), e->type() == QEvent::Enter);
    }
    return QMainWindow::eventFilter(o, e);
}

void MainMenu::openTile(int number) {
    for (const TileInfo& t : mainMenuTiles())
        if (t.number == number) {
            Prompter::instance().message(
                QStringLiteral("L'area \"%1\" non è ancora disponibile in questa versione del programma.").arg(t.hint));
            return;
        }
}

void MainMenu::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    emit firstShown();
    lbVersion->setText(FileVersion() + QStringLiteral(" - ") + Session::current().webNavigator);
    if (!Session::current().mainMenuCaption.isEmpty())
        setWindowTitle(Session::current().mainMenuCaption);
}

} // namespace orv
