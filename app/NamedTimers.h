// The process-wide list of named stopwatches behind Common's timer methods.
//
// Time comes from pf::clock(), so tests drive it with a ManualClock; the
// texts in the log lines use the local wall-clock time.
//
// A paused timer reports the time it had when it was paused: reading it, or
// pausing the group a second time, never counts the paused time. Pausing
// nests: the background and the settings screen each pause the group, and
// the timers run again only when every pause has been resumed (a background
// trip while the settings are open must not restart the training clock
// under them). A resume without a pause does nothing. Timers started while
// the group is paused run from their start, as before the nesting.
//
// Thread safety: one mutex guards the list. The search worker reads a timer
// (with logging) while the main thread may create, pause or erase others.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "app/TimerInstance.h"

class NamedTimers {
public:
    // A second start under an existing name is ignored (not restarted, not logged).
    void initTimerInstance(const std::string& name, bool log, const std::string& label);
    // Elapsed seconds; 0 for an unknown name. Does not change the timer.
    float tickTimerInstance(const std::string& name, bool log, const std::string& label);
    void resetTimerInstance(const std::string& name, bool log);
    void eraseTimerInstance(const std::string& name, bool log);
    void pauseTimersInstances(bool pause);
    bool hasTimer(const std::string& name) const;
    // How many pauses are not resumed yet.
    int pauseDepth() const;

    // The local time formatted with strftime; an empty format means
    // "%Y%m%d-%H%M%S". At most 79 characters.
    static std::string getTimeString(const std::string& format);

private:
    TimerInstance* find(const std::string& name);
    float elapsedOf(const TimerInstance& timer) const;
    float tickLocked(TimerInstance& timer, bool log, const std::string& label);

    mutable std::mutex m_mutex;
    std::vector<TimerInstance> m_timers;
    int m_pauseDepth = 0;
};
