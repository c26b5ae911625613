// The trainer's modes. One entry of the table in TrainerModes.cpp holds
// everything that names a mode, reports it or decides how the trainer treats
// it; what the mode shows is its TrainerContent, in the mode's own file
// (WordMode.cpp, SyllableMode.cpp, TwisterMode.cpp, LiguriaMode.cpp).
//
// The launch calls registerTrainerModes() once: it gives the navigation a
// creator for every mode and fills the per-type tables of the layers below
// (the scene names of ui/SceneNames.h, the settings sections of
// menu/SettingsRows.h), so those layers never name a mode.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Constants.h"
#include "history/TrainingRecord.h"
#include "menu/SettingsRows.h"
#include "platform/Events.h"
#include "ui/SceneNames.h"
#include "worksheet/Worksheet.h"

class TrainerScene;
class WordsData;

// What one mode shows. The trainer makes one at its set-up, owns it and
// frees it with itself; every call comes from the trainer, on the main thread.
class TrainerContent {
public:
    virtual ~TrainerContent() = default;
    // Builds what the mode shows and its first page, once, after the scene's
    // own parts. `words` is the opener's request (null when it gave none).
    virtual void setUp(TrainerScene& scene, const WordsData* words) = 0;
    // Paged modes: shows the items of the scene's page window.
    virtual void fillPage(TrainerScene& scene) { (void)scene; }
    // Paged modes: reorders the items (the scene then shows the first page).
    virtual void shuffle(std::mt19937& generator) { (void)generator; }
    // The settings closed: applies what changed there (a paged scene shows
    // the current page again afterwards).
    virtual void settingsClosed(TrainerScene& scene) { (void)scene; }
    // The text size setting changed: rebuilds what was laid out for the old
    // size (the scene's font size and rows are the new ones already); the
    // settings' own settingsClosed follows.
    virtual void textSizeChanged(TrainerScene& scene) { (void)scene; }
    // The window was resized and the scene laid out again for it (its page
    // region, band, rows and font are the new ones): places what the mode
    // built and shows the same item or text position again. By default as
    // for a new text size, then the page shown again.
    virtual void rearranged(TrainerScene& scene);
    // Modes without pages: Page Up and Page Down.
    virtual void scroll(pf::KeyCode key) { (void)key; }
    // What the history row names besides the mode: the pattern or the sound.
    virtual void describe(const TrainerScene& scene, TrainingRecord& record) const {
        (void)scene;
        (void)record;
    }
    // What a printed worksheet of this training lists, in the order shown:
    // the words (with their found syllable and accents), the syllables or
    // the twisters (with the sound). Nothing: the mode has no worksheet.
    virtual std::vector<WorksheetItem> worksheetItems() const { return {}; }
    // Whether it has a worksheet at all (the trainer then shows "Печать").
    virtual bool printable() const { return false; }
    // A mode that speaks: a tap (no swipe) ended at the scene point while
    // speech is ready; speaks what is there (TrainerScene::speakAndLight).
    virtual void tapped(TrainerScene& scene, const pf::Vec2& point) {
        (void)scene;
        (void)point;
    }
    // What a take of this mode reads (and the model speaks): by default the
    // words of the page's cells, a comma between them.
    virtual std::string recordedText(const TrainerScene& scene) const;
};

struct TrainerMode {
    e_scene_type type;
    SceneNames names;
    const char* historyName;  // the mode as the history stores it (history/TrainingRecord.h)
    // Sent at the set-up; with "open_from" (the opener's analytics name when
    // it is the favorites or the builder, else empty) where reportsOpener.
    const char* startEvent;
    bool reportsOpener;
    // Pages turned by swipes and keys, the shuffle button and the swipe tip;
    // otherwise one text that scrolls by itself.
    bool paged;
    // A tap on what it shows speaks it (when speech is ready and switched
    // on); its content says what is spoken.
    bool speaks;
    std::vector<std::string> helpPages;
    SettingsSection settingsSection;
    std::unique_ptr<TrainerContent> (*makeContent)();
};

// The text size every mode's settings offer ("trainer_text_size": 1 usual,
// 2 large, 3 very large), for learners who read from a distance; the scale
// of the trainer's font for the stored choice.
void addTextSizeRows(SettingsRows& rows);
float trainerTextScale();

const std::vector<TrainerMode>& trainerModes();
// The mode of a scene type, or nothing for a type that is not a mode.
const TrainerMode* findTrainerMode(int type);
void registerTrainerModes();
