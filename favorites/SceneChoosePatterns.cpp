// Sections: creation, the two lists and their rows, selection and deletion,
// hints and tutorial, training (the merge), navigation.
#include "favorites/SceneChoosePatterns.h"

#include <algorithm>
#include <cmath>

#include "app/Common.h"
#include "app/Constants.h"
#include "app/LogEvent.h"
#include "engine/FavoritesStore.h"
#include "engine/ResultCache.h"
#include "engine/Vocabulary.h"
#include "engine/WordsData.h"
#include "engine/WorkerHooks.h"
#include "favorites/PatternNameRuns.h"
#include "favorites/PopUpDeletePattern.h"
#include "platform/Actions.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/FocusRing.h"
#include "platform/Log.h"
#include "platform/RichText.h"
#include "platform/Settings.h"
#include "ui/Arrangement.h"
#include "ui/HelpPopUp.h"
#include "ui/InfoPopUp.h"
#include "ui/KeyboardHelp.h"
#include "ui/LoaderSpinner.h"
#include "ui/Navigation.h"
#include "ui/ScreenParts.h"

namespace {
constexpr pf::Color3B EVEN_ROW_COLOR{242, 237, 229};
constexpr pf::Color3B ODD_ROW_COLOR{242, 237, 226};
constexpr const char* MERGE_TIMER = "prepare patterns";
constexpr const char* UNREADABLE_NOTICE = "Не удалось прочитать сохранённый шаблон. Наберите его заново.";
constexpr const char* TUTORIAL_TEXT = "Двойной клик по невыделенному шаблону чтобы удалить из списка";
}  // namespace

// --- Creation ---------------------------------------------------------------

SceneChoosePatterns::~SceneChoosePatterns() {
    for (auto& request : m_requests) {
        // NOTE: a merge still running owns the request (it holds its own
        // reference); clearing it here would race the worker.
        if (request.use_count() == 1) request->clear();
    }
}

int SceneChoosePatterns::sceneType() const { return SCENE_FAVORITES; }

bool SceneChoosePatterns::init() {
    if (!pf::Layer::init()) return false;
    setName("SceneChoosePatterns");
    readArea();
    setupExistedPatterns();
    setupSelectedPatterns();
    addBorders();
    if (!addButtons()) return false;
    checkEnableTrainings();
    showTutorial();
    return true;
}

// The lists and the training buttons share a centred part of a wide window
// (one and a half heights), the corners keep the back, menu and help
// buttons; upright, that part is the whole visible area.
void SceneChoosePatterns::readArea() {
    const VisibleArea area = VisibleArea::current();
    m_landscape = area.isLandscape();
    m_content = m_landscape ? area.centredColumn(1.5f * area.height()) : area;
    Common* common = Common::getInstance();
    const pf::Vec2 top = common->getLayoutPosition("mainBorderTop");
    const pf::Vec2 bottom = common->getLayoutPosition("mainBorderBottom");
    m_listTop = top.y;
    m_listHeight = top.y - bottom.y;
}

void SceneChoosePatterns::rearrange() {
    readArea();
    placeLists();
    placeButtons();
    placeHints();
    addBorders();
}

void SceneChoosePatterns::addBorders() {
    const pf::Vec2 top = Common::getInstance()->getLayoutPosition("mainBorderTop");
    // NOTE: the lists' bottom edge comes from the layout and already holds the
    // visible origin; adding origin.y again would draw the line off the lists
    // on a frame wider than the design (landscape).
    const float bottom = m_listTop - m_listHeight;
    if (!m_borders) {
        m_borders = pf::DrawNode::create(2);
        m_borders->setOpacity(64);
        m_borders->setName("FavoritesBorders");
        addChild(m_borders);
    }
    redrawRules(*m_borders, {top.y + 4, bottom - 4}, m_content.left(), m_content.right());
}

pf::Ptr<pf::Button> SceneChoosePatterns::addButton(const img::ImageSet& images, const char* name,
                                                   void (SceneChoosePatterns::*handler)()) {
    return addButton(makeButton(images, name, nullptr), name, handler);
}

