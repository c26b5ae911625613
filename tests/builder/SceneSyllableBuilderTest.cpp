#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/EventNames.h"
#include "builder/BuilderSceneTest.h"
#include "builder/SceneSyllableBuilder.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "platform/Director.h"
#include "platform/Settings.h"
#include "support/LogCapture.h"
#include "support/ProcessRun.h"
#include "ui/HelpPopUp.h"
#include "ui/InfoPopUp.h"
#include "ui/KeyboardHelp.h"
#include "ui/LoaderSpinner.h"
#include "ui/ScreenParts.h"

namespace {

using Kind = e_syllable_element_type;

std::string count(const char* format, unsigned long n) {
    char text[128];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Holds the search worker after its preparation, and the filter worker at
// its first stage, until the abort flag is raised (or a few seconds pass), so
// that a test can act while a worker runs.
class HeldSearch {
public:
    HeldSearch() {
        WorkerHooks hooks = workerHooks();
        m_saved = hooks;
        hooks.tickTimer = [](const std::string&, bool, const std::string&) { holdUntilAborted(); };
        hooks.setFiltresApplying = [] { holdUntilAborted(); };
        setWorkerHooks(hooks);
    }
    static void holdUntilAborted() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_abortParseAsync.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HeldSearch() {
        while (m_parseInProcess.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        setWorkerHooks(m_saved);
    }

private:
    WorkerHooks m_saved;
};

class SceneSyllableBuilderTest : public BuilderSceneTest {};
// The cases where the main thread acts while a worker runs (also run under
// ThreadSanitizer).
class BuilderWorkerThreadTest : public BuilderSceneTest {};

TEST_F(SceneSyllableBuilderTest, OpensWithThePromptTheKeyboardAndOnlyBackMenuAndHelp) {
    EXPECT_EQ(slotText(), "Выберите звуки");
    EXPECT_EQ(builder()->getKeys().size(), 35u);
    EXPECT_FALSE(builder()->getToTrainingsButton()->isEnabled());
    for (pf::Button* page :
         {builder()->getTrainWordsButton(), builder()->getTrainSyllablesButton(), builder()->getSaveButton()})
        EXPECT_FALSE(page->isEnabled());
    for (const char* name : {"BuilderBack", "BuilderMenu", "BuilderHelp"})
        EXPECT_TRUE(pf::nodeCast<pf::Button>(builder()->getChildByName(name))->isEnabled()) << name;
    EXPECT_FALSE(builder()->getWordsCountLabel()->isVisible());
    EXPECT_FALSE(builder()->getSyllablesCountLabel()->isVisible());
    EXPECT_EQ(Common::getInstance()->currentScene, SCENE_BUILDER);
    EXPECT_EQ(Common::getInstance()->previousScene, SCENE_MAIN_MENU);
    EXPECT_EQ(builder()->getOpener(), SCENE_MAIN_MENU);
}

TEST_F(SceneSyllableBuilderTest, ProfessionalKeyboardHasItsPairsAndGridWithGaps) {
    const VisibleArea area = VisibleArea::current();
    const float g = 0.01f * area.width();
    BaseHolder* a = key(SYLLABLE_ELEMENT_LETTER, "а");
    BaseHolder* ya = key(SYLLABLE_ELEMENT_LETTER, "я");
    ASSERT_TRUE(a && ya);
    // On this 3:4 screen the width would let the keys run off the bottom.
    const float w = a->getTileWidth();
    EXPECT_LT(w, (area.width() - 2 * g) / 10 - g);
    EXPECT_NEAR(ya->getPositionX() - a->getPositionX(), 2 * g + w, 0.01f);
    EXPECT_NEAR(a->getPositionY(), 0.42f * area.height() + area.origin.y, 0.01f);
    // Row 1 of the grid: (empty) б п (empty), right-aligned, above the vowels.
    BaseHolder* b = key(SYLLABLE_ELEMENT_LETTER, "б");
    BaseHolder* p = key(SYLLABLE_ELEMENT_LETTER, "п");
    BaseHolder* c = key(SYLLABLE_ELEMENT_LETTER, "ц");
    ASSERT_TRUE(b && p && c);
    EXPECT_NEAR(p->getPositionX(), area.right() - 0.5f * w - 2 * g - (2 * g + w), 0.01f);
    EXPECT_NEAR(p->getPositionX() - b->getPositionX(), 2 * g + w, 0.01f);
    EXPECT_GT(b->getPositionY(), a->getPositionY());
    EXPECT_NEAR(c->getPositionX(), area.right() - 0.5f * w - 2 * g, 0.01f);
    EXPECT_EQ(a->getTileColor(), COLOR_RED);
    EXPECT_EQ(b->getTileColor(), COLOR_BLUE);
}

TEST_F(SceneSyllableBuilderTest, EveryPressShowsTheCountsOfItsSearch) {
    press("р");
    const unsigned long withR = vocabularyWordsContaining("р");
    ASSERT_GT(withR, 1000u);
    EXPECT_EQ(wordsLabel(), count("Найдено слов: %lu", withR));
    EXPECT_EQ(builder()->getSyllablesCountLabel()->getString(), "Найдено всего слогов: 1");
    EXPECT_TRUE(builder()->getWordsCountLabel()->isVisible());
    EXPECT_EQ(builder()->getWordsCountLabel()->getTextColor(), pf::Color4B(COLOR_GREY, 255));
    EXPECT_TRUE(builder()->getToTrainingsButton()->isEnabled());
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
    const auto request = builder()->getRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->name, "result_р");

    press("а");
    EXPECT_EQ(builder()->getRequest(), request) << "later presses reuse the one request";
    EXPECT_EQ(request->name, "result_р_а");
    EXPECT_EQ(wordsLabel(), count("Найдено слов: %lu", vocabularyWordsContaining("ра")));
    EXPECT_EQ(slotText(), "РА");
}

// The press itself: the search is logged and timed from the tap, under the
// builder's own overlay, and the element joins the slot only once its worker
// runs; a press whose worker cannot start leaves everything as it was.
TEST_F(BuilderWorkerThreadTest, APressJoinsTheSlotOnlyWhenItsSearchStarted) {
    harness::LogCapture log(true);
    m_parseInProcess.store(true);  // another scene's worker still runs
    tap(key(SYLLABLE_ELEMENT_LETTER, "р")->getContainer());
    m_parseInProcess.store(false);
    EXPECT_TRUE(log.contains("search for result_р not started: a worker runs"));
    EXPECT_EQ(slotText(), "Выберите звуки");
    EXPECT_TRUE(builder()->getSlot()->getElements().empty());
    EXPECT_FALSE(builder()->getWordsCountLabel()->isVisible());
    settle();
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);

    {
        HeldSearch held;
        tap(key(SYLLABLE_ELEMENT_LETTER, "р")->getContainer());
        EXPECT_TRUE(log.contains("start serach for р"));
        ASSERT_NE(LoaderSpinner::getIncstance(), nullptr);
        EXPECT_EQ(LoaderSpinner::getIncstance()->getParent(), builder());
        EXPECT_EQ(slotText(), "Р");
        tap(key(SYLLABLE_ELEMENT_LETTER, "а")->getContainer());
        EXPECT_EQ(slotText(), "Р") << "the overlay takes the second tap";
        driver().keyBack();
        settle();
    }
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
    EXPECT_EQ(slotText(), "Выберите звуки") << "the aborted element left";
    EXPECT_EQ(log.count("prepare words and parse async  at"), 2u) << "each overlay's close logs the press's time";
}

TEST_F(SceneSyllableBuilderTest, NothingFoundLocksEveryKeyUntilTheDeleteButton) {
    press("ъ");
    press("ъ");
    EXPECT_EQ(wordsLabel(), "Слов не найдено");
    EXPECT_EQ(builder()->getWordsCountLabel()->getTextColor(), pf::Color4B(COLOR_DARK_RED, 255));
    EXPECT_FALSE(builder()->getSyllablesCountLabel()->isVisible());
    EXPECT_EQ(builder()->getSlot()->getRichText()->getOpacity(), 128);
    EXPECT_TRUE(allKeysActive(false));
    EXPECT_FALSE(builder()->getToTrainingsButton()->isEnabled());

    tap(builder()->getSlot()->getDeleteButton());
    EXPECT_TRUE(allKeysActive(true));
    EXPECT_EQ(slotText(), "Выберите звуки");
    EXPECT_FALSE(builder()->getWordsCountLabel()->isVisible());
    EXPECT_EQ(builder()->getRequest(), nullptr);
}

TEST_F(BuilderWorkerThreadTest, BackKeyDuringAFiveWildcardSearchAbortsItAndTheNextPressSearchesAgain) {
    pressVowel();
    pressConsonant();
    pressVowel();
    pressConsonant();
    const std::string before = builder()->getRequest()->name;
    ASSERT_EQ(before, "result_2_3_2_3");
    {
        HeldSearch held;
        tap(key(SYLLABLE_ELEMENT_VOWEL)->getContainer());
        ASSERT_NE(LoaderSpinner::getIncstance(), nullptr);
        EXPECT_EQ(builder()->getSlot()->getElements().size(), 5u);
        driver().keyBack();
        settle();
    }
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
    EXPECT_EQ(builder()->getSlot()->getElements().size(), 4u);
    EXPECT_EQ(builder()->getRequest()->name, before);
    EXPECT_EQ(builder()->getPage(), BuilderPage::KEYBOARD) << "the back key went to the overlay, not to the scene";
    EXPECT_EQ(pf::Director::getInstance()->getRunningScene(), builder()->getParent());

    harness::LogCapture log(true);
    pressVowel();
    EXPECT_EQ(builder()->getRequest()->name, "result_2_3_2_3_2");
    EXPECT_TRUE(log.contains("After parse")) << "searched, not read from a cache";
}

TEST_F(BuilderWorkerThreadTest, FastSearchUpdatesTheCountsAndNeverShowsTheOverlay) {
    press("р");
    tap(builder()->getSlot()->getDeleteButton());
    // The second time the result comes from its cache file at once.
    tap(key(SYLLABLE_ELEMENT_LETTER, "р")->getContainer());
    auto* overlay = LoaderSpinner::getIncstance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getDisplayedOpacity(), 0);
    // Until the result is posted, not only until the worker's slot is free:
    // the post comes just after, and a slow (sanitized) run saw the frame in
    // between.
    while (workerBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    driver().step();  // the result is handled: the counts are there already
    EXPECT_TRUE(builder()->getWordsCountLabel()->isVisible()) << "the delete hid them; the result shows them again";
    EXPECT_EQ(wordsLabel(), count("Найдено слов: %lu", vocabularyWordsContaining("р")));
    if (LoaderSpinner::getIncstance()) {
        EXPECT_EQ(LoaderSpinner::getIncstance()->getDisplayedOpacity(), 0);
    }
    driver().step();
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
}

// Five consonant wildcards stand for more syllables than a search takes: the
// press is taken back, and the user is told why instead of seeing nothing.
TEST_F(SceneSyllableBuilderTest, APressThatMakesThePatternTooLongIsTakenBackWithAMessage) {
    for (int i = 0; i < 4; ++i) pressConsonant();
    const std::string before = builder()->getRequest()->name;
    ASSERT_EQ(before, "result_3_3_3_3");
    // Not settle(): it would also wait out the message's own 5 s.
    tap(key(SYLLABLE_ELEMENT_CONSONANT)->getContainer());
    while (workerBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    driver().advance(0.1);
    EXPECT_EQ(builder()->getSlot()->getElements().size(), 4u);
    EXPECT_EQ(builder()->getRequest()->name, before);
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
    const char* const message = "Слишком длинный шаблон: в нём больше миллиона слогов";
    EXPECT_TRUE(driver().isTextVisible(message));
    driver().advance(5);
    EXPECT_FALSE(driver().isTextVisible(message));
    settle();

    press("а");
    EXPECT_EQ(builder()->getRequest()->name, "result_3_3_3_3_а") << "a letter still fits";
    EXPECT_FALSE(driver().isTextVisible(message));
}

// A cache file the user cannot read (a backup restored as another user):
// the press searches anew without it and counts as usual, the file stays as
// it was, and the user hears of it once, not at every press of the pattern.
// Root reads any file, so as root the test runs itself again as the user
// nobody (a forked child would lack the worker thread).
TEST_F(SceneSyllableBuilderTest, AnUnreadableCacheFileIsSearchedAroundKeptAndNamedOnce) {
    if (geteuid() == 0) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const harness::ProcessResult child = harness::runProcessLimited(
            {"/proc/self/exe", std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
            env->dataDir(), {-1, true});
        EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
        EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
        return;
    }
    const char* notice = "Не удалось прочитать сохранённый результат шаблона (нет прав). Слова найдены заново.";
    press("р");
    const std::string counted = wordsLabel();
    tap(builder()->getSlot()->getDeleteButton());
    settle();
    const std::string path = c_patternsFolder + "result_р";
    std::ifstream in(path, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(chmod(path.c_str(), 0), 0);

    // Not press(): its settling would let the notice close.
    auto pressWithoutSettling = [this] {
        tap(key(SYLLABLE_ELEMENT_LETTER, "р")->getContainer());
        for (int i = 0; i < 5000 && workerBusy(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            driver().step();
        }
        driver().step();
    };
    pressWithoutSettling();
    EXPECT_TRUE(driver().isTextVisible(counted));
    EXPECT_TRUE(driver().isTextVisible(notice));
    driver().advance(5.5);
    tap(builder()->getSlot()->getDeleteButton());
    pressWithoutSettling();
    EXPECT_TRUE(driver().isTextVisible(counted));
    EXPECT_FALSE(driver().isTextVisible(notice)) << "told once";

    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0u);
    chmod(path.c_str(), 0644);
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), before);
}

TEST_F(SceneSyllableBuilderTest, SearchEndingWithAnotherNameCountsAsAborted) {
    // A cache file that parses but has a member of the wrong type is no
    // result of the pattern: the press is taken back.
    std::ofstream(c_patternsFolder + "result_р")
        << R"({"pathToPatterns":"result_р","fullPatterns":5,"activePatterns":["р"],"words":[]})";
    press("р");
    EXPECT_TRUE(builder()->getSlot()->getElements().empty());
    EXPECT_EQ(slotText(), "Выберите звуки");
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
    EXPECT_FALSE(builder()->getToTrainingsButton()->isEnabled());
    EXPECT_NE(builder()->getRequest()->name, "result_р");
}

TEST_F(SceneSyllableBuilderTest, WordsAndSyllablesButtonsOpenTheTrainerWithTheListToTrain) {
    standIn(SCENE_WORDS, "StubWords");
    standIn(SCENE_SYLLABLES, "StubSyllables");
    press("р");
    toFilters();
    EXPECT_EQ(builder()->getPage(), BuilderPage::FILTERS);
    tick(option("--start"));
    const auto filtered = builder()->getRequest()->filteredWords;
    ASSERT_FALSE(filtered.empty());

    tap(builder()->getTrainWordsButton());
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, SCENE_WORDS);
    EXPECT_EQ(opened[0].words->words, filtered);
    EXPECT_EQ(Common::getInstance()->currentScene, SCENE_WORDS);
    ASSERT_TRUE(Navigation::popPushed());
    settle();
    EXPECT_EQ(Common::getInstance()->currentScene, SCENE_BUILDER);
    EXPECT_FALSE(builder()->isBusy());

