// Questions about input asked without sending any: whether a touch at a
// point would reach a node or be swallowed in front of it. The harness asks
// before it taps, the mouse wheel before it scrolls a list.
#pragma once

#include <optional>
#include <string>

#include "platform/Types.h"

namespace pf {

class Node;

// Nothing when a touch beginning at the world point would be offered to
// target (or to an ancestor or descendant of it) before anything swallows it;
// otherwise a description of what swallows it first ("PopUp \"PopUp\"").
// A swallowing widget claims where it hit-tests; any other swallowing node
// where its bounding box lies (a full-screen layer: everywhere).
std::optional<std::string> touchCoveredBy(const Node* target, Vec2 worldPoint);
// For the touch now down: nothing when a listener of target (or of an
// ancestor or descendant) claimed it or nothing swallowing did; otherwise a
// description of the swallowing node that took it.
std::optional<std::string> touchTakenBefore(const Node* target);

}  // namespace pf
