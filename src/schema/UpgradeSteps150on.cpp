// Upgrade steps from 150 of the main database.
#include "UpgradeSteps.h"
#include "UpgradeSteps65to129Internal.h"
#include "BaseSchema.h"

#include "data/Db.h"
#include "base/InvoiceLine.h"
#include "data/ListColumns.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace orv::schema {

namespace {

// What the catalogue says of a column: whether it is there, its type, its
// place among the table's columns and whether it refuses NULL.
struct ColumnShape {
    bool exists = false;
    bool blob = false;
    int length = 0;
    int position = 0;
    bool notNull = false;
};

// Every column of a table, by name, in one read.
QHash<QString, ColumnShape> shapesOf(const QSqlDatabase& db, const QString& table) {
    QHash<QString, ColumnShape> out;
    db::inTransaction(db, [&] {
        QSqlQuery q = db::exec(db,
                               QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH, "
                                              "rf.RDB$FIELD_POSITION, COALESCE(rf.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS rf "
                                              "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                              "WHERE rf.RDB$RELATION_NAME = :T"),
                               {{QStringLiteral("T"), table}});
        while (q.next())
            out.insert(q.value(0).toString(),
                       ColumnShape{true, q.value(1).toInt() == 261, q.value(2).toInt(), q.value(3).toInt(),
                                   q.value(4).toInt() != 0});
    });
    return out;
}

ColumnShape shapeOf(const QSqlDatabase& db, const QString& table, const QString& column) {
    return shapesOf(db, table).value(column);
}

// One statement committed on its own.
void ddl(const QSqlDatabase& db, const QString& sql) {
    db::inTransaction(db, [&] { db::execRaw(db, sql); });
}

// Gives the columns of `table` the type `type` through columns of their
// own: the engine changes neither a text into a text blob nor a text into
// a shorter one in place. The values are copied whole (one pass over the
// table for all of them), each column keeps its place and its NOT NULL.
// A run stopped anywhere is completed by the next: the new columns are
// added and filled beside the old ones, and the old ones give way to them
// (dropped, the new ones renamed, put in their places and made NOT NULL
// where the old ones were) in one statement, so that the table is either
// as it was, with new columns that a next run makes again, or finished. A
// column already of a blob type, when a blob is asked, or missing from the
// table, is left as it is.
void retype(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QString& type) {
    const bool toBlob = type.startsWith(QLatin1String("BLOB"));
    struct Move {
        QString column, aside;
        ColumnShape old;
    };
    QList<Move> moves;
    QStringList stale, orphans;
    const QHash<QString, ColumnShape> shapes = shapesOf(db, table);
    for (const QString& column : columns) {
        const Move m{column, column + QStringLiteral("_N"), shapes.value(column)};
        const bool asideThere = shapes.contains(m.aside);
        if (m.old.exists && asideThere)
            stale << QStringLiteral("DROP %1").arg(m.aside);   // a run stopped before it finished
        else if (!m.old.exists && asideThere)
            orphans << m.aside;   // left so by an earlier version of this step: the values are there
        if (!m.old.exists || (toBlob && m.old.blob))
            continue;
        moves << m;
    }
    if (!stale.isEmpty())
        ddl(db, QStringLiteral("ALTER TABLE %1 %2").arg(table, stale.join(QStringLiteral(", "))));
    if (!moves.isEmpty()) {
        QStringList adds, sets;
        for (const Move& m : moves) {
            adds << QStringLiteral("ADD %1 %2").arg(m.aside, type);
            sets << QStringLiteral("%1 = %2").arg(m.aside, m.column);
        }
        ddl(db, QStringLiteral("ALTER TABLE %1 %2").arg(table, adds.join(QStringLiteral(", "))));
        ddl(db, QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))));
    }
    if (moves.isEmpty() && orphans.isEmpty())
        return;
    // One statement, so one commit: the old columns dropped, the new ones
    // renamed and put back in their places, the first first so that each
    // lands where it was, NOT NULL where the old one was.
    QList<Move> placed = moves;
    std::sort(placed.begin(), placed.end(), [](const Move& a, const Move& b) { return a.old.position < b.old.position; });
    QStringList finish;
    for (const Move& m : moves)
        finish << QStringLiteral("DROP %1").arg(m.column);
    for (const Move& m : moves)
        finish << QStringLiteral("ALTER %1 TO %2").arg(m.aside, m.column);
    for (const QString& aside : orphans)
        finish << QStringLiteral("ALTER %1 TO %2").arg(aside, aside.chopped(2));
    for (const Move& m : placed) {
        finish << QStringLiteral("ALTER %1 POSITION %2").arg(m.column).arg(m.old.position + 1);
        if (m.old.notNull)
            finish << QStringLiteral("ALTER %1 SET NOT NULL").arg(m.column);
    }
    ddl(db, QStringLiteral("ALTER TABLE %1 %2").arg(table, finish.join(QStringLiteral(", "))));
}

