// The first keys a user presses as every window of the program opens, under
// a window manager (Xvfb and Openbox at 1366x768), so that each window is
// activated as on a desktop:
// - Enter, where the focus is, changes nothing: no field, no choice, no
//   tick, and the window stays open (nothing stored or closed). No push
//   button of a window is auto-default (Qt would make the first one, a "−"
//   or a "T" as often as a "Conferma", the button Enter presses), and a
//   window that has a field opens on a field, not on a button.
// - Then "7", "a", "7-30", "7.30" and Enter typed at once, at the opening
//   and as each page of its tabs shows, go where the user begins: no stored
//   value is selected to be typed over (a text keeps what it held), no
//   date, time or choice changes, nothing is asked (a form's own keys, the
//   hours dialog's "-" and ".", wait for its list), and the window stays
//   open. The field the focus is in shows it (a caret or a frame).
// The hours dialog, the company and operator editors on a stored record and
// the mail form with its sender filled are the first rows. Started on no
// screen, the test runs itself again on a screen of its own with Openbox.
#include "ScreensFixture.h"
#include "FieldValues.h"

#include "land/browser/LandRegisters.h"
#include "monitoring/alerts/AlertsLogic.h"
#include "monitoring/eventeditor/Eventi.h"
#include "registries/operators/Operatori.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/net/MailComposer.h"
#include "toolkit/window/OpeningField.h"
#include "toolkit/window/SafeEnter.h"

#include "data/DBData.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {


// Captions of the buttons that change a figure, a choice or the day.
bool stepsAFigure(const QString& caption) {
    static const QStringList steps{S("−"), S("-"), S("+"), S("T"), S("<"), S(">"), S("<<"), S(">>"), S("◄"), S("►")};
    return steps.contains(caption.trimmed());
}

// A field of the window as the typing walk reads it: a text (a name, a
// note, a figure), which may grow but never lose what it held, or a date, a
// time, a choice or a tick, which must not change once it holds a value.
struct Held {
    const QWidget* widget;
    QString name;
    QString value;
    bool text;
};

QList<Held> heldValues(const QWidget* window) {
    QList<Held> out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window)
            continue;
        const QString name =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        const QWidget* owner = w->parentWidget();
        if (auto* d = qobject_cast<const QDateTimeEdit*>(w))
            out << Held{w, name, d->text(), false};
        else if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
            out << Held{w, name, s->text(), true};
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            out << Held{w, name, c->currentText(), c->isEditable()};
        else if (auto* e = qobject_cast<const QLineEdit*>(w); e && !e->isReadOnly() && e->isEnabled() &&
                                                             !qobject_cast<const QAbstractSpinBox*>(owner) &&
                                                             !qobject_cast<const QComboBox*>(owner))
            out << Held{w, name, e->text(), true};
        else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
            out << Held{w, name, b->isChecked() ? S("1") : S("0"), false};
        else if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
            out << Held{w, name, p->toPlainText(), true};
        else if (auto* t = qobject_cast<const QTextEdit*>(w); t && !t->isReadOnly())
            out << Held{w, name, t->toPlainText(), true};
        else if (auto* l = qobject_cast<const QListWidget*>(w)) {
            QString ticks;
            for (int i = 0; i < l->count(); ++i)
                ticks += QString::number(int(l->item(i)->checkState()));
            out << Held{w, name, ticks, false};
        }
    }
    return out;
}

// What the typing changed that it must not: a stored text typed over, a
// date, time, choice or tick that held a value and changed.
QStringList overtyped(const QList<Held>& before, const QList<Held>& after) {
    QStringList out;
    for (int i = 0; i < std::min(before.size(), after.size()); ++i) {
        const Held& b = before.at(i);
        const QString now = after.at(i).value;
        if (b.widget != after.at(i).widget || b.value.isEmpty() || now == b.value)
            continue;
        if (b.text && now.contains(b.value))
            continue;   // typed beside what it held
        out << S("%1 \"%2\" -> \"%3\"").arg(b.name, b.value, now);
    }
    return out;
}

// The field the focus is in, as a user would name it.
QString focusName(const QWidget* window) {
    const QWidget* f = window->focusWidget();
    if (!f)
        return S("(nessuno)");
    if (qobject_cast<const QComboBox*>(f->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(f->parentWidget()))
        f = f->parentWidget();
    return f->objectName().isEmpty() ? QString::fromLatin1(f->metaObject()->className()) : f->objectName();
}

// Whether the field the focus is in shows a stored value selected whole,
// which a key typed at once would replace.
bool storedValueSelected(const QWidget* window) {
    const QWidget* f = window->focusWidget();
    if (!f || qobject_cast<const QDateTimeEdit*>(f) || qobject_cast<const QDateTimeEdit*>(f->parentWidget()))
        return false;
    if (auto* e = qobject_cast<const QLineEdit*>(f))
        return e->hasSelectedText() && !e->text().isEmpty();
    if (auto* t = qobject_cast<const QTextEdit*>(f))
        return t->textCursor().hasSelection();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(f))
        return p->textCursor().hasSelection();
    return false;
}

