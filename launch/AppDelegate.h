// The application delegate: the launch (surface, resolution bucket, Common,
// screen metrics, configuration defaults, first scene, launch report) and the
// background and foreground notifications.
#pragma once

#include <memory>

#include "app/ScreenMetrics.h"
#include "platform/Application.h"
#include "platform/Scene.h"

class Common;
class History;

class AppDelegate : public pf::AppDelegate {
public:
    AppDelegate();
    void initSurfaceAttributes() override;
    bool applicationDidFinishLaunching() override;
    // Pauses every named timer, then the frame loop; the foreground resumes
    // both in the same order.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // A training still on screen is recorded.
    void applicationWillTerminate() override;
    // Finishes the history's queued writes.
    ~AppDelegate() override;

private:
    static bool setUpView();
    static ResolutionBucket chooseResolution();
    static void logScreenGeometry();
    static void reportMissingFonts();
    static void connectEngine();
    static void startFirstScene(Common& common);
    // The practice history in the data folder, written on its own thread;
    // its notices appear over the running scene.
    void openHistory();

    std::unique_ptr<History> m_history;
};
