#include "audio/Analysis.h"

#include <algorithm>
#include <cmath>

#include <ebur128.h>

namespace audio {

namespace {

constexpr int kHop = kAnalysisRate / 100;  // 10 ms
constexpr int kWindow = kHop;              // the level of each frame alone, so speech begins and ends on its frame
constexpr float kSilenceDb = -90.f;
// The detector. A frame is speech when it stands out from the quietest
// tenth of the take (taken as the room's noise) by kOverNoiseDb, is not more
// than kUnderPeakDb below the loudest frame and is above kAbsoluteFloorDb; a
// frame only kNoisyOverNoiseDb over the noise counts too when it crosses zero
// often (a quiet fricative: с, ш, ф). Gaps shorter than kGapFrames inside a
// word (the closure of п, т, к) are filled, speech runs shorter than
// kClickFrames dropped, and only silences of kPauseFrames or more between
// speech count as pauses.
constexpr float kOverNoiseDb = 12.f;
constexpr float kNoisyOverNoiseDb = 6.f;
constexpr float kUnderPeakDb = 40.f;
constexpr float kNearPeakDb = 10.f;
constexpr float kAbsoluteFloorDb = -55.f;
constexpr float kNoisyCrossings = 0.25f;  // zero crossings per sample
constexpr float kVoicedCrossings = 0.30f;
constexpr size_t kGapFrames = 15;
constexpr size_t kClickFrames = 5;
// The pitch tracker.
constexpr int kPitchRate = kAnalysisRate / 2;
constexpr int kPitchWindow = 256;  // 32 ms at 8 kHz
constexpr float kMinPitch = 60.f;
constexpr float kMaxPitch = 400.f;
// NOTE: above the usual 0.1 to 0.15: the window spans 48 ms, over which a
// spoken vowel's loudness and formants move enough to lift the dip at its
// period; 0.15 found a pitch in a tenth of espeak-ng's speech frames, 0.35 in
// about four in ten with the same median.
constexpr float kYinThreshold = 0.35f;

float percentile(std::vector<float> values, double fraction) {
    if (values.empty()) return 0;
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

// Fills gaps of fewer than `gap` frames between speech and drops runs of
// fewer than `click` frames.
void smoothSpeech(std::vector<bool>& speech, size_t gap, size_t click) {
    const size_t n = speech.size();
    size_t i = 0;
    while (i < n && !speech[i]) ++i;
    while (i < n) {
        size_t end = i;
        while (end < n && speech[end]) ++end;
        size_t next = end;
        while (next < n && !speech[next]) ++next;
        if (next < n && next - end < gap)
            std::fill(speech.begin() + static_cast<long>(end), speech.begin() + static_cast<long>(next), true);
        i = next;
    }
    for (i = 0; i < n;) {
        if (!speech[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && speech[end]) ++end;
        if (end - i < click)
            std::fill(speech.begin() + static_cast<long>(i), speech.begin() + static_cast<long>(end), false);
        i = end;
    }
}

}  // namespace

float yinPitch(const float* x, size_t count, int sampleRate) {
    const int tauMin = static_cast<int>(static_cast<float>(sampleRate) / kMaxPitch);
    const int tauMax = static_cast<int>(static_cast<float>(sampleRate) / kMinPitch);
    const int window = static_cast<int>(count) - tauMax - 1;  // lags up to tauMax + 1 are read
    if (window < tauMax || tauMin < 2) return 0;
    std::vector<float> difference(static_cast<size_t>(tauMax) + 2, 0.f);
    for (int tau = 1; tau <= tauMax + 1; ++tau) {
        float sum = 0;
        for (int j = 0; j < window; ++j) {
            const float delta = x[j] - x[j + tau];
            sum += delta * delta;
        }
        difference[static_cast<size_t>(tau)] = sum;
    }
    // The cumulative mean normalised difference, in place.
    std::vector<float> normalised(difference.size(), 1.f);
    float running = 0;
    for (int tau = 1; tau <= tauMax + 1; ++tau) {
        running += difference[static_cast<size_t>(tau)];
        normalised[static_cast<size_t>(tau)] =
            running > 0 ? difference[static_cast<size_t>(tau)] * static_cast<float>(tau) / running : 1.f;
    }
    int best = -1;
    for (int tau = tauMin; tau <= tauMax; ++tau) {
        if (normalised[static_cast<size_t>(tau)] < kYinThreshold) {
            while (tau + 1 <= tauMax && normalised[static_cast<size_t>(tau + 1)] < normalised[static_cast<size_t>(tau)])
                ++tau;
            best = tau;
            break;
        }
    }
    if (best < 0) return 0;
    // Parabolic interpolation around the dip for a fraction of a sample.
    const float a = normalised[static_cast<size_t>(best - 1)];
    const float b = normalised[static_cast<size_t>(best)];
    const float c = normalised[static_cast<size_t>(best + 1)];
    const float denominator = a - 2 * b + c;
    const float shift = denominator != 0 ? 0.5f * (a - c) / denominator : 0.f;
    const float period = static_cast<float>(best) + std::clamp(shift, -1.f, 1.f);
    return period > 0 ? static_cast<float>(sampleRate) / period : 0.f;
}

std::vector<int16_t> resample(const int16_t* samples, size_t count, int fromRate, int toRate) {
    if (fromRate == toRate || count == 0 || fromRate <= 0 || toRate <= 0)
        return std::vector<int16_t>(samples, samples + count);
    const size_t out = static_cast<size_t>(static_cast<double>(count) * toRate / fromRate);
    std::vector<int16_t> result(out);
    const double step = static_cast<double>(fromRate) / toRate;
    for (size_t i = 0; i < out; ++i) {
        const double at = static_cast<double>(i) * step;
        const size_t left = std::min(count - 1, static_cast<size_t>(at));
        const size_t right = std::min(count - 1, left + 1);
        const double fraction = at - static_cast<double>(left);
        result[i] = static_cast<int16_t>(std::lround(samples[left] * (1 - fraction) + samples[right] * fraction));
    }
    return result;
}

int countVowelLetters(std::string_view text) {
    // The vowels' UTF-8 forms are two bytes: 0xD0 0xB0 а, 0xD0 0xB5 е,
    // 0xD1 0x91 ё, 0xD0 0xB8 и, 0xD0 0xBE о, 0xD1 0x83 у, 0xD1 0x8B ы,
    // 0xD1 0x8D э, 0xD1 0x8E ю, 0xD1 0x8F я; capitals 0xD0 0x90.. and Ё 0xD0 0x81.
    static constexpr unsigned char kD0[] = {0xB0, 0xB5, 0xB8, 0xBE, 0x90, 0x95, 0x98,
                                            0x9E, 0xA3, 0xAB, 0xAD, 0xAE, 0xAF, 0x81};
    static constexpr unsigned char kD1[] = {0x91, 0x83, 0x8B, 0x8D, 0x8E, 0x8F};
    int vowels = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0xD0 && std::find(std::begin(kD0), std::end(kD0), next) != std::end(kD0)) ++vowels, ++i;
        else if (lead == 0xD1 && std::find(std::begin(kD1), std::end(kD1), next) != std::end(kD1)) ++vowels, ++i;
    }
    return vowels;
}

Analysis analyze(const int16_t* input, size_t inputCount, int sampleRate, int vowelLetters) {
    Analysis result;
    if (!input || inputCount == 0 || sampleRate <= 0) return result;
    result.durationSeconds = static_cast<double>(inputCount) / sampleRate;
    const std::vector<int16_t> signal = resample(input, inputCount, sampleRate, kAnalysisRate);
    const size_t count = signal.size();
    const size_t frames = (count + kHop - 1) / kHop;

    std::vector<float> crossings(frames, 0.f);
    result.envelopeDb.assign(frames, kSilenceDb);
    for (size_t f = 0; f < frames; ++f) {
        const size_t begin = f * kHop;
        const size_t end = std::min(count, begin + kWindow);
        double energy = 0;
        int zeroCrossings = 0;
        for (size_t i = begin; i < end; ++i) {
            energy += static_cast<double>(signal[i]) * signal[i];
            if (i > begin && (signal[i] >= 0) != (signal[i - 1] >= 0)) ++zeroCrossings;
        }
        const double rms = std::sqrt(energy / static_cast<double>(end - begin)) / 32768.0;
        result.envelopeDb[f] = rms > 0 ? std::max(kSilenceDb, static_cast<float>(20 * std::log10(rms))) : kSilenceDb;
        crossings[f] = static_cast<float>(zeroCrossings) / static_cast<float>(end - begin);
    }

    const float noise = percentile(result.envelopeDb, 0.10);
    const float peak = *std::max_element(result.envelopeDb.begin(), result.envelopeDb.end());
    // NOTE: a take without any quiet (the reading fills it) has its "noise"
    // at the speech level; then whatever is within kNearPeakDb of the peak
    // is speech.
    const float threshold =
        std::max({std::min(noise + kOverNoiseDb, peak - kNearPeakDb), peak - kUnderPeakDb, kAbsoluteFloorDb});
    const float noisyThreshold =
        std::max({std::min(noise + kNoisyOverNoiseDb, peak - kNearPeakDb - 6), peak - kUnderPeakDb, kAbsoluteFloorDb});
    result.speech.assign(frames, false);
    for (size_t f = 0; f < frames; ++f) {
        const float level = result.envelopeDb[f];
        result.speech[f] = level > threshold || (level > noisyThreshold && crossings[f] > kNoisyCrossings);
    }
    smoothSpeech(result.speech, kGapFrames, kClickFrames);

    size_t speechFrames = 0, first = frames, last = 0;
    for (size_t f = 0; f < frames; ++f) {
        if (!result.speech[f]) continue;
        ++speechFrames;
        first = std::min(first, f);
        last = f;
    }
    result.speakingSeconds = static_cast<double>(speechFrames) * kFrameSeconds;
    for (size_t f = first; f < last;) {
        if (result.speech[f]) {
            ++f;
            continue;
        }
        size_t end = f;
        while (end < last && !result.speech[end]) ++end;
        if (end - f >= kPauseFrames) {
            ++result.pauses;
            result.pauseSeconds += static_cast<double>(end - f) * kFrameSeconds;
        }
        f = end;
    }
    if (result.speakingSeconds > 0 && vowelLetters > 0)
        result.syllablesPerSecond = vowelLetters / result.speakingSeconds;

    // Pitch on the speech frames that are not noise-like, at 8 kHz: each
    // output sample the mean of two (a plain low-pass before halving).
    std::vector<float> low(count / 2);
    for (size_t i = 0; i < low.size(); ++i)
        low[i] = (static_cast<float>(signal[2 * i]) + static_cast<float>(signal[2 * i + 1])) / 65536.f;
    const size_t span = kPitchWindow + static_cast<size_t>(kPitchRate / kMinPitch) + 1;
    result.pitchHz.assign(frames, 0.f);
    std::vector<float> voiced;
    for (size_t f = 0; f < frames; ++f) {
        if (!result.speech[f] || crossings[f] > kVoicedCrossings || result.envelopeDb[f] <= threshold) continue;
        const size_t begin = f * kHop / 2;
        if (begin + span > low.size()) break;
        const float hz = yinPitch(low.data() + begin, span, kPitchRate);
        if (hz <= 0) continue;
        result.pitchHz[f] = hz;
        voiced.push_back(hz);
    }
    if (voiced.size() >= 3) {
        result.hasPitch = true;
        result.pitchMedianHz = percentile(voiced, 0.5);
        const float low5 = percentile(voiced, 0.05), high95 = percentile(voiced, 0.95);
        result.pitchRangeSemitones = low5 > 0 ? 12.0 * std::log2(high95 / low5) : 0;
    }

    if (ebur128_state* state = ebur128_init(1, kAnalysisRate, EBUR128_MODE_I)) {
        ebur128_add_frames_short(state, signal.data(), count);
        double loudness = 0;
        if (ebur128_loudness_global(state, &loudness) == EBUR128_SUCCESS && std::isfinite(loudness) &&
            result.durationSeconds >= 0.4) {
            result.hasLoudness = true;
            result.lufs = loudness;
        }
        ebur128_destroy(&state);
    }
    return result;
}

}  // namespace audio
