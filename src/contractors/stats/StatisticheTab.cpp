/*
 * Builds a tab of cost statistics: a paged bar chart on top, filter lists and period controls
 * below it, and a detail box laid over the chart. The filters cascade, with companies refilling
 * crops and farms, and farms updating the cultivated area. A refresh reads the widgets into a
 * CostSelection, lets m_logic compute the rows, keeps them in m_costRows or m_placeRows and draws
 * the first page. Paging and printing reuse those kept rows, and m_lastPerPlace tells the chart
 * code which list to read. The constructor leaves the company-dependent lists empty, so prepare()
 * has to run before the tab is of use.
 */
#include "contractors/stats/StatisticheTab.h"
#include "toolkit/charts/ChartValues.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/Conversions.h"
#include "toolkit/window/Progress.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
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
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>

namespace orv::contractors {

namespace {

// Also the size of kBarColours: drawPage() picks a colour with i - first, which stays within 0 to
// 9 because a page holds at most this many rows.
constexpr int kBarsPerPage = 10;
// Pixels used twice by showDetail(): as the right margin that narrows the chart and as the width
// of the box placed in that gap. Both must stay equal or the box overlaps the chart or leaves a
// strip.
constexpr int kHintWidth = 258;
// The year spin reaches seven years back and four ahead (2019 to 2030 in 2026).
constexpr int kStatsYearsBack = 7;
constexpr int kStatsYearsAhead = 4;

const QColor kHintBack(52, 55, 62);
const QColor kHeading(31, 193, 150);
// The same value is written out as text in the style sheet of reHint and in showNotice(), so a
// change of colour has to be made there too.
const QColor kItem(255, 251, 240);
const QColor kDocument(240, 248, 255);
const QColor kYellow(255, 255, 0);

// One colour per bar of a page.
const QColor kBarColours[kBarsPerPage] = {QColor(0x3E, 0x7C, 0xB1), QColor(0xE0, 0x7B, 0x39), QColor(0x5B, 0xA5, 0x5B),
                                          QColor(0xC9, 0x4C, 0x4C), QColor(0x8E, 0x6B, 0xB8), QColor(0x8C, 0x6D, 0x4F),
                                          QColor(0xD9, 0x77, 0xB5), QColor(0x7F, 0x7F, 0x7F), QColor(0xB8, 0xB8, 0x2E),
                                          QColor(0x2E, 0xB3, 0xBF)};

// Collects the ids of the ticked rows in list order. Disabled rows are not skipped, so code that
// disables a row must also untick it to keep it out of the selection, as fillCLBLavoST() does.
QList<qint64> checkedIds(const QListWidget* l) {
    QList<qint64> out;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
            out << l->item(i)->data(Qt::UserRole).toLongLong();
    return out;
}

void checkAll(QListWidget* l, bool on) {
    // Without the blocker, ticking 40 rows could run the itemChanged handler 40 times, each with
    // its own queries. The caller runs the follow-up once instead.
    const QSignalBlocker block(l);
    // Disabled rows keep their state, so the T button cannot tick a cost type that the mode or a
    // lack of work types has locked.
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->flags() & Qt::ItemIsEnabled)
            l->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Replaces the list contents and ticks each new row, so what the user had unticked is lost on a
// refill. The id goes into Qt::UserRole, where checkedIds() finds it again.
void fill(QListWidget* l, const QList<QPair<qint64, QString>>& items) {
    const QSignalBlocker block(l);
    l->clear();
    for (const auto& [id, text] : items) {
        // Giving the list as parent appends the item and hands over its ownership; clear() has
        // already deleted the previous items.
        auto* it = new QListWidgetItem(text, l);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
        it->setData(Qt::UserRole, id);
    }
}

// Makes a two-state button whose caption shows the current state. The caption follows the toggled
// signal and not the click, so it also stays right when code calls setChecked(), as setToggle()
// does.
QPushButton* toggle(const QString& off, const QString& on, QWidget* parent, const char* name) {
    auto* b = new QPushButton(off, parent);
    b->setObjectName(QLatin1String(name));
    b->setCheckable(true);
    b->setStyleSheet(QStringLiteral("QPushButton:checked { background: #3E7CB1; color: white; font-weight: bold; }"));
    // Both captions live on the button as properties, so the lambda below needs to capture nothing
    // but the pointer.
    b->setProperty("offText", off);
    b->setProperty("onText", on);
    QObject::connect(b, &QPushButton::toggled, b, [b](bool checked) {
        b->setText(b->property(checked ? "onText" : "offText").toString());
    });
    return b;
}

} // namespace

StatisticheTab::StatisticheTab(QWidget* parent, AccountingWindowState* state) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("tsStatistiche"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);

    // Chart with the detail box over its right edge.
    auto* chartArea = new QWidget(this);
    chartArea->setObjectName(QStringLiteral("pnChartST"));
    auto* chartLay = new QVBoxLayout(chartArea);
    chartLay->setContentsMargins(0, 0, 0, 0);
    dbcST = new QChartView(chartArea);
    dbcST->setObjectName(QStringLiteral("dbcST"));
    dbcST->setRenderHint(QPainter::Antialiasing);
    chartLay->addWidget(dbcST);
    // The box is a child of chartArea but is not added to its layout. It therefore floats over the
    // chart, and showNotice(), showDetail() and eventFilter() must set its geometry by hand.
    reHint = new QTextEdit(chartArea);
    reHint->setObjectName(QStringLiteral("reHint"));
    reHint->setReadOnly(true);
    reHint->setFrameStyle(QFrame::NoFrame);
    reHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reHint->setStyleSheet(QStringLiteral("QTextEdit { background: rgb(52,55,62); color: rgb(255,251,240); }"));
    reHint->setFont(QFont(QStringLiteral("Tahoma"), 8));
    reHint->setTabStopDistance(12);
    reHint->setLineWrapMode(QTextEdit::NoWrap);
    reHint->hide();
    reHint->installEventFilter(this);
    // Wheel events of a scroll area arrive at its viewport, while Leave and Hide are watched on
    // the box itself, hence two filters. The third, on chartArea, follows its resizing.
    reHint->viewport()->installEventFilter(this);
    chartArea->installEventFilter(this);
    main->addWidget(chartArea, 1);

