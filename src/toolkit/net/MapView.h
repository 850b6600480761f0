#pragma once
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace orv {

// Pages of the web service that the user works on in a browser (the plot map,
// the machine portal, the event and board maps). The page opens in the
// system browser; a modal window waits until the user says he has finished,
// then the caller's after-close work runs with its progress shown in that
// window (picture downloads and the like).
class MapView {
public:
    struct Page {
        QString windowTitle;   // the window's caption
        QString caption;       // the title panel's text
        QUrl url;              // http or https only
    };
    // Shows a progress text in the waiting window (the Parts' lbInfo).
    using Progress = std::function<void(const QString&)>;
    using AfterClose = std::function<void(const Progress&)>;

    // The ways out to the desktop, replaceable by tests.
    using Opener = std::function<bool(const QUrl&)>;
    using Waiter = std::function<void(QWidget* parent, const Page&, const std::function<void()>& reopen)>;

    // Opens the page, waits, then runs afterClose (always, as closing the
    // window always does). False when the page could not be shown: an
    // address other than http/https is refused, a browser that does not
    // start is reported. The after-close work runs in both cases.
    static bool show(QWidget* parent, const Page& page, const AfterClose& afterClose = {});

    static void setOpener(Opener o);
    static void setWaiter(Waiter w);
    static void resetDesktop();   // the system browser and the modal window again

    static QString waitText();
};

} // namespace orv
