// A time typed without its colon has one reading in every time field of the
// program, the fields that format what is typed included: "730" and "0730"
// are 07:30, "1555" is 15:55, "930" is 09:30. Typed key by key into each
// field as its window opens, then left with Tab.
#include "ScreensFixture.h"

#include "toolkit/OpenerIds.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

struct Typed {
    const char* keys;
    const char* read;
};
const Typed kTimes[] = {{"730", "07:30"}, {"0730", "07:30"}, {"1555", "15:55"}, {"930", "09:30"}};

// A time field of a window, and the field its time pairs with (an exit
// goes with its entry, which is set first).
struct TimeField {
    const char* name;
    const char* entry = nullptr;
};

class TypedTimes : public OfficeFixture {
protected:
    // Each time typed into the field and left: what the field then shows.
    QStringList typeInto(QDialog* d, const TimeField& f, const QString& where) {
        QStringList out;
        auto* e = d->findChild<QLineEdit*>(S(f.name));
        // On the page of its tab.
        for (QWidget* p = e; p && p != d; p = p->parentWidget()) {
            QWidget* stack = p->parentWidget();
            if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr); tabs && tabs->indexOf(p) >= 0)
                tabs->setCurrentWidget(p);
        }
        settle(2);
        if (!e || !e->isVisible())
            return {where + S(": nessun campo ") + S(f.name)};
        auto* entry = f.entry ? d->findChild<QLineEdit*>(S(f.entry)) : nullptr;
        for (const Typed& t : kTimes) {
            if (entry)
                entry->setText(S("00:00"));
            QApplication::setActiveWindow(d);
            e->setFocus();
            settle(2);
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
            QTest::keyClicks(e, S(t.keys));
            QTest::keyClick(e, Qt::Key_Tab);
            settle(2);
            if (e->text() != S(t.read))
                out << S("%1 / %2: \"%3\" mostra \"%4\" (%5)")
                           .arg(where, S(f.name), S(t.keys), e->text(), prompter->lastMessage().left(80));
            e->clear();
            if (entry)
                entry->clear();
        }
        ++fields;
        return out;
    }
    int fields = 0;
};

} // namespace

TEST_F(TypedTimes, EveryTimeFieldReadsATimeTypedWithoutItsColon) {
    struct Window {
        const char* opener;
        QList<TimeField> times;
        const char* show = nullptr;   // a button that brings more times on screen
    };
    const Window windows[] = {
        {openers::kOreOperatore,
         {{"eIN"}, {"eOUT", "eIN"}, {"eIN2"}, {"eOUT2", "eIN2"}, {"eINMattSTD"}, {"eOUTMattSDR", "eINMattSTD"},
          {"eINPomSTD"}, {"eOUTPomSDR", "eINPomSTD"}},
         "btVediStandard"},
        {openers::kEventi, {{"eOra"}}},
        {openers::kTipoLavo, {{"eOreHa"}}},
        {openers::kOperatore, {{"eLUN"}, {"eMAR"}, {"eMER"}, {"eGIO"}, {"eVEN"}, {"eSAB"}, {"eDOM"}}},
    };
    QStringList faults;
    for (const Window& w : windows) {
        const QString id = S(w.opener);
        const bool opened = openAndLook(*areas, id, requestFor(id, owner.get()), [&](QDialog* d) {
            settle();
            if (w.show)
                if (auto* b = d->findChild<QPushButton*>(S(w.show)))
                    b->click();
            settle();
            for (const TimeField& f : w.times)
                faults << typeInto(d, f, id);
        });
        EXPECT_TRUE(opened) << w.opener;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fields, 17);
}

}} // namespace
