#pragma once
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/GridRules.h"

#include <QColor>
#include <QDate>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QVector>

class QTableView;

// The look of grid cells: the colour and icon rules (the generic rules of
// the shared column titles plus the rule an area registers for its grid) and
// the highlighting of equal values.
namespace orv {

class NamedQuery;

// ---- Cell colours and icons --------------------------------------------------------

// The look of one cell: the generic rules of the shared column titles, with
// the grid's own rule (null: none) where it has one. gridHasLandColumn tells
// whether the grid shows a land column.
CellLook cellLook(const GridLookParams& grid, const GridRule* rule, const QString& title, const QString& field,
                  const RowValues& row, const QDate& today, bool gridHasLandColumn);

// The images of the shared 20x20 image list, by index; a null picture for an
// index the list has no picture for (the cell shows nothing).
QPixmap gridIcon(int index);

// The cell painter of a grid (QTableView over a DBGridModel): ColorGrid.
// The grid's rule is looked up once, when the painter is made; the model
// answers the values.
class ColorGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ColorGridDelegate(GridLookParams params, QObject* parent = nullptr);
    const GridLookParams& params() const { return m_params; }
    bool hasRule() const { return m_hasRule; }
    CellLook lookAt(const QModelIndex& index) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A cell's text editor takes at most what its column holds.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A figure cell's editor shows the figure in Italian form, and hands the
    // model what it holds as a figure field reads it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    GridLookParams m_params;
    GridRule m_rule;
    bool m_hasRule = false;
};

// Installs ColorGrid on a grid; the grid's objectName is the grid name, whose
// rule the area registry holds. NullOrDeadlineOrBool: "NULL", "NOT NULL",
// "DEADLINE" or "BOOLEAN" (see MarkMode).
ColorGridDelegate* ColorGrid(QTableView* DBG, const QString& FNameDeadline, const QString& NullOrDeadlineOrBool,
                             const QString& tbName);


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

} // namespace orv
