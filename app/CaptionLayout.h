// Where the caption of a caption-less button image goes. tools/diction-assets
// draws the main-menu and yes/no buttons with that box left empty, and the
// screens put a label there, so the words stay text: they scale, stay crisp
// at every size and can be read by scripts. Fractions of the image, y from
// the top (as the image is drawn).
#pragma once

namespace caption {

struct Box {
    float centreX;     // of the image's width
    float centreY;     // of its height, from the top
    float width;       // the room for the text, of the image's width
    float fontHeight;  // the font size the drawing used, of the image's height
};

// The large main-menu buttons (900 x 220): right of the round badge.
inline constexpr Box MAIN_MENU{530.f / 900.f, 106.f / 220.f, 640.f / 900.f, 80.f / 220.f};
// The pill buttons (yes/no are 360 x 110): the middle, inside the round ends.
inline constexpr Box PILL{0.5f, 53.f / 110.f, 271.f / 360.f, 0.42f};

}  // namespace caption
