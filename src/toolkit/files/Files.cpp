/*
 * Writes text files as Windows-1252 lines ended by CR LF, words file errors in Italian, and looks
 * up versions, file names, sizes and the machine's IPv4 address. The writers share encodeLine and
 * fileErrorReason: WriteFile and CsvExport write straight into the target, while WriteFileWhole
 * and WholeFileWriter go through QSaveFile, which replaces the target only at commit. The two
 * stepwise writers are opened first (open or begin), then take lines, then need finish. They keep
 * the first write error and skip the lines after it, so a caller can write all its lines and look
 * at the result of finish alone.
 */
#include "toolkit/files/Files.h"

#include "base/CodePage.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "base/SafePath.h"
#include "toolkit/Conversions.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef ORVANTIA_VERSION
#define ORVANTIA_VERSION ""
#endif

namespace orv {

namespace {

// One line of a text file in the "ANSI" code page: Windows-1252, CR LF.
QByteArray encodeLine(const QString& line) {
    QByteArray bytes = toWindows1252(line);
    bytes.append("\r\n", 2);
    return bytes;
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Holds the one replaceable opener. Being a static inside the function, it exists from the first
// call on, and the reference returned lets setDocumentOpener replace it.
std::function<bool(const QString&)>& documentOpener() {
    static std::function<bool(const QString&)> opener;
    return opener;
}

} // namespace

// An errno without a case gives an empty text, so a caller passing a number of its own must have
// another reason ready.
QString systemErrorReason(int e) {
    switch (e) {
    case ENOENT:
        return QStringLiteral("il file o la sua cartella non esiste");
    case ENOTDIR:
        return QStringLiteral("la cartella non esiste o non è una cartella");
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disco pieno");
    case EROFS:
        return QStringLiteral("il disco è di sola lettura");
    case EISDIR:
        return QStringLiteral("il nome è quello di una cartella, non di un file");
    case EEXIST:
        return QStringLiteral("il file esiste già");
    case ENAMETOOLONG:
        return QStringLiteral("il nome del file è troppo lungo");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura del disco");
    case EFBIG:
        return QStringLiteral("il file supera la dimensione consentita");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("il file è in uso");
    case ELOOP:
        return QStringLiteral("troppi collegamenti nel percorso");
    case ENOMEM:
        return QStringLiteral("memoria insufficiente");
    case EINVAL:
        return QStringLiteral("nome del file non valido");
    case EXDEV:
        return QStringLiteral("il file non si può spostare su un altro disco");
    default:
        return QString();
    }
}

// Tries three sources, the most exact first: the errno behind the system's text, then the present
// state of the path, then Qt's broad error class. The result is never empty, even for NoError, and
// WholeFileWriter relies on that because it takes an empty m_error to mean that nothing failed.
QString fileErrorReason(QFileDevice::FileError error, const QString& systemText, const QString& path) {
    // The system's text is the one Qt makes of errno: known by comparing.
    static const int kKnown[] = {ENOENT, ENOTDIR, EACCES, EPERM, ENOSPC, EDQUOT, EROFS, EISDIR, EEXIST,
                                 ENAMETOOLONG, EMFILE, ENFILE, EIO, EFBIG, EBUSY, ETXTBSY, ELOOP, ENOMEM,
                                 EINVAL, EXDEV};
    // Both wordings are compared because Qt's text and the C library's may differ in language or
    // encoding. A number added to kKnown needs a case in systemErrorReason too, or an empty reason
    // would be returned from here.
    if (!systemText.isEmpty())
        for (int e : kKnown)
            if (systemText == qt_error_string(e) || systemText == QString::fromLocal8Bit(strerror(e)))
                return systemErrorReason(e);
    // Else what the file and its folder show.
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        const QFileInfo folder(file.absolutePath());
        // Comes before the folder's checks: a path that names a folder usually has a sound parent,
        // so nothing below would explain the failure.
        if (file.isDir())
            return systemErrorReason(EISDIR);
        if (!folder.exists() || !folder.isDir())
            return systemErrorReason(ENOTDIR);
        if (error == QFileDevice::OpenError || error == QFileDevice::PermissionsError) {
            // The mode of the failed open is not known here, so an existing file counts as denied
            // only when it can be neither read nor written. A missing file is judged by whether
            // its folder lets one be created.
            if (file.exists() ? !file.isWritable() && !file.isReadable() : !folder.isWritable())
                return systemErrorReason(EACCES);
        }
        if (error == QFileDevice::WriteError || error == QFileDevice::ResourceError) {
            const QStorageInfo volume(folder.absoluteFilePath());
            // bytesAvailable is what this user may still take, which can be 0 while the volume
            // keeps reserved space.
            if (volume.isValid() && volume.bytesAvailable() == 0)
                return systemErrorReason(ENOSPC);
        }
    }
    switch (error) {
    case QFileDevice::NoError:
    case QFileDevice::UnspecifiedError:
        return QStringLiteral("errore del sistema dei file");
    case QFileDevice::ReadError:
        return QStringLiteral("errore di lettura");
    case QFileDevice::WriteError:
        return QStringLiteral("errore di scrittura (il disco potrebbe essere pieno)");
    case QFileDevice::FatalError:
        return QStringLiteral("errore grave del sistema dei file");
    case QFileDevice::ResourceError:
        return QStringLiteral("disco pieno o risorse del sistema esaurite");
    case QFileDevice::OpenError:
        return QStringLiteral("il file non si può aprire");
    case QFileDevice::AbortError:
        return QStringLiteral("operazione interrotta");
    case QFileDevice::TimeOutError:
        return QStringLiteral("tempo scaduto");
    case QFileDevice::RemoveError:
        return QStringLiteral("il file non si può eliminare");
    case QFileDevice::RenameError:
        return QStringLiteral("il file non si può mettere al suo posto");
    case QFileDevice::PositionError:
        return QStringLiteral("errore di posizione nel file");
    case QFileDevice::ResizeError:
        return QStringLiteral("il file non si può ridimensionare");
    case QFileDevice::PermissionsError:
        return systemErrorReason(EACCES);
    case QFileDevice::CopyError:
        return QStringLiteral("il file non si può copiare");
    }
    // Reached by a value outside the cases above, since the switch has no default.
    return QStringLiteral("errore del sistema dei file");
}

// Ask before the file is closed, opened again or cancelled, since those steps may clear or replace
// its error.
QString fileErrorReason(const QFileDevice& file) {
    return fileErrorReason(file.error(), file.errorString(), file.fileName());
}

// Writes one line: with fgcrea, or when the file does not exist, the file starts anew; otherwise
// the line goes after what is there. The folder is not created, so a missing one is a failure.
// *error gets a full sentence with the path, and is cleared on success.
bool WriteFile(const QString& Filename, const QString& Riga, bool fgcrea, QString* error) {
    QFile f(Filename);
    const QIODevice::OpenMode mode = (fgcrea || !f.exists()) ? (QIODevice::WriteOnly | QIODevice::Truncate)
                                                               : (QIODevice::WriteOnly | QIODevice::Append);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file %1: %2").arg(native(Filename), why);
        return false;
    };
    if (!f.open(mode))
        return fail(fileErrorReason(f));
    const QByteArray bytes = encodeLine(Riga);
    // The flush brings out an error, such as a full disk, that buffered bytes would hide until
    // close, which returns nothing.
    if (f.write(bytes) != bytes.size() || !f.flush())
        return fail(fileErrorReason(f));
    f.close();
    if (error)
        error->clear();
    return true;
}

