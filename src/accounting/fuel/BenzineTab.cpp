/*
 * Builds the farm-fuel tab and moves data between its three columns and the functions of Fuel.h,
 * which hold the checks and the SQL. The current grid row drives the rest: copiaBA() reads that
 * allotment again from the database, fills the panel and, with the switch on, lists its documents.
 * Both ways of writing, the panel's button and a double click on a cell, end by refreshing the
 * list, finding the row again by id and copying it back. The panel keeps no id, so its contents
 * alone decide which allotment a save touches. Nothing is loaded until prepare() runs.
 */
#include "BenzineTab.h"

#include "accounting/DocumentPrint.h"
#include "toolkit/editors/Periods.h"
#include "accounting/items/ArticoliTab.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/QuantityItem.h"
#include "toolkit/grids/RegisterView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv::accounting::fuel {

namespace {

// The field names here must match the column names and aliases of allotmentsSql(). That query also
// returns fields without a column here, such as ARTICOLO and AZIENDA, which showDocuments() reads
// from the model by name, so they cannot be dropped from the SQL because the grid does not show
// them.
ListDef allotmentsList() {
    ListDef d;
    d.query.name = QStringLiteral("SQLBenzine");
    d.query.sql = allotmentsSql();
    d.query.table = QStringLiteral("BENZINE");
    d.query.generator = QStringLiteral("GEN_BENZINE_ID");
    d.columns = {{QStringLiteral("ANNO"), QStringLiteral("ANNO"), 50, ColumnFormat::Text},
                 {QStringLiteral("NOME_AZ"), QStringLiteral("Azienda"), 120},
                 {QStringLiteral("NOME_ART"), QStringLiteral("Prodotto"), 150},
                 {QStringLiteral("UM"), QStringLiteral("UM"), 40},
                 {QStringLiteral("QTA_ASSEGNATA"), QStringLiteral("Qta Assegnata"), 90, ColumnFormat::Quantity},
                 {QStringLiteral("QTA_ACQUISTATA"), QStringLiteral("Qta Acquistata"), 90, ColumnFormat::Quantity},
                 {QStringLiteral("QTA_RIMANENTE"), QStringLiteral("Qta Rimanente"), 90, ColumnFormat::Quantity}};
    d.gridName = gridName();
    d.table = QStringLiteral("BENZINE");
    d.title = QStringLiteral("ASSEGNAZIONI BENZINE AGRICOLE");
    d.csvName = QStringLiteral("BenzineAgricole");
    d.deleteGuard = [](const QSqlRecord&) { return QString(); };
    return d;
}

} // namespace

