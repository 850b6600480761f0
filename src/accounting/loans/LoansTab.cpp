#include "LoansTab.h"

#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/EmptyNote.h"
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

struct Col {
    const char* field;
    const char* title;
    int width;
    // Money: the loans list's own "#,0.0"; Cents: every other amount, with two decimals.
    enum Kind { Text, Date, Money, Number, Cents } kind = Text;
};

const QList<Col>& listColumns() {
    static const QList<Col> cols = {{"NOME_AZ", "Azienda", 80},
                                    {"NOME_CLIFOR", "Cli - For", 108},
                                    {"DESCRIZIONE", "Descrizione", 219},
                                    {"IMPORTO_INIZIALE", "Euro", 80, Col::Money},
                                    {"TASSO_INTERESSE_ANNO", "% Int.", 45, Col::Number},
                                    {"DATA_FINE", "Data Fine", 78, Col::Date},
                                    {"DURATA_ANNI", "N.Anni", 45},
                                    {"IMPORTO_RATA", "€ Rata", 75, Col::Money},
                                    {"IMPORTO_PAGATO_RATA", "Pagato Rata", 80, Col::Money},
                                    {"IMPORTO_RESIDUO_RATA", "Da Pag. Rata", 80, Col::Money},
                                    {"TIPO_INSERIMENTO", "Tipo Scadenza", 110}};
    return cols;
}

const QList<Col>& detailColumns() {
    static const QList<Col> cols = {{"ANNO_MESE", "Anno Mese", 80},
                                    {"DATA_SCADENZA", "Data Rata", 80, Col::Date},
                                    {"DES_RATA", "Rata", 70},
                                    {"IMPORTO_RATA", "€ Rata", 90, Col::Cents},
                                    {"TASSO_INTERESSE_ANNO", "% Int.", 50, Col::Number},
                                    {"IMPORTO_RESIDUO", "€ Residuo", 100, Col::Cents},
                                    {"DATA_PAGAMENTO", "Pagata", 80, Col::Date}};
    return cols;
}

// "#,0.0;- #,0.0"
QString money1(const QVariant& v) {
    const Decimal d = Decimal::fromVariant(v);
    const QString t = d.abs().toItalian(1);
    return d.rounded(1).sign() < 0 ? QStringLiteral("- ") + t : t;
}

QString cellText(const Col& c, const QVariant& v) {
    if (v.isNull())
        return {};
    switch (c.kind) {
    case Col::Date:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case Col::Money:
        return money1(v);
    case Col::Cents: {
        const Decimal d = Decimal::fromVariant(v);
        return d.rounded(2).sign() < 0 ? QStringLiteral("- ") + d.abs().toItalian(2) : d.toItalian(2);
    }
    case Col::Number:
        return Decimal::fromVariant(v).toItalian(2, false);
    default:
        return v.toString().trimmed();
    }
}

QTableWidget* grid(QWidget* parent, const char* name, const QList<Col>& cols) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumnCount(int(cols.size()));
    QStringList titles;
    for (const Col& c : cols)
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
    g->setSortingEnabled(false);
    g->setStyleSheet(QStringLiteral("QTableWidget { background-color: #34373E; }"));
    return g;
}

QLineEdit* amountEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

ColumnRef planColumn(const char* column) {
    return ColumnRef{DbRole::Main, QStringLiteral("PIANO_FINANZIARIO"), QLatin1String(column)};
}