    tap(builder()->getTrainSyllablesButton());
    settle();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].type, SCENE_SYLLABLES);
    EXPECT_EQ(opened[1].words->fullPatterns.size(), 1u);
}

TEST_F(SceneSyllableBuilderTest, WithoutATrainerTheButtonsChangeNothing) {
    Navigation::reset();  // the launch registered the trainer; this build of the scene table has none
    harness::LogCapture log(true);
    press("р");
    toFilters();
    tap(builder()->getTrainWordsButton());
    tap(builder()->getTrainSyllablesButton());
    EXPECT_EQ(log.count("no scene is registered for the"), 2u);
    EXPECT_FALSE(builder()->isBusy());
    EXPECT_EQ(Common::getInstance()->currentScene, SCENE_BUILDER);
}

TEST_F(SceneSyllableBuilderTest, SavingTheFilteredPatternStoresItsPathAndStartsOver) {
    press("р");
    pressVowel();
    toFilters();
    tick(option("--start"));
    const unsigned long filtered = builder()->getRequest()->filteredWords.size();
    EXPECT_EQ(wordsLabel(), count("Найдено слов: %lu", filtered));
    tap(builder()->getSaveButton());
    EXPECT_TRUE(driver().isTextVisible("Шаблон добавлен в избранное"));
    driver().advance(4.9);
    EXPECT_TRUE(driver().isTextVisible("Шаблон добавлен в избранное"));
    driver().advance(0.2);
    EXPECT_FALSE(driver().isTextVisible("Шаблон добавлен в избранное"));
    settle();

    const auto saved = favorites();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back(), "result_р_2_21");
    EXPECT_EQ(
        pf::Settings::getInstance().getStringForKey("patterns_saved_data").find("result_р_2_21") != std::string::npos,
        true);
    std::ifstream file(c_patternsFolder + "result_р_2_21");
    EXPECT_TRUE(file.good());
    EXPECT_EQ(builder()->getPage(), BuilderPage::KEYBOARD);
    EXPECT_EQ(slotText(), "Выберите звуки");
    EXPECT_EQ(builder()->getRequest(), nullptr);
}

