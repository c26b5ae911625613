// Scheduler: per-target timed callbacks, the action manager and the
// main-thread queue. Entries are never erased while update() walks them; they
// are marked dead and swept afterwards, so callbacks may schedule, unschedule,
// run or stop actions and free nodes freely.
#include "platform/Scheduler.h"

#include <algorithm>

#include "DirectorAccess.h"
#include "platform/Actions.h"
#include "platform/Clock.h"
#include "platform/Node.h"

namespace pf {

struct Scheduler::Entry {
    WeakPtr<Node> target;
    Node* raw = nullptr;  // identity only; may dangle once target expired
    std::string key;
    Callback callback;
    float interval = 0.f;
    unsigned repeat = 0;
    float delay = 0.f;
    float elapsed = 0.f;
    unsigned timesExecuted = 0;
    bool useDelay = false;
    bool dead = false;
    int64_t startMicros = 0;  // counts from here in its first update
};

struct Scheduler::ActionEntry {
    WeakPtr<Node> target;
    Node* raw = nullptr;
    Ptr<Action> action;
    bool dead = false;
    int64_t startMicros = 0;
};

namespace {

// A target's timers and actions advance only while it is in the running tree
// and not paused.
bool isActiveTarget(const Node& node) { return node.isRunning() && !node.isPaused(); }

// Frame times summed in floats fall a hair short of round intervals; a tick
// this close to due is due.
constexpr float kTimeEpsilon = 1e-5f;

template <class T>
void sweep(std::vector<T>& entries) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const T& e) { return e.dead; }), entries.end());
}

}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Destroying callbacks and actions may free nodes, whose destructors
    // reach back here; let them find empty, valid lists.
    std::vector<Entry> entries;
    entries.swap(m_entries);
    std::vector<ActionEntry> actions;
    actions.swap(m_actions);
    std::vector<std::function<void()>> queue;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        queue.swap(m_queue);
    }
}

// --- Timed callbacks -------------------------------------------------------------

void Scheduler::schedule(Callback callback, Node* target, float interval, unsigned repeat, float delay,
                         const std::string& key) {
    PF_ASSERT(target, "Scheduler::schedule: a schedule needs a target node");
    PF_ASSERT(callback, "Scheduler::schedule: the callback is empty");
    unschedule(key, target);
    Entry entry;
    entry.target = target->weak_from_this();
    entry.raw = target;
    entry.key = key;
    entry.callback = std::move(callback);
    entry.interval = std::max(0.f, interval);
    entry.repeat = repeat;
    entry.delay = std::max(0.f, delay);
    entry.useDelay = delay > 0.f;
    entry.startMicros = clock().nowMicros();
    m_entries.push_back(std::move(entry));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    for (Entry& entry : m_entries) {
        if (entry.raw == target && entry.key == key) entry.dead = true;
    }
    if (!m_updating) sweep(m_entries);
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (Entry& entry : m_entries) {
        if (entry.raw == target) entry.dead = true;
    }
    if (!m_updating) sweep(m_entries);
}

bool Scheduler::isScheduled(const std::string& key, Node* target) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return !e.dead && e.raw == target && e.key == key && !e.target.expired();
    });
}

// --- Actions ---------------------------------------------------------------------

void Scheduler::addAction(const Ptr<Action>& action, Node* target) {
    PF_ASSERT(action && target, "Scheduler::addAction: needs an action and a target");
    for (const ActionEntry& entry : m_actions) {
        PF_ASSERT(entry.dead || entry.action != action,
                  "Scheduler::addAction: the action is already running; run a clone() of it instead");
    }
    ActionEntry entry;
    entry.target = target->weak_from_this();
    entry.raw = target;
    entry.action = action;
    entry.startMicros = clock().nowMicros();
    m_actions.push_back(entry);
    action->startWithTarget(target);
}

void Scheduler::removeAllActionsFromTarget(Node* target) {
    for (ActionEntry& entry : m_actions) {
        if (!entry.dead && entry.raw == target) {
            entry.dead = true;
            entry.action->stop();
        }
    }
    if (!m_updating) sweep(m_actions);
}

void Scheduler::removeAction(const Ptr<Action>& action) {
    for (ActionEntry& entry : m_actions) {
        if (!entry.dead && entry.action == action) {
            entry.dead = true;
            entry.action->stop();
        }
    }
    if (!m_updating) sweep(m_actions);
}

void Scheduler::removeActionByTag(int tag, Node* target) {
    for (ActionEntry& entry : m_actions) {
        if (!entry.dead && entry.raw == target && entry.action->getTag() == tag) {
            entry.dead = true;
            entry.action->stop();
            break;
        }
    }
    if (!m_updating) sweep(m_actions);
}

size_t Scheduler::getNumberOfRunningActionsInTarget(Node* target) const {
    return static_cast<size_t>(std::count_if(m_actions.begin(), m_actions.end(), [target](const ActionEntry& e) {
        return !e.dead && e.raw == target && !e.target.expired();
    }));
}

size_t Scheduler::getNumberOfFiniteActions() const {
    size_t count = 0;
    for (const ActionEntry& entry : m_actions) {
        if (entry.dead || entry.action->isEndless()) continue;
        Ptr<Node> target = entry.target.lock();
        if (target && isActiveTarget(*target)) ++count;
    }
    return count;
}

// --- Update ----------------------------------------------------------------------

