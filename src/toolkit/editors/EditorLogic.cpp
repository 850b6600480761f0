/*
 * Keeps a record's values in memory between reading and writing, by field name in the normal form
 * of each field's type. Fields are declared first; load then fills the values from the row or the
 * initial values and keeps a second copy as read, against which later changes are measured. Saving
 * hands the values to the derived class and leaves the state alone until saved is called. The
 * table-backed class builds its SQL from the declared fields and restricts reads and updates to
 * the current account.
 */
#include "toolkit/editors/EditorLogic.h"

#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/ExactValues.h"
#include "data/Db.h"
#include "data/Session.h"
#include "data/ExactValues.h"
#include "data/StoredFigure.h"
#include "toolkit/grids/GridValues.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace orv {

// The type decides what blank means: 0 is a given value for an Integer but none for a Key, and
// text that does not convert to a number is no Key either. A date that cannot be read counts as
// not given.
bool isEmptyValue(const QVariant& v, FieldType type) {
    if (!v.isValid() || v.isNull())
        return true;
    switch (type) {
    case FieldType::Text:
        return v.toString().trimmed().isEmpty();
    case FieldType::Key:
        return v.toString().trimmed().isEmpty() || v.toLongLong() <= 0;
    case FieldType::Date:
        return !gridvalues::toDate(v).isValid();
    default:
        return v.toString().trimmed().isEmpty();
    }
}

// Loaded, initial and set values all pass through here, so that later comparisons can work on
// plain text. Empty values leave first, so the cases below always have something to convert.
QVariant normalizedValue(const QVariant& v, FieldType type) {
    if (isEmptyValue(v, type))
        return {};
    // A stored figure past what the program computes with is kept as it
    // came, whole (db::figure), never turned into 0.
    if ((type == FieldType::Integer || type == FieldType::Key || type == FieldType::Decimal) && !db::figure(v).isRead() &&
        db::figure(v).isFigure())
        return v;
    switch (type) {
    case FieldType::Text:
        return v.toString().trimmed();
    case FieldType::Integer:
    case FieldType::Key:
        return qlonglong(db::figure(v).value().toInteger());
    case FieldType::Decimal:
        return db::figure(v).value().toVariant();
    case FieldType::Date:
        return gridvalues::toDate(v);
    case FieldType::Boolean: {
        // A bool variant reads as "true" or "false" and fits after upper-casing. Any other
        // non-blank text, such as "0" or "S", becomes FALSE, while blank text has already become
        // null above.
        const QString t = v.toString().trimmed().toUpper();
        return (t == QLatin1String("TRUE") || t == QLatin1String("1")) ? QStringLiteral("TRUE")
                                                                       : QStringLiteral("FALSE");
    }
    }
    return v;
}

// ---- EditorLogic ------------------------------------------------------------------

EditorLogic::~EditorLogic() = default;