pf::Ptr<pf::Button> SceneChoosePatterns::addButton(pf::Ptr<pf::Button> button, const char* name,
                                                   void (SceneChoosePatterns::*handler)()) {
    if (!button) return nullptr;
    button->setName(name);
    // The button is our child, so it cannot outlive us; a raw this is safe.
    button->addClickEventListener([this, handler](pf::Widget*) { (this->*handler)(); });
    addChild(button);
    return button;
}

bool SceneChoosePatterns::addButtons() {
    m_words = addButton(makeCaptionButton(img::WORDS, "Слова", caption::TRAINING_PILL), "FavoritesWords",
                        &SceneChoosePatterns::onTrainWords);
    m_syllable = addButton(makeCaptionButton(img::SYLLABLE, "Слоги", caption::TRAINING_PILL), "FavoritesSyllable",
                           &SceneChoosePatterns::onTrainSyllable);
    m_back = addButton(img::BACK, "FavoritesBack", &SceneChoosePatterns::onCloseScene);
    m_menu = addButton(img::MENU, "FavoritesMenu", &SceneChoosePatterns::onMenu);
    m_help = addButton(img::HELP, "FavoritesHelp", &SceneChoosePatterns::onHelp);
    m_clear = addButton(img::CLEAR, "FavoritesClear", &SceneChoosePatterns::onClearSelectedList);
    if (!m_words || !m_syllable || !m_back || !m_menu || !m_help || !m_clear) return false;
    placeButtons();
    return true;
}

void SceneChoosePatterns::placeButtons() {
    if (!m_words || !m_syllable || !m_back || !m_menu || !m_help || !m_clear) return;
    Common* common = Common::getInstance();
    const VisibleArea area = VisibleArea::current();
    m_words->setPosition(common->getLayoutPosition("wordsButton"));
    m_syllable->setPosition(common->getLayoutPosition("syllableButton"));
    m_back->setPosition(common->getLayoutPosition("backButton"));
    m_menu->setPosition(common->getLayoutPosition("menuButton"));
    m_help->setPosition(m_menu->getPosition() - pf::Vec2(0, 1.4f * m_help->getContentSize().height));
    m_clear->setPosition(area.at(0.5f, 0).x, m_help->getPositionY());
    if (m_landscape) {
        m_words->setPosition(m_content.at(0.75f, 0).x, m_words->getPositionY());
        m_syllable->setPosition(m_content.at(0.25f, 0).x, m_syllable->getPositionY());
    }
}

// --- The two lists and their rows -------------------------------------------

pf::Ptr<pf::ListView> SceneChoosePatterns::makeList(const char* name) {
    auto list = pf::ListView::create();
    list->setName(name);
    list->setItemsMargin(4);
    list->setGravity(pf::ListView::Gravity::CENTER_HORIZONTAL);
    list->setAnchorPoint(pf::Vec2(0.5f, 1));
    addChild(list);
    return list;
}

// NOTE: the rows change their width only; the lists keep their height, so
// each keeps its scroll offset as it is.
void SceneChoosePatterns::placeLists() {
    const float width = m_content.width();
    const struct {
        pf::ListView* list;
        float share;
    } lists[] = {{m_left.get(), 0.25f}, {m_training.get(), 0.75f}};
    for (const auto& [list, share] : lists) {
        if (!list) continue;
        list->setContentSize(pf::Size(0.49f * width, m_listHeight));
        list->setPosition(m_content.left() + share * width, m_listTop);
        for (const auto& row : list->getItems()) fitRow(*row);
        list->doLayout();
    }
}

void SceneChoosePatterns::fitRow(pf::Widget& row) const {
    const pf::Size size(m_left->getContentSize().width, 1.25f * Common::getInstance()->listItemHeight);
    row.setContentSize(size);
    if (auto* background = pf::nodeCast<pf::Sprite>(row.getChildByName("RowBackground")))
        background->setTextureRect(pf::Rect(0, 0, size.width, size.height));
    if (auto* text = pf::nodeCast<pf::RichText>(row.getChildByName("PatternName"))) {
        text->setPosition(size.width / 2, size.height / 2);
        text->setScaleX(1);
        const float width = text->getTextWidth();
        if (width > 0.95f * size.width) text->setScaleX(0.95f * size.width / width);
    }
}

