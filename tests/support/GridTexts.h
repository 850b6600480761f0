#pragma once
// What a grid's cell shows of its text, laid out as the style draws it: the
// cell's rectangle less the text margins, the words wrapped where the grid
// wraps them, as many lines as the row's height holds. Independent of the
// program's own measures, so that a test sees what the user sees.
#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QModelIndex>
#include <QStyle>
#include <QTableView>
#include <QTextLayout>
#include <QTextOption>

namespace orv::test {

struct CellShown {
    bool whole = true;
    int lines = 0;
};

inline CellShown cellShown(const QAbstractItemView* view, const QModelIndex& index) {
    CellShown out;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return out;
    const QRect cell = view->visualRect(index);
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const qreal width = cell.width() - 2 * margin;
    const auto* table = qobject_cast<const QTableView*>(view);
    QTextOption option;
    option.setWrapMode(table && table->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    QFont font = view->font();
    if (const QVariant own = index.data(Qt::FontRole); own.isValid() && own.canConvert<QFont>())
        font = qvariant_cast<QFont>(own).resolve(font);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
        ++out.lines;
        if (line.naturalTextWidth() > width || height > cell.height())
            out.whole = false;
    }
    layout.endLayout();
    return out;
}

} // namespace orv::test
