// Grid: a debugging overlay of evenly spaced lines over the visible area, and
// the top and bottom edges of the safe area in green.
#pragma once

#include "platform/DrawNode.h"
#include "platform/Scene.h"

class Grid : public pf::Layer {
    PF_NODE_TYPE(Grid)
    // cells: columns (x) and rows (y); a count below 1 draws no lines of that
    // direction. colour: r, g, b, a in 0..1.
    static pf::Ptr<Grid> create(const pf::Vec2& cells, const pf::Color4F& colour);
    pf::DrawNode* getLines() const { return m_lines.get(); }

protected:
    Grid() = default;
    bool init(const pf::Vec2& cells, const pf::Color4F& colour);

private:
    pf::Ptr<pf::DrawNode> m_lines;
};
