// The app-treatments tab's lists and actions. Statement text is constant;
// every value is bound and every table is fenced by the current account.
#include "AppTreatments.h"
#include "NotebookHelpers.h"
#include "TreatmentRows.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "events/Events.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/SqlHelpers.h"

#include <QSqlQuery>

namespace orv::notebook {

namespace {

QString S(const char* s) { return QString::fromLatin1(s); }
const QString kCrLf = QStringLiteral("\r\n");

// A scalar subquery for the plan's name. FIRST 1 is needed because one plan can have several rows,
// and more than one result would make the statement fail. The column is joined into the text, so
// it must be a constant of the code and not input; the statement using it has to bind ACCOUNT.
QString plannedName(const QString& column) {
    return QStringLiteral("(SELECT FIRST 1 tp.NOME FROM TRATTAMENTI_PROG tp WHERE tp.ACCOUNT = :ACCOUNT "
                          "AND tp.ID_TRATTAMENTO = %1)")
        .arg(column);
}

// The id of the company of the app user: an operator's company, else the user's.
const QString kUserCompany = QStringLiteral(
    "(CASE WHEN ut.TIPO_UTENTE = 'OPERATORE' THEN (SELECT FIRST 1 o.AZIENDA FROM OPERATORI o WHERE o.ACCOUNT = :ACCOUNT "
    "AND o.ID_UTENTE_ACC_APP = ut.ID_UTENTE_ACC_APP) ELSE ut.AZIENDA END)");

// The company of the first farm on the event's place.
const QString kPlaceCompany =
    QStringLiteral("(SELECT FIRST 1 pd.AZIENDA FROM PODERE pd WHERE pd.ACCOUNT = :ACCOUNT AND pd.LUOGO = e.LUOGO ORDER BY pd.ID)");

// Appends to a statement that already has its WHERE and calls the event table e. Any value other
// than Only or Not leaves the statement as it is, so both kinds are listed.
void importedCondition(QString& sql, AppTreatmentsLogic::Imported imported) {
    if (imported == AppTreatmentsLogic::Imported::Only)
        sql += QStringLiteral(" AND e.TP_IMPORTATO IS NOT NULL");
    else if (imported == AppTreatmentsLogic::Imported::Not)
        sql += QStringLiteral(" AND e.TP_IMPORTATO IS NULL");
}

QString notNullText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

// ---- Lists --------------------------------------------------------------------------

void AppTreatmentsLogic::filtraEventiAPP(const QString& order) {
    // Builds the list of app treatments from one fixed statement, adds a condition and its bind
    // for each filter that is set, and replaces treatments with the result. The dates are always
    // bound, the other filters only when they hold a value, so each placeholder in the text has
    // its bind.
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("DA"), from}, {QStringLiteral("A"), to}};
    // The reading loop below goes by column position, so a column added or moved here has to be
    // followed there and in the numbered ORDER BY. The EXISTS condition leaves out events whose
    // plan no longer has a row.
    QString sql = QStringLiteral(
                      "SELECT DISTINCT e.ID, e.UTENTE, e.LUOGO, e.NOTE, e.TIPO_LAVORAZIONE, e.DATA_LAVORAZIONE, "
                      "e.DATA_EVENTO, e.DATA_ELIMINAZIONE, l.NOME, e.TP_IMPORTATO, e.TRATTAMENTO_PROGRAMMATO, ") +
                  events::sql::whoDidIt(QStringLiteral("ut")) + QStringLiteral(" AS CHI_EFFETTUA, ") +
                  QStringLiteral("(SELECT UPPER(az.NOME_BREVE) FROM AZIENDA az WHERE az.ACCOUNT = :ACCOUNT AND az.ID = ") +
                  kPlaceCompany + QStringLiteral(") AS AZ_DOVE, ") +
                  QStringLiteral("(SELECT az.COLORE FROM AZIENDA az WHERE az.ACCOUNT = :ACCOUNT AND az.ID = ") + kPlaceCompany +
                  QStringLiteral(") AS COLORE_AZ, ") + plannedName(QStringLiteral("e.TRATTAMENTO_PROGRAMMATO")) +
                  QStringLiteral(" AS TIPO_TRATTAMENTO, "
                                 "(SELECT CAST(LIST(DISTINCT p.NOME_PRODOTTO, ',') AS VARCHAR(2000)) FROM TRATTAMENTI_PROG p "
                                 "WHERE p.ACCOUNT = :ACCOUNT AND p.ID_TRATTAMENTO = e.TRATTAMENTO_PROGRAMMATO) AS PRODOTTI, ") +
                  events::sql::plannedState(QStringLiteral("e.TRATTAMENTO_PROGRAMMATO")) +
                  QStringLiteral(" AS STATO, e.NUMERO_DOC_INTERNO, CAST(e.DATA_EVENTO AS DATE) AS DATA "
                                 "FROM EVENTO e JOIN LUOGO l ON l.ACCOUNT = e.ACCOUNT AND l.ID = e.LUOGO "
                                 "JOIN UTENTE ut ON ut.ID = e.UTENTE "
                                 "WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 900 AND e.TRATTAMENTO_PROGRAMMATO IS NOT NULL "
                                 "AND EXISTS (SELECT 1 FROM TRATTAMENTI_PROG tx WHERE tx.ACCOUNT = :ACCOUNT "
                                 "AND tx.ID_TRATTAMENTO = e.TRATTAMENTO_PROGRAMMATO)");
    // Without includiAnnullati only kind 101 with no deletion date is listed; with it, kind 102
    // and rows with a deletion date come in as well.
    sql += includiAnnullati ? QStringLiteral(" AND e.TIPO_LAVORAZIONE IN (101, 102)")
                            : QStringLiteral(" AND e.TIPO_LAVORAZIONE = 101 AND e.DATA_ELIMINAZIONE IS NULL");
    importedCondition(sql, imported);
    if (company) {
        // Uses the same expression that supplies the company name and colour, so the filter agrees
        // with what the row shows. An event on a place without a farm has no company here and
        // drops out once this filter is set.
        sql += QStringLiteral(" AND ") + kPlaceCompany + QStringLiteral(" = :AZ");
        b.insert(QStringLiteral("AZ"), *company);
    }
    if (user) {
        sql += QStringLiteral(" AND e.UTENTE = :UT");
        b.insert(QStringLiteral("UT"), *user);
    }
    if (place) {
        sql += QStringLiteral(" AND e.LUOGO = :LU");
        b.insert(QStringLiteral("LU"), *place);
    }
    if (planned) {
        sql += QStringLiteral(" AND e.TRATTAMENTO_PROGRAMMATO = :TP");
        b.insert(QStringLiteral("TP"), *planned);
    }
    // The cast drops the time, so an event late on the last day still falls inside the range.
    sql += QStringLiteral(" AND CAST(e.DATA_EVENTO AS DATE) BETWEEN :DA AND :A");
    // Positions in ORDER BY count from 1, so 13 is the short company name, which the loop reads as
    // value(12).
    sql += order == QLatin1String("UTENTE")
               ? QStringLiteral(" ORDER BY ut.AZIENDA, e.UTENTE, e.DATA_EVENTO DESC, e.LUOGO, e.TIPO_LAVORAZIONE")
               : QStringLiteral(" ORDER BY e.TRATTAMENTO_PROGRAMMATO DESC, 13, e.DATA_EVENTO DESC");
    // Clearing the list invalidates the pointers handed out by selected(), which is why the
    // actions copy what they need before they reload.
    treatments.clear();
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, b);
    while (q.next()) {
        AppEventRow r;
        r.id = q.value(0).toLongLong();
        r.user = q.value(1).toLongLong();
        r.place = q.value(2).toLongLong();
        r.note = notNullText(q.value(3));
        r.tipoLavorazione = q.value(4).toInt();
        r.dataLavorazione = q.value(5);
        const QDateTime when = q.value(6).toDateTime();
        r.data = when.date();
        r.dataOra = when.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        r.ora = when.toString(QStringLiteral("hh:mm"));
        r.dataEliminazione = q.value(7);
        r.nomeLuogo = notNullText(q.value(8));
        r.tpImportato = q.value(9);
        r.planned = q.value(10).toLongLong();
        r.chiEffettua = notNullText(q.value(11));
        r.azDove = notNullText(q.value(12));
        r.coloreAz = notNullText(q.value(13));
        r.tipoTrattamento = notNullText(q.value(14));
        r.prodotti = notNullText(q.value(15));
        // The state is compared as a whole text in stateColour, so padding blanks are removed
        // here.
        r.stato = q.value(16).toString().trimmed();
        r.numeroDoc = q.value(17);
        treatments << r;
    }
    // Keeps the row number, not the event: 5 becomes 2 when three rows are left, and -1 becomes 0
    // once there are rows. A caller that wants the same event again follows with selectTreatment.
    current = treatments.isEmpty() ? -1 : std::clamp(current, 0, int(treatments.size()) - 1);
}

