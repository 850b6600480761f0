#include "ReportTexts.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

namespace orv::reports {

namespace detail {

QStringList tabbedLines(const QString& text, const QFontMetricsF& fm, double tab, double room) {
    const auto width = [&](const QString& line) {
        return layTabbed(line, fm, tab, 0, [](double, double, const QString&) {});
    };
    const auto gapAt = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    QStringList out;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        bool empty = true;   // nothing on the line yet
        bool first = true;   // the paragraph's first line, which keeps its indent
        const int n = paragraph.size();
        for (int i = 0; i < n;) {
            // The spaces and tabs before a word, then the word.
            int w = i;
            while (w < n && gapAt(paragraph.at(w)))
                ++w;
            int end = w;
            while (end < n && !gapAt(paragraph.at(end)))
                ++end;
            const QString gap = paragraph.mid(i, w - i);
            QString word = paragraph.mid(w, end - w);
            i = end;
            if (word.isEmpty())
                break;   // the spaces a line ends with
            const QString next = empty ? (first ? gap : QString()) + word : line + gap + word;
            if (width(next) <= room) {
                line = next;
                empty = false;
                continue;
            }
            if (!empty)
                out << line;
            line.clear();
            first = false;
            if (width(word) <= room) {
                line = word;
                empty = false;
                continue;
            }
            // Wider than a line: broken where it must be, whole letters (a
            // letter and its marks) to a line.
            for (;;) {
                QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, word);
                int cut = 0;
                for (qsizetype b = letters.toNextBoundary(); b > 0; b = letters.toNextBoundary()) {
                    if (cut > 0 && fm.horizontalAdvance(word.left(b)) > room)
                        break;
                    cut = int(b);
                }
                if (cut >= word.size())
                    break;
                out << word.left(cut);
                word = word.mid(cut);
            }
            line = word;
            empty = false;
        }
        out << line;
    }
    return out;
}

// The font of a text element over the layout's.
QFont elementFont(const ReportLayout& L, const Element& e) {
    QFont f(L.fontFamily);
    f.setPointSizeF(L.fontSize);
    // A face of bitmaps only gives way to one of outlines: the file could
    // only draw empty boxes for its letters, and its few sizes come out
    // wrong on paper.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::ForceOutline));
    if (!e.font.family.isEmpty())
        f.setFamily(e.font.family);
    if (e.font.size > 0)
        f.setPointSizeF(e.font.size);
    if (e.font.bold)
        f.setBold(*e.font.bold);
    if (e.font.italic)
        f.setItalic(*e.font.italic);
    return f;
}

QStringList TextMeasure::lines(const Element& e, const QString& text, const TextFit& fit) {
    if (!fit.broken.isEmpty())
        return fit.broken.split(QLatin1Char('\n'));
    if (!fit.wrapped)
        return text.split(QLatin1Char('\n'));
    Measure& m = m_measures[&e];
    QFont font = m.font;
    font.setPointSizeF(fit.size);
    const double room = std::max(1.0, (e.w - 2 * kPadding) * kPx) * kMeasureRoom;
    return wrapLines(font, text, room, QTextOption::WordWrap);
}

double TextMeasure::widthOf(const Element& e, const QStringList& lines, const TextFit& fit) {
    Measure& m = m_measures[&e];
    QFont font = m.font;
    font.setPointSizeF(fit.size);
    const QFontMetricsF fm(font, &device());
    double widest = 0;
    for (const QString& l : lines)
        widest = std::max(widest, fm.horizontalAdvance(l));
    return widest / kPx;
}

QStringList TextMeasure::wrapLines(const QFont& font, const QString& text, double room, QTextOption::WrapMode mode) {
    QTextOption option;
    option.setWrapMode(mode);
    QStringList out;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font, &device());
        layout.setTextOption(option);
        layout.beginLayout();
        const int before = out.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            out << part;
        }
        layout.endLayout();
        if (out.size() == before)
            out << QString();
    }
    return out;
}

