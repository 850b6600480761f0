/*
 * Checks the program's HTTP functions against real local servers, plain and TLS, with no public
 * service involved. The fixture starts a plain server and a scratch installation for each of its
 * tests; those about certificates start further servers with the certificate they need. A request
 * takes its behaviour from the options passed with it and from the installation's settings, so a
 * setting has to be written before the call it should affect. The server's paths choose the
 * answer, such as an echo, a redirect, a megabyte or a stall.
 */
#include "LocalServers.h"
#include "base/Crypto.h"
#include "toolkit/net/Net.h"

namespace { namespace ORV_FILE_NS {

using namespace orv::test::net;
namespace net = orv::net;

namespace {

// A body that is not a JSON object becomes an empty object, so the comparisons that follow fail
// with a plain mismatch.
QJsonObject jsonOf(const net::HttpResponse& r) { return QJsonDocument::fromJson(r.body).object(); }

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp skips the test's body, so a machine without openssl gives
        // this message and not a string of network errors.
        ASSERT_TRUE(TestCerts::instance().ok) << "openssl could not make the test certificates";
        ASSERT_TRUE(http.running());
    }
    // GoogleTest builds the fixture anew for each test, so settings written by one test do not
    // reach the next.
    ScratchInstallation inst;
    LocalServer http{{QStringLiteral("http")}};
};

} // namespace

// The public address is what the service answers only when the answer is an
// address: anything else (a captive portal's page, a message, an error, no
// answer) is "0.0.0.0", never put into the login's label as it came.
TEST_F(HttpTest, GetIpGivesAnAddressOrNoAddress) {
    struct Case {
        QString path;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("/json"), QStringLiteral("203.0.113.7")},
        {QStringLiteral("/plain"), QStringLiteral("198.51.100.3")},   // a plain answer, its line end left out
        {QStringLiteral("/plain6"), QStringLiteral("2001:db8::7")},
        {QStringLiteral("/text"), QStringLiteral("0.0.0.0")},         // words around an address
        {QStringLiteral("/noip"), QStringLiteral("0.0.0.0")},
        {QStringLiteral("/badip"), QStringLiteral("0.0.0.0")},
        {QStringLiteral("/portal"), QStringLiteral("0.0.0.0")},       // 3,031 characters of a page
        {QStringLiteral("/missing"), QStringLiteral("0.0.0.0")},      // an error status is a failed request
        {QStringLiteral("/big"), QStringLiteral("0.0.0.0")},          // a megabyte is not an IP-echo answer
    };
    for (const Case& c : cases) {
        // The service's address is changed at each turn, which works because GetIP() takes it from
        // the installation when called.
        inst.set(QStringLiteral("Web/IpEcho"), http.url(QStringLiteral("http"), c.path));
        EXPECT_EQ(net::GetIP(), c.expected) << qPrintable(c.path);
    }
    // A refused connection, where no answer comes back at all, has to end in the same value as a
    // bad answer.
    inst.set(QStringLiteral("Web/IpEcho"), QStringLiteral("http://127.0.0.1:%1/json").arg(closedPort()));
    EXPECT_EQ(net::GetIP(), QStringLiteral("0.0.0.0"));
}

