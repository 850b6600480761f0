// The regulation group editor's window: reopening a group, the spin
// buttons, the number keys, the close question, the year list; its place in
// the contract of the editors that store per action; and the pictures of
// the editor and of the regulation tab.
#include "ActionEditorContract.h"
#include "EditorContract.h"
#include "EngineWords.h"
#include "HarvestFixture.h"

#include "core/Styles.h"
#include "harvest/regulations/ConsortiaTab.h"
#include "harvest/regulations/Disciplinare.h"
#include "harvest/window/MainRaccolta.h"
#include "harvest/regulations/RegulationTab.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::harvest;
using namespace orv::test;

namespace {

// Picks an entry the way a user would. ASSERT_GE needs a void function and leaves just this
// helper, so after a missing text the caller carries on with that combo unchanged and the test is
// marked failed.
void chooseText(QComboBox* cb, const QString& text) {
    const int i = cb->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    cb->setCurrentIndex(i);
    // setCurrentIndex() from code does not emit activated(), which Qt keeps for a user's choice,
    // so it is emitted by hand for whatever listens to that signal.
    emit cb->activated(i);
}

// A complete new Sangiovese regulation typed into the editor.
void fillRegulation(TfrmDisciplinare* f, const QString& name) {
    // The figures are chosen to be easy to follow: 100 quintals a hectare at full yield, 60 at the
    // reduced one, 50 euros a quintal. The expected totals in the tests below are worked out from
    // these three, so changing one here changes them all. The crop is chosen before its variety,
    // as in the DisciplinareLogic block of the screenshots.
    f->eDescrizione->setText(name);
    chooseText(f->cbConsorzio, QStringLiteral("PROSECCO DOC"));
    chooseText(f->cbDenConsBase, QStringLiteral("DOC"));
    chooseText(f->cbTipoColtura, QStringLiteral("VITE"));
    chooseText(f->cbVarietaColtura, QStringLiteral("SANGIOVESE"));
    f->eQliBaseHA->setText(QStringLiteral("100"));
    f->eQliBaseHa1A->setText(QStringLiteral("60"));
    f->eEuBaseQle->setText(QStringLiteral("50"));
}

// A new regulation typed into an editor just opened.
void openNew(TfrmDisciplinare& f, const QString& name) {
    // The state is set before show(): it is the showing, with the events processed after it, that
    // readies the editor, and fillRegulation() then types over what that left.
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.show();
    QCoreApplication::processEvents();
    fillRegulation(&f, name);
}

// Counts groups rather than rows, since one regulation is stored as several rows sharing an
// ID_RAGGRUPPAMENTO. An empty table gives 0, and account 200, used by the contract below, is not
// counted.
int storedGroups() {
    return MDBData()
        .scalar(DbRole::MainAux,
                QStringLiteral("SELECT COUNT(DISTINCT ID_RAGGRUPPAMENTO) FROM DISCIPLINARE WHERE ACCOUNT = 100"))
        .toInt();
}

class DisciplinareFormTest : public HarvestTest {};

// Stores a group from one window, then opens a second window on its identifier and checks that the
// fields come back from the database, and that storing it again changes the same group instead of
// adding one.
TEST_F(DisciplinareFormTest, AStoredGroupReopensInTheWindow) {
    TfrmDisciplinare insert(nullptr);
    insert.frmSTATO = QStringLiteral("INSERIMENTO");
    insert.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(insert.cbAnno->currentText(), "2024");
    EXPECT_FALSE(insert.gbTerreni->isVisible()) << "the land box waits for a crop";
    fillRegulation(&insert, QStringLiteral("Chianti 2024"));
    EXPECT_TRUE(insert.gbTerreni->isVisible());
    EXPECT_EQ(insert.lbMqT->text(), "18.000");
    // 10.000 square metres count at the full yield and 5.000 at the reduced one: 1 x 100 + 0,5 x
    // 60 = 130 quintals. The other 3.000 of the 18.000 shown above add nothing.
    EXPECT_EQ(insert.eQProducibiliTot->text(), "130");
    ASSERT_TRUE(insert.inserisciModifica()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(insert.lbUltimoInsMod->text(), "ULTIMO INS: Chianti 2024");
    // Read before the window closes, this identifier is all that the second editor is given to
    // find the group.
    const QString group = insert.eID_RAGGRUPPAMENTO->text();
    insert.Button2->click();
    EXPECT_FALSE(insert.isVisible()) << "after a save the editor closes without asking";
    EXPECT_TRUE(prompter->questions.isEmpty());

    TfrmDisciplinare edit(nullptr);
    edit.frmSTATO = QStringLiteral("MODIFICA");
    // The identifier has to be in its field before show(), because the group is read while the
    // window is being shown; the checks that follow find the other fields already filled.
    edit.eID_RAGGRUPPAMENTO->setText(group);
    edit.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.eDescrizione->text(), "Chianti 2024");
    EXPECT_EQ(edit.cbDenConsBase->currentText(), "DOC");
    EXPECT_EQ(edit.cbConsorzio->currentText(), "PROSECCO DOC");
    EXPECT_EQ(edit.cbVarietaColtura->currentText(), "SANGIOVESE");
    EXPECT_EQ(edit.eQliBaseHA->text(), "100");
    EXPECT_TRUE(edit.gbTerreni->isVisible());
    // 15.000 is the 10.000 at full yield plus the 5.000 at the reduced one; the 3.000 that yield
    // nothing were in the insert window's total but are not part of the stored group.
    EXPECT_EQ(edit.lbMqT->text(), "15.000") << "the productive plots the group holds";
    EXPECT_EQ(edit.gbSuperfici->title(), "SUPERFICI MQ - Piantumate fino all'Anno di Riferimento (2024)");
    // The plots' colours by age.
    for (int i = 0; i < edit.clbAppezza->count(); ++i) {
        // Green is expected for the old vineyard and yellow for the young one; whatever else the
        // list holds must be red, so a plot added to the estate falls under the last branch.
        QListWidgetItem* it = edit.clbAppezza->item(i);
        const QColor c = it->foreground().color();
        if (it->text() == QLatin1String("Vigna Vecchia"))
            EXPECT_EQ(c, QColor(0, 255, 0));
        else if (it->text() == QLatin1String("Vigna Giovane"))
            EXPECT_EQ(c, QColor(255, 255, 0));
        else
            EXPECT_EQ(c, QColor(255, 0, 0)) << it->text().toStdString();
    }
    ASSERT_TRUE(edit.inserisciModifica());
    EXPECT_EQ(prompter->lastMessage(), "MODIFICATO Chianti 2024\r\nMODIFICA CONCLUSA");
    // Still one group after two stores: the change kept the identifier it was opened with.
    EXPECT_EQ(storedGroups(), 1);
}

// Runs on a single unsaved editor, so each step starts from the figures the previous one left; the
// close question at the end depends on nothing having been stored before it.
TEST_F(DisciplinareFormTest, SpinButtonsNumberKeysYearAndTheCloseQuestion) {
    TfrmDisciplinare f(nullptr);
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.show();
    QCoreApplication::processEvents();
    fillRegulation(&f, QStringLiteral("Chianti"));
    // Steps of 5, and the figures follow.
    f.findChild<QToolButton*>(QStringLiteral("eQliBaseHA_UP"))->click();
    EXPECT_EQ(f.eQliBaseHA->text(), "105");
    // The 5 quintals more count on the one hectare at full yield: 105 + 0,5 x 60 = 135, against
    // 130 before the click.
    EXPECT_EQ(f.eQProducibiliBase->text(), "135");
    f.findChild<QToolButton*>(QStringLiteral("eQliBaseHa1A_DOWN"))->click();
    EXPECT_EQ(f.eQliBaseHa1A->text(), "55");
    // A point becomes a comma; a letter is refused at once, naming the field.
    f.eEuBaseQle->clear();
    prompter->messages.clear();
    // Real key events are needed here, since setText() would not pass through the key handling.
    // The last message is still the one about the letter, as the accepted characters after it
    // raise none.
    QTest::keyClicks(f.eEuBaseQle, QStringLiteral("a12.5"));
    EXPECT_EQ(f.eEuBaseQle->text(), "12,5");
    EXPECT_TRUE(prompter->lastMessage().startsWith(QString::fromUtf8("Numero non valido in «€ al Q.le - BASE»")))
        << prompter->lastMessage().toStdString();
    // The year list runs around the current year and takes a typed one.
    EXPECT_EQ(f.cbAnno->itemText(0), "2017");
    // With 2024 as the current year the list goes from seven years back to two ahead, so 2031
    // below is a year it does not offer and must be typed.
    EXPECT_EQ(f.cbAnno->itemText(f.cbAnno->count() - 1), "2026");
    f.cbAnno->setEditText(QStringLiteral("2031"));
    EXPECT_EQ(f.gbSuperfici->title(), "SUPERFICI MQ - Piantumate fino all'Anno di Riferimento (2031)");
    EXPECT_EQ(f.lbMq2->text(), "20.000") << "every dated plot is old enough by then";
    // Nothing stored yet: closing asks, and No keeps the editor open.
    prompter->answers << false;
    // The same button is clicked twice: answered No it leaves the window visible, answered Yes it
    // closes it, and in neither case is a group written.
    f.Button1->click();
    EXPECT_EQ(prompter->questions.last(), "NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?");
    EXPECT_TRUE(f.isVisible());
    prompter->answers << true;
    f.Button1->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(storedGroups(), 0);
    // Within a 1366x768 screen.
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);
}

