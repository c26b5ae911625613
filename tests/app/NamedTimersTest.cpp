#include <memory>

#include <gtest/gtest.h>

#include "app/NamedTimers.h"
#include "platform/Clock.h"
#include "support/LogCapture.h"

namespace {

class NamedTimersTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_clock = std::make_shared<pf::ManualClock>();
        pf::setClock(m_clock);
    }
    void TearDown() override { pf::setClock(std::make_shared<pf::SystemClock>()); }

    void advance(double seconds) { m_clock->advance(seconds); }
    float read(const std::string& name) { return m_timers.tickTimerInstance(name, false, ""); }

    std::shared_ptr<pf::ManualClock> m_clock;
    NamedTimers m_timers;
};

TEST_F(NamedTimersTest, CountsTimeSinceStartWithoutChangingTheTimer) {
    m_timers.initTimerInstance("TrainerScene", false, "");
    advance(2.5);
    EXPECT_FLOAT_EQ(read("TrainerScene"), 2.5f);
    advance(1.0);
    EXPECT_FLOAT_EQ(read("TrainerScene"), 3.5f);
}

TEST_F(NamedTimersTest, SecondStartUnderOneNameKeepsTheFirstAndLogsNothing) {
    m_timers.initTimerInstance("search", false, "");
    advance(4.0);
    harness::LogCapture capture(true);
    m_timers.initTimerInstance("search", true, "");
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_FLOAT_EQ(read("search"), 4.0f);
}

TEST_F(NamedTimersTest, UnknownNameReadsZeroAndLogsNothing) {
    harness::LogCapture capture(true);
    EXPECT_EQ(m_timers.tickTimerInstance("nobody", true, "label"), 0.f);
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(NamedTimersTest, PausedTimeIsNeverCounted) {
    m_timers.initTimerInstance("TrainerScene", false, "");
    advance(3.0);
    m_timers.pauseTimersInstances(true);
    advance(10.0);
    EXPECT_FLOAT_EQ(read("TrainerScene"), 3.0f) << "a paused timer reports what it had when paused";
    m_timers.pauseTimersInstances(true);  // pausing twice must not add the 10 s
    m_timers.pauseTimersInstances(false);
    EXPECT_FLOAT_EQ(read("TrainerScene"), 3.0f);
    advance(2.0);
    EXPECT_FLOAT_EQ(read("TrainerScene"), 3.0f) << "paused twice, resumed once: still paused";
    m_timers.pauseTimersInstances(false);
    advance(2.0);
    EXPECT_FLOAT_EQ(read("TrainerScene"), 5.0f);
}

// The settings pause the clock when they open and resume it when they close;
// the background pauses and resumes it meanwhile.
TEST_F(NamedTimersTest, PausesNestAndAResumeWithoutAPauseDoesNothing) {
    m_timers.initTimerInstance("realTrainingTime", false, "");
    advance(1.0);
    m_timers.pauseTimersInstances(true);  // settings open
    advance(4.0);
    m_timers.pauseTimersInstances(true);  // background
    advance(60.0);
    m_timers.pauseTimersInstances(false);  // foreground: the settings are still open
    advance(5.0);
    EXPECT_FLOAT_EQ(read("realTrainingTime"), 1.0f);
    EXPECT_EQ(m_timers.pauseDepth(), 1);
    m_timers.pauseTimersInstances(false);  // settings closed
    advance(2.0);
    EXPECT_FLOAT_EQ(read("realTrainingTime"), 3.0f);
    m_timers.pauseTimersInstances(false);  // one resume too many
    EXPECT_EQ(m_timers.pauseDepth(), 0);
    m_timers.pauseTimersInstances(true);
    advance(1.0);
    EXPECT_FLOAT_EQ(read("realTrainingTime"), 3.0f) << "the stray resume did not use up this pause";
}

TEST_F(NamedTimersTest, ResumingATimerCreatedWhilePausedChangesNothing) {
    m_timers.initTimerInstance("old", false, "");
    m_timers.pauseTimersInstances(true);
    m_timers.initTimerInstance("new", false, "");
    advance(5.0);
    m_timers.pauseTimersInstances(false);
    advance(1.0);
    EXPECT_FLOAT_EQ(read("new"), 6.0f);
    EXPECT_FLOAT_EQ(read("old"), 1.0f);
}

TEST_F(NamedTimersTest, ResetStartsFromZeroAndLogsWithItsLabel) {
    m_timers.initTimerInstance("realTrainingTime", false, "");
    advance(7.0);
    harness::LogCapture capture(true);
    m_timers.resetTimerInstance("realTrainingTime", true);
    EXPECT_TRUE(capture.contains("realTrainingTime is reseted at "));
    EXPECT_TRUE(capture.contains("elapsed: 7.000000"));
    advance(1.0);
    EXPECT_FLOAT_EQ(read("realTrainingTime"), 1.0f);
}

TEST_F(NamedTimersTest, EraseAndRecreateStartsAfresh) {
    m_timers.initTimerInstance("prepare patterns", false, "");
    advance(9.0);
    harness::LogCapture capture(true);
    m_timers.eraseTimerInstance("prepare patterns", true);
    EXPECT_TRUE(capture.contains("prepare patterns erase at "));
    EXPECT_FALSE(m_timers.hasTimer("prepare patterns"));
    EXPECT_EQ(read("prepare patterns"), 0.f);
    m_timers.initTimerInstance("prepare patterns", false, "");
    advance(0.5);
    EXPECT_FLOAT_EQ(read("prepare patterns"), 0.5f);
}

TEST_F(NamedTimersTest, StartAndTickLogLinesCarryTheLocalTime) {
    harness::LogCapture capture(true);
    m_timers.initTimerInstance("apply filters to words", true, "unused");
    advance(0.25);
    m_timers.tickTimerInstance("apply filters to words", true, "done");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("\n\tapply filters to words : ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].find("unused"), std::string::npos);
    EXPECT_NE(lines[1].find("\n\tapply filters to words done at "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\telapsed: 0.250000"), std::string::npos) << lines[1];
}

TEST_F(NamedTimersTest, TimeStringWithEmptyFormatIsDateHyphenTime) {
    const std::string text = NamedTimers::getTimeString("");
    ASSERT_EQ(text.size(), 15u) << text;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 8) EXPECT_EQ(text[i], '-');
        else EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << text;
    }
    EXPECT_EQ(NamedTimers::getTimeString("%%"), "%");
}

}  // namespace
