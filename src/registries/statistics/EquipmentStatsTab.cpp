/*
 * Lets the user pick companies, machine types, machines and a period, then shows working hours or
 * maintenance per machine as a paged bar chart, or sends them to printouts and Excel sheets. The
 * lists feed each other: companies and types decide which machines are offered, and the ticked
 * machines with the dates become the StatFilter handed to m_logic. m_logic holds the computed rows
 * and the current page; the widget code reads both back to draw bars, labels and the detail pane.
 * Call prepare() before use, since the constructor leaves the lists empty. A chart is drawn only
 * after a calculation has filled those rows.
 */
#include "registries/statistics/EquipmentStatsTab.h"
#include "reports/RowSource.h"
#include "base/Latin1.h"
#include "toolkit/window/Progress.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/charts/ChartValues.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/window/OwnGround.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace orv::registries {

namespace {

// The years "ANNO" offers: the statistics look back over the machines' past,
// and four years ahead for work already planned.
constexpr int kStatYearsBack = 10, kStatYearsAhead = 4;

// Auto-default is switched off so that pressing Enter in a surrounding dialog does not trigger one
// of these one-letter buttons. The fixed 28 pixels leave the rest of the heading row to the
// caption.
QPushButton* smallButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFixedWidth(28);
    return b;
}

// Creates only an empty list; the check boxes belong to the items and arrive when the list is
// filled.
QListWidget* checkList(QWidget* parent, const char* name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumHeight(90);
    return l;
}

// One colour per bar, as the chart's palette gives them.
const QColor kBarColours[] = {QColor(0x4E, 0x9A, 0x06), QColor(0x34, 0x65, 0xA4), QColor(0xCC, 0x00, 0x00),
                              QColor(0xED, 0xD4, 0x00), QColor(0x75, 0x50, 0x7B), QColor(0xF5, 0x79, 0x00),
                              QColor(0x06, 0x98, 0x9A), QColor(0xC1, 0x7D, 0x11), QColor(0x8A, 0xE2, 0x34),
                              QColor(0x72, 0x9F, 0xCF), QColor(0xEF, 0x29, 0x29), QColor(0xAD, 0x7F, 0xA8)};

} // namespace

