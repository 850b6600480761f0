/*
 * Runs the modal window in which an order of plant-protection products and fertilisers is entered
 * or changed. The opener sets the mode and the internal number before the window is shown. The
 * first show then runs start(), which fills the combos, opens the document in the logic object and
 * paints it. After that, header edits and line saves are packed by currentHeader() and
 * currentLine(), handed to the logic, and followed by filtraOrdine(), which rereads lines and
 * totals when the logic accepts them. m_lines and m_proposals mirror their grids row for row, so a
 * row index is enough to find the record. Closing passes through done(), which lets the logic
 * finish the document.
 */
#include "products/orders/OrdineFitoFerti.h"

#include "toolkit/OpenerIds.h"
#include "base/Decimal.h"

#include "data/RowConflict.h"

#include "products/editors/Fertilizzanti.h"
#include "products/editors/FitoColtura.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/QuantityItem.h"
#include "data/ExactValues.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::products {

namespace {

// Refills a combo from a two-column source, id first and text second, and puts the earlier choice
// back by id. Row 0 is a blank item with an invalid id, which lookupId() and selectId() take as
// "nothing chosen". If the earlier id has gone from the table, findData() gives -1 and the maximum
// with 0 lands on the blank.
void fillLookup(QComboBox* cb, const ListSource& src) {
    const QVariant keep = cb->currentData();
    cb->clear();
    cb->addItem(QString(), QVariant());
    for (const QVariantList& r : src.rows())
        cb->addItem(r.value(1).toString(), r.value(0));
    if (keep.isValid())
        cb->setCurrentIndex(std::max(0, cb->findData(keep)));
}

// The chosen id, or nothing on the blank row. The index test covers both the blank item at 0 and
// the -1 of an empty combo, so it holds just for combos filled by fillLookup(). cbOperatore has no
// ids as item data and is read through its text instead.
std::optional<qint64> lookupId(const QComboBox* cb) {
    const QVariant v = cb->currentData();
    if (!v.isValid() || v.isNull() || cb->currentIndex() <= 0)
        return std::nullopt;
    return v.toLongLong();
}

// Selects by id and falls back to the blank row both for no id and for an id that is not in the
// list. The combo must already be filled, because on an empty one the choice is lost.
void selectId(QComboBox* cb, const std::optional<qint64>& id) {
    cb->setCurrentIndex(id ? std::max(0, cb->findData(*id)) : 0);
}

// Cells cannot be edited and one whole row is selected at a time, so the current row names exactly
// one entry of the list behind the grid.
QTableWidget* grid(QWidget* parent, const QStringList& titles, const char* name) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Read-only blocks typing alone: the code still fills these fields with setText(), and
// currentHeader() reads the licence back out of two of them.
QLineEdit* readOnly(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

QString num(const Decimal& d) { return ftos(d); }
// A quantity as every list shows it: "1,235", "4", never "4,00".
QString qty(const Decimal& d) { return quantityShown(d.toVariant()); }

// The cells of a line of a table filled by hand: the texts, then the
// quantities (as every list shows them) at their columns.
void putRow(QTableWidget* g, int row, const QStringList& texts, const QList<std::pair<int, Decimal>>& quantities,
            int firstRight) {
    // Texts go in first because a quantity may share a column with one: setItem() deletes the text
    // item already there and takes the new one. The order grid uses this, passing an empty text
    // for column 2 to keep the later columns in place and then setting the quantity over it.
    for (int c = 0; c < texts.size(); ++c) {
        auto* it = new QTableWidgetItem(texts[c]);
        if (c >= firstRight)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, c, it);
    }
    for (const auto& [c, figure] : quantities)
        g->setItem(row, c, new QuantityItem(figure.toVariant()));
}

// A number as the user would type it: Italian comma, no trailing zeros.
QString typed(const Decimal& d) {
    // The figure is written with up to four decimals and the zeros at the end are dropped, so 2.5
    // passes through "2,5000" and ends as "2,5".
    return Decimal::withoutTrailingZeros(d.toItalian(4, false), QLatin1Char(','));
}

} // namespace

