#include "tools/diction-assets/Sdf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets::sdf {

namespace {

float length(float x, float y) { return std::sqrt(x * x + y * y); }

float distanceToSegment(float px, float py, Point a, Point b) {
    float ex = b.x - a.x, ey = b.y - a.y;
    float wx = px - a.x, wy = py - a.y;
    float lengthSquared = ex * ex + ey * ey;
    float t = lengthSquared > 0 ? std::clamp((wx * ex + wy * ey) / lengthSquared, 0.f, 1.f) : 0.f;
    return length(wx - ex * t, wy - ey * t);
}

// Floored modulo, so negative coordinates repeat like positive ones.
float wrap(float value, float step) { return value - step * std::floor(value / step); }

}  // namespace

Sdf circle(Point centre, float radius) {
    return [=](float x, float y) { return length(x - centre.x, y - centre.y) - radius; };
}

Sdf roundedBox(Point centre, float halfWidth, float halfHeight, float radius) {
    radius = std::min({radius, halfWidth, halfHeight});
    return [=](float x, float y) {
        float qx = std::abs(x - centre.x) - (halfWidth - radius);
        float qy = std::abs(y - centre.y) - (halfHeight - radius);
        float outside = length(std::max(qx, 0.f), std::max(qy, 0.f));
        return outside + std::min(std::max(qx, qy), 0.f) - radius;
    };
}

Sdf segment(Point from, Point to, float width) {
    return [=](float x, float y) { return distanceToSegment(x, y, from, to) - width / 2; };
}

Sdf polyline(const std::vector<Point>& points, float width) {
    return [=](float x, float y) {
        float best = 1e9f;
        for (size_t i = 1; i < points.size(); ++i)
            best = std::min(best, distanceToSegment(x, y, points[i - 1], points[i]));
        return best - width / 2;
    };
}

Sdf polygon(std::vector<Point> points) {
    // Distance to the nearest edge, signed by the crossing-number test.
    return [points = std::move(points)](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            best = std::min(best, distanceToSegment(x, y, a, b));
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Sdf arc(Point centre, float radius, float startDegrees, float sweepDegrees, float width) {
    constexpr float degree = std::numbers::pi_v<float> / 180.f;
    float start = startDegrees * degree, sweep = sweepDegrees * degree;
    Point first{centre.x + radius * std::cos(start), centre.y + radius * std::sin(start)};
    Point last{centre.x + radius * std::cos(start + sweep), centre.y + radius * std::sin(start + sweep)};
    return [=](float x, float y) {
        float dx = x - centre.x, dy = y - centre.y;
        float along = wrap(std::atan2(dy, dx) - start, 2 * std::numbers::pi_v<float>);
        if (along <= sweep) return std::abs(length(dx, dy) - radius) - width / 2;
        float toEnds = std::min(length(x - first.x, y - first.y), length(x - last.x, y - last.y));
        return toEnds - width / 2;
    };
}

Sdf stroke(Sdf shape, float width) {
    return [=](float x, float y) { return std::abs(shape(x, y)) - width / 2; };
}

Sdf unite(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf subtract(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Sdf translate(Sdf shape, float dx, float dy) {
    return [=](float x, float y) { return shape(x - dx, y - dy); };
}

Sdf repeat(Sdf shape, float stepX, float stepY) {
    return [=](float x, float y) {
        return shape(wrap(x + stepX / 2, stepX) - stepX / 2, wrap(y + stepY / 2, stepY) - stepY / 2);
    };
}

}  // namespace assets::sdf
