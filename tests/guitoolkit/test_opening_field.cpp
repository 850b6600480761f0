// A dialog opens on the field its user fills first, with nothing stored
// selected: the field it names, else its first empty line of text (not an
// empty figure, not a note of many lines), else its first field that takes
// typing, a date or a choice only when it has nothing else.
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/window/OpeningField.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A dialog of a day, a choice, a name, a figure, a note and a second name.
struct Form {
    QDialog d;
    QDateEdit* day = new QDateEdit(QDate(2026, 12, 17), &d);
    QComboBox* choice = new QComboBox(&d);
    QLineEdit* name = new QLineEdit(&d);
    QLineEdit* figure = new QLineEdit(&d);
    QTextEdit* note = new QTextEdit(&d);
    QLineEdit* second = new QLineEdit(&d);
    Form() {
        auto* l = new QVBoxLayout(&d);
        for (QWidget* w : std::initializer_list<QWidget*>{day, choice, name, figure, note, second})
            l->addWidget(w);
        choice->addItems({QStringLiteral("Alberto"), QStringLiteral("Bruno")});
        holdFigure(figure, 2, QStringLiteral("Quantità"));
    }
    QWidget* opened() {
        d.show();
        settle();
        return d.focusWidget();
    }
};

TEST(OpeningField, TheFirstEmptyLineOfTextComesFirst) {
    Form f;
    f.name->setText(QStringLiteral("Tenuta Vigna Alta"));
    EXPECT_EQ(f.opened(), f.second);   // the figure and the note are passed over
}

TEST(OpeningField, AStoredNameIsOpenedOnUnselected) {
    Form f;
    f.name->setText(QStringLiteral("Tenuta Vigna Alta"));
    f.second->setText(QStringLiteral("Poggio"));
    ASSERT_EQ(f.opened(), f.name);   // nothing empty: the first field that takes typing
    EXPECT_FALSE(f.name->hasSelectedText());
    QTest::keyClicks(f.name, QStringLiteral("7a"));
    EXPECT_EQ(f.name->text(), "Tenuta Vigna Alta7a");
    EXPECT_EQ(f.day->date(), QDate(2026, 12, 17));
    EXPECT_EQ(f.choice->currentIndex(), 0);
}

TEST(OpeningField, AChoiceWithNothingChosenIsAnEmptyField) {
    Form f;
    f.choice->setCurrentIndex(-1);
    EXPECT_EQ(f.opened(), f.choice);
    QTest::keyClicks(f.choice, QStringLiteral("b"));
    EXPECT_EQ(f.choice->currentText(), "Bruno");   // a letter picks an item
    EXPECT_EQ(f.day->date(), QDate(2026, 12, 17));
}

TEST(OpeningField, ANamedFieldAndADateOnlyWhenNothingElse) {
    Form f;
    setOpeningField(&f.d, f.choice);
    EXPECT_EQ(f.opened(), f.choice);
    Form dates;
    for (QWidget* w : std::initializer_list<QWidget*>{dates.name, dates.figure, dates.note, dates.second})
        w->hide();
    dates.choice->setEnabled(false);
    EXPECT_EQ(dates.opened(), dates.day);
}

}} // namespace
