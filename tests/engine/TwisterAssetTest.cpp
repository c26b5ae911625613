// The shipped tongue-twister asset: its format, and enough twisters for every
// sound the settings offer, each tagged only with sounds it really contains.
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "engine/Utf8.h"

namespace {

const std::vector<std::string> kTwisterSounds = {"Л", "Р", "Б", "П", "З", "С", "Ц", "Т", "Д", "В",
                                                 "Ф", "М", "Н", "Ж", "Ш", "Щ", "Ч", "Г", "К", "Х"};

struct Twister {
    std::string text;
    std::vector<std::string> letters;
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
        Twister twister{element["text"].GetString(), {}};
        for (const auto& letter : element["letters"].GetArray()) {
            ASSERT_TRUE(letter.IsString()) << twister.text << ": a letter that is not a string";
            twister.letters.push_back(letter.GetString());
        }
        twisters.push_back(std::move(twister));
    }

    std::vector<Twister> twisters;
};

TEST_F(TwisterAssetTest, EveryTwisterHasTextAndListsOnlyTwisterSoundsItContains) {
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
            EXPECT_NE(upper.find(utf8ToU32(letter)), std::u32string::npos)
                << twister.text << ": lists " << letter << " but does not contain it";
        }
    }
}

TEST_F(TwisterAssetTest, HoldsThreeHundredTwistersAndTenForEverySound) {
    EXPECT_GE(twisters.size(), 300u);
    std::map<std::string, int> perSound;
    for (const Twister& twister : twisters)
        for (const std::string& letter : twister.letters) ++perSound[letter];
    for (const std::string& sound : kTwisterSounds) EXPECT_GE(perSound[sound], 10) << "too few twisters for " << sound;
}

}  // namespace
