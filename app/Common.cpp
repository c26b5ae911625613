#include "app/Common.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/AppConfig.h"
#include "app/Constants.h"
#include "engine/FavoritesStore.h"
#include "engine/Letters.h"
#include "engine/Twisters.h"
#include "engine/Vocabulary.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Log.h"
#include "platform/Settings.h"

using pf::SpeachWords;
using pf::Utility;

namespace {
std::atomic<bool> g_commonCreated{false};
}

Common* Common::getInstance() {
    // Never freed: worker threads and late callbacks may still reach it while
    // the process ends.
    static Common* instance = [] {
        Common* created = new Common();
        g_commonCreated.store(true);
        return created;
    }();
    return instance;
}

bool Common::isCreated() { return g_commonCreated.load(); }

Common::Common() {
    setUpLaunch();
    SpeachWords::init();
}

void Common::setUpLaunch() {
    m_launchDirectory = pf::FileUtils::getInstance().getWritablePath();
    m_isFirstLaunch = countLaunch();
    const std::string lost = lostSettingsNotice(pf::Settings::getInstance());
    if (!lost.empty()) addLaunchNotice(lost);
    initPatternsPathes();
    loadLayout();
}

void Common::startLaunch() {
    if (pf::FileUtils::getInstance().getWritablePath() == m_launchDirectory) return;
    // NOTE: a launch runs before any worker could read these paths.
    ForgetPreparedVocabulary();
    c_all_twistes_path.clear();
    patternsPathes.clear();
    m_launchNotices.clear();
    setUpLaunch();
}

bool Common::countLaunch() {
    pf::Settings& settings = pf::Settings::getInstance();
    const char* key = "app_launches_counter";
    // NOTE: a store that exists but could not be read, or a counter that is
    // there but no usable integer (a text, 5.0, 4294967296), is not a first
    // launch: taking it for one would replace the stored favorites. Such a
    // counter is left as it is; nothing can be counted on it.
    if (settings.readFailed()) return false;
    const pf::Settings::Kind kind = settings.kindOf(key);
    // A counter lost with a damaged file is no first launch either; the
    // count starts again.
    if (kind == pf::Settings::Kind::NONE && settings.damage().damaged) {
        pf::log("launch counter \"%s\" was lost with the damaged settings file; not a first launch", key);
        settings.setIntegerForKey(key, 1);
        return false;
    }
    if (kind == pf::Settings::Kind::TEXT || kind == pf::Settings::Kind::OTHER) {
        pf::log("launch counter \"%s\" holds no integer; not a first launch, the value is left as it is", key);
        return false;
    }
    const int launches = settings.getIntegerForKey(key, 0);
    if (launches < 0) {
        pf::log("launch counter \"%s\" is negative; not a first launch, the value is left as it is", key);
        return false;
    }
    // The flush happens at the end of loadConfig. The counter stops at the
    // largest integer instead of overflowing.
    settings.setIntegerForKey(key, launches == std::numeric_limits<int>::max() ? launches : launches + 1);
    return launches == 0;
}

// --- Layout and screen ---------------------------------------------------------

void Common::loadLayout(const std::string& file) {
    const std::string path = pf::FileUtils::getInstance().fullPathForFilename(file);
    pf::log("path to layout: %s", path.c_str());
    m_layout.load(path);
}

pf::Vec2 Common::getLayoutPosition(const std::string& name) const {
    const pf::Director* director = pf::Director::getInstance();
    const pf::Size visible = director->getVisibleSize();
    const pf::Vec2 origin = director->getVisibleOrigin();
    const pf::Vec2 f = m_layout.fraction(name);
    return {origin.x + visible.width * f.x, origin.y + visible.height * f.y};
}

pf::Ptr<pf::Sprite> Common::addBackground() const {
    const pf::Director* director = pf::Director::getInstance();
    return makeBackground(pf::Rect(director->getVisibleOrigin(), director->getVisibleSize()));
}

