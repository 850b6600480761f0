#include "LockedWrite.h"
#include "RowConflict.h"
#include "BoundFigures.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QTime>
#include <cstdarg>
#include <ibase.h>
#include <vector>

namespace orv {

namespace {

const QString kDuplicateTag = QStringLiteral("[chiave duplicata] ");

bool hasCode(const ISC_STATUS* status, std::initializer_list<ISC_STATUS> codes) {
    const ISC_STATUS* p = status;
    while (*p != isc_arg_end) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_gds)
            for (ISC_STATUS c : codes)
                if (value == c)
                    return true;
        if (kind == isc_arg_cstring)
            ++p;   // length, then the pointer
    }
    return false;
}

QString statusText(const ISC_STATUS* status) {
    QStringList parts;
    const ISC_STATUS* p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        parts << QString::fromUtf8(buf);
    // Joined as the driver joins them, so that one reading serves both.
    return parts.join(QStringLiteral(" - "));
}

bool failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

[[noreturn]] void raise(const ISC_STATUS* status) {
    if (hasCode(status, {isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_lock_timeout}))
        throw RowConflict(RowConflict::Kind::Busy);
    const QString engine = statusText(status);
    if (hasCode(status, {isc_no_dup, isc_unique_key_violation}))
        throw DbError(db::engineFailureText(engine), kDuplicateTag + engine);
    db::throwEngineError(engine);
}

// Every value goes in as text; the server converts it to the column's type.
QByteArray textOf(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toUtf8();
    case QMetaType::Bool:
        return v.toBool() ? "TRUE" : "FALSE";
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return v.toString().toUtf8();
    }
}

// A count of units of the scale's last decimal as a figure's text: 101 at
// two decimals is "1.01".
QByteArray unitsText(qint64 units, int decimals) {
    QByteArray digits = QByteArray::number(units);
    const bool negative = digits.startsWith('-');
    if (negative)
        digits.remove(0, 1);
    if (decimals > 0) {
        if (digits.size() <= decimals)
            digits.prepend(QByteArray(decimals - digits.size() + 1, '0'));
        digits.insert(digits.size() - decimals, '.');
    }
    return negative ? '-' + digits : digits;
}

constexpr short kUtf8 = 4;

// The parameter block of a read-write transaction that waits for a held row
// at most seconds (none at all for LockedWrite::kNoWait).
std::vector<char> waitingTpb(char isolation, bool recVersion, int seconds) {
    const int t = std::max(1, seconds);
    std::vector<char> tpb{isc_tpb_version3, isc_tpb_write, isolation};
    if (recVersion)
        tpb.push_back(isc_tpb_rec_version);
    if (seconds == LockedWrite::kNoWait) {
        tpb.push_back(isc_tpb_nowait);
        return tpb;
    }
    for (char c : {char(isc_tpb_wait), char(isc_tpb_lock_timeout), char(4), char(t & 0xff), char((t >> 8) & 0xff),
                   char(0), char(0)})
        tpb.push_back(c);
    return tpb;
}

isc_db_handle attachmentOf(const QSqlDatabase& db) {
    const QVariant h = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != sizeof(isc_db_handle))
        return 0;
    return *static_cast<const isc_db_handle*>(h.constData());
}

// The parameters that the next transaction started without any on the
// attachment, by this thread, is to take (see isc_start_transaction below).
struct PendingParameters {
    isc_db_handle attachment = 0;
    const std::vector<char>* tpb = nullptr;
    bool taken = false;
};
thread_local PendingParameters* t_pending = nullptr;

// One element of the transaction-existence vector of isc_start_multiple.
struct TransactionElement {
    isc_db_handle* database;
    int tpbLength;
    const char* tpb;
};

} // namespace

} // namespace orv

