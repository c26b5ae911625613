#include "WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include "platform/Settings.h"

namespace pf {

namespace {

constexpr const char* KEY_X = "window_x";
constexpr const char* KEY_Y = "window_y";
constexpr const char* KEY_WIDTH = "window_width";
constexpr const char* KEY_HEIGHT = "window_height";
constexpr const char* KEY_MAXIMIZED = "window_maximized";
constexpr const char* KEY_TITLE_BAR = "window_title_bar";

bool contains(const WindowRect& outer, int x, int y, int w, int h) {
    return x >= outer.x && y >= outer.y && x + w <= outer.x + outer.w && y + h <= outer.y + outer.h;
}

// Centres a client area of w x h and its title bar in the display, never
// pushing the title bar above the display's top.
WindowRect centred(const WindowRect& display, int w, int h, int titleBar) {
    WindowRect rect{0, 0, w, h};
    rect.x = std::max(display.x, display.x + (display.w - w) / 2);
    rect.y = std::max(display.y, display.y + (display.h - titleBar - h) / 2);
    return rect;
}

}  // namespace

bool fitsADisplay(const WindowRect& rect, const std::vector<WindowRect>& displays, int titleBar) {
    return std::any_of(displays.begin(), displays.end(), [&](const WindowRect& display) {
        return contains(display, rect.x, rect.y, rect.w, rect.h + titleBar);
    });
}

WindowGeometry placeWindow(const PlacementRequest& request) {
    const WindowRect display = request.displays.empty() ? WindowRect{0, 0, request.wantedWidth, request.wantedHeight}
                                                        : request.displays.front();
    if (request.remembered && !request.sizeGiven) {
        const WindowRect& rect = request.remembered->rect;
        const int titleBar = request.remembered->titleBar > 0 ? request.remembered->titleBar : request.titleBar;
        if (rect.w >= kMinWindowWidth && rect.h >= kMinWindowHeight && fitsADisplay(rect, request.displays, titleBar))
            return *request.remembered;
    }
    int w = std::max(1, request.wantedWidth);
    int h = std::max(1, request.wantedHeight);
    if (!request.sizeGiven) {
        // Keep the wanted proportions: at most 90 % of the usable height,
        // and no wider than 90 % of the usable width either.
        const double aspect = double(w) / double(h);
        const int maxHeight = int(std::floor(kFirstWindowHeightShare * (display.h - request.titleBar)));
        const int maxWidth = int(std::floor(kFirstWindowHeightShare * display.w));
        if (h > maxHeight) {
            h = maxHeight;
            w = int(std::lround(h * aspect));
        }
        if (w > maxWidth) {
            w = maxWidth;
            h = int(std::lround(w / aspect));
        }
        w = std::max(w, kMinWindowWidth);
        h = std::max(h, kMinWindowHeight);
    }
    return WindowGeometry{centred(display, w, h, request.titleBar), false};
}

std::optional<WindowGeometry> loadWindowGeometry() {
    Settings& settings = Settings::getInstance();
    for (const char* key : {KEY_X, KEY_Y, KEY_WIDTH, KEY_HEIGHT}) {
        if (!settings.hasKey(key)) return std::nullopt;
    }
    WindowGeometry geometry;
    geometry.rect = WindowRect{settings.getIntegerForKey(KEY_X), settings.getIntegerForKey(KEY_Y),
                               settings.getIntegerForKey(KEY_WIDTH), settings.getIntegerForKey(KEY_HEIGHT)};
    if (geometry.rect.w < kMinWindowWidth || geometry.rect.h < kMinWindowHeight) return std::nullopt;
    geometry.maximized = settings.getIntegerForKey(KEY_MAXIMIZED, 0) != 0;
    geometry.titleBar = std::max(0, settings.getIntegerForKey(KEY_TITLE_BAR, 0));
    return geometry;
}

void saveWindowGeometry(const WindowGeometry& geometry) {
    Settings& settings = Settings::getInstance();
    settings.setIntegerForKey(KEY_X, geometry.rect.x);
    settings.setIntegerForKey(KEY_Y, geometry.rect.y);
    settings.setIntegerForKey(KEY_WIDTH, geometry.rect.w);
    settings.setIntegerForKey(KEY_HEIGHT, geometry.rect.h);
    settings.setIntegerForKey(KEY_MAXIMIZED, geometry.maximized ? 1 : 0);
    settings.setIntegerForKey(KEY_TITLE_BAR, geometry.titleBar);
}

}  // namespace pf
