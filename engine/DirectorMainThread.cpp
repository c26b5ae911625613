// The workers' main thread in a program with the scene layer: the director's
// scheduler runs posted tasks at the start of a frame, and engine events go
// to the director's event dispatcher, where the scenes listen.
#include "engine/WorkerHooks.h"
#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/Scheduler.h"

namespace main_thread_default {

void post(std::function<void()> task) {
    pf::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(task));
}

void dispatch(const std::string& eventName) {
    pf::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

}  // namespace main_thread_default
