#include "tools/diction-gallery/GalleryApp.h"

#include "platform/Director.h"
#include "platform/Log.h"
#include "tools/diction-gallery/GalleryScene.h"

namespace gallery {

bool GalleryApp::applicationDidFinishLaunching() {
    std::shared_ptr<pf::View> view = pf::View::create("Галерея виджетов");
    if (!view) {
        pf::log("gallery: cannot create the view");
        return false;
    }
    installView(view);
    pf::Ptr<GalleryScene> scene = GalleryScene::create();
    if (!scene) return false;
    pf::Director::getInstance()->runWithScene(scene);
    return true;
}

void GalleryApp::applicationDidEnterBackground() { pf::Director::getInstance()->stopAnimation(); }

void GalleryApp::applicationWillEnterForeground() { pf::Director::getInstance()->startAnimation(); }

}  // namespace gallery