// All lines or none: until commit succeeds, a file already at that path keeps its content. On
// failure *failedLine is the index of the line that failed, 0 also when the file could not be
// opened, and the number of lines when commit failed: with three lines, 3 means that all were
// written but not put in place. On success neither output is touched, so only the return value
// tells.
bool WriteFileWhole(const QString& Filename, const QStringList& lines, int* failedLine, QString* error) {
    // The result is not looked at: if the folder could not be made, the open below fails and gives
    // the reason.
    QDir().mkpath(QFileInfo(Filename).absolutePath());
    QSaveFile file(Filename);
    auto fail = [&](int line) {
        if (failedLine)
            *failedLine = line;
        if (error)
            *error = fileErrorReason(file);
        // Must follow the reading of the reason, because cancelWriting sets an error of its own on
        // the file.
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(0);
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray bytes = encodeLine(lines[i]);
        if (file.write(bytes) != bytes.size())
            return fail(i);
    }
    // Does not go through fail: a commit that fails has already discarded the temporary file.
    if (!file.commit()) {
        if (failedLine)
            *failedLine = int(lines.size());
        if (error)
            *error = fileErrorReason(file);
        return false;
    }
    return true;
}

WholeFileWriter::WholeFileWriter(const QString& Filename) : m_file(std::make_unique<QSaveFile>(Filename)) {}

