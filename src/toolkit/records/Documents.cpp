/*
 * Deletes attached documents together with their alerts and local files, and drives the
 * attachments grid. The deletions share one path: ask, open a unit of work, note the document ids
 * and companies, delete the rows, and remove files only through a callback after the commit. The
 * grid functions all work on one shared query, SQLSelDoc: they translate a grid index into a query
 * row, make that row current, and then show, edit or delete it. The query's current row is thus
 * the state that links them.
 */
#include "toolkit/records/Documents.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/records/Alerts.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QGridLayout>
#include <QPoint>
#include <QPushButton>
#include <QTableView>

namespace orv {

namespace {

const QString kDocumenti = QStringLiteral("DOCUMENTI");
const QString kAlert = QStringLiteral("ALERT");
const QString kImg1 = QStringLiteral("IMG1");

// What is needed to find a document's local file once its row has been deleted, hence copied out
// beforehand.
struct DocRow {
    qint64 id = 0;
    qint64 company = 0;
};

// The documents attached to a record (of one alert type when type > 0).
QList<DocRow> documentsOf(const QString& table, qint64 fromId, int type = 0) {
    QString sql = QStringLiteral("SELECT ID, AZIENDA FROM DOCUMENTI WHERE ACCOUNT = :A AND FROM_TABLE = :T "
                                 "AND FROM_ID = :F");
    QVariantMap binds{{QStringLiteral("A"), accountUtente()},
                      {QStringLiteral("T"), table},
                      {QStringLiteral("F"), fromId}};
    if (type > 0) {
        sql += QStringLiteral(" AND ID_TIPO_ALERT = :TA");
        binds[QStringLiteral("TA")] = type;
    }
    QList<DocRow> out;
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql + QStringLiteral(" ORDER BY ID"), binds);
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    return out;
}

QVariantList idsOf(const QList<DocRow>& docs) {
    QVariantList ids;
    for (const DocRow& d : docs)
        ids << d.id;
    return ids;
}

// The local file of a document, under its company and under no company
// (the name older versions used for company and place documents).
void removeDocumentFiles(const QList<DocRow>& docs) {
    for (const DocRow& d : docs) {
        removeImgDBFiles(accountUtente(), kDocumenti, d.company, d.id, kImg1);
        // For document 7 of company 3 the file is removed under 3 and then under 0. With company 0
        // the first call has already covered it.
        if (d.company != 0)
            removeImgDBFiles(accountUtente(), kDocumenti, 0, d.id, kImg1);
    }
}

// The two texts are joined without a separator, so a caller's failureText must bring its own blank
// or line break.
void tellFailure(const QString& why, const QString& failureText) {
    const QString head = failureText.isEmpty() ? QStringLiteral("Errore durante la cancellazione:") + QStringLiteral("\r\n")
                                               : failureText;
    Prompter::instance().message(head + why, Prompter::Kind::Error);
}

} // namespace

bool deleteDocsAndImg(const QSqlRecord& row, const QString& TableName, const QString& Description, qint64 ID_From,
                      const std::function<void()>& deleteRecord, const QString& failureText) {
    // A table name that is not an identifier ends the call silently, before the user is asked.
    if (!db::isIdentifier(TableName))
        return false;
    const QString question = QStringLiteral("Cancellando ") + QStringLiteral("\r\n") + Description.toUpper() +
                             QStringLiteral("\r\n") + QStringLiteral("Verranno CANCELLATI anche") + QStringLiteral("\r\n") +
                             QStringLiteral("i Documenti e Immagini Correlati.") + QStringLiteral("\r\n") +
                             QStringLiteral("Vuoi eliminarla lo stesso ?");
    if (!Prompter::instance().question(question))
        return false;

    const bool ownCompany = TableName == QLatin1String("AZIENDA");
    const qint64 rowCompany = row.value(QStringLiteral("AZIENDA")).toLongLong();
    // Pictures of AZIENDA and LUOGO records are filed under company 0. For other tables the row's
    // own AZIENDA is used, so a row of company 3 gives 3, and a row without that field gives 0.
    const qint64 pictureCompany = (ownCompany || TableName == QLatin1String("LUOGO")) ? 0 : rowCompany;
    // This id names the picture files, while ID_From selects the attached documents and alerts.
    // The caller has to pass a row and an id that belong together.
    const qint64 recordId = row.value(QStringLiteral("ID")).toLongLong();
    const QString code = row.value(QStringLiteral("CODICE")).toString();

    try {
        UnitOfWork unit(DbRole::Main);
        // Must be read before the deletions below: the list supplies the ids for the alerts and,
        // after the commit, the names of the files.
        const QList<DocRow> docs = documentsOf(TableName, ID_From);
        if (!docs.isEmpty())
            deleteWhere(kAlert, Where().in(QStringLiteral("ID_DOCUMENTO"), idsOf(docs)));
        // Catches the deadline alerts of the record that have no document, which the deletion by
        // ID_DOCUMENTO above cannot reach.
        deleteWhere(kAlert, Where().eq(QStringLiteral("FROM_TABLE"), TableName).eq(QStringLiteral("FROM_ID"), ID_From));
        deleteWhere(kDocumenti,
                    Where().eq(QStringLiteral("FROM_TABLE"), TableName).eq(QStringLiteral("FROM_ID"), ID_From));
        // Price lists hang on the text code, not on the id. An empty code is skipped, since it
        // would match rows whose code is empty.
        if ((ownCompany || TableName == QLatin1String("ANACLIFOR")) && !code.isEmpty())
            deleteWhere(QStringLiteral("LISTINI_LAVO_CLI"), Where().eq(QStringLiteral("COD_AZI_CLI"), code));
        // The record goes last and inside the same unit, so a DbError from the caller's deletion
        // also undoes the documents and alerts. An empty function is skipped.
        if (deleteRecord)
            deleteRecord();
        // The local files go once the rows are gone for good, that is after
        // the commit of the outermost unit (an editor cancelled afterwards
        // keeps them); the web storage keeps its copies.
        const int account = accountUtente();
        // Registered before the commit, and everything is captured by value: inside an outer unit
        // the callback runs long after this function has returned. The account is the one in force
        // at the deletion.
        unit.afterCommit([=] {
            for (const QString& img : {kImg1, QStringLiteral("IMG2")}) {
                removeImgDBFiles(account, TableName, pictureCompany, recordId, img);
                if (ownCompany && recordId != 0)   // company pictures refreshed from the storage carry their own id
                    removeImgDBFiles(account, TableName, recordId, recordId, img);
            }
            removeDocumentFiles(docs);
        });
        unit.commit();
    } catch (const DbError& e) {
        tellFailure(e.text(), failureText);
        return false;
    }
    alert::refreshIfBrowsing(QStringLiteral("SQLAlert"));
    alert::refreshIfBrowsing(QStringLiteral("SQLDOC"));
    return true;
}