// Where a list that steps 151 to 156 rebuilt as a text blob belongs: right
// after the column `after`, as a new database has it, refusing NULL where
// the base declares it so. The tables in the order the mend takes them.
struct ListPlace {
    const char* table;
    const char* column;
    const char* after;
    bool notNull;
};
constexpr ListPlace kRebuiltLists[] = {
    {"ORE_OPERATORI", "LUOGHI_IDS", "LUOGHI", true},
    {"ORE_OPERATORI", "PODERI_IDS", "PODERI", true},
    {"ORE_OPERATORI", "APPEZZAMENTI_IDS", "APPEZZAMENTI", true},
    {"ORE_OPERATORI", "NOME_LUOGHI", "APPEZZAMENTI_IDS", false},
    {"LAVORAZIONI", "LUOGHI_IDS", "LUOGHI", true},
    {"LAVORAZIONI", "PODERI_IDS", "PODERI", true},
    {"LAVORAZIONI", "APPEZZAMENTI_IDS", "APPEZZAMENTI", true},
    {"LAVORAZIONI", "NOME_LUOGHI", "APPEZZAMENTI_IDS", false},
    {"LAVORAZIONI_PROG", "LUOGHI_IDS", "LUOGHI", false},
    {"LAVORAZIONI_PROG", "PODERI_IDS", "PODERI", false},
    {"LAVORAZIONI_PROG", "NOME_PODERI", "PODERI_IDS", false},
    {"LAVORAZIONI_PROG", "APPEZZAMENTI_IDS", "APPEZZAMENTI", false},
    {"TRATTAMENTI", "LUOGHI_IDS", "AZIENDA", false},
    {"TRATTAMENTI", "PODERI_IDS", "LUOGHI_IDS", false},
    {"TRATTAMENTI", "APPEZZAMENTI_IDS", "PODERI_IDS", false},
    {"TRATTAMENTI", "NOME_OPERATORE", "NOME_PRODOTTO", false},
    {"TRATTAMENTI", "NOME_APPEZZAMENTI", "CTRL_NON_VALUTABILI", false},
    {"TRATTAMENTI_PROG", "LUOGHI_IDS", "AZIENDA", false},
    {"TRATTAMENTI_PROG", "PODERI_IDS", "LUOGHI_IDS", false},
    {"TRATTAMENTI_PROG", "APPEZZAMENTI_IDS", "PODERI_IDS", false},
    {"TRATTAMENTI_PROG", "NOME_OPERATORE", "PDF_QTA_LUOGO", false},
    {"TRATTAMENTI_PROG", "NOME_APPEZZAMENTI", "FITO_NREG", false},
    {"TIPO_TRATTAMENTO", "LUOGHI_IDS", "COLORE", false},
    {"TIPO_TRATTAMENTO", "PODERI_IDS", "ID_MODELLO_MASTER", false},
    {"TIPO_TRATTAMENTO", "APPEZZAMENTI_IDS", "PODERI_IDS", false},
    {"FITO_APPO", "LUOGHI_IDS", "AZIENDA_TERZISTA_NOME", false},
    {"FITO_APPO", "PODERI_IDS", "LUOGHI_IDS", false},
    {"FITO_APPO", "APPEZZAMENTI_IDS", "N_PODERI", false},
    {"FITO_APPO", "OPERATORI_IDS", "VELOCITA", false},
    {"EVENTO", "APPEZZAMENTI_IDS", "ATTREZZATURE_IDS", false},
    {"APPEZZAMENTO", "FOGLI", "DISTANZA_PALI", false},
    {"APPEZZAMENTO", "MAPPALI", "FOGLI", false},
    {"TARATURA_ATR", "PODERI_EROGAZIONE", "BOTTI_PER_SUPERFICIE", false},
};