QDateEdit* picker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(Clock::today(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    if (!items.isEmpty()) {
        c->addItem(QString());
        c->addItems(items);
    }
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    return c;
}

void selectData(QComboBox* cb, const QVariant& v) {
    const int i = v.isNull() ? 0 : cb->findData(v.toLongLong());
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

} // namespace

LoansTab::LoansTab(QWidget* parent, AccountingWindowState* state) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("tsMutuiLeasing"));
    auto* main = new QHBoxLayout(this);

    // ---- The entry panel, scrolling on a small screen.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumWidth(380);
    scroll->setMaximumWidth(470);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    vl->addWidget(cbPiuUnaRataML, r, 1);
    vl->setColumnStretch(1, 1);
    vl->setColumnStretch(3, 1);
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
    pl->addStretch(1);
    main->addWidget(scroll);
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
    fl->addLayout(fr, 1, 0, 1, 7);
    ll->addWidget(gbFiltroML);
    auto* lr = new QHBoxLayout;
    dbgML = grid(listPage, "dbgML", listColumns());
    setEmptyNote(dbgML, notReadYetNote(imgRefreshML));
    lr->addWidget(dbgML, 1);
    reInfoML = new QTextEdit(listPage);
    reInfoML->setObjectName(QStringLiteral("reInfoML"));
    reInfoML->setReadOnly(true);
    reInfoML->setFixedWidth(290);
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
    right->addWidget(listPage);

    auto* detailPage = new QWidget(right);
    auto* dl = new QVBoxLayout(detailPage);
    dl->setContentsMargins(0, 0, 0, 0);
    gbPagamentiML = new QGroupBox(QStringLiteral("MODIFICA STATO RATA O RATE"), detailPage);
    gbPagamentiML->setObjectName(QStringLiteral("gbPagamentiML"));
    auto* gp = new QGridLayout(gbPagamentiML);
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
    dbgDettML = grid(detailPage, "dbgDettML", detailColumns());
    dl->addWidget(dbgDettML, 1);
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
    for (QComboBox* cb : {cbAziendaML, cbAziendaFML, cbAziendaMLFM})
        fillCombo(cb, own);
    for (QComboBox* cb : {cbCliForML, cbCliForMLF})
        fillCombo(cb, parties);
    fillCombo(cbAtrML, QStringLiteral("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE"));
    fillCombo(cbPodereML, QStringLiteral("SELECT ID, NOME FROM PODERE WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"));

    connect(cbTipoML, &QComboBox::activated, this, [this] { kindChosen(); });
    for (QComboBox* cb : {cbCliForML, cbCreditoDebitoML, cbAziendaML})
        connect(cb, &QComboBox::activated, this, [this] {
            if (cbTipoML->currentText() != kAffitti || sender() != cbAziendaML)
                visualizza();
        });
    connect(eDescML, &QLineEdit::editingFinished, this, [this] { visualizza(); });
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
                e->clear();
            }
        });
    for (QLineEdit* e : {eImportoTotML, eImportoRataML, ePercIntML, eRiscattoML, eDurataAnniML})
        connect(e, &QLineEdit::editingFinished, this, [this] { recalc(); });
    connect(eDurataAnniML, &QLineEdit::editingFinished, this, [this] {
        seNRateML->setValue(totalInstalmentsOf(eNRateAnnoML->text(), eDurataAnniML->text()).toInt());
    });
    connect(cbPeriodicitaML, &QComboBox::activated, this, [this] { periodicityChosen(); });
    connect(cbPiuUnaRataML, &QCheckBox::clicked, this, [this] {
        seNRateML->setValue(totalInstalmentsOf(eNRateAnnoML->text(), eDurataAnniML->text()).toInt());
        recalc();
    });
    connect(seNRateML, &QSpinBox::valueChanged, this, [this] { recalc(); });
    connect(btNuovoML, &QPushButton::clicked, this, [this] { nuovo(); });
    connect(btVisualizzaML, &QPushButton::clicked, this, [this] { anteprima(); });
    connect(btInserisciML, &QPushButton::clicked, this, [this] {
        if (cbTipoML->currentText() != kAffitti) {
            inserisci(false);
            return;
        }
        QMenu m(this);
        m.addAction(QStringLiteral("- Podere Selezionato"), this, [this] { inserisci(true); });
        m.addAction(QStringLiteral("- TUTTI i Poderi"), this, [this] { inserisci(false); });
        m.exec(btInserisciML->mapToGlobal(QPoint(0, btInserisciML->height())));
    });
    connect(imgRefreshML, &QPushButton::clicked, this, [this] { filtra(); });
    connect(imgResetML, &QPushButton::clicked, this, [this] { resetFiltro(); });
    connect(cbVediSaldiML, &QCheckBox::toggled, this, [this](bool on) {
        cbCreditoDebitoFML->setVisible(on);
        reInfoML->setVisible(on);
        dbgML->setColumnWidth(1, on ? 70 : 108);
        dbgML->setColumnWidth(2, on ? 135 : 219);
        dbgML->setColumnHidden(8, !on);
        dbgML->setColumnHidden(9, !on);
        if (on)
            filtra();
    });
    connect(imgStampaML, &QPushButton::clicked, this, [this] {
        QMenu m(this);
        m.addAction(QStringLiteral("STAMPA RIEPILOGO MUTUI - LEASING"))->setEnabled(false);
        m.addAction(QStringLiteral("- Mutui Selezionati"), this, [this] { stampaRiepilogo(); });
        m.addAction(QStringLiteral("- Dettagliato Mutuo Selezionato"), this, [this] { stampaDettaglio(); });
        m.exec(QCursor::pos() - QPoint(250, 150));
    });
    connect(dbgML, &QTableWidget::currentCellChanged, this, [this] { copiaMutuo(); });
    connect(dbgML->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { dbgML->sortItems(c); });
    connect(dbgDettML->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { dbgDettML->sortItems(c); });
    connect(btEliminaML, &QPushButton::clicked, this, [this] {
        const int row = dbgML->currentRow();
        if (row < 0)
            return;
        const QVariantMap& r = listRowsShown.value(dbgML->item(row, 0)->data(Qt::UserRole).toInt());
        if (eliminaPiano(r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed(),
                         r.value(QStringLiteral("DESCRIZIONE")).toString()))
            filtra();
    });
    connect(btDettagliML, &QPushButton::clicked, this, [this] { dettagli(true); });
    connect(back, &QPushButton::clicked, this, [this] { dettagli(false); });
    for (QRadioButton* rb : {rbPagataML, rbNonPagataML, rbRataSelML, rbFinoADataML, rbTutteRateML, rbDocSelML, rbTuttiDocML})
        connect(rb, &QRadioButton::clicked, this, [this] { paymentLayout(); });
    connect(btEseguiML, &QPushButton::clicked, this, [this] { esegui(); });
    connect(btSpostaDateML, &QPushButton::clicked, this, [this] {
        const int row = dbgDettML->currentRow();
        const QVariantMap r = row < 0 ? QVariantMap() : detailRowsShown.value(dbgDettML->item(row, 0)->data(Qt::UserRole).toInt());
        if (spostaDate(currentNumber(), r.value(QStringLiteral("DATA_SCADENZA")).toDate()))
            fillDetail();
    });

    cbCreditoDebitoFML->setVisible(false);
    reInfoML->setVisible(false);
    dbgML->setColumnHidden(8, true);
    dbgML->setColumnHidden(9, true);
    nuovo();
    paymentLayout();
}

