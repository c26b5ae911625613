#include "tools/diction-search/SearchOutput.h"

#include "engine/CacheText.h"

namespace {

// With a filter asked for, the filtered list is the answer, as in the
// builder, which trains filteredWords whenever a filter is on.
const std::vector<WordPair>& shownWords(const WordsData& request, const SearchOptions& options) {
    return options.anyFilter() ? request.filteredWords : request.words;
}

std::string formatJson(const WordsData& request, const SearchOptions& options, WordsData& named) {
    CacheText json;
    json.raw("{\"pattern\":");
    json.string(named.generatePath());
    const std::vector<WordPair>& words = shownWords(request, options);
    if (options.count) {
        json.raw(",\"count\":");
        json.number(int64_t(options.syllables ? request.fullPatterns.size() : words.size()));
    } else if (options.syllables) {
        json.raw(",\"syllables\":[");
        for (size_t i = 0; i < request.fullPatterns.size(); ++i) {
            if (i > 0)
                json.raw(',');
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
    const std::vector<WordPair>& words = shownWords(request, options);
    if (options.count)
        return std::to_string(options.syllables ? request.fullPatterns.size() : words.size()) + "\n";
    std::string text;
    if (options.syllables) {
        for (std::string_view syllable : request.fullPatterns)
            text.append(syllable).append("\n");
        return text;
    }
    for (const WordPair& pair : words)
        text.append(pair.first).append("\t").append(pair.second).append("\n");
    return text;
}

}  // namespace

std::string formatSearchResult(const WordsData& request, const SearchOptions& options) {
    if (!options.json)
        return formatLines(request, options);
    // generatePath writes displayName, so it runs on a copy of the names.
    WordsData named;
    named.name = request.name;
    named.positionFilter = options.positionFilter;
    named.repetitionFilter = options.repetitionFilter;
    named.excludedSound = options.excludedSound;
    return formatJson(request, options, named);
}
