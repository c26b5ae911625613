// Builder pieces on the headless mid-bucket screen of the UI tests, with a
// recorder of the key presses the tiles post.
#pragma once

#include <string>
#include <vector>

#include "app/EventNames.h"
#include "builder/BaseHolder.h"
#include "ui/UiFixture.h"

class BuilderPiecesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pressed.clear();
        recorder = pf::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EVENT_KEY_PRESSED,
            [this](pf::EventCustom* event) {
                auto* tile = static_cast<BaseHolder*>(event->getUserData());
                pressed.push_back(tile ? tile->getContent() : "<none>");
            },
            5);
    }

    // A tile with touches on, shown at a fraction of the screen.
    pf::Ptr<BaseHolder> tile(const std::string& text, e_syllable_element_type kind = SYLLABLE_ELEMENT_LETTER,
                             pf::Vec2 where = {0.5f, 0.3f}, bool wide = false) {
        auto key = BaseHolder::create(text, kind, 60, wide);
        EXPECT_NE(key, nullptr);
        key->setPosition(at(where.x, where.y));
        key->initTouches();
        base->addChild(key);
        return key;
    }
    static pf::Vec2 centreOf(pf::Node* node) {
        const pf::Rect box = node->getWorldBoundingBox();
        return pf::Vec2(box.getMidX(), box.getMidY());
    }
    void touch(pf::EventTouch::Phase phase, pf::Vec2 where) {
        pf::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, where);
    }

    std::vector<std::string> pressed;
    pf::Ptr<pf::EventListenerCustom> recorder;
};
