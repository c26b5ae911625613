// The configuration keys of the settings store: the defaults written at
// launch, and the launch report to analytics.
#pragma once

#include <string>

// Writes the default of every absent key (an integer key reading -1 counts as
// absent; any other stored value, 0 included, is kept), records the version
// under "app_version" and flushes the store.
void loadConfig();

// The analytics bucket of a launch count: "50+", "30+", "20+", "10+", or
// empty for 10 launches and fewer.
std::string launchCounterBucket(int launches);

// Sends "app_open", with "launch_counter" when the count has a bucket.
void reportLaunch();
