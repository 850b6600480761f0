#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <QStringList>

// The account's area of the product's web file storage, the shared copy of
// the local picture store (Images_DB) and of custom report layouts.
//
//   upload    PUT   https://<upload host>/account/<account>/storage/<name>
//   state     HEAD  https://<host>/account/<account>/storage/<name>
//   download  GET   the same as HEAD
//   map image GET   https://<host>/account/<account>/images/{luoghi|poderi|appezzamenti}/<id>
//
// The host is the session's web-service host (Session::urlNome); addresses
// are written in lower case. Every request goes over HTTPS with the peer and
// host verified ([Web] CAFile adds a trusted bundle).
namespace orv {

namespace storage {

// A server copy is fetched when it is newer than the local file by at least
// this many whole minutes.
constexpr int kFreshMinutes = 6;
// A downloaded body of this size or less is an error page, not a file.
constexpr int kMinBodyBytes = 100;

// The user agent the web service expects.
QString userAgent();

// "host[:port]" of the session's web service ("https://host/" and bare host
// names are both accepted); empty when none is set or it is not a host.
QString serviceHost();

// The upload host of a host: for the first labels listed in [Web]
// UploadSiblingLabels (comma separated; default "apps,webs,clouds") the
// sibling host whose first label lacks its last letter ("apps.x.it" ->
// "app.x.it"); any other host unchanged.
QString uploadHost(const QString& host);
QStringList uploadSiblingLabels();

// The stored name of a local file: its name part, reduced to a safe file
// name, lower case.
QString storedName(const QString& fileOrPath);

// Addresses for the current account; empty when there is no host.
QString fileUrl(const QString& fileName);
QString uploadUrl(const QString& fileName);
QString mapImageUrl(const QString& table, qint64 id);   // LUOGO, PODERE, APPEZZAMENTO

// The map page of a place's field reports, the one address the report
// browser, the monitoring board and the report prints open:
// ".../maps/luoghi/<place>?events=true[&event_type=<type>]&event_status=open|closed|all".
// A type of 0 or less shows every type; empty when there is no host or place.
enum class ReportStatus { Open, Closed, All };
QString reportMapUrl(qint64 placeId, int reportType, ReportStatus status);

// The freshness rule: the server copy is fetched when it is the newer one
// and the two times lie at least kFreshMinutes whole minutes apart. A
// missing local file is given as an invalid time.
bool serverCopyIsNewer(const QDateTime& local, const QDateTime& server);

// "Sun, 06 Nov 1994 08:49:37 GMT" (also the RFC 850 and asctime forms);
// invalid when the text is none of them.
QDateTime parseHttpDate(const QByteArray& text);

// Writes body as path (through a temporary file, so that a failed write
// leaves what was there); the modification time is set when valid.
bool saveDownloaded(const QString& path, const QByteArray& body, const QDateTime& modified, QString* error);

// A body that is not what a file of that name claims to be: too short, or a
// ".pdf" that does not start with "%PDF-".
bool bodyLooksValid(const QString& fileName, const QByteArray& body);

// The largest file that is attached or uploaded: the installation setting
// "Web/MaxUploadMB" (megabytes, 50 when not set).
qint64 maxUploadBytes();
// Empty when the file may be attached or uploaded, else why not ("Il file
// supera il limite di 50 MB ...").
QString uploadSizeProblem(const QString& path);

} // namespace storage

// Uploads the local file nomefile to the account's storage under its
// stored name. An error is shown ("Errore Carico file " and the reason) and
// gives false; a file over maxUploadBytes() is not sent.
bool loadFileToSTORAGE(const QString& nomefile);

// Brings the local file nfLocal up to date from the stored file nfToGet:
// the server's copy is fetched when the freshness rule says so. True when
// the local file is current (fetched or already fresh); false on any error
// (no answer, an error status, a body that is not the file, a write error),
// without a message. A failed fetch leaves the local file as it was and
// never leaves a new one behind. nomeTable is not used for ordinary files.
// A file larger than maxBytes (0: the download default) is a failure too,
// and so is a body that `accepts` (when given) does not take for the file
// it claims to be: nothing of it is kept.
bool getFileFromSTORAGE(const QString& nfToGet, const QString& nfLocal, const QString& nomeTable = QString(),
                        qint64 maxBytes = 0, const std::function<bool(const QByteArray&)>& accepts = {});

} // namespace orv
