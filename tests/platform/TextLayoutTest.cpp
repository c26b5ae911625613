// Labels and rich texts: line breaking, measured sizes, shrinking and the
// horizontal alignment as drawn. Widths are compared with measureText, the
// one measure everything else in the application relies on.
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/RichText.h"
#include "platform/Scene.h"
#include "platform/TextWrap.h"
#include "platform/src/HeadlessView.h"
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"

namespace {

const std::string REGULAR = "fonts/Ubuntu-Regular.ttf";
const std::string BOLD = "fonts/Ubuntu-Bold.ttf";
const std::string LIGHT = "fonts/Ubuntu-Light.ttf";
const std::string WORDS = "жили были дед да баба и была у них курочка ряба снесла курочка яичко";

pf::Ptr<pf::RichElementText> element(const std::string& text, const std::string& font = REGULAR, float size = 24,
                                     pf::Color3B color = pf::Color3B::WHITE, uint32_t flags = 0) {
    return pf::RichElementText::create(0, color, 255, text, font, size, flags);
}

std::string joinWords(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
    return text;
}

// The first word of a line (lines are broken at spaces).
std::string firstWord(const std::string& line) { return line.substr(0, line.find(' ')); }

// The greedy rule every wrapper shares, over words of given widths joined
// by a space of width 1: a word starts a line exactly when the line with it
// would be too wide, and a word too wide alone keeps its line.
TEST(TextWrapTest, AWordStartsALineExactlyWhenTheLineWithItIsTooWide) {
    struct Case {
        const char* name;
        std::vector<float> widths;
        float maxWidth;
        std::vector<size_t> starts;
    };
    const Case cases[] = {
        {"NoWordsNoLines", {}, 10, {}},
        {"AllOnOneLine", {3, 3, 2}, 10, {0}},
        {"AnExactFitStays", {4, 5}, 10, {0}},
        {"OneOverBreaks", {4, 6}, 10, {0, 1}},
        {"EveryLineStartsAfresh", {6, 3, 6, 3, 6}, 10, {0, 2, 4}},
        {"AWideFirstWordKeepsItsLine", {15, 2, 2}, 10, {0, 1}},
        {"AWideWordInTheMiddleStandsAlone", {2, 15, 2}, 10, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        auto fits = [&](size_t first, size_t last) {
            float width = c.widths[first];
            for (size_t word = first + 1; word <= last; ++word) width += 1 + c.widths[word];
            return width <= c.maxWidth;
        };
        EXPECT_EQ(pf::TextWrap::greedyLineStarts(c.widths.size(), fits), c.starts) << c.name;
    }
}

class RichTextLayoutTest : public harness::HeadlessTest {};

TEST_F(RichTextLayoutTest, ContentSizedTextHasOneLinePerBreakAndMeasuredWidths) {
    auto rich = pf::RichText::create();
    rich->pushBackElement(element("Привет, ", REGULAR, 30));
    rich->pushBackElement(element("мир", BOLD, 30));
    rich->pushBackElement(element("\nвторая строка", LIGHT, 20));

    EXPECT_EQ(rich->getLines(), (std::vector<std::string>{"Привет, мир", "вторая строка"}));
    float first = pf::measureText("Привет, ", REGULAR, 30).width + pf::measureText("мир", BOLD, 30).width;
    float second = pf::measureText("вторая строка", LIGHT, 20).width;
    EXPECT_NEAR(rich->getTextWidth(), std::max(first, second), 0.01f);
    float height =
        std::max(pf::fontLineHeight(REGULAR, 30), pf::fontLineHeight(BOLD, 30)) + pf::fontLineHeight(LIGHT, 20);
    EXPECT_NEAR(rich->getContentSize().width, rich->getTextWidth(), 0.01f);
    EXPECT_NEAR(rich->getContentSize().height, height, 0.01f);
    EXPECT_EQ(rich->getText(), "Привет, мир\nвторая строка");
}

TEST_F(RichTextLayoutTest, FixedWidthWrapsGreedilyAcrossElements) {
    const float width = 260;
    auto rich = pf::RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(pf::Size(width, 0));
    rich->pushBackElement(element("жили были дед да баба ", REGULAR, 24, pf::Color3B(255, 0, 0)));
    rich->pushBackElement(element("и была у них курочка ряба снесла курочка яичко", REGULAR, 24));

    std::vector<std::string> lines = rich->getLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(joinWords(lines), WORDS);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_LE(pf::measureText(lines[i], REGULAR, 24).width, width + 0.5f);
        // Greedy: the next line's first word would not have fitted here.
        if (i + 1 < lines.size()) {
            EXPECT_GT(pf::measureText(lines[i] + " " + firstWord(lines[i + 1]), REGULAR, 24).width, width);
        }
    }
    EXPECT_FLOAT_EQ(rich->getContentSize().width, width);
    EXPECT_NEAR(rich->getContentSize().height, float(lines.size()) * pf::fontLineHeight(REGULAR, 24), 0.01f);
    EXPECT_LE(rich->getTextWidth(), width + 0.5f);
}

TEST_F(RichTextLayoutTest, WordLongerThanTheWidthIsBrokenBetweenLetters) {
    const std::string word = "превысокомногорассмотрительствующий";
    const float width = 120;
    auto rich = pf::RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(pf::Size(width, 0));
    rich->pushBackElement(element(word));

    std::vector<std::string> lines = rich->getLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::accumulate(lines.begin(), lines.end(), std::string()), word);
    for (const std::string& line : lines) EXPECT_LE(pf::measureText(line, REGULAR, 24).width, width + 0.5f);
}

