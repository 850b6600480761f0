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
#include <QScrollBar>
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
        // Rows scrolled into view that hold a name on two lines grow to two
        // lines; the columns keep their widths.
        if (auto* table = qobject_cast<QTableView*>(header->parentWidget()))
            connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, table] {
                if (m_rowsPending || !showsTwoLineRows(table))
                    return;
                m_rowsPending = true;
                QTimer::singleShot(0, this, [this, table] {
                    m_rowsPending = false;
                    setTwoLineRows(table, true);
                });
            });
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
        // Another list: it has held no row yet.
        m_heldRows = false;
        noteRows();
        if (!m_model)
            return;
        connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int, int) {
            if (o == m_header->orientation())
                raiseAll();
        });
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
            noteRows();
            raiseAll();
            fitLater();
        });
        connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
            m_heldRows = true;
            fitLater();
        });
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

    void noteRows() {
        if (m_model && m_model->rowCount() > 0)
            m_heldRows = true;
    }

public:
    bool mayWiden(int logical) const { return mayRaise(logical); }
    // Whether the grid's list has shown a row since it was set: until then
    // its widths are the window's guesses, not room its texts took.
    bool heldRows() {
        noteRows();
        return m_heldRows;
    }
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
    bool m_rowsPending = false;
    bool m_heldRows = false;
    int m_minimumHeight = 0;
    bool m_twoLines = false;
    bool m_painting = false;
};

