// Private helpers shared by the driver and the script runner.
#pragma once

#include <string>

namespace pf {

// What keeps the application from being idle, in words ("a worker is busy,
// 2 queued main-thread functions"); empty when it is idle.
std::string describeBusy();

}  // namespace pf
