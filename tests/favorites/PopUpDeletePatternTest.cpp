#include <gtest/gtest.h>

#include "app/Constants.h"
#include "engine/FilterTable.h"
#include "favorites/FavoritesFixture.h"
#include "favorites/PatternNameRuns.h"
#include "favorites/PopUpDeletePattern.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/RichText.h"
#include "support/LogCapture.h"

namespace {

struct ShownRun {
    std::string text;
    pf::Color3B color;
    bool struck;
};
bool operator==(const ShownRun& a, const ShownRun& b) {
    return a.text == b.text && a.color == b.color && a.struck == b.struck;
}
std::ostream& operator<<(std::ostream& out, const ShownRun& run) {
    return out << '"' << run.text << "\" (" << int(run.color.r) << "," << int(run.color.g) << "," << int(run.color.b)
               << (run.struck ? ", struck)" : ")");
}

std::vector<ShownRun> runsOf(const std::string& name) {
    std::vector<ShownRun> runs;
    for (const NameRun& run : patternNameRuns(name)) runs.push_back({run.text, run.color, run.struck});
    return runs;
}

TEST(PatternNameRunsTest, TokensShowAsLettersMarksAndFilters) {
    const ShownRun grey{" ", COLOR_GREY, false};
    struct Case {
        const char* name;
        std::vector<ShownRun> runs;
    };
    const Case cases[] = {
        {"result_2_р_ы", {{"[•]", COLOR_RED, false}, {"Р", COLOR_BLUE, false}, {"Ы", COLOR_RED, false}}},
        {"result_р_а_11_23_-л",
         {{"Р", COLOR_BLUE, false},
          {"А", COLOR_RED, false},
          grey,
          {"2Ш", COLOR_GREY, true},
          {" ••Ш", COLOR_GREY, false},
          {" -Л", COLOR_GREY, false}}},
        {"result_а_3_12", {{"А", COLOR_RED, false}, {"[•]", COLOR_BLUE, false}, {" 2Ш", COLOR_GREY, false}}},
        {"result_ё_21_22", {{"Ё", COLOR_RED, false}, {" Ш••", COLOR_GREY, false}, {" •Ш•", COLOR_GREY, false}}},
        // Numbers without a code, however long, add nothing.
        {"result_5_р_99999999999999999999999", {{"Р", COLOR_BLUE, false}}},
        {"", {}},
        {"result", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(runsOf(c.name), c.runs) << c.name;
}

// Every filter a name can store shows up in its row, after a space.
TEST(PatternNameRunsTest, EveryFilterKindShowsItsMark) {
    for (const FilterKind& kind : FILTER_KINDS) {
        const bool sound = kind.group == FilterGroup::SOUND;
        const std::vector<ShownRun> runs = runsOf(std::string("result_р") + kind.suffix + (sound ? "л" : ""));
        ASSERT_GE(runs.size(), 2u) << kind.suffix;
        EXPECT_EQ(runs[0], (ShownRun{"Р", COLOR_BLUE, false}));
        std::string shown;
        for (size_t i = 1; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].color, COLOR_GREY);
            shown += runs[i].text;
        }
        EXPECT_EQ(shown, std::string(" ") + (sound ? "-Л" : kind.mark)) << kind.suffix;
        EXPECT_EQ(runs.back().struck, kind.markStruck) << kind.suffix;
    }
}

class PopUpDeletePatternTest : public FavoritesTest {
protected:
    pf::Ptr<PopUpDeletePattern> show(long index, const std::string& name) {
        auto popUp = PopUpDeletePattern::create(index, name);
        EXPECT_NE(popUp, nullptr);
        favorites->addChild(popUp);
        driver().step();
        return popUp;
    }
    pf::RichText* question(const pf::Ptr<PopUpDeletePattern>& popUp) const {
        return pf::nodeCast<pf::RichText>(popUp->getChildByName("PopUpDeleteText"));
    }
    void SetUp() override {
        FavoritesTest::SetUp();
        savePattern("result_р", {"рама"}, "р");
        savePattern("result_м", {"мама"}, "м");
        open();
    }
};

TEST_F(PopUpDeletePatternTest, QuestionFramesThePatternAndIsShownAtOnce) {
    auto popUp = show(1, "result_2_р_ы");
    EXPECT_EQ(popUp->getName(), "PopUpDeletePattern");
    EXPECT_EQ(popUp->getDisplayedOpacity(), 255);
    auto* text = question(popUp);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "Удалить шаблон [•]РЫ?");
    const auto& elements = text->getElements();
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements.front()->color, COLOR_DARK_RED);
    EXPECT_EQ(elements[2]->color, COLOR_BLUE);
    EXPECT_EQ(elements.back()->color, COLOR_DARK_RED);
    EXPECT_EQ(elements.back()->fontFile, FONT_BOLD);
    EXPECT_EQ(elements.back()->fontSize, Common::getInstance()->popupMessageFontSize);
}

