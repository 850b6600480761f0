#pragma once
// A board of place boxes on a scrolled-by-row surface: each box shows the
// place's name, its picture and its coloured operator lines. The geometry
// is a parameter so that every console lays its boxes out alike.
#include "Boards.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace orv::workforce {

class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(QWidget* parent, BoardGeometry g = {});

    // Replaces the boxes; title is "PRESENZE" or "PASSAGGI".
    void setBoxes(const QList<BoardBox>& boxes, const QString& title);
    void clear();
    // One row up or down; the arrows follow.
    void scrollUp();
    void scrollDown();
    const BoardLayout& layoutNow() const { return m_layout; }
    int scrollRows() const { return m_scroll; }
    // The arrows of the console's header, shown only when needed.
    void setArrows(QToolButton* up, QToolButton* down);

signals:
    void captionChanged(const QString& caption);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayout();
    void updateArrows();
    BoardGeometry m_g;
    QList<QWidget*> m_boxes;
    BoardLayout m_layout;
    int m_scroll = 0;
    QToolButton *m_up = nullptr, *m_down = nullptr;
};

} // namespace orv::workforce
