#pragma once
// The texts the document entry form shows, in one place for the logic, the
// form and the tests.
#include <QString>

namespace orv::accounting {

inline QString ddtAlreadyLoadedText(const QString& n) {
    return QStringLiteral("ATTENZIONE ALLO SCARICO MAGAZZINO: IL DDT N. ") + n + QStringLiteral(" E' GIA' STATO REGISTRATO");
}
inline QString priceListMissingText() { return QStringLiteral("Listino non Valorizzato."); }
inline const QString kDaXml = QStringLiteral("DA_XML");

} // namespace orv::accounting
