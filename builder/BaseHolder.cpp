#include "builder/BaseHolder.h"

#include "app/Constants.h"
#include "app/TextUtils.h"
#include "platform/Director.h"
#include "platform/Log.h"

namespace {

constexpr const char* TILE_IMAGE = "res/Syllable/baseHolder.png";
constexpr const char* WIDE_IMAGE = "res/Syllable/baseHolder_wide.png";
constexpr const char* BIG_IMAGE = "res/Syllable/baseHolder_big.png";
constexpr float LABEL_SIZE_RATIO = 0.72f;
// Of the tile's width: the face inside the border, with a little air. The
// room is measured by the letter's advance; the tail of Щ and the bowl of Ы
// reach past it, so the room is narrower than the face.
constexpr float MAX_LABEL_WIDTH_RATIO = 0.7f;

}  // namespace

pf::Ptr<BaseHolder> BaseHolder::create(const std::string& text, e_syllable_element_type kind, float width, bool wide) {
    return pf::createNode<BaseHolder>(text, kind, width, wide);
}

bool BaseHolder::init(const std::string& text, e_syllable_element_type kind, float width, bool wide) {
    if (!pf::Layer::init()) return false;
    setName("baseHolder");
    setCascadeOpacityEnabled(true);
    setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    m_kind = kind;
    setupContainer(width, wide);
    if (!m_container || !m_raised) return false;
    setupContent(text);
    return m_label != nullptr;
}

void BaseHolder::setupContainer(float width, bool wide) {
    m_wide = wide;
    if (!m_container) {
        m_container = pf::Sprite::create(wide ? WIDE_IMAGE : TILE_IMAGE);
        m_raised = pf::Sprite::create(wide ? BIG_IMAGE : WIDE_IMAGE);
        if (!m_container || !m_raised) return;
        m_container->setName("baseHolderContainer");
        m_raised->setName("baseHolderRaised");
        if (!wide) m_raised->setRotation(90);
        m_raised->setVisible(false);
        addChild(m_container);
        addChild(m_raised);
    }
    const pf::Size image = m_container->getContentSize();
    if (width > 0 && image.width > 0) {
        m_tileWidth = wide ? 2 * width : width;
        m_tileScale = m_tileWidth / image.width;
        m_container->setScale(m_tileScale);
        m_raised->setScale(m_tileScale);
    }
    setContentSize(image * m_tileScale);
    placeChildren();
}

pf::Vec2 BaseHolder::centre() const {
    const pf::Size& size = getContentSize();
    return pf::Vec2(size.width / 2, size.height / 2);
}

void BaseHolder::placeChildren() {
    const pf::Vec2 c = centre();
    const float restingHeight = m_container->getContentSize().height;
    m_container->setPosition(c);
    m_raised->setPosition(c + pf::Vec2(0, 0.5f * restingHeight));
    if (m_label) m_label->setPosition(c + pf::Vec2(0, m_under ? restingHeight : 0));
}

void BaseHolder::setupContent(const std::string& text) {
    if (text == m_content) pf::log("Warning content the same");
    m_content = text;
    if (!m_label) {
        const float size = LABEL_SIZE_RATIO * getContentSize().height;
        m_label = pf::Label::createWithTTF("", FONT_BOLD, size, pf::Size::ZERO, pf::TextHAlignment::CENTER,
                                           pf::TextVAlignment::CENTER);
        if (!m_label) return;
        m_label->setName("baseHolderLabel");
        m_label->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
        m_label->setTextColor(pf::Color4B(m_color, 255));
        addChild(m_label);
        placeChildren();
    }
    m_label->setString(s2uppercase(m_content, false));
    // NOTE: at 0.72 of the height the widest letters (Щ, Ю) run over the
    // tile's border; they are narrowed to stay inside its face.
    const float room = MAX_LABEL_WIDTH_RATIO * getContentSize().width;
    const float width = m_label->getContentSize().width;
    m_label->setScaleX(width > room && width > 0 ? room / width : 1.0f);
}

void BaseHolder::setupColor(const pf::Color3B& color) {
    m_color = color;
    if (m_label) m_label->setTextColor(pf::Color4B(color, 255));
}

void BaseHolder::setActive(bool active) {
    m_active = active;
    setOpacity(active ? 255 : 128);
    if (m_touchListener) m_touchListener->setEnabled(m_active && m_touchable);
}

void BaseHolder::setTouchable(bool touchable) {
    m_touchable = touchable;
    if (m_touchListener) m_touchListener->setEnabled(m_active && m_touchable);
    if (!touchable && m_under) holderUnderTouch(false);
}

void BaseHolder::initTouches() {
    if (m_touchListener) return;
    m_touchListener = pf::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    // The listener goes with the tile (scene-graph priority), so a raw this
    // cannot outlive it.
    m_touchListener->onTouchBegan = [this](pf::Touch* touch, pf::Event*) { return onTouchBegan(touch); };
    m_touchListener->onTouchMoved = [this](pf::Touch* touch, pf::Event*) { onTouchMoved(touch); };
    m_touchListener->onTouchEnded = [this](pf::Touch* touch, pf::Event*) { onTouchEnded(touch); };
    m_touchListener->onTouchCancelled = [this](pf::Touch*, pf::Event*) { holderUnderTouch(false); };
    m_touchListener->setEnabled(m_active && m_touchable);
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
}

void BaseHolder::holderUnderTouch(bool under) {
    m_under = under;
    m_raised->setVisible(under);
    m_container->setVisible(!under);
    placeChildren();
}

// The resting image decides, even while it is hidden by the press look.
bool BaseHolder::hit(pf::Touch* touch) const {
    return m_container->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()));
}

bool BaseHolder::onTouchBegan(pf::Touch* touch) {
    if (!isVisibleInTree() || !hit(touch)) return false;
    holderUnderTouch(true);
    return true;
}

void BaseHolder::onTouchMoved(pf::Touch* touch) { holderUnderTouch(hit(touch)); }

void BaseHolder::onTouchEnded(pf::Touch* touch) {
    if (!hit(touch)) return;
    // The listeners may rebuild the keyboard and free this tile.
    pf::Ptr<pf::Node> keep = self();
    pressed();
    holderUnderTouch(false);
}

bool BaseHolder::press() {
    if (!m_touchListener || !m_active || !m_touchable || !isVisibleInTree()) return false;
    pf::Ptr<pf::Node> keep = self();
    pressed();
    return true;
}

void BaseHolder::pressed() {
    // A copy: the handler may replace or clear onPressed (a rebuilt keyboard).
    if (auto handler = onPressed) handler(*this);
}
