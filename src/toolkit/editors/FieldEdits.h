#pragma once
#include "toolkit/grids/GridRules.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QEvent;
class QLabel;
class QObject;
class QLineEdit;
class QWidget;

// Edits bound to fields: edits mirrored into pickers, switches and combos,
// copies between edits and query fields, the seed-row write guard and spin
// buttons.
namespace orv {

class NamedQuery;

// ---- Edits mirrored into other controls ------------------------------------------------
// A data-aware edit is a QLineEdit bound to a field (property "dataField");
// "e"+X is paired with the date picker "dtp"+X, the switch "ts"+X (a checkable
// button) and the combo "cb"+X of the same form.

void setDatePickerEmpty(QDateTimeEdit* dtp);
bool isDatePickerEmpty(const QDateTimeEdit* dtp);
// A picker whose date was picked: false while it is blank, else it shows its
// date from then on.
bool pickerDateTaken(QDateTimeEdit* dtp);
// An editor's date pickers by field with their captions, seen from its event
// filter: a double click on a caption clears that field through clear (true:
// the event is taken); a press on a blank picker makes it show today.
bool datePickerEvent(QObject* o, QEvent* e, const QHash<QString, QDateEdit*>& pickers,
                     const QHash<QString, QLabel*>& captions, const std::function<void(const QString&)>& clear);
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
// Up never lowers: a value already past the cap is left as it is.
QString spinUpText(const QString& text, double step);            // up to 100000
QString spinDownText(const QString& text, double step);          // "" below 0
QString spinUpEditText(const QString& text, double step);        // up to 10000
QString spinDownEditText(const QString& text, double step);      // down to 0, shown ""
void SpinB_UP(QLineEdit* dbe, NamedQuery* SQLRef, double value);
void SpinB_DOWN(QLineEdit* dbe, NamedQuery* SQLRef, double value);
void SpinB_UPEdit(QLineEdit* ed, double value);
void SpinB_DOWNEdit(QLineEdit* ed, double value);

} // namespace orv
