/*
 * Puts database rows into table views and keeps the surrounding form controls in step with them. A
 * proxy model maps grid rows and titled columns onto a source model, sorting through an index
 * rather than moving source rows, and can move the query behind it to the matching record.
 * Delegates read values back through that proxy and turn them into colours, icons and highlights
 * while painting. Further helpers convert between field values and edit text, mirror edits into
 * pickers, combos and switches, compute date periods, build chart hints and blink an alert label.
 */
#include "GridHelpers.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/ColorNames.h"
#include "toolkit/Conversions.h"
#include "toolkit/Files.h"
#include "toolkit/Images.h"
#include "toolkit/ListHelpers.h"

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

namespace {

const QColor kRed(255, 0, 0), kLime(0, 255, 0), kYellow(255, 255, 0), kAqua(0, 255, 255), kWhite(255, 255, 255),
    kGreen(0, 128, 0), kOrange(255, 140, 0), kSilver(192, 192, 192), kBlack(0, 0, 0);

// A null variant gives a null QString, not just an empty one, so a caller can still tell by isNull
// that the database held nothing.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Exact decimal without trailing zeros, in Italian form: 2.5 gives "2,5".
QString shortItalian(const Decimal& d) {
    // Four decimals are requested, so digits past the fourth do not reach the edit text.
    QString s = d.toItalian(4, false);
    // Zeros are stripped only behind a decimal comma. Without this test a whole number such as
    // "100" would shrink to "1".
    if (s.contains(QLatin1Char(','))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        // A value such as "3,0000" loses its four zeros first and then ends in a bare comma, which
        // has to go too.
        if (s.endsWith(QLatin1Char(',')))
            s.chop(1);
    }
    return s;
}

// Accepts native dates, date-times and text alike, because a field may arrive as any of them
// depending on the column type. An invalid QDate is the answer for null and for unreadable text,
// so callers must test isValid.
QDate toDate(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    const QString s = v.toString().trimmed();
    // The formats are tried in order and the first valid one wins. Slashed and dotted dates are
    // read day first, so "03/04/2024" is 3 April.
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd/MM/yy"}) {
        const QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d.year() < 100 ? d.addYears(2000 - 1900) : d;
    }
    // Last resort for text that carries a time as well, such as "2024-05-01T10:30:00"; the time
    // part is dropped.
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    return dt.isValid() ? dt.date() : QDate();
}

// A value of a row of any table model whose header names its fields.
QVariant modelValue(const QAbstractItemModel* m, int row, const QString& field) {
    // The proxy needs its own branch because its header shows column titles, not field names, and
    // because it can also read fields that have no column in the grid.
    if (auto* g = qobject_cast<const DBGridModel*>(m))
        return g->value(row, field);
    // The null test on the model sits in the loop condition, so a null model skips the loop and
    // yields an invalid variant.
    for (int c = 0; m && c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
            return m->data(m->index(row, c), Qt::EditRole);
    return {};
}

} // namespace

// ---- DBGridModel ----------------------------------------------------------------------

DBGridModel::DBGridModel(QObject* parent) : QAbstractProxyModel(parent) {}

// Swaps the source inside one reset, so views drop their old indexes before the row and column
// maps change. The connections to the previous source are cut first; otherwise its signals would
// go on rebuilding this proxy.
void DBGridModel::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Structural changes in the source are answered with a full rebuild instead of being
        // forwarded row by row, since one inserted row may land anywhere in the sorted order.
        // Views therefore lose selection and current index on such a change.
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
            // With a sort active, an edited value may move its row, so the order must be computed
            // again. Without one the positions still hold and a repaint signal is enough.
            if (!m_index.isEmpty()) {
                reset();
                return;
            }
            // The changed range is reported as the whole grid, because colour rules can make one
            // cell depend on other fields of its row. An empty grid has no valid corner indexes,
            // hence the test.
            if (rowCount() > 0 && columnCount() > 0)
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        });
    }
    rebuild();
    endResetModel();
}

// An empty list means "show every source field". The choice is kept in m_allColumns, so the
// generated columns follow the source when it is rebuilt later.
void DBGridModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    m_allColumns = columns.isEmpty();
    rebuild();
    endResetModel();
}

QList<GridColumn> DBGridModel::columns() const { return m_columns; }

GridColumn DBGridModel::column(int c) const { return m_columns.value(c); }

// Exact, case-sensitive match on the title. The first hit wins, and -1 means no such column.
int DBGridModel::columnOfTitle(const QString& title) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].title == title)
            return i;
    return -1;
}

// Takes a field name, with ":D" added for descending; an empty string restores source order. The
// text is stored as given and interpreted in rebuild, so the sort survives later refreshes of the
// source.
void DBGridModel::setIndexFieldNames(const QString& order) {
    beginResetModel();
    m_index = order;
    rebuild();
    endResetModel();
}

// Keys are stored in upper case, which makes field lookup independent of case. Returns -1 for an
// unknown field.
int DBGridModel::sourceColumn(const QString& field) const { return m_fieldColumns.value(field.toUpper(), -1); }

// Recomputes the three maps the proxy lives on: field name to source column, grid row to source
// row, and the inverse of the latter. It must run between beginResetModel and endResetModel, as
// its callers here do, because row and column counts may change.
void DBGridModel::rebuild() {
    QAbstractItemModel* src = sourceModel();
    m_fieldColumns.clear();
    m_order.clear();
    m_reverse.clear();
    // Without a source the maps stay empty, so rowCount is 0 and lookups give -1.
    if (!src)
        return;
    const int nc = src->columnCount();
    QList<GridColumn> all;
    for (int c = 0; c < nc; ++c) {
        const QString f = src->headerData(c, Qt::Horizontal).toString();
        // If two source columns share a name, the later one replaces the earlier in the map, and
        // lookups by name read that later column.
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
        // The suffix test ignores case, so ":d" works too. Two characters are chopped to leave the
        // bare field name.
        if (field.endsWith(QLatin1String(":D"), Qt::CaseInsensitive)) {
            field.chop(2);
            desc = true;
        }
        const int c = sourceColumn(field);
        // A sort field the source does not have leaves the rows in source order instead of
        // failing.
        if (c >= 0) {
            // Keys are fetched once up front, so the sort compares cached values instead of
            // calling the source model for every comparison.
            QVector<QVariant> keys(n);
            for (int i = 0; i < n; ++i)
                keys[i] = src->data(src->index(i, c), Qt::EditRole);
            // Only the row numbers are sorted. Being stable, the sort leaves rows with equal keys
            // in source order, in both directions. Nulls compare lowest, so they come first
            // ascending and last descending.
            std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
                const int r = compareGridValues(keys[a], keys[b]);
                return desc ? r > 0 : r < 0;
            });
        }
    }
    // The inverse of m_order. If m_order is [2, 0, 1], grid row 0 shows source row 2, and
    // m_reverse becomes [1, 2, 0].
    m_reverse.fill(-1, n);
    for (int i = 0; i < n; ++i)
        m_reverse[m_order[i]] = i;
}

int DBGridModel::sourceRow(int row) const { return (row >= 0 && row < m_order.size()) ? m_order[row] : -1; }

int DBGridModel::rowOfSource(int s) const { return (s >= 0 && s < m_reverse.size()) ? m_reverse[s] : -1; }

