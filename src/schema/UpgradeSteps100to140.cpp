// Upgrade steps 100 to 140 of the main database (registered by
// appendSteps65to129 after steps 65 to 99).
#include "UpgradeSteps65to129Internal.h"

namespace orv::schema::steps65 {

namespace {

// Name, product and dose of every treatment row, then the treatment groups
// numbered from 101.
void backFillTreatments(const QSqlDatabase& db, const QString& table) {
    // The texts built below are cut to the declared length of their columns, because Firebird
    // refuses a longer text with an error instead of shortening it. The lengths are read per
    // table, so the same code fits both treatment tables.
    int nameLen = textLength(db, table, QStringLiteral("NOME"));
    int productLen = textLength(db, table, QStringLiteral("NOME_PRODOTTO"));
    // The length goes into SUBSTRING ... FOR, where a zero would turn every name into an empty
    // text and a negative value is an error. 32000 stands for no practical cut.
    if (nameLen <= 0)
        nameLen = 32000;
    // Same fallback as for the name: a length that is not positive must not reach SUBSTRING.
    if (productLen <= 0)
        productLen = 32000;
    // Day 5 of month 3 gives a name ending in " del 05/03/" and the year. An unknown treatment
    // type or a null DATA makes the whole text null, and COALESCE then keeps the old NOME.
    // FITOFARMACO decides the branch: a row with neither product counts as FERTI and keeps its old
    // product name. TRIM removes the blank that IIF adds when it pads 'FITO' to the length of
    // 'FERTI'. A dose that is not found becomes 0, while FITO_NREG becomes null. The casts give
    // the two length parameters a type.
    db::exec(db,
             QStringLiteral(
                 "UPDATE %1 t SET "
                 " NOME = COALESCE(SUBSTRING("
                 "   (SELECT tt.NOME FROM TIPO_TRATTAMENTO tt WHERE tt.ID = t.TIPO_TRATTAMENTO)"
                 "   || ' del ' || LPAD(EXTRACT(DAY FROM t.DATA), 2, '0') || '/'"
                 "   || LPAD(EXTRACT(MONTH FROM t.DATA), 2, '0') || '/' || EXTRACT(YEAR FROM t.DATA)"
                 "   FROM 1 FOR CAST(:NOME_LEN AS INTEGER)), t.NOME),"
                 " TIPO_SUPERFICIE = 'TOTALE',"
                 " FITO_FERTI = TRIM(IIF(t.FITOFARMACO IS NOT NULL, 'FITO', 'FERTI')),"
                 " NOME_PRODOTTO = COALESCE(SUBSTRING(IIF(t.FITOFARMACO IS NOT NULL,"
                 "   (SELECT f.DESCRIZIONE FROM FITOFARMACI f WHERE f.ID = t.FITOFARMACO),"
                 "   (SELECT fe.DESCRIZIONE FROM FERTILIZZANTI fe WHERE fe.ID = t.FERTILIZZANTE))"
                 "   FROM 1 FOR CAST(:PROD_LEN AS INTEGER)), t.NOME_PRODOTTO),"
                 " FITO_NREG = (SELECT f.NUMERO_REGISTRAZIONE FROM FITOFARMACI f WHERE f.ID = t.FITOFARMACO),"
                 " DOSE_HA_MIN = COALESCE(IIF(t.FITOFARMACO IS NOT NULL,"
                 "   (SELECT MIN(fc.DOSE_HA_MIN) FROM FITO_COLTURA fc"
                 "     WHERE fc.ACCOUNT = t.ACCOUNT AND fc.TIPO_COLTURA = t.TIPO_COLTURA"
                 "       AND fc.FITO_NREG = (SELECT f.NUMERO_REGISTRAZIONE FROM FITOFARMACI f"
                 "                            WHERE f.ID = t.FITOFARMACO)),"
                 "   (SELECT fe.DOSE_HA_MIN FROM FERTILIZZANTI fe WHERE fe.ID = t.FERTILIZZANTE)), 0)")
                 .arg(table),
             {{QStringLiteral("NOME_LEN"), nameLen}, {QStringLiteral("PROD_LEN"), productLen}});

    // The names are read completely, and the query is closed by its block, before the updates
    // below write to the same table.
    QStringList groups;
    {
        // Sorting makes the numbering follow the group names and not the row order. Rows without a
        // group name are left out, so the loop below gives them no number.
        QSqlQuery q = db::exec(db, QStringLiteral("SELECT DISTINCT TP_T_RAGGRUPPAMENTO FROM %1 "
                                                  "WHERE TP_T_RAGGRUPPAMENTO IS NOT NULL ORDER BY 1")
                                       .arg(table));
        // One entry per distinct name, so all rows that share a name later receive the same
        // number.
        while (q.next())
            groups << q.value(0).toString();
    }
    // The counter ends one past the last number given: groups A, B and C get 101, 102 and 103, and
    // number is then 104.
    int number = 101;
    // Each pass numbers all the rows of one group. The increment happens once per group, so the
    // number must not be read again in the same statement.
    for (const QString& g : groups)
        db::exec(db, QStringLiteral("UPDATE %1 SET ID_TRATTAMENTO = :N WHERE TP_T_RAGGRUPPAMENTO = :G").arg(table),
                 {{QStringLiteral("N"), number++}, {QStringLiteral("G"), g}});

    // New treatments take their id from GEN_UNIQUE_ID: keep it above the
    // numbers given here, so that a new treatment never joins an old group.
    const int last = number - 1;
    // The generator is looked up first because naming one that does not exist is an error in
    // Firebird. Without it the rows are still numbered and only the adjustment below is left out.
    const bool hasGen = db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS "
                                                      "WHERE RDB$GENERATOR_NAME = 'GEN_UNIQUE_ID'"))
                            .toInt() > 0;
    // With no groups nothing was numbered and last would be 100, which protects no row, so the
    // generator is left alone.
    if (hasGen && !groups.isEmpty()) {
        // GEN_ID adds a step to the generator and does not set it, so the difference is passed:
        // current 40 and last 105 give a step of 65, and the next id is 106. The test on current
        // means the value is only raised, so a call for a second table with fewer groups cannot
        // lower what the first call reached. Generators stand outside transactions, so a rollback
        // does not take the step back.
        const qint64 current = db::currentId(db, QStringLiteral("GEN_UNIQUE_ID"));
        if (current < last)
            db::scalar(db, QStringLiteral("SELECT GEN_ID(GEN_UNIQUE_ID, CAST(:D AS BIGINT)) FROM RDB$DATABASE"),
                       {{QStringLiteral("D"), qint64(last) - current}});
    }
}

// The ALBUZ nozzles: colour, size, and flow at 9, 10 and 11 bar.
struct Nozzle {
    // This text goes between single quotes in the INSERT as it stands, so it must hold no quote
    // character.
    const char* colour;
    // Kept as text, like the flows, so that the digits reach the SQL statement exactly as written,
    // with a decimal point and without passing through a binary floating point value.
    const char* size;
    // Position p belongs to kPressures[p]; the two arrays must keep the same order and length.
    const char* flow[3];
};
// The position of a row is part of the id that nozzleSeed gives it, so inserting or moving a row
// changes the ids of those after it. The loop bound and the factor 9 in nozzleSeed must follow the
// number of rows here.
const Nozzle kNozzles[] = {
    {"BIANCO (AL)", "0.050", {"0.36", "0.37", "0.39"}},  {"LILLA (AL)", "0.075", {"0.48", "0.50", "0.52"}},
    {"MARRONE (AL)", "0.100", {"0.64", "0.67", "0.70"}}, {"GIALLO (AL)", "0.150", {"0.97", "1.03", "1.07"}},
    {"ARANCIO (AL)", "0.200", {"1.32", "1.39", "1.45"}}, {"ROSSO (AL)", "0.250", {"1.83", "1.92", "2.01"}},
    {"GRIGIO (AL)", "0.300", {"1.98", "2.08", "2.17"}},  {"VERDE (AL)", "0.400", {"2.64", "2.78", "2.90"}},
    {"NERO (AL)", "0.500", {"3.24", "3.40", "3.56"}},
};
// Written with two decimals to match the PRESSIONE column that step 126 creates.
const char* const kPressures[3] = {"9.00", "10.00", "11.00"};

