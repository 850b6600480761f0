/*
 * Shows the harvest weights sent from the app, filters them by period, place and state, and lets
 * the user correct a weight or cancel and restore it. The filters work on rows already read;
 * reread fetches them again after a change. m_shown, m_oldPeso and the edit field describe the
 * same row and are set together by showCurrent. Whatever moves the row, filters or re-reads first
 * calls correggiPeso, which posts a typed weight through RowPanel and postWeight, and goes on only
 * if that returns true. AppWeightsLogic asks the questions and calls the events functions that
 * store.
 */
#include "harvest/window/AppWeightsTab.h"

#include "harvest/deliveries/DeliveryQueries.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/NamedQuery.h"
#include "events/Events.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/GridRules.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/editors/RowPanel.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::harvest {

namespace {

// A weight whole, also one past what the program computes with.
QString weightText(const QVariant& kg) {
    // A missing weight reads as "0", so the field and the questions have a number to show.
    // correction relies on this when it reads the old text back.
    if (kg.isNull())
        return QStringLiteral("0");
    return db::figure(kg).shownAtLeast(0, false);
}

// ID, LUOGO and DATA_ELIMINAZIONE have no column here, yet the query has to deliver them: the
// filter, the row's identity and the cancelled state are read from them.
ListDef appWeightsView() {
    ListDef d;
    d.query = appWeightsDef();
    d.columns = {{QStringLiteral("DATA"), QStringLiteral("Data"), 80, ColumnFormat::Date},
                 {QStringLiteral("ORA"), QStringLiteral("Ora"), 50},
                 {QStringLiteral("NOME_LUOGO"), QStringLiteral("Luogo"), 140},
                 {QStringLiteral("NOME"), QStringLiteral("Operatore"), 140},
                 {QStringLiteral("QUANTITA"), QStringLiteral("KG"), 80, ColumnFormat::Quantity},
                 {QStringLiteral("QUANTITA_QLI"), QStringLiteral("Q.LI"), 70, ColumnFormat::Quantity},
                 {QStringLiteral("NOTE"), QStringLiteral("Note"), 320}};
    d.gridName = QStringLiteral("dbgQta");
    d.table = QStringLiteral("EVENTO");
    d.title = QStringLiteral("PESATE RACCOLTA DA APP");
    d.csvName = QStringLiteral("PesateApp");
    return d;
}

} // namespace

// Reads a weight through any function that gives a value by field name. An id that is missing
// becomes 0, which toggle and postWeight treat as no weight at all.
AppWeight AppWeight::of(const std::function<QVariant(const QString&)>& value) {
    // Wraps the function so that the reads below look like those on a record.
    struct {
        const std::function<QVariant(const QString&)>& f;
        QVariant value(const QString& n) const { return f(n); }
    } r{value};
    AppWeight w;
    w.id = r.value(QStringLiteral("ID")).toLongLong();
    w.place = r.value(QStringLiteral("NOME_LUOGO")).toString();
    w.date = r.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    w.time = r.value(QStringLiteral("ORA")).toString();
    // Weight, note and cancellation stay variants, so that null can still be told from 0 or an
    // empty text.
    w.kg = r.value(QStringLiteral("QUANTITA"));
    w.note = r.value(QStringLiteral("NOTE"));
    w.cancelled = r.value(QStringLiteral("DATA_ELIMINAZIONE"));
    return w;
}

// Tells whether a row stays in the list; each test can drop it, and a row that no test drops
// passes.
bool AppWeightsLogic::passes(const QSqlRecord& r, const QDate& from, const QDate& to, qint64 place, WeightState state) {
    const QDate d = r.value(QStringLiteral("DATA")).toDate();
    // Both ends belong to the period, and an invalid date leaves its end open. With 01/03 to
    // 31/03, a weight of 31/03 stays and one of 01/04 goes. A row without a date counts as earlier
    // than any valid start.
    if ((from.isValid() && d < from) || (to.isValid() && d > to))
        return false;
    // A place of 0 or less means every place; applyFilter passes 0 when none is chosen.
    if (place > 0 && r.value(QStringLiteral("LUOGO")).toLongLong() != place)
        return false;
    // A weight counts as cancelled once it has a cancellation date; the date itself does not
    // matter here.
    const bool cancelled = !r.value(QStringLiteral("DATA_ELIMINAZIONE")).isNull();
    if (state == WeightState::Cancelled && !cancelled)
        return false;
    if (state == WeightState::Active && cancelled)
        return false;
    return true;
}

