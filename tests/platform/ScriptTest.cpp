// The script runner: every malformed line is refused with its line number
// before anything runs, failed checks stop the run, commands reach the driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/Application.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/Label.h"
#include "support/HeadlessTest.h"

namespace {

struct ScriptRun {
    int code;
    std::string out;
    std::string err;
};

class ScriptTest : public harness::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_scene = pf::Scene::create();
        runScene(m_scene);
    }
    ScriptRun run(const std::string& script) {
        std::ostringstream out, err;
        const int code = pf::runScriptText(driver(), script, "test.script", out, err);
        return {code, out.str(), err.str()};
    }
    void addLabel(const std::string& text) {
        pf::Ptr<pf::Label> label = pf::Label::createWithTTF(text, "fonts/Ubuntu-Regular.ttf", 20);
        ASSERT_TRUE(label);
        label->setPosition(100, 100);
        m_scene->addChild(label);
    }
    pf::Ptr<pf::Scene> m_scene;
};

struct BadLine {
    const char* script;
    const char* error;  // the whole first line of the error output
};

TEST_F(ScriptTest, MalformedLinesAreRefusedWithTheirLineBeforeAnythingRuns) {
    const BadLine cases[] = {
        {"wait 1\nfly away", "test.script:2: unknown command \"fly\""},
        {"tap 10", "test.script:1: usage: tap X Y"},
        {"tap 10 abc", "test.script:1: not a number: \"abc\" (usage: tap X Y)"},
        {"tap -5 10", "test.script:1: negative value: -5 (usage: tap X Y)"},
        {"swipe 1 2 3", "test.script:1: usage: swipe X1 Y1 X2 Y2"},
        {"# comment\n\nwait", "test.script:3: usage: wait SECONDS"},
        {"wait nan", "test.script:1: not a number: \"nan\" (usage: wait SECONDS)"},
        {"wait-idle soon", "test.script:1: not a number: \"soon\" (usage: wait-idle [TIMEOUT_SECONDS])"},
        {"key home", "test.script:1: usage: key back (the only key)"},
        {"expect Найдено", "test.script:1: usage: expect \"TEXT\""},
        {"expect \"Найдено", "test.script:1: unterminated quoted text"},
        {"expect \"a\" \"b\"", "test.script:1: usage: expect \"TEXT\""},
        {"shot picture.jpg", "test.script:1: the screenshot must be a .png file: \"picture.jpg\""},
        {"tap-node", "test.script:1: usage: tap-node NAME"},
        {"dump now", "test.script:1: \"dump\" takes no arguments"},
        {"background 1", "test.script:1: \"background\" takes no arguments"},
    };
    for (const BadLine& bad : cases) {
        const int64_t before = env().clock().nowMicros();
        const ScriptRun result = run(bad.script);
        EXPECT_EQ(result.code, 1) << bad.script;
        EXPECT_EQ(result.err, std::string(bad.error) + "\n") << bad.script;
        EXPECT_EQ(env().clock().nowMicros(), before) << "a command ran before the error: " << bad.script;
    }
}

TEST_F(ScriptTest, CommentsBlankLinesAndWindowsLineEndsAreAccepted) {
    const int64_t before = env().clock().nowMicros();
    const ScriptRun result = run("# a comment\n\n   \n  wait 0.5\r\n\t# indented comment\nwait   0.25\n");
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(env().clock().nowMicros() - before, 16667 + 750000);  // the first frame, then the waits
}

TEST_F(ScriptTest, ExpectPassesForAVisibleTextAndFailsNamingTheLine) {
    addLabel("Найдено слов: 5");
    EXPECT_EQ(run("expect \"Найдено слов: 5\"").code, 0);

    const ScriptRun missing = run("wait 0\nexpect \"Найдено слов: 6\"\nwait 1");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err.rfind("test.script:2: expected text \"Найдено слов: 6\" is not visible", 0), 0u)
        << missing.err;
    EXPECT_NE(missing.err.find("\"Найдено слов: 5\""), std::string::npos) << "lists what is visible";
}

