// TrainerScene: the screen the user reads aloud from, in one of the modes of
// trainer/TrainerMode.h, chosen by its opener (the mode is the scene type).
// The scene owns what every mode shares: the buttons, the band between the
// two rules, the page window and its cells, the touches, the labels, the
// help, the tip, the settings and the clock. The mode's content fills it.
//
// Paged modes turn the page with a swipe (a mouse drag on a desktop), the
// arrow keys or Page Up/Down, wrapping at both ends; in a mode that speaks, a
// tap on what it shows speaks it and lights it while it sounds. The clock
// shows the training time, not counting the background or the settings.
//
// Sections of TrainerScene.cpp: opening and set-up; buttons and navigation;
// pages and touches; the clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Constants.h"
#include "history/TrainingRecord.h"
#include "platform/DrawNode.h"
#include "platform/Events.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/RichText.h"
#include "platform/Widget.h"
#include "trainer/PageWindow.h"
#include "trainer/RecordingPanel.h"
#include "trainer/TrainerMode.h"
#include "ui/Navigation.h"
#include "ui/Screen.h"
#include "ui/ScreenParts.h"

class TrainerScene : public Screen<TrainerScene> {
    PF_NODE_TYPE(TrainerScene)
    // The plain scene holding a trainer set up in the request's mode, or
    // nothing for a type that is not a mode.
    static pf::Ptr<pf::Scene> createForRequest(const SceneRequest& request);

    ~TrainerScene() override;

    int sceneType() const override { return m_mode ? m_mode->type : SCENE_NONE; }

    void closeScene();
    void shuffle();
    void onMenu();
    void onHelp();
    // "Печать": the mode's list as an A4 worksheet (PDF) in the documents
    // folder, written on a thread of its own; the notice says where.
    void onPrint();
    // Worksheets being written (wait-idle in scripts waits for them).
    static bool isPrinting();
    // Waits (up to `seconds`) until no worksheet is being written: the end of
    // the run must not cut one off before it is renamed into place.
    static void waitForPrinting(double seconds);
    void showTutorial();
    void updatePage(e_scrollDirection direction);
    void updateTimer(float);
    // What the history names this training by: pattern names with their
    // filter pieces (several joined by ","); set by createForRequest.
    void setPatternName(std::string name) { m_patternName = std::move(name); }
    const std::string& patternName() const { return m_patternName; }

    // The history row this training would get if it ended now (its end and
    // duration from the clock).
    TrainingRecord trainingRecord() const;
    // Hands the row to the history, once: at closing, or when the
    // application ends with the training still on screen.
    void recordTraining();

    // --- For the modes -----------------------------------------------------
    // One text cell of a page; the cells are built at the set-up (and again
    // when the text size changes, while the scene is in front), reused by
    // every page and freed with the scene, never while it leaves (a touch or
    // a shuffle may still arrive then).
    struct Cell {
        pf::Ptr<pf::RichText> text;
        std::string word;  // the item shown, before capitals; empty when blank
    };
    // Builds as many cells as fit between the rules (at most itemCount) over
    // a fresh page window and shows the page that holds keepItem.
    void buildCells(int itemCount, int keepItem = 0);
    std::vector<Cell>& cells() { return m_cells; }
    // A fresh page window (one item a page, no cells: a page the mode draws).
    void restartPages(int itemCount, int perPage) { m_page = PageWindow(itemCount, perPage); }
    void hideShuffle();
    void setProgressText(const std::string& text);
    float wordFontSize() const { return m_wordFontSize; }
    // The widest a cell's text may be (wider ones are squeezed): the
    // column's width, narrower when the page has two columns.
    float cellTextWidth() const { return m_columnTextWidth; }
    // The screen has the landscape arrangement: the page in the middle of
    // a wide window, the controls at its sides.
    bool isLandscape() const { return m_landscape; }
    // The screen that takes the landscape arrangement; a window resized
    // across the threshold moves its controls, the recording and tempo
    // panels to the other one and builds the page's cells (or the liguria
    // lines) again on the page it showed.
    static constexpr bool kTakesLandscape = true;
    // While the screen lays itself out again: the item whose page it shows
    // (the first item of the page the user last turned to, so a resize and
    // back returns to that very page).
    int keptItem() const { return m_anchorItem; }
    const pf::Size& visibleSize() const { return m_visible; }
    // The part of the screen the page is in, the whole height: the visible
    // area when upright, the middle between the side bands in landscape.
    const VisibleArea& pageRegion() const { return m_pageRegion; }
    // The layout's rule positions: the band the modes draw in lies between.
    const pf::Vec2& bandTop() const { return m_top; }
    const pf::Vec2& bandBottom() const { return m_bottom; }
    // The cell whose text contains the scene point, or nothing.
    const Cell* cellAt(const pf::Vec2& point) const;
    // The word of the cell the last claimed touch began on (a tap speaks a
    // word only when it ends on the word it began on).
    const std::string& touchedWord() const { return m_touchedWord; }
    // Whether speech is ready and switched on, asking again when it was not.
    // NOTE: the speech engine starts on its own thread at launch and may
    // become ready after this scene was built; a tap then must not stay
    // silent until the next visit to the settings.
    bool speechReady();
    // Speaks the text and lights `lit` while it sounds; the first tap of a
    // screen that finds no sound device says so once.
    void speakAndLight(const std::string& text, pf::Node* lit);

