// The letter windows against the rule they stand for - the smallest list
// index of a syllable that is a byte substring of the word, or -1 when that
// index is not below `below` - for words of every length around the blocks
// that letters-only words are read in (eight or sixteen letters, windows
// overlapping the blocks), with syllables planted at every position, and
// with pieces that are not letters (which send the word to the byte loop)
// anywhere. Each word lies between syllables it does not hold, to catch
// reads past it. Both block widths are tested wherever the wide one runs;
// a build without vector code tests the byte loop, and the quick paths
// only where they are built.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/LetterWindowMatcher.h"

namespace {

int literalMatch(const std::vector<std::string>& syllables, const std::string& word, int below) {
    for (size_t i = 0; i < syllables.size() && int(i) < below; ++i)
        if (word.find(syllables[i]) != std::string::npos) return int(i);
    return -1;
}

// Letters in no syllable of the lists below, from both lead-byte rows, so
// that a window reaching into them finds nothing.
std::string filler(size_t letters) {
    static const char* const kFill[] = {"ж", "э", "б", "ю"};
    std::string text;
    for (size_t i = 0; i < letters; ++i) text += kFill[i % 4];
    return text;
}

size_t letterCount(const std::string& syllable) { return syllable.size() / 2; }

using Blocks = LetterWindowMatcher::Blocks;

std::vector<Blocks> blockWidths() {
    if (LetterWindowMatcher::wideBlocksAvailable()) return {Blocks::kWidest, Blocks::kSixteenBytes};
    return {Blocks::kSixteenBytes};
}

// Whether the matcher reads the list's letters-only words in blocks: only
// where the blocks of that width are built and run.
bool expectBlocks(Blocks blocks, bool inBlocks, bool inWideBlocks) {
    if (blocks == Blocks::kWidest) return inWideBlocks;
    return LetterWindowMatcher::sixteenByteBlocksBuilt() && inBlocks;
}

const char* nameOf(Blocks blocks) { return blocks == Blocks::kWidest ? "widest blocks" : "16-byte blocks"; }

struct ListCase {
    const char* name;
    std::vector<std::string> syllables;  // one length each, letters only
    bool inBlocks;                       // read eight letters a block
    bool inWideBlocks = true;            // read sixteen (any list of up to three letters)
};

const std::vector<ListCase> kLists = {
    // One letter: in 16-byte blocks gathered as a set where at most three
    // letters besides ё are out of alphabetical order (as ь and ъ in the
    // list of consonants); in wide blocks looked up in any order.
    {"one letter, alphabetical", {"а", "ё", "о", "п", "р", "т", "ш", "о"}, true},
    {"one letter, ё last", {"о", "п", "р", "т", "ш", "ё"}, true},
    {"one letter, three out of order", {"р", "ё", "а", "п", "ш", "о", "т"}, true},
    {"one letter, four out of order", {"т", "ш", "р", "ё", "а", "п", "о"}, false},
    {"two letters", {"ра", "ёп", "шо", "тё", "па", "ор", "ат", "ёё", "пя"}, true},
    {"three letters", {"рап", "ёпт", "шор", "тёр", "пап", "оро", "атё", "ёёш", "ррр", "ряа"}, true},
    // No letter both first and second of a syllable (as in C V C): of two
    // windows in a row only one can match, and only it is looked up.
    {"three letters, first and second apart", {"рап", "ёпт", "шор", "тяр", "рот", "ёаш", "тпа"}, true},
    {"three letters, ё second only", {"аёп", "шот", "тяр", "апр", "шёш"}, true},
    {"four letters", {"рапа", "ёпто", "шорт", "тёрп", "папа"}, false, false},
};

// The word is matched where it lies between copies of the list's first
// syllable, so a block that reads or counts a window past either end of the
// word finds a syllable the word does not hold.
void expectRule(const LetterWindowMatcher& matcher, const std::vector<std::string>& syllables,
                const std::string& word) {
    const std::string around = syllables[0] + syllables[0];
    const std::string text = around + word + around;
    const std::string_view inside(text.data() + around.size(), word.size());
    // And alone on the heap, where the sanitizers see any read past it.
    const std::unique_ptr<char[]> alone(new char[word.size()]);
    std::copy(word.begin(), word.end(), alone.get());
    for (int below : {1 << 30, 1, 3, 6}) {
        const int expected = literalMatch(syllables, word, below);
        ASSERT_EQ(matcher.match(inside, below), expected)
            << "word \"" << word << "\" (" << word.size() << " bytes), below " << below;
        ASSERT_EQ(matcher.match(std::string_view(alone.get(), word.size()), below), expected) << word;
    }
}

}  // namespace

