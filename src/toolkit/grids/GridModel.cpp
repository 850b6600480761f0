/*
 * Shows a source model, usually a NamedQuery, as a grid with chosen columns, its own row order and
 * cells that can be typed into. rebuild derives the field and row maps from the source, and value,
 * mapToSource and the painting roles go through them, so every change of source, columns or order
 * ends in a rebuild inside a model reset. A row being inserted or edited lives in the query's edit
 * buffer, and pendingRow says where it shows. The functions at the end order, resize and read the
 * selection of a view over such a model.
 */
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/CellLines.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/grids/ValueOrder.h"
#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/LineMoney.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/StoredFigure.h"
#include "data/Session.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/files/Files.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>
#include <stdexcept>

namespace orv {

using namespace gridvalues;


// ---- DBGridModel ----------------------------------------------------------------------

DBGridModel::DBGridModel(QObject* parent) : QAbstractProxyModel(parent) {}

// The old source's connections are cut first, or its signals would go on rebuilding this model
// after the change.
void DBGridModel::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // The source has already changed when these signals arrive and its rows may land anywhere
        // in the order, so the model announces a reset instead of single rows.
        auto reset = [this] {
            beginResetModel();
            rebuild();
            endResetModel();
        };
        m_conns << connect(source, &QAbstractItemModel::modelReset, this, reset);
        m_conns << connect(source, &QAbstractItemModel::rowsInserted, this, reset);
        m_conns << connect(source, &QAbstractItemModel::rowsRemoved, this, reset);
        m_conns << connect(source, &QAbstractItemModel::layoutChanged, this, reset);
        m_conns << connect(source, &QAbstractItemModel::dataChanged, this, [this, reset] {
            // With an order set, a changed value can move its row, so all is rebuilt. In source
            // order the rows stay where they are and a repaint is enough, which keeps the view's
            // selection.
            if (!m_index.isEmpty()) {
                reset();
                return;
            }
            if (rowCount() > 0 && columnCount() > 0)
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        });
    }
    rebuild();
    endResetModel();
}

// An empty list means "every column of the source". That is remembered in a flag because rebuild
// then fills m_columns, and the list no longer tells the two cases apart.
void DBGridModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    m_allColumns = columns.isEmpty();
    rebuild();
    endResetModel();
}

QList<GridColumn> DBGridModel::columns() const { return m_columns; }

// A column out of range gives a default GridColumn, whose empty field callers test for.
GridColumn DBGridModel::column(int c) const { return m_columns.value(c); }

// These titles must match the land titles in cellLook; the answer decides whether a use code may
// fall back to the land colour.
bool DBGridModel::hasLandColumn() const {
    static const QStringList landTitles{QStringLiteral("Luogo"), QStringLiteral("Podere"),
                                        QStringLiteral("Proprietario"), QStringLiteral("Appezzamento")};
    for (const GridColumn& c : m_columns)
        if (landTitles.contains(c.title) && !c.field.isEmpty())
            return true;
    return false;
}

int DBGridModel::columnOfTitle(const QString& title) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].title == title)
            return i;
    return -1;
}

// Takes a field name, with ":D" added for descending. An empty text, or a field the source does
// not have, gives the source's own order.
void DBGridModel::setIndexFieldNames(const QString& order) {
    beginResetModel();
    m_index = order;
    rebuild();
    endResetModel();
}

// A column without a field, or a number out of range, leaves the present order untouched.
void DBGridModel::sort(int column, Qt::SortOrder order) {
    const QString field = m_columns.value(column).field;
    if (!field.isEmpty())
        setIndexFieldNames(order == Qt::DescendingOrder ? field + QStringLiteral(":D") : field);
}

int DBGridModel::sourceColumn(const QString& field) const { return m_fieldColumns.value(field.toUpper(), -1); }

