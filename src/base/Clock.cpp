/*
 * Gives the current date and time, or the fixed moment kept in one process-wide QDateTime while
 * that is valid.
 */
#include "Clock.h"

namespace orv {

namespace {
QDateTime& fixedNow() {
    static QDateTime t;
    return t;
}
}

QDateTime Clock::now() {
    const QDateTime& f = fixedNow();
    return f.isValid() ? f : QDateTime::currentDateTime();
}

QDate Clock::today() { return now().date(); }

void Clock::set(const QDateTime& fixed) { fixedNow() = fixed; }

void Clock::reset() { fixedNow() = QDateTime(); }

} // namespace orv
