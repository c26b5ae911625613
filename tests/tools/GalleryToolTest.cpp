// The gallery tool, run headless as a user would run it: a script takes a
// screenshot, dumps the tree and checks texts; a failed check fails the run.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"

namespace {

class GalleryToolTest : public harness::ProcessTest {
protected:
    harness::ProcessResult runGallery(const std::string& script, const std::string& frame) {
        const std::string scriptPath = env().tempPath("gallery.script");
        EXPECT_TRUE(pf::FileUtils::getInstance().writeStringToFile(script, scriptPath));
        return harness::runProcess(
            {harness::builtProgram("tools/diction-gallery/diction-gallery"), "--headless", "--data-dir",
             env().tempPath("gallery-data"), "--frame", frame, "--script", scriptPath},
            env().dataDir());
    }
};

// Width and height from a PNG's header; zero when it is not a PNG.
std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    if (!file || std::string(reinterpret_cast<char*>(header + 1), 3) != "PNG") return {0, 0};
    const auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {be32(16), be32(20)};
}

TEST_F(GalleryToolTest, ScriptedRunShotsDumpsAndChecksEveryWidget) {
    const std::string shot = env().tempPath("gallery.png");
    const harness::ProcessResult result = runGallery(
        "wait-idle\n"
        "expect \"Галерея виджетов\"\n"
        "expect \"Нажатий: 0\"\n"
        "tap-node gallery.button.normal\n"
        "expect \"Нажатий: 1\"\n"
        "shot " +
            shot +
            "\n"
            "dump\n",
        "1080x1920");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(pngSize(shot), std::make_pair(1080, 1920));

    const char* const expected[] = {
        "GalleryScene \"gallery\"",           "Sprite \"gallery.background\"",      "Label \"gallery.font.light\"",
        "Label \"gallery.font.regular\"",     "Label \"gallery.font.bold\"",        "Label \"gallery.font.mono\"",
        "RichText \"gallery.richText\"",      "Sprite \"gallery.sprite\"",          "Sprite \"gallery.sprite.rotated\"",
        "Sprite \"gallery.sprite.mirrored\"", "Sprite \"gallery.blank\"",           "Button \"gallery.button.normal\"",
        "Button \"gallery.button.pressed\"",  "Button \"gallery.button.disabled\"", "CheckBox \"gallery.checkBox\"",
        "ListView \"gallery.list\"",          "DrawNode \"gallery.lines\"",
    };
    for (const char* node : expected) EXPECT_NE(result.out.find(node), std::string::npos) << node << "\n" << result.out;
    const size_t disabled = result.out.find("Button \"gallery.button.disabled\"");
    ASSERT_NE(disabled, std::string::npos);
    EXPECT_NE(result.out.substr(disabled, result.out.find('\n', disabled) - disabled).find(" disabled"),
              std::string::npos);
}

// The commands that look for texts, against the gallery's list (scrolled part
// way, so rows are clipped at both ends), its check box and a hidden label;
// then each kind of failure a script must report.
TEST_F(GalleryToolTest, TextCommandsFindTapScrollAndRefuse) {
    const harness::ProcessResult passing = runGallery(
        "wait-idle\n"
        "expect-count \"Нажатий: 0\" 1\n"
        "expect-not \"Скрытая надпись\"\n"
        "expect-not \"Строка 12\"\n"
        "scroll-to \"Строка 12\"\n"
        "expect \"Строка 12\"\n"
        "tap-text \"Строка 12\"\n"
        "scroll-to \"Строка 1\"\n"
        "tap-text \"Строка 1\"\n"
        "swipe 300 900 300 700 0.5\n"
        "key pagedown\n"
        "type \"ёж\"\n"
        "dump\n",
        "1080x1920");
    ASSERT_EQ(passing.exitCode, 0) << passing.err;
    EXPECT_NE(passing.out.find("CheckBox \"gallery.checkBox\""), std::string::npos) << passing.out;
    EXPECT_NE(passing.out.find("runs=[#8e001c \"Тёмно-красный, \""), std::string::npos) << passing.out;

    struct Failure {
        const char* script;
        const char* error;
    };
    const Failure failures[] = {
        {"tap-text \"Скрытая надпись\"",
         "gallery.script:2: no shown node has the text \"Скрытая надпись\"; a node with it is hidden"},
        {"tap-node gallery.hidden", "gallery.script:2: the node named \"gallery.hidden\" is hidden"},
        {"expect-not \"Галерея виджетов\"",
         "gallery.script:2: text \"Галерея виджетов\" is visible, expected it not to be"},
        {"tap-text \"Строка 12\"",
         "gallery.script:2: no shown node has the text \"Строка 12\"; a node with it is clipped out of its list"},
        {"scroll-to \"Галерея виджетов\"", "gallery.script:2: no list view holds the text \"Галерея виджетов\""},
        {"expect-count \"Строка 5\" 2", "gallery.script:2: text \"Строка 5\" is shown 1 time(s), expected 2"},
    };
    for (const Failure& failure : failures) {
        const harness::ProcessResult result =
            runGallery(std::string("wait-idle\n") + failure.script + "\n", "1080x1920");
        EXPECT_EQ(result.exitCode, 1) << failure.script;
        EXPECT_NE(result.err.find(failure.error), std::string::npos) << failure.script << "\n" << result.err;
    }
}

TEST_F(GalleryToolTest, AFailedExpectEndsTheRunWithTheLine) {
    const harness::ProcessResult result = runGallery("wait-idle\nexpect \"Такого текста нет\"\ndump\n", "540x960");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("gallery.script:2: expected text \"Такого текста нет\" is not visible"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("GalleryScene"), std::string::npos) << "the dump after the failure ran";
}

}  // namespace