TEST_F(SceneSyllableBuilderTest, ClosingReturnsToTheOpenerEvenAfterATripThroughTheTrainer) {
    standIn(SCENE_FAVORITES, "StubFavorites");
    standIn(SCENE_WORDS, "StubWords");
    // Opened from the favorites this time.
    Common::getInstance()->currentScene = SCENE_FAVORITES;
    ASSERT_TRUE(Navigation::open(SCENE_BUILDER, OpenMode::REPLACE));
    settle();
    EXPECT_EQ(builder()->getOpener(), SCENE_FAVORITES);
    press("р");
    toFilters();
    tap(builder()->getTrainWordsButton());
    settle();
    ASSERT_TRUE(Navigation::popPushed());
    settle();
    toKeyboard();
    driver().keyBack();
    settle();
    EXPECT_EQ(pf::Director::getInstance()->getRunningScene()->getName(), "StubFavorites");
    EXPECT_EQ(Common::getInstance()->currentScene, SCENE_FAVORITES);
    EXPECT_EQ(Common::getInstance()->previousScene, SCENE_BUILDER);
}

TEST_F(SceneSyllableBuilderTest, ClosingFromTheMenuReturnsToTheMenu) {
    tap(builder()->getChildByName("BuilderBack"));
    settle();
    EXPECT_NE(pf::Director::getInstance()->getRunningScene()->findNode("MainScene"), nullptr);
    EXPECT_EQ(Common::getInstance()->currentScene, SCENE_MAIN_MENU);
    EXPECT_EQ(Common::getInstance()->previousScene, SCENE_BUILDER);
}

