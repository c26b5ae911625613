// A window resized across the wide-window threshold while a screen is in
// front: the screen takes the arrangement a screen opened in the new window
// gets, node for node, and keeps what the user did there (the page, the
// selection, the scroll, an open question, the focus); resized back, it is
// as it was.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Common.h"
#include "builder/SceneSyllableBuilder.h"
#include "favorites/PopUpDeletePattern.h"
#include "favorites/SceneChoosePatterns.h"
#include "history/History.h"
#include "launch/AppDelegate.h"
#include "menu/SettingsScene.h"
#include "platform/Director.h"
#include "platform/Driver.h"
#include "platform/FocusRing.h"
#include "platform/ListView.h"
#include "platform/RichText.h"
#include "platform/Settings.h"
#include "progress/ProgressScene.h"
#include "support/HeadlessTest.h"
#include "trainer/TempoPanel.h"
#include "trainer/TrainerScene.h"
#include "ui/HelpPopUp.h"
#include "ui/ScreenParts.h"

namespace {

class ScreenWalk;

// One screen: how a user gets there from the main menu, what they do there,
// what of it must survive a resize, and the way back out.
struct ScreenCase {
    const char* name;
    std::function<void(ScreenWalk&)> open;
    // What the user does on the screen. On the screen opened afresh in the
    // second window `memo` holds what the first pass wrote into it (which
    // page to turn to), so both end up in the same state.
    std::function<void(ScreenWalk&, std::string& memo)> act;
    std::function<std::string(ScreenWalk&)> state;
    std::function<void(ScreenWalk&)> leave;
};

struct Resize {
    pf::Size first, second;
};

void PrintTo(const ScreenCase& screen, std::ostream* os) { *os << screen.name; }
void PrintTo(const Resize& resize, std::ostream* os) {
    *os << resize.first.width << "x" << resize.first.height << "<->" << resize.second.width << "x"
        << resize.second.height;
}

// The running application, walked as a user does.
class ScreenWalk : public harness::HeadlessTest {
public:
    using HeadlessTest::driver;
    void start() {
        ASSERT_TRUE(env().startApplication(m_delegate));
        settle();
    }

    void go(const std::string& name) {
        const auto failure = driver().tapNodeChecked(name);
        ASSERT_FALSE(failure) << *failure;
        settle();
    }
    void press(const std::string& text) {
        const auto failure = driver().tapText(text);
        ASSERT_FALSE(failure) << *failure;
        settle();
    }
    void key(pf::KeyCode code) {
        driver().key(code);
        settle();
    }
    void settle() { ASSERT_TRUE(driver().waitIdle()); }
    void resize(const pf::Size& frame) {
        ASSERT_TRUE(driver().resize(frame.width, frame.height));
        settle();
    }
    // Back keys until the main menu is in front (a pop-up takes one first).
    void backToMainMenu() {
        for (int i = 0; i < 4 && !driver().find("MainMenuFavorites", true); ++i) key(pf::KeyCode::BACK);
        ASSERT_TRUE(driver().find("MainMenuFavorites", true)) << "the main menu is not in front";
    }
    std::string focusedName() {
        pf::Node* node = pf::Director::getInstance()->getFocusRing()->focused();
        return node ? node->getName() : "(none)";
    }