bool deleteDocsAndImg(const NamedQuery& SQLLookup, const QString& TableName, const QString& Description,
                      qint64 ID_From, const std::function<void()>& deleteRecord, const QString& failureText) {
    // With no current row, or one beyond the rows read, the call returns false before any question
    // is asked.
    if (SQLLookup.currentRow() < 0 || SQLLookup.currentRow() >= SQLLookup.count())
        return false;
    return deleteDocsAndImg(SQLLookup.record(SQLLookup.currentRow()), TableName, Description, ID_From, deleteRecord,
                            failureText);
}

bool eliminaDocumentoeAlert(NamedQuery& ds) {
    // A row still being inserted has nothing stored to delete, and at the end of the query there
    // is no current row.
    if (ds.state() == NamedQuery::State::Insert || ds.eof())
        return false;
    const QString question = QStringLiteral("Cancellando \r\nil DOCUMENTO\r\nVerranno CANCELLATI anche\r\ngli ALERT "
                                            "Collegati.\r\nVuoi eliminarl lo stesso ?");
    if (!Prompter::instance().question(question))
        return false;
    // Pending edits are dropped only after the user has agreed, so declining leaves them in place.
    // It also comes before the id and company are read from the row.
    if (ds.state() == NamedQuery::State::Edit)
        ds.cancel();
    // Copied now because after deleteCurrent the query no longer stands on this row, while the
    // file removal still needs both values.
    const DocRow doc{ds.field(QStringLiteral("ID")).toLongLong(), ds.field(QStringLiteral("AZIENDA")).toLongLong()};
    try {
        UnitOfWork unit(DbRole::Main);
        deleteWhere(kAlert, Where().eq(QStringLiteral("ID_DOCUMENTO"), doc.id));
        ds.deleteCurrent();
        unit.afterCommit([doc] { removeDocumentFiles({doc}); });
        unit.commit();
    } catch (const DbError& e) {
        tellFailure(e.text(), {});
        // The list is read again so that it matches the tables after the failed deletion.
        ds.reopen();
        return false;
    }
    alert::refreshIfBrowsing(QStringLiteral("SQLAlert"));
    return true;
}

