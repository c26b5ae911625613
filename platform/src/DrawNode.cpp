#include "platform/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"

namespace pf {

namespace {
uint8_t toByte(float channel) { return uint8_t(std::clamp(channel, 0.f, 1.f) * 255.f + .5f); }
}  // namespace

Ptr<DrawNode> DrawNode::create(float defaultLineWidth) { return createNode<DrawNode>(defaultLineWidth); }

bool DrawNode::init(float defaultLineWidth) {
    m_lineWidth = defaultLineWidth;
    return true;
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    m_lines.push_back(Line{from, to, m_lineWidth, color});
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    m_rects.push_back(RectFill{origin, destination, color});
}

void DrawNode::drawSolidCircle(const Vec2& centre, float radius, const Color4F& color) {
    if (radius <= 0) return;
    const int strips = std::max(4, static_cast<int>(std::ceil(2 * radius)));
    const float height = 2 * radius / static_cast<float>(strips);
    for (int i = 0; i < strips; ++i) {
        const float y0 = -radius + static_cast<float>(i) * height;
        const float middle = y0 + height / 2;
        const float half = std::sqrt(std::max(0.f, radius * radius - middle * middle));
        m_rects.push_back(
            RectFill{Vec2(centre.x - half, centre.y + y0), Vec2(centre.x + half, centre.y + y0 + height), color});
    }
}

void DrawNode::drawCircle(const Vec2& centre, float radius, const Color4F& color, int segments) {
    constexpr float kTurn = 6.28318530718f;
    segments = std::max(8, segments);
    Vec2 previous(centre.x + radius, centre.y);
    for (int i = 1; i <= segments; ++i) {
        const float angle = kTurn * static_cast<float>(i) / static_cast<float>(segments);
        const Vec2 next(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
        drawLine(previous, next, color);
        previous = next;
    }
}

void DrawNode::clear() {
    m_lines.clear();
    m_rects.clear();
}

void DrawNode::draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) {
    float alpha = opacity / 255.f;
    for (const RectFill& fill : m_rects) {
        Vec2 lo(std::min(fill.origin.x, fill.destination.x), std::min(fill.origin.y, fill.destination.y));
        Vec2 hi(std::max(fill.origin.x, fill.destination.x), std::max(fill.origin.y, fill.destination.y));
        Color4F c = fill.color;
        canvas.drawSolidRect(toWorld, Rect(lo, Size(hi.x - lo.x, hi.y - lo.y)),
                             Color4B(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a * alpha)));
    }
    for (const Line& line : m_lines) {
        Color4F c = line.color;
        c.a *= alpha;
        canvas.drawLine(toWorld, line.from, line.to, line.width, c);
    }
}

}  // namespace pf
