// The attachment dialog: types, supplier in the description, instalment
// date, alerts with the amount rule, stored file, cancel and confirm inside
// the owner's unit of work.
#include "LandFixture.h"
#include "EditWays.h"

#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "land/editors/DocumentiSel.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/files/PendingFiles.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {

// Tests the attachment dialog at two levels: its logic class driven directly, and the whole dialog
// opened the way an owner editor does it. Both work on the shared query SQLSelDoc, whose current
// row is the document being edited, so a row has to be appended before either starts. In the
// dialog tests a unit of work plays the owner, a form factory supplies the dialog and a timer
// plays the user. The checks then follow the document row, its alerts and its file through the
// owner's commit or rollback.
class DocumentiTest : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        // One type for equipment and one for farms, so that a list which ignored the owner table
        // would show a type too many.
        insertLandRow("TIPO_ALERT", {{"ID", 1034}, {"ACCOUNT", 100}, {"NOME", "RATA LEASING"}, {"TABELLA", "ATTREZZATURE"}});
        insertLandRow("TIPO_ALERT", {{"ID", 1070}, {"ACCOUNT", 100}, {"NOME", "POLIZZA"}, {"TABELLA", "PODERE"}});
        insertLandRow("ANACLIFOR", {{"ACCOUNT", 100}, {"ID", 1801}, {"CODICE", "F1"}, {"DENOMINAZIONE", "Assicura Spa"}, {"TIPO", "FORNITORE"},
                                    {"NOME_BREVE", "Assicura"}});
        insertLandRow("ANACLIFOR", {{"ACCOUNT", 100}, {"ID", 1802}, {"CODICE", "F2"}, {"DENOMINAZIONE", "Banca Srl"}, {"TIPO", "FORNITORE"},
                                    {"NOME_BREVE", "Banca"}});
        prompter = scriptedPrompter();
    }

    // The query is found by name and shared, so another call closes and reopens the same object
    // that an earlier reference still points to.
    NamedQuery& documents(const QString& table = "PODERE", int fromId = LandEstate::kPoggio) {
        NamedQuery& q = MDBData().query(QStringLiteral("SQLSelDoc"));
        q.close();
        q.setParam(QStringLiteral("FROM_TABLE"), table);
        q.setParam(QStringLiteral("FROM_ID"), fromId);
        CustomOpenQuery(q);
        return q;
    }
    // The row is appended and filled but not posted: it exists only in the query until the test or
    // the dialog posts it. Its description starts as "Contratto".
    NamedQuery& newDocument(const QString& table = "PODERE", int fromId = LandEstate::kPoggio) {
        NamedQuery& q = documents(table, fromId);
        q.append();
        fillNewDocumentRow(q, table, QStringLiteral("Contratto"), LandEstate::kRossi, fromId);
        return q;
    }
    // Counts the rows of account 100 only. The table name is put into the text because SQL cannot
    // bind it as a parameter.
    static int count(const QString& table) {
        return MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACCOUNT = 100").arg(table))
            .toInt();
    }
    // Writes the same small file at each call and returns its path. The file is closed when the
    // QFile goes out of scope, so the caller finds it complete.
    QString someFile() {
        const QString f = inst->path(QStringLiteral("contratto.pdf"));
        QFile out(f);
        out.open(QIODevice::WriteOnly);
        out.write("%PDF-1.4 contratto");
        return f;
    }
    std::shared_ptr<ScriptedPrompter> prompter;
};

} // namespace

