#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

// The embedded browser of the page windows (MapView) is Qt WebEngine, built
// into a module of its own (liborvantia-webengine.so beside the program) that
// the program loads only when the first page window opens: starting the
// program loads neither the engine's libraries nor its Chromium processes.
namespace orv {

// Before the QApplication exists: the engine's shared graphics contexts, and
// Chromium's sandbox off only when the program runs as root (the engine
// refuses to start otherwise); for anyone else it stays on, whatever the
// environment says. Loads and starts nothing.
void prepareWebEngine();

// Page windows use the module at this path (empty: beside the program).
void useWebEngineModule(const QString& path = {});

// A chain of certificates (DER, the server's first) that the engine did not
// trust is accepted when it leads, for this host, to a certificate of the
// installation's extra bundle ([Web] CAFile), as the program's own HTTPS
// requests accept it; never otherwise.
bool certificateTrusted(const QList<QByteArray>& derChain, const QString& host);

namespace webengine {

// What the program hands the module.
struct Hooks {
    std::function<bool(const QList<QByteArray>& derChain, const QString& host)> trusted;
};

// The module's one entry: makes a MapView::Browser (returned as void* to
// keep the signature plain), or null with the reason.
using CreateFn = void* (*)(QWidget* parent, const Hooks* hooks, QString* whyNot);
inline constexpr const char* kCreateSymbol = "orvantiaWebEngineCreate";
inline constexpr const char* kModuleName = "liborvantia-webengine.so";

} // namespace webengine

} // namespace orv
