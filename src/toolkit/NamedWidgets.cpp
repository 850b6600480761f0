/*
 * Builds controls that the parent widget owns and deletes, each findable by object name.
 */
#include "NamedWidgets.h"

#include <QLineEdit>
#include <QPushButton>

namespace orv {

QLineEdit* namedEdit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Zero must skip the call, since a maximum length of 0 would block typing.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace orv
