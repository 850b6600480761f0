// Account, reference and storage databases.
#include "BaseSchema.h"
#include "BaseSchemaDdl.h"

#include <initializer_list>

namespace orv::schema {

using ddl::tableWithId;

// The list is in execution order for applySchema, so an index has to follow its table. Each
// tableWithId call adds three entries: the CREATE TABLE, its sequence and its trigger script, here
// GEN_ACCOUNT_ID and ACCOUNT_BI for the first table. The commands are plain CREATEs, which fail on
// an object that already exists, so the list suits a new database and not an upgrade.
QStringList accountDbSchema() {
    QStringList s;
    // One row per customer account. PASSWD holds a salted hash.
    s << tableWithId(QStringLiteral("ACCOUNT"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        COD_ACCOUNT INTEGER NOT NULL,
        NOME_BREVE VARCHAR(64),
        RAGIONE_SOCIALE VARCHAR(128),
        USERNAME VARCHAR(64),
        PASSWD VARCHAR(200),
        EMAIL VARCHAR(128),
        PROTOCOL VARCHAR(16),
        DB_MAIN_SERVER VARCHAR(128),
        DB_MAIN_PATH VARCHAR(255),
        DB_MAIN_USERNAME VARCHAR(64),
        DB_MAIN_PASSWORD VARCHAR(128),
        DB_STORAGE_SERVER VARCHAR(128),
        DB_STORAGE_PATH VARCHAR(255),
        DB_STORAGE_USERNAME VARCHAR(64),
        DB_STORAGE_PASSWORD VARCHAR(128),
        PORTA_SERVER_DB VARCHAR(8),
        URL VARCHAR(255),
        VERSIONE_OV VARCHAR(32),
        DATA_ULTIMO_ACCESSO TIMESTAMP,
        ABILITATO_MODNET VARCHAR(8),
        CONSTRAINT PK_ACCOUNT PRIMARY KEY (ID),
        CONSTRAINT UNQ_ACCOUNT_COD UNIQUE (COD_ACCOUNT))"));
    // USERNAME may be null, and Firebird lets a unique index hold several nulls: accounts without
    // a user name can coexist, while two equal names are rejected.
    s << QStringLiteral("CREATE UNIQUE INDEX IDX_ACCOUNT_USERNAME ON ACCOUNT (USERNAME)");

    // Supervisors start the program for any account. PASSWD holds a salted
    // hash.
    s << tableWithId(QStringLiteral("SUPERVISOR"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        NOME_BREVE VARCHAR(64),
        PASSWD VARCHAR(200),
        CONSTRAINT PK_SUPERVISOR PRIMARY KEY (ID))"));

    // ACCOUNT is optional here and no foreign key checks it, so the database accepts a row with no
    // account or with a number that ACCOUNT does not hold.
    s << tableWithId(QStringLiteral("ASSOCIAZIONI"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        ACCOUNT INTEGER,
        NOME VARCHAR(128),
        CONSTRAINT PK_ASSOCIAZIONI PRIMARY KEY (ID))"));

    // The key is the pair ACCOUNT and ID, so (5, 1000) and (6, 1000) can stand side by side and a
    // look-up by ID alone may find several rows. The generator is still one for the whole table:
    // if it stands at 1000 and a row arrives with ID 1200, the trigger moves it up by 200, and the
    // next row without an ID gets 1201, whatever its account.
    s << tableWithId(QStringLiteral("AZIENDA"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        ACCOUNT INTEGER NOT NULL,
        CODICE VARCHAR(16),
        NOME VARCHAR(128),
        NOME_BREVE VARCHAR(64),
        PARTITA_IVA VARCHAR(16),
        CODICE_FISCALE VARCHAR(16),
        ID_UTENTE_ACC_APP INTEGER,
        CONSTRAINT PK_AZIENDA_ACC PRIMARY KEY (ACCOUNT, ID))"));

    // The app users of every account; the app's server side checks PASSWD
    // as it is stored. EMAIL is the login name, unique in the installation.
    s << tableWithId(QStringLiteral("UTENTE"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        EMAIL VARCHAR(128),
        PASSWD VARCHAR(64),
        NOME VARCHAR(128),
        NOME_BREVE VARCHAR(64),
        INDIRIZZO VARCHAR(128),
        CAP VARCHAR(8),
        LOCALITA VARCHAR(64),
        PROVINCIA VARCHAR(4),
        TELEFONO VARCHAR(32),
        ATTIVO VARCHAR(1),
        AZIENDA INTEGER,
        TIPO_UTENTE VARCHAR(16),
        ABILITA_METEO DATE,
        ABILITA_ALERT DATE,
        DELEGA VARCHAR(16),
        CONSTRAINT PK_UTENTE PRIMARY KEY (ID))"));
    s << QStringLiteral("CREATE INDEX IDX_UTENTE_EMAIL ON UTENTE (EMAIL)");

    // One row for each pair of account and user: a second insert of the same pair fails, so a
    // change of dates or of ATTIVO has to update the row in place. The same user can still have
    // rows under several accounts. No foreign key ties UTENTE to its table, so deleting a user
    // leaves these rows behind.
    s << tableWithId(QStringLiteral("PERMESSO"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        ACCOUNT INTEGER NOT NULL,
        UTENTE INTEGER NOT NULL,
        DATA_ATTIVAZIONE DATE,
        DATA_SOSPENSIONE DATE,
        ATTIVO INTEGER,
        CONSTRAINT PK_PERMESSO PRIMARY KEY (ID),
        CONSTRAINT UNQ_PERMESSO_ACC_UT UNIQUE (ACCOUNT, UTENTE))"));
    return s;
}

namespace {

// The region of each province of the national archive of municipalities
// (its IDREGIONE, by the province's abbreviation); the provinces of the
// former territories abroad have none.
const struct {
    // UTF-8 text, stored in REGIONE just as spelled here. An apostrophe is written plain, because
    // comuniRegionsSql doubles it for SQL.
    const char* region;
    // An abbreviation belongs under one region only, since the CASE built from this table takes
    // the first match. FC and FO, like PS and PU, are both listed, so a row carrying either one
    // gets the same region.
    std::initializer_list<const char*> provinces;
} kRegions[] = {
    {"Piemonte", {"AL", "AT", "BI", "CN", "NO", "TO", "VB", "VC"}},
    {"Valle d'Aosta", {"AO"}},
    {"Lombardia", {"BG", "BS", "CO", "CR", "LC", "LO", "MB", "MI", "MN", "PV", "SO", "VA"}},
    {"Trentino-Alto Adige", {"BZ", "TN"}},
    {"Veneto", {"BL", "PD", "RO", "TV", "VE", "VI", "VR"}},
    {"Friuli-Venezia Giulia", {"GO", "PN", "TS", "UD"}},
    {"Liguria", {"GE", "IM", "SP", "SV"}},
    {"Emilia-Romagna", {"BO", "FC", "FE", "FO", "MO", "PC", "PR", "RA", "RE", "RN"}},
    {"Toscana", {"AR", "FI", "GR", "LI", "LU", "MS", "PI", "PO", "PT", "SI"}},
    {"Umbria", {"PG", "TR"}},
    {"Marche", {"AN", "AP", "FM", "MC", "PS", "PU"}},
    {"Lazio", {"FR", "LT", "RI", "RM", "VT"}},
    {"Abruzzo", {"AQ", "CH", "PE", "TE"}},
    {"Molise", {"CB", "IS"}},
    {"Campania", {"AV", "BN", "CE", "NA", "SA"}},
    {"Puglia", {"BA", "BR", "BT", "FG", "LE", "TA"}},
    {"Basilicata", {"MT", "PZ"}},
    {"Calabria", {"CS", "CZ", "KR", "RC", "VV"}},
    {"Sicilia", {"AG", "CL", "CT", "EN", "ME", "PA", "RG", "SR", "TP"}},
    {"Sardegna", {"CA", "CI", "NU", "OG", "OR", "OT", "SS", "SU", "VS"}},
};

} // namespace

// Builds a single UPDATE whose CASE has one WHEN for each province in kRegions. The texts are put
// into the statement as literals, with no binds, so that it can be run as a plain command; they
// come from the constant table alone.
QString comuniRegionsSql() {
    // Each piece starts with a space so that the pieces can be chained as they are. For AO the
    // piece is: WHEN 'AO' THEN 'Valle d''Aosta'. Without the doubled apostrophe the literal would
    // end after the d and the statement would not parse.
    QString cases;
    for (const auto& r : kRegions)
        for (const char* p : r.provinces)
            cases += QStringLiteral(" WHEN '%1' THEN '%2'")
                         .arg(QLatin1String(p), QString::fromUtf8(r.region).replace(QLatin1Char('\''), QStringLiteral("''")));
    // The CASE has no ELSE, so a province missing from kRegions yields null and its row keeps an
    // empty REGIONE. A region already written is left alone, even where it differs from the table.
    return QStringLiteral("UPDATE COMUNI_IT SET REGIONE = CASE SIGLA_PROV") + cases +
           QStringLiteral(" END WHERE REGIONE IS NULL AND SIGLA_PROV IS NOT NULL");
}

// Creates the tables with their indexes, then adds the seed rows at the end. Where tableWithId
// gets a third argument, only the generator's name changes: COMUNI_IT uses GEN_COMUNIIT_ID, while
// its trigger keeps the default name COMUNI_IT_BI. Code that draws an id directly has to use the
// name given here.
QStringList referenceDbSchema() {
    QStringList s;
    // Italian municipalities, filled by the installer from the national
    // archive (ceased versions included). DENOMINAZIONE and COD_NAZIONALE
    // are the names under which the program reads name and national
    // (cadastral) code.
    s << tableWithId(QStringLiteral("COMUNI_IT"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        CODISTAT VARCHAR(8),
        COD_CATASTALE VARCHAR(8),
        NOME VARCHAR(128) NOT NULL,
        SIGLA_PROV VARCHAR(4),
        PROVINCIA VARCHAR(64),
        REGIONE VARCHAR(64),
        DATA_INIZIO DATE,
        DATA_CESSAZIONE DATE,
        CAP VARCHAR(5),
        PREFISSO_TEL VARCHAR(8),
        LAT DECIMAL(18,7),
        LNG DECIMAL(18,7),
        DENOMINAZIONE COMPUTED BY (NOME),
        COD_NAZIONALE COMPUTED BY (COD_CATASTALE),
        CONSTRAINT PK_COMUNI_IT PRIMARY KEY (ID))"),
                     QStringLiteral("GEN_COMUNIIT_ID"));
    // Set on the stored column NOME, because Firebird does not let an ordinary index cover a
    // computed column such as DENOMINAZIONE.
    s << QStringLiteral("CREATE INDEX IDX_COMUNI_IT_NOME ON COMUNI_IT (NOME)");
    // Not unique, as ceased versions share the table with current ones: a look-up by this code
    // must be ready for several rows.
    s << QStringLiteral("CREATE INDEX IDX_COMUNI_IT_CATASTALE ON COMUNI_IT (COD_CATASTALE)");

    // The national register of plant-protection products.
    s << tableWithId(QStringLiteral("FITOFARMACI"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        NUMERO_REGISTRAZIONE INTEGER NOT NULL,
        DESCRIZIONE VARCHAR(128) NOT NULL,
        PRODUTTORE VARCHAR(64) NOT NULL,
        SEDE_LEGALE_IMPRESA VARCHAR(64),
        DATA_REGISTRAZIONE DATE,
        SCADENZA_AUTORIZZAZIONE DATE,
        INDICAZIONI_DI_PERICOLO VARCHAR(128),
        INDICAZIONI_DI_PERICOLO_H VARCHAR(128),
        ATTIVITA VARCHAR(64),
        CODICE_FORMULAZIONE VARCHAR(16),
        DESC_FORMULAZIONE VARCHAR(64),
        PRINCIPIO_ATTIVO VARCHAR(256),
        GR_PER_100G_DI_PRODOTTO VARCHAR(64),
        IP VARCHAR(16),
        PPO VARCHAR(16),
        STATO_AMMINISTRATIVO VARCHAR(128),
        MOTIVO_DELLA_REVOCA VARCHAR(128),
        DATA_DECRETO_REVOCA DATE,
        DATA_DECORRENZA_REVOCA DATE,
        FASE_UTILIZZO VARCHAR(16),
        MOA VARCHAR(16),
        INTERVALLO_SICUREZZA VARCHAR(16),
        TEMPO_DI_RIENTRO INTEGER,
        TEMPO_DI_COPERTURA INTEGER,
        NOTE_LIMITI_USO VARCHAR(80),
        FASCE_DI_RISPETTO VARCHAR(128),
        BIO_CONSENTITO VARCHAR(16),
        SQNPI_CONSENTITO VARCHAR(16),
        UM_FITO VARCHAR(16),
        DOSE_HA_MIN DECIMAL(18,3),
        DOSE_HA_MAX DECIMAL(18,3),
        DOSE_HL_MAX DECIMAL(18,3),
        N_MAX_INTERVENTI_ANNO INTEGER,
        QTA_MAX_ANNO_HA DECIMAL(18,3),
        GRAMMI_RAME_PER_100G_PRODOTTO DECIMAL(18,3),
        AVVERSITA VARCHAR(16),
        AVVERSITA_COLLATERALI VARCHAR(128),
        ETICHETTA INTEGER,
        APPROVATO_DA_CONSORZIO VARCHAR(640),
        NON_APPROVATO_DA_CONSORZIO VARCHAR(640),
        UTILIZZO VARCHAR(16),
        GRUPPO_CHIMICO VARCHAR(24),
        M_DA_CORPI_IDRICI INTEGER,
        MAX_CONSECUTIVI INTEGER,
        FINO_A_FASE VARCHAR(128),
        DOPO_FASE VARCHAR(128),
        FASE_DIVIETO VARCHAR(128),
        DATA_SMALTIMENTO_SCORTE DATE,
        CHI_AGGIORNA VARCHAR(256),
        TIPO_COLTURA INTEGER,
        GRAMMI_RAME_PER_100ML_PRODOTTO DECIMAL(18,3),
        CONSTRAINT PK_FITOFARMACI PRIMARY KEY (ID),
        CONSTRAINT UNQ_FITOFARMACI_NREG UNIQUE (NUMERO_REGISTRAZIONE))"));

    // Authorisation of a product on a central crop type.
    s << tableWithId(QStringLiteral("FITO_COLTURA"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        FITO_NREG INTEGER NOT NULL,
        TIPO_COLTURA_ID_COMUNE INTEGER NOT NULL,
        FASE_UTILIZZO VARCHAR(16),
        INDICAZIONI_DI_PERICOLO_H VARCHAR(128),
        MOA VARCHAR(16),
        UM_FITO VARCHAR(16),
        INTERVALLO_SICUREZZA VARCHAR(16),
        TEMPO_DI_RIENTRO INTEGER,
        TEMPO_DI_COPERTURA INTEGER,
        NOTE_LIMITI_USO VARCHAR(80),
        NOTE VARCHAR(640),
        FASCE_DI_RISPETTO VARCHAR(128),
        DOSE_HA_MIN DECIMAL(18,3),
        DOSE_HA_MAX DECIMAL(18,3),
        DOSE_HL_MAX DECIMAL(18,3),
        N_MAX_INTERVENTI_ANNO INTEGER,
        QTA_MAX_ANNO_HA DECIMAL(18,3),
        MAX_CONSECUTIVI INTEGER,
        FINO_A_FASE VARCHAR(128),
        DOPO_FASE VARCHAR(128),
        FASE_DIVIETO VARCHAR(128),
        AVVERSITA VARCHAR(64),
        AVVERSITA_COLLATERALI VARCHAR(64),
        UTILIZZO VARCHAR(16),
        GRUPPO_CHIMICO VARCHAR(24),
        M_DA_CORPI_IDRICI INTEGER,
        CHI_AGGIORNA VARCHAR(256),
        CONSTRAINT PK_FITO_COLTURA PRIMARY KEY (ID),
        CONSTRAINT UNQ_FITO_COLTURA_NREG_TC UNIQUE (FITO_NREG, TIPO_COLTURA_ID_COMUNE))"));

    // The generator's name is given, since the default would be GEN_INDICAZIONI_PERICOLO_ID.
    // CODICE is required but not unique, so ID is what identifies a row.
    s << tableWithId(QStringLiteral("INDICAZIONI_PERICOLO"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        CODICE VARCHAR(16) NOT NULL,
        DESCRIZIONE VARCHAR(256),
        CONSTRAINT PK_INDICAZIONI_PERICOLO PRIMARY KEY (ID))"),
                     QStringLiteral("GEN_IND_PERICOLO_ID"));

    // Hazard statements a municipality bans.
    s << tableWithId(QStringLiteral("LIMITI_COMUNE_INDPER"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        COD_NAZIONALE_COMUNE VARCHAR(8) NOT NULL,
        INDICAZIONE_DI_PERICOLO INTEGER NOT NULL,
        SIGLA_IP VARCHAR(16),
        DATA_INS TIMESTAMP,
        ACCOUNT_INSERIMENTO INTEGER,
        CONSTRAINT PK_LIMITI_COMUNE_INDPER PRIMARY KEY (ID),
        CONSTRAINT UNQ_LIMITI_COMUNE_IP UNIQUE (COD_NAZIONALE_COMUNE, INDICAZIONE_DI_PERICOLO))"));

    // VARIETA_COLTURA and AVVERSITA hold a TIPO_COLTURA number as a plain integer with no foreign
    // key, so the database does not stop a row from being deleted here while they still carry its
    // number.
    s << tableWithId(QStringLiteral("TIPO_COLTURA"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        DESCRIZIONE VARCHAR(128) NOT NULL,
        CONSTRAINT PK_TIPO_COLTURA PRIMARY KEY (ID))"));

    // One row per variety and clone.
    s << tableWithId(QStringLiteral("VARIETA_COLTURA"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        TIPO_COLTURA INTEGER NOT NULL,
        CODICE_VARIETA VARCHAR(8),
        NOME_VARIETA VARCHAR(128) NOT NULL,
        NOME_CLONE VARCHAR(64),
        CONSTRAINT PK_VARIETA_COLTURA PRIMARY KEY (ID))"));

    // TIPO_COLTURA may be null here, unlike in VARIETA_COLTURA, so an inner join on it drops the
    // rows that have none.
    s << tableWithId(QStringLiteral("AVVERSITA"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        NOME VARCHAR(64) NOT NULL,
        TIPO_COLTURA INTEGER,
        CONSTRAINT PK_AVVERSITA PRIMARY KEY (ID))"));

    // Both texts hold up to 124 characters; Firebird refuses a longer one with an error and does
    // not cut it.
    s << tableWithId(QStringLiteral("CONSORZI_VITE"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        DESCRIZIONE VARCHAR(124) NOT NULL,
        NOTE VARCHAR(124),
        CONSTRAINT PK_CONSORZI_VITE PRIMARY KEY (ID))"));

    // Queries must spell NOME_SCENTIFICO exactly as it stands here. AZIONE is a text blob, so it
    // has no declared length, unlike the other texts of the row.
    s << tableWithId(QStringLiteral("INSETTI"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        NOME VARCHAR(64) NOT NULL,
        NOME_SCENTIFICO VARCHAR(128),
        MALATTIA VARCHAR(64),
        FAMIGLIA VARCHAR(64),
        AZIONE BLOB SUB_TYPE TEXT,
        CONSTRAINT PK_INSETTI PRIMARY KEY (ID))"));

    // Kept last because rows can only go into tables that exist. The ID triggers are in place by
    // then too, so a row inserted with an explicit ID also moves its generator forward and later
    // ids do not collide with it.
    s << referenceSeed();
    return s;
}

// "VALUE" is quoted because it is a reserved word in Firebird. A quoted name is case-sensitive, so
// statements on this table must write it in quotes and in capitals. Sub-type 0 keeps the content
// as raw bytes, with no character set conversion.
QStringList storageDbSchema() {
    // Files of the account (pictures, documents), written by the product's
    // web service and read by the program; KEY is the file name.
    QStringList s = tableWithId(QStringLiteral("STORAGE"), QStringLiteral(R"(
        ID INTEGER NOT NULL,
        ACCOUNT INTEGER NOT NULL,
        KEY VARCHAR(255) NOT NULL,
        "VALUE" BLOB SUB_TYPE 0,
        CREATED_AT TIMESTAMP,
        UPDATED_AT TIMESTAMP,
        RETRIEVED_AT TIMESTAMP,
        HITS INTEGER,
        CONSTRAINT PK_STORAGE PRIMARY KEY (ID))"));
    // ACCOUNT leads, so the index serves both one file of an account and all the files of that
    // account, but not a search by KEY alone. It does not enforce uniqueness: the only key the
    // table enforces is ID.
    s << QStringLiteral("CREATE INDEX IDX_STORAGE_KEY ON STORAGE (ACCOUNT, KEY)");
    return s;
}

} // namespace orv::schema
