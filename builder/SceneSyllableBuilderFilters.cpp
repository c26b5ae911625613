// The builder's filter page: one check-box option per filter kind of
// FILTER_KINDS that narrows the found words (position of the pattern in the
// word, repetition of the pattern, one excluded sound), the filter worker's
// result, and the choice of the sound to exclude on the keyboard.
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "app/Common.h"
#include "builder/SceneSyllableBuilder.h"
#include "engine/PatternSearch.h"
#include "engine/WordFilters.h"
#include "engine/WordsData.h"
#include "platform/Log.h"
#include "ui/LoaderSpinner.h"

namespace {

constexpr const char* FILTER_TIMER = "apply filters to words";

}  // namespace

// --- Options --------------------------------------------------------------------

std::vector<OptionWithCheckBox*> SceneSyllableBuilder::getOptions() const {
    std::vector<OptionWithCheckBox*> options{m_excludeSoundOption.get()};
    for (const FilterOption& entry : m_filterOptions) options.push_back(entry.option.get());
    return options;
}

OptionWithCheckBox* SceneSyllableBuilder::getOption(const FilterKind& kind) const {
    if (kind.group == FilterGroup::SOUND) return m_excludeSoundOption.get();
    for (const FilterOption& entry : m_filterOptions)
        if (entry.kind == &kind) return entry.option.get();
    return nullptr;
}

pf::Ptr<OptionWithCheckBox> SceneSyllableBuilder::addOption(const char* caption) {
    auto option = OptionWithCheckBox::create();
    if (!option) return nullptr;
    option->setName(caption);
    option->setupOption("", caption);
    m_filtersPage->addChild(option);
    return option;
}

// The excluded sound heads the page, the other kinds follow in table order.
void SceneSyllableBuilder::initWordsOptions() {
    m_excludeSoundOption = addOption(soundFilterKind().caption);
    if (!m_excludeSoundOption) return;
    m_excludeSoundOption->setupCallback(
        [this](pf::CheckBox*, pf::CheckBox::EventType type) { onExcludeSoundOption(type); });
    for (const FilterKind& kind : FILTER_KINDS) {
        if (kind.group == FilterGroup::SOUND) continue;
        auto option = addOption(kind.caption);
        if (!option) return;
        option->setupCallback(
            [this, &kind](pf::CheckBox*, pf::CheckBox::EventType type) { onFilterOption(kind, type); });
        m_filterOptions.push_back({&kind, option});
    }
}

namespace {

pf::Vec2 below(const OptionWithCheckBox* above, float rows) {
    if (!above) return {};
    return above->getPosition() - pf::Vec2(0, rows * above->getContentSize().height);
}

}  // namespace