// Builds and connects the controls but loads no lookup list and no document. The mode and the
// internal number are assigned after construction, so whatever depends on them waits for start().
TfrmOrdineFitoFerti::TfrmOrdineFitoFerti(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmOrdineFitoFerti"));
    setWindowTitle(QStringLiteral("ORDINE PRODOTTI"));
    setModal(true);
    resize(1180, 720);
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    auto* gbDati = new QGroupBox(QStringLiteral("DATI GENERALI"), this);
    auto* dg = new QGridLayout(gbDati);
    cbAzienda = new QComboBox(gbDati);
    dtpDataDoc = new QDateEdit(gbDati);
    dtpDataDoc->setCalendarPopup(true);
    dtpDataDoc->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    eNDoc = readOnly(gbDati);
    cbOperatore = new QComboBox(gbDati);
    eDataPat = readOnly(gbDati);
    eNumPat = readOnly(gbDati);
    // Three captions to a line, each above its control, so every group of three takes two grid
    // rows. The fifth pair has c = 4: its label goes to row (4 / 3) * 2 = 2, its field to row 3,
    // both in column 1.
    int c = 0;
    for (auto [cap, w] : {std::pair<const char*, QWidget*>{"AZIENDA", cbAzienda}, {"DATA", dtpDataDoc},
                          {"NUMERO DOC.", eNDoc}, {"OPERATORE", cbOperatore}, {"DATA PATENTINO", eDataPat},
                          {"N. PATENTINO", eNumPat}}) {
        dg->addWidget(new QLabel(QString::fromUtf8(cap), gbDati), (c / 3) * 2, c % 3);
        dg->addWidget(w, (c / 3) * 2 + 1, c % 3);
        ++c;
    }
    left->addWidget(gbDati);

    auto* gbDoc = new QGroupBox(QStringLiteral("INFORMAZIONI DOCUMENTO"), this);
    auto* dd = new QGridLayout(gbDoc);
    // One fixed item, disabled for the user. It is still the source of the document type, since
    // currentHeader() reads its text.
    cbTipoDoc = new QComboBox(gbDoc);
    cbTipoDoc->addItem(kTipoOrdine);
    cbTipoDoc->setEnabled(false);
    cbFornitore = new QComboBox(gbDoc);
    cbFornitore->setMinimumWidth(180);
    cbPagamento = new QComboBox(gbDoc);
    eTotFitoDoc = readOnly(gbDoc);
    eTotFitoDocConIVA = readOnly(gbDoc);
    c = 0;
    for (auto [cap, w] : {std::pair<const char*, QWidget*>{"TIPO DOCUMENTO", cbTipoDoc}, {"FORNITORE", cbFornitore},
                          {"Pagamento Abituale", cbPagamento}, {"TOTALE DOCUMENTO €", eTotFitoDoc},
                          {"TOT. DOC. + IVA €", eTotFitoDocConIVA}}) {
        dd->addWidget(new QLabel(QString::fromUtf8(cap), gbDoc), 0, c);
        dd->addWidget(w, 1, c++);
    }
    left->addWidget(gbDoc);

    auto* gbProd = new QGroupBox(QStringLiteral("INSERIMENTO PRODOTTO"), this);
    auto* dp = new QGridLayout(gbProd);
    cbProdotto = new QComboBox(gbProd);
    cbFertilizzante = new QComboBox(gbProd);
    auto* btNuovoFito = new QPushButton(QStringLiteral("Inserisci un Nuovo Fitofarmaco"), gbProd);
    auto* btNuovoFerti = new QPushButton(QStringLiteral("Inserisci un Nuovo Fertilizzante"), gbProd);
    dp->addWidget(new QLabel(QStringLiteral("FITOFARMACO"), gbProd), 0, 0);
    dp->addWidget(cbProdotto, 1, 0);
    dp->addWidget(btNuovoFito, 2, 0);
    dp->addWidget(new QLabel(QStringLiteral("FERTILIZZANTE"), gbProd), 0, 1);
    dp->addWidget(cbFertilizzante, 1, 1);
    dp->addWidget(btNuovoFerti, 2, 1);
    left->addWidget(gbProd);

    auto* gbOrd = new QGroupBox(QStringLiteral("ORDINE"), this);
    auto* dO = new QGridLayout(gbOrd);
    eQta = new QLineEdit(gbOrd);
    ePrezzoUM = new QLineEdit(gbOrd);
    eImporto = readOnly(gbOrd);
    // The caption "UM" doubles as the mark for "no unit yet": currentLine() turns exactly this
    // text into an empty unit. Changing the caption here means changing that test too.
    lbUM = new QLabel(QStringLiteral("UM"), gbOrd);
    dO->addWidget(new QLabel(QStringLiteral("Quantità"), gbOrd), 0, 0);
    dO->addWidget(new QLabel(QStringLiteral("Prezzo UM"), gbOrd), 0, 2);
    dO->addWidget(new QLabel(QStringLiteral("Importo"), gbOrd), 0, 3);
    dO->addWidget(eQta, 1, 0);
    dO->addWidget(lbUM, 1, 1);
    dO->addWidget(ePrezzoUM, 1, 2);
    dO->addWidget(eImporto, 1, 3);
    left->addWidget(gbOrd);
    // The toolkit holds the line's figures at their columns' decimals.
    bindFigureToColumn(eQta, ColumnRef{DbRole::Main, QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("QUANTITA_ART")},
                       QStringLiteral("Quantità"));
    bindFigureToColumn(ePrezzoUM, ColumnRef{DbRole::Main, QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("PREZZO_ART")},
                       QStringLiteral("Prezzo UM"));
    eNote = new QLineEdit(this);
    eNote->setObjectName(QStringLiteral("eNote"));
    bindTextToColumn(eNote, QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("NOTE"), QStringLiteral("NOTE DOCUMENTO"));
    left->addWidget(new QLabel(QStringLiteral("NOTE DOCUMENTO"), this));
    left->addWidget(eNote);
    btInserisciModifica = new QPushButton(QStringLiteral("INSERISCI - MODIFICA PRODOTTO"), this);
    left->addWidget(btInserisciModifica);

    auto* gbLines = new QGroupBox(QStringLiteral("PRODOTTI GIA' CARICATI PER QUESTO DOCUMENTO"), this);
    auto* dl = new QVBoxLayout(gbLines);
    // The order of these columns is relied on by filtraOrdine(), which fills them by position,
    // with the quantity in column 2.
    dbgOrdine = grid(gbLines, {QStringLiteral("Prodotto"), QStringLiteral("UM"), QStringLiteral("Q.ta"),
                               QStringLiteral("€ UM"), QStringLiteral("Importo")},
                     "dbgOrdine");
    dbgOrdine->setColumnWidth(0, 260);
    dl->addWidget(dbgOrdine, 1);
    auto* lineActs = new QHBoxLayout;
    lbInfoOrdine = new StatusLine(QStringLiteral("n. 0 € Tot 0"), gbLines);
    imgStCS = new QToolButton(gbLines);
    imgStCS->setText(QStringLiteral("Stampa"));
    imgStCS->setToolTip(QStringLiteral("STAMPA ORDINE"));
    hoverPicture(imgStCS, QStringLiteral("Stampa_"));
    btEliminaSelezionato = new QPushButton(QStringLiteral("ELIMINA SELEZIONATO"), gbLines);
    btEliminaDocumento = new QPushButton(QStringLiteral("ELIMINA DOCUMENTO"), gbLines);
    lineActs->addWidget(lbInfoOrdine, 1);
    lineActs->addWidget(imgStCS);
    lineActs->addWidget(btEliminaSelezionato);
    lineActs->addWidget(btEliminaDocumento);
    dl->addLayout(lineActs);
    lbInsMod = new StatusLine(QStringLiteral("....."), gbLines);
    dl->addWidget(lbInsMod);
    left->addWidget(gbLines, 1);
    main->addLayout(left, 3);

    // Proposals.
    auto* right = new QVBoxLayout;
    gbInfo2 = new QGroupBox(QStringLiteral("INFO"), this);
    auto* di2 = new QVBoxLayout(gbInfo2);
    lbInfo = new QLabel(QString(), gbInfo2);
    lbInfo->setWordWrap(true);
    di2->addWidget(lbInfo);
    // fillProposals() writes texts to columns 0 and 1 and quantities to 2, 3 and 4, and colours
    // column 4 by its sign, so the titles must keep this order.
    dbgInfo2 = grid(gbInfo2, {QStringLiteral("Prodotto"), QStringLiteral("UM"), QStringLiteral("Magazzino"),
                              QStringLiteral("Necessaria"), QStringLiteral("Differenza")},
                    "dbgInfo2");
    dbgInfo2->setColumnWidth(0, 150);
    dbgInfo2->setColumnWidth(1, 40);
    dbgInfo2->setColumnWidth(2, 80);
    dbgInfo2->setColumnWidth(3, 80);
    dbgInfo2->setToolTip(QStringLiteral("Doppio click sul Prodotto per copiare le informazioni"));
    di2->addWidget(new QLabel(QStringLiteral("Doppio click sul Prodotto per copiare le informazioni"), gbInfo2));
    di2->addWidget(dbgInfo2, 1);
    auto* diff = new QGridLayout;
    eMagazzino = readOnly(gbInfo2);
    eNecessario = readOnly(gbInfo2);
    eDifferenza = readOnly(gbInfo2);
    lbDiff = new QLabel(QStringLiteral("DIFFERENZA"), gbInfo2);
    lbUMInfo = new QLabel(QString(), gbInfo2);
    diff->addWidget(new QLabel(QStringLiteral("MAGAZZINO"), gbInfo2), 0, 0);
    diff->addWidget(new QLabel(QStringLiteral("NECESSARIO"), gbInfo2), 0, 1);
    diff->addWidget(lbDiff, 0, 2);
    diff->addWidget(eMagazzino, 1, 0);
    diff->addWidget(eNecessario, 1, 1);
    diff->addWidget(eDifferenza, 1, 2);
    diff->addWidget(lbUMInfo, 1, 3);
    di2->addLayout(diff);
    right->addWidget(gbInfo2, 2);
    gbInfo = new QGroupBox(QStringLiteral("INFO"), this);
    auto* di = new QVBoxLayout(gbInfo);
    di->addWidget(new QLabel(QStringLiteral("Movimenti del Prodotto nell'anno"), gbInfo));
    dbgTP = grid(gbInfo, {QStringLiteral("Utilizzi"), QStringLiteral("Q.ta")}, "dbgTP");
    dbgTP->setColumnWidth(0, 240);
    di->addWidget(dbgTP, 1);
    lbInfoTP = new StatusLine(QStringLiteral("n. 0 qta Tot 0"), gbInfo);
    di->addWidget(lbInfoTP);
    right->addWidget(gbInfo, 1);
    main->addLayout(right, 2);
    // The controls a user works with, by their names.
    for (auto [w, name] : {std::pair<QWidget*, const char*>{cbAzienda, "cbAzienda"}, {cbOperatore, "cbOperatore"},
                           {cbFornitore, "cbFornitore"}, {cbPagamento, "cbPagamento"}, {cbProdotto, "cbProdotto"},
                           {cbFertilizzante, "cbFertilizzante"}, {eQta, "eQta"}, {ePrezzoUM, "ePrezzoUM"},
                           {btInserisciModifica, "btInserisciModifica"}})
        w->setObjectName(QString::fromLatin1(name));

    connect(btInserisciModifica, &QPushButton::clicked, this, [this] { btInserisciModificaClick(); });
    // The combos are connected to activated, which Qt emits for a choice by the user and not for
    // setCurrentIndex(). Code that selects entries, as start() and copyLine() do, therefore starts
    // no header update of its own. Using currentIndexChanged instead would also fire on every
    // refill.
    connect(cbAzienda, &QComboBox::activated, this, [this] {
        updateMoviProdotti();
        fillOperatori();
    });
    connect(cbFornitore, &QComboBox::activated, this, [this] {
        // Choosing a supplier replaces the payment with the supplier's usual one, or with the
        // blank when it has none. This comes before the header update so that supplier and payment
        // reach the logic in a single call.
        const auto f = lookupId(cbFornitore);
        selectId(cbPagamento, f ? OrdineFitoFertiLogic::pagamentoFornitore(*f) : std::nullopt);
        updateMoviProdotti();
    });
    connect(cbPagamento, &QComboBox::activated, this, [this] { updateMoviProdotti(); });
    connect(cbOperatore, &QComboBox::activated, this, [this] {
        // An operator item starts with its padded id and a dash, so the part before the first dash
        // gives the id: "0012-..." reads as 12. Blank text reads as 0 and yields an empty licence.
        // The two licence fields are filled before the update because currentHeader() takes the
        // licence from them.
        const qint64 id = cbOperatore->currentText().section(QLatin1Char('-'), 0, 0).toLongLong();
        const auto l = id > 0 ? OrdineFitoFertiLogic::licence(id) : OrdineFitoFertiLogic::Licence{};
        eDataPat->setText(l.data.isValid() ? l.data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        eNumPat->setText(l.numero);
        updateMoviProdotti();
    });
    // Date and notes are passed on when editing ends, by Enter or by leaving the field, so the
    // header is not updated at each keystroke.
    connect(dtpDataDoc, &QDateEdit::editingFinished, this, [this] { updateMoviProdotti(); });
    connect(eNote, &QLineEdit::editingFinished, this, [this] { updateMoviProdotti(); });
    connect(cbProdotto, &QComboBox::activated, this, [this] { itemChosen(true); });
    connect(cbFertilizzante, &QComboBox::activated, this, [this] { itemChosen(false); });
    // A figure takes its column's decimals when its field is left.
    for (QLineEdit* e : {eQta, ePrezzoUM}) {
        // The amount the line works out from the figure is held to what a
        // document keeps as the figure is left: past it the figure is
        // refused, naming it, and its field goes back to what it held.
        holdComputedFigure(e, [this](QLineEdit* typed) {
            // The check needs both figures, as the amount depends on both, while the last argument
            // tells which of them is being left, so that the refusal can name that one. Inside
            // this lambda the parameter hides the helper function typed().
            return OrdineFitoFertiLogic::amountRefusal(figureFieldText(eQta), figureFieldText(ePrezzoUM), typed == eQta);
        });
        // The figure is put in its final form first and the amount worked out after it. In the
        // opposite order the amount could come from text that the field no longer shows.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            leaveTypedFigure(e);
            recomputeAmount();
        });
    }
    connect(dbgOrdine, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { copyLine(row); });
    connect(dbgInfo2, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { copyProposal(row); });
    // Follows the current cell, so moving with the arrow keys refreshes the movements as a click
    // does. The row is -1 when no cell is current, which the called method accepts.
    connect(dbgInfo2, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { visualizzaTPProdotto(row); });
    connect(btEliminaSelezionato, &QPushButton::clicked, this, [this] { eliminaSelezionato(); });
    connect(btEliminaDocumento, &QPushButton::clicked, this, [this] { eliminaDocumento(); });
    connect(imgStCS, &QToolButton::clicked, this, [this] { logic.print(this); });
    connect(btNuovoFito, &QPushButton::clicked, this, [this] {
        // Opens the editor for a new record, with id 0. Its result is not looked at: the list is
        // reread in any case, and fillLookup() keeps the product that was selected.
        OpenRequest r{this, 0, OpenMode::Insert, {}};
        AreaRegistry::current().open(QString::fromLatin1(openers::kFito), r);
        fillLookup(cbProdotto, ListSource(QStringLiteral("FITOFARMACI")).columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                   .orderBy(QStringLiteral("DESCRIZIONE")));
    });
    connect(btNuovoFerti, &QPushButton::clicked, this, [this] {
        OpenRequest r{this, 0, OpenMode::Insert, {}};
        AreaRegistry::current().open(QString::fromLatin1(openers::kFertilizzante), r);
        fillLookup(cbFertilizzante, ListSource(QStringLiteral("FERTILIZZANTI"))
                                        .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                        .orderBy(QStringLiteral("DESCRIZIONE")));
    });
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored, and must not load again. The flag covers the other repeats, including a start() called
// before the window is shown.
void TfrmOrdineFitoFerti::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_started)
        start();
}

