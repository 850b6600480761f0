/*
 * Prepares a folder from which this process's Firebird client takes its configuration, and
 * creates, drops or reconfigures whole databases through the client's object interface. The folder
 * has to be prepared before the client library is first used, since the FIREBIRD variable is read
 * then. The three database operations share one helper, which builds the target and parameter
 * block, runs the operation's lambda, and turns an engine failure into the data layer's exception.
 * The lambda's attachment is passed by reference, so the helper can release it when a later step
 * throws.
 */
#include "FirebirdAdmin.h"
#include "RowConflict.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <firebird/Interface.h>

using namespace Firebird;

namespace orv::firebird {

namespace {
QString clientRoot() {
    const QByteArray env = qgetenv("ORVANTIA_FIREBIRD_ROOT");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
}
} // namespace

void prepareEnvironment(const QString& folder) {
    QDir().mkpath(folder);
    const QString root = clientRoot();
    for (const char* entry : {"firebird.msg", "intl", "plugins", "UDF", "lib", "plugins.conf"}) {
        const QString target = QDir(root).filePath(QString::fromLatin1(entry));
        const QString link = QDir(folder).filePath(QString::fromLatin1(entry));
        // A link that already points at the right target is left alone. Any other is removed
        // first, because QFile::link does not replace an existing name.
        if (QFileInfo(link).isSymLink() && QFileInfo(link).symLinkTarget() == target)
            continue;
        QFile::remove(link);
        QFile::link(target, link);
    }
    const QString conf = QDir(folder).filePath(QStringLiteral("firebird.conf"));
    const QByteArray wanted = "# Written by Orvantia: every program of this installation opens the\n"
                              "# embedded databases together.\n"
                              "ServerMode = SuperClassic\n";
    QFile f(conf);
    // A missing file fails to open and is written like one whose content differs; a matching file
    // is not touched.
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != wanted) {
        f.close();
        QFile w(conf);
        if (w.open(QIODevice::WriteOnly | QIODevice::Truncate))
            w.write(wanted);
    }
    // The client library reads its configuration once per process: the first
    // installation prepared in a process is the one it keeps.
    static bool pointed = false;
    // A later call with another folder still fills that folder, but FIREBIRD keeps naming the
    // first.
    if (!pointed) {
        qputenv("FIREBIRD", QDir(folder).absolutePath().toLocal8Bit());
        pointed = true;
    }
}

namespace {

// Runs one database-level action (create or drop) with the connection's
// user and password; the engine's error text becomes a DbError.
template <typename Action>
void withDatabase(const ConnectionParams& p, bool creating, Action action, int forcedWrites = -1) {
    IMaster* master = fb_get_master_interface();
    // This wrapper throws FbException when a call reports an error, so the calls below need no
    // checks of their own.
    ThrowStatusWrapper status(master->getStatus());
    IXpbBuilder* dpb = nullptr;
    IAttachment* att = nullptr;
    QString target = p.path;
    // Host srv, port 3050 and path /data/a.fdb give "srv/3050:/data/a.fdb"; an embedded database
    // is named by its path alone.
    if (!p.embedded())
        target = QStringLiteral("%1/%2:%3").arg(p.host).arg(p.port).arg(p.path);
    const QByteArray targetBytes = target.toUtf8();
    try {
        IProvider* prov = master->getDispatcher();
        dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        const QByteArray user = (p.user.isEmpty() ? QStringLiteral("SYSDBA") : p.user).toUtf8();
        dpb->insertString(&status, isc_dpb_user_name, user.constData());
        if (!p.password.isEmpty())
            dpb->insertString(&status, isc_dpb_password, p.password.toUtf8().constData());
        if (creating) {
            dpb->insertInt(&status, isc_dpb_page_size, 8192);
            dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
            dpb->insertString(&status, isc_dpb_set_db_charset, "UTF8");
            dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
            // Throw-away databases of the tests skip the flush at every commit.
            if (qEnvironmentVariableIsSet("ORV_FB_ASYNC_WRITES"))
                dpb->insertInt(&status, isc_dpb_force_write, 0);
        }
        // The default of -1 leaves the setting out of the block; 0 and 1 are both sent.
        if (forcedWrites >= 0)
            dpb->insertInt(&status, isc_dpb_force_write, forcedWrites);
        // The action ends with the attachment detached or the database dropped;
        // until then the attachment is released here on failure.
        action(prov, &status, targetBytes.constData(), dpb, att);
        // A successful detach or drop has already released the interface, so the pointer must not
        // be released again.
        att = nullptr;
        dpb->dispose();
        prov->release();
    } catch (const FbException& e) {
        char buf[1024];
        master->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
        if (att)
            att->release();
        if (dpb)
            dpb->dispose();
        db::throwEngineError(QString::fromUtf8(buf));
    }
}

} // namespace

void createDatabase(const ConnectionParams& p) {
    withDatabase(p, true, [](IProvider* prov, ThrowStatusWrapper* status, const char* target, IXpbBuilder* dpb,
                             IAttachment*& att) {
        att = prov->createDatabase(status, target, dpb->getBufferLength(status), dpb->getBuffer(status));
        // If this throws, att is still set and the helper's catch releases it.
        att->detach(status);
    });
}

void dropDatabase(const ConnectionParams& p) {
    withDatabase(p, false, [](IProvider* prov, ThrowStatusWrapper* status, const char* target, IXpbBuilder* dpb,
                              IAttachment*& att) {
        att = prov->attachDatabase(status, target, dpb->getBufferLength(status), dpb->getBuffer(status));
        att->dropDatabase(status);
    });
}

void setForcedWrites(const ConnectionParams& p, bool on) {
    withDatabase(
        p, false,
        [](IProvider* prov, ThrowStatusWrapper* status, const char* target, IXpbBuilder* dpb, IAttachment*& att) {
            // Attaching with the forced-write item in the block is what changes the database's
            // setting, so no statement follows before the detach.
            att = prov->attachDatabase(status, target, dpb->getBufferLength(status), dpb->getBuffer(status));
            att->detach(status);
        },
        on ? 1 : 0);
}

} // namespace orv::firebird
