#include "DocumentEntryForm.h"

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

namespace {

template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

qint64 idOf(const QComboBox* cb) { return cb->currentIndex() >= 0 ? cb->currentData().toLongLong() : 0; }

void selectId(QComboBox* cb, qint64 id) {
    const int i = id > 0 ? cb->findData(id) : -1;
    cb->setCurrentIndex(i);
}

void fillChoices(QComboBox* cb, const QList<Choice>& list) {
    const QSignalBlocker b(cb);
    const qint64 keep = idOf(cb);
    cb->clear();
    for (const Choice& c : list)
        cb->addItem(c.text, c.id);
    selectId(cb, keep);
}

void selectText(QComboBox* cb, const QString& text) {
    const QSignalBlocker b(cb);
    const int i = cb->findText(text);
    if (i >= 0 || !cb->isEditable())
        cb->setCurrentIndex(i);
    else
        cb->setEditText(text);
}

// The series box: the account's series are read (a pass over all the
// document lines) only when the user comes to the box, not at every
// opening; the text shown stays as it was.
class SeriesBox : public QComboBox {
public:
    SeriesBox(QWidget* parent, std::function<QStringList()> load) : QComboBox(parent), m_load(std::move(load)) {}
    void reset() {
        const QSignalBlocker b(this);
        clear();
        m_loaded = false;
    }
    void showPopup() override {
        ensureLoaded();
        QComboBox::showPopup();
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        ensureLoaded();
        QComboBox::focusInEvent(e);
    }

private:
    void ensureLoaded() {
        if (m_loaded)
            return;
        m_loaded = true;
        const QString shown = currentText();
        {
            const QSignalBlocker b(this);
            addItems(m_load());
        }
        selectText(this, shown);
    }
    std::function<QStringList()> m_load;
    bool m_loaded = false;
};

void setText(QLineEdit* e, const QString& t) {
    if (e->text() != t) {
        const QSignalBlocker b(e);
        e->setText(t);
    }
}

// A figure the logic gives back: a field that holds it already keeps the
// form it shows.
void setFigure(QLineEdit* e, const QString& t) {
    const QSignalBlocker b(e);
    setFigureText(e, t);
}

} // namespace

