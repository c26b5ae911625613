// Scene: the root of a tree the Director shows. Layer: a node that covers the
// visible design area, placed at the scene's origin, so its children use scene
// coordinates.
#pragma once

#include "platform/Node.h"

namespace pf {

class Scene : public Node {
    PF_NODE_TYPE(Scene)
    static Ptr<Scene> create() { return createNode<Scene>(); }

protected:
    Scene() = default;
    bool init() override;  // content size = the design size
};

class Layer : public Node {
    PF_NODE_TYPE(Layer)
    static Ptr<Layer> create() { return createNode<Layer>(); }

protected:
    Layer() = default;
    bool init() override;  // content size = the design size
};

}  // namespace pf
