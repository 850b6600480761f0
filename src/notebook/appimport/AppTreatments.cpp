// The app-treatments tab's lists, lookups, print and actions. The
// statements are in AppTreatmentsQueries.cpp.
#include "notebook/appimport/AppTreatments.h"
#include "base/Latin1.h"
#include "notebook/NotebookHelpers.h"
#include "notebook/editor/TreatmentRows.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "events/Events.h"
#include "toolkit/AreaRegistry.h"
#include "reports/ReportModule.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"

#include <algorithm>

namespace orv::notebook {

namespace {

const QString kCrLfAppTreatments = QStringLiteral("\r\n");

// Folds null and blank into one empty string, so later tests need only isEmpty(). Trimming also
// lets comparisons such as fitoFerti with "FITO" work on padded CHAR columns.
QString notNullText(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The columns as the print reads them: texts without the blanks of CHAR columns.
QVariantMap trimmed(QVariantMap m) {
    // Only strings are rewritten; dates, numbers and nulls of other types keep their type in the
    // record.
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it.value().typeId() == QMetaType::QString)
            it.value() = it.value().toString().trimmed();
    return m;
}

// Reads a lookup table as id and short name. The order column may differ from the name shown, as
// it does for the places.
QList<AppTreatmentsLogic::Choice> choices(const char* table, const char* order) {
    QList<AppTreatmentsLogic::Choice> out;
    ListSource src{latin1(table)};
    src.columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE")).orderBy(latin1(order));
    for (const QVariantList& r : src.rows())
        out << AppTreatmentsLogic::Choice{r.value(0).toLongLong(), r.value(1).toString().trimmed()};
    return out;
}

// Turns one result row into two forms: typed fields that the actions test, and a record map that
// the print and the heading sort read by column name. A column that only one of the two forms
// receives is invisible to users of the other.
AppEventRow eventRow(QVariantMap m) {
    AppEventRow r;
    r.id = m.value(latin1("ID")).toLongLong();
    r.user = m.value(latin1("UTENTE")).toLongLong();
    r.place = m.value(latin1("LUOGO")).toLongLong();
    r.note = notNullText(m.value(latin1("NOTE")));
    r.tipoLavorazione = m.value(latin1("TIPO_LAVORAZIONE")).toInt();
    r.dataLavorazione = m.value(latin1("DATA_LAVORAZIONE"));
    // One timestamp feeds three fields: 7 May 2024 at 08:05 gives the date, "07/05/2024 08:05" and
    // "08:05". A null timestamp leaves an invalid date and empty texts.
    const QDateTime when = m.value(latin1("DATA_EVENTO")).toDateTime();
    r.data = when.date();
    r.dataOra = when.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    r.ora = when.toString(QStringLiteral("hh:mm"));
    r.dataEliminazione = m.value(latin1("DATA_ELIMINAZIONE"));
    r.nomeLuogo = notNullText(m.value(latin1("NOME_LUOGO")));
    // Kept as a QVariant because the actions test it for null: a value here blocks annulling and
    // editing.
    r.tpImportato = m.value(latin1("TP_IMPORTATO"));
    r.planned = m.value(latin1("TRATTAMENTO_PROGRAMMATO")).toLongLong();
    r.nomeLavoro = notNullText(m.value(latin1("NOME_LAVORO")));
    r.chiEffettua = notNullText(m.value(latin1("CHI_EFFETTUA")));
    r.azDove = notNullText(m.value(latin1("AZ_DOVE")));
    r.coloreAz = notNullText(m.value(latin1("COLORE_AZ")));
    r.tipoTrattamento = notNullText(m.value(latin1("TIPO_TRATTAMENTO")));
    r.prodotti = notNullText(m.value(latin1("PRODOTTI")));
    r.stato = notNullText(m.value(latin1("STATO")));
    r.tpRaggruppamento = notNullText(m.value(latin1("TP_T_RAGGRUPPAMENTO")));
    r.numeroDoc = m.value(latin1("NUMERO_DOC_INTERNO"));
    // The statement's columns are trimmed first and the derived ones added after, so the derived
    // values replace any column of the same name. ORA must be among them or in the statement,
    // since treatmentColumns() sorts by it.
    m = trimmed(m);
    m.insert(latin1("DATA"), r.data);
    m.insert(latin1("ORA"), r.ora);
    m.insert(latin1("DATA_ORA"), r.dataOra);
    m.insert(latin1("STATO"), r.stato);
    // The replacement works on a copy: "A,B" prints as "A, B", while r.prodotti keeps its bare
    // commas for impostaStato() to split into lines.
    m.insert(latin1("PRODOTTI_ELENCO"), QString(r.prodotti).replace(QLatin1Char(','), QStringLiteral(", ")));
    // For a treatment event the document number decides whether it prints as imported; for an
    // unload, in unloadRow(), it is the import stamp.
    m.insert(latin1("IMPORTATO"), r.numeroDoc.isNull() ? QString() : QStringLiteral("SI"));
    m.insert(latin1("ANNULLATO"), r.annulled() ? QStringLiteral("SI") : QString());
    r.record = m;
    return r;
}

// Counterpart of eventRow() for stock unloads. The formatted quantity goes only into the typed
// field; the record keeps the statement's QUANTITA, so sorting does not work on text such as
// "100.000,00".
AppUnloadRow unloadRow(QVariantMap m) {
    AppUnloadRow r;
    r.id = m.value(latin1("ID")).toLongLong();
    r.data = m.value(latin1("DATA_EVENTO")).toDateTime().date();
    r.tpImportato = m.value(latin1("TP_IMPORTATO"));
    r.dataLavorazione = m.value(latin1("DATA_LAVORAZIONE"));
    r.dataEliminazione = m.value(latin1("DATA_ELIMINAZIONE"));
    r.note = notNullText(m.value(latin1("NOTE")));
    // Every unload listed whole, with two decimals and any further one its
    // column keeps ("100.000,00", "0,125").
    r.quantita = db::figure(m.value(latin1("QUANTITA"))).shownAtLeast(2);
    r.chiEffettua = notNullText(m.value(latin1("CHI_EFFETTUA")));
    r.company = m.value(latin1("ID_AZIENDA")).toLongLong();
    r.azienda = notNullText(m.value(latin1("AZIENDA_NOME")));
    r.aziendaColore = notNullText(m.value(latin1("AZIENDA_COLORE")));
    r.product = m.value(latin1("PRODOTTO_ID")).toLongLong();
    r.prodotto = notNullText(m.value(latin1("PRODOTTO")));
    r.um = notNullText(m.value(latin1("UM")));
    r.fitoFerti = notNullText(m.value(latin1("FITO_FERTI")));
    r.planned = m.value(latin1("ID_TIPO_TRATTAMENTO")).toLongLong();
    r.tipoTrattamento = notNullText(m.value(latin1("TIPO_TRATTAMENTO")));
    r.user = m.value(latin1("UTENTE")).toLongLong();
    m = trimmed(m);
    m.insert(latin1("DATA"), r.data);
    m.insert(latin1("IMPORTATO"), r.tpImportato.isNull() ? QString() : QStringLiteral("SI"));
    m.insert(latin1("ANNULLATO"), r.annulled() ? QStringLiteral("SI") : QString());
    r.record = m;
    return r;
}

} // namespace

// ---- Lookups ---------------------------------------------------------------------

void AppTreatmentsLogic::loadLookups() {
    aziende = choices("AZIENDA", "NOME_BREVE");
    // The places are shown by short name but ordered by NOME, so the list may not look
    // alphabetical.
    luoghi = choices("LUOGO", "NOME");
    utenti = apptq::appUsers();
}

// Rereads the planned treatments that have app events in the period and drops the chosen one when
// it is no longer offered; otherwise the filter would hold a choice the user cannot see.
void AppTreatmentsLogic::loadTipoTrattaApp() {
    tipiTrattaApp = apptq::plannedWithAppEvents(from, to);
    if (planned && !holds(tipiTrattaApp, *planned))
        planned.reset();
}

bool AppTreatmentsLogic::holds(const QList<Choice>& list, qint64 id) {
    return std::any_of(list.begin(), list.end(), [id](const Choice& c) { return c.id == id; });
}

// ---- Lists --------------------------------------------------------------------------

void AppTreatmentsLogic::filtraEventiAPP(const QString& order) {
    // Emptying the list invalidates pointers obtained from selected(). Callers that need the row
    // afterwards copy its id first and find it again with selectTreatment().
    treatments.clear();
    // Only the order "UTENTE" changes the statement; another text reads the rows in its usual
    // order.
    const QList<QVariantMap> rows = apptq::treatments(filter(), order == QLatin1String("UTENTE"));
    for (const QVariantMap& m : rows)
        treatments << eventRow(m);
    sortTreatments();
    // Keeps the row index within the new list: index 7 with five rows becomes 4, -1 with rows
    // becomes 0, and an empty list gives -1. The index may now stand on a different event.
    current = treatments.isEmpty() ? -1 : std::clamp(current, 0, int(treatments.size()) - 1);
    loadTipoTrattaApp();
}

void AppTreatmentsLogic::filtraScaricoAPP(const QString& order) {
    // The unloads of the selected app treatment's plan, when the plan is in
    // the planned-treatment list; otherwise that choice shows nothing.
    const auto* s = selected();
    // tipiTrattaApp must already be loaded, which filtraEventiAPP() does at its end. The choice is
    // set before filter() is called, so that the filter is built from the new value.
    if (s && holds(tipiTrattaApp, s->planned))
        planned = s->planned;
    else
        planned.reset();
    apptq::Filter f = filter();
    // The place is cleared in this copy alone, so the unloads are read without it whatever the
    // member holds.
    f.place.reset();
    unloads.clear();
    for (const QVariantMap& m : apptq::unloads(f, order == QLatin1String("AZIENDA")))
        unloads << unloadRow(m);
    sortUnloads();
    currentUnload = unloads.isEmpty() ? -1 : std::clamp(currentUnload, 0, int(unloads.size()) - 1);
}

void AppTreatmentsLogic::filtraEventi(const QString& order) {
    if (unloadsView)
        filtraScaricoAPP(order);
    else
        filtraEventiAPP(order);
}

// Going back to the treatments only flips the flag and keeps the list already loaded. Going to the
// unloads needs a loaded treatment, because they are read for the selected treatment's plan; with
// an empty list the view stays on the treatments.
bool AppTreatmentsLogic::switchView(bool toUnloads) {
    if (!toUnloads) {
        unloadsView = false;
        return true;
    }
    if (treatments.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Trattamento selezionato."));
        unloadsView = false;
        return false;
    }
    unloadsView = true;
    // This clears the user's choice itself, so a later refresh of the treatments is no longer
    // limited to that place either.
    place.reset();
    filtraScaricoAPP();
    return true;
}

// Returns the period to the current month and clears the four choices, but leaves the view, the
// imported choice and the annulled option as they are. The list of the view in use is then read
// again.
void AppTreatmentsLogic::reset(const QDate& today) {
    from = QDate(today.year(), today.month(), 1);
    // One month on and one day back gives the last day whatever the month's length: from 1
    // February 2024, through 1 March, to 29 February.
    to = from.addMonths(1).addDays(-1);
    company.reset();
    place.reset();
    user.reset();
    planned.reset();
    filtraEventi();
}

// Takes the month in today's year and keeps the other filters. The month must be 1 to 12, or both
// dates become invalid.
void AppTreatmentsLogic::chooseMonth(int month, const QDate& today) {
    from = QDate(today.year(), month, 1);
    to = from.addMonths(1).addDays(-1);
    filtraEventi();
}

// ---- Print ---------------------------------------------------------------------------

QString AppTreatmentsLogic::printPeriod() const {
    // Describes the filters under which the list was read, for example "Dal 01/05/2024 al
    // 31/05/2024  -  Solo Importati  -  Annullati inclusi".
    QString t = QStringLiteral("Dal ") + from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" al ") +
                to.toString(QStringLiteral("dd/MM/yyyy"));
    t += imported == Imported::Only  ? QStringLiteral("  -  Solo Importati")
         : imported == Imported::Not ? QStringLiteral("  -  Solo NON Importati")
                                     : QStringLiteral("  -  Importati e NON Importati");
    if (includiAnnullati)
        t += QStringLiteral("  -  Annullati inclusi");
    return t;
}

