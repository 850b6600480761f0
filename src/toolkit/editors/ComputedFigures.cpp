#include "toolkit/editors/ComputedFigures.h"
#include "toolkit/editors/FieldLeaving.h"

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "toolkit/editors/FigureLimits.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSpinBox>

#include <vector>

namespace orv {

namespace {

// What a typed field's computed figures hold, kept as a child of the field:
// the refusals, and the figure the field held when the user came into it.
class ComputedFigures : public QObject {
public:
    explicit ComputedFigures(QLineEdit* edit) : QObject(edit) {
        setObjectName(QStringLiteral("orvComputedFigures"));
        entered = edit->text();
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // The user comes into the field, or begins to type in it: the figure
        // it holds (the program's, or one taken) is the one it goes back to.
        // A text the user is changing is none (focus back from a message
        // box or a menu in the middle of the typing).
        auto* edit = qobject_cast<QLineEdit*>(o);
        if (!edit || edit->isModified())
            return false;
        if ((e->type() == QEvent::FocusIn && entersField(static_cast<QFocusEvent*>(e))) ||
            e->type() == QEvent::KeyPress)
            entered = edit->text();
        return false;
    }
    std::vector<ComputedRefusal> refusals;
    QString entered;
};

ComputedFigures* computedOf(QLineEdit* edit) {
    return edit ? edit->findChild<ComputedFigures*>(QStringLiteral("orvComputedFigures"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

} // namespace

QString computedTooLarge(const QString& caption, const QString& what) {
    return QStringLiteral("Numero troppo grande in «%1»: %2 che ne risulta sarebbe troppo grande per essere "
                          "registrato. Nulla è stato registrato.")
        .arg(caption, what);
}

QString computedBeyond(const QString& caption, const QString& what, const Decimal& value, const ColumnRef& column,
                       bool invoiceDigits) {
    const QString no = computedTooLarge(caption, what);
    if (value.abs() >= Decimal::max() - Decimal(1))
        return no;
    if (invoiceDigits && !overlargeFigure(caption, value).isEmpty())
        return no;
    if (!figureBeyondColumn(caption, value, column).isEmpty())
        return no;
    return {};
}

void holdComputedFigure(QLineEdit* typed, ComputedRefusal refusal) {
    if (!typed || !refusal)
        return;
    ComputedFigures* c = computedOf(typed);
    if (!c)
        c = new ComputedFigures(typed);
    c->refusals.push_back(std::move(refusal));
}

bool leaveTypedFigure(QLineEdit* typed) {
    if (!typed || !leaveFigureTold(typed).ok())
        return false;
    ComputedFigures* c = computedOf(typed);
    if (!c)
        return true;
    for (const ComputedRefusal& refusal : c->refusals) {
        const QString no = refusal(typed);
        if (no.isEmpty())
            continue;
        // The field is back at its figure before the refusal is told (the
        // message's closing may give the field its focus back).
        const QString back = c->entered;
        typed->setText(back);
        typed->setModified(false);
        Prompter::instance().message(no, Prompter::Kind::Warning);
        c->entered = back;
        return false;
    }
    c->entered = typed->text();
    return true;
}

namespace {

// The count a spin box held when the user came into it (the program's, or
// one that stood when it was last left).
class EnteredCount : public QObject {
public:
    explicit EnteredCount(QSpinBox* spin) : QObject(spin), entered(spin->value()) { spin->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn && entersField(static_cast<QFocusEvent*>(e)))
            entered = static_cast<QSpinBox*>(o)->value();
        return false;
    }
    int entered;
};

} // namespace

void holdComputedCount(QSpinBox* typed, std::function<QString()> refusal) {
    if (!typed || !refusal)
        return;
    auto* kept = new EnteredCount(typed);
    QObject::connect(typed, &QAbstractSpinBox::editingFinished, kept, [typed, kept, refusal = std::move(refusal)] {
        const QString no = refusal();
        if (no.isEmpty()) {
            kept->entered = typed->value();
            return;
        }
        typed->setValue(kept->entered);
        Prompter::instance().message(no, Prompter::Kind::Warning);
    });
}

} // namespace orv
