/*
 * Works out and paints column headings broken over two lines when their section is too narrow for
 * one. Measuring and painting share the same break search, heading font and test of which sections
 * qualify, so the least width, the header height and the painted text agree. Nothing is kept
 * between calls: the model's texts and the header's sizes are read each time.
 */
#include "toolkit/grids/HeadingLines.h"
#include "toolkit/grids/WholeHeadings.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeaderV2>

#include <algorithm>

namespace orv {

namespace {

// The header's own way of filling a section's drawing options, reached from
// outside its class (members of the header itself, named through a class of
// its kind).
struct HeaderOptions : QHeaderView {
    // A protected member named through this struct still has a pointer of type QHeaderView member,
    // so it can be called on a plain header without a cast. The calls stay virtual, and the typed
    // variables pick the overload.
    static void fill(const QHeaderView* header, QStyleOptionHeader* option, int logical) {
        void (QHeaderView::*init)(QStyleOptionHeader*) const = &HeaderOptions::initStyleOption;
        void (QHeaderView::*initForIndex)(QStyleOptionHeader*, int) const = &HeaderOptions::initStyleOptionForIndex;
        (header->*init)(option);
        (header->*initForIndex)(option, logical);
    }
};

QString headingText(const QHeaderView* header, int logical) {
    return header->model() ? header->model()->headerData(logical, header->orientation(), Qt::DisplayRole).toString()
                           : QString();
}

// The font the header measures a section's heading with.
QFont headingFont(const QHeaderView* header, int logical) {
    QFont font = header->font();
    if (header->model()) {
        const QVariant own = header->model()->headerData(logical, header->orientation(), Qt::FontRole);
        if (own.isValid() && own.canConvert<QFont>())
            font = qvariant_cast<QFont>(own).resolve(font);
    }
    return font;
}

// Where a heading may break: after each space (dropped), and after a dot
// between two letters (kept on the first line).
// (`text` simplified; a text with lines of its own has none.)
QList<qsizetype> breakPoints(const QString& text) {
    QList<qsizetype> out;
    // The bounds leave at least one character on both sides, so neither line is empty and both
    // neighbours can be read. "Q.ta Tot" gives 2 (after the dot) and 4 (the space).
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' '))
            out << i;
        else if (text.at(i) == QLatin1Char('.') && text.at(i - 1).isLetter() && text.at(i + 1).isLetter())
            out << i + 1;
    }
    return out;
}

bool severalWords(const QString& text) {
    // The line break is looked for first, because simplified() would turn it into a space.
    return !text.contains(QLatin1Char('\n')) && !breakPoints(text.simplified()).isEmpty();
}

} // namespace

QString headingOnTwoLines(const QString& whole, const QFontMetrics& fm) {
    if (whole.contains(QLatin1Char('\n')))
        return whole;
    const QString text = whole.simplified();
    const QList<qsizetype> points = breakPoints(text);
    if (points.isEmpty())
        return whole;
    QString best;
    int bestWidth = -1;
    for (const qsizetype at : points) {
        const QString first = text.left(at);
        const QString second = text.mid(at).trimmed();
        const int width = std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
        // The break whose wider line is narrowest wins: widths 40 and 90 lose to 70 and 60, as 70
        // is below 90. On a tie the earlier break stays.
        if (bestWidth < 0 || width < bestWidth) {
            bestWidth = width;
            best = first + QLatin1Char('\n') + second;
        }
    }
    return best;
}

bool headerTakesTwoLines(const QHeaderView* header) {
    if (!header || header->orientation() != Qt::Horizontal)
        return false;
    // With a hint of 24 and a line spacing of 16, a header limited to less than 40 keeps to one
    // line.
    const int two = header->sizeHint().height() + header->fontMetrics().lineSpacing();
    return header->maximumHeight() >= two;
}

int headingLeastWidth(const QHeaderView* header, int logicalIndex) {
    const int oneLine = headingWidth(header, logicalIndex);
    if (oneLine <= 0 || !headerTakesTwoLines(header))
        return oneLine;
    const QString text = headingText(header, logicalIndex);
    if (!severalWords(text))
        return oneLine;
    const QFontMetrics fm(headingFont(header, logicalIndex));
    // The header's margins and sort mark stay; only the text's width changes.
    const int margins = oneLine - fm.size(0, text).width();
    // If one line needs 100 and its text takes 80, the margins are 20; a wider half of 45 then
    // gives 65. The result never exceeds the one-line width.
    return std::min(oneLine, margins + fm.size(0, headingOnTwoLines(text, fm)).width());
}

bool headingOnTwoLinesShown(const QHeaderView* header, int logicalIndex) {
    if (!header || logicalIndex < 0 || logicalIndex >= header->count() || header->isSectionHidden(logicalIndex))
        return false;
    const int size = header->sectionSize(logicalIndex);
    return size > 0 && size < headingWidth(header, logicalIndex) && headerTakesTwoLines(header) &&
           severalWords(headingText(header, logicalIndex));
}

int headerHeightNeeded(const QHeaderView* header) {
    if (!header)
        return 0;
    const int one = header->sizeHint().height();
    // One such section is enough, since a heading gains at most one line.
    for (int c = 0; c < header->count(); ++c)
        if (headingOnTwoLinesShown(header, c))
            return one + header->fontMetrics().lineSpacing();
    return one;
}

// Call it while the viewport handles its paint event, as Qt lets a widget be painted only then.
void paintTwoLineHeadings(QHeaderView* header, const QPaintEvent* event) {
    QWidget* viewport = header->viewport();
    QPainter painter(viewport);
    painter.setClipRegion(event->region());
    for (int c = 0; c < header->count(); ++c) {
        if (!headingOnTwoLinesShown(header, c))
            continue;
        const QRect rect(header->sectionViewportPosition(c), 0, header->sectionSize(c), viewport->height());
        if (!event->region().intersects(rect))
            continue;
        QStyleOptionHeaderV2 opt;
        // Filling comes first: the text broken below is the one it puts into the options.
        HeaderOptions::fill(header, &opt, c);
        opt.rect = rect;
        const QFont font = headingFont(header, c);
        painter.setFont(font);
        // The style measures with these metrics but draws with the painter's font, so both must
        // come from the same font.
        opt.fontMetrics = QFontMetrics(font);
        opt.text = headingOnTwoLines(opt.text, opt.fontMetrics);
        opt.textElideMode = Qt::ElideNone;
        // Without the restore, the clips would intersect from section to section and leave nothing
        // for the next heading.
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        header->style()->drawControl(QStyle::CE_Header, &opt, &painter, header);
        painter.restore();
    }
}

} // namespace orv
