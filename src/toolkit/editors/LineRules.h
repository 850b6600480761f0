#pragma once
// The rule a line edit's guard asks after the field's length and before the
// window's own validator (a figure field's rule): the text and figure guards
// of every window use it.
#include <QString>
#include <QValidator>

class QLineEdit;

namespace orv {

class LineRule : public QValidator {
public:
    using QValidator::QValidator;
    // The refusal of a text validate() finds Invalid, naming the field.
    virtual QString refusal(const QString& input) const = 0;
};

// Puts the line edit under the toolkit's guard (no length limit unless one
// is set) with the rule, which becomes a child of the edit. The guard
// checks every change in this order: the length, the rule, the window's
// validator (one it had, or one it sets later). A user's change the length
// or the rule refuses is taken back and told naming the field.
void setLineRule(QLineEdit* edit, LineRule* rule);

} // namespace orv
