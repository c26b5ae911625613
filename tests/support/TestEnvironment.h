// A fresh, isolated world for one headless test: a reset Director, a
// ManualClock, a temporary data directory with its settings store, a
// headless view, and a driver. Everything is undone in the destructor.
//
// NOTE: the destructor waits (up to 10 s) while Application::isBusy(): a
// test that installs a busy probe capturing its own locals must clear it
// (setBusyProbe(nullptr)) before it returns.
#pragma once

#include <memory>
#include <string>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Driver.h"
#include "platform/Scene.h"

namespace harness {

struct EnvironmentOptions {
    pf::Size frame{540, 960};
    // Zero: the design size equals the frame size.
    pf::Size design{0, 0};
    float contentScaleFactor = 1.f;
    // False: no view is created (logic-only tests); createView() makes one later.
    bool withView = true;
};

class TestEnvironment {
public:
    explicit TestEnvironment(const EnvironmentOptions& options = {});
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // A headless view of that frame size on the Director, design resolution
    // set with the no-border policy.
    void createView(pf::Size frame, pf::Size design = {0, 0});
    // Runs the scene and steps one frame so it has entered.
    void runScene(const pf::Ptr<pf::Scene>& scene);
    // Starts an application delegate as Application::run would, headless,
    // without handing over the loop: the test drives it frame by frame.
    // Returns what applicationDidFinishLaunching returned.
    bool startApplication(pf::AppDelegate& delegate);

    pf::Driver& driver() { return *m_driver; }
    pf::ManualClock& clock() { return *m_clock; }
    // The temporary folder holding data/, config/ and state/ (ends with "/").
    const std::string& dataDir() const { return m_dataDir; }
    // A path inside the temporary folder.
    std::string tempPath(const std::string& name) const { return m_dataDir + name; }

private:
    void drainQueues();

    EnvironmentOptions m_options;
    std::string m_dataDir;
    std::shared_ptr<pf::ManualClock> m_clock;
    std::unique_ptr<pf::Driver> m_driver;
};

}  // namespace harness
