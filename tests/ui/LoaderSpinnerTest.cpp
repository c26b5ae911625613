#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/PatternSearch.h"
#include "engine/WorkerState.h"
#include "platform/Scheduler.h"
#include "support/LogCapture.h"
#include "ui/LoaderSpinner.h"
#include "ui/UiFixture.h"

namespace {

class LoaderSpinnerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        LoaderSpinner::setAbortHook(&AbortParseAsync);
    }
    void TearDown() override {
        if (m_parseInProcess.load()) finishWorker();
        LoaderSpinner::setAbortHook(nullptr);
        UiTest::TearDown();
    }
    // An overlay past its first, still moment.
    pf::Ptr<LoaderSpinner> show() {
        auto spinner = create();
        driver().advance(0.2);
        return spinner;
    }
    pf::Ptr<LoaderSpinner> create() {
        auto spinner = LoaderSpinner::create();
        EXPECT_NE(spinner, nullptr);
        base->addChild(spinner);
        return spinner;
    }
    size_t pendingTasks() const { return pf::Director::getInstance()->getScheduler()->pendingFunctions(); }
};

using LoaderSpinnerThreadTest = LoaderSpinnerTest;

TEST_F(LoaderSpinnerThreadTest, ReportsFromAWorkerArriveCoalescedWithTheNewestValues) {
    auto spinner = show();
    std::thread worker([] {
        LoaderSpinner::setupInfo(0, 0);
        for (unsigned long line = 1; line <= 140000; ++line)
            LoaderSpinner::setProgress(line / 1400.f, line / 10, line / 1000, "абажур");
        LoaderSpinner::setProgress(100.f, 14000, 140, "ягода");
    });
    worker.join();
    EXPECT_LE(pendingTasks(), 1u) << "one pending task at most, however many reports";
    driver().step();
    EXPECT_EQ(spinner->getPercentLabel()->getString(), "100.0%");
    EXPECT_EQ(spinner->getWordsLabel()->getString(), "Найдено слов: 14000");
    EXPECT_EQ(spinner->getSyllablesLabel()->getString(), "Найдено активных слогов: 140");
    EXPECT_EQ(spinner->getStatusLabel()->getString(), "ягод...");
    driver().advance(1.1);
    EXPECT_EQ(spinner->getWordsLabel()->getOpacity(), 255) << "setupInfo faded the labels in";
}

// In its first moment the overlay is transparent and nothing of it moves, and
// reports post no task: a frame loop has nothing to draw and may sleep. Once
// it shows itself, it shows the newest of what was reported meanwhile.
TEST_F(LoaderSpinnerThreadTest, AFreshOverlayDrawsNothingUntilItShowsWhatWasReportedMeanwhile) {
    auto spinner = create();
    driver().step();
    std::thread worker([] {
        LoaderSpinner::setupInfo(3, 9);
        for (unsigned long line = 1; line <= 1000; ++line) LoaderSpinner::setProgress(line / 10.f, line, 2, "абажур");
    });
    worker.join();
    EXPECT_EQ(pendingTasks(), 0u);
    EXPECT_GT(pf::Director::getInstance()->secondsUntilNextFrame(), 0.1) << "nothing to draw in the first moment";
    EXPECT_EQ(spinner->getOpacity(), 0);
    EXPECT_EQ(spinner->getPercentLabel()->getString(), "");
    driver().advance(0.2);
    EXPECT_GT(spinner->getOpacity(), 0);
    EXPECT_EQ(spinner->getPercentLabel()->getString(), "100.0%");
    EXPECT_EQ(spinner->getWordsLabel()->getString(), "Найдено слов: 1000");
    EXPECT_EQ(spinner->getSyllablesLabel()->getString(), "Найдено активных слогов: 2");
    EXPECT_EQ(spinner->getStatusLabel()->getString(), "абаж...");
    EXPECT_EQ(pf::Director::getInstance()->secondsUntilNextFrame(), 0.) << "the rings turn";
}

