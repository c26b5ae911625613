#include "engine/WordFilters.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/EngineEvents.h"
#include "engine/FilterText.h"
#include "engine/WordStress.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "platform/Log.h"

namespace {

using namespace filtertext;
const std::string kNoText;

// Progress after pair i of n. NOTE: called once per pair of every stage, so
// the stage looks the hook up once and only the call itself remains.
using Progress = decltype(WorkerHooks::setProgress);
void reportPair(const Progress& progress, size_t i, size_t n) { progress(float(i) / float(n) * 100.f, 0, 0, kNoText); }

// A pair as it passes through the stages: which pair of the request's words,
// and its syllable (kOwnSyllable: the pair's own, else an index into
// activePatterns). The pairs themselves are built once, from the last stage,
// so a stage copies no strings. A stage keeps a subsequence of its input in
// order, so each one filters the one list in place.
constexpr int32_t kOwnSyllable = -1;
struct Kept {
    uint32_t word;
    int32_t syllable;
};
using Stage = std::vector<Kept>;

// Every occurrence of X must lie within an occurrence of the syllable P
// (from its first letter up to the position right after it), both walked
// from left to right.
template <class Char>
bool survivesExclusion(std::basic_string_view<Char> W, std::basic_string_view<Char> X, std::basic_string_view<Char> P) {
    size_t x = findIn(W, X, 0);
    if (x == npos) return true;
    size_t p = findIn(W, P, 0);
    while (x != npos) {
        if (p == npos || x < p || x > p + P.size()) return false;
        // NOTE: with an empty syllable the walk would never advance; step at
        // least one unit (in bytes that finds the next letter, as occurrences
        // start at even offsets).
        size_t e = p + std::max<size_t>(P.size(), 1);
        x = findIn(W, X, e);
        p = findIn(W, P, e);
    }
    return true;
}

// The middle test from the first occurrence p1 (npos: none) and the next
// one after it, p2.
bool inMiddle(size_t wordLength, size_t syllableLength, size_t p1, size_t p2) {
    const long long tail = (long long)wordLength - (long long)syllableLength;
    if (p1 == npos) return false;
    if (p2 == npos) return p1 != 0 && (long long)p1 != tail;
    return !(p1 == 0 && (long long)p2 == tail);
}

template <class Char>
bool atPosition(std::basic_string_view<Char> W, std::basic_string_view<Char> P, int position) {
    switch (position) {
    case 1: return W.starts_with(P);
    case 3: return W.ends_with(P);  // the last occurrence then starts at the tail
    case 2: {
        size_t p1 = P.empty() ? 0 : findIn(W, P, 0);
        return inMiddle(W.size(), P.size(), p1, p1 == npos ? npos : findIn(W, P, p1 + 1));
    }
    default: return false;
    }
}

template <class Char>
bool repeats(std::basic_string_view<Char> W, std::basic_string_view<Char> P) {
    size_t p1 = P.empty() ? 0 : findIn(W, P, 0);
    return p1 != npos && findIn(W, P, p1 + 1) != npos;
}

// The test of a syllable of more than one letter (or none, or another
// character). NOTE: a word in byte form is only ever compared with a
// syllable it may contain, and such a syllable always has its byte form (see
// characterBit).
bool passesPosition(const FilterWord& W, const FilterSyllable& P, int position) {
    if (!W.mayContain(P)) return false;  // an empty syllable has mask 0 and gets here
    if (W.isBytes()) return atPosition(W.bytes(), std::string_view(P.bytes), position);
    return atPosition(W.wide(), P.wideView(), position);
}

// The letters whose one-letter syllable passes the position test.
uint64_t lettersAtPosition(const LetterCounts& counts, int position) {
    switch (position) {
    case 1: return counts.atStart();
    case 2: return counts.inMiddle();
    case 3: return counts.atEnd();
    default: return 0;
    }
}

bool repeatsIn(const FilterWord& W, const FilterSyllable& P) {
    if (!W.mayContain(P)) return false;
    if (W.isBytes()) return repeats(W.bytes(), std::string_view(P.bytes));
    return repeats(W.wide(), P.wideView());
}

// The exclusion test of one pair. X is never empty (the stage runs only for
// a sound, and decoding never empties a text).
class ExclusionTest {
public:
    explicit ExclusionTest(const std::string& sound) { m_sound.load(sound); }

