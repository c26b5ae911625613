// The matcher of a further key press against the rule it stands for: the
// first syllable of the extended list, in list order, that is a byte
// substring of the word. The list is built here the way a search builds it
// (alternative-major, some candidates dropped), with repeated previous
// syllables and alternatives, and words holding bytes that break windows;
// the matcher is told the same kept candidates and must name the one the
// list holds first.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ExtensionMatcher.h"

namespace {

const std::vector<std::string> kLetters = {"а", "о", "ё", "р", "п", "я", "ш"};
const std::vector<std::string> kOddPieces = {"Р", "a", "\xD0", "\x80", "\xD1\xD0", "\xD1"};

std::string randomText(std::mt19937& rng, int letters, bool odd) {
    std::string text;
    for (int i = 0; i < letters; ++i)
        text += odd && rng() % 6 == 0 ? kOddPieces[rng() % kOddPieces.size()] : kLetters[rng() % kLetters.size()];
    return text;
}

int literalMatch(const std::vector<std::string>& syllables, const std::string& word) {
    for (size_t i = 0; i < syllables.size(); ++i)
        if (word.find(syllables[i]) != std::string::npos) return int(i);
    return -1;
}

struct Extended {
    std::vector<std::string> list;
    std::vector<int> candidate;  // candidate key of each list entry
};

// About every third candidate is dropped, as validation drops some; like
// validation, the decision depends on the text alone, so repeats agree.
Extended extend(const std::vector<std::string>& previous, const std::vector<std::string>& alternatives,
                ExtensionMatcher& matcher) {
    Extended out;
    for (size_t x = 0; x < alternatives.size(); ++x)
        for (size_t j = 0; j < previous.size(); ++j) {
            const std::string text = previous[j] + alternatives[x];
            if (std::hash<std::string>()(text) % 3 == 0) continue;
            matcher.keep(x, j);
            out.candidate.push_back(int(x << ExtensionMatcher::kPreviousBits | j));
            out.list.push_back(text);
        }
    return out;
}

int literalCandidate(const Extended& extended, const std::string& word) {
    int i = literalMatch(extended.list, word);
    return i < 0 ? -1 : extended.candidate[size_t(i)];
}

}  // namespace

TEST(ExtensionMatcherTest, MatchesTheLiteralRuleForEveryPreviousLength) {
    std::mt19937 rng(977);
    for (int letters = 1; letters <= ExtensionMatcher::kMaxLetters; ++letters) {
        SCOPED_TRACE("previous syllables of " + std::to_string(letters) + " letters");
        for (int round = 0; round < 20; ++round) {
            std::vector<std::string> previous;
            for (int i = 0; i < 40 * letters; ++i) previous.push_back(randomText(rng, letters, false));
            previous.push_back(previous[rng() % previous.size()]);
            std::vector<std::string> alternatives = {"р", "я", "ш", "а"};
            alternatives.push_back(alternatives[rng() % alternatives.size()]);
            ExtensionMatcher matcher(previous, alternatives);
            ASSERT_TRUE(matcher.usable());
            Extended extended = extend(previous, alternatives, matcher);
            for (int w = 0; w < 300; ++w) {
                std::string word = randomText(rng, std::uniform_int_distribution<int>(0, 14)(rng), w % 2 == 0);
                ASSERT_EQ(matcher.match(word), literalCandidate(extended, word)) << "word " << word;
            }
        }
    }
}

// A list of words in which each shares a prefix with the one before (as the
// words of a result do): cut anywhere, also inside a letter, before an odd
// byte or right after a lead byte that ended the word before. Each word must
// match as the rule says for it alone.
TEST(ExtensionMatcherTest, SequenceMatchesEachWordAlone) {
    std::mt19937 rng(4242);
    for (int letters = 1; letters <= ExtensionMatcher::kMaxLetters; ++letters) {
        SCOPED_TRACE("previous syllables of " + std::to_string(letters) + " letters");
        std::vector<std::string> previous;
        for (int i = 0; i < 30 * letters; ++i) previous.push_back(randomText(rng, letters, false));
        const std::vector<std::string> alternatives = {"р", "я", "ш", "а"};
        ExtensionMatcher matcher(previous, alternatives);
        ASSERT_TRUE(matcher.usable());
        Extended extended = extend(previous, alternatives, matcher);
        ExtensionMatcher::Sequence sequence(matcher);
        std::vector<std::string> words = {""};
        for (int w = 0; w < 3000; ++w) {
            const std::string& last = words.back();
            std::string word = last.substr(0, std::uniform_int_distribution<size_t>(0, last.size())(rng));
            word += randomText(rng, std::uniform_int_distribution<int>(0, 8)(rng), w % 3 == 0);
            words.push_back(word);
        }
        for (const std::string& word : words)
            ASSERT_EQ(sequence.match(word), literalCandidate(extended, word)) << "word " << word;
    }
}

TEST(ExtensionMatcherTest, OtherShapesAreNotUsable) {
    struct Case {
        const char* name;
        std::vector<std::string> previous, alternatives;
    };
    const std::vector<Case> cases = {
        {"mixed lengths", {"ра", "р"}, {"а", "о"}},
        {"an upper-case syllable", {"Ра", "ра"}, {"а", "о"}},
        {"an empty syllable", {"", "ра"}, {"а", "о"}},
        {"too long", {"рарара"}, {"а", "о"}},
        {"an alternative of two letters", {"ра", "ро"}, {"ба", "о"}},
        {"an alternative that is not a letter", {"ра", "ро"}, {"a", "о"}},
        {"no previous syllables", {}, {"а", "о"}},
        {"no alternatives", {"ра", "ро"}, {}},
    };
    for (const Case& c : cases) EXPECT_FALSE(ExtensionMatcher(c.previous, c.alternatives).usable()) << c.name;
}
