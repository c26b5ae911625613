// The Russian letter a Latin key stands for.
#include <gtest/gtest.h>

#include "builder/LatinLayout.h"

namespace {

TEST(LatinLayoutTest, EveryRussianLetterHasItsKeyAndOthersPassThrough) {
    // The three rows of the layout and ё, as printed on a Russian keyboard.
    const std::string latin = "qwertyuiop[]asdfghjkl;'zxcvbnm,.`";
    const std::string russian = "йцукенгшщзхъфывапролджэячсмитьбюё";
    std::string typed;
    for (char key : latin) typed += russianLetterOnLatinKey(std::string(1, key));
    EXPECT_EQ(typed, russian);

    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"H", "р"}, {"F", "а"}, {"{", "х"}, {"\"", "э"}, {"<", "б"}, {"~", "ё"},  // Shift or Caps Lock
        {"р", "р"}, {"Р", "Р"},                                                   // already Russian
        {"2", "2"}, {"3", "3"}, {" ", " "}, {"/", "/"},  {"", ""},                // the wildcards and others
    };
    for (const auto& c : cases) EXPECT_EQ(russianLetterOnLatinKey(c.typed), c.expected) << c.typed;
}

}  // namespace