// A figure left in its field shows what its column keeps, the producible
// figures are made of it and it is what is stored; what its column cannot
// keep as given is refused naming the field.
TEST_F(DisciplinareFormTest, AFigureLeftIsTheFigureComputedAndStored) {
    // Expected euros are the price times the producible quintals, shown without decimals: 50,56 x
    // 130 = 6.572,8, shown as 6.573. For the yield, 100,01 + 30 = 130,01 quintals at 50 euros make
    // 6.500,5, shown as 6.501. The unrounded 50,555 would give 6.572,15 and so 6.572, which is how
    // the first case tells the two apart.
    const struct {
        const char* name;
        QLineEdit* TfrmDisciplinare::*field;
        const char *typed, *shown;
        const char* column;
        const char* stored;
        const char* producibleEuro;   // € Producibili of the base
    } cases[] = {
        {"price", &TfrmDisciplinare::eEuBaseQle, "50,555", "50,56", "EURO_QLE", "50.56", "6.573"},
        {"price rounded down", &TfrmDisciplinare::eEuBaseQle, "50,004", "50,00", "EURO_QLE", "50.00", "6.500"},
        {"yield", &TfrmDisciplinare::eQliBaseHA, "100,005", "100,01", "RESA_QLI_HA_ANNO", "100.01", "6.501"},
        // A figure the field holds with its thousands: shown, computed and stored as one.
        {"price with thousands", &TfrmDisciplinare::eEuBaseQle, "1.250", "1.250", "EURO_QLE", "1250.00", "162.500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmDisciplinare f(nullptr);
        // The case's name becomes the regulation's name, which lets the query below find this
        // group among those stored by the earlier cases.
        openNew(f, QString::fromLatin1(c.name));
        QLineEdit* e = f.*(c.field);
        e->setText(QString::fromLatin1(c.typed));
        // setText() does not emit editingFinished(), so leaving the field is played by hand; the
        // rounding and the new totals are expected from this signal.
        emit e->editingFinished();
        EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(f.eEProducibiliBase->text(), QString::fromLatin1(c.producibleEuro));
        ASSERT_TRUE(f.inserisciModifica()) << prompter->lastMessage().toStdString();
        // The column's name cannot be a bound parameter and is put into the text, while the
        // regulation's name is bound. MAX folds the group's several rows into one value.
        const QVariant stored = MDBData().scalar(
            DbRole::MainAux,
            QStringLiteral("SELECT MAX(%1) FROM DISCIPLINARE WHERE ACCOUNT = 100 AND NOME = :N").arg(QLatin1String(c.column)),
            {{QStringLiteral("N"), QString::fromLatin1(c.name)}});
        // Compared as text with two decimals, so that 50 and 50.00 count as the same stored
        // figure.
        EXPECT_EQ(Decimal::fromVariant(stored).toString(2), QString::fromLatin1(c.stored));
        f.done(QDialog::Accepted);
    }
    // Given without the field: refused naming it, nothing written.
    TfrmDisciplinare f(nullptr);
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.show();
    QCoreApplication::processEvents();
    fillRegulation(&f, QStringLiteral("Refused"));
    // The cases above have already stored their groups, so the refusals are checked against this
    // count and not against zero.
    const int before = storedGroups();
    const struct {
        QLineEdit* TfrmDisciplinare::*field;
        QString given;
        const char* named;
    } refused[] = {
        {&TfrmDisciplinare::eEuBaseQle, QStringLiteral("50,555"), "«€ al Q.le - BASE»"},
        {&TfrmDisciplinare::eQliSupeHA, QStringLiteral("10 q"), "«Anno Q.li - SUPERO»"},
        {&TfrmDisciplinare::eNote, QString(241, QLatin1Char('n')), "«Note»"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.named);
        QLineEdit* e = f.*(r.field);
        const QString was = e->text();
        // With the field's signals blocked the window does not hear of the new text, neither here
        // nor when it is put back, so the refusal must come from inserisciModifica() itself. The
        // same 50,555 was rounded to 50,56 above because there the field was left.
        const QSignalBlocker quiet(e);
        // setText() cuts a text to the field's maximum length; without raising it the 241
        // characters of the note could arrive already shortened.
        e->setMaxLength(32767);   // as a paste the field's own limit let through
        e->setText(r.given);
        EXPECT_FALSE(f.inserisciModifica());
        EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(r.named))) << prompter->lastMessage().toStdString();
        EXPECT_EQ(storedGroups(), before);
        // Put back so that the next case is refused for its own field and not for this one.
        e->setText(was);
    }
    // Nothing was stored from this window, so closing it asks, and the answer must be ready
    // beforehand.
    prompter->answers << true;
    f.Button1->click();
}