// A letters-only word of 0..40 letters (up to five narrow or three wide blocks) with one syllable
// at each position, alone and with a second syllable of another index at
// each other position, so that a window the blocks skip, or one counted
// twice across a block's seam, changes the answer.
TEST(LetterWindowMatcherTest, FindsPlantedSyllablesAtEveryPositionAndLength) {
    for (Blocks blocks : blockWidths())
        for (const ListCase& list : kLists) {
            SCOPED_TRACE(std::string(list.name) + ", " + nameOf(blocks));
            LetterWindowMatcher matcher(list.syllables, blocks);
            ASSERT_TRUE(matcher.usable());
            const bool wide = blocks == Blocks::kWidest;
            ASSERT_EQ(matcher.readsWideBlocks(), wide && list.inWideBlocks);
            const size_t k = letterCount(list.syllables[0]);
            for (size_t letters = 0; letters <= 40; ++letters) {
                expectRule(matcher, list.syllables, filler(letters));
                // The quick path must not quietly give way to the byte loop.
                ASSERT_EQ(matcher.readsInBlocks(filler(letters) + "ё"),
                          expectBlocks(blocks, list.inBlocks, list.inWideBlocks))
                    << letters << " letters";
                if (letters < k) continue;
                for (size_t at = 0; at + k <= letters; ++at) {
                    const size_t high = list.syllables.size() - 1 - at % 3;
                    std::string word = filler(at) + list.syllables[high] + filler(letters - k - at);
                    expectRule(matcher, list.syllables, word);
                    for (size_t second = 0; second + k <= letters; second += k) {
                        std::string both = word;
                        both.replace(second * 2, k * 2, list.syllables[(at + second) % 3]);
                        expectRule(matcher, list.syllables, both);
                    }
                }
            }
        }
}

// Pieces that are not lower-case letters: an upper-case letter and other
// characters of the same two rows (two bytes, but no letter; ѐ sits right after я), ASCII, a lone
// lead byte, a lone trail byte, a lead byte before a lead byte, and a
// three-byte character. Each goes into a letters-only word at every byte
// offset, inside a planted syllable too, where it must break the window.
TEST(LetterWindowMatcherTest, PiecesThatAreNotLettersBreakWindowsAnywhere) {
    const std::vector<std::string> pieces = {"Р", "Ё", "і", "ѐ", "a", "-", "\xD0", "\x80", "\xD1\xD0", "€"};
    for (Blocks blocks : blockWidths())
        for (const ListCase& list : kLists) {
            SCOPED_TRACE(std::string(list.name) + ", " + nameOf(blocks));
            LetterWindowMatcher matcher(list.syllables, blocks);
            for (size_t letters : {size_t(3), size_t(7), size_t(8), size_t(9), size_t(15), size_t(17), size_t(31)}) {
                const std::string word = filler(1) + list.syllables[list.syllables.size() - 1] + filler(letters) +
                                         list.syllables[1] + filler(2);
                for (const std::string& piece : pieces)
                    for (size_t at = 0; at <= word.size(); ++at) {
                        std::string broken = word;
                        broken.insert(at, piece);
                        expectRule(matcher, list.syllables, broken);
                        if (piece.size() != 2) {
                            ASSERT_FALSE(matcher.readsInBlocks(broken)) << broken;
                        }
                    }
            }
        }
}

// Many words matched in one call give what each gives alone: nothing of one
// word (its letters, its smallest index, the byte loop it needed) carries
// over to the next, and words read side by side (two to a vector) keep
// apart. Every kind of word is put next to every other, on either side.
TEST(LetterWindowMatcherTest, WordsMatchedTogetherAsAlone) {
    for (Blocks blocks : blockWidths())
        for (const ListCase& list : kLists) {
            SCOPED_TRACE(std::string(list.name) + ", " + nameOf(blocks));
            const std::vector<std::string> kinds = {
                "",
                filler(3),
                filler(5) + list.syllables.back() + filler(4),                        // one block
                filler(12) + list.syllables[1] + filler(9),                           // two blocks
                filler(30) + list.syllables[2],                                       // three blocks, the syllable last
                filler(17 - letterCount(list.syllables[0])) + list.syllables.back(),  // 17 letters
                list.syllables[1] + "a" + filler(3),                                  // odd length: the byte loop
                filler(6) + "a" + list.syllables.back() + "b",    // letters off the stride: the byte loop
                filler(20) + "Р" + list.syllables[2] + filler(2)  // a row character that is no letter
            };
            std::vector<std::string> texts;
            for (const std::string& left : kinds)
                for (const std::string& right : kinds) {
                    texts.push_back(left);
                    texts.push_back(right);
                }
            std::vector<std::string_view> words(texts.begin(), texts.end());
            LetterWindowMatcher matcher(list.syllables, blocks);
            for (int below : {1 << 30, 2}) {
                std::vector<int> together(words.size());
                matcher.matchEach(words.data(), words.size(), below, together.data());
                for (size_t i = 0; i < words.size(); ++i)
                    ASSERT_EQ(together[i], literalMatch(list.syllables, texts[i], below)) << i << ": " << texts[i];
                // An odd count leaves the last word on its own.
                matcher.matchEach(words.data() + 1, words.size() - 1, below, together.data());
                for (size_t i = 1; i < words.size(); ++i)
                    ASSERT_EQ(together[i - 1], literalMatch(list.syllables, texts[i], below)) << i << ": " << texts[i];
            }
        }
}
