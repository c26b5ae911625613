// MainScene: the home screen with the main buttons (favorites, new pattern,
// tongue twisters, liguria; one entry each in MainScene.cpp), the settings and
// back buttons, and the exit confirmation on the back key.
#pragma once

#include "app/Constants.h"
#include "ui/Screen.h"

class MainScene : public Screen<MainScene> {
    PF_NODE_TYPE(MainScene)
    void onMenu();
    void onExitButton();

    int sceneType() const override { return SCENE_MAIN_MENU; }

protected:
    MainScene() = default;
    bool init() override;
    void onBack() override { onExitButton(); }

private:
    bool addMainButtons(const pf::Vec2& top, float bandHeight);
    // Replaces the menu with the scene of the type (busy meanwhile).
    void replaceWith(int type);
};
