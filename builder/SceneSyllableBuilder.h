// SceneSyllableBuilder: the scene in which the user composes a sound pattern
// and starts training with it. The pattern slot sits at the top; below it two
// pages slide side by side: the keyboard page (a letter keyboard and the way
// on) and the filter page (save, six filter options, the two training
// buttons). Every key press extends the pattern and starts a background
// search; the counts are shown when it ends, the keyboard locks when nothing
// was found.
//
// The implementation is split in three files:
//   SceneSyllableBuilder.cpp           layout, events, search results, actions,
//                                      typing on a computer keyboard
//   SceneSyllableBuilderKeyboards.cpp  the two keyboards, key presses, the
//                                      slide between the pages, locking
//   SceneSyllableBuilderFilters.cpp    the filter options and their results
//
// What decides the behaviour (the request, the worker that has it, the page
// and the sound being chosen) is a BuilderSession; the scene does what it
// says to the nodes. A key press: the tile calls onKeyPressed, which prepares
// the request, opens the overlay the builder owns, starts the worker and only
// then appends the element to the slot; the worker's result closes the
// overlay again.
//
// In a wide window (ui/Arrangement.h) the slot, the counts and the two pages
// stand in a column at the left and the keyboard, laid out as upright and
// scaled up, fills the room at its right; the pages cross-fade in the column
// instead of sliding, and the keyboard dims while the filter page shows (its
// keys take no touch then; a tap on it brings it back). A resized window moves the nodes where the
// other arrangement has them; the pattern, the request and the page stay.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Constants.h"
#include "app/ImagePaths.h"
#include "builder/BaseHolder.h"
#include "builder/BuilderSession.h"
#include "builder/SyllablePlaceholder.h"
#include "engine/FavoritesStore.h"
#include "engine/FilterTable.h"
#include "engine/WordList.h"
#include "menu/OptionWithCheckBox.h"
#include "platform/Label.h"
#include "platform/Widget.h"
#include "ui/LoaderSpinner.h"
#include "ui/Screen.h"

struct WordsData;

class SceneSyllableBuilder : public Screen<SceneSyllableBuilder> {
    PF_NODE_TYPE(SceneSyllableBuilder)
    ~SceneSyllableBuilder() override;

    int sceneType() const override { return SCENE_BUILDER; }
    static constexpr bool kTakesLandscape = true;

    // --- Buttons ------------------------------------------------------------
    void onTrainWords();
    void onTrainSyllable();
    void onAddPattern();
    void onToTrainings();
    void onMenu();
    void onHelp();
    // The back button: the keyboard page again, or leave.
    void onBackButton();
    // Leaves for the scene that opened the builder (favorites or main menu).
    void closeScene();

    // --- Keyboards (SceneSyllableBuilderKeyboards.cpp) -----------------------
    void initStandartKeyboard();
    void initProfessionalKeyboard();
    // Slides the pages; ignored while a slide runs.
    void moveKeyboardLeftRight(bool toFilters);
    void changeButtonState(bool enabled);
    void lockKeyboard(bool lock);
    // Hides (lock) or shows the two wildcard tiles.
    void lockMultiKeys(bool lock);

    // --- Filters (SceneSyllableBuilderFilters.cpp) ---------------------------
    void clearFilters();
    // Empties the request (aborting first a worker that has it) and the filters.
    void clearWordData();

    // --- Typing -------------------------------------------------------------
    // A typed text: a Cyrillic letter presses its tile, "2" the any-vowel and
    // "3" the any-consonant tile, when shown and active. True when a tile
    // was pressed, or when the key waits for the search under way: keys
    // typed while a search of ours runs are typed in order once it has
    // shown its counts (a typist does not wait for each count). An abort, a
    // cleared pattern or a key the result leaves no tile for drops the rest.
    bool onTextTyped(const std::string& utf8);
    bool typeCharacter(const std::string& character);
    bool acceptsTyping() const;
    size_t typedAhead() const { return m_typedAhead.size(); }

