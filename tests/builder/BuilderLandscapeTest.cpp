// The builder in a wide window: the keyboard scaled up beside a column with
// the slot, the counts and the pages, nothing of the one on the other or cut
// by the window's edge; the pages that change in the column; and a window
// resized across the threshold and back, which keeps what the user did and
// gives the layout a builder opened in that window has.
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/EventNames.h"
#include "builder/BuilderSceneTest.h"
#include "platform/Director.h"
#include "platform/FocusRing.h"
#include "platform/Settings.h"
#include "ui/ScreenParts.h"

namespace {

pf::View* view() { return pf::Director::getInstance()->getOpenGLView(); }

bool inside(const pf::Rect& box, const pf::Rect& area) {
    const float slack = 0.5f;
    return box.getMinX() >= area.getMinX() - slack && box.getMaxX() <= area.getMaxX() + slack &&
           box.getMinY() >= area.getMinY() - slack && box.getMaxY() <= area.getMaxY() + slack;
}

// Where the builder put its parts, one line each, in their parents: what a
// builder opened in the same window must have alike whatever the user did
// (texts, ticks and the pages' slide are left out).
std::string layoutOf(SceneSyllableBuilder& b) {
    std::ostringstream out;
    out.precision(2);
    out << std::fixed;
    const auto line = [&out](const char* what, const pf::Node* node) {
        out << what << " in " << (node->getParent() ? node->getParent()->getName() : "-") << " at "
            << node->getPositionX() << "," << node->getPositionY() << " scale " << node->getScaleX() << ","
            << node->getScaleY() << " size " << node->getContentSize().width << "\n";
    };
    line("slot", b.getSlot());
    for (pf::Node* node :
         {static_cast<pf::Node*>(b.getSaveButton()), static_cast<pf::Node*>(b.getToTrainingsButton()),
          static_cast<pf::Node*>(b.getTrainWordsButton()), static_cast<pf::Node*>(b.getTrainSyllablesButton())})
        line(node->getName().c_str(), node);
    for (const char* name : {"BuilderBack", "BuilderMenu", "BuilderHelp"}) line(name, b.getChildByName(name));
    out << "counts at " << b.getWordsCountLabel()->getPositionX() << "," << b.getWordsCountLabel()->getPositionY()
        << " and " << b.getSyllablesCountLabel()->getPositionY() << "\n";
    for (OptionWithCheckBox* option : b.getOptions()) {
        line(option->getName().c_str(), option);
        out << "  font " << option->getLabel()->getFontSize() << "\n";
    }
    line("keyboard", b.getKeyboard());
    for (const auto& key : b.getKeys()) {
        line(key->getContent().c_str(), key.get());
        for (const auto& child : key->getChildren())
            if (child->getName() == "WildcardCaption") line("  caption", child.get());
    }
    return out.str();
}

// The layout of a builder opened now, in this window, beside the one shown.
// NOTE: the newest instance wins, and when it goes there is none: call it
// when the fixture's builder() is no longer needed.
std::string freshLayout() {
    auto scene = SceneSyllableBuilder::createScene();
    EXPECT_NE(scene, nullptr);
    return scene ? layoutOf(*SceneSyllableBuilder::getInstance()) : "";
}

struct Wide {
    pf::Size frame;
    int keyboard;  // the setting "standart_keyboard"
};

void PrintTo(const Wide& wide, std::ostream* os) {
    *os << wide.frame.width << "x" << wide.frame.height << (wide.keyboard == 1 ? " standard" : " professional");
}

class BuilderLandscapeTest : public BuilderSceneTest, public ::testing::WithParamInterface<Wide> {
protected:
    pf::Size frame() const override { return GetParam().frame; }
    void SetUp() override {
        BuilderSceneTest::SetUp();
        if (GetParam().keyboard != 1) return;
        pf::Settings::getInstance().setIntegerForKey("standart_keyboard", 1);
        ASSERT_TRUE(Navigation::open(SCENE_BUILDER, OpenMode::REPLACE));
        settle();
        ASSERT_EQ(builder()->getKeyboardType(), 1);
    }
};

TEST_P(BuilderLandscapeTest, TheKeyboardFillsTheRoomBesideTheColumnClearOfItAndOfTheEdges) {
    press("р");
    SceneSyllableBuilder* b = builder();
    ASSERT_TRUE(b->isLandscape());
    const VisibleArea area = VisibleArea::current();
    ASSERT_TRUE(area.isLandscape());
    const float margin = 0.02f * area.height();
    const pf::Rect inner(area.left() + margin, area.bottom() + margin, area.width() - 2 * margin,
                         area.height() - 2 * margin);

    // Larger than the upright keyboard of this window where the window's
    // width leaves room for that beside the column (at 4:3 about as large),
    // and in from the edges.
    EXPECT_GE(b->getKeyboard()->getScaleX(), area.width() >= 1.6f * area.height() ? 1.2f : 0.95f);
    EXPECT_EQ(b->getKeyboard()->getScaleX(), b->getKeyboard()->getScaleY());
    float keysLeft = area.right();
    for (const auto& key : b->getKeys()) {
        const pf::Rect box = key->getWorldBoundingBox();
        EXPECT_TRUE(inside(box, inner)) << key->getContent();
        keysLeft = std::min(keysLeft, box.getMinX());
        for (const auto& child : key->getChildren())
            if (child->getName() == "WildcardCaption") {
                EXPECT_TRUE(inside(child->getWorldBoundingBox(), inner));
            }
    }
    // The column's parts on both pages stand left of the keys.
    std::vector<pf::Node*> column = {
        b->getSlot(),       b->getWordsCountLabel(),  b->getSyllablesCountLabel(), b->getToTrainingsButton(),
        b->getSaveButton(), b->getTrainWordsButton(), b->getTrainSyllablesButton()};
    for (OptionWithCheckBox* option : b->getOptions()) column.push_back(option);
    for (pf::Node* node : column) {
        const pf::Rect box = node->getWorldBoundingBox();
        EXPECT_LT(box.getMaxX(), keysLeft) << node->getName();
        EXPECT_GT(box.getMinX(), area.left()) << node->getName();
    }
    // Back, help and menu in one row above the keys.
    for (const char* name : {"BuilderBack", "BuilderHelp", "BuilderMenu"}) {
        const pf::Rect box = b->getChildByName(name)->getWorldBoundingBox();
        EXPECT_TRUE(inside(box, area.rect())) << name;
        EXPECT_NEAR(box.getMidY(), b->getChildByName("BuilderBack")->getWorldBoundingBox().getMidY(), 0.5f) << name;
        for (const auto& key : b->getKeys()) EXPECT_FALSE(box.intersectsRect(key->getWorldBoundingBox())) << name;
    }
}

// The filter page takes the keyboard page's place in the column; the
// keyboard stays, dimmed, its keys neither pressed nor stops of the keyboard
// ring, and a tap on it is the way back, not a press.
TEST_P(BuilderLandscapeTest, ThePagesChangeInTheColumnAndTheDimmedKeyboardLeadsBack) {
    press("р");
    SceneSyllableBuilder* b = builder();
    const pf::Vec2 keyboardAt = b->getKeyboard()->convertToWorldSpace(pf::Vec2::ZERO);
    toFilters();
    EXPECT_EQ(b->getPage(), BuilderPage::FILTERS);
    EXPECT_TRUE(b->getFiltersPage()->isVisible());
    EXPECT_FALSE(b->getKeyboardPage()->isVisible());
    EXPECT_EQ(b->getFiltersPage()->getPosition(), pf::Vec2::ZERO);
    EXPECT_EQ(b->getKeyboard()->convertToWorldSpace(pf::Vec2::ZERO), keyboardAt);
    EXPECT_LT(b->getKeyboard()->getOpacity(), 255);
    EXPECT_TRUE(b->getSaveButton()->isEnabled());
    const auto keyStops = [] {
        int stops = 0;
        for (pf::Node* node : pf::Director::getInstance()->getFocusRing()->focusables())
            if (pf::nodeCast<BaseHolder>(node)) ++stops;
        return stops;
    };
    EXPECT_EQ(keyStops(), 0);
    EXPECT_FALSE(key(SYLLABLE_ELEMENT_LETTER, "т")->press());

    tapKey(key(SYLLABLE_ELEMENT_LETTER, "а"));
    EXPECT_EQ(b->getPage(), BuilderPage::KEYBOARD);
    EXPECT_EQ(b->getSlot()->getElements().size(), 1u);
    EXPECT_TRUE(b->getKeyboardPage()->isVisible());
    EXPECT_FALSE(b->getFiltersPage()->isVisible());
    EXPECT_EQ(b->getKeyboard()->getOpacity(), 255);
    EXPECT_EQ(keyStops(), int(b->getKeys().size()));
    pressVowel();
    EXPECT_EQ(slotText(), "Р[•]");
}

INSTANTIATE_TEST_SUITE_P(Frames, BuilderLandscapeTest,
                         ::testing::Values(Wide{{1024, 768}, 0}, Wide{{1366, 768}, 0}, Wide{{1920, 1080}, 0},
                                           Wide{{1024, 768}, 1}, Wide{{1366, 768}, 1}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.frame.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.frame.height)) +
                                    (info.param.keyboard == 1 ? "Standard" : "Professional");
                         });