// Hands the print the records in the order the list has now, including a heading sort, and only
// for the view in use.
std::shared_ptr<reports::MemoryRows> AppTreatmentsLogic::printRows() const {
    auto rows = std::make_shared<reports::MemoryRows>();
    if (unloadsView)
        for (const AppUnloadRow& r : unloads)
            rows->addRow(r.record);
    else
        for (const AppEventRow& r : treatments)
            rows->addRow(r.record);
    return rows;
}

// Reads the list again before printing, so the paper shows the database's present rows rather than
// those on screen. Returns false both when there is nothing to print and when the report's print
// call returns false.
bool AppTreatmentsLogic::stampa(QWidget* owner) {
    // The unloads are requested by company and the treatments by user; these are the two order
    // words the filter methods recognise.
    filtraEventi(unloadsView ? QStringLiteral("AZIENDA") : QStringLiteral("UTENTE"));
    const bool empty = unloadsView ? unloads.isEmpty() : treatments.isEmpty();
    bool printed = false;
    if (empty) {
        Prompter::instance().message(QStringLiteral("Nessun record Rilevato"));
    } else {
        reports::ReportModule& m = reports::MDBReport();
        const QString query = unloadsView ? QStringLiteral("SQLScarico") : QStringLiteral("SQLEventi");
        m.query(query).setRows(printRows());
        reports::Report& rep = m.report(unloadsView ? QStringLiteral("ppScarico") : QStringLiteral("ppStampaEventi"));
        // The letterhead replaces the whole parameter set, so PERIODO has to be added after it.
        rep.parameters = reports::letterhead();
        rep.parameters.insert(QStringLiteral("PERIODO"), printPeriod());
        rep.loadFromFile(unloadsView ? unloadsLayout() : treatmentsLayout());
        printed = rep.print(owner);
    }
    // The print closes the list: it shows nothing until the next refresh.
    if (unloadsView) {
        unloads.clear();
        currentUnload = -1;
    } else {
        treatments.clear();
        current = -1;
    }
    return printed;
}