TEST_F(DocumentiTest, TypesSupplierAndInstalmentDate) {
    NamedQuery& q = newDocument();
    DocumentiSelLogic l(q, QStringLiteral("PODERE"));
    // The id is given before the row is posted, since the alerts and the stored file's name need
    // it. A second call must not draw another one.
    const qint64 id = l.ensureId();
    EXPECT_GT(id, 0);
    EXPECT_EQ(l.ensureId(), id);   // once
    const QStringList types = l.documentTypes();
    // Each entry is the type's id, a dash and its name. The equipment type 1034 is left out
    // because the owner table is PODERE.
    EXPECT_EQ(types, QStringList({"1046-CONTRATTO PODERE", "1070-POLIZZA"}));
    EXPECT_EQ(l.typeIndex(types), -1);
    // The entry is split at the dash: 1070 goes to ID_TIPO_ALERT and POLIZZA to TIPO_DOCUMENTO.
    l.chooseType(types.at(1));
    EXPECT_EQ(l.value("ID_TIPO_ALERT"), "1070");
    EXPECT_EQ(l.value("TIPO_DOCUMENTO"), "POLIZZA");
    EXPECT_EQ(l.typeIndex(types), 1);
    EXPECT_TRUE(l.instalmentVisible());

    l.setDescription("Polizza grandine");
    l.chooseSupplier(1801, "Assicura");
    // The second supplier must replace the first in the description, not follow it. A null
    // supplier then takes the name and its separator away again.
    l.chooseSupplier(1802, "Banca");
    EXPECT_EQ(l.value("DESCRIZIONE"), "Polizza grandine  -  Banca");
    EXPECT_EQ(l.value("FORNITORE"), "1802");
    l.chooseSupplier(QVariant(), QString());
    EXPECT_EQ(l.value("DESCRIZIONE"), "Polizza grandine");
    EXPECT_EQ(l.value("FORNITORE"), QString());

    // The instalment date depends on table and type together: type 1016 hides it for OPERATORI but
    // not for AZIENDA, and for ATTREZZATURE it shows with 1034 and not with 1032.
    const struct {
        const char* table;
        int type;
        bool visible;
    } cases[] = {{"ATTREZZATURE", 1034, true}, {"ATTREZZATURE", 1032, false}, {"OPERATORI", 1016, false},
                 {"OPERATORI", 1033, true},    {"AZIENDA", 1016, true},       {"PODERE", 0, true}};
    for (const auto& c : cases) {
        // Works on the same query as l, so each choice here also changes the type in the row that
        // l reads.
        DocumentiSelLogic other(q, QString::fromLatin1(c.table));
        other.chooseType(QStringLiteral("%1-X").arg(c.type));
        EXPECT_EQ(other.instalmentVisible(), c.visible) << c.table << " " << c.type;
    }
    // A type that is not among the owner table's types stays as it is.
    l.chooseType("1032-REVISIONE");
    EXPECT_EQ(l.typeIndex(types), -1);
    EXPECT_EQ(l.value("ID_TIPO_ALERT"), "1032");
}

// A description of 120 characters with a supplier of 40 would not fit the
// column of 128: the choice is refused naming the document and the field,
// and the row keeps its description and supplier; one that fits is taken
// whole. A text still longer than its column is refused in Italian, naming
// the field and its limit, before anything is written.
TEST_F(DocumentiTest, ADescriptionWithItsSupplierFitsItsColumnOrTheSupplierIsRefused) {
    NamedQuery& q = newDocument();
    DocumentiSelLogic l(q, QStringLiteral("PODERE"));
    l.chooseType(QStringLiteral("1070-POLIZZA"));
    ASSERT_EQ(DocumentiSelLogic::descriptionLength(), 128);
    // The separator takes 5 characters, so 120 + 5 + 40 makes the 165 named in the message. With
    // 83 the sum is exactly 128, the longest text that still fits.
    const QString typed = QString(120, QLatin1Char('p'));
    const QString supplier = QString(40, QLatin1Char('S'));
    l.setDescription(typed);
    EXPECT_FALSE(l.chooseSupplier(1801, supplier));
    EXPECT_EQ(l.value("DESCRIZIONE"), typed);
    EXPECT_EQ(l.value("FORNITORE"), QString());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Documento POLIZZA: Testo troppo lungo in «Descrizione»: al massimo "
                                                      "128 caratteri (ne ha 165). Il fornitore non è stato scelto."));
    // 83 characters and the separator leave room for the whole name.
    l.setDescription(typed.left(83));
    EXPECT_TRUE(l.chooseSupplier(1801, supplier));
    EXPECT_EQ(l.value("DESCRIZIONE"), QString(83, QLatin1Char('p')) + QStringLiteral("  -  ") + supplier);
    EXPECT_NO_THROW(runInUnit([&] { q.post(); }));
    EXPECT_EQ(count("DOCUMENTI"), 1);

    NamedQuery& again = newDocument();
    // Writes the field directly and so goes around the check in chooseSupplier. The limit met here
    // is the one applied when the row is posted.
    again.setField(QStringLiteral("DESCRIZIONE"), QString(200, QLatin1Char('x')));
    try {
        runInUnit([&] { again.post(); });
        ADD_FAILURE() << "stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Testo troppo lungo in «Descrizione»: al massimo 128 caratteri (ne ha 200)."));
    }
    // The refused row is still being edited after the failed post, and has to be dropped before
    // the query is used again.
    again.cancel();
    EXPECT_EQ(count("DOCUMENTI"), 1);
}

