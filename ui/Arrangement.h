// The two arrangements of a screen. Every screen has the upright design: a
// phone-shaped area centred in the frame, with the background beside it. A
// screen that takes the landscape arrangement is, in a frame wider than about
// 4:3, laid out over the whole frame instead, at the same scale (the upright
// area's points stay where they are, the bars beside it become room).
//
// While such a screen is built, and while its scene is on top, the visible
// area (VisibleArea::current, Common::getLayoutPosition, the pop-ups' veils)
// is the whole frame; a screen tells which arrangement it got from
// VisibleArea::current().isLandscape() and divides it with
// LandscapeRegions. Main thread only.
#pragma once

#include "platform/Scene.h"
#include "ui/ScreenParts.h"

// Landscape from kLandscapeAspect (ui/ScreenParts.h) on.
bool isLandscapeFrame(const pf::Size& frame);

// The scene a screen is built into: over the whole frame when the screen
// takes the landscape arrangement and the frame is landscape. The visible
// area is the scene's until the returned scope ends (build the screen in it);
// once the scene is on the stack the Director keeps it so.
class ArrangedScene {
public:
    explicit ArrangedScene(bool takesLandscape);
    ~ArrangedScene();
    ArrangedScene(const ArrangedScene&) = delete;
    ArrangedScene& operator=(const ArrangedScene&) = delete;
    const pf::Ptr<pf::Scene>& scene() const { return m_scene; }

private:
    pf::Ptr<pf::Scene> m_scene;
    pf::Rect m_was;
};

// Brings the scene's arrangement in line with the frame (a window resized
// across the threshold): true when it changed, or when the scene uses the
// whole frame (whose room changed with it), so the screen must lay itself out
// again. The visible area follows when the scene is on top.
bool rearrangeForFrame(pf::Scene& scene, bool takesLandscape);

// A part of a screen that lays itself out again over VisibleArea::current()
// when its screen does (a pop-up open while the window is resized across the
// threshold); ScreenBase calls it for its direct children after the
// screen's own rearrange.
class Rearrangeable {
public:
    virtual ~Rearrangeable() = default;
    virtual void rearrange() = 0;
};
// Rearranges every direct child of the node that is Rearrangeable.
void rearrangeChildren(pf::Node& node);

// The regions of a landscape screen: the whole area, a band of controls at
// each side and the middle between them. The sides are `sideShare` of the
// height wide (a column of buttons), the middle takes the rest.
struct LandscapeRegions {
    VisibleArea whole, left, middle, right;

    static LandscapeRegions of(const VisibleArea& area, float sideShare);
};

// The centred column of a readable width for a page of text (the settings,
// the help): at most 1.1 heights wide in a landscape area, the whole area
// otherwise.
VisibleArea readableColumn(const VisibleArea& area);