// Builds the list of unloads the same way, but the company is that of the user who recorded the
// event, not of the place, and the place filter is not used. It also writes the plan of the
// selected treatment into planned, which filtraEventiAPP reads as a filter too; with no treatment
// selected, planned keeps its former value.
void AppTreatmentsLogic::filtraScaricoAPP(const QString& order) {
    // The unloads of the selected app treatment's plan.
    if (const auto* s = selected())
        planned = s->planned;
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("DA"), from}, {QStringLiteral("A"), to}};
    // An unload refers to a plant protection product or a fertilizer, so both tables are joined
    // with LEFT JOIN and COALESCE takes the one present, the first if both are set. ABS drops the
    // sign of the quantity: a stored -2.5 is read as 2.50.
    QString sql =
        QStringLiteral("SELECT DISTINCT e.ID, e.DATA_EVENTO, e.TP_IMPORTATO, e.DATA_LAVORAZIONE, e.DATA_ELIMINAZIONE, e.NOTE, "
                       "CAST(ABS(e.QUANTITA) AS DECIMAL(8,2)), ") +
        events::sql::whoDidIt(QStringLiteral("ut")) + QStringLiteral(", ") + kUserCompany +
        QStringLiteral(" AS ID_AZIENDA, (SELECT az.NOME_BREVE FROM AZIENDA az WHERE az.ACCOUNT = :ACCOUNT AND az.ID = ") +
        kUserCompany + QStringLiteral("), (SELECT az.COLORE FROM AZIENDA az WHERE az.ACCOUNT = :ACCOUNT AND az.ID = ") +
        kUserCompany +
        QStringLiteral("), COALESCE(e.FITOFARMACO, e.FERTILIZZANTE), COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE), "
                       "COALESCE(f.UM_FITO, fe.UM), CASE WHEN e.FITOFARMACO IS NOT NULL THEN 'FITO' ELSE 'FERTI' END, "
                       "e.TRATTAMENTO_PROGRAMMATO, ") +
        plannedName(QStringLiteral("e.TRATTAMENTO_PROGRAMMATO")) +
        QStringLiteral(", e.UTENTE, e.FERTILIZZANTE, e.FITOFARMACO FROM EVENTO e JOIN UTENTE ut ON ut.ID = e.UTENTE "
                       "LEFT JOIN FITOFARMACI f ON f.ACCOUNT = e.ACCOUNT AND f.ID = e.FITOFARMACO "
                       "LEFT JOIN FERTILIZZANTI fe ON fe.ACCOUNT = e.ACCOUNT AND fe.ID = e.FERTILIZZANTE "
                       "WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 701");
    if (!includiAnnullati)
        sql += QStringLiteral(" AND e.DATA_ELIMINAZIONE IS NULL");
    importedCondition(sql, imported);
    if (user) {
        sql += QStringLiteral(" AND e.UTENTE = :UT");
        b.insert(QStringLiteral("UT"), *user);
    }
    if (planned) {
        sql += QStringLiteral(" AND e.TRATTAMENTO_PROGRAMMATO = :TP");
        b.insert(QStringLiteral("TP"), *planned);
    }
    sql += QStringLiteral(" AND CAST(e.DATA_EVENTO AS DATE) BETWEEN :DA AND :A");
    if (company) {
        sql += QStringLiteral(" AND ") + kUserCompany + QStringLiteral(" = :AZ");
        b.insert(QStringLiteral("AZ"), *company);
    }
    // Position 9 is the company id, 2 the event time, 16 the plan, 18 the user, and 19 and 20 the
    // two product ids. The company id is selected for this sort and is not read by the loop, which
    // goes from value(7) to value(9).
    sql += order == QLatin1String("AZIENDA") ? QStringLiteral(" ORDER BY 9, 2 DESC, 18, 19, 20")
                                             : QStringLiteral(" ORDER BY 2 DESC, 16, 19, 20");
    unloads.clear();
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, b);
    while (q.next()) {
        AppUnloadRow r;
        r.id = q.value(0).toLongLong();
        r.data = q.value(1).toDateTime().date();
        r.tpImportato = q.value(2);
        r.dataLavorazione = q.value(3);
        r.dataEliminazione = q.value(4);
        r.note = notNullText(q.value(5));
        r.quantita = Decimal::fromVariant(q.value(6)).toString(2);
        r.chiEffettua = notNullText(q.value(7));
        r.azienda = notNullText(q.value(9));
        r.aziendaColore = notNullText(q.value(10));
        r.product = q.value(11).toLongLong();
        r.prodotto = notNullText(q.value(12));
        r.um = notNullText(q.value(13));
        r.fitoFerti = q.value(14).toString().trimmed();
        r.planned = q.value(15).toLongLong();
        r.tipoTrattamento = notNullText(q.value(16));
        r.user = q.value(17).toLongLong();
        unloads << r;
    }
    // As with the treatments, the row number is kept within the new list and the event itself may
    // change.
    currentUnload = unloads.isEmpty() ? -1 : std::clamp(currentUnload, 0, int(unloads.size()) - 1);
}