// ---- Colours -------------------------------------------------------------------------

QColor AppTreatmentsLogic::companyColour(const QString& colore) {
    // A blank name or clWindowText, in either letter case, gives an invalid QColor, which tells
    // the caller that the company has no colour of its own.
    if (colore.trimmed().isEmpty() || colore.trimmed().compare(QStringLiteral("clWindowText"), Qt::CaseInsensitive) == 0)
        return {};
    return colorFromName(colore.trimmed());
}

// Without a company colour the cell is white whatever the product. Otherwise "FITO" is red and
// other kinds are green.
QColor AppTreatmentsLogic::productColour(const AppUnloadRow& r) {
    if (r.aziendaColore.isEmpty())
        return QColor(255, 255, 255);
    return r.fitoFerti == QLatin1String("FITO") ? QColor(255, 0, 0) : QColor(0, 128, 0);
}

// Only the exact in-progress text gives yellow; another state, an empty one included, gives green.
QColor AppTreatmentsLogic::stateColour(const QString& stato) {
    return stato == QLatin1String(events::kInProgressText) ? QColor(255, 255, 0) : QColor(0, 128, 0);
}

QColor AppTreatmentsLogic::rowColour(bool annulled) { return annulled ? QColor(255, 0, 0) : QColor(255, 255, 255); }

