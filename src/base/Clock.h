#pragma once
#include <QDate>
#include <QDateTime>

namespace orv {

// Everything that depends on "today" or "now" asks this clock, so that
// tests can set the date.
class Clock {
public:
    static QDateTime now();
    static QDate today();
    // Fixes the clock at a moment (tests); an invalid value frees it again.
    static void set(const QDateTime& fixed);
    static void reset();
};

} // namespace orv
