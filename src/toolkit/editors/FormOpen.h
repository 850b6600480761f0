#pragma once
#include "data/DBData.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QLineEdit;

// Opening forms and the protocol between a caller and an editor.
//
// Every window is shown modally and lives only while it is shown: the opening
// routines create it with the caller as owner, run it, free it and bring the
// caller's list up to date.
//
// An editor (EditorForm) is one unit of work on the main database: it begins
// when the editor is created, commits when the editor is confirmed and rolls
// back when it is cancelled, whatever way it is closed (the cancel button,
// the window's close box, Escape) or when it is destroyed unconfirmed. An
// editor opened from inside another one works under a savepoint of the
// outer editor's transaction, so that neither commits the other's work.
class QHBoxLayout;
class QPushButton;

namespace orv {

class EditorBinding;
class EditorLogic;
class NamedQuery;

// The shared main-database transaction, or a savepoint inside it when a unit
// is already running. Without a connection the unit does nothing.
//
// While a unit is open, CustomCommit, CustomCommitTransaction and
// CustomRollBackTransaction on its connection throw ProgrammingError: only
// the unit ends its transaction.
class UnitOfWork {
public:
    explicit UnitOfWork(DbRole role = DbRole::Main);
    ~UnitOfWork();   // rolls back a unit neither committed nor rolled back
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    void commit();     // throws DbError; the unit stays active when it fails
    void rollback();
    bool active() const { return m_active; }
    bool ownsTransaction() const { return m_owner; }

    // Work that must follow the commit and never happen without it (moving
    // or removing files, messages of completion): it runs once the
    // outermost unit has committed, and is dropped when a unit it belongs to
    // rolls back. A hook that fails is told and the others still run.
    void afterCommit(std::function<void()> hook);
    // The same for code that may or may not run inside a unit: joins the
    // innermost open unit of role, or runs at once when there is none.
    static void runAfterCommit(DbRole role, std::function<void()> hook);

    // A savepoint inside the unit: undo() rolls the database back to it and
    // drops the hooks added since.
    class Savepoint {
    public:
        explicit Savepoint(UnitOfWork& unit);
        void undo();
    private:
        UnitOfWork& m_unit;
        QString m_name;
        size_t m_hooks = 0;
    };

private:
    static void runHooks(std::vector<std::function<void()>>& hooks);
    DbRole m_role;
    QString m_savepoint;
    bool m_active = false;
    bool m_owner = false;
    UnitOfWork* m_outer = nullptr;
    std::vector<std::function<void()>> m_hooks;
};

// Runs work in one unit of work of role and commits it: all or nothing.
// Inside an open unit it works under a savepoint of that unit. Throws what
// the work or the commit threw; nothing of the work is kept then.
void runInUnit(const std::function<void()>& work, DbRole role = DbRole::Main);

// A form that edits a record: frmSTATO carries the mode set by the caller
// ("INSERIMENTO", "MODIFICA"); ids and prepared lists go into public fields
// of the subclass before the form is shown.
//
// A declared editor gives its logic (setLogic) and one binding row per
// control (binding().add(...)); when it first shows, the record named by
// recordId() is loaded (a new one for "INSERIMENTO") and copied into the
// controls; "Conferma" copies the controls back, checks the missing items
// of the table, the logic and the form, and saves the logic inside the unit
// of work. Without a logic the binding works on the edited query's row.
class EditorForm : public QDialog {
    Q_OBJECT
public:
    explicit EditorForm(QWidget* owner, NamedQuery* editedQuery = nullptr);
    ~EditorForm() override;

    QString frmSTATO;

    NamedQuery* editedQuery() const { return m_query; }
    void setEditedQuery(NamedQuery* q) { m_query = q; }

    // A text edit bound to a field of the edited query: it shows the field's
    // value and typing changes the pending row.
    void bindEdit(QLineEdit* edit, const QString& field);

    // The binding table of the form's controls.
    EditorBinding& binding();
    // The record's logic (not owned; it outlives the form's use of it).
    void setLogic(EditorLogic* logic);
    EditorLogic* logic() const { return m_logic; }
    // Loads the record (frmSTATO "INSERIMENTO": a new one, otherwise the one
    // of recordId()) and shows it; done by the first showing. A record the
    // account does not have is told as "Record non trovato." and the form
    // closes.
    void loadRecord();
    static QString notFoundText() { return QStringLiteral("Record non trovato."); }

