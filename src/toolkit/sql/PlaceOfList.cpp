/*
 * Loads the account's places into a hash keyed by the id in plain decimal, then answers each list
 * with one text lookup.
 */
#include "toolkit/sql/PlaceOfList.h"

#include "data/DBData.h"
#include "data/Session.h"

#include <QSqlQuery>

namespace orv {

PlaceOfList PlaceOfList::read() {
    PlaceOfList p;
    QSqlQuery q = DBData::instance().read(DbRole::Main,
                                          QStringLiteral("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT"),
                                          {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        p.m_byText.insert(QString::number(id), Place{id, q.value(1).toString()});
    }
    return p;
}

std::optional<PlaceOfList::Place> PlaceOfList::of(const QString& list) const {
    // The count stops at 0, so an empty or all-blank list looks up the empty text, which no key
    // can equal.
    qsizetype n = list.size();
    while (n > 0 && list.at(n - 1) == QLatin1Char(' '))
        --n;
    const auto p = m_byText.constFind(list.left(n));
    if (p == m_byText.cend())
        return std::nullopt;
    return *p;
}

} // namespace orv
