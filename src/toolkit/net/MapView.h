#pragma once
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QPushButton;

namespace orv {

// A page of the web service (the plot map, the machine portal, the maps of
// reports and stations) or of a forecast site shown inside a window. The
// browser is the embedded engine, a module the program loads with its first
// page window (see WebEngineModule.h); it stays out of sight until its page
// has loaded and then fills the view. When the engine cannot start the view
// says so and offers the system browser instead.
//
// Only http and https addresses are opened.
class MapView : public QWidget {
    Q_OBJECT
public:
    struct Page {
        QString windowTitle;   // the window's caption
        QString caption;       // the title panel's text
        QUrl url;              // http or https only
    };
    // Shows a progress text in the window (lbInfo).
    using Progress = std::function<void(const QString&)>;
    using AfterClose = std::function<void(const Progress&)>;

    // One embedded browser, made by the engine inside its view.
    class Browser {
    public:
        virtual ~Browser() = default;
        virtual QWidget* widget() = 0;
        virtual void load(const QUrl& url) = 0;
        virtual QUrl url() const = 0;
        virtual QString title() const = 0;
        // The page's own print ("window.print();"), asked by the window's
        // print button: the only way a page opens the print dialog.
        virtual void print() = 0;
        // Set by the view: a navigation has ended (successful or not); the
        // engine has stopped working (the reason, in Italian).
        std::function<void(bool ok)> finished;
        std::function<void(const QString& why)> failed;
    };
    // Makes a browser; null, with the reason, when the engine cannot start.
    using Engine = std::function<std::unique_ptr<Browser>(QWidget* parent, QString* whyNot)>;
    static void setEngine(Engine e);

    // The way out to the system browser, replaceable by tests.
    using Opener = std::function<bool(const QUrl&)>;
    static void setOpener(Opener o);
    // Runs the page window of showWindow() in place of its modal loop (tests).
    using Waiter = std::function<void(QDialog* window, MapView* view)>;
    static void setWaiter(Waiter w);
    static void resetDesktop();   // the system browser and the modal loop again

    explicit MapView(QWidget* parent = nullptr);
    ~MapView() override;

    // Opens the page: the browser goes out of sight until it has loaded.
    // False when the address is not a web page (told) or the engine cannot
    // start (said in the view, with the system browser offered).
    bool open(const QUrl& url);
    // The browser out of sight, its page kept (KeepWebBrowserInvisible).
    void keepInvisible();
    // The window's print button: the page prints (a page never opens the
    // print dialog by itself).
    void print();

    QUrl requestedUrl() const { return m_requested; }
    QUrl url() const;          // the browser's address
    QString title() const;     // the page's title
    bool isShowingPage() const { return m_showing; }
    bool usesEngine() const { return m_browser != nullptr; }
    QString fallbackText() const;   // what the view says without the engine
    // What the view says while a page is on its way ("" when none is).
    QString loadingText() const;
    // What the view says while it has no page to show (before the first
    // choice, or after keepInvisible): what to choose; "" says nothing.
    void setIdleNote(const QString& text);
    QString idleText() const;

    // The window of a page (the plot map): maximised, its caption, the title
    // panel, the view filling the rest and the progress label; modal. When it
    // closes the after-close work runs with its progress shown in the label,
    // whether the page was shown or not. False when the page could not be
    // shown in the window.
    static bool showWindow(QWidget* parent, const Page& page, const AfterClose& afterClose = {});

    static bool isWebAddress(const QUrl& url);
    static QString engineMissingText();

signals:
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place();
    void showFallback(const QString& why);
    bool makeBrowser();

    std::unique_ptr<Browser> m_browser;
    bool m_engineTried = false;
    bool m_showing = false;
    QUrl m_requested;
    QString m_whyNot;   // why the engine cannot show pages here
    QWidget* m_fallback = nullptr;
    QLabel* m_fallbackText = nullptr;
    QLabel* m_loading = nullptr;   // "Caricamento della pagina..." until the page shows, or the idle note
    bool m_loadingPage = false;    // m_loading says a page is on its way
    QString m_idleNote;
    void showIdleNote();
    QPushButton* m_openOutside = nullptr;
};

} // namespace orv