DocumentEntryForm::DocumentEntryForm(QWidget* owner) : EditorForm(owner) {
    setWindowTitle(QStringLiteral("INSERIMENTO NUOVO DOCUMENTO"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_logic.setUnit(&unit());
    m_logic.renewUnit = [this] { return &renewUnit(); };
    build();
}

void DocumentEntryForm::build() {
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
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
    eNDocInterno->setEnabled(false);
    cbSessionale = named(new SeriesBox(gbTesta, [this] { return m_logic.seriesList(); }), "cbSessionale");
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
    rbFito->setChecked(true);
    for (auto* rb : {rbFito, rbFerti, rbArt, rbLav})
        kinds->addWidget(rb);
    kinds->addStretch();
    lv->addLayout(kinds);

    stProdotto = new QStackedWidget(gbRighe);
    auto page = [this](QWidget*& out) {
        out = new QWidget(stProdotto);
        auto* h = new QHBoxLayout(out);
        h->setContentsMargins(0, 0, 0, 0);
        stProdotto->addWidget(out);
        return h;
    };
    QWidget* p = nullptr;
    auto* hf = page(p);
    cbFitofarmaco = named(new QComboBox(p), "cbFitofarmaco");
    auto* btNuovoFito = named(new QPushButton(QStringLiteral("Nuovo Fito"), p), "btNuovoFito");
    auto* btModFito = named(new QPushButton(QStringLiteral("Modifica Fito"), p), "btModificaFito");
    cbOperatore = named(new QComboBox(p), "cbOperatore");
    eDataPat = named(new QLineEdit(p), "eDataPat");
    eNumPat = named(new QLineEdit(p), "eNumPat");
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
    cbUM->addItems(DocumentEntryLogic::umChoices());
    cbIva = named(new QComboBox(gbRighe), "cbIva");
    cbIva->addItems(DocumentEntryLogic::ivaChoices());
    eQta = named(new QLineEdit(gbRighe), "eQta");
    ePrezzo = named(new QLineEdit(gbRighe), "ePrezzo");
    eScontoPerc = named(new QLineEdit(gbRighe), "eScontoPerc");
    ePrezzoScontato = named(new QLineEdit(gbRighe), "ePrezzoScontato");
    ePrezzoScontato->setReadOnly(true);
    eImporto = named(new QLineEdit(gbRighe), "eImporto");
    eImporto->setReadOnly(true);
    cbMovimentaMag = named(new QCheckBox(QStringLiteral("Magazzino "), gbRighe), "cbMovimentaMag");
    btConfezioni = named(new QPushButton(QStringLiteral("VISUALIZZA CONFEZIONI"), gbRighe), "btConfezioni");
    lbPrezzo = named(new QLabel(QStringLiteral("Costo UM"), gbRighe), "lbPrezzo");
    const QStringList heads{QStringLiteral("UM"), QStringLiteral("Q.ta"), QString(), QStringLiteral("Sconto %"),
                            QStringLiteral("Prezzo - Sc."), QStringLiteral("Importo"), QStringLiteral("Iva % (*)")};
    QList<QWidget*> cells{cbUM, eQta, ePrezzo, eScontoPerc, ePrezzoScontato, eImporto, cbIva};
    for (int i = 0; i < cells.size(); ++i) {
        vals->addWidget(i == 2 ? static_cast<QWidget*>(lbPrezzo) : new QLabel(heads[i], gbRighe), 0, i);
        vals->addWidget(cells[i], 1, i);
    }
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
    m_lines = new DocumentLinesModel(dbgDoc);
    dbgDoc->setModel(m_lines);
    dbgDoc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDoc->setSelectionBehavior(QAbstractItemView::SelectRows);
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
    for (auto* b : {btStampa, btChiudi, btAnnulla, btConferma})
        b->setAutoDefault(false);
    buttons->addWidget(btStampa);
    btNoteDipendenti = named(new QPushButton(QStringLiteral("Vedi Note Dipendenti"), this), "btNoteDipendenti");
    btNoteDipendenti->setAutoDefault(false);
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
    for (int c : {1, 4, 6, 8})
        g->setColumnStretch(c, 1);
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
    connect(cbTipoDoc, &QComboBox::activated, this, guarded([this] { m_logic.setTipoDoc(cbTipoDoc->currentText()); }));
    connect(cbAzienda, &QComboBox::activated, this, guarded([this] {
        m_logic.setAzienda(idOf(cbAzienda));
        fillChoices(cbAttrezzatura, m_logic.equipment());
        const QSignalBlocker b(cbOperatore);
        cbOperatore->clear();
        cbOperatore->addItems(m_logic.operators());
    }));
    connect(dtpDataDoc, &QDateEdit::dateChanged, this, [this] {
        const QDate d = dtpDataDoc->date();
        dtpDaDataNote->setDate(QDate(d.year(), d.month(), 1));
        dtpADataNote->setDate(QDate(d.year(), d.month(), d.daysInMonth()));
    });
    connect(btNoteDipendenti, &QPushButton::clicked, this, [this] {
        const auto notes = noteDipendenti(m_logic.header().cliFor, dtpDaDataNote->date(), dtpADataNote->date());
        if (!notes || notes->isEmpty())
            return;
        InfoDialog info(this);
        info.setWindowTitle(QStringLiteral("Note Dipendenti"));
        info.setGeometry(QRect(geometry().left(), geometry().top(), 450, height()));
        setOwnGround(info.reInfo, QColor(52, 55, 62));
        info.reInfo->setHtml(employeeNotesHtml(*notes));
        info.reInfo->moveCursor(QTextCursor::Start);
        info.exec();
    });
    connect(dtpDataDoc, &QDateEdit::dateChanged, this, guarded([this] {
        m_logic.setDataDoc(dtpDataDoc->date());
        // Licences are valid up to a day: the operators follow the date.
        const QSignalBlocker b(cbOperatore);
        cbOperatore->clear();
        cbOperatore->addItems(m_logic.operators());
    }));
    connect(cbSessionale, &QComboBox::activated, this, guarded([this] { m_logic.setSessionale(cbSessionale->currentText()); }));
    connect(cbSessionale->lineEdit(), &QLineEdit::editingFinished, this,
            guarded([this] { m_logic.setSessionale(cbSessionale->currentText()); }));
    connect(cbSessionalePrima, &QCheckBox::clicked, this,
            guarded([this] { m_logic.setSessionalePrima(cbSessionalePrima->isChecked()); }));
    connect(eNDoc, &QLineEdit::editingFinished, this, guarded([this] { m_logic.setNDoc(figureFieldText(eNDoc)); }));
    connect(cbCausali, &QComboBox::activated, this, guarded([this] { m_logic.setCausale(idOf(cbCausali)); }));
    connect(cbFornitore, &QComboBox::activated, this, guarded([this] { m_logic.setCliFor(idOf(cbFornitore)); }));
    connect(cbPagamento, &QComboBox::activated, this, guarded([this] { m_logic.setPagamento(idOf(cbPagamento)); }));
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
                guarded([this, cb = cb, kind = kind] { m_logic.chooseProduct(kind, idOf(cb)); }));
    connect(cbOperatore, &QComboBox::activated, this, guarded([this] {
        m_logic.chooseOperator(cbOperatore->currentText().section(QLatin1Char('-'), 0, 0).toLongLong());
    }));
    connect(cbAttrezzatura, &QComboBox::activated, this, guarded([this] { m_logic.line.attrezzatura = idOf(cbAttrezzatura); }));
    connect(cbUM, &QComboBox::activated, this, guarded([this] { m_logic.setUm(cbUM->currentText()); }));
    connect(cbIva, &QComboBox::activated, this, guarded([this] { m_logic.line.iva = cbIva->currentText(); }));
    connect(cbMovimentaMag, &QCheckBox::clicked, this, guarded([this] { m_logic.line.magazzino = cbMovimentaMag->isChecked(); }));
    const QList<QPair<QLineEdit*, Figure>> figures{
        {eQta, Figure::Quantita}, {ePrezzo, Figure::Prezzo}, {eScontoPerc, Figure::Sconto}};
    for (const auto& [e, f] : figures)
        connect(e, &QLineEdit::editingFinished, this, guarded([this, e = e, f = f] {
            if (m_taking)
                return;
            m_taking = true;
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
            readLine();
            return m_logic.packsRefusal(caption);
        });
        connect(e, &QLineEdit::editingFinished, this, guarded([this, e = e] {
            leaveTypedFigure(e);
            readLine();
            m_logic.recomputePacks();
        }));
    }
    connect(btInfoCliFor, &QPushButton::clicked, this, [this] {
        const bool show = !mmInfoCliFor->isVisible();
        mmInfoCliFor->setVisible(show);
        btInfoCliFor->setText(show ? QStringLiteral("-  INFO") : QStringLiteral("+  INFO"));
        refresh();
    });
    connect(btConfezioni, &QPushButton::clicked, this, [this] {
        const bool show = !pnConfezioni->isVisible();
        pnConfezioni->setVisible(show);
        btConfezioni->setText(show ? QStringLiteral("NASCONDI CONFEZIONI") : QStringLiteral("VISUALIZZA CONFEZIONI"));
        if (!show) {
            m_logic.line.prezzoConf.clear();
            m_logic.line.confDa.clear();
            m_logic.line.nConf.clear();
            refresh();
        }
    });
    auto store = [this](const QString& modo) {
        readLine();
        m_logic.currentLine = currentLineId();
        try {
            m_logic.storeLine(modo, currentLineId());
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
        refresh();
    };
    connect(btInserisci, &QPushButton::clicked, this, [store] { store(kInserimento); });
    connect(btModifica, &QPushButton::clicked, this, [store] { store(kModifica); });
    connect(btElimina, &QPushButton::clicked, this, [this] {
        try {
            m_logic.deleteLine(currentLineId());
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
        refresh();
    });
    connect(dbgDoc, &QTableView::doubleClicked, this, [this] {
        m_logic.copyLine(currentLineId());
        refresh();
    });
    connect(dbgDoc->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_logic.currentLine = currentLineId(); });
    connect(btNuovoFito, &QPushButton::clicked, this, [this] { openMaster(openers::kFito, true); });
    connect(btModFito, &QPushButton::clicked, this, [this] { openMaster(openers::kFito, false); });
    connect(btNuovoFerti, &QPushButton::clicked, this, [this] { openMaster(openers::kFertilizzante, true); });
    connect(btModFerti, &QPushButton::clicked, this, [this] { openMaster(openers::kFertilizzante, false); });
    connect(btNuovoLav, &QPushButton::clicked, this, [this] { openMaster(openers::kTipoLavo, true); });
    connect(btModLav, &QPushButton::clicked, this, [this] { openMaster(openers::kTipoLavo, false); });

    connect(btConferma, &QPushButton::clicked, this, &DocumentEntryForm::accept);
    connect(btAnnulla, &QPushButton::clicked, this, &DocumentEntryForm::reject);
    connect(btChiudi, &QPushButton::clicked, this, [this] {
        m_logic.discard();
        done(QDialog::Accepted);
    });
    connect(btStampa, &QPushButton::clicked, this, [this] { m_logic.print(this); });
    for (QComboBox* cb : {cbAzienda, cbCausali, cbFornitore, cbPagamento})
        cb->installEventFilter(this);
}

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
            if (l.tipoLavo <= 0)
                return;
            req.record = l.tipoLavo;
        }
    } else if (id == QLatin1String(openers::kFito)) {
        req.args.insert(QStringLiteral("caption"), QStringLiteral("**INSERIMENTO** FITOFARMACO"));
    }
    AreaRegistry::current().open(id, req);
    fillProducts();
    refresh();
}

