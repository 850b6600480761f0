// Every window and dialog that the areas register opens on a laptop screen
// (1366 x 768 less the task bar): no larger than the screen, title bar in
// sight, its buttons in reach and no page moving sideways, on every tab. No
// label widens its window: each given a long text, the window keeps its size
// and its buttons their places. A window that blocks its owners has no
// minimise button.
#include "ScreensFixture.h"

#include "toolkit/window/LabelRoom.h"
#include "toolkit/window/OwnMinimise.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QPointer>
#include <cstdlib>
#include <QHelpEvent>
#include <QToolTip>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool insideScrollArea(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// The scroll area (not a grid or a text box) that holds the widget, if any.
const QScrollArea* scrollingParent(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* s = qobject_cast<const QScrollArea*>(p))
            return s;
    return nullptr;
}

// The controls a user reads or works: each shows whole, inside the window.
bool isControl(const QWidget* c) {
    return qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QLineEdit*>(c) ||
           qobject_cast<const QComboBox*>(c) || qobject_cast<const QAbstractSpinBox*>(c) ||
           qobject_cast<const QLabel*>(c) || qobject_cast<const QTabBar*>(c) ||
           (qobject_cast<const QAbstractScrollArea*>(c) && !qobject_cast<const QScrollArea*>(c));
}

// What of the shown window lies outside the laptop screen.
QStringList faultsOf(QWidget* w, const QString& where) {
    QStringList out;
    QApplication::processEvents();
    const QRect g = w->frameGeometry();
    if (!kLaptopArea.contains(g))
        out << where + QStringLiteral(": finestra ") + rectText(g);
    // Room above the window for a title bar, which the window manager adds.
    if (w->geometry().height() + 30 > kLaptopArea.height())
        out << where + QStringLiteral(": nessuno spazio per la barra del titolo, altezza ") +
                   QString::number(w->geometry().height());
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    if (least.width() > kLaptopArea.width() || least.height() > kLaptopArea.height() - 30)
        out << where + QStringLiteral(": dimensione minima %1x%2").arg(least.width()).arg(least.height());
    const QRect inWindow = QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersected(kLaptopArea);
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->window() != w || insideScrollArea(b, w))
            continue;
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!inWindow.contains(r))
            out << where + QStringLiteral(": pulsante %1 \"%2\" a %3").arg(b->objectName(), b->text(), rectText(r));
    }
    // Every control ends inside the window and inside the panels that hold it:
    // its right and bottom edge in sight, unless a scroll area brings it there.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->window() != w || !isControl(c) || insideScrollArea(c, w) || c->width() <= 0)
            continue;
        const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
        QRect shown = inWindow;
        for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
            shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (r.right() > shown.right() + 1 || r.bottom() > shown.bottom() + 1)
            out << where + QStringLiteral(": %1 %2 \"%3\" a %4 oltre %5")
                               .arg(QString::fromLatin1(c->metaObject()->className()), c->objectName())
                               .arg(c->property("text").toString().left(30), rectText(r), rectText(shown));
    }
    // A tab bar stays in place: the pages scroll beneath it, never the bar away.
    for (QTabBar* bar : w->findChildren<QTabBar*>()) {
        if (!bar->isVisible() || bar->window() != w)
            continue;
        if (const QScrollArea* s = scrollingParent(bar, w); s && s->verticalScrollBar()->maximum() > 0)
            out << where + QStringLiteral(": la barra delle schede %1 scorre con %2")
                               .arg(bar->parentWidget()->objectName(), s->objectName());
    }
    // A page fits across the screen: no scroll area of the window moves sideways.
    for (QScrollArea* s : w->findChildren<QScrollArea*>()) {
        if (!s->isVisible() || s->window() != w)
            continue;
        if (const int over = s->horizontalScrollBar()->maximum(); over > 0)
            out << where + QStringLiteral(": %1 scorre di lato di %2 px").arg(s->objectName()).arg(over);
    }
    // Radio buttons, check boxes and one-line labels show their text whole.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->window() != w)
            continue;
        QString text;
        if (auto* r = qobject_cast<QRadioButton*>(c))
            text = r->text();
        else if (auto* k = qobject_cast<QCheckBox*>(c))
            text = k->text();
        else if (auto* l = qobject_cast<QLabel*>(c); l && !l->wordWrap() && l->pixmap().isNull() &&
                                                      l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text()))
            text = l->text();
        if (text.trimmed().isEmpty())
            continue;
        if (c->width() + 2 < c->minimumSizeHint().width())
            out << where + QStringLiteral(": testo tagliato \"%1\" (%2 di %3 px)")
                               .arg(text.left(40))
                               .arg(c->width())
                               .arg(c->minimumSizeHint().width());
    }
    // A button with one sign shows it whole.
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        const QString t = b->text().trimmed();
        if (!b->isVisible() || b->window() != w || t.isEmpty() || t.size() > 2 || !b->icon().isNull())
            continue;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect inner = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const QFontMetrics fm(b->font());
        if (inner.width() < fm.horizontalAdvance(t) || inner.height() < fm.ascent())
            out << where + QStringLiteral(": segno \"%1\" tagliato in %2 (%3x%4)")
                               .arg(t, b->objectName())
                               .arg(inner.width())
                               .arg(inner.height());
    }
    return out;
}

