// The scan of one key press and its result: the words that contain one of
// the new element's syllables, in the whole vocabulary (first element) or
// among the previous result, and the pairs and found syllables built from
// those matches.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ExtensionMatcher.h"
#include "engine/LargePages.h"
#include "engine/SyllableExtension.h"
#include "engine/SyllableMatcher.h"
#include "engine/WordsData.h"
#include "engine/WorkerHooks.h"

// Collects the matches of one scan. A match is only noted (which word,
// which syllable); the pairs are built once the scan has completed, so an
// aborted scan costs no string copies and a further element can move the
// words out of the previous result instead of copying them.
//
// The syllables are either a built list (a match is a list index) or the
// candidates an extension matcher marked (a match is a candidate key, its
// text the previous syllable and the alternative joined).
class ScanResult {
public:
    explicit ScanResult(const std::vector<std::string>& syllables);
    ScanResult(const ExtensionMatcher& extension, const std::vector<std::string>& previous,
               const std::vector<std::string>& alternatives);

    // Room for the text of `lines` matched lines of a usual length.
    void reserveText(int32_t lines) { m_text.reserve(size_t(std::max<int32_t>(lines, 0)) * 24); }
    // A vocabulary line; its text is kept in one buffer for all matches.
    void testLine(std::string_view line) {
        if (note(line, m_text.size())) m_text.insert(m_text.end(), line.begin(), line.end());
    }
    // Pair `i` of the previous result.
    void testPrevious(const std::vector<WordPair>& words, size_t i) { note(words[i].first, i); }

    void reportProgress(float percent, std::string_view word) const {
        if (m_reportsProgress) workerHooks().setProgress(percent, m_matches.size(), m_found, word);
    }

    // The pairs of a scan of vocabulary lines.
    std::vector<WordPair> takeLines() const;
    // Turns the previous result into this one in place: the matches are a
    // subsequence of `words` in order, so each pair moves forward or stays.
    // A fresh list would cost a new allocation of every pair and the page
    // faults of touching it.
    void compactPrevious(std::vector<WordPair>& words) const;
    // The matched syllables in ascending byte order, without repeats.
    std::vector<std::string> found() const;

private:
    struct Match {
        size_t word;  // offset into m_text, or index into the previous result
        int syllable;
    };

    void reserveMatches();
    // The text of a match: a list index, or a candidate key.
    void assignSyllable(std::string& to, int index) const;
    void assignCandidate(std::string& to, size_t j, size_t x) const;
    // Where a match is marked in m_hit.
    size_t hitIndex(int index) const { return m_extension ? m_extension->denseIndex(index) : size_t(index); }
    void assignMarked(std::string& to, size_t i) const;
    std::vector<std::string> foundInCandidateOrder() const;
    std::vector<std::string> foundBySortKeys() const;
    std::vector<std::string> sortedByText() const;

    bool note(std::string_view word, size_t where) {
        int index = m_matcher ? m_matcher->match(word) : m_sequence->match(word);
        if (index < 0) return false;
        m_matches.push_back({where, index});
        char& hit = m_hit[hitIndex(index)];
        m_found += !hit;
        hit = 1;
        return true;
    }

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
    std::vector<char> m_hit;
    unsigned long m_found = 0;
    std::vector<Match, LargePageAllocator<Match>> m_matches;
    std::vector<char, LargePageAllocator<char>> m_text;
};

// The scan of the working vocabulary, line by line, until done or aborted.
// A line's trailing "\r"s are dropped; lines that are not UTF-8 are skipped
// (and counted in the log). False, with the reason logged, when the file
// cannot be opened or read, or holds no line while the header counts words.
bool scanVocabulary(ScanResult& scan);
// The scan of the previous result's words, until done or aborted.
void scanPreviousWords(ScanResult& scan, const std::vector<WordPair>& words);
