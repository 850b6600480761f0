#include "toolkit/editors/TextLimits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace orv {

namespace {

constexpr const char* kColumnTable = "orvColumnTable";
constexpr const char* kColumnName = "orvColumnName";
constexpr const char* kColumnRole = "orvColumnRole";
// The limit of a text box, which has no limit of its own.
constexpr const char* kBoxLimit = "orvTextLimit";
// The limit a line edit keeps while it shows a longer stored text whole
// (EditorBinding).
constexpr const char* kRuleMaxLength = "orvRuleMaxLength";

int lineLimit(const QLineEdit* e) {
    const QVariant rule = e->property(kRuleMaxLength);
    const int max = rule.isValid() ? rule.toInt() : e->maxLength();
    return max >= 32767 ? 0 : max;
}

void limitLine(QLineEdit* e, int max) {
    const int now = lineLimit(e);
    if (now > 0 && now <= max)
        return;
    if (e->property(kRuleMaxLength).isValid())
        e->setProperty(kRuleMaxLength, max);   // taken back at the next edit
    else
        e->setMaxLength(max);
}

// Cuts what goes beyond the limit of a text box as it is typed or pasted.
template <class Box>
void limitBox(Box* box, int max) {
    const int now = box->property(kBoxLimit).toInt();
    if (now > 0 && now <= max)
        return;
    const bool connected = now > 0;
    box->setProperty(kBoxLimit, max);
    if (connected)
        return;
    QObject::connect(box, &Box::textChanged, box, [box] {
        const int limit = box->property(kBoxLimit).toInt();
        const QString text = box->toPlainText();
        if (limit <= 0 || text.size() <= limit)
            return;
        QTextCursor c = box->textCursor();
        const int at = std::min(c.position(), limit);
        box->setPlainText(text.left(limit));
        c = box->textCursor();
        c.setPosition(at);
        box->setTextCursor(c);
    });
}

} // namespace

ColumnRef optionColumn() { return ColumnRef{DbRole::Main, QStringLiteral("OPZIONI"), QStringLiteral("PARAM_VALUE")}; }

int columnTextLength(const ColumnRef& column) {
    if (!column.isValid())
        return 0;
    try {
        return DBData::instance().textLength(column.role, column.table, column.column);
    } catch (const DbError&) {
        return 0;
    }
}

void limitText(QWidget* control, int max) {
    if (!control || max <= 0)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(control))
        limitLine(e, max);
    else if (auto* cb = qobject_cast<QComboBox*>(control); cb && cb->lineEdit())
        limitLine(cb->lineEdit(), max);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        limitBox(p, max);
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        limitBox(t, max);
}

int textLimit(const QWidget* control) {
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return lineLimit(e);
    if (auto* cb = qobject_cast<const QComboBox*>(control))
        return cb->lineEdit() ? lineLimit(cb->lineEdit()) : 0;
    return control ? control->property(kBoxLimit).toInt() : 0;
}

void bindTextToColumn(QWidget* control, const ColumnRef& column) {
    if (!control || !column.isValid())
        return;
    control->setProperty(kColumnTable, column.table.toUpper());
    control->setProperty(kColumnName, column.column.toUpper());
    control->setProperty(kColumnRole, int(column.role));
    limitText(control, columnTextLength(column));
}

void bindTextToOption(QWidget* control) {
    bindTextToColumn(control, optionColumn());
    // Without a connection to ask, the option's size as declared.
    limitText(control, kOptionTextLength);
}

ColumnRef boundColumn(const QWidget* control) {
    if (!control || !control->property(kColumnTable).isValid())
        return {};
    return ColumnRef{DbRole(control->property(kColumnRole).toInt()), control->property(kColumnTable).toString(),
                     control->property(kColumnName).toString()};
}

QString overlongText(const QString& label, const QString& text, int limit) {
    if (limit <= 0 || text.size() <= limit)
        return {};
    return db::textTooLongMessage(label, limit, int(text.size()));
}

QString fitComposed(const QString& typed, const QString& separator, const QString& name, int limit, bool* cut) {
    QString t = typed, n = name;
    const QString whole = t + separator + n;
    if (cut)
        *cut = limit > 0 && whole.size() > limit;
    if (limit <= 0 || whole.size() <= limit)
        return whole;
    // The typed part gives way first, then the name goes alone.
    const int room = limit - int(separator.size() + n.size());
    if (room >= 0)
        return t.left(room).trimmed() + separator + n;
    return n.left(limit);
}

} // namespace orv
