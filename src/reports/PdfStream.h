#pragma once
// The bytes of a PDF file on their way from cairo to the file: each key of a page's resources named once.
#include <QByteArray>

#include <cairo.h>

class QIODevice;

namespace orv::reports::pdf {

// cairo (1.16) names a picture in a page's resources once for each time the
// page shows it ("/XObject << /x9 9 0 R /x9 9 0 R >>"), where a key may
// appear only once in a dictionary. This stream writes each repeated entry
// of a resource dictionary as blanks of its length, so every object stays
// where cairo's cross-reference table says it is.
class ResourceStream {
public:
    explicit ResourceStream(QIODevice* out) : m_out(out) {}
    // cairo's write function; `closure` is the stream.
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);
    // The bytes held back written; false when the file could not take them.
    bool finish();

private:
    bool add(const char* data, qsizetype length);
    bool lookThrough();
    bool flush(qsizetype upTo);

    QIODevice* m_out;
    QByteArray m_held;    // written by cairo, not yet to the file
    qsizetype m_looked = 0;   // of m_held, looked through already
    bool m_failed = false;
};

} // namespace orv::reports::pdf
