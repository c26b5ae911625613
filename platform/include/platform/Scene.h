// Scene: the root of a tree the Director shows. Layer: a node that covers the
// visible design area, placed at the scene's origin, so its children use scene
// coordinates.
#pragma once

#include "platform/Node.h"

namespace pf {

class Scene : public Node {
    PF_NODE_TYPE(Scene)
    static Ptr<Scene> create() { return createNode<Scene>(); }

    // A scene laid out over the whole frame (View::wholeFrameAreaNow) instead
    // of the kept upright area: while it is on top of the stack the visible
    // area is that rectangle fitted into the frame, and it is drawn without
    // the clip to the upright area. An empty rectangle: the upright area.
    void setWholeFrameArea(const Rect& area) { m_wholeFrameArea = area; }
    const Rect& wholeFrameArea() const { return m_wholeFrameArea; }
    bool usesWholeFrame() const { return m_wholeFrameArea.size.width > 0 && m_wholeFrameArea.size.height > 0; }

protected:
    Scene() = default;
    bool init() override;  // content size = the design size

private:
    Rect m_wholeFrameArea;
};

class Layer : public Node {
    PF_NODE_TYPE(Layer)
    static Ptr<Layer> create() { return createNode<Layer>(); }

protected:
    Layer() = default;
    bool init() override;  // content size = the design size
};

}  // namespace pf
