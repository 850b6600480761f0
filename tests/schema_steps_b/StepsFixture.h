/*
 * Gathers the upgrade steps from three append calls into one shared list, and supplies the SQL
 * that builds and fills a scratch Firebird database for them to run on. A test looks a step up
 * with step(n), which searches the list that ourSteps() builds once and then keeps. The statements
 * of baseTables() must run before those of baseRows(), which insert into its tables. Account 100
 * ties the pieces together, as kAccount in C++ and as a literal in the SQL. Forced writes are
 * switched through the Firebird C API on the file itself, apart from the Qt connection.
 */
#pragma once
// What the tests of upgrade steps 65 on share: the steps, and the small
// database of only the columns each step touches that they run on.
#include "schema/UpgradeSteps.h"

#include <QString>
#include <QStringList>
#include <ibase.h>
#include <stdexcept>
#include <string>

namespace orv::stepstest {

using schema::UpgradeStep;

// The list is built on the first call and shared afterwards, so references taken from it stay
// valid until the process ends. The order of the append calls is the order of the list, and the
// list test expects number 65 + i at index i, up to 159, so a new group of steps has to be
// appended where its numbers fall.
inline const std::vector<UpgradeStep>& ourSteps() {
    static const std::vector<UpgradeStep> steps = [] {
        std::vector<UpgradeStep> s;
        schema::appendSteps65to129(s);
        schema::appendSteps141to149(s);
        schema::appendSteps150on(s);
        return s;
    }();
    return steps;
}

// Searches by number, not by index, and returns a reference into the shared list instead of a
// copy. An unknown number throws, so a test that names a step missing from the list fails at once
// instead of running nothing.
inline const UpgradeStep& step(int n) {
    for (const UpgradeStep& s : ourSteps())
        if (s.number == n)
            return s;
    throw std::out_of_range("step");
}

// The same number is written out as 100 in baseRows() and in many SQL texts and expected values of
// the tests, so changing it here alone would make them disagree.
inline constexpr int kAccount = 100;

// A scratch database needs no flush to disk at every commit.
inline void withoutForcedWrites(const QString& path) {
    // Kept in a local because the attach call takes a bare pointer into these bytes, which must
    // stay valid until it returns.
    const QByteArray file = path.toUtf8();
    // The parameter buffer is a version byte followed by items of tag, length and value. The user
    // name item has length 6 for the six letters of SYSDBA and the forced-write item has length 1,
    // which makes 12 bytes in all. Whoever changes a text must change its length byte too.
    std::string dpb;
    dpb += char(isc_dpb_version1);
    dpb += char(isc_dpb_user_name);
    dpb += char(6);
    dpb += "SYSDBA";
    // Firebird keeps this setting in the database itself, so it still holds for connections opened
    // after the detach.
    dpb += char(isc_dpb_force_write);
    dpb += char(1);
    // Zero turns forced writes off. A std::string can hold this byte, but a C string would end at
    // it, which is why the attach call gets the length from size().
    dpb += char(0);
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    // The call returns zero on success, so the detach runs only when there is an attachment to
    // close. A failure is passed over: the database then keeps its forced writes, which affects
    // speed and not content.
    if (!isc_attach_database(status, 0, file.constData(), &handle, short(dpb.size()), dpb.data()))
        isc_detach_database(status, &handle);
}

// The base tables that steps 65 on assume (only the columns they touch).
inline QStringList baseTables() {
    // Two tests build a TIPOLAVO table with these same columns themselves, so a change here may
    // belong there as well.
    const QString workType =
        QStringLiteral("CODICE VARCHAR(16), NOME VARCHAR(64), TIPO_LAVORAZIONE VARCHAR(16), COSTO_HA_STIMATO DECIMAL(8,2),"
                       " COSTO_HA_AVG_REALE DECIMAL(8,2), VELO_HA_STIMATA DECIMAL(8,2), VELO_HA_AVG_REALE DECIMAL(8,2),"
                       " SOGG_A_TRATTRICE VARCHAR(8), ORE_HA_STIMATE DECIMAL(8,2), ORE_HA_AVG_REALE DECIMAL(8,2),"
                       " RICH_ATTREZZA VARCHAR(8), TIPO_ATTREZZATURA VARCHAR(32), RICH_PRODOTTO VARCHAR(8),"
                       " TIPO_PRODOTTO VARCHAR(16), TIPO_COLTURA INTEGER, RICH_INS_QTA VARCHAR(8), COLORE VARCHAR(16),"
                       " ORE_HA TIME, REGISTRO_LAVO VARCHAR(8), PREZZO_HA DECIMAL(8,2), PREZZO_ORA DECIMAL(8,2),"
                       " ALIVA DECIMAL(8,2)");
    // These lists allow NULL and go into the treatment tables and TIPO_TRATTAMENTO. The variant
    // below adds NOT NULL, so the steps meet both kinds.
    const QString lists = QStringLiteral("LUOGHI_IDS VARCHAR(240), PODERI_IDS VARCHAR(240), APPEZZAMENTI_IDS VARCHAR(480)");
    // The hours' and works' lists refuse NULL, as the main database's base has them.
    const QString requiredLists = QStringLiteral("LUOGHI_IDS VARCHAR(240) NOT NULL, PODERI_IDS VARCHAR(240) NOT NULL,"
                                                 " APPEZZAMENTI_IDS VARCHAR(480) NOT NULL");
    // Shared by TRATTAMENTI_PROG and TRATTAMENTI. Its own %1 is filled here, before the text is
    // put into those two statements.
    const QString treatment =
        QStringLiteral("ACCOUNT INTEGER, DATA DATE, NOME VARCHAR(128), TIPO_TRATTAMENTO INTEGER, TIPO_COLTURA INTEGER,"
                       " TP_T_RAGGRUPPAMENTO VARCHAR(24), TIPO_SUPERFICIE VARCHAR(16), FITOFARMACO INTEGER,"
                       " FERTILIZZANTE INTEGER, QTA_HA DECIMAL(8,2), QTA_TOT DECIMAL(8,2), PRINCIPIO_ATTIVO VARCHAR(128), %1")
            .arg(lists);
    // One statement per entry, run in the order given. TRATTAMENTI_PROG has to come before EVENTO,
    // whose foreign key refers to it. Column order matters too, because the last test checks that
    // converted columns keep their places. In ORE_OPERATORI, for example, NOME_LUOGHI follows the
    // three lists, so a list dropped and added again at the end of the table would show.
    return {
        QStringLiteral("CREATE TABLE ACCOUNT (ID INTEGER NOT NULL PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE AZIENDA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, CODICE VARCHAR(16),"
                       " NOME VARCHAR(128), NOME_BREVE VARCHAR(64), TIPO_AZIENDA VARCHAR(16))"),
        QStringLiteral("CREATE TABLE LUOGO (ID INTEGER NOT NULL PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE PODERE (ID INTEGER NOT NULL PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE APPEZZAMENTO (ID INTEGER NOT NULL PRIMARY KEY, DATA_FINE_IMPIANTO DATE,"
                       " FOGLI VARCHAR(64), MAPPALI VARCHAR(128))"),
        QStringLiteral("CREATE TABLE TIPO_COLTURA (ID INTEGER NOT NULL PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE VARIETA_COLTURA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER,"
                       " TIPO_COLTURA INTEGER, NOME_VARIETA VARCHAR(64), NOME_CLONE VARCHAR(64),"
                       " CODICE_NAZIONALE VARCHAR(8))"),
        QStringLiteral("CREATE TABLE QDC (ID INTEGER NOT NULL PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE TIPOLAVO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, %1)").arg(workType),
        QStringLiteral("CREATE TABLE DOCUMENTI_GEST (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER,"
                       " NUMERO_DOC INTEGER, SESSIONALE VARCHAR(24), NUMERO_DOC_INTERNO VARCHAR(50), DATA_DOC DATE,"
                       " QUANTITA_ART DECIMAL(18,4), DESCRIZIONE_ART VARCHAR(128))"),
        QStringLiteral("CREATE TABLE SCADENZIARIO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER,"
                       " NUMERO_DOC_INTERNO VARCHAR(50))"),
        QStringLiteral("CREATE TABLE LAVORAZIONI (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(640),"
                       " COSTO_PREV DECIMAL(8,2), ORE_PREV DECIMAL(8,2), GG_PREV INTEGER, VELOCITA_PREV DECIMAL(8,2),"
                       " RAGGRUPPAMENTO VARCHAR(36), ORE_LAVORO_GG DECIMAL(8,2), PREZZO_HA DECIMAL(8,2),"
                       " PREZZO_ORA DECIMAL(8,2), PREZZO_HA_GG DECIMAL(8,2), PREZZO_ORA_GG DECIMAL(8,2),"
                       " PREZZO_TOTALE_GG DECIMAL(8,2), %1)")
            .arg(requiredLists),
        QStringLiteral("CREATE TABLE ORE_OPERATORI (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(640), %1,"
                       " NOME_LUOGHI VARCHAR(240))")
            .arg(requiredLists),
        QStringLiteral("CREATE TABLE ATTREZZATURE (ID INTEGER NOT NULL PRIMARY KEY, DATA_VENDITA DATE)"),
        QStringLiteral("CREATE TABLE CHART_APPO (ID INTEGER)"),
        QStringLiteral("CREATE TABLE ARTICOLI (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, CODICE VARCHAR(16),"
                       " DESCRIZIONE VARCHAR(128), UM VARCHAR(8), PREZZO DECIMAL(8,2), CODICE_FOR VARCHAR(16),"
                       " DESCRIZIONE_FOR VARCHAR(128), COSTO DECIMAL(8,2), ALIQUOTA_IVA DECIMAL(8,2),"
                       " CATEGORIA VARCHAR(32), ABILITA_MAGAZZINO VARCHAR(8), GIACENZA_INIZIALE DECIMAL(8,2),"
                       " NOTE VARCHAR(240), ABILITA_ATR VARCHAR(8), VEDI_SU_APP VARCHAR(8))"),
        QStringLiteral("CREATE TABLE ANACLIFOR (ID INTEGER NOT NULL PRIMARY KEY, EMAIL VARCHAR(80))"),
        QStringLiteral("CREATE TABLE HARDWARE (ID INTEGER NOT NULL PRIMARY KEY, CODICE VARCHAR(32))"),
        QStringLiteral("CREATE TABLE PIANO_FINANZIARIO (ID INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE VARCHAR(120))"),
        QStringLiteral("CREATE TABLE CATTURE (ID INTEGER NOT NULL PRIMARY KEY, NOME_INSETTO VARCHAR(32),"
                       " MALATTIA VARCHAR(32), TAG VARCHAR(32))"),
        QStringLiteral("CREATE TABLE DISCIPLINARE_RESE_APPO (ID INTEGER NOT NULL PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE FITO_APPO (ID INTEGER, QTA_HA DECIMAL(8,2), QTA_TOT DECIMAL(8,2),"
                       " QTA_PROD_BOTTE_PIENA DECIMAL(8,2), QTA_PROD_BOTTE_PARZ DECIMAL(8,2),"
                       " QTA_A_MAGAZZINO DECIMAL(8,2), QTA_DA_ORDINARE DECIMAL(8,2), APPEZZA_NOMI VARCHAR(2400),"
                       " NOTE VARCHAR(640), TITOLO VARCHAR(128), AZIENDA_NOMI VARCHAR(640), PODERI_NOMI VARCHAR(640))"),
        QStringLiteral("CREATE TABLE ALERT (ID INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE VARCHAR(128))"),
        QStringLiteral("CREATE TABLE TIPO_TRATTAMENTO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(128), %1)").arg(lists),
        QStringLiteral("CREATE TABLE TRATTAMENTI_PROG (ID INTEGER NOT NULL PRIMARY KEY, %1, AVVERSITA VARCHAR(32))")
            .arg(treatment),
        QStringLiteral("CREATE TABLE TRATTAMENTI (ID INTEGER NOT NULL PRIMARY KEY, %1, FITO_FERTI VARCHAR(16),"
                       " NOME_PRODOTTO VARCHAR(128), AVVERSITA VARCHAR(32))")
            .arg(treatment),
        QStringLiteral("CREATE TABLE FITOFARMACI (ID INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE VARCHAR(128),"
                       " NUMERO_REGISTRAZIONE INTEGER, AVVERSITA VARCHAR(32))"),
        QStringLiteral("CREATE TABLE FERTILIZZANTI (ID INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE VARCHAR(128),"
                       " DOSE_HA_MIN DECIMAL(8,2))"),
        QStringLiteral("CREATE TABLE FITO_COLTURA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER,"
                       " FITO_NREG INTEGER, TIPO_COLTURA INTEGER, DOSE_HA_MIN DECIMAL(8,2), AVVERSITA VARCHAR(32))"),
        QStringLiteral("CREATE TABLE EVENTO (ID INTEGER NOT NULL PRIMARY KEY, APPEZZAMENTO INTEGER, NOTE VARCHAR(255),"
                       " TRATTAMENTO_PROGRAMMATO INTEGER, CONSTRAINT FK_EVENTO_TP FOREIGN KEY"
                       " (TRATTAMENTO_PROGRAMMATO) REFERENCES TRATTAMENTI_PROG (ID))"),
        QStringLiteral("CREATE TABLE LAVORAZIONI_PROG (ID INTEGER NOT NULL PRIMARY KEY, LUOGHI_IDS VARCHAR(240),"
                       " PODERI_IDS VARCHAR(240), NOME_PODERI VARCHAR(256), APPEZZAMENTI_IDS VARCHAR(480))"),
        QStringLiteral("CREATE TABLE RACCOLTA (ID INTEGER NOT NULL PRIMARY KEY)"),
        // (Of the reference database, which these tests run on the same file.)
        QStringLiteral("CREATE TABLE COMUNI_IT (ID INTEGER NOT NULL PRIMARY KEY, SIGLA_PROV VARCHAR(4), REGIONE VARCHAR(64))"),
        QStringLiteral("CREATE TABLE OPERATORI (ID INTEGER NOT NULL PRIMARY KEY)"),
        QStringLiteral("CREATE GENERATOR GEN_UNIQUE_ID"),
    };
}

// A few rows they carry over.
inline QStringList baseRows() {
    // The inserts name no columns, so their values must follow the column order of baseTables().
    // The last test reads them back after the steps: plot 7's date as DATA_ATTIVAZIONE, its sheet
    // and parcel texts unchanged, the plot of event 1 as the list '7', and the lists '8, 9' and
    // '10,11' with their spacing as it was.
    return {
        QStringLiteral("INSERT INTO ACCOUNT VALUES (100)"),
        QStringLiteral("INSERT INTO APPEZZAMENTO VALUES (7, '2019-04-01', '12, 13', '00123, 00124 A')"),
        QStringLiteral("INSERT INTO EVENTO VALUES (1, 7, NULL, NULL)"),
        QStringLiteral("INSERT INTO ORE_OPERATORI VALUES (1, 'nota', '7', '8, 9', '10,11', 'VIGNA')")};
}

} // namespace orv::stepstest
