// Every label that shows data, on every window and tab the areas register,
// given a text that its row has room for (its own width and the free room of
// the stretches beside it, or beside the box of values it stands alone in):
// the text shows whole, the window keeps its size and its buttons their
// places. The dashboard's headline, filled once the main window shows, reads
// whole.
#include "ScreensFixture.h"

#include "core/Dashboard.h"
#include "toolkit/window/LabelRoom.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QSpacerItem>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

bool isRow(const QLayout* l) {
    auto* b = qobject_cast<const QBoxLayout*>(l);
    return b && (b->direction() == QBoxLayout::LeftToRight || b->direction() == QBoxLayout::RightToLeft);
}

QLayout* boxHolding(QLayout* layout, const QWidget* w) {
    if (!layout)
        return nullptr;
    if (layout->indexOf(const_cast<QWidget*>(w)) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            if (QLayout* found = boxHolding(inner, w))
                return found;
    return nullptr;
}

int spareOf(QLayoutItem* i) { return std::max(0, i->geometry().width() - i->minimumSize().width()); }

// The free width of the stretches right beside item `at` of a row.
int stretchesBeside(QLayout* row, int at) {
    int spare = 0;
    for (int i = at + 1; i < row->count() && row->itemAt(i)->spacerItem(); ++i)
        spare += spareOf(row->itemAt(i));
    for (int i = at - 1; i >= 0 && row->itemAt(i)->spacerItem(); --i)
        spare += spareOf(row->itemAt(i));
    return spare;
}

// Whether every item of a box but `at` is a stretch (a row) or a label or a
// stretch (a column).
bool alone(QLayout* box, int at) {
    for (int i = 0; i < box->count(); ++i) {
        QLayoutItem* item = box->itemAt(i);
        if (i == at || item->spacerItem())
            continue;
        if (isRow(box))
            return false;
        if (item->layout())
            return false;
        if (item->widget() && !item->widget()->isHidden() && !qobject_cast<QLabel*>(item->widget()))
            return false;
    }
    return true;
}

// The width a label's row has for it (a label the window gave a width of
// its own keeps it).
int roomOf(QLabel* l) {
    int room = l->width();
    if (l->maximumWidth() < QWIDGETSIZE_MAX)
        return room;
    QWidget* owner = l->parentWidget();
    QLayout* box = boxHolding(owner ? owner->layout() : nullptr, l);
    int at = box ? box->indexOf(l) : -1;
    while (box && at >= 0 && qobject_cast<QBoxLayout*>(box)) {
        if (isRow(box))
            room += stretchesBeside(box, at);
        if (!alone(box, at))
            break;
        if (auto* up = qobject_cast<QLayout*>(box->parent())) {
            int i = 0;
            while (i < up->count() && up->itemAt(i)->layout() != box)
                ++i;
            at = i < up->count() ? i : -1;
            box = up;
            continue;
        }
        if (!owner || owner->isWindow())
            break;
        QWidget* outer = owner->parentWidget();
        box = boxHolding(outer ? outer->layout() : nullptr, owner);
        at = box ? box->indexOf(owner) : -1;
        owner = outer;
    }
    return room;
}

// A name of words that takes at most `width` pixels in the label's font.
QString textOfWidth(const QLabel* l, int width) {
    const QString words = S("Cantina Sociale Colli Senesi Podere Alto Vigna Vecchia ");
    QString t;
    for (int i = 0; l->fontMetrics().horizontalAdvance(t + words.at(i % words.size())) <= width; ++i)
        t += words.at(i % words.size());
    return t.trimmed();
}

bool showsData(const QLabel* l, const QWidget* w) {
    return l->isVisible() && l->window() == w && keepsToItsRoom(l) && l->text().count(QLatin1Char('\n')) == 0;
}

void settleLayout() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

int labelsFilled = 0;

// Each label in turn given a text its row has room for.
QStringList fitFaults(QWidget* w, const QString& where) {
    if (w->layout())
        w->layout()->invalidate();
    settleLayout();
    QStringList out;
    const QSize size = w->size();
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (!showsData(l, w))
            continue;
        // (A few pixels short: a frame around the row may count its edges wider.)
        const int room = roomOf(l) - (l->width() - l->contentsRect().width()) - 2 * l->margin() - l->indent() - 6;
        const QString text = textOfWidth(l, room);
        if (text.size() < 3 || l->fontMetrics().horizontalAdvance(text) <= l->contentsRect().width())
            continue;   // no more room than it has: the long texts' walk looks at it
        QList<QPair<QPointer<QAbstractButton>, QRect>> buttons;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->window() == w)
                buttons.append({b, placeIn(b)});
        const QString was = l->text();
        l->setText(text);
        settleLayout();
        ++labelsFilled;
        if (isCut(l))
            out << where + S(": l'etichetta %1 mostra \"%2\" di \"%3\" (larga %4, la riga ha %5 px)")
                               .arg(l->objectName(), shownLabelText(l), text)
                               .arg(l->width())
                               .arg(room);
        if (w->size() != size)
            out << where + S(": con l'etichetta %1 la finestra passa da %2x%3 a %4x%5")
                               .arg(l->objectName())
                               .arg(size.width()).arg(size.height()).arg(w->width()).arg(w->height());
        for (const auto& [b, place] : buttons)
            if (b && placeIn(b) != place)
                out << where + S(": con l'etichetta %1 il pulsante %2 si sposta").arg(l->objectName(), b->objectName());
        l->setText(was);
        settleLayout();
    }
    return out;
}