// Builds the widgets first and connects them last, so the initial setChecked and addItem calls run
// no handler. Anything those handlers would have set must therefore be set here by hand, such as
// the hidden date box.
EquipmentStatsTab::EquipmentStatsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsStatisticheATR"));
    auto* lay = new QHBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setFixedWidth(330);
    auto* pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(panel);

    // Adds one captioned check list with its N (none) and T (all) buttons. The list and button
    // pointers are taken by reference because the lambda assigns the class's own members, which
    // the connections further down rely on.
    auto list = [&](const QString& caption, QListWidget*& clb, const char* name, QPushButton*& n, const char* nName,
                    QPushButton*& t, const char* tName) {
        auto* head = new QHBoxLayout;
        head->addWidget(new QLabel(caption, panel), 1);
        n = smallButton(panel, nName, QStringLiteral("N"));
        t = smallButton(panel, tName, QStringLiteral("T"));
        head->addWidget(n);
        head->addWidget(t);
        pl->addLayout(head);
        clb = checkList(panel, name);
        pl->addWidget(clb, 1);
    };
    list(QStringLiteral("AZIENDA"), clbAziendeST, "clbAziendeST", btAziSTN, "btAziSTN", btAziSTT, "btAziSTT");
    list(QStringLiteral("TIPO ATR"), clbTipoAtrST, "clbTipoAtrST", btTipoAtrSTN, "btTipoAtrSTN", btTipoAtrSTT,
         "btTipoAtrSTT");
    list(QStringLiteral("ATTREZZATURA"), clbAtrST, "clbAtrST", btAtrSTN, "btAtrSTN", btAtrSTT, "btAtrSTT");
    clbAtrST->setMinimumHeight(160);

    auto* groups = new QHBoxLayout;
    // Radio buttons exclude each other among siblings of one parent, so each set needs its own
    // group box. With a shared parent, choosing "Anno" would clear "Tutte".
    auto* gbQuali = new QGroupBox(QStringLiteral("QUALI ATR VISUALIZZARE"), panel);
    auto* gq = new QVBoxLayout(gbQuali);
    rbTutteAtrST = new QRadioButton(QStringLiteral("Tutte"), gbQuali);
    rbTutteAtrST->setObjectName(QStringLiteral("rbTutteAtrST"));
    rbTutteAtrST->setChecked(true);
    rbAttiveAtrST = new QRadioButton(QStringLiteral("Attive"), gbQuali);
    rbAttiveAtrST->setObjectName(QStringLiteral("rbAttiveAtrST"));
    rbNONAttiveAtrST = new QRadioButton(QStringLiteral("NON Attive"), gbQuali);
    rbNONAttiveAtrST->setObjectName(QStringLiteral("rbNONAttiveAtrST"));
    for (QRadioButton* rb : {rbTutteAtrST, rbAttiveAtrST, rbNONAttiveAtrST})
        gq->addWidget(rb);
    auto* gbIntervallo = new QGroupBox(QStringLiteral("INTERVALLO"), panel);
    auto* gi = new QVBoxLayout(gbIntervallo);
    rbTotaleAtrST = new QRadioButton(QStringLiteral("Totale"), gbIntervallo);
    rbTotaleAtrST->setObjectName(QStringLiteral("rbTotaleAtrST"));
    rbTotaleAtrST->setChecked(true);
    rbAnnoAtrST = new QRadioButton(QStringLiteral("Anno"), gbIntervallo);
    rbAnnoAtrST->setObjectName(QStringLiteral("rbAnnoAtrST"));
    rbMeseAtrST = new QRadioButton(QStringLiteral("Mese"), gbIntervallo);
    rbMeseAtrST->setObjectName(QStringLiteral("rbMeseAtrST"));
    rbDaDataADataST = new QRadioButton(QStringLiteral("Da Data  A Data"), gbIntervallo);
    rbDaDataADataST->setObjectName(QStringLiteral("rbDaDataADataST"));
    for (QRadioButton* rb : {rbTotaleAtrST, rbAnnoAtrST, rbMeseAtrST, rbDaDataADataST})
        gi->addWidget(rb);
    groups->addWidget(gbQuali);
    groups->addWidget(gbIntervallo);
    pl->addLayout(groups);

    gbDateAtrST = new QGroupBox(QStringLiteral("SELEZIONE DATE"), panel);
    gbDateAtrST->setObjectName(QStringLiteral("gbDateAtrST"));
    auto* gd = new QGridLayout(gbDateAtrST);
    cbMeseST = new QComboBox(gbDateAtrST);
    cbMeseST->setObjectName(QStringLiteral("cbMeseST"));
    // The blank first entry means "no month": its text converts to 0, which seAnnoSTChange() reads
    // as the whole year. The others are two-digit texts, so 3 becomes "03".
    cbMeseST->addItem(QString());
    for (int m = 1; m <= 12; ++m)
        cbMeseST->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    seAnnoST = new QSpinBox(gbDateAtrST);
    seAnnoST->setObjectName(QStringLiteral("seAnnoST"));
    setYearRange(seAnnoST, Clock::today(), kStatYearsBack, kStatYearsAhead);
    dtpDaDataST = new QDateEdit(gbDateAtrST);
    dtpDaDataST->setObjectName(QStringLiteral("dtpDaDataST"));
    dtpADataST = new QDateEdit(gbDateAtrST);
    dtpADataST->setObjectName(QStringLiteral("dtpADataST"));
    for (QDateEdit* d : {dtpDaDataST, dtpADataST}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    gd->addWidget(new QLabel(QStringLiteral("MESE"), gbDateAtrST), 0, 0);
    gd->addWidget(cbMeseST, 0, 1);
    gd->addWidget(new QLabel(QStringLiteral("ANNO"), gbDateAtrST), 0, 2);
    gd->addWidget(seAnnoST, 0, 3);
    gd->addWidget(new QLabel(QStringLiteral("Da Data"), gbDateAtrST), 1, 0);
    gd->addWidget(dtpDaDataST, 1, 1);
    gd->addWidget(new QLabel(QStringLiteral("A Data"), gbDateAtrST), 1, 2);
    gd->addWidget(dtpADataST, 1, 3);
    // Matches "Totale" being checked at the start; the toggled handler that normally decides this
    // is not connected yet.
    gbDateAtrST->setVisible(false);
    pl->addWidget(gbDateAtrST);

    auto* actions = new QHBoxLayout;
    actions->addWidget(new QLabel(QStringLiteral("Ore - Manutenzioni"), panel));
    tsOreManutenzioni = new QCheckBox(QStringLiteral("Ore Lavoro"), panel);
    tsOreManutenzioni->setObjectName(QStringLiteral("tsOreManutenzioni"));
    actions->addWidget(tsOreManutenzioni, 1);
    pl->addLayout(actions);
    auto* buttons = new QHBoxLayout;
    imgRefreshST = new QPushButton(QStringLiteral("Aggiorna"), panel);
    imgRefreshST->setObjectName(QStringLiteral("imgRefreshST"));
    imgRefreshST->setToolTip(QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(imgRefreshST, QStringLiteral("118_"));
    imgResetST = new QPushButton(QStringLiteral("Reset"), panel);
    imgResetST->setObjectName(QStringLiteral("imgResetST"));
    imgResetST->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetST, QStringLiteral("116_"));
    imgStampaAtrST = new QToolButton(panel);
    imgStampaAtrST->setObjectName(QStringLiteral("imgStampaAtrST"));
    imgStampaAtrST->setText(QStringLiteral("Stampa"));
    hoverPicture(imgStampaAtrST, QStringLiteral("Stampa_"));
    // The button has no action of its own, so a click opens the menu straight away.
    imgStampaAtrST->setPopupMode(QToolButton::InstantPopup);
    pmStampaAtrST = new QMenu(imgStampaAtrST);
    pmStampaAtrST->setObjectName(QStringLiteral("pmStampaAtrST"));
    imgStampaAtrST->setMenu(pmStampaAtrST);
    // The casts give the braced list a single element type; QPushButton and QToolButton pointers
    // could not be mixed in it otherwise.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(imgRefreshST), static_cast<QAbstractButton*>(imgResetST),
                               static_cast<QAbstractButton*>(imgStampaAtrST)})
        buttons->addWidget(b);
    pl->addLayout(buttons);
    lbinfoATR = new StatusLine(QStringLiteral("..."), panel);
    lbinfoATR->setObjectName(QStringLiteral("lbinfoATR"));
    pl->addWidget(lbinfoATR);

    pmStampaAtrST->addAction(QStringLiteral("-Riepilogo Totale"), this, &EquipmentStatsTab::riepilogoTotale);
    pmStampaAtrST->addAction(QStringLiteral("- Dettagliata  (STAMPA)"), this, [this] { dettagliata(false); });
    pmStampaAtrST->addAction(QStringLiteral("- Dettagliata  (EXCEL)"), this, [this] { dettagliata(true); });
    pmStampaAtrST->addAction(QStringLiteral("- Dettaglio Manuenzioni  (EXCEL)"), this,
                             &EquipmentStatsTab::dettaglioManutenzioni);
    pmStampaAtrST->addAction(QStringLiteral("- Verifica Superfici Attrezzatura (EXCEL)"), this,
                             &EquipmentStatsTab::verificaSuperfici);

    // The chart with its detail pane docked on the right.
    dbcOreLavo = new QWidget(this);
    dbcOreLavo->setObjectName(QStringLiteral("dbcOreLavo"));
    auto* cl = new QVBoxLayout(dbcOreLavo);
    cl->setContentsMargins(0, 0, 0, 0);
    auto* chartRow = new QHBoxLayout;
    cl->addLayout(chartRow, 1);
    m_chart = new QChart;
    m_chart->setLocalizeNumbers(true);   // 200,0 as Italians write it
    m_chart->setTheme(QChart::ChartThemeDark);
    m_chart->legend()->hide();
    m_chart->setAnimationOptions(QChart::NoAnimation);
    // The wide bottom margin of 150 is room for the machine names, which placeLabels() draws
    // slanted below the plot area.
    m_chart->setMargins(QMargins(10, 10, 10, 150));
    // Both axes are made once and kept for the life of the chart, while the series is rebuilt for
    // each page. The category labels stay hidden because the names under the bars are drawn by
    // hand.
    m_axisX = new QBarCategoryAxis(m_chart);
    m_axisX->setLabelsVisible(false);
    m_axisY = new QValueAxis(m_chart);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    QFont tf = m_chart->titleFont();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 2);
    m_chart->setTitleFont(tf);
    chartView = new QChartView(m_chart, dbcOreLavo);
    chartView->setObjectName(QStringLiteral("chartOreLavo"));
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setMouseTracking(true);
    // Two filters are needed: mouse releases arrive at the viewport of the view, while the Enter
    // event is watched on the view itself. eventFilter() tells them apart by the object.
    chartView->viewport()->installEventFilter(this);
    chartView->installEventFilter(this);
    chartRow->addWidget(chartView, 1);
    reHint = new QTextEdit(dbcOreLavo);
    reHint->setObjectName(QStringLiteral("reHint"));
    reHint->setReadOnly(true);
    reHint->setFixedWidth(286);
    reHint->setFrameShape(QFrame::NoFrame);
    reHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, each PaneLine stays on one visual line and its tabbed numbers stay in
    // their columns.
    reHint->setLineWrapMode(QTextEdit::NoWrap);
    setOwnGround(reHint, QColor(52, 55, 62));
    QFont paneFont(QStringLiteral("Tahoma"), 8);
    paneFont.setStyleHint(QFont::SansSerif);
    reHint->setFont(paneFont);
    reHint->viewport()->installEventFilter(this);
    reHint->hide();
    chartRow->addWidget(reHint);
    auto* pages = new QHBoxLayout;
    pages->addStretch(1);
    btPrev = new QToolButton(dbcOreLavo);
    btPrev->setObjectName(QStringLiteral("btPaginaPrecATR"));
    btPrev->setArrowType(Qt::LeftArrow);
    btNext = new QToolButton(dbcOreLavo);
    btNext->setObjectName(QStringLiteral("btPaginaSuccATR"));
    btNext->setArrowType(Qt::RightArrow);
    pages->addWidget(btPrev);
    pages->addWidget(btNext);
    cl->addLayout(pages);
    // Stays hidden until a calculation succeeds and showChart() brings it up.
    dbcOreLavo->hide();
    lay->addWidget(dbcOreLavo, 1);
    lay->addStretch(0);
    // The labels are free items placed in chart coordinates, so they do not follow a resize or a
    // new axis width by themselves. They are rebuilt whenever the plot area moves.
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeLabels(); });

    // The calculations are called straight from the slots, so the event loop does not get its
    // normal turn until they return. setText() alone would only schedule a paint; repaint() shows
    // the text at once.
    m_logic.progress = [this](const QString& text) {
        lbinfoATR->setText(text);
        lbinfoATR->repaint();
    };

    connect(btAziSTN, &QPushButton::clicked, this, [this] {
        clbCheckAllNone(clbAziendeST, false, false);
        fillClbAtrST();
    });
    connect(btAziSTT, &QPushButton::clicked, this, [this] {
        clbCheckAllNone(clbAziendeST, true, false);
        fillClbAtrST();
    });
    connect(btTipoAtrSTN, &QPushButton::clicked, this, [this] {
        clbCheckAllNone(clbTipoAtrST, false, false);
        fillClbAtrST();
    });
    connect(btTipoAtrSTT, &QPushButton::clicked, this, [this] {
        clbCheckAllNone(clbTipoAtrST, true, false);
        fillClbAtrST();
    });
    // No refill here: no other list depends on the ticked machines, and filter() reads them when a
    // calculation starts.
    connect(btAtrSTN, &QPushButton::clicked, this, [this] { clbCheckAllNone(clbAtrST, false, false); });
    connect(btAtrSTT, &QPushButton::clicked, this, [this] { clbCheckAllNone(clbAtrST, true, false); });
    connect(clbAziendeST, &QListWidget::itemChanged, this, [this] { fillClbAtrST(); });
    connect(clbTipoAtrST, &QListWidget::itemChanged, this, [this] { fillClbAtrST(); });
    // Uses clicked and not toggled: a change of choice toggles two buttons, one off and one on,
    // and would run the machine query twice.
    for (QRadioButton* rb : {rbTutteAtrST, rbAttiveAtrST, rbNONAttiveAtrST})
        connect(rb, &QRadioButton::clicked, this, [this] { fillClbAtrST(); });
    // Here toggled may fire twice per change without harm. The handler ignores which button sent
    // it and looks only at "Totale", so the date box is shown for the other three choices.
    for (QRadioButton* rb : {rbTotaleAtrST, rbAnnoAtrST, rbMeseAtrST, rbDaDataADataST})
        connect(rb, &QRadioButton::toggled, this, [this] { gbDateAtrST->setVisible(!rbTotaleAtrST->isChecked()); });
    connect(seAnnoST, &QSpinBox::valueChanged, this, [this] { seAnnoSTChange(); });
    connect(cbMeseST, &QComboBox::currentIndexChanged, this, [this] { seAnnoSTChange(); });
    // The switch changes only its caption. The chart on screen keeps the kind it was calculated
    // for until the next calculation, which is why drawing code asks m_logic.maintenance() and not
    // this box.
    connect(tsOreManutenzioni, &QCheckBox::toggled, this, [this](bool on) {
        tsOreManutenzioni->setText(on ? QStringLiteral("Manutenzioni") : QStringLiteral("Ore Lavoro"));
    });
    connect(imgRefreshST, &QPushButton::clicked, this, &EquipmentStatsTab::refreshChart);
    connect(imgResetST, &QPushButton::clicked, this, &EquipmentStatsTab::reset);
    // No bounds check is needed in the slots, because showPage() disables the button that would
    // lead past either end.
    connect(btPrev, &QToolButton::clicked, this, [this] { showPage(m_logic.page() - 1); });
    connect(btNext, &QToolButton::clicked, this, [this] { showPage(m_logic.page() + 1); });
}

