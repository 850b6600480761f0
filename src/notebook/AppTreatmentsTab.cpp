/*
 * Shows the events and unloads held by AppTreatmentsLogic in two grids, one visible at a time, and
 * turns clicks into calls on that logic. Handlers that change or reload data run inside act: the
 * handler works on the logic, a thrown exception becomes a message, and fill then redraws both
 * grids from the logic's lists. Edits in the date fields reach the logic only when readFilters
 * copies them. A grid's row number is the index into its list, and the selection handlers store it
 * in logic.current and logic.currentUnload.
 */
#include "AppTreatmentsTab.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Files.h"
#include "toolkit/OpenerIds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::notebook {

namespace {
// Both grids are read-only, with one whole row selectable at a time, because the actions work on a
// single current row. The parent owns the table, so nobody deletes it by hand.
QTableWidget* grid(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setColumnCount(int(headers.size()));
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    // Sorting must stay off: fill writes list entry i to row i and the selection handlers store
    // the row as a list index, so sorted rows would make an action hit another record.
    g->setSortingEnabled(false);
    // Rows that are not annulled are drawn in white, which needs this dark background to be
    // readable.
    g->setStyleSheet(QStringLiteral("QTableWidget { background-color: #202830; }"));
    return g;
}
// The caller hands the new item to setItem, which gives it to the table; the table deletes the
// item it replaces, so redrawing does not pile up old cells.
QTableWidgetItem* cell(const QString& text, const QColor& colour) {
    auto* i = new QTableWidgetItem(text);
    i->setForeground(colour);
    return i;
}
// GetIPFromHost fills all three strings, but only the address is passed on. It starts empty, so an
// empty string comes back if the call leaves it unset.
QString computerIp() {
    QString host, ip, err;
    GetIPFromHost(host, ip, err);
    return ip;
}
} // namespace