TEST_F(SceneSyllableBuilderTest, DeleteOnTheFilterPageDisablesEverythingAtOnce) {
    press("р");
    toFilters();
    tap(builder()->getSlot()->getDeleteButton());
    // During the slide back nothing may read the request that just went.
    for (pf::Button* button :
         {builder()->getTrainWordsButton(), builder()->getTrainSyllablesButton(), builder()->getSaveButton()})
        EXPECT_FALSE(button->isEnabled());
    for (OptionWithCheckBox* option : builder()->getOptions()) EXPECT_TRUE(option->isBlocked());
    builder()->onTrainWords();
    builder()->onAddPattern();
    tap(option("--start")->getCheckBox());
    EXPECT_FALSE(option("--start")->isSelected());
    settle();
    EXPECT_EQ(builder()->getPage(), BuilderPage::KEYBOARD);
    EXPECT_EQ(builder()->getKeyboardPage()->getPosition(), pf::Vec2(0, 0));
}

TEST_F(SceneSyllableBuilderTest, SecondSlideWhileOneRunsIsIgnored) {
    press("р");
    const float width = VisibleArea::current().width();
    builder()->moveKeyboardLeftRight(true);
    builder()->moveKeyboardLeftRight(false);
    builder()->moveKeyboardLeftRight(true);
    settle();
    EXPECT_EQ(builder()->getPage(), BuilderPage::FILTERS);
    EXPECT_EQ(builder()->getKeyboardPage()->getPosition(), pf::Vec2(-width, 0));
    EXPECT_EQ(builder()->getFiltersPage()->getPosition(), pf::Vec2(0, 0));
    toKeyboard();
    EXPECT_EQ(builder()->getPage(), BuilderPage::KEYBOARD);
    EXPECT_EQ(builder()->getFiltersPage()->getPosition(), pf::Vec2(width, 0));
}

