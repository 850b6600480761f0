/*
 * Runs record-editing dialogs inside database transactions and refreshes the query behind the list
 * that opened them. An EditorForm opens its UnitOfWork as it is built, loads its record when first
 * shown and writes on confirmation under a savepoint, so that a failed attempt can be undone and
 * repeated. Units nest per connection: one that finds no transaction starts it, the others set
 * savepoints, and work queued for after the commit passes to the outer unit. A unit still active
 * when destroyed is rolled back, so the opening routines delete the dialog before they reopen the
 * query.
 */
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextStart.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/window/KeptStates.h"
#include "toolkit/window/WaitCursor.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/RowConflict.h"
#include "data/Session.h"
#include "toolkit/editors/ListedValue.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <map>
#include <optional>

namespace orv {

// ---- UnitOfWork -------------------------------------------------------------------

namespace {
// The innermost open unit of each connection.
std::map<DbRole, UnitOfWork*>& innermost() {
    static std::map<DbRole, UnitOfWork*> m;
    return m;
}

// The counter is shared by all connections and by both users of savepoints, so no two nested ones
// carry the same name: ORV_UOW_1, then ORV_UOW_2. With a repeated name a rollback could reach the
// wrong savepoint.
QString nextSavepointName() {
    static int counter = 0;
    return QStringLiteral("ORV_UOW_%1").arg(++counter);
}
} // namespace

// On a connection that is not open the unit stays inactive: commit and rollback then do nothing,
// and afterCommit runs its hook at once.
UnitOfWork::UnitOfWork(DbRole role) : m_role(role) {
    DBData& d = DBData::instance();
    if (!d.isConnected(role))
        return;
    if (!d.inTransaction(role)) {
        d.startTransaction(role);
        m_owner = true;
    } else {
        m_savepoint = nextSavepointName();
        d.write(role, QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
    m_active = true;
    // The unit puts itself on top of the connection's stack; commit and rollback put m_outer back,
    // so units of one connection must end in the reverse order of their opening.
    m_outer = innermost()[role];
    innermost()[role] = this;
    d.enterUnit(role);
}

// A unit left without commit, for instance by an exception, is undone here. Nothing may escape,
// because a throw from a destructor during unwinding ends the program.
UnitOfWork::~UnitOfWork() {
    try {
        rollback();
    } catch (...) {
    }
}

void UnitOfWork::commit() {
    if (!m_active)
        return;
    DBData& d = DBData::instance();
    // The owner ends the transaction; a nested unit only releases its savepoint, and its writes
    // can still be undone from outside. If either throws, m_active is still true, so a later
    // rollback or the destructor undoes the work.
    if (m_owner)
        d.commit(m_role);
    else if (d.inTransaction(m_role))
        d.write(m_role, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    m_active = false;
    innermost()[m_role] = m_outer;
    d.leaveUnit(m_role);
    if (m_outer) {
        // Still to be committed by the outer unit.
        for (auto& h : m_hooks)
            m_outer->m_hooks.push_back(std::move(h));
        m_hooks.clear();
    } else {
        // By now the unit is off the stack, so a hook that opens a unit of its own does not nest
        // in this finished one.
        runHooks(m_hooks);
    }
}

void UnitOfWork::rollback() {
    if (!m_active)
        return;
    // Cleared before any database call: if the rollback throws, the destructor does not try it a
    // second time.
    m_active = false;
    m_hooks.clear();
    innermost()[m_role] = m_outer;
    DBData& d = DBData::instance();
    d.leaveUnit(m_role);
    if (!d.isConnected(m_role) || !d.inTransaction(m_role))
        return;
    if (m_owner) {
        d.rollback(m_role);
    } else {
        d.write(m_role, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        // Rolling back to a savepoint leaves it defined, so it is released as well. The outer
        // transaction goes on with what it wrote before this unit.
        d.write(m_role, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }
}

void UnitOfWork::afterCommit(std::function<void()> hook) {
    if (!m_active) {
        std::vector<std::function<void()>> one{std::move(hook)};
        runHooks(one);
        return;
    }
    m_hooks.push_back(std::move(hook));
}

// Lets code that holds no unit defer work to the innermost open one of the connection; with none
// open there is nothing to wait for and the hook runs now.
void UnitOfWork::runAfterCommit(DbRole role, std::function<void()> hook) {
    UnitOfWork* u = innermost()[role];
    if (u)
        u->afterCommit(std::move(hook));
    else {
        std::vector<std::function<void()>> one{std::move(hook)};
        runHooks(one);
    }
}

void UnitOfWork::runHooks(std::vector<std::function<void()>>& hooks) {
    std::vector<std::function<void()>> todo;
    // The list is emptied before the first call, so a hook that registers another cannot change
    // the vector being walked, and no hook runs twice.
    todo.swap(hooks);
    for (auto& h : todo) {
        try {
            h();
        } catch (const std::exception& e) {
            // The data is already committed when hooks run, so a failure is told and the remaining
            // hooks still get their turn.
            Prompter::instance().message(QStringLiteral("Errore ") + QString::fromUtf8(e.what()), Prompter::Kind::Error);
        }
    }
}

// Remembers how many hooks the unit had, so that undo can drop those queued later along with the
// writes.
UnitOfWork::Savepoint::Savepoint(UnitOfWork& unit) : m_unit(unit), m_hooks(unit.m_hooks.size()) {
    if (!unit.m_active)
        return;
    m_name = nextSavepointName();
    DBData::instance().write(unit.m_role, QStringLiteral("SAVEPOINT ") + m_name);
}

void UnitOfWork::Savepoint::undo() {
    // With 2 hooks at the savepoint and 5 now, the last 3 go: they belong to writes that are being
    // undone.
    if (m_unit.m_hooks.size() > m_hooks)
        m_unit.m_hooks.resize(m_hooks);
    DBData& d = DBData::instance();
    if (m_name.isEmpty() || !m_unit.m_active || !d.isConnected(m_unit.m_role) || !d.inTransaction(m_unit.m_role))
        return;
    d.write(m_unit.m_role, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    d.write(m_unit.m_role, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    // The empty name marks the savepoint as spent; a second undo sends nothing to the database.
    m_name.clear();
}

// If the work throws, commit is not reached: the unit's destructor rolls back and the exception
// goes on to the caller.
void runInUnit(const std::function<void()>& work, DbRole role) {
    UnitOfWork unit(role);
    work();
    unit.commit();
}

// ---- EditorForm -------------------------------------------------------------------

EditorForm::EditorForm(QWidget* owner, NamedQuery* editedQuery)
    : QDialog(owner), m_query(editedQuery), m_unit(std::make_unique<UnitOfWork>(DbRole::Main)) {
    setModal(true);
}

// A commit or rollback leaves a unit inactive for good, so an editor that goes on writing after
// one needs a new unit.
UnitOfWork& EditorForm::renewUnit() {
    if (!m_unit->active())
        m_unit = std::make_unique<UnitOfWork>(DbRole::Main);
    return *m_unit;
}

// Built on first use. A logic takes precedence over the query as the store, and setLogic switches
// the store if the logic arrives later.
EditorBinding& EditorForm::binding() {
    if (!m_binding) {
        m_binding = std::make_unique<EditorBinding>();
        if (m_logic)
            m_binding->setStore(FieldStore::of(*m_logic));
        else if (m_query)
            m_binding->setStore(FieldStore::of(*m_query));
    }
    return *m_binding;
}

void EditorForm::setLogic(EditorLogic* logic) {
    m_logic = logic;
    if (m_logic)
        binding().setStore(FieldStore::of(*m_logic));
}

void EditorForm::loadRecord() {
    // Set before loading, so a derived editor may call this ahead of time and showEvent does not
    // load again over what the fields hold.
    m_recordLoaded = true;
    if (m_logic) {
        const bool insert = frmSTATO == QLatin1String("INSERIMENTO");
        // A null id asks the logic for a new record; otherwise the one recordId names is read.
        if (!m_logic->load(insert ? QVariant() : recordId())) {
            Prompter::instance().message(notFoundText(), Prompter::Kind::Warning);
            // Queued because this normally runs inside showEvent: the dialog closes once its event
            // loop turns, not while it is still being shown.
            QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        }
    }
    if (m_binding)
        m_binding->toWidgets();
}

void EditorForm::showEvent(QShowEvent* e) {
    if (!m_recordLoaded)
        loadRecord();
    // The fields the record filled show their texts' starts.
    showTextStarts(this);
    QDialog::showEvent(e);
}

EditorForm::~EditorForm() {
    // The derived editor is gone by now, yet its slots stay connected until
    // QObject's own destructor. QDialog's destructor still hides the window,
    // and a focused field then reports editingFinished into a dead editor:
    // silence the children first. Cancelling below stays as it was.
    for (QObject* child : findChildren<QObject*>())
        child->blockSignals(true);
    // Reached with an active unit when the form is destroyed without having been confirmed or
    // cancelled. The query leaves its edit state here, before the m_unit member is destroyed and
    // rolls back.
    if (m_unit->active() && m_query && m_query->state() != NamedQuery::State::Browse)
        m_query->cancel();
}

QString EditorForm::askCancelText() { return QStringLiteral("Vuoi DAVVERO ANNULLARE le modifiche effettuate?"); }

QString EditorForm::missingText(const QStringList& items) {
    QString t = QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n");
    for (const QString& i : items)
        t += QStringLiteral("- ") + i + QStringLiteral("\r\n");
    return t;
}

void EditorForm::bindEdit(QLineEdit* edit, const QString& field) {
    edit->setProperty("dataField", field);
    edit->setProperty("orvBoundText", true);
    if (m_query) {
        if (!m_query->def().table.isEmpty())
            bindTextToColumn(edit, ColumnRef{m_query->def().role, m_query->def().table, field});
        // Filling the field by setText does not emit textEdited, so showing the value is not taken
        // for a change by the user.
        edit->setText(m_query->field(field).toString());
    }
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& t) {
        if (m_query)
            m_query->setField(field, t.isEmpty() ? QVariant() : QVariant(t));
    });
}

// A query in insert or edit counts as pending even when no field was touched, so cancelling such a
// form asks for confirmation.
bool EditorForm::hasPendingChanges() const {
    if (m_query && m_query->state() != NamedQuery::State::Browse)
        return true;
    if (m_binding && m_binding->differs())
        return true;
    return m_logic && m_logic->isModified();
}

// Returns false when a control's value cannot be stored; the user has then been told, and accept
// stops with the form open.
bool EditorForm::storeControls() {
    if (!m_binding || m_binding->isEmpty())
        return true;
    try {
        m_binding->toStore();
    } catch (const BindingError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

void EditorForm::accept() {
    // A value of a reference list typed and not in it stops the confirmation.
    if (tellListedRefusalIn(this))
        return;
    // The controls reach the record only now.
    if (!storeControls())
        return;
    // The binding, the logic and the derived editor may each report the same item; it is listed
    // once, in the order first met.
    QStringList missing;
    auto collect = [&missing](const QStringList& items) {
        for (const QString& i : items)
            if (!missing.contains(i))
                missing << i;
    };
    if (m_binding)
        collect(m_binding->missingItems());
    if (m_logic)
        collect(m_logic->missingItems());
    collect(missingItems());
    if (!missing.isEmpty()) {
        Prompter::instance().message(missingText(missing), Prompter::Kind::Error);
        return;
    }
    // A text of the edited row longer than its column: told before anything
    // is written, the form stays open as typed.
    if (m_query) {
        if (const QString tooLong = m_query->overlongText(); !tooLong.isEmpty()) {
            Prompter::instance().message(tooLong, Prompter::Kind::Error);
            return;
        }
    }
    // Taken before the first write, because post takes the query out of its edit state and a
    // failed attempt must put it back.
    std::optional<NamedQuery::EditSnapshot> before;
    if (m_query)
        before = m_query->editSnapshot();
    std::optional<UnitOfWork::Savepoint> attempt;
    QVariant savedId;
    try {
        // Inside the try, so a failure to set the savepoint is told like any other. The savepoint
        // undoes this attempt alone; the form's unit stays open for the next one.
        attempt.emplace(*m_unit);
        if (m_query && m_query->state() != NamedQuery::State::Browse) {
            // A row without changes is cancelled instead of posted, so confirming an untouched
            // form writes nothing through the query.
            if (hasUnpostedChanges(*m_query))
                m_query->post();
            else
                m_query->cancel();
        }
        if (m_logic)
            savedId = m_logic->save();
        saveChanges();
        m_unit->commit();
    } catch (const std::exception& e) {
        const auto* dbError = dynamic_cast<const DbError*>(&e);
        const QString text = dbError ? dbError->text() : QString::fromUtf8(e.what());
        const bool conflict = dynamic_cast<const RowConflict*>(&e) != nullptr;
        // What this attempt wrote is undone and the edited query is put back,
        // so that confirming again writes each row once.
        try {
            if (attempt)
                attempt->undo();
        } catch (const std::exception&) {
        }
        if (before)
            m_query->restoreEditSnapshot(*before);
        // A row held or changed by another program is told as it is: the
        // user waits or reopens, and what he typed stays in the fields.
        if (conflict)
            Prompter::instance().message(text, Prompter::Kind::Warning);
        else
            Prompter::instance().message(QStringLiteral("Errore ") + text, Prompter::Kind::Error);
        return;
    }
    // Told only after the commit has succeeded, with the id that save returned.
    if (m_logic)
        m_logic->saved(savedId);
    QDialog::accept();
}

void EditorForm::reject() {
    if (hasPendingChanges()) {
        if (!askYesNo(cancelQuestion()))
            return;
    }
    // The query drops its edit before the rollback and the reopen, so that no half-edited row is
    // left when the rows are read again.
    if (m_query && m_query->state() != NamedQuery::State::Browse)
        m_query->cancel();
    try {
        m_unit->rollback();
        // Rows the editor posted are gone: the list must not show them.
        if (m_query && m_query->isOpen())
            m_query->reopen();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    QDialog::reject();
}

// ---- Opening routines ---------------------------------------------------------------

namespace {
Qt::WindowStates& formSizeSlot() { return keptWindowState("FormSize"); }
} // namespace

QHBoxLayout* confirmButtons(QWidget* owner, QPushButton*& annulla, QPushButton*& conferma) {
    annulla = new QPushButton(QStringLiteral("Annulla"), owner);
    annulla->setObjectName(QStringLiteral("btAnnulla"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would then
    // press one of them.
    annulla->setAutoDefault(false);
    conferma = new QPushButton(QStringLiteral("Conferma"), owner);
    conferma->setObjectName(QStringLiteral("btConferma"));
    conferma->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(annulla);
    row->addWidget(conferma);
    return row;
}

Qt::WindowStates formSize() { return formSizeSlot(); }
// The active flag is removed, so maximized and active is kept as maximized: restoring the size
// must not also activate a window.
void setFormSize(Qt::WindowStates state) { formSizeSlot() = state & ~Qt::WindowActive; }

namespace {
class FormSizeKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange && o == parent())
            setFormSize(static_cast<QWidget*>(o)->windowState());
        // The event is only observed; returning false lets the window handle it as usual.
        return false;
    }
};
} // namespace

void followFormSize(QWidget* window) {
    window->setWindowState(formSize());
    // The keeper is a child of the window and goes with it. It is installed after the kept state
    // is applied, so it follows only later changes.
    window->installEventFilter(new FormSizeKeeper(window));
}

// Descends through the proxies, such as a sorting one, to the query beneath. Gives null for a null
// view or a model that does not end in a NamedQuery.
NamedQuery* queryOfView(const QAbstractItemView* view) {
    if (!view)
        return nullptr;
    QAbstractItemModel* m = view->model();
    while (m) {
        if (auto* q = qobject_cast<NamedQuery*>(m))
            return q;
        auto* proxy = qobject_cast<QAbstractProxyModel*>(m);
        m = proxy ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

// In an insert one non-null value is enough. In an edit each field is compared with the row as
// read, by text: the number 5 and the text "5" are equal, while null against a value is a change.
bool hasUnpostedChanges(const NamedQuery& q) {
    const QStringList fields = q.fieldNames();
    if (q.state() == NamedQuery::State::Insert) {
        for (const QString& f : fields)
            if (!q.editValue(f).isNull())
                return true;
        return false;
    }
    if (q.state() == NamedQuery::State::Edit) {
        const int row = q.currentRow();
        for (const QString& f : fields) {
            const QVariant a = q.editValue(f), b = q.value(row, f);
            if (a.isNull() != b.isNull() || (!a.isNull() && a.toString() != b.toString()))
                return true;
        }
    }
    return false;
}

namespace {

void followCurrent(NamedQuery& q, QAbstractItemView* view) {
    if (!view || q.currentRow() < 0)
        return;
    QModelIndex idx = q.index(q.currentRow(), 0);
    // Walk the proxies from the query up to the view's model.
    QList<QAbstractProxyModel*> chain;
    for (QAbstractItemModel* m = view->model(); m && m != &q;) {
        auto* p = qobject_cast<QAbstractProxyModel*>(m);
        if (!p)
            return;
        // Prepending puts the proxy nearest the query first, the order in which mapFromSource must
        // carry the index up to the view.
        chain.prepend(p);
        m = p->sourceModel();
    }
    for (QAbstractProxyModel* p : chain)
        idx = p->mapFromSource(idx);
    // A row that a proxy filters out has no valid index; the view then keeps its current one.
    if (idx.isValid())
        view->setCurrentIndex(idx);
}

// An empty query in insert is still editable: it is how the first record gets in.
bool nothingToEdit(const NamedQuery& q) { return q.isEmpty() && q.state() != NamedQuery::State::Insert; }

} // namespace

// A pending edit is settled first, posted if it changed something and cancelled if not, so that
// the reopened rows include it.
void RefreshQuery(NamedQuery& q, QAbstractItemView* view) {
    if (q.state() != NamedQuery::State::Browse) {
        if (hasUnpostedChanges(q))
            q.post();
        else
            q.cancel();
    }
    if (q.isOpen())
        q.reopen();
    followCurrent(q, view);
}

void OpenForm(const FormFactory& FormClass, QAbstractItemView* dbg, QWidget* Form) {
    NamedQuery* q = queryOfView(dbg);
    if (q && nothingToEdit(*q))
        return;
    {
        WaitUntilShown wait;
        std::unique_ptr<QDialog> f(FormClass(Form));
        f->exec();
    }
    if (q)
        RefreshQuery(*q, dbg);
}

void OpenFormInPOSITION(const FormFactory& FormClass, QWidget* Form, int left, int Top, NamedQuery& SQLRef) {
    if (nothingToEdit(SQLRef))
        return;
    int result;
    {
        WaitUntilShown wait;
        std::unique_ptr<QDialog> f(FormClass(Form));
        f->move(left, Top);
        result = f->exec();
    }
    // Refreshes only when the confirmed dialog left the row in insert or edit; RefreshQuery then
    // posts it.
    if (result == QDialog::Accepted && SQLRef.state() != NamedQuery::State::Browse)
        RefreshQuery(SQLRef);
}

void fillNewDocumentRow(NamedQuery& q, const QString& Table, const QString& Descrizione, int idAzienda, int fromID) {
    // Only a row being inserted is filled, so an existing document keeps its account, date and
    // origin.
    if (q.state() != NamedQuery::State::Insert)
        return;
    // Read once, so that date and year agree even when the row is filled as the year turns.
    const QDateTime now = Clock::now();
    q.setField(QStringLiteral("ACCOUNT"), accountUtente());
    q.setField(QStringLiteral("AZIENDA"), idAzienda);
    q.setField(QStringLiteral("DESCRIZIONE"), Descrizione);
    q.setField(QStringLiteral("DATA_INSERIMENTO"), now);
    q.setField(QStringLiteral("FROM_TABLE"), Table);
    q.setField(QStringLiteral("FROM_ID"), fromID);
    q.setField(QStringLiteral("ANNO"), now.date().year());
}

void OpenDocumentiSel(QWidget* Form, int left, int Top, const QString& Table, const QString& Descrizione,
                      int idAzienda, int fromID) {
    DBData& d = DBData::instance();
    NamedQuery* q = d.hasQuery(QStringLiteral("SQLSelDoc")) ? &d.query(QStringLiteral("SQLSelDoc")) : nullptr;
    const FormFactory dialog = AreaRegistry::current().form(QString::fromLatin1(kAttachmentsForm));
    if (!dialog) {
        // With no dialog to complete it, a row the caller had begun is dropped instead of staying
        // pending in the query.
        if (q && q->state() != NamedQuery::State::Browse)
            q->cancel();
        Prompter::instance().message(
            QStringLiteral("La gestione degli allegati non è ancora disponibile in questa versione del programma."));
        return;
    }
    int result;
    {
        WaitUntilShown wait;
        std::unique_ptr<QDialog> f(dialog(Form));
        if (q)
            fillNewDocumentRow(*q, Table, Descrizione, idAzienda, fromID);
        if (auto* lb = f->findChild<QLabel*>(QStringLiteral("lbTable")))
            lb->setText(Table);
        f->move(left, Top);
        result = f->exec();
    }
    if (q && result == QDialog::Accepted && q->state() != NamedQuery::State::Browse)
        RefreshQuery(*q);
}

} // namespace orv