// Loads the lists and sets the dates to the whole current year. The order matters: companies and
// types must be in place before fillClbAtrST() runs, as it reads the ticks of both.
void EquipmentStatsTab::prepare() {
    // The blockers last until the method returns. Without them each item added or ticked could set
    // off a machine query on half-filled lists, and a change of year would rewrite the dates.
    const QSignalBlocker b1(seAnnoST), b2(cbMeseST), b3(clbAziendeST), b4(clbTipoAtrST);
    const int year = Clock::today().year();
    setYearRange(seAnnoST, Clock::today(), kStatYearsBack, kStatYearsAhead);
    dtpDaDataST->setDate(QDate(year, 1, 1));
    dtpADataST->setDate(QDate(year, 12, 31));
    try {
        Fill_CLB_OBJ(clbAziendeST,
                     ListSource(latin1("AZIENDA"))
                         .columns(latin1("ID"), latin1("NOME_BREVE"))
                         .where(Where().eq(latin1("TIPO_AZIENDA"), latin1("PROPRIA")))
                         .orderBy(latin1("NOME_BREVE")),
                     true);
        clbTipoAtrST->clear();
        const QList<QVariantList> types =
            ListSource(latin1("ATTREZZATURE")).columns(latin1("TIPO_ATTREZZATURA")).orderBy(latin1("TIPO_ATTREZZATURA")).rows();
        for (const QVariantList& t : types) {
            const QString type = t.value(0).toString();
            // Only tractors start ticked, so the first machine list is limited to them until the
            // user ticks further types.
            addCheckItem(clbTipoAtrST, type, type, type == QLatin1String("TRATTORE"));
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + reports::failureTold(e.text()), Prompter::Kind::Error);
    }
    // Runs after a failed load too; with no company or no type ticked it simply leaves the machine
    // list empty.
    fillClbAtrST();
}

