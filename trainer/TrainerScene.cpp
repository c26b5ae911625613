#include "trainer/TrainerScene.h"

#include <algorithm>
#include <ctime>
#include <random>

#include "app/Common.h"
#include "app/LogEvent.h"
#include "engine/Twisters.h"
#include "engine/Vocabulary.h"
#include "engine/WordsData.h"
#include "history/History.h"
#include "history/ProgressStats.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/HostServices.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "trainer/LiguriaText.h"
#include "ui/HelpPopUp.h"
#include "ui/InfoPopUp.h"
#include "ui/KeyboardHelp.h"
#include "ui/ScreenParts.h"

namespace {

constexpr const char* kShownTimer = "TrainerScene";     // the label; restarts on shuffle
constexpr const char* kRealTimer = "realTrainingTime";  // the logged duration
constexpr const char* kSwipeTip = "Смахните влево или вправо для перехода к другой странице";
constexpr float kTextShare = 0.98f;  // twister and liguria lines take this share of the width

int setting(const char* key, int defaultValue) {
    return pf::Settings::getInstance().getIntegerForKey(key, defaultValue);
}

// One generator for the whole process, seeded with its standard default, so
// the order of shuffles repeats from launch to launch.
std::mt19937& shuffleGenerator() {
    static std::mt19937 generator;
    return generator;
}

// The upper-case letter of a "twisters_type" value, or nothing (all sounds).
std::string soundOfType(int type) {
    static const char* const kLetters[] = {"Б", "В", "Г", "Д", "Ж", "З", "К", "Л", "М", "Н",
                                           "П", "Р", "С", "Т", "Ф", "Х", "Ц", "Ч", "Ш", "Щ"};
    if (type < 3 || type > 22) return {};
    return kLetters[type - 3];
}

// The request's pattern as the history stores it: the names of the merged
// saved patterns (their cache files are named after them), else the name
// with its filter pieces.
std::string patternNameOf(const WordsData& data) {
    if (data.savedPaths.empty()) return WordsData(data).generatePath();
    std::string names;
    for (const std::string& path : data.savedPaths) {
        if (!names.empty()) names += ",";
        names += path.substr(path.rfind('/') + 1);
    }
    return names;
}

const char* modeName(int sceneType) {
    switch (sceneType) {
    case SCENE_WORDS: return kModeWords;
    case SCENE_SYLLABLES: return kModeSyllables;
    case SCENE_TWISTERS: return kModeTwisters;
    default: return kModeLiguria;
    }
}

}  // namespace

// --- Opening and set-up ---------------------------------------------------------

pf::Ptr<pf::Scene> TrainerScene::createForRequest(const SceneRequest& request) {
    if (request.type < SCENE_WORDS || request.type > SCENE_LIGURIA) return nullptr;
    auto scene = pf::Scene::create();
    auto trainer = create();
    if (!scene || !trainer) return nullptr;
    trainer->setSceneType(static_cast<e_scene_type>(request.type));
    // The opener's rule: words from the builder or the favorites may be
    // coloured, twisters and liguria too; syllables never are.
    trainer->markingAllowed = request.type != SCENE_SYLLABLES;
    const WordsData* data = request.words.get();
    if (data) trainer->setPatternName(patternNameOf(*data));
    switch (request.type) {
    case SCENE_WORDS: trainer->setupWordsTraining(data ? data->words : WordList{}); break;
    case SCENE_SYLLABLES: {
        std::vector<std::string> syllables;
        if (data) syllables.assign(data->fullPatterns.begin(), data->fullPatterns.end());
        trainer->setupSyllableTraining(syllables);
        break;
    }
    case SCENE_TWISTERS: trainer->setupTwisters(); break;
    default: trainer->setupLiguria(); break;
    }
    scene->addChild(trainer);
    return scene;
}

