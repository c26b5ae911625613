// MainScene: the home screen with the main buttons (favorites, new pattern,
// tongue twisters, liguria, progress; one entry each in MainScene.cpp), the
// settings and back buttons, and the exit confirmation on the back key.
//
// Upright, the main buttons are one column between the two rules. A wide
// window (ui/Arrangement.h) gives them a centred part one and a half heights
// wide, in two columns read row by row (a last lone button in the middle),
// with back and settings at the window's top corners. A window resized across
// the threshold re-lays the same buttons, and an open exit question, in place.
#pragma once

#include <vector>

#include "app/Constants.h"
#include "platform/DrawNode.h"
#include "ui/Screen.h"

class MainScene : public Screen<MainScene> {
    PF_NODE_TYPE(MainScene)
    static constexpr bool kTakesLandscape = true;

    void onMenu();
    void onExitButton();

    int sceneType() const override { return SCENE_MAIN_MENU; }

protected:
    MainScene() = default;
    bool init() override;
    void onBack() override { onExitButton(); }
    bool rearrangesLive() const override { return true; }
    void rearrange() override;

private:
    bool addMainButtons();
    // Places every part for VisibleArea::current().
    void layOut();
    void placeMainButtons(const VisibleArea& part, float top, float bandHeight);
    // Replaces the menu with the scene of the type (busy meanwhile).
    void replaceWith(int type);

    pf::Ptr<pf::Button> m_settings;
    pf::Ptr<pf::Button> m_back;
    pf::Ptr<pf::DrawNode> m_borders;
    std::vector<pf::Ptr<pf::Button>> m_mainButtons;
};
