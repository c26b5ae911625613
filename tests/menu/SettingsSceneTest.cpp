#include <gtest/gtest.h>

#include "app/Common.h"
#include "app/Constants.h"
#include "app/EventNames.h"
#include "menu/OptionWithCheckBox.h"
#include "menu/OptionWithOpenUrl.h"
#include "menu/SettingsScene.h"
#include "platform/Application.h"
#include "platform/Director.h"
#include "platform/HostServices.h"
#include "platform/Settings.h"
#include "support/LogCapture.h"
#include "trainer/TrainerMode.h"
#include "ui/UiFixture.h"

namespace {

class SettingsSceneTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        registerTrainerModes();  // the training modes' sections come from their table
        closes = pf::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EVENT_CLOSE_SETTINGS, [this](pf::EventCustom*) { ++closed; });
    }
    void TearDown() override {
        pf::Director::getInstance()->getEventDispatcher()->removeEventListener(closes);
        UiTest::TearDown();
    }
    SettingsScene* open(int opener) {
        show(SettingsScene::createScene(opener));
        return SettingsScene::getInstance();
    }
    void show(const pf::Ptr<pf::Scene>& scene) {
        pf::Director::getInstance()->replaceScene(scene);
        driver().step();
    }
    static std::string labelOf(pf::Widget* row) {
        if (auto* option = pf::nodeCast<OptionWithCheckBox>(row)) return option->getLabel()->getString();
        if (auto* link = pf::nodeCast<OptionWithOpenUrl>(row)) return link->getLabel()->getString();
        return "?";
    }
    std::vector<std::string> labels(SettingsScene* settings) const {
        std::vector<std::string> texts;
        for (const auto& row : settings->getList()->getItems()) texts.push_back(labelOf(row.get()));
        return texts;
    }
    OptionWithCheckBox* row(SettingsScene* settings, const std::string& label) const {
        for (const auto& item : settings->getList()->getItems())
            if (labelOf(item.get()) == label) return pf::nodeCast<OptionWithCheckBox>(item.get());
        return nullptr;
    }
    void tap(pf::Node* node) {
        const pf::Rect box = node->getWorldBoundingBox();
        driver().tapDesign(pf::Vec2(box.getMidX(), box.getMidY()));
    }
    pf::Settings& store() { return pf::Settings::getInstance(); }

    pf::Ptr<pf::EventListenerCustom> closes;
    int closed = 0;
};