TrainerScene::~TrainerScene() {
    unscheduleAllCallbacks();
    // NOTE: a newer trainer may already run (a leaving scene is freed after
    // its transition); the timers are then that trainer's and stay.
    if (getInstance() != this) return;
    Common* common = Common::getInstance();
    common->eraseTimerInstance(kShownTimer, false);
    common->eraseTimerInstance(kRealTimer, false);
}

bool TrainerScene::init() {
    if (!pf::Layer::init()) return false;
    setName("TrainerScene");
    Common* common = Common::getInstance();
    m_wordFontSize = static_cast<float>(common->wordFontSize);
    m_visible = pf::Director::getInstance()->getVisibleSize();
    m_top = common->getLayoutPosition("mainBorderTop", true);
    m_bottom = common->getLayoutPosition("trainingBorderBottom", true);
    const float band = m_top.y - m_bottom.y;
    m_maxRows = static_cast<int>(band / (m_wordFontSize + common->lineGap));

    m_pageArea = pf::Node::create();
    m_pageArea->setName("TrainerPageArea");
    m_pageArea->setContentSize(pf::Size(m_visible.width, band));
    m_pageArea->setAnchorPoint(pf::Vec2(0.5f, 1.f));
    m_pageArea->setPosition(m_top.x + m_visible.width / 2, m_top.y);
    addChild(m_pageArea);

    addButtons();
    addChild(makeRules({m_top.y + 4, m_bottom.y - 4}));
    addLabels();
    scheduleOnce([this](float) { showTutorial(); }, 0.2f, "showTutorial");
    readSpeechState();
    return true;
}

void TrainerScene::addButtons() {
    Common* common = Common::getInstance();
    auto back = makeButton(img::BACK, "TrainerBack", [this] { closeScene(); });
    m_shuffleButton = makeButton(img::SHUFFLE, "TrainerShuffle", [this] { shuffle(); });
    auto menu = makeButton(img::MENU, "TrainerMenu", [this] { onMenu(); });
    auto help = makeButton(img::HELP, "TrainerHelp", [this] { onHelp(); });
    if (back) {
        back->setPosition(common->getLayoutPosition("backButton", true));
        addChild(back);
    }
    if (m_shuffleButton) {
        m_shuffleButton->setPosition(common->getLayoutPosition("shuffleButton", true));
        addChild(m_shuffleButton);
    }
    const pf::Vec2 menuAt = common->getLayoutPosition("menuButton", true);
    if (menu) {
        menu->setPosition(menuAt);
        addChild(menu);
    }
    if (help) {
        help->setPosition(menuAt.x, menuAt.y - 1.4f * help->getContentSize().height);
        addChild(help);
    }
}

void TrainerScene::addLabels() {
    Common* common = Common::getInstance();
    const float size = static_cast<float>(common->labelFontSize);
    m_timerLabel = makeLabel("00:00", FONT_MONO, size);
    m_progressLabel = makeLabel("1/0", FONT_MONO, size);
    for (const auto& label : {m_timerLabel, m_progressLabel}) {
        label->setAnchorPoint(pf::Vec2(0.f, 0.5f));
        label->setAlignment(pf::TextHAlignment::LEFT, pf::TextVAlignment::CENTER);
        addChild(label);
    }
    m_timerLabel->setName("TrainerTime");
    m_progressLabel->setName("TrainerProgress");
    m_timerLabel->setPosition(common->getLayoutPosition("trainingTime", true));
    const pf::Vec2 progressAt = common->getLayoutPosition("trainingProgress", true);
    m_progressLabel->setPosition(progressAt.x, progressAt.y + m_progressLabel->getContentSize().height);
}

void TrainerScene::readSpeechState() {
    m_speechAvailable = pf::SpeachWords::getState() && setting("sounds_on", 1) != 0;
}

void TrainerScene::setupWordsTraining(const WordList& words) {
    m_words = words;
    m_sceneType = SCENE_WORDS;
    setupPagesView(0);
    startTraining("start_training_words", true);
}