// Names are unique regardless of case and are kept in upper case, the form value() looks up.
// Declare fields before load(), which fills only those present at that time.
void EditorLogic::addField(const QString& name, FieldType type, const QString& requiredLabel, const QVariant& initial) {
    for (const EditorField& f : m_fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            throw std::logic_error(("field declared twice: " + name).toStdString());
    m_fields << EditorField{name.toUpper(), type, requiredLabel, normalizedValue(initial, type)};
}

const EditorField* EditorLogic::field(const QString& name) const {
    for (const EditorField& f : m_fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// An id that is null, 0 or negative is not looked up and still returns true.
bool EditorLogic::load(const QVariant& id) {
    m_values.clear();
    m_id = QVariant();
    m_loaded = true;
    bool found = true;
    if (!id.isNull() && id.isValid() && id.toLongLong() > 0) {
        if (std::optional<QVariantMap> rec = readRecord(id)) {
            m_id = id.toLongLong();
            for (const EditorField& f : m_fields)
                m_values.insert(f.name, normalizedValue(rec->value(f.name), f.type));
        } else {
            // m_id stays null here, so the block below fills in the initial values and the logic
            // acts as a new record.
            found = false;
        }
    }
    if (m_id.isNull())
        for (const EditorField& f : m_fields)
            m_values.insert(f.name, f.initial);
    // Taken after either branch, so a freshly loaded or new record starts unmodified.
    m_read = m_values;
    return found;
}

QVariant EditorLogic::value(const QString& name) const { return m_values.value(name.toUpper()); }

// An undeclared name throws instead of adding a value that no column would receive. The value goes
// in under the declared name, whatever case the caller used.
void EditorLogic::setValue(const QString& name, const QVariant& v) {
    const EditorField* f = field(name);
    if (!f)
        throw std::logic_error(("field not declared: " + name).toStdString());
    m_values.insert(f->name, normalizedValue(v, f->type));
}

namespace {
// Null equals only null; otherwise the texts are compared. Both sides should be normalized first,
// or "abc " and "abc" would count as different.
bool sameValue(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && (a.isNull() || a.toString() == b.toString());
}
} // namespace

// Compares contents and not the fact of editing: setting a field back to what was read makes it
// unmodified again.
bool EditorLogic::isModified() const {
    for (const EditorField& f : m_fields)
        if (!sameValue(m_values.value(f.name), m_read.value(f.name)))
            return true;
    return false;
}



QStringList EditorLogic::missingItems() const {
    QStringList out;
    for (const EditorField& f : m_fields)
        if (!f.required.isEmpty() && isEmptyValue(m_values.value(f.name), f.type))
            out << f.required;
    return out + furtherMissingItems();
}

QVariant EditorLogic::save() { return writeRecord(m_values, m_id); }

// Takes the id returned by save(), so that the next save updates that row instead of inserting
// another. The current values become the read ones, so none should be set between the two calls.
void EditorLogic::saved(const QVariant& id) {
    m_id = id;
    m_read = m_values;
}

// ---- TableEditorLogic ---------------------------------------------------------------

TableEditorLogic::TableEditorLogic(QString table, QString generator)
    : m_table(std::move(table)), m_generator(std::move(generator)) {}

QString TableEditorLogic::goneText() {
    return QStringLiteral("Il record non esiste più: le modifiche non sono state salvate.");
}

// A row of another account gives nullopt, just like a row that does not exist.
std::optional<QVariantMap> TableEditorLogic::readRecord(const QVariant& id) {
    QStringList cols;
    for (const EditorField& f : fields())
        cols << f.name;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ID = :ID AND ACCOUNT = :ACCOUNT")
                            .arg(cols.isEmpty() ? QStringLiteral("ID") : cols.join(QStringLiteral(", ")), m_table);
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql,
                                          {{QStringLiteral("ID"), id.toLongLong()},
                                           {QStringLiteral("ACCOUNT"), accountUtente()}});
    if (!q.next())
        return std::nullopt;
    // Each figure whole, also past what the program computes with (the
    // driver's double would round it).
    QVariantMap rec;
    // Each figure read whole, as the engine keeps it (never through the
    // driver's double).
    for (int i = 0; i < cols.size(); ++i)
        rec.insert(cols[i], db::value(q, i));
    return rec;
}

// The row is read again at this point, so the update is measured against what is stored now and
// not against what load() saw. A new record has no stored row and writes every declared field,
// null ones included.
QVariant TableEditorLogic::writeRecord(const QVariantMap& values, const QVariant& id) {
    DBData& d = DBData::instance();
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    QStringList cols, params, sets;
    // A stored record gets only the fields that differ from its row: a
    // column the editor cannot show as it is stays as it is.
    std::optional<QVariantMap> stored;
    if (!id.isNull()) {
        stored = readRecord(id);
        if (!stored)
            throw std::runtime_error(goneText().toStdString());
    }
    int n = 0;
    for (const EditorField& f : fields()) {
        if (stored && sameValue(normalizedValue(values.value(f.name), f.type),
                                normalizedValue(stored->value(f.name), f.type)))
            continue;
        // Numbers run over the written fields only. If NOME is unchanged and SUPERFICIE differs,
        // SUPERFICIE gets V0 and the set list is "SUPERFICIE = :V0".
        const QString p = QStringLiteral("V%1").arg(n++);
        // A figure goes to the driver exactly as its column keeps it.
        binds.insert(p, d.exactFigure(DbRole::Main, m_table, f.name, values.value(f.name), f.required));
        cols << f.name;
        params << QLatin1Char(':') + p;
        sets << f.name + QStringLiteral(" = :") + p;
    }
    if (id.isNull()) {
        // The id is drawn before the insert and returned, as the caller needs it for saved().
        const qint64 next = db::nextId(d.main(), m_generator);
        binds.insert(QStringLiteral("ID"), next);
        d.write(DbRole::Main,
                QStringLiteral("INSERT INTO %1 (ID, ACCOUNT%2) VALUES (:ID, :ACCOUNT%3)")
                    .arg(m_table, cols.isEmpty() ? QString() : QStringLiteral(", ") + cols.join(QStringLiteral(", ")),
                         params.isEmpty() ? QString() : QStringLiteral(", ") + params.join(QStringLiteral(", "))),
                binds);
        return next;
    }
    binds.insert(QStringLiteral("ID"), id.toLongLong());
    if (sets.isEmpty())
        return id.toLongLong();   // nothing changed: the record is left alone
    // Only the current account's row; a row that is gone is an error, never
    // a confirmation that saved nothing.
    const QVariantList out = d.writeReturning(
        DbRole::Main,
        QStringLiteral("UPDATE %1 SET %2 WHERE ID = :ID AND ACCOUNT = :ACCOUNT RETURNING ID")
            .arg(m_table, sets.join(QStringLiteral(", "))),
        binds);
    // No id comes back when the row vanished after the read above.
    if (out.isEmpty() || out.first().isNull())
        throw std::runtime_error(goneText().toStdString());
    return id.toLongLong();
}

} // namespace orv
