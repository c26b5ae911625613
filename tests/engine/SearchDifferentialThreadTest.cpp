// The engine against the literal reading of the rules on random small
// vocabularies and patterns: fresh searches, cache hits, aborted runs and
// every filter combination.
#include <algorithm>
#include <filesystem>
#include <random>

#include "EngineFixture.h"
#include "ReferenceEngine.h"
#include "engine/EngineEvents.h"
#include "engine/FilterTable.h"
#include "engine/Letters.h"
#include "engine/PatternSearch.h"
#include "engine/SyllableExtension.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerHooks.h"

namespace {

// Letters chosen so that forbidden pairs, ё, ъ/ь and repeats all turn up.
const std::vector<std::string> kLetters = {"а", "о", "ы", "ё", "е", "р", "ж", "ш",
                                           "щ", "ц", "й", "ъ", "ь", "б", "м", "к"};

std::vector<std::string> randomVocabulary(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(1, 7), letter(0, int(kLetters.size()) - 1);
    std::vector<std::string> words(std::uniform_int_distribution<int>(50, 300)(rng));
    for (std::string& word : words)
        for (int i = length(rng); i > 0; --i) word += kLetters[letter(rng)];
    words.push_back(words.front());  // a repeated line gives two pairs
    return words;
}

std::vector<std::string> randomPattern(std::mt19937& rng) {
    std::uniform_int_distribution<int> size(1, 3), kind(0, 3), letter(0, int(kLetters.size()) - 1);
    std::vector<std::string> pattern(size(rng));
    for (std::string& element : pattern) {
        int k = kind(rng);
        element = k == 0 ? "V" : k == 1 ? "C" : kLetters[letter(rng)];
    }
    return pattern;
}

// One syllable the pattern stands for, each wildcard a random letter of its
// class; drawn again until validation keeps it, so the syllable is among the
// pattern's full syllables.
std::string instanceOf(const std::vector<std::string>& pattern, std::mt19937& rng) {
    std::string syllable;
    do {
        syllable.clear();
        for (const std::string& element : pattern) {
            const std::vector<std::string>& letters = element == "V" ? VOWELS : CONSONANTS;
            syllable += element == "V" || element == "C" ? letters[rng() % letters.size()] : element;
        }
    } while (!validateSyllable(syllable));
    return syllable;
}

// How many progress reports the search of the element makes, counted on a
// copy (no cache file is written).
int progressReports(const WordsData& request, const std::string& element) {
    WordsData copy = request;
    makePatternName(copy, elementKind(element), element);
    copy.elementAlternatives = getPatternsForType(elementKind(element), element);
    int reports = 0;
    WorkerHooks hooks;
    hooks.setProgress = [&reports](float, unsigned long, unsigned long, std::string_view) { ++reports; };
    hooks.progressEvery = 1;
    setWorkerHooks(hooks);
    runSearch(copy);
    setWorkerHooks({});
    return reports;
}

}  // namespace

class SearchDifferentialThreadTest : public EngineFixture {
protected:
    // Runs the element on the engine and checks it against the reference.
    void checkElement(const std::shared_ptr<WordsData>& request, const std::string& element,
                      const std::vector<std::string>& vocabulary) {
        WordsData before = *request;
        makePatternName(before, elementKind(element), element);
        before.elementAlternatives = getPatternsForType(elementKind(element), element);
        reference::SearchResult expected = reference::search(before, vocabulary);
        ASSERT_EQ(searchElement(request, elementKind(element), element), EVENT_PATTERN_CHANGE);
        EXPECT_EQ(request->name, before.nextName);
        EXPECT_EQ(request->fullPatterns, expected.fullPatterns);
        EXPECT_EQ(request->activePatterns, expected.activePatterns);
        EXPECT_EQ(request->words, expected.words);
        EXPECT_TRUE(fileExists(c_patternsFolder + request->name));
    }

