// A small world for the scene-layer core tests: a fresh Director under a
// ManualClock, a view without pixels whose canvas records nothing but lets
// the frame loop draw, and a recorder of hook and callback calls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/src/Canvas.h"

namespace coretest {

class NullCanvas : public pf::Canvas {
public:
    void drawTexture(const pf::Texture&, const pf::Rect&, const pf::Transform&, const pf::Rect&, pf::Color4B) override {
    }
    void drawSolidRect(const pf::Transform&, const pf::Rect&, pf::Color4B) override {}
    void drawLine(const pf::Transform&, pf::Vec2, pf::Vec2, float, pf::Color4F) override {}
    void pushClip(const pf::Rect&) override {}
    void popClip() override {}
    float pixelsPerPoint() const override { return 1.f; }
};

class TestView : public pf::View {
public:
    static std::shared_ptr<TestView> make(pf::Size frame, pf::Size design,
                                          pf::ResolutionPolicy policy = pf::ResolutionPolicy::NO_BORDER) {
        std::shared_ptr<TestView> view(new TestView());
        view->setFrameSize(frame);
        view->setDesignResolutionSize(design.width, design.height, policy);
        return view;
    }
    bool isHeadless() const override { return true; }
    pf::Canvas& canvas() override { return m_canvas; }
    void beginFrame(const pf::Color4F&) override { ++framesDrawn; }
    void endFrame() override {}
    bool saveFrame(const std::string&) override { return false; }
    int framesDrawn = 0;

private:
    TestView() = default;
    NullCanvas m_canvas;
};

using Calls = std::vector<std::string>;

// A node that writes its lifecycle hooks and draws into a shared list.
class HookNode : public pf::Node {
    PF_NODE_TYPE(HookNode)
    static pf::Ptr<HookNode> create(const std::string& name, Calls* calls) {
        return pf::createNode<HookNode>(name, calls);
    }

protected:
    HookNode() = default;
    bool init(const std::string& name, Calls* calls) {
        setName(name);
        m_calls = calls;
        return true;
    }
    void onEnter() override { m_calls->push_back(getName() + ".enter"); }
    void onBecameVisible() override { m_calls->push_back(getName() + ".visible"); }
    void onExit() override { m_calls->push_back(getName() + ".exit"); }
    void draw(pf::Canvas&, const pf::Transform&, uint8_t) override { m_calls->push_back(getName() + ".draw"); }

private:
    Calls* m_calls = nullptr;
};

class HookScene : public pf::Scene {
    PF_NODE_TYPE(HookScene)
    static pf::Ptr<HookScene> create(const std::string& name, Calls* calls) {
        return pf::createNode<HookScene>(name, calls);
    }

protected:
    HookScene() = default;
    bool init(const std::string& name, Calls* calls) {
        if (!Scene::init()) return false;
        setName(name);
        m_calls = calls;
        return true;
    }
    void onEnter() override { m_calls->push_back(getName() + ".enter"); }
    void onBecameVisible() override { m_calls->push_back(getName() + ".visible"); }
    void onExit() override { m_calls->push_back(getName() + ".exit"); }

private:
    Calls* m_calls = nullptr;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Director::reset();
        m_clock = std::make_shared<pf::ManualClock>();
        pf::setClock(m_clock);
        director()->setOpenGLView(TestView::make({540, 960}, {540, 960}));
    }
    void TearDown() override {
        pf::Director::reset();
        pf::setClock(nullptr);
    }

    pf::Director* director() { return pf::Director::getInstance(); }
    pf::Scheduler* scheduler() { return director()->getScheduler(); }
    // One frame of `seconds` simulated time.
    void step(double seconds = 1.0 / 60) {
        m_clock->advance(seconds);
        director()->mainLoop(false);
    }
    // Frames of about 1/60 s until exactly `seconds` have passed (the last
    // frame may be shorter).
    void advance(double seconds) {
        int64_t left = static_cast<int64_t>(seconds * 1e6 + 0.5);
        while (left > 0) {
            int64_t frame = std::min<int64_t>(left, 16667);
            m_clock->advanceMicros(frame);
            director()->mainLoop(false);
            left -= frame;
        }
    }
    // A scene shown at once (no transition) and entered.
    pf::Ptr<pf::Scene> runScene() {
        auto scene = pf::Scene::create();
        director()->runWithScene(scene);
        step();
        return scene;
    }

    std::shared_ptr<pf::ManualClock> m_clock;
};

}  // namespace coretest