void TrainerScene::setupSyllableTraining(const std::vector<std::string>& syllables) {
    m_items = syllables;
    m_sceneType = SCENE_SYLLABLES;
    setupPagesView(0);
    startTraining("start_training_syllable", true);
}

void TrainerScene::setupTwisters() {
    m_sceneType = SCENE_TWISTERS;
    updateTwisters();
    initTouches();
    m_cells.clear();
    m_pageArea->removeAllChildren();
    m_twisterBlock = pf::Node::create();
    m_twisterBlock->setName("TrainerTwister");
    m_twisterBlock->setContentSize(pf::Size(kTextShare * m_visible.width, 0.25f * m_visible.height));
    m_twisterBlock->setAnchorPoint(pf::Vec2(0.5f, 1.f));
    m_twisterBlock->setPosition(VisibleArea::current().centre());
    addChild(m_twisterBlock);
    updatePage(SCROLL_NONE);
    startTraining("start_training_twisters", false);
}

void TrainerScene::setupLiguria() {
    m_sceneType = SCENE_LIGURIA;
    if (m_shuffleButton) m_shuffleButton->setVisible(false);
    m_cells.clear();
    m_pageArea->removeAllChildren();
    m_progressLabel->setString("1/1");
    m_liguriaLines = breakLines(s2ws(std::string(LIGURIA_TEXT)), kTextShare * m_visible.width,
                                [this](const WString& text) { return measure(text); });
    updateTwisters();
    startTraining("start_training_liguria", false);
}

void TrainerScene::startTraining(const char* event, bool withOpener) {
    Common* common = Common::getInstance();
    // A training always starts at zero: a trainer still leaving may hold the
    // names, and a second start under a held name would keep its count.
    for (const char* timer : {kShownTimer, kRealTimer}) {
        common->eraseTimerInstance(timer, false);
        common->initTimerInstance(timer, false);
    }
    schedule([this](float dt) { updateTimer(dt); }, 1.0f, "updateTimer");
    m_startedAt = static_cast<int64_t>(std::time(nullptr));
    m_startedOnClock = pf::nowSeconds();
    m_pagesShown = 0;
    m_itemsShown = 0;
    countPage();
    if (!withOpener) {
        LogEvent(event);
        return;
    }
    const int opener = common->previousScene;
    const std::string from = opener == SCENE_FAVORITES || opener == SCENE_BUILDER ? HelpPopUp::sceneName(opener) : "";
    LogEvent(event, "open_from", from);
}

// --- Buttons and navigation -------------------------------------------------------

void TrainerScene::closeScene() {
    navigate([this] {
        const int seconds = static_cast<int>(Common::getInstance()->tickTimerInstance(kRealTimer, false));
        pf::log("Training duration %s", toTime(seconds).c_str());
        if (History* history = History::current()) history->record(trainingRecord());
        // NOTE: whether to pop comes from how this scene was opened, not from
        // previousScene: after a trip through the favorites previousScene can
        // name the builder while the trainer replaced the favorites, and a pop
        // there would remove the last scene on the stack.
        if (Navigation::isTopPushed()) {
            pf::log("to Builder scene");
            return Navigation::popPushed();
        }
        if (Common::getInstance()->previousScene == SCENE_FAVORITES)
            return Navigation::open(SCENE_FAVORITES, OpenMode::REPLACE);
        pf::log("to main scene");
        return Navigation::open(SCENE_MAIN_MENU, OpenMode::REPLACE);
    });
}