bool LoansTab::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Wheel && (o == mmAmmortamento || o == mmAmmortamento->viewport() || o == reInfoML->viewport())) {
        QScrollBar* bar = o == reInfoML->viewport() ? reInfoML->verticalScrollBar() : mmAmmortamento->verticalScrollBar();
        const int notches = static_cast<QWheelEvent*>(e)->angleDelta().y() / 120;
        bar->setValue(bar->value() - notches * (o == reInfoML->viewport() ? reInfoML->fontMetrics().lineSpacing() : 1));
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void LoansTab::fillCombo(QComboBox* cb, const QString& sql, bool empty) {
    cb->clear();
    if (empty)
        cb->addItem(QString(), QVariant());
    try {
        QSqlQuery q = DBData::instance().read(DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}});
        while (q.next())
            cb->addItem(q.value(1).toString(), q.value(0).toLongLong());
    } catch (const DbError&) {
    }
}

PlanHeader LoansTab::currentHeader() const {
    PlanHeader h;
    h.azienda = cbAziendaML->currentData().toLongLong();
    h.aziendaNome = cbAziendaML->currentText();
    h.descrizione = eDescML->text().trimmed();
    h.cliFor = cbCliForML->currentData();
    h.cliForNome = cbCliForML->currentText();
    h.attrezzatura = cbAtrML->currentData();
    h.podere = cbPodereML->currentData();
    h.tipoDoc = cbTipoDocML->currentText();
    h.numeroDoc = eNDocML->text();
    h.dataDoc = dtpDataDocML->date();
    h.periodicita = cbPeriodicitaML->currentText();
    h.nDocInterno = enDocIntML->text().trimmed();
    return h;
}

PlanEntry LoansTab::currentEntry() const {
    PlanEntry e;
    e.kind = cbTipoML->currentText();
    e.direction = cbCreditoDebitoML->currentText();
    e.start = dtpDataInizioML->date();
    e.total = eImportoTotML->text();
    e.instalment = eImportoRataML->text();
    e.rate = ePercIntML->text();
    e.riscatto = eRiscattoML->text();
    e.endOfMonth = cbFineMeseML->isChecked();
    e.plusOne = cbPiuUnaRataML->isChecked() && cbPiuUnaRataML->isVisibleTo(this);
    e.perYear = eNRateAnnoML->text();
    e.years = eDurataAnniML->text();
    e.totalInstalments = QString::number(seNRateML->value());
    e.singleDate = dtpDataScadUnicaML->date();
    e.singleAmount = eImportoScadUnicaML->text();
    return e;
}

