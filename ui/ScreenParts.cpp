#include "ui/ScreenParts.h"

#include "app/Common.h"
#include "platform/Director.h"
#include "platform/Scheduler.h"
#include "ui/CaptionButton.h"

VisibleArea VisibleArea::current() {
    const pf::Director* director = pf::Director::getInstance();
    return {director->getVisibleOrigin(), director->getVisibleSize()};
}

pf::Ptr<pf::DrawNode> makeRules(std::initializer_list<float> ys, float x0, float x1) {
    auto rules = pf::DrawNode::create(2);
    rules->setOpacity(64);
    redrawRules(*rules, ys, x0, x1);
    return rules;
}

void redrawRules(pf::DrawNode& rules, std::initializer_list<float> ys, float x0, float x1) {
    rules.clear();
    const pf::Color4F mark(COLOR_DARK_RED, 1);
    for (float y : ys) rules.drawLine(pf::Vec2(x0, y), pf::Vec2(x1, y), mark);
}

pf::Ptr<pf::DrawNode> makeRules(std::initializer_list<float> ys) {
    const VisibleArea area = VisibleArea::current();
    return makeRules(ys, area.left(), area.right());
}

pf::Ptr<pf::Sprite> makeVeil(const pf::Color3B& colour, uint8_t opacity) {
    const VisibleArea area = VisibleArea::current();
    auto veil = pf::Sprite::create();
    veil->setTextureRect(pf::Rect(0, 0, area.width(), area.height()));
    veil->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    veil->setPosition(area.centre());
    veil->setColor(colour);
    veil->setOpacity(opacity);
    return veil;
}

pf::Ptr<pf::EventListenerTouchOneByOne> swallowTouches(pf::Node* owner, std::function<void()> onTap) {
    auto touch = pf::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [](pf::Touch*, pf::Event*) { return true; };
    if (onTap) touch->onTouchEnded = [onTap = std::move(onTap)](pf::Touch*, pf::Event*) { onTap(); };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, owner);
    return touch;
}

pf::Ptr<pf::EventListenerKeyboard> onBackKey(pf::Node* owner, std::function<void()> onBack) {
    auto keys = pf::EventListenerKeyboard::create();
    keys->onKeyReleased = [onBack = std::move(onBack)](pf::KeyCode key, pf::Event* event) {
        if (key != pf::KeyCode::BACK) return;
        event->stopPropagation();
        onBack();
    };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, owner);
    return keys;
}

pf::Ptr<pf::Button> makeButton(const img::ImageSet& images, const std::string& name, std::function<void()> onClick) {
    auto button = pf::Button::create(images.normal, images.pressed, images.disabled);
    if (!button) return nullptr;
    button->setName(name);
    if (onClick) button->addClickEventListener([onClick = std::move(onClick)](pf::Widget*) { onClick(); });
    return button;
}

pf::Ptr<pf::Button> makeFramedButton(const pf::Ptr<pf::Label>& label, const pf::Size& box) {
    auto button = pf::Button::create();
    if (!button || !label) return nullptr;
    label->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    button->addChild(pf::DrawNode::create(2.f));
    button->addChild(label);
    reframeButton(*button, box);
    return button;
}

void reframeButton(pf::Button& button, const pf::Size& box) {
    button.setContentSize(box);
    for (const auto& child : button.getChildren()) {
        if (auto* label = pf::nodeCast<pf::Label>(child.get())) label->setPosition(box.width / 2, box.height / 2);
        auto* frame = pf::nodeCast<pf::DrawNode>(child.get());
        if (!frame) continue;
        const pf::Color4F ink(COLOR_DARK_RED.r / 255.f, COLOR_DARK_RED.g / 255.f, COLOR_DARK_RED.b / 255.f, 0.6f);
        frame->clear();
        frame->drawLine(pf::Vec2(0, 0), pf::Vec2(box.width, 0), ink);
        frame->drawLine(pf::Vec2(box.width, 0), pf::Vec2(box.width, box.height), ink);
        frame->drawLine(pf::Vec2(box.width, box.height), pf::Vec2(0, box.height), ink);
        frame->drawLine(pf::Vec2(0, box.height), pf::Vec2(0, 0), ink);
    }
}

pf::Ptr<pf::Button> makeCaptionButton(const img::ImageSet& images, const std::string& caption,
                                      const caption::Box& box) {
    return CaptionButton::createReadable(images, caption, box, Common::getInstance()->readableFontSize);
}

pf::Ptr<pf::Label> makeLabel(const std::string& text, const char* font, float fontSize, const pf::Color3B& colour) {
    auto label = pf::Label::createWithTTF(text, font, fontSize);
    if (label) label->setTextColor(pf::Color4B(colour, 255));
    return label;
}

void removeDeferred(pf::Node* node) {
    if (!node || !node->getParent()) return;
    pf::Ptr<pf::Node> keep = node->shared_from_this();
    node->removeFromParent();
    pf::Director::getInstance()->getScheduler()->performFunctionInMainThread([keep] {});
}
