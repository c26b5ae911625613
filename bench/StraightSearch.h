// The straightforward reading of the search rules, kept as the baseline the
// engine's search is measured against: every candidate syllable checked by
// searching it for every forbidden pair, and every word searched for every
// syllable in order until one occurs. Obviously right, and slow.
#pragma once

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/Letters.h"
#include "engine/WordsData.h"

namespace straight {

inline bool validate(const std::string& s) {
    for (const std::string& pair : FORBIDDEN_PAIRS)
        if (pair.empty() || s.find(pair) != std::string::npos) return false;
    return true;
}

inline void extend(std::vector<std::string>& syllables, const std::vector<std::string>& alternatives) {
    if (alternatives.size() == 1) {
        if (syllables.empty()) syllables = alternatives;
        else
            for (std::string& s : syllables) s += alternatives[0];
        return;
    }
    if (syllables.empty()) {
        syllables = alternatives;
        return;
    }
    std::vector<std::string> extended;
    extended.reserve(alternatives.size() * syllables.size());
    for (const std::string& x : alternatives)
        for (const std::string& s : syllables) {
            std::string candidate = s + x;
            if (validate(candidate)) extended.push_back(std::move(candidate));
        }
    syllables = std::move(extended);
}

struct Scan {
    std::vector<WordPair> words;
    std::set<std::string> found;

    void test(const std::string& word, const std::vector<std::string>& syllables) {
        for (const std::string& s : syllables) {
            if (s.empty() || word.find(s) != std::string::npos) {
                words.emplace_back(word, s);
                found.insert(s);
                return;
            }
        }
    }
};

// Preparation: the new fullPatterns and activePatterns of a key press.
inline void prepare(const WordsData& before, std::vector<std::string>& F, std::vector<std::string>& A) {
    F = before.fullPatterns.strings();
    A = before.activePatterns;
    extend(F, before.elementAlternatives);
    extend(A, before.elementAlternatives);
}

// The scan over `words` (the previous result), or over the vocabulary file
// when there is no previous result; every `stride`-th word only, so a slow
// case can be measured on a fixed sample.
inline Scan scan(const WordsData& before, const std::vector<std::string>& A, const std::string& vocabularyPath,
                 size_t stride = 1) {
    Scan result;
    if (before.words.empty()) {
        std::ifstream in(vocabularyPath, std::ios::binary);
        size_t n = 0;
        for (std::string line; std::getline(in, line); ++n)
            if (n % stride == 0) result.test(line, A);
        return result;
    }
    for (size_t i = 0; i < before.words.size(); i += stride)
        if (!before.words[i].word.empty()) result.test(std::string(before.words[i].word), A);
    return result;
}

}  // namespace straight
