/*
 * Builds two tabs: a register of scions searched and edited in its grid, and a list of scion
 * documents with the varieties of the selected one. Typed cells form a pending row in
 * GridCellEdits, which has to be settled before the register is searched or re-read; the search is
 * a filter laid over the query's rows. The documents tab puts its period into the SQL instead:
 * filtraDoc sets a new statement, re-reads the list and then fills the side grid. Checks, document
 * actions and deletes go through ScionsLogic, which gets its values by field name.
 */
#include "harvest/scions/ScionsTab.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/NamedQuery.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/CellEdits.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QSplitter>
#include <QTimer>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::harvest {

namespace {

// The statement is taken by its name, while scionDocumentsView below carries its own SQL. The
// caption "Clone" is also a lookup key: startEditing finds the column to open by that title, so
// the two texts have to change together.
ListDef scionsRegisterView() {
    ListDef d;
    d.queryName = QStringLiteral("SQLBarbatelle");
    d.columns = {{QStringLiteral("NOME_VARIETA"), QStringLiteral("Nome Varietà"), 180},
                 {QStringLiteral("CLONE"), QStringLiteral("Clone"), 90},
                 {QStringLiteral("FILARE"), QStringLiteral("Filare"), 60, ColumnFormat::Integer},
                 {QStringLiteral("NOME_APZ_INTERNO"), QStringLiteral("Apz."), 140},
                 {QStringLiteral("CATEGORIA"), QStringLiteral("Categoria"), 110},
                 {QStringLiteral("COD_PIANTA"), QStringLiteral("Cod.Pianta"), 110}};
    d.gridName = QStringLiteral("dbgBarbatelle");
    d.table = QStringLiteral("BARBATELLE");
    d.title = QStringLiteral("MARZE");
    d.csvName = QStringLiteral("Marze");
    return d;
}

// The columns are what the user sees; the key NUMERO_DOC_INTERNO and the id list
// RIEPILOGO_ID_BARBA are read from the line without being shown.
ListDef scionDocumentsView() {
    ListDef d;
    d.query.name = QStringLiteral("SQLDoc");
    d.query.keyField = QStringLiteral("NUMERO_DOC_INTERNO");
    d.query.rowset = 0;
    // The view needs a statement from the start, so one is built with null dates and its binds are
    // dropped. filtraDoc replaces both with the statement and binds of the chosen period.
    QVariantMap unused;
    d.query.sql = ScionsLogic::documentsSql(QDate(), QDate(), unused);
    d.columns = {{QStringLiteral("NOME_AZ"), QStringLiteral("Azienda"), 120},
                 {QStringLiteral("TIPO_DOC"), QStringLiteral("Tipo Documento"), 120},
                 {QStringLiteral("DATA_DOC"), QStringLiteral("Data"), 80, ColumnFormat::Date},
                 {QStringLiteral("NUMERO_DOC"), QStringLiteral("N. Doc"), 80},
                 {QStringLiteral("NOME_CLIFOR"), QStringLiteral("Cli - For"), 160},
                 {QStringLiteral("QTA"), QStringLiteral("N.Fasci"), 70, ColumnFormat::Quantity}};
    d.gridName = QStringLiteral("dbgDoc");
    d.table = QStringLiteral("DOCUMENTI_GEST");
    d.title = QStringLiteral("DOCUMENTI MARZE");
    d.csvName = QStringLiteral("DocumentiMarze");
    return d;
}

// Copies the current line into a map that stays valid when the list is re-read afterwards. With no
// current line the map is empty, and showVarietaDoc takes that as "nothing selected".
QVariantMap lineOf(RegisterView* list) {
    QVariantMap out;
    const int row = list->currentRow();
    // The upper bound matters as well: a row number at or past the row count has no values to
    // read.
    if (row < 0 || row >= list->rowCount())
        return out;
    // Goes through the query's fields and not the grid's columns, so fields without a column reach
    // the logic too.
    for (const QString& f : list->query().fieldNames())
        out.insert(f, list->model().value(row, f));
    return out;
}

} // namespace

// ---- Scions register ------------------------------------------------------------

