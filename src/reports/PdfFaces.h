#pragma once
// The faces of a PDF file: each face Qt lays a text out in, made once into a cairo face and scaled once per size.
#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <deque>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <cairo.h>

namespace orv::reports::pdf {

class Faces {
public:
    // `k`: points to a device unit.
    explicit Faces(double k);
    ~Faces();
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    // Unhinted outlines and metrics, as the file wants them.
    cairo_font_options_t* options() const { return m_options; }

    // The face of a glyph run of a text in `wanted`, built once for the
    // print: -1 when it has nothing to embed.
    int faceOf(const QRawFont& raw, const QFont& wanted);
    // The face at the run's size, made bold or slanted by cairo when the
    // font asks for what the face has not; null when it has no face.
    cairo_scaled_font_t* scaledFont(const QRawFont& raw, const QFont& wanted);
    // What Qt makes of the face `raw` to draw `wanted`, as cairo_ft_synthesize_t:
    // bold when a bold font has a face of no bold of its own, slanted when an
    // italic one has an upright face. QRawFont reports the weight and style
    // asked for, so the face's own tables tell.
    unsigned synthesis(int face, const QRawFont& raw, const QFont& wanted) const;
    // The face of a scaled face a hair larger: 2^-30 of its size, nothing in
    // the file.
    cairo_scaled_font_t* twinOf(cairo_scaled_font_t* font);

    // What each glyph's advance has beyond the width the file gives it, and
    // each glyph's advance, in ems; empty when unknown.
    const std::vector<double>& excess(int face) const { return m_faces[face].excess; }
    const std::vector<double>& advance(int face) const { return m_faces[face].advance; }
    // Whether cairo, reading the glyph's text from the face's character
    // map, gives back `c`: the glyph is that character's and no other's.
    bool readsAs(int face, quint32 glyph, char32_t c) const;

private:
    struct Face {
        QByteArray file;
        std::vector<double> excess;
        std::vector<double> advance;
        std::vector<char32_t> text;   // each glyph's one character, 0 when none or several
        int bold = -1, italic = -1;   // what the face is, from its tables; -1: they do not say
        bool fixedPitch = false;
        cairo_font_face_t* cairo[4] = {nullptr, nullptr, nullptr, nullptr};   // by synthesis
    };
    int addFace(Face f);
    // A face rebuilt from the tables Qt reads of it, with its metrics: made
    // once for the process and copied for each print (the same face gives
    // the same file and metrics each time). Its file is empty when it has
    // nothing to embed.
    static Face rebuilt(const QRawFont& raw, const QByteArray& key);

    double m_k;
    cairo_font_options_t* m_options = nullptr;
    std::deque<Face> m_faces;   // a deque: runs point at their faces' metrics
    QHash<QRawFont, int> m_rawFaces;
    QHash<QByteArray, int> m_contentFaces;
    std::map<std::tuple<int, unsigned, qint64>, cairo_scaled_font_t*> m_scaled;
    std::unordered_map<cairo_scaled_font_t*, cairo_scaled_font_t*> m_twins;
};

} // namespace orv::reports::pdf
