#include "menu/MainScene.h"

#include <algorithm>
#include <vector>

#include "app/Common.h"
#include "platform/HostServices.h"
#include "platform/Log.h"
#include "ui/CaptionButton.h"
#include "ui/Navigation.h"
#include "ui/PopUp.h"
#include "ui/ScreenParts.h"

bool MainScene::init() {
    if (!pf::Layer::init()) return false;
    setName("MainScene");
    Common* common = Common::getInstance();
    const pf::Vec2 top = common->getLayoutPosition("mainBorderTop", true);
    const pf::Vec2 bottom = common->getLayoutPosition("trainingBorderBottom", true);

    auto settings = makeButton(img::MENU, "MainMenuSettings", [this] { onMenu(); });
    if (!settings) return false;
    settings->setPosition(common->getLayoutPosition("menuButton", true));
    addChild(settings);
    auto borders = makeRules({top.y + 4, bottom.y - 4});
    borders->setName("MainMenuBorders");
    addChild(borders);
    if (!addMainButtons(top, top.y - bottom.y)) return false;
    auto back = makeButton(img::BACK, "MainMenuBack", [this] { onExitButton(); });
    if (!back) return false;
    back->setPosition(common->getLayoutPosition("backButton", true));
    addChild(back);
    return true;
}

bool MainScene::addMainButtons(const pf::Vec2& top, float bandHeight) {
    struct Entry {
        const img::ImageSet& images;
        const char* name;
        const char* caption;
        void (MainScene::*handler)();
    };
    const Entry entries[] = {
        {img::MENU_FAVORITES, "MainMenuFavorites", "Избранное", &MainScene::onFavorites},
        {img::MENU_NEW_PATTERN, "MainMenuNewPattern", "Новый шаблон", &MainScene::onNewPattern},
        {img::MENU_TWISTERS, "MainMenuTwisters", "Скороговорки", &MainScene::onTwisters},
        {img::MENU_LIGURIA, "MainMenuLiguria", "Лигурия", &MainScene::onLiguria},
    };
    const VisibleArea area = VisibleArea::current();
    std::vector<pf::Ptr<pf::Button>> buttons;
    // NOTE: top comes from the layout and already holds the visible origin;
    // adding origin.y again would lift the buttons out of the band on a frame
    // wider than the design (landscape), where that origin is not 0.
    float y = top.y - bandHeight / 8;
    float widest = 0;
    for (const Entry& entry : entries) {
        // The button is our child, so it cannot outlive us; a raw this is safe.
        pf::Ptr<pf::Button> button = CaptionButton::create(entry.images, entry.caption, caption::MAIN_MENU);
        if (!button) return false;
        button->setName(entry.name);
        button->addClickEventListener([this, handler = entry.handler](pf::Widget*) { (this->*handler)(); });
        button->setPosition(area.centre().x, y);
        addChild(button);
        y -= bandHeight / 4;
        widest = std::max(widest, button->getContentSize().width);
        buttons.push_back(button);
    }
    if (widest > 0.9f * area.width()) {
        const float scale = 0.9f * area.width() / widest;
        for (const auto& button : buttons) button->setScale(scale);
    }
    return true;
}

void MainScene::replaceWith(int type) {
    navigate([type] { return Navigation::open(type, OpenMode::REPLACE); });
}

void MainScene::onFavorites() { replaceWith(SCENE_FAVORITES); }

void MainScene::onNewPattern() { replaceWith(SCENE_BUILDER); }

void MainScene::onTwisters() { replaceWith(SCENE_TWISTERS); }

void MainScene::onLiguria() { replaceWith(SCENE_LIGURIA); }

void MainScene::onMenu() { openSettings(); }

void MainScene::onExitButton() {
    auto popUp = PopUp::create(0, "");
    if (!popUp) return;
    popUp->setupMessage("Закрыть приложение?");
    std::weak_ptr<PopUp> weak = popUp;
    popUp->setupYesCallback([weak](pf::Widget*) {
        if (auto self = weak.lock()) self->close();
        pf::log("here");
        pf::Utility::minimizeApp();
    });
    addChild(popUp);
}
