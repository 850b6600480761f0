// Upgrade steps from 150 of the main database.
#include "UpgradeSteps.h"
#include "UpgradeSteps65to129Internal.h"

namespace orv::schema {

void appendSteps150on(std::vector<UpgradeStep>& steps) {
    // ---- Id lists of the work done ----
    // The lists of places, farms and plots that treatments, their plans and
    // models, contractor works, operator hours and field events keep hold the
    // largest estate's: 500 plots of ten-digit ids with their commas (5,500),
    // 250 farms or places (2,750), as the planned works do. Every table's row
    // stays inside the engine's 64 KB (four bytes a character): TRATTAMENTI
    // about 56,300 bytes, TRATTAMENTI_PROG 54,300, LAVORAZIONI 53,100,
    // ORE_OPERATORI 49,800, TIPO_TRATTAMENTO 44,800, EVENTO 25,200. The
    // procedure that expands a list in SQL takes the longest of them.
    const auto lists = [](const char* table) {
        return StepAction::statement(QStringLiteral("ALTER TABLE %1 ALTER COLUMN APPEZZAMENTI_IDS TYPE VARCHAR(5500), "
                                                    "ALTER COLUMN PODERI_IDS TYPE VARCHAR(2750), "
                                                    "ALTER COLUMN LUOGHI_IDS TYPE VARCHAR(2750)")
                                         .arg(QLatin1String(table)));
    };
    steps.push_back(UpgradeStep{
        150, QStringLiteral("Liste di luoghi, poderi e appezzamenti per 500 appezzamenti"),
        {lists("TRATTAMENTI"), lists("TRATTAMENTI_PROG"), lists("TIPO_TRATTAMENTO"), lists("LAVORAZIONI"),
         lists("ORE_OPERATORI"),
         StepAction::statement(QStringLiteral("ALTER TABLE EVENTO ALTER COLUMN APPEZZAMENTI_IDS TYPE VARCHAR(5500)")),
         StepAction::script(steps65::getIntegerListProcedure(5500))}});
    steps.push_back(UpgradeStep{151, QStringLiteral("Passo riservato"), {StepAction::directly([](UpgradeRun&) {})}});
}

} // namespace orv::schema
