#include "RegistriesArea.h"

namespace orv::registries {

void registerRegistriesArea(AreaRegistry& areas) {
    Q_UNUSED(areas);
}

} // namespace orv::registries
