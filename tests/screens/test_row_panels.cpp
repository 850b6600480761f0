// What a user typed into a panel that edits a row of a list is never
// dropped: on the demo estate, the walk opens every window of the program
// (each tile's console, each form, each opener's window) and the company
// editor on a stored company, finds every row panel on each of their tabs,
// types into it and presses each of the window's actions on the row, clicks
// another row with the mouse, and closes the console, as a user does. After
// each, what was typed is either stored (the row chosen again, or the window
// opened again, shows it) or refused naming the field, the typing and the
// row kept; an action that drops the typing on purpose ("Annulla") shows the
// row as stored.
#include "ScreensFixture.h"

#include "accounting/AccountingArea.h"
#include "accounting/duedates/ScadenziarioTab.h"
#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "harvest/HarvestArea.h"
#include "harvest/window/AppWeightsTab.h"
#include "land/editors/AziendaEditor.h"
#include "toolkit/editors/RowPanel.h"
#include "toolkit/grids/RegisterView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class RowPanels : public OfficeFixture {};

// Closes what a press opens over the window (a button's menu, a print's
// preview, a prompt) once it is up, so that the walk goes on.
class CloseWhatOpens {
public:
    CloseWhatOpens() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                m_before.insert(w);
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* p = QApplication::activePopupWidget()) {
                p->close();
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !m_before.contains(w))
                    w->close();
        });
        m_timer.start();
    }

private:
    QSet<QWidget*> m_before;
    QTimer m_timer;
};

QString captionOf(const QWidget* w) {
    if (!w)
        return QStringLiteral("un'altra riga");
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        return b->text();
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The panel as the walk names it: the class of the program's tab or window
// that holds it.
QString kindOf(const RowPanel& panel) {
    for (const QObject* o = panel.parent(); o; o = o->parent())
        if (const QString c = QString::fromLatin1(o->metaObject()->className()); !c.startsWith(QLatin1Char('Q')))
            return c;
    return QStringLiteral("?");
}

void clickRow(QAbstractItemView* view, int row) {
    // A cell of the row in view (scrolled to it when none is).
    for (int tries = 0; tries < 2; ++tries) {
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QRect r = view->visualRect(view->model()->index(row, c));
            if (r.width() > 0 && r.height() > 0) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
                settleWindows(3);
                return;
            }
        }
        view->scrollTo(view->model()->index(row, 0));
        settleWindows(1);
    }
    ADD_FAILURE() << "no cell of row " << row << " in view";
}

// Brings forward the pages of the tab widgets that hold w.
void showPageOf(QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(w))
                    tabs->setCurrentIndex(i);
    settleWindows(3);
}

// What a field shows is what was typed: the same text (a name in capitals
// where its list keeps them so), or the same figure in its column's form
// ("31" shown "31,00").
bool shows(const QString& shown, const QString& typed) {
    if (shown.compare(typed, Qt::CaseInsensitive) == 0)
        return true;
    bool a = false, b = false;
    const Decimal x = Decimal::fromString(shown, &a), y = Decimal::fromString(typed, &b);
    return a && b && x == y;
}

// The field of the panel the walk types into (a note, or a figure for a
// panel of figures) and what it types in its n-th round.
struct Typing {
    QLineEdit* field = nullptr;
    std::function<QString(int)> text;
};

Typing typingFor(const RowPanel& panel) {
    const QList<std::function<QString(int)>> texts = {
        [](int n) { return QStringLiteral("Nota del giro %1").arg(n); }, [](int n) { return QString::number(30 + n); }};
    for (const auto& text : texts)
        for (QWidget* w : panel.fields())
            if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isEnabled() && !e->isReadOnly() && e->isVisible()) {
                // Tried with its signals held: the panel hears nothing of it.
                const QSignalBlocker quiet(e);
                const QString was = e->text();
                e->setText(QString());
                QTest::keyClicks(e, text(0));
                const bool takes = e->text() == text(0);
                e->setText(was);
                if (takes)
                    return {e, text};
            }
    return {};
}

// What a panel's list needs to show its rows whole again after an action
// narrowed it (a filter), and the answers to the questions a press asks
// (all No when none).
struct PanelSetup {
    std::function<void()> widen;
    QList<bool> answers;
};