// Rebuilds the machine list from the ticked types, the ticked companies and the active or inactive
// choice. The old items are dropped first, so ticks set by hand on single machines are not carried
// over.
void EquipmentStatsTab::fillClbAtrST() {
    const QSignalBlocker block(clbAtrST);
    clbAtrST->clear();
    QVariantList types;
    for (int i = 0; i < clbTipoAtrST->count(); ++i)
        if (isChecked(clbTipoAtrST->item(i)))
            types << clbTipoAtrST->item(i)->text();
    // Nothing ticked means no machines, not all machines. Returning here, and likewise for the
    // companies, also keeps an empty list out of the IN conditions below.
    if (types.isEmpty())
        return;
    QList<qint64> companies;
    // The company's ID comes from the object attached to the item, since the visible text is only
    // its short name. Types have no such ID and are matched by their text.
    for (int i = 0; i < clbAziendeST->count(); ++i)
        if (isChecked(clbAziendeST->item(i)))
            companies << TStringObject{stringObject(clbAziendeST->item(i))}.id().toLongLong();
    if (companies.isEmpty())
        return;
    Where w;
    w.in(latin1("TIPO_ATTREZZATURA"), types).inIds(latin1("AZIENDA"), companies);
    // A machine counts as active while it has no sale date. With "Tutte" neither branch applies
    // and the date is not looked at.
    if (rbAttiveAtrST->isChecked())
        w.isNull(latin1("DATA_VENDITA"));
    else if (rbNONAttiveAtrST->isChecked())
        w.notNull(latin1("DATA_VENDITA"));
    try {
        Fill_CLB_OBJ(clbAtrST,
                     ListSource(latin1("ATTREZZATURE")).columns(latin1("ID"), latin1("DESCRIZIONE")).where(w).orderBy(latin1("DESCRIZIONE")),
                     true, Clock::today());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + reports::failureTold(e.text()), Prompter::Kind::Error);
    }
}