// Puts the rebuilt lists of `table` back where a new database has them and
// makes them refuse NULL where they should: an earlier version of the
// rebuild, stopped half way, left some at the record's end and without
// NOT NULL, and noted the step done. A NULL there first becomes the empty
// list the writers write (an empty text; the row's copies follow through
// the table's trigger). A list already in its place and as it should be is
// left as it is, and so is one whose neighbour is missing (a table of
// another shape). A list that the earlier rebuild left under its aside name,
// or beside a copy it had not yet dropped, is first made a text blob under
// its own name (the field events' list keeps its own width and is only
// placed). Stopped anywhere, a second run completes it: the empty lists are
// written before, and the places and NOT NULL in one statement.
void mendListPlaces(const QSqlDatabase& db, const QString& table) {
    if (table != QLatin1String("EVENTO")) {
        QStringList lists;
        for (const ListPlace& l : kRebuiltLists)
            if (table == QLatin1String(l.table))
                lists << QLatin1String(l.column);
        retype(db, table, lists, QStringLiteral("BLOB SUB_TYPE TEXT"));
    }
    const QHash<QString, ColumnShape> shapes = shapesOf(db, table);
    QStringList order = shapes.keys();
    std::sort(order.begin(), order.end(),
              [&](const QString& a, const QString& b) { return shapes[a].position < shapes[b].position; });
    QStringList placed, unguarded;
    for (const ListPlace& l : kRebuiltLists) {
        const QString column = QLatin1String(l.column);
        if (table != QLatin1String(l.table) || !shapes.contains(column))
            continue;
        if (shapes.contains(QLatin1String(l.after)))
            placed << column;
        if (l.notNull && !shapes[column].notNull)
            unguarded << column;
    }
    // The order a new database has: each list right after its neighbour,
    // the other columns as they stand.
    QStringList target = order;
    for (const QString& column : placed)
        target.removeOne(column);
    for (const ListPlace& l : kRebuiltLists)
        if (table == QLatin1String(l.table) && placed.contains(QLatin1String(l.column)))
            target.insert(target.indexOf(QLatin1String(l.after)) + 1, QLatin1String(l.column));
    QStringList finish;
    if (target != order)
        for (int i = 0; i < target.size(); ++i)   // the first first, so that each lands in its place
            if (placed.contains(target[i]))
                finish << QStringLiteral("ALTER %1 POSITION %2").arg(target[i]).arg(i + 1);
    for (const QString& column : unguarded)
        finish << QStringLiteral("ALTER %1 SET NOT NULL").arg(column);
    if (finish.isEmpty())
        return;
    if (!unguarded.isEmpty())
        db::inTransaction(db, [&] {
            for (const QString& column : unguarded)
                db::execRaw(db, QStringLiteral("UPDATE %1 SET %2 = '' WHERE %2 IS NULL").arg(table, column));
        });
    ddl(db, QStringLiteral("ALTER TABLE %1 %2").arg(table, finish.join(QStringLiteral(", "))));
}

} // namespace

