/*
 * Reads and writes the OPZIONI rows of the current account, as plain text or as encrypted secrets,
 * and shows database errors as messages with a null or false result. An Option joins a declaration
 * to the static Options calls: its scope decides whether a computer name is passed, and its
 * default stands in for a null result. Reads come from the rows held by a living ReadOnce when
 * they belong to the current account, else from a statement of their own. Writes first drop those
 * held rows, then update or insert, and last refresh the open options query.
 */
#include "toolkit/options/Options.h"
#include "toolkit/editors/TextLimits.h"

#include "base/Crypto.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/LockedWrite.h"
#include "data/NamedQuery.h"
#include "data/Session.h"

#include <QLocale>
#include <QSysInfo>

#include <QSqlQuery>

namespace orv {

namespace {
// Asked again for each statement, so the options fall back to the main link whenever the second
// one is not connected.
DbRole optionsRole() {
    return DBData::instance().isConnected(DbRole::MainAux) ? DbRole::MainAux : DbRole::Main;
}

// The key is kept as Base64 text in the installation settings. Its decoded length is not checked
// here; SetSecretOption() insists on 32 bytes before it encrypts.
QByteArray installationKey() {
    if (!Installation::hasCurrent())
        return {};
    return QByteArray::fromBase64(Installation::current().text(QStringLiteral("Security/Key")).toLatin1());
}
} // namespace

QString Options::GetComputerNetName() { return QSysInfo::machineHostName().left(256); }

// Only floating-point values need the Italian form; whole numbers and texts go through toString().
// The locale writes 12345.5 as "12.345,5", and dropping the points leaves "12345,5", so the stored
// text has a decimal comma and no grouping.
QString Options::valueText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QLocale(QLocale::Italian, QLocale::Italy).toString(v.toDouble(), 'g', 15).remove(QChar(0x2e));
    default:
        return v.toString();
    }
}

namespace {

// The account's options as one read gave them, in the store's order (the
// account-wide rows first, then by id), while a ReadOnce lives.
struct OptionRow {
    QString name, pc;
    // Kept apart from pc because toString() turns a NULL PC_NAME into an empty text, and the two
    // must not match alike.
    bool pcNull = true;
    QVariant value;
};
struct ReadOptions {
    bool read = false;
    int account = 0;
    QList<OptionRow> rows;
};
// One set of rows per thread, so a ReadOnce serves only the reads of the thread that made it and
// must end on that same thread.
thread_local ReadOptions* t_options = nullptr;

} // namespace

// Only the outermost ReadOnce of a thread owns the rows. A nested one finds t_options set, shares
// it, and leaves it alone when it ends.
Options::ReadOnce::ReadOnce() : m_owner(!t_options) {
    if (m_owner)
        t_options = new ReadOptions;
}

Options::ReadOnce::~ReadOnce() {
    if (!m_owner)
        return;
    delete t_options;
    t_options = nullptr;
}

QVariant Options::GetOptionFromDatabase(const QString& name, const QString& pc) {
    // Rows read for another account are not used: after a change of account the call goes on to
    // the single statement below. Rows not yet read are fetched here for the account current now.
    if (t_options && (!t_options->read || t_options->account == accountUtente())) {
        try {
            if (!t_options->read) {
                QSqlQuery q = DBData::instance().read(
                    optionsRole(),
                    QStringLiteral("select param_name, PC_NAME, param_value from opzioni where account = :account "
                                   "order by PC_NAME nulls first, ID"),
                    {{QStringLiteral("account"), accountUtente()}});
                while (q.next())
                    t_options->rows << OptionRow{q.value(0).toString(), q.value(1).toString(), q.value(1).isNull(),
                                                 q.value(2)};
                // Set only after the whole loop, so a read that throws is not taken for a complete
                // one and the next call tries again.
                t_options->read = true;
                t_options->account = accountUtente();
            }
            // As the statement below: the first row of the name (of this
            // computer when pc is given); texts compare as the store does,
            // trailing blanks aside.
            auto same = [](const QString& a, const QString& b) {
                // "SI  " equals "SI", but leading blanks and letter case still count.
                qsizetype i = a.size(), j = b.size();
                while (i > 0 && a[i - 1] == QLatin1Char(' '))
                    --i;
                while (j > 0 && b[j - 1] == QLatin1Char(' '))
                    --j;
                return QStringView(a).left(i) == QStringView(b).left(j);
            };
            const QString computer = GetComputerNetName();
            for (const OptionRow& r : std::as_const(t_options->rows)) {
                // A row without a computer never matches a per-computer read, just as NULL =
                // :PC_NAME is never true in SQL. Without pc, rows of any computer qualify, and the
                // sort order puts the account-wide one first.
                if (!same(r.name, name) || (!pc.isEmpty() && (r.pcNull || !same(r.pc, computer))))
                    continue;
                // The first matching row decides even when its value is NULL: the search does not
                // go on to a later row, as "select first 1" would not.
                if (!r.value.isValid() || r.value.isNull())
                    return {};
                return r.value.toString();
            }
            return {};
        } catch (const DbError& e) {
            Prompter::instance().message(e.text(), Prompter::Kind::Error);
            return {};
        }
    }
    try {
        QString sql = QStringLiteral("select first 1 param_value from opzioni where param_name = :name and account = :account ");
        QVariantMap binds{{QStringLiteral("name"), name}, {QStringLiteral("account"), accountUtente()}};
        // The text of pc serves only as a switch; the name bound is this computer's.
        if (!pc.isEmpty()) {
            sql += QStringLiteral(" and PC_NAME = :PC_NAME");
            binds[QStringLiteral("PC_NAME")] = GetComputerNetName();
        }
        // The account-wide row first, when both kinds exist.
        sql += QStringLiteral(" order by PC_NAME nulls first, ID");
        const QVariant v = DBData::instance().scalar(optionsRole(), sql, binds);
        if (!v.isValid() || v.isNull())
            return {};
        return v.toString();
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return {};
    }
}

