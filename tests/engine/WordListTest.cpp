// The flat word list against a vector of string pairs doing the same things:
// words of every length (empty ones, and far longer than a string keeps in
// place), syllables repeated, bytes above 0x7F (which must sort after ASCII),
// growth past its buffers, a text and entries taken over, a subsequence kept
// in place, sorting, merging and copying.
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/WordList.h"

namespace {

std::string randomText(std::mt19937& rng, int most) {
    static const std::vector<std::string> pieces = {"а", "р", "ё", "ш", "x", "\xD0", "\"", ""};
    std::string text;
    for (int i = std::uniform_int_distribution<int>(0, most)(rng); i > 0; --i) text += pieces[rng() % pieces.size()];
    return text;
}

// Words of up to 40 pieces, few distinct syllables, and some pairs repeated.
std::vector<WordPair> randomPairs(std::mt19937& rng, size_t count) {
    std::vector<WordPair> pairs;
    for (size_t i = 0; i < count; ++i) {
        if (!pairs.empty() && rng() % 5 == 0) pairs.push_back(pairs[rng() % pairs.size()]);
        else pairs.emplace_back(randomText(rng, 40), randomText(rng, 2));
    }
    return pairs;
}

WordList listOf(const std::vector<WordPair>& pairs) {
    WordList list;
    for (const WordPair& pair : pairs) list.push_back(pair.first, pair.second);
    return list;
}

}  // namespace

TEST(WordListTest, HoldsWhatIsPushed) {
    std::mt19937 rng(11);
    const std::vector<WordPair> pairs = randomPairs(rng, 3000);
    const WordList list = listOf(pairs);
    EXPECT_EQ(list, pairs);
    EXPECT_EQ(list.pairs(), pairs);
    EXPECT_EQ(WordList(pairs), list);
    EXPECT_LT(list.syllables().size(), 80u) << "a syllable is kept once however often it is pushed";
    std::vector<WordPair> iterated;
    for (auto pair : list) iterated.push_back(pair.pair());
    EXPECT_EQ(iterated, pairs);
    EXPECT_EQ(list.front(), pairs.front());
    EXPECT_EQ(list.back(), pairs.back());
    EXPECT_FALSE(list == WordList{});
    EXPECT_FALSE(list == std::vector<WordPair>(pairs.begin(), pairs.end() - 1));

    // A pair of the list itself, pushed while the buffers grow; then the list
    // appended to itself and to another one.
    WordList grown = {{"рама", "р"}};
    std::vector<WordPair> expected = {{"рама", "р"}};
    for (int i = 0; i < 12; ++i) {
        grown.push_back(grown[grown.size() - 1]);
        expected.push_back(expected.back());
    }
    grown.append(grown);
    const std::vector<WordPair> once = expected;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(grown, expected);
    WordList merged = list;
    merged.append(grown);
    std::vector<WordPair> both = pairs;
    both.insert(both.end(), expected.begin(), expected.end());
    EXPECT_EQ(merged, both);

    merged.clear();
    EXPECT_TRUE(merged.empty());
    merged.push_back("мир", "м");
    EXPECT_EQ(merged, (std::vector<WordPair>{{"мир", "м"}}));
}

// A copy is a list of its own; a move leaves the source empty or valid.
TEST(WordListTest, CopiesAreIndependent) {
    std::mt19937 rng(23);
    const std::vector<WordPair> pairs = randomPairs(rng, 500);
    WordList original = listOf(pairs);
    WordList copy = original;
    copy.push_back("новое", "н");
    copy.sortUnique();
    EXPECT_EQ(original, pairs);
    WordList moved = std::move(original);
    EXPECT_EQ(moved, pairs);
    original = copy;
    EXPECT_EQ(original, copy);
    original.push_back("ещё", "щ");
    EXPECT_NE(original, copy);

    // A copy after pairs were dropped in place leaves their words behind.
    WordList::Entries picks;
    std::vector<WordPair> kept;
    for (size_t i = 0; i < moved.size(); i += 3) {
        picks.push_back({uint32_t(i), 0, 0});
        kept.emplace_back(pairs[i].first, "р");
    }
    moved.keepSubsequence(picks.data(), picks.size(), {"р"});
    const WordList compact = moved;
    EXPECT_EQ(compact, kept);
    EXPECT_EQ(compact.text().size(), compact.wordBytes());
    EXPECT_LT(compact.text().size(), moved.text().size());
    original = moved;
    EXPECT_EQ(original, kept);
}

// By word, then syllable, in unsigned byte order; equal pairs once; a word
// with two syllables twice.
TEST(WordListTest, SortUniqueMatchesSortingPairs) {
    std::mt19937 rng(5);
    for (size_t count : {0u, 1u, 2u, 40u, 4000u}) {
        std::vector<WordPair> pairs = randomPairs(rng, count);
        WordList list = listOf(pairs);
        list.sortUnique();
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        EXPECT_EQ(list, pairs) << count << " pairs";
    }
    WordList fixed = {{"яр", "р"}, {"ar", "r"}, {"рама", "р"}, {"рама", "а"}, {"яр", "р"}, {"рам", "р"}, {"", ""}};
    fixed.sortUnique();
    EXPECT_EQ(fixed,
              (std::vector<WordPair>{{"", ""}, {"ar", "r"}, {"рам", "р"}, {"рама", "а"}, {"рама", "р"}, {"яр", "р"}}));
}

