#include <gtest/gtest.h>

#include "ReferenceEngine.h"
#include "engine/Letters.h"
#include "engine/WordsData.h"

TEST(LettersTest, AlternativesPerElementKind) {
    EXPECT_EQ(getPatternsForType(2, "[•]"), VOWELS);
    EXPECT_EQ(getPatternsForType(3, "[•]"), CONSONANTS);
    EXPECT_EQ(getPatternsForType(0, "р"), std::vector<std::string>{"р"});
    EXPECT_EQ(getPatternsForType(7, "р"), std::vector<std::string>{"р"});
    EXPECT_TRUE(getPatternsForType(1, "р").empty());
    EXPECT_EQ(VOWELS.size(), 10u);
    EXPECT_EQ(CONSONANTS.size(), 23u);
    EXPECT_EQ(FORBIDDEN_PAIRS.size(), 210u);
}

TEST(LettersTest, ValidateSyllable) {
    struct Case {
        const char* text;
        bool valid;
    };
    for (Case c : std::vector<Case>{{"жы", false},
                                    {"шш", false},
                                    {"аъ", false},
                                    {"жи", true},
                                    {"ра", true},
                                    {"", true},
                                    {"арър", false},
                                    {"цй", false},
                                    {"яэ", false},
                                    {"ааааа", true},
                                    {"abc", true}})
        EXPECT_EQ(validateSyllable(c.text), c.valid) << c.text;
    // Every pair of Russian letters agrees with the literal walk over the list.
    for (const std::string& a : CONSONANTS)
        for (const std::string& b : VOWELS) {
            EXPECT_EQ(validateSyllable(a + b), reference::validateSyllable(a + b)) << a + b;
            EXPECT_EQ(validateSyllable(b + a), reference::validateSyllable(b + a)) << b + a;
        }
}

TEST(LettersTest, PatternNames) {
    WordsData request;
    makePatternName(request, 0, "р");
    EXPECT_EQ(request.name, "result");
    EXPECT_EQ(request.nextName, "result_р");
    request.name = "result_р";
    makePatternName(request, 2, "[•]");
    EXPECT_EQ(request.nextName, "result_р_2");
    makePatternName(request, 3, "[•]");
    EXPECT_EQ(request.nextName, "result_р_3");
}

TEST(LettersTest, GeneratePathAddsFilterPiecesInOrder) {
    struct Case {
        const char* name;
        int repetition, position;
        const char* sound;
        const char* path;
        const char* display;
    };
    for (Case c : std::vector<Case>{
             {"result_2_р_ы", 1, 3, "л", "result_2_р_ы_11_23_-л", "2_р_ы_11_23_-л"},
             {"result_2_р_ы", 0, 0, "", "result_2_р_ы", "2_р_ы"},
             {"result", 0, 0, "", "result", "result"},
             {"result_р", 2, 1, "", "result_р_12_21", "р_12_21"},
             {"result_р", 5, 2, "", "result_р_22", "р_22"},
         }) {
        WordsData request;
        request.name = c.name;
        request.repetitionFilter = c.repetition;
        request.positionFilter = c.position;
        request.excludedSound = c.sound;
        EXPECT_EQ(request.generatePath(), c.path);
        EXPECT_EQ(request.displayName, c.display);
        EXPECT_EQ(request.name, c.name);
    }
}

TEST(LettersTest, ClearKeepsOnlyTheCallback) {
    WordsData request;
    int called = 0;
    request.onComplete = [&] { ++called; };
    request.name = "x";
    request.words = {{"a", "b"}};
    request.filteredWords = {{"a", "b"}};
    request.positionFilter = 2;
    request.tooLong = true;
    request.clear();
    EXPECT_TRUE(request.name.empty());
    EXPECT_TRUE(request.words.empty());
    EXPECT_TRUE(request.filteredWords.empty());
    EXPECT_EQ(request.positionFilter, 0);
    EXPECT_FALSE(request.tooLong);
    request.onComplete();
    EXPECT_EQ(called, 1);
}
