// Upgrade steps from 141 of the main database.
#include "BaseSchema.h"
#include "UpgradeSteps.h"

namespace orv::schema {

void appendSteps141to149(std::vector<UpgradeStep>& steps) {
    // ---- Customers and suppliers (one block) ----
    // One record per account and code: two programs billing the same new
    // client at once must not create its customer record twice. Doubled
    // codes that a database already holds are kept (documents point at
    // each) and named in this step's row; the key is then made at the first
    // start that finds them gone.
    steps.push_back(UpgradeStep{141, QStringLiteral("ANACLIFOR: un'anagrafica per codice (indice univoco)"),
                                {StepAction::directly([](UpgradeRun& run) {
                                    const QString doubled = ensureCustomerCodeKey(run.mainDb());
                                    if (!doubled.isEmpty())
                                        run.report(doubled);
                                })}});
}

} // namespace orv::schema
