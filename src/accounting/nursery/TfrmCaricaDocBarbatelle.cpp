/*
 * Builds the nursery-document dialog and keeps it in step with m_logic, which holds the real
 * state. User signals pass a value or a row id to a m_logic method, and showDocument then redraws
 * the widgets from the result, so a refused entry falls back to the stored one. Opening happens at
 * the first showEvent: lists, document, plants, then header, filter and lines. The plant list is
 * separate from the document: filtraBarbatelle reads it from the database and filters it in
 * memory. Both ways of closing ask m_logic.close() first, and m_closing keeps that from happening
 * twice.
 */
#include "TfrmCaricaDocBarbatelle.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::accounting::nursery {

namespace {

// Makes a read-only table with one column per title and no rows. Single selection of whole rows
// lets currentRow() stand for one record, which currentLineId and currentPlantId rely on.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Fills row r, which must exist already: callers set the row count first, since setItem ignores
// rows outside the table. The table owns the items and deletes those it replaces.
void setRow(QTableWidget* g, int r, const QStringList& texts, qint64 id) {
    for (int c = 0; c < texts.size(); ++c) {
        auto* it = new QTableWidgetItem(texts.at(c));
        // The record's id travels only in the first column's item, so whoever looks for it must
        // read column 0 under Qt::UserRole.
        if (c == 0)
            it->setData(Qt::UserRole, id);
        g->setItem(r, c, it);
    }
}

// The SQL must return the columns ID and T and take :ACCOUNT. The blank first entry has key 0, so
// index 0 means that nothing is chosen, and the logic then receives id 0.
void fillCombo(QComboBox* cb, const QString& sql) {
    cb->clear();
    cb->addItem(QString(), 0);
    for (const QVariantMap& r :
         DBData::instance().readRows(DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}}))
        cb->addItem(r.value(QStringLiteral("T")).toString(), r.value(QStringLiteral("ID")));
}

// An id missing from the list gives findData -1, which max turns into index 0, the blank entry.
// The logic still holds its id in that case; only the display is blank.
void selectKey(QComboBox* cb, qint64 id) {
    const QSignalBlocker b(cb);
    cb->setCurrentIndex(std::max(0, cb->findData(id)));
}

} // namespace

