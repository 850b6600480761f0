// The stock rule as statement text: one description of the movements that
// change the stock of a product or fertiliser, and the three shapes the
// program reads it in (the quantity at a date, the ledger of a year, the
// stock column of the lists). Tables and columns are constants of this file;
// dates, ids and companies are bound.
#include "products/stock/Stock.h"

#include "data/Session.h"
#include "queries/QueryKit.h"
#include "events/Events.h"

namespace orv::products {

namespace {

// A kind of movement: where it is kept, which column names the product or
// the fertiliser, its quantity with the sign it gives the stock, the rows
// that count, its date, its company and whether it belongs to a treatment.
struct Source {
    const char* table;
    const char* alias;
    const char* fitoColumn;
    const char* fertiColumn;
    const char* signedQuantity;
    QString (*rows)();         // condition of the rows that move stock
    const char* date;          // column of the date
    bool timestamp;            // the date column holds a time as well
    const char* company;       // condition of one company, :AZ bound
    bool treatment;            // rows of one treatment may be left out
};

// Loads and unloads of the documents; lines of other kinds (orders, "NON
// MOVIMENTA") do not move stock.
QString documentRows() { return QStringLiteral("D.AZIONE IN ('+ CARICO', '- SCARICO')"); }
QString loadRows() { return QStringLiteral("D.AZIONE = '+ CARICO'"); }
QString unloadRows() { return QStringLiteral("D.AZIONE = '- SCARICO'"); }
constexpr Source kDocuments{"DOCUMENTI_GEST", "D", "FITO", "FERTI",
                            "CASE WHEN D.AZIONE = '+ CARICO' THEN D.QUANTITA_ART ELSE -D.QUANTITA_ART END",
                            &documentRows, "D.DATA_DOC", false, "D.AZIENDA = :AZ", false};
constexpr Source kLoads{"DOCUMENTI_GEST", "D", "FITO", "FERTI", "D.QUANTITA_ART", &loadRows,
                        "D.DATA_DOC", false, "D.AZIENDA = :AZ", false};
constexpr Source kUnloads{"DOCUMENTI_GEST", "D", "FITO", "FERTI", "-D.QUANTITA_ART", &unloadRows,
                          "D.DATA_DOC", false, "D.AZIENDA = :AZ", false};
// The treatments consume from the store of the company that supplied the
// product, which may not be the company treated.
constexpr Source kTreatments{"TRATTAMENTI", "T", "FITOFARMACO", "FERTILIZZANTE", "-T.QTA_TOT", nullptr, "T.DATA",
                             false, "T.AZIENDA_CHE_SCARICA = :AZ", true};
// Unloads declared with the app, not yet imported into a treatment and not
// cancelled (the events' own condition); their company is their app user's.
QString appUnloadRows() { return events::sql::pendingUnload(QStringLiteral("E")); }
constexpr Source kAppUnloads{events::kTable, "E", "FITOFARMACO", "FERTILIZZANTE", "-E.QUANTITA", &appUnloadRows,
                             "E.DATA_EVENTO", true,
                             "E.UTENTE IN (SELECT U.ID FROM UTENTE U WHERE U.AZIENDA = :AZ)", false};

// Which dates count.
enum class Dates {
    All,         // every row
    UpTo,        // up to the day :D included
    BeforeDay,   // before the day :D
    BeforeYear,  // before 1 January (:Y1)
    YearToDay    // from 1 January (:Y1) to the day :D included
};

QString L(const char* s) { return QString::fromLatin1(s); }

QString productTable(StockKind k) { return k == StockKind::Fito ? QStringLiteral("FITOFARMACI") : QStringLiteral("FERTILIZZANTI"); }
QString unitColumn(StockKind k) { return k == StockKind::Fito ? QStringLiteral("UM_FITO") : QStringLiteral("UM"); }
QString column(const Source& s, StockKind k) {
    return L(s.alias) + QLatin1Char('.') + L(k == StockKind::Fito ? s.fitoColumn : s.fertiColumn);
}

QString dateCondition(const Source& s, Dates d) {
    const QString c = L(s.date);
    // A time column compares with midnights, so that its index serves.
    switch (d) {
    case Dates::All: return {};
    case Dates::UpTo: return s.timestamp ? c + QStringLiteral(" < :D_END") : c + QStringLiteral(" <= :D");
    case Dates::BeforeDay: return s.timestamp ? c + QStringLiteral(" < :D_START") : c + QStringLiteral(" < :D");
    case Dates::BeforeYear: return s.timestamp ? c + QStringLiteral(" < :Y1_START") : c + QStringLiteral(" < :Y1");
    case Dates::YearToDay:
        return s.timestamp ? c + QStringLiteral(" >= :Y1_START AND ") + c + QStringLiteral(" < :D_END")
                           : c + QStringLiteral(" >= :Y1 AND ") + c + QStringLiteral(" <= :D");
    }
    return {};
}

struct Scope {
    bool company = false;     // :AZ
    bool leaveOut = false;    // :IDT
};

// The WHERE conditions of a source's rows for one product (productExpr).
QString conditions(const Source& s, StockKind k, const QString& productExpr, Dates d, const Scope& scope) {
    const QString a = L(s.alias);
    QStringList parts{a + QStringLiteral(".ACCOUNT = :ACCOUNT"), column(s, k) + QStringLiteral(" = ") + productExpr};
    if (s.rows)
        parts << s.rows();
    if (const QString dc = dateCondition(s, d); !dc.isEmpty())
        parts << dc;
    if (scope.company)
        parts << L(s.company);
    if (scope.leaveOut && s.treatment)
        parts << QStringLiteral("(") + a + QStringLiteral(".ID_TRATTAMENTO IS NULL OR ") + a +
                     QStringLiteral(".ID_TRATTAMENTO <> :IDT)");
    return parts.join(QStringLiteral(" AND "));
}

// The signed sum of a source for the product of alias X, 0 without rows;
// of a part of each quantity when `part` says which ("%1" for the quantity,
// queries::billionsOf("%1"), queries::restOf("%1")).
QString sumOf(const Source& s, StockKind k, Dates d, const Scope& scope, const QString& part = QStringLiteral("%1")) {
    return QStringLiteral("COALESCE((SELECT SUM(%1) FROM %2 %3 WHERE %4), 0)")
        .arg(part.arg(L(s.signedQuantity)), L(s.table), L(s.alias), conditions(s, k, QStringLiteral("X.ID"), d, scope));
}

// The movements of the product X: documents, treatments and, when asked,
// app unloads (whose dates may follow their own limit).
QString movements(StockKind k, Dates d, const Scope& scope, bool app, Dates appDates,
                  const QString& part = QStringLiteral("%1")) {
    QString t = sumOf(kDocuments, k, d, scope, part) + QStringLiteral(" + ") + sumOf(kTreatments, k, d, scope, part);
    if (app)
        t += QStringLiteral(" + ") + sumOf(kAppUnloads, k, appDates, scope, part);
    return t;
}

QString quantity(const QString& expr) { return QStringLiteral("CAST(%1 AS NUMERIC(18,3))").arg(expr); }

QString initialStock() { return QStringLiteral("COALESCE(X.GIACENZA_INIZIALE, 0)"); }

QString ofProduct(StockKind k) {
    return QStringLiteral(" FROM ") + productTable(k) + QStringLiteral(" X WHERE X.ACCOUNT = :ACCOUNT AND X.ID = :ID");
}

void bindDay(QVariantMap& b, const QDate& d) {
    b.insert(QStringLiteral("D"), d);
    b.insert(QStringLiteral("D_START"), QDateTime(d, QTime(0, 0)));
    b.insert(QStringLiteral("D_END"), QDateTime(d.addDays(1), QTime(0, 0)));
}

QVariantMap baseBinds(qint64 id, const Scope& scope, std::optional<qint64> company, std::optional<qint64> leaveOut) {
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), id}};
    if (scope.company)
        b.insert(QStringLiteral("AZ"), *company);
    if (scope.leaveOut)
        b.insert(QStringLiteral("IDT"), *leaveOut);
    return b;
}