void SceneChoosePatterns::setupExistedPatterns() {
    Common* common = Common::getInstance();
    m_left = makeList("FavoritesSaved");
    m_training = makeList("FavoritesTraining");
    placeLists();
    m_left->addEventListener([this](pf::ListView*, pf::ListView::EventType type) { onSavedListEvent(type); });
    m_left->setOnSecondaryClick([this](pf::ListView*, size_t index) { offerDeletion(index); });
    for (const std::string& name : common->patternsPathes) {
        pf::Ptr<pf::Sprite> background;
        auto row = makeRow(rowColor(static_cast<long>(m_left->getItems().size())), background);
        m_left->pushBackCustomItem(row);
        attachPatternDataAndSetupName(row, background, name);
    }
}

void SceneChoosePatterns::setupSelectedPatterns() {
    m_training->addEventListener([this](pf::ListView*, pf::ListView::EventType type) { onTrainingListEvent(type); });
}

// NOTE: one rule for the colour of an unselected row, used when a row is
// made and when it is unselected, so unselecting never swaps the colours.
pf::Color3B SceneChoosePatterns::rowColor(long index) { return index % 2 == 0 ? EVEN_ROW_COLOR : ODD_ROW_COLOR; }

pf::Ptr<pf::Button> SceneChoosePatterns::makeRow(const pf::Color3B& color, pf::Ptr<pf::Sprite>& background) {
    auto row = pf::Button::create();
    row->setCascadeOpacityEnabled(true);
    background = pf::Sprite::create();
    background->setName("RowBackground");
    background->setAnchorPoint(pf::Vec2::ANCHOR_BOTTOM_LEFT);
    background->setColor(color);
    row->addChild(background);
    fitRow(*row);
    return row;
}

void SceneChoosePatterns::attachPatternDataAndSetupName(const pf::Ptr<pf::Button>& row,
                                                        const pf::Ptr<pf::Sprite>& background,
                                                        const std::string& name) {
    auto record = std::make_unique<patternData>();
    record->index = m_left->getIndex(row.get());
    record->name = name;
    record->path = PatternFilePath(name);
    record->background = background;
    row->setName("SavedPattern-" + name);
    row->setUserData(record.get());
    setupHolderName(*row, name);
    m_records.push_back(std::move(record));
}

void SceneChoosePatterns::setupHolderName(pf::Widget& row, const std::string& name) {
    pf::log("pattern name %s", name.c_str());
    auto text = pf::RichText::create();
    text->setName("PatternName");
    text->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    appendNameRuns(*text, patternNameRuns(name), FONT_BOLD, Common::getInstance()->listItemHeight);
    text->formatText();
    row.addChild(text);
    fitRow(row);
}

// --- Selection and deletion -------------------------------------------------

void SceneChoosePatterns::onSavedListEvent(pf::ListView::EventType type) {
    const long index = m_left->getCurrentSelectedIndex();
    if (index < 0 || index >= static_cast<long>(m_records.size())) return;
    patternData& record = *m_records[static_cast<size_t>(index)];
    const double now = pf::nowSeconds();
    if (type == pf::ListView::EventType::ON_SELECTED_ITEM_START) {
        if (record.tapCount == 0) record.touchTime = now;
        return;
    }
    pf::Widget* row = m_left->getItem(static_cast<size_t>(index));
    if (record.tapCount == 0) {
        if (auto background = record.background.lock()) background->setColor(SELECTED_ROW_COLOR);
        movePatternToList(&record);
        checkEnableTrainings();
    } else if (record.tapCount == 1 && now - record.touchTime < DOUBLE_TAP_SECONDS) {
        offerDeletion(static_cast<size_t>(index));
    } else {
        row->setEnabled(false);
    }
    ++record.tapCount;
}