// ---- Title clicks ------------------------------------------------------------------------

QStringList AppTreatmentsLogic::treatmentColumns() {
    return {latin1("NUMERO_DOC_INTERNO"), latin1("DATA_EVENTO"), latin1("ORA"), latin1("STATO"), latin1("NOME_LUOGO"), latin1("AZ_DOVE"),
            latin1("CHI_EFFETTUA"), latin1("TIPO_TRATTAMENTO")};
}

// Same rule as treatmentColumns(), for the unloads: column 8, for instance, is QUANTITA.
QStringList AppTreatmentsLogic::unloadColumns() {
    return {latin1("TP_IMPORTATO"), latin1("DATA_EVENTO"), latin1("AZIENDA_NOME"), latin1("CHI_EFFETTUA"), latin1("TIPO_TRATTAMENTO"),
            latin1("FITO_FERTI"), latin1("PRODOTTO"), latin1("UM"), latin1("QUANTITA"), latin1("NOTE")};
}

// Works on a copy of the current view's sort; the overload below stores it and applies it. Each
// view has its own sort, so switching views does not carry a heading over.
void AppTreatmentsLogic::OrderColumn(int column) {
    ColumnSort order = unloadsView ? m_unloadsSort : m_treatmentsSort;
    order.click(column);
    OrderColumn(order);
}

