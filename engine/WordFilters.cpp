#include "engine/WordFilters.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <thread>

#include "engine/EngineEvents.h"
#include "engine/Utf8.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "platform/Log.h"

namespace {

using Text = std::u32string;
constexpr size_t npos = Text::npos;
const std::string kNoText;

bool aborted()
{
    return m_abortParseAsync.load(std::memory_order_relaxed);
}

void reportPair(size_t i, size_t n)
{
    workerHooks().setProgress(float(i) / float(n) * 100.f, 0, 0, kNoText);
}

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

// One bit per upper-case Russian letter, the other characters folded onto the
// remaining bits. A text can only occur in another whose mask covers its own,
// so most syllables of a stage are ruled out for a word without a search.
uint64_t characterBit(char32_t c)
{
    if (c >= U'А' && c <= U'Я')
        return uint64_t(1) << (c - U'А');
    if (c == U'Ё')
        return uint64_t(1) << 32;
    return uint64_t(1) << (33 + c % 31);
}

// Index 0..32 of an upper-case Russian letter, or -1.
int letterIndex(char32_t c)
{
    if (c >= U'А' && c <= U'Я')
        return int(c - U'А');
    return c == U'Ё' ? 32 : -1;
}

uint64_t maskOf(const Text& text)
{
    uint64_t mask = 0;
    for (char32_t c : text)
        mask |= characterBit(c);
    return mask;
}

// The first two positions of every upper-case Russian letter in a word, so
// that the middle and repetition tests of a one-letter syllable (the whole
// list, for a pattern of one wildcard) need no search.
class LetterPositions {
public:
    // Also returns the word's mask (maskOf), to spare a second walk.
    uint64_t load(const Text& W)
    {
        // NOTE: entries are invalidated by a stamp per word; clearing the
        // arrays for every word cost more than the whole test.
        ++m_word;
        uint64_t mask = 0;
        for (size_t i = 0; i < W.size(); ++i) {
            int letter = letterIndex(W[i]);
            mask |= characterBit(W[i]);
            if (letter < 0)
                continue;
            if (m_stamp[letter] != m_word) {
                m_stamp[letter] = m_word;
                m_first[letter] = i;
                m_second[letter] = npos;
            } else if (m_second[letter] == npos) {
                m_second[letter] = i;
            }
        }
        return mask;
    }
    // findText(W, P, 0) and findText(W, P, that + 1) for a one-letter P.
    size_t first(int letter) const { return m_stamp[letter] == m_word ? m_first[letter] : npos; }
    size_t second(int letter) const { return m_stamp[letter] == m_word ? m_second[letter] : npos; }

private:
    uint64_t m_word = 0;
    uint64_t m_stamp[33] = {};
    size_t m_first[33] = {}, m_second[33] = {};
};

// An upper-cased text with its mask.
struct MaskedText {
    Text text;
    uint64_t mask = 0;
    int letter = -1;  // letterIndex of a one-letter text

