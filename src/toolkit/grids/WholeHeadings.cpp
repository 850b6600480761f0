#include "toolkit/grids/WholeHeadings.h"
#include "toolkit/grids/CellLines.h"
#include "toolkit/grids/HeadingLines.h"
#include "toolkit/window/AppFilter.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace orv {

namespace {

constexpr const char* kGuardName = "orvWholeHeadings";

// Raises the header's columns to their headings' widths, except those the
// user has sized with the mouse.
class HeadingGuard : public QObject {
public:
    explicit HeadingGuard(QHeaderView* header)
        : QObject(header), m_header(header), m_viewport(header->viewport()), m_minimumHeight(header->minimumHeight()) {
        setObjectName(QString::fromLatin1(kGuardName));
        m_viewport->installEventFilter(this);
        header->installEventFilter(this);
        connect(header, &QHeaderView::sectionResized, this, &HeadingGuard::resized);
        connect(header, &QHeaderView::sectionCountChanged, this, [this] {
            m_userSized.clear();
            watchModel();
            raiseAll();
            fitLater();
        });
        watchModel();
        raiseAll();
        fitLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_header) {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
                fitLater();
            return false;
        }
        // The viewport kept from the start: its last events come while the
        // header is being destroyed, when the header's methods are no longer there.
        if (watched == m_viewport) {
            // Headings on two lines drawn over what the header painted.
            if (event->type() == QEvent::Paint && !m_painting && m_twoLines) {
                m_painting = true;
                QCoreApplication::sendEvent(m_viewport, event);
                m_painting = false;
                paintTwoLineHeadings(m_header, static_cast<QPaintEvent*>(event));
                return true;
            }
            // Sizes changed between a press and its release are the user's.
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                m_byUser = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            else if (event->type() == QEvent::MouseButtonRelease)
                m_byUser = false;
        }
        return false;
    }

private:
    void watchModel() {
        if (m_model == m_header->model())
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = m_header->model();
        if (!m_model)
            return;
        connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int, int) {
            if (o == m_header->orientation())
                raiseAll();
        });
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
            raiseAll();
            fitLater();
        });
        // A list filled or emptied (a filter that leaves no row): fitted again.
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &HeadingGuard::fitLater);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &HeadingGuard::fitLater);
        connect(m_model, &QAbstractItemModel::layoutChanged, this, &HeadingGuard::fitLater);
        connect(m_model, &QAbstractItemModel::dataChanged, this, &HeadingGuard::fitLater);
    }

    // The texts are measured once the grid has settled, however many changes came.
    void fitLater() {
        if (m_fitPending)
            return;
        m_fitPending = true;
        QTimer::singleShot(0, this, [this] {
            m_fitPending = false;
            giveRoomToCutTexts(m_header);
            fitHeight();
        });
    }

    bool mayRaise(int logical) const {
        if (m_userSized.contains(logical) || m_header->isSectionHidden(logical) ||
            m_header->sectionResizeMode(logical) != QHeaderView::Interactive)
            return false;
        // A stretched last column takes what is left: raising it would fight the stretch.
        return !(m_header->stretchLastSection() && m_header->visualIndex(logical) == m_header->count() - 1);
    }

    void raise(int logical, int size) {
        if (size <= 0 || !mayRaise(logical))
            return;
        const int need = headingWidth(m_header, logical);
        if (size >= need)
            return;
        m_busy = true;
        m_header->resizeSection(logical, need);
        m_busy = false;
    }

    void raiseAll() {
        watchModel();
        for (int c = 0; c < m_header->count(); ++c)
            raise(c, m_header->sectionSize(c));
        fitHeight();
    }

    void resized(int logical, int, int size) {
        if (m_busy)
            return;
        if (m_byUser) {
            m_userSized.insert(logical);
            return;
        }
        // Size 0: the column is being hidden.
        raise(logical, size);
        // Widths the window sets itself (scaled with the window, say) are
        // fitted again once it has set them all.
        fitLater();
    }

public:
    bool mayWiden(int logical) const { return mayRaise(logical); }
    void widen(int logical, int size) {
        m_busy = true;
        m_header->resizeSection(logical, size);
        m_busy = false;
    }

    // The header one line higher while a heading shows on two lines; back to
    // its own height when none does.
    void fitHeight() {
        if (m_header->orientation() != Qt::Horizontal)
            return;
        const int need = headerHeightNeeded(m_header);
        const bool twoLines = need > m_header->sizeHint().height();
        const int minimum = twoLines ? std::max(m_minimumHeight, need) : m_minimumHeight;
        if (twoLines == m_twoLines && m_header->minimumHeight() == minimum)
            return;
        m_twoLines = twoLines;
        m_header->setMinimumHeight(minimum);
        // The grid places its rows below the header's new height.
        emit m_header->geometriesChanged();
        m_header->viewport()->update();
    }

