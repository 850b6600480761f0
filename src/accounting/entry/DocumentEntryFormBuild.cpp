/*
 * Creates the controls of the entry window, sets their limits and connects them to the logic.
 * Header, line panel, list and totals sit in a scrolling body, with the main buttons fixed below
 * it. Most changes take one path: a control's signal calls a setter of m_logic, and refresh() then
 * redraws the window from the logic. The order counts: controls exist and are named before they
 * are looked up, the list has its model before its selection is watched, and figures are held
 * before their handlers are connected.
 */
#include "DocumentEntryForm.h"
#include "DocumentEntryWidgets.h"

#include "DocumentLinesModel.h"
#include "EmployeeNotes.h"
#include "EntryText.h"

#include "base/Prompter.h"
#include "data/DBData.h"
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

// Called once, from the constructor. Most control pointers have no initial value in the class, so
// nothing may touch them before this has run.
void DocumentEntryForm::build() {
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    // Lets the body grow with the window; without it the body would stay at its preferred size
    // inside the scroll area.
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* v = new QVBoxLayout(body);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // ---- Header ----
    auto* gbTesta = new QGroupBox(QStringLiteral("TESTATA DOCUMENTO"), body);
    auto* g = new QGridLayout(gbTesta);
    cbTipoDoc = named(new QComboBox(gbTesta), "cbTipoDoc");
    lbMagazzino = named(new QLabel(QStringLiteral("..."), gbTesta), "lbMagazzino");
    cbAzienda = named(new QComboBox(gbTesta), "cbAzienda");
    dtpDataDoc = named(new QDateEdit(gbTesta), "dtpDataDoc");
    dtpDataDoc->setCalendarPopup(true);
    dtpDataDoc->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    eNDocInterno = named(new QLineEdit(gbTesta), "eNDocInterno");
    // The internal number comes from the logic and is shown, not typed.
    eNDocInterno->setEnabled(false);
    // The box gets its series through a callback, so it can ask the logic for the current list.
    // fillLists() casts the member back to this type.
    cbSessionale = named(new entryform::SeriesBox(gbTesta, [this] { return m_logic.seriesList(); }), "cbSessionale");
    // A series not yet in the list may be typed, which is why both the choice and the end of
    // typing are connected below.
    cbSessionale->setEditable(true);
    cbSessionale->setToolTip(QStringLiteral("Se non esiste, digita qui il SESSIONALE che vuoi Inserire"));
    cbSessionalePrima = named(new QCheckBox(QStringLiteral("SP"), gbTesta), "cbSessionalePrima");
    cbSessionalePrima->setToolTip(QStringLiteral("SESSIONALE PRIMA DEL NUMERO"));
    eNDoc = named(new QLineEdit(gbTesta), "eNDoc");
    eNDocFinale = named(new QLineEdit(gbTesta), "eNDocFinale");
    eNDocFinale->setReadOnly(true);
    cbCausali = named(new QComboBox(gbTesta), "cbCausali");
    cbFornitore = named(new QComboBox(gbTesta), "cbFornitore");
    cbPagamento = named(new QComboBox(gbTesta), "cbPagamento");
    eNote = named(new QLineEdit(gbTesta), "eNote");
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Tipo Documento"), gbTesta), r, 0);
    g->addWidget(cbTipoDoc, r, 1);
    g->addWidget(lbMagazzino, r, 2);
    g->addWidget(new QLabel(QStringLiteral("Azienda"), gbTesta), r, 3);
    g->addWidget(cbAzienda, r, 4);
    g->addWidget(new QLabel(QStringLiteral("Data"), gbTesta), r, 5);
    g->addWidget(dtpDataDoc, r, 6);
    g->addWidget(new QLabel(QStringLiteral("N. Interno"), gbTesta), r, 7);
    g->addWidget(eNDocInterno, r, 8);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("Sessionale"), gbTesta), r, 0);
    auto* ses = new QHBoxLayout;
    ses->addWidget(cbSessionale, 1);
    ses->addWidget(cbSessionalePrima);
    g->addLayout(ses, r, 1);
    g->addWidget(new QLabel(QStringLiteral("Numero"), gbTesta), r, 3);
    g->addWidget(eNDoc, r, 4);
    g->addWidget(new QLabel(QStringLiteral("N. Finale"), gbTesta), r, 5);
    g->addWidget(eNDocFinale, r, 6);
    g->addWidget(new QLabel(QStringLiteral("Causale"), gbTesta), r, 7);
    g->addWidget(cbCausali, r, 8);
    ++r;
    g->addWidget(new QLabel(QStringLiteral("Cliente / Fornitore"), gbTesta), r, 0);
    auto* party = new QHBoxLayout;
    btInfoCliFor = named(new QPushButton(QStringLiteral("+  INFO"), gbTesta), "btInfoCliFor");
    btInfoCliFor->setAutoDefault(false);
    party->addWidget(cbFornitore, 1);
    party->addWidget(btInfoCliFor);
    g->addLayout(party, r, 1, 1, 2);
    // A box without a title: it serves to show and hide the caption and the payment terms as one.
    gbPagamento = new QGroupBox(gbTesta);
    auto* pg = new QHBoxLayout(gbPagamento);
    pg->setContentsMargins(0, 0, 0, 0);
    pg->addWidget(new QLabel(QStringLiteral("Pagamento"), gbPagamento));
    pg->addWidget(cbPagamento, 1);
    g->addWidget(gbPagamento, r, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Note"), gbTesta), r, 5);
    g->addWidget(eNote, r, 6, 1, 3);
    ++r;
    gbDdt = named(new QGroupBox(QStringLiteral("DDT DI RIF."), gbTesta), "gbDdt");
    auto* dg = new QHBoxLayout(gbDdt);
    eNumeroDDT = named(new QLineEdit(gbDdt), "eNumeroDDT");
    dtpDataDDT = named(new QDateEdit(gbDdt), "dtpDataDDT");
    dtpDataDDT->setCalendarPopup(true);
    dtpDataDDT->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dg->addWidget(new QLabel(QStringLiteral("Numero"), gbDdt));
    dg->addWidget(eNumeroDDT);
    dg->addWidget(new QLabel(QStringLiteral("Data"), gbDdt));
    dg->addWidget(dtpDataDDT);
    g->addWidget(gbDdt, r, 0, 1, 5);
    mmInfoCliFor = named(new QPlainTextEdit(gbTesta), "mmInfoCliFor");
    mmInfoCliFor->setReadOnly(true);
    mmInfoCliFor->setMaximumHeight(110);
    mmInfoCliFor->hide();
    // r is 3 here: the delivery note box takes columns 0 to 4 of that row, the status line columns
    // 5 to 8, and the party's details lie in row 4 beneath.
    g->addWidget(mmInfoCliFor, r + 1, 1, 1, 4);
    lbOkkioMag = named(new StatusLine(QStringLiteral("..."), gbTesta), "lbOkkioMag");
    lbOkkioMag->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    g->addWidget(lbOkkioMag, r, 5, 1, 4);
    v->addWidget(gbTesta);

    // ---- Lines ----
    gbRighe = named(new QGroupBox(QStringLiteral("INSERIMENTO  ARTICOLI - PRODOTTI"), body), "gbRighe");
    auto* lv = new QVBoxLayout(gbRighe);
    auto* kinds = new QHBoxLayout;
    rbFito = named(new QRadioButton(QStringLiteral(" FITO"), gbRighe), "rbFito");
    rbFerti = named(new QRadioButton(QStringLiteral(" FERTI"), gbRighe), "rbFerti");
    rbArt = named(new QRadioButton(QStringLiteral(" ART"), gbRighe), "rbArt");
    rbLav = named(new QRadioButton(QStringLiteral(" LAV"), gbRighe), "rbLav");
    // The four buttons share one parent and so exclude each other. The first is checked to match
    // the page the stack shows first.
    rbFito->setChecked(true);
    for (auto* rb : {rbFito, rbFerti, rbArt, rbLav})
        kinds->addWidget(rb);
    kinds->addStretch();
    lv->addLayout(kinds);

    stProdotto = new QStackedWidget(gbRighe);
    // Adds a page to the stack, puts it into the variable passed in and returns its layout. The
    // same p is reused for the four pages, so each control belongs to the page made last before
    // it.
    auto page = [this](QWidget*& out) {
        out = new QWidget(stProdotto);
        auto* h = new QHBoxLayout(out);
        h->setContentsMargins(0, 0, 0, 0);
        stProdotto->addWidget(out);
        return h;
    };
    QWidget* p = nullptr;
    // The pages must be added in the order treatment, fertilizer, article, work: refreshLine()
    // picks the page by the number of the line's kind.
    auto* hf = page(p);
    cbFitofarmaco = named(new QComboBox(p), "cbFitofarmaco");
    auto* btNuovoFito = named(new QPushButton(QStringLiteral("Nuovo Fito"), p), "btNuovoFito");
    // This button and its two counterparts are kept in local variables; refreshLine() finds them
    // again by name, so a name changed here must be changed there as well.
    auto* btModFito = named(new QPushButton(QStringLiteral("Modifica Fito"), p), "btModificaFito");
    cbOperatore = named(new QComboBox(p), "cbOperatore");
    eDataPat = named(new QLineEdit(p), "eDataPat");
    eNumPat = named(new QLineEdit(p), "eNumPat");
    // Licence date and number come from the logic with the chosen operator and are not typed here.
    eDataPat->setReadOnly(true);
    eNumPat->setReadOnly(true);
    hf->addWidget(cbFitofarmaco, 2);
    hf->addWidget(btNuovoFito);
    hf->addWidget(btModFito);
    hf->addWidget(new QLabel(QStringLiteral("OPERATORE ABILITATO"), p));
    hf->addWidget(cbOperatore, 1);
    hf->addWidget(new QLabel(QStringLiteral("DATA PATENTINO"), p));
    hf->addWidget(eDataPat);
    hf->addWidget(new QLabel(QStringLiteral("N. PATENTINO"), p));
    hf->addWidget(eNumPat);
    auto* he = page(p);
    cbFertilizzante = named(new QComboBox(p), "cbFertilizzante");
    auto* btNuovoFerti = named(new QPushButton(QStringLiteral("Nuovo Ferti"), p), "btNuovoFerti");
    auto* btModFerti = named(new QPushButton(QStringLiteral("Modifica Ferti"), p), "btModificaFerti");
    he->addWidget(cbFertilizzante, 2);
    he->addWidget(btNuovoFerti);
    he->addWidget(btModFerti);
    he->addStretch(1);
    auto* ha = page(p);
    cbArticolo = named(new QComboBox(p), "cbArticolo");
    eDescrizionePersonalizzata = named(new QLineEdit(p), "eDescrizionePersonalizzata");
    eDescrizionePersonalizzata->setPlaceholderText(QStringLiteral("Descrizione Personalizzata Articolo"));
    cbAttrezzatura = named(new QComboBox(p), "cbAttrezzatura");
    cbAttrezzatura->setToolTip(QStringLiteral("ATTREZZATURA DI RIFERIMENTO"));
    ha->addWidget(cbArticolo, 2);
    ha->addWidget(eDescrizionePersonalizzata, 2);
    ha->addWidget(cbAttrezzatura, 1);
    auto* hl = page(p);
    cbTipoLavo = named(new QComboBox(p), "cbTipoLavo");
    eDescPersTipolavo = named(new QLineEdit(p), "eDescPersTipolavo");
    lbTrovatoTL = named(new StatusLine(p), "lbTrovatoTL");
    auto* btNuovoLav = named(new QPushButton(QStringLiteral("Nuovo Lavoro"), p), "btNuovoLavoro");
    auto* btModLav = named(new QPushButton(QStringLiteral("Modifica Lavo"), p), "btModificaLavo");
    hl->addWidget(cbTipoLavo, 2);
    hl->addWidget(btNuovoLav);
    hl->addWidget(btModLav);
    hl->addWidget(eDescPersTipolavo, 2);
    hl->addWidget(lbTrovatoTL, 1);
    lv->addWidget(stProdotto);

    auto* vals = new QGridLayout;
    cbUM = named(new QComboBox(gbRighe), "cbUM");
    // A starting list: refreshLine() exchanges it for the line's own units as soon as they differ.
    cbUM->addItems(DocumentEntryLogic::umChoices());
    cbIva = named(new QComboBox(gbRighe), "cbIva");
    cbIva->addItems(DocumentEntryLogic::ivaChoices());
    eQta = named(new QLineEdit(gbRighe), "eQta");
    ePrezzo = named(new QLineEdit(gbRighe), "ePrezzo");
    eScontoPerc = named(new QLineEdit(gbRighe), "eScontoPerc");
    ePrezzoScontato = named(new QLineEdit(gbRighe), "ePrezzoScontato");
    // The discounted price and the amount are results of the logic; readLine() does not take them
    // back from the fields.
    ePrezzoScontato->setReadOnly(true);
    eImporto = named(new QLineEdit(gbRighe), "eImporto");
    eImporto->setReadOnly(true);
    cbMovimentaMag = named(new QCheckBox(QStringLiteral("Magazzino "), gbRighe), "cbMovimentaMag");
    btConfezioni = named(new QPushButton(QStringLiteral("VISUALIZZA CONFEZIONI"), gbRighe), "btConfezioni");
    lbPrezzo = named(new QLabel(QStringLiteral("Costo UM"), gbRighe), "lbPrezzo");
    // The captions run parallel to the cells below. The third is empty because its place is taken
    // by lbPrezzo, whose text changes with the document.
    const QStringList heads{QStringLiteral("UM"), QStringLiteral("Q.ta"), QString(), QStringLiteral("Sconto %"),
                            QStringLiteral("Prezzo - Sc."), QStringLiteral("Importo"), QStringLiteral("Iva % (*)")};
    QList<QWidget*> cells{cbUM, eQta, ePrezzo, eScontoPerc, ePrezzoScontato, eImporto, cbIva};
    for (int i = 0; i < cells.size(); ++i) {
        // Index 2 is the position of ePrezzo in cells; moving the price to another column means
        // moving this number too.
        vals->addWidget(i == 2 ? static_cast<QWidget*>(lbPrezzo) : new QLabel(heads[i], gbRighe), 0, i);
        vals->addWidget(cells[i], 1, i);
    }
    // Seven cells fill columns 0 to 6, so the stock box stands in column 7 and the packs button in
    // column 8.
    vals->addWidget(cbMovimentaMag, 1, cells.size());
    vals->addWidget(btConfezioni, 1, cells.size() + 1);
    lv->addLayout(vals);
    pnConfezioni = new QWidget(gbRighe);
    auto* pc = new QHBoxLayout(pnConfezioni);
    pc->setContentsMargins(0, 0, 0, 0);
    ePrezzoConf = named(new QLineEdit(pnConfezioni), "ePrezzoConf");
    eConfDa = named(new QLineEdit(pnConfezioni), "eConfDa");
    eNConf = named(new QLineEdit(pnConfezioni), "eNConf");
    pc->addWidget(new QLabel(QStringLiteral("€ a Conf"), pnConfezioni));
    pc->addWidget(ePrezzoConf);
    pc->addWidget(new QLabel(QStringLiteral("Conf da"), pnConfezioni));
    pc->addWidget(eConfDa);
    pc->addWidget(new QLabel(QStringLiteral("N.Conf"), pnConfezioni));
    pc->addWidget(eNConf);
    pc->addStretch();
    // Hidden at the start, in keeping with the button's first caption, VISUALIZZA CONFEZIONI. The
    // click handler reads the visibility to decide which way to switch.
    pnConfezioni->hide();
    lv->addWidget(pnConfezioni);
    auto* acts = new QHBoxLayout;
    reInsModNote = named(new QLineEdit(gbRighe), "reInsModNote");
    reInsModNote->setPlaceholderText(QStringLiteral("INSERISCI - MODIFICA NOTE ARTICOLO"));
    btInserisci = named(new QPushButton(QStringLiteral("INSERISCI"), gbRighe), "btInserisci");
    btModifica = named(new QPushButton(QStringLiteral("MODIFICA"), gbRighe), "btModifica");
    btElimina = named(new QPushButton(QStringLiteral("ELIMINA RIGA  SELEZIONATA"), gbRighe), "btElimina");
    acts->addWidget(reInsModNote, 1);
    acts->addWidget(btInserisci);
    acts->addWidget(btModifica);
    acts->addWidget(btElimina);
    lv->addLayout(acts);
    auto* info = new QHBoxLayout;
    lbInsMod = named(new StatusLine(QStringLiteral("....."), gbRighe), "lbInsMod");
    lbNart = named(new QLabel(gbRighe), "lbNart");
    info->addWidget(lbInsMod, 1);
    info->addWidget(lbNart);
    lv->addLayout(info);
    v->addWidget(gbRighe);

    dbgDoc = named(new QTableView(body), "dbgDoc");
    // The model is a child of the view and is deleted with it, so m_lines must not be deleted by
    // the form.
    m_lines = new DocumentLinesModel(dbgDoc);
    dbgDoc->setModel(m_lines);
    dbgDoc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDoc->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time: modifying, deleting and copying all work on the single id that
    // currentLineId() gives.
    dbgDoc->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgDoc->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    dbgDoc->setToolTip(QStringLiteral("Doppio Click sull'Articolo per copiare le informazioni"));
    dbgDoc->setStyleSheet(QStringLiteral("QTableView { background: #2b2f36; color: white; }"));
    dbgDoc->setMinimumHeight(150);
    v->addWidget(dbgDoc, 1);

    auto* foot = new QHBoxLayout;
    gbTotali = named(new QGroupBox(QStringLiteral("TOTALI"), body), "gbTotali");
    auto* tg = new QGridLayout(gbTotali);
    eImponibile = named(new QLineEdit(gbTotali), "eImponibile");
    eImposta = named(new QLineEdit(gbTotali), "eImposta");
    eTotale = named(new QLineEdit(gbTotali), "eTotale");
    int tr = 0;
    for (auto [l, e] : {std::pair{"Imponibile", eImponibile}, std::pair{"Imposta", eImposta},
                        std::pair{"Totale", eTotale}}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        tg->addWidget(new QLabel(QString::fromLatin1(l), gbTotali), tr, 0);
        tg->addWidget(e, tr++, 1);
    }
    foot->addWidget(gbTotali);
    mmIva = named(new QPlainTextEdit(body), "mmIva");
    reScadenze = named(new QPlainTextEdit(body), "reScadenze");
    for (auto* t : {mmIva, reScadenze}) {
        t->setReadOnly(true);
        t->setMaximumHeight(90);
        // Tabs in the VAT summary and the due dates line up in columns 110 pixels apart.
        t->setTabStopDistance(110);
    }
    foot->addWidget(mmIva, 1);
    foot->addWidget(reScadenze, 1);
    v->addLayout(foot);

    // ---- Buttons, outside the scrolling body ----
    auto* buttons = new QHBoxLayout;
    btStampa = named(new QPushButton(QStringLiteral("STAMPA"), this), "btStampa");
    hoverPicture(btStampa, QStringLiteral("Stampa_"));
    btChiudi = named(new QPushButton(QStringLiteral("CHIUDI"), this), "btChiudi");
    btAnnulla = named(new QPushButton(QStringLiteral("ANNULLA DOC"), this), "btAnnulla");
    btConferma = named(new QPushButton(QStringLiteral("CONFERMA DOC"), this), "btConferma");
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field could
    // then press one. Switched off here, so that ending an entry with Enter does not confirm or
    // cancel the document.
    for (auto* b : {btStampa, btChiudi, btAnnulla, btConferma})
        b->setAutoDefault(false);
    buttons->addWidget(btStampa);
    btNoteDipendenti = named(new QPushButton(QStringLiteral("Vedi Note Dipendenti"), this), "btNoteDipendenti");
    btNoteDipendenti->setAutoDefault(false);
    // Both date pickers of the notes' period are made alike; their dates are set by refresh() and
    // by the document date's handler.
    auto notePicker = [this](const char* name) {
        auto* d = named(new QDateEdit(this), name);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    dtpDaDataNote = notePicker("dtpDaDataNote");
    dtpADataNote = notePicker("dtpADataNote");
    buttons->addWidget(btNoteDipendenti);
    buttons->addWidget(named(new QLabel(QStringLiteral("DA DATA"), this), "lbDaDataNote"));
    buttons->addWidget(dtpDaDataNote);
    buttons->addWidget(named(new QLabel(QStringLiteral("A DATA"), this), "lbADataNote"));
    buttons->addWidget(dtpADataNote);
    buttons->addStretch();
    buttons->addWidget(btChiudi);
    buttons->addWidget(btAnnulla);
    buttons->addWidget(btConferma);
    outer->addLayout(buttons);
    resize(1270, 700);

    // The parts that show as the document takes shape keep their room while
    // hidden, the header's columns share its width whatever they hold, and
    // the stock caption is as wide as its longest text: filling the form in
    // moves nothing already shown.
    keepPlaceWhenHidden({cbFornitore, btInfoCliFor, gbPagamento, gbTotali, eNote, gbRighe, gbDdt, btChiudi, btAnnulla,
                         btConferma, btNoteDipendenti, dtpDaDataNote, dtpADataNote,
                         findChild<QWidget*>(QStringLiteral("lbDaDataNote")),
                         findChild<QWidget*>(QStringLiteral("lbADataNote")), eScontoPerc, ePrezzoScontato, cbAttrezzatura,
                         findChild<QWidget*>(QStringLiteral("btModificaFito")),
                         findChild<QWidget*>(QStringLiteral("btModificaFerti")),
                         findChild<QWidget*>(QStringLiteral("btModificaLavo")), eDataPat, eNumPat});
    // These are the columns that hold the fields; the caption columns between them keep their
    // natural width.
    for (int c : {1, 4, 6, 8})
        g->setColumnStretch(c, 1);
    // refresh() makes this label bold through its style sheet, which is not set yet, so the text
    // is measured in a bold copy of the font. Measured in the plain font the label would be too
    // narrow.
    QFont bold = lbMagazzino->font();
    bold.setBold(true);
    lbMagazzino->setFixedWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("- SCARICO MAG.")) + 8);
    lbNart->setMinimumWidth(lbNart->fontMetrics().horizontalAdvance(QStringLiteral("9999   PROD. INSERITI")) + 8);
    lbNart->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Dates, quantities, prices and totals show whole in their widest form.
    for (QDateEdit* d : {dtpDataDoc, dtpDataDDT, dtpDaDataNote, dtpADataNote})
        fitDateField(d);
    fitDateField(eDataPat);
    for (QLineEdit* e : {eQta, ePrezzo, ePrezzoScontato, ePrezzoConf})
        fitAmountField(e, 6);
    fitAmountField(eScontoPerc, 3);
    for (QLineEdit* e : {eImporto, eImponibile, eImposta, eTotale})
        fitAmountField(e, 7);
    dbgDoc->verticalHeader()->setVisible(false);
    // Boxes still on Qt's default policy would take the width of their longest entry when first
    // shown. They get a minimum of six characters instead, so that long names do not stretch the
    // form; a box given another policy is left alone.
    for (QComboBox* cb : findChildren<QComboBox*>())
        if (cb->sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow) {
            cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            cb->setMinimumContentsLength(6);
        }

    // The toolkit holds the figures, each named by the caption beside it: a
    // typed point is the decimal comma, a text that is no figure is refused
    // at once, and each shows, when left, the figure its column keeps; the
    // logic takes them from there.
    holdFigure(eQta, DocumentEntryLogic::figureDecimals(Figure::Quantita), m_logic.figureCaption(Figure::Quantita));
    holdFigure(ePrezzo, DocumentEntryLogic::figureDecimals(Figure::Prezzo), m_logic.figureCaption(Figure::Prezzo));
    holdFigure(eScontoPerc, DocumentEntryLogic::figureDecimals(Figure::Sconto), m_logic.figureCaption(Figure::Sconto),
               FigureKind::Percent);
    // A line may take goods back or allow a price off: its quantity and its
    // price may be negative; packs, their count and price never are.
    letFigureBeNegative(eQta);
    letFigureBeNegative(ePrezzo);
    // The price's caption follows the document ("Prezzo UM" on a sale,
    // "Costo UM" on a purchase): its refusals name what the label shows.
    lbPrezzo->setBuddy(ePrezzo);
    ePrezzo->setProperty(kCaptionFromScreen, true);
    holdFigure(ePrezzoConf, DocumentEntryLogic::figureDecimals(Figure::Prezzo), QStringLiteral("€ a Conf"));
    holdFigure(eConfDa, DocumentEntryLogic::figureDecimals(Figure::Quantita), QStringLiteral("Conf da"));
    // Packs are counted whole, so this field has no decimals.
    holdFigure(eNConf, 0, QStringLiteral("N.Conf"));
    bindFigureToColumn(eNDoc, ColumnRef{DbRole::Main, QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("NUMERO_DOC")},
                       QStringLiteral("Numero"));
    holdFigure(eNDocInterno, 0, QStringLiteral("N. Interno"));
    // The texts the form writes itself take at most what their columns hold.
    const QList<QPair<QWidget*, EntryTextField>> texts{{eNote, kFieldNote},
                                                       {eNumeroDDT, kFieldDdtRif},
                                                       {cbSessionale, kFieldSessionale},
                                                       {eDescrizionePersonalizzata, kFieldDescrArticolo},
                                                       {eDescPersTipolavo, kFieldDescrLavoro},
                                                       {reInsModNote, kFieldNoteArticolo}};
    // Header texts and line texts are all checked against columns of the same table; each field
    // brings its own column and the caption to name it by.
    for (const auto& [w, f] : texts)
        bindTextToColumn(w, QStringLiteral("DOCUMENTI_GEST"), f.column, f.caption);

    // ---- Wiring: each control hands its change to the logic ----
    auto guarded = [this](auto fn) {
        return [this, fn](auto&&...) {
            if (m_filling)
                return;
            fn();
            refresh();
        };
    };
    // The boxes are connected through activated, which is sent when the user picks an entry and
    // not when code sets the index.
    connect(cbTipoDoc, &QComboBox::activated, this, guarded([this] { m_logic.setTipoDoc(cbTipoDoc->currentText()); }));
    connect(cbAzienda, &QComboBox::activated, this, guarded([this] {
        m_logic.setAzienda(entryform::idOf(cbAzienda));
        // Equipment and operators are listed anew after the company is set, as the logic may offer
        // others for it. The refresh that follows selects the line's own again.
        entryform::fillChoices(cbAttrezzatura, m_logic.equipment());
        const QSignalBlocker b(cbOperatore);
        cbOperatore->clear();
        cbOperatore->addItems(m_logic.operators());
    }));
    // Connected without the guard and ahead of the handler that tells the logic, so it runs first;
    // the refresh after it then finds the period already in place. A date of 10/04/2025 gives
    // 01/04/2025 to 30/04/2025.
    connect(dtpDataDoc, &QDateEdit::dateChanged, this, [this] {
        const QDate d = dtpDataDoc->date();
        dtpDaDataNote->setDate(QDate(d.year(), d.month(), 1));
        dtpADataNote->setDate(QDate(d.year(), d.month(), d.daysInMonth()));
    });
    connect(btNoteDipendenti, &QPushButton::clicked, this, [this] {
        const auto notes = noteDipendenti(m_logic.header().cliFor, dtpDaDataNote->date(), dtpADataNote->date());
        // No result and an empty one are treated alike: the window of notes is simply not opened.
        if (!notes || notes->isEmpty())
            return;
        InfoDialog info(this);
        info.setWindowTitle(QStringLiteral("Note Dipendenti"));
        // The notes open over the left edge of the form, 450 pixels wide and as tall as the form.
        info.setGeometry(QRect(geometry().left(), geometry().top(), 450, height()));
        setOwnGround(info.reInfo, QColor(52, 55, 62));
        info.reInfo->setHtml(employeeNotesHtml(*notes));
        // Puts the cursor back at the top, so that long notes are read from their beginning.
        info.reInfo->moveCursor(QTextCursor::Start);
        info.exec();
    });
    // The date field reports changes while it is being typed in, so the logic may be given dates
    // passed through on the way to the final one.
    connect(dtpDataDoc, &QDateEdit::dateChanged, this, guarded([this] {
        m_logic.setDataDoc(dtpDataDoc->date());
        // Licences are valid up to a day: the operators follow the date.
        const QSignalBlocker b(cbOperatore);
        cbOperatore->clear();
        cbOperatore->addItems(m_logic.operators());
    }));
    connect(cbSessionale, &QComboBox::activated, this, guarded([this] { m_logic.setSessionale(cbSessionale->currentText()); }));
    // Leaving the field after picking from the list hands over the same text once more, so
    // setSessionale() has to bear being called twice with one value.
    connect(cbSessionale->lineEdit(), &QLineEdit::editingFinished, this,
            guarded([this] { m_logic.setSessionale(cbSessionale->currentText()); }));
    // clicked is sent for the user's own action and not for setChecked(), unlike toggled.
    connect(cbSessionalePrima, &QCheckBox::clicked, this,
            guarded([this] { m_logic.setSessionalePrima(cbSessionalePrima->isChecked()); }));
    connect(eNDoc, &QLineEdit::editingFinished, this, guarded([this] { m_logic.setNDoc(figureFieldText(eNDoc)); }));
    connect(cbCausali, &QComboBox::activated, this, guarded([this] { m_logic.setCausale(entryform::idOf(cbCausali)); }));
    connect(cbFornitore, &QComboBox::activated, this, guarded([this] { m_logic.setCliFor(entryform::idOf(cbFornitore)); }));
    connect(cbPagamento, &QComboBox::activated, this, guarded([this] { m_logic.setPagamento(entryform::idOf(cbPagamento)); }));
    connect(eNote, &QLineEdit::editingFinished, this, guarded([this] { m_logic.setNote(eNote->text()); }));
    connect(eNumeroDDT, &QLineEdit::editingFinished, this, guarded([this] { m_logic.setDdtRif(eNumeroDDT->text()); }));
    connect(dtpDataDDT, &QDateEdit::dateChanged, this, guarded([this] { m_logic.setDataDdtRif(dtpDataDDT->date()); }));

    const QList<QPair<QRadioButton*, LineKind>> radios{
        {rbFito, LineKind::Fito}, {rbFerti, LineKind::Ferti}, {rbArt, LineKind::Articolo}, {rbLav, LineKind::Lavoro}};
    for (const auto& [rb, kind] : radios)
        connect(rb, &QRadioButton::clicked, this, guarded([this, kind = kind] { m_logic.chooseKind(kind); }));
    const QList<QPair<QComboBox*, LineKind>> products{{cbFitofarmaco, LineKind::Fito},
                                                      {cbFertilizzante, LineKind::Ferti},
                                                      {cbArticolo, LineKind::Articolo},
                                                      {cbTipoLavo, LineKind::Lavoro}};
    for (const auto& [cb, kind] : products)
        connect(cb, &QComboBox::activated, this,
                guarded([this, cb = cb, kind = kind] { m_logic.chooseProduct(kind, entryform::idOf(cb)); }));
    connect(cbOperatore, &QComboBox::activated, this, guarded([this] {
        // Takes the number before the first hyphen, as refreshLine() does when it looks for the
        // entry. An entry without a leading number gives 0, which stands for no operator.
        m_logic.chooseOperator(cbOperatore->currentText().section(QLatin1Char('-'), 0, 0).toLongLong());
    }));
    // Equipment, VAT rate and the stock box are written straight into the line, without a setter,
    // so these handlers themselves start no recalculation.
    connect(cbAttrezzatura, &QComboBox::activated, this, guarded([this] { m_logic.line.attrezzatura = entryform::idOf(cbAttrezzatura); }));
    connect(cbUM, &QComboBox::activated, this, guarded([this] { m_logic.setUm(cbUM->currentText()); }));
    connect(cbIva, &QComboBox::activated, this, guarded([this] { m_logic.line.iva = cbIva->currentText(); }));
    connect(cbMovimentaMag, &QCheckBox::clicked, this, guarded([this] { m_logic.line.magazzino = cbMovimentaMag->isChecked(); }));
    const QList<QPair<QLineEdit*, Figure>> figures{
        {eQta, Figure::Quantita}, {ePrezzo, Figure::Prezzo}, {eScontoPerc, Figure::Sconto}};
    for (const auto& [e, f] : figures)
        connect(e, &QLineEdit::editingFinished, this, guarded([this, e = e, f = f] {
            // A message raised while a figure is being taken can move the focus and end the
            // editing a second time. The flag makes the inner call leave the logic alone.
            if (m_taking)
                return;
            m_taking = true;
            // The typed text is read before anything else can rewrite the field. readLine(e) then
            // brings the other figures up to date while the line still holds this one's earlier
            // value, and setFigure() receives the new one.
            const QString typed = figureFieldText(e);
            readLine(e);
            m_logic.setFigure(f, typed);
            m_taking = false;
        }));
    // What the packs work out (the quantity, the unit price, the amount) is
    // held to what the line keeps as a pack field is left: past it the pack
    // figure is refused, naming it, and goes back to what it held.
    for (const auto& [e, caption] : {std::pair{ePrezzoConf, QStringLiteral("€ a Conf")},
                                     std::pair{eConfDa, QStringLiteral("Conf da")},
                                     std::pair{eNConf, QStringLiteral("N.Conf")}}) {
        holdComputedFigure(e, [this, caption = caption](QLineEdit*) {
            // The line must hold the figure just typed before packsRefusal() judges it, so the
            // fields are read first.
            readLine();
            return m_logic.packsRefusal(caption);
        });
        connect(e, &QLineEdit::editingFinished, this, guarded([this, e = e] {
            leaveTypedFigure(e);
            // No field is left out here: all three pack figures reach the line together, and
            // recomputePacks() works from them.
            readLine();
            m_logic.recomputePacks();
        }));
    }
    connect(btInfoCliFor, &QPushButton::clicked, this, [this] {
        const bool show = !mmInfoCliFor->isVisible();
        mmInfoCliFor->setVisible(show);
        btInfoCliFor->setText(show ? QStringLiteral("-  INFO") : QStringLiteral("+  INFO"));
        // refresh() fills the details only when the panel is visible, so it has to come after
        // setVisible().
        refresh();
    });
    connect(btConfezioni, &QPushButton::clicked, this, [this] {
        const bool show = !pnConfezioni->isVisible();
        pnConfezioni->setVisible(show);
        btConfezioni->setText(show ? QStringLiteral("NASCONDI CONFEZIONI") : QStringLiteral("VISUALIZZA CONFEZIONI"));
        // Closing the packs also empties their figures in the line, so that no pack value stays
        // behind unseen; the refresh then clears the fields. Opening changes nothing in the line
        // and needs no refresh.
        if (!show) {
            m_logic.line.prezzoConf.clear();
            m_logic.line.confDa.clear();
            m_logic.line.nConf.clear();
            refresh();
        }
    });
    // Serves both inserting and modifying. The custom descriptions and the line's note have no
    // handler of their own and reach the logic through readLine(), so it must run before
    // storeLine().
    auto store = [this](const QString& modo) {
        readLine();
        m_logic.currentLine = currentLineId();
        try {
            // The selected row's id goes along in both modes; the mode tells the logic what to do
            // with it. A database error is shown and the form stays open, redrawn from the logic's
            // state.
            m_logic.storeLine(modo, currentLineId());
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
        refresh();
    };
    // store is captured by copy: it is local to build(), and a reference to it would be dead by
    // the time of the click.
    connect(btInserisci, &QPushButton::clicked, this, [store] { store(kInserimento); });
    connect(btModifica, &QPushButton::clicked, this, [store] { store(kModifica); });
    connect(btElimina, &QPushButton::clicked, this, [this] {
        try {
            // The handler itself asks nothing before deleting; it passes on the selected row's id
            // and redraws the list whether or not the database refused.
            m_logic.deleteLine(currentLineId());
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
        refresh();
    });
    connect(dbgDoc, &QTableView::doubleClicked, this, [this] {
        // The first press of the double click has already made the row current, so currentLineId()
        // is the row under the pointer.
        m_logic.copyLine(currentLineId());
        refresh();
    });
    // Keeps the logic's current line equal to the selection, including when refresh() restores it.
    // The selection model is made by setModel(), so this must come after it, and setting another
    // model later would need a new connection.
    connect(dbgDoc->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_logic.currentLine = currentLineId(); });
    // For each master the first button opens an empty record and the second the one chosen in the
    // line.
    connect(btNuovoFito, &QPushButton::clicked, this, [this] { openMaster(openers::kFito, true); });
    connect(btModFito, &QPushButton::clicked, this, [this] { openMaster(openers::kFito, false); });
    connect(btNuovoFerti, &QPushButton::clicked, this, [this] { openMaster(openers::kFertilizzante, true); });
    connect(btModFerti, &QPushButton::clicked, this, [this] { openMaster(openers::kFertilizzante, false); });
    connect(btNuovoLav, &QPushButton::clicked, this, [this] { openMaster(openers::kTipoLavo, true); });
    connect(btModLav, &QPushButton::clicked, this, [this] { openMaster(openers::kTipoLavo, false); });

    connect(btConferma, &QPushButton::clicked, this, &DocumentEntryForm::accept);
    connect(btAnnulla, &QPushButton::clicked, this, &DocumentEntryForm::reject);
    // Unlike ANNULLA DOC this discards without asking, so it relies on the logic's visibility() to
    // show the button only when closing that way is meant.
    connect(btChiudi, &QPushButton::clicked, this, [this] {
        m_logic.discard();
        done(QDialog::Accepted);
    });
    connect(btStampa, &QPushButton::clicked, this, [this] { m_logic.print(this); });
    // These are the boxes eventFilter() knows; a further lookup to be emptied with Shift+Esc needs
    // an entry here and a branch there.
    for (QComboBox* cb : {cbAzienda, cbCausali, cbFornitore, cbPagamento})
        cb->installEventFilter(this);
}

} // namespace orv::accounting
