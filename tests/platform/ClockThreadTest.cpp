#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Clock.h"

TEST(ClockThreadTest, WorkersReadTheClockWhileTheMainThreadReplacesIt) {
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            if (pf::clock().nowMicros() > 0) ++reads;
        }
    });
    while (reads.load() == 0) std::this_thread::yield();
    for (int i = 0; i < 100; ++i) {
        auto manual = std::make_shared<pf::ManualClock>();
        manual->advanceMicros(i);
        pf::setClock(manual);
        EXPECT_EQ(pf::clock().nowMicros(), 1'000'000'000 + i);
    }
    pf::setClock(nullptr);
    stop.store(true);
    reader.join();
}
