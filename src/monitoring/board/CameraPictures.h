#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The pictures of the field cameras. The camera side puts them into the
// account's web storage (and a row of STORAGE in the storage database); the
// program only reads them. A picture's name says which camera, which archive
// class, which day and hour and which view it is:
//
//   <account:5>.<camera:5>.<year:4>.00.<day of month:2>.<ISO week:2>.
//   <ISO weekday:1>.<hour:2>.<view:3>.0000.jpeg
//
// with only the fields of the class filled ("LIVE": the view; "GIORNO":
// weekday, hour and view; "MESE": day of the month and view; "ANNO": year,
// ISO week, weekday and view), the others zero.
namespace orv::monitoring {

namespace camera {
// The archive classes.
inline const QString kLive = QStringLiteral("LIVE");
inline const QString kGiorno = QStringLiteral("GIORNO");
inline const QString kMese = QStringLiteral("MESE");
inline const QString kAnno = QStringLiteral("ANNO");
// The hours of the day a camera keeps ("00", "08", "12", "17").
QStringList hours();
// The six views' names a camera has until it is given its own.
QStringList defaultViewNames();
} // namespace camera

// The picture name. HdwID is the camera's device number as text; Anno,
// Giorno, NWeen and NggWeek are the year, the day of the month, the ISO week
// and the ISO weekday (Monday 1) of one date; Mese is accepted and never
// written. An empty or non-numeric HdwID gives an empty name; a class other
// than the four gives the account and camera fields followed by "0000.jpeg".
QString getBuildFileImageTLC(const QString& HdwID, const QString& modo, int Anno, int Mese, int Giorno, int NWeen,
                             int NggWeek, int Ora, int Posizione);
// The same for a date: its parts are taken as above (the ISO week of
// 1 January may be 52 or 53 of the year before; the year field stays the
// calendar year).
QString buildFileImageTLC(const QString& hdwId, const QString& modo, const QDate& day, int hour, int view);

// True for a name made by the rule above (and nothing else: no folder, no
// other characters), the only names that become local files.
bool isCameraPictureName(const QString& name);

// The local folder of the fetched pictures: DataHardware/ImagesTLC under the
// working folder (created when missing).
QString camerasFolder();

// The name of the last picture accepted and shown, shared by the board's
// camera strip and the camera review; empty when the last one was refused.
QString& lastImgLoaded();

// The fetch-and-accept rule of one picture for its class and day: when the
// name differs from the last picture shown, the stored copy is fetched into
// the local folder when it is newer; then the local file is accepted when
// it exists and, for "LIVE", was taken today, for "GIORNO", on the day
// (any date for "MESE" and "ANNO"). An accepted name becomes the last
// picture shown; a refusal empties it.
struct CameraPicture {
    bool accepted = false;
    QString path;   // the local file, when accepted
};
CameraPicture loadCameraPicture(const QString& name, const QString& modo, const QDate& day);
// The same without the date test (the play-back of stored pictures).
CameraPicture loadCameraPictureAnyDate(const QString& name);

// The play-back listing: the stored pictures of the account with the same
// camera, view and hour field as name (of every archive class), stored on or
// after fromDay, in the order of their day. Keys that are not picture names
// are left out. An invalid name lists nothing.
struct StoredPicture {
    qint64 id = 0;
    QString key;
    QDate data;   // the day it was stored (last update, else creation)
};
QString playbackPrefix(const QString& name);   // "00123.00045."
QString playbackEnding(const QString& name);   // ".00.001.0000.jpeg"
QList<StoredPicture> storedPicturesOfView(const QString& name, const QDate& fromDay);

} // namespace orv::monitoring