ScionsRegisterTab::ScionsRegisterTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsMarze"));
    auto* lay = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    eVarieta = named(new QLineEdit(this), "eVarieta");
    eClone = named(new QLineEdit(this), "eClone");
    eFilare = named(new QLineEdit(this), "eFilare");
    eAppezzamento = named(new QLineEdit(this), "eAppezzamento");
    imgResetBarbatelle = imageButton(this, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetBarbatelle, QStringLiteral("116_"));
    imgResetBarbatelle->setObjectName(QStringLiteral("imgResetBarbatelle"));
    // The order here sets the order on screen: captions in grid row 0, their fields below in row
    // 1. Adding a field also means extending search() and the reset.
    const QList<QPair<QString, QLineEdit*>> searchFields{{QStringLiteral("Varieta"), eVarieta},
                                                 {QStringLiteral("Clone"), eClone},
                                                 {QStringLiteral("Filare"), eFilare},
                                                 {QStringLiteral("Appezzamento"), eAppezzamento}};
    int c = 0;
    for (const auto& [caption, edit] : searchFields) {
        fields->addWidget(new QLabel(caption, this), 0, c);
        fields->addWidget(edit, 1, c++);
        // The keys and the loss of focus of the four fields arrive in eventFilter, which
        // recognises them as line edits whose parent is this tab.
        edit->installEventFilter(this);
    }
    fields->addWidget(imgResetBarbatelle, 1, c++);
    // After the loop and the button c is 5, one past the last used column; that empty column takes
    // the spare width and keeps the fields to the left.
    fields->setColumnStretch(c, 1);
    lay->addLayout(fields);

    ListDef def = scionsRegisterView();
    // The navigator re-reads the list after its editor: the cell opens after that.
    def.editor = [this](const OpenRequest& r) {
        // The mode is copied out because the delayed call runs after this function has returned,
        // when the request it refers to may be gone.
        const bool insert = r.mode == OpenMode::Insert;
        // With this tab as context, the call is dropped if the tab is destroyed before the event
        // loop gets to it.
        QTimer::singleShot(0, this, [this, insert] { startEditing(insert); });
        return int(QDialog::Accepted);
    };
    // The name for the messages is variety and clone with a blank between. The outer trim covers a
    // missing part: "Merlot" with an empty clone gives "Merlot", not "Merlot ".
    def.deleteAction = [](const QSqlRecord& r) {
        return ScionsLogic::deleteScion(r.value(QStringLiteral("ID")).toLongLong(),
                                        (r.value(QStringLiteral("NOME_VARIETA")).toString().trimmed() +
                                         QLatin1Char(' ') + r.value(QStringLiteral("CLONE")).toString().trimmed())
                                            .trimmed());
    };
    dbgBarbatelle = new RegisterView(def, this);
    dbgBarbatelle->setObjectName(QStringLiteral("dbNavBarbatelle"));
    dbgBarbatelle->dbg->setObjectName(QStringLiteral("dbgBarbatelle"));
    dbgBarbatelle->eFiltro->setVisible(false);
    dbgBarbatelle->dbg->verticalHeader()->setVisible(false);
    // The grid does not enter editing by itself: a double click, a key or the
    // navigator's edit opens a cell.
    dbgBarbatelle->model().setEditableFields(ScionsLogic::editableFields(), &ScionsLogic::typedValue);
    // A double click is not among the triggers, because the action set below opens the cell for
    // it.
    dbgBarbatelle->dbg->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed);
    dbgBarbatelle->setDoubleClickAction([this](const QModelIndex& i) { dbgBarbatelle->dbg->edit(i); });
    cells = new GridCellEdits(dbgBarbatelle, this);
    // Asks the logic what the edited row still lacks, reading the values through editValue. An
    // empty answer lets the row pass; otherwise the text is shown and false refuses it.
    cells->check = [this] {
        const NamedQuery& q = dbgBarbatelle->query();
        const QString missing = ScionsLogic::missingText([&q](const QString& f) { return q.editValue(f); });
        if (missing.isEmpty())
            return true;
        Prompter::instance().message(missing, Prompter::Kind::Error);
        return false;
    };
    lay->addWidget(dbgBarbatelle, 1);

    auto* postRow = new QHBoxLayout;
    btRegistraBarbatelle = namedButton(this, "btRegistraBarbatelle", QStringLiteral("Registra"));
    btAnnullaBarbatelle = namedButton(this, "btAnnullaBarbatelle", QStringLiteral("Annulla"));
    postRow->addStretch(1);
    postRow->addWidget(btRegistraBarbatelle);
    postRow->addWidget(btAnnullaBarbatelle);
    lay->addLayout(postRow);
    connect(btRegistraBarbatelle, &QPushButton::clicked, this, [this] {
        dbgBarbatelle->dbg->setFocus();   // what the open cell holds belongs to the row
        cells->post();
    });
    connect(btAnnullaBarbatelle, &QPushButton::clicked, this, [this] { cells->cancel(); });
    connect(cells, &GridCellEdits::pendingChanged, this, &ScionsRegisterTab::showButtons);
    // No pendingChanged has arrived yet, so the buttons' first state is set by hand.
    showButtons();
    connect(imgResetBarbatelle, &QToolButton::clicked, this, [this] { imgResetBarbatelleClick(); });
}

