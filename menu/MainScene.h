// MainScene: the home screen with the four main buttons (favorites, new
// pattern, tongue twisters, liguria), the settings and back buttons, and the
// exit confirmation on the back key.
#pragma once

#include "platform/Events.h"
#include "platform/Scene.h"
#include "platform/Widget.h"

class MainScene : public pf::Layer {
    PF_NODE_TYPE(MainScene)
    // A plain scene holding a new main menu as its only child.
    static pf::Ptr<pf::Scene> createScene();
    static pf::Ptr<MainScene> create();
    ~MainScene() override;

    // The live main menu, or nothing.
    static MainScene* getInstance();

    void onMenu();
    void onFavorites();
    void onNewPattern();
    void onTwisters();
    void onLiguria();
    void onExitButton();
    void onKeyReleased(pf::KeyCode key, pf::Event* event);

    bool isBusy() const { return m_busy; }

protected:
    MainScene() = default;
    bool init() override;
    void onBecameVisible() override;

private:
    void addBorders(const pf::Vec2& top, const pf::Vec2& bottom);
    bool addMainButtons(const pf::Vec2& top, float bandHeight);
    pf::Ptr<pf::Button> addButton(const char* name, const char* normal, const char* pressed, void (MainScene::*handler)());
    // A target scene that is not part of this build yet.
    void notAvailable(const char* what);

    static MainScene* s_instance;
    bool m_busy = false;
};
