/*
 * Reads stock movements from two sources, document lines and app unloads not yet in a document,
 * and gives both one row shape, so that the list and the CSV treat them alike. movements runs a
 * query for each source, groups the unloads in memory, appends them to the document rows and sorts
 * the whole. itemDetailSql leaves the adding up to the database instead, with one UNION for a
 * single item that opens with the stock before the period; itemDetailRows has its rows valued at
 * cost. The texts are put together from pieces, and the values their placeholders name gather in
 * one binds map.
 */
#include "Movements.h"

#include "base/Prompter.h"
#include "base/Texts.h"
#include "data/DBData.h"
#include "data/ExactValues.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "reports/RowSource.h"
#include "reports/ValuedRows.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/ListDef.h"

#include <QSqlQuery>
#include <memory>
#include <cmath>
#include <optional>

namespace orv::accounting::stock {

namespace {

// An exact number as the database driver gives a DECIMAL(18,4) column: its
// units of 1e-4 times 1e-4 as a double, written as the shortest text of that
// double ("2.5", "0"); the rows of the unloads come so, as those of the
// documents do.
QVariant decimalRead(const Decimal& d) {
    // For 2.5 raw() is 25000, and 25000 times 0.0001 converts to the text 2.5.
    QVariant v(double(d.raw()) * std::pow(10.0, -Decimal::kScale));
    v.convert(QMetaType(QMetaType::QString));
    return v;
}

// A null that still has a type, so an unload row carries the same keys as a document row, with an
// empty value where it has nothing to say.
QVariant nullOf(QMetaType::Type t) { return QVariant(QMetaType(t)); }

} // namespace

QList<QVariantMap> movements(const MovementFilter& f) {
    const DBData& db = DBData::instance();
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("DA"), f.from}, {QStringLiteral("A"), f.to}};
    // The conditions are kept apart because they land in different places: docWhere in the
    // document query, appItem inside the grouped subquery of the unloads, appWhere outside it,
    // where the user's company has been joined. Kind and party go into docWhere alone.
    QString docWhere, appWhere, appItem;
    if (!f.tipoDoc.isEmpty()) {
        docWhere += QStringLiteral(" AND D.TIPO_DOC = :TIPO");
        binds.insert(QStringLiteral("TIPO"), f.tipoDoc);
    }
    // An id of 0 adds neither condition nor value. The company of a document is its own, that of
    // an unload is the company of the user who made it.
    if (f.company > 0) {
        docWhere += QStringLiteral(" AND D.AZIENDA = :AZ");
        appWhere += QStringLiteral(" AND U.AZIENDA = :AZ");
        binds.insert(QStringLiteral("AZ"), f.company);
    }
    if (f.cliFor > 0) {
        docWhere += QStringLiteral(" AND D.CLI_FOR = :CF");
        binds.insert(QStringLiteral("CF"), f.cliFor);
    }
    if (f.item > 0) {
        docWhere += QStringLiteral(" AND D.ARTICOLO = :ART");
        appItem += QStringLiteral(" AND E.ARTICOLO = :ART");
        binds.insert(QStringLiteral("ART"), f.item);
    }
    // The document lines of the period: found by their date, each line's
    // item by its key ("+ 0" keeps the engine from reading every line of the
    // stock-moving items first).
    QList<QVariantMap> rows = db.readRows(
        DbRole::Main,
        QStringLiteral(
            "SELECT D.AZIENDA, AZ.NOME_BREVE AS NOME_AZ, AZ.COLORE, D.ANNO, CAST(D.TIPO_DOC AS VARCHAR(32)) AS TIPO_DOC, "
            "D.NR_DOC_FINALE AS NUMERO_DOC, D.NUMERO_DOC_INTERNO, D.DATA_DOC, D.CLI_FOR, C.NOME_BREVE AS NOME_CLIFOR, "
            "D.ARTICOLO, A.ID AS ID_ART, A.CODICE AS COD_ART, A.DESCRIZIONE AS NOME_ART, A.GIACENZA_INIZIALE, "
            "D.UM, CAST(D.QUANTITA_ART AS DECIMAL(18,4)) AS QUANTITA_ART, "
            "CAST(D.PREZZO_ART AS DECIMAL(18,4)) AS PREZZO_ART, CAST(D.IMPORTO_ART AS DECIMAL(18,4)) AS IMPORTO_ART, "
            "CAST(D.AZIONE AS VARCHAR(32)) AS AZIONE, "
            "CAST(CASE WHEN D.AZIONE = '+ CARICO' THEN D.QUANTITA_ART ELSE 0 END AS DECIMAL(18,4)) AS CARICO, "
            "CAST(CASE WHEN D.AZIONE = '- SCARICO' THEN D.QUANTITA_ART ELSE 0 END AS DECIMAL(18,4)) AS SCARICO "
            "FROM DOCUMENTI_GEST D "
            "JOIN ARTICOLI A ON A.ID = D.ARTICOLO + 0 AND A.ACCOUNT = :ACCOUNT "
            "JOIN ANACLIFOR C ON C.ID = D.CLI_FOR AND C.ACCOUNT = :ACCOUNT "
            "LEFT JOIN AZIENDA AZ ON AZ.ID = D.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
            "WHERE D.ACCOUNT = :ACCOUNT AND A.ABILITA_MAGAZZINO = 'TRUE' AND D.AZIONE IS NOT NULL "
            "AND D.AZIONE <> 'NON MOVIMENTA' AND D.DATA_DOC >= :DA AND D.DATA_DOC <= :A") +
            docWhere,
        binds);

    // The app unloads not yet in a document, added up by user, day, place and
    // item; then once for each farm of their place (once without a place or
    // farm), by the user's company, the day, the farm's company and the item.
    enum { uAzienda, uNome, uColore, uGiorno, uLuogo, uArticolo, uId, uCodice, uDescrizione, uGiacenza, uUm, uPrezzo,
           uCosto, uQta };
    // The subquery adds up by its first four columns, user, day, place and item, before names are
    // joined. The left joins keep an unload whose user or company is not found, unless a company
    // filter is set, which a null never meets. Columns are read by position, so the enum above
    // must follow the SELECT list.
    QSqlQuery q = db.read(
        DbRole::Main,
        QStringLiteral("SELECT U.AZIENDA, AZU.NOME_BREVE, AZU.COLORE, G.GIORNO, G.LUOGO, G.ARTICOLO, A.ID, A.CODICE, "
                       "A.DESCRIZIONE, A.GIACENZA_INIZIALE, A.UM, CAST(A.PREZZO AS DECIMAL(18,4)), COALESCE(A.COSTO, 0), G.QTA "
                       "FROM (SELECT E.UTENTE, %1 AS GIORNO, E.LUOGO, E.ARTICOLO, SUM(E.QUANTITA) AS QTA FROM EVENTO E "
                       "WHERE %2 AND %3%4 GROUP BY 1, 2, 3, 4) G "
                       "JOIN ARTICOLI A ON A.ID = G.ARTICOLO AND A.ACCOUNT = :ACCOUNT "
                       "LEFT JOIN UTENTE U ON U.ID = G.UTENTE "
                       "LEFT JOIN AZIENDA AZU ON AZU.ID = U.AZIENDA AND AZU.ACCOUNT = :ACCOUNT "
                       "WHERE A.ABILITA_MAGAZZINO = 'TRUE'%5")
            .arg(appUnloadDay(), appUnloadCondition(), appUnloadPeriod(QStringLiteral("MV"), f.from, f.to, binds), appItem,
                 appWhere),
        binds);
    // One row of the list in the making: the descriptive columns come from the unload that opened
    // the group, the quantity from all of them. counted tells a total of 0, shown as 0, from a
    // group whose quantities were all null, which stays null.
    struct Unloads {
        QVector<QVariant> first;   // the first unload's columns
        QVariant farmCompany;
        Decimal quantity;
        bool counted = false;      // a quantity that is not null
    };
    // groups keeps the order in which keys first appear, and byKey gives a position in it.
    // Positions stay valid when the vector grows, while stored pointers would not.
    std::vector<Unloads> groups;
    QHash<QString, size_t> byKey;
    std::optional<QHash<qint64, QList<QVariant>>> farms;   // place -> its farms' company names
    // Null becomes a control character, so it does not share a group with an empty name. Trailing
    // blanks are dropped, so NORD with and without padding give the same key.
    const auto text = [](const QVariant& v) {
        if (v.isNull())
            return QStringLiteral("\x01");
        return withoutTrailingBlanks(v.toString());
    };
    while (q.next()) {
        QVector<QVariant> r(uQta + 1);
        for (int i = 0; i <= uQta; ++i)
            r[i] = orv::db::value(q, i);
        // The list starts with a single null name, so an unload without a place, or at a place
        // without farms, still passes through the loop below once.
        QList<QVariant> names{nullOf(QMetaType::QString)};
        if (!r[uLuogo].isNull()) {
            // Read at the first unload that has a place, then kept for the others: a period
            // without such unloads costs no query, and a longer one costs one rather than one per
            // row.
            if (!farms) {
                farms.emplace();
                // A farm without a company gives a null name, which falls into the same group as
                // an unload without a place when user company, day and item agree.
                QSqlQuery p = db.read(DbRole::Main,
                                      QStringLiteral("SELECT P.LUOGO, AZL.NOME_BREVE FROM PODERE P "
                                                     "LEFT JOIN AZIENDA AZL ON AZL.ID = P.AZIENDA AND AZL.ACCOUNT = :ACCOUNT "
                                                     "WHERE P.ACCOUNT = :ACCOUNT"),
                                      {{QStringLiteral("ACCOUNT"), accountUtente()}});
                while (p.next())
                    (*farms)[p.value(0).toLongLong()] << p.value(1);
            }
            if (const auto it = farms->constFind(r[uLuogo].toLongLong()); it != farms->constEnd())
                names = *it;
        }
        // With farms of companies A and B at one place, an unload of 5 counts 5 in the row of
        // each. The join on PODERE in itemDetailSql multiplies in the same way, so a change here
        // concerns both.
        for (const QVariant& name : names) {
            // The separator keeps the parts apart: without it 1 followed by 12 would read the same
            // as 11 followed by 2. Unit, price and cost are left out because they come from the
            // item, which is in the key.
            const QString key = text(r[uAzienda]) + QChar(0x1f) + r[uGiorno].toDate().toString(Qt::ISODate) + QChar(0x1f) +
                                text(name) + QChar(0x1f) + r[uArticolo].toString();
            auto it = byKey.constFind(key);
            if (it == byKey.constEnd()) {
                // The size is taken before the push, so it is the position the new group is about
                // to get, 0 for the first. The group starts at zero and this row's quantity is
                // added below, as for those that follow.
                it = byKey.insert(key, groups.size());
                groups.push_back({r, name, Decimal(), false});
            }
            Unloads& g = groups[*it];
            if (!r[uQta].isNull()) {
                // An unload past what the program computes with refuses
                // the list naming it, never added as 0.
                g.quantity += orv::db::figureFor(r[uQta], QStringLiteral("«Quantità» degli scarichi APP di «%1» del %2")
                                                              .arg(r[uDescrizione].toString().trimmed(),
                                                                   r[uGiorno].toDate().toString(QStringLiteral("dd/MM/yyyy"))));
                g.counted = true;
            }
        }
    }
    for (const Unloads& g : groups) {
        const QVector<QVariant>& r = g.first;
        const QDate day = r[uGiorno].toDate();
        const QVariant quantity = g.counted ? decimalRead(g.quantity) : nullOf(QMetaType::QString);
        // The keys repeat the column names of the document query, and a key left out would read as
        // an empty value in grid and CSV. NOME_CLIFOR takes the farm's company, the CSV's AZIENDA
        // DOVE. The amount is quantity by the item's cost, 2.5 at 1.30 giving 3.25, and not by the
        // price in PREZZO_ART.
        rows << QVariantMap{
            {QStringLiteral("AZIENDA"), r[uAzienda]},
            {QStringLiteral("NOME_AZ"), r[uNome]},
            {QStringLiteral("COLORE"), r[uColore]},
            {QStringLiteral("ANNO"), day.year()},
            {QStringLiteral("TIPO_DOC"), appUnloadKind()},
            {QStringLiteral("NUMERO_DOC"), nullOf(QMetaType::QString)},
            {QStringLiteral("NUMERO_DOC_INTERNO"), nullOf(QMetaType::QString)},
            {QStringLiteral("DATA_DOC"), day},
            {QStringLiteral("CLI_FOR"), nullOf(QMetaType::Int)},
            {QStringLiteral("NOME_CLIFOR"), g.farmCompany},
            {QStringLiteral("ARTICOLO"), r[uArticolo]},
            {QStringLiteral("ID_ART"), r[uId]},
            {QStringLiteral("COD_ART"), r[uCodice]},
            {QStringLiteral("NOME_ART"), r[uDescrizione]},
            {QStringLiteral("GIACENZA_INIZIALE"), r[uGiacenza]},
            {QStringLiteral("UM"), r[uUm]},
            {QStringLiteral("QUANTITA_ART"), quantity},
            {QStringLiteral("PREZZO_ART"), r[uPrezzo]},
            // The amount to the cent, in the column of four decimals.
            {QStringLiteral("IMPORTO_ART"),
             g.counted ? decimalRead(Decimal::mulDiv(
                             g.quantity,
                             orv::db::figureFor(r[uCosto], QStringLiteral("«Costo» dell'articolo «%1»").arg(r[uDescrizione].toString().trimmed())),
                             Decimal(1), Decimal(1), 2))
                       : nullOf(QMetaType::QString)},
            {QStringLiteral("AZIONE"), appUnloadAction()},
            {QStringLiteral("CARICO"), decimalRead(Decimal())},
            {QStringLiteral("SCARICO"), quantity}};
    }
    // By item, kind and day (texts as the engine compares them: padded with
    // blanks to the same length).
    const auto padded = [](const QString& a, const QString& b) {
        // A missing character counts as a blank: DDT equals DDT with trailing blanks and comes
        // before DDT FOR, where at index 4 a blank meets the F.
        const qsizetype n = std::max(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            const QChar x = i < a.size() ? a.at(i) : QChar(u' '), y = i < b.size() ? b.at(i) : QChar(u' ');
            if (x != y)
                return x < y ? -1 : 1;
        }
        return 0;
    };
    // Each row's keys read once, the rows then put in their order.
    struct SortKey {
        qint64 item;
        QString kind;
        QDate day;
    };
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (const QVariantMap& r : rows)
        keys.push_back({r.value(QStringLiteral("ID_ART")).toLongLong(), r.value(QStringLiteral("TIPO_DOC")).toString(),
                        r.value(QStringLiteral("DATA_DOC")).toDate()});
    // Positions are sorted in place of the rows: only small numbers move, and keys and rows can
    // both be reached by the original position throughout.
    std::vector<qsizetype> order(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        order[i] = i;
    // Stable, so rows equal in item, kind and day stay in the order they were read, which
    // std::sort would not promise.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        const SortKey &a = keys[x], &b = keys[y];
        if (a.item != b.item)
            return a.item < b.item;
        if (const int d = padded(a.kind, b.kind))
            return d < 0;
        // A row without a date comes before the dated ones. Two without a date compare as equal,
        // which the sort needs for a consistent order.
        return a.day.isValid() != b.day.isValid() ? !a.day.isValid() : a.day < b.day;
    });
    QList<QVariantMap> sorted;
    sorted.reserve(rows.size());
    // Each position occurs once in order, so each row is moved out once; rows must not be read
    // after this.
    for (qsizetype i : order)
        sorted << std::move(rows[i]);
    return sorted;
}

