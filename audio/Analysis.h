// What a learner is shown about a reading: the loudness envelope, the pitch
// contour, where the speech is and where the pauses are, and the figures
// made of them (speaking time, pace, loudness, pitch range).
//
// Everything is computed on 10 ms frames of the signal resampled to 16 kHz.
// Speech is found by an energy and zero-crossing detector of our own (see
// Analysis.cpp); the pitch by a small YIN tracker on the speech frames,
// decimated to 8 kHz; the loudness by libebur128 (integrated, EBU R128).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace audio {

constexpr int kAnalysisRate = 16000;
constexpr double kFrameSeconds = 0.010;
// A silence between speech counts as a pause from this many frames on.
constexpr size_t kPauseFrames = 25;

struct Analysis {
    double durationSeconds = 0;
    // Frames of kFrameSeconds from the start.
    std::vector<float> envelopeDb;  // RMS level, dBFS (-90 for digital silence)
    std::vector<float> pitchHz;     // 0 where no pitch was found (unvoiced, silence)
    std::vector<bool> speech;       // the detector's speech frames, short gaps filled
    double speakingSeconds = 0;     // speech frames, pauses left out
    double pauseSeconds = 0;        // silences of 0.25 s or more between speech
    int pauses = 0;
    double syllablesPerSecond = 0;  // vowel letters of the text over the speaking time
    bool hasLoudness = false;       // a loudness needs 0.4 s of sound
    double lufs = 0;
    bool hasPitch = false;
    double pitchMedianHz = 0;
    double pitchRangeSemitones = 0;  // from the 5th to the 95th percentile
};

// Analyses mono samples at any rate; vowelLetters is the number of syllables
// of the text read (for the pace; 0 leaves the pace 0).
Analysis analyze(const int16_t* samples, size_t count, int sampleRate, int vowelLetters);
inline Analysis analyze(const std::vector<int16_t>& samples, int sampleRate, int vowelLetters) {
    return analyze(samples.data(), samples.size(), sampleRate, vowelLetters);
}

// The pitch of one stretch of samples by YIN (60 to 400 Hz), 0 when none;
// exposed for the tests of the tracker.
float yinPitch(const float* samples, size_t count, int sampleRate);

// Russian vowel letters (а е ё и о у ы э ю я, either case) in UTF-8 text:
// one per syllable.
int countVowelLetters(std::string_view utf8);

// Linear resampling, enough for analysis and for playing at another rate.
std::vector<int16_t> resample(const int16_t* samples, size_t count, int fromRate, int toRate);

}  // namespace audio
