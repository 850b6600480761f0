/*
 * Exercises deadline alerts, linked documents, record deletion with its files, and picture loading
 * against a temporary installation. The fixture fills a fresh database with a company, a place and
 * two farms, fixes the clock and replaces the user prompts with scripted ones. Tests write through
 * the Main role and read back through MainAux, so a check sees what has been committed and not
 * what is still pending. Answers must be scripted before the call that asks, and the questions and
 * messages it caused are read afterwards. Files on disk are checked beside the rows, because a
 * deletion has to keep the two in step.
 */
#include "StorageServer.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "TestInstallation.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/records/Documents.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"

#include <QLabel>
#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test::pictures;

namespace {

// Bound as :A by the fixture's helpers, and also the account part of the local and server-side
// picture names.
constexpr int kAccount = 100;
constexpr qint64 kAzienda = 501;
constexpr qint64 kLuogo = 601;
constexpr qint64 kPodere = 701;
constexpr qint64 kAltroPodere = 702;
// No ATTREZZATURE row is inserted for this id. Alerts and documents point to their owner by table
// name and id, so the tests need no real machine.
constexpr qint64 kMacchina = 9;

class AlertsDocumentsTest : public ::testing::Test {
protected:
    // The installation and the account connection come first because the inserts below go through
    // DBData. The clock is fixed at 10 March 2024 so that insertion dates can be compared with a
    // literal.
    void SetUp() override {
        inst = std::make_unique<orv::test::TestInstallation>(orv::test::TestInstallation::Options{.upgraded = true});
        inst->connectAccount(kAccount);
        prompter = orv::test::scriptedPrompter();
        Clock::set(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        write("INSERT INTO AZIENDA (ACCOUNT, ID, CODICE, NOME) VALUES (:A, :ID, 'AZ501', 'Azienda Prova')",
              {{"ID", kAzienda}});
        write("INSERT INTO LUOGO (ACCOUNT, ID, NOME) VALUES (:A, :ID, 'Luogo')", {{"ID", kLuogo}});
        // Both farms share the company and place and differ by id and code (P701, P702). The
        // second one shows that an operation on the first leaves its neighbour alone.
        for (const qint64 p : {kPodere, kAltroPodere})
            write("INSERT INTO PODERE (ACCOUNT, AZIENDA, LUOGO, ID, CODICE, NOME) VALUES (:A, :AZ, :L, :ID, :C, "
                  "'Podere')",
                  {{"AZ", kAzienda}, {"L", kLuogo}, {"ID", p}, {"C", QStringLiteral("P%1").arg(p)}});
    }
    // The clock is static state that outlives the fixture, so leaving it set would carry the fixed
    // date into later tests.
    void TearDown() override {
        Clock::reset();
        inst.reset();
    }

    // Builds the named values for a statement, starting from A = 100. Names are given without the
    // colon, and an entry called A would replace the account. The account is passed even to
    // statements that have no :A, such as an update by ID alone.
    static QVariantMap binds(std::initializer_list<std::pair<const char*, QVariant>> b) {
        QVariantMap m{{QStringLiteral("A"), kAccount}};
        for (const auto& [k, v] : b)
            m[QString::fromLatin1(k)] = v;
        return m;
    }
    // Runs on the Main role. With no unit of work open the change is visible to committed()
    // straight away; inside one it stays pending until that unit ends.
    void write(const char* sql, std::initializer_list<std::pair<const char*, QVariant>> b = {}) {
        DBData::instance().write(DbRole::Main, QString::fromLatin1(sql), binds(b));
    }
    // What another program sees: committed rows only.
    qint64 committed(const char* sql, std::initializer_list<std::pair<const char*, QVariant>> b = {}) {
        // A null or non-numeric value becomes 0, so an expected 0 does not tell null from zero.
        // Queries that pick a single column without ordering, such as SELECT ID, rely on the test
        // having one matching row.
        return DBData::instance().scalar(DbRole::MainAux, QString::fromLatin1(sql), binds(b)).toLongLong();
    }
    // Gives an empty record when the id is unknown. Its values are then invalid, so comparisons
    // with expected contents fail instead of reading past a missing row.
    QSqlRecord alertRow(qint64 id) {
        QSqlQuery q = DBData::instance().read(DbRole::MainAux, QStringLiteral("SELECT * FROM ALERT WHERE ID = :ID"),
                                              {{QStringLiteral("ID"), id}});
        return q.next() ? q.record() : QSqlRecord();
    }
    // Inserts just the row and returns its generated id; the file, where needed, is created
    // separately. DATA_SCADENZA is left out, so a new document has no due date, and FORMATO_FILE
    // is '.pdf' whatever extension the test later gives the file.
    qint64 addDocument(const QString& table, qint64 fromId, int type, qint64 company = kAzienda) {
        const qint64 id = db::nextId(DBData::instance().main(), QStringLiteral("GEN_DOCUMENTI_ID"));
        write("INSERT INTO DOCUMENTI (ACCOUNT, AZIENDA, ID, TIPO_DOCUMENTO, FROM_TABLE, FROM_ID, ANNO, "
              "DATA_INSERIMENTO, ID_TIPO_ALERT, FORMATO_FILE) VALUES (:A, :AZ, :ID, 'DOC', :T, :F, 2024, "
              "CURRENT_TIMESTAMP, :TA, '.pdf')",
              {{"AZ", company}, {"ID", id}, {"T", table}, {"F", fromId}, {"TA", type}});
        return id;
    }
    // Gives the local path for a document's file. The extension is passed without a dot, and tests
    // create the file there themselves with writeFile.
    QString docFile(qint64 company, qint64 id, const QString& ext) {
        return getFileNameEPathImgDB(kAccount, QStringLiteral("DOCUMENTI"), company, id, ext, QStringLiteral("IMG1"));
    }
    // Shortens the call by fixing the description and note. A doc of 0 means no linked document,
    // and company is a QVariant so that it can be passed on in the same form as a record's field.
    bool alert(const QString& table, qint64 fromId, int type, const QDate& due, qint64 doc = 0,
               const QVariant& company = kAzienda, const Decimal& amount = Decimal(), const QString& kind = {}) {
        return InserisciAggiornaAlert(QStringLiteral("Scadenza"), table, QStringLiteral("nota"), due, fromId, doc,
                                      type, company, amount, kind, QString());
    }

    // Held by pointer so that SetUp can build it with options and TearDown can destroy it before
    // the other members go.
    std::unique_ptr<orv::test::TestInstallation> inst;
    // Tests assign answers before a call and inspect questions and messages after it.
    std::shared_ptr<ScriptedPrompter> prompter;
};

} // namespace

// The second call has the same table, owner and type, so it moves the existing row. The due date
// and insertion date follow the new call, while ATTIVO keeps what the user chose.
TEST_F(AlertsDocumentsTest, TheSameDeadlineWrittenTwiceGivesOneAlert) {
    ASSERT_TRUE(alert(QStringLiteral("PODERE"), kPodere, alert::ContrattoPodere, QDate(2025, 1, 31)));
    const qint64 id = committed("SELECT ID FROM ALERT WHERE ACCOUNT = :A");
    QSqlRecord r = alertRow(id);
    EXPECT_EQ(r.value("ATTIVO").toString(), QStringLiteral("TRUE"));
    EXPECT_EQ(r.value("TIPO_ALERT").toString(), QStringLiteral("CONTRATTO PODERE"));
    EXPECT_EQ(r.value("DATA_INSERIMENTO").toDate(), QDate(2024, 3, 10));

    // Switched off in the alerts console, then the contract date picked again.
    write("UPDATE ALERT SET ATTIVO = 'FALSE' WHERE ID = :ID", {{"ID", id}});
    // A later day lets the check tell a refreshed insertion date (2 April) from the original one
    // (10 March).
    Clock::set(QDateTime(QDate(2024, 4, 2), QTime(10, 0)));
    ASSERT_TRUE(alert(QStringLiteral("PODERE"), kPodere, alert::ContrattoPodere, QDate(2026, 6, 30)));

    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 1);
    // Reading by the id saved earlier shows that the row was updated in place, not deleted and
    // inserted again under a new id.
    r = alertRow(id);
    EXPECT_EQ(r.value("DATA_SCADENZA").toDate(), QDate(2026, 6, 30));
    EXPECT_EQ(r.value("DATA_INSERIMENTO").toDate(), QDate(2024, 4, 2));
    EXPECT_EQ(r.value("ATTIVO").toString(), QStringLiteral("FALSE"));
    // Going through text makes a null amount read as 0.0 as well, so this accepts either form of
    // "no amount".
    EXPECT_EQ(r.value("IMPORTO").toString().toDouble(), 0.0);
    EXPECT_TRUE(prompter->messages.isEmpty());
}

