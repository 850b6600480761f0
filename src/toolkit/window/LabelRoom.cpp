#include "toolkit/window/LabelRoom.h"
#include "toolkit/window/AppFilter.h"

#include "toolkit/window/StatusLine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFormLayout>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace orv {

namespace {

// The text the label showed when it was last looked at (set once its window
// has shown with the values it opened with).
constexpr const char* kSeen = "orvLabelSeen";
// The least and most width the label had of its own before it was held.
constexpr const char* kOwnLeast = "orvLabelOwnLeast";
constexpr const char* kOwnMost = "orvLabelOwnMost";

bool isPlain(const QLabel* label) {
    return label->textFormat() == Qt::PlainText ||
           (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

// The lines of a label's text, as the label lays them out.
QStringList linesOf(const QString& t) {
    QString s = t;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return s.split(QLatin1Char('\n'));
}

// The room the label has for its text inside its frame and margins.
QRect textRoom(const QLabel* label) {
    QRect r = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    if (label->indent() > 0) {
        const Qt::Alignment a = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        if (a & Qt::AlignLeft)
            r.setLeft(r.left() + label->indent());
        else if (a & Qt::AlignRight)
            r.setRight(r.right() - label->indent());
    }
    return r;
}

// What the label needs beside its text: frame, margins and indent.
int besideText(const QLabel* label) { return label->width() - textRoom(label).width(); }

// The width of its widest line.
int textWidth(const QLabel* label) {
    int most = 0;
    for (const QString& line : linesOf(label->text()))
        most = std::max(most, label->fontMetrics().horizontalAdvance(line));
    return most;
}

// The box of `layout` (or of a layout inside it) that holds the widget.
QLayout* holderOf(QLayout* layout, const QWidget* w) {
    if (!layout)
        return nullptr;
    if (layout->indexOf(const_cast<QWidget*>(w)) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            if (QLayout* found = holderOf(inner, w))
                return found;
    return nullptr;
}

bool isRow(const QBoxLayout* box) {
    return box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
}

// The stretches right beside the item at `at` in its row (with nothing else
// between): the room taken from them moves nothing else of the row.
QList<QLayoutItem*> stretchesBeside(QBoxLayout* row, int at) {
    QList<QLayoutItem*> out;
    for (int i = at + 1; i < row->count() && row->itemAt(i)->spacerItem(); ++i)
        out << row->itemAt(i);
    for (int i = at - 1; i >= 0 && row->itemAt(i)->spacerItem(); --i)
        out << row->itemAt(i);
    return out;
}

// Whether a layout holds labels and stretches only (hidden widgets aside).
bool labelsOnly(QLayout* layout, int except = -1) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (i == except || item->spacerItem())
            continue;
        if (QWidget* w = item->widget()) {
            if (!w->isHidden() && !qobject_cast<QLabel*>(w))
                return false;
        } else if (QLayout* inner = item->layout()) {
            if (!labelsOnly(inner))
                return false;
        }
    }
    return true;
}

// Whether the item at `at` stands alone across its box: in a row, with
// stretches only beside it; in a column, with labels only above and below it
// (which widen with it, as a column of values does).
bool aloneAcross(QBoxLayout* box, int at) {
    if (!isRow(box))
        return labelsOnly(box, at);
    for (int i = 0; i < box->count(); ++i)
        if (i != at && !box->itemAt(i)->spacerItem())
            return false;
    return true;
}

int indexOfLayout(QLayout* outer, const QLayout* inner) {
    for (int i = 0; i < outer->count(); ++i)
        if (outer->itemAt(i)->layout() == inner)
            return i;
    return -1;
}

// The room a label's row has: the stretches right beside it, and, while it
// stands alone across the box that holds it (a value in a box of values of
// its own), the stretches beside that box in the row that holds it, and so
// up to the window, a scrolled page or a row with other controls.
struct RowRoom {
    QList<QLayoutItem*> beside;   // in its own row
    QList<QLayoutItem*> above;    // in the rows of the boxes that hold it
};

RowRoom roomOfRow(QLabel* label) {
    RowRoom room;
    QWidget* owner = label->parentWidget();
    QLayout* box = holderOf(owner ? owner->layout() : nullptr, label);
    int at = box ? box->indexOf(label) : -1;
    bool first = true;
    while (box && at >= 0) {
        auto* b = qobject_cast<QBoxLayout*>(box);
        if (!b)
            break;
        if (isRow(b))
            (first ? room.beside : room.above) << stretchesBeside(b, at);
        if (!aloneAcross(b, at))
            break;
        first = false;
        if (auto* up = qobject_cast<QLayout*>(box->parent())) {
            at = indexOfLayout(up, box);
            box = up;
            continue;
        }
        // The box fills its widget: up to the row that holds the widget (a
        // page in a scroll area, a tab or a window has none).
        if (!owner || owner->isWindow())
            break;
        QWidget* outer = owner->parentWidget();
        box = holderOf(outer ? outer->layout() : nullptr, owner);
        at = box ? box->indexOf(owner) : -1;
        owner = outer;
    }
    return room;
}

// The label's own width limits and size policy, kept while it is held, and
// the width its text asked for as it was last laid out of its own.
constexpr const char* kOwnPolicy = "orvLabelOwnPolicy";
constexpr const char* kAsked = "orvLabelAsked";
// What a frame or a tab's page around a row may count wider than it draws.
constexpr int kEdges = 4;

void release(QLabel* label) {
    const QVariant least = label->property(kOwnLeast), most = label->property(kOwnMost);
    if (!least.isValid())
        return;
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Policy(label->property(kOwnPolicy).toInt()));
    for (const char* name : {kOwnLeast, kOwnMost, kOwnPolicy, kAsked})
        label->setProperty(name, QVariant());
    label->setSizePolicy(policy);
    label->setMinimumWidth(least.toInt());
    label->setMaximumWidth(most.toInt());
}

// Keeps the label to `width`: it asks for that much and never takes more. In
// a row or a grid it takes just that, so that the items beside it keep their
// places; alone across a column of rows its least stays what its former
// text needed, so that the column needs no more room than it had.
void holdAt(QLabel* label, int width, const QString& former, bool aloneInItsRow) {
    if (!label->property(kOwnLeast).isValid()) {
        label->setProperty(kOwnLeast, label->minimumWidth());
        label->setProperty(kOwnMost, label->maximumWidth());
        label->setProperty(kOwnPolicy, int(label->sizePolicy().horizontalPolicy()));
        int asked = 0;
        if (!qobject_cast<const StatusLine*>(label))
            for (const QString& line : linesOf(former))
                asked = std::max(asked, label->fontMetrics().horizontalAdvance(line));
        label->setProperty(kAsked, std::max(label->minimumWidth(), asked + besideText(label)));
    }
    // (A few pixels short of its room in a row: a frame around the row, a
    // tab's page, may count its edges wider than they are drawn.)
    const int asked = label->property(kAsked).toInt();
    const int least = std::min(aloneInItsRow ? asked : std::max(asked, width - kEdges), std::max(width, 0));
    QSizePolicy policy = label->sizePolicy();
    // A label that needs no room at all lays out as an empty one (an
    // ignored size asks for no least of its text).
    policy.setHorizontalPolicy(least > 0 ? QSizePolicy::Policy(label->property(kOwnPolicy).toInt())
                                         : QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    label->setMinimumWidth(std::max(least, 0));
    label->setMaximumWidth(std::max(width, 0));
}

// Fits the changed label into the room it has: its own width and the spare
// room of the stretches of its row (`left`, shared by the labels changed at
// once). `former` is the text it had before.
void hold(QLabel* label, const QString& former, QHash<QLayoutItem*, int>& left) {
    // A label that asks no room for its text of its own never widens anything.
    if (label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored && !label->property(kOwnLeast).isValid())
        return;
    const int room = label->width();
    const int natural = textWidth(label) + besideText(label);
    if (natural <= room && !label->property(kOwnLeast).isValid())
        return;
    if (natural <= room) {
        release(label);
        return;
    }
    // The stretches right beside it first, then those beside the boxes that
    // hold it alone: a text is cut only when it is wider than all of them.
    const RowRoom rowRoom = roomOfRow(label);
    auto take = [&](const QList<QLayoutItem*>& items, int wanted) {
        int got = 0;
        for (QLayoutItem* item : items) {
            if (!left.contains(item))
                left.insert(item, std::max(0, item->geometry().width() - item->minimumSize().width()));
            const int part = std::min(wanted - got, left[item]);
            left[item] -= part;
            got += part;
        }
        return got;
    };
    const int extra = take(rowRoom.beside, natural - room);
    const int above = take(rowRoom.above, natural - room - extra);
    if (natural <= room + extra + above) {
        release(label);
        return;
    }
    // What fits shows, to a bare "…" in a label that has next to no room:
    // the whole text is in its hint, and nothing beside it moves.
    // Alone across its row: in the column of rows that fills its parent
    // (and given no room from the rows above it).
    QWidget* parent = label->parentWidget();
    auto* box = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
    const bool alone = box && box->indexOf(label) >= 0 && !isRow(box) && above == 0;
    holdAt(label, room + extra + above, former, alone);
}

void paintCut(QLabel* label) {
    QPainter p(label);
    {
        // Its frame, as the label draws it (a style sheet's border too).
        QStyleOptionFrame opt;
        opt.initFrom(label);
        opt.rect = label->frameRect();
        opt.frameShape = label->frameShape();
        opt.lineWidth = label->lineWidth();
        opt.midLineWidth = label->midLineWidth();
        if (label->frameShadow() == QFrame::Sunken)
            opt.state |= QStyle::State_Sunken;
        else if (label->frameShadow() == QFrame::Raised)
            opt.state |= QStyle::State_Raised;
        label->style()->drawControl(QStyle::CE_ShapedFrame, &opt, &p, label);
    }
    label->style()->drawItemText(&p, textRoom(label),
                                 QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                                 label->palette(), label->isEnabled(), shownLabelText(label),
                                 label->foregroundRole());
}

class LabelRoomFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::Resize:
            // Before the widget's layout works out its room again, on either
            // road: a layout asked again, or the widget given a new size.
            if (watched->isWidgetType())
                holdChangedLabels(static_cast<QWidget*>(watched));
            return false;
        case QEvent::Show:
            // Once the window that shows it has done its opening work (the
            // values it fills in as it shows), the label keeps to its room.
            if (auto* label = qobject_cast<QLabel*>(watched); label && !label->property(kSeen).isValid())
                QTimer::singleShot(0, label, [label] {
                    if (!label->property(kSeen).isValid())
                        label->setProperty(kSeen, label->text());
                });
            return false;
        case QEvent::Paint:
            // (A StatusLine paints and hints what fits of itself.)
            if (auto* label = qobject_cast<QLabel*>(watched);
                label && !qobject_cast<StatusLine*>(label) && keepsToItsRoom(label) && isCut(label)) {
                paintCut(label);
                return true;
            }
            return false;
        case QEvent::ToolTip:
            if (auto* label = qobject_cast<QLabel*>(watched);
                label && !qobject_cast<StatusLine*>(label) && keepsToItsRoom(label) && isCut(label)) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), label->text(), label);
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

} // namespace