TEST_F(RichTextLayoutTest, InsertAndRemoveElementsRelayout) {
    auto rich = pf::RichText::create();
    auto middle = element("два ");
    rich->pushBackElement(element("три"));
    rich->insertElement(element("раз "), 0);
    rich->insertElement(middle, 1);
    EXPECT_EQ(rich->getText(), "раз два три");
    EXPECT_NEAR(rich->getTextWidth(), pf::measureText("раз два три", REGULAR, 24).width, 0.5f);

    rich->removeElement(middle);
    EXPECT_EQ(rich->getText(), "раз три");
    rich->removeElement(0);
    EXPECT_EQ(rich->getLines(), std::vector<std::string>{"три"});
    rich->removeElement(7);  // out of range: ignored
    rich->removeAllElements();
    EXPECT_EQ(rich->getText(), "");
    EXPECT_EQ(rich->getContentSize(), pf::Size::ZERO);
}

// The drawn text's left edge, in frame pixels, within a row band.
int leftmostLitColumn(pf::HeadlessView& view, int rowFrom, int rowTo) {
    for (int x = 0; x < int(view.getFrameSize().width); ++x) {
        for (int y = rowFrom; y < rowTo; ++y) {
            if (view.pixelAt(x, y).r > 128) return x;
        }
    }
    return -1;
}

TEST_F(RichTextLayoutTest, EachLineIsAlignedWithinTheFixedWidth) {
    struct Case {
        pf::TextHAlignment alignment;
        float freeSpaceShare;  // of the space the line leaves, the part left of it
    };
    const Case cases[] = {
        {pf::TextHAlignment::LEFT, 0.f}, {pf::TextHAlignment::CENTER, 0.5f}, {pf::TextHAlignment::RIGHT, 1.f}};
    auto scene = pf::Scene::create();
    std::vector<pf::Ptr<pf::RichText>> texts;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto rich = pf::RichText::create();
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(pf::Size(400, 0));
        rich->setHorizontalAlignment(cases[i].alignment);
        rich->pushBackElement(element("Шило", REGULAR, 40));
        rich->pushBackElement(element("\nи мыло", REGULAR, 40));
        rich->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
        rich->setPosition(50, 100 + 250 * float(i));
        scene->addChild(rich);
        texts.push_back(rich);
    }
    runScene(scene);
    pf::Director::getInstance()->drawScene();
    auto* view = dynamic_cast<pf::HeadlessView*>(pf::Director::getInstance()->getOpenGLView());
    ASSERT_NE(view, nullptr);
    const float lineHeight = pf::fontLineHeight(REGULAR, 40);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(int(cases[i].alignment));
        const pf::RichText& rich = *texts[i];
        ASSERT_NEAR(rich.getContentSize().height, 2 * lineHeight, 0.01f);
        float top = 960 - rich.getPositionY() - rich.getContentSize().height;
        const char* lineTexts[] = {"Шило", "и мыло"};
        for (int line = 0; line < 2; ++line) {
            int left = leftmostLitColumn(*view, int(top + line * lineHeight), int(top + (line + 1) * lineHeight));
            float width = pf::measureText(lineTexts[line], REGULAR, 40).width;
            // The glyph's side bearing puts ink a few pixels right of the pen.
            EXPECT_NEAR(float(left), 50 + (400 - width) * cases[i].freeSpaceShare, 6.f) << lineTexts[line];
        }
    }
}

