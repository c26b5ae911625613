// docs/scripting.md against the script parser: every command the parser
// knows has its own section there, every section names a command the parser
// knows, and every example in a section is a well-formed line of that command.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Driver.h"

namespace {

struct Section {
    std::vector<std::string> examples;  // the lines of its code blocks
};

// "### `name`" headings and the lines of the ``` blocks below each.
std::map<std::string, Section> commandSections(const std::string& document) {
    std::map<std::string, Section> sections;
    std::istringstream lines(document);
    std::string line, current;
    bool inBlock = false;
    while (std::getline(lines, line)) {
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            continue;
        }
        if (inBlock) {
            if (!current.empty()) sections[current].examples.push_back(line);
            continue;
        }
        if (line.rfind("#", 0) == 0) current.clear();
        if (line.rfind("### `", 0) == 0 && line.size() > 6 && line.back() == '`') {
            current = line.substr(5, line.size() - 6);
            sections[current];
        }
    }
    return sections;
}

TEST(ScriptingDocTest, EveryCommandOfTheParserHasASectionWithAnExampleThatParses) {
    std::ifstream in(std::string(DICTION_SOURCE_DIR) + "/docs/scripting.md");
    ASSERT_TRUE(in) << "docs/scripting.md is missing";
    std::stringstream text;
    text << in.rdbuf();
    const std::map<std::string, Section> sections = commandSections(text.str());

    const std::vector<std::string> commands = pf::scriptCommandNames();
    ASSERT_GT(commands.size(), 10u);
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const auto section = sections.find(command);
        ASSERT_NE(section, sections.end()) << "the parser knows \"" << command << "\"; docs/scripting.md has no "
                                           << "\"### `" << command << "`\" section";
        EXPECT_FALSE(section->second.examples.empty()) << "no example";
        for (const std::string& example : section->second.examples) {
            EXPECT_TRUE(example == command || example.rfind(command + " ", 0) == 0)
                << "the example \"" << example << "\" is not a " << command << " line";
            std::ostringstream err;
            EXPECT_TRUE(pf::checkScriptText(example + "\n", "example", err)) << err.str();
        }
    }
    for (const auto& [name, section] : sections)
        EXPECT_NE(std::find(commands.begin(), commands.end(), name), commands.end())
            << "docs/scripting.md describes \"" << name << "\", which the parser does not know";
}

}  // namespace