// Syllable steps report no text and take no lock; frames applying them while
// they arrive must neither lose the last values nor wipe the word shown.
TEST_F(LoaderSpinnerThreadTest, StepsWithoutTextEndOnTheNewestValuesAndKeepTheWord) {
    auto spinner = show();
    std::atomic<bool> done{false};
    std::thread worker([&done] {
        LoaderSpinner::setProgress(0.f, 7, 0, "абажур");
        for (unsigned long step = 1; step <= 200000; ++step) LoaderSpinner::setProgress(step / 2000.f, 7, step, "");
        done = true;
    });
    while (!done.load()) driver().step();
    worker.join();
    driver().step();
    EXPECT_EQ(spinner->getPercentLabel()->getString(), "100.0%");
    EXPECT_EQ(spinner->getSyllablesLabel()->getString(), "Найдено активных слогов: 200000");
    EXPECT_EQ(spinner->getWordsLabel()->getString(), "Найдено слов: 7");
    EXPECT_EQ(spinner->getStatusLabel()->getString(), "абаж...");
}

// Words of different lengths reported while frames show them: a frame shows
// one whole word, never the start of one with the end of another.
TEST_F(LoaderSpinnerThreadTest, AWordShownWhileWordsArriveIsNeverTorn) {
    auto spinner = show();
    const std::vector<std::string> words = {"абвгдеж", "xy", "ёёё", "щ"};
    const std::set<std::string> allowed = {"Поиск новых шаблонов", "абвг...", "xy...", "ёёё...", "щ..."};
    std::atomic<bool> done{false};
    std::atomic<size_t> frames{0};
    // The reports go on until frames have been drawn among them: on a loaded
    // machine the worker could otherwise be done before the first frame.
    const std::vector<std::string> shownAs = {"абвг...", "xy...", "ёёё...", "щ..."};
    size_t last = 0;
    std::thread worker([&] {
        unsigned long i = 0;
        for (; i < 400000 || frames.load() < 20; ++i) LoaderSpinner::setProgress(1.f, i, i, words[i % words.size()]);
        last = (i - 1) % words.size();
        done = true;
    });
    std::set<std::string> torn;
    while (!done.load()) {
        driver().step();
        ++frames;
        const std::string& shown = spinner->getStatusLabel()->getString();
        if (!allowed.count(shown)) torn.insert(shown);
    }
    worker.join();
    driver().step();
    EXPECT_TRUE(torn.empty()) << torn.size() << " torn words, e.g. " << *torn.begin();
    EXPECT_EQ(spinner->getStatusLabel()->getString(), shownAs[last]) << "the last word wins";
    EXPECT_GE(frames.load(), 20u);
}

// The worker tests for a ready overlay while the main thread builds and
// frees overlays; under the sanitizers a worker that looked inside a freed
// overlay shows up here.
TEST_F(LoaderSpinnerThreadTest, ReportsWhileOverlaysComeAndGo) {
    std::atomic<bool> stop{false};
    std::thread worker([&stop] {
        while (!stop.load()) {
            LoaderSpinner::setProgress(1.f, 1, 1, "слово");
            LoaderSpinner::setCacheReading();
        }
    });
    for (int i = 0; i < 200; ++i) {
        auto spinner = show();
        driver().step();
        spinner->removeFromParent();
        spinner.reset();
        driver().step();
    }
    stop = true;
    worker.join();
    driver().step();
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
}

TEST_F(LoaderSpinnerTest, StatusShowsTheFirstFourCharacters) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Four characters of four bytes each are the longest status.
    const Case cases[] = {
        {"абв", "абв..."},
        {"абвгдеёжзи", "абвг..."},
        {"\U0001D538\U0001D539\U0001D53B\U0001D53C\U0001D53D", "\U0001D538\U0001D539\U0001D53B\U0001D53C..."},
        {"\U0001D538\U0001D539\U0001D53B\U0001D53C", "\U0001D538\U0001D539\U0001D53B\U0001D53C..."},
        {"abcdefghijklmnopqrstuvwxyz", "abcd..."},
        {"aб\U0001D538гдеёжзийклмн", "aб\U0001D538г..."},
        {"абвг", "абвг..."},
        {"абвгд", "абвг..."},
        {"\U0001D538abcdefgh", "\U0001D538abc..."},
        {"ab", "ab..."}};
    auto spinner = show();
    for (const Case& c : cases) {
        LoaderSpinner::setProgress(1.f, 0, 0, c.text);
        driver().step();
        EXPECT_EQ(spinner->getStatusLabel()->getString(), c.shown) << c.text;
    }
    LoaderSpinner::setProgress(2.f, 0, 0, "");
    driver().step();
    EXPECT_EQ(spinner->getStatusLabel()->getString(), "ab...") << "an empty text keeps the status";
}