AppTreatmentsTab::AppTreatmentsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsTrattaApp"));
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    rbTrattamentiAPP = new QRadioButton(QStringLiteral(" TRATTAMENTI"), this);
    rbScaricoAPP = new QRadioButton(QStringLiteral(" SCARICHI"), this);
    rbTrattamentiAPP->setChecked(true);
    // Radio buttons with the same parent exclude each other by default. This group keeps the view
    // pair apart from the three import filters below; without it all five would form one set and
    // choosing a filter would uncheck the view.
    auto* views = new QButtonGroup(this);
    views->addButton(rbTrattamentiAPP);
    views->addButton(rbScaricoAPP);
    auto* importa = new QPushButton(QStringLiteral("IMPORTA TRATTAMENTI DA APP"), this);
    importa->setObjectName(QStringLiteral("imgImportaTA"));
    auto* refreshBt = new QPushButton(QStringLiteral("REFRESH TRATTAMENTI DA APP"), this);
    refreshBt->setObjectName(QStringLiteral("imgRefreshTRAPP"));
    auto* reset = new QPushButton(QStringLiteral("RESET FILTRO"), this);
    reset->setObjectName(QStringLiteral("imgResetTA"));
    auto* utility = new QPushButton(QStringLiteral("UTILITA'"), this);
    utility->setObjectName(QStringLiteral("imgUtilityAPP"));
    // The casts give the braced list one element type; a range-for cannot deduce it from a mix of
    // widget pointers.
    for (QWidget* w : {static_cast<QWidget*>(rbTrattamentiAPP), static_cast<QWidget*>(rbScaricoAPP),
                       static_cast<QWidget*>(importa), static_cast<QWidget*>(refreshBt), static_cast<QWidget*>(reset),
                       static_cast<QWidget*>(utility)})
        bar->addWidget(w);
    bar->addStretch();
    v->addLayout(bar);

    // The header order is a contract with fill, which writes columns 0 to 7 by number; a column
    // added or moved here must change there too.
    dbgEventi = grid(this, QStringLiteral("dbgEventi"),
                     {QStringLiteral("Imp"), QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Stato"),
                      QStringLiteral("Luogo"), QStringLiteral("Azienda DOVE"), QStringLiteral("CHI Esegue"),
                      QStringLiteral("Tipo Trattamento")});
    // Ten headers match the ten strings fill builds per unload. "Prodotto" shows fitoFerti and
    // "Nome Prodotto" shows the prodotto field.
    dbgScarico = grid(this, QStringLiteral("dbgScarico"),
                      {QStringLiteral("Imp"), QStringLiteral("Data"), QStringLiteral("Azienda"), QStringLiteral("CHI Esegue"),
                       QStringLiteral("Tipo Trattamento"), QStringLiteral("Prodotto"), QStringLiteral("Nome Prodotto"),
                       QStringLiteral("UM"), QStringLiteral("Quantità"), QStringLiteral("Note")});
    dbgScarico->hide();
    v->addWidget(dbgEventi, 1);
    v->addWidget(dbgScarico, 1);

    auto* filters = new QHBoxLayout;
    const QDate today = Clock::today();
    // The range starts as the whole current year, while the month box shows the current month; the
    // box narrows the range only when the user picks from it.
    dtpDaDataDET = new QDateEdit(QDate(today.year(), 1, 1), this);
    dtpADataDET = new QDateEdit(QDate(today.year(), 12, 31), this);
    for (QDateEdit* d : {dtpDaDataDET, dtpADataDET}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbMeseDET = new QComboBox(this);
    for (int m = 1; m <= 12; ++m)
        cbMeseDET->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    // Items run from "01" at index 0 to "12" at index 11, so March, month 3, is index 2.
    cbMeseDET->setCurrentIndex(today.month() - 1);
    rbTuttiT = new QRadioButton(QStringLiteral(" Tutti"), this);
    rbSoloImportatiT = new QRadioButton(QStringLiteral(" Importati"), this);
    rbSoloNONImportatiT = new QRadioButton(QStringLiteral(" NON Importati"), this);
    rbSoloNONImportatiT->setChecked(true);
    cbIncludiAnnullati = new QCheckBox(QStringLiteral("Includi Annullati"), this);
    for (QWidget* w : {static_cast<QWidget*>(cbMeseDET), static_cast<QWidget*>(dtpDaDataDET),
                       static_cast<QWidget*>(dtpADataDET), static_cast<QWidget*>(rbTuttiT),
                       static_cast<QWidget*>(rbSoloImportatiT), static_cast<QWidget*>(rbSoloNONImportatiT),
                       static_cast<QWidget*>(cbIncludiAnnullati)})
        filters->addWidget(w);
    filters->addStretch();
    v->addLayout(filters);

    connect(refreshBt, &QPushButton::clicked, this, [this] { act([this] { refresh(); }); });
    connect(reset, &QPushButton::clicked, this, [this] {
        act([this] {
            logic.reset(Clock::today());
            // The fields must take over the reset range, or the next readFilters would copy the
            // old dates back into the logic.
            dtpDaDataDET->setDate(logic.from);
            dtpADataDET->setDate(logic.to);
            // Index -1 leaves the month box blank. No reload follows from this, because activated
            // fires only on a user's choice.
            cbMeseDET->setCurrentIndex(-1);
        });
    });
    // Using activated means that picking the month already shown counts too, so it restores that
    // month's range after the dates were edited by hand.
    connect(cbMeseDET, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        act([this, i] {
            logic.from = QDate(Clock::today().year(), i + 1, 1);
            // Going one month on and one day back finds the last day for any month length: index 1
            // in 2024 gives 1 February, then 1 March, then 29 February. The year is the current
            // one, whatever the date fields say.
            logic.to = logic.from.addMonths(1).addDays(-1);
            dtpDaDataDET->setDate(logic.from);
            dtpADataDET->setDate(logic.to);
            refresh();
        });
    });
    connect(cbIncludiAnnullati, &QCheckBox::clicked, this, [this] { act([this] { refresh(); }); });
    connect(rbScaricoAPP, &QRadioButton::clicked, this, [this] {
        act([this] {
            // The switch may load the unloads list, so the filters are copied first; a refused
            // switch moves the check back to the treatments button.
            readFilters();
            if (!logic.switchView(true))
                rbTrattamentiAPP->setChecked(true);
        });
    });
    connect(rbTrattamentiAPP, &QRadioButton::clicked, this, [this] { act([this] { logic.switchView(false); }); });
    // The explicit this-> is needed because the local button pointer named importa hides the
    // method of the same name.
    connect(importa, &QPushButton::clicked, this, [this] { act([this] { this->importa(); }); });
    connect(dbgEventi, &QTableWidget::cellDoubleClicked, this, [this] { act([this] { this->importa(); }); });
    // The signal's first argument is the new current row, or -1 when there is none, which the
    // logic also uses for no selection.
    connect(dbgEventi, &QTableWidget::currentCellChanged, this, [this](int r) { logic.current = r; });
    connect(dbgScarico, &QTableWidget::currentCellChanged, this, [this](int r) { logic.currentUnload = r; });
    // The menu is built on each release, so its entries fit the view shown at that moment. The
    // disabled entries are headings. The menu lives on the stack, which works because exec returns
    // only after it closes.
    connect(utility, &QPushButton::released, this, [this] {
        QMenu m(this);
        if (logic.unloadsView) {
            m.addAction(QStringLiteral("MODIFICHE ALLO SCARICO SELEZIONATO"))->setEnabled(false);
            m.addAction(QStringLiteral("- Annulla Scarico"), this, [this] { act([this] { logic.ModificaScaricoAPP(QStringLiteral("ANNULLATO")); }); });
            m.addAction(QStringLiteral("- Riattiva Scarico"), this, [this] { act([this] { logic.ModificaScaricoAPP(QStringLiteral("RIABILITATO")); }); });
            m.addAction(QStringLiteral("- MODIFICA Scarico"), this, [this] { act([this] { logic.openFormEventi(QStringLiteral("MODIFICA"), this); }); });
            m.addAction(QStringLiteral("- INSERISCI Scarico"), this, [this] { act([this] { logic.openFormEventi(QStringLiteral("INSERIMENTO"), this); }); });
        } else {
            m.addAction(QStringLiteral("_____________________ SINGOLO EVENTO ________________________"))->setEnabled(false);
            m.addAction(QStringLiteral("- MODIFICA SINGOLO Evento"), this, [this] { act([this] { logic.openFormEventi(QStringLiteral("MODIFICA"), this); }); });
            m.addAction(QStringLiteral("- INSERISCI SINGOLO Evento"), this, [this] { act([this] { logic.openFormEventi(QStringLiteral("INSERIMENTO"), this); }); });
            m.addAction(QStringLiteral("- ANNULLA Evento"), this, [this] { act([this] { logic.ModificaSingoloEventoAPP(QStringLiteral("ANNULLATO")); }); });
            m.addAction(QStringLiteral("- RIABILITA Evento"), this, [this] { act([this] { logic.ModificaSingoloEventoAPP(QStringLiteral("RIABILITATO")); }); });
            m.addSeparator();
            m.addAction(QStringLiteral("_________________ SINGOLO TRATTAMENTO ____________________"))->setEnabled(false);
            // The address is looked up inside act when the entry is chosen, not when the menu is
            // built.
            m.addAction(QStringLiteral("- Imposta  Trattamento come \"IN CORSO\""), this, [this] { act([this] { logic.impostaStato(QStringLiteral("IN CORSO"), computerIp()); }); });
            m.addAction(QStringLiteral("- Imposta  Trattamento come \"CONCLUSO\""), this, [this] { act([this] { logic.impostaStato(QStringLiteral("CONCLUSO"), computerIp()); }); });
            m.addAction(QStringLiteral("- Modifica come  IMPORTATO"), this, [this] { act([this] { logic.ModificaStatoAPP(QStringLiteral("IMPORTATO")); }); });
            m.addAction(QStringLiteral("- Annulla  IMPORTAZIONE"), this, [this] { act([this] { logic.ModificaStatoAPP(QStringLiteral("NON IMPORTATO")); }); });
        }
        // The menu opens up and left of the cursor: with the cursor at (900, 700) it goes to (650,
        // 450) for unloads and (450, 400) for treatments.
        m.exec(QCursor::pos() - (logic.unloadsView ? QPoint(250, 250) : QPoint(450, 300)));
    });
}

