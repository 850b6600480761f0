// What a user typed into a panel that edits a row of a list is never
// dropped: on the demo estate, in every window with such a panel, the walk
// types into the panel and presses each of the window's actions on the row
// (and clicks another row), as a user does with the mouse. After each, what
// was typed is either stored (the row chosen again shows it) or refused
// naming the field, the typing and the row kept.
#include "ScreensFixture.h"

#include "accounting/AccountingArea.h"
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
#include <QToolButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class RowPanels : public OfficeFixture {};

// Closes what a press opens over the window (a button's menu, a print's
// preview) once it is up, so that the walk goes on.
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
    return w->objectName();
}

void clickRow(QAbstractItemView* view, int row) {
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        const QRect r = view->visualRect(view->model()->index(row, c));
        if (r.width() > 0 && r.height() > 0) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
            settleWindows(3);
            return;
        }
    }
    ADD_FAILURE() << "no cell of row " << row << " in view";
}

// A text field of the panel that takes what is typed as it is (a note, or
// a figure for a panel of figures).
QLineEdit* textField(const RowPanel& panel, const QString& sample) {
    for (QWidget* w : panel.fields())
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isEnabled() && !e->isReadOnly() && e->isVisible()) {
            const QString was = e->text();
            e->setText(QString());
            QTest::keyClicks(e, sample);
            const bool text = e->text() == sample;
            e->setText(was);
            if (text)
                return e;
        }
    return nullptr;
}

// What the walk types in its n-th round, and the answers it gives to the
// questions each press asks (all No when none).
struct Typing {
    std::function<QString(int)> text = [](int n) { return QStringLiteral("Nota del giro %1").arg(n); };
    QList<bool> answers;
};

// Types into the panel, presses each action (and another row) and reads
// the row again, the whole list shown (`wholeList`: a filter an action
// narrowed widened again); gives the actions walked.
QStringList walkPanel(RowPanel& panel, ScriptedPrompter& prompter, const QString& window,
                      const std::function<void()>& wholeList = {}, const Typing& typing = {}) {
    QStringList walked;
    QAbstractItemView* view = panel.views().value(0);
    if (!view || !view->model() || view->model()->rowCount() < 2) {
        ADD_FAILURE() << window.toStdString() << ": the walk needs a list of two rows at least";
        return walked;
    }
    clickRow(view, 0);
    QLineEdit* field = textField(panel, typing.text(0));
    if (!field) {
        ADD_FAILURE() << window.toStdString() << ": no text field in its panel";
        return walked;
    }
    QList<QWidget*> presses;
    for (QWidget* a : panel.actions())
        if ((qobject_cast<QPushButton*>(a) || qobject_cast<QToolButton*>(a)) && a->isVisible() && a->isEnabled())
            presses << a;
    presses << nullptr;
    int n = 0;
    for (QWidget* a : presses) {
        SCOPED_TRACE((window + QStringLiteral(" / ") + captionOf(a)).toStdString());
        walked << captionOf(a);
        if (wholeList)
            wholeList();
        clickRow(view, 0);
        const QString was = field->text();
        const QString typed = typing.text(++n);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
        if (field->text() != typed) {
            ADD_FAILURE() << "typed " << typed.toStdString() << ", the field holds " << field->text().toStdString();
            return walked;
        }
        const qsizetype told = prompter.messages.size();
        prompter.answers = typing.answers;
        {
            CloseWhatOpens closer;
            if (a)
                QTest::mouseClick(a, Qt::LeftButton, {}, a->rect().center());
            else
                clickRow(view, 1);
            settleWindows(5);
        }
        const QStringList said = prompter.messages.mid(told);
        bool refused = false;
        for (const QString& m : said)
            refused = refused || m.contains(QStringLiteral("«"));
        if (refused) {
            // Refused naming the field: the typing and the row stay.
            EXPECT_EQ(field->text(), typed);
            EXPECT_EQ(view->currentIndex().row(), 0);
            field->setText(was);
            continue;
        }
        // Posted before it acted: nothing is left typed, and the row, read
        // again, shows what was typed (the action may have shown another
        // row, a new one, or the list read again in another order).
        EXPECT_FALSE(panel.typed()) << "typed: " << field->text().toStdString();
        if (wholeList)
            wholeList();
        bool found = false;
        for (int r = 0; r < view->model()->rowCount() && !found; ++r) {
            clickRow(view, r == 0 ? 1 : 0);
            clickRow(view, r);
            found = field->text() == typed;
        }
        EXPECT_TRUE(found) << "what was typed is not stored; told: " << said.join(QLatin1Char('|')).toStdString();
    }
    return walked;
}

} // namespace

