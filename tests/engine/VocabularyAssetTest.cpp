// The shipped vocabulary: the header lines the launch reads, and the word
// order every search result inherits (Russian alphabetical, ё after е).
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::u32string kAlphabet = U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each letter's position in kAlphabet; empty when the word holds anything else.
std::vector<int> ranks(const std::string& word) {
    std::vector<int> result;
    for (size_t i = 0; i + 1 < word.size(); i += 2) {
        char32_t code = (char32_t(word[i] & 0x1F) << 6) | char32_t(word[i + 1] & 0x3F);
        size_t rank =
            (static_cast<unsigned char>(word[i]) & 0xE0) == 0xC0 ? kAlphabet.find(code) : std::u32string::npos;
        if (rank == std::u32string::npos) return {};
        result.push_back(int(rank));
    }
    if (word.size() % 2) return {};
    return result;
}

TEST(VocabularyAssetTest, HeaderCountsTheRussianWordsThatFollowInAlphabeticalOrder) {
    std::vector<std::string> lines = readLines(std::string(DICTION_SOURCE_DIR) + "/res/all_words.txt");
    ASSERT_GT(lines.size(), 2u) << "res/all_words.txt is missing or has no words";
    EXPECT_EQ(lines[0].size(), 8u) << "the first line is the date as YYYYMMDD";
    EXPECT_EQ(lines[0].find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(lines[1], std::to_string(lines.size() - 2)) << "the second line is the word count";
    EXPECT_GT(lines.size() - 2, 90000u);
    std::vector<int> previous;
    for (size_t i = 2; i < lines.size(); ++i) {
        std::vector<int> current = ranks(lines[i]);
        ASSERT_FALSE(current.empty()) << "line " << i + 1 << " is not a lower-case Russian word: " << lines[i];
        ASSERT_LT(previous, current) << "line " << i + 1 << " (" << lines[i] << ") is out of order or repeated";
        previous = std::move(current);
    }
}

}  // namespace
