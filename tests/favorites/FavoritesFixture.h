// The favorites on a headless 768 x 1024 screen: a patterns folder of this
// test's own, saved patterns with small cache files, and recording creators
// for the scenes the favorites open (builder, trainer, main menu, settings).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Common.h"
#include "engine/WordsData.h"
#include "favorites/SceneChoosePatterns.h"
#include "support/HeadlessTest.h"

class FavoritesTest : public harness::HeadlessTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override { return screen(false); }
    // The mid bucket's 768 x 1024 design on an upright frame, or on a
    // landscape one (its visible origin lies above 0).
    static harness::EnvironmentOptions screen(bool landscape);
    void SetUp() override;
    void TearDown() override;

    // Saves a cache file with these words (each found with `syllable`) and
    // appends the name to the favorites list.
    void savePattern(const std::string& name, const std::vector<std::string>& words, const std::string& syllable);
    // Shows a new favorites scene over the recorded list.
    SceneChoosePatterns* open();
    // Runs the scene, or replaces the running one with it (no transition).
    void show(const pf::Ptr<pf::Scene>& scene);

    pf::Widget* savedRow(size_t index) const;
    pf::Widget* trainingRow(size_t index) const;
    std::vector<std::string> trainingNames() const;
    pf::Color3B rowColour(pf::Widget* row) const;
    // Taps the centre of a node as a user would.
    void tap(pf::Node* node);
    // Runs frames until no worker runs and the main-thread queue is empty.
    void settle();

    struct Opened {
        int type;
        std::shared_ptr<WordsData> words;
        int opener;
    };
    std::vector<Opened> opened;  // every scene the creators built
    SceneChoosePatterns* favorites = nullptr;
    std::string folder;
};
