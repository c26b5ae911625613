// The cache file reader on arbitrary bytes, in both modes: no crash, and a
// name it accepts is always a pattern name.
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "engine/Letters.h"
#include "engine/ResultCache.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz::dataFolder();
    static const bool prepared = [] {
        c_patternsFolder = fuzz::dataFolder() + "data/patterns_h3B/";
        std::filesystem::create_directories(c_patternsFolder);
        return true;
    }();
    (void)prepared;
    const std::string path = dir + "data/patterns_h3B/result_р";
    for (bool replace : {true, false}) {
        fuzz::writeFile(path, data, size);
        m_abortParseAsync.store(false);
        WordsData request;
        request.name = "result_м";
        readSavedPatterns(request, path, replace);
        if (request.name != "result_м" && !request.name.empty() && !isPatternName(request.name))
            fuzz::fail("a cache file gave a name that is no pattern name");
    }
    m_abortParseAsync.store(false);
    return 0;
}
