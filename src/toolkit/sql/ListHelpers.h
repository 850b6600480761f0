#pragma once
#include "toolkit/sql/SqlHelpers.h"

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
// The fillers read a ListSource: tables and columns are code constants,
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
// A text without the blanks at its ends, as the engine's TRIM takes them
// (blanks only, not tabs or line ends).
QStringView trimBlanks(QStringView t);
// The ids of a stored comma list as the database's GETINTEGERLIST gives
// them, in their order, a repeated id as often as it comes: each element
// without the blanks at its ends, taken when it is 1 to 10 digits and no
// more than 2147483647; anything else is skipped, never refused.
QList<qint64> engineListIds(QStringView list);
QStringList splitIdList(const QString& ids);            // trimmed, empty elements dropped
bool sameId(const QString& a, const QString& b);
bool idListContains(const QString& ids, const QString& id);
// Values joined by "," with every double quote removed.
QString joinIdList(const QStringList& values);
// An id as a combo item shows it: at least four digits ("0012").
QString padId(const QVariant& id);

// ---- List sources ----------------------------------------------------------

// What a filler reads: a table (with optional alias) and the tables joined to
// it, the id column, the text column and an optional third one (column names
// or expressions written in code), the condition as typed parts and the order.
//
// Fail closed: on the main database every per-account table of the FROM list
// is restricted to the current account, whatever its alias; the tables that
// belong to no account are those of isSharedTable(). A reference source reads
// the reference database, and a table that is not reference data there
// throws DbError before any statement runs.
class ListSource {
public:
    enum class Scope { Account, Reference };

    explicit ListSource(const QString& table, const QString& alias = {});
    static ListSource reference(const QString& table, const QString& alias = {});

    // id, text and third column.
    ListSource& columns(const QString& id, const QString& text = {}, const QString& third = {});
    // Further columns read after the id, text and third ones.
    ListSource& extra(const QStringList& columns);
    // A further table; the join condition is a typed part (eqColumn ...).
    ListSource& join(const QString& table, const QString& alias, const Where& on);
    ListSource& where(const Where& w);
    ListSource& orderBy(const QString& columns);
    ListSource& distinct(bool d);

    const QString& table() const { return m_tables.first().table; }
    QString qualifier() const { return m_tables.first().qualifier(); }
    const QString& idColumn() const { return m_id; }
    const QString& textColumn() const { return m_text; }
    const QString& thirdColumn() const { return m_third; }
    Scope scope() const { return m_scope; }
    DbRole role() const { return m_scope == Scope::Reference ? DbRole::Reference : DbRole::Main; }

    // The statement and its bound values.
    QString sql(QVariantMap& binds) const;
    // Every row: id, text (when given), third (when given), then the extras.
    QList<QVariantList> rows() const;

private:
    QList<FromTable> m_tables;
    QString m_id, m_text, m_third;
    QStringList m_extra;
    Where m_where;
    QString m_order;
    bool m_distinct = true;
    Scope m_scope = Scope::Account;
};

// How a combo filler ends: pick the single row (and fire the combo's
// activated signal), leave the choice alone, or append to the items already
// there and then pick a single row.
enum class AutoSelect { Select, NoSelect, Append };

// ---- Fillers ---------------------------------------------------------------

// Check list of id and text; each item's object is "id;text". For
// APPEZZAMENTO the plots are named with their state at datadiRif
// (" ** (DIS date)" sold, " ** (NAT date)" not yet active) and " *B* " marks a
// plot with a buffer. Cecca checks every item.
void Fill_CLB_OBJ(QListWidget* clb, const ListSource& src, bool Cecca = false, const QDate& datadiRif = {});

// Combo of the source's texts, each with its id as data, after an empty first
// item (no data).
void fillIdCombo(QComboBox* cb, const ListSource& src);
// The same from rows read once (ListSource::rows()) for several combos.
void fillIdCombo(QComboBox* cb, const QList<QVariantList>& rows);

// Combo "0012-Text Third" after an empty first item. The active rows are
// chosen by the source's condition (Where::nullOrAfter on an end date,
// Where::nullOrTrue on a flag).
void FillCB3Fields(QComboBox* cb, const ListSource& src);

// Combo of id (padded when it is an id column) "-" text ["-" third] after an
// empty first item; no rows leave the combo as it was.
void FillCB2TableRes2Field(QComboBox* cb, const ListSource& src, AutoSelect autoSelect = AutoSelect::Select);

// Combo (or, without a combo, check list) of up to three fields, no empty
// first item; Cecca checks every item of the check list.
void Fill_CB_CLB_3Fields(QListWidget* clb, QComboBox* cb, const ListSource& src, bool Cecca = false);

// Single-column combos of distinct values (an empty first item, then the
// values); when no row comes back the combo keeps its items. The source's id
// column is the column listed.
void FillCBTipoExpresion(QComboBox* cb, const ListSource& src, bool Autosel = false);
// The distinct values of a column of the reference register's products that
// may be used: usable is that condition, the products area's one rule
// (products::usableWhere on the national list's columns).
void FillCBTipoFitoMAIN(QComboBox* cb, const QString& TBName, const QString& Field, const Where& usable);
// The distinct non-empty values of a column of a per-account table.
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
