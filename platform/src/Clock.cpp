#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <vector>

#include "DirectorAccess.h"
#include "platform/Director.h"

namespace pf {
namespace {

// Worker threads read the clock while the main thread may replace it, so the
// pointer is swapped atomically. Replaced clocks are kept alive for the life
// of the process: a reader may still hold a reference returned by clock().
std::atomic<Clock*> g_clock{nullptr};

std::mutex& keepMutex() {
    static std::mutex* m = new std::mutex();
    return *m;
}

std::vector<std::shared_ptr<Clock>>& keptClocks() {
    static auto* kept = new std::vector<std::shared_ptr<Clock>>();
    return *kept;
}

Clock* systemClock() {
    static SystemClock* c = new SystemClock();
    return c;
}

}  // namespace

int64_t SystemClock::nowMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

const Clock& clock() {
    Clock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : *systemClock();
}

void setClock(std::shared_ptr<Clock> newClock) {
    Clock* raw = newClock ? newClock.get() : systemClock();
    if (newClock) {
        std::lock_guard<std::mutex> lock(keepMutex());
        keptClocks().push_back(std::move(newClock));
    }
    g_clock.store(raw, std::memory_order_release);
    // A new clock has a new time base: the next frame's delta starts now.
    if (Director* director = directorIfExists()) director->restartFrameTiming();
}

std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

}  // namespace pf