TEST_F(ScriptTest, ExpectUnescapesQuotesAndBackslashes) {
    addLabel("он сказал \"да\" \\ нет");
    const ScriptRun result = run("expect \"он сказал \\\"да\\\" \\\\ нет\"");
    EXPECT_EQ(result.code, 0) << result.err;
}

TEST_F(ScriptTest, FailuresWhileRunningStopTheScriptAtTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait 0\ntap-node nobody\nwait 1", "test.script:2: no visible node named \"nobody\""},
        {"tap 540 10\nwait 1", "test.script:1: point (540, 10) is outside the frame 540x960"},
        {"swipe 10 10 10 2000", "test.script:1: point (10, 2000) is outside the frame 540x960"},
    };
    for (const Case& c : cases) {
        const int64_t before = env().clock().nowMicros();
        const ScriptRun result = run(c.script);
        EXPECT_EQ(result.code, 1) << c.script;
        EXPECT_EQ(result.err, std::string(c.error) + "\n") << c.script;
        EXPECT_LT(env().clock().nowMicros() - before, 1000000) << "the run went on after the failure";
    }
}

TEST_F(ScriptTest, WaitIdleTimeOutSaysWhatIsBusy) {
    pf::Application::getInstance().setBusyProbe([] { return true; });
    const ScriptRun result = run("wait-idle 0.05");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err.rfind("test.script:1: wait-idle timed out after", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("a worker is busy"), std::string::npos) << result.err;
    pf::Application::getInstance().setBusyProbe(nullptr);  // else the tear-down waits for it
}

TEST_F(ScriptTest, InputCommandsReachTheListeners) {
    std::vector<std::string> seen;
    auto touches = pf::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](pf::Touch* touch, pf::Event*) {
        seen.push_back("began " + std::to_string(static_cast<int>(touch->getLocation().y)));
        return true;
    };
    touches->onTouchMoved = [&](pf::Touch*, pf::Event*) {
        if (seen.back() != "moved") seen.push_back("moved");
    };
    touches->onTouchEnded = [&](pf::Touch*, pf::Event*) { seen.push_back("ended"); };
    auto keys = pf::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](pf::KeyCode key, pf::Event*) { seen.push_back("key " + std::to_string(int(key))); };
    pf::EventDispatcher* dispatcher = pf::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(touches, -1);
    dispatcher->addEventListenerWithFixedPriority(keys, -1);

    const ScriptRun result = run("tap 10 900\nswipe 10 10 200 10\nkey back\nbackground\n");
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(seen, (std::vector<std::string>{"began 60", "ended", "began 950", "moved", "ended", "key 6"}));
    EXPECT_TRUE(pf::Application::getInstance().isInBackground());
    EXPECT_EQ(run("foreground").code, 0);
    EXPECT_FALSE(pf::Application::getInstance().isInBackground());
}

TEST_F(ScriptTest, DumpAndShotWriteTheirOutput) {
    addLabel("Снимок");
    const std::string shot = env().tempPath("shots/deeper/screen.png");
    const ScriptRun result = run("dump\nshot " + shot);
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("Label \"\" text=\"Снимок\""), std::string::npos) << result.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));
}

TEST_F(ScriptTest, ScriptFilesReportTheirPath) {
    const std::string path = env().tempPath("check.script");
    ASSERT_TRUE(pf::FileUtils::getInstance().writeStringToFile("wait 0\nexpect \"нет такого\"\n", path));
    std::ostringstream out, err;
    EXPECT_EQ(pf::runScript(driver(), path, out, err), 1);
    EXPECT_EQ(err.str().rfind(path + ":2: expected text", 0), 0u) << err.str();

    std::ostringstream missingErr;
    EXPECT_EQ(pf::runScript(driver(), env().tempPath("missing.script"), out, missingErr), 1);
    EXPECT_EQ(missingErr.str(), env().tempPath("missing.script") + ": cannot open the script\n");
}

}  // namespace
