#pragma once
// A grid's header that measures each of its headings once: Qt's header
// measures every section again whenever the grid's rows change (a
// register's row numbers and column headings at each read, each through the
// style sheet's rules and a text layout). The size it gives a heading is the
// one Qt's header gives it, for the same text, font, state and style: a
// change of any of them (the style, its sheet, the header's font) measures
// them anew, and a heading with a size, font or picture of its own is Qt's
// to measure each time.
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QStyle>

class QTableView;

namespace orv {

class MeasuredHeader : public QHeaderView {
public:
    explicit MeasuredHeader(Qt::Orientation orientation, QWidget* parent = nullptr);
    // The headings Qt's header measured for it so far.
    int measured() const { return m_measured; }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool event(QEvent* e) override;

private:
    // What Qt's measure reads beside the heading's text.
    struct Setting {
        const QStyle* style = nullptr;
        QString appSheet;
        QString ownSheet;
        QFont font;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool sortShown = false;
        bool operator==(const Setting& o) const {
            return style == o.style && state == o.state && direction == o.direction && sortShown == o.sortShown &&
                   font == o.font && ownSheet == o.ownSheet && appSheet == o.appSheet;
        }
    };
    mutable Setting m_setting;
    mutable QHash<QString, QSize> m_sizes;
    mutable int m_measured = 0;
};

// Gives the table headers that measure their headings once, set as the
// table's own were (headings that select their row or column when clicked
// and light up with the current cell); before the table is filled or shown.
void measureHeadingsOnce(QTableView* table);

} // namespace orv
