/*
 * Cuts a script into commands in one pass, then runs them in order. Text gathers in cur until the
 * terminator in force turns up; quotes and comments are stepped over whole first, so a terminator
 * inside them does not count. The whole script is split before the first command is sent.
 */
#include "SqlScript.h"
#include "Db.h"

#include <QRegularExpression>

namespace orv::sqlscript {

QStringList split(const QString& script) {
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const int n = script.size();
    int i = 0;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto flush = [&] {
        const QString c = cur.trimmed();
        if (!c.isEmpty())
            out << c;
        cur.clear();
    };
    while (i < n) {
        // A SET TERM at the start of a command changes the terminator.
        if (cur.trimmed().isEmpty()) {
            const auto m = setTerm.match(script.mid(i, 64));
            if (m.hasMatch()) {
                const QString newTerm = m.captured(1);
                // The old terminator is still in term here: for "SET TERM ^ ;" the match gives
                // "^", and the ";" after it must be skipped before term changes.
                i += m.capturedLength(0);
                // skip the old terminator that closes the SET TERM line
                while (i < n && script[i].isSpace())
                    ++i;
                if (script.mid(i, term.size()) == term)
                    i += term.size();
                term = newTerm;
                cur.clear();
                continue;
            }
        }
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote needs no case of its own: 'it''s' is copied as 'it' and then 's'. An
            // unclosed quote takes the rest of the script.
            const int end = script.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end + 1;
            cur += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            const int end = script.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
            // The newline keeps the words around the comment apart, and a blank cur stays blank,
            // so a SET TERM after the comment is still seen.
            cur += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const int end = script.indexOf(QStringLiteral("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            cur += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (script.mid(i, term.size()) == term) {
            i += term.size();
            flush();
            continue;
        }
        cur += c;
        ++i;
    }
    // The last command may lack its terminator.
    flush();
    return out;
}

void run(const QSqlDatabase& db, const QString& script) {
    for (const QString& cmd : split(script))
        db::execRaw(db, cmd);
}

} // namespace orv::sqlscript