void DocumentEntryForm::showEvent(QShowEvent* e) {
    if (!m_opened) {
        m_opened = true;
        const bool modifica = frmSTATO == kModifica;
        setWindowTitle(modifica ? QStringLiteral("MODIFICA DOCUMENTO") : QStringLiteral("INSERIMENTO NUOVO DOCUMENTO"));
        if (!m_logic.open(modifica ? kModifica : kInserimento, nDocInterno, label, magazzino)) {
            Prompter::instance().message(notFoundText(), Prompter::Kind::Warning);
            QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        }
        fillLists();
        refresh();
    }
    QDialog::showEvent(e);
}

void DocumentEntryForm::fillLists() {
    m_filling = true;
    {
        const QSignalBlocker b(cbTipoDoc);
        cbTipoDoc->clear();
        cbTipoDoc->addItems(DocumentEntryLogic::documentTypeList(m_logic.frmSTATO == kModifica));
    }
    fillChoices(cbAzienda, m_logic.companies());
    fillChoices(cbCausali, m_logic.reasons());
    fillChoices(cbFornitore, m_logic.parties());
    fillChoices(cbPagamento, m_logic.paymentTerms());
    fillChoices(cbAttrezzatura, m_logic.equipment());
    static_cast<SeriesBox*>(cbSessionale)->reset();
    {
        const QSignalBlocker b(cbOperatore);
        cbOperatore->clear();
        cbOperatore->addItems(m_logic.operators());
    }
    fillProducts();
    m_filling = false;
}

