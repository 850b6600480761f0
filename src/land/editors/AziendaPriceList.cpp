/*
 * Shows and edits the prices a company is charged per type of work, one row at a time, and starts
 * the prints of that list. setCompany loads the work types and the rows; a click copies a row into
 * the fields, and saveRow sends the fields to savePriceRow, which updates or inserts. m_editId
 * links these steps: 0 means the fields describe a new row, any other value is the row being
 * changed. m_available is false until a load succeeds, and then choosing, saving and deleting do
 * nothing. After each write the query is reopened and changed is emitted.
 */
#include "land/editors/AziendaPriceList.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/EditorBinding.h"
#include "toolkit/editors/RowPanel.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

namespace orv::land {


// Only captioned columns are answered here; everything else, the vertical header included, falls
// through to the source model.
QVariant TitledColumns::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && titles.contains(section))
        return titles.value(section);
    return QIdentityProxyModel::headerData(section, o, role);
}

QVariant TitledColumns::data(const QModelIndex& index, int role) const {
    if (money.contains(index.column())) {
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::DisplayRole) {
            // The figure is taken from the edit role, the stored value rather than its display
            // text, and only then formatted with two decimals. A null or empty price stays blank
            // instead of showing as zero.
            const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
            return v.isNull() || v.toString().isEmpty() ? QVariant(QString())
                                                        : QVariant(db::figure(v).shown(2));
        }
    }
    return QIdentityProxyModel::data(index, role);
}

// The fields and captions lists run in parallel, so captions needs an entry for every field. Query
// columns not named in fields stay in the model but are hidden. The proxy belongs to the view; the
// query stays with the caller.
void TitledColumns::show(QTableView* view, NamedQuery* q, const QStringList& fields, const QStringList& captions,
                         const QStringList& moneyFields) {
    auto* t = new TitledColumns(view);
    t->setSourceModel(q);
    const QStringList names = q->fieldNames();
    // The keys are column numbers of the query. They also hold in the view's model because an
    // identity proxy keeps the numbering of its source.
    for (int c = 0; c < names.size(); ++c) {
        if (const int at = fields.indexOf(names.at(c)); at >= 0)
            t->titles.insert(c, captions.at(at));
        if (moneyFields.contains(names.at(c)))
            t->money.insert(c);
    }
    view->setModel(t);
    for (int c = 0; c < names.size(); ++c)
        view->setColumnHidden(c, !fields.contains(names.at(c)));
    // The columns in the order given.
    QHeaderView* h = view->horizontalHeader();
    // The visual position is read anew at each step because every move shifts other columns. With
    // query columns ID, PREZZO, NOME_LAVO, UM the first step moves NOME_LAVO from 2 to 0, the
    // second UM from 3 to 1, the third PREZZO from 3 to 2, leaving the hidden ID last.
    for (int i = 0; i < fields.size(); ++i)
        if (const int c = names.indexOf(fields.at(i)); c >= 0)
            h->moveSection(h->visualIndex(c), i);
    h->setStretchLastSection(true);
    if (const int first = names.indexOf(fields.value(0)); first >= 0)
        h->resizeSection(first, 240);
}

QString tipoGiaValorizzatoText() { return QStringLiteral("Tipo di Lavoro già Valorizzato"); }

// Tells whether another row of the same company already prices this work type. exceptId leaves out
// the row being edited, which would otherwise collide with itself; a new row passes 0.
bool tipoGiaValorizzato(const QString& codice, qint64 tipoLavo, qint64 exceptId) {
    return DBData::instance()
               .scalar(DbRole::Main,
                       QStringLiteral("SELECT COUNT(ID) FROM LISTINI_LAVO_CLI WHERE ACCOUNT = :ACCOUNT "
                                      "AND COD_AZI_CLI = :CODICE AND TIPO_LAVO = :TIPO AND ID <> :EXCEPT"),
                       {{QStringLiteral("ACCOUNT"), accountUtente()},
                        {QStringLiteral("CODICE"), codice},
                        {QStringLiteral("TIPO"), tipoLavo},
                        {QStringLiteral("EXCEPT"), exceptId}})
               .toInt() > 0;
}

