// The treatment editor at 1366x768 on the demo estate, as an office user
// meets it: every caption shows its whole text at the screen's font, nothing
// moves under the pointer when a product is chosen, inserted and checked,
// the check report keeps "Delta" with its figure on one line; and the hours
// dialog's year list and figure fields. Pictures of the editor are written
// when ORV_OFFICE_SCREENSHOTS names a folder (under Xvfb, QT_QPA_PLATFORM=xcb).
#include "FreshStart.h"
#include "ScreensFixture.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/window/StatusLine.h"
#include "workforce/WorkforceArea.h"
#include "workforce/hours/TfrmOreOperatore.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using notebook::TfrmTrattamentiProgrammatiNEW;

namespace {

// The captions among `names` that the window does not show whole at their
// font, as "name: "text" vuole X px, ne ha Y".
QStringList cutCaptions(QWidget* window, const QStringList& names) {
    QApplication::processEvents();
    QStringList out;
    for (const QString& name : names) {
        auto* l = window->findChild<QLabel*>(name);
        if (!l) {
            out << name + S(": manca");
            continue;
        }
        if (!l->isVisibleTo(window))
            continue;
        const int need = l->fontMetrics().horizontalAdvance(l->text());
        const int room = l->contentsRect().width() - 2 * l->margin();
        if (room < need)
            out << S("%1: \"%2\" vuole %3 px, ne ha %4").arg(name, l->text()).arg(need).arg(room);
    }
    return out;
}

// The named captions and every other of the window: its shown labels of
// plain text on one line.
QStringList captionsOf(QWidget* window, const QStringList& named) {
    QStringList out = named;
    for (QLabel* l : window->findChildren<QLabel*>())
        if (!l->objectName().isEmpty() && l->isVisibleTo(window) && !l->wordWrap() && !l->text().trimmed().isEmpty() &&
            l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text()))
            out << l->objectName();
    out.removeDuplicates();
    return out;
}

// The places of the named widgets in their window.
QMap<QString, QRect> places(QWidget* window, const QStringList& names) {
    QApplication::processEvents();
    QMap<QString, QRect> out;
    for (const QString& name : names) {
        auto* w = window->findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        if (w)
            out.insert(name, placeIn(w));
    }
    return out;
}

// What moved or changed size between two looks, as "name: before -> after".
QStringList moved(const QMap<QString, QRect>& before, const QMap<QString, QRect>& after) {
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QRect a = after.value(it.key());
        if (a != it.value())
            out << S("%1: %2,%3 %4x%5 -> %6,%7 %8x%9")
                       .arg(it.key())
                       .arg(it.value().x())
                       .arg(it.value().y())
                       .arg(it.value().width())
                       .arg(it.value().height())
                       .arg(a.x())
                       .arg(a.y())
                       .arg(a.width())
                       .arg(a.height());
    }
    return out;
}

// The captions the window must show whole wherever they are shown.
const QStringList kNamedCaptions{S("lbMQ"),       S("lbHA"),       S("lbML"),      S("lbFito"),    S("lbFerti"),
                                 S("lbPercProd"), S("lbMaxHA"),    S("lbMinHA"),   S("lbMinQtaProd"), S("lbUM"),
                                 S("lbQtaHA"),    S("lbQtaTOT"),   S("lbCostoUM"), S("lbCostoTot"), S("lbQtaMag"),
                                 S("lbDelta"),    S("lbInsMod"),   S("lbModello"), S("lbColtura"),  S("lbRaggruppa")};
// The fields of the product panel and the lists of the header.
const QStringList kSteady{S("eMaxQtaProdHA"), S("eMinQtaProdHA"), S("eUM"),      S("lbMaxHA"),  S("lbMinHA"),
                          S("lbUM"),          S("lbQtaMag"),      S("eQtaMag"),  S("lbDelta"),  S("eDeltaMag"),
                          S("eQtaHAProd"),    S("eQtaTOTProd"),   S("eCostoUMProd"), S("eCostoTotProd"),
                          S("imgVerificaProd"), S("imgInserisci"), S("cbModello"), S("cbColtura")};

