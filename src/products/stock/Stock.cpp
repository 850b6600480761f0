#include "products/stock/Stock.h"

#include "base/Prompter.h"
#include "data/ExactValues.h"
#include "data/StoredFigure.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "events/Events.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QAbstractItemView>
#include <QSqlQuery>

namespace orv::products {

namespace {

StockKind kindOf(const QString& fitoFerti) {
    const QString t = fitoFerti.toUpper();
    if (t.contains(QLatin1String("FITO")))
        return StockKind::Fito;
    if (t.contains(QLatin1String("FERTI")))
        return StockKind::Ferti;
    throw StockError(QStringLiteral("Tipo di prodotto non previsto: ") + fitoFerti.left(20));
}

// An optional id given as text: empty is none; anything but digits throws.
std::optional<qint64> optionalId(const QString& text, const QString& what) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
        throw StockError(what + QStringLiteral(" non valido: ") + t.left(20));
    return v;
}

qint64 requiredId(const QString& text, const QString& what) {
    const std::optional<qint64> id = optionalId(text, what);
    if (!id)
        throw StockError(what + QStringLiteral(" mancante."));
    return *id;
}

QString notFoundText(StockKind k, qint64 id) {
    return (k == StockKind::Fito ? QStringLiteral("Fitofarmaco") : QStringLiteral("Fertilizzante")) +
           QStringLiteral(" n. %1 non trovato.").arg(id);
}

bool productExists(StockKind k, qint64 id) {
    return getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"),
                               k == StockKind::Fito ? QStringLiteral("FITOFARMACI") : QStringLiteral("FERTILIZZANTI"),
                               Where().eq(QStringLiteral("ID"), id))
               .sign() > 0;
}

QString productName(StockKind k, qint64 id) {
    return MDBData()
        .scalar(DbRole::Main,
                QStringLiteral("SELECT DESCRIZIONE FROM ") +
                    (k == StockKind::Fito ? QStringLiteral("FITOFARMACI") : QStringLiteral("FERTILIZZANTI")) +
                    QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}})
        .toString()
        .trimmed();
}

QList<LedgerRow> ledgerRows(StockKind k, const QString& id, const QString& azienda, int anno, const QDateTime& fino,
                            const QString& idTratta) {
    const qint64 product = requiredId(id, QStringLiteral("Identificativo"));
    const StockStatement st = ledgerStatement(k, product, anno, fino.date(), optionalId(azienda, QStringLiteral("Azienda")),
                                              optionalId(idTratta, QStringLiteral("Trattamento")));
    if (!productExists(k, product))
        throw StockError(notFoundText(k, product));
    QList<LedgerRow> out;
    QSqlQuery q = MDBData().read(DbRole::Main, st.sql, st.binds);
    while (q.next())
        out << LedgerRow{q.value(0).toDate(), q.value(1).toString(), q.value(2).toString(), db::figure(db::value(q, 3)),
                         q.value(4).toString()};
    return out;
}

void loadLedger(StockKind k, const QString& id, const QString& azienda, QAbstractItemView* dbg, int anno,
                const QDateTime& fino, NamedQuery& q, const QString& idTratta) {
    const qint64 product = requiredId(id, QStringLiteral("Identificativo"));
    const StockStatement st = ledgerStatement(k, product, anno, fino.date(), optionalId(azienda, QStringLiteral("Azienda")),
                                              optionalId(idTratta, QStringLiteral("Trattamento")));
    GridPause held(dbg);
    q.setStatement(st.sql, st.binds);
    q.open();
    q.fetchAll();
}

} // namespace

