#pragma once
#include "toolkit/SqlHelpers.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractButton;
class QComboBox;
class QListWidget;
class QListWidgetItem;

// Combo boxes and check lists that pick records.
//
// A check list is a QListWidget whose items are user-checkable. Each item of a
// list filled by a picker carries a TStringObject: its text "id;description"
// (further ";"-fields depend on the picker) is kept in the item's
// StringObjectRole. Combo items written "0012-Description" carry their id in
// the text itself (first "-"-field).
//
// Comma-separated id lists ("12,15,7") are compared element by element, so 12
// never matches 112; ids that are both whole numbers compare as numbers, so
// "0012" is 12.
//
// Table, field and condition arguments of the fillers are code constants:
// every value reaches the statement as a bound parameter, through Where.
namespace orv {

struct TStringObject {
    QString StringValue;
    // First ";"-field: the record id.
    QString id() const;
};

constexpr int StringObjectRole = Qt::UserRole + 40;

// The TStringObject of a list item or combo item (empty text when none).
void setStringObject(QListWidgetItem* item, const QString& stringValue);
QString stringObject(const QListWidgetItem* item);
void setStringObject(QComboBox* cb, int index, const QString& stringValue);
QString stringObject(const QComboBox* cb, int index);

// Adds a checkable item with its TStringObject.
QListWidgetItem* addCheckItem(QListWidget* clb, const QString& text, const QString& stringValue = {},
                              bool checked = false);
bool isChecked(const QListWidgetItem* item);

// Id lists.
QStringList splitIdList(const QString& ids);            // trimmed, empty elements dropped
bool sameId(const QString& a, const QString& b);
bool idListContains(const QString& ids, const QString& id);
// Values joined by "," with every double quote removed.
QString joinIdList(const QStringList& values);
// An id as a combo item shows it: at least four digits ("0012").
QString padId(const QVariant& id);

// ---- Fillers ---------------------------------------------------------------

// Check list of id and description; each item's object is "id;description".
// For APPEZZAMENTO the plots are named with their state at datadiRif
// (" ** (DIS date)" sold, " ** (NAT date)" not yet active) and " *B* " marks a
// plot with a buffer. TBName may be a join ("APPEZZAMENTO a, PODERE b"); the
// current account is always added (on alias "a" when the table list has one).
void Fill_CLB_OBJ(QListWidget* clb, const QString& TBName, const QString& Field_ID, const QString& Field_DESC,
                  const Where& ANDExpression = {}, bool Cecca = false, const QDate& datadiRif = {});

// Combo "0012-Description Third" of the active rows (FActive: a validity date
// column, or a flag column) of the current account; Field3 "NO_ACCOUNT" marks
// a table without accounts.
void FillCB3Fields(QComboBox* cb, const QString& TBName, const QString& Field, const QString& Field2 = {},
                   const QString& Field3 = {}, const Where& ANDExpression = {}, const QString& FActive = {});

// Combo from two tables (the first with alias "a"); AutoSelect "NO CLEAR"
// appends, "NO AUTOSELECT" never picks the single row.
void FillCB2TableRes2Field(QComboBox* cb, const QString& FResult, const QString& FResult2, const QString& TBName,
                           const QString& TBName2, const Where& expresion = {}, const QString& AutoSelect = {});

// Combo (or, without a combo, check list) of up to three fields; DB "COMUNE"
// reads the reference database (no account). FActive: a column that must be
// null, or "CECCA" to check every item of the check list.
void Fill_CB_CLB_3Fields(QListWidget* clb, QComboBox* cb, const QString& TBName, const QString& Field,
                         const QString& Field2 = {}, const QString& Field3 = {}, const Where& ANDExpression = {},
                         const QString& FActive = {}, const QString& DB = {});

// Single-column combos of distinct values (an empty first item, then the
// values); when no row comes back the combo keeps its items.
void FillCBTipoExpresion(QComboBox* cb, const QString& TBName, const QString& Field, const Where& AndExpresion = {},
                         bool Autosel = false);
void FillCBTipoFitoMAIN(QComboBox* cb, const QString& TBName, const QString& Field);
void FillCBTipo(QComboBox* cb, const QString& TBName, const QString& Field);

// ---- Readers ---------------------------------------------------------------

// With Multi: count and ids (first "-"-field of the texts) of the checked
// items of clb; without: 1 and the id of the combo's text.
void get_N_IDS(bool Multi, const QListWidget* clb, const QComboBox* cb, int& n, QString& ids);
// Count and ids (first ";"-field of the objects) of the checked items.
void get_N_IDS_OBJ(const QListWidget* clb, int& n, QString& ids);
void get_ItemsName_From_CLB_OBJ(const QListWidget* clb, int& n, QString& ids, bool Codice, bool Descrizione);

// ---- Setters and event bodies ----------------------------------------------

// Checks exactly the items whose id is an element of IDS_Field.
void Check_CLB_fromSTR_OBJ(QListWidget* clb, const QString& IDS_Field);
// Selects the first item whose text contains the text (nothing for a null
// or empty value, or when none matches).
void SelectItemsFromCB(QComboBox* cb, const QVariant& PartOfItemToSearch);
// Checks or unchecks every item (a disabled item keeps its state when
// unchecking, a partly checked one when checking); with OnChkEvent the list's
// check event (itemChanged) is then fired once.
void clbCheckAllNone(QListWidget* cb, bool Cheched, bool OnChkEvent);
// Makes a check list single-choice: unchecks every checked item but Index.
void clbMonoCheckItemClick(QObject* Sender, int Index);

// ---- Tests -----------------------------------------------------------------

// Without a switch, or with the switch on: the checked items of clb; with the
// switch off: 1 when the combo shows a text, else 0.
int isPopulatedClClb(const QComboBox* cb, const QListWidget* clb, const QAbstractButton* ts = nullptr);
bool isItemCheckedCLB(const QListWidget* clb, const QString& strtoSearch);
// A number in Italian form ("1234,5"); otherwise msg is shown when given.
bool IsNumeric(const QString& value, const QString& msg = {});

} // namespace orv
