// The treatment editor's controls filled from its logic: the header, the
// land and executors' lists, the product panel and lines, the calibrations,
// the stock ledger, the app's unloads and the check reports.
#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"
#include "notebook/editor/ReportPane.h"
#include "notebook/editor/UnloadGridModel.h"
#include "ui_TfrmTrattamentiProgrammatiNEW.h"

#include "base/Prompter.h"
#include "notebook/calibrations/CalibrationsGroup.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/QuantityItem.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QDialog>
#include <QFile>
#include <QPainter>
#include "toolkit/grids/RowsModel.h"
#include "toolkit/window/OwnGround.h"
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace orv::notebook {

namespace {

// The check flags' pictures of the shared image list: 1 passed, 10 failed,
// 18 not checked ("Lista_01.png" ...); drawn here when the file is missing.
QIcon flagIcon(int picture) {
    const QString file = iconFolderFile(QStringLiteral("Lista_%1.png").arg(picture, 2, 10, QLatin1Char('0')));
    if (QFile::exists(file))
        return QIcon(file);
    // Any number other than 1 and 10 ends up as a plain grey disc here: 1 gets a green disc with a
    // tick, 10 a red one with a cross, and 18 no mark at all.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = picture == 1 ? QColor(0, 160, 0) : picture == 10 ? QColor(220, 0, 0) : QColor(150, 150, 150);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 16, 16);
    p.setPen(QPen(Qt::white, 2));
    if (picture == 1) {
        p.drawLine(6, 10, 9, 13);
        p.drawLine(9, 13, 14, 6);
    } else if (picture == 10) {
        p.drawLine(6, 6, 14, 14);
        p.drawLine(14, 6, 6, 14);
    }
    return QIcon(pm);
}

// Sets both text roles because labels draw with WindowText while edits and item views draw with
// Text. It starts from the widget's own palette, so the other roles keep their colours.
void setColour(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

// Relies on the combo having its blank entry (data -1) at index 0. findData gives -1 for an id
// that is not in the list, and the max turns that into 0, so an unknown id shows as blank just
// like no id. The value held by the logic is not touched.
void selectId(QComboBox* cb, std::optional<qint64> id) {
    cb->setCurrentIndex(id ? std::max(0, cb->findData(*id)) : 0);
}

} // namespace

// Returns 0 when no row is current, so callers can pass the result on without testing it:
// selectUnload finds no such id and falls back to the first row.
qint64 TfrmTrattamentiProgrammatiNEW::currentUnloadId() const {
    const QModelIndex i = m_ui->dbgScarico->currentIndex();
    return i.isValid() ? m_unloadModel->value(i.row(), QStringLiteral("ID")).toLongLong() : 0;
}

// Looks for the id from the top and stops at the first match. An id that is gone, or 0, selects
// the first row instead; an empty grid is left without a selection.
void TfrmTrattamentiProgrammatiNEW::selectUnload(qint64 id) {
    for (int r = 0; r < m_unloadModel->rowCount(); ++r)
        if (m_unloadModel->value(r, QStringLiteral("ID")).toLongLong() == id) {
            m_ui->dbgScarico->selectRow(r);
            return;
        }
    if (m_unloadModel->rowCount() > 0)
        m_ui->dbgScarico->selectRow(0);
}

// The three flags choose the text colour and nothing else. Farm or plot asks the logic for the
// land colour, with farm telling it which of the two the id belongs to; operators are coloured
// from their text; with no flag set the text is near white. Each item carries its id in UserRole,
// which readCheckList depends on.
void TfrmTrattamentiProgrammatiNEW::fillCheckList(QListWidget* w, const CheckList& l, bool farm, bool plot,
                                                  bool operators) {
    w->clear();
    for (const auto& i : l.items) {
        // The item joins the list as it is built, so the data and check state set below already
        // make the list emit itemChanged. syncControls therefore calls this with m_syncing set.
        auto* item = new QListWidgetItem(i.text, w);
        item->setData(Qt::UserRole, i.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(l.isChecked(i.id) ? Qt::Checked : Qt::Unchecked);
        if (farm || plot)
            item->setForeground(logic.landColour(farm, i.id));
        else if (operators)
            item->setForeground(TreatmentEditorLogic::operatorColour(i.text));
        else
            item->setForeground(editorcolour::kNearWhite);
    }
}

// The reverse of fillCheckList: the checked set is rebuilt from the ticks on screen, so an id that
// was checked but has no item in the list is dropped. The items of the CheckList are not changed.
void TfrmTrattamentiProgrammatiNEW::readCheckList(QListWidget* w, CheckList& l) {
    l.checked.clear();
    for (int i = 0; i < w->count(); ++i)
        if (w->item(i)->checkState() == Qt::Checked)
            l.checked.insert(w->item(i)->data(Qt::UserRole).toLongLong());
}

// Copies the state of the logic into the widgets, one way. Clearing and refilling combos and lists
// emits their change signals, so m_syncing stays true from the first line to the last to mark
// those changes as not the user's. A return added in between would leave it set.
void TfrmTrattamentiProgrammatiNEW::syncControls() {
    m_syncing = true;
    auto* u = m_ui.get();
    const TreatmentEditorLogic& g = logic;
    u->IDTrattamento->setText(g.IDTratta > 0 ? QString::number(g.IDTratta) : QStringLiteral("...."));
    // Written only when it differs: setText moves the cursor to the end and drops the undo
    // history, which would disturb someone typing in the field when a sync runs.
    if (u->eNomeTrattamento->text() != g.nome)
        u->eNomeTrattamento->setText(g.nome);
    u->dtpData->setDate(g.data);
    u->cbDataUnicaTrattamento->setChecked(g.dataUnica);
    u->cbControlliEXT->setChecked(g.controlliExt);
    u->lbInfo->setText(g.lbInfo);
    u->lbRaggruppa->setText(g.raggruppaShown());
    u->lbRaggruppa->setToolTip(g.raggruppaShown());
    u->lbProdottiDisponibili->setText(g.productCounts);
    // One label carries both counts, so either count being red turns the whole text red.
    setColour(u->lbProdottiDisponibili, g.fitoCountRed || g.fertiCountRed ? editorcolour::kRed : editorcolour::kGreen);
    u->lbTrattamentoATTIVO->setText(g.attivoApp ? QStringLiteral("TRATTAMENTO ATTIVO APP")
                                                : QStringLiteral("TRATTAMENTO NON ATTIVO APP"));
    u->imgSQNPI->setVisible(g.modelSqnpi);
    u->imgBIO->setVisible(g.modelBio);

    // The blank entry with -1 must stay first, since selectId falls back to index 0 for no model.
    // The crop combo below is built the same way.
    u->cbModello->clear();
    u->cbModello->addItem(QString(), -1);
    for (const auto& m : g.models)
        u->cbModello->addItem(m.name, m.id);
    selectId(u->cbModello, g.modello);
    u->cbColtura->clear();
    u->cbColtura->addItem(QString(), -1);
    for (const auto& c : g.crops)
        u->cbColtura->addItem(c.text, c.id);
    selectId(u->cbColtura, g.coltura);
    u->cbModello->setEnabled(!g.modelLocked());
    u->cbColtura->setEnabled(!g.modelLocked());
    u->lbModello->setText(g.modelLabel());
    u->lbColtura->setText(g.cropLabel());
    setColour(u->lbModello, g.lockColour());
    setColour(u->lbColtura, g.lockColour());

    const bool land = g.landVisible();
    const QString waiting = g.landHint();
    // Until the model (and its crop) is chosen the land lists are empty and
    // the product panel idle: the lists say so where they will appear, and
    // every group keeps its place once they are filled.
    u->gbDove->setVisible(true);
    // With the app's treatments the product panel is hidden altogether; otherwise it stays visible
    // and is merely disabled until the land can be chosen.
    u->gbFitoFerti->setVisible(!g.app());
    u->gbFitoFerti->setEnabled(land);
    setEmptyNote(u->clbAziende, waiting);
    setEmptyNote(u->clbPoderi, g.landListHint());
    setEmptyNote(u->clbAppezza, g.landListHint());
    setEmptyNote(u->dbgGiaInseriti, g.productsListHint());
    for (QWidget* w : std::initializer_list<QWidget*>{u->btNavDelete, u->btNavEdit, u->imgRefreshTR})
        w->setEnabled(land);
    u->btNavDelete->setToolTip(waiting);
    u->btNavEdit->setToolTip(waiting);
    u->imgRefreshTR->setToolTip(land ? QStringLiteral("CONTROLLA TUTTI I  PRODOTTI") : waiting);
    u->gbFitoFerti->setToolTip(waiting);
    fillCheckList(u->clbAziende, g.aziende, false, false, false);
    fillCheckList(u->clbPoderi, g.poderi, true, false, false);
    fillCheckList(u->clbAppezza, g.appezza, false, true, false);
    // The colour follows the ticks and not the items: a list full of farms with none ticked still
    // shows its counter in red.
    auto counter = [&](QLabel* l, const CheckList& c) {
        l->setText(g.counter(c));
        setColour(l, c.checked.isEmpty() ? editorcolour::kRed : editorcolour::kNearWhite);
    };
    counter(u->lbNAziende, g.aziende);
    counter(u->lbNPoderi, g.poderi);
    counter(u->lbNAppezza, g.appezza);
    u->rbBuffer->setChecked(g.surfaceKind == QLatin1String("BUFFER"));
    u->rbNoBuffer->setChecked(g.surfaceKind == QLatin1String("NO BUFFER"));
    // Takes whatever is neither of the two named kinds, so an empty or unknown surface kind shows
    // as this choice and exactly one of the three conditions holds.
    u->rbTuttiBuffer->setChecked(g.surfaceKind != QLatin1String("BUFFER") && g.surfaceKind != QLatin1String("NO BUFFER"));
    u->lbSuperficieMQ->setText(g.lbSuperficieMQ());
    u->lbSuperficieHA->setText(g.lbSuperficieHA());
    u->lbFilariML->setText(g.lbFilariML());

    u->cbAzCheEsegueTratt->clear();
    u->cbAzCheScarica->clear();
    u->cbAzCheEsegueTratt->addItem(QString(), -1);
    u->cbAzCheScarica->addItem(QString(), -1);
    // Both combos are filled from the same companies in the same order, but each has its own
    // selection: the company that executes and the one that unloads may differ.
    for (const auto& c : g.companyList) {
        u->cbAzCheEsegueTratt->addItem(c.shortName, c.id);
        u->cbAzCheScarica->addItem(c.shortName, c.id);
    }
    selectId(u->cbAzCheEsegueTratt, g.aziendaCheEsegue);
    selectId(u->cbAzCheScarica, g.aziendaCheScarica);
    // A condition that is not among the combo's entries gives -1 from findText and is shown as the
    // first entry.
    u->cbCondizioni->setCurrentIndex(std::max(0, u->cbCondizioni->findText(g.condizioni)));
    fillCheckList(u->clbOperatori, g.operatori, false, false, true);
    fillCheckList(u->clbAttrezzaturaCHE, g.attrezzature, false, false, false);
    u->lbNoOperatori->setText(g.operatorsInfo);
    u->lbNoAttrezzature->setText(g.equipmentInfo);
    // The operators' and equipment lists stand in their place from the
    // start: until the company that executes is chosen they say so, and
    // nothing moves when it is.
    const bool chosen = g.aziendaCheEsegue.has_value() || g.app();
    const QString waitingCompany = QStringLiteral("Scegliere l'AZIENDA CHE ESEGUE: qui compaiono i suoi %1.");
    setEmptyNote(u->clbOperatori, chosen ? QString() : waitingCompany.arg(QStringLiteral("OPERATORI")));
    setEmptyNote(u->clbAttrezzaturaCHE, chosen ? QString() : waitingCompany.arg(QStringLiteral("ATTREZZATURE")));

    // The chosen sprayer is taken from the combo itself, not from the logic, so it has to be read
    // before clear() and looked up again by id afterwards. Without this each sync would put the
    // choice back to blank; a sprayer no longer listed does fall back to it.
    const QVariant atr = u->cbAtr->currentData();
    u->cbAtr->clear();
    u->cbAtr->addItem(QString(), -1);
    for (const auto& s : g.sprayers)
        u->cbAtr->addItem(s.text, s.id);
    u->cbAtr->setCurrentIndex(std::max(0, u->cbAtr->findData(atr)));
    fillCalibrations();

    // As with the name, the notes are replaced only when they differ, because setPlainText resets
    // the cursor and the undo history.
    if (u->reNote->toPlainText() != g.note)
        u->reNote->setPlainText(g.note);
    if (u->reNoteQDC->toPlainText() != g.noteQdc)
        u->reNoteQDC->setPlainText(g.noteQdc);
    u->lbVerificaProdSCA->setText(g.lbVerificaProdSCA);
    u->btConferma->setVisible(g.confirmVisible);
    // Acts only when the wanted state and the timer disagree. Starting a running timer again would
    // restart its interval, so frequent syncs could keep the label from blinking. On the way out
    // the timer stops before the label is hidden.
    if (g.alertVisible && !m_blink->isActive()) {
        u->lbAlertFiltraTR->show();
        m_blink->start();
    } else if (!g.alertVisible && m_blink->isActive()) {
        m_blink->stop();
        u->lbAlertFiltraTR->hide();
    }
    fillPanel();
    fillLines();
    fillLedger();
    fillUnloads();
    u->lbUtenteScaricoCorrente->setText(g.lbUtenteScaricoCorrente);
    m_syncing = false;
}

void TfrmTrattamentiProgrammatiNEW::fillCalibrations() {
    auto* t = m_ui->dbgTaraturaATR;
    // The current row is kept by position, not by calibration id, and -1 (no row) becomes 0. The
    // position is cut to the new length further down: with row 4 current and 3 rows left, min(4,
    // 2) selects row 2.
    const int current = std::max(0, t->currentRow());
    const auto& rows = logic.calibrations;
    t->setRowCount(int(rows.size()));
    const QIcon note(gridIcon(19));
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap& v = rows.at(r).values;
        // The columns and their order come from calibrationColumns(); each value is looked up by
        // field name, so a field missing from the row arrives as an invalid QVariant.
        for (int c = 0; c < calibrationColumns().size(); ++c) {
            const QString field = QString::fromLatin1(calibrationColumns().at(c).field);
            QTableWidgetItem* it = calibrationCell(field, v.value(field));
            it->setForeground(editorcolour::kNearWhite);
            if (field == QLatin1String("NOTE") && TreatmentEditorLogic::hasNote(v.value(field)))
                it->setIcon(note);
            // Comes after the general near white on purpose: a nozzle type that is set replaces
            // that colour with its own.
            if (field == QLatin1String("TIPO_UGELLI") && !v.value(field).isNull())
                it->setForeground(TreatmentEditorLogic::nozzleColour(v.value(field)));
            // From the third column on the cells are aligned right as figures; the nozzle type is
            // the exception and keeps its default alignment.
            if (c >= 2 && field != QLatin1String("TIPO_UGELLI"))
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it held in that cell, so
            // refilling without clearing first does not leak.
            t->setItem(r, c, it);
        }
    }
    if (!rows.isEmpty())
        t->setCurrentCell(std::min(current, int(rows.size()) - 1), 1);
    // Read again after the selection above. With no calibrations there is no current row, and the
    // note label is emptied rather than left with the note of an earlier treatment.
    const int row = t->currentRow();
    m_ui->lbNoteTaratura->setText(row >= 0 && row < rows.size() ? rows.at(row).values.value(QStringLiteral("NOTE")).toString()
                                                                 : QString());
}

void TfrmTrattamentiProgrammatiNEW::fillLedger() {
    auto* u = m_ui.get();
    u->lbProdotti->setText(logic.lbProdotti());
    u->lbProdotti->setToolTip(logic.lbProdotti());
    u->lbMostraMovMag->setText(logic.lbMostraMovMag());
    // While it shows, the ledger takes the place of the product lines.
    u->dbgMoviMag->setVisible(logic.movMagVisible);
    u->dbgGiaInseriti->setVisible(!logic.movMagVisible);
    // A hidden ledger is emptied and not filled, so its rows are built from the logic again each
    // time it is shown.
    if (!logic.movMagVisible) {
        u->dbgMoviMag->setRowCount(0);
        return;
    }
    u->dbgMoviMag->setRowCount(int(logic.moviMag.size()));
    for (int r = 0; r < logic.moviMag.size(); ++r) {
        const auto& l = logic.moviMag.at(r);
        // The empty string in fourth place stands for the quantity and keeps the later cells at
        // their column numbers. The loop below puts a QuantityItem made from the number there
        // instead of text.
        const QStringList cells{l.date.toString(QStringLiteral("dd/MM/yyyy")), l.azione, l.um, QString(),
                                l.numeroDocInterno};
        for (int c = 0; c < cells.size(); ++c) {
            QTableWidgetItem* it = c == 3 ? new QuantityItem(l.qta.machine()) : new QTableWidgetItem(cells.at(c));
            // The second argument is true just for the action column, letting the logic colour
            // that cell differently from the rest of the row. An invalid colour means it has none
            // to give, and near white is used.
            const QColor colour = TreatmentEditorLogic::ledgerColour(l, c == 1);
            it->setForeground(colour.isValid() ? colour : editorcolour::kNearWhite);
            u->dbgMoviMag->setItem(r, c, it);
        }
    }
}

void TfrmTrattamentiProgrammatiNEW::fillPanel() {
    auto* u = m_ui.get();
    const auto& p = logic.panel;
    u->cbFito->clear();
    u->cbFito->addItem(QString(), -1);
    for (const auto& f : logic.fitoOffers)
        u->cbFito->addItem(f.description, f.idFito);
    // Selected by position, plus one for the blank entry: offer 4 is entry 5, and an index of -1
    // gives the blank. The offers are authorisations, so two entries may carry the same product id
    // and a search by id would stop at the first. The combo must keep the order of
    // logic.fitoOffers.
    u->cbFito->setCurrentIndex(p.kind == TreatmentEditorLogic::Panel::Kind::Fito ? p.fitoIndex + 1 : 0);
    u->cbFerti->clear();
    u->cbFerti->addItem(QString(), -1);
    for (const auto& f : logic.fertiOffers)
        u->cbFerti->addItem(f.description, f.id);
    // The product is either of one kind or the other, so the combo of the kind not in the panel
    // goes back to its blank entry.
    u->cbFerti->setCurrentIndex(p.kind == TreatmentEditorLogic::Panel::Kind::Ferti ? p.fertiIndex + 1 : 0);
    u->imgBioFito->setVisible(p.kind == TreatmentEditorLogic::Panel::Kind::Fito && p.bioIcon);
    u->imgSQNPFito->setVisible(p.kind == TreatmentEditorLogic::Panel::Kind::Fito && p.sqnpiIcon);
    u->imgBioFerti->setVisible(p.kind == TreatmentEditorLogic::Panel::Kind::Ferti && p.bioIcon);
    u->imgvediPDF->setVisible(p.kind == TreatmentEditorLogic::Panel::Kind::Fito);
    // The text is cut to the width the label has now and is not cut again until the next fill; the
    // tooltip holds the whole of it.
    u->lbAvversita->setText(u->lbAvversita->fontMetrics().elidedText(p.lbAvversita, Qt::ElideRight,
                                                                      u->lbAvversita->width()));
    u->lbAvversita->setToolTip(p.lbAvversita);
    u->sbQtaProd->setValue(p.slider);
    u->lbPercProd->setText(p.lbPercProd);
    u->eMaxQtaProdHA->setText(p.maxHa);
    u->eMinQtaProdHA->setText(p.minHa);
    u->lbMinQtaProd->setText(p.lbMinQtaProd);
    setColour(u->lbMinQtaProd, p.minColour);
    setColour(u->lbPercProd, p.minColour);
    u->eUM->setText(p.um);
    u->eQtaHAProd->setText(p.qtaHa);
    u->eQtaTOTProd->setText(p.qtaTot);
    u->eCostoUMProd->setText(p.costUm);
    u->eCostoTotProd->setText(p.costTot);
    u->eQtaMag->setText(p.qtaMag);
    u->eDeltaMag->setText(p.deltaMag);
    u->lbDelta->setVisible(p.visible);
    setColour(u->lbDelta, p.deltaRed ? editorcolour::kRed : editorcolour::kLime);
    u->btMaxCaricabile->setVisible(p.maxLoadableVisible);
    u->imgVerificaProd->setToolTip(p.checkHint);
    // The result of the check is shown as a caption worked out from its picture number, not as the
    // picture itself.
    u->imgVerificaProd->setText(TreatmentEditorLogic::checkCaption(p.checkPicture));
}

// Row r of the table is line r of the logic. The selection at the end depends on that, since
// currentLine is an index into the same list.
void TfrmTrattamentiProgrammatiNEW::fillLines() {
    auto* t = m_ui->dbgGiaInseriti;
    t->setRowCount(int(logic.lines.size()));
    for (int r = 0; r < logic.lines.size(); ++r) {
        const auto& l = logic.lines.at(r);
        // Returns the item so that the caller can add an icon or a hint; the table already owns it
        // by then.
        auto cell = [&](int c, const QString& text, const QColor& colour = editorcolour::kWhite) {
            auto* it = new QTableWidgetItem(text);
            it->setForeground(colour);
            t->setItem(r, c, it);
            return it;
        };
        // The first column sums up the line, its picture being worked out from the whole line,
        // while the next two show the stock and quantity flags one by one.
        cell(0, QString())->setIcon(flagIcon(TreatmentEditorLogic::chkPicture(l)));
        // The checks' flags are their pictures (the columns are an icon
        // wide); the flag itself is the picture's hint.
        for (const auto& [c, flag] : {std::pair{1, l.magChk}, std::pair{2, l.qtaChk}}) {
            QTableWidgetItem* it = cell(c, QString());
            it->setIcon(flagIcon(TreatmentEditorLogic::flagPicture(flag)));
            it->setToolTip(flag);
        }
        cell(3, l.name);
        cell(4, l.kind, l.kind == QLatin1String("FERTI") ? editorcolour::kGreen : editorcolour::kRed);
        cell(5, l.um);
        // The two quantities are handed over as values in a QuantityItem, not as text made here,
        // unlike the percentage in the last column.
        for (const auto& [c, figure] : {std::pair{6, l.qtaHa}, std::pair{7, l.qtaTot}}) {
            auto* it = new QuantityItem(figure.toVariant());
            it->setForeground(editorcolour::kWhite);
            t->setItem(r, c, it);
        }
        cell(8, l.perc.toItalian(2));
    }
    // A long product name wraps onto the lines it needs.
    t->resizeRowsToContents();
    // Checked against the rows just filled, because currentLine may be negative or lie past the
    // end of a shorter list; in that case no row is selected here.
    if (logic.currentLine >= 0 && logic.currentLine < t->rowCount())
        t->selectRow(logic.currentLine);
}

// Does nothing outside app mode. Otherwise it asks the logic once for the unloads and takes grid,
// totals, colours and verdict from that one result, so they agree with each other.
void TfrmTrattamentiProgrammatiNEW::fillUnloads() {
    if (!logic.app())
        return;
    auto* u = m_ui.get();
    const auto s = logic.aggiornaScarichi();
    // The unloads' values as the grid model reads them by field, asked when drawn.
    auto* source = new RowsModel({QStringLiteral("ID"), QStringLiteral("DATA_ORA"), QStringLiteral("NOME"),
                                  QStringLiteral("NOME_PRODOTTO"), QStringLiteral("UM"), QStringLiteral("QUANTITA")},
                                 this);
    // The rows are captured by value because the grid asks for cells long after this function has
    // returned; a reference to s would then point to nothing. The case numbers below must follow
    // the order of the field names given above.
    source->setRows(int(s.rows.size()), [rows = s.rows](int r, int c, int role) -> QVariant {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const auto& row = rows.at(r);
        switch (c) {
        case 0: return row.id;
        case 1: return row.when;
        case 2: return row.user;
        case 3: return row.product;
        case 4: return row.um;
        case 5: return row.quantity.machine();
        default: return {};
        }
    });
    // Must be read before the source is exchanged, since the current index belongs to the old rows
    // and is lost with them.
    const qint64 current = currentUnloadId();
    m_unloadModel->setSourceModel(source);
    // The old source goes only after the grid model has been given the new one, so the grid model
    // never refers to a deleted source. Both have the window as parent, so without the delete each
    // refresh would keep one more copy of the rows until the window closes.
    delete m_unloadSource;
    m_unloadSource = source;
    // Finds the unload by id, so the selection follows it even when new unloads have moved its
    // row.
    selectUnload(current);
    u->lbQtaScarichi->setText(s.total);
    u->gbVerificaScarichi->setTitle(s.title.isEmpty() ? QStringLiteral("VERIFICA") : s.title);
    u->lbAreaUtilizzata->setText(s.areaUsed);
    setColour(u->lbAreaUtilizzata, s.areaColour);
    u->lbMaxUsabileHA->setText(s.maxHa);
    u->lbMinUsabileHA->setText(s.minHa);
    u->lbUMSCA->setText(s.um);
    u->lbQtaTOTUtilizzata->setText(s.totUsed);
    u->lbQtaHAUtilizzata->setText(s.qtaHa);
    u->lbEuroTOTUtilizzati->setText(s.cost);
    u->lbPercUtilizzata->setText(s.perc);
    u->lbVerdetto->setText(s.verdict);
    setColour(u->lbVerdetto, s.verdictColour);
    u->lbAMagazzino->setText(s.available);
    setColour(u->lbAMagazzino, s.availableColour);
    u->lbDeltaMagazzino->setText(s.delta);
    u->lbDeltaText->setText(s.deltaText);
    setColour(u->lbDeltaText, s.deltaColour);
    u->imgvediPDFSCA->setVisible(s.fito);
    // The report of the line's last check below its unloads.
    if (logic.currentLine >= 0 && logic.currentLine < logic.lines.size()) {
        // Every kind other than "FERTI" is looked up as "FITO". A line without a stored report
        // clears the pane, so the report of the line selected before does not stay under this one.
        // With no valid current line the pane is left as it was.
        const auto& l = logic.lines.at(logic.currentLine);
        const QString name = CheckReports::reportName(l.kind == QLatin1String("FERTI") ? QStringLiteral("FERTI")
                                                                                         : QStringLiteral("FITO"),
                                                      l.productId);
        if (CheckReports::instance().exists(name))
            showCheckReport(u->reVerifica, CheckReports::instance().html(name));
        else
            showCheckReport(u->reVerifica, QString());
    }
}

// Shows the stored report of the product chosen in the panel, a plant-protection product being
// asked for first. Unlike fillUnloads, it leaves the pane alone when there is no choice or no
// report.
void TfrmTrattamentiProgrammatiNEW::showPanelReport() {
    QString name;
    if (const auto* f = logic.chosenFito())
        name = CheckReports::reportName(QStringLiteral("FITO"), f->idFito);
    else if (const auto* e = logic.chosenFerti())
        name = CheckReports::reportName(QStringLiteral("FERTI"), e->id);
    if (!name.isEmpty() && CheckReports::instance().exists(name))
        showCheckReport(m_ui->reVerifica, CheckReports::instance().html(name));
}

// Shows the report twice: in the window's own pane, where it remains, and in a dialog for reading.
// Without a stored report it warns and changes nothing.
void TfrmTrattamentiProgrammatiNEW::mostraVerifiche(const QString& fitoFerti, qint64 idProdotto) {
    const QString name = CheckReports::reportName(fitoFerti, idProdotto);
    if (!CheckReports::instance().exists(name)) {
        Prompter::instance().message(QStringLiteral("Non trovo il Componente"), Prompter::Kind::Warning);
        return;
    }
    showCheckReport(m_ui->reVerifica, CheckReports::instance().html(name));
    QDialog info(this);
    info.setWindowTitle(QStringLiteral("INFO"));
    // Placed with its corner on the window's own corner, in screen coordinates, since a dialog is
    // positioned on the screen and not inside its parent.
    info.setGeometry(QRect(mapToGlobal(QPoint(0, 0)), QSize(550, 600)));
    auto* lay = new QVBoxLayout(&info);
    auto* text = new QTextBrowser(&info);
    text->setObjectName(QStringLiteral("reInfo"));
    setOwnGround(text, QColor(0x00, 0x00, 0x00));
    showCheckReport(text, CheckReports::instance().html(name));
    lay->addWidget(text);
    // Blocks until the dialog is closed, which is why the dialog can live on the stack; its layout
    // and text are its children and go with it.
    info.exec();
}

} // namespace orv::notebook
