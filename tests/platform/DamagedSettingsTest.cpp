// The settings store meets every kind of damaged file: it never crashes,
// moves damaged content aside, keeps a file it could not read in place
// without writing over it, and never touches what a link points to.
#include <algorithm>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "support/DamagedFiles.h"

namespace fs = std::filesystem;
using harness::Damage;

namespace {

class DamagedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::setLogToStderr(false);
        std::string pattern = (fs::temp_directory_path() / "pf-damaged-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern + "/";
        files.setupDirectories("app", m_dir + "run");
        fs::create_directories(m_dir + "outside");
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        pf::setLogToStderr(true);
    }
    size_t filesMovedAside() const {
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(files.getConfigPath()))
            n += entry.path().filename().string().rfind("settings.json.damaged-", 0) == 0;
        return n;
    }
    pf::FileUtils& files = pf::FileUtils::getInstance();
    pf::Settings& settings = pf::Settings::getInstance();
    std::string m_dir;
};

TEST_F(DamagedSettingsTest, EveryDamageIsMovedAsideOrLeftInPlaceAndNothingOutsideChanges) {
    const std::string valid = R"({"app_launches_counter": 3, "patterns_saved_data": "result_р"})";
    const std::string wrongTypes = R"({"app_launches_counter": "three", "patterns_saved_data": [1, 2]})";
    const std::string outside = m_dir + "outside/settings.json";
    for (const harness::DamageCase& c : harness::allDamages()) {
        SCOPED_TRACE(c.name);
        const std::string path = files.getConfigPath() + "settings.json";
        for (const auto& entry : fs::directory_iterator(files.getConfigPath())) fs::remove_all(entry.path());
        ASSERT_TRUE(files.writeStringToFile("not json at all", outside));
        if (!harness::plantDamage(c.damage, path, valid, wrongTypes, outside)) continue;

        settings.load(path);
        EXPECT_EQ(settings.readFailed(), harness::isReadFailure(c.damage));
        if (harness::isReadFailure(c.damage)) {
            EXPECT_TRUE(fs::exists(path));
            EXPECT_EQ(filesMovedAside(), 0u);
            EXPECT_FALSE(settings.flush());
        } else if (c.damage == Damage::WRONG_TYPES) {
            EXPECT_EQ(settings.kindOf("app_launches_counter"), pf::Settings::Kind::TEXT);
            EXPECT_EQ(settings.kindOf("patterns_saved_data"), pf::Settings::Kind::OTHER);
            ASSERT_TRUE(settings.flush());
            settings.load(path);
            EXPECT_EQ(settings.kindOf("patterns_saved_data"), pf::Settings::Kind::OTHER);
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
            EXPECT_EQ(filesMovedAside(), 1u);
            // The first half still holds the counter whole; the other damages
            // leave nothing of it (invalid UTF-8 lands in its name).
            if (c.damage == Damage::TRUNCATED) {
                EXPECT_EQ(settings.getIntegerForKey("app_launches_counter"), 3);
            } else {
                EXPECT_FALSE(settings.hasKey("app_launches_counter"));
            }
            settings.setIntegerForKey("app_launches_counter", 1);
            ASSERT_TRUE(settings.flush());
            settings.load(path);
            EXPECT_EQ(settings.getIntegerForKey("app_launches_counter"), 1);
        }
        EXPECT_EQ(files.getStringFromFile(outside), "not json at all");
        harness::clearDamage(path);
    }
}

// Mode 000, read by a user the mode applies to (see asUnprivilegedUser).
TEST_F(DamagedSettingsTest, AStoreOfMode000IsLeftInPlaceAndNotWrittenOver) {
    const std::string path = files.getConfigPath() + "settings.json";
    const std::string text = R"({"app_launches_counter": 3, "patterns_saved_data": "result_р"})";
    ASSERT_TRUE(files.writeStringToFile(text, path));
    chmod(path.c_str(), 0);
    EXPECT_TRUE(harness::asUnprivilegedUser(files.getConfigPath(), [&] {
        settings.load(path);
        settings.setIntegerForKey("app_launches_counter", 1);
        return settings.readFailed() && !settings.flush() && filesMovedAside() == 0;
    }));
    chmod(path.c_str(), 0644);
    EXPECT_EQ(files.getStringFromFile(path), text);
}