class OfficeTreatment : public OfficeFixture {
protected:
    void TearDown() override {
        Clock::reset();
        OfficeFixture::TearDown();
    }
    static void choose(QComboBox* cb, int index) {
        cb->setCurrentIndex(index);
        emit cb->activated(index);
        settle(3);
    }
    // A treatment editor shown over the owner: a new executed treatment, or
    // the demo's treatment `id` of the table to modify.
    TfrmTrattamentiProgrammatiNEW* editor(const char* who, qint64 id = -1) {
        auto* f = new TfrmTrattamentiProgrammatiNEW(owner.get());
        f->frmSTATO = id > 0 ? S("MODIFICA") : S("INSERIMENTO");
        f->logic.daCHI = S(who);
        f->logic.IDTratta = id;
        f->show();
        settle();
        return f;
    }
    void close(TfrmTrattamentiProgrammatiNEW* f) {
        prompter->answers = {true};
        f->reject();
        delete f;
    }
    // The product panel brought into view in the editor's scroll area.
    static void showPanel(TfrmTrattamentiProgrammatiNEW* f) {
        auto* panel = f->findChild<QWidget*>(S("gbFitoFerti"));
        for (QScrollArea* s : f->findChildren<QScrollArea*>())
            if (s->isAncestorOf(panel))
                s->ensureWidgetVisible(panel, 0, 0);
        settle();
    }
    // The demo's first treatment done.
    qint64 firstTreatment() {
        return MDBData()
            .scalar(DbRole::Main,
                    S("SELECT FIRST 1 ID_TRATTAMENTO FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT ORDER BY ID_TRATTAMENTO"),
                    {{S("ACCOUNT"), 100}})
            .toLongLong();
    }
};

} // namespace

