/*
 * Shows the planned treatments in a filtered grid with a summary beside it, and carries out the
 * edits on them. PlannedTabLogic holds the filter, the rows read and the index of the current row;
 * PlannedTab holds the widgets. On a refresh, readControls copies the combos into the filter,
 * FiltraTrattProg queries, and refresh paints grid, cost line and summary from the logic's state.
 * writeControls goes the other way and must follow a reset, or the combos show old choices. While
 * m_filling is set, the grid's row-change signal is ignored.
 */
#include "notebook/planned/PlannedTab.h"
#include "toolkit/window/SteadyLayout.h"
#include "toolkit/editors/Periods.h"

#include "notebook/calibrations/CalibrationsGroup.h"

#include "notebook/register/MaintenanceQueries.h"
#include "notebook/window/NotebookWindow.h"
#include "notebook/register/RegisterMaintenance.h"
#include "notebook/window/TreatmentCharts.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "events/Events.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/editors/TextWindow.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::notebook {

namespace {

// The planned treatments' year list: six years back, two ahead.
constexpr int kPlannedYearsBack = 6;
constexpr int kPlannedYearsAhead = 2;

// Latin-1 only, so it suits field names and plain codes; texts with accents or the euro sign go
// through fromUtf8 or QStringLiteral instead.
QString S(const char* s) { return QString::fromLatin1(s); }
const QString kCrLf = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");

void error(const QString& t) { Prompter::instance().message(t, Prompter::Kind::Error); }

// A sum shown whole, also one past what the program computes with.
QString money(const QVariant& v) {
    // A null sum is printed as a default Decimal, so the cost line shows a number and no gap.
    // Other figures are shown with two decimals from the stored figure itself, without passing
    // through Decimal.
    const db::StoredFigure f = db::figure(v);
    return f.isNull() ? ftos(Decimal()) : f.shown(2);
}

// The grid's columns: field, title.
const QList<QPair<const char*, const char*>>& columns() {
    // The order here is the order of the grid. The constructor stretches column 2,
    // NOME_TRATTAMENTO, by its index, so an insertion before it has to be followed there. Titles
    // are read as UTF-8 because of the euro sign.
    static const QList<QPair<const char*, const char*>> c{
        {"MESE", "Mese"},          {"DATA", "Data Prev."},       {"NOME_TRATTAMENTO", "Descrizione"},
        {"NOME_COLTURA", "Coltura"}, {"TIPO_SUPERFICIE", "Tipo Sup."}, {"SUPERFICIE", "Area Mq"},
        {"ACQUA_HA_EROGATA", "Acqua %"}, {"COSTO_TR", "Costo Tot. €"}, {"ATTIVO", "VEDI APP"}};
    return c;
}

DateChangeRow dateRow(const QVariantMap& r) {
    DateChangeRow d;
    d.grouping = r.value(S("TP_T_RAGGRUPPAMENTO")).toString();
    d.crop = r.value(S("TIPO_COLTURA"));
    d.model = r.value(S("TIPO_TRATTAMENTO"));
    d.date = r.value(S("DATA")).toDate();
    d.name = r.value(S("NOME_TRATTAMENTO")).toString();
    d.cropName = r.value(S("NOME_COLTURA")).toString();
    return d;
}

} // namespace

// ---- Logic -----------------------------------------------------------------------

void PlannedTabLogic::FiltraTrattProg() {
    // The current row is an index into rows, which are about to be replaced, so the plan is
    // remembered by its id.
    const qint64 keep = currentPlan();
    // If a query below throws, this placeholder stays in the cost line. A throw from plans() also
    // leaves the previous rows and selection as they were.
    lbInfoTP = QStringLiteral("...");
    rows = plannedq::plans(filter);
    selectPlan(keep);
    const QVariantMap t = plannedq::totals(filter);
    lbInfoTP = QStringLiteral("Costo Tot € ") + money(t.value(S("EURO_TOTALI"))) + QStringLiteral("  Fito € ") +
               money(t.value(S("EURO_FITO"))) + QStringLiteral("  Ferti € ") + money(t.value(S("EURO_FERTI")));
}

void PlannedTabLogic::selectPlan(qint64 plan) {
    // Falls back to the first row, or to -1 for an empty list, when the plan is not found: with
    // ids 7, 5, 3, plan 5 gives index 1 and plan 9 gives 0. If a plan has more than one line, the
    // last one is taken.
    current = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].value(S("ID_TRATTAMENTO")).toLongLong() == plan)
            current = i;
}

QVariantMap PlannedTabLogic::currentRow() const {
    // An empty map stands for no row; callers test it with isEmpty() or read null values from it.
    return current >= 0 && current < rows.size() ? rows[current] : QVariantMap();
}

