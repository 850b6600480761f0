// Account, reference and storage databases.
#include "BaseSchema.h"

namespace orv::schema {

namespace {
// Generator + before-insert trigger that fills ID and never falls behind an
// id written explicitly.
QString idTrigger(const QString& table, const QString& generator, const QString& trigger) {
    return QStringLiteral(
               "SET TERM ^ ;\n"
               "CREATE TRIGGER %3 FOR %1 ACTIVE BEFORE INSERT POSITION 0 AS\n"
               "DECLARE VARIABLE tmp BIGINT;\n"
               "BEGIN\n"
               "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(%2, 1);\n"
               "  ELSE BEGIN\n"
               "    tmp = GEN_ID(%2, 0);\n"
               "    IF (tmp < NEW.ID) THEN tmp = GEN_ID(%2, NEW.ID - tmp);\n"
               "  END\n"
               "END^\n"
               "SET TERM ; ^")
        .arg(table, generator, trigger);
}
} // namespace

QStringList accountDbSchema() {
    return {
        QStringLiteral("CREATE TABLE ACCOUNT ("
                       " ID INTEGER NOT NULL,"
                       " COD_ACCOUNT INTEGER NOT NULL,"
                       " NOME_BREVE VARCHAR(64),"
                       " RAGIONE_SOCIALE VARCHAR(128),"
                       " USERNAME VARCHAR(64),"
                       " PASSWD VARCHAR(200),"
                       " EMAIL VARCHAR(128),"
                       " PROTOCOL VARCHAR(16),"
                       " DB_MAIN_SERVER VARCHAR(128),"
                       " DB_MAIN_PATH VARCHAR(255),"
                       " DB_MAIN_USERNAME VARCHAR(64),"
                       " DB_MAIN_PASSWORD VARCHAR(128),"
                       " DB_STORAGE_SERVER VARCHAR(128),"
                       " DB_STORAGE_PATH VARCHAR(255),"
                       " DB_STORAGE_USERNAME VARCHAR(64),"
                       " DB_STORAGE_PASSWORD VARCHAR(128),"
                       " PORTA_SERVER_DB VARCHAR(8),"
                       " URL VARCHAR(255),"
                       " VERSIONE_OV VARCHAR(32),"
                       " DATA_ULTIMO_ACCESSO TIMESTAMP,"
                       " CONSTRAINT PK_ACCOUNT PRIMARY KEY (ID),"
                       " CONSTRAINT UNQ_ACCOUNT_COD UNIQUE (COD_ACCOUNT))"),
        QStringLiteral("CREATE UNIQUE INDEX IDX_ACCOUNT_USERNAME ON ACCOUNT (USERNAME)"),
        QStringLiteral("CREATE GENERATOR GEN_ACCOUNT_ID"),
        QStringLiteral("SET GENERATOR GEN_ACCOUNT_ID TO 999"),
        idTrigger(QStringLiteral("ACCOUNT"), QStringLiteral("GEN_ACCOUNT_ID"), QStringLiteral("ACCOUNT_BI")),
        QStringLiteral("CREATE TABLE SUPERVISOR ("
                       " ID INTEGER NOT NULL,"
                       " NOME_BREVE VARCHAR(64),"
                       " PASSWD VARCHAR(200),"
                       " CONSTRAINT PK_SUPERVISOR PRIMARY KEY (ID))"),
        QStringLiteral("CREATE TABLE ASSOCIAZIONI ("
                       " ID INTEGER NOT NULL,"
                       " ACCOUNT INTEGER,"
                       " NOME VARCHAR(128),"
                       " CONSTRAINT PK_ASSOCIAZIONI PRIMARY KEY (ID))"),
        QStringLiteral("CREATE TABLE AZIENDA ("
                       " ID INTEGER NOT NULL,"
                       " ACCOUNT INTEGER NOT NULL,"
                       " CODICE VARCHAR(16),"
                       " NOME VARCHAR(128),"
                       " NOME_BREVE VARCHAR(64),"
                       " PARTITA_IVA VARCHAR(16),"
                       " CODICE_FISCALE VARCHAR(16),"
                       " ID_UTENTE_ACC_APP INTEGER,"
                       " CONSTRAINT PK_AZIENDA_ACC PRIMARY KEY (ACCOUNT, ID))"),
        QStringLiteral("CREATE TABLE UTENTE ("
                       " ID INTEGER NOT NULL,"
                       " EMAIL VARCHAR(128),"
                       " PASSWD VARCHAR(64),"
                       " NOME VARCHAR(128),"
                       " NOME_BREVE VARCHAR(64),"
                       " INDIRIZZO VARCHAR(128),"
                       " CAP VARCHAR(8),"
                       " LOCALITA VARCHAR(64),"
                       " PROVINCIA VARCHAR(4),"
                       " TELEFONO VARCHAR(32),"
                       " ATTIVO VARCHAR(1),"
                       " TIPO_UTENTE VARCHAR(16),"
                       " DELEGA VARCHAR(16),"
                       " CONSTRAINT PK_UTENTE PRIMARY KEY (ID))"),
        QStringLiteral("CREATE GENERATOR GEN_UTENTE_ID"),
        QStringLiteral("SET GENERATOR GEN_UTENTE_ID TO 999"),
        idTrigger(QStringLiteral("UTENTE"), QStringLiteral("GEN_UTENTE_ID"), QStringLiteral("UTENTE_BI")),
        QStringLiteral("CREATE TABLE PERMESSO ("
                       " ID INTEGER NOT NULL,"
                       " ACCOUNT INTEGER NOT NULL,"
                       " UTENTE INTEGER NOT NULL,"
                       " DATA_ATTIVAZIONE DATE,"
                       " DATA_SOSPENSIONE DATE,"
                       " ATTIVO INTEGER,"
                       " CONSTRAINT PK_PERMESSO PRIMARY KEY (ID),"
                       " CONSTRAINT UNQ_PERMESSO_ACC_UT UNIQUE (ACCOUNT, UTENTE))"),
        QStringLiteral("CREATE GENERATOR GEN_PERMESSO_ID"),
        QStringLiteral("SET GENERATOR GEN_PERMESSO_ID TO 999"),
        idTrigger(QStringLiteral("PERMESSO"), QStringLiteral("GEN_PERMESSO_ID"), QStringLiteral("PERMESSO_BI")),
    };
}

QStringList referenceDbSchema() {
    return {
        QStringLiteral("CREATE TABLE COMUNI_IT ("
                       " ID INTEGER NOT NULL,"
                       " CODISTAT VARCHAR(8),"
                       " COD_CATASTALE VARCHAR(8),"
                       " NOME VARCHAR(128) NOT NULL,"
                       " SIGLA_PROV VARCHAR(4),"
                       " PROVINCIA VARCHAR(64),"
                       " REGIONE VARCHAR(64),"
                       " DATA_INIZIO DATE,"
                       " DATA_CESSAZIONE DATE,"
                       " CONSTRAINT PK_COMUNI_IT PRIMARY KEY (ID))"),
        QStringLiteral("CREATE INDEX IDX_COMUNI_IT_NOME ON COMUNI_IT (NOME)"),
    };
}

QStringList storageDbSchema() {
    return {
        QStringLiteral("CREATE TABLE STORAGE ("
                       " ID INTEGER NOT NULL,"
                       " ACCOUNT INTEGER NOT NULL,"
                       " NOME VARCHAR(255),"
                       " DATA TIMESTAMP,"
                       " CONTENUTO BLOB SUB_TYPE 0,"
                       " CONSTRAINT PK_STORAGE PRIMARY KEY (ID))"),
        QStringLiteral("CREATE GENERATOR GEN_STORAGE_ID"),
        QStringLiteral("SET GENERATOR GEN_STORAGE_ID TO 999"),
        idTrigger(QStringLiteral("STORAGE"), QStringLiteral("GEN_STORAGE_ID"), QStringLiteral("STORAGE_BI")),
    };
}

} // namespace orv::schema