void TrainerScene::onKey(pf::KeyCode key, pf::Event* /*event*/) {
    pf::log("keyCode %d", static_cast<int>(key));
    if (isBusy()) return;
    if (!paged()) {
        // The liguria list has no pages; the page keys scroll it by one view.
        if (!m_liguriaList || (key != pf::KeyCode::PAGE_DOWN && key != pf::KeyCode::PAGE_UP)) return;
        const float view = m_liguriaList->getContentSize().height;
        const float offset = m_liguriaList->getScrollOffset();
        m_liguriaList->setScrollOffset(key == pf::KeyCode::PAGE_DOWN ? offset + view : offset - view);
        return;
    }
    // The keys turn pages as the swipes do: right or Page Down like a swipe
    // to the left (the next page), left or Page Up like one to the right.
    if (key == pf::KeyCode::RIGHT || key == pf::KeyCode::PAGE_DOWN) updatePage(SCROLL_FORWARD);
    else if (key == pf::KeyCode::LEFT || key == pf::KeyCode::PAGE_UP) updatePage(SCROLL_BACKWARD);
}

void TrainerScene::shuffle() {
    if (isBusy() || !paged()) return;
    if (m_sceneType == SCENE_WORDS) m_words.shuffle(shuffleGenerator());
    else std::shuffle(m_items.begin(), m_items.end(), shuffleGenerator());
    m_page.restart();
    updatePage(SCROLL_NONE);
    countPage();  // a new set of items
    Common::getInstance()->resetTimerInstance(kShownTimer, false);
}

void TrainerScene::onMenu() { openSettings(); }

void TrainerScene::onSettingsClosed() {
    updateTwisters();
    if (paged()) updatePage(SCROLL_NONE);
    readSpeechState();
}

void TrainerScene::onHelp() {
    static const std::vector<std::string> kWords = {
        "^^^Смахните влево или вправо для перехода к другой странице",
        "^^^Встроенный синтезатор звуков произнесет слово, если нажать на него",
        "^^^Озвучку можно отключить в настройках", KEYBOARD_PAGES_HELP_PAGE, KEYBOARD_HELP_PAGE};
    static const std::vector<std::string> kSyllables = {
        "^^^Смахните влево или вправо для перехода к другой странице",
        "^^^В настройках можно включить добавление обратного (зеркального) слога", KEYBOARD_PAGES_HELP_PAGE,
        KEYBOARD_HELP_PAGE};
    static const std::vector<std::string> kTwisters = {
        "^^^Смахните влево или вправо для перехода к другой странице",
        "^^^В настройках можно выбрать определенный звук для тренировки скороговорок", KEYBOARD_PAGES_HELP_PAGE,
        KEYBOARD_HELP_PAGE};
    static const std::vector<std::string> kLiguria = {
        "^^^В настройках можно выбрать определенный звук для тренировки скороговорки", KEYBOARD_SCROLL_HELP_PAGE,
        KEYBOARD_HELP_PAGE};
    auto help = HelpPopUp::create("test", 24, pf::Size(0, 0));
    if (!help) return;
    switch (m_sceneType) {
    case SCENE_WORDS: help->setupHints(kWords, true); break;
    case SCENE_SYLLABLES: help->setupHints(kSyllables, true); break;
    case SCENE_TWISTERS: help->setupHints(kTwisters, true); break;
    default: help->setupHints(kLiguria, true); break;
    }
    addChild(help);
}

void TrainerScene::showTutorial() {
    if (!paged()) return;
    pf::Settings& settings = pf::Settings::getInstance();
    const int shown = settings.getIntegerForKey("tutorial_trScene_counter", 0);
    if (shown > 3) return;
    settings.setIntegerForKey("tutorial_trScene_counter", shown + 1);
    settings.flush();
    auto tip = InfoPopUp::create(kSwipeTip, Common::getInstance()->popupFontSize, pf::Size(0.8f * m_visible.width, 0));
    if (!tip) return;
    tip->setName("TrainerTip");
    tip->setupAutoClose(4.5f);
    addChild(tip);
}

// --- Pages and touches ----------------------------------------------------------