TEST_F(HttpTest, HttpsVerifiesThePeerAndTheHostName) {
    TestCerts& certs = TestCerts::instance();
    LocalServer good({QStringLiteral("http"), QStringLiteral("--cert"), certs.cert(QStringLiteral("good")),
                      QStringLiteral("--key"), certs.key(QStringLiteral("good"))});
    // Its certificate is in the same ca.pem as the first one, so when this server is refused
    // below, the host name is what made the difference.
    LocalServer other({QStringLiteral("http"), QStringLiteral("--cert"), certs.cert(QStringLiteral("other")),
                       QStringLiteral("--key"), certs.key(QStringLiteral("other"))});
    ASSERT_TRUE(good.running() && other.running());
    const QString url = good.url(QStringLiteral("https"), QStringLiteral("/json"));

    // Not trusted: the system's CAs do not know the test certificate.
    net::HttpResponse r = net::get(url);
    EXPECT_FALSE(r.ok());
    // Status 0 means that no HTTP answer was received: the connection ended during the TLS
    // handshake. A server's own refusal would show its status code.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.isEmpty());

    // Trusted through the option, and through the installation's setting.
    net::HttpOptions opt;
    opt.caFile = certs.ca();
    r = net::get(url, opt);
    EXPECT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_EQ(jsonOf(r).value(QStringLiteral("ip")).toString(), QStringLiteral("203.0.113.7"));
    inst.set(QStringLiteral("Web/CAFile"), certs.ca());
    EXPECT_TRUE(net::get(url).ok());
    // A configured bundle that cannot be read is an error, not a silent fallback.
    opt.caFile = inst.path(QStringLiteral("manca.pem"));
    EXPECT_FALSE(net::get(url, opt).ok());

    // A trusted certificate made out for another host is refused.
    r = net::get(other.url(QStringLiteral("https"), QStringLiteral("/json")));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(HttpTest, RedirectsAreFollowedButNeverFromHttpsToHttp) {
    TestCerts& certs = TestCerts::instance();
    LocalServer tls({QStringLiteral("http"), QStringLiteral("--cert"), certs.cert(QStringLiteral("good")),
                     QStringLiteral("--key"), certs.key(QStringLiteral("good"))});
    ASSERT_TRUE(tls.running());
    // With the certificate accepted, the refusal at the end of the test cannot be blamed on TLS
    // itself.
    inst.set(QStringLiteral("Web/CAFile"), certs.ca());

    net::HttpResponse r = net::get(http.url(QStringLiteral("http"), QStringLiteral("/redirect")));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(jsonOf(r).value(QStringLiteral("ip")).toString(), QStringLiteral("203.0.113.7"));

    net::HttpOptions stay;
    // With following turned off the redirect itself is the answer: status 302 and the new address
    // in its header.
    stay.followRedirects = false;
    r = net::get(http.url(QStringLiteral("http"), QStringLiteral("/redirect")), stay);
    EXPECT_EQ(r.status, 302);
    EXPECT_EQ(r.header("location"), QByteArray("/json"));

    // The fixture's server answers this same address when asked directly, so what is refused is
    // the step from https to http and not the target.
    const QString plain = http.url(QStringLiteral("http"), QStringLiteral("/json"));
    r = net::get(tls.url(QStringLiteral("https"), QStringLiteral("/to?url=")) + plain);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(HttpTest, PutAndHeadCarryBodyHeadersAndUserAgent) {
    // Since 7 and 256 have no common factor, i * 7 runs through all 256 byte values, zero
    // included. A body treated as text and cut at a zero byte would show in the length and in the
    // digest.
    QByteArray payload;
    for (int i = 0; i < 100000; ++i)
        payload.append(static_cast<char>(i * 7));
    net::HttpOptions opt;
    opt.headers = {QByteArrayLiteral("X-Prova: uno")};
    net::HttpResponse r = net::put(http.url(QStringLiteral("http"), QStringLiteral("/echo")), payload, opt);
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    QJsonObject echo = jsonOf(r);
    EXPECT_EQ(echo.value(QStringLiteral("method")).toString(), QStringLiteral("PUT"));
    EXPECT_EQ(echo.value(QStringLiteral("length")).toInt(), payload.size());
    EXPECT_EQ(echo.value(QStringLiteral("sha256")).toString(),
              QString::fromLatin1(orv::crypto::sha256(payload).toHex()));
    EXPECT_EQ(echo.value(QStringLiteral("x")).toString(), QStringLiteral("uno"));
    // Only the beginning is compared, because what follows the slash may change.
    EXPECT_TRUE(echo.value(QStringLiteral("ua")).toString().startsWith(QStringLiteral("Orvantia/")));
    EXPECT_EQ(r.header("x-echo"), QByteArray("si"));

    opt.userAgent = QStringLiteral("Mozilla/5.0 prova");
    echo = jsonOf(net::get(http.url(QStringLiteral("http"), QStringLiteral("/echo")), opt));
    EXPECT_EQ(echo.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    EXPECT_EQ(echo.value(QStringLiteral("ua")).toString(), QStringLiteral("Mozilla/5.0 prova"));

    // The server announces 1048576 bytes, yet the body must stay empty: a HEAD answer describes
    // the content without sending it.
    r = net::head(http.url(QStringLiteral("http"), QStringLiteral("/big")));
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.header("Content-Length"), QByteArray("1048576"));
}

TEST_F(HttpTest, ProgressReportsTheDownloadAndCanAbortIt) {
    const QString url = http.url(QStringLiteral("http"), QStringLiteral("/big"));
    qint64 lastNow = 0, lastTotal = 0;
    net::HttpOptions opt;
    // Returning true lets the transfer go on. The last call must have reported the full size in
    // both numbers.
    opt.progress = [&](qint64 now, qint64 total) {
        lastNow = now;
        lastTotal = total;
        return true;
    };
    net::HttpResponse r = net::get(url, opt);
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_EQ(r.body.size(), 1048576);
    EXPECT_EQ(lastTotal, 1048576);
    EXPECT_EQ(lastNow, 1048576);

    // Accepts calls made before data arrives and stops at the first one that reports received
    // bytes, so the abort falls inside the transfer and not before it.
    opt.progress = [](qint64 now, qint64) { return now == 0; };
    r = net::get(url, opt);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, QStringLiteral("Trasferimento interrotto"));
}

TEST_F(HttpTest, AStalledServerEndsAfterTheTimeout) {
    net::HttpOptions opt;
    opt.timeoutSeconds = 1;
    QElapsedTimer t;
    t.start();
    const net::HttpResponse r = net::get(http.url(QStringLiteral("http"), QStringLiteral("/stall?s=8")), opt);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.isEmpty());
    // The server is told to stall for 8 seconds and the limit is 1. Five seconds leave room for a
    // slow machine and are still too few for a request that waited for the server.
    EXPECT_LT(t.elapsed(), 5000);
}

