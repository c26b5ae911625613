// Sections: construction and layout, listeners, search results, buttons and
// navigation, typing.
#include "builder/SceneSyllableBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "app/Common.h"
#include "app/EventNames.h"
#include "app/LogEvent.h"
#include "app/TextUtils.h"
#include "builder/LatinLayout.h"
#include "engine/PatternSearch.h"
#include "engine/ResultCache.h"
#include "engine/WordsData.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "ui/HelpPopUp.h"
#include "ui/InfoPopUp.h"
#include "ui/KeyboardHelp.h"
#include "ui/LoaderSpinner.h"
#include "ui/Navigation.h"
#include "ui/ScreenParts.h"

namespace {

// The lower-case form of a typed Russian letter; anything else unchanged.
std::string lowerCaseLetter(const std::string& utf8) {
    const WString wide = s2ws(utf8);
    for (size_t i = 0; i < UPPER_CASE_LETTERS.size(); ++i) {
        if (UPPER_CASE_LETTERS[i] == wide) return ws2s(LOWER_CASE_LETTERS[i]);
    }
    return utf8;
}

std::string formatCount(const char* format, unsigned long count) {
    char text[128];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

}  // namespace

// --- Construction and layout --------------------------------------------------

namespace {

// In a wide window: the margin kept free at the window's edges, of the
// height; the column's width, of the window's width and at most of the
// height; the band of the top buttons above the keyboard, of the height.
constexpr float WIDE_MARGIN = 0.03f;
constexpr float WIDE_COLUMN = 0.45f;
constexpr float WIDE_COLUMN_MAX = 0.75f;
constexpr float WIDE_TOP_BAND = 0.1f;
// A little over what is needed, so rounding never takes a text under the
// readable size.
constexpr float NEED_SLACK = 1.01f;

}  // namespace

SceneSyllableBuilder::~SceneSyllableBuilder() {
    // A worker may still hold our request; it keeps its own reference, but
    // it should not run on for nobody.
    if (m_session.isWorking()) AbortParseAsync();
    auto* dispatcher = pf::Director::getInstance()->getEventDispatcher();
    for (const auto& listener : m_listeners) dispatcher->removeEventListener(listener);
    if (m_slideBlocker) dispatcher->removeEventListener(m_slideBlocker);
    if (m_keyboardReturn) dispatcher->removeEventListener(m_keyboardReturn);
}

SceneSyllableBuilder::Regions SceneSyllableBuilder::Regions::now(const Needs& needs) {
    Regions regions;
    regions.whole = regions.column = regions.keys = VisibleArea::current();
    regions.landscape = regions.whole.isLandscape();
    if (!regions.landscape) return regions;
    const VisibleArea& whole = regions.whole;
    const float h = whole.height();
    // NOTE: in a window about 4:3 (or a low one) the column gives up width to
    // the keyboard down to what its rows need. Where the two together need
    // more than there is, the margins across give way first: those at the
    // left edge and between the two (the rows hold a padding of their own,
    // and upright they span the window), then the one at the right edge;
    // only then does each part give up its share.
    const float margin = WIDE_MARGIN * h;
    const float spare = whole.width() - needs.column - needs.keyboard;
    float right = margin, before = margin;
    if (spare < 3 * margin) {
        right = std::clamp(spare, 0.f, margin);
        before = std::max(0.f, (spare - right) / 2);
    }
    const float room = whole.width() - 2 * before - right;
    float columnWidth = std::min({WIDE_COLUMN * whole.width(), WIDE_COLUMN_MAX * h, room - needs.keyboard});
    columnWidth = std::max(columnWidth, needs.column);
    if (needs.column + needs.keyboard > room && needs.column > 0)
        columnWidth = room * needs.column / (needs.column + needs.keyboard);
    regions.column = {pf::Vec2(whole.left() + before, whole.bottom()), pf::Size(columnWidth, h)};
    const float left = regions.column.right() + before;
    const float bottom = whole.bottom() + margin;
    regions.keys = {pf::Vec2(left, bottom),
                    pf::Size(whole.right() - right - left, whole.top() - WIDE_TOP_BAND * h - margin - bottom)};
    return regions;
}

// The keyboard needs the width at which its captions, its smallest text,
// keep the readable size; the column the width in which no filter row's text
// shrinks under it.
SceneSyllableBuilder::Regions::Needs SceneSyllableBuilder::readableNeeds() {
    const Common* common = Common::getInstance();
    Regions::Needs needs;
    const float readable = common->readableFontSize;
    // NOTE: the captions may give up size to end before the letters at their
    // right (a low window's upright keyboard); the keyboard then needs as much
    // more. The share is that of the keyboard's own space, whatever its scale.
    fitWildcardCaptions();
    float captionScale = 1.f;
    for (const auto& key : m_keys)
        for (const auto& child : key->getChildren())
            if (child->getName() == "WildcardCaption") captionScale = std::min(captionScale, child->getScaleY());
    for (const auto& caption : m_wildcardCaptions) captionScale = std::min(captionScale, caption->getScaleY());
    if (common->keyboardFontSize > 0 && captionScale > 0)
        needs.keyboard =
            NEED_SLACK * keyboardBox().size.width * readable / (float(common->keyboardFontSize) * captionScale);
    // NOTE: a row's text shrinks to the largest whole pixel size at which it
    // fits on one line: the need is its width at the readable size rounded
    // up to a whole pixel, measured.
    const float pixelsPerPoint = pf::Director::getInstance()->getOpenGLView()->getScaleY();
    const float wholePixels =
        pixelsPerPoint > 0 ? std::ceil(readable * pixelsPerPoint - 0.01f) / pixelsPerPoint : readable;
    float widest = 0;
    for (OptionWithCheckBox* option : getOptions()) {
        if (!option) continue;
        auto probe = makeLabel(option->getLabel()->getString(), FONT_LIGHT, std::max(wholePixels, 1.f));
        if (probe) widest = std::max(widest, probe->getContentSize().width);
    }
    needs.column = NEED_SLACK * widest / WIDE_OPTION_TEXT;
    return needs;
}

bool SceneSyllableBuilder::init() {
    if (!pf::Layer::init()) return false;
    setName("SceneSyllableBuilder");
    // Navigation records the switch before it builds the scene, and the first
    // launch sets both ids first: previousScene is the opener. (A builder made
    // before the switch is recorded finds its opener in currentScene.)
    const Common* common = Common::getInstance();
    m_opener = common->currentScene == SCENE_BUILDER ? common->previousScene : common->currentScene;
    m_regions = Regions::now({});
    addPages();

    m_slot = SyllablePlaceholder::create();
    if (!m_slot) return false;
    addChild(m_slot);

    m_keyboardType = pf::Settings::getInstance().getIntegerForKey("standart_keyboard", 0);
    buildKeyboard();
    addListeners();
    if (!addButtons()) return false;
    initWordsOptions();
    if (m_filterOptions.size() + 1 != std::size(FILTER_KINDS)) return false;
    placeParts();
    return true;
}

void SceneSyllableBuilder::addPages() {
    m_keyboardPage = pf::Node::create();
    m_keyboardPage->setName("KeyboardPage");
    addChild(m_keyboardPage);
    m_filtersPage = pf::Node::create();
    m_filtersPage->setName("FiltersPage");
    addChild(m_filtersPage);
    m_keyboard = pf::Node::create();
    m_keyboard->setName("Keyboard");
    m_keyboardPage->addChild(m_keyboard);
}

pf::Ptr<pf::Button> SceneSyllableBuilder::addButton(pf::Node* parent, const img::ImageSet& images, const char* name,
                                                    void (SceneSyllableBuilder::*handler)()) {
    return addButton(parent, makeButton(images, name, nullptr), name, handler);
}

pf::Ptr<pf::Button> SceneSyllableBuilder::addButton(pf::Node* parent, pf::Ptr<pf::Button> button, const char* name,
                                                    void (SceneSyllableBuilder::*handler)()) {
    if (!button) return nullptr;
    button->setName(name);
    // The buttons are our descendants; a raw this cannot outlive us.
    button->addClickEventListener([this, handler](pf::Widget*) { (this->*handler)(); });
    parent->addChild(button);
    return button;
}

bool SceneSyllableBuilder::addButtons() {
    m_trainWordsButton = addButton(m_filtersPage.get(), makeCaptionButton(img::WORDS, "Слова", caption::TRAINING_PILL),
                                   "TrainWords", &SceneSyllableBuilder::onTrainWords);
    m_trainSyllablesButton =
        addButton(m_filtersPage.get(), makeCaptionButton(img::SYLLABLE, "Слоги", caption::TRAINING_PILL),
                  "TrainSyllables", &SceneSyllableBuilder::onTrainSyllable);
    m_saveButton = addButton(m_filtersPage.get(), makeCaptionButton(img::SAVE, "Сохранить", caption::SAVE_PILL),
                             "SavePattern", &SceneSyllableBuilder::onAddPattern);
    m_toTrainingsButton =
        addButton(m_keyboardPage.get(), makeCaptionButton(img::TO_TRAININGS, "К тренировкам", caption::SAVE_PILL),
                  "ToTrainings", &SceneSyllableBuilder::onToTrainings);
    m_backButton = addButton(this, img::BACK, "BuilderBack", &SceneSyllableBuilder::onBackButton);
    if (!m_trainWordsButton || !m_trainSyllablesButton || !m_saveButton || !m_toTrainingsButton || !m_backButton)
        return false;
    if (!addCountLabels()) return false;
    m_menuButton = addButton(this, img::MENU, "BuilderMenu", &SceneSyllableBuilder::onMenu);
    m_helpButton = addButton(this, img::HELP, "BuilderHelp", &SceneSyllableBuilder::onHelp);
    if (!m_menuButton || !m_helpButton) return false;
    for (pf::Button* button :
         {m_trainWordsButton.get(), m_trainSyllablesButton.get(), m_saveButton.get(), m_toTrainingsButton.get()}) {
        button->setEnabled(false);
    }
    return true;
}

bool SceneSyllableBuilder::addCountLabels() {
    const float size = static_cast<float>(Common::getInstance()->keyboardFontSize);
    m_wordsCountLabel = makeLabel("No words found", FONT_LIGHT, size);
    m_syllablesCountLabel = makeLabel("No syllables found", FONT_LIGHT, size);
    if (!m_wordsCountLabel || !m_syllablesCountLabel) return false;
    m_wordsCountLabel->setName("WordsCount");
    m_syllablesCountLabel->setName("SyllablesCount");
    m_wordsCountLabel->setAlignment(pf::TextHAlignment::LEFT, pf::TextVAlignment::CENTER);
    m_syllablesCountLabel->setAlignment(pf::TextHAlignment::CENTER, pf::TextVAlignment::CENTER);
    for (const auto& label : {m_wordsCountLabel, m_syllablesCountLabel}) {
        label->setAnchorPoint(pf::Vec2(0, 0.5f));
        label->setVisible(false);
        addChild(label);
    }
    return true;
}

// NOTE: positions taken from the layout or from another node already hold
// the visible origin; it is added only to those computed from fractions.
void SceneSyllableBuilder::placeParts() {
    // Upright, nothing needs measuring.
    m_regions = Regions::now(VisibleArea::current().isLandscape() ? readableNeeds() : Regions::Needs{});
    const VisibleArea& area = m_regions.column;
    placePages();
    m_slot->setPosition(area.at(0.5f, 0.7f));
    m_slot->setStripWidth(area.width());

    m_trainWordsButton->setPosition(area.at(0.75f, 0.15f));
    m_trainSyllablesButton->setPosition(area.at(0.25f, 0).x, m_trainWordsButton->getPositionY());
    const float saveY =
        m_slot->getPositionY() - 0.5f * m_slot->getContentSize().height - 1.5f * m_saveButton->getContentSize().height;
    m_saveButton->setPosition(area.at(0.5f, 0).x, saveY);
    m_toTrainingsButton->setPosition(m_saveButton->getPosition());
    placeTopButtons();
    const float backHeight = m_backButton->getContentSize().height;
    m_wordsCountLabel->setPosition(area.at(0.02f, 0).x, m_backButton->getPositionY() - 2 * backHeight);
    m_syllablesCountLabel->setPosition(
        m_wordsCountLabel->getPositionX(),
        m_wordsCountLabel->getPositionY() - 1.15f * m_wordsCountLabel->getContentSize().height);
    placeOptions();
    placeKeyboard();
    placeToTrainingsButton();
}

// NOTE: a slide under way ends at once where it was going; its fades or
// moves were laid out for the other arrangement.
void SceneSyllableBuilder::rearrange() {
    if (getPage() == BuilderPage::SLIDING) {
        for (pf::Node* node : {m_keyboardPage.get(), m_filtersPage.get(), m_keyboard.get()}) node->stopAllActions();
        transitionCompleted();
    }
    placeParts();
}

// Back, menu and help where the layout puts them: in the window's top
// corners in a wide window, where help stands beside menu, in one row above
// the keyboard (the progress overlay's close button covers menu in both).
void SceneSyllableBuilder::placeTopButtons() {
    Common* common = Common::getInstance();
    m_backButton->setPosition(common->getLayoutPosition("backButton"));
    m_menuButton->setPosition(common->getLayoutPosition("menuButton"));
    if (!m_regions.landscape) {
        m_helpButton->setPosition(m_menuButton->getPositionX(),
                                  m_menuButton->getPositionY() - 1.4f * m_helpButton->getContentSize().height);
        return;
    }
    m_helpButton->setPosition(m_menuButton->getPositionX() - 1.4f * m_helpButton->getContentSize().width,
                              m_menuButton->getPositionY());
}

void SceneSyllableBuilder::placePages() {
    const bool filters = getPage() == BuilderPage::FILTERS;
    const bool landscape = m_regions.landscape;
    const float width = m_regions.whole.width();
    m_keyboardPage->setPosition(landscape || !filters ? 0.f : -width, 0);
    m_filtersPage->setPosition(landscape || filters ? 0.f : width, 0);
    for (pf::Node* page : {m_keyboardPage.get(), m_filtersPage.get()}) {
        const bool shown = !landscape || (page == m_filtersPage.get()) == filters;
        page->setCascadeOpacityEnabled(landscape);
        page->setOpacity(shown ? 255 : 0);
        page->setVisible(shown);
    }
    m_keyboard->setCascadeOpacityEnabled(landscape);
    m_keyboard->setOpacity(landscape && filters ? DIMMED_KEYBOARD : 255);
    for (const auto& key : m_keys) key->setTouchable(!(landscape && filters));
}

// --- Listeners -----------------------------------------------------------------

void SceneSyllableBuilder::listen(const char* event, void (SceneSyllableBuilder::*handler)()) {
    // Removed by handle in the destructor, so the listener never outlives us.
    m_listeners.push_back(pf::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        event, [this, handler](pf::EventCustom*) { (this->*handler)(); }, 1));
}

