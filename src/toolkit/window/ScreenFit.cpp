#include "toolkit/window/ScreenFit.h"
#include "toolkit/window/AppFilter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <algorithm>

namespace orv {

namespace {

constexpr const char* kFitted = "orvScreenFitted";
constexpr const char* kBodyName = "scrollCorpo";

// Frame and title bar of a window as window managers draw them.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;

// Whether a layout item is a row of buttons: push buttons (or a button box),
// with at most labels, check boxes and spacers beside them.
bool isButtonRow(QLayoutItem* item) {
    if (!item)
        return false;
    if (QWidget* w = item->widget()) {
        if (qobject_cast<QDialogButtonBox*>(w))
            return true;
        bool buttons = false;
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QPushButton*>(c) || qobject_cast<QDialogButtonBox*>(c))
                buttons = true;
            else if (!qobject_cast<QLabel*>(c) && !qobject_cast<QAbstractButton*>(c))
                return false;
        }
        return buttons && w->layout();
    }
    QLayout* l = item->layout();
    if (!l)
        return false;
    bool buttons = false;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* c = l->itemAt(i);
        if (c->spacerItem())
            continue;
        QWidget* w = c->widget();
        if (!w)
            return false;
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QDialogButtonBox*>(w))
            buttons = true;
        else if (!qobject_cast<QLabel*>(w) && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QAbstractButton*>(w))
            return false;
    }
    return buttons;
}

bool isQtsOwn(const QWidget* w) {
    const char* name = w->metaObject()->className();
    return name[0] == 'Q' && name[1] != 0 && name[1] >= 'A' && name[1] <= 'Z';
}

// Puts the body of the window (everything of its layout but the row of
// buttons at its foot) into a scroll area.
void scrollBody(QWidget* window) {
    QLayout* old = window->layout();
    if (!old || fittedBody(window))
        return;
    const QMargins margins = old->contentsMargins();
    QLayoutItem* foot = nullptr;
    auto* box = qobject_cast<QBoxLayout*>(old);
    if (box && (box->direction() == QBoxLayout::TopToBottom) && box->count() > 1 &&
        isButtonRow(box->itemAt(box->count() - 1))) {
        foot = box->takeAt(box->count() - 1);
        old->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
    }
    // The body goes into the scroll area before it takes the widgets: each
    // widget moved is styled again (the program's style sheet), and moved
    // once rather than twice (into a loose body, then with it).
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QString::fromLatin1(kBodyName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("pnlCorpo"));
    scroll->setWidget(body);
    body->setLayout(old);   // takes the layout and its widgets away from the window
    auto* root = new QVBoxLayout(window);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(scroll, 1);
    if (foot) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(margins.left(), 6, margins.right(), margins.bottom());
        if (QWidget* w = foot->widget()) {
            delete foot;
            row->addWidget(w);
        } else if (QLayout* l = foot->layout()) {
            l->setParent(nullptr);
            row->addLayout(l);
        }
        root->addLayout(row);
    }
    scroll->show();
    body->show();
    root->activate();
}

// The pages of the window's outermost tab widgets scroll each on its own, so
// that the tab bar and what lies around the tabs stay in place.
void scrollTabPages(QWidget* window) {
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (tabs->window() != window)
            continue;
        bool nested = false;
        for (QWidget* p = tabs->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QTabWidget*>(p) || qobject_cast<QScrollArea*>(p))
                nested = true;
        if (nested)
            continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (QWidget* page = tabs->widget(i); page && page->layout()) {
                scrollBody(page);
                // The sizes the layouts above the page keep go at once (not at
                // their next layout pass), so that the window's least size that
                // follows counts the page as it scrolls now.
                for (QWidget* w = page; w && w != window; w = w->parentWidget())
                    w->updateGeometry();
            }
    }
}

// Buttons that carry one sign ("+", "-", "T") are narrow: the style draws
// them with less padding so that the sign shows whole.
void markSignButtons(QWidget* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        const QString t = b->text().trimmed();
        if (t.isEmpty() || t.size() > 2 || !b->icon().isNull() || b->property(kSignButton).toBool())
            continue;
        b->setProperty(kSignButton, true);
        b->style()->unpolish(b);
        b->style()->polish(b);
        b->updateGeometry();
    }
}

QSize smallestSize(const QWidget* w) {
    return w->minimumSizeHint().expandedTo(w->minimumSize()).expandedTo(QSize(0, 0));
}

} // namespace