    auto* pageRow = new QHBoxLayout;
    lbStatusST = new StatusLine(this);
    lbStatusST->setObjectName(QStringLiteral("lbStatusST"));
    pageRow->addWidget(lbStatusST);
    pageRow->addStretch();
    m_prev = new QPushButton(QStringLiteral("<"), this);
    m_next = new QPushButton(QStringLiteral(">"), this);
    m_prev->setFixedWidth(28);
    m_next->setFixedWidth(28);
    lbPagina = new QLabel(this);
    lbPagina->setObjectName(QStringLiteral("lbPaginaST"));
    pageRow->addWidget(m_prev);
    pageRow->addWidget(lbPagina);
    pageRow->addWidget(m_next);
    connect(m_prev, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    main->addLayout(pageRow);

    // The selection panel.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel17"));
    panel->setFixedHeight(250);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);

    clbAziendeST = new QListWidget(panel);
    clbColtureST = new QListWidget(panel);
    clbPoderiST = new QListWidget(panel);
    clbLavorazioniST = new QListWidget(panel);
    clbTipoCostoST = new QListWidget(panel);
    clbAziendeST->setObjectName(QStringLiteral("clbAziendeST"));
    clbColtureST->setObjectName(QStringLiteral("clbColtureST"));
    clbPoderiST->setObjectName(QStringLiteral("clbPoderiST"));
    clbLavorazioniST->setObjectName(QStringLiteral("clbLavorazioniST"));
    clbTipoCostoST->setObjectName(QStringLiteral("clbTipoCostoST"));
    clbTipoCostoST->setToolTip(QStringLiteral("I Costi Generali Sono Imputati in Base alla Superficie Coltivata"));

    // Each callback refreshes what depends on its list: companies refill crops and farms, crops
    // refill farms, and farms recompute the area. They read date fields that are created further
    // down, which works because these lists stay empty, and so raise no itemChanged, while the
    // constructor runs.
    row->addWidget(listBox(QStringLiteral("AZIENDE"), clbAziendeST, "btAziSTT", "btAziSTN", [this] { AggiornaPicettiST(); }), 3);
    row->addWidget(listBox(QStringLiteral("COLTURE"), clbColtureST, "btColtureSTT", "btColtureSTN", [this] { AggiornaPoderiST(); }), 2);
    auto* farms = listBox(QStringLiteral("PODERI"), clbPoderiST, "btPoderiSTT", "btPoderiSTN", [this] { getAreaColtivataST(); });
    lbAreaST = new QLabel(QStringLiteral("mq. 0"), farms);
    lbAreaST->setObjectName(QStringLiteral("lbAreaST"));
    lbAreaST->setStyleSheet(QStringLiteral("font-weight: bold"));
    // listBox() puts the title at index 0 and the list at index 1, so inserting at 1 places the
    // area between them. The cast relies on listBox() using a QVBoxLayout.
    static_cast<QVBoxLayout*>(farms->layout())->insertWidget(1, lbAreaST);
    row->addWidget(farms, 3);

    auto* workCol = new QWidget(panel);
    auto* workLay = new QVBoxLayout(workCol);
    workLay->setContentsMargins(0, 0, 0, 0);
    gbLavorazioniST = new QGroupBox(workCol);
    gbLavorazioniST->setObjectName(QStringLiteral("gbLavorazioniST"));
    gbLavorazioniST->setFlat(true);
    auto* gbLay = new QVBoxLayout(gbLavorazioniST);
    gbLay->setContentsMargins(0, 0, 0, 0);
    // The empty function means that neither ticking a work type nor its T and N buttons trigger a
    // follow-up.
    gbLay->addWidget(listBox(QStringLiteral("LAVORAZIONI"), clbLavorazioniST, "btLLavoSTT", "btLLavoSTN", {}));
    lbNoLavorazioniST = new QLabel(QStringLiteral("NESSUNA LAVORAZIONE NEL PERIODO"), workCol);
    lbNoLavorazioniST->setObjectName(QStringLiteral("lbNoLavorazioniST"));
    lbNoLavorazioniST->setAlignment(Qt::AlignCenter);
    lbNoLavorazioniST->setWordWrap(true);
    lbNoLavorazioniST->hide();
    workLay->addWidget(gbLavorazioniST);
    workLay->addWidget(lbNoLavorazioniST);
    row->addWidget(workCol, 3);