TEST_F(DocumentiTest, AmountGoesToTheInstalmentAlertWhenThereIsOne) {
    // In the two expected amounts a null pointer means that no alert row may exist, while "0"
    // means a row with a zero amount.
    struct Case {
        const char* name;
        const char* amount;
        QDate due, rata;
        const char* docAmount;
        const char* rataAmount;
    };
    // With both dates the 500 goes to the instalment alert and the document alert gets 0, so the
    // sum is not counted twice. With the due date alone the document alert carries it.
    const Case cases[] = {
        {"both dates", "500", QDate(2024, 9, 1), QDate(2024, 7, 1), "0", "500"},
        {"due date only", "500", QDate(2024, 9, 1), {}, "500", nullptr},
        {"no amount", "", QDate(2024, 9, 1), QDate(2024, 7, 1), "0", "0"},
        {"instalment only", "120,50", {}, QDate(2024, 7, 1), nullptr, "120.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM ALERT"));
        NamedQuery& q = newDocument();
        DocumentiSelLogic l(q, QStringLiteral("PODERE"));
        l.chooseType("1070-POLIZZA");
        l.setDescription("Polizza");
        // An empty amount is accepted as well and ends up as 0 in both alerts. The text "120,50"
        // is read with a decimal comma.
        ASSERT_TRUE(l.setAmount(QString::fromLatin1(c.amount)));
        l.setDueDate(c.due);
        l.setInstalmentDate(c.rata);
        const qint64 id = l.ensureId();
        // The document is posted before its alerts are written, as they refer to it through
        // ID_DOCUMENTO.
        q.post();
        l.writeAlerts();
        // Gives an invalid QVariant when there is no such alert. The fixed farm id 1301 has to be
        // the one newDocument uses by default.
        auto amountOf = [&](const char* kind) -> QVariant {
            return MDBData().scalar(DbRole::Main,
                                    QStringLiteral("SELECT IMPORTO FROM ALERT WHERE ID_DOCUMENTO = :D AND TIPO_SCADENZA = :K "
                                                   "AND ID_TIPO_ALERT = 1070 AND FROM_TABLE = 'PODERE' AND FROM_ID = 1301"),
                                    {{"D", id}, {"K", QString::fromLatin1(kind)}});
        };
        const QVariant doc = amountOf("DOCUMENTO"), rata = amountOf("RATA");
        if (c.docAmount)
            EXPECT_EQ(Decimal::fromVariant(doc), Decimal::fromString(c.docAmount));
        else
            EXPECT_FALSE(doc.isValid());
        if (c.rataAmount)
            EXPECT_EQ(Decimal::fromVariant(rata), Decimal::fromString(c.rataAmount));
        else
            EXPECT_FALSE(rata.isValid());
    }
}

