#include <gtest/gtest.h>

#include "app/ScreenMetrics.h"
#include "platform/RichText.h"
#include "platform/src/HeadlessView.h"
#include "ui/CaptionButton.h"
#include "ui/Grid.h"
#include "ui/InfoPopUp.h"
#include "ui/PopUp.h"
#include "ui/UiFixture.h"

namespace {

class PopUpTest : public UiTest {
protected:
    pf::Ptr<PopUp> show(const std::string& message) {
        auto popUp = PopUp::create();
        EXPECT_NE(popUp, nullptr);
        popUp->setupMessage(message);
        base->addChild(popUp);
        driver().advance(1.1);  // the fade-in
        return popUp;
    }
    bool isOpen(const pf::Ptr<PopUp>& popUp) const { return popUp->getParent() != nullptr; }
};

TEST_F(PopUpTest, TapOutsideTheButtonsClosesAndIsSwallowed) {
    auto popUp = show("Закрыть приложение?");
    driver().tapDesign(at(0.5f, 0.95f));
    EXPECT_FALSE(isOpen(popUp));
    EXPECT_EQ(baseTouches, 0);
}

TEST_F(PopUpTest, BackKeyClosesAndDoesNotReachTheSceneBelow) {
    auto popUp = show("Закрыть приложение?");
    driver().keyBack();
    EXPECT_FALSE(isOpen(popUp));
    EXPECT_EQ(baseKeys, 0);
    driver().keyBack();
    EXPECT_EQ(baseKeys, 1);
}

TEST_F(PopUpTest, NoButtonCloses) {
    auto popUp = show("Закрыть приложение?");
    driver().tapDesign(popUp->getNoButton()->getWorldBoundingBox().origin +
                       pf::Vec2(popUp->getNoButton()->getWorldBoundingBox().size.width / 2,
                                popUp->getNoButton()->getWorldBoundingBox().size.height / 2));
    EXPECT_FALSE(isOpen(popUp));
}

TEST_F(PopUpTest, YesCallbackReplacesClosing) {
    auto popUp = show("Закрыть приложение?");
    int yes = 0;
    popUp->setupYesCallback([&](pf::Widget*) { ++yes; });
    const pf::Rect box = popUp->getYesButton()->getWorldBoundingBox();
    driver().tapDesign(pf::Vec2(box.getMidX(), box.getMidY()));
    EXPECT_EQ(yes, 1);
    EXPECT_TRUE(isOpen(popUp));
}

// The yes button's callback closes the pop-up and goes on using it: the pop-up
// must outlive the callback (the button's click handler runs on inside it),
// then go.
TEST_F(PopUpTest, APopUpClosingItselfInItsOwnClickIsFreedAfterTheClick) {
    std::weak_ptr<PopUp> weak;
    bool aliveAfterClose = false;
    bool outOfTheTree = false;
    pf::Rect yes;
    {
        auto popUp = show("Закрыть приложение?");
        weak = popUp;
        yes = popUp->getYesButton()->getWorldBoundingBox();
        popUp->setupYesCallback([&](pf::Widget*) {
            weak.lock()->close();
            aliveAfterClose = !weak.expired();
            outOfTheTree = aliveAfterClose && weak.lock()->getParent() == nullptr;
        });
    }
    driver().tapDesign(pf::Vec2(yes.getMidX(), yes.getMidY()));
    EXPECT_TRUE(aliveAfterClose) << "freed inside its own click";
    EXPECT_TRUE(outOfTheTree);
    EXPECT_TRUE(weak.expired()) << "the next frame frees it";
}

// On the keyboard: Enter answers what is ringed, which is no until Tab moves
// the ring to yes; Escape is no.
TEST_F(PopUpTest, EnterAnswersTheRingedButtonStartingWithNo) {
    auto popUp = show("Закрыть приложение?");
    int yes = 0;
    popUp->setupYesCallback([&](pf::Widget*) { ++yes; });
    driver().key(pf::KeyCode::ENTER);
    EXPECT_FALSE(isOpen(popUp));
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(baseKeys, 0);

    popUp = show("Закрыть приложение?");
    popUp->setupYesCallback([&](pf::Widget*) { ++yes; });
    driver().key(pf::KeyCode::TAB);
    driver().key(pf::KeyCode::ENTER);
    EXPECT_EQ(yes, 1);
}

TEST_F(PopUpTest, LongMessageIsScaledToNinetyPercentOfTheWidth) {
    auto popUp = show(std::string(40, 'W') + " очень длинное сообщение, которое не помещается на экране");
    auto* message = pf::nodeCast<pf::RichText>(popUp->getChildByName("PopUpMessage"));
    ASSERT_NE(message, nullptr);
    const float width = pf::Director::getInstance()->getVisibleSize().width;
    EXPECT_NEAR(message->getTextWidth() * message->getScaleX(), 0.9f * width, 0.5f);
}

TEST_F(PopUpTest, ShortMessageKeepsItsSize) {
    auto popUp = show("Да?");
    auto* message = pf::nodeCast<pf::RichText>(popUp->getChildByName("PopUpMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_FLOAT_EQ(message->getScaleX(), 1.0f);
    EXPECT_TRUE(driver().isTextVisible("Да?"));
}

class InfoPopUpTest : public UiTest {};

TEST_F(InfoPopUpTest, TapAnywhereClosesOnceAndTheAutoCloseDoesNothingAfter) {
    auto info = InfoPopUp::create("Подсказка", 24, pf::Size::ZERO);
    ASSERT_NE(info, nullptr);
    int callbacks = 0;
    info->setupAutoClose(2.0f);
    info->addAutoCloseCallback([&] { ++callbacks; });
    base->addChild(info);
    driver().tapDesign(at(0.1f, 0.1f));
    EXPECT_TRUE(info->isClosed());
    EXPECT_EQ(info->getParent(), nullptr);
    EXPECT_EQ(baseTouches, 0);
    info->hide();  // a second close does nothing
    driver().advance(5.0);
    EXPECT_EQ(callbacks, 0) << "the sequences stop with the closed pop-up";
}

TEST_F(InfoPopUpTest, AutoCloseAndCallbackRunAtTheirOwnTimes) {
    auto info = InfoPopUp::create("Подсказка", 24, pf::Size::ZERO);
    int callbacks = 0;
    info->setupAutoClose(10.0f);
    info->addAutoCloseCallback([&] { ++callbacks; });
    base->addChild(info);
    driver().advance(4.4);
    EXPECT_EQ(callbacks, 0);
    driver().advance(0.2);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(info->isClosed());
    driver().advance(5.5);
    EXPECT_TRUE(info->isClosed());
}

TEST_F(InfoPopUpTest, ZeroBoxWrapsInsideNinetyPercentOfTheBand) {
    auto info = InfoPopUp::create("очень длинная подсказка, которая займёт несколько строк внутри полосы сообщения", 24,
                                  pf::Size::ZERO);
    base->addChild(info);
    const pf::Size panel = info->getPanel()->getContentSize();
    const pf::Size box = info->getLabel()->getDimensions();
    EXPECT_FLOAT_EQ(box.width, 0.9f * panel.width);
    EXPECT_FLOAT_EQ(box.height, 0.9f * panel.height);
    EXPECT_GT(info->getLabel()->getLines().size(), 1u);
    for (const auto& line : info->getLabel()->getLines())
        EXPECT_LE(pf::measureText(line, "fonts/Ubuntu-Regular.ttf", Common::getInstance()->popupFontSize).width,
                  box.width + 0.5f);
}

TEST_F(InfoPopUpTest, GivenBoxIsKept) {
    auto info = InfoPopUp::create("Текст", 24, pf::Size(200, 50));
    EXPECT_EQ(info->getLabel()->getDimensions(), pf::Size(200, 50));
}

class GridTest : public UiTest {};

// Lines of each direction, spaced by the visible size over the count (which
// may be fractional), plus the two green safe-area lines.
TEST_F(GridTest, LinesFollowTheCounts) {
    struct Case {
        pf::Vec2 cells;
        std::vector<float> columnFractions, rowFractions;
    };
    const Case cases[] = {
        {{3, 2}, {1 / 3.f, 2 / 3.f, 1}, {0.5f, 1}},
        {{2.5f, 1}, {0.4f, 0.8f}, {1}},
        {{0, 0.5f}, {}, {}},
    };
    const pf::Size visible = pf::Director::getInstance()->getVisibleSize();
    for (const Case& c : cases) {
        auto grid = Grid::create(c.cells, pf::Color4F(0, 0, 1, 1));
        ASSERT_NE(grid, nullptr);
        std::vector<float> columns, rows;
        int green = 0;
        for (const auto& line : grid->getLines()->getLines()) {
            if (line.color == pf::Color4F::GREEN) ++green;
            else if (line.from.x == line.to.x) columns.push_back(line.from.x / visible.width);
            else rows.push_back(line.from.y / visible.height);
        }
        EXPECT_EQ(green, 2) << c.cells.x << "x" << c.cells.y;
        ASSERT_EQ(columns.size(), c.columnFractions.size()) << c.cells.x;
        ASSERT_EQ(rows.size(), c.rowFractions.size()) << c.cells.y;
        for (size_t i = 0; i < columns.size(); ++i) EXPECT_NEAR(columns[i], c.columnFractions[i], 1e-5f);
        for (size_t j = 0; j < rows.size(); ++j) EXPECT_NEAR(rows[j], c.rowFractions[j], 1e-5f);
    }
}

}  // namespace

// On the smallest screen the answers must still be read: the caption "Нет"
// (no descenders, so its ink is the capital's height) at least 14 px high.
class PopUpSmallScreenTest : public harness::HeadlessTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override {
        harness::EnvironmentOptions options;
        options.frame = {320, 480};
        options.design = {320, 480};
        options.contentScaleFactor = 4.2666669f;
        return options;
    }
};

TEST_F(PopUpSmallScreenTest, AnswerCaptionsAreAtLeastFourteenPixelsHighAt320x480) {
    Common& common = *Common::getInstance();
    fillScreenMetrics(common, ResolutionBucket::LOW, pf::Director::getInstance()->getVisibleSize());
    common.loadLayout();
    auto scene = pf::Scene::create();
    runScene(scene);
    auto popUp = PopUp::create();
    ASSERT_NE(popUp, nullptr);
    popUp->setupMessage("Закрыть приложение?");
    scene->addChild(popUp);
    driver().advance(1.1);
    auto* no = pf::nodeCast<CaptionButton>(popUp->getNoButton());
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(no->getCaption()->getString(), "Нет");
    EXPECT_TRUE(driver().isTextVisible("Да"));

    pf::Director::getInstance()->drawScene();
    auto* view = dynamic_cast<pf::HeadlessView*>(pf::Director::getInstance()->getOpenGLView());
    ASSERT_NE(view, nullptr);
    const pf::Rect box = no->getWorldBoundingBox();
    const pf::Vec2 topLeft = view->designToFrame(pf::Vec2(box.getMinX(), box.getMaxY()));
    const pf::Vec2 bottomRight = view->designToFrame(pf::Vec2(box.getMaxX(), box.getMinY()));
    int top = -1, bottom = -1;
    for (int y = int(topLeft.y) + 4; y < int(bottomRight.y) - 4; ++y) {
        for (int x = int(topLeft.x) + 12; x < int(bottomRight.x) - 12; ++x) {
            const pf::Color4B c = view->pixelAt(x, y);
            if (c.r < 120 && c.g < 120 && c.b < 120) {  // the grey ink, not the red border
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    }
    ASSERT_GE(top, 0) << "no caption ink inside the button";
    EXPECT_GE(bottom - top + 1, 14);
}
