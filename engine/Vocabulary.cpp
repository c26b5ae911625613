#include "engine/Vocabulary.h"

#include <cstdlib>

#include "engine/Letters.h"
#include "platform/Files.h"
#include "platform/Log.h"

std::string c_work_vocabulary_path;
std::string c_patternsFolder;
int32_t c_timeStamp = 0;
int32_t c_totalWords = 0;

namespace {

const char* const kVocabularyAsset = "res/all_words.txt";
const char* const kWorkVocabularyName = "f9274n";
const char* const kPatternsFolderName = "patterns_h3B/";
const char* const kOldPatternsFolderName = "patterns/";
const char* const kPreparedResultAsset = "res/result_2_р_ы";

void prepareWorkVocabulary()
{
    pf::FileUtils& files = pf::FileUtils::getInstance();
    c_work_vocabulary_path = files.getWritablePath() + kWorkVocabularyName;
    files.removeFile(c_work_vocabulary_path);
    std::string text = files.getStringFromFile(files.fullPathForFilename(kVocabularyAsset));

    size_t first = text.find('\n');
    if (first == std::string::npos) {
        // Missing, empty or single-line asset: nothing to search. The working
        // file is still written (empty) so that the search finds no words
        // instead of failing to open it.
        pf::log("vocabulary asset %s is missing or malformed", kVocabularyAsset);
        c_timeStamp = std::atoi(text.c_str());
        c_totalWords = 0;
        text.clear();
    } else {
        c_timeStamp = std::atoi(text.substr(0, first).c_str());
        size_t second = text.find('\n', first + 1);
        c_totalWords = std::atoi(text.substr(first + 1, second == std::string::npos
                                                             ? std::string::npos
                                                             : second - first - 1)
                                     .c_str());
        if (second != std::string::npos)
            text.erase(0, second + 1);
    }
    files.writeStringToFile(text, c_work_vocabulary_path);
    c_work_vocabulary_path = files.fullPathForFilename(c_work_vocabulary_path);
    pf::log("path to work vocabulary: %s", c_work_vocabulary_path.c_str());
}

void preparePatternsFolder(bool firstLaunch)
{
    pf::FileUtils& files = pf::FileUtils::getInstance();
    c_patternsFolder = files.getWritablePath() + kPatternsFolderName;
    if (!files.isDirectoryExist(c_patternsFolder)) {
        files.createDirectory(c_patternsFolder);
        if (firstLaunch) {
            std::string asset = kPreparedResultAsset;
            std::string text = files.getStringFromFile(files.fullPathForFilename(asset));
            // NOTE: an empty copy would be taken for a damaged cache file and
            // deleted on first use; better not to write one.
            if (text.empty())
                pf::log("prepared result %s is missing", kPreparedResultAsset);
            else
                files.writeStringToFile(text, c_patternsFolder + asset.substr(asset.rfind('/') + 1));
        }
    }
    std::string oldFolder = files.getWritablePath() + kOldPatternsFolderName;
    if (files.isDirectoryExist(oldFolder))
        files.removeDirectory(oldFolder);
    pf::log("path to patterns: %s", c_patternsFolder.c_str());
}

}  // namespace

void PrepareVocabulary(bool firstLaunch)
{
    if (c_work_vocabulary_path.empty())
        prepareWorkVocabulary();
    if (c_patternsFolder.empty())
        preparePatternsFolder(firstLaunch);
}

std::string GetPatternsFolder()
{
    return c_patternsFolder;
}

std::string PatternFilePath(const std::string& name)
{
    if (c_patternsFolder.empty() || !isPatternName(name)) {
        pf::log("refused the cache file name \"%s\": not a pattern name", name.c_str());
        return {};
    }
    return c_patternsFolder + name;
}
