#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "app/Common.h"
#include "app/Constants.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Scene.h"
#include "platform/Settings.h"
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"

namespace {

class CommonTest : public harness::HeadlessTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override { return {{768, 1024}}; }
};

// NOTE: Common lives once per process; under CTest every test is its own
// process, so the first call below constructs it in this test's data folder.
TEST_F(CommonTest, ConstructionCountsTheLaunchBeforeLoadingTheFavorites) {
    if (Common::isCreated())
        GTEST_SKIP() << "an earlier test in this process created Common; CTest runs each test alone";
    Common* common = Common::getInstance();
    EXPECT_TRUE(common->isFirstLaunch());
    EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("app_launches_counter", 0), 1);
    // On a first launch the favorites store seeds the prepared favorite.
    EXPECT_EQ(common->patternsPathes, std::vector<std::string>{"result_2_р_ы"});
    EXPECT_EQ(common->previousScene, SCENE_NONE);
    EXPECT_EQ(common->currentScene, SCENE_NONE);
}

TEST_F(CommonTest, CountLaunchIncrementsAndReportsOnlyZeroAsFirst) {
    pf::Settings::getInstance().setIntegerForKey("app_launches_counter", 0);
    EXPECT_TRUE(Common::countLaunch());
    EXPECT_FALSE(Common::countLaunch());
    EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("app_launches_counter", 0), 2);
}

// Only a missing counter or a 0 is a first launch; anything else that is
// there, usable or not, must never replace the stored favorites.
TEST_F(CommonTest, AStoredCounterThatIsNotAUsableIntegerIsNoFirstLaunch) {
    struct Case {
        const char* stored;  // JSON value, nullptr: no counter
        bool first;
        const char* after;  // the value written back
    };
    const Case cases[] = {
        {nullptr, true, "1"},
        {"0", true, "1"},
        {"4", false, "5"},
        {"2147483647", false, "2147483647"},
        {"\"text\"", false, "\"text\""},
        {"5.0", false, "5.0"},
        {"4294967296", false, "4294967296"},
        {"-3", false, "-3"},
        {"[1]", false, "[1]"},
    };
    pf::Settings& settings = pf::Settings::getInstance();
    const std::string path = settings.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        const std::string text = c.stored ? std::string("{\"app_launches_counter\": ") + c.stored + "}" : "{}";
        ASSERT_TRUE(pf::FileUtils::getInstance().writeStringToFile(text, path));
        settings.load(path);
        EXPECT_EQ(Common::countLaunch(), c.first);
        ASSERT_TRUE(settings.flush());
        const std::string written = pf::FileUtils::getInstance().getStringFromFile(path);
        EXPECT_NE(written.find(std::string("\"app_launches_counter\": ") + c.after), std::string::npos) << written;
    }
}

TEST_F(CommonTest, AnUnreadableSettingsStoreIsNoFirstLaunchAndIsNotWrittenOver) {
    pf::Settings& settings = pf::Settings::getInstance();
    const std::string path = settings.path();
    // A folder in the store's place cannot be read, even by root.
    ASSERT_TRUE(pf::FileUtils::getInstance().createDirectory(path + "/kept"));
    settings.load(path);
    EXPECT_TRUE(settings.readFailed());
    EXPECT_FALSE(Common::countLaunch());
    settings.setStringForKey("patterns_saved_data", "result_р");
    EXPECT_FALSE(settings.flush());
    EXPECT_TRUE(pf::FileUtils::getInstance().isDirectoryExist(path + "/kept"));
}

TEST_F(CommonTest, VersionIsAskedFromTheHostOnlyOnce) {
    const int before = pf::Utility::getVersionCallCount();
    const std::string first = Common::getInstance()->getVersion();
    const int afterFirst = pf::Utility::getVersionCallCount();
    const std::string second = Common::getInstance()->getVersion();
    EXPECT_EQ(first, "v" DICTION_VERSION_TEXT);
    EXPECT_EQ(second, first);
    EXPECT_LE(afterFirst - before, 1);
    EXPECT_EQ(pf::Utility::getVersionCallCount(), afterFirst) << "the second call asked the host again";
    Common::getInstance()->setVersion("2.0");
    EXPECT_EQ(Common::getInstance()->getVersion(), "v2.0");
    EXPECT_EQ(pf::Utility::getVersionCallCount(), afterFirst);
}

TEST_F(CommonTest, ScaleToScreenUsesTheLargerRatio) {
    auto sprite = pf::Sprite::create();
    sprite->setTextureRect(pf::Rect(0, 0, 100, 50));
    Common::getInstance()->scaleToScreen(sprite);
    EXPECT_FLOAT_EQ(sprite->getScale(), 20.48f);

    auto empty = pf::Sprite::create();
    Common::getInstance()->scaleToScreen(empty);
    EXPECT_EQ(empty->getScale(), 1.f);
}

TEST_F(CommonTest, BackgroundTilesTheVisibleArea) {
    auto background = Common::getInstance()->addBackground();
    ASSERT_TRUE(background);
    const pf::Size visible = pf::Director::getInstance()->getVisibleSize();
    const pf::Vec2 origin = pf::Director::getInstance()->getVisibleOrigin();
    EXPECT_EQ(background->getParent(), nullptr);
    EXPECT_EQ(background->getContentSize(), visible);
    EXPECT_EQ(background->getAnchorPoint(), pf::Vec2(0.5f, 0.5f));
    EXPECT_EQ(background->getPosition(), pf::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    EXPECT_EQ(background->getColor(), COLOR_WHITE);
    EXPECT_FALSE(background->isBlank()) << "res/bg_pattern.png did not load";
    EXPECT_TRUE(background->isTextureRepeat());
}

TEST_F(CommonTest, PauseRecursiveReachesEveryDescendant) {
    auto root = pf::Node::create();
    auto child = pf::Node::create();
    auto grandchild = pf::Node::create();
    child->addChild(grandchild);
    root->addChild(child);
    Common::getInstance()->pauseRecursive(root.get(), true);
    EXPECT_TRUE(root->isPaused() && child->isPaused() && grandchild->isPaused());
    Common::getInstance()->pauseRecursive(root.get(), false);
    EXPECT_FALSE(root->isPaused() || child->isPaused() || grandchild->isPaused());
}

TEST_F(CommonTest, JsonHelpersWriteCompactlyMergeInOrderAndCopyDeeply) {
    Common* common = Common::getInstance();
    rapidjson::Document target;
    target.Parse(R"({"a": 1})");
    rapidjson::Document source;
    source.Parse(R"({"b": [1, 2], "c": {"d": "щ"}})");
    mergeJsons(target, source, target.GetAllocator());
    EXPECT_EQ(common->getStringFromJson(target), R"({"a":1,"b":[1,2],"c":{"d":"щ"}})");

    rapidjson::Document copy;
    copyJson(copy, target);
    target["a"] = 5;
    EXPECT_EQ(common->getStringFromJson(copy), R"({"a":1,"b":[1,2],"c":{"d":"щ"}})");

    harness::LogCapture capture(true);
    common->printJson(copy, "words: ");
    EXPECT_TRUE(capture.contains(R"(words: {"a":1,"b":[1,2],"c":{"d":"щ"}})"));
}

TEST_F(CommonTest, QuitEndsTheMainLoop) {
    Common::getInstance()->quitApplication();
    EXPECT_TRUE(pf::Director::getInstance()->hasEnded());
}

}  // namespace
