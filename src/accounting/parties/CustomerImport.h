#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// The import of customers and suppliers from the spreadsheet exports of two
// online invoicing services ("FATTURE IN CLOUD", "FATTURE WEB"), its result
// files in Tmp and the undo of the last import.
namespace orv::accounting {

inline const QString kFattureInCloud = QStringLiteral("FATTURE IN CLOUD");
inline const QString kFattureWeb = QStringLiteral("FATTURE WEB");
inline const QString kNonEffettuata = QStringLiteral("IMPORTAZIONE NON EFFETTUATA");
inline const QString kConfermaImportazione = QStringLiteral("Vuoi Confermare l'Importazione?");
inline const QString kNessunaImportazione = QStringLiteral("Non trovo NESSUNA Importazione di CLI FOR.");
inline const QString kMovimentati = QStringLiteral("Ci sono dei Cli For movimentati.\r\nEliminazione Impossibile.");

// The result files in Tmp.
inline const QString kFileInseriti = QStringLiteral("iInseriti.csv");
inline const QString kFileGiaEsistenti = QStringLiteral("iGiaEsistenti.csv");
inline const QString kFilePivaErrata = QStringLiteral("iPivaErrata.csv");

// The spreadsheet's lines ("a;b;c;") brought to the common rows of 17
// fields of the kind; header and empty lines are left out.
// sourceLines, when given, gets the position (from 1) of each row's line.
QStringList getSLFormattataPerImpoCliFor(const QString& kind, const QStringList& lines,
                                         QList<int>* sourceLines = nullptr);

// The import proper, in the caller's unit of work: the file is read and
// checked whole, every row classed (wrong VAT number and tax code, already
// on file or earlier in the file, to insert) before anything is written;
// a text of a row to insert longer than its column refuses the whole file,
// naming the field and the row of the sheet; then the rows are inserted
// under one import number. The result text
// starts with "IMPORTAZIONE NON EFFETTUATA" when the caller must roll back
// (a file that cannot be read or is of the other kind, or a row the database
// refused: "Errore riga " + its position from 0, the line and the error).
// progress gets "n di total".
QString importaCLI_FOR(const QString& kind, const QString& fileName,
                       const std::function<void(const QString&)>& progress = {});

// The question before an import.
QString domandaImportazione(const QString& kind, const QString& fileName);

// The file the user picks; tests set their own (null: the open dialog).
using ImportFileChooser = std::function<QString(QWidget* owner)>;
void setImportFileChooser(ImportFileChooser chooser);

// The menu entry: file, question, the import in one unit of work, its
// result, and the confirmation that commits it. True when committed.
bool importaCliForDaAltroProgramma(const QString& kind, QWidget* owner,
                                   const std::function<void(const QString&)>& progress = {});

// "- ANNULLA Ultima Importazione": the parties of the last import deleted
// together, unless one of them has documents. True when deleted.
bool annullaUltimaImportazione();

// Opens a result file of Tmp, or tells "Non Trovo il file" and its path.
void aprifileImpoCliFor(const QString& path);

} // namespace orv::accounting