// A typed figure whose group works out a row past its column (a plot's
// euros at a yield of a million quintals a hectare) is refused as it is left,
// naming that field (never the price it was not typed into), and goes back
// to its figure; the controls stand.
TEST_F(DisciplinareFormTest, AFigureWhoseRowsPassTheirColumnsIsRefusedAtTheTypedField) {
    // A yield of 1000000 makes about 1000030 quintals, over 50 million euros at 50 each; a price
    // of 1000000 on 130 quintals makes 130 million. The control's 120 gives 150 quintals and 7.500
    // euros.
    const struct {
        const char* name;
        QLineEdit* TfrmDisciplinare::*field;
        const char* typed;
        const char* named;   // nullptr: it stands
    } cases[] = {
        {"a yield", &TfrmDisciplinare::eQliBaseHA, "1000000", "«Anno Q.li - BASE»"},
        {"a price", &TfrmDisciplinare::eEuBaseQle, "1000000", "«€ al Q.le - BASE»"},
        {"control: a yield", &TfrmDisciplinare::eQliBaseHA, "120", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmDisciplinare f(nullptr);
        openNew(f, QString::fromLatin1(c.name));
        QLineEdit* e = f.*(c.field);
        const QString before = e->text();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        // The field is entered before its text changes, in the order a user's typing follows, so
        // the figure to go back to is still the old one at that moment.
        QCoreApplication::sendEvent(e, &in);
        e->setText(QString::fromLatin1(c.typed));
        // setText() clears the modified flag, so it is set again to make the text count as typed.
        e->setModified(true);
        prompter->messages.clear();
        emit e->editingFinished();
        EXPECT_TRUE(engineSpoken(prompter->messages).isEmpty()) << prompter->messages.join(" | ").toStdString();
        if (c.named) {
            EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Numero troppo grande in %1")
                                                               .arg(QString::fromUtf8(c.named))))
                << prompter->lastMessage().toStdString();
            EXPECT_EQ(e->text(), before);
            // The figure put back must also be one that can be stored: the refusal leaves the
            // editor usable without typing anything again.
            ASSERT_TRUE(f.inserisciModifica()) << prompter->lastMessage().toStdString();
        } else {
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
            EXPECT_EQ(e->text(), QString::fromLatin1(c.typed));
        }
        f.done(QDialog::Accepted);
    }
}

