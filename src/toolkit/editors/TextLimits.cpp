#include "toolkit/editors/TextLimits.h"

#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/editors/FieldNote.h"
#include "toolkit/editors/LineRules.h"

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
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>

#include <algorithm>


namespace orv {

namespace {

constexpr const char* kColumnTable = "orvColumnTable";
constexpr const char* kColumnName = "orvColumnName";
constexpr const char* kColumnRole = "orvColumnRole";
// The limit of a text control (its line edit's, for an editable list).
constexpr const char* kLimit = "orvTextLimit";
constexpr const char* kCaption = "orvCaption";
// A text field that keeps quotes and angle brackets out (refuseMarkup).
constexpr const char* kNoMarkup = "orvNoMarkup";

bool hasMarkup(const QString& text) {
    for (QChar c : text)
        if (VerificaCaratteri(c).isNull())
            return true;
    return false;
}

QString markupRefused(const QString& caption) {
    return QStringLiteral("Carattere non ammesso in «%1»: le virgolette, l'apostrofo e i segni < e > non si scrivono "
                          "in questo campo. Il testo non è stato cambiato.")
        .arg(caption);
}

// The rule of a text of digits only.
class DigitsRule : public LineRule {
public:
    explicit DigitsRule(QLineEdit* edit) : LineRule(nullptr), m_edit(edit) {}
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        return Acceptable;
    }
    QString refusal(const QString& input) const override {
        return QStringLiteral("Testo non valido in «%1»: \"%2\" non è fatto di sole cifre. Il campo tiene il suo valore.")
            .arg(textCaption(m_edit), input);
    }

private:
    QPointer<QLineEdit> m_edit;
};

// The rule of a line edit that keeps them out.
class MarkupRule : public LineRule {
public:
    explicit MarkupRule(QLineEdit* edit) : LineRule(nullptr), m_edit(edit) {}
    State validate(QString& input, int&) const override { return hasMarkup(input) ? Invalid : Acceptable; }
    QString refusal(const QString&) const override { return markupRefused(textCaption(m_edit)); }

private:
    QPointer<QLineEdit> m_edit;
};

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
    tellAtField(control, text);
}