namespace {

// Fires as often as the elapsed time allows, so a long frame does not lose
// ticks of a repeating timer. Returns false once the entry has run out.
template <class Fire>
bool advanceTimer(float& elapsed, float interval, unsigned repeat, float delay, bool& useDelay, unsigned& timesExecuted,
                  float dt, Fire&& fire) {
    elapsed += dt;
    auto finished = [&] { return repeat != Scheduler::REPEAT_FOREVER && timesExecuted > repeat; };
    if (useDelay) {
        if (elapsed < delay - kTimeEpsilon) return true;
        elapsed -= delay;
        useDelay = false;
        ++timesExecuted;
        if (!fire(delay)) return false;
        if (finished()) return false;
        if (interval <= 0.f) {
            elapsed = 0.f;
            return true;  // an every-frame timer starts with the next frame
        }
    }
    if (interval <= 0.f) {
        elapsed = 0.f;
        ++timesExecuted;
        if (!fire(dt)) return false;
        return !finished();
    }
    while (elapsed >= interval - kTimeEpsilon) {
        elapsed -= interval;
        ++timesExecuted;
        if (!fire(interval)) return false;
        if (finished()) return false;
    }
    return true;
}

}  // namespace

// NOTE: the window loop sleeps while nothing runs, so the frame after a
// tap may be seconds after the frame before it. What the tap scheduled or
// started must not be credited with that sleep (a fade would end in its first
// step, a 0.5 s delay fire at once): each entry counts from when it was added
// or, while its target was inactive, from the frame that last skipped it.
float Scheduler::stepFor(int64_t& startMicros, int64_t nowMicros, float dt) {
    const int64_t frameStart = nowMicros - static_cast<int64_t>(dt * 1e6);
    float step = dt;
    if (startMicros > frameStart) step = std::max(0.f, static_cast<float>(nowMicros - startMicros) / 1e6f);
    startMicros = 0;
    return step;
}

bool Scheduler::update(float dt) {
    bool ran = false;
    const int64_t now = clock().nowMicros();
    m_updating = true;
    // Entries added by callbacks start in the next frame.
    size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_entries[i].dead) continue;
        Ptr<Node> target = m_entries[i].target.lock();
        if (!target) {
            m_entries[i].dead = true;
            continue;
        }
        if (!isActiveTarget(*target)) {
            m_entries[i].startMicros = now;
            continue;
        }
        Entry& e = m_entries[i];
        const float entryDt = stepFor(e.startMicros, now, dt);
        float elapsed = e.elapsed, interval = e.interval, delay = e.delay;
        unsigned repeat = e.repeat, times = e.timesExecuted;
        bool useDelay = e.useDelay;
        // The callback may add entries (reallocating the vector): copy it and
        // refer to the entry by index only.
        Callback callback = e.callback;
        auto fire = [&](float step) {
            ran = true;
            callback(step);
            return !m_entries[i].dead;
        };
        bool alive = advanceTimer(elapsed, interval, repeat, delay, useDelay, times, entryDt, fire);
        Entry& after = m_entries[i];
        if (after.dead) continue;
        after.elapsed = elapsed;
        after.useDelay = useDelay;
        after.timesExecuted = times;
        if (!alive) after.dead = true;
    }

    count = m_actions.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_actions[i].dead) continue;
        Ptr<Node> target = m_actions[i].target.lock();
        if (!target) {
            m_actions[i].dead = true;
            continue;
        }
        if (!isActiveTarget(*target)) {
            m_actions[i].startMicros = now;
            continue;
        }
        const float actionDt = stepFor(m_actions[i].startMicros, now, dt);
        Ptr<Action> action = m_actions[i].action;
        // A step inside a delay changes nothing to draw.
        const bool resting = action->secondsOfRest() > 0.f;
        action->step(actionDt);
        if (!resting || action->isDone() || action->secondsOfRest() <= 0.f) ran = true;
        if (m_actions[i].dead) continue;
        if (action->isDone()) {
            m_actions[i].dead = true;
            action->stop();
        }
    }
    m_updating = false;
    sweep(m_entries);
    sweep(m_actions);
    return ran;
}

double Scheduler::secondsUntilNextTick() const {
    double soonest = -1;
    auto consider = [&soonest](double seconds) {
        seconds = std::max(0.0, seconds);
        if (soonest < 0 || seconds < soonest) soonest = seconds;
    };
    for (const ActionEntry& entry : m_actions) {
        if (entry.dead) continue;
        Ptr<Node> target = entry.target.lock();
        if (target && isActiveTarget(*target)) consider(entry.action->secondsOfRest());
        if (soonest == 0) return 0;
    }
    for (const Entry& entry : m_entries) {
        if (entry.dead) continue;
        Ptr<Node> target = entry.target.lock();
        if (!target || !isActiveTarget(*target)) continue;
        const float due = entry.useDelay ? entry.delay : entry.interval;
        consider(double(due) - double(entry.elapsed));
        if (soonest == 0) break;
    }
    return soonest;
}

// --- Main-thread queue -----------------------------------------------------------

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(std::move(function));
    if (m_wakeHook) m_wakeHook();
}

void Scheduler::setWakeHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_wakeHook = std::move(hook);
}

size_t Scheduler::runFunctionsToPerform() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        batch.swap(m_queue);
    }
    for (auto& function : batch) {
        if (function) function();
    }
    return batch.size();
}

size_t Scheduler::pendingFunctions() const {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.size();
}

}  // namespace pf
