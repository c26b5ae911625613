/*
 * Decides whether a scene covers the whole frame and keeps the view's area in step with that
 * choice. An ArrangedScene sets the area while a screen is being built and puts the earlier one
 * back when its scope ends. After a resize, rearrangeForFrame updates the scene and tells the
 * screen whether to lay itself out again; rearrangeChildren then passes this on to its parts. An
 * empty rectangle stands for the upright arrangement.
 */
#include "ui/Arrangement.h"

#include <algorithm>

#include "platform/Director.h"

bool isLandscapeFrame(const pf::Size& frame) {
    // Without the height test a frame of zero height would pass as landscape.
    return frame.width >= kLandscapeAspect * frame.height && frame.height > 0;
}

namespace {

pf::View* view() { return pf::Director::getInstance()->getOpenGLView(); }

bool wantsWholeFrame(bool takesLandscape) {
    pf::View* v = view();
    return takesLandscape && v && v->fitsVisibleArea() && isLandscapeFrame(v->getFrameSize());
}

}  // namespace

ArrangedScene::ArrangedScene(bool takesLandscape) : m_scene(pf::Scene::create()) {
    pf::View* v = view();
    if (!m_scene || !v) return;
    // Saved before the area is replaced, so that the destructor can restore it.
    m_was = v->getWholeFrameArea();
    m_scene->setWholeFrameArea(wantsWholeFrame(takesLandscape) ? v->wholeFrameAreaNow() : pf::Rect());
    v->setWholeFrameArea(m_scene->wholeFrameArea());
}

ArrangedScene::~ArrangedScene() {
    // NOTE: until the scene is pushed, the scene on top keeps the visible
    // area it was laid out for; the stack operation switches it.
    if (pf::View* v = view()) v->setWholeFrameArea(m_was);
}

bool rearrangeForFrame(pf::Scene& scene, bool takesLandscape) {
    // Read before the scene's area is overwritten below, as the result depends on the old state.
    const bool was = scene.usesWholeFrame();
    const bool wanted = wantsWholeFrame(takesLandscape);
    // wanted is true only when a view exists, so view() is not null where it is used here.
    scene.setWholeFrameArea(wanted ? view()->wholeFrameAreaNow() : pf::Rect());
    pf::Director* director = pf::Director::getInstance();
    if (director->getSceneOnTop() == &scene) director->followSceneOnTop();
    // False only for a scene that was upright and stays so.
    return wanted != was || wanted;
}

void rearrangeChildren(pf::Node& node) {
    // NOTE: a copy: a pop-up laying itself out again may add or drop nodes.
    const auto children = node.getChildren();
    for (const auto& child : children)
        if (auto* part = dynamic_cast<Rearrangeable*>(child.get())) part->rearrange();
}

LandscapeRegions LandscapeRegions::of(const VisibleArea& area, float sideShare) {
    // The cap of a quarter of the width leaves the middle at least half: in 800 by 600 with a
    // share of 0.5, each side gets 200 instead of 300, and the middle 400.
    const float side = std::min(sideShare * area.height(), area.width() / 4);
    LandscapeRegions regions;
    regions.whole = area;
    regions.left = {area.origin, pf::Size(side, area.height())};
    regions.right = {pf::Vec2(area.right() - side, area.bottom()), pf::Size(side, area.height())};
    regions.middle = {pf::Vec2(area.left() + side, area.bottom()), pf::Size(area.width() - 2 * side, area.height())};
    return regions;
}

VisibleArea readableColumn(const VisibleArea& area) {
    if (!area.isLandscape()) return area;
    return area.centredColumn(1.1f * area.height());
}
