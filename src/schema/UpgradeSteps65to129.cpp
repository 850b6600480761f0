// Upgrade steps 65 to 129 of the main database.
#include "UpgradeSteps.h"

namespace orv::schema {

void appendSteps65to129(std::vector<UpgradeStep>& steps) {
    Q_UNUSED(steps);
}

} // namespace orv::schema
