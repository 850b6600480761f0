/*
 * Formats stored values as the Italian text a list shows, and runs a register: a query's rows pass
 * through the column model to the grid, and the buttons act on the current row. The filter, the
 * CSV file and the print take their text from formatListValue(), so a search finds what the user
 * reads in the grid. After an editor closes, refresh() reads the query again and puts the filter
 * back on. The filter, the last-row button, the export and the print call fetchAll() first,
 * because they need the whole list. One printer serves every register and has to be set before
 * print() can work.
 */
#include "toolkit/grids/RegisterView.h"

#include "toolkit/grids/HeadingSort.h"

#include <QSet>
#include <QSignalBlocker>

#include <algorithm>

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ListModel.h"
#include "toolkit/grids/MeasuredHeader.h"
#include "toolkit/grids/ListFigures.h"
#include "data/StoredFigure.h"

#include "base/Decimal.h"
#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/GridValues.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace orv {

namespace {
// A figure of a list's column with n decimals; one past what the program
// computes with whole, a text that is no figure as it was stored.
QString figureShown(const QVariant& v, int decimals) {
    const db::StoredFigure f = db::figure(v);
    return f.isRead() ? f.value().toItalian(decimals, true) : f.shown(decimals);
}
} // namespace

// ---- Formats and the printer -----------------------------------------------------------

QString formatListValue(const QVariant& v, ColumnFormat format, int decimals) {
    // A missing value is an empty cell in every format, so it cannot be taken for a 0.
    if (!v.isValid() || v.isNull())
        return {};
    // Quantities stay out of this step because quantityShown() handles their long texts itself;
    // values that are not text go straight to the switch.
    if (isFigureFormat(format) && format != ColumnFormat::Quantity && v.metaType().id() == QMetaType::QString) {
        // A figure the list computed: past what a Decimal holds it is
        // written from its own digits, never as 0.
        const QString t = v.toString().trimmed();
        if (t == figureTooLargeText())
            return t;
        // The parse is made for ok alone: a text that fits a Decimal goes on to the switch, and so
        // does one for which bigFigureItalian() gives nothing.
        bool ok = false;
        Decimal::fromString(t, &ok);
        if (!ok)
            if (const std::optional<QString> big = bigFigureItalian(t, format == ColumnFormat::Integer ? 0 : decimals))
                return *big;
    }
    switch (format) {
    case ColumnFormat::Integer:
        return figureShown(v, 0);
    case ColumnFormat::Decimal:
        // A column keeping more decimals than a Decimal (a coordinate's
        // seven) is written from the value's own digits, every one of them.
        if (decimals > Decimal::kScale)
            if (const std::optional<QString> whole = bigFigureItalian(v.toString().trimmed(), decimals))
                return *whole;
        return figureShown(v, decimals);
    case ColumnFormat::Quantity:
        return quantityShown(v);
    case ColumnFormat::Date: {
        // A value that yields no valid day leaves the cell empty instead of showing its raw text;
        // 5 March 2024 reads 05/03/2024.
        const QDate d = gridvalues::toDate(v);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    case ColumnFormat::DateTime: {
        // Seconds are cut, not rounded: 14:07:59 reads 14:07.
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
    }
    // An icon column has no text, so the filter finds nothing in it and its place in rowTexts()
    // stays empty.
    case ColumnFormat::Icon:
        return {};
    case ColumnFormat::Text:
        break;
    }
    if (v.metaType().id() == QMetaType::QTime)
        return gridvalues::timeShown(v.toTime());
    return v.toString();
}

bool isFigureFormat(ColumnFormat format) {
    return format == ColumnFormat::Integer || format == ColumnFormat::Decimal || format == ColumnFormat::Quantity;
}

// Texts and byte arrays are parsed as digits, other types go through db::figure(); either way a
// value that is no figure comes back as its plain text.
QString quantityShown(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    const int type = v.metaType().id();
    if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        // A number in machine form, as the driver hands a column's figure
        // (its binary double's noise rounded to the decimals a figure
        // keeps); anything else is no figure and shows as it is.
        const QString t = v.toString();
        const std::optional<QString> digits = quantityText(t);
        if (!digits)
            return t;
        // A figure past what a Decimal holds (a stock the engine summed) is
        // written from its own digits, never as 0.
        bool ok = false;
        const Decimal d = Decimal::fromString(t.trimmed(), &ok);
        return ok ? quantityText(d) : *digits;
    }
    const db::StoredFigure f = db::figure(v);
    if (f.isRead())
        return quantityText(f.value());
    // One past what the program computes with (a DOUBLE of 1e16) from its
    // own digits, in a quantity's form.
    const std::optional<QString> digits = f.isFigure() ? quantityText(f.machine()) : std::nullopt;
    return digits ? *digits : v.toString();
}