// Looking up an existing alert must not depend on the company or type rows still being there;
// otherwise the second call would miss the alert and try to insert another.
TEST_F(AlertsDocumentsTest, AnAlertWhoseCompanyOrTypeVanishedIsStillFound) {
    const qint64 custom = 1200;
    write("INSERT INTO TIPO_ALERT (ID, ACCOUNT, NOME, TABELLA) VALUES (:ID, :A, 'POLIZZA', 'PODERE')",
          {{"ID", custom}});
    // No AZIENDA row has id 999, so this alert belongs to a company that does not exist from the
    // start.
    ASSERT_TRUE(alert(QStringLiteral("PODERE"), kPodere, int(custom), QDate(2025, 1, 1), 0, 999));
    write("DELETE FROM TIPO_ALERT WHERE ID = :ID", {{"ID", custom}});

    ASSERT_TRUE(alert(QStringLiteral("PODERE"), kPodere, int(custom), QDate(2025, 2, 1), 0, 999));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 1);
    const QSqlRecord r = alertRow(committed("SELECT ID FROM ALERT WHERE ACCOUNT = :A"));
    EXPECT_EQ(r.value("DATA_SCADENZA").toDate(), QDate(2025, 2, 1));
    // The type's row is gone by now, so the name can come only from what the first write stored in
    // the alert itself.
    EXPECT_EQ(r.value("TIPO_ALERT").toString(), QStringLiteral("POLIZZA"));

    // A new deadline of a type that does not exist cannot be written: told.
    EXPECT_FALSE(alert(QStringLiteral("PODERE"), kAltroPodere, int(custom), QDate(2025, 2, 1)));
    // The other farm has no alert to move, so this call would have to insert one and fails on the
    // missing type. The failure reaches the user as a message and the caller as false.
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Errore inserimento / modifica Alert"));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 1);
}