// A writer dropped before finish, for instance by an early return, leaves the target as it was.
WholeFileWriter::~WholeFileWriter() {
    if (m_open)
        m_file->cancelWriting();
}

bool WholeFileWriter::open() {
    QDir().mkpath(QFileInfo(m_file->fileName()).absolutePath());
    m_open = m_file->open(QIODevice::WriteOnly);
    if (!m_open)
        m_error = fileErrorReason(*m_file);
    return m_open;
}

// Returns nothing: after an error, or without a successful open, the line is skipped, and finish
// gives the outcome.
void WholeFileWriter::writeLine(const QString& line) {
    if (!m_open || !m_error.isEmpty())
        return;
    const QByteArray bytes = encodeLine(line);
    if (m_file->write(bytes) != bytes.size()) {
        // Read before cancelWriting, which would put its own error in place of the real one.
        m_error = fileErrorReason(*m_file);
        m_file->cancelWriting();
    }
}

bool WholeFileWriter::finish() {
    if (!m_open)
        return false;
    // Cleared before the outcome is known, so that the destructor does not cancel a file already
    // dealt with and a second finish returns false.
    m_open = false;
    if (!m_error.isEmpty()) {
        m_file->cancelWriting();
        return false;
    }
    if (!m_file->commit()) {
        m_error = fileErrorReason(*m_file);
        return false;
    }
    return true;
}

QString tmpFolder() {
    const QString folder = QDir(Installation::current().workFolder()).filePath(QStringLiteral("Tmp"));
    QDir().mkpath(folder);
    return folder;
}

// Quotes a value only when it holds the separator, a quote or a line break: a;b becomes "a;b",
// while a,b stays as it is because the separator is the semicolon.
QString CsvField(const QString& value) {
    bool quote = false;
    for (const QChar c : value) {
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return value;
    QString out = value;
    // Inner quotes are doubled before the outer ones are added, or those would be doubled too: 5"
    // becomes "5""".
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + out + u'"';
}

// Empty fields keep their place, so a, an empty text and b give a;;b; an empty list gives an empty
// line.
QString CsvLine(const QStringList& fields) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u';';
        line += CsvField(fields[i]);
    }
    return line;
}

// An opener that was set gets the path as given and decides the result alone; the desktop gets an
// absolute file URL, since a relative path would not make a usable one.
bool openDocument(const QString& path) {
    if (auto& opener = documentOpener())
        return opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

// Passing an empty function brings back the desktop's own opening.
void setDocumentOpener(std::function<bool(const QString&)> opener) {
    documentOpener() = std::move(opener);
}

// ---- CsvExport -------------------------------------------------------------

CsvExport::CsvExport(const QString& name)
    : m_path(safeJoin(tmpFolder(), name + QStringLiteral(".csv"))) {}

CsvExport::~CsvExport() = default;

QString CsvExport::folder() const {
    return QFileInfo(m_path).absolutePath();
}

// Resets the error and the count, so one object can serve several exports in turn. The previous
// export is gone from here on, even if the new one fails.
bool CsvExport::begin() {
    m_error.clear();
    m_records = 0;
    QDir().mkpath(folder());
    if (QFile::exists(m_path))
        QFile::remove(m_path);
    m_file.setFileName(m_path);
    m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_open) {
        m_error = fileErrorReason(m_file);
        showMessage(QStringLiteral("Impossibile creare il file \r\n%1\r\n%2").arg(native(m_path), m_error));
        return false;
    }
    return true;
}

