/*
 * Sends mail through the program's own functions to a local sink and compares what the sink
 * recorded with what was meant to arrive. The path is the same in most tests: startSink() runs the
 * sink and points the relay settings at its port, SendMail() reads those settings and sends, and
 * stop() ends the sink and returns one record for each connection. The scripted prompter shows
 * whether the user was told something. Settings live in a scratch installation, and configure()
 * puts the good ones back after a test has spoiled them.
 */
#include "LocalServers.h"
#include "TestInstallation.h"
#include "base/Crypto.h"
#include "toolkit/net/Net.h"

#include <QJsonArray>

namespace { namespace ORV_FILE_NS {

using namespace orv::test::net;
namespace net = orv::net;

namespace {

const QString kUser = QStringLiteral("relay@orvantia.example");
// The accented letter makes the password more than plain ASCII, so encryption and login are both
// tried on encoded text.
const QString kPassword = QStringLiteral("p4ss-è-segreta");
const QString kNoReply = QStringLiteral("noreply@orvantia.example");

// A mail sink (implicit TLS, STARTTLS or plain) and an installation whose
// relay settings point at it; the password is kept encrypted as the program
// stores it.
class MailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestCerts::instance().ok) << "openssl could not make the test certificates";
        prompter = orv::test::scriptedPrompter();
        configure();
    }
    // Stores a fresh key and the password encrypted with that same key; the two must change
    // together or the password cannot be read back. It is also called after each refused case to
    // undo the change. The relay's address is left out because startSink() sets it.
    void configure() {
        const QByteArray key = orv::crypto::newKey();
        inst.set(QStringLiteral("Security/Key"), QString::fromLatin1(key.toBase64()));
        inst.set(QStringLiteral("Mail/User"), kUser);
        inst.set(QStringLiteral("Mail/Password"), orv::crypto::encryptSecret(kPassword, key));
        inst.set(QStringLiteral("Mail/From"), kNoReply);
        inst.set(QStringLiteral("Web/CAFile"), TestCerts::instance().ca());
    }

    // Starts a sink in the given TLS mode and makes it the configured relay, replacing the
    // previous one. The caller owns the process, which ends with the pointer. The address can be
    // written only after the start, when the port is known.
    std::unique_ptr<LocalServer> startSink(const QString& tls) {
        TestCerts& certs = TestCerts::instance();
        auto s = std::make_unique<LocalServer>(QStringList{
            QStringLiteral("smtp"), QStringLiteral("--tls"), tls, QStringLiteral("--cert"),
            certs.cert(QStringLiteral("good")), QStringLiteral("--key"), certs.key(QStringLiteral("good")),
            QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword});
        // TLS from the first byte takes the smtps scheme. Both "starttls" and "none" connect with
        // smtp and differ in what the sink then offers.
        const QString scheme = tls == QLatin1String("implicit") ? QStringLiteral("smtps") : QStringLiteral("smtp");
        inst.set(QStringLiteral("Mail/Url"), s->url(scheme));
        return s;
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(inst.path(name));
        // EXPECT and not ASSERT, because a function that returns a value cannot use the latter.
        // The file is flushed and closed when f goes out of scope, before the mail code opens it.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    ScratchInstallation inst;
    std::shared_ptr<orv::ScriptedPrompter> prompter;
};

} // namespace

