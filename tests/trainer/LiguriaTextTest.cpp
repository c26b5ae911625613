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

}  // namespace
