#include <gtest/gtest.h>

#include "app/Constants.h"
#include "builder/BuilderFixture.h"
#include "builder/SyllablePlaceholder.h"

namespace {

struct ShownRun {
    std::string text;
    pf::Color3B color;
    bool operator==(const ShownRun&) const = default;
};
void PrintTo(const ShownRun& run, std::ostream* out) {
    *out << "{\"" << run.text << "\", " << int(run.color.r) << "," << int(run.color.g) << "," << int(run.color.b)
         << "}";
}

class SyllablePlaceholderTest : public BuilderPiecesTest {
protected:
    void SetUp() override {
        BuilderPiecesTest::SetUp();
        slot = SyllablePlaceholder::create();
        ASSERT_NE(slot, nullptr);
        slot->setPosition(at(0.5f, 0.7f));
        base->addChild(slot);
    }
    std::vector<ShownRun> runs() const {
        std::vector<ShownRun> out;
        for (const auto& element : slot->getRichText()->getElements()) out.push_back({element->text, element->color});
        return out;
    }
    static std::vector<ShownRun> prompt() { return {{"Выберите звуки", COLOR_GREY}}; }

    pf::Ptr<SyllablePlaceholder> slot;
};

TEST_F(SyllablePlaceholderTest, FreshSlotShowsOnlyThePromptInSmallerGrey) {
    EXPECT_EQ(SyllablePlaceholder::getIncstance(), slot.get());
    EXPECT_EQ(runs(), prompt());
    const float t = static_cast<float>(Common::getInstance()->elementSize);
    EXPECT_FLOAT_EQ(slot->getRichText()->getElements()[0]->fontSize, 0.75f * t);
    EXPECT_TRUE(slot->getElements().empty());
    EXPECT_FLOAT_EQ(slot->getContentSize().height, 1.1f * t);
}

TEST_F(SyllablePlaceholderTest, PressesAppendTheirElementsInTheTileColours) {
    slot->putContent(SYLLABLE_ELEMENT_LETTER, "й", COLOR_GREY);
    slot->putContent(SYLLABLE_ELEMENT_VOWEL, "[•]", COLOR_RED);
    EXPECT_EQ(runs(), (std::vector<ShownRun>{{"Й", COLOR_GREY}, {"[•]", COLOR_RED}}));
    ASSERT_EQ(slot->getElements().size(), 2u);
    EXPECT_EQ(slot->getElements()[0].text, "й");
    EXPECT_EQ(slot->getContentPattern(), (std::vector<std::string>{"й", "2"}));
    EXPECT_EQ(slot->getAnalyticsName(), "й(а-я)");
    slot->putContent(SYLLABLE_ELEMENT_CONSONANT, "[•]", COLOR_BLUE);
    EXPECT_EQ(slot->getContentPattern(), (std::vector<std::string>{"й", "2", "3"}));
    EXPECT_EQ(slot->getAnalyticsName(), "й(а-я)(б-ъ)");
}

TEST_F(SyllablePlaceholderTest, ExcludeModeShowsTheLetterAsExcludedWithoutAddingIt) {
    slot->putContent(SYLLABLE_ELEMENT_LETTER, "л", COLOR_BLUE);
    slot->setExcludeMode(true, false);
    slot->putContent(SYLLABLE_ELEMENT_LETTER, "р", COLOR_BLUE);
    EXPECT_EQ(runs(), (std::vector<ShownRun>{{"Л", COLOR_BLUE}, {"  -Р", COLOR_GREY}}));
    EXPECT_EQ(slot->getElements().size(), 1u);
    slot->setExcludeMode(false, true);
    EXPECT_EQ(runs(), (std::vector<ShownRun>{{"Л", COLOR_BLUE}}));
    EXPECT_FALSE(slot->isExcludeMode());
}

TEST_F(SyllablePlaceholderTest, DroppingAnExclusionThatIsNotShownKeepsTheElements) {
    slot->putContent(SYLLABLE_ELEMENT_LETTER, "л", COLOR_BLUE);
    slot->setExcludeMode(true, false);
    slot->setExcludeMode(false, true);
    EXPECT_EQ(runs(), (std::vector<ShownRun>{{"Л", COLOR_BLUE}}));
}

TEST_F(SyllablePlaceholderTest, OnlyAnySymbolNeedsElementsAndNoLetter) {
    struct Case {
        std::vector<e_syllable_element_type> kinds;
        bool only;
    };
    const Case cases[] = {
        {{}, false},
        {{SYLLABLE_ELEMENT_VOWEL, SYLLABLE_ELEMENT_CONSONANT}, true},
        {{SYLLABLE_ELEMENT_VOWEL, SYLLABLE_ELEMENT_LETTER}, false},
    };
    for (const Case& c : cases) {
        auto fresh = SyllablePlaceholder::create();
        for (auto kind : c.kinds) fresh->putContent(kind, kind == SYLLABLE_ELEMENT_LETTER ? "р" : "[•]", COLOR_RED);
        EXPECT_EQ(fresh->isOnlyAnySymbol(), c.only) << c.kinds.size();
    }
}

TEST_F(SyllablePlaceholderTest, WidePatternIsSqueezedAndANarrowOneIsNot) {
    const float width = pf::Director::getInstance()->getVisibleSize().width;
    slot->putContent(SYLLABLE_ELEMENT_LETTER, "р", COLOR_GREY);
    EXPECT_FLOAT_EQ(slot->getRichText()->getScaleX(), 1.f);
    while (slot->getRichText()->getTextWidth() <= 0.75f * width) {
        slot->putContent(SYLLABLE_ELEMENT_VOWEL, "[•]", COLOR_RED);
    }
    EXPECT_FLOAT_EQ(slot->getRichText()->getScaleX(), 0.7f * width / slot->getRichText()->getTextWidth());
}

TEST_F(SyllablePlaceholderTest, DeleteButtonEmptiesAndThenTellsItsHandler) {
    std::vector<size_t> elementsWhenCalled;
    slot->onCleared = [&] { elementsWhenCalled.push_back(slot->getElements().size()); };
    slot->putContent(SYLLABLE_ELEMENT_LETTER, "р", COLOR_GREY);
    slot->setExcludeMode(true, false);
    driver().tapDesign(centreOf(slot->getDeleteButton()));
    EXPECT_EQ(runs(), prompt());
    EXPECT_TRUE(slot->getElements().empty());
    EXPECT_FALSE(slot->isExcludeMode());
    EXPECT_EQ(elementsWhenCalled, (std::vector<size_t>{0})) << "once, with the pattern already empty";
}

TEST_F(SyllablePlaceholderTest, RemoveLastNeverTakesThePromptAndAnEmptiedPatternShowsIt) {
    slot->removeLast();
    EXPECT_EQ(runs(), prompt());
    slot->putContent(SYLLABLE_ELEMENT_LETTER, "р", COLOR_GREY);
    slot->putContent(SYLLABLE_ELEMENT_VOWEL, "[•]", COLOR_RED);
    slot->removeLast();
    EXPECT_EQ(runs(), (std::vector<ShownRun>{{"Р", COLOR_GREY}}));
    slot->removeLast();
    EXPECT_EQ(runs(), prompt());
    EXPECT_TRUE(slot->getElements().empty());
    slot->putContent(SYLLABLE_ELEMENT_LETTER, "л", COLOR_GREY);
    EXPECT_EQ(runs(), (std::vector<ShownRun>{{"Л", COLOR_GREY}}));
}

}  // namespace
