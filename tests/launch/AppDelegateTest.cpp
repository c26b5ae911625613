/*
 * Runs the application's launch in a headless environment and checks what it leaves behind: screen
 * scaling, the first scene, settings, analytics, timers and the hooks that worker threads call.
 * Most tests first pass their AppDelegate to startApplication, since the running scene and the
 * hooks exist only after it. Common, the settings, the search paths and the engine's busy flag are
 * shared by the whole process, so tests put back or erase what they change there. Elapsed time
 * comes from the environment's clock, which tests move by hand, so timers can be compared with
 * known seconds.
 */
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include "app/Common.h"
#include "app/Constants.h"
#include "engine/Twisters.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "launch/AppDelegate.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Settings.h"
#include "support/AnalyticsLines.h"
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"
#include "ui/LoaderSpinner.h"

namespace {

// The frame is what goes into a launch; the other fields are what must come out of it.
struct LaunchCase {
    pf::Size frame;
    const char* logLine;
    pf::Size design;
    float contentScale;
    int wordFontSize;  // visible height x 0.04, truncated
};

// GoogleTest finds this by argument type and names a failing case as 1080x1920 instead of dumping
// the bytes of the struct.
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.frame.width << "x" << c.frame.height; }

class AppLaunchTest : public harness::HeadlessTest, public ::testing::WithParamInterface<LaunchCase> {
protected:
    // The frame size has to reach the environment before the launch, because the launch chooses
    // the design size from it.
    harness::EnvironmentOptions environmentOptions() const override { return {GetParam().frame}; }
    AppDelegate m_delegate;
};

TEST_P(AppLaunchTest, ChoosesTheBucketAndFillsTheScreen) {
    const LaunchCase& c = GetParam();
    // The capture has to exist before the launch, as the lines checked below are logged during it.
    harness::LogCapture capture(true);
    ASSERT_TRUE(env().startApplication(m_delegate));
    pf::Director* director = pf::Director::getInstance();

    EXPECT_TRUE(capture.contains(c.logLine));
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize(), c.design);
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), pf::ResolutionPolicy::NO_BORDER);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), c.contentScale);
    // One sixtieth of a second as a float, so the comparison allows for rounding.
    EXPECT_NEAR(director->getAnimationInterval(), 0.016666668, 1e-9);
    EXPECT_EQ(director->getClearColor(), pf::Color4F(1, 1, 1, 1));
    // For 1080x1920 NO_BORDER scales by the larger of 1080/1536 and 1920/2048, which is 0.9375.
    // The visible height is then 1920 / 0.9375 = 2048, and 2048 x 0.04 = 81.92 is cut to 81.
    EXPECT_EQ(Common::getInstance()->wordFontSize, static_cast<int>(director->getVisibleSize().height * 0.04));
    EXPECT_EQ(Common::getInstance()->wordFontSize, c.wordFontSize);
    // Only the presence of these lines is checked, not the sizes they report.
    for (const char* label :
         {"frame size: ", "screen size: ", "screen origin: ", "safe area size: ", "safe area origin: "}) {
        EXPECT_TRUE(capture.contains(label)) << label;
    }
    // The log rounds to three places, so 2048 / 480 has to appear as 4.267.
    char scaleLine[64];
    std::snprintf(scaleLine, sizeof scaleLine, "content scale factor is %.3f", c.contentScale);
    EXPECT_TRUE(capture.contains(scaleLine)) << scaleLine;
}

// Under NO_BORDER the visible height is the design height when the frame is
// narrower than the design's aspect, and less when it is wider.
INSTANTIATE_TEST_SUITE_P(Frames, AppLaunchTest,
                         ::testing::Values(LaunchCase{{1080, 1920}, "high resolution", {1536, 2048}, 1.f, 81},
                                           LaunchCase{{768, 1024}, "mid resolution", {768, 1024}, 2.f, 40},
                                           LaunchCase{{320, 480}, "low resolution", {320, 480}, 2048.f / 480.f, 19}));

class AppDelegateTest : public harness::HeadlessTest {
protected:
    AppDelegate m_delegate;
};

TEST_F(AppDelegateTest, FirstLaunchShowsTheBuilderAndReportsWithoutParameter) {
    ASSERT_TRUE(env().startApplication(m_delegate));
    // The launch itself raises the counter from 0 to 1, and a count of 1 still has to read as a
    // first launch.
    EXPECT_TRUE(Common::getInstance()->isFirstLaunch());
    EXPECT_EQ(Common::getInstance()->previousScene, SCENE_MAIN_MENU);
    EXPECT_EQ(Common::getInstance()->currentScene, SCENE_BUILDER);
    EXPECT_NE(pf::Director::getInstance()->getRunningScene()->findNode("SceneSyllableBuilder"), nullptr);
    EXPECT_NE(pf::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("app_launches_counter", 0), 1);
    // The default of -7 is returned only when nothing is stored, so a 1 here was written by the
    // launch.
    EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("sounds_on", -7), 1);

    const std::vector<AnalyticsLine> lines = readAnalyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "app_open");
    EXPECT_FALSE(lines[0].hasParam);
}

