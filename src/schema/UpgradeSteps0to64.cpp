// Upgrade steps 0 to 64 of the main database.
#include "UpgradeSteps.h"

namespace orv::schema {

void appendSteps0to64(std::vector<UpgradeStep>& steps) {
    Q_UNUSED(steps);
}

} // namespace orv::schema