    // The dump of the running scene, one line per node in drawing order with
    // its place, size and state: a node made again after a pop-up opened
    // would be drawn over it, and shows here out of its place.
    std::vector<std::string> layout() {
        std::istringstream text(driver().dump());
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    AppDelegate m_delegate;
    bool patternTyped = false;
};

class LiveSwitchTest : public ScreenWalk, public ::testing::WithParamInterface<std::tuple<Resize, ScreenCase>> {
public:
    const Resize& frames() const { return std::get<0>(GetParam()); }
    const ScreenCase& screen() const { return std::get<1>(GetParam()); }

protected:
    harness::EnvironmentOptions environmentOptions() const override { return {std::get<0>(GetParam()).first}; }
};

// The lines only one of the layouts has, a few of each; when both have the
// same lines, the first that stands elsewhere.
std::string difference(std::vector<std::string> want, std::vector<std::string> got) {
    for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
        if (want[i] == got[i]) continue;
        const std::string first = "\n  first apart:\n  want: " + want[i] + "\n  got:  " + got[i];
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        if (want == got) return first;
        break;
    }
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    std::vector<std::string> missing, extra;
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
    std::string text;
    for (size_t i = 0; i < missing.size() && i < 8; ++i) text += "\n  want: " + missing[i];
    for (size_t i = 0; i < extra.size() && i < 8; ++i) text += "\n  got:  " + extra[i];
    return text;
}

TEST_P(LiveSwitchTest, AResizedScreenIsLaidOutAsAFreshOneAndKeepsItsState) {
    pf::Settings& settings = pf::Settings::getInstance();
    start();
    // The tips shown on the first visits close by themselves and would
    // differ between the two openings.
    settings.setIntegerForKey("tutorial_trScene_counter", 4);
    settings.setIntegerForKey("tutorial_chPt_counter", 4);
    const ScreenCase& c = screen();

    c.open(*this);
    std::string memo;
    c.act(*this, memo);
    const std::vector<std::string> first = layout();
    const std::string kept = c.state(*this);

    resize(frames().second);
    const std::vector<std::string> live = layout();
    const std::string keptLive = c.state(*this);

    resize(frames().first);
    EXPECT_EQ(c.state(*this), kept) << "resized back";
    const std::vector<std::string> back = layout();
    EXPECT_TRUE(back == first) << "resized back:" << difference(first, back);

    // The same screen opened in the second window, brought to the same state.
    resize(frames().second);
    EXPECT_EQ(c.state(*this), keptLive) << "resized again";
    c.leave(*this);
    c.open(*this);
    c.act(*this, memo);
    EXPECT_EQ(c.state(*this), keptLive) << "opened afresh";
    const std::vector<std::string> fresh = layout();
    EXPECT_TRUE(live == fresh) << "resized against opened afresh:" << difference(fresh, live);
}

// --- The screens -------------------------------------------------------------

void fromMainMenu(ScreenWalk& t, const char* button) {
    if (!t.driver().find("MainMenuFavorites", true)) t.go("BuilderBack");
    t.go(button);
}

// From the builder's keyboard, as the application starts: a pattern, its
// filter page and the training.
void fromBuilder(ScreenWalk& t, const char* button) {
    if (!t.patternTyped) {
        t.patternTyped = true;
        t.press("Р");
        t.press("[•]");
        t.go("ToTrainings");
    }
    t.go(button);
}

// Tab until the keyboard ring is on the node of that name.
void ringOn(ScreenWalk& t, const std::string& name) {
    for (int i = 0; i < 60 && t.focusedName() != name; ++i) t.key(pf::KeyCode::TAB);
    ASSERT_EQ(t.focusedName(), name);
}

std::string describeList(const pf::ListView* list) {
    std::ostringstream text;
    text << list->getName() << " scrolled " << list->getScrollOffset() << ":";
    for (const auto& row : list->getItems()) text << " " << row->getName();
    return text.str();
}

std::string helpState(ScreenWalk& t) {
    const auto* help = pf::nodeCast<HelpPopUp>(t.driver().find("HelpPopUp", true));
    return help ? "help at page " + std::to_string(help->getPageIndex()) : "no help";
}

TrainerScene* trainer() { return TrainerScene::getInstance(); }

// Paged modes. On the first pass two pages on, noting the page's first
// item; afresh, on to the page that holds that item, which the resized
// screen shows.
void turnPages(ScreenWalk& t, std::string& memo) {
    if (memo.empty()) {
        t.key(pf::KeyCode::RIGHT);
        t.key(pf::KeyCode::RIGHT);
        memo = std::to_string(trainer()->page().start());
        return;
    }
    const int item = std::stoi(memo);
    for (int i = 0; i < 100 && !(trainer()->page().start() <= item && item < trainer()->page().end()); ++i)
        t.key(pf::KeyCode::RIGHT);
}

std::string pageState(ScreenWalk& t) {
    std::string text = "page " + trainer()->getProgressLabel()->getString() + ":";
    for (const std::string& word : trainer()->cellWords()) text += " " + word;
    return text + "\n" + helpState(t) + "\nring on " + t.focusedName();
}

void leaveTrainer(ScreenWalk& t) {
    if (t.driver().find("HelpPopUp", true)) t.key(pf::KeyCode::BACK);
    t.go("TrainerBack");
}

// The liguria text: where each line starts in the text's words.
std::vector<size_t> lineStarts(const pf::ListView& list) {
    std::vector<size_t> starts{0};
    for (const auto& item : list.getItems()) {
        const auto* line = pf::nodeCast<pf::RichText>(item.get());
        std::istringstream words(line ? line->getText() : "");
        size_t count = 0;
        for (std::string word; words >> word;) ++count;
        starts.push_back(starts.back() + count);
    }
    return starts;
}

// Where the lines lie below the first one, in the list's points.
std::vector<float> lineTops(const pf::ListView& list) {
    std::vector<float> tops;
    for (const auto& item : list.getItems()) tops.push_back(list.getItems()[0]->getPositionY() - item->getPositionY());
    return tops;
}

// The word that starts the line at the top of the view, and how far the
// view is scrolled from that line towards the next.
std::string liguriaPlace(const pf::ListView& list) {
    const std::vector<size_t> starts = lineStarts(list);
    const std::vector<float> tops = lineTops(list);
    for (size_t i = 0; i + 1 < tops.size(); ++i) {
        if (list.getScrollOffset() < tops[i + 1]) {
            std::ostringstream text;
            text.precision(6);
            text << starts[i] << " " << (list.getScrollOffset() - tops[i]) / (tops[i + 1] - tops[i]);
            return text.str();
        }
    }
    return "at the end";
}

// Scrolls the line that holds the word to the top, as far towards the next
// as the place says.
void scrollLiguriaTo(pf::ListView& list, const std::string& place) {
    std::istringstream in(place);
    size_t word = 0;
    float share = 0;
    in >> word >> share;
    const std::vector<size_t> starts = lineStarts(list);
    const std::vector<float> tops = lineTops(list);
    for (size_t i = 0; i + 1 < tops.size(); ++i) {
        if (word < starts[i + 1]) {
            list.setScrollOffset(tops[i] + share * (tops[i + 1] - tops[i]));
            return;
        }
    }
}

std::string builderState(ScreenWalk& t) {
    const SceneSyllableBuilder* b = SceneSyllableBuilder::getInstance();
    if (!b) return "no builder";
    std::string text = "slot " + b->getSlot()->getRichText()->getText() + "\n" + b->getWordsCountLabel()->getString() +
                       "\n" + b->getSyllablesCountLabel()->getString() + "\npage " +
                       std::to_string(static_cast<int>(b->getPage())) + "\nticked:";
    for (const OptionWithCheckBox* option : b->getOptions())
        if (option->isSelected()) text += " " + option->getName();
    return text + "\nring on " + t.focusedName();
}

// The builder, from the main menu unless it is in front already.
void openBuilder(ScreenWalk& t) {
    if (!t.driver().find("BuilderMenu", true)) fromMainMenu(t, "MainMenuNewPattern");
}

// Р and any vowel typed, then the filter page.
void toFilterPage(ScreenWalk& t) {
    t.press("Р");
    t.press("[•]");
    t.go("ToTrainings");
}

const ScreenCase kScreens[] = {
    {"The builder's filter page", openBuilder,
     [](ScreenWalk& t, std::string&) {
         toFilterPage(t);
         t.press("Шаблон в начале слова");
         ringOn(t, "TrainWords");
     },
     builderState, [](ScreenWalk& t) { t.backToMainMenu(); }},
    {"The builder choosing a sound to exclude", openBuilder,
     [](ScreenWalk& t, std::string&) {
         toFilterPage(t);
         t.press("Выбрать и исключить звук из слова");
     },
     [](ScreenWalk& t) {
         const SceneSyllableBuilder* b = SceneSyllableBuilder::getInstance();
         return builderState(t) + "\nexclusion " + std::to_string(b ? static_cast<int>(b->getExclusionState()) : -1);
     },
     [](ScreenWalk& t) { t.backToMainMenu(); }},
    {"Favorites",
     [](ScreenWalk& t) {
         std::vector<std::string>& names = Common::getInstance()->patternsPathes;
         if (names.size() < 24) names.clear();
         if (names.size() < 24)
             for (const char* consonant : {"р", "л", "с", "ш", "к", "т"})
                 for (const char* vowel : {"а", "о", "ы", "у"})
                     names.push_back(std::string("result_") + consonant + "_" + vowel);
         fromMainMenu(t, "MainMenuFavorites");
     },
     [](ScreenWalk& t, std::string&) {
         for (const char* row : {"SavedPattern-result_л_о", "SavedPattern-result_р_а", "SavedPattern-result_с_ы"})
             t.go(row);
         pf::ListView* saved = SceneChoosePatterns::getInstance()->getSavedList();
         saved->setScrollOffset(150);
         const pf::Rect row = saved->getItem(9)->getWorldBoundingBox();
         t.driver().secondaryClickDesign(pf::Vec2(row.getMidX(), row.getMidY()));
         t.settle();
     },
     [](ScreenWalk& t) {
         SceneChoosePatterns* favorites = SceneChoosePatterns::getInstance();
         std::string text = describeList(favorites->getSavedList()) + "\n" + describeList(favorites->getTrainingList());
         const auto* question = pf::nodeCast<PopUpDeletePattern>(t.driver().find("PopUpDeletePattern", true));
         text += question ? "\nasks to delete " + std::to_string(question->getPatternIndex()) : "\nno question";
         return text + "\nring on " + t.focusedName();
     },
     [](ScreenWalk& t) { t.backToMainMenu(); }},
    {"The words' settings",
     [](ScreenWalk& t) {
         if (!t.driver().find("TrainerMenu", true)) fromBuilder(t, "TrainWords");
         t.go("TrainerMenu");
     },
     [](ScreenWalk& t, std::string&) {
         SettingsScene::getInstance()->getList()->setScrollOffset(60);
         ringOn(t, "Option-trainer_text_size-2");
     },
     [](ScreenWalk& t) {
         return describeList(SettingsScene::getInstance()->getList()) + "\nring on " + t.focusedName();
     },
     [](ScreenWalk& t) { t.go("SettingsBack"); }},
    {"Words", [](ScreenWalk& t) { fromBuilder(t, "TrainWords"); },
     [](ScreenWalk& t, std::string& memo) {
         turnPages(t, memo);
         ringOn(t, "TrainerShuffle");
     },
     pageState, leaveTrainer},
    {"The words' help", [](ScreenWalk& t) { fromBuilder(t, "TrainWords"); },
     [](ScreenWalk& t, std::string& memo) {
         turnPages(t, memo);
         t.go("TrainerHelp");
         t.go("HelpNext");
     },
     pageState, leaveTrainer},
    {"Syllables", [](ScreenWalk& t) { fromBuilder(t, "TrainSyllables"); }, turnPages, pageState, leaveTrainer},
    {"Twisters with the tempo", [](ScreenWalk& t) { fromMainMenu(t, "MainMenuTwisters"); },
     [](ScreenWalk& t, std::string& memo) {
         t.key(pf::KeyCode::RIGHT);
         t.key(pf::KeyCode::RIGHT);
         // The pace is kept in the settings: a screen opened afresh has it.
         if (memo.empty()) t.go("TempoFaster");
         memo = "faster";
         ringOn(t, "TempoSlower");
     },
     [](ScreenWalk& t) {
         const auto* tempo = pf::nodeCast<TempoPanel>(t.driver().find("TempoPanel", true));
         return "twister " + trainer()->getProgressLabel()->getString() + " at " +
                (tempo ? tempo->paceText() : "no tempo") + "\nring on " + t.focusedName();
     },
     leaveTrainer},
    {"Liguria", [](ScreenWalk& t) { fromMainMenu(t, "MainMenuLiguria"); },
     [](ScreenWalk& t, std::string& memo) {
         pf::ListView* list = trainer()->getLiguriaList();
         if (memo.empty()) {
             t.key(pf::KeyCode::PAGE_DOWN);
             t.key(pf::KeyCode::PAGE_DOWN);
             list->setScrollOffset(list->getScrollOffset() + 37);
             memo = liguriaPlace(*list);
         } else {
             scrollLiguriaTo(*list, memo);
         }
         t.settle();
     },
     [](ScreenWalk&) { return liguriaPlace(*trainer()->getLiguriaList()); }, leaveTrainer},
    {"Progress",
     [](ScreenWalk& t) {
         History* history = History::current();
         if (history && history->records().empty()) {
             const int64_t now = static_cast<int64_t>(std::time(nullptr));
             for (int day = 0; day < 12; ++day) {
                 TrainingRecord record;
                 record.startedAt = now - day * 86400 - 3600;
                 record.endedAt = record.startedAt + 300 + 60 * day;
                 record.duration = 300 + 60 * day;
                 record.mode = day % 2 ? kModeTwisters : kModeWords;
                 record.sound = day % 2 ? "Р" : "";
                 record.pattern = day % 2 ? "" : "result_р_а";
                 history->record(record);
             }
             t.settle();
         }
         fromMainMenu(t, "MainMenuProgress");
     },
     [](ScreenWalk& t, std::string&) {
         ProgressScene::getInstance()->content()->setScrollOffset(200);
         t.settle();
     },
     [](ScreenWalk&) {
         const pf::ListView* content = ProgressScene::getInstance()->content();
         return "scrolled " + std::to_string(content->getScrollOffset()) + " of " +
                std::to_string(content->getItems().size()) + " rows";
     },
     [](ScreenWalk& t) { t.backToMainMenu(); }},
};

INSTANTIATE_TEST_SUITE_P(
    Screens, LiveSwitchTest,
    // 800x600: a low wide window, where the builder's margins give way and the
    // trainer's page starts under the recording panel's pills.
    ::testing::Combine(::testing::Values(Resize{{1366, 768}, {900, 1200}}, Resize{{1080, 1920}, {1920, 1080}},
                                         Resize{{800, 600}, {600, 800}}),
                       ::testing::ValuesIn(kScreens)),
    [](const ::testing::TestParamInfo<LiveSwitchTest::ParamType>& info) {
        const Resize& r = std::get<0>(info.param);
        std::string name = std::get<1>(info.param).name;
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                   name.end());
        return name + "_" + std::to_string(int(r.first.width)) + "x" + std::to_string(int(r.first.height)) + "_" +
               std::to_string(int(r.second.width)) + "x" + std::to_string(int(r.second.height));
    });

