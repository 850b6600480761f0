// What a newcomer to the farm office still tripped on at 1366x768, on the
// demo estate: the hours dialog keeps its buttons in view, nothing moves
// under the pointer, every print the mail offers writes its attachment, the
// register follows the document just confirmed, figures read as the panels
// show them, and no area stays empty without a word. Pictures of the windows
// are written when ORV_OFFICE_SCREENSHOTS names a folder (under Xvfb,
// QT_QPA_PLATFORM=xcb).
#include "ScreensFixture.h"

#include "accounting/entry/DocumentEntryForm.h"
#include "accounting/register/DocumentiTab.h"
#include "base/Prompter.h"
#include "accounting/entry/DocumentEntryLogic.h"
#include "contractors/billing/PrintMenu.h"
#include "contractors/billing/PrintOutput.h"
#include "contractors/billing/SummaryMail.h"
#include "contractors/billing/TerzistiTab.h"
#include "contractors/console/TfrmTerzisti.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "monitoring/alerts/SensorThresholds.h"
#include "monitoring/alerts/SensorsTab.h"
#include "monitoring/board/ControlloVisivo.h"
#include "monitoring/board/ControlloVisivoLogic.h"
#include "monitoring/reports/MapReason.h"
#include "monitoring/reports/SegnalazioniAPP.h"
#include "monitoring/weather/Meteo.h"
#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"
#include "registries/equipment/AttrezzatureTab.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/AreaHelpers.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/net/MailComposer.h"
#include "toolkit/net/MapView.h"
#include "toolkit/window/ScreenFit.h"
#include "workforce/hours/TfrmOreOperatore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// Helpers for the tests below: choose() plays a user's pick in a combo box, and scalar() looks up
// row ids in the demo data, so that no sensor, customer or item id is written into a test.
class OfficeStumbles : public OfficeFixture {
protected:
    // setCurrentIndex() does not raise activated(), which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand. It goes out even when the index was already current, and
    // the window gets time to react before the caller measures anything.
    static void choose(QComboBox* cb, int index) {
        cb->setCurrentIndex(index);
        emit cb->activated(index);
        settle(3);
    }
    // The SQL must contain :ACCOUNT, since that is the one parameter bound here. A NULL, such as
    // MIN(ID) over no rows, turns into 0, so 0 means that nothing was found.
    qint64 scalar(const char* sql) {
        return MDBData().scalar(DbRole::Main, S(sql), {{S("ACCOUNT"), 100}}).toLongLong();
    }
};

} // namespace

