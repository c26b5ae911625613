#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Common.h"
#include "app/EventNames.h"
#include "app/TextUtils.h"
#include "engine/WordStress.h"
#include "launch/AppDelegate.h"
#include "platform/Director.h"
#include "platform/Driver.h"
#include "platform/HostServices.h"
#include "platform/Settings.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "trainer/LiguriaText.h"
#include "trainer/TrainerFixture.h"
#include "trainer/TrainerMode.h"
#include "trainer/TrainerScene.h"
#include "ui/HelpPopUp.h"

namespace {

// A rich text's runs written with the marked parts in brackets: "[Ба]ра[ба]н".
std::string bracketed(const pf::RichText* text) {
    std::string out;
    for (const auto& element : text->getElements()) {
        const bool marked = element->color == COLOR_DARK_RED;
        EXPECT_TRUE(marked || element->color == COLOR_GREY) << element->text;
        out += marked ? "[" + element->text + "]" : element->text;
    }
    return out;
}

void setSetting(const char* key, int value) { pf::Settings::getInstance().setIntegerForKey(key, value); }

// --- Words and syllables ---------------------------------------------------------

struct WordLook {
    const char* name;
    int capitalMode;  // "words_big_letters_type"
    int marking;      // "mark_pattern_with_color"
    const char* first;
    const char* second;
};

void PrintTo(const WordLook& look, std::ostream* os) { *os << look.name; }

class TrainerWordLookTest : public TrainerTest, public ::testing::WithParamInterface<WordLook> {};

TEST_P(TrainerWordLookTest, WordsShowTheFoundSyllableInTheMarkColourAndTheChosenCase) {
    const WordLook& look = GetParam();
    setSetting("words_big_letters_type", look.capitalMode);
    setSetting("mark_pattern_with_color", look.marking);
    TrainerScene* trainer = openWords({{"барабан", "ба"}, {"парарам", "ара"}});
    ASSERT_EQ(trainer->cellCount(), 2u) << "fewer words than rows: one cell per word";
    EXPECT_EQ(bracketed(trainer->cellText(0)), look.first);
    EXPECT_EQ(bracketed(trainer->cellText(1)), look.second);
    EXPECT_EQ(trainer->getProgressLabel()->getString(), "2/2 100.0%");
}

INSTANTIATE_TEST_SUITE_P(Settings, TrainerWordLookTest,
                         ::testing::Values(WordLook{"FirstCapitalMarked", 1, 1, "[Ба]ра[ба]н", "П[ара]рам"},
                                           WordLook{"AllCapitalsMarked", 2, 1, "[БА]РА[БА]Н", "П[АРА]РАМ"},
                                           WordLook{"AsStoredMarked", 0, 1, "[ба]ра[ба]н", "п[ара]рам"},
                                           WordLook{"MarkingOff", 1, 0, "Барабан", "Парарам"}),
                         [](const ::testing::TestParamInfo<WordLook>& info) { return info.param.name; });

TEST_F(TrainerTest, AFewWordsAreCentredBetweenTheBorders) {
    TrainerScene* trainer = openWords(numberedWords(3));
    ASSERT_EQ(trainer->cellCount(), 3u);
    const float first = trainer->cellText(0)->getWorldBoundingBox().getMidY();
    const float last = trainer->cellText(2)->getWorldBoundingBox().getMidY();
    // The rows' block is centred with the gap under each row, so its middle
    // sits half a gap above the band's.
    EXPECT_NEAR((first + last) / 2, bandPoint(0.5f).y + Common::getInstance()->lineGap / 2, 1.f);
}

TEST_F(TrainerTest, SyllablesShowTheirMirrorAndFirstCapitalAndAreNeverMarked) {
    setSetting("first_letter_big_syllables", 1);
    setSetting("reverse_syllabels", 1);
    auto data = std::make_shared<WordsData>();
    data->fullPatterns = SyllableList{"ко", "бра"};
    data->words = {{"кобра", "ко"}};
    TrainerScene* trainer = open(SCENE_SYLLABLES, data, OpenMode::PUSH);
    EXPECT_EQ(trainer->cellWords(), (std::vector<std::string>{"ко", "бра"}));
    EXPECT_EQ(bracketed(trainer->cellText(0)), "Ко - ок");
    EXPECT_EQ(bracketed(trainer->cellText(1)), "Бра - арб");
}

TEST_F(TrainerTest, AWordWiderThanTheScreenIsSqueezedWhole) {
    const std::string longWord = "переколпаковывающийсяпереколпаковывающийсяпереколпаковывающийся";
    TrainerScene* trainer = openWords({{longWord, "пере"}, {"кот", "к"}});
    pf::RichText* cell = trainer->cellText(0);
    EXPECT_EQ(cell->getText(), s2uppercase(longWord, true)) << "no letter dropped";
    EXPECT_EQ(cell->getLines().size(), 1u) << "not wrapped";
    EXPECT_LT(cell->getScaleX(), 1.f);
    EXPECT_LE(cell->getWorldBoundingBox().size.width, Common::getInstance()->textWidth + 1);
    EXPECT_FLOAT_EQ(trainer->cellText(1)->getScaleX(), 1.f);
}

// --- Pages ------------------------------------------------------------------------

TEST_F(TrainerTest, SwipesAndKeysTurnPagesAndWrapAtBothEnds) {
    TrainerScene* trainer = openWords(numberedWords(1));
    const int rows = trainer->maxRows();
    ASSERT_GT(rows, 2);
    driver().keyBack();
    ASSERT_TRUE(driver().waitIdle());

    trainer = openWords(numberedWords(2 * rows + 2));
    auto firstWord = [&] { return trainer->cellWords().front(); };
    EXPECT_EQ(firstWord(), "слово0");
    swipeLeft();
    EXPECT_EQ(firstWord(), "слово" + std::to_string(rows));
    swipeLeft();
    const std::vector<std::string> last = trainer->cellWords();
    EXPECT_EQ(last[0], "слово" + std::to_string(2 * rows));
    EXPECT_EQ(last[1], "слово" + std::to_string(2 * rows + 1));
    EXPECT_TRUE(std::all_of(last.begin() + 2, last.end(), [](const std::string& word) { return word.empty(); }))
        << "the short last page keeps its blank cells blank";
    swipeLeft();
    EXPECT_EQ(firstWord(), "слово0") << "forward from the last page wraps to the first";
    swipeRight();
    EXPECT_EQ(firstWord(), "слово" + std::to_string(2 * rows)) << "backward from the first shows the last page";
    swipeRight();
    EXPECT_EQ(firstWord(), "слово" + std::to_string(rows));

    driver().key(pf::KeyCode::RIGHT);
    EXPECT_EQ(firstWord(), "слово" + std::to_string(2 * rows));
    driver().key(pf::KeyCode::PAGE_DOWN);
    EXPECT_EQ(firstWord(), "слово0");
    driver().key(pf::KeyCode::PAGE_UP);
    EXPECT_EQ(firstWord(), "слово" + std::to_string(2 * rows));
    driver().key(pf::KeyCode::LEFT);
    EXPECT_EQ(firstWord(), "слово" + std::to_string(rows));

    // The wheel turns one page a turn, however many notches the turn had,
    // and none while the help covers the page.
    const pf::Vec2 centre = bandPoint(0.5f);
    driver().wheelDesign(centre, 3);
    EXPECT_EQ(firstWord(), "слово" + std::to_string(2 * rows));
    driver().wheelDesign(centre, -1);
    EXPECT_EQ(firstWord(), "слово" + std::to_string(rows));
    tap(trainer->getChildByName("TrainerHelp"));
    driver().wheelDesign(centre, 1);
    driver().keyBack();
    EXPECT_EQ(firstWord(), "слово" + std::to_string(rows));
}

TEST_F(TrainerTest, ShortOrSteepOrTooLongTouchesTurnNoPage) {
    TrainerScene* trainer = openWords(numberedWords(3 * 20));
    const std::vector<std::string> first = trainer->cellWords();
    const pf::Vec2 centre = bandPoint(0.5f);
    driver().swipeDesign(centre, centre + pf::Vec2(-45, 0));    // 50 points or less is a tap
    driver().swipeDesign(centre, centre + pf::Vec2(-60, 120));  // mostly vertical
    EXPECT_EQ(trainer->cellWords(), first);
    // A finger that wandered more than the screen's width does nothing at all.
    driver().touchDown(600, 500);
    driver().touchMove(100, 500);
    driver().touchMove(700, 500);
    driver().touchMove(100, 500);
    driver().touchUp(100, 500);
    EXPECT_EQ(trainer->cellWords(), first);
}

TEST_F(TrainerTest, ATapSpeaksExactlyTheTappedWordAlsoOnTheShortLastPage) {
    if (!startSpeech()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    TrainerScene* trainer = openWords(numberedWords(1));
    const int rows = trainer->maxRows();
    driver().keyBack();
    ASSERT_TRUE(driver().waitIdle());
    trainer = openWords(numberedWords(rows + 2));
    ASSERT_TRUE(trainer->isSpeechAvailable());

    tapCell(trainer, 1);
    EXPECT_EQ(pf::SpeachWords::lastSpokenWord(), "слово1");
    swipeRight();  // the short last page
    tapCell(trainer, 1);
    EXPECT_EQ(pf::SpeachWords::lastSpokenWord(), "слово" + std::to_string(rows + 1));
    tapCell(trainer, 0);
    EXPECT_EQ(pf::SpeachWords::lastSpokenWord(), "слово" + std::to_string(rows));
    tapCell(trainer, 2);
    EXPECT_EQ(pf::SpeachWords::lastSpokenWord(), "слово" + std::to_string(rows)) << "a blank cell is silent";

    // A touch that began on another word speaks nothing where it ends.
    swipeLeft();
    const pf::Rect from = trainer->cellText(0)->getWorldBoundingBox();
    const pf::Rect to = trainer->cellText(1)->getWorldBoundingBox();
    const float frameHeight = 1024;
    driver().touchDown(from.getMidX(), frameHeight - from.getMidY());
    driver().touchUp(to.getMidX(), frameHeight - to.getMidY());
    EXPECT_EQ(pf::SpeachWords::lastSpokenWord(), "слово" + std::to_string(rows));
}

TEST_F(TrainerTest, SyllablesNeverSpeak) {
    if (!startSpeech()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    pf::SpeachWords::speak("тишина");
    auto data = std::make_shared<WordsData>();
    data->fullPatterns = SyllableList{"ра", "ро"};
    TrainerScene* trainer = open(SCENE_SYLLABLES, data, OpenMode::PUSH);
    tapCell(trainer, 0);
    EXPECT_EQ(pf::SpeachWords::lastSpokenWord(), "тишина");
}

TEST_F(TrainerTest, ShuffleStartsAgainOnTheFirstPageAndRestartsTheShownTime) {
    TrainerScene* trainer = openWords(numberedWords(40));
    const std::vector<std::string> unshuffled = trainer->cellWords();
    swipeLeft();  // with the opening, half a second
    driver().advance(39.6);
    trainer->shuffle();
    EXPECT_EQ(trainer->page().start(), 0);
    EXPECT_NE(trainer->cellWords(), unshuffled);
    driver().advance(1);  // one update of the label falls in any second
    EXPECT_EQ(trainer->getTimerLabel()->getString(), "00:00");
    driver().advance(19);
    harness::LogCapture log(true);
    trainer->closeScene();
    EXPECT_TRUE(log.contains("Training duration 01:00")) << "the logged duration counts from the start";
}

TEST_F(TrainerTest, ATrainingOpenedWhileTheLastOneLeavesCountsFromZeroAndKeepsItsClock) {
    // The leaving trainer is held, as a transition or a late callback may
    // hold it, until the next training runs.
    pf::Ptr<pf::Node> leaving = openWords(numberedWords(5))->shared_from_this();
    driver().advance(30);
    driver().keyBack();
    ASSERT_TRUE(driver().waitIdle());
    Common::getInstance()->currentScene = SCENE_BUILDER;
    ASSERT_TRUE(Navigation::open(SceneRequest(SCENE_TWISTERS), OpenMode::PUSH));
    ASSERT_TRUE(driver().waitIdle());
    TrainerScene* second = TrainerScene::getInstance();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, leaving.get());
    driver().advance(5);
    leaving.reset();
    second->updateTimer(0);
    EXPECT_EQ(second->getTimerLabel()->getString(), "00:05");
}

TEST_F(TrainerTest, NoWordsMeanNoCellsAndAZeroProgress) {
    TrainerScene* trainer = open(SCENE_WORDS, nullptr, OpenMode::PUSH);
    EXPECT_EQ(trainer->cellCount(), 0u);
    EXPECT_EQ(trainer->getProgressLabel()->getString(), "0/0 0.0%");
    swipeLeft();
    swipeRight();
    driver().key(pf::KeyCode::RIGHT);
    trainer->shuffle();
    EXPECT_EQ(trainer->getProgressLabel()->getString(), "0/0 0.0%");
}

// --- Leaving ----------------------------------------------------------------------

struct Leaving {
    const char* name;
    OpenMode mode;
    int previousScene;  // what Common holds when back is pressed
    int expectOpened;   // the type the trainer opens, 0 when it pops
    const char* log;
};

void PrintTo(const Leaving& leaving, std::ostream* os) { *os << leaving.name; }

class TrainerLeavingTest : public TrainerTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(TrainerLeavingTest, BackUsesHowTheTrainerWasOpened) {
    const Leaving& c = GetParam();
    openWords(numberedWords(5), c.mode);
    Common::getInstance()->previousScene = c.previousScene;
    harness::LogCapture log(true);
    driver().keyBack();
    driver().keyBack();  // a second back while leaving does nothing
    ASSERT_TRUE(driver().waitIdle());
    EXPECT_EQ(TrainerScene::getInstance(), nullptr);
    if (c.expectOpened == 0) {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(pf::Director::getInstance()->getRunningScene(), builder) << "the same builder, uncovered";
    } else {
        ASSERT_EQ(opened.size(), 1u) << "left once";
        EXPECT_EQ(opened[0].type, c.expectOpened);
    }
    if (*c.log) {
        EXPECT_TRUE(log.contains(c.log));
    }
    EXPECT_EQ(log.count("Training duration"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Openers, TrainerLeavingTest,
    ::testing::Values(Leaving{"PushedByTheBuilderPops", OpenMode::PUSH, SCENE_BUILDER, 0, "to Builder scene"},
                      Leaving{"ReplacedTheFavorites", OpenMode::REPLACE, SCENE_FAVORITES, SCENE_FAVORITES, ""},
                      Leaving{"ReplacedTheMainMenu", OpenMode::REPLACE, SCENE_MAIN_MENU, SCENE_MAIN_MENU,
                              "to main scene"},
                      // After a trip through the favorites previousScene may
                      // still name the builder; popping would empty the stack.
                      Leaving{"ReplacedButPreviousNamesTheBuilder", OpenMode::REPLACE, SCENE_BUILDER, SCENE_MAIN_MENU,
                              "to main scene"}),
    [](const ::testing::TestParamInfo<Leaving>& info) { return info.param.name; });

TEST_F(TrainerTest, WhileLeavingTouchesAndShuffleAreIgnored) {
    TrainerScene* trainer = openWords(numberedWords(60));
    // Held as a leaving scene may be held (its transition, a callback), so
    // what reaches it after the pop can be checked.
    const pf::Ptr<pf::Node> keep = trainer->shared_from_this();
    const std::vector<std::string> first = trainer->cellWords();
    trainer->closeScene();
    ASSERT_TRUE(trainer->isBusy());
    trainer->shuffle();
    driver().touchDown(600, 500);
    driver().touchUp(100, 500);
    driver().key(pf::KeyCode::RIGHT);
    EXPECT_EQ(trainer->cellWords(), first);
    ASSERT_TRUE(driver().waitIdle());
    EXPECT_EQ(trainer->getParent(), nullptr) << "gone from the stage";
    trainer->shuffle();
    EXPECT_EQ(trainer->cellWords(), first);
}

// --- Opening ----------------------------------------------------------------------

TEST_F(TrainerTest, EachSetUpReportsItsTrainingAndWhereItWasOpenedFrom) {
    struct Case {
        int type;
        int opener;
        const char* event;
    };
    const Case cases[] = {
        {SCENE_WORDS, SCENE_BUILDER, "start_training_words open_from=scene_new_patter"},
        {SCENE_WORDS, SCENE_FAVORITES, "start_training_words open_from=scene_favorites"},
        {SCENE_SYLLABLES, SCENE_MAIN_MENU, "start_training_syllable open_from="},
        {SCENE_TWISTERS, SCENE_MAIN_MENU, "start_training_twisters"},
        {SCENE_LIGURIA, SCENE_MAIN_MENU, "start_training_liguria"},
    };
    for (const Case& c : cases) {
        pf::Analytics::clearLoggedEvents();
        auto data = std::make_shared<WordsData>();
        data->words = numberedWords(2);
        open(c.type, data, OpenMode::PUSH, c.opener);
        const auto& events = pf::Analytics::loggedEvents();
        EXPECT_NE(std::find(events.begin(), events.end(), c.event), events.end()) << c.event;
        driver().keyBack();
        ASSERT_TRUE(driver().waitIdle());
    }
}

// A new entry of the mode table that repeats another's type or names, or
// lacks a part, would open the wrong mode or report under another's name.
TEST_F(TrainerTest, EveryModeOfTheTableOpensAsItselfUnderItsOwnNames) {
    std::set<int> types;
    std::set<std::string> logNames, analyticsNames, events;
    for (const TrainerMode& mode : trainerModes()) {
        EXPECT_TRUE(types.insert(mode.type).second) << mode.type;
        EXPECT_TRUE(logNames.insert(mode.names.log).second) << mode.names.log;
        EXPECT_TRUE(analyticsNames.insert(mode.names.analytics).second) << mode.names.analytics;
        EXPECT_TRUE(events.insert(mode.startEvent).second) << mode.startEvent;
        ASSERT_TRUE(mode.makeContent && mode.settingsSection) << mode.names.log;
        EXPECT_STREQ(SceneNames::of(mode.type).analytics, mode.names.analytics);
        EXPECT_STREQ(Navigation::describe(mode.type), mode.names.log);

        pf::Analytics::clearLoggedEvents();
        TrainerScene* trainer = open(mode.type, nullptr, OpenMode::PUSH);
        ASSERT_NE(trainer, nullptr);
        EXPECT_EQ(trainer->sceneType(), mode.type);
        const auto& logged = pf::Analytics::loggedEvents();
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& event) {
            return event.starts_with(mode.startEvent);
        })) << mode.startEvent;
        driver().keyBack();
        ASSERT_TRUE(driver().waitIdle());
    }
    EXPECT_EQ(TrainerScene::createForRequest(SceneRequest(SCENE_MAIN_MENU)), nullptr) << "not a mode";
}

TEST_F(TrainerTest, TheSwipeTipShowsOnTheFirstFourPagedOpeningsAndNeverInLiguria) {
    setSetting("tutorial_trScene_counter", 0);
    for (int opening = 1; opening <= 5; ++opening) {
        open(SCENE_WORDS, nullptr, OpenMode::PUSH);
        EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("tutorial_trScene_counter", 0), std::min(opening, 4));
        driver().keyBack();
        ASSERT_TRUE(driver().waitIdle());
    }
    setSetting("tutorial_trScene_counter", 0);
    open(SCENE_LIGURIA, nullptr, OpenMode::PUSH);
    EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("tutorial_trScene_counter", 0), 0);
}