// Reloads whichever list is in view. The order text is passed on as it is: "UTENTE" has a meaning
// only for treatments and "AZIENDA" only for unloads, and any other text gives the default sort of
// that list.
void AppTreatmentsLogic::filtraEventi(const QString& order) {
    if (unloadsView)
        filtraScaricoAPP(order);
    else
        filtraEventiAPP(order);
}

// Going back to the treatments only changes the flag and reads nothing. Going to the unloads needs
// a treatment in the list, because the unloads are those of the selected treatment's plan;
// otherwise the view stays on the treatments and false is returned.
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
    // The unload statement has no place condition, so the filter is dropped before its list is
    // read. It stays cleared for the treatments as well.
    place.reset();
    filtraScaricoAPP();
    return true;
}

// Clears the four optional filters and reloads the current view; the imported and includiAnnullati
// choices are left alone. In the unloads view the reload sets planned again from the selected
// treatment.
void AppTreatmentsLogic::reset(const QDate& today) {
    from = QDate(today.year(), today.month(), 1);
    // The day before the first of the next month is the last of this one, whatever its length:
    // from 1 February 2024 it gives 29 February.
    to = from.addMonths(1).addDays(-1);
    company.reset();
    place.reset();
    user.reset();
    planned.reset();
    filtraEventi();
}