bool isQuantityField(const QString& field) {
    // The whole name has to match, in any case of letters: DOSE_HA and TOT_CARICO are quantities,
    // while DOSE alone and CARICO_X are not. Being static, the pattern is built once.
    static const QRegularExpression quantity(
        QStringLiteral("^(?:\\w*QTA\\w*|\\w*QUANTIT\\w*|DOSE_\\w+|GIACENZA\\w*|(?:TOT_)?CARICO|(?:TOT_)?SCARICO|QLI_\\w+|"
                       "\\w+_QLI|KG_\\w+|\\w+_KG|LT_\\w+|\\w+_LT)$"),
        QRegularExpression::CaseInsensitiveOption);
    return quantity.match(field.trimmed()).hasMatch();
}

namespace {
// A static inside the function exists from its first use, so a printer can be set during start-up
// whatever the order in which other globals are built.
ListPrinter& printerSlot() {
    static ListPrinter p;
    return p;
}

// A text of one or two characters caps the width at its own plus 22 pixels, but at 32 or more: a
// sign 6 wide gets 32, one 14 wide gets 36. "CSV" has three characters and keeps its natural
// width.
QPushButton* navButton(const QString& text, const QString& name, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    // A sign needs no word-wide button: two registers fit side by side on a
    // laptop screen.
    if (text.size() <= 2)
        b->setMaximumWidth(std::max(32, b->fontMetrics().horizontalAdvance(text) + 22));
    return b;
}
} // namespace

// print() looks the printer up at each call, so setting it also reaches registers already open.
void setListPrinter(ListPrinter printer) { printerSlot() = std::move(printer); }
const ListPrinter& listPrinter() { return printerSlot(); }

// ---- The register ----------------------------------------------------------------------

