// TrainerScene: the screen the user reads aloud from, in one of four modes
// chosen by its opener (the mode is the scene type): words with the found
// syllable marked, bare syllables (optionally with their mirror syllable),
// one tongue twister per page with the chosen sound marked, and the liguria
// text as a scrolling list.
//
// Words, syllables and twisters are paged: a swipe (a mouse drag on a
// desktop), the arrow keys or Page Up/Down turn the page, wrapping at both
// ends; a tap on a word speaks it. The clock shows the training time, not
// counting the background or the settings.
//
// Sections of TrainerScene.cpp: opening and set-up; buttons and navigation;
// pages and touches; words and syllables; twisters and liguria; the clock.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Constants.h"
#include "app/TextUtils.h"
#include "engine/WordList.h"
#include "history/TrainingRecord.h"
#include "platform/DrawNode.h"
#include "platform/Events.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/RichText.h"
#include "platform/Widget.h"
#include "trainer/PageWindow.h"
#include "trainer/TrainerText.h"
#include "ui/Navigation.h"
#include "ui/Screen.h"

class TrainerScene : public Screen<TrainerScene> {
    PF_NODE_TYPE(TrainerScene)
    // The plain scene holding a trainer set up for the request: words and
    // syllables from request.words (nothing there trains nothing), twisters
    // and liguria from the settings. Nothing for a type that is not a mode.
    static pf::Ptr<pf::Scene> createForRequest(const SceneRequest& request);

    ~TrainerScene() override;

    int sceneType() const override { return m_sceneType; }
    void setSceneType(e_scene_type type) { m_sceneType = type; }
    // Set by the opener before the set-up: the found syllable may be coloured.
    bool markingAllowed = false;

    // Exactly one set-up per scene.
    void setupWordsTraining(const WordList& words);
    void setupSyllableTraining(const std::vector<std::string>& syllables);
    void setupTwisters();
    void setupLiguria();

    void closeScene();
    void shuffle();
    void onMenu();
    void onHelp();
    void showTutorial();
    void updatePage(e_scrollDirection direction);
    void updateTimer(float);
    // What the history names this training by: pattern names with their
    // filter pieces (several joined by ","); set by createForRequest.
    void setPatternName(std::string name) { m_patternName = std::move(name); }

    // The history row this training would get if it ended now (its end and
    // duration from the clock).
    TrainingRecord trainingRecord() const;

    // --- For tests and scripts ---------------------------------------------
    const PageWindow& page() const { return m_page; }
    int perPage() const { return m_page.perPage(); }
    int maxRows() const { return m_maxRows; }
    bool isSpeechAvailable() const { return m_speechAvailable; }
    // The word each cell holds, empty for a blank cell.
    std::vector<std::string> cellWords() const;
    pf::RichText* cellText(size_t index) const;
    size_t cellCount() const { return m_cells.size(); }
    pf::Node* getTwisterBlock() const { return m_twisterBlock.get(); }
    pf::ListView* getLiguriaList() const { return m_liguriaList.get(); }
    const std::vector<WString>& liguriaLines() const { return m_liguriaLines; }
    pf::Label* getTimerLabel() const { return m_timerLabel.get(); }
    pf::Label* getProgressLabel() const { return m_progressLabel.get(); }
    // The light behind what is being spoken; hidden when nothing is.
    pf::DrawNode* getSpeechLight() const { return m_speechLight.get(); }

protected:
    TrainerScene() = default;
    bool init() override;
    void onBack() override { closeScene(); }
    void onKey(pf::KeyCode key, pf::Event* event) override;
    void onSettingsClosed() override;

private:
    // One text cell of a page; the cells are built once per set-up, reused by
    // every page and freed with the scene, never before (a touch or a shuffle
    // may still arrive while the scene leaves).
    struct WordContainer {
        pf::Ptr<pf::RichText> text;
        std::string word;  // the item shown, before capitals; empty when blank
    };

    bool paged() const { return m_sceneType != SCENE_LIGURIA; }
    void addButtons();
    void addLabels();
    void startTraining(const char* event, bool withOpener);
    void readSpeechState();

    // Pages and touches.
    void setupPagesView(int requested);
    void initTouches();
    bool onTouchBegan(pf::Touch* touch);
    void onTouchMoved(pf::Touch* touch);
    void onTouchEnded(pf::Touch* touch);
    // The cell whose text contains the scene point, or nothing.
    const WordContainer* cellAt(const pf::Vec2& point) const;
    void showProgress();
    // The history's counts: a page more, with the items it shows.
    void countPage();

    // Words and syllables.
    void updateWordsUI();
    void fillCell(WordContainer& cell, size_t index, int capitalMode, bool mirror, bool marking);

    // Twisters and liguria.
    void updateTwisters();
    void updateTwistersUI();
    void setupListView();
    WString markedSound() const;
    // A rich text for one line: left-aligned in `width` or fitted and
    // centred, plain or with the sound marked, squeezed when too wide.
    pf::Ptr<pf::RichText> makeLine(const WString& line, float width, bool leftAligned, const WString& mark) const;
    float measure(const WString& text) const;

    // Speech: speaks the text and lights `lit` while it sounds; the first
    // tap of a screen that finds no sound device says so once.
    void speakAndLight(const std::string& text, pf::Node* lit);
    void twisterTapped(const pf::Vec2& point);
    void liguriaLineTapped();

    int m_sceneType = SCENE_WORDS;
    bool m_speechAvailable = false;
    float m_wordFontSize = 0.f;
    int m_maxRows = 0;
    pf::Vec2 m_top, m_bottom;  // the border positions of the layout
    pf::Size m_visible;

    WordList m_words;
    std::vector<std::string> m_items;
    std::vector<WString> m_liguriaLines;
    std::vector<std::string> m_sounds;
    PageWindow m_page;
    std::vector<WordContainer> m_cells;

    pf::Ptr<pf::Node> m_pageArea;
    pf::Ptr<pf::Node> m_twisterBlock;
    pf::Ptr<pf::ListView> m_liguriaList;
    pf::Ptr<pf::Label> m_timerLabel, m_progressLabel;
    pf::Ptr<pf::Button> m_shuffleButton;
    pf::Ptr<pf::EventListenerTouchOneByOne> m_touches;

    float m_touchTravel = 0.f;
    std::string m_touchedWord;
    int m_cachedTwisterType = 0;
    int m_cachedAlignment = -1;
    bool m_cachedMarkPattern = false;
    bool m_soundNoticeShown = false;
    pf::Ptr<pf::DrawNode> m_speechLight;

    // For the history: when the training started and what it showed.
    std::string m_patternName;
    int64_t m_startedAt = 0;      // seconds since 1970
    double m_startedOnClock = 0;  // pf::nowSeconds() then
    int m_pagesShown = 0;
    int m_itemsShown = 0;
};