// Takes the month in the year of today and leaves the other filters as they are. The month has to
// be 1 to 12, since QDate makes an invalid date of any other number.
void AppTreatmentsLogic::chooseMonth(int month, const QDate& today) {
    from = QDate(today.year(), month, 1);
    to = from.addMonths(1).addDays(-1);
    filtraEventi();
}

// Yellow stands for the in-progress text only; any other text, an empty one included, gives green.
QColor AppTreatmentsLogic::stateColour(const QString& stato) {
    return stato == QLatin1String(events::kInProgressText) ? QColor(255, 255, 0) : QColor(0, 128, 0);
}

QColor AppTreatmentsLogic::rowColour(bool annulled) { return annulled ? QColor(255, 0, 0) : QColor(255, 255, 255); }

// The pointer leads into the list itself and holds only until the list is read again. An empty
// list or a row number out of range gives null, so each caller has to test it.
const AppEventRow* AppTreatmentsLogic::selected() const {
    return current >= 0 && current < treatments.size() ? &treatments.at(current) : nullptr;
}
const AppUnloadRow* AppTreatmentsLogic::selectedUnload() const {
    return currentUnload >= 0 && currentUnload < unloads.size() ? &unloads.at(currentUnload) : nullptr;
}
// If the id is not in the list, current stays where the reload left it, so an event that a filter
// now hides leaves the selection on the row at that position.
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
    // Counts the concluded events of the plan in the database instead of trusting the state in the
    // list, which is as old as the last reload. One such event is enough for the plan to be
    // concluded.
    const bool any = getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), S(events::kTable),
                                          Where()
                                              .eq(QStringLiteral("TIPO_EVENTO"), events::code::kConcluded)
                                              .eq(QStringLiteral("TRATTAMENTO_PROGRAMMATO"), plannedTreatment)) > Decimal();
    return S(any ? events::kConcludedText : events::kInProgressText);
}

