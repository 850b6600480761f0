// Upgrade steps 0 to 64 of the main database.
#include "UpgradeSteps.h"

#include "data/Db.h"

#include <QHash>
#include <algorithm>
#include <QMap>
#include <QStringList>
#include <QtDebug>

namespace orv::schema {

namespace {

// Builds the upgrade steps that take the main database from version 0 to version 65, one entry per
// version. Small helpers turn SQL text or a function into actions, and seed, foreign key and
// generator builders supply the SQL that many steps share. appendSteps0to64 only fills the
// caller's vector; nothing touches a database until a runner later executes the actions in list
// order. Order inside a step matters: a table or column comes before whatever refers to it, and
// data is filled in before a rule that needs it. Failed SQL is only noted, so work that must
// succeed before the upgrade goes on is a function that throws.
StepAction S(const QString& sql) { return StepAction::statement(sql); }
StepAction T(const QString& sql) { return StepAction::script(sql); }
StepAction D(std::function<void(UpgradeRun&)> fn) { return StepAction::directly(std::move(fn)); }


// Generator created and set to 999, then the id trigger (the recorded one).
void addIdGenerator(std::vector<StepAction>& a, const QString& table, const QString& generator,
                    const QString& trigger) {
    // The new actions go after those already in the vector, so the CREATE TABLE must be added
    // before this call: the trigger cannot be defined on a table that is not there yet. Anything
    // appended afterwards would take the trigger's place as the recorded action of the step.
    const std::vector<StepAction> id = idGeneratorActions(table, generator, trigger);
    a.insert(a.end(), id.begin(), id.end());
}

// Seed article with the columns every seed article fills.
QString seedArticle(int id, const char* code, const char* descr, const char* um, const char* vat,
                    const char* category, const char* stock, const char* atr) {
    // A null pointer becomes the SQL word NULL, anything else a quoted string, so a caller chooses
    // between no value and a text. The text is put between the quotes as it stands, so it must
    // contain no single quote.
    auto text = [](const char* v) {
        return v ? QStringLiteral("'%1'").arg(QString::fromUtf8(v)) : QStringLiteral("NULL");
    };
    // The id replaces %1 first; the call with seven texts then fills %2 to %8 in one pass. The VAT
    // rate is the only text pasted without quotes, because it is a number: for article 907 the
    // values start with :ACCOUNT, 907, 'ATR', 'ATTREZZATURA', 'QTA', 0.00 and the rate is 22.00.
    // :ACCOUNT stays in the text as a parameter and is bound when the statement runs.
    return QStringLiteral("INSERT INTO ARTICOLI (ACCOUNT, ID, CODICE, DESCRIZIONE, UM, PREZZO, CODICE_FOR, "
                          "DESCRIZIONE_FOR, COSTO, ALIQUOTA_IVA, CATEGORIA, ABILITA_MAGAZZINO, "
                          "GIACENZA_INIZIALE, NOTE, ABILITA_ATR) VALUES (:ACCOUNT, %1, %2, %3, %4, 0.00, NULL, "
                          "NULL, 0.00, %5, %6, %7, 0.00, NULL, %8)")
        .arg(id)
        .arg(text(code), text(descr), text(um), QString::fromLatin1(vat), text(category), text(stock), text(atr));
}

// Columns in cols and parentCols pair up by position, and the parent columns need a primary or
// unique key that covers them, or Firebird refuses the constraint. A changed parent key is carried
// into the child rows, while deleting a parent that still has children is refused, since no delete
// rule is given. A child row with NULL in one of the columns is not checked.
QString fk(const QString& table, const QString& name, const QString& cols, const QString& parent,
           const QString& parentCols = QStringLiteral("ID")) {
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5) ON UPDATE CASCADE")
        .arg(table, name, cols, parent, parentCols);
}

// Keeps the summaries of the station readings (ten minutes, hour, day,
// month, year and the latest reading of each series) up to date.
const char* const kDataPointsTrigger = R"(SET TERM ^ ;
CREATE TRIGGER DATA_POINTS_AIU FOR DATA_POINTS ACTIVE AFTER INSERT OR UPDATE POSITION 0 AS
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE P CHAR(1);
DECLARE VARIABLE D DATE;
DECLARE VARIABLE MI INTEGER;
DECLARE VARIABLE T0 TIMESTAMP;
DECLARE VARIABLE T1 TIMESTAMP;
DECLARE VARIABLE VMIN DOUBLE PRECISION;
DECLARE VARIABLE VAVG DOUBLE PRECISION;
DECLARE VARIABLE VMAX DOUBLE PRECISION;
DECLARE VARIABLE VSUM DOUBLE PRECISION;
DECLARE VARIABLE CNT INTEGER;
BEGIN
  D = CAST(NEW.DATE_MIN AS DATE);
  I = 1;
  WHILE (I <= 5) DO
  BEGIN
    P = SUBSTRING('THDMY' FROM I FOR 1);
    IF (P = 'T') THEN
    BEGIN
      MI = EXTRACT(HOUR FROM NEW.DATE_MIN) * 60 + EXTRACT(MINUTE FROM NEW.DATE_MIN);
      T0 = DATEADD(MINUTE, MI - MOD(MI, 10), CAST(D AS TIMESTAMP));
      T1 = DATEADD(MINUTE, 10, T0);
    END
    ELSE IF (P = 'H') THEN
    BEGIN
      T0 = DATEADD(HOUR, EXTRACT(HOUR FROM NEW.DATE_MIN), CAST(D AS TIMESTAMP));
      T1 = DATEADD(HOUR, 1, T0);
    END
    ELSE IF (P = 'D') THEN
    BEGIN
      T0 = CAST(D AS TIMESTAMP);
      T1 = DATEADD(DAY, 1, T0);
    END
    ELSE IF (P = 'M') THEN
    BEGIN
      T0 = CAST(DATEADD(DAY, 1 - EXTRACT(DAY FROM D), D) AS TIMESTAMP);
      T1 = DATEADD(MONTH, 1, T0);
    END
    ELSE
    BEGIN
      T0 = CAST(DATEADD(DAY, -EXTRACT(YEARDAY FROM D), D) AS TIMESTAMP);
      T1 = DATEADD(YEAR, 1, T0);
    END
    SELECT MIN("VALUE"), AVG("VALUE"), MAX("VALUE"), SUM("VALUE"), COUNT(*) FROM DATA_POINTS
      WHERE ACCOUNT = NEW.ACCOUNT AND SERIES = NEW.SERIES AND DATE_MIN >= :T0 AND DATE_MIN < :T1
      INTO :VMIN, :VAVG, :VMAX, :VSUM, :CNT;
    UPDATE OR INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX,
                                        VALUE_SUM, VALUE_COUNT)
      VALUES (NEW.ACCOUNT, NEW.SERIES, :P, :T0, :VMIN, :VAVG, :VMAX, :VSUM, :CNT)
      MATCHING (ACCOUNT, SERIES, PERIOD, DATE_MIN);
    I = I + 1;
  END
  SELECT FIRST 1 DATE_MIN, "VALUE" FROM DATA_POINTS
    WHERE ACCOUNT = NEW.ACCOUNT AND SERIES = NEW.SERIES ORDER BY DATE_MIN DESC
    INTO :T0, :VMIN;
  UPDATE OR INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX,
                                      VALUE_SUM, VALUE_COUNT)
    VALUES (NEW.ACCOUNT, NEW.SERIES, 'L', :T0, :VMIN, :VMIN, :VMIN, :VMIN, 1)
    MATCHING (ACCOUNT, SERIES, PERIOD);
END^
SET TERM ; ^)";

// The national code of each of the account's varieties, taken from the
// first reference variety of the same name. Without a reference database
// (or without its variety list) there is nothing to copy from.
void copyNationalVarietyCodes(UpgradeRun& run) {
    // The lookup is built in memory from the reference database and then applied to the main one,
    // because one SQL statement cannot join the two connections. Running it again after a stop
    // writes the same codes over the same rows, so it needs no transaction around the whole copy.
    const QSqlDatabase ref = run.referenceDb();
    if (!ref.isValid() || !ref.isOpen() || !db::tableExists(ref, QStringLiteral("VARIETA_COLTURA"))) {
        // Returning here, instead of throwing, lets the step be recorded: the varieties keep a
        // NULL code and the upgrade goes on. Since a recorded step is not run again, connecting
        // the reference database later does not trigger the copy.
        qWarning() << "Codici nazionali delle varietà non copiati: archivio di riferimento non disponibile";
        return;
    }
    QHash<QString, QString> codeByName;
    {
        QSqlQuery q = db::exec(ref, QStringLiteral("SELECT NOME_VARIETA, CODICE_VARIETA FROM VARIETA_COLTURA"));
        while (q.next()) {
            const QString name = q.value(0).toString().trimmed();
            // The first row with a code wins for each trimmed name. A row whose code is NULL does
            // not claim the name, so a later row of the same name can still supply one. The
            // comparison is case-sensitive, here and in the search below.
            if (!q.value(1).isNull() && !codeByName.contains(name))
                codeByName.insert(name, q.value(1).toString().trimmed());
        }
    }
    const QSqlDatabase main = run.mainDb();
    // The account's rows are read completely and the read transaction is closed before the first
    // update, so no open cursor runs over the table while it is being changed.
    QList<QPair<QVariant, QString>> varieties;
    db::inTransaction(main, [&] {
        QSqlQuery q = db::exec(main, QStringLiteral("SELECT ID, NOME_VARIETA FROM VARIETA_COLTURA WHERE ACCOUNT = :A"),
                               {{QStringLiteral("A"), run.account()}});
        while (q.next())
            varieties.append({q.value(0), q.value(1).toString().trimmed()});
    });
    for (const auto& [id, name] : varieties) {
        // A variety whose name is not in the reference list is skipped without a warning and keeps
        // its NULL code; only a code that is too long is logged.
        const auto it = codeByName.constFind(name);
        if (it == codeByName.constEnd())
            continue;
        // The column holds 8 characters: a longer code is left out rather
        // than cut into a wrong one.
        if (it->size() > 8) {
            qWarning() << "Codice nazionale troppo lungo per la varietà" << name << ":" << *it;
            continue;
        }
        // The account is part of the condition along with the id, so the update cannot reach a row
        // of another account. A database error here throws out of the action, which leaves the
        // step unrecorded and has it tried again at the next start.
        run.exec(QStringLiteral("UPDATE VARIETA_COLTURA SET CODICE_NAZIONALE = :C WHERE ID = :ID AND ACCOUNT = :A"),
                 {{QStringLiteral("C"), *it}, {QStringLiteral("ID"), id}, {QStringLiteral("A"), run.account()}});
    }
}

