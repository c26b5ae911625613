#include <cmath>

#include <gtest/gtest.h>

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

}  // namespace
