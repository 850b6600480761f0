/*
 * Cuts the result text of a check into its report, verdict and extra parts, and writes and reads
 * numbers and item lists in their text forms. CheckResult::read() splits at the last ";" first,
 * then applies the rules of the check kind to the verdict's tail or to the report.
 * readPlainNumber() takes back what plainNumber() writes, as readCommaText() does for commaText().
 */
#include "notebook/checks/CheckResult.h"
#include "base/Decimal.h"

namespace orv::notebook {

QString plainNumber(const Decimal& value) {
    QString t = Decimal::withoutTrailingZeros(value.toString(Decimal::kScale));
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

Decimal readPlainNumber(const QString& text) {
    QString t = text.trimmed();
    // No thousands separator may be in the text: "1.234,5" would become "1.234.5".
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::fromString(t);
}

QString commaText(const QStringList& items) {
    QStringList out;
    for (const QString& item : items) {
        // The items a, b c and an empty one are written as a,"b c","".
        const bool quote = item.isEmpty() || item.contains(QLatin1Char(' ')) || item.contains(QLatin1Char(',')) ||
                           item.contains(QLatin1Char('"'));
        if (quote) {
            QString q = item;
            q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << item;
        }
    }
    return out.join(QLatin1Char(','));
}

QStringList readCommaText(const QString& text) {
    QStringList out;
    // An empty text is an empty list; a list of one empty item is written as two quotes, so the
    // two stay apart.
    if (text.isEmpty())
        return out;
    int i = 0;
    const int n = int(text.size());
    // The bound includes n so that a trailing comma yields a last empty item: "a," leaves i at 2,
    // equal to n, and gives "a" and "". For "a" alone i ends past n and the loop stops.
    while (i <= n) {
        QString item;
        if (i < n && text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
            // Text between a closing quote and the next comma is kept as part of the item.
            while (i < n && text.at(i) != QLatin1Char(','))
                item += text.at(i++);
        } else {
            while (i < n && text.at(i) != QLatin1Char(','))
                item += text.at(i++);
        }
        out << item;
        ++i;   // past the comma (or the end)
    }
    return out;
}

QString CheckResult::failureText() const {
    return twoParts ? failurePart : report;
}

QString CheckResult::shownPiece(int i) const {
    return i >= 0 && i < pieces.size() ? QStringLiteral("       > ") + pieces.at(i) : QString();
}

CheckResult CheckResult::read(CheckKind kind, const QString& text) {
    CheckResult r;
    r.text = text;
    // The verdict and what follows it hold no ";": names inside the report
    // may, so the last ";" is the separator.
    const qsizetype semi = text.lastIndexOf(QLatin1Char(';'));
    // Without a ";" the whole text is the report and the verdict stays empty.
    r.report = semi < 0 ? text : text.left(semi);
    QString tail = semi < 0 ? QString() : text.mid(semi + 1);

    if (kind == CheckKind::LimitiComune || kind == CheckKind::Rame) {
        const qsizetype at = tail.indexOf(QLatin1Char('@'));
        const QString extra = at < 0 ? QString() : tail.mid(at + 1);
        if (at >= 0)
            tail = tail.left(at);
        if (kind == CheckKind::LimitiComune) {
            // A missing or unreadable count becomes 0, so no places are listed.
            r.count = extra.toInt();
            const QStringList parts = r.report.split(QLatin1Char('&'));
            // Part 0 is the text before the first "&" and is skipped: "A&B&C" with count 2 gives B
            // and C. The second bound holds when the count exceeds the parts.
            for (int i = 1; i <= r.count && i < parts.size(); ++i)
                r.pieces << parts.at(i);
        } else if (!extra.isEmpty()) {
            r.figures = extra.split(QLatin1Char('|'));
            // The decimals are filled only from exactly three figures; otherwise just the texts
            // are kept.
            if (r.figures.size() == 3) {
                r.yearFigure = readPlainNumber(r.figures.at(0));
                r.sevenYearsFigure = readPlainNumber(r.figures.at(1));
                r.totalFigure = readPlainNumber(r.figures.at(2));
            }
        }
    }
    r.verdict = tail;
    for (const QString& p : tail.split(QLatin1Char('|')))
        if (!p.isEmpty())
            r.verdictPieces << p;

    if (kind == CheckKind::SqnpiQuanteVolte || kind == CheckKind::FaseFenologica) {
        const qsizetype at = r.report.indexOf(QLatin1Char('@'));
        r.twoParts = true;
        // Without "@" the whole report is the OK part and the failure part is empty.
        r.okPart = at < 0 ? r.report : r.report.left(at);
        r.failurePart = at < 0 ? QString() : r.report.mid(at + 1);
    }

    r.failed = text.contains(QLatin1String("False")) || text.contains(QLatin1String("NON OK"));
    r.notApplicable = text.contains(QLatin1String("Azienda NON"));
    r.doseOutOfLimits = kind == CheckKind::DoseHa && r.report.contains(QLatin1String(" KO "));
    return r;
}

} // namespace orv::notebook
