// The statements of the register maintenance: rows read with their product
// data, values computed in exact decimals, each row written back by its id,
// all in one unit of work.
#include "notebook/register/MaintenanceQueries.h"
#include "notebook/editor/TreatmentRows.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"

#include <QSqlQuery>

namespace orv::notebook::maint {

namespace {

// This one key serves as the bind name in every statement here, so each SQL text has to spell its
// placeholder as :ACCOUNT.
const QString kAccount = QStringLiteral("ACCOUNT");

// The name is joined into the SQL text because a table name cannot be a bound value. It comes from
// these two literals only, never from outside text.
QString tableMaintenanceQueries(TreatmentTable t) {
    return t == TreatmentTable::Register ? QStringLiteral("TRATTAMENTI") : QStringLiteral("TRATTAMENTI_PROG");
}

// The account is set last on a private copy of the binds, so it replaces any ACCOUNT entry a
// caller put there and the caller's own map stays unchanged. The SQL passed in must carry the
// :ACCOUNT condition itself; nothing here adds it.
QList<QVariantMap> selectRows(const QString& sql, QVariantMap binds) {
    binds[kAccount] = accountUtente();
    return DBData::instance().readRows(DbRole::Main, sql, binds);
}

// A figure of a row being realigned, read whole: one the program cannot
// compute with refuses the whole realignment naming it and its row.
std::optional<Decimal> decMaintenanceQueries(const QVariantMap& r, const char* column, const char* caption) {
    // A column left out of the SELECT gives an invalid QVariant, which also counts as null. A
    // misspelt column name would therefore read as an empty figure rather than raise an error.
    const QVariant v = r.value(QLatin1String(column));
    if (v.isNull())
        return std::nullopt;
    // The message takes its product and date from the row itself, so every SELECT whose rows come
    // here must return DESCRIZIONE and DATA as well as the figures.
    return db::figureFor(v, QStringLiteral("Riallineamento: «%1» di «%2» del %3")
                                .arg(QString::fromUtf8(caption), r.value(QStringLiteral("DESCRIZIONE")).toString().trimmed(),
                                     r.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy"))));
}

// An absent figure becomes a null QVariant, so the column is emptied rather than set to 0.
// Rounding happens here, at the moment of writing, which lets callers compute with the full
// figure.
QVariant out(const std::optional<Decimal>& d, int decimals) {
    return d ? d->rounded(decimals).toVariant() : QVariant();
}

// The SET text carries placeholders for its values, and binds must hold one entry for each. ID and
// ACCOUNT are reserved for the WHERE clause: a caller's entry under either name would be
// overwritten.
void writeRow(TreatmentTable t, qint64 id, const QString& sets, QVariantMap binds) {
    binds[kAccount] = accountUtente();
    binds[QStringLiteral("ID")] = id;
    const int n = DBData::instance().writeCount(
        DbRole::Main, QStringLiteral("UPDATE ") + tableMaintenanceQueries(t) + QStringLiteral(" SET ") + sets +
                          QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        binds);
    // The id should hit exactly one row of this account. Any other count throws, which leaves the
    // caller's loop at once, so no later row is handled.
    if (n != 1)
        throw DbError(QStringLiteral("Riga del trattamento non trovata."));
}

} // namespace

// Fitofarmaci and fertilisers are handled in two passes of the same loop. Each pass selects the
// rows with their product cost and mark-up, computes total and price, checks them against their
// columns and writes the row by id. A DbError leaves the function before any count is returned.
int updatePrices(TreatmentTable t, bool missingOnly, qint64 treatment, const QDate& from, const QDate& to) {
    const bool reg = t == TreatmentTable::Register;
    QString cond = QStringLiteral(" WHERE T.ACCOUNT = :ACCOUNT AND T.DATA BETWEEN :DA AND :A");
    // NULL needs its own test, since in SQL a comparison of NULL with 0 is not true and the empty
    // rows would be skipped.
    if (missingOnly)
        cond += QStringLiteral(" AND (T.COSTO_TOTALE IS NULL OR T.COSTO_TOTALE = 0)");
    if (treatment > 0)
        cond += QStringLiteral(" AND T.ID_TRATTAMENTO = :TR");
    // TR is put in the map even when the condition on it was left out, so the map may hold a name
    // that the statement does not use.
    const QVariantMap binds{{QStringLiteral("DA"), from}, {QStringLiteral("A"), to}, {QStringLiteral("TR"), treatment}};
    int n = 0;
    runInUnit([&] {
        // Both product tables take the alias P, which lets one SELECT list and one loop body serve
        // the two kinds.
        for (const QString& source : {QStringLiteral("FITOFARMACI P ON P.ID = T.FITOFARMACO"),
                                      QStringLiteral("FERTILIZZANTI P ON P.ID = T.FERTILIZZANTE")}) {
            const QString kindColumn = source.contains(QLatin1String("FITOFARMACI")) ? QStringLiteral("T.FITOFARMACO")
                                                                                      : QStringLiteral("T.FERTILIZZANTE");
            // The product's account is tested in the ON part, not in WHERE. A treatment whose
            // product is not found thus stays in the list with a NULL cost, and its cost columns
            // are then emptied; a test in WHERE would drop the row.
            const QList<QVariantMap> list =
                selectRows(QStringLiteral("SELECT T.ID, T.QTA_TOT, T.DATA, P.DESCRIZIONE, P.COSTO, P.PERC_RICARICO FROM ") +
                               tableMaintenanceQueries(t) + QStringLiteral(" T LEFT JOIN ") + source +
                               QStringLiteral(" AND P.ACCOUNT = :ACCOUNT") + cond + QStringLiteral(" AND ") + kindColumn +
                               QStringLiteral(" IS NOT NULL"),
                           binds);
            for (const QVariantMap& r : list) {
                // Every figure read whole; a cost, quantity or mark-up the
                // program cannot compute with, or a total or price past what
                // its column keeps, refuses the whole update before anything
                // is written, naming the figure and its row.
                const QString row = QStringLiteral("«%1» del %2")
                                        .arg(r.value(QStringLiteral("DESCRIZIONE")).toString().trimmed(),
                                             r.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
                const auto read = [&](const char* field, const char* caption) -> std::optional<Decimal> {
                    const QVariant v = r.value(QString::fromLatin1(field));
                    if (v.isNull())
                        return std::nullopt;
                    return db::figureFor(v, QStringLiteral("Aggiornamento prezzi: «%1» di %2")
                                                .arg(QString::fromLatin1(caption), row));
                };
                const std::optional<Decimal> cost = read("COSTO", "Costo");
                std::optional<Decimal> total, price;
                // Without a cost, total and price stay empty and the row is still written, with
                // NULLs. With a cost, a missing quantity or mark-up counts as 0, so an empty
                // quantity gives a total of 0 rather than NULL.
                if (cost) {
                    const Decimal qty = read("QTA_TOT", "Qta Totale").value_or(Decimal());
                    const Decimal markup = read("PERC_RICARICO", "% Ricarico").value_or(Decimal());
                    // Total and price each start from the unrounded cost. With cost 0.333,
                    // quantity 1 and mark-up 200, the total is 0.33 and the price 0.333 x 300 /
                    // 100 = 1.00; tripling the rounded total would give 0.99.
                    total = Decimal::mulDiv(*cost, qty, Decimal(1), Decimal(1), 2);
                    price = Decimal::mulDiv(*cost, qty, Decimal(100) + markup, Decimal(100), 2);
                    const QString factors = QStringLiteral("%1 × %2").arg(ftosNdec(*cost, 4), ftosNdec(qty, 3));
                    for (const auto& [value, column, caption] :
                         {std::tuple{*total, "COSTO_TOTALE", "Costo Totale"}, std::tuple{*price, "PREZZO_TOTALE", "Prezzo Totale"}}) {
                        // The programmed table gets no PREZZO_TOTALE in the UPDATE below, so that
                        // limit must not stop its rows.
                        if (!reg && QLatin1String(column) == QLatin1String("PREZZO_TOTALE"))
                            continue;
                        // An empty answer means the value fits. Any text counts as a refusal, but
                        // it is not shown: the message is built here, with the factors that led to
                        // the figure.
                        if (!figureBeyondColumn(QString(), value,
                                                ColumnRef{DbRole::Main, tableMaintenanceQueries(t), QString::fromLatin1(column)})
                                 .isEmpty())
                            throw DbError(QStringLiteral("Aggiornamento prezzi non eseguito: «%1» di %2 (%3%4) è oltre quanto "
                                                         "il campo può contenere. Nulla è stato registrato.")
                                              .arg(QString::fromLatin1(caption), row, factors,
                                                   QLatin1String(column) == QLatin1String("PREZZO_TOTALE")
                                                       ? QStringLiteral(" + %1 %").arg(ftosNdec(markup, 2))
                                                       : QString()));
                    }
                }
                // The unit cost is stored with four decimals and the total with two. The total was
                // computed before this rounding, so it need not equal the stored cost times the
                // quantity.
                QVariantMap b{{QStringLiteral("UM"), out(cost, 4)}, {QStringLiteral("TOT"), out(total, 2)}};
                QString sets = QStringLiteral("COSTO_FITO_UM = :UM, COSTO_TOTALE = :TOT");
                // The placeholder and its value are added together; adding just one would leave
                // the statement and its binds out of step.
                if (reg) {
                    b[QStringLiteral("PREZZO")] = out(price, 2);
                    sets += QStringLiteral(", PREZZO_TOTALE = :PREZZO");
                }
                writeRow(t, r.value(QStringLiteral("ID")).toLongLong(), sets, b);
                ++n;
            }
        }
    });
    return n;
}

Decimal copperGrams(const std::optional<Decimal>& qtaHa, const std::optional<Decimal>& surface,
                    const std::optional<Decimal>& maxDose, const Decimal& copperPer100) {
    // The maximum dose is not a factor of the product below, yet without one, or with one of 0,
    // the copper is 0 whatever the other terms are.
    if (!qtaHa || !surface || !maxDose || maxDose->isZero())
        return Decimal();
    // max dose x (quantity x 100 / max dose) / 100 is the quantity per hectare.
    const Decimal grams = *qtaHa * (*surface / Decimal(10000)) * (copperPer100 / Decimal(100)) * Decimal(1000);
    // For example 2 per hectare on 5000 m2 with 20 per 100 gives 2 x 0.5 x 0.2 x 1000 = 200.00.
    // Rounding comes once, after all the products.
    return grams.rounded(2);
}

// Both lists are read before the first row is written. Each row then gets its maximum dose, the
// percentage of it that was used, and its copper grams from copperGrams.
int realignDoses(TreatmentTable t, const QDate& from, const QDate& to) {
    const QVariantMap binds{{QStringLiteral("DA"), from}, {QStringLiteral("A"), to}};
    int n = 0;
    runInUnit([&] {
        const QString common = QStringLiteral("SELECT T.ID, T.DATA, T.QTA_HA, T.SUPERFICIE, P.DESCRIZIONE, ");
        const QString where = QStringLiteral(" WHERE T.ACCOUNT = :ACCOUNT AND T.DATA BETWEEN :DA AND :A AND ");
        // The grouped subquery yields one id per registration number and crop type, so the joins
        // cannot repeat a treatment. The copper content per 100 ml is used when above 0; if it is
        // 0 or NULL the content per 100 g is taken, and failing that 0.
        const QList<QVariantMap> fito = selectRows(
            common +
                QStringLiteral("FC.DOSE_HA_MAX AS DOSE_MAX, "
                               "CASE WHEN P.GRAMMI_RAME_PER_100ML_PRODOTTO > 0 THEN P.GRAMMI_RAME_PER_100ML_PRODOTTO "
                               "ELSE COALESCE(P.GRAMMI_RAME_PER_100G_PRODOTTO, 0) END AS RAME FROM ") +
                tableMaintenanceQueries(t) +
                QStringLiteral(" T LEFT JOIN FITOFARMACI P ON P.ID = T.FITOFARMACO AND P.ACCOUNT = :ACCOUNT"
                               // The product's first dose row (the lowest id) for
                               // the treatment's crop type: the doses read once.
                               " LEFT JOIN (SELECT FX.FITO_NREG, FX.TIPO_COLTURA, MIN(FX.ID) AS ID FROM FITO_COLTURA FX"
                               " WHERE FX.ACCOUNT = :ACCOUNT GROUP BY FX.FITO_NREG, FX.TIPO_COLTURA) FCI"
                               " ON FCI.FITO_NREG = P.NUMERO_REGISTRAZIONE AND FCI.TIPO_COLTURA = T.TIPO_COLTURA"
                               " LEFT JOIN FITO_COLTURA FC ON FC.ACCOUNT = :ACCOUNT AND FC.ID = FCI.ID") +
                where +
                QStringLiteral("T.FITOFARMACO IS NOT NULL"),
            binds);
        // For fertilisers the maximum dose sits on the product row, whatever the crop. DOSE_MAX
        // and RAME are the same aliases as in the list above, which is what allows one loop for
        // both.
        const QList<QVariantMap> ferti = selectRows(
            common +
                QStringLiteral("P.DOSE_HA_MAX AS DOSE_MAX, COALESCE(P.GRAMMI_RAME_PER_100ML_PRODOTTO, "
                               "P.GRAMMI_RAME_PER_100G_PRODOTTO, 0) AS RAME FROM ") +
                tableMaintenanceQueries(t) +
                QStringLiteral(" T LEFT JOIN FERTILIZZANTI P ON P.ID = T.FERTILIZZANTE AND P.ACCOUNT = :ACCOUNT") +
                where + QStringLiteral("T.FERTILIZZANTE IS NOT NULL"),
            binds);
        for (const QVariantMap& r : fito + ferti) {
            const std::optional<Decimal> maxDose = decMaintenanceQueries(r, "DOSE_MAX", "Dose/Ha max");
            const std::optional<Decimal> qtaHa = decMaintenanceQueries(r, "QTA_HA", "Qta/Ha");
            std::optional<Decimal> perc;
            // No maximum dose leaves the percentage empty. A maximum of 0 or a missing quantity
            // gives 0, which also avoids dividing by zero. Otherwise 3 used out of 4 gives 75.
            if (maxDose)
                perc = maxDose->isZero() || !qtaHa ? Decimal() : *qtaHa * Decimal(100) / *maxDose;
            // A missing surface is passed on as missing and makes the result 0; a missing copper
            // content is turned into 0 here, as copperGrams takes that term as a plain figure.
            const Decimal copper = copperGrams(qtaHa, decMaintenanceQueries(r, "SUPERFICIE", "Superficie"), maxDose,
                                               decMaintenanceQueries(r, "RAME", "Grammi rame").value_or(Decimal()));
            // Dose and percentage can be written as NULL, while GR_RAME always receives a number,
            // 0 when there is nothing to compute.
            writeRow(t, r.value(QStringLiteral("ID")).toLongLong(),
                     QStringLiteral("DOSE_HA_MAX = :DOSE, PERC_FITO_EROGATA = :PERC, GR_RAME = :RAME"),
                     {{QStringLiteral("DOSE"), out(maxDose, 3)},
                      {QStringLiteral("PERC"), out(perc, 2)},
                      {QStringLiteral("RAME"), copper.toVariant()}});
            ++n;
        }
    });
    return n;
}

// The treatments are found by their old grouping code, and each is given the new date together
// with the name, month and grouping code that follow from it.
int moveDate(TreatmentTable t, const DateChangeRow& row, const QDate& day) {
    const bool reg = t == TreatmentTable::Register;
    QString sql = QStringLiteral("SELECT T.ID, T.NOME, T.MESE, T.TIPO_TRATTAMENTO, T.TIPO_COLTURA FROM ") + tableMaintenanceQueries(t) +
                  QStringLiteral(" T WHERE T.ACCOUNT = :ACCOUNT AND T.TP_T_RAGGRUPPAMENTO = :GRP");
    QVariantMap binds{{QStringLiteral("GRP"), row.grouping}};
    // In the register the grouping alone is not enough: company and crop narrow it down. For the
    // programmed table the row's company and crop are not used.
    if (reg) {
        sql += QStringLiteral(" AND T.AZIENDA_ID = :AZ AND T.TIPO_COLTURA = :TC");
        binds[QStringLiteral("AZ")] = row.company;
        binds[QStringLiteral("TC")] = row.crop;
    }
    int n = 0;
    runInUnit([&] {
        // The whole list is read before the first write. This matters because the loop changes
        // TP_T_RAGGRUPPAMENTO, the very column the rows are selected by.
        for (const QVariantMap& r : selectRows(sql, binds)) {
            // Name, month, treatment type and crop type come from each treatment read, not from
            // the row passed in, so treatments of one group can keep different names and month
            // styles. The name is cut at 128 characters.
            QVariantMap b{{QStringLiteral("DATA"), day},
                          {QStringLiteral("NOME"), renameForDate(r.value(QStringLiteral("NOME")).toString(), day).left(128)},
                          {QStringLiteral("MESE"), monthFor(r.value(QStringLiteral("MESE")).toString(), day)},
                          {QStringLiteral("GRP"), groupingCode(day, r.value(QStringLiteral("TIPO_TRATTAMENTO")),
                                                               r.value(QStringLiteral("TIPO_COLTURA")))}};
            QString sets = QStringLiteral("DATA = :DATA, NOME = :NOME, MESE = :MESE, TP_T_RAGGRUPPAMENTO = :GRP");
            // DATA_QDC reuses the :DATA bind, so the two dates of a register row cannot differ
            // after the move.
            if (reg)
                sets += QStringLiteral(", DATA_QDC = :DATA");
            writeRow(t, r.value(QStringLiteral("ID")).toLongLong(), sets, b);
            ++n;
        }
    });
    return n;
}

// An empty string stands for a null model, which is answered without a query, for an id not found
// in this account, and for a blank name; callers cannot tell these apart.
QString modelName(const QVariant& model) {
    if (model.isNull())
        return {};
    const QList<QVariantMap> r = selectRows(QStringLiteral("SELECT NOME FROM TIPO_TRATTAMENTO WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                      {{QStringLiteral("ID"), model}});
    return r.isEmpty() ? QString() : r.first().value(QStringLiteral("NOME")).toString().trimmed();
}

} // namespace orv::notebook::maint
