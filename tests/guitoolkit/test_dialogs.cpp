// The small dialogs: chooser, picture viewer, text window, mail composer.
#include "TestInstallation.h"

#include "toolkit/editors/Chooser.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/net/MailComposer.h"
#include "toolkit/window/Progress.h"
#include "toolkit/pictures/ShowImage.h"
#include "toolkit/editors/TextWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {
// Clicks a button of the modal chooser once it shows.
void clickWhenShown(const char* button, std::function<void(CustomDialog*)> before = {}) {
    // A zero timer fires only once an event loop runs, so the click happens inside the nested loop
    // of exec(), which blocks the test. The helper must therefore be called before exec(), once
    // for each run of the dialog.
    QTimer::singleShot(0, [button, before] {
        auto* d = qobject_cast<CustomDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Runs while the window is up and before the click, so the callback can check visibility
        // and change the choices that the click will read.
        if (before)
            before(d);
        // The button is looked up by object name, not by caption, so the string passed in must
        // match the name the dialog gives its button.
        QTest::mouseClick(d->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    });
}

// The days are added out of order on purpose. Sorted as dd/MM/yyyy text, 03/02 would come before
// 15/01, so a result with January first shows that the order follows the dates.
void fillDates(CustomDialog& d) {
    d.Visualizza = QStringLiteral("LAVORAZIONI");
    for (const char* t : {"03/02/2024", "20/01/2024", "15/01/2024"})
        addCheckItem(d.clbSel, QLatin1String(t));
}

// The combo shows the name, while the string attached to the same index carries the id and the
// name, as in "12;Vigna Alta". The index passed to setStringObject must be that of the item just
// added.
void fillCompanies(CustomDialog& d) {
    d.Visualizza = QStringLiteral("AZIENDE");
    d.cbSel->addItem(QStringLiteral("Vigna Alta"));
    setStringObject(d.cbSel, 0, QStringLiteral("12;Vigna Alta"));
    d.cbSel->addItem(QStringLiteral("Cantina"));
    setStringObject(d.cbSel, 1, QStringLiteral("7;Cantina"));
}
} // namespace

