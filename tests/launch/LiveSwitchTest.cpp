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
#include "favorites/PopUpDeletePattern.h"
#include "favorites/SceneChoosePatterns.h"
#include "history/History.h"
#include "launch/AppDelegate.h"
#include "menu/SettingsScene.h"
#include "platform/Director.h"
#include "platform/Driver.h"
#include "platform/FocusRing.h"
#include "platform/ListView.h"
#include "platform/Settings.h"
#include "progress/ProgressScene.h"
#include "support/HeadlessTest.h"

namespace {

class LiveSwitchTest;

// One screen: how a user gets there from the main menu, what they do there,
// what of it must survive a resize, and the way back out.
struct ScreenCase {
    const char* name;
    std::function<void(LiveSwitchTest&)> open;
    // What the user does on the screen. On the screen opened afresh in the
    // second window `memo` holds what the first pass wrote into it (which
    // page to turn to), so both end up in the same state.
    std::function<void(LiveSwitchTest&, std::string& memo)> act;
    std::function<std::string(LiveSwitchTest&)> state;
    std::function<void(LiveSwitchTest&)> leave;
};

struct Resize {
    pf::Size first, second;
};

void PrintTo(const ScreenCase& screen, std::ostream* os) { *os << screen.name; }
void PrintTo(const Resize& resize, std::ostream* os) {
    *os << resize.first.width << "x" << resize.first.height << "<->" << resize.second.width << "x"
        << resize.second.height;
}

class LiveSwitchTest : public harness::HeadlessTest,
                       public ::testing::WithParamInterface<std::tuple<Resize, ScreenCase>> {
public:
    const Resize& frames() const { return std::get<0>(GetParam()); }
    const ScreenCase& screen() const { return std::get<1>(GetParam()); }
    using HeadlessTest::driver;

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

    // The dump of the running scene, one line per node with its place, size
    // and state, sorted: a node laid out again keeps its place in the tree,
    // but the order of siblings is not the point here.
    std::vector<std::string> layout() {
        std::istringstream lines(driver().dump());
        std::vector<std::string> sorted;
        for (std::string line; std::getline(lines, line);) sorted.push_back(line);
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    AppDelegate m_delegate;
    bool patternTyped = false;

protected:
    harness::EnvironmentOptions environmentOptions() const override { return {std::get<0>(GetParam()).first}; }
};

// The lines only one of the layouts has, a few of each.
std::string difference(const std::vector<std::string>& want, const std::vector<std::string>& got) {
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
    ASSERT_TRUE(env().startApplication(m_delegate));
    settle();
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

void fromMainMenu(LiveSwitchTest& t, const char* button) {
    if (!t.driver().find("MainMenuFavorites", true)) t.go("BuilderBack");
    t.go(button);
}

// From the builder's keyboard, as the application starts: a pattern, its
// filter page and the training.
void fromBuilder(LiveSwitchTest& t, const char* button) {
    if (!t.patternTyped) {
        t.patternTyped = true;
        t.press("Р");
        t.press("[•]");
        t.go("ToTrainings");
    }
    t.go(button);
}

// Tab until the keyboard ring is on the node of that name.
void ringOn(LiveSwitchTest& t, const std::string& name) {
    for (int i = 0; i < 60 && t.focusedName() != name; ++i) t.key(pf::KeyCode::TAB);
    ASSERT_EQ(t.focusedName(), name);
}

std::string describeList(const pf::ListView* list) {
    std::ostringstream text;
    text << list->getName() << " scrolled " << list->getScrollOffset() << ":";
    for (const auto& row : list->getItems()) text << " " << row->getName();
    return text.str();
}

const ScreenCase kScreens[] = {
    {"Favorites",
     [](LiveSwitchTest& t) {
         std::vector<std::string>& names = Common::getInstance()->patternsPathes;
         if (names.size() < 24) names.clear();
         if (names.size() < 24)
             for (const char* consonant : {"р", "л", "с", "ш", "к", "т"})
                 for (const char* vowel : {"а", "о", "ы", "у"})
                     names.push_back(std::string("result_") + consonant + "_" + vowel);
         fromMainMenu(t, "MainMenuFavorites");
     },
     [](LiveSwitchTest& t, std::string&) {
         for (const char* row : {"SavedPattern-result_л_о", "SavedPattern-result_р_а", "SavedPattern-result_с_ы"})
             t.go(row);
         pf::ListView* saved = SceneChoosePatterns::getInstance()->getSavedList();
         saved->setScrollOffset(150);
         const pf::Rect row = saved->getItem(9)->getWorldBoundingBox();
         t.driver().secondaryClickDesign(pf::Vec2(row.getMidX(), row.getMidY()));
         t.settle();
     },
     [](LiveSwitchTest& t) {
         SceneChoosePatterns* favorites = SceneChoosePatterns::getInstance();
         std::string text = describeList(favorites->getSavedList()) + "\n" + describeList(favorites->getTrainingList());
         const auto* question = pf::nodeCast<PopUpDeletePattern>(t.driver().find("PopUpDeletePattern", true));
         text += question ? "\nasks to delete " + std::to_string(question->getPatternIndex()) : "\nno question";
         return text + "\nring on " + t.focusedName();
     },
     [](LiveSwitchTest& t) { t.backToMainMenu(); }},
    {"The words' settings",
     [](LiveSwitchTest& t) {
         if (!t.driver().find("TrainerMenu", true)) fromBuilder(t, "TrainWords");
         t.go("TrainerMenu");
     },
     [](LiveSwitchTest& t, std::string&) {
         SettingsScene::getInstance()->getList()->setScrollOffset(60);
         ringOn(t, "Option-trainer_text_size-2");
     },
     [](LiveSwitchTest& t) {
         return describeList(SettingsScene::getInstance()->getList()) + "\nring on " + t.focusedName();
     },
     [](LiveSwitchTest& t) { t.go("SettingsBack"); }},
    {"Progress",
     [](LiveSwitchTest& t) {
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
     [](LiveSwitchTest& t, std::string&) {
         ProgressScene::getInstance()->content()->setScrollOffset(200);
         t.settle();
     },
     [](LiveSwitchTest&) {
         const pf::ListView* content = ProgressScene::getInstance()->content();
         return "scrolled " + std::to_string(content->getScrollOffset()) + " of " +
                std::to_string(content->getItems().size()) + " rows";
     },
     [](LiveSwitchTest& t) { t.backToMainMenu(); }},
};

INSTANTIATE_TEST_SUITE_P(
    Screens, LiveSwitchTest,
    ::testing::Combine(::testing::Values(Resize{{1366, 768}, {900, 1200}}, Resize{{1080, 1920}, {1920, 1080}}),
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

}  // namespace