// 1. The hours dialog after several inserts: every control of the entry
// side stays inside the dialog's visible area, the equipment list keeps its
// height.
TEST_F(OfficeStumbles, TheHoursDialogKeepsItsControlsInViewAfterInserts) {
    workforce::TfrmOreOperatore f(owner.get());
    f.show();
    settle();
    auto* scroll = f.findChild<QScrollArea*>(S("scrollArea"));
    auto* entry = f.findChild<QWidget*>(S("pnlEntry"));
    auto* equipment = f.findChild<QListWidget*>(S("clbAtr"));
    ASSERT_TRUE(scroll && entry && equipment);
    // The frame is compared rather than the client area, so that the title bar and border count
    // too. One pixel beyond the available area is tolerated.
    EXPECT_LE(f.frameGeometry().bottom(), availableAreaFor(&f).bottom() + 1);
    // The first operator, work type and company of the demo with a farm ticked.
    auto* op = f.findChild<QComboBox*>(S("cbOperatore"));
    auto* work = f.findChild<QComboBox*>(S("cbTipoLavo"));
    auto* where = f.findChild<QComboBox*>(S("cbAziendaDove"));
    auto* farms = f.findChild<QListWidget*>(S("clbPoderi"));
    auto* day = f.findChild<QDateEdit*>(S("dtpData"));
    ASSERT_GT(op->count(), 1);
    ASSERT_GT(work->count(), 1);
    choose(op, 1);
    choose(work, 1);
    // Entry 0 is passed over, and the walk stops at the first company that fills the farm list. If
    // none does, the assertion below ends the test before item(0) is used on an empty list.
    for (int i = 1; i < where->count() && farms->count() == 0; ++i)
        choose(where, i);
    ASSERT_GT(farms->count(), 0);
    // Measured after the choices above, so that a later difference can come from the inserts
    // alone.
    const int equipmentHeight = equipment->height();
    // What stays visible: the buttons, labels and fields of the entry side.
    const auto hidden = [&] {
        // Returns the name and bottom edge of each control that is not wholly in view. An empty
        // list is the good result, and comparing the joined names with "" makes a failure print
        // the culprits.
        QStringList out;
        const QRect view(QPoint(0, 0), scroll->viewport()->size());
        for (QWidget* c : entry->findChildren<QWidget*>()) {
            // Controls hidden on purpose are no fault, so visibility is asked relative to the
            // dialog. Unnamed widgets and Qt's own inner parts, whose names start with "qt_",
            // could not be told apart in a message.
            if (!c->isVisibleTo(&f) || c->objectName().isEmpty() || c->objectName().startsWith(S("qt_")))
                continue;
            if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QLabel*>(c) && !qobject_cast<QLineEdit*>(c))
                continue;
            // The control's rectangle in viewport coordinates, which needs the entry panel to sit
            // inside the scroll area. In a viewport 600 px high, a control at y 580 with height 24
            // ends at 603, past the last row 599, and is reported as "name 603".
            const QRect r(c->mapTo(scroll->viewport(), QPoint(0, 0)), c->size());
            if (!view.contains(r))
                out << c->objectName() + QLatin1Char(' ') + QString::number(r.bottom());
        }
        return out;
    };
    EXPECT_EQ(hidden().join(S(", ")).toStdString(), "");
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        // The tick and both times are set again in each round, so the loop does not depend on what
        // an insert leaves in the form.
        farms->item(0)->setCheckState(Qt::Checked);
        f.findChild<QLineEdit*>(S("eIN"))->setText(S("08:00"));
        f.findChild<QLineEdit*>(S("eOUT"))->setText(S("12:00"));
        // setText() raises neither textEdited nor editingFinished, so the calculation is called
        // directly, before the insert takes the values.
        f.calcola();
        ASSERT_TRUE(f.InsMod(S("Inserisci"))) << prompter->lastMessage().toStdString();
        settle();
        EXPECT_EQ(hidden().join(S(", ")).toStdString(), "");
        EXPECT_EQ(equipment->height(), equipmentHeight);
        // A scrolled panel could still have its controls in view, so the scroll position is
        // checked apart from hidden().
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
        // Moves on one day per round, so that the same operator does not get 08:00 to 12:00 twice
        // on one date. The three inserts fall on the starting day and the two after it.
        day->setDate(day->date().addDays(1));
    }
    shoot(S("hours-dialog-after-inserts"));
}