TEST_F(MailTest, SendsOverImplicitTlsWithCopyUtf8SubjectAndAttachment) {
    auto sink = startSink(QStringLiteral("implicit"));
    ASSERT_TRUE(sink->running());
    // 3000 bytes go through all 256 values eleven times and a bit more, so damage to control
    // characters, zeros or high bytes would show.
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.append(static_cast<char>(i % 256));
    // A line with a single dot ends a message in SMTP. Sent as it is, this tail would cut the mail
    // short, so it shows that the attachment travels encoded.
    bytes.append("\r\n.\r\n");
    const QString attachment = writeFile(QStringLiteral("preventivo è 2024.bin"), bytes);
    // Long and accented on purpose: such a header has to be encoded and split over several lines,
    // and the receiver must get back the same single text.
    const QString subject = QStringLiteral("Preventivo n° 12 – vendemmia più lunga del previsto, "
                                           "perché la cantina è piena: città, caffè, €uro e così via fino in fondo");
    // The line that begins with a dot must arrive with one dot, neither lost nor doubled by SMTP's
    // own rule for such lines.
    const QString body = QStringLiteral("Buongiorno,\nin allegato il preventivo da 1.234,50 €.\n"
                                        ".riga che inizia col punto\n\nCordiali saluti");

    // The first address is the sender's own and receives the copy; the second is the recipient.
    EXPECT_TRUE(net::SendMail(QStringLiteral("utente@example.com"), QStringLiteral("cliente@example.com"), subject,
                              body, attachment));
    EXPECT_TRUE(prompter->messages.isEmpty());

    const QList<QJsonObject> recs = sink->stop();
    ASSERT_EQ(recs.size(), 1);
    const QJsonObject rec = recs.first();
    EXPECT_TRUE(rec.value(QStringLiteral("tls")).toBool());
    EXPECT_TRUE(rec.value(QStringLiteral("auth_ok")).toBool());
    // The envelope names the relay's no-reply address, not the user who sends. The user shows up
    // among the recipients, after the customer.
    EXPECT_EQ(rec.value(QStringLiteral("mail_from")).toString(), QStringLiteral("<noreply@orvantia.example>"));
    EXPECT_EQ(rec.value(QStringLiteral("rcpt")).toArray(),
              QJsonArray({QStringLiteral("<cliente@example.com>"), QStringLiteral("<utente@example.com>")}));
    const QJsonObject m = rec.value(QStringLiteral("message")).toObject();
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), subject);
    EXPECT_EQ(m.value(QStringLiteral("from")).toString(), QStringLiteral("noReply <noreply@orvantia.example>"));
    EXPECT_EQ(m.value(QStringLiteral("to")).toString(), QStringLiteral("cliente@example.com"));
    EXPECT_EQ(m.value(QStringLiteral("cc")).toString(), QStringLiteral("utente@example.com"));
    EXPECT_FALSE(m.value(QStringLiteral("date")).toString().isEmpty());
    // Trimmed because the transport may leave a line end after the text.
    EXPECT_EQ(m.value(QStringLiteral("body")).toString().trimmed(), body);
    const QJsonArray atts = m.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(atts.size(), 1);
    EXPECT_EQ(atts[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("preventivo è 2024.bin"));
    EXPECT_EQ(QByteArray::fromBase64(atts[0].toObject().value(QStringLiteral("data")).toString().toLatin1()), bytes);
}