TEST_F(DocumentiTest, AStoredFileFollowsTheUnitOfWork) {
    NamedQuery& q = newDocument();
    DocumentiSelLogic l(q, QStringLiteral("PODERE"));
    // This list plays the owner's unit of work: running an entry stands for the commit, and
    // clearing the list stands for the rollback.
    QList<std::function<void()>> pending;
    l.afterCommit = [&](std::function<void()> f) { pending << f; };
    // A new row already has a description, so it is emptied to make both items count as missing.
    l.setDescription(QString());
    EXPECT_EQ(l.missingItems(true), QStringList({"Tipo Documento", "Descrizione"}));
    l.chooseType("1070-POLIZZA");
    l.setDescription("Polizza");
    EXPECT_TRUE(l.missingItems(true).isEmpty());
    // The path is made from the account, table, company and document id. An older file is put
    // there first, to see when it is replaced.
    const QString stored = getFileNameEPathImgDB(100, "DOCUMENTI", LandEstate::kRossi, l.ensureId(), "pdf", "IMG1");
    QFile old(stored);
    old.open(QIODevice::WriteOnly);
    old.write("%PDF-1.4 vecchio");
    old.close();

    // Stored, then the unit rolls back: the new file waited beside the old
    // one, which never changed, and goes with the dropped work.
    ASSERT_TRUE(l.storeFile(someFile()));
    EXPECT_EQ(prompter->lastMessage(), "Inserimento POLIZZA Effettuato con Successo.");
    EXPECT_EQ(l.value("CARICATO_FILE"), "TRUE");
    EXPECT_EQ(l.value("FORMATO_FILE"), ".pdf");
    auto content = [&] {
        QFile f(stored);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(content(), "%PDF-1.4 vecchio");
    EXPECT_TRUE(QFile::exists(pendingFileName(stored)));
    ASSERT_EQ(pending.size(), 1);
    // Nothing is called here: destroying the stored function is enough to remove the waiting file,
    // so its life depends on that function object.
    pending.clear();
    EXPECT_EQ(content(), "%PDF-1.4 vecchio");
    EXPECT_FALSE(QFile::exists(pendingFileName(stored)));

    // Stored, then committed: the new file takes the old one's place.
    ASSERT_TRUE(l.storeFile(someFile()));
    // Takes the entry out and runs it, which moves the waiting file over the old one.
    pending.takeFirst()();
    EXPECT_EQ(content(), "%PDF-1.4 contratto");
    EXPECT_FALSE(QFile::exists(pendingFileName(stored)));
    // The same rollback again, this time with no older file, must leave nothing at the final path.
    QFile::remove(stored);
    ASSERT_TRUE(l.storeFile(someFile()));
    pending.clear();
    EXPECT_FALSE(QFile::exists(stored));

    EXPECT_FALSE(l.storeFile(inst->path("missing.pdf")));
    EXPECT_EQ(prompter->lastMessage(), "Inserimento POLIZZA NON Effettuato.");
    // The flag was TRUE from the earlier uploads, so a failed one has to set it back.
    EXPECT_EQ(l.value("CARICATO_FILE"), "FALSE");

    // A file over the installation's size limit is not attached.
    Installation::current().setValue(QStringLiteral("Web/MaxUploadMB"), 1);
    const QString big = inst->path(QStringLiteral("grande.pdf"));
    {
        QFile out(big);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // One byte more than 1 MB, 1048577 in all, which is the smallest size that the limit
        // refuses. The block closes the file before it is used.
        out.write(QByteArray(1024 * 1024 + 1, 'x'));
    }
    // Emptied first, so that an empty list afterwards shows that the refused file queued no work.
    pending.clear();
    EXPECT_FALSE(l.storeFile(big));
    EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8("Inserimento POLIZZA NON Effettuato.\r\nIl file supera il limite "
                                                         "di 1 MB per allegati e caricamenti."));
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_FALSE(QFile::exists(pendingFileName(stored)));
    // Takes the 1 MB limit away again, so it does not stay on the current installation.
    Installation::current().setValue(QStringLiteral("Web/MaxUploadMB"), QVariant());
}