class LabelTest : public harness::HeadlessTest {};

TEST_F(LabelTest, WithoutDimensionsTheContentSizeIsTheMeasuredText) {
    auto label = pf::Label::createWithTTF("Карл у Клары\nукрал кораллы", LIGHT, 28);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), pf::measureText("Карл у Клары\nукрал кораллы", LIGHT, 28));
    EXPECT_NEAR(label->getContentSize().height, 2 * pf::fontLineHeight(LIGHT, 28), 0.01f);
    label->setString("Ёж");
    EXPECT_EQ(label->getContentSize(), pf::measureText("Ёж", LIGHT, 28));
}

TEST_F(LabelTest, AWidthWrapsByWordsAndTheHeightFollows) {
    const float width = 220;
    auto label = pf::Label::createWithTTF(WORDS, REGULAR, 24, pf::Size(width, 0));
    ASSERT_NE(label, nullptr);
    std::vector<std::string> lines = label->getLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(joinWords(lines), WORDS);
    for (const std::string& line : lines) EXPECT_LE(pf::measureText(line, REGULAR, 24).width, width + 0.5f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, width);
    EXPECT_NEAR(label->getContentSize().height, float(lines.size()) * pf::fontLineHeight(REGULAR, 24), 0.01f);
}

TEST_F(LabelTest, ShrinkReducesTheFontUntilTheTextFitsTheBox) {
    const pf::Size box(200, pf::fontLineHeight(REGULAR, 30));
    auto label = pf::Label::createWithTTF(WORDS, REGULAR, 30, box);
    ASSERT_NE(label, nullptr);
    label->setOverflow(pf::Label::Overflow::SHRINK);

    float size = label->getRenderedFontSize();
    EXPECT_LT(size, 30.f);
    std::vector<std::string> lines = label->getLines();
    EXPECT_EQ(joinWords(lines), WORDS);
    EXPECT_LE(float(lines.size()) * pf::fontLineHeight(REGULAR, size), box.height + 0.01f);
    for (const std::string& line : lines) EXPECT_LE(pf::measureText(line, REGULAR, size).width, box.width + 0.5f);
    // One pixel size more would not have fitted on one line.
    EXPECT_GT(pf::measureText(WORDS, REGULAR, size + 1).width, box.width);
    EXPECT_EQ(label->getContentSize(), box);

    label->setString("Да");
    EXPECT_FLOAT_EQ(label->getRenderedFontSize(), 30.f);
}

// The alignments place the text inside the label's box as drawn; the y axis
// grows upwards, so TOP is the box's upper edge.
TEST_F(LabelTest, BothAlignmentsPlaceTheTextInItsBox) {
    struct HCase {
        pf::TextHAlignment alignment;
        const char* name;
    };
    struct VCase {
        pf::TextVAlignment alignment;
        const char* name;
    };
    const HCase horizontal[] = {{pf::TextHAlignment::LEFT, "left"},
                                {pf::TextHAlignment::CENTER, "centre"},
                                {pf::TextHAlignment::RIGHT, "right"}};
    const VCase vertical[] = {{pf::TextVAlignment::TOP, "top"},
                              {pf::TextVAlignment::CENTER, "middle"},
                              {pf::TextVAlignment::BOTTOM, "bottom"}};
    const pf::Rect box(100, 300, 300, 200);
    const float lineHeight = pf::fontLineHeight(REGULAR, 40);
    auto scene = pf::Scene::create();
    runScene(scene);
    auto* view = dynamic_cast<pf::HeadlessView*>(pf::Director::getInstance()->getOpenGLView());
    ASSERT_NE(view, nullptr);
    for (const HCase& h : horizontal) {
        for (const VCase& v : vertical) {
            SCOPED_TRACE(std::string(h.name) + " " + v.name);
            scene->removeAllChildren();
            auto label = pf::Label::createWithTTF("Ш", REGULAR, 40, box.size, h.alignment, v.alignment);
            ASSERT_NE(label, nullptr);
            label->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
            label->setPosition(box.origin);
            scene->addChild(label);
            pf::Director::getInstance()->drawScene();
            // The ink's bounding box in design points (frame y is flipped).
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (int x = 0; x < 540; ++x) {
                for (int y = 0; y < 960; ++y) {
                    if (view->pixelAt(x, y).r <= 128) continue;
                    minX = std::min(minX, float(x));
                    maxX = std::max(maxX, float(x + 1));
                    minY = std::min(minY, float(960 - y - 1));
                    maxY = std::max(maxY, float(960 - y));
                }
            }
            ASSERT_LT(minX, maxX) << "nothing was drawn";
            EXPECT_GE(minX, box.getMinX());
            EXPECT_LE(maxX, box.getMaxX());
            EXPECT_GE(minY, box.getMinY());
            EXPECT_LE(maxY, box.getMaxY());
            switch (h.alignment) {
            case pf::TextHAlignment::LEFT: EXPECT_LE(minX - box.getMinX(), 8.f); break;
            case pf::TextHAlignment::CENTER: EXPECT_NEAR((minX + maxX) / 2, box.getMidX(), 4.f); break;
            case pf::TextHAlignment::RIGHT: EXPECT_LE(box.getMaxX() - maxX, 8.f); break;
            }
            switch (v.alignment) {
            case pf::TextVAlignment::TOP: EXPECT_LE(box.getMaxY() - maxY, 0.4f * lineHeight); break;
            case pf::TextVAlignment::CENTER: EXPECT_NEAR((minY + maxY) / 2, box.getMidY(), 0.25f * lineHeight); break;
            case pf::TextVAlignment::BOTTOM: EXPECT_LE(minY - box.getMinY(), 0.4f * lineHeight); break;
            }
        }
    }
}

