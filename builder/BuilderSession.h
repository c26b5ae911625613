// BuilderSession: what decides the pattern builder's behaviour apart from
// its nodes: the request of the current pattern, the worker that has it, the
// page shown and the choice of a sound to exclude. The scene asks it what a
// key press, a worker's result or a slide means and does what it says to its
// nodes. No scene, no nodes, no workers are started here.
//
// The request: at most one WordsData, created by the first key press. While
// a worker has it, the session keeps its own reference as the one in flight;
// a result for a request that is no longer the current one is stale (it only
// closes the overlay). A request a worker holds is never changed here: it is
// only let go.
#pragma once

#include <memory>
#include <string>

#include "engine/Letters.h"
#include "engine/WordsData.h"

enum class BuilderPage {
    SLIDING,  // between the two
    KEYBOARD,
    FILTERS,
};

// The choice of a sound to exclude: the keyboard is shown to pick it
// (CHOOSING), then it is applied and the keys stay locked (APPLIED).
enum class ExclusionState {
    NONE,
    CHOOSING,
    APPLIED,
};

// What a key press is to do.
enum class PressAction {
    IGNORED,        // not now: the pages slide or a worker has the request
    SEARCH,         // search the pattern grown by the element (the request is ready for the worker)
    EXCLUDE_SOUND,  // the letter is the sound to exclude (set on the request): apply the filters
};

// What the end of a search is to do.
enum class SearchEnd {
    STALE,          // the request went while its search ran: only close the overlay
    TAKEN_BACK,     // aborted, refused, or ended with another name: the element leaves the pattern
    STEPPED_BACK,   // a step back read the shorter pattern: the last element leaves, show the counts
    STEP_FAILED,    // a step back found no usable cache file: the request is spent, clear the pattern
    FOUND,          // show the counts
    NOTHING_FOUND,  // lock the keys until the pattern is emptied
};

class BuilderSession {
public:
    const std::shared_ptr<WordsData>& request() const { return m_request; }
    // A search or the filters have the request.
    bool isWorking() const { return m_searchInFlight || m_filterInFlight; }
    // The request when no worker has it (the one that may be changed), or null.
    WordsData* idleRequest() const { return m_request && !isWorking() ? m_request.get() : nullptr; }
    // The filters may be changed now: a request nobody works on, pages at rest.
    bool acceptsFilterChange() const { return m_page != BuilderPage::SLIDING && idleRequest(); }

    // --- Key presses and results ----------------------------------------------
    // Prepares the request for the press of a tile (its kind and text): a new
    // request for the first press, the next pattern name, and the element's
    // letters or the sound to exclude.
    PressAction press(e_syllable_element_type kind, const std::string& text);
    // The worker was given the request (after SEARCH).
    void searchStarted();
    // The search worker ended, completed or aborted.
    SearchEnd searchEnded(bool completed);
    // The filter worker is about to get the request.
    void filtersStarted();
    // The filter worker ended: true when its result is the current request's.
    bool filtersEnded();
    // Drops the request (and the exclusion); true when a worker still has it
    // and should be asked to stop.
    bool clear();

    // --- Taking the last element back ------------------------------------------
    // Prepares the request to read the result of the pattern one element
    // shorter from its cache file (no search): SEARCH, and the worker is to
    // be started as for a press. IGNORED while a worker has the request, the
    // pages slide or a sound to exclude is chosen or applied; also for a
    // pattern of one element (the caller clears it instead).
    PressAction stepBack();

    // --- Pages -------------------------------------------------------------------
    BuilderPage page() const { return m_page; }
    // Starts a slide; false (and nothing changes) while one runs.
    bool startSlide();
    // The slide ended: the page it arrived at.
    BuilderPage slideEnded();

    // --- The sound to exclude ------------------------------------------------
    ExclusionState exclusion() const { return m_exclusion; }
    // The option was ticked: the keyboard is shown to choose the sound.
    void chooseSound();
    // A filter result arrived: a chosen sound on the request is now applied.
    // True when this made it so.
    bool soundApplied();
    // Back to NONE from wherever it was, the request's sound cleared (unless
    // a worker has it). True when an exclusion stood.
    bool endExclusion();

private:
    std::shared_ptr<WordsData> m_request;
    std::shared_ptr<WordsData> m_searchInFlight;
    std::shared_ptr<WordsData> m_filterInFlight;
    std::string m_expectedName;  // the name the search in flight is to end with
    BuilderPage m_page = BuilderPage::KEYBOARD;
    BuilderPage m_slideFrom = BuilderPage::KEYBOARD;
    ExclusionState m_exclusion = ExclusionState::NONE;
    bool m_steppingBack = false;  // the search in flight is a step back
};
