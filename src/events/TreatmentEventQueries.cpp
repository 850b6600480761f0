// Statement text of the treatment editor's reads of EVENTO. Tables and
// columns are constants of this file; ids are bound and each statement
// carries the account.
#include "Events.h"
#include "TreatmentEvents.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "data/ExactValues.h"
#include "data/StoredFigure.h"
#include "data/Session.h"
#include "toolkit/editors/TextLimits.h"

#include <QSqlQuery>

namespace orv::events {

namespace {

// Reads the unload and clock rows that EVENTO holds for one planned treatment, and writes the
// unloads entered or corrected by the office. Each read joins a shared condition or its own text
// with a bind map, and the two must name the same placeholders, so a change to one needs the same
// change in the other. Column names are joined into the text because a placeholder can only stand
// for a value. Single quantities come back as db::StoredFigure, while unloadedQuantity answers a
// Decimal ready to compute with.
const char* productColumn(UnloadProduct kind) { return kind == UnloadProduct::Ferti ? "FERTILIZZANTE" : "FITOFARMACO"; }

// Fills the four placeholders of unloadCondition. The product id goes in without its kind, because
// the kind is already settled by the column that the condition names.
QVariantMap unloadBinds(qint64 plannedTreatment, qint64 product) {
    return {{QStringLiteral("ACCOUNT"), accountUtente()},
            {QStringLiteral("TP"), plannedTreatment},
            {QStringLiteral("PROD"), product},
            {QStringLiteral("TIPO"), code::kUnload}};
}

// The caller must alias EVENTO as e. The kind decides which column the id is compared with:
// product 12 asked as Ferti gives "e.FERTILIZZANTE = :PROD" and does not match a row whose only
// product is FITOFARMACO 12.
QString unloadCondition(UnloadProduct kind) {
    return QStringLiteral(" WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = :TIPO AND e.TRATTAMENTO_PROGRAMMATO = :TP"
                          " AND e.") +
           QString::fromLatin1(productColumn(kind)) + QStringLiteral(" = :PROD AND ") + sql::notImported(QStringLiteral("e")) +
           QStringLiteral(" AND ") + sql::liveRow(QStringLiteral("e"));
}

// Clock rows of the planned treatment's execution, neither imported nor cancelled.
QString executionCondition() {
    // Leaves out imported rows, where executionDaysWhere keeps them. The two conditions are
    // separate on purpose of their use: here the events still to be taken in, there the days
    // already worked.
    return QStringLiteral(" WHERE e.ACCOUNT = :ACCOUNT AND e.TRATTAMENTO_PROGRAMMATO = :TP"
                          " AND e.TIPO_LAVORAZIONE = :LAV AND ") +
           sql::notImported(QStringLiteral("e")) + QStringLiteral(" AND ") + sql::liveRow(QStringLiteral("e"));
}

} // namespace

// SUM over no rows is null in SQL, so COALESCE turns a treatment without unloads into a plain 0,
// which figureFor can then read as a figure.
Decimal unloadedQuantity(qint64 plannedTreatment, UnloadProduct kind, qint64 product, const QString& productName) {
    const QVariant v = DBData::instance().scalar(
        DbRole::Main, QStringLiteral("SELECT COALESCE(SUM(e.QUANTITA), 0) FROM EVENTO e") + unloadCondition(kind),
        unloadBinds(plannedTreatment, product));
    // The label names the product in a refusal: with an empty productName and product 12 it ends
    // in «ID 12».
    return db::figureFor(v, QStringLiteral("Quantità scaricata da APP di «%1»")
                                .arg(productName.isEmpty() ? QStringLiteral("ID %1").arg(product) : productName));
}

QList<UnloadTotal> unloadTotals(qint64 plannedTreatment) {
    // The numbers in GROUP BY and ORDER BY are positions in the select list, so a column put
    // before the first three would change the groups. Unloads without a place form a group of
    // their own, since GROUP BY puts nulls together.
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT e.FITOFARMACO, e.FERTILIZZANTE, e.LUOGO, SUM(e.QUANTITA) FROM EVENTO e"
                       " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = :TIPO AND e.TRATTAMENTO_PROGRAMMATO = :TP"
                       " AND (e.FITOFARMACO IS NOT NULL OR e.FERTILIZZANTE IS NOT NULL) AND ") +
            sql::notImported(QStringLiteral("e")) + QStringLiteral(" AND ") + sql::liveRow(QStringLiteral("e")) +
            QStringLiteral(" GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"),
        {{QStringLiteral("ACCOUNT"), accountUtente()},
         {QStringLiteral("TP"), plannedTreatment},
         {QStringLiteral("TIPO"), code::kUnload}});
    QList<UnloadTotal> out;
    while (q.next()) {
        UnloadTotal t;
        // The WHERE lets in rows with at least one product, so when FITOFARMACO is null the
        // fertiliser id is there. A row naming both counts as Fito. For example (null, 7, 3, 250)
        // becomes Ferti 7 on place 3 with 250.
        const bool fito = !q.value(0).isNull();
        t.kind = fito ? UnloadProduct::Fito : UnloadProduct::Ferti;
        t.product = (fito ? q.value(0) : q.value(1)).toLongLong();
        // A null place stays nullopt, because toLongLong would turn it into 0 and make it look
        // like an id.
        if (!q.value(2).isNull())
            t.place = q.value(2).toLongLong();
        t.quantity = db::figure(db::value(q, 3));
        out << t;
    }
    return out;
}