TEST_F(AppDelegateTest, AMissingFontIsNamedWithItsReasonOnceAtLaunch) {
    pf::FileUtils& files = pf::FileUtils::getInstance();
    // The search paths belong to the whole process and are kept here to be put back after the
    // launch.
    const std::vector<std::string> saved = files.getSearchPaths();
    files.setSearchPaths({env().tempPath("no-assets/")});
    // A name found nowhere is tried as it is, relative to the working folder.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(env().dataDir());
    harness::LogCapture capture(true);
    // The result is kept and asserted only after the paths and the folder are restored. An ASSERT
    // here would leave the test at once, and later tests in the process would find no assets.
    const bool launched = env().startApplication(m_delegate);
    // Further frames give text that is drawn again the chance to repeat the complaint; the count
    // must stay at one.
    for (int i = 0; i < 3; ++i) env().driver().step();
    files.setSearchPaths(saved);
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(launched);
    for (const char* font : {FONT_LIGHT, FONT_REGULAR, FONT_BOLD, FONT_MONO}) {
        const std::string said = std::string("font ") + font + " cannot be used (no such file in the asset folders)";
        EXPECT_EQ(capture.count(said), 1u) << font;
        EXPECT_EQ(capture.count(std::string("cannot open font \"") + font), 0u) << font;
    }
}

TEST_F(AppDelegateTest, SurfaceAttributesAreSetBeforeTheSurface) {
    // No launch is needed: the attributes are static on pf::View, and this call alone sets them.
    m_delegate.initSurfaceAttributes();
    const pf::SurfaceAttributes& a = pf::View::getSurfaceAttributes();
    EXPECT_EQ(a.red, 8);
    EXPECT_EQ(a.green, 8);
    EXPECT_EQ(a.blue, 8);
    EXPECT_EQ(a.alpha, 8);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
    EXPECT_EQ(a.multisampling, 0);
}

TEST_F(AppDelegateTest, BackgroundPausesTimersAndTheFrameLoopUntilForeground) {
    ASSERT_TRUE(env().startApplication(m_delegate));
    Common* common = Common::getInstance();
    common->initTimerInstance("TrainerScene", false);
    // The timer runs for 2 seconds, stands still for the 30 in the background and runs for 1 more,
    // so it reads 2 and then about 3.
    env().clock().advance(2.0);
    driver().background();
    EXPECT_FALSE(pf::Director::getInstance()->isAnimating());
    env().clock().advance(30.0);
    EXPECT_FLOAT_EQ(common->tickTimerInstance("TrainerScene", false), 2.f);
    driver().foreground();
    EXPECT_TRUE(pf::Director::getInstance()->isAnimating());
    env().clock().advance(1.0);
    // The driver may step a frame while delivering the notification.
    EXPECT_NEAR(common->tickTimerInstance("TrainerScene", false), 3.f, 0.05f);
    // Common outlives the test, so a timer left in it would still be there for the next one.
    common->eraseTimerInstance("TrainerScene", false);
}

// The settings screen pauses the timers for as long as it is open; a trip to
// the background meanwhile must not resume them on its way back.
TEST_F(AppDelegateTest, ForegroundWhileTheSettingsAreOpenKeepsTheTimersPaused) {
    ASSERT_TRUE(env().startApplication(m_delegate));
    Common* common = Common::getInstance();
    common->initTimerInstance("realTrainingTime", false);
    env().clock().advance(2.0);
    // There are now two reasons to pause, the settings and the background, and coming to the
    // foreground may lift only the second. The 30 and 5 seconds that follow must not count, so the
    // timer stays at 2 until the settings close.
    common->pauseTimersInstances(true);  // the settings open
    driver().background();
    env().clock().advance(30.0);
    driver().foreground();
    env().clock().advance(5.0);
    EXPECT_FLOAT_EQ(common->tickTimerInstance("realTrainingTime", false), 2.f);
    common->pauseTimersInstances(false);  // the settings close
    env().clock().advance(1.0);
    EXPECT_NEAR(common->tickTimerInstance("realTrainingTime", false), 3.f, 0.05f);
    common->eraseTimerInstance("realTrainingTime", false);
}