// Loads the window once; a further call returns at once and rereads nothing. The combos are filled
// before the document is opened because the saved ids can be selected only in lists that already
// hold them. The result is false when the logic could not open the document, after the user has
// been told.
bool TfrmOrdineFitoFerti::start() {
    if (m_started)
        return true;
    m_started = true;
    // While this is set updateMoviProdotti() returns at once, so a handler that runs during
    // loading cannot send a half-filled header to the logic. It is cleared only after the lines
    // are painted.
    m_loading = true;
    fillLookup(cbAzienda, ListSource(QStringLiteral("AZIENDA")).columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                              .orderBy(QStringLiteral("NOME_BREVE")));
    fillLookup(cbFornitore, ListSource(QStringLiteral("ANACLIFOR")).columns(QStringLiteral("ID"), QStringLiteral("DENOMINAZIONE"))
                                .orderBy(QStringLiteral("DENOMINAZIONE")));
    fillLookup(cbPagamento, ListSource(QStringLiteral("PAGAMENTI")).columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                .orderBy(QStringLiteral("DESCRIZIONE")));
    fillLookup(cbProdotto, ListSource(QStringLiteral("FITOFARMACI")).columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                               .orderBy(QStringLiteral("DESCRIZIONE")));
    fillLookup(cbFertilizzante, ListSource(QStringLiteral("FERTILIZZANTI"))
                                    .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE"))
                                    .orderBy(QStringLiteral("DESCRIZIONE")));
    // The internal number is an argument of the opening and is then taken back from the logic,
    // whose value is the one kept from here on. The date falls back to today when the header has
    // no valid one.
    const bool ok = logic.open(frmSTATO, eNDocInterno);
    eNDocInterno = logic.nDocInterno;
    eNDoc->setText(logic.nDoc);
    dtpDataDoc->setDate(logic.header.data.isValid() ? logic.header.data : Clock::today());
    // The two proposal panels show only for a new order. fillProposals() still runs in the other
    // mode, where its grid stays hidden.
    const bool proposals = frmSTATO == QLatin1String("INSERIMENTO");
    gbInfo->setVisible(proposals);
    gbInfo2->setVisible(proposals);
    if (frmSTATO == QLatin1String("MODIFICA")) {
        setWindowTitle(QStringLiteral("MODIFICA DOCUMENTO"));
        selectId(cbAzienda, logic.header.azienda);
        selectId(cbFornitore, logic.header.fornitore);
        selectId(cbPagamento, logic.header.pagamento);
        eNote->setText(logic.header.note);
        if (logic.header.operatore) {
            // Company and date must be set by now, since the operator list is read for both. The
            // call also empties the licence fields, so the saved licence goes in after it, and it
            // comes from the document's header, not from a fresh look at the operator's data.
            fillOperatori();
            // The dash belongs to the key so that only a whole id matches: a key ending in "12-"
            // cannot pick an item whose id goes on as "123-".
            const QString key = padId(*logic.header.operatore) + QLatin1Char('-');
            for (int i = 0; i < cbOperatore->count(); ++i)
                if (cbOperatore->itemText(i).startsWith(key))
                    cbOperatore->setCurrentIndex(i);
            eNumPat->setText(logic.header.numPatentino);
            eDataPat->setText(logic.header.dataPatentino);
        }
    }
    fillProposals();
    filtraOrdine();
    m_loading = false;
    if (!ok)
        Prompter::instance().message(QStringLiteral("Record non trovato."));
    return ok;
}