// The double tap, a right click and the Delete key on a saved row all ask
// the same question.
void SceneChoosePatterns::offerDeletion(size_t index) {
    if (index >= m_records.size()) return;
    const patternData& record = *m_records[index];
    if (auto popUp = PopUpDeletePattern::create(record.index, record.name)) addChild(popUp);
}

void SceneChoosePatterns::movePatternToList(patternData* record) {
    pf::log("add pattern to train list %s", record->name.c_str());
    pf::Ptr<pf::Sprite> background;
    auto row = makeRow(SELECTED_ROW_COLOR, background);
    row->setName("TrainingPattern-" + record->name);
    row->setUserData(record);
    setupHolderName(*row, record->name);
    m_training->pushBackCustomItem(row);
}

void SceneChoosePatterns::onTrainingListEvent(pf::ListView::EventType type) {
    if (type != pf::ListView::EventType::ON_SELECTED_ITEM_END) return;
    const long index = m_training->getCurrentSelectedIndex();
    pf::Widget* row = m_training->getItem(static_cast<size_t>(index));
    if (!row) return;
    unselect(*static_cast<patternData*>(row->getUserData()));
    // The row cannot leave its list inside the list's own event; it goes just
    // after it.
    pf::WeakPtr<pf::Widget> weakRow = std::static_pointer_cast<pf::Widget>(row->self());
    m_training->runAction(pf::CallFunc::create([this, weakRow] {
        auto tapped = weakRow.lock();
        const long at = tapped ? m_training->getIndex(tapped.get()) : -1;
        if (at >= 0) m_training->removeItem(static_cast<size_t>(at));
        checkEnableTrainings();
    }));
}

void SceneChoosePatterns::unselect(patternData& record) {
    if (pf::Widget* left = m_left->getItem(static_cast<size_t>(record.index))) left->setEnabled(true);
    record.tapCount = 0;
    if (auto background = record.background.lock()) background->setColor(rowColor(record.index));
}

void SceneChoosePatterns::clearTrainingList() {
    m_training->removeAllItems();
    for (auto& record : m_records) unselect(*record);
}

void SceneChoosePatterns::onClearSelectedList() {
    clearTrainingList();
    checkEnableTrainings();
}

void SceneChoosePatterns::removePatternWithIndex(long index) {
    if (index < 0 || index >= static_cast<long>(m_records.size())) {
        pf::log("no saved pattern at %ld: nothing deleted", index);
        return;
    }
    const size_t at = static_cast<size_t>(index);
    FavoritesStore::Saved failure;
    Common::getInstance()->removePatternFromPathes(m_records[at]->name, &failure.error);
    if (failure.error != 0) {
        const std::string text = std::string("Не удалось удалить шаблон: ") + favoriteFailureReason(failure);
        if (auto notice = showNotice(text.c_str())) notice->setName("RemoveFailedPopUp");
        return;
    }
    // NOTE: the training rows point to the records; they go first, before
    // the record they may point to is freed.
    clearTrainingList();
    m_left->removeItem(at);
    m_records.erase(m_records.begin() + index);
    for (size_t i = 0; i < m_records.size(); ++i) {
        m_records[i]->index = static_cast<long>(i);
        unselect(*m_records[i]);
    }
    checkEnableTrainings();
    LogEvent("tap_remove_pattern");
}

void SceneChoosePatterns::checkEnableTrainings() {
    const bool any = !m_training->getItems().empty();
    if (m_words) m_words->setEnabled(any);
    if (m_syllable) m_syllable->setEnabled(any);
    if (m_clear) {
        m_clear->setEnabled(any);
        m_clear->setVisible(any);
    }
    initTutorial();
}

// --- Hints and tutorial -----------------------------------------------------

pf::Ptr<pf::Label> SceneChoosePatterns::makeHint(const std::string& text) {
    const Common* common = Common::getInstance();
    // The lists' text size is not raised for a small window as the labels'
    // is; in a low wide one it would fall under the readable size. Raised as
    // the labels are, to whole points: a text is drawn at the nearest whole
    // pixel size, and the least readable size itself would round down.
    const float size = std::max(common->listLabelFontSize, std::ceil(common->readableFontSize));
    auto hint = pf::Label::createWithTTF(text, FONT_BOLD, size, pf::Size::ZERO, pf::TextHAlignment::CENTER);
    if (!hint) return nullptr;
    hint->setTextColor(pf::Color4B(COLOR_DARK_RED, 255));
    hint->setOpacity(192);
    hint->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    addChild(hint);
    return hint;
}