// A value far longer than any room: a name, a note, a path the program
// shows; as many lines as the label had.
QString longValue(int lines) {
    QString t;
    while (t.size() < 300)
        t += QStringLiteral("Mario Rossi Bianchi Verdi ");
    t = t.left(299) + QStringLiteral("!");
    const int each = int(t.size()) / std::max(lines, 1);
    for (int i = lines - 1; i > 0; --i)
        t.insert(i * each, QLatin1Char('\n'));
    return t;
}

// A label that may show data: not a field's caption, not a picture, not a
// text laid out over lines by its width, not inside a list.
bool showsData(const QLabel* l, const QWidget* w) {
    if (!l->isVisible() || l->window() != w || l->wordWrap() || isFieldCaption(l) || !l->pixmap().isNull() || l->movie() ||
        l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()) ||
        l->objectName().startsWith(QLatin1String("qt_")))
        return false;
    for (const QWidget* p = l->parentWidget(); p && p != w; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return false;
    return true;
}

// What moves in the shown page when each label that may show data is given a
// long text: the window's size, its buttons' places, the pages of its scroll
// areas. Each label shows the start of the text and "…", or the text whole,
// the whole text in its hint. The labels get their own texts back.
QStringList labelFaults(QWidget* w, const QString& where) {
    // The window laid out again first, so that only what the texts move is
    // measured.
    if (w->layout())
        w->layout()->invalidate();
    for (int i = 0; i < 2; ++i)
        QApplication::processEvents();
    QStringList out;
    const QSize size = w->size();
    QList<QPair<QPointer<QAbstractButton>, QRect>> buttons;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->window() == w)
            buttons.append({b, placeIn(b)});
    QList<QPair<QPointer<QScrollArea>, QSize>> pages;
    for (QScrollArea* a : w->findChildren<QScrollArea*>())
        if (a->isVisible() && a->window() == w && a->widget())
            pages.append({a, a->widget()->size()});
    QList<QPair<QPointer<QLabel>, QString>> filled;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (!showsData(l, w))
            continue;
        filled.append({l, l->text()});
        l->setText(longValue(int(l->text().count(QLatin1Char('\n'))) + 1));
    }
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    if (w->size() != size)
        out << where + QStringLiteral(": la finestra passa da %1x%2 a %3x%4")
                           .arg(size.width()).arg(size.height()).arg(w->width()).arg(w->height());
    // (A pixel or two is the layout's rounding as a label's least changes;
    // the window's own size is held to the pixel.)
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    for (const auto& [b, was] : buttons)
        if (b && !(near(placeIn(b).x(), was.x()) && near(placeIn(b).y(), was.y()) &&
                   near(placeIn(b).width(), was.width()) && near(placeIn(b).height(), was.height())))
            out << where + QStringLiteral(": il pulsante %1 \"%2\" si sposta da %3 a %4")
                               .arg(b->objectName(), b->text(), rectText(was), rectText(placeIn(b)));
    for (const auto& [a, was] : pages)
        if (a && a->widget() && !(near(a->widget()->width(), was.width()) && near(a->widget()->height(), was.height())))
            out << where + QStringLiteral(": la pagina di %1 passa da %2x%3 a %4x%5")
                               .arg(a->objectName())
                               .arg(was.width()).arg(was.height())
                               .arg(a->widget()->width()).arg(a->widget()->height());
    for (const auto& [l, text] : filled) {
        if (!l)
            continue;
        // What fits of it, to a bare "…" (or nothing) where the label has
        // next to no room: the whole is in its hint.
        const QString shown = shownLabelText(l);
        const bool cut = isCut(l) && (shown.contains(QChar(0x2026)) || shown.trimmed().isEmpty());
        if (shown != l->text() && !cut)
            out << where + QStringLiteral(": l'etichetta %1 (\"%2\") mostra \"%3\"")
                               .arg(l->objectName(), text.left(30), shown.left(40));
        if (cut) {
            const QPoint at = l->rect().center();
            QHelpEvent hint(QEvent::ToolTip, at, l->mapToGlobal(at));
            QApplication::sendEvent(l, &hint);
            if (QToolTip::text() != l->text())
                out << where + QStringLiteral(": l'etichetta %1 (\"%2\") ha come suggerimento \"%3\"")
                                   .arg(l->objectName(), text.left(30), QToolTip::text().left(40));
            QToolTip::hideText();
        }
        l->setText(text);
    }
    QApplication::processEvents();
    return out;
}