// The guard of a line edit: every change of its text (a key, Ctrl+V, the
// context menu's paste, a drop, the middle button, an input method) goes
// through its validator, which checks in turn the length limit, the
// toolkit's rule of the field (a figure's) and the validator of the window.
// A change a check refuses is taken back whole by the line edit, and one the
// length or the rule refuses is told naming the field. A text the program
// puts in (setText, which clears the field's undo) is shown whole, even one
// the checks would refuse: the user may then shorten or mend it, never make
// it longer than the limit. A validator the window sets later is put behind
// the checks before the user's next action reaches the field.
class LimitValidator : public QValidator {
public:
    LimitValidator(QLineEdit* edit, const QValidator* inner) : QValidator(edit), m_edit(edit), m_inner(inner) {
        edit->installEventFilter(this);
        QString text = edit->text();
        int pos = 0;
        m_shown = db::characterCount(text);
        m_innerBroken = inner && inner->validate(text, pos) == Invalid;
    }
    void setRule(LineRule* rule) {
        m_rule = rule;
        QString text = m_edit->text();
        int pos = 0;
        m_ruleBroken = rule && rule->validate(text, pos) == Invalid;
    }
    State validate(QString& input, int& pos) const override {
        // Only what the user did can be undone.
        const bool user = m_edit->isUndoAvailable();
        const int limit = textLimit(m_edit);
        const int chars = db::characterCount(input);
        if (user && limit > 0 && chars > limit && chars > m_shown) {
            tell(db::textTooLongMessage(textCaption(m_edit), limit, chars) +
                 (chars - m_shown <= 1 ? QString() : QStringLiteral(" Il testo non è stato incollato.")));
            return Invalid;
        }
        State state = Acceptable;
        const State rule = m_rule ? m_rule->validate(input, pos) : Acceptable;
        if (rule == Invalid) {
            if (user && !m_ruleBroken) {
                tell(m_rule->refusal(input));
                return Invalid;
            }
            state = Intermediate;
        } else {
            state = std::min(state, rule);
        }
        const State own = m_inner ? m_inner->validate(input, pos) : Acceptable;
        if (own == Invalid) {
            if (user && !m_innerBroken)
                return Invalid;   // the window's own rule, as Qt keeps it: untold
            state = Intermediate;
        } else {
            state = std::min(state, own);
        }
        m_shown = chars;
        m_ruleBroken = rule == Invalid;
        m_innerBroken = own == Invalid;
        return state;
    }
    void fixup(QString& input) const override {
        if (m_inner)
            m_inner->fixup(input);
    }
    // The window's validator put behind the checks again, if it set one.
    void rewrap() {
        const QValidator* now = m_edit->validator();
        if (now == this)
            return;
        if (now)
            m_inner = now;
        m_edit->setValidator(this);
        // The text shown is taken again under the checks, so that the line
        // edit counts it as valid input and takes back a refused change.
        // (The same text set again is not checked: it goes by way of none.)
        const int cursor = m_edit->cursorPosition();
        const bool modified = m_edit->isModified();
        const QString text = m_edit->text();
        const QSignalBlocker quiet(m_edit);
        m_edit->setText(QString());
        m_edit->setText(text);
        m_edit->setCursorPosition(cursor);
        m_edit->setModified(modified);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The paste goes to the field itself, past a key filter of the window.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste) &&
            !m_edit->isReadOnly()) {
            rewrap();
            m_edit->paste();
            return true;
        }
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::InputMethod: rewrap(); break;
        default: break;
        }
        return false;
    }

private:
    // Told at the field, which keeps its focus and takes the change back;
    // once for a change the line edit checks more than once.
    void tell(const QString& text) const {
        if ((m_telling && text == m_told) || text.isEmpty())
            return;
        m_telling = true;
        m_told = text;
        tellAtField(m_edit, text);
        QTimer::singleShot(0, this, [this] { m_telling = false; });
    }

    QLineEdit* m_edit;
    QPointer<const QValidator> m_inner;
    QPointer<LineRule> m_rule;
    mutable int m_shown = 0;
    mutable bool m_ruleBroken = false;
    mutable bool m_innerBroken = false;
    mutable bool m_telling = false;
    mutable QString m_told;
};

// The guard of a line edit, also while a validator the window set later
// stands in its place.
LimitValidator* guardOf(const QLineEdit* e) {
    for (QObject* o : e->children())
        if (auto* v = dynamic_cast<LimitValidator*>(o))
            return v;
    return nullptr;
}

