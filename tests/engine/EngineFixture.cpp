#include "EngineFixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/EngineEvents.h"
#include "engine/Letters.h"
#include "engine/PatternSearch.h"
#include "engine/ResultCache.h"
#include "engine/Twisters.h"
#include "engine/Vocabulary.h"
#include "engine/WordFilters.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"

namespace {

void resetEngineGlobals() {
    c_work_vocabulary_path.clear();
    c_patternsFolder.clear();
    c_all_twistes_path.clear();
    c_timeStamp = 0;
    c_totalWords = 0;
    setWorkerHooks({});
}

}  // namespace

int elementKind(const std::string& element) {
    if (element == "V") return SYLLABLE_ELEMENT_VOWEL;
    if (element == "C") return SYLLABLE_ELEMENT_CONSONANT;
    return SYLLABLE_ELEMENT_LETTER;
}

void EngineFixture::SetUp() {
    pf::setLogToStderr(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "diction-engine-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern + "/";
    pf::Director::reset();
    pf::FileUtils::getInstance().setupDirectories("diction-test", m_dir);
    pf::FileUtils::getInstance().setSearchPaths({m_dir});
    pf::Settings::getInstance().load();
    resetEngineGlobals();
    auto* dispatcher = pf::Director::getInstance()->getEventDispatcher();
    for (const char* name : {EVENT_PATTERN_CHANGE, EVENT_PATTERN_REMOVE_LAST, EVENT_FILTER_APPLIED})
        m_listeners.push_back(
            dispatcher->addCustomEventListener(name, [this, name](pf::EventCustom*) { m_events.push_back(name); }));
}

void EngineFixture::TearDown() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m_parseInProcess.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A worker lowers its flag before it posts; give the post a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    pf::Director::getInstance()->getScheduler()->runFunctionsToPerform();
    waitForCacheWrite();
    pf::Director::reset();
    resetEngineGlobals();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
    pf::setLogToStderr(true);
}

std::string EngineFixture::writeFile(const std::string& relative, const std::string& text) {
    std::string path = m_dir + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void EngineFixture::useVocabulary(const std::vector<std::string>& words, int timeStamp) {
    std::string text = std::to_string(timeStamp) + "\n" + std::to_string(words.size()) + "\n";
    for (const std::string& word : words) text += word + "\n";
    writeFile("res/all_words.txt", text);
    PrepareVocabulary(false);
}

std::string EngineFixture::readFile(const std::string& path) const {
    waitForCacheWrite();
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

bool EngineFixture::fileExists(const std::string& path) const {
    waitForCacheWrite();
    waitForCacheWrite();
    return std::filesystem::is_regular_file(path);
}

std::string EngineFixture::waitForEvent(double seconds) {
    const size_t before = m_events.size();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    pf::Scheduler* scheduler = pf::Director::getInstance()->getScheduler();
    while (m_events.size() == before) {
        if (std::chrono::steady_clock::now() > deadline) return "";
        scheduler->runFunctionsToPerform();
        if (m_events.size() == before) std::this_thread::yield();
    }
    return m_events.back();
}

std::string EngineFixture::searchElement(const std::shared_ptr<WordsData>& request, int kind, const std::string& text) {
    makePatternName(*request, kind, text);
    request->elementAlternatives = getPatternsForType(kind, text);
    if (!GetWordsListAsync(request)) return "refused";
    return waitForEvent();
}

std::string EngineFixture::applyFiltersAndWait(const std::shared_ptr<WordsData>& request) {
    if (!ApplyFilters(request)) return "refused";
    return waitForEvent();
}
