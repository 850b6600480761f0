#include "toolkit/editors/EditorBinding.h"

#include "base/Decimal.h"
#include "data/StoredFigure.h"
#include "data/NamedQuery.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/ListedValue.h"
#include "toolkit/grids/GridValues.h"
#include "toolkit/sql/ListHelpers.h"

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
#include <algorithm>
#include <optional>
#include <type_traits>

namespace orv {

namespace {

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

// The caption a window's binding found for a control when it was laid out.
constexpr const char* kFieldCaption = "orvFieldCaption";

// The label of a field in messages: the caption beside it on screen, else
// its required label, else its name in words ("DATA_IMPIANTO" -> "Data
// impianto").
QString labelOf(const FieldBinding& r) {
    // A label the window writes by the record names the field as it reads now.
    if (r.widget->property(kCaptionFromScreen).toBool())
        if (const QString seen = captionBeside(r.widget); !seen.isEmpty())
            return seen;
    if (const QString found = r.widget->property(kFieldCaption).toString(); !found.isEmpty())
        return found;
    if (const QString seen = captionBeside(r.widget); !seen.isEmpty())
        return seen;
    if (!r.required.isEmpty())
        return r.required;
    QString t = r.field.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && (a.isNull() || a.toString() == b.toString());
}

// What a control shows, to tell whether the user changed it since the
// record was copied into it.
constexpr const char* kShownState = "orvShownState";
QString controlState(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    if (auto* d = qobject_cast<QDateTimeEdit*>(w))
        return isDatePickerEmpty(d) ? QString() : d->date().toString(Qt::ISODate);
    if (auto* cb = qobject_cast<QComboBox*>(w))   // an editable list is what it shows
        return cb->isEditable() ? cb->currentText() : cb->currentText() + QChar(0x1f) + cb->currentData().toString();
    if (auto* ds = qobject_cast<QDoubleSpinBox*>(w))
        return QString::number(ds->value(), 'g', 17);
    if (auto* sp = qobject_cast<QSpinBox*>(w))
        return QString::number(sp->value());
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

void markShown(QWidget* w) { w->setProperty(kShownState, controlState(w)); }

// An editable list takes the spelling of the item that its typed text names
// but for capitals ("Montalc" completed to "MontalcINO" becomes
// "MONTALCINO") when the user leaves it or presses Enter.
void spellAsItem(QComboBox* cb);

// Runs spellAsItem before the line edit reports the edit done.
class ItemSpelling : public QObject {
public:
    explicit ItemSpelling(QComboBox* cb) : QObject(cb), m_cb(cb) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        const bool done = e->type() == QEvent::FocusOut ||
                          (e->type() == QEvent::KeyPress &&
                           (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return ||
                            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter ||
                            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab));
        if (done)
            spellAsItem(m_cb);
        return QObject::eventFilter(o, e);
    }

private:
    QComboBox* m_cb;
};

// The item whose text equals t but for capitals, or -1.
int itemSpelledAs(const QComboBox* cb, const QString& t) {
    if (t.isEmpty())
        return -1;
    const int i = cb->findText(t, Qt::MatchFixedString);
    return i >= 0 && cb->itemText(i).compare(t, Qt::CaseInsensitive) == 0 ? i : -1;
}

void spellAsItem(QComboBox* cb) {
    if (!cb->isEditable())
        return;
    // A stored name shown as it is stays as it is until the user edits it.
    const QVariant shown = cb->property(kShownState);
    if (shown.isValid() && shown.toString() == controlState(cb))
        return;
    const QString t = cb->currentText();
    const int i = itemSpelledAs(cb, t);
    if (i >= 0 && cb->itemText(i) != t) {
        cb->setCurrentIndex(i);
        cb->setEditText(cb->itemText(i));
    }
}

void keepItemSpelling(QComboBox* cb) {
    if (!cb->isEditable() || !cb->lineEdit() || cb->property("orvItemSpelling").toBool())
        return;
    cb->setProperty("orvItemSpelling", true);
    // The list has the focus and hands its keys to the line edit.
    auto* f = new ItemSpelling(cb);
    cb->installEventFilter(f);
    cb->lineEdit()->installEventFilter(f);
}

} // namespace

QObject* installKeyFilter(QWidget* edit, const QString& keys) {
    auto* f = new KeyFilter(keys, edit);
    edit->installEventFilter(f);
    // The keys it takes tell a figure's field from a text's.
    edit->setProperty("orvKeys", keys);
    return f;
}

// ---- Stores ---------------------------------------------------------------------------

FieldStore FieldStore::of(EditorLogic& logic) {
    return FieldStore{[&logic](const QString& f) { return logic.value(f); },
                      [&logic](const QString& f, const QVariant& v) { logic.setValue(f, v); },
                      [&logic](const QString& f) {
                          const QString table = logic.tableOf(f);
                          return table.isEmpty() ? ColumnRef{} : ColumnRef{DbRole::Main, table, f};
                      }};
}

FieldStore FieldStore::of(NamedQuery& q) {
    return FieldStore{[&q](const QString& f) {
                          return q.state() == NamedQuery::State::Browse ? q.field(f) : q.editValue(f);
                      },
                      [&q](const QString& f, const QVariant& v) {
                          const QVariant now = q.state() == NamedQuery::State::Browse ? q.field(f) : q.editValue(f);
                          if (sameValue(now, v))
                              return;   // an unchanged field leaves the row as it is
                          if (q.state() == NamedQuery::State::Browse) {
                              if (q.currentRow() < 0)
                                  return;
                              q.edit();
                          }
                          q.setField(f, v);
                      },
                      [&q](const QString& f) {
                          return q.def().table.isEmpty() ? ColumnRef{} : ColumnRef{q.def().role, q.def().table, f};
                      }};
}

// ---- Conversions -----------------------------------------------------------------------

QString EditorBinding::displayText(const QVariant& v, FieldType type, int decimals) {
    const QVariant n = normalizedValue(v, type);
    if (n.isNull())
        return {};
    switch (type) {
    case FieldType::Decimal: {
        // A stored figure past what the program computes with shows whole.
        const db::StoredFigure f = db::figure(n);
        if (!f.isRead())
            return f.shownAtLeast(std::max(decimals, 0));
        const Decimal d = f.value();
        if (decimals < 0)
            return gridvalues::shortItalian(d);
        // At least the given decimals, and every decimal the value has.
        int shown = decimals;
        while (shown < 4 && d.rounded(shown) != d)
            ++shown;
        return d.toItalian(shown, true);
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

namespace {

// The property of a field the binding made read-only for a figure it could
// not read.
constexpr const char* kUnreadFigure = "orvUnreadFigure";
// The text a spin box showed at its minimum before it held such a figure.
constexpr const char* kSpinSpecialText = "orvSpinSpecialText";

// A spin box holds a figure within its range that the program computes
// with. One past either (a DECIMAL at its top, a count past the spin's
// maximum) is shown whole as the spin's text, read-only with the hint:
// left so, the control is untouched and the figure never written back.
template <class Spin>
void showSpinFigure(Spin* s, const db::StoredFigure& f, int decimals) {
    using Num = decltype(s->value());
    const Decimal read = f.value();
    const double asShown = read.toDouble();
    const bool fits = f.isRead() && asShown >= double(s->minimum()) && asShown <= double(s->maximum());
    if (fits || f.isNull() || !f.isFigure()) {
        if (s->property(kUnreadFigure).toBool()) {
            s->setSpecialValueText(s->property(kSpinSpecialText).toString());
            s->setReadOnly(false);
            s->setToolTip(QString());
            s->setProperty(kUnreadFigure, false);
        }
        if constexpr (std::is_integral_v<Num>)
            s->setValue(Num(read.toInteger()));
        else
            s->setValue(asShown);
        return;
    }
    if (!s->property(kUnreadFigure).toBool()) {
        s->setProperty(kSpinSpecialText, s->specialValueText());
        s->setProperty(kUnreadFigure, true);
    }
    const QString whole = f.shownAtLeast(decimals);
    s->setSpecialValueText(whole);
    s->setValue(s->minimum());
    s->setReadOnly(true);
    s->setToolTip(whole + QStringLiteral("\n") + db::notReadHint());
    s->updateGeometry();
}

} // namespace

void holdUnreadFigure(QLineEdit* e, const QVariant& stored, int decimals) {
    const db::StoredFigure f = db::figure(stored);
    // Past what the field takes when typed: whole digits beyond a figure
    // field's (a rate or a price at its column's top).
    const bool beyondField =
        f.isRead() && QString::number(f.value().abs().toInteger()).size() > kInvoiceIntegerDigits;
    const bool unread = !stored.isNull() && f.isFigure() && (!f.isRead() || beyondField);
    if (unread && decimals >= 0)
        e->setText(f.shownAtLeast(decimals));
    if (unread && !e->isReadOnly()) {
        e->setReadOnly(true);
        e->setToolTip(beyondField ? QStringLiteral("Cifra oltre quanto il campo prende (al massimo %1 cifre intere): "
                                                   "mostrata intera e non modificabile.")
                                        .arg(kInvoiceIntegerDigits)
                                  : db::notReadHint());
        e->setProperty(kUnreadFigure, true);
    } else if (!unread && e->property(kUnreadFigure).toBool()) {
        e->setReadOnly(false);
        e->setToolTip(QString());
        e->setProperty(kUnreadFigure, false);
    }
}

namespace {

void showControl(const FieldBinding& r, const QVariant& value) {
    const QVariant v = normalizedValue(value, r.type);
    QWidget* w = r.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A stored text longer than the field's limit is shown whole (and
        // refused if it is stored again as it is).
        e->setText(EditorBinding::displayText(v, r.type, r.decimals));
        // A stored figure the program cannot compute with is shown whole and
        // read-only, with a hint; left so, it is never written back.
        if (r.type == FieldType::Decimal || r.type == FieldType::Integer)
            holdUnreadFigure(e, v, r.type == FieldType::Decimal ? r.decimals : 0);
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
            cb->setCurrentIndex(cb->count() > 0 && cb->itemText(0).trimmed().isEmpty() ? 0 : -1);
            return;
        }
        int found = -1;
        for (int i = 0; i < cb->count() && found < 0; ++i) {
            if (r.type == FieldType::Key) {
                const QVariant data = cb->itemData(i);
                const QString id = data.isValid() && !data.toString().isEmpty()
                                       ? data.toString()
                                       : CsvCol(cb->itemText(i), QLatin1Char('-'), 1);
                if (!id.isEmpty() && sameId(id, v.toString()))
                    found = i;
            } else if (cb->itemText(i) == EditorBinding::displayText(v, r.type, r.decimals)) {
                found = i;
            }
        }
        if (found < 0 && cb->isEditable() && r.type != FieldType::Key) {
            cb->setEditText(EditorBinding::displayText(v, r.type, r.decimals));
        } else if (found < 0 && r.type != FieldType::Key) {
            // A stored value that is not among the items (an import, an
            // older list) is shown and kept.
            cb->addItem(EditorBinding::displayText(v, r.type, r.decimals));
            cb->setCurrentIndex(cb->count() - 1);
        } else {
            cb->setCurrentIndex(found);
        }
    } else if (auto* ds = qobject_cast<QDoubleSpinBox*>(w)) {
        showSpinFigure(ds, db::figure(v), ds->decimals());
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        showSpinFigure(s, db::figure(v), 0);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setChecked(v.toString() == QLatin1String("TRUE"));
    }
}

} // namespace

// A value of the record shown in its control: a decimal with at least the
// row's decimals and all of its own, a text longer than the edit's limit
// whole, a value missing from a fixed list as an item of its own.
void EditorBinding::showValue(const FieldBinding& r, const QVariant& value) {
    showControl(r, value);
    markShown(r.widget);
}

namespace {

// Whether the control still shows what showValue put into it: then the
// field is left as it is stored.
bool untouched(const FieldBinding& r) {
    const QVariant shown = r.widget->property(kShownState);
    return shown.isValid() && shown.toString() == controlState(r.widget);
}

} // namespace

QVariant EditorBinding::widgetValue(const FieldBinding& r) {
    QWidget* w = r.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if ((r.type != FieldType::Decimal && r.type != FieldType::Integer) || !isFigureHeld(e))
            return parseText(e->text(), r.type, labelOf(r));
        // A figure as its field holds it (the thousands the field showed
        // stay thousands), refused as the field refuses it.
        const QVariant v = parseText(figureFieldText(e), r.type, labelOf(r));
        if (const TakenFigure t = figureOf(e); !v.isNull() && !t.ok())
            throw BindingError(t.refusal);
        return v;
    }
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
            const QString id = CsvCol(cb->itemText(i), QLatin1Char('-'), 1).trimmed();
            bool ok = false;
            const qlonglong n = id.toLongLong(&ok);
            return ok ? normalizedValue(n, r.type) : QVariant();
        }
        // A value of a reference list is one of its items (a stored one
        // shown as it is stays, though the list no longer holds it).
        if (const QString no = isListedValueHeld(cb) && !untouched(r) ? listedValueRefusal(cb, cb->currentText())
                                                                       : QString();
            !no.isEmpty())
            throw BindingError(no);
        // A typed name stores as the list spells it ("montalcino" is "MONTALCINO").
        const int item = cb->isEditable() ? itemSpelledAs(cb, cb->currentText()) : -1;
        return parseText(item >= 0 ? cb->itemText(item) : cb->currentText(), r.type, labelOf(r));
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
    // A figure's field takes a figure's keys.
    else if ((r.type == FieldType::Decimal || r.type == FieldType::Integer) && qobject_cast<QLineEdit*>(r.widget))
        installKeyFilter(r.widget, QString::fromLatin1(r.type == FieldType::Decimal ? kDecimalKeys : kIntegerKeys));
    if (auto* cb = qobject_cast<QComboBox*>(r.widget); cb && r.type != FieldType::Key)
        keepItemSpelling(cb);
    r.widget->setProperty("dataField", r.field);
    m_rows << r;
    applyColumn(r);
    return *this;
}