// The excluded sound just under the save button, the other kinds below it
// one row apart, a group that starts a little further apart: closer where
// that would reach the training buttons. The rows span the column.
void SceneSyllableBuilder::placeOptions() {
    if (!m_excludeSoundOption) return;
    Common* common = Common::getInstance();
    const float width = m_regions.column.width();
    // Each caption shrinks on its own to fit its row; the page reads as one
    // list only when all share the size of the one that had to shrink most.
    // The column of a wide window is narrower than the upright rows: the
    // texts take more of it.
    float size = 0;
    for (OptionWithCheckBox* option : getOptions()) {
        option->getLabel()->setFontSize(common->optionFontSize);
        if (m_regions.landscape) {
            option->setRowWidth(width, WIDE_OPTION_TEXT);
        } else {
            option->setRowWidth(width);
        }
        const float own = option->getLabel()->getRenderedFontSize();
        size = size == 0 ? own : std::min(size, own);
    }
    for (OptionWithCheckBox* option : getOptions()) option->getLabel()->setFontSize(size);

    m_excludeSoundPosition =
        pf::Vec2(m_saveButton->getPositionX(),
                 m_saveButton->getPositionY() - 0.7f * m_excludeSoundOption->getContentSize().height);
    // Also while it waits above the keyboard for a sound: the filter page it
    // belongs to rests at the origin whenever it shows.
    m_excludeSoundOption->setPosition(m_excludeSoundPosition);

    const OptionWithCheckBox* above = m_excludeSoundOption.get();
    std::vector<float> steps;
    const FilterKind* previous = nullptr;
    for (const FilterOption& entry : m_filterOptions) {
        steps.push_back(previous && previous->group != entry.kind->group ? 1.3f : 1.f);
        previous = entry.kind;
    }
    // Where the rows would reach the training buttons, the gaps between the
    // groups close first (a row never comes closer than its own height).
    const float row = above->getContentSize().height;
    const float lowest = m_trainWordsButton->getPositionY() + 0.5f * m_trainWordsButton->getContentSize().height +
                         1.02f * row;  // the last option's top (options hang from it), clear of the buttons
    const float room = (m_excludeSoundPosition.y - lowest) / row;
    float wanted = std::accumulate(steps.begin(), steps.end(), 0.f);
    const float gaps = wanted - float(steps.size());
    if (wanted > room && gaps > 0) {
        const float keep = std::max(0.f, (room - float(steps.size())) / gaps);
        for (float& s : steps) s = 1.f + (s - 1.f) * keep;
    }
    // A small window has not even one row each: the training buttons
    // move down by what is missing (they keep clear of the screen's edge).
    if (room < float(steps.size())) {
        const float down = (float(steps.size()) - room) * row;
        for (pf::Node* button : {m_trainWordsButton.get(), m_trainSyllablesButton.get()})
            button->setPositionY(button->getPositionY() - down);
    }
    for (size_t i = 0; i < m_filterOptions.size(); ++i) {
        OptionWithCheckBox& option = *m_filterOptions[i].option;
        option.setPosition(below(above, steps[i]));
        above = &option;
    }
}

void SceneSyllableBuilder::blockOptions(bool block) {
    for (OptionWithCheckBox* option : getOptions()) {
        if (option) option->blockClics(block);
    }
}

void SceneSyllableBuilder::blockPositionOptions(bool block) {
    for (OptionWithCheckBox* option : getOptions()) {
        if (option && option != m_excludeSoundOption.get()) option->blockClics(block);
    }
}

// --- Ticks and unticks ------------------------------------------------------------

namespace {

// A tick or untick that cannot act now is undone on screen.
void putBack(OptionWithCheckBox& option, pf::CheckBox::EventType type) {
    if (type == pf::CheckBox::EventType::SELECTED) {
        option.unselectOption();
    } else {
        option.selectOption();
    }
}

}  // namespace

void SceneSyllableBuilder::onFilterOption(const FilterKind& kind, pf::CheckBox::EventType type) {
    OptionWithCheckBox* option = getOption(kind);
    if (isBusy() || !m_session.acceptsFilterChange()) {
        putBack(*option, type);
        return;
    }
    navigate([] { return true; });
    const bool on = type == pf::CheckBox::EventType::SELECTED;
    if (on) {
        // Unticking from code runs no callback.
        for (const FilterOption& other : m_filterOptions)
            if (other.kind != &kind && other.kind->group == kind.group) other.option->unselectOption();
    }
    setKind(*m_session.idleRequest(), kind, on);
    callProceedFileters();
}

void SceneSyllableBuilder::onExcludeSoundOption(pf::CheckBox::EventType type) {
    OptionWithCheckBox& option = *m_excludeSoundOption;
    if (isBusy() || !m_session.acceptsFilterChange()) {
        putBack(option, type);
        return;
    }
    navigate([] { return true; });
    option.blockClics(true);
    if (type == pf::CheckBox::EventType::SELECTED) {
        toExcludeMode(true);
        m_session.chooseSound();
        // The option stays on screen above the keyboard while the pages
        // slide; its clicks come back on arrival, so the user can untick it.
        const pf::Vec2 world = m_filtersPage->convertToWorldSpace(option.getPosition());
        pf::Ptr<OptionWithCheckBox> keep = m_excludeSoundOption;
        keep->removeFromParentAndCleanup(false);
        keep->setPosition(convertToNodeSpace(world));
        addChild(keep);
        moveKeyboardLeftRight(false);
        return;
    }
    endExclusion();
    // The remaining filters again, without the exclusion.
    callProceedFileters();
}