bool AppTreatmentsLogic::importedNow(qint64 plannedTreatment) {
    // The plan counts as imported as soon as one of its clock-in events carries an internal
    // document number.
    return getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), S(events::kTable),
                               Where()
                                   .eq(QStringLiteral("TRATTAMENTO_PROGRAMMATO"), plannedTreatment)
                                   .eq(QStringLiteral("TIPO_EVENTO"), events::code::kClockIn)
                                   .notNull(QStringLiteral("NUMERO_DOC_INTERNO")))
           > Decimal();
}

// ---- Actions -------------------------------------------------------------------------

std::optional<qint64> AppTreatmentsLogic::importGate() {
    // Runs the checks in order and stops at the first that fails, after showing its message: a
    // selected row, no plots waiting for a company, a concluded plan, a plan not yet imported. The
    // id given back is that of the plan, not of the selected event.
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
        Prompter::instance().message(QStringLiteral("Il Trattamento è ancora IN CORSO.") + kCrLf +
                                     QStringLiteral("Importazione Impossibile"));
        return std::nullopt;
    }
    if (importedNow(r->planned)) {
        Prompter::instance().message(QStringLiteral("Il Trattamento è già STATO IMPORTATO.") + kCrLf +
                                     QStringLiteral("Importazione Impossibile"));
        return std::nullopt;
    }
    return r->planned;
}

// Decides whether the event form may open and for which record. For any mode other than "MODIFICA"
// the answer is true with record -1, which openFormEventi turns into an insert. On a refusal
// record stays -1, because the id is handed over only at the very end.
bool AppTreatmentsLogic::checkOpenEvent(const QString& mode, qint64& record) {
    record = -1;
    if (mode != QLatin1String("MODIFICA"))
        return true;
    QVariant hours, stamp, deleted;
    qint64 id = 0;
    // The values are copied out of the row of the current view, so the tests below serve both
    // views and do not depend on a pointer into a list that re-enabling reloads.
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
    // Tested before the import stamp, so a row that has both gets the message pointing to the
    // place where it can still be changed.
    if (!hours.isNull()) {
        Prompter::instance().message(
            QStringLiteral("Ore Operatore già importate, modifica Possibile in IMPORTAZIONE TRATTAMENTO"));
        return false;
    }
    if (!stamp.isNull()) {
        Prompter::instance().message(QStringLiteral("Trattamento da APP già importato, modifica Non Possibile"));
        return false;
    }
    // A deleted event must be re-enabled before it can be edited. The method called for this makes
    // its own checks and asks for its own confirmation, so the user answers twice, and a no to
    // either leaves the form closed.
    if (!deleted.isNull()) {
        if (!Prompter::instance().question(QStringLiteral("Evento ANNULLATO. Vuoi Riattivarlo?")))
            return false;
        // Opens only when the re-enable was confirmed.
        const bool done = unloadsView ? ModificaScaricoAPP(QStringLiteral("RIABILITATO"))
                                      : ModificaSingoloEventoAPP(QStringLiteral("RIABILITATO"));
        if (!done)
            return false;
    }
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
    // Relies on checkOpenEvent giving -1 for a new event and the event's id for an existing one.
    req.mode = record > 0 ? OpenMode::Edit : OpenMode::Insert;
    req.args = {{QStringLiteral("modalita"), unloadsView ? QStringLiteral("QDC SCARICO") : QStringLiteral("QDC TRATTAMENTO")},
                {QStringLiteral("caption"), unloadsView ? QStringLiteral(" Scarico Prodotti da QDC")
                                                        : QStringLiteral(" Singolo Evento da QDC")}};
    // Taken after checkOpenEvent, which may have reloaded the list, and before the form opens. The
    // id is kept instead of the row number because the reload can move the row; 0 stands for no
    // selection.
    const qint64 keep = unloadsView ? (selectedUnload() ? selectedUnload()->id : 0) : (selected() ? selected()->id : 0);
    AreaRegistry::current().open(QString::fromLatin1(openers::kEventi), req);
    // Reads the list again whether or not the form changed anything, then goes back to the same
    // event if it is still listed.
    filtraEventi();
    if (unloadsView)
        selectUnload(keep);
    else
        selectTreatment(keep);
}

