#include "InputProbe.h"

#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/Widget.h"

namespace pf {

namespace {

bool isAncestorOf(const Node* ancestor, const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

bool wouldClaim(const Node* node, Vec2 worldPoint) {
    if (const auto* widget = dynamic_cast<const Widget*>(node))
        return widget->isTouchEnabled() && widget->isEnabled() && widget->hitTest(worldPoint);
    return node->getWorldBoundingBox().containsPoint(worldPoint);
}

std::string describe(const Node* node) { return std::string(node->typeName()) + " \"" + node->getName() + "\""; }

}  // namespace

std::optional<std::string> touchTakenBefore(const Node* target) {
    const Node* cover = nullptr;
    for (EventListenerTouchOneByOne* listener : Director::getInstance()->getEventDispatcher()->touchClaimants()) {
        const Node* node = listener->getSceneGraphNode();
        if (!node) continue;
        if (isAncestorOf(node, target) || isAncestorOf(target, node)) return std::nullopt;
        if (listener->isSwallowTouches()) cover = node;
    }
    if (cover) return describe(cover);
    return std::nullopt;
}

std::optional<std::string> touchCoveredBy(const Node* target, Vec2 worldPoint) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (Director::getInstance()->isInTransition()) return std::string("a scene transition (touches are blocked)");
    for (EventListenerTouchOneByOne* listener : dispatcher->activeTouchListeners()) {
        const Node* node = listener->getSceneGraphNode();
        // Fixed-priority listeners claim what they like; they are no layer
        // a user could see.
        if (!node) continue;
        if (isAncestorOf(node, target) || isAncestorOf(target, node)) return std::nullopt;
        if (!listener->isSwallowTouches() || !wouldClaim(node, worldPoint)) continue;
        return describe(node);
    }
    return std::nullopt;
}

}  // namespace pf
