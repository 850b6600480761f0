/*
 * Reads the text of a layout expression into a tree of nodes and works that tree out against an
 * EvalContext, which supplies the fields, the variables and the totals. Expression::parse hands
 * the text to Parser, which cuts it into tokens first and then descends one precedence level at a
 * time; Expression::evaluate walks the finished tree through eval. Values travel as QVariant, and
 * arithmetic runs on Decimal raw units in 128 bits, so a result out of range is noticed and thrown
 * as ExpressionError. The same conversions serve formatValue, which writes a value by a short
 * format text and can be called without any expression.
 */
#include "Expression.h"

#include "base/Decimal.h"
#include "base/LineMoney.h"

#include <QDate>
#include <cmath>
#include <optional>
#include <QDateTime>
#include <QSet>
#include <vector>

namespace orv::reports {

// ---- Values ------------------------------------------------------------------

namespace {

// Decimal is compared by meta type because its id is given at run time and cannot be a case label.
// Bool is left out, so a truth value is treated as a number only where toDecimal is asked for one.
bool isNumberType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<Decimal>();
    }
}

bool isIntegerType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// A value read as a number: numbers as they are, texts in machine or Italian
// form, anything else (null, dates, words) as 0.
Decimal toDecimal(const QVariant& v, bool* ok = nullptr) {
    // Null, a blank text and a Bool leave ok true: they read as proper figures, blank as 0. It
    // turns false when a conversion fails or the type holds no number, such as a date, and callers
    // use that to tell a real 0 from an unreadable value.
    if (ok)
        *ok = true;
    if (v.isNull() || !v.isValid())
        return Decimal();
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (isNumberType(v))
        return Decimal::fromVariant(v, ok);
    if (isText(v)) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return Decimal();
        return Decimal::fromString(t, ok);
    }
    if (v.typeId() == QMetaType::Bool)
        return Decimal(v.toBool() ? 1 : 0);
    if (ok)
        *ok = false;
    return Decimal();
}

QVariant decimalValue(const Decimal& d) { return QVariant::fromValue(d); }

// A figure past what a Decimal holds (±922.337.203.685.477,5807), given as a
// number or a text: its digits; nullopt for a figure that fits and for a
// value that is no figure.
std::optional<detail::DigitText> figureBeyondDecimal(const QVariant& v) {
    if (v.isNull() || !v.isValid() || v.metaType() == QMetaType::fromType<Decimal>() || v.typeId() == QMetaType::Bool)
        return std::nullopt;
    // A conversion that succeeds means the figure fits, so only failures go on. Past this point
    // the value is either too large or no figure at all, and the digits decide which.
    bool ok = true;
    toDecimal(v, &ok);
    if (ok)
        return std::nullopt;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // Infinity and NaN have no digits to write, so they count as no figure.
        return std::isfinite(d) ? std::optional(detail::DigitText::fromDouble(d)) : std::nullopt;
    }
    if (!isNumberType(v) && !isText(v))
        return std::nullopt;
    const QString t = v.toString().trimmed();
    if (std::optional<detail::DigitText> d = detail::DigitText::parse(t))
        return d;
    return detail::DigitText::parseAny(t);
}

// Such a figure written exactly in Italian form: `decimals` of them (rounded
// half away from zero), or every one it has when negative.
QString beyondText(const detail::DigitText& d, int decimals, bool grouping = true) {
    // A null QChar as the thousands separator means no grouping. With decimals at -1 the length of
    // the fraction is used, so a fraction of "5" is written with one decimal.
    return d.format(decimals < 0 ? int(d.frac.size()) : decimals, QLatin1Char(','),
                    grouping ? QLatin1Char('.') : QChar());
}

// It always throws, and [[noreturn]] tells the compiler so.
[[noreturn]] void beyondDecimal(const QString& what, const detail::DigitText& d) {
    throw ExpressionError(QStringLiteral("Stampa non eseguita: %1 %2 è oltre quanto il programma può sommare "
                                         "o calcolare (al massimo 922.337.203.685.477,5807).")
                              .arg(what, beyondText(d, -1)));
}

// A value computed with (added, multiplied, totalled): as toDecimal, but a
// figure past what a Decimal holds stops the print with a word, never
// counted as 0.
Decimal computedDecimal(const QVariant& v) {
    // A failed conversion stops the print only when the value is a figure too large to hold. A
    // word or a date still counts as 0, so "abc" + 2 gives 2.
    bool ok = true;
    const Decimal d = toDecimal(v, &ok);
    if (!ok)
        if (const std::optional<detail::DigitText> beyond = figureBeyondDecimal(v))
            beyondDecimal(QStringLiteral("il numero"), *beyond);
    return d;
}

