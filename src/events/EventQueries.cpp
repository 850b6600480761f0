// The statements of the field events: the derived states as expressions and
// every write of EVENTO. Tables and columns are constants of this file; ids,
// dates and texts are bound, and each statement carries the account.
#include "Events.h"
#include "base/Decimal.h"
#include "toolkit/OperatorName.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "data/IdLists.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QRegularExpression>

namespace orv::events {

namespace {

// A text of the app's protocol (the sender's address, a retype's mark)
// goes into its column whole, or nothing is written and the record and
// field are named.
void holdEventText(const QString& record, const QString& label, const QString& text, const char* column) {
    if (const QString no =
            overlongForColumn(label, text, ColumnRef{DbRole::Main, QStringLiteral("EVENTO"), QString::fromLatin1(column)});
        !no.isEmpty())
        throw DbError(record + QStringLiteral(": ") + no + QStringLiteral(" Nulla è stato registrato."));
}

const QString kAccount = QStringLiteral("ACCOUNT");

// Up to this many ids travel in the statement itself.
constexpr int kFewIds = 200;

// Runs one statement on the account's rows of EVENTO, the condition's parts
// bound, inside a unit (the caller's, or one that commits on its own);
// answers the number of rows touched.
int run(const QString& head, const QVariantMap& values, const Where& where, bool exactlyOne = false) {
    QVariantMap binds = values;
    binds[kAccount] = accountUtente();
    const QString sql = head + QStringLiteral(" WHERE ACCOUNT = :ACCOUNT") + where.sql(binds);
    int n = 0;
    runInUnit([&] {
        n = DBData::instance().writeCount(DbRole::Main, sql, binds);
        if (exactlyOne && n != 1)
            throw RowCountError(n == 0 ? QStringLiteral("Evento non trovato.")
                                       : QStringLiteral("Più eventi con lo stesso numero."));
    });
    return n;
}

int update(const QString& sets, const QVariantMap& values, const Where& where, bool exactlyOne = false) {
    return run(QStringLiteral("UPDATE EVENTO SET ") + sets, values, where, exactlyOne);
}

Where byId(qint64 eventId) { return Where().eq(QStringLiteral("ID"), eventId); }
Where ofPlanned(qint64 treatment) { return Where().eq(QStringLiteral("TRATTAMENTO_PROGRAMMATO"), treatment); }
Where clockRow(qint64 eventId) {
    return byId(eventId).in(QStringLiteral("TIPO_EVENTO"), {code::kClockIn, code::kClockOut});
}
Where reportRow(qint64 eventId) { return byId(eventId).gt(QStringLiteral("TIPO_EVENTO"), code::kReportAbove); }

QString L(const char* s) { return QString::fromUtf8(s); }

} // namespace

// --- derived states ---------------------------------------------------------

namespace sql {

QString openClosedOne(const QString& a) {
    return QStringLiteral("CASE WHEN %1.DATA_LAVORAZIONE IS NULL THEN 'APERTA' ELSE 'CHIUSA' END").arg(a);
}
QString openClosedGroup(const QString& a) {
    return QStringLiteral("CASE WHEN %1.DATA_LAVORAZIONE IS NULL THEN 'APERTE' ELSE 'CHIUSE' END").arg(a);
}
QString clockImported(const QString& a) {
    return QStringLiteral("CASE WHEN %1.DATA_LAVORAZIONE IS NULL THEN 'F' ELSE 'T' END").arg(a);
}
QString imported(const QString& a) { return QStringLiteral("%1.TP_IMPORTATO IS NOT NULL").arg(a); }
QString notImported(const QString& a) {
    return QStringLiteral("(%1.TP_IMPORTATO IS NULL OR %1.TP_IMPORTATO = '')").arg(a);
}
QString pendingUnload(const QString& a) {
    return QStringLiteral("%1.TIPO_EVENTO = %2 AND ").arg(a).arg(code::kUnload) + notImported(a) +
           QStringLiteral(" AND ") + liveRow(a);
}
QString cancelled(const QString& a) { return QStringLiteral("%1.DATA_ELIMINAZIONE IS NOT NULL").arg(a); }
QString liveRow(const QString& a) { return QStringLiteral("%1.DATA_ELIMINAZIONE IS NULL").arg(a); }
QString openRow(const QString& a) { return QStringLiteral("%1.DATA_LAVORAZIONE IS NULL").arg(a); }
QString communication(const QString& a) {
    return QStringLiteral("%1.TIPO_EVENTO BETWEEN %2 AND %3").arg(a).arg(code::kCommunication).arg(code::kCommunicationLast);
}
QString notCommunication(const QString& a) {
    return QStringLiteral("(%1.TIPO_EVENTO IS NULL OR %1.TIPO_EVENTO NOT BETWEEN %2 AND %3)")
        .arg(a)
        .arg(code::kCommunication)
        .arg(code::kCommunicationLast);
}
QString fieldReport(const QString& a) { return QStringLiteral("%1.TIPO_EVENTO > %2").arg(a).arg(code::kReportAbove); }
QString billed(const QString& a) {
    return QStringLiteral("(%1.NUMERO_DOC_INTERNO IS NOT NULL AND %1.TIPO_LAVORAZIONE IN (%2, %3, %4))")
        .arg(a)
        .arg(work::kArticleUnload)
        .arg(work::kTransportTrips)
        .arg(work::kTransportWeight);
}
QString plannedConcluded(const QString& treatmentColumn) {
    return QStringLiteral("EXISTS (SELECT 1 FROM EVENTO E702 WHERE E702.ACCOUNT = :ACCOUNT "
                          "AND E702.TIPO_EVENTO = %1 AND E702.TRATTAMENTO_PROGRAMMATO = %2)")
        .arg(code::kConcluded)
        .arg(treatmentColumn);
}
QString plannedState(const QString& treatmentColumn) {
    return QStringLiteral("CASE WHEN ") + plannedConcluded(treatmentColumn) +
           QStringLiteral(" THEN '%1' ELSE '%2' END").arg(L(kConcludedText), L(kInProgressText));
}
QString manualOrAuto(const QString& a) {
    return QStringLiteral("CASE WHEN SUBSTRING(%1.AZIONE_DESC FROM 1 FOR 3) = 'MEV' THEN 'MEV' ELSE 'AUT' END").arg(a);
}
QString positionSource(const QString& a) {
    return QStringLiteral("CASE WHEN %1.LAT IS NULL THEN 'MAN' ELSE 'AUT' END").arg(a);
}
QString reportCount(const QString& a) { return QStringLiteral("SUM(COALESCE(%1.QUANTITA, 1))").arg(a); }
QString whoDidIt(const QString& u) {
    return (QStringLiteral("CASE WHEN %1.TIPO_UTENTE = 'OPERATORE' THEN CASE WHEN whoOp.ID IS NOT NULL THEN ") +
            operatorNameSql(QStringLiteral("whoOp")) + QStringLiteral(" END ELSE UPPER(whoAz.NOME_BREVE) END"))
        .arg(u);
}
QString whoDidItJoins(const QString& u) {
    return QStringLiteral(
               "LEFT JOIN (SELECT o.ID_UTENTE_ACC_APP, MIN(o.ID) AS ID FROM OPERATORI o WHERE o.ACCOUNT = :ACCOUNT "
               "GROUP BY o.ID_UTENTE_ACC_APP) whoOpId ON whoOpId.ID_UTENTE_ACC_APP = %1.ID_UTENTE_ACC_APP "
               "LEFT JOIN OPERATORI whoOp ON whoOp.ACCOUNT = :ACCOUNT AND whoOp.ID = whoOpId.ID "
               "LEFT JOIN (SELECT a.ID_UTENTE_ACC_APP, MIN(a.ID) AS ID FROM AZIENDA a WHERE a.ACCOUNT = :ACCOUNT "
               "GROUP BY a.ID_UTENTE_ACC_APP) whoAzId ON whoAzId.ID_UTENTE_ACC_APP = %1.ID_UTENTE_ACC_APP "
               "LEFT JOIN AZIENDA whoAz ON whoAz.ACCOUNT = :ACCOUNT AND whoAz.ID = whoAzId.ID ")
        .arg(u);
}
QString firstFarmJoin(const QString& placeColumn, const QString& farm) {
    return QStringLiteral("LEFT JOIN (SELECT pd.LUOGO, MIN(pd.ID) AS ID FROM PODERE pd WHERE pd.ACCOUNT = :ACCOUNT "
                          "GROUP BY pd.LUOGO) %2Id ON %2Id.LUOGO = %1 "
                          "LEFT JOIN PODERE %2 ON %2.ACCOUNT = :ACCOUNT AND %2.ID = %2Id.ID ")
        .arg(placeColumn, farm);
}
QString eventDay(const QString& a) { return QStringLiteral("CAST(%1.DATA_EVENTO AS DATE)").arg(a); }
QString dateBetween(const QString& a, const QString& fromParam, const QString& toParam) {
    return QStringLiteral("CAST(%1.DATA_EVENTO AS DATE) BETWEEN :%2 AND :%3").arg(a, fromParam, toParam);
}
QString timeHm(const QString& a) {
    return QStringLiteral("SUBSTRING(CAST(CAST(%1.DATA_EVENTO AS TIME) AS VARCHAR(13)) FROM 1 FOR 5)").arg(a);
}

} // namespace sql

// --- writers ----------------------------------------------------------------

int stampImported(qint64 plannedTreatment, const QDateTime& now) {
    return update(QStringLiteral("TP_IMPORTATO = :STAMP, NUMERO_DOC_INTERNO = :DOC"),
                  {{QStringLiteral("STAMP"), importStamp(now)}, {QStringLiteral("DOC"), QString::number(plannedTreatment)}},
                  ofPlanned(plannedTreatment));
}

int markImportedByHand(qint64 plannedTreatment, const QDateTime& now) {
    int n = 0;
    runInUnit([&] {
        const int number = getUniqueID();
        n = update(QStringLiteral("TP_IMPORTATO = :STAMP, NOTE = :NOTE, NUMERO_DOC_INTERNO = :DOC"),
                   {{QStringLiteral("STAMP"), importStamp(now)},
                    {QStringLiteral("NOTE"), L(text::kImportedByHand)},
                    {QStringLiteral("DOC"), QString::number(number)}},
                   ofPlanned(plannedTreatment));
    });
    return n;
}

int markNotImportedByHand(qint64 plannedTreatment) {
    return update(QStringLiteral("TP_IMPORTATO = NULL, NOTE = :NOTE, NUMERO_DOC_INTERNO = NULL"),
                  {{QStringLiteral("NOTE"), L(text::kNotImportedByHand)}}, ofPlanned(plannedTreatment));
}

qint64 concludePlanned(qint64 plannedTreatment, qint64 user, const QString& ip, const QDateTime& now) {
    holdEventText(QStringLiteral("Trattamento programmato %1").arg(plannedTreatment), QStringLiteral("IP"), ip, "IP");
    qint64 id = 0;
    runInUnit([&] {
        DBData& d = DBData::instance();
        id = db::nextId(d.isConnected(DbRole::MainAux) ? d.mainAux() : d.main(), QStringLiteral("GEN_EVENTO_ID"));
        d.write(DbRole::Main,
                QStringLiteral("INSERT INTO EVENTO (ID, ACCOUNT, DATA_EVENTO, TIPO_EVENTO, UTENTE, MITTENTE, IP, "
                               "TRATTAMENTO_PROGRAMMATO, MOLTIPLICATORE, NOTE) VALUES (:ID, :ACCOUNT, :QUANDO, :TIPO, "
                               ":UTENTE, :UTENTE, :IP, :TP, 1, :NOTE)"),
                {{QStringLiteral("ID"), id},
                 {kAccount, accountUtente()},
                 {QStringLiteral("QUANDO"), now},
                 {QStringLiteral("TIPO"), code::kConcluded},
                 {QStringLiteral("UTENTE"), user},
                 {QStringLiteral("IP"), ip},
                 {QStringLiteral("TP"), plannedTreatment},
                 {QStringLiteral("NOTE"), L(text::kClosedByPc)}});
    });
    return id;
}

qint64 saveEditorEvent(const EditorEvent& e, qint64 id) {
    if (!isValidIdList(e.equipmentIds) || !isValidIdList(e.plotIds))
        throw DbError(QStringLiteral("Elenco di identificativi non valido."));
    if (e.equipmentIds.size() > 64 || e.plotIds.size() > 480)
        throw DbError(QStringLiteral("Troppi elementi selezionati."));
    auto nullable = [](const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v; };
    const QString note = e.note.isNull() ? QString() : e.note.toString().trimmed();
    const QString tag = !e.report || nullable(e.tag).isNull() ? QString() : e.tag.toString().trimmed();
    // A text longer than its column is refused naming the field, never cut.
    const ColumnRef noteColumn{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("NOTE")};
    const ColumnRef tagColumn{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("TAG")};
    const ColumnRef plotsColumn{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("APPEZZAMENTI_IDS")};
    if (const QString no = firstOverlong({{QStringLiteral("Note"), note, noteColumn},
                                          {QStringLiteral("TAG"), tag, tagColumn},
                                          {QStringLiteral("Appezzamenti"), e.report ? e.plotIds : QString(), plotsColumn}});
        !no.isEmpty())
        throw DbError(no + QStringLiteral(" Nulla è stato registrato."));
    QVariantMap v{{QStringLiteral("QUANDO"), e.when},
                  {QStringLiteral("TIPO"), e.type},
                  {QStringLiteral("UTENTE"), e.user},
                  {QStringLiteral("LUOGO"), nullable(e.place)},
                  {QStringLiteral("AZIENDA"), nullable(e.company)},
                  {QStringLiteral("FILARE"), nullable(e.row)},
                  {QStringLiteral("NOTE"), note.isEmpty() ? QVariant() : QVariant(note)},
                  {QStringLiteral("QTA"), nullable(e.quantity)},
                  {QStringLiteral("FITO"), nullable(e.product)},
                  {QStringLiteral("FERTI"), nullable(e.fertiliser)},
                  {QStringLiteral("ART"), nullable(e.article)},
                  {QStringLiteral("TL"), nullable(e.workType)},
                  {QStringLiteral("TP"), nullable(e.planned)},
                  {QStringLiteral("PERSONE"), e.persons},
                  {QStringLiteral("ATR"), e.equipmentIds.isEmpty() ? QVariant() : QVariant(e.equipmentIds)}};
    QString sets = QStringLiteral("DATA_EVENTO = :QUANDO, TIPO_EVENTO = :TIPO, UTENTE = :UTENTE, MITTENTE = :UTENTE, "
                                  "LUOGO = :LUOGO, AZIENDA = :AZIENDA, FILARE = :FILARE, NOTE = :NOTE, QUANTITA = :QTA, "
                                  "FITOFARMACO = :FITO, FERTILIZZANTE = :FERTI, ARTICOLO = :ART, TIPO_LAVORAZIONE = :TL, "
                                  "TRATTAMENTO_PROGRAMMATO = :TP, MOLTIPLICATORE = :PERSONE, ATTREZZATURE_IDS = :ATR");
    QString columns = QStringLiteral("DATA_EVENTO, TIPO_EVENTO, UTENTE, MITTENTE, LUOGO, AZIENDA, FILARE, NOTE, QUANTITA, "
                                     "FITOFARMACO, FERTILIZZANTE, ARTICOLO, TIPO_LAVORAZIONE, TRATTAMENTO_PROGRAMMATO, "
                                     "MOLTIPLICATORE, ATTREZZATURE_IDS");
    QString values = QStringLiteral(":QUANDO, :TIPO, :UTENTE, :UTENTE, :LUOGO, :AZIENDA, :FILARE, :NOTE, :QTA, :FITO, "
                                    ":FERTI, :ART, :TL, :TP, :PERSONE, :ATR");
    if (e.report) {
        v[QStringLiteral("APZS")] = e.plotIds.isEmpty() ? QVariant() : QVariant(e.plotIds);
        v[QStringLiteral("TAG")] = tag.isEmpty() ? QVariant() : QVariant(tag);
        sets += QStringLiteral(", APPEZZAMENTI_IDS = :APZS, TAG = :TAG");
        columns += QStringLiteral(", APPEZZAMENTI_IDS, TAG");
        values += QStringLiteral(", :APZS, :TAG");
    } else {
        v[QStringLiteral("APZ")] = nullable(e.plot);
        sets += QStringLiteral(", APPEZZAMENTO = :APZ");
        columns += QStringLiteral(", APPEZZAMENTO");
        values += QStringLiteral(", :APZ");
    }
    qint64 saved = id;
    runInUnit([&] {
        DBData& d = DBData::instance();
        if (id > 0) {
            update(sets, v, byId(id), true);
            return;
        }
        saved = db::nextId(d.isConnected(DbRole::MainAux) ? d.mainAux() : d.main(), QStringLiteral("GEN_EVENTO_ID"));
        v[QStringLiteral("ID")] = saved;
        v[kAccount] = accountUtente();
        if (e.enteredOnPc) {
            v[QStringLiteral("LAT")] = e.lat;
            v[QStringLiteral("LNG")] = e.lng;
            v[QStringLiteral("AZ")] = L(text::kEnteredOnPc);
            columns += QStringLiteral(", LAT, LNG, AZIONE_DESC");
            values += QStringLiteral(", :LAT, :LNG, :AZ");
        }
        d.write(DbRole::Main,
                QStringLiteral("INSERT INTO EVENTO (ID, ACCOUNT, ") + columns + QStringLiteral(") VALUES (:ID, :ACCOUNT, ") +
                    values + QStringLiteral(")"),
                v);
    });
    return saved;
}

int reopenPlanned(qint64 plannedTreatment) {
    return run(QStringLiteral("DELETE FROM EVENTO"), {},
               ofPlanned(plannedTreatment).eq(QStringLiteral("TIPO_EVENTO"), code::kConcluded));
}

void annulTreatment(qint64 eventId) {
    update(QStringLiteral("TIPO_LAVORAZIONE = :TL, NOTE = :NOTE"),
           {{QStringLiteral("TL"), work::kOutOfRegister}, {QStringLiteral("NOTE"), L(text::kTreatmentAnnulled)}},
           clockRow(eventId), true);
}

void reenableTreatment(qint64 eventId) {
    // Live again: a cancellation date set elsewhere goes too.
    update(QStringLiteral("TIPO_LAVORAZIONE = :TL, NOTE = :NOTE, DATA_ELIMINAZIONE = NULL"),
           {{QStringLiteral("TL"), work::kMachineTreatment}, {QStringLiteral("NOTE"), L(text::kTreatmentReenabled)}},
           clockRow(eventId), true);
}

void annulUnload(qint64 eventId, const QDateTime& now) {
    update(QStringLiteral("DATA_ELIMINAZIONE = :QUANDO, NOTE = :NOTE"),
           {{QStringLiteral("QUANDO"), now}, {QStringLiteral("NOTE"), L(text::kUnloadAnnulled)}},
           byId(eventId).eq(QStringLiteral("TIPO_EVENTO"), code::kUnload), true);
}

void cancelUnload(qint64 eventId, const QDateTime& now) {
    update(QStringLiteral("DATA_ELIMINAZIONE = :QUANDO"), {{QStringLiteral("QUANDO"), now}},
           byId(eventId).eq(QStringLiteral("TIPO_EVENTO"), code::kUnload), true);
}

void reenableUnload(qint64 eventId) {
    update(QStringLiteral("DATA_ELIMINAZIONE = NULL, NOTE = :NOTE"),
           {{QStringLiteral("NOTE"), L(text::kUnloadReenabled)}},
           byId(eventId).eq(QStringLiteral("TIPO_EVENTO"), code::kUnload), true);
}

int deletePlannedEvents(const QList<qint64>& plannedTreatments) {
    if (plannedTreatments.isEmpty())
        return 0;
    Where w;
    w.inIds(QStringLiteral("TRATTAMENTO_PROGRAMMATO"), plannedTreatments)
        .anyOf({Where().notNull(QStringLiteral("DATA_ELIMINAZIONE")),
                Where().eq(QStringLiteral("TIPO_EVENTO"), code::kConcluded),
                Where().eq(QStringLiteral("TIPO_LAVORAZIONE"), work::kOutOfRegister)});
    return run(QStringLiteral("DELETE FROM EVENTO"), {}, w);
}

void closeReport(qint64 eventId, const QDate& day) {
    update(QStringLiteral("DATA_LAVORAZIONE = :GIORNO, AZIONE_DESC = :AZ"),
           {{QStringLiteral("GIORNO"), day}, {QStringLiteral("AZ"), L(text::kClosedByHand)}}, reportRow(eventId), true);
}

bool closeImportedCapture(qint64 eventId, const QDate& day) {
    return update(QStringLiteral("DATA_LAVORAZIONE = :GIORNO"), {{QStringLiteral("GIORNO"), day}},
                  byId(eventId).eq(QStringLiteral("TIPO_EVENTO"), code::kCapture).isNull(QStringLiteral("DATA_LAVORAZIONE"))) == 1;
}

void reopenReport(qint64 eventId) {
    update(QStringLiteral("DATA_LAVORAZIONE = NULL, AZIONE_DESC = :AZ"),
           {{QStringLiteral("AZ"), L(text::kOpenedByHand)}}, reportRow(eventId), true);
}

void retypeReport(qint64 eventId, int newType, const QString& actionText) {
    if (newType <= code::kReportAbove || newType == code::kCapture)
        throw DbError(QStringLiteral("Tipo di segnalazione non ammesso: %1").arg(newType));
    QString action = actionText.startsWith(L(text::kRetypedPrefix)) ? actionText
                                                                    : L(text::kRetypedPrefix) + actionText;
    holdEventText(QStringLiteral("Segnalazione %1").arg(eventId), QStringLiteral("Azione"), action, "AZIONE_DESC");
    update(QStringLiteral("TIPO_EVENTO = :TIPO, AZIONE_DESC = :AZ"),
           {{QStringLiteral("TIPO"), newType}, {QStringLiteral("AZ"), action}},
           reportRow(eventId).ne(QStringLiteral("TIPO_EVENTO"), code::kCapture), true);
}

void deleteReport(qint64 eventId) { run(QStringLiteral("DELETE FROM EVENTO"), {}, reportRow(eventId), true); }

namespace {
Where liveReports(const QList<qint64>& ids) {
    return Where().inIds(QStringLiteral("ID"), ids).gt(QStringLiteral("TIPO_EVENTO"), code::kReportAbove).isNull(
        QStringLiteral("DATA_ELIMINAZIONE"));
}
} // namespace

int closeReports(const QList<qint64>& eventIds, const QDate& day) {
    if (eventIds.isEmpty())
        return 0;
    return update(QStringLiteral("DATA_LAVORAZIONE = :GIORNO"), {{QStringLiteral("GIORNO"), day}},
                  liveReports(eventIds));
}

int reopenReports(const QList<qint64>& eventIds) {
    if (eventIds.isEmpty())
        return 0;
    return update(QStringLiteral("DATA_LAVORAZIONE = NULL"), {}, liveReports(eventIds));
}

int retypeReports(const QList<qint64>& eventIds, int newType, const QString& actionText) {
    if (newType <= code::kReportAbove || newType == code::kCapture)
        throw DbError(QStringLiteral("Tipo di segnalazione non ammesso: %1").arg(newType));
    if (eventIds.isEmpty())
        return 0;
    const QString action = actionText.startsWith(L(text::kRetypedPrefix)) ? actionText
                                                                          : L(text::kRetypedPrefix) + actionText;
    holdEventText(QStringLiteral("Segnalazioni"), QStringLiteral("Azione"), action, "AZIONE_DESC");
    return update(QStringLiteral("TIPO_EVENTO = :TIPO, AZIONE_DESC = :AZ"),
                  {{QStringLiteral("TIPO"), newType}, {QStringLiteral("AZ"), action}},
                  liveReports(eventIds).ne(QStringLiteral("TIPO_EVENTO"), code::kCapture));
}

void updateReportDetails(qint64 eventId, const QVariant& row, const QVariant& tag, const QVariant& note) {
    update(QStringLiteral("FILARE = :FILARE, TAG = :TAG, NOTE = :NOTE"),
           {{QStringLiteral("FILARE"), row}, {QStringLiteral("TAG"), tag}, {QStringLiteral("NOTE"), note}},
           reportRow(eventId), true);
}

int markClockImported(const QList<qint64>& eventIds, const QDate& day) {
    if (eventIds.isEmpty())
        return 0;
    if (eventIds.size() > kFewIds) {
        // A run's thousands of events: one statement marks each one inside
        // the engine, looked up by its key, and counts the clock events it
        // found (each id once).
        int n = 0;
        runInUnit([&] {
            n = db::updateEachId(DBData::instance().main(),
                                 {QStringLiteral("K_GIORNO DATE"), QStringLiteral("K_ACCOUNT INTEGER"),
                                  QStringLiteral("K_ENTRATA INTEGER"), QStringLiteral("K_USCITA INTEGER")},
                                 {day, accountUtente(), code::kClockIn, code::kClockOut},
                                 QStringLiteral("UPDATE EVENTO SET DATA_LAVORAZIONE = :K_GIORNO WHERE ID = :ID "
                                                "AND ACCOUNT = :K_ACCOUNT AND TIPO_EVENTO IN (:K_ENTRATA, :K_USCITA)"),
                                 eventIds);
        });
        return n;
    }
    return update(QStringLiteral("DATA_LAVORAZIONE = :GIORNO"), {{QStringLiteral("GIORNO"), day}},
                  Where().inIds(QStringLiteral("ID"), eventIds).in(QStringLiteral("TIPO_EVENTO"),
                                                                   {code::kClockIn, code::kClockOut}));
}

int clearClockImported(const QList<qint64>& eventIds) {
    if (eventIds.isEmpty())
        return 0;
    return update(QStringLiteral("DATA_LAVORAZIONE = NULL"), {},
                  Where().inIds(QStringLiteral("ID"), eventIds).in(QStringLiteral("TIPO_EVENTO"),
                                                                   {code::kClockIn, code::kClockOut}));
}

QString clockEventNote(const QVariant& note, bool cancelled) {
    QString t = note.isNull() ? QString() : note.toString();
    for (bool again = true; again;) {
        again = false;
        for (const char* mark : {text::kClockCancelled, text::kClockReenabled})
            if (t.startsWith(L(mark))) {
                t = t.mid(L(mark).size());
                again = true;
            }
    }
    return L(cancelled ? text::kClockCancelled : text::kClockReenabled) + t;
}

QString eventNoteRefusal(const QString& record, const QString& note) {
    const QString no =
        overlongForColumn(QStringLiteral("Note"), note, ColumnRef{DbRole::Main, QStringLiteral("EVENTO"), QStringLiteral("NOTE")});
    return no.isEmpty() ? no : QStringLiteral("%1: %2 Nulla è stato registrato.").arg(record, no);
}

QString clockNoteOverlong(qint64 eventId, const QString& composed) {
    return eventNoteRefusal(QStringLiteral("Evento %1").arg(eventId), composed);
}

namespace {

// The note of the account's clock event not yet imported; throws otherwise.
QVariant openClockNote(qint64 eventId) {
    QVariantMap b{{kAccount, accountUtente()}};
    const QString sql = QStringLiteral("SELECT NOTE, DATA_LAVORAZIONE FROM EVENTO WHERE ACCOUNT = :ACCOUNT") +
                        byId(eventId)
                            .in(QStringLiteral("TIPO_EVENTO"), {code::kClockIn, code::kClockOut, code::kCommunication,
                                                                code::kCommunication + 1, code::kCommunication + 2,
                                                                code::kCommunicationLast})
                            .sql(b);
    const QList<QVariantMap> rows = DBData::instance().readRows(DbRole::Main, sql, b);
    if (rows.size() != 1)
        throw RowCountError(QStringLiteral("Evento non trovato."));
    if (!rows.first().value(QStringLiteral("DATA_LAVORAZIONE")).isNull())
        throw DbError(QStringLiteral("Evento già IMPORTATO Annullamento Impossibile."));
    return rows.first().value(QStringLiteral("NOTE"));
}

} // namespace

namespace {

// The event's note with the mark of the change. A cancel and a re-enable
// are held the same way: a note its column cannot hold with either mark is
// refused before anything is written, so that an event that could be
// cancelled can always be re-enabled (its mark is the longer one).
QString markedClockNote(qint64 eventId, bool cancelled) {
    const QVariant stored = openClockNote(eventId);
    for (bool mark : {!cancelled, cancelled})
        if (const QString no = clockNoteOverlong(eventId, clockEventNote(stored, mark)); !no.isEmpty())
            throw DbError(no);
    return clockEventNote(stored, cancelled);
}

} // namespace

void cancelClockEvent(qint64 eventId, const QDateTime& now) {
    runInUnit([&] {
        const QString note = markedClockNote(eventId, true);
        update(QStringLiteral("DATA_ELIMINAZIONE = :QUANDO, NOTE = :NOTE"),
               {{QStringLiteral("QUANDO"), now}, {QStringLiteral("NOTE"), note}},
               byId(eventId).isNull(QStringLiteral("DATA_LAVORAZIONE")), true);
    });
}

void reenableClockEvent(qint64 eventId) {
    runInUnit([&] {
        const QString note = markedClockNote(eventId, false);
        update(QStringLiteral("DATA_ELIMINAZIONE = NULL, NOTE = :NOTE"), {{QStringLiteral("NOTE"), note}},
               byId(eventId).isNull(QStringLiteral("DATA_LAVORAZIONE")), true);
    });
}

void markCaptureImported(qint64 eventId, const QDateTime& now) {
    update(QStringLiteral("DATA_LAVORAZIONE = :GIORNO"), {{QStringLiteral("GIORNO"), now.date()}},
           byId(eventId).eq(QStringLiteral("TIPO_EVENTO"), code::kCapture), true);
}

int markBilled(const QList<qint64>& eventIds, const QString& documentNumber) {
    if (eventIds.isEmpty())
        return 0;
    return update(QStringLiteral("NUMERO_DOC_INTERNO = :DOC"), {{QStringLiteral("DOC"), documentNumber}},
                  Where().inIds(QStringLiteral("ID"), eventIds).in(
                      QStringLiteral("TIPO_LAVORAZIONE"),
                      {work::kArticleUnload, work::kTransportTrips, work::kTransportWeight}));
}

int releaseBilled(const QString& documentNumber) {
    return update(QStringLiteral("NUMERO_DOC_INTERNO = NULL, TP_IMPORTATO = NULL"), {},
                  Where()
                      .eq(QStringLiteral("NUMERO_DOC_INTERNO"), documentNumber)
                      .in(QStringLiteral("TIPO_LAVORAZIONE"),
                          {work::kArticleUnload, work::kTransportTrips, work::kTransportWeight}));
}

int releaseDocument(const QString& documentNumber) {
    if (documentNumber.trimmed().isEmpty())
        return 0;
    return update(QStringLiteral("NUMERO_DOC_INTERNO = NULL, TP_IMPORTATO = NULL"), {},
                  Where().eq(QStringLiteral("NUMERO_DOC_INTERNO"), documentNumber.trimmed()));
}

// --- harvest weights ----------------------------------------------------------

namespace {

Where harvestWeightRow(qint64 eventId) {
    return byId(eventId)
        .eq(QStringLiteral("TIPO_EVENTO"), code::kCommunication)
        .eq(QStringLiteral("TIPO_LAVORAZIONE"), work::kHarvest);
}

// The note of the account's harvest weight and when it was weighed; throws
// when there is none.
struct WeightNote {
    QVariant note;
    QDateTime when;
};
WeightNote harvestWeightNote(qint64 eventId) {
    QVariantMap b{{kAccount, accountUtente()}};
    const QString sql = QStringLiteral("SELECT NOTE, DATA_EVENTO FROM EVENTO WHERE ACCOUNT = :ACCOUNT") +
                        harvestWeightRow(eventId).sql(b);
    const QList<QVariantMap> rows = DBData::instance().readRows(DbRole::Main, sql, b);
    if (rows.size() != 1)
        throw RowCountError(QStringLiteral("Evento non trovato."));
    return {rows.first().value(QStringLiteral("NOTE")), rows.first().value(QStringLiteral("DATA_EVENTO")).toDateTime()};
}

// The note as it is written, whole: one its column cannot hold is refused
// naming the weighing, and nothing is written.
QVariant noteOf(const WeightNote& of, const QString& note) {
    const QString no =
        eventNoteRefusal(QStringLiteral("Pesata del %1").arg(of.when.toString(QStringLiteral("dd/MM/yyyy hh:mm"))), note);
    if (!no.isEmpty())
        throw DbError(no);
    return QVariant(note);
}

} // namespace

QString correctedWeightNote(const QVariant& note, const db::StoredFigure& oldKg) {
    const QString current = note.isNull() ? QString() : note.toString();
    const QString old = oldKg.isNull() ? QStringLiteral("0") : oldKg.shownAtLeast(0, false);
    if (current.contains(L(text::kOriginalWeight)))
        return current;
    if (current.isEmpty())
        return QLatin1Char(' ') + L(text::kOriginalWeight) + QLatin1Char(' ') + old;
    return current + QLatin1Char(' ') + L(text::kOriginalWeight) + QLatin1Char(' ') + old;
}

void correctHarvestWeight(qint64 eventId, const Decimal& newKg, const db::StoredFigure& oldKg) {
    runInUnit([&] {
        const WeightNote note = harvestWeightNote(eventId);
        update(QStringLiteral("QUANTITA = :QTA, NOTE = :NOTE"),
               {{QStringLiteral("QTA"), newKg.toVariant()},
                {QStringLiteral("NOTE"), noteOf(note, correctedWeightNote(note.note, oldKg))}},
               harvestWeightRow(eventId), true);
    });
}

void cancelHarvestWeight(qint64 eventId, const QDateTime& now) {
    runInUnit([&] {
        const WeightNote note = harvestWeightNote(eventId);
        QString t = note.note.isNull() ? QString() : note.note.toString();
        if (!t.contains(L(text::kWeightCancelled)))
            t = L(text::kWeightCancelled) + t;
        update(QStringLiteral("DATA_ELIMINAZIONE = :QUANDO, NOTE = :NOTE"),
               {{QStringLiteral("QUANDO"), now}, {QStringLiteral("NOTE"), noteOf(note, t)}}, harvestWeightRow(eventId),
               true);
    });
}

void restoreHarvestWeight(qint64 eventId) {
    runInUnit([&] {
        const WeightNote note = harvestWeightNote(eventId);
        QString t = note.note.isNull() ? QString() : note.note.toString();
        t.remove(L(text::kWeightCancelled));
        update(QStringLiteral("DATA_ELIMINAZIONE = NULL, NOTE = :NOTE"), {{QStringLiteral("NOTE"), noteOf(note, t)}},
               harvestWeightRow(eventId), true);
    });
}

} // namespace orv::events