class LabelFits : public DemoEstateFixture {};

} // namespace

TEST_F(LabelFits, EveryLabelShowsWholeATextItsRowHasRoomFor) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    labelsFilled = 0;
    QStringList faults;
    for (int tile : areas->tiles()) {
        std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
        d->show();
        faults << onEveryTab(d.get(), S("tile %1 %2").arg(tile).arg(d->windowTitle()), fitFaults);
        d->done(QDialog::Rejected);
    }
    for (const QString& id : areas->formIds()) {
        std::unique_ptr<QDialog> d(areas->form(id)(&owner));
        d->show();
        faults << onEveryTab(d.get(), id, fitFaults);
        d->done(QDialog::Rejected);
    }
    for (const QString& id : windowOpeners(*areas))
        openAndLook(*areas, id, requestFor(id, &owner), [&](QDialog* d) { faults << onEveryTab(d, id, fitFaults); });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(labelsFilled, 40);
}

// The headline of the main window's dashboard: the price per kilogram and
// what it is reckoned on, filled once the window shows, read whole in the
// free room of their row.
TEST_F(LabelFits, TheDashboardsHeadlineReadsWhole) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    Dashboard dash(&owner);
    dash.resize(kLaptopArea.width() - 20, 600);
    dash.show();
    settleLayout();
    dash.applyOptions();
    dash.refreshAll();
    settleLayout();
    const QSize size = dash.size();
    for (const char* name : {"lbCostoKg", "lbKgQta"}) {
        auto* l = dash.findChild<QLabel*>(S(name));
        ASSERT_NE(l, nullptr) << name;
        EXPECT_FALSE(l->text().trimmed().isEmpty()) << name;
        EXPECT_FALSE(isCut(l)) << name << ": " << shownLabelText(l).toStdString() << " of " << l->text().toStdString();
        // As the year with no harvest plan shows it.
        const QString was = l->text();
        l->setText(std::string_view(name) == "lbCostoKg" ? S("€ 1,3198 al Kg") : S("sul Producibile (No Disciplinare)"));
        settleLayout();
        EXPECT_FALSE(isCut(l)) << name << ": " << shownLabelText(l).toStdString();
        EXPECT_EQ(dash.size(), size);
        l->setText(was);
    }
}

}} // namespace