template <class F>
void AppTreatmentsTab::act(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(e.what()), Prompter::Kind::Error);
    }
    // The redraw also runs after an exception or a refusal, so the view buttons and grids return
    // to what the logic holds.
    fill();
}

// Company, place, user and planned are left as they stand in the logic, since this tab has no
// widgets for them.
void AppTreatmentsTab::readFilters() {
    logic.from = dtpDaDataDET->date();
    logic.to = dtpADataDET->date();
    logic.imported = rbTuttiT->isChecked()          ? AppTreatmentsLogic::Imported::All
                     : rbSoloImportatiT->isChecked() ? AppTreatmentsLogic::Imported::Only
                                                     : AppTreatmentsLogic::Imported::Not;
    logic.includiAnnullati = cbIncludiAnnullati->isChecked();
}

// Loads without drawing. Inside act the redraw follows by itself; a caller outside act must call
// fill afterwards.
void AppTreatmentsTab::refresh() {
    readFilters();
    logic.filtraEventi();
}

void AppTreatmentsTab::importa() {
    const auto plan = logic.importGate();
    // An empty result means the gate refused and has already told the user.
    if (!plan)
        return;
    const auto* r = logic.selected();
    OpenRequest req;
    req.owner = this;
    req.record = *plan;
    req.mode = OpenMode::Edit;
    // The row's date is copied before the reload below, as r points into the list being reloaded.
    // With no selected row an invalid date is sent.
    req.args = {{QStringLiteral("modalita"), QStringLiteral("APP")}, {QStringLiteral("dataOrigTP"), r ? r->data : QDate()}};
    AreaRegistry::current().open(QString::fromLatin1(openers::kTrattamento), req);
    logic.filtraEventiAPP();
    // The reload can move rows, so the plan is found again by its id. Several events may share a
    // plan; the first one in the list becomes current.
    for (int i = 0; i < logic.treatments.size(); ++i)
        if (logic.treatments.at(i).planned == *plan) {
            logic.current = i;
            break;
        }
}