ListFilter LoansTab::currentFilter() const {
    ListFilter f;
    f.azienda = cbAziendaFML->currentData();
    f.cliFor = cbCliForMLF->currentData();
    f.kind = cbTipoMLF->currentText();
    f.direction = cbCreditoDebitoFML->currentText();
    f.paid = rbPagatiML->isChecked()      ? ListFilter::Paid::Pagati
             : rbNonPagatiML->isChecked() ? ListFilter::Paid::NonPagati
                                          : ListFilter::Paid::Tutti;
    f.vediSaldi = cbVediSaldiML->isChecked();
    return f;
}

QString LoansTab::currentNumber() const {
    const int row = dbgML->currentRow();
    if (row < 0 || !dbgML->item(row, 0))
        return {};
    return listRowsShown.value(dbgML->item(row, 0)->data(Qt::UserRole).toInt())
        .value(QStringLiteral("NUMERO_DOC_INTERNO"))
        .toString()
        .trimmed();
}

void LoansTab::kindChosen() {
    cbAtrML->setCurrentIndex(0);
    cbPodereML->setCurrentIndex(0);
    for (QLineEdit* e : {eImportoScadUnicaML, eImportoTotML, eImportoRataML, ePercIntML, eRiscattoML, eNRateAnnoML, eDurataAnniML})
        e->clear();
    cbPeriodicitaML->setCurrentIndex(0);
    cbCreditoDebitoML->setCurrentIndex(0);
    visualizza();
}

void LoansTab::visualizza() {
    const QString kind = cbTipoML->currentText();
    const bool complete = cbAziendaML->currentIndex() > 0 && !eDescML->text().trimmed().isEmpty() && !kind.isEmpty() &&
                          cbCliForML->currentIndex() > 0;
    const PanelLayout l =
        panelLayout(kind, complete, cbCreditoDebitoML->currentIndex() > 0, !enDocIntML->text().trimmed().isEmpty());
    if (right->currentWidget() == mmAmmortamento)
        right->setCurrentIndex(0);
    btVisualizzaML->setText(QStringLiteral("VISUALIZZA"));
    btInserisciML->setText(l.insertCaption);
    gbInfoML->setVisible(l.info);
    gbValoriML->setVisible(l.values);
    gbValoriUnicaRataML->setVisible(l.single);
    btInserisciML->setVisible(l.buttons);
    btVisualizzaML->setVisible(l.previewButton);
    eDescML->setEnabled(l.description);
    cbCliForML->setEnabled(l.counterpart);
    cbCreditoDebitoML->setVisible(l.direction);
    eImportoTotML->setReadOnly(!l.totalEditable);
    eImportoRataML->setReadOnly(!l.instalmentEditable);
    cbAtrML->setEnabled(l.assets && !l.single);
    cbPodereML->setEnabled(l.assets && !l.single);
    ePercIntML->setEnabled(l.rate);
    eRiscattoML->setVisible(l.riscatto);
    lbRiscattoML->setVisible(l.riscatto);
    lbRiscattoML->setText(l.riscattoCaption);
    seNRateML->setVisible(l.totalInstalments);
    lbNRateML->setVisible(l.totalInstalments);
    cbPiuUnaRataML->setVisible(l.plusOne);
}

void LoansTab::nuovo() {
    for (QComboBox* cb : {cbAziendaML, cbCliForML, cbAtrML, cbPodereML, cbTipoML, cbCreditoDebitoML, cbTipoDocML, cbPeriodicitaML})
        cb->setCurrentIndex(0);
    for (QLineEdit* e : {eDescML, eNDocML, enDocIntML, ePercIntML, eDurataAnniML, eNRateAnnoML, eImportoTotML, eRiscattoML,
                         eImportoRataML, eImportoScadUnicaML})
        e->clear();
    seNRateML->setValue(0);
    dtpDataDocML->setDate(Clock::today());
    dtpDataInizioML->setDate(Clock::today());
    dtpDataScadUnicaML->setDate(Clock::today());
    cbPiuUnaRataML->setChecked(false);
    cbFineMeseML->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cbTipoML, cbPeriodicitaML, eDurataAnniML, seNRateML, cbPiuUnaRataML})
        w->setEnabled(true);
    visualizza();
}

