// Where a file made for the user goes: the documents folder by the XDG
// user-dirs rules, falling back to home for anything unusable.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/UserFolders.h"

namespace {

namespace fs = std::filesystem;

TEST(UserFoldersTest, DocumentsFolderFollowsTheVariableThenUserDirsThenHome) {
    char pattern[] = "/tmp/diction-folders-XXXXXX";
    const std::string home = mkdtemp(pattern);
    fs::create_directories(home + "/Документы");
    fs::create_directories(home + "/Env");
    struct Case {
        const char* name;
        std::string variable;  // empty: unset
        std::string userDirs;
        std::string expected;
    };
    const std::string documents = home + "/Документы/";
    const Case cases[] = {
        {"VariableWins", home + "/Env", "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n", home + "/Env/"},
        {"RelativeVariableIsIgnored", "Env", "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n", documents},
        {"MissingVariableFolderIsIgnored", home + "/Nowhere", "", home + "/"},
        {"UserDirsWithHome", "",
         "# written by "
         "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n",
         documents},
        {"UserDirsAbsolute", "", "XDG_DOCUMENTS_DIR=\"" + home + "/Env\"\n", home + "/Env/"},
        {"UserDirsFolderMissing", "", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", home + "/"},
        {"UserDirsRelativeValue", "", "XDG_DOCUMENTS_DIR=\"Документы\"\n", home + "/"},
        {"UserDirsUnquoted", "", "XDG_DOCUMENTS_DIR=$HOME/Документы\n", home + "/"},
        {"NothingAtAll", "", "", home + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pf::documentsFolderFrom(c.variable.empty() ? nullptr : c.variable.c_str(), home, c.userDirs),
                  c.expected);
    }
    fs::remove_all(home);
}

}  // namespace
