/*
 * Changes the speed of mono 16-bit samples by feeding a sonic stream block by block and collecting
 * its output after each block.
 */
#include "audio/Slow.h"

#include <algorithm>
#include <cstddef>

#include <sonic.h>

namespace audio {

std::vector<int16_t> changeSpeed(const std::vector<int16_t>& samples, int sampleRate, float speed) {
    // Input that cannot be stretched, or needs no stretching, comes back as a plain copy.
    if (speed == 1.f || samples.empty() || sampleRate <= 0 || speed <= 0) return samples;
    sonicStream stream = sonicCreateStream(sampleRate, 1);
    if (!stream) return samples;
    sonicSetSpeed(stream, speed);
    std::vector<int16_t> result;
    // For 16000 samples at speed 0.5 this reserves 32000 + 4096.
    result.reserve(static_cast<size_t>(static_cast<float>(samples.size()) / speed) + 4096);
    std::vector<short> chunk(4096);
    auto drain = [&] {
        for (int got; (got = sonicReadShortFromStream(stream, chunk.data(), static_cast<int>(chunk.size()))) > 0;)
            result.insert(result.end(), chunk.begin(), chunk.begin() + got);
    };
    // NOTE: sonic takes a non-const pointer but does not write through it.
    std::vector<short> input(samples.begin(), samples.end());
    for (size_t at = 0; at < input.size(); at += 4096) {
        const int count = static_cast<int>(std::min<size_t>(4096, input.size() - at));
        sonicWriteShortToStream(stream, input.data() + at, count);
        drain();
    }
    // sonic holds back samples until it has enough to work on; without the flush the end would be
    // missing.
    sonicFlushStream(stream);
    drain();
    sonicDestroyStream(stream);
    return result;
}

}  // namespace audio
