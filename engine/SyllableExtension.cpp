// Extending syllables by the alternatives of a new pattern element.
//
// Sections:
//   1. progress of the syllable steps
//   2. one alternative: every syllable grows by it
//   3. several alternatives: seam checks, the alternative-major blocks
//   4. entry points: into a new list, or marked in an extension matcher
#include "engine/SyllableExtension.h"

#include <array>
#include <type_traits>

#include "engine/ExtensionMatcher.h"
#include "engine/ForbiddenPairIndex.h"
#include "engine/LetterCodes.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "platform/Log.h"

namespace {

const std::string kNoText;

// ---- 1. progress of the syllable steps

using ProgressHook = decltype(WorkerHooks::setProgress);

// The progress of the syllable steps; the percent per step is worked out
// once per extension, as m_totalSyllables stays fixed meanwhile. NOTE: five
// wildcards take some 950,000 steps; when no progress hook is installed the
// call into the empty one is left out.
class SyllableSteps {
public:
    SyllableSteps()
        : m_setProgress(progressReported() ? &workerHooks().setProgress : nullptr),
          m_percentPerStep(100.f / m_totalSyllables) {}
    // The first step and then every progressEvery-th are reported.
    void step() {
        ++m_currentSyllable;
        if (!m_setProgress || --m_untilReport != 0) return;
        m_untilReport = workerHooks().progressEvery;
        (*m_setProgress)(float(m_currentSyllable) * m_percentPerStep, 0, 0, kNoText);
    }
    bool reported() const { return m_setProgress != nullptr; }
    // Steps nobody is told of.
    void skip(size_t steps) { m_currentSyllable += int64_t(steps); }

private:
    const ProgressHook* m_setProgress;
    float m_percentPerStep;
    unsigned m_untilReport = 1;
};

// ---- 2. one alternative: every syllable grows by it

// Case of a single alternative: every syllable grows by it, unvalidated.
// Calls grow(j) for syllable j in order, one step each, unless aborted
// before the first; stops after the step that sees an abort. Returns how
// many syllables grew.
template <class Grow>
size_t growEach(size_t syllables, Grow&& grow) {
    if (abortRequested()) return 0;
    SyllableSteps steps;
    for (size_t j = 0; j < syllables; ++j) {
        grow(j);
        steps.step();
        if (abortRequested()) return j + 1;
    }
    return syllables;
}

void appendToEach(std::vector<std::string>& syllables, const std::string& x) {
    growEach(syllables.size(), [&](size_t j) { syllables[j] += x; });
}

// The same into a flat list, which cannot grow its texts in place: `out` is
// built from `syllables`, those after an abort copied as they were.
void appendToEach(const SyllableList& syllables, const std::string& x, SyllableList& out) {
    out.clear();
    out.reserve(syllables.size(), syllables.bytes() + syllables.size() * x.size());
    size_t grown = growEach(syllables.size(), [&](size_t j) { out.appendJoined(syllables[j], x); });
    for (size_t j = grown; j < syllables.size(); ++j) out.push_back(syllables[j]);
}

// ---- 3. several alternatives: seam checks, the alternative-major blocks

// The usual seam of a candidate, a syllable ending in a letter of the D0/D1
// rows followed by a one-letter alternative, is decided by those two letters
// alone (see ForbiddenPairIndex::occursAcrossSeam); kSlowSeam marks a
// syllable whose seam must be looked at in full.
constexpr uint8_t kSlowSeam = 0x80;

uint8_t lastLetterIndex(std::string_view s) {
    if (s.size() < 2) return kSlowSeam;
    const auto lead = static_cast<unsigned char>(s[s.size() - 2]);
    const auto trail = static_cast<unsigned char>(s[s.size() - 1]);
    if (!letter_codes::isRowCharacter(lead, trail)) return kSlowSeam;
    return uint8_t(letter_codes::rowIndex(lead, trail));
}

// For an alternative x, whether the letter of each last-letter index followed
// by x crosses a forbidden pair; empty when x is not one such letter or the
// pairs are not all of such letters.
std::vector<char> seamTable(const ForbiddenPairIndex& forbidden, const std::string& x) {
    if (!forbidden.seamNeedsLastLetterOnly() || x.size() != 2 || lastLetterIndex(x) == kSlowSeam) return {};
    std::vector<char> table(128);
    for (unsigned i = 0; i < 128; ++i) {
        const std::array<char, 2> head = letter_codes::rowCharacter(i);
        table[i] = forbidden.occursAcrossSeam(std::string_view(head.data(), 2), x);
    }
    return table;
}

// Case of several alternatives: alternative-major combination, dropping the
// candidates validateSyllable rejects. A candidate s + x is valid exactly
// when s and x are valid alone and no forbidden pair crosses their seam, so
// each part is checked once and each candidate only at the seam, in the
// usual case by one table look-up.
//
// The walk over the candidates of one alternative - abort check, limit,
// skipped count and progress step for each, in order - carries a call into
// the progress hook per candidate, which keeps everything else out of
// registers. So each alternative's block goes in three passes: the validity of
// every candidate, then build(x, valid, room) takes the valid ones (at most
// `room`), then the walk itself. A walk stopped by an abort leaves `kept`
// candidates taken in all, and truncate(kept) drops what the block built past
// them. False, without the log line, when the list would hold more than
// `limit` entries.
template <class List, class Build, class Truncate>
bool combineBlocks(const List& syllables, const std::vector<std::string>& alternatives, size_t limit, Build&& build,
                   Truncate&& truncate) {
    const ForbiddenPairIndex& forbidden = ForbiddenPairIndex::instance();
    // Per syllable: its last-letter index, kSlowSeam, or kInvalid when a
    // forbidden pair occurs in it alone.
    constexpr uint8_t kInvalid = 0xFF;
    std::vector<uint8_t> seam(syllables.size());
    for (size_t j = 0; j < syllables.size(); ++j)
        seam[j] = forbidden.occursIn(syllables[j]) ? kInvalid : lastLetterIndex(syllables[j]);
    std::vector<uint8_t> valid(syllables.size());
    size_t kept = 0;
    int skipped = 0;
    SyllableSteps steps;
    for (size_t xi = 0; xi < alternatives.size() && !abortRequested(); ++xi) {
        const std::string& x = alternatives[xi];
        const bool alternativeValid = !forbidden.occursIn(x);
        const std::vector<char> table = seamTable(forbidden, x);
        size_t validCount = 0;
        if (!alternativeValid) {
            std::fill(valid.begin(), valid.end(), 0);
        } else {
            // Last-letter indices (below kSlowSeam) go through the table; the
            // rare others are looked at in full.
            const char* seamOk = table.empty() ? nullptr : table.data();
            for (size_t j = 0; j < syllables.size(); ++j) {
                const uint8_t at = seam[j];
                if (at < kSlowSeam && seamOk) valid[j] = !seamOk[at];
                else valid[j] = at != kInvalid && !forbidden.occursAcrossSeam(syllables[j], x);
                validCount += valid[j];
            }
        }
        build(xi, valid, limit - kept);
        // Unreported steps are taken a block at a time; an abort from another
        // thread then ends the walk at a block's end instead of a step's. A
        // block that reaches the limit is walked step by step below.
        if (!steps.reported() && kept + validCount <= limit) {
            if (abortRequested()) {
                truncate(kept);
                break;
            }
            kept += validCount;
            skipped += int(syllables.size() - validCount);
            steps.skip(syllables.size());
            continue;
        }
        for (size_t j = 0; j < syllables.size(); ++j) {
            if (abortRequested()) {
                truncate(kept);
                break;
            }
            const bool v = valid[j];
            if (kept + v > limit) return false;
            kept += v;
            skipped += !v;
            steps.step();
        }
    }
    pf::log("syllables skiped %i from %lu", skipped,
            static_cast<unsigned long>(alternatives.size() * syllables.size()));
    return true;
}

// Appends s + x, `head` being the head of s. The usual syllable is short
// enough for the string's own buffer; it is constructed from a constant
// length of the head, so every copy is a fixed-size move instead of a library
// call (one per candidate adds up over 700,000 of them), then x is put in and
// the string cut to its length. NOTE: the head comes from a table written
// before the loop; joining the parts in a scratch buffer first and reading
// that back stalled on every candidate (the wide load cannot be forwarded
// from the narrower stores just made).
void appendJoined(std::vector<std::string>& list, const SyllableHead& head, const std::string& s,
                  const std::string& x) {
    const size_t length = s.size() + x.size();
    if (length <= 15) {
        std::string& joined = list.emplace_back(head.bytes, 15);
        if (x.size() == 2) std::memcpy(joined.data() + s.size(), x.data(), 2);
        else std::memcpy(joined.data() + s.size(), x.data(), x.size());
        joined.resize(length);
        return;
    }
    list.emplace_back().reserve(length);
    list.back().append(s).append(x);
}

// The combination built into `out`; false when it would hold more than
// `limit` entries.
bool combine(const std::vector<std::string>& syllables, const std::vector<std::string>& alternatives, size_t limit,
             std::vector<std::string>& out) {
    std::vector<SyllableHead> heads(syllables.size());
    for (size_t j = 0; j < syllables.size(); ++j) heads[j] = SyllableHead::of(syllables[j]);
    out.clear();
    out.reserve(std::min(alternatives.size() * syllables.size(), limit + 1));
    return combineBlocks(
        syllables, alternatives, limit,
        [&](size_t x, const std::vector<uint8_t>& valid, size_t room) {
            for (size_t j = 0; j < syllables.size() && room > 0; ++j)
                if (valid[j]) {
                    appendJoined(out, heads[j], syllables[j], alternatives[x]);
                    --room;
                }
        },
        [&](size_t kept) { out.resize(kept); });
}

bool combine(const SyllableList& syllables, const std::vector<std::string>& alternatives, size_t limit,
             SyllableList& out) {
    // Room for every candidate (a list cut short by the limit gets its share).
    const size_t candidates = alternatives.size() * syllables.size();
    size_t alternativeBytes = 0;
    for (const std::string& x : alternatives) alternativeBytes += x.size();
    const size_t entries = std::min(candidates, limit + 1);
    const double bytes = double(alternatives.size() * syllables.bytes() + syllables.size() * alternativeBytes);
    out.clear();
    out.reserve(entries, size_t(bytes * double(entries) / double(std::max<size_t>(candidates, 1))));
    return combineBlocks(
        syllables, alternatives, limit,
        [&](size_t x, const std::vector<uint8_t>& valid, size_t room) {
            out.appendExtensions(syllables, valid.data(), alternatives[x], room);
        },
        [&](size_t kept) { out.truncate(kept); });
}

// ---- 4. entry points: into a new list, or marked in an extension matcher

template <class List>
bool extend(const List& syllables, const std::vector<std::string>& alternatives, size_t limit, List& out) {
    if (alternatives.size() == 1) {
        if (syllables.empty()) {
            out = List{alternatives[0]};
        } else if constexpr (std::is_same_v<List, SyllableList>) {
            appendToEach(syllables, alternatives[0], out);
        } else {
            out = syllables;
            appendToEach(out, alternatives[0]);
        }
        return true;
    }
    if (syllables.empty()) {
        if (alternatives.size() > limit) return false;
        out = List(alternatives);
        return true;
    }
    return combine(syllables, alternatives, limit, out);
}

}  // namespace

