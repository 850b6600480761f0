/*
 * Keeps the entry window and DocumentEntryLogic in step. The first show opens the document in the
 * logic and fills the lists; after that refresh() copies the logic's state into the controls, and
 * the handlers wired in build() carry changes the other way. The document lives in m_logic, the
 * controls merely show it, and m_filling tells the guarded handlers that the program, not the
 * user, is writing. The window ends through accept(), which confirms, or through reject(), which
 * discards.
 */
#include "DocumentEntryForm.h"
#include "DocumentEntryWidgets.h"

#include "DocumentLinesModel.h"
#include "EmployeeNotes.h"
#include "EntryText.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FieldWidths.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/editors/TextWindow.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/window/SteadyLayout.h"
#include "toolkit/window/OwnGround.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::accounting {


// The logic works on the form's own unit of work and gets a callback to ask for a renewed one.
// Both are in place before build() connects the handlers that call the logic.
DocumentEntryForm::DocumentEntryForm(QWidget* owner) : EditorForm(owner) {
    setWindowTitle(QStringLiteral("INSERIMENTO NUOVO DOCUMENTO"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_logic.setUnit(&unit());
    m_logic.renewUnit = [this] { return &renewUnit(); };
    build();
}

// Watches the four header boxes that build() installs it on. An id of 0 stands for no choice;
// refresh() then shows what the logic made of it. Returning true swallows the key, so the box does
// not handle it as well.
bool DocumentEntryForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Escape && (k->modifiers() & Qt::ShiftModifier)) {
            if (watched == cbAzienda)
                m_logic.setAzienda(0);
            else if (watched == cbCausali)
                m_logic.setCausale(0);
            else if (watched == cbFornitore)
                m_logic.setCliFor(0);
            else if (watched == cbPagamento)
                m_logic.setPagamento(0);
            else
                return EditorForm::eventFilter(watched, event);
            refresh();
            return true;
        }
    }
    return EditorForm::eventFilter(watched, event);
}