    // --- State, for tests and scripts ----------------------------------------
    BuilderPage getPage() const { return m_session.page(); }
    ExclusionState getExclusionState() const { return m_session.exclusion(); }
    int getKeyboardType() const { return m_keyboardType; }
    int getOpener() const { return m_opener; }
    const std::shared_ptr<WordsData>& getRequest() const { return m_session.request(); }
    const std::vector<pf::Ptr<BaseHolder>>& getKeys() const { return m_keys; }
    SyllablePlaceholder* getSlot() const { return m_slot.get(); }
    pf::Node* getKeyboard() const { return m_keyboard.get(); }
    bool isLandscape() const { return m_regions.landscape; }
    pf::Label* getWordsCountLabel() const { return m_wordsCountLabel.get(); }
    pf::Label* getSyllablesCountLabel() const { return m_syllablesCountLabel.get(); }
    pf::Button* getTrainWordsButton() const { return m_trainWordsButton.get(); }
    pf::Button* getTrainSyllablesButton() const { return m_trainSyllablesButton.get(); }
    pf::Button* getSaveButton() const { return m_saveButton.get(); }
    pf::Button* getToTrainingsButton() const { return m_toTrainingsButton.get(); }
    pf::Node* getKeyboardPage() const { return m_keyboardPage.get(); }
    pf::Node* getFiltersPage() const { return m_filtersPage.get(); }
    // The options in the order of the filter page: the excluded sound, then
    // the others in the order of FILTER_KINDS.
    std::vector<OptionWithCheckBox*> getOptions() const;
    // The option of a filter kind, or null.
    OptionWithCheckBox* getOption(const FilterKind& kind) const;
    OptionWithCheckBox* getExcludeSoundOption() const { return m_excludeSoundOption.get(); }

    // The help pages shown by onHelp.
    static const std::vector<std::string>& helpPages();

protected:
    SceneSyllableBuilder() = default;
    bool init() override;
    void onBack() override;
    void onKey(pf::KeyCode key, pf::Event* event) override;
    void onSettingsClosed() override;
    bool rearrangesLive() const override { return true; }
    void rearrange() override;

private:
    // Where the parts go. Upright: all of them in the visible area. Wide:
    // the slot, counts and pages in `column`, the keyboard fitted into
    // `keys`, back, menu and help in the window's top corners.
    struct Regions {
        bool landscape = false;
        VisibleArea whole, column, keys;
        // The widths the column and the keyboard need at least.
        struct Needs {
            float column = 0, keyboard = 0;
        };
        static Regions now(const Needs& needs);
    };
    Regions::Needs readableNeeds();
    // Of a filter row in the wide column: the part its text may take.
    static constexpr float WIDE_OPTION_TEXT = 0.86f;
    // Places every part for the arrangement of the visible area now (at
    // creation and after a resize); the keys keep their places on the
    // keyboard, which moves and scales as one.
    void placeParts();
    void placeTopButtons();
    void placeOptions();
    // The pages at rest for the page shown: side by side upright, one shown
    // and one hidden in the column of a wide window.
    void placePages();
    void placeKeyboard();
    // The keys and their captions, in the keyboard's own space.
    pf::Rect keyboardBox() const;
    // The area the keys are laid out in: the upright one, also in a wide
    // window, where the keyboard is then scaled as one.
    VisibleArea keyboardArea() const;
    // Layout and listeners.
    void addPages();
    bool addButtons();
    pf::Ptr<pf::Button> addButton(pf::Node* parent, pf::Ptr<pf::Button> button, const char* name,
                                  void (SceneSyllableBuilder::*handler)());
    pf::Ptr<pf::Button> addButton(pf::Node* parent, const img::ImageSet& images, const char* name,
                                  void (SceneSyllableBuilder::*handler)());
    bool addCountLabels();
    void addListeners();
    void listen(const char* event, void (SceneSyllableBuilder::*handler)());

    // Search results.
    void onPatternChange();
    void onPatternRemoveLast();
    // The slot was emptied.
    void onClearPatterns();
    void showCounts();
    // Backspace: the last sound leaves the pattern and the shorter pattern's
    // counts show again, read from its cache file; the pattern is cleared
    // when that cannot be (one sound, a sound to exclude chosen, no file).
    void removeLastSound();
    void showNothingFound();
    // The overlay of a press or a filter run, and its closing once the
    // result is handled (the filters': with the next frame).
    void openOverlay();
    void closeOverlay();
    void closeOverlayNextFrame();
    void showNotice(const std::string& text, const std::string& name);
    void noteUnreadableCache();
    // The message of a save that did not reach the disk, its reason in words.
    static std::string saveFailureText(const FavoritesStore::Saved& saved);

