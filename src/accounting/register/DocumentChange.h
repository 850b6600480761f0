#pragma once
// Changes a confirmed document's date, number, series, company or customer/
// supplier from the documents register ("UTILITA'" menu of the "Documenti"
// tab): asks the new value, runs the numbering checks, shows old and new
// data, then rewrites all the document's lines and due dates (moving the due
// dates with a new date) in one unit of work.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace orv::accounting {

// The modes of the menu.
inline const QString kCambioData = QStringLiteral("DATA");
inline const QString kCambioNumero = QStringLiteral("NUMERO");
inline const QString kCambioSessionale = QStringLiteral("SESSIONALE");
inline const QString kCambioSessENumero = QStringLiteral("SESS E NUMERO");
inline const QString kCambioAzienda = QStringLiteral("AZIENDA");
inline const QString kCambioCliFor = QStringLiteral("CLIFOR");

// Picks one item (id, shown name) under a title and a text; nullopt when
// nothing was chosen.
using DocumentChooser = std::function<std::optional<qint64>(const QString& title, const QString& text,
                                                            const QList<QPair<qint64, QString>>& items)>;

// The whole change for the register's current row (the columns of the
// register's statement). True when the document was changed and committed;
// "Modifica Completata." is said only then.
bool cambiaDatiDocumento(const QString& cosa, const QVariantMap& row, const DocumentChooser& choose);

// Months a due date of an end-of-month term moves when the document's date
// goes from `from` to `to`: whole calendar months, negative backwards.
int wholeMonthsBetween(const QDate& from, const QDate& to);
// A due date moved by months; a due date at a month's end stays at month end.
QDate moveDueDate(const QDate& due, int months);

} // namespace orv::accounting
