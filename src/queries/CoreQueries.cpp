// Named queries of the program core and of the databases other than the
// account's main one: the account database, the shared reference database
// and the account's storage database.
//
// Look-ups of one account, supervisor or app user are single-row queries
// by a bound key: no query loads every account or every user with their
// passwords.
#include "QueryKit.h"

namespace orv::queries {

// The one query of this source without onRole, so it stays on the database that mainQuery gives
// it, the account's main one.
void registerCore(DBData& data) {
    add(data, mainQuery(QStringLiteral("SQLOpzioni"),
                                 QStringLiteral("SELECT * FROM OPZIONI WHERE ACCOUNT = :ACCOUNT"),
                                 QStringLiteral("OPZIONI"), QStringLiteral("GEN_OPZIONI_ID")));
}

// Each definition below is wrapped in onRole, which takes it off the main database. A forgotten
// role need not show as an error: AZIENDA, FITOFARMACI and VARIETA_COLTURA are also tables that
// main queries read, so the statement could run and return other rows. SQLUtenteACC tests the
// grant with EXISTS and not a join, so a user with two PERMESSO rows is still one row. SQLStorage
// returns the column VALUE as FILE_VALUE, the name its readers must use.
void registerOtherDatabases(DBData& data) {
    // --- account database ---------------------------------------------------
    // The signed-in account's own row (start-up, login and settings).
    add(data, onRole(DbRole::Account,
                              mainQuery(QStringLiteral("SQLAccountsDB"),
                                        QStringLiteral("SELECT * FROM ACCOUNT WHERE COD_ACCOUNT = :ACCOUNT"),
                                        QStringLiteral("ACCOUNT"))));

    // Found by :SUPERVISOR_ID and not by :ACCOUNT. With a null id the comparison is never true and
    // no row comes back.
    add(data, onRole(DbRole::Account,
                              mainQuery(QStringLiteral("SQLSupervisor"),
                                        QStringLiteral("SELECT * FROM SUPERVISOR WHERE ID = :SUPERVISOR_ID"))));

    // One app user by id (:ID), and only when the account grants it access.
    add(data, onRole(
        DbRole::Account,
        mainQuery(QStringLiteral("SQLUtenteACC"),
                  QStringLiteral("SELECT U.* FROM UTENTE U WHERE U.ID = :ID AND EXISTS (SELECT 1 FROM PERMESSO P "
                                 "WHERE P.UTENTE = U.ID AND P.ACCOUNT = :ACCOUNT)"),
                  QStringLiteral("UTENTE"), QStringLiteral("GEN_UTENTE_ID"))));

    // The grants that SQLUtenteACC checks: once an account's last row for a user is deleted here,
    // that user can no longer be read through it.
    add(data, onRole(DbRole::Account,
                              mainQuery(QStringLiteral("SQLPermessoACC"),
                                        QStringLiteral("SELECT * FROM PERMESSO WHERE ACCOUNT = :ACCOUNT"),
                                        QStringLiteral("PERMESSO"), QStringLiteral("GEN_PERMESSO_ID"))));

    // The companies as the account database holds them, not the AZIENDA rows that the main queries
    // join for names and colours.
    add(data, onRole(DbRole::Account,
                              withRefresh(mainQuery(QStringLiteral("SQLAziendaACC"),
                                                    QStringLiteral("SELECT * FROM AZIENDA WHERE ACCOUNT = :ACCOUNT"),
                                                    QStringLiteral("AZIENDA"), QStringLiteral("GEN_AZIENDA_ID")))));

    // No order is asked for, so callers can't rely on the sequence of the rows.
    add(data, onRole(DbRole::Account,
                              mainQuery(QStringLiteral("SQLAssociazioni"),
                                        QStringLiteral("SELECT * FROM ASSOCIAZIONI WHERE ACCOUNT = :ACCOUNT"),
                                        QStringLiteral("ASSOCIAZIONI"), QStringLiteral("GEN_ASSOCIAZIONI_ID"))));

    // --- reference database (rows shared by every account) -------------------
    auto reference = [&](const QString& name, const QString& sql, const QString& table, const QString& gen) {
        // Sets the role in one place for the shared lists. Their statements have no :ACCOUNT, so a
        // change to one of these rows shows for every account.
        add(data, onRole(DbRole::Reference, mainQuery(name, sql, table, gen)));
    };
    // Table and generator are passed separately because one can't be derived from the other:
    // COMUNI_IT goes with GEN_COMUNIIT_ID, and INDICAZIONI_PERICOLO below with
    // GEN_IND_PERICOLO_ID.
    reference(QStringLiteral("SQLComuni_IT"), QStringLiteral("SELECT * FROM COMUNI_IT ORDER BY DENOMINAZIONE"),
              QStringLiteral("COMUNI_IT"), QStringLiteral("GEN_COMUNIIT_ID"));
    reference(QStringLiteral("SQLFitoMAIN"), QStringLiteral("SELECT * FROM FITOFARMACI"),
              QStringLiteral("FITOFARMACI"), QStringLiteral("GEN_FITOFARMACI_ID"));
    reference(QStringLiteral("SQLFitoTCMAIN"), QStringLiteral("SELECT * FROM FITO_COLTURA"),
              QStringLiteral("FITO_COLTURA"), QStringLiteral("GEN_FITO_COLTURA_ID"));
    reference(QStringLiteral("SQLIndPer"), QStringLiteral("SELECT * FROM INDICAZIONI_PERICOLO"),
              QStringLiteral("INDICAZIONI_PERICOLO"), QStringLiteral("GEN_IND_PERICOLO_ID"));
    // The municipality is joined by its national code, not by ID, so that code has to be unique in
    // COMUNI_IT or a limit would be listed twice. A limit whose municipality or hazard statement
    // is not found stays in the list with null names. ACCOUNT_INSERIMENTO is returned but does not
    // filter.
    reference(QStringLiteral("SQLLimComIndPer"),
              QStringLiteral("SELECT L.ID, L.COD_NAZIONALE_COMUNE, L.ACCOUNT_INSERIMENTO, L.SIGLA_IP, "
                             "C.DENOMINAZIONE AS NOME_COMUNE, C.SIGLA_PROV, C.REGIONE, L.INDICAZIONE_DI_PERICOLO, "
                             "I.DESCRIZIONE AS DESCRIZIONE_IP, L.DATA_INS "
                             "FROM LIMITI_COMUNE_INDPER L "
                             "LEFT JOIN COMUNI_IT C ON C.COD_NAZIONALE = L.COD_NAZIONALE_COMUNE "
                             "LEFT JOIN INDICAZIONI_PERICOLO I ON I.ID = L.INDICAZIONE_DI_PERICOLO"),
              QStringLiteral("LIMITI_COMUNE_INDPER"), QStringLiteral("GEN_LIMITI_COMUNE_INDPER_ID"));
    reference(QStringLiteral("SQLTipoColturaCOM"), QStringLiteral("SELECT * FROM TIPO_COLTURA"),
              QStringLiteral("TIPO_COLTURA"), QStringLiteral("GEN_TIPO_COLTURA_ID"));
    // The shared varieties; the main database's table of the same name is read by account.
    reference(QStringLiteral("SQLVarietaColCOM"), QStringLiteral("SELECT * FROM VARIETA_COLTURA"),
              QStringLiteral("VARIETA_COLTURA"), QStringLiteral("GEN_VARIETA_COLTURA_ID"));
    reference(QStringLiteral("SQLAvversitaCOM"), QStringLiteral("SELECT * FROM AVVERSITA"),
              QStringLiteral("AVVERSITA"), QStringLiteral("GEN_AVVERSITA_ID"));
    reference(QStringLiteral("SQLConsVite"), QStringLiteral("SELECT * FROM CONSORZI_VITE"),
              QStringLiteral("CONSORZI_VITE"), QStringLiteral("GEN_CONSORZI_VITE_ID"));

    // --- storage database ----------------------------------------------------
    // One stored file of the account by its name (:KEY).
    add(data, onRole(
        DbRole::Storage,
        mainQuery(QStringLiteral("SQLStorage"),
                  QStringLiteral("SELECT ID, ACCOUNT, KEY, \"VALUE\" AS FILE_VALUE, CREATED_AT, UPDATED_AT, "
                                 "RETRIEVED_AT, HITS FROM STORAGE WHERE ACCOUNT = :ACCOUNT AND KEY = :KEY"))));
}

} // namespace orv::queries
