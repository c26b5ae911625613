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

namespace {

// The main buttons, in reading order. Each entry is all a button needs: they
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
// At most this share of its column's width, so that neighbours keep apart.
constexpr float kButtonShareOfColumn = 0.9f;
// A wide window's part for the menu, in heights (as the favorites' and the
// progress screen's), and its columns of buttons.
constexpr float kLandscapePartHeights = 1.5f;
constexpr int kLandscapeColumns = 2;
// How far the buttons may grow in a wide part: the pictures are drawn for
// the largest design (2048 points high), so at one and a half times they are
// still drawn from more pixels than they cover in a window up to 1365 px high.
constexpr float kLargestLandscapeScale = 1.5f;

}  // namespace

bool MainScene::init() {
    if (!pf::Layer::init()) return false;
    setName("MainScene");
    m_settings = makeButton(img::MENU, "MainMenuSettings", [this] { onMenu(); });
    if (!m_settings) return false;
    addChild(m_settings);
    m_borders = makeRules({});
    m_borders->setName("MainMenuBorders");
    addChild(m_borders);
    if (!addMainButtons()) return false;
    m_back = makeButton(img::BACK, "MainMenuBack", [this] { onExitButton(); });
    if (!m_back) return false;
    addChild(m_back);
    layOut();
    return true;
}

bool MainScene::addMainButtons() {
    for (const MainMenuEntry& entry : mainMenuEntries()) {
        pf::Ptr<pf::Button> button = CaptionButton::create(entry.images, entry.caption, caption::MAIN_MENU);
        if (!button) return false;
        button->setName(entry.name);
        // The button is our child, so it cannot outlive us; a raw this is safe.
        button->addClickEventListener([this, target = entry.target](pf::Widget*) { replaceWith(target); });
        addChild(button);
        m_mainButtons.push_back(button);
    }
    return true;
}

void MainScene::layOut() {
    Common* common = Common::getInstance();
    const VisibleArea area = VisibleArea::current();
    const VisibleArea part = area.isLandscape() ? area.centredColumn(kLandscapePartHeights * area.height()) : area;
    const pf::Vec2 top = common->getLayoutPosition("mainBorderTop");
    const pf::Vec2 bottom = common->getLayoutPosition("trainingBorderBottom");
    m_settings->setPosition(common->getLayoutPosition("menuButton"));
    redrawRules(*m_borders, {top.y + 4, bottom.y - 4}, part.left(), part.right());
    placeMainButtons(part, top.y, top.y - bottom.y);
    m_back->setPosition(common->getLayoutPosition("backButton"));
}

// Upright, one column; in a wide part, kLandscapeColumns columns filled row
// by row, a last row with fewer buttons centred. Each row sits in the middle
// of its equal part of the band, each button in the middle of its column.
void MainScene::placeMainButtons(const VisibleArea& part, float top, float bandHeight) {
    const size_t count = m_mainButtons.size();
    const size_t columns = part.isLandscape() ? std::min<size_t>(kLandscapeColumns, count) : 1;
    const size_t rows = (count + columns - 1) / columns;
    const float pitch = bandHeight / static_cast<float>(rows);
    const float columnWidth = part.width() / static_cast<float>(columns);
    // NOTE: top comes from the layout and already holds the visible origin;
    // adding origin.y again would lift the buttons out of the band on a frame
    // wider than the design (landscape), where that origin is not 0.
    float y = top - pitch / 2;
    float widest = 0, tallest = 0;
    for (size_t first = 0; first < count; first += columns) {
        const size_t inRow = std::min(columns, count - first);
        for (size_t i = 0; i < inRow; ++i) {
            // The row's buttons stand round the part's middle, a column apart.
            const float column = static_cast<float>(i) - static_cast<float>(inRow - 1) / 2;
            pf::Button& button = *m_mainButtons[first + i];
            button.setPosition(part.centre().x + column * columnWidth, y);
            widest = std::max(widest, button.getContentSize().width);
            tallest = std::max(tallest, button.getContentSize().height);
        }
        y -= pitch;
    }
    // Upright, the buttons keep their size where they fit; in a wide part
    // they grow to fill their cells, as far as their pictures stay sharp.
    float scale = part.isLandscape() ? kLargestLandscapeScale : 1;
    if (widest * scale > kButtonShareOfColumn * columnWidth) scale = kButtonShareOfColumn * columnWidth / widest;
    if (tallest * scale > kButtonShareOfPitch * pitch) scale = kButtonShareOfPitch * pitch / tallest;
    for (const auto& button : m_mainButtons) button->setScale(scale);
}

// An open exit question follows by itself (Rearrangeable).
void MainScene::rearrange() { layOut(); }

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