    // Every combination of the filter table: per group off or one of its
    // kinds (the excluded sound: a random letter), so a new filter is
    // compared with its literal stage here too.
    void checkAllFilters(const std::shared_ptr<WordsData>& request, std::mt19937& rng) {
        std::uniform_int_distribution<int> letter(0, int(kLetters.size()) - 1);
        const std::string sound = kLetters[letter(rng)];
        std::vector<size_t> choice(std::size(FILTER_GROUPS), 0);  // 0 off, else kind number + 1
        for (;;) {
            request->clearFilters();
            for (size_t g = 0; g < choice.size(); ++g) {
                if (choice[g] == 0) continue;
                const FilterKind& kind = *kindsOf(FILTER_GROUPS[g].group)[choice[g] - 1];
                if (kind.group == FilterGroup::SOUND) request->excludedSound = sound;
                else setKind(*request, kind, true);
            }
            const std::string pieces = filterSuffixes(*request);
            std::vector<WordPair> expected = reference::applyFilters(*request);
            ASSERT_EQ(applyFiltersAndWait(request), EVENT_FILTER_APPLIED);
            EXPECT_EQ(request->filteredWords, expected) << "filters \"" << pieces << "\"";
            size_t g = 0;
            while (g < choice.size() && ++choice[g] > kindsOf(FILTER_GROUPS[g].group).size()) choice[g++] = 0;
            if (g == choice.size()) break;
        }
    }

    // An abort raised at a random progress step (by default one of the first
    // 41): the request and the cache stay as they were.
    void checkAbortedElement(const std::shared_ptr<WordsData>& request, const std::string& element, std::mt19937& rng,
                             int steps = 41) {
        WordsData before = *request;
        makePatternName(before, elementKind(element), element);  // an empty name becomes "result"
        int step = std::uniform_int_distribution<int>(0, steps - 1)(rng);
        WorkerHooks hooks;
        hooks.setProgress = [step, calls = 0](float, unsigned long, unsigned long, std::string_view) mutable {
            if (calls++ == step) AbortParseAsync();
        };
        hooks.progressEvery = 1;  // an abort may land at any step
        setWorkerHooks(hooks);
        std::string event = searchElement(request, elementKind(element), element);
        setWorkerHooks({});
        if (event == EVENT_PATTERN_CHANGE) return;  // the run had fewer steps than `step`: it completed
        ASSERT_EQ(event, EVENT_PATTERN_REMOVE_LAST) << "abort at step " << step;
        EXPECT_EQ(request->name, before.name);
        EXPECT_EQ(request->words, before.words);
        EXPECT_EQ(request->fullPatterns, before.fullPatterns);
        EXPECT_EQ(request->activePatterns, before.activePatterns);
        EXPECT_FALSE(fileExists(c_patternsFolder + request->nextName));
    }
};

TEST_F(SearchDifferentialThreadTest, EngineMatchesReferenceOnRandomInputs) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        c_work_vocabulary_path.clear();
        c_patternsFolder.clear();
        std::filesystem::remove_all(m_dir + "data");
        std::filesystem::create_directories(m_dir + "data");
        std::vector<std::string> vocabulary = randomVocabulary(rng);
        useVocabulary(vocabulary);
        std::vector<std::string> pattern = randomPattern(rng);

        auto request = std::make_shared<WordsData>();
        for (const std::string& element : pattern) {
            if (rng() % 3 == 0) checkAbortedElement(request, element, rng);
            checkElement(request, element, vocabulary);
            if (HasFatalFailure()) return;
        }
        checkAllFilters(request, rng);

        // The same pattern typed again comes from the cache, element by element.
        auto again = std::make_shared<WordsData>();
        for (const std::string& element : pattern)
            ASSERT_EQ(searchElement(again, elementKind(element), element), EVENT_PATTERN_CHANGE);
        EXPECT_EQ(again->name, request->name);
        EXPECT_EQ(again->words, request->words);
        EXPECT_EQ(again->fullPatterns, request->fullPatterns);
        EXPECT_EQ(again->activePatterns, request->activePatterns);
    }
}

