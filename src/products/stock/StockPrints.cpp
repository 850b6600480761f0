/*
 * Prepares and prints the stock list, the movements of one product and the check list of loaded
 * document lines. The first two read their rows into memory, join the split quantities, value them
 * at cost and then print, carrying a refusal text when a figure cannot be computed. The check list
 * needs no such work, so its statement goes straight to a report query. Statements and rows are
 * built by functions of their own, apart from the printing ones that take an owner widget.
 */
#include "products/stock/StockPrints.h"

#include "base/Prompter.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "reports/ValuedRows.h"

namespace orv::products {

namespace {

// The printing functions take the company as a plain number, where 0 or less means every company:
// 7 gives a filter on 7, 0 gives none.
std::optional<qint64> companyOf(qint64 company) {
    return company > 0 ? std::optional<qint64>(company) : std::nullopt;
}

// Runs the statement through a named query of the report module and prints its rows. False covers
// both an empty result, already told to the user, and whatever makes the report's own print return
// false.
bool print(const QString& queryName, const QString& reportName, const QString& templateName, const StockStatement& st,
           const QString& emptyText, QWidget* owner) {
    reports::ReportModule& m = reports::MDBReport();
    reports::ReportQuery& q = m.query(queryName);
    q.setSql(st.sql);
    // Only the binds of this statement may remain: checkListStatement binds AZ, Y1 and Y2 just
    // when a company or year is asked, so values from an earlier selection have to go.
    q.clearParams();
    for (auto it = st.binds.cbegin(); it != st.binds.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    // Checked before the template is loaded, so an empty selection ends with the warning and no
    // report is opened.
    if (q.rows()->rowCount() == 0) {
        Prompter::instance().message(emptyText, Prompter::Kind::Warning);
        return false;
    }
    reports::Report& rep = m.report(reportName);
    rep.parameters = reports::letterhead();
    rep.loadFromFile(templateName);
    return rep.print(owner);
}

} // namespace

// The text must match exactly, case included. Any other text, an empty one too, falls back to the
// plain stock list instead of failing.
StockPrintMode stockPrintMode(const QString& modeText) {
    if (modeText == QLatin1String("CON SPECIFICHE PRODOTTO"))
        return StockPrintMode::ConSpecifiche;
    if (modeText == QLatin1String("NO SPECIFICHE PRODOTTO SOGLIA"))
        return StockPrintMode::Soglia;
    return StockPrintMode::Giacenze;
}

// The threshold print shares the plain list's template; the two modes differ only in the rows that
// stockPrintRows keeps.
QString stockPrintTemplate(StockPrintMode mode) {
    return mode == StockPrintMode::ConSpecifiche ? QStringLiteral("GiacenzaProdotticonDETT.rtm")
                                                 : QStringLiteral("GiacenzaProdotti.rtm");
}

// An inner select, different per kind and mode, computes the figures on alias X; the outer one
// picks the printed columns from S and sorts. No threshold is applied here, so the plain and
// threshold modes get the same statement.
StockStatement stockPrintStatement(StockKind kind, StockPrintMode mode, const QDate& upTo, std::optional<qint64> company) {
    const bool fito = kind == StockKind::Fito;
    const QString table = fito ? QStringLiteral("FITOFARMACI") : QStringLiteral("FERTILIZZANTI");
    const QString um = fito ? QStringLiteral("X.UM_FITO") : QStringLiteral("X.UM");
    // These expressions refer to alias X, so each inner select below has to name its product table
    // X. The company flag must agree with the company bound at the end.
    const QString figures = stockPrintFigures(kind, company.has_value()) +
                            QStringLiteral(", CAST(COALESCE(X.COSTO, 0) AS NUMERIC(18,4)) AS COSTO_UM");
    QString inner, outer, order;
    if (mode != StockPrintMode::ConSpecifiche) {
        inner = QStringLiteral("SELECT X.DESCRIZIONE, CAST(") + um + QStringLiteral(" AS VARCHAR(16)) AS UM, X.COSTO, "
                "CAST(COALESCE(X.GIACENZA_INIZIALE, 0) AS NUMERIC(18,3)) AS GIACENZA_INIZIALE, ") + figures +
                QStringLiteral(" FROM ") + table + QStringLiteral(" X WHERE X.ACCOUNT = :ACCOUNT");
        outer = QStringLiteral("S.DESCRIZIONE, S.UM, S.COSTO, S.GIACENZA_INIZIALE");
        order = QStringLiteral("S.DESCRIZIONE");
    } else if (fito) {
        // One row per crop use: a product with three FITO_COLTURA rows is printed three times with
        // the same stock, and one with none is left out. The link is the registration number, not
        // the id. The unit of the crop row comes before the product's own.
        inner = QStringLiteral("SELECT X.DESCRIZIONE, X.PRINCIPIO_ATTIVO, TC.NOME AS NOME_COLTURA, FC.TEMPO_DI_COPERTURA, "
                               "FC.AVVERSITA, FC.AVVERSITA_COLLATERALI, FC.NOTE_LIMITI_USO, "
                               "CAST(COALESCE(FC.UM_FITO, X.UM_FITO) AS VARCHAR(16)) AS UM, FC.DOSE_HA_MIN, FC.DOSE_HA_MAX, "
                               "X.ATTIVITA, FC.TIPO_COLTURA AS ID_COLTURA, ") + figures +
                QStringLiteral(" FROM FITOFARMACI X JOIN FITO_COLTURA FC ON FC.FITO_NREG = X.NUMERO_REGISTRAZIONE "
                               "AND FC.ACCOUNT = X.ACCOUNT LEFT JOIN TIPO_COLTURA TC ON TC.ID = FC.TIPO_COLTURA "
                               "AND TC.ACCOUNT = X.ACCOUNT WHERE X.ACCOUNT = :ACCOUNT");
        // ID_COLTURA is selected inside only for this sort; the outer column list does not carry
        // it to the print.
        order = QStringLiteral("S.ID_COLTURA, S.AVVERSITA, S.PRINCIPIO_ATTIVO");
    } else {
        // Fertilisers have no crop rows here, so constants, nulls and other columns stand under
        // the names the product select uses, letting one outer list and one template serve both.
        // The COALESCE is needed because joining text to a NULL composition would make the whole
        // label NULL.
        inner = QStringLiteral("SELECT X.DESCRIZIONE, CAST('N-P-K ' || COALESCE(X.COMPOSIZIONE_NPK, '') AS VARCHAR(256)) "
                               "AS PRINCIPIO_ATTIVO, CAST('TUTTE' AS VARCHAR(64)) AS NOME_COLTURA, "
                               "CAST(NULL AS INTEGER) AS TEMPO_DI_COPERTURA, X.TIPO_FERTILIZZANTE AS AVVERSITA, "
                               "CAST(NULL AS VARCHAR(64)) AS AVVERSITA_COLLATERALI, X.MICRO_ELEMENTI_UNO_DESC AS NOTE_LIMITI_USO, "
                               "CAST(X.UM AS VARCHAR(16)) AS UM, X.DOSE_HA_MIN, X.DOSE_HA_MAX, "
                               "CAST('FERTILIZZANTE' AS VARCHAR(64)) AS ATTIVITA, 0 AS ID_COLTURA, ") + figures +
                QStringLiteral(" FROM FERTILIZZANTI X WHERE X.ACCOUNT = :ACCOUNT");
        order = QStringLiteral("S.DESCRIZIONE");
    }
    if (mode == StockPrintMode::ConSpecifiche)
        outer = QStringLiteral("S.DESCRIZIONE, S.PRINCIPIO_ATTIVO, S.NOME_COLTURA, S.TEMPO_DI_COPERTURA, S.AVVERSITA, "
                               "S.AVVERSITA_COLLATERALI, S.NOTE_LIMITI_USO, S.UM, S.DOSE_HA_MIN, S.DOSE_HA_MAX, S.ATTIVITA");
    StockStatement st;
    st.sql = QStringLiteral("SELECT ") + outer +
             QStringLiteral(", S.GIACENZA_ATTUALE__HI, S.GIACENZA_ATTUALE__LO, S.TOT_CARICO__HI, S.TOT_CARICO__LO, "
                            "S.TOT_SCARICO__HI, S.TOT_SCARICO__LO, S.COSTO_UM FROM (") +
             inner + QStringLiteral(") S ORDER BY ") + order;
    // Must get the same company that stockPrintFigures was built for, since the placeholders in
    // the text depend on whether there is one.
    bindStockColumns(st.binds, upTo, company);
    return st;
}

// Lists document lines that carry a product or a fertiliser. The customer or supplier and the
// company are inner joins, so a line without either record does not appear; the product names are
// left joins, as a line may have just one of them.
StockStatement checkListStatement(qint64 company, int year, const QDate& upTo) {
    StockStatement st;
    st.sql = QStringLiteral(
        "SELECT COALESCE(FI.DESCRIZIONE, FE.DESCRIZIONE) AS NOME_PRODOTTO, "
        "CASE WHEN D.FITO IS NOT NULL THEN CAST('FITOFARMACO' AS VARCHAR(16)) ELSE CAST('FERTILIZZANTE' AS VARCHAR(16)) END "
        "AS FITO_FERTI, "
        "D.AZIENDA, A.NOME_BREVE AS NOME_AZ, D.ANNO, D.TIPO_DOC, D.NUMERO_DOC, D.DATA_DOC, D.CLI_FOR, "
        "C.NOME_BREVE AS NOME_CLIFOR, D.UM, D.FITO, D.FERTI, D.QUANTITA_ART, D.PREZZO_ART, D.IMPORTO_ART, D.IMPOSTA_ART, "
        "D.IMPORTO_E_IMPOSTA_ART, D.ALIQUOTA_IVA_ART, D.TOTALE_IMPONIBILE_DOC, D.TOTALE_IMPOSTA_DOC, D.TOTALE_DOCUMENTO, "
        "D.AZIONE, D.DDT_RIF, D.DATA_DDT_RIF "
        "FROM DOCUMENTI_GEST D "
        "JOIN ANACLIFOR C ON C.ID = D.CLI_FOR AND C.ACCOUNT = D.ACCOUNT "
        "JOIN AZIENDA A ON A.ID = D.AZIENDA AND A.ACCOUNT = D.ACCOUNT "
        "LEFT JOIN FITOFARMACI FI ON FI.ID = D.FITO AND FI.ACCOUNT = D.ACCOUNT "
        "LEFT JOIN FERTILIZZANTI FE ON FE.ID = D.FERTI AND FE.ACCOUNT = D.ACCOUNT "
        "WHERE D.ACCOUNT = :ACCOUNT AND (D.FITO IS NOT NULL OR D.FERTI IS NOT NULL) AND D.DATA_DOC <= :D");
    st.binds = {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("D"), upTo}};
    if (company > 0) {
        st.sql += QStringLiteral(" AND D.AZIENDA = :AZ");
        st.binds.insert(QStringLiteral("AZ"), company);
    }
    // A half-open range: 2024 gives from 1 January 2024 up to but not including 1 January 2025.
    // The limit on upTo still holds, so with 30 June 2024 the list covers January to June. Without
    // a year there is no lower limit.
    if (year > 0) {
        st.sql += QStringLiteral(" AND D.DATA_DOC >= :Y1 AND D.DATA_DOC < :Y2");
        st.binds.insert(QStringLiteral("Y1"), QDate(year, 1, 1));
        st.binds.insert(QStringLiteral("Y2"), QDate(year + 1, 1, 1));
    }
    // The numbers are positions in the select list: 2 is FITO_FERTI and 1 is NOME_PRODOTTO. A
    // column added at the front would silently change the sort.
    st.sql += QStringLiteral(" ORDER BY D.AZIENDA, 2, 1, D.DATA_DOC DESC");
    return st;
}

// Reads the statement, keeps the rows with enough stock, adds the treatable hectares in the
// detailed mode and values what is left. On a failure it returns no rows and puts the reason in
// refusal, when the caller gave one.
std::shared_ptr<reports::MemoryRows> stockPrintRows(StockKind kind, StockPrintMode mode, const QDate& upTo,
                                                    std::optional<qint64> company, QString* refusal) {
    const StockStatement st = stockPrintStatement(kind, mode, upTo, company);
    std::shared_ptr<reports::MemoryRows> read;
    try {
        read = reports::readPrintRows(st.sql, st.binds);
    } catch (const DbError& e) {
        if (refusal)
            *refusal = e.text();
        return std::make_shared<reports::MemoryRows>();
    }
    // The figures joined whole; the stock above the mode's threshold kept,
    // with the hectares it treats at each dose.
    read = reports::joinedParts(*read, {QLatin1String(kPrintStockField), QLatin1String(kPrintLoadsField),
                                        QLatin1String(kPrintUnloadsField)});
    const bool detail = mode == StockPrintMode::ConSpecifiche;
    // Taken after the joining, so the names are those of the whole figures. The two hectare
    // columns go last, in the order in which their values are appended to each row.
    QStringList fields = read->fieldNames();
    if (detail)
        fields << QStringLiteral("HA_TRATTABILI_MIN") << QStringLiteral("HA_TRATTABILI_MAX");
    // Gives up the whole print: the rows already kept are dropped, so a list that stops halfway
    // cannot be taken for a complete one.
    const auto refused = [&](const QString& why) {
        if (refusal)
            *refusal = why;
        return std::make_shared<reports::MemoryRows>(fields);
    };
    // A row must be strictly above this. With 0.5 a stock of 0.5 is left out and 0.501 stays; in
    // the other modes the limit is 0, which leaves out empty and negative stocks.
    const Decimal threshold = mode == StockPrintMode::Soglia ? Decimal::fromString(QStringLiteral("0.5")) : Decimal();
    auto kept = std::make_shared<reports::MemoryRows>(fields);
    for (int r = 0; r < read->rowCount(); ++r) {
        const db::StoredFigure stock = db::figure(read->value(r, QLatin1String(kPrintStockField)));
        // One past what the program computes with is past any threshold or
        // below any, by its sign.
        if (stock.isNull() || (stock.isRead() ? stock.value() <= threshold : stock.machine().startsWith(QLatin1Char('-'))))
            continue;
        QVariantList values;
        for (const QString& f : read->fieldNames())
            values << read->value(r, f);
        if (detail) {
            // A dose of 0 (or none) treats no hectare.
            const QString name = read->value(r, QStringLiteral("DESCRIZIONE")).toString();
            // Minimum first, matching the order of the two added columns; each dose must append
            // exactly one value or the row would no longer fit its fields.
            for (const char* dose : {"DOSE_HA_MIN", "DOSE_HA_MAX"}) {
                const db::StoredFigure d = db::figure(read->value(r, QLatin1String(dose)));
                // Handled before the division, which a zero dose would make impossible, and before
                // the check below, so a row without doses cannot cause a refusal.
                if (d.isNull() || (d.isRead() && d.value().isZero())) {
                    values << QVariant(Decimal().toString(2));
                    continue;
                }
                // A stock too large to compute with passes the threshold by its sign but cannot be
                // divided. The message carries the figure at fault: the stock if that is the
                // unread one, otherwise the dose.
                if (!stock.isRead() || !d.isRead())
                    return refused(db::FigureNotRead::message(
                        QStringLiteral("Ettari trattabili con la giacenza di «%1»").arg(name), stock.isRead() ? d : stock));
                // Stock divided by dose, to two decimals. A stock of 12 with doses 2 and 3 gives
                // 6.00 and 4.00, so the column named MIN, from the minimum dose, holds the larger
                // area.
                values << QVariant(Decimal::mulDiv(stock.value(), Decimal(1), Decimal(1), d.value(), 2).toString(2));
            }
        }
        kept->addRow(values);
    }
    // Valued after the filter, so a row that is not printed cannot make the valuation refuse the
    // print.
    return reports::valuedAtCost(*kept,
                                 {QLatin1String(kPrintStockField), QStringLiteral("COSTO_UM"),
                                  QStringLiteral("VALORE_MAGAZZINO"), QStringLiteral("DESCRIZIONE")},
                                 refusal);
}

// Unlike the stock list, no row is filtered here: the statement's rows go straight to the shared
// reader, which joins QTA from its two parts and values it with COSTO_UM into COSTO_EURO.
std::shared_ptr<reports::MemoryRows> movementPrintRows(StockKind kind, qint64 id, int year, const QDate& upTo,
                                                       std::optional<qint64> company, QString* refusal) {
    const StockStatement st = movementPrintStatement(kind, id, year, upTo, company);
    return reports::rowsValuedAtCost(st.sql, st.binds,
                                     {QStringLiteral("QTA"), QStringLiteral("COSTO_UM"), QStringLiteral("COSTO_EURO"),
                                      QStringLiteral("PRODOTTO"), {QStringLiteral("QTA")}},
                                     refusal);
}

// The rows are complete before the report is involved; the refusal travels with them so that
// printValuedRows can tell an uncomputable figure from a selection with no records.
bool stampaMag(StockKind kind, qint64 id, qint64 company, int year, const QDate& upTo, QWidget* owner) {
    QString refusal;
    const auto rows = movementPrintRows(kind, id, year, upTo, companyOf(company), &refusal);
    return reports::printValuedRows(rows, refusal, QStringLiteral("SQLStampaProd"), QStringLiteral("ppStampaProd"),
                                    movementPrintTemplate(), noRecordText(), owner);
}

bool stampaMagazzino(StockKind kind, const QString& modeText, qint64 company, const QDate& upTo, QWidget* owner) {
    // The one mode decides both which columns the rows have and which template prints them, so
    // both calls below must be given the same value.
    const StockPrintMode mode = stockPrintMode(modeText);
    QString refusal;
    const auto rows = stockPrintRows(kind, mode, upTo, companyOf(company), &refusal);
    return reports::printValuedRows(rows, refusal, QStringLiteral("SQLGiacProd"), QStringLiteral("ppGiacProd"),
                                    stockPrintTemplate(mode), noRecordText(), owner);
}

// The company goes on as a plain number, without companyOf, because checkListStatement itself
// takes 0 or less as every company.
bool VerificaCarichiFitoFerti(qint64 company, int year, const QDate& upTo, QWidget* owner) {
    return print(QStringLiteral("SQLVerificaCarichi"), QStringLiteral("ppVerificaCarichi"), checkListTemplate(),
                 checkListStatement(company, year, upTo), noCheckRecordText(), owner);
}

} // namespace orv::products
