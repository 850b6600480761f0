#pragma once
#include "data/NamedQuery.h"
#include "toolkit/grids/GridRules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QSqlRecord;
class QWidget;

// What a register shows, declared once: the query it makes its own instance
// of, the columns with titles, widths and Italian formats, the grid name
// whose colour rule the owning area registered, the fields the filter looks
// in, the editor it opens and the guard of its delete. RegisterView turns it
// into grid, filter, sort, navigator, CSV export and print.
namespace orv {

struct OpenRequest;

enum class ColumnFormat {
    Text,
    Integer,    // 1.234
    Decimal,    // 1.234,50 (decimals of the column): money and measures
    Quantity,   // a quantity or dose as the prints write it: "4", "2,50", "0,125"
    Date,       // dd/mm/yyyy
    DateTime,   // dd/mm/yyyy hh:mm
    Icon,       // an icon column of the colour rules: no text
};

struct ListColumn {
    QString field;   // empty for an icon column without a field
    QString title;
    int width = 80;
    ColumnFormat format = ColumnFormat::Text;
    int decimals = 2;
};

// The text a column shows for a value, in Italian form.
QString formatListValue(const QVariant& v, ColumnFormat format, int decimals = 2);
// Whether a column of the format shows a figure (right-aligned).
bool isFigureFormat(ColumnFormat format);

// A quantity or a dose as every list, CSV export and print shows it
// (quantityText): every decimal its column keeps and no money padding, no
// thousands points ("4", "2,50", "0,125", "1250"); a text that is no number
// (hours "1:30") as it stands; null as empty.
QString quantityShown(const QVariant& v);
// Whether a field of a list names a quantity or a dose: quantities (QTA...,
// ...QUANTITA...), doses (DOSE_...), stock and its loads and unloads
// (GIACENZA..., CARICO, SCARICO), quintals (QLI_..., ..._QLI), kilograms
// (KG_..., ..._KG) and litres (LT_..., ..._LT). Such a column
// shows its figures as quantityShown does.
bool isQuantityField(const QString& field);

struct ListDef {
    // The query: a named query of an area's family (its own instance is
    // made from the registered definition), or a definition given here.
    QString queryName;
    NamedQueryDef query;
    QList<ListColumn> columns;
    QString gridName;                 // the grid's object name: its colour rule
    QString table;                    // the table shown, for the colour rules
    QString markedField;              // the marked field of the colour rules
    MarkMode mark = MarkMode::None;
    QStringList filterFields;         // empty: every column with a field
    QString title;                    // caption of the print
    QString csvName;                  // export file Tmp/<csvName>.csv; empty: title
    QString layout;                   // a layout file for the print; empty: the columns as a plain list
    // Opens the record's editor (mode Edit or Insert); null: the register
    // opens nothing.
    std::function<int(const OpenRequest&)> editor;
    // Why the current row may not be deleted; empty text: it may. Null: no
    // delete button.
    std::function<QString(const QSqlRecord& row)> deleteGuard;
    // A delete of the register's own, in place of the guard, the question
    // and the plain row delete (it asks, checks and deletes by itself); true
    // when the row went. The register then reads its rows again.
    std::function<bool(const QSqlRecord& row)> deleteAction;
};

// A register's rows as the print receives them: the columns, and the texts
// already formatted in column order.
struct ListPrintJob {
    QString title;
    QString layout;
    QString filterText;
    QList<ListColumn> columns;
    QStringList fields;               // the fields of each row, for a layout file
    QVector<QVariantList> values;     // raw values, by fields
    QVector<QStringList> texts;       // formatted, by columns
};

// The report engine prints registers; the program installs it at start.
using ListPrinter = std::function<bool(const ListPrintJob& job, QWidget* parent)>;
void setListPrinter(ListPrinter printer);
const ListPrinter& listPrinter();

} // namespace orv
