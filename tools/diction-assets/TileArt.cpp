#include "tools/diction-assets/TileArt.h"

namespace assets {

Raster TileArt::tile(int width, int height, bool accented) {
    Raster out(width, height);
    Point centre{float(width) / 2, float(height) / 2};
    Sdf face = sdf::roundedBox(centre, centre.x - 7, centre.y - 7, 20.f);
    out.fill(face, kShadow.withAlpha(0.18f), 10.f);
    float border = accented ? 5.f : 3.f;
    out.fill(face, accented ? kDarkRed : kTileBorder);
    out.fill([face, border](float x, float y) { return face(x, y) + border; }, kWhite);
    return out;
}

}  // namespace assets
