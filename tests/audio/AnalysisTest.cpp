/*
 * Builds 16-bit sample buffers whose pitch, pauses and level are known by construction, runs them
 * through the audio functions and compares the figures within a tolerance. Most of the checks go
 * through analyze, which gets the samples, their rate and a syllable count that serves for the
 * pace. The pitch tracker and the vowel counter are also called on their own, and the slow
 * playback test feeds the output of changeSpeed back into analyze. Each test makes its own
 * buffers, so the order of the tests doesn't matter.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "AudioSignals.h"
#include "audio/Analysis.h"
#include "audio/Slow.h"

namespace {

TEST(PitchTrackerTest, FindsThePitchOfTonesAcrossTheVoiceRange) {
    // Each tone lasts 800 samples, so even 70 Hz has 7 whole periods to be found in. The tolerance
    // grows with the pitch: 0.7 Hz at 70 Hz, 3.9 Hz at 390 Hz.
    for (double hz : {70.0, 100.0, 147.0, 220.0, 310.0, 390.0}) {
        std::vector<int16_t> tone;
        signals::appendTone(tone, 8000, hz, 0.1);
        // The samples are widened to float without scaling, so they keep the 16-bit range, while
        // the noise below lies within -1 to 1. The result must not depend on the scale.
        std::vector<float> samples(tone.begin(), tone.end());
        const float found = audio::yinPitch(samples.data(), samples.size(), 8000);
        EXPECT_NEAR(found, hz, hz * 0.01) << hz << " Hz";
    }
    std::vector<float> noise(400);
    // The fixed seed gives the same noise on every run.
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> random(-1, 1);
    for (float& sample : noise) sample = random(generator);
    EXPECT_EQ(audio::yinPitch(noise.data(), noise.size(), 8000), 0.f) << "noise has no pitch";
}

TEST(AnalysisTest, ToneBurstsGiveSpeakingTimePausesPitchAndPace) {
    // "Speech" of three bursts of 0.5 s at 150 Hz with pauses of 0.4 s and
    // 0.3 s, framed by quiet; at 22050 Hz as espeak-ng gives it.
    const int rate = 22050;
    std::vector<int16_t> take;
    signals::appendQuiet(take, rate, 0.3);
    signals::appendTone(take, rate, 150, 0.5);
    signals::appendQuiet(take, rate, 0.4);
    signals::appendTone(take, rate, 150, 0.5);
    signals::appendQuiet(take, rate, 0.3);
    signals::appendTone(take, rate, 150, 0.5);
    signals::appendQuiet(take, rate, 0.3);
    // A gap shorter than a pause inside a "word" (the closure of a stop).
    signals::appendTone(take, rate, 150, 0.2);
    signals::appendQuiet(take, rate, 0.08);
    signals::appendTone(take, rate, 150, 0.2);
    signals::appendQuiet(take, rate, 0.3);
    // The parts add up to 3.58 s. Speech is 3 * 0.5 s plus the last word of 0.2 + 0.08 + 0.2 s,
    // together 1.98 s. The pauses are 0.4 + 0.3 + 0.3 = 1.0 s, because the quiet before the first
    // and after the last tone is no pause.
    const audio::Analysis a = audio::analyze(take, rate, 10);
    EXPECT_NEAR(a.durationSeconds, 3.58, 0.01);
    EXPECT_NEAR(a.speakingSeconds, 1.98, 0.06) << "the short gap counts as speech";
    EXPECT_EQ(a.pauses, 3);
    EXPECT_NEAR(a.pauseSeconds, 1.0, 0.06);
    // The pace is checked against the measured speaking time, not the ideal 1.98 s, which is why
    // the tolerance can be this tight.
    EXPECT_NEAR(a.syllablesPerSecond, 10 / a.speakingSeconds, 1e-9);
    ASSERT_TRUE(a.hasPitch);
    EXPECT_NEAR(a.pitchMedianHz, 150, 1.5);
    EXPECT_LT(a.pitchRangeSemitones, 0.3);
    ASSERT_TRUE(a.hasLoudness);
    EXPECT_EQ(a.envelopeDb.size(), a.pitchHz.size());
    // The last frame may be only partly filled and still counts, hence the rounding up. Pitch and
    // envelope have one value per frame, so an index means the same moment in both.
    EXPECT_EQ(a.envelopeDb.size(), static_cast<size_t>(std::ceil(3.58 / audio::kFrameSeconds)));
    EXPECT_LT(a.envelopeDb.front(), -60.f);
    // Frame 60 has to fall inside a tone, such as the first one from 0.3 s to 0.8 s. A change of
    // kFrameSeconds moves it.
    EXPECT_GT(a.envelopeDb[60], -20.f);
}

TEST(AnalysisTest, ASweepOfAnOctaveSpansItsPercentilesInSemitones) {
    std::vector<int16_t> take;
    signals::appendQuiet(take, 16000, 0.2);
    signals::appendSweep(take, 16000, 100, 200, 2.0);
    signals::appendQuiet(take, 16000, 0.2);
    const audio::Analysis a = audio::analyze(take, 16000, 0);
    ASSERT_TRUE(a.hasPitch);
    // From the 5th to the 95th percentile of an exponential sweep: 0.9 octave.
    EXPECT_NEAR(a.pitchRangeSemitones, 10.8, 0.5);
    // An exponential sweep reaches the geometric mean of its ends at half time: 100 * sqrt(2),
    // about 141.4 Hz.
    EXPECT_NEAR(a.pitchMedianHz, 100 * std::pow(2, 0.5), 3);
    EXPECT_EQ(a.syllablesPerSecond, 0) << "no text, no pace";
}

TEST(AnalysisTest, LoudnessFollowsTheLevelAndNeedsAFractionOfASecond) {
    struct Case {
        double dbfs, seconds;
        // When false, the take is too short for a loudness figure and lufs is not compared.
        bool measured;
        double lufs;
    };
    // A 1 kHz sine reads its RMS level in LUFS: peak -20 dBFS is -23 LUFS.
    for (const Case& c : {Case{-20, 2, true, -23.0}, Case{-40, 2, true, -43.0}, Case{-20, 0.3, false, 0}}) {
        std::vector<int16_t> sine;
        // -20 dBFS gives a peak of about 3277, -40 dBFS one of about 328.
        const double amplitude = 32767 * std::pow(10, c.dbfs / 20);
        for (size_t i = 0, n = static_cast<size_t>(c.seconds * 16000); i < n; ++i)
            sine.push_back(static_cast<int16_t>(amplitude * std::sin(2 * signals::kPi * 1000 * i / 16000.0)));
        const audio::Analysis a = audio::analyze(sine, 16000, 0);
        EXPECT_EQ(a.hasLoudness, c.measured) << c.dbfs << " dBFS, " << c.seconds << " s";
        if (c.measured) {
            EXPECT_NEAR(a.lufs, c.lufs, 0.5) << c.dbfs << " dBFS";
        }
    }
}

TEST(AnalysisTest, SilenceAndNothingGiveNoSpeechAndNoFigures) {
    const audio::Analysis empty = audio::analyze(nullptr, 0, 16000, 5);
    EXPECT_EQ(empty.durationSeconds, 0);
    EXPECT_TRUE(empty.envelopeDb.empty());
    // Exact zeros, unlike the faint noise of appendQuiet. The five syllables passed below must
    // still give a pace of 0, although there is no speaking time to divide them by.
    std::vector<int16_t> silence(16000, 0);
    const audio::Analysis quiet = audio::analyze(silence, 16000, 5);
    EXPECT_EQ(quiet.speakingSeconds, 0);
    EXPECT_EQ(quiet.syllablesPerSecond, 0);
    EXPECT_FALSE(quiet.hasPitch);
    EXPECT_FALSE(quiet.hasLoudness);
}

TEST(AnalysisTest, VowelLettersCountSyllables) {
    struct Case {
        const char* text;
        int vowels;
    };
    // The cases cover both letter cases, with ё, э, ю and я among the vowels. The last text is the
    // first byte of a two-byte letter with nothing after it, which must count as no vowel.
    for (const Case& c : {Case{"Карл у Клары украл кораллы.", 9}, Case{"ЁЛКА, ёлка", 4}, Case{"ЭХО юла ЯМА ИЮЛЬ", 8},
                          Case{"", 0}, Case{"brr, шшш", 0}, Case{"\xD0", 0}})
        EXPECT_EQ(audio::countVowelLetters(c.text), c.vowels) << c.text;
}

TEST(SlowPlaybackTest, SlowsDownWithoutChangingThePitch) {
    std::vector<int16_t> tone;
    signals::appendTone(tone, 16000, 200, 1.0);
    for (float speed : {0.75f, 0.5f}) {
        const std::vector<int16_t> slow = audio::changeSpeed(tone, 16000, speed);
        // One second becomes about 1.33 s at 0.75 and 2 s at 0.5.
        EXPECT_NEAR(static_cast<double>(slow.size()) / 16000, 1.0 / speed, 0.03) << speed;
        const audio::Analysis a = audio::analyze(slow, 16000, 0);
        ASSERT_TRUE(a.hasPitch);
        // Merely stretching the samples to half speed would lower the tone to 100 Hz, far outside
        // this tolerance.
        EXPECT_NEAR(a.pitchMedianHz, 200, 4) << speed;
    }
    // At normal speed the samples must come back unchanged, not just similar.
    EXPECT_EQ(audio::changeSpeed(tone, 16000, 1.f), tone);
}

}  // namespace
