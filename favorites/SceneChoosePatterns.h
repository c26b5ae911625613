// SceneChoosePatterns: the favorites. The left list shows every saved
// pattern; a tap copies one into the training list on the right; the words
// and syllable buttons merge the cached results of the training list on the
// worker and open the trainer with them. A quick double tap (a double click on
// a desktop) on an unselected left row offers to delete that pattern.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ImagePaths.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Widget.h"
#include "ui/Screen.h"
#include "ui/ScreenParts.h"

struct WordsData;
class InfoPopUp;
class LoaderSpinner;

// One saved pattern, owned by the scene; its left row and, while selected,
// its training row point to it.
struct patternData {
    int tapCount = 0;  // taps since last unselected; 0: not in the training list
    pf::WeakPtr<pf::Sprite> background;
    double touchTime = 0;  // when a touch began while tapCount was 0 (seconds)
    long index = -1;       // position in the left list
    std::string name;      // the pattern name
    std::string path;      // its cache file
};

class SceneChoosePatterns : public Screen<SceneChoosePatterns> {
    PF_NODE_TYPE(SceneChoosePatterns)
    // createScene(), create() and getInstance() (the live favorites scene)
    // come from Screen.
    ~SceneChoosePatterns() override;
    int sceneType() const override;
    // In a wide window the two lists share the whole width (the layout's
    // fractions then span the window); a window resized across the
    // threshold lays the same lists, rows and buttons out again.
    static constexpr bool kTakesLandscape = true;

    // Deletes the saved pattern of left row `index`; an index outside the
    // list is ignored.
    void removePatternWithIndex(long index);

    void onTrainWords();
    void onTrainSyllable();
    void onClearSelectedList();
    void onCloseScene();
    void onMenu();
    void onHelp();
    void onAddPattern();

    pf::ListView* getSavedList() const { return m_left.get(); }
    pf::ListView* getTrainingList() const { return m_training.get(); }
    const std::vector<std::unique_ptr<patternData>>& getRecords() const { return m_records; }

    // Row backgrounds: the two alternating colours and the selected one.
    static pf::Color3B rowColor(long index);
    static constexpr pf::Color3B SELECTED_ROW_COLOR{242, 218, 173};
    // A second tap that ends sooner than this after the first began offers
    // deletion (seconds).
    static constexpr double DOUBLE_TAP_SECONDS = 0.4;

protected:
    SceneChoosePatterns() = default;
    bool init() override;
    void onBack() override;
    void onKey(pf::KeyCode key, pf::Event* event) override;
    void offerDeletion(size_t index);
    bool rearrangesLive() const override { return true; }
    void rearrange() override;

private:
    // --- Building ----------------------------------------------------------
    // The arrangement's part of the visible area for the lists and the
    // training buttons.
    void readArea();
    pf::Ptr<pf::ListView> makeList(const char* name);
    // Where the arrangement puts them; the rows follow the list's width.
    void placeLists();
    void fitRow(pf::Widget& row) const;
    void placeButtons();
    void placeHints();
    void setupExistedPatterns();
    void setupSelectedPatterns();
    pf::Ptr<pf::Button> makeRow(const pf::Color3B& color, pf::Ptr<pf::Sprite>& background);
    void attachPatternDataAndSetupName(const pf::Ptr<pf::Button>& row, const pf::Ptr<pf::Sprite>& background,
                                       const std::string& name);
    void setupHolderName(pf::Widget& row, const std::string& name);
    void addBorders();
    bool addButtons();
    pf::Ptr<pf::Button> addButton(pf::Ptr<pf::Button> button, const char* name, void (SceneChoosePatterns::*handler)());
    pf::Ptr<pf::Button> addButton(const img::ImageSet& images, const char* name,
                                  void (SceneChoosePatterns::*handler)());

    // --- The two lists -------------------------------------------------------
    void onSavedListEvent(pf::ListView::EventType type);
    void onTrainingListEvent(pf::ListView::EventType type);
    void movePatternToList(patternData* record);
    // The left row back to unselected: enabled, tap count 0, its own colour.
    void unselect(patternData& record);
    void clearTrainingList();
    void checkEnableTrainings();
    void initTutorial();
    pf::Ptr<pf::Label> makeHint(const std::string& text);
    void showTutorial();
    // A message band over the scene that closes itself after 5 s.
    pf::Ptr<InfoPopUp> showNotice(const char* text);

    // --- Training ------------------------------------------------------------
    void startTraining(int sceneType);
    bool startMerge(int sceneType);
    // Starts the merge of the training list's cache files; false when a
    // worker runs already.
    bool recalcWordsAsync(std::function<void()> callback);
    // Main thread, after the merge worker has finished.
    void onMergeDone(int sceneType);
    void removeOverlay();

    // Opens the scene of `type` in place of this one.
    bool replaceWith(int type, std::shared_ptr<WordsData> words);

    pf::Ptr<pf::ListView> m_left, m_training;
    pf::Ptr<pf::Button> m_words, m_syllable, m_clear, m_back, m_menu, m_help;
    pf::Ptr<pf::DrawNode> m_borders;
    pf::Ptr<pf::Label> m_addHint, m_selectHint;
    std::vector<std::unique_ptr<patternData>> m_records;  // one per left row, in row order
    std::vector<std::shared_ptr<WordsData>> m_requests;   // only the first is used
    pf::WeakPtr<LoaderSpinner> m_overlay;
    float m_listTop = 0, m_listHeight = 0;
    bool m_landscape = false;
    VisibleArea m_content;  // the lists' and training buttons' part of the screen
};