// Every line of the export passes here, so one check stops all writing after the first error;
// finish then tells it.
void CsvExport::put(const QString& line) {
    if (!m_open || failed())
        return;
    const QByteArray bytes = encodeLine(line);
    if (m_file.write(bytes) != bytes.size())
        m_error = fileErrorReason(m_file);
}

void CsvExport::writeLine(const QString& line) {
    put(line);
}

// Writes three lines: the title, the period and a blank one. None counts as a record, nor does the
// header.
void CsvExport::writePeriod(const QString& title, const QDate& from, const QDate& to) {
    put(title);
    put(QStringLiteral("Periodo dal ") + dtos(from) + QStringLiteral(" al ") + dtos(to));
    put(QString());
}

void CsvExport::writeHeader(const QStringList& captions) {
    put(CsvLine(captions));
}

void CsvExport::writeRow(const QStringList& values) {
    put(CsvLine(values));
    // Counts rows even when put skipped them; finish looks at the count only after ruling out a
    // failure.
    ++m_records;
}

QString CsvExport::progressText(int n, int total) {
    return QString::number(n) + QStringLiteral(" di ") + QString::number(total);
}

// Closes the export and tells the user how it went. False means that the file was not open or a
// write failed; what the user answers, and whether the document opens, do not change the result.
bool CsvExport::finish() {
    if (!m_open) {
        // After a failed begin the reason is kept and not shown again, because begin has already
        // told it.
        if (m_error.isEmpty())
            m_error = QStringLiteral("File non aperto");
        return false;
    }
    // Flushed apart from close so that a late write error still reaches m_error before success is
    // announced.
    if (!failed() && !m_file.flush())
        m_error = fileErrorReason(m_file);
    m_file.close();
    m_open = false;
    if (failed()) {
        showMessage(QStringLiteral("Errore durante la scrittura del file \r\n%1\r\n%2").arg(native(m_path), m_error));
        return false;
    }
    // Only writeRow counts, so a file with just a title and header ends here: it stays on disk, is
    // not offered for opening, and the result is still true.
    if (m_records == 0) {
        showMessage(QStringLiteral("Nessun Record Trovato"));
        return true;
    }
    if (askYesNo(QStringLiteral("Il file creato si trova \r\n") + native(folder()) + QStringLiteral("\r\nVuoi Aprirlo?")))
        openDocument(m_path);
    return true;
}

// ---- Versions, searches, sizes ---------------------------------------------

namespace {

QString programVersion() {
    const QString v = QStringLiteral(ORVANTIA_VERSION).trimmed();
    if (v.isEmpty())
        return QStringLiteral("n/a");
    QStringList parts = v.split(u'.');
    if (parts.size() > 4)
        return QStringLiteral("n/a");
    QStringList numbers;
    for (const QString& p : parts) {
        bool ok = false;
        const uint n = p.toUInt(&ok);
        if (!ok)
            return QStringLiteral("n/a");
        numbers << QString::number(n);
    }
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return numbers.join(u'.');
}

} // namespace

// Knows only the running program's version: an empty name or the path of its own executable gives
// it, any other file n/a.
QString FileVersion(const QString& FileName) {
    if (FileName.isEmpty())
        return programVersion();
    if (QCoreApplication::instance()) {
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        const QString asked = QFileInfo(FileName).canonicalFilePath();
        // canonicalFilePath resolves links, so the program is recognised through a link as well.
        // It is empty for a file that does not exist, and the first test keeps two empty paths
        // from counting as equal.
        if (!self.isEmpty() && self == asked)
            return programVersion();
    }
    return QStringLiteral("n/a");
}