// "Totale" is the fallback, so a valid period is returned even if none of the other three buttons
// is checked.
StatPeriod EquipmentStatsTab::period() const {
    if (rbAnnoAtrST->isChecked())
        return StatPeriod::Anno;
    if (rbMeseAtrST->isChecked())
        return StatPeriod::Mese;
    if (rbDaDataADataST->isChecked())
        return StatPeriod::DaDataAData;
    return StatPeriod::Totale;
}

// Takes a snapshot of the current choices, in the order of the machine list. The dates are filled
// in for "Totale" as well, so a reader of the filter must look at period before using from and to.
// With nothing ticked, machines is empty.
StatFilter EquipmentStatsTab::filter() const {
    StatFilter flt;
    for (int i = 0; i < clbAtrST->count(); ++i) {
        const QListWidgetItem* it = clbAtrST->item(i);
        if (isChecked(it))
            flt.machines << StatMachine{TStringObject{stringObject(it)}.id().toLongLong(), it->text()};
    }
    flt.period = period();
    flt.from = dtpDaDataST->date();
    flt.to = dtpADataST->date();
    return flt;
}

// Turns year and month into the two dates the filter uses. For 2024 and "02" it sets 01/02/2024
// and 29/02/2024; with the month blank it sets 01/01/2024 and 31/12/2024. Dates typed by hand are
// overwritten at the next change of year or month.
void EquipmentStatsTab::seAnnoSTChange() {
    const int year = seAnnoST->value();
    const int month = cbMeseST->currentText().toInt();
    if (month >= 1 && month <= 12) {
        dtpDaDataST->setDate(QDate(year, month, 1));
        // Going one month ahead and one day back finds the last day without a table of month
        // lengths, and in December it passes through 1 January of the next year.
        dtpADataST->setDate(QDate(year, month, 1).addMonths(1).addDays(-1));
    } else {
        dtpDaDataST->setDate(QDate(year, 1, 1));
        dtpADataST->setDate(QDate(year, 12, 31));
    }
}

