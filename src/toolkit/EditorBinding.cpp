/*
 * Ties the controls of an editor to the fields of a data source through a table of FieldBinding
 * rows. toWidgets reads the fields through the store and shows them; toStore reads the controls
 * back and writes them. A FieldStore hides whether the data sit in an EditorLogic or a NamedQuery.
 * The conversion depends on the class of the control and the type of the field, with displayText
 * and parseText as the pair for typed text. Text that cannot be converted raises BindingError,
 * which toStore lets through and missingItems and differs catch.
 */
#include "EditorBinding.h"

#include "base/Decimal.h"
#include "data/NamedQuery.h"
#include "toolkit/Conversions.h"
#include "toolkit/FieldEdits.h"
#include "toolkit/GridValues.h"
#include "toolkit/ListHelpers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace orv {

namespace {

// Swallows a key press whose first character is printable and not among the keys, with case
// counting. Keys without printable text, such as the arrows and Backspace, pass on to the control.
class KeyFilter : public QObject {
public:
    KeyFilter(QString keys, QObject* parent) : QObject(parent), m_keys(std::move(keys)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(e)->text();
            if (!t.isEmpty() && t.at(0).isPrint() && !m_keys.contains(t.at(0)))
                return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    QString m_keys;
};

// The label of a field in messages: its required label, else its name in
// words ("DATA_IMPIANTO" -> "Data impianto").
QString labelOf(const FieldBinding& r) {
    if (!r.required.isEmpty())
        return r.required;
    QString t = r.field.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

// Values of different types are equal when their texts are, so 5 and "5" match. A null matches
// only another null, not an empty text.
bool sameValue(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && (a.isNull() || a.toString() == b.toString());
}

} // namespace

// The control becomes the parent of the filter and deletes it. A second call adds a second filter,
// and only characters in both sets then get through.
QObject* installKeyFilter(QWidget* edit, const QString& keys) {
    auto* f = new KeyFilter(keys, edit);
    edit->installEventFilter(f);
    return f;
}

// ---- Stores ---------------------------------------------------------------------------

FieldStore FieldStore::of(EditorLogic& logic) {
    return FieldStore{[&logic](const QString& f) { return logic.value(f); },
                      [&logic](const QString& f, const QVariant& v) { logic.setValue(f, v); }};
}

// In Browse the value comes from field(), in the other states from editValue(). The first field
// that really changes calls edit(), so writing back unchanged values leaves the query in Browse.
// Posting the row is left to the caller. The lambdas hold a reference, so the query must outlive
// the store.
FieldStore FieldStore::of(NamedQuery& q) {
    return FieldStore{[&q](const QString& f) {
                          return q.state() == NamedQuery::State::Browse ? q.field(f) : q.editValue(f);
                      },
                      [&q](const QString& f, const QVariant& v) {
                          const QVariant now = q.state() == NamedQuery::State::Browse ? q.field(f) : q.editValue(f);
                          if (sameValue(now, v))
                              return;   // an unchanged field leaves the row as it is
                          if (q.state() == NamedQuery::State::Browse) {
                              // Without a current row there is nothing to edit, and the value is
                              // dropped without an error.
                              if (q.currentRow() < 0)
                                  return;
                              q.edit();
                          }
                          q.setField(f, v);
                      }};
}

// ---- Conversions -----------------------------------------------------------------------

QString EditorBinding::displayText(const QVariant& v, FieldType type, int decimals) {
    // A null shows as an empty text, which parseText turns back into a null. Negative decimals ask
    // for no fixed count and leave the form to shortItalian.
    const QVariant n = normalizedValue(v, type);
    if (n.isNull())
        return {};
    switch (type) {
    case FieldType::Decimal: {
        const Decimal d = Decimal::fromVariant(n);
        return decimals >= 0 ? d.toItalian(decimals, true) : gridvalues::shortItalian(d);
    }
    case FieldType::Date:
        return n.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return n.toString();
    }
}

QVariant EditorBinding::parseText(const QString& text, FieldType type, const QString& label) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    switch (type) {
    case FieldType::Integer:
    case FieldType::Key: {
        bool ok = false;
        // Points are taken as thousands marks and removed: "1.234" is 1234. A comma stays and
        // makes the conversion fail, as in "12,5".
        const qlonglong n = QString(t).remove(QLatin1Char('.')).toLongLong(&ok);
        if (!ok)
            throw BindingError(QStringLiteral("Numero non valido: ") + label);
        return n;
    }
    case FieldType::Decimal: {
        bool ok = false;
        const Decimal d = stoDecimal(t, &ok);
        if (!ok)
            throw BindingError(QStringLiteral("Numero non valido: ") + label);
        return d.toVariant();
    }
    case FieldType::Date: {
        const QDate d = gridvalues::toDate(t);
        if (!d.isValid())
            throw BindingError(QStringLiteral("Data non valida: ") + label);
        return d;
    }
    default:
        return normalizedValue(t, type);
    }
}

// ---- Controls --------------------------------------------------------------------------

void EditorBinding::showValue(const FieldBinding& r, const QVariant& value) {
    const QVariant v = normalizedValue(value, r.type);
    QWidget* w = r.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(displayText(v, r.type, r.decimals));
        e->setModified(false);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(v.toString());
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->setPlainText(v.toString());
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
        if (v.isNull()) {
            setDatePickerEmpty(d);
        } else {
            if (d->displayFormat().isEmpty() || d->displayFormat() == QLatin1String("''"))
                d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            d->setDate(v.toDate());
        }
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        if (v.isNull()) {
            // A null selects the first item if its text is blank, otherwise no item.
            cb->setCurrentIndex(cb->count() > 0 && cb->itemText(0).trimmed().isEmpty() ? 0 : -1);
            return;
        }
        int found = -1;
        for (int i = 0; i < cb->count() && found < 0; ++i) {
            // A key is matched by the item's data or, without data, by the text before the first
            // "-": "12-Nord" stands for 12. Other types compare the shown text. The first match
            // wins.
            if (r.type == FieldType::Key) {
                const QVariant data = cb->itemData(i);
                const QString id = data.isValid() && !data.toString().isEmpty()
                                       ? data.toString()
                                       : CsvCol(cb->itemText(i), QLatin1Char('-'), 1);
                if (!id.isEmpty() && sameId(id, v.toString()))
                    found = i;
            } else if (cb->itemText(i) == displayText(v, r.type, r.decimals)) {
                found = i;
            }
        }
        // A value missing from the list can still be shown as text in an editable combo. A key is
        // not shown that way: nothing is selected, and widgetValue then reads a null back.
        if (found < 0 && cb->isEditable() && r.type != FieldType::Key)
            cb->setEditText(displayText(v, r.type, r.decimals));
        else
            cb->setCurrentIndex(found);
    } else if (auto* ds = qobject_cast<QDoubleSpinBox*>(w)) {
        ds->setValue(v.isNull() ? 0.0 : Decimal::fromVariant(v).toDouble());
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        s->setValue(v.isNull() ? 0 : int(Decimal::fromVariant(v).toInteger()));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // Only the exact text "TRUE" checks the button; a null or anything else clears it.
        b->setChecked(v.toString() == QLatin1String("TRUE"));
    }
}

