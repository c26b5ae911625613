// Navigation: scenes are opened by type through a registry of creators, so
// no scene folder includes a sibling; the launch code registers one creator
// per scene type. Opening keeps Common's previousScene/currentScene and
// records with each opened scene whether it was pushed or replaced, so going
// back pops only a pushed scene and never the last one on the stack.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"

// The search request and result record. Declared only: ui/ does not see the
// engine; the scenes that fill and read it do.
class WordsData;

// Not an e_scene_type: opening or closing the settings leaves previousScene
// and currentScene alone (the settings read currentScene to learn who opened them).
inline constexpr int SCENE_SETTINGS = 100;

struct SceneRequest {
    SceneRequest() = default;
    explicit SceneRequest(int type_, std::shared_ptr<WordsData> words_ = nullptr, int opener_ = 0)
        : type(type_), words(std::move(words_)), opener(opener_) {}

    int type = 0;                      // e_scene_type, or SCENE_SETTINGS
    std::shared_ptr<WordsData> words;  // the request handed to the trainer or builder
    int opener = 0;                    // the settings: the e_scene_type of the opening scene
};

enum class OpenMode {
    PUSH,
    REPLACE
};

class Navigation {
public:
    static constexpr float TRANSITION_SECONDS = 0.26f;
    using Creator = std::function<pf::Ptr<pf::Scene>(const SceneRequest&)>;

    // One creator per type; a second registration replaces the first.
    static void registerScene(int type, Creator creator);
    static bool isRegistered(int type);
    // Forgets every creator and record (tests, and the launch before it registers).
    static void reset();

    // Builds the scene of request.type and shows it with the move-in
    // transition. Before the switch previousScene takes currentScene and
    // currentScene the new type (not for SCENE_SETTINGS). Without a creator
    // ("no scene is registered for the <what>") or when the creator fails
    // ("the <what> could not be built") it logs, changes nothing and returns
    // false.
    static bool open(const SceneRequest& request, OpenMode mode);
    static bool open(int type, OpenMode mode) { return open(SceneRequest{type}, mode); }
    // The first scene of the run (no transition); previousScene and
    // currentScene are the launch's to set.
    static bool start(const SceneRequest& request);

    // Pops the scene on top when it was pushed by open() and is not the last
    // one; currentScene becomes the type of the uncovered scene. Returns
    // false and changes nothing otherwise.
    static bool popPushed();
    // popPushed(), or else opens `fallback` in place of the scene on top.
    static bool goBack(int fallback);
    // Whether the scene on top of the stack was pushed by open().
    static bool isTopPushed();
    // The type recorded for the scene on top (0 when it was not opened here).
    static int topType();

    // "favorites", "pattern builder", ... as the log line names it
    // (ui/SceneNames.h).
    static const char* describe(int type);

private:
    struct Record {
        std::weak_ptr<pf::Scene> scene;
        int type = 0;
        bool pushed = false;
    };
    static Navigation& instance();
    // The creator's scene, or nothing (logged).
    static pf::Ptr<pf::Scene> build(const SceneRequest& request);
    const Record* find(const pf::Scene* scene);
    void remember(const pf::Ptr<pf::Scene>& scene, int type, bool pushed);

    std::map<int, Creator> m_creators;
    std::vector<Record> m_records;
};