void EquipmentStatsTab::reset() {
    const int year = Clock::today().year();
    {
        // Silences seAnnoSTChange() while year and month are changed one after the other; the
        // dates are then set directly below. The inner scope ends the blocking before the lists
        // are touched.
        const QSignalBlocker b1(seAnnoST), b2(cbMeseST);
        cbMeseST->setCurrentIndex(0);
        setYearRange(seAnnoST, Clock::today(), kStatYearsBack, kStatYearsAhead);
    }
    dtpDaDataST->setDate(QDate(year, 1, 1));
    dtpADataST->setDate(QDate(year, 12, 31));
    clbCheckAllNone(clbAziendeST, true, false);
    fillClbAtrST();
}

// Calculates by the current switch and then decides what to do with the chart area. On success the
// chart starts again at its first page. On failure it is hidden if no rows are left, or, if
// visible, redrawn on its current page from the rows m_logic still holds.
void EquipmentStatsTab::refreshChart() {
    reHint->hide();
    WorkProgress progress(this, QStringLiteral("Statistiche delle attrezzature"));
    progress.step(tsOreManutenzioni->isChecked() ? QStringLiteral("Calcolo delle manutenzioni")
                                                 : QStringLiteral("Calcolo delle ore di lavoro"));
    const bool ok = tsOreManutenzioni->isChecked() ? m_logic.statisticheManutenzioniATR(filter(), StatOutput::Chart)
                                                   : m_logic.statisticheOREATR(filter(), StatOutput::Chart);
    if (ok)
        showChart();
    else if (m_logic.rows().isEmpty())
        dbcOreLavo->hide();
    else if (dbcOreLavo->isVisible())
        showPage(m_logic.page());
}

// Prints the totals, and for hours also shows them as a chart. After a maintenance printout the
// chart is hidden instead, as it is when no rows remain. If the call fails but rows are left, the
// chart area is not touched.
void EquipmentStatsTab::riepilogoTotale() {
    const bool maintenance = tsOreManutenzioni->isChecked();
    WorkProgress progress(this, QStringLiteral("Riepilogo delle attrezzature"));
    progress.step(maintenance ? QStringLiteral("Calcolo delle manutenzioni") : QStringLiteral("Calcolo delle ore di lavoro"));
    const bool ok = maintenance ? m_logic.statisticheManutenzioniATR(filter(), StatOutput::Stampa)
                                : m_logic.statisticheOREATR(filter(), StatOutput::Stampa);
    if (ok && !maintenance)
        showChart();
    else if (ok || m_logic.rows().isEmpty())
        dbcOreLavo->hide();
}

void EquipmentStatsTab::dettagliata(bool excel) {
    WorkProgress progress(this, QStringLiteral("Dettaglio dei mezzi"));
    progress.step(QStringLiteral("Lettura dei lavori di ogni mezzo"));
    const StatFilter flt = filter();
    // Hiding comes before the call because the chart's pages, labels and clicks read their rows
    // from m_logic by index. With no machine ticked the chart stays visible.
    if (!flt.machines.isEmpty())
        dbcOreLavo->hide();   // the table's rows become the detail's
    m_logic.dettaglioMezzi(flt, excel);
}

// Passes the filter on and leaves the chart area as it is, unlike dettagliata().
void EquipmentStatsTab::dettaglioManutenzioni() {
    WorkProgress progress(this, QStringLiteral("Dettaglio delle manutenzioni"));
    progress.step(QStringLiteral("Lettura delle manutenzioni"));
    m_logic.dettaglioManutenzioniExcel(filter());
}

void EquipmentStatsTab::verificaSuperfici() {
    WorkProgress progress(this, QStringLiteral("Verifica delle superfici"));
    progress.step(QStringLiteral("Confronto delle superfici lavorate"));
    m_logic.verificaSuperficiExcel(filter());
}

void EquipmentStatsTab::showChart() {
    // The title is rich text, so the subtitle is escaped to show characters such as & and <
    // literally. The span makes it smaller and lighter than the bold first line.
    m_chart->setTitle(m_logic.chartTitle() + QStringLiteral("<br><span style='font-size:9pt; font-weight:normal'>") +
                      m_logic.chartSubtitle().toHtmlEscaped() + QStringLiteral("</span>"));
    dbcOreLavo->show();
    showPage(0);
}

// The page is read back from m_logic after being set, so the buttons follow what it holds and not
// what was asked for. With three pages, page 0 disables only the left button and page 2 only the
// right one, as 2 + 1 is not below 3.
void EquipmentStatsTab::showPage(int page) {
    m_logic.setPage(page);
    btPrev->setEnabled(m_logic.page() > 0);
    btNext->setEnabled(m_logic.page() + 1 < m_logic.pageCount());
    buildPage();
}