// Common outlives a launch. A later launch in the same process (a test
// program runs many) in another data directory takes its launch count, its
// favorites and its files from that directory; before, it kept the first
// launch's and searched a vocabulary removed with the first directory.
TEST(AppRelaunchTest, ALaterLaunchInAnotherDataDirectoryStartsFromThatDirectory) {
    harness::EnvironmentOptions options;
    options.withView = false;  // the launch makes its own
    {
        // The block destroys the first environment and its delegate before the second begins,
        // while Common lives on with whatever the first launch put into it.
        harness::TestEnvironment first(options);
        AppDelegate delegate;
        ASSERT_TRUE(first.startApplication(delegate));
    }
    harness::TestEnvironment second(options);
    // With one launch already on record in this directory, the next is not the first, so the main
    // scene must come up instead of the builder.
    pf::Settings::getInstance().setIntegerForKey("app_launches_counter", 1);
    AppDelegate delegate;
    ASSERT_TRUE(second.startApplication(delegate));
    Common* common = Common::getInstance();
    EXPECT_FALSE(common->isFirstLaunch());
    EXPECT_EQ(common->patternsPathes, std::vector<std::string>{}) << "no favorite of another launch";
    EXPECT_NE(pf::Director::getInstance()->getRunningScene()->findNode("MainScene"), nullptr);
    std::vector<std::string> twisters;
    GetTwisters(twisters, {}, false);
    EXPECT_FALSE(twisters.empty());
    for (const std::string* path : {&c_work_vocabulary_path, &c_patternsFolder, &c_all_twistes_path}) {
        // rfind with position 0 can match only at the very start, so this checks that the path
        // begins with the second data directory.
        EXPECT_EQ(path->rfind(second.dataDir(), 0), 0u) << *path;
        EXPECT_TRUE(std::filesystem::exists(*path)) << *path;
    }
}

TEST_F(AppDelegateTest, PlatformSeesTheEngineWorkerFlag) {
    ASSERT_TRUE(env().startApplication(m_delegate));
    EXPECT_FALSE(pf::Application::getInstance().isBusy());
    // The flag is the engine's own global one, set here by hand in place of a real search. It is
    // cleared again below, or the application would still look busy to later tests.
    m_parseInProcess.store(true);
    EXPECT_TRUE(pf::Application::getInstance().isBusy());
    m_parseInProcess.store(false);
}

}  // namespace

namespace {

class AppMinimizeTest : public harness::HeadlessTest {
protected:
    AppDelegate m_delegate;
};

TEST_F(AppMinimizeTest, MinimizingHeadlessSendsTheBackgroundNotification) {
    ASSERT_TRUE(env().startApplication(m_delegate));
    Common::getInstance()->initTimerInstance("realTrainingTime", false);
    pf::Application::getInstance().minimize();
    EXPECT_FALSE(pf::Director::getInstance()->isAnimating());
    // The reading taken right after minimizing is the baseline: another 20 seconds on the clock
    // must not change it.
    const float atMinimize = Common::getInstance()->tickTimerInstance("realTrainingTime", false);
    env().clock().advance(20.0);
    EXPECT_FLOAT_EQ(Common::getInstance()->tickTimerInstance("realTrainingTime", false), atMinimize);
}

// The engine's workers reach the shell only through the hooks the launch
// installs; these are called from a real thread as a search would.
class AppWorkerHooksThreadTest : public harness::HeadlessTest {
protected:
    AppDelegate m_delegate;
};

TEST_F(AppWorkerHooksThreadTest, TimerHookReadsCommonsTimer) {
    ASSERT_TRUE(env().startApplication(m_delegate));
    Common::getInstance()->initTimerInstance("prepare words and parse async", false);
    env().clock().advance(1.5);
    harness::LogCapture capture(true);
    // The clock was moved by 1.5 seconds after the timer was set, and the hook has to log that
    // value from the worker's thread. The thread is joined before the capture is read, so its
    // lines are complete by then.
    std::thread worker([] { workerHooks().tickTimer("prepare words and parse async", true, "search"); });
    worker.join();
    EXPECT_TRUE(capture.contains("prepare words and parse async search at "));
    EXPECT_TRUE(capture.contains("elapsed: 1.500000"));
}

TEST_F(AppWorkerHooksThreadTest, ProgressHookUpdatesTheOverlayOnTheMainThread) {
    ASSERT_TRUE(env().startApplication(m_delegate));
    auto overlay = LoaderSpinner::create();
    ASSERT_TRUE(overlay);
    pf::Director::getInstance()->getRunningScene()->addChild(overlay);
    driver().advance(0.2);  // past the overlay's first, still moment
    std::thread worker([] {
        // The last of the thousand calls passes 1000 / 10 = 100 percent and 1000 words, and those
        // are the values the labels must end on.
        for (int line = 1; line <= 1000; ++line) workerHooks().setProgress(line / 10.f, line, 2, "поиск слов");
    });
    worker.join();
    // The labels change on the main thread, so a frame has to run after the worker is done; one
    // must be enough to show its last report.
    driver().step();
    EXPECT_EQ(overlay->getPercentLabel()->getString(), "100.0%");
    EXPECT_EQ(overlay->getWordsLabel()->getString(), "Найдено слов: 1000");
    overlay->removeFromParent();
}

}  // namespace