// 2. Nothing moves under the pointer: the billing tab's blinking "ATTIVA",
// the cash-flow plan's chart, the sensor's "ATTIVO", the executing company
// of a treatment done.
TEST_F(OfficeStumbles, NothingMovesUnderThePointer) {
    {
        auto d = tile(111);
        ASSERT_NE(page(d.get(), S("TERZISTI")), nullptr);
        auto* tab = d->findChild<contractors::billing::TerzistiTab*>();
        ASSERT_NE(tab, nullptr);
        // Both places are taken before the filter changes, while "ATTIVA" is not yet called for.
        const QRect refresh = placeIn(tab->imgRefreshTER), reset = placeIn(tab->imgResetTER);
        tab->filtroCambiato(false);   // the counts no longer match: "ATTIVA" blinks
        // The timer's handler is called by hand, so four ticks pass without waiting for the clock.
        // The places are compared after each tick, because a shift could show in one phase of the
        // blinking and be gone in the next.
        for (int blink = 0; blink < 4; ++blink) {
            AlertIndicator::instance().tmrAlertRefreshTimer();
            settle(2);
            EXPECT_EQ(placeIn(tab->imgRefreshTER), refresh) << blink;
            EXPECT_EQ(placeIn(tab->imgResetTER), reset) << blink;
        }
        shoot(S("billing-tab-attiva"));
        // The indicator is one shared instance, so the blinking of this label is switched off
        // before its dialog is closed.
        timerRefreshON_OFF(tab->lbAlertFiltraTER, nullptr, false);

        QWidget* plan = page(d.get(), S("Piano Finanziario"));
        ASSERT_NE(plan, nullptr);
        QStringList names{S("imgEseguiChPF"), S("imgResetPF"), S("imgStampaPF")};
        QList<QRect> before;
        // Kept in the order of `names`, because the comparison after the switch to the chart pairs
        // the two lists by index.
        for (const QString& n : names)
            before << placeIn(plan->findChild<QPushButton*>(n));
        // The radio button is found by its caption. Checking it raises toggled(), and the layout
        // is given time to settle before the buttons are measured again.
        for (QRadioButton* rb : plan->findChildren<QRadioButton*>())
            if (rb->text() == S("Grafico"))
                rb->setChecked(true);
        settle();
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(placeIn(plan->findChild<QPushButton*>(names[i])), before[i]) << names[i].toStdString();
        shoot(S("piano-finanziario-grafico"));
        d->done(QDialog::Rejected);
    }
    {
        auto d = tile(108);
        ASSERT_NE(page(d.get(), S("Configura Alert Sensori")), nullptr);
        auto* sensors = d->findChild<monitoring::SensorsTab*>();
        ASSERT_NE(sensors, nullptr);
        const qint64 sensor = scalar("SELECT MIN(ID) FROM SENSORI WHERE ACCOUNT = :ACCOUNT");
        ASSERT_TRUE(sensors->selectSensor(sensor));
        settle();
        const QRect notices = placeIn(sensors->eQuanteVolteAlGG), confirm = placeIn(sensors->btConfermaSensori);
        const bool was = sensors->tsSensoreAttivo->isChecked();
        // The opposite state comes first and the original one second, so both changes really
        // happen and the switch ends as it was found: a sensor that is on goes off, then on again.
        for (bool on : {!was, was}) {
            sensors->tsSensoreAttivo->setChecked(on);
            // setChecked() does not raise clicked(), so the handler is called with the same value
            // the switch now has.
            sensors->sensoreAttivo(on);
            settle();
            EXPECT_EQ(placeIn(sensors->eQuanteVolteAlGG), notices) << on;
            EXPECT_EQ(placeIn(sensors->btConfermaSensori), confirm) << on;
        }
        d->done(QDialog::Rejected);
    }
    {
        auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(owner.get());
        // The mode and the kind of treatment are set between construction and show(), so that they
        // are in place when the window first appears.
        f->frmSTATO = S("INSERIMENTO");
        f->logic.daCHI = S("EFFETTUATO");
        f->show();
        settle();
        auto* model = f->findChild<QComboBox*>(S("cbModello"));
        ASSERT_GT(model->count(), 1);
        choose(model, 1);
        auto* operators = f->findChild<QListWidget*>(S("clbOperatori"));
        auto* equipment = f->findChild<QListWidget*>(S("clbAttrezzaturaCHE"));
        auto* products = f->findChild<QGroupBox*>(S("gbFitoFerti"));
        ASSERT_TRUE(operators && equipment && products);
        EXPECT_TRUE(operators->isVisible());
        // With no company chosen the two lists stay on screen and carry a sentence saying what to
        // choose. A list hidden until it had rows would push its neighbours about when it
        // appeared.
        EXPECT_TRUE(emptyNote(operators).startsWith(S("Scegliere l'AZIENDA CHE ESEGUE"))) << emptyNote(operators).toStdString();
        EXPECT_TRUE(emptyNote(equipment).startsWith(S("Scegliere l'AZIENDA CHE ESEGUE"))) << emptyNote(equipment).toStdString();
        shoot(S("treatment-done-before-company"));
        // Taken while both lists are still empty. The same three places are compared after the
        // company is chosen, when the note has gone from the operators' list.
        const QRect ops = placeIn(operators), eq = placeIn(equipment), prod = placeIn(products);
        auto* company = f->findChild<QComboBox*>(S("cbAzCheEsegueTratt"));
        ASSERT_GT(company->count(), 1);
        choose(company, 1);
        settle();
        EXPECT_TRUE(emptyNote(operators).isEmpty());
        EXPECT_EQ(placeIn(operators), ops);
        EXPECT_EQ(placeIn(equipment), eq);
        EXPECT_EQ(placeIn(products), prod);
        shoot(S("treatment-done-company-chosen"));
        // A prepared yes for a question that reject() may put, so that closing the unsaved editor
        // does not wait for a person.
        prompter->answers = {true};
        f->reject();
        // The editor is a child of the owner window. Deleting it here takes it out of the owner's
        // children, so it is not destroyed a second time with the owner.
        delete f;
    }
}

