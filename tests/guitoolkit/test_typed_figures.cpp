// A figure typed key by key as the program shows it is that figure, and a
// figure field never ends holding a figure typed in part: a key that would
// leave no figure is refused naming the field, which goes back to its figure.
#include "EditWays.h"
#include "TestInstallation.h"

#include "toolkit/editors/FigureLimits.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

class TypedFigures : public ::testing::Test {
protected:
    void SetUp() override { prompter = scriptedPrompter(); }
    // The field shows `shown` as the program put it; the whole text is
    // selected and the keys typed one by one; then the field is left.
    QString typeOver(QLineEdit& e, const QString& shown, const QString& keys) {
        e.setText(shown);
        e.setFocus();
        e.selectAll();
        prompter->messages.clear();
        QTest::keyClicks(&e, keys);
        QApplication::processEvents();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&e, &out);
        return e.text();
    }
    std::shared_ptr<ScriptedPrompter> prompter;
};

// A money field (two decimals) and a quantity field (three): what each
// holds after the keys and what it shows once left; a refused row keeps
// the figure the program showed.
TEST_F(TypedFigures, AFigureTypedAsShownIsThatFigure) {
    const struct {
        int decimals;
        const char* keys;
        const char* value;   // machine form
        const char* shown;
        bool refused;
    } cases[] = {
        {2, "1.250,00", "1250", "1.250,00", false},
        {2, "1.5", "1.5", "1,5", false},
        {2, "1250", "1250", "1250", false},
        {2, "1.250.000,5", "1250000.5", "1.250.000,5", false},
        {2, "1.250.000", "1250000", "1.250.000", false},
        {2, "0,5", "0.5", "0,5", false},           // control row
        {2, "1,25,", "1.25", "1,25", true},   // the slip takes only itself
        {2, "12.5.", "12.5", "12,5", true},
        {3, "1.250,125", "1250.125", "1.250,125", false},
        {3, "1.5", "1.5", "1,5", false},
        {3, "1250", "1250", "1250", false},
        {3, "2,5", "2.5", "2,5", false},            // control row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " (" + std::to_string(c.decimals) + ")");
        QLineEdit e;
        e.show();
        holdFigure(&e, c.decimals, QStringLiteral("Prezzo UM"));
        const QString shown = typeOver(e, QStringLiteral("1.400,00"), QString::fromLatin1(c.keys));
        const TakenFigure t = figureOf(&e);
        ASSERT_TRUE(t.ok()) << t.refusal.toStdString();
        EXPECT_EQ(t.value, Decimal::fromString(QString::fromLatin1(c.value)));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        const QString said = prompter->messages.join(QLatin1Char('|'));
        if (c.refused)
            EXPECT_TRUE(said.contains(QStringLiteral("«Prezzo UM»"))) << said.toStdString();
        else
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    }
}

// A percentage whose meaning stops at 100 refuses more, naming the field;
// the key that would pass it takes only itself.
TEST_F(TypedFigures, AShareRefusesMoreThanAHundredNamingTheField) {
    QLineEdit e;
    e.show();
    holdFigure(&e, 2, QStringLiteral("% Correzione Fito"), FigureKind::Share);
    for (const auto& [keys, held] : {std::pair{"150", 15}, std::pair{"101", 10}, std::pair{"100,5", 100}}) {
        SCOPED_TRACE(keys);
        typeOver(e, QStringLiteral("20"), QString::fromLatin1(keys));
        EXPECT_EQ(figureOf(&e).value, Decimal(held));
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«% Correzione Fito»")))
            << prompter->lastMessage().toStdString();
    }
    typeOver(e, QStringLiteral("20"), QStringLiteral("100"));
    EXPECT_EQ(figureOf(&e).value, Decimal(100));
    EXPECT_TRUE(prompter->messages.isEmpty());
    EXPECT_FALSE(takeFigure(QStringLiteral("% Correzione Fito"), QStringLiteral("150"), 2, FigureKind::Share).ok());
    EXPECT_TRUE(takeFigure(QStringLiteral("% Correzione Fito"), QStringLiteral("12,5"), 2, FigureKind::Share).ok());
}

} } // namespace ORV_FILE_NS
