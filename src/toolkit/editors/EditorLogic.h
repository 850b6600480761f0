#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// What an editor reads, checks and writes, without a screen.
//
// An editor declares its fields once (name, type, the Italian label that the
// missing list shows when the field is required, the value of a new record);
// load() reads the record of the current account by id, or starts a new one;
// missingItems() lists what is still to be filled; save() writes the record
// inside the caller's unit of work. Tests drive it directly; the window binds
// its controls to it (EditorBinding) and runs save() on "Conferma".
namespace orv {

enum class FieldType {
    Text,      // trimmed text; empty is null
    Integer,   // whole number
    Decimal,   // exact decimal (money, quantities): machine-form text at four decimals
    Date,      // a date
    Boolean,   // "TRUE" / "FALSE"; "1" reads as true
    Key,       // the id of another record; 0 or less means none
};

struct EditorField {
    QString name;        // a column of the record (a code constant)
    FieldType type = FieldType::Text;
    QString required;    // the label of the missing list; empty: optional
    QVariant initial;    // the value of a new record
};

// True when a value counts as not given for its type (null, blank text, a
// key of 0 or less).
bool isEmptyValue(const QVariant& v, FieldType type);
// A value brought to the form its type keeps (trimmed text, exact decimal
// text, date, "TRUE"/"FALSE", whole number); empty values become null.
QVariant normalizedValue(const QVariant& v, FieldType type);

class EditorLogic {
public:
    virtual ~EditorLogic();

    // ---- Declaration ----
    void addField(const QString& name, FieldType type, const QString& requiredLabel = {},
                  const QVariant& initial = {});
    const QList<EditorField>& fields() const { return m_fields; }
    const EditorField* field(const QString& name) const;

    // ---- Record ----
    // Reads the record with this id; a null id, or 0, starts a new record with
    // the fields' initial values. False (and a new record) when the current
    // account has no record with that id.
    bool load(const QVariant& id = {});
    bool isLoaded() const { return m_loaded; }
    bool isNew() const { return m_id.isNull(); }
    QVariant id() const { return m_id; }

    QVariant value(const QString& name) const;
    void setValue(const QString& name, const QVariant& v);
    // Whether a value differs from what was read (or from the initial values).
    bool isModified() const;

    // One label per required field without a value, in the order of
    // declaration, then the record's own further items.
    QStringList missingItems() const;

    // Writes the record (inside the caller's unit of work) and returns its
    // id. The logic itself stays as it was until saved(), called once the
    // unit has committed, so that a failed confirmation can be repeated and
    // writes the record once. Throws DbError or std::runtime_error.
    QVariant save();
    void saved(const QVariant& id);

    // The table a field is written to (empty: none known), whose column's
    // length limits the field's text control.
    virtual QString tableOf(const QString& field) const {
        (void)field;
        return {};
    }

protected:
    // The record's values by field name, or nullopt when there is none.
    virtual std::optional<QVariantMap> readRecord(const QVariant& id) = 0;
    // Inserts (id null) or updates the record; returns its id.
    virtual QVariant writeRecord(const QVariantMap& values, const QVariant& id) = 0;
    // Further missing items of the record ("Data fine prima dell'inizio" ...).
    virtual QStringList furtherMissingItems() const { return {}; }

private:
    QList<EditorField> m_fields;
    QVariantMap m_values, m_read;
    QVariant m_id;
    bool m_loaded = false;
};

// A record of one table of the current account, with ID and ACCOUNT
// columns; a new record takes its id from the table's generator. Table,
// generator and fields are code constants; every value is bound.
class TableEditorLogic : public EditorLogic {
public:
    TableEditorLogic(QString table, QString generator);
    const QString& table() const { return m_table; }
    QString tableOf(const QString&) const override { return m_table; }

    // The text of a failed update of a record that is gone.
    static QString goneText();

protected:
    std::optional<QVariantMap> readRecord(const QVariant& id) override;
    QVariant writeRecord(const QVariantMap& values, const QVariant& id) override;

private:
    QString m_table, m_generator;
};

} // namespace orv