void DocumentEntryForm::fillProducts() {
    fillChoices(cbFitofarmaco, m_logic.products(LineKind::Fito));
    fillChoices(cbFertilizzante, m_logic.products(LineKind::Ferti));
    fillChoices(cbArticolo, m_logic.products(LineKind::Articolo));
    fillChoices(cbTipoLavo, m_logic.products(LineKind::Lavoro));
}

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

qint64 DocumentEntryForm::currentLineId() const {
    return m_lines->lineId(dbgDoc->currentIndex().row());
}

void DocumentEntryForm::refresh() {
    m_filling = true;
    const DocumentHeader& h = m_logic.header();
    const Visibility vis = m_logic.visibility();
    if (m_logic.tipoEnabled && cbTipoDoc->count() && cbTipoDoc->findText(QStringLiteral("CHIUSURA LAVORI")) >= 0 &&
        m_logic.frmSTATO != kModifica) {
        const QSignalBlocker b(cbTipoDoc);
        cbTipoDoc->clear();
        cbTipoDoc->addItems(DocumentEntryLogic::documentTypeList(false));
    }
    selectText(cbTipoDoc, h.tipoDoc);
    cbTipoDoc->setEnabled(m_logic.tipoEnabled);
    lbMagazzino->setText(m_logic.stockLabel());
    lbMagazzino->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; background: #2b2f36").arg(m_logic.stockColour()));
    selectId(cbAzienda, h.azienda);
    {
        const QSignalBlocker b(dtpDataDoc);
        dtpDataDoc->setDate(h.dataDoc);
    }
    setFigure(eNDocInterno, m_logic.nDocInterno);
    selectText(cbSessionale, h.sessionale);
    {
        const QSignalBlocker b(cbSessionalePrima);
        cbSessionalePrima->setChecked(h.sessionalePrima);
    }
    setFigure(eNDoc, h.nDoc);
    setText(eNDocFinale, h.nDocFinale);
    const QString numberColour = m_logic.fgGiaInserito ? QStringLiteral("red") : QStringLiteral("green");
    for (QLineEdit* e : {eNDoc, eNDocFinale})
        e->setStyleSheet(QStringLiteral("color: %1").arg(numberColour));
    selectId(cbCausali, h.causale);
    selectId(cbFornitore, h.cliFor);
    selectId(cbPagamento, h.pagamento);
    setText(eNote, h.note);
    setText(eNumeroDDT, h.ddtRif);
    {
        const QSignalBlocker b(dtpDataDDT);
        dtpDataDDT->setDate(h.dataDdtRif);
    }
    lbOkkioMag->setText(m_logic.lbOkkioMag);

    cbFornitore->setVisible(vis.cliFor);
    btInfoCliFor->setVisible(vis.info);
    if (!vis.info) {
        mmInfoCliFor->hide();
        btInfoCliFor->setText(QStringLiteral("+  INFO"));
    }
    if (mmInfoCliFor->isVisible())
        mmInfoCliFor->setPlainText(m_logic.partyInfo());
    gbPagamento->setVisible(vis.pagamento);
    gbTotali->setVisible(vis.totali);
    eNote->setVisible(vis.note);
    gbRighe->setVisible(vis.righe);
    gbDdt->setVisible(vis.ddtRif);
    btChiudi->setVisible(vis.chiudi);
    for (QWidget* w : {static_cast<QWidget*>(btNoteDipendenti), static_cast<QWidget*>(dtpDaDataNote),
                       static_cast<QWidget*>(dtpADataNote), findChild<QWidget*>(QStringLiteral("lbDaDataNote")),
                       findChild<QWidget*>(QStringLiteral("lbADataNote"))})
        if (w)
            w->setVisible(vis.noteDipendenti);
    {
        // The notes' period follows the month of the document date.
        const QDate d = dtpDataDoc->date();
        const QDate first(d.year(), d.month(), 1);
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
    eImponibile->setText(m_logic.totalImponibile().rounded(2).toItalian(2));
    eImposta->setText(m_logic.totalImposta().rounded(2).toItalian(2));
    eTotale->setText(m_logic.totalDocumento().rounded(2).toItalian(2));
    mmIva->setPlainText(m_logic.vatSummary());
    reScadenze->setPlainText(m_logic.duePreview());
    m_filling = false;
}

void DocumentEntryForm::refreshLine() {
    const LineInput& l = m_logic.line;
    QRadioButton* rb[] = {rbFito, rbFerti, rbArt, rbLav};
    rb[int(l.kind)]->setChecked(true);
    stProdotto->setCurrentIndex(int(l.kind));
    selectId(cbFitofarmaco, l.fito);
    selectId(cbFertilizzante, l.ferti);
    selectId(cbArticolo, l.articolo);
    selectId(cbTipoLavo, l.tipoLavo);
    selectId(cbAttrezzatura, l.attrezzatura);
    {
        const QSignalBlocker b(cbOperatore);
        int i = 0;
        if (l.operatore > 0)
            for (int k = 1; k < cbOperatore->count(); ++k)
                if (cbOperatore->itemText(k).section(QLatin1Char('-'), 0, 0).toLongLong() == l.operatore)
                    i = k;
        cbOperatore->setCurrentIndex(i);
    }
    cbAttrezzatura->setVisible(m_logic.attrezzaturaVisible);
    for (const auto& [name, shown] : {std::pair{"btModificaFito", l.fito > 0}, std::pair{"btModificaFerti", l.ferti > 0},
                                      std::pair{"btModificaLavo", l.tipoLavo > 0}})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
            b->setVisible(shown);
    setText(eDataPat, m_logic.licenceDate);
    setText(eNumPat, m_logic.licenceNumber);
    eDataPat->setVisible(l.operatore > 0);
    eNumPat->setVisible(l.operatore > 0);
    setText(eDescrizionePersonalizzata, l.descrArticolo);
    setText(eDescPersTipolavo, l.descrLavoro);
    lbTrovatoTL->setText(m_logic.lbTrovatoTL);
    {
        // The recorded unit of the chosen item is in the list and chosen.
        const QStringList units = m_logic.umList();
        QStringList shown;
        for (int i = 0; i < cbUM->count(); ++i)
            shown << cbUM->itemText(i);
        if (shown != units) {
            const QSignalBlocker b(cbUM);
            cbUM->clear();
            cbUM->addItems(units);
        }
    }
    selectText(cbUM, l.um);
    selectText(cbIva, l.iva);
    setFigure(eQta, l.qta);
    setFigure(ePrezzo, l.prezzo);
    setFigure(eScontoPerc, l.sconto);
    setText(ePrezzoScontato, l.prezzoScontato);
    setText(eImporto, l.importo);
    setFigure(ePrezzoConf, l.prezzoConf);
    setFigure(eConfDa, l.confDa);
    setFigure(eNConf, l.nConf);
    setText(reInsModNote, l.note);
    {
        const QSignalBlocker b(cbMovimentaMag);
        cbMovimentaMag->setChecked(l.magazzino);
    }
}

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
    done(QDialog::Accepted);
}

} // namespace orv::accounting
