// The embedded browser of the page windows, on Qt WebEngine: the module the
// program loads with its first page window (see toolkit/net/WebEngineModule.h).
// It uses nothing of the program but the page view's browser interface and the
// hooks it is handed.
#include "toolkit/net/MapView.h"
#include "toolkit/net/WebEngineModule.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace {

using orv::MapView;

// Pages may go to other web pages only: no local file, no program's own
// resource, neither as the page nor inside it.
class Page : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        const QString scheme = url.scheme().toLower();
        if (scheme == u"http" || scheme == u"https")
            return true;
        return !isMainFrame && (scheme == u"about" || scheme == u"data" || scheme == u"blob");
    }
};

class EngineBrowser : public MapView::Browser {
public:
    EngineBrowser(QWidget* parent, orv::webengine::Hooks hooks)
        : m_view(new QWebEngineView(parent)), m_hooks(std::move(hooks)) {
        m_view->setObjectName(QStringLiteral("wbPagina"));
        auto* page = new Page(QWebEngineProfile::defaultProfile(), m_view);
        QWebEngineSettings* s = page->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        m_view->setPage(page);
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this](bool ok) {
            if (finished)
                finished(ok);
        });
        QObject::connect(page, &QWebEnginePage::certificateError, m_view, [this](const QWebEngineCertificateError& e) {
            QWebEngineCertificateError error = e;
            QList<QByteArray> chain;
            for (const QSslCertificate& c : error.certificateChain())
                chain << c.toDer();
            if (error.isOverridable() && m_hooks.trusted && m_hooks.trusted(chain, error.url().host()))
                error.acceptCertificate();
            else
                error.rejectCertificate();   // the engine's own page says why
        });
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, m_view,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                             if (status != QWebEnginePage::NormalTerminationStatus && failed)
                                 failed(QStringLiteral("il processo della pagina si è chiuso (codice %1)").arg(code));
                         });
        // A page prints only when the user asked for it with the window's
        // print button (print()): a print the page starts by itself is ignored.
        QObject::connect(m_view, &QWebEngineView::printRequested, m_view, [this] {
            const bool asked = m_printAsked.isValid() && m_printAsked.elapsed() < kPrintAnswerMs;
            m_printAsked.invalidate();
            if (asked)
                printPage();
        });
        QObject::connect(m_view, &QWebEngineView::loadStarted, m_view, [this] { m_printAsked.invalidate(); });
    }
    ~EngineBrowser() override { delete m_view; }

    QWidget* widget() override { return m_view; }
    void load(const QUrl& url) override { m_view->load(url); }
    QUrl url() const override { return m_view->url(); }
    QString title() const override { return m_view->title(); }
    void print() override {
        m_printAsked.start();
        m_view->page()->runJavaScript(QStringLiteral("window.print();"));
    }

private:
    void printPage() {
        auto* printer = new QPrinter(QPrinter::HighResolution);
        QPrintDialog dlg(printer, m_view);
        if (dlg.exec() != QDialog::Accepted) {
            delete printer;
            return;
        }
        QObject::connect(m_view, &QWebEngineView::printFinished, m_view, [printer](bool) { delete printer; },
                         Qt::SingleShotConnection);
        m_view->print(printer);
    }

    // How long the page has to answer the print button with its print.
    static constexpr qint64 kPrintAnswerMs = 10000;
    QWebEngineView* m_view;
    orv::webengine::Hooks m_hooks;
    QElapsedTimer m_printAsked;   // started by the print button, invalid otherwise
};

QString processPath() {
    const QByteArray set = qgetenv("QTWEBENGINEPROCESS_PATH");
    if (!set.isEmpty())
        return QString::fromLocal8Bit(set);
    return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
}

bool sandboxOff() {
    return qgetenv("QTWEBENGINE_DISABLE_SANDBOX") == "1" ||
           qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

// Why the engine cannot start here; empty when it can.
QString whyNot() {
    if (QGuiApplication::platformName() == u"minimal")
        return QStringLiteral("nessuno schermo disponibile");
    if (!QFileInfo(processPath()).isExecutable())
        return QStringLiteral("manca il programma ") + processPath();
    if (::geteuid() == 0 && !sandboxOff())
        return QStringLiteral("il programma gira come root e la protezione del browser non è stata disattivata");
    return {};
}

} // namespace

extern "C" Q_DECL_EXPORT void* orvantiaWebEngineCreate(QWidget* parent, const orv::webengine::Hooks* hooks,
                                                       QString* why) {
    const QString reason = whyNot();
    if (!reason.isEmpty()) {
        if (why)
            *why = reason;
        return nullptr;
    }
    return static_cast<MapView::Browser*>(new EngineBrowser(parent, hooks ? *hooks : orv::webengine::Hooks{}));
}
