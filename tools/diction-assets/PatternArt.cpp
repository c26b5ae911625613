#include "tools/diction-assets/PatternArt.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

constexpr float kStep = 64.f;  // divides kTileSize

Sdf diamond(float radius) {
    return [radius](float x, float y) { return (std::abs(x) + std::abs(y) - radius) * 0.7071f; };
}

}  // namespace

Raster PatternArt::background() {
    Raster out(kTileSize, kTileSize);
    out.clear(kPaper);
    // Fine diagonal threads through the diamonds tie the lattice together.
    Sdf threads = [](float x, float y) {
        float u = std::fmod(std::abs(x - y), kStep), v = std::fmod(std::abs(x + y), kStep);
        return std::min(std::min(u, kStep - u), std::min(v, kStep - v)) - 0.5f;
    };
    out.fill(threads, Color{238, 233, 227, 0.6f});
    out.fill(sdf::repeat(diamond(7.f), kStep, kStep), Color{234, 227, 220});
    Sdf dots = sdf::translate(sdf::repeat(sdf::circle({0, 0}, 2.2f), kStep, kStep), kStep / 2, kStep / 2);
    out.fill(dots, Color{228, 220, 214});
    return out;
}

}  // namespace assets
