#include "AccountLand.h"

#include "base/Texts.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"

#include <QSqlQuery>

namespace orv::contractors {

AccountLand AccountLand::leggi() {
    const DBData& db = DBData::instance();
    const QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
    AccountLand t;
    {
        QSqlQuery q = db.read(DbRole::Main, QStringLiteral("SELECT ID, NOME_BREVE, NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT"), b);
        while (q.next())
            t.luoghi.insert(q.value(0).toLongLong(), {q.value(1), q.value(2)});
    }
    QSqlQuery q = db.read(
        DbRole::Main, QStringLiteral("SELECT ID, NOME, LUOGO, SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT"), b);
    while (q.next()) {
        t.appezzamenti.insert(q.value(0).toLongLong(),
                              {q.value(1).toString(), q.value(3).isNull() ? Decimal() : db::figureFor(q, 3)});
        if (!q.value(2).isNull())
            ++t.apzDelLuogo[q.value(2).toLongLong()];
    }
    return t;
}

const AccountLand::Luogo* AccountLand::luogoDelTesto(const QString& lista) const {
    const QString t = withoutTrailingBlanks(lista);
    bool ok = false;
    const qint64 id = t.toLongLong(&ok);
    if (!ok || QString::number(id) != t)
        return nullptr;
    const auto it = luoghi.constFind(id);
    return it == luoghi.constEnd() ? nullptr : &*it;
}

} // namespace orv::contractors
