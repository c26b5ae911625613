/*
 * Keeps one map from scene type to its log and analytics names, filled with fixed entries and
 * extended or overwritten through add().
 */
#include "ui/SceneNames.h"

#include <map>

#include "app/Constants.h"
#include "ui/Navigation.h"

namespace {

std::map<int, SceneNames>& table() {
    // Built on the first call, so add() works however early it runs.
    static std::map<int, SceneNames> names = {
        {SCENE_FAVORITES, {"favorites", "scene_favorites"}},
        {SCENE_BUILDER, {"pattern builder", "scene_new_patter"}},
        {SCENE_MAIN_MENU, {"main menu", "scene_main"}},
        {SCENE_PROGRESS, {"progress screen", "scene_progress"}},
        // The settings are no e_scene_type: they report no scene name.
        {SCENE_SETTINGS, {"settings", ""}},
    };
    return names;
}

}  // namespace

void SceneNames::add(int type, SceneNames names) { table()[type] = names; }

SceneNames SceneNames::of(int type) {
    // find() rather than [], which would insert an entry for an unknown type.
    const auto found = table().find(type);
    return found == table().end() ? SceneNames{} : found->second;
}
