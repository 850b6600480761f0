/*
 * Keeps settings as name and text pairs in the table opzioni, per account and, on request, per
 * computer. Plain and secret reads both pass through GetOptionFromDatabase, and writes through
 * SetOptionToDatabase; the secret pair only adds encryption before the write and decryption after
 * the read. A DbError caught there is shown to the user and becomes an invalid value or false.
 */
#include "Options.h"

#include "base/Crypto.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"

#include <QLocale>
#include <QSysInfo>

namespace orv {

namespace {
QSqlDatabase optionsDb() {
    DBData& d = DBData::instance();
    return d.isConnected(DbRole::MainAux) ? d.mainAux() : d.main();
}

// Reads and writes both ask here on each call, so they use the same connection as long as MainAux
// keeps its state.
DbRole optionsRole() {
    return DBData::instance().isConnected(DbRole::MainAux) ? DbRole::MainAux : DbRole::Main;
}

QByteArray installationKey() {
    return QByteArray::fromBase64(Installation::current().text(QStringLiteral("Security/Key")).toLatin1());
}
} // namespace

// The same cut to 256 characters applies when a row is written and when it is looked up, so the
// names match.
QString Options::GetComputerNetName() { return QSysInfo::machineHostName().left(256); }

QString Options::valueText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Italian format puts dots between thousands and a comma before decimals; removing the
        // dots turns 1234.5 into "1234,5" instead of "1.234,5".
        return QLocale(QLocale::Italian, QLocale::Italy).toString(v.toDouble(), 'g', 15).remove(QChar(0x2e));
    default:
        return v.toString();
    }
}

QVariant Options::GetOptionFromDatabase(const QString& name, const QString& pc) {
    try {
        QString sql = QStringLiteral("select first 1 param_value from opzioni where param_name = :name and account = :account ");
        QVariantMap binds{{QStringLiteral("name"), name}, {QStringLiteral("account"), accountUtente()}};
        // A non-empty pc only switches the filter on: the name bound is this computer's, not the
        // text of pc.
        if (!pc.isEmpty()) {
            sql += QStringLiteral(" and PC_NAME = :PC_NAME");
            binds[QStringLiteral("PC_NAME")] = GetComputerNetName();
        }
        // The account-wide row first, when both kinds exist.
        sql += QStringLiteral(" order by PC_NAME nulls first, ID");
        const QVariant v = DBData::instance().scalar(optionsRole(), sql, binds);
        // No row and a NULL value both give an invalid variant, which text() replaces with its
        // default.
        if (!v.isValid() || v.isNull())
            return {};
        return v.toString();
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return {};
    }
}

bool Options::SetOptionToDatabase(const QString& name, const QVariant& value, const QString& pc) {
    try {
        QVariantMap binds{{QStringLiteral("account"), accountUtente()},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("value"), valueText(value)}};
        QString scope;
        // With pc empty there is no computer condition, so the update reaches the account's rows
        // of that name for every computer too.
        if (!pc.isEmpty()) {
            scope = QStringLiteral(" and PC_NAME = :PC_NAME");
            binds[QStringLiteral("PC_NAME")] = GetComputerNetName();
        }
        DBData& d = DBData::instance();
        const DbRole role = optionsRole();
        // A row with a NULL value counts as present: it is updated, never doubled.
        const int rows = d.scalar(role,
                                  QStringLiteral("select count(*) from opzioni where param_name = :name and account = :account") +
                                      scope,
                                  binds)
                             .toInt();
        if (rows == 0) {
            const QString sql = pc.isEmpty()
                                    ? QStringLiteral("insert into opzioni(account, param_name, param_value) values (:account, :name, :value )")
                                    : QStringLiteral("insert into opzioni(account, param_name, param_value, PC_NAME) values (:account, :name, :value, :PC_NAME )");
            d.write(role, sql, binds);
        } else {
            d.write(role,
                    QStringLiteral("update opzioni set param_value = :value where param_name = :name and account = :account ") +
                        scope,
                    binds);
        }
        if (d.hasQuery(QStringLiteral("SQLOpzioni"))) {
            NamedQuery& q = d.query(QStringLiteral("SQLOpzioni"));
            // An open SQLOpzioni is read again to show the new value, but not while its role has a
            // transaction running.
            if (q.isOpen() && !d.inTransaction(q.def().role))
                q.reopen();
        }
        return true;
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
}

QString Options::GetSecretOption(const QString& name) {
    const QVariant v = GetOptionFromDatabase(name);
    if (v.isNull())
        return {};
    return crypto::decryptSecret(v.toString(), installationKey()).value_or(QString());
}

bool Options::SetSecretOption(const QString& name, const QString& value) {
    // An empty value skips encryption and is stored as empty.
    const QString stored = value.isEmpty() ? QString() : crypto::encryptSecret(value, installationKey());
    return SetOptionToDatabase(name, stored);
}

QString Options::text(const QString& name, const QString& def, const QString& pc) {
    // The default also covers a failed read, after its error message was shown.
    const QVariant v = GetOptionFromDatabase(name, pc);
    return v.isNull() ? def : v.toString();
}

} // namespace orv