// Only the workers' results come as events (they cross threads); the tiles
// and the slot call their handlers.
void SceneSyllableBuilder::addListeners() {
    auto* dispatcher = pf::Director::getInstance()->getEventDispatcher();
    listen(EVENT_PATTERN_CHANGE, &SceneSyllableBuilder::onPatternChange);
    listen(EVENT_PATTERN_REMOVE_LAST, &SceneSyllableBuilder::onPatternRemoveLast);
    // The slot is our child; a raw this cannot outlive it.
    m_slot->onCleared = [this] { onClearPatterns(); };
    auto typing = pf::EventListenerKeyboard::create();
    typing->onTextInput = [this](const std::string& text, pf::Event*) { onTextTyped(text); };
    dispatcher->addEventListenerWithSceneGraphPriority(typing, this);
    auto filters =
        pf::EventListenerCustom::create(EVENT_FILTER_APPLIED, [this](pf::EventCustom*) { onFilterApplied(); });
    dispatcher->addEventListenerWithSceneGraphPriority(filters, this);

    // While the pages slide, a tap would act on a page on its way out (or on
    // a request that was just emptied): this listener takes every touch first.
    m_slideBlocker = pf::EventListenerTouchOneByOne::create();
    m_slideBlocker->setSwallowTouches(true);
    m_slideBlocker->onTouchBegan = [](pf::Touch*, pf::Event*) { return true; };
    m_slideBlocker->setEnabled(false);
    dispatcher->addEventListenerWithFixedPriority(m_slideBlocker, -10);

    // Beside the filter page of a wide window the keys take no touch; a tap
    // on the dimmed keyboard leads back to it. NOTE: it listens after every
    // node, so a pop-up over the keyboard keeps its taps, and it has no node,
    // so it is no stop of the keyboard ring.
    m_keyboardReturn = pf::EventListenerTouchOneByOne::create();
    m_keyboardReturn->setSwallowTouches(true);
    m_keyboardReturn->onTouchBegan = [this](pf::Touch* touch, pf::Event*) { return leadsBack(touch->getLocation()); };
    m_keyboardReturn->onTouchEnded = [this](pf::Touch* touch, pf::Event*) {
        if (leadsBack(touch->getLocation())) onBackButton();
    };
    dispatcher->addEventListenerWithFixedPriority(m_keyboardReturn, 10);
}

