// A label given a text once its window shows keeps to its room: the window
// and the buttons beside it stay, a longer text shows its start and "…" with
// the whole in its hint, a text the free room beside it holds shows whole;
// captions and the values a window opens with are laid out whole.
#include "toolkit/window/LabelRoom.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

void settle() {
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

QRect placeOf(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// A window like the treatment editor's unload row: a scrolled page holding a
// caption, a value beside a stretch, its button, and a value squeezed
// between two buttons.
struct Window {
    QDialog dialog;
    QLabel* caption = nullptr;
    QLabel* user = nullptr;
    QLabel* count = nullptr;
    QPushButton* change = nullptr;
    QPushButton* all = nullptr;

    Window() {
        auto* outer = new QVBoxLayout(&dialog);
        auto* scroll = new QScrollArea(&dialog);
        scroll->setWidgetResizable(true);
        auto* page = new QWidget;
        auto* rows = new QVBoxLayout(page);
        auto* first = new QHBoxLayout;
        caption = new QLabel(QStringLiteral("SCARICHI"), page);
        user = new QLabel(QStringLiteral("UTENTE SCARICO NON ASSEGNATO"), page);
        change = new QPushButton(QStringLiteral("UTENTE"), page);
        first->addWidget(caption);
        first->addStretch();
        first->addWidget(user);
        first->addWidget(change);
        auto* second = new QHBoxLayout;
        count = new QLabel(QStringLiteral("0"), page);
        all = new QPushButton(QStringLiteral("CONTROLLA TUTTI"), page);
        second->addWidget(new QPushButton(QStringLiteral("AGGIUNGI"), page));
        second->addWidget(count);
        second->addWidget(all);
        second->addStretch();
        rows->addLayout(first);
        rows->addLayout(second);
        scroll->setWidget(page);
        outer->addWidget(scroll);
        dialog.resize(600, 200);
        dialog.show();
        settle();
    }
};

// The hint the label gives when the pointer rests on it.
QString hintOf(QLabel* l) {
    const QPoint at = l->rect().center();
    QHelpEvent e(QEvent::ToolTip, at, l->mapToGlobal(at));
    QApplication::sendEvent(l, &e);
    const QString hint = QToolTip::text();
    QToolTip::hideText();
    return hint;
}

TEST(LabelRoom, ALongValueKeepsTheWindowAndShowsItsStartWithTheWholeInItsHint) {
    Window w;
    const QSize size = w.dialog.size();
    const QRect change = placeOf(w.change), all = placeOf(w.all), caption = placeOf(w.caption);
    const QSize page = w.caption->parentWidget()->size();
    const QString name = QStringLiteral("UTENTE SCARICO: ") + QString(300, QLatin1Char('m'));
    const QString count = QString(200, QLatin1Char('9'));
    w.user->setText(name);
    w.count->setText(count);
    settle();
    EXPECT_EQ(w.dialog.size(), size);
    EXPECT_EQ(w.caption->parentWidget()->size(), page);
    EXPECT_EQ(placeOf(w.change), change);
    EXPECT_EQ(placeOf(w.caption), caption);
    // The value squeezed between two buttons moves neither: it shows what
    // fits of it, to nothing, and the whole in its hint.
    EXPECT_EQ(placeOf(w.all), all);
    EXPECT_TRUE(isCut(w.count));
    EXPECT_EQ(hintOf(w.count), count);
    EXPECT_TRUE(isCut(w.user));
    EXPECT_TRUE(shownLabelText(w.user).startsWith(QStringLiteral("UTENTE SCARICO: m")));
    EXPECT_TRUE(shownLabelText(w.user).endsWith(QChar(0x2026))) << shownLabelText(w.user).toStdString();
    EXPECT_EQ(hintOf(w.user), name);
    // Its text stays whole for the program.
    EXPECT_EQ(w.user->text(), name);

    // Given a short value again it shows it whole, and a longer one still holds.
    w.user->setText(QStringLiteral("UTENTE SCARICO: Rossi"));
    settle();
    EXPECT_FALSE(isCut(w.user));
    EXPECT_EQ(shownLabelText(w.user), QStringLiteral("UTENTE SCARICO: Rossi"));
    w.user->setText(name);
    settle();
    EXPECT_EQ(w.dialog.size(), size);
    EXPECT_EQ(placeOf(w.change), change);
}

TEST(LabelRoom, AValueTheFreeRoomBesideItHoldsShowsWhole) {
    Window w;
    const QRect change = placeOf(w.change);
    // Wider than the label was, narrower than it and the stretch before it.
    const QString name = QStringLiteral("UTENTE SCARICO: Maria Antonietta Bianchi Rossi");
    w.user->setText(name);
    settle();
    EXPECT_FALSE(isCut(w.user));
    EXPECT_EQ(shownLabelText(w.user), name);
    EXPECT_EQ(placeOf(w.change), change);
}

// A headline like the dashboard's: a box of two values at the end of a row
// whose stretch leaves room before it. Filled once the window shows, the
// values take the room of the row and show whole; a text wider than all of
// it shows what fits, and moves nothing but the box's edge.
TEST(LabelRoom, AValueFilledLateInABoxTakesTheRoomOfItsRow) {
    QDialog d;
    auto* row = new QHBoxLayout(&d);
    auto* stats = new QPushButton(QStringLiteral("Statistiche"), &d);
    row->addWidget(stats);
    row->addStretch(1);
    auto* box = new QGroupBox(&d);
    auto* values = new QVBoxLayout(box);
    auto* price = new QLabel(QStringLiteral("€ al Kg"), box);
    auto* quantity = new QLabel(box);
    values->addWidget(price);
    values->addWidget(quantity);
    row->addWidget(box);
    d.resize(700, 80);
    d.show();
    settle();
    const QSize size = d.size();
    const QRect button = placeOf(stats);
    ASSERT_LT(price->width(), price->fontMetrics().horizontalAdvance(QStringLiteral("sul Producibile (No Disciplinare)")));
    price->setText(QStringLiteral("€ 1,3198 al Kg"));
    quantity->setText(QStringLiteral("sul Producibile (No Disciplinare)"));
    settle();
    EXPECT_FALSE(isCut(price)) << shownLabelText(price).toStdString();
    EXPECT_FALSE(isCut(quantity)) << shownLabelText(quantity).toStdString();
    EXPECT_EQ(shownLabelText(quantity), QStringLiteral("sul Producibile (No Disciplinare)"));
    EXPECT_EQ(d.size(), size);
    EXPECT_EQ(placeOf(stats), button);

    const QString wide = QString(300, QLatin1Char('m'));
    quantity->setText(wide);
    settle();
    EXPECT_TRUE(isCut(quantity));
    EXPECT_TRUE(shownLabelText(quantity).endsWith(QChar(0x2026)));
    EXPECT_EQ(hintOf(quantity), wide);
    EXPECT_EQ(d.size(), size);
    EXPECT_EQ(placeOf(stats), button);
    EXPECT_FALSE(isCut(price));
}

// A window that fills in its values as it shows: they are laid out whole,
// as the window opens with them.
struct Opening : QDialog {
    QLabel* value = new QLabel(QString(), this);
    Opening() {
        auto* row = new QHBoxLayout(this);
        row->addWidget(value);
        row->addWidget(new QPushButton(QStringLiteral("OK"), this));
    }
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        value->setText(QStringLiteral("NO FITO   NO FERTI"));
    }
};

TEST(LabelRoom, AValueGivenAsItsWindowShowsIsLaidOutWhole) {
    Opening d;
    d.show();
    settle();
    EXPECT_FALSE(isCut(d.value));
    EXPECT_EQ(shownLabelText(d.value), QStringLiteral("NO FITO   NO FERTI"));
}

TEST(LabelRoom, CaptionsPicturesAndWrappedTextsAreNotItsConcern) {
    QWidget window;
    auto* form = new QFormLayout(&window);
    QLabel plain(QStringLiteral("Azienda"), &window);
    EXPECT_TRUE(keepsToItsRoom(&plain));
    QLabel buddy(QStringLiteral("Nome"), &window);
    buddy.setBuddy(new QLineEdit(&window));
    EXPECT_FALSE(keepsToItsRoom(&buddy));
    auto* rowCaption = new QLabel(QStringLiteral("Ricerca"), &window);
    form->addRow(rowCaption, new QHBoxLayout);
    EXPECT_FALSE(keepsToItsRoom(rowCaption));
    QLabel wrapped(QStringLiteral("nota"), &window);
    wrapped.setWordWrap(true);
    EXPECT_FALSE(keepsToItsRoom(&wrapped));
    QLabel rich(QStringLiteral("<b>Totale</b>"), &window);
    EXPECT_FALSE(keepsToItsRoom(&rich));
    QLabel picture(&window);
    picture.setPixmap(QPixmap(8, 8));
    EXPECT_FALSE(keepsToItsRoom(&picture));
    EXPECT_FALSE(keepsToItsRoom(nullptr));
}

// A text on lines of its own shows what fits of each line.
TEST(LabelRoom, EachLineShowsWhatFitsOfIt) {
    QLabel l;
    l.setText(QStringLiteral("Primo\n") + QString(200, QLatin1Char('x')));
    l.resize(l.fontMetrics().horizontalAdvance(QStringLiteral("Primo")) + 20, 40);
    const QStringList lines = shownLabelText(&l).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Primo"));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_TRUE(isCut(&l));
}

}} // namespace