// Five selects give the initial stock, the balance before the period, the document loads, the
// document unloads and the app unloads. Unloads carry a minus, so the quantities add up to the
// stock at the end of the period: 10 initial, 5 before, 8 loaded, -4 and -2 make 17. The caller
// has to run the text with the binds filled here.
QString itemDetailSql(qint64 item, const MovementFilter& scope, QVariantMap& binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    binds.insert(QStringLiteral("ART"), item);
    binds.insert(QStringLiteral("DA"), scope.from);
    binds.insert(QStringLiteral("A"), scope.to);
    QString docCompany, appCompany;
    if (scope.company > 0) {
        docCompany = QStringLiteral(" AND D.AZIENDA = :AZ");
        appCompany = QStringLiteral(" AND U.AZIENDA = :AZ");
        binds.insert(QStringLiteral("AZ"), scope.company);
    }
    // The stock before the period: the rule's movements up to its eve.
    const StockParts before = stockParts(StockScope{scope.company, QDate(), scope.from.addDays(-1)});
    // Inserting a map replaces values under equal names, so a name used by the stock rule must not
    // clash with one set above for another value.
    binds.insert(before.binds);
    const QString item4 = QStringLiteral("A.ACCOUNT = :ACCOUNT AND A.ID = :ART");
    // An item without a cost is valued at 0 instead of giving a null amount.
    const QString cost = QStringLiteral("CAST(COALESCE(A.COSTO, 0) AS DECIMAL(18,4))");
    const QString day = appUnloadDay();
    // The two stock actions are bound, each under its own name.
    binds.insert(QStringLiteral("AZIONE_CARICO"), QStringLiteral("+ CARICO"));
    binds.insert(QStringLiteral("AZIONE_SCARICO"), QStringLiteral("- SCARICO"));
    // Rows are grouped by company and day, so two loads of one company on the same day come out as
    // one. label is SQL text, either a quoted literal or a column, and sign is written before the
    // SUM, so with a minus a total of 4 becomes -4.
    const auto docRows = [&](const char* actionParam, const char* label, const char* sign) {
        return QStringLiteral(
                   "SELECT A.DESCRIZIONE AS PRODOTTO, AZ.NOME_BREVE AS NOME_AZIENDA_CHE, "
                   "CAST(NULL AS VARCHAR(50)) AS NOME_AZIENDA_DOVE, D.DATA_DOC, CAST(%2 AS VARCHAR(32)) AS AZIONE, "
                   "A.UM, CAST(%3SUM(D.QUANTITA_ART) AS DECIMAL(18,3)) AS QTA, %4 AS COSTO_UM "
                   "FROM DOCUMENTI_GEST D JOIN ARTICOLI A ON A.ID = D.ARTICOLO AND %5 "
                   "LEFT JOIN AZIENDA AZ ON AZ.ID = D.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                   "WHERE D.ACCOUNT = :ACCOUNT AND D.ARTICOLO = :ART AND A.ABILITA_MAGAZZINO = 'TRUE' "
                   "AND D.AZIONE = :%1 AND D.DATA_DOC >= :DA AND D.DATA_DOC <= :A%6 "
                   "GROUP BY A.DESCRIZIONE, D.AZIENDA, AZ.NOME_BREVE, D.DATA_DOC, D.AZIONE, A.UM, A.COSTO")
            .arg(QLatin1String(actionParam), QLatin1String(label), QLatin1String(sign), cost, item4, docCompany);
    };
    // The text is built in two halves, each numbering its own placeholders: %1 is the initial
    // stock in the first and the day in the second. The first select names the columns, and the
    // others have to match it in number and order. UNION ALL keeps rows that happen to be equal,
    // which UNION would merge. The two opening rows are dated with the first day of the period, so
    // with the newest first they come at the end, beside that day's movements.
    return QStringLiteral(
               "SELECT R.* FROM ("
               "SELECT A.DESCRIZIONE AS PRODOTTO, CAST(NULL AS VARCHAR(50)) AS NOME_AZIENDA_CHE, "
               "CAST(NULL AS VARCHAR(50)) AS NOME_AZIENDA_DOVE, CAST(:DA AS DATE) AS DATA_DOC, "
               "CAST('+ GIACENZA INI' AS VARCHAR(32)) AS AZIONE, A.UM, %1 AS QTA, "
               "%2 AS COSTO_UM "
               "FROM ARTICOLI A WHERE %3 AND A.ABILITA_MAGAZZINO = 'TRUE' "
               "UNION ALL "
               "SELECT A.DESCRIZIONE, NULL, NULL, CAST(:DA AS DATE), '+ MAGAZZINO INI', A.UM, "
               "CAST(%4 - %5 - %6 AS DECIMAL(18,3)), %2 "
               "FROM ARTICOLI A%7WHERE %3 AND A.ABILITA_MAGAZZINO = 'TRUE' "
               "UNION ALL %8 "
               "UNION ALL %9 "
               "UNION ALL ")
               .arg(before.initial, cost, item4, before.loads, before.unloads, before.appUnloads, before.joins,
                    docRows("AZIONE_CARICO", "'+ CARICO DOC.'", ""), docRows("AZIONE_SCARICO", "D.AZIONE", "-")) +
           QStringLiteral(
               "SELECT A.DESCRIZIONE, AZU.NOME_BREVE, AZL.NOME_BREVE, %1, '- DA APP NON IMP', A.UM, "
               "CAST(-SUM(E.QUANTITA) AS DECIMAL(18,3)), %2 "
               "FROM EVENTO E JOIN ARTICOLI A ON A.ID = E.ARTICOLO AND %3 "
               "LEFT JOIN UTENTE U ON U.ID = E.UTENTE "
               "LEFT JOIN AZIENDA AZU ON AZU.ID = U.AZIENDA AND AZU.ACCOUNT = :ACCOUNT "
               "LEFT JOIN PODERE P ON P.LUOGO = E.LUOGO AND P.ACCOUNT = :ACCOUNT "
               "LEFT JOIN AZIENDA AZL ON AZL.ID = P.AZIENDA AND AZL.ACCOUNT = :ACCOUNT "
               "WHERE %4 AND E.ARTICOLO = :ART AND %6%5 "
               "GROUP BY A.DESCRIZIONE, U.AZIENDA, AZU.NOME_BREVE, AZL.NOME_BREVE, %1, A.UM, A.COSTO"
               ") R ORDER BY R.PRODOTTO, R.DATA_DOC DESC")
               .arg(day, cost, item4, appUnloadCondition(), appCompany,
                    appUnloadPeriod(QStringLiteral("MV"), scope.from, scope.to, binds));
}