// A vocabulary held in memory (the command-line search's) is matched a
// chunk of lines at a time, and so are the previous words: sizes around the
// chunk's 256 words, and long words that take several blocks, so that a line
// or pair lost, repeated or moved at a seam shows. Each element is searched
// as the command line does it, on this thread.
TEST_F(SearchDifferentialThreadTest, InMemoryVocabularyInChunksMatchesReference) {
    std::mt19937 rng(4242);
    const std::vector<std::vector<std::string>> patterns = {
        {"C", "V", "C"}, {"V", "C"}, {"р", "V"}, {"C", "V", "C", "V"}};
    for (size_t size : {size_t(255), size_t(256), size_t(257), size_t(700)}) {
        SCOPED_TRACE(size);
        std::vector<std::string> vocabulary;
        while (vocabulary.size() < size) {
            const std::vector<std::string> more = randomVocabulary(rng);
            vocabulary.insert(vocabulary.end(), more.begin(), more.end());
        }
        vocabulary.resize(size);
        std::uniform_int_distribution<int> letter(0, int(kLetters.size()) - 1);
        for (size_t i = 0; i < size; i += 37) {
            std::string word;
            for (int j = 20 + int(i % 23); j > 0; --j) word += kLetters[letter(rng)];
            vocabulary[i] = word;
        }
        std::string text = "20240101\n" + std::to_string(size) + "\n";
        for (const std::string& word : vocabulary) text += word + "\n";
        auto owned = std::make_shared<const std::string>(std::move(text));
        UseVocabularyInMemory(*owned, "in memory", owned);
        for (const std::vector<std::string>& pattern : patterns) {
            WordsData request;
            for (const std::string& element : pattern) {
                makePatternName(request, elementKind(element), element);
                request.elementAlternatives = getPatternsForType(elementKind(element), element);
                reference::SearchResult expected = reference::search(request, vocabulary);
                ASSERT_TRUE(runSearch(request)) << element;
                EXPECT_EQ(request.activePatterns, expected.activePatterns) << element;
                EXPECT_EQ(request.words, expected.words) << element;
            }
        }
    }
    c_work_vocabulary_path.clear();  // the next test prepares its own
}

// Four and five letters: further presses then look up the previous active
// syllables instead of the extended ones. Each press is first aborted at a
// random step of its whole run (preparation or scan), and before the last
// one the active syllables are put out of order, as the extended ones are
// then no longer found in sorted order.
TEST_F(SearchDifferentialThreadTest, LongPatternsMatchReference) {
    const std::vector<std::vector<std::string>> patterns = {
        {"V", "C", "V", "C"},
        {"C", "V", "р", "V"},
        {"р", "V", "C", "V", "C"},
        {"C", "V", "ж", "V", "ш"},
    };
    std::mt19937 rng(5150);
    for (const std::vector<std::string>& pattern : patterns) {
        SCOPED_TRACE(pattern.size());
        c_work_vocabulary_path.clear();
        c_patternsFolder.clear();
        std::filesystem::remove_all(m_dir + "data");
        std::filesystem::create_directories(m_dir + "data");
        std::vector<std::string> vocabulary = randomVocabulary(rng);
        // Words holding one syllable of the pattern each, some of them bare,
        // so that every press keeps words whose syllable has all its letters
        // and the four- and five-letter look-ups have something to find. The
        // seed is fixed, so the draw (and the check below) is the same on
        // every run.
        for (int i = 0; i < 60; ++i) {
            std::string instance = instanceOf(pattern, rng);
            vocabulary.push_back(i % 3 == 0 ? instance : kLetters[rng() % kLetters.size()] + instance);
        }
        useVocabulary(vocabulary);
        auto request = std::make_shared<WordsData>();
        for (size_t e = 0; e < pattern.size(); ++e) {
            if (e + 1 == pattern.size() && pattern.size() % 2 == 1)
                std::shuffle(request->activePatterns.begin(), request->activePatterns.end(), rng);
            checkAbortedElement(request, pattern[e], rng, progressReports(*request, pattern[e]));
            checkElement(request, pattern[e], vocabulary);
            if (HasFatalFailure()) return;
        }
        ASSERT_FALSE(request->words.empty()) << "the vocabulary should hold some long syllables";
        EXPECT_EQ(request->words.front().syllable.size(), 2 * pattern.size());  // two bytes a letter
    }
}

TEST_F(SearchDifferentialThreadTest, PreparePatternsMatchesReferenceAndSkipCount) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> L;
        int steps = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int i = 0; i < steps; ++i) {
            int kind = std::uniform_int_distribution<int>(0, 3)(rng);
            std::string letter = kLetters[rng() % kLetters.size()];
            std::vector<std::string> X = kind == 0 ? VOWELS : kind == 1 ? CONSONANTS : std::vector{letter};
            std::vector<std::string> expected = L;
            reference::preparePatterns(expected, X);
            ASSERT_TRUE(preparePatterns(L, X));
            ASSERT_EQ(L, expected);
        }
    }
}