// The left joins keep an unload whose user or product row is not found, with the name left empty.
// Rows with the same DATA_EVENTO are ordered by the higher id first, so their order does not
// change from one read to the next.
QList<UnloadRow> unloads(qint64 plannedTreatment, UnloadProduct kind, qint64 product) {
    const bool ferti = kind == UnloadProduct::Ferti;
    // The unit sits in a differently named column of each product table, UM or UM_FITO, but comes
    // back in the same position, so the loop below serves both kinds.
    const QString sql =
        QStringLiteral("SELECT e.ID, e.DATA_EVENTO, u.NOME, p.DESCRIZIONE, p.") +
        (ferti ? QStringLiteral("UM") : QStringLiteral("UM_FITO")) +
        QStringLiteral(", e.QUANTITA FROM EVENTO e LEFT JOIN UTENTE u ON u.ID = e.UTENTE LEFT JOIN ") +
        (ferti ? QStringLiteral("FERTILIZZANTI") : QStringLiteral("FITOFARMACI")) +
        QStringLiteral(" p ON p.ACCOUNT = e.ACCOUNT AND p.ID = e.") + QString::fromLatin1(productColumn(kind)) +
        unloadCondition(kind) + QStringLiteral(" ORDER BY e.DATA_EVENTO DESC, e.ID DESC");
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, unloadBinds(plannedTreatment, product));
    QList<UnloadRow> out;
    while (q.next()) {
        UnloadRow r;
        r.id = q.value(0).toLongLong();
        r.when = q.value(1).toDateTime();
        r.user = q.value(2).toString();
        r.product = q.value(3).toString();
        r.um = q.value(4).toString();
        r.quantity = db::figure(db::value(q, 5));
        out << r;
    }
    return out;
}

namespace {

// The app's entries of the planned treatment's machine work, live, imported
// or not: its days by place.
QString executionDaysWhere() {
    // Starts at FROM and ends in an open AND chain: the caller puts its select list before it and
    // may add further conditions or a GROUP BY after it.
    return QStringLiteral(" FROM EVENTO e WHERE e.ACCOUNT = :ACCOUNT AND e.TRATTAMENTO_PROGRAMMATO = :TP "
                          "AND e.TIPO_LAVORAZIONE = :LAV AND ") +
           sql::liveRow(QStringLiteral("e")) + QStringLiteral(" AND e.TIPO_EVENTO = :TIPO");
}

// Holds only the values both day reads need. The clock-in type makes a day come from the start of
// the work, so work running past midnight counts on the day it began.
QVariantMap executionDaysBinds(qint64 plannedTreatment) {
    return {{QStringLiteral("ACCOUNT"), accountUtente()},
            {QStringLiteral("TP"), plannedTreatment},
            {QStringLiteral("LAV"), work::kMachineTreatment},
            {QStringLiteral("TIPO"), code::kClockIn}};
}

} // namespace

