#include "accounting/register/RegisterPrint.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "reports/ReportModule.h"

#include <QSqlQuery>
#include <QStringList>

namespace orv::accounting {

namespace {

// The letterhead of one company of the account, as the account's own one
// is made; the account's when the company is not found.
QVariantMap companyLetterhead(qint64 company) {
    QVariantMap p = reports::letterhead();
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT NOME, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PARTITA_IVA FROM AZIENDA "
                       "WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), company}});
    if (!q.next())
        return p;
    const auto text = [&q](int i) { return q.value(i).toString().trimmed(); };
    p.insert(QStringLiteral("INTESTAZIONE"), text(0));
    QStringList addr;
    if (!text(1).isEmpty())
        addr << text(1);
    QString town = (text(2) + QLatin1Char(' ') + text(3)).trimmed();
    if (!text(4).isEmpty())
        town += QStringLiteral(" (%1)").arg(text(4));
    if (!town.isEmpty())
        addr << town;
    p.insert(QStringLiteral("INTESTAZIONE_INDIRIZZO"), addr.join(QStringLiteral(" - ")));
    if (text(5).isEmpty())
        p.remove(QStringLiteral("INTESTAZIONE_PIVA"));
    else
        p.insert(QStringLiteral("INTESTAZIONE_PIVA"), QStringLiteral("P.IVA ") + text(5));
    return p;
}

} // namespace

QVariantMap registerLetterhead(const QList<QVariantMap>& rows) {
    QList<qint64> ids;
    QStringList names;
    for (const QVariantMap& r : rows) {
        const qint64 id = r.value(QStringLiteral("AZIENDA")).toLongLong();
        if (ids.contains(id))
            continue;
        ids << id;
        names << r.value(QStringLiteral("NOME_AZ")).toString().trimmed();
    }
    if (ids.isEmpty())
        return reports::letterhead();
    if (ids.size() == 1)
        return companyLetterhead(ids.first());
    // Several companies: their names, without one company's address and VAT.
    QVariantMap p = reports::letterhead();
    p.remove(QStringLiteral("INTESTAZIONE_INDIRIZZO"));
    p.remove(QStringLiteral("INTESTAZIONE_PIVA"));
    p.insert(QStringLiteral("INTESTAZIONE"), QStringLiteral("Aziende: ") + names.join(QStringLiteral(" - ")));
    return p;
}

} // namespace orv::accounting