// Without a row this is 0, which is why the actions below treat a plan id of 0 or less as nothing
// selected.
qint64 PlannedTabLogic::currentPlan() const { return currentRow().value(S("ID_TRATTAMENTO")).toLongLong(); }

void PlannedTabLogic::reset(const QDate& today) {
    // Leaves today's year as the one choice. The rows stay as they are until FiltraTrattProg runs,
    // and the combos until writeControls runs.
    filter = plannedq::PlannedFilter{};
    filter.year = today.year();
}

QString PlannedTabLogic::busyText(const QString& name) {
    return QStringLiteral("Il Trattamento Programmato ") + kCrLf + name + kCrLf + QStringLiteral("E' già Stato Utilizzato ") +
           kCrLf + QStringLiteral("Nei Trattamenti.") + kCrLf + QStringLiteral("Modifica o Eliminazione Impossibile.");
}

bool PlannedTabLogic::isBusyTrattamentoProgrammato() const {
    const qint64 plan = currentPlan();
    if (plan <= 0)
        return false;
    // The warning is shown here, so a caller just returns when the answer is true. A database
    // error passes through, and the callers run this inside their own try.
    if (plannedq::liveEvents(plan) > 0) {
        Prompter::instance().message(busyText(currentRow().value(S("NOME_TRATTAMENTO")).toString()),
                                     Prompter::Kind::Warning);
        return true;
    }
    return false;
}

bool PlannedTabLogic::deleteCurrent(const QDate& today) {
    const qint64 plan = currentPlan();
    if (plan <= 0)
        return false;
    try {
        // The check for use comes before the question, so the user is not asked to confirm
        // something that is then refused.
        if (isBusyTrattamentoProgrammato())
            return false;
        if (!askYesNo(QStringLiteral("Sei SICURO di voler ELIMINARE") + kCrLf + QStringLiteral("Il Trattamento Programmato ?") +
                      kCrLf + kCrLf + currentRow().value(S("NOME_TRATTAMENTO")).toString()))
            return false;
        plannedq::deletePlan(plan);
        // The filter goes back to the current year alone, so on true the tab has to write its
        // combos again before painting.
        reset(today);
        FiltraTrattProg();
    } catch (const DbError& e) {
        error(QStringLiteral("Errore ") + e.text());
        return false;
    }
    return true;
}

QString PlannedTabLogic::modelName() const { return maint::modelName(currentRow().value(S("TIPO_TRATTAMENTO"))); }

bool PlannedTabLogic::changeDate() {
    const QVariantMap r = currentRow();
    if (r.isEmpty())
        return false;
    try {
        if (isBusyTrattamentoProgrammato())
            return false;
        const DateChangeRow row = dateRow(r);
        const QString prompt = QStringLiteral("INSERISCI LA NUOVA DATA DA ATTRIBUIRE AL TRATTAMENTO") + kCrLf + kCrLf +
                               kTab + QStringLiteral("Modello") + kTab + modelName() + kCrLf + kTab +
                               QStringLiteral("Coltura") + kTab + row.cropName + kCrLf + kTab + QStringLiteral("Data   ") +
                               kTab + row.date.toString(QStringLiteral("dd/MM/yyyy")) + kCrLf + kCrLf + kTab +
                               QStringLiteral("Ad Esempio 08/10/2022");
        const std::optional<QDate> day = askDate(QStringLiteral("MODIFICA TRATTAMENTI PROGRAMMATI"), prompt, row.date);
        // An empty optional ends the action with nothing moved and no message.
        if (!day)
            return false;
        // The row is handed over with its old date, group code, crop and model, and not with a
        // plan id.
        moveTreatmentDate(TreatmentTable::Planned, row, *day);
        FiltraTrattProg();
    } catch (const DbError& e) {
        error(QStringLiteral("Errore ") + e.text());
        return false;
    }
    showMessage(QStringLiteral("Cambio Data al Trattamento Effettuata."));
    return true;
}

bool PlannedTabLogic::deleteAll() {
    const QVariantMap r = currentRow();
    if (r.isEmpty())
        return false;
    try {
        if (isBusyTrattamentoProgrammato())
            return false;
        if (!askYesNo(QStringLiteral("SEI SICURO DI VOLER CANCELLARE IL TRATTAMENTO ?") + kCrLf + kCrLf + kTab +
                      QStringLiteral("Modello") + kTab + modelName() + kCrLf + kTab + QStringLiteral("Coltura") + kTab +
                      r.value(S("NOME_COLTURA")).toString() + kCrLf + kTab + QStringLiteral("Data   ") + kTab +
                      r.value(S("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy"))))
            return false;
        const QString group = r.value(S("TP_T_RAGGRUPPAMENTO")).toString();
        // One unit holds both deletions. The plan ids are read from the rows of the group, so the
        // events have to go first: after deleteGroupRows, plansOfGroup would find nothing.
        runInUnit([&] {
            events::deletePlannedEvents(plannedq::plansOfGroup(group));
            plannedq::deleteGroupRows(group);
        });
        FiltraTrattProg();
    } catch (const DbError& e) {
        error(QStringLiteral("Errore ") + e.text());
        return false;
    }
    return true;
}

