/*
 * Runs the area builders one after another over a single Estate, which lives for this call and
 * carries ids and names from each area to the later ones. The order is therefore fixed:
 * contractors, for example, reads the plots and work types left by earlier areas. The date helpers
 * turn a day into harvest years and a month into a work code.
 */
#include "Estate.h"
#include "EstateSteps.h"

#include "AccountingEstate.h"
#include "ContractorsEstate.h"
#include "HarvestEstate.h"
#include "LandEstate.h"
#include "MonitoringEstate.h"
#include "NotebookEstate.h"
#include "ProductsEstate.h"
#include "RegistriesEstate.h"
#include "WorkforceEstate.h"

namespace orv::estate {

int lastHarvestYear(const QDate& today) {
    return today >= QDate(today.year(), 9, 20) ? today.year() : today.year() - 1;
}

QList<int> seasonYears(const QDate& today) {
    QList<int> years{lastHarvestYear(today)};
    // On 19 September 2025 the years are 2024 and 2025; from the 20th only 2025 is left.
    if (years.first() != today.year())
        years << today.year();
    return years;
}

QString vineyardWorkOfMonth(int month) {
    switch (month) {
    case 12: case 1: case 2: return QStringLiteral("POT");
    case 3: return QStringLiteral("LEG");
    case 4: case 5: return QStringLiteral("SPO");
    case 6: case 7: case 8: return QStringLiteral("SFO");
    case 9: case 10: return QStringLiteral("VEN");
    default: return QStringLiteral("TRI");
    }
}

void buildEstate(Writer& w, EstateSize size, const QDate& today) { buildEstate(w, size, today, {}); }

void buildEstate(Writer& w, EstateSize size, const QDate& today, const std::function<void(const QString&)>& step) {
    Estate e(w, size, today);
    // An empty step is allowed, as the shorter overload passes one, and reports nothing.
    const auto say = [&step](const char* what) {
        if (step)
            step(QString::fromUtf8(what));
    };
    // Every area in the order of their dependencies.
    say("Terreni");
    land::build(e);
    say("Anagrafiche");
    registries::build(e);
    say("Prodotti");
    products::build(e);
    say("Quaderno di campagna");
    notebook::build(e);
    say("Monitoraggio");
    monitoring::build(e);
    say("Vendemmia");
    harvest::build(e);
    say("Personale");
    workforce::build(e);
    say("Contoterzisti");
    contractors::build(e);
    say("Contabilità");
    accounting::build(e);
}

} // namespace orv::estate
