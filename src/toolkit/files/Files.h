#pragma once
#include <QDate>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSaveFile;


// Files, CSV exports and small system helpers.
namespace orv {

// Why a file could not be opened, read, written or put in place, in
// Italian, for the user ("permesso negato", "disco pieno", "la cartella non
// esiste o non è una cartella", ...): the system's reason when it is one
// the program knows, else what the file and its folder show, else the kind
// of failure. Never the system's own (English) text.
QString fileErrorReason(const QFileDevice& file);
QString fileErrorReason(QFileDevice::FileError error, const QString& systemText, const QString& path = QString());
// The reason of a system error number (errno), in Italian; empty when it is
// not one the program knows.
QString systemErrorReason(int errnoValue);

// Writes the line Riga and a line end (CR LF) to the text file Filename,
// in the system's text encoding. With fgcrea true, or when the file does not
// exist, the file is created or emptied first; otherwise the line is appended.
// False on an input/output error, whose text goes into *error.
[[nodiscard]] bool WriteFile(const QString& Filename, const QString& Riga, bool fgcrea, QString* error = nullptr);

// Writes the lines, each followed by CR LF, in Windows-1252 into a temporary
// file beside Filename and puts it in place of Filename only when every line
// is written: a failure leaves the old file (or none) as it was. On failure
// *failedLine is the index of the line not written (or lines' size when the
// file could not be put in place) and *error the reason.
[[nodiscard]] bool WriteFileWhole(const QString& Filename, const QStringList& lines, int* failedLine = nullptr,
                                  QString* error = nullptr);

// The same file written a line at a time, for files too long to hold whole
// first: each line goes out as it comes, and the file takes the place of
// Filename only at finish(), when every line was written; a failure, or a
// writer dropped before finish(), leaves the old file (or none) as it was.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString& Filename);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Creates the folder and the temporary file; false on failure.
    [[nodiscard]] bool open();
    // One line and its CR LF; after a failure nothing more is written.
    void writeLine(const QString& line);
    // Puts the file in place; false when a line or this failed.
    [[nodiscard]] bool finish();
    QString errorString() const { return m_error; }

private:
    std::unique_ptr<QSaveFile> m_file;
    QString m_error;
    bool m_open = false;
};

// The working folder for exports: <work folder>/Tmp, created when missing.
QString tmpFolder();

// A CSV field: as it is, or between double quotes (inner quotes doubled)
// when it holds ";", a double quote or a line break.
QString CsvField(const QString& value);
// Fields made CSV fields and joined by ";".
QString CsvLine(const QStringList& fields);

// Opens a file with the desktop's program for its type. Tests may replace the
// opener; an empty function restores the desktop's.
bool openDocument(const QString& path);
void setDocumentOpener(std::function<bool(const QString&)> opener);

// The CSV export of a list, as every export of the program does it:
//   CsvExport out(QStringLiteral("Tutti_Cli_For_") + filters);   // Tmp/<name>.csv, old file deleted
//   if (!out.begin()) return;                 // the user has been told why
//   out.writePeriod("DETTAGLIO LAVORAZIONI", from, to);   // optional title lines
//   out.writeHeader({"AZIENDA", "DATA", ...});
//   for (...) out.writeRow({name, dtos(date), ftos(amount)});
//   out.finish();   // "Nessun Record Trovato", or the question "Vuoi Aprirlo?"
// The name comes from data (company names, dates): it is reduced to a safe
// file name and the file always lies in the Tmp folder.
class CsvExport {
public:
    explicit CsvExport(const QString& name);
    ~CsvExport();
    CsvExport(const CsvExport&) = delete;
    CsvExport& operator=(const CsvExport&) = delete;

    QString path() const { return m_path; }
    QString folder() const;

    // Creates the Tmp folder, deletes the old file and opens the new one.
    // On failure the user is told and false comes back.
    bool begin();
    // A line as it is (titles, empty lines).
    void writeLine(const QString& line);
    // Title, "Periodo dal dd.mm.yyyy al dd.mm.yyyy" and an empty line.
    void writePeriod(const QString& title, const QDate& from, const QDate& to);
    // The column captions joined by ";".
    void writeHeader(const QStringList& captions);
    // One record: the values as CSV fields joined by ";".
    void writeRow(const QStringList& values);
    int records() const { return m_records; }
    // "<n> di <total>" for the progress label.
    static QString progressText(int n, int total);

    // Closes the file. Without records shows "Nessun Record Trovato"; else asks
    // "Il file creato si trova \r\n<folder>\r\nVuoi Aprirlo?" and opens the file on
    // Yes. A write error is shown instead and gives false.
    bool finish();
    bool failed() const { return !m_error.isEmpty(); }
    QString errorText() const { return m_error; }

private:
    void put(const QString& line);
    QString m_path;
    QFile m_file;
    QString m_error;
    int m_records = 0;
    bool m_open = false;
};

// The version of the program file as four numbers joined by points
// ("1.0.0.1"). FileName empty or naming this program's own file gives the
// program's version; any other file carries no version information: "n/a".
QString FileVersion(const QString& FileName = QString());

// FPath + Filename when that entry exists with exactly that name (case
// included) inside FPath: its file name; "" otherwise.
QString SearchFile(const QString& FPath, const QString& Filename);

// The size in bytes of the file nf (wildcards "*" and "?" allowed in the file
// name part: the first matching file); 0 when there is none.
qint64 GetLocalFileSize(const QString& nf);

// This computer's host name and its first IPv4 address in dotted form.
// When the host name does not resolve, the first IPv4 address of a network
// interface other than the loopback is taken. False, with the reason in
// WSAErr, when no address can be found.
bool GetIPFromHost(QString& HostName, QString& IPaddr, QString& WSAErr);

} // namespace orv
