// A window taller than the screen scrolls its tab pages (or its body). Under
// the program's style sheet every widget moved into the scroll area is styled
// again: each is moved once, not into a loose body first and then again with it.
#include "EventCount.h"
#include "toolkit/editors/TextWindow.h"
#include "toolkit/window/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using test::EventCount;

class ScreenFitMoves : public ::testing::Test {
protected:
    void SetUp() override {
        was = qApp->styleSheet();
        qApp->setStyleSheet(QStringLiteral("QLabel { padding: 2px; }"));
    }
    void TearDown() override { qApp->setStyleSheet(was); }
    QString was;
};

TEST_F(ScreenFitMoves, EachWidgetOfAPageTooTallIsStyledOnceAsItMoves) {
    for (const bool tabs : {true, false}) {
        SCOPED_TRACE(tabs ? "tab page" : "body");
        // A window of the program's own (Qt's own dialogs are left as they are),
        // its text above the row of buttons.
        InfoDialog window;
        auto* root = qobject_cast<QVBoxLayout*>(window.layout());
        ASSERT_NE(root, nullptr);
        auto* content = new QWidget;
        auto* inner = new QVBoxLayout(content);
        auto* label = new QLabel(QStringLiteral("Campo"));
        auto* tall = new QWidget;
        tall->setMinimumHeight(5000);
        inner->addWidget(label);
        inner->addWidget(tall);
        if (tabs) {
            auto* t = new QTabWidget;
            t->addTab(content, QStringLiteral("Pagina"));
            root->insertWidget(0, t);
        } else {
            root->insertWidget(0, content);
        }
        EventCount seen(QEvent::StyleChange);
        label->installEventFilter(&seen);
        window.show();
        QApplication::processEvents();
        // The page scrolls; the body only when there is no page to scroll.
        const QWidget* holder = tabs ? content : static_cast<QWidget*>(&window);
        EXPECT_NE(holder->findChild<QScrollArea*>(QStringLiteral("scrollCorpo"), Qt::FindDirectChildrenOnly), nullptr);
        EXPECT_EQ(fittedBody(&window) != nullptr, !tabs);
        EXPECT_TRUE(label->isVisible());
        EXPECT_LE(seen.count, 1);
        EXPECT_LE(window.frameGeometry().height(), window.screen()->availableGeometry().height());
    }
}

} } // namespace ORV_FILE_NS