// Both buttons follow the pending row: with nothing typed there is nothing to store or to take
// back.
void ScionsRegisterTab::showButtons() {
    btRegistraBarbatelle->setEnabled(cells->pending());
    btAnnullaBarbatelle->setEnabled(cells->pending());
}

// Runs from the timer set in the constructor, so the current row is asked for here, after the
// navigator has re-read the list, and not at the moment of the press.
void ScionsRegisterTab::startEditing(bool insert) {
    if (insert) {
        cells->appendRow();
        return;
    }
    const int row = dbgBarbatelle->currentRow();
    if (row < 0)
        return;
    const int column = dbgBarbatelle->model().columnOfTitle(QStringLiteral("Clone"));
    const QModelIndex cell = dbgBarbatelle->model().index(row, column);
    // The cell becomes the current one before it opens, so that the grid's position and the open
    // editor agree.
    dbgBarbatelle->dbg->setCurrentIndex(cell);
    dbgBarbatelle->dbg->edit(cell);
}

// Gives up when the pending row cannot be settled, since re-reading would lose what was typed.
// After the re-read a search still standing in the fields is laid over the new rows again.
void ScionsRegisterTab::refresh() {
    if (!cells->settle())
        return;
    dbgBarbatelle->refresh();
    if (!search().isEmpty())
        filtraBarbatelle();
}

// The values fill ScionSearch by position: variety, clone, row, plot. All four are strings, so a
// swapped pair would compile and search the wrong column.
ScionSearch ScionsRegisterTab::search() const {
    return {eVarieta->text(), eClone->text(), eFilare->text(), eAppezzamento->text()};
}

// Lays the search over the register, or shows every row when the fields are empty. Enter, leaving
// a field, the reset and refresh all come through here.
void ScionsRegisterTab::filtraBarbatelle() {
    // A row typed into is stored before the search, as moving off it would.
    if (cells->pending() && !cells->post())
        return;
    NamedQuery& q = dbgBarbatelle->query();
    // The old filter goes off first, so an empty search can simply return with the whole list
    // showing.
    q.setFiltered(false);
    const ScionSearch s = search();
    if (s.isEmpty())
        return;
    // Asked for while no filter is on, so that the search covers the whole register and not just
    // the rows read so far.
    q.fetchAll();
    // The filter keeps its own copy of the search, because it is used after this method has
    // returned. Text typed later has no effect until the next search.
    q.setFilter([s](const QSqlRecord& r) { return s.matches([&r](const QString& f) { return r.value(f); }); });
    q.setFiltered(true);
}

// Clearing a field moves no focus and so starts no search; the single call at the end takes the
// filter off.
void ScionsRegisterTab::imgResetBarbatelleClick() {
    for (QLineEdit* e : {eVarieta, eClone, eFilare, eAppezzamento})
        e->clear();
    filtraBarbatelle();
}

