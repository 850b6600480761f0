/*
 * Names a statement's parameters, checks bound figures and texts against the room of their slots,
 * and puts exact integer units into the driver's buffers at execution. describeParameters asks the
 * client for the slots; requireFitting throws on what is too large and returns the units counted
 * by unitsOf. ExactBinding leaves a pointer to them in a thread-local record, applyExactUnits
 * writes them when that statement executes on the same thread, and requireApplied turns a refusal
 * or a missed write into an error. The order is describe, check, build the binding, execute,
 * requireApplied, with the units alive throughout.
 */
#include "BoundFigures.h"
#include "Db.h"

#include "base/Decimal.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlResult>
#include "ClientEntries.h"
#include <cmath>
#include <ibase.h>
#include <limits>
#include <optional>

namespace orv::db {

// Rewrites each :NAME as ? and appends the name in upper case to names, one entry per occurrence
// and in their order: "A = :x AND B = :x" becomes "A = ? AND B = ?" with X, X.
QString positionalStatement(const QString& sql, QStringList& names) {
    QString out;
    out.reserve(sql.size());
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Quoted texts and comments are copied as they are: a colon in
        // them names nothing.
        int stop = -1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote needs no case of its own: 'it''s' is copied as two texts side by
            // side. A quote that is not closed takes the rest of the statement with it.
            const int end = sql.indexOf(c, i + 1);
            stop = end < 0 ? int(sql.size()) - 1 : end;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            stop = end < 0 ? int(sql.size()) - 1 : end;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            stop = end < 0 ? int(sql.size()) - 1 : end + 1;
        }
        if (stop >= 0) {
            out += sql.mid(i, stop - i + 1);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() &&
                   (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            names << sql.mid(i + 1, j - i - 1).toUpper();
            out += QLatin1Char('?');
            // The loop's ++i then lands on the first character after the name.
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

QStringList placeholderNames(const QString& sql) {
    QStringList names;
    positionalStatement(sql, names);
    return names;
}

namespace {

// The inputs of an EXECUTE BLOCK ("EXECUTE BLOCK (A INTEGER = ?, P1
// DECIMAL(18,4) = ?) AS ..."), its values in their order: each named by the
// column its body sets from it ("PREZZO_ART = :P1"), else by its own name.
// nullopt for any other statement.
std::optional<QStringList> blockInputColumns(const QString& sql) {
    static const QRegularExpression head(QStringLiteral(R"(^\s*EXECUTE\s+BLOCK\s*\()"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList inputs;
    QString current;
    // Commas part the inputs only at depth 0, so the one in DECIMAL(18,4) stays inside its input.
    // The match has already consumed the opening parenthesis, hence a closing one at depth 0 ends
    // the list.
    int depth = 0;
    qsizetype i = m.capturedEnd();
    for (; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (depth == 0)
                break;
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            inputs << current;
            current.clear();
            continue;
        }
        current += c;
    }
    inputs << current;
    const QString body = sql.mid(i);
    QStringList columns;
    for (const QString& in : inputs) {
        // An input without ? takes no bound value; listing it would shift the columns after it.
        if (!in.contains(QLatin1Char('?')))
            continue;
        const QString name = in.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        // The closing \b keeps P1 from matching :P10. The first assignment found in the body gives
        // the column.
        const QRegularExpression set(QStringLiteral(R"((?:\w+\.)?(\w+)\s*=\s*:%1\b)").arg(QRegularExpression::escape(name)),
                                     QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch c = set.match(body);
        columns << (c.hasMatch() ? c.captured(1).toUpper() : name);
    }
    return columns;
}

} // namespace

QStringList placeholderColumns(const QString& sql) {
    if (std::optional<QStringList> inputs = blockInputColumns(sql))
        return *inputs;
    QStringList columns = placeholderNames(sql);
    // "COLUMN = :NAME" (a SET or a condition) names its column.
    static const QRegularExpression assigned(QStringLiteral(R"((?:\w+\.)?(\w+)\s*=\s*:(\w+))"));
    // Keyed by the placeholder in upper case, as placeholderNames gives it. A later insert
    // replaces an earlier one, so the INSERT lists win over an equals sign; a name found in
    // neither stays as it is.
    QHash<QString, QString> byName;
    for (auto m = assigned.globalMatch(sql); m.hasNext();) {
        const auto x = m.next();
        byName.insert(x.captured(2).toUpper(), x.captured(1).toUpper());
    }
    // "INSERT INTO T (A, B) VALUES (:X, :Y)": each value's column.
    static const QRegularExpression insert(QStringLiteral(R"(INSERT\s+INTO\s+\w+\s*\(([^()]*)\)\s*VALUES\s*\(([^()]*)\))"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Lists with inner parentheses, such as VALUES (ROUND(:X, 2)), do not match, and their names
    // are not paired here.
    if (const auto m = insert.match(sql); m.hasMatch()) {
        const QStringList cols = m.captured(1).split(QLatin1Char(','));
        const QStringList vals = m.captured(2).split(QLatin1Char(','));
        for (int i = 0; i < cols.size() && i < vals.size(); ++i) {
            const QString v = vals[i].trimmed();
            if (v.startsWith(QLatin1Char(':')))
                byName.insert(v.mid(1).toUpper(), cols[i].trimmed().toUpper());
        }
    }
    for (QString& c : columns)
        c = byName.value(c, c);
    return columns;
}

namespace {

// The value's exact digits when it is a figure; nullopt for anything else.
std::optional<detail::DigitText> digitsOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return std::nullopt;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Forty nines are more digits than unitsOf accepts for an integer slot, so infinity and
        // NaN come out as TooLarge.
        const double d = v.toDouble();
        if (!std::isfinite(d))   // the driver would make it the slot's smallest value
            return detail::DigitText{false, std::string(40, '9'), {}};
        return detail::DigitText::fromDouble(d);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return detail::DigitText::parse(v.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return detail::DigitText::parse(v.toString());
    default:
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return detail::DigitText::parse(v.value<Decimal>().toString());
        return std::nullopt;
    }
}

} // namespace

// Counts a value in units of the slot's last decimal, after rounding to its decimals: 12.5 in a
// slot with two decimals is padded to 1250. NoFigure means the slot is no integer or the value no
// figure. *units is written only when the result is Fits.
SlotFit unitsOf(const QVariant& value, const BoundSlot& slot, qint64* units) {
    if (slot.wholeType != 7 && slot.wholeType != 8 && slot.wholeType != 16)
        return SlotFit::NoFigure;
    const std::optional<detail::DigitText> digits = digitsOf(value);
    if (!digits)
        return SlotFit::NoFigure;
    const detail::DigitText kept = digits->rounded(std::max(0, slot.decimals));
    std::string text =
        kept.whole + kept.frac + std::string(size_t(std::max(0, slot.decimals - int(kept.frac.size()))), '0');
    // Without leading zeros the length below counts real digits. A text of zeros alone becomes
    // empty, which is zero units whatever its sign.
    text.erase(0, std::min(text.find_first_not_of('0'), text.size()));
    if (text.empty()) {
        *units = 0;
        return SlotFit::Fits;
    }
    // The largest count of units each integer holds, and one more below zero.
    const unsigned long long most = slot.wholeType == 7   ? 32767ULL
                                    : slot.wholeType == 8 ? 2147483647ULL
                                                          : 9223372036854775807ULL;
    // Even the largest number of nineteen digits fits an unsigned 64-bit integer, so std::stoull
    // cannot throw for range.
    if (text.size() > 19)
        return SlotFit::TooLarge;
    const unsigned long long n = std::stoull(text);
    // The negative side reaches one further: -32768 fits the smallest integer, 32768 does not. For
    // 64 bits that count cannot be negated as a qint64, so the limit is taken directly.
    if (n <= most)
        *units = kept.negative ? -qint64(n) : qint64(n);
    else if (kept.negative && n == most + 1)
        *units = slot.wholeType == 16 ? std::numeric_limits<qint64>::min() : -qint64(n);
    else
        return SlotFit::TooLarge;
    return SlotFit::Fits;
}

// A value or slot that is no figure passes too; only TooLarge gives false.
bool fitsSlot(const QVariant& value, const BoundSlot& slot) {
    qint64 units = 0;
    return unitsOf(value, slot, &units) != SlotFit::TooLarge;
}

// Gives one slot per parameter in statement order, or an empty list when the handle has another
// size, is null, or the client reports an error. With an empty list requireFitting checks nothing.
std::vector<BoundSlot> describeParameters(const QSqlQuery& prepared) {
    std::vector<BoundSlot> out;
    const QSqlResult* r = prepared.result();
    const QVariant h = r ? r->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != sizeof(isc_stmt_handle))
        return out;
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle*>(h.constData());
    if (!stmt)
        return out;
    ISC_STATUS_ARRAY status{};
    int n = 8;
    std::vector<char> buf;
    XSQLDA* da = nullptr;
    // The first round has room for 8 parameters. With 11, the client reports 11 in sqld and the
    // second round asks again with room for them all. buf owns the memory and may move, so da is
    // taken anew each round.
    for (int round = 0; round < 2; ++round) {
        buf.assign(XSQLDA_LENGTH(n), 0);
        da = reinterpret_cast<XSQLDA*>(buf.data());
        da->version = SQLDA_VERSION1;
        da->sqln = short(n);
        if (isc_dsql_describe_bind(status, &stmt, SQL_DIALECT_V6, da), status[0] == 1 && status[1] != 0)
            return out;
        if (da->sqld <= da->sqln)
            break;
        n = da->sqld;
    }
    for (int i = 0; i < da->sqld && i < da->sqln; ++i) {
        const XSQLVAR& v = da->sqlvar[i];
        // The lowest bit of sqltype only tells whether null is allowed.
        const int type = v.sqltype & ~1;
        BoundSlot s;
        s.wholeType = type == SQL_SHORT ? 7 : type == SQL_LONG ? 8 : type == SQL_INT64 ? 16 : 0;
        // The client gives decimals as a negative scale: -2 is two decimals.
        s.decimals = v.sqlscale < 0 ? -v.sqlscale : 0;
        if (type == SQL_VARYING || type == SQL_TEXT) {
            // The character set is the sub type's low byte: 4 UTF8 (four
            // bytes a character), 0 NONE, 1 OCTETS, 2 ASCII (one byte).
            const int charset = v.sqlsubtype & 0xff;
            // sqllen counts bytes, so a UTF8 length of 40 is a limit of 10 characters.
            if (charset == 4) {
                s.textLimit = v.sqllen / 4;
            } else if (charset <= 2) {
                s.textLimit = v.sqllen;
                s.textInBytes = true;
            }
        }
        out.push_back(s);
    }
    return out;
}

// The result has an entry for each slot, at the same index; one left empty means the driver's own
// value stands. The first value that does not fit throws.
ExactUnits requireFitting(const std::vector<BoundSlot>& kinds, const QStringList& names, const QVariantList& values) {
    ExactUnits units(kinds.size());
    for (size_t i = 0; i < kinds.size() && i < size_t(values.size()); ++i) {
        const QString name = columnWords(i < size_t(names.size()) ? names[qsizetype(i)] : QString::number(i + 1));
        const QVariant& v = values[qsizetype(i)];
        if (kinds[i].textLimit >= 0 && !v.isNull() &&
            (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray)) {
            const QString text = v.toString();
            // A limit in bytes is held against the UTF-8 length, where "è" counts two.
            const int length = kinds[i].textInBytes ? int(text.toUtf8().size()) : characterCount(text);
            if (length > kinds[i].textLimit)
                throw DbError(textTooLongMessage(name, kinds[i].textLimit, length) +
                              QStringLiteral(" Nulla è stato registrato."));
            continue;
        }
        qint64 u = 0;
        switch (unitsOf(v, kinds[i], &u)) {
        case SlotFit::TooLarge:
            throw DbError(figureTooLargeMessage(name));
        case SlotFit::Fits:
            units[i] = ExactUnit(u, kinds[i].wholeType, kinds[i].decimals);
            break;
        case SlotFit::NoFigure:
            break;
        }
    }
    return units;
}

ExactUnits requireFitting(const std::vector<BoundSlot>& kinds, const QStringList& names, const QVariantMap& binds,
                          const QStringList& columns) {
    if (kinds.empty() || binds.isEmpty())
        return {};
    QVariantMap byName;
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        byName.insert((it.key().startsWith(QLatin1Char(':')) ? it.key().mid(1) : it.key()).toUpper(), it.value());
    QVariantList values;
    // A name without a bind gives an invalid value, which counts as no figure. A repeated name
    // gets its value at each place.
    for (const QString& n : names)
        values << byName.value(n);
    // The columns serve only to name a value in an error, and only when they pair one to one with
    // the placeholders.
    return requireFitting(kinds, columns.size() == names.size() ? columns : names, values);
}

namespace {

// The exact units of the statement about to run on this thread (see
// applyExactUnits below, which the client's execute entries call).
struct PendingUnits {
    isc_stmt_handle stmt = 0;
    // Borrowed from the caller of ExactBinding, not copied.
    const ExactUnits* units = nullptr;
    bool applied = false;
    int refusedSlot = -1;
    bool stale = false;
};
// One record per thread: a second binding that counts units on the same thread replaces the first.
thread_local PendingUnits t_pending;

isc_stmt_handle statementOf(const QSqlQuery& prepared) {
    const QSqlResult* r = prepared.result();
    const QVariant h = r ? r->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != sizeof(isc_stmt_handle))
        return 0;
    return *static_cast<const isc_stmt_handle*>(h.constData());
}

} // namespace

namespace client {

// Returns true for a statement other than the pending one, leaving its parameters alone. False
// means a counted value could not be placed; refusedSlot tells which.
bool applyExactUnits(isc_stmt_handle statement, const XSQLDA* in) {
    PendingUnits& p = t_pending;
    if (!p.units || statement != p.stmt)
        return true;
    XSQLDA* da = const_cast<XSQLDA*>(in);
    // All slots are checked before the first is written, so a refusal leaves the buffers
    // unchanged.
    for (size_t i = 0; i < p.units->size(); ++i) {
        const std::optional<ExactUnit>& u = (*p.units)[i];
        if (!u)
            continue;
        XSQLVAR* v = da && int(i) < da->sqld && int(i) < da->sqln ? &da->sqlvar[i] : nullptr;
        const int type = v ? v->sqltype & ~1 : 0;
        const bool isNull = v && (v->sqltype & 1) && v->sqlind && *v->sqlind == -1;
        if (!v || !v->sqldata || isNull || (type != SQL_INT64 && type != SQL_LONG && type != SQL_SHORT)) {
            p.refusedSlot = int(i);
            return false;
        }
        // The parameter as the statement now has it: units counted for
        // another scale or another integer are not its figure.
        const int wholeType = type == SQL_SHORT ? 7 : type == SQL_LONG ? 8 : 16;
        // 1250 units counted for two decimals are 12.50, but would read as 125.0 in a slot with
        // one. Negative decimals skip this check altogether, and a wholeType of 0 skips the
        // comparison of integers.
        if (u->decimals >= 0 && (-v->sqlscale != u->decimals || (u->wholeType != 0 && wholeType != u->wholeType))) {
            p.refusedSlot = int(i);
            p.stale = true;
            return false;
        }
    }
    for (size_t i = 0; i < p.units->size(); ++i) {
        const std::optional<ExactUnit>& u = (*p.units)[i];
        if (!u)
            continue;
        XSQLVAR* v = &da->sqlvar[i];
        switch (v->sqltype & ~1) {
        case SQL_INT64:
            *reinterpret_cast<qint64*>(v->sqldata) = u->units;
            break;
        case SQL_LONG:
            // The width written follows sqllen, since a wrong one would overrun the buffer or
            // leave part of it unset.
            if (v->sqllen == 4)
                *reinterpret_cast<qint32*>(v->sqldata) = qint32(u->units);
            else
                *reinterpret_cast<qint64*>(v->sqldata) = u->units;
            break;
        default:
            *reinterpret_cast<short*>(v->sqldata) = short(u->units);
            break;
        }
    }
    p.applied = true;
    return true;
}

} // namespace client

namespace {

// The name of bound value i for a refusal.
QString slotName(const QStringList& names, int i) {
    return columnWords(i >= 0 && i < names.size() ? names[i] : QStringLiteral("valore %1").arg(i + 1));
}

int firstCounted(const ExactUnits& units) {
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i])
            return int(i);
    return -1;
}

} // namespace

ExactBinding::ExactBinding(const QSqlQuery& prepared, const ExactUnits& units, const QStringList& names)
    : m_names(names) {
    const int counted = firstCounted(units);
    if (counted < 0)
        return;
    // Counted units that no entry of the program would give to the statement
    // are refused before it runs: the driver would send its doubles.
    const isc_stmt_handle stmt = statementOf(prepared);
    if (!stmt || !client::clientEntriesBound())
        throw DbError(figureNotExactMessage(slotName(names, counted)));
    // Set last: when the constructor throws, no destructor runs, and nothing of this binding may
    // stay pending.
    t_pending = {stmt, &units, false, -1, false};
    m_counted = counted;
}

// Clears the record only if this binding set it, so that no pointer to the caller's units outlives
// it.
ExactBinding::~ExactBinding() {
    if (m_counted >= 0)
        t_pending = {};
}

// Tells a refusal over a changed scale or integer type from the others. It reads the pending
// record, so ask before the binding is destroyed.
bool ExactBinding::stale() const {
    return m_counted >= 0 && t_pending.stale;
}

// A refused slot throws whether or not the statement ran. Units that were not applied throw only
// after a run; a failed execution without a refusal is left to the caller.
void ExactBinding::requireApplied(bool ran) const {
    if (m_counted < 0)
        return;
    if (t_pending.refusedSlot >= 0)
        throw DbError(figureNotExactMessage(slotName(m_names, t_pending.refusedSlot)));
    if (ran && !t_pending.applied)
        throw DbError(figureNotExactMessage(slotName(m_names, m_counted)));
}

QVariant boundValue(const QVariant& value) {
    // The driver knows no Decimal (it would send 0): its exact machine form.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return Decimal::withoutTrailingZeros(value.value<Decimal>().toString());
    return value;
}

} // namespace orv::db
