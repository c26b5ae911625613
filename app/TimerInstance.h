// One named stopwatch of Common's timer list.
#pragma once

#include <cstdint>
#include <string>

struct TimerInstance {
    std::string name;
    int64_t start = 0;         // pf::clock() microseconds when the running interval began
    double accumulated = 0.0;  // seconds counted before that interval
    bool paused = false;       // set while the group is paused
};