void TrainerScene::setupPagesView(int requested) {
    const int itemCount = static_cast<int>(m_sceneType == SCENE_WORDS ? m_words.size() : m_items.size());
    int perPage = requested == 0 || requested > m_maxRows ? m_maxRows : requested;
    perPage = std::max(0, std::min(perPage, itemCount));
    m_page = PageWindow(itemCount, perPage);
    initTouches();

    Common* common = Common::getInstance();
    const float pitch = m_wordFontSize + common->lineGap;
    const pf::Size area = m_pageArea->getContentSize();
    const float freeHeight = area.height - pitch * static_cast<float>(perPage);
    float y = area.height - freeHeight / 2 - m_wordFontSize / 2;
    m_cells.clear();
    m_pageArea->removeAllChildren();
    for (int row = 0; row < perPage; ++row, y -= pitch) {
        auto text = pf::RichText::create();
        text->setName("TrainerCell");
        text->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
        text->setPosition(area.width / 2, y);
        m_pageArea->addChild(text);
        m_cells.push_back({text, {}});
    }
    updatePage(SCROLL_NONE);
}

void TrainerScene::initTouches() {
    if (m_touches) return;
    m_touches = pf::EventListenerTouchOneByOne::create();
    m_touches->setSwallowTouches(true);
    m_touches->onTouchBegan = [this](pf::Touch* touch, pf::Event*) { return onTouchBegan(touch); };
    m_touches->onTouchMoved = [this](pf::Touch* touch, pf::Event*) { onTouchMoved(touch); };
    m_touches->onTouchEnded = [this](pf::Touch* touch, pf::Event*) { onTouchEnded(touch); };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touches, this);
}

void TrainerScene::updatePage(e_scrollDirection direction) {
    if (!paged()) return;
    m_page.step(direction);
    if (m_sceneType == SCENE_TWISTERS) updateTwistersUI();
    else updateWordsUI();
    showProgress();
    if (direction != SCROLL_NONE) countPage();
}

void TrainerScene::countPage() {
    ++m_pagesShown;
    if (m_sceneType == SCENE_LIGURIA) return;
    m_itemsShown += m_page.end() - m_page.start();
}

TrainingRecord TrainerScene::trainingRecord() const {
    TrainingRecord record;
    record.startedAt = m_startedAt;
    // The end is the start moved on by the application's clock, the one the
    // training clock reads (stepped time in a headless run).
    record.endedAt = m_startedAt + static_cast<int64_t>(std::max(0.0, pf::nowSeconds() - m_startedOnClock));
    record.utcOffset = systemUtcOffset(m_startedAt);
    record.duration = static_cast<int32_t>(Common::getInstance()->tickTimerInstance(kRealTimer, false));
    record.mode = modeName(m_sceneType);
    if (m_sceneType == SCENE_WORDS || m_sceneType == SCENE_SYLLABLES) record.pattern = m_patternName;
    else if (!m_sounds.empty()) record.sound = m_sounds.front();
    record.pages = m_pagesShown;
    record.words = m_itemsShown;
    return record;
}

void TrainerScene::showProgress() { m_progressLabel->setString(m_page.progressText()); }

bool TrainerScene::onTouchBegan(pf::Touch* touch) {
    // A leaving scene, or one with its settings open, takes no touch.
    if (isBusy()) return false;
    const pf::Vec2 at = convertToNodeSpace(touch->getLocation());
    if (!(m_bottom.y < at.y && at.y < m_top.y)) return false;  // the buttons' part of the screen
    m_touchTravel = 0;
    // NOTE: the speech engine starts on its own thread at launch and may
    // become ready after this scene was built; a tap then must not stay
    // silent until the next visit to the settings.
    if (!m_speechAvailable) readSpeechState();
    if (m_sceneType == SCENE_WORDS && m_speechAvailable) {
        if (const WordContainer* cell = cellAt(touch->getLocation())) m_touchedWord = cell->word;
    }
    return true;
}

void TrainerScene::onTouchMoved(pf::Touch* touch) { m_touchTravel += touch->getDelta().length(); }

