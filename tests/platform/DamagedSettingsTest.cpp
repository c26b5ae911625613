// The settings store meets every kind of damaged file: it never crashes,
// moves damaged content aside, keeps a file it could not read in place
// without writing over it, and never touches what a link points to.
#include <filesystem>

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
            EXPECT_FALSE(settings.hasKey("app_launches_counter"));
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

}  // namespace