bool PlannedTabLogic::modificaStatoSuAPP(const QString& value) {
    try {
        if (selectedOnly) {
            if (currentPlan() <= 0)
                return false;
            plannedq::setActive(value, currentPlan(), filter);
        } else {
            // Plan 0 tells setActive to go by the filter. The tab has just copied its combos into
            // it, so the choices on screen apply even if the grid was not refreshed since.
            plannedq::setActive(value, 0, filter);
        }
        FiltraTrattProg();
    } catch (const DbError& e) {
        error(QStringLiteral("Errore ") + e.text());
        return false;
    }
    return true;
}

QStringList PlannedTabLogic::breakdownLines() const {
    QStringList lines;
    try {
        for (const QVariantMap& r : plannedq::costBreakdown(filter)) {
            // Null and blank pests come as separate groups and both read NON DICHIARATA, so that
            // name can appear on more than one line.
            const QVariant pest = r.value(S("AVVERSITA"));
            const QString name = pest.isNull() || pest.toString().trimmed().isEmpty() ? QStringLiteral("NON DICHIARATA")
                                                                                      : pest.toString().trimmed();
            // The name is cut to 15 characters before it is laid out on 25: PERONOSPORA DELLA VITE
            // becomes PERONOSPORA DEL. Tabs between the parts keep the columns apart.
            lines << TMCFP::FormatDx(name.left(15), 25) + kTab + TMCFP::FormatSx(money(r.value(S("COSTO"))), 15) + kTab +
                         r.value(S("FITO_FERTI")).toString().trimmed();
        }
    } catch (const DbError& e) {
        error(QStringLiteral("Errore ") + e.text());
        // Returning here keeps the message for an empty result from following the error.
        return {};
    }
    if (lines.isEmpty())
        showMessage(QStringLiteral("Nessun record Trovato"));
    return lines;
}

int PlannedTabLogic::openEditor(bool insert, QWidget* owner) {
    const QVariantMap r = currentRow();
    if (!insert && r.isEmpty())
        return 0;
    OpenRequest q;
    q.owner = owner;
    q.mode = insert ? OpenMode::Insert : OpenMode::Edit;
    q.record = insert ? 0 : currentPlan();
    const QString stato = insert ? QStringLiteral("INSERIMENTO") : QStringLiteral("MODIFICA");
    // A new plan is marked twice, by record 0 in the request and by IDTratta -1 in the arguments.
    // dataOrigTP carries the date the plan had before editing, and is null for a new one.
    q.args = {{S("modalita"), S("PROGRAMMATO")},
              {S("frmSTATO"), stato},
              {S("daCHI"), S("PROGRAMMATO")},
              {S("IDTratta"), insert ? QStringLiteral("-1") : QString::number(currentPlan())},
              {S("caption"), stato + QStringLiteral("  DA ** TRATTAMENTI PROGRAMMATI **")},
              {S("dataOrigTP"), insert ? QVariant() : r.value(S("DATA"))}};
    const qint64 keep = currentPlan();
    // A plan stored by the editor is the account's newest (its id comes from
    // the generator): it becomes the current row.
    const auto newest = [] {
        return DBData::instance()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT MAX(ID_TRATTAMENTO) FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT"),
                    {{QStringLiteral("ACCOUNT"), accountUtente()}})
            .toLongLong();
    };
    // MAX is null for an account with no plans and reads as 0. If it was 41 before the editor and
    // 42 after, plan 42 was stored and gets selected; 41 both times means nothing was, and the
    // selection stays.
    const qint64 before = insert ? newest() : 0;
    const int result = AreaRegistry::current().open(S(openers::kTrattamento), q);
    try {
        FiltraTrattProg();
        // A stored plan that the filter leaves out is not among the rows, so selectPlan then goes
        // to the first line.
        const qint64 stored = insert ? newest() : 0;
        if (!insert)
            selectPlan(keep);
        else if (stored > before)
            selectPlan(stored);
    } catch (const DbError& e) {
        error(QStringLiteral("Errore ") + e.text());
    }
    return result;
}

