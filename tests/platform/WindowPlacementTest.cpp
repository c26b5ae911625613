// Where the first window opens and when a remembered geometry is used again.
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "platform/src/WindowPlacement.h"
#include "support/HeadlessTest.h"

namespace {

using pf::PlacementRequest;
using pf::WindowGeometry;
using pf::WindowRect;

TEST(WindowPlacementTest, TheFirstWindowIsPortraitFitsAndKeepsItsTitleBarOnScreen) {
    struct Case {
        const char* what;
        std::vector<WindowRect> displays;
        WindowRect expected;
    };
    const Case cases[] = {
        // 90 % of (768 - 32) = 662 high, 540:960 wide; the 32 are the title bar.
        {"a 1366x768 screen", {{0, 0, 1366, 768}}, {497, 37, 372, 662}},
        {"a 1920x1080 screen with a panel at the top", {{0, 40, 1920, 1040}}, {705, 90, 510, 907}},
        {"a large screen keeps the wanted size", {{0, 0, 2560, 1600}}, {1010, 304, 540, 960}},
        {"a narrow portrait screen is limited by its width", {{0, 0, 400, 1280}}, {20, 304, 360, 640}},
        {"the second display's offset is kept", {{1920, 0, 1366, 768}}, {2417, 37, 372, 662}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlacementRequest request;
        request.displays = c.displays;
        const WindowGeometry geometry = pf::placeWindow(request);
        EXPECT_EQ(geometry.rect, c.expected);
        EXPECT_FALSE(geometry.maximized);
        EXPECT_LT(geometry.rect.w, geometry.rect.h);
        EXPECT_LE(geometry.rect.h, 0.9 * c.displays[0].h);
        EXPECT_TRUE(pf::fitsADisplay(geometry.rect, c.displays, request.titleBar));
    }
}

TEST(WindowPlacementTest, AGivenSizeIsKeptExactlyAndOnlyPlaced) {
    PlacementRequest request;
    request.displays = {{0, 0, 1366, 768}};
    request.wantedWidth = 320;
    request.wantedHeight = 480;
    request.sizeGiven = true;
    request.remembered = WindowGeometry{{10, 40, 400, 700}, true};
    EXPECT_EQ(pf::placeWindow(request).rect, (WindowRect{523, 128, 320, 480}));
}

TEST(WindowPlacementTest, ARememberedGeometryIsRestoredOnlyWhenItStillFits) {
    struct Case {
        const char* what;
        WindowGeometry remembered;
        bool restored;
    };
    const Case cases[] = {
        {"inside the first display", {{100, 30, 400, 700}, false}, true},
        {"inside only with the title bar measured last time", {{100, 43, 420, 700}, false, 20}, true},
        {"the same with the title bar not known", {{100, 43, 420, 700}, false}, false},
        {"maximised, on the second display", {{1400, 100, 500, 600}, true}, true},
        {"its title bar above the top", {{100, -5, 400, 700}, false}, false},
        {"partly off the right edge", {{1100, 50, 400, 700}, false}, false},
        {"across both displays", {{1200, 50, 400, 600}, false}, false},
        {"smaller than the smallest window", {{100, 50, 100, 150}, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlacementRequest request;
        request.displays = {{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
        request.remembered = c.remembered;
        const WindowGeometry geometry = pf::placeWindow(request);
        if (c.restored) {
            EXPECT_EQ(geometry.rect, c.remembered.rect);
            EXPECT_EQ(geometry.maximized, c.remembered.maximized);
        } else {
            EXPECT_EQ(geometry.rect, (WindowRect{497, 37, 372, 662}));
        }
    }
}

class WindowGeometryStoreTest : public harness::HeadlessTest {};

TEST_F(WindowGeometryStoreTest, TheGeometrySurvivesTheStoreAndAMissingKeyMeansNone) {
    EXPECT_FALSE(pf::loadWindowGeometry());
    pf::saveWindowGeometry(WindowGeometry{{-20, 35, 400, 700}, true, 24});
    pf::Settings& settings = pf::Settings::getInstance();
    ASSERT_TRUE(settings.flush());
    settings.load();
    const auto loaded = pf::loadWindowGeometry();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rect, (WindowRect{-20, 35, 400, 700}));
    EXPECT_TRUE(loaded->maximized);
    EXPECT_EQ(loaded->titleBar, 24);
    settings.deleteValueForKey("window_height");
    EXPECT_FALSE(pf::loadWindowGeometry());
}

}  // namespace
