// Scene: the root of a tree the Director shows. Layer: a node that covers the
// visible design area, placed at the scene's origin, so its children use scene
// coordinates.
#pragma once

#include "platform/Node.h"

namespace pf {

class Scene : public Node {
    PF_NODE_TYPE(Scene)
    static Ptr<Scene> create() { return createNode<Scene>(); }

    // A scene laid out over the whole frame instead of the kept upright
    // area: while it is on top of the stack the visible area is the whole
    // frame, and it is drawn without the clip to the upright area.
    void setUsesWholeFrame(bool whole) { m_usesWholeFrame = whole; }
    bool usesWholeFrame() const { return m_usesWholeFrame; }

protected:
    Scene() = default;
    bool init() override;  // content size = the design size

private:
    bool m_usesWholeFrame = false;
};

class Layer : public Node {
    PF_NODE_TYPE(Layer)
    static Ptr<Layer> create() { return createNode<Layer>(); }

protected:
    Layer() = default;
    bool init() override;  // content size = the design size
};

}  // namespace pf