bool SceneSyllableBuilder::leadsBack(const pf::Vec2& point) const {
    if (!m_regions.landscape || getPage() != BuilderPage::FILTERS || !isRunning()) return false;
    if (pf::Director::getInstance()->getSceneOnTop() != getScene()) return false;
    const pf::Rect box = keyboardBox();
    const pf::Vec2 low = m_keyboard->convertToWorldSpace(box.origin);
    const pf::Vec2 high = m_keyboard->convertToWorldSpace(pf::Vec2(box.getMaxX(), box.getMaxY()));
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y;
}

void SceneSyllableBuilder::setSlideBlocked(bool blocked) {
    if (m_slideBlocker) m_slideBlocker->setEnabled(blocked);
}

// --- Search results ------------------------------------------------------------

void SceneSyllableBuilder::openOverlay() {
    if (m_overlay.lock()) return;
    if (auto overlay = LoaderSpinner::create()) {
        addChild(overlay);
        m_overlay = overlay;
    }
}

void SceneSyllableBuilder::closeOverlay() {
    Common* common = Common::getInstance();
    common->tickTimerInstance(SEARCH_TIMER, true, "");
    common->eraseTimerInstance(SEARCH_TIMER, false);
    if (auto overlay = m_overlay.lock()) overlay->close();
    m_overlay.reset();
}