// Works only from the source, the columns and m_index, so it can be repeated at will. It sends no
// signals: callers wrap it in beginResetModel and endResetModel, since indexes handed out before
// it may point to other rows.
void DBGridModel::rebuild() {
    QAbstractItemModel* src = sourceModel();
    m_fieldColumns.clear();
    m_order.clear();
    m_reverse.clear();
    if (!src)
        return;
    const int nc = src->columnCount();
    QList<GridColumn> all;
    // The source's horizontal headings serve as field names. They are kept in upper case, which
    // makes lookups ignore case; if a name occurs twice, the later column wins.
    for (int c = 0; c < nc; ++c) {
        const QString f = src->headerData(c, Qt::Horizontal).toString();
        m_fieldColumns.insert(f.toUpper(), c);
        all << GridColumn{f, f, 64};
    }
    if (m_allColumns)
        m_columns = all;
    const int n = src->rowCount();
    m_order.resize(n);
    for (int i = 0; i < n; ++i)
        m_order[i] = i;
    if (!m_index.isEmpty()) {
        QString field = m_index;
        bool desc = false;
        // "DATA:D" is split into the field DATA and descending order.
        if (field.endsWith(QLatin1String(":D"), Qt::CaseInsensitive)) {
            field.chop(2);
            desc = true;
        }
        const int c = sourceColumn(field);
        if (c >= 0) {
            // Each key is read once before sorting, so comparisons do not go back to the source.
            QVector<ListValue> keys(n);
            for (int i = 0; i < n; ++i)
                keys[i] = ListValue::of(src->data(src->index(i, c), Qt::EditRole));
            m_order = orderOfKeys(keys, desc);
        }
    }
    // The inverse of m_order, from source row to shown row: an order of 2, 0, 1 gives 1, 2, 0, so
    // source row 2 is shown first.
    m_reverse.fill(-1, n);
    for (int i = 0; i < n; ++i)
        m_reverse[m_order[i]] = i;
}

int DBGridModel::sourceRow(int row) const { return (row >= 0 && row < m_order.size()) ? m_order[row] : -1; }

int DBGridModel::rowOfSource(int s) const { return (s >= 0 && s < m_reverse.size()) ? m_reverse[s] : -1; }

// The pending row is answered from the query's edit buffer, before the source is asked: an
// inserted row has no source row yet, and an edited one must show what was typed. The test for row
// >= 0 matters because pendingRow answers -1 when nothing is pending.
QVariant DBGridModel::value(int row, const QString& field) const {
    if (row >= 0 && row == pendingRow())
        return query()->editValue(field);
    const int s = sourceRow(row), c = sourceColumn(field);
    if (s < 0 || c < 0 || !sourceModel())
        return {};
    return sourceModel()->data(sourceModel()->index(s, c), Qt::EditRole);
}

// The function keeps this model and a row number, not the values. Use it at once: after a sort or
// reset the same number may mean another record.
RowValues DBGridModel::rowValues(int row) const {
    return [this, row](const QString& f) { return value(row, f); };
}

NamedQuery* DBGridModel::query() const { return qobject_cast<NamedQuery*>(sourceModel()); }

// Moves the query and not the model, hence const. A row without a source row, such as one being
// inserted, changes nothing.
void DBGridModel::setCurrentRecord(int row) const {
    NamedQuery* q = query();
    if (!q)
        return;
    const int s = sourceRow(row);
    if (s < 0)
        return;
    // Unfiltered, the source row is the query's row number. Under a filter the numbers no longer
    // match, so the record is found by its key field.
    if (!q->filtered()) {
        q->setCurrentRow(s);
        return;
    }
    const QString key = q->def().keyField;
    q->locate(key, value(row, key));
}

// An insertion adds one row after the stored ones, on grids with editable fields: 10 records give
// 11 rows, and the new one is row 10.
int DBGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    const NamedQuery* q = m_editable.isEmpty() ? nullptr : query();
    return m_order.size() + (q && q->state() == NamedQuery::State::Insert ? 1 : 0);
}

int DBGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns.size(); }

QModelIndex DBGridModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex DBGridModel::parent(const QModelIndex&) const { return {}; }

// The row being inserted and columns whose field the source lacks have no counterpart and give an
// invalid index.
QModelIndex DBGridModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    const int s = sourceRow(proxyIndex.row());
    const int c = sourceColumn(m_columns.value(proxyIndex.column()).field);
    if (s < 0 || c < 0)
        return {};
    return sourceModel()->index(s, c);
}

QModelIndex DBGridModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || !sourceModel())
        return {};
    const int row = rowOfSource(sourceIndex.row());
    if (row < 0)
        return {};
    // Columns are matched by field name, as their positions differ. A source field the grid does
    // not show falls back to the first column, so that the row is still found.
    const QString f = sourceModel()->headerData(sourceIndex.column(), Qt::Horizontal).toString();
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(f, Qt::CaseInsensitive) == 0)
            return index(row, c);
    return index(row, 0);
}