// Button3 is clicked on an editor with nothing filled in. Just the beginning of the message is
// compared, so the order of the first two missing items matters and the rest of the list is left
// open.
TEST_F(DisciplinareFormTest, MissingDataFromTheWindow) {
    TfrmDisciplinare f(nullptr);
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.show();
    QCoreApplication::processEvents();
    f.Button3->click();
    EXPECT_TRUE(prompter->lastMessage().startsWith(
        "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n- Consorzio Base\r\n"))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(f.lbUltimoInsMod->text(), "NESSUN INSERIMENTO O MODIFICA");
    EXPECT_EQ(storedGroups(), 0);
}

// Pictures, written when ORV_HARVEST_SCREENSHOTS names a folder (run under
// Xvfb with a 1366x768 screen).
TEST_F(DisciplinareFormTest, Screenshots) {
    // A variable that is unset and one set to nothing both read as an empty text, and both skip
    // the test.
    const QString out = qEnvironmentVariable("ORV_HARVEST_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_HARVEST_SCREENSHOTS not set";
    QDir().mkpath(out);
    {
        // In the style the program starts with ("Onyx Blue"), the others
        // of this run as they were.
        const QPalette palette = QApplication::palette();
        const QString sheet = qApp->styleSheet();
        const QString style = QApplication::style()->name();
        styles::apply(styles::defaultName());
        TfrmDisciplinare f(nullptr);
        // The guard also runs when an ASSERT leaves the test early, so later tests do not inherit
        // the style. Declared after the editor, it acts before the editor is destroyed. The
        // palette goes last because changing the style can alter it.
        const auto restore = qScopeGuard([&] {
            qApp->setStyleSheet(sheet);
            QApplication::setStyle(style);
            QApplication::setPalette(palette);
        });
        f.frmSTATO = QStringLiteral("INSERIMENTO");
        f.setWindowTitle(QStringLiteral("INSERIMENTO NUOVO DISCIPLINARE"));
        f.show();
        QCoreApplication::processEvents();
        fillRegulation(&f, QStringLiteral("Chianti Colli Senesi 2024"));
        f.eQliBaseRidottoHA->setText(QStringLiteral("80"));
        chooseText(f.cbConsorzioSupero, QStringLiteral("ASOLO DOCG"));
        chooseText(f.cbDenConsSupero, QStringLiteral("IGT"));
        f.eQliSupeHA->setText(QStringLiteral("20"));
        f.eQliSupeHa1A->setText(QStringLiteral("10"));
        f.eEuSupeQle->setText(QStringLiteral("30"));
        f.eNote->setText(QStringLiteral("Resa ridotta con verbale del 3 maggio"));
        QCoreApplication::processEvents();
        ASSERT_TRUE(f.inserisciModifica()) << prompter->lastMessage().toStdString();
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.grab().save(out + QStringLiteral("/harvest-regulation-editor.png")));
        f.Button2->click();
    }
    {
        QListWidget farms, plots;
        // A second regulation, stored through the logic without a window, gives the tab another
        // row to show. The two lists are declared first because the logic works on them and they
        // must outlive it.
        DisciplinareLogic l(&farms, &plots);
        l.startInsert();
        l.descrizione = QStringLiteral("Merlot del Poggio 2024");
        l.consorzio = HarvestEstate::consortium("NO CONSORZIO");
        l.denominazione = QStringLiteral("IGT");
        l.chooseCropType(HarvestEstate::kVite);
        l.chooseVariety(HarvestEstate::kMerlot);
        l.base = {QStringLiteral("120"), QStringLiteral("80"), QStringLiteral("0"), QStringLiteral("70")};
        ASSERT_TRUE(l.save());
    }
    TfrmMainRaccolta w(nullptr);
    w.resize(1366, 740);
    w.show();
    QCoreApplication::processEvents();
    w.tsDisciplinare->list->selectRow(0);
    // Selecting a row from code emits no clicked(), so it is emitted with the index the selection
    // has just made current, as if the row had been clicked.
    emit w.tsDisciplinare->dbgDisciplinare->clicked(w.tsDisciplinare->dbgDisciplinare->currentIndex());
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(out + QStringLiteral("/harvest-regulations-tab.png")));
    w.pcRaccolta->setCurrentWidget(w.tsConsorzi);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(out + QStringLiteral("/harvest-consortia-tab.png")));
}

} // namespace