TEST_F(TrainerTest, HelpHasAPagePerHintOfTheMode) {
    const std::pair<int, size_t> modes[] = {
        // The mode's hints (the twisters' also the tempo's two), the keys of its pages (or
        // scrolling), the keys of every screen.
        {SCENE_WORDS, 5},
        {SCENE_SYLLABLES, 4},
        {SCENE_TWISTERS, 6},
        {SCENE_LIGURIA, 3}};
    for (const auto& [type, pages] : modes) {
        TrainerScene* trainer = open(type, nullptr, OpenMode::PUSH);
        trainer->onHelp();
        driver().step();
        auto helps = driver().findAllByType("HelpPopUp", true);
        ASSERT_EQ(helps.size(), 1u) << type;
        auto* help = pf::nodeCast<HelpPopUp>(helps.front());
        size_t shown = 1;
        while (help->getPageIndex() + 1 < pages && shown < 10) {
            help->onNext();
            ++shown;
        }
        EXPECT_EQ(shown, pages) << type;
        EXPECT_NE(help->getRichText()->getText().find("Shift+Tab"), std::string::npos) << type;
        EXPECT_EQ(help->getNextButton()->isVisible(), pages > 1) << type;
        help->hide();
        driver().keyBack();
        ASSERT_TRUE(driver().waitIdle());
    }
}

