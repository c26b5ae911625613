// diction-search --pdf: the worksheet of a search, as poppler's tools read it.
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"

namespace {

namespace fs = std::filesystem;

class SearchPdfTest : public harness::ProcessTest {
protected:
    // Takes args by value because the program path is put in front of them; the tests pass only
    // what a user would type after the command name.
    harness::ProcessResult search(std::vector<std::string> args) {
        args.insert(args.begin(), harness::builtProgram("tools/diction-search/diction-search"));
        return harness::runProcess(args, env().dataDir());
    }
};

TEST_F(SearchPdfTest, TheFoundWordsBecomeAWorksheetWithAccents) {
    // The space in the file name is deliberate: the printed line then holds more than one space,
    // so the page count is found after the last one.
    const std::string pdf = env().tempPath("р V.pdf");
    const harness::ProcessResult result = search({"--pdf", pdf, "--start", "р", "V"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Keeps the trailing newline: for output ending in ": 3\n", pages is "3\n". The comparison
    // below therefore covers the whole line, and the pdfinfo check cuts the last character off
    // again.
    const std::string pages = result.out.substr(result.out.rfind(' ') + 1);
    EXPECT_EQ(result.out, pdf + ": " + pages);
    const harness::ProcessResult info = harness::runProcess({harness::programOnPath("pdfinfo"), pdf}, env().dataDir());
    EXPECT_NE(info.out.find("Pages:           " + pages.substr(0, pages.size() - 1) + "\n"), std::string::npos)
        << info.out;
    // Only page 1 is extracted, to standard output, so the heading lines and both words must be
    // there. U+0301 follows the stressed vowel, which shows the accents survive as text.
    const harness::ProcessResult text =
        harness::runProcess({harness::programOnPath("pdftotext"), "-f", "1", "-l", "1", pdf, "-"}, env().dataDir());
    for (const char* word : {"Шаблон: Р гл.", "Шаблон в начале слова", "рабо\u0301та", "рабо\u0301тник"})
        EXPECT_NE(text.out.find(word), std::string::npos) << word;
}

// Refused arguments give code 2, while a file that cannot be created gives code 1 and names its
// path.
TEST_F(SearchPdfTest, APdfTakesNoOtherOutputAndAnUnwritableFileIsSaid) {
    const harness::ProcessResult both = search({"--pdf", env().tempPath("x.pdf"), "--count", "р"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_NE(both.err.find("--pdf writes the words as a worksheet"), std::string::npos) << both.err;
    const harness::ProcessResult noName = search({"р", "--pdf"});
    EXPECT_EQ(noName.exitCode, 2);
    EXPECT_NE(noName.err.find("--pdf needs a file name"), std::string::npos) << noName.err;
    const harness::ProcessResult missing = search({"--pdf", env().tempPath("no/such/folder/x.pdf"), "р"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no/such/folder"), std::string::npos) << missing.err;
}

}  // namespace