// The ids of a comma-separated list, element by element; anything that is
// not a whole number is ignored.
QList<qint64> idList(const QString& text) {
    // Order of first appearance is kept and repeats are dropped: "12, x,7,12,-3" gives 12 and 7.
    // The caller relies on the ids being distinct, since a place listed twice would otherwise add
    // its farms and plots twice.
    QList<qint64> out;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        bool ok = false;
        const qint64 v = p.toLongLong(&ok);
        // The conversion also accepts a leading sign, so the test on the first character is what
        // rejects "-3" and "+3". An empty element, a number with other text after it, or one too
        // large for 64 bits already fails the conversion.
        if (ok && !p.isEmpty() && p.front().isDigit() && !out.contains(v))
            out.append(v);
    }
    return out;
}

// Each treatment model gets the farm units and the plots of the places it
// names, as comma-separated id lists (of the model's own account).
void fillModelFarmsAndPlots(UpgradeRun& run) {
    // Everything is read first and written afterwards, for the models of all accounts in the
    // database and not just the one being upgraded. Each value depends only on data this function
    // does not change, so a second run after a stop gives the same lists.
    const QSqlDatabase main = run.mainDb();
    using Key = QPair<qint64, qint64>;  // (account, place)
    // Maps each (account, place) pair to the ids of the rows lying there. The account belongs to
    // the key so that a model never picks up rows of another account, even where a place number
    // matches. The table name is pasted into the SQL and must therefore be a fixed name from the
    // code, as in the two calls below.
    auto childrenByPlace = [&](const QString& table) {
        QMap<Key, QList<qint64>> out;
        db::inTransaction(main, [&] {
            QSqlQuery q = db::exec(main, QStringLiteral("SELECT ACCOUNT, LUOGO, ID FROM %1 WHERE LUOGO IS NOT NULL "
                                                        "ORDER BY ID")
                                             .arg(table));
            while (q.next())
                out[{q.value(0).toLongLong(), q.value(1).toLongLong()}].append(q.value(2).toLongLong());
        });
        return out;
    };
    const auto farms = childrenByPlace(QStringLiteral("PODERE"));
    const auto plots = childrenByPlace(QStringLiteral("APPEZZAMENTO"));

    struct Model {
        QVariant id;
        qint64 account;
        QString places;
    };
    QList<Model> models;
    db::inTransaction(main, [&] {
        QSqlQuery q = db::exec(main, QStringLiteral("SELECT ID, ACCOUNT, LUOGHI_IDS FROM TIPO_TRATTAMENTO "
                                                    "WHERE LUOGHI_IDS IS NOT NULL AND LUOGHI_IDS <> ''"));
        while (q.next())
            models.append({q.value(0), q.value(1).toLongLong(), q.value(2).toString()});
    });

    // Gathers the children of all the places of one model into a single text. With place 3 holding
    // 1002 and 1010 and place 5 holding 1005, the list "5,3" gives "1002,1005,1010". A place
    // without children, or one unknown to the map, adds nothing, so the result can be empty.
    auto joined = [](const QMap<Key, QList<qint64>>& byPlace, qint64 account, const QList<qint64>& places) {
        QList<qint64> ids;
        for (qint64 place : places)
            ids += byPlace.value({account, place});
        // Each place's ids are already in order, but joining several places mixes them; sorting
        // makes the text independent of the order in which the model names its places.
        std::sort(ids.begin(), ids.end());
        QStringList parts;
        for (qint64 id : ids)
            parts << QString::number(id);
        return parts.join(QLatin1Char(','));
    };
    // Stores one finished list in the named column. The width must match the column's size in the
    // ALTER TABLE of step 36. With four-digit ids a list of n takes 5n - 1 characters, so 240
    // holds 48 ids (239 characters) and a 49th makes it 244, which is skipped with a warning.
    auto write = [&](const Model& m, const QString& column, int width, const QString& list) {
        // With nothing to store the column keeps the NULL it got when it was added, rather than an
        // empty string.
        if (list.isEmpty())
            return;
        // A list longer than the column would be cut in the middle of an id:
        // such a model keeps an empty list and is chosen again by hand.
        if (list.size() > width) {
            qWarning() << "Elenco troppo lungo per" << column << "del modello di trattamento" << m.id.toString();
            return;
        }
        // The model's own account is bound here, not the account of the run, because the models
        // read above can belong to any account. The column name cannot be a bound value, so it is
        // pasted in; it comes only from the two calls below.
        run.exec(QStringLiteral("UPDATE TIPO_TRATTAMENTO SET %1 = :L WHERE ID = :ID AND ACCOUNT = :A").arg(column),
                 {{QStringLiteral("L"), list}, {QStringLiteral("ID"), m.id}, {QStringLiteral("A"), m.account}});
    };
    for (const Model& m : models) {
        // A text that is not empty in the database can still hold no usable id, for example "x,
        // ,"; such a model is passed over and both its columns stay NULL.
        const QList<qint64> places = idList(m.places);
        if (places.isEmpty())
            continue;
        // The two lists are written by separate updates, so one can be stored while the other is
        // left out for its length. Plots get twice the width: 480 characters hold 96 four-digit
        // ids (479 characters).
        write(m, QStringLiteral("PODERI_IDS"), 240, joined(farms, m.account, places));
        write(m, QStringLiteral("APPEZZAMENTI_IDS"), 480, joined(plots, m.account, places));
    }
}

// The account's first vine crop type, for the pests added below.
const char* const kVineCropType =
    "SELECT FIRST 1 v.ID FROM TIPO_COLTURA v WHERE v.ACCOUNT = :ACCOUNT AND v.ID_TIPO_COLTURA_COMUNE = 1169 "
    "ORDER BY v.ID";

// Selecting from TIPO_COLTURA, instead of inserting plain values, makes an account without a vine
// crop type insert no row and raise no error: the inner query gives NULL and no id equals it. NOT
// EXISTS keeps a pest that the crop type already has from being added twice. The CAST is needed
// because Firebird cannot work out the type of a bare parameter in a select list.
QString addVinePest(const char* name) {
    return QStringLiteral("INSERT INTO AVVERSITA (ACCOUNT, NOME, TIPO_COLTURA) "
                          "SELECT CAST(:ACCOUNT AS INTEGER), '%1', t.ID FROM TIPO_COLTURA t "
                          "WHERE t.ACCOUNT = :ACCOUNT AND t.ID = (%2) "
                          "AND NOT EXISTS (SELECT 1 FROM AVVERSITA a WHERE a.NOME = '%1' AND a.TIPO_COLTURA = t.ID)")
        .arg(QString::fromLatin1(name), QString::fromLatin1(kVineCropType));
}

// The reads that the pest step depends on: when they fail, the run stops
// and the step is tried again at the next start.
void checkPestTables(UpgradeRun& run) {
    // The rows read are thrown away; only success counts. The inserts that follow are Statements,
    // whose failure is just noted in the step's row, so without these reads an unreadable table
    // would let the step be recorded with no pest added. It has to be the first action of the step
    // for that reason.
    const QSqlDatabase main = run.mainDb();
    db::inTransaction(main, [&] {
        db::exec(main, QString::fromLatin1(kVineCropType), {{QStringLiteral("ACCOUNT"), run.account()}});
        db::exec(main, QStringLiteral("SELECT FIRST 1 ID FROM AVVERSITA"));
    });
}