// Annuls or re-enables the selected treatment event after a confirmation. Only "RIABILITATO"
// re-enables; any other mode annuls, and the text itself is shown in the question. An imported
// event is refused in both directions. True means the change was made, which checkOpenEvent relies
// on.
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
    // The plan is looked up in the database at this moment, since it may have been removed after
    // the list was read. An event cannot come back to a plan that is gone; annulling needs no such
    // test.
    if (reenable && getFieldsWhere(QStringLiteral("ID_TRATTAMENTO"), S(rows::kPlanned),
                                   Where().eq(QStringLiteral("ID_TRATTAMENTO"), r->planned))
                        .isEmpty()) {
        Prompter::instance().message(QStringLiteral("Il Trattamento Programmato di riferimento") + kCrLf +
                                     QStringLiteral("è Stato ANNULLATO.  ") + kCrLf + kCrLf +
                                     QStringLiteral("RIABILITAZIONE Impossibile."));
        return false;
    }
    const QString q = QStringLiteral("SEI SICURO DI VOLER MODIFICARE") + kCrLf + QStringLiteral("COME ") + mode +
                      QStringLiteral(" IL TRATTAMENTO ") + kCrLf + kCrLf + QStringLiteral("\tUtente\t") + r->chiEffettua +
                      kCrLf + QStringLiteral("\tLuogo \t") + r->nomeLuogo + kCrLf + QStringLiteral("\tTipo  \t") +
                      r->tipoTrattamento + kCrLf + QStringLiteral("\tData  \t") + r->data.toString(QStringLiteral("dd/MM/yyyy"));
    if (!Prompter::instance().question(q))
        return false;
    // The id is copied because the reload below replaces the list that r points into.
    const qint64 id = r->id;
    runInUnit([&] {
        if (reenable)
            events::reenableTreatment(id);
        else
            events::annulTreatment(id);
    });
    // An event just annulled stays in the list only while includiAnnullati is set; otherwise
    // selectTreatment finds nothing and the neighbouring row is selected.
    filtraEventiAPP();
    selectTreatment(id);
    return true;
}

// The counterpart for unloads, with the same meaning of mode and the same refusal for imported
// events. It does not look up the plan before re-enabling, and an annulment is passed the current
// time.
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
    const QString q = QStringLiteral("SEI SICURO DI VOLER MODIFICARE") + kCrLf + QStringLiteral("COME ") + mode +
                      QStringLiteral(" LO SCARICO ") + kCrLf + kCrLf + QStringLiteral("\tUtente\t") + r->chiEffettua + kCrLf +
                      QStringLiteral("\tTipo  \t") + r->tipoTrattamento + kCrLf + QStringLiteral("\tData  \t") +
                      r->data.toString(QStringLiteral("dd/MM/yyyy"));
    if (!Prompter::instance().question(q))
        return false;
    // Copied for the same reason as in ModificaSingoloEventoAPP: filtraScaricoAPP clears the list
    // behind r.
    const qint64 id = r->id;
    runInUnit([&] {
        if (mode == QLatin1String("RIABILITATO"))
            events::reenableUnload(id);
        else
            events::annulUnload(id, Clock::now());
    });
    filtraScaricoAPP();
    selectUnload(id);
    return true;
}