BenzineTab::BenzineTab(QWidget* parent, AccountingWindowState* state) : QWidget(parent) {
    setObjectName(QStringLiteral("tsBenzineAgricole"));
    auto* lay = new QHBoxLayout(this);

    // ---- Panel ----
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setMaximumWidth(300);
    auto* panel = new QWidget(scroll);
    auto* form = new QVBoxLayout(panel);
    // Puts a caption above its control. The rows are added in the order the controls were created,
    // which is also Qt's default tab order; a control moved on screen should be moved in both
    // places.
    const auto row = [&](const QString& caption, QWidget* w) {
        form->addWidget(new QLabel(caption, panel));
        form->addWidget(w);
    };
    cbAziendaBA = new QComboBox(panel);
    cbAziendaBA->setObjectName(QStringLiteral("cbAziendaBA"));
    cbProdottoBA = new QComboBox(panel);
    cbProdottoBA->setObjectName(QStringLiteral("cbProdottoBA"));
    // The empty first entry stands for no product chosen: itemOfKind() turns its text into 0, and
    // showPanel() falls back to it.
    cbProdottoBA->addItem(QString());
    for (const FuelKind& k : fuelKinds())
        cbProdottoBA->addItem(k.name, k.item);
    eNumeroDocBA = new QLineEdit(panel);
    eNumeroDocBA->setObjectName(QStringLiteral("eNumeroDocBA"));
    // Digits only: anything else is refused at once, naming the field.
    holdDigits(eNumeroDocBA);
    bindTextToColumn(eNumeroDocBA, QStringLiteral("BENZINE"), QStringLiteral("NUMERO_DOC"), QStringLiteral("Numero Documento"));
    dtpDataDocBA = new QDateEdit(panel);
    dtpDataDocBA->setObjectName(QStringLiteral("dtpDataDocBA"));
    dtpDataDocBA->setCalendarPopup(true);
    dtpDataDocBA->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cbAnnoBA = new QComboBox(panel);
    cbAnnoBA->setObjectName(QStringLiteral("cbAnnoBA"));
    cbAnnoBA->setEditable(true);
    addYearItems(cbAnnoBA, yearChoices(), Clock::today());
    // The year chosen or typed is stored: a text that is no year's figure is
    // refused at once, naming the field.
    bindFigureToColumn(cbAnnoBA->lineEdit(), ColumnRef{DbRole::Main, QStringLiteral("BENZINE"), QStringLiteral("ANNO")},
                       QStringLiteral("Anno di Assegnazione"));
    cbUMBA = new QComboBox(panel);
    cbUMBA->setObjectName(QStringLiteral("cbUMBA"));
    cbUMBA->addItems({QString(), QStringLiteral("LT")});
    // Index 1 is "LT", so a new allotment starts with litres rather than with the empty unit at
    // index 0.
    cbUMBA->setCurrentIndex(1);
    eQtaBA = new QLineEdit(panel);
    eQtaBA->setObjectName(QStringLiteral("eQtaBA"));
    eQtaBA->setAlignment(Qt::AlignRight);
    bindFigureToColumn(eQtaBA, ColumnRef{DbRole::Main, QStringLiteral("BENZINE"), QStringLiteral("QTA_ASSEGNATA")},
                       QStringLiteral("Quantità Assegnata"));
    eNoteBA = new QLineEdit(panel);
    eNoteBA->setObjectName(QStringLiteral("eNoteBA"));
    bindTextToColumn(eNoteBA, QStringLiteral("BENZINE"), QStringLiteral("NOTE"), QStringLiteral("Note"));
    btInserisciBA = new QPushButton(QStringLiteral("INSERISCI / MODIFICA ASSEGNAZIONE"), panel);
    btInserisciBA->setObjectName(QStringLiteral("btInserisciBA"));
    btNuovoBA = new QPushButton(QStringLiteral("CREA UNA NUOVA ASSEGNAZIONE"), panel);
    btNuovoBA->setObjectName(QStringLiteral("btNuovoBA"));
    row(QStringLiteral("Azienda (*)"), cbAziendaBA);
    row(QStringLiteral("Prodotto (*)"), cbProdottoBA);
    row(QStringLiteral("Numero Documento"), eNumeroDocBA);
    row(QStringLiteral("Data Documento"), dtpDataDocBA);
    row(QStringLiteral("Anno di Assegnazione (*)"), cbAnnoBA);
    row(QStringLiteral("UM  (*)"), cbUMBA);
    row(QStringLiteral("Quantità Assegnata (*)"), eQtaBA);
    row(QStringLiteral("Note"), eNoteBA);
    form->addSpacing(8);
    form->addWidget(btInserisciBA);
    form->addWidget(btNuovoBA);
    form->addStretch(1);
    scroll->setWidget(panel);
    lay->addWidget(scroll);

    // ---- Allotments ----
    dbgBA = new RegisterView(allotmentsList(), this);
    dbgBA->dbg->setObjectName(gridName());
    // New and edit go through the panel and the double click on a cell, so the register's own two
    // buttons are hidden.
    dbgBA->btNuovo->hide();
    dbgBA->btModifica->hide();
    dbgBA->dbg->setToolTip(QStringLiteral("Doppio click su Anno, UM o Qta Assegnata per modificarli"));
    lay->addWidget(dbgBA, 1);

    // ---- Documents ----
    auto* right = new QWidget(this);
    right->setFixedWidth(300);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    tsVediDocBA = new QCheckBox(QStringLiteral("Vedi Documenti"), right);
    tsVediDocBA->setObjectName(QStringLiteral("tsVediDocBA"));
    tsVediDocBA->setChecked(true);
    rl->addWidget(tsVediDocBA);
    rl->addWidget(new QLabel(QStringLiteral("DOCUMENTI DI RIFERIMENTO"), right));
    dbgDocBA = new QTableWidget(0, 3, right);
    dbgDocBA->setObjectName(QStringLiteral("dbgDocBA"));
    dbgDocBA->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Fornitore"), QStringLiteral("Qta")});
    dbgDocBA->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDocBA->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDocBA->verticalHeader()->hide();
    dbgDocBA->setColumnWidth(0, 76);
    dbgDocBA->setColumnWidth(1, 130);
    dbgDocBA->setColumnWidth(2, 70);
    rl->addWidget(dbgDocBA, 1);
    lay->addWidget(right);

    // ---- Wiring ----
    connect(btInserisciBA, &QPushButton::clicked, this, &BenzineTab::btInserisciBAClick);
    connect(btNuovoBA, &QPushButton::clicked, this, &BenzineTab::btNuovoBAClick);
    connect(dbgBA->dbg, &QTableView::clicked, this, &BenzineTab::copiaBA);
    // Covers moves by keyboard and by selectRow(), while the click above also reloads a row that
    // is already current. The connection belongs to the selection model the view has now: a later
    // setModel() on the view would bring a new one, and this link would not follow.
    connect(dbgBA->dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &BenzineTab::copiaBA);
    connect(dbgBA->dbg, &QTableView::doubleClicked, this, [this](const QModelIndex& idx) {
        const QString field = dbgBA->model().column(idx.column()).field;
        if (!isEditableField(field))
            return;
        const int r = idx.row();
        // The dialog starts from the stored value. A null quantity skips quantityShown() and comes
        // up as an empty text.
        const QVariant current = dbgBA->model().value(r, field);
        const QString shown = field == QLatin1String("QTA_ASSEGNATA") && !current.isNull()
                                  ? quantityShown(current)
                                  : current.toString();
        // The answer is held as the cell's column keeps it: a unit no longer
        // than its column, a year and a quantity figures it can hold.
        const QString caption = dbgBA->model().column(idx.column()).title;
        const QString title = QStringLiteral("Modifica ") + caption;
        const QString asked = QStringLiteral("Nuovo valore di «%1»:").arg(caption);
        const ColumnRef column{DbRole::Main, QStringLiteral("BENZINE"), field};
        std::optional<QString> typed;
        // A column with a text length (the unit) is asked for as text, one without as a figure.
        // When either dialog gives no answer, typed stays empty and the cell is left alone.
        if (columnTextLength(column) > 0)
            typed = askTextForColumn(title, asked, caption, column, shown);
        else if (const std::optional<TakenFigure> t = askFigureForColumn(title, asked, caption, column, shown))
            typed = t->text;
        if (typed)
            editGridCell(r, field, *typed);
    });
    connect(tsVediDocBA, &QCheckBox::toggled, this, [this](bool on) {
        tsVediDocBA->setText(on ? QStringLiteral("Vedi Documenti") : QStringLiteral("Nascondi Documenti"));
        // Rows selected while the switch was off did not load their documents, so turning it on
        // reads those of the current row.
        if (on)
            showDocuments();
    });
    connect(dbgDocBA, &QTableWidget::cellDoubleClicked, this, [this](int r) {
        // Column 0 carries the internal document number in its user role, put there by
        // showDocuments(). A line without a number opens nothing.
        const QTableWidgetItem* it = dbgDocBA->item(r, 0);
        const QString nDoc = it ? it->data(Qt::UserRole).toString() : QString();
        if (!nDoc.isEmpty())
            PrintDocGest(nDoc, QString(), QString(), false, true, this);
    });
    // Comes last because prepare() uses the combos, the grid and the documents table, which must
    // all exist by then. Without a state nothing here calls prepare(), and whoever created the tab
    // has to do it.
    if (state)
        state->prepareTab(this, [this] { prepare(); });
}

