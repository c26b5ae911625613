// The layout file meets every kind of damaged file: no crash, every position
// falls back to the visible origin, nothing a link points to is touched.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/LayoutFile.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "support/DamagedFiles.h"

namespace fs = std::filesystem;

TEST(DamagedLayoutTest, EveryDamageLeavesEveryPositionAtTheOrigin) {
    pf::setLogToStderr(false);
    std::string pattern = (fs::temp_directory_path() / "layout-damaged-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern + "/";
    const std::string outside = dir + "outside";
    const std::string valid = R"({"backButton": {"x": 0.5, "y": 0.5}})";
    const std::string wrongTypes = R"({"backButton": {"x": "0.5", "y": [0.5]}})";
    for (const harness::DamageCase& c : harness::allDamages()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pf::FileUtils::getInstance().writeStringToFile("not json at all", outside));
        const std::string path = dir + "layout";
        if (!harness::plantDamage(c.damage, path, valid, wrongTypes, outside)) continue;
        LayoutFile layout;
        layout.load(path);
        EXPECT_EQ(layout.fraction("backButton"), pf::Vec2(0.f, 0.f));
        EXPECT_EQ(pf::FileUtils::getInstance().getStringFromFile(outside), "not json at all");
        harness::clearDamage(path);
    }
    fs::remove_all(dir);
    pf::setLogToStderr(true);
}