TEST_F(PopUpDeletePatternTest, LongPatternIsScaledToNinetyPercentOfTheWidth) {
    auto popUp = show(0, "result_р_а_р_а_р_а_р_а_р_а_р_а_р_а_р_а_11_23_-л");
    auto* text = question(popUp);
    const float width = pf::Director::getInstance()->getVisibleSize().width;
    EXPECT_NEAR(text->getTextWidth() * text->getScaleX(), 0.9f * width, 0.5f);
}

TEST_F(PopUpDeletePatternTest, YesDeletesThroughTheFavoritesScene) {
    auto popUp = show(0, "result_р");
    tap(popUp->getYesButton());
    EXPECT_EQ(popUp->getParent(), nullptr);
    EXPECT_EQ(Common::getInstance()->patternsPathes, std::vector<std::string>{"result_м"});
}

TEST_F(PopUpDeletePatternTest, NoTheBandAndTheBackKeyCloseWithoutDeleting) {
    for (int way = 0; way < 3; ++way) {
        auto popUp = show(0, "result_р");
        if (way == 0) tap(popUp->getNoButton());
        if (way == 1) driver().tapDesign(popUp->getTextPosition());
        if (way == 2) driver().keyBack();
        EXPECT_EQ(popUp->getParent(), nullptr) << way;
    }
    EXPECT_EQ(Common::getInstance()->patternsPathes.size(), 2u);
    EXPECT_TRUE(opened.empty()) << "the back key reached the favorites behind the pop-up";
}

// A pop-up whose favorites scene is gone (or that never had one) closes on
// yes and deletes nothing.
TEST_F(PopUpDeletePatternTest, YesWithoutAFavoritesSceneOnlyCloses) {
    auto holder = pf::Scene::create();
    FavoritesTest::show(holder);
    favorites = nullptr;
    ASSERT_EQ(SceneChoosePatterns::getInstance(), nullptr);
    auto popUp = PopUpDeletePattern::create(0, "result_р");
    holder->addChild(popUp);
    driver().step();
    harness::LogCapture log(true);
    tap(popUp->getYesButton());
    EXPECT_EQ(popUp->getParent(), nullptr);
    EXPECT_EQ(Common::getInstance()->patternsPathes.size(), 2u);
    EXPECT_TRUE(log.contains("not deleted"));
}

class PopUpDeletePatternLandscapeTest : public PopUpDeletePatternTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override { return screen(true); }
};

// The band's position already holds the visible origin; the rules, the text
// and the buttons are placed from it without adding the origin again.
TEST_F(PopUpDeletePatternLandscapeTest, RulesTextAndButtonsSitOnTheBand) {
    ASSERT_GT(pf::Director::getInstance()->getVisibleOrigin().y, 0.f);
    auto popUp = show(0, "result_р");
    const pf::Rect band = popUp->getChildByName("PopUpPanel")->getWorldBoundingBox();
    const float size = Common::getInstance()->popupMessageFontSize;
    EXPECT_GE(band.size.height, 3.5f * size - 0.01f);
    // The question keeps clear of the answers (they touched on every screen
    // when the panel kept its 3.5 sizes whatever the answers' height).
    const float questionBottom = question(popUp)->getWorldBoundingBox().getMinY();
    for (pf::Node* answer :
         {static_cast<pf::Node*>(popUp->getYesButton()), static_cast<pf::Node*>(popUp->getNoButton())})
        EXPECT_GE(questionBottom - answer->getWorldBoundingBox().getMaxY(), 0.3f * size);
    for (pf::Node* node : {static_cast<pf::Node*>(popUp->getYesButton()), static_cast<pf::Node*>(popUp->getNoButton()),
                           static_cast<pf::Node*>(question(popUp))}) {
        const float y = node->getWorldBoundingBox().getMidY();
        EXPECT_GT(y, band.getMinY());
        EXPECT_LT(y, band.getMaxY());
    }
    std::vector<float> rules;
    for (const auto& child : popUp->getChildren())
        if (auto* lines = pf::nodeCast<pf::DrawNode>(child.get()))
            for (const auto& line : lines->getLines()) rules.push_back(line.from.y);
    EXPECT_EQ(rules, (std::vector<float>{band.getMaxY() + 2, band.getMinY() - 2}));
}

}  // namespace
