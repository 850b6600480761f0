// Every window the walk opens, deleted while it is shown with the focus in
// its first field (by the code that made it, or through its owner's
// deletion): the field's leaving reaches no slot once the window's own part
// is gone, the window's own destructor included.
#include "ScreensFixture.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// The first field of the window a user types into: shown, enabled, editable
// (a spin box's or a combo box's own line edit stands for its box).
QWidget* firstField(QWidget* window, QWidget* within) {
    for (QWidget* w : within->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w); s && !s->isReadOnly())
            return s;
        auto* e = qobject_cast<QLineEdit*>(w);
        if (e && !e->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(e->parentWidget()) &&
            !qobject_cast<QComboBox*>(e->parentWidget()))
            return e;
    }
    return nullptr;
}

// The window's first field (within a part of it) takes the focus, a text
// typed into it; from now on, for as long as `watch` lives, each time it is
// left adds one to `left`. False when the window has no field there.
bool focusFirstField(QWidget* window, const QObject* watch, int& left, QWidget* within = nullptr) {
    QWidget* f = firstField(window, within ? within : window);
    if (!f)
        return false;
    QApplication::setActiveWindow(window);
    f->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), f) << window->metaObject()->className();
    if (auto* e = qobject_cast<QLineEdit*>(f)) {
        e->setText(QStringLiteral("1"));
        QObject::connect(e, &QLineEdit::editingFinished, watch, [&left] { ++left; });
    } else {
        QObject::connect(static_cast<QAbstractSpinBox*>(f), &QAbstractSpinBox::editingFinished, watch,
                         [&left] { ++left; });
    }
    return true;
}

bool isQtsOwn(const QWidget* w) {
    const char* n = w->metaObject()->className();
    return n[0] == 'Q' && n[1] >= 'A' && n[1] <= 'Z';
}

// A page of one of a window's tab boxes (the boxes in the order the window
// holds them), or none: the window as it opens.
struct Page {
    int box = -1, index = -1;
};

// The pages a window shows on a click of a tab, beyond those it opens on.
std::vector<Page> otherPages(QWidget* window) {
    std::vector<Page> out;
    const auto boxes = window->findChildren<QTabWidget*>();
    for (int b = 0; b < boxes.size(); ++b)
        if (boxes[b]->isVisible())
            for (int i = 0; i < boxes[b]->count(); ++i)
                if (i != boxes[b]->currentIndex() && boxes[b]->isTabEnabled(i))
                    out.push_back({b, i});
    return out;
}

// A window made by a factory with its owner, shown on the page asked, a
// field of that page focused, then deleted as it is: by itself, or through
// its owner. Null when it had no field there; otherwise the times its field
// was left as it went. `pages` takes the window's other pages.
std::optional<int> tearDownShown(const FormFactory& make, bool throughOwner, Page page,
                                 std::vector<Page>* pages = nullptr) {
    auto owner = std::make_unique<QWidget>();
    owner->setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner->show();
    QPointer<QDialog> d = make(owner.get());
    EXPECT_TRUE(d);
    if (!d)
        return std::nullopt;
    d->setModal(false);
    d->show();
    if (pages)
        *pages = otherPages(d);
    QWidget* within = nullptr;
    if (page.box >= 0) {
        auto* box = d->findChildren<QTabWidget*>().value(page.box);
        if (!box || page.index >= box->count())
            return std::nullopt;
        box->setCurrentIndex(page.index);
        within = box->currentWidget();
    }
    int left = 0;
    QObject watch;
    if (!focusFirstField(d, &watch, left, within))
        return std::nullopt;
    if (throughOwner)
        owner.reset();
    else
        delete d.data();
    EXPECT_TRUE(d.isNull());
    return left;
}

class WindowTeardown : public ScreensFixture {};

} // namespace

TEST_F(WindowTeardown, EveryTileConsoleAndRegisteredDialogGoesSilently) {
    std::vector<std::pair<QString, FormFactory>> windows;
    for (int tile : areas->tiles())
        windows.emplace_back(QStringLiteral("tile %1").arg(tile), areas->tileConsole(tile));
    for (const QString& id : areas->formIds())
        windows.emplace_back(id, areas->form(id));
    ASSERT_FALSE(windows.empty());
    QStringList fieldless;
    for (const auto& [name, make] : windows) {
        std::vector<Page> pages;
        for (const bool throughOwner : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (throughOwner ? ", through its owner" : ", by itself"));
            const std::optional<int> left = tearDownShown(make, throughOwner, {}, &pages);
            if (!left)
                fieldless << name;
            else
                EXPECT_EQ(*left, 0) << "a field of a window being destroyed was left";
        }
        // Each other page of its tab boxes, deleted through its owner (a
        // form of its own, the page is torn down with the window).
        for (const Page& p : pages) {
            SCOPED_TRACE(name.toStdString() + QStringLiteral(", tab %1 of box %2").arg(p.index).arg(p.box).toStdString());
            const std::optional<int> left = tearDownShown(make, true, p);
            if (left) {
                EXPECT_EQ(*left, 0) << "a field of a page being destroyed was left";
            }
        }
    }
    fieldless.removeDuplicates();
    EXPECT_LT(fieldless.size(), qsizetype(windows.size())) << fieldless.join(QLatin1Char(' ')).toStdString();
}

// The opener's own window, shown again and focused just as the opener's
// wait for it ends: the opener then deletes it while shown, or leaves it to
// its owner, which is deleted next.
TEST_F(WindowTeardown, EveryEditorAnOpenerShowsGoesSilently) {
    QStringList fieldless;
    const QStringList ids = windowOpeners(*areas);
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        auto owner = std::make_unique<QWidget>();
        owner->setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
        owner->show();
        QPointer<QDialog> seen;
        bool opened = false, hasField = false;
        int left = 0;
        QTimer poll;
        poll.setInterval(30);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || d == seen)
                return;
            if (seen || qobject_cast<QMessageBox*>(d) || isQtsOwn(d)) {
                d->done(QDialog::Rejected);
                return;
            }
            seen = d;
            opened = true;
            // Closed as the user closes it (the opener's wait ends), then
            // shown again, the focus in a field, before the opener goes on.
            d->done(QDialog::Rejected);
            // (A window that asks before it closes, answered No, closes all the same.)
            if (d->isVisible())
                d->QDialog::done(QDialog::Rejected);
            d->show();
            QApplication::processEvents();   // what the platform says of the hiding and showing
            hasField = focusFirstField(d, &poll, left);
        });
        poll.start();
        areas->open(id, requestFor(id, owner.get()));
        poll.stop();
        EXPECT_TRUE(opened) << "no window";
        owner.reset();
        EXPECT_TRUE(seen.isNull());
        if (!hasField)
            fieldless << id;
        EXPECT_EQ(left, 0) << "a field of a window being destroyed was left";
    }
    EXPECT_LT(fieldless.size(), ids.size()) << fieldless.join(QLatin1Char(' ')).toStdString();
}

} } // namespace ORV_FILE_NS
