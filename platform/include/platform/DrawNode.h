// A node that draws lines of a width and an RGBA colour, in its own space.
#pragma once

#include <vector>

#include "platform/Node.h"

namespace pf {

class DrawNode : public Node {
    PF_NODE_TYPE(DrawNode)
    static Ptr<DrawNode> create(float defaultLineWidth = 1.f);

    // Lines drawn after this call use the width (design points).
    void setLineWidth(float width) { m_lineWidth = width; }
    float getLineWidth() const { return m_lineWidth; }
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // A filled rectangle (tests, debugging outlines).
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A filled disk, made of horizontal strips about one point high, and a
    // circle's outline of `segments` lines at the line width.
    void drawSolidCircle(const Vec2& centre, float radius, const Color4F& color);
    void drawCircle(const Vec2& centre, float radius, const Color4F& color, int segments = 48);
    void clear();

    struct Line {
        Vec2 from, to;
        float width;
        Color4F color;
    };
    const std::vector<Line>& getLines() const { return m_lines; }

    void draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) override;

protected:
    DrawNode() = default;
    bool init(float defaultLineWidth);

private:
    float m_lineWidth = 1.f;
    std::vector<Line> m_lines;
    struct RectFill {
        Vec2 origin, destination;
        Color4F color;
    };
    std::vector<RectFill> m_rects;
};

}  // namespace pf
