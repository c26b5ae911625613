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

// The box of a pill of width x height as tools/diction-assets draws it: the
// face inset 6 wide and 8 high, 2 above the middle, the round ends kept free.
constexpr Box pillOf(float width, float height) {
    const float halfW = width / 2 - 6, halfH = height / 2 - 8;
    return {0.5f, (height / 2 - 2) / height, (2 * halfW - 1.4f * halfH) / width, 0.42f};
}
// The training buttons ("Слоги", "Слова": 440 x 130) and the save and
// to-trainings buttons ("Сохранить", "К тренировкам": 440 x 84).
inline constexpr Box TRAINING_PILL = pillOf(440, 130);
inline constexpr Box SAVE_PILL = pillOf(440, 84);

}  // namespace caption
