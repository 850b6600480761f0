#pragma once
// The program's hint timings: how long the mouse rests on a control before
// its hint shows, and how long the hint then stays. The main menu and the
// windows that want quick hints set them when they show; they hold for the
// rest of the run, in every window.
namespace orv {

struct HintTimings {
    int showMs = -1;   // -1: not set yet (the platform's own)
    int hideMs = -1;
    bool operator==(const HintTimings&) const = default;
};

// From now on every hint of the program shows after showMs and hides after
// hideMs. The pause before showing is the one the program style answers
// (SH_ToolTip_WakeUpDelay); the stay is kept by an application-wide filter.
void setHintTimings(int showMs, int hideMs);
HintTimings hintTimings();

} // namespace orv
