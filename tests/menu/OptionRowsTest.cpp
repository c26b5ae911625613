#include <gtest/gtest.h>

#include "menu/OptionWithCheckBox.h"
#include "menu/OptionWithOpenUrl.h"
#include "menu/OptionWithRadioButton.h"
#include "platform/Application.h"
#include "platform/Settings.h"
#include "support/LogCapture.h"
#include "ui/UiFixture.h"

namespace {

constexpr const char* KEY = "option_rows_test_key";

class OptionRowsTest : public UiTest {
protected:
    // Rows sit one under another from the top of the screen, as in a list.
    template <class Row>
    pf::Ptr<Row> place(pf::Ptr<Row> row) {
        EXPECT_NE(row, nullptr);
        row->setPosition(at(0.5f, 0.9f - 0.15f * static_cast<float>(placed++)));
        base->addChild(row);
        return row;
    }
    void tapCentre(pf::Node* node) {
        const pf::Rect box = node->getWorldBoundingBox();
        driver().tapDesign(pf::Vec2(box.getMidX(), box.getMidY()));
    }
    pf::Settings& settings() { return pf::Settings::getInstance(); }

    int placed = 0;
};

TEST_F(OptionRowsTest, RowFillsTheWidthUnderItsTopCentre) {
    auto row = place(OptionWithCheckBox::create());
    const pf::Size visible = pf::Director::getInstance()->getVisibleSize();
    const float box = row->getCheckBox()->getContentSize().height;
    EXPECT_FLOAT_EQ(row->getContentSize().width, visible.width);
    EXPECT_NEAR(row->getContentSize().height, 1.05f * box + 0.02f * visible.height, 0.01f);
    EXPECT_EQ(row->getAnchorPoint(), pf::Vec2(0.5f, 1));
    EXPECT_FLOAT_EQ(row->getCheckBox()->getPositionX(),
                    0.98f * visible.width - row->getCheckBox()->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(row->getLabel()->getPositionX(), 0.02f * visible.width);
    EXPECT_FLOAT_EQ(row->getLabel()->getPositionY(), row->getContentSize().height / 2);
}

TEST_F(OptionRowsTest, BoundRowShowsAnyNonZeroValueAndStoresZeroAndOne) {
    settings().setIntegerForKey(KEY, 5);
    auto row = place(OptionWithCheckBox::create());
    row->setupOption(KEY, "Показывать буквы");
    EXPECT_TRUE(row->isSelected());
    EXPECT_TRUE(row->getCheckBox()->isSelected());

    tapCentre(row->getCheckBox());
    EXPECT_FALSE(row->isSelected());
    EXPECT_EQ(settings().getIntegerForKey(KEY, -1), 0);
    tapCentre(row->getCheckBox());
    EXPECT_TRUE(row->isSelected());
    EXPECT_EQ(settings().getIntegerForKey(KEY, -1), 1);
}

TEST_F(OptionRowsTest, TapOnTheTextTogglesLikeTheBox) {
    auto row = place(OptionWithCheckBox::create());
    row->setupOption(KEY, "Показывать буквы");
    tapCentre(row->getLabel());
    EXPECT_TRUE(row->getCheckBox()->isSelected());
    EXPECT_EQ(settings().getIntegerForKey(KEY, -1), 1);
}

TEST_F(OptionRowsTest, UnboundRowNeverWritesTheStore) {
    auto row = place(OptionWithCheckBox::create());
    row->setupOption("", "Шаблон в начале слова");
    EXPECT_FALSE(row->isSelected());
    tapCentre(row->getCheckBox());
    EXPECT_TRUE(row->getCheckBox()->isSelected());
    tapCentre(row->getLabel());
    EXPECT_FALSE(row->getCheckBox()->isSelected());
    EXPECT_FALSE(settings().hasKey(""));
    EXPECT_EQ(baseTouches, 0);
}

TEST_F(OptionRowsTest, OwnersCallbackSeesTicksAndUnselectRunsNothing) {
    auto row = place(OptionWithCheckBox::create());
    row->setupOption("", "Шаблон в конце слова");
    std::vector<pf::CheckBox::EventType> seen;
    row->setupCallback([&](pf::CheckBox*, pf::CheckBox::EventType type) { seen.push_back(type); });
    tapCentre(row->getCheckBox());
    EXPECT_TRUE(row->isSelected());
    row->unselectOption();
    EXPECT_FALSE(row->isSelected());
    EXPECT_FALSE(row->getCheckBox()->isSelected());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], pf::CheckBox::EventType::SELECTED);
}

TEST_F(OptionRowsTest, BlockedRowShowsDisabledAndIgnoresTapsUntilUnblocked) {
    auto row = place(OptionWithCheckBox::create());
    row->setupOption(KEY, "Показывать буквы");
    row->blockClics(true);
    EXPECT_FALSE(row->getCheckBox()->isEnabled());
    tapCentre(row->getCheckBox());
    tapCentre(row->getLabel());
    EXPECT_FALSE(row->isSelected());
    EXPECT_FALSE(settings().hasKey(KEY));
    row->blockClics(false);
    tapCentre(row->getCheckBox());
    EXPECT_TRUE(row->isSelected());
}