// True means that the caller may go on clearing the date, not that something was deleted.
bool eliminaDocumentoeAlertdtpDATA(const QString& FromTable, qint64 FromId, int IDTipoAlert, QAbstractItemView* dbg) {
    const QString question = QStringLiteral("Verranno CANCELLATI anche") + QStringLiteral("\r\n") +
                             QStringLiteral("i Documenti Collegati.") + QStringLiteral("\r\n") +
                             QStringLiteral("Procedo con l'eliminazione ?");
    if (!Prompter::instance().question(question))
        return false;
    // The question comes first for every type, but a type such as 1065 then returns true with
    // alerts and documents untouched.
    if (!alert::isSharedRecordType(IDTipoAlert))
        return true;
    try {
        UnitOfWork unit(DbRole::Main);
        const QList<DocRow> docs = documentsOf(FromTable, FromId, IDTipoAlert);
        // The same type, table and owner key by which writeAlert finds the alert of a shared type.
        // Alerts tied to the documents by id follow below.
        deleteWhere(kAlert, Where()
                                .eq(QStringLiteral("ID_TIPO_ALERT"), IDTipoAlert)
                                .eq(QStringLiteral("FROM_TABLE"), FromTable)
                                .eq(QStringLiteral("FROM_ID"), FromId));
        if (!docs.isEmpty()) {
            deleteWhere(kAlert, Where().in(QStringLiteral("ID_DOCUMENTO"), idsOf(docs)));
            // Deleted by the ids read above, so the rows removed are the ones whose files the
            // callback will remove.
            deleteWhere(kDocumenti, Where().in(QStringLiteral("ID"), idsOf(docs)));
        }
        unit.afterCommit([docs] { removeDocumentFiles(docs); });
        unit.commit();
    } catch (const DbError& e) {
        tellFailure(e.text(), {});
        return false;
    }
    // The grid is optional, and a view may have no query behind it; in both cases only the named
    // lists are refreshed.
    if (dbg) {
        if (NamedQuery* q = queryOfView(dbg))
            RefreshQuery(*q, dbg);
    }
    alert::refreshIfBrowsing(QStringLiteral("SQLAlert"));
    alert::refreshIfBrowsing(QStringLiteral("SQLDOC"));
    return true;
}

// Every caller gets the same object, so reading the attachments of another record replaces the
// rows and the current row for all of them.
NamedQuery& attachmentsQuery() { return DBData::instance().query(QStringLiteral("SQLSelDoc")); }

// The query is closed first so that the new parameters take effect when it opens again.
void readAttachments(const QString& table, qint64 id) {
    NamedQuery& q = attachmentsQuery();
    q.close();
    q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
    q.setParam(QStringLiteral("FROM_TABLE"), table);
    q.setParam(QStringLiteral("FROM_ID"), id);
    q.open();
}

// Unwraps one proxy model after another until the source model is reached. If sorting shows source
// row 4 at the top, grid row 0 gives 4. An index that is invalid, or that some proxy cannot map,
// gives -1.
int attachmentRowOf(const QModelIndex& index) {
    QModelIndex i = index;
    while (i.isValid()) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(i.model());
        if (!proxy)
            break;
        i = proxy->mapToSource(i);
    }
    return i.isValid() ? i.row() : -1;
}

void attachmentsOpenOnDoubleClick(QTableView* grid) {
    // The grid is also the context object, so the connection ends with it. The row is checked
    // against the query because that may have been read again since the grid was drawn.
    QObject::connect(grid, &QTableView::doubleClicked, grid, [](const QModelIndex& i) {
        NamedQuery& q = attachmentsQuery();
        const int row = attachmentRowOf(i);
        if (row >= 0 && row < q.count()) {
            q.setCurrentRow(row);
            ShowDoc(q, q.value(row, QStringLiteral("FORMATO_FILE")).toString());
        }
    });
}

namespace {

// The grid's current row made the query's current one (false: none).
bool chooseCurrent(QTableView* grid) {
    // Selecting a row in the grid does not move the query, so this has to run before the query is
    // edited or deleted from. When it returns false, the query's current row is unchanged.
    NamedQuery& q = attachmentsQuery();
    const int row = attachmentRowOf(grid->currentIndex());
    if (row < 0 || row >= q.count())
        return false;
    q.setCurrentRow(row);
    return true;
}

} // namespace

bool openAttachmentDialog(QWidget* owner, QTableView* grid, const QPoint& at, const QString& table,
                          const QString& description, qint64 company, qint64 id) {
    // The query is put into insert or edit state before the dialog opens, so the dialog works on a
    // row that is ready to be changed.
    NamedQuery& q = attachmentsQuery();
    if (!grid) {
        q.append();
    } else {
        if (!chooseCurrent(grid))
            return false;
        q.edit();
    }
    OpenDocumentiSel(owner, at.x(), at.y(), table, description, int(company), int(id));
    return true;
}

// The three pointers are handed back through the references with no click connected; wiring them
// is left to the caller.
void addAttachmentButtons(QWidget* box, QGridLayout* layout, int row, QPushButton*& nuovo, QPushButton*& modifica,
                          QPushButton*& elimina) {
    nuovo = namedButton(box, "btNuovoDoc", QStringLiteral("Nuovo"));
    modifica = namedButton(box, "btModificaDoc", QStringLiteral("Modifica"));
    elimina = namedButton(box, "btEliminaDoc", QStringLiteral("Elimina"));
    layout->addWidget(nuovo, row, 0);
    layout->addWidget(modifica, row, 1);
    layout->addWidget(elimina, row, 2);
}

// Without a current grid row the second call is never made, so the user is not asked.
bool deleteAttachment(QTableView* grid) { return chooseCurrent(grid) && eliminaDocumentoeAlert(attachmentsQuery()); }

} // namespace orv
