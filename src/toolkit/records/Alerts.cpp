/*
 * Keeps the ALERT row of a deadline up to date. One private writer looks for the row the deadline
 * already has, then updates it or inserts a new one inside a unit of work. Two public functions
 * wrap that writer and differ in how they fail: one tells the user and returns false, the other
 * lets a DbError reach the caller. The length test on description and note is shared by the writer
 * and both wrappers. Moving the due date of attached documents is a separate write on DOCUMENTI
 * that leaves ALERT alone.
 */
#include "toolkit/records/Alerts.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/RowConflict.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QStringList>

namespace orv {

namespace alert {

// The answer decides two things: which key finds an existing alert, and whether clearing a
// deadline deletes anything in eliminaDocumentoeAlertdtpDATA. A type left out here, such as
// GaranziaAttrezzatura, is keyed by its document as soon as a document id is given.
bool isSharedRecordType(int idTipoAlert) {
    switch (idTipoAlert) {
    case PatentinoOperatore:
    case RevisioneAttrezzatura:
    case BolloAttrezzatura:
    case AssicurazioneAttrezzatura:
    case SimHardware:
    case BatterieHardware:
        return true;
    default:
        return false;
    }
}

// Called after a write has been done, so a DbError from the re-read is swallowed: a stale list
// must not make a finished write look failed. An unknown, closed or edited query is left as it is.
void refreshIfBrowsing(const QString& queryName) {
    try {
        DBData& d = DBData::instance();
        if (!d.hasQuery(queryName))
            return;
        NamedQuery& q = d.query(queryName);
        if (q.isOpen() && q.state() == NamedQuery::State::Browse)
            q.reopen();
    } catch (const DbError&) {
    }
}

} // namespace alert

namespace {

// A company given as a number of at least 1, else 0.
qint64 companyOf(const QVariant& azienda) {
    if (azienda.isNull() || !azienda.isValid())
        return 0;
    bool ok = false;
    qint64 id = azienda.toLongLong(&ok);
    // A second attempt through the trimmed text. If that fails too, ok stays false and the result
    // is 0, the same as for a value below 1 such as -5.
    if (!ok)
        id = azienda.toString().trimmed().toLongLong(&ok);
    return ok && id >= 1 ? id : 0;
}

QVariant nullDate() { return QVariant(QMetaType::fromType<QDate>()); }

// The refusal of a description or note longer than the alert's column,
// naming the field; empty when both fit.
QString alertTextRefusal(const QString& Descrizione, const QString& note) {
    auto column = [](const char* c) { return ColumnRef{DbRole::Main, QStringLiteral("ALERT"), QLatin1String(c)}; };
    const QString no = firstOverlong({{QStringLiteral("Descrizione"), Descrizione, column("DESCRIZIONE")},
                                      {QStringLiteral("Note"), note, column("NOTE")}});
    // An empty result goes back unchanged, because callers read empty as "both fit"; the prefix
    // and the closing sentence would make it look like a refusal.
    return no.isEmpty() ? no : QStringLiteral("Alert: ") + no + QStringLiteral(" Nulla è stato registrato.");
}

// Writes the alert of a deadline under a savepoint of the running unit;
// false when it lacks its type, owner or company. Throws DbError (also for
// a description or note longer than its column: never cut).
bool writeAlert(const QString& Descrizione, const QString& FromTable, const QString& note,
                const QDate& DataScadenza, qint64 FromId, qint64 IDDocumento, int IDTipoAlert,
                const QVariant& Azienda, const Decimal& Importo, const QString& tipo, const QString& idFornitore) {
    // Missing ids are a normal case here, not an error: the function leaves before any read or
    // write, and writeDeadlineAlert ignores the false.
    const qint64 company = companyOf(Azienda);
    if (IDTipoAlert <= 0 || FromId <= 0 || company < 1)
        return false;
    // Thrown before the unit of work opens, so a refusal leaves nothing to undo.
    if (const QString no = alertTextRefusal(Descrizione, note); !no.isEmpty())
        throw DbError(no);
    DBData& d = DBData::instance();
    const int account = accountUtente();
    {
        // The enclosing block ends this unit's life before the list is refreshed at the bottom.
        UnitOfWork unit(DbRole::Main);

        // The alert of this deadline, whatever became of its company or type.
        QVariantMap key{{QStringLiteral("A"), account}};
        QString keySql = QStringLiteral("SELECT FIRST 1 ID FROM ALERT WHERE ACCOUNT = :A ");
        // Chooses the key. Type 1059 with document 12 is still found by type, table and owner id,
        // because it is shared with its record; type 1046 with document 12 is found by
        // ID_DOCUMENTO = 12 and the kind. Without a document id the record key applies to every
        // type.
        if (IDDocumento < 1 || alert::isSharedRecordType(IDTipoAlert)) {
            keySql += QStringLiteral("AND ID_TIPO_ALERT = :T AND FROM_TABLE = :FT AND FROM_ID = :FI ");
            key[QStringLiteral("T")] = IDTipoAlert;
            key[QStringLiteral("FT")] = FromTable;
            key[QStringLiteral("FI")] = FromId;
        } else {
            keySql += QStringLiteral("AND ID_DOCUMENTO = :D ");
            key[QStringLiteral("D")] = IDDocumento;
            // An absent kind may be stored as NULL or as empty text, and an equality test would
            // miss the NULL rows, so both are accepted.
            if (tipo.isEmpty()) {
                keySql += QStringLiteral("AND (TIPO_SCADENZA IS NULL OR TIPO_SCADENZA = '') ");
            } else {
                keySql += QStringLiteral("AND TIPO_SCADENZA = :TS ");
                key[QStringLiteral("TS")] = tipo;
            }
        }
        // If several rows match, FIRST 1 with this order picks the lowest ID, so repeated saves
        // keep moving the same row.
        keySql += QStringLiteral("ORDER BY ID");
        const QVariant existing = d.scalar(DbRole::Main, keySql, key);
        const bool found = existing.isValid() && !existing.isNull();

        const QVariant typeName =
            d.scalar(DbRole::Main, QStringLiteral("SELECT NOME FROM TIPO_ALERT WHERE ACCOUNT = :A AND ID = :T"),
                     {{QStringLiteral("A"), account}, {QStringLiteral("T"), IDTipoAlert}});

        // These pairs feed both the UPDATE and the INSERT. An invalid due date becomes a null that
        // still has the date type, and an amount below zero is stored as zero: -15 gives 0.
        QList<QPair<QString, QVariant>> cols{
            {QStringLiteral("ACCOUNT"), account},
            {QStringLiteral("AZIENDA"), company},
            {QStringLiteral("DESCRIZIONE"), Descrizione},
            {QStringLiteral("ID_TIPO_ALERT"), IDTipoAlert},
            {QStringLiteral("FROM_TABLE"), FromTable},
            {QStringLiteral("FROM_ID"), FromId},
            {QStringLiteral("NOTE"), note},
            {QStringLiteral("DATA_INSERIMENTO"), Clock::now().date()},
            {QStringLiteral("DATA_SCADENZA"), DataScadenza.isValid() ? QVariant(DataScadenza) : nullDate()},
            {QStringLiteral("IMPORTO"), Importo > Decimal() ? Importo.toVariant() : Decimal().toVariant()},
        };
        // The type's name is stored beside its id. When the type has no name to read, an existing
        // alert is still updated and keeps the name it had, but a new one is refused.
        if (typeName.isValid() && !typeName.isNull())
            cols.append({QStringLiteral("TIPO_ALERT"), typeName.toString()});
        else if (!found)
            throw DbError(QStringLiteral("Tipo alert %1 inesistente").arg(IDTipoAlert));
        // Supplier, document and kind are added only when they hold something usable. An update
        // therefore keeps the stored value of a column left out here, instead of clearing it.
        bool supplierOk = false;
        const qint64 supplier = idFornitore.trimmed().toLongLong(&supplierOk);
        if (!idFornitore.trimmed().isEmpty() && supplierOk)
            cols.append({QStringLiteral("FORNITORE"), supplier});
        if (IDDocumento > 0)
            cols.append({QStringLiteral("ID_DOCUMENTO"), IDDocumento});
        if (!tipo.isEmpty())
            cols.append({QStringLiteral("TIPO_SCADENZA"), tipo});

        // Each bind is named after its column, so one map serves both statements.
        QVariantMap binds;
        QStringList names;
        for (const auto& [c, v] : cols) {
            names << c;
            binds[c] = v;
        }
        if (found) {
            QStringList sets;
            // Gives for example "NOTE = :NOTE". ATTIVO is not in the list, which is why an alert
            // that was switched off stays off when its deadline moves.
            for (const QString& c : names)
                sets << QStringLiteral("%1 = :%1").arg(c);
            binds[QStringLiteral("ID__")] = existing;
            d.write(DbRole::Main,
                    QStringLiteral("UPDATE ALERT SET %1 WHERE ID = :ID__ AND ACCOUNT = :ACCOUNT")
                        .arg(sets.join(QStringLiteral(", "))),
                    binds);
        } else {
            // Only a new row gets an ID from the generator and starts active.
            names << QStringLiteral("ID") << QStringLiteral("ATTIVO");
            binds[QStringLiteral("ID")] = db::nextId(d.main(), QStringLiteral("GEN_ALERT_ID"));
            binds[QStringLiteral("ATTIVO")] = QStringLiteral("TRUE");
            QStringList ph;
            for (const QString& c : names)
                ph << QLatin1Char(':') + c;
            d.write(DbRole::Main,
                    QStringLiteral("INSERT INTO ALERT (%1) VALUES (%2)")
                        .arg(names.join(QStringLiteral(", ")), ph.join(QStringLiteral(", "))),
                    binds);
        }
        unit.commit();
    }
    alert::refreshIfBrowsing(QStringLiteral("SQLAlert"));
    return true;
}

} // namespace

// False stands for three outcomes: missing type, owner or company (silent), a text that is too
// long (warning), and a database error (error message). Only the last two are told.
bool InserisciAggiornaAlert(const QString& Descrizione, const QString& FromTable, const QString& note,
                            const QDate& DataScadenza, qint64 FromId, qint64 IDDocumento, int IDTipoAlert,
                            const QVariant& Azienda, const Decimal& Importo, const QString& tipo,
                            const QString& idFornitore) {
    // A text too long is told as it is, naming its field.
    if (const QString no = alertTextRefusal(Descrizione, note); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    try {
        return writeAlert(Descrizione, FromTable, note, DataScadenza, FromId, IDDocumento, IDTipoAlert, Azienda,
                          Importo, tipo, idFornitore);
    } catch (const DbError&) {
        Prompter::instance().message(QStringLiteral("Errore inserimento / modifica Alert"), Prompter::Kind::Error);
        return false;
    }
}

void writeDeadlineAlert(const QString& Descrizione, const QString& FromTable, const QString& note,
                        const QDate& DataScadenza, qint64 FromId, qint64 IDDocumento, int IDTipoAlert,
                        const QVariant& Azienda, const Decimal& Importo, const QString& tipo,
                        const QString& idFornitore) {
    try {
        writeAlert(Descrizione, FromTable, note, DataScadenza, FromId, IDDocumento, IDTipoAlert, Azienda, Importo,
                   tipo, idFornitore);
    } catch (const RowConflict&) {
        // Passed on with its own type, so that a caller can still tell a row conflict from other
        // failures; the next handler builds a plain DbError.
        throw;
    } catch (const DbError& e) {
        // The refusal already names the field and needs no prefix. It is recognised by running the
        // length test again, not by looking at the error's text.
        if (!alertTextRefusal(Descrizione, note).isEmpty())
            throw;
        throw DbError(QStringLiteral("inserimento / modifica Alert: ") + e.text());
    }
}

// An owner id that is not a number, or an empty table name, ends the call silently with nothing
// written.
void updateDocumentiAlert(const QString& table, const QString& fromID, int IDAlert, const QDate& data) {
    bool ok = false;
    const qint64 owner = fromID.trimmed().toLongLong(&ok);
    if (!ok || table.isEmpty())
        return;
    // An invalid date clears DATA_SCADENZA on the matching documents.
    updateWhere(QStringLiteral("DOCUMENTI"),
                    {{QStringLiteral("DATA_SCADENZA"), data.isValid() ? QVariant(data) : nullDate()}},
                    Where()
                        .eq(QStringLiteral("FROM_TABLE"), table)
                        .eq(QStringLiteral("FROM_ID"), owner)
                        .eq(QStringLiteral("ID_TIPO_ALERT"), IDAlert));
}

} // namespace orv