// New alert types take their ids from GEN_UNIQUE_ID; the generator is first
// brought past the highest type id, so that it never hands out one in use.
void alignUniqueIdWithAlertTypes(UpgradeRun& run) {
    const QSqlDatabase main = run.mainDb();
    // The maximum is taken over the whole table, all accounts included, because they share one
    // generator. An empty table gives NULL, which counts as 0 and leaves a generator that is not
    // negative where it is.
    const QVariant maxId = db::scalar(main, QStringLiteral("SELECT MAX(ID) AS MAXCOD FROM TIPO_ALERT"));
    const qint64 top = maxId.isNull() ? 0 : maxId.toLongLong();
    // The generator is raised by the difference and never lowered. With a highest id of 1204 and
    // the generator at 1100 it is moved by 104 to 1204, so the next insert gets 1205. A second run
    // finds the two equal and does nothing.
    const qint64 current = db::currentId(main, QStringLiteral("GEN_UNIQUE_ID"));
    // The value is taken when the row is fetched; generators ignore transactions.
    if (current < top)
        db::scalar(main, QStringLiteral("SELECT GEN_ID(GEN_UNIQUE_ID, CAST(:D AS BIGINT)) FROM RDB$DATABASE"),
                   {{QStringLiteral("D"), top - current}});
}

QString newAlertType(const char* name) {
    // The id is drawn inside the INSERT itself, so the generator must already stand at or above
    // the highest id in use when this runs. The text has no check for an existing type of the same
    // name; what prevents a second row is that a completed Statement is not run again.
    return QStringLiteral("INSERT INTO TIPO_ALERT (ID, ACCOUNT, NOME, GG_PRIMA, TABELLA, GG_ULTIMO_ALERT, SEND_MAIL1, "
                          "SEND_MSG1, SEND_MAIL2, SEND_MSG2, SEND_CALL) VALUES (GEN_ID(GEN_UNIQUE_ID, 1), :ACCOUNT, "
                          "'%1', 10, 'AZIENDA', NULL, NULL, NULL, NULL, NULL, NULL)")
        .arg(QString::fromLatin1(name));
}

QString seedEventType(int id, const char* name, const char* shortName) {
    // Unlike an alert type, an event type gets a fixed id chosen by the caller. The id fills %1,
    // then the two names fill %2 and %3. TIPO_COLTURA stays NULL, so the row is tied to no crop
    // type.
    return QStringLiteral("INSERT INTO TIPO_EVENTO (ID, ACCOUNT, TIPO_COLTURA, NOME, COLOR, NOME_BREVE, "
                          "TIPO_EVENTO_SUCCESSIVO, GIORNI_RITARDO) VALUES (%1, :ACCOUNT, NULL, '%2', 'green', '%3', "
                          "NULL, NULL)")
        .arg(id)
        .arg(QString::fromLatin1(name), QString::fromLatin1(shortName));
}

} // namespace