PanelSetup setupFor(RowPanel& panel) {
    PanelSetup s;
    if (auto* weights = qobject_cast<harvest::AppWeightsTab*>(panel.parent())) {
        // Every weighing since 2000, not only this year's; the weight typed
        // is asked about, and answered Yes.
        s.widen = [weights] {
            if (weights->dtpDaDataAPP->date() != QDate(2000, 1, 1) || !weights->rbTutti->isChecked()) {
                weights->dtpDaDataAPP->setDate(QDate(2000, 1, 1));
                weights->rbTutti->setChecked(true);
                weights->filtrainfoAPP();
                settleWindows(3);
            }
        };
        s.answers = {true};
    }
    if (auto* dues = qobject_cast<accounting::ScadenziarioTab*>(panel.parent())) {
        // The whole year, paid and not (the filter's reset shows the month).
        s.widen = [dues] {
            auto* month = dues->findChild<QComboBox*>(QStringLiteral("cbMeseScad"));
            auto* all = dues->findChild<QRadioButton*>(QStringLiteral("rbTutteScad"));
            auto* refresh = dues->findChild<QPushButton*>(QStringLiteral("Image10"));
            if (!month || !refresh)
                return;
            if (all)
                all->setChecked(true);
            month->setCurrentIndex(0);
            emit month->activated(0);
            refresh->click();
            settleWindows(3);
        };
    }
    return s;
}

// Whether one of the messages told names a field (or lists the fields
// missing).
bool namesAField(const QStringList& told) {
    for (const QString& m : told)
        if (m.contains(QStringLiteral("«")) || m.contains(QStringLiteral("informazioni mancanti")))
            return true;
    return false;
}

// Finds the row whose panel shows `typed` in the field, clicking the rows
// in turn.
bool rowShows(QAbstractItemView* view, QLineEdit* field, const QString& typed) {
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        clickRow(view, r == 0 ? 1 : 0);
        clickRow(view, r);
        if (shows(field->text(), typed))
            return true;
    }
    return false;
}

// What the walk of one panel found: the actions pressed, whether one
// posted.
struct PanelWalk {
    QStringList walked;
    bool posted = false;
};

// Types into the panel and gives what it typed.
bool typeInto(RowPanel& panel, const Typing& typing, const QString& typed) {
    const PanelSetup setup = setupFor(panel);
    if (setup.widen)
        setup.widen();
    clickRow(panel.views().value(0), 0);
    typing.field->setFocus();
    typing.field->selectAll();
    QTest::keyClicks(typing.field, typed);
    return typing.field->text() == typed;
}

// Types into the panel, presses each action and another row, and reads the
// row again.
PanelWalk walkPanel(RowPanel& panel, const Typing& typing, ScriptedPrompter& prompter, const QString& where) {
    PanelWalk out;
    const PanelSetup setup = setupFor(panel);
    QAbstractItemView* view = panel.views().value(0);
    QLineEdit* field = typing.field;
    QList<QWidget*> presses;
    for (QWidget* a : panel.actions() + panel.discarding())
        if (a->isVisible() && a->isEnabled())
            presses << a;
    presses << nullptr;
    int n = 0;
    for (QWidget* a : presses) {
        SCOPED_TRACE((where + QStringLiteral(" / ") + captionOf(a)).toStdString());
        out.walked << captionOf(a);
        const QString typed = typing.text(++n);
        if (!typeInto(panel, typing, typed)) {
            ADD_FAILURE() << "typed " << typed.toStdString() << ", the field holds " << field->text().toStdString();
            return out;
        }
        const qsizetype told = prompter.messages.size();
        prompter.answers = setup.answers;
        {
            CloseWhatOpens closer;
            if (a)
                QTest::mouseClick(a, Qt::LeftButton, {}, a->rect().center());
            else
                clickRow(view, 1);
            settleWindows(5);
        }
        const QStringList said = prompter.messages.mid(told);
        if (panel.discarding().contains(a)) {
            // Dropped on purpose: the row as stored.
            EXPECT_FALSE(panel.typed()) << "typed: " << field->text().toStdString();
            EXPECT_NE(field->text(), typed);
            continue;
        }
        if (namesAField(said)) {
            // Refused naming the field: the typing and the row stay.
            EXPECT_EQ(field->text(), typed);
            EXPECT_EQ(view->currentIndex().row(), 0);
            continue;
        }
        // Posted before it acted: nothing is left typed, and the row, read
        // again, shows what was typed (the action may have shown another
        // row, a new one, or the list read again in another order).
        EXPECT_FALSE(panel.typed()) << "typed: " << field->text().toStdString()
                                    << "; told: " << said.join(QLatin1Char('|')).toStdString();
        if (setup.widen)
            setup.widen();
        const bool found = rowShows(view, field, typed);
        EXPECT_TRUE(found) << "what was typed is not stored; told: " << said.join(QLatin1Char('|')).toStdString();
        out.posted = out.posted || found;
    }
    return out;
}

