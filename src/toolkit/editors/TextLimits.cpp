#include "toolkit/editors/TextLimits.h"

#include "base/Prompter.h"
#include "data/Db.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>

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
constexpr const char* kCaption = "orvCaption";
constexpr const char* kGuarded = "orvPasteGuard";

// The text control an event of a control's part belongs to (a text box's
// viewport, a combo's line edit are the box and the combo's line edit).
QWidget* textControlOf(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return nullptr;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
        return w;
    QWidget* p = w->parentWidget();
    if (qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p))
        return p;
    return nullptr;
}

QMenu* standardMenu(QWidget* control, const QPoint& at) {
    if (auto* e = qobject_cast<QLineEdit*>(control))
        return e->createStandardContextMenu();
    if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        return p->createStandardContextMenu(at);
    if (auto* t = qobject_cast<QTextEdit*>(control))
        return t->createStandardContextMenu(at);
    return nullptr;
}

void pasteInto(QWidget* control) {
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->paste();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        p->paste();
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        t->paste();
}

// Refuses a paste (keys, the context menu, a drop) that would make a text
// longer than its limit, naming the field.
class PasteGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* ev) override {
        QWidget* control = textControlOf(o);
        if (!control)
            return false;
        switch (ev->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(ev)->matches(QKeySequence::Paste) &&
                !pasteFits(control, QApplication::clipboard()->text()))
                return true;
            break;
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(ev);
            if (d->mimeData() && d->mimeData()->hasText() && !pasteFits(control, d->mimeData()->text())) {
                d->ignore();
                return true;
            }
            break;
        }
        case QEvent::ContextMenu: {
            auto* c = static_cast<QContextMenuEvent*>(ev);
            std::unique_ptr<QMenu> menu(standardMenu(control, c->pos()));
            if (!menu)
                return false;
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String("edit-paste")) {
                    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                    QPointer<QWidget> target(control);
                    QObject::connect(a, &QAction::triggered, control, [target] {
                        if (target && pasteFits(target, QApplication::clipboard()->text()))
                            pasteInto(target);
                    });
                }
            menu->exec(c->globalPos());
            return true;
        }
        default: break;
        }
        return false;
    }
};

void guardPaste(QWidget* control) {
    if (!control || control->property(kGuarded).toBool())
        return;
    control->setProperty(kGuarded, true);
    auto* guard = new PasteGuard(control);
    control->installEventFilter(guard);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        area->viewport()->installEventFilter(guard);
}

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
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        limitLine(e, max);
        guardPaste(e);
    } else if (auto* cb = qobject_cast<QComboBox*>(control); cb && cb->lineEdit()) {
        limitLine(cb->lineEdit(), max);
        guardPaste(cb->lineEdit());
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
        limitBox(p, max);
        guardPaste(p);
    } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
        limitBox(t, max);
        guardPaste(t);
    }
}

void setTextCaption(QWidget* control, const QString& caption) {
    if (control && !caption.isEmpty())
        control->setProperty(kCaption, caption);
}

QString textCaption(const QWidget* control) {
    if (!control)
        return {};
    // A combo's line edit goes by its combo.
    const QWidget* c = control;
    if (auto* cb = qobject_cast<const QComboBox*>(control->parentWidget()); cb && cb->lineEdit() == control)
        c = cb;
    const QString set = c->property(kCaption).toString();
    if (!set.isEmpty())
        return set;
    if (!c->accessibleName().isEmpty())
        return c->accessibleName();
    auto* e = qobject_cast<const QLineEdit*>(control);
    if (e && !e->placeholderText().isEmpty())
        return e->placeholderText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(control); p && !p->placeholderText().isEmpty())
        return p->placeholderText();
    const ColumnRef col = boundColumn(c);
    if (col.isValid())
        return db::columnWords(col.column);
    return c->objectName();
}

bool pasteFits(QWidget* control, const QString& inserted) {
    const int limit = textLimit(control);
    if (limit <= 0)
        return true;
    qsizetype now = 0;
    if (auto* e = qobject_cast<QLineEdit*>(control))
        now = e->text().size() - e->selectedText().size();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        now = p->toPlainText().size() - p->textCursor().selectedText().size();
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        now = t->toPlainText().size() - t->textCursor().selectedText().size();
    const qsizetype after = now + inserted.size();
    if (after <= limit)
        return true;
    Prompter::instance().message(db::textTooLongMessage(textCaption(control), limit, int(after)) +
                                     QStringLiteral(" Il testo non è stato incollato."),
                                 Prompter::Kind::Warning);
    return false;
}

QString overlongForColumn(const QString& label, const QString& text, const ColumnRef& column) {
    return overlongText(label, text, columnTextLength(column));
}

QString firstOverlong(const QList<TextForColumn>& texts) {
    for (const TextForColumn& t : texts)
        if (QString no = overlongForColumn(t.label, t.text, t.column); !no.isEmpty())
            return no;
    return {};
}

std::optional<QString> askTextForColumn(const QString& title, const QString& label, const QString& caption,
                                        const ColumnRef& column, const QString& initial, bool* refused) {
    Prompter& p = Prompter::instance();
    if (refused)
        *refused = false;
    const int limit = columnTextLength(column);
    p.promptLimit = limit;
    p.promptCaption = caption;
    std::optional<QString> answer;
    try {
        answer = p.askText(title, label, false, initial);
    } catch (...) {
        p.promptLimit = 0;
        p.promptCaption.clear();
        throw;
    }
    p.promptLimit = 0;
    p.promptCaption.clear();
    if (answer) {
        if (const QString no = overlongText(caption, *answer, limit); !no.isEmpty()) {
            p.message(no + QStringLiteral(" Nulla è stato registrato."), Prompter::Kind::Warning);
            if (refused)
                *refused = true;
            return std::nullopt;
        }
    }
    return answer;
}

int columnDecimals(const ColumnRef& column) {
    if (!column.isValid())
        return -1;
    try {
        return DBData::instance().numericDecimals(column.role, column.table, column.column);
    } catch (const DbError&) {
        return -1;
    }
}

int textLimit(const QWidget* control) {
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return lineLimit(e);
    if (auto* cb = qobject_cast<const QComboBox*>(control))
        return cb->lineEdit() ? lineLimit(cb->lineEdit()) : 0;
    return control ? control->property(kBoxLimit).toInt() : 0;
}

void bindTextToColumn(QWidget* control, const ColumnRef& column, const QString& caption) {
    if (!control || !column.isValid())
        return;
    setTextCaption(control, caption);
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