bool PlannedTabLogic::prices(const char* modo, bool selected, const QDate& today) {
    // Plan id 0 in the call below means no single plan, so a missing selection has to be stopped
    // here and not passed on as 0.
    if (selected && currentPlan() <= 0)
        return false;
    const bool done = AggiornaPrezziTP_TR(S(modo), TreatmentTable::Planned, selected ? currentPlan() : 0, today);
    if (done)
        FiltraTrattProg();
    return done;
}

bool PlannedTabLogic::realign(const QDate& today) {
    // Gets the planned table and the day; neither the selection nor the filter is passed on.
    const bool done = riallineaDosaggiERameTR_TP(TreatmentTable::Planned, today);
    if (done)
        FiltraTrattProg();
    return done;
}

QColor PlannedTabLogic::cellColor(const QString& column, const QVariantMap& row) {
    // An invalid colour means the cell has none of its own, and refresh may then use the
    // highlight. A surface type that is neither blank, BUFFER nor NO BUFFER is green.
    if (column == QLatin1String("TIPO_SUPERFICIE")) {
        const QString k = row.value(column).toString().trimmed();
        if (k.isEmpty())
            return {};
        if (k == QLatin1String("BUFFER"))
            return QColor(0, 255, 255);
        if (k == QLatin1String("NO BUFFER"))
            return QColor(255, 255, 0);
        return QColor(0, 255, 0);
    }
    if (column == QLatin1String("NOME_TRATTAMENTO")) {
        const QString n = row.value(column).toString();
        // The order decides when a name holds more than one of the words: one with both BIO and
        // BUFFER is dark green. The search is for capitals anywhere in the name, so BIOLOGICO
        // counts as BIO.
        if (n.contains(QLatin1String("BIO")))
            return QColor(0, 128, 0);
        if (n.contains(QLatin1String("SQNPI")))
            return QColor(255, 255, 0);
        if (n.contains(QLatin1String("BUFFER")))
            return QColor(0, 255, 255);
        return {};
    }
    // Anything but TRUE is red, an empty or null value included.
    if (column == QLatin1String("ATTIVO"))
        return row.value(column).toString().trimmed() == QLatin1String("TRUE") ? QColor(0, 128, 0) : QColor(255, 0, 0);
    return {};
}

// ---- The tab -----------------------------------------------------------------------