// Returns the bare name, not the path, when the entry exists: with Sub\a.txt it looks for
// Sub/a.txt under the folder and answers a.txt. A name ending in a slash has no last part and
// gives an empty text. A folder of that name counts as found too.
QString SearchFile(const QString& FPath, const QString& Filename) {
    QString name = Filename;
    name.replace(u'\\', u'/');
    QString base = FPath;
    base.replace(u'\\', u'/');
    const QString wanted = QFileInfo(name).fileName();
    if (wanted.isEmpty())
        return QString();
    // filePath returns an absolute name unchanged, without the base in front, so the isInside
    // check must look at the joined path.
    const QString full = base.isEmpty() ? name : QDir(base).filePath(name);
    if (!base.isEmpty() && !isInside(base, full))
        return QString();
    const QFileInfo fi(full);
    if (fi.exists() && fi.fileName() == wanted)
        return wanted;
    return QString();
}

qint64 GetLocalFileSize(const QString& nf) {
    if (nf.isEmpty())
        return 0;
    QString name = nf;
    name.replace(u'\\', u'/');
    const QFileInfo fi(name);
    const QString pattern = fi.fileName();
    if (pattern.contains(u'*') || pattern.contains(u'?')) {
        const QFileInfoList found = QDir(fi.path()).entryInfoList(
            QStringList{pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        return found.isEmpty() ? 0 : found.first().size();
    }
    return fi.isFile() ? fi.size() : 0;
}

// ---- Network address -------------------------------------------------------

namespace {

bool isLoopback(const in_addr& a) {
    // s_addr is in network order; after ntohl the top byte is the first number of the address, and
    // the whole 127 block is loopback, not just one address.
    return (ntohl(a.s_addr) >> 24) == 127;
}

QString dotted(const in_addr& a) {
    char buf[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &a, buf, sizeof buf))
        return QString();
    return QString::fromLatin1(buf);
}

QString firstInterfaceAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return QString();
    QString found;
    for (ifaddrs* i = list; i && found.isEmpty(); i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come first.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        const in_addr a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        if (!isLoopback(a))
            found = dotted(a);
    }
    // found holds its own copy of the text, so the list can go.
    freeifaddrs(list);
    return found;
}

} // namespace

// Prefers the address the computer's name resolves to, then the first interface address that is
// not loopback, and a loopback one only when nothing else is found. HostName stays filled even
// when no address is.
bool GetIPFromHost(QString& HostName, QString& IPaddr, QString& WSAErr) {
    HostName.clear();
    IPaddr.clear();
    WSAErr.clear();
    char host[256] = {};
    // One byte is held back so that a name cut to fit still ends in a zero.
    if (gethostname(host, sizeof host - 1) != 0) {
        WSAErr = QStringLiteral("Nome del computer non disponibile");
        return false;
    }
    HostName = QString::fromLocal8Bit(host);

    QString resolved;
    addrinfo hints = {};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const int rc = getaddrinfo(host, nullptr, &hints, &res);
    bool resolvedIsLoopback = false;
    if (rc == 0 && res) {
        const in_addr a = reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr;
        resolved = dotted(a);
        resolvedIsLoopback = isLoopback(a);
    }
    if (res)
        freeaddrinfo(res);

    // Many systems map their own name to a loopback address, which is no use to other machines;
    // the interfaces are asked then.
    if (!resolved.isEmpty() && !resolvedIsLoopback) {
        IPaddr = resolved;
        return true;
    }
    const QString iface = firstInterfaceAddress();
    IPaddr = iface.isEmpty() ? resolved : iface;
    if (IPaddr.isEmpty()) {
        // The resolver's text is used only if it failed; a lookup that succeeded has no error to
        // word.
        WSAErr = rc != 0 ? QString::fromLocal8Bit(gai_strerror(rc)) : QStringLiteral("Indirizzo IP non disponibile");
        return false;
    }
    return true;
}

} // namespace orv
