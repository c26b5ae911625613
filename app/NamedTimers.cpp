#include "app/NamedTimers.h"

#include <algorithm>
#include <ctime>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace {

// ctime's text ends with a line break, which the log lines rely on.
std::string localTimeText() {
    const std::time_t now = std::time(nullptr);
    char buffer[64];
    std::tm local{};
    localtime_r(&now, &local);
    if (!asctime_r(&local, buffer)) return "?\n";
    return buffer;
}

}  // namespace

TimerInstance* NamedTimers::find(const std::string& name) {
    auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const TimerInstance& t) { return t.name == name; });
    return it == m_timers.end() ? nullptr : &*it;
}

float NamedTimers::elapsedOf(const TimerInstance& timer) const {
    if (timer.paused) return static_cast<float>(timer.accumulated);
    const int64_t running = pf::clock().nowMicros() - timer.start;
    return static_cast<float>(timer.accumulated + static_cast<double>(running) / 1'000'000.0);
}

float NamedTimers::tickLocked(TimerInstance& timer, bool log, const std::string& label) {
    const float elapsed = elapsedOf(timer);
    if (log) {
        pf::log("\n\t%s %s at %s \telapsed: %f", timer.name.c_str(), label.c_str(), localTimeText().c_str(), elapsed);
    }
    return elapsed;
}

void NamedTimers::initTimerInstance(const std::string& name, bool log, const std::string& /*label*/) {
    std::lock_guard lock(m_mutex);
    if (find(name)) return;
    m_timers.push_back(TimerInstance{name, pf::clock().nowMicros(), 0.0, false});
    if (log) pf::log("\n\t%s : %s", name.c_str(), localTimeText().c_str());
}

float NamedTimers::tickTimerInstance(const std::string& name, bool log, const std::string& label) {
    std::lock_guard lock(m_mutex);
    TimerInstance* timer = find(name);
    return timer ? tickLocked(*timer, log, label) : 0.f;
}

void NamedTimers::resetTimerInstance(const std::string& name, bool log) {
    std::lock_guard lock(m_mutex);
    TimerInstance* timer = find(name);
    if (!timer) return;
    if (log) tickLocked(*timer, true, "is reseted");
    timer->start = pf::clock().nowMicros();
    timer->accumulated = 0.0;
}

void NamedTimers::eraseTimerInstance(const std::string& name, bool log) {
    std::lock_guard lock(m_mutex);
    TimerInstance* timer = find(name);
    if (!timer) return;
    if (log) tickLocked(*timer, true, "erase");
    m_timers.erase(m_timers.begin() + (timer - m_timers.data()));
}

void NamedTimers::pauseTimersInstances(bool pause) {
    std::lock_guard lock(m_mutex);
    if (pause && ++m_pauseDepth > 1) return;
    if (!pause) {
        if (m_pauseDepth == 0) return;
        if (--m_pauseDepth > 0) return;
    }
    const int64_t now = pf::clock().nowMicros();
    for (TimerInstance& timer : m_timers) {
        if (pause && !timer.paused) {
            timer.accumulated = static_cast<double>(elapsedOf(timer));
            timer.paused = true;
        } else if (!pause && timer.paused) {
            timer.paused = false;
            timer.start = now;
        }
    }
}

int NamedTimers::pauseDepth() const {
    std::lock_guard lock(m_mutex);
    return m_pauseDepth;
}

bool NamedTimers::hasTimer(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const TimerInstance& t) { return t.name == name; });
}

std::string NamedTimers::getTimeString(const std::string& format) {
    const std::string& used = format.empty() ? std::string("%Y%m%d-%H%M%S") : format;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[80];
    const size_t length = std::strftime(buffer, sizeof buffer, used.c_str(), &local);
    std::string result(buffer, length);
    pf::log("time to string: %s", result.c_str());
    return result;
}
