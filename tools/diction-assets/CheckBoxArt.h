// The five check-box images: three backgrounds (normal, pressed, disabled)
// and the tick in two colours, all the same size so the engine can stack the
// tick on the background.
#pragma once

#include "tools/diction-assets/Style.h"

namespace assets {

class CheckBoxArt {
public:
    static Raster background(ButtonState state);
    static Raster tick(bool disabled);

    static constexpr int kSize = 64;
};

}  // namespace assets