RegisterView::RegisterView(ListDef def, QWidget* parent) : QWidget(parent), m_def(std::move(def)) {
    // The register's own instance: no other form moves its cursor or filter.
    if (!m_def.queryName.isEmpty()) {
        m_query = DBData::instance().create(m_def.queryName);
        // The definition is copied back because idAt() takes the key field from m_def.query, which
        // a ListDef that only names its query need not have filled.
        m_def.query = m_query->def();
    } else {
        m_query = std::make_unique<NamedQuery>(m_def.query, &DBData::instance());
    }

    auto* lay = new QVBoxLayout(this);
    m_toolbar = new QHBoxLayout;
    eFiltro = new QLineEdit(this);
    eFiltro->setObjectName(QStringLiteral("eFiltro"));
    eFiltro->setPlaceholderText(QStringLiteral("Filtro"));
    eFiltro->setClearButtonEnabled(true);
    m_toolbar->addWidget(eFiltro, 1);
    lay->addLayout(m_toolbar);

    dbg = new QTableView(this);
    dbg->setObjectName(m_def.gridName.isEmpty() ? QStringLiteral("dbgRegister") : m_def.gridName);
    dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Its row numbers and column headings measured once, not at each read.
    measureHeadingsOnce(dbg);
    // Set after measureHeadingsOnce(), which changes the headers: the setting belongs to the
    // header in place, and HeadingSort needs its clicks.
    dbg->horizontalHeader()->setSectionsClickable(true);
    m_model = new ListColumnsModel(m_def.columns, this);
    m_model->setSourceModel(m_query.get());
    dbg->setModel(m_model);
    // Widths come after setModel(), since a header ignores a width for a column it does not have
    // yet.
    for (int c = 0; c < m_def.columns.size(); ++c)
        dbg->setColumnWidth(c, m_def.columns[c].width);
    // The delegate gets the grid's object name, so that name has to be set before this. The view
    // does not own its delegate; the parent dbg frees it.
    m_look = new ColorGridDelegate(GridLookParams{dbg->objectName(), m_def.table, m_def.markedField, m_def.mark}, dbg);
    dbg->setItemDelegate(m_look);
    lay->addWidget(dbg, 1);

    auto* nav = new QHBoxLayout;
    btPrimo = navButton(QStringLiteral("|<"), QStringLiteral("btPrimo"), QStringLiteral("Primo"), this);
    btPrecedente = navButton(QStringLiteral("<"), QStringLiteral("btPrecedente"), QStringLiteral("Precedente"), this);
    btSuccessivo = navButton(QStringLiteral(">"), QStringLiteral("btSuccessivo"), QStringLiteral("Successivo"), this);
    btUltimo = navButton(QStringLiteral(">|"), QStringLiteral("btUltimo"), QStringLiteral("Ultimo"), this);
    btNuovo = navButton(QStringLiteral("+"), QStringLiteral("btNuovo"), QStringLiteral("Nuovo"), this);
    btModifica = navButton(QStringLiteral("Modifica"), QStringLiteral("btModifica"), QStringLiteral("Modifica"), this);
    btElimina = navButton(QStringLiteral("-"), QStringLiteral("btElimina"), QStringLiteral("Elimina"), this);
    btAggiorna = navButton(QStringLiteral("Aggiorna"), QStringLiteral("btAggiorna"), QStringLiteral("Aggiorna"), this);
    btEsporta = navButton(QStringLiteral("CSV"), QStringLiteral("btEsporta"), QStringLiteral("Esporta in CSV"), this);
    btStampa = navButton(QStringLiteral("Stampa"), QStringLiteral("btStampa"), QStringLiteral("Stampa"), this);
    for (QPushButton* b : {btPrimo, btPrecedente, btSuccessivo, btUltimo, btNuovo, btModifica, btElimina, btAggiorna})
        nav->addWidget(b);
    nav->addStretch();
    nav->addWidget(btEsporta);
    nav->addWidget(btStampa);
    lay->addLayout(nav);
    // The buttons show under the same conditions that openEditor() and deleteCurrent() test before
    // they act.
    btNuovo->setVisible(bool(m_def.editor));
    btModifica->setVisible(bool(m_def.editor));
    btElimina->setVisible(bool(m_def.deleteGuard) || bool(m_def.deleteAction));

    connect(eFiltro, &QLineEdit::textChanged, this, &RegisterView::setFilterText);
    // settlePending is read at each click, so it may be set after the constructor; a false answer
    // keeps the grid from being sorted under a row not yet stored.
    HeadingSort::install(dbg, [this] { return !settlePending || settlePending(); });
    connect(dbg, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_doubleClick)
            m_doubleClick(index);
        else
            openEditor(false);
    });
    connect(btPrimo, &QPushButton::clicked, this, [this] { selectRow(0); });
    connect(btPrecedente, &QPushButton::clicked, this, [this] { selectRow(std::max(0, currentRow() - 1)); });
    // The limit holds at the end: at row 4 of 5, min(4, 5) stays on 4. An empty list gives -1,
    // which selectRow() ignores.
    connect(btSuccessivo, &QPushButton::clicked, this, [this] { selectRow(std::min(rowCount() - 1, currentRow() + 1)); });
    connect(btUltimo, &QPushButton::clicked, this, [this] {
        // Without this the last row read so far would be taken for the last of the list.
        m_query->fetchAll();
        selectRow(rowCount() - 1);
    });
    connect(btNuovo, &QPushButton::clicked, this, [this] { openEditor(true); });
    connect(btModifica, &QPushButton::clicked, this, [this] { openEditor(false); });
    connect(btElimina, &QPushButton::clicked, this, [this] { deleteCurrent(); });
    // The call is virtual, so a derived register's own refresh() runs here.
    connect(btAggiorna, &QPushButton::clicked, this, &RegisterView::refresh);
    connect(btEsporta, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(btStampa, &QPushButton::clicked, this, [this] { print(); });
}

void RegisterView::setDoubleClickAction(std::function<void(const QModelIndex&)> action) {
    m_doubleClick = std::move(action);
}

// Members are destroyed before child objects: m_query goes while m_model, a child of this widget,
// still lives. The model therefore has to let go of the query here, and the grid of the model
// before that.
RegisterView::~RegisterView() {
    dbg->setModel(nullptr);
    // The register goes with its window, whose slots (the cell edits' buttons)
    // are already being destroyed: the list let go of its rows in silence.
    const QSignalBlocker quiet(m_model);
    m_model->setSourceModel(nullptr);
}

