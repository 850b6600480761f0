// The main database of an account as it is before the first upgrade step.
#include "BaseSchema.h"

namespace orv::schema {

QStringList mainBaseSchema() {
    return {
        QStringLiteral("CREATE TABLE ACCOUNT ("
                       " ID INTEGER NOT NULL,"
                       " CODICE VARCHAR(16),"
                       " NOME VARCHAR(128),"
                       " PASSWD VARCHAR(200),"
                       " CONSTRAINT PK_ACCOUNT PRIMARY KEY (ID))"),
        QStringLiteral("CREATE TABLE OPZIONI ("
                       " ID INTEGER NOT NULL,"
                       " ACCOUNT INTEGER NOT NULL,"
                       " PARAM_NAME VARCHAR(64) NOT NULL,"
                       " PARAM_VALUE VARCHAR(1024),"
                       " PC_NAME VARCHAR(64),"
                       " CONSTRAINT PK_OPZIONI PRIMARY KEY (ID))"),
        QStringLiteral("CREATE INDEX IDX_OPZIONI_NAME ON OPZIONI (ACCOUNT, PARAM_NAME)"),
        QStringLiteral("CREATE GENERATOR GEN_OPZIONI_ID"),
        QStringLiteral("SET GENERATOR GEN_OPZIONI_ID TO 999"),
        QStringLiteral("SET TERM ^ ;\n"
                       "CREATE TRIGGER OPZIONI_BI FOR OPZIONI ACTIVE BEFORE INSERT POSITION 0 AS\n"
                       "BEGIN\n"
                       "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_OPZIONI_ID, 1);\n"
                       "END^\n"
                       "SET TERM ; ^"),
        QStringLiteral("CREATE TABLE AZIENDA ("
                       " ID INTEGER NOT NULL,"
                       " ACCOUNT INTEGER NOT NULL,"
                       " CODICE VARCHAR(16),"
                       " NOME VARCHAR(128),"
                       " NOME_BREVE VARCHAR(64),"
                       " TIPO_AZIENDA VARCHAR(16),"
                       " PARTITA_IVA VARCHAR(16),"
                       " CONSTRAINT PK_AZIENDA PRIMARY KEY (ID))"),
        QStringLiteral("CREATE GENERATOR GEN_UNIQUE_ID"),
        QStringLiteral("SET GENERATOR GEN_UNIQUE_ID TO 999"),
    };
}

} // namespace orv::schema
