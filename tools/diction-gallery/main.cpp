// diction-gallery: every widget and feature of the scene layer in one scene.
#include "platform/Application.h"
#include "tools/diction-gallery/GalleryApp.h"

int main(int argc, char** argv) {
    pf::RunOptions options;
    options.appName = "diction-gallery";
    if (std::optional<int> exitCode = pf::parseCommandLine(argc, argv, options, "diction-gallery", DICTION_VERSION_TEXT,
                                                           "Shows one scene with every widget of the scene layer.")) {
        return *exitCode;
    }
    gallery::GalleryApp app;
    return pf::Application::getInstance().run(app, options);
}
