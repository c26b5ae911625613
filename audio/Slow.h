// Slowed playback without a change of pitch (libsonic's time stretching).
#pragma once

#include <cstdint>
#include <vector>

namespace audio {

// The samples at `speed` times their pace (0.75, 0.5; 1 returns a copy),
// the pitch kept: the result lasts about 1 / speed as long.
std::vector<int16_t> changeSpeed(const std::vector<int16_t>& samples, int sampleRate, float speed);

}  // namespace audio
