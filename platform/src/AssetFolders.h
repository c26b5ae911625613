// Where a program finds res/ and fonts/: relative to its own file, so the
// build tree, an installed tree and an installed tree moved elsewhere all
// work, and never in a folder fixed at build time that may be stale.
#pragma once

#include <string>
#include <vector>

namespace pf {

struct BuildTree {
    std::string binaryDir;     // the build folder, without a trailing "/"
    std::string drawnAssets;   // its drawn images (ending with "/")
    std::string sourceAssets;  // the source tree's res/ and fonts/ (ending with "/")
};

// The path of the running program (/proc/self/exe); empty when unknown.
std::string runningProgramPath();

// For the program at programPath: "<its folder>/../share/diction/" when that
// holds res/ (installed); otherwise, for a program inside the build tree, the
// drawn images and then the source tree; otherwise the installed folder
// anyway, so the missing-assets message can name where it looked.
std::vector<std::string> assetFoldersFor(const std::string& programPath, const BuildTree& build);

}  // namespace pf
