/*
 * Gives the network tests what they need outside the program: server processes, certificates, a
 * dead port and a temporary installation. A LocalServer starts its script, learns the port from
 * the first output line and later collects the JSON lines the script wrote. TestCerts makes its
 * files once for the whole run, and its ok flag has to be checked before the paths are used.
 * ScratchInstallation switches the program's current installation, which is shared state, so tests
 * use one at a time and write their settings before the call that reads them.
 */
#pragma once
// Local servers for the network tests: net_servers.py run on 127.0.0.1, and a
// self-signed certificate pair made with the openssl command.
#include "base/Installation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orv::test::net {

// The tests talk to 127.0.0.1 only: no proxy of the machine in between.
inline const bool kNoProxy = [] {
    // Done while the constant is initialised, ahead of the tests, and inherited by the processes
    // they start. Both spellings are cleared because programs differ in which one they read.
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(v);
    return true;
}();

inline QString python() {
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

inline QString serversScript() { return QStringLiteral(ORV_SOURCE_DIR "/tests/net/net_servers.py"); }

// One server process; stopped (standard input closed) by stop() or at the end.
class LocalServer {
public:
    // Waits for the script to announce its port, so after construction the server is ready or
    // running() is false. The -u option turns off Python's output buffering; otherwise the port
    // line could sit in the buffer of a pipe and not arrive.
    explicit LocalServer(const QStringList& args) {
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);  // tracebacks show in the test output
        m_proc.start(python(), QStringList{QStringLiteral("-u"), serversScript()} + args);
        if (!m_proc.waitForStarted(10000))
            return;
        QElapsedTimer t;
        t.start();
        // Reads in steps of 200 ms until a full line is there, ten seconds pass or the process
        // ends, so a script that fails at once does not cost the whole wait.
        while (!m_out.contains('\n') && t.elapsed() < 10000 && m_proc.state() == QProcess::Running) {
            m_proc.waitForReadyRead(200);
            m_out += m_proc.readAllStandardOutput();
        }
        const QByteArray first = m_out.left(m_out.indexOf('\n'));
        // "PORT 40123" gives 40123, since the first five characters are dropped. Any other first
        // line leaves the port at 0, which running() reports as a failure.
        if (first.startsWith("PORT "))
            m_port = first.mid(5).trimmed().toInt();
        // Output that came along with the port line is kept, as it may already hold the start of
        // the records.
        m_out = m_out.mid(m_out.indexOf('\n') + 1);
    }
    ~LocalServer() {
        stop();
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(3000);
        }
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return m_port; }
    bool running() const { return m_port > 0; }
    // The path goes in last, so a "%20" inside it is not taken for a place marker by a later
    // arg().
    QString url(const QString& scheme, const QString& path = {}) const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path);
    }

    // Stops the server and returns the JSON lines it wrote.
    QList<QJsonObject> stop() {
        if (!m_stopped && m_proc.state() == QProcess::Running) {
            m_proc.closeWriteChannel();
            m_proc.waitForFinished(10000);
            m_out += m_proc.readAllStandardOutput();
        }
        m_stopped = true;
        QList<QJsonObject> recs;
        for (const QByteArray& line : m_out.split('\n')) {
            const QJsonDocument d = QJsonDocument::fromJson(line);
            if (d.isObject())
                recs.append(d.object());
        }
        return recs;
    }

private:
    QProcess m_proc;
    QByteArray m_out;
    int m_port = 0;
    bool m_stopped = false;
};

// Self-signed certificates: "good" for IP 127.0.0.1, "other" for another host
// name; ca.pem trusts both.
class TestCerts {
public:
    // Made at the first use and kept to the end of the program, so openssl runs once and not for
    // each test.
    static TestCerts& instance() {
        static TestCerts certs;
        return certs;
    }
    bool ok = false;
    QString cert(const QString& name) const { return m_dir.filePath(name + QStringLiteral(".crt")); }
    QString key(const QString& name) const { return m_dir.filePath(name + QStringLiteral(".key")); }
    QString ca() const { return m_dir.filePath(QStringLiteral("ca.pem")); }

private:
    TestCerts() {
        ok = make(QStringLiteral("good"), QStringLiteral("subjectAltName=IP:127.0.0.1")) &&
             make(QStringLiteral("other"), QStringLiteral("subjectAltName=DNS:altrove.example"));
        if (ok) {
            // The bundle is the two certificates one after the other. Being self-signed, each is
            // its own authority. After a first failure ok stays false and the remaining files are
            // skipped.
            QFile out(ca());
            ok = out.open(QIODevice::WriteOnly);
            for (const QString& n : {QStringLiteral("good"), QStringLiteral("other")}) {
                QFile in(cert(n));
                ok = ok && in.open(QIODevice::ReadOnly) && out.write(in.readAll()) > 0;
            }
        }
    }
    // Makes one key and certificate valid for two days. The key is left unencrypted so that the
    // server can load it without asking for a passphrase. The alternative name is the part a
    // client compares with the host it called.
    bool make(const QString& name, const QString& san) {
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                 QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=Orvantia test ") + name, QStringLiteral("-addext"), san,
                 QStringLiteral("-keyout"), key(name), QStringLiteral("-out"), cert(name)});
        return p.waitForFinished(30000) && p.exitCode() == 0 && QFileInfo::exists(cert(name));
    }
    QTemporaryDir m_dir;
};

// A port on 127.0.0.1 where nobody listens.
inline int closedPort() {
    // The port in the address is 0, which makes the system choose a free one; getsockname() then
    // tells which. If either call fails the result is 0.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);  // bound, never listening: the port stays closed
    return port;
}

// A throw-away installation folder made current, with the given settings.
class ScratchInstallation {
public:
    ScratchInstallation() { orv::Installation::setCurrent(m_dir.path()); }
    // Points the program elsewhere before the folder goes: m_dir is destroyed, with its files,
    // after this body has run.
    ~ScratchInstallation() { orv::Installation::setCurrent(QDir::tempPath() + QStringLiteral("/orvantia-none")); }
    void set(const QString& key, const QString& value) {
        // The value is written out at once, so the code called next does not meet a setting still
        // pending.
        orv::Installation::current().setValue(key, value);
        orv::Installation::current().sync();
    }
    QString path(const QString& rel) const { return m_dir.filePath(rel); }

private:
    QTemporaryDir m_dir;
};

} // namespace orv::test::net