// The due-dates tab: its amount and note. A row that was posted, then
// PAGATA, NON PAGATA, a filter, a print, another row.
TEST_F(RowPanels, TheDueDatesTabPostsWhatIsTypedBeforeEveryAction) {
    auto d = tile(accounting::kAccountingTile);
    QWidget* tab = page(d.get(), QStringLiteral("Scadenziario"));
    ASSERT_NE(tab, nullptr);
    // The whole year, so that the list has rows (the filter's reset shows
    // the month).
    auto* month = tab->findChild<QComboBox*>(QStringLiteral("cbMeseScad"));
    auto* year = tab->findChild<QComboBox*>(QStringLiteral("cbAnnoScad"));
    ASSERT_NE(month, nullptr);
    ASSERT_NE(year, nullptr);
    auto* refresh = tab->findChild<QPushButton*>(QStringLiteral("Image10"));
    ASSERT_NE(refresh, nullptr);
    const int years = year->currentIndex();
    const auto wholeYear = [month, year, years, refresh] {
        if (month->currentIndex() == 0 && year->currentIndex() == years)
            return;
        year->setCurrentIndex(years);
        month->setCurrentIndex(0);
        emit month->activated(0);
        refresh->click();
        settleWindows(3);
    };
    month->setCurrentIndex(1);
    wholeYear();
    const QList<RowPanel*> panels = tab->findChildren<RowPanel*>();
    ASSERT_EQ(panels.size(), 1);
    const QStringList walked = walkPanel(*panels.first(), *prompter, QStringLiteral("Scadenziario"), wholeYear);
    for (const char* a : {"PAGATA", "NON PAGATA", "un'altra riga"})
        EXPECT_TRUE(walked.contains(QString::fromUtf8(a))) << a << " not walked: " << walked.join(", ").toStdString();
}

// The company editor's work price list ("Salva" its own post): "Nuovo",
// "Elimina" (answered No), the print menu, the multiple selection, another
// row; the editor's "Conferma" stores what is typed with the company.
TEST_F(RowPanels, TheCompanyPriceListPostsWhatIsTypedBeforeEveryAction) {
    const QVariant id = MDBData().scalar(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 A.ID FROM AZIENDA A WHERE A.ACCOUNT = :ACCOUNT AND (SELECT COUNT(*) FROM "
                       "LISTINI_LAVO_CLI L WHERE L.ACCOUNT = A.ACCOUNT AND L.COD_AZI_CLI = A.CODICE) >= 2"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    ASSERT_TRUE(id.isValid() && !id.isNull()) << "the demo estate prices two works for a company";
    auto f = std::make_unique<land::TfrmAzienda>(owner.get());
    f->daCHI = QStringLiteral("CLIENTE");
    f->frmSTATO = QStringLiteral("MODIFICA");
    f->idAzienda = id.toLongLong();
    f->show();
    settle();
    const QList<RowPanel*> panels = f->findChildren<RowPanel*>();
    ASSERT_EQ(panels.size(), 1);
    const QStringList walked = walkPanel(*panels.first(), *prompter, QStringLiteral("Azienda / Listino"));
    for (const char* a : {"Nuovo", "Elimina", "un'altra riga"})
        EXPECT_TRUE(walked.contains(QString::fromUtf8(a))) << a << " not walked: " << walked.join(", ").toStdString();
}

}} // namespace

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// The harvest window's app weights: the weight typed in «KG», asked about
// and answered Yes, is stored before the filter's reset (a button that takes
// no focus), the cancel and the navigator act, and before another row.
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

TEST_F(RowPanels, TheAppWeightsTabPostsWhatIsTypedBeforeEveryAction) {
    auto d = tile(harvest::kHarvestTile);
    harvest::AppWeightsTab* tab = everyWeighing(page(d.get(), QStringLiteral("Informazioni da APP")));
    ASSERT_NE(tab, nullptr);
    const QList<RowPanel*> panels = tab->findChildren<RowPanel*>();
    ASSERT_EQ(panels.size(), 1);
    Typing weights;
    weights.text = [](int n) { return QString::number(300 + n); };
    weights.answers = {true};
    const QStringList walked = walkPanel(
        *panels.first(), *prompter, QStringLiteral("Raccolta / Informazioni da APP"),
        [tab] {
            if (tab->dtpDaDataAPP->date() != QDate(2000, 1, 1)) {
                tab->dtpDaDataAPP->setDate(QDate(2000, 1, 1));
                tab->filtrainfoAPP();
                settleWindows(3);
            }
        },
        weights);
    for (const QString& a : {captionOf(tab->imgResetAPP), captionOf(tab->btAttivaDisattiva), QStringLiteral("un'altra riga")})
        EXPECT_TRUE(walked.contains(a)) << a.toStdString() << " not walked: " << walked.join(", ").toStdString();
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
