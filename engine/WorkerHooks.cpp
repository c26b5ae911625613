#include "engine/WorkerHooks.h"

namespace {

WorkerHooks withDefaults(WorkerHooks hooks) {
    if (!hooks.setProgress) hooks.setProgress = [](float, unsigned long, unsigned long, std::string_view) {};
    if (!hooks.setupInfo) hooks.setupInfo = [](int, int) {};
    if (!hooks.setCacheReading) hooks.setCacheReading = [] {};
    if (!hooks.setFiltresApplying) hooks.setFiltresApplying = [] {};
    if (!hooks.tickTimer) hooks.tickTimer = [](const std::string&, bool, const std::string&) {};
    if (!hooks.postToMainThread) hooks.postToMainThread = main_thread_default::post;
    if (hooks.progressEvery == 0) hooks.progressEvery = 1;
    return hooks;
}

WorkerHooks& installed() {
    static WorkerHooks hooks = withDefaults({});
    return hooks;
}

bool& progressInstalled() {
    static bool installed = false;
    return installed;
}

}  // namespace

void setWorkerHooks(WorkerHooks hooks) {
    progressInstalled() = bool(hooks.setProgress);
    installed() = withDefaults(std::move(hooks));
}

bool progressReported() { return progressInstalled(); }

const WorkerHooks& workerHooks() { return installed(); }

void postEngineEvent(const std::string& eventName, std::shared_ptr<const void> keepAlive) {
    workerHooks().postToMainThread(
        [eventName, keepAlive = std::move(keepAlive)] { main_thread_default::dispatch(eventName); });
}
