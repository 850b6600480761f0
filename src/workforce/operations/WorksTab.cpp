/*
 * Turns a panel of filter controls into one WorksFilter and shows the works it selects in a grid.
 * Changing a filter leaves the grid as it is and starts a reminder; only refresh(), which reset()
 * and openHours() also reach, loads rows into m_rows, and the model then reads that list cell by
 * cell. The check lists depend on each other: companies decide the crops, companies and crops the
 * farms, farms and crops the area shown. While code sets controls itself, m_filling keeps their
 * handlers quiet, so that a new period is announced once through periodChanged. The constructor
 * fills none of these lists: prepare() has to run before the filters offer anything.
 */
#include "WorksTab.h"
#include "toolkit/window/SteadyLayout.h"

#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/HeadingSort.h"
#include "WorkTypesLogic.h"
#include "WorksPrints.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/grids/RowsModel.h"
#include "toolkit/editors/Periods.h"
#include "workforce/records/WorkRules.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace orv::workforce::ops {

namespace {

// The works list's year spin: ten years back, four ahead.
constexpr int kWorksYearsBack = 10;
constexpr int kWorksYearsAhead = 4;

// One grid column: the key of its value in a row's map, its heading and its width in pixels.
struct GridCol {
    const char* field;
    const char* title;
    int width;
};
// The position here is the model's column number: showRows() looks a cell's field up by it, and
// applyView() hides column 0 as the date, so DATA has to stay first.
const GridCol kCols[] = {{"DATA", "Data", 78},          {"NOME_AZ_CHE", "Az. Che", 110},
                         {"NOME_AZ_DOVE", "Az. Dove", 110}, {"NOME_LAVO", "Lavorazione", 180},
                         {"RAGGRUPPAMENTO", "Raggruppamento", 110}, {"NOME_LUOGHI", "Luogo", 120},
                         {"FONTE", "Fonte", 100},       {"COSTO", "Costo", 80},
                         {"ORE_60", "Ore in 60", 70},   {"ORE_100", "Ore in 100", 70}};

// Ids of the ticked entries, in the list's order; an empty result means that nothing is ticked or
// the list is empty.
QList<qint64> checkedIds(const QListWidget* clb) {
    QList<qint64> ids;
    for (int i = 0; i < clb->count(); ++i)
        if (clb->item(i)->checkState() == Qt::Checked)
            ids << clb->item(i)->data(Qt::UserRole).toLongLong();
    return ids;
}

// The filter lists' least width: a short name's.
constexpr int kListLeast = 70;

// The row of layouts that holds the widget's column, and that column.
std::pair<QBoxLayout*, QLayout*> columnOf(QLayout* in, QWidget* w) {
    // Searches depth first and skips plain widgets and spacers, whose layout() is null. For a
    // filter list it goes from the tab's vertical layout into the panel and finds the column
    // holding the list, giving back the panel and that column.
    for (int i = 0; i < in->count(); ++i)
        if (QLayout* sub = in->itemAt(i)->layout()) {
            // The box is null when the enclosing layout is not a QBoxLayout (a grid, say), so
            // callers test the box and not just the column.
            if (sub->indexOf(w) >= 0)
                return {qobject_cast<QBoxLayout*>(in), sub};
            if (const auto found = columnOf(sub, w); found.second)
                return found;
        }
    return {nullptr, nullptr};
}

// Replaces the entries and ticks them all, so whatever the user had unticked is lost at each
// refill. The size hint is measured after the names are in, since it depends on them.
void fillList(QListWidget* clb, const QList<IdName>& items) {
    // Each item joins the list as it is constructed, so the flag and tick set afterwards would
    // otherwise emit itemChanged for every name.
    QSignalBlocker b(clb);
    clb->clear();
    for (const IdName& it : items) {
        auto* i = new QListWidgetItem(it.name, clb);
        i->setData(Qt::UserRole, it.id);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Checked);
    }
    // The list takes no more than its names need (with the box and the
    // scroll bar) and shares the panel with the lists beside it in the
    // measure of their names: a name is cut only where the panel has no
    // room, at its end, its whole text in the hint.
    const int names = clb->sizeHintForColumn(0) + 2 * clb->frameWidth() +
                      clb->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, clb) + 4;
    // With names 150 wide, a frame of 1 and a scroll bar of 16 this gives 150 + 2 + 16 + 4 = 172;
    // a smaller sum is raised to kListLeast, which is also the minimum width set on the list, so
    // the maximum never drops below the minimum.
    clb->setMaximumWidth(std::max(names, kListLeast));
    // The width serves as stretch factor too: lists measuring 200 and 100 share the spare room two
    // to one. It takes effect only once the column hangs under the parent's layout.
    if (QWidget* owner = clb->parentWidget(); owner && owner->layout())
        if (const auto [box, column] = columnOf(owner->layout(), clb); box)
            box->setStretchFactor(column, std::max(names, kListLeast));
}