TEST_F(LoaderSpinnerTest, CacheAndFilterStatusTexts) {
    auto spinner = show();
    LoaderSpinner::setCacheReading();
    driver().step();
    EXPECT_EQ(spinner->getStatusLabel()->getString(), "Чтение данных");
    LoaderSpinner::setFiltresApplying();
    driver().step();
    EXPECT_EQ(spinner->getStatusLabel()->getString(), "Применение фильтра");
}

TEST_F(LoaderSpinnerTest, ReportsWithoutAnOverlayAreIgnored) {
    ASSERT_EQ(LoaderSpinner::getIncstance(), nullptr);
    LoaderSpinner::setProgress(10.f, 1, 1, "слово");
    LoaderSpinner::setupInfo(1, 1);
    EXPECT_EQ(pendingTasks(), 0u);

    auto spinner = show();
    EXPECT_EQ(LoaderSpinner::getIncstance(), spinner.get());
    spinner->removeFromParent();
    spinner.reset();
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
    LoaderSpinner::setProgress(10.f, 1, 1, "слово");
    LoaderSpinner::setCacheReading();
    LoaderSpinner::setFiltresApplying();
    EXPECT_EQ(pendingTasks(), 0u);
}

TEST_F(LoaderSpinnerTest, ReportPostedBeforeTheOverlayWentAwayChangesNothing) {
    auto spinner = show();
    LoaderSpinner::setProgress(50.f, 5, 5, "слово");
    spinner->removeFromParent();
    spinner.reset();
    driver().step();  // the posted task finds no overlay
    EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
}

TEST_F(LoaderSpinnerTest, CloseButtonAbortsOnce) {
    ASSERT_TRUE(startWorker("test"));
    auto spinner = show();
    harness::LogCapture log(true);
    const pf::Rect box = spinner->getCloseButton()->getWorldBoundingBox();
    driver().tapDesign(pf::Vec2(box.getMidX(), box.getMidY()));
    EXPECT_TRUE(m_abortParseAsync.load());
    m_abortParseAsync = false;
    driver().tapDesign(pf::Vec2(box.getMidX(), box.getMidY()));
    EXPECT_FALSE(m_abortParseAsync.load()) << "a second press asks nothing";
    EXPECT_EQ(log.count("WARNING!! abort parse"), 1u);
    EXPECT_TRUE(spinner->isAbortRequested());
    EXPECT_NE(spinner->getParent(), nullptr) << "the overlay stays until the completion event";
}

TEST_F(LoaderSpinnerTest, BackKeyAbortsAndDoesNotReachTheScene) {
    ASSERT_TRUE(startWorker("test"));
    auto spinner = show();
    driver().keyBack();
    EXPECT_TRUE(m_abortParseAsync.load());
    EXPECT_FALSE(spinner->isAbortRequested());
    EXPECT_EQ(baseKeys, 0);
}

TEST_F(LoaderSpinnerTest, SwallowsEveryTouch) {
    show();
    driver().tapDesign(at(0.5f, 0.5f));
    driver().tapDesign(at(0.1f, 0.1f));
    EXPECT_EQ(baseTouches, 0);
}

TEST_F(LoaderSpinnerTest, ClosingHidesTheOverlayAndRemovesItWithTheNextFrame) {
    auto spinner = show();
    spinner->close();
    EXPECT_NE(spinner->getParent(), nullptr) << "removal waits for the main-thread queue";
    EXPECT_FALSE(spinner->isVisible()) << "the frame that shows the result does not draw the overlay";
    driver().step();
    EXPECT_EQ(spinner->getParent(), nullptr);
}

// Hidden at once, the finished overlay lets a tap through before its removal;
// the overlay that tap opens must survive the removal.
TEST_F(LoaderSpinnerTest, OverlayOpenedBeforeTheRemovalStays) {
    auto finished = show();
    finished->close();
    auto next = show();
    driver().step();
    EXPECT_EQ(finished->getParent(), nullptr);
    EXPECT_NE(next->getParent(), nullptr);
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(LoaderSpinner::getIncstance(), next.get());
}

}  // namespace
