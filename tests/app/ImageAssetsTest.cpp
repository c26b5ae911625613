// The images under res/ are drawn by tools/diction-assets into the build
// tree. These tests catch an image that a scene loads but the generator does
// not draw (or draws under another name), an image that does not decode, and
// image sizes that do not fit the positions of res/layout.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/LayoutFile.h"
#include "platform/Sprite.h"
#include "support/HeadlessTest.h"

namespace {

// Every image name the scenes are built from, whether or not the scene that
// loads it exists yet.
const char* const kNamedImages[] = {
    "res/bg_pattern.png",
    "res/MainMenu/favorits_normal.png",
    "res/MainMenu/favorits_pressed.png",
    "res/MainMenu/new_pattern_normal.png",
    "res/MainMenu/new_pattern_pressed.png",
    "res/MainMenu/twisters_normal.png",
    "res/MainMenu/twisters_pressed.png",
    "res/MainMenu/liguria_normal.png",
    "res/MainMenu/liguria_pressed.png",
    "res/buttons/back_normal.png",
    "res/buttons/back_pressed.png",
    "res/buttons/menu_normal.png",
    "res/buttons/menu_pressed.png",
    "res/buttons/help_normal.png",
    "res/buttons/help_pressed.png",
    "res/buttons/helpDirection.png",
    "res/buttons/close_normal.png",
    "res/buttons/close_pressed.png",
    "res/buttons/yes_normal.png",
    "res/buttons/yes_pressed.png",
    "res/buttons/no_normal.png",
    "res/buttons/no_pressed.png",
    "res/buttons/delete_normal.png",
    "res/buttons/delete_pressed.png",
    "res/buttons/clear_normal.png",
    "res/buttons/clear_pressed.png",
    "res/buttons/clear_disabled.png",
    "res/buttons/save_normal.png",
    "res/buttons/save_pressed.png",
    "res/buttons/save_disabled.png",
    "res/buttons/shuffle_normal.png",
    "res/buttons/shuffle_pressed.png",
    "res/buttons/shuffle_disabled.png",
    "res/buttons/syllable_normal.png",
    "res/buttons/syllable_pressed.png",
    "res/buttons/syllable_disabled.png",
    "res/buttons/words_normal.png",
    "res/buttons/words_pressed.png",
    "res/buttons/words_disabled.png",
    "res/buttons/to_trainings_normal.png",
    "res/buttons/to_trainings_pressed.png",
    "res/buttons/to_trainings_disabled.png",
    "res/checkbox/bgNormal.png",
    "res/checkbox/bgPressed.png",
    "res/checkbox/bgDisabled.png",
    "res/checkbox/logoNormal.png",
    "res/checkbox/logoDisabled.png",
    "res/Syllable/baseHolder.png",
    "res/Syllable/baseHolder_wide.png",
    "res/Syllable/baseHolder_big.png",
    "res/Loader/double/external.png",
    "res/Loader/double/inner.png",
};

const char* const kSceneSourceDirs[] = {"app", "ui", "menu", "builder", "favorites", "trainer"};

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "res/....png" string literals in the scenes' sources, mapped to the file
// that names them first (for the failure message).
std::map<std::string, std::string> imagesNamedInCode() {
    static const std::regex literal(R"re("(res/[^"\n]+\.png)")re");
    std::map<std::string, std::string> found;
    for (const char* dir : kSceneSourceDirs) {
        std::filesystem::path root = std::filesystem::path(DICTION_SOURCE_DIR) / dir;
        if (!std::filesystem::is_directory(root)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            std::string text = readText(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
                found.emplace((*it)[1].str(), entry.path().lexically_relative(DICTION_SOURCE_DIR).string());
        }
    }
    return found;
}

std::string generatedPath(const std::string& name) { return std::string(DICTION_BINARY_DIR) + "/assets/" + name; }

// Loaded from the build tree's folder by full path, so a copy that happens
// to lie in the source tree cannot stand in for a missing generated one.
pf::Size generatedImageSize(const std::string& name) {
    pf::Ptr<pf::Sprite> sprite = pf::Sprite::create(generatedPath(name));
    return sprite ? sprite->getContentSize() : pf::Size(0, 0);
}

// The large design (1536 x 2048 at content scale 1): design points are the
// images' pixels.
class ImageAssetsTest : public harness::HeadlessTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override { return {{1536, 2048}}; }

    void expectGeneratedAndLoads(const std::string& name, const std::string& namedBy) {
        SCOPED_TRACE(name + " (named by " + namedBy + ")");
        EXPECT_TRUE(std::filesystem::is_regular_file(generatedPath(name))) << "tools/diction-assets does not draw it";
        pf::Size size = generatedImageSize(name);
        EXPECT_GT(size.width, 0.f);
        EXPECT_GT(size.height, 0.f);
    }
};

TEST_F(ImageAssetsTest, EveryListedImageIsGeneratedAndLoads) {
    for (const char* name : kNamedImages) expectGeneratedAndLoads(name, "the image list");
}

TEST_F(ImageAssetsTest, EveryImageNamedInTheScenesCodeIsGeneratedAndLoads) {
    std::map<std::string, std::string> named = imagesNamedInCode();
    // The main menu alone names a dozen images; none found means the scan
    // looked in the wrong place, not that all is well.
    ASSERT_FALSE(named.empty()) << "no \"res/....png\" literal found under " << DICTION_SOURCE_DIR;
    for (const auto& [name, file] : named) expectGeneratedAndLoads(name, file);
}

TEST_F(ImageAssetsTest, CheckBoxImagesShareOneSize) {
    // The engine stacks the tick on the background at the same centre; a
    // tick of another size would sit off the box.
    pf::Size box = generatedImageSize("res/checkbox/bgNormal.png");
    ASSERT_GT(box.width, 0.f);
    for (const char* name : {"res/checkbox/bgPressed.png", "res/checkbox/bgDisabled.png", "res/checkbox/logoNormal.png",
                             "res/checkbox/logoDisabled.png"}) {
        pf::Size size = generatedImageSize(name);
        EXPECT_EQ(size.width, box.width) << name;
        EXPECT_EQ(size.height, box.height) << name;
    }
}

// res/layout and the image sizes together: each button placed by the layout
// must fit the room its screen leaves for it (fractions of the 2048 height).
class ImageLayoutFitTest : public ImageAssetsTest {
protected:
    void SetUp() override {
        ImageAssetsTest::SetUp();
        ASSERT_TRUE(m_layout.load(std::string(DICTION_SOURCE_DIR) + "/res/layout"));
    }
    float x(const char* position) const { return m_layout.fraction(position).x; }
    float y(const char* position) const { return m_layout.fraction(position).y; }
    static float height(const char* image) { return generatedImageSize(image).height / 2048.f; }
    static float width(const char* image) { return generatedImageSize(image).width; }

    LayoutFile m_layout;
};

TEST_F(ImageLayoutFitTest, CornerButtonsAndTheHelpButtonStayAboveTheMainBand) {
    const float icon = height("res/buttons/menu_normal.png");
    EXPECT_LE(y("menuButton") + icon / 2, 1.f) << "the menu button leaves the top edge";
    EXPECT_LE(y("backButton") + height("res/buttons/back_normal.png") / 2, 1.f);
    // The help button sits 1.4 of its height below the menu button, and the
    // favorites' clear button on the same line; both must clear the border.
    const float help = height("res/buttons/help_normal.png");
    const float helpY = y("menuButton") - 1.4f * help;
    EXPECT_GT(helpY - help / 2, y("mainBorderTop")) << "the help button overlaps the main band";
    EXPECT_GT(helpY - height("res/buttons/clear_normal.png") / 2, y("mainBorderTop"));
}

TEST_F(ImageLayoutFitTest, MainMenuButtonsFitTheirQuarterOfTheBand) {
    const float quarter = (y("mainBorderTop") - y("trainingBorderBottom")) / 4;
    for (const char* name : {"res/MainMenu/favorits_normal.png", "res/MainMenu/new_pattern_normal.png",
                             "res/MainMenu/twisters_normal.png", "res/MainMenu/liguria_normal.png"}) {
        EXPECT_LT(height(name), quarter) << name;
    }
}

TEST_F(ImageLayoutFitTest, BottomButtonsFitBelowTheirBorder) {
    struct Case {
        const char* position;
        const char* image;
        const char* border;
    };
    const Case cases[] = {
        {"wordsButton", "res/buttons/words_normal.png", "mainBorderBottom"},
        {"syllableButton", "res/buttons/syllable_normal.png", "mainBorderBottom"},
        {"shuffleButton", "res/buttons/shuffle_normal.png", "trainingBorderBottom"},
    };
    for (const Case& c : cases) {
        EXPECT_LT(y(c.position) + height(c.image) / 2, y(c.border)) << c.position;
        EXPECT_GT(y(c.position) - height(c.image) / 2, 0.f) << c.position;
    }
}

TEST_F(ImageLayoutFitTest, SideBySideButtonsKeepApartOnANarrowPhone) {
    // A 9:20 phone held upright shows only 2048 * 9 / 20 design points of
    // the width under the no-border policy.
    const float visibleWidth = 2048.f * 9.f / 20.f;
    const float gap = (x("wordsButton") - x("syllableButton")) * visibleWidth;
    EXPECT_GT(gap, (width("res/buttons/words_normal.png") + width("res/buttons/syllable_normal.png")) / 2);
    EXPECT_GT(x("backButton") * visibleWidth, width("res/buttons/back_normal.png") / 2);
    EXPECT_GT((1 - x("menuButton")) * visibleWidth, width("res/buttons/menu_normal.png") / 2);
}

}  // namespace