void AppTreatmentsTab::fill() {
    dbgEventi->setVisible(!logic.unloadsView);
    dbgScarico->setVisible(logic.unloadsView);
    rbScaricoAPP->setChecked(logic.unloadsView);
    rbTrattamentiAPP->setChecked(!logic.unloadsView);
    // Resizing and selecting change the current cell, and the handlers would then overwrite
    // logic.current and logic.currentUnload during the redraw. The blockers last until fill
    // returns.
    const QSignalBlocker b1(dbgEventi), b2(dbgScarico);
    dbgEventi->setRowCount(int(logic.treatments.size()));
    for (int i = 0; i < logic.treatments.size(); ++i) {
        const auto& r = logic.treatments.at(i);
        const QColor c = AppTreatmentsLogic::rowColour(r.annulled());
        dbgEventi->setItem(i, 0, cell(r.numeroDoc.isNull() ? QString() : QStringLiteral("IMP"), c));
        dbgEventi->setItem(i, 1, cell(r.data.toString(QStringLiteral("dd/MM/yyyy")), c));
        dbgEventi->setItem(i, 2, cell(r.ora, c));
        // Annulment wins over the state: an annulled row keeps its red in this cell too.
        dbgEventi->setItem(i, 3, cell(r.stato, r.annulled() ? c : AppTreatmentsLogic::stateColour(r.stato)));
        dbgEventi->setItem(i, 4, cell(r.nomeLuogo, c));
        dbgEventi->setItem(i, 5, cell(r.azDove, c));
        dbgEventi->setItem(i, 6, cell(r.chiEffettua, c));
        dbgEventi->setItem(i, 7, cell(r.tipoTrattamento, c));
    }
    if (logic.current >= 0)
        dbgEventi->selectRow(logic.current);
    dbgScarico->setRowCount(int(logic.unloads.size()));
    for (int i = 0; i < logic.unloads.size(); ++i) {
        const auto& r = logic.unloads.at(i);
        const QColor c = AppTreatmentsLogic::rowColour(r.annulled());
        // The "IMP" mark depends on tpImportato here, but on numeroDoc in the events grid.
        const QStringList t{r.tpImportato.isNull() ? QString() : QStringLiteral("IMP"), r.data.toString(QStringLiteral("dd/MM/yyyy")),
                            r.azienda, r.chiEffettua, r.tipoTrattamento, r.fitoFerti, r.prodotto, r.um, r.quantita, r.note};
        for (int col = 0; col < t.size(); ++col)
            dbgScarico->setItem(i, col, cell(t.at(col), c));
    }
    if (logic.currentUnload >= 0)
        dbgScarico->selectRow(logic.currentUnload);
}

QWidget* makeAppTreatmentsTab(QWidget* parent) { return new AppTreatmentsTab(parent); }

} // namespace orv::notebook