// --- Stresses and frequency ------------------------------------------------------

// The shipped stress table for one test; none again afterwards (the other
// tests see words without stresses).
class ShippedStressTable {
public:
    ShippedStressTable() {
        EXPECT_TRUE(WordStress::loadSharedFrom(std::string(DICTION_SOURCE_DIR) + "/res/word_stress.bin"));
    }
    ~ShippedStressTable() { WordStress::loadSharedFrom(""); }
};

void closeSettings(TrainerScene* trainer, pf::Driver& driver) {
    trainer->onMenu();
    ASSERT_TRUE(driver.waitIdle());
    pf::EventCustom close(EVENT_CLOSE_SETTINGS);
    pf::Director::getInstance()->getEventDispatcher()->dispatchEvent(&close);
    ASSERT_TRUE(driver.waitIdle());
}

TEST_F(TrainerTest, WordsShowTheirStressesInEveryCaseAndNoneWhenSwitchedOff) {
    ShippedStressTable table;
    setSetting("mark_pattern_with_color", 1);
    struct Case {
        int capitalMode;
        int showStress;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {1, 1, {"[За\u0301]мо\u0301к", "[Ут]ончён", "[Ко]т", "Щ[а]ве\u0301ль"}},
        {2, 1, {"[ЗА\u0301]МО\u0301К", "[УТ]ОНЧЁН", "[КО]Т", "Щ[А]ВЕ\u0301ЛЬ"}},
        {1, 0, {"[За]мок", "[Ут]ончен", "[Ко]т", "Щ[а]вель"}},
    };
    for (const Case& c : cases) {
        setSetting("words_big_letters_type", c.capitalMode);
        setSetting("show_stress", c.showStress);
        TrainerScene* trainer = openWords({{"замок", "за"}, {"утончен", "ут"}, {"кот", "ко"}, {"щавель", "а"}});
        ASSERT_EQ(trainer->cellCount(), 4u);
        for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(bracketed(trainer->cellText(i)), c.shown[i]) << i;
        driver().keyBack();
        ASSERT_TRUE(driver().waitIdle());
    }
    setSetting("show_stress", 1);
}

