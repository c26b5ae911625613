#include "tools/diction-assets/Glyphs.h"

#include <cmath>
#include <numbers>

namespace assets {

namespace {

// A point given in units of the glyph square.
Point at(Point c, float s, float u, float v) { return {c.x + u * s, c.y + v * s}; }

}  // namespace

Sdf Glyphs::shape(Glyph glyph, Point c, float s) {
    const float line = 0.13f * s;
    switch (glyph) {
    case Glyph::Bars:
        return sdf::unite(sdf::segment(at(c, s, -0.36f, -0.28f), at(c, s, 0.36f, -0.28f), line),
                          sdf::unite(sdf::segment(at(c, s, -0.36f, 0.f), at(c, s, 0.36f, 0.f), line),
                                     sdf::segment(at(c, s, -0.36f, 0.28f), at(c, s, 0.36f, 0.28f), line)));
    case Glyph::ArrowLeft:
        return sdf::unite(
            sdf::segment(at(c, s, -0.34f, 0.f), at(c, s, 0.36f, 0.f), line),
            sdf::polyline({at(c, s, -0.04f, -0.32f), at(c, s, -0.36f, 0.f), at(c, s, -0.04f, 0.32f)}, line));
    case Glyph::Cross:
        return sdf::unite(sdf::segment(at(c, s, -0.28f, -0.28f), at(c, s, 0.28f, 0.28f), line),
                          sdf::segment(at(c, s, -0.28f, 0.28f), at(c, s, 0.28f, -0.28f), line));
    case Glyph::Plus:
        return sdf::unite(sdf::segment(at(c, s, -0.34f, 0.f), at(c, s, 0.34f, 0.f), 1.2f * line),
                          sdf::segment(at(c, s, 0.f, -0.34f), at(c, s, 0.f, 0.34f), 1.2f * line));
    case Glyph::Check:
        return sdf::polyline({at(c, s, -0.32f, 0.f), at(c, s, -0.1f, 0.24f), at(c, s, 0.32f, -0.24f)}, 1.1f * line);
    case Glyph::ChevronLeft:
        return sdf::polyline({at(c, s, 0.1f, -0.3f), at(c, s, -0.18f, 0.f), at(c, s, 0.1f, 0.3f)}, line);
    case Glyph::Shuffle: return shuffle(c, s);
    case Glyph::Star: return star(c, s);
    case Glyph::SpeechBubble: return speechBubble(c, s);
    case Glyph::TextLines: return textLines(c, s);
    case Glyph::BarChart: {
        // y grows downwards: the bars stand on the base line at v = 0.36.
        Sdf bars = sdf::roundedBox(at(c, s, -0.26f, 0.16f), 0.09f * s, 0.16f * s, 0.03f * s);
        bars = sdf::unite(bars, sdf::roundedBox(at(c, s, 0.f, 0.04f), 0.09f * s, 0.28f * s, 0.03f * s));
        bars = sdf::unite(bars, sdf::roundedBox(at(c, s, 0.26f, -0.08f), 0.09f * s, 0.40f * s, 0.03f * s));
        return bars;
    }
    }
    return sdf::circle(c, 0.f);
}

Sdf Glyphs::shuffle(Point c, float s) {
    const float line = 0.1f * s;
    // Two paths that swap lanes, each ending in an arrowhead on the right.
    Sdf lanes = sdf::unite(
        sdf::polyline({at(c, s, -0.42f, 0.26f), at(c, s, -0.2f, 0.26f), at(c, s, 0.1f, -0.26f), at(c, s, 0.3f, -0.26f)},
                      line),
        sdf::polyline({at(c, s, -0.42f, -0.26f), at(c, s, -0.2f, -0.26f), at(c, s, 0.1f, 0.26f), at(c, s, 0.3f, 0.26f)},
                      line));
    auto head = [&](float v) {
        return sdf::polygon({at(c, s, 0.24f, v - 0.15f), at(c, s, 0.46f, v), at(c, s, 0.24f, v + 0.15f)});
    };
    return sdf::unite(lanes, sdf::unite(head(-0.26f), head(0.26f)));
}

Sdf Glyphs::star(Point c, float s) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        float radius = (i % 2 == 0 ? 0.46f : 0.19f) * s;
        float angle = -std::numbers::pi_v<float> / 2 + float(i) * std::numbers::pi_v<float> / 5;
        points.push_back({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle) + 0.03f * s});
    }
    // Shrink then round, so the points are soft like the rest of the set.
    Sdf sharp = sdf::polygon(points);
    return [sharp, r = 0.025f * s](float x, float y) { return sharp(x, y) - r; };
}

Sdf Glyphs::speechBubble(Point c, float s) {
    Sdf body = sdf::roundedBox(at(c, s, 0.f, -0.06f), 0.42f * s, 0.28f * s, 0.14f * s);
    Sdf tail = sdf::polygon({at(c, s, -0.24f, 0.16f), at(c, s, -0.3f, 0.42f), at(c, s, 0.02f, 0.16f)});
    Sdf dots = sdf::unite(
        sdf::circle(at(c, s, -0.2f, -0.06f), 0.065f * s),
        sdf::unite(sdf::circle(at(c, s, 0.f, -0.06f), 0.065f * s), sdf::circle(at(c, s, 0.2f, -0.06f), 0.065f * s)));
    return sdf::subtract(sdf::unite(body, tail), dots);
}

Sdf Glyphs::textLines(Point c, float s) {
    const float line = 0.1f * s;
    const float lengths[] = {0.72f, 0.56f, 0.72f, 0.4f};
    Sdf all = sdf::segment(at(c, s, -0.36f, -0.3f), at(c, s, -0.36f + lengths[0], -0.3f), line);
    for (int i = 1; i < 4; ++i) {
        float v = -0.3f + 0.2f * float(i);
        all = sdf::unite(all, sdf::segment(at(c, s, -0.36f, v), at(c, s, -0.36f + lengths[i], v), line));
    }
    return all;
}

}  // namespace assets
