#include "ui/Navigation.h"

#include <algorithm>

#include "app/Common.h"
#include "app/Constants.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "ui/SceneNames.h"

namespace {

// Every scene but the settings, which leave previousScene and currentScene alone.
bool isSceneType(int type) { return type > SCENE_NONE && type != SCENE_SETTINGS; }

void recordSwitch(int type) {
    if (!isSceneType(type)) return;
    Common* common = Common::getInstance();
    common->previousScene = common->currentScene;
    common->currentScene = type;
}

}  // namespace

Navigation& Navigation::instance() {
    static Navigation navigation;
    return navigation;
}

void Navigation::registerScene(int type, Creator creator) { instance().m_creators[type] = std::move(creator); }

bool Navigation::isRegistered(int type) { return instance().m_creators.count(type) != 0; }

void Navigation::reset() {
    instance().m_creators.clear();
    instance().m_records.clear();
}

const char* Navigation::describe(int type) { return SceneNames::of(type).log; }

const Navigation::Record* Navigation::find(const pf::Scene* scene) {
    // Records of freed scenes go first, so a new scene at a reused address
    // cannot inherit them.
    std::erase_if(m_records, [](const Record& record) { return record.scene.expired(); });
    if (!scene) return nullptr;
    for (const Record& record : m_records)
        if (record.scene.lock().get() == scene) return &record;
    return nullptr;
}

void Navigation::remember(const pf::Ptr<pf::Scene>& scene, int type, bool pushed) {
    find(nullptr);
    m_records.push_back({scene, type, pushed});
}

pf::Ptr<pf::Scene> Navigation::build(const SceneRequest& request) {
    const auto creator = instance().m_creators.find(request.type);
    if (creator == instance().m_creators.end() || !creator->second) {
        // The launch registers every scene type; only a test's own registry
        // can lack one.
        pf::log("no scene is registered for the %s", describe(request.type));
        return nullptr;
    }
    pf::Ptr<pf::Scene> scene = creator->second(request);
    if (!scene) pf::log("the %s could not be built", describe(request.type));
    return scene;
}

bool Navigation::open(const SceneRequest& request, OpenMode mode) {
    pf::Director* director = pf::Director::getInstance();
    if (director->getSceneStackSize() == 0) return start(request);
    // NOTE: the switch is recorded before the creator runs: a scene's set-up
    // reads previousScene to learn its opener (the trainer's "open_from").
    // A creator that fails leaves both ids as they were.
    Common* common = Common::getInstance();
    const int previous = common->previousScene;
    const int current = common->currentScene;
    recordSwitch(request.type);
    auto scene = build(request);
    if (!scene) {
        common->previousScene = previous;
        common->currentScene = current;
        return false;
    }
    instance().remember(scene, request.type, mode == OpenMode::PUSH);
    auto transition = pf::TransitionMoveInR::create(TRANSITION_SECONDS, scene);
    if (mode == OpenMode::PUSH) director->pushScene(transition);
    else director->replaceScene(transition);
    return true;
}

bool Navigation::start(const SceneRequest& request) {
    auto scene = build(request);
    if (!scene) return false;
    instance().remember(scene, request.type, false);
    pf::Director::getInstance()->runWithScene(scene);
    return true;
}

bool Navigation::isTopPushed() {
    pf::Director* director = pf::Director::getInstance();
    const Record* record = instance().find(director->getSceneOnTop());
    return record && record->pushed && director->getSceneStackSize() > 1;
}

int Navigation::topType() {
    const Record* record = instance().find(pf::Director::getInstance()->getSceneOnTop());
    return record ? record->type : 0;
}

bool Navigation::popPushed() {
    if (!isTopPushed()) return false;
    pf::Director* director = pf::Director::getInstance();
    const bool leavingScene = isSceneType(topType());
    director->popScene();
    // Closing the settings uncovers the scene that opened them, which is
    // still the current one.
    if (leavingScene) recordSwitch(topType());
    return true;
}

bool Navigation::goBack(int fallback) {
    if (popPushed()) return true;
    return open(fallback, OpenMode::REPLACE);
}