// Collects the header from the controls as they stand. Blank combos stay without a value instead
// of becoming id 0, and the operator is set only when its text starts with a positive number.
OrderHeader TfrmOrdineFitoFerti::currentHeader() const {
    OrderHeader h;
    h.azienda = lookupId(cbAzienda);
    h.fornitore = lookupId(cbFornitore);
    h.pagamento = lookupId(cbPagamento);
    const qint64 op = cbOperatore->currentText().section(QLatin1Char('-'), 0, 0).toLongLong();
    if (op > 0)
        h.operatore = op;
    h.tipoDoc = cbTipoDoc->currentText();
    h.data = dtpDataDoc->date();
    h.numPatentino = eNumPat->text();
    h.dataPatentino = eDataPat->text();
    h.note = eNote->text();
    return h;
}

// A line holds either a product or a fertiliser. The fertiliser is read only when no product is
// chosen, so if both combos had a choice the product would win; the methods that fill the fields
// blank the other combo for this reason. The amount is not passed on, just the quantity and price
// it comes from.
OrderLineInput TfrmOrdineFitoFerti::currentLine() const {
    OrderLineInput l;
    l.fito = lookupId(cbProdotto);
    if (!l.fito)
        l.ferti = lookupId(cbFertilizzante);
    l.qta = figureFieldText(eQta);
    l.prezzo = figureFieldText(ePrezzoUM);
    l.um = lbUM->text() == QLatin1String("UM") ? QString() : lbUM->text();
    return l;
}

