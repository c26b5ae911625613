// Style constants shared by every screen: colours, fonts, the resolution
// sizes, the scene ids and the sound choice for tongue twisters.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

inline constexpr pf::Color3B COLOR_RED{252, 67, 73};
inline constexpr pf::Color3B COLOR_BLUE{89, 128, 164};
inline constexpr pf::Color3B COLOR_NAVY{44, 62, 80};
inline constexpr pf::Color3B COLOR_WHITE{255, 255, 255};
inline constexpr pf::Color3B COLOR_GREY{66, 66, 66};      // text of labels and trained text
inline constexpr pf::Color3B COLOR_DARK_RED{142, 0, 28};  // the mark colour
inline constexpr pf::Color3B COLOR_IVORY{253, 253, 251};

inline constexpr const char* FONT_LIGHT = "fonts/Ubuntu-Light.ttf";
inline constexpr const char* FONT_REGULAR = "fonts/Ubuntu-Regular.ttf";
inline constexpr const char* FONT_BOLD = "fonts/Ubuntu-Bold.ttf";
inline constexpr const char* FONT_MONO = "fonts/PTM55F.ttf";

// Design sizes of the three resolution buckets, in design points.
inline constexpr pf::Size smallResolution{320, 480};
inline constexpr pf::Size mediumResolution{768, 1024};
inline constexpr pf::Size largeResolution{1536, 2048};

// Scene ids kept in Common; also the trainer's mode.
enum e_scene_type {
    SCENE_NONE = 0,
    SCENE_FAVORITES = 1,
    SCENE_BUILDER = 2,
    SCENE_WORDS = 3,
    SCENE_SYLLABLES = 4,
    SCENE_TWISTERS = 5,
    SCENE_LIGURIA = 6,
    SCENE_MAIN_MENU = 7,
    SCENE_PROGRESS = 8,
};

// The sound choice for tongue twisters: "Все звуки", then the twenty letters
// in the order of the twister types.
inline const std::vector<std::string> TWISTER_LETTERS = {
    "Все звуки", "Л", "Р", "Б", "П", "З", "С", "Ц", "Т", "Д", "В", "Ф", "М", "Н", "Ж", "Ш", "Щ", "Ч", "Г", "К", "Х",
};
