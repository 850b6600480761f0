#include "toolkit/net/MapView.h"

#include "base/Prompter.h"
#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {

bool desktopOpen(const QUrl& url) { return QDesktopServices::openUrl(url); }

MapView::Opener& opener() {
    static MapView::Opener o = desktopOpen;
    return o;
}

MapView::Waiter& waiter() {
    static MapView::Waiter w;
    return w;
}

MapView::Engine& engine() {
    static MapView::Engine e;
    return e;
}

QString notShownText() {
    return QStringLiteral("il motore delle pagine web non fa parte di questo programma");
}

} // namespace

void MapView::setEngine(Engine e) { engine() = std::move(e); }
void MapView::setOpener(Opener o) { opener() = std::move(o); }
void MapView::setWaiter(Waiter w) { waiter() = std::move(w); }

void MapView::resetDesktop() {
    opener() = desktopOpen;
    waiter() = nullptr;
}

QString MapView::engineMissingText() {
    return QStringLiteral("Il browser integrato non può avviarsi");
}

bool MapView::isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"https" || scheme == u"http");
}

// Whether windows can draw through OpenGL here (asked once).
static bool openGLUsable() {
    static const bool usable = [] {
        if (QGuiApplication::platformName() == u"minimal")
            return false;
        QOpenGLContext context;
        return context.create();
    }();
    return usable;
}

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MapView"));
    setMinimumSize(200, 150);
    // The engine draws its pages through OpenGL. A window already on screen
    // that takes in such a drawing for the first time is made again by Qt
    // for OpenGL: its frame goes, a new frame comes (a stray frame for about
    // a second while the engine starts). A hidden OpenGL widget here, from
    // before the window is first shown, has the window made for OpenGL from
    // the start, so the browser joins it as it is.
    if (openGLUsable()) {
        auto* gl = new QOpenGLWidget(this);
        gl->setObjectName(QStringLiteral("glFinestraOpenGL"));
        gl->setAttribute(Qt::WA_TransparentForMouseEvents);
        gl->setFixedSize(1, 1);
        gl->hide();
    }
    // Said when the engine cannot start: the page can go to the system browser.
    m_fallback = new QWidget(this);
    m_fallback->setObjectName(QStringLiteral("pnlBrowserEsterno"));
    auto* box = new QVBoxLayout(m_fallback);
    box->addStretch();
    m_fallbackText = new QLabel(m_fallback);
    m_fallbackText->setWordWrap(true);
    m_fallbackText->setAlignment(Qt::AlignCenter);
    m_fallbackText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(m_fallbackText);
    m_openOutside = new QPushButton(QStringLiteral("Apri nel browser di sistema"), m_fallback);
    m_openOutside->setObjectName(QStringLiteral("btApriBrowserEsterno"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_openOutside);
    row->addStretch();
    box->addLayout(row);
    box->addStretch();
    m_fallback->hide();
    // While a page is on its way (the engine's first start takes seconds) the
    // view says so instead of staying an empty dark rectangle.
    m_loading = new QLabel(this);
    m_loading->setObjectName(QStringLiteral("lbCaricamentoPagina"));
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setWordWrap(true);
    QFont big = m_loading->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_loading->setFont(big);
    m_loading->hide();
    connect(m_openOutside, &QPushButton::clicked, this, [this] {
        if (m_requested.isValid() && !opener()(m_requested))
            Prompter::instance().message(QStringLiteral("Impossibile aprire il browser per la pagina:\r\n") +
                                             m_requested.toDisplayString(),
                                         Prompter::Kind::Warning);
    });
}

MapView::~MapView() = default;

bool MapView::makeBrowser() {
    if (m_browser)
        return true;
    if (m_engineTried)
        return false;
    m_engineTried = true;
    // The engine's first start takes a while with the event loop held: the
    // loading line is painted before it, not after.
    if (isVisible() && !m_loading->isHidden())
        m_loading->repaint();
    QString why = notShownText();
    if (engine())
        m_browser = engine()(this, &why);
    if (!m_browser) {
        showFallback(why);
        return false;
    }
    m_browser->finished = [this](bool ok) {
        if (!m_whyNot.isEmpty())
            return;   // the engine has stopped: the offer stays
        m_loadingPage = false;
        m_showing = true;
        place();
        emit loadFinished(ok);
    };
    m_browser->failed = [this](const QString& reason) {
        // The engine stopped: the page is offered to the system browser.
        m_loadingPage = false;
        showFallback(reason);
        m_showing = false;
        emit loadFinished(false);
    };
    place();
    return true;
}

