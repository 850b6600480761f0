/*
 * Connects the program to a browser engine kept in a separate library, and decides on certificates
 * the engine itself did not accept. prepareWebEngine sets attributes and environment variables
 * that must be in place before the application object exists. useWebEngineModule then registers a
 * factory with MapView; its first call loads the library and resolves the creating function, and
 * later calls reuse that outcome. The factory hands the module certificateTrusted as a hook, which
 * checks a chain against the installation's extra bundle.
 */
#include "toolkit/net/WebEngineModule.h"

#include "base/Installation.h"
#include "toolkit/net/MapView.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>
#include <unistd.h>

namespace orv {

namespace {

// One deleter for the four OpenSSL types, chosen by pointer type. The stack overload also frees
// the certificates in the stack, so they must have no other owner.
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
    void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
    void operator()(STACK_OF(X509)* s) const { sk_X509_pop_free(s, X509_free); }
};

X509* fromDer(const QByteArray& der) {
    // d2i_X509 moves the pointer it is given past the bytes it read, so it gets this local copy.
    // Malformed input gives null.
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    return d2i_X509(nullptr, &p, der.size());
}

QString& modulePath() {
    static QString path;
    return path;
}

} // namespace

void prepareWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return;
    }
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--no-sandbox")) {
        QByteArrayList kept;
        // "--disable-gpu --no-sandbox" becomes "--disable-gpu"; the other flags keep their order.
        for (const QByteArray& f : flags.split(' '))
            if (!f.isEmpty() && f != "--no-sandbox")
                kept << f;
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", kept.join(' '));
    }
}

void useWebEngineModule(const QString& path) {
    modulePath() = path;
    MapView::setEngine([](QWidget* parent, QString* why) -> std::unique_ptr<MapView::Browser> {
        // Loaded once, with the first page window, and kept for the run.
        static QLibrary* module = nullptr;
        static webengine::CreateFn create = nullptr;
        static QString loadError;
        // A failed load is remembered too: module is set while create stays null, so later windows
        // get the same loadError without another try. A path set after this point has no effect.
        if (!module) {
            const QString file = modulePath().isEmpty()
                                     ? QDir(QCoreApplication::applicationDirPath()).filePath(webengine::kModuleName)
                                     : modulePath();
            module = new QLibrary(file);
            create = reinterpret_cast<webengine::CreateFn>(module->resolve(webengine::kCreateSymbol));
            if (!create)
                loadError = QStringLiteral("manca il modulo ") + file + QStringLiteral(" (") + module->errorString() +
                            QLatin1Char(')');
        }
        if (!create) {
            if (why)
                *why = loadError;
            return nullptr;
        }
        // The module receives a pointer to the hooks, so they are static and outlast the browsers
        // that may use them.
        static const webengine::Hooks hooks{certificateTrusted};
        return std::unique_ptr<MapView::Browser>(static_cast<MapView::Browser*>(create(parent, &hooks, why)));
    });
}

bool certificateTrusted(const QList<QByteArray>& derChain, const QString& host) {
    // An empty host must be refused here, because OpenSSL takes an empty name as a request for no
    // name check.
    if (derChain.isEmpty() || host.isEmpty() || !Installation::hasCurrent())
        return false;
    Installation& inst = Installation::current();
    const QString bundle = inst.text(QStringLiteral("Web/CAFile"));
    if (bundle.trimmed().isEmpty())
        return false;
    const QByteArray caFile = inst.resolve(bundle).toLocal8Bit();
    std::unique_ptr<X509_STORE, X509Free> store(X509_STORE_new());
    if (!store || X509_STORE_load_locations(store.get(), caFile.constData(), nullptr) != 1)
        return false;
    std::unique_ptr<X509, X509Free> leaf(fromDer(derChain.first()));
    std::unique_ptr<STACK_OF(X509), X509Free> rest(sk_X509_new_null());
    if (!leaf || !rest)
        return false;
    // These certificates only help to build the path and give no trust themselves; one that cannot
    // be parsed is skipped.
    for (qsizetype i = 1; i < derChain.size(); ++i)
        if (X509* c = fromDer(derChain[i]))
            sk_X509_push(rest.get(), c);
    std::unique_ptr<X509_STORE_CTX, X509Free> ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), rest.get()) != 1)
        return false;
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
    const QByteArray name = host.toUtf8();
    // An address literal is checked as an address, anything else as a name.
    if (X509_VERIFY_PARAM_set1_ip_asc(param, name.constData()) != 1 &&
        X509_VERIFY_PARAM_set1_host(param, name.constData(), size_t(name.size())) != 1)
        return false;
    return X509_verify_cert(ctx.get()) == 1;
}

} // namespace orv