// The amount field is refreshed first, so the window shows the amount of the figures being saved.
// When saveLine() returns false, grid, label and fields stay as they are and the user can correct
// the entry.
void TfrmOrdineFitoFerti::btInserisciModificaClick() {
    recomputeAmount();
    if (logic.saveLine(currentHeader(), currentLine())) {
        lbInsMod->setText(logic.lbInsMod);
        filtraOrdine();
    }
}

// Common end of the header handlers. Lines and totals are reread only when the logic answers true.
void TfrmOrdineFitoFerti::updateMoviProdotti() {
    if (m_loading)
        return;
    if (logic.updateHeader(currentHeader()))
        filtraOrdine();
}

// Rereads the lines and repaints the whole grid from them. m_lines is replaced together with the
// rows because copyLine() and eliminaSelezionato() use the row number as an index into it; sorting
// or filtering the grid alone would make them act on another line.
void TfrmOrdineFitoFerti::filtraOrdine() {
    m_lines = logic.lines();
    dbgOrdine->setRowCount(int(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        const OrderLine& l = m_lines[r];
        putRow(dbgOrdine, r, {l.nome, l.um, QString(), num(l.prezzo), num(l.importo)}, {{2, l.qta}}, 2);
    }
    calcola();
}

// Count and totals are asked of the logic, not summed from the cells, which hold figures formatted
// for display.
void TfrmOrdineFitoFerti::calcola() {
    const OrderTotals t = logic.totals();
    lbInfoOrdine->setText(QStringLiteral("n. ") + QString::number(t.count) + QStringLiteral(" € Tot ") + num(t.importo));
    eTotFitoDoc->setText(num(t.importo));
    eTotFitoDocConIVA->setText(num(t.totale));
}

// Rebuilds the operators for the chosen company and the document date, or leaves a single blank
// item when no company is chosen. The licence is cleared because it belonged to the earlier
// selection, so callers that want to show one must set it afterwards.
void TfrmOrdineFitoFerti::fillOperatori() {
    cbOperatore->clear();
    const auto az = lookupId(cbAzienda);
    if (az)
        cbOperatore->addItems(OrdineFitoFertiLogic::operatori(*az, dtpDataDoc->date()));
    else
        cbOperatore->addItem(QString());
    eDataPat->clear();
    eNumPat->clear();
}

// The figures are cleared before anything else, so those of the previous item never remain beside
// a new one. Choosing the blank row ends there. Otherwise the other combo is blanked: a product
// left selected would take the place of the chosen fertiliser in currentLine().
void TfrmOrdineFitoFerti::itemChosen(bool fito) {
    eQta->clear();
    ePrezzoUM->clear();
    eImporto->clear();
    const auto id = lookupId(fito ? cbProdotto : cbFertilizzante);
    if (!id)
        return;
    (fito ? cbFertilizzante : cbProdotto)->setCurrentIndex(0);
    const auto info = OrdineFitoFertiLogic::itemInfo(fito, *id);
    // When nothing is found for the id, unit and price both become "0". The quantity stays empty
    // in either case, for the user to type.
    lbUM->setText(info ? info->um : QStringLiteral("0"));
    lbUMInfo->setText(lbUM->text());
    ePrezzoUM->setText(info ? typed(info->costo) : QStringLiteral("0"));
}

void TfrmOrdineFitoFerti::recomputeAmount() {
    eImporto->setText(OrdineFitoFertiLogic::lineAmountText(figureFieldText(eQta), figureFieldText(ePrezzoUM)));
}

// Brings a saved line back into the entry fields. Price and quantity are written as a user would
// type them, since they can be edited again, while the amount shown is the line's own and is not
// worked out anew.
void TfrmOrdineFitoFerti::copyLine(int row) {
    if (row < 0 || row >= m_lines.size())
        return;
    const OrderLine& l = m_lines[row];
    selectId(l.fito ? cbProdotto : cbFertilizzante, l.idProdotto);
    (l.fito ? cbFertilizzante : cbProdotto)->setCurrentIndex(0);
    ePrezzoUM->setText(typed(l.prezzo));
    eQta->setText(typed(l.qta));
    eImporto->setText(l.importo.toItalian(2, false));
    lbUM->setText(l.um);
}

// Reads the proposals into the list that the row-based methods index. The note above the grid is
// that of the first proposal, or empty when there are none.
void TfrmOrdineFitoFerti::fillProposals() {
    m_proposals = OrdineFitoFertiLogic::proposte();
    lbInfo->setText(m_proposals.isEmpty() ? QString() : m_proposals.first().note);
    dbgInfo2->setRowCount(int(m_proposals.size()));
    for (int r = 0; r < m_proposals.size(); ++r) {
        const Proposal& p = m_proposals[r];
        putRow(dbgInfo2, r, {p.nome, p.um}, {{2, p.magazzino}, {3, p.necessaria}, {4, p.differenza}}, 2);
        // The cell exists because putRow() has just created it. Only a negative difference is red:
        // -0,5 is red, while 0 is green like a surplus.
        dbgInfo2->item(r, 4)->setForeground(p.differenza.sign() < 0 ? QColor(Qt::red) : QColor(Qt::darkGreen));
    }
}

// Copies a proposal into the entry fields without saving it. A proposal with a product id counts
// as a product, any other as a fertiliser, and the opposite combo is blanked. The stock fields use
// the list format, whereas quantity and price use the typed form because they can be edited.
void TfrmOrdineFitoFerti::copyProposal(int row) {
    if (row < 0 || row >= m_proposals.size())
        return;
    const Proposal& p = m_proposals[row];
    lbDiff->setStyleSheet(p.differenza.sign() < 0 ? QStringLiteral("color: red;") : QStringLiteral("color: green;"));
    if (p.prodotto) {
        selectId(cbProdotto, p.prodotto);
        cbFertilizzante->setCurrentIndex(0);
    } else {
        selectId(cbFertilizzante, p.fertilizzante);
        cbProdotto->setCurrentIndex(0);
    }
    eMagazzino->setText(qty(p.magazzino));
    eNecessario->setText(qty(p.necessaria));
    eDifferenza->setText(qty(p.differenza));
    eQta->setText(typed(p.quantitaProposta()));
    ePrezzoUM->setText(typed(p.costoUm));
    lbUM->setText(p.um);
    lbUMInfo->setText(p.um);
    // Needed here because setText() does not emit editingFinished, so the handler that normally
    // updates the amount does not run. It must follow both figures.
    recomputeAmount();
}

// Lists the planned treatments that use the selected proposal's item. The grid is emptied before
// the row is checked, so losing the selection leaves no movements of the earlier item.
void TfrmOrdineFitoFerti::visualizzaTPProdotto(int row) {
    dbgTP->setRowCount(0);
    if (row < 0 || row >= m_proposals.size())
        return;
    const Proposal& p = m_proposals[row];
    // The year is the current one, not that of the document date. The range runs from 1 January
    // included to the next 1 January excluded, so a value on 31 December with a time of day still
    // counts.
    const int year = Clock::today().year();
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        p.prodotto ? QStringLiteral("SELECT A.NOME, A.QTA_TOT FROM TRATTAMENTI_PROG A WHERE A.ACCOUNT = :ACCOUNT "
                                    "AND A.DATA >= :Y1 AND A.DATA < :Y2 AND A.FITOFARMACO = :ID ORDER BY A.DATA")
                   : QStringLiteral("SELECT A.NOME, A.QTA_TOT FROM TRATTAMENTI_PROG A WHERE A.ACCOUNT = :ACCOUNT "
                                    "AND A.DATA >= :Y1 AND A.DATA < :Y2 AND A.FERTILIZZANTE = :ID ORDER BY A.DATA"),
        {{QStringLiteral("ACCOUNT"), accountUtente()},
         {QStringLiteral("Y1"), QDate(year, 1, 1)},
         {QStringLiteral("Y2"), QDate(year + 1, 1, 1)},
         {QStringLiteral("ID"), p.prodotto ? *p.prodotto : p.fertilizzante.value_or(0)}});
    int n = 0;
    // Each quantity whole, also one past what the program computes with,
    // and the total of them all.
    db::FigureTotal tot;
    while (q.next()) {
        dbgTP->insertRow(n);
        dbgTP->setItem(n, 0, new QTableWidgetItem(q.value(0).toString()));
        // A null quantity gives an empty cell instead of a zero. Its row is still listed and
        // counted in n.
        const db::StoredFigure qta = db::figure(db::value(q, 1));
        dbgTP->setItem(n, 1, new QuantityItem(qta.isNull() ? QVariant() : QVariant(qta.machine())));
        tot.add(qta);
        ++n;
    }
    // The total is shown in the list format when it can be had as a computed number; otherwise the
    // total object supplies its own text.
    lbInfoTP->setText(QStringLiteral("n. ") + QString::number(n) + QStringLiteral(" qta Tot ") +
                      (tot.isRead() ? qty(tot.value()) : tot.shown(-1)));
}