void LoansTab::periodicityChosen() {
    const int k = perYearOf(cbPeriodicitaML->currentText());
    eNRateAnnoML->setText(k > 0 ? QString::number(k) : QString());
    seNRateML->setValue(totalInstalmentsOf(eNRateAnnoML->text(), eDurataAnniML->text()).toInt());
    recalc();
}

void LoansTab::recalc() {
    if (!m_recalc || (m_state && !m_state->fgRicalcolaML))
        return;
    const Recomputed r = recompute(currentEntry());
    if (r.instalment)
        eImportoRataML->setText(*r.instalment);
    if (r.total)
        eImportoTotML->setText(*r.total);
}

void LoansTab::copiaMutuo() {
    const int row = dbgML->currentRow();
    if (row < 0 || !dbgML->item(row, 0))
        return;
    m_recalc = false;
    if (m_state)
        m_state->fgRicalcolaML = false;
    const LoadedPlan l = loadPlan(listRowsShown.value(dbgML->item(row, 0)->data(Qt::UserRole).toInt()));
    selectData(cbAziendaML, l.header.azienda);
    eDescML->setText(l.header.descrizione);
    selectData(cbCliForML, l.header.cliFor);
    for (QWidget* w : std::initializer_list<QWidget*>{cbTipoML, cbPeriodicitaML, eDurataAnniML, seNRateML, cbPiuUnaRataML})
        w->setEnabled(false);
    cbPiuUnaRataML->setChecked(l.entry.plusOne);
    cbFineMeseML->setChecked(l.entry.endOfMonth);
    cbTipoML->setCurrentIndex(std::max(0, cbTipoML->findText(l.entry.kind)));
    cbCreditoDebitoML->setCurrentIndex(std::max(0, cbCreditoDebitoML->findText(l.entry.direction)));
    cbTipoDocML->setCurrentIndex(std::max(0, cbTipoDocML->findText(l.header.tipoDoc)));
    cbPeriodicitaML->setCurrentIndex(std::max(0, cbPeriodicitaML->findText(l.header.periodicita)));
    selectData(cbAtrML, l.header.attrezzatura);
    selectData(cbPodereML, l.header.podere);
    eNDocML->setText(l.header.numeroDoc);
    dtpDataDocML->setDate(l.header.dataDoc.isValid() ? l.header.dataDoc : Clock::today());
    enDocIntML->setText(l.header.nDocInterno);
    ePercIntML->setText(l.entry.rate);
    eDurataAnniML->setText(l.entry.years);
    eNRateAnnoML->setText(l.entry.perYear);
    seNRateML->setValue(l.entry.totalInstalments.toInt());
    dtpDataInizioML->setDate(l.entry.start);
    dtpDataScadUnicaML->setDate(l.entry.singleDate);
    eImportoRataML->setText(l.entry.instalment);
    eImportoScadUnicaML->setText(l.entry.singleAmount);
    eImportoTotML->setText(l.entry.total);
    eRiscattoML->setText(l.entry.riscatto);
    visualizza();
    m_recalc = true;
    if (m_state)
        m_state->fgRicalcolaML = true;
}

void LoansTab::fillList() {
    dbgML->setUpdatesEnabled(false);
    dbgML->setRowCount(0);
    const QList<Col>& cols = listColumns();
    const QDate today = Clock::today();
    for (int r = 0; r < listRowsShown.size(); ++r) {
        const QVariantMap& row = listRowsShown[r];
        dbgML->insertRow(r);
        for (int c = 0; c < cols.size(); ++c) {
            const QString field = QString::fromLatin1(cols[c].field);
            auto* it = new QTableWidgetItem(cellText(cols[c], row.value(field)));
            it->setForeground(listCellColour(field, row, today));
            if (cols[c].kind == Col::Money || cols[c].kind == Col::Cents || cols[c].kind == Col::Number)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0)
                it->setData(Qt::UserRole, r);
            dbgML->setItem(r, c, it);
        }
    }
    // Each column as wide as its longest text, the description within reason.
    dbgML->resizeColumnsToContents();
    dbgML->setColumnWidth(2, std::min(dbgML->columnWidth(2), cbVediSaldiML->isChecked() ? 200 : 280));
    dbgML->setUpdatesEnabled(true);
}