// Draws the current page from scratch: old series out, new bars in, axes adjusted, labels placed
// last.
void EquipmentStatsTab::buildPage() {
    m_chart->removeAllSeries();
    // removeAllSeries() also deletes the series, so the pointer must be cleared at once.
    // placeLabels() and chartClicked() take null to mean that there is nothing drawn.
    m_series = nullptr;

    const int first = m_logic.firstRowOfPage(), n = m_logic.rowsOnPage();
    if (n == 0) {
        // With no series this only removes the labels of the previous page.
        placeLabels();
        return;
    }
    // One set per bar, so that each bar has its own colour.
    m_series = new QStackedBarSeries;
    double top = 0, bottom = 0;
    for (int i = 0; i < n; ++i) {
        auto* set = new QBarSet(QString::number(i));
        const double v = m_logic.rows()[first + i].valore.toDouble();
        // Each set needs a value for every category, so the bar's own place gets the value and the
        // rest get zero. With three bars, the second set is 0, v, 0. Stacking the sets keeps each
        // bar centred on its category, where grouped bars would stand side by side.
        for (int k = 0; k < n; ++k)
            *set << (k == i ? v : 0.0);
        // The colour follows the row's place among all rows, not on the page, and starts again
        // after the twelfth: row 12 is drawn like row 0. The 12 must match the length of
        // kBarColours.
        set->setColor(kBarColours[(first + i) % 12]);
        set->setBorderColor(kBarColours[(first + i) % 12]);
        m_series->append(set);
        top = std::max(top, v);
        bottom = std::min(bottom, v);
    }
    m_series->setBarWidth(0.1 * 4);
    m_chart->addSeries(m_series);
    // The two axes stay; each page gives them its bars and range.
    QStringList cats;
    for (int i = 0; i < n; ++i)
        cats << QString::number(i + 1);
    m_axisX->clear();
    m_axisX->append(cats);
    // Leaves 15% of space beyond the tallest bar for its value: a top of 200 gives 230 before
    // rounding. Negative values extend the axis downwards in the same way, -40 to -46. If no value
    // is above zero the upper end is 1, so the range is never empty.
    m_axisY->setRange(bottom < 0 ? bottom * 1.15 : 0, top > 0 ? top * 1.15 : 1);
    m_axisY->applyNiceNumbers();
    // The maintenance chart's axis reads euros with their cents; the hours
    // chart keeps the axis's own steps.
    if (m_logic.maintenance())
        moneyAxis(m_axisY);
    else
        m_axisY->setLabelFormat(QString());
    // The bars get their scale from the attached axes, and placeLabels() converts values to
    // positions through the series, so both must be attached before it runs.
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);
    placeLabels();
}

// Removes and redraws the values, names and page text by hand. It runs after each page is built
// and whenever the plot area changes, so it must cope with being called when there is no series.
void EquipmentStatsTab::placeLabels() {
    // Deleting an item also takes it out of the chart's scene; the list must be emptied right
    // after, or the next call would delete the same items again.
    for (QGraphicsItem* it : m_labels)
        delete it;
    m_labels.clear();
    if (!m_series)
        return;
    const QRectF area = m_chart->plotArea();
    const int first = m_logic.firstRowOfPage(), n = m_logic.rowsOnPage();
    const bool firstPage = m_logic.page() == 0;
    QFont font = m_chart->font();
    font.setPointSize(8);
    for (int i = 0; i < n; ++i) {
        const int row = first + i;
        const double v = m_logic.rows()[row].valore.toDouble();
        // Category i is centred on x = i of the series, so this is the middle of the bar's end.
        // chartClicked() relies on the same rule in reverse.
        const QPointF topPoint = m_chart->mapToPosition(QPointF(i, v), m_series);
        auto* value = new QGraphicsSimpleTextItem(m_logic.valueText(row), m_chart);
        value->setFont(font);
        value->setBrush(Qt::white);
        const QRectF vb = value->boundingRect();
        // Centres the value just above the bar. The min() keeps it from dropping below the plot
        // area when a bar points downwards.
        value->setPos(topPoint.x() - vb.width() / 2, std::min(topPoint.y(), area.bottom()) - vb.height() - 2);
        m_labels << value;
        auto* label = new QGraphicsSimpleTextItem(m_logic.rows()[row].nomech, m_chart);
        label->setFont(font);
        label->setBrush(m_logic.labelColour(row, firstPage));
        const QRectF lb = label->boundingRect();
        // The name turns around its top right corner, which setPos() puts under the middle of the
        // bar. The text therefore rises from lower left and ends at its own bar, whatever its
        // length.
        label->setTransformOriginPoint(lb.topRight());
        label->setRotation(-45);
        label->setPos(topPoint.x() - lb.width(), area.bottom() + 4);
        m_labels << label;
    }
    auto* pageItem = new QGraphicsSimpleTextItem(m_logic.pageText(), m_chart);
    pageItem->setFont(font);
    pageItem->setBrush(Qt::white);
    const QRectF chartRect = m_chart->rect();
    pageItem->setPos(chartRect.right() - pageItem->boundingRect().width() - 12,
                     chartRect.bottom() - pageItem->boundingRect().height() - 6);
    m_labels << pageItem;
}

