#include "engine/Vocabulary.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/Letters.h"
#include "platform/Files.h"
#include "platform/Log.h"

std::string c_work_vocabulary_path;
std::string c_patternsFolder;
int32_t c_timeStamp = 0;
int32_t c_totalWords = 0;

namespace {

int32_t g_workingLines = 0;  // lines of the working file as written

const char* const kVocabularyAsset = "res/all_words.txt";
const char* const kWorkVocabularyName = "f9274n";
const char* const kPatternsFolderName = "patterns_h3B/";
const char* const kOldPatternsFolderName = "patterns/";
const char* const kPreparedResultAsset = "res/result_2_р_ы";

void prepareWorkVocabulary()
{
    pf::FileUtils& files = pf::FileUtils::getInstance();
    c_work_vocabulary_path = files.getWritablePath() + kWorkVocabularyName;
    // NOTE: no delete first: the write replaces the file atomically, and a
    // write that fails (a full disk) then leaves the previous copy instead
    // of none.
    std::string text = files.getStringFromFile(files.fullPathForFilename(kVocabularyAsset));

    size_t first = text.find('\n');
    if (first == std::string::npos) {
        // Missing, empty or single-line asset: nothing to search. No working
        // file is left either (not even an old one), so every search fails
        // instead of finding, and caching, no words.
        pf::log("vocabulary asset %s is missing or malformed; searches will fail", kVocabularyAsset);
        c_timeStamp = std::atoi(text.c_str());
        c_totalWords = 0;
        g_workingLines = 0;
        files.removeFile(c_work_vocabulary_path);
    } else {
        c_timeStamp = std::atoi(text.substr(0, first).c_str());
        size_t second = text.find('\n', first + 1);
        c_totalWords = std::atoi(text.substr(first + 1, second == std::string::npos
                                                             ? std::string::npos
                                                             : second - first - 1)
                                     .c_str());
        if (second != std::string::npos)
            text.erase(0, second + 1);
        const size_t lines =
            size_t(std::count(text.begin(), text.end(), '\n')) + (!text.empty() && text.back() != '\n');
        g_workingLines = int32_t(std::min<size_t>(lines, size_t(std::numeric_limits<int32_t>::max())));
        if (!files.writeStringToFile(text, c_work_vocabulary_path))
            pf::log("the working vocabulary %s could not be written; searches use the copy there, if any",
                    c_work_vocabulary_path.c_str());
    }
    c_work_vocabulary_path = files.fullPathForFilename(c_work_vocabulary_path);
    pf::log("path to work vocabulary: %s", c_work_vocabulary_path.c_str());
}

void preparePatternsFolder(bool firstLaunch)
{
    pf::FileUtils& files = pf::FileUtils::getInstance();
    c_patternsFolder = files.getWritablePath() + kPatternsFolderName;
    // Launch preparation runs before any worker could be writing here.
    files.removeStaleTemporaries(c_patternsFolder);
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

int32_t VocabularyReserveLines()
{
    return std::clamp(c_totalWords, 0, g_workingLines);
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