TEST_F(MailTest, WithoutAttachmentOverEitherTlsTransport) {
    for (const QString& tls : {QStringLiteral("implicit"), QStringLiteral("starttls")}) {
        // Each turn has its own sink, and the relay setting follows it to the new port.
        auto sink = startSink(tls);
        ASSERT_TRUE(sink->running());
        EXPECT_TRUE(net::SendMail(QString(), QStringLiteral("cliente@example.com"), QStringLiteral("Accesso"),
                                  QStringLiteral("Nome utente: demo"), QString()))
            << qPrintable(tls);
        const QList<QJsonObject> recs = sink->stop();
        ASSERT_EQ(recs.size(), 1) << qPrintable(tls);
        // True for STARTTLS as well: the connection begins in clear and must have been upgraded by
        // the time the message is sent.
        EXPECT_TRUE(recs[0].value(QStringLiteral("tls")).toBool());
        // no copy when the sender's own address is empty
        EXPECT_EQ(recs[0].value(QStringLiteral("rcpt")).toArray(), QJsonArray({QStringLiteral("<cliente@example.com>")}));
        const QJsonObject m = recs[0].value(QStringLiteral("message")).toObject();
        EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Accesso"));
        EXPECT_EQ(m.value(QStringLiteral("cc")).toString(), QString());
        EXPECT_EQ(m.value(QStringLiteral("body")).toString().trimmed(), QStringLiteral("Nome utente: demo"));
        EXPECT_TRUE(m.value(QStringLiteral("attachments")).toArray().isEmpty());
    }
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(MailTest, MissingAttachmentIsReportedAndNothingConnects) {
    // A working sink is started although nothing should reach it, so the empty list of records at
    // the end proves that no connection was made.
    auto sink = startSink(QStringLiteral("implicit"));
    ASSERT_TRUE(sink->running());
    EXPECT_FALSE(net::SendMail(QStringLiteral("utente@example.com"), QStringLiteral("cliente@example.com"),
                               QStringLiteral("Oggetto"), QStringLiteral("Testo"), inst.path(QStringLiteral("manca.pdf"))));
    EXPECT_EQ(prompter->messages, QStringList{QStringLiteral("Non trovo il file da allegare.Impossibile proseguire")});
    EXPECT_TRUE(sink->stop().isEmpty());
}

// Failures that end with false and no message of their own; the relay never
// sees the credentials where it should not, and never gets a message.
TEST_F(MailTest, RefusedSendsReturnFalseSilently) {
    // One way to be refused: tweak spoils a setting after the sink has started, connects tells
    // whether the sink should record a connection, and authSeen whether the login was attempted on
    // it.
    struct Case {
        const char* name;
        QString tls;
        std::function<void(ScratchInstallation&)> tweak;
        QString to;
        bool connects;
        bool authSeen;
    };
    const QString good = QStringLiteral("cliente@example.com");
    const QList<Case> cases = {
        {"wrong password", QStringLiteral("implicit"),
         [](ScratchInstallation& i) { i.set(QStringLiteral("Mail/Password"), QStringLiteral("sbagliata")); }, good,
         true, true},
        {"plain relay without STARTTLS", QStringLiteral("none"), nullptr, good, true, false},
        {"relay certificate not trusted", QStringLiteral("implicit"),
         [](ScratchInstallation& i) { i.set(QStringLiteral("Web/CAFile"), QString()); }, good, true, false},
        {"password encrypted with another key", QStringLiteral("implicit"),
         [](ScratchInstallation& i) {
             // The new key is not stored anywhere, so the password cannot be read with the
             // installation's key. The row still expects a login attempt, which the relay turns
             // down.
             i.set(QStringLiteral("Mail/Password"), orv::crypto::encryptSecret(kPassword, orv::crypto::newKey()));
         },
         good, true, true},
        {"header smuggled in the recipient", QStringLiteral("implicit"), nullptr,
         QStringLiteral("cliente@example.com\r\nBcc: spia@example.com"), false, false},
    };
    for (const Case& c : cases) {
        auto sink = startSink(c.tls);
        ASSERT_TRUE(sink->running()) << c.name;
        // The rows with nullptr hold an empty function, which counts as false and must not be
        // called.
        if (c.tweak)
            c.tweak(inst);
        EXPECT_FALSE(net::SendMail(QStringLiteral("utente@example.com"), c.to, QStringLiteral("Oggetto"),
                                   QStringLiteral("Testo"), QString()))
            << c.name;
        const QList<QJsonObject> recs = sink->stop();
        // Checked with ASSERT, since the lines below index the first record.
        ASSERT_EQ(recs.size(), c.connects ? 1 : 0) << c.name;
        if (c.connects) {
            // "auth" tells that a login was tried and "auth_ok" that it was accepted. The first
            // differs from row to row, the second must be false in each.
            EXPECT_EQ(recs[0].value(QStringLiteral("auth")).toBool(), c.authSeen) << c.name;
            EXPECT_FALSE(recs[0].value(QStringLiteral("auth_ok")).toBool()) << c.name;
            // A missing key is undefined to Qt, not null, so this passes only when the record
            // carries an explicit null for the message.
            EXPECT_TRUE(recs[0].value(QStringLiteral("message")).isNull()) << c.name;
        }
        configure();  // back to the good settings
    }
    EXPECT_TRUE(prompter->messages.isEmpty());
}

// A relay that offers no STARTTLS is told in Italian, not in the mail
// library's words.
TEST_F(MailTest, ARelayWithoutStarttlsIsToldInItalian) {
    auto sink = startSink(QStringLiteral("none"));
    ASSERT_TRUE(sink->running());
    net::MailMessage msg;
    msg.from = kNoReply;
    msg.to = QStringLiteral("cliente@example.com");
    msg.subject = QStringLiteral("Oggetto");
    msg.body = QStringLiteral("Testo");
    QString error;
    // Calls the lower function directly, because it hands back the error's text, while SendMail()
    // just returns false in this case.
    EXPECT_FALSE(net::sendMessage(net::MailRelay::fromInstallation(), msg, &error));
    EXPECT_EQ(error, QStringLiteral("Il server di posta non consente una connessione protetta (STARTTLS): "
                                    "l'invio in chiaro non è permesso"));
    // If the sink recorded nothing, value(0) gives an empty object whose message is undefined and
    // not null, so the check also requires that a connection took place.
    EXPECT_TRUE(sink->stop().value(0).value(QStringLiteral("message")).isNull());
}

TEST(MailRelay, SettingsAndDecryptedPassword) {
    ScratchInstallation inst;
    // Nothing has been written to this installation yet, so these are the values used when the
    // settings are absent.
    net::MailRelay r = net::MailRelay::fromInstallation();
    EXPECT_EQ(r.url, QStringLiteral("smtps://smtp.orvantia.example:465"));
    EXPECT_EQ(r.fromName, QStringLiteral("noReply"));
    EXPECT_TRUE(r.password.isEmpty());

    const QByteArray key = orv::crypto::newKey();
    inst.set(QStringLiteral("Security/Key"), QString::fromLatin1(key.toBase64()));
    inst.set(QStringLiteral("Mail/Password"), orv::crypto::encryptSecret(kPassword, key));
    // The settings are read again at each call, so the new password shows without any reload.
    EXPECT_EQ(net::MailRelay::fromInstallation().password, kPassword);
    // A stored value that is not an encrypted one is used as it stands, so a password typed by
    // hand into the settings works too.
    inst.set(QStringLiteral("Mail/Password"), QStringLiteral("in chiaro"));
    EXPECT_EQ(net::MailRelay::fromInstallation().password, QStringLiteral("in chiaro"));
}

} } // namespace ORV_FILE_NS
