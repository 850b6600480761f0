/*
 * Builds an item's stock card by laying single movements between balances taken from the stock
 * rule. Two itemStock calls give the opening figures and the closing stock; two grouped queries
 * then add signed rows for the document lines and the app unloads. All rows go into one list,
 * whose order before the final sort decides how rows of the same date stand.
 */
#include "StockCard.h"

#include "StockRule.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"

#include <algorithm>

namespace orv::accounting::stock {

QList<CardRow> stockCard(qint64 item, int year, const QDate& upTo, qint64 company) {
    QList<CardRow> rows;
    const QDate y(year, 1, 1);
    // The opening balance stops on 31 December, so a movement of 1 January appears only as its own
    // row and is not counted twice.
    const ItemStock before = itemStock(item, {company, {}, y.addDays(-1)});
    // Without a valid end date itemStock would set no upper limit at all, so the card stays empty
    // instead.
    if (!before.enabled || !upTo.isValid())
        return rows;
    rows.append({y, cardIniText(), {}, before.initial, QStringLiteral("+ GIACENZA INI "), {}});
    // Net movement before the year: with 50 loaded, 20 unloaded and 5 unloaded by app this row
    // shows 25, beside an initial stock of 10.
    rows.append({y, cardMagIniText(), {}, before.loads - before.unloads - before.appUnloads,
                 QStringLiteral("+ MAGAZZINO INI "), {}});
    const ItemStock atDate = itemStock(item, {company, {}, upTo});
    rows.append({upTo, cardAtDateText(), {}, atDate.stock, cardAtDateText(), {}});

    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()},
                      {QStringLiteral("ID_ART"), item},
                      {QStringLiteral("DA"), y},
                      {QStringLiteral("A"), upTo}};
    // A document line carries its company itself, while an app unload reaches it only through its
    // user.
    QString docCompany, appCompany;
    if (company > 0) {
        binds.insert(QStringLiteral("AZ"), company);
        docCompany = QStringLiteral(" AND D.AZIENDA = :AZ");
        appCompany = QStringLiteral(" AND E.UTENTE IN (SELECT U.ID FROM UTENTE U WHERE U.AZIENDA = :AZ)");
    }
    DBData& data = DBData::instance();
    // Lines of one document that share date, party name, type and action become one summed row;
    // the left join keeps documents without a matching party.
    const QString docs =
        QStringLiteral("SELECT D.DATA_DOC, C.NOME_BREVE AS NOME_CLIFOR, D.NUMERO_DOC_INTERNO, D.TIPO_DOC, D.AZIONE, "
                       "SUM(D.QUANTITA_ART) AS QTA FROM DOCUMENTI_GEST D "
                       "LEFT JOIN ANACLIFOR C ON C.ID = D.CLI_FOR AND C.ACCOUNT = :ACCOUNT "
                       "WHERE D.ACCOUNT = :ACCOUNT AND D.ARTICOLO = :ID_ART AND D.AZIONE IN ('+ CARICO', '- SCARICO') "
                       "AND D.DATA_DOC >= :DA AND D.DATA_DOC <= :A%1 "
                       "GROUP BY D.DATA_DOC, C.NOME_BREVE, D.NUMERO_DOC_INTERNO, D.TIPO_DOC, D.AZIONE")
            .arg(docCompany);
    for (const QVariantMap& r : data.readRows(DbRole::Main, docs, binds)) {
        const bool load = r.value(QStringLiteral("AZIONE")).toString() == QLatin1String("+ CARICO");
        // A quantity past what the program computes with refuses the card
        // naming its document, never shown as 0.
        const Decimal q = db::figureFor(r.value(QStringLiteral("QTA")),
                                        QStringLiteral("«Quantità» del documento %1")
                                            .arg(r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed()));
        rows.append({r.value(QStringLiteral("DATA_DOC")).toDate(), r.value(QStringLiteral("NOME_CLIFOR")).toString(),
                     r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString(), load ? q : Decimal() - q,
                     load ? QStringLiteral("+ CARICO DOC") : QStringLiteral("- SCARICO DOC"),
                     r.value(QStringLiteral("TIPO_DOC")).toString()});
    }
    // GROUP BY 1 groups on the day expression, so unloads at different hours of one day make a
    // single row.
    const QString app = QStringLiteral("SELECT %1 AS GIORNO, SUM(E.QUANTITA) AS QTA FROM EVENTO E WHERE %2 "
                                       "AND E.ARTICOLO = :ID_ART AND %1 >= :DA AND %1 <= :A%3 GROUP BY 1")
                            .arg(appUnloadDay(), appUnloadCondition(), appCompany);
    for (const QVariantMap& r : data.readRows(DbRole::Main, app, binds))
        rows.append({r.value(QStringLiteral("GIORNO")).toDate(), cardAppText(), {},
                     Decimal() - db::figureFor(r.value(QStringLiteral("QTA")),
                                               QStringLiteral("«Quantità» degli scarichi APP del %1")
                                                   .arg(r.value(QStringLiteral("GIORNO")).toDate().toString(QStringLiteral("dd/MM/yyyy")))),
                     cardAppText(), {}});
    // The sort must be stable: the closing row was appended before the movements, so it stays
    // above those dated upTo.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CardRow& a, const CardRow& b) { return a.dataDoc > b.dataDoc; });
    return rows;
}

} // namespace orv::accounting::stock