    bool survives(WordView pair) {
        m_word.load(pair.word);
        if (!m_word.mayContain(m_sound)) return true;  // the sound does not occur
        if (!m_word.isBytes()) {
            m_own.load(pair.syllable);
            return survivesExclusion(m_word.wide(), m_sound.wideView(), m_own.wideView());
        }
        const std::string_view X = m_sound.bytes;
        if (isLowerRussian(pair.syllable)) return survivesExclusion(m_word.bytes(), X, pair.syllable);
        m_own.load(pair.syllable);
        if (m_own.hasBytes) return survivesExclusion(m_word.bytes(), X, std::string_view(m_own.bytes));
        // A syllable with another character never occurs in a Russian word.
        return findIn(m_word.bytes(), X, 0) == npos;
    }

private:
    FilterSyllable m_sound, m_own;
    FilterWord m_word;
};

// Walks a stage's pairs in order until the end or an abort (looked at before
// each pair), reporting each: decide(pair) says whether the pair stays, and
// may give it another syllable. Returns how many pairs the stage had.
template <class Decide>
size_t walkStage(Stage& pairs, Decide&& decide) {
    const Progress& progress = workerHooks().setProgress;
    const size_t n = pairs.size();
    size_t kept = 0;
    for (size_t i = 0; i < n && !abortRequested(); ++i) {
        Kept pair = pairs[i];
        if (decide(pair)) pairs[kept++] = pair;
        reportPair(progress, i, n);
    }
    pairs.resize(kept);
    return n;
}

void excludeStage(Stage& pairs, const WordsData& request) {
    ExclusionTest test(request.excludedSound);
    // The exclusion stage runs first, so every pair still has its own
    // syllable.
    const size_t n = walkStage(pairs, [&](Kept& pair) { return test.survives(request.words[pair.word]); });
    pf::log("Exclude %s filter was applied: was %lu\tbecome %lu", request.excludedSound.c_str(),
            static_cast<unsigned long>(n), static_cast<unsigned long>(pairs.size()));
}

void positionStage(Stage& pairs, const WordsData& request) {
    const ActiveSyllables active(request.activePatterns);
    const int position = request.positionFilter;
    FilterWord W;
    auto passes = [&](const FilterSyllable& P) { return passesPosition(W, P, position); };
    const size_t n = walkStage(pairs, [&](Kept& pair) {
        W.load(request.words[pair.word].word);
        const size_t a = active.first(lettersAtPosition(W.counts(), position), passes);
        pair.syllable = int32_t(a);
        return a != npos;
    });
    pf::log("Position filter was applied: was %lu\tbecome %lu", static_cast<unsigned long>(n),
            static_cast<unsigned long>(pairs.size()));
}

void repetitionStage(Stage& pairs, const WordsData& request) {
    const ActiveSyllables active(request.activePatterns);
    FilterWord W;
    auto repeated = [&](const FilterSyllable& P) { return repeatsIn(W, P); };
    const size_t n = walkStage(pairs, [&](Kept& pair) {
        W.load(request.words[pair.word].word);
        const size_t first = active.first(W.counts().repeated(), repeated);
        if (request.repetitionFilter == 1) return first == npos;
        if (request.repetitionFilter != 2 || first == npos) return false;
        pair.syllable = int32_t(first);
        return true;
    });
    pf::log("Quantity templates filter was applied: was %lu\tbecome %lu", static_cast<unsigned long>(n),
            static_cast<unsigned long>(pairs.size()));
}

// The words of the most frequent ones by the stress table's ranks; with no
// table (a missing asset) nothing is common and the stage keeps no pair.
void frequencyStage(Stage& pairs, const WordsData& request) {
    const WordStress& table = WordStress::shared();
    const size_t n = walkStage(pairs, [&](Kept& pair) { return table.isCommon(request.words[pair.word].word); });
    pf::log("Frequency filter was applied: was %lu\tbecome %lu", static_cast<unsigned long>(n),
            static_cast<unsigned long>(pairs.size()));
}

WordList pairsOf(const Stage& kept, const WordsData& request) {
    size_t bytes = 0;
    for (const Kept& k : kept) bytes += request.words[k.word].word.size();
    WordList out;
    out.reserve(kept.size(), bytes);
    for (const Kept& k : kept) {
        const WordView pair = request.words[k.word];
        out.push_back(pair.word, k.syllable == kOwnSyllable ? pair.syllable : request.activePatterns[k.syllable]);
    }
    return out;
}

// The stages in the order they run, one per filter group; each runs over the
// output of the one before (the first over request.words) when its group is on.
using StageFunction = void (*)(Stage&, const WordsData&);
struct StageEntry {
    FilterGroup group;
    StageFunction run;
};
constexpr StageEntry STAGES[] = {
    {FilterGroup::SOUND, excludeStage},
    {FilterGroup::POSITION, positionStage},
    {FilterGroup::REPETITION, repetitionStage},
    {FilterGroup::FREQUENCY, frequencyStage},
};

constexpr bool everyGroupHasAStage() {
    for (const FilterGroupEntry& group : FILTER_GROUPS) {
        bool found = false;
        for (const StageEntry& stage : STAGES) found = found || stage.group == group.group;
        if (!found) return false;
    }
    return std::size(STAGES) == std::size(FILTER_GROUPS);
}
static_assert(everyGroupHasAStage(), "every filter group needs exactly one stage in STAGES");

// Nothing when no stage ran.
WordList runStages(const WordsData& request) {
    Stage all(request.words.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = {uint32_t(i), kOwnSyllable};
    bool ran = false;
    for (const StageEntry& stage : STAGES) {
        if (!isGroupOn(request, stage.group) || abortRequested()) continue;
        workerHooks().setFiltresApplying();
        stage.run(all, request);
        ran = true;
    }
    return ran ? pairsOf(all, request) : WordList();
}

}  // namespace

bool ApplyFilters(const std::shared_ptr<WordsData>& request) {
    return launchWorker("ApplyFilters", applyFilters, request);
}

void applyFilters(std::shared_ptr<WordsData> request) {
    if (request->words.empty()) m_abortParseAsync.store(true);
    WordList output = runStages(*request);
    if (!abortRequested()) {
        request->filteredWords = std::move(output);  // built to size
    } else {
        request->filteredWords.clear();
        request->clearFilters();
    }
    finishWorkerAndHandOver([&request](bool) { postEngineEvent(EVENT_FILTER_APPLIED, std::move(request)); });
}