// The filter result slides the pages under the overlay; it goes a frame later.
void SceneSyllableBuilder::closeOverlayNextFrame() {
    pf::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [self = weakSelf(this), overlay = m_overlay] {
            auto builder = self.lock();
            if (!builder || builder->m_overlay.lock() != overlay.lock()) return;
            builder->closeOverlay();
        });
}

void SceneSyllableBuilder::onPatternChange() {
    const SearchEnd end = m_session.searchEnded(true);
    if (end == SearchEnd::STALE) {
        // The request was emptied while its search ran: nothing to show.
        closeOverlay();
        return;
    }
    if (end == SearchEnd::TAKEN_BACK) {
        dropTypedAhead();
        m_slot->removeLast();
        closeOverlay();
        return;
    }
    if (end == SearchEnd::STEP_FAILED) {
        dropTypedAhead();
        closeOverlay();
        m_slot->clearHolder();
        return;
    }
    if (end == SearchEnd::STEPPED_BACK) {
        m_slot->removeLast();
        lockKeyboard(false);
    }
    m_toTrainingsButton->setEnabled(false);
    clearFilters();
    noteUnreadableCache();
    if (end == SearchEnd::FOUND || (end == SearchEnd::STEPPED_BACK && !getRequest()->words.empty())) {
        blockOptions(false);
        showCounts();
    } else {
        showNothingFound();
    }
    closeOverlay();
}

