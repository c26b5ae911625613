#include "menu/MainScene.h"

#include <algorithm>

#include "app/Common.h"
#include "app/Constants.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/HostServices.h"
#include "platform/Log.h"
#include "ui/PopUp.h"

MainScene* MainScene::s_instance = nullptr;

pf::Ptr<pf::Scene> MainScene::createScene() {
    auto scene = pf::Scene::create();
    auto menu = create();
    if (!scene || !menu) return nullptr;
    scene->addChild(menu);
    return scene;
}

pf::Ptr<MainScene> MainScene::create() { return pf::createNode<MainScene>(); }

MainScene* MainScene::getInstance() { return s_instance; }

MainScene::~MainScene() {
    if (s_instance == this) s_instance = nullptr;
    unscheduleAllCallbacks();
    pf::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners("EVENT_CLOSE_SETTINGS");
}

bool MainScene::init() {
    if (!pf::Layer::init()) return false;
    s_instance = this;
    setName("MainScene");
    Common* common = Common::getInstance();
    addChild(common->addBackground());

    const pf::Vec2 top = common->getLayoutPosition("mainBorderTop", true);
    const pf::Vec2 bottom = common->getLayoutPosition("trainingBorderBottom", true);
    const float bandHeight = top.y - bottom.y;

    if (!addButton("MainMenuSettings", "res/buttons/menu_normal.png", "res/buttons/menu_pressed.png",
                   &MainScene::onMenu))
        return false;
    getChildByName("MainMenuSettings")->setPosition(common->getLayoutPosition("menuButton", true));
    addBorders(top, bottom);
    if (!addMainButtons(top, bandHeight)) return false;
    if (!addButton("MainMenuBack", "res/buttons/back_normal.png", "res/buttons/back_pressed.png",
                   &MainScene::onExitButton))
        return false;
    getChildByName("MainMenuBack")->setPosition(common->getLayoutPosition("backButton", true));

    auto keys = pf::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](pf::KeyCode key, pf::Event* event) { onKeyReleased(key, event); };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

pf::Ptr<pf::Button> MainScene::addButton(const char* name, const char* normal, const char* pressed,
                                         void (MainScene::*handler)()) {
    auto button = pf::Button::create(normal, pressed);
    if (!button) return nullptr;
    button->setName(name);
    // The button is our child, so it cannot outlive us; a raw this is safe.
    button->addClickEventListener([this, handler](pf::Widget*) { (this->*handler)(); });
    addChild(button);
    return button;
}

void MainScene::addBorders(const pf::Vec2& top, const pf::Vec2& bottom) {
    const float width = pf::Director::getInstance()->getVisibleSize().width;
    auto borders = pf::DrawNode::create(2);
    borders->setName("MainMenuBorders");
    borders->setOpacity(64);
    const pf::Color4F mark(COLOR_DARK_RED, 1);
    borders->drawLine(pf::Vec2(top.x, top.y + 4), pf::Vec2(top.x + width, top.y + 4), mark);
    borders->drawLine(pf::Vec2(bottom.x, bottom.y - 4), pf::Vec2(bottom.x + width, bottom.y - 4), mark);
    addChild(borders);
}

bool MainScene::addMainButtons(const pf::Vec2& top, float bandHeight) {
    struct Entry {
        const char* name;
        const char* normal;
        const char* pressed;
        void (MainScene::*handler)();
    };
    static const Entry entries[] = {
        {"MainMenuFavorites", "res/MainMenu/favorits_normal.png", "res/MainMenu/favorits_pressed.png",
         &MainScene::onFavorites},
        {"MainMenuNewPattern", "res/MainMenu/new_pattern_normal.png", "res/MainMenu/new_pattern_pressed.png",
         &MainScene::onNewPattern},
        {"MainMenuTwisters", "res/MainMenu/twisters_normal.png", "res/MainMenu/twisters_pressed.png",
         &MainScene::onTwisters},
        {"MainMenuLiguria", "res/MainMenu/liguria_normal.png", "res/MainMenu/liguria_pressed.png",
         &MainScene::onLiguria},
    };
    auto* director = pf::Director::getInstance();
    const pf::Size visible = director->getVisibleSize();
    const pf::Vec2 origin = director->getVisibleOrigin();

    std::vector<pf::Ptr<pf::Button>> buttons;
    // NOTE: top comes from the layout and already holds the visible origin;
    // adding origin.y again would lift the buttons out of the band on a frame
    // wider than the design (landscape), where that origin is not 0.
    float y = top.y - bandHeight / 8;
    float widest = 0;
    for (const Entry& entry : entries) {
        auto button = addButton(entry.name, entry.normal, entry.pressed, entry.handler);
        if (!button) return false;
        button->setPosition(origin.x + visible.width / 2, y);
        y -= bandHeight / 4;
        widest = std::max(widest, button->getContentSize().width);
        buttons.push_back(button);
    }
    if (widest > 0.9f * visible.width) {
        const float scale = 0.9f * visible.width / widest;
        for (const auto& button : buttons) button->setScale(scale);
    }
    return true;
}

void MainScene::notAvailable(const char* what) {
    // FIXME: the favorites, builder, trainer and settings scenes are not part
    // of this build yet; their issues wire them in here.
    pf::log("scene not available yet: %s", what);
}

void MainScene::onFavorites() {
    if (m_busy) return;
    notAvailable("favorites");
}

void MainScene::onNewPattern() {
    if (m_busy) return;
    notAvailable("pattern builder");
}

void MainScene::onTwisters() {
    if (m_busy) return;
    notAvailable("twister trainer");
}

void MainScene::onLiguria() {
    if (m_busy) return;
    notAvailable("liguria trainer");
}

void MainScene::onMenu() {
    if (m_busy) return;
    notAvailable("settings");
}

void MainScene::onExitButton() {
    auto popUp = PopUp::create(0, "");
    if (!popUp) return;
    popUp->setName("ExitPopUp");
    popUp->setupMessage("Закрыть приложение?");
    std::weak_ptr<PopUp> weak = popUp;
    popUp->setupYesCallback([weak](pf::Widget*) {
        if (auto self = weak.lock()) self->close();
        pf::log("here");
        pf::Utility::minimizeApp();
    });
    addChild(popUp);
}

void MainScene::onKeyReleased(pf::KeyCode key, pf::Event* /*event*/) {
    if (key == pf::KeyCode::BACK) onExitButton();
}

void MainScene::onBecameVisible() { m_busy = false; }
