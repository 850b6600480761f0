// A figure worked out from a typed one is held where it is typed: past what
// its column keeps, the typed field is refused by its own caption as it is
// left and goes back to the figure it held when the user came into it.
#include "TestInstallation.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/window/DialogPrompter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// A thousand pieces a pack, a total that stops at 1.000.000.
QString totalRefusal(QLineEdit* typed) {
    const TakenFigure t = figureOf(typed);
    if (!t.ok() || t.empty || t.value * Decimal(1000) <= Decimal(1000000))
        return {};
    return QStringLiteral("Numero troppo grande in «%1»: il totale passerebbe 1.000.000.").arg(textCaption(typed));
}

void enter(QLineEdit* e) {
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(e, &in);
}

} // namespace

TEST(ComputedFigures, ARefusedFigureGoesBackToWhatTheFieldHeldWhenEntered) {
    auto prompter = scriptedPrompter();
    QLineEdit e;
    holdFigure(&e, 0, QStringLiteral("N.Conf"));
    holdComputedFigure(&e, &totalRefusal);
    e.setText(QStringLiteral("12"));   // the program's figure
    const struct {
        const char* typed;
        bool stands;
        const char* after;
    } cases[] = {{"1000", true, "1000"},   // the control: a total of 1.000.000
                 {"1001", false, "1000"},  // back to the figure taken before
                 {"5000", false, "1000"},
                 {"7", true, "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(&e);
        e.setText(QString::fromLatin1(c.typed));
        e.setModified(true);
        prompter->messages.clear();
        EXPECT_EQ(leaveTypedFigure(&e), c.stands);
        EXPECT_EQ(e.text(), QString::fromLatin1(c.after));
        if (c.stands) {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
        } else {
            EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Numero troppo grande in «N.Conf»: il totale passerebbe "
                                                              "1.000.000."));
        }
    }
    // A field without a computed figure takes what it holds.
    QLineEdit plain;
    holdFigure(&plain, 0, QStringLiteral("Altro"));
    plain.setText(QStringLiteral("5000"));
    EXPECT_TRUE(leaveTypedFigure(&plain));
}

// As the user meets it: typed by keys and left by Tab, the program's own
// message box tells the refusal while the field already shows its figure
// again; closed, the figure stays and nothing typed survives.
TEST(ComputedFigures, TheProgramsMessageBoxTellsItOverTheFigureRestored) {
    Prompter::install(std::make_shared<DialogPrompter>());
    QWidget w;
    auto* v = new QVBoxLayout(&w);
    auto* a = new QLineEdit(&w);
    auto* b = new QLineEdit(&w);
    v->addWidget(a);
    v->addWidget(b);
    holdFigure(a, 0, QStringLiteral("N.Conf"));
    holdComputedFigure(a, &totalRefusal);
    QObject::connect(a, &QLineEdit::editingFinished, a, [a] { leaveTypedFigure(a); });
    a->setText(QStringLiteral("12"));
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    a->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    a->selectAll();
    QTest::keyClicks(a, QStringLiteral("5000"));
    EXPECT_EQ(a->text(), QStringLiteral("5000"));
    QString shownUnderTheBox, told;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownUnderTheBox = a->text();
        told = box->text();
        box->accept();
    });
    QTest::keyClick(a, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(shownUnderTheBox, QStringLiteral("12"));
    EXPECT_TRUE(told.contains(QStringLiteral("«N.Conf»"))) << told.toStdString();
    EXPECT_EQ(a->text(), QStringLiteral("12"));
    // Back in the field, a figure that stands is taken.
    a->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    a->selectAll();
    QTest::keyClicks(a, QStringLiteral("900"));
    QTest::keyClick(a, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(a->text(), QStringLiteral("900"));
    Prompter::install(scriptedPrompter());
}

} } // namespace ORV_FILE_NS