bool ScionsRegisterTab::eventFilter(QObject* o, QEvent* e) {
    if (qobject_cast<QLineEdit*>(o) && o->parent() == this) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                filtraBarbatelle();
                return true;
            }
            // The key is not consumed: the filter goes off and the field still deletes its
            // character. If text remains, leaving the field filters again.
            if (key == Qt::Key_Delete)
                dbgBarbatelle->query().setFiltered(false);
        } else if (e->type() == QEvent::FocusOut) {
            if (search().isEmpty())
                imgResetBarbatelleClick();
            else
                filtraBarbatelle();
        }
    }
    // Apart from Enter, events go on to the field, which needs its own FocusOut and key presses to
    // work.
    return QWidget::eventFilter(o, e);
}

// ---- Scion documents ------------------------------------------------------------

ScionDocumentsTab::ScionDocumentsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsDocMarze"));
    auto* lay = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    ListDef def = scionDocumentsView();
    // apriDocBarba re-reads the list itself once the form was opened. The answer is 1, the value
    // of QDialog::Accepted, whether or not it was.
    def.editor = [this](const OpenRequest& r) {
        apriDocBarba(r.mode == OpenMode::Insert);
        return 1;
    };
    // The record passed in is not used: eliminaDoc takes the current line as a map, the form
    // ScionsLogic expects.
    def.deleteAction = [this](const QSqlRecord&) { return eliminaDoc(); };
    dbgDoc = new RegisterView(def, split);
    dbgDoc->setObjectName(QStringLiteral("dbNavDocB"));
    dbgDoc->dbg->setObjectName(QStringLiteral("dbgDoc"));
    dbgDoc->eFiltro->setVisible(false);
    dbgDoc->dbg->verticalHeader()->setVisible(false);
    split->addWidget(dbgDoc);

    auto* side = new QWidget(split);
    auto* sideLay = new QVBoxLayout(side);
    sideLay->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("VARIETA' NEL DOCUMENTO"), side);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    sideLay->addWidget(title);
    dbgVarietaDoc = named(new QTableWidget(0, 2, side), "dbgVarietaDoc");
    dbgVarietaDoc->setHorizontalHeaderLabels({QStringLiteral("Varietà"), QStringLiteral("Clone")});
    dbgVarietaDoc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgVarietaDoc->verticalHeader()->setVisible(false);
    dbgVarietaDoc->horizontalHeader()->setStretchLastSection(true);
    dbgVarietaDoc->setColumnWidth(0, 170);
    side->setMinimumWidth(300);
    sideLay->addWidget(dbgVarietaDoc, 1);
    split->addWidget(side);
    // The indexes follow the order of the splitter's widgets: 0 is the list, 1 the side panel, and
    // the list gets the larger share of the width.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    lay->addWidget(split, 1);

    auto* bottom = new QHBoxLayout;
    dtpDaDataDOC = named(new QDateEdit(this), "dtpDaDataDOC");
    dtpADataDOC = named(new QDateEdit(this), "dtpADataDOC");
    const int year = Clock::today().year();
    for (QDateEdit* d : {dtpDaDataDOC, dtpADataDOC}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    // The whole current year, for example 01/01/2024 to 31/12/2024. The dates are set before the
    // pickers are connected below, so building the tab runs no query.
    dtpDaDataDOC->setDate(QDate(year, 1, 1));
    dtpADataDOC->setDate(QDate(year, 12, 31));
    imgStampaDoc = imageButton(this, QStringLiteral("Stampa"), QStringLiteral("Stampa il documento"));
    imgStampaDoc->setObjectName(QStringLiteral("imgStampaDoc"));
    hoverPicture(imgStampaDoc, QStringLiteral("Stampa_"));
    imgResetDoc = imageButton(this, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetDoc, QStringLiteral("116_"));
    imgResetDoc->setObjectName(QStringLiteral("imgResetDoc"));
    bottom->addWidget(new QLabel(QStringLiteral("Da Data"), this));
    bottom->addWidget(dtpDaDataDOC);
    bottom->addWidget(new QLabel(QStringLiteral("a Data"), this));
    bottom->addWidget(dtpADataDOC);
    bottom->addWidget(imgStampaDoc);
    bottom->addWidget(imgResetDoc);
    bottom->addStretch(1);
    lay->addLayout(bottom);

    // The period pickers rebuild the list at once, as the register tab's do.
    for (QDateEdit* d : {dtpDaDataDOC, dtpADataDOC})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // While imgResetDocClick sets both dates this stays quiet; otherwise the list would be
            // read in between with one new and one old date.
            if (!m_filling)
                filtraDoc();
        });
    connect(imgResetDoc, &QToolButton::clicked, this, [this] { imgResetDocClick(); });
    connect(imgStampaDoc, &QToolButton::clicked, this, [this] { stampaDoc(); });
    dbgDoc->setDoubleClickAction([this](const QModelIndex&) { stampaDoc(); });
    connect(dbgDoc->dbg, &QTableView::clicked, this, [this] { showVarietaDoc(); });
    // Moving through the list (arrow keys, navigator) shows the varieties.
    // The side grid is the context: while the tab is taken down nothing
    // reaches it.
    connect(&dbgDoc->model(), &QAbstractItemModel::modelReset, dbgVarietaDoc, [this] { showVarietaDoc(); });
    // The link is to the selection model the grid has now. Giving the grid another model would
    // replace it, and moving by keys would no longer update the varieties.
    connect(dbgDoc->dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, dbgVarietaDoc,
            [this] { showVarietaDoc(); });
}

