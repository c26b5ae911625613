// The text helpers every layer shares: the conversions, the case changes and
// what they do with malformed UTF-8.
#include <ostream>

#include <gtest/gtest.h>

#include "base/Utf8.h"

namespace {

// One input with the result expected from each upper-casing function. With firstLetterOnly set,
// only the very first character may change.
struct UpperCase {
    const char* input;
    bool firstLetterOnly;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UpperCase. Without it, a failing case would be shown as raw bytes.
void PrintTo(const UpperCase& c, std::ostream* os) { *os << '"' << c.input << "\" first=" << c.firstLetterOnly; }

class Utf8UpperCaseTest : public ::testing::TestWithParam<UpperCase> {};

TEST_P(Utf8UpperCaseTest, ChangesOnlyRussianLowerCaseLetters) {
    const UpperCase& c = GetParam();
    EXPECT_EQ(utf8ToUpper(c.input, c.firstLetterOnly), c.expected);
    // The way through UTF-32 must agree with the direct one, also for malformed input.
    EXPECT_EQ(u32ToUtf8(u32ToUpper(utf8ToU32(c.input), c.firstLetterOnly)), c.expected);
    // utf8ToUpperU32 takes no flag and raises every letter, so it fits only these cases.
    if (!c.firstLetterOnly) {
        EXPECT_EQ(utf8ToUpperU32(c.input), utf8ToU32(c.expected));
    }
}

// "a бв" stays as it is although its first Russian letter is lower case, because the first
// character is Latin.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8UpperCaseTest,
                         ::testing::Values(UpperCase{"ёлка", true, "Ёлка"}, UpperCase{"ёлка", false, "ЁЛКА"},
                                           UpperCase{"", true, ""}, UpperCase{"", false, ""}, UpperCase{"я", true, "Я"},
                                           UpperCase{"abc где Xyz щ", false, "abc ГДЕ Xyz Щ"},
                                           UpperCase{"a бв", true, "a бв"}, UpperCase{"Ъъ-ёЁ 1,2", false, "ЪЪ-ЁЁ 1,2"},
                                           UpperCase{"съешь же ещё", false, "СЪЕШЬ ЖЕ ЕЩЁ"},
                                           UpperCase{"ж\x80з\xD0", false, "Ж\uFFFDЗ\uFFFD"}));

}  // namespace

TEST(Utf8Test, LetterTablesPairEveryLowerCaseLetterWithItsCapital) {
    // The sizes are asserted first, since the loop uses the same index in both tables.
    ASSERT_EQ(LOWER_LETTERS.size(), 33u);
    ASSERT_EQ(UPPER_LETTERS.size(), 33u);
    for (size_t i = 0; i < LOWER_LETTERS.size(); ++i)
        EXPECT_EQ(u32ToUpper(LOWER_LETTERS.substr(i, 1)), UPPER_LETTERS.substr(i, 1)) << i;
}

TEST(Utf8Test, EmptyWideTextStaysEmptyWithEitherFlag) {
    EXPECT_TRUE(u32ToUpper(U"", true).empty());
    EXPECT_TRUE(u32ToUpper(U"", false).empty());
}

TEST(Utf8Test, LowerCaseChangesOnlyLatinCapitals) {
    EXPECT_EQ(utf8ToLowerAscii("ПРИВЕТ HELLO Мир"), "ПРИВЕТ hello Мир");
    // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so they catch a range that is one
    // too wide.
    EXPECT_EQ(u32ToLowerAscii(U"AZ az ЁЖ[@"), U"az az ЁЖ[@");
}

TEST(Utf8Test, ConversionsRoundTripOneElementPerCodePoint) {
    const std::string text = "aя€😀";
    const std::u32string wide = utf8ToU32(text);
    // The four characters take 1, 2, 3 and 4 bytes, so ten bytes become four elements.
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide[1], U'я');
    EXPECT_EQ(wide[3], char32_t(0x1F600));
    EXPECT_EQ(u32ToUtf8(wide), text);
}

TEST(Utf8Test, MalformedUtf8BecomesReplacementCharacters) {
    // A stray continuation byte, a truncated two-byte sequence and an overlong "/".
    EXPECT_EQ(utf8ToU32("a\x80"
                        "b"),
              U"a\uFFFDb");
    EXPECT_EQ(utf8ToU32("\xD0"), U"\uFFFD");
    // Each byte of the overlong form is replaced on its own, hence two characters.
    EXPECT_EQ(utf8ToU32("\xC0\xAF"), U"\uFFFD\uFFFD");
    // A lone surrogate has no valid UTF-8 form; the three bytes expected are U+FFFD.
    EXPECT_EQ(u32ToUtf8(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
}