    // --- For tests and scripts ---------------------------------------------
    const PageWindow& page() const { return m_page; }
    int perPage() const { return m_page.perPage(); }
    int maxRows() const { return m_maxRows; }
    bool isSpeechAvailable() const { return m_speechAvailable; }
    // The word each cell holds, empty for a blank cell.
    std::vector<std::string> cellWords() const;
    pf::RichText* cellText(size_t index) const;
    size_t cellCount() const { return m_cells.size(); }
    // The twister mode's block of lines and the liguria mode's list (found by
    // their names; nothing in the other modes).
    pf::Node* getTwisterBlock() const { return getChildByName("TrainerTwister"); }
    pf::ListView* getLiguriaList() const { return pf::nodeCast<pf::ListView>(getChildByName("TrainerLiguria")); }
    pf::Label* getTimerLabel() const { return m_timerLabel.get(); }
    pf::Label* getProgressLabel() const { return m_progressLabel.get(); }
    // The light behind what is being spoken; hidden when nothing is.
    pf::DrawNode* getSpeechLight() const { return m_speechLight.get(); }
    // The recording controls (the modes keep them clear of what they show).
    RecordingPanel* getRecording() const { return m_recording.get(); }
    // Tells the recording what is read now (after a page, a scroll).
    void updateRecordingItem();

protected:
    TrainerScene() = default;
    bool init() override;
    void onBack() override { closeScene(); }
    void onKey(pf::KeyCode key, pf::Event* event) override;
    void onWheel(float notches) override;
    void onSettingsClosed() override;
    bool rearrangesLive() const override { return true; }
    void rearrange() override;

private:
    // Exactly one set-up per scene.
    void setUp(const TrainerMode& mode, const WordsData* words);
    bool paged() const { return m_mode && m_mode->paged; }
    // The font size and the rows of a page for the text size's scale.
    void applyTextSize(float scale);
    // The page's part of the screen and the band between the rules for the
    // arrangement of VisibleArea::current().
    void readRegions();
    void addButtons();
    void addPrintButton();
    void addLabels();
    // Where the arrangement puts what is built: the side bands' controls,
    // the labels, the rules, the print button; the page arrows come and go
    // with the landscape arrangement.
    void placeButtons();
    void placeLabels();
    void placePrintButton();
    void placePageArrows();
    void placeRules();
    // The recording panel over the page band, its record button clear of
    // the print button that shares the bottom bar upright.
    void placeRecording();
    pf::Rect recordingBand() const;
    void showNotice(const std::string& text);
    void startTraining();
    void readSpeechState();

    // Pages and touches.
    void initTouches();
    bool onTouchBegan(pf::Touch* touch);
    void onTouchMoved(pf::Touch* touch);
    void onTouchEnded(pf::Touch* touch);
    void showProgress();
    // The history's counts: a page more, with the items it shows.
    void countPage();

    const TrainerMode* m_mode = nullptr;
    std::unique_ptr<TrainerContent> m_content;
    bool m_speechAvailable = false;
    float m_wordFontSize = 0.f;
    float m_textScale = 1.f;
    int m_maxRows = 0;
    pf::Vec2 m_top, m_bottom;  // the border positions of the layout
    pf::Size m_visible;        // of the page's part of the screen
    bool m_landscape = false;
    VisibleArea m_pageRegion;
    float m_cellTextWidth = 0.f;
    float m_columnTextWidth = 0.f;

    PageWindow m_page;
    std::vector<Cell> m_cells;

    pf::Ptr<pf::Node> m_pageArea;
    pf::Ptr<pf::Label> m_timerLabel, m_progressLabel;
    pf::Ptr<pf::Button> m_shuffleButton, m_back, m_menu, m_help, m_print;
    pf::Ptr<pf::Button> m_previousPage, m_nextPage;
    pf::Ptr<pf::DrawNode> m_rules;
    int m_anchorItem = 0;
    int m_anchoredStart = -1;  // the page start when the anchor was last taken
    bool m_holdRecordingItem = false;
    pf::Ptr<pf::EventListenerTouchOneByOne> m_touches;

    float m_touchTravel = 0.f;
    std::string m_touchedWord;
    bool m_soundNoticeShown = false;
    pf::Ptr<pf::DrawNode> m_speechLight;
    pf::Ptr<RecordingPanel> m_recording;

    // For the history: when the training started and what it showed.
    std::string m_patternName;
    bool m_recorded = false;
    int64_t m_startedAt = 0;      // seconds since 1970
    double m_startedOnClock = 0;  // pf::nowSeconds() then
    int m_pagesShown = 0;
    int m_itemsShown = 0;
};
