// Every image the application loads from res/, in one list. The image
// generator (tools/diction-assets) draws exactly these files and refuses to
// run when its drawings and this list differ, and the build reads the list
// for the generator's outputs, so a renamed or forgotten image fails the
// build instead of showing an empty button.
//
// NOTE: the build extracts the quoted res/ image paths of this file with a
// regular expression; keep each path a plain string literal.
#pragma once

// X(NAME, "path")
#define DICTION_IMAGES(X)                                               \
    X(BACKGROUND, "res/bg_pattern.png")                                 \
    X(MENU_FAVORITES_NORMAL, "res/MainMenu/favorits_normal.png")        \
    X(MENU_FAVORITES_PRESSED, "res/MainMenu/favorits_pressed.png")      \
    X(MENU_NEW_PATTERN_NORMAL, "res/MainMenu/new_pattern_normal.png")   \
    X(MENU_NEW_PATTERN_PRESSED, "res/MainMenu/new_pattern_pressed.png") \
    X(MENU_TWISTERS_NORMAL, "res/MainMenu/twisters_normal.png")         \
    X(MENU_TWISTERS_PRESSED, "res/MainMenu/twisters_pressed.png")       \
    X(MENU_LIGURIA_NORMAL, "res/MainMenu/liguria_normal.png")           \
    X(MENU_LIGURIA_PRESSED, "res/MainMenu/liguria_pressed.png")         \
    X(MENU_PROGRESS_NORMAL, "res/MainMenu/progress_normal.png")         \
    X(MENU_PROGRESS_PRESSED, "res/MainMenu/progress_pressed.png")       \
    X(WORDS_NORMAL, "res/buttons/words_normal.png")                     \
    X(WORDS_PRESSED, "res/buttons/words_pressed.png")                   \
    X(WORDS_DISABLED, "res/buttons/words_disabled.png")                 \
    X(SYLLABLE_NORMAL, "res/buttons/syllable_normal.png")               \
    X(SYLLABLE_PRESSED, "res/buttons/syllable_pressed.png")             \
    X(SYLLABLE_DISABLED, "res/buttons/syllable_disabled.png")           \
    X(SAVE_NORMAL, "res/buttons/save_normal.png")                       \
    X(SAVE_PRESSED, "res/buttons/save_pressed.png")                     \
    X(SAVE_DISABLED, "res/buttons/save_disabled.png")                   \
    X(TO_TRAININGS_NORMAL, "res/buttons/to_trainings_normal.png")       \
    X(TO_TRAININGS_PRESSED, "res/buttons/to_trainings_pressed.png")     \
    X(TO_TRAININGS_DISABLED, "res/buttons/to_trainings_disabled.png")   \
    X(CLEAR_NORMAL, "res/buttons/clear_normal.png")                     \
    X(CLEAR_PRESSED, "res/buttons/clear_pressed.png")                   \
    X(CLEAR_DISABLED, "res/buttons/clear_disabled.png")                 \
    X(YES_NORMAL, "res/buttons/yes_normal.png")                         \
    X(YES_PRESSED, "res/buttons/yes_pressed.png")                       \
    X(NO_NORMAL, "res/buttons/no_normal.png")                           \
    X(NO_PRESSED, "res/buttons/no_pressed.png")                         \
    X(MENU_NORMAL, "res/buttons/menu_normal.png")                       \
    X(MENU_PRESSED, "res/buttons/menu_pressed.png")                     \
    X(BACK_NORMAL, "res/buttons/back_normal.png")                       \
    X(BACK_PRESSED, "res/buttons/back_pressed.png")                     \
    X(CLOSE_NORMAL, "res/buttons/close_normal.png")                     \
    X(CLOSE_PRESSED, "res/buttons/close_pressed.png")                   \
    X(SHUFFLE_NORMAL, "res/buttons/shuffle_normal.png")                 \
    X(SHUFFLE_PRESSED, "res/buttons/shuffle_pressed.png")               \
    X(SHUFFLE_DISABLED, "res/buttons/shuffle_disabled.png")             \
    X(HELP_NORMAL, "res/buttons/help_normal.png")                       \
    X(HELP_PRESSED, "res/buttons/help_pressed.png")                     \
    X(DELETE_NORMAL, "res/buttons/delete_normal.png")                   \
    X(DELETE_PRESSED, "res/buttons/delete_pressed.png")                 \
    X(HELP_DIRECTION, "res/buttons/helpDirection.png")                  \
    X(TILE, "res/Syllable/baseHolder.png")                              \
    X(TILE_WIDE, "res/Syllable/baseHolder_wide.png")                    \
    X(TILE_BIG, "res/Syllable/baseHolder_big.png")                      \
    X(CHECKBOX_NORMAL, "res/checkbox/bgNormal.png")                     \
    X(CHECKBOX_PRESSED, "res/checkbox/bgPressed.png")                   \
    X(CHECKBOX_DISABLED, "res/checkbox/bgDisabled.png")                 \
    X(CHECKBOX_TICK, "res/checkbox/logoNormal.png")                     \
    X(CHECKBOX_TICK_DISABLED, "res/checkbox/logoDisabled.png")          \
    X(SPINNER_EXTERNAL, "res/Loader/double/external.png")               \
    X(SPINNER_INNER, "res/Loader/double/inner.png")

