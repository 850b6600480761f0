// The texts of a PDF file: Qt's layout of each text cut into runs of glyphs of one face, each cluster with its text.
#include "PdfText.h"

#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace orv::reports::pdf {

namespace {

// What cairo's UTF-8 reader refuses: the noncharacters and the surrogates.
bool refused(char32_t c) {
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF;
}

// A text whose glyphs Qt puts one to a character, in the characters' order,
// whenever there are as many glyphs as characters: Latin, Greek, Cyrillic
// without combining marks or control characters, and the punctuation,
// currency signs, letter-like symbols, arrows and operators beside them.
bool oneGlyphPerCharacter(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u < 0x0300) || (u >= 0x0370 && u < 0x0483) ||
                           (u >= 0x048A && u < 0x0590) || (u >= 0x1E00 && u < 0x1F00) || (u >= 0x2010 && u < 0x2028) ||
                           (u >= 0x2030 && u < 0x205F) || (u >= 0x2070 && u < 0x20C0) || (u >= 0x2100 && u < 0x2300);
        if (!plain)
            return false;
    }
    return true;
}

} // namespace

QByteArray cairoText(const QString& text) {
    const QList<uint> cs = text.toUcs4();
    bool clean = true;
    for (uint c : cs)
        clean = clean && !refused(char32_t(c));
    if (clean)
        return text.toUtf8();
    QString out;
    out.reserve(text.size());
    for (uint c : cs) {
        if (refused(char32_t(c)))
            out += QChar(0xFFFD);
        else
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    return out.toUtf8();
}

int Texts::slot(const QFont& f) {
    if (m_lastSlot >= 0 && m_slots[m_lastSlot].font == f)
        return m_lastSlot;
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].font == f)
            return m_lastSlot = int(i);
    m_slots.push_back({f, {}});
    return m_lastSlot = int(m_slots.size()) - 1;
}

void Texts::forget() {
    m_slots.clear();
    m_lastSlot = -1;
    m_count = 0;
}

ShapedRun Texts::startRun(const QRawFont& raw, const QFont& font) {
    ShapedRun run;
    run.raw = raw;
    run.font = m_faces.scaledFont(raw, font);
    run.size = raw.pixelSize();
    if (run.font) {
        run.face = m_faces.faceOf(raw, font);
        if (!m_faces.excess(run.face).empty()) {
            run.excess = &m_faces.excess(run.face);
            run.advance = &m_faces.advance(run.face);
        }
        run.plain = m_faces.synthesis(run.face, raw, font) == 0;
    }
    return run;
}

void Texts::addGlyph(ShapedRun& run, quint32 id, const QPointF& at) {
    if (run.font) {
        run.glyphs.push_back(cairo_glyph_t{id, at.x() + run.drift, at.y()});
        if (run.excess)
            run.drift += (*run.excess)[std::min<size_t>(id, run.excess->size() - 1)] * run.size;
    } else {
        run.glyphs.push_back(cairo_glyph_t{id, at.x(), at.y()});
        run.path.addPath(run.raw.pathForGlyph(id).translated(at));
    }
}

const Shaped& Texts::shaped(int slotIndex, const QFont& font, const QString& text) {
    auto [known, fresh] = m_slots[slotIndex].texts.try_emplace(text);
    if (!fresh)
        return known->second;
    Shaped& out = known->second;
    QTextLayout layout(text, font, m_device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e9);
    layout.endLayout();
    const QPointF baseline(0, line.ascent());
    out.height = line.ascent() + line.descent();
    out.ascent = line.ascent();
    out.width = line.naturalTextWidth();
    out.advance = line.horizontalAdvance();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() == 1 && runs[0].glyphIndexes().size() == text.size() && oneGlyphPerCharacter(text)) {
        const QGlyphRun& g = runs[0];
        const QList<quint32> ids = g.glyphIndexes();
        const QList<QPointF> pos = g.positions();
        ShapedRun run = startRun(g.rawFont(), font);
        for (int i = 0; i < ids.size(); ++i)
            addGlyph(run, ids[i], pos[i] - baseline);
        // A glyph of a printable ASCII character is that character to
        // cairo, which reads each glyph's text from the face's character
        // map, and so is a glyph that one character alone is drawn with;
        // any other text is given with its clusters.
        bool reads = true;
        for (int i = 0; i < ids.size() && reads; ++i) {
            const char16_t c = text[i].unicode();
            reads = c < 0x7F || (run.font && m_faces.readsAs(run.face, ids[i], c));
        }
        if (run.font && !reads) {
            run.utf8 = cairoText(text);
            run.clusters.reserve(text.size());
            for (QChar c : text)
                run.clusters.push_back(cairo_text_cluster_t{c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3, 1});
        }
        out.push_back(std::move(run));
        out.simple = true;
    } else {
        shapeByCharacters(layout, baseline, font, text, out);
    }
    for (ShapedRun& run : out)
        run.reach = reachOf(run);
    ++m_count;
    return out;
}