// The smallest window lowers the builder's wildcard tiles to keep the way on
// under the slot; a wide window has them where the keyboard put them again.
INSTANTIATE_TEST_SUITE_P(SmallestWindow, LiveSwitchTest,
                         ::testing::Combine(::testing::Values(Resize{{360, 480}, {1366, 768}}),
                                            ::testing::ValuesIn(kScreens, kScreens + 2)),
                         [](const ::testing::TestParamInfo<LiveSwitchTest::ParamType>& info) {
                             std::string name = std::get<1>(info.param).name;
                             name.erase(
                                 std::remove_if(name.begin(), name.end(),
                                                [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                                 name.end());
                             return name;
                         });

// What goes on while a wide 1366x768 window turns upright, beside the screen
// in front: a screen covered by another, a notice, a tempo round.
class CoveredScreenTest : public ScreenWalk {
protected:
    harness::EnvironmentOptions environmentOptions() const override { return {{1366, 768}}; }
};

// A trainer covered by its settings: shown again, it takes the upright
// arrangement on the page it showed, as a trainer opened upright and turned
// to that page has it.
TEST_F(CoveredScreenTest, ATrainerUnderItsSettingsSwitchesWhenShownAgainOnItsPage) {
    start();
    pf::Settings::getInstance().setIntegerForKey("tutorial_trScene_counter", 4);
    fromBuilder(*this, "TrainWords");
    std::string memo;
    turnPages(*this, memo);
    go("TrainerMenu");
    resize({900, 1200});
    go("SettingsBack");
    ASSERT_FALSE(trainer()->isLandscape());
    const int item = std::stoi(memo);
    EXPECT_TRUE(trainer()->page().start() <= item && item < trainer()->page().end()) << "the page shown before";
    const std::vector<std::string> shown = layout();
    go("TrainerBack");
    fromBuilder(*this, "TrainWords");
    turnPages(*this, memo);
    const std::vector<std::string> fresh = layout();
    EXPECT_TRUE(shown == fresh) << "shown again against opened afresh:" << difference(fresh, shown);
}

// A notice open while the window turns upright keeps inside the window: its
// text's box, given for the wide page, takes its share of the upright width.
TEST_F(CoveredScreenTest, ANoticeOpenWhileTheWindowTurnsUprightKeepsInsideIt) {
    start();
    pf::Settings::getInstance().setIntegerForKey("tutorial_trScene_counter", 0);
    press("Р");
    press("[•]");
    go("ToTrainings");
    // NOTE: not settled: the tip closes itself after a few seconds, and
    // waiting for idle waits for that.
    ASSERT_FALSE(driver().tapNodeChecked("TrainWords"));
    driver().advance(1.0);
    ASSERT_TRUE(driver().find("TrainerTip", true)) << "the swipe tip shows on the first visits";
    ASSERT_TRUE(driver().resize(900, 1200));
    pf::Node* tip = driver().find("TrainerTip", true);
    ASSERT_TRUE(tip);
    const pf::Rect text =
        tip->getChildByName("InfoPopUpPanel")->getChildByName("InfoPopUpLabel")->getWorldBoundingBox();
    const VisibleArea area = VisibleArea::current();
    EXPECT_GE(text.getMinX(), area.left());
    EXPECT_LE(text.getMaxX(), area.right());
}

// A tempo round running while the window turns upright goes on, its light on
// the twister as the upright page lays it out.
TEST_F(CoveredScreenTest, ATempoRoundRunsOnThroughAResizeWithItsLightOnTheTwister) {
    start();
    pf::Settings::getInstance().setIntegerForKey("tutorial_trScene_counter", 4);
    fromMainMenu(*this, "MainMenuTwisters");
    go("TempoStart");
    driver().advance(1.5);
    auto* tempo = pf::nodeCast<TempoPanel>(driver().find("TempoPanel", true));
    ASSERT_TRUE(tempo);
    ASSERT_TRUE(tempo->tempo().running());
    ASSERT_GE(tempo->litWord(), 0);
    ASSERT_TRUE(driver().resize(900, 1200));
    EXPECT_TRUE(tempo->tempo().running()) << "the round goes on";
    ASSERT_TRUE(tempo->light()->isVisible());
    const pf::Rect light = tempo->light()->getWorldBoundingBox();
    const pf::Rect twister = trainer()->getTwisterBlock()->getWorldBoundingBox();
    // The light stands a little beyond its word, the word a little beyond its line.
    const float pad = 0.25f * light.size.height;
    EXPECT_GE(light.getMinX(), twister.getMinX() - pad);
    EXPECT_LE(light.getMaxX(), twister.getMaxX() + pad);
    EXPECT_GE(light.getMinY(), twister.getMinY() - pad);
    EXPECT_LE(light.getMaxY(), twister.getMaxY() + pad);
}

}  // namespace