    row->addWidget(listBox(QStringLiteral("TIPO DI COSTO"), clbTipoCostoST, "btTipoCostoSTT", "btTipoCostoSTN", {}), 3);
    {
        const QSignalBlocker block(clbTipoCostoST);
        for (const QString& t : costTypeItems()) {
            auto* it = new QListWidgetItem(t, clbTipoCostoST);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Checked);
            // The numeric code is read from the first three characters of the text, so each entry
            // must start with it. Text that is not a number there would give code 0.
            it->setData(Qt::UserRole, t.left(3).toInt());
        }
    }
    // Connected after the rows are in place; listBox() got an empty callback for this list, so
    // this is its single itemChanged handler.
    connect(clbTipoCostoST, &QListWidget::itemChanged, this, [this] { clbTipoCostoSTClickCheck(); });

    auto* ctrl = new QWidget(panel);
    auto* grid = new QGridLayout(ctrl);
    grid->setContentsMargins(4, 0, 0, 0);
    grid->setVerticalSpacing(3);
    dtpDaDataST = new QDateEdit(ctrl);
    dtpADataST = new QDateEdit(ctrl);
    for (QDateEdit* d : {dtpDaDataST, dtpADataST}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // editingFinished reports an edit by the user. The setDate() calls in seAnnoSTChange() do
        // not raise it, so code that needs the work types for a new period calls fillCLBLavoST()
        // itself.
        connect(d, &QDateEdit::editingFinished, this, [this] { fillCLBLavoST(); });
    }
    dtpDaDataST->setObjectName(QStringLiteral("dtpDaDataST"));
    dtpADataST->setObjectName(QStringLiteral("dtpADataST"));
    seAnnoST = new QSpinBox(ctrl);
    seAnnoST->setObjectName(QStringLiteral("seAnnoST"));
    setYearRange(seAnnoST, Clock::today(), kStatsYearsBack, kStatsYearsAhead);
    cbMeseST = new QComboBox(ctrl);
    cbMeseST->setObjectName(QStringLiteral("cbMeseST"));
    // The blank first entry makes the index equal the month number: index 0 is no month, index 3
    // is "03".
    cbMeseST->addItem(QString());
    for (int m = 1; m <= 12; ++m)
        cbMeseST->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    tsAnnoST = toggle(QStringLiteral("Solare"), QStringLiteral(" Agricolo"), ctrl, "tsAnnoST");
    tsSinteOLuoghiST = toggle(QStringLiteral("Sintetico"), QStringLiteral("Per Luogo"), ctrl, "tsSinteOLuoghiST");
    tsOreEuroST = toggle(QStringLiteral("Costo"), QStringLiteral("Ora"), ctrl, "tsOreEuroST");
    tsCostoDipOTipoLavo = toggle(QStringLiteral("Dipendente"), QStringLiteral("Tipo Lavo"), ctrl, "tsCostoDipOTipoLavo");
    cbSoloDisagiatiST = new QCheckBox(QStringLiteral(" Solo Disagiati"), ctrl);
    cbSoloDisagiatiST->setObjectName(QStringLiteral("cbSoloDisagiatiST"));
    imgRefreshST = new QToolButton(ctrl);
    imgRefreshST->setObjectName(QStringLiteral("imgRefreshST"));
    imgRefreshST->setText(QStringLiteral("Aggiorna"));
    imgRefreshST->setToolTip(QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(imgRefreshST, QStringLiteral("118_"));
    imgResetST = new QToolButton(ctrl);
    imgResetST->setObjectName(QStringLiteral("imgResetST"));
    imgResetST->setText(QStringLiteral("Reset"));
    imgResetST->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetST, QStringLiteral("116_"));
    Image5 = new QToolButton(ctrl);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setText(QStringLiteral("Stampa"));
    pmStampaStatistiche = new QMenu(this);
    pmStampaStatistiche->setObjectName(QStringLiteral("pmStampaStatistiche"));
    pmStampaStatistiche->addAction(QStringLiteral("- Stampa"), this, [this] { Stampa1Click(); });
    pmStampaStatistiche->addAction(QStringLiteral("- Excel"), this, [this] { Excel1Click(); });
    pmStampaStatistiche->addAction(QStringLiteral("-Grafico"), this, [this] { Grafico1Click(); });

    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("Da Data"), ctrl), r, 0);
    grid->addWidget(dtpDaDataST, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("A Data"), ctrl), r, 0);
    grid->addWidget(dtpADataST, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("ANNO"), ctrl), r, 0);
    grid->addWidget(seAnnoST, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("MESE"), ctrl), r, 0);
    grid->addWidget(cbMeseST, r++, 1);
    grid->addWidget(tsAnnoST, r, 0);
    grid->addWidget(tsSinteOLuoghiST, r++, 1);
    grid->addWidget(tsOreEuroST, r, 0);
    grid->addWidget(tsCostoDipOTipoLavo, r++, 1);
    grid->addWidget(cbSoloDisagiatiST, r++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(imgRefreshST);
    buttons->addWidget(imgResetST);
    buttons->addWidget(Image5);
    grid->addLayout(buttons, r++, 0, 1, 2);
    row->addWidget(ctrl, 0);
    main->addWidget(panel);

    // valueChanged also fires when code sets the year, which is why prepare() and
    // imgResetSTClick() block it while they do so.
    connect(seAnnoST, &QSpinBox::valueChanged, this, [this] { seAnnoSTChange(); });
    // activated fires for a choice by the user but not for setCurrentIndex(), so code that resets
    // the month calls seAnnoSTChange() on its own.
    connect(cbMeseST, &QComboBox::activated, this, [this] { seAnnoSTChange(); });
    connect(tsAnnoST, &QPushButton::toggled, this, [this] { tsAnnoSTClick(); });
    connect(tsOreEuroST, &QPushButton::toggled, this, [this] { tsOreEuroSTClick(); });
    // Shares the handler of tsOreEuroST, so switching this button also puts the cost types back to
    // the defaults of the current mode.
    connect(tsCostoDipOTipoLavo, &QPushButton::toggled, this, [this] { tsOreEuroSTClick(); });
    connect(cbSoloDisagiatiST, &QCheckBox::clicked, this, [this] { AggiornaPoderiST(); });
    connect(imgRefreshST, &QToolButton::clicked, this, [this] { imgRefreshSTClick(); });
    connect(imgResetST, &QToolButton::clicked, this, [this] { imgResetSTClick(); });
    connect(Image5, &QToolButton::clicked, this, [this] {
        if (QApplication::mouseButtons() & Qt::RightButton)
            return;
        pmStampaStatistiche->popup(QCursor::pos() - QPoint(150, 150));
    });
    // The detail box hides when the selection panel takes the focus.
    connect(qApp, &QApplication::focusChanged, this, [this, panel](QWidget*, QWidget* now) {
        if (now && panel->isAncestorOf(now))
            reHint->hide();
    });

    // Creates m_pageText and connects the label placement before anything is drawn. The chart then
    // stays hidden until a refresh finds rows.
    buildChart();
    dbcST->hide();
    seAnnoSTChange();
}