PlannedTab::PlannedTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsTrattamentiProg"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 3);

    auto* filters = new QGridLayout;
    left->addLayout(filters);
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    cbMeseTP = combo("cbMeseTP");
    // The blank first entry makes the index equal the month number, 03 at index 3; readControls
    // and writeControls rely on it.
    cbMeseTP->addItem(QString());
    for (int m = 1; m <= 12; ++m)
        cbMeseTP->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cbAnnoTP = combo("cbAnnoTP");
    cbFitoFertiTP = combo("cbFitoFertiTP");
    cbAvversitaTP = combo("cbAvversitaTP");
    cbPrincipioAttTP = combo("cbPrincipioAttTP");
    cbColturaTP = combo("cbColturaTP");
    cbModelloTP = combo("cbModelloTP");
    int col = 0;
    for (auto [caption, cb] : {std::pair<const char*, QComboBox*>{"Mese", cbMeseTP}, {"Anno", cbAnnoTP},
                               {"Prodotto", cbFitoFertiTP}, {"Avversità", cbAvversitaTP},
                               {"Principio Attivo", cbPrincipioAttTP}, {"Coltura", cbColturaTP}, {"Modello", cbModelloTP}}) {
        filters->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, col);
        filters->addWidget(cb, 1, col++);
    }

    // Two rows of buttons: the tab's work, then what the app sees.
    auto* bar = new QHBoxLayout;
    left->addLayout(bar);
    auto* appBar = new QHBoxLayout;
    left->addLayout(appBar);
    // bar is captured by reference: pointing it at appBar further down sends the later buttons to
    // the second row. The lambda is used within the constructor only, so the reference stays
    // valid.
    auto button = [this, &bar](const char* name, const char* text, const char* hint) {
        QPushButton* b = namedButton(this, name, QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        bar->addWidget(b);
        return b;
    };
    btNuovo = button("btNuovoTP", "Nuovo", "INSERISCI");
    btModifica = button("btModificaTP", "Modifica", "MODIFICA");
    btElimina = button("btEliminaTP", "Elimina", "ELIMINA");
    imgRefreshTP = button("imgRefreshTP", "Applica", "ATTIVA CHART");
    hoverPicture(imgRefreshTP, QStringLiteral("118_"));
    lbRefreshTP = new QLabel(QStringLiteral("ATTIVA"), this);
    lbRefreshTP->setObjectName(QStringLiteral("lbRefreshTP"));
    lbRefreshTP->setStyleSheet(QStringLiteral("color: yellow"));
    bar->addWidget(lbRefreshTP);
    keepPlaceWhenHidden({lbRefreshTP});   // gone after a refresh, it moves no button
    imgResetTP = button("imgResetTP", "Reset", "RESET FILTRO");
    hoverPicture(imgResetTP, QStringLiteral("116_"));
    imgEvidenziaTP = button("imgEvidenziaTP", "Evidenzia", "EVIDENZIA RAGGRUPPAMENTI");
    hoverPicture(imgEvidenziaTP, QStringLiteral("119_"));
    imgUtTP = button("imgUtTP", "Utilità", "UTILITA'");
    hoverPicture(imgUtTP, QStringLiteral("113_"));
    bar->addStretch();
    QHBoxLayout* const workBar = bar;
    bar = appBar;
    bar->addWidget(new QLabel(QStringLiteral("VISIBILE SU APP"), this));
    Image23 = button("Image23", "Vedi", "VEDI SU APP");
    Image25 = button("Image25", "Nascondi", "NASCONDI SU APP");
    tsTuttiOSel = new QCheckBox(QStringLiteral("TP Selezionato"), this);
    tsTuttiOSel->setObjectName(QStringLiteral("tsTuttiOSel"));
    // Ticked from the start, so showing or hiding in the app touches one plan until the user
    // chooses otherwise.
    tsTuttiOSel->setChecked(true);
    bar->addWidget(tsTuttiOSel);
    imgInserisciTRdaProgrammato = button("imgInserisciTRdaProgrammato", "IMPORTA", "INSERISCI TRATTAMENTO DA PROGRAMMATO");
    hoverPicture(imgInserisciTRdaProgrammato, QStringLiteral("117_"));
    Image24 = button("Image24", "Terreni", "TERRENI TRATTATI");
    lbInfoLuoghiTP = new StatusLine(this);
    bar->addWidget(lbInfoLuoghiTP);
    bar->addStretch();
    bar = workBar;

    lbInfoTP = new StatusLine(QStringLiteral("..."), this);
    lbInfoTP->setObjectName(QStringLiteral("lbInfoTP"));
    lbInfoTP->setToolTip(QStringLiteral("Doppio Click per vedere i DETTAGLI"));
    lbInfoTP->setStyleSheet(QStringLiteral("color: black; background: yellow; padding: 2px"));
    // Double clicks on the line are picked up in eventFilter, which shows the costs by pest.
    lbInfoTP->installEventFilter(this);
    left->addWidget(lbInfoTP);

    dbgTrattProgram = new QTableWidget(0, int(columns().size()), this);
    dbgTrattProgram->setObjectName(QStringLiteral("dbgTrattProgram"));
    QStringList titles;
    for (const auto& c : columns())
        titles << QString::fromUtf8(c.second);
    dbgTrattProgram->setHorizontalHeaderLabels(titles);
    dbgTrattProgram->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTrattProgram->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTrattProgram->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTrattProgram->verticalHeader()->hide();
    dbgTrattProgram->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    left->addWidget(dbgTrattProgram, 3);
    gbAttrezzatura = new CalibrationsGroup(this);
    left->addWidget(gbAttrezzatura, 2);

    auto* summary = new QGroupBox(QStringLiteral("RIEPILOGO TRATTAMENTO"), this);
    root->addWidget(summary, 1);
    auto* s = new QVBoxLayout(summary);
    lbNomeTP = new QLabel(summary);
    lbNomeTP->setWordWrap(true);
    QFont bold = lbNomeTP->font();
    bold.setBold(true);
    lbNomeTP->setFont(bold);
    lbDataTP = new QLabel(summary);
    lbCostoTP = new QLabel(summary);
    s->addWidget(lbNomeTP);
    s->addWidget(lbDataTP);
    s->addWidget(lbCostoTP);
    auto memo = [summary, s](const char* caption) {
        s->addWidget(new QLabel(QString::fromUtf8(caption), summary));
        auto* t = new QTextEdit(summary);
        t->setReadOnly(true);
        t->setMaximumHeight(70);
        s->addWidget(t);
        return t;
    };
    reProdotti = memo("PRODOTTI");
    reLuoghi = memo("LUOGHI");
    reApz = memo("APPEZZAMENTI");
    reNote = memo("NOTE");
    reAvversita = memo("AVVERSITA'");
    s->addStretch();

    // ---- Wiring ----
    connect(dbgTrattProgram, &QTableWidget::currentCellChanged, this, [this](int row) {
        // refresh sets the row count and the current cell, which can emit this signal. Without the
        // flag, a half-filled grid could overwrite the current row that refresh is about to
        // restore.
        if (m_filling || row < 0)
            return;
        m_logic.current = row;
        showSummary();
    });
    connect(dbgTrattProgram, &QTableWidget::cellDoubleClicked, this, [this] {
        m_logic.openEditor(false, this);
        refresh();
    });
    connect(btNuovo, &QPushButton::clicked, this, [this] {
        m_logic.openEditor(true, this);
        refresh();
    });
    connect(btModifica, &QPushButton::clicked, this, [this] {
        m_logic.openEditor(false, this);
        refresh();
    });
    connect(btElimina, &QPushButton::clicked, this, [this] {
        // On true the filter was reset, so the combos are brought in line first. On false nothing
        // is painted.
        if (m_logic.deleteCurrent(Clock::today())) {
            writeControls();
            refresh();
        }
    });
    connect(imgRefreshTP, &QPushButton::clicked, this, [this] {
        // The combos have no handlers of their own: a choice takes effect when this button or one
        // of the app visibility buttons is pressed.
        readControls();
        lbRefreshTP->hide();
        try {
            m_logic.FiltraTrattProg();
        } catch (const DbError& e) {
            error(QStringLiteral("Errore ") + e.text());
        }
        refresh();
    });
    connect(imgResetTP, &QPushButton::clicked, this, [this] {
        // Reset, combos, query: the filter has to be in its new state before either of the other
        // two reads it.
        m_logic.reset(Clock::today());
        writeControls();
        try {
            m_logic.FiltraTrattProg();
        } catch (const DbError& e) {
            error(QStringLiteral("Errore ") + e.text());
        }
        refresh();
    });
    connect(imgEvidenziaTP, &QPushButton::clicked, this, [this] {
        QStringList ids;
        for (const QVariantMap& r : m_logic.rows)
            ids << r.value(S("ID_TRATTAMENTO")).toString();
        // The stored click count goes into loadColorsGrid and its answer replaces it, so the count
        // carries over from one press to the next. refresh then asks getGridColor for the look of
        // each id.
        setWindowClicks(this, loadColorsGrid(ids, windowClicks(this)));
        refresh();
    });
    for (auto [b, value] : {std::pair{Image23, "TRUE"}, {Image25, "FALSE"}}) {
        const QString v = S(value);
        connect(b, &QPushButton::clicked, this, [this, v] {
            // Needed when no single plan is meant, as the filter then decides which rows change.
            readControls();
            m_logic.selectedOnly = tsTuttiOSel->isChecked();
            if (m_logic.modificaStatoSuAPP(v))
                refresh();
        });
    }
    connect(Image24, &QPushButton::clicked, this, [this] {
        const QVariantMap r = m_logic.currentRow();
        QList<ChartRow> places;
        try {
            // With no row the chart is still called, told so by its second argument and given no
            // places; a database error ends the action before it.
            if (!r.isEmpty())
                places = placesOfTreatment(true, m_logic.currentPlan(), Clock::today());
        } catch (const DbError& e) {
            error(QStringLiteral("Errore ") + e.text());
            return;
        }
        showTreatmentChart(this, !r.isEmpty(), places,
                           r.value(S("NOME_TRATTAMENTO")).toString() + QStringLiteral("    ") +
                               productsInTitle(r.value(S("PRODOTTI"))),
                           lbInfoLuoghiTP);
    });
    connect(imgInserisciTRdaProgrammato, &QPushButton::clicked, this,
            [] { showMessage(QStringLiteral("In Lavorazione")); });

    auto* menu = new QMenu(imgUtTP);
    menu->setObjectName(QStringLiteral("pmUtilityTP"));
    auto title = [menu](const char* t) { menu->addAction(QString::fromUtf8(t))->setEnabled(false); };
    auto item = [this, menu](const char* t, std::function<bool()> f) {
        // A false answer, be it a refusal, a cancel or an error, leaves the grid as it is.
        connect(menu->addAction(QString::fromUtf8(t)), &QAction::triggered, this, [this, f] {
            if (f())
                refresh();
        });
    };
    title("MODIFICA TRATTAMENTI * PROGRAMMATI *");
    title("________  TRATTAMENTO SELEZIONATO ________");
    item("- Solo i Prezzi MANCANTI", [this] { return m_logic.prices("MANCANTI", true, Clock::today()); });
    item("- TUTTI i Prezzi", [this] { return m_logic.prices("TUTTI", true, Clock::today()); });
    title("_____________  COME DA FILTRO _______________");
    item("- Solo i Prezzi MANCANTI", [this] { return m_logic.prices("MANCANTI", false, Clock::today()); });
    item("- TUTTI i Prezzi", [this] { return m_logic.prices("TUTTI", false, Clock::today()); });
    title("...");
    item("- Modifica la DATA del Trattamento", [this] { return m_logic.changeDate(); });
    item("- Elimina TUTTO il Trattamento", [this] { return m_logic.deleteAll(); });
    item("- Riallinea DOSAGGI e RAME dei Trattamenti", [this] { return m_logic.realign(Clock::today()); });
    item("- DUPLICA il Trattamento", [] {
        showMessage(QStringLiteral("In lavorazione"));
        return false;
    });
    // The point (0, height) is the button's lower left corner, so the menu opens just under it.
    connect(imgUtTP, &QPushButton::clicked, this, [this, menu] { menu->popup(imgUtTP->mapToGlobal(QPoint(0, imgUtTP->height()))); });
}