// Silent on purpose: the caller emits itemChanged once afterwards, so ticking thirty companies
// refills the crops once and not thirty times.
void checkAll(QListWidget* clb, bool on) {
    QSignalBlocker b(clb);
    for (int i = 0; i < clb->count(); ++i)
        clb->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The text doubles as the hint when none is given.
QToolButton* tool(QWidget* parent, const char* name, const QString& text, const QString& hint = {}) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    return b;
}

} // namespace

// Builds the controls first, sets their starting state, and connects the signals last, so that no
// handler runs while the tab is half built. It ends with applyView(), which brings the date column
// and the print menu in line with the view ticked by default.
WorksTab::WorksTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsLavorazioni"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);

    dbgLavo = new QTableView(this);
    dbgLavo->setObjectName(QStringLiteral("dbgLavo"));
    dbgLavo->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLavo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgLavo->setStyleSheet(QStringLiteral("QTableView { background-color: #3c3f41; color: white; }"));
    dbgLavo->verticalHeader()->setDefaultSectionSize(20);
    QStringList titles;
    for (const GridCol& c : kCols)
        titles << QString::fromLatin1(c.title);
    m_model = new RowsModel(titles, this);
    dbgLavo->setModel(m_model);
    // Opens in the statement's order (newest day first, then work type); a
    // heading's click sorts by its values.
    HeadingSort::install(dbgLavo);
    // Widths can be set only after setModel(): before it the header has no sections to resize.
    for (int i = 0; i < int(std::size(kCols)); ++i)
        dbgLavo->setColumnWidth(i, kCols[i].width);
    lay->addWidget(dbgLavo, 1);

    auto* totals = new QHBoxLayout;
    lbTotLav = new QLabel(QStringLiteral("...."), this);
    lbTotLav->setObjectName(QStringLiteral("lbTotLav"));
    lbInfo = new StatusLine(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    totals->addWidget(lbTotLav, 1);
    totals->addWidget(lbInfo);
    lay->addLayout(totals);

    // Filter panel.
    auto* panel = new QHBoxLayout;
    // Each list under its caption, its "T" and "N" below it (with the list's
    // figure beside them): the column is no wider than its caption or its
    // names need, and the panel's room goes to the names.
    auto checkList = [&](QListWidget*& clb, const char* name, const QString& caption, QLabel* extra = nullptr) {
        auto* col = new QVBoxLayout;
        col->addWidget(new QLabel(caption, this));
        // The joined name is a temporary that lives to the end of this statement; tool() copies it
        // into the object name before then.
        auto* t = tool(this, (QByteArray(name) + "T").constData(), QStringLiteral("T"), QStringLiteral("Seleziona tutti"));
        auto* n = tool(this, (QByteArray(name) + "N").constData(), QStringLiteral("N"), QStringLiteral("Deseleziona tutti"));
        auto* foot = new QHBoxLayout;
        foot->addWidget(t);
        foot->addWidget(n);
        if (extra)
            foot->addWidget(extra);
        foot->addStretch();
        clb = new QListWidget(this);
        clb->setObjectName(QLatin1String(name));
        clb->setMinimumWidth(kListLeast);
        clb->setMaximumHeight(120);
        // A name wider than the list ends in "…" (whole in its hint), never
        // behind a sideways scroll bar.
        clb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        clb->setTextElideMode(Qt::ElideRight);
        col->addWidget(clb);
        col->addLayout(foot);
        // A stretch of 1 is only the starting share; fillList() replaces it with the measure of
        // the names.
        panel->addLayout(col, 1);
        // The click handlers outlive this lambda, whose clb is a reference parameter, so they
        // capture a copy of the pointer.
        QListWidget* list = clb;
        // Stands in for the signals checkAll() held back. The item passed is null, which is
        // harmless to the handlers connected below because they take no argument.
        connect(t, &QToolButton::clicked, this, [list] { checkAll(list, true); emit list->itemChanged(nullptr); });
        connect(n, &QToolButton::clicked, this, [list] { checkAll(list, false); emit list->itemChanged(nullptr); });
    };
    // Created ahead of its list because checkList() places it in the foot of the PODERI column.
    lbAreaST = new QLabel(QStringLiteral("mq. 0"), this);
    lbAreaST->setObjectName(QStringLiteral("lbAreaST"));
    checkList(clbAziendeST, "clbAziendeST", QStringLiteral("AZIENDE DOVE"));
    checkList(clbColtureST, "clbColtureST", QStringLiteral("COLTURE"));
    checkList(clbPoderiST, "clbPoderiST", QStringLiteral("PODERI"), lbAreaST);
    checkList(clbLavorazioniST, "clbLavorazioniST", QStringLiteral("LAVORAZIONI"));

    auto* side = new QGridLayout;
    cbAziendaCHElav = new QComboBox(this);
    cbAziendaCHElav->setObjectName(QStringLiteral("cbAziendaCHElav"));
    dtpDaDataST = new QDateEdit(this);
    dtpDaDataST->setObjectName(QStringLiteral("dtpDaDataST"));
    dtpADataST = new QDateEdit(this);
    dtpADataST->setObjectName(QStringLiteral("dtpADataST"));
    for (QDateEdit* d : {dtpDaDataST, dtpADataST}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbMeseST = new QComboBox(this);
    cbMeseST->setObjectName(QStringLiteral("cbMeseST"));
    // The blank first entry means no month: applyPeriod() reads its text as 0. It also makes the
    // index equal the month, "03" standing at index 3.
    cbMeseST->addItem(QString());
    for (int m = 1; m <= 12; ++m)
        cbMeseST->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    seAnnoST = new QSpinBox(this);
    seAnnoST->setObjectName(QStringLiteral("seAnnoST"));
    setYearRange(seAnnoST, Clock::today(), kWorksYearsBack, kWorksYearsAhead);
    tsAnnoST = new QCheckBox(QStringLiteral(" Agricolo"), this);
    tsAnnoST->setObjectName(QStringLiteral("tsAnnoST"));
    cbRaggruppamentoTER = new QComboBox(this);
    cbRaggruppamentoTER->setObjectName(QStringLiteral("cbRaggruppamentoTER"));
    cbRaggruppamentoTER->setMinimumWidth(110);
    side->addWidget(new QLabel(QStringLiteral("Azienda CHE "), this), 0, 0);
    side->addWidget(cbAziendaCHElav, 0, 1, 1, 3);
    side->addWidget(new QLabel(QStringLiteral("Da Data"), this), 1, 0);
    side->addWidget(dtpDaDataST, 1, 1);
    side->addWidget(new QLabel(QStringLiteral("A Data"), this), 1, 2);
    side->addWidget(dtpADataST, 1, 3);
    side->addWidget(new QLabel(QStringLiteral("MESE"), this), 2, 0);
    side->addWidget(cbMeseST, 2, 1);
    side->addWidget(new QLabel(QStringLiteral("ANNO"), this), 2, 2);
    side->addWidget(seAnnoST, 2, 3);
    side->addWidget(tsAnnoST, 3, 0, 1, 2);
    // The long caption on a row of its own, so that the dates keep their room.
    side->addWidget(new QLabel(QStringLiteral("Raggruppamento"), this), 4, 0, 1, 2);
    side->addWidget(cbRaggruppamentoTER, 4, 2, 1, 2);
    panel->addLayout(side);

    auto* switches = new QVBoxLayout;
    // The three radio buttons share this widget as parent, so Qt makes them exclusive without a
    // button group.
    rbSinteticaST = new QRadioButton(QStringLiteral("PODERI"), this);
    rbSinteticaST->setObjectName(QStringLiteral("rbSinteticaST"));
    rbNoTerreniST = new QRadioButton(QStringLiteral(" NO TERRENI"), this);
    rbNoTerreniST->setObjectName(QStringLiteral("rbNoTerreniST"));
    rbNoTerreniST->setChecked(true);
    rbDataST = new QRadioButton(QStringLiteral("DATA"), this);
    rbDataST->setObjectName(QStringLiteral("rbDataST"));
    tsTuttiOReg = new QCheckBox(QStringLiteral("Tutte"), this);
    tsTuttiOReg->setObjectName(QStringLiteral("tsTuttiOReg"));
    tsTuttiOReg->setChecked(true);
    // Ticked means NO: filter() inverts this box, and likewise tsTuttiOReg, whose ticked state
    // means all works and not only the register's.
    tsDaImportareAPPST = new QCheckBox(QStringLiteral("Da Importare APP: NO"), this);
    tsDaImportareAPPST->setObjectName(QStringLiteral("tsDaImportareAPPST"));
    tsDaImportareAPPST->setChecked(true);
    tsDipOTerzi = new QCheckBox(QStringLiteral("Terzisti"), this);
    tsDipOTerzi->setObjectName(QStringLiteral("tsDipOTerzi"));
    for (QWidget* w : std::initializer_list<QWidget*>{rbSinteticaST, rbNoTerreniST, rbDataST, tsTuttiOReg,
                                                      tsDaImportareAPPST, tsDipOTerzi})
        switches->addWidget(w);
    panel->addLayout(switches);

    auto* buttons = new QGridLayout;
    imgRefreshLAV = tool(this, "imgRefreshLAV", QStringLiteral("Aggiorna"), QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(imgRefreshLAV, QStringLiteral("118_"));
    // The button's hint speaks of a chart: the note names it by its looks alone.
    setEmptyNote(dbgLavo, QString::fromLatin1(kNotReadYet) + QStringLiteral(": premere le due frecce in cerchio"));
    imgResetST = tool(this, "imgResetST", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetST, QStringLiteral("116_"));
    imgStampaST = tool(this, "imgStampaST", QStringLiteral("Stampa"), QStringLiteral("STAMPA LAVORAZIONI"));
    hoverPicture(imgStampaST, QStringLiteral("Stampa_"));
    imgEXCST = tool(this, "imgEXCST", QStringLiteral("Excel"), QStringLiteral("Esporta CSV"));
    hoverPicture(imgEXCST, QStringLiteral("EXC_"));
    imgRisorseU = tool(this, "imgRisorseU", QStringLiteral("Ore Dip."),
                       QStringLiteral("Aggiungi/Modifica Lavorazione Risorse Umane"));
    imgTerzisti = tool(this, "imgTerzisti", QStringLiteral("Ore Terzi"), QStringLiteral("Aggiungi/Modifica Lavorazione Terzisti"));
    lbAlertFiltraTER = new QLabel(QStringLiteral("ATTIVA"), this);
    lbAlertFiltraTER->setObjectName(QStringLiteral("lbAlertFiltraTER"));
    lbAlertFiltraTER->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    buttons->addWidget(imgRefreshLAV, 0, 0);
    buttons->addWidget(lbAlertFiltraTER, 0, 1);
    buttons->addWidget(imgResetST, 1, 0);
    buttons->addWidget(imgStampaST, 1, 1);
    buttons->addWidget(imgEXCST, 2, 0);
    buttons->addWidget(imgRisorseU, 3, 0);
    buttons->addWidget(imgTerzisti, 3, 1);
    panel->addLayout(buttons);
    lay->addLayout(panel);

    pmStampaLavo = new QMenu(this);
    pmStampaLavo->setObjectName(QStringLiteral("pmStampaLavo"));
    pmStampaLavo->addSection(QStringLiteral("STAMPA LAVORAZIONI"));
    // Adds one print entry and hands its address back through the member, which applyView() needs
    // to show or hide it. The lambda captures by reference and is used only inside the
    // constructor; the action to run is moved into the connection and lives on with it.
    auto item = [&](QAction*& a, const char* name, const char* caption, std::function<void()> run) {
        a = pmStampaLavo->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(run));
    };
    item(miRegistroST, "miRegistroST", "- Registro Lavorazioni", [this] { printRegister(); });
    item(miDettagliGiornoST, "miDettagliGiornoST", "- Lavorazioni Dettaglio Giorno",
         [this] { printSummary(QStringLiteral("LavorazioniRiepilogo.rtm"), kOrderDefault); });
    item(miLavorazioniDettaglioGiornoPerlavorazione, "miLavorazioniDettaglioGiornoPerlavorazione",
         "- Lavorazioni Dettaglio Giorno Per lavorazione",
         [this] { printSummary(QStringLiteral("RiepilogoLavorazioniOrdinatePerLavorazione.rtm"), kOrderPerLavorazione); });
    item(miSinteticaST, "miSinteticaST", "- Lavorazioni Sintetico",
         [this] { printSummary(QStringLiteral("LavorazioniRiepilogoSint.rtm"), kOrderDefault); });
    item(LavorazioniSintetico21, "LavorazioniSintetico21", "- Lavorazioni Sintetico 2",
         [this] { printSummary(QStringLiteral("LavorazioniRiepilogoSint2.rtm"), kOrderDefault); });
    item(miLavorazioniRaggruppamentoST, "miLavorazioniRaggruppamentoST", "-Lavorazioni Raggruppamento",
         [this] { printSummary(QStringLiteral("LavorazioniRiepilogoConRaggruppamento.rtm"), kOrderRaggruppa); });

    // Ticks only between remind(true) and remind(false).
    m_blink = new QTimer(this);
    m_blink->setInterval(1000);
    connect(m_blink, &QTimer::timeout, this, [this] { blinkInPlace({lbAlertFiltraTER}); });

    // Wiring.
    connect(imgRefreshLAV, &QToolButton::clicked, this, &WorksTab::refresh);
    connect(imgResetST, &QToolButton::clicked, this, &WorksTab::reset);
    connect(imgStampaST, &QToolButton::clicked, this, [this] {
        pmStampaLavo->popup(QCursor::pos() - QPoint(180, 50));
    });
    connect(imgEXCST, &QToolButton::clicked, this, &WorksTab::exportCsv);
    connect(imgRisorseU, &QToolButton::clicked, this, [this] { openHours(false); });
    connect(imgTerzisti, &QToolButton::clicked, this, [this] { openHours(true); });
    // First link of the chain: fillCrops() goes on to the farms and the area. A tick further down
    // the chain refreshes only what follows it, so choosing farms never disturbs companies or
    // crops.
    connect(clbAziendeST, &QListWidget::itemChanged, this, [this] {
        if (!m_filling) {
            remind(true);
            fillCrops();
        }
    });
    connect(clbColtureST, &QListWidget::itemChanged, this, [this] {
        if (!m_filling) {
            remind(true);
            fillFarms();
        }
    });
    connect(clbPoderiST, &QListWidget::itemChanged, this, [this] {
        if (!m_filling) {
            remind(true);
            updateArea();
        }
    });
    // Nothing depends on the work types, so a tick here only calls for a refresh.
    connect(clbLavorazioniST, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            remind(true);
    });
    // activated fires on the user's choice alone, so refilling these boxes in prepare() and
    // setGroupings() raises no reminder.
    connect(cbAziendaCHElav, &QComboBox::activated, this, [this] { remind(true); });
    connect(cbRaggruppamentoTER, &QComboBox::activated, this, [this] { remind(true); });
    // Both date handlers send the whole period. Without the m_filling test, setting the two dates
    // in code would announce a mixed one in between, with the new start and the old end.
    connect(dtpDaDataST, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling) {
            remind(true);
            emit periodChanged(dtpDaDataST->date(), dtpADataST->date());
        }
    });
    connect(dtpADataST, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling) {
            remind(true);
            emit periodChanged(dtpDaDataST->date(), dtpADataST->date());
        }
    });
    // editingFinished comes when the field is left or Enter is pressed, so the work types are not
    // read again at each keystroke. Setting a date in code does not emit it.
    connect(dtpDaDataST, &QDateEdit::editingFinished, this, &WorksTab::fillWorkTypes);
    connect(dtpADataST, &QDateEdit::editingFinished, this, &WorksTab::fillWorkTypes);
    // setYearRange() in prepare() and reset() may move the year; both set the dates in their own
    // way, hence the test.
    connect(seAnnoST, &QSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            applyPeriod();
    });
    connect(cbMeseST, &QComboBox::activated, this, &WorksTab::applyPeriod);
    // Goes back to the blank month before working out the period, so changing the kind of year or
    // the contractor box shows a whole year again.
    auto yearKind = [this] {
        QSignalBlocker b(cbMeseST);
        cbMeseST->setCurrentIndex(0);
        applyPeriod();
    };
    // clicked, unlike toggled, stays silent when reset() unticks the box in code; reset() calls
    // applyPeriod() itself.
    connect(tsAnnoST, &QCheckBox::clicked, this, yearKind);
    connect(tsDipOTerzi, &QCheckBox::clicked, this, yearKind);
    // toggled also follows changes made in code, so the caption stays right when printRegister()
    // unticks the box or reset() ticks it.
    connect(tsTuttiOReg, &QCheckBox::toggled, this, [this](bool on) {
        tsTuttiOReg->setText(on ? QStringLiteral("Tutte") : QStringLiteral("Registo"));
        tsTuttiOReg->setToolTip(on ? QString()
                                   : QStringLiteral("Per il REGISTRO i Trattamenti vengono Importati da QDC - ATTIVO SOLO PER DATA"));
        remind(true);
    });
    connect(tsDaImportareAPPST, &QCheckBox::toggled, this, [this](bool on) {
        tsDaImportareAPPST->setText(on ? QStringLiteral("Da Importare APP: NO") : QStringLiteral("Da Importare APP: SI"));
        remind(true);
    });
    for (QRadioButton* rb : {rbSinteticaST, rbNoTerreniST, rbDataST})
        connect(rb, &QRadioButton::clicked, this, [this] {
            remind(true);
            applyView();
        });
    applyView();
}