// The line is identified by its kind and item id, not by its position. Both parts are needed,
// since the ids of products and fertilisers come from separate tables. The grid is reread whatever
// the deletion did.
void TfrmOrdineFitoFerti::eliminaSelezionato() {
    const int row = dbgOrdine->currentRow();
    if (row < 0 || row >= m_lines.size())
        return;
    logic.deleteLine(m_lines[row].fito, m_lines[row].idProdotto);
    filtraOrdine();
}

// Supplier and company are passed as the texts shown, next to the header that holds their ids. The
// grid is repainted only when the logic reports the deletion, and the window stays open.
void TfrmOrdineFitoFerti::eliminaDocumento() {
    if (logic.deleteDocument(currentHeader(), cbFornitore->currentText(), cbAzienda->currentText()))
        filtraOrdine();
}

// Qt brings accepting, rejecting and closing the dialog through here, so the logic is closed
// whichever way the user leaves. Both kinds of failure are caught and told, and the window then
// closes all the same; without the handlers an exception would skip QDialog::done() and pass into
// Qt's event handling.
void TfrmOrdineFitoFerti::done(int r) {
    try {
        logic.close();
    } catch (const RowConflict& e) {
        // Another program held the numbering throughout: the order keeps its
        // provisional number and takes it at its next closing.
        Prompter::instance().message(e.text(), Prompter::Kind::Warning);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    QDialog::done(r);
}

// Opens the window through the area registry. Any state other than "MODIFICA" is requested as an
// insert, and the original text travels in the arguments as well, because the window compares that
// text and not the mode.
int apriOrdineFitoFerti(QWidget* owner, const QString& frmSTATO, const QString& nDocInterno) {
    OpenRequest r;
    r.owner = owner;
    r.mode = frmSTATO == QLatin1String("MODIFICA") ? OpenMode::Edit : OpenMode::Insert;
    r.args = {{QStringLiteral("frmSTATO"), frmSTATO}, {QStringLiteral("nDocInterno"), nDocInterno}};
    return AreaRegistry::current().open(QString::fromLatin1(openers::kOrdineFitoFerti), r);
}

// Counterpart of the call above: it unpacks the same two argument names, so they must stay equal
// in both places. They are assigned before exec() because the first show already runs start(),
// which reads them. An absent argument becomes an empty string.
int openOrdineFitoFerti(const OpenRequest& request) {
    TfrmOrdineFitoFerti f(request.owner);
    f.frmSTATO = request.args.value(QStringLiteral("frmSTATO")).toString();
    f.eNDocInterno = request.args.value(QStringLiteral("nDocInterno")).toString();
    return f.exec();
}

} // namespace orv::products
