/*
 * Finds out, after an ALTER TABLE has failed, whether the widening it asks for is already in the
 * database. wideningLeft parses the statement, splits it into clauses, reads the present shape of
 * the table's columns from the Firebird system tables and drops the clauses already met. It
 * changes nothing itself: SchemaUpgrade::runPart calls it and, by the answer, rethrows the error,
 * runs the shorter statement or takes the part as done.
 */
#include "UpgradeEffects.h"

#include "data/Db.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace orv::schema {

namespace {

struct Widen {
    QString column;
    int length = 0;
};

// Splits at the commas outside parentheses.
QStringList clauses(const QString& text) {
    QStringList out;
    int depth = 0, start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The depth keeps a type such as NUMERIC(10,2) in one clause: its comma is met at depth 1.
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            out << text.mid(start, i - start);
            start = i + 1;
        }
    }
    out << text.mid(start);
    return out;
}

} // namespace

std::optional<QString> wideningLeft(const QSqlDatabase& db, const QString& sql) {
    static const QRegularExpression head(QStringLiteral("^\\s*ALTER\\s+TABLE\\s+([A-Z_][A-Z0-9_$]*)\\s+(.+?)\\s*;?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression clause(
        QStringLiteral("^\\s*ALTER\\s+(?:COLUMN\\s+)?([A-Z_][A-Z0-9_$]*)\\s+TYPE\\s+VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch h = head.match(sql);
    if (!h.hasMatch())
        return std::nullopt;
    const QString table = h.captured(1).toUpper();
    QList<Widen> wanted;
    for (const QString& c : clauses(h.captured(2))) {
        const QRegularExpressionMatch m = clause.match(c);
        // One clause of another kind, such as an ADD, rules out the whole statement, and the
        // caller rethrows its error.
        if (!m.hasMatch())
            return std::nullopt;
        wanted << Widen{m.captured(1).toUpper(), m.captured(2).toInt()};
    }
    struct Shape {
        bool blob = false;
        int length = 0;
    };
    QHash<QString, Shape> shapes;
    db::inTransaction(db, [&] {
        // System tables keep unquoted names in upper case and padded with blanks, hence toUpper
        // above and TRIM here. A column without a character length, such as an INTEGER, reads as 0
        // and keeps its clause.
        QSqlQuery q = db::exec(db,
                               QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH "
                                              "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                                              "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = :T"),
                               {{QStringLiteral("T"), table}});
        while (q.next())
            shapes.insert(q.value(0).toString(), Shape{q.value(1).toInt() == 261, q.value(2).toInt()});
    });
    QStringList left;
    for (const Widen& w : wanted) {
        const auto it = shapes.constFind(w.column);
        if (it != shapes.constEnd() && (it->blob || it->length >= w.length))
            continue;
        left << QStringLiteral("ALTER COLUMN %1 TYPE VARCHAR(%2)").arg(w.column).arg(w.length);
    }
    if (left.isEmpty())
        return QString();
    if (left.size() == wanted.size())
        return sql;
    // With A already at 80 and B at 20, a statement asking A for 80 and B for 40 comes back with
    // B's clause alone.
    return QStringLiteral("ALTER TABLE %1 %2").arg(table, left.join(QStringLiteral(", ")));
}

} // namespace orv::schema
