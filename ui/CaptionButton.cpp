#include "ui/CaptionButton.h"

#include <algorithm>

#include "app/Constants.h"

namespace {

// The inks of tools/diction-assets' button looks.
constexpr pf::Color3B INK_PRESSED = COLOR_IVORY;
constexpr pf::Color3B INK_DISABLED{184, 184, 182};

}  // namespace

pf::Ptr<CaptionButton> CaptionButton::create(const img::ImageSet& images, const std::string& caption,
                                             const caption::Box& box, float fontSize) {
    return pf::createNode<CaptionButton>(images, caption, box, fontSize);
}

pf::Ptr<CaptionButton> CaptionButton::createReadable(const img::ImageSet& images, const std::string& caption,
                                                     const caption::Box& box, float leastFontSize) {
    auto button = create(images, caption, box);
    if (!button) return nullptr;
    const float drawn = box.fontHeight * button->getContentSize().height;
    if (drawn > 0 && drawn < leastFontSize) button->setScale(leastFontSize / drawn);
    return button;
}

bool CaptionButton::init(const img::ImageSet& images, const std::string& caption, const caption::Box& box,
                         float fontSize) {
    if (!pf::Button::init(images.normal, images.pressed, images.disabled)) return false;
    const pf::Size size = getContentSize();
    if (fontSize <= 0) fontSize = box.fontHeight * size.height;
    m_caption = pf::Label::createWithTTF(caption, FONT_BOLD, fontSize);
    if (!m_caption) return false;
    m_caption->setName("Caption");
    m_caption->setAnchorPoint(pf::Vec2(0.5f, 0.5f));
    m_caption->setPosition(box.centreX * size.width, (1.f - box.centreY) * size.height);
    const float room = box.width * size.width;
    const float width = m_caption->getContentSize().width;
    if (width > room && width > 0) m_caption->setScale(room / width);
    addChild(m_caption);
    recolour();
    return true;
}

void CaptionButton::onPressStateChanged(bool pressed) {
    pf::Button::onPressStateChanged(pressed);
    recolour();
}

void CaptionButton::onEnabledChanged(bool enabled) {
    pf::Button::onEnabledChanged(enabled);
    recolour();
}

void CaptionButton::recolour() {
    if (!m_caption) return;
    const pf::Color3B ink = !isEnabled() ? INK_DISABLED : isHighlighted() ? INK_PRESSED : COLOR_GREY;
    m_caption->setTextColor(pf::Color4B(ink, 255));
}
