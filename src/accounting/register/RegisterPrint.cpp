#include "accounting/register/RegisterPrint.h"

#include <QStringList>

namespace orv::accounting {

QVariantMap registerLetterhead(const QList<QVariantMap>& rows, const QVariantMap& accountLetterhead) {
    QStringList companies;
    for (const QVariantMap& r : rows) {
        const QString name = r.value(QStringLiteral("NOME_AZ")).toString().trimmed();
        if (!name.isEmpty() && !companies.contains(name))
            companies << name;
    }
    QVariantMap p = accountLetterhead;
    const QString own = accountLetterhead.value(QStringLiteral("INTESTAZIONE")).toString().trimmed();
    if (companies.isEmpty() || (companies.size() == 1 && companies.first().compare(own, Qt::CaseInsensitive) == 0))
        return p;
    // Another company, or several: their names, without one company's
    // address and VAT number.
    p.remove(QStringLiteral("INTESTAZIONE_INDIRIZZO"));
    p.remove(QStringLiteral("INTESTAZIONE_PIVA"));
    p.insert(QStringLiteral("INTESTAZIONE"), companies.size() == 1
                                                 ? companies.first()
                                                 : QStringLiteral("Aziende: ") + companies.join(QStringLiteral(" - ")));
    return p;
}

} // namespace orv::accounting