QRect fitToArea(const QRect& wanted, const QRect& available, const QSize& minimum) {
    if (available.isEmpty())
        return wanted;
    const int w = std::max(std::min(wanted.width(), available.width()), minimum.width());
    const int h = std::max(std::min(wanted.height(), available.height()), minimum.height());
    int x = std::clamp(wanted.x(), available.left(), std::max(available.left(), available.right() + 1 - w));
    int y = std::clamp(wanted.y(), available.top(), std::max(available.top(), available.bottom() + 1 - h));
    return QRect(x, y, w, h);
}

QSize windowRoom(const QRect& available) {
    return QSize(available.width() - kFrameWidth, available.height() - kFrameHeight);
}

QRect centredInArea(const QSize& preferred, const QRect& available, const QSize& minimum) {
    if (available.isEmpty())
        return QRect(QPoint(0, 0), preferred);
    // A little of the area is left for the window's frame and title.
    const QSize size = preferred.boundedTo(windowRoom(available)).expandedTo(minimum);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(available.center());
    return fitToArea(r, available, minimum);
}

QRect placedFrame(const QRect& frame, bool placedByCaller, const QRect& owner, const QRect& area) {
    QRect r = frame;
    if (!placedByCaller || !area.contains(r.center())) {
        const bool onOwner = !owner.isEmpty() && area.contains(owner.center());
        r.moveCenter(onOwner ? owner.center() : area.center());
    }
    return fitToArea(r, area);
}

QRect availableAreaAt(const QPoint& p) {
    if (QScreen* s = QGuiApplication::screenAt(p))
        return s->availableGeometry();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return {};
}

QRect availableAreaFor(const QWidget* near) {
    if (near && near->screen())
        return near->screen()->availableGeometry();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return {};
}

void placeOnScreen(QWidget* window, const QSize& preferred, const QWidget* near) {
    const QRect area = availableAreaFor(near ? near->window() : nullptr);
    const QRect r = centredInArea(preferred, area, smallestSize(window));
    window->resize(r.size());
    window->move(r.topLeft());
}

QScrollArea* fittedBody(const QWidget* window) {
    return window->findChild<QScrollArea*>(QString::fromLatin1(kBodyName), Qt::FindDirectChildrenOnly);
}

void fitToScreen(QWidget* window) {
    if (!window || !window->isWindow() || window->property(kFitted).toBool())
        return;
    window->setProperty(kFitted, true);
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!owner && qApp)
        owner = QApplication::activeWindow() != window ? QApplication::activeWindow() : nullptr;
    const QRect area = availableAreaFor(owner ? owner : window);
    if (area.isEmpty())
        return;
    const QSize room = windowRoom(area);
    if (!isQtsOwn(window)) {
        markSignButtons(window);
        QSize least = smallestSize(window);
        if ((least.width() > room.width() || least.height() > room.height()) && window->layout()) {
            // A minimum set by hand larger than the screen goes: the body scrolls.
            window->setMinimumSize(window->minimumSize().boundedTo(room));
            // The pages of tabs scroll first; the whole body only when that is not enough.
            scrollTabPages(window);
            least = smallestSize(window);
            if (least.width() > room.width() || least.height() > room.height())
                scrollBody(window);
            least = smallestSize(window);
        }
        if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
            window->setMinimumSize(window->minimumSize().boundedTo(room));
    }
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QSize size = window->size().boundedTo(room).expandedTo(smallestSize(window).boundedTo(room));
    // The window with its frame and title bar (pos() is where the frame starts).
    const QSize frame(kFrameWidth / 2, kFrameHeight - kFrameWidth);
    // A window over the main window opens in the middle of the screen, wherever
    // the main window stands; one over another window, on that window.
    const bool overMain = owner && qobject_cast<const QMainWindow*>(owner);
    const QRect ownerRect = owner && !overMain ? owner->frameGeometry() : QRect();
    const QRect r = placedFrame(QRect(window->pos(), size + frame), window->testAttribute(Qt::WA_Moved), ownerRect, area);
    if (size != window->size())
        window->resize(size);
    window->move(r.topLeft());
}

namespace {

class ScreenFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && qobject_cast<QDialog*>(w) && !qobject_cast<QMessageBox*>(w))
                fitToScreen(w);
        }
        return false;
    }
};

} // namespace

void installScreenFit() { installAppFilterOnce<ScreenFitFilter>(); }

} // namespace orv
