// The application delegate: the launch (surface, resolution bucket, Common,
// screen metrics, configuration defaults, first scene, launch report) and the
// background and foreground notifications.
#pragma once

#include "app/ScreenMetrics.h"
#include "platform/Application.h"
#include "platform/Scene.h"

class Common;

class AppDelegate : public pf::AppDelegate {
public:
    void initSurfaceAttributes() override;
    bool applicationDidFinishLaunching() override;
    // Pauses every named timer, then the frame loop; the foreground resumes
    // both in the same order.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    static bool setUpView();
    static ResolutionBucket chooseResolution();
    static void logScreenGeometry();
    static void reportMissingFonts();
    static void connectEngine();
    static void startFirstScene(Common& common);
};