// Each hint in the middle of its list.
void SceneChoosePatterns::placeHints() {
    const float width = m_content.width();
    const struct {
        pf::Label* hint;
        float share;
    } hints[] = {{m_addHint.get(), 0.25f}, {m_selectHint.get(), 0.75f}};
    for (const auto& [hint, share] : hints) {
        if (!hint) continue;
        hint->setDimensions(0.45f * width, 0);
        // NOTE: the list top already holds the visible origin; it is not
        // added again here.
        hint->setPosition(m_content.at(share, 0).x, m_listTop - m_listHeight / 2);
    }
}

void SceneChoosePatterns::initTutorial() {
    if (m_selectHint) m_selectHint->setVisible(false);
    if (m_left->getItems().empty()) {
        if (m_addHint) return;
        m_addHint = makeHint("Добавьте шаблоны для тренировки");
        if (!m_addHint) return;
        m_addHint->setName("FavoritesAddHint");
        placeHints();
        // Claims only touches that begin on the hint, so the rest of the
        // scene keeps working.
        auto touch = pf::EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](pf::Touch* t, pf::Event*) {
            if (!m_addHint->getWorldBoundingBox().containsPoint(t->getLocation())) return false;
            onAddPattern();
            return true;
        };
        pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch,
                                                                                                  m_addHint.get());
    } else if (m_training->getItems().empty()) {
        if (!m_selectHint) {
            m_selectHint = makeHint("Выберите шаблоны из списка слева");
            if (!m_selectHint) return;
            m_selectHint->setName("FavoritesSelectHint");
            placeHints();
        }
        m_selectHint->setVisible(true);
    }
}

void SceneChoosePatterns::showTutorial() {
    if (m_left->getItems().size() < 4) return;
    pf::Settings& settings = pf::Settings::getInstance();
    const int shown = settings.getIntegerForKey("tutorial_chPt_counter", 0);
    if (shown > 3) return;
    settings.setIntegerForKey("tutorial_chPt_counter", shown + 1);
    settings.flush();
    if (auto tip = showNotice(TUTORIAL_TEXT)) tip->setName("FavoritesTutorial");
}

pf::Ptr<InfoPopUp> SceneChoosePatterns::showNotice(const char* text) {
    const float width = readableColumn(VisibleArea::current()).width();
    auto notice = InfoPopUp::create(text, Common::getInstance()->popupFontSize, pf::Size(0.8f * width, 0));
    if (!notice) return nullptr;
    notice->setupAutoClose(5.0f);
    addChild(notice);
    return notice;
}

// --- Training (the merge) ---------------------------------------------------

void SceneChoosePatterns::onTrainWords() { startTraining(SCENE_WORDS); }

void SceneChoosePatterns::onTrainSyllable() { startTraining(SCENE_SYLLABLES); }

void SceneChoosePatterns::startTraining(int sceneType) {
    if (m_training->getItems().empty()) return;
    navigate([this, sceneType] { return startMerge(sceneType); });
}

// The merge counts as a navigation under way: busy until the trainer is
// shown, or until the merge ends without a training.
bool SceneChoosePatterns::startMerge(int sceneType) {
    if (auto overlay = LoaderSpinner::create()) {
        addChild(overlay);
        m_overlay = overlay;
        LoaderSpinner::setCacheReading();
    }
    pf::WeakPtr<SceneChoosePatterns> weak = std::static_pointer_cast<SceneChoosePatterns>(shared_from_this());
    // NOTE: runs on the merge worker. It holds no strong reference to a node:
    // dropping the last one there would free the node off the main thread. The
    // weak reference is only locked on the main thread.
    auto callback = [weak, sceneType] {
        workerHooks().postToMainThread([weak, sceneType] {
            if (auto self = weak.lock()) self->onMergeDone(sceneType);
        });
    };
    if (recalcWordsAsync(std::move(callback))) return true;
    pf::log("a worker runs already: no training started");
    removeOverlay();
    Common::getInstance()->eraseTimerInstance(MERGE_TIMER, true);
    return false;
}