void SceneSyllableBuilder::returnExcludeOptionToPage() {
    if (!m_excludeSoundOption || m_excludeSoundOption->getParent() == m_filtersPage.get()) return;
    pf::Ptr<OptionWithCheckBox> keep = m_excludeSoundOption;
    keep->removeFromParentAndCleanup(false);
    keep->setPosition(m_excludeSoundPosition);
    m_filtersPage->addChild(keep);
}

void SceneSyllableBuilder::toExcludeMode(bool on) {
    m_slot->setExcludeMode(on, m_session.exclusion() != ExclusionState::NONE);
    lockMultiKeys(on);
}

// --- Running the filters --------------------------------------------------------------

void SceneSyllableBuilder::callProceedFileters() {
    blockOptions(true);
    openOverlay();
    applyFiltersToWords();
}

void SceneSyllableBuilder::applyFiltersToWords() {
    Common::getInstance()->initTimerInstance(FILTER_TIMER, true, "");
    m_session.filtersStarted();
    if (ApplyFilters(m_session.request())) return;
    // Another worker still runs: end as an aborted filter run would, with
    // the request left without filters.
    pf::log("filters not started: a worker runs");
    const auto& request = m_session.request();
    request->filteredWords.clear();
    request->clearFilters();
    onFilterApplied();
}

bool SceneSyllableBuilder::isFilterActive() const { return getRequest() && getRequest()->anyFilter(); }

const WordList* SceneSyllableBuilder::wordsToTrain() const {
    const auto& request = getRequest();
    if (!request) return nullptr;
    return isFilterActive() ? &request->filteredWords : &request->words;
}

void SceneSyllableBuilder::onFilterApplied() {
    const bool current = m_session.filtersEnded();
    endNavigation();
    Common* common = Common::getInstance();
    if (current) {
        const WordsData& request = *getRequest();
        blockOptions(false);
        blockPositionOptions(m_slot->isOnlyAnySymbol());
        char text[128];
        if (isFilterActive()) {
            changeButtonState(!request.filteredWords.empty());
            if (m_session.soundApplied()) {
                moveKeyboardLeftRight(true);
                // The pattern cannot change under an applied exclusion.
                lockKeyboard(true);
            }
            std::snprintf(text, sizeof text, "Найдено слов: %lu",
                          static_cast<unsigned long>(request.filteredWords.size()));
        } else {
            getRequest()->filteredWords.clear();
            for (OptionWithCheckBox* option : getOptions()) option->unselectOption();
            changeButtonState(!request.words.empty());
            std::snprintf(text, sizeof text, "Найдено слов: %lu", static_cast<unsigned long>(request.words.size()));
            endExclusion();
        }
        m_wordsCountLabel->setTextColor(pf::Color4B(COLOR_GREY, 255));
        m_wordsCountLabel->setString(text);
    }
    common->tickTimerInstance(FILTER_TIMER, true, "");
    common->eraseTimerInstance(FILTER_TIMER, false);
    closeOverlayNextFrame();
}

// NOTE: the keys are unlocked here too; otherwise an aborted filter run under
// an exclusion would leave the keyboard locked for good. A request a worker
// holds keeps its sound: the worker clears it (or its result is let go).
void SceneSyllableBuilder::endExclusion() {
    if (!m_session.endExclusion()) return;
    // Only a shown excluded sound leaves the slot (a reset slot shows none).
    m_slot->setExcludeMode(false, true);
    lockMultiKeys(false);
    lockKeyboard(false);
    if (m_excludeSoundOption) m_excludeSoundOption->unselectOption();
    returnExcludeOptionToPage();
}

void SceneSyllableBuilder::clearFilters() {
    if (WordsData* request = m_session.idleRequest()) {
        request->filteredWords.clear();
        request->clearFilters();
    }
    for (OptionWithCheckBox* option : getOptions()) {
        if (option) option->unselectOption();
    }
    endExclusion();
}

void SceneSyllableBuilder::clearWordData() {
    clearFilters();
    // A request a worker still has is only let go; its late result finds no
    // request and only closes the overlay.
    if (m_session.clear()) AbortParseAsync();
    changeButtonState(false);
    if (m_toTrainingsButton) m_toTrainingsButton->setEnabled(false);
    blockOptions(true);
}
