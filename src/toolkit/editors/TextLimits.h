#pragma once
// The one rule of every text field an editor or grid writes to a column: it
// takes at most what the column holds (the option's size for a field kept as
// an option). The binding table, the grid's cell editors and the fields a
// window writes itself all go through it.
#include "data/DBData.h"

#include <QString>

class QWidget;

namespace orv {

// What an option's value holds (OPZIONI.PARAM_VALUE).
inline constexpr int kOptionTextLength = 1024;

// The column a text field writes.
struct ColumnRef {
    DbRole role = DbRole::Main;
    QString table;
    QString column;
    bool isValid() const { return !table.isEmpty() && !column.isEmpty(); }
};

// The column that keeps the options' values.
ColumnRef optionColumn();

// The characters the column holds; 0 when it is not a text column (or there
// is no connection to ask).
int columnTextLength(const ColumnRef& column);

// Limits a text control (a line edit, an editable list, a plain or rich text
// box) to max characters; 0 or less leaves it as it is. A smaller limit the
// control already keeps stays.
void limitText(QWidget* control, int max);
// The most characters the control takes (0: no limit).
int textLimit(const QWidget* control);

// Binds a control to the column it is written to: the control remembers the
// column and takes at most what it holds.
void bindTextToColumn(QWidget* control, const ColumnRef& column);
inline void bindTextToColumn(QWidget* control, const QString& table, const QString& column) {
    bindTextToColumn(control, ColumnRef{DbRole::Main, table, column});
}
// A field whose text is written as an option's value.
void bindTextToOption(QWidget* control);
// The column a control was bound to (invalid: none).
ColumnRef boundColumn(const QWidget* control);

// A text that does not fit: the refusal in Italian naming the field and its
// limit, empty when it fits (limit 0: any length fits).
QString overlongText(const QString& label, const QString& text, int limit);

// A composed text (a typed part, a separator and a name) that fits the
// limit: the typed part is shortened first, then the name. Whether it had to
// be shortened goes to *cut.
QString fitComposed(const QString& typed, const QString& separator, const QString& name, int limit,
                    bool* cut = nullptr);

} // namespace orv