// 3. In the summary mail each work list the menu offers writes its PDF
// attachment, and the mail goes with it.
TEST_F(OfficeStumbles, EveryPrintTheMailOffersWritesTheAttachment) {
    using namespace contractors::billing;
    auto d = tile(111);
    ASSERT_NE(page(d.get(), S("TERZISTI")), nullptr);
    auto* tab = d->findChild<TerzistiTab*>();
    ASSERT_NE(tab, nullptr);
    const QDate today = QDate::currentDate();
    // From 1 January of last year to today: on 15 December 2026 that is 01/01/2025 to 15/12/2026.
    // The range follows the current date.
    tab->dtpDaDataTER->setDate(QDate(today.year() - 1, 1, 1));
    tab->dtpADataTER->setDate(today);
    // A customer of the demo with counted work.
    bool found = false;
    // Tries each pair of executing company and customer until one gives rows. `found` stands in
    // both loop conditions, so the two boxes stay on the pair that worked, and the mail below is
    // made from it.
    for (int che = 1; che < tab->cbAziendaCHETer->count() && !found; ++che) {
        tab->cbAziendaCHETer->setCurrentIndex(che);
        for (int i = 1; i < tab->cbAziendaDOVETer->count() && !found; ++i) {
            tab->cbAziendaDOVETer->setCurrentIndex(i);
            // Setting the index does not count as a user's choice, so the handlers of the customer
            // box and of the refresh button are called in the order a user would set them off.
            tab->cbAziendaDOVETerClick();
            tab->imgRefreshTERClick();
            found = !tab->logic().righe().isEmpty();
        }
    }
    ASSERT_TRUE(found) << "the demo bills some work to a customer";
    for (const char* item : {"miLavorazioniperDataTER", "ListaLavoriperCliente1", "ListaLavoriperCliente2"}) {
        SCOPED_TRACE(item);
        QStringList previews;
        // Three hooks replace what would need a person: the preview records its layout, the menu
        // step triggers the item under test, and the mail form stores the message instead of
        // opening.
        setAnteprimaTER([&](const reports::RenderedReport&, const QString& layout) { previews << layout; });
        setPassoStampa([item](QMenu* m, const QPoint&) {
            m->findChild<QAction*>(QString::fromLatin1(item))->trigger();
        });
        QList<MailRiepilogo> mails;
        setModuloMail([&](const MailRiepilogo& m, QWidget*) { mails << m; });
        emit tab->mailRiepilogoRichiesta();
        // The hooks hold references to `previews` and `mails`, which end with this round. They are
        // taken out before the first ASSERT, since a failing ASSERT leaves the function at once
        // and would leave them pointing at dead variables.
        setPassoStampa(nullptr);
        setModuloMail(nullptr);
        setAnteprimaTER(nullptr);
        ASSERT_EQ(mails.size(), 1) << prompter->lastMessage().toStdString();
        // The path in the mail is not enough: the file must exist and have content. No preview may
        // have opened, since here the print goes to the attachment.
        EXPECT_TRUE(QFile::exists(mails[0].allegato)) << mails[0].allegato.toStdString();
        EXPECT_GT(QFileInfo(mails[0].allegato).size(), 0);
        EXPECT_TRUE(previews.isEmpty());
    }
}