// A search's text and matches taken over as they are, then a further press
// keeping some of them with new syllables, then pushed to and merged.
TEST(WordListTest, TakesOverATextAndKeepsSubsequencesInPlace) {
    std::mt19937 rng(41);
    std::vector<WordPair> expected;
    WordList::Text text;
    WordList::Entries entries;
    const SyllableList syllables = {"р", "а", "р"};  // a text named twice
    for (int i = 0; i < 2000; ++i) {
        const std::string word = randomText(rng, 30);
        const auto syllable = uint32_t(rng() % syllables.size());
        entries.push_back({uint32_t(text.size()), uint32_t(word.size()), syllable});
        text.insert(text.end(), word.begin(), word.end());
        expected.emplace_back(word, syllables[syllable]);
    }
    WordList list(std::move(text), std::move(entries), syllables);
    EXPECT_EQ(list, expected);

    for (int press = 0; press < 3; ++press) {
        const SyllableList next = {"ра", "ар", "ррр"};
        WordList::Entries picks;
        std::vector<WordPair> kept;
        for (size_t i = 0; i < list.size(); ++i)
            if (rng() % 3 != 0) {
                const auto syllable = uint32_t(rng() % next.size());
                picks.push_back({uint32_t(i), 0, syllable});
                kept.emplace_back(expected[i].first, next[syllable]);
            }
        list.keepSubsequence(picks.data(), picks.size(), next);
        expected = kept;
        EXPECT_EQ(list, expected) << "press " << press;
    }

    // The syllables taken over are found by the pushes that follow.
    const size_t known = list.syllables().size();
    list.push_back("арара", "ар");
    list.push_back("ррр", "ррр");
    expected.emplace_back("арара", "ар");
    expected.emplace_back("ррр", "ррр");
    EXPECT_EQ(list, expected);
    EXPECT_EQ(list.syllables().size(), known);

    WordList other = {{"мир", "р"}, {"ура", "ра"}};
    other.append(list);
    expected.insert(expected.begin(), {{"мир", "р"}, {"ура", "ра"}});
    EXPECT_EQ(other, expected);
    list.keepSubsequence(nullptr, 0, {});
    EXPECT_TRUE(list.empty());
}

// A list over a text another owns (the command line's mapped vocabulary):
// it and its copies refer to that text and keep it alive; every change that
// adds words first copies the words listed into a text of the list's own,
// after which the other text may go.
TEST(WordListTest, ATextOfAnothersIsSharedUntilWordsAreAdded) {
    auto lines = std::make_shared<const std::string>("мама\nокно\nрека\nх\"у\n\nмама");
    const std::string_view all = *lines;
    std::vector<WordPair> expected;
    WordList::Entries entries;
    const SyllableList syllables = {"а", "о", "у"};
    for (size_t at = 0, k = 0; at <= all.size(); ++k) {
        size_t end = all.find('\n', at);
        if (end == std::string_view::npos) end = all.size();
        if (k != 2) {  // a line that did not match
            const auto syllable = uint32_t(k % syllables.size());
            entries.push_back({uint32_t(at), uint32_t(end - at), syllable});
            expected.emplace_back(std::string(all.substr(at, end - at)), syllables[syllable]);
        }
        at = end + 1;
    }
    std::weak_ptr<const void> owner = lines;
    WordList list(all, std::move(lines), std::move(entries), syllables);
    EXPECT_EQ(list, expected);
    EXPECT_TRUE(list.refersToOthersText());
    EXPECT_EQ(list.text().data(), all.data());

    WordList copy = list;
    EXPECT_EQ(copy.text().data(), all.data());
    WordList moved = std::move(copy);
    EXPECT_EQ(moved, expected);

    // Kept in place and sorted, it still refers to the text.
    WordList sorted = list;
    sorted.sortUnique();
    std::vector<WordPair> sortedPairs = expected;
    std::sort(sortedPairs.begin(), sortedPairs.end());
    sortedPairs.erase(std::unique(sortedPairs.begin(), sortedPairs.end()), sortedPairs.end());
    EXPECT_EQ(sorted, sortedPairs);
    EXPECT_TRUE(sorted.refersToOthersText());

    // Merged into another list: only the words it lists are copied.
    WordList merged = {{"мир", "р"}};
    merged.append(list);
    std::vector<WordPair> mergedPairs = {{"мир", "р"}};
    mergedPairs.insert(mergedPairs.end(), expected.begin(), expected.end());
    EXPECT_EQ(merged, mergedPairs);
    EXPECT_EQ(merged.text().size(), merged.wordBytes());

    // One of its own words pushed: the list copies its words first, while
    // the word itself still lies in the other text.
    list.push_back(list[0]);
    expected.push_back(expected[0]);
    EXPECT_EQ(list, expected);
    EXPECT_FALSE(list.refersToOthersText());
    EXPECT_EQ(list.text().size(), list.wordBytes());

    EXPECT_FALSE(owner.expired());  // the moved and the sorted lists refer to it
    moved.clear();
    sorted.reserve(1, 4);
    EXPECT_EQ(sorted, sortedPairs);
    EXPECT_TRUE(owner.expired());

    // The only list referring to the text pushes one of its words: the word
    // must outlive the text's release (the sanitizer build catches a read
    // of the freed text).
    auto alone = std::make_shared<const std::string>("длинное-слово-в-чужом-тексте");
    const std::string_view word = *alone;
    WordList last(word, std::move(alone), WordList::Entries{{0, uint32_t(word.size()), 0}}, SyllableList{"о"});
    last.push_back(last[0]);
    const std::vector<WordPair> twice(2, {std::string("длинное-слово-в-чужом-тексте"), "о"});
    EXPECT_EQ(last, twice);
}