bool Options::SetOptionToDatabase(const QString& name, const QVariant& value, const QString& pc) {
    // A value longer than the store keeps is refused before anything is
    // written (the settings form's fields take no more).
    if (const QString tooLong = overlongText(name, valueText(value), kOptionTextLength); !tooLong.isEmpty()) {
        Prompter::instance().message(tooLong, Prompter::Kind::Error);
        return false;
    }
    // Dropped before the write is tried, so even a failed write costs no more than one fresh read.
    // The rows must be cleared too, because the next read appends to the list.
    if (t_options) {
        // What was read no longer holds.
        t_options->read = false;
        t_options->rows.clear();
    }
    try {
        QVariantMap binds{{QStringLiteral("account"), accountUtente()},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("value"), valueText(value)}};
        QString scope;
        if (!pc.isEmpty()) {
            scope = QStringLiteral(" and PC_NAME = :PC_NAME");
            binds[QStringLiteral("PC_NAME")] = GetComputerNetName();
        }
        DBData& d = DBData::instance();
        const DbRole role = optionsRole();
        // Every row of the name in the scope is updated (a NULL value counts as
        // present, so it is never doubled); a name without rows is inserted.
        // The store's unique key makes a second program writing the same new
        // option wait for the first and then update its row.
        const QString update =
            QStringLiteral("update opzioni set param_value = :value where param_name = :name and account = :account ") +
            scope;
        const QString insert =
            pc.isEmpty()
                ? QStringLiteral("insert into opzioni(account, param_name, param_value) values (:account, :name, :value )")
                : QStringLiteral("insert into opzioni(account, param_name, param_value, PC_NAME) values (:account, :name, :value, :PC_NAME )");
        if (role == DbRole::MainAux) {
            // The second link never waits long for a row an editor holds.
            LockedWrite w(d.mainAux());
            // Zero updated rows means that the name is new in this scope. If another program
            // inserts it between the update and the insert, the insert fails on the duplicate key
            // and the second update puts this value into that row. Any other error goes to the
            // outer catch, before the commit.
            if (w.exec(update, binds) == 0) {
                try {
                    w.exec(insert, binds);
                } catch (const DbError& e) {
                    if (!LockedWrite::isDuplicateKey(e))
                        throw;
                    w.exec(update, binds);
                }
            }
            w.commit();
        } else {
            // Counts rows, not values, so a row whose value is NULL leads to the update and not to
            // a second row.
            const int rows = d.scalar(role,
                                      QStringLiteral("select count(*) from opzioni where param_name = :name and account = :account") +
                                          scope,
                                      binds)
                                 .toInt();
            d.write(role, rows == 0 ? insert : update, binds);
        }
        // An open SQLOpzioni query would go on showing the former value. It is left as it is while
        // its own link is in a transaction, so that saving an option does not disturb work under
        // way there.
        if (d.hasQuery(QStringLiteral("SQLOpzioni"))) {
            NamedQuery& q = d.query(QStringLiteral("SQLOpzioni"));
            if (q.isOpen() && !d.inTransaction(q.def().role))
                q.reopen();
        }
        return true;
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
}

// A missing or empty option gives an empty string, which callers can tell from the nullopt of a
// value that did not decrypt. The name passed must be the one used for writing, since it is bound
// to the encrypted value.
std::optional<QString> Options::GetSecretOption(const QString& name) {
    const QVariant v = GetOptionFromDatabase(name);
    if (v.isNull() || v.toString().isEmpty())
        return QString();
    return crypto::decryptSecret(v.toString(), installationKey(), name);
}

// The length is checked on the clear text, before encryption makes it longer. An empty value skips
// the key and the encryption, so a password can be cleared even on a computer without an
// installation key.
bool Options::SetSecretOption(const QString& name, const QString& value) {
    if (const QString tooLong = overlongText(name, value, kSecretTextLength); !tooLong.isEmpty()) {
        Prompter::instance().message(tooLong, Prompter::Kind::Error);
        return false;
    }
    QString stored;
    if (!value.isEmpty()) {
        const QByteArray key = installationKey();
        if (key.size() != 32) {
            Prompter::instance().message(
                QStringLiteral("Chiave di installazione mancante in orvantia.ini (Security/Key): "
                               "impossibile salvare la password."),
                Prompter::Kind::Error);
            return false;
        }
        try {
            stored = crypto::encryptSecret(value, key, name);
        } catch (const crypto::CryptoError& e) {
            Prompter::instance().message(QString::fromUtf8(e.what()), Prompter::Kind::Error);
            return false;
        }
    }
    return SetOptionToDatabase(name, stored);
}

