// Synthetic signals for the analysis tests: tones of a known pitch, sweeps,
// silences with a little noise, and espeak-ng's speech.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace signals {

constexpr double kPi = 3.14159265358979323846;

// A tone with a few harmonics (like a voice), at an amplitude in dBFS.
inline void appendTone(std::vector<int16_t>& out, int rate, double hz, double seconds, double dbfs = -12) {
    const double amplitude = 32767 * std::pow(10, dbfs / 20);
    const auto count = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double v =
            0.6 * std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t) + 0.1 * std::sin(6 * kPi * hz * t);
        out.push_back(static_cast<int16_t>(amplitude * v));
    }
}

// A tone whose pitch rises exponentially from `from` to `to` Hz.
inline void appendSweep(std::vector<int16_t>& out, int rate, double from, double to, double seconds) {
    const auto count = static_cast<size_t>(seconds * rate);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double hz = from * std::pow(to / from, static_cast<double>(i) / static_cast<double>(count));
        phase += 2 * kPi * hz / rate;
        out.push_back(static_cast<int16_t>(8000 * (0.7 * std::sin(phase) + 0.3 * std::sin(2 * phase))));
    }
}

// Room noise far below the speech (about -70 dBFS).
inline void appendQuiet(std::vector<int16_t>& out, int rate, double seconds, unsigned seed = 7) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> noise(-10, 10);
    for (size_t i = 0, n = static_cast<size_t>(seconds * rate); i < n; ++i)
        out.push_back(static_cast<int16_t>(noise(generator)));
}

}  // namespace signals