class BuilderResizedTest : public BuilderSceneTest {
protected:
    pf::Size frame() const override { return {1366, 768}; }
    void resize(const pf::Size& size) {
        view()->setFrameSize(size);
        driver().step();
        settle();
    }
};

// Across the threshold and back, on the filter page with a filter ticked and
// a row in focus: each time the layout a builder opened there gets, and the
// pattern, counts, ticks, page and focus as they were.
TEST_F(BuilderResizedTest, AcrossTheThresholdAndBackKeepsWhatTheUserDidAndTakesTheFreshLayout) {
    press("р");
    pressVowel();
    toFilters();
    tick(option("--start"));
    SceneSyllableBuilder* b = builder();
    const std::string words = wordsLabel();
    const std::string syllables = b->getSyllablesCountLabel()->getString();
    OptionWithCheckBox* ticked = option("--start");
    ASSERT_TRUE(ticked->isSelected());
    pf::FocusRing* focus = pf::Director::getInstance()->getFocusRing();
    focus->preferFocus(b->getTrainWordsButton());
    pf::Node* focused = focus->focused();
    ASSERT_NE(focused, nullptr);

    const pf::Size sizes[] = {{768, 1024}, {1366, 768}, {1920, 1080}};
    std::vector<std::string> layouts;
    for (const pf::Size& size : sizes) {
        SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        resize(size);
        ASSERT_EQ(builder(), b);
        EXPECT_EQ(b->isLandscape(), size.width > size.height);
        EXPECT_EQ(slotText(), "Р[•]");
        EXPECT_EQ(wordsLabel(), words);
        EXPECT_EQ(b->getSyllablesCountLabel()->getString(), syllables);
        EXPECT_TRUE(b->getSyllablesCountLabel()->isVisible());
        EXPECT_TRUE(ticked->isSelected());
        EXPECT_EQ(b->getPage(), BuilderPage::FILTERS);
        EXPECT_TRUE(b->getTrainWordsButton()->isEnabled());
        EXPECT_EQ(focus->focused(), focused);
        // The filter page is the one on screen.
        EXPECT_TRUE(inside(b->getSaveButton()->getWorldBoundingBox(), VisibleArea::current().rect()));
        layouts.push_back(layoutOf(*b));
    }
    // Still at work: back to the keyboard and one more sound.
    toKeyboard();
    press("т");
    EXPECT_EQ(slotText(), "Р[•]Т");

    for (size_t i = 0; i < std::size(sizes); ++i) {
        resize(sizes[i]);
        EXPECT_EQ(layouts[i], freshLayout()) << sizes[i].width << "x" << sizes[i].height;
    }
}

