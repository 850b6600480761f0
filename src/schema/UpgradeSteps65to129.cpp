// Upgrade steps 65 to 99 of the main database, and the registration of
// steps 65 to 140 (those from 100 on live beside it).
//
// Data migrations that run in code (Direct actions) come before the step's
// row is written: when one fails, the run stops with the step unrecorded and
// the migration is tried again at the next start. Each of them works in one
// transaction of its own, so a failure leaves no half-migrated rows behind.
#include "UpgradeSteps65to129Internal.h"

namespace orv::schema {

namespace steps65 {

namespace {

// The origin code of the in/out times used to live in NOTE. Only notes short
// enough to be such a code move to TIPO_EU (12 characters); longer notes are
// real notes and stay where they are.
void moveOriginCode(const QSqlDatabase& db, const QString& table) {
    // The copy runs first, while NOTE still holds the code. The limit of 12 is the width of
    // TIPO_EU as steps 87 and 88 add it, so the two must change together: a note of 12 characters
    // moves, one of 13 stays. A NULL note has a NULL length, fails the test and leaves its row
    // untouched.
    db::exec(db, QStringLiteral("UPDATE %1 SET TIPO_EU = NOTE WHERE CHAR_LENGTH(NOTE) <= 12").arg(table));
    // TIPO_EU already equals NOTE in the rows chosen here, so the test reads the code just copied.
    // Rows whose code is 'EUF|UUF' are passed over and keep DA_APP as it was, which is NULL right
    // after the column is added.
    db::exec(db, QStringLiteral("UPDATE %1 SET DA_APP = 'TRUE' "
                                "WHERE CHAR_LENGTH(NOTE) <= 12 AND TIPO_EU <> 'EUF|UUF'")
                     .arg(table));
    // NOTE is cleared last because all three statements pick their rows by its length; cleared
    // earlier, it would leave the other two nothing to find. It also makes a repeat harmless for
    // rows already moved: their NOTE is NULL, so their TIPO_EU is not written again.
    db::exec(db, QStringLiteral("UPDATE %1 SET NOTE = NULL WHERE CHAR_LENGTH(NOTE) <= 12").arg(table));
}

// The inserts into TIPOLAVO in steps 83 and 90 give their values by position against this list of
// 24 columns. Adding, removing or moving a name here means doing the same in both value lists. The
// last three values, for instance, are PREZZO_HA, PREZZO_ORA and ALIVA: 10.00, 10.00, 22.00 in
// step 83 and 10.00, 10.00, 10.00 in step 90.
const QString kWorkTypeColumns = QStringLiteral(
    "ACCOUNT, ID, CODICE, NOME, TIPO_LAVORAZIONE, COSTO_HA_STIMATO, COSTO_HA_AVG_REALE, VELO_HA_STIMATA, "
    "VELO_HA_AVG_REALE, SOGG_A_TRATTRICE, ORE_HA_STIMATE, ORE_HA_AVG_REALE, RICH_ATTREZZA, TIPO_ATTREZZATURA, "
    "RICH_PRODOTTO, TIPO_PRODOTTO, TIPO_COLTURA, RICH_INS_QTA, COLORE, ORE_HA, REGISTRO_LAVO, PREZZO_HA, "
    "PREZZO_ORA, ALIVA");

// Builds the insert of one work type with a fixed id; only id, code and name differ between calls.
// Code and name are pasted between single quotes as they come, so they must be plain texts without
// an apostrophe. :ACCOUNT stays in the statement as a named parameter, to be given a value when it
// runs.
A transportWorkType(int id, const QString& code, const QString& name) {
    return stmt(QStringLiteral("INSERT INTO TIPOLAVO (%1) VALUES (:ACCOUNT, %2, '%3', '%4', 'COMUNICAZIONE', "
                               "10.00, NULL, 0.50, NULL, 'TRUE', NULL, NULL, 'FALSE', NULL, 'FALSE', NULL, NULL, "
                               "'FALSE', NULL, '06:11:00.000', 'TRUE', 10.00, 10.00, 10.00)")
                    .arg(kWorkTypeColumns)
                    .arg(id)
                    .arg(code, name));
}

} // namespace

// The procedure that expands a comma list of ids, for lists of up to
// `length` characters.
QString getIntegerListProcedure(int length) {
    // Cuts the list at each comma and returns a row for each piece that is a valid id, in list
    // order, repeats included: '12, 7,x,7' gives 12, 7, 7. Pieces that are empty, signed or not
    // all digits are skipped, so the CAST cannot fail on them. Ten digits are compared as text
    // with the largest INTEGER, which is right because both have the same length: '2147483647'
    // passes, '2147483648' is skipped. The block after the loop takes the last id, which no comma
    // follows. LISTA is one character wider than the parameter for the blank added to it.
    return QStringLiteral(
    "SET TERM ^ ;\n"
    "CREATE OR ALTER PROCEDURE GETINTEGERLIST (AINTEGERLIST VARCHAR(%1))\n"
    "RETURNS (ID INTEGER)\n"
    "AS\n"
    "DECLARE VARIABLE LISTA VARCHAR(%2);\n"
    "DECLARE VARIABLE ELEMENTO VARCHAR(%2);\n"
    "DECLARE VARIABLE P INTEGER;\n"
    "BEGIN\n"
    "  LISTA = COALESCE(AINTEGERLIST, '') || ' ';\n"
    "  P = POSITION(',' IN LISTA);\n"
    "  WHILE (P > 0) DO\n"
    "  BEGIN\n"
    "    ELEMENTO = TRIM(SUBSTRING(LISTA FROM 1 FOR P - 1));\n"
    "    IF (CHAR_LENGTH(ELEMENTO) BETWEEN 1 AND 10 AND ELEMENTO SIMILAR TO '[0-9]+'\n"
    "        AND (CHAR_LENGTH(ELEMENTO) < 10 OR ELEMENTO <= '2147483647')) THEN\n"
    "    BEGIN\n"
    "      ID = CAST(ELEMENTO AS INTEGER);\n"
    "      SUSPEND;\n"
    "    END\n"
    "    LISTA = SUBSTRING(LISTA FROM P + 1);\n"
    "    P = POSITION(',' IN LISTA);\n"
    "  END\n"
    "  ELEMENTO = TRIM(LISTA);\n"
    "  IF (CHAR_LENGTH(ELEMENTO) BETWEEN 1 AND 10 AND ELEMENTO SIMILAR TO '[0-9]+'\n"
    "      AND (CHAR_LENGTH(ELEMENTO) < 10 OR ELEMENTO <= '2147483647')) THEN\n"
    "  BEGIN\n"
    "    ID = CAST(ELEMENTO AS INTEGER);\n"
    "    SUSPEND;\n"
    "  END\n"
    "END^\n"
    "SET TERM ; ^")
        .arg(length)
        .arg(length + 1);
}

// The list is read a piece at a time; what follows a piece's last comma is
// carried to the next. A carried part longer than any id is no id: it is
// kept marked as such until its comma comes.
QString getIntegerListBlobProcedure() {
    // Replaces the VARCHAR procedure under the same name, with the same test for an id. A list of
    // 12000 characters takes two passes: the first reads 1 to 8000, the second the rest, where DA
    // becomes 16001, passes TOTALE and adds a comma, so the last id goes through the same loop. An
    // id cut at the border, '123' and '45', is joined again as '12345'. A carried part has at most
    // 20 characters, so LISTA needs at most 8021 of its 8100. The 'x' matters: after an overlong
    // run of digits, a remainder '678' becomes 'x678' and is refused instead of passing for an id.
    // NULL and empty lists return no rows.
    return QStringLiteral(
    "SET TERM ^ ;\n"
    "CREATE OR ALTER PROCEDURE GETINTEGERLIST (AINTEGERLIST BLOB SUB_TYPE TEXT)\n"
    "RETURNS (ID INTEGER)\n"
    "AS\n"
    "DECLARE VARIABLE LISTA VARCHAR(8100);\n"
    "DECLARE VARIABLE ELEMENTO VARCHAR(8100);\n"
    "DECLARE VARIABLE P INTEGER;\n"
    "DECLARE VARIABLE DA INTEGER;\n"
    "DECLARE VARIABLE TOTALE INTEGER;\n"
    "BEGIN\n"
    "  IF (AINTEGERLIST IS NULL) THEN EXIT;\n"
    "  TOTALE = CHAR_LENGTH(AINTEGERLIST);\n"
    "  DA = 1;\n"
    "  LISTA = '';\n"
    "  WHILE (DA <= TOTALE) DO\n"
    "  BEGIN\n"
    "    LISTA = LISTA || CAST(SUBSTRING(AINTEGERLIST FROM DA FOR 8000) AS VARCHAR(8000));\n"
    "    DA = DA + 8000;\n"
    "    IF (DA > TOTALE) THEN LISTA = LISTA || ',';\n"
    "    P = POSITION(',' IN LISTA);\n"
    "    WHILE (P > 0) DO\n"
    "    BEGIN\n"
    "      ELEMENTO = TRIM(SUBSTRING(LISTA FROM 1 FOR P - 1));\n"
    "      IF (CHAR_LENGTH(ELEMENTO) BETWEEN 1 AND 10 AND ELEMENTO SIMILAR TO '[0-9]+'\n"
    "          AND (CHAR_LENGTH(ELEMENTO) < 10 OR ELEMENTO <= '2147483647')) THEN\n"
    "      BEGIN\n"
    "        ID = CAST(ELEMENTO AS INTEGER);\n"
    "        SUSPEND;\n"
    "      END\n"
    "      LISTA = SUBSTRING(LISTA FROM P + 1);\n"
    "      P = POSITION(',' IN LISTA);\n"
    "    END\n"
    "    IF (CHAR_LENGTH(LISTA) > 20) THEN LISTA = 'x';\n"
    "  END\n"
    "END^\n"
    "SET TERM ; ^");
}

// Appends the steps in rising number, an order the steps rely on: 70 points a foreign key at the
// table of 69, 86 reads the column that 85 fills, 89 reshapes the table of 68, and 97 names the
// generator of 96. Within a step the actions are ordered too: a column is added before a migration
// fills it or a foreign key uses it.
void appendSteps65to99(std::vector<UpgradeStep>& steps) {
    add(steps, 65, QStringLiteral("APPEZZAMENTO: DA_FILARE, A_FILARE, N_FILARI"),
        {addColumns(QStringLiteral("APPEZZAMENTO"),
                    {QStringLiteral("DA_FILARE INTEGER"), QStringLiteral("A_FILARE INTEGER"),
                     QStringLiteral("N_FILARI INTEGER")})});

    add(steps, 66, QStringLiteral("APPEZZAMENTO: DATA_ATTIVAZIONE da DATA_FINE_IMPIANTO"),
        {addColumns(QStringLiteral("APPEZZAMENTO"), {QStringLiteral("DATA_ATTIVAZIONE DATE")}),
         migrate([](const QSqlDatabase& db) {
             // There is no WHERE, so every plot takes the date, and a plot without
             // DATA_FINE_IMPIANTO gets NULL. A repeat would overwrite whatever DATA_ATTIVAZIONE
             // holds by then.
             db::exec(db, QStringLiteral("UPDATE APPEZZAMENTO SET DATA_ATTIVAZIONE = DATA_FINE_IMPIANTO"));
         })});

    add(steps, 67, QStringLiteral("QDC: DATA_INIZIO_RACCOLTO, DATA_FINE_RACCOLTO"),
        {addColumns(QStringLiteral("QDC"),
                    {QStringLiteral("DATA_INIZIO_RACCOLTO DATE"), QStringLiteral("DATA_FINE_RACCOLTO DATE")})});

    // The primary key is the account, the customer's code and the work type, so a customer has at
    // most one price row for each type of work; ID is not part of the key and its uniqueness is
    // not declared here. The table comes first in the list because the foreign key and the
    // generator's actions refer to it. Step 89 later replaces the two price columns with a unit
    // and one price.
    add(steps, 68, QStringLiteral("Tabella LISTINI_LAVO_CLI"),
        std::vector<A>{stmt(QStringLiteral("CREATE TABLE LISTINI_LAVO_CLI ("
                                           " ID INTEGER NOT NULL,"
                                           " ACCOUNT INTEGER NOT NULL,"
                                           " DATA DATE NOT NULL,"
                                           " NOTE VARCHAR(240),"
                                           " COD_AZI_CLI VARCHAR(16) NOT NULL,"
                                           " TIPO_LAVO INTEGER NOT NULL,"
                                           " PREZZO_ORA DECIMAL(8,2),"
                                           " PREZZO_HA DECIMAL(8,2),"
                                           " CONSTRAINT PK_LISTINI_LAVO_CLI_COD_TL"
                                           " PRIMARY KEY (ACCOUNT, COD_AZI_CLI, TIPO_LAVO))")),
                       foreignKey(QStringLiteral("LISTINI_LAVO_CLI"), QStringLiteral("FK_LISTINI_LAVO_CLI_TL"),
                                  QStringLiteral("TIPO_LAVO"), QStringLiteral("TIPOLAVO"))} +
            idGeneratorActions(QStringLiteral("LISTINI_LAVO_CLI"), QStringLiteral("GEN_LIST_LAVO_CLI_ID"),
                                     QStringLiteral("LIST_LAVO_CLI_BI")));

    {
        // The table is created without foreign keys, then seven are added one by one, each an
        // action of its own. The seven columns they cover are NOT NULL, so a row needs its
        // account, company, place, farm, plot, crop type and variety from the start.
        const QString t = QStringLiteral("BARBATELLE");
        add(steps, 69, QStringLiteral("Tabella BARBATELLE"),
            std::vector<A>{stmt(QStringLiteral("CREATE TABLE BARBATELLE ("
                                               " ID INTEGER NOT NULL,"
                                               " COD_INTERNO INTEGER,"
                                               " ACCOUNT INTEGER NOT NULL,"
                                               " DATA_CREAZIONE DATE NOT NULL,"
                                               " DATA_MODIFICA DATE,"
                                               " DATA_ATTIVAZIONE DATE,"
                                               " DATA_DISMISSIONE DATE,"
                                               " AZIENDA INTEGER NOT NULL,"
                                               " LUOGO INTEGER NOT NULL,"
                                               " PODERE INTEGER NOT NULL,"
                                               " APPEZZAMENTO INTEGER NOT NULL,"
                                               " TIPO_COLTURA INTEGER NOT NULL,"
                                               " VARIETA_COLTURA INTEGER NOT NULL,"
                                               " CLONE VARCHAR(32),"
                                               " COLORE_BACCA VARCHAR(16),"
                                               " VENDEMMIA VARCHAR(16),"
                                               " CATEGORIA VARCHAR(24),"
                                               " N_CEPPI INTEGER,"
                                               " SUPERFICIE_MQ INTEGER,"
                                               " GEMME_X_PIANTA INTEGER,"
                                               " PRODUZIONE_POTENZIALE INTEGER,"
                                               " ANNO_IMPIANTO INTEGER,"
                                               " NOME_APZ_INTERNO VARCHAR(24),"
                                               " FILARE INTEGER,"
                                               " POSIZIONE_CLONE VARCHAR(24),"
                                               " OSSERVAZIONI VARCHAR(256),"
                                               " COD_PIANTA VARCHAR(24),"
                                               " NOTE VARCHAR(256),"
                                               " UM VARCHAR(8),"
                                               " COSTO DECIMAL(5,2),"
                                               " PREZZO DECIMAL(5,2),"
                                               " N_GEMME_X_FASCIO INTEGER,"
                                               " CONSTRAINT PK_BARBATELLE PRIMARY KEY (ID))")),
                           foreignKey(t, QStringLiteral("FK_BARBATELLE_ACC"), QStringLiteral("ACCOUNT"),
                                      QStringLiteral("ACCOUNT")),
                           foreignKey(t, QStringLiteral("FK_BARBATELLE_AZI"), QStringLiteral("AZIENDA"),
                                      QStringLiteral("AZIENDA")),
                           foreignKey(t, QStringLiteral("FK_BARBATELLE_LUO"), QStringLiteral("LUOGO"),
                                      QStringLiteral("LUOGO")),
                           foreignKey(t, QStringLiteral("FK_BARBATELLE_POD"), QStringLiteral("PODERE"),
                                      QStringLiteral("PODERE")),
                           foreignKey(t, QStringLiteral("FK_BARBATELLE_APZ"), QStringLiteral("APPEZZAMENTO"),
                                      QStringLiteral("APPEZZAMENTO")),
                           foreignKey(t, QStringLiteral("FK_BARBATELLE_TC"), QStringLiteral("TIPO_COLTURA"),
                                      QStringLiteral("TIPO_COLTURA")),
                           foreignKey(t, QStringLiteral("FK_BARBATELLE_VC"), QStringLiteral("VARIETA_COLTURA"),
                                      QStringLiteral("VARIETA_COLTURA"))} +
                idGeneratorActions(t, QStringLiteral("GEN_BARBATELLE_ID"), QStringLiteral("BARBATELLE_BI")));
    }

    // The new column accepts NULL and existing lines start with NULL, which a foreign key does not
    // check, so the key can be added to a table that already has rows. It refers to the table made
    // by step 69. Step 71 relies on the same rule for LAVORAZIONI.
    add(steps, 70, QStringLiteral("DOCUMENTI_GEST: BARBATELLE"),
        {addColumns(QStringLiteral("DOCUMENTI_GEST"), {QStringLiteral("BARBATELLE INTEGER")}),
         foreignKey(QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("FK_DOCUMENTI_GEST_BA"),
                    QStringLiteral("BARBATELLE"), QStringLiteral("BARBATELLE"))});

    add(steps, 71, QStringLiteral("LAVORAZIONI: VARIETA_COLTURA"),
        {addColumns(QStringLiteral("LAVORAZIONI"), {QStringLiteral("VARIETA_COLTURA INTEGER")}),
         foreignKey(QStringLiteral("LAVORAZIONI"), QStringLiteral("FK_LAVORAZIONI_VC"),
                    QStringLiteral("VARIETA_COLTURA"), QStringLiteral("VARIETA_COLTURA"))});

    add(steps, 72, QStringLiteral("LAVORAZIONI: VARIETA_IDS"),
        {addColumns(QStringLiteral("LAVORAZIONI"), {QStringLiteral("VARIETA_IDS VARCHAR(240)")})});

    add(steps, 73, QStringLiteral("LUOGO: LUOGO_DISAGIATO"),
        {addColumns(QStringLiteral("LUOGO"), {QStringLiteral("LUOGO_DISAGIATO VARCHAR(8)")})});

    // The width is the longest list a caller can pass: 3200 characters here, with 3201 for the
    // working variables. Step 150 makes the procedure again for 5500 and step 151 makes it take a
    // blob, so a list column that grows beyond the current width needs the procedure changed as
    // well.
    add(steps, 74, QStringLiteral("Procedura GETINTEGERLIST"), {A::script(getIntegerListProcedure(3200))});

    add(steps, 75, QStringLiteral("DOCUMENTI_GEST: TIPOLAVO, QTA_STR, PERIODO_RIF"),
        {addColumns(QStringLiteral("DOCUMENTI_GEST"),
                    {QStringLiteral("TIPOLAVO INTEGER"), QStringLiteral("QTA_STR VARCHAR(16)"),
                     QStringLiteral("PERIODO_RIF VARCHAR(16)")}),
         foreignKey(QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("FK_DOCUMENTI_GEST_TL"),
                    QStringLiteral("TIPOLAVO"), QStringLiteral("TIPOLAVO")),
         // The quantity as the entry form shows it: Italian decimal comma, no
         // trailing zeros.
         migrate([](const QSqlDatabase& db) {
             // Zeros are trimmed before the point: 12.500 gives '12.5' and then '12,5', while
             // 3.000 gives '3.' and then '3'. The test for a point protects whole numbers, since
             // trimming '100' would leave '1'. The period takes three letters from the string of
             // months: March starts at 3 * 3 - 2 = 7, 'MAR', and December at 34, 'DIC', followed
             // by a blank and the year. A NULL quantity or date gives a NULL text.
             db::exec(db, QStringLiteral(
                              "UPDATE DOCUMENTI_GEST SET"
                              " QTA_STR = SUBSTRING(REPLACE(IIF(POSITION('.' IN CAST(QUANTITA_ART AS VARCHAR(40))) > 0,"
                              "   TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM CAST(QUANTITA_ART AS VARCHAR(40)))),"
                              "   CAST(QUANTITA_ART AS VARCHAR(40))), '.', ',') FROM 1 FOR 16),"
                              " PERIODO_RIF = SUBSTRING('GENFEBMARAPRMAGGIULUGAGOSETOTTNOVDIC'"
                              "   FROM EXTRACT(MONTH FROM DATA_DOC) * 3 - 2 FOR 3)"
                              "   || ' ' || EXTRACT(YEAR FROM DATA_DOC)"));
         })});

    // A longer VARCHAR is accepted in place and the stored texts stay as they are. Step 155 widens
    // this column again, to 1000, where it is still shorter.
    add(steps, 76, QStringLiteral("DOCUMENTI_GEST: DESCRIZIONE_ART a 256 caratteri"),
        {alterType(QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("DESCRIZIONE_ART"),
                   QStringLiteral("VARCHAR(256)"))});

    // Step 157 widens this column to the length of an e-invoice line's text where it is shorter,
    // so 448 is only its starting width.
    add(steps, 77, QStringLiteral("DOCUMENTI_GEST: NOTE_ARTICOLO"),
        {addColumns(QStringLiteral("DOCUMENTI_GEST"), {QStringLiteral("NOTE_ARTICOLO VARCHAR(448)")})});

    add(steps, 78, QStringLiteral("ORE_OPERATORI: DATA_FINE_LAVORO"),
        {addColumns(QStringLiteral("ORE_OPERATORI"), {QStringLiteral("DATA_FINE_LAVORO DATE")})});

    add(steps, 79, QStringLiteral("ORE_OPERATORI: ATR_IDS"),
        {addColumns(QStringLiteral("ORE_OPERATORI"), {QStringLiteral("ATR_IDS VARCHAR(448)")})});

    add(steps, 80, QStringLiteral("ATTREZZATURE: ATTIVO"),
        {addColumns(QStringLiteral("ATTREZZATURE"), {QStringLiteral("ATTIVO VARCHAR(8)")}),
         migrate([](const QSqlDatabase& db) {
             // The flag is derived from the sale date alone: equipment without one is active,
             // equipment with one is not. The two conditions are exact opposites, so together they
             // leave no row with a NULL flag, and their order does not matter.
             db::exec(db, QStringLiteral("UPDATE ATTREZZATURE SET ATTIVO = 'TRUE' WHERE DATA_VENDITA IS NULL"));
             db::exec(db,
                      QStringLiteral("UPDATE ATTREZZATURE SET ATTIVO = 'FALSE' WHERE DATA_VENDITA IS NOT NULL"));
         })});

    add(steps, 81, QStringLiteral("EVENTO: ATTREZZATURE_IDS"),
        {addColumns(QStringLiteral("EVENTO"), {QStringLiteral("ATTREZZATURE_IDS VARCHAR(64)")})});

    add(steps, 82, QStringLiteral("CHART_APPO: colonne per i costi delle attrezzature"),
        {addColumns(QStringLiteral("CHART_APPO"),
                    {QStringLiteral("ID_ATR INTEGER"), QStringLiteral("ANNO INTEGER"), QStringLiteral("MESE INTEGER"),
                     QStringLiteral("QTA_DECIMAL DECIMAL(8,2)"), QStringLiteral("QTA_TOT_DECIMAL DECIMAL(8,2)"),
                     QStringLiteral("PEZZI_RICAMBIO DECIMAL(8,2)"), QStringLiteral("MANODOPERA DECIMAL(8,2)"),
                     QStringLiteral("MANUTENZIONE_MEZZI DECIMAL(8,2)"), QStringLiteral("ALTRI_COSTI DECIMAL(8,2)"),
                     QStringLiteral("COSTI_TOTALI DECIMAL(8,2)")})});

    // The new code follows the account's largest numbered "MAN" code: the
    // digits from the fourth character on, plus one, at least four digits.
    // Codes that do not go on with digits there are not counted.
    add(steps, 83, QStringLiteral("TIPOLAVO: MANUTENZIONE MEZZI (900)"),
        {stmt(QStringLiteral("INSERT INTO TIPOLAVO (%1) "
                             "SELECT CAST(:ACCOUNT AS INTEGER), 900,"
                             " 'MAN' || IIF(n.N < 10000, LPAD(n.N, 4, '0'), CAST(n.N AS VARCHAR(20))),"
                             " 'MANUTENZIONE MEZZI', 'MANUALE', 10.00, NULL, 1.50, NULL, 'FALSE', NULL, NULL,"
                             " 'FALSE', '', 'FALSE', NULL, NULL, 'FALSE', NULL, '00:00:00.000', 'TRUE',"
                             " 10.00, 10.00, 22.00 "
                             "FROM (SELECT COALESCE(MAX(CAST(TRIM(SUBSTRING(c.CODICE FROM 4)) AS INTEGER)), 0) + 1"
                             " AS N FROM TIPOLAVO c WHERE c.ACCOUNT = :ACCOUNT AND c.CODICE LIKE '%MAN%'"
                             " AND TRIM(SUBSTRING(c.CODICE FROM 4)) SIMILAR TO '[0-9]{1,9}') n")
                  .arg(kWorkTypeColumns))});

    // The article has the fixed id 914 in the account given by :ACCOUNT, not one drawn from a
    // generator. The 16 values follow the column list by position, so a column added in the middle
    // needs its value at the same place.
    add(steps, 84, QStringLiteral("ARTICOLI: GENERICO XML (914)"),
        {stmt(QStringLiteral("INSERT INTO ARTICOLI (ACCOUNT, ID, CODICE, DESCRIZIONE, UM, PREZZO, CODICE_FOR, "
                             "DESCRIZIONE_FOR, COSTO, ALIQUOTA_IVA, CATEGORIA, ABILITA_MAGAZZINO, "
                             "GIACENZA_INIZIALE, NOTE, ABILITA_ATR, VEDI_SU_APP) VALUES (:ACCOUNT, 914, 'GENXML', "
                             "'GENERICO XML', 'QTA', 0.00, NULL, NULL, 0.00, 0.00, '', NULL, 0.00, NULL, NULL, "
                             "NULL)"))});

    add(steps, 85, QStringLiteral("DOCUMENTI_GEST: NR_DOC_FINALE"),
        {addColumns(QStringLiteral("DOCUMENTI_GEST"), {QStringLiteral("NR_DOC_FINALE VARCHAR(36)")}),
         migrate([](const QSqlDatabase& db) {
             // Number 12 with SESSIONALE 'A' becomes '12 A', and with SESSIONALE empty or NULL
             // just '12'. The empty case has a branch of its own because joining a text with NULL
             // gives NULL and the number would be lost. The cut at 36 matches the column's width;
             // a longer text would make the whole update fail.
             db::exec(db, QStringLiteral(
                              "UPDATE DOCUMENTI_GEST SET NR_DOC_FINALE = SUBSTRING("
                              " IIF(COALESCE(SESSIONALE, '') = '', TRIM(CAST(NUMERO_DOC AS VARCHAR(50))),"
                              "     TRIM(CAST(NUMERO_DOC AS VARCHAR(50))) || ' ' || SESSIONALE)"
                              " FROM 1 FOR 36)"));
         })});

    // A due date takes the final number of its document only when the lines
    // of that document agree on one.
    add(steps, 86, QStringLiteral("SCADENZIARIO: NR_DOC_FINALE"),
        {addColumns(QStringLiteral("SCADENZIARIO"), {QStringLiteral("NR_DOC_FINALE VARCHAR(36)")}),
         migrate([](const QSqlDatabase& db) {
             // COUNT(DISTINCT) ignores NULL, so a document whose lines hold '12', '12' and NULL
             // counts 1 and its due dates take '12'. Lines with '12' and '13' count 2, and a due
             // date without lines counts 0; both keep NULL. MAX does not choose between numbers,
             // it only reduces the equal ones to the single value the assignment needs. The
             // account is part of the match because the internal number alone could join documents
             // of different accounts.
             db::exec(db, QStringLiteral(
                              "UPDATE SCADENZIARIO s SET s.NR_DOC_FINALE ="
                              " (SELECT MAX(d.NR_DOC_FINALE) FROM DOCUMENTI_GEST d"
                              "   WHERE d.ACCOUNT = s.ACCOUNT AND d.NUMERO_DOC_INTERNO = s.NUMERO_DOC_INTERNO) "
                              "WHERE (SELECT COUNT(DISTINCT d.NR_DOC_FINALE) FROM DOCUMENTI_GEST d"
                              "   WHERE d.ACCOUNT = s.ACCOUNT AND d.NUMERO_DOC_INTERNO = s.NUMERO_DOC_INTERNO) = 1"));
         })});

    // The columns are an action before the migration because moveOriginCode writes to both of
    // them. Step 88 does the same for LAVORAZIONI.
    add(steps, 87, QStringLiteral("ORE_OPERATORI: TIPO_EU, DA_APP"),
        {addColumns(QStringLiteral("ORE_OPERATORI"),
                    {QStringLiteral("TIPO_EU VARCHAR(12)"), QStringLiteral("DA_APP VARCHAR(8)")}),
         migrate([](const QSqlDatabase& db) { moveOriginCode(db, QStringLiteral("ORE_OPERATORI")); })});

    add(steps, 88, QStringLiteral("LAVORAZIONI: TIPO_EU, DA_APP"),
        {addColumns(QStringLiteral("LAVORAZIONI"),
                    {QStringLiteral("TIPO_EU VARCHAR(12)"), QStringLiteral("DA_APP VARCHAR(8)")}),
         migrate([](const QSqlDatabase& db) { moveOriginCode(db, QStringLiteral("LAVORAZIONI")); })});

    // The hourly price is copied last, so it wins when both are set. The old
    // columns may already be gone when an earlier run stopped after the drops.
    add(steps, 89, QStringLiteral("LISTINI_LAVO_CLI: UM e PREZZO al posto di PREZZO_HA e PREZZO_ORA"),
        {addColumns(QStringLiteral("LISTINI_LAVO_CLI"),
                    {QStringLiteral("UM VARCHAR(8)"), QStringLiteral("PREZZO DECIMAL(8,2)")}),
         migrate([](const QSqlDatabase& db) {
             const QString t = QStringLiteral("LISTINI_LAVO_CLI");
             // The check comes before the update is even sent, since the engine refuses a
             // statement that names a missing column, whatever its WHERE says.
             if (hasColumn(db, t, QStringLiteral("PREZZO_HA")))
                 db::exec(db, QStringLiteral("UPDATE LISTINI_LAVO_CLI SET UM = 'HA', PREZZO = PREZZO_HA "
                                             "WHERE PREZZO_HA IS NOT NULL"));
             // Each column is checked on its own because the drops are two separate actions and a
             // run can stop between them. A row with 50 per hectare and 30 per hour is first 'HA'
             // with 50, then ends as 'ORA' with 30; a row with only the hectare price stays 'HA'
             // with 50, and one with neither keeps both new columns NULL.
             if (hasColumn(db, t, QStringLiteral("PREZZO_ORA")))
                 db::exec(db, QStringLiteral("UPDATE LISTINI_LAVO_CLI SET UM = 'ORA', PREZZO = PREZZO_ORA "
                                             "WHERE PREZZO_ORA IS NOT NULL"));
         }),
         dropColumn(QStringLiteral("LISTINI_LAVO_CLI"), QStringLiteral("PREZZO_HA")),
         dropColumn(QStringLiteral("LISTINI_LAVO_CLI"), QStringLiteral("PREZZO_ORA"))});

    // Both rows come from the same template, so they differ only in id, code and name. The codes
    // carry the id in their last digits and should be kept in step with it.
    add(steps, 90, QStringLiteral("TIPOLAVO: TRASPORTO A PESO (916) e A VIAGGIO (915)"),
        {transportWorkType(916, QStringLiteral("DIV0916"), QStringLiteral("TRASPORTO A PESO (QLI)")),
         transportWorkType(915, QStringLiteral("DIV0915"), QStringLiteral("TRASPORTO A VIAGGIO (NR)"))});

    add(steps, 91, QStringLiteral("TIPOLAVO: RAGGRUPPAMENTO"),
        {addColumns(QStringLiteral("TIPOLAVO"), {QStringLiteral("RAGGRUPPAMENTO VARCHAR(36)")})});

    add(steps, 92, QStringLiteral("ANACLIFOR: ID_IMPORTAZIONE"),
        {addColumns(QStringLiteral("ANACLIFOR"), {QStringLiteral("ID_IMPORTAZIONE INTEGER")})});

    {
        std::vector<A> a;
        // The values of these columns are not copied anywhere first, unlike the prices in step 89,
        // so they are lost with the drop. RAGGRUPPAMENTO here belongs to LAVORAZIONI; the column
        // of the same name that step 91 adds to TIPOLAVO is not touched.
        for (const char* c : {"COSTO_PREV", "ORE_PREV", "GG_PREV", "VELOCITA_PREV", "RAGGRUPPAMENTO", "ORE_LAVORO_GG",
                              "PREZZO_HA", "PREZZO_ORA", "PREZZO_HA_GG", "PREZZO_ORA_GG", "PREZZO_TOTALE_GG"})
            a.push_back(dropColumn(QStringLiteral("LAVORAZIONI"), QLatin1String(c)));
        // The new columns are all nullable and have no default, so the works already recorded keep
        // NULL in them, and no later action of this step fills them.
        a.push_back(addColumns(QStringLiteral("LAVORAZIONI"),
                               {QStringLiteral("AZIENDA_DA_ADDEBITARE INTEGER"), QStringLiteral("GG_DI_LAVO INTEGER"),
                                QStringLiteral("NDOC_INT_TER INTEGER"), QStringLiteral("NUMERO_DOC_INTERNO VARCHAR(50)"),
                                QStringLiteral("UM VARCHAR(8)"), QStringLiteral("QUANTITA DECIMAL(5,2)"),
                                QStringLiteral("COSTO DECIMAL(8,2)"), QStringLiteral("COSTO_TOTALE DECIMAL(8,2)"),
                                QStringLiteral("ID_SQUADRA INTEGER")}));
        // This must follow the action that adds AZIENDA_DA_ADDEBITARE. The key points to a company
        // just as a work's own company would, but is a separate column, and NULL in it passes.
        a.push_back(foreignKey(QStringLiteral("LAVORAZIONI"), QStringLiteral("FK_LAVORAZIONI_AZ_DA_ADD"),
                               QStringLiteral("AZIENDA_DA_ADDEBITARE"), QStringLiteral("AZIENDA")));
        add(steps, 93, QStringLiteral("LAVORAZIONI: colonne rimosse e colonne per l'addebito"), std::move(a));
    }

    add(steps, 94, QStringLiteral("AZIENDA: Azienda Generica (999)"),
        {stmt(QStringLiteral("INSERT INTO AZIENDA (ACCOUNT, ID, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA) "
                             "VALUES (:ACCOUNT, 999, 'GEN0001', 'Azienda Generica', 'AZ GENERICA', 'GENERICA')"))});

    // The first 999 is the variety's own id and the second the TIPO_COLTURA it belongs to. This
    // step does not insert that crop type, it only refers to it.
    add(steps, 95, QStringLiteral("VARIETA_COLTURA: VARIETA GENERICA (999)"),
        {stmt(QStringLiteral("INSERT INTO VARIETA_COLTURA (ACCOUNT, ID, TIPO_COLTURA, NOME_VARIETA, NOME_CLONE, "
                             "CODICE_NAZIONALE) VALUES (:ACCOUNT, 999, 999, 'VARIETA GENERICA', NULL, NULL)"))});

    // The generator must be there before step 97, whose trigger names it. Steps 68 and 69 instead
    // pass generator and trigger names together to idGeneratorActions within one step.
    add(steps, 96, QStringLiteral("Generatore GEN_DISCIP_RESE_APPO_ID"),
        generatorActions(QStringLiteral("GEN_DISCIP_RESE_APPO_ID")));

    add(steps, 97, QStringLiteral("Trigger DISCIP_RESE_APPO_BI"),
        {idTriggerAction(QStringLiteral("DISCIPLINARE_RESE_APPO"), QStringLiteral("GEN_DISCIP_RESE_APPO_ID"),
                   QStringLiteral("DISCIP_RESE_APPO_BI"))});

    {
        std::vector<A> a;
        const QString dec = QStringLiteral("DECIMAL(9,3)");
        // With the loop below this makes ten separate type changes, six here and four there. All
        // use the one type in dec, so a quantity per hectare or in total has the same three
        // decimals in the three tables; changing it for one table alone would round values copied
        // between them.
        for (const char* c : {"QTA_HA", "QTA_TOT", "QTA_PROD_BOTTE_PIENA", "QTA_PROD_BOTTE_PARZ", "QTA_A_MAGAZZINO",
                              "QTA_DA_ORDINARE"})
            a.push_back(alterType(QStringLiteral("FITO_APPO"), QLatin1String(c), dec));
        for (const char* t : {"TRATTAMENTI_PROG", "TRATTAMENTI"})
            for (const char* c : {"QTA_HA", "QTA_TOT"})
                a.push_back(alterType(QLatin1String(t), QLatin1String(c), dec));
        add(steps, 98, QStringLiteral("FITO_APPO, TRATTAMENTI_PROG, TRATTAMENTI: quantità a 3 decimali"),
            std::move(a));
    }

    add(steps, 99, QStringLiteral("ORE_OPERATORI: SUPERFICIE"),
        {addColumns(QStringLiteral("ORE_OPERATORI"), {QStringLiteral("SUPERFICIE DECIMAL(8,2)")})});
}

} // namespace steps65

// Adds to the end of the vector without clearing it, first 65 to 99 and then 100 to 140, despite
// the 129 in the name. The two calls must keep this order so that the numbers go on rising and
// later steps find what earlier ones made.
void appendSteps65to129(std::vector<UpgradeStep>& steps) {
    steps65::appendSteps65to99(steps);
    steps65::appendSteps100to140(steps);
}

} // namespace orv::schema
