#pragma once
// What the hours entry dialog (TfrmOreOperatore) reads to fill its pickers:
// the lists of operators, contractors, work types, companies, equipment,
// vine rows and varieties, and the few values a choice brings with it (an
// operator's rates, a work type's unit, the plots' vineyard surface).
#include "base/Decimal.h"
#include "toolkit/sql/ListHelpers.h"

#include <QDate>
#include <QList>
#include <QString>

namespace orv::workforce::picks {

// The account's operators, by surname and name; only those whose
// employment did not end before `today` unless `all`.
ListSource operators(bool all, const QDate& today);
// The contractor companies and teams, by short name.
ListSource contractors();
ListSource workTypes();
// Every company, the own and customer companies, the own companies.
ListSource companies();
ListSource ownOrCustomerCompanies();
ListSource ownCompanies();
// The equipment, only the active when asked.
ListSource equipment(bool activeOnly);
ListSource equipmentByIds(const QList<qint64>& ids);
// The rows of the plots that have scions, and the varieties on them (on
// one row when `row` is not empty).
ListSource vineRows(const QList<qint64>& plots);
ListSource varieties(const QList<qint64>& plots, const QString& row);
ListSource varietiesByIds(const QList<qint64>& ids);

// Whether the account has scions (the varieties panel shows only then).
bool hasScions();

// An operator's rates, as the dialog's fields show them (whole, also past
// what the program computes with: the field's rule refuses such a rate when
// the hours are saved), and the company employing it.
struct OperatorRates {
    QString costoOra;
    QString retribuzioneOra;
    qint64 azienda = 0;
    QString aziendaNome;
};
OperatorRates operatorRates(qint64 id);

// A work type's secondary unit; a company's short name.
QString workTypeUnit(int id);
QString companyShortName(qint64 id);
// The vineyard surface of the plots.
Decimal vineyardSurface(const QList<qint64>& plots);

} // namespace orv::workforce::picks
