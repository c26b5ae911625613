#include "FrameLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Clock.h"
#include "platform/Director.h"

namespace pf {

bool FrameLoop::runOnce() {
    Director* director = Director::getInstance();
    const int64_t interval = std::max<int64_t>(1, std::llround(director->getAnimationInterval() * 1e6));
    int64_t now = clock().nowMicros();
    if (m_lastFrameMicros == INT64_MIN) m_lastFrameMicros = now - interval;
    const int64_t earliest = m_lastFrameMicros + interval;
    const double due = director->secondsUntilNextFrame();
    int64_t target = due < 0 ? std::numeric_limits<int64_t>::max()
                             : std::max<int64_t>(earliest, m_lastFrameMicros + std::llround(due * 1e6));
    if (now < target) {
        const double sleep = target == std::numeric_limits<int64_t>::max()
                                 ? kLongestSleep
                                 : std::min(kLongestSleep, double(target - now) / 1e6);
        if (m_wait(sleep)) {
            director->setNeedsRedraw();
            target = std::min(target, earliest);
        }
        now = clock().nowMicros();
        if (now < target) return false;
    }
    // Frames stay on the interval's grid when the wait overshot a little, so
    // a millisecond timer granularity does not cost a frame now and then.
    m_lastFrameMicros = (target != std::numeric_limits<int64_t>::max() && now - target < interval) ? target : now;
    if (director->mainLoop(false)) director->drawScene();
    return true;
}

}  // namespace pf