// A window that holds its owners while it is open cannot be minimised.
QStringList minimiseFaults(QWidget* w, const QString& where) {
    if (blocksOwners(w) && w->windowHandle() && (w->windowHandle()->flags() & Qt::WindowMinimizeButtonHint))
        return {where + QStringLiteral(": blocca le finestre sotto e si puo' ridurre a icona")};
    return {};
}

QStringList windowFaults(QWidget* w, const QString& where) {
    return faultsOf(w, where) + minimiseFaults(w, where) + labelFaults(w, where);
}

class WindowFit : public ScreensFixture {};

} // namespace

TEST_F(WindowFit, TheTestScreenIsALaptop) {
    ASSERT_TRUE(QGuiApplication::primaryScreen());
    EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), kLaptopArea);
}

TEST_F(WindowFit, EveryTileConsoleFits) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    const QList<int> tiles = areas->tiles();
    ASSERT_FALSE(tiles.isEmpty());
    for (int tile : tiles) {
        SCOPED_TRACE(tile);
        std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
        ASSERT_TRUE(d);
        d->show();
        const QStringList faults =
            onEveryTab(d.get(), QStringLiteral("tile %1 %2").arg(tile).arg(d->windowTitle()), windowFaults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        d->done(QDialog::Rejected);
    }
}

TEST_F(WindowFit, EveryRegisteredDialogFits) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    for (const QString& id : areas->formIds()) {
        SCOPED_TRACE(id.toStdString());
        std::unique_ptr<QDialog> d(areas->form(id)(&owner));
        ASSERT_TRUE(d);
        d->show();
        const QStringList faults = onEveryTab(d.get(), id, windowFaults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        d->done(QDialog::Rejected);
    }
}

TEST_F(WindowFit, EveryEditorAnOpenerShowsFits) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    for (const QString& id : windowOpeners(*areas)) {
        SCOPED_TRACE(id.toStdString());
        QStringList faults;
        const bool opened =
            openAndLook(*areas, id, requestFor(id, &owner), [&](QDialog* d) { faults = onEveryTab(d, id, windowFaults); });
        EXPECT_TRUE(opened) << "no window";
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

} } // namespace ORV_FILE_NS
