// The whole application, headless: the favorites and the settings reached
// from the main menu through the launch code's registry.
#include <gtest/gtest.h>

#include "app/Common.h"
#include "app/Constants.h"
#include "favorites/SceneChoosePatterns.h"
#include "launch/AppDelegate.h"
#include "menu/MainScene.h"
#include "menu/SettingsScene.h"
#include "platform/Director.h"
#include "support/TestEnvironment.h"

namespace {

class FavoritesNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness::EnvironmentOptions options;
        options.frame = {540, 960};
        options.withView = false;
        env = std::make_unique<harness::TestEnvironment>(options);
        ASSERT_TRUE(env->startApplication(delegate));
        settle();
    }
    void TearDown() override { env.reset(); }
    void settle() { ASSERT_TRUE(env->driver().waitIdle(20.0)); }
    void tapNode(const char* name) {
        ASSERT_TRUE(env->driver().tapNode(name)) << name;
        settle();
    }
    pf::Node* running() const { return pf::Director::getInstance()->getRunningScene(); }

    AppDelegate delegate;
    std::unique_ptr<harness::TestEnvironment> env;
};

TEST_F(FavoritesNavigationTest, MainMenuOpensTheFavoritesTheirSettingsAndBack) {
    if (!MainScene::getInstance()) tapNode("BuilderBack");  // a first launch opens the builder
    ASSERT_NE(MainScene::getInstance(), nullptr);
    tapNode("MainMenuFavorites");
    SceneChoosePatterns* favorites = SceneChoosePatterns::getInstance();
    ASSERT_NE(favorites, nullptr);
    EXPECT_EQ(favorites->getParent(), running());
    EXPECT_EQ(Common::getInstance()->currentScene, SCENE_FAVORITES);

    tapNode("FavoritesMenu");
    ASSERT_NE(SettingsScene::getInstance(), nullptr);
    EXPECT_EQ(SettingsScene::getInstance()->getOpener(), SCENE_FAVORITES);
    EXPECT_TRUE(env->driver().isTextVisible("Политика конфиденциальности"));
    env->driver().keyBack();
    settle();
    EXPECT_EQ(SettingsScene::getInstance(), nullptr);
    EXPECT_EQ(favorites->getParent(), running());
    EXPECT_FALSE(favorites->isBusy());

    tapNode("FavoritesBack");
    ASSERT_NE(MainScene::getInstance(), nullptr);
    EXPECT_EQ(MainScene::getInstance()->getParent(), running());
    EXPECT_EQ(SceneChoosePatterns::getInstance(), nullptr);
}

}  // namespace