TEST_F(SceneSyllableBuilderTest, SlidesSwitchThePageButtonsOnlyForAListToTrain) {
    // Р repeats in ребро and ends пар, but no word does both.
    useVocabulary({"рама", "пар", "ребро", "карта"});
    press("р");
    EXPECT_EQ(wordsLabel(), count("Найдено слов: %lu", 4));
    toFilters();
    EXPECT_TRUE(builder()->getTrainWordsButton()->isEnabled());
    EXPECT_TRUE(builder()->getSaveButton()->isEnabled());
    toKeyboard();
    EXPECT_FALSE(builder()->getTrainWordsButton()->isEnabled());
    toFilters();
    tick(option("--repeat-only"));
    EXPECT_EQ(wordsLabel(), count("Найдено слов: %lu", 1));
    tick(option("--end"));
    EXPECT_EQ(wordsLabel(), "Найдено слов: 0");
    EXPECT_FALSE(builder()->getSaveButton()->isEnabled());
    toKeyboard();
    toFilters();
    EXPECT_FALSE(builder()->getTrainWordsButton()->isEnabled()) << "an empty list is neither trained nor saved";
    EXPECT_FALSE(builder()->getSaveButton()->isEnabled());
}

TEST_F(SceneSyllableBuilderTest, OptionsExcludeEachOtherAndTheLastUntickRestoresTheCount) {
    press("р");
    toFilters();
    tick(option("--start"));
    tick(option("--end"));
    EXPECT_FALSE(option("--start")->isSelected());
    EXPECT_TRUE(option("--end")->isSelected());
    EXPECT_EQ(builder()->getRequest()->positionFilter, 3);
    tick(option("--no-repeat"));
    tick(option("--repeat-only"));
    EXPECT_FALSE(option("--no-repeat")->isSelected());
    EXPECT_TRUE(option("--end")->isSelected()) << "another group stays";
    EXPECT_EQ(builder()->getRequest()->repetitionFilter, 2);

    tick(option("--repeat-only"));
    tick(option("--end"));
    EXPECT_EQ(builder()->getRequest()->positionFilter, 0);
    EXPECT_TRUE(builder()->getRequest()->filteredWords.empty());
    EXPECT_EQ(wordsLabel(), count("Найдено слов: %lu", vocabularyWordsContaining("р")));
    EXPECT_TRUE(builder()->getTrainWordsButton()->isEnabled());
}

TEST_F(SceneSyllableBuilderTest, WildcardsOnlyBlockThePositionOptionsUntilALetterJoins) {
    pressVowel();
    toFilters();
    for (const FilterKind& kind : FILTER_KINDS)
        EXPECT_EQ(option(kind.flag)->isBlocked(), kind.group != FilterGroup::SOUND) << kind.flag;
    toKeyboard();
    press("р");
    toFilters();
    for (OptionWithCheckBox* option : builder()->getOptions()) EXPECT_FALSE(option->isBlocked());
}