void MapView::showFallback(const QString& why) {
    m_whyNot = why;
    if (m_browser)
        m_browser->widget()->hide();
    QString text = engineMissingText() + QStringLiteral(": ") + why;
    if (m_requested.isValid())
        text += QStringLiteral("\r\nLa pagina si può aprire nel browser di sistema:\r\n") +
                m_requested.toDisplayString();
    m_fallbackText->setText(text);
    m_loading->hide();
    m_openOutside->setEnabled(m_requested.isValid());
    m_fallback->setGeometry(rect());
    m_fallback->show();
}

QString MapView::fallbackText() const { return !m_fallback->isHidden() ? m_fallbackText->text() : QString(); }

QString MapView::loadingText() const {
    return m_loadingPage && !m_loading->isHidden() ? m_loading->text() : QString();
}

QString MapView::idleText() const { return !m_loadingPage && !m_loading->isHidden() ? m_loading->text() : QString(); }

void MapView::setIdleNote(const QString& text) {
    m_idleNote = text;
    if (!m_showing && !m_loadingPage && m_fallback->isHidden())
        showIdleNote();
}

void MapView::showIdleNote() {
    if (m_idleNote.isEmpty())
        return;
    m_loading->setText(m_idleNote);
    m_loading->setGeometry(rect());
    m_loading->show();
    m_loading->raise();
}

bool MapView::open(const QUrl& url) {
    if (!isWebAddress(url)) {
        Prompter::instance().message(QStringLiteral("Indirizzo della pagina non valido: ") + url.toDisplayString(),
                                     Prompter::Kind::Warning);
        return false;
    }
    m_requested = url;
    keepInvisible();
    m_loadingPage = true;
    m_loading->setText(QStringLiteral("Caricamento della pagina in corso...\n") + url.host());
    m_loading->setGeometry(rect());
    m_loading->show();
    m_loading->raise();
    if (!makeBrowser() || !m_whyNot.isEmpty()) {
        showFallback(m_whyNot);   // again, with this page's address
        return false;
    }
    m_browser->load(url);
    return true;
}

void MapView::keepInvisible() {
    m_showing = false;
    m_loadingPage = false;
    if (m_fallback->isHidden())
        showIdleNote();
    place();
}

void MapView::print() {
    if (m_browser && m_showing)
        m_browser->print();
}

QUrl MapView::url() const { return m_browser ? m_browser->url() : QUrl(); }
QString MapView::title() const { return m_browser ? m_browser->title() : QString(); }

// Until its page has loaded the browser lies just outside the view's top-left
// corner, so nothing half drawn shows; then it fills the view.
void MapView::place() {
    if (!m_fallback->isHidden())
        m_fallback->setGeometry(rect());
    // The loading line goes once the page shows or the engine has stopped.
    if (m_showing || !m_fallback->isHidden())
        m_loading->hide();
    else
        m_loading->setGeometry(rect());
    if (!m_browser)
        return;
    QWidget* w = m_browser->widget();
    if (m_showing) {
        w->setGeometry(rect());
        w->show();
        w->raise();
    } else {
        w->move(-(w->width() + 1), -(w->height() + 1));
    }
}

void MapView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

bool MapView::showWindow(QWidget* parent, const Page& page, const AfterClose& afterClose) {
    if (!isWebAddress(page.url)) {
        // Told; no window, and closing's work still runs.
        Prompter::instance().message(QStringLiteral("Indirizzo della pagina non valido: ") +
                                         page.url.toDisplayString(),
                                     Prompter::Kind::Warning);
        if (afterClose)
            afterClose([](const QString&) {});
        return false;
    }
    QDialog dlg(parent ? parent : QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("frmMappaWeb"));
    dlg.setWindowTitle(page.windowTitle);
    dlg.setWindowFlags(dlg.windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* box = new QVBoxLayout(&dlg);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* pnlCaption = new QFrame(&dlg);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption->setFrameShape(QFrame::StyledPanel);
    auto* head = new QHBoxLayout(pnlCaption);
    auto* caption = new QLabel(page.caption, pnlCaption);
    caption->setObjectName(QStringLiteral("lbCaption"));
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    auto* lbInfo = new StatusLine(pnlCaption);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setFont(f);
    head->addWidget(caption, 1);
    head->addWidget(lbInfo);
    box->addWidget(pnlCaption);
    auto* view = new MapView(&dlg);
    box->addWidget(view, 1);

    const bool shown = view->open(page.url);
    if (waiter()) {
        waiter()(&dlg, view);
    } else {
        dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
        dlg.exec();   // closing is always allowed
    }
    if (afterClose) {
        // The window stays on screen while the pictures come.
        if (!waiter() && !dlg.isVisible())
            dlg.show();
        view->keepInvisible();
        const Progress progress = [lbInfo](const QString& text) {
            lbInfo->setText(text);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        afterClose(progress);
    }
    // Closing hides this window only. A window with owners is never minimised
    // on its way out: the window manager minimises a window's owners with it,
    // and the screen would be left empty.
    dlg.hide();
    return shown;
}

} // namespace orv
