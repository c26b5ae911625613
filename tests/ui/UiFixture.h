// A headless 768 x 1024 screen (the mid bucket) with Common's metrics and
// layout filled as the launch fills them, and a scene whose base layer
// records what reaches it below the pop-ups.
#pragma once

#include "app/Common.h"
#include "app/ScreenMetrics.h"
#include "platform/Director.h"
#include "platform/Events.h"
#include "support/HeadlessTest.h"

class UiTest : public harness::HeadlessTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override {
        harness::EnvironmentOptions options;
        options.frame = {768, 1024};
        options.design = {768, 1024};
        options.contentScaleFactor = 2.0f;
        return options;
    }

    void SetUp() override {
        HeadlessTest::SetUp();
        Common& common = *Common::getInstance();
        fillScreenMetrics(common, ResolutionBucket::MID, pf::Director::getInstance()->getVisibleSize());
        common.loadLayout();
        scene = pf::Scene::create();
        base = pf::Layer::create();
        scene->addChild(base);
        auto touches = pf::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](pf::Touch*, pf::Event*) {
            ++baseTouches;
            return true;
        };
        auto keys = pf::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](pf::KeyCode, pf::Event*) { ++baseKeys; };
        auto* dispatcher = pf::Director::getInstance()->getEventDispatcher();
        dispatcher->addEventListenerWithSceneGraphPriority(touches, base.get());
        dispatcher->addEventListenerWithSceneGraphPriority(keys, base.get());
        runScene(scene);
    }

    // Design point at fractions of the visible area.
    pf::Vec2 at(float fx, float fy) const {
        auto* director = pf::Director::getInstance();
        const pf::Size visible = director->getVisibleSize();
        return director->getVisibleOrigin() + pf::Vec2(fx * visible.width, fy * visible.height);
    }

    pf::Ptr<pf::Scene> scene;
    pf::Ptr<pf::Layer> base;
    int baseTouches = 0;
    int baseKeys = 0;
};