// The rows follow the screen that opened the settings; the analytics event
// names that screen. Word training offers speech only when the speech service
// is ready.
TEST_F(SettingsSceneTest, RowsAndSceneNameFollowTheOpener) {
    const std::vector<std::string> links = {"Политика конфиденциальности", "Оценить приложение"};
    std::vector<std::string> twisters = {"Выделять шаблон цветом", "Выравнивать по центру", "Показывать ударения"};
    twisters.insert(twisters.end(), TWISTER_LETTERS.begin(), TWISTER_LETTERS.end());
    const std::vector<std::string> textSize = {"Размер текста: обычный", "Размер текста: крупный",
                                               "Размер текста: очень крупный"};
    twisters.insert(twisters.end(), textSize.begin(), textSize.end());
    const std::vector<std::string> recording = {"Скорость речи: медленная", "Скорость речи: обычная",
                                                "Скорость речи: быстрая", "Удалить все записи"};
    twisters.insert(twisters.end(), recording.begin(), recording.end());
    std::vector<std::string> words = {"Выделять шаблон цветом", "Первая буква слова - заглавная",
                                      "Все буквы - заглавные", "Показывать ударения", "Сначала частые слова"};
    // NOTE: speech starts on its own thread; asked before it has finished,
    // the answer could change between here and the rows being built.
    pf::SpeachWords::waitUntilStarted(10);
    if (pf::SpeachWords::getState()) words.push_back("Озвучивать слова");
    words.insert(words.end(), textSize.begin(), textSize.end());
    words.insert(words.end(), recording.begin(), recording.end());
    std::vector<std::string> syllables = {"Первая буква слога - заглавная", "Добавлять обратный слог"};
    syllables.insert(syllables.end(), textSize.begin(), textSize.end());
    syllables.insert(syllables.end(), recording.begin(), recording.end());
    struct Case {
        int opener;
        std::vector<std::string> rows;
        const char* sceneName;
    };
    const Case cases[] = {
        {SCENE_FAVORITES, links, "scene_favorites"},
        {SCENE_BUILDER, {"Использовать стандартную клавиатуру"}, "scene_new_patter"},
        {SCENE_WORDS, words, "scene_words"},
        {SCENE_SYLLABLES, syllables, "scene_syllable"},
        {SCENE_TWISTERS, twisters, "scene_twisters"},
        {SCENE_LIGURIA, twisters, "scene_liguria"},
        {SCENE_MAIN_MENU, links, "scene_main"},
        {SCENE_NONE, {}, ""},
    };
    for (const Case& c : cases) {
        harness::LogCapture log(true);
        SettingsScene* settings = open(c.opener);
        ASSERT_NE(settings, nullptr) << c.opener;
        EXPECT_EQ(labels(settings), c.rows) << c.opener;
        EXPECT_TRUE(log.contains(std::string("try to send ananlitics Event: tap_menu with params: current_scene - ") +
                                 c.sceneName))
            << c.opener;
        EXPECT_TRUE(driver().isTextVisible(Common::getInstance()->getVersion())) << c.opener;
    }
}

TEST_F(SettingsSceneTest, SpeechRowOnlyWhileSpeechIsReady) {
    pf::SpeachWords::setForcedNotReady(true);
    EXPECT_EQ(row(open(SCENE_WORDS), "Озвучивать слова"), nullptr);
    pf::SpeachWords::setForcedNotReady(false);
    pf::SpeachWords::waitUntilStarted(10);
    if (!pf::SpeachWords::getState()) GTEST_SKIP() << "no speech engine on this machine";
    OptionWithCheckBox* speech = row(open(SCENE_WORDS), "Озвучивать слова");
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(speech->getKey(), "sounds_on");
}

TEST_F(SettingsSceneTest, BackKeyAndButtonPostTheCloseEventOnce) {
    SettingsScene* settings = open(SCENE_MAIN_MENU);
    driver().keyBack();
    driver().keyBack();
    tap(settings->getChildByName("SettingsBack"));
    EXPECT_EQ(closed, 1);
}

TEST_F(SettingsSceneTest, TwisterSoundIsOneChoiceThatCannotBeCleared) {
    store().setIntegerForKey("twisters_type", 14);
    SettingsScene* settings = open(SCENE_TWISTERS);
    ASSERT_EQ(settings->getRadioGroup("twisters_type").size(), TWISTER_LETTERS.size());
    EXPECT_TRUE(row(settings, "Р")->isSelected());
    EXPECT_FALSE(row(settings, "Все звуки")->isSelected());
    tap(row(settings, "Все звуки")->getCheckBox());
    EXPECT_EQ(store().getIntegerForKey("twisters_type", -1), 1);
    EXPECT_FALSE(row(settings, "Р")->isSelected());
    tap(row(settings, "Все звуки")->getCheckBox());
    EXPECT_TRUE(row(settings, "Все звуки")->isSelected());
    EXPECT_EQ(store().getIntegerForKey("twisters_type", -1), 1);
}

