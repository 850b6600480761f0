#include "toolkit/grids/CellLines.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHash>
#include <QStyledItemDelegate>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

namespace orv {

namespace {

constexpr const char* kMeasuresName = "orvCellMeasures";
// Past this many texts the grid forgets what it measured and starts again.
constexpr int kMostKept = 50000;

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
    QHash<MeasureKey, int> entries;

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
int measureCell(const QAbstractItemView* view, const QStyleOptionViewItem& base, const QModelIndex& index,
                CellMeasures* kept) {
    const QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    int editor = 0;
    if (const QWidget* w = view->indexWidget(index))
        editor = std::clamp(w->sizeHint().width(), w->minimumWidth(), w->maximumWidth());
    const int grid = tableOf(view) && tableOf(view)->showGrid() ? 1 : 0;
    if (!delegate)
        return editor + grid;
    const auto* styled = qobject_cast<const QStyledItemDelegate*>(delegate);
    // A delegate of another kind, or a cell that gives its own size: asked each time.
    if (!styled || index.data(Qt::SizeHintRole).isValid())
        return std::max(editor, delegate->sizeHint(base, index).width()) + grid;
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
            key, widget->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), widget).width());
    }
    return std::max(editor, *it) + grid;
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

int cellWidth(const QAbstractItemView* view, const QModelIndex& index) {
    if (!view || !index.isValid())
        return 0;
    return measureCell(view, cellMeasureOptions(view), index, measuresOf(view));
}

int cellWidths(const QAbstractItemView* view, int column) {
    if (!view || !view->model())
        return 0;
    if (!tableOf(view))
        return view->sizeHintForColumn(column);
    const QStyleOptionViewItem base = cellMeasureOptions(view);
    CellMeasures* kept = measuresOf(view);
    int out = 0;
    forMeasuredRows(view, [&](int row) {
        out = std::max(out, measureCell(view, base, view->model()->index(row, column, view->rootIndex()), kept));
    });
    return out;
}

} // namespace orv