QString AppWeightsLogic::correctQuestion(const AppWeight& w, const QString& oldKg, const QString& newKg) {
    return QStringLiteral("Vuoi Modificare il peso      \r\ndel Luogo    ") + w.place + QStringLiteral("\r\n") +
           QStringLiteral("del giorno   ") + w.date + QStringLiteral("\r\n") + QStringLiteral("ora          ") + w.time +
           QStringLiteral("\r\n") + QStringLiteral(" - Vecchio Peso  ") + oldKg + QStringLiteral("\r\n") +
           QStringLiteral(" - Nuovo Peso    ") + newKg;
}

// Chooses between cancelling and restoring by the same null test as toggle, so the question names
// the action that will follow.
QString AppWeightsLogic::toggleQuestion(const AppWeight& w) {
    return (w.cancelled.isNull() ? QStringLiteral("Sei SICURO di voler ANNULLARE")
                                 : QStringLiteral("Sei SICURO di voler RIATTIVARE")) +
           QStringLiteral("\r\n") + QStringLiteral("la Segnalazione APP ") + QStringLiteral("\r\n") +
           QStringLiteral(" - Luogo       ") + w.place + QStringLiteral("\r\n") + QStringLiteral(" - Quantità Kg ") +
           weightText(w.kg);
}

// Names the stored column once for both uses: the edit field is bound to it and correction takes
// its number of decimals from it.
ColumnRef AppWeightsLogic::weightColumn() {
    return ColumnRef{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("QUANTITA")};
}

// Takes the typed text through reading, comparing, asking and storing. Refused means a message was
// shown and nothing stored, Unchanged that no question was needed, Declined that the user said No.
AppWeightsLogic::Correction AppWeightsLogic::correction(const AppWeight& w, const QString& oldText,
                                                       const QString& newText) {
    bool okOld = false;
    const Decimal oldKg = stoDecimal(oldText, &okOld);
    // The weight as its column keeps it: the figure asked about is the one stored.
    const int kept = columnDecimals(weightColumn());
    const TakenFigure taken = takeFigure(QStringLiteral("KG"), newText, kept >= 0 ? kept : Decimal::kScale);
    // An empty field and a text that is no number get the same message. The second case is
    // recognised by comparing the refusal's wording, so the label "KG" has to be the same in both
    // calls.
    if (taken.empty || taken.refusal == db::notAFigureMessage(QStringLiteral("KG"), newText)) {
        Prompter::instance().message(notNumberText(), Prompter::Kind::Warning);
        return Correction::Refused;
    }
    // Other refusals, such as a figure the column cannot take, are told in their own words.
    if (!taken.ok()) {
        Prompter::instance().message(taken.refusal, Prompter::Kind::Warning);
        return Correction::Refused;
    }
    const Decimal newKg = taken.value;
    // The old weight as stored, whole: one the program cannot compute with
    // is never taken as 0 (nor noted so).
    const db::StoredFigure before = !w.kg.isNull() ? db::figure(w.kg)
                                    : okOld        ? db::figure(oldKg.toVariant())
                                                   : db::StoredFigure();
    // A stored figure that could not be read has no value to compare, so it goes on to the
    // question whatever was typed.
    if (before.isRead() && newKg == before.value())
        return Correction::Unchanged;
    if (!Prompter::instance().question(
            correctQuestion(w, before.isNull() ? QStringLiteral("0") : before.shownAtLeast(0, false),
                            weightText(newKg.toVariant()))))
        return Correction::Declined;
    try {
        // The old figure goes along with the new one, as the figure the question showed and not as
        // a rounded copy.
        events::correctHarvestWeight(w.id, newKg, before);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return Correction::Refused;
    }
    return Correction::Stored;
}