TEST_F(LabelTest, AMissingFontGivesNoLabelAndALogLine) {
    harness::LogCapture log(true);
    EXPECT_EQ(pf::Label::createWithTTF("текст", "fonts/NoSuchFont.ttf", 20), nullptr);
    EXPECT_TRUE(log.contains("NoSuchFont.ttf"));
    EXPECT_EQ(pf::measureText("текст", "fonts/NoSuchFont.ttf", 20), pf::Size::ZERO);
}

// A character the font lacks is drawn as an empty box; missingGlyphs names
// each such character once and never the line breaks.
TEST_F(LabelTest, MissingGlyphsNamesTheCharactersTheFontLacks) {
    struct Case {
        const char* text;
        const char* missing;
    };
    const Case cases[] = {
        {"Ёжик в тумане, «Нет» — PageUp 2", ""},
        {"клавишами \u2190 \u2192 или \u2190", "\u2190\u2192"},
        {"строка\nи\tещё", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pf::missingGlyphs(c.text, "fonts/Ubuntu-Regular.ttf"), c.missing) << c.text;
    EXPECT_EQ(pf::missingGlyphs("\u2190", "fonts/NoSuchFont.ttf"), "");
}

// Text is rasterised at the device size: the same label measures the same
// in design points at a frame twice as large.
class LabelOnLargeFrameTest : public harness::HeadlessTest {
    harness::EnvironmentOptions environmentOptions() const override {
        harness::EnvironmentOptions options;
        options.frame = pf::Size(1080, 1920);
        options.design = pf::Size(540, 960);
        return options;
    }
};

TEST_F(LabelOnLargeFrameTest, MeasuresInPointsAndDrawsAtTwoPixelsPerPoint) {
    ASSERT_FLOAT_EQ(pf::Director::getInstance()->getOpenGLView()->getScaleX(), 2.f);
    auto scene = pf::Scene::create();
    auto label = pf::Label::createWithTTF("Шла Саша по шоссе", REGULAR, 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), pf::measureText("Шла Саша по шоссе", REGULAR, 24));
    label->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(20, 400);
    scene->addChild(label);
    runScene(scene);
    pf::Director::getInstance()->drawScene();
    auto* view = dynamic_cast<pf::HeadlessView*>(pf::Director::getInstance()->getOpenGLView());
    ASSERT_NE(view, nullptr);
    int top = int(1920 - 2 * (400 + label->getContentSize().height)), bottom = 1920 - 800;
    int left = -1, right = -1;
    for (int x = 0; x < 1080; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (view->pixelAt(x, y).r <= 128) continue;
            if (left < 0) left = x;
            right = x;
        }
    }
    EXPECT_NEAR(left, 40, 6);
    EXPECT_NEAR(right - left, 2 * label->getContentSize().width, 12);
}

}  // namespace
