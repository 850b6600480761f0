#pragma once
// A local HTTPS server playing the account's web storage, and helpers to put
// files into it and read what it received.
#include "../net/LocalServers.h"
#include "base/Installation.h"
#include "data/Session.h"
#include "ReportPictures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace orv::test::pictures {

class StorageServer {
public:
    StorageServer()
        : m_server({QStringLiteral("http"), QStringLiteral("--cert"),
                    net::TestCerts::instance().cert(QStringLiteral("good")), QStringLiteral("--key"),
                    net::TestCerts::instance().key(QStringLiteral("good")), QStringLiteral("--storage"),
                    m_dir.path()}) {}

    bool running() const { return net::TestCerts::instance().ok && m_server.running(); }

    // Points the current installation and session at this server.
    void use() {
        Installation::current().setValue(QStringLiteral("Web/CAFile"), net::TestCerts::instance().ca());
        Installation::current().sync();
        Session::current().urlNome = QStringLiteral("127.0.0.1:%1").arg(m_server.port());
    }

    // The server-side file of a path under /account/ ("100/storage/x.png").
    QString file(const QString& rel) const { return m_dir.filePath(rel); }
    QString stored(int account, const QString& name) const {
        return file(QStringLiteral("%1/storage/%2").arg(account).arg(name));
    }

    // Writes a server-side file with a modification time.
    void put(const QString& rel, const QByteArray& body, const QDateTime& modified = {}) {
        const QString path = file(rel);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(body);
        f.close();
        if (modified.isValid())
            setTime(path, modified);
    }

    static void setTime(const QString& path, const QDateTime& t) {
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(t, QFileDevice::FileModificationTime);
    }

    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The storage requests the server saw ("GET", "HEAD", "PUT"), after stopping it.
    QStringList requests() {
        QStringList out;
        for (const QJsonObject& o : m_server.stop())
            if (o.contains(QStringLiteral("storage")))
                out << o.value(QStringLiteral("storage")).toString();
        return out;
    }

private:
    QTemporaryDir m_dir;
    net::LocalServer m_server;
};

// Bytes of a real PNG picture (larger than an error page).
inline QByteArray pngBytes(int side = 64) {
    QImage img(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
    return orv::test::pngBytes(img);
}

inline bool writeFile(const QString& path, const QByteArray& body) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(body) == body.size();
}

} // namespace orv::test::pictures
