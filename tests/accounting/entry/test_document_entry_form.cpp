// The document entry form on a screen: its close routes, Escape, further
// documents, the lines its opener writes, a screenshot and its editor contract.
#include "EntryFixture.h"
#include "EditWays.h"
#include "SteadyLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

#include "accounting/entry/DocumentLinesModel.h"
#include "base/Decimal.h"
#include "toolkit/editors/FigureLimits.h"
#include "data/Db.h"

#include <QComboBox>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// ---- The lines list -----------------------------------------------------------------------------

// Each cell's text, colour and alignment as the list shows them: a zero
// quantity, price or amount in red, the unit and quantity in the unit's
// colour, numbers on the right; a line is found again by its id.
TEST(DocumentLines, CellsShowTextsColoursAndAlignment) {
    // The two lines are built by hand, so the model shows what it is handed. 3.5 hours at 27.3 is
    // 95.55, and importo carries that full figure although sconto is 10: the model must print it,
    // not work the discount out again.
    accounting::DocumentLine ore;
    ore.id = 11;
    ore.descrizione = QStringLiteral("Potatura");
    ore.um = QStringLiteral("ORA");
    ore.qtaStr = QStringLiteral("3:30");
    ore.quantita = Decimal::fromString(QStringLiteral("3.5"));
    ore.prezzo = Decimal::fromString(QStringLiteral("27.3"));
    ore.importo = Decimal::fromString(QStringLiteral("95.55"));
    ore.sconto = Decimal(10);
    ore.aliquota = Decimal(22);
    // Quantity, price and amount are left at their defaults here, which is what the red cells in
    // row 1 below rest on.
    accounting::DocumentLine gratis;
    gratis.id = 12;
    gratis.descrizione = QStringLiteral("Sopralluogo");
    gratis.um = QStringLiteral("HA");
    accounting::DocumentLinesModel m;
    m.setLines({ore, gratis});
    // The quantity cell takes the text "3:30" rather than the number 3.5. Prices print with four
    // decimals, amounts and discounts with two, and the rate 22 with none.
    EXPECT_EQ(m.rowTexts(0), (QStringList{"Potatura", "ORA", "3:30", "27,3000", "95,55", "10,00", "22", ""}));
    // A cell without a foreground colour yields an invalid QColor, which equals none of the
    // expected ones, so a missing colour fails as a wrong one does.
    auto colour = [&](int row, int column) { return m.index(row, column).data(Qt::ForegroundRole).value<QColor>(); };
    // Row 1 shows which rule wins: its unit HA is light green in column 1, but the quantity beside
    // it, which would share that colour, is red because it is zero.
    const struct {
        int row, column;
        QColor expected;
    } cases[] = {{0, 0, Qt::white}, {0, 1, Qt::cyan},     {0, 2, Qt::cyan},     {0, 4, Qt::white},
                 {1, 1, QColor(144, 238, 144)}, {1, 2, Qt::red}, {1, 3, Qt::red}, {1, 4, Qt::red}};
    for (const auto& c : cases)
        EXPECT_EQ(colour(c.row, c.column), c.expected) << c.row << "," << c.column;
    // The unit cell returns no alignment at all, so the view's default applies; only a valid
    // variant would override it.
    EXPECT_FALSE(m.index(0, 1).data(Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(m.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(m.lineId(1), 12);
    // The two lookups signal a miss differently: lineId gives 0 for a row past the end, while
    // rowOf gives -1, since 0 is a real row.
    EXPECT_EQ(m.lineId(2), 0);
    EXPECT_EQ(m.rowOf(12), 1);
    EXPECT_EQ(m.rowOf(99), -1);
}

// ---- The form and its opener ----------------------------------------------------------------------

TEST_F(EntryTest, EveryCloseRouteOfAnOpenedDocumentRollsItBack) {
    const QString d = document(QStringLiteral("FATTURA"), 3, customer, {{QStringLiteral("A"), "1", "10", "22"}});
    // Read once, before the first route. Each round must leave the lines equal to this list, so
    // the next round starts from the same stored document.
    const QList<QVariantMap> before = docLines(d);
    for (const char* route : {"button", "close box", "Escape", "CHIUDI"}) {
        SCOPED_TRACE(route);
        // The yes is queued before the route is taken, because the question comes up inside the
        // click, close or key press itself.
        prompter->answers = {true};
        auto* f = new accounting::DocumentEntryForm(nullptr);
        // The constructor is told neither the mode nor the document, so both are set before
        // show(). The events processed afterwards let the opening finish before the caption is
        // checked.
        f->frmSTATO = accounting::kModifica;
        f->nDocInterno = d;
        f->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(f->btConferma->text(), QStringLiteral("CONFERMA MOD"));
        // A real change in the open unit, so that the final comparison has something to catch if a
        // route were to commit.
        f->logic().setNote(QStringLiteral("cambiata"));
        if (QLatin1String(route) == QLatin1String("CHIUDI")) {
            // The document was made with a single line, so this deletes its last one and leaves it
            // empty. refresh() then brings the buttons in step, since the logic was changed
            // without going through the widgets.
            f->logic().deleteLine(f->logic().lines().first().id);
            f->refresh();
            // Checked before the click because click() also works on a hidden button, so the route
            // could pass without the user ever being able to see it.
            ASSERT_TRUE(f->btChiudi->isVisibleTo(f));
            f->btChiudi->click();
        } else if (QLatin1String(route) == QLatin1String("button")) {
            f->btAnnulla->click();
        } else if (QLatin1String(route) == QLatin1String("close box")) {
            f->close();
        } else {
            QTest::keyClick(f, Qt::Key_Escape);
        }
        EXPECT_FALSE(f->isVisible());
        // A rolled-back document still ends with Accepted, so a caller cannot tell a cancel from a
        // confirmation by the dialog result and has to look at the data.
        EXPECT_EQ(f->result(), QDialog::Accepted);
        // The form goes before the database checks, so they see what remains once nothing of it is
        // left to hold the unit open.
        delete f;
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
        EXPECT_EQ(docLines(d), before);
    }
}

TEST_F(EntryTest, EscapeOnANewDocumentAsksOnlyOnceItsHeaderIsFilled) {
    const int before = committedDocuments();
    // Carries the internal number from the first round to the second: the form opened after a
    // cancel must show the very same one.
    QString abandoned;
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "header filled" : "nothing typed");
        prompter->questions.clear();
        // No, then yes. With the header filled, the first Escape takes the No and the second the
        // yes, giving two questions. With nothing typed no question is asked, and the unused
        // answers are replaced in the next round.
        prompter->answers = {false, true};
        auto* f = new accounting::DocumentEntryForm(nullptr);
        f->frmSTATO = accounting::kInserimento;
        f->show();
        QCoreApplication::processEvents();
        if (!abandoned.isEmpty()) {
            EXPECT_EQ(f->eNDocInterno->text(), abandoned) << "cancelling used up no internal number";
        }
        abandoned = f->eNDocInterno->text();
        if (filled) {
            f->logic().setTipoDoc(QStringLiteral("FATTURA"));
            f->logic().setCliFor(customer);
            // The header was filled through the logic, so the widgets are brought up to date
            // before the key is sent.
            f->refresh();
            QTest::keyClick(f, Qt::Key_Escape);
            EXPECT_TRUE(f->isVisible()) << "No keeps the form and what was typed";
            EXPECT_EQ(f->logic().header().cliFor, customer);
        }
        // In the untouched round this is the only Escape and closes at once; in the filled round
        // it is the second one, after the No.
        QTest::keyClick(f, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(prompter->questions.size(), filled ? 2 : 0) << prompter->questions.join("|").toStdString();
        delete f;
    }
    EXPECT_EQ(committedDocuments(), before);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

// Filled in as a user fills it, header then lines, on a laptop screen:
// what shows as the document grows takes its own place and nothing already
// shown moves.
TEST_F(EntryTest, FillingInMovesNothing) {
    auto* f = new accounting::DocumentEntryForm(nullptr);
    f->frmSTATO = accounting::kInserimento;
    f->show();
    // Resized after show() and before any step, so the layout has settled at the laptop size when
    // the first positions are taken.
    f->resize(1366, 700);
    QCoreApplication::processEvents();
    // Text is looked up among the entries' texts, anything else as an id in their data: "KG" goes
    // through findText, a qint64 through findData. setCurrentIndex does not emit activated, which
    // Qt sends only for a user's choice, so it is emitted by hand.
    auto choose = [](QComboBox* cb, const QVariant& idOrText) {
        const int i = idOrText.typeId() == QMetaType::QString ? cb->findText(idOrText.toString())
                                                              : cb->findData(idOrText.toLongLong());
        // An ASSERT in a lambda returns from the lambda only: a missing entry is reported by box
        // and text, and the test goes on with the next statement.
        ASSERT_GE(i, 0) << cb->objectName().toStdString() << " " << idOrText.toString().toStdString();
        cb->setCurrentIndex(i);
        emit cb->activated(i);
    };
    // setText alone does not emit editingFinished, the signal that stands for leaving the field,
    // so it is sent by hand.
    auto type = [](QLineEdit* e, const QString& text) {
        e->setText(text);
        emit e->editingFinished();
    };
    // A refused insertion shows as an unchanged line count, and the failure then prints the
    // prompter's last message, which holds the reason given to the user.
    auto insert = [&] {
        const auto before = f->logic().lines().size();
        f->btInserisci->click();
        EXPECT_EQ(f->logic().lines().size(), before + 1) << prompter->lastMessage().toStdString();
    };
    // The kind is clicked first, then the product is chosen from that kind's own box, then unit,
    // rate and figures follow, as a user goes through the form.
    auto line = [&](QRadioButton* kind, QComboBox* cb, qint64 id, const char* qta, const char* prezzo) {
        kind->click();
        choose(cb, id);
        choose(f->cbUM, QStringLiteral("KG"));
        choose(f->cbIva, QStringLiteral("22"));
        type(f->eQta, QString::fromLatin1(qta));
        type(f->ePrezzo, QString::fromLatin1(prezzo));
        insert();
    };
    // Each step has a name for the report and one user action. Together they insert five lines:
    // two articles and one each of the other three kinds, so the fields of each kind come up at
    // least once.
    const QList<FillStep> steps{
        {"tipo documento", [&] { choose(f->cbTipoDoc, QStringLiteral("FATTURA")); }},
        {"azienda", [&] { choose(f->cbAzienda, kCompany); }},
        {"data", [&] { f->dtpDataDoc->setDate(kDay.addDays(3)); }},
        {"cliente", [&] { choose(f->cbFornitore, customer); }},
        {"pagamento", [&] { choose(f->cbPagamento, termine); }},
        {"note", [&] { type(f->eNote, QStringLiteral("Consegna presso la cantina di Montalcino, ingresso sul retro")); }},
        {"articolo a magazzino", [&] { line(f->rbArt, f->cbArticolo, stockItem, "120", "3,00"); }},
        {"articolo con descrizione", [&] {
             // Leaves unit and rate alone and types a long description of its own instead, the
             // text most likely to push its neighbours.
             f->rbArt->click();
             choose(f->cbArticolo, plainItem);
             type(f->eDescrizionePersonalizzata,
                  QStringLiteral("Consulenza agronomica per il piano di concimazione dei vigneti del Colle"));
             type(f->eQta, QStringLiteral("12,5"));
             type(f->ePrezzo, QStringLiteral("40,00"));
             insert();
         }},
        {"fitofarmaco", [&] { line(f->rbFito, f->cbFitofarmaco, fito, "25", "8,00"); }},
        {"fertilizzante con sconto", [&] {
             // The one line with a discount: 1500 at 0,80 is 1200, and 12,5 percent off leaves
             // 1050. The test looks at the layout only, not at these amounts.
             f->rbFerti->click();
             choose(f->cbFertilizzante, ferti);
             choose(f->cbUM, QStringLiteral("KG"));
             choose(f->cbIva, QStringLiteral("04"));
             type(f->eQta, QStringLiteral("1500"));
             type(f->ePrezzo, QStringLiteral("0,80"));
             type(f->eScontoPerc, QStringLiteral("12,5"));
             insert();
         }},
        {"lavoro", [&] { line(f->rbLav, f->cbTipoLavo, vendemmia, "2", "1250,00"); }},
    };
    // An empty list means nothing moved; otherwise each jump is printed on a line of its own.
    const QStringList jumps = jumpsWhileFilling(f, steps);
    EXPECT_TRUE(jumps.isEmpty()) << jumps.join(QLatin1Char('\n')).toStdString();
    // The form now holds a filled header and lines, so the cancel asks, and this yes lets it go
    // through.
    prompter->answers = {true};
    f->btAnnulla->click();
    delete f;
}

TEST_F(EntryTest, SeriesListIsReadWhenTheUserComesToTheSeriesBox) {
    // The list passes over every document line: an opening does without it.
    const QString d = document(QStringLiteral("FATTURA"), 3, customer, {{QStringLiteral("A"), "1", "10", "22"}});
    // The series is written straight to the table in a unit of its own and committed before the
    // form opens, so the form finds it as stored data.
    MDBData().startTransaction(DbRole::Main);
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE DOCUMENTI_GEST SET SESSIONALE = 'B' WHERE ACCOUNT = :A AND NUMERO_DOC_INTERNO = :N"),
                    {{QStringLiteral("A"), 100}, {QStringLiteral("N"), d}});
    MDBData().commit(DbRole::Main);
    int seriesReads = 0;
    // The trace is set before the form is built, so that the opening's statements are counted too.
    // The read is recognised by the words DISTINCT SESSIONALE in its SQL; rewording that query
    // means changing this text as well.
    db::setStatementTrace([&](const QString&, const QString& sql, const QVariantMap&) {
        seriesReads += sql.contains(QLatin1String("DISTINCT SESSIONALE")) ? 1 : 0;
    });
    auto* f = new accounting::DocumentEntryForm(nullptr);
    f->frmSTATO = accounting::kModifica;
    f->nDocInterno = d;
    f->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(seriesReads, 0);
    // The box shows the document's own series even though its list has not been read yet.
    EXPECT_EQ(f->cbSessionale->currentText(), QStringLiteral("B"));
    // Opened twice to show that the second opening reuses the list: two popups, one read.
    for (int i = 0; i < 2; ++i) {
        f->cbSessionale->showPopup();
        f->cbSessionale->hidePopup();
    }
    // The trace holds a reference to the local counter, so it is taken off before the test ends.
    // The cancel below is then not traced either.
    db::setStatementTrace({});
    EXPECT_EQ(seriesReads, 1) << "read once, when the box is first opened";
    EXPECT_GE(f->cbSessionale->findText(QStringLiteral("B")), 0);
    EXPECT_EQ(f->cbSessionale->currentText(), QStringLiteral("B")) << "the document's series stays shown";
    // Filling the list must not alter the header. The value is trimmed so that blanks around a
    // stored series do not matter.
    EXPECT_EQ(f->logic().header().sessionale.trimmed(), QStringLiteral("B"));
    prompter->answers = {true};
    f->btAnnulla->click();
    delete f;
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(EntryTest, FormStaysOpenOnAFurtherDocumentInAFreshUnit) {
    const int before = committedDocuments();
    auto* f = new accounting::DocumentEntryForm(nullptr);
    f->frmSTATO = accounting::kInserimento;
    f->show();
    QCoreApplication::processEvents();
    // The reference stays good across the confirmation: the form keeps the same logic object and
    // moves it on to the next document.
    DocumentEntryLogic& l = f->logic();
    // Points the fixture at this form's logic, so that add() puts its lines into the document on
    // screen. It has to be set before the first add().
    target = &l;
    l.setTipoDoc(QStringLiteral("FATTURA"));
    l.setCliFor(customer);
    ASSERT_TRUE(add(LineKind::Articolo, stockItem, QStringLiteral("2"), QStringLiteral("3,00")));
    f->refresh();
    // Kept before confirming, because the field shows another number as soon as the form has moved
    // on.
    const QString first = f->eNDocInterno->text();
    EXPECT_NE(f->lbInsMod->text(), QStringLiteral("....."));
    prompter->answers = {true};
    f->btConferma->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->lbInsMod->text(), QStringLiteral(".....")) << "the stored document's last item is not shown";
    // Confirming commits exactly one document and leaves the form open with a new internal number
    // and a transaction already running, as the checks below show. A caller must not take an open
    // transaction here as a failed confirmation.
    EXPECT_EQ(committedDocuments(), before + 1);
    EXPECT_NE(f->eNDocInterno->text(), first);
    EXPECT_TRUE(f->cbTipoDoc->isEnabled());
    EXPECT_TRUE(MDBData().inTransaction(DbRole::Main));
    f->refresh();
    l.setPagamento(901);
    // The key goes to the box and not to the form: with Shift it clears 901 back to 0, while plain
    // Escape, sent further down, closes the form.
    QTest::keyClick(f->cbPagamento, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(l.header().pagamento, 0) << "Shift+Esc empties the lookup";
    EXPECT_TRUE(f->isVisible()) << "and does not close the form";
    EXPECT_EQ(l.header().azienda, 0) << "the further document starts without a company";
    // The further document has company 0, so it is set here before the customer and the line are
    // added.
    l.setAzienda(kCompany);
    l.setTipoDoc(QStringLiteral("FATTURA"));
    l.setCliFor(customer);
    ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("40,00")));
    f->refresh();
    // This yes cancels the second document only; the first is already committed and outside the
    // unit being rolled back.
    prompter->answers = {true};
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    delete f;
    EXPECT_EQ(committedDocuments(), before + 1) << "the second document was cancelled, the first stays";
    // The stored document's number is never given again.
    auto* again = new accounting::DocumentEntryForm(nullptr);
    again->frmSTATO = accounting::kInserimento;
    again->show();
    QCoreApplication::processEvents();
    EXPECT_NE(again->eNDocInterno->text(), first);
    // Deleted without a cancel or a confirmation, so the check below also shows that destroying
    // the form ends its transaction.
    delete again;
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

// The document's number as the form shows it, its last digit typed again
// and the field left, is the number the confirmed document keeps.
TEST_F(EntryTest, ANumberEditedByKeysAndLeftIsStoredAsShown) {
    auto* f = new accounting::DocumentEntryForm(nullptr);
    f->frmSTATO = accounting::kInserimento;
    f->show();
    // Keyboard focus in Qt goes to the active window, and the edit below is made with keys and by
    // leaving the field.
    QApplication::setActiveWindow(f);
    QCoreApplication::processEvents();
    DocumentEntryLogic& l = f->logic();
    target = &l;
    l.setTipoDoc(QStringLiteral("FATTURA"));
    l.setCliFor(customer);
    ASSERT_TRUE(add(LineKind::Articolo, plainItem, QStringLiteral("1"), QStringLiteral("40,00")));
    f->refresh();
    // Puts 1250 in the field grouped and with as many decimals as that field holds, the way a
    // figure is shown, so the edit starts from the displayed form and not from a bare "1250".
    f->eNDoc->setText(groupedFigure(1250, heldFigureDecimals(f->eNDoc)));
    // The modified flag is off before the keys are sent, so that only they count as an edit by the
    // user.
    f->eNDoc->setModified(false);
    deleteDecimalsAndLeave(f->eNDoc);
    EXPECT_EQ(f->eNDoc->text(), QStringLiteral("1250"));
    // Read before the confirmation, since the form then goes on to a further document with a
    // number of its own.
    const QString internal = f->eNDocInterno->text();
    prompter->answers = {true, true, true};
    f->btConferma->click();
    // The document number is held on the document's rows in this table, so one row found by the
    // internal number is enough.
    const QVariant stored =
        MDBData().scalar(DbRole::Main,
                         QStringLiteral("SELECT FIRST 1 NUMERO_DOC FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                        "AND NUMERO_DOC_INTERNO = :N"),
                         {{QStringLiteral("N"), internal}});
    EXPECT_EQ(Decimal::fromVariant(stored), Decimal(1250)) << prompter->lastMessage().toStdString();
    // Assigning replaces the whole list, so answers the confirmation did not use cannot reach the
    // cancel's question.
    prompter->answers = {true};
    f->btAnnulla->click();
    delete f;
}

TEST_F(EntryTest, LinesTheOpenerWritesBelongToTheFormsUnit) {
    // A billing caller writes its lines first, then the form opens on them.
    const QString internal = QString::number(estate::Writer(100).nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    // Only defined here; it runs when the opener calls it inside the form's unit. The figures
    // agree: 2 at 450 is 900, 22 percent of that is 198, and the total is 1098.
    auto write = [&] {
        estate::Writer w(100);
        estate::accounting::documentLine(
            w, kCompany, QStringLiteral("FATTURA"), 9, kDay, terCustomer,
            {{"NUMERO_DOC_INTERNO", internal}, {"NR_DOC_FINALE", "9"}, {"CAUSALE", 901}, {"PAGAMENTO", 900},
             {"DESCRIZIONE_ART", "Vendemmia"}, {"UM", "HA"}, {"QUANTITA_ART", "2"}, {"PREZZO_ART", "450"},
             {"IMPORTO_ART", "900"}, {"ALIQUOTA_IVA_ART", "22"}, {"IMPOSTA_ART", "198"},
             {"IMPORTO_E_IMPOSTA_ART", "1098"}, {"TOTALE_DOCUMENTO", "1098"}, {"AZIONE", "NON MOVIMENTA"}});
    };
    // The opener blocks until its dialog closes, so the checks are queued first and run from the
    // dialog's own event loop. The click at the end is what lets the opener return.
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<accounting::DocumentEntryForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->lbInsMod->text(), accounting::kFatturaTerzisti);
        EXPECT_EQ(f->btConferma->text(), QStringLiteral("CONFERMA DOC"));
        EXPECT_FALSE(f->cbMovimentaMag->isChecked());
        EXPECT_EQ(f->logic().lines().size(), 1);
        const QAbstractItemModel* list = f->dbgDoc->model();
        ASSERT_EQ(list->rowCount(), 1);
        QStringList shown;
        for (int c = 0; c < list->columnCount(); ++c)
            shown << list->index(0, c).data().toString();
        // The quantity cell is empty although QUANTITA_ART is 2: the list prints the line's
        // quantity text, and this caller's line carries none.
        EXPECT_EQ(shown, (QStringList{"Vendemmia", "HA", "", "450,0000", "900,00", "", "22", ""}));
        f->btAnnulla->click();
    });
    // Set before the opener is called, since the cancel takes place while that call is still
    // running.
    prompter->answers = {true};
    OpenRequest r;
    r.mode = OpenMode::Edit;
    // "label" and "magazzino" come back as the caption and the unticked box checked above;
    // "lavoro" carries the caller's work, so that a cancel undoes it with the rest.
    r.args = {{QStringLiteral("nDocInterno"), internal},
              {QStringLiteral("label"), accounting::kFatturaTerzisti},
              {QStringLiteral("magazzino"), false},
              {QStringLiteral("lavoro"), QVariant::fromValue(openers::UnitWork(write))}};
    // Accepted in spite of the cancel, so the rows below, not this result, tell whether the
    // billing was kept.
    EXPECT_EQ(accounting::openDocumentEntry(r), QDialog::Accepted);
    EXPECT_TRUE(docLines(internal).isEmpty()) << "a cancelled billing leaves no line";
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(EntryTest, WorkThatFailsInsideTheFormsUnitLeavesNothingAndReachesTheCaller) {
    // The caller's work writes a line, then fails (a row billed meanwhile).
    const QString internal = QString::number(estate::Writer(100).nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    // A type local to this test, so the expected exception can only be the one thrown by the work
    // and not some database error.
    struct Failed {};
    // The line is written before the throw, so there is something in the unit that has to be
    // undone.
    auto write = [&] {
        estate::Writer w(100);
        estate::accounting::documentLine(w, kCompany, QStringLiteral("FATTURA"), 9, kDay, terCustomer,
                                         {{"NUMERO_DOC_INTERNO", internal}, {"CAUSALE", 904}, {"PAGAMENTO", 900}});
        throw Failed{};
    };
    bool shown = false;
    // A timer object and not a static singleShot: if no event loop runs during the call, it dies
    // with the test. A static one would still fire later, with references to locals that are gone.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Should a dialog open after all, it is noted and closed, so the test fails on the flag
        // instead of waiting in a modal loop.
        if (auto* f = QApplication::activeModalWidget()) {
            shown = true;
            f->close();
        }
    });
    timer.start(0);
    OpenRequest r;
    r.mode = OpenMode::Edit;
    r.args = {{QStringLiteral("nDocInterno"), internal},
              {QStringLiteral("label"), accounting::kFatturaTerzisti},
              {QStringLiteral("lavoro"), QVariant::fromValue(openers::UnitWork(write))}};
    // The work's own exception passes through the opener unchanged. The checks after it show that
    // the rollback has been done by then and that no form came up.
    EXPECT_THROW(accounting::openDocumentEntry(r), Failed);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(docLines(internal).isEmpty());
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

// The form with a three-line invoice and its due-date preview, written when
// ORV_ACCOUNTING_SCREENSHOTS names a folder.
TEST_F(EntryTest, Screenshot) {
    const QString out = qEnvironmentVariable("ORV_ACCOUNTING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_ACCOUNTING_SCREENSHOTS not set";
    QDir().mkpath(out);
    auto* f = new accounting::DocumentEntryForm(nullptr);
    f->frmSTATO = accounting::kInserimento;
    // qEnvironmentVariableIntValue gives 0 for a variable that is unset or not a number, so either
    // case falls back to 1366 by 740.
    f->resize(qEnvironmentVariableIntValue("ORV_ENTRY_WIDTH") > 0 ? qEnvironmentVariableIntValue("ORV_ENTRY_WIDTH") : 1366,
              qEnvironmentVariableIntValue("ORV_ENTRY_HEIGHT") > 0 ? qEnvironmentVariableIntValue("ORV_ENTRY_HEIGHT") : 740);
    f->show();
    QCoreApplication::processEvents();
    DocumentEntryLogic& l = f->logic();
    l.setTipoDoc(QStringLiteral("FATTURA"));
    l.setCliFor(customer);
    l.setPagamento(termine);
    // Three lines of two kinds and two rates: 120 at 3,00 is 360, 6 at 40,00 is 240 and 300 at
    // 0,80 is 240, so 840 before tax.
    const struct {
        LineKind kind;
        qint64 id;
        const char* qta;
        const char* prezzo;
        const char* iva;
    } lines[] = {{LineKind::Articolo, stockItem, "120", "3,00", "22"},
                 {LineKind::Articolo, plainItem, "6", "40,00", "22"},
                 {LineKind::Ferti, ferti, "300", "0,80", "04"}};
    for (const auto& x : lines) {
        // The product comes first and the figures after it, so these stand over anything the
        // choice fills in. The amount is recomputed last, before the line is stored.
        l.chooseProduct(x.kind, x.id);
        l.line.qta = QString::fromLatin1(x.qta);
        l.line.prezzo = QString::fromLatin1(x.prezzo);
        l.line.iva = QString::fromLatin1(x.iva);
        l.recomputeAmount();
        ASSERT_TRUE(l.storeLine(accounting::kInserimento)) << prompter->lastMessage().toStdString();
    }
    f->refresh();
    // Handling events can post further ones, such as layout and repaint requests, so several
    // rounds are run before the picture is taken.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(f->grab().save(QDir(out).filePath(QStringLiteral("accounting-document-entry.png"))));
    delete f;
}

TEST(DemoDocuments, ASeasonOfDocumentsThroughTheForm) {
    // This test does not use the fixture, so it sets up its own prompter, installation and
    // connection.
    auto prompter = scriptedPrompter();
    TestInstallation inst(TestInstallation::Options{.upgraded = true});
    inst.connectAccount(100);
    const QDate today(2025, 11, 20);
    // The clock is fixed at the day the estate is built for, so the documents do not depend on the
    // day of the run. It is reset right after the writing, before the checks.
    Clock::set(QDateTime(today, QTime(10, 0)));
    estate::Writer w(100);
    estate::buildEstate(w, estate::EstateSize::Demo, today);
    // Counted after the estate is built, so that documents it brings along are not taken for those
    // written through the form.
    const int before = committedDocuments();
    const int written = accounting::writeDemoDocuments(today);
    Clock::reset();
    EXPECT_GE(written, 5);
    EXPECT_EQ(committedDocuments(), before + written);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    // Only :D is passed here; the rows() helper supplies :ACCOUNT. The date limit keeps the count
    // to documents from June 2025 on.
    const QList<QVariantMap> due = rows(QStringLiteral("SELECT COUNT(*) AS N FROM SCADENZIARIO s WHERE s.ACCOUNT = :ACCOUNT "
                                                       "AND s.NUMERO_DOC_INTERNO IN (SELECT d.NUMERO_DOC_INTERNO FROM "
                                                       "DOCUMENTI_GEST d WHERE d.ACCOUNT = :ACCOUNT AND d.DATA_DOC >= :D)"),
                                        {{QStringLiteral("D"), QDate(2025, 6, 1)}});
    EXPECT_GT(due.first().value(QStringLiteral("N")).toInt(), 0) << "the invoices have their due dates";
    DBData::shutdown();
}

// ---- The editor contract ----------------------------------------------------------------------------

ORV_EDITOR_CONTRACT(documentEntry) {
    EditorCase c;
    c.name = QStringLiteral("TfrmCaricaDocumentiContabili");
    c.upgraded = true;
    // Gives account 100 just what the fill needs: a company, a customer and an item. The other
    // account gets a party and an item bearing its mark, so they can be told apart if they turn up
    // where they should not.
    c.prepare = [] {
        estate::Writer w(100);
        estate::land::company(w, QStringLiteral("AZ7"), QStringLiteral("Tenuta Le Crete"), QStringLiteral("LE CRETE"),
                              {{"ID", 7}, {"TIPO_AZIENDA", "PROPRIA"}});
        estate::registries::party(w, QStringLiteral("C1"), QStringLiteral("Enoteca Il Calice"),
                                  QStringLiteral("IL CALICE"), QStringLiteral("CLIENTE"), {{"PAGAMENTO", 901}});
        estate::accounting::item(w, QStringLiteral("PALI"), QStringLiteral("Pali in castagno"),
                                 {{"UM", "PZ"}, {"PREZZO", "3.00"}, {"ALIQUOTA_IVA", 22}, {"ABILITA_MAGAZZINO", "TRUE"}});
        estate::Writer o(kOtherAccount);
        estate::registries::party(o, QStringLiteral("X1"), kOtherAccountMark + QStringLiteral(" cliente"),
                                  kOtherAccountMark, QStringLiteral("CLIENTE"));
        estate::accounting::item(o, QStringLiteral("ALT"), kOtherAccountMark + QStringLiteral(" articolo"));
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new accounting::DocumentEntryForm(owner);
        f->frmSTATO = accounting::kInserimento;
        return f;
    };
    // The cast holds because open() above creates this very type. The lookups go by text, since
    // the ids are given by the database and not known here.
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<accounting::DocumentEntryForm*>(e);
        DocumentEntryLogic& l = f->logic();
        l.setTipoDoc(QStringLiteral("FATTURA"));
        for (const accounting::Choice& c : l.parties())
            if (c.text == QLatin1String("Enoteca Il Calice"))
                l.setCliFor(c.id);
        for (const accounting::Choice& c : l.products(LineKind::Articolo))
            if (c.text == QLatin1String("Pali in castagno"))
                l.chooseProduct(LineKind::Articolo, c.id);
        // Only the quantity is typed; price and rate are not set here, and the item was prepared
        // with 3.00 and 22.
        l.line.qta = QStringLiteral("4");
        l.recomputeAmount();
        // A refused line is reported with the items it lacks, because the contract would otherwise
        // go on with a document that has no line.
        if (!l.storeLine(accounting::kInserimento))
            ADD_FAILURE() << l.missingLineItems().join(QLatin1Char(',')).toStdString();
        f->refresh();
    };
    c.committed = committedDocuments;
    // Joins the other account's names, payment terms and prices into one text, so any change to
    // them shows as a different string. The SQL spells out 200, which must stay the account that
    // prepare() writes as kOtherAccount.
    c.otherRows = [] {
        QStringList out;
        for (const QVariantMap& r : MDBData().readRows(
                 DbRole::MainAux, QStringLiteral("SELECT DENOMINAZIONE, PAGAMENTO FROM ANACLIFOR WHERE ACCOUNT = 200")))
            out << r.value(QStringLiteral("DENOMINAZIONE")).toString() + r.value(QStringLiteral("PAGAMENTO")).toString();
        for (const QVariantMap& r : MDBData().readRows(
                 DbRole::MainAux, QStringLiteral("SELECT DESCRIZIONE, PREZZO FROM ARTICOLI WHERE ACCOUNT = 200")))
            out << r.value(QStringLiteral("DESCRIZIONE")).toString() + r.value(QStringLiteral("PREZZO")).toString();
        return out.join(QLatin1Char('|'));
    };
    // The sequence lock is written only by the confirmation.
    c.failTable = QStringLiteral("DOCUMENTI_NUMERAZIONE");
    return c;
}

} } // namespace ORV_FILE_NS
