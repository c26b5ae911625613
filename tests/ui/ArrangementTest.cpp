// The landscape arrangement: which frames get it, which screens get it (only
// those that take it; the others keep the upright area, also over a wide
// one), that the upright area's points stay where they are on the frame, and
// a window resized across the threshold while such a screen is in front or
// covered.
#include <ostream>

#include <gtest/gtest.h>

#include "platform/Director.h"
#include "support/HeadlessTest.h"
#include "ui/Arrangement.h"
#include "ui/Screen.h"

namespace {

// Records the area it was laid out in and every rearrangement.
template <bool Landscape, bool Live = true>
class Probe : public Screen<Probe<Landscape, Live>> {
    PF_NODE_TYPE(Probe)
    static constexpr bool kTakesLandscape = Landscape;
    VisibleArea laidOutIn;
    int rearranged = 0;

protected:
    Probe() = default;
    bool init() override {
        if (!pf::Layer::init()) return false;
        laidOutIn = VisibleArea::current();
        return true;
    }
    bool rearrangesLive() const override { return Live; }
    void rearrange() override {
        laidOutIn = VisibleArea::current();
        ++rearranged;
    }
};
using WideProbe = Probe<true>;
using UprightProbe = Probe<false>;
using BuiltOnceProbe = Probe<true, false>;

struct Frame {
    pf::Size size;
    bool landscape;
};

void PrintTo(const Frame& frame, std::ostream* os) { *os << frame.size.width << "x" << frame.size.height; }

pf::View* view() { return pf::Director::getInstance()->getOpenGLView(); }

bool sameRect(const pf::Rect& a, const pf::Rect& b) {
    return std::abs(a.getMinX() - b.getMinX()) < 0.01f && std::abs(a.getMinY() - b.getMinY()) < 0.01f &&
           std::abs(a.size.width - b.size.width) < 0.01f && std::abs(a.size.height - b.size.height) < 0.01f;
}

// As the launch sets it up: the upright design, kept for the window's life.
class ArrangementTest : public harness::HeadlessTest, public ::testing::WithParamInterface<Frame> {
protected:
    harness::EnvironmentOptions environmentOptions() const override { return {GetParam().size}; }
    void SetUp() override {
        HeadlessTest::SetUp();
        const pf::Size frame = GetParam().size;
        view()->setDesignResolutionSize(
            1080, 1920, frame.width > frame.height ? pf::ResolutionPolicy::LETTERBOX : pf::ResolutionPolicy::NO_BORDER);
        view()->keepVisibleArea();
        upright = view()->getFittedArea();
        auto scene = UprightProbe::createScene();
        runScene(scene);
    }
    pf::Rect upright;
};

TEST_P(ArrangementTest, OnlyAScreenThatTakesItIsLaidOutOverAWideFrame) {
    const bool landscape = GetParam().landscape;
    EXPECT_EQ(isLandscapeFrame(GetParam().size), landscape);
    const pf::Vec2 cornerOnFrame = view()->designToFrame(upright.origin);

    auto wide = WideProbe::createScene();
    ASSERT_TRUE(wide);
    WideProbe* probe = WideProbe::getInstance();
    EXPECT_EQ(probe->laidOutIn.isLandscape(), landscape);
    EXPECT_TRUE(sameRect(probe->laidOutIn.rect(), landscape ? view()->getFrameRect() : upright));
    // Built, not yet shown: the screen in front keeps its area.
    EXPECT_TRUE(sameRect(VisibleArea::current().rect(), upright));

    pf::Director::getInstance()->pushScene(wide);
    driver().step();
    EXPECT_TRUE(sameRect(VisibleArea::current().rect(), probe->laidOutIn.rect()));
    EXPECT_EQ(wide->usesWholeFrame(), landscape);
    // The upright area's corner is the same frame pixel in both arrangements.
    const pf::Vec2 cornerNow = view()->designToFrame(upright.origin);
    EXPECT_NEAR(cornerNow.x, cornerOnFrame.x, 0.01f);
    EXPECT_NEAR(cornerNow.y, cornerOnFrame.y, 0.01f);

    auto other = UprightProbe::createScene();
    EXPECT_TRUE(sameRect(UprightProbe::getInstance()->laidOutIn.rect(), upright));
    pf::Director::getInstance()->popScene();
    driver().step();
    EXPECT_TRUE(sameRect(VisibleArea::current().rect(), upright));
}

INSTANTIATE_TEST_SUITE_P(Frames, ArrangementTest,
                         ::testing::Values(Frame{{360, 480}, false}, Frame{{1080, 1920}, false},
                                           Frame{{1280, 1024}, false}, Frame{{1024, 768}, true},
                                           Frame{{1366, 768}, true}, Frame{{1920, 1080}, true}));

// A window resized across the threshold: the screen in front lays itself
// out again at once, a covered one when it is in front again.
class ResizedWindowTest : public harness::HeadlessTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override { return {{1920, 1080}}; }
    void SetUp() override {
        HeadlessTest::SetUp();
        view()->setDesignResolutionSize(1080, 1920, pf::ResolutionPolicy::LETTERBOX);
        view()->keepVisibleArea();
        runScene(WideProbe::createScene());
        probe = WideProbe::getInstance();
    }
    void resize(float width, float height) {
        view()->setFrameSize(pf::Size(width, height));
        driver().step();
    }
    WideProbe* probe = nullptr;
};

