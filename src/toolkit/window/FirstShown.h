#pragma once
// Work of a window's part that only its showing needs (a tab's lists read):
// done at once when the part is on screen, else at the part's first showing,
// once. A tab the user never opens reads nothing.
#include <functional>

class QWidget;

namespace orv {

void whenFirstShown(QWidget* part, std::function<void()> work);

} // namespace orv