bool isFieldCaption(const QLabel* label) {
    if (label->buddy())
        return true;
    const QWidget* parent = label->parentWidget();
    auto* form = qobject_cast<QFormLayout*>(holderOf(parent ? parent->layout() : nullptr, label));
    if (!form)
        return false;
    int row = -1;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    form->getWidgetPosition(const_cast<QLabel*>(label), &row, &role);
    return role == QFormLayout::LabelRole;
}

bool keepsToItsRoom(const QLabel* label) {
    if (!label || label->isWindow() || label->wordWrap() ||
        isFieldCaption(label) || !label->pixmap().isNull() || label->movie() || !isPlain(label) ||
        label->objectName().startsWith(QLatin1String("qt_")))
        return false;
    for (const QWidget* p = label->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return false;
    return true;
}

bool isCut(const QLabel* label) {
    return !label->text().isEmpty() && textWidth(label) > textRoom(label).width();
}

QString shownLabelText(const QLabel* label) {
    QStringList lines = linesOf(label->text());
    const int room = std::max(0, textRoom(label).width());
    for (QString& line : lines)
        line = label->fontMetrics().elidedText(line, Qt::ElideRight, room);
    return lines.join(QLatin1Char('\n'));
}

QString labelHint(const QLabel* label) {
    if (const auto* line = qobject_cast<const StatusLine*>(label))
        return line->hintText();
    return keepsToItsRoom(label) && isCut(label) ? label->text() : label->toolTip();
}

void holdChangedLabels(QWidget* parent) {
    if (!parent || !parent->isVisible())
        return;
    QHash<QLayoutItem*, int> left;
    for (QLabel* label : parent->findChildren<QLabel*>()) {
        const QVariant seen = label->property(kSeen);
        if (!seen.isValid() || seen.toString() == label->text() || !label->isVisible() || !keepsToItsRoom(label))
            continue;
        label->setProperty(kSeen, label->text());
        hold(label, seen.toString(), left);
    }
}

void installLabelRoom() { installAppFilterOnce<LabelRoomFilter>(); }

} // namespace orv
