#pragma once
// A test program runs several tests one after the other in one process: what
// the program keeps for the rest of a run (the window states its windows
// share, the hint timings, a clock a test fixed) is brought back to how a run
// starts before each test, so that no test changes the next.

namespace orv::test {

// Brings the process back to how the program starts a run; the common test
// main calls it before every test.
void startAfresh();

} // namespace orv::test
