// The builder's filter page: six check-box options that narrow the found
// words (position of the pattern in the word, repetition of the pattern, one
// excluded sound), the filter worker's result, and the choice of the sound to
// exclude on the keyboard.
//
// exclusionState: 0 none, 1 the keyboard is shown to pick the sound, 2 an
// exclusion has been applied (the keys stay locked while it stands).
#include <algorithm>
#include <cstdio>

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
    return {m_excludeSoundOption.get(), m_excludeDoubleOption.get(), m_onlyDoubleOption.get(),
            m_startOption.get(),        m_middleOption.get(),        m_endOption.get()};
}

pf::Ptr<OptionWithCheckBox> SceneSyllableBuilder::addOption(const char* caption, const pf::Vec2& position) {
    auto option = OptionWithCheckBox::create();
    if (!option) return nullptr;
    option->setName(caption);
    option->setupOption("", caption);
    option->setPosition(position);
    m_filtersPage->addChild(option);
    return option;
}

// Each option sits under the one above it, the position group a little apart.
void SceneSyllableBuilder::initWordsOptions() {
    initExcludeAny();
    initExcludeDouble();
    initOnlyDouble();
    initStartFromTemplate();
    initTemplateOnMiddle();
    initEndOnTemplate();
    // Each caption shrinks on its own to fit its row; the page reads as one
    // list only when all six share the size of the one that had to shrink most.
    float size = 0;
    for (OptionWithCheckBox* option : getOptions()) {
        if (!option) continue;
        const float own = option->getLabel()->getRenderedFontSize();
        size = size == 0 ? own : std::min(size, own);
    }
    for (OptionWithCheckBox* option : getOptions()) {
        if (option) option->getLabel()->setFontSize(size);
    }
}

namespace {

pf::Vec2 below(const pf::Ptr<OptionWithCheckBox>& above, float rows) {
    if (!above) return {};
    return above->getPosition() - pf::Vec2(0, rows * above->getContentSize().height);
}

}  // namespace

void SceneSyllableBuilder::initExcludeAny() {
    m_excludeSoundOption = addOption("Выбрать и исключить звук из слова", m_saveButton->getPosition());
    if (!m_excludeSoundOption) return;
    m_excludeSoundOption->setPositionY(m_saveButton->getPositionY() -
                                       0.7f * m_excludeSoundOption->getContentSize().height);
    m_excludeSoundPosition = m_excludeSoundOption->getPosition();
    m_excludeSoundOption->setupCallback(
        [this](pf::CheckBox*, pf::CheckBox::EventType type) { onExcludeSoundOption(type); });
}

void SceneSyllableBuilder::initExcludeDouble() {
    m_excludeDoubleOption = addOption("Исключить повторение шаблона в слове", below(m_excludeSoundOption, 1));
    if (!m_excludeDoubleOption) return;
    m_excludeDoubleOption->setupCallback([this](pf::CheckBox*, pf::CheckBox::EventType type) {
        onFilterOption(m_excludeDoubleOption.get(), type, FilterField::REPETITION, 1, {m_onlyDoubleOption.get()});
    });
}

void SceneSyllableBuilder::initOnlyDouble() {
    m_onlyDoubleOption = addOption("Только с повторением шаблона в слове", below(m_excludeDoubleOption, 1));
    if (!m_onlyDoubleOption) return;
    m_onlyDoubleOption->setupCallback([this](pf::CheckBox*, pf::CheckBox::EventType type) {
        onFilterOption(m_onlyDoubleOption.get(), type, FilterField::REPETITION, 2, {m_excludeDoubleOption.get()});
    });
}

void SceneSyllableBuilder::initStartFromTemplate() {
    m_startOption = addOption("Шаблон в начале слова", below(m_onlyDoubleOption, 1.3f));
    if (!m_startOption) return;
    m_startOption->setupCallback([this](pf::CheckBox*, pf::CheckBox::EventType type) {
        onFilterOption(m_startOption.get(), type, FilterField::POSITION, 1, {m_middleOption.get(), m_endOption.get()});
    });
}

void SceneSyllableBuilder::initTemplateOnMiddle() {
    m_middleOption = addOption("Шаблон в середине слова", below(m_startOption, 1));
    if (!m_middleOption) return;
    m_middleOption->setupCallback([this](pf::CheckBox*, pf::CheckBox::EventType type) {
        onFilterOption(m_middleOption.get(), type, FilterField::POSITION, 2, {m_startOption.get(), m_endOption.get()});
    });
}