// The Firebird client's isc_start_transaction, given by the program itself:
// the dynamic linker binds every caller of the client's entry in the process
// to this one (the program exports it, see src/data/CMakeLists.txt), Qt's
// Firebird driver included, which starts its transactions here without any
// parameters. It reads the variable list of (attachment, length, parameters)
// as the client does and hands it to the client's isc_start_multiple, which
// takes the same list as a vector. Only a transaction of the attachment that
// startWithLockTimeout() is starting, on its thread, with no parameters of
// its own, gets that routine's parameters; every other one starts unchanged.
extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS* status, isc_tr_handle* transaction,
                                                              short count, ...) {
    using orv::TransactionElement;
    std::vector<TransactionElement> teb(count > 0 ? size_t(count) : 0);
    va_list ap;
    // Firebird declares the count a short, ahead of the variable arguments;
    // the calling convention passes it in a full register all the same.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
    va_start(ap, count);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    for (TransactionElement& e : teb) {
        e.database = va_arg(ap, isc_db_handle*);
        e.tpbLength = int(static_cast<unsigned short>(va_arg(ap, int)));
        e.tpb = va_arg(ap, const char*);
    }
    va_end(ap);
    orv::PendingParameters* p = orv::t_pending;
    if (p && !p->taken && teb.size() == 1 && teb[0].tpbLength == 0 && teb[0].database &&
        *teb[0].database == p->attachment) {
        teb[0].tpbLength = int(p->tpb->size());
        teb[0].tpb = p->tpb->data();
        p->taken = true;
    }
    return isc_start_multiple(status, transaction, count, teb.empty() ? nullptr : teb.data());
}