// Runs without the fixture, as the addresses are turned down before a server matters: an empty
// one, one with no scheme and two with schemes other than http and https.
TEST(Http, MalformedOrForeignUrlsAreRefused) {
    for (const QString& url : {QString(), QStringLiteral("127.0.0.1/json"), QStringLiteral("file:///etc/passwd"),
                               QStringLiteral("ftp://127.0.0.1/x")}) {
        const net::HttpResponse r = net::get(url);
        EXPECT_FALSE(r.ok()) << qPrintable(url);
        EXPECT_EQ(r.error, QStringLiteral("Indirizzo non valido")) << qPrintable(url);
    }
}

TEST_F(HttpTest, ABodyOverTheLimitIsCutAndNotKept) {
    const QString url = http.url(QStringLiteral("http"), QStringLiteral("/big"));   // 1 MB
    net::HttpOptions opt;
    // The limit equals the size of the answer and is still accepted; one byte less, 1048575, makes
    // the same download fail with its body dropped.
    opt.maxBytes = 1048576;
    net::HttpResponse r = net::get(url, opt);
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_EQ(r.body.size(), 1048576);

    opt.maxBytes = 1048575;
    r = net::get(url, opt);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.error, QStringLiteral("Il file da scaricare supera il limite di 1048575 byte"));
    // The default limit must stay above one megabyte, since the progress test downloads the same
    // answer without setting one.
    EXPECT_GT(net::HttpOptions().maxBytes, 1048576);
}

} } // namespace ORV_FILE_NS
