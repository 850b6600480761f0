/*
 * Works out product stock on demand and tells whether an id is still referred to. Ids arrive as
 * text and are checked here, then a statement of the stock rule is built, read through the main
 * database, and its quantities joined from the two parts they are summed in. The ledger has two
 * forms over one reader: one returns the rows, the other hands them to a grid's query. What cannot
 * be answered is thrown, as an unknown product or a figure not computable, and no figure is put in
 * its place.
 */
#include "products/stock/Stock.h"

#include "base/Prompter.h"
#include "data/ExactValues.h"
#include "data/StoredFigure.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "events/Events.h"
#include "queries/QueryKit.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QAbstractItemView>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::products {

namespace {

// Matches by containment after upper-casing, so "fito" and "FITOFARMACO" both give Fito. FITO is
// tested first and wins when a text holds both words. An empty text matches neither and throws.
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
    // toLongLong accepts a leading sign, so "+5" and "-5" would parse; the two tests keep the id
    // to plain digits.
    if (!ok || t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
        throw StockError(what + QStringLiteral(" non valido: ") + t.left(20));
    return v;
}

// Turns the empty text, which optionalId takes as "none", into an error: here the id names the
// product itself and has no "all" meaning.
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

// Used only to name the product in error texts, so its query runs just when a figure has already
// failed.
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

// The ledger's statement and its rows, each quantity joined whole from its
// two parts.
QList<LedgerRow> readLedger(StockKind k, qint64 product, const StockStatement& st) {
    // Asked before the ledger is read, so an unknown id is told as not found instead of being
    // passed on to the ledger's statement.
    if (!productExists(k, product))
        throw StockError(notFoundText(k, product));
    QList<LedgerRow> out;
    QSqlQuery q = MDBData().read(DbRole::Main, st.sql, st.binds);
    // Columns are taken by position: date, action, unit, the two quantity parts at 3 and 4, then
    // the document number. A change of column order in ledgerStatement must be followed here.
    while (q.next())
        out << LedgerRow{q.value(0).toDate(), q.value(1).toString(), q.value(2).toString(),
                         db::figure(queries::joinedSum(db::value(q, 3), db::value(q, 4))), q.value(5).toString()};
    // A row the engine could not compute ends the read: no ledger without it.
    if (q.lastError().isValid())
        throw StockError(QStringLiteral("Movimenti di %1 «%2» non calcolabili.")
                             .arg(k == StockKind::Ferti ? QStringLiteral("fertilizzante") : QStringLiteral("prodotto"),
                                  productName(k, product)));
    return out;
}

// The single place where both ledger forms turn their text filters into a statement. Only the day
// of fino counts, its time is dropped; an empty azienda or idTratta becomes no filter.
StockStatement ledgerOf(StockKind k, qint64 product, const QString& azienda, int anno, const QDateTime& fino,
                        const QString& idTratta) {
    return ledgerStatement(k, product, anno, fino.date(), optionalId(azienda, QStringLiteral("Azienda")),
                           optionalId(idTratta, QStringLiteral("Trattamento")));
}

QList<LedgerRow> ledgerRows(StockKind k, const QString& id, const QString& azienda, int anno, const QDateTime& fino,
                            const QString& idTratta) {
    const qint64 product = requiredId(id, QStringLiteral("Identificativo"));
    return readLedger(k, product, ledgerOf(k, product, azienda, anno, fino, idTratta));
}

void loadLedger(StockKind k, const QString& id, const QString& azienda, QAbstractItemView* dbg, int anno,
                const QDateTime& fino, NamedQuery& q, const QString& idTratta) {
    const qint64 product = requiredId(id, QStringLiteral("Identificativo"));
    const StockStatement st = ledgerOf(k, product, azienda, anno, fino, idTratta);
    // Everything that can throw on a bad id or an uncomputable row happens before the grid's query
    // is touched, so a failed read leaves the grid with the rows it had.
    const QList<LedgerRow> rows = readLedger(k, product, st);
    // The rows as read here, their quantities whole.
    QSqlRecord layout;
    // The fields are appended in the order that setValue fills by index below, 0 to 4; the two
    // must change together.
    layout.append(QSqlField(QStringLiteral("DATA_DOC"), QMetaType(QMetaType::QDate)));
    // QTA is a text field too: it receives the figure's machine() text, so a quantity too large to
    // compute with can still be shown.
    for (const char* text : {"AZIONE", "UM", "QTA", "NUMERO_DOC_INTERNO"})
        layout.append(QSqlField(QString::fromLatin1(text), QMetaType(QMetaType::QString)));
    QVector<QSqlRecord> records;
    for (const LedgerRow& r : rows) {
        QSqlRecord rec = layout;
        rec.setValue(0, r.date);
        rec.setValue(1, r.azione);
        rec.setValue(2, r.um);
        // A missing quantity stays null in the grid and is not turned into a 0, which would read
        // as a real movement of nothing.
        rec.setValue(3, r.qta.isNull() ? QVariant() : QVariant(r.qta.machine()));
        rec.setValue(4, r.numeroDocInterno.isEmpty() ? QVariant() : QVariant(r.numeroDocInterno));
        records << rec;
    }
    // Held until the function returns, so the change of statement and the new rows reach the view
    // as one step.
    GridPause held(dbg);
    // The statement and its binds are replaced along with the rows, while the rows shown are the
    // ones joined above, not the two raw parts.
    q.setStatement(st.sql, st.binds);
    q.openRows(layout, records);
}

} // namespace

