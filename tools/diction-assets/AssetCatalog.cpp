#include "tools/diction-assets/AssetCatalog.h"

#include <utility>

#include "tools/diction-assets/ButtonArt.h"
#include "tools/diction-assets/CheckBoxArt.h"
#include "tools/diction-assets/IconArt.h"
#include "tools/diction-assets/PatternArt.h"
#include "tools/diction-assets/SpinnerArt.h"
#include "tools/diction-assets/TileArt.h"

namespace assets {

namespace {

ButtonState stateOf(int index) { return static_cast<ButtonState>(index); }

// Caption buttons. The training and save buttons share one size so that they
// line up on the filter page, and two of them side by side (at a quarter and
// three quarters of the width) keep apart even on a 9:20 phone; yes/no are
// lower to fit the pop-up band.
struct CaptionButton {
    const char* stem;
    const char* caption;
    int width, height;
    bool withDisabled;
};

constexpr CaptionButton kCaptionButtons[] = {
    // Without words: the screens put "Слова", "Слоги", "Сохранить" and "К
    // тренировкам" on them as labels (app/CaptionLayout.h, TRAINING_PILL and
    // SAVE_PILL).
    {"res/buttons/words", "", 440, 130, true},
    {"res/buttons/syllable", "", 440, 130, true},
    // Lower than the training buttons: the builder places them from the
    // pattern slot down by one and a half of their height, and the wildcard
    // captions of the keyboard run beside the slot's lower edge.
    {"res/buttons/save", "", 440, 84, true},
    {"res/buttons/to_trainings", "", 440, 84, true},
    {"res/buttons/clear", "Очистить", 420, 120, true},
    // Without words: the pop-up puts "Да" and "Нет" on them as labels.
    {"res/buttons/yes", "", 360, 110, false},
    {"res/buttons/no", "", 360, 110, false},
};

struct IconButton {
    const char* stem;
    Glyph glyph;
    bool withDisabled;
};

constexpr IconButton kIconButtons[] = {
    {"res/buttons/menu", Glyph::Bars, false},
    {"res/buttons/back", Glyph::ArrowLeft, false},
    {"res/buttons/close", Glyph::Cross, false},
    {"res/buttons/shuffle", Glyph::Shuffle, true},
};

struct MenuButton {
    const char* stem;
    const char* caption;
    Glyph glyph;
};

// The captions are labels of the main menu (app/CaptionLayout.h says where),
// so only the badge is drawn.
constexpr MenuButton kMenuButtons[] = {
    {"res/MainMenu/favorits", "", Glyph::Star},         {"res/MainMenu/new_pattern", "", Glyph::Plus},
    {"res/MainMenu/twisters", "", Glyph::SpeechBubble}, {"res/MainMenu/liguria", "", Glyph::TextLines},
    {"res/MainMenu/progress", "", Glyph::BarChart},
};

}  // namespace

AssetCatalog::AssetCatalog(TextPainter& text) : m_text(text) {
    m_entries.push_back({"res/bg_pattern.png", [] { return PatternArt::background(); }});
    addMainMenu();
    addCaptionButtons();
    addIconButtons();
    addTilesAndControls();
}

void AssetCatalog::addStates(const std::string& stem, bool withDisabled,
                             const std::function<Raster(int state)>& paint) {
    const char* suffixes[] = {"_normal.png", "_pressed.png", "_disabled.png"};
    for (int state = 0; state < (withDisabled ? 3 : 2); ++state)
        m_entries.push_back({stem + suffixes[state], [paint, state] { return paint(state); }});
}

void AssetCatalog::addMainMenu() {
    for (const MenuButton& button : kMenuButtons)
        addStates(button.stem, false, [this, button](int state) {
            return ButtonArt(m_text).menuButton(button.caption, button.glyph, stateOf(state));
        });
}

void AssetCatalog::addCaptionButtons() {
    for (const CaptionButton& button : kCaptionButtons)
        addStates(button.stem, button.withDisabled, [this, button](int state) {
            return ButtonArt(m_text).captionButton(button.width, button.height, button.caption, stateOf(state));
        });
}

void AssetCatalog::addIconButtons() {
    for (const IconButton& button : kIconButtons)
        addStates(button.stem, button.withDisabled,
                  [this, button](int state) { return IconArt(m_text).roundButton(button.glyph, stateOf(state)); });
    addStates("res/buttons/help", false, [this](int state) { return IconArt(m_text).helpButton(stateOf(state)); });
    addStates("res/buttons/delete", false, [this](int state) { return IconArt(m_text).deleteKey(stateOf(state)); });
    m_entries.push_back({"res/buttons/helpDirection.png", [this] { return IconArt(m_text).pageArrow(); }});
}

void AssetCatalog::addTilesAndControls() {
    m_entries.push_back({"res/Syllable/baseHolder.png",
                         [] { return TileArt::tile(TileArt::kNormalWidth, TileArt::kNormalHeight, false); }});
    m_entries.push_back({"res/Syllable/baseHolder_wide.png",
                         [] { return TileArt::tile(TileArt::kWideWidth, TileArt::kWideHeight, false); }});
    m_entries.push_back({"res/Syllable/baseHolder_big.png",
                         [] { return TileArt::tile(TileArt::kBigWidth, TileArt::kBigHeight, true); }});
    const std::pair<const char*, ButtonState> backgrounds[] = {
        {"res/checkbox/bgNormal.png", ButtonState::Normal},
        {"res/checkbox/bgPressed.png", ButtonState::Pressed},
        {"res/checkbox/bgDisabled.png", ButtonState::Disabled},
    };
    for (const auto& [name, state] : backgrounds)
        m_entries.push_back({name, [state] { return CheckBoxArt::background(state); }});
    m_entries.push_back({"res/checkbox/logoNormal.png", [] { return CheckBoxArt::tick(false); }});
    m_entries.push_back({"res/checkbox/logoDisabled.png", [] { return CheckBoxArt::tick(true); }});
    m_entries.push_back({"res/Loader/double/external.png", [] { return SpinnerArt::external(); }});
    m_entries.push_back({"res/Loader/double/inner.png", [] { return SpinnerArt::inner(); }});
}

}  // namespace assets