bool extendSyllables(const std::vector<std::string>& syllables, const std::vector<std::string>& alternatives,
                     size_t limit, std::vector<std::string>& out) {
    return extend(syllables, alternatives, limit, out);
}

bool extendSyllables(const SyllableList& syllables, const std::vector<std::string>& alternatives, size_t limit,
                     SyllableList& out) {
    return extend(syllables, alternatives, limit, out);
}

bool extendMarked(const std::vector<std::string>& syllables, const std::vector<std::string>& alternatives, size_t limit,
                  ExtensionMatcher& matcher, size_t& kept) {
    kept = 0;
    if (alternatives.size() == 1) {
        kept = growEach(syllables.size(), [&](size_t j) { matcher.keep(0, j); });
        return true;
    }
    // Marks past an abort do no harm: the matcher is then not used.
    return combineBlocks(
        syllables, alternatives, limit,
        [&](size_t x, const std::vector<uint8_t>& valid, size_t room) {
            for (size_t j = 0; j < syllables.size() && room > 0; ++j)
                if (valid[j]) {
                    matcher.keep(x, j);
                    ++kept;
                    --room;
                }
        },
        [](size_t) {});
}

bool preparePatterns(std::vector<std::string>& syllables, const std::vector<std::string>& alternatives, size_t limit) {
    std::vector<std::string> extended;
    if (!extend(syllables, alternatives, limit, extended)) return false;
    syllables = std::move(extended);
    return true;
}

bool preparePatterns(SyllableList& syllables, const std::vector<std::string>& alternatives, size_t limit) {
    SyllableList extended;
    if (!extend(syllables, alternatives, limit, extended)) return false;
    syllables = std::move(extended);
    return true;
}
