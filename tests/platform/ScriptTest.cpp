// The script runner: every malformed line is refused with its line number
// before anything runs, failed checks stop the run, commands reach the driver.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/RichText.h"
#include "platform/Settings.h"
#include "platform/Widget.h"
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
    pf::Label* addLabel(const std::string& text, pf::Node* parent = nullptr, pf::Vec2 at = pf::Vec2(100, 100)) {
        pf::Ptr<pf::Label> label = pf::Label::createWithTTF(text, "fonts/Ubuntu-Regular.ttf", 20);
        EXPECT_TRUE(label);
        label->setPosition(at);
        (parent ? parent : m_scene.get())->addChild(label);
        return label.get();
    }
    // A 200 x 40 button at the point, with a caption, that records its clicks.
    pf::Button* addButton(const std::string& caption, pf::Vec2 at, pf::Node* parent = nullptr) {
        auto button = pf::Button::create();
        button->setContentSize(pf::Size(200, 40));
        button->setPosition(at);
        button->setName(caption);
        const std::string record = caption + "@" + std::to_string(static_cast<int>(at.y));
        button->addClickEventListener([this, record](pf::Widget*) { clicks.push_back(record); });
        addLabel(caption, button.get(), pf::Vec2(100, 20));
        (parent ? parent : m_scene.get())->addChild(button);
        return button.get();
    }
    std::vector<std::string> clicks;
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
        {"swipe 1 2 3", "test.script:1: usage: swipe X1 Y1 X2 Y2 [SECONDS]"},
        {"# comment\n\nwait", "test.script:3: usage: wait SECONDS"},
        {"wait nan", "test.script:1: not a number: \"nan\" (usage: wait SECONDS)"},
        {"wait-idle soon", "test.script:1: not a number: \"soon\" (usage: wait-idle [TIMEOUT_SECONDS])"},
        {"key f13",
         "test.script:1: unknown key \"f13\" (usage: key "
         "back|escape|left|right|up|down|enter|space|backspace|pageup|pagedown|home|end)"},
        {"tap-text Да", "test.script:1: usage: tap-text \"TEXT\" [N]"},
        {"tap-text \"Да\" 0", "test.script:1: not a count: \"0\" (usage: tap-text \"TEXT\" [N])"},
        {"expect-count \"Да\"", "test.script:1: usage: expect-count \"TEXT\" N"},
        {"expect-count \"Да\" 1.5", "test.script:1: not a count: \"1.5\" (usage: expect-count \"TEXT\" N)"},
        {"expect-setting letter_case", "test.script:1: usage: expect-setting KEY VALUE"},
        {"type слово", "test.script:1: usage: type \"TEXT\""},
        {"down 10", "test.script:1: usage: down X Y"},
        {"expect Найдено", "test.script:1: usage: expect \"TEXT\""},
        {"expect \"Найдено", "test.script:1: unterminated quoted text"},
        {"expect \"a\" \"b\"", "test.script:1: usage: expect \"TEXT\""},
        {"shot picture.jpg", "test.script:1: the screenshot must be a .png file: \"picture.jpg\""},
        {"tap-node", "test.script:1: usage: tap-node NAME"},
        {"dump now", "test.script:1: \"dump\" takes no arguments"},
        {"background 1", "test.script:1: \"background\" takes no arguments"},
        {"resize 900", "test.script:1: usage: resize WIDTH HEIGHT"},
        {"resize 900.5 1200", "test.script:1: a frame is whole pixels, at least 1 (usage: resize WIDTH HEIGHT)"},
        {"resize 0 1200", "test.script:1: a frame is whole pixels, at least 1 (usage: resize WIDTH HEIGHT)"},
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
        {"wait 0\ntap-node nobody\nwait 1", "test.script:2: no node named \"nobody\""},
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

// A script named on the command line is the user's file: a relative name is
// found from the current directory, not among the asset folders.
TEST_F(ScriptTest, ARelativeScriptNameIsReadFromTheCurrentDirectory) {
    const std::filesystem::path folder = env().tempPath("scripts-here");
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(pf::FileUtils::getInstance().writeStringToFile("wait 0\n", (folder / "mine.script").string()));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ostringstream out, err, missingErr;
    const int code = pf::runScript(driver(), "mine.script", out, err);
    const int missing = pf::runScript(driver(), "other.script", out, missingErr);
    std::filesystem::current_path(before);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(missingErr.str(), "other.script: cannot open the script\n");
}