void TrainerScene::onTouchEnded(pf::Touch* touch) {
    if (isBusy() || m_touchTravel > m_visible.width) return;
    switch (swipeDistance(touch->getStartLocation(), touch->getLocation())) {
    case 1: updatePage(SCROLL_FORWARD); return;
    case 2: updatePage(SCROLL_BACKWARD); return;
    default: break;
    }
    if (!m_speechAvailable) return;
    if (m_sceneType == SCENE_TWISTERS) {
        twisterTapped(touch->getLocation());
        return;
    }
    if (m_sceneType != SCENE_WORDS) return;
    const WordContainer* cell = cellAt(touch->getLocation());
    if (cell && !cell->word.empty() && cell->word == m_touchedWord) speakAndLight(cell->word, cell->text.get());
}

void TrainerScene::twisterTapped(const pf::Vec2& point) {
    if (!m_twisterBlock || m_page.start() >= m_page.itemCount()) return;
    const pf::Vec2 local = m_twisterBlock->convertToNodeSpace(point);
    const pf::Size size = m_twisterBlock->getContentSize();
    if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return;
    speakAndLight(m_items[static_cast<size_t>(m_page.start())], m_twisterBlock.get());
}

void TrainerScene::liguriaLineTapped() {
    if (isBusy()) return;
    if (!m_speechAvailable) readSpeechState();
    if (!m_speechAvailable || !m_liguriaList) return;
    const long index = m_liguriaList->getCurrentSelectedIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_liguriaLines.size()) return;
    speakAndLight(ws2s(m_liguriaLines[static_cast<size_t>(index)]), m_liguriaList->getItem(static_cast<size_t>(index)));
}

void TrainerScene::speakAndLight(const std::string& text, pf::Node* lit) {
    pf::SpeachWords::speak(text);
    if (pf::SpeachWords::soundUnavailable()) {
        if (m_soundNoticeShown) return;
        m_soundNoticeShown = true;
        auto notice = InfoPopUp::create("Звук недоступен", Common::getInstance()->popupFontSize,
                                        pf::Size(0.8f * m_visible.width, 0));
        if (!notice) return;
        notice->setName("TrainerNoSound");
        notice->setupAutoClose(2.5f);
        addChild(notice);
        return;
    }
    const double seconds = pf::SpeachWords::lastDuration();
    if (!lit || seconds <= 0) return;
    if (!m_speechLight) {
        m_speechLight = pf::DrawNode::create();
        m_speechLight->setName("TrainerSpeechLight");
        addChild(m_speechLight, -1);
    }
    // The light is drawn in the scene's space behind the page, from the lit
    // node's box: a list line that scrolls away takes its light along only
    // until the sound ends, which is short.
    const pf::Rect box = lit->getBoundingBox();
    const pf::Vec2 origin = convertToNodeSpace(lit->getParent()->convertToWorldSpace(box.origin));
    const pf::Vec2 corner =
        convertToNodeSpace(lit->getParent()->convertToWorldSpace(pf::Vec2(box.getMaxX(), box.getMaxY())));
    const float pad = 0.15f * m_wordFontSize;
    const pf::Size size(corner.x - origin.x + 2 * pad, corner.y - origin.y + 2 * pad);
    m_speechLight->clear();
    m_speechLight->setContentSize(size);
    m_speechLight->setPosition(origin.x - pad, origin.y - pad);
    m_speechLight->drawSolidRect(pf::Vec2::ZERO, pf::Vec2(size.width, size.height),
                                 pf::Color4F(1.f, 0.86f, 0.45f, 0.55f));
    m_speechLight->setVisible(true);
    unschedule("speechLight");
    scheduleOnce([this](float) { m_speechLight->setVisible(false); }, static_cast<float>(seconds), "speechLight");
}