// The companies are filled first, since both the reset and the copied row pick their entry in that
// combo. A database error while filling them is shown and the rest still runs. The panel is reset
// before the list is read, so an empty list leaves it ready for a new allotment, while a list with
// rows ends with the first one copied into it.
void BenzineTab::prepare() {
    try {
        items::fillOwnCompanies(cbAziendaBA);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    btNuovoBAClick();
    refreshList();
    if (dbgBA->rowCount() > 0) {
        dbgBA->selectRow(0);
        copiaBA();
    }
}

// Looks for keepId by walking the rows, because the refreshed list may have put the allotment
// elsewhere. With 0, or an id the list no longer holds, no row is selected here.
void BenzineTab::refreshList(qint64 keepId) {
    dbgBA->refresh();
    if (keepId > 0)
        for (int r = 0; r < dbgBA->rowCount(); ++r)
            if (dbgBA->idAt(r).toLongLong() == keepId) {
                dbgBA->selectRow(r);
                break;
            }
}

void BenzineTab::showPanel(const FuelPanel& p) {
    // findData() gives -1 for a company that is not in the combo; max() turns that into entry 0
    // instead of an empty selection. The product below works the same way.
    cbAziendaBA->setCurrentIndex(std::max(0, cbAziendaBA->findData(p.azienda)));
    cbProdottoBA->setCurrentIndex(std::max(0, cbProdottoBA->findText(p.prodotto)));
    eNumeroDocBA->setText(p.numeroDoc);
    // A date edit cannot show "no date", so an allotment without one leaves the control as it was.
    // saveAllotment() uses the date only when there is a document number.
    if (p.dataDoc.isValid())
        dtpDataDocBA->setDate(p.dataDoc);
    cbAnnoBA->setCurrentText(p.anno);
    eQtaBA->setText(p.qta);
    eNoteBA->setText(p.note);
}

// Hands over the texts as typed; parsing and refusals belong to saveAllotment(). The product
// travels as its name, not as the item number in the combo's data, and a company entry without
// data gives 0.
FuelPanel BenzineTab::panelFromControls() const {
    FuelPanel p;
    p.azienda = cbAziendaBA->currentData().toLongLong();
    p.prodotto = cbProdottoBA->currentText();
    p.numeroDoc = eNumeroDocBA->text();
    p.dataDoc = dtpDataDocBA->date();
    p.anno = figureFieldText(cbAnnoBA->lineEdit());
    p.um = cbUMBA->currentText();
    p.qta = figureFieldText(eQtaBA);
    p.note = eNoteBA->text();
    return p;
}

// Reads the allotment by id instead of taking the grid's values, so the panel shows what is stored
// now. If the row is gone or the read fails, the panel and the documents stay as they were.
void BenzineTab::copiaBA() {
    const int r = dbgBA->currentRow();
    if (r < 0)
        return;
    try {
        const std::optional<FuelPanel> p = panelOf(dbgBA->idAt(r).toLongLong());
        if (!p)
            return;
        showPanel(*p);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    if (tsVediDocBA->isChecked())
        showDocuments();
}

void BenzineTab::showDocuments() {
    const int r = dbgBA->currentRow();
    // Emptied before anything else, so that a missing row or a failed read leaves no documents of
    // another allotment on screen.
    dbgDocBA->setRowCount(0);
    if (r < 0)
        return;
    QList<QVariantMap> rows;
    try {
        // The three values are those the bought quantity is grouped by, so the lines listed add up
        // to the row's figure. An allotment of 2026 lists documents from 1 January to 31 December
        // 2026.
        rows = documents(dbgBA->model().value(r, QStringLiteral("ARTICOLO")).toLongLong(),
                         dbgBA->model().value(r, QStringLiteral("ANNO")).toInt(),
                         dbgBA->model().value(r, QStringLiteral("AZIENDA")).toLongLong());
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    // The rows must exist before setItem(), which does not place an item outside the table. The
    // table owns the items once they are set.
    dbgDocBA->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap& m = rows.at(i);
        auto* d = new QTableWidgetItem(m.value(QStringLiteral("DATA_DOC")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        d->setData(Qt::UserRole, m.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString());
        auto* f = new QTableWidgetItem(m.value(QStringLiteral("NOME_BREVE")).toString());
        auto* q = new QuantityItem(m.value(QStringLiteral("QUANTITA_ART")));
        dbgDocBA->setItem(i, 0, d);
        dbgDocBA->setItem(i, 1, f);
        dbgDocBA->setItem(i, 2, q);
    }
}

// A refusal has already been told by saveAllotment(), and the panel keeps what was typed so it can
// be corrected. After a save the panel is filled again from the stored row, where the quantity is
// rounded to two decimals.
void BenzineTab::btInserisciBAClick() {
    const std::optional<qint64> id = saveAllotment(panelFromControls());
    if (!id)
        return;
    refreshList(*id);
    copiaBA();
}

// Only clears the fields; it does not mark the next save as an insert. If the year, company and
// product then entered already have an allotment, saving changes that one. The unit keeps its last
// choice.
void BenzineTab::btNuovoBAClick() {
    cbAziendaBA->setCurrentIndex(0);
    cbProdottoBA->setCurrentIndex(0);
    eNumeroDocBA->clear();
    eQtaBA->clear();
    eNoteBA->clear();
    dtpDataDocBA->setDate(Clock::today());
    cbAnnoBA->setCurrentText(QString::number(Clock::today().year()));
}

bool BenzineTab::editGridCell(int r, const QString& field, const QString& text) {
    if (r < 0 || r >= dbgBA->rowCount())
        return false;
    // The id is taken before the write because the list is sorted by year, newest first: changing
    // 2024 to 2026 can move the row, and its old index would then point at another allotment.
    const qint64 id = dbgBA->idAt(r).toLongLong();
    if (!editCell(id, field, text))
        return false;
    refreshList(id);
    copiaBA();
    return true;
}

} // namespace orv::accounting::fuel
