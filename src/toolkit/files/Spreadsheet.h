#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Reading spreadsheets without an office suite: ".xlsx" (Office Open XML)
// and ".xls" (Excel 97-2003). The kind is told by the file's content, not by
// its extension. Only the first worksheet is read, over its used range: from
// the first to the last row and column that hold a value.
//
// Cells come as the text a spreadsheet program shows for them in Italian:
// numbers with a decimal comma, no thousands points and up to 15 significant
// digits ("1234,5", "12345678901"); dates "dd/mm/yyyy", with " hh:mm:ss" when
// they carry a time; times "hh:mm:ss"; booleans "VERO"/"FALSO"; error cells
// as stored ("#N/D").
namespace orv {

namespace sheet {
inline const QString kMissing = QStringLiteral("Non Trovo il File");
inline const QString kEmpty = QStringLiteral("Il file è Vuoto");
inline const QString kDamaged =
    QStringLiteral("Il file non è un foglio di calcolo leggibile: è danneggiato o in un formato non riconosciuto.");
inline const QString kPassword =
    QStringLiteral("Il file è protetto da password: salvarlo senza password e riprovare.");
inline const QString kTooBig = QStringLiteral("Il foglio di calcolo è troppo grande per essere letto.");
} // namespace sheet

struct SheetData {
    QList<QStringList> rows;   // every row of the used range, every cell of its columns
    QString error;             // one of the sheet:: texts; empty when read
    bool ok() const { return error.isEmpty(); }
};

// The used range of the first worksheet. A missing, empty, damaged or
// password-protected file gives its message and no rows.
SheetData readFirstWorksheet(const QString& fileName);

// Clears sl and fills it with one line per row of the used range: every cell
// without its double quotes and followed by ";" ("a;b;"). A cell that holds
// ";" or a line break is put between double quotes, so that CsvCol gives it
// back whole. Returns "" when read, else the message ("Non Trovo il File",
// "Il file è Vuoto", damaged, protected); then sl stays empty.
QString loadSLfromEXCEL(const QString& nf, QStringList& sl);

// Writes the used range of the first worksheet of FileName as the CSV file
// CsvName: fields separated by ";", quoted as RFC 4180 says when they hold
// ";", a double quote or a line break, CR LF line ends. Returns "" when
// written, else the message; on error no file is left behind.
QString XLS_To_CSV(const QString& FileName, const QString& CsvName);

} // namespace orv
