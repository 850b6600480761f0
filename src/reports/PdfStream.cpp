// The bytes of a PDF file on their way from cairo to the file: repeated keys of a resource dictionary blanked.
#include "PdfStream.h"

#include <QFileDevice>
#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace orv::reports::pdf {

namespace {

// The resource dictionaries cairo writes, by their opening.
constexpr const char* kOpenings[] = {"/XObject <<", "/Pattern <<", "/ExtGState <<", "/Font <<", "/Shading <<"};
// The longest a dictionary is waited for before it is taken for bytes that only look like one.
constexpr qsizetype kLongest = 1 << 20;
// cairo hands its bytes over a few at a time: they are looked through
// once this many have come (less than the file keeps back before it writes,
// so that a write the system refuses is told by the file).
constexpr qsizetype kLookAt = 1 << 12;

// The entries of the dictionary whose contents `body` is, the repeated ones
// blanked; false when `body` holds anything but references.
bool blankRepeated(QByteArray& body) {
    static const QRegularExpression entry(QStringLiteral(R"(\s*(/[^\s/<>\[\]()]+)\s+\d+\s+\d+\s+R)"));
    static const QRegularExpression blanks(QStringLiteral(R"(^\s*$)"));
    const QString text = QString::fromLatin1(body);
    QSet<QString> seen;
    qsizetype at = 0;
    QList<std::pair<qsizetype, qsizetype>> repeated;
    for (;;) {
        const QRegularExpressionMatch m = entry.match(text, at, QRegularExpression::NormalMatch,
                                                      QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            break;
        if (seen.contains(m.captured(1)))
            repeated.append({m.capturedStart(0), m.capturedLength(0)});
        seen.insert(m.captured(1));
        at = m.capturedEnd(0);
    }
    if (!blanks.match(text.mid(at)).hasMatch())
        return false;
    for (const auto& [from, length] : repeated)
        body.replace(from, length, QByteArray(length, ' '));
    return true;
}

} // namespace

cairo_status_t ResourceStream::write(void* closure, const unsigned char* data, unsigned int length) {
    auto* s = static_cast<ResourceStream*>(closure);
    return s->add(reinterpret_cast<const char*>(data), qsizetype(length)) ? CAIRO_STATUS_SUCCESS
                                                                         : CAIRO_STATUS_WRITE_ERROR;
}

bool ResourceStream::add(const char* data, qsizetype length) {
    if (m_failed)
        return false;
    m_held.append(data, length);
    if (m_held.size() - m_looked < kLookAt)
        return true;
    return lookThrough();
}

bool ResourceStream::lookThrough() {
    m_looked = m_held.size();
    qsizetype from = 0;   // everything before it is done
    for (;;) {
        // The first opening of a dictionary in what is held.
        qsizetype open = -1, openLength = 0;
        for (const char* o : kOpenings) {
            const qsizetype i = m_held.indexOf(o, from);
            if (i >= 0 && (open < 0 || i < open))
                open = i, openLength = qsizetype(qstrlen(o));
        }
        if (open < 0) {
            // Kept back: what could be the start of an opening.
            return flush(std::max(from, m_held.size() - 16));
        }
        const qsizetype close = m_held.indexOf(">>", open + openLength);
        if (close < 0) {
            if (m_held.size() - open > kLongest)
                from = open + openLength;   // not a dictionary
            else
                return flush(open);
            continue;
        }
        QByteArray body = m_held.mid(open + openLength, close - open - openLength);
        if (blankRepeated(body))
            m_held.replace(open + openLength, body.size(), body);
        from = close + 2;
    }
}

bool ResourceStream::flush(qsizetype upTo) {
    if (upTo <= 0)
        return true;
    if (m_out->write(m_held.constData(), upTo) != upTo) {
        // A write the system cut short left the file's reason untold: what
        // the file holds back is written once more, so that it tells why it
        // could take no more.
        if (auto* file = qobject_cast<QFileDevice*>(m_out))
            file->flush();
        m_failed = true;
        return false;
    }
    m_held.remove(0, upTo);
    m_looked = 0;
    return true;
}

bool ResourceStream::finish() {
    if (m_failed || !lookThrough())
        return false;
    return flush(m_held.size());
}

} // namespace orv::reports::pdf