// 4. After "CONFERMA DOC" the register's current row is the new document;
// "VEDI ALLEGATO" without a PDF program says where the file is.
TEST_F(OfficeStumbles, TheRegisterFollowsTheDocumentJustConfirmed) {
    auto d = tile(111);
    page(d.get(), S("Documenti"));
    auto* tab = d->findChild<accounting::DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    tab->imgRefresh->click();
    settle();
    ASSERT_GT(tab->list->rowCount(), 1);
    // Starting on the last row gives the final check its meaning: a register that simply kept its
    // selection would stay on this document and fail the comparison of numbers.
    tab->list->selectRow(tab->list->rowCount() - 1);   // an old document is current
    const qint64 customer = scalar("SELECT MIN(ID) FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT");
    const qint64 company = scalar("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'PROPRIA'");
    const qint64 item = scalar("SELECT MIN(ID) FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT");
    QString confirmed;
    // The click on "Nuovo" below opens a modal form and does not return until it closes, so the
    // work inside the form is scheduled first and runs from the form's own event loop. An ASSERT
    // in here leaves the lambda alone; the test then stops at the check that `confirmed` is not
    // empty.
    QTimer::singleShot(300, [&] {
        auto* form = qobject_cast<accounting::DocumentEntryForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        accounting::DocumentEntryLogic& l = form->logic();
        l.setTipoDoc(S("FATTURA"));
        l.setAzienda(company);
        l.setCliFor(customer);
        l.chooseProduct(accounting::LineKind::Articolo, item);
        // Quantity and price are given as typed text, with a decimal comma. The amount is
        // recomputed after both are set and before the line is stored, so that it belongs to these
        // figures.
        l.line.qta = S("1");
        l.line.prezzo = S("40,00");
        l.recomputeAmount();
        EXPECT_TRUE(l.storeLine(S("INSERIMENTO"))) << prompter->lastMessage().toStdString();
        prompter->answers = {false};   // no further document
        form->accept();
        // Read straight after accept(), while the form and its logic still exist; the click below
        // may return with the form gone.
        confirmed = l.lastConfirmed();
    });
    tab->list->btNuovo->click();
    settle();
    ASSERT_FALSE(confirmed.isEmpty()) << prompter->lastMessage().toStdString();
    const int row = tab->list->dbg->currentIndex().row();
    ASSERT_GE(row, 0);
    // The row is recognised by its internal number, not by its position, so the order of the
    // register does not matter. trimmed() drops blanks around the stored value.
    EXPECT_EQ(tab->list->model().value(row, S("NUMERO_DOC_INTERNO")).toString().trimmed(), confirmed);
    shoot(S("documents-register-new-document"));

    // "VEDI ALLEGATO" on a computer where no program opens a PDF.
    const QString pdf = inst->path(S("fattura.pdf"));
    // The file has to exist for the dialog to have something to open. Its content is no more than
    // a PDF header line, because the replaced opener never reads it.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    setDocumentOpener([](const QString&) { return false; });
    MailDialog mail(owner.get());
    mail.eAllegato->setText(pdf);
    mail.btnVediAllegato->click();
    // The opener is put back before the checks, so that the replacement does not stay in force for
    // later tests.
    setDocumentOpener(nullptr);
    EXPECT_EQ(prompter->lastMessage(), MailDialog::attachmentWhereText(pdf));
    // The comparison above uses the dialog's own text function and would also pass if that text
    // left out the path. This one makes sure that the full path, with the system's separators, is
    // really in it.
    EXPECT_TRUE(prompter->lastMessage().contains(QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath())));
}

