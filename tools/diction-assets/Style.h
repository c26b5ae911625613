// The shared look of every image: a light face, the application's dark red
// for accents and its grey for captions. Pressed buttons invert (dark red
// face, light ink); disabled ones go pale grey and lose their shadow.
#pragma once

#include "tools/diction-assets/Raster.h"

namespace assets {

inline constexpr Color kDarkRed{142, 0, 28};
inline constexpr Color kDeepRed{112, 0, 22};  // pressed borders
inline constexpr Color kGrey{66, 66, 66};
inline constexpr Color kIvory{253, 253, 251};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kPaleFace{242, 242, 241};
inline constexpr Color kPaleLine{206, 206, 204};
inline constexpr Color kPaleInk{184, 184, 182};
inline constexpr Color kTileBorder{214, 208, 202};
inline constexpr Color kShadow{40, 20, 20, 0.22f};

enum class ButtonState {
    Normal,
    Pressed,
    Disabled
};

struct Look {
    Color face, border, ink;
    float shadowOffset;  // pixels below the shape; 0 means no shadow
};

inline Look lookOf(ButtonState state) {
    switch (state) {
    case ButtonState::Pressed: return {kDarkRed, kDeepRed, kIvory, 2.f};
    case ButtonState::Disabled: return {kPaleFace, kPaleLine, kPaleInk, 0.f};
    case ButtonState::Normal: break;
    }
    return {kIvory, kDarkRed, kGrey, 5.f};
}

}  // namespace assets