// Which row a deadline moves depends on its type. For the machine's insurance the document id is
// not part of the key; for the other type used here, the document and the kind of deadline are.
TEST_F(AlertsDocumentsTest, KeyRuleOfDocumentDeadlines) {
    const QString macchina = QStringLiteral("ATTREZZATURE");
    ASSERT_TRUE(alert(macchina, kMacchina, alert::AssicurazioneAttrezzatura, QDate(2025, 5, 1)));
    // A document of a shared type moves the machine's own insurance alert.
    ASSERT_TRUE(alert(macchina, kMacchina, alert::AssicurazioneAttrezzatura, QDate(2025, 6, 1), 55));
    // The first call had document 0 and the second 55, yet one row remains and it takes over the
    // new document id. No DOCUMENTI row 55 exists, so the link is stored without one.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 1);
    EXPECT_EQ(committed("SELECT ID_DOCUMENTO FROM ALERT WHERE ACCOUNT = :A"), 55);

    // Another type: one alert per document and kind, each moved in place.
    const int type = alert::ContrattoAppezzamento;
    // The negative amount is deliberate: -3 must not be stored as given, and the check below reads
    // it back as 0.
    ASSERT_TRUE(alert(macchina, kMacchina, type, QDate(2025, 7, 1), 55, kAzienda, Decimal(-3),
                      alert::kScadenzaDocumento));
    ASSERT_TRUE(alert(macchina, kMacchina, type, QDate(2025, 8, 1), 55, kAzienda, Decimal(500), alert::kScadenzaRata));
    // Same document, type and kind as the line before, so that row moves from 1 August and 500 to
    // 1 September and 600. Three calls of this type therefore leave two rows, one DOCUMENTO and
    // one RATA.
    ASSERT_TRUE(alert(macchina, kMacchina, type, QDate(2025, 9, 1), 55, kAzienda, Decimal(600), alert::kScadenzaRata));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A AND ID_TIPO_ALERT = :T", {{"T", type}}), 2);
    EXPECT_EQ(committed("SELECT CAST(IMPORTO AS INTEGER) FROM ALERT WHERE TIPO_SCADENZA = 'DOCUMENTO'"), 0);
    EXPECT_EQ(committed("SELECT CAST(IMPORTO AS INTEGER) FROM ALERT WHERE TIPO_SCADENZA = 'RATA'"), 600);
    EXPECT_EQ(DBData::instance()
                  .scalar(DbRole::MainAux, QStringLiteral("SELECT DATA_SCADENZA FROM ALERT WHERE TIPO_SCADENZA = 'RATA'"))
                  .toDate(),
              QDate(2025, 9, 1));
}