// Writes one row for the company code and returns its id, the given one after an update or a new
// one after an insert. Problems are thrown, so the caller must catch them and keep its own state
// unchanged.
qint64 savePriceRow(const QString& codice, const PriceRow& r) {
    // A note longer than its column is refused naming the field, never cut.
    if (const QString no = overlongForColumn(QStringLiteral("Note"), r.note.trimmed(),
                                             ColumnRef{DbRole::Main, QStringLiteral("LISTINI_LAVO_CLI"), QStringLiteral("NOTE")});
        !no.isEmpty())
        throw DbError(no + QStringLiteral(" Nulla è stato registrato."));
    AreaRegistry::notifyStoredAfterCommit(kStoredPriceLists);
    DBData& d = DBData::instance();
    // These parameters serve both statements. An empty unit, price or note is bound as a typed
    // null, so the column holds no value rather than an empty text.
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()},
                  {QStringLiteral("CODICE"), codice},
                  {QStringLiteral("TIPO"), r.tipoLavo},
                  {QStringLiteral("UM"), r.um.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r.um)},
                  // The price as its column keeps it, bound exactly.
                  {QStringLiteral("PREZZO"), r.prezzo.isEmpty()
                                                 ? QVariant(QMetaType(QMetaType::QString))
                                                 : d.exactFigure(DbRole::Main, QStringLiteral("LISTINI_LAVO_CLI"),
                                                                 QStringLiteral("PREZZO"), r.prezzo, QStringLiteral("€"))},
                  {QStringLiteral("NOTE"), r.note.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                                      : QVariant(r.note.trimmed())}};
    // An update matches id, account and company code together. If the row has gone or belongs to
    // another company, the count is not 1 and the save fails with a message instead of passing
    // unnoticed. DATA is not in the statement, so a row keeps the date it was created with.
    if (r.id > 0) {
        b.insert(QStringLiteral("ID"), r.id);
        const int n = d.writeCount(DbRole::Main,
                                   QStringLiteral("UPDATE LISTINI_LAVO_CLI SET TIPO_LAVO = :TIPO, UM = :UM, "
                                                  "PREZZO = :PREZZO, NOTE = :NOTE WHERE ID = :ID AND ACCOUNT = :ACCOUNT "
                                                  "AND COD_AZI_CLI = :CODICE"),
                                   b);
        if (n != 1)
            throw DbError(QStringLiteral("Riga del listino non trovata."));
        return r.id;
    }
    // The id is drawn before the insert, so it can be bound as a value and returned without
    // reading the row back.
    const qint64 id = db::nextId(d.main(), QStringLiteral("GEN_LIST_LAVO_CLI_ID"));
    b.insert(QStringLiteral("ID"), id);
    b.insert(QStringLiteral("DATA"), Clock::today());
    d.write(DbRole::Main,
            QStringLiteral("INSERT INTO LISTINI_LAVO_CLI (ID, ACCOUNT, DATA, NOTE, COD_AZI_CLI, TIPO_LAVO, UM, PREZZO) "
                           "VALUES (:ID, :ACCOUNT, :DATA, :NOTE, :CODICE, :TIPO, :UM, :PREZZO)"),
            b);
    return id;
}

// The account in the condition keeps the delete within the session's own account, whatever id is
// passed.
void deletePriceRow(qint64 id) {
    AreaRegistry::notifyStoredAfterCommit(kStoredPriceLists);
    DBData::instance().write(DbRole::Main,
                             QStringLiteral("DELETE FROM LISTINI_LAVO_CLI WHERE ID = :ID AND ACCOUNT = :ACCOUNT"),
                             {{QStringLiteral("ID"), id}, {QStringLiteral("ACCOUNT"), accountUtente()}});
}

// Joins the ids without blanks: 3, 7 and 12 become "3,7,12", and an empty list gives an empty
// text.
QString selectedWorkTypes(const QList<qint64>& tipi) {
    QStringList out;
    for (qint64 t : tipi)
        out << QString::number(t);
    return out.join(QLatin1Char(','));
}