// Reads any source field for a grid row, shown or not. A bad row, an unknown field or an absent
// source gives an invalid variant, which the colour rules treat like a null.
QVariant DBGridModel::value(int row, const QString& field) const {
    const int s = sourceRow(row), c = sourceColumn(field);
    if (s < 0 || c < 0 || !sourceModel())
        return {};
    return sourceModel()->data(sourceModel()->index(s, c), Qt::EditRole);
}

// The returned function keeps the row number and a pointer to this model, not a copy of the
// values. Use it while the model lives and before the next re-sort, or it will read another
// record.
RowValues DBGridModel::rowValues(int row) const {
    return [this, row](const QString& f) { return value(row, f); };
}

// Null when the source is some other kind of model, so callers must check before using the query.
NamedQuery* DBGridModel::query() const { return qobject_cast<NamedQuery*>(sourceModel()); }

// Moves the query to the record shown in a grid row, so that code working on the current record
// sees what the user sees. Nothing happens for a row out of range or a source that is not a
// NamedQuery.
void DBGridModel::setCurrentRecord(int row) const {
    NamedQuery* q = query();
    if (!q)
        return;
    const int s = sourceRow(row);
    if (s < 0)
        return;
    // Without a filter the source row number can be used directly as the query position. With one,
    // the record is found by its key value instead, so the query definition must name a key field.
    if (!q->filtered()) {
        q->setCurrentRow(s);
        return;
    }
    const QString key = q->def().keyField;
    q->locate(key, value(row, key));
}

// The model is a flat table: an item has no children, so a valid parent reports zero rows and
// columns.
int DBGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_order.size(); }

int DBGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns.size(); }

QModelIndex DBGridModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex DBGridModel::parent(const QModelIndex&) const { return {}; }

QModelIndex DBGridModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    const int s = sourceRow(proxyIndex.row());
    // Grid columns are tied to source columns by field name and not by position, so they may be
    // reordered, repeated or left out freely.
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
    const QString f = sourceModel()->headerData(sourceIndex.column(), Qt::Horizontal).toString();
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(f, Qt::CaseInsensitive) == 0)
            return index(row, c);
    // A source column that is not displayed still maps to its row, at column 0, so a current index
    // coming from the source lands on the right record.
    return index(row, 0);
}

// Answers two roles only: the raw value for EditRole, which sorting and copying rely on, and
// formatted text for DisplayRole. Colours and icons come from the delegates.
QVariant DBGridModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid())
        return {};
    const QString field = m_columns.value(idx.column()).field;
    if (field.isEmpty())
        return {};
    const QVariant v = value(idx.row(), field);
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return {};
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    default:
        return v.toString();
    }
}

// Horizontal headers give the title, which may differ from the field name. Vertical headers count
// from 1 in displayed order, so the numbers do not move with the records when sorting.
QVariant DBGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

