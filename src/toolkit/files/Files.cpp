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
#include <QUrl>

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

std::function<bool(const QString&)>& documentOpener() {
    static std::function<bool(const QString&)> opener;
    return opener;
}

} // namespace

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
        return fail(f.errorString());
    const QByteArray bytes = encodeLine(Riga);
    if (f.write(bytes) != bytes.size() || !f.flush())
        return fail(f.errorString());
    f.close();
    if (error)
        error->clear();
    return true;
}

bool WriteFileWhole(const QString& Filename, const QStringList& lines, int* failedLine, QString* error) {
    QDir().mkpath(QFileInfo(Filename).absolutePath());
    QSaveFile file(Filename);
    auto fail = [&](int line) {
        if (failedLine)
            *failedLine = line;
        if (error)
            *error = file.errorString();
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
    if (!file.commit()) {
        if (failedLine)
            *failedLine = int(lines.size());
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

WholeFileWriter::WholeFileWriter(const QString& Filename) : m_file(std::make_unique<QSaveFile>(Filename)) {}

WholeFileWriter::~WholeFileWriter() {
    if (m_open)
        m_file->cancelWriting();
}

bool WholeFileWriter::open() {
    QDir().mkpath(QFileInfo(m_file->fileName()).absolutePath());
    m_open = m_file->open(QIODevice::WriteOnly);
    if (!m_open)
        m_error = m_file->errorString();
    return m_open;
}

void WholeFileWriter::writeLine(const QString& line) {
    if (!m_open || !m_error.isEmpty())
        return;
    const QByteArray bytes = encodeLine(line);
    if (m_file->write(bytes) != bytes.size()) {
        m_error = m_file->errorString();
        m_file->cancelWriting();
    }
}

bool WholeFileWriter::finish() {
    if (!m_open)
        return false;
    m_open = false;
    if (!m_error.isEmpty()) {
        m_file->cancelWriting();
        return false;
    }
    if (!m_file->commit()) {
        m_error = m_file->errorString();
        return false;
    }
    return true;
}

QString tmpFolder() {
    const QString folder = QDir(Installation::current().workFolder()).filePath(QStringLiteral("Tmp"));
    QDir().mkpath(folder);
    return folder;
}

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
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + out + u'"';
}

QString CsvLine(const QStringList& fields) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u';';
        line += CsvField(fields[i]);
    }
    return line;
}

bool openDocument(const QString& path) {
    if (auto& opener = documentOpener())
        return opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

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

bool CsvExport::begin() {
    m_error.clear();
    m_records = 0;
    QDir().mkpath(folder());
    if (QFile::exists(m_path))
        QFile::remove(m_path);
    m_file.setFileName(m_path);
    m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_open) {
        m_error = m_file.errorString();
        showMessage(QStringLiteral("Impossibile creare il file \r\n%1\r\n%2").arg(native(m_path), m_error));
        return false;
    }
    return true;
}

void CsvExport::put(const QString& line) {
    if (!m_open || failed())
        return;
    const QByteArray bytes = encodeLine(line);
    if (m_file.write(bytes) != bytes.size())
        m_error = m_file.errorString();
}

void CsvExport::writeLine(const QString& line) {
    put(line);
}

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
    ++m_records;
}

QString CsvExport::progressText(int n, int total) {
    return QString::number(n) + QStringLiteral(" di ") + QString::number(total);
}

bool CsvExport::finish() {
    if (!m_open) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("File non aperto");
        return false;
    }
    if (!failed() && !m_file.flush())
        m_error = m_file.errorString();
    m_file.close();
    m_open = false;
    if (failed()) {
        showMessage(QStringLiteral("Errore durante la scrittura del file \r\n%1\r\n%2").arg(native(m_path), m_error));
        return false;
    }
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

QString FileVersion(const QString& FileName) {
    if (FileName.isEmpty())
        return programVersion();
    if (QCoreApplication::instance()) {
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        const QString asked = QFileInfo(FileName).canonicalFilePath();
        if (!self.isEmpty() && self == asked)
            return programVersion();
    }
    return QStringLiteral("n/a");
}

QString SearchFile(const QString& FPath, const QString& Filename) {
    QString name = Filename;
    name.replace(u'\\', u'/');
    QString base = FPath;
    base.replace(u'\\', u'/');
    const QString wanted = QFileInfo(name).fileName();
    if (wanted.isEmpty())
        return QString();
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
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        const in_addr a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        if (!isLoopback(a))
            found = dotted(a);
    }
    freeifaddrs(list);
    return found;
}

} // namespace

bool GetIPFromHost(QString& HostName, QString& IPaddr, QString& WSAErr) {
    HostName.clear();
    IPaddr.clear();
    WSAErr.clear();
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) {
        WSAErr = QStringLiteral("Nome del computer non disponibile");
        return false;
    }
    HostName = QString::fromLocal8Bit(host);

    QString resolved;
    addrinfo hints = {};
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

    if (!resolved.isEmpty() && !resolvedIsLoopback) {
        IPaddr = resolved;
        return true;
    }
    const QString iface = firstInterfaceAddress();
    IPaddr = iface.isEmpty() ? resolved : iface;
    if (IPaddr.isEmpty()) {
        WSAErr = rc != 0 ? QString::fromLocal8Bit(gai_strerror(rc)) : QStringLiteral("Indirizzo IP non disponibile");
        return false;
    }
    return true;
}

} // namespace orv
