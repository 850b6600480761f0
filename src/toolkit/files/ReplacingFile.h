#pragma once
#include <QFile>
#include <QString>

// A file written beside its target under a name of its own and put in the
// target's place by commit() only when it is whole: a reader sees the earlier
// file or the new one, never a part of either, and a failure, cancel() or a
// file dropped before commit() leaves the earlier file (or none) as it was,
// with no file of its own left behind. A link is followed: the file it points
// to is replaced. The target keeps its permissions; a new one takes the
// usual ones for the user.
//
// Unlike QSaveFile, commit() does not wait for the disk to hold the bytes
// before the file takes its place (a sync takes a few milliseconds on a
// quiet disk and far more on a busy one, more than writing a short print):
// the system writes them in its own time, as it does every file written
// through QFile. For the files a user makes and can make again (prints);
// files that other data depends on keep QSaveFile.
namespace orv {

class ReplacingFile {
public:
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the file beside the target, for writing; false (with the
    // reason in errorReason()) when it cannot be made there.
    [[nodiscard]] bool open();
    // Where the bytes go, once open.
    QIODevice* device() { return &m_file; }
    // Puts the file in the target's place; false when a write or this failed.
    [[nodiscard]] bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();
    // Why the file could not be made, written or put in place, in Italian.
    QString errorReason() const;
    QFileDevice::FileError error() const { return m_error != QFileDevice::NoError ? m_error : m_file.error(); }

private:
    void fail(QFileDevice::FileError error, int systemError);
    void dropTemporary();

    QString m_target;        // the file that is replaced (a link's own target)
    QFile m_file;            // the file being written, beside it
    QFileDevice::FileError m_error = QFileDevice::NoError;
    QString m_systemText;
};

} // namespace orv