void LoansTab::filtra() {
    const ListFilter f = currentFilter();
    try {
        listRowsShown = listRows(f);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        listRowsShown.clear();
    }
    setEmptyNote(dbgML, QString::fromLatin1(kNothingFound));
    fillList();
    reInfoML->clear();
    for (const SummaryLine& l : balanceSummary(f, listRowsShown)) {
        reInfoML->setTextColor(l.colour.isValid() ? l.colour : QColor(Qt::yellow));
        reInfoML->append(l.text);
    }
    if (!listRowsShown.isEmpty()) {
        dbgML->setCurrentCell(0, 0);
        copiaMutuo();
    }
}

void LoansTab::resetFiltro() {
    for (QComboBox* cb : {cbAziendaFML, cbCliForMLF, cbCreditoDebitoFML, cbTipoMLF})
        cb->setCurrentIndex(0);
    cbVediSaldiML->setChecked(false);
    filtra();
}

InstalmentProgress LoansTab::showProgress() {
    // Painted at once: the rows are written without going back to the
    // event loop.
    return [this](const QString& text) {
        lbProgML->setText(text);
        lbProgML->repaint();
    };
}

void LoansTab::anteprima() {
    if (right->currentWidget() == mmAmmortamento) {
        right->setCurrentIndex(0);
        btVisualizzaML->setText(QStringLiteral("VISUALIZZA"));
        return;
    }
    const Outcome o = creaMutuo(currentHeader(), currentEntry(), Mode::Visualizza, showProgress());
    if (o.preview.isEmpty())
        return;
    mmAmmortamento->setPlainText(o.preview.join(QLatin1Char('\n')));
    mmAmmortamento->moveCursor(QTextCursor::Start);
    right->setCurrentWidget(mmAmmortamento);
    btVisualizzaML->setText(QStringLiteral("NASCONDI"));
}

void LoansTab::inserisci(bool selectedRent) {
    Outcome o;
    dbgML->setUpdatesEnabled(false);
    if (cbTipoML->currentText() == kAffitti) {
        QString selected;
        if (dbgML->currentRow() >= 0 && dbgML->item(dbgML->currentRow(), 0))
            selected = listRowsShown.value(dbgML->item(dbgML->currentRow(), 0)->data(Qt::UserRole).toInt())
                           .value(QStringLiteral("DESCRIZIONE"))
                           .toString();
        o = importaAffitti(selected, selectedRent, eDescML->text(), showProgress());
    } else {
        o = creaMutuo(currentHeader(), currentEntry(), Mode::Inserisci, showProgress());
    }
    dbgML->setUpdatesEnabled(true);
    if (!o.written)
        return;
    right->setCurrentIndex(0);
    filtra();
    for (int r = 0; r < dbgML->rowCount(); ++r)
        if (listRowsShown.value(dbgML->item(r, 0)->data(Qt::UserRole).toInt())
                .value(QStringLiteral("NUMERO_DOC_INTERNO"))
                .toString()
                .trimmed() == o.number) {
            dbgML->setCurrentCell(r, 0);
            break;
        }
    lbProgML->setText(o.progress);
    enDocIntML->setText(o.number);
    btInserisciML->setText(cbTipoML->currentText() == kAffitti ? QStringLiteral("AGGIORNA DA APZ") : QStringLiteral("MODIFICA"));
}

void LoansTab::fillDetail() {
    const QString number = currentNumber();
    try {
        detailRowsShown = number.isEmpty() ? QList<QVariantMap>() : detailRows(number);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        detailRowsShown.clear();
    }
    const QList<Col>& cols = detailColumns();
    dbgDettML->setRowCount(0);
    for (int r = 0; r < detailRowsShown.size(); ++r) {
        dbgDettML->insertRow(r);
        for (int c = 0; c < cols.size(); ++c) {
            const QString field = QString::fromLatin1(cols[c].field);
            auto* it = new QTableWidgetItem(cellText(cols[c], detailRowsShown[r].value(field)));
            it->setForeground(detailCellColour(field, detailRowsShown[r]));
            if (cols[c].kind == Col::Money || cols[c].kind == Col::Cents || cols[c].kind == Col::Number)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0)
                it->setData(Qt::UserRole, r);
            dbgDettML->setItem(r, c, it);
        }
    }
    dbgDettML->resizeColumnsToContents();
    const int current = rowOfYear(detailRowsShown, Clock::today().year());
    if (current >= 0)
        dbgDettML->setCurrentCell(current, 0);
}

