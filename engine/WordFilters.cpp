#include "engine/WordFilters.h"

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

std::vector<Text> upperAll(const std::vector<std::string>& syllables)
{
    std::vector<Text> out;
    out.reserve(syllables.size());
    for (const std::string& s : syllables)
        out.push_back(utf8ToUpperU32(s));
    return out;
}

// Every occurrence of X must lie within an occurrence of the syllable P
// (from its first letter up to the position right after it), both walked
// from left to right.
bool survivesExclusion(const Text& W, const Text& X, const Text& P)
{
    size_t x = W.find(X, 0);
    if (x == npos)
        return true;
    size_t p = W.find(P, 0);
    while (x != npos) {
        if (p == npos || x < p || x > p + P.size())
            return false;
        // NOTE: with an empty syllable the walk would never advance; step at
        // least one character.
        size_t e = p + std::max<size_t>(P.size(), 1);
        x = W.find(X, e);
        p = W.find(P, e);
    }
    return true;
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
        size_t p1 = P.empty() ? 0 : W.find(P, 0);
        if (p1 == npos)
            return false;
        size_t p2 = W.find(P, p1 + 1);
        if (p2 == npos)
            return p1 != 0 && (long long)p1 != tail;
        return !(p1 == 0 && (long long)p2 == tail);
    }
    default:
        return false;
    }
}

bool repeats(const Text& W, const Text& P)
{
    size_t p1 = P.empty() ? 0 : W.find(P, 0);
    return p1 != npos && W.find(P, p1 + 1) != npos;
}

std::vector<WordPair> excludeStage(const std::vector<WordPair>& input, const std::string& sound)
{
    std::vector<WordPair> output;
    output.reserve(input.size());
    const Text X = utf8ToUpperU32(sound);
    for (size_t i = 0; i < input.size() && !aborted(); ++i) {
        if (survivesExclusion(utf8ToUpperU32(input[i].first), X, utf8ToUpperU32(input[i].second)))
            output.push_back(input[i]);
        reportPair(i, input.size());
    }
    pf::log("Exclude %s filter was applied: was %lu\tbecome %lu", sound.c_str(),
            static_cast<unsigned long>(input.size()), static_cast<unsigned long>(output.size()));
    return output;
}

std::vector<WordPair> positionStage(const std::vector<WordPair>& input, const WordsData& request)
{
    std::vector<WordPair> output;
    output.reserve(input.size());
    const std::vector<Text> active = upperAll(request.activePatterns);
    for (size_t i = 0; i < input.size() && !aborted(); ++i) {
        const Text W = utf8ToUpperU32(input[i].first);
        for (size_t a = 0; a < active.size(); ++a) {
            if (atPosition(W, active[a], request.positionFilter)) {
                output.emplace_back(input[i].first, request.activePatterns[a]);
                break;
            }
        }
        reportPair(i, input.size());
    }
    pf::log("Position filter was applied: was %lu\tbecome %lu", static_cast<unsigned long>(input.size()),
            static_cast<unsigned long>(output.size()));
    return output;
}

std::vector<WordPair> repetitionStage(const std::vector<WordPair>& input, const WordsData& request)
{
    std::vector<WordPair> output;
    output.reserve(input.size());
    const std::vector<Text> active = upperAll(request.activePatterns);
    for (size_t i = 0; i < input.size(); ++i) {
        if (aborted())
            break;
        const Text W = utf8ToUpperU32(input[i].first);
        size_t first = npos;
        for (size_t a = 0; a < active.size() && first == npos; ++a)
            if (repeats(W, active[a]))
                first = a;
        if (request.repetitionFilter == 1 && first == npos)
            output.push_back(input[i]);
        else if (request.repetitionFilter == 2 && first != npos)
            output.emplace_back(input[i].first, request.activePatterns[first]);
        reportPair(i, input.size());
    }
    pf::log("Quantity templates filter was applied: was %lu\tbecome %lu",
            static_cast<unsigned long>(input.size()), static_cast<unsigned long>(output.size()));
    return output;
}

// Runs the switched-on stages in their fixed order, each over the output of
// the one before (the first over request.words).
std::vector<WordPair> runStages(const WordsData& request)
{
    std::vector<WordPair> current;
    const std::vector<WordPair>* input = &request.words;
    auto run = [&](auto stage) {
        if (aborted())
            return;
        workerHooks().setFiltresApplying();
        current = stage(*input);
        input = &current;
    };
    if (!request.excludedSound.empty())
        run([&](const std::vector<WordPair>& in) { return excludeStage(in, request.excludedSound); });
    if (request.positionFilter != 0)
        run([&](const std::vector<WordPair>& in) { return positionStage(in, request); });
    if (request.repetitionFilter != 0)
        run([&](const std::vector<WordPair>& in) { return repetitionStage(in, request); });
    return current;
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
        request->filteredWords = std::move(output);
        request->filteredWords.shrink_to_fit();
    } else {
        request->filteredWords.clear();
        request->excludedSound.clear();
        request->positionFilter = 0;
        request->repetitionFilter = 0;
    }
    finishWorker();
    postEngineEvent(EVENT_FILTER_APPLIED, std::move(request));
}
