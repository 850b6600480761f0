#pragma once
// The small control makers of the contractors console's tabs and forms: a
// date picker with its calendar and a combo sized between its width and 220.
#include "toolkit/editors/NamedWidgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <algorithm>

namespace orv::contractors {

inline QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = named(new QDateEdit(parent), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

inline QComboBox* combo(QWidget* parent, const char* name, int width = 150) {
    auto* c = named(new QComboBox(parent), name);
    c->setMinimumWidth(width);
    c->setMaximumWidth(std::max(width, 220));
    return c;
}

} // namespace orv::contractors
