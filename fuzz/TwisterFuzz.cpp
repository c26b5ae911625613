// The twister source on arbitrary bytes as its working copy: no crash, and
// every twister returned for a sound is one of those returned for all.
#include <algorithm>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/Twisters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool copied = [] {
        const uint8_t empty[] = {'{', '}'};
        fuzz::writeFile(fuzz::dataFolder() + "assets/res/all_twisters", empty, sizeof empty);
        std::vector<std::string> ignored;
        GetTwisters(ignored, {});  // the first call copies the asset
        return true;
    }();
    (void)copied;
    fuzz::writeFile(c_all_twistes_path, data, size);
    std::vector<std::string> all, some;
    GetTwisters(all, {});
    GetTwisters(some, {"Р"});
    for (const std::string& twister : some)
        if (std::find(all.begin(), all.end(), twister) == all.end()) fuzz::fail("a twister for Р is not among all");
    return 0;
}
