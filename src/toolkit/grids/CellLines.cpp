#include "toolkit/grids/CellLines.h"
#include "toolkit/grids/HeadingLines.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr const char* kOwnRowHeight = "orvOneLineRowHeight";

bool breaks(const QString& text) {
    if (text.contains(QLatin1Char('\n')) || !text.simplified().contains(QLatin1Char(' ')))
        return false;
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

const QTableView* tableOf(const QAbstractItemView* view) { return qobject_cast<const QTableView*>(view); }

// The rows the grid measures its columns by: those in view, then the ones
// around them up to the header's precision, as the grid itself does.
template <typename F> void forMeasuredRows(const QTableView* view, F&& each) {
    const QAbstractItemModel* model = view->model();
    const int count = model ? model->rowCount(view->rootIndex()) : 0;
    if (count == 0)
        return;
    const QHeaderView* rows = view->verticalHeader();
    const int top = std::max(0, rows->visualIndexAt(0));
    int bottom = rows->visualIndexAt(view->viewport()->height());
    if (!view->isVisible() || bottom < 0)
        bottom = count - 1;
    const int most = view->horizontalHeader()->resizeContentsPrecision();
    int done = 0;
    const auto visit = [&](int visual) {
        const int logical = rows->logicalIndex(visual);
        if (logical < 0 || rows->isSectionHidden(logical))
            return;
        each(logical);
        ++done;
    };
    int below = top;
    for (; below <= bottom && (most < 0 || done < most); ++below)
        visit(below);
    if (most == 0)
        return;
    int above = top - 1;
    while ((most < 0 || done < most) && (above >= 0 || below < count)) {
        if (above >= 0)
            visit(above--);
        if (below < count && (most < 0 || done < most))
            visit(below++);
    }
}

} // namespace

QStyleOptionViewItem cellMeasureOptions(const QAbstractItemView* view) {
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.rect = QRect();
    return option;
}

int widthOnTwoLines(int oneLine, const QString& text, const QFont& font) {
    if (!breaks(text))
        return oneLine;
    const QFontMetricsF fm(font);
    const QStringList lines = headingOnTwoLines(text, QFontMetrics(font)).split(QLatin1Char('\n'));
    const qreal longer = std::max(fm.horizontalAdvance(lines.value(0)), fm.horizontalAdvance(lines.value(1)));
    return std::min(oneLine, oneLine - int(std::ceil(fm.horizontalAdvance(text))) + int(std::ceil(longer)) + 1);
}

QString textOnTwoLines(const QString& text, const QFontMetrics& fm) {
    return breaks(text) ? headingOnTwoLines(text, fm) : text;
}

CellWidths cellWidths(const QAbstractItemView* view, int column, bool twoLines) {
    CellWidths out;
    if (!view || !view->model())
        return out;
    out.oneLine = view->sizeHintForColumn(column);
    out.twoLines = out.oneLine;
    const QTableView* table = tableOf(view);
    if (!twoLines || !table || out.oneLine <= 0)
        return out;
    const QStyleOptionViewItem base = cellMeasureOptions(view);
    const int grid = table->showGrid() ? 1 : 0;
    int two = 0;
    bool anyBreaks = false;
    forMeasuredRows(table, [&](int row) {
        const QModelIndex index = view->model()->index(row, column, view->rootIndex());
        // The delegate applies the cell's own font; its lines are measured in it too.
        QFont font = base.font;
        if (const QVariant own = index.data(Qt::FontRole); own.isValid() && own.canConvert<QFont>())
            font = qvariant_cast<QFont>(own).resolve(font);
        const QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
        const int whole = (delegate ? delegate->sizeHint(base, index).width() : 0) + grid;
        const QString text = index.data(Qt::DisplayRole).toString();
        anyBreaks = anyBreaks || breaks(text);
        two = std::max(two, widthOnTwoLines(whole, text, font));
    });
    if (anyBreaks)
        out.twoLines = std::min(out.oneLine, two);
    return out;
}

bool mayShowTwoLineRows(const QAbstractItemView* view) {
    const QTableView* table = tableOf(view);
    if (!table || !table->wordWrap() || !table->model())
        return false;
    const QHeaderView* rows = table->verticalHeader();
    const int count = std::min(rows->count(), 200);
    if (count > 0 && rows->sectionResizeMode(0) != QHeaderView::Interactive &&
        rows->sectionResizeMode(0) != QHeaderView::Fixed)
        return false;
    if (showsTwoLineRows(view))
        return true;
    // Rows the window sized one by one keep their heights.
    const int common = rows->defaultSectionSize();
    for (int r = 0; r < count; ++r)
        if (!rows->isSectionHidden(r) && rows->sectionSize(r) != common)
            return false;
    return true;
}

// Two lines of the grid's font with a little air above and below them.
int twoLineRowHeight(const QAbstractItemView* view) {
    const QTableView* table = tableOf(view);
    return 2 * view->fontMetrics().lineSpacing() + 8 + (table && table->showGrid() ? 1 : 0);
}

bool showsTwoLineRows(const QAbstractItemView* view) {
    const QTableView* table = tableOf(view);
    return table && table->property(kOwnRowHeight).isValid();
}

void setTwoLineRows(QAbstractItemView* view, bool twoLines) {
    auto* table = qobject_cast<QTableView*>(view);
    if (!table || (!twoLines && !showsTwoLineRows(table)))
        return;
    QHeaderView* rows = table->verticalHeader();
    if (!twoLines) {
        const int own = table->property(kOwnRowHeight).toInt();
        table->setProperty(kOwnRowHeight, QVariant());
        rows->setDefaultSectionSize(own);
        return;
    }
    if (!mayShowTwoLineRows(table))
        return;
    if (!showsTwoLineRows(table))
        table->setProperty(kOwnRowHeight, rows->defaultSectionSize());
    const int own = table->property(kOwnRowHeight).toInt();
    const int two = std::max(own, twoLineRowHeight(table));
    // A row is two lines high where one of its names is wider than its column.
    const QHeaderView* columns = table->horizontalHeader();
    const QStyleOptionViewItem base = cellMeasureOptions(table);
    const int grid = table->showGrid() ? 1 : 0;
    forMeasuredRows(table, [&](int row) {
        bool wraps = false;
        for (int c = 0; c < columns->count() && !wraps; ++c) {
            if (columns->isSectionHidden(c))
                continue;
            const QModelIndex index = table->model()->index(row, c, table->rootIndex());
            if (!breaks(index.data(Qt::DisplayRole).toString()))
                continue;
            const QAbstractItemDelegate* delegate = table->itemDelegateForIndex(index);
            wraps = delegate && delegate->sizeHint(base, index).width() + grid > columns->sectionSize(c);
        }
        const int height = wraps ? two : own;
        if (rows->sectionSize(row) != height)
            rows->resizeSection(row, height);
    });
}

} // namespace orv
