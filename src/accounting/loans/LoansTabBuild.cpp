// The loans tab's controls: the list, the plan panel, the instalments and
// the payments, laid out and wired to the tab's actions (LoansTab.cpp).
#include "LoansTab.h"
#include "accounting/loans/LoanColumns.h"

#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/HeadingSort.h"
#include "LoansPanel.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "accounting/loans/PlanPrint.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/Conversions.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/window/OwnGround.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QSqlQuery>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orv::accounting::loans {

namespace {

// Builds a table that is read only and selects one whole row at a time, so the current row stands
// for one record. Column positions follow the order of cols: the constructor addresses dbgML's
// columns 1, 2, 8 and 9 by number, so reordering the list behind it means changing those numbers
// too.
QTableWidget* grid(QWidget* parent, const char* name, const QList<LoanColumn>& cols) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumnCount(int(cols.size()));
    QStringList titles;
    for (const LoanColumn& c : cols)
        titles << QString::fromUtf8(c.title);
    g->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < cols.size(); ++i)
        g->setColumnWidth(i, cols[i].width);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setWordWrap(false);
    // QTableWidget's own sorting would move a row as soon as its sort column is written, while the
    // filler still has other cells of that row to set. The constructor installs HeadingSort on
    // both tables instead.
    g->setSortingEnabled(false);
    setOwnGround(g, QColor(0x34, 0x37, 0x3E));
    return g;
}

// Gives a bare field with no limit of its own; the constructor then ties each one to its decimals
// with bindFigureToColumn() or holdFigure().
QLineEdit* amountEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

ColumnRef planColumn(const char* column) {
    return ColumnRef{DbRole::Main, QStringLiteral("PIANO_FINANZIARIO"), QLatin1String(column)};
}

// Starts on the program clock's date rather than asking the system directly. A QDateEdit has no
// empty state, so a date the user leaves alone reads as that day unless code sets another.
QDateEdit* picker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(Clock::today(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// With items, entry 0 is a blank that stands for no choice and the first item is entry 1: the five
// document types of cbTipoDocML make six entries. Without items the box stays empty, not even a
// blank is added, and its entries come later from fillCombo().
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    if (!items.isEmpty()) {
        c->addItem(QString());
        c->addItems(items);
    }
    // The width is taken from eight characters, not from the longest entry. Otherwise one long
    // party name would widen the whole entry panel, which is capped at 470 pixels and has no
    // horizontal scroll bar.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    return c;
}

} // namespace