// Cells can be selected but not edited in place, as the editable flag is left out.
Qt::ItemFlags DBGridModel::flags(const QModelIndex& idx) const {
    return idx.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Orders two cell values by the first rule that fits both: nulls, numbers, dates, then text.
// Returns -1, 0 or 1, with null below any value and equal to another null.
int compareGridValues(const QVariant& a, const QVariant& b) {
    const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    // Text counts as a number only in plain form with an optional minus and a decimal point.
    // "10.5" qualifies, while "10,5" and "1e3" are compared as text.
    static const QRegularExpression numeric(QStringLiteral("^\\s*-?\\d+(\\.\\d+)?\\s*$"));
    auto isNumber = [](const QVariant& v) {
        switch (v.metaType().id()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
            return true;
        case QMetaType::QString:
            return numeric.match(v.toString()).hasMatch();
        default:
            return false;
        }
    };
    // Numeric text is compared by value, so "9" sorts before "10", which a text comparison would
    // reverse. Decimal is used on both sides, so an integer column and a numeric string can be
    // mixed.
    if (isNumber(a) && isNumber(b)) {
        const Decimal x = Decimal::fromVariant(a), y = Decimal::fromVariant(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const int ta = a.metaType().id(), tb = b.metaType().id();
    if ((ta == QMetaType::QDate || ta == QMetaType::QDateTime) && (tb == QMetaType::QDate || tb == QMetaType::QDateTime)) {
        // A plain date is lifted to the start of its day so that it can be compared with a
        // date-time: 01/05/2024 comes before 01/05/2024 08:00.
        const QDateTime x = ta == QMetaType::QDate ? a.toDate().startOfDay() : a.toDateTime();
        const QDateTime y = tb == QMetaType::QDate ? b.toDate().startOfDay() : b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Case is ignored at first, so "abc" and "ABC" end up side by side. The case-sensitive pass
    // below then settles which comes first and leaves 0 for identical text.
    const int r = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    if (r != 0)
        return r < 0 ? -1 : 1;
    const int s = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return s < 0 ? -1 : (s > 0 ? 1 : 0);
}

// ---- ColorGrid --------------------------------------------------------------------------

namespace {

bool isProductGrid(const QString& g) { return g == QLatin1String("DBGFito") || g == QLatin1String("dbgFitoMAIN"); }

// Product status: red when no date lies today or later (each past or
// missing), yellow when one has passed, white otherwise.
QColor productColor(const QString& grid, const RowValues& row, const QDate& today) {
    // The two product grids carry the revocation date under different field names, so the grid
    // name decides which one to read.
    const QString revoca = grid == QLatin1String("DBGFito") ? QStringLiteral("DATA_REVOCA")
                                                            : QStringLiteral("DATA_DECORRENZA_REVOCA");
    // A missing date is replaced by this far one for the "past" test, so it does not turn a row
    // yellow. It does not count as current either, which is why a row with no dates at all comes
    // out red.
    const QDate far(2100, 12, 31);
    bool anyCurrent = false, anyPast = false;
    for (const QString& f : {revoca, QStringLiteral("SCADENZA_AUTORIZZAZIONE"), QStringLiteral("DATA_SMALTIMENTO_SCORTE")}) {
        const QDate raw = toDate(row(f));
        if (raw.isValid() && raw >= today)
            anyCurrent = true;
        // Example with today 10/06/2024: revocation missing, authorisation expired 01/05/2024,
        // stock disposal 31/12/2024. The last date sets anyCurrent and the second sets anyPast, so
        // the row is yellow.
        const QDate d = raw.isValid() ? raw : far;
        if (d < today)
            anyPast = true;
    }
    if (!anyCurrent)
        return kRed;
    return anyPast ? kYellow : kWhite;
}

// Returns an invalid colour when the field is empty or absent, which callers take as "no opinion".
QColor landColor(const RowValues& row) {
    const QString c = text(row(QStringLiteral("COLORE")));
    return c.isEmpty() ? QColor() : colorFromName(c);
}

// Builds the expected path of the PDF for a record and looks for that file on disk. With no table
// name, no id or no current installation there is no path to build, and the answer is false.
bool defaultDocExists(const QString& tbName, const QVariant& id) {
    if (tbName.isEmpty() || id.isNull() || !Installation::hasCurrent())
        return false;
    const QString path = getFileNameEPathImgDB(accountUtente(), tbName, 0, id.toLongLong(), QStringLiteral("pdf"),
                                               QStringLiteral("IMG1"), false);
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return !SearchFile(fi.path() + QLatin1Char('/'), fi.fileName()).isEmpty();
}

} // namespace

// Works out font colour and icon for one cell from its title, its field and the other values of
// its row. The rules run in numbered order and a later one overwrites an earlier colour, so moving
// a block changes the result. It touches no widget, and today is passed in, so the outcome can be
// checked without a grid.
CellLook ColorGridRules(const ColorGridParams& p, const QString& title, const QString& field, const RowValues& row,
                        const QDate& today, bool gridHasLandColumn,
                        const std::function<bool(const QVariant& id)>& docFileExists) {
    CellLook look;
    const bool hasField = !field.isEmpty();
    // Ignores invalid colours, so a rule whose lookup finds nothing leaves the colour of an
    // earlier rule in place.
    auto set = [&](const QColor& c) {
        if (c.isValid())
            look.font = c;
    };

    // 1. Company colour.
    static const QStringList companyTitles{QStringLiteral("Azienda"), QStringLiteral("Az. Che"),
                                           QStringLiteral("Descrizione Azienda"), QStringLiteral("Az. Dove")};
    if (companyTitles.contains(title) && hasField) {
        const QString c = text(row(QStringLiteral("COLORE")));
        // The system text colour name is mapped to white explicitly instead of being looked up.
        if (!c.isEmpty())
            set(c == QLatin1String("clWindowText") ? kWhite : colorFromName(c));
    }
    // 2. Company kind.
    if (title == QLatin1String("Tipo Azienda")) {
        const QString k = text(row(QStringLiteral("TIPO_AZIENDA")));
        if (!k.isEmpty())
            set((k == QLatin1String("PROPRIA") || k == QLatin1String("TERZISTA")) ? kYellow
                : k == QLatin1String("CLIENTE")                                     ? kLime
                                                                                    : kAqua);
    }
    // 3. Land colour.
    static const QStringList landTitles{QStringLiteral("Luogo"), QStringLiteral("Podere"),
                                        QStringLiteral("Proprietario"), QStringLiteral("Appezzamento")};
    if (landTitles.contains(title) && hasField)
        set(landColor(row));
    // 4. Product status, every column of the product grids.
    if (isProductGrid(p.gridName))
        set(productColor(p.gridName, row, today));
    // 5. Stock.
    if (title == QLatin1String("Giacenza")) {
        const QVariant g = row(QStringLiteral("GIACENZA"));
        // Zero stock counts as lime; only a quantity below zero is red.
        if (!g.isNull() && g.isValid())
            set(Decimal::fromVariant(g).sign() < 0 ? kRed : kLime);
    }
    // 6. Marked field.
    if (!p.FNameDeadline.isEmpty() && hasField) {
        // FNameDeadline names the field to inspect, and the mode says what to make of it. The
        // field need not be the one shown in the cell, so one value can colour a whole row.
        const QVariant v = row(p.FNameDeadline);
        const bool hasValue = !v.isNull() && v.isValid();
        const QString mode = p.NullOrDeadlineOrBool;
        // In this grid the mark is confined to the "Ordine" column and the NOT NULL mode; other
        // modes have no effect there.
        if (p.gridName == QLatin1String("dbgOP")) {
            if (title == QLatin1String("Ordine") && mode == QLatin1String("NOT NULL") && hasValue)
                set(kGreen);
        } else {
            if (mode == QLatin1String("NULL") && hasValue)
                set(kRed);
            else if (mode == QLatin1String("NOT NULL") && hasValue)
                set(kGreen);
            else if (mode == QLatin1String("DEADLINE")) {
                const QDate d = toDate(v);
                // A deadline falling today is not yet past, and a missing or unreadable one leaves
                // the colour alone.
                if (d.isValid() && d < today)
                    set(kRed);
            } else if (mode == QLatin1String("BOOLEAN")) {
                const QString b = text(v).trimmed();
                // Only an explicit false marks the cell. Null becomes empty text, matches neither
                // form and keeps its colour.
                if (b.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || b == QLatin1String("0"))
                    set(kRed);
            }
            // Runs after the mode checks and can replace their colour. The two dates differ when
            // absent: a missing revocation is fine, but a missing authorisation expiry is red,
            // just like an expired one.
            if (p.tbName == QLatin1String("FITOFARMACI")) {
                const QDate revoca = toDate(row(QStringLiteral("DATA_REVOCA")));
                const QDate scad = toDate(row(QStringLiteral("SCADENZA_AUTORIZZAZIONE")));
                if (revoca.isValid() && revoca < today)
                    set(kRed);
                else if (!scad.isValid() || scad < today)
                    set(kRed);
            }
        }
    }
    // 7. Icon columns.
    auto upperText = [&](const char* f) { return text(row(QLatin1String(f))).trimmed().toUpper(); };
    // These columns show a picture in place of text. With iconOnly set, the delegate clears the
    // text even when the icon is -1, and such a cell stays blank.
    if (title.startsWith(QLatin1String("Chk"))) {
        look.iconOnly = true;
        look.icon = title == QLatin1String("ChkL") ? (upperText("TUTTI_APZ").contains(QLatin1String("PARZIALE")) ? 6 : 7)
                                                   : 0;
    } else if (title == QLatin1String("Cli")) {
        look.iconOnly = true;
        look.icon = text(row(QStringLiteral("HA_CLIENTE"))) == QLatin1String("CLI") ? 17 : -1;
    } else if (title == QLatin1String("Bio") || title == QLatin1String("BIO")) {
        look.iconOnly = true;
        look.icon = upperText("BIO_CONSENTITO") == QLatin1String("TRUE") ? 2 : 3;
    } else if (title == QLatin1String("SQNPI")) {
        look.iconOnly = true;
        look.icon = upperText("SQNPI_CONSENTITO") == QLatin1String("TRUE") ? 8 : -1;
    } else if (title == QLatin1String("Doc")) {
        look.iconOnly = true;
        const QString& g = p.gridName;
        if (g == QLatin1String("DBGFito")) {
            look.icon = row(QStringLiteral("ETICHETTA")).isNull() ? -1 : 4;
        } else if (g == QLatin1String("dbgRaccolta")) {
            const QVariant nf = row(QStringLiteral("NOME_FILE_DOC"));
            // Null means no document. Otherwise "pdf" anywhere in the file name, in either case,
            // selects icon 4, and other names get icon 9.
            look.icon = nf.isNull() ? -1 : (nf.toString().contains(QLatin1String("pdf"), Qt::CaseInsensitive) ? 4 : 9);
        } else if (g == QLatin1String("dbgFerti") || g == QLatin1String("dbgFito")) {
            const QVariant id = row(QStringLiteral("ID"));
            // A caller may supply its own existence test. When none is given, the disk is
            // searched, and that happens for each such cell evaluated.
            const bool exists = docFileExists ? docFileExists(id) : defaultDocExists(p.tbName, id);
            look.icon = exists ? 4 : 0;
        } else if (g == QLatin1String("dbgSelDoc")) {
            look.icon = upperText("CARICATO_FILE") == QLatin1String("TRUE") ? 4 : 0;
        } else {
            look.icon = 4;
        }
    }
    // 8. Change origin.
    if (title == QLatin1String("Mda"))
        set(text(row(QStringLiteral("MODIFICATO"))) == QLatin1String("AUT") ? kLime : kOrange);
    // 9. Work link.
    if (title == QLatin1String("TAG"))
        set(row(QStringLiteral("DATA_LAVORAZIONE")).isNull() ? kLime : kOrange);
    // 10. Report colour.
    if (title == QLatin1String("Segnalazione")) {
        const QVariant c = row(QStringLiteral("COLORE"));
        if (!c.isNull() && c.isValid()) {
            QString name = c.toString().trimmed();
            // These two names are replaced by explicit "$" values before the general lookup, so
            // they skip the prefixing below.
            if (name.compare(QLatin1String("brown"), Qt::CaseInsensitive) == 0)
                name = QStringLiteral("$13458B");
            else if (name.compare(QLatin1String("orange"), Qt::CaseInsensitive) == 0)
                name = QStringLiteral("$008CFF");
            // Plain names get the "cl" prefix the lookup expects, so "Red" becomes "clRed". Names
            // already starting with "$" or "cl" pass through unchanged; the prefix test is
            // case-sensitive.
            if (!name.startsWith(QLatin1Char('$')) && !name.startsWith(QLatin1String("cl")))
                name = QStringLiteral("cl") + name;
            set(colorFromName(name));
        }
    }
    // 11. Use code.
    if (title == QLatin1String("UC") && hasField) {
        const QVariant u = row(QStringLiteral("UTILIZZO"));
        if (!u.isNull() && u.isValid()) {
            const QString code = u.toString().trimmed();
            if (code == QLatin1String("PR"))
                set(QColor(127, 255, 0));
            else if (code == QLatin1String("CA"))
                set(kOrange);
            else if (code == QLatin1String("UL"))
                set(kRed);
            else if (code == QLatin1String("DV"))
                set(kSilver);
            else {
                // An unknown code falls back to the colour of the row: product status first, then
                // land colour if the grid has a land column, then black. It is assigned directly,
                // so it also replaces a colour set by rule 6.
                QColor rowColor;
                if (isProductGrid(p.gridName))
                    rowColor = productColor(p.gridName, row, today);
                else if (gridHasLandColumn)
                    rowColor = landColor(row);
                look.font = rowColor.isValid() ? rowColor : kBlack;
            }
        }
    }
    return look;
}

// Draws each icon once and keeps it in a static cache, since painting asks for the same few again
// and again. A negative index means no icon and gives a null pixmap. As it uses QPixmap and an
// unguarded cache, call it from the GUI thread.
QPixmap gridIcon(int index) {
    static QHash<int, QPixmap> cache;
    if (index < 0)
        return {};
    auto it = cache.find(index);
    if (it != cache.end())
        return *it;
    // Simple drawn pictures: a coloured disc with a letter.
    struct Glyph {
        QColor color;
        QChar letter;
    };
    static const QHash<int, Glyph> glyphs{
        {0, {QColor(128, 128, 128), QLatin1Char(' ')}}, {2, {QColor(0, 160, 0), QLatin1Char('B')}},
        {3, {QColor(160, 160, 160), QLatin1Char('C')}}, {4, {QColor(220, 50, 50), QLatin1Char('D')}},
        {6, {QColor(255, 170, 0), QLatin1Char('P')}},  {7, {QColor(0, 170, 80), QLatin1Char('T')}},
        {8, {QColor(0, 120, 200), QLatin1Char('S')}},  {9, {QColor(90, 90, 200), QLatin1Char('F')}},
        {17, {QColor(200, 120, 0), QLatin1Char('C')}},
    };
    // An index without an entry is still drawn, as a grey disc with "?", so a missing glyph shows
    // up in the grid instead of leaving a blank.
    const Glyph g = glyphs.value(index, Glyph{QColor(100, 100, 100), QLatin1Char('?')});
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(g.color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 18, 18));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QString(g.letter));
    // The painter must be finished before the pixmap is copied into the cache and returned.
    p.end();
    cache.insert(index, pm);
    return pm;
}

ColorGridDelegate::ColorGridDelegate(ColorGridParams params, QObject* parent)
    : QStyledItemDelegate(parent), m_params(std::move(params)) {}

// Collects what the rules need for one cell. It works only when the view shows a DBGridModel
// directly; with another model between them the look stays at its defaults.
CellLook ColorGridDelegate::lookAt(const QModelIndex& index) const {
    auto* model = qobject_cast<const DBGridModel*>(index.model());
    if (!model || !index.isValid())
        return {};
    static const QStringList landTitles{QStringLiteral("Luogo"), QStringLiteral("Podere"),
                                        QStringLiteral("Proprietario"), QStringLiteral("Appezzamento")};
    // Looks at the whole grid and not just this cell's column, because the use-code rule borrows
    // the land colour only when the grid has a bound land column.
    bool land = false;
    for (const GridColumn& c : model->columns())
        if (landTitles.contains(c.title) && !c.field.isEmpty())
            land = true;
    const GridColumn col = model->column(index.column());
    return ColorGridRules(m_params, col.title, col.field, model->rowValues(index.row()), Clock::today(), land);
}

void ColorGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const CellLook look = lookAt(index);
    if (look.font.isValid()) {
        opt.palette.setColor(QPalette::Text, look.font);
        // The selected-text colour is set as well, so a status colour stays visible on a selected
        // row.
        opt.palette.setColor(QPalette::HighlightedText, look.font);
    }
    // The text is cleared after initStyleOption, which would otherwise fill it in again from the
    // model.
    if (look.iconOnly)
        opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    if (look.icon >= 0) {
        // The icon is a square as high as the row, at the left edge of the cell, so it scales with
        // the row height. It is drawn after the style has painted the background.
        const int h = option.rect.height();
        painter->drawPixmap(QRect(option.rect.left(), option.rect.top(), h, h), gridIcon(look.icon));
    }
}

// Installs the colour rules on a view. The view's object name is copied here as the grid name that
// several rules test, so set the name first. The view is the delegate's parent and deletes it.
ColorGridDelegate* ColorGrid(QTableView* DBG, const QString& FNameDeadline, const QString& NullOrDeadlineOrBool,
                             const QString& tbName) {
    auto* d = new ColorGridDelegate(ColorGridParams{FNameDeadline, NullOrDeadlineOrBool, tbName, DBG->objectName()}, DBG);
    DBG->setItemDelegate(d);
    return d;
}

// ---- Order, widths, selection -------------------------------------------------------------

void OrderColumn(DBGridModel& SQLToOrder, int Column, QTableView* view) {
    const QString field = SQLToOrder.column(Column).field;
    if (field.isEmpty())
        return;
    // Sorting the column already in ascending order adds ":D" for descending. Another click no
    // longer equals the bare field name and goes back to ascending, as does a click on a different
    // column.
    SQLToOrder.setIndexFieldNames(SQLToOrder.indexFieldNames() == field ? field + QStringLiteral(":D") : field);
    // The re-sort reset the model, so query and view are both placed on the new first row to keep
    // them on the same record.
    SQLToOrder.setCurrentRecord(0);
    if (view && SQLToOrder.rowCount() > 0)
        view->setCurrentIndex(SQLToOrder.index(0, Column));
}

// Scales widths in proportion to the grid size with whole-number arithmetic. Changes of 5 or less,
// or an old size that is not positive, return the widths untouched, which also rules out a
// division by zero.
QVector<int> scaledColumnWidths(const QVector<int>& widths, int oldSize, int newSize) {
    if (std::abs(newSize - oldSize) <= 5 || oldSize <= 0)
        return widths;
    QVector<int> out;
    out.reserve(widths.size());
    for (int w : widths) {
        // Multiplied in 64 bits so that a large size times a large width cannot overflow an int.
        const qint64 num = qint64(newSize) * w;
        qint64 q = num / oldSize;
        const qint64 r = num % oldSize;
        // Rounds to nearest, with exact halves going to the even number. From 200 to 300, width 65
        // gives 97.5 and becomes 98, while width 67 gives 100.5 and stays 100.
        if (2 * r > oldSize || (2 * r == oldSize && (q % 2) != 0))
            ++q;
        out << int(q);
    }
    return out;
}

void FixDBGridColumnsWidth(QTableView* DBGrid, int oldSize, int newSize) {
    if (!DBGrid || !DBGrid->model())
        return;
    auto* model = qobject_cast<DBGridModel*>(DBGrid->model());
    NamedQuery* q = model ? model->query() : nullptr;
    // A closed query is left alone. A view on some other kind of model has no query and is still
    // resized.
    if (q && !q->isOpen())
        return;
    const int n = DBGrid->model()->columnCount();
    QVector<int> widths(n);
    for (int c = 0; c < n; ++c)
        widths[c] = DBGrid->columnWidth(c);
    const QVector<int> scaled = scaledColumnWidths(widths, oldSize, newSize);
    // Leaving here when nothing changed also keeps the user's current row, since the code below
    // jumps to the first one.
    if (scaled == widths)
        return;
    // Repainting is held back while the columns change one by one, so the grid is redrawn once at
    // the end.
    DBGrid->setUpdatesEnabled(false);
    for (int c = 0; c < n; ++c)
        DBGrid->setColumnWidth(c, scaled[c]);
    DBGrid->setUpdatesEnabled(true);
    if (model) {
        model->setCurrentRecord(0);
        if (model->rowCount() > 0)
            DBGrid->setCurrentIndex(model->index(0, 0));
    }
}

// Joins the TIPO_LAVO values of the fully selected rows into an id list. As a side effect the
// query ends up on the last row visited.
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

// ---- Highlighting ---------------------------------------------------------------------------

GridHighlight& GridHighlight::instance() {
    static GridHighlight h;
    return h;
}

// Assigns a colour to each distinct non-empty value and returns the click count to pass next time.
// Counts 0 and 1 colour the grid and return 1 and 2; a count of 2 switches highlighting off and
// returns 0, closing the cycle.
int loadColorsGrid(const QStringList& values, int nClick) {
    GridHighlight& h = GridHighlight::instance();
    QStringList distinct;
    for (const QString& v : values)
        if (!v.isEmpty() && !distinct.contains(v))
            distinct << v;
    distinct.sort();
    // slGridColor and AColors run in parallel: the colour at position i belongs to the value at
    // position i. They must be resized together.
    h.slGridColor = distinct;
    h.AColors.resize(distinct.size());
    if (nClick >= 2) {
        h.evidenziaInGrid = false;
        return 0;
    }
    for (QColor& c : h.AColors)
        c = getcolor();
    h.evidenziaInGrid = true;
    return nClick + 1;
}

int loadColorsGrid(QTableView* dbg, const QString& fieldToCheck, const QString&, int nClick) {
    QStringList values;
    QAbstractItemModel* m = dbg ? dbg->model() : nullptr;
    // The remaining rows are fetched first; values in rows not yet loaded would otherwise get no
    // colour.
    if (auto* g = qobject_cast<DBGridModel*>(m); g && g->query())
        g->query()->fetchAll();
    for (int r = 0; m && r < m->rowCount(); ++r)
        values << text(modelValue(m, r, fieldToCheck));
    const int next = loadColorsGrid(values, nClick);
    if (auto* g = qobject_cast<DBGridModel*>(m)) {
        // Puts query and view back on the first row after the fetch, so both agree on the current
        // record.
        g->setCurrentRecord(0);
        if (g->rowCount() > 0)
            dbg->setCurrentIndex(g->index(0, 0));
    }
    // The highlight state lives outside the model, so no model signal tells the view about it and
    // the repaint has to be requested.
    if (dbg)
        dbg->viewport()->update();
    return next;
}

// Looks for the exact text of the value, case included, in the shared list. Null values, values
// not listed and highlighting switched off give the default white on dark.
HighlightLook getGridColor(const QVariant& value) {
    HighlightLook look{kWhite, QColor(41, 44, 49)};
    const GridHighlight& h = GridHighlight::instance();
    if (h.evidenziaInGrid && !value.isNull() && value.isValid()) {
        const int i = h.slGridColor.indexOf(value.toString());
        if (i >= 0 && i < h.AColors.size()) {
            look.font = kBlack;
            look.background = h.AColors[i];
        }
    }
    return look;
}

HighlightDelegate::HighlightDelegate(QString fieldToCheck, QObject* parent)
    : QStyledItemDelegate(parent), m_field(std::move(fieldToCheck)) {}

void HighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The colour comes from the checked field of the row and not from the cell itself, so the
    // whole row takes one background.
    const HighlightLook look = getGridColor(modelValue(index.model(), index.row(), m_field));
    opt.palette.setColor(QPalette::Text, look.font);
    opt.backgroundBrush = look.background;
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

// ---- Edits mirrored into other controls ---------------------------------------------------------

void setDatePickerEmpty(QDateTimeEdit* dtp) {
    dtp->setSpecialValueText(QStringLiteral(" "));
    dtp->setDate(dtp->minimumDate());
}

// Recognises two forms of empty: a display format that prints nothing, and the minimum date with a
// special text set. Once the special text is cleared, even the minimum date counts as a real one.
bool isDatePickerEmpty(const QDateTimeEdit* dtp) {
    const QString f = dtp->displayFormat();
    if (f.isEmpty() || f == QLatin1String("''"))
        return true;
    return !dtp->specialValueText().isEmpty() && dtp->date() == dtp->minimumDate();
}

namespace {
// Calls fn for line edits below Form whose name starts with "e" and which carry a dataField
// property. It passes the name without the "e", so "eScadenza" gives "Scadenza" and callers can
// look for "dtpScadenza", "cbScadenza" or "tsScadenza".
template <class Fn>
void forEachBoundEdit(QWidget* Form, Fn fn) {
    if (!Form)
        return;
    const auto edits = Form->findChildren<QLineEdit*>();
    for (QLineEdit* e : edits) {
        const QString name = e->objectName();
        if (name.size() < 2 || !name.startsWith(QLatin1Char('e')) || !e->property("dataField").isValid())
            continue;
        fn(e, name.mid(1));
    }
}
} // namespace

void DBEdit_TO_DatePicker(QWidget* Form) {
    forEachBoundEdit(Form, [&](QLineEdit* e, const QString& x) {
        auto* dtp = Form->findChild<QDateTimeEdit*>(QStringLiteral("dtp") + x);
        // Leaves the lambda for this edit only; the walk over the other edits goes on. An edit
        // without a partner control is normal.
        if (!dtp)
            return;
        const QDate d = e->text().isEmpty() ? QDate() : toDate(e->text());
        if (!d.isValid()) {
            setDatePickerEmpty(dtp);
            return;
        }
        dtp->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // The special text is removed before the date is set, so a date equal to the picker's
        // minimum is shown and not mistaken for empty.
        dtp->setSpecialValueText(QString());
        dtp->setDate(d);
    });
}

void DBEdit_TO_ComboBox(QWidget* Form) {
    forEachBoundEdit(Form, [&](QLineEdit* e, const QString& x) {
        if (x == QLatin1String("Iva"))
            return;
        auto* cb = Form->findChild<QComboBox*>(QStringLiteral("cb") + x);
        if (!cb)
            return;
        const QString t = e->text();
        if (t.isEmpty()) {
            cb->setCurrentIndex(-1);
            return;
        }
        // Matches on containment, so the edit may hold just a part of the item text. The loop runs
        // to the end, which means the last matching item stays selected; with no match the
        // selection is unchanged.
        for (int i = 0; i < cb->count(); ++i)
            if (cb->itemText(i).contains(t))
                cb->setCurrentIndex(i);
    });
}

void DBEdit_TO_Switch(QWidget* Form) {
    forEachBoundEdit(Form, [&](QLineEdit* e, const QString& x) {
        try {
            auto* ts = Form->findChild<QAbstractButton*>(QStringLiteral("ts") + x);
            if (!ts)
                return;
            const QString t = e->text().trimmed().toUpper();
            // Only "TRUE" in any case and "1" switch the button on. Empty text and other values
            // switch it off.
            ts->setChecked(t == QLatin1String("TRUE") || t == QLatin1String("1"));
        } catch (...) {
        }
    });
}

void DBEdit_TO_ALL(QWidget* Form) {
    DBEdit_TO_DatePicker(Form);
    DBEdit_TO_ComboBox(Form);
    DBEdit_TO_Switch(Form);
}

// ---- Copies between edits and fields ------------------------------------------------------------

QString valueToEditText(const QVariant& value, const QString& tipo) {
    const bool isNull = value.isNull() || !value.isValid();
    if (tipo == QLatin1String("DATA")) {
        if (isNull)
            return {};
        const QDate d = toDate(value);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    if (tipo == QLatin1String("FLOAT"))
        return isNull ? QStringLiteral("0") : shortItalian(Decimal::fromVariant(value));
    if (tipo == QLatin1String("INTEGER")) {
        if (isNull)
            return QStringLiteral("0");
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        // Values that do not convert straight to an integer, such as the text "12.7", go through
        // Decimal instead.
        return QString::number(ok ? n : Decimal::fromVariant(value).toInteger());
    }
    return isNull ? QString() : value.toString().trimmed();
}

// The way back from edit text to a field value. Blank text becomes null for every tipo, so
// clearing an edit clears the field. Since a null number is displayed as "0", saving that text
// unchanged stores zero instead of null.
QVariant editTextToValue(const QString& t, const QString& tipo, bool localeNumber) {
    if (t.trimmed().isEmpty())
        return {};
    if (tipo == QLatin1String("DATA")) {
        const QDate d = toDate(t);
        // An unreadable date is the one input that throws; unreadable numbers become zero in the
        // locale and integer branches. In the copy helpers below the exception leaves before
        // setField, so the field keeps its value.
        if (!d.isValid())
            throw std::invalid_argument(("Data non valida: " + t).toStdString());
        return d;
    }
    if (tipo == QLatin1String("FLOAT")) {
        if (!localeNumber)
            return stoDecimal(t).toVariant();
        QLocale it(QLocale::Italian, QLocale::Italy);
        // Group separators are refused, so "1.234,5" fails the check and yields zero, whereas
        // "2,5" is accepted.
        it.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        // The double is thrown away and serves only to validate the text. The stored value is
        // built from the text itself, "2,5" becoming "2.5", so no binary rounding gets in.
        it.toDouble(t.trimmed(), &ok);
        return ok ? Decimal::fromString(QString(t.trimmed()).replace(QLatin1Char(','), QLatin1Char('.'))).toVariant()
                  : Decimal().toVariant();
    }
    if (tipo == QLatin1String("INTEGER")) {
        bool ok = false;
        const qlonglong n = t.trimmed().toLongLong(&ok);
        return ok ? n : 0LL;
    }
    return t.trimmed();
}

void copiaValueSQL_ToEdit(QLineEdit* eEdit, const QVariant& value, const QString& tipo) {
    eEdit->setText(valueToEditText(value, tipo));
}

// Selects the first item whose stored data is the same id as the value. Null or an unknown id
// clears the selection, so the box does not go on showing the previous record.
void copiaValueSQL_ToLCBEdit(QComboBox* LCB, const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        LCB->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < LCB->count(); ++i)
        if (sameId(LCB->itemData(i).toString(), value.toString())) {
            LCB->setCurrentIndex(i);
            return;
        }
    LCB->setCurrentIndex(-1);
}

// Parses FLOAT text with stoDecimal, while the DBEdit variant below uses the strict Italian check.
// The two differ in that flag alone.
void copiaValueEdit_ToSQL(QLineEdit* ed, const QString& sqlField, NamedQuery& q, const QString& Tipo) {
    q.setField(sqlField, editTextToValue(ed->text(), Tipo, false));
}

void copiaValueDBEdit_ToSQL(QLineEdit* ed, const QString& sqlField, NamedQuery& q, const QString& Tipo) {
    q.setField(sqlField, editTextToValue(ed->text(), Tipo, true));
}

// Records with ids up to 999 can be changed by account 100 only. The refusal is shown to the user
// here, so callers just need to stop on false.
bool checkModificabile(qint64 ID) {
    if (accountUtente() == 100 || ID > 999)
        return true;
    showMessage(QStringLiteral("RECORD NON MODIFICABILE"));
    return false;
}

// ---- Spin buttons -----------------------------------------------------------------------------------

QString spinUpText(const QString& t, double step) {
    const Decimal cap(100000);
    const Decimal v = stoDecimal(t);
    const Decimal r = v < cap ? std::min(v + Decimal::fromDouble(step), cap) : cap;
    return shortItalian(r);
}

// Steps down through zero into empty. With step 1, "1" gives "0", and "0" gives -1, which is
// returned as empty text. Other text without a positive value goes to "0".
QString spinDownText(const QString& t, double step) {
    const Decimal v = stoDecimal(t);
    Decimal r;
    if (v.sign() > 0)
        r = v - Decimal::fromDouble(step);
    else
        r = t == QLatin1String("0") ? Decimal(-1) : Decimal();
    // A step larger than the value also ends here: 0.5 minus 1 is negative, so the text becomes
    // empty.
    return r.sign() < 0 ? QString() : shortItalian(r);
}

// Same stepping as spinUpText, but with the lower cap of 10000.
QString spinUpEditText(const QString& t, double step) {
    const Decimal cap(10000);
    const Decimal v = stoDecimal(t);
    const Decimal r = v < cap ? std::min(v + Decimal::fromDouble(step), cap) : cap;
    return shortItalian(r);
}

// Unlike spinDownText, the result is held at zero and zero itself is returned as empty text, so
// "1" with step 1 gives an empty edit.
QString spinDownEditText(const QString& t, double step) {
    const Decimal v = stoDecimal(t);
    Decimal r;
    if (v.sign() > 0)
        r = std::max(v - Decimal::fromDouble(step), Decimal());
    return r.isZero() ? QString() : shortItalian(r);
}

namespace {
// Writes the new value to the field as well as to the edit. A query that is only browsing is first
// put into edit mode, provided it has a current row.
void spinWrite(QLineEdit* dbe, NamedQuery* SQLRef, const QString& newText) {
    if (SQLRef) {
        if (SQLRef->state() == NamedQuery::State::Browse && SQLRef->currentRow() >= 0)
            SQLRef->edit();
        const QString field = dbe->property("dataField").toString();
        // Still browsing at this point means there was no row to edit, so the field is skipped and
        // only the text changes. Empty text is stored as null, not as zero.
        if (!field.isEmpty() && SQLRef->state() != NamedQuery::State::Browse)
            SQLRef->setField(field, newText.isEmpty() ? QVariant() : stoDecimal(newText).toVariant());
    }
    dbe->setText(newText);
}
} // namespace

void SpinB_UP(QLineEdit* dbe, NamedQuery* SQLRef, double value) { spinWrite(dbe, SQLRef, spinUpText(dbe->text(), value)); }

void SpinB_DOWN(QLineEdit* dbe, NamedQuery* SQLRef, double value) {
    spinWrite(dbe, SQLRef, spinDownText(dbe->text(), value));
}

void SpinB_UPEdit(QLineEdit* ed, double value) { ed->setText(spinUpEditText(ed->text(), value)); }

void SpinB_DOWNEdit(QLineEdit* ed, double value) { ed->setText(spinDownEditText(ed->text(), value)); }

// ---- Periods -------------------------------------------------------------------------------------------

void setCBMeseeAnno(QComboBox* cbMese, QComboBox* cbAnno, bool AncheilMese) {
    const QDate today = Clock::today();
    if (cbMese) {
        if (AncheilMese)
            SelectItemsFromCB(cbMese, QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
        else
            cbMese->setCurrentIndex(-1);
    }
    if (cbAnno)
        SelectItemsFromCB(cbAnno, QString::number(today.year()));
}

// Gives the first and last day of a month or of a whole year. A year that is missing, unreadable
// or not positive is replaced by the year of today.
QPair<QDate, QDate> periodOf(const QString& Mese, const QString& Anno, const QDate& today) {
    bool ok = false;
    int year = Anno.trimmed().toInt(&ok);
    if (!ok || year <= 0)
        year = today.year();
    if (!Mese.trimmed().isEmpty() && Mese.trimmed() != QLatin1String("ANNO")) {
        // The month box may hold a number followed by a dash and a name, so just the number is
        // taken. Anything outside 1 to 12 falls through to the full year.
        const int month = CsvCol(Mese.trimmed(), QLatin1Char('-'), 1).trimmed().toInt(&ok);
        if (ok && month >= 1 && month <= 12) {
            const QDate first(year, month, 1);
            // Stepping to the first of the next month and back one day gives the right length for
            // each month: February 2024 runs from 01/02 to 29/02.
            return {first, first.addMonths(1).addDays(-1)};
        }
    }
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

void setDTPDate(QDateTimeEdit* dtpDaData, QDateTimeEdit* dtpAData, const QString& Mese, const QString& Anno) {
    const auto [from, to] = periodOf(Mese, Anno, Clock::today());
    for (auto [dtp, d] : {std::pair{dtpDaData, from}, std::pair{dtpAData, to}}) {
        if (!dtp)
            continue;
        // An empty picker must get its display format back first; otherwise the new date could
        // stay hidden behind the blank one.
        if (isDatePickerEmpty(dtp))
            DTPFormatData(dtp);
        dtp->setDate(d);
    }
}

// Turns an empty picker into a usable one showing today. A picker that already holds a date is
// left alone, so repeated calls do no harm to the user's choice.
void DTPFormatData(QDateTimeEdit* DTP) {
    if (!DTP || !isDatePickerEmpty(DTP))
        return;
    DTP->setSpecialValueText(QString());
    DTP->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTP->setDate(Clock::today());
}

// ---- Chart hints ---------------------------------------------------------------------------------------

QList<PlannedWork> plannedWorksOf(const QString& mark, const QString& chi) {
    QList<PlannedWork> out;
    const QString resource = CsvCol(mark.mid(11, 50), QLatin1Char('-'), 1).trimmed();
    const QDate day = toDate(CsvCol(mark.trimmed(), QLatin1Char(' '), 1));
    bool ok = false;
    const qlonglong id = resource.toLongLong(&ok);
    // A column name cannot be bound as a query parameter, so it is chosen from these three
    // literals. Account, day and id are bound as values.
    QString column;
    if (chi == QLatin1String("OPERATORI"))
        column = QStringLiteral("OPERATORE_IDS");
    else if (chi == QLatin1String("TRATTRICI"))
        column = QStringLiteral("TRATTRICE_IDS");
    else if (chi == QLatin1String("ATTREZZATURE"))
        column = QStringLiteral("ATTREZZATURA_IDS");
    if (!ok || !day.isValid() || column.isEmpty())
        return out;
    // Builds a subquery that turns a comma-separated id list into a list of names. The template
    // puts "x." before expr, so the first column in expr goes without the alias and later ones
    // must bring it, as in "NOME || ' ' || x.COGNOME".
    auto names = [](const QString& listColumn, const QString& table, const QString& expr) {
        // Both sides are wrapped in commas so that whole ids match. The list "12, 5" becomes
        // ",12,5,", which contains ",5," but would not match id 2.
        return QStringLiteral("(SELECT LIST(x.%3, ', ') FROM %2 x WHERE x.ACCOUNT = r.ACCOUNT "
                              "AND (',' || REPLACE(r.%1, ' ', '') || ',') LIKE ('%,' || x.ID || ',%'))")
            .arg(listColumn, table, expr);
    };
    const QString sql =
        QStringLiteral("SELECT az.NOME AS AZIENDA, tl.NOME AS LAVORAZIONE, r.DATA_ESEC_PREVISTA, tc.NOME AS COLTURA, "
                       "r.SUPERFICIE, ") +
        names(QStringLiteral("OPERATORE_IDS"), QStringLiteral("OPERATORI"), QStringLiteral("NOME || ' ' || x.COGNOME")) +
        QStringLiteral(" AS NOME_OPERATORE, COALESCE(") +
        names(QStringLiteral("TRATTRICE_IDS"), QStringLiteral("ATTREZZATURE"), QStringLiteral("DESCRIZIONE")) +
        QStringLiteral(", 'NO TRATTRICE') AS TRATTRICE, COALESCE(") +
        names(QStringLiteral("ATTREZZATURA_IDS"), QStringLiteral("ATTREZZATURE"), QStringLiteral("DESCRIZIONE")) +
        QStringLiteral(", 'NO ATR') AS ATTREZZATURA, r.NOME_PODERI, r.NOTE "
                       "FROM LAVORAZIONI_PROG r "
                       "LEFT JOIN AZIENDA az ON az.ID = r.AZIENDA AND az.ACCOUNT = r.ACCOUNT "
                       "LEFT JOIN TIPOLAVO tl ON tl.ID = r.TIPOLAVO AND tl.ACCOUNT = r.ACCOUNT "
                       "LEFT JOIN TIPO_COLTURA tc ON tc.ID = r.TIPO_COLTURA AND tc.ACCOUNT = r.ACCOUNT "
                       "WHERE r.ACCOUNT = :ACC AND r.DATA_ESEC_PREVISTA = :GIORNO "
                       "AND (',' || REPLACE(r.") +
        column + QStringLiteral(", ' ', '') || ',') LIKE ('%,' || CAST(:RID AS VARCHAR(20)) || ',%') ORDER BY r.ID");
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, sql,
        {{QStringLiteral("ACC"), accountUtente()}, {QStringLiteral("GIORNO"), day}, {QStringLiteral("RID"), QString::number(id)}});
    while (q.next()) {
        PlannedWork w;
        // Values are read by position, so the order of the columns in the SELECT and these indexes
        // must be changed together.
        w.azienda = text(q.value(0));
        w.lavorazione = text(q.value(1));
        w.data = q.value(2).toDate();
        w.coltura = text(q.value(3));
        w.superficie = text(q.value(4));
        w.operatore = text(q.value(5));
        w.trattrice = text(q.value(6));
        w.attrezzatura = text(q.value(7));
        w.poderi = text(q.value(8));
        // A null note has to stay a null string, because plannedWorksHint uses isNull to decide
        // whether to print the note section.
        w.note = q.value(9).isNull() ? QString() : q.value(9).toString();
        out << w;
    }
    return out;
}

// Builds the HTML shown in the hint. With no rows it reports that nothing was found and repeats
// two parts of the mark, so the user sees what was searched for.
QString plannedWorksHint(const QList<PlannedWork>& rows, const QString& mark) {
    auto line = [](const QString& t, const QColor& c) {
        // Database text is escaped, so a name containing "<" or "&" is shown as written and cannot
        // break the markup.
        return QStringLiteral("<div style=\"color:%1\">%2</div>").arg(c.name(), t.toHtmlEscaped());
    };
    const QColor green(31, 193, 150), cream(255, 251, 240);
    const QString empty = QStringLiteral("<div>&nbsp;</div>");
    QString html;
    if (rows.isEmpty()) {
        html += line(QStringLiteral("Non trovo Record"), cream);
        html += line(CsvCol(mark.trimmed(), QLatin1Char(' '), 2), cream);
        html += line(CsvCol(mark.trimmed(), QLatin1Char(' '), 1), cream);
        return html;
    }
    // Date and operator in the heading come from the first row. The query fixes the day, so the
    // date holds for the other rows too.
    html += line(rows.first().data.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + rows.first().operatore,
                 green);
    const bool many = rows.size() > 1;
    if (many)
        html += line(QString::number(rows.size()) + QStringLiteral(" Lavorazioni Previste"), kYellow);
    for (int i = 0; i < rows.size(); ++i) {
        const PlannedWork& w = rows[i];
        if (many) {
            html += empty;
            html += line(QStringLiteral("Lavorazione n.") + QString::number(i + 1), kYellow);
        }
        html += line(QStringLiteral("Lavorazione"), green) + line(w.lavorazione, cream);
        html += line(QStringLiteral("Trattrice"), green) + line(w.trattrice, cream);
        html += line(QStringLiteral("Attrezzatura"), green) + line(w.attrezzatura, cream);
        html += empty;
        html += line(QStringLiteral("Terreni"), green);
        const QStringList farms = w.poderi.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // At most 20 farms are listed and each name is cut to 25 characters, which keeps the hint
        // from growing without bound.
        for (int f = 0; f < farms.size() && f < 20; ++f)
            html += line(farms[f].trimmed().left(25), cream);
        if (!w.note.isNull()) {
            html += empty;
            html += line(QStringLiteral("Note"), kRed) + line(w.note, cream);
        }
    }
    return html;
}

void serieOpeTPClick(QTextEdit* reHint, const QString& mark, const QString& chi, const QPoint& pos,
                     Qt::MouseButton Button) {
    if (!reHint || Button != Qt::LeftButton)
        return;
    reHint->clear();
    reHint->setHtml(plannedWorksHint(plannedWorksOf(mark, chi), mark));
    // Moves the cursor to the top, so a long text is shown from its first line.
    QTextCursor c = reHint->textCursor();
    c.movePosition(QTextCursor::Start);
    reHint->setTextCursor(c);
    reHint->move(pos.x() + 10, pos.y());
    reHint->show();
}

// Finds the data point nearest to the mouse and the rectangle for a hint above it. No placement is
// returned when the mouse is outside the plot or there are no points; outsideArea lets the caller
// tell these two cases apart.
std::optional<HintPlacement> chartHintPlacement(const QRectF& plotArea, const QVector<QPointF>& points,
                                                const QPoint& mouse, int textWidth, int panelHeight, int incX,
                                                int incY, bool* outsideArea) {
    if (outsideArea)
        *outsideArea = !plotArea.contains(mouse);
    if (!plotArea.contains(mouse) || points.isEmpty())
        return std::nullopt;
    int best = -1;
    double bestDist = 0;
    for (int i = 0; i < points.size(); ++i) {
        const double dx = points[i].x() - mouse.x(), dy = points[i].y() - mouse.y();
        // Squared distances rank the points just as true distances would, so no square root is
        // needed. On a tie the earlier point is kept.
        const double d = dx * dx + dy * dy;
        if (best < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    const int width = textWidth + 8;
    const QPointF pt = points[best];
    HintPlacement h;
    h.index = best;
    // Centres the panel on the point and leaves a gap of 2 pixels above it. For a point at (100,
    // 50), text width 42, height 20 and no offsets, the width is 50, left is 75 and top is 28, so
    // the panel ends at 48.
    h.rect = QRect(incX + int(pt.x()) - width / 2, incY + int(pt.y()) - panelHeight - 2, width, panelHeight);
    return h;
}

// Shows a field of the record that belongs to the nearest point. Points and query records must be
// in the same order, as the point's index is used as the row number. The query is left on that
// record.
void customShowChartHINT(QLabel* pnl_Hint, NamedQuery* SQLRif, const QString& fieldToShow, const QRectF& plotArea,
                         const QVector<QPointF>& points, const QPoint& mouse, int incX, int incY) {
    if (!pnl_Hint)
        return;
    bool outside = false;
    // The first call uses width 0, because the text is not known until the nearest point has been
    // found. Only its index is used.
    const auto first = chartHintPlacement(plotArea, points, mouse, 0, pnl_Hint->height(), incX, incY, &outside);
    // Outside the plot the panel is left as it is. Inside, it is hidden if there is no point or no
    // matching record.
    if (outside)
        return;
    if (!first || !SQLRif || first->index >= SQLRif->count()) {
        pnl_Hint->hide();
        return;
    }
    SQLRif->setCurrentRow(first->index);
    const QString t = SQLRif->field(fieldToShow).toString();
    pnl_Hint->setText(t);
    const int w = QFontMetrics(pnl_Hint->font()).horizontalAdvance(t);
    const auto placed = chartHintPlacement(plotArea, points, mouse, w, pnl_Hint->height(), incX, incY);
    // Same area, points and mouse as in the first call, which did find a point, so placed holds a
    // value here.
    pnl_Hint->setGeometry(placed->rect);
    pnl_Hint->show();
}

// ---- Alert indicator ---------------------------------------------------------------------------------------

AlertIndicator::AlertIndicator() {
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &AlertIndicator::tmrAlertRefreshTimer);
}

AlertIndicator& AlertIndicator::instance() {
    // Created on first use and not deleted, so its timer is not torn down during static
    // destruction, after the application object may be gone.
    static AlertIndicator* a = new AlertIndicator();
    return *a;
}

// Without a current installation the base is empty and the result is a path relative to the
// working directory.
QString AlertIndicator::iconPath(const QString& name) {
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QString();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + name);
}

// Starts or stops the blinking of a label and swaps the icon to match. The label is remembered for
// the timer even when switching off, and both widgets may be null.
void AlertIndicator::timerRefreshON_OFF(QLabel* lb, QLabel* img, bool attiva) {
    m_label = lb;
    if (attiva) {
        if (img)
            img->setPixmap(QPixmap(iconPath(QStringLiteral("118_G.png"))));
        m_timer.start();
        if (img)
            img->show();
        if (lb)
            lb->show();
    } else {
        if (img)
            img->setPixmap(QPixmap(iconPath(QStringLiteral("118_") + Session::current().stileIcone + QStringLiteral(".png"))));
        // The timer has to stop along with hiding the label; otherwise the next tick would make it
        // visible again. The image stays on screen with its normal icon.
        m_timer.stop();
        if (lb)
            lb->hide();
    }
}

// Flips the label once per timer tick, so a full blink takes two seconds.
void AlertIndicator::tmrAlertRefreshTimer() {
    if (m_label)
        m_label->setVisible(!m_label->isVisible());
}

} // namespace orv