TEST(Chooser, DateModeGivesTickedDaysInOrder) {
    CustomDialog d;
    fillDates(d);
    clickWhenShown("btnConferma", [](CustomDialog* dlg) {
        EXPECT_TRUE(dlg->clbSel->isVisible());
        EXPECT_FALSE(dlg->cbSel->isVisible());
        // Items keep the order of insertion: 0 is 03/02/2024 and 2 is 15/01/2024. The later day is
        // ticked first, and the result still has to give the earlier one first.
        dlg->clbSel->item(0)->setCheckState(Qt::Checked);
        dlg->clbSel->item(2)->setCheckState(Qt::Checked);
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(d.Risultato, QStringLiteral("2024.01.15,2024.02.03"));

    // ANNULLA still reports the ticked days; the result tells them apart.
    clickWhenShown("btnAnnulla");
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_EQ(d.Risultato, QStringLiteral("2024.01.15,2024.02.03"));

    // The ticks survive from one exec() to the next, so they are cleared by hand to reach the case
    // with nothing ticked.
    for (int i = 0; i < d.clbSel->count(); ++i)
        d.clbSel->item(i)->setCheckState(Qt::Unchecked);
    clickWhenShown("btnConferma");
    d.exec();
    // A null and an empty QString compare equal, so this accepts either as "no day chosen".
    EXPECT_EQ(d.Risultato, QString());
}

TEST(Chooser, ListModeResult) {
    CustomDialog d;
    fillCompanies(d);
    clickWhenShown("btnConferma", [](CustomDialog* dlg) {
        EXPECT_TRUE(dlg->cbSel->isVisible());
        EXPECT_TRUE(dlg->lbSel->isVisible());
        EXPECT_FALSE(dlg->clbSel->isVisible());
        // Index -1 means no current item; confirming then gives an empty result rather than the
        // data of the first company.
        dlg->cbSel->setCurrentIndex(-1);
    });
    d.exec();
    EXPECT_EQ(d.Risultato, QString());

    clickWhenShown("btnConferma", [](CustomDialog* dlg) { dlg->cbSel->setCurrentIndex(0); });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    // The attached string comes first, then a semicolon and the name in capitals: "12;Vigna Alta"
    // becomes "12;Vigna Alta;VIGNA ALTA".
    EXPECT_EQ(d.Risultato, QStringLiteral("12;Vigna Alta;VIGNA ALTA"));

    // Unlike the date mode, cancelling here empties the result, even though a company is selected
    // and the run before left a value in it.
    clickWhenShown("btnAnnulla", [](CustomDialog* dlg) { dlg->cbSel->setCurrentIndex(1); });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_EQ(d.Risultato, QString());

    // The mode is changed on a dialog that has already run, so the visible widgets have to be
    // chosen again at the next opening.
    d.Visualizza = QStringLiteral("DOCUMENTI");
    clickWhenShown("btnConferma", [](CustomDialog* dlg) { EXPECT_FALSE(dlg->lbSel->isVisible()); });
    d.exec();
    // The conversion is static and can be checked without a window: dd/MM/yyyy becomes yyyy.MM.dd,
    // joined by commas. The two days lie in different years.
    EXPECT_EQ(CustomDialog::dateResult({QStringLiteral("01/12/2023"), QStringLiteral("31/01/2024")}),
              QStringLiteral("2023.12.01,2024.01.31"));
}

TEST(MailComposer, RefusesIncompleteMail) {
    // An empty address produces two entries, one for being missing and one for being not valid.
    // The order is sender, recipient, subject.
    EXPECT_EQ(MailDialog::missingItems(QString(), QString(), QString()),
              QStringLiteral("- Mail Mittente\r\n- Indirizzo Mail Mittente NON Valido \r\n\r\n- Mail Destinatario\r\n"
                             "- Indirizzo Mail Destinatario NON Valido \r\n\r\n- Nessun Oggetto\r\n"));
    // An address that is present but malformed gives only the "not valid" entry, followed by the
    // offending text on its own line.
    EXPECT_EQ(MailDialog::missingItems(QStringLiteral("a@b.it"), QStringLiteral("rossi"), QStringLiteral("Fattura")),
              QStringLiteral("- Indirizzo Mail Destinatario NON Valido \r\nrossi\r\n"));
    EXPECT_EQ(MailDialog::missingItems(QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), QStringLiteral("x")), QString());

    auto p = test::scriptedPrompter();
    int sent = 0;
    // The comma expression counts the call and then answers true. The sender is static and this
    // lambda refers to a local counter, so it has to be reset before the test returns.
    MailDialog::setSender([&](auto&&...) { return ++sent, true; });
    MailDialog d;
    d.eMittente->setText(QStringLiteral("a@b.it"));
    d.btnInvia->click();
    EXPECT_EQ(sent, 0);
    // The sender address is valid, so the list begins with the recipient; only the start of the
    // message is compared.
    EXPECT_TRUE(p->lastMessage().startsWith(QStringLiteral("Invio Impossibile :\r\n\r\n- Mail Destinatario\r\n")));
    MailDialog::setSender({});
}

TEST(MailComposer, SendsClosesAndSetsTheFlag) {
    auto p = test::scriptedPrompter();
    QStringList got;
    // Captured by reference, so changing it between two clicks makes the same sender refuse first
    // and accept afterwards.
    bool answer = false;
    MailDialog::setSender([&](const QString& f, const QString& t, const QString& s, const QString& b, const QString& a) {
        got = {f, t, s, b, a};
        return answer;
    });
    MailDialog d;
    QTimer::singleShot(0, [&] {
        // The flag was set to true just before exec(), so finding it false here shows that opening
        // the window resets it.
        EXPECT_FALSE(inviataMAIL);
        d.eMittente->setText(QStringLiteral("io@cantina.it"));
        d.eDestinatario->setText(QStringLiteral("tu@cliente.it"));
        d.eOggetto->setText(QStringLiteral("Fattura\r\nBcc: altri@x.it"));
        d.reCorpo->setPlainText(QStringLiteral("Buongiorno"));
        d.eAllegato->setText(QStringLiteral("/tmp/fattura.pdf"));
        d.btnInvia->click();   // the relay refuses: the window stays
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(p->lastMessage(), QStringLiteral("Mail NON inviata"));
        EXPECT_FALSE(inviataMAIL);
        answer = true;
        // The second click succeeds and ends exec() with Accepted, without the fields being filled
        // again.
        d.btnInvia->click();
    });
    inviataMAIL = true;   // a previous send must not leak into this window
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_TRUE(inviataMAIL);
    EXPECT_EQ(p->lastMessage(), QStringLiteral("Mail  Inviata con successo "));
    // The carriage return and the line feed in the subject each become a space, hence the two
    // blanks before "Bcc:". The subject stays one line and cannot start a further mail header.
    EXPECT_EQ(got, (QStringList{QStringLiteral("io@cantina.it"), QStringLiteral("tu@cliente.it"),
                                QStringLiteral("Fattura  Bcc: altri@x.it"), QStringLiteral("Buongiorno"),
                                QStringLiteral("/tmp/fattura.pdf")}));

    // The flag is still true from the send above, so a false value after closing this second
    // window comes from the window itself.
    MailDialog closeOnly;
    QTimer::singleShot(0, [&] { closeOnly.btnChiudi->click(); });
    closeOnly.exec();
    EXPECT_FALSE(inviataMAIL);
    MailDialog::setSender({});
}

// The mail form opens with its long subject shown from its beginning; a
// text the user types into the field keeps the cursor where he types.
TEST(MailComposer, ALongSubjectOpensShowingItsBeginning) {
    auto p = test::scriptedPrompter();
    const QString subject =
        QStringLiteral("FATTURA di Cortesia  n. 91 del 15/12/2026 - AZIENDA AGRICOLA PODERE DELLE COLLINE SENESI S.S.");
    struct Seen {
        // The cursor starts at -1, so if the callback gave up early, the later check for cursor 0
        // would fail instead of passing unnoticed.
        int cursor = -1;
        int left = -1;
        int right = -1;
    } seen, typed;
    QTimer::singleShot(0, [&] {
        // compose() creates the window itself and blocks until it closes, so the test can reach
        // the form only as the active modal widget.
        auto* d = qobject_cast<MailDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QLineEdit* e = d->eOggetto;
        // With a text that fits, the beginning would be visible wherever the cursor stood, and the
        // test would prove nothing.
        ASSERT_GT(e->fontMetrics().horizontalAdvance(subject), e->width());   // the text is wider than its field
        // The cursor rectangle is in the coordinates of the field, so a small left edge together
        // with position 0 means the text is scrolled to its start.
        seen = {e->cursorPosition(), e->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), e->inputMethodQuery(Qt::ImCursorRectangle).toRect().right()};
        QApplication::setActiveWindow(d);
        e->setFocus();
        // Moves to the end without selecting, so the keys are appended instead of replacing the
        // subject.
        e->end(false);
        QTest::keyClicks(e, QStringLiteral(" X"));
        typed = {e->cursorPosition(), e->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), e->inputMethodQuery(Qt::ImCursorRectangle).toRect().right()};
        d->btnChiudi->click();
    });
    MailDialog::compose(nullptr, QStringLiteral("io@cantina.it"), QStringLiteral("tu@cliente.it"), subject,
                        QStringLiteral("Buongiorno"), QString());
    EXPECT_EQ(seen.cursor, 0);
    EXPECT_LT(seen.left, 10);
    // The two typed characters, a space and an X, leave the cursor two places past the original
    // length.
    EXPECT_EQ(typed.cursor, subject.size() + 2);
    EXPECT_GT(typed.left, 10);
}

