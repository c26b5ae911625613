// The manual pages against the programs: every option that --help lists is
// described in the page, and the page describes no option the program does
// not know. The two texts are written by hand in different places, so an
// option added to one is easily forgotten in the other.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"

namespace {

// The options named on the option lines of a --help text: lines that start
// with blanks and a dash ("  -h, --help   ...", "  --start | --end  ...").
std::set<std::string> helpOptions(const std::string& help) {
    std::set<std::string> options;
    std::istringstream lines(help);
    std::string line;
    const std::regex option(R"((?:^|[\s,|])(--?[A-Za-z][A-Za-z-]*))");
    while (std::getline(lines, line)) {
        const size_t first = line.find_first_not_of(' ');
        if (first == 0 || first == std::string::npos || line[first] != '-') continue;
        // Only the option column: the description starts after a wide gap.
        const size_t gap = line.find("  ", first);
        const std::string column = line.substr(0, gap);
        for (std::sregex_iterator it(column.begin(), column.end(), option), end; it != end; ++it)
            options.insert((*it)[1]);
    }
    return options;
}

// The options a manual page describes: the tag line after each .TP of its
// OPTIONS section (".BR \-h \", \" \-\-help").
std::set<std::string> manualOptions(const std::string& page) {
    std::set<std::string> options;
    std::istringstream lines(page);
    std::string line;
    bool inOptions = false, tagNext = false;
    const std::regex option(R"((?:^|[\s",])(--?[A-Za-z][A-Za-z-]*))");
    while (std::getline(lines, line)) {
        if (line.rfind(".SH", 0) == 0) inOptions = line.find("OPTIONS") != std::string::npos;
        if (!inOptions) continue;
        if (line == ".TP") {
            tagNext = true;
            continue;
        }
        if (!tagNext) continue;
        tagNext = false;
        std::string plain = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        plain = std::regex_replace(plain, std::regex(R"(\\f[BIRP])"), "");
        for (std::sregex_iterator it(plain.begin(), plain.end(), option), end; it != end; ++it)
            options.insert((*it)[1]);
    }
    return options;
}

std::string join(const std::set<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
    return text;
}

class ManualPageTest : public harness::ProcessTest {};

TEST_F(ManualPageTest, EveryProgramsPageDescribesExactlyTheOptionsOfItsHelp) {
    struct Program {
        const char* built;  // below the build directory
        const char* page;   // below the source directory
    };
    for (const Program& program : {Program{"launch/diction", "packaging/diction.1"},
                                   Program{"tools/diction-search/diction-search", "packaging/diction-search.1"}}) {
        SCOPED_TRACE(program.page);
        const harness::ProcessResult help =
            harness::runProcess({harness::builtProgram(program.built), "--help"}, env().dataDir());
        ASSERT_EQ(help.exitCode, 0) << help.err;
        std::ifstream in(std::string(DICTION_SOURCE_DIR) + "/" + program.page);
        std::stringstream page;
        page << in.rdbuf();
        const std::set<std::string> inHelp = helpOptions(help.out);
        const std::set<std::string> inPage = manualOptions(page.str());
        // A parser that found nothing would make the comparison pass vacuously.
        EXPECT_TRUE(inHelp.count("--help") && inHelp.count("--version")) << join(inHelp);
        EXPECT_EQ(join(inPage), join(inHelp)) << "the manual page (left) and --help (right) differ";
    }
}

}  // namespace