void EditorBinding::setStore(FieldStore store) {
    m_store = std::move(store);
    for (const FieldBinding& r : m_rows)
        applyColumn(r);
}

namespace {

// The controls a user types a text into.
bool typedText(const QWidget* w) {
    if (auto* cb = qobject_cast<const QComboBox*>(w))
        return cb->isEditable();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

} // namespace

void EditorBinding::applyColumn(const FieldBinding& r) const {
    if (r.type == FieldType::Decimal || r.type == FieldType::Integer) {
        holdFigureRow(r);
        return;
    }
    if (r.type != FieldType::Text || !typedText(r.widget))
        return;
    r.widget->setProperty("orvBoundText", true);
    if (!m_store.column)
        return;
    const ColumnRef c = m_store.column(r.field);
    if (!c.isValid())
        return;
    // A text control of a column that is not a text (a coordinate, a time)
    // holds what its type lets the database read; one of a text blob is
    // held with no limit.
    if (columnTextLength(c) != 0)
        bindTextToColumn(r.widget, c, r.required);
    else
        r.widget->setProperty("orvBoundText", false);
}

ColumnRef EditorBinding::columnOf(const FieldBinding& r) const {
    return m_store.column ? m_store.column(r.field) : ColumnRef{};
}

void EditorBinding::holdFigureRow(const FieldBinding& r) const {
    // The decimals its column keeps, else those it shows; a whole number none.
    const ColumnRef c = columnOf(r);
    const int kept = c.isValid() ? columnDecimals(c) : -1;
    const int decimals = r.type == FieldType::Integer ? 0 : kept >= 0 ? kept : r.decimals >= 0 ? r.decimals : Decimal::kScale;
    // (A field the window holds as a percent or a signed figure stays one.)
    if (auto* e = qobject_cast<QLineEdit*>(r.widget))
        bindFigureToColumn(e, kept >= 0 ? c : ColumnRef{}, labelOf(r), heldFigureKind(e), decimals);
    else if (auto* ds = qobject_cast<QDoubleSpinBox*>(r.widget); ds && ds->decimals() > decimals)
        ds->setDecimals(decimals);
    r.widget->setProperty("orvFigureRow", true);
}

QVariant EditorBinding::keptFigure(const FieldBinding& r, const QVariant& v) const {
    if (v.isNull() || (r.type != FieldType::Decimal && r.type != FieldType::Integer))
        return v;
    const ColumnRef c = columnOf(r);
    if (c.isValid() && columnDecimals(c) >= 0) {
        try {
            const QVariant kept = DBData::instance().exactFigure(c.role, c.table, c.column, v, labelOf(r));
            return normalizedValue(kept, r.type);
        } catch (const DbError& e) {
            throw BindingError(e.text());
        }
    }
    if (r.type == FieldType::Decimal && r.decimals >= 0) {
        try {
            return db::figureFor(v, labelOf(r)).rounded(r.decimals).toVariant();
        } catch (const DbError& e) {
            throw BindingError(e.text());
        }
    }
    return v;
}

const FieldBinding* EditorBinding::row(const QString& field) const {
    for (const FieldBinding& r : m_rows)
        if (r.field.compare(field, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

void EditorBinding::toWidgets() const {
    // The window is laid out by now: each field's refusals take the caption
    // beside it. A caption two fields share ("Importo" of the stamp duty and
    // of the insurance), or one without a letter ("1"), takes the title of
    // its group too: "Importo (BOLLO)".
    QStringList captions;
    for (const FieldBinding& r : m_rows)
        captions << captionBeside(r.widget);
    for (int i = 0; i < m_rows.size(); ++i) {
        QString c = captions[i];
        if (c.isEmpty())
            continue;
        const bool letter = std::any_of(c.cbegin(), c.cend(), [](QChar ch) { return ch.isLetter(); });
        const QString group = groupTitle(m_rows[i].widget);
        if ((captions.count(c) > 1 || !letter) && !group.isEmpty() && group != c)
            c += QStringLiteral(" (") + group + QLatin1Char(')');
        m_rows[i].widget->setProperty(kFieldCaption, c);
    }
    for (const FieldBinding& r : m_rows) {
        if (r.type == FieldType::Decimal || r.type == FieldType::Integer)
            holdFigureRow(r);
        else if (const QString seen = r.widget->property(kFieldCaption).toString(); !seen.isEmpty() && isTextHeld(r.widget))
            setTextCaption(r.widget, seen);
    }
    if (!m_store.get)
        return;
    for (const FieldBinding& r : m_rows)
        showValue(r, m_store.get(r.field));
}

void EditorBinding::toStore() const {
    if (!m_store.set)
        return;
    // A control the user left as it was shown leaves its field as it is
    // stored: what a control cannot show exactly (a decimal of a whole-number
    // edit, a value outside a list) is never rewritten.
    QList<std::optional<QVariant>> values;
    for (const FieldBinding& r : m_rows) {
        // A figure as its column keeps it; one it cannot hold is refused.
        values << (untouched(r) ? std::nullopt : std::optional<QVariant>(keptFigure(r, widgetValue(r))));   // throws before anything is copied
        // A text longer than its column (a composed or pasted one) is
        // refused here, naming the field and its limit.
        if (values.last() && r.type == FieldType::Text && !values.last()->isNull()) {
            const QString tooLong =
                overlongText(labelOf(r), values.last()->toString(), columnTextLength(boundColumn(r.widget)));
            if (!tooLong.isEmpty())
                throw BindingError(tooLong);
        }
    }
    // A control once changed is the field's value from then on, also when the
    // user types back what it first showed: the record may already hold what
    // an earlier confirm copied from it.
    for (int i = 0; i < m_rows.size(); ++i)
        if (values[i]) {
            m_store.set(m_rows[i].field, *values[i]);
            m_rows[i].widget->setProperty(kShownState, QVariant());
        }
}

QStringList EditorBinding::missingItems() const {
    QStringList out;
    for (const FieldBinding& r : m_rows) {
        if (r.required.isEmpty())
            continue;
        QVariant v;
        try {
            v = untouched(r) && m_store.get ? normalizedValue(m_store.get(r.field), r.type) : widgetValue(r);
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
        if (untouched(r))
            continue;
        try {
            if (!sameValue(normalizedValue(widgetValue(r), r.type), normalizedValue(m_store.get(r.field), r.type)))
                return true;
        } catch (const BindingError&) {
            return true;
        }
    }
    return false;
}

} // namespace orv