std::optional<QDate> lastExecutionDay(qint64 plannedTreatment, qint64 place) {
    // Imported rows count too: a recorded treatment rewritten after its
    // import keeps the app's day of each place.
    QVariantMap binds = executionDaysBinds(plannedTreatment);
    // The place is added here and not in the shared binds, since lastExecutionDays groups by place
    // and has no :LUOGO to fill.
    binds.insert(QStringLiteral("LUOGO"), place);
    const QVariant v = DBData::instance().scalar(
        DbRole::Main,
        QStringLiteral("SELECT MAX(CAST(e.DATA_EVENTO AS DATE))") + executionDaysWhere() +
            QStringLiteral(" AND e.LUOGO = :LUOGO"),
        binds);
    // MAX over no matching rows still answers one row, holding null, so a null value is how "no
    // day recorded" arrives here.
    if (v.isNull() || !v.toDate().isValid())
        return std::nullopt;
    return v.toDate();
}

// A place without a day is missing from the hash, and value() on it gives an invalid QDate. Rows
// without a place are left out in the statement, as they would otherwise all land on key 0.
QHash<qint64, QDate> lastExecutionDays(qint64 plannedTreatment) {
    QHash<qint64, QDate> out;
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT e.LUOGO, MAX(CAST(e.DATA_EVENTO AS DATE))") + executionDaysWhere() +
            QStringLiteral(" AND e.LUOGO IS NOT NULL GROUP BY e.LUOGO"),
        executionDaysBinds(plannedTreatment));
    while (q.next())
        if (q.value(1).toDate().isValid())
            out.insert(q.value(0).toLongLong(), q.value(1).toDate());
    return out;
}

QList<ExecutionEvent> executionEvents(qint64 plannedTreatment) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT e.ID, e.DATA_EVENTO, e.LUOGO, e.APPEZZAMENTO, e.UTENTE, e.ATTREZZATURE_IDS FROM EVENTO e") +
            executionCondition() + QStringLiteral(" ORDER BY e.DATA_EVENTO, e.ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()},
         {QStringLiteral("TP"), plannedTreatment},
         {QStringLiteral("LAV"), work::kMachineTreatment}});
    QList<ExecutionEvent> out;
    while (q.next()) {
        ExecutionEvent e;
        e.id = q.value(0).toLongLong();
        e.when = q.value(1).toDateTime();
        // A null LUOGO reads as 0 here, and so does a null user below, while the plot keeps "not
        // named" apart through its optional.
        e.place = q.value(2).toLongLong();
        if (!q.value(3).isNull())
            e.plot = q.value(3).toLongLong();
        e.user = q.value(4).toLongLong();
        // An unreadable list of ids gives an event without equipment instead of stopping the whole
        // read, so the caller cannot tell the two cases apart.
        e.equipment = idList(q.value(5)).value_or(QList<qint64>());
        out << e;
    }
    return out;
}