void SceneSyllableBuilder::showCounts() {
    m_toTrainingsButton->setEnabled(true);
    m_wordsCountLabel->setVisible(true);
    m_wordsCountLabel->setTextColor(pf::Color4B(COLOR_GREY, 255));
    m_wordsCountLabel->setString(formatCount("Найдено слов: %lu", getRequest()->words.size()));
    m_syllablesCountLabel->setVisible(true);
    m_syllablesCountLabel->setTextColor(pf::Color4B(COLOR_GREY, 255));
    m_syllablesCountLabel->setString(formatCount("Найдено всего слогов: %lu", getRequest()->fullPatterns.size()));
    m_slot->dimText(false);
}

// The shorter pattern's result is read from its cache file by the search
// worker (no search: the file is there since its own press), under the
// overlay as a press is; the element leaves the slot when it has arrived.
void SceneSyllableBuilder::removeLastSound() {
    if (m_slot->getElements().size() < 2 || m_session.stepBack() != PressAction::SEARCH) {
        m_slot->clearHolder();
        return;
    }
    Common::getInstance()->initTimerInstance(SEARCH_TIMER, true, "");
    openOverlay();
    if (!GetWordsListAsync(m_session.request())) {
        closeOverlay();
        m_slot->clearHolder();
        return;
    }
    m_session.searchStarted();
}