void AppTreatmentsLogic::OrderColumn(const ColumnSort& order) {
    const QStringList fields = unloadsView ? unloadColumns() : treatmentColumns();
    // A negative column stores the choice but leaves the rows where they are; the statement's
    // order returns with the next refresh. A column past the end changes nothing at all.
    if (order.column < 0) {
        // No heading chosen: the list is read in the statement's order again.
        (unloadsView ? m_unloadsSort : m_treatmentsSort) = order;
        return;
    }
    if (order.column >= fields.size())
        return;
    if (unloadsView) {
        // Sorting moves rows but not the index, so the selected row is remembered by id and looked
        // up again afterwards.
        const qint64 keep = selectedUnload() ? selectedUnload()->id : 0;
        m_unloadsSort = order;
        sortUnloads();
        selectUnload(keep);
    } else {
        const qint64 keep = selected() ? selected()->id : 0;
        m_treatmentsSort = order;
        sortTreatments();
        selectTreatment(keep);
    }
}

void AppTreatmentsLogic::sortTreatments() {
    // Without a heading the rows stay as the statement returned them. The filter methods call this
    // after each read, so a chosen heading survives a refresh.
    if (m_treatmentsSort.column < 0)
        return;
    const QString field = treatmentColumns().value(m_treatmentsSort.column);
    m_treatmentsSort.apply(treatments, [&field](const AppEventRow& r) { return r.record.value(field); });
}

void AppTreatmentsLogic::sortUnloads() {
    if (m_unloadsSort.column < 0)
        return;
    const QString field = unloadColumns().value(m_unloadsSort.column);
    m_unloadsSort.apply(unloads, [&field](const AppUnloadRow& r) { return r.record.value(field); });
}

// The pointer leads into the list itself and holds only until the list is next refreshed, sorted
// or cleared. It is null when the index is -1 or past the end.
const AppEventRow* AppTreatmentsLogic::selected() const {
    return current >= 0 && current < treatments.size() ? &treatments.at(current) : nullptr;
}
const AppUnloadRow* AppTreatmentsLogic::selectedUnload() const {
    return currentUnload >= 0 && currentUnload < unloads.size() ? &unloads.at(currentUnload) : nullptr;
}
// An id that is not listed leaves the selection unchanged, so after a refresh the index set by the
// clamp stands.
void AppTreatmentsLogic::selectTreatment(qint64 id) {
    for (int i = 0; i < treatments.size(); ++i)
        if (treatments.at(i).id == id)
            current = i;
}
void AppTreatmentsLogic::selectUnload(qint64 id) {
    for (int i = 0; i < unloads.size(); ++i)
        if (unloads.at(i).id == id)
            currentUnload = i;
}

// ---- The plan's state now --------------------------------------------------------------

QString AppTreatmentsLogic::currentState(qint64 plannedTreatment) {
    const bool any = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), latin1(events::kTable),
                                          Where()
                                              .eq(QStringLiteral("TIPO_EVENTO"), events::code::kConcluded)
                                              .eq(QStringLiteral("TRATTAMENTO_PROGRAMMATO"), plannedTreatment)) > Decimal();
    return latin1(any ? events::kConcludedText : events::kInProgressText);
}

// A plan counts as imported as soon as one of its clock-in events carries a document number.
bool AppTreatmentsLogic::importedNow(qint64 plannedTreatment) {
    return getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), latin1(events::kTable),
                               Where()
                                   .eq(QStringLiteral("TRATTAMENTO_PROGRAMMATO"), plannedTreatment)
                                   .eq(QStringLiteral("TIPO_EVENTO"), events::code::kClockIn)
                                   .notNull(QStringLiteral("NUMERO_DOC_INTERNO")))
           > Decimal();
}

// ---- Actions -------------------------------------------------------------------------

