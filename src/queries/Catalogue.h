#pragma once

namespace orv {
class AreaRegistry;
namespace queries {

// The families of named queries not yet in an area's own library: the
// core's, the other databases', the attached documents' and those of the
// areas still to come. Each goes in under its own id, as an area's does.
void registerQueryFamilies(AreaRegistry& areas);

} // namespace queries
} // namespace orv
