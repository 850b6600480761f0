/*
 * Shows the boxes of a board as child frames and scrolls them by whole rows. setBoxes deletes the
 * old frames, builds one per place and ends in relayout, which takes the positions from
 * layoutBoard, returns to the first row and announces the caption. Scrolling shifts the frames
 * themselves, so m_scroll must change together with their position. Clearing and resizing go
 * through relayout as well.
 */
#include "BoardView.h"

#include "data/Session.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/window/OwnGround.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QTextEdit>
#include <QToolButton>

namespace orv::workforce {

BoardView::BoardView(QWidget* parent, BoardGeometry g) : QWidget(parent), m_g(g) {
    setObjectName(QStringLiteral("pnlBoard"));
    setMinimumSize(m_g.cellWidth + m_g.margin, m_g.cellHeight + m_g.margin);
}

// The buttons stay the caller's and are used through plain pointers, so they must live as long as
// the board updates them. Either may be null.
void BoardView::setArrows(QToolButton* up, QToolButton* down) {
    m_up = up;
    m_down = down;
    updateArrows();
}

// Deleting a frame also deletes the labels and the text inside it. The list is emptied before
// relayout, which would otherwise move deleted widgets.
void BoardView::clear() {
    qDeleteAll(m_boxes);
    m_boxes.clear();
    relayout();
}

void BoardView::setBoxes(const QList<BoardBox>& boxes, const QString& title) {
    clear();
    for (const BoardBox& b : boxes) {
        const QString id = QString::number(b.place);
        auto* box = new QFrame(this);
        box->setObjectName(QStringLiteral("pnlBox_") + id);
        box->setFrameShape(QFrame::StyledPanel);
        // The selector names this one frame, because QLabel derives from QFrame and a rule for
        // plain QFrame would match the labels inside too.
        setOwnGround(box, QColor(0x30, 0x30, 0x30), {}, QStringLiteral("QFrame#pnlBox_") + id);
        box->resize(m_g.boxWidth, m_g.boxHeight);
        const int inner = m_g.boxHeight - 29;   // below the caption line
        auto* name = new QLabel(b.name, box);
        name->setObjectName(QStringLiteral("lbP_") + id);
        name->setStyleSheet(QStringLiteral("color: yellow; font-size: 8pt;"));
        name->setGeometry(9, 5, m_g.boxWidth - 18, 16);
        auto* picture = new QLabel(box);
        picture->setObjectName(QStringLiteral("imgP_") + id);
        picture->setScaledContents(true);
        picture->setGeometry(9, 23, (m_g.boxWidth - 27) / 2, inner);
        loadImgDB(picture, accountUtente(), QStringLiteral("LUOGO"), 0, b.place, QStringLiteral("png"),
                  QStringLiteral("IMG1"));
        // With the default width of 343 the picture takes (343 - 27) / 2 = 158 from 9, the list
        // starts at 179 and is 343 - 179 - 6 = 158 wide as well.
        const int listLeft = 9 + (m_g.boxWidth - 27) / 2 + 12;
        auto* kind = new QLabel(title, box);
        kind->setObjectName(QStringLiteral("lbP_") + id + QStringLiteral("_PR"));
        kind->setStyleSheet(QStringLiteral("color: white; font-size: 7pt;"));
        kind->setGeometry(listLeft, 7, m_g.boxWidth - listLeft - 6, 14);
        auto* list = new QTextEdit(box);
        list->setObjectName(QStringLiteral("mmP_") + id);
        list->setReadOnly(true);
        setOwnGround(list, QColor(0x20, 0x20, 0x20));
        QString html;
        for (const BoardLine& l : b.lines)
            html += QStringLiteral("<div style='color:%1'>%2</div>")
                        .arg(l.entry ? QStringLiteral("lime") : QStringLiteral("red"), l.text.toHtmlEscaped());
        // The operator names were escaped above, so a "<" or "&" in one shows as typed and can't
        // break the markup.
        list->setHtml(html);
        list->setGeometry(listLeft, 23, m_g.boxWidth - listLeft - 6, inner);
        // A child added to a parent that is already visible stays hidden until it is shown.
        box->show();
        m_boxes << box;
    }
    relayout();
}

// The positions are unscrolled, so moving every box to its own drops any earlier shift; m_scroll
// has to return to 0 with it.
void BoardView::relayout() {
    m_layout = layoutBoard(m_boxes.size(), width(), height(), m_g);
    m_scroll = 0;
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->move(m_layout.positions[i]);
    emit captionChanged(boardCaption(m_layout));
    updateArrows();
}

void BoardView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

void BoardView::updateArrows() {
    // With 5 rows of which 2 are visible, the up arrow stays until m_scroll reaches 3, when the
    // last row is in view.
    const bool more = m_layout.rows > m_layout.visibleRows && m_layout.rows - m_layout.visibleRows > m_scroll;
    if (m_up)
        m_up->setVisible(more);
    if (m_down)
        m_down->setVisible(m_scroll != 0);
}

// "Up" is the way the boxes move: the rows below come into view. At the end only the arrows are
// refreshed.
void BoardView::scrollUp() {
    if (m_layout.rows - m_layout.visibleRows <= m_scroll) {
        updateArrows();
        return;
    }
    ++m_scroll;
    for (QWidget* b : m_boxes)
        b->move(b->x(), b->y() - m_g.cellHeight);
    updateArrows();
}

void BoardView::scrollDown() {
    if (m_scroll == 0) {
        updateArrows();
        return;
    }
    --m_scroll;
    for (QWidget* b : m_boxes)
        b->move(b->x(), b->y() + m_g.cellHeight);
    updateArrows();
}

} // namespace orv::workforce