std::shared_ptr<reports::MemoryRows> itemDetailRows(qint64 item, const MovementFilter& scope, QString* refusal) {
    QVariantMap binds;
    const QString sql = itemDetailSql(item, scope, binds);
    // The names tell the valuation which columns to work with. COSTO_EURO is not among the columns
    // of the query, unlike the other three, so renaming an alias in itemDetailSql means changing
    // it here too.
    return reports::rowsValuedAtCost(sql, binds,
                            {QStringLiteral("QTA"), QStringLiteral("COSTO_UM"), QStringLiteral("COSTO_EURO"),
                             QStringLiteral("PRODOTTO")},
                            refusal);
}

Balance balanceOf(qint64 item) {
    // The empty scope sets no company and no dates, so this is the item's whole balance. The
    // values below are matched to the fields of Balance by position.
    const ItemStock s = itemStock(item, {});
    return {s.initial, s.loads, s.unloads, s.appUnloads, s.stock};
}

QString movementsCsvName(const QString& companyName, const QString& partyName, const QDate& from, const QDate& to) {
    // Company NORD, no party and the year 2026 give NORD_Tutti_Cli_For_01.01.2026_31.12.2026_.
    return (companyName.isEmpty() ? QStringLiteral("Tutte_Azi_") : companyName + QLatin1Char('_')) +
           (partyName.isEmpty() ? QStringLiteral("Tutti_Cli_For") : partyName) + QLatin1Char('_') +
           from.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('_') + to.toString(QStringLiteral("dd.MM.yyyy")) +
           QLatin1Char('_');
}

