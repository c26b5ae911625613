#include "menu/MainScene.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "app/Common.h"
#include "platform/HostServices.h"
#include "ui/CaptionButton.h"
#include "ui/Navigation.h"
#include "ui/PopUp.h"
#include "ui/ScreenParts.h"

bool MainScene::init() {
    if (!pf::Layer::init()) return false;
    setName("MainScene");
    Common* common = Common::getInstance();
    const pf::Vec2 top = common->getLayoutPosition("mainBorderTop");
    const pf::Vec2 bottom = common->getLayoutPosition("trainingBorderBottom");

    auto settings = makeButton(img::MENU, "MainMenuSettings", [this] { onMenu(); });
    if (!settings) return false;
    settings->setPosition(common->getLayoutPosition("menuButton"));
    addChild(settings);
    auto borders = makeRules({top.y + 4, bottom.y - 4});
    borders->setName("MainMenuBorders");
    addChild(borders);
    if (!addMainButtons(top, top.y - bottom.y)) return false;
    auto back = makeButton(img::BACK, "MainMenuBack", [this] { onExitButton(); });
    if (!back) return false;
    back->setPosition(common->getLayoutPosition("backButton"));
    addChild(back);
    return true;
}

namespace {

// The main buttons, top to bottom. Each entry is all a button needs: they
// share the band between the rules evenly, whatever their number.
struct MainMenuEntry {
    const img::ImageSet& images;
    const char* name;
    const char* caption;
    int target;  // the e_scene_type the button opens in place of the menu
};

const std::vector<MainMenuEntry>& mainMenuEntries() {
    static const std::vector<MainMenuEntry> entries = {
        {img::MENU_FAVORITES, "MainMenuFavorites", "Избранное", SCENE_FAVORITES},
        {img::MENU_NEW_PATTERN, "MainMenuNewPattern", "Новый шаблон", SCENE_BUILDER},
        {img::MENU_TWISTERS, "MainMenuTwisters", "Скороговорки", SCENE_TWISTERS},
        {img::MENU_LIGURIA, "MainMenuLiguria", "Лигурия", SCENE_LIGURIA},
        {img::MENU_PROGRESS, "MainMenuProgress", "Прогресс", SCENE_PROGRESS},
    };
    return entries;
}

// A button takes at most this share of its part of the band, so that the
// buttons never touch however many there are.
constexpr float kButtonShareOfPitch = 0.8f;

}  // namespace

bool MainScene::addMainButtons(const pf::Vec2& top, float bandHeight) {
    const std::vector<MainMenuEntry>& entries = mainMenuEntries();
    const VisibleArea area = VisibleArea::current();
    // Each button sits in the middle of its equal part of the band.
    const float pitch = bandHeight / static_cast<float>(entries.size());
    std::vector<pf::Ptr<pf::Button>> buttons;
    // NOTE: top comes from the layout and already holds the visible origin;
    // adding origin.y again would lift the buttons out of the band on a frame
    // wider than the design (landscape), where that origin is not 0.
    float y = top.y - pitch / 2;
    float widest = 0, tallest = 0;
    for (const MainMenuEntry& entry : entries) {
        pf::Ptr<pf::Button> button = CaptionButton::create(entry.images, entry.caption, caption::MAIN_MENU);
        if (!button) return false;
        button->setName(entry.name);
        // The button is our child, so it cannot outlive us; a raw this is safe.
        button->addClickEventListener([this, target = entry.target](pf::Widget*) { replaceWith(target); });
        button->setPosition(area.centre().x, y);
        addChild(button);
        y -= pitch;
        widest = std::max(widest, button->getContentSize().width);
        tallest = std::max(tallest, button->getContentSize().height);
        buttons.push_back(button);
    }
    float scale = 1;
    if (widest > 0.9f * area.width()) scale = 0.9f * area.width() / widest;
    if (tallest * scale > kButtonShareOfPitch * pitch) scale = kButtonShareOfPitch * pitch / tallest;
    if (scale < 1)
        for (const auto& button : buttons) button->setScale(scale);
    return true;
}

void MainScene::replaceWith(int type) {
    navigate([type] { return Navigation::open(type, OpenMode::REPLACE); });
}

void MainScene::onMenu() { openSettings(); }

void MainScene::onExitButton() {
    auto popUp = PopUp::create();
    if (!popUp) return;
    popUp->setupMessage("Закрыть приложение?");
    std::weak_ptr<PopUp> weak = popUp;
    popUp->setupYesCallback([weak](pf::Widget*) {
        auto self = weak.lock();
        assert(self &&
               "MainScene: the exit question's yes action ran without its pop-up; only its own yes button may "
               "run it");
        if (self) self->close();
        pf::Utility::minimizeApp();
    });
    addChild(popUp);
}
