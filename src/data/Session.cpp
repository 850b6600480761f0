/*
 * Keeps one process-wide Session, which reset overwrites in place, so references stay valid.
 */
#include "Session.h"

namespace orv {

Session& Session::current() {
    static Session s;
    return s;
}

void Session::reset() { current() = Session{}; }

} // namespace orv
