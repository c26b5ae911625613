#include <string>

#include <gtest/gtest.h>

#include "app/TextUtils.h"
#include "trainer/LiguriaText.h"

namespace {

TEST(LiguriaTextTest, IsOneParagraphWithItsKnownLengthStartAndEnd) {
    const std::string text(LIGURIA_TEXT);
    EXPECT_EQ(text.size(), 5077u) << "bytes of UTF-8";
    const WString wide = s2ws(text);
    EXPECT_EQ(wide.size(), 2791u) << "characters";
    EXPECT_EQ(wide.find(U'\uFFFD'), WString::npos) << "the text is valid UTF-8";
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one paragraph";
    EXPECT_TRUE(
        text.starts_with("В четверг четвертого числа в четыре с четвертью часа лигурийский регулировщик "
                         "регулировал в Лигурии"));
    EXPECT_TRUE(text.ends_with("Но попытка — не пытка!"));
}

// The stresses are drawn over the text, which stays as it is: without its
// marks the stressed text is the text, and every word of two syllables or
// more carries one stress mark or the dots of ё.
TEST(LiguriaTextTest, TheStressedTextMarksEveryLongerWordOfTheTextItself) {
    const WString stressed = s2ws(std::string(LIGURIA_STRESSED));
    WString plain;
    for (char32_t c : stressed)
        if (c != U'\u0301' && c != U'\u0308') plain += c;
    EXPECT_EQ(ws2s(plain), std::string(LIGURIA_TEXT));
    const WString vowels = U"аеёиоуыэюяАЕЁИОУЫЭЮЯ";
    WString word;
    int vowelCount = 0, marks = 0;
    for (char32_t c : stressed + U" ") {
        if (c == U'\u0301' || c == U'\u0308') {
            ++marks;
            word += c;
            continue;
        }
        const bool letter = (c >= U'а' && c <= U'я') || (c >= U'А' && c <= U'Я') || c == U'ё' || c == U'Ё';
        if (letter) {
            word += c;
            vowelCount += vowels.find(c) != WString::npos;
            continue;
        }
        if (vowelCount > 1) {
            EXPECT_EQ(marks, 1) << ws2s(word);
        }
        if (vowelCount <= 1) {
            EXPECT_LE(marks, 1) << ws2s(word);
        }
        word.clear();
        vowelCount = marks = 0;
    }
}

}  // namespace
