/*
 * Remembers the size of each heading by its text, so that sections with the same text are measured
 * once. The sizes hold for one combination of style, sheets, font and option state, and are
 * dropped when it changes.
 */
#include "toolkit/grids/MeasuredHeader.h"

#include <QApplication>
#include <QEvent>
#include <QStyleOptionHeader>
#include <QTableView>

namespace orv {

MeasuredHeader::MeasuredHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

QSize MeasuredHeader::sectionSizeFromContents(int logicalIndex) const {
    const QAbstractItemModel* m = model();
    const Qt::Orientation o = orientation();
    // A heading with its own size, font or icon is not sized by its text alone, so it bypasses the
    // stored sizes.
    if (!m || m->headerData(logicalIndex, o, Qt::SizeHintRole).isValid() ||
        m->headerData(logicalIndex, o, Qt::FontRole).isValid() ||
        m->headerData(logicalIndex, o, Qt::DecorationRole).isValid())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // Polishing may change the style or font, so it has to come before they are read into the
    // setting.
    ensurePolished();
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    const Setting now{style(),   qApp->styleSheet(), styleSheet(),          font(),
                      opt.state, opt.direction,      isSortIndicatorShown()};
    if (!(now == m_setting)) {
        m_sizes.clear();
        m_setting = now;
    }
    const QString text = m->headerData(logicalIndex, o, Qt::DisplayRole).toString();
    if (const auto it = m_sizes.constFind(text); it != m_sizes.constEnd())
        return *it;
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    ++m_measured;
    m_sizes.insert(text, size);
    return size;
}

bool MeasuredHeader::event(QEvent* e) {
    // A style, sheet or font put on it or on a window around it.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange || e->type() == QEvent::Polish)
        m_sizes.clear();
    return QHeaderView::event(e);
}

void measureHeadingsOnce(QTableView* table) {
    // A plain QHeaderView starts with clicking and highlighting off, so both are copied from the
    // old header.
    const auto measuring = [table](const QHeaderView* was) {
        auto* header = new MeasuredHeader(was->orientation(), table);
        header->setSectionsClickable(was->sectionsClickable());
        header->setHighlightSections(was->highlightSections());
        return header;
    };
    // The view deletes its old header when it takes the new one, so connections and settings made
    // on the old one are lost. Call this before HeadingSort::install(), which connects to the
    // header it finds.
    table->setHorizontalHeader(measuring(table->horizontalHeader()));
    table->setVerticalHeader(measuring(table->verticalHeader()));
}

} // namespace orv