void LoansTab::dettagli(bool open) {
    if (open) {
        right->setCurrentIndex(1);
        fillDetail();
        // The grid takes its width once shown: its columns follow then.
        QTimer::singleShot(0, dbgDettML, [this] { dbgDettML->resizeColumnsToContents(); });
    } else {
        right->setCurrentIndex(0);
    }
    btNuovoML->setVisible(!open);
    if (open)
        btInserisciML->setVisible(false);
    btDettagliML->setText(open ? QStringLiteral("-  DETTAGLI") : QStringLiteral("+  DETTAGLI"));
    if (!open)
        visualizza();
}

void LoansTab::paymentLayout() {
    const bool pagata = rbPagataML->isChecked();
    lbDataPagamentoML->setVisible(pagata);
    dtpDataPagML->setVisible(pagata);
    const bool all = rbTuttiDocML->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbTipoMLFM, cbTipoMLFM, lbAziendaMLFM, cbAziendaMLFM})
        w->setVisible(all);
    btSpostaDateML->setVisible(!all);
    if (!all) {
        cbTipoMLFM->setCurrentIndex(0);
        cbAziendaMLFM->setCurrentIndex(0);
    }
    if (rbFinoADataML->isChecked()) {
        lbDataPagamentoML->setText(QStringLiteral("Fino a Data"));
        lbInfoML->setText(QStringLiteral("REGISTRA LE RATE FINO A DATA, COME.."));
    } else if (rbTutteRateML->isChecked()) {
        lbInfoML->setText(QStringLiteral("REGISTRA TUTTE LE RATE, COME.."));
    } else {
        lbDataPagamentoML->setText(QStringLiteral("Data Pagamento"));
        lbInfoML->setText(QStringLiteral("REGISTRA LA RATA SELEZIONATA COME.."));
    }
}

void LoansTab::esegui() {
    PaymentChange c;
    c.pagata = rbPagataML->isChecked();
    c.scope = rbFinoADataML->isChecked() ? Scope::FinoAData : rbTutteRateML->isChecked() ? Scope::Tutte : Scope::Selezionata;
    c.tuttiDocumenti = rbTuttiDocML->isChecked();
    const int row = dbgDettML->currentRow();
    if (row >= 0 && dbgDettML->item(row, 0)) {
        const QVariantMap& r = detailRowsShown.value(dbgDettML->item(row, 0)->data(Qt::UserRole).toInt());
        c.rowId = r.value(QStringLiteral("ID")).toLongLong();
        c.descrizione = r.value(QStringLiteral("DESCRIZIONE")).toString();
    }
    c.nDocInterno = currentNumber();
    c.dataPagamento = dtpDataPagML->date();
    c.finoA = dtpDataPagML->date();
    c.tipo = cbTipoMLFM->currentText();
    c.azienda = cbAziendaMLFM->currentData();
    c.aziendaNome = cbAziendaMLFM->currentText();
    if (!cambiaStatoRate(c))
        return;
    const QString number = currentNumber();
    filtra();
    for (int r = 0; r < dbgML->rowCount(); ++r)
        if (listRowsShown.value(dbgML->item(r, 0)->data(Qt::UserRole).toInt())
                .value(QStringLiteral("NUMERO_DOC_INTERNO"))
                .toString()
                .trimmed() == number)
            dbgML->setCurrentCell(r, 0);
    fillDetail();
}


bool LoansTab::stampaRiepilogo() {
    dbgML->setUpdatesEnabled(false);
    const bool done = printPlanRows(this, listRowsShown, QStringLiteral("SQLMutuiSint"), QStringLiteral("ppMutuiSint"),
                                QStringLiteral("RiepilogoMutui.rtm"));
    dbgML->setUpdatesEnabled(true);
    return done;
}

bool LoansTab::stampaDettaglio() {
    const QString number = currentNumber();
    dbgML->setUpdatesEnabled(false);
    QList<QVariantMap> rows;
    try {
        rows = number.isEmpty() ? QList<QVariantMap>() : detailRows(number);
    } catch (const DbError& e) {
        dbgML->setUpdatesEnabled(true);
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    const bool done =
        printPlanRows(this, rows, QStringLiteral("SQLMutuoDett"), QStringLiteral("ppMutuoDett"), QStringLiteral("MutuoDettaglio.rtm"));
    dbgML->setUpdatesEnabled(true);
    return done;
}

} // namespace orv::accounting::loans
