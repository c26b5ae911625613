#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Common.h"
#include "launch/AppDelegate.h"
#include "menu/MainScene.h"
#include "platform/Application.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/FocusRing.h"
#include "platform/Label.h"
#include "platform/RichText.h"
#include "platform/Settings.h"
#include "platform/src/HeadlessView.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "ui/Arrangement.h"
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

// Upright, one column; in a wide window two columns in a centred part one
// and a half heights wide, read row by row, the lone last button in the middle.
// Each row sits in the middle of its equal part of the band between the rules.
TEST_P(MainSceneTest, TheButtonsShareTheBandBetweenTheBordersEvenly) {
    Common* common = Common::getInstance();
    const pf::Vec2 top = common->getLayoutPosition("mainBorderTop");
    const pf::Vec2 bottom = common->getLayoutPosition("trainingBorderBottom");
    const float band = top.y - bottom.y;
    const VisibleArea area = VisibleArea::current();
    const bool landscape = isLandscapeFrame(GetParam());
    EXPECT_EQ(area.isLandscape(), landscape);
    const VisibleArea part = landscape ? area.centredColumn(1.5f * area.height()) : area;
    struct Cell {
        const char* name;
        float x;  // of the part's width
        int row;
    };
    const std::vector<Cell> cells = landscape ? std::vector<Cell>{{"MainMenuFavorites", 0.25f, 0},
                                                                  {"MainMenuNewPattern", 0.75f, 0},
                                                                  {"MainMenuTwisters", 0.25f, 1},
                                                                  {"MainMenuLiguria", 0.75f, 1},
                                                                  {"MainMenuProgress", 0.5f, 2}}
                                              : std::vector<Cell>{{"MainMenuFavorites", 0.5f, 0},
                                                                  {"MainMenuNewPattern", 0.5f, 1},
                                                                  {"MainMenuTwisters", 0.5f, 2},
                                                                  {"MainMenuLiguria", 0.5f, 3},
                                                                  {"MainMenuProgress", 0.5f, 4}};
    const float pitch = band / static_cast<float>(cells.back().row + 1);
    for (const Cell& cell : cells) {
        pf::Node* button = node(cell.name);
        ASSERT_NE(button, nullptr) << cell.name;
        EXPECT_NEAR(button->getPositionX(), part.at(cell.x, 0).x, 0.01f) << cell.name;
        EXPECT_NEAR(button->getPositionY(), top.y - pitch / 2 - static_cast<float>(cell.row) * pitch, 0.01f)
            << cell.name;
        const pf::Rect box = button->getBoundingBox();
        // A band lower than the design's is too low for the buttons sized by
        // the width; there only their centres are held to their parts.
        if (tallVisibleArea() || landscape) {
            EXPECT_LE(box.getMaxY(), top.y + 4) << cell.name << " stays below the top border";
            EXPECT_GE(box.getMinY(), bottom.y - 4) << cell.name << " stays above the bottom border";
        }
        EXPECT_GE(box.getMinX(), part.left()) << cell.name;
        EXPECT_LE(box.getMaxX(), part.right()) << cell.name;
        EXPECT_LE(box.size.width, 0.9f * part.width() + 0.01f) << cell.name;
    }
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_FALSE(node(cells[i].name)->getBoundingBox().intersectsRect(node(cells[j].name)->getBoundingBox()))
                << cells[i].name << " overlaps " << cells[j].name;
    std::vector<std::pair<float, float>> rules;
    for (const auto& line : pf::nodeCast<pf::DrawNode>(node("MainMenuBorders"))->getLines()) {
        EXPECT_EQ(line.from.y, line.to.y);
        rules.push_back({line.from.x, line.to.x});
    }
    EXPECT_EQ(rules, (std::vector<std::pair<float, float>>(2, {part.left(), part.right()})));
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

// A wide frame is the menu's whole visible area: the buttons stand beyond the
// upright design's column, and the background covers the window (the
// screenshot is kept for a person to look at). An upright frame is filled.
TEST_P(MainSceneTest, AWideFrameLaysTheMenuOverTheWholeWindow) {
    auto* view = pf::Director::getInstance()->getOpenGLView();
    const std::string shot = env->tempPath("main-menu.png");
    ASSERT_TRUE(driver().screenshot(shot));
    const pf::Rect visible(view->getVisibleOrigin(), view->getVisibleSize());
    const pf::Rect frame = view->getFrameRect();
    EXPECT_NEAR(visible.getMinX(), frame.getMinX(), 0.01f);
    EXPECT_NEAR(visible.getMaxX(), frame.getMaxX(), 0.01f);
    if (!isLandscapeFrame(GetParam())) {
        EXPECT_EQ(frame, visible);
        return;
    }
    EXPECT_NEAR(visible.getMinY(), frame.getMinY(), 0.01f);
    EXPECT_NEAR(visible.getMaxY(), frame.getMaxY(), 0.01f);
    // The upright design's left edge on the frame, as the launch fitted it.
    const float uprightLeft = view->designToFrame(view->getFittedArea().origin).x;
    const pf::Rect favorites = node("MainMenuFavorites")->getWorldBoundingBox();
    EXPECT_LT(view->designToFrame(pf::Vec2(favorites.getMinX(), 0)).x, uprightLeft);
    // Beside the upright column the background's pattern, not the plain clear colour.
    auto* headless = dynamic_cast<pf::HeadlessView*>(view);
    ASSERT_NE(headless, nullptr);
    std::set<uint32_t> colours;
    for (int y = 0; y < int(GetParam().height); y += 3) {
        const pf::Color4B c = headless->pixelAt(int(uprightLeft / 4), y);
        colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    }
    EXPECT_GT(colours.size(), 2u) << "see " << shot;
}

// Where every part of the menu (and of an open exit question) stands: each
// named node's place in the world, the box of each that is no text (a text's
// box follows the glyphs of the window's pixel density, not the layout), and
// the rules.
struct MenuLayout {
    pf::Rect visible;
    std::vector<std::pair<std::string, pf::Rect>> boxes;
    std::vector<float> rules;  // from.x, from.y, to.x, to.y of each line

    static MenuLayout of(pf::Node* menu) {
        MenuLayout layout;
        pf::Director* director = pf::Director::getInstance();
        layout.visible = pf::Rect(director->getVisibleOrigin(), director->getVisibleSize());
        std::vector<pf::Node*> nodes{menu};
        for (size_t i = 0; i < nodes.size(); ++i) {
            pf::Node* node = nodes[i];
            for (const auto& child : node->getChildren()) nodes.push_back(child.get());
            if (auto* lines = pf::nodeCast<pf::DrawNode>(node))
                for (const auto& line : lines->getLines())
                    layout.rules.insert(layout.rules.end(), {line.from.x, line.from.y, line.to.x, line.to.y});
            if (node->getName().empty()) continue;
            const pf::Vec2 at =
                node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
            const bool text = pf::nodeCast<pf::Label>(node) || pf::nodeCast<pf::RichText>(node);
            layout.boxes.push_back({node->getName(), text ? pf::Rect(at, pf::Size()) : node->getWorldBoundingBox()});
        }
        return layout;
    }
};

void expectSameLayout(const MenuLayout& actual, const MenuLayout& expected, const std::string& what) {
    constexpr float kNear = 0.05f;
    const auto near = [](const pf::Rect& a, const pf::Rect& b) {
        return std::abs(a.getMinX() - b.getMinX()) < kNear && std::abs(a.getMinY() - b.getMinY()) < kNear &&
               std::abs(a.getMaxX() - b.getMaxX()) < kNear && std::abs(a.getMaxY() - b.getMaxY()) < kNear;
    };
    EXPECT_TRUE(near(actual.visible, expected.visible)) << what;
    ASSERT_EQ(actual.boxes.size(), expected.boxes.size()) << what;
    for (size_t i = 0; i < actual.boxes.size(); ++i) {
        const auto& [name, box] = actual.boxes[i];
        const pf::Rect& want = expected.boxes[i].second;
        EXPECT_EQ(name, expected.boxes[i].first) << what;
        EXPECT_TRUE(near(box, want)) << what << ": " << name << " at " << box.getMinX() << "," << box.getMinY() << " "
                                     << box.size.width << "x" << box.size.height << ", a fresh one at "
                                     << want.getMinX() << "," << want.getMinY() << " " << want.size.width << "x"
                                     << want.size.height;
    }
    ASSERT_EQ(actual.rules.size(), expected.rules.size()) << what;
    for (size_t i = 0; i < actual.rules.size(); ++i) EXPECT_NEAR(actual.rules[i], expected.rules[i], kNear) << what;
}

// The menu as a menu opened now in this window would be (built, not shown).
MenuLayout freshMenuLayout(bool withExitQuestion) {
    pf::Ptr<pf::Scene> scene = MainScene::createScene();
    auto* fresh = pf::nodeCast<MainScene>(scene->getChildByName("MainScene"));
    if (!fresh) return {};
    if (withExitQuestion) fresh->onExitButton();
    MenuLayout layout = MenuLayout::of(fresh);
    // The area it was laid out for (the Director's is the running menu's).
    layout.visible = scene->usesWholeFrame() ? scene->wholeFrameArea()
                                             : pf::Director::getInstance()->getOpenGLView()->getFittedArea();
    return layout;
}

pf::Size turned(const pf::Size& frame) { return pf::Size(frame.height, frame.width); }

// The window is turned (a wide window made tall, a tall one wide) and back:
// in each frame the menu stands as a menu opened in it would, the ring stays
// on its button, and a tap at the button's new place reaches it. Only a turn
// across the threshold changes the arrangement.
TEST_P(MainSceneTest, AWindowResizedAcrossAndBackLaysTheMenuOutAsAFreshOne) {
    auto* view = pf::Director::getInstance()->getOpenGLView();
    pf::FocusRing* ring = pf::Director::getInstance()->getFocusRing();
    const MenuLayout first = MenuLayout::of(menu);
    while (ring->focused() != node("MainMenuLiguria")) driver().key(pf::KeyCode::TAB);
    view->setFrameSize(turned(GetParam()));
    driver().step();
    ASSERT_EQ(MainScene::getInstance(), menu);
    const MenuLayout turnedLayout = MenuLayout::of(menu);
    expectSameLayout(turnedLayout, freshMenuLayout(false), "turned");
    const bool crossed = isLandscapeFrame(GetParam()) != isLandscapeFrame(turned(GetParam()));
    EXPECT_EQ(std::abs(turnedLayout.visible.size.width - first.visible.size.width) > 1.f, crossed);
    EXPECT_EQ(ring->focused(), node("MainMenuLiguria"));

    view->setFrameSize(GetParam());
    driver().step();
    expectSameLayout(MenuLayout::of(menu), first, "back");
    EXPECT_EQ(ring->focused(), node("MainMenuLiguria"));
    const pf::Rect back = node("MainMenuBack")->getWorldBoundingBox();
    const pf::Vec2 at = view->designToFrame(pf::Vec2(back.getMidX(), back.getMidY()));
    driver().tap(at.x, at.y);
    EXPECT_NE(exitPopUp(), nullptr);
}

// The exit question stays open through a turn of the window and back, laid
// out as one asked in the new frame, with the ring on the answer it was on.
TEST_P(MainSceneTest, AnOpenExitQuestionFollowsAResizedWindow) {
    auto* view = pf::Director::getInstance()->getOpenGLView();
    pf::FocusRing* ring = pf::Director::getInstance()->getFocusRing();
    driver().keyBack();
    PopUp* question = exitPopUp();
    ASSERT_NE(question, nullptr);
    driver().key(pf::KeyCode::TAB);
    ASSERT_EQ(ring->focused(), question->getYesButton()) << "the ring starts on no; Tab goes on to yes";
    const MenuLayout first = MenuLayout::of(menu);
    view->setFrameSize(turned(GetParam()));
    driver().step();
    ASSERT_EQ(exitPopUp(), question);
    EXPECT_EQ(ring->focused(), question->getYesButton());
    const MenuLayout turnedLayout = MenuLayout::of(menu);
    const pf::Rect panel = question->getChildByName("PopUpPanel")->getWorldBoundingBox();
    EXPECT_NEAR(panel.size.width, pf::Director::getInstance()->getVisibleSize().width, 0.01f);

    view->setFrameSize(GetParam());
    driver().step();
    expectSameLayout(MenuLayout::of(menu), first, "back");
    EXPECT_EQ(ring->focused(), question->getYesButton());
    // NOTE: the fresh question below takes the ring for its own no; so it
    // comes after every look at the ring.
    view->setFrameSize(turned(GetParam()));
    driver().step();
    expectSameLayout(turnedLayout, freshMenuLayout(true), "turned");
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
