#pragma once
// A watcher of every print laid out, with the rows it read: the tests that
// make the windows' prints look at what each one draws. None is set in the
// program's own run.
#include "ReportEngine.h"

#include <functional>

namespace orv::reports {

using RenderWatch = std::function<void(const RenderedReport& printed, const ReportData& read)>;
// Sets the watcher (an empty one: none); it is called after each print is
// laid out, before it goes to its device.
void setRenderWatch(RenderWatch watch);

} // namespace orv::reports