QVariantMap ScionDocumentsTab::currentLine() const { return lineOf(dbgDoc); }

// Reads the documents of the chosen period anew. Statement and binds are set together and before
// the refresh, because the dates travel in the binds.
void ScionDocumentsTab::filtraDoc() {
    QVariantMap binds;
    const QString sql = ScionsLogic::documentsSql(dtpDaDataDOC->date(), dtpADataDOC->date(), binds);
    NamedQuery& q = dbgDoc->query();
    q.setStatement(sql, binds);
    dbgDoc->refresh();
    if (dbgDoc->rowCount() > 0)
        dbgDoc->selectRow(0);
    // Also needed when the period has no documents: the varieties of the line shown before are
    // then cleared.
    showVarietaDoc();
}

// Empties the side grid first, so that no selection or a failed query leaves it blank instead of
// showing another document's varieties.
void ScionDocumentsTab::showVarietaDoc() {
    dbgVarietaDoc->setRowCount(0);
    const QVariantMap line = currentLine();
    if (line.isEmpty())
        return;
    try {
        const auto rows = ScionsLogic::varieties(line.value(QStringLiteral("RIEPILOGO_ID_BARBA")).toString());
        // The rows have to exist before items are set in them. The table takes ownership of the
        // items.
        dbgVarietaDoc->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            dbgVarietaDoc->setItem(r, 0, new QTableWidgetItem(rows[r].first));
            dbgVarietaDoc->setItem(r, 1, new QTableWidgetItem(rows[r].second));
        }
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void ScionDocumentsTab::imgResetDocClick() {
    const int year = Clock::today().year();
    // Holds back the pickers' signals so that the list is read once, below. That call also runs
    // when the dates were already those of the year and no signal would come.
    m_filling = true;
    dtpDaDataDOC->setDate(QDate(year, 1, 1));
    dtpADataDOC->setDate(QDate(year, 12, 31));
    m_filling = false;
    filtraDoc();
}

// A new document starts from an empty map, an existing one from the current line. The list is
// re-read when the form was opened; a refusal leaves it as it is.
bool ScionDocumentsTab::apriDocBarba(bool insert) {
    const bool opened = ScionsLogic::openDocument(insert ? QVariantMap() : currentLine(), insert, this);
    if (opened)
        filtraDoc();
    return opened;
}

// The question and the refusals lie in deleteDocument; the list is re-read only after a real
// delete, so a No keeps the selected line.
bool ScionDocumentsTab::eliminaDoc() {
    const bool deleted = ScionsLogic::deleteDocument(currentLine());
    if (deleted)
        filtraDoc();
    return deleted;
}

bool ScionDocumentsTab::stampaDoc() { return ScionsLogic::printDocument(currentLine()); }

} // namespace orv::harvest