TEST_F(DocumentiTest, DialogCancelLeavesNoRowAlertOrFile) {
    // Compared as before and after, because the fixture's own data may already hold rows in these
    // tables.
    const int docsBefore = count("DOCUMENTI"), alertsBefore = count("ALERT");
    QString stored;
    // Opened before the document is appended, so that the dialog works inside a unit that is
    // already running.
    auto* editor = new UnitOfWork(DbRole::Main);   // the owner editor's unit
    newDocument();
    AreaRegistry areas;
    // OpenDocumentiSel finds the dialog through this registered factory, which lets the test set
    // the file chooser and plan the user's steps before it opens.
    areas.addForm(QString::fromLatin1(kAttachmentsForm), [&](QWidget* owner) -> QDialog* {
        auto* d = new TfrmDocumentiSel(owner);
        d->chooseFile = [this] { return someFile(); };
        // OpenDocumentiSel returns only when the dialog is closed. The timer fires once the
        // dialog's own event loop runs, and would be dropped if the dialog were destroyed first.
        QTimer::singleShot(0, d, [d, &stored] {
            d->cbTipoDoc->setCurrentIndex(1);
            emit d->cbTipoDoc->activated(1);
            d->dtpDataScadDocumento->setDate(QDate(2024, 9, 1));
            d->caricaDocumento();
            stored = getFileNameEPathImgDB(100, "DOCUMENTI", LandEstate::kRossi,
                                           d->logic().value("ID").toLongLong(), "pdf", "IMG1");
            d->btAnnulla->click();
        });
        return d;
    });
    prompter->answers = {true};   // "Vuoi DAVVERO ANNULLARE le modifiche effettuate ai DOCUMENTI?"
    OpenDocumentiSel(nullptr, 0, 0, "PODERE", "Contratto", LandEstate::kRossi, LandEstate::kPoggio);
    EXPECT_EQ(prompter->questions, QStringList({"Vuoi DAVVERO ANNULLARE le modifiche effettuate ai DOCUMENTI?"}));
    // Shows that the timed steps really ran. With an empty path the next check would pass without
    // testing anything.
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(QFile::exists(stored));
    // The owner still commits, so the unchanged counts prove that the cancel itself took the row
    // and its alerts back.
    editor->commit();
    delete editor;
    EXPECT_EQ(count("DOCUMENTI"), docsBefore);
    EXPECT_EQ(count("ALERT"), alertsBefore);
}

TEST_F(DocumentiTest, DialogConfirmWritesTheRowAndItsAlertsWithTheOwner) {
    for (bool ownerCommits : {false, true}) {
        SCOPED_TRACE(ownerCommits ? "owner confirmed" : "owner cancelled");
        // Both tables are emptied in each pass, which lets the checks below use plain counts of 0,
        // 1 and 2.
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM ALERT"));
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM DOCUMENTI"));
        auto editor = std::make_unique<UnitOfWork>(DbRole::Main);
        newDocument();
        qint64 id = 0;
        AreaRegistry areas;
        areas.addForm(QString::fromLatin1(kAttachmentsForm), [&](QWidget* owner) -> QDialog* {
            auto* d = new TfrmDocumentiSel(owner);
            d->chooseFile = [this] { return someFile(); };
            QTimer::singleShot(0, d, [d, &id] {
                d->btConferma->click();   // no type yet: stays open
                d->cbTipoDoc->setCurrentIndex(1);
                emit d->cbTipoDoc->activated(1);
                // Entry 2 is Banca, as the stored description "Contratto  -  Banca" confirms.
                d->cbFornitore->setCurrentIndex(2);
                emit d->cbFornitore->activated(2);
                d->eImporto->setText("500,00");
                // setText does not send editingFinished, so it is emitted by hand to make the
                // dialog take the amount.
                emit d->eImporto->editingFinished();
                d->dtpDataScadDocumento->setDate(QDate(2024, 9, 1));
                d->dtpDataScadRata->setDate(QDate(2024, 7, 1));
                id = d->logic().value("ID").toLongLong();
                d->caricaDocumento();
                d->btConferma->click();
            });
            return d;
        });
        OpenDocumentiSel(nullptr, 0, 0, "PODERE", "Contratto", LandEstate::kRossi, LandEstate::kPoggio);
        EXPECT_EQ(prompter->messages.value(0), "Attenzione, ci sono delle informazioni mancanti \r\n- Tipo Documento\r\n");
        ASSERT_GT(id, 0);
        // Read while the owner's unit is still open: the row is already written on this role, but
        // stays only if the owner commits.
        EXPECT_EQ(MDBData().scalar(DbRole::Main, "SELECT DESCRIZIONE FROM DOCUMENTI WHERE ID = :I", {{"I", id}}).toString(),
                  "Contratto  -  Banca");
        // One alert for the document's due date and one for the instalment.
        EXPECT_EQ(count("ALERT"), 2);
        const QString stored = getFileNameEPathImgDB(100, "DOCUMENTI", LandEstate::kRossi, id, "pdf", "IMG1");
        EXPECT_FALSE(QFile::exists(stored)) << "the file is there before the owner's commit";
        EXPECT_TRUE(QFile::exists(pendingFileName(stored)));
        if (ownerCommits)
            editor->commit();
        else
            editor->rollback();
        // Ends the unit before the final counts, which therefore see only what really stayed.
        editor.reset();
        EXPECT_EQ(count("DOCUMENTI"), ownerCommits ? 1 : 0);
        EXPECT_EQ(count("ALERT"), ownerCommits ? 2 : 0);
        EXPECT_EQ(QFile::exists(stored), ownerCommits);   // the local copy follows the owner
        // The next pass looks at the first message again, so those of this pass must be gone.
        prompter->messages.clear();
    }
}

