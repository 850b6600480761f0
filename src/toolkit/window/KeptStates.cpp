#include "toolkit/window/KeptStates.h"

#include <map>
#include <string>

namespace orv {

namespace {
// Node-based: a reference given out stays valid while the run lasts.
std::map<std::string, Qt::WindowStates>& states() {
    static std::map<std::string, Qt::WindowStates> m;
    return m;
}
std::map<std::string, int>& choices() {
    static std::map<std::string, int> m;
    return m;
}
} // namespace

Qt::WindowStates& keptWindowState(const char* kind) { return states()[kind]; }

int& keptChoice(const char* kind) { return choices()[kind]; }

void forgetKeptStates() {
    for (auto& [kind, state] : states())
        state = Qt::WindowNoState;
    for (auto& [kind, choice] : choices())
        choice = 0;
}

} // namespace orv
