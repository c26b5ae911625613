// prepared-result [--out FILE]
// Searches any vowel, р, ы over res/all_words.txt with the engine, key press
// by key press, and writes the result with the engine's own cache writer, so
// the asset is exactly what the application would have cached.
#include <iostream>
#include <string>

#include "engine/CacheText.h"
#include "engine/Letters.h"
#include "engine/Vocabulary.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "tools/diction-search/SearchSession.h"

namespace {

const char* const kPatternName = "result_2_р_ы";

int fail(const std::string& message) {
    std::cerr << "prepared-result: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = DICTION_SOURCE_DIR "/res/result_2_р_ы";
    if (argc == 3 && std::string(argv[1]) == "--out") {
        out = argv[2];
    } else if (argc != 1) {
        std::cerr << "usage: prepared-result [--out FILE]\n";
        return 2;
    }
    pf::setLogToStderr(false);
    SearchOptions options;
    options.elements = {{SYLLABLE_ELEMENT_VOWEL, "V"}, {SYLLABLE_ELEMENT_LETTER, "р"}, {SYLLABLE_ELEMENT_LETTER, "ы"}};
    SearchSession session;
    std::string error;
    if (!session.prepare("", error) || !session.run(options, error)) return fail(error);
    if (session.request().name != kPatternName)
        return fail("the search ended as " + session.request().name + ", not " + kPatternName);
    CacheText cached;
    appendCacheFile(cached, session.request(), c_timeStamp);
    if (!pf::FileUtils::getInstance().writeStringToFile(cached.view(), out)) return fail("cannot write " + out);
    std::cout << "wrote " << out << ": " << session.request().words.size() << " words, "
              << session.request().fullPatterns.size() << " syllables, " << session.request().activePatterns.size()
              << " found\n";
    return 0;
}