void SceneSyllableBuilder::showNothingFound() {
    lockKeyboard(true);
    m_wordsCountLabel->setVisible(true);
    m_wordsCountLabel->setTextColor(pf::Color4B(COLOR_DARK_RED, 255));
    m_wordsCountLabel->setString("Слов не найдено");
    m_syllablesCountLabel->setVisible(false);
    m_slot->dimText(true);
}

void SceneSyllableBuilder::onPatternRemoveLast() {
    const auto searched = getRequest();
    const SearchEnd end = m_session.searchEnded(false);
    // An aborted or failed search: what was typed after it goes with it.
    if (end != SearchEnd::STALE) dropTypedAhead();
    if (end == SearchEnd::STEP_FAILED) {
        closeOverlay();
        m_slot->clearHolder();
        return;
    }
    if (end == SearchEnd::TAKEN_BACK) {
        m_slot->removeLast();
        closeOverlay();
        // Refused for its size, not stopped by the user: without a word the
        // press would seem to do nothing.
        if (searched->tooLong) showNotice("Слишком длинный шаблон: в нём больше миллиона слогов", "TooLongPopUp");
        return;
    }
    closeOverlay();
}

// A cache file that cannot be read was searched around; the user hears of
// each such file once a run, not at every press that meets it.
void SceneSyllableBuilder::noteUnreadableCache() {
    static std::set<std::string> told;
    const auto& request = getRequest();
    if (!request || request->unreadableCache.empty() || !told.insert(request->unreadableCache).second) return;
    showNotice("Не удалось прочитать сохранённый результат шаблона (нет прав). Слова найдены заново.",
               "UnreadableCachePopUp");
}

// A message band that closes on a tap or after 5 s.
void SceneSyllableBuilder::showNotice(const std::string& text, const std::string& name) {
    auto info = InfoPopUp::create(text, Common::getInstance()->popupFontSize, pf::Size::ZERO);
    if (!info) return;
    info->setName(name);
    info->setupAutoClose(5);
    addChild(info);
}

void SceneSyllableBuilder::onClearPatterns() {
    dropTypedAhead();
    clearWordData();
    m_toTrainingsButton->setEnabled(false);
    m_wordsCountLabel->setVisible(false);
    m_syllablesCountLabel->setVisible(false);
    // Nothing on the filter page may act on the request that just went.
    changeButtonState(false);
    if (getPage() == BuilderPage::FILTERS) moveKeyboardLeftRight(false);
    // A lock for a pattern that found nothing ends with the pattern.
    lockKeyboard(false);
}

// --- Buttons and navigation ------------------------------------------------------

bool SceneSyllableBuilder::hasWordsToTrain() const {
    const auto* words = wordsToTrain();
    return words && !words->empty();
}

void SceneSyllableBuilder::openTrainer(int type) {
    if (!hasWordsToTrain()) return;
    navigate([this, type] {
        // The trainer gets its own copy: the builder may empty its request
        // while the trainer is still on screen.
        const auto& request = getRequest();
        auto training = std::make_shared<WordsData>();
        training->name = request->name;
        training->words = *wordsToTrain();
        training->fullPatterns = request->fullPatterns;
        training->activePatterns = request->activePatterns;
        // The filters travel along for the name the history keeps.
        if (isFilterActive()) static_cast<FilterSettings&>(*training) = *request;
        return Navigation::open(SceneRequest(type, training), OpenMode::PUSH);
    });
}

void SceneSyllableBuilder::onTrainWords() { openTrainer(SCENE_WORDS); }

void SceneSyllableBuilder::onTrainSyllable() { openTrainer(SCENE_SYLLABLES); }