TEST_F(ScriptTest, StepwiseTouchesKeysAndTextReachTheListeners) {
    std::vector<std::string> seen;
    int moves = 0;
    auto touches = pf::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](pf::Touch* touch, pf::Event*) {
        seen.push_back("began " + std::to_string(static_cast<int>(touch->getLocation().y)));
        return true;
    };
    touches->onTouchMoved = [&](pf::Touch*, pf::Event*) { ++moves; };
    touches->onTouchEnded = [&](pf::Touch* touch, pf::Event*) {
        seen.push_back("ended " + std::to_string(static_cast<int>(touch->getLocation().y)));
    };
    auto keys = pf::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](pf::KeyCode key, pf::Event*) { seen.push_back("key " + std::to_string(int(key))); };
    keys->onTextInput = [&](const std::string& text, pf::Event*) { seen.push_back("text " + text); };
    pf::EventDispatcher* dispatcher = pf::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(touches, -1);
    dispatcher->addEventListenerWithFixedPriority(keys, -1);

    const ScriptRun stepwise =
        run("down 10 900\nmove 10 800\nmove 10 700\nup 10 700\n"
            "key escape\nkey left\nkey pagedown\nkey backspace\ntype \"Жук\"");
    ASSERT_EQ(stepwise.code, 0) << stepwise.err;
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"began 60", "ended 260", "key 6", "key 26", "key 39", "key 7", "text Жук"}));
    moves = 0;
    ASSERT_EQ(run("swipe 10 10 200 10 0.5").code, 0);
    EXPECT_EQ(moves, 30) << "one move per frame for half a second";
}

TEST_F(ScriptTest, TapsReachOnlyWhatAUserCouldTap) {
    addButton("Да", pf::Vec2(150, 800));
    addButton("Да", pf::Vec2(150, 700));
    addButton("Скрыто", pf::Vec2(150, 600))->setVisible(false);
    auto list = pf::ListView::create();
    list->setContentSize(pf::Size(200, 80));  // two rows of the six show
    list->setPosition(300, 100);
    m_scene->addChild(list);
    for (const char* row : {"строка 1", "строка 2", "строка 3", "строка 4", "строка 5", "строка 6"}) {
        auto item = pf::Button::create();
        item->setContentSize(pf::Size(200, 40));
        item->setName(row);
        addLabel(row, item.get(), pf::Vec2(100, 20));
        item->addClickEventListener([this, row](pf::Widget*) { clicks.push_back(row); });
        list->pushBackCustomItem(item);
    }
    addButton("Под слоем", pf::Vec2(150, 300));
    auto layer = pf::Layer::create();
    layer->setName("Cover");
    layer->setContentSize(pf::Size(540, 100));
    layer->setPosition(0, 250);
    auto swallow = pf::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // It takes the touches on its band only, as a tile or a pop-up panel would.
    swallow->onTouchBegan = [layer = layer.get()](pf::Touch* touch, pf::Event*) {
        return layer->getWorldBoundingBox().containsPoint(touch->getLocation());
    };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, layer.get());
    m_scene->addChild(layer);

    struct Case {
        const char* script;
        const char* error;  // empty: passes
        const char* clicked;
    };
    const Case cases[] = {
        {"tap-text \"Да\" 2", "", "Да@700"},
        {"tap-text \"Да\" 3", "test.script:1: only 2 shown node(s) have the text \"Да\", not 3", ""},
        {"tap-text \"Скрыто\"", "test.script:1: no shown node has the text \"Скрыто\"; a node with it is hidden", ""},
        {"tap-node Скрыто", "test.script:1: the node named \"Скрыто\" is hidden", ""},
        {"tap-text \"строка 5\"",
         "test.script:1: no shown node has the text \"строка 5\"; a node with it is clipped out of its list", ""},
        {"scroll-to \"строка 5\"\ntap-text \"строка 5\"", "", "строка 5"},
        {"scroll-to \"Да\"", "test.script:1: no list view holds the text \"Да\"", ""},
        {"scroll-to \"нет такого\"", "test.script:1: no node has the text \"нет такого\"", ""},
        {"tap-text \"Под слоем\"", "test.script:1: the text \"Под слоем\" is covered by Layer \"Cover\"", ""},
        {"tap-node \"Под слоем\"", "test.script:1: the node named \"Под слоем\" is covered by Layer \"Cover\"", ""},
        {"expect-count \"Да\" 2\nexpect-not \"Скрыто\"", "", ""},
        {"expect-count \"Да\" 1", "test.script:1: text \"Да\" is shown 2 time(s), expected 1", ""},
        {"expect-not \"Да\"", "test.script:1: text \"Да\" is visible, expected it not to be", ""},
    };
    for (const Case& c : cases) {
        clicks.clear();
        const ScriptRun result = run(c.script);
        EXPECT_EQ(result.code, c.error[0] ? 1 : 0) << c.script << "\n" << result.err;
        if (c.error[0]) {
            EXPECT_EQ(result.err, std::string(c.error) + "\n") << c.script;
        }
        const std::string clicked = c.clicked;
        EXPECT_EQ(clicks, clicked.empty() ? std::vector<std::string>{} : std::vector<std::string>{clicked}) << c.script;
    }
}

