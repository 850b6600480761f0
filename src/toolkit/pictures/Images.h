#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class QLabel;
class QWidget;

// The local picture store: folder "Images_DB" under the working folder, one
// subfolder per table, kept up to date from the account's web storage.
//
// A record's picture (or attached document) is named
//   <account:6>.<TABLE>.<company:6>.<record:6>.<00|02>.<extension>
// e.g. 001234.APPEZZAMENTO.000005.000017.00.png in Images_DB/APPEZZAMENTO;
// "00" is the first picture ("IMG1"), "02" the second. The stored copy on
// the web storage has the same name in lower case.
namespace orv {

class NamedQuery;

// <work folder>/Images_DB
QString imagesDbFolder();

// The picture number of a name: "00" for "IMG1", "02" for anything else.
QString imgSlot(const QString& Img1orImg2);

// The file name alone (no folder); empty when the table is not a plain
// table name or the extension, without its points, is empty or holds
// anything but letters and digits.
QString imgDbFileName(int AccountID, const QString& TableName, qint64 AziendaID, qint64 RecordID,
                      const QString& extension, const QString& Img1orImg2);

// The full local path of a record's picture; empty as imgDbFileName, and
// empty when a symbolic link would lead it out of Images_DB. The
// table's folder is created when missing (unless createFolder is false).
QString getFileNameEPathImgDB(int AccountID, const QString& TableName, qint64 AziendaID, qint64 RecordID,
                              const QString& extension, const QString& Img1orImg2, bool createFolder = true);

// Removes the local files of one picture of a record, whatever their
// extension; returns how many went.
int removeImgDBFiles(int AccountID, const QString& TableName, qint64 AziendaID, qint64 RecordID,
                     const QString& Img1orImg2);

// Shows a record's picture in CompImg. The extension may be null or empty
// ("png"). A plot without drawn vertices has no map picture: its cached one
// is deleted and the image emptied. A missing local file is fetched from the
// web storage first; a file that cannot be read leaves the image as it was.
void loadImgDB(QLabel* CompImg, int AccountID, const QString& TableName, qint64 AziendaID, qint64 RecordID,
               const QVariant& extension, const QString& Img1orImg2);
// The same for the current account, from the local store only.
void loadImgLOCAL(QLabel* CompImg, const QString& TableName, qint64 AziendaID, qint64 RecordID,
                  const QVariant& extension, const QString& Img1orImg2);

// Crop-type, phenological-phase and vegetation pictures (Images_DB/COLTURA,
// FASI_FENOLOGICHE, VEGETAZIONE, chosen by "tc", "ff" or "vg" in the prefix),
// named prefix + "_" + id + ".png". With IDColtura the crop type's own picture
// is tried first, then the one of its common reference type; without it the
// file filename. The result is always false.
bool loadImgNAME(QLabel* CompImg, const QString& filename, const QVariant& IDColtura, const QString& Prefisso);

// True when the picture may be loaded: ".jpg" and ".jpeg" files above 300 KB
// (1 KB = 1000 bytes) ask the user, Yes refusing; other files pass.
bool CheckFilesize(const QString& nf, const QString& DimInPixel = QString());

// Copies SourceFile onto DestFile (after the size check when DimInPixel is
// not empty) and uploads it; tells "Immagine Caricata" or "Immagine NON
// Caricata". True when copied and uploaded.
bool CustomMoveFile(const QString& SourceFile, const QString& DestFile, const QString& DimInPixel = QString());

// Fetches the map picture of a place, farm or plot from the web service,
// stores it as the unit's first picture and uploads it. With ShowMsg, tells
// "Importazione Maps effettuata con successo."; an error is always told.
// True when the picture was fetched, stored and uploaded.
bool loadImgDaMaps(const QString& Table, const QString& IDAzienda, const QString& IDTerreno, bool ShowMsg);

// The map pictures fetched one after the other (a place's farms and plots, a
// plot with its farm and place): while one lives, a web service that cannot
// be reached is told once, and the later downloads of the series are skipped;
// a failure told once (a service that answers a page for every picture) is
// not told again by the later downloads, which still run.
class MapDownloadSeries {
public:
    MapDownloadSeries();
    ~MapDownloadSeries();
    MapDownloadSeries(const MapDownloadSeries&) = delete;
    MapDownloadSeries& operator=(const MapDownloadSeries&) = delete;
    // True once a download found the service unreachable.
    bool unreachable() const { return m_unreachable; }

private:
    friend bool loadImgDaMaps(const QString&, const QString&, const QString&, bool);
    MapDownloadSeries* m_outer = nullptr;
    bool m_unreachable = false;
    QStringList m_told;
};

// Refreshes from the web storage the local pictures of every row of Table
// (progress "n di total", then "Finito" in lbNDI); the picture of ID_Record
// is shown again in imgToRefresh.
void aggiornaImgLocaliDaStorage(QLabel* lbNDI, qint64 ID_Record, const QString& Table, const QString& img1o2,
                                QLabel* imgToRefresh);

// The picture of img enlarged in the picture viewer, over Form.
void ingrandisciImmagine(QWidget* Form, QLabel* img, const QString& nfImg);

// Opens path + nomeFile (the name in lower case), fetching it from the web
// storage when missing: a PDF with the desktop's program, anything else in
// the picture viewer over Form.
void OpenFile(const QVariant& nomeFile, const QString& path, QWidget* Form);
// Opens an existing file with the desktop's program for its type.
void OpenPDFFile(const QString& nomeFile);
// Opens the attached document of a DOCUMENTI row (company, id, format).
void ShowDoc(const QVariant& azienda, const QVariant& id, const QString& FormatoFile);
void ShowDoc(const NamedQuery& SQLLookup, const QString& FormatoFile);

} // namespace orv