// Opens the master record behind the product chosen in the line panel, or an empty one to insert.
// An edit needs a chosen record: with an id of 0 the method returns without opening anything.
void DocumentEntryForm::openMaster(const char* opener, bool insert) {
    const QString id = QString::fromLatin1(opener);
    if (!AreaRegistry::current().hasOpener(id)) {
        Prompter::instance().message(QStringLiteral("Funzione non disponibile."), Prompter::Kind::Warning);
        return;
    }
    OpenRequest req;
    req.owner = this;
    req.mode = insert ? OpenMode::Insert : OpenMode::Edit;
    if (!insert) {
        const LineInput& l = m_logic.line;
        if (id == QLatin1String(openers::kFito)) {
            if (l.fito <= 0)
                return;
            req.record = l.fito;
            // The treatment's registration number is not held in the line, so it is read here by
            // account and id and handed on beside the record id.
            req.args.insert(QStringLiteral("FitoNReg"),
                            MDBData().scalar(DbRole::Main,
                                             QStringLiteral("SELECT NUMERO_REGISTRAZIONE FROM FITOFARMACI "
                                                            "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                             {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), l.fito}}));
            req.args.insert(QStringLiteral("caption"), QStringLiteral("**MODIFICA** FITOFARMACO"));
        } else if (id == QLatin1String(openers::kFertilizzante)) {
            if (l.ferti <= 0)
                return;
            req.record = l.ferti;
        } else {
            // Any opener other than the two above is taken as a work type; a further kind of
            // master needs a branch of its own before this one.
            if (l.tipoLavo <= 0)
                return;
            req.record = l.tipoLavo;
        }
    } else if (id == QLatin1String(openers::kFito)) {
        req.args.insert(QStringLiteral("caption"), QStringLiteral("**INSERIMENTO** FITOFARMACO"));
    }
    AreaRegistry::current().open(id, req);
    // The product boxes are refilled whatever the opener did, so that an added or renamed record
    // is listed before refresh() selects by id.
    fillProducts();
    refresh();
}

// Opening waits for the first show because the opener sets frmSTATO, nDocInterno, label and
// magazzino after the form is constructed.
void DocumentEntryForm::showEvent(QShowEvent* e) {
    if (!m_opened) {
        // Set before the logic opens, so that a later show event, even one arriving while a
        // message is up, does not open the document a second time.
        m_opened = true;
        const bool modifica = frmSTATO == kModifica;
        setWindowTitle(modifica ? QStringLiteral("MODIFICA DOCUMENTO") : QStringLiteral("INSERIMENTO NUOVO DOCUMENTO"));
        bool opened = false;
        try {
            opened = m_logic.open(modifica ? kModifica : kInserimento, nDocInterno, label, magazzino);
            if (!opened)
                Prompter::instance().message(notFoundText(), Prompter::Kind::Warning);
        } catch (const DbError& e) {
            // A document whose figures cannot be read (one past what the
            // program computes with) is told and left as it is.
            Prompter::instance().message(e.text(), Prompter::Kind::Error);
        }
        if (!opened) {
            // The window is still in the middle of being shown, so the rejection is queued and
            // runs once control is back in the event loop.
            QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
            QDialog::showEvent(e);
            return;
        }
        fillLists();
        refresh();
    }
    QDialog::showEvent(e);
}

// Loads the choices and leaves the selecting to refresh(), which has to follow. It must not be
// called from within refresh() or the other way round: m_filling is a plain flag, and the inner
// call would clear it while the outer one is still writing.
void DocumentEntryForm::fillLists() {
    m_filling = true;
    {
        const QSignalBlocker b(cbTipoDoc);
        cbTipoDoc->clear();
        cbTipoDoc->addItems(DocumentEntryLogic::documentTypeList(m_logic.frmSTATO == kModifica));
    }
    entryform::fillChoices(cbAzienda, m_logic.companies());
    entryform::fillChoices(cbCausali, m_logic.reasons());
    entryform::fillChoices(cbFornitore, m_logic.parties());
    entryform::fillChoices(cbPagamento, m_logic.paymentTerms());
    entryform::fillChoices(cbAttrezzatura, m_logic.equipment());
    // The cast holds because build() creates this box as a SeriesBox; the member is declared as a
    // plain QComboBox.
    static_cast<entryform::SeriesBox*>(cbSessionale)->reset();
    {
        const QSignalBlocker b(cbOperatore);
        cbOperatore->clear();
        cbOperatore->addItems(m_logic.operators());
    }
    fillProducts();
    m_filling = false;
}

// All four boxes are filled whatever the chosen kind, since refreshLine() selects in each of them.
// It also runs by itself after a master record was opened.
void DocumentEntryForm::fillProducts() {
    entryform::fillChoices(cbFitofarmaco, m_logic.products(LineKind::Fito));
    entryform::fillChoices(cbFertilizzante, m_logic.products(LineKind::Ferti));
    entryform::fillChoices(cbArticolo, m_logic.products(LineKind::Articolo));
    entryform::fillChoices(cbTipoLavo, m_logic.products(LineKind::Lavoro));
}

// The field passed in is left out, so the line keeps that figure's earlier value until setFigure()
// receives the typed one: readLine(eQta) takes price and discount but leaves l.qta alone. The
// discounted price and the amount are not read back, as their fields are read-only displays of the
// logic's results.
void DocumentEntryForm::readLine(const QLineEdit* figure) {
    LineInput& l = m_logic.line;
    // The figures as their fields hold them: the thousands they showed stay
    // thousands when edited.
    if (figure != eQta)
        l.qta = figureFieldText(eQta);
    if (figure != ePrezzo)
        l.prezzo = figureFieldText(ePrezzo);
    if (figure != eScontoPerc)
        l.sconto = figureFieldText(eScontoPerc);
    l.prezzoConf = figureFieldText(ePrezzoConf);
    l.confDa = figureFieldText(eConfDa);
    l.nConf = figureFieldText(eNConf);
    l.descrArticolo = eDescrizionePersonalizzata->text();
    l.descrLavoro = eDescPersTipolavo->text();
    l.note = reInsModNote->text();
    l.iva = cbIva->currentIndex() >= 0 ? cbIva->currentText() : QString();
}

// Without a current row the index is invalid and its row is -1, which is passed to the model as it
// stands. refresh() treats an id of 0 as no line.
qint64 DocumentEntryForm::currentLineId() const {
    return m_lines->lineId(dbgDoc->currentIndex().row());
}

// Runs after practically every change and rewrites the whole window, because one setter in the
// logic may alter several fields, captions and visible parts. m_filling stays on throughout, so
// the guarded handlers do not feed these writes back.
void DocumentEntryForm::refresh() {
    m_filling = true;
    const DocumentHeader& h = m_logic.header();
    const Visibility vis = m_logic.visibility();
    // A list still holding this type is exchanged for the one of new documents when the logic is
    // not modifying and the type can be chosen. Clearing loses the selection, so this has to come
    // before selectText() below.
    if (m_logic.tipoEnabled && cbTipoDoc->count() && cbTipoDoc->findText(QStringLiteral("CHIUSURA LAVORI")) >= 0 &&
        m_logic.frmSTATO != kModifica) {
        const QSignalBlocker b(cbTipoDoc);
        cbTipoDoc->clear();
        cbTipoDoc->addItems(DocumentEntryLogic::documentTypeList(false));
    }
    entryform::selectText(cbTipoDoc, h.tipoDoc);
    cbTipoDoc->setEnabled(m_logic.tipoEnabled);
    lbMagazzino->setText(m_logic.stockLabel());
    lbMagazzino->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; background: #2b2f36").arg(m_logic.stockColour()));
    entryform::selectId(cbAzienda, h.azienda);
    {
        // One dateChanged handler does not look at m_filling, so the flag alone would not silence
        // it. With the signal blocked, the period of the notes has to be brought into line further
        // down.
        const QSignalBlocker b(dtpDataDoc);
        dtpDataDoc->setDate(h.dataDoc);
    }
    entryform::setFigure(eNDocInterno, m_logic.nDocInterno);
    entryform::selectText(cbSessionale, h.sessionale);
    {
        const QSignalBlocker b(cbSessionalePrima);
        cbSessionalePrima->setChecked(h.sessionalePrima);
    }
    entryform::setFigure(eNDoc, h.nDoc);
    entryform::setText(eNDocFinale, h.nDocFinale);
    const QString numberColour = m_logic.fgGiaInserito ? QStringLiteral("red") : QStringLiteral("green");
    for (QLineEdit* e : {eNDoc, eNDocFinale})
        e->setStyleSheet(QStringLiteral("color: %1").arg(numberColour));
    entryform::selectId(cbCausali, h.causale);
    entryform::selectId(cbFornitore, h.cliFor);
    entryform::selectId(cbPagamento, h.pagamento);
    entryform::setText(eNote, h.note);
    entryform::setText(eNumeroDDT, h.ddtRif);
    {
        const QSignalBlocker b(dtpDataDDT);
        dtpDataDDT->setDate(h.dataDdtRif);
    }
    lbOkkioMag->setText(m_logic.lbOkkioMag);

    cbFornitore->setVisible(vis.cliFor);
    btInfoCliFor->setVisible(vis.info);
    // Closing the panel together with its button puts the caption back too, so that it next
    // appears closed with a matching "+".
    if (!vis.info) {
        mmInfoCliFor->hide();
        btInfoCliFor->setText(QStringLiteral("+  INFO"));
    }
    // The party's details are asked for only while the panel is open; the INFO button opens it
    // first and then refreshes to fill it.
    if (mmInfoCliFor->isVisible())
        mmInfoCliFor->setPlainText(m_logic.partyInfo());
    gbPagamento->setVisible(vis.pagamento);
    gbTotali->setVisible(vis.totali);
    eNote->setVisible(vis.note);
    gbRighe->setVisible(vis.righe);
    gbDdt->setVisible(vis.ddtRif);
    btChiudi->setVisible(vis.chiudi);
    // The two labels have no member and are found by the names build() gave them, hence the null
    // check.
    for (QWidget* w : {static_cast<QWidget*>(btNoteDipendenti), static_cast<QWidget*>(dtpDaDataNote),
                       static_cast<QWidget*>(dtpADataNote), findChild<QWidget*>(QStringLiteral("lbDaDataNote")),
                       findChild<QWidget*>(QStringLiteral("lbADataNote"))})
        if (w)
            w->setVisible(vis.noteDipendenti);
    {
        // The notes' period follows the month of the document date.
        const QDate d = dtpDataDoc->date();
        const QDate first(d.year(), d.month(), 1);
        // Only the start is compared. An end date changed by hand therefore stays, while a changed
        // start brings both dates back at the next refresh: a document of 15/02/2024 gives
        // 01/02/2024 to 29/02/2024.
        if (d.isValid() && dtpDaDataNote->date() != first) {
            dtpDaDataNote->setDate(first);
            dtpADataNote->setDate(QDate(d.year(), d.month(), d.daysInMonth()));
        }
    }
    btAnnulla->setVisible(vis.annulla);
    btConferma->setVisible(vis.conferma);
    btAnnulla->setText(m_logic.annullaCaption());
    btConferma->setText(m_logic.confermaCaption());
    for (QWidget* w : {static_cast<QWidget*>(eScontoPerc), static_cast<QWidget*>(ePrezzoScontato)})
        w->setVisible(vis.sconto);
    lbPrezzo->setText(m_logic.priceLabel());
    lbInsMod->setText(m_logic.lbInsMod.isEmpty() ? QStringLiteral(".....") : m_logic.lbInsMod);
    lbNart->setText(m_logic.lineCountText());

    refreshLine();

    // The document view: the cells are made as the list shows them.
    const qint64 keep = currentLineId();
    m_lines->setLines(m_logic.lines());
    if (const int keepRow = m_lines->rowOf(keep); keep != 0 && keepRow >= 0)
        dbgDoc->setCurrentIndex(m_lines->index(keepRow, 0));
    // The rounding to two decimals is for display; the logic's own totals are not touched.
    eImponibile->setText(m_logic.totalImponibile().rounded(2).toItalian(2));
    eImposta->setText(m_logic.totalImposta().rounded(2).toItalian(2));
    eTotale->setText(m_logic.totalDocumento().rounded(2).toItalian(2));
    mmIva->setPlainText(m_logic.vatSummary());
    reScadenze->setPlainText(m_logic.duePreview());
    m_filling = false;
}

void DocumentEntryForm::refreshLine() {
    const LineInput& l = m_logic.line;
    // The value of LineKind indexes both this array and the pages of stProdotto, so enum, array
    // and the order of pages in build() must agree.
    QRadioButton* rb[] = {rbFito, rbFerti, rbArt, rbLav};
    rb[int(l.kind)]->setChecked(true);
    stProdotto->setCurrentIndex(int(l.kind));
    entryform::selectId(cbFitofarmaco, l.fito);
    entryform::selectId(cbFertilizzante, l.ferti);
    entryform::selectId(cbArticolo, l.articolo);
    entryform::selectId(cbTipoLavo, l.tipoLavo);
    entryform::selectId(cbAttrezzatura, l.attrezzatura);
    {
        const QSignalBlocker b(cbOperatore);
        // Entries begin with the operator's id up to the first hyphen, so one starting "12-"
        // matches operator 12. Entry 0 is the fallback when no operator is set or the recorded one
        // is not listed.
        int i = 0;
        if (l.operatore > 0)
            for (int k = 1; k < cbOperatore->count(); ++k)
                if (cbOperatore->itemText(k).section(QLatin1Char('-'), 0, 0).toLongLong() == l.operatore)
                    i = k;
        cbOperatore->setCurrentIndex(i);
    }
    cbAttrezzatura->setVisible(m_logic.attrezzaturaVisible);
    // The edit buttons show under the same conditions openMaster() checks, so a button is not
    // offered without a record to open.
    for (const auto& [name, shown] : {std::pair{"btModificaFito", l.fito > 0}, std::pair{"btModificaFerti", l.ferti > 0},
                                      std::pair{"btModificaLavo", l.tipoLavo > 0}})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
            b->setVisible(shown);
    entryform::setText(eDataPat, m_logic.licenceDate);
    entryform::setText(eNumPat, m_logic.licenceNumber);
    eDataPat->setVisible(l.operatore > 0);
    eNumPat->setVisible(l.operatore > 0);
    entryform::setText(eDescrizionePersonalizzata, l.descrArticolo);
    entryform::setText(eDescPersTipolavo, l.descrLavoro);
    lbTrovatoTL->setText(m_logic.lbTrovatoTL);
    {
        // The recorded unit of the chosen item is in the list and chosen.
        const QStringList units = m_logic.umList();
        QStringList shown;
        for (int i = 0; i < cbUM->count(); ++i)
            shown << cbUM->itemText(i);
        // The units can differ from line to line; the box is rebuilt only when its list really
        // changed, and the selection follows below.
        if (shown != units) {
            const QSignalBlocker b(cbUM);
            cbUM->clear();
            cbUM->addItems(units);
        }
    }
    entryform::selectText(cbUM, l.um);
    entryform::selectText(cbIva, l.iva);
    entryform::setFigure(eQta, l.qta);
    entryform::setFigure(ePrezzo, l.prezzo);
    entryform::setFigure(eScontoPerc, l.sconto);
    entryform::setText(ePrezzoScontato, l.prezzoScontato);
    entryform::setText(eImporto, l.importo);
    entryform::setFigure(ePrezzoConf, l.prezzoConf);
    entryform::setFigure(eConfDa, l.confDa);
    entryform::setFigure(eNConf, l.nConf);
    entryform::setText(reInsModNote, l.note);
    {
        const QSignalBlocker b(cbMovimentaMag);
        cbMovimentaMag->setChecked(l.magazzino);
    }
}

// A refused confirmation keeps the window open and shows the state the logic is left in. When the
// logic has gone on to a further document, the same window continues with fresh lists instead of
// closing.
void DocumentEntryForm::accept() {
    if (!m_logic.confirm()) {
        refresh();
        return;
    }
    if (m_logic.furtherStarted()) {
        fillLists();
        refresh();
        return;
    }
    done(QDialog::Accepted);
}

void DocumentEntryForm::reject() {
    // Every way out without a confirmation rolls the document back; with
    // lines or a filled header the user is asked first.
    if (m_logic.closingLosesWork() && !Prompter::instance().question(m_logic.cancelQuestion()))
        return;
    m_logic.discard();
    // Cancelling also ends with Accepted, so the dialog's result code does not tell a caller
    // whether the document was confirmed.
    done(QDialog::Accepted);
}

} // namespace orv::accounting