    void load(std::string_view utf8)
    {
        utf8ToUpperU32(utf8, text);
        mask = maskOf(text);
        letter = text.size() == 1 ? letterIndex(text[0]) : -1;
    }
    // A word of a stage, with its letter positions.
    void loadWord(std::string_view utf8, LetterPositions& positions)
    {
        utf8ToUpperU32(utf8, text);
        mask = positions.load(text);
    }
    bool mayContain(const MaskedText& part) const { return (part.mask & ~mask) == 0; }
};

std::vector<MaskedText> upperAll(const std::vector<std::string>& syllables)
{
    std::vector<MaskedText> out(syllables.size());
    for (size_t i = 0; i < syllables.size(); ++i)
        out[i].load(syllables[i]);
    return out;
}

// The upper-cased own syllables of the pairs, each distinct one converted
// once: a small direct-mapped cache, checked by comparing the text itself
// (a pair's syllable is nearly always one of a few dozen).
class OwnSyllables {
public:
    const Text& of(const std::string& syllable)
    {
        size_t at = syllable.empty() ? 0
                                     : (syllable.size() * 31 + static_cast<unsigned char>(syllable.back()) * 7 +
                                        static_cast<unsigned char>(syllable[0])) %
                                           kSlots;
        Slot& slot = m_slots[at];
        if (!slot.used || slot.key != syllable) {
            slot.used = true;
            slot.key = syllable;
            slot.text = utf8ToUpperU32(syllable);
        }
        return slot.text;
    }

private:
    static constexpr size_t kSlots = 256;
    struct Slot {
        bool used = false;
        std::string key;
        Text text;
    };
    std::vector<Slot> m_slots = std::vector<Slot>(kSlots);
};

// The leftmost occurrence of P in W at or after `from`, as Text::find gives
// it (an empty P is found at `from`, a start beyond the end finds nothing);
// written out because the texts are a few characters long and the library
// search is not inlined.
size_t findText(const Text& W, const Text& P, size_t from)
{
    const size_t n = W.size(), m = P.size();
    if (from > n || m > n - from)
        return npos;
    if (m == 0)
        return from;
    const char32_t first = P[0];
    for (size_t at = from; at + m <= n; ++at) {
        if (W[at] != first)
            continue;
        size_t j = 1;
        while (j < m && W[at + j] == P[j])
            ++j;
        if (j == m)
            return at;
    }
    return npos;
}

// Every occurrence of X must lie within an occurrence of the syllable P
// (from its first letter up to the position right after it), both walked
// from left to right. P is asked for only when X occurs.
template <class Syllable>
bool survivesExclusion(const Text& W, const Text& X, Syllable&& syllable)
{
    size_t x = findText(W, X, 0);
    if (x == npos)
        return true;
    const Text& P = syllable();
    size_t p = findText(W, P, 0);
    while (x != npos) {
        if (p == npos || x < p || x > p + P.size())
            return false;
        // NOTE: with an empty syllable the walk would never advance; step at
        // least one character.
        size_t e = p + std::max<size_t>(P.size(), 1);
        x = findText(W, X, e);
        p = findText(W, P, e);
    }
    return true;
}

// The middle test from the first occurrence p1 (npos: none) and the next
// one after it, p2.
bool inMiddle(size_t wordLength, size_t syllableLength, size_t p1, size_t p2)
{
    const long long tail = (long long)wordLength - (long long)syllableLength;
    if (p1 == npos)
        return false;
    if (p2 == npos)
        return p1 != 0 && (long long)p1 != tail;
    return !(p1 == 0 && (long long)p2 == tail);
}

bool atPosition(const Text& W, const Text& P, int position)
{
    const long long tail = (long long)W.size() - (long long)P.size();
    switch (position) {
    case 1:
        return P.empty() || W.compare(0, P.size(), P) == 0;
    case 3:
        return tail >= 0 && W.compare(size_t(tail), P.size(), P) == 0;
    case 2: {
        size_t p1 = P.empty() ? 0 : findText(W, P, 0);
        return inMiddle(W.size(), P.size(), p1, p1 == npos ? npos : findText(W, P, p1 + 1));
    }
    default:
        return false;
    }
}

bool repeats(const Text& W, const Text& P)
{
    size_t p1 = P.empty() ? 0 : findText(W, P, 0);
    return p1 != npos && findText(W, P, p1 + 1) != npos;
}

// Tells from the UTF-8 bytes of a word that a one-character sound cannot
// occur in its upper-cased form, so most words of the exclusion stage need no
// conversion. The sound occurs exactly when one of the characters that
// upper-case to it does, and a character's UTF-8 form occurs in the bytes
// exactly when the decoder yields that character (it restarts one byte after
// a malformed sequence, and a lead byte is never a trail byte). Not used for
// U+FFFD, which the decoder makes of malformed bytes.
class SoundSpotter {
public:
    explicit SoundSpotter(const Text& X)
    {
        if (X.size() != 1 || X[0] == 0xFFFD)
            return;
        m_forms.push_back(u32ToUtf8(X));
        for (char32_t lower : LOWER_LETTERS)
            if (lower != X[0] && u32ToUpper(std::u32string(1, lower))[0] == X[0])
                m_forms.push_back(u32ToUtf8(std::u32string(1, lower)));
    }
    bool mayOccurIn(std::string_view word) const
    {
        if (m_forms.empty())
            return true;
        for (size_t i = 0; i < word.size(); ++i)
            for (const std::string& form : m_forms)
                if (word[i] == form[0] && word.compare(i, form.size(), form) == 0)
                    return true;
        return false;
    }

private:
    std::vector<std::string> m_forms;
};

void excludeStage(Stage& pairs, const WordsData& request)
{
    const size_t n = pairs.size();
    size_t kept = 0;
    const Text X = utf8ToUpperU32(request.excludedSound);
    const SoundSpotter spotter(X);
    OwnSyllables own;
    Text W;
    for (size_t i = 0; i < n && !aborted(); ++i) {
        // The exclusion stage runs first, so every pair still has its own
        // syllable.
        const WordPair& pair = request.words[pairs[i].word];
        bool survives = !spotter.mayOccurIn(pair.first);
        if (!survives) {
            utf8ToUpperU32(pair.first, W);
            survives = survivesExclusion(W, X, [&]() -> const Text& { return own.of(pair.second); });
        }
        if (survives)
            pairs[kept++] = pairs[i];
        reportPair(i, n);
    }
    pf::log("Exclude %s filter was applied: was %lu\tbecome %lu", request.excludedSound.c_str(),
            static_cast<unsigned long>(n), static_cast<unsigned long>(kept));
    pairs.resize(kept);
}

void positionStage(Stage& pairs, const WordsData& request)
{
    const size_t n = pairs.size();
    size_t kept = 0;
    const std::vector<MaskedText> active = upperAll(request.activePatterns);
    const bool middle = request.positionFilter == 2;
    MaskedText W;
    LetterPositions positions;
    auto passes = [&](const MaskedText& P) {
        // A syllable the word cannot contain fails every position test,
        // except an empty one, whose mask is 0.
        if (!W.mayContain(P))
            return false;
        if (middle && P.letter >= 0)
            return inMiddle(W.text.size(), 1, positions.first(P.letter), positions.second(P.letter));
        return atPosition(W.text, P.text, request.positionFilter);
    };
    for (size_t i = 0; i < n && !aborted(); ++i) {
        W.loadWord(request.words[pairs[i].word].first, positions);
        for (size_t a = 0; a < active.size(); ++a) {
            if (passes(active[a])) {
                pairs[kept++] = {pairs[i].word, int32_t(a)};
                break;
            }
        }
        reportPair(i, n);
    }
    pf::log("Position filter was applied: was %lu\tbecome %lu", static_cast<unsigned long>(n),
            static_cast<unsigned long>(kept));
    pairs.resize(kept);
}

void repetitionStage(Stage& pairs, const WordsData& request)
{
    const size_t n = pairs.size();
    size_t kept = 0;
    const std::vector<MaskedText> active = upperAll(request.activePatterns);
    MaskedText W;
    LetterPositions positions;
    auto repeated = [&](const MaskedText& P) {
        if (!W.mayContain(P))
            return false;
        return P.letter >= 0 ? positions.second(P.letter) != npos : repeats(W.text, P.text);
    };
    for (size_t i = 0; i < n; ++i) {
        if (aborted())
            break;
        W.loadWord(request.words[pairs[i].word].first, positions);
        size_t first = npos;
        for (size_t a = 0; a < active.size() && first == npos; ++a)
            if (repeated(active[a]))
                first = a;
        if (request.repetitionFilter == 1 && first == npos)
            pairs[kept++] = pairs[i];
        else if (request.repetitionFilter == 2 && first != npos)
            pairs[kept++] = {pairs[i].word, int32_t(first)};
        reportPair(i, n);
    }
    pf::log("Quantity templates filter was applied: was %lu\tbecome %lu",
            static_cast<unsigned long>(n), static_cast<unsigned long>(kept));
    pairs.resize(kept);
}

std::vector<WordPair> pairsOf(const Stage& kept, const WordsData& request)
{
    std::vector<WordPair> out;
    out.reserve(kept.size());
    for (const Kept& k : kept) {
        const WordPair& pair = request.words[k.word];
        out.emplace_back(pair.first, k.syllable == kOwnSyllable ? pair.second : request.activePatterns[k.syllable]);
    }
    return out;
}

// Runs the switched-on stages in their fixed order, each over the output of
// the one before (the first over request.words); nothing when none is on.
std::vector<WordPair> runStages(const WordsData& request)
{
    Stage all(request.words.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = {uint32_t(i), kOwnSyllable};
    bool ran = false;
    auto run = [&](auto stage) {
        if (aborted())
            return;
        workerHooks().setFiltresApplying();
        stage(all, request);
        ran = true;
    };
    if (!request.excludedSound.empty())
        run(excludeStage);
    if (request.positionFilter != 0)
        run(positionStage);
    if (request.repetitionFilter != 0)
        run(repetitionStage);
    return ran ? pairsOf(all, request) : std::vector<WordPair>();
}

}  // namespace

bool ApplyFilters(const std::shared_ptr<WordsData>& request)
{
    if (!startWorker("ApplyFilters"))
        return false;
    std::thread([request]() mutable { applyFilters(std::move(request)); }).detach();
    return true;
}

void applyFilters(std::shared_ptr<WordsData> request)
{
    if (request->words.empty())
        m_abortParseAsync.store(true);
    std::vector<WordPair> output = runStages(*request);
    if (!aborted()) {
        request->filteredWords = std::move(output);  // built to size
    } else {
        request->filteredWords.clear();
        request->excludedSound.clear();
        request->positionFilter = 0;
        request->repetitionFilter = 0;
    }
    finishWorker();
    postEngineEvent(EVENT_FILTER_APPLIED, std::move(request));
}