// The reverse of showValue, testing the control classes in the same order. Typed text may throw
// BindingError; a control of no class tested here gives a null.
QVariant EditorBinding::widgetValue(const FieldBinding& r) {
    QWidget* w = r.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return parseText(e->text(), r.type, labelOf(r));
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return parseText(p->toPlainText(), r.type, labelOf(r));
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return parseText(t->toPlainText(), r.type, labelOf(r));
    if (auto* d = qobject_cast<QDateTimeEdit*>(w))
        return isDatePickerEmpty(d) ? QVariant() : QVariant(d->date());
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
        const int i = cb->currentIndex();
        if (r.type == FieldType::Key) {
            if (i < 0)
                return {};
            const QVariant data = cb->itemData(i);
            if (data.isValid() && !data.toString().isEmpty())
                return normalizedValue(data, r.type);
            // An item text such as "12 - Nord" gives 12. Text without a leading number gives a
            // null, not an error.
            const QString id = CsvCol(cb->itemText(i), QLatin1Char('-'), 1).trimmed();
            bool ok = false;
            const qlonglong n = id.toLongLong(&ok);
            return ok ? normalizedValue(n, r.type) : QVariant();
        }
        return parseText(cb->currentText(), r.type, labelOf(r));
    }
    if (auto* ds = qobject_cast<QDoubleSpinBox*>(w))
        return normalizedValue(Decimal::fromDouble(ds->value()).toVariant(), r.type);
    if (auto* s = qobject_cast<QSpinBox*>(w))
        return normalizedValue(s->value(), r.type);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return normalizedValue(b->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), r.type);
    return {};
}

// ---- The table -------------------------------------------------------------------------

EditorBinding& EditorBinding::add(const FieldBinding& r) {
    if (!r.widget)
        throw std::logic_error(("no control bound to " + r.field).toStdString());
    if (!r.keys.isEmpty() && qobject_cast<QLineEdit*>(r.widget))
        installKeyFilter(r.widget, r.keys);
    r.widget->setProperty("dataField", r.field);
    // A copy is stored, so later changes to r have no effect. The order of the add calls is the
    // order in which fields are shown, stored and reported.
    m_rows << r;
    return *this;
}

// Field names match without case, and the first of several rows for one field is returned. The
// pointer leads into m_rows, so do not keep it across a later add.
const FieldBinding* EditorBinding::row(const QString& field) const {
    for (const FieldBinding& r : m_rows)
        if (r.field.compare(field, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

void EditorBinding::toWidgets() const {
    if (!m_store.get)
        return;
    for (const FieldBinding& r : m_rows)
        showValue(r, m_store.get(r.field));
}

void EditorBinding::toStore() const {
    if (!m_store.set)
        return;
    // With a NamedQuery behind the store, reading all controls first also keeps a conversion error
    // from opening the row for editing.
    QVariantList values;
    for (const FieldBinding& r : m_rows)
        values << widgetValue(r);   // throws before anything is copied
    for (int i = 0; i < m_rows.size(); ++i)
        m_store.set(m_rows[i].field, values[i]);
}

QStringList EditorBinding::missingItems() const {
    QStringList out;
    for (const FieldBinding& r : m_rows) {
        if (r.required.isEmpty())
            continue;
        QVariant v;
        try {
            v = widgetValue(r);
        } catch (const BindingError&) {
            continue;   // something is typed: the conversion error is told on its own
        }
        if (isEmptyValue(v, r.type))
            out << r.required;
    }
    return out;
}

bool EditorBinding::differs() const {
    if (!m_store.get)
        return false;
    for (const FieldBinding& r : m_rows) {
        try {
            // Both sides are normalized to the type of the field first, since sameValue compares
            // texts and a value held in another form could look changed.
            if (!sameValue(normalizedValue(widgetValue(r), r.type), normalizedValue(m_store.get(r.field), r.type)))
                return true;
        } catch (const BindingError&) {
            // Text that does not convert cannot be the stored value, so it counts as a change.
            return true;
        }
    }
    return false;
}

} // namespace orv
