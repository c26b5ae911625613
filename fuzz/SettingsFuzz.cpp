// The settings store on arbitrary bytes: load, flush, load again must give
// the same values (a store that loaded, whatever it held, round-trips), and
// a damaged file is moved aside, never crashes.
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/Files.h"
#include "platform/Settings.h"

namespace {

// Every key the store could hold is unknown here; the flushed file itself is
// compared instead, once re-flushed: the second flush must write the same.
std::string flushedText(pf::Settings& settings) {
    if (!settings.flush()) fuzz::fail("flush failed");
    return pf::FileUtils::getInstance().getStringFromFile(settings.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::dataFolder() + "config/settings.json";
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::dataFolder() + "config"))
        std::filesystem::remove_all(entry.path());
    fuzz::writeFile(path, data, size);
    pf::Settings& settings = pf::Settings::getInstance();
    settings.load(path);
    if (settings.readFailed()) fuzz::fail("a regular file was taken for unreadable");
    const std::string first = flushedText(settings);
    settings.load(path);
    if (settings.readFailed()) fuzz::fail("the flushed file could not be read");
    const std::string second = flushedText(settings);
    if (first != second) fuzz::fail("load, flush, load did not round-trip");
    return 0;
}
