#include <set>

#include <gtest/gtest.h>

#include "app/Common.h"
#include "launch/AppDelegate.h"
#include "menu/MainScene.h"
#include "platform/Application.h"
#include "platform/Director.h"
#include "platform/Settings.h"
#include "platform/src/HeadlessView.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "ui/CaptionButton.h"
#include "ui/Navigation.h"
#include "ui/PopUp.h"

namespace {

class MainSceneTest : public ::testing::TestWithParam<pf::Size> {
protected:
    void SetUp() override {
        harness::EnvironmentOptions options;
        options.frame = GetParam();
        options.withView = false;  // the launch makes its own
        env = std::make_unique<harness::TestEnvironment>(options);
        // Not the first launch: that one opens the pattern builder.
        pf::Settings::getInstance().setIntegerForKey("app_launches_counter", 1);
        ASSERT_TRUE(env->startApplication(delegate));
        menu = MainScene::getInstance();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override { env.reset(); }

    pf::Driver& driver() { return env->driver(); }
    pf::Node* node(const char* name) const { return menu->getChildByName(name); }
    PopUp* exitPopUp() const { return pf::nodeCast<PopUp>(menu->getChildByName("PopUp")); }
    size_t popUpCount() const {
        size_t count = 0;
        for (const auto& child : menu->getChildren())
            if (pf::nodeCast<PopUp>(child.get())) ++count;
        return count;
    }
    // Tall enough for the four buttons at their width-bound size.
    bool tallVisibleArea() const {
        const pf::Size visible = pf::Director::getInstance()->getVisibleSize();
        return visible.height >= 1.3f * visible.width;
    }
    void tap(pf::Node* target) {
        const pf::Rect box = target->getWorldBoundingBox();
        driver().tapDesign(pf::Vec2(box.getMidX(), box.getMidY()));
    }

    AppDelegate delegate;
    std::unique_ptr<harness::TestEnvironment> env;
    MainScene* menu = nullptr;
};

TEST_P(MainSceneTest, TheButtonsShareTheBandBetweenTheBordersEvenly) {
    Common* common = Common::getInstance();
    const pf::Vec2 top = common->getLayoutPosition("mainBorderTop");
    const pf::Vec2 bottom = common->getLayoutPosition("trainingBorderBottom");
    const float band = top.y - bottom.y;
    const pf::Vec2 origin = pf::Director::getInstance()->getVisibleOrigin();
    const float centreX = origin.x + pf::Director::getInstance()->getVisibleSize().width / 2;
    const char* names[] = {"MainMenuFavorites", "MainMenuNewPattern", "MainMenuTwisters", "MainMenuLiguria",
                           "MainMenuProgress"};
    const int count = static_cast<int>(std::size(names));
    const float pitch = band / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        pf::Node* button = node(names[i]);
        ASSERT_NE(button, nullptr) << names[i];
        EXPECT_FLOAT_EQ(button->getPositionX(), centreX);
        EXPECT_NEAR(button->getPositionY(), top.y - pitch / 2 - static_cast<float>(i) * pitch, 0.01f);
        const pf::Rect box = button->getBoundingBox();
        // A band lower than the design's is too low for the buttons sized by
        // the width; there only their centres are held to their parts.
        if (tallVisibleArea()) {
            EXPECT_LE(box.getMaxY(), top.y + 4) << names[i] << " stays below the top border";
            EXPECT_GE(box.getMinY(), bottom.y - 4) << names[i] << " stays above the bottom border";
        }
        EXPECT_LE(box.size.width, 0.9f * pf::Director::getInstance()->getVisibleSize().width + 0.01f);
    }
    for (int i = 1; i < count; ++i)
        EXPECT_FALSE(node(names[i - 1])->getBoundingBox().intersectsRect(node(names[i])->getBoundingBox()))
            << names[i - 1] << " overlaps " << names[i];
    EXPECT_EQ(node("MainMenuSettings")->getPosition(), common->getLayoutPosition("menuButton"));
    EXPECT_EQ(node("MainMenuBack")->getPosition(), common->getLayoutPosition("backButton"));
}

// The captions are labels over the images: readable by scripts, inside their
// button, and in the pressed ink while pressed.
TEST_P(MainSceneTest, CaptionsAreLabelsInsideTheirButtons) {
    const std::pair<const char*, const char*> buttons[] = {{"MainMenuFavorites", "Избранное"},
                                                           {"MainMenuNewPattern", "Новый шаблон"},
                                                           {"MainMenuTwisters", "Скороговорки"},
                                                           {"MainMenuLiguria", "Лигурия"},
                                                           {"MainMenuProgress", "Прогресс"}};
    for (const auto& [name, caption] : buttons) {
        auto* button = pf::nodeCast<CaptionButton>(node(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(driver().isTextVisible(caption)) << caption;
        const pf::Rect label = button->getCaption()->getWorldBoundingBox();
        const pf::Rect face = button->getWorldBoundingBox();
        // The badge ends at 188/900 of the image.
        EXPECT_GE(label.getMinX(), face.getMinX() + 0.21f * face.size.width) << caption << " clears the badge";
        EXPECT_LE(label.getMaxX(), face.getMaxX()) << caption;
        EXPECT_GT(label.getMidY(), face.getMinY()) << caption;
        EXPECT_LT(label.getMidY(), face.getMaxY()) << caption;
    }
    auto* favorites = pf::nodeCast<CaptionButton>(node("MainMenuFavorites"));
    const pf::Rect box = favorites->getWorldBoundingBox();
    auto* dispatcher = pf::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouch(pf::EventTouch::Phase::BEGAN, pf::Vec2(box.getMidX(), box.getMidY()));
    EXPECT_EQ(favorites->getCaption()->getTextColor(), pf::Color4B(COLOR_IVORY, 255));
    dispatcher->dispatchTouch(pf::EventTouch::Phase::CANCELLED, pf::Vec2(box.getMidX(), box.getMidY()));
    EXPECT_EQ(favorites->getCaption()->getTextColor(), pf::Color4B(COLOR_GREY, 255));
}

TEST_P(MainSceneTest, BackKeyAsksAndASecondBackOnlyCloses) {
    driver().keyBack();
    ASSERT_NE(exitPopUp(), nullptr);
    EXPECT_TRUE(driver().isTextVisible("Закрыть приложение?"));
    const pf::Rect panel = exitPopUp()->getChildByName("PopUpPanel")->getBoundingBox();
    for (pf::Button* button : {exitPopUp()->getYesButton(), exitPopUp()->getNoButton()}) {
        const pf::Rect box = button->getBoundingBox();
        EXPECT_TRUE(panel.containsPoint(pf::Vec2(box.getMidX(), box.getMidY()))) << button->getName();
    }
    driver().keyBack();
    EXPECT_EQ(popUpCount(), 0u) << "the pop-up took the key; no second one was opened";
    driver().keyBack();
    EXPECT_EQ(popUpCount(), 1u);
}

TEST_P(MainSceneTest, YesQuitsThroughTheHostsMinimiseAndLeavesTheMenuAsItWas) {
    harness::LogCapture log(true);
    tap(node("MainMenuBack"));
    ASSERT_NE(exitPopUp(), nullptr);
    driver().advance(1.1);
    const size_t children = menu->getChildrenCount();
    const int before = pf::Application::getInstance().getQuitCount();
    tap(exitPopUp()->getYesButton());
    EXPECT_EQ(pf::Application::getInstance().getQuitCount(), before + 1);
    EXPECT_TRUE(log.contains("Utility::minimizeApp"));
    EXPECT_EQ(popUpCount(), 0u);
    EXPECT_EQ(menu->getChildrenCount(), children - 1);
}

TEST_P(MainSceneTest, NoClosesWithoutQuitting) {
    tap(node("MainMenuBack"));
    driver().advance(1.1);
    const int before = pf::Application::getInstance().getQuitCount();
    tap(exitPopUp()->getNoButton());
    EXPECT_EQ(popUpCount(), 0u);
    EXPECT_EQ(pf::Application::getInstance().getQuitCount(), before);
}

// A target that cannot be opened leaves the menu as it was and usable.
TEST_P(MainSceneTest, ScenesThatCannotOpenChangeNothing) {
    harness::LogCapture log(true);
    Common* common = Common::getInstance();
    const int previous = common->previousScene;
    const int current = common->currentScene;
    Navigation::reset();  // this test's own registry: no scene at all
    for (const char* button :
         {"MainMenuFavorites", "MainMenuNewPattern", "MainMenuTwisters", "MainMenuLiguria", "MainMenuSettings"})
        tap(node(button));
    EXPECT_EQ(log.count("no scene is registered for the"), 5u);
    EXPECT_EQ(common->previousScene, previous);
    EXPECT_EQ(common->currentScene, current);
    EXPECT_FALSE(menu->isBusy());
    EXPECT_EQ(pf::Director::getInstance()->getRunningScene(), menu->getParent());
}

// A wider-than-tall frame shows the upright design whole, centred, with the
// background continued beside it (the screenshot is kept for a person to look at).
TEST_P(MainSceneTest, AWideFrameShowsTheUprightDesignWithTheBackgroundBesideIt) {
    auto* view = pf::Director::getInstance()->getOpenGLView();
    const std::string shot = env->tempPath("main-menu.png");
    ASSERT_TRUE(driver().screenshot(shot));
    if (GetParam().width <= GetParam().height) {
        EXPECT_EQ(view->getFrameRect(), pf::Rect(view->getVisibleOrigin(), view->getVisibleSize()));
        return;
    }
    const pf::Size design = view->getDesignResolutionSize();
    EXPECT_EQ(view->getVisibleSize(), design);
    const pf::Vec2 left = view->designToFrame(pf::Vec2(0, 0));
    const pf::Vec2 right = view->designToFrame(pf::Vec2(design.width, 0));
    EXPECT_NEAR(left.x, GetParam().width - right.x, 1.f) << "centred";
    // The bar beside the design is the tiled pattern, not the plain clear colour.
    auto* headless = dynamic_cast<pf::HeadlessView*>(view);
    ASSERT_NE(headless, nullptr);
    std::set<uint32_t> colours;
    for (int y = 0; y < int(GetParam().height); y += 3) {
        const pf::Color4B c = headless->pixelAt(int(left.x / 2), y);
        colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    }
    EXPECT_GT(colours.size(), 2u) << "see " << shot;
}

// The window is resized at run time: the menu stays whole and centred, and a
// tap at the button's new place on the frame still reaches it.
TEST_P(MainSceneTest, TheMenuFollowsAFrameResizedAtRunTime) {
    auto* view = pf::Director::getInstance()->getOpenGLView();
    const pf::Rect visible(view->getVisibleOrigin(), view->getVisibleSize());
    view->setFrameSize(pf::Size(GetParam().height, GetParam().width));
    driver().step();
    EXPECT_EQ(pf::Rect(view->getVisibleOrigin(), view->getVisibleSize()), visible);
    const pf::Rect back = node("MainMenuBack")->getWorldBoundingBox();
    const pf::Vec2 at = view->designToFrame(pf::Vec2(back.getMidX(), back.getMidY()));
    driver().tap(at.x, at.y);
    EXPECT_NE(exitPopUp(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Frames, MainSceneTest,
                         // 900x1000 is upright but wider than the design's aspect:
                         // its visible origin is above 0, which shows positions that
                         // count that origin twice.
                         ::testing::Values(pf::Size(1080, 1920), pf::Size(768, 1024), pf::Size(320, 480),
                                           pf::Size(900, 1000), pf::Size(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
