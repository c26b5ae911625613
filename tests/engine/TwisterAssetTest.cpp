// The shipped tongue-twister asset: its format, and enough twisters for every
// sound the settings offer, each tagged only with sounds that recur in it.
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "base/Utf8.h"

namespace {

const std::vector<std::string> kTwisterSounds = {"Л", "Р", "Б", "П", "З", "С", "Ц", "Т", "Д", "В",
                                                 "Ф", "М", "Н", "Ж", "Ш", "Щ", "Ч", "Г", "К", "Х"};

struct Twister {
    std::string text;
    std::vector<std::string> letters;
    std::string stressed;  // the text with U+0301 after every stressed vowel
};

std::string readAsset(const std::string& name) {
    std::ifstream in(std::string(DICTION_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TwisterAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string text = readAsset("res/all_twisters");
        ASSERT_FALSE(text.empty()) << "res/all_twisters is missing or empty";
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        ASSERT_FALSE(document.HasParseError())
            << "res/all_twisters is not valid JSON (offset " << document.GetErrorOffset() << ")";
        ASSERT_TRUE(document.IsObject() && document.HasMember("objects") && document["objects"].IsArray());
        for (const auto& element : document["objects"].GetArray()) ASSERT_NO_FATAL_FAILURE(collect(element));
    }

    void collect(const rapidjson::Value& element) {
        ASSERT_TRUE(element.IsObject()) << "twister " << twisters.size() << " is not an object";
        ASSERT_TRUE(element.HasMember("text") && element["text"].IsString())
            << "twister " << twisters.size() << " has no string \"text\"";
        ASSERT_TRUE(element.HasMember("letters") && element["letters"].IsArray())
            << "twister " << twisters.size() << " has no array \"letters\"";
        Twister twister{element["text"].GetString(), {}, {}};
        if (element.HasMember("stressed") && element["stressed"].IsString())
            twister.stressed = element["stressed"].GetString();
        for (const auto& letter : element["letters"].GetArray()) {
            ASSERT_TRUE(letter.IsString()) << twister.text << ": a letter that is not a string";
            twister.letters.push_back(letter.GetString());
        }
        twisters.push_back(std::move(twister));
    }

    std::vector<Twister> twisters;
};

size_t occurrences(const std::u32string& text, const std::u32string& letter) {
    size_t count = 0;
    for (size_t at = text.find(letter); at != std::u32string::npos; at = text.find(letter, at + 1)) ++count;
    return count;
}

TEST_F(TwisterAssetTest, EveryTwisterHasTextAndListsOnlyTwisterSoundsThatRecurInIt) {
    std::set<std::string> sounds(kTwisterSounds.begin(), kTwisterSounds.end());
    std::set<std::string> texts;
    for (const Twister& twister : twisters) {
        EXPECT_FALSE(twister.text.empty());
        EXPECT_TRUE(texts.insert(twister.text).second) << "repeated twister: " << twister.text;
        EXPECT_FALSE(twister.letters.empty()) << twister.text << ": trains no sound";
        std::u32string upper = utf8ToUpperU32(twister.text);
        for (const std::string& letter : twister.letters) {
            EXPECT_TRUE(sounds.count(letter))
                << twister.text << ": \"" << letter << "\" is not an upper-case twister sound";
            EXPECT_GE(occurrences(upper, utf8ToU32(letter)), 2u)
                << twister.text << ": lists " << letter << ", which does not recur in it";
        }
    }
}

TEST_F(TwisterAssetTest, HoldsThreeHundredTwistersAndTwelveForEverySound) {
    EXPECT_GE(twisters.size(), 300u);
    std::map<std::string, int> perSound;
    for (const Twister& twister : twisters)
        for (const std::string& letter : twister.letters) ++perSound[letter];
    for (const std::string& sound : kTwisterSounds) EXPECT_GE(perSound[sound], 12) << "too few twisters for " << sound;
}

// Every twister has its stresses, on its very text: each word of two
// syllables or more carries one mark, or ё.
TEST_F(TwisterAssetTest, EveryTwisterCarriesTheStressOfEveryLongerWord) {
    const std::u32string vowels = U"аеёиоуыэюяАЕЁИОУЫЭЮЯ";
    for (const Twister& twister : twisters) {
        std::u32string stressed = utf8ToU32(twister.stressed), plain, word;
        for (char32_t c : stressed)
            if (c != U'\u0301') plain += c;
        ASSERT_EQ(u32ToUtf8(plain), twister.text) << "the stressed form does not spell the twister";
        int vowelCount = 0, marks = 0;
        bool yo = false;
        for (char32_t c : stressed + U" ") {
            const bool letter = (c >= U'а' && c <= U'я') || (c >= U'А' && c <= U'Я') || c == U'ё' || c == U'Ё';
            if (c == U'\u0301') {
                ++marks;
            } else if (letter) {
                vowelCount += vowels.find(c) != std::u32string::npos;
                yo = yo || c == U'ё' || c == U'Ё';
            } else {
                if (vowelCount > 1 && !yo) {
                    EXPECT_EQ(marks, 1) << u32ToUtf8(word) << " in " << twister.stressed;
                }
                if (yo || vowelCount <= 1) {
                    EXPECT_EQ(marks, 0) << u32ToUtf8(word) << " in " << twister.stressed;
                }
                word.clear();
                vowelCount = marks = 0;
                yo = false;
                continue;
            }
            word += c;
        }
    }
}

// Proverbs that once stood among the twisters, and a misspelt one.
TEST_F(TwisterAssetTest, HoldsNoProverbsAndNoMisspeltTwister) {
    const std::vector<std::string> faults = {"Мели, Емеля",    "Где кисель",      "Аршин на кафтан",
                                             "Какова Маланья", "Федул, что губы", "Балтывалось"};
    for (const Twister& twister : twisters)
        for (const std::string& fault : faults) EXPECT_EQ(twister.text.find(fault), std::string::npos) << twister.text;
}

// A word is written with ё in one twister and with е in another: one of them
// is wrong (все and всё are two words).
TEST_F(TwisterAssetTest, EveryWordIsWrittenWithTheSameYoOrYeThroughout) {
    std::map<std::u32string, std::set<std::u32string>> spellings;  // with е for ё -> as written
    for (const Twister& twister : twisters) {
        std::u32string text = utf8ToU32(twister.text), word;
        text += U' ';
        for (char32_t c : text) {
            const bool letter = (c >= U'а' && c <= U'я') || c == U'ё' || (c >= U'А' && c <= U'Я') || c == U'Ё';
            if (letter) {
                word += (c >= U'А' && c <= U'Я') ? c + 32 : c == U'Ё' ? U'ё' : c;
                continue;
            }
            if (word.empty()) continue;
            std::u32string key = word;
            for (char32_t& k : key)
                if (k == U'ё') k = U'е';
            spellings[key].insert(word);
            word.clear();
        }
    }
    spellings.erase(U"все");
    for (const auto& [key, written] : spellings)
        EXPECT_EQ(written.size(), 1u) << u32ToUtf8(key) << " is written both with е and with ё";
}

}  // namespace