pf::Ptr<pf::Sprite> Common::makeBackground(const pf::Rect& area) const {
    auto sprite = pf::Sprite::create("res/bg_pattern.png");
    // A missing image is logged by the sprite; a plain white sheet keeps the scene whole.
    if (!sprite) sprite = pf::Sprite::create();
    const pf::Director* director = pf::Director::getInstance();
    const pf::Vec2 origin = director->getVisibleOrigin();
    const float top = origin.y + director->getVisibleSize().height;
    sprite->setLinearFiltering(true);
    sprite->setTextureRepeat(true);
    // The tiles start at the visible area's top-left corner wherever the
    // sheet lies, so a letterbox continues the scene's own background.
    sprite->setTextureRect(
        pf::Rect(area.getMinX() - origin.x, top - area.getMaxY(), area.size.width, area.size.height));
    sprite->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    sprite->setPosition(area.getMidX(), area.getMidY());
    sprite->setColor(COLOR_WHITE);
    return sprite;
}

void Common::scaleToScreen(const pf::Ptr<pf::Sprite>& sprite) const {
    if (!sprite) return;
    const pf::Size size = sprite->getContentSize();
    if (size.width == 0.f && size.height == 0.f) return;
    const pf::Size visible = pf::Director::getInstance()->getVisibleSize();
    // NOTE: one side may be 0 (a line); its ratio is infinite and the max()
    // would pick it, so a zero side takes no part in the choice.
    const float sx = size.width > 0.f ? visible.width / size.width : 0.f;
    const float sy = size.height > 0.f ? visible.height / size.height : 0.f;
    sprite->setScale(std::max(sx, sy));
}

void Common::pauseRecursive(pf::Node* node, bool pause) const {
    if (!node) return;
    if (pause) node->pause();
    else node->resume();
    for (const auto& child : node->getChildren()) pauseRecursive(child.get(), pause);
}

void Common::quitApplication() const { pf::Director::getInstance()->end(); }

// --- Version -------------------------------------------------------------------

std::string Common::getVersion() {
    if (m_version.empty()) m_version = "v" + Utility::getVersion();
    return m_version;
}

void Common::setVersion(const std::string& version) { m_version = "v" + version; }

// --- JSON ----------------------------------------------------------------------

std::string Common::getStringFromJson(const rapidjson::Value& value) const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void Common::printJson(const rapidjson::Value& value, const std::string& prefix) const {
    pf::log("%s%s", prefix.c_str(), getStringFromJson(value).c_str());
}

void mergeJsons(rapidjson::Value& target, rapidjson::Value& source, rapidjson::Document::AllocatorType& allocator) {
    if (!target.IsObject() || !source.IsObject()) {
        pf::log("mergeJsons: both values must be objects; nothing merged");
        return;
    }
    for (auto& member : source.GetObject()) target.AddMember(member.name.Move(), member.value.Move(), allocator);
}

void copyJson(rapidjson::Document& target, const rapidjson::Document& source) {
    target.CopyFrom(source, target.GetAllocator());
}

// --- Named timers ----------------------------------------------------------------

void Common::initTimerInstance(const std::string& name, bool log, const std::string& label) {
    m_timers.initTimerInstance(name, log, label);
}

float Common::tickTimerInstance(const std::string& name, bool log, const std::string& label) {
    return m_timers.tickTimerInstance(name, log, label);
}

void Common::resetTimerInstance(const std::string& name, bool log) { m_timers.resetTimerInstance(name, log); }

void Common::eraseTimerInstance(const std::string& name, bool log) { m_timers.eraseTimerInstance(name, log); }

void Common::pauseTimersInstances(bool pause) { m_timers.pauseTimersInstances(pause); }

std::string Common::getTimeString(const std::string& format) const { return NamedTimers::getTimeString(format); }

// --- Favorites store and letters ---------------------------------------------------

void Common::initPatternsPathes() { FavoritesStore(patternsPathes).initPatternsPathes(m_isFirstLaunch); }

void Common::updatePatternsPathes(const std::string& name) {
    FavoritesStore(patternsPathes).updatePatternsPathes(name);
}

bool Common::removePatternFromPathes(const std::string& name, int* error) {
    return FavoritesStore(patternsPathes).removePatternFromPathes(name, error);
}

FavoritesStore::Saved Common::saveFavorite(const WordsData& result, bool writeResult) {
    return FavoritesStore(patternsPathes).saveFavorite(result, writeResult);
}

void Common::writeParseData() { FavoritesStore(patternsPathes).writeParseData(); }

int Common::getTwisterTypeForLetter(const std::string& choice) const { return ::getTwisterTypeForLetter(choice); }

std::vector<std::string> Common::getPatternsForType(int kind, const std::string& text) const {
    return ::getPatternsForType(kind, text);
}
