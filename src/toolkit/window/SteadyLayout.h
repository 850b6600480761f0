#pragma once
// Layouts that stay put while a form is filled in: a control that shows only
// once an earlier choice is made keeps its room while hidden, so that what is
// already on screen does not move when it appears.
#include <initializer_list>

class QWidget;

namespace orv {

void keepPlaceWhenHidden(std::initializer_list<QWidget*> widgets);
// One step of a blink: the widgets show when the first was hidden and hide
// when it showed, each in the room it keeps while hidden.
void blinkInPlace(std::initializer_list<QWidget*> widgets);

} // namespace orv
