// The window's frame loop without SDL: when to sleep, for how long, and when
// a frame is worth drawing. The window backend gives it a wait on SDL's event
// queue; tests give it a wait that advances a ManualClock.
#pragma once

#include <cstdint>
#include <functional>

namespace pf {

class FrameLoop {
public:
    // Waits up to `seconds` for input (or a worker's wake-up) and hands what
    // came to the scene. Returns whether anything came.
    using Wait = std::function<bool(double seconds)>;
    // NOTE: an idle loop still wakes this often; it draws nothing then, but
    // a wake-up that got lost somewhere cannot freeze the window for good.
    static constexpr double kLongestSleep = 1.0;

    explicit FrameLoop(Wait wait) : m_wait(std::move(wait)) {}

    // Sleeps until the next frame is due (an animation's next frame, the
    // next scheduled callback) or input arrives, but at most kLongestSleep.
    // Then, when due, runs one frame and draws it if it changed anything.
    // Frames follow each other no closer than the animation interval.
    // Returns whether a frame ran.
    bool runOnce();

private:
    Wait m_wait;
    int64_t m_lastFrameMicros = INT64_MIN;
};

}  // namespace pf
