#include "ui/Screen.h"

#include "app/Common.h"
#include "app/EventNames.h"
#include "platform/Director.h"
#include "platform/FocusRing.h"
#include "ui/InfoPopUp.h"
#include "ui/Navigation.h"

ScreenBase::~ScreenBase() {
    dropSettingsListener();
    if (m_frameListener) pf::Director::getInstance()->getEventDispatcher()->removeEventListener(m_frameListener);
}

void ScreenBase::attachScreen() {
    // Behind whatever init() added.
    if (wantsBackground()) {
        m_background = Common::getInstance()->addBackground();
        addChild(m_background, -100);
    }
    auto keys = pf::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](pf::KeyCode key, pf::Event* event) {
        if (key == pf::KeyCode::BACK) onBack();
        else onKey(key, event);
    };
    keys->onWheel = [this](float notches, pf::Event*) {
        const pf::Node* front = pf::Director::getInstance()->getFocusRing()->frontRoot();
        for (const pf::Node* node = this; node; node = node->getParent()) {
            if (node != front) continue;
            onWheel(notches);
            return;
        }
    };
    // Bound to this layer, so pop-ups in front of it take the key first.
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    if (m_takesLandscape && rearrangesLive()) {
        m_frameListener = pf::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            pf::EVENT_FRAME_RESIZED, [this](pf::EventCustom*) { onFrameResized(); });
    }
}

// NOTE: a covered screen must not lay itself out now: the visible area is
// the screen in front's. It does so when it is in front again.
void ScreenBase::onFrameResized() {
    m_rearrangeDue = true;
    pf::Scene* scene = getScene();
    if (scene && pf::Director::getInstance()->getSceneOnTop() == scene) rearrangeIfDue();
}

void ScreenBase::rearrangeIfDue() {
    if (!m_rearrangeDue) return;
    pf::Scene* scene = getScene();
    if (!scene) return;
    m_rearrangeDue = false;
    if (!rearrangeForFrame(*scene, m_takesLandscape)) return;
    if (m_background) {
        removeChild(m_background.get());
        m_background = Common::getInstance()->addBackground();
        addChild(m_background, -100);
    }
    rearrange();
    rearrangeChildren(*this);
}

bool ScreenBase::navigate(const std::function<bool()>& step) {
    if (m_busy) return false;
    m_busy = true;
    if (step()) return true;
    m_busy = false;
    return false;
}

void ScreenBase::onBecameVisible() {
    m_busy = false;
    rearrangeIfDue();
    showLaunchNotices();
    onShown();
}

// NOTE: a notice is longer than the one-line messages; it stays twice as long.
void ScreenBase::showLaunchNotices() {
    if (!Common::isCreated()) return;
    for (const std::string& text : Common::getInstance()->takeLaunchNotices()) {
        const pf::Size visible = pf::Director::getInstance()->getVisibleSize();
        auto notice = InfoPopUp::create(text, Common::getInstance()->popupFontSize, pf::Size(0.8f * visible.width, 0));
        if (!notice) continue;
        notice->setName("LaunchNotice");
        notice->setupAutoClose(10.0f);
        addChild(notice);
    }
}

bool ScreenBase::openSettings() {
    return navigate([this] {
        SceneRequest request;
        request.type = SCENE_SETTINGS;
        request.opener = sceneType();
        if (!Navigation::open(request, OpenMode::PUSH)) return false;
        pf::Scene* settings = pf::Director::getInstance()->getSceneOnTop();
        m_settingsScene = std::static_pointer_cast<pf::Scene>(settings->shared_from_this());
        dropSettingsListener();
        // NOTE: several screens may have the settings open at once (one pushed
        // over another that opened them before); each listener is ours alone,
        // reacts only while the settings we pushed are in front, and is
        // removed by its handle, never by the event name.
        m_settingsListener = pf::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EVENT_CLOSE_SETTINGS, [this](pf::EventCustom*) { onSettingsClosing(); }, 1);
        return true;
    });
}

void ScreenBase::onSettingsClosing() {
    auto settings = m_settingsScene.lock();
    if (!settings || settings.get() != pf::Director::getInstance()->getSceneOnTop()) return;
    dropSettingsListener();
    m_settingsScene.reset();
    Navigation::popPushed();
    m_busy = false;
    onSettingsClosed();
}

void ScreenBase::dropSettingsListener() {
    if (!m_settingsListener) return;
    pf::Director::getInstance()->getEventDispatcher()->removeEventListener(m_settingsListener);
    m_settingsListener = nullptr;
}
