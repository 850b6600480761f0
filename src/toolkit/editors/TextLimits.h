#pragma once
// The one rule of every text field an editor or grid writes to a column: it
// takes at most what the column holds (the option's size for a field kept as
// an option). The binding table, the grid's cell editors and the fields a
// window writes itself all go through it.
#include "data/DBData.h"

#include <QList>
#include <QString>

#include <optional>

class QLineEdit;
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

// The characters the column holds; DBData::kAnyLength (below 0) for a text
// blob, which holds any text; 0 when it is not a text column (or there is no
// connection to ask). Every limit below takes the negative value as "no
// limit": a field bound to a text blob is held by the guard (its rule, its
// caption, no cut of Qt's) and takes any length.
int columnTextLength(const ColumnRef& column);
// The decimals the column keeps; -1 when it is not an exact number (or there
// is no connection to ask).
int columnDecimals(const ColumnRef& column);

// Holds a text control (a line edit, an editable list, a plain or rich text
// box) to max characters; below 0 (a text blob's DBData::kAnyLength) holds it
// with no limit; 0 leaves it as it is. A smaller limit the control already
// keeps stays. The toolkit's guard acts on the change itself,
// whichever way it comes (keys, Ctrl+V, the context menu's paste, a drop,
// the middle button, an input method): a change that would make the text
// longer than the limit is refused whole, told in Italian naming the field
// (through the prompter), and the control keeps its text. Qt's own length
// limit, which cuts a paste silently, is not used. A text the program sets
// is shown whole (and refused when it is stored).
void limitText(QWidget* control, int max);
// Keeps the double quote, the single quote, "<" and ">" out of a text
// control (a name the program writes into its files): such a character,
// typed, pasted or dropped, is refused whole, told in Italian naming the
// field, and the control keeps its text. A line edit so held takes no other
// rule of the toolkit.
void refuseMarkup(QWidget* control);
// The refusal of a text that holds such a character, naming the field
// `caption`; empty when it holds none.
QString markupRefusal(const QString& caption, const QString& text);
// A text of digits only (a document number kept as a text): anything else,
// typed, pasted or dropped, is refused whole, told naming the field.
void holdDigits(QLineEdit* edit);
// The most characters the control takes (0: no limit).
int textLimit(const QWidget* control);
// Whether the toolkit's guard holds the control (limitText, bindTextToColumn,
// a text row of an editor's binding).
bool isTextHeld(const QWidget* control);

// Binds a control to the column it is written to: the control remembers the
// column and takes at most what it holds. A caption given names the field in
// the refusal of a longer paste (else the caption it already has, see
// setTextCaption).
void bindTextToColumn(QWidget* control, const ColumnRef& column, const QString& caption = {});
inline void bindTextToColumn(QWidget* control, const QString& table, const QString& column,
                             const QString& caption = {}) {
    bindTextToColumn(control, ColumnRef{DbRole::Main, table, column}, caption);
}
// The caption that names a text control in a refusal. Without one set, the
// control's accessible name, its placeholder text, the column's name in
// words, or its object name.
void setTextCaption(QWidget* control, const QString& caption);
QString textCaption(const QWidget* control);

// Whether inserting a text at the control's cursor keeps it within its
// limit; if not, the refusal is told naming the field. For a window that
// inserts a text itself.
bool pasteFits(QWidget* control, const QString& inserted);

// The refusal of a text for a column, naming the field; empty when it fits
// (or the column is not a text).
QString overlongForColumn(const QString& label, const QString& text, const ColumnRef& column);
// A text a window writes itself, with the caption of its field.
struct TextForColumn {
    QString label;
    QString text;
    ColumnRef column;
};
// The refusal of the first text that does not fit its column; empty when all fit.
QString firstOverlong(const QList<TextForColumn>& texts);

// A line of text asked through the prompter for a field that is written to
// the column: the prompt's field stops at the column's length, and an
// answer still longer is refused naming the field (told, nullopt and
// *refused set, so that nothing is written).
std::optional<QString> askTextForColumn(const QString& title, const QString& label, const QString& caption,
                                        const ColumnRef& column, const QString& initial = {},
                                        bool* refused = nullptr);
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
