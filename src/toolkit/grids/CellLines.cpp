#include "toolkit/grids/CellLines.h"
#include "toolkit/grids/HeadingLines.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHash>
#include <QStyledItemDelegate>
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
constexpr const char* kMeasuresName = "orvCellMeasures";
// Past this many texts the grid forgets what it measured and starts again.
constexpr int kMostKept = 50000;

bool breaks(const QString& text) {
    if (text.contains(QLatin1Char('\n')) || !text.simplified().contains(QLatin1Char(' ')))
        return false;
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

const QTableView* tableOf(const QAbstractItemView* view) { return qobject_cast<const QTableView*>(view); }

// The grid's own way of filling its items' options, and a delegate's way of
// filling a cell's, reached from outside their classes (members of the
// classes themselves, named through a class of their kind).
struct ViewOptions : QAbstractItemView {
    static void fill(const QAbstractItemView* view, QStyleOptionViewItem* option) {
        void (QAbstractItemView::*init)(QStyleOptionViewItem*) const = &ViewOptions::initViewItemOption;
        (view->*init)(option);
    }
};
struct DelegateOptions : QStyledItemDelegate {
    static void fill(const QStyledItemDelegate* delegate, QStyleOptionViewItem* option, const QModelIndex& index) {
        void (QStyledItemDelegate::*init)(QStyleOptionViewItem*, const QModelIndex&) const =
            &DelegateOptions::initStyleOption;
        (delegate->*init)(option, index);
    }
};

// What a delegate draws a cell with, as far as its width goes.
struct MeasureKey {
    const void* delegate = nullptr;
    QString text;
    QFont font;
    int features = 0;
    QSize decoration;
    int position = 0;
    bool operator==(const MeasureKey& o) const {
        return delegate == o.delegate && features == o.features && position == o.position &&
               decoration == o.decoration && text == o.text && font == o.font;
    }
};
size_t qHash(const MeasureKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.delegate, k.text, k.font, k.features, k.decoration.width(), k.decoration.height(),
                      k.position);
}

// What the grid measured of its texts: kept until its style or font changes.
class CellMeasures : public QObject {
public:
    explicit CellMeasures(QAbstractItemView* view) : QObject(view) {
        setObjectName(QString::fromLatin1(kMeasuresName));
        view->installEventFilter(this);
    }
    struct Entry {
        int oneLine = 0;
        int twoLines = -1;
    };
    QHash<MeasureKey, Entry> entries;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            entries.clear();
        return false;
    }
};

CellMeasures* measuresOf(const QAbstractItemView* view) {
    auto* kept = view->findChild<CellMeasures*>(QString::fromLatin1(kMeasuresName), Qt::FindDirectChildrenOnly);
    if (!kept)
        kept = new CellMeasures(const_cast<QAbstractItemView*>(view));
    if (kept->entries.size() > kMostKept)
        kept->entries.clear();
    return kept;
}

// One cell measured with the grid's options `base`, as the grid's column
// sizing measures it (QAbstractItemViewPrivate::widthHintForIndex).
CellWidths measureCell(const QAbstractItemView* view, const QStyleOptionViewItem& base, const QModelIndex& index,
                       bool twoLines, CellMeasures* kept) {
    CellWidths out;
    const QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    int editor = 0;
    if (const QWidget* w = view->indexWidget(index))
        editor = std::clamp(w->sizeHint().width(), w->minimumWidth(), w->maximumWidth());
    const int grid = tableOf(view) && tableOf(view)->showGrid() ? 1 : 0;
    if (!delegate)
        return {editor + grid, editor + grid};
    const auto* styled = qobject_cast<const QStyledItemDelegate*>(delegate);
    if (!styled || index.data(Qt::SizeHintRole).isValid()) {
        // A delegate of another kind, or a cell that gives its own size: asked each time.
        out.oneLine = std::max(editor, delegate->sizeHint(base, index).width());
        QFont font = base.font;
        if (const QVariant own = index.data(Qt::FontRole); own.isValid() && own.canConvert<QFont>())
            font = qvariant_cast<QFont>(own).resolve(font);
        out.twoLines = twoLines ? widthOnTwoLines(out.oneLine, index.data(Qt::DisplayRole).toString(), font)
                                : out.oneLine;
        return {out.oneLine + grid, out.twoLines + grid};
    }
    QStyleOptionViewItem option = base;
    DelegateOptions::fill(styled, &option, index);
    // The blanks a fixed-width column pads its values with are not drawn:
    // "FITO" needs the room of "FITO".
    qsizetype end = option.text.size();
    while (end > 0 && option.text.at(end - 1).isSpace())
        --end;
    option.text.truncate(end);
    constexpr int kShapes = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration |
                            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText;
    const MeasureKey key{delegate,
                         option.text,
                         option.font,
                         int(option.features & QStyleOptionViewItem::ViewItemFeatures(kShapes)),
                         option.features.testFlag(QStyleOptionViewItem::HasDecoration) ? option.decorationSize : QSize(),
                         int(option.decorationPosition)};
    auto it = kept->entries.find(key);
    if (it == kept->entries.end()) {
        // As the delegate's own size hint, of the text as drawn.
        const QWidget* widget = option.widget ? option.widget : view;
        it = kept->entries.insert(
            key, {widget->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), widget).width(), -1});
    }
    if (twoLines && it->twoLines < 0)
        it->twoLines = widthOnTwoLines(it->oneLine, option.text, option.font);
    out.oneLine = std::max(editor, it->oneLine) + grid;
    out.twoLines = twoLines ? std::max(editor, it->twoLines) + grid : out.oneLine;
    return out;
}

} // namespace

