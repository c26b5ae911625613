#include "tools/diction-search/SearchOutput.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/ResultCache.h"

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// With a filter asked for, the filtered list is the answer, as in the
// builder, which trains filteredWords whenever a filter is on.
const std::vector<WordPair>& shownWords(const WordsData& request, const SearchOptions& options) {
    return options.anyFilter() ? request.filteredWords : request.words;
}

void writeString(JsonWriter& writer, const std::string& text) {
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

std::string formatJson(const WordsData& request, const SearchOptions& options, WordsData& named) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("pattern");
    writeString(writer, named.generatePath());
    const std::vector<WordPair>& words = shownWords(request, options);
    if (options.count) {
        writer.Key("count");
        writer.Uint64(options.syllables ? request.fullPatterns.size() : words.size());
    } else if (options.syllables) {
        writer.Key("syllables");
        writer.StartArray();
        for (std::string_view syllable : request.fullPatterns)
            writeString(writer, std::string(syllable));
        writer.EndArray();
    } else {
        writer.Key("words");
        writeWordPairs(writer, words);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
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