// A result counted in ten-thousandths: a Decimal, or the print stopped with
// a word where it would pass what one holds (Decimal saturates there).
Decimal resultOf(__int128 raw) {
    // The check runs on the 128-bit value before it is narrowed, since afterwards the excess could
    // no longer be seen. The digits are then built by hand for the message: raw
    // 9223372036854775808 splits four places from the end into "922337203685477" and "5808".
    if (raw > __int128(Decimal::max().raw()) || raw < __int128(Decimal::min().raw())) {
        const bool negative = raw < 0;
        unsigned __int128 u = negative ? (unsigned __int128)(-raw) : (unsigned __int128)raw;
        std::string digits;
        do {
            digits.insert(digits.begin(), char('0' + int(u % 10)));
            u /= 10;
        } while (u > 0);
        // Padding keeps at least one whole digit, so the two substr calls below never count back
        // past the start of the text.
        if (digits.size() <= size_t(Decimal::kScale))
            digits.insert(0, size_t(Decimal::kScale) + 1 - digits.size(), '0');
        detail::DigitText d;
        d.negative = negative;
        d.whole = digits.substr(0, digits.size() - Decimal::kScale);
        d.frac = digits.substr(digits.size() - Decimal::kScale);
        // Closing zeros go because beyondDecimal writes every decimal it is given.
        while (!d.frac.empty() && d.frac.back() == '0')
            d.frac.pop_back();
        beyondDecimal(QStringLiteral("il risultato"), d);
    }
    return Decimal::fromRaw(std::int64_t(raw));
}

QVariant arithmetic(const QString& op, const QVariant& a, const QVariant& b) {
    // Both sides become ten-thousandths. A product then carries the factor twice and is divided by
    // it once: 1,5 * 2 is 15000 * 20000 / 10000 = 30000, that is 3. A quotient loses the factor,
    // so it is multiplied in first: 3 / 2 is 30000 * 10000 / 20000 = 15000, that is 1,5. Two
    // 64-bit raws multiplied still fit in 128 bits.
    const __int128 x = computedDecimal(a).raw(), y = computedDecimal(b).raw();
    if (op == QLatin1String("+"))
        return decimalValue(resultOf(x + y));
    if (op == QLatin1String("-"))
        return decimalValue(resultOf(x - y));
    if (op == QLatin1String("*"))
        return decimalValue(resultOf(detail::divRound(x * y, Decimal::kFactor)));
    // Division by zero gives 0 and no error, so a layout can divide by an empty field.
    return decimalValue(y == 0 ? Decimal() : resultOf(detail::divRound(x * Decimal::kFactor, y)));
}

QString dateText(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    if (isText(v)) {
        const QString t = v.toString().trimmed();
        // Only the first ten characters are tried, so a text with a time such as "2024-03-05
        // 10:30" still gives "05/03/2024". A text that matches none of the three forms comes back
        // trimmed but otherwise as it was.
        for (const QString& f : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd/MM/yyyy")}) {
            const QDate d = QDate::fromString(t.left(10), f);
            if (d.isValid())
                return d.toString(QStringLiteral("dd/MM/yyyy"));
        }
        return t;
    }
    // Numbers, truth values and null have no date in them and give an empty text.
    return {};
}

QString dateTimeText(const QVariant& v) {
    // Only a real QDateTime shows its time; a text goes through dateText and keeps the date alone.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return dateText(v);
}

// Default writing of a value with no format: integers grouped, decimals with
// the digits they carry, dates in Italian form.
QString plainText(const QVariant& v) {
    // More than display depends on this form: the "&" operator joins it, compareValues falls back
    // on it, and truthy and coalesce test it for emptiness. Changing how a type is written here
    // also changes how expressions decide.
    if (v.isNull() || !v.isValid())
        return {};
    if (isIntegerType(v))
        return Decimal(static_cast<long long>(v.toLongLong())).toItalian(0);
    if (v.metaType() == QMetaType::fromType<Decimal>() || v.typeId() == QMetaType::Double ||
        v.typeId() == QMetaType::Float) {
        if (const std::optional<detail::DigitText> beyond = figureBeyondDecimal(v))
            return beyondText(*beyond, -1);
        const Decimal d = toDecimal(v);
        // The closing zeros of the four-decimal text are counted off to find how many decimals
        // matter: 2.5 starts as "2.5000", loses three zeros and is written with one decimal as
        // "2,5".
        QString s = d.toString(Decimal::kScale);
        int decimals = Decimal::kScale;
        while (decimals > 0 && s.endsWith(QLatin1Char('0'))) {
            s.chop(1);
            --decimals;
        }
        return d.toItalian(decimals);
    }
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.typeId() == QMetaType::QDate ? dateText(v) : dateTimeText(v);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

bool truthy(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumberType(v))
        return !toDecimal(v).isZero();
    // Whatever is neither a number nor a Bool is judged by its written form. The number 0 is
    // false, but the text "0" is true, because only a blank text or the word FALSE in any case
    // counts as false.
    const QString t = plainText(v).trimmed();
    if (t.isEmpty() || t.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0)
        return false;
    return true;
}

