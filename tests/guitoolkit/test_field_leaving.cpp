// A field is left only when the user leaves it within its window: another
// window taking the activation (another program's, a question the program
// opens) and a menu opened over the field are not leaving. Neither the
// field's signals nor its window's filters hear of them, and the field
// entered once is entered once; Tab, a click elsewhere or the program
// moving the focus while the window was away leave it.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

// A window whose first field's leaving and entering it follows, as the
// windows that copy or compare a figure do (a filter and editingFinished).
struct Window : QObject {
    QWidget w;
    QLineEdit* field = new QLineEdit(&w);
    QLineEdit* other = new QLineEdit(&w);
    QStringList heard;
    Window() {
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(field);
        lay->addWidget(other);
        field->installEventFilter(this);
        QObject::connect(field, &QLineEdit::editingFinished, this, [this] { heard << QStringLiteral("finished ") + field->text(); });
        w.show();
        w.activateWindow();
        (void)QTest::qWaitForWindowActive(&w);
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        heard.clear();
    }
    ~Window() override {
        // (Nothing more heard while the window goes.)
        field->removeEventFilter(this);
        QObject::disconnect(field, nullptr, this, nullptr);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut)
            heard << QStringLiteral("out ") + field->text();
        if (e->type() == QEvent::FocusIn)
            heard << QStringLiteral("in ") + field->text();
        return false;
    }
    void back() {
        w.activateWindow();
        (void)QTest::qWaitForWindowActive(&w);
        QApplication::processEvents();
    }
};

void elsewhere() {
    QWidget other;
    other.show();
    other.activateWindow();
    (void)QTest::qWaitForWindowActive(&other);
    QApplication::processEvents();
}

TEST(FieldLeaving, AnotherWindowAQuestionOrAMenuIsNoLeaving) {
    {
        SCOPED_TRACE("another window");
        Window win;
        QTest::keyClicks(win.field, QStringLiteral("1"));
        elsewhere();
        win.back();
        QTest::keyClicks(win.field, QStringLiteral("2500"));
        EXPECT_TRUE(win.heard.isEmpty()) << win.heard.join(QLatin1Char('|')).toStdString();
        QTest::keyClick(win.field, Qt::Key_Tab);
        EXPECT_EQ(win.heard, (QStringList{QStringLiteral("out 12500"), QStringLiteral("finished 12500")}));
    }
    {
        SCOPED_TRACE("a question");
        Window win;
        QTest::keyClicks(win.field, QStringLiteral("12"));
        QTimer::singleShot(100, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                static_cast<QMessageBox*>(box)->reject();
        });
        QMessageBox::question(&win.w, QStringLiteral("Calverra"), QStringLiteral("Procedere?"));
        win.back();
        EXPECT_TRUE(win.heard.isEmpty()) << win.heard.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), win.field);
    }
    {
        SCOPED_TRACE("a menu");
        Window win;
        QTest::keyClicks(win.field, QStringLiteral("12"));
        QContextMenuEvent asked(QContextMenuEvent::Mouse, QPoint(4, 4), win.field->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(win.field, &asked);
        QApplication::processEvents();
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(win.heard.isEmpty()) << win.heard.join(QLatin1Char('|')).toStdString();
        menu->close();
        QApplication::processEvents();
        EXPECT_TRUE(win.heard.isEmpty()) << win.heard.join(QLatin1Char('|')).toStdString();
        win.other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(win.heard, (QStringList{QStringLiteral("out 12"), QStringLiteral("finished 12")}));
    }
    {
        // The program moved the focus while the window was away: the field
        // was left, and hears it when the window comes back.
        SCOPED_TRACE("the focus moved meanwhile");
        Window win;
        QTest::keyClicks(win.field, QStringLiteral("7"));
        elsewhere();
        win.other->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(win.heard.isEmpty()) << win.heard.join(QLatin1Char('|')).toStdString();
        win.back();
        EXPECT_EQ(win.heard, (QStringList{QStringLiteral("out 7"), QStringLiteral("finished 7")}));
    }
}

} } // namespace ORV_FILE_NS
