#pragma once
// The fonts of a PDF written by the report engine (PdfFile): each face a
// print uses is embedded once, as a TrueType subset holding the glyphs of
// the print, with the widths and the text each glyph stands for.
#include <QByteArray>
#include <QRawFont>
#include <vector>

namespace orv::reports::pdf {

// What the font dictionaries of a face need, read from its tables.
struct FaceFacts {
    bool trueType = false;        // glyf outlines: can be embedded as a subset
    int unitsPerEm = 1000;
    int bbox[4] = {0, 0, 0, 0};   // in 1/1000 of the em
    int ascent = 0, descent = 0, capHeight = 0;
    double italicAngle = 0;
    bool fixedPitch = false;
    std::vector<int> advances;    // each glyph's advance, in 1/1000 of the em
};
FaceFacts faceFacts(const QRawFont& font);

// The face's TrueType file with only `glyphs` (sorted, without repeats; the
// glyph 0 is always kept) and the glyphs they are made of; every glyph keeps
// its number, so the text can name the glyphs of the whole face. Empty when
// the face has no TrueType outlines.
QByteArray trueTypeSubset(const QRawFont& font, const std::vector<quint32>& glyphs);

// The /W array of the CID font: the advances of `glyphs` (FaceFacts::advances).
QByteArray widthsArray(const std::vector<int>& advances, const std::vector<quint32>& glyphs);

// The ToUnicode map: each glyph to the lowest character of the face's
// character map drawn with it (so copied and searched text reads as typed).
QByteArray toUnicodeMap(const QRawFont& font, const std::vector<quint32>& glyphs);

} // namespace orv::reports::pdf