// 5. Figures as the panels show them: a typed 2 in the sensor list; one
// count of a place's open reports on the board and in the map's reason.
TEST_F(OfficeStumbles, FiguresReadAsThePanelsShowThem) {
    {
        auto d = tile(108);
        ASSERT_NE(page(d.get(), S("Configura Alert Sensori")), nullptr);
        auto* sensors = d->findChild<monitoring::SensorsTab*>();
        ASSERT_NE(sensors, nullptr);
        const qint64 sensor = scalar("SELECT MIN(ID) FROM SENSORI WHERE ACCOUNT = :ACCOUNT");
        ASSERT_TRUE(sensors->selectSensor(sensor));
        sensors->thresholds().typeMin(S("2"));
        sensors->thresholds().typeMax(S("35,5"));
        sensors->confermaSensori();
        settle();
        // Selected again after the confirmation, so that the current row is this sensor's even if
        // the list was reloaded or reordered.
        ASSERT_TRUE(sensors->selectSensor(sensor));
        const QModelIndex cur = sensors->dbgSensori->currentIndex();
        ASSERT_TRUE(cur.isValid());
        QAbstractItemModel* m = sensors->dbgSensori->model();
        // Columns are found by their titles, so they may change order. A missing title gives index
        // -1, whose cell reads as empty text and fails the comparison with "2".
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(m->index(cur.row(), titles.indexOf(S("Minore di"))).data().toString(), sensors->eMinDi->text());
        // The first check makes the list agree with the field; this one fixes the form itself, so
        // that both cannot turn to something like "2,00" together and still pass.
        EXPECT_EQ(m->index(cur.row(), titles.indexOf(S("Minore di"))).data().toString(), S("2"));
        EXPECT_EQ(m->index(cur.row(), titles.indexOf(S("Maggiore di"))).data().toString(), S("35,5"));
        shoot(S("sensor-thresholds-figures"));
    }
    // The board's station panel and the map's reason count a place's open
    // reports alike: with every type hidden by a type filter, the reason's
    // "ne ha N" is the panel's total.
    const qint64 place = scalar("SELECT FIRST 1 LUOGO FROM EVENTO WHERE ACCOUNT = :ACCOUNT AND TIPO_EVENTO > 990 "
                                "AND TIPO_EVENTO <> 992 AND DATA_LAVORAZIONE IS NULL AND DATA_ELIMINAZIONE IS NULL "
                                "AND LAT > 0 GROUP BY LUOGO ORDER BY COUNT(*) DESC");
    // The query takes the place with the most reports neither worked nor deleted. With no such
    // place scalar() gives 0, and the comparison below would have nothing to count.
    ASSERT_GT(place, 0);
    int onBoard = 0;
    // The summary has one entry per kind of report, so the place's total is their sum: 3 of one
    // kind and 2 of another make 5, and the map must count 5 as well.
    for (const monitoring::ReportCount& c : monitoring::openReportSummary(place, std::nullopt))
        onBoard += c.count;
    const monitoring::MapSelectionCounts counts =
        monitoring::mapSelectionCounts(place, std::nullopt, monitoring::ReportState::Open);
    EXPECT_EQ(counts.withPosition, onBoard);
    // Rules out an agreement of zero with zero.
    EXPECT_GT(onBoard, 0);
}

