#include "tools/diction-search/SearchOutput.h"

#include <cerrno>
#include <cstring>

#include "engine/CacheText.h"

namespace {

// With a filter asked for, the filtered list is the answer, as in the
// builder, which trains filteredWords whenever a filter is on.
const WordList& shownWords(const WordsData& request, const SearchOptions& options) {
    return options.anyFilter() ? request.filteredWords : request.words;
}

// A text value, or null when empty.
void textOrNull(CacheText& json, const std::string& text) {
    if (text.empty()) json.raw("null");
    else json.string(text);
}

const char* positionName(int filter) {
    switch (filter) {
    case 1: return "start";
    case 2: return "middle";
    case 3: return "end";
    default: return "";
    }
}

const char* repetitionName(int filter) {
    switch (filter) {
    case 1: return "no-repeat";
    case 2: return "repeat-only";
    default: return "";
    }
}

// The pattern as the user typed it and the filters in the options' own words
// come first, so a reader needs no knowledge of the internal name beside them.
std::string formatJson(const WordsData& request, const SearchOptions& options, WordsData& named) {
    CacheText json;
    json.raw("{\"pattern\":");
    json.string(options.typedPattern);
    json.raw(",\"name\":");
    json.string(named.generatePath());
    json.raw(",\"filters\":{\"position\":");
    textOrNull(json, positionName(options.positionFilter));
    json.raw(",\"repetition\":");
    textOrNull(json, repetitionName(options.repetitionFilter));
    json.raw(",\"exclude\":");
    textOrNull(json, options.excludedSound);
    json.raw("},\"counts\":{\"syllables\":");
    json.number(int64_t(request.fullPatterns.size()));
    json.raw(",\"words\":");
    json.number(int64_t(request.words.size()));
    json.raw(",\"filtered\":");
    if (options.anyFilter()) json.number(int64_t(request.filteredWords.size()));
    else json.raw("null");
    json.raw('}');
    const WordList& words = shownWords(request, options);
    if (options.count) {
        json.raw(",\"count\":");
        json.number(int64_t(options.syllables ? request.fullPatterns.size() : words.size()));
    } else if (options.syllables) {
        json.raw(",\"syllables\":[");
        for (size_t i = 0; i < request.fullPatterns.size(); ++i) {
            if (i > 0) json.raw(',');
            json.string(request.fullPatterns[i]);
        }
        json.raw(']');
    } else {
        json.raw(",\"words\":");
        appendWordPairs(json, words);
    }
    json.raw("}\n");
    return std::string(json.view());
}

std::string formatLines(const WordsData& request, const SearchOptions& options) {
    const WordList& words = shownWords(request, options);
    if (options.count) return std::to_string(options.syllables ? request.fullPatterns.size() : words.size()) + "\n";
    // NOTE: sized first: grown append by append, the text of 140,000 pairs
    // (3.4 MB) was copied over and over and took longer than the search.
    std::string text;
    if (options.syllables) {
        size_t size = 0;
        for (std::string_view syllable : request.fullPatterns) size += syllable.size() + 1;
        text.reserve(size);
        for (std::string_view syllable : request.fullPatterns) text.append(syllable).push_back('\n');
        return text;
    }
    size_t size = 0;
    for (const WordView pair : words) size += pair.word.size() + pair.syllable.size() + 2;
    text.reserve(size);
    for (const WordView pair : words) {
        text.append(pair.word).push_back('\t');
        text.append(pair.syllable).push_back('\n');
    }
    return text;
}

}  // namespace

std::string formatSearchResult(const WordsData& request, const SearchOptions& options) {
    if (!options.json) return formatLines(request, options);
    // generatePath writes displayName, so it runs on a copy of the names.
    WordsData named;
    named.name = request.name;
    named.positionFilter = options.positionFilter;
    named.repetitionFilter = options.repetitionFilter;
    named.excludedSound = options.excludedSound;
    return formatJson(request, options, named);
}

bool writeSearchResult(std::FILE* out, const std::string& text, std::string& error) {
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (written && std::fflush(out) == 0) return true;
    error = std::string("cannot write the output: ") + std::strerror(errno);
    return false;
}