// Creates and wires the widgets without touching the database or the document. Both wait for
// showEvent, because the caller sets frmSTATO and nDocInterno after construction.
TfrmCaricaDocBarbatelle::TfrmCaricaDocBarbatelle(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmCaricaDocBarbatelle"));
    setWindowTitle(QStringLiteral("INSERIMENTO"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);

    // ---- Header ----
    auto* head = new QGroupBox(QStringLiteral("DOCUMENTO"), this);
    auto* hl = new QGridLayout(head);
    cbTipoDoc = new QComboBox(head);
    cbTipoDoc->setObjectName(QStringLiteral("cbTipoDoc"));
    cbTipoDoc->addItems(documentTypeChoices());
    cbAzienda = new QComboBox(head);
    cbAzienda->setObjectName(QStringLiteral("cbAzienda"));
    dtpDataDoc = new QDateEdit(head);
    dtpDataDoc->setObjectName(QStringLiteral("dtpDataDoc"));
    dtpDataDoc->setCalendarPopup(true);
    dtpDataDoc->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    eNDoc = new QLineEdit(head);
    eNDoc->setObjectName(QStringLiteral("eNDoc"));
    // A whole number its column holds: anything else is refused at once, naming the field.
    bindFigureToColumn(eNDoc, ColumnRef{DbRole::Main, QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("NUMERO_DOC")},
                       QStringLiteral("N. Doc."));
    cbCausali = new QComboBox(head);
    cbCausali->setObjectName(QStringLiteral("cbCausali"));
    eSessionale = new QLineEdit(head);
    eSessionale->setObjectName(QStringLiteral("eSessionale"));
    // The same limit that setSessionale applies, taken from one constant so that field and logic
    // cannot drift apart.
    limitText(eSessionale, NurseryDocumentLogic::kSessionaleLength);
    setTextCaption(eSessionale, QStringLiteral("Sessionale"));
    cbFornitore = new QComboBox(head);
    cbFornitore->setObjectName(QStringLiteral("cbFornitore"));
    eNDocInterno = new QLineEdit(head);
    eNDocInterno->setObjectName(QStringLiteral("eNDocInterno"));
    eNDocInterno->setEnabled(false);
    holdFigure(eNDocInterno, 0, QStringLiteral("N. Doc. Interno"));
    lbCaricoScarico = new QLabel(QStringLiteral("..."), head);
    lbCaricoScarico->setObjectName(QStringLiteral("lbCaricoScarico"));
    QFont bold = lbCaricoScarico->font();
    bold.setBold(true);
    lbCaricoScarico->setFont(bold);
    // Each field takes two grid rows, the caption at row and the widget at row + 1. Fields placed
    // at row 0 therefore fill rows 0 and 1, and the next group must start at row 2, filling rows 2
    // and 3.
    const auto cell = [&](int row, int col, const QString& caption, QWidget* w) {
        hl->addWidget(new QLabel(caption, head), row, col);
        hl->addWidget(w, row + 1, col);
    };
    cell(0, 0, QStringLiteral("Tipo Documento"), cbTipoDoc);
    cell(0, 1, QStringLiteral("Azienda"), cbAzienda);
    cell(0, 2, QStringLiteral("Data"), dtpDataDoc);
    cell(0, 3, QStringLiteral("N. Doc."), eNDoc);
    cell(0, 4, QStringLiteral("Sessionale"), eSessionale);
    cell(2, 0, QStringLiteral("Causale"), cbCausali);
    cell(2, 1, QStringLiteral("Cliente - Fornitore"), cbFornitore);
    cell(2, 2, QStringLiteral("N. Doc. Interno"), eNDocInterno);
    // Row 3 is the widget row of the second group, so the label stands level with those fields,
    // across columns 3 and 4.
    hl->addWidget(lbCaricoScarico, 3, 3, 1, 2);
    lay->addWidget(head);

    auto* body = new QHBoxLayout;
    // ---- Plants ----
    auto* left = new QVBoxLayout;
    auto* search = new QHBoxLayout;
    // Builds one search field. The slots outlive this lambda, so they capture the pointer e by
    // value or this, never the locals by reference.
    const auto searchEdit = [&](const char* name, const QString& hint) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setPlaceholderText(hint);
        e->installEventFilter(this);
        // Typed text is turned to capitals at once. textEdited fires for the user's typing and not
        // for setText, so the correction does not call this slot again.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
        // Reached when the field loses focus, because eventFilter consumes Enter before the line
        // edit sees it. All four fields count together: clearing one while another still has text
        // filters by what is left.
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (eFilare->text().isEmpty() && eVarieta->text().isEmpty() && eClone->text().isEmpty() &&
                eAppezzamento->text().isEmpty())
                resetFiltro();
            else
                filtraBarbatelle();
        });
        search->addWidget(e);
        return e;
    };
    eFilare = searchEdit("eFilare", QStringLiteral("Filare"));
    eVarieta = searchEdit("eVarieta", QStringLiteral("Varietà"));
    eClone = searchEdit("eClone", QStringLiteral("Clone"));
    eAppezzamento = searchEdit("eAppezzamento", QStringLiteral("Appezzamento"));
    imgResetBarbatelle = new QPushButton(QStringLiteral("RESET"), this);
    imgResetBarbatelle->setObjectName(QStringLiteral("imgResetBarbatelle"));
    imgResetBarbatelle->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetBarbatelle, QStringLiteral("116_"));
    search->addWidget(imgResetBarbatelle);
    left->addLayout(search);
    dbgBarbatelle = grid(this, "dbgBarbatelle",
                         {QStringLiteral("Filare"), QStringLiteral("Nome Varietà"), QStringLiteral("Clone"),
                          QStringLiteral("Categoria"), QStringLiteral("Appezzamento"), QStringLiteral("Posizione"),
                          QStringLiteral("Cod.Pianta"), QStringLiteral("Osservazioni")});
    dbgBarbatelle->setToolTip(QStringLiteral("Doppio click per inserire la pianta nel documento"));
    left->addWidget(dbgBarbatelle, 1);
    body->addLayout(left, 5);

    // ---- Lines ----
    auto* right = new QVBoxLayout;
    dbgDoc = grid(this, "dbgDoc",
                  {QStringLiteral("Filare"), QStringLiteral("Nome Varietà"), QStringLiteral("Clone"),
                   QStringLiteral("Categoria"), QStringLiteral("Appezzamento"), QStringLiteral("Posizione"),
                   QStringLiteral("Cod.Pianta"), QStringLiteral("N.Fasci")});
    right->addWidget(dbgDoc, 3);
    auto* obs = new QHBoxLayout;
    eOsservazioni = new QLineEdit(this);
    eOsservazioni->setObjectName(QStringLiteral("eOsservazioni"));
    eOsservazioni->setReadOnly(true);
    btOsservazioni = new QPushButton(QStringLiteral("MODIFICA OSSERVAZIONI"), this);
    btOsservazioni->setObjectName(QStringLiteral("btOsservazioni"));
    obs->addWidget(eOsservazioni, 1);
    obs->addWidget(btOsservazioni);
    right->addLayout(obs);
    auto* lower = new QHBoxLayout;
    auto* sumBox = new QVBoxLayout;
    dbgRiepilogo = grid(this, "dbgRiepilogo", {QStringLiteral("Nome Varietà"), QStringLiteral("N.Fasci")});
    sumBox->addWidget(dbgRiepilogo, 1);
    auto* tot = new QHBoxLayout;
    tot->addWidget(new QLabel(QStringLiteral("FASCI TOTALI"), this));
    lbColliTot = new QLabel(QStringLiteral("0"), this);
    lbColliTot->setObjectName(QStringLiteral("lbColliTot"));
    lbColliTot->setFont(bold);
    tot->addWidget(lbColliTot);
    tot->addStretch(1);
    sumBox->addLayout(tot);
    lower->addLayout(sumBox, 1);
    auto* buttons = new QVBoxLayout;
    eQta = new QLineEdit(this);
    eQta->setObjectName(QStringLiteral("eQta"));
    eQta->hide();
    holdFigure(eQta, 0, QStringLiteral("Quantità"));
    btInserisci = new QPushButton(QStringLiteral("INSERISCI"), this);
    btInserisci->setObjectName(QStringLiteral("btInserisci"));
    btInserisci->hide();   // the plant grid's double click inserts
    btModificaQta = new QPushButton(QStringLiteral("MODIFICA QTA"), this);
    btModificaQta->setObjectName(QStringLiteral("btModificaQta"));
    btEliminaRiga = new QPushButton(QStringLiteral("ELIMINA RIGA"), this);
    btEliminaRiga->setObjectName(QStringLiteral("btEliminaRiga"));
    btConferma = new QPushButton(QStringLiteral("CONFERMA"), this);
    btConferma->setObjectName(QStringLiteral("btConferma"));
    imgStampaDoc = new QPushButton(QStringLiteral("STAMPA"), this);
    hoverPicture(imgStampaDoc, QStringLiteral("Stampa_"));
    imgStampaDoc->setObjectName(QStringLiteral("imgStampaDoc"));
    for (QWidget* w : std::initializer_list<QWidget*>{eQta, btInserisci, btModificaQta, btEliminaRiga, btConferma,
                                                      imgStampaDoc})
        buttons->addWidget(w);
    buttons->addStretch(1);
    lower->addLayout(buttons);
    right->addLayout(lower, 2);
    lbInsMod = new StatusLine(QString::fromLatin1(kIdle), this);
    lbInsMod->setObjectName(QStringLiteral("lbInsMod"));
    lbInsMod->setFont(bold);
    right->addWidget(lbInsMod);
    body->addLayout(right, 5);
    lay->addLayout(body, 1);

    // ---- Wiring ----
    connect(cbTipoDoc, &QComboBox::activated, this, [this] {
        // The combo boxes are wired to activated, which fires for a choice by the user and not for
        // setCurrentIndex. The redraw in showDocument therefore does not come back here as a new
        // choice.
        m_logic.chooseType(cbTipoDoc->currentText());
        showDocument();
    });
    connect(cbAzienda, &QComboBox::activated, this, [this] {
        m_logic.setAzienda(cbAzienda->currentData().toLongLong());
        showDocument();
    });
    connect(cbCausali, &QComboBox::activated, this, [this] {
        m_logic.setCausale(cbCausali->currentData().toLongLong());
        showDocument();
    });
    connect(cbFornitore, &QComboBox::activated, this, [this] {
        m_logic.setCliFor(cbFornitore->currentData().toLongLong());
        showDocument();
    });
    connect(dtpDataDoc, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        // dateChanged also fires when code sets the date. Nothing may reach the logic before the
        // document is open, and a date equal to the stored one is no change.
        if (!m_opened || d == m_logic.dataDoc)
            return;
        m_logic.setDataDoc(d);
        showDocument();
    });
    connect(eNDoc, &QLineEdit::editingFinished, this, [this] {
        // editingFinished comes each time the field loses focus, changed or not. Without this
        // comparison, merely tabbing through would write the header again.
        if (figureFieldText(eNDoc) == m_logic.nDoc)
            return;
        m_logic.setNDoc(figureFieldText(eNDoc));
        showDocument();
    });
    connect(eSessionale, &QLineEdit::editingFinished, this, [this] {
        if (eSessionale->text() == m_logic.sessionale)
            return;
        // The result is not needed here: when the series is refused the logic keeps the former
        // one, and the redraw puts it back into the field.
        m_logic.setSessionale(eSessionale->text());
        showDocument();
    });
    connect(imgResetBarbatelle, &QPushButton::clicked, this, &TfrmCaricaDocBarbatelle::resetFiltro);
    connect(dbgBarbatelle, &QTableWidget::cellDoubleClicked, this, [this] {
        // Id 0 means that no plant row is current.
        if (const qint64 plant = currentPlantId(); plant > 0) {
            m_logic.addPlant(plant);
            showDocument();
        }
    });
    connect(btInserisci, &QPushButton::clicked, this, [this] {
        m_logic.insertLine(currentPlantId(), figureFieldText(eQta));
        eQta->clear();
        showDocument();
    });
    // Shared by the button and the double click on a line. The id is read before the change and
    // the row is looked up again by id afterwards, since the redraw rewrites the rows and the line
    // may have moved.
    const auto changeQta = [this] {
        if (const qint64 id = currentLineId(); id > 0 && m_logic.changeQuantity(id)) {
            showDocument();
            for (int r = 0; r < dbgDoc->rowCount(); ++r)
                if (dbgDoc->item(r, 0)->data(Qt::UserRole).toLongLong() == id)
                    dbgDoc->selectRow(r);
        }
    };
    connect(btModificaQta, &QPushButton::clicked, this, changeQta);
    connect(dbgDoc, &QTableWidget::cellDoubleClicked, this, changeQta);
    connect(btEliminaRiga, &QPushButton::clicked, this, [this] {
        if (const qint64 id = currentLineId(); id > 0) {
            m_logic.deleteLine(id);
            showDocument();
        }
    });
    connect(btOsservazioni, &QPushButton::clicked, this, [this] {
        // The text may have been stored in the plant as well as in the line, so the plant list is
        // read again besides the redraw of the document.
        if (const qint64 id = currentLineId(); id > 0 && m_logic.editObservations(id)) {
            showDocument();
            filtraBarbatelle();
        }
    });
    // The grid has no column for the note, so it is looked up by id among the logic's lines. With
    // no current line the id is 0 and the field is emptied unless a line matches.
    connect(dbgDoc, &QTableWidget::itemSelectionChanged, this, [this] {
        const qint64 id = currentLineId();
        QString note;
        for (const Line& l : m_logic.lines)
            if (l.id == id)
                note = l.note;
        eOsservazioni->setText(note);
    });
    connect(btConferma, &QPushButton::clicked, this, [this] {
        // After a successful confirmation the logic already holds a new document. showHeader is
        // needed as well, because showDocument does not set the type shown in cbTipoDoc.
        if (m_logic.confirm()) {
            showHeader();
            showDocument();
        }
    });
    connect(imgStampaDoc, &QPushButton::clicked, this, &TfrmCaricaDocBarbatelle::printDocument);

    const QRect avail = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                      : QRect(0, 0, 1366, 728);
    // Caps the window at 1300 x 700 and keeps a margin on smaller screens. With the fallback area
    // of 1366 x 728 the width is min(1300, 1346) = 1300 and the height min(700, 688) = 688.
    resize(std::min(1300, avail.width() - 20), std::min(700, avail.height() - 40));
}