void appendSteps150on(std::vector<UpgradeStep>& steps) {
    // ---- Id lists of the work done ----
    // The lists of places, farms and plots that treatments, their plans and
    // models, contractor works, operator hours and field events keep hold the
    // largest estate's: 500 plots of ten-digit ids with their commas (5,500),
    // 250 farms or places (2,750), as the planned works do. The procedure
    // that expands a list in SQL takes the longest of them. Step 151 makes
    // them text blobs.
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
    // ---- Lists as text blobs ----
    // A list the program composes (ids of places, farms and plots, the names
    // of a planned work's farms and of the places of hours and works, the
    // operators of a treatment row, the simulator's scratch lists) has no
    // length to guess: it is kept as a text blob. A wide text column
    // costs every read, since the engine unpacks each record to its declared
    // size; a blob costs its few bytes of reference in the record. The field
    // events' plot list is the mobile app's and keeps the app's width (480),
    // as the events' writer holds it. The active ingredient a treatment row
    // copies takes what the product holds (256). The procedure that expands
    // a list in SQL takes a blob.
    steps.push_back(UpgradeStep{
        151, QStringLiteral("Liste di luoghi, poderi, appezzamenti e nomi come testi lunghi"),
        {StepAction::directly([](UpgradeRun& run) {
             const QSqlDatabase db = run.mainDb();
             const QString text = QStringLiteral("BLOB SUB_TYPE TEXT");
             const QStringList lists{QStringLiteral("LUOGHI_IDS"), QStringLiteral("PODERI_IDS"),
                                     QStringLiteral("APPEZZAMENTI_IDS")};
             for (const char* table : {"TRATTAMENTI_PROG", "TIPO_TRATTAMENTO", "FITO_APPO"})
                 retype(db, QLatin1String(table), lists, text);
             retype(db, QStringLiteral("TRATTAMENTI"), lists + QStringList{QStringLiteral("NOME_OPERATORE")}, text);
             for (const char* table : {"LAVORAZIONI", "ORE_OPERATORI"})
                 retype(db, QLatin1String(table), lists + QStringList{QStringLiteral("NOME_LUOGHI")}, text);
             retype(db, QStringLiteral("LAVORAZIONI_PROG"), lists + QStringList{QStringLiteral("NOME_PODERI")}, text);
             // The app's own width; a longer list, which the events' writer
             // never made, keeps the column as it is and is named here.
             const ColumnShape ev = shapeOf(db, QStringLiteral("EVENTO"), QStringLiteral("APPEZZAMENTI_IDS"));
             if (ev.exists && !ev.blob && ev.length > 480) {
                 int longer = 0;
                 db::inTransaction(db, [&] {
                     longer = db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM EVENTO "
                                                            "WHERE CHAR_LENGTH(APPEZZAMENTI_IDS) > 480"))
                                  .toInt();
                 });
                 if (longer == 0)
                     retype(db, QStringLiteral("EVENTO"), {QStringLiteral("APPEZZAMENTI_IDS")},
                            QStringLiteral("VARCHAR(480)"));
                 else
                     run.report(QStringLiteral("EVENTO: %1 liste di appezzamenti oltre 480 caratteri, colonna lasciata "
                                               "a %2")
                                    .arg(longer)
                                    .arg(ev.length));
             }
         }),
         StepAction::statement(
             QStringLiteral("ALTER TABLE TRATTAMENTI ALTER COLUMN PRINCIPIO_ATTIVO TYPE VARCHAR(256)")),
         StepAction::statement(
             QStringLiteral("ALTER TABLE TRATTAMENTI_PROG ALTER COLUMN PRINCIPIO_ATTIVO TYPE VARCHAR(256)")),
         StepAction::script(steps65::getIntegerListBlobProcedure())}});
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
    // ---- A plot's sheets and parcels, a calibration's text per place ----
    // The sheets and parcels a plot takes from the crop plan (a group of 60
    // parcels and more) and a calibration's litres per place (a text for
    // each of the treatment's places) are lists the program composes: text
    // blobs, in their places, their values whole.
    steps.push_back(UpgradeStep{
        153, QStringLiteral("Fogli e mappali degli appezzamenti, erogazione per luogo come testi lunghi"),
        {StepAction::directly([](UpgradeRun& run) {
            const QSqlDatabase db = run.mainDb();
            const QString text = QStringLiteral("BLOB SUB_TYPE TEXT");
            retype(db, QStringLiteral("APPEZZAMENTO"), {QStringLiteral("FOGLI"), QStringLiteral("MAPPALI")}, text);
            retype(db, QStringLiteral("TARATURA_ATR"), {QStringLiteral("PODERI_EROGAZIONE")}, text);
        })}});
    // A treatment row names the plots it was done on: " TUTTI APZ", or the
    // farm and the names of the plots chosen on it, one a line. That is a
    // list the program composes, kept as a text blob like the row's other
    // lists; so are a planned row's operators' names, as a recorded row's
    // already are. The unit a row copies takes what the product and the
    // fertiliser hold (16); the active ingredients take the longest the
    // row composes: a product's 256, or a fertiliser's "N-P-K " (6), its
    // composition (128), "  Altro  " (9) and its other elements (128): 271.
    steps.push_back(UpgradeStep{
        154, QStringLiteral("Trattamenti: appezzamenti e operatori testi lunghi, UM e principio attivo"),
        {StepAction::directly([](UpgradeRun& run) {
             const QSqlDatabase db = run.mainDb();
             const QString text = QStringLiteral("BLOB SUB_TYPE TEXT");
             retype(db, QStringLiteral("TRATTAMENTI"), {QStringLiteral("NOME_APPEZZAMENTI")}, text);
             retype(db, QStringLiteral("TRATTAMENTI_PROG"),
                    {QStringLiteral("NOME_APPEZZAMENTI"), QStringLiteral("NOME_OPERATORE")}, text);
             for (const char* table : {"TRATTAMENTI", "TRATTAMENTI_PROG"})
                 for (const auto& [column, length] : {std::pair{"UM", 16}, std::pair{"PRINCIPIO_ATTIVO", 271}}) {
                     const ColumnShape c = shapeOf(db, QLatin1String(table), QLatin1String(column));
                     if (c.exists && !c.blob && c.length < length)
                         db::inTransaction(db, [&, column = column, length = length] {
                             db::execRaw(db, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)")
                                                 .arg(QLatin1String(table), QLatin1String(column))
                                                 .arg(length));
                         });
                 }
         })}});
    // A supplier's e-invoice line is kept as the exchange gives it: its
    // description holds up to 1000 characters, its quantity 12 digits, the
    // decimal comma and 8 decimals (21). The columns grow only where they
    // are shorter.
    steps.push_back(UpgradeStep{
        155, QStringLiteral("Documenti: descrizione e quantità delle righe come la fattura elettronica"),
        {StepAction::directly([](UpgradeRun& run) {
            const QSqlDatabase db = run.mainDb();
            for (const auto& [column, length] : {std::pair{"DESCRIZIONE_ART", 1000}, std::pair{"QTA_STR", 21}}) {
                const ColumnShape c = shapeOf(db, QStringLiteral("DOCUMENTI_GEST"), QLatin1String(column));
                if (c.exists && !c.blob && c.length < length)
                    db::inTransaction(db, [&, column = column, length = length] {
                        db::execRaw(db, QStringLiteral("ALTER TABLE DOCUMENTI_GEST ALTER COLUMN %1 TYPE VARCHAR(%2)")
                                            .arg(QLatin1String(column))
                                            .arg(length));
                    });
            }
        })}});
    // ---- A copy of each id list in its row ----
    // Every read of a list kept as a text blob opens it, at about the cost
    // of its row. Each id list of places, farms and plots gets beside it a
    // copy in the row, filled by the table's trigger from the list on every
    // insert and update (data/ListColumns.h), so that a read takes a list
    // from its row and opens the blob only for a long one. The copies of
    // the rows there are filled here. The sign's scratch column of the
    // active ingredient (a product's, or a fertiliser's composition and
    // other elements: up to 271) is a text blob like its other lists.
    steps.push_back(UpgradeStep{
        156, QStringLiteral("Liste di luoghi, poderi e appezzamenti: copia breve nella riga"),
        {StepAction::directly([](UpgradeRun& run) {
            const QSqlDatabase db = run.mainDb();
            const auto change = [&](const QString& sql) { db::inTransaction(db, [&] { db::execRaw(db, sql); }); };
            retype(db, QStringLiteral("FITO_APPO"), {QStringLiteral("OPERATORI_IDS")}, QStringLiteral("BLOB SUB_TYPE TEXT"));
            for (const char* name : db::kTablesWithRowCopies) {
                const QString table = QLatin1String(name);
                QStringList adds, sets;
                QString someCopy;
                int longest = 0;
                for (const db::RowCopy& c : db::kRowCopies) {
                    const QString list = QLatin1String(c.list), copy = db::rowCopyColumn(list);
                    if (!shapeOf(db, table, list).blob)
                        continue;
                    if (!shapeOf(db, table, copy).exists)
                        adds << QStringLiteral("ADD %1 VARCHAR(%2) CHARACTER SET NONE").arg(copy).arg(c.chars);
                    sets << db::rowCopyStatements(list, c.chars);
                    someCopy = copy;
                    longest = std::max(longest, c.chars);
                }
                if (sets.isEmpty())
                    continue;
                if (!adds.isEmpty())
                    change(QStringLiteral("ALTER TABLE %1 %2").arg(table, adds.join(QStringLiteral(", "))));
                change(QStringLiteral("CREATE OR ALTER TRIGGER %1_LISTE_BREVI FOR %1 ACTIVE BEFORE INSERT OR UPDATE "
                                      "POSITION 0 AS DECLARE VARIABLE V VARCHAR(%2); BEGIN %3 END")
                           .arg(table)
                           .arg(longest)
                           .arg(sets.join(QLatin1Char(' '))));
                // Any update sets the copies through the trigger.
                change(QStringLiteral("UPDATE %1 SET %2 = NULL").arg(table, someCopy));
            }
        })}});
    // A line's note goes into the e-invoice's Descrizione beside its
    // description, which holds up to 1000 characters together: the billing
    // of counted work names there every plot worked. The note's column holds
    // as much; a column already as wide is left as it is.
    steps.push_back(UpgradeStep{
        157, QStringLiteral("Documenti: note della riga come la descrizione della fattura elettronica"),
        {StepAction::directly([](UpgradeRun& run) {
            const QSqlDatabase db = run.mainDb();
            const ColumnShape c = shapeOf(db, QStringLiteral("DOCUMENTI_GEST"), QStringLiteral("NOTE_ARTICOLO"));
            if (c.exists && !c.blob && c.length < kInvoiceLineText)
                db::inTransaction(db, [&] {
                    db::execRaw(db, QStringLiteral("ALTER TABLE DOCUMENTI_GEST ALTER COLUMN NOTE_ARTICOLO TYPE VARCHAR(%1)")
                                        .arg(kInvoiceLineText));
                });
        })}});
    // ---- The rebuilt lists in their places ----
    // An earlier version of steps 151 to 156 rebuilt each list in several
    // statements; a run stopped between them left lists at the end of the
    // record and the hours' and works' lists accepting NULL, with the step
    // noted done. Each table is mended on its own; a table as a new
    // database has it is left untouched.
    std::vector<StepAction> mends;
    QStringList mended;
    for (const ListPlace& l : kRebuiltLists)
        if (!mended.contains(QLatin1String(l.table))) {
            const QString table = QLatin1String(l.table);
            mended << table;
            mends.push_back(StepAction::directly([table](UpgradeRun& run) { mendListPlaces(run.mainDb(), table); }));
        }
    steps.push_back(UpgradeStep{158, QStringLiteral("Liste come testi lunghi al loro posto, NOT NULL dove previsto"),
                                std::move(mends)});
    // ---- Municipalities (reference database) ----
    // The installer left the municipalities' region empty: each takes its
    // province's, as a new installation now has it. Kept to run again where
    // the reference database was out of reach.
    steps.push_back(UpgradeStep{159, QStringLiteral("Riferimento: COMUNI_IT con la regione"),
                                {StepAction::statementOn({StepDb::Reference}, comuniRegionsSql())}});
}

} // namespace orv::schema