TEST_F(TrainerTest, CommonWordsFirstOrdersByRankKeepsTheRareInTheirOrderAndOffRestoresIt) {
    ShippedStressTable table;
    setSetting("words_big_letters_type", 0);
    setSetting("show_stress", 0);
    setSetting("common_words_first", 1);
    const std::vector<WordPair> words = {{"аберрация", "а"}, {"абажурный", "а"}, {"человек", "е"}, {"год", "о"}};
    ASSERT_EQ(WordStress::shared().rank("аберрация"), 0u);
    ASSERT_EQ(WordStress::shared().rank("абажурный"), 0u);
    ASSERT_LT(WordStress::shared().rank("год"), WordStress::shared().rank("человек"));
    TrainerScene* trainer = openWords(words);
    auto shown = [&] {
        std::vector<std::string> out;
        for (size_t i = 0; i < trainer->cellCount(); ++i) out.push_back(trainer->cellText(i)->getText());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"год", "человек", "аберрация", "абажурный"}));
    setSetting("common_words_first", 0);
    closeSettings(trainer, driver());
    EXPECT_EQ(shown(), (std::vector<std::string>{"аберрация", "абажурный", "человек", "год"}));
    setSetting("show_stress", 1);
}

// --- Settings ---------------------------------------------------------------------