TEST_F(OptionRowsTest, LongTextShrinksIntoTheRow) {
    auto row = place(OptionWithCheckBox::create());
    row->setupOption("", "Очень длинная подпись, которая никак не помещается в одну строку");
    EXPECT_LT(row->getLabel()->getRenderedFontSize(), row->getLabel()->getFontSize());
}

class RadioRowsTest : public OptionRowsTest {
protected:
    void build(bool deselectable) {
        for (int i = 0; i < 2; ++i) {
            auto row = place(OptionWithRadioButton::create());
            group->push_back(row.get());
            rows.push_back(row);
        }
        rows[0]->setupRadio(group, KEY, "Первый", 1);
        rows[1]->setupRadio(group, KEY, "Второй", 2);
        for (auto& row : rows) row->setDeselectable(deselectable);
    }
    std::vector<bool> ticks() const {
        return {rows[0]->getCheckBox()->isSelected(), rows[1]->getCheckBox()->isSelected()};
    }

    std::shared_ptr<OptionWithRadioButton::Group> group = std::make_shared<OptionWithRadioButton::Group>();
    std::vector<pf::Ptr<OptionWithRadioButton>> rows;
};

TEST_F(RadioRowsTest, StoredValueTicksItsRowAndATapMovesTheTick) {
    settings().setIntegerForKey(KEY, 2);
    build(false);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true}));
    tapCentre(rows[0]->getCheckBox());
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(rows[1]->isSelected());
    EXPECT_EQ(settings().getIntegerForKey(KEY, -1), 1);
}

TEST_F(RadioRowsTest, AbsentKeyTicksTheRowOfValueOne) {
    build(false);
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false}));
}

TEST_F(RadioRowsTest, TickedRowThatCannotBeClearedStaysAndStoresNothing) {
    settings().setIntegerForKey(KEY, 1);
    build(false);
    tapCentre(rows[0]->getCheckBox());
    tapCentre(rows[0]->getLabel());
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(rows[0]->isSelected());
    EXPECT_EQ(settings().getIntegerForKey(KEY, -1), 1);
}

TEST_F(RadioRowsTest, DeselectableRowClearsTheKeyAndTicksAgain) {
    settings().setIntegerForKey(KEY, 1);
    build(true);
    tapCentre(rows[0]->getCheckBox());
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false}));
    EXPECT_EQ(settings().getIntegerForKey(KEY, -1), 0);
    EXPECT_EQ(rows[0]->getValue(), 1);
    tapCentre(rows[0]->getCheckBox());
    EXPECT_EQ(ticks(), (std::vector<bool>{true, false}));
    EXPECT_EQ(settings().getIntegerForKey(KEY, -1), 1);
}

// The group is shared by its rows: the scene that built them may drop it
// first (it goes before its children when it is freed), and a row that is
// freed leaves it.
TEST_F(RadioRowsTest, GroupLivesAsLongAsItsRowsAndAFreedRowLeavesIt) {
    build(false);
    std::weak_ptr<OptionWithRadioButton::Group> weak = group;
    group.reset();
    tapCentre(rows[1]->getCheckBox());
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true}));
    rows[0]->removeFromParent();
    rows[0].reset();
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(weak.lock()->size(), 1u);
    rows[1]->removeFromParent();
    rows.clear();
    EXPECT_TRUE(weak.expired());
}

class LinkRowTest : public OptionRowsTest {
protected:
    pf::Ptr<OptionWithOpenUrl> link(const std::string& url) {
        auto row = place(OptionWithOpenUrl::create());
        row->setupUrl(url, "Наш сайт");
        row->setupAnalyticsEventName("tap_site");
        return row;
    }
};

TEST_F(LinkRowTest, TapOnTheTextReportsAndOpensTheAddress) {
    harness::LogCapture log(true);
    auto row = link("https://example.org/diction");
    EXPECT_TRUE(row->getLabel()->isUnderlined());
    tapCentre(row->getLabel());
    EXPECT_EQ(pf::Application::getInstance().getOpenedURLs(),
              (std::vector<std::string>{"https://example.org/diction"}));
    EXPECT_TRUE(log.contains("try to send ananlitics Event: tap_site"));
    EXPECT_EQ(baseTouches, 0);
}

TEST_F(LinkRowTest, TapJustBelowTheTextIsNotClaimed) {
    auto row = link("https://example.org/diction");
    const pf::Rect text = row->getLabel()->getWorldBoundingBox();
    driver().tapDesign(pf::Vec2(text.getMidX(), text.getMinY() - 2));
    EXPECT_TRUE(pf::Application::getInstance().getOpenedURLs().empty());
    EXPECT_EQ(baseTouches, 1);
}

TEST_F(LinkRowTest, EmptyAddressSwallowsTheTapAndDoesNothing) {
    harness::LogCapture log(true);
    auto row = link("");
    tapCentre(row->getLabel());
    EXPECT_TRUE(pf::Application::getInstance().getOpenedURLs().empty());
    EXPECT_FALSE(log.contains("tap_site"));
    EXPECT_EQ(baseTouches, 0);
}

}  // namespace