// An amount the dialog shows grouped, its decimals deleted by keys and the
// field left, is the amount stored with the attachment: "1.250" is 1250.
TEST_F(DocumentiTest, AGroupedAmountEditedByKeysIsStoredAsShown) {
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM DOCUMENTI"));
    auto editor = std::make_unique<UnitOfWork>(DbRole::Main);
    newDocument();
    qint64 id = 0;
    QString shown;
    AreaRegistry areas;
    areas.addForm(QString::fromLatin1(kAttachmentsForm), [&](QWidget* owner) -> QDialog* {
        auto* d = new TfrmDocumentiSel(owner);
        d->chooseFile = [this] { return someFile(); };
        QTimer::singleShot(0, d, [d, &id, &shown] {
            d->cbTipoDoc->setCurrentIndex(1);
            emit d->cbTipoDoc->activated(1);
            // Shows the amount as the dialog would, grouped and with the number of decimals the
            // field holds.
            d->eImporto->setText(groupedFigure(1250, heldFigureDecimals(d->eImporto)));
            // The text set by code must not count as an edit; only the keys that follow mark the
            // field as changed.
            d->eImporto->setModified(false);
            deleteDecimalsAndLeave(d->eImporto);
            shown = d->eImporto->text();
            id = d->logic().value("ID").toLongLong();
            d->caricaDocumento();
            QTest::mouseClick(d->btConferma, Qt::LeftButton);
        });
        return d;
    });
    OpenDocumentiSel(nullptr, 0, 0, "PODERE", "Contratto", LandEstate::kRossi, LandEstate::kPoggio);
    editor->commit();
    editor.reset();
    EXPECT_EQ(shown, QStringLiteral("1.250"));
    ASSERT_GT(id, 0) << prompter->lastMessage().toStdString();
    // Taking the point for a decimal sign would store 1.25 instead of 1250.
    EXPECT_EQ(Decimal::fromVariant(MDBData().scalar(DbRole::Main, "SELECT IMPORTO FROM DOCUMENTI WHERE ID = :I", {{"I", id}})),
              Decimal(1250));
}

// Opened on a list without a row, the dialog has nothing to edit: what is
// typed or chosen is kept nowhere and nothing is refused or thrown (an error
// thrown by a slot the line edit calls would cross Qt's own frames).
TEST_F(DocumentiTest, WithoutARowTheDialogEditsNothing) {
    // A farm id without documents, so the query opens empty and no row is appended.
    NamedQuery& q = documents(QStringLiteral("PODERE"), 999999);
    ASSERT_TRUE(q.isEmpty());
    // Built directly and only shown, without a loop of its own, so the test can send keys and read
    // the state line by line.
    TfrmDocumentiSel d(nullptr);
    d.show();
    QTest::keyClicks(d.eDescrizione, QStringLiteral("Polizza"));
    if (d.cbTipoDoc->count() > 0)
        emit d.cbTipoDoc->activated(0);
    d.dtpDataScadDocumento->setDate(QDate(2024, 9, 1));
    // No file chooser is set here, so the call has to end before it asks for a file.
    d.caricaDocumento();
    // Still in Browse: neither the keys nor the date have started an edit or an insert.
    EXPECT_EQ(q.state(), NamedQuery::State::Browse);
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->messages.join(QLatin1Char('\n')).toStdString();
}

} } // namespace ORV_FILE_NS