// Missing key parts are refused silently: the call returns false with no message, unlike a
// database failure, which is reported.
TEST_F(AlertsDocumentsTest, NothingIsWrittenWithoutTypeOwnerOrCompany) {
    // In order: type 0, owner 0, then a company that is null, zero and not a number. Each case
    // spoils one argument and keeps the other two valid, so a refusal can be traced to it.
    const QList<std::tuple<int, qint64, QVariant>> cases = {
        {0, kPodere, kAzienda},          {alert::ContrattoPodere, 0, kAzienda},
        {alert::ContrattoPodere, kPodere, QVariant()}, {alert::ContrattoPodere, kPodere, 0},
        {alert::ContrattoPodere, kPodere, QStringLiteral("abc")},
    };
    for (const auto& [type, owner, company] : cases)
        EXPECT_FALSE(InserisciAggiornaAlert(QStringLiteral("x"), QStringLiteral("PODERE"), QString(),
                                            QDate(2025, 1, 1), owner, 0, type, company, Decimal(), QString(),
                                            QString()));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 0);
    EXPECT_TRUE(prompter->messages.isEmpty());
}

// A description or note longer than the alert's column is refused naming
// the field, never cut: nothing is written, and an editor's confirmation
// fails with the same words.
TEST_F(AlertsDocumentsTest, ATextLongerThanItsColumnIsRefusedNotCut) {
    // Exactly 160 characters is the upper limit for the description and must be stored whole; one
    // more is refused below.
    const QString longest(160, QLatin1Char('D'));
    ASSERT_TRUE(InserisciAggiornaAlert(longest, QStringLiteral("PODERE"), QString(), QDate(2025, 1, 31), kPodere, 0,
                                       alert::ContrattoPodere, kAzienda, Decimal(), QString(), QString()));
    EXPECT_EQ(alertRow(committed("SELECT ID FROM ALERT WHERE ACCOUNT = :A")).value("DESCRIZIONE").toString(), longest);
    // Removes the accepted alert, so that the count of 0 after each refused case really means
    // nothing was written.
    write("DELETE FROM ALERT");
    struct Case {
        const char* name;
        QString description, note, refusal;
    };
    // Each text is one character over its limit: 160 + 1 = 161 for the description, 641 against
    // 640 for the note. The other field stays short, so the refusal must name the right one.
    const Case cases[] = {
        {"description", longest + QLatin1Char('X'), QString(),
         QStringLiteral("Alert: Testo troppo lungo in «Descrizione»: al massimo 160 caratteri (ne ha 161). "
                        "Nulla è stato registrato.")},
        {"note", QStringLiteral("Contratto"), QString(641, QLatin1Char('n')),
         QStringLiteral("Alert: Testo troppo lungo in «Note»: al massimo 640 caratteri (ne ha 641). "
                        "Nulla è stato registrato.")},
    };
    // Both ways in are tried with the same arguments. InserisciAggiornaAlert shows the refusal and
    // returns false, while writeDeadlineAlert throws it as a DbError so that an editor's
    // confirmation can fail with it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(InserisciAggiornaAlert(c.description, QStringLiteral("PODERE"), c.note, QDate(2025, 1, 31),
                                            kPodere, 0, alert::ContrattoPodere, kAzienda, Decimal(), QString(),
                                            QString()));
        EXPECT_EQ(prompter->lastMessage(), c.refusal);
        try {
            writeDeadlineAlert(c.description, QStringLiteral("PODERE"), c.note, QDate(2025, 1, 31), kPodere, 0,
                               alert::ContrattoPodere, kAzienda, Decimal(), QString(), QString());
            // Reached only when the call above did not throw.
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), c.refusal);
        }
        EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 0);
    }
}

// With a unit of work already open on Main, the alert must join it. If it committed on its own,
// the editor's half-finished changes would be saved with it and could no longer be cancelled.
TEST_F(AlertsDocumentsTest, AnAlertNeverCommitsAnEditorsPendingWork) {
    UnitOfWork editor(DbRole::Main);
    write("UPDATE PODERE SET NOME = 'In modifica' WHERE ID = :ID", {{"ID", kPodere}});
    ASSERT_TRUE(alert(QStringLiteral("PODERE"), kPodere, alert::ContrattoPodere, QDate(2025, 1, 31)));
    // The transaction is still open after a successful alert, so writing it neither committed nor
    // ended the editor's work.
    EXPECT_TRUE(DBData::instance().inTransaction(DbRole::Main));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM PODERE WHERE NOME = 'In modifica'"), 0);
    // Undoes the alert together with the farm's new name, since both were pending in the same
    // transaction.
    editor.rollback();
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM PODERE WHERE NOME = 'In modifica'"), 0);
}