// Every caption shows its whole text at its font (those of the land's
// surfaces, of the product panel and of the header among them, the
// grouping of a typical model and crop too), in both editors before a
// product is chosen and with one, and on a treatment whose model may no
// longer change.
TEST_F(OfficeTreatment, CaptionsShowTheirWholeText) {
    Clock::set(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    for (const char* who : {"EFFETTUATO", "PROGRAMMATO"}) {
        SCOPED_TRACE(who);
        auto* f = editor(who);
        choose(f->findChild<QComboBox*>(S("cbModello")), 1);
        EXPECT_EQ(f->findChild<QLabel*>(S("lbRaggruppa"))->text(), S("15/12/2026 - DIFESA VIGNETI - VITE"));
        showPanel(f);
        EXPECT_EQ(cutCaptions(f, captionsOf(f, kNamedCaptions)).join(S("; ")).toStdString(), "");
        shoot(S("treatment-editor-new-%1").arg(S(who).toLower()));
        auto* fito = f->findChild<QComboBox*>(S("cbFito"));
        ASSERT_GT(fito->count(), 1);
        choose(fito, 1);
        EXPECT_EQ(cutCaptions(f, captionsOf(f, kNamedCaptions)).join(S("; ")).toStdString(), "");
        shoot(S("treatment-editor-product-%1").arg(S(who).toLower()));
        close(f);
    }
    const qint64 id = firstTreatment();
    ASSERT_GT(id, 0);
    auto* f = editor("EFFETTUATO", id);
    ASSERT_TRUE(f->findChild<QLabel*>(S("lbModello"))->text().contains(S("non modificabile")));
    EXPECT_EQ(cutCaptions(f, captionsOf(f, kNamedCaptions)).join(S("; ")).toStdString(), "");
    shoot(S("treatment-editor-modify"));
    close(f);
}

// Nothing moves under the pointer: the panel's fields and the header's
// lists keep their places and sizes when a product is chosen and when it is
// inserted, its check failing and the model becoming fixed.
TEST_F(OfficeTreatment, NothingMovesWhenAProductIsChosenAndInserted) {
    auto* f = editor("EFFETTUATO");
    choose(f->findChild<QComboBox*>(S("cbModello")), 1);
    showPanel(f);
    const QMap<QString, QRect> idle = places(f, kSteady);
    auto* fito = f->findChild<QComboBox*>(S("cbFito"));
    ASSERT_GT(fito->count(), 1);
    choose(fito, 1);
    EXPECT_EQ(moved(idle, places(f, kSteady)).join(S("; ")).toStdString(), "");
    // Who executes it, in what weather; twice the largest dose, which its
    // check refuses.
    auto* company = f->findChild<QComboBox*>(S("cbAzCheEsegueTratt"));
    auto* operators = f->findChild<QListWidget*>(S("clbOperatori"));
    for (int i = 1; i < company->count() && operators->count() == 0; ++i)
        choose(company, i);
    ASSERT_GT(operators->count(), 0);
    choose(f->findChild<QComboBox*>(S("cbCondizioni")), 1);
    operators->item(0)->setCheckState(Qt::Checked);
    f->findChild<QSlider*>(S("sbQtaProd"))->setValue(200);
    settle(3);
    prompter->answers = {true, true, true, true};
    f->findChild<QPushButton*>(S("imgInserisci"))->click();
    settle();
    showPanel(f);
    shoot(S("treatment-editor-inserted"));
    ASSERT_EQ(f->findChild<QTableWidget*>(S("dbgGiaInseriti"))->rowCount(), 1) << prompter->lastMessage().toStdString();
    EXPECT_EQ(f->findChild<QPushButton*>(S("imgVerificaProd"))->text(), S("CONTROLLA (KO)"));
    EXPECT_TRUE(f->findChild<QLabel*>(S("lbModello"))->text().contains(S("non modificabile")));
    EXPECT_EQ(moved(idle, places(f, kSteady)).join(S("; ")).toStdString(), "");
    close(f);
}

// The check report's stock line keeps "Delta" and its figure on one line
// of the report pane, whole in its width.
TEST_F(OfficeTreatment, TheCheckReportKeepsDeltaOnOneLine) {
    auto* f = editor("EFFETTUATO");
    choose(f->findChild<QComboBox*>(S("cbModello")), 1);
    auto* fito = f->findChild<QComboBox*>(S("cbFito"));
    ASSERT_GT(fito->count(), 1);
    choose(fito, 1);
    f->findChild<QSlider*>(S("sbQtaProd"))->setValue(200);
    settle(3);
    f->findChild<QPushButton*>(S("imgVerificaProd"))->click();
    settle();
    auto* pane = f->findChild<QTextEdit*>(S("reVerifica"));
    ASSERT_NE(pane, nullptr);
    showPanel(f);
    shoot(S("treatment-editor-checked"));
    bool found = false;
    for (QTextBlock b = pane->document()->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        const qsizetype at = text.indexOf(S("Delta"));
        if (at < 0)
            continue;
        found = true;
        SCOPED_TRACE(text.toStdString());
        QTextLayout* layout = b.layout();
        const QTextLine first = layout->lineForTextPosition(int(at));
        const QTextLine last = layout->lineForTextPosition(int(text.size()) - 1);
        ASSERT_TRUE(first.isValid() && last.isValid());
        EXPECT_EQ(first.lineNumber(), last.lineNumber());
        EXPECT_LE(last.naturalTextRect().right(), pane->viewport()->width());
    }
    EXPECT_TRUE(found) << pane->toPlainText().toStdString();
    close(f);
}

// A long text reaching the status lines of the treatment editor (its info
// and last-insert lines) and the hours dialog's last-insert line leaves
// each window as wide as it was and every field where it was; the editor's
// lines show what fits with the whole text in their hint.
TEST_F(OfficeTreatment, ALongStatusTextKeepsTheWindowsWidth) {
    const QString longText =
        S("VIGNA DEL POZZO SANGIOVESE GROSSO CLONE R24 FILARI 1-12 - 15/12/2026 - ").repeated(6).trimmed();
    auto* f = editor("EFFETTUATO");
    choose(f->findChild<QComboBox*>(S("cbModello")), 1);
    showPanel(f);
    QRect frame = f->frameGeometry();
    const QMap<QString, QRect> idle = places(f, kSteady);
    for (const char* name : {"lbInfo", "lbInsMod"}) {
        SCOPED_TRACE(name);
        auto* line = f->findChild<StatusLine*>(S(name));
        ASSERT_NE(line, nullptr);   // a status line, not a plain label
        line->setText(longText);
        settle();
        showPanel(f);
        EXPECT_EQ(f->frameGeometry(), frame);
        EXPECT_TRUE(f->screen()->availableGeometry().contains(f->frameGeometry()));
        EXPECT_TRUE(line->isElided());
        EXPECT_EQ(line->hintText(), longText);
        EXPECT_LE(line->mapTo(f, QPoint(line->width(), 0)).x(), f->width());
        EXPECT_EQ(moved(idle, places(f, kSteady)).join(S("; ")).toStdString(), "");
    }
    shoot(S("treatment-editor-long-status"));
    close(f);

    workforce::TfrmOreOperatore hours(owner.get());
    hours.show();
    settle();
    frame = hours.frameGeometry();
    // The hours dialog's line wraps over the two lines it keeps from the
    // start (a usual line needs both), the rest in its hint.
    auto* lbInsMod = hours.findChild<QLabel*>(S("lbInsMod"));
    auto* entry = hours.findChild<QWidget*>(S("pnlEntry"));
    ASSERT_NE(lbInsMod, nullptr);
    const int entryWidth = entry->width(), lineHeight = lbInsMod->height();
    lbInsMod->setText(S("INS. ") + longText);
    settle();
    EXPECT_EQ(hours.frameGeometry(), frame);
    EXPECT_TRUE(hours.screen()->availableGeometry().contains(hours.frameGeometry()));
    EXPECT_EQ(entry->width(), entryWidth);
    EXPECT_EQ(lbInsMod->height(), lineHeight);
    EXPECT_LE(lbInsMod->width(), entry->width());
    shoot(S("hours-dialog-long-status"));
}

// A console left maximised opens the hours dialog maximised, as every area
// window after it in the run; a new run (as each test starts) opens it at
// its own size, inside the screen.
TEST_F(OfficeTreatment, AMaximisedConsoleMaximisesTheHoursDialogForTheRunOnly) {
    {
        auto console = tile(workforce::kWorkforceTile);
        console->showMaximized();
        settle();
        console->done(QDialog::Rejected);
    }
    {
        workforce::TfrmOreOperatore hours(owner.get());
        EXPECT_TRUE(hours.windowState() & Qt::WindowMaximized);
    }
    startAfresh();
    workforce::TfrmOreOperatore hours(owner.get());
    hours.show();
    settle();
    EXPECT_FALSE(hours.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(hours.screen()->availableGeometry().contains(hours.frameGeometry()));
}

// The hours dialog on 15 December 2026: its year list runs from two years
// ahead (2028) down past 2020 and shows this year; its figure fields are
// held by the toolkit's figure rule in both modes.
TEST_F(OfficeTreatment, TheHoursDialogsYearsAndFigures) {
    Clock::set(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    for (const char* mode : {"RISORSE UMANE", "TERZISTI"}) {
        SCOPED_TRACE(mode);
        workforce::TfrmOreOperatore f(owner.get());
        f.fromFORM = S(mode);
        f.show();
        settle();
        auto* years = f.findChild<QComboBox*>(S("cbAnno"));
        ASSERT_NE(years, nullptr);
        ASSERT_GT(years->count(), 0);
        EXPECT_EQ(years->itemText(0), S("2028"));
        EXPECT_GE(years->findText(S("2020")), 0);
        EXPECT_EQ(years->currentText(), S("2026"));
        for (const char* name : {"eCostoORA", "eRetriORA", "ePrezzoTerzista", "eQuantita"}) {
            auto* e = f.findChild<QLineEdit*>(S(name));
            ASSERT_NE(e, nullptr) << name;
            EXPECT_TRUE(isFigureHeld(e)) << name;
        }
    }
}

} } // namespace ORV_FILE_NS
