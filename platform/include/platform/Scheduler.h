// Repeating callbacks per target, the action manager's tick, and the
// thread-safe queue of functions to run on the main thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace pf {

class Node;
class Action;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffe;

    Scheduler();
    ~Scheduler();

    // Per-target callbacks. The target is held weakly: a freed target's
    // callbacks disappear. A paused target's callbacks wait, as do those of a
    // target that is not running (not in the scene on screen). Time close to
    // due by less than 10 microseconds counts as due.
    void schedule(Callback callback, Node* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, Node* target);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const std::string& key, Node* target) const;

    // Actions (used by Node::runAction).
    void addAction(const Ptr<Action>& action, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(const Ptr<Action>& action);
    void removeActionByTag(int tag, Node* target);
    size_t getNumberOfRunningActionsInTarget(Node* target) const;
    // Running actions other than endless ones (RepeatForever), over all targets.
    size_t getNumberOfFiniteActions() const;

    // Advances everything by dt seconds (called by Director::mainLoop).
    // Returns whether anything ran: a callback fired or an action stepped
    // (a step that only waits inside a delay does not count).
    bool update(float dt);
    // Seconds until the next callback of an active target is due or one of
    // its actions ends a rest (Action::secondsOfRest); 0 when an action
    // changes something every frame or a callback fires every frame; a
    // negative value when nothing is due at all. The window loop sleeps this long.
    double secondsUntilNextTick() const;

    // --- Main-thread queue ---------------------------------------------------
    // Any thread may post; the main loop runs the functions in posting order
    // at the start of the next frame. A function posted while the queue is
    // being drained runs in the following frame.
    void performFunctionInMainThread(std::function<void()> function);
    // Runs what is queued now (called by Director::mainLoop). Returns how
    // many functions ran.
    size_t runFunctionsToPerform();
    size_t pendingFunctions() const;
    // Called (under the queue's lock, from the posting thread) after each
    // post, so a main loop asleep in its event wait wakes up. Must be
    // thread-safe and quick.
    void setWakeHook(std::function<void()> hook);

private:
    struct Entry;
    struct ActionEntry;
    static float stepFor(int64_t& startMicros, int64_t nowMicros, float dt);
    std::vector<Entry> m_entries;
    std::vector<ActionEntry> m_actions;
    bool m_updating = false;
    mutable std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_queue;
    std::function<void()> m_wakeHook;
};

}  // namespace pf
