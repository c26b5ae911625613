// The gallery's application delegate: a view, the gallery scene, and the
// frame loop stopped while in the background.
#pragma once

#include "platform/Application.h"

namespace gallery {

class GalleryApp : public pf::AppDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace gallery