TEST(ShowImage, SavesACopyOrSaysWhy) {
    auto p = test::scriptedPrompter();
    QTemporaryDir dir;
    ShowImageDialog d;
    d.saveImage();
    EXPECT_EQ(p->lastMessage(), QStringLiteral("File Immagine NON Disponibile"));

    d.nfImg = dir.filePath(QStringLiteral("foto.png"));
    // The unusual size of 8 by 4 serves as a fingerprint for recognising the copy later.
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(d.nfImg));
    const QString target = dir.filePath(QStringLiteral("copia.png"));
    QFile::remove(target);
    { QFile f(target); f.open(QIODevice::WriteOnly); f.write("vecchio"); }
    int selected = -1;
    QString suffix;
    // Replaces the question for a file name and records the suffix and the selected entry proposed
    // for a PNG source.
    ShowImageDialog::setSaveNameProvider([&](const QString&, const QString& s, const QStringList&, int sel) {
        suffix = s;
        selected = sel;
        return target;
    });
    d.saveImage();
    EXPECT_EQ(p->lastMessage(), QStringLiteral("Salvato File : ") + target);
    EXPECT_EQ(suffix, QStringLiteral("png"));
    EXPECT_EQ(selected, 5);
    // The target held plain text before. Read as an image, that would give a null image of size 0
    // by 0, so 8 by 4 proves the content was replaced.
    EXPECT_EQ(QImage(target).size(), QSize(8, 4)) << "an existing file is overwritten";

    // An empty name stands for a cancelled choice: nothing is saved and the message says so.
    ShowImageDialog::setSaveNameProvider([](auto&&...) { return QString(); });
    d.saveImage();
    EXPECT_EQ(p->lastMessage(), QStringLiteral("File non Salvato"));
    ShowImageDialog::setSaveNameProvider({});
}

TEST(TextWindow, CopiesTheWholeText) {
    InfoDialog d;
    d.reInfo->setPlainText(QStringLiteral("riga uno\nriga due"));
    d.btnCopia->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("riga uno\nriga due"));
    // The text is copied whole, and the user is not left with a selection in the window.
    EXPECT_FALSE(d.reInfo->textCursor().hasSelection());
}

// Long work: the steps reach the innermost progress alive, and nothing
// happens without one; the wait cursor lasts as long as the progress.
TEST(WorkProgress, StepsReachTheInnermostProgress) {
    progressStep(QStringLiteral("senza finestra"), 1, 2);   // no progress: nothing to tell
    {
        WorkProgress outer(nullptr, QStringLiteral("Esterna"));
        // overrideCursor() is null when no override is set, so this line relies on the progress
        // above having set the wait cursor.
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        progressStep(QStringLiteral("Lettura del file"));
        {
            WorkProgress inner(nullptr, QStringLiteral("Interna"));
            progressStep(QStringLiteral("Scrittura"), 5, 10);
            EXPECT_EQ(inner.lastStep(), QStringLiteral("Scrittura"));
        }
        progressStep(QStringLiteral("Riallineamento"));
        // Once the inner progress has gone out of scope, the outer one is the innermost again and
        // receives the steps.
        EXPECT_EQ(outer.lastStep(), QStringLiteral("Riallineamento"));
    }
    // Destroying both has removed as many override cursors as they set; one left over would keep
    // the wait cursor on the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} } // namespace ORV_FILE_NS