// Cancels an active weight or restores a cancelled one, after the question. False covers a row
// without id, a No and a failed write; the caller re-reads on true.
bool AppWeightsLogic::toggle(const AppWeight& w) {
    // The id is tested first, so that no question appears when there is no weight to act on.
    if (w.id <= 0 || !Prompter::instance().question(toggleQuestion(w)))
        return false;
    try {
        if (w.cancelled.isNull())
            events::cancelHarvestWeight(w.id, Clock::now());
        else
            events::restoreHarvestWeight(w.id);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

// Writes the rows of cancelled weights in red, so that they stand out when all states are listed
// together. Other rows keep the look they came with.
GridRule appWeightsGridRule() {
    GridRule r;
    r.cell = [](const GridCell& c, CellLook& look) {
        if (!c.row(QStringLiteral("DATA_ELIMINAZIONE")).isNull())
            look.font = QColor(255, 0, 0);
    };
    return r;
}

AppWeightsTab::AppWeightsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsInfoAPP"));
    auto* lay = new QVBoxLayout(this);
    lbInfoAPP = named(new StatusLine(this), "lbInfoAPP");
    QFont f = lbInfoAPP->font();
    f.setBold(true);
    lbInfoAPP->setFont(f);
    lay->addWidget(lbInfoAPP);
    list = new RegisterView(appWeightsView(), this);
    list->setObjectName(QStringLiteral("dbNavAPP"));
    list->dbg->setObjectName(QStringLiteral("dbgQta"));
    list->eFiltro->setVisible(false);
    // Weights are neither added nor deleted from this list; cancelling, which can be undone, takes
    // the place of a delete.
    list->btNuovo->setVisible(false);
    list->btElimina->setVisible(false);
    list->dbg->verticalHeader()->setVisible(false);
    lay->addWidget(list, 1);

    auto* bottom = new QHBoxLayout;
    auto* filters = new QGridLayout;
    dtpDaDataAPP = named(new QDateEdit(this), "dtpDaDataAPP");
    dtpADataAPP = named(new QDateEdit(this), "dtpADataAPP");
    for (QDateEdit* d : {dtpDaDataAPP, dtpADataAPP}) {
        // The popup has to be on before calendarWidget() is asked for further down, because
        // without it Qt returns null there. The dates themselves are set in resetFilters.
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbLuogoAPP = named(new QComboBox(this), "cbLuogoAPP");
    cbLuogoAPP->setMinimumWidth(160);
    filters->addWidget(new QLabel(QStringLiteral("Da Data"), this), 0, 0);
    filters->addWidget(dtpDaDataAPP, 1, 0);
    filters->addWidget(new QLabel(QStringLiteral("A Data"), this), 0, 1);
    filters->addWidget(dtpADataAPP, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("Luogo"), this), 0, 2);
    filters->addWidget(cbLuogoAPP, 1, 2);
    rbTutti = named(new QRadioButton(QStringLiteral("Tutti"), this), "rbTutti");
    rbAnnullati = named(new QRadioButton(QStringLiteral("Annullati"), this), "rbAnnullati");
    rbNonAnnullati = named(new QRadioButton(QStringLiteral("NON Annullati"), this), "rbNonAnnullati");
    // Set before the radio buttons are connected, so that building the tab does not start the
    // filter.
    rbTutti->setChecked(true);
    filters->addWidget(rbTutti, 1, 3);
    filters->addWidget(rbAnnullati, 1, 4);
    filters->addWidget(rbNonAnnullati, 1, 5);
    imgResetAPP = imageButton(this, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetAPP, QStringLiteral("116_"));
    imgResetAPP->setObjectName(QStringLiteral("imgResetAPP"));
    filters->addWidget(imgResetAPP, 1, 6);
    btAttivaDisattiva = namedButton(this, "btAttivaDisattiva", QStringLiteral("ATTIVA/DISATTIVA SEGNALAZIONE"));
    filters->addWidget(btAttivaDisattiva, 1, 7);
    bottom->addLayout(filters, 1);
    gbModificaPeso = named(new QGroupBox(QStringLiteral("MODIFICA PESO RACCOLTA APP"), this), "gbModificaPeso");
    auto* gl = new QHBoxLayout(gbModificaPeso);
    gl->addWidget(new QLabel(QStringLiteral("KG"), gbModificaPeso));
    ePesoRAC = namedEdit(gbModificaPeso, "ePesoRAC", 14);
    bindFigureToColumn(ePesoRAC, AppWeightsLogic::weightColumn(), QStringLiteral("KG"));
    gl->addWidget(ePesoRAC);
    bottom->addWidget(gbModificaPeso);
    lay->addLayout(bottom);

    // The weight typed is posted before another row is chosen, before a
    // button, a filter or the list's own refresh and sort act, and when the
    // field is left; answered No it goes back and the action does nothing.
    m_rows = new RowPanel(this, {ePesoRAC}, [this] { return postWeight(); });
    m_rows->guardRows(list->dbg);
    // A new control that filters, moves the row or re-reads the list belongs in this list too, or
    // it would act while a typed weight is still unposted.
    m_rows->guardActions({imgResetAPP, btAttivaDisattiva, dtpDaDataAPP, dtpADataAPP, cbLuogoAPP, rbTutti, rbAnnullati,
                          rbNonAnnullati, list->btPrimo, list->btPrecedente, list->btSuccessivo, list->btUltimo,
                          list->btModifica, list->btAggiorna, list->btEsporta, list->btStampa});
    // During reread the answer is true at once. Storing a weight re-reads the list, and without
    // the flag that refresh would try to post the same field again.
    list->settlePending = [this] { return m_rereading || correggiPeso(); };
    ePesoRAC->installEventFilter(this);
    for (QDateEdit* d : {dtpDaDataAPP, dtpADataAPP}) {
        // Filters when the typing of a date is finished and not at each digit, which would pass
        // through dates nobody meant. A day clicked in the calendar is connected separately.
        connect(d, &QDateEdit::editingFinished, this, [this] { filtrainfoAPP(); });
        if (d->calendarWidget())
            connect(d->calendarWidget(), &QCalendarWidget::clicked, this, [this] { filtrainfoAPP(); });
    }
    // activated comes from the user's choice alone, so setting the index in resetFilters does not
    // filter.
    connect(cbLuogoAPP, qOverload<int>(&QComboBox::activated), this, [this] { filtrainfoAPP(); });
    for (QRadioButton* rb : {rbTutti, rbAnnullati, rbNonAnnullati})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, one off and one on; acting on the second
            // filters once.
            if (on)
                filtrainfoAPP();
        });
    connect(imgResetAPP, &QToolButton::clicked, this, &AppWeightsTab::resetFilters);
    connect(btAttivaDisattiva, &QPushButton::clicked, this, [this] { AttivaDisattivaSegnalazioneAPP(); });
    // The navigator's edit cancels or restores; the grid's right button too.
    disconnect(list->btModifica, nullptr, nullptr, nullptr);
    list->btModifica->setVisible(true);
    connect(list->btModifica, &QPushButton::clicked, this, [this] { AttivaDisattivaSegnalazioneAPP(); });
    list->dbg->setContextMenuPolicy(Qt::CustomContextMenu);
    // The right button opens no menu: it goes straight to the question for the current row.
    connect(list->dbg, &QTableView::customContextMenuRequested, this, [this] { AttivaDisattivaSegnalazioneAPP(); });
    connect(list->dbg, &QTableView::clicked, this, [this] { showCurrent(); });
    // After a re-read or a new filter the field would otherwise keep the weight of a row that may
    // have gone.
    connect(&list->query(), &QAbstractItemModel::modelReset, this, [this] { showCurrent(); });
    for (QPushButton* b : {list->btPrimo, list->btPrecedente, list->btSuccessivo, list->btUltimo})
        connect(b, &QPushButton::clicked, this, [this] { showCurrent(); });
}