int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = isNumberType(a), bn = isNumberType(b);
    // One number is enough to compare both sides as numbers: 10 against the text "9" is greater,
    // while the texts "10" and "9" compare by character and "10" comes first. A null beside a
    // number counts as 0. If either side cannot be read as a number, the comparison moves on to
    // the written forms.
    if (an || bn) {
        bool oka = true, okb = true;
        const Decimal da = toDecimal(a, &oka), db = toDecimal(b, &okb);
        if (oka && okb)
            return da < db ? -1 : (da > db ? 1 : 0);
    }
    const bool ad = a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime;
    const bool bd = b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime;
    // A plain date becomes midnight of its day, so it equals a date with time only when that time
    // is midnight too. A date beside a text is compared in its written form below.
    if (ad && bd) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(plainText(a), plainText(b));
}

} // namespace

// These four functions open the private conversions above to other files. numberOf reports an
// unreadable value through ok, while computedNumber and computedResult throw when a figure passes
// the range of a Decimal.
bool isNumeric(const QVariant& v) { return isNumberType(v); }

Decimal numberOf(const QVariant& v, bool* ok) { return toDecimal(v, ok); }

Decimal computedNumber(const QVariant& v) { return computedDecimal(v); }

Decimal computedResult(__int128 raw) { return resultOf(raw); }

QString formatValue(const QVariant& v, const QString& formatIn) {
    QString format = formatIn.trimmed();
    bool blankZero = false;
    // A format is a kind, perhaps an argument after ":", and perhaps "blank0" after ";". In
    // "num:3;blank0" the kind is num, the argument 3, and a zero is left blank. Any other word
    // after the semicolon has no effect.
    const int semi = format.indexOf(QLatin1Char(';'));
    if (semi >= 0) {
        blankZero = format.mid(semi + 1).trimmed().compare(QStringLiteral("blank0"), Qt::CaseInsensitive) == 0;
        format = format.left(semi).trimmed();
    }
    // Null is written as nothing under every kind. The num, qta and int functions in eval
    // therefore swap null for 0 before they call here.
    if (v.isNull() || !v.isValid())
        return {};
    const QString kind = format.section(QLatin1Char(':'), 0, 0).toLower();
    if (kind == QLatin1String("num") || kind == QLatin1String("int")) {
        bool ok = true;
        const Decimal d = toDecimal(v, &ok);
        int decimals = 0;
        // Without an argument num writes two decimals. The argument is held between 0 and 4, so
        // "num:7" writes four, and one that is no number reads as 0.
        if (kind == QLatin1String("num"))
            decimals = format.contains(QLatin1Char(':')) ? qBound(0, format.section(QLatin1Char(':'), 1).toInt(), 4) : 2;
        if (!ok) {
            // A figure past what a Decimal holds is written whole, exactly.
            if (const std::optional<detail::DigitText> beyond = figureBeyondDecimal(v))
                return beyondText(*beyond, decimals);
            return plainText(v);
        }
        // The zero test looks at the rounded figure, so 0,004 under "num:2;blank0" is left blank
        // and does not print as "0,00".
        if (blankZero && d.rounded(decimals).isZero())
            return {};
        return d.toItalian(decimals);
    }
    if (kind == QLatin1String("qta")) {
        // A quantity as a document line writes it: "4", "2,50", "0,125". A
        // text that is no number (hours "1:30") is written as it stands; a
        // text in machine form keeps every decimal it has. "qta:thousands"
        // groups the whole part: "1.099", "1.250,50".
        bool ok = true;
        const Decimal d = toDecimal(v, &ok);
        const std::optional<detail::DigitText> beyond = ok ? std::nullopt : figureBeyondDecimal(v);
        if (!ok && !beyond)
            return plainText(v);
        // Here the unrounded figure is tested, because a quantity shows its small decimals too.
        if (blankZero && ok && d.isZero())
            return {};
        // The digits come without grouping on purpose, since the "thousands" step below puts in
        // the points itself and would otherwise double them.
        QString t = beyond ? beyondText(*beyond, -1, false) : quantityText(d);
        // The Decimal holds four decimals at most, so for a text its own digits are preferred
        // whenever quantityText can read it. Without such a reading the Decimal form stays.
        if (isText(v) && !beyond)
            if (const std::optional<QString> own = quantityText(v.toString()))
                t = *own;
        if (format.section(QLatin1Char(':'), 1).trimmed().compare(QLatin1String("thousands"), Qt::CaseInsensitive) == 0) {
            const qsizetype first = t.startsWith(QLatin1Char('-')) ? 1 : 0;
            qsizetype end = t.indexOf(QLatin1Char(','));
            if (end < 0)
                end = t.size();
            // Points go in from the right, so an insertion never shifts a place still to come:
            // "1234567" gets one at 4, then one at 1, giving "1.234.567". Stopping before first
            // keeps a point from standing at the start or right after the minus, so "-125" stays
            // as it is.
            for (qsizetype at = end - 3; at > first; at -= 3)
                t.insert(at, QLatin1Char('.'));
        }
        return t;
    }
    if (kind == QLatin1String("plain")) {
        // Codes and years: the digits as they are, no thousands points.
        bool ok = true;
        const Decimal d = toDecimal(v, &ok);
        if (!ok)
            if (const std::optional<detail::DigitText> beyond = figureBeyondDecimal(v))
                return beyondText(*beyond, -1, false);
        // A Bool converts to 1 or 0 without failing, so it has to be turned away by type to come
        // out as TRUE or FALSE.
        if (!ok || !(isNumberType(v) || isText(v)))
            return plainText(v);
        if (blankZero && d.isZero())
            return {};
        QString s = d.toString(Decimal::kScale);
        int decimals = Decimal::kScale;
        while (decimals > 0 && s.endsWith(QLatin1Char('0'))) {
            s.chop(1);
            --decimals;
        }
        return d.toItalian(decimals, false);
    }
    if (kind == QLatin1String("hm")) {
        // A number of minutes as hours and two-digit minutes: 495 -> "8:15".
        bool ok = true;
        const Decimal d = toDecimal(v, &ok);
        if (!ok)
            return plainText(v);
        const qint64 m = d.rounded(0).toInteger();
        if (blankZero && m == 0)
            return {};
        // The sign is set apart because division and remainder of a negative number would both
        // carry it: -75 becomes 75, then "-" with 1 and 15, giving "-1:15".
        const qint64 a = m < 0 ? -m : m;
        return (m < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 60) + QLatin1Char(':') +
               QStringLiteral("%1").arg(a % 60, 2, 10, QLatin1Char('0'));
    }
    if (kind == QLatin1String("date"))
        return dateText(v);
    if (kind == QLatin1String("datetime"))
        return dateTimeText(v);
    if (kind == QLatin1String("upper"))
        return plainText(v).toUpper();
    // An empty or unknown kind ends here. blank0 still works with it, but only for number types;
    // the text "0" is written.
    if (blankZero && isNumberType(v) && toDecimal(v).isZero())
        return {};
    return plainText(v);
}