TEST_F(SceneSyllableBuilderTest, ExcludingASoundLocksTheKeysAndUntickingFreesThem) {
    press("л");
    pressVowel();
    toFilters();
    OptionWithCheckBox* exclude = builder()->getExcludeSoundOption();
    tick(exclude);
    EXPECT_EQ(builder()->getPage(), BuilderPage::KEYBOARD);
    EXPECT_EQ(builder()->getExclusionState(), ExclusionState::CHOOSING);
    EXPECT_EQ(exclude->getParent(), builder()) << "stays on screen above the keyboard";
    EXPECT_TRUE(exclude->isVisibleInTree());
    EXPECT_FALSE(exclude->isBlocked());
    EXPECT_FALSE(key(SYLLABLE_ELEMENT_VOWEL)->isVisible());
    EXPECT_FALSE(key(SYLLABLE_ELEMENT_CONSONANT)->isVisible());

    press("р");
    EXPECT_EQ(slotText(), "Л[•]  -Р");
    EXPECT_EQ(builder()->getSlot()->getElements().size(), 2u);
    EXPECT_EQ(builder()->getRequest()->excludedSound, "р");
    EXPECT_EQ(builder()->getExclusionState(), ExclusionState::APPLIED);
    EXPECT_EQ(builder()->getPage(), BuilderPage::FILTERS);
    EXPECT_TRUE(allKeysActive(false));
    EXPECT_EQ(wordsLabel(), count("Найдено слов: %lu", builder()->getRequest()->filteredWords.size()));

    tick(exclude);
    EXPECT_EQ(builder()->getExclusionState(), ExclusionState::NONE);
    EXPECT_TRUE(allKeysActive(true));
    EXPECT_EQ(slotText(), "Л[•]");
    EXPECT_EQ(exclude->getParent(), builder()->getFiltersPage());
    EXPECT_TRUE(key(SYLLABLE_ELEMENT_VOWEL)->isVisible());
}

TEST_F(SceneSyllableBuilderTest, ReturningWithoutChoosingASoundCancelsTheChoice) {
    press("л");
    toFilters();
    tick(option("--start"));
    const auto filtered = builder()->getRequest()->filteredWords;
    OptionWithCheckBox* exclude = builder()->getExcludeSoundOption();
    tick(exclude);
    toFilters();
    EXPECT_EQ(builder()->getExclusionState(), ExclusionState::NONE);
    EXPECT_FALSE(exclude->isSelected());
    EXPECT_EQ(exclude->getParent(), builder()->getFiltersPage());
    EXPECT_TRUE(key(SYLLABLE_ELEMENT_VOWEL)->isVisible());
    EXPECT_TRUE(option("--start")->isSelected()) << "the other filters stay";
    EXPECT_EQ(builder()->getRequest()->filteredWords, filtered);
}

TEST_F(BuilderWorkerThreadTest, AbortedFilterRunUnderAnExclusionUnlocksTheKeys) {
    press("л");
    toFilters();
    tick(builder()->getExcludeSoundOption());
    {
        HeldSearch held;
        tap(key(SYLLABLE_ELEMENT_LETTER, "р")->getContainer());
        ASSERT_NE(LoaderSpinner::getIncstance(), nullptr);
        driver().keyBack();
        settle();
    }
    // The aborted run leaves the request without filters: no exclusion stands.
    EXPECT_TRUE(builder()->getRequest()->excludedSound.empty());
    EXPECT_EQ(builder()->getExclusionState(), ExclusionState::NONE);
    EXPECT_TRUE(allKeysActive(true));
    EXPECT_TRUE(key(SYLLABLE_ELEMENT_VOWEL)->isVisible());
    EXPECT_FALSE(builder()->getExcludeSoundOption()->isSelected());
    EXPECT_EQ(builder()->getExcludeSoundOption()->getParent(), builder()->getFiltersPage());
    EXPECT_EQ(slotText(), "Л");
    EXPECT_EQ(wordsLabel(), count("Найдено слов: %lu", vocabularyWordsContaining("л")));
}

TEST_F(BuilderWorkerThreadTest, RequestDroppedWhileItsSearchRunsIsNeverTouchedAgain) {
    press("р");
    {
        HeldSearch held;
        tap(key(SYLLABLE_ELEMENT_LETTER, "о")->getContainer());
        const std::weak_ptr<WordsData> running = builder()->getRequest();
        builder()->clearWordData();
        EXPECT_EQ(builder()->getRequest(), nullptr);
        EXPECT_FALSE(running.expired()) << "the worker keeps its own reference";
        for (OptionWithCheckBox* option : builder()->getOptions()) EXPECT_TRUE(option->isBlocked());
        settle();
    }
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
    EXPECT_EQ(builder()->getRequest(), nullptr);
    EXPECT_FALSE(builder()->getToTrainingsButton()->isEnabled());
}

TEST_F(SceneSyllableBuilderTest, TickIgnoredWhileBusyIsPutBack) {
    press("р");
    toFilters();
    OptionWithCheckBox* start = option("--start");
    builder()->moveKeyboardLeftRight(false);  // busy-free, but a slide runs
    builder()->onToTrainings();
    start->getCheckBox()->performClick();
    EXPECT_FALSE(start->isSelected());
    settle();
    toFilters();
    tick(start);
    ASSERT_TRUE(start->isSelected());
    builder()->onToTrainings();  // not on the keyboard page: nothing
    EXPECT_FALSE(builder()->isBusy());
}

