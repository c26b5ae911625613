#include <gtest/gtest.h>

#include "app/Common.h"
#include "app/LayoutFile.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"

namespace {

TEST(LayoutFileTest, ReadsFractionsWrittenAsIntegersOrReals) {
    LayoutFile layout;
    ASSERT_TRUE(layout.parse(R"({"backButton": {"x": 0.1, "y": 1}, "menuButton": {"x": 1, "y": 0.25}})"));
    EXPECT_EQ(layout.fraction("backButton"), pf::Vec2(0.1f, 1.f));
    EXPECT_EQ(layout.fraction("menuButton"), pf::Vec2(1.f, 0.25f));
}

TEST(LayoutFileTest, MissingOrUnusableEntriesCountAsZero) {
    LayoutFile layout;
    ASSERT_TRUE(layout.parse(R"({"onlyX": {"x": 0.5}, "text": {"x": "0.5", "y": 0.5}, "flat": 3})"));
    EXPECT_EQ(layout.fraction("menuButton"), pf::Vec2(0.f, 0.f));
    EXPECT_EQ(layout.fraction("onlyX"), pf::Vec2(0.5f, 0.f));
    EXPECT_EQ(layout.fraction("text"), pf::Vec2(0.f, 0.5f));
    EXPECT_EQ(layout.fraction("flat"), pf::Vec2(0.f, 0.f));
}

TEST(LayoutFileTest, NumbersThatAreNotFractionsOfTheScreenCountAsMissing) {
    struct Case {
        const char* number;
        float fraction;
    };
    const Case cases[] = {{"1e39", 0.f}, {"-1e39", 0.f}, {"1e308", 0.f}, {"-0.1", 0.f},
                          {"1.5", 0.f},  {"0", 0.f},     {"1", 1.f},     {"0.75", 0.75f}};
    for (const Case& c : cases) {
        LayoutFile layout;
        ASSERT_TRUE(layout.parse(std::string(R"({"b": {"x": )") + c.number + R"(, "y": 0.5}})")) << c.number;
        EXPECT_EQ(layout.fraction("b"), pf::Vec2(c.fraction, 0.5f)) << c.number;
    }
}

TEST(LayoutFileTest, MalformedTextLeavesTheLayoutEmpty) {
    LayoutFile layout;
    ASSERT_TRUE(layout.parse(R"({"backButton": {"x": 0.5, "y": 0.5}})"));
    for (const char* text : {"{\"backButton\": {\"x\": 0.5,", "", "[1, 2]", "null"}) {
        EXPECT_FALSE(layout.parse(text)) << text;
        EXPECT_FALSE(layout.isLoaded()) << text;
        EXPECT_EQ(layout.fraction("backButton"), pf::Vec2(0.f, 0.f)) << text;
    }
}

// Common maps the fractions onto the visible area of a 768 x 1024 design.
class LayoutPositionTest : public harness::HeadlessTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override { return {{768, 1024}}; }

    void loadLayoutText(const std::string& text) {
        const std::string path = env().tempPath("layout.json");
        ASSERT_TRUE(pf::FileUtils::getInstance().writeStringToFile(text, path));
        Common::getInstance()->loadLayout(path);
    }
};

TEST_F(LayoutPositionTest, HalfAndOneMapToTheMiddleOfTheTopEdge) {
    loadLayoutText(R"({"mainBorderTop": {"x": 0.5, "y": 1}})");
    const pf::Size visible = pf::Director::getInstance()->getVisibleSize();
    const pf::Vec2 origin = pf::Director::getInstance()->getVisibleOrigin();
    EXPECT_EQ(Common::getInstance()->getLayoutPosition("mainBorderTop"),
              pf::Vec2(origin.x + visible.width / 2, origin.y + visible.height));
    EXPECT_EQ(Common::getInstance()->getLayoutPosition("mainBorderTop"),
              Common::getInstance()->getLayoutPosition("mainBorderTop"));
}

TEST_F(LayoutPositionTest, MissingMemberGivesTheVisibleOrigin) {
    loadLayoutText(R"({"backButton": {"x": 0.1, "y": 0.9}})");
    EXPECT_EQ(Common::getInstance()->getLayoutPosition("menuButton"), pf::Director::getInstance()->getVisibleOrigin());
}

TEST_F(LayoutPositionTest, MalformedOrMissingFileGivesTheVisibleOriginForEveryName) {
    const pf::Vec2 origin = pf::Director::getInstance()->getVisibleOrigin();
    harness::LogCapture capture(true);
    loadLayoutText(R"({"backButton": {"x": 0.1, "y": )");
    EXPECT_TRUE(capture.contains("path to layout: " + env().tempPath("layout.json")));
    EXPECT_EQ(Common::getInstance()->getLayoutPosition("backButton"), origin);
    Common::getInstance()->loadLayout(env().tempPath("no-such-layout"));
    EXPECT_EQ(Common::getInstance()->getLayoutPosition("backButton"), origin);
}

TEST_F(LayoutPositionTest, ShippedLayoutHasEveryPositionInsideTheVisibleArea) {
    Common::getInstance()->loadLayout();
    const pf::Size visible = pf::Director::getInstance()->getVisibleSize();
    const pf::Vec2 origin = pf::Director::getInstance()->getVisibleOrigin();
    for (const char* name : {"mainBorderTop", "mainBorderBottom", "trainingBorderBottom", "backButton", "menuButton",
                             "shuffleButton", "wordsButton", "syllableButton", "trainingTime", "trainingProgress"}) {
        const pf::Vec2 p = Common::getInstance()->getLayoutPosition(name);
        EXPECT_NE(p, origin) << name << " is missing from res/layout";
        EXPECT_TRUE(p.x >= origin.x && p.x <= origin.x + visible.width) << name;
        EXPECT_TRUE(p.y >= origin.y && p.y <= origin.y + visible.height) << name;
    }
}

}  // namespace