std::optional<qint64> AppTreatmentsLogic::importGate() {
    const auto* r = selected();
    if (!r) {
        Prompter::instance().message(QStringLiteral("Nessun Evento Selezionato."));
        return std::nullopt;
    }
    // Plots created in the app go to their company first.
    if (const QString waiting = eventiconLuoghiDaAssegnare(); !waiting.isEmpty()) {
        Prompter::instance().message(waiting);
        return std::nullopt;
    }
    // Another computer may have concluded or imported it meanwhile.
    if (currentState(r->planned) != QLatin1String(events::kConcludedText)) {
        Prompter::instance().message(QStringLiteral("Il Trattamento è ancora IN CORSO.") + kCrLfAppTreatments +
                                     QStringLiteral("Importazione Impossibile"));
        return std::nullopt;
    }
    if (importedNow(r->planned)) {
        Prompter::instance().message(QStringLiteral("Il Trattamento è già STATO IMPORTATO.") + kCrLfAppTreatments +
                                     QStringLiteral("Importazione Impossibile"));
        return std::nullopt;
    }
    return r->planned;
}

// Decides whether the event form may open and for which record. Any mode but "MODIFICA" passes
// with record -1, which openFormEventi() turns into an insert; a refusal also leaves -1.
bool AppTreatmentsLogic::checkOpenEvent(const QString& mode, qint64& record) {
    record = -1;
    if (mode != QLatin1String("MODIFICA"))
        return true;
    QVariant hours, stamp, deleted;
    // Both row types are reduced to the same four values, so the checks below serve either view
    // and no longer depend on the list.
    qint64 id = 0;
    if (unloadsView) {
        const auto* u = selectedUnload();
        if (!u)
            return false;
        id = u->id;
        hours = u->dataLavorazione;
        stamp = u->tpImportato;
        deleted = u->dataEliminazione;
    } else {
        const auto* r = selected();
        if (!r)
            return false;
        id = r->id;
        hours = r->dataLavorazione;
        stamp = r->tpImportato;
        deleted = r->dataEliminazione;
    }
    // Imported hours are tested before the import stamp because their message points the user to
    // another place for the change, while the stamp rules it out.
    if (!hours.isNull()) {
        Prompter::instance().message(
            QStringLiteral("Ore Operatore già importate, modifica Possibile in IMPORTAZIONE TRATTAMENTO"));
        return false;
    }
    if (!stamp.isNull()) {
        Prompter::instance().message(QStringLiteral("Trattamento da APP già importato, modifica Non Possibile"));
        return false;
    }
    // The re-enabling method asks its own confirmation after this one, so the user answers twice,
    // and it may still refuse.
    if (!deleted.isNull()) {
        if (!Prompter::instance().question(QStringLiteral("Evento ANNULLATO. Vuoi Riattivarlo?")))
            return false;
        // Opens only when the re-enable was confirmed.
        const bool done = unloadsView ? ModificaScaricoAPP(QStringLiteral("RIABILITATO"))
                                      : ModificaSingoloEventoAPP(QStringLiteral("RIABILITATO"));
        if (!done)
            return false;
    }
    // The saved id is used because re-enabling has by now rebuilt the list the row came from.
    record = id;
    return true;
}

void AppTreatmentsLogic::openFormEventi(const QString& mode, QWidget* owner) {
    qint64 record = -1;
    if (!checkOpenEvent(mode, record))
        return;
    OpenRequest req;
    req.owner = owner;
    req.record = record;
    // checkOpenEvent() leaves -1 for a new event, so a positive id alone selects editing.
    req.mode = record > 0 ? OpenMode::Edit : OpenMode::Insert;
    req.args = {{QStringLiteral("modalita"), unloadsView ? QStringLiteral("QDC SCARICO") : QStringLiteral("QDC TRATTAMENTO")},
                {QStringLiteral("caption"), unloadsView ? QStringLiteral(" Scarico Prodotti da QDC")
                                                        : QStringLiteral(" Singolo Evento da QDC")}};
    // Remembered before the refresh below rebuilds the list; 0 stands for no selection.
    const qint64 keep = unloadsView ? (selectedUnload() ? selectedUnload()->id : 0) : (selected() ? selected()->id : 0);
    AreaRegistry::current().open(QString::fromLatin1(openers::kEventi), req);
    filtraEventi();
    if (unloadsView)
        selectUnload(keep);
    else
        selectTreatment(keep);
}