// ---- Panel ------------------------------------------------------------------------

AziendaPriceList::AziendaPriceList(QWidget* parent) : QGroupBox(QStringLiteral("LISTINO LAVORAZIONI CLIENTE"), parent) {
    setObjectName(QStringLiteral("pnlListinoLavo"));
    auto* g = new QGridLayout(this);
    dbgListinoLavo = new QTableView(this);
    dbgListinoLavo->setObjectName(QStringLiteral("dbgListinoLavo"));
    // The grid only displays and selects; changes go through the fields below it and saveRow.
    dbgListinoLavo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgListinoLavo->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgListinoLavo->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgListinoLavo->verticalHeader()->setVisible(false);
    g->addWidget(dbgListinoLavo, 0, 0, 1, 4);
    cbTipoLavo = new QComboBox(this);
    cbTipoLavo->setObjectName(QStringLiteral("cbTipoLavo"));
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    // The leading empty entry stands for no unit and is saved as null. It must stay at index 0,
    // which newRow selects and showCurrent falls back to.
    DBComboBox1->addItems({QString(), QStringLiteral("ORA"), QStringLiteral("HA"), QStringLiteral("NR"),
                           QStringLiteral("QLI"), QStringLiteral("KM")});
    eEuroLavo = new QLineEdit(this);
    eEuroLavo->setObjectName(QStringLiteral("eEuroLavo"));
    bindFigureToColumn(eEuroLavo, ColumnRef{DbRole::Main, QStringLiteral("LISTINI_LAVO_CLI"), QStringLiteral("PREZZO")},
                       QStringLiteral("€"));
    DBEdit4 = new QLineEdit(this);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    bindTextToColumn(DBEdit4, QStringLiteral("LISTINI_LAVO_CLI"), QStringLiteral("NOTE"), QStringLiteral("Note"));
    DBEdit5 = new QLineEdit(this);
    DBEdit5->setObjectName(QStringLiteral("DBEdit5"));
    // Shows the row's date only. saveRow does not read it, and savePriceRow dates a new row
    // itself.
    DBEdit5->setEnabled(false);
    g->addWidget(new QLabel(QStringLiteral("Tipo Lavoro"), this), 1, 0);
    g->addWidget(cbTipoLavo, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("UM"), this), 2, 0);
    g->addWidget(DBComboBox1, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("€"), this), 2, 2);
    g->addWidget(eEuroLavo, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Note"), this), 3, 0);
    g->addWidget(DBEdit4, 3, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Data"), this), 4, 0);
    g->addWidget(DBEdit5, 4, 1);
    btNuovo = new QPushButton(QStringLiteral("Nuovo"), this);
    btNuovo->setObjectName(QStringLiteral("btNuovoListino"));
    btSalva = new QPushButton(QStringLiteral("Salva"), this);
    btSalva->setObjectName(QStringLiteral("btSalvaListino"));
    btElimina = new QPushButton(QStringLiteral("Elimina"), this);
    btElimina->setObjectName(QStringLiteral("btEliminaListino"));
    lbSelMultiplaListino = new QPushButton(QStringLiteral("+ Selezione Multipla"), this);
    lbSelMultiplaListino->setObjectName(QStringLiteral("lbSelMultiplaListino"));
    lbSelMultiplaListino->setFlat(true);
    lbSelMultiplaListino->setToolTip(
        QStringLiteral("Per selezionare solo ALCUNE LAVORAZIONI per la Stampa  tenere premuto il tasto CTRL e cliccare "
                       "con il MOUSE la riga da SELEZIONARE"));
    eRiepilogo = new QLabel(QStringLiteral("...."), this);
    eRiepilogo->setObjectName(QStringLiteral("eRiepilogo"));
    imgStampa = new QPushButton(QStringLiteral("Stampa"), this);
    imgStampa->setObjectName(QStringLiteral("imgStampa"));
    hoverPicture(imgStampa, QStringLiteral("Stampa_"));
    pmListino = new QMenu(this);
    pmListino->setObjectName(QStringLiteral("pmListino"));
    pmListino->addAction(QStringLiteral("- Verifica Listino"), this, [this] { print(QStringLiteral("VERIFICA")); });
    // This action is kept in a member because setCliente shows or hides it; the other two entries
    // stay in the menu for every company.
    actIntestazione =
        pmListino->addAction(QStringLiteral("- Listino con Intestazione"), this, [this] { print(QStringLiteral("INTESTAZIONE")); });
    pmListino->addAction(QStringLiteral("- Listino con superfici"), this, [this] { print(QStringLiteral("SUPERFICIE")); });
    imgStampa->setMenu(pmListino);
    // Inside a dialog Qt makes push buttons auto-default, so Enter in one of the fields could
    // press one of them. Switching that off leaves Enter without such an effect here.
    for (QPushButton* b : {btNuovo, btSalva, btElimina, lbSelMultiplaListino, imgStampa})
        b->setAutoDefault(false);
    g->addWidget(btNuovo, 5, 0);
    g->addWidget(btSalva, 5, 1);
    g->addWidget(btElimina, 5, 2);
    g->addWidget(imgStampa, 5, 3);
    g->addWidget(lbSelMultiplaListino, 6, 0, 1, 2);
    g->addWidget(eRiepilogo, 6, 2, 1, 2);

    // What is typed for a row is posted before another row is chosen or any
    // other button of the list acts (its own "Salva" posts it).
    m_rows = new RowPanel(this, {cbTipoLavo, DBComboBox1, eEuroLavo, DBEdit4}, [this] { return saveRow(); });
    m_rows->guardRows(dbgListinoLavo);
    m_rows->guardActions({btNuovo, btElimina, lbSelMultiplaListino, imgStampa});

    connect(btNuovo, &QPushButton::clicked, this, &AziendaPriceList::newRow);
    connect(btSalva, &QPushButton::clicked, this, &AziendaPriceList::saveRow);
    connect(btElimina, &QPushButton::clicked, this, &AziendaPriceList::deleteRow);
    connect(lbSelMultiplaListino, &QPushButton::clicked, this, &AziendaPriceList::toggleMultiSelection);
    // activated fires only when the user picks an entry. The index changes made by newRow and
    // showCurrent do not raise it, so loading a row never triggers the duplicate check.
    connect(cbTipoLavo, &QComboBox::activated, this, &AziendaPriceList::workTypeChosen);
    // A click loads the row into the fields in both selection modes; the counter shows a number
    // only while several rows can be selected.
    connect(dbgListinoLavo, &QTableView::clicked, this, [this] {
        showCurrent();
        eRiepilogo->setText(m_multi ? QString::number(selectedTypes().size()) : QStringLiteral("...."));
    });
}

AziendaPriceList::~AziendaPriceList() = default;

int AziendaPriceList::rowCount() const { return m_query ? m_query->count() : 0; }

void AziendaPriceList::setCliente(bool cliente) { actIntestazione->setVisible(cliente); }

// Fills the panel for one company and can be called again for another. Availability is switched
// off first and set only once every step has succeeded, so a failed load leaves the panel
// disabled.
void AziendaPriceList::setCompany(const QString& codice, bool cliente) {
    m_codice = codice;
    setCliente(cliente);
    m_available = false;
    try {
        cbTipoLavo->clear();
        // The blank entry carries 0, which workTypeChosen and saveRow read as no work type chosen.
        cbTipoLavo->addItem(QString(), 0);
        QSqlQuery q = DBData::instance().read(
            DbRole::Main, QStringLiteral("SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}});
        while (q.next())
            cbTipoLavo->addItem(q.value(1).toString(), q.value(0).toLongLong());
        m_query = DBData::instance().create(QStringLiteral("SQLList_Lavo_Cli_COD"));
        m_query->setParam(QStringLiteral("ACCOUNT"), accountUtente());
        m_query->setParam(QStringLiteral("CODICE"), codice);
        m_query->open();
        m_query->fetchAll();
        TitledColumns::show(dbgListinoLavo, m_query.get(),
                            {QStringLiteral("NOME_LAVO"), QStringLiteral("UM"), QStringLiteral("PREZZO")},
                            {QStringLiteral("Tipo Lavoro"), QStringLiteral("UM"), QStringLiteral("€")},
                            {QStringLiteral("PREZZO")});
        m_available = true;
    } catch (const DbError& e) {
        // The query goes together with the grid's model, so rowCount answers 0 and refresh and
        // showCurrent return at once. No message is shown; the disabled panel is the only sign.
        m_query.reset();
        dbgListinoLavo->setModel(nullptr);
        Q_UNUSED(e);
    }
    setEnabled(m_available);
    // Runs after a failed load too, so that m_editId and the fields do not keep a row of the
    // company shown before.
    newRow();
}

// Reopens the same query object, so its parameters and the grid's proxy stay in place. The fields
// and m_editId are not touched.
void AziendaPriceList::refresh() {
    if (!m_query)
        return;
    m_query->reopen();
    m_query->fetchAll();
}

void AziendaPriceList::newRow() {
    // With id 0 the next save inserts a row instead of updating the one shown before.
    m_editId = 0;
    cbTipoLavo->setCurrentIndex(0);
    DBComboBox1->setCurrentIndex(0);
    eEuroLavo->clear();
    DBEdit4->clear();
    DBEdit5->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    // Has to follow the field changes above: the row panel posts what is typed for a row, and
    // these values were loaded, not typed.
    m_rows->loaded();
    cbTipoLavo->setFocus();
}

void AziendaPriceList::showCurrent() {
    if (!m_query)
        return;
    const QModelIndex i = dbgListinoLavo->currentIndex();
    if (!i.isValid() || i.row() >= m_query->count())
        return;
    // The view row is used directly as the query row. This holds because the proxy neither sorts
    // nor filters; one that did would load and save the wrong row.
    const int r = i.row();
    m_editId = m_query->value(r, QStringLiteral("ID")).toLongLong();
    // findData answers -1 for a work type that is not in the combo, and max turns that into 0, the
    // blank entry. saveRow then asks for a type before it writes. The unit below falls back in the
    // same way.
    cbTipoLavo->setCurrentIndex(std::max(0, cbTipoLavo->findData(m_query->value(r, QStringLiteral("TIPO_LAVO")).toLongLong())));
    DBComboBox1->setCurrentIndex(std::max(0, DBComboBox1->findText(m_query->value(r, QStringLiteral("UM")).toString())));
    const QVariant p = m_query->value(r, QStringLiteral("PREZZO"));
    eEuroLavo->setText(p.isNull() ? QString() : EditorBinding::displayText(p, FieldType::Decimal, 2));
    DBEdit4->setText(m_query->value(r, QStringLiteral("NOTE")).toString());
    DBEdit5->setText(m_query->value(r, QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    m_rows->loaded();
}

void AziendaPriceList::workTypeChosen() {
    const qint64 tipo = cbTipoLavo->currentData().toLongLong();
    if (tipo <= 0 || !m_available)
        return;
    // Passing m_editId lets the user pick again the type the edited row already has. For a new row
    // it is 0.
    if (tipoGiaValorizzato(m_codice, tipo, m_editId)) {
        showMessage(tipoGiaValorizzatoText());
        // The row's changes are dropped.
        if (m_editId > 0)
            showCurrent();
        else
            newRow();
        dbgListinoLavo->viewport()->update();
    }
}

// Posts the fields as one row and answers whether that worked; the row panel uses the same method
// for what was typed. The work type, note and price are checked before anything is written, and
// each refusal leaves the fields as they are, so the user can correct them.
bool AziendaPriceList::saveRow() {
    if (!m_available)
        return false;
    PriceRow r;
    r.id = m_editId;
    r.tipoLavo = cbTipoLavo->currentData().toLongLong();
    if (r.tipoLavo <= 0) {
        Prompter::instance().message(QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n- Tipo Lavoro\r\n"),
                                     Prompter::Kind::Warning);
        return false;
    }
    r.um = DBComboBox1->currentText();
    if (const QString no = overlongForColumn(QStringLiteral("Note"), DBEdit4->text().trimmed(), boundColumn(DBEdit4));
        !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    // The price as its field reads it: a point typed is the decimal comma.
    const TakenFigure price = figureOf(eEuroLavo);
    if (!price.ok()) {
        Prompter::instance().message(price.refusal, Prompter::Kind::Warning);
        return false;
    }
    try {
        // An empty price is allowed and travels as an empty text, which savePriceRow stores as
        // null, not as zero.
        r.prezzo = price.empty ? QString() : price.value.toString();
        r.note = DBEdit4->text();
        // The id is taken over only when the write returns. After an insert the fields therefore
        // stand for the stored row, and a second save updates it instead of adding another; after
        // an exception the old id stays.
        m_editId = savePriceRow(m_codice, r);
    } catch (const BindingError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    // The order matters: the row first counts as loaded, then the grid is reread, and listeners
    // hear of the change only when the list already shows it.
    m_rows->loaded();
    refresh();
    emit changed();
    return true;
}

// A list that could not be loaded has nothing to post and answers true, so it does not hold up the
// caller. Otherwise false means that the typed row was not saved.
bool AziendaPriceList::postTyped() { return !m_available || m_rows->post(); }

void AziendaPriceList::deleteRow() {
    // A new row has no stored counterpart, so there is nothing to delete or to ask about.
    if (!m_available || m_editId <= 0)
        return;
    if (!askYesNo(QStringLiteral("Eliminare la Lavorazione dal Listino?")))
        return;
    try {
        deletePriceRow(m_editId);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    refresh();
    // Clears the fields and the id of the deleted row. If the id stayed, the next save would try
    // to update a row that no longer exists and fail.
    newRow();
    emit changed();
}

void AziendaPriceList::toggleMultiSelection() {
    m_multi = !m_multi;
    lbSelMultiplaListino->setText(m_multi ? QStringLiteral("- Selezione Multipla") : QStringLiteral("+ Selezione Multipla"));
    dbgListinoLavo->setSelectionMode(m_multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    // Going back to single selection drops the marked rows and resets the counter, so no earlier
    // choice lingers unseen.
    if (!m_multi) {
        dbgListinoLavo->clearSelection();
        eRiepilogo->setText(QStringLiteral("...."));
    }
}

// Gives the work types marked for printing. Outside multiple selection the answer is empty even
// when a row is highlighted, so a row clicked just for editing does not narrow the print.
QList<qint64> AziendaPriceList::selectedTypes() const {
    QList<qint64> out;
    if (!m_multi || !m_query || !dbgListinoLavo->selectionModel())
        return out;
    QList<int> rows;
    for (const QModelIndex& i : dbgListinoLavo->selectionModel()->selectedRows())
        rows << i.row();
    // The selection need not come in grid order, so the rows are sorted: clicking row 4 and then
    // row 1 still gives the type of row 1 first.
    std::sort(rows.begin(), rows.end());
    for (int r : rows)
        out << m_query->value(r, QStringLiteral("TIPO_LAVO")).toLongLong();
    return out;
}

// Passes the company code, the kind of print, the marked types and today's date to the print
// opener as named arguments. With nothing marked, the types argument is empty. The date is written
// with points here, unlike the slashes of the date field.
void AziendaPriceList::print(const QString& tipo) {
    OpenRequest req;
    req.owner = window();
    req.args.insert(QStringLiteral("codice"), m_codice);
    req.args.insert(QStringLiteral("tipo"), tipo);
    req.args.insert(QStringLiteral("tipiLavoro"), selectedWorkTypes(selectedTypes()));
    req.args.insert(QStringLiteral("data"), Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
    AreaRegistry::current().open(QString::fromLatin1(openers::kPrintListino), req);
}

} // namespace orv::land