namespace img {

#define DICTION_IMAGE_CONSTANT(name, path) inline constexpr const char* name = path;
DICTION_IMAGES(DICTION_IMAGE_CONSTANT)
#undef DICTION_IMAGE_CONSTANT

#define DICTION_IMAGE_PATH(name, path) path,
inline constexpr const char* ALL[] = {DICTION_IMAGES(DICTION_IMAGE_PATH)};
#undef DICTION_IMAGE_PATH

// The images of one button; an empty path lets the button derive that look.
struct ImageSet {
    const char* normal = "";
    const char* pressed = "";
    const char* disabled = "";
};

inline constexpr ImageSet MENU_FAVORITES{MENU_FAVORITES_NORMAL, MENU_FAVORITES_PRESSED};
inline constexpr ImageSet MENU_NEW_PATTERN{MENU_NEW_PATTERN_NORMAL, MENU_NEW_PATTERN_PRESSED};
inline constexpr ImageSet MENU_TWISTERS{MENU_TWISTERS_NORMAL, MENU_TWISTERS_PRESSED};
inline constexpr ImageSet MENU_LIGURIA{MENU_LIGURIA_NORMAL, MENU_LIGURIA_PRESSED};
inline constexpr ImageSet MENU_PROGRESS{MENU_PROGRESS_NORMAL, MENU_PROGRESS_PRESSED};
inline constexpr ImageSet WORDS{WORDS_NORMAL, WORDS_PRESSED, WORDS_DISABLED};
inline constexpr ImageSet SYLLABLE{SYLLABLE_NORMAL, SYLLABLE_PRESSED, SYLLABLE_DISABLED};
inline constexpr ImageSet SAVE{SAVE_NORMAL, SAVE_PRESSED, SAVE_DISABLED};
inline constexpr ImageSet TO_TRAININGS{TO_TRAININGS_NORMAL, TO_TRAININGS_PRESSED, TO_TRAININGS_DISABLED};
inline constexpr ImageSet CLEAR{CLEAR_NORMAL, CLEAR_PRESSED, CLEAR_DISABLED};
inline constexpr ImageSet YES{YES_NORMAL, YES_PRESSED};
inline constexpr ImageSet NO{NO_NORMAL, NO_PRESSED};
inline constexpr ImageSet MENU{MENU_NORMAL, MENU_PRESSED};
inline constexpr ImageSet BACK{BACK_NORMAL, BACK_PRESSED};
inline constexpr ImageSet CLOSE{CLOSE_NORMAL, CLOSE_PRESSED};
inline constexpr ImageSet SHUFFLE{SHUFFLE_NORMAL, SHUFFLE_PRESSED, SHUFFLE_DISABLED};
inline constexpr ImageSet HELP{HELP_NORMAL, HELP_PRESSED};
inline constexpr ImageSet DELETE{DELETE_NORMAL, DELETE_PRESSED};

}  // namespace img
