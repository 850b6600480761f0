#pragma once
#include "base/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Deadline alerts (table ALERT): one row per deadline of a record or of an
// attached document, written by the editors when a deadline date is picked.
namespace orv {

// The fixed alert types (TIPO_ALERT rows every account has).
namespace alert {
enum Type : int {
    SoglieSensori = 900,
    AvvisiSistema = 901,
    PatentinoOperatore = 1016,      // operator's plant-protection licence
    ContrattoOperatore = 1055,      // operator's employment contract
    RevisioneAttrezzatura = 1032,
    BolloAttrezzatura = 1057,
    AssicurazioneAttrezzatura = 1058,
    GaranziaAttrezzatura = 1065,
    ContrattoPodere = 1046,
    ContrattoAppezzamento = 1038,
    SimHardware = 1059,
    BatterieHardware = 1060,
};

// Record deadlines that may carry a document: their alert is always found by
// the record, even when a document id is given.
bool isSharedRecordType(int idTipoAlert);

inline const QString kScadenzaDocumento = QStringLiteral("DOCUMENTO");
inline const QString kScadenzaRata = QStringLiteral("RATA");

// Re-reads a named query of the data module that is open and not being
// edited, so that lists show what was just written.
void refreshIfBrowsing(const QString& queryName);
} // namespace alert

// Creates the alert of a deadline or moves the one that exists for it. The
// alert is found by type, owner table and owner id; a document deadline of a
// type not shared with its record is found by document id and kind
// ("DOCUMENTO" or "RATA"). Nothing is written unless the type, the owner id
// and the company are all at least 1. A new alert is active; an existing one
// keeps its state. The write joins the main database's running unit of work
// under a savepoint (it commits by itself only when none is running). A
// database error is told ("Errore inserimento / modifica Alert"). True when
// the alert was written.
bool InserisciAggiornaAlert(const QString& Descrizione, const QString& FromTable, const QString& note,
                            const QDate& DataScadenza, qint64 FromId, qint64 IDDocumento, int IDTipoAlert,
                            const QVariant& Azienda, const Decimal& Importo, const QString& tipo,
                            const QString& idFornitore);

// InserisciAggiornaAlert for the confirmation of an editor: a deadline that
// has its type, owner and company and cannot be written throws DbError
// (without a message of its own), so that the confirmation fails whole
// instead of committing the record without its alert.
void writeDeadlineAlert(const QString& Descrizione, const QString& FromTable, const QString& note,
                        const QDate& DataScadenza, qint64 FromId, qint64 IDDocumento, int IDTipoAlert,
                        const QVariant& Azienda, const Decimal& Importo, const QString& tipo,
                        const QString& idFornitore);

// Gives the new due date to every document of the owner record that carries
// the same alert type. Nothing is committed here; a failed write throws
// DbError, so that the confirmation it belongs to fails with it.
void updateDocumentiAlert(const QString& table, const QString& fromID, int IDAlert, const QDate& data);

} // namespace orv