void SceneSyllableBuilder::initEndOnTemplate() {
    m_endOption = addOption("Шаблон в конце слова", below(m_middleOption, 1));
    if (!m_endOption) return;
    m_endOption->setupCallback([this](pf::CheckBox*, pf::CheckBox::EventType type) {
        onFilterOption(m_endOption.get(), type, FilterField::POSITION, 3, {m_startOption.get(), m_middleOption.get()});
    });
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

void SceneSyllableBuilder::onFilterOption(OptionWithCheckBox* option, pf::CheckBox::EventType type, FilterField field,
                                          int value, std::vector<OptionWithCheckBox*> excluded) {
    if (isBusy() || m_page == 0 || !m_request || m_searchInFlight || m_filterInFlight) {
        putBack(*option, type);
        return;
    }
    navigate([] { return true; });
    int32_t& setting = field == FilterField::REPETITION ? m_request->repetitionFilter : m_request->positionFilter;
    if (type == pf::CheckBox::EventType::UNSELECTED) {
        setting = 0;
    } else {
        for (OptionWithCheckBox* other : excluded) {
            if (other) other->unselectOption();
        }
        setting = value;
    }
    callProceedFileters();
}

void SceneSyllableBuilder::onExcludeSoundOption(pf::CheckBox::EventType type) {
    OptionWithCheckBox& option = *m_excludeSoundOption;
    if (isBusy() || m_page == 0 || !m_request || m_searchInFlight || m_filterInFlight) {
        putBack(option, type);
        return;
    }
    navigate([] { return true; });
    option.blockClics(true);
    if (type == pf::CheckBox::EventType::SELECTED) {
        toExcludeMode(true);
        m_exclusionState = 1;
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
    m_request->excludedSound.clear();
    if (m_exclusionState == 1) m_exclusionState = 0;
    m_slot->setExcludeMode(false, m_exclusionState != 0);
    lockMultiKeys(false);
    m_exclusionState = 0;
    lockKeyboard(false);
    returnExcludeOptionToPage();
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
    m_slot->setExcludeMode(on, m_exclusionState != 0);
    lockMultiKeys(on);
}

// --- Running the filters --------------------------------------------------------------

void SceneSyllableBuilder::callProceedFileters() {
    blockOptions(true);
    if (!LoaderSpinner::getIncstance()) {
        if (auto spinner = LoaderSpinner::create()) addChild(spinner);
    }
    applyFiltersToWords();
}

void SceneSyllableBuilder::applyFiltersToWords() {
    Common::getInstance()->initTimerInstance(FILTER_TIMER, true, "");
    m_filterInFlight = m_request;
    if (ApplyFilters(m_request)) return;
    // Another worker still runs: end as an aborted filter run would, with
    // the request left without filters.
    pf::log("filters not started: a worker runs");
    m_request->filteredWords.clear();
    m_request->excludedSound.clear();
    m_request->positionFilter = m_request->repetitionFilter = 0;
    onFilterApplied();
}

bool SceneSyllableBuilder::isFilterActive() const {
    return m_request &&
           (m_request->positionFilter != 0 || m_request->repetitionFilter != 0 || !m_request->excludedSound.empty());
}

const WordList* SceneSyllableBuilder::wordsToTrain() const {
    if (!m_request) return nullptr;
    return isFilterActive() ? &m_request->filteredWords : &m_request->words;
}

void SceneSyllableBuilder::onFilterApplied() {
    const auto filtered = std::exchange(m_filterInFlight, nullptr);
    endNavigation();
    Common* common = Common::getInstance();
    if (filtered && filtered == m_request) {
        blockOptions(false);
        blockPositionOptions(m_slot->isOnlyAnySymbol());
        char text[128];
        if (isFilterActive()) {
            changeButtonState(!m_request->filteredWords.empty());
            if (!m_request->excludedSound.empty() && m_exclusionState == 1) {
                m_exclusionState = 2;
                moveKeyboardLeftRight(true);
                // The pattern cannot change under an applied exclusion.
                lockKeyboard(true);
            }
            std::snprintf(text, sizeof text, "Найдено слов: %lu",
                          static_cast<unsigned long>(m_request->filteredWords.size()));
        } else {
            m_request->filteredWords.clear();
            for (OptionWithCheckBox* option : getOptions()) option->unselectOption();
            changeButtonState(!m_request->words.empty());
            std::snprintf(text, sizeof text, "Найдено слов: %lu", static_cast<unsigned long>(m_request->words.size()));
            endExclusion();
        }
        m_wordsCountLabel->setTextColor(pf::Color4B(COLOR_GREY, 255));
        m_wordsCountLabel->setString(text);
    }
    common->tickTimerInstance(FILTER_TIMER, true, "");
    common->eraseTimerInstance(FILTER_TIMER, false);
    postParseCompleteNextFrame();
}

// No exclusion stands any more: the slot, the wildcard tiles, the keys and
// the option's place go back to normal.
// NOTE: the keys are unlocked here too; otherwise an aborted filter run under
// an exclusion would leave the keyboard locked for good.
void SceneSyllableBuilder::endExclusion() {
    m_slot->setExcludeMode(false, m_exclusionState != 0);
    lockMultiKeys(false);
    m_exclusionState = 0;
    lockKeyboard(false);
    if (m_excludeSoundOption) m_excludeSoundOption->blockClics(false);
    returnExcludeOptionToPage();
}

void SceneSyllableBuilder::clearFilters() {
    if (m_request && m_request != m_filterInFlight && m_request != m_searchInFlight) {
        m_request->filteredWords.clear();
        m_request->excludedSound.clear();
        m_request->repetitionFilter = 0;
        m_request->positionFilter = 0;
    }
    for (OptionWithCheckBox* option : getOptions()) {
        if (option) option->unselectOption();
    }
    m_slot->setExcludeMode(false, m_exclusionState != 0);
    lockMultiKeys(false);
    m_exclusionState = 0;
}

void SceneSyllableBuilder::clearWordData() {
    // Abort first; a request a worker still has is only let go, never cleared
    // under it. Its late result finds no request and only closes the overlay.
    if (m_searchInFlight || m_filterInFlight) AbortParseAsync();
    if (m_request && m_request != m_searchInFlight && m_request != m_filterInFlight) m_request->clear();
    m_request.reset();
    m_searchInFlight.reset();
    m_filterInFlight.reset();
    changeButtonState(false);
    if (m_toTrainingsButton) m_toTrainingsButton->setEnabled(false);
    blockOptions(true);
    clearFilters();
}