TEST_F(ResizedWindowTest, TheScreenInFrontSwitchesArrangementAtOnce) {
    ASSERT_TRUE(probe->laidOutIn.isLandscape());
    resize(900, 1200);
    EXPECT_EQ(probe->rearranged, 1);
    EXPECT_FALSE(probe->laidOutIn.isLandscape());
    EXPECT_FALSE(probe->getScene()->usesWholeFrame());
    EXPECT_TRUE(sameRect(probe->laidOutIn.rect(), view()->getFittedArea()));
    // Upright to upright: nothing to lay out again.
    resize(800, 1200);
    EXPECT_EQ(probe->rearranged, 1);
    resize(1366, 768);
    EXPECT_EQ(probe->rearranged, 2);
    EXPECT_TRUE(probe->laidOutIn.isLandscape());
    EXPECT_TRUE(sameRect(probe->laidOutIn.rect(), view()->getFrameRect()));
}

TEST_F(ResizedWindowTest, ACoveredScreenSwitchesWhenItIsInFrontAgain) {
    pf::Director::getInstance()->pushScene(UprightProbe::createScene());
    driver().step();
    resize(900, 1200);
    EXPECT_EQ(probe->rearranged, 0);
    pf::Director::getInstance()->popScene();
    driver().step();
    EXPECT_EQ(probe->rearranged, 1);
    EXPECT_FALSE(probe->laidOutIn.isLandscape());
    EXPECT_TRUE(sameRect(VisibleArea::current().rect(), view()->getFittedArea()));
}

// A screen that cannot lay itself out again keeps its layout, shown whole
// and centred in the resized window, never cut by its edge.
TEST_F(ResizedWindowTest, AScreenBuiltOnceStaysWholeInANarrowerWindow) {
    pf::Director::getInstance()->pushScene(BuiltOnceProbe::createScene());
    driver().step();
    BuiltOnceProbe* once = BuiltOnceProbe::getInstance();
    const pf::Rect laidOut = once->laidOutIn.rect();
    ASSERT_TRUE(once->laidOutIn.isLandscape());
    resize(900, 1200);
    const pf::Rect visible = VisibleArea::current().rect();
    EXPECT_LE(visible.getMinX(), laidOut.getMinX() + 0.01f);
    EXPECT_GE(visible.getMaxX(), laidOut.getMaxX() - 0.01f);
    EXPECT_LE(visible.getMinY(), laidOut.getMinY() + 0.01f);
    EXPECT_GE(visible.getMaxY(), laidOut.getMaxY() - 0.01f);
    const pf::Vec2 centre = view()->designToFrame(pf::Vec2(laidOut.getMidX(), laidOut.getMidY()));
    EXPECT_NEAR(centre.x, 450.f, 0.5f);
    EXPECT_NEAR(centre.y, 600.f, 0.5f);
    // Popped, the screen under it (laid out live) takes the new frame.
    pf::Director::getInstance()->popScene();
    driver().step();
    EXPECT_FALSE(probe->laidOutIn.isLandscape());
}

}  // namespace