QStringList movementsCsvHeader() {
    // The headings pair with the values of movementsCsvRow by position alone, so a column is added
    // or moved in both.
    return {QStringLiteral("AZIENDA CHE"), QStringLiteral("AZIENDA DOVE"), QStringLiteral("TIPO DOC"),
            QStringLiteral("N. DOC"),      QStringLiteral("DATA DOC"),     QStringLiteral("ANNO"),
            QStringLiteral("NOME_ART"),    QStringLiteral("UM"),           QStringLiteral("QUANTITA_ART"),
            QStringLiteral("PREZZO_ART"),  QStringLiteral("IMPORTO_ART"),  QStringLiteral("CARICO"),
            QStringLiteral("SCARICO")};
}

QStringList movementsCsvRow(const QVariantMap& r) {
    // Three ways to write a value: t as plain text, n through ftos for price and amount, q through
    // quantityShown for quantities.
    const auto t = [&](const char* c) { return r.value(QString::fromLatin1(c)).toString(); };
    const auto n = [&](const char* c) { return ftos(r.value(QString::fromLatin1(c))); };
    const auto q = [&](const char* c) { return quantityShown(r.value(QString::fromLatin1(c))); };
    return {t("NOME_AZ"), t("NOME_CLIFOR"), t("TIPO_DOC"), t("NUMERO_DOC"),
            dtos(r.value(QStringLiteral("DATA_DOC")).toDate()), t("ANNO"), t("NOME_ART"), t("UM"),
            q("QUANTITA_ART"), n("PREZZO_ART"), n("IMPORTO_ART"), q("CARICO"), q("SCARICO")};
}

bool exportMovementsCsv(const QString& name, const QList<QVariantMap>& rows,
                        const std::function<void(const QString&)>& progress) {
    // Checked before the export begins, so an empty list gives a message and no file is started.
    if (rows.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Record Trovato"));
        return false;
    }
    CsvExport out(name);
    if (!out.begin())
        return false;
    out.writeHeader(movementsCsvHeader());
    for (int i = 0; i < rows.size(); ++i) {
        // progress may be empty, and calling an empty std::function would throw. The count starts
        // from 1, so the last of 3 rows is reported as 3 of 3.
        if (progress)
            progress(CsvExport::progressText(i + 1, int(rows.size())));
        out.writeRow(movementsCsvRow(rows.at(i)));
    }
    // Puts back the dots the tab's status line starts with, before finish, so they return whether
    // or not it succeeds.
    if (progress)
        progress(QStringLiteral("...."));
    return out.finish();
}

} // namespace orv::accounting::stock
