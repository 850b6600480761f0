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
    // ---- Codes and descriptions the program composes ----
    // A device's code is the account and the device (ten digits each at
    // most), the place's short name (16) and the model (128), joined by
    // three dashes: 167. A rent's plan is "AFFITTO - " (10), the landlord's
    // short name (40), " - " (3) and the farm's name (128): 181. A catch
    // keeps the insect's name and scientific name as the reference list
    // holds them (64 and 128). A customer made from a company keeps the
    // company's mail (100). A clock event is cancelled only where its
    // re-enable's mark (two characters longer) fits too; the events
    // cancelled before with a note of 302 or 303 characters get the room
    // to be re-enabled (322).
    steps.push_back(UpgradeStep{
        152, QStringLiteral("Codice dispositivo, affitto, insetto, mail cliente, note eventi interi"),
        {StepAction::statement(QStringLiteral("ALTER TABLE HARDWARE ALTER COLUMN CODICE TYPE VARCHAR(167)")),
         StepAction::statement(QStringLiteral("ALTER TABLE PIANO_FINANZIARIO ALTER COLUMN DESCRIZIONE TYPE VARCHAR(181)")),
         StepAction::statement(QStringLiteral(
             "ALTER TABLE CATTURE ALTER COLUMN NOME_INSETTO TYPE VARCHAR(64), ALTER COLUMN MALATTIA TYPE VARCHAR(128)")),
         StepAction::statement(QStringLiteral("ALTER TABLE ANACLIFOR ALTER COLUMN EMAIL TYPE VARCHAR(100)")),
         StepAction::statement(QStringLiteral("ALTER TABLE EVENTO ALTER COLUMN NOTE TYPE VARCHAR(322)"))}});
}

} // namespace orv::schema
