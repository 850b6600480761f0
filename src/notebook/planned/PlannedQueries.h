#pragma once
// The statements of the planned-treatments tab. Every statement is
// restricted to the current account; every choice reaches it bound.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace orv::notebook::plannedq {

// The tab's choices. A month narrows the range to that month of the year.
struct PlannedFilter {
    int year = 0;            // 0: no year
    int month = 0;           // 1..12, 0: none
    qint64 productKey = 0;   // a product id, or a fertiliser id + 10000; 0: none
    QString pest, ingredient;
    qint64 crop = 0, model = 0;
    QDate from() const;
    QDate to() const;
    bool anyChoice() const;
};

// One line per planned treatment, newest date first: its values, the sums
// and the lists of its rows (NOME_LUOGHI, NOME_APZ, AVVERSITA, PRODOTTI one
// per line). A plan is kept when any of its rows meets the product, pest
// and ingredient choices.
QList<QVariantMap> plans(const PlannedFilter& f);
// Costs of the rows of the plans kept: EURO_TOTALI, EURO_FITO, EURO_FERTI.
QVariantMap totals(const PlannedFilter& f);
// The same rows by pest and kind: AVVERSITA (null or empty kept apart),
// FITO_FERTI, COSTO.
QList<QVariantMap> costBreakdown(const PlannedFilter& f);
// Live events of the plan other than conclusions and annulled treatments
// (unloads included).
int liveEvents(qint64 plan);
// Every row of the plan; answers the rows.
int deletePlan(qint64 plan);
// The plan ids of a grouping code.
QList<qint64> plansOfGroup(const QString& grouping);
int deleteGroupRows(const QString& grouping);
// ATTIVO of the plan's rows, or (plan 0) of every row meeting the choices
// row by row (product, pest, ingredient, model, crop, dates).
int setActive(const QString& value, qint64 plan, const PlannedFilter& f);
// The products and fertilisers as the tab's product list offers them.
QList<QPair<qint64, QString>> productChoices();

} // namespace orv::notebook::plannedq