TEST_F(TrainerTest, ClosingTheSettingsRedrawsTheCurrentPageWithTheNewCase) {
    setSetting("words_big_letters_type", 1);
    TrainerScene* trainer = openWords(numberedWords(60));
    swipeLeft();
    const int start = trainer->page().start();
    trainer->onMenu();
    ASSERT_TRUE(driver().waitIdle());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, SCENE_SETTINGS);
    EXPECT_EQ(opened[0].opener, SCENE_WORDS);
    setSetting("words_big_letters_type", 2);
    pf::EventCustom close(EVENT_CLOSE_SETTINGS);
    pf::Director::getInstance()->getEventDispatcher()->dispatchEvent(&close);
    ASSERT_TRUE(driver().waitIdle());
    EXPECT_FALSE(trainer->isBusy());
    EXPECT_EQ(trainer->page().start(), start) << "the same page, not the next";
    EXPECT_EQ(trainer->cellText(0)->getText(), "СЛОВО" + std::to_string(start));
}

// A larger text: larger cells, fewer of them, and the page that holds the
// word the reader saw first; back to the usual size, the usual page again.
TEST_F(TrainerTest, ALargerTextSizeRebuildsTheCellsOnTheSamePlace) {
    setSetting("trainer_text_size", 1);
    TrainerScene* trainer = openWords(numberedWords(60));
    const int rows = trainer->maxRows();
    const float size = trainer->wordFontSize();
    swipeLeft();
    swipeLeft();
    const int first = trainer->page().start();
    ASSERT_EQ(first, 2 * rows);
    const auto closeSettingsWith = [&](int textSize) {
        trainer->onMenu();
        ASSERT_TRUE(driver().waitIdle());
        setSetting("trainer_text_size", textSize);
        pf::EventCustom close(EVENT_CLOSE_SETTINGS);
        pf::Director::getInstance()->getEventDispatcher()->dispatchEvent(&close);
        ASSERT_TRUE(driver().waitIdle());
    };
    closeSettingsWith(3);
    EXPECT_FLOAT_EQ(trainer->wordFontSize(), 1.5f * size);
    EXPECT_LT(trainer->maxRows(), rows);
    ASSERT_EQ(trainer->cells().size(), static_cast<size_t>(trainer->maxRows()));
    const int start = trainer->page().start();
    EXPECT_LE(start, first);
    EXPECT_GT(start + trainer->maxRows(), first) << "the page holds the word seen first";
    EXPECT_EQ(trainer->cellWords().front(), "слово" + std::to_string(start));
    EXPECT_FLOAT_EQ(trainer->cellText(0)->getElements().front()->fontSize, 1.5f * size);

    closeSettingsWith(1);
    EXPECT_EQ(trainer->maxRows(), rows);
    EXPECT_EQ(trainer->page().start(), start / rows * rows);
}