void SceneSyllableBuilder::onAddPattern() {
    WordsData* request = m_session.idleRequest();
    if (!request || isBusy()) return;
    const std::string path = request->generatePath();
    LogEvent("tap_save_pattern", "pattern", request->displayName);
    // NOTE: the request is not changed before the save is on disk: a save
    // that fails leaves the pattern, its result and its filters on screen.
    FavoritesStore::Saved saved;
    if (isFilterActive()) {
        WordsData filtered;
        filtered.name = path;
        filtered.words = request->filteredWords;
        filtered.fullPatterns = request->fullPatterns;
        filtered.activePatterns = request->activePatterns;
        saved = Common::getInstance()->saveFavorite(filtered, true);
    } else {
        // The search stored its result under the request's name, unless
        // that write failed; then the save writes it.
        saved = Common::getInstance()->saveFavorite(*request, false);
    }
    if (!saved.ok) {
        showNotice(saveFailureText(saved), "SaveFailedPopUp");
        return;
    }
    m_slot->clearHolder();
    clearWordData();
    showNotice("Шаблон добавлен в избранное", "SavedPopUp");
}

std::string SceneSyllableBuilder::saveFailureText(const FavoritesStore::Saved& saved) {
    return std::string("Не удалось сохранить шаблон: ") + favoriteFailureReason(saved);
}

void SceneSyllableBuilder::onToTrainings() {
    if (getPage() != BuilderPage::KEYBOARD) return;
    // Busy until the slide ends (transitionCompleted).
    navigate([this] {
        moveKeyboardLeftRight(true);
        return true;
    });
}

void SceneSyllableBuilder::onMenu() { openSettings(); }

void SceneSyllableBuilder::onSettingsClosed() {
    const int type = pf::Settings::getInstance().getIntegerForKey("standart_keyboard", 0);
    if (type == m_keyboardType) return;
    m_keyboardType = type;
    buildKeyboard();
}

void SceneSyllableBuilder::onHelp() {
    auto help = HelpPopUp::create("test", 24, pf::Size::ZERO);
    if (!help) return;
    help->setupHints(helpPages(), true);
    addChild(help);
}

const std::vector<std::string>& SceneSyllableBuilder::helpPages() {
    static const std::vector<std::string> pages = {
        "^^^Словарь содержит более ^0490 ^^^тысяч слов",
        "^03[•] ^^^заменяет любую гласную букву.^02\n[•] ^^^заменяет любую согласную букву",
        "^^^Если исключить звук из слова, то слова содержащие исключение вне шаблона ^04НЕ ^^^попадут в выборку",
        "^^^Фильтр слов с шаблоном только в начале слова обозначается как Ш••",
        "^^^Фильтр слов с шаблоном только в середине слова обозначается как •Ш•",
        "^^^Фильтр слов с шаблоном только в конце слова обозначается как ••Ш",
        "^^^Фильтр исключения повторения шаблона обозначается как ^112Ш",
        "^^^Фильтр отображения шаблонов только с повторениями обозначается как 2Ш",
        "^^^При шаблоне ^02\n[•]Р^03[•] ^^^\nв выборку попадут такие слова как: \n С^04тра^^^на, ^04Пры^^^гун",
        "^^^При шаблоне ^02\nР^03[•] ^^^2Ш Ш•• \nв выборку попадут такие слова как: ^04\nРа^^^пи^04ра^^^, "
        "^04Ри^^^то^04ри^^^ка",
        "^^^При шаблоне ^02\nЛ^03[•] ^^^-Р \nв выборку ^04НЕ ^^^попадут такие слова как: ^04\nЛи^^^фтер, "
        "Ве^04лю^^^р",
        "^^^На клавиатуре компьютера буква нажимает свою клавишу, и без русской раскладки (^04H ^^^— Р, ^04F "
        "^^^— А), ^032 ^^^— любую гласную, ^023 ^^^— любую согласную. ^04Backspace ^^^убирает последний звук, "
        "^04Delete ^^^очищает шаблон, ^04Esc ^^^— назад",
        KEYBOARD_HELP_PAGE,
    };
    return pages;
}

void SceneSyllableBuilder::onBackButton() {
    if (getPage() == BuilderPage::FILTERS) {
        moveKeyboardLeftRight(false);
        return;
    }
    if (getPage() == BuilderPage::KEYBOARD) closeScene();
}

// The back key. The progress overlay takes it first while it shows; the
// check below covers a key that reaches us in the same frame.
void SceneSyllableBuilder::onBack() {
    pf::log("keyCode %d", static_cast<int>(pf::KeyCode::BACK));
    if (getPage() == BuilderPage::FILTERS) {
        moveKeyboardLeftRight(false);
    } else if (LoaderSpinner::getIncstance()) {
        AbortParseAsync();
    } else if (getPage() == BuilderPage::KEYBOARD) {
        closeScene();
    }
}