// Moves the due date of documents that match table, owner and type together. Two documents match;
// one differs by type and one by owner, so a condition dropped from the update would show up here.
TEST_F(AlertsDocumentsTest, UpdateDocumentiAlertMovesTheDocumentsOfTheSameType) {
    const QString macchina = QStringLiteral("ATTREZZATURE");
    const qint64 a = addDocument(macchina, kMacchina, alert::AssicurazioneAttrezzatura);
    const qint64 b = addDocument(macchina, kMacchina, alert::AssicurazioneAttrezzatura);
    const qint64 bollo = addDocument(macchina, kMacchina, alert::BolloAttrezzatura);
    const qint64 other = addDocument(macchina, kMacchina + 1, alert::AssicurazioneAttrezzatura);
    updateDocumentiAlert(macchina, QString::number(kMacchina), alert::AssicurazioneAttrezzatura, QDate(2025, 3, 3));
    for (const qint64 id : {a, b, bollo, other}) {
        const QDate due = DBData::instance()
                              .scalar(DbRole::MainAux, QStringLiteral("SELECT DATA_SCADENZA FROM DOCUMENTI WHERE ID = :ID"),
                                      {{QStringLiteral("ID"), id}})
                              .toDate();
        // Documents left alone still have a null due date, which reads as an invalid QDate and
        // equals QDate().
        EXPECT_EQ(due, (id == a || id == b) ? QDate(2025, 3, 3) : QDate()) << id;
    }
}

// Runs the same deletion three times: declined, failing, then successful. The first two must leave
// everything as it was, or the later rounds would start from the wrong counts.
TEST_F(AlertsDocumentsTest, DeletingAFarmRemovesItsDocumentsFilesAndAlertsTogether) {
    const QString podere = QStringLiteral("PODERE");
    QList<qint64> docs;
    QStringList files;
    const QStringList exts{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("png")};
    // Each document gets a file with a different extension although the three rows say '.pdf', so
    // the deletion has to find the jpg and png files too.
    for (const QString& ext : exts) {
        const qint64 id = addDocument(podere, kPodere, alert::ContrattoAppezzamento);
        docs << id;
        files << docFile(kAzienda, id, ext);
        ASSERT_TRUE(writeFile(files.last(), "doc"));
        ASSERT_TRUE(alert(podere, kPodere, alert::ContrattoAppezzamento, QDate(2025, 1, 1), id, kAzienda, Decimal(),
                          alert::kScadenzaDocumento));
    }
    ASSERT_TRUE(alert(podere, kPodere, alert::ContrattoPodere, QDate(2025, 1, 1)));   // the farm's own lease
    const QString picture = getFileNameEPathImgDB(kAccount, podere, kAzienda, kPodere, QStringLiteral("jpeg"),
                                                  QStringLiteral("IMG1"));
    // The farm has two pictures for the same IMG1 field, a jpeg and a png map, and both must go
    // with it.
    const QString map = getFileNameEPathImgDB(kAccount, podere, kAzienda, kPodere, QStringLiteral("png"),
                                              QStringLiteral("IMG1"));
    ASSERT_TRUE(writeFile(picture, "foto") && writeFile(map, "mappa"));
    // Another farm's document stays with its file and alert.
    const qint64 kept = addDocument(podere, kAltroPodere, alert::ContrattoAppezzamento);
    const QString keptFile = docFile(kAzienda, kept, QStringLiteral("pdf"));
    ASSERT_TRUE(writeFile(keptFile, "doc"));
    ASSERT_TRUE(alert(podere, kAltroPodere, alert::ContrattoAppezzamento, QDate(2025, 1, 1), kept, kAzienda,
                      Decimal(), alert::kScadenzaDocumento));

    QSqlQuery q = DBData::instance().read(DbRole::Main, QStringLiteral("SELECT * FROM PODERE WHERE ID = :ID"),
                                          {{QStringLiteral("ID"), kPodere}});
    ASSERT_TRUE(q.next());
    // A copy of the row's values, which stays usable across the three calls, even after the farm
    // itself has been deleted.
    const QSqlRecord row = q.record();
    // Passed as a callback so that deleteDocsAndImg decides when the record is deleted, and
    // whether it is at all.
    auto deleteFarm = [&] { write("DELETE FROM PODERE WHERE ID = :ID", {{"ID", kPodere}}); };

    // Declined: nothing happens.
    prompter->answers = {false};
    EXPECT_FALSE(deleteDocsAndImg(row, podere, QStringLiteral("Podere Uno"), kPodere, deleteFarm));
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("Cancellando \r\nPODERE UNO\r\nVerranno CANCELLATI")));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = :A"), 4);

    // The record's deletion fails: everything stays.
    prompter->answers = {true};
    // The callback's DbError does not escape: it comes back as false with its text in the message.
    EXPECT_FALSE(deleteDocsAndImg(row, podere, QStringLiteral("Podere Uno"), kPodere,
                                  [] { throw DbError(QStringLiteral("violazione")); }));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("violazione")));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = :A"), 4);
    // Five alerts: three for the farm's documents, one for its lease and one for the other farm's
    // document. With the files checked next, this shows that nothing is lost when the record
    // cannot be deleted.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 5);
    for (const QString& f : files)
        EXPECT_TRUE(QFileInfo::exists(f)) << qPrintable(f);

    prompter->answers = {true};
    EXPECT_TRUE(deleteDocsAndImg(row, podere, QStringLiteral("Podere Uno"), kPodere, deleteFarm));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM PODERE WHERE ID = :ID", {{"ID", kPodere}}), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = :A AND FROM_ID = :F", {{"F", kPodere}}), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A AND FROM_ID = :F", {{"F", kPodere}}), 0);
    for (const QString& f : files + QStringList{picture, map})
        EXPECT_FALSE(QFileInfo::exists(f)) << qPrintable(f);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = :A"), 1);
    // One alert is left at this point, so the query without ordering returns the other farm's,
    // identified by its document id.
    EXPECT_EQ(committed("SELECT ID_DOCUMENTO FROM ALERT WHERE ACCOUNT = :A"), kept);
    EXPECT_TRUE(QFileInfo::exists(keptFile));
}