bool PlannedTab::eventFilter(QObject* o, QEvent* e) {
    // The double click is swallowed even when there are no lines; breakdownLines has then shown
    // its own message.
    if (o == lbInfoTP && e->type() == QEvent::MouseButtonDblClick) {
        const QStringList lines = m_logic.breakdownLines();
        if (!lines.isEmpty()) {
            InfoDialog info(window());
            info.setWindowTitle(QStringLiteral("Costi per Avversità"));
            info.resize(450, dbgTrattProgram->height());
            // The dialog's left edge follows the grid, while its distance from the top of the
            // window is fixed.
            const QPoint at = dbgTrattProgram->mapTo(window(), QPoint(5, 0));
            info.move(window()->mapToGlobal(QPoint(at.x(), 55 + 60)));
            QFont f(QStringLiteral("DejaVu Sans"));
            info.reInfo->setFont(f);
            info.reInfo->setStyleSheet(QStringLiteral("background: rgb(52,55,62); color: white"));
            info.reInfo->setPlainText(lines.join(QLatin1Char('\n')));
            info.reInfo->moveCursor(QTextCursor::Start);
            info.exec();
        }
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void PlannedTab::fillLookups() {
    m_filling = true;
    // The blank first entry carries 0, the filter's value for no choice, so reading and writing
    // these combos needs no special case.
    auto fill = [](QComboBox* cb, const QList<QPair<qint64, QString>>& items) {
        cb->clear();
        cb->addItem(QString(), qint64(0));
        for (const auto& [id, text] : items)
            cb->addItem(text, id);
    };
    auto source = [](const char* table) {
        QList<QPair<qint64, QString>> items;
        ListSource src{QString::fromLatin1(table)};
        src.columns(QStringLiteral("ID"), QStringLiteral("NOME")).orderBy(QStringLiteral("NOME"));
        for (const QVariantList& r : src.rows())
            items << qMakePair(r.value(0).toLongLong(), r.value(1).toString());
        return items;
    };
    fill(cbFitoFertiTP, plannedq::productChoices());
    fill(cbColturaTP, source("TIPO_COLTURA"));
    fill(cbModelloTP, source("TIPO_TRATTAMENTO"));
    // Pest and ingredient have no ids here; the filter matches them by their text. clear() is
    // needed because the lists are filled again on every onShow.
    cbAvversitaTP->clear();
    FillCBTipo(cbAvversitaTP, QStringLiteral("FITO_COLTURA"), QStringLiteral("AVVERSITA"));
    cbPrincipioAttTP->clear();
    FillCBTipo(cbPrincipioAttTP, QStringLiteral("FITOFARMACI"), QStringLiteral("PRINCIPIO_ATTIVO"));
    cbAnnoTP->clear();
    addYearItems(cbAnnoTP, yearList(Clock::today(), kPlannedYearsBack, kPlannedYearsAhead), Clock::today());
    m_filling = false;
}

void PlannedTab::onShow() {
    try {
        // The lists come first: writeControls looks the choices up in them, and in an empty year
        // list the current year would not be found. Earlier choices are dropped, while the
        // selected plan is kept if it is still listed.
        fillLookups();
        m_logic.reset(Clock::today());
        writeControls();
        m_logic.FiltraTrattProg();
    } catch (const DbError& e) {
        error(QStringLiteral("Errore ") + e.text());
    }
    refresh();
}

void PlannedTab::readControls() {
    plannedq::PlannedFilter& f = m_logic.filter;
    f.month = cbMeseTP->currentIndex() > 0 ? cbMeseTP->currentText().toInt() : 0;
    // A blank year text converts to 0, which means no year. In the same way a combo without a
    // current entry has no data, and that reads as 0.
    f.year = cbAnnoTP->currentText().toInt();
    f.productKey = cbFitoFertiTP->currentData().toLongLong();
    f.pest = cbAvversitaTP->currentText();
    f.ingredient = cbPrincipioAttTP->currentText();
    f.crop = cbColturaTP->currentData().toLongLong();
    f.model = cbModelloTP->currentData().toLongLong();
}

void PlannedTab::writeControls() {
    m_filling = true;
    const plannedq::PlannedFilter& f = m_logic.filter;
    cbMeseTP->setCurrentIndex(f.month);
    // findText and findData answer -1 when nothing matches, and max turns that into the first
    // entry.
    cbAnnoTP->setCurrentIndex(std::max(0, cbAnnoTP->findText(QString::number(f.year))));
    auto byData = [](QComboBox* cb, qint64 id) { cb->setCurrentIndex(std::max(0, cb->findData(id))); };
    byData(cbFitoFertiTP, f.productKey);
    byData(cbColturaTP, f.crop);
    byData(cbModelloTP, f.model);
    cbAvversitaTP->setCurrentIndex(std::max(0, cbAvversitaTP->findText(f.pest)));
    cbPrincipioAttTP->setCurrentIndex(std::max(0, cbPrincipioAttTP->findText(f.ingredient)));
    m_filling = false;
}

void PlannedTab::refresh() {
    // Set until the cells and the current row are in place; showSummary is called by hand at the
    // end because the muted signal does not do it.
    m_filling = true;
    const auto& rows = m_logic.rows;
    const bool highlight = GridHighlight::instance().evidenziaInGrid;
    dbgTrattProgram->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap& row = rows[r];
        const HighlightLook look = highlight ? getGridColor(row.value(S("ID_TRATTAMENTO"))) : HighlightLook{};
        for (int c = 0; c < columns().size(); ++c) {
            const QString field = S(columns()[c].first);
            const QVariant v = row.value(field);
            QString text;
            // Surface is shown with no decimals and cost with two; the remaining fields go through
            // yesNoShown, which is given the field name too.
            if (field == QLatin1String("DATA"))
                text = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else if (field == QLatin1String("SUPERFICIE"))
                text = db::figure(v).shown(0);
            else if (field == QLatin1String("COSTO_TR"))
                text = money(v);
            else
                text = gridvalues::yesNoShown(v.toString().trimmed(), field);
            auto* item = new QTableWidgetItem(text);
            // The cell's own colour wins over the highlight background, but the highlight's font
            // colour applies either way: a BUFFER cell stays cyan in a highlighted row.
            const QColor back = PlannedTabLogic::cellColor(field, row);
            if (back.isValid())
                item->setBackground(back);
            else if (look.background.isValid())
                item->setBackground(look.background);
            if (look.font.isValid())
                item->setForeground(look.font);
            if (field == QLatin1String("SUPERFICIE") || field == QLatin1String("COSTO_TR") ||
                field == QLatin1String("ACQUA_HA_EROGATA"))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes the item over and deletes the one it replaces, so nothing is freed
            // here.
            dbgTrattProgram->setItem(r, c, item);
        }
    }
    // The index set by the logic is pushed into the grid, not read back from it. An empty list has
    // -1 and sets no cell.
    if (m_logic.current >= 0)
        dbgTrattProgram->setCurrentCell(m_logic.current, 0);
    lbInfoTP->setText(m_logic.lbInfoTP);
    m_filling = false;
    showSummary();
}

void PlannedTab::showSummary() {
    const QVariantMap r = m_logic.currentRow();
    lbNomeTP->setText(r.value(S("NOME_TRATTAMENTO")).toString());
    lbDataTP->setText(r.value(S("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    // money() would print a zero for no row, so that case is left blank.
    lbCostoTP->setText(r.isEmpty() ? QString() : QStringLiteral("€ ") + money(r.value(S("COSTO_TR"))));
    // The lists come from the query with carriage returns between the entries; the text boxes get
    // line feeds instead. NOTE is a plain column and not a gathered list, so it goes in as it is.
    auto lines = [](const QVariant& v) { return v.toString().replace(QLatin1Char('\r'), QLatin1Char('\n')); };
    reProdotti->setPlainText(lines(r.value(S("PRODOTTI"))));
    reLuoghi->setPlainText(lines(r.value(S("NOME_LUOGHI"))));
    reApz->setPlainText(lines(r.value(S("NOME_APZ"))));
    reNote->setPlainText(r.value(S("NOTE")).toString());
    reAvversita->setPlainText(lines(r.value(S("AVVERSITA"))));
    // Gets the whole row, empty when nothing is selected, with the year and month from the filter
    // and not from the plan's own date.
    gbAttrezzatura->setPlan(r, m_logic.filter.year, m_logic.filter.month);
}

QWidget* makePlannedTab(QWidget* parent) { return new PlannedTab(parent); }

} // namespace orv::notebook
