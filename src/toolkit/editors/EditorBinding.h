#pragma once
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/editors/TextLimits.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QLineEdit;
class QObject;
class QWidget;

// The binding table of an editor window: one row per field, naming the
// control that shows it, its type, the label of the missing list when it is
// required, its display format and the keys it accepts. The table copies
// the record into the controls when the window opens and the controls back
// into the record on "Conferma" only: until then typing changes nothing.
// A text field takes at most what its column holds (the store names the
// column); a longer text is refused, naming the field and its limit, before
// anything is copied.
//
//   m_binding.add({"NOME", eNome, FieldType::Text, "Nome"})
//            .add({"SUPERFICIE", eSuperficie, FieldType::Decimal, {}, 2, kDecimalKeys})
//            .add({"DATA_INIZIO", dtpDataInizio, FieldType::Date, "Data Inizio"})
//            .add({"ID_AZIENDA", cbAzienda, FieldType::Key, "Azienda"});
//
// Controls: QLineEdit (any type), QPlainTextEdit and QTextEdit (text),
// QDateEdit / QDateTimeEdit (date; an empty date shows blank), a checkable
// button (boolean), QComboBox (key: the item whose data, or whose text's
// first "-"-field, is the id; text: the item text), QSpinBox and
// QDoubleSpinBox (numbers).
namespace orv {

class NamedQuery;

// Keys of number edits.
inline constexpr const char* kIntegerKeys = "0123456789-";
inline constexpr const char* kDecimalKeys = "0123456789,.-";

struct FieldBinding {
    FieldBinding() = default;
    FieldBinding(QString f, QWidget* w, FieldType t = FieldType::Text, QString req = {}, int dec = -1,
                 QString k = {})
        : field(std::move(f)), widget(w), type(t), required(std::move(req)), decimals(dec), keys(std::move(k)) {}

    QString field;
    QWidget* widget = nullptr;
    FieldType type = FieldType::Text;
    QString required;    // the label of the missing list; empty: optional
    int decimals = -1;   // decimals shown for a decimal; -1: as many as it has
    QString keys;        // the characters a text edit accepts; empty: any
};

// Where the bound values live: an editor's logic, or the pending row of a
// named query (the caller/editor protocol of the shared queries).
struct FieldStore {
    std::function<QVariant(const QString&)> get;
    std::function<void(const QString&, const QVariant&)> set;
    // The column a field is written to, whose length limits its text
    // control; null or invalid: none known.
    std::function<ColumnRef(const QString&)> column;

    static FieldStore of(EditorLogic& logic);
    // Setting a value puts the query's current row into edit state.
    static FieldStore of(NamedQuery& query);
};

// A typed text or a picked value that does not fit its field ("Data non
// valida: Inizio").
class BindingError : public std::invalid_argument {
public:
    explicit BindingError(const QString& text) : std::invalid_argument(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

class EditorBinding {
public:
    EditorBinding() = default;
    explicit EditorBinding(FieldStore store) : m_store(std::move(store)) {}

    void setStore(FieldStore store);
    bool hasStore() const { return bool(m_store.get); }

    // Adds a row; a key filter is installed on its text edit.
    EditorBinding& add(const FieldBinding& row);
    const QList<FieldBinding>& rows() const { return m_rows; }
    const FieldBinding* row(const QString& field) const;
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Record -> controls.
    void toWidgets() const;
    // Controls -> record. Throws BindingError naming the first field whose
    // text cannot be read (nothing is copied then).
    void toStore() const;
    // Labels of the required rows whose control is empty, in table order.
    QStringList missingItems() const;
    // Whether a control shows something other than the record.
    bool differs() const;

    // What a control shows for a value, and the value of a typed text.
    static QString displayText(const QVariant& v, FieldType type, int decimals = -1);
    // Throws BindingError(label) when the text is not of the type.
    static QVariant parseText(const QString& text, FieldType type, const QString& label);

    // The value a control holds for its row (not yet copied).
    static QVariant widgetValue(const FieldBinding& row);
    static void showValue(const FieldBinding& row, const QVariant& v);

private:
    // A text row's control takes at most what its column holds.
    void applyColumn(const FieldBinding& row) const;
    // A figure row's control keeps its column's decimals (a line edit shows
    // the figure kept when it is left), and its value is the figure the
    // column keeps, refused naming the field when the column cannot hold it.
    ColumnRef columnOf(const FieldBinding& row) const;
    void holdFigureRow(const FieldBinding& row) const;
    QVariant keptFigure(const FieldBinding& row, const QVariant& value) const;
    FieldStore m_store;
    QList<FieldBinding> m_rows;
};

// A figure field that shows a stored figure the program cannot compute with,
// or one with more whole digits than a figure field takes when typed, holds
// it read-only, with a hint, so that it is never written back (nor typed
// over only to be refused when stored); with decimals given it shows the
// figure whole, with at least those decimals. A figure it can compute with
// and take gives the field back. For fields a window fills itself; the
// binding does it for its own.
void holdUnreadFigure(QLineEdit* e, const QVariant& stored, int decimals = -1);

// Drops key presses of characters that are not in keys (control keys pass).
// Made a child of the edit.
QObject* installKeyFilter(QWidget* edit, const QString& keys);

} // namespace orv
