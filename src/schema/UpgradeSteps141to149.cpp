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
    // ---- Accounting documents ----
    // The unit price a line was agreed at, before its discount (typed in the
    // document form, the counts' price of billed work), beside PREZZO_ART,
    // which keeps the discounted price its readers know. Lines stored before
    // have none: they are read as they were.
    steps.push_back(UpgradeStep{
        142, QStringLiteral("DOCUMENTI_GEST: PREZZO_PIENO (prezzo unitario prima dello sconto)"),
        {StepAction::statement(QStringLiteral("ALTER TABLE DOCUMENTI_GEST ADD PREZZO_PIENO DECIMAL(18,4)"))}});
    // ---- Products ----
    // A pest's name holds 64 characters in its own table: the product's and
    // the authorisation's pest, and the treatment rows that copy it, take as
    // many, so that every pest the editor stores can be chosen and used. The
    // national list (reference database) gets the same room: an account with
    // the network right writes its authorisations there too.
    steps.push_back(UpgradeStep{
        143, QStringLiteral("FITO_COLTURA, FITOFARMACI, TRATTAMENTI(_PROG): AVVERSITA a 64 caratteri"),
        {StepAction::statementOn({StepDb::Main, StepDb::Reference},
                                 QStringLiteral("ALTER TABLE FITOFARMACI ALTER COLUMN AVVERSITA TYPE VARCHAR(64)")),
         StepAction::statement(QStringLiteral("ALTER TABLE TRATTAMENTI ALTER COLUMN AVVERSITA TYPE VARCHAR(64)")),
         StepAction::statement(QStringLiteral("ALTER TABLE TRATTAMENTI_PROG ALTER COLUMN AVVERSITA TYPE VARCHAR(64)")),
         StepAction::statementOn({StepDb::Main, StepDb::Reference},
                                 QStringLiteral("ALTER TABLE FITO_COLTURA ALTER COLUMN AVVERSITA TYPE VARCHAR(64)"))}});
    // The field sign lists every product and active ingredient of a plan,
    // one per planned row: the scratch row keeps them as long texts (the
    // table holds only the last print's row, so nothing is lost).
    steps.push_back(UpgradeStep{
        144, QStringLiteral("FITO_APPO: APPEZZA_NOMI e NOTE come testi lunghi"),
        {StepAction::statement(QStringLiteral("DELETE FROM FITO_APPO")),
         StepAction::statement(QStringLiteral("ALTER TABLE FITO_APPO DROP APPEZZA_NOMI, DROP NOTE")),
         StepAction::statement(
             QStringLiteral("ALTER TABLE FITO_APPO ADD APPEZZA_NOMI BLOB SUB_TYPE TEXT, ADD NOTE BLOB SUB_TYPE TEXT"))}});
    // ---- Alerts ----
    // An equipment's deadline is described by its description (128) and its
    // plate (16): the alert keeps both whole.
    steps.push_back(UpgradeStep{
        145, QStringLiteral("ALERT: DESCRIZIONE a 160 caratteri (descrizione e targa)"),
        {StepAction::statement(QStringLiteral("ALTER TABLE ALERT ALTER COLUMN DESCRIZIONE TYPE VARCHAR(160)"))}});
    // ---- Field events ----
    // A harvest weight's note keeps, beside the note the app sent (up to
    // 255 characters), the weight it sent when corrected and the mark of a
    // cancel: room for both, so that neither is ever cut.
    steps.push_back(UpgradeStep{
        146, QStringLiteral("EVENTO: NOTE a 320 caratteri (peso originale e annullamento)"),
        {StepAction::statement(QStringLiteral("ALTER TABLE EVENTO ALTER COLUMN NOTE TYPE VARCHAR(320)"))}});
    // ---- Products (reference database) ----
    // Installations past the step above widened the pest in the account's
    // own tables only: the national list's product and authorisation get
    // the same room now (a column already as wide stays as it is).
    steps.push_back(UpgradeStep{
        147, QStringLiteral("Riferimento: FITO_COLTURA, FITOFARMACI AVVERSITA a 64 caratteri"),
        {StepAction::statementOn({StepDb::Reference},
                                 QStringLiteral("ALTER TABLE FITOFARMACI ALTER COLUMN AVVERSITA TYPE VARCHAR(64)")),
         StepAction::statementOn({StepDb::Reference},
                                 QStringLiteral("ALTER TABLE FITO_COLTURA ALTER COLUMN AVVERSITA TYPE VARCHAR(64)"))}});
    // ---- Planned works ----
    // A planned work keeps the lists of its plots, farms and places and the
    // names of its farms: room for 500 plots of ten-digit ids with their
    // commas (5,500), 250 farms and places (2,750) and the names of seven
    // farms of 128 characters with their commas (1,024). Step 151 makes
    // them text blobs.
    steps.push_back(UpgradeStep{
        148, QStringLiteral("LAVORAZIONI_PROG: liste di appezzamenti, poderi e luoghi intere"),
        {StepAction::statement(QStringLiteral(
            "ALTER TABLE LAVORAZIONI_PROG ALTER COLUMN APPEZZAMENTI_IDS TYPE VARCHAR(5500), "
            "ALTER COLUMN PODERI_IDS TYPE VARCHAR(2750), ALTER COLUMN LUOGHI_IDS TYPE VARCHAR(2750), "
            "ALTER COLUMN NOME_PODERI TYPE VARCHAR(1024)"))}});
    // ---- Treatment prints ----
    // A dosage sheet's title is "TRATTAMENTO PR.  " (17) and the plan's name
    // (128): the scratch row holds the two whole. Its lists of the plan's
    // companies and places, any number of names, become long texts (the
    // table holds only the last print's rows, so nothing is lost).
    steps.push_back(UpgradeStep{
        149, QStringLiteral("FITO_APPO: TITOLO a 145 caratteri, AZIENDA_NOMI e PODERI_NOMI testi lunghi"),
        {StepAction::statement(QStringLiteral("DELETE FROM FITO_APPO")),
         StepAction::statement(QStringLiteral("ALTER TABLE FITO_APPO ALTER COLUMN TITOLO TYPE VARCHAR(145)")),
         StepAction::statement(QStringLiteral("ALTER TABLE FITO_APPO DROP AZIENDA_NOMI, DROP PODERI_NOMI")),
         StepAction::statement(QStringLiteral(
             "ALTER TABLE FITO_APPO ADD AZIENDA_NOMI BLOB SUB_TYPE TEXT, ADD PODERI_NOMI BLOB SUB_TYPE TEXT"))}});
}

} // namespace orv::schema
