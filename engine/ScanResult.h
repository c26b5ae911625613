// The scan of one key press and its result: the words that contain one of
// the new element's syllables, in the whole vocabulary (first element) or
// among the previous result, and the pairs and found syllables built from
// those matches.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ExtensionMatcher.h"
#include "engine/LargePages.h"
#include "engine/SyllableExtension.h"
#include "engine/SyllableMatcher.h"
#include "engine/WordsData.h"
#include "engine/WorkerHooks.h"

// Collects the matches of one scan. A match is noted as the result's entry
// (where its word lies, which syllable), and a syllable's text is added to the
// result's syllables when it is first matched; the result is handed over once
// the scan has completed, so an aborted scan costs nothing more. A scan of
// vocabulary lines keeps the matched lines end to end (or refers to them), and
// that text and the matches become the result as they are; a scan of the
// previous words keeps a subsequence of them in place.
//
// The syllables are either a built list (a match is a list index) or the
// candidates an extension matcher marked (a match is a candidate key, its
// text the previous syllable and the alternative joined).
class ScanResult {
public:
    explicit ScanResult(const std::vector<std::string>& syllables);
    ScanResult(const ExtensionMatcher& extension, const std::vector<std::string>& previous,
               const std::vector<std::string>& alternatives);

    // The counts of a scan of lines.
    struct LineCounts {
        unsigned long lines = 0;
        unsigned long skipped = 0;  // not UTF-8
    };
    // Tests the lines `reader` gives, until its end or an abort. A line's
    // trailing "\r"s are dropped and a line that is not UTF-8 is skipped. A
    // matched line's text is kept in one buffer for all matches, unless the
    // lines are referred to. (Lines: LineReader or MemoryLines.)
    template <class Lines>
    LineCounts scanLines(Lines& reader);
    // The lines to be tested all lie in `lines`, which `owner` keeps alive
    // and unchanged: the matched ones are then not copied, and the result
    // refers to that text. Before scanLines.
    void referToLines(std::string_view lines, std::shared_ptr<const void> owner) {
        if (lines.size() > UINT32_MAX || !owner) return;
        m_lines = lines;
        m_owner = std::move(owner);
    }
    // The previous result's words, in order, until done or aborted.
    void scanPrevious(const WordList& words);

    // The first call and then every progressEvery-th reach the hook.
    void reportProgress(float percent, std::string_view word) {
        if (!m_reportsProgress || --m_untilReport != 0) return;
        m_untilReport = workerHooks().progressEvery;
        workerHooks().setProgress(percent, m_matches.size(), m_foundCount, word);
    }

    // The pairs of a scan of vocabulary lines: the matched lines' text and
    // the matches are handed over, without a copy. Once only.
    WordList takeLines();
    // Turns the previous result into this one: the matches are already the
    // entries of the pairs kept, in order, and the words' texts do not move
    // at all. Once only.
    void compactPrevious(WordList& words);
    // The matched syllables in ascending byte order, without repeats.
    std::vector<std::string> found() const;

private:
    // word: the line's offset in m_text (or in m_lines), or the offset of a
    // previous pair's word in its list's text; length: the word's bytes;
    // syllable: an index into m_syllablesFound.
    using Match = WordList::Entry;

    template <bool kReports, bool kRefers, class Matcher, class Lines>
    LineCounts scanLinesWith(Matcher& matcher, Lines& source);
    template <bool kReports, class Matcher>
    void scanPreviousWith(Matcher& matcher, const WordList& words);
    // What a match notes of its syllable: a list index is marked and turned
    // into the index in the result's syllables at once (adding its text the
    // first time); a candidate key is marked and kept, to be numbered after
    // the scan (numberCandidates).
    // NOTE: the candidates can be a million; looking a number up for each
    // match in so large a table, in between the matching, cost more than one
    // pass over the matches at the end.
    // Candidates are counted as they are marked only for the progress reports
    // (numberCandidates counts them all).
    template <class Matcher, bool kReports>
    uint32_t noteSyllable(int index) {
        if constexpr (std::is_same_v<Matcher, SyllableMatcher>) {
            if (!m_hit[size_t(index)]) addSyllable(size_t(index));
            return m_number[size_t(index)];
        } else {
            char& hit = m_hit[m_extension->denseIndex(index)];
            if constexpr (kReports) m_foundCount += !hit;
            hit = 1;
            return uint32_t(index);
        }
    }
    // Marks m_hit[i], numbers it and adds its text to the result's syllables.
    void addSyllable(size_t i);
    // The candidates marked, numbered and added in the order of m_hit; the
    // matches are changed to name them.
    void numberCandidates();
    // The text of a candidate: P[j] + X[x].
    std::string_view joinCandidate(char (&joined)[16], size_t j, size_t x) const;
    // The text of the syllable marked at m_hit[i].
    std::string_view marked(char (&joined)[16], size_t i) const;
    std::vector<std::string> foundInCandidateOrder() const;
    std::vector<std::string> foundBySortKeys() const;
    std::vector<std::string> sortedByText() const;

    // A built list and its matcher, or
    const std::vector<std::string>* m_syllables = nullptr;
    std::optional<SyllableMatcher> m_matcher;
    // the extension matcher and the parts of its candidates (m_hit by their
    // dense index).
    const ExtensionMatcher* m_extension = nullptr;
    std::optional<ExtensionMatcher::Sequence> m_sequence;
    const std::vector<std::string>* m_previous = nullptr;
    const std::vector<std::string>* m_alternatives = nullptr;
    std::vector<SyllableHead> m_previousHeads;
    const bool m_reportsProgress = progressReported();
    unsigned m_untilReport = 1;
    std::vector<char> m_hit;
    // A built list's syllables: where m_hit is set, the index of the
    // syllable in m_syllablesFound (elsewhere not even zeroed).
    std::unique_ptr<uint32_t[]> m_number;
    // The matched syllables, once each (handed over with the pairs), and
    // their number (of candidates: only while progress is reported, until
    // they are numbered).
    SyllableList m_syllablesFound;
    size_t m_foundCount = 0;
    WordList::Entries m_matches;
    WordList::Text m_text;
    // or the text the lines lie in, and what keeps it.
    std::string_view m_lines;
    std::shared_ptr<const void> m_owner;
};

// The scan of the working vocabulary, line by line, until done or aborted.
// A line's trailing "\r"s are dropped; lines that are not UTF-8 are skipped
// (and counted in the log). False, with the reason logged, when the file
// cannot be opened or read, or holds no line while the header counts words.
bool scanVocabulary(ScanResult& scan);
// The scan of the previous result's words, until done or aborted.
void scanPreviousWords(ScanResult& scan, const WordList& words);
