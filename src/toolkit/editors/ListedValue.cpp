#include "toolkit/editors/ListedValue.h"
#include "toolkit/editors/FieldLeaving.h"

#include "toolkit/editors/FieldNote.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace orv {

namespace {

constexpr const char* kListedCaption = "orvListedCaption";
// Found by name: the guard has no meta-object of its own to be cast to.
constexpr const char* kGuardName = "orvListedValueGuard";

// Takes what the user typed as the list's item, or refuses it, when the user
// leaves the field or presses Enter or Tab in it; the text held when the
// user came in is what a refusal goes back to.
class ListedValueGuard : public QObject {
public:
    explicit ListedValueGuard(QComboBox* cb) : QObject(cb), m_cb(cb), m_entered(cb->currentText()) {
        setObjectName(QString::fromLatin1(kGuardName));
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Show:
            // Ahead of the window's own handlers of the field, which then
            // meet an item or the text the user came in with.
            if (o == m_cb)
                QTimer::singleShot(0, this, [this] {
                    m_cb->installEventFilter(this);
                    if (m_cb->lineEdit())
                        m_cb->lineEdit()->installEventFilter(this);
                });
            break;
        case QEvent::FocusIn:
            // (Back from the list's own pop-up the user is still in the field.)
            if (entersField(static_cast<QFocusEvent*>(e))) {
                m_entered = m_cb->currentText();
                m_typing = false;
            }
            break;
        case QEvent::FocusOut:
            if (leavesField(m_cb, static_cast<QFocusEvent*>(e)))
                take();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab)
                take();
            else
                m_typing = true;
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(o, e);
    }

    // What the user typed when the list does not hold it and it is not what
    // the field showed: the refusal, else empty.
    QString pending() const {
        const QString typed = m_cb->currentText();
        if (typed.trimmed() == m_entered.trimmed())
            return {};
        return listedValueRefusal(m_cb, typed);
    }

private:
    void take() {
        m_typing = false;
        const QString typed = m_cb->currentText();
        if (typed.trimmed().isEmpty() || typed == m_entered)
            return;
        const int item = listedItemFor(m_cb, typed);
        if (item >= 0) {
            if (m_cb->itemText(item) != typed) {
                m_cb->setCurrentIndex(item);
                m_cb->setEditText(m_cb->itemText(item));
            }
            m_entered = m_cb->itemText(item);
            return;
        }
        const QString refusal = listedValueRefusal(m_cb, typed);
        const int back = m_cb->findText(m_entered, Qt::MatchFixedString);
        if (back >= 0 && m_cb->itemText(back) == m_entered)
            m_cb->setCurrentIndex(back);
        m_cb->setEditText(m_entered);
        tellAtField(m_cb, refusal);
    }

public:
    // What the window shows in the field (a stored value read after the
    // field took the focus) is what a refusal goes back to; what the user
    // types is not.
    void follow(QLineEdit* line) {
        connect(line, &QLineEdit::textChanged, this, [this, line] {
            if (!line->isModified() && !m_typing)
                m_entered = line->text();
        });
    }

private:
    QComboBox* m_cb;
    QString m_entered;
    // Keys typed since the user came in or the text was taken (the list's
    // completion then fills the text as the program would).
    bool m_typing = false;
};

} // namespace

QString notInListText(const QString& caption, const QString& text) {
    return QStringLiteral("«%1»: \"%2\" non è nell'elenco. Scegliere un valore dell'elenco.").arg(caption, text.trimmed());
}

int listedItemFor(const QComboBox* cb, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return -1;
    int begins = -1;
    for (int i = 0; i < cb->count(); ++i) {
        const QString item = cb->itemText(i);
        if (item.compare(t, Qt::CaseInsensitive) == 0)
            return i;
        if (item.startsWith(t, Qt::CaseInsensitive)) {
            if (begins >= 0 && cb->itemText(begins).compare(item, Qt::CaseInsensitive) != 0)
                begins = -2;   // more than one: the text names none of them
            else if (begins == -1)
                begins = i;
        }
    }
    return begins >= 0 ? begins : -1;
}

QString listedValueRefusal(const QComboBox* cb, const QString& text) {
    if (text.trimmed().isEmpty() || listedItemFor(cb, text) >= 0)
        return {};
    // A list that could not be read refuses nothing.
    bool listed = false;
    for (int i = 0; i < cb->count() && !listed; ++i)
        listed = !cb->itemText(i).trimmed().isEmpty();
    if (!listed)
        return {};
    return notInListText(cb->property(kListedCaption).toString(), text);
}

void holdListedValue(QComboBox* cb, const QString& caption) {
    if (!cb)
        return;
    const bool held = isListedValueHeld(cb);
    cb->setProperty(kListedCaption, caption);
    if (held)
        return;
    cb->setEditable(true);
    cb->setInsertPolicy(QComboBox::NoInsert);
    auto* guard = new ListedValueGuard(cb);
    cb->installEventFilter(guard);
    if (cb->lineEdit()) {
        cb->lineEdit()->installEventFilter(guard);
        guard->follow(cb->lineEdit());
    }
}

bool tellListedRefusalIn(QWidget* window) {
    if (!window)
        return false;
    for (QComboBox* cb : window->findChildren<QComboBox*>()) {
        if (!isListedValueHeld(cb) || !cb->isVisibleTo(window))
            continue;
        const auto* guard = static_cast<const ListedValueGuard*>(
            cb->findChild<QObject*>(QString::fromLatin1(kGuardName), Qt::FindDirectChildrenOnly));
        if (const QString no = guard ? guard->pending() : QString(); !no.isEmpty()) {
            tellAtField(cb, no);
            return true;
        }
    }
    return false;
}

bool isListedValueHeld(const QComboBox* cb) { return cb && cb->property(kListedCaption).isValid(); }

} // namespace orv