const TrainerScene::WordContainer* TrainerScene::cellAt(const pf::Vec2& point) const {
    for (const WordContainer& cell : m_cells) {
        if (cell.word.empty()) continue;
        const pf::Vec2 local = cell.text->convertToNodeSpace(point);
        const pf::Size size = cell.text->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) return &cell;
    }
    return nullptr;
}

std::vector<std::string> TrainerScene::cellWords() const {
    std::vector<std::string> words;
    for (const WordContainer& cell : m_cells) words.push_back(cell.word);
    return words;
}

pf::RichText* TrainerScene::cellText(size_t index) const {
    return index < m_cells.size() ? m_cells[index].text.get() : nullptr;
}

// --- Words and syllables ----------------------------------------------------------

void TrainerScene::updateWordsUI() {
    if (m_sceneType != SCENE_WORDS && m_sceneType != SCENE_SYLLABLES) {
        pf::log("error");
        return;
    }
    int capitalMode = 0;
    bool mirror = false;
    bool marking = false;
    if (m_sceneType == SCENE_WORDS) {
        capitalMode = setting("words_big_letters_type", 1);
        marking = markingAllowed && setting("mark_pattern_with_color", 1) == 1;
    } else {
        capitalMode = setting("first_letter_big_syllables", 0) != 0 ? 1 : 0;
        mirror = setting("reverse_syllabels", 0) != 0;
    }
    for (size_t row = 0; row < m_cells.size(); ++row)
        fillCell(m_cells[row], static_cast<size_t>(m_page.start()) + row, capitalMode, mirror, marking);
}

void TrainerScene::fillCell(WordContainer& cell, size_t index, int capitalMode, bool mirror, bool marking) {
    pf::RichText& text = *cell.text;
    text.removeAllElements();
    text.setScaleX(1);
    const size_t count = m_sceneType == SCENE_WORDS ? m_words.size() : m_items.size();
    if (index >= count) {
        cell.word.clear();  // blank and silent
        return;
    }
    cell.word = m_sceneType == SCENE_WORDS ? std::string(m_words[index].word) : m_items[index];
    std::vector<TextRun> runs;
    if (m_sceneType == SCENE_WORDS && marking) {
        runs = markSyllable(s2ws(cell.word), s2ws(std::string(m_words[index].syllable)), capitalMode);
    } else {
        WString shown = s2ws(cell.word);
        if (mirror) shown = withMirror(shown);
        runs.push_back({applyCapitalMode(shown, capitalMode), false});
    }
    for (const TextRun& run : runs)
        text.pushBackElement(pf::RichElementText::create(0, run.marked ? COLOR_DARK_RED : COLOR_GREY, 255,
                                                         ws2s(run.text), FONT_BOLD, m_wordFontSize));
    text.formatText();
    const float width = text.getTextWidth();
    const float textWidth = Common::getInstance()->textWidth;
    // A word wider than the screen is squeezed, never wrapped or cut.
    if (width > textWidth && width > 0) text.setScaleX(textWidth / width);
}

// --- Twisters and liguria ----------------------------------------------------------

void TrainerScene::updateTwisters() {
    if (m_sceneType != SCENE_TWISTERS && m_sceneType != SCENE_LIGURIA) return;
    const int type = setting("twisters_type", 1);
    const int alignment = setting("twisters_alignment", 1);
    const bool markPattern = setting("twisters_mark_pattern", 1) == 1;
    if (type == m_cachedTwisterType && alignment == m_cachedAlignment && markPattern == m_cachedMarkPattern) return;
    m_cachedTwisterType = type;
    m_cachedAlignment = alignment;
    m_cachedMarkPattern = markPattern;
    m_sounds.clear();
    if (std::string letter = soundOfType(type); !letter.empty()) m_sounds.push_back(letter);
    if (m_sceneType == SCENE_LIGURIA) {
        setupListView();
        return;
    }
    GetTwisters(m_items, m_sounds);
    // A changed setting starts again at the first twister of the new list.
    m_page = PageWindow(static_cast<int>(m_items.size()), 1);
}

