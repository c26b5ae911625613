#include "ui/Grid.h"

#include "platform/Director.h"

pf::Ptr<Grid> Grid::create(const pf::Vec2& cells, const pf::Color4F& colour) {
    return pf::createNode<Grid>(cells, colour);
}

bool Grid::init(const pf::Vec2& cells, const pf::Color4F& colour) {
    if (!pf::Layer::init()) return false;
    setName("Grid");
    auto* director = pf::Director::getInstance();
    const pf::Size visible = director->getVisibleSize();
    const pf::Vec2 origin = director->getVisibleOrigin();

    m_lines = pf::DrawNode::create(2);
    m_lines->setOpacity(64);
    m_lines->setPosition(origin);
    // The counts stay floats: a fractional count spaces the lines by
    // W / count and draws as many as fit below it.
    const float columns = cells.x;
    const float rows = cells.y;
    for (int i = 1; i <= columns; ++i) {
        const float x = i * visible.width / columns;
        m_lines->drawLine(pf::Vec2(x, 0), pf::Vec2(x, visible.height), colour);
    }
    for (int j = 1; j <= rows; ++j) {
        const float y = j * visible.height / rows;
        m_lines->drawLine(pf::Vec2(0, y), pf::Vec2(visible.width, y), colour);
    }
    // The safe area is given in scene coordinates; the node sits at the origin.
    const pf::Rect safe = director->getSafeAreaRect();
    const pf::Color4F green = pf::Color4F::GREEN;
    m_lines->drawLine(pf::Vec2(0, safe.getMinY() - origin.y), pf::Vec2(visible.width, safe.getMinY() - origin.y),
                      green);
    m_lines->drawLine(pf::Vec2(0, safe.getMaxY() - origin.y), pf::Vec2(visible.width, safe.getMaxY() - origin.y),
                      green);
    addChild(m_lines);
    return true;
}
