// The recordings index reader on arbitrary bytes: no crash, every entry kept
// names a file of ours, and what it kept writes and reads back the same.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "audio/Takes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<audio::TakeInfo> takes = audio::parseIndex(text);
    for (const audio::TakeInfo& take : takes)
        if (!audio::isTakeFileName(take.file)) fuzz::fail("an entry names a file that is not a take");
    const std::vector<audio::TakeInfo> again = audio::parseIndex(audio::indexText(takes));
    if (again.size() != takes.size()) fuzz::fail("the written index does not read back whole");
    for (size_t i = 0; i < takes.size(); ++i) {
        if (again[i].file != takes[i].file || again[i].mode != takes[i].mode || again[i].text != takes[i].text ||
            again[i].date != takes[i].date)
            fuzz::fail("an entry changed on its way through the written index");
    }
    return 0;
}