void SceneSyllableBuilder::closeScene() {
    const int target = m_opener == SCENE_FAVORITES ? SCENE_FAVORITES : SCENE_MAIN_MENU;
    navigate([this, target] {
        // A scene that cannot be opened leaves the builder as it was.
        if (!Navigation::open(target, OpenMode::REPLACE)) return false;
        clearWordData();
        return true;
    });
}

// --- Typing ------------------------------------------------------------------------

void SceneSyllableBuilder::onKey(pf::KeyCode key, pf::Event* /*event*/) {
    pf::log("keyCode %d", static_cast<int>(key));
    // Delete is the slot's delete button, Backspace takes the last sound
    // back, when the button could be tapped.
    if (!acceptsTyping()) return;
    if (key == pf::KeyCode::DELETE_KEY) m_slot->clearHolder();
    if (key == pf::KeyCode::BACKSPACE) removeLastSound();
}

// Typing works like tapping: not under the overlay or the help, not while
// the pages slide or a scene change is under way.
bool SceneSyllableBuilder::acceptsTyping() const {
    if (LoaderSpinner::getIncstance() || getPage() == BuilderPage::SLIDING || isBusy() || !isRunning()) return false;
    return getChildByName("HelpPopUp") == nullptr;
}

BaseHolder* SceneSyllableBuilder::findKey(e_syllable_element_type kind, const std::string& text) const {
    for (const auto& key : m_keys) {
        if (kind != SYLLABLE_ELEMENT_LETTER) {
            if (key->getKind() == kind) return key.get();
        } else if (key->getKind() == SYLLABLE_ELEMENT_LETTER && key->getContent() == text) {
            return key.get();
        }
    }
    return nullptr;
}

bool SceneSyllableBuilder::onTextTyped(const std::string& utf8) {
    // A text may hold several characters (an input method); each is a key of
    // its own, and the overlay of the first press swallows the rest, as it
    // swallows taps.
    bool pressed = false;
    const WString characters = s2ws(utf8);
    for (char32_t character : characters) pressed = typeCharacter(ws2s(WString(1, character))) || pressed;
    return pressed;
}

bool SceneSyllableBuilder::typeCharacter(const std::string& character) {
    BaseHolder* key = nullptr;
    if (character == "2") {
        key = findKey(SYLLABLE_ELEMENT_VOWEL, "");
    } else if (character == "3") {
        key = findKey(SYLLABLE_ELEMENT_CONSONANT, "");
    } else {
        key = findKey(SYLLABLE_ELEMENT_LETTER, lowerCaseLetter(russianLetterOnLatinKey(character)));
    }
    if (!key) return false;
    // A key typed while a worker runs would start a second run under the
    // overlay: it waits for the worker. Nothing while the pages move, under
    // the help or on the filter page (the tiles are on the keyboard page).
    const bool ourSearch = m_session.isWorking() && getPage() == BuilderPage::KEYBOARD && !isBusy() && isRunning() &&
                           getChildByName("HelpPopUp") == nullptr;
    if (ourSearch || (!m_typedAhead.empty() && LoaderSpinner::getIncstance())) {
        typeAheadLater(character);
        return true;
    }
    if (!acceptsTyping() || getPage() != BuilderPage::KEYBOARD) return false;
    return key->press();
}

void SceneSyllableBuilder::typeAheadLater(const std::string& character) {
    constexpr size_t kMaxTypedAhead = 8;
    if (m_typedAhead.size() >= kMaxTypedAhead) return;
    m_typedAhead.push_back(character);
    if (isScheduled("typedAhead")) return;
    // NOTE: every frame only while keys wait; the next one goes once the
    // overlay of the one before has gone (a press opens a new one).
    schedule(
        [this](float) {
            if (m_typedAhead.empty()) {
                unschedule("typedAhead");
                return;
            }
            if (m_session.isWorking() || !acceptsTyping()) return;
            const std::string next = m_typedAhead.front();
            m_typedAhead.pop_front();
            if (!typeCharacter(next)) dropTypedAhead();
        },
        0.f, "typedAhead");
}

void SceneSyllableBuilder::dropTypedAhead() {
    m_typedAhead.clear();
    unschedule("typedAhead");
}
