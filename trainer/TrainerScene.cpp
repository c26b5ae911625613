#include "trainer/TrainerScene.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <ctime>
#include <random>
#include <thread>

#include "app/Common.h"
#include "app/LogEvent.h"
#include "app/TextUtils.h"
#include "engine/WordsData.h"
#include "history/History.h"
#include "history/HistoryCsv.h"
#include "history/PatternCaption.h"
#include "history/ProgressStats.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/FocusRing.h"
#include "platform/HostServices.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "platform/UserFolders.h"
#include "ui/Arrangement.h"
#include "ui/CaptionButton.h"
#include "ui/HelpPopUp.h"
#include "ui/InfoPopUp.h"
#include "ui/ScreenParts.h"

namespace {

constexpr const char* kShownTimer = "TrainerScene";     // the label; restarts on shuffle
constexpr const char* kRealTimer = "realTrainingTime";  // the logged duration
// The side bands of the landscape arrangement, of the height.
constexpr float kLandscapeSideShare = 0.16f;
constexpr const char* kSwipeTip = "Смахните влево или вправо для перехода к другой странице";

int setting(const char* key, int defaultValue) {
    return pf::Settings::getInstance().getIntegerForKey(key, defaultValue);
}

// One generator for the whole process, seeded with its standard default, so
// the order of shuffles repeats from launch to launch.
std::mt19937& shuffleGenerator() {
    static std::mt19937 generator;
    return generator;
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

// Dark-red text in a thin dark-red frame (the print button, the page
// arrows); at least minWidth wide.
pf::Size framedTextBox(const pf::Label& label, float size, float minWidth) {
    return pf::Size(std::max(minWidth, label.getContentSize().width + size), 1.6f * size);
}

pf::Ptr<pf::Button> makeFramedTextButton(const std::string& caption, const char* font, float size, float minWidth) {
    auto label = makeLabel(caption, font, size, COLOR_DARK_RED);
    return makeFramedButton(label, framedTextBox(*label, size, minWidth));
}

// The frame fitted again to its text as this window measures it.
void refitFramedTextButton(pf::Button& button, float size, float minWidth) {
    for (const auto& child : button.getChildren())
        if (const auto* label = pf::nodeCast<pf::Label>(child.get()))
            reframeButton(button, framedTextBox(*label, size, minWidth));
}

}  // namespace

// --- Opening and set-up ---------------------------------------------------------

pf::Ptr<pf::Scene> TrainerScene::createForRequest(const SceneRequest& request) {
    const TrainerMode* mode = findTrainerMode(request.type);
    if (!mode) return nullptr;
    const ArrangedScene arranged(kTakesLandscape);
    const pf::Ptr<pf::Scene>& scene = arranged.scene();
    auto trainer = create();
    if (!scene || !trainer) return nullptr;
    if (request.words) trainer->setPatternName(patternNameOf(*request.words));
    trainer->setUp(*mode, request.words.get());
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
    readRegions();
    const float band = m_top.y - m_bottom.y;
    applyTextSize(trainerTextScale());

    m_pageArea = pf::Node::create();
    m_pageArea->setName("TrainerPageArea");
    m_pageArea->setContentSize(pf::Size(m_visible.width, band));
    m_pageArea->setAnchorPoint(pf::Vec2(0.5f, 1.f));
    m_pageArea->setPosition(m_top.x + m_visible.width / 2, m_top.y);
    addChild(m_pageArea);

    addButtons();
    m_rules = pf::DrawNode::create(2);
    m_rules->setOpacity(64);
    addChild(m_rules);
    placeRules();
    addLabels();
    scheduleOnce([this](float) { showTutorial(); }, 0.2f, "showTutorial");
    readSpeechState();
    m_recording = RecordingPanel::create(recordingBand());
    if (m_recording) {
        m_recording->setBeforeRecording([this] { updateRecordingItem(); });
        m_recording->setLayoutHook([this] {
            if (paged() && m_content) m_content->fillPage(*this);
        });
        addChild(m_recording, 5);
    }
    return true;
}

void TrainerScene::readRegions() {
    Common* common = Common::getInstance();
    const VisibleArea area = VisibleArea::current();
    m_landscape = area.isLandscape();
    if (m_landscape) {
        // The page takes the middle, between the recording panel's bars at
        // the top and the foot; the controls stand in the bands at the sides.
        const LandscapeRegions regions = LandscapeRegions::of(area, kLandscapeSideShare);
        m_pageRegion = regions.middle;
        m_visible = regions.middle.size;
        m_top = pf::Vec2(regions.middle.left(), area.at(0, 0.86f).y);
        // In a low window the text raised to a readable size makes the
        // pills taller than the bar: the page then starts a row gap under
        // them. A point of overlap is their outline on the page's rule.
        const RecordingPanel::PillsFoot pills = RecordingPanel::pillsFoot();
        if (pills.y < m_top.y - 1.f) m_top.y = pills.y - pills.gap;
        m_bottom = pf::Vec2(regions.middle.left(), area.at(0, 0.14f).y);
        m_cellTextWidth = 0.98f * m_visible.width;
    } else {
        m_pageRegion = area;
        m_visible = area.size;
        m_top = common->getLayoutPosition("mainBorderTop");
        m_bottom = common->getLayoutPosition("trainingBorderBottom");
        m_cellTextWidth = common->textWidth;
    }
}

// Above and below the page band, across the page's part of the screen.
void TrainerScene::placeRules() {
    const float left = m_landscape ? m_top.x : VisibleArea::current().left();
    redrawRules(*m_rules, {m_top.y + 4, m_bottom.y - 4}, left, left + m_visible.width);
}

// The recording panel's band: the page band, across the page's part.
pf::Rect TrainerScene::recordingBand() const {
    const float left = m_landscape ? m_top.x : VisibleArea::current().left();
    return pf::Rect(left, m_bottom.y, m_visible.width, m_top.y - m_bottom.y);
}

// NOTE: the nodes stay (the ring stays on its control, a take or a tempo
// round runs on); only the page's cells, made for the page's rows and
// width, are made again, on the page the user turned to last. While a take
// runs or its comparison is open, the recording keeps its item: the next
// page or take names the new one.
void TrainerScene::rearrange() {
    if (m_page.start() != m_anchoredStart) m_anchorItem = m_page.start();
    m_holdRecordingItem = m_recording && m_recording->holdsItem();
    readRegions();
    applyTextSize(m_textScale);
    m_pageArea->setContentSize(pf::Size(m_visible.width, m_top.y - m_bottom.y));
    m_pageArea->setPosition(m_top.x + m_visible.width / 2, m_top.y);
    placeRules();
    placeButtons();
    placeLabels();
    placePrintButton();
    placePageArrows();
    if (m_speechLight) m_speechLight->setVisible(false);
    placeRecording();
    if (m_content) m_content->rearranged(*this);
    m_anchoredStart = m_page.start();
    m_holdRecordingItem = false;
}

void TrainerScene::applyTextSize(float scale) {
    const Common* common = Common::getInstance();
    m_textScale = scale;
    m_wordFontSize = static_cast<float>(common->wordFontSize) * scale;
    m_maxRows = static_cast<int>((m_top.y - m_bottom.y) / (m_wordFontSize + common->lineGap));
}

void TrainerContent::rearranged(TrainerScene& scene) {
    textSizeChanged(scene);
    scene.updatePage(SCROLL_NONE);
}

std::string TrainerContent::recordedText(const TrainerScene& scene) const {
    std::string text;
    // Words read one by one: a comma between them makes the model pause too.
    for (const std::string& word : scene.cellWords()) {
        if (word.empty()) continue;
        if (!text.empty()) text += ", ";
        text += word;
    }
    return text;
}

void TrainerScene::updateRecordingItem() {
    if (m_holdRecordingItem) return;
    if (m_recording && m_mode && m_content) m_recording->setItem(m_mode->historyName, m_content->recordedText(*this));
}

void TrainerScene::addButtons() {
    m_back = makeButton(img::BACK, "TrainerBack", [this] { closeScene(); });
    m_shuffleButton = makeButton(img::SHUFFLE, "TrainerShuffle", [this] { shuffle(); });
    m_menu = makeButton(img::MENU, "TrainerMenu", [this] { onMenu(); });
    m_help = makeButton(img::HELP, "TrainerHelp", [this] { onHelp(); });
    for (const auto& button : {m_back, m_shuffleButton, m_menu, m_help})
        if (button) addChild(button);
    placeButtons();
}

void TrainerScene::placeButtons() {
    Common* common = Common::getInstance();
    if (m_back) m_back->setPosition(common->getLayoutPosition("backButton"));
    if (m_shuffleButton) m_shuffleButton->setPosition(common->getLayoutPosition("shuffleButton"));
    const pf::Vec2 menuAt = common->getLayoutPosition("menuButton");
    if (m_menu) m_menu->setPosition(menuAt);
    if (m_help) m_help->setPosition(menuAt.x, menuAt.y - 1.4f * m_help->getContentSize().height);
    if (!m_landscape) return;
    // Back, menu and help at the tops of the side bands, the shuffle at the
    // foot of the right one.
    const VisibleArea area = VisibleArea::current();
    const LandscapeRegions regions = LandscapeRegions::of(area, kLandscapeSideShare);
    const float top = area.at(0, 0.9f).y;
    if (m_back) m_back->setPosition(regions.left.centre().x, top);
    if (m_menu) m_menu->setPosition(regions.right.centre().x, top);
    if (m_help) m_help->setPosition(regions.right.centre().x, top - 1.4f * m_help->getContentSize().height);
    if (m_shuffleButton) m_shuffleButton->setPosition(regions.right.centre().x, area.at(0, 0.1f).y);
}

// Page arrows in the side bands, for a mouse; they turn pages as the keys do.
// Upright they are hidden.
// NOTE: made once, with the scene, and shown or hidden: made again later
// they would be drawn over a pop-up that is open then.
void TrainerScene::placePageArrows() {
    if (!paged()) return;
    const VisibleArea area = VisibleArea::current();
    const LandscapeRegions regions = LandscapeRegions::of(area, kLandscapeSideShare);
    const struct {
        pf::Ptr<pf::Button>& button;
        const char* caption;
        const char* name;
        e_scrollDirection direction;
        const VisibleArea& band;
    } arrows[] = {{m_previousPage, "‹", "TrainerPagePrevious", SCROLL_BACKWARD, regions.left},
                  {m_nextPage, "›", "TrainerPageNext", SCROLL_FORWARD, regions.right}};
    for (const auto& arrow : arrows) {
        if (!arrow.button) {
            arrow.button =
                makeFramedTextButton(arrow.caption, FONT_BOLD, 1.5f * m_wordFontSize, 0.6f * arrow.band.width());
            arrow.button->setName(arrow.name);
            const e_scrollDirection direction = arrow.direction;
            arrow.button->addClickEventListener([this, direction](pf::Widget*) {
                if (!isBusy() && m_content) updatePage(direction);
            });
            addChild(arrow.button);
        }
        arrow.button->setVisible(m_landscape);
        if (!m_landscape) continue;
        refitFramedTextButton(*arrow.button, 1.5f * m_wordFontSize, 0.6f * arrow.band.width());
        arrow.button->setPosition(arrow.band.centre());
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
    placeLabels();
}

void TrainerScene::placeLabels() {
    Common* common = Common::getInstance();
    m_timerLabel->setPosition(common->getLayoutPosition("trainingTime"));
    const pf::Vec2 progressAt = common->getLayoutPosition("trainingProgress");
    m_progressLabel->setPosition(progressAt.x, progressAt.y + m_progressLabel->getContentSize().height);
    if (!m_landscape) return;
    // At the foot of the left band, the progress over the clock.
    const VisibleArea area = VisibleArea::current();
    const LandscapeRegions regions = LandscapeRegions::of(area, kLandscapeSideShare);
    const float x = regions.left.left() + 0.15f * regions.left.width();
    const float y = area.at(0, 0.08f).y;
    m_timerLabel->setPosition(x, y);
    m_progressLabel->setPosition(x, y + 1.6f * m_progressLabel->getContentSize().height);
}

void TrainerScene::readSpeechState() {
    m_speechAvailable = pf::SpeachWords::getState() && setting("sounds_on", 1) != 0;
    pf::SpeachWords::setRate(setting("speech_rate", 175));
}

void TrainerScene::setUp(const TrainerMode& mode, const WordsData* words) {
    assert(!m_mode && "TrainerScene: a trainer is set up once; open a new one for another mode");
    m_mode = &mode;
    m_content = mode.makeContent();
    if (mode.paged) initTouches();
    m_content->setUp(*this, words);
    placePageArrows();
    addPrintButton();
    placeRecording();
    updateRecordingItem();
    startTraining();
}

void TrainerScene::startTraining() {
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
    if (!m_mode->reportsOpener) {
        LogEvent(m_mode->startEvent);
        return;
    }
    const int opener = common->previousScene;
    const std::string from =
        opener == SCENE_FAVORITES || opener == SCENE_BUILDER ? SceneNames::of(opener).analytics : "";
    LogEvent(m_mode->startEvent, "open_from", from);
}

void TrainerScene::hideShuffle() {
    if (m_shuffleButton) m_shuffleButton->setVisible(false);
}

void TrainerScene::setProgressText(const std::string& text) { m_progressLabel->setString(text); }

// --- Buttons and navigation -------------------------------------------------------

void TrainerScene::closeScene() {
    navigate([this] {
        const int seconds = static_cast<int>(Common::getInstance()->tickTimerInstance(kRealTimer, false));
        pf::log("Training duration %s", toTime(seconds).c_str());
        recordTraining();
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
    if (isBusy() || !m_content) return;
    // Space starts and stops a take, unless the keyboard ring is on a
    // control, which Space presses instead.
    if (key == pf::KeyCode::SPACE && m_recording && !pf::Director::getInstance()->getFocusRing()->focused()) {
        m_recording->toggleRecording();
        return;
    }
    if (!paged()) {
        m_content->scroll(key);
        return;
    }
    // The keys turn pages as the swipes do: right or Page Down like a swipe
    // to the left (the next page), left or Page Up like one to the right.
    if (key == pf::KeyCode::RIGHT || key == pf::KeyCode::PAGE_DOWN) updatePage(SCROLL_FORWARD);
    else if (key == pf::KeyCode::LEFT || key == pf::KeyCode::PAGE_UP) updatePage(SCROLL_BACKWARD);
}

// A turn of the wheel turns one page, as an arrow key does; over the liguria
// text the list under the pointer scrolls before this is asked.
void TrainerScene::onWheel(float notches) {
    if (isBusy() || !m_content || !paged()) return;
    updatePage(notches > 0 ? SCROLL_FORWARD : SCROLL_BACKWARD);
}

void TrainerScene::shuffle() {
    if (isBusy() || !paged()) return;
    m_content->shuffle(shuffleGenerator());
    m_page.restart();
    updatePage(SCROLL_NONE);
    countPage();  // a new set of items
    Common::getInstance()->resetTimerInstance(kShownTimer, false);
}

void TrainerScene::onMenu() { openSettings(); }

void TrainerScene::onSettingsClosed() {
    const float scale = trainerTextScale();
    if (m_content && scale != m_textScale) {
        applyTextSize(scale);
        m_content->textSizeChanged(*this);
    }
    if (m_content) m_content->settingsClosed(*this);
    if (paged()) updatePage(SCROLL_NONE);
    readSpeechState();
}

void TrainerScene::onHelp() {
    if (!m_mode) return;
    auto help = HelpPopUp::create("test", 24, pf::Size(0, 0));
    if (!help) return;
    help->setupHints(m_mode->helpPages, true);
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

void TrainerScene::buildCells(int itemCount, int keepItem) {
    // Two columns, read down the left one first, where the landscape page
    // has the room and one column would not hold the items.
    const int columns = m_landscape && itemCount > m_maxRows ? 2 : 1;
    const int perPage = std::max(0, std::min(m_maxRows * columns, itemCount));
    const int rows = (perPage + columns - 1) / columns;
    m_page = PageWindow(itemCount, perPage);
    m_page.showPageOf(keepItem);
    m_columnTextWidth = columns > 1 ? 0.46f * m_visible.width : m_cellTextWidth;

    Common* common = Common::getInstance();
    const float pitch = m_wordFontSize + common->lineGap;
    const pf::Size area = m_pageArea->getContentSize();
    const float freeHeight = area.height - pitch * static_cast<float>(rows);
    const float firstY = area.height - freeHeight / 2 - m_wordFontSize / 2;
    m_cells.clear();
    m_pageArea->removeAllChildren();
    for (int cell = 0; cell < perPage; ++cell) {
        const int column = cell / std::max(1, rows), row = cell % std::max(1, rows);
        auto text = pf::RichText::create();
        text->setName("TrainerCell");
        text->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
        text->setPosition(area.width * static_cast<float>(2 * column + 1) / static_cast<float>(2 * columns),
                          firstY - pitch * static_cast<float>(row));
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
    m_content->fillPage(*this);
    showProgress();
    updateRecordingItem();
    if (direction != SCROLL_NONE) countPage();
}

void TrainerScene::countPage() {
    ++m_pagesShown;
    if (!paged()) return;
    m_itemsShown += m_page.end() - m_page.start();
}

void TrainerScene::recordTraining() {
    if (m_recorded || !m_mode) return;
    m_recorded = true;
    if (History* history = History::current()) history->record(trainingRecord());
}

TrainingRecord TrainerScene::trainingRecord() const {
    TrainingRecord record;
    record.startedAt = m_startedAt;
    // The end is the start moved on by the application's clock, the one the
    // training clock reads (stepped time in a headless run).
    record.endedAt = m_startedAt + static_cast<int64_t>(std::max(0.0, pf::nowSeconds() - m_startedOnClock));
    record.utcOffset = systemUtcOffset(m_startedAt);
    record.duration = static_cast<int32_t>(Common::getInstance()->tickTimerInstance(kRealTimer, false));
    if (!m_mode) return record;
    record.mode = m_mode->historyName;
    m_content->describe(*this, record);
    record.pages = m_pagesShown;
    record.words = m_itemsShown;
    // NOTE: a take still being saved when the training closes is not counted.
    record.takes = m_recording ? m_recording->savedTakes() : 0;
    return record;
}

void TrainerScene::showProgress() { m_progressLabel->setString(m_page.progressText()); }

bool TrainerScene::onTouchBegan(pf::Touch* touch) {
    // A leaving scene, or one with its settings open, takes no touch.
    if (isBusy()) return false;
    const pf::Vec2 at = convertToNodeSpace(touch->getLocation());
    if (!(m_bottom.y < at.y && at.y < m_top.y)) return false;  // the buttons' part of the screen
    m_touchTravel = 0;
    if (speechReady() && m_mode->speaks) {
        if (const Cell* cell = cellAt(touch->getLocation())) m_touchedWord = cell->word;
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
    if (!m_mode->speaks || !m_speechAvailable) return;
    m_content->tapped(*this, touch->getLocation());
}

bool TrainerScene::speechReady() {
    if (!m_speechAvailable) readSpeechState();
    return m_speechAvailable;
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

const TrainerScene::Cell* TrainerScene::cellAt(const pf::Vec2& point) const {
    for (const Cell& cell : m_cells) {
        if (cell.word.empty()) continue;
        const pf::Vec2 local = cell.text->convertToNodeSpace(point);
        const pf::Size size = cell.text->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) return &cell;
    }
    return nullptr;
}

std::vector<std::string> TrainerScene::cellWords() const {
    std::vector<std::string> words;
    for (const Cell& cell : m_cells) words.push_back(cell.word);
    return words;
}

pf::RichText* TrainerScene::cellText(size_t index) const {
    return index < m_cells.size() ? m_cells[index].text.get() : nullptr;
}

// --- The clock ------------------------------------------------------------------

void TrainerScene::updateTimer(float) {
    const int seconds = static_cast<int>(Common::getInstance()->tickTimerInstance(kShownTimer, false));
    m_timerLabel->setString(toTime(seconds));
}

// --- Worksheets -------------------------------------------------------------------

namespace {

std::atomic<int> g_printing{0};

}  // namespace

bool TrainerScene::isPrinting() { return g_printing.load() > 0; }

void TrainerScene::waitForPrinting(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (isPrinting() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void TrainerScene::addPrintButton() {
    if (!m_content || !m_content->printable()) return;
    const float size = static_cast<float>(Common::getInstance()->labelFontSize);
    m_print = makeFramedTextButton("Печать", FONT_MONO, size, 0);
    m_print->setName("TrainerPrint");
    m_print->addClickEventListener([this](pf::Widget*) { onPrint(); });
    addChild(m_print);
    placePrintButton();
}

void TrainerScene::placePrintButton() {
    if (!m_print) return;
    refitFramedTextButton(*m_print, static_cast<float>(Common::getInstance()->labelFontSize), 0);
    // Right of the page labels, on their line above the bottom border.
    const pf::Vec2 at = Common::getInstance()->getLayoutPosition("trainingTime");
    const VisibleArea area = VisibleArea::current();
    m_print->setAnchorPoint(pf::Vec2(1.f, 0.5f));
    m_print->setPosition(area.right() - 0.03f * area.width(), at.y);
    if (m_landscape) {
        // Under the help, in the right band.
        const LandscapeRegions regions = LandscapeRegions::of(area, kLandscapeSideShare);
        m_print->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
        m_print->setPosition(regions.right.centre().x, area.at(0, 0.7f).y);
    }
}

void TrainerScene::placeRecording() {
    if (!m_recording) return;
    // Upright the print button shares the bottom bar with the record button.
    const float limit =
        m_landscape || !m_print ? 1e9f : m_print->getBoundingBox().getMinX() - 0.02f * VisibleArea::current().width();
    m_recording->setRightLimit(limit);
    m_recording->place(recordingBand());
}

void TrainerScene::onPrint() {
    if (isBusy() || !m_content) return;
    std::vector<WorksheetItem> items = m_content->worksheetItems();
    if (items.empty()) return;
    const TrainingRecord record = trainingRecord();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    WorksheetSetup setup;
    setup.title = trainingCaption(record);
    setup.twisters = m_mode->type == SCENE_TWISTERS;
    setup.subtitle = worksheetDate(now) + " · " + worksheetCount(items.size(), setup.twisters);
    pf::FileUtils& files = pf::FileUtils::getInstance();
    setup.regularFont = files.fullPathForFilename(FONT_REGULAR);
    setup.boldFont = files.fullPathForFilename(FONT_BOLD);
    std::string stamp = localTimeText(now, systemUtcOffset(now));  // "2027-01-04 14:03:05"
    for (char& c : stamp) c = c == ' ' ? '_' : c == ':' ? '-' : c;
    const std::string path = pf::documentsFolder() + "diction-worksheet-" + stamp + ".pdf";
    std::weak_ptr<TrainerScene> weak = weakSelf(this);
    ++g_printing;
    // NOTE: the thread owns copies of everything it reads; only the notice
    // comes back, through the main-thread queue, to a scene that may be gone.
    std::thread([weak, setup = std::move(setup), items = std::move(items), path] {
        const WorksheetResult result =
            writeWorksheet(path, setup, items.size(), [&items](size_t i, WorksheetItem& out) { out = items[i]; });
        // Posted before the count drops, so wait-idle sees the notice queued.
        pf::Director::getInstance()->getScheduler()->performFunctionInMainThread([weak, result, path] {
            pf::log("worksheet %s: %s", path.c_str(), result.ok ? "written" : result.error.c_str());
            if (auto self = weak.lock())
                self->showNotice(result.ok ? "Лист для печати сохранён: " + path
                                           : "Лист для печати не сохранён: " + result.error);
        });
        --g_printing;
    }).detach();
}

void TrainerScene::showNotice(const std::string& text) {
    auto info = InfoPopUp::create(text, Common::getInstance()->popupFontSize, pf::Size::ZERO);
    if (!info) return;
    info->setName("TrainerPrintNotice");
    info->setupAutoClose(6);
    addChild(info);
}