void forMeasuredRows(const QAbstractItemView* view, const std::function<void(int)>& each) {
    const QTableView* table = tableOf(view);
    const QAbstractItemModel* model = table ? table->model() : nullptr;
    const int count = model ? model->rowCount(table->rootIndex()) : 0;
    if (count == 0)
        return;
    const QHeaderView* rows = table->verticalHeader();
    const int top = std::max(0, rows->visualIndexAt(0));
    int bottom = table->isVisible() ? rows->visualIndexAt(table->viewport()->height()) : -1;
    // Rows short of the grid's height, or a grid not shown yet: as many rows
    // as its height holds.
    if (bottom < 0)
        bottom = std::min(count - 1, top + table->viewport()->height() / std::max(1, rows->minimumSectionSize()));
    const auto visit = [&](int visual) {
        const int logical = rows->logicalIndex(visual);
        if (logical < 0 || rows->isSectionHidden(logical))
            return false;
        each(logical);
        return true;
    };
    for (int v = top; v <= bottom; ++v)
        visit(v);
    int left = kMeasuredAround;
    int above = top - 1, below = bottom + 1;
    while (left > 0 && (above >= 0 || below < count)) {
        if (below < count && visit(below++))
            --left;
        if (left > 0 && above >= 0 && visit(above--))
            --left;
    }
}

QStyleOptionViewItem cellMeasureOptions(const QAbstractItemView* view) {
    QStyleOptionViewItem option;
    ViewOptions::fill(view, &option);
    option.rect = QRect();
    return option;
}

int widthOnTwoLines(int oneLine, const QString& text, const QFont& font) {
    if (!breaks(text))
        return oneLine;
    const QFontMetricsF fm(font);
    const QStringList lines = wordsOnTwoLines(text, QFontMetrics(font)).split(QLatin1Char('\n'));
    const qreal longer = std::max(fm.horizontalAdvance(lines.value(0)), fm.horizontalAdvance(lines.value(1)));
    return std::min(oneLine, oneLine - int(std::ceil(fm.horizontalAdvance(text))) + int(std::ceil(longer)) + 1);
}

QString textOnTwoLines(const QString& text, const QFontMetrics& fm) {
    return breaks(text) ? wordsOnTwoLines(text, fm) : text;
}

CellWidths cellWidth(const QAbstractItemView* view, const QModelIndex& index, bool twoLines) {
    if (!view || !index.isValid())
        return {};
    return measureCell(view, cellMeasureOptions(view), index, twoLines, measuresOf(view));
}

CellWidths cellWidths(const QAbstractItemView* view, int column, bool twoLines) {
    CellWidths out;
    if (!view || !view->model())
        return out;
    if (!tableOf(view)) {
        out.oneLine = out.twoLines = view->sizeHintForColumn(column);
        return out;
    }
    const QStyleOptionViewItem base = cellMeasureOptions(view);
    CellMeasures* kept = measuresOf(view);
    forMeasuredRows(view, [&](int row) {
        const CellWidths cell =
            measureCell(view, base, view->model()->index(row, column, view->rootIndex()), twoLines, kept);
        out.oneLine = std::max(out.oneLine, cell.oneLine);
        out.twoLines = std::max(out.twoLines, cell.twoLines);
    });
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
    CellMeasures* kept = measuresOf(table);
    forMeasuredRows(table, [&](int row) {
        bool wraps = false;
        for (int c = 0; c < columns->count() && !wraps; ++c) {
            if (columns->isSectionHidden(c))
                continue;
            const QModelIndex index = table->model()->index(row, c, table->rootIndex());
            if (!breaks(index.data(Qt::DisplayRole).toString()))
                continue;
            wraps = measureCell(table, base, index, false, kept).oneLine > columns->sectionSize(c);
        }
        const int height = wraps ? two : own;
        if (rows->sectionSize(row) != height)
            rows->resizeSection(row, height);
    });
}

} // namespace orv
