// The background every scene tiles across the screen (repeat wrapping): a
// warm off-white with a faint staggered lattice of small diamonds and dots.
// Every mark comes from a periodic shape whose period divides the tile size,
// so the tile wraps without a seam.
#pragma once

#include "tools/diction-assets/Style.h"

namespace assets {

class PatternArt {
public:
    static Raster background();

    static constexpr int kTileSize = 256;
    static constexpr Color kPaper{250, 248, 245};
};

}  // namespace assets
