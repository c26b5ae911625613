#include "engine/Vocabulary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/ProcessorFeatures.h"

#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
#include <emmintrin.h>
#endif

#include "base/Utf8.h"
#include "engine/Letters.h"
#include "platform/Files.h"
#include "platform/Log.h"

std::string c_work_vocabulary_path;
std::string c_patternsFolder;
int32_t c_timeStamp = 0;
int32_t c_totalWords = 0;

namespace {

int32_t g_workingLines = 0;  // lines of the working file as written
// The words of a vocabulary searched in memory (UseVocabularyInMemory).
std::string_view g_inMemory;
std::shared_ptr<const void> g_inMemoryOwner;
bool g_useInMemory = false;
bool g_inMemoryValid = false;

const char* const kVocabularyAsset = "res/all_words.txt";
const char* const kWorkVocabularyName = "f9274n";
const char* const kPatternsFolderName = "patterns_h3B/";
const char* const kOldPatternsFolderName = "patterns/";
const char* const kPreparedResultAsset = "res/result_2_р_ы";

// NOTE: the vocabulary is some 3 MB. With SSE2 it is counted sixteen bytes
// at a time (the compare gives -1 per line end; 255 steps are summed in the
// byte lanes before they could overflow); otherwise eight at a time (a zero
// byte of x ^ "\n\n..." is a line end, found exactly without a borrow).
size_t countNewlines(std::string_view text) {
    size_t count = 0, i = 0;
#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
    const __m128i newline = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    while (i + 16 <= text.size()) {
        __m128i lanes = zero;
        for (int step = 0; step < 255 && i + 16 <= text.size(); ++step, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, newline));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    constexpr uint64_t kNewlines = 0x0A0A0A0A0A0A0A0Aull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t x;
        std::memcpy(&x, text.data() + i, 8);
        x ^= kNewlines;
        // One high bit per line end; shifted down and multiplied, the bytes
        // add up in the top one (no popcount instruction is assumed).
        const uint64_t ends = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;
        count += size_t((ends * 0x0101010101010101ull) >> 56);
    }
    for (; i < text.size(); ++i) count += text[i] == '\n';
    return count;
}

// Reads the header of a vocabulary's text (line 1 the date, line 2 the word
// count) into c_timeStamp and c_totalWords and leaves the words in `text`.
// g_workingLines is the words' lines counted, or with `countLines` false a
// bound on them: one a byte (each line has one at least, or is the last).
// False, with no words, when there is no line end at all.
bool takeHeader(std::string_view& text, bool countLines = true) {
    auto number = [](std::string_view line) { return std::atoi(std::string(line).c_str()); };
    size_t first = text.find('\n');
    if (first == std::string_view::npos) {
        c_timeStamp = number(text);
        c_totalWords = 0;
        g_workingLines = 0;
        text = {};
        return false;
    }
    c_timeStamp = number(text.substr(0, first));
    size_t second = text.find('\n', first + 1);
    c_totalWords =
        number(text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
    if (second != std::string_view::npos) text.remove_prefix(second + 1);
    const size_t lines = countLines ? countNewlines(text) + (!text.empty() && text.back() != '\n') : text.size();
    g_workingLines = int32_t(std::min<size_t>(lines, size_t(std::numeric_limits<int32_t>::max())));
    return true;
}

void prepareWorkVocabulary() {
    pf::FileUtils& files = pf::FileUtils::getInstance();
    g_useInMemory = false;
    g_inMemory = {};
    g_inMemoryOwner.reset();
    c_work_vocabulary_path = files.getWritablePath() + kWorkVocabularyName;
    // NOTE: no delete first: the write replaces the file atomically, and a
    // write that fails (a full disk) then leaves the previous copy instead
    // of none.
    const pf::FileUtils::ReadResult read =
        files.readFile(files.fullPathForFilename(kVocabularyAsset), kMaxVocabularyBytes);
    const std::string& asset = read.text;
    std::string_view text = asset;
    if (read.tooLarge) {
        pf::log("vocabulary asset %s is larger than %llu MB and is not read; searches will fail", kVocabularyAsset,
                static_cast<unsigned long long>(kMaxVocabularyBytes >> 20));
        text = {};
        takeHeader(text);
        files.removeFile(c_work_vocabulary_path);
    } else if (!takeHeader(text)) {
        // Missing, empty or single-line asset: nothing to search. No working
        // file is left either (not even an old one), so every search fails
        // instead of finding, and caching, no words.
        pf::log("vocabulary asset %s is missing or malformed; searches will fail", kVocabularyAsset);
        files.removeFile(c_work_vocabulary_path);
    } else if (!files.writeStringToFile(text, c_work_vocabulary_path)) {
        pf::log("the working vocabulary %s could not be written; searches use the copy there, if any",
                c_work_vocabulary_path.c_str());
    }
    c_work_vocabulary_path = files.fullPathForFilename(c_work_vocabulary_path);
    pf::log("path to work vocabulary: %s", c_work_vocabulary_path.c_str());
}

void preparePatternsFolder(bool firstLaunch) {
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
            if (text.empty()) pf::log("prepared result %s is missing", kPreparedResultAsset);
            else files.writeStringToFile(text, c_patternsFolder + asset.substr(asset.rfind('/') + 1));
        }
    }
    std::string oldFolder = files.getWritablePath() + kOldPatternsFolderName;
    if (files.isDirectoryExist(oldFolder)) files.removeDirectory(oldFolder);
    pf::log("path to patterns: %s", c_patternsFolder.c_str());
}

}  // namespace

void PrepareVocabulary(bool firstLaunch) {
    if (c_work_vocabulary_path.empty()) prepareWorkVocabulary();
    if (c_patternsFolder.empty()) preparePatternsFolder(firstLaunch);
}

void ForgetPreparedVocabulary() {
    c_work_vocabulary_path.clear();
    c_patternsFolder.clear();
}

void UseVocabularyInMemory(std::string_view text, const std::string& path, std::shared_ptr<const void> owner) {
    g_inMemory = text;
    g_inMemoryOwner = std::move(owner);
    // NOTE: the lines are not counted: the count only bounds what a scan
    // reserves, a scan of a text in memory reserves nothing but its matches
    // (untouched until written), and the pass over a whole vocabulary cost
    // more than the bound saves.
    takeHeader(g_inMemory, false);
    g_inMemoryValid = isValidUtf8(g_inMemory);
    g_useInMemory = true;
    c_work_vocabulary_path = path;
}

const std::string_view* VocabularyInMemory() { return g_useInMemory ? &g_inMemory : nullptr; }

std::shared_ptr<const void> VocabularyInMemoryOwner() { return g_useInMemory ? g_inMemoryOwner : nullptr; }

bool VocabularyInMemoryIsValidUtf8() { return g_useInMemory && g_inMemoryValid; }

int32_t VocabularyReserveLines() { return std::clamp(c_totalWords, 0, g_workingLines); }

std::string GetPatternsFolder() { return c_patternsFolder; }

std::string PatternFilePath(const std::string& name) {
    if (c_patternsFolder.empty() || !isPatternName(name)) {
        pf::log("refused the cache file name \"%s\": not a pattern name", name.c_str());
        return {};
    }
    return c_patternsFolder + name;
}