HeadingGuard* guardOf(const QHeaderView* header) {
    return header ? header->findChild<HeadingGuard*>(QString::fromLatin1(kGuardName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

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
    // A grid that has never held a row is fitted to its headings (it has no
    // texts to give room to): columns wider than their headings give what
    // they have to spare until the grid shows whole, as for a grid that
    // scrolls sideways. One that held rows keeps the room its texts took.
    if (!guard || !view || !view->model() || header->orientation() != Qt::Horizontal ||
        (view->model()->rowCount(view->rootIndex()) == 0 && guard->heldRows()))
        return;
    std::vector<ColumnRoom> columns = columnRooms(header);
    // Worked out with the texts on one line: names shown on two lines take
    // back their room first when it comes.
    for (ColumnRoom& c : columns)
        c.cells = c.cellsOneLine;
    struct Cut {
        int logical, size, need, twoLines;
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
            stretchedCuts.push_back({c.logical, c.size, c.cells, c.cellsTwoLines});
        if (!guard->mayWiden(c.logical))
            continue;
        if (c.cells > c.size)
            cuts.push_back({c.logical, c.size, c.cells, c.cellsTwoLines});
        else if (c.surplus() > 0)
            donors.push_back({c.logical, c.size, c.surplusOnOneLine(), c.surplus() - c.surplusOnOneLine()});
    }
    // A pixel kept back: the grid's last line never pushes it into a side scroll.
    const int shown = std::min(header->viewport()->width(), view->viewport()->width());
    // A grid that scrolls sideways gives what its columns have to spare
    // until it shows whole; a cut text takes what it needs besides (a
    // column never wider than the grid), the grid scrolling a little further
    // where the room is not there.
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
    // What is left short of the grid's width after every column gave: names
    // on two lines where that makes the grid whole, else a sideways scroll.
    const auto fitWidths = [&] {
        int want = used - shown + 1;
        for (const Cut& cut : cuts)
            want += std::max(0, std::min(cut.need, shown) - cut.size);
        take(want);
        std::vector<int> target(header->count(), 0);
        int total = 0;
        for (const ColumnRoom& c : columns) {
            int size = c.stretched ? c.taken : header->sectionSize(c.logical);
            for (const Cut& cut : cuts)
                if (cut.logical == c.logical)
                    size = std::max(size, std::min(cut.need, shown));
            target[c.logical] = size;
            total += size;
        }
        int over = total - (shown - 1);
        struct Gain {
            int logical, gain;
        };
        std::vector<Gain> gains;
        if (over > 0 && mayShowTwoLineRows(view))
            for (const ColumnRoom& c : columns)
                if (guard->mayWiden(c.logical) && c.cellsTwoLines < c.cellsOneLine)
                    if (const int gain = target[c.logical] - std::max(c.least, c.cellsTwoLines); gain > 0)
                        gains.push_back({c.logical, gain});
        std::sort(gains.begin(), gains.end(), [](const Gain& a, const Gain& b) { return a.gain > b.gain; });
        int gainable = 0;
        for (const Gain& g : gains)
            gainable += g.gain;
        const bool twoLines = over > 0 && !gains.empty() && gainable >= over;
        if (twoLines)
            for (const Gain& g : gains) {
                const int part = std::min(g.gain, over);
                target[g.logical] -= part;
                over -= part;
            }
        for (const ColumnRoom& c : columns)
            if (guard->mayWiden(c.logical) && target[c.logical] != header->sectionSize(c.logical))
                guard->widen(c.logical, target[c.logical]);
        setTwoLineRows(view, twoLines);
    };
    if (scrolls) {
        fitWidths();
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
    for (Cut& cut : stretchedCuts) {
        cut.size += take(cut.need - cut.size);
        cuts.push_back(cut);
    }
    // Texts still short of one line show on two where they are whole so; a
    // grid on two lines whose names no longer fit them is fitted again.
    bool twoLines = false;
    for (const Cut& cut : cuts) {
        const int size = header->sectionResizeMode(cut.logical) == QHeaderView::Stretch
                             ? cut.size
                             : header->sectionSize(cut.logical);
        if (size >= cut.need)
            continue;
        if (cut.twoLines < cut.need && size + 1 >= cut.twoLines)
            twoLines = true;
        else if (showsTwoLineRows(view)) {
            fitWidths();
            return;
        }
    }
    setTwoLineRows(view, twoLines);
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
    const bool twoLineRows = view && showsTwoLineRows(view);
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
        room.cellsOneLine = room.cellsTwoLines = room.cells = cellWidths(view, c, false).oneLine;
        room.least = std::max(headingLeastWidth(header, c), header->minimumSectionSize());
        room.stretched = c == last && header->stretchLastSection();
        // A stretched last column takes what is left: it counts only what its
        // heading and its texts need, never below the grid's default width.
        room.taken = room.stretched ? std::max({room.heading, room.cells,
                                                std::min(room.size, header->defaultSectionSize())})
                                    : room.size;
        out.push_back(room);
    }
    // Names on two lines are measured only for a grid that shows them, or
    // that is short of room and could show whole with every column at its
    // heading's least.
    int used = 0, least = 0;
    bool cut = false;
    const int shown = view ? std::min(header->viewport()->width(), view->viewport()->width()) : 0;
    for (const ColumnRoom& room : out) {
        used += room.taken;
        const int oneLine = std::max(room.taken, std::min(room.cellsOneLine, shown));
        least += room.stretched ? room.taken : std::min(room.least, oneLine);
        cut = cut || room.cellsOneLine > room.size;
    }
    if (twoLineRows || ((cut || used > shown) && least < shown && mayShowTwoLineRows(view)))
        for (ColumnRoom& room : out) {
            room.cellsTwoLines = cellWidths(view, room.logical).twoLines;
            room.cells = twoLineRows ? room.cellsTwoLines : room.cellsOneLine;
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
    // A name the grid shows on two lines needs only its longer line.
    const CellWidths widths = cellWidth(view, index, showsTwoLineRows(view));
    const int grid = qobject_cast<const QTableView*>(view) && static_cast<const QTableView*>(view)->showGrid() ? 1 : 0;
    const int need = (showsTwoLineRows(view) ? widths.twoLines : widths.oneLine) - grid;
    // What the cell shows of itself inside the list's visible part.
    const int room = view->visualRect(index).intersected(view->viewport()->rect()).width();
    return need > room ? text : QString();
}

void installWholeHeadings() { installAppFilterOnce<WholeHeadingsFilter>(); }

} // namespace orv