// One grouped part of the ledger: rows of a source from 1 January to the
// day, with the columns of the ledger.
QString ledgerPart(const Source& s, StockKind k, const QString& select, const QString& groupBy, const Scope& scope,
                   bool joinProduct = false) {
    const QString a = L(s.alias);
    QString from = L(s.table) + QLatin1Char(' ') + a;
    if (joinProduct)
        from += QStringLiteral(" JOIN ") + productTable(k) + QStringLiteral(" X ON X.ID = ") + column(s, k) +
                QStringLiteral(" AND X.ACCOUNT = :ACCOUNT");
    return QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") +
           conditions(s, k, QStringLiteral(":ID"), Dates::YearToDay, scope) + QStringLiteral(" GROUP BY ") + groupBy;
}

QString label(const char* text) { return QStringLiteral("CAST('%1' AS VARCHAR(20))").arg(L(text)); }
QString unit(const QString& expr) { return QStringLiteral("CAST(%1 AS VARCHAR(16))").arg(expr); }
const QString kNoDocument = QStringLiteral("CAST(NULL AS VARCHAR(50))");

// The initial stock of the product X and its movements summed in two parts,
// NAME__HI and NAME__LO, which the reader joins whole: a stock near its
// column's top and one movement more stop the engine's own sum.
// A ledger row's quantity in two parts, QTA__HI and QTA__LO, which the
// reader joins whole (queries::joinedSum): the billions as a whole number
// and what is left, of one expression each.
QString ledgerQuantity(const QString& high, const QString& rest) {
    return QStringLiteral("CAST(%1 AS BIGINT) AS QTA__HI, %2 AS QTA__LO").arg(high, quantity(rest));
}
// The same of a figure of alias X (the initial stock) ...
QString ledgerQuantityOf(const QString& expr) {
    return ledgerQuantity(queries::billionsOf(expr), queries::restOf(expr));
}
// ... of a group's sum of a column, with its sign ("" or "-") ...
QString ledgerSum(const QString& sign, const QString& column) {
    return ledgerQuantity(QStringLiteral("%1SUM(%2)").arg(sign, queries::billionsOf(column)),
                          QStringLiteral("%1SUM(%2)").arg(sign, queries::restOf(column)));
}
// ... and of the initial stock and movements of X (initial: with it).
QString ledgerMovements(StockKind k, Dates d, const Scope& scope, bool initial) {
    const QString high = queries::billionsOf(QStringLiteral("%1")), rest = queries::restOf(QStringLiteral("%1"));
    const QString hi = movements(k, d, scope, true, d, high), lo = movements(k, d, scope, true, d, rest);
    if (!initial)
        return ledgerQuantity(hi, lo);
    return ledgerQuantity(high.arg(initialStock()) + QStringLiteral(" + ") + hi,
                          rest.arg(initialStock()) + QStringLiteral(" + ") + lo);
}