// ---- Syntax tree ---------------------------------------------------------------

struct ExprNode {
    // The kind fixes how many args a node has: none for the first three, one for Unary, two for
    // Binary, and for Call a number the parser has checked. eval indexes args on that promise
    // without testing it. Nodes are shared as const once finished, so copies of an Expression can
    // use the same tree.
    enum class Kind { Constant, Field, Variable, Unary, Binary, Call };
    Kind kind = Kind::Constant;
    QVariant constant;
    QString pipeline;   // Field
    QString name;       // Field, Variable, Call; operator for Unary/Binary
    std::vector<std::shared_ptr<const ExprNode>> args;
    int depth = 1;      // levels of the tree below and including this node
};

namespace {

using NodePtr = std::shared_ptr<const ExprNode>;

// The text holds the content without its marks: no quotes, no brackets around a field, no "$"
// before a variable. The position counts from 0, and fail adds 1 to show a column.
struct Token {
    enum class Type { End, Number, String, Field, Variable, Ident, Op, LParen, RParen, Comma };
    Type type = Type::End;
    QString text;
    int pos = 0;
};

// Bounds of what a layout may ask of the parser and the evaluator, far above
// any real expression: a hostile layout gets a clear error, not a crash.
constexpr int kMaxLength = 4000;      // characters of one expression
constexpr int kMaxTokens = 1000;      // tokens of one expression
// The outermost expression takes one level itself, so 63 brackets inside one another pass and the
// 64th is refused.
constexpr int kMaxNesting = 64;       // nested brackets, signs, "not" and calls
constexpr int kMaxTreeDepth = 256;    // levels of the syntax tree (long chains of terms)

bool isAggregate(const QString& fn) {
    return fn == QLatin1String("sum") || fn == QLatin1String("avg") || fn == QLatin1String("min") ||
           fn == QLatin1String("max") || fn == QLatin1String("count");
}

// One method stands for each precedence level, from loosest to tightest: or, and, not,
// comparisons, "&", plus and minus, times and divide, sign, single item. Each calls the next
// tighter one for its operands, so 1 + 2 * 3 & "x" multiplies, then adds, then joins to "7x". The
// token position only moves forward, so one Parser serves one parseAll.
class Parser {
public:
    explicit Parser(const QString& src) : m_src(src) {
        if (m_src.size() > kMaxLength)
            fail(QStringLiteral("espressione troppo lunga (oltre %1 caratteri)").arg(kMaxLength), kMaxLength);
        tokenize();
    }

    NodePtr parseAll() {
        NodePtr n = parseOr();
        // A complete expression may be followed by more tokens, as in "1 2". Without this check
        // the rest would be dropped silently.
        if (peek().type != Token::Type::End)
            fail(QStringLiteral("testo inatteso \"%1\"").arg(peek().text), peek().pos);
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what, int pos) const {
        const QString shown = m_src.size() > 120 ? m_src.left(117) + QStringLiteral("...") : m_src;
        throw ExpressionError(QStringLiteral("Espressione non valida (%1, colonna %2): %3")
                                  .arg(what)
                                  .arg(pos + 1)
                                  .arg(shown));
    }