// ---- Option -------------------------------------------------------------------------

Option::Option(const OptionDecl& decl)
    : m_decl(&decl), m_name(QString::fromLatin1(decl.name)), m_scope(decl.scope) {
    // The declaration is kept by pointer and must outlive the Option. A family's name is only the
    // beginning of a name, so it needs the other constructor.
    Q_ASSERT(!decl.family);
}

Option::Option(const OptionDecl& family, const QString& suffix)
    : m_decl(&family), m_name(QString::fromLatin1(family.name) + suffix), m_scope(family.scope) {
    // The suffix completes the name: UtenteTile with "7_Vendite" gives "Utente_7_Vendite".
    Q_ASSERT(family.family);
}

// Returns a copy with the scope narrowed; the original keeps AccountAndComputer.
Option Option::onComputer() const {
    Q_ASSERT(m_decl->scope == OptionScope::AccountAndComputer);
    Option o = *this;
    o.m_scope = OptionScope::Computer;
    return o;
}

Option Option::onAccount() const {
    Q_ASSERT(m_decl->scope == OptionScope::AccountAndComputer);
    Option o = *this;
    o.m_scope = OptionScope::Account;
    return o;
}

// Only the Computer scope passes a name. An option left at AccountAndComputer therefore reads and
// writes without a computer filter, until onComputer() narrows it.
QString Option::pcArgument() const {
    return m_scope == OptionScope::Computer ? Options::GetComputerNetName() : QString();
}

QString Option::defaultText() const {
    return m_decl->defaultValue ? QString::fromUtf8(m_decl->defaultValue) : QString();
}

QVariant Option::stored() const { return Options::GetOptionFromDatabase(m_name, pcArgument()); }

// Only a null result brings the default; a stored empty text is returned as it is.
QString Option::text() const {
    const QVariant v = stored();
    return v.isNull() ? defaultText() : v.toString();
}

namespace {
// Compared exactly, so a stored "si" is neither "SI" nor "NO" and takes the default.
bool switchValue(const OptionDecl& d, const QString& text, const QString& def) {
    const QString on = QString::fromLatin1(d.onValue);
    const QString off = QString::fromLatin1(d.offValue);
    if (text == on)
        return true;
    if (text == off)
        return false;
    return def == on;
}
} // namespace

bool Option::isOn() const {
    Q_ASSERT(m_decl->kind == OptionKind::Switch);
    return switchValue(*m_decl, text(), defaultText());
}

// " 15 " gives 15; an empty text or one that is not a whole number gives the default's number, or
// 0 when the default is not one either.
int Option::number() const {
    const QString t = text().trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : defaultText().toInt();
}

// The default is returned whether or not the write succeeds.
QString Option::textWritingDefault() const {
    const QVariant v = stored();
    if (!v.isNull())
        return v.toString();
    if (m_decl->writeWhenMissing && m_decl->defaultValue)
        set(defaultText());
    return defaultText();
}

bool Option::isOnWritingDefault() const {
    Q_ASSERT(m_decl->kind == OptionKind::Switch);
    return switchValue(*m_decl, textWritingDefault(), defaultText());
}

bool Option::set(const QVariant& value) const {
    Q_ASSERT(m_decl->kind != OptionKind::Secret);
    return Options::SetOptionToDatabase(m_name, value, pcArgument());
}

bool Option::setOn(bool on) const {
    Q_ASSERT(m_decl->kind == OptionKind::Switch);
    return set(QString::fromLatin1(on ? m_decl->onValue : m_decl->offValue));
}

// Secrets have no per-computer form: GetSecretOption() takes no pc, hence the check on the scope.
std::optional<QString> Option::secret() const {
    Q_ASSERT(m_decl->kind == OptionKind::Secret && m_scope == OptionScope::Account);
    return Options::GetSecretOption(m_name);
}

bool Option::setSecret(const QString& value) const {
    Q_ASSERT(m_decl->kind == OptionKind::Secret && m_scope == OptionScope::Account);
    return Options::SetSecretOption(m_name, value);
}

void loadIconStyles() {
    // A blank stored style counts as missing, and only the first letter is kept, because
    // buttonPicture() puts it straight into the file name.
    auto letter = [](const OptionDecl& d) {
        const Option o(d);
        const QString t = o.text().trimmed();
        return (t.isEmpty() ? o.defaultText() : t).left(1);
    };
    Session& s = Session::current();
    s.stileIcone = letter(opt::StileIcone);
    s.stileIconeSEL = letter(opt::StileIconeSEL);
}

} // namespace orv