// Describes this editor to the shared contract as a set of callbacks: prepare the data, open,
// fill, store, then count what was committed and read what must stay untouched.
ORV_ACTION_EDITOR_CONTRACT(regulationGroup) {
    ActionEditorCase c;
    c.name = QStringLiteral("TfrmDisciplinare");
    c.upgraded = true;
    c.prepare = [] {
        {
            // The registry is needed just while the two areas register, and is gone before the
            // estate is built.
            AreaRegistry areas;
            land::registerLandArea(areas);
            harvest::registerHarvestArea(areas);
        }
        HarvestEstate::build();
        HarvestEstate::buildOther();
    };
    // Returned without being shown, with its state already set, because the state must be there
    // before show(). The owner becomes its Qt parent.
    c.open = [](QWidget* owner) -> QDialog* {
        auto* f = new TfrmDisciplinare(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    // The cast here and in the next callback holds because open returns this same class; a
    // different dialog there would make both undefined behaviour.
    c.fill = [](QDialog* d) { fillRegulation(static_cast<TfrmDisciplinare*>(d), QStringLiteral("Chianti 2024")); };
    c.act = [](QDialog* d) { return static_cast<TfrmDisciplinare*>(d)->inserisciModifica(); };
    c.committed = [] { return storedGroups(); };
    // The group of account 200 as one text, easy to compare before and after; storedGroup() reads
    // a group's content, unlike storedGroups() above, which counts those of account 100.
    c.otherRows = [] { return storedGroup(HarvestEstate::kOtherGroup, 200).join('|'); };
    c.failTable = QStringLiteral("DISCIPLINARE");
    return c;
}

} } // namespace ORV_FILE_NS
