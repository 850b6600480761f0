#pragma once
#include <QFile>
#include <QString>

// A file written beside its target and put in the target's place by commit()
// only when it is whole: a reader sees the earlier file or the new one, never
// a part of either, and a failure, cancel() or a file dropped before commit()
// leaves the earlier file (or none) as it was, with no file of its own left
// behind. A program stopped while it writes (killed, a power cut) leaves
// nothing either: where the folder's filesystem allows it the file has no
// name until commit() (Linux's unnamed files); elsewhere it is a hidden file
// of its own pattern, held locked while it is written, and the next file
// opened in that folder removes the ones whose writer is gone (only files
// that carry the mark this class gives them, never a user's file of the same
// name). A link is followed through every level: the file it points to in
// the end is replaced. The target keeps its permissions (and its owner where
// the user may give it); a new one takes the usual ones for the user. A
// target the user may not write is refused, never replaced, as a folder the
// user may not write is; so is a file with a second name (a hard link),
// which a replacement would part from its other name.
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
    // reason in errorReason()) when it cannot be made there or the target
    // may not be written.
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

    // Whether files are written without a name where the filesystem allows
    // it (the default); off, every folder takes the hidden named files that
    // any filesystem holds.
    static void setUnnamedFiles(bool allowed);
    // Whether a name is one of the hidden files written beside a target.
    static bool isOwnTemporary(const QString& fileName);

private:
    void fail(QFileDevice::FileError error, int systemError);
    void dropTemporary();
    bool openUnnamed(const QString& folder);
    bool openNamed(const QString& folder);
    QString temporaryName(const QString& folder) const;

    QString m_target;        // the file that is replaced (a link's own target)
    QFile m_file;            // the file being written, beside it
    int m_fd = -1;           // its descriptor, locked while it is written
    bool m_unnamed = false;  // no name yet: linked in only by commit()
    QString m_named;         // its name in the folder, when it has one
    QFileDevice::FileError m_error = QFileDevice::NoError;
    QString m_systemText;
    QString m_reason;        // a refusal of its own, said whole
};

} // namespace orv