// The other keyboard, chosen in the settings, is placed as a builder opened
// with it places it (at 4:3, where the two need columns of other widths).
TEST_F(BuilderResizedTest, AKeyboardOfTheOtherKindFromTheSettingsTakesTheFreshLayout) {
    resize({1024, 768});
    standIn(SCENE_SETTINGS, "StubSettings");
    tap(builder()->getChildByName("BuilderMenu"));
    settle();
    pf::Settings::getInstance().setIntegerForKey("standart_keyboard", 1);
    pf::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(EVENT_CLOSE_SETTINGS);
    settle();
    ASSERT_EQ(builder()->getKeyboardType(), 1);
    const std::string shown = layoutOf(*builder());
    EXPECT_EQ(shown, freshLayout());
}

// The overlay of a search under way follows the window: its shade over the
// whole visible area, its close button over the menu button.
TEST_F(BuilderResizedTest, TheOverlayFollowsTheWindow) {
    auto overlay = LoaderSpinner::create();
    ASSERT_NE(overlay, nullptr);
    builder()->addChild(overlay);
    for (const pf::Size size : {pf::Size(768, 1024), pf::Size(1920, 1080)}) {
        view()->setFrameSize(size);
        driver().step();
        const pf::Rect area = VisibleArea::current().rect();
        const pf::Rect shade = overlay->getChildByName("LoaderShade")->getWorldBoundingBox();
        EXPECT_TRUE(inside(area, shade)) << size.width;
        EXPECT_EQ(overlay->getCloseButton()->getPosition(), builder()->getChildByName("BuilderMenu")->getPosition());
        const pf::Rect ring = overlay->getChildByName("LoaderExternal")->getWorldBoundingBox();
        EXPECT_NEAR(ring.getMidX(), area.getMidX(), 0.5f);
        EXPECT_NEAR(ring.getMidY(), area.getMidY(), 0.5f);
    }
    overlay->close();
}

// A search under way when the window turns upright ends as usual; the press
// joins the pattern and its counts show.
TEST_F(BuilderResizedTest, ASearchUnderWayWhenTheWindowTurnsEndsAsUsual) {
    tap(key(SYLLABLE_ELEMENT_LETTER, "р")->getContainer());
    view()->setFrameSize(pf::Size(768, 1024));
    driver().step();
    settle();
    EXPECT_FALSE(builder()->isLandscape());
    EXPECT_EQ(slotText(), "Р");
    EXPECT_TRUE(builder()->getWordsCountLabel()->isVisible());
    EXPECT_TRUE(builder()->getToTrainingsButton()->isEnabled());
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
}

}  // namespace