TEST_F(SceneSyllableBuilderTest, ChangedKeyboardSettingRebuildsTheKeyboardAndAnUnchangedOneKeepsThePattern) {
    standIn(SCENE_SETTINGS, "StubSettings");
    auto* dispatcher = pf::Director::getInstance()->getEventDispatcher();
    press("р");
    tap(builder()->getChildByName("BuilderMenu"));
    settle();
    dispatcher->dispatchCustomEvent(EVENT_CLOSE_SETTINGS);
    settle();
    EXPECT_EQ(slotText(), "Р");
    EXPECT_EQ(builder()->getKeyboardType(), 0);

    tap(builder()->getChildByName("BuilderMenu"));
    settle();
    pf::Settings::getInstance().setIntegerForKey("standart_keyboard", 1);
    dispatcher->dispatchCustomEvent(EVENT_CLOSE_SETTINGS);
    settle();
    EXPECT_EQ(builder()->getKeyboardType(), 1);
    EXPECT_EQ(slotText(), "Выберите звуки");
    EXPECT_EQ(builder()->getRequest(), nullptr);
    ASSERT_EQ(builder()->getKeys().size(), 35u);
    EXPECT_EQ(builder()->getKeys()[0]->getKind(), SYLLABLE_ELEMENT_VOWEL);
    EXPECT_EQ(builder()->getKeys()[2]->getContent(), "й");
    EXPECT_FALSE(builder()->isBusy());
}

TEST_F(SceneSyllableBuilderTest, StandardKeyboardKeepsElevenKeysARowEvenlySpaced) {
    pf::Settings::getInstance().setIntegerForKey("standart_keyboard", 1);
    ASSERT_TRUE(Navigation::open(SCENE_BUILDER, OpenMode::REPLACE));
    settle();
    const VisibleArea area = VisibleArea::current();
    const float g = 0.01f * area.width();
    const float w = (area.width() - 2 * g) / 11 - g;
    const auto& keys = builder()->getKeys();
    ASSERT_EQ(keys.size(), 35u);
    EXPECT_NEAR(keys[3]->getPositionX() - keys[2]->getPositionX(), g + w, 0.01f);
    EXPECT_NEAR(keys[2]->getPositionX(), area.origin.x + 1.5f * g + 0.5f * w, 0.01f);
    EXPECT_EQ(keys[12]->getContent(), "х");
    EXPECT_EQ(keys[13]->getContent(), "ф");
    EXPECT_LT(keys[13]->getPositionY(), keys[12]->getPositionY());
    EXPECT_EQ(keys[2]->getTileColor(), COLOR_GREY);
}

TEST_F(SceneSyllableBuilderTest, TypingPressesTheShownActiveTilesAndBackspaceDeletes) {
    driver().typeText("Р");
    settle();
    EXPECT_EQ(slotText(), "Р");
    driver().typeText("2");
    settle();
    driver().typeText("3");
    settle();
    EXPECT_EQ(builder()->getSlot()->getContentPattern(), (std::vector<std::string>{"р", "2", "3"}));
    EXPECT_FALSE(builder()->onTextTyped("/"));
    EXPECT_FALSE(builder()->onTextTyped(" "));

    key(SYLLABLE_ELEMENT_LETTER, "л")->setActive(false);
    EXPECT_FALSE(builder()->onTextTyped("л"));
    {
        HeldSearch held;
        ASSERT_TRUE(builder()->onTextTyped("ао")) << "the first of several typed at once";
        EXPECT_EQ(builder()->getSlot()->getElements().size(), 4u) << "the rest waits for the search";
        EXPECT_TRUE(builder()->onTextTyped("о"));
        EXPECT_EQ(builder()->typedAhead(), 2u);
        driver().key(pf::KeyCode::BACKSPACE);
        EXPECT_EQ(builder()->getSlot()->getElements().size(), 4u) << "no delete while the overlay shows";
        driver().key(pf::KeyCode::BACK);  // Escape: the overlay aborts the search
        settle();
    }
    EXPECT_EQ(builder()->getSlot()->getElements().size(), 3u) << "the abort drops the keys typed ahead";
    EXPECT_EQ(builder()->typedAhead(), 0u);

    tap(builder()->getChildByName("BuilderHelp"));
    EXPECT_FALSE(builder()->onTextTyped("о")) << "nothing under the help";
    driver().tapDesign(VisibleArea::current().at(0.5f, 0.95f));
    driver().key(pf::KeyCode::DELETE_KEY);
    EXPECT_EQ(slotText(), "Выберите звуки");
    EXPECT_TRUE(allKeysActive(true));
}