// Sets the state of the whole plan behind the selected event. The concluded text concludes it and
// any other text reopens it, so the caller has to pass one of the two state texts. False means
// that nothing was changed.
bool AppTreatmentsLogic::impostaStato(const QString& stato, const QString& ip) {
    const auto* r = selected();
    if (!r)
        return false;
    const bool conclude = stato == QLatin1String(events::kConcludedText);
    // Read from the database, so a plan that was concluded elsewhere after the last reload is not
    // concluded twice.
    const QString now = currentState(r->planned);
    if (now == stato) {
        Prompter::instance().message(conclude ? QStringLiteral("Il Trattamento selezionato è già in stato \"CONCLUSO\".")
                                              : QStringLiteral("Il Trattamento selezionato è già \"IN CORSO\"."));
        return false;
    }
    QString q = QStringLiteral("VUOI IMPOSTARE COME \"") + stato + QStringLiteral("\"") + QString(19, QLatin1Char(' ')) +
                kCrLf + kCrLf + QStringLiteral("\t - Trattamento\t") + r->tipoTrattamento + kCrLf + kCrLf;
    // Only the question for reopening lists the products. They arrive joined by commas, and each
    // comma becomes a new indented line, so "A,B" is shown as two lines.
    if (!conclude) {
        QString products = r->prodotti;
        products.replace(QLatin1Char(','), kCrLf + QStringLiteral("\t\t"));
        q += QStringLiteral("\t - Prodotti\t") + kCrLf + QStringLiteral("\t\t") + products + QLatin1Char('?');
    }
    if (!Prompter::instance().question(q))
        return false;
    // Everything needed after the confirmation is copied here, since r is no longer valid once the
    // list has been reloaded.
    const qint64 plan = r->planned, user = r->user, id = r->id;
    const QString kind = r->tipoTrattamento;
    runInUnit([&] {
        if (conclude)
            events::concludePlanned(plan, user, ip, Clock::now());
        else
            events::reopenPlanned(plan);
    });
    filtraEventiAPP();
    // Selects the first row with the same treatment name, ignoring case, because the event itself
    // may have moved or left the list.
    for (int i = 0; i < treatments.size(); ++i)
        if (treatments.at(i).tipoTrattamento.compare(kind, Qt::CaseInsensitive) == 0) {
            current = i;
            break;
        }
    // After a reopening the original event is preferred; if it is not listed, the row found by
    // name stays selected.
    if (!conclude)
        selectTreatment(id);
    return true;
}

// Marks the whole plan as imported or not imported by hand, so the other events of the plan are
// affected along with the selected one. Only "IMPORTATO" sets the mark; any other mode takes it
// away and deletes the plan's notebook rows, which is what the warning in the question is about.
bool AppTreatmentsLogic::ModificaStatoAPP(const QString& mode) {
    const auto* r = selected();
    if (!r)
        return false;
    const QString q = QStringLiteral("SEI SICURO DI VOLER MODIFICARE") + QString(14, QLatin1Char(' ')) + kCrLf +
                      QStringLiteral("COME ") + mode + QStringLiteral(" IL TRATTAMENTO") + QString(12, QLatin1Char(' ')) +
                      kCrLf + kCrLf + QStringLiteral("\tTipo  \t") + r->tipoTrattamento + kCrLf + QStringLiteral("\tData  \t") +
                      r->data.toString(QStringLiteral("dd/MM/yyyy")) + kCrLf + kCrLf +
                      QStringLiteral("**** ATTENZIONE VERRANNO MODIFICATI ANCHE  ****") + kCrLf + kCrLf +
                      QStringLiteral("****    I TRATTAMENTI IMPORTATI(QDC)     ****");
    if (!Prompter::instance().question(q))
        return false;
    // Copied before the reload: plan for the changes, id for finding the row again.
    const qint64 plan = r->planned, id = r->id;
    // The notebook rows and the stamps go together, or neither.
    runInUnit([&] {
        if (mode == QLatin1String("IMPORTATO")) {
            events::markImportedByHand(plan, Clock::now());
        } else {
            // The condition is the plan alone, so the delete covers all rows of that plan and not
            // just those of the selected event.
            deleteWhere(S(rows::kTreatments), Where().eq(QStringLiteral("ID_TRATTAMENTO"), plan));
            events::markNotImportedByHand(plan);
        }
    });
    // If the imported filter now excludes the event, it drops out of the list and the selection
    // stays on the row at that position.
    filtraEventiAPP();
    selectTreatment(id);
    return true;
}

} // namespace orv::notebook