// Wraps a list with its title and its T and N buttons, which tick or untick the enabled rows. The
// returned box is still to be put into a layout by the caller.
QWidget* StatisticheTab::listBox(const QString& caption, QListWidget* list, const char* tName, const char* nName,
                                 const std::function<void()>& changed) {
    auto* box = new QWidget(list->parentWidget());
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    auto* title = new QLabel(caption, box);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    lay->addWidget(title);
    // The box was created under the list's old parent just above; now the list moves into it, so
    // that both are shown, moved and deleted together.
    list->setParent(box);
    lay->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    auto* t = new QPushButton(QStringLiteral("T"), box);
    auto* n = new QPushButton(QStringLiteral("N"), box);
    t->setObjectName(QLatin1String(tName));
    n->setObjectName(QLatin1String(nName));
    for (QPushButton* b : {t, n}) {
        b->setFixedWidth(32);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    lay->addLayout(buttons);
    // The lambdas keep their own copies of changed, since the reference parameter is gone when
    // they run. An empty std::function throws when called, hence the test.
    connect(t, &QPushButton::clicked, this, [list, changed] {
        checkAll(list, true);
        if (changed)
            changed();
    });
    connect(n, &QPushButton::clicked, this, [list, changed] {
        checkAll(list, false);
        if (changed)
            changed();
    });
    // Covers ticks made by hand. The buttons do not come through here because checkAll() blocks
    // the signals, so one press causes one update.
    if (changed)
        connect(list, &QListWidget::itemChanged, this, [changed] { changed(); });
    return box;
}

// Brings the tab to its starting state. The order matters: the dates come first because crops,
// farms and work types are looked up by them, then the companies, then what depends on the ticked
// companies, and finally the work types, which also need the farms.
void StatisticheTab::prepare() {
    const QDate today = Clock::today();
    {
        // Blocked so that the period is computed once below. The explicit call is needed anyway,
        // because setValue() emits nothing when the year is already the current one.
        const QSignalBlocker b1(seAnnoST), b2(cbMeseST);
        seAnnoST->setValue(today.year());
        cbMeseST->setCurrentIndex(0);
    }
    seAnnoSTChange();
    fill(clbAziendeST, m_logic.companies());
    AggiornaPicettiST();
    fillCLBLavoST();
    // fillCLBLavoST() has just settled whether the first two cost types are enabled; checkAll()
    // respects that and ticks the enabled ones.
    checkAll(clbTipoCostoST, true);
    clbTipoCostoSTClickCheck();
    dbcST->hide();
}

// ---- Lists -----------------------------------------------------------------------------

void StatisticheTab::AggiornaPicettiST() {
    AggiornaColturaST();
    AggiornaPoderiST();
}

// Uses the end date of the period as the reference day, as the farm list and the area do. The
// refill ticks all crops again but emits nothing, so the caller has to update the farms
// afterwards.
void StatisticheTab::AggiornaColturaST() {
    fill(clbColtureST, m_logic.cropsOf(checkedIds(clbAziendeST), dtpADataST->date()));
}

// Reads the ticks of both companies and crops, so AggiornaPicettiST() must refill the crops first.
// The refill is silent, hence the direct call for the area at the end.
void StatisticheTab::AggiornaPoderiST() {
    fill(clbPoderiST, m_logic.farmsOf(checkedIds(clbAziendeST), checkedIds(clbColtureST), dtpADataST->date(),
                                      cbSoloDisagiatiST->isChecked()));
    getAreaColtivataST();
}

void StatisticheTab::getAreaColtivataST() {
    // Written before the test so that an early return leaves zero on display and not the area of
    // the previous selection.
    lbAreaST->setText(QStringLiteral("mq. 0"));
    const QList<qint64> farms = checkedIds(clbPoderiST), crops = checkedIds(clbColtureST);
    if (farms.isEmpty() || crops.isEmpty())
        return;
    lbAreaST->setText(QStringLiteral("mq. ") + ftosNdec(m_logic.areaOf(farms, crops, dtpADataST->date()), 0));
}

// Lists the work types found for the ticked companies and farms between the two dates, then adapts
// the cost types to the result.
void StatisticheTab::fillCLBLavoST() {
    fill(clbLavorazioniST, m_logic.workTypesOf(checkedIds(clbAziendeST), checkedIds(clbPoderiST),
                                               {dtpDaDataST->date(), dtpADataST->date()}));
    const bool none = clbLavorazioniST->count() == 0;
    {
        const QSignalBlocker block(clbTipoCostoST);
        // The first two cost types depend on work types being present. With none they are greyed
        // out and unticked; otherwise they are enabled and ticked again, whatever the user had
        // chosen. The loop takes for granted that the list has at least two rows.
        for (int i = 0; i < 2; ++i) {
            QListWidgetItem* it = clbTipoCostoST->item(i);
            it->setFlags(none ? Qt::ItemIsUserCheckable : (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
            it->setCheckState(none ? Qt::Unchecked : Qt::Checked);
        }
    }
    // The ticks changed behind a blocker, so the visibility of the work type group has to be
    // brought up to date by hand.
    clbTipoCostoSTClickCheck();
}

// ---- Period and modes ----------------------------------------------------------------------

void StatisticheTab::seAnnoSTChange() {
    // The combo index serves directly as the month number, with 0 for the blank entry. For year
    // 2024 and entry "03" the call receives 2024 and 3, plus the state of the year type button.
    const Period p = statsPeriod(seAnnoST->value(), cbMeseST->currentIndex(), tsAnnoST->isChecked());
    dtpDaDataST->setDate(p.from);
    dtpADataST->setDate(p.to);
}

void StatisticheTab::tsAnnoSTClick() {
    // Changing the year type drops the month. setCurrentIndex() does not raise activated, so the
    // dates are recomputed once, by the next line.
    cbMeseST->setCurrentIndex(0);
    seAnnoSTChange();
}

void StatisticheTab::setToggle(QPushButton* t, bool on) {
    // An unchanged button emits no toggled signal in any case; the callers must not count on the
    // handler having run.
    if (t->isChecked() != on)
        t->setChecked(on);   // runs its handler
}

// Applies the hours or cost mode to the cost types. It serves two buttons and can re-enter itself
// through setToggle() below.
void StatisticheTab::tsOreEuroSTClick() {
    const bool hours = tsOreEuroST->isChecked();
    {
        const QSignalBlocker block(clbTipoCostoST);
        const QList<ItemState> states = costTypesForMode(hours);
        // Rows and states are matched by position, so costTypesForMode() has to follow the order
        // of costTypeItems(). The double bound stops at the shorter of the two.
        for (int i = 0; i < clbTipoCostoST->count() && i < states.size(); ++i) {
            QListWidgetItem* it = clbTipoCostoST->item(i);
            it->setFlags(states[i].enabled ? (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable) : Qt::ItemIsUserCheckable);
            it->setCheckState(states[i].checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    tsCostoDipOTipoLavo->setVisible(!hours);
    // If the button was on, this runs the present method a second time from inside. In that inner
    // run the button is already off, so setToggle() does nothing and the nesting ends there.
    if (hours)
        setToggle(tsCostoDipOTipoLavo, false);
    clbTipoCostoSTClickCheck();
}

// Shows either the work type group or the label that says there are none, depending on the ticked
// cost types.
void StatisticheTab::clbTipoCostoSTClickCheck() {
    QSet<int> codes;
    for (qint64 c : checkedIds(clbTipoCostoST))
        codes.insert(int(c));
    const bool show = workTypesOffered(codes);
    // isHidden() looks at the group's own hidden flag. isVisible() would also be false whenever
    // the tab itself is not on screen, and the ticks would then be reset for no reason.
    const bool shown = !gbLavorazioniST->isHidden();
    // The ticks are touched on a real change alone: hiding clears them so that no unseen work type
    // enters the selection, and showing ticks them all. Otherwise the user's choice is kept.
    if (show != shown) {
        gbLavorazioniST->setVisible(show);
        checkAll(clbLavorazioniST, show);
    }
    lbNoLavorazioniST->setVisible(!show);
}

// Takes a snapshot of the filters at the moment of the call. Later changes to the widgets do not
// reach a CostSelection already returned.
CostSelection StatisticheTab::selection() const {
    CostSelection s;
    s.companies = checkedIds(clbAziendeST);
    s.crops = checkedIds(clbColtureST);
    s.farms = checkedIds(clbPoderiST);
    s.workTypes = checkedIds(clbLavorazioniST);
    for (qint64 c : checkedIds(clbTipoCostoST))
        s.costTypes.insert(int(c));
    s.period = {dtpDaDataST->date(), dtpADataST->date()};
    s.year = seAnnoST->value();
    s.farmYear = tsAnnoST->isChecked();
    s.hoursMode = tsOreEuroST->isChecked();
    s.valueByWorkType = tsCostoDipOTipoLavo->isChecked();
    s.onlyDisadvantaged = cbSoloDisagiatiST->isChecked();
    return s;
}

bool StatisticheTab::perPlaceShown() const { return tsSinteOLuoghiST->isChecked(); }

// ---- Refresh and reset ---------------------------------------------------------------------

void StatisticheTab::imgRefreshSTClick() {
    const CostSelection sel = selection();
    // The check is told whether the work type group is on display, because a hidden group has had
    // its ticks cleared by clbTipoCostoSTClickCheck().
    const QStringList missing = missingLines(sel, !gbLavorazioniST->isHidden());
    if (!missing.isEmpty()) {
        Prompter::instance().message(missingMessage(missing), Prompter::Kind::Error);
        return;
    }
    reHint->hide();
    WorkProgress progress(this, QStringLiteral("Statistiche Costi"));
    // Filled in by the m_logic call: its title and area can be read only after perPlace() or
    // synthetic() has returned.
    Working w;
    const bool perPlace = perPlaceShown();
    Decimal total;
    if (perPlace) {
        QList<PlaceRow> rows = m_logic.perPlace(sel, &w);
        for (const PlaceRow& r : rows)
            total += r.totale();
        m_title = w.titolo;
        dbcST->chart()->setTitle(m_title);
        if (total == Decimal()) {
            Prompter::instance().message(QStringLiteral("Nessun Costo rilevato nel Periodo."));
            return;
        }
        // The rows and m_lastPerPlace have to change together, since pageCount() and drawPage()
        // choose the list by that flag.
        m_placeRows = rows;
        m_lastPerPlace = true;
    } else {
        m_costRows = m_logic.synthetic(sel, &w);
        for (const CostRow& r : m_costRows)
            total += r.costo;
        m_title = w.titolo;
        m_lastPerPlace = false;
    }
    // Remembered with the rows so that the Excel export states the mode and period they were
    // computed for, even if the filters have been changed since.
    m_lastHours = sel.hoursMode;
    m_lastPeriod = sel.period;
    m_lastSelection = sel;
    m_subtitle = statsSubtitle(w.area, total, sel.hoursMode, m_logic.production(sel), perPlace);
    const bool any = perPlace ? !m_placeRows.isEmpty() : !m_costRows.isEmpty();
    // drawPage() does not check the page number. If page 3 were kept and the new result had 12
    // rows, it would start at row 30 and show nothing.
    m_page = 0;
    drawPage();
    dbcST->setVisible(any);
    lbStatusST->setText(any ? QStringLiteral("...") : QStringLiteral("Nessun record Trovato."));
}

void StatisticheTab::imgResetSTClick() {
    cbMeseST->setCurrentIndex(0);
    {
        // Keeps the year change from computing the period by itself; the call after the block does
        // it once for both year and month.
        const QSignalBlocker block(seAnnoST);
        seAnnoST->setValue(Clock::today().year());
    }
    seAnnoSTChange();
    // All companies must be ticked before the crops and farms are refilled, because both are
    // looked up from the ticked companies.
    checkAll(clbAziendeST, true);
    AggiornaPicettiST();
    checkAll(clbLavorazioniST, true);
    checkAll(clbTipoCostoST, true);
    fillCLBLavoST();
    // setToggle() runs the handler of each button that really changes, so the mode rules for cost
    // types are applied on the way.
    setToggle(tsSinteOLuoghiST, false);
    setToggle(tsOreEuroST, false);
    tsCostoDipOTipoLavo->show();
    setToggle(tsCostoDipOTipoLavo, false);
    setToggle(tsAnnoST, false);
    // Goes through the same check as a click on refresh, so a reset that leaves a required filter
    // empty ends in the message about what is missing.
    imgRefreshSTClick();
}

// ---- Chart -------------------------------------------------------------------------------

void StatisticheTab::buildChart() {
    // Each page is drawn on a chart of its own: the old one goes with its
    // series, axes and labels.
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 236,4 as Italians write it
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(m_title.isEmpty() ? QStringLiteral("RIEPILOGO COSTI") : m_title);
    chart->legend()->hide();
    // setChart() gives the ownership of the previous chart back to the caller, so it must be
    // deleted here or each page turn would leak one. The new chart is set first, so the view never
    // points to a deleted one.
    QChart* old = dbcST->chart();
    dbcST->setChart(chart);
    delete old;
    // The labels and bar sets went with the old chart. Their pointers are dropped before anything,
    // such as placeValueLabels(), can use them.
    m_valueLabels.clear();
    m_barSets.clear();
    // The labels are free items that the chart does not lay out, so they need new positions
    // whenever the plot area moves or changes size, for example when showDetail() narrows the
    // chart.
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeValueLabels(); });
    // The page number at the bottom right of the chart, printed with it.
    m_pageText = new QGraphicsSimpleTextItem(chart);
    QFont f = m_pageText->font();
    f.setPointSize(8);
    m_pageText->setFont(f);
}

// Rounds up: 23 rows give (23 + 9) / 10 = 3 pages and 20 rows give 29 / 10 = 2. Without rows the
// result is 0, raised to 1 so that the text reads "Pagina 1 di 1".
int StatisticheTab::pageCount() const {
    const int n = m_lastPerPlace ? m_placeRows.size() : m_costRows.size();
    return std::max(1, (n + kBarsPerPage - 1) / kBarsPerPage);
}

void StatisticheTab::showPage(int page) {
    // The buttons pass m_page - 1 or m_page + 1 unchecked, so the limits are enforced here.
    if (page < 0 || page >= pageCount() || page == m_page)
        return;
    m_page = page;
    drawPage();
}

// Draws the rows of m_page on a new chart. It trusts m_page to be in range and changes no row
// data, so it can be repeated freely, which printChart() relies on.
void StatisticheTab::drawPage() {
    buildChart();
    QChart* chart = dbcST->chart();
    // Title, then the subtitle on two lines: surface and totals, then the
    // figures per kilogram.
    const qsizetype kg = m_subtitle.indexOf(QStringLiteral("     -  al Kg"));
    const QString line1 = kg < 0 ? m_subtitle : m_subtitle.left(kg);
    const QString line2 = kg < 0 ? QString() : m_subtitle.mid(kg + 8).trimmed();
    // HTML shrinks runs of spaces to one, so each pair becomes a fixed space and a normal one.
    // Escaping comes first, or the ampersand of the entity would itself be escaped.
    auto html = [](const QString& t) { return t.toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp; ")); };
    // One arg() call with three values replaces them in a single pass, so a "%2" inside a title
    // stays plain text.
    chart->setTitle(QStringLiteral("<b>%1</b><br><span style=\"font-size: 8pt\">%2<br>%3</span>")
                        .arg(html(m_title), html(line1), html(line2)));

    auto* axisX = new QBarCategoryAxis;
    auto* axisY = new QValueAxis;
    QFont labels = axisX->labelsFont();
    labels.setPointSize(7);
    axisX->setLabelsFont(labels);
    // Axes and series must both belong to the chart before attachAxis() can link them. The chart
    // owns them from then on and deletes them with itself.
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    const int first = m_page * kBarsPerPage;
    double top = 0;
    if (m_lastPerPlace) {
        auto* series = new QBarSeries;
        auto* tot = new QBarSet(QStringLiteral("Totale"));
        auto* ha = new QBarSet(QStringLiteral("Ettaro (HA)"));
        tot->setColor(QColor(0x3E, 0x7C, 0xB1));
        ha->setColor(QColor(0xE0, 0x7B, 0x39));
        QStringList names;
        for (int i = first; i < std::min<int>(first + kBarsPerPage, m_placeRows.size()); ++i) {
            const PlaceRow& r = m_placeRows[i];
            names << r.nomeLuogo;
            *tot << r.totale().toDouble();
            *ha << r.perHa(r.totale()).toDouble();
            // The axis has to hold both bars of a place, and the figure per hectare may exceed the
            // total for a surface below one hectare.
            top = std::max({top, r.totale().toDouble(), r.perHa(r.totale()).toDouble()});
        }
        series->append(tot);
        series->append(ha);
        series->setBarWidth(0.5);
        chart->addSeries(series);
        axisX->append(names);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
        chart->legend()->show();
        chart->legend()->setAlignment(Qt::AlignTop);
    } else {
        // Each row gets a bar set of its own, which is what allows one colour per bar. Stacking
        // keeps the bars centred over their category instead of reserving room for ten sets side
        // by side.
        auto* series = new QStackedBarSeries;
        QStringList names;
        // On page 2 of 23 rows, first is 20 and last is min(30, 23) = 23, so three bars are drawn.
        const int last = std::min<int>(first + kBarsPerPage, m_costRows.size());
        for (int i = first; i < last; ++i) {
            const CostRow& r = m_costRows[i];
            names << r.nomeLavo.trimmed();
            auto* set = new QBarSet(r.nomeLavo);
            set->setColor(kBarColours[i - first]);
            // A set needs one value per category: its own amount in its own place and zero
            // elsewhere. For the second of three rows costing 80 that is 0, 80, 0, and the zeros
            // add nothing to the stacks.
            for (int j = first; j < last; ++j)
                *set << (j == i ? r.costo.toDouble() : 0.0);
            series->append(set);
            // Kept in drawing order, so that the position of a set gives back its row when the
            // mouse handlers receive the set.
            m_barSets << set;
            top = std::max(top, r.costo.toDouble());
        }
        series->setBarWidth(0.5);
        chart->addSeries(series);
        axisX->append(names);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
        chart->legend()->hide();
        connect(series, &QStackedBarSeries::hovered, this, [this](bool on, int, QBarSet* set) {
            // On page 1 the fourth set has index 3 and so belongs to row 1 * 10 + 3 = 13.
            const int i = m_page * kBarsPerPage + int(m_barSets.indexOf(set));
            if (!on || i < 0 || i >= m_costRows.size())
                return;
            const QString mark = m_costRows[i].nomeLavo + QLatin1Char(' ') + ftos(m_costRows[i].costo);
            if (m_state)
                m_state->markCostiST = mark;
            QToolTip::showText(QCursor::pos(), mark, dbcST, {}, 3000);
        });
        connect(series, &QStackedBarSeries::clicked, this, [this](int, QBarSet* set) {
            // The button may already be up when the signal arrives, so an empty button state
            // counts as a left click; other buttons without the left one are ignored.
            if (!(QApplication::mouseButtons() & Qt::LeftButton) && QApplication::mouseButtons() != Qt::NoButton)
                return;
            const int i = m_page * kBarsPerPage + int(m_barSets.indexOf(set));
            Series1Click(i, dbcST->mapFromGlobal(QCursor::pos()));
        });
        // The labels belong to the chart and get their positions at the end, once the axis range
        // that decides the bar heights is fixed.
        for (int i = first; i < last; ++i) {
            auto* t = new QGraphicsSimpleTextItem(ftos(m_costRows[i].costo), chart);
            QFont f = t->font();
            f.setPointSize(8);
            f.setBold(true);
            t->setFont(f);
            m_valueLabels << t;
        }
    }
    // The extra 12 per cent leaves room for the labels above the highest bar: 1000 gives a range
    // up to 1120, which applyNiceNumbers() then rounds. With no positive value the range is 0 to
    // 1, so that it is not empty.
    axisY->setRange(0, top > 0 ? top * 1.12 : 1);
    axisY->applyNiceNumbers();
    moneyAxis(axisY);   // euros with their cents
    lbPagina->setText(QStringLiteral("Pagina %1 di %2").arg(m_page + 1).arg(pageCount()));
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    placeValueLabels();
}

void StatisticheTab::placeValueLabels() {
    QChart* chart = dbcST->chart();
    // Done before the early return, because the page text is wanted in per-place mode too, where
    // m_valueLabels stays empty.
    m_pageText->setText(QStringLiteral("Pagina %1 di %2").arg(m_page + 1).arg(pageCount()));
    const QRectF area = chart->rect();
    const QRectF b = m_pageText->boundingRect();
    m_pageText->setPos(area.right() - b.width() - 12, area.bottom() - b.height() - 6);
    if (m_valueLabels.isEmpty() || chart->series().isEmpty())
        return;
    QAbstractSeries* series = chart->series().first();
    const int first = m_page * kBarsPerPage;
    for (int k = 0; k < m_valueLabels.size(); ++k) {
        QGraphicsSimpleTextItem* t = m_valueLabels[k];
        // Bar categories sit at x = 0, 1, 2 and so on, so the label's index is its x value. The
        // amount is read from row first + k, which requires labels and m_page to come from the
        // same drawPage() run.
        const QPointF p = chart->mapToPosition(QPointF(k, m_costRows[first + k].costo.toDouble()), series);
        const QRectF b = t->boundingRect();
        // Centres the text over the bar and lifts it by its own height plus 2 pixels, so it stands
        // just above the top edge.
        t->setPos(p.x() - b.width() / 2, p.y() - b.height() - 2);
    }
}

// ---- Detail of a bar -----------------------------------------------------------------------

void StatisticheTab::showNotice(const QString& title, const QString& mark, const QPoint& at, int w, int h) {
    reHint->clear();
    // A detail box shown earlier may have left a margin at the right; the chart gets its full
    // width back before the notice is placed.
    reHint->parentWidget()->layout()->setContentsMargins(0, 0, 0, 0);
    reHint->setHtml(QStringLiteral("<span style=\"color: rgb(255,255,0); font-weight: bold\">%1</span><br>"
                                   "<span style=\"color: rgb(255,251,240)\">%2</span>")
                        .arg(title.toHtmlEscaped(), mark.toHtmlEscaped()));
    // More than looks: eventFilter() takes AlwaysOn to mean the docked detail box, so with
    // AlwaysOff a resize leaves the notice where it is.
    reHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* area = reHint->parentWidget();
    const QFontMetrics fm(reHint->font());
    // The given size is a minimum. The box grows to fit the bar's text plus 24 pixels, and in
    // height to fit two lines.
    const int width = std::max(w, fm.horizontalAdvance(mark) + 24);
    const int height = std::max(h, 2 * fm.lineSpacing() + 16);
    // Keeps the box inside the chart area. In an area 800 wide, a box of 300 for a click at x =
    // 700 is placed at min(710, 500) = 500. If the area is narrower than the box, x becomes 0.
    const int x = std::min(at.x() + 10, std::max(0, area->width() - width));
    const int y = std::min(at.y(), std::max(0, area->height() - height));
    reHint->setGeometry(x, y, width, height);
    reHint->show();
    reHint->raise();
}

void StatisticheTab::showDetail(const QList<DetailLine>& lines) {
    reHint->clear();
    reHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QString html;
    for (const DetailLine& l : lines) {
        QColor c = kItem;
        bool bold = false;
        switch (l.kind) {
        case DetailLine::Kind::Heading:
        case DetailLine::Kind::Supplier: c = kHeading; break;
        case DetailLine::Kind::Document: c = kDocument; break;
        case DetailLine::Kind::Total:
        case DetailLine::Kind::Notice:
            c = kYellow;
            bold = l.kind == DetailLine::Kind::Notice;
            break;
        default: break;
        }
        // The pre setting keeps the tabs and spaces that align the columns. An empty line gets a
        // fixed space, since an empty block could lose its height.
        html += QStringLiteral("<div style=\"color: %1;%2 white-space: pre\">%3</div>")
                    .arg(c.name(), bold ? QStringLiteral(" font-weight: bold;") : QString(),
                         l.text.isEmpty() ? QStringLiteral("&nbsp;") : l.text.toHtmlEscaped());
    }
    reHint->setHtml(html);
    QWidget* area = reHint->parentWidget();
    // Narrows the chart so that the box stands beside it. The margin is taken back by the Hide
    // branch of eventFilter() or by showNotice().
    area->layout()->setContentsMargins(0, 0, kHintWidth, 0);
    reHint->setGeometry(area->width() - kHintWidth, 0, kHintWidth, area->height());
    reHint->moveCursor(QTextCursor::Start);
    reHint->show();
    reHint->raise();
}

void StatisticheTab::Series1Click(int index, const QPoint& at) {
    if (index < 0 || index >= m_costRows.size())
        return;
    const CostRow& r = m_costRows[index];
    // The same text as in the hover handler. It is more than a caption: isGeneralCostBar() and
    // detail() receive it to tell which bar is meant, so its format must not be changed here
    // alone.
    const QString mark = r.nomeLavo + QLatin1Char(' ') + ftos(r.costo);
    // The tab can be built without a shared state, so the pointer is tested before each use.
    if (m_state)
        m_state->markCostiST = mark;
    // Bars other than general costs have no further lines to show, so a short notice appears next
    // to the click and no query is made.
    if (!CostStatsLogic::isGeneralCostBar(mark)) {
        showNotice(QStringLiteral("NON CI SONO ULTERIORI INFORMAZIONI PER"), mark, at, 300, 30);
        return;
    }
    const QList<DetailLine> lines = m_logic.detail(mark, selection());
    if (lines.isEmpty()) {
        showNotice(QStringLiteral("NESSUN MOVIMENTO PER"), mark, at, 200, 30);
        return;
    }
    showDetail(lines);
}

bool StatisticheTab::eventFilter(QObject* o, QEvent* e) {
    if (o == reHint && e->type() == QEvent::Leave)
        reHint->hide();
    // Handled here because the box is hidden from several places: the mouse leaving it, the focus
    // moving to the panel, and a refresh. Each then gives the chart its full width back.
    if (o == reHint && e->type() == QEvent::Hide)
        reHint->parentWidget()->layout()->setContentsMargins(0, 0, 0, 0);
    // Moves one single step per wheel event, however large its delta, and returns true so that the
    // text edit does not scroll a second time.
    if (o == reHint->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        QScrollBar* bar = reHint->verticalScrollBar();
        bar->setValue(bar->value() + (w->angleDelta().y() > 0 ? -1 : 1) * bar->singleStep());
        return true;
    }
    // The docked box is outside the layout, so it is fitted to the new size by hand. The scroll
    // bar policy tells it apart from a notice.
    if (o == reHint->parentWidget() && e->type() == QEvent::Resize && reHint->isVisible() &&
        reHint->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
        QWidget* area = reHint->parentWidget();
        reHint->setGeometry(area->width() - kHintWidth, 0, kHintWidth, area->height());
    }
    return QWidget::eventFilter(o, e);
}

// ---- Print menu --------------------------------------------------------------------------

void StatisticheTab::Stampa1Click() {
    if (perPlaceShown())
        CostStatsLogic::printPerPlace(m_placeRows, this);
    else
        CostStatsLogic::printSynthetic(m_costRows, this);
}

void StatisticheTab::Excel1Click() {
    if (perPlaceShown())
        CostStatsLogic::exportPerPlace(m_placeRows, m_lastPeriod, m_lastHours);
    else
        CostStatsLogic::exportSynthetic(m_costRows, m_lastPeriod, m_lastHours);
}

void StatisticheTab::Grafico1Click() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printChart(&printer);
}

void StatisticheTab::printChart(QPrinter* printer) {
    printer->setPageOrientation(QPageLayout::Landscape);
    QPainter p(printer);
    // The loop below prints by drawing each page in the visible chart, so the page the user was on
    // is noted first and drawn again at the end.
    const int keep = m_page;
    const bool wasVisible = dbcST->isVisible();
    for (int page = 0; page < pageCount(); ++page) {
        m_page = page;
        drawPage();
        // Lets the pending layout and label placement finish, or the picture could be taken before
        // the new chart has its final geometry.
        QApplication::processEvents();
        const QPixmap shot = dbcST->grab();
        const QRect target = p.viewport();
        // Fits the picture into the page without distortion, from the top left corner: a shot of
        // 1000 x 500 on a page of 4000 x 3000 becomes 4000 x 2000.
        const QSize size = shot.size().scaled(target.size(), Qt::KeepAspectRatio);
        p.drawPixmap(QRect(target.topLeft(), size), shot);
        // Not after the last page, which would add a blank sheet.
        if (page + 1 < pageCount())
            printer->newPage();
    }
    // Finishes the print job before the chart on screen is restored.
    p.end();
    m_page = keep;
    drawPage();
    dbcST->setVisible(wasVisible);
}

} // namespace orv::contractors
