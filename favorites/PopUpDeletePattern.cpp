#include "favorites/PopUpDeletePattern.h"

#include "app/Common.h"
#include "app/Constants.h"
#include "favorites/PatternNameRuns.h"
#include "favorites/SceneChoosePatterns.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/RichText.h"

pf::Ptr<PopUpDeletePattern> PopUpDeletePattern::create(int64_t index, const std::string& name) {
    return pf::createNode<PopUpDeletePattern>(index, name);
}

bool PopUpDeletePattern::init(int64_t index, const std::string& name) {
    // A lower band than the exit question's; no fade, it is shown at once.
    if (!build(3.5f, false)) return false;
    setName("PopUpDeletePattern");
    std::weak_ptr<PopUpDeletePattern> weak = std::static_pointer_cast<PopUpDeletePattern>(shared_from_this());
    setupYesCallback([weak](pf::Widget*) {
        if (auto self = weak.lock()) self->onYes();
    });
    setupDeleteInfo(index, name);
    return true;
}

void PopUpDeletePattern::onYes() {
    // The favorites scene may be gone (the pop-up outlived it in a deferred
    // release, or it was shown on its own); then there is nothing to delete.
    if (SceneChoosePatterns* scene = SceneChoosePatterns::getInstance()) scene->removePatternWithIndex(m_patternIndex);
    else pf::log("no favorites scene: pattern %lld not deleted", static_cast<long long>(m_patternIndex));
    close();
}

void PopUpDeletePattern::setupDeleteInfo(int64_t index, const std::string& name) {
    m_patternIndex = index;
    removeChildByName("PopUpDeleteText");
    const float size = static_cast<float>(Common::getInstance()->popupMessageFontSize);
    auto text = pf::RichText::create();
    text->setName("PopUpDeleteText");
    text->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    std::vector<NameRun> runs = {{"Удалить шаблон ", COLOR_DARK_RED}};
    for (NameRun& run : patternNameRuns(name)) runs.push_back(std::move(run));
    runs.push_back({"?", COLOR_DARK_RED});
    appendNameRuns(*text, runs, FONT_BOLD, size);
    text->formatText();
    placeText(*text);
    addChild(text);
}

void PopUpDeletePattern::rearrange() {
    PopUp::rearrange();
    if (pf::Node* text = getChildByName("PopUpDeleteText")) placeText(*text);
}

void PopUpDeletePattern::placeText(pf::Node& text) const {
    text.setPosition(getMessagePosition());
    text.setScale(1);
    const float maxWidth = 0.9f * pf::Director::getInstance()->getVisibleSize().width;
    const auto* rich = pf::nodeCast<pf::RichText>(&text);
    const float width = rich ? rich->getTextWidth() : 0.f;
    if (width > maxWidth) text.setScale(maxWidth / width);
}