// Keys typed faster than the searches run are all typed, in order, each
// after the counts of the one before: the pattern and its counts are those
// of the keys typed one by one.
TEST_F(SceneSyllableBuilderTest, KeysTypedDuringASearchAreTypedInOrderAfterIt) {
    useVocabulary({"рама", "парад", "ребро", "радар", "дорога"});
    const auto counts = [this] {
        return builder()->getWordsCountLabel()->getString() + " / " + builder()->getSyllablesCountLabel()->getString();
    };
    for (const char* typed : {"р", "2", "д"}) {
        driver().typeText(typed);
        settle();
    }
    const std::string oneByOne = counts();
    driver().key(pf::KeyCode::DELETE_KEY);
    settle();
    // No frame runs between the keys, so the first search's result cannot
    // have been handed over when the next keys come.
    ASSERT_TRUE(builder()->onTextTyped("р"));
    EXPECT_TRUE(builder()->onTextTyped("2"));
    EXPECT_TRUE(builder()->onTextTyped("l"));  // д on a Latin layout
    EXPECT_EQ(builder()->getSlot()->getContentPattern(), std::vector<std::string>{"р"});
    EXPECT_EQ(builder()->typedAhead(), 2u);
    settle();
    EXPECT_EQ(builder()->getSlot()->getContentPattern(), (std::vector<std::string>{"р", "2", "д"}));
    EXPECT_EQ(counts(), oneByOne);
    EXPECT_EQ(builder()->typedAhead(), 0u);
}

// Backspace takes the last sound back and shows the shorter pattern's counts,
// read from its cache file; also after a search that found nothing (the keys
// it locked are free again); with one sound left it clears the pattern.
TEST_F(SceneSyllableBuilderTest, BackspaceTakesTheLastSoundBackWithTheShorterPatternsCounts) {
    useVocabulary({"рама", "пар", "ребро", "карта"});
    harness::LogCapture log(true);
    const auto counts = [this] {
        return builder()->getWordsCountLabel()->getString() + " / " + builder()->getSyllablesCountLabel()->getString();
    };
    driver().typeText("р");
    settle();
    const std::string afterR = counts();
    driver().typeText("2");
    settle();
    const std::string afterRV = counts();
    ASSERT_NE(afterRV, afterR);
    driver().key(pf::KeyCode::BACKSPACE);
    settle();
    EXPECT_EQ(slotText(), "Р");
    EXPECT_EQ(counts(), afterR);
    EXPECT_TRUE(log.contains("Saved wordData result")) << "read from the shorter pattern's cache file";
    EXPECT_EQ(log.count("Before parse"), 2u) << "no search of its own";
    EXPECT_TRUE(builder()->getToTrainingsButton()->isEnabled());

    driver().typeText("2");
    settle();
    EXPECT_EQ(counts(), afterRV);
    driver().typeText("ж");  // no word has "раж" or "реж"
    settle();
    ASSERT_EQ(builder()->getWordsCountLabel()->getString(), "Слов не найдено");
    driver().key(pf::KeyCode::BACKSPACE);
    settle();
    EXPECT_EQ(builder()->getSlot()->getContentPattern(), (std::vector<std::string>{"р", "2"}));
    EXPECT_EQ(counts(), afterRV);
    EXPECT_TRUE(allKeysActive(true)) << "the keys locked by the empty result are free again";
    driver().key(pf::KeyCode::BACKSPACE);
    settle();
    EXPECT_EQ(counts(), afterR);
    driver().key(pf::KeyCode::BACKSPACE);
    settle();
    EXPECT_EQ(slotText(), "Выберите звуки");
}

// Without a Russian layout the keys type the letters printed on them; Delete
// clears the pattern.
TEST_F(SceneSyllableBuilderTest, LatinKeysTypeTheRussianLetterOfTheirKeyAndDeleteClears) {
    driver().typeText("h");
    settle();
    driver().typeText("F");
    settle();
    EXPECT_EQ(builder()->getSlot()->getContentPattern(), (std::vector<std::string>{"р", "а"}));
    driver().key(pf::KeyCode::DELETE_KEY);
    EXPECT_EQ(slotText(), "Выберите звуки");
}

TEST_F(SceneSyllableBuilderTest, HelpShowsTheBuilderPagesAndReportsTheScene) {
    harness::LogCapture log(true);
    tap(builder()->getChildByName("BuilderHelp"));
    auto* help = pf::nodeCast<HelpPopUp>(builder()->getChildByName("HelpPopUp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getRichText()->getText(), "Словарь содержит более 90 тысяч слов ");
    EXPECT_TRUE(log.contains("current_scene - scene_new_patter"));
    const auto& pages = SceneSyllableBuilder::helpPages();
    ASSERT_GE(pages.size(), 2u);
    EXPECT_NE(pages[pages.size() - 2].find("Backspace"), std::string::npos);
    EXPECT_EQ(pages.back(), KEYBOARD_HELP_PAGE) << "the keys of every screen come last";
    driver().keyBack();  // Escape closes the help, not the builder
    settle();
    EXPECT_EQ(builder()->getChildByName("HelpPopUp"), nullptr);
    EXPECT_EQ(pf::Director::getInstance()->getRunningScene(), builder()->getParent());
}

}  // namespace