// Edit role gives the raw value, display role its written form. The forms are tried in order: the
// column's own figure kind, then quantity fields, then the value's type.
QVariant DBGridModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid())
        return {};
    if (idx.column() < 0 || idx.column() >= m_columns.size())
        return {};
    const GridColumn& column = m_columns[idx.column()];
    const QString& field = column.field;
    if (field.isEmpty())
        return {};
    if (role == kTextLimitRole)
        return textLimit(field);
    if (role == kNoMarkupRole)
        return m_noMarkup.contains(field.toUpper());
    // The other roles a view asks for every cell it paints have no answer
    // here: the row's field is looked up only for the two that do.
    if (role != Qt::EditRole && role != Qt::DisplayRole)
        return {};
    const QVariant v = value(idx.row(), field);
    if (role == Qt::EditRole)
        return v;
    // Null is caught before the figure rules, so an empty field shows blank and not as a zero.
    if (v.isNull())
        return QString();
    if (column.whole || column.money || column.number) {
        // Read once, whole: a figure past what the program computes with
        // shows every digit, never 0 nor the driver's machine text.
        const db::StoredFigure f = db::figure(v);
        if (f.isFigure()) {
            // Whole wins over money, and money over number. 12.5 shows as "12,50" in a money
            // column and as "12,5" in a number column, whose four decimals lose their zeros at the
            // end.
            const int decimals = column.whole ? 0 : (column.money ? 2 : 4);
            const QString shown = f.isRead() ? f.value().toItalian(decimals, true) : f.shown(decimals);
            return column.whole || column.money ? shown : Decimal::withoutTrailingZeros(shown, QLatin1Char(','));
        }
    }
    // A quantity or a dose shows as every list shows it, whatever grid
    // shows it: never in machine form ("4.125") or money's.
    if (isQuantityField(field)) {
        // A value of a numeric type need only read as a decimal. A text must also be accepted by
        // quantityText, otherwise it is shown as it stands.
        const int type = v.metaType().id();
        const bool text = type == QMetaType::QString || type == QMetaType::QByteArray;
        bool ok = false;
        Decimal::fromVariant(v, &ok);
        if (ok && (!text || quantityText(v.toString())))
            return quantityShown(v);
    }
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime:
        return gridvalues::timeShown(v.toTime());
    default:
        return gridvalues::yesNoShown(v.toString(), field);
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    // Rows are numbered from 1 for the user.
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& idx) const {
    if (!idx.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Rows under a client filter are not typed into: the pending row is
    // followed by its place among every row.
    const NamedQuery* q = m_editable.isEmpty() ? nullptr : query();
    // While one row is pending, no other can be typed into, because the query holds a single edit
    // buffer: with row 3 in edit, row 4 stays closed until the edit is over.
    if (q && !q->filtered() && isEditable(m_columns.value(idx.column()).field)) {
        const int pending = pendingRow();
        if (pending < 0 || pending == idx.row())
            f |= Qt::ItemIsEditable;
    }
    return f;
}

// Names are kept in upper case, so later lookups must be too. A list that is not empty also
// switches on the pending row; an empty reader means typed values are taken as they are.
void DBGridModel::setEditableFields(const QStringList& fields, CellReader reader) {
    m_editable.clear();
    for (const QString& f : fields)
        m_editable.insert(f.toUpper());
    m_reader = std::move(reader);
}

void DBGridModel::setMarkupFreeFields(const QStringList& fields) {
    m_noMarkup.clear();
    for (const QString& f : fields)
        m_noMarkup.insert(f.toUpper());
}

// Zero means no known limit: the field is not editable, or the query names no table to look the
// column up in. data hands this to the cell's editor and setData checks against it again.
int DBGridModel::textLimit(const QString& field) const {
    const NamedQuery* q = isEditable(field) ? query() : nullptr;
    if (!q || q->def().table.isEmpty())
        return 0;
    return columnTextLength(ColumnRef{q->def().role, q->def().table, field});
}

// During an insertion this is the row after the last stored one; during an edit, the place of the
// query's current record in the shown order. -1 means none, also for an edit under a filter or a
// grid without editable fields.
int DBGridModel::pendingRow() const {
    const NamedQuery* q = m_editable.isEmpty() ? nullptr : query();
    if (!q)
        return -1;
    switch (q->state()) {
    case NamedQuery::State::Insert:
        return m_order.size();
    case NamedQuery::State::Edit:
        return q->filtered() ? -1 : rowOfSource(q->currentRow());
    default:
        return -1;
    }
}

void DBGridModel::appendPendingRow() {
    NamedQuery* q = query();
    if (!q || m_editable.isEmpty() || q->state() != NamedQuery::State::Browse)
        return;
    // The insertion is announced before append, because rowCount grows by one as soon as the
    // query's state turns to Insert.
    beginInsertRows({}, m_order.size(), m_order.size());
    q->append();
    endInsertRows();
}

// Cancelling may remove the added row or bring back the old values of an edited one; a reset
// covers both.
void DBGridModel::cancelPending() {
    NamedQuery* q = query();
    if (!q || q->state() == NamedQuery::State::Browse)
        return;
    beginResetModel();
    q->cancel();
    endResetModel();
}

// Every check comes before the query enters edit, so a refused value leaves the record untouched.
// An accepted one goes into the edit buffer and the row stays pending; nothing is posted here.
bool DBGridModel::setData(const QModelIndex& idx, const QVariant& typed, int role) {
    NamedQuery* q = query();
    if (!q || role != Qt::EditRole || !(flags(idx) & Qt::ItemIsEditable))
        return false;
    const QString field = m_columns.value(idx.column()).field;
    const QString title = m_columns.value(idx.column()).title;
    // Markup is looked for in the text as typed, before the reader can turn it into something
    // else.
    if (m_noMarkup.contains(field.toUpper())) {
        const QString no = markupRefusal(title.isEmpty() ? db::columnWords(field) : title, typed.toString());
        if (!no.isEmpty()) {
            Prompter::instance().message(no, Prompter::Kind::Error);
            return false;
        }
    }
    // An invalid value from the reader refuses the entry without a message from here; a null value
    // is still valid and passes.
    QVariant v = m_reader ? m_reader(field, typed) : typed;
    if (!v.isValid())
        return false;
    if (!q->def().table.isEmpty()) {
        // A figure as its column keeps it; a text that is no figure, or one
        // the column cannot hold, is refused naming the column.
        try {
            v = DBData::instance().exactFigure(q->def().role, q->def().table, field, v,
                                               title.isEmpty() ? db::columnWords(field) : title);
        } catch (const DbError& e) {
            Prompter::instance().message(e.text(), Prompter::Kind::Error);
            return false;
        }
    }
    // Checked after the figure step, so the length is that of the text about to be stored; values
    // that are no longer texts are not measured.
    if (v.metaType().id() == QMetaType::QString) {
        const QString tooLong = overlongText(title.isEmpty() ? db::columnWords(field) : title, v.toString(), textLimit(field));
        if (!tooLong.isEmpty()) {
            Prompter::instance().message(tooLong, Prompter::Kind::Error);
            return false;
        }
    }
    // edit works on the query's current record, so that must be the typed row first. If an edit or
    // insertion is already open, flags has allowed only the pending row, and no move is needed.
    if (q->state() == NamedQuery::State::Browse) {
        setCurrentRecord(idx.row());
        q->edit();
    }
    q->setField(field, v);
    // The whole row is repainted, as the colours of other cells may depend on the field just
    // changed.
    emit dataChanged(index(idx.row(), 0), index(idx.row(), columnCount() - 1));
    return true;
}


// ---- Order, widths, selection -------------------------------------------------------------

void OrderColumn(DBGridModel& SQLToOrder, int Column, QTableView* view) {
    const QString field = SQLToOrder.column(Column).field;
    if (field.isEmpty())
        return;
    // Repeated calls on one column alternate: the first sets "F", the next "F:D", the one after
    // "F" again. Another column starts ascending.
    const bool descending = SQLToOrder.indexFieldNames() == field;
    SQLToOrder.setIndexFieldNames(descending ? field + QStringLiteral(":D") : field);
    // The order moves the records, so both the query and the view are put on the new first row.
    SQLToOrder.setCurrentRecord(0);
    if (view) {
        view->horizontalHeader()->setSortIndicatorShown(true);
        view->horizontalHeader()->setSortIndicator(Column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    if (view && SQLToOrder.rowCount() > 0)
        view->setCurrentIndex(SQLToOrder.index(0, Column));
}

// Scales each width by newSize / oldSize in whole numbers. Changes of up to 5 pixels are ignored,
// and an old size of zero or less is turned away before it is used as divisor.
QVector<int> scaledColumnWidths(const QVector<int>& widths, int oldSize, int newSize) {
    if (std::abs(newSize - oldSize) <= 5 || oldSize <= 0)
        return widths;
    QVector<int> out;
    out.reserve(widths.size());
    for (int w : widths) {
        // The product is taken in 64 bits, as two large int values could overflow.
        const qint64 num = qint64(newSize) * w;
        qint64 q = num / oldSize;
        const qint64 r = num % oldSize;
        // Rounds to nearest, with exact halves going to the even number: from 400 to 410, a width
        // of 60 gives 61.5 and becomes 62, while 100 gives 102.5 and becomes 102.
        if (2 * r > oldSize || (2 * r == oldSize && (q % 2) != 0))
            ++q;
        out << int(q);
    }
    return out;
}

// Touches only visible columns the user can resize that are wider than the grid, and brings them
// down to their heading's width or the grid's, whichever is smaller. A grid with rows is left
// alone.
void fitEmptyColumnsToHeadings(QTableView* grid) {
    if (!grid || !grid->model() || grid->model()->rowCount() > 0)
        return;
    QHeaderView* header = grid->horizontalHeader();
    // At least 1, so that a grid not laid out yet does not give a width of zero.
    const int room = std::max(grid->viewport()->width(), 1);
    GridPause held(grid);
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c) && header->sectionResizeMode(c) == QHeaderView::Interactive &&
            header->sectionSize(c) > room)
            header->resizeSection(c, std::min(header->sectionSizeHint(c), room));
}

// Does nothing for a query that is not open. When widths change it also moves the query and the
// view to the first row, so the user's place in the list is not kept.
void FixDBGridColumnsWidth(QTableView* DBGrid, int oldSize, int newSize) {
    if (!DBGrid || !DBGrid->model())
        return;
    auto* model = qobject_cast<DBGridModel*>(DBGrid->model());
    NamedQuery* q = model ? model->query() : nullptr;
    if (q && !q->isOpen())
        return;
    const int n = DBGrid->model()->columnCount();
    QVector<int> widths(n);
    for (int c = 0; c < n; ++c)
        widths[c] = DBGrid->columnWidth(c);
    // A list with no row has no texts to give room to: its columns are not
    // scaled (from the few pixels a grid on a tab not laid out yet has, that
    // made them thousands of pixels wide, their headings out of sight); one
    // wider than the grid comes back to its heading.
    if (DBGrid->model()->rowCount() == 0) {
        fitEmptyColumnsToHeadings(DBGrid);
        return;
    }
    // A shrinking column stops at its widest text but never grows past its present width: from 200
    // scaled to 150, a text of 180 gives 180, and one of 260 leaves 200.
    QVector<int> scaled = scaledColumnWidths(widths, oldSize, newSize);
    // A narrower grid never cuts what a column shows: the column keeps the
    // width of its widest visible text and the grid scrolls sideways instead.
    for (int c = 0; c < n; ++c)
        if (scaled[c] < widths[c] && !DBGrid->isColumnHidden(c))
            scaled[c] = std::min(widths[c], std::max(scaled[c], cellWidths(DBGrid, c)));
    // With nothing to change, it returns before the current record is moved.
    if (scaled == widths)
        return;
    {
        GridPause held(DBGrid);
        for (int c = 0; c < n; ++c)
            DBGrid->setColumnWidth(c, scaled[c]);
    }
    if (model) {
        model->setCurrentRecord(0);
        if (model->rowCount() > 0)
            DBGrid->setCurrentIndex(model->index(0, 0));
    }
}

// Collects TIPO_LAVO from the rows selected across all their columns, in the order the selection
// model lists them. The query's current record is moved to each in turn and stays on the last one,
// which callers must expect. Without a grid or a selection model the answer is empty.
QString getRowSelected(QTableView* Grid, QLabel*) {
    if (!Grid || !Grid->selectionModel())
        return {};
    const QModelIndexList rows = Grid->selectionModel()->selectedRows();
    QStringList out;
    auto* model = qobject_cast<DBGridModel*>(Grid->model());
    for (const QModelIndex& r : rows) {
        out << text(modelValue(Grid->model(), r.row(), QStringLiteral("TIPO_LAVO")));
        if (model)
            model->setCurrentRecord(r.row());
    }
    return joinIdList(out);
}

} // namespace orv
