#pragma once
#include "toolkit/GridRules.h"

#include <QAbstractProxyModel>
#include <QColor>
#include <QDate>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVector>
#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QTextEdit;
class QWidget;

// Grids and edits: the grid model with titled columns and client-side order,
// the colour and icon rules of grid cells, proportional column widths, the
// highlighting of equal values, edits mirrored into pickers, switches and
// combos, copies between edits and query fields, the seed-row write guard,
// spin buttons, periods, chart hints and the blinking alert indicator.
namespace orv {

class NamedQuery;

// ---- Grid model ------------------------------------------------------------------

// A grid column: the field it shows (empty for a column without a field, such
// as an icon column), its title and width.
struct GridColumn {
    QString field;
    QString title;
    int width = 64;
};

// The model a grid shows: the columns of a source model (normally a named
// query, whose header names its fields) with titles, in the grid's order,
// and sorted on the client by indexFieldNames ("FIELD" ascending,
// "FIELD:D" descending, empty: the source's order).
class DBGridModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit DBGridModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    // No columns: every field of the source, titled with its name.
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const;
    GridColumn column(int c) const;
    int columnOfTitle(const QString& title) const;
    bool hasTitle(const QString& title) const { return columnOfTitle(title) >= 0; }

    QString indexFieldNames() const { return m_index; }
    void setIndexFieldNames(const QString& order);

    // The source row shown at a grid row, and back (-1 when none).
    int sourceRow(int row) const;
    int rowOfSource(int sourceRow) const;
    QVariant value(int row, const QString& field) const;
    RowValues rowValues(int row) const;
    // The named query behind the grid, when there is one.
    NamedQuery* query() const;
    // Makes the grid row the query's current record.
    void setCurrentRecord(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void rebuild();
    int sourceColumn(const QString& field) const;
    QList<GridColumn> m_columns;
    bool m_allColumns = true;
    QString m_index;
    QVector<int> m_order;
    QVector<int> m_reverse;
    QHash<QString, int> m_fieldColumns;
    QList<QMetaObject::Connection> m_conns;
};

// Compares two values for ordering: numbers (also numeric text at high
// precision) as numbers, dates as dates, texts as texts; nulls first.
int compareGridValues(const QVariant& a, const QVariant& b);

// ---- Cell colours and icons --------------------------------------------------------

struct ColorGridParams {
    QString FNameDeadline;            // a field name or empty
    QString NullOrDeadlineOrBool;     // "NULL", "NOT NULL", "DEADLINE" or "BOOLEAN"
    QString tbName;                   // the table shown
    QString gridName;                 // DBGFito, dbgFitoMAIN, dbgOP, dbgRaccolta, dbgFerti, dbgFito, dbgSelDoc ...
};

// The look of one cell: title and field of its column, the values of its row.
// gridHasLandColumn tells whether the grid shows a land column (Luogo, Podere,
// Proprietario, Appezzamento) whose colour is the row colour of the use code.
// docFileExists answers for the "Doc" column of dbgFerti and dbgFito
// (default: the record's first picture in the local picture store).
CellLook ColorGridRules(const ColorGridParams& p, const QString& title, const QString& field, const RowValues& row,
                        const QDate& today, bool gridHasLandColumn,
                        const std::function<bool(const QVariant& id)>& docFileExists = {});

// The images of the shared 20x20 image list, by index.
QPixmap gridIcon(int index);

// The cell painter of a grid (QTableView over a DBGridModel): ColorGrid.
class ColorGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ColorGridDelegate(ColorGridParams params, QObject* parent = nullptr);
    const ColorGridParams& params() const { return m_params; }
    CellLook lookAt(const QModelIndex& index) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ColorGridParams m_params;
};

// Installs ColorGrid on a grid; the grid's objectName is the grid name.
ColorGridDelegate* ColorGrid(QTableView* DBG, const QString& FNameDeadline, const QString& NullOrDeadlineOrBool,
                             const QString& tbName);

// ---- Order, widths, selection --------------------------------------------------------

// Sorts the grid by the clicked column (ascending, then descending on the
// next click of the same column) and goes to the first record.
void OrderColumn(DBGridModel& SQLToOrder, int Column, QTableView* view = nullptr);

// New widths for a grid resized from oldSize to newSize: each width scaled by
// newSize / oldSize, rounded to the nearest (halves to even). Unchanged when
// the sizes differ by 5 or less, or oldSize is not positive.
QVector<int> scaledColumnWidths(const QVector<int>& widths, int oldSize, int newSize);
void FixDBGridColumnsWidth(QTableView* DBGrid, int oldSize, int newSize);

// The TIPO_LAVO values of the grid's selected rows, in selection order,
// joined by commas; the query is left on the last selected row.
QString getRowSelected(QTableView* Grid, QLabel* LB = nullptr);

// ---- Highlighting equal values -------------------------------------------------------

// Shared by every grid: highlighting one grid replaces the previous one's.
struct GridHighlight {
    QStringList slGridColor;          // sorted distinct values
    QVector<QColor> AColors;          // one colour per value
    bool evidenziaInGrid = false;
    static GridHighlight& instance();
};

// With the values of fieldToCheck: the next click count (1 -> 2 -> 0: on with
// new colours, on with new colours, off).
int loadColorsGrid(const QStringList& values, int nClick);
int loadColorsGrid(QTableView* dbg, const QString& fieldToCheck, const QString& modo, int nClick);

struct HighlightLook {
    QColor font;
    QColor background;
};
HighlightLook getGridColor(const QVariant& value);

// The cell painter of a grid with equal values highlighted.
class HighlightDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    HighlightDelegate(QString fieldToCheck, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString m_field;
};

