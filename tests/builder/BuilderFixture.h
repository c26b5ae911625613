// Builder pieces on the headless mid-bucket screen of the UI tests, with a
// recorder of the key presses of the tiles it makes.
#pragma once

#include <string>
#include <vector>

#include "builder/BaseHolder.h"
#include "ui/UiFixture.h"

class BuilderPiecesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pressed.clear();
    }

    // A tile with touches on, shown at a fraction of the screen.
    pf::Ptr<BaseHolder> tile(const std::string& text, e_syllable_element_type kind = SYLLABLE_ELEMENT_LETTER,
                             pf::Vec2 where = {0.5f, 0.3f}, bool wide = false) {
        auto key = BaseHolder::create(text, kind, 60, wide);
        EXPECT_NE(key, nullptr);
        key->setPosition(at(where.x, where.y));
        key->initTouches();
        key->onPressed = [this](BaseHolder& pressedTile) { pressed.push_back(pressedTile.getContent()); };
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
};