// --- Twisters and liguria ----------------------------------------------------------

constexpr const char* kTwisters = R"({"objects":[
{"text": "Карл у Клары украл кораллы.", "letters": ["К", "Р", "Л"]},
{"text": "Рыла свинья белорыла, тупорыла.", "letters": ["Р", "Л"]},
{"text": "Жутко жуку жить на суку.", "letters": ["Ж"]}]})";

TEST_F(TrainerTest, TwistersOfTheChosenSoundWithItsLetterMarked) {
    useTwisters(kTwisters);
    setSetting("twisters_type", 14);  // Р
    setSetting("twisters_mark_pattern", 1);
    setSetting("twisters_alignment", 1);
    TrainerScene* trainer = open(SCENE_TWISTERS, nullptr, OpenMode::REPLACE, SCENE_MAIN_MENU);
    auto shown = [&] {
        std::string text;
        for (const auto& line : trainer->getTwisterBlock()->getChildren())
            text += (text.empty() ? "" : " ") + bracketed(pf::nodeCast<pf::RichText>(line.get()));
        return text;
    };
    EXPECT_EQ(shown(), "Ка[р]л у Кла[р]ы ук[р]ал ко[р]аллы.");
    EXPECT_EQ(trainer->getProgressLabel()->getString(), "1/2 50.0%");
    swipeLeft();
    EXPECT_EQ(shown(), "[Р]ыла свинья бело[р]ыла, тупо[р]ыла.");
    swipeLeft();
    EXPECT_EQ(trainer->getProgressLabel()->getString(), "1/2 50.0%") << "wraps";

    // All sounds: every twister, nothing coloured.
    setSetting("twisters_type", 1);
    trainer->onMenu();
    ASSERT_TRUE(driver().waitIdle());
    pf::EventCustom close(EVENT_CLOSE_SETTINGS);
    pf::Director::getInstance()->getEventDispatcher()->dispatchEvent(&close);
    ASSERT_TRUE(driver().waitIdle());
    EXPECT_EQ(shown(), "Карл у Клары украл кораллы.");
    EXPECT_EQ(trainer->getProgressLabel()->getString(), "1/3 33.3%");
}