TEST_F(ScriptTest, ServiceChecksReadWhatTheApplicationDid) {
    pf::Analytics::clearLoggedEvents();
    pf::Analytics::logEvent("tap_menu", "current_scene", "scene_main");
    pf::Settings::getInstance().setIntegerForKey("letter_case", 1);
    pf::Settings::getInstance().setStringForKey("twister_letter", "Р");
    pf::Application::getInstance().openURL("https://example.org/rate");
    struct Case {
        const char* script;
        const char* error;  // empty: passes
    };
    const Case cases[] = {
        {"expect-event tap_menu\nexpect-setting letter_case 1\nexpect-setting twister_letter Р\n"
         "expect-url https://example.org/rate",
         ""},
        {"expect-event tap_help",
         "test.script:1: no analytics event tap_help was logged; logged: "
         "\"tap_menu current_scene=scene_main\""},
        {"expect-setting letter_case 0", "test.script:1: the setting letter_case is \"1\", not \"0\""},
        {"expect-setting marking 1", "test.script:1: the setting marking is not stored"},
        {"expect-url https://example.org/other",
         "test.script:1: expected the address https://example.org/other to be the last opened; opened: "
         "\"https://example.org/rate\""},
    };
    for (const Case& c : cases) {
        const ScriptRun result = run(c.script);
        EXPECT_EQ(result.code, c.error[0] ? 1 : 0) << c.script << "\n" << result.err;
        if (c.error[0]) {
            EXPECT_EQ(result.err, std::string(c.error) + "\n") << c.script;
        }
    }
    pf::Settings::getInstance().deleteValueForKey("letter_case");
    pf::Settings::getInstance().deleteValueForKey("twister_letter");
    pf::Analytics::clearLoggedEvents();
}

TEST_F(ScriptTest, SpeechCanBeMadeNotReadyForTheRun) {
    pf::SpeachWords::init();
    pf::SpeachWords::waitUntilStarted(10);
    const bool ready = pf::SpeachWords::getState();
    if (ready) {
        pf::SpeachWords::speak("молоко");
        EXPECT_EQ(run("expect-spoken \"молоко\"").code, 0);
    }
    ASSERT_EQ(run("speech-not-ready").code, 0);
    EXPECT_FALSE(pf::SpeachWords::getState());
    pf::SpeachWords::speak("сметана");
    const ScriptRun result = run("expect-spoken \"сметана\"");
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("expected \"сметана\" to be the last spoken word"), std::string::npos) << result.err;
    pf::SpeachWords::setForcedNotReady(false);
    EXPECT_EQ(pf::SpeachWords::getState(), ready);
}

TEST_F(ScriptTest, DumpShowsTheStateOfWidgetsAndTexts) {
    auto box = pf::CheckBox::create("", "", "", "", "");
    ASSERT_TRUE(box);
    box->setSelected(true);
    m_scene->addChild(box);
    addLabel("Серый")->setTextColor(pf::Color4B(66, 66, 66, 255));
    auto rich = pf::RichText::create();
    rich->pushBackElement(
        pf::RichElementText::create(0, pf::Color3B{142, 0, 28}, 255, "ра", "fonts/Ubuntu-Regular.ttf", 20));
    rich->pushBackElement(pf::RichElementText::create(0, pf::Color3B{66, 66, 66}, 255, "ма", "fonts/Ubuntu-Regular.ttf",
                                                      20, pf::RichElementText::STRIKETHROUGH));
    rich->setPosition(200, 200);
    m_scene->addChild(rich);
    const ScriptRun result = run("dump");
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("CheckBox \"\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("enabled selected"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("text=\"Серый\" pos=(100,100)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("colour=#424242"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("runs=[#8e001c \"ра\", #424242 \"ма\" struck]"), std::string::npos) << result.out;
}

}  // namespace
