/*
 * Picks the letterhead parameters for a printed list from the distinct company ids in its rows,
 * with one outcome each for no row, one company and several.
 */
#include "accounting/register/RegisterPrint.h"

#include "reports/ReportModule.h"

#include <QStringList>

namespace orv::accounting {

QVariantMap registerLetterhead(const QList<QVariantMap>& rows) {
    QList<qint64> ids;
    QStringList names;
    for (const QVariantMap& r : rows) {
        const qint64 id = r.value(QStringLiteral("AZIENDA")).toLongLong();
        // Rows of companies 5, 7, 5 give two ids and two names; comparing ids keeps companies that
        // share a short name apart.
        if (ids.contains(id))
            continue;
        ids << id;
        names << r.value(QStringLiteral("NOME_AZ")).toString().trimmed();
    }
    if (ids.isEmpty())
        return reports::letterhead();
    if (ids.size() == 1)
        return reports::companyLetterhead(ids.first());
    // Several companies: their names, without one company's address and VAT.
    QVariantMap p = reports::letterhead();
    p.remove(QStringLiteral("INTESTAZIONE_INDIRIZZO"));
    p.remove(QStringLiteral("INTESTAZIONE_PIVA"));
    p.insert(QStringLiteral("INTESTAZIONE"), QStringLiteral("Aziende: ") + names.join(QStringLiteral(" - ")));
    return p;
}

} // namespace orv::accounting