// Works in a fixed order: create the widgets, fill the combos from the database, connect the
// signals, then set the starting state. Handlers capture this and read the member pointers when
// they run, so a widget must exist before anything can trigger its handler. Qt's parent links own
// the widgets; nothing here is deleted by hand.
LoansTab::LoansTab(QWidget* parent, AccountingWindowState* state) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("tsMutuiLeasing"));
    auto* main = new QHBoxLayout(this);

    // ---- The entry panel, scrolling on a small screen.
    auto* scroll = new QScrollArea(this);
    // Lets the panel follow the width of the scroll area; without it the panel would keep its own
    // size and leave a gap or be cut.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Provisional: the minimum is set again below, once the panel has its contents and can be
    // measured.
    scroll->setMinimumWidth(380);
    scroll->setMaximumWidth(470);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget() takes ownership of it and places it in the
    // scroll area's viewport.
    auto* panel = new QGroupBox(QStringLiteral("INSERISCI (MUTUO - LEASING - SCADENZE)"));
    scroll->setWidget(panel);
    auto* pl = new QVBoxLayout(panel);
    auto* head = new QFormLayout;
    cbTipoML = combo(panel, "cbTipoML", kindItems());
    cbAziendaML = combo(panel, "cbAziendaML");
    eDescML = new QLineEdit(panel);
    eDescML->setObjectName(QStringLiteral("eDescML"));
    bindTextToColumn(eDescML, QStringLiteral("PIANO_FINANZIARIO"), QStringLiteral("DESCRIZIONE"),
                     QStringLiteral("Descrizione"));
    cbCliForML = combo(panel, "cbCliForML");
    cbCreditoDebitoML = combo(panel, "cbCreditoDebitoML", directionItems());
    enDocIntML = new QLineEdit(panel);
    enDocIntML->setObjectName(QStringLiteral("enDocIntML"));
    enDocIntML->setReadOnly(true);
    head->addRow(QStringLiteral("Tipo Inserimento"), cbTipoML);
    head->addRow(QStringLiteral("Azienda"), cbAziendaML);
    head->addRow(QStringLiteral("Descrizione"), eDescML);
    head->addRow(QStringLiteral("Cli - For"), cbCliForML);
    head->addRow(QStringLiteral("Credito o Debito"), cbCreditoDebitoML);
    head->addRow(QStringLiteral("N. Interno"), enDocIntML);
    pl->addLayout(head);

    gbInfoML = new QGroupBox(QStringLiteral("INFORMAZIONI FACOLTATIVE"), panel);
    gbInfoML->setObjectName(QStringLiteral("gbInfoML"));
    auto* il = new QFormLayout(gbInfoML);
    cbTipoDocML = combo(gbInfoML, "cbTipoDocML",
                        {QStringLiteral("FATTURA"), QStringLiteral("FATTURA FOR"), QStringLiteral("NOTA CREDITO"),
                         QStringLiteral("NOTA CREDITO FOR"), QStringLiteral("ALTRO")});
    eNDocML = new QLineEdit(gbInfoML);
    eNDocML->setObjectName(QStringLiteral("eNDocML"));
    bindFigureToColumn(eNDocML, planColumn("NUMERO_DOC"), QStringLiteral("N. Doc."));
    dtpDataDocML = picker(gbInfoML, "dtpDataDocML");
    cbAtrML = combo(gbInfoML, "cbAtrML");
    cbPodereML = combo(gbInfoML, "cbPodereML");
    il->addRow(QStringLiteral("Tipo Doc."), cbTipoDocML);
    il->addRow(QStringLiteral("N. Doc."), eNDocML);
    il->addRow(QStringLiteral("Data Doc."), dtpDataDocML);
    il->addRow(QStringLiteral("Attrezzatura"), cbAtrML);
    il->addRow(QStringLiteral("Podere"), cbPodereML);
    pl->addWidget(gbInfoML);

    gbValoriML = new QGroupBox(QStringLiteral("VALORI"), panel);
    gbValoriML->setObjectName(QStringLiteral("gbValoriML"));
    auto* vl = new QGridLayout(gbValoriML);
    dtpDataInizioML = picker(gbValoriML, "dtpDataInizioML");
    eImportoTotML = amountEdit(gbValoriML, "eImportoTotML");
    eImportoRataML = amountEdit(gbValoriML, "eImportoRataML");
    ePercIntML = amountEdit(gbValoriML, "ePercIntML");
    eRiscattoML = amountEdit(gbValoriML, "eRiscattoML");
    lbRiscattoML = new QLabel(QStringLiteral("Ultima Rata"), gbValoriML);
    cbFineMeseML = new QCheckBox(QStringLiteral(" Fine Mese"), gbValoriML);
    cbFineMeseML->setObjectName(QStringLiteral("cbFineMeseML"));
    cbPiuUnaRataML = new QCheckBox(QStringLiteral("+ 1 Rata"), gbValoriML);
    cbPiuUnaRataML->setObjectName(QStringLiteral("cbPiuUnaRataML"));
    cbPeriodicitaML = combo(gbValoriML, "cbPeriodicitaML", periodicityItems());
    eNRateAnnoML = new QLineEdit(gbValoriML);
    eNRateAnnoML->setObjectName(QStringLiteral("eNRateAnnoML"));
    eNRateAnnoML->setReadOnly(true);
    eDurataAnniML = new QLineEdit(gbValoriML);
    eDurataAnniML->setObjectName(QStringLiteral("eDurataAnniML"));
    bindFigureToColumn(eDurataAnniML, planColumn("DURATA_ANNI"), QStringLiteral("Durata Anni"));
    seNRateML = new QSpinBox(gbValoriML);
    seNRateML->setObjectName(QStringLiteral("seNRateML"));
    // With this range QSpinBox pulls a value set from code to the nearest bound: setValue(600)
    // leaves 500 and a negative count leaves 0.
    seNRateML->setRange(0, 500);
    bindSpinToColumn(seNRateML, planColumn("NUMERO_RATE_TOTALI"), QStringLiteral("N. Rate Totali"));
    // The plan's amounts are kept to the cent and the rate to four decimals
    // (their columns are binary and would keep any): the total, the rate and
    // the redemption each go to one column; the instalment and the single
    // amount to several.
    bindFigureToColumn(eImportoTotML, planColumn("IMPORTO_INIZIALE"), planFigureCaption(PlanFigure::Total),
                       FigureKind::Plain, planFigureDecimals(PlanFigure::Total));
    bindFigureToColumn(ePercIntML, planColumn("TASSO_INTERESSE_ANNO"), planFigureCaption(PlanFigure::Rate),
                       FigureKind::Plain, planFigureDecimals(PlanFigure::Rate));
    holdFigure(eImportoRataML, planFigureDecimals(PlanFigure::Instalment), planFigureCaption(PlanFigure::Instalment));
    holdFigure(eRiscattoML, planFigureDecimals(PlanFigure::Riscatto), planFigureCaption(PlanFigure::Riscatto));
    // Its label reads by the kind of plan: the field is named by what it reads.
    eRiscattoML->setProperty(kCaptionFromScreen, true);
    lbNRateML = new QLabel(QStringLiteral("N. Rate Totali"), gbValoriML);
    int r = 0;
    // Lays one row of the grid and moves r on: caption in column 0, its field in column 1, then an
    // optional second caption and field in columns 2 and 3. Either of the last two may be null,
    // and la need not be a label: the first row puts the Fine Mese box there.
    auto pair = [&](const QString& a, QWidget* wa, QWidget* la, QWidget* wb) {
        vl->addWidget(new QLabel(a, gbValoriML), r, 0);
        vl->addWidget(wa, r, 1);
        if (la)
            vl->addWidget(la, r, 2);
        if (wb)
            vl->addWidget(wb, r, 3);
        ++r;
    };
    pair(QStringLiteral("Data Inizio"), dtpDataInizioML, cbFineMeseML, nullptr);
    pair(QStringLiteral("Importo Totale"), eImportoTotML, new QLabel(QStringLiteral("Rata"), gbValoriML), eImportoRataML);
    pair(QStringLiteral("Interessi %"), ePercIntML, lbRiscattoML, eRiscattoML);
    pair(QStringLiteral("Periodicità"), cbPeriodicitaML, new QLabel(QStringLiteral("Rate Anno"), gbValoriML), eNRateAnnoML);
    pair(QStringLiteral("Durata Anni"), eDurataAnniML, lbNRateML, seNRateML);
    // Five rows are laid by now, so r is 5 and the box stands alone on the sixth row, under the
    // first column of fields.
    vl->addWidget(cbPiuUnaRataML, r, 1);
    // The spare width is shared equally by the two field columns; the captions keep the width of
    // their text.
    vl->setColumnStretch(1, 1);
    vl->setColumnStretch(3, 1);
    // The list's type is spelled out because the pointers are of different classes and a plain
    // braced list would not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{eImportoRataML, eRiscattoML, eNRateAnnoML, seNRateML})
        w->setMinimumWidth(80);
    pl->addWidget(gbValoriML);

    gbValoriUnicaRataML = new QGroupBox(QStringLiteral("VALORI SCADENZA UNICA"), panel);
    gbValoriUnicaRataML->setObjectName(QStringLiteral("gbValoriUnicaRataML"));
    auto* ul = new QFormLayout(gbValoriUnicaRataML);
    dtpDataScadUnicaML = picker(gbValoriUnicaRataML, "dtpDataScadUnicaML");
    eImportoScadUnicaML = amountEdit(gbValoriUnicaRataML, "eImportoScadUnicaML");
    holdFigure(eImportoScadUnicaML, planFigureDecimals(PlanFigure::Single), planFigureCaption(PlanFigure::Single));
    ul->addRow(QStringLiteral("Data Scadenza"), dtpDataScadUnicaML);
    ul->addRow(QStringLiteral("Importo"), eImportoScadUnicaML);
    pl->addWidget(gbValoriUnicaRataML);

    auto* bl = new QHBoxLayout;
    btNuovoML = new QPushButton(QStringLiteral("NUOVO"), panel);
    btVisualizzaML = new QPushButton(QStringLiteral("VISUALIZZA"), panel);
    btInserisciML = new QPushButton(QStringLiteral("INSERISCI"), panel);
    btNuovoML->setObjectName(QStringLiteral("btNuovoML"));
    btVisualizzaML->setObjectName(QStringLiteral("btVisualizzaML"));
    btInserisciML->setObjectName(QStringLiteral("btInserisciML"));
    bl->addWidget(btNuovoML);
    bl->addWidget(btVisualizzaML);
    bl->addWidget(btInserisciML);
    pl->addLayout(bl);
    lbProgML = new QLabel(panel);
    lbProgML->setObjectName(QStringLiteral("lbProgML"));
    pl->addWidget(lbProgML);
    // Takes the spare height of a tall window, so that the boxes stay together at the top rather
    // than spreading apart.
    pl->addStretch(1);
    main->addWidget(scroll);
    // Measured only now, since an empty panel would give too small a hint. The width covers the
    // contents, the vertical bar and 4 pixels, up to the area's maximum: contents of 400 with a
    // bar of 14 give 418, while contents of 460 would give 478 and are held to 470.
    scroll->setMinimumWidth(std::min(470, panel->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 4));

    // ---- The right side: list, instalments or preview.
    right = new QStackedWidget(this);
    auto* listPage = new QWidget(right);
    auto* ll = new QVBoxLayout(listPage);
    ll->setContentsMargins(0, 0, 0, 0);
    gbFiltroML = new QGroupBox(QStringLiteral("FILTRO"), listPage);
    gbFiltroML->setObjectName(QStringLiteral("gbFiltroML"));
    auto* fl = new QGridLayout(gbFiltroML);
    cbAziendaFML = combo(gbFiltroML, "cbAziendaFML");
    cbCliForMLF = combo(gbFiltroML, "cbCliForMLF");
    cbTipoMLF = combo(gbFiltroML, "cbTipoMLF", kindItems());
    cbCreditoDebitoFML = combo(gbFiltroML, "cbCreditoDebitoFML", {QStringLiteral("CREDITO"), QStringLiteral("DEBITO")});
    rbTuttiML = new QRadioButton(QStringLiteral("Tutti"), gbFiltroML);
    // Qt makes radio buttons with the same parent exclude one another, so the three filter buttons
    // under gbFiltroML form one choice without a QButtonGroup.
    rbTuttiML->setChecked(true);
    rbPagatiML = new QRadioButton(QStringLiteral("Pagati"), gbFiltroML);
    rbNonPagatiML = new QRadioButton(QStringLiteral("NON Pagati"), gbFiltroML);
    cbVediSaldiML = new QCheckBox(QStringLiteral("Vedi Saldi"), gbFiltroML);
    cbVediSaldiML->setObjectName(QStringLiteral("cbVediSaldiML"));
    imgRefreshML = new QPushButton(QStringLiteral("REFRESH RIEPILOGO"), gbFiltroML);
    hoverPicture(imgRefreshML, QStringLiteral("118_"));
    imgResetML = new QPushButton(QStringLiteral("RESET FILTRO"), gbFiltroML);
    hoverPicture(imgResetML, QStringLiteral("116_"));
    imgStampaML = new QPushButton(QStringLiteral("Stampa"), gbFiltroML);
    hoverPicture(imgStampaML, QStringLiteral("Stampa_"));
    imgRefreshML->setObjectName(QStringLiteral("imgRefreshML"));
    imgResetML->setObjectName(QStringLiteral("imgResetML"));
    imgStampaML->setObjectName(QStringLiteral("imgStampaML"));
    fl->addWidget(new QLabel(QStringLiteral("Azienda"), gbFiltroML), 0, 0);
    fl->addWidget(cbAziendaFML, 0, 1);
    fl->addWidget(new QLabel(QStringLiteral("Cli - For"), gbFiltroML), 0, 2);
    fl->addWidget(cbCliForMLF, 0, 3);
    fl->addWidget(new QLabel(QStringLiteral("Tipo"), gbFiltroML), 0, 4);
    fl->addWidget(cbTipoMLF, 0, 5);
    fl->addWidget(cbCreditoDebitoFML, 0, 6);
    auto* fr = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{rbTuttiML, rbPagatiML, rbNonPagatiML, cbVediSaldiML})
        fr->addWidget(w);
    fr->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{imgRefreshML, imgResetML, imgStampaML})
        fr->addWidget(w);
    // Spans all seven columns of the row above, 0 to 6, so that its buttons do not impose their
    // widths on the filter fields.
    fl->addLayout(fr, 1, 0, 1, 7);
    ll->addWidget(gbFiltroML);
    auto* lr = new QHBoxLayout;
    dbgML = grid(listPage, "dbgML", loanListColumns());
    // The note is made from the refresh button, so imgRefreshML must have been created before this
    // call.
    setEmptyNote(dbgML, notReadYetNote(imgRefreshML));
    // Wheel and mouse events of a scrolling widget reach its viewport, not the widget itself, so
    // the tab's eventFilter() has to be installed there. The same holds for reInfoML and
    // mmAmmortamento.
    dbgML->viewport()->installEventFilter(this);
    lr->addWidget(dbgML, 1);
    reInfoML = new QTextEdit(listPage);
    reInfoML->setObjectName(QStringLiteral("reInfoML"));
    reInfoML->setReadOnly(true);
    reInfoML->setFixedWidth(290);
    // A wrapped line would break the columns that the tab stops line up; a longer one scrolls
    // sideways instead.
    reInfoML->setLineWrapMode(QTextEdit::NoWrap);
    reInfoML->setTabStopDistance(96);
    reInfoML->viewport()->installEventFilter(this);
    reInfoML->setStyleSheet(QStringLiteral("QTextEdit { background-color: #34373E; color: yellow; font-family: monospace; }"));
    lr->addWidget(reInfoML);
    ll->addLayout(lr, 1);
    auto* nav = new QHBoxLayout;
    btEliminaML = new QPushButton(QStringLiteral("Elimina"), listPage);
    btEliminaML->setObjectName(QStringLiteral("btEliminaML"));
    btDettagliML = new QPushButton(QStringLiteral("+  DETTAGLI"), listPage);
    btDettagliML->setObjectName(QStringLiteral("btDettagliML"));
    nav->addWidget(btEliminaML);
    nav->addStretch(1);
    nav->addWidget(btDettagliML);
    ll->addLayout(nav);
    // The order of the addWidget() calls fixes the page indexes of the stack: the list is 0, the
    // instalments are 1 and the preview is 2. A page added between them would shift the later
    // ones.
    right->addWidget(listPage);

    auto* detailPage = new QWidget(right);
    auto* dl = new QVBoxLayout(detailPage);
    dl->setContentsMargins(0, 0, 0, 0);
    gbPagamentiML = new QGroupBox(QStringLiteral("MODIFICA STATO RATA O RATE"), detailPage);
    gbPagamentiML->setObjectName(QStringLiteral("gbPagamentiML"));
    auto* gp = new QGridLayout(gbPagamentiML);
    // Gives each set of radio buttons a parent of its own. Directly under gbPagamentiML all seven
    // would exclude one another and just one could be checked; in three boxes, Pagata, Rata
    // Selezionata and Doc. Selezionato can stand checked together. It also gives an owner to the
    // buttons, which are created below without a parent.
    auto group = [&](std::initializer_list<QRadioButton*> rbs) {
        auto* box = new QWidget(gbPagamentiML);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        for (QRadioButton* rb : rbs) {
            rb->setParent(box);
            h->addWidget(rb);
        }
        return box;
    };
    rbPagataML = new QRadioButton(QStringLiteral("Pagata"));
    // One button of each set is checked at the start, so code that reads a set finds an answer
    // before the user has clicked.
    rbPagataML->setChecked(true);
    rbNonPagataML = new QRadioButton(QStringLiteral("NON Pagata"));
    rbRataSelML = new QRadioButton(QStringLiteral("Rata Selezionata"));
    rbRataSelML->setChecked(true);
    rbFinoADataML = new QRadioButton(QStringLiteral("Rate Fino a Data"));
    rbTutteRateML = new QRadioButton(QStringLiteral("Tutte le Rate"));
    rbDocSelML = new QRadioButton(QStringLiteral("Doc. Selezionato"));
    rbDocSelML->setChecked(true);
    rbTuttiDocML = new QRadioButton(QStringLiteral("TUTTI I Documenti"));
    gp->addWidget(group({rbPagataML, rbNonPagataML}), 0, 0);
    gp->addWidget(group({rbRataSelML, rbFinoADataML, rbTutteRateML}), 0, 1, 1, 3);
    gp->addWidget(group({rbDocSelML, rbTuttiDocML}), 1, 0);
    lbDataPagamentoML = new QLabel(QStringLiteral("Data Pagamento"), gbPagamentiML);
    dtpDataPagML = picker(gbPagamentiML, "dtpDataPagML");
    lbTipoMLFM = new QLabel(QStringLiteral("Tipo"), gbPagamentiML);
    cbTipoMLFM = combo(gbPagamentiML, "cbTipoMLFM", kindItems());
    lbAziendaMLFM = new QLabel(QStringLiteral("Azienda"), gbPagamentiML);
    cbAziendaMLFM = combo(gbPagamentiML, "cbAziendaMLFM");
    auto* pr = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lbDataPagamentoML, dtpDataPagML, lbTipoMLFM, cbTipoMLFM,
                                                      lbAziendaMLFM, cbAziendaMLFM})
        pr->addWidget(w);
    gp->addLayout(pr, 1, 1, 1, 3);
    lbInfoML = new StatusLine(gbPagamentiML);
    lbInfoML->setObjectName(QStringLiteral("lbInfoML"));
    btSpostaDateML = new QPushButton(QStringLiteral("SPOSTA DATE"), gbPagamentiML);
    btSpostaDateML->setObjectName(QStringLiteral("btSpostaDateML"));
    btEseguiML = new QPushButton(QStringLiteral("ESEGUI"), gbPagamentiML);
    btEseguiML->setObjectName(QStringLiteral("btEseguiML"));
    auto* pb = new QHBoxLayout;
    pb->addWidget(lbInfoML, 1);
    pb->addWidget(btSpostaDateML);
    pb->addWidget(btEseguiML);
    gp->addLayout(pb, 2, 0, 1, 4);
    dl->addWidget(gbPagamentiML);
    dbgDettML = grid(detailPage, "dbgDettML", loanDetailColumns());
    dl->addWidget(dbgDettML, 1);
    // A local variable is enough: detailPage owns the button and just the connection made further
    // down needs the pointer.
    auto* back = new QPushButton(QStringLiteral("-  DETTAGLI"), detailPage);
    back->setObjectName(QStringLiteral("btChiudiDettagliML"));
    auto* db = new QHBoxLayout;
    db->addStretch(1);
    db->addWidget(back);
    dl->addLayout(db);
    right->addWidget(detailPage);

    mmAmmortamento = new QPlainTextEdit(right);
    mmAmmortamento->setObjectName(QStringLiteral("mmAmmortamento"));
    mmAmmortamento->setReadOnly(true);
    mmAmmortamento->setTabStopDistance(48);
    mmAmmortamento->setStyleSheet(QStringLiteral("QPlainTextEdit { font-family: monospace; }"));
    // The wheel scrolls the preview and the summary one line per notch.
    mmAmmortamento->verticalScrollBar()->setSingleStep(1);
    mmAmmortamento->viewport()->installEventFilter(this);
    right->addWidget(mmAmmortamento);
    main->addWidget(right, 1);

    // ---- Choices.
    const QString own = QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE");
    const QString parties = QStringLiteral("SELECT ID, NOME_BREVE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE");
    // The boxes are filled before any handler is connected, and each gets its own copy of the
    // entries, so a choice in the entry panel leaves the filter and the payment box as they are.
    for (QComboBox* cb : {cbAziendaML, cbAziendaFML, cbAziendaMLFM})
        fillCombo(cb, own);
    for (QComboBox* cb : {cbCliForML, cbCliForMLF})
        fillCombo(cb, parties);
    fillCombo(cbAtrML, QStringLiteral("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE"));
    fillCombo(cbPodereML, QStringLiteral("SELECT ID, NOME FROM PODERE WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"));

    // activated comes only from the user's own choice. Code that fills the box or sets its index
    // does not run kindChosen().
    connect(cbTipoML, &QComboBox::activated, this, [this] { kindChosen(); });
    for (QComboBox* cb : {cbCliForML, cbCreditoDebitoML, cbAziendaML})
        connect(cb, &QComboBox::activated, this, [this] {
            // One handler serves three boxes and sender() tells which one was used. With the kind
            // kAffitti, choosing cbAziendaML does nothing here, while choosing the party or the
            // direction still calls visualizza(); with any other kind all three call it.
            if (cbTipoML->currentText() != kAffitti || sender() != cbAziendaML)
                visualizza();
        });
    connect(eDescML, &QLineEdit::editingFinished, this, [this] { visualizza(); });
    // Attrezzatura and Podere exclude each other: a real entry in one, index above 0, puts the
    // other back to its entry 0. Choosing entry 0 leaves the other alone. setCurrentIndex() does
    // not emit activated, so the two handlers do not set each other off.
    connect(cbAtrML, &QComboBox::activated, this, [this] {
        if (cbAtrML->currentIndex() > 0)
            cbPodereML->setCurrentIndex(0);
    });
    connect(cbPodereML, &QComboBox::activated, this, [this] {
        if (cbPodereML->currentIndex() > 0)
            cbAtrML->setCurrentIndex(0);
    });
    // A figure left takes its field's decimals (amounts to the cent), so
    // that the totals are made of what is stored; "N. Doc." and the years a
    // whole number their columns hold. What is no such figure is told
    // naming the field and the field emptied.
    for (QLineEdit* e : {eImportoTotML, eImportoRataML, ePercIntML, eRiscattoML, eImportoScadUnicaML, eNDocML, eDurataAnniML})
        connect(e, &QLineEdit::editingFinished, this, [e] {
            if (const TakenFigure t = leaveFigure(e); !t.ok()) {
                Prompter::instance().message(t.refusal, Prompter::Kind::Warning);
                // The slots connected later to this signal still run for the same editing, and
                // they then read the emptied field rather than the refused text.
                e->clear();
            }
        });
    // The plan the instalment, the last instalment or the years make is held
    // to its bounds as the field is left: past them the typed field is
    // refused, naming it, and goes back to its figure.
    for (QLineEdit* e : {eImportoRataML, eRiscattoML, eDurataAnniML}) {
        // The check is handed the field in question, so one function serves the three. It judges
        // the whole entry as it stands on screen through currentEntry(), because a bound on the
        // plan's total depends on the other fields as well as on the one typed.
        holdComputedFigure(e, [this](QLineEdit* typed) {
            // The caption is chosen when the check runs, not when it is registered, so a refusal
            // about eRiscattoML carries the text lbRiscattoML shows at that moment.
            const QString caption = typed == eDurataAnniML ? QStringLiteral("Durata Anni")
                                    : typed == eRiscattoML  ? lbRiscattoML->text()
                                                            : planFigureCaption(PlanFigure::Instalment);
            return planTotalRefusal(currentEntry(), caption, typed == eDurataAnniML);
        });
        connect(e, &QLineEdit::editingFinished, this, [e] { leaveTypedFigure(e); });
    }
    // Slots on one signal run in the order they were connected. For eImportoRataML the text is
    // first brought to its decimals by leaveFigure(), then held to its bounds by
    // leaveTypedFigure(), and only then read by recalc(). Connecting this loop earlier would
    // compute the plan from a figure not yet checked.
    for (QLineEdit* e : {eImportoTotML, eImportoRataML, ePercIntML, eRiscattoML, eDurataAnniML})
        connect(e, &QLineEdit::editingFinished, this, [this] { recalc(); });
    // So is the count of instalments typed: Rata by the count past its bound
    // is refused as the box is left, naming it.
    holdComputedCount(seNRateML, [this] {
        return planTotalRefusal(currentEntry(), QStringLiteral("N. Rate Totali"), false);
    });
    // Runs last of the slots on the years. When the count it sets differs from the one shown,
    // seNRateML emits valueChanged and recalc() runs a second time with the new count. A text
    // toInt() cannot read counts as 0.
    connect(eDurataAnniML, &QLineEdit::editingFinished, this, [this] {
        seNRateML->setValue(totalInstalmentsOf(figureFieldText(eNRateAnnoML), figureFieldText(eDurataAnniML)).toInt());
    });
    connect(cbPeriodicitaML, &QComboBox::activated, this, [this] { periodicityChosen(); });
    connect(cbPiuUnaRataML, &QCheckBox::clicked, this, [this] {
        // setValue() emits valueChanged only when the count really changes, so recalc() is called
        // outright as well; otherwise a click that leaves the count as it was would recompute
        // nothing.
        seNRateML->setValue(totalInstalmentsOf(figureFieldText(eNRateAnnoML), figureFieldText(eDurataAnniML)).toInt());
        recalc();
    });
    // Unlike activated, this signal also comes when code sets the value, which is how the years
    // reach the plan through the count.
    connect(seNRateML, &QSpinBox::valueChanged, this, [this] { recalc(); });
    connect(btNuovoML, &QPushButton::clicked, this, [this] { nuovo(); });
    connect(btVisualizzaML, &QPushButton::clicked, this, [this] { anteprima(); });
    // With the kind kAffitti a menu asks first, and its two entries differ in the flag passed to
    // inserisci(); any other kind inserts at once with false. Closing the menu without a choice
    // inserts nothing.
    connect(btInserisciML, &QPushButton::clicked, this, [this] {
        if (cbTipoML->currentText() != kAffitti) {
            inserisci(false);
            return;
        }
        QMenu m(this);
        m.addAction(QStringLiteral("- Podere Selezionato"), this, [this] { inserisci(true); });
        m.addAction(QStringLiteral("- TUTTI i Poderi"), this, [this] { inserisci(false); });
        // exec() blocks until the menu closes, so the menu can live on the stack. It opens at the
        // button's lower left corner, turned into screen coordinates.
        m.exec(btInserisciML->mapToGlobal(QPoint(0, btInserisciML->height())));
    });
    connect(imgRefreshML, &QPushButton::clicked, this, [this] { filtra(); });
    connect(imgResetML, &QPushButton::clicked, this, [this] { resetFiltro(); });
    // Connected to toggled, so a change made by code is followed too. Showing balances narrows
    // columns 1 and 2 by 38 and 84 pixels, which leaves 122 for columns 8 and 9. Turning it on
    // reads the list again; turning it off only refits the columns.
    connect(cbVediSaldiML, &QCheckBox::toggled, this, [this](bool on) {
        cbCreditoDebitoFML->setVisible(on);
        reInfoML->setVisible(on);
        dbgML->setColumnWidth(1, on ? 70 : 108);
        dbgML->setColumnWidth(2, on ? 135 : 219);
        dbgML->setColumnHidden(8, !on);
        dbgML->setColumnHidden(9, !on);
        if (on)
            filtra();
        else
            fitListColumns();
    });
    connect(imgStampaML, &QPushButton::clicked, this, [this] {
        QMenu m(this);
        // A disabled entry serves as the menu's heading: it is shown but cannot be chosen.
        m.addAction(QStringLiteral("STAMPA RIEPILOGO MUTUI - LEASING"))->setEnabled(false);
        m.addAction(QStringLiteral("- Mutui Selezionati"), this, [this] { stampaRiepilogo(); });
        m.addAction(QStringLiteral("- Dettagliato Mutuo Selezionato"), this, [this] { stampaDettaglio(); });
        m.exec(QCursor::pos() - QPoint(250, 150));
    });
    // This signal also comes on a move between two columns of the same row and when no cell is
    // current any more, so copiaMutuo() is called in those cases too.
    connect(dbgML, &QTableWidget::currentCellChanged, this, [this] { copiaMutuo(); });
    // A heading's click sorts by its values, a second the other way.
    HeadingSort::install(dbgML);
    HeadingSort::install(dbgDettML);
    connect(btEliminaML, &QPushButton::clicked, this, [this] {
        const int row = dbgML->currentRow();
        if (row < 0)
            return;
        // Sorting moves the table's rows but not listRowsShown, so the position in that list is
        // read from the UserRole data of column 0. A record kept at position 5 and sorted to the
        // top has row 0 and still gives 5. Whoever fills dbgML must therefore put an item with
        // that number in column 0.
        const QVariantMap& r = listRowsShown.value(dbgML->item(row, 0)->data(Qt::UserRole).toInt());
        if (eliminaPiano(r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed(),
                         r.value(QStringLiteral("DESCRIZIONE")).toString()))
            filtra();
    });
    connect(btDettagliML, &QPushButton::clicked, this, [this] { dettagli(true); });
    connect(back, &QPushButton::clicked, this, [this] { dettagli(false); });
    // Seven buttons share one handler because the layout depends on how the three sets combine.
    // clicked comes from the user alone, so code that checks a button has to call paymentLayout()
    // itself.
    for (QRadioButton* rb : {rbPagataML, rbNonPagataML, rbRataSelML, rbFinoADataML, rbTutteRateML, rbDocSelML, rbTuttiDocML})
        connect(rb, &QRadioButton::clicked, this, [this] { paymentLayout(); });
    connect(btEseguiML, &QPushButton::clicked, this, [this] { esegui(); });
    connect(btSpostaDateML, &QPushButton::clicked, this, [this] {
        const int row = dbgDettML->currentRow();
        // The same detour as for the list, through detailRowsShown. With no current row the map is
        // empty, so spostaDate() is still called and receives an invalid date.
        const QVariantMap r = row < 0 ? QVariantMap() : detailRowsShown.value(dbgDettML->item(row, 0)->data(Qt::UserRole).toInt());
        if (spostaDate(currentNumber(), r.value(QStringLiteral("DATA_SCADENZA")).toDate()))
            fillDetail();
    });

    // The starting state of Vedi Saldi turned off. The box is unchecked from its creation, so it
    // has emitted no toggled signal and its handler has not hidden these itself.
    cbCreditoDebitoFML->setVisible(false);
    reInfoML->setVisible(false);
    dbgML->setColumnHidden(8, true);
    dbgML->setColumnHidden(9, true);
    // Comes after the filling and the connections, so that the entry starts on complete combos and
    // changes made to seNRateML already reach recalc().
    nuovo();
    paymentLayout();
}

} // namespace orv::accounting::loans
