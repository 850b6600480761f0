#pragma once
#include <QSqlRecord>
#include <QString>
#include <functional>

class QAbstractItemView;
class QGridLayout;
class QPoint;
class QPushButton;
class QModelIndex;
class QTableView;
class QWidget;

// Attached documents (table DOCUMENTI) and pictures of records being
// deleted, and documents removed with their deadline alerts.
namespace orv {

class NamedQuery;

// Deletes a record together with what hangs on it. After the question
//   "Cancellando \r\n<DESCRIPTION>\r\nVerranno CANCELLATI anche\r\ni Documenti e
//    Immagini Correlati.\r\nVuoi eliminarla lo stesso ?"
// it deletes, in one unit of work with the record itself (deleteRecord, the
// caller's own deletion): the record's attached documents (FROM_TABLE =
// TableName, FROM_ID = ID_From), their alerts and the record's own deadline
// alerts, and for AZIENDA and ANACLIFOR the price lists of the record's
// CODICE. Only once that is committed are the local files removed: the
// record's pictures and the documents' files, whatever their extension (inside
// an editor, when the editor is confirmed; a cancelled editor keeps them). The
// copies on the web storage stay. The unit commits by itself unless the
// caller's unit of work is running, which it then joins under a savepoint.
// False when the user declined or the deletion failed (told, nothing deleted):
// a failure is told as failureText followed by the error, or by default as
// "Errore durante la cancellazione:" and a line break before it.
bool deleteDocsAndImg(const QSqlRecord& row, const QString& TableName, const QString& Description, qint64 ID_From,
                      const std::function<void()>& deleteRecord, const QString& failureText = {});
// The same for the current row of a query.
bool deleteDocsAndImg(const NamedQuery& SQLLookup, const QString& TableName, const QString& Description,
                      qint64 ID_From, const std::function<void()>& deleteRecord, const QString& failureText = {});

// Deletes the current document of a DOCUMENTI list with its alerts, after
// asking; the two go together or not at all. True when deleted.
bool eliminaDocumentoeAlert(NamedQuery& ds);

// A deadline of a record was cleared: after asking, for the record deadlines
// that share their alert with documents (types 1016, 1032, 1057, 1058, 1059,
// 1060) deletes the deadline's alert and the documents of that type attached
// to the record (with their own alerts and local files); other types delete
// nothing. The grid's query is refreshed. False when the user declined or
// the deletion failed.
bool eliminaDocumentoeAlertdtpDATA(const QString& FromTable, qint64 FromId, int IDTipoAlert,
                                   QAbstractItemView* dbg = nullptr);

// ---- The attachments grid of a record ----------------------------------------------
// The editors and tabs list a record's attachments from the shared query
// SQLSelDoc in a grid beside the record, with Nuovo, Modifica and Elimina.

// The shared query of the attachments.
NamedQuery& attachmentsQuery();
// Reads the attachments of the record id of table (throws DbError).
void readAttachments(const QString& table, qint64 id);
// A double click on a row of the grid opens its document.
void attachmentsOpenOnDoubleClick(QTableView* grid);
// The attachments query's row shown at a grid index, through the grid's
// sorting or titling models (-1: none).
int attachmentRowOf(const QModelIndex& index);
// The attachment dialog at `at` (global) over a new row (grid null) or over
// the grid's current row, for the record id of table, its description and
// company. False when the grid has no current row (nothing opened).
bool openAttachmentDialog(QWidget* owner, QTableView* grid, const QPoint& at, const QString& table,
                          const QString& description, qint64 company, qint64 id);
// The buttons under an attachments grid, "Nuovo", "Modifica" and "Elimina"
// (btNuovoDoc, btModificaDoc, btEliminaDoc), made in box and laid side by side
// on row `row` of its layout.
void addAttachmentButtons(QWidget* box, QGridLayout* layout, int row, QPushButton*& nuovo, QPushButton*& modifica,
                          QPushButton*& elimina);
// Deletes the grid's current attachment with its alerts after asking
// (eliminaDocumentoeAlert). True when deleted.
bool deleteAttachment(QTableView* grid);

} // namespace orv
