#pragma once
// How long a test waits for a program it starts (orvantia, orvantia-setup).
// Under AddressSanitizer the programs start and run several times slower (a
// cold start of the instrumented program takes half a minute on a busy
// machine), so every wait there is that much longer; the plain build keeps
// its waits.
#include <QRegularExpression>
#include <QString>

namespace orv::test {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kProgramWaitFactor = 4;
#else
constexpr int kProgramWaitFactor = 1;
#endif

constexpr int programWaitMs(int ms) { return ms * kProgramWaitFactor; }

// The first line of a sanitizer's report (undefined behaviour, a memory
// fault, a leak, the leak check failing) in what a started program wrote to
// its standard error; empty when there is none. Such a report ends the
// program with a code a test of a refused start may expect too (1), or after
// the end a test only waits for: the tests look for the report itself.
inline QString sanitizerReport(const QString& err) {
    static const QRegularExpression report(
        QStringLiteral("^.*(runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|Tracer caught|"
                       "LeakSanitizer has encountered).*$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = report.match(err);
    return m.hasMatch() ? m.captured(0) : QString();
}

} // namespace orv::test