// Builds 27 INSERT statements, nine nozzles for each of three pressures, with ids 1000 to 1026.
// The id is 1000 + 9 * p + c: ROSSO has c = 5, so at 10 bar (p = 1) it gets id 1014 and flow 1.92.
// Everything is written into the text except :ACCOUNT, which stays a placeholder to be bound when
// the statement runs.
std::vector<A> nozzleSeed() {
    // The first arg call fills %1 with the id; the second fills the four remaining markers
    // together, so an inserted text is not searched for markers again.
    std::vector<A> out;
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 9; ++c)
            out.push_back(stmt(QStringLiteral("INSERT INTO UGELLI (ID, ACCOUNT, MARCA, COLORE_UGELLO, PRESSIONE, "
                                              "EROGAZIONE, DIMENSIONE) VALUES (%1, :ACCOUNT, 'ALBUZ', '%2', %3, "
                                              "%4, %5)")
                                   .arg(1000 + 9 * p + c)
                                   .arg(QLatin1String(kNozzles[c].colour), QLatin1String(kPressures[p]),
                                        QLatin1String(kNozzles[c].flow[p]), QLatin1String(kNozzles[c].size))));
    return out;
}

} // namespace

// Appends the steps in rising order of number, and later ones build on earlier ones: 103 reads the
// group numbers of 102, 127 fills the table of 126, and 133 relies on the event references that
// 103 moved. Inside a step the order of the actions matters too, since a column is added before it
// is filled. The numbers identify the steps, so a new step goes at the end with a new number.
void appendSteps100to140(std::vector<UpgradeStep>& steps) {
    // Only null values are filled, so an article whose flag was already set to something else
    // keeps it, and a second run changes nothing.
    add(steps, 100, QStringLiteral("ARTICOLI: VEDI_SU_APP a TRUE dove manca"),
        {migrate([](const QSqlDatabase& db) {
            db::exec(db, QStringLiteral("UPDATE ARTICOLI SET VEDI_SU_APP = 'TRUE' WHERE VEDI_SU_APP IS NULL"));
        })});

    // The column has to exist before the update can name it, so the two actions must keep this
    // order.
    add(steps, 101, QStringLiteral("TIPO_TRATTAMENTO: TIPO_SUPERFICIE"),
        {addColumns(QStringLiteral("TIPO_TRATTAMENTO"), {QStringLiteral("TIPO_SUPERFICIE VARCHAR(16)")}),
         migrate([](const QSqlDatabase& db) {
             // The condition limits the update to rows without a value, so repeating it does not
             // overwrite a later choice.
             db::exec(db, QStringLiteral(
                              "UPDATE TIPO_TRATTAMENTO SET TIPO_SUPERFICIE = 'TUTTE' WHERE TIPO_SUPERFICIE IS NULL"));
         })});

    // The planned table gains more columns than the recorded one, yet backFillTreatments writes
    // the same set to both. NOME_PRODOTTO, FITO_FERTI and TIPO_SUPERFICIE must therefore already
    // exist in TRATTAMENTI, and TIPO_SUPERFICIE in TRATTAMENTI_PROG.
    add(steps, 102, QStringLiteral("TRATTAMENTI: ID_TRATTAMENTO e dati del prodotto"),
        {addColumns(QStringLiteral("TRATTAMENTI_PROG"),
                    {QStringLiteral("ID_TRATTAMENTO INTEGER"), QStringLiteral("NOME_PRODOTTO VARCHAR(128)"),
                     QStringLiteral("FITO_FERTI VARCHAR(16)"), QStringLiteral("DOSE_HA_MIN DECIMAL(8,2)"),
                     QStringLiteral("NOME_LUOGHI VARCHAR(128)"), QStringLiteral("FITO_NREG INTEGER"),
                     QStringLiteral("NOME_APPEZZAMENTI VARCHAR(240)")}),
         addColumns(QStringLiteral("TRATTAMENTI"),
                    {QStringLiteral("ID_TRATTAMENTO INTEGER"), QStringLiteral("DOSE_HA_MIN DECIMAL(8,2)"),
                     QStringLiteral("FITO_NREG INTEGER")}),
         migrate([](const QSqlDatabase& db) {
             // Each call starts again at 101, so planned and recorded treatments can end up with
             // the same numbers; step 133 separates those that are unrelated. The generator ends
             // at or above the higher of the two: 40 planned and 10 recorded groups leave it at
             // 140 or more.
             backFillTreatments(db, QStringLiteral("TRATTAMENTI_PROG"));
             backFillTreatments(db, QStringLiteral("TRATTAMENTI"));
         })});

    // Every event that pointed at the first row of a planned treatment now
    // points at the treatment's group number. One statement re-points them
    // all, so that an event moved to a group number is never taken again for
    // a row id equal to that number.
    add(steps, 103, QStringLiteral("EVENTO: TRATTAMENTO_PROGRAMMATO sui gruppi di trattamento"),
        {stmt(QStringLiteral("ALTER TABLE EVENTO DROP CONSTRAINT FK_EVENTO_TP")),
         migrate([](const QSqlDatabase& db) {
             // Matches only the row with the lowest ID of its group. If rows 7, 8 and 9 form group
             // 101, an event pointing at 7 is moved to 101, while one pointing at 8 keeps its
             // value. The foreign key is dropped before this, because a group number need not
             // exist as a row ID of TRATTAMENTI_PROG.
             const QString first = QStringLiteral(
                 "FROM TRATTAMENTI_PROG tp WHERE tp.ID = e.TRATTAMENTO_PROGRAMMATO"
                 " AND tp.ID_TRATTAMENTO IS NOT NULL"
                 " AND tp.ID = (SELECT MIN(t2.ID) FROM TRATTAMENTI_PROG t2"
                 "              WHERE t2.ID_TRATTAMENTO = tp.ID_TRATTAMENTO)");
             // The fragment is inserted twice, once to compute the new value and once to choose
             // the rows. Without the EXISTS, an event that has no match would have its reference
             // set to null. MIN guarantees a single value for the assignment.
             db::exec(db, QStringLiteral("UPDATE EVENTO e SET e.TRATTAMENTO_PROGRAMMATO ="
                                         " (SELECT MIN(tp.ID_TRATTAMENTO) %1) "
                                         "WHERE EXISTS (SELECT 1 %1)")
                              .arg(first));
         })});

    // Both treatment tables get the same columns with the same types, which keeps planned and
    // recorded rows parallel. No default is declared, so existing rows read null.
    add(steps, 104, QStringLiteral("TRATTAMENTI: MAGAZZINO_CHK, CONTROLLI_CHK"),
        {addColumns(QStringLiteral("TRATTAMENTI_PROG"),
                    {QStringLiteral("MAGAZZINO_CHK VARCHAR(16)"), QStringLiteral("CONTROLLI_CHK VARCHAR(16)")}),
         addColumns(QStringLiteral("TRATTAMENTI"),
                    {QStringLiteral("MAGAZZINO_CHK VARCHAR(16)"), QStringLiteral("CONTROLLI_CHK VARCHAR(16)")})});

    // As in step 104, the column is added to both tables, and null means that nothing has been
    // stored yet.
    add(steps, 105, QStringLiteral("TRATTAMENTI: QTA_CHK"),
        {addColumns(QStringLiteral("TRATTAMENTI_PROG"), {QStringLiteral("QTA_CHK VARCHAR(16)")}),
         addColumns(QStringLiteral("TRATTAMENTI"), {QStringLiteral("QTA_CHK VARCHAR(16)")})});

    // Step 107 gives TARATURA_ATR columns with these same names and types, so a value of the
    // equipment fits its calibration unchanged.
    add(steps, 106, QStringLiteral("ATTREZZATURE: N_UGELLI_TOT, TIPO_UGELLI, PRESSIONE"),
        {addColumns(QStringLiteral("ATTREZZATURE"),
                    {QStringLiteral("N_UGELLI_TOT INTEGER"), QStringLiteral("TIPO_UGELLI VARCHAR(16)"),
                     QStringLiteral("PRESSIONE DECIMAL(5,2)")})});

    // The key allows one calibration per account, equipment and treatment; ID is required but is
    // not part of the key. The list is written as an explicit std::vector because a bare braced
    // list cannot stand to the left of +. The creation comes first, since the foreign key and the
    // generator actions name the table.
    add(steps, 107, QStringLiteral("Tabella TARATURA_ATR"),
        std::vector<A>{stmt(QStringLiteral("CREATE TABLE TARATURA_ATR ("
                                           " ID INTEGER NOT NULL,"
                                           " ACCOUNT INTEGER NOT NULL,"
                                           " ID_ATR INTEGER NOT NULL,"
                                           " ID_TRATTAMENTO INTEGER NOT NULL,"
                                           " N_COLONNE INTEGER,"
                                           " N_UGELLI_TOT INTEGER,"
                                           " N_UGELLI_PER_LATO INTEGER,"
                                           " N_UGELLI_IN_USO_PER_LATO INTEGER,"
                                           " TIPO_UGELLI VARCHAR(16),"
                                           " PRESSIONE DECIMAL(5,2),"
                                           " VELOCITA DECIMAL(5,2),"
                                           " EROGAZIONE_LT_HA DECIMAL(9,2),"
                                           " PERC_CORREZIONE_FITO DECIMAL(6,2),"
                                           " DA_UTILIZZARE VARCHAR(16),"
                                           " NOTE VARCHAR(240),"
                                           " CONSTRAINT PK_TARATURA_ATR_IDTR"
                                           " PRIMARY KEY (ACCOUNT, ID_ATR, ID_TRATTAMENTO))")),
                       foreignKey(QStringLiteral("TARATURA_ATR"), QStringLiteral("TARATURA_ATR_ATR"),
                                  QStringLiteral("ID_ATR"), QStringLiteral("ATTREZZATURE"))} +
            idGeneratorActions(QStringLiteral("TARATURA_ATR"), QStringLiteral("GEN_TARATURA_ATR_ID"),
                                     QStringLiteral("TARATURA_ATR_BI")));

    // These two columns already exist in TARATURA_ATR from step 107, with the same type; here the
    // equipment gains them as well.
    add(steps, 108, QStringLiteral("ATTREZZATURE: N_COLONNE, N_UGELLI_PER_LATO"),
        {addColumns(QStringLiteral("ATTREZZATURE"),
                    {QStringLiteral("N_COLONNE INTEGER"), QStringLiteral("N_UGELLI_PER_LATO INTEGER")})});

    // The column goes to the equipment and to its calibrations with one type, so that a value can
    // pass between them without conversion.
    add(steps, 109, QStringLiteral("ATTREZZATURE e TARATURA_ATR: GIRI_CARDANO"),
        {addColumns(QStringLiteral("ATTREZZATURE"), {QStringLiteral("GIRI_CARDANO INTEGER")}),
         addColumns(QStringLiteral("TARATURA_ATR"), {QStringLiteral("GIRI_CARDANO INTEGER")})});

    // SUPERFICIE_PREVISTA is held on both sides, whereas HA_PER_BOTTE exists only for a
    // calibration.
    add(steps, 110, QStringLiteral("ATTREZZATURE e TARATURA_ATR: SUPERFICIE_PREVISTA, HA_PER_BOTTE"),
        {addColumns(QStringLiteral("ATTREZZATURE"), {QStringLiteral("SUPERFICIE_PREVISTA DECIMAL(15,2)")}),
         addColumns(QStringLiteral("TARATURA_ATR"),
                    {QStringLiteral("SUPERFICIE_PREVISTA DECIMAL(15,2)"), QStringLiteral("HA_PER_BOTTE DECIMAL(9,2)")})});

    // Step 107 created DA_UTILIZZARE with 16 characters. Widening keeps the stored texts, and
    // Firebird would refuse a change to a shorter length. The step needs the table to be there, so
    // it cannot move before 107.
    add(steps, 111, QStringLiteral("TARATURA_ATR: DA_UTILIZZARE a 36 caratteri, BOTTI_PER_SUPERFICIE"),
        {alterType(QStringLiteral("TARATURA_ATR"), QStringLiteral("DA_UTILIZZARE"), QStringLiteral("VARCHAR(36)")),
         addColumns(QStringLiteral("TARATURA_ATR"), {QStringLiteral("BOTTI_PER_SUPERFICIE DECIMAL(9,2)")})});

    // Three decimals here, against the two used for most other quantities in these steps.
    add(steps, 112, QStringLiteral("FITO_APPO: QTA_PROD_X_100LT"),
        {addColumns(QStringLiteral("FITO_APPO"), {QStringLiteral("QTA_PROD_X_100LT DECIMAL(5,3)")})});

    // Step 114 adds the same column, with the same type, to the fertilisers; a change of precision
    // has to be made in both tables.
    add(steps, 113, QStringLiteral("FITOFARMACI: GRAMMI_RAME_PER_100ML_PRODOTTO"),
        {addColumns(QStringLiteral("FITOFARMACI"), {QStringLiteral("GRAMMI_RAME_PER_100ML_PRODOTTO DECIMAL(5,2)")})});

    add(steps, 114, QStringLiteral("FERTILIZZANTI: GRAMMI_RAME_PER_100ML_PRODOTTO"),
        {addColumns(QStringLiteral("FERTILIZZANTI"),
                    {QStringLiteral("GRAMMI_RAME_PER_100ML_PRODOTTO DECIMAL(5,2)")})});

    // The foreign key ties ID_MONITORAGGIO to ORE_OPERATORI, although the constraint's name speaks
    // of MONITORAGGI, so a report can exist only for a row of that table. The primary key is ID
    // alone, which makes ids unique across accounts. The texts are limited to 512 characters each,
    // and a longer one is refused.
    add(steps, 115, QStringLiteral("Tabella RAPPORTI"),
        std::vector<A>{stmt(QStringLiteral("CREATE TABLE RAPPORTI ("
                                           " ID INTEGER NOT NULL,"
                                           " ACCOUNT INTEGER NOT NULL,"
                                           " ID_MONITORAGGIO INTEGER NOT NULL,"
                                           " OPERAZIONI_AGRONOMICHE VARCHAR(512),"
                                           " NUTRIZIONE VARCHAR(512),"
                                           " DIFESA VARCHAR(512),"
                                           " GESTIONE_INFESTANTI VARCHAR(512),"
                                           " PROGRAMMAZIONE_FUTURA VARCHAR(512),"
                                           " CONSTRAINT PK_RAPPORTI PRIMARY KEY (ID))")),
                       foreignKey(QStringLiteral("RAPPORTI"), QStringLiteral("FK_RAPPORTI_MONITORAGGI"),
                                  QStringLiteral("ID_MONITORAGGIO"), QStringLiteral("ORE_OPERATORI"))} +
            idGeneratorActions(QStringLiteral("RAPPORTI"), QStringLiteral("GEN_RAPPORTI_ID"),
                                     QStringLiteral("RAPPORTI_BI")));

    // The last match wins: "QLI" over "NR" over "HA".
    add(steps, 116, QStringLiteral("TIPOLAVO: UM_SECONDARIA"),
        {addColumns(QStringLiteral("TIPOLAVO"), {QStringLiteral("UM_SECONDARIA VARCHAR(8)")}),
         stmt(QStringLiteral("UPDATE TIPOLAVO SET UM_SECONDARIA = 'HA'")),
         stmt(QStringLiteral("UPDATE TIPOLAVO SET UM_SECONDARIA = 'NR' WHERE NOME LIKE '%TRASP%'")),
         stmt(QStringLiteral("UPDATE TIPOLAVO SET UM_SECONDARIA = 'QLI' WHERE NOME LIKE '%QLI%'"))});

    // The column stays null for the hours already recorded; nothing is derived for them.
    add(steps, 117, QStringLiteral("ORE_OPERATORI: QUANTITA"),
        {addColumns(QStringLiteral("ORE_OPERATORI"), {QStringLiteral("QUANTITA DECIMAL(5,2)")})});

    // The update has no condition: every row present at this moment gets 'SQUADRA 1'. The column
    // has no default, so rows inserted later must bring their own name or stay null.
    add(steps, 118, QStringLiteral("LAVORAZIONI_PROG: NOME_SQUADRA"),
        {addColumns(QStringLiteral("LAVORAZIONI_PROG"), {QStringLiteral("NOME_SQUADRA VARCHAR(24)")}),
         stmt(QStringLiteral("UPDATE LAVORAZIONI_PROG SET NOME_SQUADRA = 'SQUADRA 1'"))});

    // The three columns stay null on the existing price lists, which therefore carry no record of
    // a copy.
    add(steps, 119, QStringLiteral("LISTINI_LAVO_CLI: DATA_ORA_COPIA, COPIATO_DA, ID_RIF"),
        {addColumns(QStringLiteral("LISTINI_LAVO_CLI"),
                    {QStringLiteral("DATA_ORA_COPIA TIMESTAMP"), QStringLiteral("COPIATO_DA VARCHAR(16)"),
                     QStringLiteral("ID_RIF INTEGER")})});

    // The last match wins: "ANNO" over the grouping by kind of work.
    add(steps, 120, QStringLiteral("TIPOLAVO: RAGGRUPPAMENTO_STAMPA"),
        {addColumns(QStringLiteral("TIPOLAVO"), {QStringLiteral("RAGGRUPPAMENTO_STAMPA VARCHAR(16)")}),
         stmt(QStringLiteral("UPDATE TIPOLAVO SET RAGGRUPPAMENTO_STAMPA = 'GIORNO' "
                             "WHERE TIPO_LAVORAZIONE = 'MECCANICA'")),
         stmt(QStringLiteral("UPDATE TIPOLAVO SET RAGGRUPPAMENTO_STAMPA = 'SETTIMANA' "
                             "WHERE TIPO_LAVORAZIONE IN ('MANUALE', 'GENERICA')")),
         stmt(QStringLiteral("UPDATE TIPOLAVO SET RAGGRUPPAMENTO_STAMPA = 'ANNO' "
                             "WHERE LOWER(NOME) LIKE '%potatura%' OR LOWER(NOME) LIKE '%posa%'"
                             " OR LOWER(NOME) LIKE '%tracciatura%' OR LOWER(NOME) LIKE '%abbassamento%'"
                             " OR LOWER(NOME) LIKE '%estirpo%' OR LOWER(NOME) LIKE '%vendemmia%'"))});

    // Both tables get the date without a value, so everything recorded before this step reads as
    // having no payment date.
    add(steps, 121, QStringLiteral("ORE_OPERATORI e LAVORAZIONI: DATA_PAGAMENTO"),
        {addColumns(QStringLiteral("ORE_OPERATORI"), {QStringLiteral("DATA_PAGAMENTO DATE")}),
         addColumns(QStringLiteral("LAVORAZIONI"), {QStringLiteral("DATA_PAGAMENTO DATE")})});

    add(steps, 122, QStringLiteral("RACCOLTA: RESA_PERC, RESA_LT"),
        {addColumns(QStringLiteral("RACCOLTA"),
                    {QStringLiteral("RESA_PERC DECIMAL(4,2)"), QStringLiteral("RESA_LT DECIMAL(4,2)")})});

    // The same column and type on document lines, articles and kinds of work, so that a code can
    // be carried from one to another without being cut.
    add(steps, 123, QStringLiteral("DOCUMENTI_GEST, ARTICOLI, TIPOLAVO: TIPO_ESENZIONE_IVA"),
        {addColumns(QStringLiteral("DOCUMENTI_GEST"), {QStringLiteral("TIPO_ESENZIONE_IVA VARCHAR(16)")}),
         addColumns(QStringLiteral("ARTICOLI"), {QStringLiteral("TIPO_ESENZIONE_IVA VARCHAR(16)")}),
         addColumns(QStringLiteral("TIPOLAVO"), {QStringLiteral("TIPO_ESENZIONE_IVA VARCHAR(16)")})});

    // The list starts with the one plot that the event already had. APPEZZAMENTO itself is kept,
    // and an event whose plot is null gets a null list.
    add(steps, 124, QStringLiteral("EVENTO: APPEZZAMENTI_IDS"),
        {addColumns(QStringLiteral("EVENTO"), {QStringLiteral("APPEZZAMENTI_IDS VARCHAR(480)")}),
         stmt(QStringLiteral("UPDATE EVENTO SET APPEZZAMENTI_IDS = APPEZZAMENTO"))});

    // No value is filled in, so harvest rows from before this step have neither container unit nor
    // quantity.
    add(steps, 125, QStringLiteral("RACCOLTA: UM_CONTENITORI, QTA_CONTENITORI"),
        {addColumns(QStringLiteral("RACCOLTA"),
                    {QStringLiteral("UM_CONTENITORI VARCHAR(16)"), QStringLiteral("QTA_CONTENITORI DECIMAL(8,2)")})});

    // Creating the table and filling it are separate steps because Firebird lets statements use a
    // new table only after its creation is committed. The colour, pressure and flow are required,
    // and the seed rows of step 127 supply all three. The two digits before the decimal point are
    // enough for the 11.00 bar of the seed.
    add(steps, 126, QStringLiteral("Tabella UGELLI"),
        std::vector<A>{stmt(QStringLiteral("CREATE TABLE UGELLI ("
                                           " ID INTEGER NOT NULL,"
                                           " ACCOUNT INTEGER NOT NULL,"
                                           " MARCA VARCHAR(24),"
                                           " COLORE_UGELLO VARCHAR(24) NOT NULL,"
                                           " PRESSIONE DECIMAL(4,2) NOT NULL,"
                                           " EROGAZIONE DECIMAL(4,2) NOT NULL,"
                                           " DIMENSIONE DECIMAL(4,2),"
                                           " CONSTRAINT PK_UGELLI PRIMARY KEY (ID))"))} +
            idGeneratorActions(QStringLiteral("UGELLI"), QStringLiteral("GEN_UGELLI_ID"),
                                     QStringLiteral("UGELLI_BI")));

    // The statements are built while the list of steps is put together, not when the step runs.
    // They bring explicit ids from 1000 up, so they take no value from the table's generator.
    add(steps, 127, QStringLiteral("UGELLI: ugelli ALBUZ di serie"), nozzleSeed());

    // The text column holds up to 480 characters, the same limit as the plot list of step 124.
    add(steps, 128, QStringLiteral("TARATURA_ATR: PODERI_EROGAZIONE"),
        {addColumns(QStringLiteral("TARATURA_ATR"), {QStringLiteral("PODERI_EROGAZIONE VARCHAR(480)")})});

    add(steps, 129, QStringLiteral("OPERATORI: CODICE_ESTERNO"),
        {addColumns(QStringLiteral("OPERATORI"), {QStringLiteral("CODICE_ESTERNO VARCHAR(16)")})});

    // The catches carry their trap's tag; tables made before the creation
    // step held it gain it here.
    add(steps, 130, QStringLiteral("CATTURE: TAG"), {migrate([](const QSqlDatabase& db) {
            // The columns are read when the step runs, since databases differ here: some tables
            // already have the column from their creation.
            const QStringList cols = db::columnsOf(db, QStringLiteral("CATTURE"));
            // An empty list is taken as a table that does not exist, and then there is nothing to
            // alter. The second test avoids adding the column twice, which Firebird reports as an
            // error. Names are compared exactly, so they are written in capitals as the system
            // tables store them.
            if (!cols.isEmpty() && !cols.contains(QStringLiteral("TAG")))
                db::exec(db, QStringLiteral("ALTER TABLE CATTURE ADD TAG VARCHAR(32)"));
        })});

    // The treatment checks and the notebook prints read one company's rows by
    // date; databases made before the new schema held these indexes gain them.
    add(steps, 131, QStringLiteral("TRATTAMENTI, TRATTAMENTI_PROG: indici per azienda e data"),
        {migrate([](const QSqlDatabase& db) {
            // Index name first, table name second; the loop unpacks the pairs in this order.
            const std::pair<const char*, const char*> indexes[] = {
                {"IDX_TRATTAMENTI_AZ_DATA", "TRATTAMENTI"}, {"IDX_TRATTAMENTI_PROG_AZ_DATA", "TRATTAMENTI_PROG"}};
            // The tables are handled independently: continue passes to the next one, so a table
            // that cannot be indexed does not keep the other from getting its index.
            for (const auto& [index, table] : indexes) {
                const QString name = QString::fromLatin1(index);
                const QStringList cols = db::columnsOf(db, QString::fromLatin1(table));
                // An index on a missing column would make the step fail, so a table without these
                // columns is passed over. ACCOUNT is not tested here and is taken for granted.
                if (!cols.contains(QStringLiteral("AZIENDA_ID")) || !cols.contains(QStringLiteral("DATA")))
                    continue;
                // Index names are unique in a Firebird database, so the name alone is enough to
                // search for. The test allows a repeated run, but it does not look at which
                // columns an existing index covers.
                if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                               {{QStringLiteral("N"), name}})
                        .toInt() > 0)
                    continue;
                // ACCOUNT and AZIENDA_ID are compared for equality and come before DATA, so a
                // range of dates is one continuous stretch of the index. Names of tables and
                // indexes cannot be bound as parameters; they are joined in from the fixed list
                // above.
                db::execRaw(db, QStringLiteral("CREATE INDEX ") + name + QStringLiteral(" ON ") +
                                    QString::fromLatin1(table) + QStringLiteral(" (ACCOUNT, AZIENDA_ID, DATA)"));
            }
        })});

    // The rows of one treatment: the editor's list, its flags, the register's
    // deletions and the summary's groups.
    add(steps, 132, QStringLiteral("TRATTAMENTI, TRATTAMENTI_PROG: indici per trattamento"),
        {migrate([](const QSqlDatabase& db) {
            // The same pattern as step 131 with another key: each pair gives the index and its
            // table.
            const std::pair<const char*, const char*> indexes[] = {
                {"IDX_TRATTAMENTI_TRATT", "TRATTAMENTI"}, {"IDX_TRATTAMENTI_PROG_TRATT", "TRATTAMENTI_PROG"}};
            for (const auto& [index, table] : indexes) {
                const QString name = QString::fromLatin1(index);
                // ID_TRATTAMENTO comes from step 102. A table without it is passed over and the
                // loop goes on with the other one.
                if (!db::columnsOf(db, QString::fromLatin1(table)).contains(QStringLiteral("ID_TRATTAMENTO")))
                    continue;
                // An index that already has this name is kept as it is, and creating it again
                // would be an error.
                if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                               {{QStringLiteral("N"), name}})
                        .toInt() > 0)
                    continue;
                // The account leads the key because treatment numbers are looked up within one
                // account, and one number may occur in several.
                db::execRaw(db, QStringLiteral("CREATE INDEX ") + name + QStringLiteral(" ON ") +
                                    QString::fromLatin1(table) + QStringLiteral(" (ACCOUNT, ID_TRATTAMENTO)"));
            }
        })});

    // Recorded and planned treatments used to take their ids from their own
    // tables' generators, so a planned treatment could carry the id of an
    // unrelated recorded one (and undoing its import deleted that one). A
    // planned treatment whose id a recorded treatment also carries takes a
    // new id from the shared source, with its events and calibrations; a
    // recorded treatment that is the planned one's import (its events carry
    // the import stamp with that id) keeps sharing it.
    add(steps, 133, QStringLiteral("TRATTAMENTI_PROG: ID_TRATTAMENTO distinti dal registro"),
        {migrate([](const QSqlDatabase& db) {
            // The columns of all the tables involved are read before anything is changed, so the
            // decision on what to update is complete before the first write.
            const QStringList planned = db::columnsOf(db, QStringLiteral("TRATTAMENTI_PROG"));
            const QStringList recorded = db::columnsOf(db, QStringLiteral("TRATTAMENTI"));
            // Without both columns in both tables the clashes cannot be found, so the whole step
            // ends here, and not just the part for one table.
            for (const QStringList* cols : {&planned, &recorded})
                if (!cols->contains(QStringLiteral("ACCOUNT")) || !cols->contains(QStringLiteral("ID_TRATTAMENTO")))
                    return;
            // The events are optional: without these three columns their references are not moved,
            // and the test for imports is left out as well. Every id found in both tables then
            // counts as a clash.
            const QStringList ev = db::columnsOf(db, QStringLiteral("EVENTO"));
            const bool events = ev.contains(QStringLiteral("ACCOUNT")) &&
                                ev.contains(QStringLiteral("TRATTAMENTO_PROGRAMMATO")) &&
                                ev.contains(QStringLiteral("NUMERO_DOC_INTERNO"));
            // Calibrations are optional in the same way, and a database without them still gets
            // its treatments separated.
            const QStringList cal = db::columnsOf(db, QStringLiteral("TARATURA_ATR"));
            const bool calibrations =
                cal.contains(QStringLiteral("ACCOUNT")) && cal.contains(QStringLiteral("ID_TRATTAMENTO"));
            // Added to the query below, whose alias p it uses. The number is compared as text
            // because NUMERO_DOC_INTERNO may hold something that is no number, and converting that
            // would raise an error. Example: planned treatment 105 with an event whose stamp is
            // '105' was imported, so it is left out of the clashes and keeps its id.
            const QString imported = QStringLiteral(
                " AND NOT EXISTS (SELECT 1 FROM EVENTO e WHERE e.ACCOUNT = p.ACCOUNT"
                " AND e.TRATTAMENTO_PROGRAMMATO = p.ID_TRATTAMENTO"
                " AND TRIM(e.NUMERO_DOC_INTERNO) = CAST(p.ID_TRATTAMENTO AS VARCHAR(20)))");
            // Account and id form the key together, since the same treatment number in two
            // accounts means two different treatments.
            QList<std::pair<qint64, qint64>> clashes;   // account, treatment id
            {
                // A treatment covers several rows, so DISTINCT gives one entry for each. The
                // result is copied to the list and the query closed before the updates, which
                // change the very column the query selects on.
                QSqlQuery q = db::exec(
                    db, QStringLiteral("SELECT DISTINCT p.ACCOUNT, p.ID_TRATTAMENTO FROM TRATTAMENTI_PROG p "
                                       "WHERE p.ID_TRATTAMENTO IS NOT NULL AND EXISTS (SELECT 1 FROM TRATTAMENTI t "
                                       "WHERE t.ACCOUNT = p.ACCOUNT AND t.ID_TRATTAMENTO = p.ID_TRATTAMENTO)") +
                            (events ? imported : QString()) + QStringLiteral(" ORDER BY 1, 2"));
                while (q.next())
                    clashes.push_back({q.value(0).toLongLong(), q.value(1).toLongLong()});
            }
            // Example: in account 1, planned and recorded treatments both carry 105 and the
            // generator returns 2301. The planned rows, their events and their calibrations go to
            // 2301, and the recorded rows keep 105. All three updates must use the same pair of
            // numbers, or events and calibrations would lose their treatment.
            for (const auto& [account, id] : clashes) {
                // One new id is taken per clash, so treatments from different accounts do not
                // share one either. The generator is the one that step 102 raised above the group
                // numbers.
                const qint64 fresh = db::nextId(db, QStringLiteral("GEN_UNIQUE_ID"));
                // The three statements below use the same three placeholders, so one map serves
                // them all.
                const QVariantMap b{{QStringLiteral("A"), account}, {QStringLiteral("OLD"), id},
                                    {QStringLiteral("NEW"), fresh}};
                // All the rows of the treatment move together, which keeps it in one piece; the
                // account in the condition leaves equal numbers of other accounts alone.
                db::exec(db, QStringLiteral("UPDATE TRATTAMENTI_PROG SET ID_TRATTAMENTO = :NEW "
                                            "WHERE ACCOUNT = :A AND ID_TRATTAMENTO = :OLD"), b);
                // Since step 103 TRATTAMENTO_PROGRAMMATO refers to the treatment number and no
                // longer to a row ID, so it is compared with the old number directly.
                if (events)
                    db::exec(db, QStringLiteral("UPDATE EVENTO SET TRATTAMENTO_PROGRAMMATO = :NEW "
                                                "WHERE ACCOUNT = :A AND TRATTAMENTO_PROGRAMMATO = :OLD"), b);
                // ID_TRATTAMENTO is part of the primary key of TARATURA_ATR, so the new value must
                // not be in use there for the same equipment; a number fresh from the generator
                // meets that.
                if (calibrations)
                    db::exec(db, QStringLiteral("UPDATE TARATURA_ATR SET ID_TRATTAMENTO = :NEW "
                                                "WHERE ACCOUNT = :A AND ID_TRATTAMENTO = :OLD"), b);
            }
        })});

    // ---- Accounting records: numbering and the system rows of contractor
    // billing and nursery sales --------------------------------------------
    // The sequence rows that a document's confirmation locks, the index that
    // numbering and the document checks read, a reference period long enough
    // for contractor billing's period texts; items 900 and 901 (product and
    // fertiliser lines of contractor invoices), reasons 904 (contractor
    // billing) and 909 (nursery sales).
    add(steps, 134, QStringLiteral("DOCUMENTI_GEST: numerazione, PERIODO_RIF; articoli 900-901, causali 904-909"),
        {migrate([](const QSqlDatabase& db) {
             // The primary key allows one counter row per account, document type, series, company
             // and year. That single row is what two confirmations running at once compete for, so
             // they number one after the other. An existing table is kept with its counters.
             if (!db::tableExists(db, QStringLiteral("DOCUMENTI_NUMERAZIONE")))
                 db::execRaw(db, QStringLiteral("CREATE TABLE DOCUMENTI_NUMERAZIONE ("
                                                " ACCOUNT INTEGER NOT NULL,"
                                                " TIPO_DOC VARCHAR(20) NOT NULL,"
                                                " SESSIONALE VARCHAR(24) NOT NULL,"
                                                " AZIENDA INTEGER NOT NULL,"
                                                " ANNO INTEGER NOT NULL,"
                                                " ULTIMO_NUMERO INTEGER,"
                                                " BLOCCATO_IL TIMESTAMP,"
                                                " CONSTRAINT PK_DOCUMENTI_NUMERAZIONE PRIMARY KEY"
                                                " (ACCOUNT, TIPO_DOC, SESSIONALE, AZIENDA, ANNO))"));
             // The column is widened only when it is shorter than 100. A longer one is left as it
             // is, because Firebird refuses to shorten a text column. The presence of the column
             // is tested first, since the length of a missing one says nothing.
             if (hasColumn(db, QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("PERIODO_RIF")) &&
                 textLength(db, QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("PERIODO_RIF")) < 100)
                 db::execRaw(db, QStringLiteral("ALTER TABLE DOCUMENTI_GEST ALTER COLUMN PERIODO_RIF TYPE VARCHAR(100)"));
             const QStringList docCols = db::columnsOf(db, QStringLiteral("DOCUMENTI_GEST"));
             // One missing column is enough to clear the flag, and the index is then not created
             // at all instead of being created over fewer columns.
             bool indexable = true;
             for (const char* c : {"ACCOUNT", "TIPO_DOC", "AZIENDA", "ANNO", "NUMERO_DOC"})
                 indexable = indexable && docCols.contains(QString::fromLatin1(c));
             // The search by name comes second, so it is only made when the index could be
             // created. NUMERO_DOC stands last in the key, after the columns that fix one
             // numbering sequence, which lets the engine find the numbers of a sequence next to
             // each other.
             if (indexable &&
                 db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                            {{QStringLiteral("N"), QStringLiteral("IDX_DOCUMENTI_GEST_NUMERO")}})
                         .toInt() == 0)
                 db::execRaw(db, QStringLiteral("CREATE INDEX IDX_DOCUMENTI_GEST_NUMERO ON DOCUMENTI_GEST "
                                                "(ACCOUNT, TIPO_DOC, AZIENDA, ANNO, NUMERO_DOC)"));
         }),
         A::directly([](UpgradeRun& run) {
             // This action takes the run and not just a database, because the rows need the
             // account number of the run. Items and reasons are written in one transaction, so a
             // failure does not leave part of them behind.
             run.inOneTransaction([&](const QSqlDatabase& db) {
                 // Holds only the account; each insert below starts from a copy of it.
                 const QVariantMap acc{{QStringLiteral("ACCOUNT"), run.account()}};
                 // Ids are unique in the table, whatever the account.
                 auto missing = [&](const char* table, int id) {
                     // True when no row has this id, in whichever account. The table name is
                     // written into the statement because it cannot be bound; the callers pass
                     // fixed names.
                     return db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = :ID")
                                               .arg(QString::fromLatin1(table)),
                                       {{QStringLiteral("ID"), id}})
                                .toInt() == 0;
                 };
                 // Tables of databases too old to hold these columns are left alone.
                 auto holds = [&](const char* table, std::initializer_list<const char*> wanted) {
                     // The columns are read anew on each call, and a table without columns fails
                     // the test at the first name wanted.
                     const QStringList cols = db::columnsOf(db, QString::fromLatin1(table));
                     for (const char* c : wanted)
                         if (!cols.contains(QString::fromLatin1(c)))
                             return false;
                     // Reached only when every wanted column was found; the names must be in
                     // capitals, as the comparison is exact.
                     return true;
                 };
                 // ABILITA_ATR is tested apart from the others because it is optional: without it
                 // the items are still inserted, only without that column.
                 const bool atr = holds("ARTICOLI", {"ABILITA_ATR"});
                 // These are exactly the columns that the insert names besides the optional one. A
                 // column added to the insert has to be added here too, or the step would fail on
                 // older tables.
                 const bool items = holds("ARTICOLI", {"ACCOUNT", "ID", "CODICE", "DESCRIZIONE", "UM", "PREZZO", "COSTO",
                                                       "ALIQUOTA_IVA", "CATEGORIA", "GIACENZA_INIZIALE"});
                 const bool reasonsTable = holds("CAUSALI", {"ACCOUNT", "ID", "DESCRIZIONE"});
                 // Id, CODICE and DESCRIZIONE of each system item; the other values are the same
                 // for both and stand in the statement.
                 const std::tuple<int, const char*, const char*> systemItems[] = {
                     {900, "FITO_TER", "PRODOTTI FITOSANITARI C/TERZI"},
                     {901, "FERTI_TER", "FERTILIZZANTI C/TERZI"}};
                 // An item is inserted only if its id is free, so a row that a user has changed is
                 // not overwritten and a repeated run adds nothing.
                 for (const auto& [id, code, descr] : systemItems)
                     if (items && missing("ARTICOLI", id)) {
                         // A copy for each row, so that no value of the previous item stays bound.
                         QVariantMap b = acc;
                         b.insert(QStringLiteral("ID"), id);
                         b.insert(QStringLiteral("C"), QString::fromLatin1(code));
                         b.insert(QStringLiteral("D"), QString::fromLatin1(descr));
                         // The two markers are filled or left empty together, which keeps the
                         // number of columns equal to the number of values: 11 of each with
                         // ABILITA_ATR, 10 without.
                         db::exec(db,
                                  QStringLiteral("INSERT INTO ARTICOLI (ACCOUNT, ID, CODICE, DESCRIZIONE, UM, PREZZO, "
                                                 "COSTO, ALIQUOTA_IVA, CATEGORIA, GIACENZA_INIZIALE%1) VALUES "
                                                 "(:ACCOUNT, :ID, :C, :D, 'QTA', 0.00, 0.00, 22.00, 'C/TERZI', 0.00%2)")
                                      .arg(atr ? QStringLiteral(", ABILITA_ATR") : QString(),
                                           atr ? QStringLiteral(", NULL") : QString()),
                                  b);
                     }
                 // Reasons need only an id and a description, so pairs are enough here.
                 const std::pair<int, const char*> reasons[] = {{904, "FATTURAZIONE LAVORI C/TERZI"},
                                                                {909, "VENDITA BARBATELLE"}};
                 // Same rule as for the items: the table must hold the needed columns and the id
                 // must be free, otherwise the reason is passed over.
                 for (const auto& [id, descr] : reasons)
                     if (reasonsTable && missing("CAUSALI", id)) {
                         QVariantMap b = acc;
                         b.insert(QStringLiteral("ID"), id);
                         b.insert(QStringLiteral("D"), QString::fromLatin1(descr));
                         db::exec(db, QStringLiteral("INSERT INTO CAUSALI (ACCOUNT, ID, DESCRIZIONE) VALUES (:ACCOUNT, :ID, :D)"),
                                  b);
                     }
             });
         })});

    // ---- Harvest deliveries (one block) ----
    // The harvest register names each line's regulation by its group, and the
    // delivery editor reads, rewrites and deletes a document's and a row's
    // records: indexes on the group of DISCIPLINARE and on the document and
    // row of RACCOLTA.
    add(steps, 135, QStringLiteral("DISCIPLINARE, RACCOLTA: indici per gruppo, documento e riga"),
        {migrate([](const QSqlDatabase& db) {
            // Index, table and second key column. Two of the entries concern RACCOLTA with
            // different columns, so the column is part of the entry here.
            const std::tuple<const char*, const char*, const char*> indexes[] = {
                {"IDX_DISCIPLINARE_GRUPPO", "DISCIPLINARE", "ID_RAGGRUPPAMENTO"},
                {"IDX_RACCOLTA_DOCUMENTO", "RACCOLTA", "ID_DOCUMENTO"},
                {"IDX_RACCOLTA_RIGA", "RACCOLTA", "ID_RIGA"}};
            for (const auto& [index, table, column] : indexes) {
                const QString name = QString::fromLatin1(index);
                // RACCOLTA is read twice, once for each of its indexes, so each entry is judged on
                // its own column.
                const QStringList cols = db::columnsOf(db, QString::fromLatin1(table));
                // Here ACCOUNT is tested as well, since it leads every one of these indexes. A
                // missing column costs only the index that needs it.
                if (!cols.contains(QStringLiteral("ACCOUNT")) || !cols.contains(QString::fromLatin1(column)))
                    continue;
                // Lets the step run again, or run on a database whose tables were created with the
                // index, without an error.
                if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                               {{QStringLiteral("N"), name}})
                        .toInt() > 0)
                    continue;
                // The third entry gives CREATE INDEX IDX_RACCOLTA_RIGA ON RACCOLTA (ACCOUNT,
                // ID_RIGA).
                db::execRaw(db, QStringLiteral("CREATE INDEX ") + name + QStringLiteral(" ON ") +
                                    QString::fromLatin1(table) + QStringLiteral(" (ACCOUNT, ") +
                                    QString::fromLatin1(column) + QStringLiteral(")"));
            }
        })});

    // ---- Due dates (one block) ----
    // The due-dates tab sums each listed instalment's document and filters by
    // due date: indexes on the internal number and the due date of
    // SCADENZIARIO.
    add(steps, 136, QStringLiteral("SCADENZIARIO: indici per documento e data scadenza"),
        {migrate([](const QSqlDatabase& db) {
            // Index and column; the table is the same for both and is written in the statement.
            const std::pair<const char*, const char*> indexes[] = {
                {"IDX_SCADENZIARIO_NDOCINT", "NUMERO_DOC_INTERNO"}, {"IDX_SCADENZIARIO_SCADENZA", "DATA_SCADENZA"}};
            // Read once before the loop, as both indexes belong to this table and creating an
            // index does not change its columns.
            const QStringList cols = db::columnsOf(db, QStringLiteral("SCADENZIARIO"));
            for (const auto& [index, column] : indexes) {
                const QString name = QString::fromLatin1(index);
                // If the table does not exist the list holds neither name, and both passes end
                // here without touching the database.
                if (!cols.contains(QStringLiteral("ACCOUNT")) || !cols.contains(QString::fromLatin1(column)))
                    continue;
                // The name decides: an index present under this name is left unchanged, whatever
                // its columns.
                if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                               {{QStringLiteral("N"), name}})
                        .toInt() > 0)
                    continue;
                // Two separate indexes and not one on three columns, because a search by due date
                // alone could not use a key in which the internal number comes first.
                db::execRaw(db, QStringLiteral("CREATE INDEX ") + name +
                                    QStringLiteral(" ON SCADENZIARIO (ACCOUNT, ") + QString::fromLatin1(column) +
                                    QStringLiteral(")"));
            }
        })});

    // ---- Item stock (one block) ----
    // The items list sums each item's document lines and app unloads: with
    // no index on the item the engine read every line and every event of the
    // account once per item (minutes on a large estate). Indexes on the item
    // of DOCUMENTI_GEST and of EVENTO.
    add(steps, 137, QStringLiteral("DOCUMENTI_GEST, EVENTO: indici per articolo"),
        {migrate([](const QSqlDatabase& db) {
            // Both tables name the item column ARTICOLO, so the pairs need only the index and the
            // table.
            const std::pair<const char*, const char*> indexes[] = {{"IDX_DOCUMENTI_GEST_ARTICOLO", "DOCUMENTI_GEST"},
                                                                   {"IDX_EVENTO_ARTICOLO", "EVENTO"}};
            for (const auto& [index, table] : indexes) {
                const QString name = QString::fromLatin1(index);
                // The columns differ by table, so they are read inside the loop, unlike in step
                // 136.
                const QStringList cols = db::columnsOf(db, QString::fromLatin1(table));
                if (!cols.contains(QStringLiteral("ACCOUNT")) || !cols.contains(QStringLiteral("ARTICOLO")))
                    continue;
                // Creating an index under a name already in use is an error, so the index is
                // looked for first.
                if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                               {{QStringLiteral("N"), name}})
                        .toInt() > 0)
                    continue;
                // With the account and the item in one key, the engine goes straight to the lines
                // of one item and need not pass through all those of the account.
                db::execRaw(db, QStringLiteral("CREATE INDEX ") + name + QStringLiteral(" ON ") +
                                    QString::fromLatin1(table) + QStringLiteral(" (ACCOUNT, ARTICOLO)"));
            }
        })});

    // ---- Loans and cash-flow plan (one block) ----
    // A plan is read, rewritten and summed by its internal number, and the
    // cash-flow plan reads the open instalments by due date.
    add(steps, 138, QStringLiteral("PIANO_FINANZIARIO: indici per numero interno e data scadenza"),
        {migrate([](const QSqlDatabase& db) {
            // The index names shorten the table's name to PIANO_FIN. The lookup and the creation
            // both take the name from here, so they cannot differ.
            const std::pair<const char*, const char*> indexes[] = {
                {"IDX_PIANO_FIN_NDOCINT", "NUMERO_DOC_INTERNO"}, {"IDX_PIANO_FIN_SCADENZA", "DATA_SCADENZA"}};
            // One reading serves both indexes, as in step 136.
            const QStringList cols = db::columnsOf(db, QStringLiteral("PIANO_FINANZIARIO"));
            for (const auto& [index, column] : indexes) {
                const QString name = QString::fromLatin1(index);
                // A database without this table, or without one of the columns, gets only the
                // indexes that its columns allow.
                if (!cols.contains(QStringLiteral("ACCOUNT")) || !cols.contains(QString::fromLatin1(column)))
                    continue;
                if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                               {{QStringLiteral("N"), name}})
                        .toInt() > 0)
                    continue;
                db::execRaw(db, QStringLiteral("CREATE INDEX ") + name +
                                    QStringLiteral(" ON PIANO_FINANZIARIO (ACCOUNT, ") + QString::fromLatin1(column) +
                                    QStringLiteral(")"));
            }
        })});

    // ---- Ripening samples (one block) ----
    // One measured value per place, crop type, variety, factor and sampling
    // day: the entry replaces the value of a key, and two computers storing
    // the same key at once must not make two rows. Older duplicates keep
    // their latest row.
    add(steps, 139, QStringLiteral("MATURAZIONE: un valore per chiave (indice univoco)"),
        {migrate([](const QSqlDatabase& db) {
            // The name is used both to search for the index and to create it.
            const QString name = QStringLiteral("UNQ_MATURAZIONE_CHIAVE");
            const QStringList cols = db::columnsOf(db, QStringLiteral("MATURAZIONE"));
            // All six columns of the key must be there. The return comes before the deletion, so
            // without the full key no row is removed.
            for (const char* c : {"ACCOUNT", "LUOGO", "TIPO_COLTURA", "VARIETA_COLTURA", "FATTORE", "DATA_PRELIEVO"})
                if (!cols.contains(QString::fromLatin1(c)))
                    return;
            // If the index exists the step ends before the DELETE: the index already rules out
            // duplicates, so there is nothing to clean up.
            if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                           {{QStringLiteral("N"), name}})
                    .toInt() > 0)
                return;
            // A row goes if another with the same key has a higher ID: of rows 4, 9 and 12 only 12
            // stays. IS NOT DISTINCT FROM treats two nulls as equal; with a plain = two rows
            // without a variety would never match and both would remain. ACCOUNT and LUOGO use =,
            // so a row where either is null is never deleted.
            db::execRaw(db, QStringLiteral(
                                "DELETE FROM MATURAZIONE m WHERE EXISTS (SELECT 1 FROM MATURAZIONE o "
                                "WHERE o.ACCOUNT = m.ACCOUNT AND o.LUOGO = m.LUOGO "
                                "AND o.TIPO_COLTURA IS NOT DISTINCT FROM m.TIPO_COLTURA "
                                "AND o.VARIETA_COLTURA IS NOT DISTINCT FROM m.VARIETA_COLTURA "
                                "AND o.FATTORE IS NOT DISTINCT FROM m.FATTORE "
                                "AND o.DATA_PRELIEVO IS NOT DISTINCT FROM m.DATA_PRELIEVO AND o.ID > m.ID)"));
            // This must follow the deletion, because a unique index cannot be created while
            // duplicates exist. From then on the database itself refuses a second row for a key,
            // whichever computer writes it.
            db::execRaw(db, QStringLiteral("CREATE UNIQUE INDEX ") + name +
                                QStringLiteral(" ON MATURAZIONE (ACCOUNT, LUOGO, TIPO_COLTURA, VARIETA_COLTURA, "
                                               "FATTORE, DATA_PRELIEVO)"));
        })});

    // ---- Temporary id lists (one block) ----
    // Long lists of ids that a statement must leave out or take in (the lines
    // a user unticks in the billing tab, thousands in a year) are written
    // here and read with an indexed NOT EXISTS: an IN list of thousands of
    // values is compared with every row, and the engine takes at most 32,767
    // values in a statement. A global temporary table: its rows are private
    // to the connection that wrote them, so it carries no ACCOUNT; they stay
    // past a commit (prints and exports read outside a unit of work) and go
    // with the connection.
    add(steps, 140, QStringLiteral("ID_LISTA_TMP: liste di id temporanee per connessione"),
        {migrate([](const QSqlDatabase& db) {
             // LISTA tells apart several lists held by one connection, so a reader must filter on
             // it as well as on ID. The definition of the table is permanent and shared, and only
             // its rows are private, so it is created once per database. As rows outlive a commit,
             // a connection that uses a list name again has to remove the old rows itself.
             if (!db::tableExists(db, QStringLiteral("ID_LISTA_TMP")))
                 db::execRaw(db, QStringLiteral("CREATE GLOBAL TEMPORARY TABLE ID_LISTA_TMP ("
                                                " LISTA VARCHAR(40) NOT NULL,"
                                                " ID BIGINT NOT NULL)"
                                                " ON COMMIT PRESERVE ROWS"));
         }),
         migrate([](const QSqlDatabase& db) {
             // The index has its own test, so a database that has the table but not the index
             // still gains it. Its key starts with LISTA, so one lookup finds an id within one
             // list. It is not unique: writing an id twice raises no error, and an EXISTS test
             // gives the same answer.
             if (db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                            {{QStringLiteral("N"), QStringLiteral("IDX_ID_LISTA_TMP")}})
                     .toInt() == 0)
                 db::execRaw(db, QStringLiteral("CREATE INDEX IDX_ID_LISTA_TMP ON ID_LISTA_TMP (LISTA, ID)"));
         })});
}

} // namespace orv::schema::steps65