    // Keyboards.
    void startKeyboard();
    pf::Size probeSize(float width) const;
    pf::Ptr<BaseHolder> addKey(const std::string& text, e_syllable_element_type kind, float width, bool wide,
                               const pf::Vec2& position, const pf::Color3B& color);
    pf::Ptr<BaseHolder> addWildcard(e_syllable_element_type kind, float width, const pf::Vec2& position, float gap);
    void addWildcardCaption(BaseHolder& key, const char* text, bool onKey);
    void buildKeyboard();
    // The wildcard tiles and captions, where a low window may have moved and
    // shrunk them; the to-trainings button, placed clear of the captions.
    std::vector<pf::Node*> wildcardNodes() const;
    void restoreWildcards();
    void lowerWildcards(float by);
    void fitWildcardCaptions();
    void placeToTrainingsButton();
    void onKeyPressed(BaseHolder& key);
    void crossFadePages(bool toFilters);
    void transitionCompleted();
    BaseHolder* findKey(e_syllable_element_type kind, const std::string& text) const;

    // Filters.
    void initWordsOptions();
    pf::Ptr<OptionWithCheckBox> addOption(const char* caption);
    void onFilterOption(const FilterKind& kind, pf::CheckBox::EventType type);
    void onExcludeSoundOption(pf::CheckBox::EventType type);
    void callProceedFileters();
    void applyFiltersToWords();
    void onFilterApplied();
    void toExcludeMode(bool on);
    void blockOptions(bool block);
    void blockPositionOptions(bool block);
    void returnExcludeOptionToPage();
    // Ends a choice or an applied exclusion (nothing when none stands): the
    // request's sound, the slot, the wildcard tiles, the keys and the
    // option's place go back to normal.
    void endExclusion();
    bool isFilterActive() const;
    // The list the trainer and the save get: the filtered one when a filter is on.
    const WordList* wordsToTrain() const;
    bool hasWordsToTrain() const;
    void openTrainer(int type);

    // Typing: the slide blocker keeps taps away while the pages move.
    void setSlideBlocked(bool blocked);
    // A point on the keyboard dimmed beside the filter page, in front.
    bool leadsBack(const pf::Vec2& point) const;

    // The keyboard's opacity while the filter page shows beside it.
    static constexpr uint8_t DIMMED_KEYBOARD = 110;
    // From a key press until its overlay closes (it logs the time then).
    static constexpr const char* SEARCH_TIMER = "prepare words and parse async";

    int m_opener = SCENE_MAIN_MENU;
    Regions m_regions;
    BuilderSession m_session;
    pf::WeakPtr<LoaderSpinner> m_overlay;
    int m_keyboardType = 0;
    pf::Ptr<pf::Label> m_wordsCountLabel, m_syllablesCountLabel;
    pf::Ptr<pf::Node> m_keyboardPage, m_filtersPage, m_keyboard;
    pf::Ptr<pf::Button> m_trainWordsButton, m_trainSyllablesButton, m_saveButton, m_toTrainingsButton;
    pf::Ptr<pf::Button> m_backButton, m_menuButton, m_helpButton;
    std::vector<pf::Ptr<BaseHolder>> m_keys;
    std::vector<pf::Ptr<pf::Node>> m_wildcardCaptions;
    // Each wildcard tile, and each caption beside a tile, where the keyboard's
    // layout put it.
    std::vector<std::pair<pf::Ptr<pf::Node>, pf::Vec2>> m_wildcardHomes;
    pf::Ptr<SyllablePlaceholder> m_slot;
    pf::Ptr<OptionWithCheckBox> m_excludeSoundOption;
    struct FilterOption {
        const FilterKind* kind;
        pf::Ptr<OptionWithCheckBox> option;
    };
    std::vector<FilterOption> m_filterOptions;  // every kind but the excluded sound, in table order
    pf::Vec2 m_excludeSoundPosition;
    std::vector<pf::Ptr<pf::EventListener>> m_listeners;
    pf::Ptr<pf::EventListenerTouchOneByOne> m_slideBlocker;
    pf::Ptr<pf::EventListenerTouchOneByOne> m_keyboardReturn;
    std::deque<std::string> m_typedAhead;
    void typeAheadLater(const std::string& character);
    void dropTypedAhead();
};
