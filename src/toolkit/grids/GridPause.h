#pragma once
#include <QPointer>
#include <QWidget>
#include <vector>

class QAbstractItemView;

namespace orv {

// A grid's display held while its rows are rebuilt: its cells and its
// headings are not drawn until the hold ends, then drawn once. The grid's
// frame, scroll bars and corner are not held: they draw again only where
// they change (a whole grid held has Qt draw every part of it again when
// the hold ends, each scroll bar and frame as well). A part already held
// (a hold within a hold) stays held when the inner one ends.
class GridPause {
public:
    explicit GridPause(QAbstractItemView* grid);
    ~GridPause() { resume(); }
    GridPause(const GridPause&) = delete;
    GridPause& operator=(const GridPause&) = delete;
    // Ends the hold before the end of its scope.
    void resume();

private:
    std::vector<QPointer<QWidget>> m_held;
};

} // namespace orv
