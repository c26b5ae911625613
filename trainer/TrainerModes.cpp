/*
 * Holds the table of training modes and hands it to the layers that need it. registerTrainerModes
 * walks the table and registers a scene creator, the names and the settings section of each mode;
 * when a scene is opened, TrainerScene finds its entry again through findTrainerMode and makes the
 * content from it. The text size choice shared by the modes is also here, as the rows that store
 * it and the scale read from it.
 */
#include <memory>

#include "menu/SettingsScene.h"
#include "platform/Settings.h"
#include "trainer/TrainerMode.h"
#include "trainer/TrainerScene.h"
#include "trainer/TwisterStyle.h"
#include "ui/KeyboardHelp.h"
#include "ui/Navigation.h"

// Each mode's own file.
std::unique_ptr<TrainerContent> makeWordContent();
void addWordRows(SettingsRows& rows);
std::unique_ptr<TrainerContent> makeSyllableContent();
// These functions are declared here, not in a header, so a signature changed in a mode's own file
// must be changed here as well.
void addSyllableRows(SettingsRows& rows);
std::unique_ptr<TrainerContent> makeTwisterContent();
std::unique_ptr<TrainerContent> makeLiguriaContent();

namespace {

// Shared by the rows that store the choice and by trainerTextScale, which reads it.
constexpr const char* kTextSizeKey = "trainer_text_size";
constexpr const char* kSwipeHelp = "^^^Смахните влево или вправо для перехода к другой странице";

}  // namespace

// The table is built on the first call and never changes afterwards, so pointers to its entries
// stay valid; TrainerScene keeps one for its whole life. The twister and liguria modes share one
// settings section, addTwisterRows.
const std::vector<TrainerMode>& trainerModes() {
    // NOTE: the names and events are reported and logged byte for byte;
    // analytics readers and log readers depend on them.
    static const std::vector<TrainerMode> modes = {
        {.type = SCENE_WORDS,
         .names = {"word trainer", "scene_words"},
         .historyName = kModeWords,
         .startEvent = "start_training_words",
         .reportsOpener = true,
         .paged = true,
         .speaks = true,
         .helpPages = {kSwipeHelp, "^^^Встроенный синтезатор звуков произнесет слово, если нажать на него",
                       "^^^Озвучку можно отключить в настройках", KEYBOARD_PAGES_HELP_PAGE, KEYBOARD_HELP_PAGE},
         .settingsSection = addWordRows,
         .makeContent = makeWordContent},
        {.type = SCENE_SYLLABLES,
         .names = {"syllable trainer", "scene_syllable"},
         .historyName = kModeSyllables,
         .startEvent = "start_training_syllable",
         .reportsOpener = true,
         .paged = true,
         .speaks = false,
         .helpPages = {kSwipeHelp, "^^^В настройках можно включить добавление обратного (зеркального) слога",
                       KEYBOARD_PAGES_HELP_PAGE, KEYBOARD_HELP_PAGE},
         .settingsSection = addSyllableRows,
         .makeContent = makeSyllableContent},
        {.type = SCENE_TWISTERS,
         .names = {"twister trainer", "scene_twisters"},
         .historyName = kModeTwisters,
         .startEvent = "start_training_twisters",
         .reportsOpener = false,
         .paged = true,
         .speaks = true,
         .helpPages = {kSwipeHelp, "^^^В настройках можно выбрать определенный звук для тренировки скороговорок",
                       "^^^«Темп: начать» подсвечивает слова скороговорки по очереди в выбранном темпе",
                       "^^^Кнопка «Звук» добавляет к каждому слову щелчок или голос образца", KEYBOARD_PAGES_HELP_PAGE,
                       KEYBOARD_HELP_PAGE},
         .settingsSection = addTwisterRows,
         .makeContent = makeTwisterContent},
        {.type = SCENE_LIGURIA,
         .names = {"liguria trainer", "scene_liguria"},
         .historyName = kModeLiguria,
         .startEvent = "start_training_liguria",
         .reportsOpener = false,
         .paged = false,
         .speaks = true,
         .helpPages = {"^^^В настройках можно выбрать определенный звук для тренировки скороговорки",
                       KEYBOARD_SCROLL_HELP_PAGE, KEYBOARD_HELP_PAGE},
         .settingsSection = addTwisterRows,
         .makeContent = makeLiguriaContent},
    };
    return modes;
}

// The three rows write 1, 2 or 3 under one key, so choosing one replaces the others. The values
// must match the cases in trainerTextScale.
void addTextSizeRows(SettingsRows& rows) {
    rows.addRadioRow(kTextSizeKey, "Размер текста: обычный", 1, false);
    rows.addRadioRow(kTextSizeKey, "Размер текста: крупный", 2, false);
    rows.addRadioRow(kTextSizeKey, "Размер текста: очень крупный", 3, false);
}

// No stored value, or one other than 2 and 3, gives the usual size. The scale also decides how
// many rows fit: with a word font of 40, a line gap of 10 and a band of 500, scale 1 gives 10
// rows, while 1.5 makes the font 60 and leaves 7.
float trainerTextScale() {
    switch (pf::Settings::getInstance().getIntegerForKey(kTextSizeKey, 1)) {
    case 2: return 1.25f;
    case 3: return 1.5f;
    default: return 1.f;
    }
}

// Takes a plain int so that any scene type can be asked about. Callers must check for null:
// createForRequest then opens no scene.
const TrainerMode* findTrainerMode(int type) {
    for (const TrainerMode& mode : trainerModes())
        if (mode.type == type) return &mode;
    return nullptr;
}

void registerTrainerModes() {
    for (const TrainerMode& mode : trainerModes()) {
        // One creator serves all modes and captures nothing, since createForRequest finds the mode
        // from the request's own type.
        Navigation::registerScene(mode.type,
                                  [](const SceneRequest& request) { return TrainerScene::createForRequest(request); });
        SceneNames::add(mode.type, mode.names);
        SettingsScene::setSection(mode.type, mode.settingsSection);
    }
}
