// The direct cache writer against RapidJSON's Writer making the same calls:
// the cache files must stay byte for byte what they were.
#include <climits>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>

#include "engine/CacheText.h"
#include "support/ReferenceCacheText.h"

namespace {

std::string referenceFile(const WordsData& result, int32_t timeStamp) {
    rapidjson::StringBuffer buffer;
    harness::writeReferenceCacheText(buffer, result, timeStamp);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string directFile(const WordsData& result, int32_t timeStamp) {
    CacheText text;
    appendCacheFile(text, result, timeStamp);
    return std::string(text.view());
}

// Texts mostly of Russian letters, with every byte that needs an escape, other
// ASCII, other UTF-8 and stray bytes mixed in, of lengths around the 8-byte
// steps of the escape check.
class TextMaker {
public:
    explicit TextMaker(unsigned seed) : m_random(seed) {}

    std::string text(size_t maxPieces) {
        static const char* const kPieces[] = {"р",  "а",    "ё",  "я",  "Ж",    "a",    "Z",   "0",  " ",
                                              "/",  "\x7f", "€",  "😀",  "\xd0", "\xff", "\"",  "\\", "\n",
                                              "\t", "\r",   "\b", "\f", "\x01", "\x1f", "\x0b"};
        std::string out;
        const size_t pieces = std::uniform_int_distribution<size_t>(0, maxPieces)(m_random);
        const bool plain = std::uniform_int_distribution<int>(0, 3)(m_random) != 0;
        for (size_t i = 0; i < pieces; ++i) {
            const size_t kinds = plain ? 4 : std::size(kPieces);
            out += kPieces[std::uniform_int_distribution<size_t>(0, kinds - 1)(m_random)];
        }
        if (std::uniform_int_distribution<int>(0, 20)(m_random) == 0) out.push_back('\0');
        return out;
    }
    size_t count(size_t max) { return std::uniform_int_distribution<size_t>(0, max)(m_random); }
    int32_t stamp() { return std::uniform_int_distribution<int32_t>(INT_MIN, INT_MAX)(m_random); }

private:
    std::mt19937 m_random;
};

TEST(CacheTextTest, RandomResultsAreWrittenAsRapidJsonWritesThem) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        TextMaker make(seed);
        WordsData result;
        result.name = make.text(6);
        for (size_t i = make.count(20); i > 0; --i) result.activePatterns.push_back(make.text(5));
        std::vector<std::string> full;
        for (size_t i = make.count(40); i > 0; --i) full.push_back(make.text(5));
        result.fullPatterns = SyllableList(full);
        for (size_t i = make.count(60); i > 0; --i) result.words.push_back(make.text(20), make.text(4));
        const int32_t stamp = seed % 3 == 0 ? make.stamp() : int32_t(20240101 + seed);
        ASSERT_EQ(directFile(result, stamp), referenceFile(result, stamp)) << "seed " << seed;
    }
}

TEST(CacheTextTest, EdgeValuesAreWrittenAsRapidJsonWritesThem) {
    WordsData empty;
    for (int32_t stamp : {0, -1, INT_MIN, INT_MAX}) EXPECT_EQ(directFile(empty, stamp), referenceFile(empty, stamp));

    // Every byte value once, in one word and as a syllable of its own.
    WordsData all;
    std::string bytes;
    for (int c = 0; c < 256; ++c) {
        bytes.push_back(char(c));
        all.activePatterns.push_back(std::string(1, char(c)));
    }
    all.words.push_back(bytes, "");
    EXPECT_EQ(directFile(all, 5), referenceFile(all, 5));
}

// Results without a byte to escape (the usual case, written without a check
// per text): words and syllables of every length up to well past 16 bytes,
// empty ones, the last words of the buffer, and pairs dropped in place.
TEST(CacheTextTest, PlainResultsAreWrittenAsRapidJsonWritesThem) {
    std::mt19937 random(7);
    const std::string letters[] = {"р", "а", "ё", "Ж", "a", "Z", "0", " ", "/", "\x7f", "€", "😀"};
    auto text = [&](size_t most) {
        std::string out;
        for (size_t i = std::uniform_int_distribution<size_t>(0, most)(random); i > 0; --i)
            out += letters[random() % std::size(letters)];
        return out;
    };
    for (int round = 0; round < 30; ++round) {
        WordsData result;
        result.name = "result_[V]";
        std::vector<std::string> full;
        for (int i = round * 7; i > 0; --i) full.push_back(text(round % 2 ? 5 : 12));
        result.fullPatterns = SyllableList(full);
        for (int i = round * 11; i > 0; --i) result.words.push_back(text(30), text(round % 3 ? 2 : 12));
        if (round % 4 == 3) {
            // Every other pair kept, with the syllables it had.
            WordList::Entries picks;
            SyllableList syllables;
            for (size_t i = 0; i < result.words.size(); i += 2) {
                picks.push_back({uint32_t(i), 0, uint32_t(syllables.size())});
                syllables.push_back(result.words[i].syllable);
            }
            result.words.keepSubsequence(picks.data(), picks.size(), syllables);
        }
        CacheText out;
        out.raw("x");
        appendCacheFile(out, result, 3);
        ASSERT_EQ(out.view(), "x" + referenceFile(result, 3)) << "round " << round;
    }
}

// A buffer that grows many times (also in the middle of a list) and one
// reused after clear() keep the text whole.
TEST(CacheTextTest, GrowingAndReusedBufferKeepsTheText) {
    WordsData big;
    big.name = "result_[V]";
    for (int i = 0; i < 200000; ++i)
        big.words.push_back("слово" + std::to_string(i) + (i % 1000 == 0 ? "\"" : ""), "о");
    // Syllables of which some need escapes, and those longer escaped than
    // the room made for the plain ones.
    SyllableList full;
    for (int i = 0; i < 200000; ++i) full.push_back(i % 500 == 0 ? std::string(40, '\\') : "ра" + std::to_string(i));
    big.fullPatterns = full;
    big.activePatterns = {"\"\"\"\"", "ра"};
    CacheText text;
    for (int round = 0; round < 2; ++round) {
        text.clear();
        text.raw('x');
        appendCacheFile(text, big, 1);
        ASSERT_EQ(text.view(), "x" + referenceFile(big, 1));
    }
}

}  // namespace
