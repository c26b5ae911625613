// The two rings of the progress overlay. They turn in opposite directions at
// different speeds over a dark shade, so each is broken into arcs (a closed
// ring would not show that it turns) and kept light enough to read on black.
#pragma once

#include "tools/diction-assets/Style.h"

namespace assets {

class SpinnerArt {
public:
    static Raster external();
    static Raster inner();

    static constexpr int kExternalSize = 440, kInnerSize = 300;
};

}  // namespace assets
