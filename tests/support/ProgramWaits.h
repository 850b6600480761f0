#pragma once
// How long a test waits for a program it starts (orvantia, orvantia-setup).
// Under AddressSanitizer the programs start and run several times slower (a
// cold start of the instrumented program takes half a minute on a busy
// machine), so every wait there is that much longer; the plain build keeps
// its waits.
namespace orv::test {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kProgramWaitFactor = 4;
#else
constexpr int kProgramWaitFactor = 1;
#endif

constexpr int programWaitMs(int ms) { return ms * kProgramWaitFactor; }

} // namespace orv::test
