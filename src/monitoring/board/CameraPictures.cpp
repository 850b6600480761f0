/*
 * Builds the storage names of the camera pictures, fetches a picture into the local folder and
 * decides whether it may be shown. A name is made from account, camera and the fields of its
 * class, then tested against one fixed pattern before it is used as a file name or a search key.
 * Both load functions go through fetchAndAccept and differ in the date test they hand it. The last
 * accepted name is shared state: it decides whether the next load asks the storage again.
 */
#include "monitoring/board/CameraPictures.h"

#include "monitoring/weather/StationQueries.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "data/Session.h"
#include "toolkit/net/WebStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orv::monitoring {

namespace camera {

QStringList hours() {
    return {QStringLiteral("00"), QStringLiteral("08"), QStringLiteral("12"), QStringLiteral("17")};
}

QStringList defaultViewNames() {
    return {QStringLiteral("NORD"), QStringLiteral("SUD"), QStringLiteral("EST"), QStringLiteral("OVEST"),
            QStringLiteral("PANORAMICA"), QStringLiteral("DETTAGLIO")};
}

} // namespace camera

namespace {

// Pads but does not cut: 45 in five places gives "00045", while 123456 stays six digits long, and
// a name holding it then fails namePattern.
QString padded(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

const QRegularExpression& namePattern() {
    static const QRegularExpression re(QStringLiteral(
        R"(^\d{5}\.\d{5}\.\d{4}\.\d{2}\.\d{2}\.\d{2}\.\d\.\d{2}\.\d{3}\.0000\.jpeg$)"));
    return re;
}

} // namespace

QString getBuildFileImageTLC(const QString& HdwID, const QString& modo, int Anno, int /*Mese*/, int Giorno,
                             int NWeen, int NggWeek, int Ora, int Posizione) {
    bool ok = false;
    const qint64 camera = HdwID.trimmed().toLongLong(&ok);
    if (!ok || camera < 0)
        return {};
    const QString head = padded(accountUtente(), 5) + QLatin1Char('.') + padded(camera, 5) + QLatin1Char('.');
    const QString view = padded(Posizione, 3);
    const QString tail = QStringLiteral(".0000.jpeg");
    if (modo == camera::kLive)
        return head + QStringLiteral("0000.00.00.00.0.00.") + view + tail;
    if (modo == camera::kGiorno)
        return head + QStringLiteral("0000.00.00.00.") + padded(NggWeek, 1) + QLatin1Char('.') + padded(Ora, 2) +
               QLatin1Char('.') + view + tail;
    if (modo == camera::kMese)
        return head + QStringLiteral("0000.00.") + padded(Giorno, 2) + QStringLiteral(".00.0.00.") + view + tail;
    if (modo == camera::kAnno)
        return head + padded(Anno, 4) + QStringLiteral(".00.00.") + padded(NWeen, 2) + QLatin1Char('.') +
               padded(NggWeek, 1) + QStringLiteral(".00.") + view + tail;
    // With account 123 and camera 45 this gives "00123.00045.0000.jpeg", which does not fit
    // namePattern, so the load functions refuse it.
    return head + QStringLiteral("0000.jpeg");
}

QString buildFileImageTLC(const QString& hdwId, const QString& modo, const QDate& day, int hour, int view) {
    const int week = day.weekNumber();
    return getBuildFileImageTLC(hdwId, modo, day.year(), day.month(), day.day(), week, day.dayOfWeek(), hour, view);
}

bool isCameraPictureName(const QString& name) { return namePattern().match(name).hasMatch(); }

QString camerasFolder() {
    const QString base = Installation::hasCurrent() ? Installation::current().workFolder() : QDir::currentPath();
    const QString folder = QDir(base).filePath(QStringLiteral("DataHardware/ImagesTLC"));
    QDir().mkpath(folder);
    return folder;
}

QString& lastImgLoaded() {
    static QString last;
    return last;
}

namespace {

CameraPicture fetchAndAccept(const QString& name, const std::function<bool(const QDate&)>& dateFits) {
    CameraPicture out;
    // The test comes before the path is built, so a name with folder parts does not reach the file
    // system.
    if (!isCameraPictureName(name)) {
        lastImgLoaded().clear();
        return out;
    }
    const QString local = QDir(camerasFolder()).filePath(name);
    // A repeated name skips the fetch, but the file's date is still tested below. A refusal
    // empties the shared name, so the next try fetches again.
    if (name != lastImgLoaded())
        getFileFromSTORAGE(name, local);   // a failure leaves the local copy as it was
    const QFileInfo fi(local);
    if (fi.isFile() && dateFits(fi.lastModified().date())) {
        out.accepted = true;
        out.path = local;
        lastImgLoaded() = name;
    } else {
        lastImgLoaded().clear();
    }
    return out;
}

} // namespace

// A "LIVE" name carries no date and a "GIORNO" name just the weekday, so last Monday's file has
// the same name as this Monday's. The file's modification date tells them apart.
CameraPicture loadCameraPicture(const QString& name, const QString& modo, const QDate& day) {
    return fetchAndAccept(name, [&](const QDate& fileDay) {
        if (modo == camera::kLive)
            return fileDay == Clock::today();
        if (modo == camera::kGiorno)
            return fileDay == day;
        return true;
    });
}

CameraPicture loadCameraPictureAnyDate(const QString& name) {
    return fetchAndAccept(name, [](const QDate&) { return true; });
}

QString playbackPrefix(const QString& name) { return isCameraPictureName(name) ? name.left(12) : QString(); }

// Position 27 is the point after the weekday; the 15 characters between prefix and ending run from
// the year to the weekday and may differ.
QString playbackEnding(const QString& name) { return isCameraPictureName(name) ? name.mid(27) : QString(); }

QList<StoredPicture> storedPicturesOfView(const QString& name, const QDate& fromDay) {
    QList<StoredPicture> out;
    if (!isCameraPictureName(name))
        return out;
    // Prefix and ending are digits and points only, so the pattern matches
    // them literally.
    const QString pattern = playbackPrefix(name) + QLatin1Char('%') + playbackEnding(name);
    // The % can stand for text of any length, so each key is tested again here for the full
    // pattern and both ends.
    for (const stationdb::StoredRow& r : stationdb::storedPictures(pattern, fromDay)) {
        if (isCameraPictureName(r.key) && r.key.startsWith(playbackPrefix(name)) &&
            r.key.endsWith(playbackEnding(name)))
            out.append({r.id, r.key, r.data});
    }
    return out;
}

} // namespace orv::monitoring
