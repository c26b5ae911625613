/*
 * Starts the whole application in a fresh environment, opens the builder through the main menu and
 * gives the tests their steps. A step finds a node in the live builder, taps the middle of its box
 * through the driver and mostly waits until the application is idle, so the next line of a test
 * reads a finished result. Only tap() itself returns without waiting.
 */
#include "builder/BuilderSceneTest.h"

#include <fstream>

#include "engine/Vocabulary.h"
#include "platform/Director.h"
#include "platform/Settings.h"

void BuilderSceneTest::SetUp() {
    harness::EnvironmentOptions options;
    // frame() is virtual and is asked here, not in a constructor, so a derived fixture's window
    // size takes effect.
    options.frame = frame();
    options.withView = false;  // the launch makes its own
    env = std::make_unique<harness::TestEnvironment>(options);
    // Not the first launch, which would open the builder by itself.
    pf::Settings::getInstance().setIntegerForKey("app_launches_counter", 1);
    ASSERT_TRUE(env->startApplication(delegate));
    openBuilderFromMenu();
}

void BuilderSceneTest::TearDown() {
    // The stand-ins capture this fixture; the next launch registers the real scenes again.
    Navigation::reset();
    env.reset();
}

// A failed ASSERT leaves only this function. As it is the last call of SetUp, googletest then
// skips the test body, but a derived SetUp still runs on.
void BuilderSceneTest::openBuilderFromMenu() {
    pf::Node* button = pf::Director::getInstance()->getRunningScene()->findNode("MainMenuNewPattern");
    ASSERT_NE(button, nullptr);
    tap(button);
    settle();
    ASSERT_NE(builder(), nullptr);
    ASSERT_EQ(pf::Director::getInstance()->getRunningScene(), builder()->getParent());
}

// The lambda keeps the pointer and not the text, so name must live as long as the registration, as
// a string literal does.
void BuilderSceneTest::standIn(int type, const char* name) {
    Navigation::registerScene(type, [this, name](const SceneRequest& request) {
        opened.push_back(request);
        auto scene = pf::Scene::create();
        scene->setName(name);
        return scene;
    });
}

// The text counts for letters only: for the other kinds the first tile of that kind is returned.
// The result is null when no tile matches, which tapKey() reports.
BaseHolder* BuilderSceneTest::key(e_syllable_element_type kind, const std::string& text) const {
    for (const auto& tile : builder()->getKeys()) {
        if (tile->getKind() == kind && (kind != SYLLABLE_ELEMENT_LETTER || tile->getContent() == text))
            return tile.get();
    }
    return nullptr;
}

// Does not settle, so a test can act while the search is still under way, such as turning the
// window.
void BuilderSceneTest::tap(pf::Node* node) {
    ASSERT_NE(node, nullptr);
    const pf::Rect box = node->getWorldBoundingBox();
    driver().tapDesign(pf::Vec2(box.getMidX(), box.getMidY()));
}

void BuilderSceneTest::tapKey(BaseHolder* tile) {
    ASSERT_NE(tile, nullptr);
    tap(tile->getContainer());
    settle();
}

void BuilderSceneTest::press(const std::string& letter) { tapKey(key(SYLLABLE_ELEMENT_LETTER, letter)); }
void BuilderSceneTest::pressVowel() { tapKey(key(SYLLABLE_ELEMENT_VOWEL)); }
void BuilderSceneTest::pressConsonant() { tapKey(key(SYLLABLE_ELEMENT_CONSONANT)); }

void BuilderSceneTest::tick(OptionWithCheckBox* option) {
    ASSERT_NE(option, nullptr);
    tap(option->getCheckBox());
    settle();
}

// ASSERT needs a void function, so an unknown flag is reported with EXPECT and gives null, at
// which tick() stops.
OptionWithCheckBox* BuilderSceneTest::option(const char* flag) const {
    const FilterKind* kind = filterKindByFlag(flag);
    EXPECT_NE(kind, nullptr) << flag;
    return kind ? builder()->getOption(*kind) : nullptr;
}

void BuilderSceneTest::toFilters() {
    tap(builder()->getToTrainingsButton());
    settle();
}

void BuilderSceneTest::toKeyboard() {
    tap(builder()->getChildByName("BuilderBack"));
    settle();
}

// Counts lines, so a word with the text in it twice counts once. A file that cannot be opened
// gives 0.
unsigned long BuilderSceneTest::vocabularyWordsContaining(const std::string& text) {
    std::ifstream in(c_work_vocabulary_path);
    unsigned long count = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(text) != std::string::npos) ++count;
    }
    return count;
}

void BuilderSceneTest::useVocabulary(const std::vector<std::string>& words) {
    std::ofstream out(c_work_vocabulary_path, std::ios::trunc);
    for (const std::string& word : words) out << word << '\n';
    ASSERT_TRUE(out.good());
}

// With some keys active and others not, the answer is false for both arguments, so false for one
// does not mean true for the other.
bool BuilderSceneTest::allKeysActive(bool active) const {
    for (const auto& tile : builder()->getKeys()) {
        if (tile->isActive() != active) return false;
    }
    return true;
}
