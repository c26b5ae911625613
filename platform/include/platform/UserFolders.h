// The user's own folders, where a file made for the user goes (an export, a
// worksheet to print), as the XDG user-dirs rules name them.
#pragma once

#include <string>

namespace pf {

// The documents folder, ending with "/": $XDG_DOCUMENTS_DIR when it is an
// absolute path; else the XDG_DOCUMENTS_DIR line of user-dirs.dirs in
// $XDG_CONFIG_HOME (or ~/.config), with "$HOME" expanded; else the home
// folder. A named folder that does not exist is skipped the same way.
std::string documentsFolder();

// The same from given values, for tests: the environment's three variables
// and the text of user-dirs.dirs (empty when there is none).
std::string documentsFolderFrom(const char* documentsVariable, const std::string& home,
                                const std::string& userDirsText);

}  // namespace pf
