/*
 * Plays scripted walks through a bare BuilderSession, with no scene and no real worker. Each step
 * goes through run(), which makes the session call for it and turns the answer into a short text,
 * and the test compares that text with the one the walk expects. The test also holds the request
 * the way a worker would, so a step can finish a request the session has already dropped. Steps of
 * a walk share one session and depend on those before them.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/BuilderSession.h"

namespace {

// A walk through the builder's session: key presses, a worker playing its
// part on the request, slides and the sound to exclude; after each step what
// the session said.
enum class Op {
    LETTER,      // a letter tile (text)
    VOWEL,       // the any-vowel tile
    STARTED,     // the search worker got the request
    COMPLETED,   // the search found the pattern's words
    EMPTY,       // the search found nothing
    RENAMED,     // the search ended with the old name (an unusable cache file)
    ABORTED,     // the search was stopped
    FILTERS,     // the filter worker got the request
    FILTERED,    // the filter worker ended
    CLEAR,       // the pattern was emptied
    SLIDE,       // a slide starts
    ARRIVE,      // the slide ends
    CHOOSE,      // the exclude-sound option was ticked
    APPLIED,     // a filter result: is a chosen sound applied now?
    END,         // the exclusion ends
    MAY_FILTER,  // may the filters be changed now?
    SOUND,       // the request's excluded sound
    BACK,        // Backspace: step back to the pattern one element shorter
};

// Only LETTER reads the text; the other steps leave it empty.
struct Step {
    Op op;
    const char* text = "";
};

// The two lists run in parallel: said[i] is the answer to steps[i], and a step with nothing to
// answer still needs its empty string.
struct Walk {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> said;  // one per step
};

// googletest finds this by the argument's type and prints the name with a failure. The walks are
// instantiated without a name generator, so the tests themselves are only numbered.
void PrintTo(const Walk& walk, std::ostream* os) { *os << walk.name; }

// There is no default case, so a compiler that checks enum switches can point out a new value. The
// "?" after the switch matches no expected text.
const char* said(SearchEnd end) {
    switch (end) {
    case SearchEnd::STALE: return "stale";
    case SearchEnd::TAKEN_BACK: return "taken back";
    case SearchEnd::FOUND: return "found";
    case SearchEnd::NOTHING_FOUND: return "nothing found";
    case SearchEnd::STEPPED_BACK: return "stepped back";
    case SearchEnd::STEP_FAILED: return "step failed";
    }
    return "?";
}

// The request is read after press() has returned, since the press sets the name to search for. An
// ignored press must not touch it: there may be no request at all, as after a clear.
std::string pressed(BuilderSession& session, e_syllable_element_type kind, const std::string& text) {
    switch (session.press(kind, text)) {
    case PressAction::IGNORED: return "ignored";
    case PressAction::SEARCH: return "search " + session.request()->nextName;
    case PressAction::EXCLUDE_SOUND: return "exclude " + session.request()->excludedSound;
    }
    return "?";
}

// What the search worker leaves on the request it was given.
void finishSearch(WordsData& request, Op op) {
    // Leaving the old name in place is the whole of this case: name then differs from nextName
    // although the search is reported as completed, and the walk expects the press to be taken
    // back.
    if (op == Op::RENAMED) return;
    request.name = request.nextName;
    // One request serves search after search, so the words of the last one must go first. Without
    // this, an EMPTY after a COMPLETED would still carry the earlier word.
    request.words.clear();
    request.activePatterns.clear();
    if (op == Op::COMPLETED) {
        request.words = {{"рама", "р"}};
        request.activePatterns = {"р"};
    }
}

// The worker pointer is the caller's and lasts from step to step: STARTED sets it and the ends of
// a search write through it.
std::string run(BuilderSession& session, std::shared_ptr<WordsData>& worker, const Step& step) {
    switch (step.op) {
    case Op::LETTER: return pressed(session, SYLLABLE_ELEMENT_LETTER, step.text);
    case Op::VOWEL: return pressed(session, SYLLABLE_ELEMENT_VOWEL, "[•]");
    case Op::STARTED:
        // Shares ownership of the request, so it outlives a CLEAR. A COMPLETED after that still
        // has something to write to, and the session has to call the result stale.
        worker = session.request();
        session.searchStarted();
        return "";
    case Op::COMPLETED:
    case Op::EMPTY:
    case Op::RENAMED:
        // A walk may end a search that never started; then there is no request to fill in, and
        // only the session's answer matters.
        if (worker) finishSearch(*worker, step.op);
        return said(session.searchEnded(true));
    // A stopped search leaves the request as it was, so nothing is written here.
    case Op::ABORTED: return said(session.searchEnded(false));
    case Op::FILTERS: session.filtersStarted(); return "";
    case Op::FILTERED: return session.filtersEnded() ? "shown" : "stale";
    // The walks expect "stop the worker" after STARTED or FILTERS, and "idle" when a press was
    // made but its search had not started.
    case Op::CLEAR: return session.clear() ? "stop the worker" : "idle";
    case Op::SLIDE: return session.startSlide() ? "slides" : "refused";
    case Op::ARRIVE: return session.slideEnded() == BuilderPage::FILTERS ? "filters" : "keyboard";
    case Op::CHOOSE: session.chooseSound(); return "";
    case Op::APPLIED: return session.soundApplied() ? "applied" : "not applied";
    case Op::END: return session.endExclusion() ? "ended" : "none stood";
    case Op::MAY_FILTER: return session.acceptsFilterChange() ? "may" : "may not";
    // With a request but no chosen sound the text is "sound " with the space at its end, which the
    // walks must spell out.
    case Op::SOUND: return session.request() ? "sound " + session.request()->excludedSound : "no request";
    case Op::BACK:
        // The step back is made inside the condition, so the request read below already names the
        // shorter pattern. An ignored step returns before the request is touched, as there may be
        // none.
        if (session.stepBack() == PressAction::IGNORED) return "ignored";
        // The ending " only" shows that the request may be met from the cache alone, as in "read
        // result_р only".
        return std::string("read ") + session.request()->nextName + (session.request()->fromCacheOnly ? " only" : "");
    }
    return "?";
}

class BuilderSessionWalkTest : public ::testing::TestWithParam<Walk> {};

TEST_P(BuilderSessionWalkTest, SaysWhatEachStepIsToDo) {
    const Walk& walk = GetParam();
    // Must be an ASSERT: the loop indexes both lists by the step, and a shorter said would be read
    // past its end.
    ASSERT_EQ(walk.said.size(), walk.steps.size());
    BuilderSession session;
    std::shared_ptr<WordsData> worker;
    // The walk goes on after a mismatch, so later failures may only follow from the first one;
    // start with the lowest step number.
    for (size_t i = 0; i < walk.steps.size(); ++i)
        EXPECT_EQ(run(session, worker, walk.steps[i]), walk.said[i]) << "step " << i;
}

using enum Op;

// Read a walk's steps and answers side by side. In the Back walk р asks for result_р and the vowel
// for result_р_2, which finds nothing; the step back reads result_р, and о then gives result_р_о,
// with the 2 gone. In the chosen sound walk END comes once while the filters run and the sound р
// stays on the request; after FILTERED and a new CHOOSE it counts as applied and locks the keys,
// and the next END empties it. A new step needs its answer at the same place in the second list.
INSTANTIATE_TEST_SUITE_P(
    Walks, BuilderSessionWalkTest,
    ::testing::Values(
        Walk{"LaterPressesGrowTheNameOfTheOneRequest",
             {{LETTER, "р"}, {STARTED}, {COMPLETED}, {VOWEL}, {STARTED}, {COMPLETED}},
             {"search result_р", "", "found", "search result_р_2", "", "found"}},
        Walk{"AnAbortedPressLeavesTheNameForTheNext",
             {{LETTER, "р"}, {STARTED}, {COMPLETED}, {LETTER, "а"}, {STARTED}, {ABORTED}, {LETTER, "о"}},
             {"search result_р", "", "found", "search result_р_а", "", "taken back", "search result_р_о"}},
        Walk{"AResultUnderAnotherNameIsTakenBack",
             {{LETTER, "р"}, {STARTED}, {RENAMED}, {LETTER, "р"}},
             {"search result_р", "", "taken back", "search result_р"}},
        Walk{"BackReadsTheShorterPatternAndTheNextPressGrowsItAgain",
             {{LETTER, "р"},
              {STARTED},
              {COMPLETED},
              {VOWEL},
              {STARTED},
              {EMPTY},
              {BACK},
              {STARTED},
              {COMPLETED},
              {LETTER, "о"}},
             {"search result_р", "", "found", "search result_р_2", "", "nothing found", "read result_р only", "",
              "stepped back", "search result_р_о"}},
        Walk{"ABackThatFindsNoFileFails",
             {{LETTER, "р"}, {STARTED}, {COMPLETED}, {VOWEL}, {STARTED}, {COMPLETED}, {BACK}, {STARTED}, {ABORTED}},
             {"search result_р", "", "found", "search result_р_2", "", "found", "read result_р only", "",
              "step failed"}},
        Walk{"NoBackForOneElementNorWhileASearchRunsNorWhileASoundIsChosen",
             {{BACK},
              {LETTER, "р"},
              {STARTED},
              {BACK},
              {COMPLETED},
              {BACK},
              {VOWEL},
              {STARTED},
              {COMPLETED},
              {CHOOSE},
              {BACK}},
             {"ignored", "search result_р", "", "ignored", "found", "ignored", "search result_р_2", "", "found", "",
              "ignored"}},
        Walk{"NothingFoundIsNoError", {{LETTER, "ъ"}, {STARTED}, {EMPTY}}, {"search result_ъ", "", "nothing found"}},
        Walk{"NoSecondPressOrFilterChangeWhileASearchRuns",
             {{MAY_FILTER}, {LETTER, "р"}, {STARTED}, {LETTER, "а"}, {MAY_FILTER}, {COMPLETED}, {MAY_FILTER}},
             {"may not", "search result_р", "", "ignored", "may not", "found", "may"}},
        Walk{"ARequestDroppedWhileItsSearchRunsMakesItsResultStale",
             {{LETTER, "р"}, {STARTED}, {CLEAR}, {COMPLETED}, {LETTER, "а"}, {CLEAR}},
             {"search result_р", "", "stop the worker", "stale", "search result_а", "idle"}},
        Walk{"AnEndWithoutASearchIsStale", {{ABORTED}, {COMPLETED}}, {"stale", "stale"}},
        Walk{"TheKeysActOnlyOnTheKeyboardPageAtRest",
             {{LETTER, "р"},
              {STARTED},
              {COMPLETED},
              {SLIDE},
              {LETTER, "а"},
              {MAY_FILTER},
              {SLIDE},
              {ARRIVE},
              {LETTER, "а"},
              {MAY_FILTER},
              {SLIDE},
              {ARRIVE},
              {LETTER, "а"}},
             {"search result_р", "", "found", "slides", "ignored", "may not", "refused", "filters", "ignored", "may",
              "slides", "keyboard", "search result_р_а"}},
        Walk{"AChosenSoundIsTheNextLetterAndLocksTheKeysOnceApplied",
             {{LETTER, "л"},
              {STARTED},
              {COMPLETED},
              {CHOOSE},
              {VOWEL},
              {LETTER, "р"},
              {FILTERS},
              {END},
              {SOUND},
              {FILTERED},
              {CHOOSE},
              {APPLIED},
              {LETTER, "а"},
              {END},
              {SOUND},
              {END}},
             {"search result_л", "", "found", "", "ignored", "exclude р", "", "ended", "sound р", "shown", "",
              "applied", "ignored", "ended", "sound ", "none stood"}},
        Walk{"AChoiceWithoutASoundIsNotApplied",
             {{LETTER, "л"}, {STARTED}, {COMPLETED}, {CHOOSE}, {APPLIED}, {END}, {LETTER, "а"}},
             {"search result_л", "", "found", "", "not applied", "ended", "search result_л_а"}},
        Walk{"FiltersOfADroppedRequestAreStale",
             {{LETTER, "р"}, {STARTED}, {COMPLETED}, {FILTERS}, {CLEAR}, {FILTERED}, {SOUND}},
             {"search result_р", "", "found", "", "stop the worker", "stale", "no request"}}));

}  // namespace
