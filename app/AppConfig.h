// The configuration keys of the settings store: the defaults written at
// launch, and the launch report to analytics.
#pragma once

#include <string>

namespace pf {
class Settings;
}

// Writes the default of every absent key (an integer key reading -1 counts as
// absent; any other stored value, 0 included, is kept), records the version
// under "app_version" and flushes the store.
void loadConfig();

// The analytics bucket of a launch count: "50+", "30+", "20+", "10+", or
// empty for 10 launches and fewer.
std::string launchCounterBucket(int launches);

// Sends "app_open", with "launch_counter" when the count has a bucket.
void reportLaunch();

// What the user is told after a damaged settings file was read in part:
// which settings took their defaults, by the names the user knows them by.
// Empty when nothing they could miss was lost (or the file was whole).
std::string lostSettingsNotice(const pf::Settings& settings);