namespace orv {

bool LockedWrite::startWithLockTimeout(const QSqlDatabase& constDb, int lockTimeoutSeconds) {
    QSqlDatabase db = constDb;
    const isc_db_handle att = attachmentOf(db);
    if (!att || db.driverName() != QLatin1String("QIBASE"))
        return false;
    const std::vector<char> tpb = waitingTpb(isc_tpb_concurrency, false, lockTimeoutSeconds);
    PendingParameters pending{att, &tpb, false};
    t_pending = &pending;
    const bool started = db.transaction();
    t_pending = nullptr;
    if (!started)
        db::throwStatementError(db.lastError());
    if (!pending.taken) {
        // Qt started it without going through the client's entry above: it
        // waits for a held row as long as it is held. Said once per run.
        static bool told = false;
        if (!told)
            qWarning("Transazione avviata senza limite di attesa dei record bloccati");
        told = true;
    }
    return true;
}

struct LockedWrite::Impl {
    QString connection;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    ISC_STATUS_ARRAY status{};
};

QString LockedWrite::lockMessage() { return RowConflict::busyText(); }

bool LockedWrite::isDuplicateKey(const DbError& e) { return e.engineText().startsWith(kDuplicateTag); }

LockedWrite::LockedWrite(const QSqlDatabase& db, int lockTimeoutSeconds) : d(std::make_unique<Impl>()) {
    d->db = attachmentOf(db);
    if (!d->db)
        throw DbError(QStringLiteral("Collegamento al database non disponibile per la scrittura"));
    d->connection = db.connectionName();
    const std::vector<char> tpb = waitingTpb(isc_tpb_read_committed, true, lockTimeoutSeconds);
    if (isc_start_transaction(d->status, &d->tr, 1, &d->db, short(tpb.size()), tpb.data()), failed(d->status))
        raise(d->status);
}

LockedWrite::~LockedWrite() {
    try {
        rollback();
    } catch (...) {
    }
}

int LockedWrite::exec(const QString& sql, const QVariantMap& binds) {
    if (!d->tr)
        throw DbError(QStringLiteral("Transazione già chiusa"));
    db::traceStatement(d->connection, sql, binds);
    QStringList names;
    const QByteArray text = db::positionalStatement(sql, names).toUtf8();
    isc_stmt_handle stmt = 0;
    struct Drop {
        isc_stmt_handle& s;
        ~Drop() {
            if (s) {
                ISC_STATUS_ARRAY st;
                isc_dsql_free_statement(st, &s, DSQL_drop);
            }
        }
    } drop{stmt};
    ISC_STATUS* st = d->status;
    if (isc_dsql_allocate_statement(st, &d->db, &stmt), failed(st))
        raise(st);
    if (isc_dsql_prepare(st, &d->tr, &stmt, 0, text.constData(), SQL_DIALECT_V6, nullptr), failed(st))
        raise(st);

    const int n = int(names.size());
    std::vector<char> daBuf(XSQLDA_LENGTH(std::max(n, 1)));
    auto* in = reinterpret_cast<XSQLDA*>(daBuf.data());
    in->version = SQLDA_VERSION1;
    in->sqln = short(std::max(n, 1));
    in->sqld = 0;
    if (isc_dsql_describe_bind(st, &stmt, SQL_DIALECT_V6, in), failed(st))
        raise(st);
    if (in->sqld != n)
        throw DbError(QStringLiteral("Parametri non corrispondenti nell'istruzione"));
    QVariantMap upper;
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        upper.insert((it.key().startsWith(QLatin1Char(':')) ? it.key().mid(1) : it.key()).toUpper(), it.value());
    // Every figure is held to what its column's storage keeps before the
    // statement runs (the server would stop it in its own words).
    std::vector<db::BoundSlot> kinds;
    for (int i = 0; i < n; ++i) {
        const int type = in->sqlvar[i].sqltype & ~1;
        kinds.push_back({type == SQL_SHORT ? 7 : type == SQL_LONG ? 8 : type == SQL_INT64 ? 16 : 0,
                         in->sqlvar[i].sqlscale < 0 ? -in->sqlvar[i].sqlscale : 0});
    }
    const db::ExactUnits units = db::requireFitting(kinds, names, upper, db::placeholderColumns(sql));
    std::vector<QByteArray> data(n);
    std::vector<short> nulls(n);
    for (int i = 0; i < n; ++i) {
        const auto it = upper.constFind(names[i]);
        if (it == upper.cend())
            throw DbError(QStringLiteral("Parametro senza valore: ") + names[i]);
        const QVariant v = *it;
        XSQLVAR& var = in->sqlvar[i];
        nulls[i] = v.isNull() || !v.isValid() ? -1 : 0;
        // A figure goes as the exact units counted for its column, never
        // through a double's digits.
        const std::optional<db::ExactUnit> exact = size_t(i) < units.size() ? units[size_t(i)] : std::nullopt;
        const QByteArray value = nulls[i] ? QByteArray()
                                 : exact  ? unitsText(exact->units, kinds[size_t(i)].decimals)
                                          : textOf(db::boundValue(v));
        data[i] = QByteArray(2, '\0') + value;
        data[i][0] = char(value.size() & 0xff);
        data[i][1] = char((value.size() >> 8) & 0xff);
        var.sqltype = SQL_VARYING + 1;
        var.sqlsubtype = kUtf8;
        var.sqlscale = 0;
        var.sqllen = short(value.size());
        var.sqldata = data[i].data();
        var.sqlind = &nulls[i];
    }
    if (isc_dsql_execute(st, &d->tr, &stmt, SQL_DIALECT_V6, n > 0 ? in : nullptr), failed(st))
        raise(st);

    const char items[] = {isc_info_sql_records, isc_info_end};
    char info[64] = {};
    if (isc_dsql_sql_info(st, &stmt, sizeof items, items, sizeof info, info), failed(st))
        raise(st);
    int affected = 0;
    if (info[0] == isc_info_sql_records) {
        const char* p = info + 3;
        while (*p != isc_info_end && p < info + sizeof info) {
            const char item = *p++;
            const short len = short(isc_vax_integer(p, 2));
            p += 2;
            const int count = int(isc_vax_integer(p, len));
            p += len;
            if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
                item == isc_info_req_delete_count)
                affected += count;
        }
    }
    return affected;
}

void LockedWrite::commit() {
    if (!d->tr)
        return;
    if (isc_commit_transaction(d->status, &d->tr), failed(d->status))
        raise(d->status);
    d->tr = 0;
}

void LockedWrite::rollback() {
    if (!d->tr)
        return;
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &d->tr);
    d->tr = 0;
}

} // namespace orv
