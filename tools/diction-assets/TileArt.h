// The keyboard tiles. The normal tile's pressed look is the wide tile turned
// by 90 degrees, so the wide tile must read well both ways: no directional
// shading, only an even border and a soft shadow all round. The big tile is
// only ever the wide tile's pressed look and carries the accent border.
#pragma once

#include "tools/diction-assets/Style.h"

namespace assets {

class TileArt {
public:
    static Raster tile(int width, int height, bool accented);

    static constexpr int kNormalWidth = 120, kNormalHeight = 140;
    static constexpr int kWideWidth = 240, kWideHeight = 140;
    static constexpr int kBigWidth = 280, kBigHeight = 260;
};

}  // namespace assets