TEST_F(AlertsDocumentsTest, DeletingACompanyRemovesItsPriceLists) {
    write("INSERT INTO TIPOLAVO (ACCOUNT, ID, CODICE, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE) "
          "VALUES (:A, 801, 'TL1', 'Potatura', 'MANUALE', 'FALSE')");
    // Price lists are tied to a company by code, not by id. AZ501 is the code given to the company
    // in SetUp, while AZ999 stands for some other company whose list must survive.
    for (const char* code : {"AZ501", "AZ999"})
        write("INSERT INTO LISTINI_LAVO_CLI (ID, ACCOUNT, DATA, COD_AZI_CLI, TIPO_LAVO) VALUES "
              "(GEN_ID(GEN_LIST_LAVO_CLI_ID, 1), :A, CURRENT_DATE, :C, 801)",
              {{"C", QString::fromLatin1(code)}});
    QSqlQuery q = DBData::instance().read(DbRole::Main, QStringLiteral("SELECT * FROM AZIENDA WHERE ID = :ID"),
                                          {{QStringLiteral("ID"), kAzienda}});
    ASSERT_TRUE(q.next());
    prompter->answers = {true};
    // The callback runs a statement that matches no row, so the company itself stays and the test
    // looks only at what deleteDocsAndImg removes on its own.
    EXPECT_TRUE(deleteDocsAndImg(q.record(), QStringLiteral("AZIENDA"), QStringLiteral("Azienda Prova"), kAzienda,
                                 [&] { write("DELETE FROM LUOGO WHERE ID = -1"); }));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :A AND COD_AZI_CLI = 'AZ501'"), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :A AND COD_AZI_CLI = 'AZ999'"), 1);
}

TEST_F(AlertsDocumentsTest, DeletingADocumentTakesItsAlertsAlong) {
    const QString podere = QStringLiteral("PODERE");
    const qint64 doc = addDocument(podere, kPodere, alert::ContrattoAppezzamento);
    const QString file = docFile(kAzienda, doc, QStringLiteral("pdf"));
    ASSERT_TRUE(writeFile(file, "doc"));
    // Two alerts for one document, differing by kind; deleting the document has to remove both.
    for (const QString& kind : {alert::kScadenzaDocumento, alert::kScadenzaRata})
        ASSERT_TRUE(alert(podere, kPodere, alert::ContrattoAppezzamento, QDate(2025, 1, 1), doc, kAzienda, Decimal(),
                          kind));
    // eliminaDocumentoeAlert works on the query's current row, so the query must be open and
    // positioned before the call. It is a reference to an object obtained from DBData, so the test
    // closes it at the end.
    NamedQuery& q = DBData::instance().query(QStringLiteral("SQLSelDoc"));
    q.setParam(QStringLiteral("FROM_TABLE"), podere);
    q.setParam(QStringLiteral("FROM_ID"), kPodere);
    q.open();
    ASSERT_TRUE(q.first());

    prompter->answers = {false};
    EXPECT_FALSE(eliminaDocumentoeAlert(q));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 2);

    prompter->answers = {true};
    // Uses the query as the declined call left it, which shows that declining keeps it on the
    // document.
    EXPECT_TRUE(eliminaDocumentoeAlert(q));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = :A"), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    q.close();
}