LimitValidator* guardLine(QLineEdit* e) {
    if (!e)
        return nullptr;
    if (auto* v = dynamic_cast<LimitValidator*>(const_cast<QValidator*>(e->validator())))
        return v;
    // A guard the window's later validator put aside.
    if (LimitValidator* v = guardOf(e)) {
        v->rewrap();
        return v;
    }
    // Qt's own limit cuts a paste silently: the guard holds the field.
    e->setMaxLength(32767);
    auto* v = new LimitValidator(e, e->validator());
    e->setValidator(v);
    return v;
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
        if (m_box->property(kNoMarkup).toBool() && hasMarkup(inserted)) {
            tellAtField(m_box, markupRefused(textCaption(m_box)));
            return false;
        }
        const int limit = textLimit(m_box);
        if (limit <= 0)
            return true;
        const int whole = db::characterCount(m_box->toPlainText());
        const int now = whole - db::characterCount(m_box->textCursor().selectedText());
        const int after = now + db::characterCount(inserted);
        if (after <= limit || after <= whole)
            return true;
        tellRefused(m_box, limit, after, typed);
        return false;
    }
    void changed() {
        if (m_restoring)
            return;
        const QString text = m_box->toPlainText();
        const int limit = textLimit(m_box);
        // Only what the user did can be undone: a text the program set stays.
        const int chars = db::characterCount(text);
        const bool markup = m_box->property(kNoMarkup).toBool() && hasMarkup(text) && !hasMarkup(m_last);
        if (((limit > 0 && chars > limit && chars > db::characterCount(m_last)) || markup) &&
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
            if (markup)
                tellAtField(m_box, markupRefused(textCaption(m_box)));
            else
                tellRefused(m_box, limit, chars, chars - db::characterCount(m_last) <= 1);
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

void setLineRule(QLineEdit* edit, LineRule* rule) {
    if (!edit || !rule)
        return;
    rule->setParent(edit);
    if (LimitValidator* v = guardLine(edit))
        v->setRule(rule);
}

void limitText(QWidget* control, int max) {
    QWidget* c = limitedControl(control);
    if (!c || max == 0)
        return;
    // A smaller limit the control already keeps stays; a field held with no
    // limit (a text blob's) keeps the guard's mark, below 0.
    const int now = c->property(kLimit).toInt();
    if (max < 0) {
        if (now == 0)
            c->setProperty(kLimit, DBData::kAnyLength);
    } else if (now <= 0 || now > max) {
        c->setProperty(kLimit, max);
    }
    if (auto* e = qobject_cast<QLineEdit*>(c))
        guardLine(e);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        guardBox(p);
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        guardBox(t);
}

bool isTextHeld(const QWidget* control) {
    QWidget* c = limitedControl(const_cast<QWidget*>(control));
    if (!c || c->property(kLimit).toInt() == 0)
        return false;
    if (auto* e = qobject_cast<const QLineEdit*>(c))
        return guardOf(e) && e->maxLength() >= 32767;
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
    if (c->property(kCaptionFromScreen).toBool())
        if (const QString seen = captionBeside(c); !seen.isEmpty())
            return seen;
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
    int now = 0;
    if (auto* e = qobject_cast<QLineEdit*>(c))
        now = db::characterCount(e->text()) - db::characterCount(e->selectedText());
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        now = db::characterCount(p->toPlainText()) - db::characterCount(p->textCursor().selectedText());
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        now = db::characterCount(t->toPlainText()) - db::characterCount(t->textCursor().selectedText());
    const int after = now + db::characterCount(inserted);
    if (after <= limit)
        return true;
    tellRefused(c, limit, after, false);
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
    return c ? std::max(c->property(kLimit).toInt(), 0) : 0;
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
    const int chars = db::characterCount(text);
    if (limit <= 0 || chars <= limit)
        return {};
    return db::textTooLongMessage(label, limit, chars);
}

QString fitComposed(const QString& typed, const QString& separator, const QString& name, int limit, bool* cut) {
    const QString whole = typed + separator + name;
    const bool over = limit > 0 && db::characterCount(whole) > limit;
    if (cut)
        *cut = over;
    if (!over)
        return whole;
    // The typed part gives way first, then the name goes alone.
    const int room = limit - db::characterCount(separator) - db::characterCount(name);
    if (room >= 0)
        return db::firstCharacters(typed, room).trimmed() + separator + name;
    return db::firstCharacters(name, limit);
}

void refuseMarkup(QWidget* control) {
    QWidget* c = limitedControl(control);
    if (!c)
        return;
    c->setProperty(kNoMarkup, true);
    if (auto* e = qobject_cast<QLineEdit*>(c))
        setLineRule(e, new MarkupRule(e));
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        guardBox(p);
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        guardBox(t);
}

QString markupRefusal(const QString& caption, const QString& text) {
    return hasMarkup(text) ? markupRefused(caption) : QString();
}

void holdDigits(QLineEdit* edit) {
    if (edit)
        setLineRule(edit, new DigitsRule(edit));
}

} // namespace orv
