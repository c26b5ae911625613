// The matcher against the rule it stands for - the first syllable of the
// list, in list order, that is empty or a byte substring of the word - on
// random lists of every shape it handles differently: one to three letters
// (direct tables), four and five (hashed windows), six (the general tables),
// mixed lengths, empty and repeated syllables, and words with bytes that are
// not lower-case letters.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/SyllableMatcher.h"

namespace {

// Few letters, so that long syllables still occur in random words; ё and
// letters of both lead-byte rows.
const std::vector<std::string> kLetters = {"а", "о", "ё", "р", "п", "я", "ш"};
// Pieces that must break a window or must not be taken for a letter: an
// upper-case letter, ASCII, a lone lead byte, a lone trail byte, a lead byte
// followed by another lead byte.
const std::vector<std::string> kOddPieces = {"Р", "a", "\xD0", "\x80", "\xD1\xD0", "\xD1"};

int literalMatch(const std::vector<std::string>& syllables, const std::string& word) {
    for (size_t i = 0; i < syllables.size(); ++i)
        if (syllables[i].empty() || word.find(syllables[i]) != std::string::npos) return int(i);
    return -1;
}

std::string randomText(std::mt19937& rng, int letters, bool odd) {
    std::string text;
    for (int i = 0; i < letters; ++i) {
        if (odd && rng() % 6 == 0) text += kOddPieces[rng() % kOddPieces.size()];
        else text += kLetters[rng() % kLetters.size()];
    }
    return text;
}

struct Shape {
    const char* name;
    int minLetters, maxLetters;  // per syllable
    int size;                    // syllables in the list
    bool withEmpty;
};

}  // namespace

TEST(SyllableMatcherTest, MatchesTheLiteralRuleForEveryListShape) {
    const std::vector<Shape> shapes = {
        {"one letter", 1, 1, 5, false},
        {"two letters", 2, 2, 30, false},
        {"three letters", 3, 3, 120, false},
        {"four letters", 4, 4, 600, false},
        {"five letters", 5, 5, 2000, false},
        {"six letters", 6, 6, 2000, false},
        {"mixed lengths", 1, 4, 40, false},
        {"short list", 2, 2, 3, false},
        {"with an empty syllable", 3, 3, 60, true},
    };
    std::mt19937 rng(4242);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (int round = 0; round < 20; ++round) {
            std::vector<std::string> syllables;
            std::uniform_int_distribution<int> length(shape.minLetters, shape.maxLetters);
            for (int i = 0; i < shape.size; ++i) syllables.push_back(randomText(rng, length(rng), false));
            syllables.push_back(syllables[rng() % syllables.size()]);  // a repeat keeps its first index
            if (shape.withEmpty) syllables.insert(syllables.begin() + long(rng() % syllables.size()), std::string());
            SyllableMatcher matcher(syllables);
            for (int w = 0; w < 300; ++w) {
                std::string word = randomText(rng, std::uniform_int_distribution<int>(0, 14)(rng), w % 2 == 0);
                ASSERT_EQ(matcher.match(word), literalMatch(syllables, word)) << "word " << word;
            }
        }
    }
}

// A list of one syllable is a plain search: letters, ё, other bytes and a
// lone lead byte, in random words and at both ends of a word.
TEST(SyllableMatcherTest, ASingleSyllableIsFoundWhereverItOccurs) {
    std::mt19937 rng(77);
    for (const std::string syllable : {"р", "ё", "шк", "аба", "a", "\xD1", "\x80", "Ра"}) {
        SCOPED_TRACE(syllable);
        const std::vector<std::string> syllables = {syllable};
        SyllableMatcher matcher(syllables);
        for (int w = 0; w < 400; ++w) {
            std::string word = randomText(rng, std::uniform_int_distribution<int>(0, 10)(rng), w % 2 == 0);
            if (w % 5 == 1) word = syllable + word;
            if (w % 5 == 2) word += syllable;
            ASSERT_EQ(matcher.match(word), literalMatch(syllables, word)) << "word " << word;
        }
    }
}

TEST(SyllableMatcherTest, SyllablesWithOtherBytesAreMatchedAsBytes) {
    // Not lower-case letters: the general tables take them, byte for byte.
    const std::vector<std::string> syllables = {"Ра", "ра", "a", "\x80", "ёё", "рар", "ааа", "п"};
    SyllableMatcher matcher(syllables);
    for (const char* word : {"Рама", "рама", "java", "\xD0\x80", "ёёж", "прар", "жжж", ""})
        EXPECT_EQ(matcher.match(word), literalMatch(syllables, word)) << word;
}