TEST_F(TrainerTest, ASoundWithoutTwistersShowsNothing) {
    useTwisters(kTwisters);
    setSetting("twisters_type", 14);
    TrainerScene* trainer = open(SCENE_TWISTERS, nullptr, OpenMode::REPLACE, SCENE_MAIN_MENU);
    ASSERT_FALSE(trainer->getTwisterBlock()->getChildren().empty());
    setSetting("twisters_type", 17);  // Ф: none in this file
    trainer->onMenu();
    ASSERT_TRUE(driver().waitIdle());
    pf::EventCustom close(EVENT_CLOSE_SETTINGS);
    pf::Director::getInstance()->getEventDispatcher()->dispatchEvent(&close);
    ASSERT_TRUE(driver().waitIdle());
    EXPECT_TRUE(trainer->getTwisterBlock()->getChildren().empty()) << "the previous twister is gone";
    EXPECT_EQ(trainer->getProgressLabel()->getString(), "0/0 0.0%");
    swipeLeft();
    swipeRight();
    EXPECT_TRUE(trainer->getTwisterBlock()->getChildren().empty());
}

TEST_F(TrainerTest, ChangingOnlyTheAlignmentStartsAgainAtTheFirstTwister) {
    useTwisters(kTwisters);
    setSetting("twisters_type", 1);
    setSetting("twisters_alignment", 1);
    TrainerScene* trainer = open(SCENE_TWISTERS, nullptr, OpenMode::REPLACE, SCENE_MAIN_MENU);
    swipeLeft();
    ASSERT_EQ(trainer->page().start(), 1);
    const float centredX = trainer->getTwisterBlock()->getChildren().front()->getWorldBoundingBox().getMinX();
    setSetting("twisters_alignment", 0);
    trainer->onMenu();
    ASSERT_TRUE(driver().waitIdle());
    pf::EventCustom close(EVENT_CLOSE_SETTINGS);
    pf::Director::getInstance()->getEventDispatcher()->dispatchEvent(&close);
    ASSERT_TRUE(driver().waitIdle());
    EXPECT_EQ(trainer->page().start(), 0);
    pf::Node* line = trainer->getTwisterBlock()->getChildren().front().get();
    EXPECT_LT(line->getWorldBoundingBox().getMinX(), centredX) << "left-aligned lines start at the block's edge";
}