// One damaged stretch costs only the members it touches: each case damages
// the store's own file (one member a line) in one place.
TEST_F(DamagedSettingsTest, ADamagedFileKeepsEveryWholeMemberAndNamesTheLostOnes) {
    const std::string good =
        "{\n"
        "    \"app_launches_counter\": 7,\n"
        "    \"app_version\": \"v0.1.0\",\n"
        "    \"mark_pattern_with_color\": 0,\n"
        "    \"patterns_saved_data\": \"result_р result_м\",\n"
        "    \"window\": {\"x\": 1, \"y\": 2},\n"
        "    \"words_big_letters_type\": 2\n"
        "}\n";
    const std::vector<std::string> all = {"app_launches_counter", "app_version", "mark_pattern_with_color",
                                          "patterns_saved_data",  "window",      "words_big_letters_type"};
    auto replaced = [&](const std::string& what, const std::string& with) {
        std::string text = good;
        const size_t at = text.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        return text.replace(at, what.size(), with);
    };
    auto cutAfter = [&](const std::string& what) { return good.substr(0, good.find(what) + what.size()); };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lost;  // named as damaged
        std::vector<std::string> gone;  // not in the store afterwards (lost ones included)
        bool cutShort, unnamedLost;
    };
    const std::vector<Case> cases = {
        {"one byte that is not UTF-8 in a value",
         replaced("v0.1.0", "v0.\xff.0"),
         {"app_version"},
         {"app_version"},
         false,
         false},
        {"cut inside a text value",
         cutAfter("result_р res"),
         {"patterns_saved_data"},
         {"patterns_saved_data", "window", "words_big_letters_type"},
         true,
         false},
        {"cut right after a number, which may have lost digits",
         cutAfter("\"mark_pattern_with_color\": 0"),
         {"mark_pattern_with_color"},
         {"mark_pattern_with_color", "patterns_saved_data", "window", "words_big_letters_type"},
         true,
         false},
        {"a closing quote lost", replaced("\"v0.1.0\",", "\"v0.1.0,"), {"app_version"}, {"app_version"}, false, false},
        {"a bracket that opens nothing",
         replaced(": 0,", ": [0,"),
         {"mark_pattern_with_color"},
         {"mark_pattern_with_color"},
         false,
         false},
        {"a damaged name", replaced("\"app_version\"", "\"app_\xc3\x28version\""), {}, {"app_version"}, false, true},
        {"a damaged value inside a nested one",
         replaced("\"y\": 2", "\"y\": \xff"),
         {"window"},
         {"window"},
         false,
         false},
        {"the first line gone", good.substr(2), {}, {}, false, true},
    };
    const std::string path = files.getConfigPath() + "settings.json";
    ASSERT_TRUE(files.writeStringToFile(good, path));
    settings.load(path);
    ASSERT_FALSE(settings.damage().damaged);
    std::map<std::string, std::string> values;
    for (const std::string& key : all)
        values[key] = settings.getStringForKey(key, "") + "/" + std::to_string(settings.getIntegerForKey(key, -1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(files.getConfigPath())) fs::remove_all(entry.path());
        ASSERT_TRUE(files.writeStringToFile(c.text, path));
        settings.load(path);
        const pf::Settings::Damage& damage = settings.damage();
        EXPECT_TRUE(damage.damaged);
        EXPECT_EQ(damage.lostKeys, c.lost);
        EXPECT_EQ(damage.cutShort, c.cutShort);
        EXPECT_EQ(damage.unnamedLost, c.unnamedLost);
        EXPECT_EQ(files.getStringFromFile(damage.keptAs), c.text) << "the original is kept aside";
        for (const std::string& key : all) {
            const bool gone = std::find(c.gone.begin(), c.gone.end(), key) != c.gone.end();
            EXPECT_EQ(settings.kindOf(key) == pf::Settings::Kind::NONE, gone) << key;
            if (!gone) {
                EXPECT_EQ(settings.getStringForKey(key, "") + "/" + std::to_string(settings.getIntegerForKey(key, -1)),
                          values[key])
                    << key;
            }
        }
        // What was kept is written whole and read back without damage.
        ASSERT_TRUE(settings.flush());
        settings.load(path);
        EXPECT_FALSE(settings.damage().damaged);
        EXPECT_EQ(settings.kindOf("words_big_letters_type") == pf::Settings::Kind::NONE,
                  std::find(c.gone.begin(), c.gone.end(), "words_big_letters_type") != c.gone.end());
    }
}

}  // namespace