void RegisterView::refresh() {
    // An empty settlePending means there is nothing to ask. When it answers false the list is not
    // read, so the typed row is not lost.
    if (settlePending && !settlePending())
        return;
    try {
        if (m_query->isOpen())
            m_query->reopen();
        else
            m_query->open();
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    // Filtering needs every row, so putting the filter back also fetches the rest of the list just
    // reopened. After a failed read this step is not reached.
    if (!m_filter.isEmpty())
        setFilterText(m_filter);
}

// The needle must already be upper-cased, as setFilterText() does. Values are compared as shown,
// so "05/03" finds 5 March in a date column.
bool RegisterView::rowMatches(const QSqlRecord& row, const QString& needle) const {
    auto matches = [&](const QString& field, ColumnFormat f, int decimals) {
        return formatListValue(row.value(field), f, decimals).toUpper().contains(needle);
    };
    if (!m_def.filterFields.isEmpty()) {
        for (const QString& f : m_def.filterFields) {
            // A filter field that is no column is compared as plain text, where the decimals do
            // not count. If several columns show the field, the last one's format holds.
            ColumnFormat fmt = ColumnFormat::Text;
            int dec = 2;
            for (const ListColumn& c : m_def.columns)
                if (c.field.compare(f, Qt::CaseInsensitive) == 0) {
                    fmt = c.format;
                    dec = c.decimals;
                }
            if (matches(f, fmt, dec))
                return true;
        }
        // Once filter fields are listed, the other columns are not searched, even if they show the
        // text.
        return false;
    }
    for (const ListColumn& c : m_def.columns)
        if (!c.field.isEmpty() && matches(c.field, c.format, c.decimals))
            return true;
    return false;
}

void RegisterView::setFilterText(const QString& text) {
    m_filter = text;
    // When the edit itself called, the texts are equal and nothing is written. When code called,
    // the blocked signal keeps the filter from being applied a second time.
    if (eFiltro->text() != text) {
        QSignalBlocker b(eFiltro);
        eFiltro->setText(text);
    }
    const QString needle = text.trimmed().toUpper();
    // Spaces alone count as no filter, though m_filter keeps them as typed.
    if (needle.isEmpty()) {
        m_query->setFiltered(false);
        return;
    }
    // Literal text: "%", "*", "?" and quotes are characters like any other.
    m_query->fetchAll();
    // The function keeps its own copy of the needle, so it stays valid for as long as the query
    // holds it; it calls rowMatches() virtually, so a derived register's rule applies.
    m_query->setFilter([this, needle](const QSqlRecord& r) { return rowMatches(r, needle); });
    m_query->setFiltered(true);
}

int RegisterView::rowCount() const { return m_model->rowCount(); }

// The row's texts for a file or a print: each value in its column's format,
// yes/no values as the database holds them (a file keeps TRUE and FALSE).
QStringList RegisterView::rowTexts(int row) const {
    QStringList out;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // value() gives an empty column past the end of the list, so there is one text for each
        // model column and positions match the column numbers exportCsv() uses.
        const ListColumn col = m_def.columns.value(c);
        out << (col.field.isEmpty() ? QString() : formatListValue(m_model->value(row, col.field), col.format, col.decimals));
    }
    return out;
}

QVariant RegisterView::idAt(int row) const { return m_model->value(row, m_def.query.keyField); }

// With no current cell the first row stands in, so edit and delete act on it; -1 comes back only
// for an empty list.
int RegisterView::currentRow() const {
    const QModelIndex i = dbg->currentIndex();
    return i.isValid() ? i.row() : (rowCount() > 0 ? 0 : -1);
}

// The grid's current cell and the model's record are moved together. A row out of range is
// ignored, so callers may pass -1.
void RegisterView::selectRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    dbg->setCurrentIndex(m_model->index(row, 0));
    m_model->setCurrentRecord(row);
}

void RegisterView::openEditor(bool insert) {
    if (!m_def.editor)
        return;
    const int row = currentRow();
    if (!insert && row < 0)
        return;   // nothing to edit
    OpenRequest req;
    req.owner = this;
    req.mode = insert ? OpenMode::Insert : OpenMode::Edit;
    req.record = insert ? 0 : idAt(row).toLongLong();
    // Both are taken before the editor opens: an edited record is found again by its id, a new one
    // by not being among the ids listed before.
    const QVariant keep = insert ? QVariant() : idAt(row);
    const QStringList before = insert ? shownIds() : QStringList();
    // The list is read as soon as this call returns, so it shows what the editor has stored by
    // then.
    m_def.editor(req);
    refresh();
    // The record just stored becomes current, so what follows acts on it.
    if (insert)
        selectNewRow(before);
    // The read may have moved the record, say from row 3 to row 5, so it is looked for by id. If
    // the filter now hides it, nothing is selected here.
    if (keep.isValid())
        for (int r = 0; r < rowCount(); ++r)
            if (idAt(r) == keep) {
                selectRow(r);
                break;
            }
}