// Finds the bar from the horizontal position alone, so a click anywhere in a bar's column counts,
// also above a short bar. Clicks in the margins or on the names are ignored.
void EquipmentStatsTab::chartClicked(const QPoint& viewPos) {
    if (!m_series)
        return;
    const QPointF p = m_chart->mapFromScene(chartView->mapToScene(viewPos));
    if (!m_chart->plotArea().contains(p))
        return;
    const QPointF value = m_chart->mapToValue(p, m_series);
    // Rounds to the nearest bar centre: 2.3 gives bar 2 and 2.6 gives bar 3. With five bars the
    // right edge is 4.5, which rounds to 5 and is rejected by the check below.
    const int i = qRound(value.x());
    if (i < 0 || i >= m_logic.rowsOnPage())
        return;
    showPane(m_logic.firstRowOfPage() + i);
}

void EquipmentStatsTab::showPane(int row) {
    if (row < 0 || row >= m_logic.rows().size())
        return;
    // Must come before the pane is built, because maintenancePaneOfCurrent() is not given the row
    // and works on the current one.
    m_logic.setCurrentRow(row);
    try {
        // The lines are fetched before fillPane() starts, so if the database fails the pane keeps
        // its earlier text and is not newly shown.
        fillPane(m_logic.opensMaintenancePane(row, tsOreManutenzioni->isChecked())
                     ? m_logic.maintenancePaneOfCurrent(rbTotaleAtrST->isChecked())
                     : m_logic.hoursPane(row));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + reports::failureTold(e.text()), Prompter::Kind::Error);
        return;
    }
    reHint->show();
}

void EquipmentStatsTab::fillPane(const QList<PaneLine>& lines) {
    reHint->clear();
    QList<QTextOption::Tab> tabs;
    {
        // Columns of the pane: the text, then one or two numbers.
        const QFontMetricsF fm(reHint->font());
        // The tab stops are measured from sample texts in the pane's own font, so the columns keep
        // fitting if that font changes.
        const qreal first = fm.horizontalAdvance(QStringLiteral("BIANCHI LUIGI...........")) + 12;
        tabs = {QTextOption::Tab(first, QTextOption::LeftTab),
                QTextOption::Tab(first + fm.horizontalAdvance(QStringLiteral("....13:00")) + 14, QTextOption::LeftTab)};
    }
    QTextBlockFormat block;
    block.setTabPositions(tabs);
    QTextCursor c(reHint->document());
    bool firstLine = true;
    for (const PaneLine& l : lines) {
        QTextCharFormat fmt;
        fmt.setForeground(l.colour);
        fmt.setFontWeight(l.bold ? QFont::Bold : QFont::Normal);
        // A cleared document still holds one empty block. The first line uses it; inserting a
        // block there would leave a blank line at the top.
        if (!firstLine)
            c.insertBlock(block);
        else
            c.setBlockFormat(block);
        firstLine = false;
        c.insertText(l.text, fmt);
    }
    // Brings the view back to the first line of the new text.
    reHint->moveCursor(QTextCursor::Start);
}

// Opens the document named in a maintenance line. It does nothing while the switch stands on
// hours, and a line without a document number gets a message instead. The request goes through
// AreaRegistry, so this tab needs no direct link to the document window.
void EquipmentStatsTab::paneDoubleClicked(const QString& lineText) {
    if (!tsOreManutenzioni->isChecked())
        return;
    const QString number = EquipmentStatsLogic::documentOfLine(lineText);
    if (number.isEmpty()) {
        Prompter::instance().message(EquipmentStatsLogic::noDocumentLine());
        return;
    }
    OpenRequest r;
    r.owner = this;
    r.args.insert(QStringLiteral("nDocInterno"), number);
    r.args.insert(QStringLiteral("anteprima"), false);
    r.args.insert(QStringLiteral("verifica"), true);
    AreaRegistry::current().open(QString::fromLatin1(openers::kPrintDocGest), r);
}

bool EquipmentStatsTab::eventFilter(QObject* o, QEvent* e) {
    if (o == chartView->viewport() && e->type() == QEvent::MouseButtonRelease) {
        chartClicked(static_cast<QMouseEvent*>(e)->position().toPoint());
    } else if (o == chartView && e->type() == QEvent::Enter) {
        reHint->hide();
    } else if (o == reHint->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        const QTextCursor c = reHint->cursorForPosition(static_cast<QMouseEvent*>(e)->position().toPoint());
        paneDoubleClicked(c.block().text());
        // The double click is consumed here so that the text pane does not also select the word
        // under the pointer. The other two events are passed on, so the chart view still handles
        // them itself.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace orv::registries