private:
    QHeaderView* m_header;
    QObject* m_viewport;
    QPointer<QAbstractItemModel> m_model;
    QSet<int> m_userSized;
    bool m_byUser = false;
    bool m_busy = false;
    bool m_fitPending = false;
    int m_minimumHeight = 0;
    bool m_twoLines = false;
    bool m_painting = false;
};

HeadingGuard* guardOf(const QHeaderView* header) {
    return header ? header->findChild<HeadingGuard*>(QString::fromLatin1(kGuardName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

} // namespace

bool mayWidenColumn(const QHeaderView* header, int logicalIndex) {
    const HeadingGuard* guard = guardOf(header);
    return guard ? guard->mayWiden(logicalIndex)
                 : header && !header->isSectionHidden(logicalIndex) &&
                       header->sectionResizeMode(logicalIndex) == QHeaderView::Interactive;
}

namespace {

class WholeHeadingsFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* header = qobject_cast<QHeaderView*>(watched); header && header->orientation() == Qt::Horizontal)
                keepHeadingsWhole(header);
            return false;
        }
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
        if (!view || view->viewport() != watched || !view->model())
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view->indexAt(help->pos());
        // A cell with a hint of its own: the view shows it.
        if (!index.isValid() || view->model()->data(index, Qt::ToolTipRole).isValid())
            return false;
        const QString hint = cellHint(view, index);
        if (hint.isEmpty())
            return false;
        QToolTip::showText(help->globalPos(), hint, view->viewport(), view->visualRect(index));
        return true;
    }
};

} // namespace

int headingWidth(const QHeaderView* header, int logicalIndex) {
    if (!header || logicalIndex < 0 || logicalIndex >= header->count() || header->isSectionHidden(logicalIndex))
        return 0;
    return header->sectionSizeHint(logicalIndex);
}