QString inTwoParts(StockKind k, Dates d, const Scope& scope, bool app, Dates appDates, const char* name) {
    const QString high = queries::billionsOf(QStringLiteral("%1")), rest = queries::restOf(QStringLiteral("%1"));
    return QStringLiteral("%2 + %3 AS %1__HI, %4 AS %1__LO")
        .arg(QLatin1String(name), high.arg(initialStock()), movements(k, d, scope, app, appDates, high),
             quantity(rest.arg(initialStock()) + QStringLiteral(" + ") + movements(k, d, scope, app, appDates, rest)));
}

} // namespace

StockStatement availableStatement(const StockQuestion& q) {
    const Scope scope{q.company.has_value(), q.leaveOutTreatment.has_value()};
    const Dates appDates = q.appStrictlyBefore ? Dates::BeforeDay : Dates::UpTo;
    StockStatement st;
    st.sql = QStringLiteral("SELECT ") + inTwoParts(q.kind, Dates::UpTo, scope, q.appUnloads, appDates, kAvailableField) +
             ofProduct(q.kind);
    st.binds = baseBinds(q.id, scope, q.company, q.leaveOutTreatment);
    bindDay(st.binds, q.upTo);
    return st;
}

StockStatement ledgerStatement(StockKind k, qint64 id, int year, const QDate& upTo, std::optional<qint64> company,
                               std::optional<qint64> leaveOutTreatment) {
    const Scope scope{company.has_value(), leaveOutTreatment.has_value()};
    const QString um = unit(QStringLiteral("X.") + unitColumn(k));
    const QStringList parts{
        // The initial stock written on the product.
        QStringLiteral("SELECT CAST(:Y1 AS DATE) AS DATA_DOC, ") + label(kLedgerInitial) + QStringLiteral(" AS AZIONE, ") +
            um + QStringLiteral(" AS UM, ") + ledgerQuantityOf(initialStock()) + QStringLiteral(", ") + kNoDocument +
            QStringLiteral(" AS NUMERO_DOC_INTERNO") + ofProduct(k),
        // What the movements before the year left.
        QStringLiteral("SELECT CAST(:Y1 AS DATE), ") + label(kLedgerOpening) + QStringLiteral(", ") + um +
            QStringLiteral(", ") + ledgerMovements(k, Dates::BeforeYear, scope, false) +
            QStringLiteral(", ") + kNoDocument + ofProduct(k),
        ledgerPart(kLoads, k,
                   QStringLiteral("D.DATA_DOC, ") + label(kLedgerLoad) + QStringLiteral(", ") + unit(QStringLiteral("D.UM")) +
                       QStringLiteral(", ") + ledgerSum({}, QStringLiteral("D.QUANTITA_ART")) +
                       QStringLiteral(", D.NUMERO_DOC_INTERNO"),
                   QStringLiteral("D.DATA_DOC, D.UM, D.NUMERO_DOC_INTERNO"), scope),
        ledgerPart(kUnloads, k,
                   QStringLiteral("D.DATA_DOC, CAST(D.AZIONE AS VARCHAR(20)), ") + unit(QStringLiteral("D.UM")) +
                       QStringLiteral(", ") + ledgerSum(QStringLiteral("-"), QStringLiteral("D.QUANTITA_ART")) +
                       QStringLiteral(", D.NUMERO_DOC_INTERNO"),
                   QStringLiteral("D.DATA_DOC, D.AZIONE, D.UM, D.NUMERO_DOC_INTERNO"), scope),
        ledgerPart(kTreatments, k,
                   QStringLiteral("T.DATA, ") + label(kLedgerTreatment) + QStringLiteral(", ") + unit(QStringLiteral("T.UM")) +
                       QStringLiteral(", ") + ledgerSum(QStringLiteral("-"), QStringLiteral("T.QTA_TOT")) +
                       QStringLiteral(", ") + kNoDocument,
                   QStringLiteral("T.DATA, T.UM"), scope),
        // The current stock at the day, dated at the end of the year.
        QStringLiteral("SELECT CAST(:Y31 AS DATE), ") + label(kLedgerCurrent) + QStringLiteral(", ") +
            unit(QStringLiteral("'TOT'")) + QStringLiteral(", ") + ledgerMovements(k, Dates::UpTo, scope, true) +
            QStringLiteral(", ") + kNoDocument + ofProduct(k),
        ledgerPart(kAppUnloads, k,
                   events::sql::eventDay(QStringLiteral("E")) + QStringLiteral(", ") + label(kLedgerApp) + QStringLiteral(", ") + um +
                       QStringLiteral(", ") + ledgerSum(QStringLiteral("-"), QStringLiteral("E.QUANTITA")) +
                       QStringLiteral(", ") + kNoDocument,
                   events::sql::eventDay(QStringLiteral("E")) + QStringLiteral(", X.") + unitColumn(k), scope, true),
    };
    StockStatement st;
    st.sql = parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1 DESC, 2");
    st.binds = baseBinds(id, scope, company, leaveOutTreatment);
    bindDay(st.binds, upTo);
    st.binds.insert(QStringLiteral("Y1"), QDate(year, 1, 1));
    st.binds.insert(QStringLiteral("Y1_START"), QDateTime(QDate(year, 1, 1), QTime(0, 0)));
    st.binds.insert(QStringLiteral("Y31"), QDate(year, 12, 31));
    return st;
}

