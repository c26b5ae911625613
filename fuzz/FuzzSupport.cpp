#include "FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/Log.h"

namespace fuzz {

const std::string& dataFolder() {
    static const std::string folder = [] {
        pf::setLogToStderr(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "diction-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("no temporary folder");
        std::string dir = pattern + "/";
        pf::FileUtils::getInstance().setupDirectories("diction", dir);
        std::filesystem::create_directories(dir + "assets/res");
        pf::FileUtils::getInstance().setSearchPaths({dir + "assets/"});
        // The folder goes when the process ends normally; a crash leaves it
        // for a look.
        static std::string removeAtExit = dir;
        std::atexit([] { std::filesystem::remove_all(removeAtExit); });
        return dir;
    }();
    return folder;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