void giveRoomToCutTexts(QHeaderView* header) {
    HeadingGuard* guard = guardOf(header);
    auto* view = header ? qobject_cast<QAbstractItemView*>(header->parentWidget()) : nullptr;
    // An empty grid (one that never held a row, or one a filter emptied) has
    // no texts to give room to: its columns wider than their headings give
    // what they hold beyond them until it shows whole, as in a grid that
    // scrolls sideways; the columns the user sized keep their widths.
    if (!guard || !view || !view->model() || header->orientation() != Qt::Horizontal)
        return;
    const std::vector<ColumnRoom> columns = columnRooms(header);
    struct Cut {
        int logical, size, need;
    };
    // What a column gives: first what keeps its heading on one line, then
    // what its heading on two lines frees.
    struct Donor {
        int logical, size, oneLine, twoLines;
    };
    std::vector<Cut> cuts;
    std::vector<Donor> donors;
    // Columns the header stretches to fill the grid (a name beside short
    // columns): what the others give goes to them.
    std::vector<Cut> stretchedCuts;
    int used = 0;
    for (const ColumnRoom& c : columns) {
        used += c.taken;
        if (!c.stretched && header->sectionResizeMode(c.logical) == QHeaderView::Stretch && c.cells > c.size)
            stretchedCuts.push_back({c.logical, c.size, c.cells});
        if (!guard->mayWiden(c.logical))
            continue;
        if (c.cells > c.size)
            cuts.push_back({c.logical, c.size, c.cells});
        else if (c.surplus() > 0)
            donors.push_back({c.logical, c.size, c.surplusOnOneLine(), c.surplus() - c.surplusOnOneLine()});
    }
    // A pixel kept back: the grid's last line never pushes it into a side scroll.
    const int shown = std::min(header->viewport()->width(), view->viewport()->width());
    const bool scrolls = used > shown;
    int spare = scrolls ? 0 : std::max(0, shown - used - 1);
    const auto take = [&donors, guard](int want) {
        int got = 0;
        for (const bool twoLines : {false, true}) {
            for (Donor& d : donors) {
                if (got >= want)
                    return got;
                int& has = twoLines ? d.twoLines : d.oneLine;
                const int part = std::min(has, want - got);
                if (part <= 0)
                    continue;
                has -= part;
                d.size -= part;
                guard->widen(d.logical, d.size);
                got += part;
            }
        }
        return got;
    };
    // The widest spare first.
    std::sort(donors.begin(), donors.end(),
              [](const Donor& a, const Donor& b) { return a.oneLine + a.twoLines > b.oneLine + b.twoLines; });
    // The least cut first, so that as many texts as the room allows show whole.
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.need - a.size < b.need - b.size; });
    // Names that do not fit the grid on one line: every column gives what it
    // has to spare, each cut text takes what it needs on one line (a column
    // never wider than the grid) and the grid scrolls sideways for the rest.
    const auto scrollForTheRest = [&] {
        int want = used - shown + 1;
        for (const Cut& cut : cuts)
            want += std::max(0, std::min(cut.need, shown) - cut.size);
        take(want);
        for (const Cut& cut : cuts)
            if (const int size = std::max(header->sectionSize(cut.logical), std::min(cut.need, shown));
                size != header->sectionSize(cut.logical))
                guard->widen(cut.logical, size);
    };
    if (scrolls) {
        scrollForTheRest();
        return;
    }
    for (const Cut& cut : cuts) {
        const int want = cut.need - cut.size;
        int give = std::min(spare, want);
        spare -= give;
        give += take(want - give);
        if (give > 0)
            guard->widen(cut.logical, cut.size + give);
    }
    // A stretched column takes what the others give as the header lays it
    // out again; it counts as that wide from now on.
    for (Cut& cut : stretchedCuts)
        cut.size += take(cut.need - cut.size);
    if (std::any_of(cuts.begin(), cuts.end(),
                    [header](const Cut& cut) { return header->sectionSize(cut.logical) < cut.need; })) {
        scrollForTheRest();
        return;
    }
    // Room left: headings on two lines back on one, the least short first.
    if (spare <= 0)
        return;
    std::vector<const ColumnRoom*> broken;
    for (const ColumnRoom& c : columns)
        if (guard->mayWiden(c.logical) && header->sectionSize(c.logical) < c.heading &&
            std::none_of(cuts.begin(), cuts.end(), [&c](const Cut& cut) { return cut.logical == c.logical; }))
            broken.push_back(&c);
    std::sort(broken.begin(), broken.end(), [header](const ColumnRoom* a, const ColumnRoom* b) {
        return a->heading - header->sectionSize(a->logical) < b->heading - header->sectionSize(b->logical);
    });
    for (const ColumnRoom* c : broken) {
        const int size = header->sectionSize(c->logical);
        if (c->heading - size > spare)
            break;
        spare -= c->heading - size;
        guard->widen(c->logical, c->heading);
    }
}

std::vector<ColumnRoom> columnRooms(const QHeaderView* header) {
    std::vector<ColumnRoom> out;
    if (!header)
        return out;
    auto* view = qobject_cast<const QAbstractItemView*>(header->parentWidget());
    int last = -1;
    for (int v = header->count() - 1; v >= 0 && last < 0; --v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            last = header->logicalIndex(v);
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        ColumnRoom room;
        room.logical = c;
        room.size = header->sectionSize(c);
        room.heading = headingWidth(header, c);
        room.cells = cellWidths(view, c);
        room.least = std::max(headingLeastWidth(header, c), header->minimumSectionSize());
        room.stretched = c == last && header->stretchLastSection();
        // A stretched last column takes what is left: it counts only what its
        // heading and its texts need, never below the grid's default width.
        room.taken = room.stretched ? std::max({room.heading, room.cells,
                                                std::min(room.size, header->defaultSectionSize())})
                                    : room.size;
        out.push_back(room);
    }
    return out;
}

void keepHeadingsWhole(QHeaderView* header) {
    if (!header || guardOf(header))
        return;
    new HeadingGuard(header);
}

QString cellHint(const QAbstractItemView* view, const QModelIndex& index) {
    if (!view || !index.isValid())
        return {};
    const QVariant own = index.data(Qt::ToolTipRole);
    if (own.isValid())
        return own.toString();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    const int grid = qobject_cast<const QTableView*>(view) && static_cast<const QTableView*>(view)->showGrid() ? 1 : 0;
    const int need = cellWidth(view, index) - grid;
    // What the cell shows of itself inside the list's visible part.
    const int room = view->visualRect(index).intersected(view->viewport()->rect()).width();
    return need > room ? text : QString();
}

void installWholeHeadings() { installAppFilterOnce<WholeHeadingsFilter>(); }

} // namespace orv
