#pragma once
// The key filter of the number edits: a point becomes a comma, only digits,
// comma, minus and the editing keys pass (CheckFloatFormat's rule).
#include "toolkit/editors/Checks.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

namespace orv {

class NumberKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->text().size() != 1 || !k->text().at(0).isPrint())
            return false;
        const QChar in = k->text().at(0);
        const QChar out = CheckFloatFormat(in);
        if (out.isNull())
            return true;
        if (out != in) {
            if (auto* edit = qobject_cast<QLineEdit*>(o))
                edit->insert(QString(out));
            return true;
        }
        return false;
    }
};

} // namespace orv