// Fills one StockQuestion from the text arguments and expects a single row back, whose two parts
// make the stock.
Decimal getQTAProdottoDisponibile(const QDateTime& dataAzione, const QString& FitoFerti, qint64 FitoFertID,
                                  const QString& AziendaID, bool /*ProdDelTerzista*/, bool conScaricoDaAPP,
                                  const QString& IDTratta) {
    StockQuestion q;
    q.kind = kindOf(FitoFerti);
    q.id = FitoFertID;
    // Only the day is used. An invalid date is refused just below, before any statement is built
    // with it.
    q.upTo = dataAzione.date();
    if (!q.upTo.isValid())
        throw StockError(QStringLiteral("Data non valida per la giacenza."));
    q.company = optionalId(AziendaID, QStringLiteral("Azienda"));
    q.leaveOutTreatment = optionalId(IDTratta, QStringLiteral("Trattamento"));
    q.appUnloads = conScaricoDaAPP;
    // Documents and treatments count through the day itself, app unloads only up to the day
    // before. For 10 May, a load dated 10 May is in the figure, an app unload of 10 May is not,
    // one of 9 May is.
    q.appStrictlyBefore = true;
    const StockStatement st = availableStatement(q);
    QSqlQuery r = MDBData().read(DbRole::Main, st.sql, st.binds);
    const QString what = QStringLiteral("Giacenza di %1")
                             .arg(q.kind == StockKind::Ferti ? QStringLiteral("fertilizzante") : QStringLiteral("prodotto"));
    // No row has two causes that must be told apart: the engine failed while computing it, or the
    // account has no such product. The error is tested first, otherwise a failure would be
    // reported as a missing product.
    if (!r.next()) {
        // A row the engine could not compute is no missing product.
        if (r.lastError().isValid())
            throw StockError(QStringLiteral("%1 «%2» non calcolabile.").arg(what, productName(q.kind, q.id)));
        throw StockError(notFoundText(q.kind, q.id));
    }
    // Summed in two parts joined whole; a stock past what the program
    // computes with refuses what asked for it, naming the product, never
    // read as 0.
    const db::StoredFigure stock = db::figure(queries::joinedSum(db::value(r, 0), db::value(r, 1)));
    if (!stock.isRead())
        throw db::FigureNotRead(QStringLiteral("%1 «%2»").arg(what, productName(q.kind, q.id)), stock);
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
    // Trimmed and upper-cased, then compared with three fixed names. Since the text goes on to
    // serve as a column name, anything else throws before a query is made.
    const QString field = FieldToCheckName.trimmed().toUpper();
    // The document lines name their product columns differently from the other tables: FITOFARMACO
    // is FITO there and FERTILIZZANTE is FERTI, while ARTICOLO keeps its name.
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
    // Accounting items are looked for only among events and document lines; the two treatment
    // tables are added just for products and fertilisers.
    if (field != QLatin1String("ARTICOLO"))
        tables << qMakePair(QStringLiteral("TRATTAMENTI"), field) << qMakePair(QStringLiteral("TRATTAMENTI_PROG"), field);
    tables << qMakePair(QString::fromLatin1(events::kTable), field) << qMakePair(QStringLiteral("DOCUMENTI_GEST"), documentColumn);
    bool busy = false;
    // One count per table, in the order listed. An id found in TRATTAMENTI costs a single query;
    // an unused product costs all four, an unused item two.
    for (const auto& [table, column] : tables)
        if (getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), table, Where().eq(column, id)).sign() > 0) {
            busy = true;
            break;
        }
    // The message is only an extra for the user: the answer returned is the same with or without
    // showMsg.
    if (busy && showMsg)
        Prompter::instance().message(busyText());
    return busy;
}

} // namespace orv::products
