#pragma once
#include <QString>

// The official label of a plant-protection product: a PDF fetched from the
// ministry's label service by the product's label id, or else from the
// label archive by its registration number, saved as
// EtichetteMinisteriali/EM_<label id>.pdf under the working folder and
// opened with the desktop's program for PDF files.
namespace orv::products {

// Installation settings naming the two sources (scheme and host, no path).
inline constexpr const char* kLabelServiceKey = "Web/EtichetteServizio";
inline constexpr const char* kLabelServiceDefault = "https://www.fitosanitari.salute.gov.it";
inline constexpr const char* kLabelArchiveKey = "Web/EtichetteArchivio";
inline constexpr const char* kLabelArchiveDefault = "https://etichette.orvantia.example";

// The addresses of the two sources; empty when the id or number is not made
// of digits only (nothing else ever reaches an address or a file name).
QString labelServiceUrl(const QString& labelId);
QString labelArchiveUrl(const QString& registrationNumber);
// The local file of a label id ("EM_.pdf" for an id that is empty or not
// made of digits).
QString labelFilePath(const QString& labelId);

inline QString labelNotAvailableText() { return QStringLiteral("Etichetta NON DISPONIBILE."); }

// Fetches the label again (the first source when the label id is given,
// else or when it fails the second) and returns the saved file, or empty
// when neither source gave a PDF. A source fails on a transport or HTTP
// error and on a body that is not a PDF (empty, or not starting "%PDF-"):
// nothing of it is written, and a label already on disk stays as it was.
QString fetchEtichettaMinisteriale(const QString& labelId, const QString& registrationNumber);

// Fetches the label and opens it; when neither source gave one, tells
// "Etichetta NON DISPONIBILE.". True when a label was opened.
bool openEtichettaMinisteriale(const QString& labelId, const QString& registrationNumber);

} // namespace orv::products
