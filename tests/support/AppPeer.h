#pragma once
// The mobile app's server side, played in the tests: it writes what the real
// one writes into the account's databases (field events of every code with
// all their columns, station readings, stored files). The program only reads
// these rows and changes them through its events library, so the tests of the
// readers and the writers start from rows shaped as the app leaves them.
// The product's web service (storage PUT, HEAD with Last-Modified, GET) is
// played over HTTPS on loopback by tests/net/net_servers.py --storage.
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace orv::test {

class AppPeer {
public:
    explicit AppPeer(int account = 100) : m_account(account) {}

    // An app user of the account (UTENTE), optionally tied to a company.
    qint64 user(qint64 id, qint64 company = 0);

    // One EVENTO row as the app sends it: the sender is the user, one person,
    // the position and its accuracy filled, the app's own action text; more
    // overrides or adds columns (a null QVariant writes NULL).
    qint64 event(int type, qint64 user, const QDateTime& when, const QVariantMap& more = {});

    // The rows of the app's daily work, one function per code.
    qint64 unload(qint64 user, qint64 plannedTreatment, qint64 product, const QVariant& quantity,
                  const QDateTime& when, bool fertiliser = false);
    qint64 concluded(qint64 user, qint64 plannedTreatment, const QDateTime& when);
    qint64 clock(int type, qint64 user, int workType, qint64 place, const QDateTime& when,
                 qint64 plannedTreatment = 0, const QString& equipmentIds = {}, const QString& plotIds = {});
    qint64 communication(int type, qint64 user, int workType, const QVariant& quantity, const QDateTime& when);
    qint64 report(int type, qint64 user, qint64 place, const QVariant& quantity, const QDateTime& when,
                  const QString& plotIds = {});
    qint64 trap(qint64 user, qint64 place, const QString& tag, const QDateTime& when);
    qint64 capture(qint64 user, const QString& tag, int insects, const QDateTime& when);

    // One row of every code the app writes, for user on place and the
    // planned treatment; the ids by code.
    QMap<int, qint64> everyCode(qint64 user, qint64 place, qint64 plannedTreatment, const QDateTime& when);

    // Station readings: a series named after device and sensor, and its points.
    qint64 series(const QString& device, const QString& sensor, const QString& unit);
    void point(qint64 series, const QDateTime& minute, double value);

    // A file of the account's storage database (STORAGE), as the devices'
    // server side writes it.
    qint64 storedFile(const QString& key, const QByteArray& body, const QDateTime& updated);

private:
    int m_account;
};

} // namespace orv::test
