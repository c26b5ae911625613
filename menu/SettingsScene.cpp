#include "menu/SettingsScene.h"

#include <map>

#include "app/Common.h"
#include "app/Constants.h"
#include "app/EventNames.h"
#include "app/LogEvent.h"
#include "menu/LinkAddresses.h"
#include "menu/OptionWithCheckBox.h"
#include "menu/OptionWithOpenUrl.h"
#include "platform/Director.h"
#include "platform/HostServices.h"
#include "platform/Label.h"
#include "platform/Widget.h"
#include "ui/Arrangement.h"
#include "ui/SceneNames.h"
#include "ui/ScreenParts.h"

namespace {

void addLinkRows(SettingsRows& rows) {
    rows.addLinkRow(linkAddressFor(PRIVACY_POLICY_PAGE), "Политика конфиденциальности", "tap_read_policy");
    rows.addLinkRow(linkAddressFor(ABOUT_PAGE), "Оценить приложение", "tap_rate_us");
}

void addBuilderRows(SettingsRows& rows) {
    rows.addBoundRow("standart_keyboard", "Использовать стандартную клавиатуру");
}

std::map<int, SettingsSection>& sections() {
    static std::map<int, SettingsSection> table = {
        {SCENE_BUILDER, addBuilderRows},
        {SCENE_FAVORITES, addLinkRows},
        {SCENE_MAIN_MENU, addLinkRows},
    };
    return table;
}

}  // namespace

void SettingsScene::setSection(int opener, SettingsSection section) { sections()[opener] = section; }

SettingsScene::~SettingsScene() {
    if (m_timersPaused) Common::getInstance()->pauseTimersInstances(false);
}

bool SettingsScene::init(int opener) {
    if (!pf::Layer::init()) return false;
    setName("SettingsScene");
    m_opener = opener;
    Common* common = Common::getInstance();
    common->pauseTimersInstances(true);
    m_timersPaused = true;

    // The version takes the place of the menu button.
    m_version = pf::Label::createWithTTF(common->getVersion(), FONT_LIGHT, common->labelFontSize, pf::Size::ZERO,
                                         pf::TextHAlignment::CENTER, pf::TextVAlignment::CENTER);
    if (!m_version) return false;
    m_version->setName("SettingsVersion");
    m_version->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    m_version->setTextColor(pf::Color4B(COLOR_GREY, 255));
    addChild(m_version);

    // The button is our child, so it cannot outlive us; a raw this is safe.
    m_back = makeButton(img::BACK, "SettingsBack", [this] { closeScene(); });
    if (!m_back) return false;
    addChild(m_back);

    m_borders = pf::DrawNode::create(2);
    m_borders->setOpacity(64);
    m_borders->setName("SettingsBorders");
    addChild(m_borders);

    m_list = pf::ListView::create();
    m_list->setName("SettingsList");
    m_list->setItemsMargin(1);
    m_list->setGravity(pf::ListView::Gravity::CENTER_HORIZONTAL);
    m_list->setAnchorPoint(pf::Vec2(0.5f, 1));
    addChild(m_list);
    place();

    const auto section = sections().find(opener);
    if (section != sections().end() && section->second) section->second(*this);
    LogEvent("tap_menu", "current_scene", SceneNames::of(opener).analytics);
    return true;
}

// A wide window keeps the rows in a centred column of a readable width.
void SettingsScene::place() {
    const Common* common = Common::getInstance();
    m_version->setPosition(common->getLayoutPosition("menuButton"));
    m_back->setPosition(common->getLayoutPosition("backButton"));
    const float top = common->getLayoutPosition("mainBorderTop").y;
    const float bottom = common->getLayoutPosition("trainingBorderBottom").y;
    const VisibleArea column = readableColumn(VisibleArea::current());
    redrawRules(*m_borders, {top + 4, bottom - 4}, column.left(), column.right());
    m_list->setContentSize(pf::Size(column.width(), top - bottom));
    m_list->setPosition(column.centre().x, top);
}

// NOTE: the rows keep their heights, so the list keeps its scroll offset;
// the rows are the same nodes, so the keyboard ring stays on its row.
void SettingsScene::rearrange() {
    place();
    const pf::Size column = readableColumn(VisibleArea::current()).size;
    for (const auto& row : m_list->getItems()) {
        if (auto* option = dynamic_cast<OptionWithCheckBox*>(row.get())) option->setRowWidth(column.width);
        else if (auto* link = dynamic_cast<OptionWithOpenUrl*>(row.get())) link->fitColumn(column);
    }
    m_list->doLayout();
}

void SettingsScene::addBoundRow(const char* key, const char* text) {
    auto row = OptionWithCheckBox::create();
    if (!row) return;
    row->setName(std::string("Option-") + key);
    row->setupOption(key, text);
    m_list->pushBackCustomItem(row);
}

void SettingsScene::addRadioRow(const char* key, const std::string& text, int value, bool deselectable) {
    auto row = OptionWithRadioButton::create();
    if (!row) return;
    row->setName(std::string("Option-") + key + "-" + std::to_string(value));
    auto& group = m_radioGroups[key];
    if (!group) group = std::make_shared<OptionWithRadioButton::Group>();
    row->setupRadio(group, key, text, value);
    row->setDeselectable(deselectable);
    group->push_back(row.get());
    m_list->pushBackCustomItem(row);
}

const OptionWithRadioButton::Group& SettingsScene::getRadioGroup(const std::string& key) const {
    static const OptionWithRadioButton::Group none;
    const auto found = m_radioGroups.find(key);
    return found != m_radioGroups.end() ? *found->second : none;
}

void SettingsScene::addLinkRow(const std::string& url, const char* text, const char* event) {
    auto row = OptionWithOpenUrl::create();
    if (!row) return;
    row->setName(std::string("Link-") + event);
    row->setupUrl(url, text);
    row->setupAnalyticsEventName(event);
    m_list->pushBackCustomItem(row);
}

void SettingsScene::addActionRow(const char* name, const char* text, std::function<void()> action) {
    auto row = OptionWithOpenUrl::create();
    if (!row) return;
    row->setName(std::string("Action-") + name);
    row->setupAction(text, std::move(action));
    m_list->pushBackCustomItem(row);
}

void SettingsScene::closeScene() {
    if (m_closing) return;
    m_closing = true;
    pf::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(EVENT_CLOSE_SETTINGS);
}