// An id above 0 corrects that row, anything else inserts a new one. The length checks throw before
// the write they guard, so a refusal leaves EVENTO as it was.
qint64 saveOfficeUnload(qint64 id, qint64 plannedTreatment, UnloadProduct kind, qint64 product, qint64 user,
                        const QString& ip, const Decimal& quantity, const QDateTime& now) {
    auto& db = DBData::instance();
    const bool ferti = kind == UnloadProduct::Ferti;
    // The sender's address goes whole (an IPv6 one too), or nothing is
    // written and the unload and field are named.
    if (const QString no = overlongForColumn(QStringLiteral("IP"), ip,
                                             ColumnRef{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("IP")});
        !no.isEmpty())
        throw DbError(QStringLiteral("Scarico del trattamento programmato %1: ").arg(plannedTreatment) + no +
                      QStringLiteral(" Nulla è stato registrato."));
    // These binds serve both the UPDATE and the INSERT. Exactly one of FITO and FERTI has a value
    // and the other is null, so correcting an unload from one kind to the other also empties the
    // old product column.
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()},
                  {QStringLiteral("UTENTE"), user},
                  {QStringLiteral("IP"), ip},
                  {QStringLiteral("TP"), plannedTreatment},
                  {QStringLiteral("FITO"), ferti ? QVariant() : QVariant(product)},
                  {QStringLiteral("FERTI"), ferti ? QVariant(product) : QVariant()},
                  // The grams its column keeps, rounded once (never through a double).
                  {QStringLiteral("QTA"), db.exactFigure(DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("QUANTITA"),
                                                         quantity.toVariant(), QStringLiteral("Quantità"))}};
    const QString mark = QString::fromLatin1(kOfficeUnloadMark);
    if (id > 0) {
        // Besides fetching the note, this read proves that the id is an unload of the account. The
        // UPDATE below filters by account and id alone, so the check on the event type rests on
        // this step.
        QSqlQuery q = db.read(DbRole::Main,
                              QStringLiteral("SELECT NOTE FROM EVENTO WHERE ACCOUNT = :ACCOUNT AND ID = :ID AND TIPO_EVENTO = :T"),
                              {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id},
                               {QStringLiteral("T"), code::kUnload}});
        if (!q.next())
            throw DbError(QStringLiteral("Scarico non trovato."));
        QString note = q.value(0).toString();
        // mid(1) is the mark without its leading space. Removing it before adding it again keeps a
        // single mark: "Fila 3 - INS_MOD UFF" is cut to "Fila 3" and marked once more, and a note
        // holding only the mark becomes empty and then the bare mark.
        note.remove(mark.mid(1));
        note = note.trimmed();
        const QString marked = note.isEmpty() ? mark.mid(1) : note + mark;
        // The worker's note is kept whole with the mark, or the change is refused.
        if (const QString no = eventNoteRefusal(QStringLiteral("Scarico %1").arg(id), marked); !no.isEmpty())
            throw DbError(no);
        b.insert(QStringLiteral("NOTE"), marked);
        b.insert(QStringLiteral("ID"), id);
        // DATA_EVENTO is not in the list, so a corrected unload keeps its own time and now is not
        // used on this path.
        db.write(DbRole::Main,
                 QStringLiteral("UPDATE EVENTO SET UTENTE = :UTENTE, MITTENTE = :UTENTE, IP = :IP, TRATTAMENTO_PROGRAMMATO = :TP, "
                                "MOLTIPLICATORE = 1, FITOFARMACO = :FITO, FERTILIZZANTE = :FERTI, QUANTITA = :QTA, NOTE = :NOTE "
                                "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                 b);
        return id;
    }
    // The id is drawn before the INSERT so that it can be bound and returned without reading the
    // row back. The auxiliary connection is used when it is open, otherwise the main one.
    const qint64 newId = db::nextId(db.isConnected(DbRole::MainAux) ? db.mainAux() : db.main(), QStringLiteral("GEN_EVENTO_ID"));
    b.insert(QStringLiteral("ID"), newId);
    b.insert(QStringLiteral("QUANDO"), now);
    b.insert(QStringLiteral("TIPO"), code::kUnload);
    // The same form that a correction gives to an empty note, so a later correction finds this
    // mark and removes it before adding its own.
    b.insert(QStringLiteral("NOTE"), mark.mid(1));
    db.write(DbRole::Main,
             QStringLiteral("INSERT INTO EVENTO (ID, ACCOUNT, DATA_EVENTO, TIPO_EVENTO, UTENTE, MITTENTE, IP, "
                            "TRATTAMENTO_PROGRAMMATO, MOLTIPLICATORE, FITOFARMACO, FERTILIZZANTE, QUANTITA, NOTE) VALUES "
                            "(:ID, :ACCOUNT, :QUANDO, :TIPO, :UTENTE, :UTENTE, :IP, :TP, 1, :FITO, :FERTI, :QTA, :NOTE)"),
             b);
    return newId;
}

// Looks the row up by id, so it also finds an unload already imported, which unloads() leaves out.
// An id of another event type or account answers nullopt.
std::optional<UnloadInfo> unloadInfo(qint64 id) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT e.QUANTITA, e.UTENTE FROM EVENTO e WHERE e.ACCOUNT = :ACCOUNT AND e.ID = :ID "
                       "AND e.TIPO_EVENTO = :T AND ") + sql::liveRow(QStringLiteral("e")),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}, {QStringLiteral("T"), code::kUnload}});
    if (!q.next())
        return std::nullopt;
    return UnloadInfo{db::figure(db::value(q, 0)), q.value(1).toLongLong()};
}

} // namespace orv::events
