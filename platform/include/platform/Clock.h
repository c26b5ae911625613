// The one clock that the frame loop, actions, schedules and the application's
// timers read. Tests install a ManualClock and step time themselves; worker
// threads keep running in real time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace pf {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic microseconds from an arbitrary start. Thread-safe.
    virtual int64_t nowMicros() const = 0;
};

// Steady real time.
class SystemClock final : public Clock {
public:
    int64_t nowMicros() const override;
};

// Time that moves only when advanced. Thread-safe.
class ManualClock final : public Clock {
public:
    int64_t nowMicros() const override { return m_now.load(); }
    void advance(double seconds) { m_now.fetch_add(static_cast<int64_t>(seconds * 1e6)); }
    void advanceMicros(int64_t micros) { m_now.fetch_add(micros); }

private:
    std::atomic<int64_t> m_now{1'000'000'000};
};

// The installed clock (a SystemClock until replaced).
const Clock& clock();
void setClock(std::shared_ptr<Clock> clock);
// Seconds as a double, for convenience.
inline double nowSeconds() { return clock().nowMicros() / 1e6; }

// The wall clock's present moment as ISO 8601 UTC text, "2027-01-04T12:00:00Z"
// (the analytics lines, the takes' index); not the clock above, which only
// measures intervals.
std::string utcTimestamp();

}  // namespace pf
