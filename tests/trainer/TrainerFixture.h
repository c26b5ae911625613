// The trainer on a headless 768 x 1024 screen (the mid bucket): metrics and
// layout as the launch fills them, a plain "builder" scene underneath, the
// real trainer creators and recording creators for the scenes the trainer
// opens (main menu, favorites, settings). The swipe tip is used up, so taps
// reach the page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/WordsData.h"
#include "support/HeadlessTest.h"
#include "trainer/TrainerScene.h"
#include "ui/Navigation.h"

class TrainerTest : public harness::HeadlessTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override;
    void SetUp() override;
    void TearDown() override;

    // Opens the trainer over the running scene as its opener would and waits
    // until it is shown. previousScene is the opener's id.
    TrainerScene* open(int type, std::shared_ptr<WordsData> words, OpenMode mode, int opener = SCENE_BUILDER);
    TrainerScene* openWords(const std::vector<WordPair>& words, OpenMode mode = OpenMode::PUSH);
    // "слово1" ... found with "сл", as many as asked.
    static std::vector<WordPair> numberedWords(int count);
    // Points in the page band, design coordinates.
    pf::Vec2 bandPoint(float fx) const;
    void swipeLeft();
    void swipeRight();
    void tap(pf::Node* node);
    void tapCell(TrainerScene* trainer, size_t index);
    // Speech started for real; false (the test skips) where espeak-ng is missing.
    bool startSpeech();
    // Writes a twister file of its own and makes it the working copy.
    void useTwisters(const std::string& json);

    std::vector<SceneRequest> opened;  // the scenes the recording creators built
    pf::Scene* builder = nullptr;      // the scene under a pushed trainer
};