StockStatement movementPrintStatement(StockKind k, qint64 id, int year, const QDate& upTo,
                                      std::optional<qint64> company) {
    const Scope scope{company.has_value(), false};
    const QString um = unit(QStringLiteral("X.") + unitColumn(k));
    const QString none = QStringLiteral("CAST(NULL AS INTEGER)");
    auto part = [&](const Source& src, const QString& select, const QString& from, const QString& groupBy) {
        return QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") +
               conditions(src, k, QStringLiteral(":ID"), Dates::YearToDay, scope) + QStringLiteral(" GROUP BY ") + groupBy;
    };
    const QStringList parts{
        QStringLiteral("SELECT CAST(:Y1 AS DATE) AS DATA_DOC, ") + label(kLedgerInitial) + QStringLiteral(" AS AZIONE, ") + um +
            QStringLiteral(" AS UM, ") + ledgerQuantityOf(initialStock()) + QStringLiteral(", ") + none +
            QStringLiteral(" AS AZ_CHE, ") + none + QStringLiteral(" AS AZ_DOVE") + ofProduct(k),
        QStringLiteral("SELECT CAST(:Y1 AS DATE), ") + label(kLedgerOpening) + QStringLiteral(", ") + um + QStringLiteral(", ") +
            ledgerMovements(k, Dates::BeforeYear, scope, false) + QStringLiteral(", ") + none +
            QStringLiteral(", ") + none + ofProduct(k),
        part(kLoads,
             QStringLiteral("D.DATA_DOC, ") + label(kLedgerLoad) + QStringLiteral(", ") + unit(QStringLiteral("D.UM")) +
                 QStringLiteral(", ") + ledgerSum({}, QStringLiteral("D.QUANTITA_ART")) + QStringLiteral(", D.AZIENDA, ") + none,
             QStringLiteral("DOCUMENTI_GEST D"), QStringLiteral("D.DATA_DOC, D.UM, D.AZIENDA")),
        part(kUnloads,
             QStringLiteral("D.DATA_DOC, ") + label(kLedgerUnload) + QStringLiteral(", ") + unit(QStringLiteral("D.UM")) +
                 QStringLiteral(", ") + ledgerSum(QStringLiteral("-"), QStringLiteral("D.QUANTITA_ART")) +
                 QStringLiteral(", D.AZIENDA, ") + none,
             QStringLiteral("DOCUMENTI_GEST D"), QStringLiteral("D.DATA_DOC, D.UM, D.AZIENDA")),
        part(kTreatments,
             QStringLiteral("T.DATA, ") + label(kLedgerTreatment) + QStringLiteral(", ") + unit(QStringLiteral("T.UM")) +
                 QStringLiteral(", ") + ledgerSum(QStringLiteral("-"), QStringLiteral("T.QTA_TOT")) +
                 QStringLiteral(", T.AZIENDA_CHE_SCARICA, T.AZIENDA_ID"),
             QStringLiteral("TRATTAMENTI T"), QStringLiteral("T.DATA, T.UM, T.AZIENDA_CHE_SCARICA, T.AZIENDA_ID")),
        part(kAppUnloads,
             QStringLiteral("CAST(E.DATA_EVENTO AS DATE), ") + label(kLedgerApp) + QStringLiteral(", ") + um +
                 QStringLiteral(", ") + ledgerSum(QStringLiteral("-"), QStringLiteral("E.QUANTITA")) +
                 QStringLiteral(", U.AZIENDA, ") + none,
             QStringLiteral("EVENTO E JOIN ") + productTable(k) + QStringLiteral(" X ON X.ID = ") + column(kAppUnloads, k) +
                 QStringLiteral(" AND X.ACCOUNT = E.ACCOUNT JOIN UTENTE U ON U.ID = E.UTENTE AND U.AZIENDA IS NOT NULL"),
             QStringLiteral("CAST(E.DATA_EVENTO AS DATE), X.") + unitColumn(k) + QStringLiteral(", U.AZIENDA")),
    };
    StockStatement st;
    st.sql = QStringLiteral("SELECT P.DESCRIZIONE AS PRODOTTO, A1.NOME_BREVE AS NOME_AZIENDA_CHE, "
                            "A2.NOME_BREVE AS NOME_AZIENDA_DOVE, M.DATA_DOC, M.AZIONE, M.UM, M.QTA__HI, M.QTA__LO, "
                            "CAST(COALESCE(P.COSTO, 0) AS NUMERIC(18,4)) AS COSTO_UM FROM (") +
             parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") M JOIN ") + productTable(k) +
             QStringLiteral(" P ON P.ID = :ID AND P.ACCOUNT = :ACCOUNT "
                            "LEFT JOIN AZIENDA A1 ON A1.ID = M.AZ_CHE AND A1.ACCOUNT = P.ACCOUNT "
                            "LEFT JOIN AZIENDA A2 ON A2.ID = M.AZ_DOVE AND A2.ACCOUNT = P.ACCOUNT "
                            "ORDER BY 1, 4 DESC, 5");
    st.binds = baseBinds(id, scope, company, {});
    bindDay(st.binds, upTo);
    st.binds.insert(QStringLiteral("Y1"), QDate(year, 1, 1));
    st.binds.insert(QStringLiteral("Y1_START"), QDateTime(QDate(year, 1, 1), QTime(0, 0)));
    return st;
}