// Types once more and closes the window: posted (the text typed is given,
// to be read again), or refused and the window kept open (nothing given).
QString closeWith(RowPanel& panel, const Typing& typing, ScriptedPrompter& prompter, const QString& where) {
    SCOPED_TRACE((where + QStringLiteral(" / la chiusura")).toStdString());
    showPageOf(typing.field);
    const QString typed = typing.text(99);
    if (!typeInto(panel, typing, typed)) {
        ADD_FAILURE() << "typed " << typed.toStdString() << ", the field holds " << typing.field->text().toStdString();
        return QString();
    }
    QWidget* window = typing.field->window();
    const qsizetype told = prompter.messages.size();
    prompter.answers = setupFor(panel).answers;
    window->close();
    settleWindows(5);
    if (namesAField(prompter.messages.mid(told))) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(typing.field->text(), typed);
        return QString();
    }
    EXPECT_FALSE(window->isVisible()) << "the close did nothing";
    return typed;
}

} // namespace

// Every row panel of every window of the program.
TEST_F(RowPanels, EveryRowPanelPostsWhatIsTypedBeforeEveryAction) {
    QList<WindowOpening> openings = everyWindow(*areas, owner.get());
    // The company editor on a company with two prices: its price list.
    const QVariant company = MDBData().scalar(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 A.ID FROM AZIENDA A WHERE A.ACCOUNT = :ACCOUNT AND (SELECT COUNT(*) FROM "
                       "LISTINI_LAVO_CLI L WHERE L.ACCOUNT = A.ACCOUNT AND L.COD_AZI_CLI = A.CODICE) >= 2"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    ASSERT_TRUE(company.isValid() && !company.isNull()) << "the demo estate prices two works for a company";
    QWidget* companyOwner = owner.get();
    openings << WindowOpening{QStringLiteral("azienda in modifica"), [companyOwner, company](const WindowVisit& visit) {
                                  auto f = std::make_unique<land::TfrmAzienda>(companyOwner);
                                  f->daCHI = QStringLiteral("CLIENTE");
                                  f->frmSTATO = QStringLiteral("MODIFICA");
                                  f->idAzienda = company.toLongLong();
                                  f->show();
                                  settleWindows();
                                  visit(f.get(), QStringLiteral("azienda in modifica"));
                                  f->done(QDialog::Rejected);
                                  return true;
                              }};
    QSet<QString> found, walked;
    QStringList unwalkable;
    for (const WindowOpening& opening : openings) {
        const bool console = opening.name.startsWith(QLatin1String("tile "));
        // Panels found on the window's tabs: (index among the window's
        // panels, the field typed, the text typed before the close).
        struct Closed {
            int panel;
            int field;
            QString typed;
        };
        QList<Closed> closed;
        opening.open([&](QDialog* d, const QString& name) {
            const QList<RowPanel*> panels = d->findChildren<RowPanel*>();
            QSet<RowPanel*> done;
            // The last panel walked, closed with after the others.
            int last = -1;
            Typing lastTyping;
            QString lastWhere;
            onEveryTab(d, name, [&](QWidget*, const QString& where) {
                for (int i = 0; i < panels.size(); ++i) {
                    RowPanel* panel = panels[i];
                    const QList<QWidget*> fields = panel->fields();
                    if (done.contains(panel) || fields.isEmpty() || !fields.first()->isVisible())
                        continue;
                    done.insert(panel);
                    const QString kind = kindOf(*panel);
                    found.insert(kind);
                    const PanelSetup setup = setupFor(*panel);
                    if (setup.widen)
                        setup.widen();
                    QAbstractItemView* view = panel->views().value(0);
                    const Typing typing = typingFor(*panel);
                    if (!view || !view->model() || view->model()->rowCount() < 2 || !typing.field) {
                        unwalkable << where + QStringLiteral(": ") + kind;
                        continue;
                    }
                    lastWhere = where + QStringLiteral(" (") + kind + QLatin1Char(')');
                    const PanelWalk w = walkPanel(*panel, typing, *prompter, lastWhere);
                    EXPECT_TRUE(w.posted) << where.toStdString() << ": nothing typed was ever posted";
                    EXPECT_TRUE(w.walked.contains(QStringLiteral("un'altra riga")));
                    walked.insert(kind);
                    last = i;
                    lastTyping = typing;
                }
                return QStringList();
            });
            // A console's close, the last panel typed into: the window goes
            // with it (an editor's close drops its unit of work).
            if (console && last >= 0)
                if (const QString typed = closeWith(*panels[last], lastTyping, *prompter, lastWhere); !typed.isEmpty())
                    closed << Closed{last, int(panels[last]->fields().indexOf(lastTyping.field)), typed};
        });
        // What was posted at the close is there when the window opens again.
        for (const Closed& c : closed)
            opening.open([&](QDialog* d, const QString& name) {
                SCOPED_TRACE((name + QStringLiteral(" / riaperta")).toStdString());
                RowPanel* panel = d->findChildren<RowPanel*>().value(c.panel);
                ASSERT_NE(panel, nullptr);
                auto* field = qobject_cast<QLineEdit*>(panel->fields().value(c.field));
                ASSERT_NE(field, nullptr);
                showPageOf(field);
                const PanelSetup setup = setupFor(*panel);
                if (setup.widen)
                    setup.widen();
                EXPECT_TRUE(rowShows(panel->views().value(0), field, c.typed))
                    << "what was typed before the close is not stored";
            });
    }
    EXPECT_FALSE(found.isEmpty()) << "the walk found no row panel";
    // A panel the walk found but could walk nowhere: its list had less than
    // two rows, or no field took what the walk types.
    for (const QString& u : std::as_const(unwalkable))
        EXPECT_TRUE(walked.contains(u.section(QStringLiteral(": "), -1))) << "not walked: " << u.toStdString();
    // (The panels walked: ORV_ROW_PANELS_LIST=1.)
    if (qEnvironmentVariableIsSet("ORV_ROW_PANELS_LIST"))
        qInfo("%s", qPrintable(QStringList(walked.begin(), walked.end()).join(QLatin1Char('\n'))));
}

}} // namespace

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// The harvest window's app weights, every weighing since 2000 shown.
harvest::AppWeightsTab* everyWeighing(QWidget* page) {
    auto* tab = qobject_cast<harvest::AppWeightsTab*>(page);
    if (tab) {
        // Every weighing since 2000, not only this year's.
        tab->dtpDaDataAPP->setDate(QDate(2000, 1, 1));
        tab->filtrainfoAPP();
        settleWindows(3);
    }
    return tab;
}

