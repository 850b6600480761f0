#pragma once
// The texts of a PDF file: each laid out by Qt once into runs of glyphs of one face, each glyph with the text it stands for.
#include "PdfFaces.h"

#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <deque>
#include <unordered_map>
#include <vector>

#include <cairo.h>

class QPaintDevice;
class QTextLayout;

namespace orv::reports::pdf {

// The UTF-8 cairo takes of a text: what it refuses (noncharacters, lone
// surrogates) as U+FFFD, the rest as it is.
QByteArray cairoText(const QString& text);

// One run of glyphs of one face, with the text each cluster of them stands
// for (none: each glyph reads as the face's character map says); a face
// with nothing to embed is drawn as its glyphs' outlines, or as a box for
// each glyph when it has none (Qt's stand-in for a script no font covers).
struct ShapedRun {
    QRawFont raw;
    int face = -1;                                // in Faces, -1: none
    cairo_scaled_font_t* font = nullptr;          // null: drawn as `path`
    const std::vector<double>* excess = nullptr;  // of the face's widths, see Faces::excess()
    const std::vector<double>* advance = nullptr; // the face's advances, in ems
    bool plain = false;                           // neither made bold nor slanted by cairo
    double size = 0;                              // pixels to the em
    double drift = 0;                             // while shaping: the excess of the glyphs so far
    std::vector<cairo_glyph_t> glyphs;            // from the text's origin
    std::vector<cairo_text_cluster_t> clusters;
    QByteArray utf8;
    QPainterPath path;                            // from the text's origin
    QRectF reach;                                 // where its letters can reach, from the text's origin
};
// A text's runs, with the one line Qt laid it out on (in pixels).
struct Shaped : std::vector<ShapedRun> {
    double height = 0, ascent = 0;
    double width = 0;      // its natural width
    double advance = 0;    // its horizontal advance
    bool simple = false;   // one run, one glyph a character in the text's order
};

class Texts {
public:
    Texts(Faces& faces, QPaintDevice* device) : m_faces(faces), m_device(device) {}

    // The cache of texts of a font (the painter's font as given).
    int slot(const QFont& f);
    // A text laid out by Qt once: its glyph runs, each glyph with the text
    // it stands for. Valid until forget().
    const Shaped& shaped(int slot, const QFont& font, const QString& text);
    // How many texts are kept.
    size_t size() const { return m_count; }
    // Every text and font dropped.
    void forget();

private:
    ShapedRun startRun(const QRawFont& raw, const QFont& font);
    static void addGlyph(ShapedRun& run, quint32 id, const QPointF& at);
    static void joinIndicWords(ShapedRun& run);
    static QRectF reachOf(const ShapedRun& run);
    void shapeByCharacters(const QTextLayout& layout, const QPointF& baseline, const QFont& font, const QString& text,
                           Shaped& out);

    struct Slot {
        QFont font;
        std::unordered_map<QString, Shaped> texts;
    };
    Faces& m_faces;
    QPaintDevice* m_device;
    std::deque<Slot> m_slots;   // a deque: the shaped texts never move
    int m_lastSlot = -1;
    size_t m_count = 0;
};

} // namespace orv::reports::pdf
