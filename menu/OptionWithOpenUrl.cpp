#include "menu/OptionWithOpenUrl.h"

#include "app/Common.h"
#include "app/Constants.h"
#include "app/LogEvent.h"
#include "menu/OptionWithCheckBox.h"
#include "platform/Application.h"
#include "platform/Director.h"
#include "ui/Arrangement.h"
#include "ui/InfoPopUp.h"

pf::Ptr<OptionWithOpenUrl> OptionWithOpenUrl::create() {
    auto row = pf::createNode<OptionWithOpenUrl>();
    if (row) row->setupCallback();
    return row;
}

bool OptionWithOpenUrl::init() {
    if (!pf::Widget::init()) return false;
    const pf::Size visible = readableColumn(VisibleArea::current()).size;
    const float fontSize = Common::getInstance()->optionFontSize;
    m_label = pf::Label::createWithTTF("Тест", FONT_LIGHT, fontSize, pf::Size::ZERO, pf::TextHAlignment::LEFT,
                                       pf::TextVAlignment::CENTER);
    if (!m_label) return false;
    m_label->setName("OptionLabel");
    m_label->enableUnderline(true);
    m_label->setOverflow(pf::Label::Overflow::SHRINK);
    m_label->setAnchorPoint(pf::Vec2(0, 0.5f));
    m_label->setTextColor(pf::Color4B(COLOR_GREY, 255));
    addChild(m_label);
    setAnchorPoint(pf::Vec2(0.5f, 1));
    fitColumn(visible);
    return true;
}

void OptionWithOpenUrl::fitColumn(const pf::Size& column) {
    // NOTE: the line's height as a sample line has it in this window: a text
    // renders to whole pixels of the frame, so the height changes a little
    // with the window, and the row is as high as one made in it.
    auto sample = pf::Label::createWithTTF("Тест", FONT_LIGHT, m_label->getFontSize(), pf::Size::ZERO,
                                           pf::TextHAlignment::LEFT, pf::TextVAlignment::CENTER);
    const float lineHeight = sample ? sample->getContentSize().height : m_label->getDimensions().height;
    m_label->setDimensions(0.8f * column.width, lineHeight);
    m_label->setPositionX(0.02f * column.width);
    const float height = lineHeight + 0.02f * column.height;
    m_label->setPositionY(height / 2);
    setContentSize(pf::Size(column.width, height));
    if (pf::Node* old = getChildByName("OptionUnderline")) removeChild(old);
    OptionWithCheckBox::drawUnderline(*this);
}

void OptionWithOpenUrl::setupUrl(const std::string& url, const std::string& text) {
    m_url = url;
    m_label->setString(text);
}

void OptionWithOpenUrl::setupAnalyticsEventName(const std::string& name) { m_analyticsEvent = name; }

void OptionWithOpenUrl::setupAction(const std::string& text, std::function<void()> action) {
    m_label->setString(text);
    m_action = std::move(action);
}

void OptionWithOpenUrl::setupCallback() {
    auto listener = pf::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The label is our child and the listener goes with it; a raw this is safe.
    listener->onTouchBegan = [this](pf::Touch* touch, pf::Event*) { return onLabelTouched(touch); };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, m_label.get());
}

namespace {

// Without a browser the page is still there to read: the notice says where.
// It goes on the running scene, since a late answer may come after the
// settings have closed.
void showNoBrowserNotice(const std::string& url) {
    pf::Scene* scene = pf::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // The folder and the file on lines of their own: a long path would
    // otherwise be broken in the middle of the file's name.
    const std::string path = pf::Application::filePathOfURL(url);
    std::string where = path.empty() ? url : path;
    if (const size_t slash = where.rfind('/'); !path.empty() && slash != std::string::npos)
        where = where.substr(0, slash + 1) + "\n" + where.substr(slash + 1);
    const pf::Size visible = readableColumn(VisibleArea::current()).size;
    auto notice = InfoPopUp::create("Браузер не найден. Откройте страницу сами:\n" + where,
                                    Common::getInstance()->popupFontSize, pf::Size(0.9f * visible.width, 0));
    if (!notice) return;
    notice->setName("NoBrowserNotice");
    scene->addChild(notice, 100);
}

}  // namespace

bool OptionWithOpenUrl::onLabelTouched(pf::Touch* touch) {
    const pf::Vec2 inRow = convertToNodeSpace(touch->getLocation());
    if (!m_label->getBoundingBox().containsPoint(inRow)) return false;
    if (m_action) {
        m_action();
        return true;
    }
    if (m_url.empty()) return true;
    if (!m_analyticsEvent.empty()) LogEvent(m_analyticsEvent);
    const std::string url = m_url;
    if (!pf::Application::getInstance().openURL(url, [url] { showNoBrowserNotice(url); })) showNoBrowserNotice(url);
    return true;
}