// Leaves the grid unloaded and the reminder on: the works are read when the user asks for them.
void WorksTab::prepare() {
    m_filling = true;
    setYearRange(seAnnoST, Clock::today(), kWorksYearsBack, kWorksYearsAhead);
    const WorksPeriod p = worksPeriod(Clock::today().year(), 0, false);
    dtpDaDataST->setDate(p.from);
    dtpADataST->setDate(p.to);
    m_filling = false;
    try {
        // The dates have to be set before the lists are filled, since the crops, farms and area
        // are read as of the end date.
        fillWorkTypes();
        fillCompanies();
        cbAziendaCHElav->clear();
        // The blank entry carries id 0, which filter() passes on as no performing company, with an
        // empty name.
        cbAziendaCHElav->addItem(QString(), 0);
        for (const IdName& c : registerCompanies())
            cbAziendaCHElav->addItem(c.name, c.id);
    } catch (const DbError& e) {
        // After a database error the rest of the list filling is skipped, but the view, the
        // reminder and the period signal below still follow.
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    applyView();
    remind(true);
    emit periodChanged(p.from, p.to);
}

WorksFilter WorksTab::filter() const {
    WorksFilter f;
    f.from = dtpDaDataST->date();
    f.to = dtpADataST->date();
    f.companies = checkedIds(clbAziendeST);
    f.farms = checkedIds(clbPoderiST);
    f.workTypes = checkedIds(clbLavorazioniST);
    f.executing = cbAziendaCHElav->currentData().toLongLong();
    f.executingName = f.executing > 0 ? cbAziendaCHElav->currentText() : QString();
    f.grouping = cbRaggruppamentoTER->currentText();
    // NO TERRENI is what remains when neither of the other two buttons is ticked.
    f.view = rbDataST->isChecked() ? WorksView::Data : rbSinteticaST->isChecked() ? WorksView::Poderi : WorksView::NoTerreni;
    f.registerOnly = !tsTuttiOReg->isChecked();
    f.appEvents = !tsDaImportareAPPST->isChecked();
    f.contractorOperators = tsDipOTerzi->isChecked();
    return f;
}

// Takes the reminder off first, then loads and shows. When loadWorks() throws, m_rows is not
// assigned, so the grid goes on showing the former result.
void WorksTab::refresh() {
    remind(false);
    // A year of a large estate takes a few seconds.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Replaces the "not read yet" note, since an empty grid now means that the filter found
        // nothing.
        setEmptyNote(dbgLavo, QString::fromLatin1(kNothingFound));
        m_rows = loadWorks(filter(), kGridOrder);
    } catch (const DbError& e) {
        // Override cursors are stacked, so each way out restores the one set above; here it
        // happens before the message, which would otherwise be shown under the wait cursor.
        QApplication::restoreOverrideCursor();
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    // Has to follow the assignment of m_rows at once: the grid still counts the former rows, and
    // after a drop from 500 to 20 a repaint in between would ask for row 499.
    showRows();
    QApplication::restoreOverrideCursor();
}

// Hands the model a row count and a function giving each cell's value, so no cell is copied. The
// function reads m_rows through this on each call, while the colour rule and today's date are
// copies that stay fixed until the next call.
void WorksTab::showRows() {
    // The grid asks each cell when it draws it: a year of works fills,
    // empties and fills again in one reset.
    m_model->setRows(int(m_rows.size()), [this, rule = worksGridRule(), today = Clock::today()](int row, int column,
                                                                                                int role) -> QVariant {
        const GridCol& c = kCols[column];
        const QString field = QLatin1String(c.field);
        const QVariantMap& r = m_rows[row];
        const bool figure = field == QLatin1String("COSTO") || field == QLatin1String("ORE_100");
        switch (role) {
        case Qt::DisplayRole: {
            const QVariant v = r.value(field);
            // A missing date becomes an invalid QDate, whose text is empty, so the cell stays
            // blank.
            if (field == QLatin1String("DATA"))
                return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            if (field == QLatin1String("COSTO"))
                return ftos(v);
            if (field == QLatin1String("ORE_100"))
                return quantityShown(v);   // hours in hundredths, a quantity: "3,75", "8"
            return v.toString();
        }
        case Qt::ForegroundRole: {
            // Built once and reused, because this branch runs for every cell drawn.
            static const GridLookParams grid{QString::fromLatin1(kGridLavo), {}, {}, MarkMode::None};
            // Refers to the row by reference and is used only within this call, so the row
            // outlives it.
            const RowValues values = [&r](const QString& f) { return r.value(f); };
            const QString title = QString::fromLatin1(c.title);
            GridCell cell{grid, title, field, values, today, {}};
            CellLook look;
            // The rule may come without a cell function, and calling an empty one would throw.
            if (rule.cell)
                rule.cell(cell, look);
            // An empty variant leaves the cell in the grid's usual text colour.
            return look.font.isValid() ? QVariant(QBrush(look.font)) : QVariant();
        }
        case Qt::TextAlignmentRole:
            return figure ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        default:
            return {};
        }
    });
    // Summed from the rows just loaded and not from the grid's cells.
    lbTotLav->setText(worksTotalsText(m_rows));
}

// Returns year, month, dates, lists and the "Tutte" box to their starting state and reloads. The
// performing company, the grouping, the view, tsDaImportareAPPST and tsDipOTerzi keep their
// settings and still count in the filter.
void WorksTab::reset() {
    m_filling = true;
    tsAnnoST->setChecked(false);
    cbMeseST->setCurrentIndex(0);
    setYearRange(seAnnoST, Clock::today(), kWorksYearsBack, kWorksYearsAhead);
    m_filling = false;
    // Runs before the lists are filled because they are read as of the end date it sets.
    applyPeriod();
    try {
        fillCompanies();
        fillWorkTypes();
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    tsTuttiOReg->setChecked(true);
    // Comes last because the steps above each turn the reminder on, and refresh() is what turns it
    // off.
    refresh();
}

void WorksTab::applyPeriod() {
    // The blank entry gives 0 and "03" gives 3; toInt() reads decimal, so the leading zero does no
    // harm.
    const int month = cbMeseST->currentText().toInt();
    const WorksPeriod p = worksPeriod(seAnnoST->value(), month, tsAnnoST->isChecked());
    // Holds back the two dateChanged handlers, leaving one reminder and one periodChanged with
    // both dates in place.
    m_filling = true;
    dtpDaDataST->setDate(p.from);
    dtpADataST->setDate(p.to);
    m_filling = false;
    remind(true);
    emit periodChanged(p.from, p.to);
}

void WorksTab::fillWorkTypes() {
    m_filling = true;
    fillList(clbLavorazioniST, registerWorkTypes());
    m_filling = false;
    remind(true);
}

void WorksTab::fillCompanies() {
    m_filling = true;
    fillList(clbAziendeST, registerCompanies());
    m_filling = false;
    // Continues through fillFarms() to updateArea(), so this one call renews all three dependent
    // lists and the figure.
    fillCrops();
}

// Offers the crops of the ticked companies as of the end date, all ticked again, and passes on to
// the farms, whose choice rests on them.
void WorksTab::fillCrops() {
    remind(true);
    m_filling = true;
    fillList(clbColtureST, registerCrops(checkedIds(clbAziendeST), dtpADataST->date()));
    m_filling = false;
    fillFarms();
}

void WorksTab::fillFarms() {
    m_filling = true;
    const QList<qint64> crops = checkedIds(clbColtureST);
    // With no crop ticked the farm list is emptied without a query, so that an empty crop list
    // cannot be taken for no restriction.
    fillList(clbPoderiST, crops.isEmpty() ? QList<IdName>{}
                                          : registerFarms(checkedIds(clbAziendeST), crops, dtpADataST->date()));
    m_filling = false;
    updateArea();
}

void WorksTab::updateArea() {
    lbAreaST->setText(cultivatedAreaText(checkedIds(clbPoderiST), checkedIds(clbColtureST), dtpADataST->date()));
}

// The date column, the register and the two day details belong to the DATA view, the synthetic and
// the grouped print to the other two. LavorazioniSintetico21 is not touched and stays in the menu
// in every view.
void WorksTab::applyView() {
    const bool byDay = rbDataST->isChecked();
    dbgLavo->setColumnHidden(0, !byDay);
    miRegistroST->setVisible(byDay);
    miDettagliGiornoST->setVisible(byDay);
    miLavorazioniDettaglioGiornoPerlavorazione->setVisible(byDay);
    miSinteticaST->setVisible(!byDay);
    miLavorazioniRaggruppamentoST->setVisible(!byDay);
}

// May be called repeatedly: each further change while it is on just restarts the one-second wait
// of the blink.
void WorksTab::remind(bool on) {
    m_reminding = on;
    if (on) {
        imgRefreshLAV->setStyleSheet(QStringLiteral("QToolButton { color: #c00000; font-weight: bold; }"));
        m_blink->start();
    } else {
        imgRefreshLAV->setStyleSheet(QString());
        m_blink->stop();
        // Hidden outright, since the timer may have stopped while the label was showing.
        lbAlertFiltraTER->hide();
    }
}

// Keeps the chosen grouping by its text, as its position may differ in the new list; a text no
// longer there gives -1, raised to 0, the first entry.
void WorksTab::setGroupings(const QStringList& items) {
    const QString keep = cbRaggruppamentoTER->currentText();
    cbRaggruppamentoTER->clear();
    cbRaggruppamentoTER->addItems(items);
    cbRaggruppamentoTER->setCurrentIndex(std::max(0, cbRaggruppamentoTER->findText(keep)));
}

void WorksTab::printSummary(const QString& layout, WorksOrder order) {
    // The print receives the filter as the controls stand now, and from the grid only whether it
    // is empty.
    printWorksSummary(filter(), m_rows.isEmpty(), layout, order, this);
}

void WorksTab::printRegister() {
    const QList<qint64> companies = checkedIds(clbAziendeST);
    // first() below needs at least one ticked company, so the refusal by count has to come before
    // anything else.
    const QString refused = registerRefusal(companies.size());
    if (!refused.isEmpty()) {
        Prompter::instance().message(refused, Prompter::Kind::Error);
        return;
    }
    // Goes through the toggled handler, which changes the caption and, if the box was ticked,
    // turns the reminder on; the rows already loaded are not read again.
    tsTuttiOReg->setChecked(false);
    if (m_rows.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Record Rilevato"), Prompter::Kind::Information);
        return;
    }
    // The register is printed for one company and the two dates; the crops, farms and work types
    // ticked play no part.
    printWorksRegister(companies.first(), dtpDaDataST->date(), dtpADataST->date(), this);
}

void WorksTab::exportCsv() {
    lbInfo->setText(QStringLiteral("..."));
    // The export works from the filter and not from the loaded rows. The callback writes its
    // progress, such as "50 di 200", into the same line that finally takes the returned text.
    lbInfo->setText(exportWorks(filter(), [this](int n, int total) {
        lbInfo->setText(QString::number(n) + QStringLiteral(" di ") + QString::number(total));
    }));
}

// Opens one and the same hours area for both kinds of worker; only the origin and the caption
// passed to it differ.
void WorksTab::openHours(bool contractors) {
    OpenRequest r;
    r.owner = this;
    r.mode = OpenMode::Insert;
    r.args.insert(QStringLiteral("fromFORM"), contractors ? QStringLiteral("TERZISTI") : QStringLiteral("RISORSE UMANE"));
    r.args.insert(QStringLiteral("caption"), contractors ? QStringLiteral("Inserimento Ore Terzisti da LAVORAZIONI")
                                                         : QStringLiteral("Inserimento Ore Operatore da LAVORAZIONI"));
    r.args.insert(QStringLiteral("raggruppa"), QString::fromLatin1(kGroupDialog));
    AreaRegistry::current().open(QString::fromLatin1(openers::kOreOperatore), r);
    // Reloads the grid when open() returns, which also takes the period and the lists back to
    // their starting state.
    reset();
}

WorksTab::~WorksTab() {
    // Has to come before the rows are moved away. The model and the table are children, destroyed
    // only by the base class after m_rows is gone, so a model still holding rows could be asked
    // for cells that no longer exist.
    m_model->clear();
    releaseRows(std::move(m_rows));
}

} // namespace orv::workforce::ops