QString stockPrintFigures(StockKind k, bool company) {
    const Scope scope{company, false};
    const QString high = queries::billionsOf(QStringLiteral("%1")), rest = queries::restOf(QStringLiteral("%1"));
    const auto unloads = [&](const QString& part) {
        return QStringLiteral("-(") + sumOf(kUnloads, k, Dates::UpTo, scope, part) + QStringLiteral(" + ") +
               sumOf(kTreatments, k, Dates::UpTo, scope, part) + QStringLiteral(" + ") +
               sumOf(kAppUnloads, k, Dates::UpTo, scope, part) + QLatin1Char(')');
    };
    return inTwoParts(k, Dates::UpTo, scope, true, Dates::UpTo, kPrintStockField) +
           QStringLiteral(", %2 AS %1__HI, %3 AS %1__LO")
               .arg(QLatin1String(kPrintLoadsField), sumOf(kLoads, k, Dates::UpTo, scope, high),
                    quantity(sumOf(kLoads, k, Dates::UpTo, scope, rest))) +
           QStringLiteral(", %2 AS %1__HI, %3 AS %1__LO")
               .arg(QLatin1String(kPrintUnloadsField), unloads(high), quantity(unloads(rest)));
}

void bindStockColumns(QVariantMap& b, const QDate& upTo, std::optional<qint64> company) {
    b.insert(QStringLiteral("ACCOUNT"), accountUtente());
    bindDay(b, upTo);
    if (company)
        b.insert(QStringLiteral("AZ"), *company);
}