void appendSteps0to64(std::vector<UpgradeStep>& steps) {
    // Appends one step at the end of the vector, so the calls below must stay in ascending order
    // and number n must stay the version the step starts from. Notes are read as UTF-8 because
    // some hold accented letters. Databases may already have passed any of these steps, so a later
    // change of structure belongs in a new step, not in an edited one.
    auto step = [&](int n, const char* note, std::vector<StepAction> actions) {
        steps.push_back(UpgradeStep{n, QString::fromUtf8(note), std::move(actions)});
    };

    step(0, "ARTICOLI: aggiunto ABILITA_ATR",
         {S(QStringLiteral("ALTER TABLE ARTICOLI ADD ABILITA_ATR VARCHAR(8)"))});
    // Three fixed articles are switched on in every account; all other articles keep NULL in the
    // new column, so code that reads it has to treat NULL as a value of its own beside 'TRUE'.
    step(1, "ARTICOLI: attrezzature abilitate sugli articoli 904, 905, 906",
         {S(QStringLiteral("UPDATE ARTICOLI SET ABILITA_ATR = 'TRUE' WHERE  ID = 904  OR  ID = 905  OR  ID = 906"))});
    step(2, "ARTICOLI: inseriti ATTREZZATURA e ACCESSORI",
         {S(seedArticle(907, "ATR", "ATTREZZATURA", "QTA", "22.00", "ATTREZZATURE", nullptr, nullptr)),
          S(seedArticle(908, "ACC", "ACCESSORI", "QTA", "22.00", "ATTREZZATURE", nullptr, nullptr))});
    // The table comes first and its five foreign keys follow as separate Statements, so a key that
    // cannot be created is noted without losing the table or the other keys. ATTREZZATURA, PODERE
    // and CLI_FOR may be NULL, and a row that leaves them empty passes their keys; ACCOUNT and
    // AZIENDA are required.
    step(3, "Creata tabella PIANO_FINANZIARIO",
         {S(QStringLiteral("CREATE TABLE PIANO_FINANZIARIO ("
                           " ACCOUNT INTEGER NOT NULL,"
                           " ID INTEGER NOT NULL,"
                           " DESCRIZIONE VARCHAR(120) NOT NULL,"
                           " AZIENDA INTEGER NOT NULL,"
                           " ATTREZZATURA INTEGER,"
                           " PODERE INTEGER,"
                           " TIPO_SCADENZA VARCHAR(20) NOT NULL,"
                           " TIPO_DOC VARCHAR(20),"
                           " NUMERO_DOC INTEGER,"
                           " NUMERO_DOC_INTERNO VARCHAR(50) NOT NULL,"
                           " DATA_DOC DATE,"
                           " CLI_FOR INTEGER,"
                           " TASSO_INTERESSE_ANNO DOUBLE PRECISION,"
                           " DURATA_ANNI INTEGER,"
                           " NUMERO_PAGAMENTI_ANNO INTEGER NOT NULL,"
                           " PERIODICITA VARCHAR(20),"
                           " DES_RATA VARCHAR(60),"
                           " DATA_INIZIO_PAGAMENTO DATE,"
                           " DATA_SCADENZA DATE NOT NULL,"
                           " DATA_PAGAMENTO DATE,"
                           " IMPORTO_RATA DOUBLE PRECISION NOT NULL,"
                           " NUMERO_RATA VARCHAR(20),"
                           " IMPORTO_INIZIALE DOUBLE PRECISION,"
                           " RATA_CAPITALE DOUBLE PRECISION,"
                           " RATA_INTERESSI DOUBLE PRECISION,"
                           " IMPORTO_RESIDUO DOUBLE PRECISION,"
                           " CAPITALE_CUMULATIVO DOUBLE PRECISION,"
                           " INTERESSE_CUMULATIVO DOUBLE PRECISION,"
                           " RATA_FINALE DOUBLE PRECISION,"
                           " NOTE VARCHAR(200),"
                           " CONSTRAINT PK_PIANO_FIN_ID PRIMARY KEY (ID))")),
          S(fk(QStringLiteral("PIANO_FINANZIARIO"), QStringLiteral("FK_PIANO_FIN_AC"), QStringLiteral("ACCOUNT"),
               QStringLiteral("ACCOUNT"))),
          S(fk(QStringLiteral("PIANO_FINANZIARIO"), QStringLiteral("FK_PIANO_FIN_AZ"), QStringLiteral("AZIENDA"),
               QStringLiteral("AZIENDA"))),
          S(fk(QStringLiteral("PIANO_FINANZIARIO"), QStringLiteral("FK_PIANO_FIN_ATR"), QStringLiteral("ATTREZZATURA"),
               QStringLiteral("ATTREZZATURE"))),
          S(fk(QStringLiteral("PIANO_FINANZIARIO"), QStringLiteral("FK_PIANO_FIN_POD"), QStringLiteral("PODERE"),
               QStringLiteral("PODERE"))),
          S(fk(QStringLiteral("PIANO_FINANZIARIO"), QStringLiteral("FK_PIANO_FIN_CF"), QStringLiteral("CLI_FOR"),
               QStringLiteral("ANACLIFOR")))});
    // The generator has a step of its own and must come before step 5, whose trigger refers to it
    // by name. Later tables get both in the step that creates them, through addIdGenerator.
    step(4, "PIANO_FINANZIARIO: generatore GEN_PIANO_FIN_ID",
         {S(QStringLiteral("CREATE GENERATOR GEN_PIANO_FIN_ID")),
          S(QStringLiteral("SET GENERATOR GEN_PIANO_FIN_ID TO 999"))});
    // The trigger's name does not follow the table's name, so a later step that alters or drops it
    // must use MUTUO_BI.
    step(5, "PIANO_FINANZIARIO: trigger MUTUO_BI",
         {idTriggerAction(QStringLiteral("PIANO_FINANZIARIO"), QStringLiteral("GEN_PIANO_FIN_ID"),
                      QStringLiteral("MUTUO_BI"))});
    // The updates can use the new column because each Statement is committed before the next one
    // starts. A credit note goes the opposite way to its invoice: FATTURA is CREDITO and NOTA
    // CREDITO is DEBITO, while FATTURA FOR is DEBITO and NOTA CREDITO FOR is CREDITO. Rows with
    // another TIPO_DOC keep NULL.
    step(6, "SCADENZIARIO: aggiunto TIPO_SCADENZA (DEBITO / CREDITO)",
         {S(QStringLiteral("ALTER TABLE SCADENZIARIO ADD TIPO_SCADENZA VARCHAR(20)")),
          S(QStringLiteral("UPDATE SCADENZIARIO SET TIPO_SCADENZA = 'DEBITO' "
                           "WHERE TIPO_DOC = 'FATTURA FOR' OR TIPO_DOC = 'NOTA CREDITO'")),
          S(QStringLiteral("UPDATE SCADENZIARIO SET TIPO_SCADENZA = 'CREDITO' "
                           "WHERE TIPO_DOC = 'FATTURA' OR TIPO_DOC = 'NOTA CREDITO FOR'"))});
    step(7, "PIANO_FINANZIARIO: aggiunti TIPO_INSERIMENTO e NUMERO_RATE_TOTALI",
         {S(QStringLiteral("ALTER TABLE PIANO_FINANZIARIO ADD TIPO_INSERIMENTO VARCHAR(24), "
                           "ADD NUMERO_RATE_TOTALI INTEGER"))});
    step(8, "PIANO_FINANZIARIO: aggiunti RATA_MAX_IMP e DATA_FINE",
         {S(QStringLiteral("ALTER TABLE PIANO_FINANZIARIO ADD RATA_MAX_IMP DOUBLE PRECISION, ADD DATA_FINE DATE"))});
    step(9, "ANACLIFOR: aggiunto NAZIONE",
         {S(QStringLiteral("ALTER TABLE ANACLIFOR ADD NAZIONE VARCHAR(64)"))});
    // Every row is set without a condition, which overwrites nothing only because the column was
    // added by the step just before. The column has no default, so rows inserted later must bring
    // their own value.
    step(10, "ANACLIFOR: NAZIONE impostata a Italia",
         {S(QStringLiteral("UPDATE ANACLIFOR SET NAZIONE = 'Italia'"))});
    // These three articles have ABILITA_MAGAZZINO set to 'TRUE', unlike 907 and 908 of step 2,
    // which leave it NULL. Their VAT rate is 10.00 and their unit is LT.
    step(11, "ARTICOLI: inseriti i carburanti agevolati",
         {S(seedArticle(910, "GASO_AGR", "GASOLIO AGRICOLO", "LT", "10.00", "BENZINE AGEVOLATE", "TRUE", nullptr)),
          S(seedArticle(911, "GASO_AGR_SR", "GASOLIO AGR. SERRE", "LT", "10.00", "BENZINE AGEVOLATE", "TRUE",
                        nullptr)),
          S(seedArticle(912, "BENZ_AGR", "BENZINA AGRICOLA", "LT", "10.00", "BENZINE AGEVOLATE", "TRUE", nullptr))});
    {
        // The unique key allows one row per account, company, article and year. A second allotment
        // for the same combination is refused, so a changed quantity has to update the existing
        // row.
        std::vector<StepAction> a{
            S(QStringLiteral("CREATE TABLE BENZINE ("
                             " ID INTEGER NOT NULL,"
                             " ACCOUNT INTEGER NOT NULL,"
                             " AZIENDA INTEGER NOT NULL,"
                             " ARTICOLO INTEGER NOT NULL,"
                             " UM VARCHAR(8),"
                             " QTA_ASSEGNATA DECIMAL(8,2),"
                             " ANNO INTEGER NOT NULL,"
                             " NUMERO_DOC VARCHAR(16),"
                             " DATA_DOC DATE,"
                             " NOTE VARCHAR(256),"
                             " CONSTRAINT PK_BENZINE PRIMARY KEY (ID))")),
            S(fk(QStringLiteral("BENZINE"), QStringLiteral("FK_BENZINE_AC"), QStringLiteral("ACCOUNT"),
                 QStringLiteral("ACCOUNT"))),
            S(fk(QStringLiteral("BENZINE"), QStringLiteral("FK_BENZINE_AZ"), QStringLiteral("AZIENDA"),
                 QStringLiteral("AZIENDA"))),
            S(fk(QStringLiteral("BENZINE"), QStringLiteral("FK_BENZINE_ART"), QStringLiteral("ARTICOLO"),
                 QStringLiteral("ARTICOLI"))),
            S(QStringLiteral("ALTER TABLE BENZINE ADD CONSTRAINT UNQ_BENZINE_AN_ART_AZ "
                             "UNIQUE (ACCOUNT, AZIENDA, ARTICOLO, ANNO)"))};
        addIdGenerator(a, QStringLiteral("BENZINE"), QStringLiteral("GEN_BENZINE_ID"), QStringLiteral("BENZINE_BI"));
        step(12, "Creata tabella BENZINE (assegnazioni carburante agevolato)", std::move(a));
    }
    step(13, "ARTICOLI: aggiunto VEDI_SU_APP",
         {S(QStringLiteral("ALTER TABLE ARTICOLI ADD VEDI_SU_APP VARCHAR(8)"))});
    // All eleven columns are added by one ALTER TABLE, so they appear together or not at all; a
    // failure cannot leave the table with only some of them. They are nullable, so existing rows
    // need no values.
    step(14, "HARDWARE: aggiunti i dati di connessione e installazione",
         {S(QStringLiteral("ALTER TABLE HARDWARE ADD CONNESSIONE VARCHAR(24), ADD SN_STAZIONE VARCHAR(24), "
                           "ADD SN_BRIDGE VARCHAR(24), ADD SN_TLC VARCHAR(24), ADD UID VARCHAR(64), "
                           "ADD DEV_EUI VARCHAR(64), ADD APP_EUI VARCHAR(64), ADD APP_KEY VARCHAR(64), "
                           "ADD WEBCAM VARCHAR(8), ADD RIAVVIO_REMOTO VARCHAR(8), ADD DATA_INSTALLAZIONE DATE"))});
    // The column is widened in place and the stored codes are kept. Firebird accepts a longer size
    // for a text column but refuses one shorter than the present size, so this kind of change
    // cannot be undone the same way.
    step(15, "HARDWARE: CODICE portato a 32 caratteri",
         {S(QStringLiteral("ALTER TABLE HARDWARE ALTER CODICE TYPE VARCHAR(32)"))});
    step(16, "HARDWARE: aggiunti FILE_METEO e FILE_IMG",
         {S(QStringLiteral("ALTER TABLE HARDWARE ADD FILE_METEO VARCHAR(128), ADD FILE_IMG VARCHAR(128)"))});
    {
        // ID alone is already unique through the primary key, so UNQ_DATA_SERIES_FAKE forbids
        // nothing more. What it adds is a key over the pair (ACCOUNT, ID), which a foreign key on
        // both columns can refer to.
        std::vector<StepAction> a{
            S(QStringLiteral("CREATE TABLE DATA_SERIES ("
                             " ACCOUNT INTEGER NOT NULL,"
                             " ID INTEGER NOT NULL,"
                             " NOME VARCHAR(128) NOT NULL,"
                             " UDM VARCHAR(8),"
                             " DESCRIZIONE VARCHAR(128),"
                             " CONSTRAINT PK_DATA_SERIES PRIMARY KEY (ID),"
                             " CONSTRAINT UNQ_DATA_SERIES_FAKE UNIQUE (ACCOUNT, ID))")),
            S(fk(QStringLiteral("DATA_SERIES"), QStringLiteral("FK_DATA_SERIES_ACCOUNT"), QStringLiteral("ACCOUNT"),
                 QStringLiteral("ACCOUNT")))};
        addIdGenerator(a, QStringLiteral("DATA_SERIES"), QStringLiteral("GEN_DATA_SERIES_ID"),
                       QStringLiteral("DATA_SERIES_BI"));
        step(17, "Creata tabella DATA_SERIES (serie dati delle stazioni)", std::move(a));
    }
    // The primary key allows one reading per series and moment, so storing a second value for the
    // same time must be an update. VALUE is a reserved word in Firebird: it needs its double
    // quotes, in capitals, in all SQL that names the column, as the trigger of step 20 does.
    step(18, "Creata tabella DATA_POINTS (letture delle stazioni)",
         {S(QStringLiteral("CREATE TABLE DATA_POINTS ("
                           " ACCOUNT INTEGER NOT NULL,"
                           " SERIES INTEGER NOT NULL,"
                           " DATE_MIN TIMESTAMP NOT NULL,"
                           " \"VALUE\" FLOAT NOT NULL,"
                           " CONSTRAINT PK_DATA_POINTS PRIMARY KEY (SERIES, DATE_MIN))")),
          S(fk(QStringLiteral("DATA_POINTS"), QStringLiteral("FK_DATA_POINTS_ACCOUNT"), QStringLiteral("ACCOUNT"),
               QStringLiteral("ACCOUNT"))),
          S(fk(QStringLiteral("DATA_POINTS"), QStringLiteral("FK_DATA_POINTS_SERIES"), QStringLiteral("SERIES"),
               QStringLiteral("DATA_SERIES")))});
    // One row stands for one period of one series, and DATE_MIN is the start of that period. The
    // columns can be NOT NULL because the trigger of step 20 runs after the reading is stored:
    // that reading lies inside each period being computed, so the minimum, average, maximum and
    // sum have at least one value to work on.
    step(19, "Creata tabella DATA_SUMMARY (riepiloghi delle letture)",
         {S(QStringLiteral("CREATE TABLE DATA_SUMMARY ("
                           " ACCOUNT INTEGER NOT NULL,"
                           " SERIES INTEGER NOT NULL,"
                           " PERIOD CHAR(1) NOT NULL,"
                           " DATE_MIN TIMESTAMP NOT NULL,"
                           " VALUE_MIN FLOAT NOT NULL,"
                           " VALUE_AVG FLOAT NOT NULL,"
                           " VALUE_MAX FLOAT NOT NULL,"
                           " VALUE_SUM FLOAT NOT NULL,"
                           " VALUE_COUNT INTEGER NOT NULL,"
                           " CONSTRAINT PK_DATA_SUMMARY PRIMARY KEY (SERIES, PERIOD, DATE_MIN),"
                           " CONSTRAINT UNQ_DATA_SUMMARY_FAKE UNIQUE (ACCOUNT, SERIES, PERIOD, DATE_MIN))")),
          S(fk(QStringLiteral("DATA_SUMMARY"), QStringLiteral("FK_DATA_SUMMARY_ACCOUNT"), QStringLiteral("ACCOUNT"),
               QStringLiteral("ACCOUNT"))),
          S(fk(QStringLiteral("DATA_SUMMARY"), QStringLiteral("FK_DATA_SUMMARY_SERIES"), QStringLiteral("SERIES"),
               QStringLiteral("DATA_SERIES")))});
    // Each stored reading has its five periods recomputed from the raw rows, so a corrected value
    // replaces its old effect. A reading at 14:37 on the 17th is minute 877 of the day; taking off
    // the remainder 7 gives 870, so it falls in the period from 14:30 up to but not including
    // 14:40. Its month starts 1 - 17 = -16 days away, on the 1st. The 'L' row is matched without
    // DATE_MIN, so one row per series moves along with the latest reading.
    step(20, "DATA_POINTS: trigger DATA_POINTS_AIU dei riepiloghi",
         {T(QString::fromLatin1(kDataPointsTrigger))});
    // Column positions are set in ascending order, so a later move does not disturb those already
    // placed. The new column starts in sixth place and moves to third, giving ACCOUNT, ID,
    // HARDWARE, NOME, UDM, DESCRIZIONE; SQL that relies on column order sees the change. The
    // unique name holds across all accounts, not within each one.
    step(21, "DATA_SERIES: aggiunto HARDWARE, nome univoco, colonne riordinate",
         {S(QStringLiteral("ALTER TABLE DATA_SERIES ADD CONSTRAINT UNQ_DATA_SERIES_NOME UNIQUE (NOME)")),
          S(QStringLiteral("ALTER TABLE DATA_SERIES ADD HARDWARE INTEGER")),
          S(QStringLiteral("ALTER TABLE DATA_SERIES ALTER ACCOUNT POSITION 1")),
          S(QStringLiteral("ALTER TABLE DATA_SERIES ALTER ID POSITION 2")),
          S(QStringLiteral("ALTER TABLE DATA_SERIES ALTER HARDWARE POSITION 3")),
          S(QStringLiteral("ALTER TABLE DATA_SERIES ALTER NOME POSITION 4")),
          S(QStringLiteral("ALTER TABLE DATA_SERIES ALTER UDM POSITION 5")),
          S(QStringLiteral("ALTER TABLE DATA_SERIES ALTER DESCRIZIONE POSITION 6")),
          S(fk(QStringLiteral("DATA_SERIES"), QStringLiteral("FK_DATA_SERIES_HARDWARE"), QStringLiteral("HARDWARE"),
               QStringLiteral("HARDWARE")))});
    {
        // The column is added before the loop builds the updates that fill it. The step ends up
        // with nine actions: the ALTER, seven updates and the insert of sensor 907.
        std::vector<StepAction> a{S(QStringLiteral("ALTER TABLE SENSORI ADD NOME_IN_DATA_SERIES VARCHAR(24)"))};
        // Each sensor id is paired with the name of its measure in the data series. Sensors with
        // other ids keep NULL in NOME_IN_DATA_SERIES.
        const std::pair<int, const char*> names[] = {{900, "temperature"}, {901, "humidity"},
                                                     {902, "rain"},        {903, "windspeed"},
                                                     {904, "wetness"},     {905, "soilmoisture"},
                                                     {906, "soiltemperature"}};
        for (const auto& [id, name] : names)
            a.push_back(S(QStringLiteral("UPDATE SENSORI SET NOME_IN_DATA_SERIES = '%1' WHERE ID = %2")
                              .arg(QString::fromLatin1(name))
                              .arg(id)));
        // This text does not pass through arg(), so the '%' in it is simply the unit of measure.
        // Only the lower limit of 10.00 is set and the upper one is NULL. Its series name is given
        // in the insert, which is why 907 is missing from the list above.
        a.push_back(S(QStringLiteral(
            "INSERT INTO SENSORI (ACCOUNT, ID, NOME, UM, MIN_VALUE_ALERT, MAX_VALUE_ALERT, ATTUALE_O_AVG, "
            "DURATA_ORE_ALERT, N_AVVISI_GG_ALERT, TIPO_COLTURA, DA_GG_MESE, A_GG_MESE, SEND_CALL, ATTIVO, "
            "NOME_IN_DATA_SERIES) VALUES (:ACCOUNT, 907, 'BATTERIA', '%', 10.00, NULL, 'CORRENTE', NULL, 1, NULL, "
            "'01/01', '31/12', 'FALSE', 'TRUE', 'battery')")));
        step(22, "SENSORI: nomi nelle serie dati e sensore BATTERIA", std::move(a));
    }
    // The unique key on HARDWARE has to exist before the three-column foreign key can refer to it.
    // The new link requires the device of a series to belong to the same account and place.
    // Existing series have a NULL LUOGO after the ALTER and so are not checked until it is filled.
    // The old single-column key goes last, once its replacement has been added.
    step(23, "DATA_SERIES: aggiunto LUOGO, legame a HARDWARE per account e luogo",
         {S(QStringLiteral("ALTER TABLE HARDWARE ADD CONSTRAINT UNQ_HARDWARE_FAKE UNIQUE (ACCOUNT, LUOGO, ID)")),
          S(QStringLiteral("ALTER TABLE DATA_SERIES ADD LUOGO INTEGER")),
          S(fk(QStringLiteral("DATA_SERIES"), QStringLiteral("FK_DATA_SERIES_ALH"),
               QStringLiteral("ACCOUNT, LUOGO, HARDWARE"), QStringLiteral("HARDWARE"),
               QStringLiteral("ACCOUNT, LUOGO, ID"))),
          S(QStringLiteral("ALTER TABLE DATA_SERIES DROP CONSTRAINT FK_DATA_SERIES_HARDWARE"))});
    step(24, "LUOGO: aggiunto DATA_DISMISSIONE",
         {S(QStringLiteral("ALTER TABLE LUOGO ADD DATA_DISMISSIONE DATE"))});
    step(25, "LAVORAZIONI: aggiunte ore e prezzi giornalieri complessivi",
         {S(QStringLiteral("ALTER TABLE LAVORAZIONI ADD ORE_GIORNO_ALL_TOT_S VARCHAR(16), "
                           "ADD ORE_GIORNO_ALL_TOT_DT VARCHAR(32), ADD PREZZO_HA_GG_ALL_TOT DECIMAL(8,2), "
                           "ADD PREZZO_ORA_GG_ALL_TOT DECIMAL(8,2)"))});
    step(26, "ORE_OPERATORI: aggiunti ore e costi complessivi, OPERATORI",
         {S(QStringLiteral("ALTER TABLE ORE_OPERATORI ADD ORE_GIORNO_ALL_TOT_S VARCHAR(16), "
                           "ADD ORE_GIORNO_ALL_TOT_DT VARCHAR(32), ADD COSTO_GG_ALL_TOT DECIMAL(8,2), "
                           "ADD RETRIBUZIONE_GG_ALL_TOT DECIMAL(8,2), ADD OPERATORI INTEGER")),
          S(QStringLiteral("UPDATE ORE_OPERATORI SET OPERATORI = 1"))});
    // Copies the daily values into the columns added by steps 25 and 26, and only into rows where
    // the total is still NULL, so rows already filled keep their figures. The first five
    // characters are taken: hours that read 08:30:00 become 08:30. Of the columns filled here,
    // step 48 later drops the two prices of LAVORAZIONI.
    step(27, "ORE_OPERATORI e LAVORAZIONI: valori complessivi dai valori del giorno",
         {S(QStringLiteral("UPDATE ORE_OPERATORI SET ORE_GIORNO_ALL_TOT_S = SUBSTRING(ORE_GIORNO_TOT FROM 1 FOR 5), "
                           "ORE_GIORNO_ALL_TOT_DT = SUBSTRING(ORE_GIORNO_TOT FROM 1 FOR 5), "
                           "COSTO_GG_ALL_TOT = COSTO_GG, RETRIBUZIONE_GG_ALL_TOT = RETRIBUZIONE_GG, OPERATORI = 1 "
                           "WHERE ORE_GIORNO_ALL_TOT_S IS NULL")),
          S(QStringLiteral("UPDATE LAVORAZIONI SET ORE_GIORNO_ALL_TOT_S = SUBSTRING(ORE_GIORNO_TOT FROM 1 FOR 5), "
                           "ORE_GIORNO_ALL_TOT_DT = SUBSTRING(ORE_GIORNO_TOT FROM 1 FOR 5), "
                           "PREZZO_HA_GG_ALL_TOT = PREZZO_HA_GG, PREZZO_ORA_GG_ALL_TOT = PREZZO_ORA_GG "
                           "WHERE ORE_GIORNO_ALL_TOT_S IS NULL"))});
    step(28, "TIPOLAVO: rinominata la lavorazione 102",
         {S(QStringLiteral("UPDATE TIPOLAVO SET NOME = 'TRATTA - CONCIMA NO REGISTRO' WHERE ID = 102"))});
    step(29, "APPEZZAMENTO: aggiunti COLORE_APZ e METRI_CUBI_ORA",
         {S(QStringLiteral("ALTER TABLE APPEZZAMENTO ADD COLORE_APZ VARCHAR(20), ADD METRI_CUBI_ORA DECIMAL(5,2)"))});
    {
        // The primary key is CODICE, so a code can occur once in the whole table, across accounts,
        // and a foreign key to this table through its primary key must use the code. ID is
        // required too and comes from the trigger appended below. AZIENDA, LUOGO, PODERE and
        // APPEZZAMENTO may be NULL but must exist when given; the crop and variety columns are
        // plain numbers without a foreign key.
        std::vector<StepAction> a{
            S(QStringLiteral("CREATE TABLE PIANO_COLTURALE ("
                             " ACCOUNT INTEGER NOT NULL,"
                             " ID INTEGER NOT NULL,"
                             " CODICE VARCHAR(64) NOT NULL,"
                             " RAGGRUPPAMENTO VARCHAR(64),"
                             " CODICE_FISCALE VARCHAR(16),"
                             " COD_NAZIONALE_COMUNE VARCHAR(8) NOT NULL,"
                             " NOME_COMUNE VARCHAR(64),"
                             " SIGLA_PROV VARCHAR(2) NOT NULL,"
                             " NOME VARCHAR(128) NOT NULL,"
                             " AZIENDA INTEGER,"
                             " LUOGO INTEGER,"
                             " PODERE INTEGER,"
                             " APPEZZAMENTO INTEGER,"
                             " COD_ISTAT INTEGER,"
                             " REF_AGGIORNAMENTO_SOFT VARCHAR(32),"
                             " PROGRESSIVO_UNITA_VITATE INTEGER,"
                             " CODICE_VARIAZIONE_UV INTEGER,"
                             " SEZIONE VARCHAR(2),"
                             " FOGLIO INTEGER,"
                             " PARTICELLA VARCHAR(8),"
                             " SUB VARCHAR(8),"
                             " SUPERFICIE_CATASTALE DECIMAL(8,2),"
                             " CONDUZIONE INTEGER,"
                             " SESTO_IMPIANTO VARCHAR(16),"
                             " DISTANZA_VITI DECIMAL(3,2),"
                             " DISTANZA_FILARI DECIMAL(3,2),"
                             " CEPPI INTEGER,"
                             " ANNO_IMPIANTO INTEGER,"
                             " DATA_IMPIANTO DATE,"
                             " FORMA_ALLEVAMENTO INTEGER,"
                             " IRRIGAZIONE INTEGER,"
                             " SPECIALIZZAZIONE INTEGER,"
                             " DESTINAZIONE_PRODUTTIVA INTEGER,"
                             " SUPERFICIE_VITATA DECIMAL(8,2),"
                             " TIPO_COLTURA INTEGER,"
                             " VARIETA_COLTURA INTEGER,"
                             " ID_NAZIONALE_COLTURA INTEGER,"
                             " VARIETA_NAZIONALE_COLTURA INTEGER,"
                             " RISTRUTTURAZIONE VARCHAR(8),"
                             " RISERVE VARCHAR(8),"
                             " ATTIVO VARCHAR(8),"
                             " CONSTRAINT PK_PIANO_COLTURALE_ID PRIMARY KEY (CODICE))")),
            S(fk(QStringLiteral("PIANO_COLTURALE"), QStringLiteral("FK_PIANO_COLTURALE_ACCOUNT"),
                 QStringLiteral("ACCOUNT"), QStringLiteral("ACCOUNT"))),
            S(fk(QStringLiteral("PIANO_COLTURALE"), QStringLiteral("FK_PIANO_COLTURALE_AZIENDA"),
                 QStringLiteral("AZIENDA"), QStringLiteral("AZIENDA"))),
            S(fk(QStringLiteral("PIANO_COLTURALE"), QStringLiteral("FK_PIANO_COLTURALE_LUOGO"), QStringLiteral("LUOGO"),
                 QStringLiteral("LUOGO"))),
            S(fk(QStringLiteral("PIANO_COLTURALE"), QStringLiteral("FK_PIANO_COLTURALE_PODERE"),
                 QStringLiteral("PODERE"), QStringLiteral("PODERE"))),
            S(fk(QStringLiteral("PIANO_COLTURALE"), QStringLiteral("FK_PIANO_COLTURALE_APZ"),
                 QStringLiteral("APPEZZAMENTO"), QStringLiteral("APPEZZAMENTO")))};
        addIdGenerator(a, QStringLiteral("PIANO_COLTURALE"), QStringLiteral("GEN_PIANO_COLTURALE_ID"),
                       QStringLiteral("PIANO_COLTURALE_BI"));
        step(30, "Creata tabella PIANO_COLTURALE", std::move(a));
    }
    // The codes are copied before the step is recorded, so that a copy that
    // fails is tried again at the next start.
    step(31, "VARIETA_COLTURA: aggiunto CODICE_NAZIONALE dalle varietà comuni",
         {S(QStringLiteral("ALTER TABLE VARIETA_COLTURA ADD CODICE_NAZIONALE VARCHAR(8)")),
          D(copyNationalVarietyCodes)});
    step(32, "APPEZZAMENTO: aggiunto RAGGRUPPAMENTO_PC",
         {S(QStringLiteral("ALTER TABLE APPEZZAMENTO ADD RAGGRUPPAMENTO_PC VARCHAR(64)"))});
    // With NOME_CLONE in the key, one account can hold the same variety of a crop type several
    // times, once for each clone. Code that looks a variety up by crop type and name alone must
    // therefore expect more than one row.
    step(33, "VARIETA_COLTURA: chiave univoca con il clone",
         {S(QStringLiteral("ALTER TABLE VARIETA_COLTURA DROP CONSTRAINT UNQ_VARIETA_COLTURA_TC_VAR")),
          S(QStringLiteral("ALTER TABLE VARIETA_COLTURA ADD CONSTRAINT UNQ_VC_ACC_TC_VAR_CLONE "
                           "UNIQUE (ACCOUNT, TIPO_COLTURA, NOME_VARIETA, NOME_CLONE)"))});
    step(34, "FERTILIZZANTI: aggiunto ID_FERTI_MASTER",
         {S(QStringLiteral("ALTER TABLE FERTILIZZANTI ADD ID_FERTI_MASTER INTEGER"))});
    step(35, "TIPO_TRATTAMENTO: aggiunto ID_MODELLO_MASTER",
         {S(QStringLiteral("ALTER TABLE TIPO_TRATTAMENTO ADD ID_MODELLO_MASTER INTEGER"))});
    // Filled before the step is recorded, so that a failure is retried.
    step(36, "TIPO_TRATTAMENTO: aggiunti PODERI_IDS e APPEZZAMENTI_IDS dai luoghi",
         {S(QStringLiteral("ALTER TABLE TIPO_TRATTAMENTO ADD PODERI_IDS VARCHAR(240), "
                           "ADD APPEZZAMENTI_IDS VARCHAR(480)")),
          D(fillModelFarmsAndPlots)});
    step(37, "TRATTAMENTI: aggiunto NOME_APPEZZAMENTI",
         {S(QStringLiteral("ALTER TABLE TRATTAMENTI ADD NOME_APPEZZAMENTI VARCHAR(240)"))});
    step(38, "TIPO_TRATTAMENTO: il modello 903 diventa GENERICO",
         {S(QStringLiteral("UPDATE TIPO_TRATTAMENTO SET NOME = 'GENERICO' WHERE ID = 903"))});
    step(39, "OPERATORI: LOCALITA_NASCITA portata a 60 caratteri",
         {S(QStringLiteral("ALTER TABLE OPERATORI ALTER LOCALITA_NASCITA TYPE VARCHAR(60)"))});
    step(40, "PAGAMENTI: aggiunto GG_MESE",
         {S(QStringLiteral("ALTER TABLE PAGAMENTI ADD GG_MESE VARCHAR(6)"))});
    // All six columns lose NOT NULL in one statement, so a planned job can be saved without
    // tractor, products or equipment. Step 48 does the same for LAVORAZIONI, and code that reads
    // either table must accept NULL in these columns.
    step(41, "LAVORAZIONI_PROG: mezzi, prodotti e attrezzature facoltativi",
         {S(QStringLiteral("ALTER TABLE LAVORAZIONI_PROG ALTER TRATTRICE_IDS DROP NOT NULL, "
                           "ALTER TRATTRICE DROP NOT NULL, ALTER PRODOTTI_IDS DROP NOT NULL, "
                           "ALTER PRODOTTI DROP NOT NULL, ALTER ATTREZZATURA_IDS DROP NOT NULL, "
                           "ALTER ATTREZZATURA DROP NOT NULL"))});
    step(42, "UTENTE: aggiunto DELEGA",
         {S(QStringLiteral("ALTER TABLE UTENTE ADD DELEGA VARCHAR(16)"))});
    // The order makes a required column possible on a table that already has rows: add it empty,
    // fill it, link it to UTENTE, then set NOT NULL. Setting NOT NULL before the fill would fail
    // on the existing rows.
    step(43, "EVENTO: aggiunto MITTENTE (obbligatorio) dall'utente",
         {S(QStringLiteral("ALTER TABLE EVENTO ADD MITTENTE INTEGER")),
          D([](UpgradeRun& run) {
              // A Direct action is used so that a failed fill stops the run here. As a Statement
              // its error would only be noted, and the two constraints after it would be tried on
              // rows that are still empty. The condition on NULL makes a repeated run leave the
              // filled rows alone.
              run.exec(QStringLiteral("UPDATE EVENTO SET MITTENTE = UTENTE WHERE MITTENTE IS NULL"));
          }),
          S(fk(QStringLiteral("EVENTO"), QStringLiteral("FK_EVENTO_MITTENTE"), QStringLiteral("MITTENTE"),
               QStringLiteral("UTENTE"))),
          S(QStringLiteral("ALTER TABLE EVENTO ALTER MITTENTE SET NOT NULL"))});
    step(44, "SENSORI: aggiunto SENSORI_ASSOCIATI",
         {S(QStringLiteral("ALTER TABLE SENSORI ADD SENSORI_ASSOCIATI VARCHAR(48)"))});
    // The check comes first, so that unreadable tables stop the run before any insert is tried.
    // Each pest is its own Statement and is committed separately, so a stop after the second one
    // resumes with the third.
    step(45, "AVVERSITA: nuove avversità della vite",
         {D(checkPestTables), S(addVinePest("MOSCERINO ASIATICO")), S(addVinePest("METCALFA")),
          S(addVinePest("ADESIVANTE")), S(addVinePest("OZIORRINCO"))});
    // The single value of ATTREZZATURA becomes a list with one element: 1005 is stored as the text
    // '1005', and a NULL stays NULL. The original column is kept, so from here on the equipment is
    // held in two places that must agree.
    step(46, "TRATTAMENTI: aggiunto ATTREZZATURA_IDS dall'attrezzatura",
         {S(QStringLiteral("ALTER TABLE TRATTAMENTI ADD ATTREZZATURA_IDS VARCHAR(128)")),
          S(QStringLiteral("UPDATE TRATTAMENTI SET ATTREZZATURA_IDS = ATTREZZATURA"))});
    step(47, "ARTICOLI: inserito MANUTENZIONE MEZZI",
         {S(seedArticle(913, "MANUME", "MANUTENZIONE MEZZI", "QTA", "22.00", "ATTREZZATURE", nullptr, "TRUE"))});
    // Columns are added, relaxed and dropped in three Statements, so a refused DROP, for instance
    // because another object still uses one of the columns, does not undo the additions. The two
    // prices dropped here are those added by step 25. SQL that still names any of the four dropped
    // columns fails after this step.
    step(48, "LAVORAZIONI: date e prezzo totale, campi facoltativi, colonne tolte",
         {S(QStringLiteral("ALTER TABLE LAVORAZIONI ADD DATA_FINE DATE, ADD PREZZO_TOTALE_GG DECIMAL(8,2), "
                           "ADD DATA_INIZIO DATE, ADD DATA_LAVORAZIONE DATE")),
          S(QStringLiteral("ALTER TABLE LAVORAZIONI ALTER TRATTRICE_IDS DROP NOT NULL, "
                           "ALTER TRATTRICE DROP NOT NULL, ALTER PRODOTTI_IDS DROP NOT NULL, "
                           "ALTER PRODOTTI DROP NOT NULL, ALTER ATTREZZATURA_IDS DROP NOT NULL, "
                           "ALTER ATTREZZATURA DROP NOT NULL")),
          S(QStringLiteral("ALTER TABLE LAVORAZIONI DROP PREZZO_HA_GG_ALL_TOT, DROP PREZZO_ORA_GG_ALL_TOT, "
                           "DROP DATA_INS, DROP DATA_ESEC_PREVISTA"))});
    step(49, "TRATTAMENTI_PROG: aggiunti NOME_OPERATORE e ATTREZZATURA_IDS",
         {S(QStringLiteral("ALTER TABLE TRATTAMENTI_PROG ADD NOME_OPERATORE VARCHAR(128), "
                           "ADD ATTREZZATURA_IDS VARCHAR(128)"))});
    // The first update fills only NULL values, while the other two set their ids whatever they
    // held. So type 100 ends as 'FALSE', type 101 as 'TRUE', and a type outside those lists keeps
    // the value it already had or becomes 'TRUE' if it had none.
    step(50, "TIPOLAVO: REGISTRO_LAVO impostato",
         {S(QStringLiteral("UPDATE TIPOLAVO SET REGISTRO_LAVO = 'TRUE' WHERE REGISTRO_LAVO IS NULL")),
          S(QStringLiteral("UPDATE TIPOLAVO SET REGISTRO_LAVO = 'FALSE' "
                           "WHERE ID IN (100, 950, 951, 952, 102, 105, 120, 122, 123)")),
          S(QStringLiteral("UPDATE TIPOLAVO SET REGISTRO_LAVO = 'TRUE' WHERE ID = 101"))});
    step(51, "TIPO_EVENTO: inserito Trappole per Insetti",
         {S(seedEventType(991, "Trappole per Insetti", "Trappole"))});
    {
        // A catch must belong to an existing event, place and account, and none of these can be
        // deleted while a catch refers to it. ID_INSETTO has no foreign key, and the insect's name
        // is stored in the row itself, so a catch can be read without looking the insect up
        // elsewhere.
        std::vector<StepAction> a{
            S(QStringLiteral("CREATE TABLE CATTURE ("
                             " ID INTEGER NOT NULL,"
                             " ID_EVENTO INTEGER NOT NULL,"
                             " ACCOUNT INTEGER NOT NULL,"
                             " DATA_RILEVAMENTO DATE NOT NULL,"
                             " LUOGO INTEGER NOT NULL,"
                             " FILARE INTEGER NOT NULL,"
                             " ID_INSETTO INTEGER NOT NULL,"
                             " NOME_INSETTO VARCHAR(32) NOT NULL,"
                             " MALATTIA VARCHAR(32),"
                             " N_INSETTI INTEGER NOT NULL,"
                             " NOTE VARCHAR(256),"
                             " TAG VARCHAR(32),"
                             " CONSTRAINT PK_CATTURE_ID PRIMARY KEY (ID))")),
            S(fk(QStringLiteral("CATTURE"), QStringLiteral("FK_CATTURE_LUOGO"), QStringLiteral("LUOGO"),
                 QStringLiteral("LUOGO"))),
            S(fk(QStringLiteral("CATTURE"), QStringLiteral("FK_CATTURE_ID_EVENTO"), QStringLiteral("ID_EVENTO"),
                 QStringLiteral("EVENTO"))),
            S(fk(QStringLiteral("CATTURE"), QStringLiteral("FK_CATTURE_AC"), QStringLiteral("ACCOUNT"),
                 QStringLiteral("ACCOUNT")))};
        addIdGenerator(a, QStringLiteral("CATTURE"), QStringLiteral("GEN_CATTURE_ID"), QStringLiteral("CATTURE_BI"));
        step(52, "Creata tabella CATTURE (catture di insetti)", std::move(a));
    }
    step(53, "EVENTO: aggiunto TAG",
         {S(QStringLiteral("ALTER TABLE EVENTO ADD TAG VARCHAR(32)"))});
    step(54, "TIPO_EVENTO: inserito Cattura Insetti",
         {S(seedEventType(992, "Cattura Insetti", "Catture"))});
    // The area is divided by 10000, from square metres to hectares, and multiplied by the plants
    // per hectare of the crop type: 20000 at 4000 per hectare gives 2 * 4000 = 8000. MAX makes the
    // inner query return exactly one value, NULL when no crop type matches, and COALESCE turns
    // that into 0. A plot with a NULL area keeps a NULL count.
    step(55, "APPEZZAMENTO: aggiunto N_CEPPI dalla superficie vitata",
         {S(QStringLiteral("ALTER TABLE APPEZZAMENTO ADD N_CEPPI INTEGER")),
          S(QStringLiteral("UPDATE APPEZZAMENTO a SET a.N_CEPPI = a.SUPERFICIE_VITATA / 10000 * "
                           "COALESCE((SELECT MAX(tc.N_PIANTE_HA) FROM TIPO_COLTURA tc "
                           "WHERE tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT), 0)"))});
    step(56, "CAUSALI: causali di magazzino e conto lavorazione",
         {S(QStringLiteral("UPDATE CAUSALI SET DESCRIZIONE = 'CARICO MAGAZZINO' WHERE ID = 905")),
          S(QStringLiteral("INSERT INTO CAUSALI (ACCOUNT, ID, DESCRIZIONE) VALUES (:ACCOUNT, 906, 'SCARICO MAGAZZINO')")),
          S(QStringLiteral("INSERT INTO CAUSALI (ACCOUNT, ID, DESCRIZIONE) VALUES (:ACCOUNT, 907, 'C/LAVORAZIONE')")),
          S(QStringLiteral("INSERT INTO CAUSALI (ACCOUNT, ID, DESCRIZIONE) "
                           "VALUES (:ACCOUNT, 908, 'RESO DA C/LAVORAZIONE')"))});
    {
        // The table has no ACCOUNT column, so its rows are shared by all accounts of the database.
        // It has to exist, with its trigger, before step 58 links to it and step 59 fills it.
        std::vector<StepAction> a{S(QStringLiteral("CREATE TABLE CONSORZIO ("
                                                   " ID INTEGER NOT NULL,"
                                                   " DESCRIZIONE VARCHAR(124) NOT NULL,"
                                                   " NOTE VARCHAR(124),"
                                                   " CONSTRAINT PK_CONSORZIO_ID PRIMARY KEY (ID))"))};
        addIdGenerator(a, QStringLiteral("CONSORZIO"), QStringLiteral("GEN_CONSORZIO_ID"),
                       QStringLiteral("CONSORZIO_BI"));
        step(57, "Creata tabella CONSORZIO", std::move(a));
    }
    // The new columns are NULL in existing rows, so the foreign keys can be created without
    // preparing any data. Both ID_CONSORZIO and ID_CONSORZIO_SUPERO refer to CONSORZIO, in
    // DISCIPLINARE and in DISCIPLINARE_VAR. In DISCIPLINARE_RESE_APPO the same two columns get no
    // foreign key, so the database does not check the ids stored there.
    step(58, "DISCIPLINARE: consorzi, luogo, podere, appezzamento e quantità",
         {S(QStringLiteral("ALTER TABLE DISCIPLINARE ADD ID_CONSORZIO INTEGER, ADD ID_CONSORZIO_SUPERO INTEGER, "
                           "ADD LUOGO INTEGER, ADD PODERE INTEGER, ADD APPEZZAMENTO INTEGER, ADD NOTE VARCHAR(240), "
                           "ADD SUPERFICIE DECIMAL(8,2), ADD ID_RAGGRUPPAMENTO INTEGER, ADD EURO_TOT DECIMAL(5,2), "
                           "ADD QLI_TOT DECIMAL(3,2), ADD QLI_HA_VERBALE DECIMAL(3,2), "
                           "ADD QLI_HA_VERBALE_SUPERO DECIMAL(3,2)")),
          S(fk(QStringLiteral("DISCIPLINARE"), QStringLiteral("FK_DISC_CONS"), QStringLiteral("ID_CONSORZIO"),
               QStringLiteral("CONSORZIO"))),
          S(fk(QStringLiteral("DISCIPLINARE"), QStringLiteral("FK_DISC_CONS_SUP"), QStringLiteral("ID_CONSORZIO_SUPERO"),
               QStringLiteral("CONSORZIO"))),
          S(fk(QStringLiteral("DISCIPLINARE"), QStringLiteral("FK_DISC_LUO"), QStringLiteral("LUOGO"),
               QStringLiteral("LUOGO"))),
          S(fk(QStringLiteral("DISCIPLINARE"), QStringLiteral("FK_DISC_POD"), QStringLiteral("PODERE"),
               QStringLiteral("PODERE"))),
          S(fk(QStringLiteral("DISCIPLINARE"), QStringLiteral("FK_DISC_APZ"), QStringLiteral("APPEZZAMENTO"),
               QStringLiteral("APPEZZAMENTO"))),
          S(QStringLiteral("ALTER TABLE DISCIPLINARE_VAR ADD ID_CONSORZIO INTEGER, ADD ID_CONSORZIO_SUPERO INTEGER")),
          S(fk(QStringLiteral("DISCIPLINARE_VAR"), QStringLiteral("FK_DISC_VAR_CONS"), QStringLiteral("ID_CONSORZIO"),
               QStringLiteral("CONSORZIO"))),
          S(fk(QStringLiteral("DISCIPLINARE_VAR"), QStringLiteral("FK_DISC_VAR_CONS_SUP"),
               QStringLiteral("ID_CONSORZIO_SUPERO"), QStringLiteral("CONSORZIO"))),
          S(QStringLiteral("ALTER TABLE DISCIPLINARE_RESE_APPO ADD ID_CONSORZIO INTEGER, "
                           "ADD ID_CONSORZIO_SUPERO INTEGER"))});
    // No ID is given, so these inserts depend on the trigger created in step 57; without it the
    // NOT NULL on ID would refuse them. With the generator at 999 and nothing inserted in between,
    // the four rows get 1000 to 1003.
    step(59, "CONSORZIO: inseriti i consorzi di tutela",
         {S(QStringLiteral("INSERT INTO CONSORZIO (DESCRIZIONE) VALUES ('ASOLO DOCG')")),
          S(QStringLiteral("INSERT INTO CONSORZIO (DESCRIZIONE) VALUES ('VALDO CONEGLIANO DOCG')")),
          S(QStringLiteral("INSERT INTO CONSORZIO (DESCRIZIONE) VALUES ('PROSECCO DOC')")),
          S(QStringLiteral("INSERT INTO CONSORZIO (DESCRIZIONE) VALUES ('NO CONSORZIO')"))});
    // Once this column accepts NULL, a row can name its consortium through the ID_CONSORZIO of
    // step 58 alone. Code that reads CONSORZIO can no longer count on a value.
    step(60, "DISCIPLINARE: CONSORZIO facoltativo",
         {S(QStringLiteral("ALTER TABLE DISCIPLINARE ALTER CONSORZIO DROP NOT NULL"))});
    // LUOGO, PODERE and APPEZZAMENTO are checked by foreign keys, while ID_DOCUMENTO and ID_RIGA
    // are plain numbers that whoever writes them must keep right. Dropping FK_RACCOLTA_DISC comes
    // last and is therefore the recorded action, so its error text is the one that reaches the
    // step's row.
    step(61, "RACCOLTA: luogo, podere, appezzamento e documento",
         {S(QStringLiteral("ALTER TABLE RACCOLTA ADD LUOGO INTEGER, ADD PODERE INTEGER, ADD APPEZZAMENTO INTEGER, "
                           "ADD ID_DOCUMENTO INTEGER, ADD ID_RIGA INTEGER")),
          S(fk(QStringLiteral("RACCOLTA"), QStringLiteral("FK_RACC_LUO"), QStringLiteral("LUOGO"),
               QStringLiteral("LUOGO"))),
          S(fk(QStringLiteral("RACCOLTA"), QStringLiteral("FK_RACC_POD"), QStringLiteral("PODERE"),
               QStringLiteral("PODERE"))),
          S(fk(QStringLiteral("RACCOLTA"), QStringLiteral("FK_RACC_APZ"), QStringLiteral("APPEZZAMENTO"),
               QStringLiteral("APPEZZAMENTO"))),
          S(QStringLiteral("ALTER TABLE RACCOLTA DROP CONSTRAINT FK_RACCOLTA_DISC"))});
    // The new column starts as a copy of VARIETA_COLTURA, so both name the same variety until one
    // is changed. Creating each foreign key checks the rows already there: a plot pointing at a
    // missing variety makes the ADD CONSTRAINT fail, which is noted while the run continues.
    step(62, "APPEZZAMENTO: aggiunto VARIETA_SPECIFICA",
         {S(QStringLiteral("ALTER TABLE APPEZZAMENTO ADD VARIETA_SPECIFICA INTEGER")),
          S(QStringLiteral("update APPEZZAMENTO  SET VARIETA_SPECIFICA = VARIETA_COLTURA")),
          S(fk(QStringLiteral("APPEZZAMENTO"), QStringLiteral("FK_APZ_VAR"), QStringLiteral("VARIETA_COLTURA"),
               QStringLiteral("VARIETA_COLTURA"))),
          S(fk(QStringLiteral("APPEZZAMENTO"), QStringLiteral("FK_APZ_VAR_S"), QStringLiteral("VARIETA_SPECIFICA"),
               QStringLiteral("VARIETA_COLTURA")))});
    // The generator must be aligned before the inserts, since both draw their ids from it: if it
    // then stands at 1204 and nothing else uses it meanwhile, the types get 1205 and 1206. If the
    // alignment throws, neither insert is tried.
    step(63, "TIPO_ALERT: nuovi tipi PIANO COLTURALE e ALTRO",
         {D(alignUniqueIdWithAlertTypes), S(newAlertType("PIANO COLTURALE")), S(newAlertType("ALTRO"))});
    // The last key ties all five columns together: an event that fills them all must name a plot
    // that really lies in that account, company, place and farm, not just ids that exist one by
    // one. If one of the five is NULL this key checks nothing, and only the single-column keys
    // apply. It needs a matching unique key on APPEZZAMENTO, whose ID pairs with the event's
    // APPEZZAMENTO.
    step(64, "EVENTO: aggiunti AZIENDA, PODERE e APPEZZAMENTO",
         {S(QStringLiteral("ALTER TABLE EVENTO ADD AZIENDA INTEGER, ADD PODERE INTEGER, ADD APPEZZAMENTO INTEGER")),
          S(fk(QStringLiteral("EVENTO"), QStringLiteral("FK_EVENTO_AZ"), QStringLiteral("AZIENDA"),
               QStringLiteral("AZIENDA"))),
          S(fk(QStringLiteral("EVENTO"), QStringLiteral("FK_EVENTO_POD"), QStringLiteral("PODERE"),
               QStringLiteral("PODERE"))),
          S(fk(QStringLiteral("EVENTO"), QStringLiteral("FK_EVENTO_APZ"), QStringLiteral("APPEZZAMENTO"),
               QStringLiteral("APPEZZAMENTO"))),
          S(fk(QStringLiteral("EVENTO"), QStringLiteral("FK_EVENTO_APPEZZAMENTO"),
               QStringLiteral("ACCOUNT, AZIENDA, LUOGO, PODERE, APPEZZAMENTO"), QStringLiteral("APPEZZAMENTO"),
               QStringLiteral("ACCOUNT, AZIENDA, LUOGO, PODERE, ID")))});
}

} // namespace orv::schema