// Whether the field the focus is in shows it: a line that takes typing its
// caret, any other control the frame the style draws only once the window
// shows where the keyboard is.
QString focusNotShown(const QWidget* window) {
    const QWidget* f = window->focusWidget();
    if (!f || !window->isActiveWindow())
        return {};
    const QWidget* owner = f->parentWidget();
    const auto* line = qobject_cast<const QLineEdit*>(f);
    if (line && !line->isReadOnly())
        return {};
    if (auto* c = qobject_cast<const QComboBox*>(f); c && c->isEditable())
        return {};
    if ((qobject_cast<const QComboBox*>(owner) && static_cast<const QComboBox*>(owner)->isEditable()) ||
        qobject_cast<const QAbstractSpinBox*>(owner))
        return {};
    if (auto* t = qobject_cast<const QTextEdit*>(f); t && !t->isReadOnly())
        return {};
    if (qobject_cast<const QPlainTextEdit*>(f))
        return {};
    QStyleOption o;
    o.initFrom(f);
    if ((o.state & QStyle::State_HasFocus) && (o.state & QStyle::State_KeyboardFocusChange))
        return {};
    return focusName(window);
}

qint64 firstId(const char* table, const char* where = "") {
    return MDBData()
        .scalar(DbRole::Main,
                S("SELECT MIN(ID) FROM %1 WHERE ACCOUNT = :ACCOUNT %2").arg(QLatin1String(table), QLatin1String(where)),
                {{S("ACCOUNT"), 100}})
        .toLongLong();
}

// Shows the modal window `run` opens to `visit`, then closes it.
bool lookAtModal(const std::function<void()>& run, const std::function<void(QDialog*)>& visit) {
    bool opened = false;
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        if (!opened) {
            opened = true;
            visit(d);
        }
        const QPointer<QDialog> shown(d);
        d->done(QDialog::Rejected);
        if (shown && shown->isVisible())
            shown->QDialog::done(QDialog::Rejected);
    });
    poll.start();
    run();
    poll.stop();
    return opened;
}

class EnterAtOpening : public DemoEstateFixture {};

} // namespace