// Three deadlines of different types on one machine: insurance and BolloAttrezzatura each have a
// document, GaranziaAttrezzatura has none. Clearing one type must leave the other two alone.
TEST_F(AlertsDocumentsTest, ClearingARecordDeadlineDeletesItsAlertAndDocuments) {
    const QString macchina = QStringLiteral("ATTREZZATURE");
    const qint64 polizza = addDocument(macchina, kMacchina, alert::AssicurazioneAttrezzatura);
    const qint64 bollo = addDocument(macchina, kMacchina, alert::BolloAttrezzatura);
    ASSERT_TRUE(alert(macchina, kMacchina, alert::AssicurazioneAttrezzatura, QDate(2025, 1, 1), polizza));
    ASSERT_TRUE(alert(macchina, kMacchina, alert::BolloAttrezzatura, QDate(2025, 1, 1), bollo));
    ASSERT_TRUE(alert(macchina, kMacchina, alert::GaranziaAttrezzatura, QDate(2025, 1, 1)));

    prompter->answers = {false};
    EXPECT_FALSE(eliminaDocumentoeAlertdtpDATA(macchina, kMacchina, alert::AssicurazioneAttrezzatura));
    EXPECT_EQ(prompter->questions.last(),
              QStringLiteral("Verranno CANCELLATI anche\r\ni Documenti Collegati.\r\nProcedo con l'eliminazione ?"));
    // A type that does not share its alert with documents deletes nothing.
    prompter->answers = {true};
    // True here means the caller may go on, not that something was deleted: all three alerts are
    // still counted below.
    EXPECT_TRUE(eliminaDocumentoeAlertdtpDATA(macchina, kMacchina, alert::GaranziaAttrezzatura));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 3);

    prompter->answers = {true};
    EXPECT_TRUE(eliminaDocumentoeAlertdtpDATA(macchina, kMacchina, alert::AssicurazioneAttrezzatura));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A AND ID_TIPO_ALERT = :T",
                        {{"T", int(alert::AssicurazioneAttrezzatura)}}),
              0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM DOCUMENTI WHERE ID = :ID", {{"ID", polizza}}), 0);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM DOCUMENTI WHERE ID = :ID", {{"ID", bollo}}), 1);
    // What remains is the BolloAttrezzatura alert with its document and the GaranziaAttrezzatura
    // alert.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = :A"), 2);
}

TEST_F(AlertsDocumentsTest, APlotWithoutVerticesLosesItsMapPicture) {
    const QString table = QStringLiteral("APPEZZAMENTO");
    const QString path = getFileNameEPathImgDB(kAccount, table, kAzienda, 17, QStringLiteral("png"),
                                               QStringLiteral("IMG1"));
    ASSERT_TRUE(writeFile(path, pngBytes()));
    QLabel label;
    // The label starts with a picture, so a null pixmap afterwards proves that loading cleared it
    // and did not merely leave it empty.
    label.setPixmap(QPixmap::fromImage(QImage::fromData(pngBytes())));
    // No VERTICE row exists for plot 17 yet, so its map is out of date: the label is emptied and
    // the file deleted from disk.
    loadImgDB(&label, kAccount, table, kAzienda, 17, QVariant(), QStringLiteral("IMG1"));
    EXPECT_TRUE(label.pixmap().isNull());
    EXPECT_FALSE(QFileInfo::exists(path));

    // One vertex is enough for the map to count as valid again. The file has to be written anew
    // because the previous load deleted it.
    write("INSERT INTO VERTICE (ID, ACCOUNT, APPEZZAMENTO, LAT, LNG) VALUES (1, :A, 17, 43.1, 11.2)");
    ASSERT_TRUE(writeFile(path, pngBytes()));
    loadImgDB(&label, kAccount, table, kAzienda, 17, QStringLiteral(""), QStringLiteral("IMG1"));
    EXPECT_FALSE(label.pixmap().isNull());
    EXPECT_TRUE(QFileInfo::exists(path));
}

