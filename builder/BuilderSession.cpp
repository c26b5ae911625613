#include "builder/BuilderSession.h"

#include <utility>

#include "platform/Log.h"

PressAction BuilderSession::press(e_syllable_element_type kind, const std::string& text) {
    // The overlay swallows taps while a worker runs and the slide blocker
    // while the pages move; a press that got here anyway would start a
    // second worker on the request.
    if (m_page != BuilderPage::KEYBOARD || isWorking()) return PressAction::IGNORED;
    const bool letter = kind != SYLLABLE_ELEMENT_VOWEL && kind != SYLLABLE_ELEMENT_CONSONANT;
    // The wildcard tiles are hidden while a sound is chosen.
    if (m_exclusion == ExclusionState::APPLIED || (m_exclusion == ExclusionState::CHOOSING && !letter))
        return PressAction::IGNORED;
    if (!m_request) {
        m_request = std::make_shared<WordsData>();
        m_request->clear();
    }
    makePatternName(*m_request, kind, text);
    if (m_exclusion == ExclusionState::CHOOSING) {
        m_request->excludedSound = text;
        return PressAction::EXCLUDE_SOUND;
    }
    m_request->elementAlternatives = getPatternsForType(kind, text);
    m_expectedName = m_request->nextName;
    return PressAction::SEARCH;
}

void BuilderSession::searchStarted() { m_searchInFlight = m_request; }

SearchEnd BuilderSession::searchEnded(bool completed) {
    const auto searched = std::exchange(m_searchInFlight, nullptr);
    const bool steppedBack = std::exchange(m_steppingBack, false);
    if (!searched || searched != m_request) return SearchEnd::STALE;
    m_request->fromCacheOnly = false;
    if (steppedBack)
        return completed && m_request->name == m_expectedName ? SearchEnd::STEPPED_BACK : SearchEnd::STEP_FAILED;
    if (!completed) return SearchEnd::TAKEN_BACK;
    // NOTE: a result whose name is not the one asked for would leave the
    // name lagging behind the slot, and every later name would be wrong. The
    // worker already ends such a search (an unusable cache file) as aborted;
    // this guard keeps the slot and the request in step whatever the cause.
    if (m_request->name != m_expectedName) {
        pf::log("search for %s ended with %s; handled as aborted", m_expectedName.c_str(), m_request->name.c_str());
        return SearchEnd::TAKEN_BACK;
    }
    return !m_request->activePatterns.empty() && !m_request->words.empty() ? SearchEnd::FOUND
                                                                           : SearchEnd::NOTHING_FOUND;
}

PressAction BuilderSession::stepBack() {
    if (m_page == BuilderPage::SLIDING || !idleRequest() || m_exclusion != ExclusionState::NONE)
        return PressAction::IGNORED;
    // "result_р_2" steps back to "result_р"; the codes hold no "_".
    const size_t cut = m_request->name.rfind('_');
    if (cut == std::string::npos || m_request->name.find('_') == cut) return PressAction::IGNORED;
    m_request->nextName = m_request->name.substr(0, cut);
    m_request->fromCacheOnly = true;
    m_expectedName = m_request->nextName;
    m_steppingBack = true;
    return PressAction::SEARCH;
}

void BuilderSession::filtersStarted() { m_filterInFlight = m_request; }

bool BuilderSession::filtersEnded() {
    const auto filtered = std::exchange(m_filterInFlight, nullptr);
    return filtered && filtered == m_request;
}

bool BuilderSession::clear() {
    const bool working = isWorking();
    endExclusion();
    // A request a worker still has is only let go, never cleared under it;
    // its late result finds no request and is stale.
    if (m_request && !working) m_request->clear();
    m_request.reset();
    m_steppingBack = false;
    m_searchInFlight.reset();
    m_filterInFlight.reset();
    return working;
}

bool BuilderSession::startSlide() {
    if (m_page == BuilderPage::SLIDING) return false;
    m_slideFrom = m_page;
    m_page = BuilderPage::SLIDING;
    return true;
}

BuilderPage BuilderSession::slideEnded() {
    if (m_page == BuilderPage::SLIDING)
        m_page = m_slideFrom == BuilderPage::FILTERS ? BuilderPage::KEYBOARD : BuilderPage::FILTERS;
    return m_page;
}

void BuilderSession::chooseSound() { m_exclusion = ExclusionState::CHOOSING; }

bool BuilderSession::soundApplied() {
    if (m_exclusion != ExclusionState::CHOOSING || !m_request || m_request->excludedSound.empty()) return false;
    m_exclusion = ExclusionState::APPLIED;
    return true;
}

bool BuilderSession::endExclusion() {
    if (m_exclusion == ExclusionState::NONE) return false;
    m_exclusion = ExclusionState::NONE;
    if (WordsData* request = idleRequest()) request->excludedSound.clear();
    return true;
}
