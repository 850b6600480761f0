// Placeholder until the libcurl client lands.
#include "Net.h"

namespace orv::net {
// The three request functions return at once with no network access; the zero and the text "non
// disponibile" are the whole answer.
HttpResponse get(const QString&, const HttpOptions&) { return {0, {}, QStringLiteral("non disponibile")}; }
HttpResponse head(const QString&, const HttpOptions&) { return {0, {}, QStringLiteral("non disponibile")}; }
HttpResponse put(const QString&, const QByteArray&, const HttpOptions&) { return {0, {}, QStringLiteral("non disponibile")}; }
MailRelay MailRelay::fromInstallation() { return {}; }
// Returns false without writing to the QString pointer, so it gives no reason.
bool sendMessage(const MailRelay&, const MailMessage&, QString*) { return false; }
bool SendMail(const QString&, const QString&, const QString&, const QString&, const QString&) { return false; }
QString GetIP() { return {}; }
} // namespace orv::net
