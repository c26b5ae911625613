#include "app/SceneRegistry.h"

#include "app/Constants.h"
#include "menu/MainScene.h"
#include "ui/Navigation.h"

// One line per scene type; the scene folders add theirs here.
void registerScenes() {
    Navigation::registerScene(SCENE_MAIN_MENU, [](const SceneRequest&) { return MainScene::createScene(); });
}