// Answered No, the weight stored goes back into «KG» and the press does
// nothing else: the filters stay, the row stays.
TEST_F(RowPanels, TheAppWeightAnsweredNoGoesBackAndThePressDoesNothing) {
    auto d = tile(harvest::kHarvestTile);
    harvest::AppWeightsTab* tab = everyWeighing(page(d.get(), QStringLiteral("Informazioni da APP")));
    ASSERT_NE(tab, nullptr);
    QAbstractItemView* view = tab->list->dbg;
    ASSERT_GE(view->model()->rowCount(), 2);
    for (QWidget* press : {static_cast<QWidget*>(tab->imgResetAPP), static_cast<QWidget*>(nullptr)}) {
        SCOPED_TRACE(captionOf(press).toStdString());
        clickRow(view, 0);
        const QString shown = tab->ePesoRAC->text();
        tab->ePesoRAC->setFocus();
        tab->ePesoRAC->selectAll();
        QTest::keyClicks(tab->ePesoRAC, QStringLiteral("299"));
        ASSERT_EQ(tab->ePesoRAC->text(), QStringLiteral("299"));
        const qsizetype asked = prompter->questions.size();
        prompter->answers = {false};
        if (press)
            QTest::mouseClick(press, Qt::LeftButton, {}, press->rect().center());
        else
            clickRow(view, 1);
        settleWindows(5);
        ASSERT_EQ(prompter->questions.size(), asked + 1) << prompter->questions.join(" / ").toStdString();
        EXPECT_TRUE(prompter->questions.last().contains(QStringLiteral("Nuovo Peso    299")));
        EXPECT_EQ(tab->ePesoRAC->text(), shown);
        EXPECT_FALSE(tab->rows()->typed());
        EXPECT_EQ(view->currentIndex().row(), 0);
        EXPECT_EQ(tab->dtpDaDataAPP->date(), QDate(2000, 1, 1)) << "the filters were reset";
        clickRow(view, 1);
        clickRow(view, 0);
        EXPECT_EQ(tab->ePesoRAC->text(), shown) << "nothing stored";
    }
}

}} // namespace

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// The due-dates tab: an amount with more than the cents is refused naming
// «Importo Rata» by another tab chosen and by the window's close; the tab,
// the window, the row and the typing stay, and nothing is stored.
TEST_F(RowPanels, TheDueDatesRefusalKeepsTheRowTheTabAndTheWindow) {
    auto d = tile(accounting::kAccountingTile);
    auto* tab = qobject_cast<accounting::ScadenziarioTab*>(page(d.get(), QStringLiteral("Scadenziario")));
    ASSERT_NE(tab, nullptr);
    tab->cbMeseScad->setCurrentIndex(0);
    tab->Image10->click();
    settle();
    QAbstractItemView* view = tab->list->dbg;
    ASSERT_GE(view->model()->rowCount(), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 1)).center());
    settle();
    const QVariant id = tab->list->idAt(0);
    const QString amountOf = QStringLiteral("SELECT IMPORTO_RATA FROM SCADENZIARIO WHERE ID = :ID AND ACCOUNT = :A");
    const QVariantMap key{{QStringLiteral("ID"), id}, {QStringLiteral("A"), accountUtente()}};
    const QVariant stored = MDBData().scalar(DbRole::Main, amountOf, key);
    QTabWidget* tabs = nullptr;
    for (QWidget* p = tab->parentWidget(); p && !tabs; p = p->parentWidget())
        tabs = qobject_cast<QTabWidget*>(p);
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->count(), 2);
    const int shown = tabs->currentIndex();
    const int other = shown == 0 ? 1 : 0;
    tab->DBEdit2->setFocus();
    tab->DBEdit2->selectAll();
    QTest::keyClicks(tab->DBEdit2, QStringLiteral("12,345"));
    ASSERT_EQ(tab->DBEdit2->text(), QStringLiteral("12,345"));
    const std::function<void()> leaves[] = {
        [&] { QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(other).center()); },
        [&] { d->close(); },
        [&] { QTest::keyClick(d.get(), Qt::Key_Escape); }};
    for (const auto& leave : leaves) {
        const qsizetype told = prompter->messages.size();
        leave();
        settle();
        ASSERT_GT(prompter->messages.size(), told);
        EXPECT_TRUE(prompter->messages.last().contains(QStringLiteral("Importo Rata"))) << prompter->messages.last().toStdString();
        EXPECT_EQ(tabs->currentIndex(), shown);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(tab->DBEdit2->text(), QStringLiteral("12,345"));
        EXPECT_EQ(tab->list->idAt(tab->list->currentRow()), id);
        EXPECT_EQ(MDBData().scalar(DbRole::Main, amountOf, key), stored);
    }
    tab->DBEdit2->setText(Decimal::fromVariant(stored).toItalian(2, false));
}

}} // namespace