    static QString askCancelText();
    // "Attenzione, ci sono delle informazioni mancanti \r\n- a\r\n- b\r\n"
    static QString missingText(const QStringList& items);

public slots:
    // Confirm: checks the required fields, posts the pending row, writes the
    // form's own changes and commits, all under a savepoint. A failure (of
    // the database or any other) is told as "Errore " + its text, undoes
    // what the attempt wrote and puts the edited query back as it was, so
    // that confirming again writes each row once; the form stays open.
    void accept() override;
    // Cancel (button, close box, Escape): with a pending row asks
    // "Vuoi DAVVERO ANNULLARE le modifiche effettuate?"; on Yes, or with
    // nothing pending, rolls back and closes.
    void reject() override;

protected:
    // One text per missing required item ("Azienda", "Data" ...).
    virtual QStringList missingItems() const { return {}; }
    // Extra writes of the form, inside its unit of work, before the commit.
    virtual void saveChanges() {}
    // The question a cancel with pending changes asks (default:
    // askCancelText()).
    virtual QString cancelQuestion() const { return askCancelText(); }
    // Whether cancelling loses typed data (default: the edited query is
    // inserting or editing, a control differs from the record, or the
    // logic's record was changed).
    virtual bool hasPendingChanges() const;
    // The id of the record to edit: the subclass's public id field.
    virtual QVariant recordId() const { return {}; }
    void showEvent(QShowEvent* e) override;

    UnitOfWork& unit() { return *m_unit; }
    // A fresh unit once the last one has committed or rolled back: an
    // editor that enters one record after another in the same window.
    UnitOfWork& renewUnit();
    // Copies the controls into the record; a text that does not fit its
    // field is told and false comes back.
    bool storeControls();

private:
    NamedQuery* m_query = nullptr;
    EditorLogic* m_logic = nullptr;
    std::unique_ptr<EditorBinding> m_binding;
    std::unique_ptr<UnitOfWork> m_unit;
    bool m_recordLoaded = false;
};

using FormFactory = std::function<QDialog*(QWidget* owner)>;

// The "Annulla" / "Conferma" row at the foot of an editor, right-aligned;
// neither button acts on Enter (the fields use it).
QHBoxLayout* confirmButtons(QWidget* owner, QPushButton*& annulla, QPushButton*& conferma);

// The window state shared by the area windows (FormSize): a window takes it
// when it is made and stores its own on each resize.
Qt::WindowStates formSize();
void setFormSize(Qt::WindowStates state);
// A window that keeps the shared state: it takes it now and stores its own
// whenever its state changes.
void followFormSize(QWidget* window);

template <class F>
FormFactory formClass() {
    return [](QWidget* owner) -> QDialog* { return new F(owner); };
}

// The named query behind a view (through any proxy models), or null.
NamedQuery* queryOfView(const QAbstractItemView* view);

// True when the query is inserting or editing and its pending row differs
// from what was read (an insert with at least one value).
bool hasUnpostedChanges(const NamedQuery& q);

// Brings a query back to browse (a pending row with changes is posted, one
// without is cancelled) and re-reads it, staying on the current record; the
// view, when given, follows the current record.
void RefreshQuery(NamedQuery& q, QAbstractItemView* view = nullptr);

// Opens a form modally. With a grid: nothing opens when its query has no
// record and is not inserting; afterwards the grid's query is refreshed.
void OpenForm(const FormFactory& FormClass, QAbstractItemView* dbg, QWidget* Form);

// Opens an editor at a screen position on SQLRef; nothing opens when SQLRef
// has no record and is not inserting. A confirmed editor that left SQLRef
// editing gets it refreshed.
void OpenFormInPOSITION(const FormFactory& FormClass, QWidget* Form, int left, int Top, NamedQuery& SQLRef);

// The attachment dialog of the data module's SQLSelDoc (DOCUMENTI). A new
// row gets the account, company, description, insertion time, owner table
// and id and the year; an edited row stays as it is. The dialog has a label
// "lbTable" that shows the owner table.
void OpenDocumentiSel(QWidget* Form, int left, int Top, const QString& Table, const QString& Descrizione,
                      int idAzienda, int fromID);
// The attachment dialog is the form the area registry holds under
// kAttachmentsForm; without one the attachments are reported as not
// available and a pending new row is dropped.
// Fills the new attachment row of q as OpenDocumentiSel does.
void fillNewDocumentRow(NamedQuery& q, const QString& Table, const QString& Descrizione, int idAzienda, int fromID);

} // namespace orv