// Where a run's letters can reach: the face's height, and its glyphs'
// advances with a tenth of the em either side.
QRectF Texts::reachOf(const ShapedRun& run) {
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (const cairo_glyph_t& g : run.glyphs) {
        const double advance = run.advance ? (*run.advance)[std::min<size_t>(g.index, run.advance->size() - 1)] : 1.0;
        left = std::min(left, g.x);
        right = std::max(right, g.x + advance * run.size);
        top = std::min(top, g.y);
        bottom = std::max(bottom, g.y);
    }
    const double margin = 0.1 * run.size;
    return QRectF(QPointF(left - margin, top - run.raw.ascent()), QPointF(right + margin, bottom + run.raw.descent()));
}

// Any other text: the glyphs of each character (as the user sees one) asked
// of the layout in turn, so each cluster of glyphs keeps its text; a glyph
// two characters share is drawn once, with both.
void Texts::shapeByCharacters(const QTextLayout& layout, const QPointF& baseline, const QFont& font,
                              const QString& text, Shaped& out) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    std::set<std::tuple<size_t, quint32, qint64, qint64>> drawn;
    QByteArray carried;   // text whose glyphs came with an earlier character, or none yet
    int from = 0;
    while (from < text.size()) {
        int to = characters.toNextBoundary();
        if (to <= from)
            to = int(text.size());
        QByteArray bytes = carried + cairoText(text.mid(from, to - from));
        carried.clear();
        for (const QGlyphRun& g : layout.glyphRuns(from, to - from)) {
            const QRawFont raw = g.rawFont();
            const QList<quint32> ids = g.glyphIndexes();
            const QList<QPointF> pos = g.positions();
            if (out.empty() || !(out.back().raw == raw))
                out.push_back(startRun(raw, font));
            ShapedRun& run = out.back();
            int added = 0;
            for (int i = 0; i < ids.size(); ++i) {
                if (!drawn.emplace(qHash(raw), ids[i], std::llround(pos[i].x() * 100), std::llround(pos[i].y() * 100))
                         .second)
                    continue;
                addGlyph(run, ids[i], pos[i] - baseline);
                ++added;
            }
            if (run.font && added > 0) {
                run.clusters.push_back(cairo_text_cluster_t{int(bytes.size()), added});
                run.utf8 += bytes;
                bytes.clear();
            }
        }
        if (!bytes.isEmpty()) {
            if (!out.empty() && out.back().font && !out.back().clusters.empty()) {
                out.back().clusters.back().num_bytes += int(bytes.size());
                out.back().utf8 += bytes;
            } else {
                carried = bytes;
            }
        }
        from = to;
    }
    for (ShapedRun& run : out)
        joinIndicWords(run);
}

// The characters of an Indic word go to the file as one cluster: a reader
// takes the text of a cluster of several glyphs for the stretch from its
// first glyph to the end of its last, and a vowel sign drawn before its
// consonant, or a mark under it, leaves such stretches of one word apart or
// over each other, which it reads as two words ("कृ षि" for "कृषि").
void Texts::joinIndicWords(ShapedRun& run) {
    if (run.clusters.size() < 2)
        return;
    std::vector<cairo_text_cluster_t> joined;
    bool lastWord = false, lastIndic = false;
    int offset = 0;
    for (const cairo_text_cluster_t& c : run.clusters) {
        const QString t = QString::fromUtf8(run.utf8.constData() + offset, c.num_bytes);
        offset += c.num_bytes;
        const bool word = !t.isEmpty() && std::none_of(t.begin(), t.end(), [](QChar ch) { return ch.isSpace(); });
        const bool indic = std::any_of(t.begin(), t.end(), [](QChar ch) {
            return ch.unicode() >= 0x0900 && ch.unicode() < 0x0E00;
        });
        if (!joined.empty() && word && lastWord && (indic || lastIndic)) {
            joined.back().num_bytes += c.num_bytes;
            joined.back().num_glyphs += c.num_glyphs;
            lastIndic = true;
        } else {
            joined.push_back(c);
            lastIndic = indic;
        }
        lastWord = word;
    }
    run.clusters = std::move(joined);
}

} // namespace orv::reports::pdf