// "RIABILITATO" re-enables the event and any other mode annuls it; the word also appears as it is
// in the question. An event with an import stamp is refused both ways.
bool AppTreatmentsLogic::ModificaSingoloEventoAPP(const QString& mode) {
    const auto* r = selected();
    if (!r) {
        Prompter::instance().message(QStringLiteral("Nessun Record Presente."));
        return false;
    }
    if (!r->tpImportato.isNull()) {
        Prompter::instance().message(QStringLiteral("Evento già IMPORTATO Annullamento Impossibile."));
        return false;
    }
    const bool reenable = mode == QLatin1String("RIABILITATO");
    // An event can come back only while its planned treatment still exists. Annulling skips this
    // check.
    if (reenable && getFieldsWhere(QStringLiteral("ID_TRATTAMENTO"), latin1(rows::kPlanned),
                                   Where().eq(QStringLiteral("ID_TRATTAMENTO"), r->planned))
                        .isEmpty()) {
        Prompter::instance().message(QStringLiteral("Il Trattamento Programmato di riferimento") + kCrLfAppTreatments +
                                     QStringLiteral("è Stato ANNULLATO.  ") + kCrLfAppTreatments + kCrLfAppTreatments +
                                     QStringLiteral("RIABILITAZIONE Impossibile."));
        return false;
    }
    const QString q = QStringLiteral("SEI SICURO DI VOLER MODIFICARE") + kCrLfAppTreatments + QStringLiteral("COME ") + mode +
                      QStringLiteral(" IL TRATTAMENTO ") + kCrLfAppTreatments + kCrLfAppTreatments + QStringLiteral("\tUtente\t") + r->chiEffettua +
                      kCrLfAppTreatments + QStringLiteral("\tLuogo \t") + r->nomeLuogo + kCrLfAppTreatments + QStringLiteral("\tTipo  \t") +
                      r->tipoTrattamento + kCrLfAppTreatments + QStringLiteral("\tData  \t") + r->data.toString(QStringLiteral("dd/MM/yyyy"));
    if (!Prompter::instance().question(q))
        return false;
    // The refresh empties the list that r points into, so only this copy may be used after it.
    const qint64 id = r->id;
    runInUnit([&] {
        if (reenable)
            events::reenableTreatment(id);
        else
            events::annulTreatment(id);
    });
    filtraEventiAPP();
    selectTreatment(id);
    return true;
}

// The same steps as for a single event, applied to the selected unload, but without looking for
// the planned treatment. Annulling also records the current time.
bool AppTreatmentsLogic::ModificaScaricoAPP(const QString& mode) {
    const auto* r = selectedUnload();
    if (!r) {
        Prompter::instance().message(QStringLiteral("Nessun Record Presente."));
        return false;
    }
    if (!r->tpImportato.isNull()) {
        Prompter::instance().message(QStringLiteral("Evento già IMPORTATO Modifica Impossibile."));
        return false;
    }
    const QString q = QStringLiteral("SEI SICURO DI VOLER MODIFICARE") + kCrLfAppTreatments + QStringLiteral("COME ") + mode +
                      QStringLiteral(" LO SCARICO ") + kCrLfAppTreatments + kCrLfAppTreatments + QStringLiteral("\tUtente\t") + r->chiEffettua + kCrLfAppTreatments +
                      QStringLiteral("\tTipo  \t") + r->tipoTrattamento + kCrLfAppTreatments + QStringLiteral("\tData  \t") +
                      r->data.toString(QStringLiteral("dd/MM/yyyy"));
    if (!Prompter::instance().question(q))
        return false;
    const qint64 id = r->id;
    runInUnit([&] {
        if (mode == QLatin1String("RIABILITATO"))
            events::reenableUnload(id);
        else
            events::annulUnload(id, Clock::now());
    });
    // The unloads are read again for the selected treatment's plan, so the view keeps its subject.
    filtraScaricoAPP();
    selectUnload(id);
    return true;
}

