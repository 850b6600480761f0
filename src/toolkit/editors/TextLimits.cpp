#include "toolkit/editors/TextLimits.h"

#include "base/Prompter.h"
#include "data/Db.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>


namespace orv {

namespace {

constexpr const char* kColumnTable = "orvColumnTable";
constexpr const char* kColumnName = "orvColumnName";
constexpr const char* kColumnRole = "orvColumnRole";
// The limit of a text control (its line edit's, for an editable list).
constexpr const char* kLimit = "orvTextLimit";
constexpr const char* kCaption = "orvCaption";

// The text control a control's limit lives on: a line edit, a text box, or
// the line edit of an editable list.
QWidget* limitedControl(QWidget* control) {
    if (auto* cb = qobject_cast<QComboBox*>(control))
        return cb->lineEdit();
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control) ||
        qobject_cast<QTextEdit*>(control))
        return control;
    return nullptr;
}

// The refusal of a change that would make a field's text longer than its
// limit: a typed key is told as the text it would make, a paste, drop or
// menu paste also as a text not pasted.
void tellRefused(QWidget* control, int limit, int after, bool typed) {
    QString text = db::textTooLongMessage(textCaption(control), limit, after);
    if (!typed)
        text += QStringLiteral(" Il testo non è stato incollato.");
    Prompter::instance().message(text, Prompter::Kind::Warning);
}

// The guard of a line edit: every change of its text (a key, Ctrl+V, the
// context menu's paste, a drop, the middle button, an input method) goes
// through its validator, which refuses a text longer than the limit; the line
// edit then keeps its text whole and reports the refused input, which is
// told naming the field. A validator the field had is asked first. A text
// the program puts in (setText) is shown whole, and refused when stored.
class LimitValidator : public QValidator {
public:
    LimitValidator(QLineEdit* edit, const QValidator* inner) : QValidator(edit), m_edit(edit), m_inner(inner) {}
    State validate(QString& input, int& pos) const override {
        const int limit = textLimit(m_edit);
        if (limit > 0 && input.size() > limit) {
            // Only what the user did can be undone: a text the program set
            // (which clears the field's undo) is shown whole, untold.
            if (m_edit->isUndoAvailable() && !m_telling) {
                m_telling = true;
                const int after = int(input.size());
                const bool typed = after - int(m_shown) <= 1;
                QPointer<QLineEdit> edit(m_edit);
                // Told once the field has taken the change back.
                QTimer::singleShot(0, m_edit, [this, edit, limit, after, typed] {
                    m_telling = false;
                    if (edit)
                        tellRefused(edit, limit, after, typed);
                });
            }
            return Invalid;
        }
        m_shown = input.size();
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }
    void fixup(QString& input) const override {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    QLineEdit* m_edit;
    QPointer<const QValidator> m_inner;
    mutable qsizetype m_shown = 0;
    mutable bool m_telling = false;
};

void guardLine(QLineEdit* e) {
    if (!e || dynamic_cast<const LimitValidator*>(e->validator()))
        return;
    // Qt's own limit cuts a paste silently: the guard holds the field.
    e->setMaxLength(32767);
    e->setValidator(new LimitValidator(e, e->validator()));
}

// The guard of a text box, which has no validator: a typed key, Ctrl+V and a
// drop are checked before they change the text; any other change (the
// context menu's paste, the middle button, an input method) that makes the
// text longer than the limit is taken back whole. A text the program sets
// (which clears the box's undo) is shown whole.
template <class Box>
class BoxGuard : public QObject {
public:
    explicit BoxGuard(Box* box) : QObject(box), m_box(box), m_last(box->toPlainText()) {
        box->setUndoRedoEnabled(true);
        box->installEventFilter(this);
        box->viewport()->installEventFilter(this);
        QObject::connect(box, &Box::textChanged, this, [this] { changed(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(ev);
            if (m_box->isReadOnly())
                break;
            if (k->matches(QKeySequence::Paste))
                return !fits(QApplication::clipboard()->text(), false);
            if (!k->text().isEmpty() && k->text().at(0).isPrint())
                return !fits(k->text(), true);
            break;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(ev);
            if (d->mimeData() && d->mimeData()->hasText() && !fits(d->mimeData()->text(), false)) {
                d->ignore();
                return true;
            }
            break;
        }
        default: break;
        }
        return false;
    }

private:
    bool fits(const QString& inserted, bool typed) {
        const int limit = textLimit(m_box);
        if (limit <= 0)
            return true;
        const qsizetype now = m_box->toPlainText().size() - m_box->textCursor().selectedText().size();
        const qsizetype after = now + inserted.size();
        if (after <= limit || after <= m_box->toPlainText().size())
            return true;
        tellRefused(m_box, limit, int(after), typed);
        return false;
    }
    void changed() {
        if (m_restoring)
            return;
        const QString text = m_box->toPlainText();
        const int limit = textLimit(m_box);
        // Only what the user did can be undone: a text the program set stays.
        if (limit > 0 && text.size() > limit && text.size() > m_last.size() &&
            m_box->document()->isUndoAvailable()) {
            qsizetype at = 0;
            while (at < m_last.size() && at < text.size() && m_last.at(at) == text.at(at))
                ++at;
            m_restoring = true;
            m_box->setPlainText(m_last);
            QTextCursor c = m_box->textCursor();
            c.setPosition(int(std::min(at, m_last.size())));
            m_box->setTextCursor(c);
            m_restoring = false;
            tellRefused(m_box, limit, int(text.size()), text.size() - m_last.size() <= 1);
            return;
        }
        m_last = text;
    }

    Box* m_box;
    QString m_last;
    bool m_restoring = false;
};

constexpr const char* kBoxGuarded = "orvBoxGuard";

template <class Box>
void guardBox(Box* box) {
    if (box->property(kBoxGuarded).toBool())
        return;
    box->setProperty(kBoxGuarded, true);
    new BoxGuard<Box>(box);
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
    QWidget* c = limitedControl(control);
    if (!c || max <= 0)
        return;
    // A smaller limit the control already keeps stays.
    const int now = c->property(kLimit).toInt();
    if (now <= 0 || now > max)
        c->setProperty(kLimit, max);
    if (auto* e = qobject_cast<QLineEdit*>(c))
        guardLine(e);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        guardBox(p);
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        guardBox(t);
}

bool isTextHeld(const QWidget* control) {
    QWidget* c = limitedControl(const_cast<QWidget*>(control));
    if (!c || c->property(kLimit).toInt() <= 0)
        return false;
    if (auto* e = qobject_cast<const QLineEdit*>(c))
        return dynamic_cast<const LimitValidator*>(e->validator()) && e->maxLength() >= 32767;
    return c->property(kBoxGuarded).toBool();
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
    QWidget* c = limitedControl(control);
    const int limit = textLimit(control);
    if (!c || limit <= 0)
        return true;
    qsizetype now = 0;
    if (auto* e = qobject_cast<QLineEdit*>(c))
        now = e->text().size() - e->selectedText().size();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        now = p->toPlainText().size() - p->textCursor().selectedText().size();
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        now = t->toPlainText().size() - t->textCursor().selectedText().size();
    const qsizetype after = now + inserted.size();
    if (after <= limit)
        return true;
    tellRefused(c, limit, int(after), false);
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
    const QWidget* c = limitedControl(const_cast<QWidget*>(control));
    return c ? c->property(kLimit).toInt() : 0;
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