// All is the answer for rbTutti and equally when none of the three is checked.
WeightState AppWeightsTab::state() const {
    if (rbAnnullati->isChecked())
        return WeightState::Cancelled;
    if (rbNonAnnullati->isChecked())
        return WeightState::Active;
    return WeightState::All;
}

// The entry for callers outside: a weight still being typed is posted first, and if it is refused
// or declined the list stays as it is.
void AppWeightsTab::refresh() {
    if (correggiPeso())
        reread();
}

// Re-reads without posting, for callers that have posted already and for postWeight itself, where
// going through refresh would post again.
void AppWeightsTab::reread() {
    {
        // The flag is on just for the refresh and goes back to its former value at the end of the
        // block, also if the refresh throws.
        const QScopedValueRollback<bool> rereading(m_rereading, true);
        list->refresh();
    }
    applyFilter();
}

// What the filter controls call: posts first, then filters. applyFilter alone is for callers that
// have dealt with the typed weight.
void AppWeightsTab::filtrainfoAPP() {
    if (correggiPeso())
        applyFilter();
}

void AppWeightsTab::applyFilter() {
    NamedQuery& q = list->query();
    const QDate from = dtpDaDataAPP->date(), to = dtpADataAPP->date();
    // No chosen entry counts as 0, which passes reads as every place.
    const qint64 place = cbLuogoAPP->currentIndex() < 0 ? 0 : cbLuogoAPP->currentData().toLongLong();
    const WeightState s = state();
    q.setFiltered(false);
    // The filter holds copies of the chosen values, so a control changed later has no effect until
    // applyFilter runs again.
    q.setFilter([from, to, place, s](const QSqlRecord& r) { return AppWeightsLogic::passes(r, from, to, place, s); });
    q.setFiltered(true);
    const bool any = list->rowCount() > 0;
    // With no rows left, the grid and the correction box are hidden and the status line says so;
    // both come back with the first filter that finds something.
    list->dbg->setVisible(any);
    gbModificaPeso->setVisible(any);
    lbInfoAPP->setText(any ? QStringLiteral("INFORMAZIONI DA APP") : QStringLiteral("NESSUNA INFORMAZIONE DA APP"));
    // The first row is chosen only when there is no current one, so a selection that outlasts the
    // filter is kept.
    if (any && list->currentRow() < 0)
        list->selectRow(0);
    showCurrent();
}

