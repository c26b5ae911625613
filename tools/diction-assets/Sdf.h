// Signed distance functions in pixel coordinates: negative inside, positive
// outside, the magnitude the distance to the edge. Shapes compose with
// unite/subtract/intersect; `stroke` turns any shape into its outline.
#pragma once

#include <functional>
#include <vector>

namespace assets {

struct Point {
    float x = 0, y = 0;
};

using Sdf = std::function<float(float x, float y)>;

namespace sdf {

Sdf circle(Point centre, float radius);
Sdf roundedBox(Point centre, float halfWidth, float halfHeight, float radius);
// A straight stroke with round caps.
Sdf segment(Point from, Point to, float width);
// Consecutive segments with round joins.
Sdf polyline(const std::vector<Point>& points, float width);
// A closed polygon (any winding, may be concave).
Sdf polygon(std::vector<Point> points);
// An arc of a circle with round caps; angles in degrees, clockwise on screen
// from the positive x axis, sweep > 0.
Sdf arc(Point centre, float radius, float startDegrees, float sweepDegrees, float width);

Sdf stroke(Sdf shape, float width);
Sdf unite(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf translate(Sdf shape, float dx, float dy);
// Repeats a shape drawn around the origin on a lattice of cell size
// (stepX, stepY); the result is periodic, so a tile whose size is a multiple
// of the steps wraps without a seam.
Sdf repeat(Sdf shape, float stepX, float stepY);

}  // namespace sdf
}  // namespace assets
