/*
 * Builds the widgets of the app-treatments tab and keeps them in step with AppTreatmentsLogic,
 * which holds the lists, the filters and the selected rows. Clicks that filter, import, change or
 * print run through act(): readFilters() copies the controls into the logic, the action works on
 * the logic, and fill() redraws the controls and both grids from it. Grid row i stands for entry i
 * of the logic's list, so a selection travels as a plain index. While m_filling is set, the grids'
 * selection handlers ignore changes made by the code itself. onShow() loads the lookups but reads
 * no list; that waits for a filter action or a refresh.
 */
#include "notebook/appimport/AppTreatmentsTab.h"

#include "notebook/window/NotebookWindow.h"
#include "notebook/register/RegisterTab.h"
#include "notebook/window/TreatmentCharts.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "toolkit/window/SteadyLayout.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/window/StatusLine.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::notebook {

namespace {

const QColor kWhiteText(255, 255, 255);

// Makes an empty read-only grid where a click selects one whole row, the look shared by the
// treatments and the unloads.
QTableWidget* grid(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setColumnCount(int(headers.size()));
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setIconSize(QSize(20, 20));
    // The table must not sort itself: the handlers store the row number as an index into the
    // logic's list, and after a sort by the widget it would point at another record. Heading
    // clicks sort the list in the logic instead, and fill() redraws it.
    g->setSortingEnabled(false);
    g->setStyleSheet(QStringLiteral("QTableWidget { background-color: #292C31; color: white; gridline-color: #3A3F46; }"));
    return g;
}

// Called when a state item of the menu is chosen, so the address is the one of that moment.
QString computerIp() {
    QString host, ip, err;
    GetIPFromHost(host, ip, err);
    return ip;
}

// An invalid date gives an empty cell text, as QDate::toString returns an empty string for it.
QString day(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// Works without the database: controls are created with their starting values first, then the
// signals are connected, and showView() at the end matches visibility to the logic's starting
// view.
AppTreatmentsTab::AppTreatmentsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsTrattaApp"));
    auto* v = new QVBoxLayout(this);

    // ---- Views and icons ----
    auto* bar = new QHBoxLayout;
    rbTrattamentiAPP = new QRadioButton(QStringLiteral(" TRATTAMENTI"), this);
    rbTrattamentiAPP->setObjectName(QStringLiteral("rbTrattamentiAPP"));
    rbScaricoAPP = new QRadioButton(QStringLiteral(" SCARICHI"), this);
    rbScaricoAPP->setObjectName(QStringLiteral("rbScaricoAPP"));
    rbTrattamentiAPP->setChecked(true);
    auto* views = new QButtonGroup(this);
    views->addButton(rbTrattamentiAPP);
    views->addButton(rbScaricoAPP);
    bar->addWidget(rbTrattamentiAPP);
    bar->addWidget(rbScaricoAPP);
    bar->addSpacing(16);
    // Buttons land in the bar from left to right in the order of these calls. The text goes
    // through fromUtf8 because captions such as "Utilità" hold a letter outside ASCII.
    auto button = [this, bar](const char* name, const char* text, const char* hint) {
        QPushButton* b = namedButton(this, name, QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        bar->addWidget(b);
        return b;
    };
    imgImportaTA = button("imgImportaTA", "Importa", "IMPORTA TRATTAMENTI DA APP");
    imgRefreshTRAPP = button("imgRefreshTRAPP", "Aggiorna", "REFRESH TRATTAMENTI DA APP");
    lbRefreshTRAPP = new QLabel(QStringLiteral("ATTIVA"), this);
    lbRefreshTRAPP->setObjectName(QStringLiteral("lbRefreshTRAPP"));
    lbRefreshTRAPP->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold"));
    bar->addWidget(lbRefreshTRAPP);
    keepPlaceWhenHidden({lbRefreshTRAPP});   // gone after a refresh, it moves no button
    imgResetTA = button("imgResetTA", "Reset", "RESET FILTRO");
    imgEvidenziaAPP = button("imgEvidenziaAPP", "Evidenzia", "EVIDENZIA DATE");
    imgStampaAPP = button("imgStampaAPP", "Stampe", "STAMPE");
    imgUtilityAPP = button("imgUtilityAPP", "Utilità", "UTILITA'");
    // The first entry spells out std::pair so that the element type can be deduced; the bare
    // braces after it then take the same type.
    for (auto [b, picture] : {std::pair{imgImportaTA, "117_"}, {imgRefreshTRAPP, "118_"}, {imgEvidenziaAPP, "119_"},
                              {imgResetTA, "116_"}, {imgUtilityAPP, "113_"}, {imgStampaAPP, "Stampa_"}})
        hoverPicture(b, QString::fromLatin1(picture));
    bar->addStretch();
    v->addLayout(bar);

    // ---- Grids and the panels beside them ----
    auto* middle = new QHBoxLayout;
    v->addLayout(middle, 1);
    dbgEventi = grid(this, QStringLiteral("dbgEventi"),
                     {QStringLiteral("Imp"), QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Stato"),
                      QStringLiteral("Luogo"), QStringLiteral("Azienda DOVE"), QStringLiteral("CHI Esegue"),
                      QStringLiteral("Tipo Trattamento")});
    dbgScarico = grid(this, QStringLiteral("dbgScarico"),
                      {QStringLiteral("Imp"), QStringLiteral("Data"), QStringLiteral("Azienda"), QStringLiteral("CHI Esegue"),
                       QStringLiteral("Tipo Trattamento"), QStringLiteral("Prodotto"), QStringLiteral("Nome Prodotto"),
                       QStringLiteral("UM"), QStringLiteral("Quantità"), QStringLiteral("Note")});
    // The last column has no width in these lists: seven widths for the eight headings of
    // dbgEventi, nine for the ten of dbgScarico. That column takes the remaining space through
    // setStretchLastSection, so a new column needs its width added before the last.
    for (auto [g, widths] : {std::pair{dbgEventi, QList<int>{44, 80, 50, 80, 150, 110, 160}},
                             {dbgScarico, QList<int>{44, 80, 120, 150, 240, 70, 220, 40, 80}}}) {
        for (int c = 0; c < widths.size(); ++c)
            g->setColumnWidth(c, widths.at(c));
        g->horizontalHeader()->setStretchLastSection(true);
    }
    dbgScarico->hide();
    // Until the first refresh the lists say how to read them.
    for (QTableWidget* g : {dbgEventi, dbgScarico})
        setEmptyNote(g, notReadYetNote(imgRefreshTRAPP));
    middle->addWidget(dbgEventi, 1);
    middle->addWidget(dbgScarico, 1);

    auto* side = new QVBoxLayout;
    middle->addLayout(side);
    pnlAppProd = new QGroupBox(QStringLiteral("RIEPILOGO TRATTAMENTO"), this);
    pnlAppProd->setObjectName(QStringLiteral("pnlAppProd"));
    pnlAppProd->setMinimumWidth(260);
    auto* summary = new QFormLayout(pnlAppProd);
    // Takes the label pointer by reference, so the call creates the label and sets the tab's
    // member in one go; showSummary() later writes into it.
    auto value = [this, summary](const char* caption, QLabel*& label, const char* name) {
        label = new QLabel(pnlAppProd);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        summary->addRow(QString::fromUtf8(caption), label);
    };
    value("Tipo", lbTipoAPP, "lbTipoAPP");
    value("Data", lbDataAPP, "lbDataAPP");
    value("Luogo", lbLuogoAPP, "lbLuogoAPP");
    value("Operatore", lbOperatoreAPP, "lbOperatoreAPP");
    side->addWidget(pnlAppProd);
    pnVisualizzaAPP = new QGroupBox(QStringLiteral("VISUALIZZA "), this);
    pnVisualizzaAPP->setObjectName(QStringLiteral("pnVisualizzaAPP"));
    auto* charts = new QHBoxLayout(pnVisualizzaAPP);
    Image21 = new QPushButton(QStringLiteral("Operatori"), pnVisualizzaAPP);
    Image21->setObjectName(QStringLiteral("Image21"));
    Image21->setToolTip(QStringLiteral("OPERATORI che hanno fatto il Trattamento"));
    Image22 = new QPushButton(QStringLiteral("Terreni"), pnVisualizzaAPP);
    Image22->setObjectName(QStringLiteral("Image22"));
    Image22->setToolTip(QStringLiteral("TERRENI TRATTATI"));
    // Without this, Qt could make one of these buttons answer the Enter key when the tab sits in a
    // dialog.
    for (QPushButton* b : {Image21, Image22}) {
        b->setAutoDefault(false);
        charts->addWidget(b);
    }
    side->addWidget(pnVisualizzaAPP);
    lbInfoAPP = new StatusLine(this);
    lbInfoAPP->setObjectName(QStringLiteral("lbInfoAPP"));
    side->addWidget(lbInfoAPP);
    side->addStretch();

    // ---- Filters ----
    auto* box = new QGroupBox(QStringLiteral("FILTRA"), this);
    v->addWidget(box);
    auto* filters = new QGridLayout(box);
    // The period starts as the whole current year although the month box shows the current month.
    // On 15 May 2025 that is 01/01/2025 to 31/12/2025 with "05" in the box; the month narrows the
    // period only once the user picks it.
    const QDate today = Clock::today();
    dtpDaDataDET = new QDateEdit(QDate(today.year(), 1, 1), box);
    dtpDaDataDET->setObjectName(QStringLiteral("dtpDaDataDET"));
    dtpADataDET = new QDateEdit(QDate(today.year(), 12, 31), box);
    dtpADataDET->setObjectName(QStringLiteral("dtpADataDET"));
    for (QDateEdit* d : {dtpDaDataDET, dtpADataDET}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbMeseDET = new QComboBox(box);
    cbMeseDET->setObjectName(QStringLiteral("cbMeseDET"));
    for (int m = 1; m <= 12; ++m)
        cbMeseDET->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cbMeseDET->setCurrentIndex(today.month() - 1);
    // These three need no button group: Qt makes radio buttons with the same parent exclusive, and
    // their parent is box, while the two view buttons belong to the tab.
    rbTuttiT = new QRadioButton(QStringLiteral(" Tutti"), box);
    rbSoloImportatiT = new QRadioButton(QStringLiteral(" Importati"), box);
    rbSoloNONImportatiT = new QRadioButton(QStringLiteral(" NON Importati"), box);
    rbSoloNONImportatiT->setChecked(true);
    cbIncludiAnnullati = new QCheckBox(QStringLiteral("Includi Annullati"), box);
    cbIncludiAnnullati->setObjectName(QStringLiteral("cbIncludiAnnullati"));
    auto combo = [box](const char* name) {
        auto* c = new QComboBox(box);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(150);
        return c;
    };
    cbAziendaDET = combo("cbAziendaDET");
    cbLuogoDET = combo("cbLuogoDET");
    cbUtenteDET = combo("cbUtenteDET");
    cbTipoTrattamento = combo("cbTipoTrattamento");
    cbTipoTrattamento->setMinimumWidth(220);
    lbLuogoDET = new QLabel(QStringLiteral("Luogo"), box);
    lbLuogoDET->setObjectName(QStringLiteral("lbLuogoDET"));
    lbTipoTrattamento = new QLabel(QStringLiteral("Tipo Trattamento"), box);
    lbTipoTrattamento->setObjectName(QStringLiteral("lbTipoTrattamento"));
    filters->addWidget(new QLabel(QStringLiteral("Mese"), box), 0, 0);
    filters->addWidget(cbMeseDET, 1, 0);
    filters->addWidget(new QLabel(QStringLiteral("Da Data"), box), 0, 1);
    filters->addWidget(dtpDaDataDET, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("A Data"), box), 0, 2);
    filters->addWidget(dtpADataDET, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("Azienda"), box), 0, 3);
    filters->addWidget(cbAziendaDET, 1, 3);
    filters->addWidget(lbLuogoDET, 0, 4);
    filters->addWidget(cbLuogoDET, 1, 4);
    filters->addWidget(new QLabel(QStringLiteral("Utente"), box), 0, 5);
    filters->addWidget(cbUtenteDET, 1, 5);
    filters->addWidget(lbTipoTrattamento, 0, 6);
    filters->addWidget(cbTipoTrattamento, 1, 6);
    auto* radios = new QHBoxLayout;
    // The casts give the list one element type, as a braced list cannot mix radio buttons and a
    // check box.
    for (QWidget* w : {static_cast<QWidget*>(rbTuttiT), static_cast<QWidget*>(rbSoloImportatiT),
                       static_cast<QWidget*>(rbSoloNONImportatiT), static_cast<QWidget*>(cbIncludiAnnullati)})
        radios->addWidget(w);
    radios->addStretch();
    filters->addLayout(radios, 2, 0, 1, 7);
    filters->setColumnStretch(7, 1);
    // Puts the blank entry into each lookup, so index 0 means "no choice" even before onShow() has
    // loaded the lists.
    for (QComboBox* c : {cbAziendaDET, cbLuogoDET, cbUtenteDET, cbTipoTrattamento})
        fillLookup(c, {}, std::nullopt);

    // ---- Wiring ----
    connect(imgRefreshTRAPP, &QPushButton::clicked, this, [this] {
        lbRefreshTRAPP->hide();
        act([this] { refresh(); });
    });
    // The month box is emptied here because fill() does not write it. The dates and lookup choices
    // set by reset() reach their controls through fill() after the action.
    connect(imgResetTA, &QPushButton::clicked, this, [this] {
        act([this] {
            readFilters();
            m_filling = true;
            cbMeseDET->setCurrentIndex(-1);
            m_filling = false;
            logic.reset(Clock::today());
        });
    });
    // activated fires for the user's picks only, also when the same month is picked again, so
    // setting the index in code does not filter. The index counts from 0: picking "03" gives i = 2
    // and month 3.
    connect(cbMeseDET, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        act([this, i] {
            readFilters();
            logic.chooseMonth(i + 1, Clock::today());
        });
    });
    // calendarWidget() exists only once setCalendarPopup(true) has been called, so this must stay
    // after the loop that sets it. A click in the calendar refreshes at once; a typed date counts
    // when the next action runs readFilters().
    for (QDateEdit* d : {dtpDaDataDET, dtpADataDET})
        connect(d->calendarWidget(), &QCalendarWidget::clicked, this, [this] { act([this] { refresh(); }); });
    connect(cbIncludiAnnullati, &QCheckBox::clicked, this, [this] { act([this] { refresh(); }); });
    // clicked, unlike toggled, is not sent when showView() calls setChecked, so redrawing cannot
    // switch the view again. If switchView refuses the unloads, unloadsView stays false and the
    // redraw after the action puts the radio back on the treatments.
    connect(rbScaricoAPP, &QRadioButton::clicked, this, [this] {
        act([this] {
            readFilters();
            logic.switchView(true);
        });
    });
    connect(rbTrattamentiAPP, &QRadioButton::clicked, this, [this] { act([this] { logic.switchView(false); }); });
    connect(imgImportaTA, &QPushButton::clicked, this, [this] { act([this] { importa(); }); });
    connect(dbgEventi, &QTableWidget::cellDoubleClicked, this, [this] { act([this] { importa(); }); });
    // The summary follows the selection without a refill. Rows set by fill() are skipped, since
    // there the logic already holds the index.
    connect(dbgEventi, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (m_filling)
            return;
        logic.current = r;
        showSummary();
    });
    connect(dbgScarico, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (!m_filling)
            logic.currentUnload = r;
    });
    // The second function admits a heading only if the logic names a column for it, using the
    // column list that belongs to the grid in question.
    for (QTableWidget* g : {dbgEventi, dbgScarico})
        HeadingSort::installOnRows(
            g, [this](const ColumnSort& order) { act([this, order] { logic.OrderColumn(order); }); },
            [g, this](int column) {
                return column < (g == dbgScarico ? AppTreatmentsLogic::unloadColumns() : AppTreatmentsLogic::treatmentColumns()).size();
            });
    connect(imgEvidenziaAPP, &QPushButton::clicked, this, [this] { evidenzia(); });
    connect(imgStampaAPP, &QPushButton::clicked, this, [this] {
        act([this] {
            readFilters();
            logic.stampa(this);
        });
    });
    connect(Image21, &QPushButton::clicked, this, [this] { chart(true); });
    connect(Image22, &QPushButton::clicked, this, [this] { chart(false); });
    // The menu is built anew at each press because its items depend on the view shown at that
    // moment.
    connect(imgUtilityAPP, &QPushButton::released, this, [this] {
        QMenu m(this);
        // The inner lambda copies f, because it runs when the item is triggered, after this helper
        // has returned. Going through act() gives each item the error message and the redraw.
        auto item = [this, &m](const QString& text, std::function<void()> f) {
            m.addAction(text, this, [this, f] { act(f); });
        };
        // A disabled action serves as a caption: it shows its text but cannot be chosen.
        auto title = [&m](const QString& text) { m.addAction(text)->setEnabled(false); };
        if (logic.unloadsView) {
            m.setObjectName(QStringLiteral("pmUtilityScarico"));
            title(QStringLiteral("MODIFICHE ALLO SCARICO SELEZIONATO"));
            item(QStringLiteral("- Annulla Scarico"), [this] { logic.ModificaScaricoAPP(QStringLiteral("ANNULLATO")); });
            item(QStringLiteral("- Riattiva Scarico"), [this] { logic.ModificaScaricoAPP(QStringLiteral("RIABILITATO")); });
            item(QStringLiteral("- MODIFICA Scarico"), [this] { logic.openFormEventi(QStringLiteral("MODIFICA"), this); });
            item(QStringLiteral("- INSERISCI Scarico"), [this] { logic.openFormEventi(QStringLiteral("INSERIMENTO"), this); });
        } else {
            m.setObjectName(QStringLiteral("pmUtilityAPP"));
            title(QStringLiteral("_____________________ SINGOLO EVENTO ________________________"));
            item(QStringLiteral("- MODIFICA SINGOLO Evento"), [this] { logic.openFormEventi(QStringLiteral("MODIFICA"), this); });
            item(QStringLiteral("- INSERISCI SINGOLO Evento"),
                 [this] { logic.openFormEventi(QStringLiteral("INSERIMENTO"), this); });
            item(QStringLiteral("- ANNULLA Evento"), [this] { logic.ModificaSingoloEventoAPP(QStringLiteral("ANNULLATO")); });
            item(QStringLiteral("- RIABILITA Evento"), [this] { logic.ModificaSingoloEventoAPP(QStringLiteral("RIABILITATO")); });
            m.addSeparator();
            title(QStringLiteral("_________________ SINGOLO TRATTAMENTO ____________________"));
            item(QStringLiteral("- Imposta  Trattamento come \"IN CORSO\""),
                 [this] { logic.impostaStato(QStringLiteral("IN CORSO"), computerIp()); });
            item(QStringLiteral("- Imposta  Trattamento come \"CONCLUSO\""),
                 [this] { logic.impostaStato(QStringLiteral("CONCLUSO"), computerIp()); });
            m.addSeparator();
            item(QStringLiteral("- Modifica come  IMPORTATO"), [this] { logic.ModificaStatoAPP(QStringLiteral("IMPORTATO")); });
            item(QStringLiteral("- Annulla  IMPORTAZIONE"), [this] { logic.ModificaStatoAPP(QStringLiteral("NON IMPORTATO")); });
        }
        // Opens the menu up and to the left of the pointer. With the pointer at (900, 700) it
        // starts at (650, 450) for the unloads and at (450, 400) for the treatments.
        m.exec(QCursor::pos() - (logic.unloadsView ? QPoint(250, 250) : QPoint(450, 300)));
    });
    // "- Annulla  IMPORTAZIONE" deleted notebook rows: the register shows them no more.
    logic.notebookRowsDeleted = [this] {
        for (QWidget* p = parentWidget(); p; p = p->parentWidget())
            if (auto* w = qobject_cast<TfrmMainQDC*>(p)) {
                if (RegisterTab* r = w->tsTrattamenti) {
                    const QSqlRecord cur = r->logic().currentRecord(r->logic().mode);
                    r->logic().afterEditor(cur.isEmpty() ? 0 : cur.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong());
                    r->refreshTotals();
                }
                return;
            }
    };
    showView();
}

