#include <cmath>

#include <gtest/gtest.h>

#include "audio/AudioSignals.h"
#include "audio/Tempo.h"

namespace {

// Every word lights in the first frame at or after its time, at any pace
// and frame interval: the schedule follows the clock, not the frames.
TEST(TempoTest, EachWordLightsWithinOneFrameOfItsTime) {
    for (int pace : {40, 60, 97, 150, 233, 300}) {
        for (double frame : {1.0 / 60, 1.0 / 30, 0.037, 0.25}) {
            audio::Tempo tempo(pace);
            const int words = 7;
            const double start = 12.345;
            tempo.start(words, start);
            std::vector<double> litAt(words, -1);
            for (double now = start - frame; tempo.running() || now < start; now += frame) {
                const int word = tempo.wordAt(now);
                if (word >= 0 && litAt[static_cast<size_t>(word)] < 0) litAt[static_cast<size_t>(word)] = now;
                if (now > start + 60) break;
            }
            for (int i = 0; i < words; ++i) {
                const double due = start + i * 60.0 / pace;
                // A word shorter than a frame may be skipped; otherwise it lights in time.
                if (60.0 / pace < frame) continue;
                EXPECT_GE(litAt[static_cast<size_t>(i)], due - 1e-6)
                    << pace << " wpm, frame " << frame << ", word " << i;
                EXPECT_LT(litAt[static_cast<size_t>(i)], due + frame)
                    << pace << " wpm, frame " << frame << ", word " << i;
            }
            EXPECT_FALSE(tempo.running());
            EXPECT_EQ(tempo.roundsDone(), 1);
        }
    }
}

TEST(TempoTest, PaceStepsStayWithinBoundsAndRiseByThemselvesEveryNRounds) {
    audio::Tempo tempo;
    EXPECT_EQ(tempo.pace(), 60);
    for (int i = 0; i < 10; ++i) tempo.slower();
    EXPECT_EQ(tempo.pace(), 40);
    tempo.setPace(1000);
    EXPECT_EQ(tempo.pace(), 300);
    tempo.faster();
    EXPECT_EQ(tempo.pace(), 300);

    tempo.setPace(60);
    tempo.setAutoRise(2);
    tempo.setTwister("Карл у Клары");
    for (int round = 0; round < 4; ++round) {
        tempo.start(3, round * 10.0);
        tempo.wordAt(round * 10.0 + 9.9);  // past the end of the round
    }
    EXPECT_EQ(tempo.roundsDone(), 4);
    EXPECT_EQ(tempo.pace(), 80) << "two rises in four rounds";
    EXPECT_EQ(tempo.best("Карл у Клары"), 70) << "the fastest finished round";
    tempo.start(3, 100);
    tempo.stop();  // a round broken off counts for nothing
    EXPECT_EQ(tempo.best("Карл у Клары"), 70);
    EXPECT_EQ(tempo.best("Другая"), 0);
}

TEST(TempoTest, BestPacesSurviveTheirTextAndSkipDamagedLines) {
    const std::map<std::string, int> bests{{"Карл у Клары украл кораллы.", 120}, {"Шла Саша", 40}};
    EXPECT_EQ(audio::Tempo::parseBests(audio::Tempo::bestsText(bests)), bests);
    const std::string damaged = "120\tКарл\n\n999\tслишком быстро\nabc\tбуквы\n\tбез темпа\n80\t\n-5\tминус\n70\tШла\n";
    EXPECT_EQ(audio::Tempo::parseBests(damaged), (std::map<std::string, int>{{"Карл", 120}, {"Шла", 70}}));
}

TEST(TempoTest, TheWordsOfATwisterLeaveOutLoneDashes) {
    EXPECT_EQ(audio::tempoWords("Шла Саша — по шоссе  и сосала сушку"),
              (std::vector<std::string>{"Шла", "Саша", "по", "шоссе", "и", "сосала", "сушку"}));
    EXPECT_TRUE(audio::tempoWords("  ").empty());
}

TEST(TempoTest, EachWordStartsWhereItsPartIsSpokenAndAMissingOneBetweenItsNeighbours) {
    struct Case {
        const char* twister;
        std::vector<std::pair<size_t, size_t>> parts;
        std::vector<size_t> onsets;
    };
    const Case cases[] = {
        {"Шла Саша по шоссе", {{0, 0}, {1, 100}, {2, 250}, {3, 300}}, {0, 100, 250, 300}},
        // The dash is part 1 and no word; the words after it keep their parts.
        {"Шла — Саша", {{0, 10}, {2, 400}}, {10, 400}},
        // Two words without a start share the gap before the next start.
        {"а б в г", {{0, 0}, {3, 300}}, {0, 100, 200, 300}},
        // None at the end: halfway to the speech's end.
        {"а б", {{0, 200}}, {200, 600}},
    };
    for (const Case& c : cases) EXPECT_EQ(audio::tempoWordOnsets(c.twister, c.parts, 1000), c.onsets) << c.twister;
}

// The round's sound: each word's sound begins at its time, a word longer
// than its time is sped up into it, and the whole lasts the round.
TEST(TempoTest, TheModelSaysEachWordAtItsTime) {
    constexpr int kRate = 16000;
    // Three "words": tones of 0.2 s, 0.9 s and 0.3 s, each followed by quiet.
    std::vector<int16_t> speech;
    std::vector<size_t> onsets;
    for (double seconds : {0.2, 0.9, 0.3}) {
        onsets.push_back(speech.size());
        signals::appendTone(speech, kRate, 180, seconds);
        speech.insert(speech.end(), kRate / 10, 0);
    }
    auto loudAt = [](const std::vector<int16_t>& sound, size_t from, size_t to) {
        int most = 0;
        for (size_t i = from; i < to && i < sound.size(); ++i) most = std::max(most, std::abs(int{sound[i]}));
        return most > 1000;
    };
    for (const double secondsPerWord : {1.0, 0.5}) {
        SCOPED_TRACE(secondsPerWord);
        const std::vector<int16_t> sound = audio::tempoRoundSound(speech, kRate, onsets, secondsPerWord, false);
        const auto slot = static_cast<size_t>(secondsPerWord * kRate);
        ASSERT_EQ(sound.size(), 3 * slot);
        for (size_t word = 0; word < 3; ++word) {
            EXPECT_TRUE(loudAt(sound, word * slot, word * slot + kRate / 50)) << "word " << word << " starts on time";
            // Every word ends before the next one's time, the long one sped up.
            EXPECT_FALSE(loudAt(sound, word * slot + slot * 95 / 100, (word + 1) * slot)) << "word " << word;
        }
    }
    // With clicks, a tick opens each word's time even where the word is quiet.
    const std::vector<int16_t> silent(kRate, 0);
    const std::vector<int16_t> ticks = audio::tempoRoundSound(silent, kRate, {0, 100, 200}, 0.5, true);
    for (size_t word = 0; word < 3; ++word) EXPECT_TRUE(loudAt(ticks, word * kRate / 2, word * kRate / 2 + 200));
    EXPECT_TRUE(audio::tempoRoundSound(speech, kRate, {}, 0.5, false).empty());
}

}  // namespace
