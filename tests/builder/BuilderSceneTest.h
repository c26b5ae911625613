// The whole application launched headless on the mid-bucket screen, the
// pattern builder opened from the main menu, with the real vocabulary and the
// real search and filter workers. Scenes that other folders build are stood
// in for by plain scenes registered here.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Common.h"
#include "builder/SceneSyllableBuilder.h"
#include "engine/WordsData.h"
#include "launch/AppDelegate.h"
#include "support/TestEnvironment.h"
#include "ui/Navigation.h"

class BuilderSceneTest : public ::testing::Test {
protected:
    // The frame the application is launched with.
    virtual pf::Size frame() const { return {768, 1024}; }
    void SetUp() override;
    void TearDown() override;

    pf::Driver& driver() { return env->driver(); }
    SceneSyllableBuilder* builder() const { return SceneSyllableBuilder::getInstance(); }
    // Opens the builder from the main menu's new-pattern button.
    void openBuilderFromMenu();
    // A stand-in for a scene this folder does not build; counts its openings.
    void standIn(int type, const char* name);

    BaseHolder* key(e_syllable_element_type kind, const std::string& text = "") const;
    // Taps the tile and waits until its search (or filter run) is handled.
    void press(const std::string& letter);
    void pressVowel();
    void pressConsonant();
    void tapKey(BaseHolder* tile);
    void tap(pf::Node* node);
    void tick(OptionWithCheckBox* option);
    // The builder's option of the filter kind with this diction-search flag.
    OptionWithCheckBox* option(const char* flag) const;
    // The slide to the filter page and back, by the builder's own buttons.
    void toFilters();
    void toKeyboard();
    void settle() { ASSERT_TRUE(driver().waitIdle(30)); }

    std::string slotText() const { return builder()->getSlot()->getRichText()->getText(); }
    std::string wordsLabel() const { return builder()->getWordsCountLabel()->getString(); }
    std::vector<std::string> favorites() const { return Common::getInstance()->patternsPathes; }
    // Words of the working vocabulary that contain the text, counted here
    // independently of the engine.
    static unsigned long vocabularyWordsContaining(const std::string& text);
    // Replaces the working vocabulary with these words (before the first
    // press: a result already cached would be read instead).
    static void useVocabulary(const std::vector<std::string>& words);
    bool allKeysActive(bool active) const;

    AppDelegate delegate;
    std::unique_ptr<harness::TestEnvironment> env;
    std::vector<SceneRequest> opened;  // requests the stand-ins were built with
};
