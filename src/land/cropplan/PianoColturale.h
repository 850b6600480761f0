#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

// The official vineyard crop plan of the account's companies: the text file
// that the growers obtain from the public vineyard register, read and checked
// as a whole, then written into PIANO_COLTURALE in one unit of work; and the
// re-alignment of the plots linked to crop-plan rows.
namespace orv::land {

// ---- The file ----------------------------------------------------------------------

enum class PcLineKind { Other, Header, Municipality, Data };
// What a line of the file is, by its content.
PcLineKind classifyPcLine(const QString& line);

// A header line: the company's tax code (CUAA) and its fields 1 and 7.
struct PcHeader {
    int line = 0;
    QString taxCode;
    QString field1, field7;
};

// A municipality line: it applies to the data lines that follow it.
struct PcMunicipality {
    int line = 0;
    qint64 istat = 0;         // statistical code
    QString name;             // as the line gives it
    QString nationalCode;     // as the line gives it
};

// One vine unit (a data line), its values converted and checked. Empty
// fields are null.
struct PcUnit {
    int line = 0;
    int municipality = -1;                 // index into PcFile::municipalities
    std::array<QString, 24> f;             // the fields as text, trimmed; f[1] .. f[23]
    QVariant progressivo, codiceVariazione, foglio, conduzione, ceppi, anno, forma, irrigazione,
        specializzazione, destinazione, varieta;                  // whole numbers
    QVariant superficieCatastale, superficieVitata;               // exact decimals (machine text)
    QVariant dataImpianto;                                        // QDate
    QVariant distanzaViti, distanzaFilari;                        // whole centimetres of the layout
    QVariant sezione, particella, sub, sesto, ristrutturazione, riserve;   // texts
};

struct PcFile {
    QList<PcHeader> headers;
    QList<PcMunicipality> municipalities;
    QList<PcUnit> units;
    // The distinct tax codes of the header lines, in their order.
    QStringList taxCodes() const;
};

// A line of the file that cannot be imported (line 0: the file as a whole).
struct PcFileError {
    int line = 0;
    QString reason;
    QString text() const;   // "Riga N: reason", or the reason alone for the whole file
};

// Bounds far above any real crop plan (a large estate has a few thousand
// vine units): a file past them is refused, the first before it is read.
constexpr qint64 kMaxPcFileBytes = 4LL * 1024 * 1024;
constexpr int kMaxPcUnits = 20000;
// "Il file selezionato è troppo grande ..."
QString pcTooBigText();

// Reads the whole file (UTF-8 when valid, else Windows-1252). Every line is
// checked before anything is returned: the first bad line gives its error.
// A control character in a line, a line with ";" that is neither a header,
// nor a municipality, nor a vine unit, nor the column titles (all of them
// by number), a file without any vine unit and one with more than
// kMaxPcUnits units are refused.
std::optional<PcFileError> parsePianoColturale(const QByteArray& bytes, PcFile& out);
std::optional<PcFileError> parsePianoColturale(const QString& text, PcFile& out);

// A variety code compared as the register writes it: "097" and "97" are the
// same code.
QString normalVarietyCode(const QString& code);

// A code the program gave to land it made by itself: "AU" and digits.
bool isAutomaticCode(const QString& code);

// ---- The import ------------------------------------------------------------------------

struct PcImportResult {
    bool imported = false;
    qint64 company = 0;
    QString companyName;    // short name
    int rows = 0;           // units written
    int inserted = 0;       // of which new
    int varietiesAdded = 0;
};

// Imports a crop-plan file's bytes: checks the whole file, the vine crop
// type and the company (questions and messages through the prompter), then
// writes the varieties that were missing, the units (by CODICE), the
// company's other rows inactive and the re-alignment of the plots in one
// unit of work; "Importazione Piano Colturale ... COMPLETATA" after the
// commit. Nothing is written when anything fails.
PcImportResult importaPianoColturale(const QByteArray& bytes);

// The texts of the import.
QString pcCancelledText();                       // "Importazione Piano Colturale\r\nANNULLATA"
QString pcAskImportText(const QString& fileName);
QString pcEmptyFileText();
QString pcNoVineText();
QString pcDoneText(const QString& companyName);

// Re-aligns the plots linked to crop-plan rows (sheets, parcels, surfaces,
// sale date), inside the caller's unit of work; today is the sale date of a
// plot whose rows have all left the crop plan.
void riallineaAppezzamenti(const QDate& today);

// ---- The tab's pure parts ----------------------------------------------------------

// "Nessuna Particelle Selezionata." or "3 Particelle Sel. Sup.Coltivata mq 3.800".
QString pcSelectionSummary(int rows, const QVariant& surfaceSum);
// A whole number of square metres as "###,###,##0" in Italian form.
QString pcSquareMetres(const QVariant& value);

} // namespace orv::land