// 6. No empty area without a word, no internal key on the screen.
TEST_F(OfficeStumbles, NoEmptyAreaWithoutAWord) {
    {
        auto d = tile(105);
        auto* w = qobject_cast<monitoring::TfrmMeteo*>(d.get());
        ASSERT_NE(w, nullptr);
        auto* charts = w->findChild<QLabel*>(S("lbGraficiVuoti"));
        ASSERT_NE(charts, nullptr);
        EXPECT_TRUE(charts->isVisible());
        EXPECT_TRUE(charts->text().startsWith(S("Scegliere il Luogo"))) << charts->text().toStdString();
        shoot(S("meteo-stations-before-place"));
        // A label counts as visible only when its page is shown too, so the tab is brought to the
        // front before the forecast's note is checked.
        w->pgMeteo->setCurrentWidget(w->findChild<QWidget*>(S("tsMeteo")));
        settle();
        auto* forecast = w->findChild<QLabel*>(S("lbChiaveMeteo"));
        EXPECT_TRUE(forecast->isVisible());
        EXPECT_TRUE(forecast->text().startsWith(S("Scegliere la Località"))) << forecast->text().toStdString();
        shoot(S("meteo-forecast-before-locality"));
        w->pgMeteo->setCurrentWidget(w->findChild<QWidget*>(S("tsPrevMeteoDettaglioWindy")));
        // Goes through each place after entry 0, because a missing longitude depends on the data
        // of the single place. The handler is called by hand, as the index alone is not a user's
        // choice.
        for (int i = 1; i < w->cbLuogoWindy->count(); ++i) {
            w->cbLuogoWindy->setCurrentIndex(i);
            w->cbLuogoWindyClick();
            const QString t = w->findChild<QLabel*>(S("lbCoordinateWindy"))->text();
            EXPECT_FALSE(t.contains(S("LNG mancante)"))) << t.toStdString();
        }
        d->done(QDialog::Rejected);
    }
    {
        auto d = tile(100);
        QWidget* atr = page(d.get(), S("Connetti con Attrezzatura 4.0"));
        ASSERT_NE(atr, nullptr);
        for (const char* name : {"imgAtr40_1", "imgAtr40_2"})
            EXPECT_FALSE(atr->findChild<QLabel*>(S(name))->text().isEmpty()) << name;
        shoot(S("equipment-40-before-choice"));
        d->done(QDialog::Rejected);
    }
    {
        auto d = tile(107);
        auto* map = d->findChild<MapView*>(S("wbMapsApp_Edge"));
        ASSERT_NE(map, nullptr);
        // Before a place is chosen the map area must itself carry the instruction, so the text is
        // asked of the map widget and not of a label beside it.
        EXPECT_TRUE(map->idleText().startsWith(S("Scegliere il Luogo"))) << map->idleText().toStdString();
        d->done(QDialog::Rejected);
    }
    {
        auto d = tile(106);
        auto* info = d->findChild<QTextEdit*>(S("infoRE"));
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->placeholderText().isEmpty());
        d->done(QDialog::Rejected);
    }
    {
        auto d = tile(110);
        QWidget* loc = page(d.get(), S("Localizza"));
        ASSERT_NE(loc, nullptr);
        auto* note = d->findChild<QLabel*>(S("lbLocalizzaVuoto"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().contains(S("ESEGUI")));
        shoot(S("contractors-localizza-before-esegui"));
        d->done(QDialog::Rejected);
    }
    // The treatment editors: the grouping by its date and names, the
    // products' heading whole.
    for (const char* kind : {"EFFETTUATO", "PROGRAMMATO"}) {
        SCOPED_TRACE(kind);
        auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(owner.get());
        f->frmSTATO = S("INSERIMENTO");
        f->logic.daCHI = S(kind);
        f->show();
        settle();
        choose(f->findChild<QComboBox*>(S("cbModello")), 1);
        settle();
        const QString grouping = f->findChild<QLabel*>(S("lbRaggruppa"))->text();
        // The logic keeps the grouping as a key that starts with "TP;" and has its parts divided
        // by semicolons. The label must show readable text instead, such as "15/12/2026 - DIFESA
        // VIGNETI - VITE", so a single semicolon there betrays the key.
        EXPECT_TRUE(f->logic.raggruppa.startsWith(S("TP;")));
        EXPECT_FALSE(grouping.contains(QLatin1Char(';'))) << grouping.toStdString();
        EXPECT_TRUE(grouping.startsWith(f->logic.data.toString(S("dd/MM/yyyy")))) << grouping.toStdString();
        auto* heading = f->findChild<QLabel*>(S("lbProdotti"));
        // Measures the heading wrapped to the label's own width, with 1000 px of height so that
        // the measure is not cut short. If it needs two lines of 16 px, the label must offer at
        // least 32. The width check catches a single word too long to be wrapped.
        const QRect need = heading->fontMetrics().boundingRect(QRect(0, 0, heading->contentsRect().width(), 1000),
                                                               Qt::TextWordWrap, heading->text());
        EXPECT_LE(need.width(), heading->contentsRect().width());
        EXPECT_LE(need.height(), heading->contentsRect().height()) << need.height();
        shoot(S("treatment-editor-grouping-") + QString::fromLatin1(kind).toLower());
        prompter->answers = {true};
        f->reject();
        delete f;
    }
    // The due dates: the amount column inside the grid.
    {
        auto d = tile(111);
        QWidget* due = page(d.get(), S("Scadenziario"));
        ASSERT_NE(due, nullptr);
        QTableView* grid = nullptr;
        // The page may hold several tables; the widest one shown is taken as the list of due
        // dates.
        for (QTableView* v : due->findChildren<QTableView*>())
            if (v->isVisible() && (!grid || v->width() > grid->width()))
                grid = v;
        ASSERT_NE(grid, nullptr);
        QHeaderView* h = grid->horizontalHeader();
        int amount = -1;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == S("Importo Rata"))
                amount = c;
        ASSERT_GE(amount, 0);
        // The column's right edge in viewport coordinates. A column starting at 820 and 110 wide
        // ends at 930, so a viewport of 900 would cut the amount and fail here.
        EXPECT_LE(h->sectionViewportPosition(amount) + h->sectionSize(amount), grid->viewport()->width());
        shoot(S("scadenziario-importo"));
    }
}

} } // namespace ORV_FILE_NS