// Each query names its text column T, as fillCombo expects. A DbError passes through to showEvent,
// which reports it and closes the form.
void TfrmCaricaDocBarbatelle::fillLists() {
    fillCombo(cbAzienda, QStringLiteral("SELECT ID, NOME_BREVE AS T FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                                        "ORDER BY NOME_BREVE"));
    fillCombo(cbCausali, QStringLiteral("SELECT ID, DESCRIZIONE AS T FROM CAUSALI WHERE ACCOUNT = :ACCOUNT "
                                        "ORDER BY DESCRIZIONE"));
    fillCombo(cbFornitore, QStringLiteral("SELECT ID, DENOMINAZIONE AS T FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT "
                                          "ORDER BY DENOMINAZIONE"));
}

// Opens the document at the first successful show; later show events find m_opened set and change
// nothing. On failure m_opened stays false and m_closing becomes true, so neither way of closing
// asks the logic about a document that was not opened.
void TfrmCaricaDocBarbatelle::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_opened)
        return;
    try {
        // The lists come before the document, since selectKey can only find ids that are already
        // in the combo boxes.
        fillLists();
        if (!m_logic.open(frmSTATO, nDocInterno)) {
            Prompter::instance().message(QStringLiteral("Record non trovato."), Prompter::Kind::Error);
            m_closing = true;
            // Queued because the dialog is still being shown. Under exec() the modal loop has not
            // started yet, and a done() called right here would have no loop to end.
            QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
            return;
        }
        // Inside the try on purpose: plants that cannot be read at opening close the form, while
        // the same failure later in filtraBarbatelle leaves the list as it was.
        m_plants = plants();
    } catch (const DbError& err) {
        // A document it cannot read (a figure past what the program computes
        // with) is told and left as it is: the form closes.
        Prompter::instance().message(err.text(), Prompter::Kind::Error);
        m_closing = true;
        QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    setWindowTitle(frmSTATO);
    m_opened = true;
    showHeader();
    resetFiltro();
    showDocument();
}

// Sets the type, which showDocument leaves alone, and the date. It must therefore run whenever the
// logic changes document, after opening and after a confirmation. A type not among the choices
// shows as the empty first one.
void TfrmCaricaDocBarbatelle::showHeader() {
    const QSignalBlocker b1(cbTipoDoc), b2(dtpDataDoc);
    cbTipoDoc->setCurrentIndex(std::max(0, cbTipoDoc->findText(m_logic.tipoDoc)));
    dtpDataDoc->setDate(m_logic.dataDoc);
}

// Redraws the form from the logic and writes nothing back. setText raises no editingFinished and
// the date editor is blocked, so the redraw does not start the header slots. It is safe to call
// after an action that failed or was refused, and that is how the wiring uses it.
void TfrmCaricaDocBarbatelle::showDocument() {
    const NurseryDocumentLogic& l = m_logic;
    cbTipoDoc->setEnabled(l.tipoEnabled);
    selectKey(cbAzienda, l.azienda);
    selectKey(cbCausali, l.causale);
    selectKey(cbFornitore, l.cliFor);
    {
        const QSignalBlocker b(dtpDataDoc);
        // Without a valid date in the logic, the editor keeps the date it already shows.
        if (l.dataDoc.isValid())
            dtpDataDoc->setDate(l.dataDoc);
    }
    eNDoc->setText(l.nDoc);
    eNDoc->setEnabled(l.nDocEnabled);
    eSessionale->setText(l.sessionale);
    eNDocInterno->setText(l.nDocInterno);
    lbCaricoScarico->setText(l.look.label);
    lbCaricoScarico->setStyleSheet(QStringLiteral("color: %1;").arg(l.look.colour.name()));
    lbInsMod->setText(l.lbInsMod);
    const qint64 current = currentLineId();
    dbgDoc->setRowCount(int(l.lines.size()));
    for (int r = 0; r < l.lines.size(); ++r) {
        const Line& x = l.lines.at(r);
        setRow(dbgDoc, r,
               {x.filare, x.nomeVarieta, x.clone, x.categoria, x.appezzamento, x.posizione, x.codPianta,
                ftosNdec(x.qta, 0)},
               x.id);
        // Column 7 is N.Fasci; the index follows the order of the titles given to dbgDoc in the
        // constructor.
        dbgDoc->item(r, 7)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (x.id == current)
            dbgDoc->selectRow(r);
    }
    dbgRiepilogo->setRowCount(int(l.summary.size()));
    for (int r = 0; r < l.summary.size(); ++r) {
        // Summary rows stand for no single record, so they carry id 0.
        setRow(dbgRiepilogo, r, {l.summary.at(r).nomeVarieta, ftosNdec(l.summary.at(r).qta, 0)}, 0);
        dbgRiepilogo->item(r, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    lbColliTot->setText(ftosNdec(l.total, 0));
    // Confirming, changing and deleting are offered only while there are lines. The print and
    // observation buttons stay visible and check for themselves.
    const bool any = l.hasLines();
    btConferma->setVisible(any);
    btModificaQta->setVisible(any);
    btEliminaRiga->setVisible(any);
}

// Reads the account's plants again at each call, so changed observations show up, then filters
// them in memory. If the read fails, the message is shown and both m_plants and the grid stay as
// they were.
void TfrmCaricaDocBarbatelle::filtraBarbatelle() {
    try {
        m_plants = plants();
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    PlantFilter f{eFilare->text(), eVarieta->text(), eClone->text(), eAppezzamento->text()};
    QList<QVariantMap> shown;
    for (const QVariantMap& p : m_plants)
        if (plantMatches(p, f))
            shown << p;
    dbgBarbatelle->setRowCount(int(shown.size()));
    const auto t = [](const QVariantMap& m, const char* f) { return m.value(QString::fromLatin1(f)).toString(); };
    for (int r = 0; r < shown.size(); ++r) {
        const QVariantMap& p = shown.at(r);
        setRow(dbgBarbatelle, r,
               {t(p, "FILARE"), t(p, "NOME_VARIETA"), t(p, "CLONE"), t(p, "CATEGORIA"), t(p, "NOME_APZ_INTERNO"),
                t(p, "POSIZIONE_CLONE"), t(p, "COD_PIANTA"), t(p, "OSSERVAZIONI")},
               p.value(QStringLiteral("ID")).toLongLong());
    }
    // Rows are reused by position, so a row that stays current may now show another plant. The
    // first row is chosen only when none is current, which leaves a plant ready unless the result
    // is empty.
    if (!shown.isEmpty() && dbgBarbatelle->currentRow() < 0)
        dbgBarbatelle->selectRow(0);
}

// clear() raises neither textEdited nor editingFinished, so the list is refreshed once, by the
// call at the end, and not once per field.
void TfrmCaricaDocBarbatelle::resetFiltro() {
    for (QLineEdit* e : {eFilare, eVarieta, eClone, eAppezzamento})
        e->clear();
    filtraBarbatelle();
}

// Handles keys of the four search fields before the fields themselves do. Returning true consumes
// the key: Enter then neither raises editingFinished, which would filter twice, nor reaches the
// dialog, where it could press a default button.
bool TfrmCaricaDocBarbatelle::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (o == eFilare || o == eVarieta || o == eClone || o == eAppezzamento)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            filtraBarbatelle();
            return true;
        }
        if (key == Qt::Key_Delete) {
            // The Delete key drops the filter and shows every plant.
            const QSignalBlocker b1(eFilare), b2(eVarieta), b3(eClone), b4(eAppezzamento);
            for (QLineEdit* ed : {eFilare, eVarieta, eClone, eAppezzamento})
                ed->clear();
            filtraBarbatelle();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// The id of the current line, or 0 when there is none.
qint64 TfrmCaricaDocBarbatelle::currentLineId() const {
    const int r = dbgDoc->currentRow();
    // The item can be missing while showDocument is at work: setRowCount adds empty rows, and a
    // selection change may call this before setRow has filled them.
    if (r < 0 || r >= dbgDoc->rowCount() || !dbgDoc->item(r, 0))
        return 0;
    return dbgDoc->item(r, 0)->data(Qt::UserRole).toLongLong();
}

// Same rule as currentLineId, for the plant list: 0 means no current plant.
qint64 TfrmCaricaDocBarbatelle::currentPlantId() const {
    const int r = dbgBarbatelle->currentRow();
    if (r < 0 || r >= dbgBarbatelle->rowCount() || !dbgBarbatelle->item(r, 0))
        return 0;
    return dbgBarbatelle->item(r, 0)->data(Qt::UserRole).toLongLong();
}

void TfrmCaricaDocBarbatelle::printDocument() {
    if (!m_logic.hasLines()) {
        Prompter::instance().message(QStringLiteral("Nessun Record Selezionato"));
        return;
    }
    // The print reads on the form's own connection: it shows the document
    // as it is being entered.
    PrintDocGestBarba(m_logic.nDocInterno, m_logic.azienda, true, {}, this);
}

// The route of the Esc key. The order of the conditions matters: m_logic.close() may ask the user
// and commit, so it runs only for an open document that is not closing already. If it returns
// false the dialog stays open.
void TfrmCaricaDocBarbatelle::reject() {
    if (m_closing || !m_opened || m_logic.close()) {
        m_closing = true;
        QDialog::reject();
    }
}

// The route of the window's close button. It does not call the base class, whose closeEvent would
// go through reject, so the decision is taken here once. ignore() keeps the window open when the
// logic refuses.
void TfrmCaricaDocBarbatelle::closeEvent(QCloseEvent* e) {
    if (m_closing || !m_opened) {
        e->accept();
        return;
    }
    if (m_logic.close()) {
        m_closing = true;
        e->accept();
        return;
    }
    e->ignore();
}

} // namespace orv::accounting::nursery