TEST_F(EnterAtOpening, EveryWindowKeepsItsFieldsAndStaysOpenAtTheFirstKeys) {
    if (!onAScreen()) {
        // Again, on an X screen of its own with Openbox.
        runUnderAWindowManager(S("EnterAtOpening.*"));
        return;
    }
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    (void)QTest::qWaitForWindowActive(&owner, 3000);
    QStringList faults, walkedNames;
    int walked = 0;
    // A digit and a letter typed at once where the window opened (a window
    // of its own: Qt's spin boxes and dates select their value on Enter).
    const auto typeAtOpening = [&](QDialog* d, const QString& name) {
        QTimer guard;
        guard.setInterval(50);
        QObject::connect(&guard, &QTimer::timeout, [d] {
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()); other && other != d)
                other->done(QDialog::Rejected);
        });
        guard.start();
        QPointer<QDialog> alive(d);
        // Where the last keys left the focus (Enter moves it on, as Tab):
        // a page that leaves it there is not met afresh.
        QPointer<QWidget> leftIn;
        // At the opening, then on each page of its tabs as it is shown.
        const QStringList found = onEveryTab(d, name, [&](QWidget*, const QString& where) -> QStringList {
            if (!alive || !d->isVisible())
                return {};
            settleWindows(2);
            QStringList out;
            if (leftIn && d->focusWidget() == leftIn)
                return out;
            if (const QString hidden = focusNotShown(d); !hidden.isEmpty())
                out << where + S(": il campo %1 non mostra il focus").arg(hidden);
            const QList<Held> held = heldValues(d);
            const QString typedInto = focusName(d);
            prompter->questions.clear();
            for (const QString& typed : {S("7"), S("a"), S("7-30"), S("7.30"), S("\r")}) {
                QWidget* target = d->focusWidget();
                if (typed == S("\r"))
                    QTest::keyClick(target && target->window() == d ? target : d, Qt::Key_Return);
                else
                    QTest::keyClicks(target && target->window() == d ? target : d, typed);
                QApplication::processEvents();
                if (!alive || !d->isVisible())
                    break;
            }
            if (!alive || !d->isVisible() || d->result() == QDialog::Accepted)
                return {where + S(": un tasto all'apertura chiude la finestra")};
            leftIn = d->focusWidget();
            const QStringList lost = overtyped(held, heldValues(d));
            if (!lost.isEmpty())
                out << where + S(": \"7\", \"a\", \"7-30\", \"7.30\" e Invio digitati all'apertura (in %1) cambiano ")
                                   .arg(typedInto) +
                           lost.join(S("; "));
            for (const QString& q : prompter->questions)
                out << where + S(": un tasto all'apertura chiede \"%1\"").arg(q.left(120));
            return out;
        });
        guard.stop();
        faults << found;
    };
    bool typing = false;
    const WindowVisit visit = [&](QDialog* d, const QString& name) {
        // As the user finds it: the window active, done with its own opening.
        (void)QTest::qWaitForWindowActive(d, 3000);
        settleWindows(3);
        ++walked;
        walkedNames << name;
        for (const QPushButton* b : d->findChildren<QPushButton*>())
            if (b->window() == d && (b->autoDefault() || (b->isDefault() && stepsAFigure(b->text()))))
                faults << name + S(": il pulsante \"%1\" (%2) è predefinito").arg(b->text(), b->objectName());
        if (QWidget* field = firstField(d); field && qobject_cast<QAbstractButton*>(d->focusWidget()))
            faults << name + S(": si apre su \"%1\", non sul campo %2")
                                 .arg(static_cast<QAbstractButton*>(d->focusWidget())->text(), field->objectName());
        if (storedValueSelected(d))
            faults << name + S(": si apre con il valore di %1 selezionato").arg(focusName(d));
        if (const QWidget* f = d->focusWidget(); f && isDateOrChoice(f) && openingField(d) && openingField(d) != f)
            faults << name + S(": si apre su %1, una data o una scelta, non su %2")
                                 .arg(focusName(d), openingField(d) ? openingField(d)->objectName() : S("-"));
        if (typing) {
            typeAtOpening(d, name);
            return;
        }
        const QStringList before = fieldValues(d);
        prompter->messages.clear();
        // A window Enter opens (a row's editor, from a list that has the
        // focus) is a use of the key: it is closed unchanged.
        WhenShown guard([d] {
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()); other && other != d)
                other->done(QDialog::Rejected);
        });
        guard.start();
        QPointer<QDialog> alive(d);
        pressEnterWhereTheFocusIs(d);
        QApplication::processEvents();
        if (!alive || !d->isVisible() || d->result() == QDialog::Accepted) {
            faults << name + S(": Invio all'apertura chiude la finestra");
            return;
        }
        const QStringList changed = changedValues(before, fieldValues(d));
        if (!changed.isEmpty())
            faults << name + S(": Invio all'apertura cambia ") + changed.join(S("; "));
        for (const QString& m : prompter->messages)
            faults << name + S(": Invio all'apertura dice \"%1\"").arg(m.left(120));
        guard.stop();
    };
    const auto openEvents = [&](const char* mode) {
        const QString id = QString::fromLatin1(openers::kEventi);
        const QString name = S("eventi (%1)").arg(QString::fromLatin1(mode).toLower());
        return openAndLook(*areas, id, requestIn(*areas, id, {OpenMode::Insert, QLatin1String(mode)}, &owner),
                           [&](QDialog* d) {
                               visit(d, name);
                               if (auto* search = d->findChild<QLineEdit*>(S("eNomeATR"));
                                   search && !search->text().isEmpty())
                                   faults << name + S(": i tasti all'apertura cercano l'attrezzatura \"%1\"")
                                                        .arg(search->text());
                           });
    };
    // The first rows: the windows where a key typed at once changed a day,
    // a name or a sender.
    const struct {
        const char* name;
        std::function<bool()> open;
    } first[] = {
        {"ore operatore", [&] {
             return openAndLook(*areas, QString::fromLatin1(openers::kOreOperatore),
                                requestFor(QString::fromLatin1(openers::kOreOperatore), &owner),
                                [&](QDialog* d) { visit(d, S("ore operatore")); });
         }},
        {"azienda (modifica)", [&] {
             const qint64 company = firstId("AZIENDA", "AND TIPO_AZIENDA = 'PROPRIA'");
             return openAndLook(*areas, QString::fromLatin1(land::kOpenCompany),
                                requestIn(*areas, QString::fromLatin1(land::kOpenCompany), {OpenMode::Edit, {}}, &owner,
                                          company),
                                [&](QDialog* d) { visit(d, S("azienda (modifica)")); });
         }},
        {"operatore (modifica)", [&] {
             const qint64 worker = firstId("OPERATORI");
             const QString id = QString::fromLatin1(registries::kOperatoriOpener);
             return openAndLook(*areas, id, requestIn(*areas, id, {OpenMode::Edit, {}}, &owner, worker),
                                [&](QDialog* d) { visit(d, S("operatore (modifica)")); });
         }},
        // A stored treatment: a key at once never lands in its name.
        {"trattamento (modifica)", [&] {
             const qint64 treatment =
                 MDBData()
                     .scalar(DbRole::Main, S("SELECT MIN(ID_TRATTAMENTO) FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT"),
                             {{S("ACCOUNT"), 100}})
                     .toLongLong();
             const QString id = QString::fromLatin1(openers::kTrattamento);
             return openAndLook(*areas, id, requestIn(*areas, id, {OpenMode::Edit, S("EFFETTUATO")}, &owner, treatment),
                                [&](QDialog* d) {
                                    auto* name = d->findChild<QLineEdit*>(S("eNomeTrattamento"));
                                    const QString before = name ? name->text() : QString();
                                    visit(d, S("trattamento (modifica)"));
                                    if (name && name->text() != before)
                                        faults << S("trattamento (modifica): il nome \"%1\" diventa \"%2\"")
                                                      .arg(before, name->text());
                                });
         }},
        // The event editor in each mode its openers give: a key at once
        // never lands in its optional equipment search.
        {"eventi (segnalazioni)", [&] { return openEvents(monitoring::kModeSegnalazioni); }},
        {"eventi (risorse umane)", [&] { return openEvents(monitoring::kModeRisorseUmane); }},
        {"eventi (comunicazione)", [&] { return openEvents(monitoring::kModeComunicazione); }},
        {"eventi (qdc trattamento)", [&] { return openEvents(monitoring::kModeQdcTrattamento); }},
        {"eventi (qdc scarico)", [&] { return openEvents(monitoring::kModeQdcScarico); }},
        // The alerts on the stored type "ALTRO": "7a" and Enter typed at once
        // leave its «Descrizione» as it is and never select «Primo Avviso».
        {"alert (tipo ALTRO)", [&] {
             if (!typing)
                 return true;
             std::unique_ptr<QDialog> d(areas->tileConsole(monitoring::kAlertsTile)(&owner));
             d->show();
             (void)QTest::qWaitForWindowActive(d.get(), 3000);
             settleWindows(3);
             auto* name = d->findChild<QLineEdit*>(S("eDescrizioneTA"));
             auto* days = d->findChild<QLineEdit*>(S("eGGTA"));
             auto* types = d->findChild<QTableView*>(S("dbgTipoAlert"));
             if (!name || !days || !types)
                 return false;
             for (int r = 0; r < types->model()->rowCount() && name->text() != S("ALTRO"); ++r)
                 for (int c = 0; c < types->model()->columnCount(); ++c)
                     if (types->model()->index(r, c).data().toString() == S("ALTRO"))
                         types->setCurrentIndex(types->model()->index(r, c));
             settleWindows(2);
             if (name->text() != S("ALTRO"))
                 faults << S("alert: il tipo ALTRO non si mostra (%1)").arg(name->text());
             const QString firstNotice = days->text();
             for (const QString& typed : {S("7"), S("a")})
                 QTest::keyClicks(d->focusWidget() ? d->focusWidget() : d.get(), typed);
             QTest::keyClick(d->focusWidget() ? d->focusWidget() : d.get(), Qt::Key_Return);
             QApplication::processEvents();
             if (name->text() != S("ALTRO"))
                 faults << S("alert: «Descrizione» di ALTRO diventa \"%1\"").arg(name->text());
             if (days->text() != firstNotice || days->hasSelectedText())
                 faults << S("alert: «Primo Avviso» \"%1\" diventa \"%2\"%3")
                               .arg(firstNotice, days->text(),
                                    days->hasSelectedText() ? S(", selezionato") : QString());
             d->done(QDialog::Rejected);
             return true;
         }},
        {"mail", [&] {
             return lookAtModal(
                 [&] {
                     MailDialog::compose(&owner, S("ufficio@tenuta-esempio.it"), QString(), S("Fattura 12/2026"),
                                         S("In allegato la fattura."), QString());
                 },
                 [&](QDialog* d) { visit(d, S("mail")); });
         }},
    };
    // Enter at every opening, then a digit and a letter at every opening.
    for (const bool keys : {false, true}) {
        typing = keys;
        for (const auto& row : first)
            EXPECT_TRUE(row.open()) << row.name;
        const QStringList unwalked = forEveryWindow(*areas, &owner, visit);
        EXPECT_TRUE(unwalked.isEmpty()) << unwalked.join(S(", ")).toStdString();
    }
    EXPECT_GT(walked, 60);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

}} // namespace