QString listStockExpressions(StockKind k) {
    // Correlated sums: each product reads its own movements through their
    // indexes, so a list's first screen costs only the products it shows.
    // In two parts, as the long list's (listStockJoin).
    return inTwoParts(k, Dates::All, Scope{}, true, Dates::All, kListStockField);
}

QString listStockJoin(StockKind k) {
    // Each product gives its initial stock, so every product of the list has
    // its row in the grouped read and the join keeps them all.
    QStringList parts{QStringLiteral("SELECT I.ID AS P, COALESCE(I.GIACENZA_INIZIALE, 0) AS Q FROM ") + productTable(k) +
                      QStringLiteral(" I WHERE I.ACCOUNT = :ACCOUNT")};
    for (const Source* s : {&kDocuments, &kTreatments, &kAppUnloads}) {
        const QString a = L(s->alias);
        QString where = a + QStringLiteral(".ACCOUNT = :ACCOUNT AND ") + column(*s, k) + QStringLiteral(" IS NOT NULL");
        if (s->rows)
            where += QStringLiteral(" AND ") + s->rows();
        parts << QStringLiteral("SELECT ") + column(*s, k) + QStringLiteral(", ") + L(s->signedQuantity) +
                     QStringLiteral(" FROM ") + L(s->table) + QLatin1Char(' ') + a + QStringLiteral(" WHERE ") + where;
    }
    // Summed in two parts that the list joins whole: an initial stock near
    // its column's top and one movement more stop the engine's own sum.
    return QStringLiteral("JOIN (SELECT P, ") + queries::splitSum(QStringLiteral("Q"), QStringLiteral("QTA")) +
           QStringLiteral(" FROM (") + parts.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(") GROUP BY P) S ON S.P = X.ID ");
}

QString listStockColumns() {
    return QStringLiteral("S.QTA__HI AS %1__HI, %2 AS %1__LO").arg(QLatin1String(kListStockField), quantity(QStringLiteral("S.QTA__LO")));
}

} // namespace orv::products
