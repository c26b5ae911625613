// Takes recorded from SDL's disk driver, which captures the raw samples of
// SDL_DISKAUDIOFILEIN: espeak-ng's speech of a known text goes in, and the
// take saved on the recorder's thread must be the same reading.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "AudioSignals.h"
#include "audio/Analysis.h"
#include "audio/Recorder.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "support/HeadlessTest.h"
#include "support/ProcessEnvironment.h"

namespace {

// Serves as the text to speak, as the text stored with the take and as the source of the syllable
// count, which is 20 vowels.
constexpr const char* kTwister = "Карл у Клары украл кораллы, а Клара у Карла украла кларнет.";

// Switches SDL's audio driver through environment variables and uses the one shared recorder, so
// whatever a test changes there has to be undone in TearDown.
class RecorderThreadTest : public harness::HeadlessTest {
protected:
    void TearDown() override {
        // The recorder outlives the test, so its pending work is finished before it is reset and
        // before the driver under it is replaced.
        audio::Recorder::get().waitUntilIdle(10);
        audio::Recorder::get().reset();
        // The variable has to be set before the restart, which is what makes the new driver take
        // effect for the tests that follow.
        harness::setEnvironment("SDL_AUDIODRIVER", "dummy");
        pf::AudioPlayer::restartDriver();
        HeadlessTest::TearDown();
    }
    // Returns false when the voice did not come up, which the tests take as a reason to skip, not
    // to fail.
    static bool startSpeech() {
        pf::SpeachWords::init();
        pf::SpeachWords::waitUntilStarted(10);
        return pf::SpeachWords::getState();
    }
    // The speech at 16 kHz with 0.3 s of room noise on either side.
    static std::vector<int16_t> reading(const std::string& text, int wordsPerMinute) {
        std::vector<int16_t> spoken;
        const int rate = pf::SpeachWords::synthesize(text, wordsPerMinute, spoken);
        std::vector<int16_t> input;
        signals::appendQuiet(input, audio::kTakeRate, 0.3);
        // The synthesizer reports its own rate. The capture file has no header to carry a rate, so
        // the speech must already be at the recorder's rate.
        const std::vector<int16_t> speech = audio::resample(spoken.data(), spoken.size(), rate, audio::kTakeRate);
        // The closing quiet gets another seed than the opening one, so the two are not the same
        // noise.
        input.insert(input.end(), speech.begin(), speech.end());
        signals::appendQuiet(input, audio::kTakeRate, 0.3, 11);
        return input;
    }
    // Call it once the input path is settled and before recording starts: the variables only
    // matter to a driver started after they are set. Playback goes to a scratch file, so that the
    // disk driver writes inside the test's own folder.
    void useDiskCapture(const std::string& inputPath) {
        harness::setEnvironment("SDL_AUDIODRIVER", "disk");
        harness::setEnvironment("SDL_DISKAUDIOFILE", env().tempPath("out.raw"));
        harness::setEnvironment("SDL_DISKAUDIOFILEIN", inputPath);
        // Real time, so that a stop lands where the input ends.
        harness::setEnvironment("SDL_DISKAUDIODELAY", std::nullopt);
        pf::AudioPlayer::restartDriver();
    }
};

TEST_F(RecorderThreadTest, ATakeOfSpokenTextIsSavedAsTheSameReading) {
    if (!startSpeech()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    const std::vector<int16_t> input = reading(kTwister, 150);
    const std::string inputPath = env().tempPath("in.raw");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the driver opens it. Each sample takes two bytes.
    std::ofstream(inputPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size() * 2));
    useDiskCapture(inputPath);

    audio::Recorder& recorder = audio::Recorder::get();
    const std::string folder = env().tempPath("recordings/");
    recorder.setFolder(folder);
    std::vector<audio::TakeInfo> saved;
    // The hook gathers takes in a local list, which the test reads only after waitUntilIdle has
    // succeeded.
    recorder.setHooks(this, nullptr, [&](const audio::TakeInfo& take, bool ok, const std::string& error) {
        EXPECT_TRUE(ok) << error;
        saved.push_back(take);
    });
    // The assertion also guards the loop below, which ends only when the recorder's elapsed time
    // reaches the input's length.
    ASSERT_TRUE(recorder.start("twisters", kTwister)) << recorder.lastError();
    const double inputSeconds = static_cast<double>(input.size()) / audio::kTakeRate;
    // The greatest level is kept because the input ends in quiet, where the last reading would say
    // nothing about the speech.
    float loudest = 0;
    while (recorder.elapsedSeconds() < inputSeconds) {
        loudest = std::max(loudest, recorder.level());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(loudest, 0.5f) << "the meter moves with the speech";
    // Stopping does not mean that the take is saved. The wait comes before any look at the list or
    // the file.
    recorder.stop();
    ASSERT_TRUE(recorder.waitUntilIdle(20));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(recorder.lastTake().info.file, saved[0].file);
    ASSERT_EQ(recorder.takes().size(), 1u);
    EXPECT_EQ(recorder.takes()[0].text, kTwister);
    EXPECT_EQ(recorder.takes()[0].mode, "twisters");

    const pf::FileUtils::ReadResult file = pf::FileUtils::getInstance().readFile(folder + saved[0].file);
    ASSERT_TRUE(file.ok());
    std::vector<int16_t> decoded;
    int rate = 0;
    std::string error;
    ASSERT_TRUE(audio::decodeAudio(file.text, decoded, rate, error)) << error;
    // The decoder reports its own rate, which need not be the recorder's, so lengths are compared
    // in seconds and not in samples.
    const double seconds = static_cast<double>(decoded.size()) / rate;
    EXPECT_NEAR(seconds, inputSeconds, 0.05 * inputSeconds);

    // Both analyses get the same syllable count, so their paces can differ only through the
    // speaking time.
    const int vowels = audio::countVowelLetters(kTwister);
    const audio::Analysis source = audio::analyze(input, audio::kTakeRate, vowels);
    const audio::Analysis take = audio::analyze(decoded, rate, vowels);
    ASSERT_TRUE(source.hasPitch && take.hasPitch);
    EXPECT_NEAR(take.speakingSeconds, source.speakingSeconds, 0.10 * source.speakingSeconds);
    EXPECT_NEAR(take.pitchMedianHz, source.pitchMedianHz, 0.10 * source.pitchMedianHz);
    EXPECT_NEAR(take.syllablesPerSecond, source.syllablesPerSecond, 0.10 * source.syllablesPerSecond);

    // Removal also has to be waited for; after that the entry and the file must both be gone.
    recorder.remove(saved[0].file);
    ASSERT_TRUE(recorder.waitUntilIdle(10));
    EXPECT_TRUE(recorder.takes().empty());
    EXPECT_FALSE(pf::FileUtils::getInstance().isFileExist(folder + saved[0].file));
}

TEST_F(RecorderThreadTest, ACaptureDeviceThatCannotOpenSaysWhyAndRecordsNothing) {
    // The input file is never created, so the disk driver has nothing to open for capture.
    useDiskCapture(env().tempPath("no-such-input.raw"));
    audio::Recorder& recorder = audio::Recorder::get();
    recorder.setFolder(env().tempPath("recordings/"));
    EXPECT_FALSE(recorder.start("words", "рама"));
    EXPECT_FALSE(recorder.lastError().empty());
    EXPECT_FALSE(recorder.isRecording());
    recorder.stop();  // nothing to stop
    ASSERT_TRUE(recorder.waitUntilIdle(10));
    EXPECT_TRUE(recorder.takes().empty());
}

// The speaking time the analysis finds follows the rate espeak-ng was asked
// for, and the voice's pitch stays where it is.
TEST_F(RecorderThreadTest, SpeechAtTwiceTheRateTakesAboutHalfTheSpeakingTime) {
    if (!startSpeech()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    const int vowels = audio::countVowelLetters(kTwister);
    const audio::Analysis slow = audio::analyze(reading(kTwister, 90), audio::kTakeRate, vowels);
    const audio::Analysis fast = audio::analyze(reading(kTwister, 180), audio::kTakeRate, vowels);
    // The quiet at both ends is no speaking time, so it doesn't blur the ratio. The tolerance
    // accepts 1.6 to 2.4, since speech need not shrink exactly with the requested rate.
    EXPECT_NEAR(slow.speakingSeconds / fast.speakingSeconds, 2.0, 0.4);
    ASSERT_TRUE(slow.hasPitch && fast.hasPitch);
    EXPECT_NEAR(fast.pitchMedianHz, slow.pitchMedianHz, 0.10 * slow.pitchMedianHz);
    // espeak-ng's Russian voice is a low male one.
    EXPECT_GT(slow.pitchMedianHz, 70);
    EXPECT_LT(slow.pitchMedianHz, 200);
    // With 20 vowels, a pace between 3 and 12 means a speaking time between about 1.7 s and 6.7 s.
    EXPECT_GT(fast.syllablesPerSecond, 3);
    EXPECT_LT(fast.syllablesPerSecond, 12);
}

}  // namespace
