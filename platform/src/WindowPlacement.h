// Where the window opens and how big: a pure function of the displays'
// usable areas, the wanted frame size and the geometry remembered from the
// last run, so it can be tested without a display.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pf {

// Screen pixels. For a window, x, y is its outer top left corner (where the
// window manager puts the frame) and w, h the size of its client area, which
// sits a title bar lower.
struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

struct WindowGeometry {
    WindowRect rect;  // the size and place of the normal (not maximised) window
    bool maximized = false;
    int titleBar = 0;  // the frame's top border as measured; 0: not known
};

struct PlacementRequest {
    // The usable area (without panels and docks) of every display; the first
    // is the one to open on when nothing remembered fits.
    std::vector<WindowRect> displays;
    int wantedWidth = 540, wantedHeight = 960;
    // The size came from the command line: keep it exactly, only place it.
    bool sizeGiven = false;
    std::optional<WindowGeometry> remembered;
    // Room above the client area for the title bar, which must stay on screen.
    int titleBar = 32;
};

// Smallest client area the window may be resized to: below it the texts
// of the upright design fall under a readable size.
constexpr int kMinWindowWidth = 360;
constexpr int kMinWindowHeight = 480;
// A first window takes at most this share of the usable height.
constexpr double kFirstWindowHeightShare = 0.9;

WindowGeometry placeWindow(const PlacementRequest& request);

// Does the rectangle, with its title bar, lie wholly inside one display?
bool fitsADisplay(const WindowRect& rect, const std::vector<WindowRect>& displays, int titleBar);

// The remembered geometry in the settings store; nothing when any key is
// missing or holds a size below the minimum.
std::optional<WindowGeometry> loadWindowGeometry();
void saveWindowGeometry(const WindowGeometry& geometry);

}  // namespace pf