bool SceneChoosePatterns::recalcWordsAsync(std::function<void()> callback) {
    if (m_requests.empty()) m_requests.push_back(std::make_shared<WordsData>());
    const std::shared_ptr<WordsData>& request = m_requests.front();
    request->clear();
    request->onComplete = std::move(callback);
    for (const auto& row : m_training->getItems())
        request->savedPaths.push_back(static_cast<patternData*>(row->getUserData())->path);
    Common::getInstance()->initTimerInstance(MERGE_TIMER, true);
    return GetSavedWordsAsync(request);
}

void SceneChoosePatterns::onMergeDone(int sceneType) {
    // NOTE: the timer is erased on every outcome; a timer left behind would
    // make the next merge's log count from this one's start.
    Common::getInstance()->eraseTimerInstance(MERGE_TIMER, true);
    const std::shared_ptr<WordsData>& request = m_requests.front();
    if (request->mergeIncomplete) {
        // Aborted (close button, back key) or a cache file did not parse:
        // the list would be partial, so no training opens.
        pf::log("the saved patterns were not all read: no training opened");
        removeOverlay();
        endNavigation();
        // A stop the user asked for needs no word; a file that failed does.
        if (!request->unreadableFile.empty()) showNotice(UNREADABLE_NOTICE);
        return;
    }
    pf::log("merged %zu words and %zu syllables of %zu saved patterns", request->words.size(),
            request->fullPatterns.size(), request->savedPaths.size());
    if (!replaceWith(sceneType, request)) {
        removeOverlay();
        endNavigation();
    }
}

void SceneChoosePatterns::removeOverlay() {
    if (auto overlay = m_overlay.lock()) overlay->removeFromParent();
    m_overlay.reset();
}

// --- Navigation ---------------------------------------------------------------

bool SceneChoosePatterns::replaceWith(int type, std::shared_ptr<WordsData> words) {
    SceneRequest request;
    request.type = type;
    request.words = std::move(words);
    return Navigation::open(request, OpenMode::REPLACE);
}

void SceneChoosePatterns::onAddPattern() {
    navigate([this] { return replaceWith(SCENE_BUILDER, nullptr); });
}

void SceneChoosePatterns::onCloseScene() {
    navigate([this] { return replaceWith(SCENE_MAIN_MENU, nullptr); });
}

void SceneChoosePatterns::onBack() {
    pf::log("keyCode %d", static_cast<int>(pf::KeyCode::BACK));
    onCloseScene();
}

void SceneChoosePatterns::onKey(pf::KeyCode key, pf::Event* /*event*/) {
    pf::log("keyCode %d", static_cast<int>(key));
    if (key != pf::KeyCode::DELETE_KEY) return;
    // Only a saved row in the ring: with a pop-up in front the ring is on the
    // pop-up, so a second question cannot open over the first.
    pf::Node* focused = pf::Director::getInstance()->getFocusRing()->focused();
    for (pf::Node* node = focused; node; node = node->getParent()) {
        const long index = m_left->getIndex(dynamic_cast<pf::Widget*>(node));
        if (index >= 0) {
            offerDeletion(static_cast<size_t>(index));
            return;
        }
    }
}

void SceneChoosePatterns::onMenu() { openSettings(); }

void SceneChoosePatterns::onHelp() {
    auto help = HelpPopUp::create("test", 24, pf::Size::ZERO);
    if (!help) return;
    help->setupHints({"^^^Для удаления сохраненного шаблона - дважды нажмите на невыделенном шаблоне",
                      "^^^Выберите один или несколько шаблонов для тренировки слогов или слов",
                      KEYBOARD_FAVORITES_HELP_PAGE, KEYBOARD_HELP_PAGE},
                     true);
    addChild(help);
}