Decimal getQTAProdottoDisponibile(const QDateTime& dataAzione, const QString& FitoFerti, qint64 FitoFertID,
                                  const QString& AziendaID, bool /*ProdDelTerzista*/, bool conScaricoDaAPP,
                                  const QString& IDTratta) {
    StockQuestion q;
    q.kind = kindOf(FitoFerti);
    q.id = FitoFertID;
    q.upTo = dataAzione.date();
    if (!q.upTo.isValid())
        throw StockError(QStringLiteral("Data non valida per la giacenza."));
    q.company = optionalId(AziendaID, QStringLiteral("Azienda"));
    q.leaveOutTreatment = optionalId(IDTratta, QStringLiteral("Trattamento"));
    q.appUnloads = conScaricoDaAPP;
    q.appStrictlyBefore = true;
    const StockStatement st = availableStatement(q);
    QSqlQuery r = MDBData().read(DbRole::Main, st.sql, st.binds);
    if (!r.next())
        throw StockError(notFoundText(q.kind, q.id));
    // A stock past what the program computes with refuses what asked for
    // it, naming the product, never read as 0.
    const db::StoredFigure stock = db::figure(db::value(r, 0));
    if (!stock.isRead())
        throw db::FigureNotRead(QStringLiteral("Giacenza di %1 «%2» (ID %3)")
                                    .arg(q.kind == StockKind::Ferti ? QStringLiteral("fertilizzante") : QStringLiteral("prodotto"),
                                         productName(q.kind, q.id))
                                    .arg(q.id),
                                stock);
    return stock.value();
}

QList<LedgerRow> movimentiMagFITO(const QString& idFito, const QString& idAzienda, int anno, const QDateTime& FinoaData,
                                  const QString& IDTratta) {
    return ledgerRows(StockKind::Fito, idFito, idAzienda, anno, FinoaData, IDTratta);
}

QList<LedgerRow> movimentiMagFERTI(const QString& idFerti, const QString& idAzienda, int anno,
                                   const QDateTime& FinoaData, const QString& IDTratta) {
    return ledgerRows(StockKind::Ferti, idFerti, idAzienda, anno, FinoaData, IDTratta);
}

void movimentiMagFITO(const QString& idFito, const QString& idAzienda, QAbstractItemView* dbg, int anno,
                      const QDateTime& FinoaData, NamedQuery& SQLMoviMag, const QString& IDTratta) {
    loadLedger(StockKind::Fito, idFito, idAzienda, dbg, anno, FinoaData, SQLMoviMag, IDTratta);
}

void movimentiMagFERTI(const QString& idFerti, const QString& idAzienda, QAbstractItemView* dbg, int anno,
                       const QDateTime& FinoaData, NamedQuery& SQLMoviMag, const QString& IDTratta) {
    loadLedger(StockKind::Ferti, idFerti, idAzienda, dbg, anno, FinoaData, SQLMoviMag, IDTratta);
}

bool idBusyFitoFertiArt(const QString& ID, const QString& FieldToCheckName, bool showMsg) {
    const QString field = FieldToCheckName.trimmed().toUpper();
    QString documentColumn;
    if (field == QLatin1String("FITOFARMACO"))
        documentColumn = QStringLiteral("FITO");
    else if (field == QLatin1String("FERTILIZZANTE"))
        documentColumn = QStringLiteral("FERTI");
    else if (field == QLatin1String("ARTICOLO"))
        documentColumn = QStringLiteral("ARTICOLO");
    else
        throw DbError(QStringLiteral("Colonna di controllo non prevista: ") + FieldToCheckName.left(40));
    const qint64 id = requiredId(ID, QStringLiteral("Identificativo"));
    // The counts stop at the first table that refers to the id.
    QList<QPair<QString, QString>> tables;
    if (field != QLatin1String("ARTICOLO"))
        tables << qMakePair(QStringLiteral("TRATTAMENTI"), field) << qMakePair(QStringLiteral("TRATTAMENTI_PROG"), field);
    tables << qMakePair(QString::fromLatin1(events::kTable), field) << qMakePair(QStringLiteral("DOCUMENTI_GEST"), documentColumn);
    bool busy = false;
    for (const auto& [table, column] : tables)
        if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), table, Where().eq(column, id)).sign() > 0) {
            busy = true;
            break;
        }
    if (busy && showMsg)
        Prompter::instance().message(busyText());
    return busy;
}

} // namespace orv::products