// The concluded text concludes the plan and any other text reopens it. The change applies to the
// whole plan, though it starts from one selected event.
bool AppTreatmentsLogic::impostaStato(const QString& stato, const QString& ip) {
    const auto* r = selected();
    if (!r)
        return false;
    const bool conclude = stato == QLatin1String(events::kConcludedText);
    // The state is read afresh, so a change made meanwhile on another computer ends here with a
    // message instead of being applied twice.
    const QString now = currentState(r->planned);
    if (now == stato) {
        Prompter::instance().message(conclude ? QStringLiteral("Il Trattamento selezionato è già in stato \"CONCLUSO\".")
                                              : QStringLiteral("Il Trattamento selezionato è già \"IN CORSO\"."));
        return false;
    }
    QString q = QStringLiteral("VUOI IMPOSTARE COME \"") + stato + QStringLiteral("\"") + QString(19, QLatin1Char(' ')) +
                kCrLfAppTreatments + kCrLfAppTreatments + QStringLiteral("\t - Trattamento\t") + r->tipoTrattamento + kCrLfAppTreatments + kCrLfAppTreatments;
    if (!conclude) {
        QString products = r->prodotti;
        // Puts each product on its own indented line: "A,B" becomes A, a line break, two tabs,
        // then B.
        products.replace(QLatin1Char(','), kCrLfAppTreatments + QStringLiteral("\t\t"));
        q += QStringLiteral("\t - Prodotti\t") + kCrLfAppTreatments + QStringLiteral("\t\t") + products + QLatin1Char('?');
    }
    if (!Prompter::instance().question(q))
        return false;
    // Copied out because the row pointer does not outlive the refresh, while the id and the
    // treatment type are needed after it.
    const qint64 plan = r->planned, user = r->user, id = r->id;
    const QString kind = r->tipoTrattamento;
    runInUnit([&] {
        if (conclude)
            events::concludePlanned(plan, user, ip, Clock::now());
        else
            events::reopenPlanned(plan);
    });
    filtraEventiAPP();
    // Settles on the first row of the same treatment type, ignoring case. After reopening, the
    // original event is then selected instead if it is still listed; after concluding, this first
    // match stays.
    for (int i = 0; i < treatments.size(); ++i)
        if (treatments.at(i).tipoTrattamento.compare(kind, Qt::CaseInsensitive) == 0) {
            current = i;
            break;
        }
    if (!conclude)
        selectTreatment(id);
    return true;
}

// Marks the whole plan of the selected event as imported or not by hand. Any mode but "IMPORTATO"
// takes the second path, which also deletes the plan's notebook rows; the question warns of this.
bool AppTreatmentsLogic::ModificaStatoAPP(const QString& mode) {
    const auto* r = selected();
    if (!r)
        return false;
    const QString q = QStringLiteral("SEI SICURO DI VOLER MODIFICARE") + QString(14, QLatin1Char(' ')) + kCrLfAppTreatments +
                      QStringLiteral("COME ") + mode + QStringLiteral(" IL TRATTAMENTO") + QString(12, QLatin1Char(' ')) +
                      kCrLfAppTreatments + kCrLfAppTreatments + QStringLiteral("\tTipo  \t") + r->tipoTrattamento + kCrLfAppTreatments + QStringLiteral("\tData  \t") +
                      r->data.toString(QStringLiteral("dd/MM/yyyy")) + kCrLfAppTreatments + kCrLfAppTreatments +
                      QStringLiteral("**** ATTENZIONE VERRANNO MODIFICATI ANCHE  ****") + kCrLfAppTreatments + kCrLfAppTreatments +
                      QStringLiteral("****    I TRATTAMENTI IMPORTATI(QDC)     ****");
    if (!Prompter::instance().question(q))
        return false;
    const qint64 plan = r->planned, id = r->id;
    // The notebook rows and the stamps go together, or neither.
    runInUnit([&] {
        if (mode == QLatin1String("IMPORTATO")) {
            events::markImportedByHand(plan, Clock::now());
        } else {
            // The notebook rows are found by the plan's id, which they hold as ID_TRATTAMENTO.
            deleteWhere(latin1(rows::kTreatments), Where().eq(QStringLiteral("ID_TRATTAMENTO"), plan));
            events::markNotImportedByHand(plan);
        }
    });
    // The callback is optional and runs after the unit of work, so whoever refreshes on it reads
    // the register without the deleted rows.
    if (mode != QLatin1String("IMPORTATO") && notebookRowsDeleted)
        notebookRowsDeleted();
    filtraEventiAPP();
    selectTreatment(id);
    return true;
}

} // namespace orv::notebook