TextFit TextMeasure::measure(Measure& m, const Element& e, const QString& text) const {
    TextFit fit;
    const double box = std::max(1.0, (e.w - 2 * kPadding) * kPx);
    const double room = box * kMeasureRoom;
    fit.size = m.sizes[0];
    if (text.contains(QLatin1Char('\t'))) {
        // Drawn line by line, each tab moving on to the next stop; broken
        // into lines within the box as any other text.
        const QFontMetricsF& fm = m.at(0);
        const QStringList lines = tabbedLines(text, fm, kTabStop * kPx, room);
        const QString shown = lines.join(QLatin1Char('\n'));
        if (shown != text)
            fit.broken = shown;
        const double widest = layTabbed(shown, fm, kTabStop * kPx, 0, [](double, double, const QString&) {});
        fit.tabbed = true;
        fit.width = widest / kPx;
        fit.lineHeight = fm.lineSpacing() / kPx;
        fit.height = lines.size() * fit.lineHeight;
        fit.tooWide = widest > box;
        return fit;
    }
    const bool breaks = text.contains(QLatin1Char('\n'));
    if (!breaks) {
        // A wrapping box keeps a name a little too wide on its line, in
        // letters only a little smaller.
        const int steps = e.wrap ? kWrapSteps : kSteps;
        for (int k = 0; k <= steps; ++k) {
            const double w = m.at(k).horizontalAdvance(text);
            if (w <= room) {
                fit.size = m.sizes[k];
                fit.width = w / kPx;
                fit.lineHeight = m.at(k).lineSpacing() / kPx;
                fit.height = fit.lineHeight;
                return fit;
            }
        }
    }
    // Into lines: the letters as large as the longest word allows.
    QString longest;
    double longestWidth = -1;
    const QFontMetricsF& full = m.at(0);
    int start = -1;
    for (int i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (!space && start < 0)
            start = i;
        if (space && start >= 0) {
            const QString word = text.mid(start, i - start);
            const double w = full.horizontalAdvance(word);
            if (w > longestWidth) {
                longestWidth = w;
                longest = word;
            }
            start = -1;
        }
    }
    int k = 0;
    while (k < kWordSteps && m.at(k).horizontalAdvance(longest) > room)
        ++k;
    fit.wrapped = true;
    QString shown = text;
    if (m.at(k).horizontalAdvance(longest) > room) {
        // Too wide even in the least letters: the word is broken where the
        // line ends, the text in its own letters.
        k = 0;
        QFont font = m.font;
        font.setPointSizeF(m.sizes[0]);
        fit.broken = wrapLines(font, text, room, QTextOption::WrapAtWordBoundaryOrAnywhere).join(QLatin1Char('\n'));
        shown = fit.broken;
    }
    const QFontMetricsF& fm = m.at(k);
    fit.size = m.sizes[k];
    const QRectF r = fm.boundingRect(QRectF(0, 0, room, 1e7), int(Qt::AlignLeft | Qt::AlignTop) | Qt::TextWordWrap, shown);
    fit.width = r.width() / kPx;
    fit.lineHeight = fm.lineSpacing() / kPx;
    fit.height = r.height() / kPx;
    return fit;
}

// Where a text falls in its box as measured, and whether the box shows it
// all: a word wider than the box, or lines below its bottom, are cut.
void placeText(DrawItem& it, const TextFit& fit) {
    const Element& e = *it.el;
    it.size = fit.size;
    it.wrapped = fit.wrapped;
    it.tabbed = fit.tabbed;
    const QRectF box = it.mm;
    const QRectF inner = box.adjusted(kPadding, 0, -kPadding, 0);
    const double w = fit.width, h = fit.height;
    double x = inner.left();
    double y = box.top();              // a tabbed text goes from the top
    if (!fit.tabbed) {
        if (e.align & Qt::AlignRight)
            x = inner.right() - w;
        else if (e.align & Qt::AlignHCenter)
            x = inner.center().x() - w / 2;
        if (e.align & Qt::AlignBottom)
            y = box.bottom() - h;
        else if (!(e.align & Qt::AlignTop))
            y = box.center().y() - h / 2;
    }
    it.ink = QRectF(x, y, w, h);
    constexpr double tol = 0.05;
    it.cut = fit.tooWide || w > inner.width() + tol || ((fit.wrapped || fit.tabbed) && h > box.height() + tol);
}

bool drawsText(const Element& e) {
    return e.type == Element::Type::Text || e.type == Element::Type::Field || e.type == Element::Type::Expression ||
           e.type == Element::Type::Total;
}

} // namespace detail

FittedLine fitLine(const QFont& font, const QString& text, double width, QPaintDevice* device) {
    FittedLine line{font, text};
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    const double least = size * kLeastLetters;
    for (double s = size; s >= least - 1e-9; s -= size / 20) {
        line.font.setPointSizeF(s);
        if (QFontMetricsF(line.font, device).horizontalAdvance(text) <= width)
            return line;
    }
    line.font.setPointSizeF(least);
    line.text = QFontMetricsF(line.font, device).elidedText(text, Qt::ElideRight, width);
    return line;
}

} // namespace orv::reports