void AppWeightsTab::resetFilters() {
    if (!correggiPeso())
        return;
    // Runs ahead of the settings below, which therefore have the last word on dates, place and
    // state.
    if (onReset)
        onReset(0);
    const QDate first(Clock::today().year(), 1, 1);
    // From the first of January to tomorrow: on 10/06/2024 the period is 01/01/2024 to 11/06/2024.
    // Should the first date not be valid, it starts 30 days back.
    dtpDaDataAPP->setDate(first.isValid() ? first : Clock::today().addDays(-30));
    dtpADataAPP->setDate(Clock::today().addDays(1));
    // The first entry, or no entry when the list of places is empty.
    cbLuogoAPP->setCurrentIndex(cbLuogoAPP->count() > 0 ? 0 : -1);
    {
        // The radio buttons filter on their own when pressed, not here.
        const QSignalBlocker quiet(rbTutti);
        rbTutti->setChecked(true);
    }
    applyFilter();
}

// Loads the current row into m_shown, m_oldPeso and the field. They must stay together, as a
// correction compares the typed text with the old one and stores under the id of m_shown.
void AppWeightsTab::showCurrent() {
    const int row = list->rowCount() > 0 ? list->currentRow() : -1;
    m_shown = row < 0 ? AppWeight() : AppWeight::of(list->model().rowValues(row));
    m_oldPeso = row < 0 ? QString() : weightText(m_shown.kg);
    ePesoRAC->setText(m_oldPeso);
    // Comes after setText, when the field holds the weight of the row just loaded and not
    // something typed.
    if (m_rows)
        m_rows->loaded();
}

bool AppWeightsTab::eventFilter(QObject* o, QEvent* e) {
    // The field left within the window (Tab, Enter, a click elsewhere) posts
    // what is typed once the press that moved the focus has run: a press
    // guarded above posts it first and, answered No, is not run. A window
    // left for another, or a question that takes the focus, posts nothing.
    if (o == ePesoRAC && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // The queued call belongs to this tab and is dropped if the tab goes first. The event
        // itself still reaches the field below.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(this, [this] { correggiPeso(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(o, e);
}

// Posts what is typed by way of postWeight. A caller that gets false has to leave the row, the
// filters and the list alone.
bool AppWeightsTab::correggiPeso() { return m_rows->post(); }

// Tells RowPanel whether the pending action may go on: yes when the weight was stored or is the
// same, no when it was declined or refused.
bool AppWeightsTab::postWeight() {
    // With no weight shown there is nothing to post, and the action is not held up.
    if (m_shown.id <= 0)
        return true;
    switch (AppWeightsLogic::correction(m_shown, m_oldPeso, figureFieldText(ePesoRAC))) {
    case AppWeightsLogic::Correction::Stored:
        reread();
        return true;
    case AppWeightsLogic::Correction::Unchanged:
        // The same number may have been typed in another form; the field goes back to the text it
        // was loaded with.
        ePesoRAC->setText(m_oldPeso);
        return true;
    case AppWeightsLogic::Correction::Declined:
        // No: the weight stored goes back into the field.
        ePesoRAC->setText(m_oldPeso);
        return false;
    // The refused text stays in the field, so that the user can correct it after the message.
    case AppWeightsLogic::Correction::Refused:
        break;
    }
    return false;
}

// Serves the button, the navigator's edit and the right button. False means that no row was
// chosen, the typed weight was not settled, or toggle stored nothing.
bool AppWeightsTab::AttivaDisattivaSegnalazioneAPP() {
    const int row = list->rowCount() > 0 ? list->currentRow() : -1;
    if (row < 0 || !correggiPeso())
        return false;
    const AppWeight w = AppWeight::of(list->model().rowValues(row));
    const bool stored = AppWeightsLogic::toggle(w);
    // The typed weight was dealt with above, so the list is re-read without posting again.
    if (stored)
        reread();
    return stored;
}

} // namespace orv::harvest
