/*
 * Hands the navigation a creator for each scene type, the trainer's through registerTrainerModes,
 * so it has to run before the first scene is started.
 */
#include "launch/SceneRegistry.h"

#include "app/Constants.h"
#include "builder/SceneSyllableBuilder.h"
#include "favorites/SceneChoosePatterns.h"
#include "menu/MainScene.h"
#include "menu/SettingsScene.h"
#include "progress/ProgressScene.h"
#include "trainer/TrainerMode.h"
#include "ui/Navigation.h"

// One line per scene type; the scene folders add theirs here.
void registerScenes() {
    Navigation::registerScene(SCENE_MAIN_MENU, [](const SceneRequest&) { return MainScene::createScene(); });
    Navigation::registerScene(SCENE_FAVORITES, [](const SceneRequest&) { return SceneChoosePatterns::createScene(); });
    // The settings creator passes on the request's opener; the other creators written out here
    // ignore their request.
    Navigation::registerScene(SCENE_SETTINGS,
                              [](const SceneRequest& request) { return SettingsScene::createScene(request.opener); });
    Navigation::registerScene(SCENE_BUILDER, [](const SceneRequest&) { return SceneSyllableBuilder::createScene(); });
    registerTrainerModes();
    Navigation::registerScene(SCENE_PROGRESS, [](const SceneRequest&) { return ProgressScene::createScene(); });
}
