#pragma once
// A loopback forecast service over TLS answering every five-day request with
// the recorded answer of tests/monitoring/data, named in the installation's
// settings as the forecast host (its certificate authority trusted).
#include "../net/LocalServers.h"
#include "../pictures/StorageServer.h"
#include "base/Installation.h"

#include <QFile>
#include <QTemporaryDir>

namespace orv::test {

class ForecastServer {
public:
    ForecastServer() {
        QFile answer(QStringLiteral(ORV_SOURCE_DIR "/tests/monitoring/data/forecast-5day.json"));
        if (!answer.open(QIODevice::ReadOnly) ||
            !pictures::writeFile(m_root.filePath(QStringLiteral("v3/wx/forecast/daily/5day")), answer.readAll()))
            return;
        m_server = std::make_unique<net::LocalServer>(QStringList{
            QStringLiteral("http"), QStringLiteral("--cert"), net::TestCerts::instance().cert(QStringLiteral("good")),
            QStringLiteral("--key"), net::TestCerts::instance().key(QStringLiteral("good")), QStringLiteral("--root"),
            m_root.path()});
        if (!m_server->running())
            return;
        Installation::current().setValue(QStringLiteral("Web/CAFile"), net::TestCerts::instance().ca());
        Installation::current().setValue(QStringLiteral("Meteo/ForecastUrl"), m_server->url(QStringLiteral("https")));
        Installation::current().setValue(QStringLiteral("Meteo/ForecastKey"), QStringLiteral("chiave-di-prova"));
    }
    bool running() const { return m_server && m_server->running(); }
    // Stops the service and gives what it logged, one object a request.
    QList<QJsonObject> stop() { return m_server ? m_server->stop() : QList<QJsonObject>(); }

private:
    QTemporaryDir m_root;
    std::unique_ptr<net::LocalServer> m_server;
};

} // namespace orv::test
