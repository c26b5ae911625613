// A process that does nothing but the application's writes, in a loop, so
// that a test can kill it (SIGKILL) at any moment of one: the result cache
// file, the settings store and the working vocabulary, in the data folder
// layout of `diction --data-dir DIR`.
//   crash-writer DIR
#include <string>

#include "engine/ResultCache.h"
#include "engine/Vocabulary.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Settings.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    pf::setLogToStderr(false);
    pf::FileUtils::getInstance().setupDirectories("diction", argv[1]);
    pf::Settings& settings = pf::Settings::getInstance();
    settings.load();
    PrepareVocabulary(false);

    // Some 600 KB of cache file, so that a kill often lands inside the write.
    WordsData result;
    result.name = "result_р";
    result.fullPatterns.push_back("р");
    result.activePatterns = {"р"};
    for (int i = 0; i < 20000; ++i) result.words.push_back("слово" + std::to_string(i), "р");
    const std::string favorites(100000, 'x');
    for (int round = 0;; ++round) {
        saveWordsData(result);
        settings.setIntegerForKey("crash_writer_round", round);
        settings.setStringForKey("crash_writer_text", favorites);
        settings.flush();
        c_work_vocabulary_path.clear();
        PrepareVocabulary(false);
    }
}