QStringList RegisterView::shownIds() const {
    QStringList out;
    const int n = rowCount();
    out.reserve(n);
    for (int r = 0; r < n; ++r)
        out << idAt(r).toString();
    return out;
}

// With 3 and 7 known and 3, 9, 7 now shown, row 1 is selected. Of several new ids the first in
// grid order wins, and rows without an id are passed over.
bool RegisterView::selectNewRow(const QStringList& before) {
    const QSet<QString> known(before.cbegin(), before.cend());
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant id = idAt(r);
        if (!id.isNull() && !known.contains(id.toString())) {
            selectRow(r);
            return true;
        }
    }
    return false;
}

bool RegisterView::deleteCurrent() {
    const int row = currentRow();
    if ((!m_def.deleteGuard && !m_def.deleteAction) || row < 0)
        return false;
    if (settlePending && !settlePending())
        return false;
    // currentRow() may have fallen back on row 0 with no cell selected, so the query's cursor is
    // put there before its record is read.
    m_model->setCurrentRecord(row);
    // An action takes the place of the guard, the question and the unit of work; the list is read
    // again only if it reports a deletion.
    if (m_def.deleteAction) {
        const bool deleted = m_def.deleteAction(m_query->record(m_query->currentRow()));
        if (deleted)
            refresh();
        return deleted;
    }
    // An empty answer allows the deletion, any other text is the reason shown. It is asked before
    // the user confirms, so nobody confirms a deletion that is then refused.
    const QString refused = m_def.deleteGuard(m_query->record(m_query->currentRow()));
    if (!refused.isEmpty()) {
        Prompter::instance().message(refused, Prompter::Kind::Warning);
        return false;
    }
    if (!askYesNo(askDeleteText()))
        return false;
    // commit() is reached only if the deletion did not throw. After an error the list is read
    // again, so that it shows what the database holds.
    try {
        UnitOfWork unit;
        m_query->deleteCurrent();
        unit.commit();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        refresh();
        return false;
    }
    return true;
}

// In each row, values follow the query's fields and texts follow the columns, so the two lists can
// differ in length and must not share an index. Only rows already fetched are included, which is
// why print() fetches first.
ListPrintJob RegisterView::printJob() const {
    ListPrintJob job;
    job.title = m_def.title;
    job.layout = m_def.layout;
    job.filterText = m_filter.trimmed();
    job.columns = m_def.columns;
    job.fields = m_query->fieldNames();
    for (int r = 0; r < rowCount(); ++r) {
        QVariantList vals;
        for (const QString& f : job.fields)
            vals << m_model->value(r, f);
        job.values << vals;
        job.texts << rowTexts(r);
    }
    return job;
}

bool RegisterView::exportCsv() {
    m_query->fetchAll();
    CsvExport out(m_def.csvName.isEmpty() ? m_def.title : m_def.csvName);
    if (!out.begin())
        return false;
    QStringList titles;
    QList<int> cols;
    // Icon columns and those without a field are left out. With text, icon and date columns, cols
    // is 0 and 2, and each row writes those two texts under their titles.
    for (int c = 0; c < m_def.columns.size(); ++c)
        if (m_def.columns[c].format != ColumnFormat::Icon && !m_def.columns[c].field.isEmpty()) {
            titles << m_def.columns[c].title;
            cols << c;
        }
    out.writeHeader(titles);
    for (int r = 0; r < rowCount(); ++r) {
        const QStringList all = rowTexts(r);
        QStringList vals;
        for (int c : cols)
            vals << all.value(c);
        out.writeRow(vals);
    }
    // finish() runs even when no row was written; the result is then still false.
    return out.finish() && out.records() > 0;
}

bool RegisterView::print() {
    m_query->fetchAll();
    if (rowCount() == 0) {
        Prompter::instance().message(QStringLiteral("Nessun Record"));
        return false;
    }
    if (!listPrinter()) {
        Prompter::instance().message(QStringLiteral("Stampa non disponibile."), Prompter::Kind::Warning);
        return false;
    }
    return listPrinter()(printJob(), this);
}

} // namespace orv
