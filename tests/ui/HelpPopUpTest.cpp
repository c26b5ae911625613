#include <gtest/gtest.h>

#include "app/Constants.h"
#include "platform/Label.h"
#include "support/LogCapture.h"
#include "ui/HelpPopUp.h"
#include "ui/Hint.h"
#include "ui/KeyboardHelp.h"
#include "ui/SceneNames.h"
#include "ui/UiFixture.h"

namespace {

struct RunText {
    int code;
    std::string text;
    bool operator==(const RunText&) const = default;
};
void PrintTo(const RunText& run, std::ostream* out) { *out << "{" << run.code << ", \"" << run.text << "\"}"; }

std::vector<RunText> runsOf(const std::string& marked) {
    std::vector<RunText> out;
    const Hint hint = Hint::parse(s2ws(marked));
    for (const HintRun& run : hint.runs()) {
        if (!run.text.empty()) out.push_back({run.code, ws2s(run.text)});
    }
    return out;
}

TEST(HintTest, FirstMarkerInSearchOrderDecidesAndIsRemovedOnce) {
    struct Case {
        const char* text;
        bool remove;
        int code;
        const char* after;
    };
    const Case cases[] = {
        {"^^^а ^02б", true, HINT_BLUE, "^^^а б"},          {"^11а ^04б ^04в", true, HINT_MARK, "^11а б ^04в"},
        {"^^^а ^11б", false, HINT_PLAIN, "^^^а ^11б"},     {"^11а", true, HINT_STRUCK, "а"},
        {"без меток ^1", true, HINT_NONE, "без меток ^1"},
    };
    for (const Case& c : cases) {
        WString text = s2ws(c.text);
        EXPECT_EQ(checkForSpecialSymbol(text, c.remove), c.code) << c.text;
        EXPECT_EQ(ws2s(text), c.after) << c.text;
    }
}

TEST(HintTest, AddHintCutsOnANewStyleAndReplacesOnTheSame) {
    Hint hint;
    EXPECT_TRUE(hint.GetLastText().empty());
    hint.AddHint(HINT_PLAIN, U"abcdef", 3);
    ASSERT_EQ(hint.runs().size(), 1u);
    EXPECT_EQ(hint.GetLastText(), U"abcdef");
    hint.AddHint(HINT_RED, U"abcdef", 2);
    ASSERT_EQ(hint.runs().size(), 2u);
    EXPECT_EQ(hint.runs()[0].text, U"ab");
    EXPECT_EQ(hint.GetLastText(), U"cdef");
    hint.AddHint(HINT_RED, U"cdxy", 1);
    ASSERT_EQ(hint.runs().size(), 2u);
    EXPECT_EQ(hint.GetLastText(), U"cdxy");
}

TEST(HintTest, MarkedTextSplitsIntoStyledRuns) {
    struct Case {
        const char* marked;
        std::vector<RunText> runs;
    };
    const Case cases[] = {
        {"^^^Словарь содержит более ^0490 ^^^тысяч слов",
         {{HINT_PLAIN, "Словарь содержит более "}, {HINT_MARK, "90 "}, {HINT_PLAIN, "тысяч слов"}}},
        {"^^^как ^112Ш ^^^и", {{HINT_PLAIN, "как "}, {HINT_STRUCK, "2Ш "}, {HINT_PLAIN, "и"}}},
        // The same style twice: the text goes on unchanged.
        {"^^^один ^^^два", {{HINT_PLAIN, "один два"}}},
        // Text before the first marker, or without any, is plain.
        {"до ^03после", {{HINT_PLAIN, "до "}, {HINT_RED, "после"}}},
        {"без меток", {{HINT_PLAIN, "без меток"}}},
        {"^03[•] ^^^гласная^02\n[•]", {{HINT_RED, "[•] "}, {HINT_PLAIN, "гласная"}, {HINT_BLUE, "\n[•]"}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(runsOf(c.marked), c.runs) << c.marked;
}

class HelpPageLayoutTest : public UiTest {
protected:
    static std::vector<std::string> lines(const std::vector<HelpTextElement>& elements) {
        std::string all;
        for (const auto& element : elements) all += element.text;
        std::vector<std::string> out(1);
        for (char c : all) {
            if (c == '\n') {
                out.emplace_back();
            } else {
                out.back() += c;
            }
        }
        return out;
    }
    static std::string trimmed(std::string text) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    const float size = 30.f;
};

TEST_F(HelpPageLayoutTest, PlainTextFillsCentredLinesThatFit) {
    const float maxWidth = 300.f;
    const auto elements = layoutHelpPage(
        "^^^Если исключить звук из слова, то слова содержащие исключение вне шаблона не попадут в выборку", maxWidth,
        FONT_REGULAR, size);
    const auto rows = lines(elements);
    EXPECT_GT(rows.size(), 2u);
    for (const auto& row : rows) EXPECT_LE(pf::measureText(trimmed(row), FONT_REGULAR, size).width, maxWidth) << row;
    for (const auto& element : elements) EXPECT_EQ(element.code, HINT_PLAIN);
}

TEST_F(HelpPageLayoutTest, WordWiderThanTheLineSitsAloneSqueezedAndTheNextWordsShareALine) {
    const std::string longWord = "Превысокомногорассмотрительствующий";
    const float maxWidth = 0.6f * pf::measureText(longWord, FONT_REGULAR, size).width;
    const auto elements = layoutHelpPage("^^^да " + longWord + " и мы с ним", maxWidth, FONT_REGULAR, size);
    const auto rows = lines(elements);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(trimmed(rows[0]), "да");
    EXPECT_EQ(trimmed(rows[1]), longWord);
    EXPECT_EQ(trimmed(rows[2]), "и мы с ним");
    bool squeezed = false;
    for (const auto& element : elements) {
        if (element.text.find(longWord) == std::string::npos) continue;
        squeezed = true;
        EXPECT_LE(pf::measureText(element.text, FONT_REGULAR, element.fontSize).width, maxWidth);
    }
    EXPECT_TRUE(squeezed);
}

TEST_F(HelpPageLayoutTest, EmptyPageShowsNothing) { EXPECT_TRUE(layoutHelpPage("", 300, FONT_REGULAR, size).empty()); }

// The desktop keys pages end every screen's help: a character the help font
// lacks would show as an empty box there.
TEST_F(HelpPageLayoutTest, KeyboardPagesHaveEveryCharacterInTheHelpFont) {
    for (const char* page :
         {KEYBOARD_HELP_PAGE, KEYBOARD_PAGES_HELP_PAGE, KEYBOARD_SCROLL_HELP_PAGE, KEYBOARD_FAVORITES_HELP_PAGE})
        EXPECT_EQ(pf::missingGlyphs(page, FONT_REGULAR), "") << page;
}

class HelpPopUpTest : public UiTest {
protected:
    pf::Ptr<HelpPopUp> open(const std::vector<std::string>& pages, bool rich = true) {
        auto help = HelpPopUp::create("test", 24, pf::Size::ZERO);
        EXPECT_NE(help, nullptr);
        help->setupHints(pages, rich);
        base->addChild(help);
        driver().step();
        return help;
    }
    void tap(pf::Node* node) {
        const pf::Rect box = node->getWorldBoundingBox();
        driver().tapDesign(pf::Vec2(box.getMidX(), box.getMidY()));
    }
    const std::vector<std::string> pages = {"^^^первая", "^^^вторая", "^^^третья"};
};

TEST_F(HelpPopUpTest, ArrowsPageRoundInBothDirections) {
    auto help = open(pages);
    EXPECT_EQ(help->getRichText()->getText(), "первая ");
    tap(help->getPreviousButton());
    EXPECT_EQ(help->getPageIndex(), 2u);
    EXPECT_EQ(help->getRichText()->getText(), "третья ");
    tap(help->getNextButton());
    tap(help->getNextButton());
    EXPECT_EQ(help->getPageIndex(), 1u);
    EXPECT_TRUE(driver().isTextVisible("вторая "));
    EXPECT_NE(help->getParent(), nullptr) << "a tap on an arrow does not close";
    EXPECT_EQ(baseTouches, 0);
}

TEST_F(HelpPopUpTest, TapOutsideTheArrowsCloses) {
    auto help = open(pages);
    driver().tapDesign(at(0.5f, 0.95f));
    EXPECT_EQ(help->getParent(), nullptr);
    EXPECT_EQ(baseTouches, 0);
}

TEST_F(HelpPopUpTest, BackKeyClosesAndGoesNoFurther) {
    auto help = open(pages);
    driver().keyBack();
    EXPECT_EQ(help->getParent(), nullptr);
    EXPECT_EQ(baseKeys, 0);
    driver().keyBack();
    EXPECT_EQ(baseKeys, 1);
}

TEST_F(HelpPopUpTest, OnePageOrNoneHidesTheArrowsAndNoneDoesNotPage) {
    auto one = open({"^^^одна"});
    EXPECT_FALSE(one->getPreviousButton()->isVisible());
    EXPECT_FALSE(one->getNextButton()->isVisible());

    auto none = open({});
    EXPECT_FALSE(none->getPreviousButton()->isVisible());
    EXPECT_FALSE(none->getNextButton()->isVisible());
    none->onPrevious();
    none->onNext();
    EXPECT_EQ(none->getPageIndex(), 0u);
}

TEST_F(HelpPopUpTest, RichPageColoursItsRunsAndStrikesTheSample) {
    auto help = open({"^^^Фильтр обозначается как ^112Ш ^^^или ^04НЕ"});
    EXPECT_EQ(help->getLabel(), nullptr) << "the placeholder label is gone";
    std::vector<std::pair<std::string, pf::Color3B>> seen;
    bool struck = false;
    for (const auto& element : help->getRichText()->getElements()) {
        seen.push_back({element->text, element->color});
        if (element->text == "2Ш ") struck = (element->flags & pf::RichElementText::STRIKETHROUGH) != 0;
        EXPECT_EQ(element->fontFile, FONT_REGULAR);
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].second, COLOR_GREY);
    EXPECT_TRUE(struck);
    EXPECT_EQ(seen[3].first, "НЕ ");
    EXPECT_EQ(seen[3].second, COLOR_DARK_RED);
}

TEST_F(HelpPopUpTest, PlainModeShowsThePageInTheLabel) {
    auto help = open({"первая", "вторая"}, false);
    ASSERT_NE(help->getLabel(), nullptr);
    EXPECT_EQ(help->getLabel()->getString(), "первая");
    help->onNext();
    EXPECT_EQ(help->getLabel()->getString(), "вторая");
}

TEST_F(HelpPopUpTest, OpeningReportsTheCurrentScene) {
    harness::LogCapture log(true);
    Common::getInstance()->currentScene = SCENE_BUILDER;
    open(pages);
    Common::getInstance()->currentScene = 42;
    open(pages);
    EXPECT_EQ(log.count("tap_help with params: current_scene - scene_new_patter"), 1u);
    EXPECT_EQ(log.count("tap_help with params: current_scene - "), 2u) << "an unknown scene sends an empty name";
    EXPECT_STREQ(SceneNames::of(SCENE_FAVORITES).analytics, "scene_favorites");
    EXPECT_STREQ(SceneNames::of(SCENE_MAIN_MENU).analytics, "scene_main");
    EXPECT_STREQ(SceneNames::of(0).analytics, "");
}

}  // namespace