TEST_F(TrainerTest, LiguriaIsOneListOfAllItsLinesWithTheSoundMarked) {
    setSetting("twisters_type", 21);  // Ш
    setSetting("twisters_mark_pattern", 1);
    TrainerScene* trainer = open(SCENE_LIGURIA, nullptr, OpenMode::REPLACE, SCENE_MAIN_MENU);
    pf::ListView* list = trainer->getLiguriaList();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->getItems().empty());
    std::string joined;
    size_t marked = 0;
    for (const auto& item : list->getItems()) {
        const auto* line = pf::nodeCast<pf::RichText>(item.get());
        joined += (joined.empty() ? "" : " ") + line->getText();
        for (const auto& element : line->getElements()) {
            if (element->color != COLOR_DARK_RED) continue;
            EXPECT_TRUE(element->text == "ш" || element->text == "Ш") << element->text;
            ++marked;
        }
    }
    EXPECT_EQ(joined, std::string(LIGURIA_STRESSED)) << "no character lost in the lines (stresses are shown)";
    const WString wide = s2ws(std::string(LIGURIA_TEXT));
    EXPECT_EQ(marked, static_cast<size_t>(std::count(wide.begin(), wide.end(), U'ш') +
                                          std::count(wide.begin(), wide.end(), U'Ш')));
    EXPECT_FALSE(driver().find("TrainerShuffle", true)) << "no shuffle in liguria";
    EXPECT_EQ(trainer->getProgressLabel()->getString(), "1/1");

    const float before = list->getScrollOffset();
    driver().key(pf::KeyCode::PAGE_DOWN);
    const float paged = list->getScrollOffset();
    EXPECT_GT(paged, before);
    EXPECT_TRUE(pf::ListView::scrollAt(bandPoint(0.5f), 60)) << "the mouse wheel over the list";
    EXPECT_GT(list->getScrollOffset(), paged);
}

// --- The clock, in the whole application --------------------------------------------

TEST(TrainerClockTest, NinetySecondsOfTrainingShowOneThirtyWithoutTheBackgroundOrTheSettings) {
    harness::EnvironmentOptions options;
    options.withView = false;
    harness::TestEnvironment env(options);
    AppDelegate delegate;
    ASSERT_TRUE(env.startApplication(delegate));
    pf::Driver& driver = env.driver();
    ASSERT_TRUE(driver.waitIdle());
    pf::Settings::getInstance().setIntegerForKey("tutorial_trScene_counter", 4);  // no tip to wait for
    ASSERT_TRUE(Navigation::open(SCENE_TWISTERS, OpenMode::REPLACE));
    ASSERT_TRUE(driver.waitIdle());
    TrainerScene* trainer = TrainerScene::getInstance();
    ASSERT_NE(trainer, nullptr);

    driver.advance(30);
    driver.background();
    driver.advance(100);
    driver.foreground();
    driver.advance(30);
    trainer->onMenu();  // the settings, with a trip to the background while they are open
    ASSERT_TRUE(driver.waitIdle());
    ASSERT_TRUE(trainer->isSettingsOpen());
    driver.advance(120);
    driver.background();
    driver.advance(50);
    driver.foreground();
    driver.advance(10);
    driver.keyBack();
    ASSERT_TRUE(driver.waitIdle());
    ASSERT_FALSE(trainer->isSettingsOpen());
    driver.advance(30);

    trainer->updateTimer(0);
    EXPECT_EQ(trainer->getTimerLabel()->getString(), "01:30");
    harness::LogCapture log(true);
    trainer->closeScene();
    EXPECT_TRUE(log.contains("Training duration 01:30"));
}

}  // namespace