WString TrainerScene::markedSound() const {
    if (m_sounds.empty() || !m_cachedMarkPattern) return {};
    return s2ws(m_sounds.front());
}

float TrainerScene::measure(const WString& text) const {
    return pf::measureText(ws2s(text), FONT_BOLD, m_wordFontSize).width;
}

pf::Ptr<pf::RichText> TrainerScene::makeLine(const WString& line, float width, bool leftAligned,
                                             const WString& mark) const {
    auto text = pf::RichText::create();
    for (const TextRun& run : markLetter(line, mark))
        text->pushBackElement(pf::RichElementText::create(0, run.marked ? COLOR_DARK_RED : COLOR_GREY, 255,
                                                          ws2s(run.text), FONT_BOLD, m_wordFontSize));
    if (leftAligned) {
        text->ignoreContentAdaptWithSize(false);
        text->setContentSize(pf::Size(width, 0));
    }
    text->formatText();
    const float rendered = text->getTextWidth();
    const float textWidth = Common::getInstance()->textWidth;
    if (rendered > textWidth && rendered > 0) text->setScaleX(textWidth / rendered);
    return text;
}

void TrainerScene::updateTwistersUI() {
    m_twisterBlock->removeAllChildren();
    // NOTE: with no twister for the chosen sound the block stays empty; the
    // previous twister must not linger while the label reads 0/0.
    if (m_page.start() >= m_page.itemCount()) return;
    const float width = kTextShare * m_visible.width;
    const std::vector<WString> lines = breakLines(s2ws(m_items[static_cast<size_t>(m_page.start())]), width,
                                                  [this](const WString& text) { return measure(text); });
    const float height = m_wordFontSize * static_cast<float>(lines.size());
    m_twisterBlock->setContentSize(pf::Size(width, height));
    const WString mark = markedSound();
    float y = height;
    for (const WString& line : lines) {
        auto text = makeLine(line, width, m_cachedAlignment == 0, mark);
        text->setName("TrainerTwisterLine");
        text->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
        text->setPosition(width / 2, y - m_wordFontSize / 2);
        m_twisterBlock->addChild(text);
        y -= m_wordFontSize;
    }
    const pf::Vec2 centre = VisibleArea::current().centre();
    m_twisterBlock->setPosition(centre.x, centre.y + height / 2);
}

void TrainerScene::setupListView() {
    if (m_liguriaList) m_liguriaList->removeFromParent();
    const float width = kTextShare * m_visible.width;
    m_liguriaList = pf::ListView::create();
    m_liguriaList->setName("TrainerLiguria");
    m_liguriaList->setItemsMargin(1);
    m_liguriaList->setAnchorPoint(pf::Vec2(0.5f, 1.f));
    m_liguriaList->setGravity(pf::ListView::Gravity::CENTER_HORIZONTAL);
    m_liguriaList->setContentSize(pf::Size(width, m_top.y - m_bottom.y));
    m_liguriaList->setPosition(m_top.x + m_visible.width / 2, m_top.y);
    addChild(m_liguriaList);
    const WString mark = markedSound();
    for (const WString& line : m_liguriaLines) {
        auto text = makeLine(line, width, m_cachedAlignment == 0, mark);
        text->setName("TrainerLiguriaLine");
        text->setTouchEnabled(true);  // a tap on a line speaks it
        m_liguriaList->pushBackCustomItem(text);
    }
    m_liguriaList->addEventListener([this](pf::ListView*, pf::ListView::EventType type) {
        if (type == pf::ListView::EventType::ON_SELECTED_ITEM_END) liguriaLineTapped();
    });
}

// --- The clock ------------------------------------------------------------------

void TrainerScene::updateTimer(float) {
    const int seconds = static_cast<int>(Common::getInstance()->tickTimerInstance(kShownTimer, false));
    m_timerLabel->setString(toTime(seconds));
}
