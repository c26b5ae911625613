// The flat syllable list against a vector of strings doing the same things:
// texts of every length (empty ones, and longer than the 16 bytes copied as a
// block), growth past its buffer, the extensions of a key press, sorting and
// cutting.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/SyllableList.h"

namespace {

std::vector<std::string> randomTexts(std::mt19937& rng, size_t count) {
    const std::vector<std::string> pieces = {"а", "р", "ё", "ш", "x", "\xD0"};
    std::vector<std::string> texts(count);
    for (std::string& text : texts)
        for (int i = std::uniform_int_distribution<int>(0, 12)(rng); i > 0; --i) text += pieces[rng() % pieces.size()];
    return texts;
}

}  // namespace

TEST(SyllableListTest, HoldsWhatIsPushed) {
    std::mt19937 rng(31);
    const std::vector<std::string> texts = randomTexts(rng, 500);
    SyllableList list;
    for (const std::string& text : texts) list.push_back(text);
    EXPECT_EQ(list, texts);
    EXPECT_EQ(list.strings(), texts);
    EXPECT_EQ(SyllableList(texts), list);
    SyllableList copy = list;
    copy.push_back(copy[3]);  // a text of the list itself, while it grows
    EXPECT_EQ(copy[copy.size() - 1], texts[3]);
    copy.append(copy);
    ASSERT_EQ(copy.size(), 2 * (texts.size() + 1));
    EXPECT_EQ(copy[texts.size() + 1], texts[0]);
    copy.truncate(texts.size());
    EXPECT_EQ(copy, texts);
    EXPECT_FALSE(copy == SyllableList{});
    // Texts of one length, then one of another, cut back and grown again.
    SyllableList same{"аб", "вг", "де"};
    same.truncate(1);
    same.push_back("жз");
    EXPECT_EQ(same, (std::vector<std::string>{"аб", "жз"}));
    same.push_back("и");
    same.truncate(2);
    same.push_back("кл");
    EXPECT_EQ(same, (std::vector<std::string>{"аб", "жз", "кл"}));
    same.clear();
    same.push_back("м");
    EXPECT_EQ(same, (std::vector<std::string>{"м"}));
}

// Sources of texts of one length (kept without offsets) and of mixed lengths,
// into an empty list, one of the extensions' length and one of another.
TEST(SyllableListTest, ExtensionsMatchJoiningStrings) {
    std::mt19937 rng(57);
    std::vector<std::string> sameLength(300);
    for (std::string& text : sameLength) text = rng() % 2 ? "раш" : "ёжи";  // 6 bytes each
    const std::vector<SyllableList> sources = {SyllableList(randomTexts(rng, 300)), SyllableList(sameLength)};
    struct Case {
        std::string tail;
        size_t room;
        std::vector<std::string> start;
    };
    const std::vector<Case> cases = {
        {"р", 1000, {}},       {"ой", 1000, {"начало"}},   {"", 1000, {}}, {"р", 40, {}}, {"р", 0, {}},
        {"р", 1000, {"ёжир"}}, {"р", 1000, {"ёжир", "а"}},
    };
    for (size_t s = 0; s < sources.size(); ++s)
        for (const Case& c : cases) {
            const SyllableList& source = sources[s];
            std::vector<uint8_t> keep(source.size());
            for (uint8_t& k : keep) k = rng() % 3 != 0;
            SyllableList list(c.start);
            std::vector<std::string> expected = c.start;
            size_t added = list.appendExtensions(source, keep.data(), c.tail, c.room);
            for (size_t j = 0; j < source.size() && expected.size() - c.start.size() < c.room; ++j)
                if (keep[j]) expected.push_back(std::string(source[j]) + c.tail);
            EXPECT_EQ(added, expected.size() - c.start.size()) << "source " << s << " tail " << c.tail;
            EXPECT_EQ(list, expected) << "source " << s << " tail " << c.tail << " room " << c.room;
            list.push_back("другой длины");
            expected.push_back("другой длины");
            EXPECT_EQ(list, expected) << "source " << s << " tail " << c.tail << ", then a text of another length";
        }
}

TEST(SyllableListTest, SortUniqueOrdersBytesAsStrings) {
    std::mt19937 rng(8);
    std::vector<std::string> texts = randomTexts(rng, 400);
    texts.insert(texts.end(), texts.begin(), texts.begin() + 50);
    SyllableList list(texts);
    list.sortUnique();
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    EXPECT_EQ(list, texts);
}