    // Counts the nesting of the recursive descent while it lasts.
    struct Nest {
        Parser& p;
        explicit Nest(Parser& parser) : p(parser) {
            // When this throws, the destructor does not run and the count stays raised. That has
            // no effect, because the exception also ends the Parser that Expression::parse was
            // using.
            if (++p.m_nesting > kMaxNesting)
                p.fail(QStringLiteral("espressione annidata troppo a fondo (oltre %1 livelli)").arg(kMaxNesting),
                       p.peek().pos);
        }
        ~Nest() { --p.m_nesting; }
    };

    // Gives a new node its depth from its arguments.
    NodePtr finish(std::shared_ptr<ExprNode> n) {
        // A chain of terms adds no nesting while it is parsed, but each operator puts the tree so
        // far under a new node: 256 terms joined by "+" reach depth 256, and one more is refused.
        // eval and collectFields recurse once per level, so this bound limits their stack use as
        // well.
        int d = 0;
        for (const NodePtr& a : n->args)
            d = std::max(d, a->depth);
        n->depth = d + 1;
        if (n->depth > kMaxTreeDepth)
            fail(QStringLiteral("espressione troppo complessa (oltre %1 livelli)").arg(kMaxTreeDepth), peek().pos);
        return n;
    }

    void tokenize() {
        int i = 0;
        const int n = m_src.size();
        while (i < n) {
            const QChar c = m_src.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            if (c.isDigit()) {
                int j = i;
                while (j < n && m_src.at(j).isDigit())
                    ++j;
                // A point belongs to the number only when a digit follows it. The comma is always
                // a separator, so decimals in an expression are written 1.5, and 1,5 reads as two
                // arguments.
                if (j + 1 < n && m_src.at(j) == QLatin1Char('.') && m_src.at(j + 1).isDigit()) {
                    ++j;
                    while (j < n && m_src.at(j).isDigit())
                        ++j;
                }
                t.type = Token::Type::Number;
                t.text = m_src.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                int j = i + 1;
                QString s;
                bool closed = false;
                while (j < n) {
                    // Only the quote that opened the text can close it, so the other kind stands
                    // inside freely. A doubled one gives a single quote: 'l''uva' reads as l'uva.
                    if (m_src.at(j) == c) {
                        if (j + 1 < n && m_src.at(j + 1) == c) {   // doubled quote
                            s += c;
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    s += m_src.at(j++);
                }
                if (!closed)
                    fail(QStringLiteral("testo tra virgolette non chiuso"), i);
                t.type = Token::Type::String;
                t.text = s;
                i = j;
            } else if (c == QLatin1Char('[')) {
                // The name runs to the first "]", so it may hold spaces and operator signs but no
                // closing bracket.
                const int j = m_src.indexOf(QLatin1Char(']'), i + 1);
                if (j < 0)
                    fail(QStringLiteral("campo senza \"]\""), i);
                t.type = Token::Type::Field;
                t.text = m_src.mid(i + 1, j - i - 1).trimmed();
                if (t.text.isEmpty())
                    fail(QStringLiteral("campo senza nome"), i);
                i = j + 1;
            } else if (c == QLatin1Char('$') || c.isLetter() || c == QLatin1Char('_')) {
                int j = (c == QLatin1Char('$')) ? i + 1 : i;
                while (j < n && (m_src.at(j).isLetterOrNumber() || m_src.at(j) == QLatin1Char('_')))
                    ++j;
                t.type = (c == QLatin1Char('$')) ? Token::Type::Variable : Token::Type::Ident;
                t.text = m_src.mid(c == QLatin1Char('$') ? i + 1 : i, j - i - (c == QLatin1Char('$') ? 1 : 0));
                if (t.text.isEmpty())
                    fail(QStringLiteral("\"$\" senza nome"), i);
                i = j;
            } else if (c == QLatin1Char('(')) {
                t.type = Token::Type::LParen;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char(')')) {
                t.type = Token::Type::RParen;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char(',') || c == QLatin1Char(';')) {
                // Comma and semicolon become the same token, so iif(a; b; c) and iif(a, b, c) are
                // equal.
                t.type = Token::Type::Comma;
                t.text = c;
                ++i;
            } else {
                // The two-character operators must come first: the first match wins, and "<="
                // would otherwise be read as "<" followed by "=".
                static const QStringList ops = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("+"),  QStringLiteral("-"),  QStringLiteral("*"),
                                                QStringLiteral("/"),  QStringLiteral("&"),  QStringLiteral("="),
                                                QStringLiteral("<"),  QStringLiteral(">")};
                bool found = false;
                for (const QString& op : ops) {
                    if (m_src.mid(i, op.size()) == op) {
                        t.type = Token::Type::Op;
                        t.text = op;
                        i += op.size();
                        found = true;
                        break;
                    }
                }
                if (!found)
                    fail(QStringLiteral("carattere non ammesso \"%1\"").arg(c), i);
            }
            m_tokens.push_back(t);
            if (m_tokens.size() > size_t(kMaxTokens))
                fail(QStringLiteral("espressione troppo lunga (oltre %1 elementi)").arg(kMaxTokens), t.pos);
        }
        // The End token lets peek work without a bounds check, because no rule moves past it
        // except parsePrimary, which then fails at once.
        Token end;
        end.pos = n;
        m_tokens.push_back(end);
    }

    const Token& peek() const { return m_tokens[m_pos]; }
    Token take() { return m_tokens[m_pos++]; }
    bool isOp(const QString& op) const { return peek().type == Token::Type::Op && peek().text == op; }
    // The words and, or and not are plain identifiers to the tokenizer and are recognised here in
    // any case. Standing where a value is expected, they fail as unknown functions.
    bool isWord(const char* w) const {
        return peek().type == Token::Type::Ident && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    NodePtr binary(const QString& op, NodePtr a, NodePtr b) {
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Kind::Binary;
        n->name = op;
        n->args = {std::move(a), std::move(b)};
        return finish(n);
    }

    NodePtr parseOr() {
        // Brackets and function arguments both come back in through parseOr, so counting here
        // covers the two of them.
        Nest nest(*this);
        NodePtr l = parseAnd();
        while (isWord("or")) {
            take();
            l = binary(QStringLiteral("or"), l, parseAnd());
        }
        return l;
    }
    NodePtr parseAnd() {
        NodePtr l = parseNot();
        while (isWord("and")) {
            take();
            l = binary(QStringLiteral("and"), l, parseNot());
        }
        return l;
    }
    // "not" binds looser than a comparison, so not a = b negates the whole comparison. It cannot
    // stand to the right of one without brackets.
    NodePtr parseNot() {
        if (isWord("not")) {
            take();
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Kind::Unary;
            n->name = QStringLiteral("not");
            Nest nest(*this);
            n->args = {parseNot()};
            return finish(n);
        }
        return parseCompare();
    }
    NodePtr parseCompare() {
        NodePtr l = parseConcat();
        // Comparisons chain from the left, and the first result goes on as a truth value: 3 > 2 >
        // 1 becomes true > 1, then 1 > 1, which is false.
        while (peek().type == Token::Type::Op &&
               (peek().text == QLatin1String("=") || peek().text == QLatin1String("<>") ||
                peek().text == QLatin1String("<") || peek().text == QLatin1String(">") ||
                peek().text == QLatin1String("<=") || peek().text == QLatin1String(">="))) {
            const QString op = take().text;
            l = binary(op, l, parseConcat());
        }
        return l;
    }
    NodePtr parseConcat() {
        NodePtr l = parseAdd();
        // Joining binds looser than adding, so "A" & 1 + 2 gives "A3".
        while (isOp(QStringLiteral("&"))) {
            take();
            l = binary(QStringLiteral("&"), l, parseAdd());
        }
        return l;
    }
    NodePtr parseAdd() {
        NodePtr l = parseMul();
        // The loop makes the chain lean left, so 10 - 3 - 2 is (10 - 3) - 2 = 5.
        while (isOp(QStringLiteral("+")) || isOp(QStringLiteral("-"))) {
            const QString op = take().text;
            l = binary(op, l, parseMul());
        }
        return l;
    }
    NodePtr parseMul() {
        NodePtr l = parseUnary();
        while (isOp(QStringLiteral("*")) || isOp(QStringLiteral("/"))) {
            const QString op = take().text;
            l = binary(op, l, parseUnary());
        }
        return l;
    }
    NodePtr parseUnary() {
        if (isOp(QStringLiteral("-")) || isOp(QStringLiteral("+"))) {
            const QString op = take().text;
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Kind::Unary;
            n->name = op;
            Nest nest(*this);
            n->args = {parseUnary()};
            return finish(n);
        }
        return parsePrimary();
    }
    NodePtr parsePrimary() {
        const Token t = take();
        auto n = std::make_shared<ExprNode>();
        switch (t.type) {
        case Token::Type::Number: {
            bool ok = false;
            const Decimal d = Decimal::fromString(t.text, &ok);
            if (!ok)
                fail(QStringLiteral("numero non valido \"%1\"").arg(t.text), t.pos);
            n->kind = ExprNode::Kind::Constant;
            n->constant = decimalValue(d);
            return n;
        }
        case Token::Type::String:
            n->kind = ExprNode::Kind::Constant;
            n->constant = t.text;
            return n;
        case Token::Type::Field: {
            n->kind = ExprNode::Kind::Field;
            const int dot = t.text.indexOf(QLatin1Char('.'));
            // The first dot splits the name: "righe.importo" gives pipeline "righe" and name
            // "IMPORTO". Only the name is put in upper case; the pipeline keeps its spelling. With
            // a dot in first place the whole text is taken as the name.
            if (dot > 0) {
                n->pipeline = t.text.left(dot).trimmed();
                n->name = t.text.mid(dot + 1).trimmed().toUpper();
            } else {
                n->name = t.text.toUpper();
            }
            return n;
        }
        case Token::Type::Variable:
            n->kind = ExprNode::Kind::Variable;
            n->name = t.text.toUpper();
            return n;
        case Token::Type::Ident: {
            const QString fn = t.text.toLower();
            // A new function needs an entry here, its argument count below and a branch in eval;
            // without the branch it would give null.
            static const QSet<QString> known = {
                QStringLiteral("num"),   QStringLiteral("qta"),   QStringLiteral("int"),   QStringLiteral("date"),     QStringLiteral("datetime"),
                QStringLiteral("upper"), QStringLiteral("lower"), QStringLiteral("trim"),     QStringLiteral("left"),
                QStringLiteral("iif"),   QStringLiteral("coalesce"), QStringLiteral("blank0"),
                QStringLiteral("sum"),   QStringLiteral("avg"),   QStringLiteral("min"),      QStringLiteral("max"),
                QStringLiteral("count")};
            if (fn == QLatin1String("true") || fn == QLatin1String("false")) {
                n->kind = ExprNode::Kind::Constant;
                n->constant = (fn == QLatin1String("true"));
                return n;
            }
            if (!known.contains(fn))
                fail(QStringLiteral("funzione sconosciuta \"%1\"").arg(t.text), t.pos);
            if (peek().type != Token::Type::LParen)
                fail(QStringLiteral("manca \"(\" dopo \"%1\"").arg(t.text), peek().pos);
            take();
            n->kind = ExprNode::Kind::Call;
            n->name = fn;
            const bool aggregate = isAggregate(fn);
            // The flag passes down through ordinary calls as well, so sum(num(sum([x]))) is
            // refused. The earlier state is put back after the closing bracket, which lets
            // sum([a]) + sum([b]) through.
            if (aggregate && m_inAggregate)
                fail(QStringLiteral("\"%1\" dentro un'altra funzione di riepilogo").arg(t.text), t.pos);
            const bool wasInAggregate = m_inAggregate;
            m_inAggregate = m_inAggregate || aggregate;
            if (peek().type != Token::Type::RParen) {
                for (;;) {
                    n->args.push_back(parseOr());
                    if (peek().type == Token::Type::Comma) {
                        take();
                        continue;
                    }
                    break;
                }
            }
            if (peek().type != Token::Type::RParen)
                fail(QStringLiteral("manca \")\""), peek().pos);
            take();
            const size_t argc = n->args.size();
            // eval reads the arguments by index, so a wrong count has to be stopped here. Empty
            // brackets pass for count alone.
            const bool okArgs = (fn == QLatin1String("count")) ? argc <= 1
                              : (fn == QLatin1String("iif")) ? argc == 3
                              : (fn == QLatin1String("coalesce")) ? argc >= 1
                              : (fn == QLatin1String("num") || fn == QLatin1String("left")) ? (argc == 1 || argc == 2)
                                                                                               : argc == 1;
            if (!okArgs)
                fail(QStringLiteral("numero di argomenti errato per \"%1\"").arg(t.text), t.pos);
            m_inAggregate = wasInAggregate;
            return finish(n);
        }
        // Brackets return the inner node and leave none of their own, so they use up nesting but
        // add no depth to the tree.
        case Token::Type::LParen: {
            NodePtr inner = parseOr();
            if (peek().type != Token::Type::RParen)
                fail(QStringLiteral("manca \")\""), peek().pos);
            take();
            return inner;
        }
        case Token::Type::End:
            // The column comes from the token already taken, because nothing follows End for peek
            // to read.
            fail(QStringLiteral("espressione incompleta"), t.pos);
        default:
            fail(QStringLiteral("testo inatteso \"%1\"").arg(t.text), t.pos);
        }
    }

    QString m_src;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_nesting = 0;
    bool m_inAggregate = false;
};

QVariant eval(const ExprNode& n, const EvalContext& ctx) {
    switch (n.kind) {
    case ExprNode::Kind::Constant:
        return n.constant;
    case ExprNode::Kind::Field:
        return ctx.field(n.pipeline, n.name);
    case ExprNode::Kind::Variable:
        return ctx.variable(n.name);
    case ExprNode::Kind::Unary: {
        const QVariant a = eval(*n.args[0], ctx);
        if (n.name == QLatin1String("not"))
            return !truthy(a);
        if (n.name == QLatin1String("-"))
            return decimalValue(-computedDecimal(a));
        // A leading plus changes no sign but does turn its operand into a number, so a text after
        // it becomes a figure.
        return decimalValue(computedDecimal(a));
    }
    case ExprNode::Kind::Binary: {
        const QString& op = n.name;
        // The right side is worked out only when the left has not settled the answer, so an
        // oversized figure there cannot stop the print needlessly. The result is a Bool, not
        // either operand.
        if (op == QLatin1String("and"))
            return truthy(eval(*n.args[0], ctx)) && truthy(eval(*n.args[1], ctx));
        if (op == QLatin1String("or"))
            return truthy(eval(*n.args[0], ctx)) || truthy(eval(*n.args[1], ctx));
        const QVariant a = eval(*n.args[0], ctx);
        const QVariant b = eval(*n.args[1], ctx);
        if (op == QLatin1String("&"))
            return plainText(a) + plainText(b);
        if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") ||
            op == QLatin1String("/"))
            return arithmetic(op, a, b);
        const int c = compareValues(a, b);
        if (op == QLatin1String("="))
            return c == 0;
        if (op == QLatin1String("<>"))
            return c != 0;
        if (op == QLatin1String("<"))
            return c < 0;
        if (op == QLatin1String(">"))
            return c > 0;
        if (op == QLatin1String("<="))
            return c <= 0;
        return c >= 0;
    }
    case ExprNode::Kind::Call: {
        const QString& fn = n.name;
        // Only the chosen branch is evaluated, so the other may hold a calculation that would
        // throw.
        if (fn == QLatin1String("iif"))
            return truthy(eval(*n.args[0], ctx)) ? eval(*n.args[1], ctx) : eval(*n.args[2], ctx);
        if (fn == QLatin1String("sum") || fn == QLatin1String("avg") || fn == QLatin1String("min") ||
            fn == QLatin1String("max") || fn == QLatin1String("count")) {
            const ExprNode* arg = n.args.empty() ? nullptr : n.args[0].get();
            // The context decides when and how often the argument is evaluated; the callback only
            // computes it for the state the context is in at that moment. For count() it gives 1,
            // a value that is not null. It refers to the node and the context without owning them,
            // so it must not be kept after the aggregate call returns.
            return ctx.aggregate(fn, [arg, &ctx]() -> QVariant { return arg ? eval(*arg, ctx) : QVariant(1); });
        }
        if (fn == QLatin1String("coalesce")) {
            for (const auto& a : n.args) {
                const QVariant v = eval(*a, ctx);
                // An empty text is passed over like a null, but the number 0 and a text of blanks
                // count as values and are returned.
                if (!v.isNull() && v.isValid() && !plainText(v).isEmpty())
                    return v;
            }
            return {};
        }
        const QVariant a = eval(*n.args[0], ctx);
        if (fn == QLatin1String("num")) {
            // Two decimals unless a second argument says otherwise. Null becomes 0 first, so num
            // of an empty field prints "0,00" and not nothing.
            const int dec = n.args.size() > 1 ? static_cast<int>(toDecimal(eval(*n.args[1], ctx)).toInteger()) : 2;
            return formatValue(a.isNull() ? QVariant(0) : a, QStringLiteral("num:%1").arg(qBound(0, dec, 4)));
        }
        if (fn == QLatin1String("qta"))
            return formatValue(a.isNull() ? QVariant(0) : a, QStringLiteral("qta"));
        if (fn == QLatin1String("int"))
            return formatValue(a.isNull() ? QVariant(0) : a, QStringLiteral("int"));
        if (fn == QLatin1String("blank0"))
            return toDecimal(a).isZero() ? QVariant(QString()) : a;
        if (fn == QLatin1String("date"))
            return dateText(a);
        if (fn == QLatin1String("datetime"))
            return dateTimeText(a);
        if (fn == QLatin1String("upper"))
            return plainText(a).toUpper();
        if (fn == QLatin1String("lower"))
            return plainText(a).toLower();
        if (fn == QLatin1String("trim"))
            return plainText(a).trimmed();
        if (fn == QLatin1String("left")) {
            const int len = n.args.size() > 1 ? static_cast<int>(toDecimal(eval(*n.args[1], ctx)).toInteger()) : 1;
            // A negative length is raised to 0, because QString::left would return the whole text
            // for it.
            return plainText(a).left(qMax(0, len));
        }
        return {};
    }
    }
    return {};
}

void collectFields(const ExprNode& n, QStringList& out) {
    if (n.kind == ExprNode::Kind::Field) {
        // Names are gathered in the order they first appear, each once. Every branch is visited,
        // so the list also holds fields of an iif branch that a given evaluation never reads.
        const QString f = n.pipeline.isEmpty() ? n.name : n.pipeline + QLatin1Char('.') + n.name;
        if (!out.contains(f))
            out << f;
    }
    for (const auto& a : n.args)
        collectFields(*a, out);
}

} // namespace

Expression Expression::parse(const QString& text) {
    Expression e;
    e.m_source = text;
    // A blank text is a valid expression without a tree: it evaluates to null and names no fields.
    // Anything malformed throws from the Parser, so the caller never receives a half-built
    // Expression.
    if (text.trimmed().isEmpty())
        return e;
    Parser p(text);
    e.m_root = p.parseAll();
    return e;
}

QVariant Expression::evaluate(const EvalContext& ctx) const {
    if (!m_root)
        return {};
    return eval(*m_root, ctx);
}

QStringList Expression::fields() const {
    QStringList out;
    if (m_root)
        collectFields(*m_root, out);
    return out;
}

} // namespace orv::reports