// The pictures exist only on the local server at first. One call must download those of both farms
// and also show the one belonging to the current row.
TEST_F(AlertsDocumentsTest, RefreshingATableFetchesEveryRowsPicture) {
    StorageServer server;
    ASSERT_TRUE(server.running());
    // Must come before the refresh, because it directs the session and the certificate setting to
    // this server.
    server.use();
    // Two hours in the past, in whole seconds, so the server's files carry a definite modification
    // time older than the test run.
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 7200);
    const QByteArray map = pngBytes();
    // Ids are padded to six digits, so farm 701 becomes
    // 100/storage/000100.podere.000501.000701.00.png.
    for (const qint64 p : {kPodere, kAltroPodere})
        server.put(QStringLiteral("%1/storage/000100.podere.000501.%2.00.png").arg(kAccount).arg(p, 6, 10, QLatin1Char('0')),
                   map, stamp);
    QLabel progress;
    QLabel shown;
    // The second farm is passed as the current one, and its picture goes into the label; the loop
    // below checks that the first farm's file arrived too.
    aggiornaImgLocaliDaStorage(&progress, kAltroPodere, QStringLiteral("PODERE"), QStringLiteral("IMG1"), &shown);
    EXPECT_EQ(progress.text(), QStringLiteral("Finito"));
    EXPECT_FALSE(shown.pixmap().isNull());
    for (const qint64 p : {kPodere, kAltroPodere}) {
        const QString local = getFileNameEPathImgDB(kAccount, QStringLiteral("PODERE"), kAzienda, p,
                                                    QStringLiteral("png"), QStringLiteral("IMG1"));
        // Compares bytes, so a truncated download or an error page saved as a picture would fail.
        EXPECT_EQ(StorageServer::read(local), map) << p;
    }
}

// Files cannot be rolled back like rows, so while an editor is open their removal has to wait for
// its confirmation.
TEST_F(AlertsDocumentsTest, AnEditorRemovesTheFilesOfRowsItDeletedOnlyWhenConfirmed) {
    const QString podere = QStringLiteral("PODERE");
    const qint64 doc = addDocument(podere, kPodere, alert::ContrattoAppezzamento);
    const QString file = docFile(kAzienda, doc, QStringLiteral("pdf"));
    const QString picture = getFileNameEPathImgDB(kAccount, podere, kAzienda, kPodere, QStringLiteral("jpeg"),
                                                  QStringLiteral("IMG1"));
    ASSERT_TRUE(writeFile(file, "doc") && writeFile(picture, "foto"));
    QSqlQuery q = DBData::instance().read(DbRole::Main, QStringLiteral("SELECT * FROM PODERE WHERE ID = :ID"),
                                          {{QStringLiteral("ID"), kPodere}});
    ASSERT_TRUE(q.next());
    const QSqlRecord row = q.record();
    // Releases the query's result before the editor starts; the copied record is enough for both
    // rounds.
    q.finish();
    auto deleteFarm = [&] { write("DELETE FROM PODERE WHERE ID = :ID", {{"ID", kPodere}}); };

    // Cancelling has to come first: it restores the farm and keeps the files, so the confirmed
    // round can delete them again. In the opposite order nothing would be left for the second
    // round.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        {
            // The block ends the editor's life before the checks below, so they see the final
            // state of both rows and files.
            EditorForm editor(nullptr);
            prompter->answers = {true};
            ASSERT_TRUE(deleteDocsAndImg(row, podere, QStringLiteral("Podere Uno"), kPodere, deleteFarm));
            // Deleted inside the editor, not yet for good: the files stay.
            EXPECT_TRUE(QFileInfo::exists(file));
            EXPECT_TRUE(QFileInfo::exists(picture));
            if (confirm)
                editor.accept();
            else
                editor.reject();
        }
        // Confirming leaves 0 farms and no files; cancelling leaves 1 farm and both files.
        EXPECT_EQ(committed("SELECT COUNT(*) FROM PODERE WHERE ID = :ID", {{"ID", kPodere}}), confirm ? 0 : 1);
        EXPECT_EQ(QFileInfo::exists(file), !confirm);
        EXPECT_EQ(QFileInfo::exists(picture), !confirm);
    }
}

} } // namespace ORV_FILE_NS