// Every key is a group of its own: the text size is chosen without touching
// the letter case on the same screen.
TEST_F(SettingsSceneTest, RadioRowsOfDifferentKeysAreSeparateChoices) {
    store().setIntegerForKey("words_big_letters_type", 2);
    store().setIntegerForKey("trainer_text_size", 1);
    SettingsScene* settings = open(SCENE_WORDS);
    EXPECT_EQ(settings->getRadioGroup("trainer_text_size").size(), 3u);
    EXPECT_TRUE(row(settings, "Размер текста: обычный")->isSelected());
    tap(row(settings, "Размер текста: очень крупный")->getCheckBox());
    EXPECT_EQ(store().getIntegerForKey("trainer_text_size", -1), 3);
    EXPECT_FALSE(row(settings, "Размер текста: обычный")->isSelected());
    EXPECT_TRUE(row(settings, "Все буквы - заглавные")->isSelected());
    EXPECT_EQ(store().getIntegerForKey("words_big_letters_type", -1), 2);
    tap(row(settings, "Размер текста: очень крупный")->getCheckBox());
    EXPECT_EQ(store().getIntegerForKey("trainer_text_size", -1), 3) << "a size cannot be cleared";
}

TEST_F(SettingsSceneTest, LetterCaseRowsCanBothBeCleared) {
    store().setIntegerForKey("words_big_letters_type", 2);
    SettingsScene* settings = open(SCENE_WORDS);
    OptionWithCheckBox* all = row(settings, "Все буквы - заглавные");
    EXPECT_TRUE(all->isSelected());
    tap(all->getCheckBox());
    EXPECT_EQ(store().getIntegerForKey("words_big_letters_type", -1), 0);
    tap(row(settings, "Первая буква слова - заглавная")->getCheckBox());
    EXPECT_EQ(store().getIntegerForKey("words_big_letters_type", -1), 1);
}

TEST_F(SettingsSceneTest, LinksOpenTheInstalledPagesAndReport) {
    SettingsScene* settings = open(SCENE_FAVORITES);
    harness::LogCapture log(true);
    for (const auto& item : settings->getList()->getItems())
        tap(pf::nodeCast<OptionWithOpenUrl>(item.get())->getLabel());
    // A program run from its build tree finds the pages in the source tree.
    const std::string docs = std::string("file://") + DICTION_SOURCE_DIR + "/docs/";
    EXPECT_EQ(pf::Application::getInstance().getOpenedURLs(),
              (std::vector<std::string>{docs + "privacy.html", docs + "about.html"}));
    EXPECT_TRUE(log.contains("Event: tap_read_policy"));
    EXPECT_TRUE(log.contains("Event: tap_rate_us"));
    EXPECT_EQ(driver().find("NoBrowserNotice", true), nullptr);
}

TEST_F(SettingsSceneTest, WithoutABrowserALinkSaysWhereThePageIs) {
    pf::Application::getInstance().setHeadlessBrowser(false);
    SettingsScene* settings = open(SCENE_MAIN_MENU);
    tap(pf::nodeCast<OptionWithOpenUrl>(settings->getList()->getItems().front().get())->getLabel());
    EXPECT_TRUE(driver().isTextVisible(std::string(DICTION_SOURCE_DIR) + "/docs/"));
    EXPECT_TRUE(driver().isTextVisible("privacy.html"));
    EXPECT_TRUE(driver().isTextVisible("Браузер не найден. Откройте страницу сами:"));
}

// The named timers stand still while the settings live, whatever the
// background does meanwhile, and go on from where they were afterwards.
TEST_F(SettingsSceneTest, TimersStandStillWhileOpenEvenAcrossTheBackground) {
    Common* common = Common::getInstance();
    common->initTimerInstance("TrainerScene", false);
    driver().advance(2.0);
    open(SCENE_WORDS);
    driver().advance(5.0);
    common->pauseTimersInstances(true);  // to the background and back, as the launch code does
    driver().advance(3.0);
    common->pauseTimersInstances(false);
    driver().advance(4.0);
    EXPECT_NEAR(common->tickTimerInstance("TrainerScene", false), 2.0f, 0.05f);
    show(pf::Scene::create());  // the settings are gone
    driver().advance(1.0);
    EXPECT_NEAR(common->tickTimerInstance("TrainerScene", false), 3.0f, 0.1f);
    common->eraseTimerInstance("TrainerScene", false);
}

}  // namespace
