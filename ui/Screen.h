// Screen: the base of every full-screen scene layer. It gives
//  - Screen<T>::create / createScene (a plain scene holding the new layer)
//    and T::getInstance(), the live instance, set at creation and cleared at
//    destruction;
//  - the tiled background, behind everything the subclass adds;
//  - the busy flag: navigate() runs one navigation step unless a previous one
//    is still under way, and the flag clears when the scene is visible again;
//  - the back key (Escape on a desktop) routed to onBack();
//  - openSettings(): the settings pushed over this screen, closed through
//    this screen's own "EVENT_CLOSE_SETTINGS" listener, then onSettingsClosed();
//  - the landscape arrangement (ui/Arrangement.h) for a screen that declares
//    `static constexpr bool kTakesLandscape = true;`: createScene builds it
//    over the whole frame of a wide window, and a resized frame calls
//    rearrange() while it is in front (or when it is in front again).
//
//   class HelpScene : public Screen<HelpScene> {
//       PF_NODE_TYPE(HelpScene)
//   protected:
//       bool init() override;          // builds the content; no base call needed
//       void onBack() override;
//   };
#pragma once

#include <functional>

#include "platform/Events.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "ui/Arrangement.h"

class ScreenBase : public pf::Layer {
    PF_NODE_TYPE(ScreenBase)
    ~ScreenBase() override;

    bool isBusy() const { return m_busy; }
    // Runs step unless busy. A step that changed the scene returns true and
    // leaves the screen busy until it is visible again; false clears busy.
    bool navigate(const std::function<bool()>& step);
    // Pushes the settings scene over this screen (busy meanwhile). Their
    // closing pops them, clears busy and calls onSettingsClosed().
    bool openSettings();
    bool isSettingsOpen() const { return m_settingsListener != nullptr; }

    // The e_scene_type this screen stands for (the settings learn their opener from it).
    virtual int sceneType() const { return 0; }

    // Screens that take the landscape arrangement shadow it with true.
    static constexpr bool kTakesLandscape = false;
    bool takesLandscape() const { return m_takesLandscape; }

protected:
    ScreenBase() = default;
    // Ends a navigation step that ran on and did not change the scene after
    // all (a worker that came back empty): busy clears.
    void endNavigation() { m_busy = false; }
    // Runs after init() succeeded: the background and the key listener.
    void attachScreen();
    // The back button and the back key.
    virtual void onBack() {}
    // Other released keys.
    virtual void onKey(pf::KeyCode key, pf::Event* event) {
        (void)key;
        (void)event;
    }
    // A wheel turn no list view took, while this screen is in front (no
    // pop-up or overlay over it).
    virtual void onWheel(float notches) { (void)notches; }
    // The settings this screen opened were closed: re-read what depends on them.
    virtual void onSettingsClosed() {}
    // The scene is fully on screen (after its transition, or when a scene
    // pushed over it was popped). busy is already clear.
    virtual void onShown() {}
    virtual bool wantsBackground() const { return true; }
    // A screen that takes the landscape arrangement and can lay itself out
    // again says so; the others keep the arrangement they were opened in
    // until they are opened again (in a resized window their layout stays
    // centred where it was).
    virtual bool rearrangesLive() const { return false; }
    // The frame changed the room of this screen's arrangement (a window
    // resized, maybe across the threshold): lay out again over
    // VisibleArea::current(), keeping what the user did (the page, the
    // selection). The pop-ups open over it (Rearrangeable children) follow
    // after it.
    virtual void rearrange() {}

private:
    void onBecameVisible() final;
    // The notices found at launch, over the first screen shown.
    void showLaunchNotices();
    void onSettingsClosing();
    void dropSettingsListener();
    void onFrameResized();
    void rearrangeIfDue();

    bool m_busy = false;
    bool m_takesLandscape = false;
    bool m_rearrangeDue = false;
    pf::Ptr<pf::EventListenerCustom> m_frameListener;
    pf::Ptr<pf::Sprite> m_background;
    pf::Ptr<pf::EventListenerCustom> m_settingsListener;
    std::weak_ptr<pf::Scene> m_settingsScene;

    template <class T>
    friend class Screen;
};

template <class T>
class Screen : public ScreenBase {
public:
    template <class... Args>
    static pf::Ptr<T> create(Args&&... args) {
        auto screen = pf::createNode<T>(std::forward<Args>(args)...);
        if (!screen) return nullptr;
        // The newest instance wins: a replacement is created while the scene
        // it replaces is still on stage.
        s_instance = screen.get();
        screen->m_takesLandscape = T::kTakesLandscape;
        screen->attachScreen();
        return screen;
    }
    template <class... Args>
    static pf::Ptr<pf::Scene> createScene(Args&&... args) {
        const ArrangedScene arranged(T::kTakesLandscape);
        const pf::Ptr<pf::Scene>& scene = arranged.scene();
        auto screen = create(std::forward<Args>(args)...);
        if (!scene || !screen) return nullptr;
        scene->addChild(screen);
        return scene;
    }
    // The live instance, or nothing.
    static T* getInstance() { return static_cast<T*>(s_instance); }

protected:
    Screen() = default;
    // NOTE: compared as the base: while this destructor runs the object is no
    // longer a T, and a cast to T* here is undefined (UBSan's vptr check).
    ~Screen() override {
        if (s_instance == this) s_instance = nullptr;
    }

private:
    static inline ScreenBase* s_instance = nullptr;
};