// ---- Edits mirrored into other controls ------------------------------------------------
// A data-aware edit is a QLineEdit bound to a field (property "dataField");
// "e"+X is paired with the date picker "dtp"+X, the switch "ts"+X (a checkable
// button) and the combo "cb"+X of the same form.

void setDatePickerEmpty(QDateTimeEdit* dtp);
bool isDatePickerEmpty(const QDateTimeEdit* dtp);
void DBEdit_TO_DatePicker(QWidget* Form);
void DBEdit_TO_ComboBox(QWidget* Form);
void DBEdit_TO_Switch(QWidget* Form);
void DBEdit_TO_ALL(QWidget* Form);

// ---- Copies between edits and fields ---------------------------------------------------
// Type keys: "DATA", "FLOAT", "INTEGER"; anything else is text.

QString valueToEditText(const QVariant& value, const QString& tipo);
// Empty text: null. "DATA" that is not a date throws std::invalid_argument.
// localeNumber: "FLOAT" read strictly in Italian form (0 when not a number)
// instead of the lenient reading of typed numbers.
QVariant editTextToValue(const QString& text, const QString& tipo, bool localeNumber = false);

void copiaValueSQL_ToEdit(QLineEdit* eEdit, const QVariant& value, const QString& tipo);
// A look-up combo: the item whose data is the key; null chooses nothing.
void copiaValueSQL_ToLCBEdit(QComboBox* LCB, const QVariant& value);
void copiaValueEdit_ToSQL(QLineEdit* ed, const QString& sqlField, NamedQuery& q, const QString& Tipo);
void copiaValueDBEdit_ToSQL(QLineEdit* ed, const QString& sqlField, NamedQuery& q, const QString& Tipo);

// Rows with ids up to 999 are seed and reference rows: only account 100 may
// change them; otherwise "RECORD NON MODIFICABILE" and false.
bool checkModificabile(qint64 ID);

// ---- Spin buttons ----------------------------------------------------------------------

// The texts the spin buttons leave in their edit (numbers in Italian form).
QString spinUpText(const QString& text, double step);            // up to 100000
QString spinDownText(const QString& text, double step);          // "" below 0
QString spinUpEditText(const QString& text, double step);        // up to 10000
QString spinDownEditText(const QString& text, double step);      // down to 0, shown ""
void SpinB_UP(QLineEdit* dbe, NamedQuery* SQLRef, double value);
void SpinB_DOWN(QLineEdit* dbe, NamedQuery* SQLRef, double value);
void SpinB_UPEdit(QLineEdit* ed, double value);
void SpinB_DOWNEdit(QLineEdit* ed, double value);

// ---- Periods ---------------------------------------------------------------------------

void setCBMeseeAnno(QComboBox* cbMese, QComboBox* cbAnno, bool AncheilMese);
// First and last day of the month Mese ("02", "02-FEBBRAIO") of Anno, or of
// the whole year when Mese is empty or "ANNO"; an empty Anno is this year.
QPair<QDate, QDate> periodOf(const QString& Mese, const QString& Anno, const QDate& today);
void setDTPDate(QDateTimeEdit* dtpDaData, QDateTimeEdit* dtpAData, const QString& Mese, const QString& Anno);
// A picker that shows no date gets "dd/MM/yyyy" and today.
void DTPFormatData(QDateTimeEdit* DTP);

// ---- Chart hints -------------------------------------------------------------------------

// The planned works of one resource on one day, for the hint of a planning
// chart. mark is the clicked point's mark ("dd/mm/yyyy <id>-<name> ...");
// chi is "OPERATORI", "TRATTRICI" or "ATTREZZATURE".
struct PlannedWork {
    QString azienda, lavorazione, coltura, operatore, trattrice, attrezzatura, poderi, note;
    QDate data;
    QString superficie;
};
QList<PlannedWork> plannedWorksOf(const QString& mark, const QString& chi);
QString plannedWorksHint(const QList<PlannedWork>& rows, const QString& mark);
void serieOpeTPClick(QTextEdit* reHint, const QString& mark, const QString& chi, const QPoint& pos,
                     Qt::MouseButton Button = Qt::LeftButton);

// Where the hint panel goes for a mouse point: the nearest point of the
// series (positions in the chart's pixels), the panel centred above it. None
// when the mouse is outside the plotting area (outsideArea set) or there is
// no point.
struct HintPlacement {
    int index = -1;
    QRect rect;
};
std::optional<HintPlacement> chartHintPlacement(const QRectF& plotArea, const QVector<QPointF>& points,
                                                const QPoint& mouse, int textWidth, int panelHeight, int incX,
                                                int incY, bool* outsideArea = nullptr);
// Shows fieldToShow of the nearest point's record in pnl_Hint (hidden when no
// point is near); a mouse outside the plotting area changes nothing.
void customShowChartHINT(QLabel* pnl_Hint, NamedQuery* SQLRif, const QString& fieldToShow, const QRectF& plotArea,
                         const QVector<QPointF>& points, const QPoint& mouse, int incX, int incY);

// ---- Alert indicator -----------------------------------------------------------------------

// The blinking label of the alerts: on shows the active icon and starts the
// one-second timer; off shows the icon of the current style and stops it.
class AlertIndicator : public QObject {
    Q_OBJECT
public:
    static AlertIndicator& instance();
    void timerRefreshON_OFF(QLabel* lb, QLabel* img, bool attiva);
    void tmrAlertRefreshTimer();
    QTimer& timer() { return m_timer; }
    static QString iconPath(const QString& name);

private:
    AlertIndicator();
    QTimer m_timer;
    QPointer<QLabel> m_label;
};

inline void timerRefreshON_OFF(QLabel* lb, QLabel* img, bool attiva) {
    AlertIndicator::instance().timerRefreshON_OFF(lb, img, attiva);
}

} // namespace orv
