/*
 * Cuts texts to a length limit and collects the names of the records affected. fit() adds the
 * names and tell() shows them a single time, so tell() belongs after the last fit().
 */
#include "toolkit/editors/ShortenedTexts.h"

#include "base/Prompter.h"
#include "data/Db.h"

#include <QLocale>

namespace orv {

ShortenedTexts::ShortenedTexts(QString head) : m_head(std::move(head)) {}

QString ShortenedTexts::fit(const QString& text, const ColumnRef& column, const QString& record, const QString& shorter) {
    return fit(text, columnTextLength(column), record, shorter);
}

QString ShortenedTexts::fit(const QString& text, int limit, const QString& record, const QString& shorter) {
    // A limit of 0, which columnTextLength() also gives when the database cannot answer, lets any
    // text through.
    if (limit <= 0 || db::characterCount(text) <= limit)
        return text;
    m_records << record;
    if (!shorter.isEmpty() && db::characterCount(shorter) <= limit)
        return shorter;
    // Kept to what the column holds; the user is told which record.
    return db::firstCharacters(text, limit);
}

QString ShortenedTexts::message() const {
    if (m_records.isEmpty())
        return {};
    QString out = m_head + QLatin1Char('\n') + m_records.mid(0, kNamed).join(QLatin1Char('\n'));
    // With 23 records, 20 are listed and the last line counts 3 more.
    if (m_records.size() > kNamed)
        out += QStringLiteral("\n… e altri %1.").arg(QLocale(QLocale::Italian).toString(qlonglong(m_records.size() - kNamed)));
    return out;
}

void ShortenedTexts::tell() {
    if (m_told || m_records.isEmpty())
        return;
    m_told = true;
    Prompter::instance().message(message(), Prompter::Kind::Warning);
}

} // namespace orv