// The frame for the tab's actions: controls into the logic, the action, then the redraw. An
// exception from either of the first two ends as an error message and goes no further.
template <class F>
void AppTreatmentsTab::act(F&& f) {
    try {
        // The logic follows the controls: a choice not yet applied survives
        // the grid's refill and counts at the next refresh.
        readFilters();
        f();
    } catch (const std::exception& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(e.what()), Prompter::Kind::Error);
    }
    // Stands outside the try so that it also runs after a failure: the action may have changed
    // part of the logic before it threw, and the grids must show what the logic now holds.
    fill();
}

// Puts the period back to the whole current year and the month box to today, then loads the
// lookups. The new dates reach the logic at the next readFilters().
void AppTreatmentsTab::onShow() {
    const QDate today = Clock::today();
    m_filling = true;
    dtpDaDataDET->setDate(QDate(today.year(), 1, 1));
    dtpADataDET->setDate(QDate(today.year(), 12, 31));
    cbMeseDET->setCurrentIndex(today.month() - 1);
    m_filling = false;
    try {
        logic.loadLookups();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    // Also runs after a failed load, so the boxes show whatever lists the logic holds.
    writeChoices();
}

// Rebuilds a lookup with a blank first entry, key -1, which stands for "no condition". Signals are
// blocked so that emptying and refilling the box does not look like a choice.
void AppTreatmentsTab::fillLookup(QComboBox* cb, const QList<AppTreatmentsLogic::Choice>& items,
                                  const std::optional<qint64>& chosen) {
    const QSignalBlocker block(cb);
    cb->clear();
    cb->addItem(QString(), qint64(-1));
    for (const auto& c : items)
        cb->addItem(c.text, c.id);
    // findData returns -1 for a key that is not listed, and max turns that into the blank entry.
    // With keys 4 and 9, a chosen 9 gives index 2, while a chosen 5 gives -1 and so index 0.
    cb->setCurrentIndex(chosen ? std::max(0, cb->findData(*chosen)) : 0);
}

void AppTreatmentsTab::writeChoices() {
    fillLookup(cbAziendaDET, logic.aziende, logic.company);
    fillLookup(cbLuogoDET, logic.luoghi, logic.place);
    fillLookup(cbUtenteDET, logic.utenti, logic.user);
    fillLookup(cbTipoTrattamento, logic.tipiTrattaApp, logic.planned);
}

// Copies the controls into the logic's filter without reading a list. It is the counterpart of
// writeChoices() and the date part of fill(); the imported radios and the check box are only read,
// so a change made in the logic would not show in them.
void AppTreatmentsTab::readFilters() {
    logic.from = dtpDaDataDET->date();
    logic.to = dtpADataDET->date();
    logic.imported = rbTuttiT->isChecked()          ? AppTreatmentsLogic::Imported::All
                     : rbSoloImportatiT->isChecked() ? AppTreatmentsLogic::Imported::Only
                                                     : AppTreatmentsLogic::Imported::Not;
    logic.includiAnnullati = cbIncludiAnnullati->isChecked();
    // A lookup counts as chosen when it shows a text.
    auto chosen = [](QComboBox* cb) -> std::optional<qint64> {
        // Index -1 is an empty box and 0 the blank entry; both give no condition, so the key -1
        // never gets into a filter.
        if (cb->currentIndex() <= 0 || cb->currentText().isEmpty())
            return std::nullopt;
        return cb->currentData().toLongLong();
    };
    logic.company = chosen(cbAziendaDET);
    logic.place = chosen(cbLuogoDET);
    logic.user = chosen(cbUtenteDET);
    logic.planned = chosen(cbTipoTrattamento);
}

// m_read is set after the list has been read, so if the reading throws, the empty grids keep the
// note that tells how to read them.
void AppTreatmentsTab::refresh() {
    readFilters();
    logic.filtraEventi();
    m_read = true;
}

// Passes the selected plan through the import gate, opens the treatment editor on it, and reads
// the list again afterwards. An empty answer from the gate ends here without a message, as the
// gate has already told the user.
void AppTreatmentsTab::importa() {
    const auto plan = logic.importGate();
    if (!plan)
        return;
    // r points into logic.treatments, so it must not be used once filtraEventiAPP() below has read
    // the list again.
    const auto* r = logic.selected();
    OpenRequest req;
    req.owner = this;
    // The record is the planned treatment's id, not that of the selected event. The event's date
    // goes along separately as dataOrigTP.
    req.record = *plan;
    req.mode = OpenMode::Edit;
    req.args = {{QStringLiteral("modalita"), QStringLiteral("APP")},
                {QStringLiteral("dataOrigTP"), r ? r->data : QDate()},
                {QStringLiteral("caption"), QStringLiteral("MODIFICA  DA ** APP **")}};
    AreaRegistry::current().open(QString::fromLatin1(openers::kTrattamento), req);
    logic.filtraEventiAPP();
    // Event rows may have changed, so the selection is found again by plan: the first row of the
    // same plan wins. If the filter no longer shows the plan, current stays as the reading left
    // it.
    for (int i = 0; i < logic.treatments.size(); ++i)
        if (logic.treatments.at(i).planned == *plan) {
            logic.current = i;
            break;
        }
}

// Hands over the plan id of each visible row, repeats included and in row order, with the window's
// click count, and stores the count it gets back. The selection moves to the first row, or to -1
// when the list is empty. fill() then asks getGridColor for each row's look again.
void AppTreatmentsTab::evidenzia() {
    QStringList values;
    if (logic.unloadsView) {
        for (const AppUnloadRow& r : logic.unloads)
            values << QString::number(r.planned);
        logic.currentUnload = logic.unloads.isEmpty() ? -1 : 0;
    } else {
        for (const AppEventRow& r : logic.treatments)
            values << QString::number(r.planned);
        logic.current = logic.treatments.isEmpty() ? -1 : 0;
    }
    setWindowClicks(this, loadColorsGrid(values, windowClicks(this)));
    fill();
}

// Shows who carried out the selected treatment (true) or the fields it covered (false). It leaves
// the grids alone, so it reports its own errors instead of using act(). If the fields are asked
// for with no row selected, the chart panel is hidden too; showView() brings it back once a
// treatment is selected.
void AppTreatmentsTab::chart(bool operators) {
    const AppEventRow* r = logic.selected();
    if (!r) {
        // No planned treatment to show.
        if (!operators)
            pnVisualizzaAPP->hide();
        lbInfoAPP->setText(QString::fromLatin1(kNoTreatmentSelected));
        return;
    }
    QList<ChartRow> rows;
    try {
        // An event without a document number passes an empty text on to the chart's statement.
        const QString doc = r->numeroDoc.isNull() ? QString() : r->numeroDoc.toString();
        rows = operators ? operatorsOfAppTreatment(r->planned, doc, Clock::today())
                         : placesOfAppTreatment(r->planned, doc, Clock::today());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    showTreatmentChart(this, true, rows, r->tipoTrattamento, lbInfoAPP);
}

// Sets visibility and enabling from logic.unloadsView alone, so the radio buttons follow the logic
// and not the other way round.
void AppTreatmentsTab::showView() {
    const bool unloads = logic.unloadsView;
    rbScaricoAPP->setChecked(unloads);
    rbTrattamentiAPP->setChecked(!unloads);
    dbgEventi->setVisible(!unloads);
    dbgScarico->setVisible(unloads);
    pnlAppProd->setVisible(!unloads);
    lbLuogoDET->setVisible(true);
    cbLuogoDET->setVisible(true);
    // Place and planned treatment stay visible among the unloads but are greyed out, which keeps
    // the filter row from shifting when the view changes.
    for (QWidget* w : {static_cast<QWidget*>(lbLuogoDET), static_cast<QWidget*>(cbLuogoDET),
                       static_cast<QWidget*>(lbTipoTrattamento), static_cast<QWidget*>(cbTipoTrattamento)})
        w->setEnabled(!unloads);
    imgImportaTA->setVisible(!unloads);
    // isVisibleTo(this) asks whether the panel itself is hidden, whatever the state of the tab.
    // isVisible() would be false whenever the tab is not on screen. Without a selected treatment a
    // hidden panel stays hidden.
    if (unloads)
        pnVisualizzaAPP->hide();
    else if (!pnVisualizzaAPP->isVisibleTo(this) && logic.selected())
        pnVisualizzaAPP->show();
}

// Clears the four labels when no treatment is selected, so that they do not keep the values of an
// earlier row.
void AppTreatmentsTab::showSummary() {
    const AppEventRow* r = logic.selected();
    lbTipoAPP->setText(r ? r->tipoTrattamento : QString());
    lbDataAPP->setText(r ? r->dataOra : QString());
    lbLuogoAPP->setText(r ? r->nomeLuogo : QString());
    lbOperatoreAPP->setText(r ? r->chiEffettua : QString());
}

// Redraws everything from the logic, both grids included, whichever view is shown. Rows are
// written in list order, which the selection handlers rely on when they store a row number as an
// index.
void AppTreatmentsTab::fill() {
    m_filling = true;
    showView();
    writeChoices();
    // Until the logic has a valid period, the dates in the controls are left as they are.
    if (logic.from.isValid() && logic.to.isValid()) {
        dtpDaDataDET->setDate(logic.from);
        dtpADataDET->setDate(logic.to);
    }
    if (m_read)
        for (QTableWidget* g : {dbgEventi, dbgScarico})
            setEmptyNote(g, QString::fromLatin1(kNothingFound));
    // Resizing and selecting would send currentCellChanged; the blockers keep both grids silent
    // until the function returns.
    const QSignalBlocker b1(dbgEventi), b2(dbgScarico);
    // The table owns the new item and deletes the one it replaces. An invalid background is not
    // applied, so the grid's dark style shows through. The item is returned for cells that need an
    // icon or an alignment as well.
    auto put = [](QTableWidget* g, int row, int col, const QString& text, const HighlightLook& look, const QColor& font) {
        auto* i = new QTableWidgetItem(text);
        if (look.background.isValid())
            i->setBackground(look.background);
        i->setForeground(font);
        g->setItem(row, col, i);
        return i;
    };
    const QColor red = AppTreatmentsLogic::rowColour(true);

    dbgEventi->setRowCount(int(logic.treatments.size()));
    for (int i = 0; i < logic.treatments.size(); ++i) {
        const auto& r = logic.treatments.at(i);
        const HighlightLook look = getGridColor(r.planned);
        const bool annulled = r.annulled();
        // Red for an annulled row overrides the cell's own colour, be it from the highlight, the
        // state or the company.
        auto font = [&](const QColor& c) { return annulled ? red : c; };
        auto* imp = put(dbgEventi, i, 0, QString(), look, font(look.font));
        // The icon goes by the document number here, but by the import stamp in the unloads grid
        // below.
        imp->setIcon(QIcon(gridIcon(r.numeroDoc.isNull() ? 0 : 1)));
        imp->setToolTip(r.numeroDoc.isNull() ? QStringLiteral("Non importato") : QStringLiteral("Importato"));
        put(dbgEventi, i, 1, day(r.data), look, font(look.font));
        put(dbgEventi, i, 2, r.ora, look, font(look.font));
        put(dbgEventi, i, 3, r.stato, look, font(AppTreatmentsLogic::stateColour(r.stato)));
        put(dbgEventi, i, 4, r.nomeLuogo, look, font(look.font));
        const QColor company = AppTreatmentsLogic::companyColour(r.coloreAz);
        // A company without a usable stored colour gives an invalid QColor, which falls back to
        // white to stay readable on the dark background.
        put(dbgEventi, i, 5, r.azDove, look, font(company.isValid() ? company : kWhiteText));
        put(dbgEventi, i, 6, r.chiEffettua, look, font(look.font));
        put(dbgEventi, i, 7, r.tipoTrattamento, look, font(look.font));
    }
    // With current at -1 no cell is set. Column 1 is enough to select the whole row, as the grid
    // selects by rows.
    if (logic.current >= 0)
        dbgEventi->setCurrentCell(logic.current, 1);

    dbgScarico->setRowCount(int(logic.unloads.size()));
    for (int i = 0; i < logic.unloads.size(); ++i) {
        const auto& r = logic.unloads.at(i);
        const HighlightLook look = getGridColor(r.planned);
        const bool annulled = r.annulled();
        auto font = [&](const QColor& c) { return annulled ? red : c; };
        auto* imp = put(dbgScarico, i, 0, QString(), look, font(kWhiteText));
        imp->setIcon(QIcon(gridIcon(r.tpImportato.isNull() ? 0 : 1)));
        put(dbgScarico, i, 1, day(r.data), look, font(look.font));
        const QColor company = AppTreatmentsLogic::companyColour(r.aziendaColore);
        put(dbgScarico, i, 2, r.azienda, look, font(company.isValid() ? company : kWhiteText));
        put(dbgScarico, i, 3, r.chiEffettua, look, font(look.font));
        put(dbgScarico, i, 4, r.tipoTrattamento, look, font(look.font));
        put(dbgScarico, i, 5, r.fitoFerti, look, font(AppTreatmentsLogic::productColour(r)));
        put(dbgScarico, i, 6, r.prodotto, look, font(look.font));
        put(dbgScarico, i, 7, r.um, look, font(look.font));
        // The quantity is plain text, which Qt aligns to the left unless told otherwise.
        put(dbgScarico, i, 8, r.quantita, look,
            font(look.font))->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        put(dbgScarico, i, 9, r.note, look, font(look.font));
    }
    if (logic.currentUnload >= 0)
        dbgScarico->setCurrentCell(logic.currentUnload, 1);
    m_filling = false;
    // Called explicitly because the grid's signals were blocked above, so the selection set there
    // did not update the summary.
    showSummary();
}

// Returns a plain QWidget, so a caller can create the tab without knowing its class. The parent
// owns it and deletes it.
QWidget* makeAppTreatmentsTab(QWidget* parent) { return new AppTreatmentsTab(parent); }

} // namespace orv::notebook
