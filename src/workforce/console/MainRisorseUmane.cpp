/*
 * Builds the modal personnel window and ties its six tabs together. The constructor creates the
 * period rows and pickers first and then hands their pointers to the tab objects, which list, draw
 * and total the data. The first showing puts the periods on the current month, fills the pickers
 * and calls each prepared tab's prepare(). Exports and prints read the pickers through callbacks
 * that turn them into an hours selection at the time of use. Importing clock hours ends by
 * refiltering the register, so the list follows what was written.
 */
#include "MainRisorseUmane.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"
#include "registries/operators/OperatoriTab.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/grids/RegisterView.h"
#include "ClockEventsTab.h"
#include "CommunicationsTab.h"
#include "workforce/charts/BoardView.h"
#include "workforce/charts/HoursChartTab.h"
#include "workforce/charts/PresenceChart.h"
#include "HoursRegisterTab.h"
#include "workforce/clock/ClockImport.h"
#include "workforce/exports/ExportMenus.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::workforce {

namespace {

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = named(new QDateEdit(parent), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// The blank entry comes first, so an entry's index equals its month number and index 0 means no
// month. The zero-padded prefix matters as well: monthOf() reads the number back from the first
// two characters, so March has to start with "03-" and not "3-".
void fillMonths(QComboBox* cb) {
    cb->addItem(QString());
    for (int m = 1; m <= 12; ++m)
        cb->addItem(QStringLiteral("%1-").arg(m, 2, 10, QLatin1Char('0')) + getMeseNome(m));
}

// The hours of personnel need a longer look back than ahead, so yearList() gets 10 years back and
// 1 ahead, counted from today and listed oldest first. The periods of this window share these
// limits, because periodRow() and the print group both fill their year pickers here.
void fillYears(QComboBox* cb, const QDate& today) {
    constexpr int kPeopleYearsBack = 10, kPeopleYearsAhead = 1;
    addYearItems(cb, yearList(today, kPeopleYearsBack, kPeopleYearsAhead, YearOrder::OldestFirst), today);
}

// Takes the number from the text that fillMonths() wrote: an entry starting with "03-" gives 3.
// The blank entry has nothing to convert, so toInt() fails and returns 0, which callers receive as
// the month when none is chosen.
int monthOf(const QComboBox* cb) { return cb->currentText().left(2).toInt(); }

} // namespace

TfrmMainRisorseUmane::TfrmMainRisorseUmane(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmMainRisorseUmane"));
    setWindowTitle(QStringLiteral("Risorse Umane"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    pnlTitolo = consoleTitle(this, QStringLiteral("RISORSE UMANE"));
    lay->addWidget(pnlTitolo);

    pcRisorseUmane = named(new QTabWidget(this), "pcRisorseUmane");
    // The captions are matched to the tabs by position, 0 to 5, in the order of the addTab() calls
    // below. A tab added or moved has to keep the caption list and kOpeningTab in step, and the
    // list needs at least six entries because it is indexed without a check.
    const QStringList captions = consoleTabCaptions();
    // Runs after pcRisorseUmane exists, since the page takes it as parent, and before the
    // register's tools are built, since cbTipoOreOP made in there is the receiver of a connection
    // further down.
    tsOperatori = buildOperatorsTab();
    pcRisorseUmane->addTab(tsOperatori, captions[0]);

    // Hours register: its period, the month label and its menu; below, the
    // import of the app's clock events.
    auto* euTop = new QWidget(pcRisorseUmane);
    auto* euRows = new QVBoxLayout(euTop);
    euRows->setContentsMargins(0, 0, 0, 0);
    euRows->setSpacing(0);
    auto* euLay = new QHBoxLayout;
    euRows->addLayout(euLay);
    euLay->addWidget(periodRow(euTop, cbMese, cbAnno, dtpDaData, dtpAData));
    lbMeseAnno = named(new QLabel(euTop), "lbMeseAnno");
    QFont lf = lbMeseAnno->font();
    lf.setBold(true);
    lbMeseAnno->setFont(lf);
    euLay->addWidget(lbMeseAnno);
    imgEXCInOut = named(new QToolButton(euTop), "imgEXCInOut");
    imgEXCInOut->setText(QStringLiteral("Excel"));
    imgEXCInOut->setToolTip(QStringLiteral("Esporta le presenze del mese"));
    hoverPicture(imgEXCInOut, QStringLiteral("EXC_"));
    lbStatus = named(new StatusLine(QStringLiteral("..."), euTop), "lbStatus");
    cbTipoOre = named(new QCheckBox(QStringLiteral("T.O."), euTop), "cbTipoOre");
    cbTipoOre->setToolTip(QStringLiteral("Fonte e Uff/App nel file di dettaglio"));
    // One half of a two-way link; buildOperatorsTab() connects the other direction. The two boxes
    // cannot chase each other, because toggled is emitted only when the state really changes: the
    // echo finds the box already set and stops there.
    connect(cbTipoOre, &QCheckBox::toggled, cbTipoOreOP, &QCheckBox::setChecked);
    // setText() alone would wait for the event loop to paint, and an export started from the menu
    // keeps the thread busy. repaint() draws the text at once, so progress is visible while the
    // work goes on.
    auto euStatus = [this](const QString& t) {
        lbStatus->setText(t);
        lbStatus->repaint();
    };
    // The selection is passed as a callback and not as a value because inOutSelection() reads
    // registro, which is created further down. It also means that the pickers are read when the
    // menu asks for them, not as they stood while the window was being built.
    imgEXCInOut->setMenu(attendanceMenu(
        imgEXCInOut, [this] { return inOutSelection(); }, [this] { return cbTipoOre->isChecked(); }, euStatus));
    imgEXCInOut->setPopupMode(QToolButton::InstantPopup);
    euLay->addWidget(imgEXCInOut);
    euLay->addWidget(cbTipoOre);
    imgStampaInOut = named(new QToolButton(euTop), "imgStampaInOut");
    imgStampaInOut->setText(QStringLiteral("Stampa"));
    imgStampaInOut->setToolTip(QStringLiteral("STAMPA"));
    hoverPicture(imgStampaInOut, QStringLiteral("Stampa_"));
    imgStampaInOut->setMenu(hoursPrintMenu(imgStampaInOut, [this] { return inOutSelection(); }, euStatus));
    imgStampaInOut->setPopupMode(QToolButton::InstantPopup);
    euLay->addWidget(imgStampaInOut);
    euLay->addWidget(lbStatus);
    euLay->addStretch();
    auto* impLay = new QHBoxLayout;
    euRows->addLayout(impLay);
    impLay->addWidget(new QLabel(QStringLiteral("Azienda"), euTop));
    cbAzienda = named(new QComboBox(euTop), "cbAzienda");
    cbAzienda->setMinimumWidth(140);
    impLay->addWidget(cbAzienda);
    rbAzDoveDipendente = named(new QRadioButton(QStringLiteral("DI CUI è Dipendente"), euTop), "rbAzDoveDipendente");
    rbAzDoveHaLavorato = named(new QRadioButton(QStringLiteral("DOVE ha Lavorato"), euTop), "rbAzDoveHaLavorato");
    // The explicit group keeps these two buttons exclusive between themselves, whatever other
    // radio buttons end up under the same parent. One of them is checked right away, so the
    // company picker has a defined meaning from the start: employer or place of work.
    auto* rbGroup = new QButtonGroup(euTop);
    rbGroup->addButton(rbAzDoveDipendente);
    rbGroup->addButton(rbAzDoveHaLavorato);
    rbAzDoveDipendente->setChecked(true);
    impLay->addWidget(rbAzDoveDipendente);
    impLay->addWidget(rbAzDoveHaLavorato);
    impLay->addWidget(new QLabel(QStringLiteral("Operatore"), euTop));
    cbOperatore = named(new QComboBox(euTop), "cbOperatore");
    cbOperatore->setMinimumWidth(160);
    impLay->addWidget(cbOperatore);
    tsFiltraOpAttiviEU = named(new QCheckBox(QStringLiteral("TUTTI"), euTop), "tsFiltraOpAttiviEU");
    impLay->addWidget(tsFiltraOpAttiviEU);
    imgImportaOreAPP = named(new QToolButton(euTop), "imgImportaOreAPP");
    imgImportaOreAPP->setText(QStringLiteral("Importa ore da APP"));
    imgImportaOreAPP->setToolTip(QStringLiteral("IMPORTA ORE DA APP"));
    hoverPicture(imgImportaOreAPP, QStringLiteral("117_"));
    impLay->addWidget(imgImportaOreAPP);
    lbInfo = named(new StatusLine(euTop), "lbInfo");
    lbInfo->setMinimumWidth(80);
    impLay->addWidget(lbInfo);
    impLay->addStretch();
    connect(imgImportaOreAPP, &QToolButton::clicked, this, &TfrmMainRisorseUmane::ImportaOreDaApp);
    tsEntrateUscite = new QWidget(pcRisorseUmane);
    tsEntrateUscite->setObjectName(QStringLiteral("tsEntrateUscite"));
    {
        auto* l = new QVBoxLayout(tsEntrateUscite);
        l->setContentsMargins(2, 2, 2, 2);
        // The row was created under the tab widget because its page did not exist yet; here it
        // moves to its real page. The other top rows built ahead of their page are moved in the
        // same way.
        euTop->setParent(tsEntrateUscite);
        l->addWidget(euTop);
        // The pickers are matched to RegisterPickers by position, so the order must follow the
        // struct: two combo boxes or two date pickers swapped here would still compile. The struct
        // carries plain pointers, therefore each widget in the list has to be created before this
        // line.
        registro = new HoursRegisterTab(tsEntrateUscite, {cbMese, cbAnno, dtpDaData, dtpAData, cbAzienda, cbOperatore,
                                                          rbAzDoveDipendente, rbAzDoveHaLavorato, tsFiltraOpAttiviEU, lbMeseAnno,
                                                          [this] { ImportaOreDaApp(); }});
        l->addWidget(registro, 1);
        // The consultant's file is the last entry of the register's "UTILITA'" menu.
        ImportaOREdaFileEsterno = registro->imgUtilityAPP->menu()->addAction(QStringLiteral("- Importa ORE da file Esterno"));
        ImportaOREdaFileEsterno->setObjectName(QStringLiteral("ImportaOREdaFileEsterno"));
        // Hidden until showEvent() decides, from the current account, whether the entry may be
        // seen.
        ImportaOREdaFileEsterno->setVisible(false);
        connect(ImportaOREdaFileEsterno, &QAction::triggered, this, [this] { runPayrollImport(this); });
        // Relies on connection order: periodRow() connected its own handler to the same signals
        // earlier, and Qt calls slots in the order they were connected. By the time the label is
        // written, that handler has already passed the start date to setDTPDate(). Connected the
        // other way round, the label would be one choice behind.
        auto follow = [this] { lbMeseAnno->setText(monthYearLabel(dtpDaData->date())); };
        connect(cbMese, qOverload<int>(&QComboBox::activated), this, follow);
        connect(cbAnno, qOverload<int>(&QComboBox::activated), this, follow);
    }
    pcRisorseUmane->addTab(tsEntrateUscite, captions[1]);

    // Clock events: their period and the presence pickers.
    auto* detTop = new QWidget(pcRisorseUmane);
    auto* detLay = new QHBoxLayout(detTop);
    detLay->setContentsMargins(0, 0, 0, 0);
    detLay->addWidget(periodRow(detTop, cbMeseDET, cbAnnoDET, dtpDaDataDET, dtpADataDET));
    detLay->addWidget(new QLabel(QStringLiteral("Presenze dal"), detTop));
    dtpDaDataPR = datePicker(detTop, "dtpDaDataPR");
    detLay->addWidget(dtpDaDataPR);
    detLay->addWidget(new QLabel(QStringLiteral("al"), detTop));
    dtpADataPR = datePicker(detTop, "dtpADataPR");
    detLay->addWidget(dtpADataPR);
    detLay->addStretch();
    tsTimbrature = new QWidget(pcRisorseUmane);
    tsTimbrature->setObjectName(QStringLiteral("tsTimbrature"));
    {
        auto* l = new QVBoxLayout(tsTimbrature);
        l->setContentsMargins(2, 2, 2, 2);
        detTop->setParent(tsTimbrature);
        l->addWidget(detTop);
        timbrature = new ClockEventsTab(tsTimbrature, {cbMeseDET, cbAnnoDET, dtpDaDataDET, dtpADataDET, dtpDaDataPR,
                                                       dtpADataPR});
        l->addWidget(timbrature, 1);
        // The presence chart: "Presenze di Oggi" puts both ranges on today.
        presenze = new PresenceChart(
            tsTimbrature, dtpDaDataPR, dtpADataPR, [this] { timbrature->filtraEventi(); },
            [this] {
                // The four dates are written one by one because setDate() does not emit
                // editingFinished, so the twin handlers below stay silent. That also leaves a
                // single filtraEventi() after the last date instead of one for each picker.
                for (QDateEdit* d : {dtpDaDataPR, dtpADataPR, dtpDaDataDET, dtpADataDET})
                    d->setDate(Clock::today());
                timbrature->filtraEventi();
            });
        l->addWidget(presenze);
        // A picker closed: its date goes to its twin and the list follows.
        const std::pair<QDateEdit*, QDateEdit*> twins[] = {{dtpDaDataDET, dtpDaDataPR}, {dtpADataDET, dtpADataPR},
                                                           {dtpDaDataPR, dtpDaDataDET}, {dtpADataPR, dtpADataDET}};
        // Each couple is listed in both directions, so an edit on either side reaches the other.
        // This does not loop, since setDate() on the twin emits no editingFinished. The captures
        // written as from = from copy the pointers: C++17 does not allow a structured binding to
        // be captured by its plain name, and the array itself is gone once this block ends.
        for (const auto& [from, to] : twins)
            connect(from, &QDateEdit::editingFinished, this, [this, from = from, to = to] {
                to->setDate(from->date());
                timbrature->filtraEventi();
            });
    }
    pcRisorseUmane->addTab(tsTimbrature, captions[2]);

    // Communications from the app: the period row and the list under it.
    tsComunicazioni = new QWidget(pcRisorseUmane);
    tsComunicazioni->setObjectName(QStringLiteral("tsComunicazioni"));
    {
        auto* l = new QVBoxLayout(tsComunicazioni);
        l->setContentsMargins(2, 2, 2, 2);
        auto* top = periodRow(tsComunicazioni, cbMeseSE, cbAnnoSE, dtpDaDataSE, dtpaDataSE);
        l->addWidget(top);
        comunicazioni = new CommunicationsTab(tsComunicazioni, cbMeseSE, cbAnnoSE, dtpDaDataSE, dtpaDataSE);
        l->addWidget(comunicazioni, 1);
    }
    pcRisorseUmane->addTab(tsComunicazioni, captions[3]);

    auto* locTop = new QWidget(pcRisorseUmane);
    auto* locLay = new QHBoxLayout(locTop);
    locLay->setContentsMargins(0, 0, 0, 0);
    locLay->addWidget(new QLabel(QStringLiteral("Data"), locTop));
    dtpDataLOC = datePicker(locTop, "dtpDataLOC");
    locLay->addWidget(dtpDataLOC);
    auto* locGroup = new QButtonGroup(locTop);
    rbPresenzeLOC = named(new QRadioButton(QStringLiteral("PRESENZE"), locTop), "rbPresenzeLOC");
    rbPassaggiLOC = named(new QRadioButton(QStringLiteral("PASSAGGI"), locTop), "rbPassaggiLOC");
    locGroup->addButton(rbPresenzeLOC);
    locGroup->addButton(rbPassaggiLOC);
    rbPresenzeLOC->setChecked(true);
    imgRefreshLoc = named(new QToolButton(locTop), "imgRefreshLoc");
    imgRefreshLoc->setText(QStringLiteral("Aggiorna"));
    imgRefreshLoc->setToolTip(QStringLiteral("REFRESH"));
    hoverPicture(imgRefreshLoc, QStringLiteral("118_"));
    auto* entrate = new QLabel(QStringLiteral("ENTRATE"), locTop);
    entrate->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    auto* uscite = new QLabel(QStringLiteral("USCITE"), locTop);
    uscite->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    imgUP = named(new QToolButton(locTop), "imgUP");
    imgUP->setArrowType(Qt::UpArrow);
    imgDOWN = named(new QToolButton(locTop), "imgDOWN");
    imgDOWN->setArrowType(Qt::DownArrow);
    for (QWidget* c : std::initializer_list<QWidget*>{rbPresenzeLOC, rbPassaggiLOC, imgRefreshLoc, entrate, uscite, imgUP, imgDOWN})
        locLay->addWidget(c);
    locLay->addStretch();
    tsLocalizza = new QWidget(pcRisorseUmane);
    tsLocalizza->setObjectName(QStringLiteral("tsLocalizza"));
    {
        auto* l = new QVBoxLayout(tsLocalizza);
        l->setContentsMargins(2, 2, 2, 2);
        locTop->setParent(tsLocalizza);
        l->addWidget(locTop);
        board = new BoardView(tsLocalizza);
        // The board receives the two arrow buttons themselves, while their clicks are connected to
        // its scrolling slots below. Both buttons therefore have to exist before the board is set
        // up.
        board->setArrows(imgUP, imgDOWN);
        l->addWidget(board, 1);
        // The board may announce a caption while another tab is in front; the test keeps it from
        // replacing the window title then.
        connect(board, &BoardView::captionChanged, this, [this](const QString& c) {
            if (pcRisorseUmane->currentWidget() == tsLocalizza)
                setWindowTitle(c);
        });
        connect(imgUP, &QToolButton::clicked, board, &BoardView::scrollUp);
        connect(imgDOWN, &QToolButton::clicked, board, &BoardView::scrollDown);
        // Neither the day nor the PRESENZE/PASSAGGI choice has a handler here, so a change to them
        // shows on the board at the next refresh. refreshBoard() reads both at that moment.
        connect(imgRefreshLoc, &QToolButton::clicked, this, [this] { refreshBoard(); });
    }
    pcRisorseUmane->addTab(tsLocalizza, captions[4]);
    // The board's rows and columns show in the title only while it is in sight.
    const QString title = windowTitle();
    // The plain title is copied into the handler during construction, so leaving the board tab can
    // restore it however often the board has put its own caption in the window title.
    connect(pcRisorseUmane, &QTabWidget::currentChanged, this, [this, title] {
        if (pcRisorseUmane->currentWidget() != tsLocalizza)
            setWindowTitle(title);
    });

    // The hours chart under its period row.
    tsStatistiche = new QWidget(pcRisorseUmane);
    tsStatistiche->setObjectName(QStringLiteral("tsStatistiche"));
    {
        auto* l = new QVBoxLayout(tsStatistiche);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(periodRow(tsStatistiche, cbMeseChart, cbAnnoChart, dtpDaDataChart, dtpADataChart));
        statistiche = new HoursChartTab(tsStatistiche, cbMeseChart, cbAnnoChart, dtpDaDataChart, dtpADataChart);
        l->addWidget(statistiche, 1);
    }
    pcRisorseUmane->addTab(tsStatistiche, captions[5]);

    // Comes after the last addTab(), because QTabWidget ignores an index that has no page yet.
    pcRisorseUmane->setCurrentIndex(kOpeningTab);
    lay->addWidget(pcRisorseUmane, 1);

    // Never larger than the screen; the window state the forms share.
    const QRect avail = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                      : QRect(0, 0, 1366, 728);
    // The margins leave room for the window frame. With the fallback area of 1366 x 728 the width
    // is min(1340, 1346) = 1340 and the height is min(700, 688) = 688, so there the height is what
    // gets reduced.
    resize(std::min(1340, avail.width() - 20), std::min(700, avail.height() - 40));
    // Takes up the state that resizeEvent() stores through setFormSize(), so the window opens in
    // the state last recorded there.
    setWindowState(formSize());
}

// Creates one Mese/Anno/Dal/Al row and returns it; the four pickers come back through the
// reference parameters, which are the window's own members. Callers must run it before passing
// those members on. The dates are not set here: setPeriodsOnThisMonth() does that when the window
// first shows.
QWidget* TfrmMainRisorseUmane::periodRow(QWidget* parent, QComboBox*& mese, QComboBox*& anno, QDateEdit*& da,
                                         QDateEdit*& a) {
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    const QDate today = Clock::today();
    mese = new QComboBox(w);
    fillMonths(mese);
    anno = new QComboBox(w);
    fillYears(anno, today);
    da = new QDateEdit(w);
    a = new QDateEdit(w);
    for (QDateEdit* d : {da, a}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    l->addWidget(new QLabel(QStringLiteral("Mese"), w));
    l->addWidget(mese);
    l->addWidget(new QLabel(QStringLiteral("Anno"), w));
    l->addWidget(anno);
    l->addWidget(new QLabel(QStringLiteral("Dal"), w));
    l->addWidget(da);
    l->addWidget(new QLabel(QStringLiteral("Al"), w));
    l->addWidget(a);
    QComboBox* m = mese;
    QComboBox* y = anno;
    QDateEdit* from = da;
    QDateEdit* to = a;
    // Choosing a month or a year recomputes both dates from the two texts. The lambda holds its
    // own copies of the four pointers, so it does not depend on the reference parameters after the
    // call has returned. With the row as context object, the connections end together with the row
    // and the pickers it owns.
    auto follow = [m, y, from, to] { setDTPDate(from, to, m->currentText(), y->currentText()); };
    connect(mese, qOverload<int>(&QComboBox::activated), w, follow);
    connect(anno, qOverload<int>(&QComboBox::activated), w, follow);
    return w;
}

QWidget* TfrmMainRisorseUmane::pendingTab(const QString& name, const QString& caption, QWidget* top) {
    auto* w = new QWidget(pcRisorseUmane);
    w->setObjectName(name);
    auto* lay = new QVBoxLayout(w);
    if (top) {
        top->setParent(w);
        lay->addWidget(top);
    }
    auto* label = new QLabel(caption + QStringLiteral("\n\n") + notReadyText(), w);
    label->setObjectName(name + QStringLiteral("_nonDisponibile"));
    label->setAlignment(Qt::AlignCenter);
    lay->addWidget(label, 1);
    return w;
}

// Builds the operators page: the registry list on top and the STAMPE group under its grid, whose
// pickers feed printSelection() and through it the exports and hours prints. It needs
// pcRisorseUmane as parent and returns the page without adding it; the constructor does that.
QWidget* TfrmMainRisorseUmane::buildOperatorsTab() {
    auto* w = new QWidget(pcRisorseUmane);
    w->setObjectName(QStringLiteral("tsOperatori"));
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(2, 2, 2, 2);
    ListDef def = registries::operatorsList();
    // The delete action is replaced in this copy of the list definition, before the tab takes it
    // over, so deletions started from this window go through deleteOperatoreRU.
    def.deleteAction = &deleteOperatoreRU;
    operatori = new registries::OperatoriTab(w, std::move(def));
    operatori->setObjectName(QStringLiteral("frOperatori"));   // the tab itself is tsOperatori
    lay->addWidget(operatori, 1);

    auto* stampe = named(new QGroupBox(QStringLiteral("STAMPE"), w), "gbStampe");
    auto* g = new QGridLayout(stampe);
    g->setContentsMargins(6, 4, 6, 4);
    const QDate today = Clock::today();
    cbMeseOP = named(new QComboBox(stampe), "cbMeseOP");
    fillMonths(cbMeseOP);
    cbAnnoOP = named(new QComboBox(stampe), "cbAnnoOP");
    fillYears(cbAnnoOP, today);
    dtpDaDataOre = datePicker(stampe, "dtpDaDataOre");
    dtpADataOre = datePicker(stampe, "dtpADataOre");
    cbAziendaDoveOP = named(new QComboBox(stampe), "cbAziendaDoveOP");
    cbTipoLavOPE = named(new QComboBox(stampe), "cbTipoLavOPE");
    cbAziendaOpeST = named(new QComboBox(stampe), "cbAziendaOpeST");
    cbOperatoreOpeST = named(new QComboBox(stampe), "cbOperatoreOpeST");
    cbLuogoOpeST = named(new QComboBox(stampe), "cbLuogoOpeST");
    imgResetFiltroOperatori = named(new QToolButton(stampe), "imgResetFiltroOperatori");
    imgResetFiltroOperatori->setIcon(QIcon(registries::RegistryTab::resetIconPath(false)));
    imgResetFiltroOperatori->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetFiltroOperatori, QStringLiteral("116_"));
    // Two lines of labelled controls, so that the group fits a laptop's width.
    int row = 0, c = 0;
    // Places a label with its control in the row beneath and moves one column on. The counters are
    // captured by reference, so setting row = 2 and c = 0 below starts the second line: the first
    // uses grid rows 0 and 1, the second rows 2 and 3.
    auto put = [&](const QString& label, QWidget* control) {
        g->addWidget(new QLabel(label, stampe), row, c);
        g->addWidget(control, row + 1, c++);
    };
    put(QStringLiteral("Mese"), cbMeseOP);
    put(QStringLiteral("Anno"), cbAnnoOP);
    put(QStringLiteral("Dal"), dtpDaDataOre);
    put(QStringLiteral("Al"), dtpADataOre);
    put(QStringLiteral("Azienda Dove hanno lavorato"), cbAziendaDoveOP);
    put(QStringLiteral("Lavorazione"), cbTipoLavOPE);
    row = 2;
    c = 0;
    put(QStringLiteral("Azienda"), cbAziendaOpeST);
    put(QStringLiteral("Operatore"), cbOperatoreOpeST);
    put(QStringLiteral("Luogo"), cbLuogoOpeST);
    g->addWidget(imgResetFiltroOperatori, 3, c++);
    imgEXC = named(new QToolButton(stampe), "imgEXC");
    imgEXC->setText(QStringLiteral("Excel"));
    imgEXC->setToolTip(QStringLiteral("Esporta le presenze del mese"));
    hoverPicture(imgEXC, QStringLiteral("EXC_"));
    cbTipoOreOP = named(new QCheckBox(QStringLiteral("T.O."), stampe), "cbTipoOreOP");
    cbTipoOreOP->setToolTip(QStringLiteral("Fonte e Uff/App nel file di dettaglio"));
    lbStatusOP = named(new StatusLine(QStringLiteral("..."), stampe), "lbStatusOP");
    auto opStatus = [this](const QString& t) {
        lbStatusOP->setText(t);
        lbStatusOP->repaint();
    };
    imgEXC->setMenu(attendanceMenu(
        imgEXC, [this] { return operatorsTabSelection(); }, [this] { return cbTipoOreOP->isChecked(); }, opStatus));
    imgEXC->setPopupMode(QToolButton::InstantPopup);
    g->addWidget(imgEXC, 3, c++);
    g->addWidget(cbTipoOreOP, 3, c++);
    g->addWidget(lbStatusOP, 3, c++);
    // Column 6 is where the status text lands: three labelled pickers take columns 0 to 2 of the
    // second line, then reset, Excel and T.O. take 3, 4 and 5. Giving it the stretch lets spare
    // width go to the text and not to the pickers. Another control added to that line shifts this
    // number.
    g->setColumnStretch(6, 1);
    for (QComboBox* cb : {cbAziendaDoveOP, cbTipoLavOPE, cbAziendaOpeST, cbOperatoreOpeST, cbLuogoOpeST})
        cb->setMinimumWidth(110);
    operatori->addUnderGrid(stampe);

    // The operator sheet of the selected operator or of every operator the
    // filter shows, beside the tab's own entries.
    if (QMenu* pm = operatori->imgStampa->menu()) {
        const struct {
            const char* caption;
            const char* name;
            bool all;
        } sheets[] = {{"- Anagrafica Operatore Selezionato", "AnagraficaOperatoreSelezionato", false},
                      {"- Anagrafica di Tutti gli Operatori Filtrati", "AnagraficaTuttiOperatoriFiltrati", true}};
        for (const auto& k : sheets) {
            QAction* a = pm->addAction(QString::fromUtf8(k.caption));
            a->setObjectName(QString::fromLatin1(k.name));
            const bool all = k.all;
            connect(a, &QAction::triggered, this, [this, all] {
                // EsportaStampaAnaOpe() is told only the kind of output, so the choice between the
                // selected operator and the filtered ones travels through this check box. Its
                // earlier state is kept and put back afterwards, so using a menu entry does not
                // change what the user had ticked.
                const bool was = operatori->cbtuttiOp->isChecked();
                operatori->cbtuttiOp->setChecked(all);
                operatori->EsportaStampaAnaOpe(QStringLiteral("STAMPA"));
                operatori->cbtuttiOp->setChecked(was);
            });
        }
        // The hours prints: the employees' group above the operators' sheets,
        // the contractor side below them.
        addHoursPrintEntries(pm, PrintMenuTab::Operators, [this] { return operatorsTabSelection(); }, opStatus,
                             pm->actions().isEmpty() ? nullptr : pm->actions().first());
    }

    connect(cbMeseOP, qOverload<int>(&QComboBox::activated), this, &TfrmMainRisorseUmane::followPrintMonth);
    // The way back of the T.O. link. cbTipoOre is created later than this connection, hence the
    // test before it is used.
    connect(cbTipoOreOP, &QCheckBox::toggled, this, [this](bool on) {
        if (cbTipoOre)
            cbTipoOre->setChecked(on);
    });
    connect(cbAnnoOP, qOverload<int>(&QComboBox::activated), this, &TfrmMainRisorseUmane::followPrintMonth);
    connect(imgResetFiltroOperatori, &QToolButton::clicked, this, &TfrmMainRisorseUmane::resetPrintSelection);
    return w;
}

// Takes a snapshot of the STAMPE group. A picker with no choice or no stored id gives 0, because
// toLongLong() on an empty value returns 0; a blank month or year likewise becomes 0.
PrintSelection TfrmMainRisorseUmane::printSelection() const {
    PrintSelection s;
    s.month = monthOf(cbMeseOP);
    s.year = cbAnnoOP->currentText().toInt();
    s.from = dtpDaDataOre->date();
    s.to = dtpADataOre->date();
    s.aziendaDove = cbAziendaDoveOP->currentData().toLongLong();
    s.tipoLavo = cbTipoLavOPE->currentData().toLongLong();
    s.azienda = cbAziendaOpeST->currentData().toLongLong();
    s.operatore = cbOperatoreOpeST->currentData().toLongLong();
    s.luogo = cbLuogoOpeST->currentData().toLongLong();
    return s;
}

namespace {

// The text of a picker that names a row, empty for none.
QString pickedName(const QComboBox* cb) { return cb->currentData().toLongLong() > 0 ? cb->currentText() : QString(); }

} // namespace

// Ids and dates come from printSelection() and are turned into an hours selection; the names are
// added afterwards from the same pickers. pickedName() leaves a name empty when its id is not
// above 0, so the text of a "no choice" entry never passes for a real name.
HoursSelection TfrmMainRisorseUmane::operatorsTabSelection() const {
    const PrintSelection p = printSelection();
    HoursSelection s = selectionFromOperatorsTab(p.from, p.to, p.azienda, p.aziendaDove, p.operatore, p.luogo,
                                                 p.tipoLavo, cbTipoLavOPE->currentText());
    s.aziendaCheName = pickedName(cbAziendaOpeST);
    s.aziendaDoveName = pickedName(cbAziendaDoveOP);
    s.operatoreName = pickedName(cbOperatoreOpeST);
    s.luogoName = pickedName(cbLuogoOpeST);
    return s;
}

// Starts from the register's own filter, so exports and prints cover the same choice as the list.
// The single company picker serves two meanings: its name goes to the employer side when the
// filter carries an employer id, otherwise to the place-of-work side. With no company chosen, the
// name written is empty.
HoursSelection TfrmMainRisorseUmane::inOutSelection() const {
    HoursSelection s = selectionFromRegister(registro->filter());
    (s.aziendaChe > 0 ? s.aziendaCheName : s.aziendaDoveName) = pickedName(cbAzienda);
    s.operatoreName = pickedName(cbOperatore);
    s.luogoName = pickedName(registro->cbLuogo);
    return s;
}

// Month and year go through PrintSelection::choose(), which works on a selection already holding
// the current dates, and the resulting range is written back to the two date pickers.
void TfrmMainRisorseUmane::followPrintMonth() {
    PrintSelection s = printSelection();
    s.choose(monthOf(cbMeseOP), cbAnnoOP->currentText().toInt());
    dtpDaDataOre->setDate(s.from);
    dtpADataOre->setDate(s.to);
}

// The dates are written directly because changing a combo box from code does not emit activated,
// so followPrintMonth() does not run. Each picker returns to its first entry; one that has no
// entries gets -1, the index Qt uses for no selection.
void TfrmMainRisorseUmane::resetPrintSelection() {
    PrintSelection s;
    s.reset(Clock::today());
    setCBMeseeAnno(cbMeseOP, cbAnnoOP, true);
    dtpDaDataOre->setDate(s.from);
    dtpADataOre->setDate(s.to);
    for (QComboBox* cb : {cbAziendaOpeST, cbOperatoreOpeST, cbAziendaDoveOP, cbLuogoOpeST, cbTipoLavOPE})
        cb->setCurrentIndex(cb->count() > 0 ? 0 : -1);
}

// Gathers the register's period, company and operator into one request and runs the import. It is
// reached from the toolbar button and from the register through importFromApp, so both use the
// same pickers. The button is disabled during the run, so that it cannot start a second import
// meanwhile.
void TfrmMainRisorseUmane::ImportaOreDaApp() {
    clock::OperatorImportRequest r;
    r.from = dtpDaData->date();
    r.to = dtpAData->date();
    r.company = cbAzienda->currentData().toLongLong();
    r.companyName = cbAzienda->currentText();
    r.employerCompany = rbAzDoveDipendente->isChecked();
    r.operatorId = cbOperatore->currentData().toLongLong();
    r.operatorName = cbOperatore->currentText();
    imgImportaOreAPP->setEnabled(false);
    lbInfo->clear();
    // The outcome is returned directly, so the progress arrives while this call is still running.
    // The label is therefore repainted on the spot, showing for example "3/20" after three of
    // twenty.
    const clock::ImportOutcome out = clock::importOperatorHours(r, [this](int done, int total) {
        lbInfo->setText(QStringLiteral("%1/%2").arg(done).arg(total));
        lbInfo->repaint();
    });
    imgImportaOreAPP->setEnabled(true);
    // The register shows what the run wrote at once.
    if (out.started && registro)
        registro->filtraOre();
}

// Puts the five period rows on the current month, but the presence range and the board's day on
// today. The dates are set by hand because setCBMeseeAnno() works from code, where activated is
// not emitted. The clock event row and the presence range may differ at this point: they are
// aligned only when a user finishes editing one of them.
void TfrmMainRisorseUmane::setPeriodsOnThisMonth() {
    const QDate today = Clock::today();
    const Period month = monthPeriod(today.month(), today.year());
    const struct {
        QComboBox *mese, *anno;
        QDateEdit *da, *a;
    } rows[] = {{cbMeseOP, cbAnnoOP, dtpDaDataOre, dtpADataOre},
                {cbMese, cbAnno, dtpDaData, dtpAData},
                {cbMeseDET, cbAnnoDET, dtpDaDataDET, dtpADataDET},
                {cbMeseSE, cbAnnoSE, dtpDaDataSE, dtpaDataSE},
                {cbMeseChart, cbAnnoChart, dtpDaDataChart, dtpADataChart}};
    for (const auto& r : rows) {
        setCBMeseeAnno(r.mese, r.anno, true);
        r.da->setDate(month.from);
        r.a->setDate(month.to);
    }
    lbMeseAnno->setText(monthYearLabel(today));
    for (QDateEdit* d : {dtpDaDataPR, dtpADataPR, dtpDataLOC})
        d->setDate(today);
}

// Fills the pickers of the print group and also the register's company and operator, ahead of
// registro->prepare(). One try covers the whole sequence: the first query that fails shows a
// single message, and the lists after it are left unfilled.
void TfrmMainRisorseUmane::fillPrintSelectors() {
    try {
        fillIdCombo(cbAziendaOpeST, ListSource(QStringLiteral("AZIENDA"))
                                        .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                        .orderBy(QStringLiteral("NOME_BREVE")));
        // The place-of-work list leaves out companies of type GENERICA, while the employer list
        // above takes them in. The register's company list below uses the same exclusion.
        fillIdCombo(cbAziendaDoveOP, ListSource(QStringLiteral("AZIENDA"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                         .where(Where().ne(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("GENERICA")))
                                         .orderBy(QStringLiteral("NOME_BREVE")));
        fillIdCombo(cbTipoLavOPE, ListSource(QStringLiteral("TIPOLAVO"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                      .orderBy(QStringLiteral("NOME")));
        fillIdCombo(cbOperatoreOpeST, ListSource(QStringLiteral("OPERATORI"))
                                          .columns(QStringLiteral("ID"), QStringLiteral("COGNOME"), QStringLiteral("NOME"))
                                          .orderBy(QStringLiteral("COGNOME")));
        fillIdCombo(cbAzienda, ListSource(QStringLiteral("AZIENDA"))
                                   .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                   .where(Where().ne(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("GENERICA")))
                                   .orderBy(QStringLiteral("NOME_BREVE")));
        fillIdCombo(cbOperatore, ListSource(QStringLiteral("OPERATORI"))
                                     .columns(QStringLiteral("ID"), QStringLiteral("COGNOME"), QStringLiteral("NOME"))
                                     .orderBy(QStringLiteral("COGNOME")));
        fillIdCombo(cbLuogoOpeST, ListSource(QStringLiteral("LUOGO"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                      .orderBy(QStringLiteral("NOME_BREVE")));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// The setup runs on the first showing only; later show events, such as a return from the minimised
// state, keep the user's periods and choices. The flag is set before the work starts, so a show
// event arriving meanwhile does not repeat it. Periods and pickers are filled before the register,
// clock events, communications and chart tabs prepare, so those start with values in place.
void TfrmMainRisorseUmane::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImportaOREdaFileEsterno->setVisible(consultantImportShown(accountUtente()));
    operatori->reg->dbg->installEventFilter(this);
    operatori->prepare();
    setPeriodsOnThisMonth();
    fillPrintSelectors();
    registro->prepare();
    timbrature->prepare();
    comunicazioni->prepare();
    statistiche->prepare();
    QApplication::restoreOverrideCursor();
}

// Does nothing unless the board tab is in front. The wait cursor is restored on both ways out and
// before a message opens, so a dialog never appears under it. After a database error the previous
// boxes stay on the board; an empty result, by contrast, is passed to the board first and then
// reported.
void TfrmMainRisorseUmane::refreshBoard() {
    if (pcRisorseUmane->currentWidget() != tsLocalizza)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QDate day = dtpDataLOC->date();
    const bool presences = rbPresenzeLOC->isChecked();
    QList<BoardBox> boxes;
    try {
        boxes = buildBoard(presences ? BoardKind::Presences : BoardKind::Passages, day);
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    board->setBoxes(boxes, presences ? QStringLiteral("PRESENZE") : QStringLiteral("PASSAGGI"));
    QApplication::restoreOverrideCursor();
    if (boxes.isEmpty())
        Prompter::instance().message(noOperatorText(day));
}

// Maximising or restoring the window brings a resize with it, so recording the state here keeps
// the shared value current for the next window that reads it.
void TfrmMainRisorseUmane::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    setFormSize(windowState());
}

// Watches the operators' grid and passes each event on to QDialog, so the grid still handles it
// normally. Resizes are scaled step by step: shown at 1000 and widened to 1200, the columns go
// from 1000 to 1200, and 1200 becomes the base for the next change. Resizes while the grid is
// hidden are skipped, since the next Show takes a new base.
bool TfrmMainRisorseUmane::eventFilter(QObject* o, QEvent* e) {
    QTableView* grid = operatori ? operatori->reg->dbg : nullptr;
    if (grid && o == grid) {
        // The columns follow the grid's width from the size it first showed
        // with (a tab not yet shown has no width of its own).
        if (e->type() == QEvent::Show)
            m_oldOpeSize = grid->width();
        else if (e->type() == QEvent::Resize && grid->isVisible()) {
            const int w = static_cast<QResizeEvent*>(e)->size().width();
            if (m_oldOpeSize > 0 && w > 0)
                FixDBGridColumnsWidth(grid, m_oldOpeSize, w);
            // A zero width is not stored: as a base it would make the test above skip the next
            // real resize.
            if (w > 0)
                m_oldOpeSize = w;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace orv::workforce
